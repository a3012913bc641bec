// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirtal developers
#include "texts/DlgLyrics.h"

#include "store/SettingKeys.h"
#include "texts/DlgLyricsIds.h"
#include "texts/DroppedFile.h"
#include "texts/HtmlEditCtrl2.h"
#include "texts/MarryDlg.h"
#include "texts/TextFiles.h"
#include "store/AppGlobals.h"
#include "store/CommandCodes.h"
#include "store/PlayerGlobals.h"
#include "store/ResourceIds.h"
#include "store/SendCommand.h"
#include "store/StoreGlobals.h"
#include "platform/win/DataExchange.h"
#include "platform/win/FileDialog.h"
#include "platform/win/MessageBox.h"
#include "platform/win/Shell.h"
#include "platform/win/WholeFile.h"
#include "platform/win/UnicodeText.h"

#include <cctype>
#include <fstream>

namespace {
// Shows one document at a time in an embedded browser and can save a cue sheet, text or HTML
// document as an HTML file. Drops, the Find Lyrics choice and reloads go through ShowFile, which
// picks the way to display a path by its form and records it in m_shownFile and m_pdfShown.
// Scrolling, editing and saving later rely on these two. The browser pointer is null when creation
// failed, so its users test it first. A one-shot timer started by ShowFile takes the focus back
// from the browser.
constexpr UINT_PTR kFocusTimer = 1;
constexpr COLORREF kMagenta = RGB(255, 0, 255);

// The comparison is exact, so the callers must pass the extension in the same upper-case form as
// the list.
bool isOneOf(const std::string& ext, std::initializer_list<const char*> kinds)
{
    for (const char* kind : kinds)
        if (ext == kind)
            return true;
    return false;
}

// A web address rather than a file: the browser fetches it, there is no file to copy.
bool isWebAddress(const std::string& path)
{
    return path.find("://") != std::string::npos || win::AsciiLower(path.substr(0, 4)) == "www.";
}

} // namespace

BEGIN_MESSAGE_MAP(CDlgLyrics, CDialogEx)
    ON_WM_WINDOWPOSCHANGED()
    ON_WM_DROPFILES()
    ON_WM_HELPINFO()
    ON_WM_DESTROY()
    ON_WM_TIMER()
    ON_BN_CLICKED(IDC_LYRICS_ENTER, ParkFocus)
    ON_EN_CHANGE(IDC_FOCUS_SINK, OnFocusSinkChange)
    ON_BN_CLICKED(IDC_LYRICS_FIND, OnFindLyrics)
    ON_BN_CLICKED(IDC_LYRICS_EDIT, OnEditDocument)
    ON_BN_CLICKED(IDC_LYRICS_SAVE_HTML, OnSaveAsHtml)
END_MESSAGE_MAP()

CDlgLyrics::CDlgLyrics(CWnd* parent) : CDialogEx(IDD, parent) {}

// Defined here, where CHtmlEditCtrl2 and CMarryDlg are complete types, as the smart-pointer
// members need for deleting their objects.
CDlgLyrics::~CDlgLyrics() = default;

// m_sinkText is exchanged in both directions: UpdateData(TRUE) reads the sink's text into it and
// UpdateData(FALSE) writes it back.
void CDlgLyrics::DoDataExchange(CDataExchange* dx)
{
    CDialogEx::DoDataExchange(dx);
    DDX_Control(dx, IDC_FOCUS_SINK, m_sink);
    DDX_Control(dx, IDC_LYRICS_FIND, m_findButton);
    DDX_Control(dx, IDC_LYRICS_EDIT, m_editButton);
    DDX_Control(dx, IDC_LYRICS_SAVE_HTML, m_saveButton);
    DDX_Text(dx, IDC_FOCUS_SINK, m_sinkText);
}

BOOL CDlgLyrics::OnInitDialog()
{
    // The base class comes first because it runs the data exchange that attaches the button
    // members to their windows; the tooltips and bitmaps below need those.
    CDialogEx::OnInitDialog();
    m_tooltip.Create(this, TRUE);
    m_tooltip.SetShadow(10, 10, 50, TRUE, 7, 7);
    m_tooltip.AddTool(&m_findButton, "Display the Lyrics search dialog");
    m_tooltip.AddTool(&m_editButton, "Display the Edit dialog");

    const std::pair<CButtonST*, UINT> buttons[] = {{&m_findButton, 355}, {&m_editButton, 383}, {&m_saveButton, 406}};
    for (const auto& [button, bitmap] : buttons) {
        button->SetBitmaps(bitmap, kMagenta);
        button->OffsetColor(CButtonST::BTNST_COLOR_BK_IN, 30);
        button->SetColor(CButtonST::BTNST_COLOR_FG_IN, RGB(0, 128, 0));
        button->DrawTransparent(TRUE);
    }

    m_db.BeginBatch();
    const std::string startDocument = m_db.GetSetting(keys::kLyricsLoadStart, 0);
    m_db.CommitBatch();

    ApplyDialogColor();
    m_pdfShown = false;
    m_timer = 0;
    CreateBrowser();
    m_findLyrics.reset();
    // CreateBrowser has already loaded temp.htm, which stays on view when no start document is
    // set. The start document is navigated to directly, so m_shownFile names only what has gone
    // through ShowFile.
    m_shownFile.clear();
    if (!startDocument.empty() && m_browser)
        m_browser->Navigate(startDocument);
    ParkFocus();
    return TRUE;
}

void CDlgLyrics::ApplyDialogColor() { SetBackgroundColor(RGB(g_dlgColorR, g_dlgColorG, g_dlgColorB)); }

void CDlgLyrics::CreateBrowser()
{
    m_browser = std::make_unique<CHtmlEditCtrl2>();
    // The window starts with an empty rectangle and gets its size from LayoutBrowser. On failure
    // the object is dropped, so a non-null m_browser stands for a browser that was created.
    if (!m_browser->Create(WS_VISIBLE | WS_CHILD, CRect(0, 0, 0, 0), this, 0)) {
        m_browser.reset();
        ::MessageBox(m_hWnd, "Create Browser failed", "Mirtal", MB_ICONSTOP);
        return;
    }
    m_browser->Navigate(g_baseFolder + "/temp.htm");
}

// The PDF view of the browser goes with its window; a fresh browser shows HTML again.
void CDlgLyrics::RecreateBrowser()
{
    // The window is destroyed before its object is released. The new browser has no size yet, so
    // the caller must lay it out, as ShowFile does at its end.
    if (m_browser && m_browser->m_hWnd)
        m_browser->DestroyWindow();
    m_browser.reset();
    CreateBrowser();
}

void CDlgLyrics::LayoutBrowser()
{
    if (m_browser && m_browser->m_hWnd) {
        CRect client;
        GetClientRect(&client);
        // The left strip is kept free for the buttons. In a client area of 800 by 600 the small
        // layout gives left 61, width 800 - 61 - 9 = 730 and height 580, which leaves a margin of
        // 9 on the right and at the bottom.
        const int left = g_largeLayout ? 71 : 61;
        m_browser->MoveWindow(left, 11, client.Width() - left - 9, client.Height() - 20, TRUE);
    }
    ParkFocus();
}

// This message can arrive while the dialog is still being built, which is why LayoutBrowser checks
// for a browser with a window.
void CDlgLyrics::OnWindowPosChanged(WINDOWPOS* pos)
{
    CDialogEx::OnWindowPosChanged(pos);
    LayoutBrowser();
}

BOOL CDlgLyrics::PreTranslateMessage(MSG* msg)
{
    // Messages can pass here before OnInitDialog has created the tooltip, hence the test of its
    // window.
    if (g_tooltipsOn && m_tooltip.m_hWnd)
        m_tooltip.RelayEvent(msg);
    // Keys reach the main window's dispatcher through its own PreTranslateMessage, which
    // sees every message of its pages; sending them again would act on each key twice.
    return CDialogEx::PreTranslateMessage(msg);
}

void CDlgLyrics::ParkFocus()
{
    // A page behind another tab leaves the focus where it is.
    if (m_sink.m_hWnd && IsWindowVisible())
        m_sink.SetFocus();
    UpdateData(FALSE);
}

// Whatever is typed into the focus sink is thrown away at once, so the control stays empty however
// long it holds the focus.
void CDlgLyrics::OnFocusSinkChange()
{
    UpdateData(TRUE);
    m_sinkText.clear();
    UpdateData(FALSE);
}

BOOL CDlgLyrics::OnHelpInfo(HELPINFO*)
{
    SendCommand(CMD_HELP);
    return TRUE;
}

// The Find Lyrics window belongs to this page and is closed before the page's own teardown, and
// its window goes before the object that handles its messages.
void CDlgLyrics::OnDestroy()
{
    if (m_findLyrics && m_findLyrics->m_hWnd)
        m_findLyrics->DestroyWindow();
    m_findLyrics.reset();
    CDialogEx::OnDestroy();
}

// ---- showing ------------------------------------------------------------------------------

void CDlgLyrics::ShowFile(const std::string& path)
{
    // An empty path keeps the present document and its state; only the layout and the focus timer
    // below still run.
    if (!path.empty()) {
        // Any document after a PDF, another PDF too, gets a new browser. The flag is then cleared
        // and set again only by the branch that navigates to a PDF.
        if (m_pdfShown)
            RecreateBrowser();
        m_pdfShown = false;
        m_shownFile = path;
        if (m_browser) {
            // Database references are tested first, as they are no paths. substr(4) removes the
            // four characters of "[db]", so "[db]12" is rendered as record "12".
            if (CUtilityDb::IsDbReference(path)) {
                m_browser->SetDocumentHtml(m_utilityDb.RenderCueSheetStyled(path.substr(4)));
            } else if (textfiles::IsRtfPath(path) && !isWebAddress(path)) {
                // The browser cannot show RTF: it gets the file as an HTML page.
                m_browser->SetDocumentHtml(textfiles::RtfFileToHtml(path));
            } else {
                m_browser->Navigate(path);
                m_pdfShown = m_fn.GetExtension(path) == "PDF";
            }
        }
    }
    LayoutBrowser();
    // The focus leaves the browser once the document has loaded.
    m_timer = SetTimer(kFocusTimer, 500);
}

void CDlgLyrics::OnTimer(UINT_PTR id)
{
    if (id == kFocusTimer) {
        // A window timer repeats until it is killed; stopping it here makes it fire once per
        // ShowFile.
        KillTimer(id);
        m_timer = 0;
        // The caller may have gone on to another window meanwhile (the editor this page
        // opened): the focus stays there.
        const CWnd* focus = CWnd::GetFocus();
        // GetFocus returns null when no window of this thread has the focus, and the page takes it
        // in that case as well.
        if (!focus || focus->GetTopLevelParent() == GetTopLevelParent())
            ParkFocus();
        return;
    }
    CDialogEx::OnTimer(id);
}

// The line count is ignored because this page has only the browser, which moves by pixels. A
// non-null ScrolledView also guarantees that m_browser can be used.
void CDlgLyrics::ScrollBy(int pixels, int)
{
    if (ScrolledView())
        m_browser->ScrollDocumentBy(0, pixels);
    UpdateData(FALSE);
}

// The condition is "no PDF and a browser exists"; if either part fails the result is null, and
// ScrollBy does nothing to the document.
const CWnd* CDlgLyrics::ScrolledView() const { return !m_pdfShown && m_browser ? m_browser.get() : nullptr; }

// Does nothing until the Find Lyrics dialog has been opened once. An empty choice reaches
// ShowFile, which then keeps the present document.
void CDlgLyrics::ShowFindLyricsChoice()
{
    if (m_findLyrics)
        ShowFile(m_findLyrics->GetChosenLyricsPath());
}

void CDlgLyrics::ShowFoundLyrics() { ShowFile(g_foundLyricsPath); }

// Showing the file again renders a cue sheet or RTF document anew. With no document recorded,
// ShowFile only repeats the layout.
void CDlgLyrics::ApplyColors()
{
    ApplyDialogColor();
    LayoutBrowser();
    ShowFile(m_shownFile);
    ParkFocus();
}

void CDlgLyrics::ReloadFile() { ShowFile(m_shownFile); }

// ---- drops, Find Lyrics, edit --------------------------------------------------------------

void CDlgLyrics::OnDropFiles(HDROP drop)
{
    char buffer[261] = {};
    // With the index 0xFFFFFFFF the call returns the number of dropped files. Only the first one
    // is used, the rest are ignored.
    if (DragQueryFile(drop, 0xFFFFFFFF, nullptr, 0) > 0) {
        DragQueryFile(drop, 0, buffer, sizeof buffer);
        const std::string file = buffer;
        const std::string ext = m_fn.GetExtension(file);
        if (isOneOf(ext, {"HTM", "HTML", "PDF", "MHT", "TXT"})) {
            ShowFile(file);
        } else {
            droppedfile::PlayOrRefuse(m_hWnd, file, "HTML, PDF, MHT and TXT");
        }
    }
    // Releases the memory behind the drop handle, so it must come after the last query and on
    // every path through the handler.
    DragFinish(drop);
}

void CDlgLyrics::OnFindLyrics()
{
    // The dialog is modeless and is kept after its first use. Later clicks only give it the
    // current candidates and song and show it again.
    if (!m_findLyrics) {
        m_findLyrics = std::make_unique<CMarryDlg>(nullptr);
        if (!m_findLyrics->Create(CMarryDlg::IDD, this)) {
            // Without this reset the next click would find an object without a window and take the
            // other branch instead of trying to create it again.
            m_findLyrics.reset();
            return;
        }
        m_findLyrics->Setup(g_lyricsCandidates, g_currentSongPath);
        m_findLyrics->SetOpenedFromLyricsPage(1);
        m_findLyrics->ShowWindow(SW_SHOW);
        m_findLyrics->RedrawWindow();
    } else {
        m_findLyrics->Setup(g_lyricsCandidates, g_currentSongPath);
        m_findLyrics->ShowWindow(SW_SHOW);
    }
}

void CDlgLyrics::OnEditDocument()
{
    // The command carries no path, so the document is handed over in this global, which must be
    // set before the command is sent.
    g_htmlPath = m_shownFile;
    SendCommand(CMD_EDIT_HTML);
    ParkFocus();
}

// ---- save as HTML ---------------------------------------------------------------------------

bool CDlgLyrics::TextToSave(bool cueSheet, std::string& text)
{
    text.clear();
    if (cueSheet) {
        // The saved page comes from RenderCueSheetCss, while the view uses RenderCueSheetStyled; a
        // change to one rendering does not reach the other.
        text = m_utilityDb.RenderCueSheetCss(m_shownFile.substr(4));
        return true;
    }
    // Opened before the RTF test so that an unreadable RTF file is reported as well, instead of
    // its conversion being saved.
    std::ifstream in(m_shownFile, std::ios::binary);
    if (!in) {
        ::MessageBox(m_hWnd, "The document cannot be read, nothing was saved:\n" + m_shownFile, "Mirtal",
                     MB_ICONEXCLAMATION);
        return false;
    }
    if (textfiles::IsRtfPath(m_shownFile)) {
        // What the page shows, not the RTF source under an HTML name.
        text = textfiles::RtfFileToHtml(m_shownFile);
        return true;
    }
    std::string line;
    while (std::getline(in, line)) {
        // Binary mode leaves the carriage return of a Windows line in the string, and this loop
        // removes it along with trailing blanks: "abc \r" is saved as "abc" and a newline. The
        // cast is needed because isspace is undefined for negative char values.
        while (!line.empty() && std::isspace(static_cast<unsigned char>(line.back())))
            line.pop_back();
        text += line + "\n";
    }
    return true;
}

void CDlgLyrics::OnSaveAsHtml()
{
    // Only a cue sheet or a document on disk has a text to write; the browser's view of a
    // PDF or of a web page is not one.
    if (m_shownFile.empty() || m_fn.GetExtension(m_shownFile) == "PDF" || isWebAddress(m_shownFile)) {
        ::MessageBox(m_hWnd,
                     m_shownFile.empty()
                         ? std::string("No document is shown.")
                         : "Only a cue sheet or an HTML or text document can be saved as HTML:\n" + m_shownFile,
                     "Mirtal", MB_ICONINFORMATION);
        UpdateData(FALSE);
        return;
    }
    std::string proposed = m_shownFile;
    // Exactly "[db]": the prefix as the program writes it.
    const bool cueSheet = m_shownFile.compare(0, 4, "[db]") == 0;
    if (cueSheet) {
        // The name offered for a cue sheet comes from column 4 of its record. Without a matching
        // row the dialog is offered the reference text itself.
        CppSQLite3Table row = m_utilityDb.GetRecordWithCueSheet(m_shownFile.substr(4));
        if (row.RowCount() > 0) {
            row.SetRow(0);
            proposed = m_fn.UnescapeSql(row.FieldTextOr(4, ""));
        }
    }
    CFileDialog dialog(FALSE, ".html", proposed.c_str(), OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT,
                       "Html (*.html, *.html)|*.html;*.htm|All Files (*.*)|*.*||", this);
    std::string text;
    // The order of the conditions matters: a cancelled dialog reads nothing, and a failed
    // TextToSave has already told the user, so this message appears only when the writing itself
    // fails.
    if (dialog.DoModal() == IDOK && TextToSave(cueSheet, text) && !win::WriteWholeFile(dialog.GetPathName(), text))
        ::MessageBox(m_hWnd,
                     "The file could not be written; an older file of that name is unchanged:\n" + dialog.GetPathName(),
                     "Mirtal", MB_ICONEXCLAMATION);
    UpdateData(FALSE);
}
