// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirtal developers
// The editor window: its font from the settings, layout with the source pane,
// the views per document kind, the Format buttons, and closing. Keeps
// editor-html.png and editor-rtf.png where the tests run (or in
// MIRTAL_SCREENSHOT_DIR).
#include "DlgEditFixture.h"

#include "platform/win/Menu.h"

#include <QApplication>
#include <QDropEvent>
#include <QImage>
#include <QMimeData>
#include <QUrl>
#include <QWidget>

#include <cstdlib>

namespace {

using dlgedittest::DlgEditTest;

// The name is a bare file name: a set folder gets "/" and the name appended, so the variable needs
// no trailing slash. Without the variable the path is relative to the working directory.
QString shotPath(const char* name)
{
    const char* folder = std::getenv("MIRTAL_SCREENSHOT_DIR");
    // Both arms of the conditional are std::string, so adding the name joins strings and does no
    // pointer arithmetic.
    return QString::fromStdString((folder ? std::string(folder) + "/" : std::string()) + name);
}

// A table of stored settings is run first, one editor window per row. Then a single font command
// checks the other direction, from the dialog to the settings and the live font.
TEST_F(DlgEditTest, TheFontComesFromTheStoredHeightAndFace)
{
    // size and face are the strings put into the settings. height and shownFace are what the
    // editor must make of them.
    struct Case {
        const char* size;
        const char* face;
        int height;
        const char* shownFace;
    };
    // The height of 21 in the first row fits 16 * 96 / 72 = 21.33 with the fraction dropped. Only
    // a negative stored height is converted like this; the other two rows fall back to 12.
    const Case cases[] = {
        {"-16", "Courier New", 21, "Courier New"}, // a character height of 16 at 96 dpi
        {"0", "", 12, "MS Sans Serif"},            // missing or zero: 12, the default face
        {"14", "Arial", 12, "Arial"},              // a positive stored height gives 12 as well
    };
    // The settings are written before open(), so the new editor starts with them. The window is
    // destroyed at the end of the row, so the next one begins with a fresh window.
    for (const Case& c : cases) {
        setting("editdlg - fontsize", c.size);
        setting("editdlg - fontname", c.face);
        open();
        EXPECT_EQ(editor->GetEditorFont().lfHeight, c.height) << c.size;
        EXPECT_STREQ(editor->GetEditorFont().lfFaceName, c.shownFace) << c.size;
        editor->DestroyWindow();
    }

    // The font dialog's choice is stored as the dialog gave it and applies at once.
    open();
    // The answerer takes the place of the dialog: it receives the request and returns the user's
    // choice. Starting from r.initial keeps the fields it does not set as the editor offered them.
    win::SetFontDialogAnswerer([](const win::FontDialogRequest& r) -> std::optional<LOGFONT> {
        LOGFONT lf = r.initial;
        lf.lfHeight = -13;
        lf.lfWeight = 700;
        lf.lfItalic = 1;
        // lfFaceName is a fixed array, so the copy is bounded by its size and always ends in a
        // null character.
        std::snprintf(lf.lfFaceName, sizeof lf.lfFaceName, "%s", "Georgia");
        return lf;
    });
    // This command brings up the font dialog. The height must be stored as the negative number
    // from the dialog, not as a converted one, because the next start converts it again.
    command(32833);
    EXPECT_EQ(setting("editdlg - fontsize"), "-13");
    EXPECT_EQ(setting("editdlg - fontbold"), "700");
    EXPECT_EQ(setting("editdlg - fontitalic"), "1");
    EXPECT_EQ(setting("editdlg - fontname"), "Georgia");
    EXPECT_STREQ(editor->GetEditorFont().lfFaceName, "Georgia");
}

TEST_F(DlgEditTest, TheWindowHasItsMenuAndToolbar)
{
    open();
    EXPECT_EQ(editor->GetWindowText(), "Mirtal - Edit");
    CMenu* menu = editor->GetMenu();
    ASSERT_NE(menu, nullptr);
    std::vector<std::string> popups;
    // The popups are read by position, from left to right, so the comparison below checks their
    // order and number as well as their names.
    for (int i = 0; i < menu->GetMenuItemCount(); ++i) {
        std::string text;
        menu->GetMenuString(UINT(i), text, MF_BYPOSITION);
        popups.push_back(text);
    }
    EXPECT_EQ(popups, (std::vector<std::string>{"&File", "&Edit", "F&ormat", "S&D", "&View"}));
    EXPECT_EQ(menu->GetSubMenu(0)->GetMenuItemCount(), 14);
    // The ids are not one unbroken range: 32945 has no button, so the last one is 32946. The count
    // is asserted first to keep the loop within both lists.
    const UINT buttons[] = {32934, 32935, 32936, 32937, 32938, 32939, 32940, 32941, 32942, 32943, 32944, 32946};
    ASSERT_EQ(editor->GetToolBar().GetCount(), 12);
    for (int i = 0; i < 12; ++i)
        EXPECT_EQ(editor->GetToolBar().GetItemID(i), buttons[i]);
    // A new editor shows the text view; the HTML view waits hidden.
    EXPECT_TRUE(editor->GetTextView().IsWindowVisible());
    // The browser exists even though no document was given to open(), so a later HTML document
    // finds it ready.
    ASSERT_NE(editor->GetBrowser(), nullptr);
    EXPECT_FALSE(htmlShown());
}

// One command switches the pane on and off. The positions are checked in both states, in a client
// area of known size.
TEST_F(DlgEditTest, TheSourcePaneShareTheHeightWithTheHtmlView)
{
    testsupport::writeFile(dir.file("sheet.htm"), "<html><body><p>Heads square thru</p></body></html>");
    open(dir.file("sheet.htm"));
    // A client area of 700 by 600.
    CRect window, client;
    editor->GetWindowRect(window);
    editor->GetClientRect(client);
    // The difference between window and client size is what the frame takes, so adding it to 700
    // and 600 gives the wanted inside. If the frame took 8 pixels across, the window would become
    // 708 wide.
    editor->MoveWindow(window.left, window.top, window.Width() - client.Width() + 700,
                       window.Height() - client.Height() + 600);
    // The client area is read again and asserted, because every position below is worked out from
    // a height of 600.
    editor->GetClientRect(client);
    ASSERT_EQ(client.Height(), 600);
    EXPECT_EQ(placeOf(&editor->GetToolBar()), CRect(0, 0, 700, 40));

    command(32843);
    ASSERT_TRUE(editor->IsSourceShown());
    CWnd* pane = editor->GetDlgItem(1217);
    EXPECT_TRUE(pane->IsWindowVisible());
    // The view starts 10 below the 40 pixel toolbar and ends at 305. The pane follows after a gap
    // of 10, from 315 to 590, which leaves 10 at the bottom.
    EXPECT_EQ(placeOf(editor->GetBrowser()), CRect(10, 50, 690, 50 + 255));
    EXPECT_EQ(placeOf(pane), CRect(10, 315, 690, 315 + 275));
    EXPECT_NE(pane->GetWindowText().find("Heads square thru"), std::string::npos);

    // Again: the pane goes and the view takes the whole height.
    command(32843);
    EXPECT_FALSE(pane->IsWindowVisible());
    // The pane is emptied as well as hidden, so no old source stays behind in it.
    EXPECT_EQ(pane->GetWindowText(), "");
    // The view now has 540 pixels, the sum of both parts and their gap: 255 + 10 + 275.
    EXPECT_EQ(placeOf(editor->GetBrowser()), CRect(10, 50, 690, 590));
}

// The two questions are asked about paths alone; none of these files is created. The https address
// is then really loaded, to show where a path goes that is neither kind.
TEST_F(DlgEditTest, TheKindOfADocumentComesFromItsPath)
{
    open();
    // A path may be neither HTML nor text, so the two answers are checked separately. No row
    // expects both to be true.
    struct Case {
        const char* path;
        bool html;
        bool text;
    };
    // Endings match in any letter case, as ".HTM" and ".Rtf" show, while the prefixes need their
    // exact letters. An address or a database reference counts as HTML without any file ending.
    const Case cases[] = {
        {"/x/a.HTM", true, false},           {"/x/a.html", true, false},        {"/x/a.mht", true, false},
        {"/x/a.pdf", true, false},           {"http://host/page", true, false}, {"[db]RYL 123", true, false},
        {"[DB]RYL 123", false, false},       // the prefix is case-sensitive
        {"https://host/page", false, false}, // its first five characters are not "http:"
        {"/x/a.txt", false, true},           {"/x/a.Rtf", false, true},         {"/x/a.doc", false, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(editor->IsHtmlDocument(c.path), c.html) << c.path;
        EXPECT_EQ(editor->IsTextDocument(c.path), c.text) << c.path;
    }

    // A web address of https goes to the shell, the editor keeps its text view.
    editor->LoadDocument("https://host/page", true);
    // back() on an empty log would be undefined, so the test stops here if nothing was sent to the
    // shell.
    ASSERT_FALSE(win::ShellLog().empty());
    EXPECT_EQ(win::ShellLog().back().verb, "open");
    EXPECT_EQ(win::ShellLog().back().file, "https://host/page");
    EXPECT_FALSE(htmlShown());
    EXPECT_TRUE(editor->GetTextView().IsWindowVisible());
}

TEST_F(DlgEditTest, TextFilesOpenLineByLineAndRtfKeepsItsFormatting)
{
    // The first line ends in two spaces. They are gone in the view, and each CRLF counts as one
    // line break there.
    testsupport::writeFile(dir.file("a.txt"), "A  \r\nB\r\n");
    open(dir.file("a.txt"));
    EXPECT_EQ(shownText(), "A\nB\n");
    EXPECT_EQ(editor->GetWindowText(), dir.file("a.txt"));
    EXPECT_FALSE(htmlShown());

    // Only ".rtf" and ".RTF" are RTF files: ".Rtf" shows the codes as text.
    const std::string rtf = "{\\rtf1\\ansi {\\b Heads} square thru\\par}";
    // Both files hold the same bytes, so a difference in the view can only come from the spelling
    // of the ending.
    testsupport::writeFile(dir.file("b.rtf"), rtf);
    testsupport::writeFile(dir.file("c.Rtf"), rtf);
    editor->LoadDocument(dir.file("b.rtf"), true);
    EXPECT_EQ(shownText(), "Heads square thru\n");
    CRichEditCtrl& view = editor->GetTextView();
    // Characters 0 to 5 are "Heads", exactly the part inside the bold group.
    view.SetSel(0, 5);
    CHARFORMAT cf;
    view.GetSelectionCharFormat(cf);
    EXPECT_TRUE(cf.dwEffects & CFE_BOLD);
    editor->LoadDocument(dir.file("c.Rtf"), true);
    EXPECT_NE(shownText().find("\\rtf1"), std::string::npos);

    // The two failures are reported differently. A missing text file puts its message into the
    // view, a missing RTF raises a message box.
    editor->LoadDocument(dir.file("missing.txt"), true);
    EXPECT_EQ(shownText(), "Open " + dir.file("missing.txt") + " failed!");
    editor->LoadDocument(dir.file("missing.rtf"), true);
    // The list holds exactly one box, which also shows that the missing text file raised none.
    EXPECT_EQ(boxes, std::vector<std::string>{"Unable To Open The File!"});
}

TEST_F(DlgEditTest, OfThreeDroppedFilesOnlyTheFirstIsShownAndTheDocumentStays)
{
    testsupport::writeFile(dir.file("mine.txt"), "Mine\r\n");
    testsupport::writeFile(dir.file("one.txt"), "One\r\n");
    testsupport::writeFile(dir.file("two.txt"), "Two\r\n");
    open(dir.file("mine.txt"));
    // The events keep only a pointer to this data, so it has to live until both have been sent.
    QMimeData data;
    // The open document is dropped last. If the last file won, the view would show "Mine" and not
    // "One".
    data.setUrls({QUrl::fromLocalFile(QString::fromStdString(dir.file("one.txt"))),
                  QUrl::fromLocalFile(QString::fromStdString(dir.file("two.txt"))),
                  QUrl::fromLocalFile(QString::fromStdString(dir.file("mine.txt")))});
    QWidget* target = editor->widget();
    // Qt hands a drop to the widget that accepted the drag when it entered, so the enter event
    // must come before the drop.
    QDragEnterEvent enter(QPoint(5, 45), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &enter);
    QDropEvent drop(QPointF(5, 45), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &drop);
    EXPECT_EQ(shownText(), "One\n");
    // The view shows the dropped file, but GetDocument() still names the file that was opened.
    EXPECT_EQ(editor->GetDocument(), dir.file("mine.txt"));
}

// The character formats are read back from the selection after each command. The selection set at
// the start stays in force for the bold, underline and second bold commands.
TEST_F(DlgEditTest, FormatButtonsActOnTheTextViewAndTheLineBreakOnlyOnHtml)
{
    testsupport::writeFile(dir.file("a.txt"), "Heads square thru\r\n");
    open(dir.file("a.txt"));
    CRichEditCtrl& view = editor->GetTextView();
    view.SetSel(0, 5);
    command(32940); // bold
    command(32942); // underline
    CHARFORMAT cf;
    view.GetSelectionCharFormat(cf);
    EXPECT_TRUE(cf.dwEffects & CFE_BOLD);
    EXPECT_TRUE(cf.dwEffects & CFE_UNDERLINE);
    EXPECT_FALSE(cf.dwEffects & CFE_ITALIC);
    // The command toggles, so sending it again on the same selection takes bold away.
    command(32940); // bold again: off
    view.GetSelectionCharFormat(cf);
    EXPECT_FALSE(cf.dwEffects & CFE_BOLD);

    // With a text file open, this command does nothing but raise the box. The list is compared
    // whole, so the format commands before it must have raised none.
    command(32946);
    EXPECT_EQ(boxes, std::vector<std::string>{"This button only works for HTML docments."});

    // Delete clears the selection; Undo brings it back.
    view.SetSel(0, 6);
    command(32837);
    EXPECT_EQ(shownText(), "square thru\n");
    command(32840);
    EXPECT_EQ(shownText(), "Heads square thru\n");
}

// The same file goes through four closings: unchanged, then edited and answered with Cancel, Yes
// and No. The file on disk tells which edits were written.
TEST_F(DlgEditTest, ClosingWithUnsavedChangesAsksFirst)
{
    testsupport::writeFile(dir.file("a.txt"), "A\r\n");
    open(dir.file("a.txt"));
    // Nothing changed: it closes without a question.
    editor->SendMessage(WM_CLOSE);
    // The editor object outlives its window: a cleared m_hWnd is the sign that the window has
    // closed.
    EXPECT_FALSE(editor->m_hWnd);
    EXPECT_TRUE(boxes.empty());

    open(dir.file("a.txt"));
    type("B");
    // The answer is set before the close message, because the box comes up and takes it while
    // SendMessage() is still running.
    answers = {IDCANCEL};
    editor->SendMessage(WM_CLOSE);
    // The count is asserted before boxes[0] is read.
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0], "Save the changes to " + dir.file("a.txt") + "?");
    // The next step sends Exit to this same window, so the test cannot go on if Cancel closed it.
    ASSERT_TRUE(editor->m_hWnd) << "Cancel keeps the editor open";

    // The "B" is still unsaved after Cancel. Exit therefore asks again, and Yes writes it with
    // CRLF line ends.
    answers = {IDYES};
    command(32812); // Exit
    EXPECT_FALSE(editor->m_hWnd);
    EXPECT_EQ(testsupport::readFile(dir.file("a.txt")), "A\r\nB\r\n");

    // No: closes and the file stays as it was.
    open(dir.file("a.txt"));
    type("C");
    answers = {IDNO};
    editor->SendMessage(WM_CLOSE);
    EXPECT_FALSE(editor->m_hWnd);
    // The file still has the "B" from the Yes round and no "C".
    EXPECT_EQ(testsupport::readFile(dir.file("a.txt")), "A\r\nB\r\n");
}

// The page is loaded, waited for until it is in design mode, changed and loaded again. The last
// step takes a picture of it with its style sheet applied.
TEST_F(DlgEditTest, AnHtmlCueSheetIsEditableAfterTheDesignTimer)
{
    // The page links this sheet by its bare name, so it must lie in the same folder. The #FFC0CB
    // background of .lyrics is the pink counted in the picture below.
    testsupport::writeFile(
        dir.file("cuesheet2.css"),
        "body, p, font { font-family: Arial; font-size: 12pt; font-weight: normal;line-height: 140%; "
        "background: #FFFFE0; color: #000000; }\r\n"
        ".lyrics    { font-family: Arial; font-size: 12pt;font-weight: normal; color: #000000; "
        "background-color: #FFC0CB;}\r\n"
        ".hdr    { font-family: Arial; font-size: 12pt;font-weight: bold; color: #FF0000; "
        "margin-left: 25px; margin-bottom: -40}\r\n"
        ".title    { font-family: Arial; font-size: 18pt;font-weight: bold; color: #000000;}\r\n");
    testsupport::writeFile(dir.file("Sweet Caroline.html"),
                           "<html><head><link rel=\"stylesheet\" type=\"text/css\" href=\"cuesheet2.css\"></head><body>"
                           "<p class=\"title\">Sweet Caroline</p><p class=\"hdr\">OPENER</p>"
                           "<p class=\"lyrics\">Circle left, left allemande, weave the ring<br>"
                           "Where it began, swing and promenade</p><p class=\"hdr\">FIGURE</p>"
                           "<p class=\"lyrics\">Heads promenade half way, down the middle square thru four</p>"
                           "</body></html>");
    open(dir.file("Sweet Caroline.html"));
    EXPECT_TRUE(htmlShown());
    EXPECT_FALSE(editor->GetTextView().IsWindowVisible());
    EXPECT_EQ(editor->GetWindowText(), dir.file("Sweet Caroline.html"));
    // Design mode does not start with the load itself: a timer is pending first, and the wait
    // below lets it run.
    EXPECT_NE(editor->GetDesignTimer(), 0u);
    ASSERT_TRUE(waitForDesignMode());
    // Switching to design mode must not count as a change, or an untouched sheet would ask to be
    // saved on closing.
    EXPECT_FALSE(editor->IsModified());

    // An edit in design mode counts as a change.
    editor->GetBrowser()->SetDocumentHtml("<html><body><p>changed</p></body></html>");
    EXPECT_TRUE(editor->IsModified());
    // Loading the file again replaces the changed page with the cue sheet for the picture. Design
    // mode has to be awaited anew after each load.
    editor->LoadDocument(dir.file("Sweet Caroline.html"), true);
    ASSERT_TRUE(waitForDesignMode());

    // Declared outside the lambda so that the last grab is still there to be saved after the wait.
    QImage shot;
    testsupport::waitFor(
        [&] {
            // In RGB32 every pixel is opaque, so it can be compared directly with a qRgb() value.
            shot = editor->widget()->grab().toImage().convertToFormat(QImage::Format_RGB32);
            int pink = 0;
            // Every third pixel is looked at both ways, one in nine. More than 200 hits therefore
            // mean about 1,800 pink pixels, enough to show that the style sheet was applied.
            for (int y = 0; y < shot.height(); y += 3)
                for (int x = 0; x < shot.width(); x += 3)
                    pink += shot.pixel(x, y) == qRgb(0xFF, 0xC0, 0xCB);
            return pink > 200;
        },
        15000);
    EXPECT_TRUE(shot.save(shotPath("editor-html.png")));
}

TEST_F(DlgEditTest, AnRtfDocumentShowsInTheTextView)
{
    setting("editdlg - fontsize", "-11");
    setting("editdlg - fontname", "DejaVu Sans");
    // The document names its own font and a size of \fs28, which RTF counts in half points: 14
    // points.
    testsupport::writeFile(dir.file("Plus Figure.rtf"),
                           "{\\rtf1\\ansi{\\fonttbl{\\f0 DejaVu Sans;}}\\f0\\fs28 {\\b Plus Figure}\\par "
                           "Heads square thru four\\par Swing thru, {\\i boys run}\\par "
                           "Ferris wheel, {\\ul centers pass thru}\\par Left allemande\\par}");
    open(dir.file("Plus Figure.rtf"));
    EXPECT_FALSE(htmlShown());
    // The space after each \par only ends the control word, so no line in the view begins with a
    // blank.
    EXPECT_EQ(shownText(), "Plus Figure\nHeads square thru four\nSwing thru, boys run\nFerris wheel, centers pass "
                           "thru\nLeft allemande\n");
    const QImage shot = editor->widget()->grab().toImage();
    EXPECT_FALSE(shot.isNull());
    EXPECT_TRUE(shot.save(shotPath("editor-rtf.png")));
}

} // namespace
