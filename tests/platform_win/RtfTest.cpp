// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirtal developers
#include "platform/win/ControlClass.h"
#include "platform/win/RichEditCtrl.h"
#include "platform/win/Rtf.h"

#include <QPixmap>
#include <QScrollBar>
#include <QTextEdit>
#include <QWidget>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "common/FuzzCorpus.h"

namespace fs = std::filesystem;
using namespace win::rtf;

namespace {

// Streams through the control the way the program does: a file read by a callback.
struct Source {
    std::string bytes;
    // Counts the bytes already handed out. It never passes bytes.size(), so the subtraction in
    // readSource cannot wrap round.
    size_t pos = 0;
};

// The cookie carries a pointer to a Source. The control calls this repeatedly, and a call that
// reports 0 bytes marks the end of the stream.
DWORD readSource(DWORD_PTR cookie, LPBYTE buffer, LONG count, LONG* done)
{
    auto* s = reinterpret_cast<Source*>(cookie);
    // With 10 bytes left and room for 4096 this gives 10, and the next call gives 0.
    const size_t n = std::min(s->bytes.size() - s->pos, size_t(count));
    std::copy_n(s->bytes.data() + s->pos, n, reinterpret_cast<char*>(buffer));
    s->pos += n;
    *done = LONG(n);
    return 0;
}

// Appending lets the text arrive in pieces of whatever size. Reporting the full count says that
// nothing was left over.
DWORD writeSink(DWORD_PTR cookie, LPBYTE buffer, LONG count, LONG* done)
{
    reinterpret_cast<std::string*>(cookie)->append(reinterpret_cast<const char*>(buffer), size_t(count));
    *done = count;
    return 0;
}

// The Source lives on this function's stack, so the cookie is good only during the StreamIn call.
// The result is the control's own count, which the round-trip test compares with the number of
// letters.
long streamIn(CRichEditCtrl& ctrl, const std::string& bytes, int format = SF_RTF)
{
    Source src{bytes};
    EDITSTREAM es;
    es.dwCookie = DWORD_PTR(&src);
    es.pfnCallback = readSource;
    return ctrl.StreamIn(format, es);
}

std::string streamOut(CRichEditCtrl& ctrl, int format = SF_RTF)
{
    std::string out;
    EDITSTREAM es;
    es.dwCookie = DWORD_PTR(&out);
    es.pfnCallback = writeSink;
    ctrl.StreamOut(format, es);
    return out;
}

// Gives each test a new host window with an empty control in it. The window goes in TearDown,
// while both objects still exist.
struct RichEditFixture : ::testing::Test {
    CWnd parent;
    CRichEditCtrl ctrl;
    void SetUp() override
    {
        // These are fatal checks: if either window cannot be made, the test body does not run on a
        // control without a window.
        ASSERT_TRUE(parent.CreateEx(0, nullptr, "host", WS_OVERLAPPEDWINDOW, CRect(0, 0, 400, 300), nullptr, 0));
        ASSERT_TRUE(ctrl.Create(WS_VISIBLE | ES_MULTILINE | WS_VSCROLL, CRect(0, 0, 380, 280), &parent, 1070));
    }
    void TearDown() override { parent.DestroyWindow(); }
};

// Neighbouring runs differ in format, so a reader that joins equal runs still gives back the same
// list and documents can be compared whole.
Document sample()
{
    CharFormat plain;
    CharFormat bold = plain;
    bold.bold = true;
    CharFormat italic = plain;
    italic.italic = true;
    CharFormat under = plain;
    under.underline = true;
    under.face = "Liberation Serif";
    under.halfPoints = 28;
    under.hasColor = true;
    under.color = RGB(200, 10, 30);
    Document d;
    d.paragraphs.push_back({{{"Heads ", plain}, {"Square", bold}, {" Thru", plain}}});
    // Braces and the backslash are RTF syntax, so they come back only if Write escapes them. The
    // last two characters lie outside ASCII and take two and three UTF-8 bytes.
    d.paragraphs.push_back(
        {{{"Swing", italic}, {" and ", plain}, {"Promenade {home} \\ \xC3\xA9\xE2\x80\x93", under}}});
    return d;
}

TEST(Rtf, WriteThenReadGivesTheSameDocument)
{
    const Document d = sample();
    const std::string rtf = Write(d);
    EXPECT_TRUE(LooksLikeRtf(rtf));
    // Compares runs and formats as well as the text, and prints the RTF when they differ.
    EXPECT_EQ(Read(rtf), d) << rtf;
}

TEST(Rtf, ReadsWhatWordProcessorsWrite)
{
    const Document d = Read("{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fswiss Arial;}{\\f1\\froman Times;}}"
                            "{\\colortbl ;\\red0\\green128\\blue0;}{\\*\\generator Riched20;}"
                            "\\pard\\f0\\fs22 Heads \\b Square\\b0  Thru\\par\r\n"
                            "\\i Swing\\i0\\line \\ul\\cf1 Promenade\\ulnone\\tab \\'e9t\\'e9 caf\\u233?\\par}");
    // Two \par make three paragraphs, the last of them empty. The \line does not start a
    // paragraph; it stays inside the second one as a newline.
    ASSERT_EQ(d.paragraphs.size(), 3u);
    EXPECT_EQ(d.PlainText(), "Heads Square Thru\nSwing\nPromenade\t\xC3\xA9t\xC3\xA9 caf\xC3\xA9\n");
    const auto& runs = d.paragraphs[0].runs;
    ASSERT_EQ(runs.size(), 3u);
    EXPECT_TRUE(runs[1].format.bold);
    EXPECT_FALSE(runs[2].format.bold);
    EXPECT_EQ(runs[0].format.face, "Arial");
    // \fs counts half points, so 22 means 11 points.
    EXPECT_EQ(runs[0].format.halfPoints, 22);
    // Run 0 is the italic "Swing" and run 1 the line break after \i0, which puts the underlined
    // word at index 2.
    const win::rtf::Run& promenade = d.paragraphs[1].runs[2];
    EXPECT_EQ(promenade.text, "Promenade");
    EXPECT_TRUE(promenade.format.underline);
    EXPECT_TRUE(promenade.format.hasColor);
    // The lone ";" at the start of the colour table is entry 0, so \cf1 picks the green that
    // follows it.
    EXPECT_EQ(promenade.format.color, RGB(0, 128, 0));
}

TEST_F(RichEditFixture, BoldItalicUnderlineAndTwoParagraphsRoundTripThroughTheControl)
{
    const std::string rtf = Write(sample());
    // The two-byte é adds one byte beyond its letter and the three-byte dash adds two, hence the 3
    // taken off.
    EXPECT_EQ(streamIn(ctrl, rtf),
              long(sample().PlainText().size() - 3)); // a letter counts once, whatever its UTF-8 length
    EXPECT_EQ(ctrl.GetLineCount(), 2);
    // Loading by stream does not count as an edit; the format change further down does.
    EXPECT_FALSE(ctrl.GetModify());
    const Document back = Read(streamOut(ctrl));
    EXPECT_EQ(back, sample()) << streamOut(ctrl);
    parent.ShowWindow(SW_SHOW);
    // Without the variable the picture goes into the current directory. Whether it could be saved
    // is not checked.
    const char* folder = std::getenv("MIRTAL_SCREENSHOT_DIR");
    ctrl.widget()->grab().save(
        QString::fromStdString((folder ? std::string(folder) + "/" : std::string()) + "rtf-view.png"));

    // The control reports the format of a selection, and a toggle acts on it.
    ctrl.SetSel(6, 12); // "Square"
    CHARFORMAT cf;
    ctrl.GetSelectionCharFormat(cf);
    EXPECT_TRUE(cf.dwMask & CFM_BOLD);
    EXPECT_TRUE(cf.dwEffects & CFE_BOLD);
    ctrl.SetSel(0, 12); // plain and bold: bold is not the same throughout
    ctrl.GetSelectionCharFormat(cf);
    EXPECT_FALSE(cf.dwMask & CFM_BOLD);
    // The mask limits the change to italic, so "Square" keeps its bold although the selection is
    // mixed.
    cf.dwMask = CFM_ITALIC;
    cf.dwEffects = CFE_ITALIC;
    ctrl.SetSelectionCharFormat(cf);
    const Document changed = Read(streamOut(ctrl));
    EXPECT_TRUE(changed.paragraphs[0].runs[0].format.italic);
    EXPECT_FALSE(changed.paragraphs[0].runs.back().format.italic);
    EXPECT_TRUE(ctrl.GetModify());
    // A single undo must take back the change over both runs, leaving the document equal to the
    // sample again.
    EXPECT_TRUE(ctrl.Undo());
    EXPECT_EQ(Read(streamOut(ctrl)), sample());
}

TEST_F(RichEditFixture, LinesTextSelectionAndPlainStreams)
{
    streamIn(ctrl, "Heads Square Thru\r\n\r\nAll 8 \xC3\xA9t\xC3\xA9", SF_TEXT);
    ASSERT_EQ(ctrl.GetLineCount(), 3);
    // The first line has 17 letters and its \r\n counts as one position, so the next line starts
    // at 18.
    EXPECT_EQ(ctrl.LineIndex(1), 18);
    EXPECT_EQ(ctrl.LineLength(ctrl.LineIndex(1)), 0);
    const int third = ctrl.LineIndex(2);
    char buf[64] = {};
    // The length is in bytes: the nine letters of the third line give 11, because each é takes
    // two. GetLine fills that many, and the string is built from the length, not from a
    // terminator.
    const int len = ctrl.LineLength(third);
    EXPECT_EQ(ctrl.GetLine(2, buf, len), len);
    EXPECT_EQ(std::string(buf, size_t(len)), "All 8 \xC3\xA9t\xC3\xA9");
    EXPECT_EQ(ctrl.GetWindowText(), "Heads Square Thru\r\n\r\nAll 8 \xC3\xA9t\xC3\xA9");
    ctrl.SetWindowText("one\r\ntwo");
    EXPECT_EQ(ctrl.GetLineCount(), 2);
    // SetWindowText replaced the text, so it is loaded again for the selection checks below.
    streamIn(ctrl, "Heads Square Thru\r\n\r\nAll 8 \xC3\xA9t\xC3\xA9", SF_TEXT);

    ctrl.SetSel(6, 12);
    EXPECT_EQ(ctrl.GetSelText(), "Square");
    ctrl.ReplaceSel("Star", TRUE);
    EXPECT_EQ(streamOut(ctrl, SF_TEXT).substr(0, 15), "Heads Star Thru");
    EXPECT_TRUE(ctrl.CanUndo());

    // Bytes that are not UTF-8 are the Windows code page of old files.
    streamIn(ctrl, "caf\xE9 \x93quoted\x94", SF_TEXT);
    EXPECT_EQ(streamOut(ctrl, SF_TEXT), "caf\xC3\xA9 \xE2\x80\x9Cquoted\xE2\x80\x9D");
    // Text asked for as RTF that is no RTF shows as text.
    streamIn(ctrl, "just words");
    EXPECT_EQ(streamOut(ctrl, SF_TEXT), "just words");

    ctrl.SetReadOnly(TRUE);
    EXPECT_TRUE(ctrl.GetStyle() & ES_READONLY);

    // Dialog templates name the control by its window class.
    EXPECT_NE(dynamic_cast<CRichEditCtrl*>(win::NewControlObject("RichEdit20A").get()), nullptr);
}

// A scroll by lines moves by the rows as they are laid out, whatever their fonts' sizes,
// as the program's line steps through a text document say.
TEST_F(RichEditFixture, LineScrollMovesByRowsOfEverySize)
{
    // Every third row is four times the font size of the others, so a scroll by a fixed row height
    // would miss the expected rows. Each row is its own paragraph, which lets a block number stand
    // for a row.
    std::string rtf = "{\\rtf1\\ansi ";
    for (int i = 0; i < 80; ++i)
        rtf += (i % 3 ? "\\fs16 " : "\\fs64 ") + std::to_string(i) + "\\par ";
    streamIn(ctrl, rtf + "}");
    parent.ShowWindow(SW_SHOW);
    auto* edit = qobject_cast<QTextEdit*>(ctrl.widget());
    ASSERT_NE(edit, nullptr);
    // The row under the view's first pixel row (a row's top edge counts to the row above).
    const auto firstRow = [&] { return edit->cursorForPosition(QPoint(4, 1)).blockNumber(); };
    struct Step {
        int lines;
        int row; // the first row shown after the step
    };
    // Each step starts where the last one ended: 0+3=3, 3+1=4, 4+10=14, 14-2=12. The -9999 stops
    // at row 0, and 7 counts from there.
    const Step steps[] = {{3, 3}, {1, 4}, {10, 14}, {-2, 12}, {-9999, 0}, {7, 7}};
    for (const Step& s : steps) {
        ctrl.LineScroll(s.lines);
        EXPECT_EQ(firstRow(), s.row) << s.lines;
    }
    ctrl.LineScroll(-9999);
    EXPECT_EQ(edit->verticalScrollBar()->value(), 0) << "the top, its margin too";
    ctrl.LineScroll(9999);
    EXPECT_EQ(edit->verticalScrollBar()->value(), edit->verticalScrollBar()->maximum());
}

// Text set after a formatted stream is plain: the formats of the text it replaced go with it.
TEST_F(RichEditFixture, TextSetAfterAnRtfStreamIsPlain)
{
    Document small;
    CharFormat look;
    look.bold = true;
    look.face = "Liberation Sans";
    look.halfPoints = 16;
    look.hasColor = true;
    look.color = RGB(200, 0, 0);
    small.paragraphs.push_back({{{"Small bold red", look}}});
    streamIn(ctrl, Write(small));
    // Shows that the formats did reach the control; otherwise the check for plain text below would
    // prove nothing.
    ASSERT_EQ(Read(streamOut(ctrl)), small);

    ctrl.SetWindowText("Circle left\r\nSwing");
    const Document plain = Read(streamOut(ctrl));
    ASSERT_EQ(plain.paragraphs.size(), 2u);
    for (const auto& paragraph : plain.paragraphs)
        for (const auto& run : paragraph.runs)
            EXPECT_EQ(run.format, CharFormat{}) << run.text;
}

// The fixed seed gives the same bytes in every run, so a failing case can be repeated.
std::string randomBytes(size_t n, unsigned seed)
{
    std::mt19937 rng(seed);
    std::string s(n, '\0');
    for (char& c : s)
        c = char(rng() & 0xFF);
    return s;
}

TEST_F(RichEditFixture, HostileRtfLoadsWithoutCrashOrHang)
{
    struct Case {
        const char* name;
        std::string rtf;
        std::string textStart; // what must show, when anything
    };
    // The textStart of a case is compared only as a prefix, and an empty one accepts whatever is
    // shown. In "binary data" the 16 bytes may include braces or backslashes, so they must be
    // skipped by count for "ab" to come out.
    const std::vector<Case> cases = {
        {"unbalanced open", "{\\rtf1 {{{{\\b open", "open"},
        {"unbalanced close", "{\\rtf1 a}}}}}}}} trailing", "a"},
        {"huge numbers",
         "{\\rtf1\\fs99999999999999999999\\f-99999999999999\\cf4294967297\\uc99999999999 "
         "\\u999999999999999 ok\\u-99999999999?\\bin99999999999999}",
         ""},
        {"deep nesting", "{\\rtf1 " + std::string(200000, '{') + "\\b deep" + std::string(200000, '}') + "}", "deep"},
        {"binary data", "{\\rtf1 a{\\bin16 " + randomBytes(16, 1) + "}b}", "ab"},
        {"binary past the end", "{\\rtf1 a\\bin1000 " + randomBytes(10, 2), "a"},
        {"raw random bytes", "{\\rtf1 " + randomBytes(100000, 3), ""},
        {"long control word", "{\\rtf1 \\" + std::string(100000, 'x') + "123 y}", "y"},
        {"cut hex escape", "{\\rtf1 z\\'", "z"},
        {"huge tables",
         "{\\rtf1{\\fonttbl" + std::string(50000, ';') + "}{\\colortbl" + std::string(50000, ';') + "}t}", "t"},
        {"lone surrogates", "{\\rtf1 \\u-10179?x\\u-8704?}", ""},
    };
    // One control takes all the cases in turn, so each load must also replace what the case before
    // it left.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        streamIn(ctrl, c.rtf);
        const std::string shown = streamOut(ctrl, SF_TEXT);
        EXPECT_EQ(shown.substr(0, c.textStart.size()), c.textStart);
        // What the control shows it can write and read again.
        EXPECT_EQ(Read(streamOut(ctrl)).PlainText(), Read(Write(Read(c.rtf))).PlainText());
    }
}

TEST(RtfFuzzCorpus, EverySeedRunsCleanly) { testsupport::RunFuzzCorpus("tests/platform_win/rtf-fuzz-corpus", 5); }

} // namespace
