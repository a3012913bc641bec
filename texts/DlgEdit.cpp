// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirtal developers
// CDlgEdit: the window, its layout and views, design mode, the font, the Edit
// commands and closing.
#include "texts/DlgEdit.h"

#include "store/SettingKeys.h"
#include "texts/DlgEditIds.h"
#include "texts/HtmlEditCtrl2.h"
#include "store/AppGlobals.h"
#include "store/CommandCodes.h"
#include "store/SendCommand.h"
#include "store/StoreGlobals.h"
#include "platform/win/ChoiceDialogs.h"
#include "platform/win/DataExchange.h"
#include "platform/win/Display.h"
#include "platform/win/Shell.h"

namespace {
constexpr UINT kToolBar = 456;
constexpr UINT kToolBarPictures = 459;
constexpr UINT_PTR kDesignTimer = 1;
// The time a page gets to load after Navigate before EnterDesignMode acts on it.
constexpr UINT kDesignDelayMs = 500;

} // namespace

// Menu and toolbar commands with separate ids share one handler, as ID_EDITOR_UNDO and
// ID_EDITOR_BAR_UNDO do. A new command that appears in both places needs two entries.
BEGIN_MESSAGE_MAP(CDlgEdit, CDialogEx)
    ON_WM_WINDOWPOSCHANGED()
    ON_WM_TIMER()
    ON_WM_CLOSE()
    ON_WM_DROPFILES()
    ON_WM_HELPINFO()
    ON_EN_CHANGE(IDC_EDITOR_TEXT, OnTextChange)
    ON_COMMAND(ID_EDITOR_NEW, NewDocument)
    ON_COMMAND(ID_EDITOR_OPEN_FILE, OpenFromFile)
    ON_COMMAND(ID_EDITOR_SAVE_FILE, OnSaveAs)
    ON_COMMAND(ID_EDITOR_BAR_SAVE_AS, OnSaveAs)
    ON_COMMAND(ID_EDITOR_BAR_SAVE, OnSaveButton)
    ON_COMMAND(ID_EDITOR_OPEN_CUESHEET_DB, OpenFromCueSheetDb)
    ON_COMMAND(ID_EDITOR_OPEN_CHOREO_DB, OpenFromChoreoDb)
    ON_COMMAND(ID_EDITOR_SAVE_CHOREO_DB, SaveToChoreoDb)
    ON_COMMAND(ID_EDITOR_DELETE_CHOREO_DB, DeleteFromChoreoDb)
    ON_COMMAND(ID_EDITOR_PRINT, PrintDocument)
    ON_COMMAND(ID_EDITOR_EXIT, OnExit)
    ON_COMMAND(ID_EDITOR_UNDO, OnUndo)
    ON_COMMAND(ID_EDITOR_BAR_UNDO, OnUndo)
    ON_COMMAND(ID_EDITOR_REDO, OnRedo)
    ON_COMMAND(ID_EDITOR_BAR_REDO, OnRedo)
    ON_COMMAND(ID_EDITOR_CUT, OnCut)
    ON_COMMAND(ID_EDITOR_BAR_CUT, OnCut)
    ON_COMMAND(ID_EDITOR_COPY, OnCopy)
    ON_COMMAND(ID_EDITOR_BAR_COPY, OnCopy)
    ON_COMMAND(ID_EDITOR_PASTE, OnPaste)
    ON_COMMAND(ID_EDITOR_BAR_PASTE, OnPaste)
    ON_COMMAND(ID_EDITOR_DELETE, OnDelete)
    ON_COMMAND(ID_EDITOR_BAR_BOLD, OnBold)
    ON_COMMAND(ID_EDITOR_BAR_ITALIC, OnItalic)
    ON_COMMAND(ID_EDITOR_BAR_UNDERLINE, OnUnderline)
    ON_COMMAND(ID_EDITOR_BAR_LINE_BREAK, OnLineBreak)
    ON_COMMAND(ID_EDITOR_FONT, SelectEditorFont)
    ON_COMMAND(ID_EDITOR_GET_FROM_SD, GetFromSd)
    ON_COMMAND(ID_EDITOR_FORMAT_SD, FormatSdOutput)
    ON_COMMAND(ID_EDITOR_RELOAD, ReloadDocument)
    ON_COMMAND(ID_EDITOR_BAR_RELOAD, ReloadDocument)
    ON_COMMAND(ID_EDITOR_HTML, ToggleHtmlSource)
END_MESSAGE_MAP()

CDlgEdit::CDlgEdit(CWnd* parent) : CDialogEx(IDD, parent) {}

// Defined here because the header only forward-declares CHtmlEditCtrl2, and the unique_ptr needs
// the complete type to delete it.
CDlgEdit::~CDlgEdit() = default;

void CDlgEdit::DoDataExchange(CDataExchange* dx)
{
    CDialogEx::DoDataExchange(dx);
    DDX_Control(dx, IDC_EDITOR_TEXT, m_textView);
    // Like the framework's own exchange, the view's text is set only when it differs,
    // so showing the members keeps the view's formatting, selection and undo.
    if (dx->m_bSaveAndValidate) {
        DDX_Text(dx, IDC_EDITOR_TEXT, m_text);
    } else if (m_textView.m_hWnd) {
        std::string shown = m_textView.GetWindowText();
        std::string wanted = m_text;
        // Carriage returns are left out of the comparison, so "a\r\nb" and "a\nb" count as the
        // same text and the view is not rewritten for a mere difference in line ends.
        std::erase(shown, '\r');
        std::erase(wanted, '\r');
        if (shown != wanted)
            m_textView.SetWindowText(m_text);
    }
    DDX_Text(dx, IDC_EDITOR_SOURCE, m_source);
}

BOOL CDlgEdit::OnInitDialog()
{
    CDialogEx::OnInitDialog();
    SetBackgroundColor(RGB(g_dlgColorR, g_dlgColorG, g_dlgColorB));

    if (m_toolbar.CreateEx(this, TBSTYLE_FLAT, WS_CHILD | WS_VISIBLE | CBRS_ALIGN_TOP, CRect(0, 0, 0, 0),
                           AFX_IDW_TOOLBAR) &&
        m_toolbar.LoadToolBar(kToolBar))
        m_toolbar.LoadBitmap(kToolBarPictures);

    m_tooltip.Create(this, TRUE);
    m_tooltip.SetShadow(10, 10, 50, TRUE, 7, 7);

    m_db.BeginBatch();
    const std::string face = m_db.GetSetting(keys::kEditDlgFontName, 0);
    const int italic = m_db.GetSettingInt(keys::kEditDlgFontItalic, 0);
    // Despite its key this is a font weight, not a flag: SelectEditorFont stores lfWeight here,
    // for example 700, and ApplyEditorFont passes it on as the weight.
    const int bold = m_db.GetSettingInt(keys::kEditDlgFontBold, 0);
    const int size = m_db.GetSettingInt(keys::kEditDlgFontSize, 0);
    m_sdPath = m_db.GetSetting(keys::kGeneralSdPath, 0);
    m_lyricsFolder = m_db.GetSetting(keys::kLyricsPathGlobal, 0);
    m_db.CommitBatch();
    ApplyEditorFont(size, bold, italic, face, true);

    m_sourceShown = false;
    m_source.clear();
    m_dbReference.clear();

    m_browser = std::make_unique<CHtmlEditCtrl2>();
    // The view is created without WS_VISIBLE, so it stays hidden until ShowHtmlView(true).
    if (m_browser->Create(WS_CHILD, CRect(0, 0, 0, 0), this, 0)) {
        m_browser->Navigate(m_fn.AddBackslash(g_baseFolder) + "temp.htm");
    } else {
        // A null m_browser is how the rest of the class knows that there is no HTML view; the
        // editor then goes on with the text view alone.
        m_browser.reset();
        ::MessageBox(m_hWnd, "Create Browser failed", "Mirtal", MB_ICONSTOP);
    }
    // Filling the view and setting its font must not count as an edit, or closing an untouched
    // window would ask about saving.
    m_textView.SetModify(FALSE);
    ArrangeControls();
    return TRUE;
}

BOOL CDlgEdit::PreTranslateMessage(MSG* msg)
{
    if (g_tooltipsOn && m_tooltip.m_hWnd)
        m_tooltip.RelayEvent(msg);
    return CDialogEx::PreTranslateMessage(msg);
}

BOOL CDlgEdit::OnHelpInfo(HELPINFO*)
{
    SendCommand(CMD_HELP);
    return TRUE;
}

// ---- layout and views ---------------------------------------------------------------------------

void CDlgEdit::OnWindowPosChanged(WINDOWPOS* pos)
{
    CDialogEx::OnWindowPosChanged(pos);
    ArrangeControls();
}

void CDlgEdit::ArrangeControls()
{
    // Position messages arrive while the window is still being created, before DoDataExchange has
    // attached the text view.
    if (!m_hWnd || !m_textView.m_hWnd)
        return;
    // Reads the controls into the members first, because the UpdateData(FALSE) at the end writes
    // the members back and would otherwise restore older text.
    UpdateData(TRUE);
    CRect client;
    GetClientRect(client);
    const int w = client.Width();
    const int h = client.Height();
    if (m_toolbar.m_hWnd)
        m_toolbar.MoveWindow(0, 0, w, 40);
    m_textView.MoveWindow(10, 50, w - 20, h - 60);
    CWnd* source = GetDlgItem(IDC_EDITOR_SOURCE);
    // With the source pane open the height is split. For a client height of 600 the HTML view
    // takes 50 to 305 and the pane 315 to 590, which leaves a gap of 10 between them and 10 at the
    // bottom.
    if (m_sourceShown) {
        if (m_browser && m_browser->m_hWnd)
            m_browser->MoveWindow(10, 50, w - 20, (h - 90) / 2);
        if (source) {
            source->ShowWindow(SW_SHOW);
            source->MoveWindow(10, h / 2 + 15, w - 20, (h - 50) / 2);
        }
    } else {
        if (m_browser && m_browser->m_hWnd)
            m_browser->MoveWindow(10, 50, w - 20, h - 60);
        if (source)
            source->ShowWindow(SW_HIDE);
    }
    UpdateData(FALSE);
}

void CDlgEdit::ShowHtmlView(bool html)
{
    m_sourceShown = false;
    if (CWnd* source = GetDlgItem(IDC_EDITOR_SOURCE))
        source->ShowWindow(SW_HIDE);
    if (m_browser)
        m_browser->SetVisible(html);
    // The text view is hidden only if an HTML view exists to take its place, so the window is
    // never left without a view.
    m_textView.ShowWindow(html && m_browser ? SW_HIDE : SW_SHOW);
}

void CDlgEdit::ToggleHtmlSource()
{
    std::string shown;
    if (EditsHtml()) {
        if (m_sourceShown) {
            m_sourceShown = false;
        } else {
            m_browser->GetDocumentHtml(shown, false);
            m_sourceShown = true;
        }
        ArrangeControls();
    }
    // Set after ArrangeControls, whose UpdateData(TRUE) would overwrite m_source with the old
    // content of the pane. When the pane closes, or the document is not HTML, shown is still empty
    // and the pane is cleared.
    m_source = shown;
    UpdateData(FALSE);
}

// ---- design mode and the document state --------------------------------------------------------

void CDlgEdit::NavigateHtmlView(const std::string& path)
{
    // The remembered text belongs to the previous page. Until design mode begins again, IsModified
    // answers false for the HTML view.
    m_htmlAtDesignKnown = false;
    if (!m_browser)
        return;
    m_browser->Navigate(path);
    UpdateData(FALSE);
    // Setting a timer with the same id replaces the pending one, so a second navigation within the
    // delay starts the wait afresh.
    m_designTimer = SetTimer(kDesignTimer, kDesignDelayMs);
}

void CDlgEdit::OnTimer(UINT_PTR id)
{
    EnterDesignMode(id);
    CDialogEx::OnTimer(id);
}

void CDlgEdit::EnterDesignMode(UINT_PTR timerId)
{
    // A timer message can still be in the queue after KillTimer; m_designTimer is 0 by then, so it
    // is ignored and design mode is entered once per navigation.
    if (timerId != m_designTimer || !m_designTimer)
        return;
    KillTimer(m_designTimer);
    m_designTimer = 0;
    if (m_browser) {
        m_browser->SetDesignMode(true);
        // Taken after the switch to design mode, so that a change the switch itself makes to the
        // document text does not look like an edit.
        RememberHtmlState();
    }
    UpdateData(FALSE);
}

void CDlgEdit::RememberHtmlState()
{
    // If the text cannot be read the flag is false, and IsModified then reports no changes for
    // this page.
    m_htmlAtDesignKnown = m_browser && m_browser->GetDocumentHtml(m_htmlAtDesign, false) == S_OK;
}

bool CDlgEdit::IsModified()
{
    // The HTML view is judged by comparing its whole text with the remembered one, so an edit that
    // is taken back exactly counts as no change. The text view relies on its modify flag instead.
    if (m_browser && m_browser->GetVisible()) {
        if (!m_htmlAtDesignKnown)
            return false;
        std::string now;
        return m_browser->GetDocumentHtml(now, false) == S_OK && now != m_htmlAtDesign;
    }
    return m_textView.m_hWnd && m_textView.GetModify();
}

void CDlgEdit::SetViewText(const std::string& text)
{
    m_text = text;
    m_textView.SetWindowText(text);
    // Must follow SetWindowText, so that a flag raised by the replacement does not survive it.
    m_textView.SetModify(FALSE);
}

void CDlgEdit::NewDocument()
{
    ShowHtmlView(false);
    // A new document has no file yet: Save asks for a name and never overwrites the previous one.
    m_path.clear();
    m_htmlAtDesignKnown = false;
    SetViewText("");
    SetWindowText("Mirtal");
    UpdateData(FALSE);
}

void CDlgEdit::ReloadDocument()
{
    // Only HTML documents are reloaded; for a text document the command does nothing.
    if (EditsHtml())
        m_browser->Refresh();
}

// ---- font ---------------------------------------------------------------------------------------

void CDlgEdit::ApplyEditorFont(int size, int weight, int italic, const std::string& face, bool apply)
{
    // The size is scaled by dpi/72 and its sign reversed. A size of 0 gives height 0, which the
    // test below replaces with 12.
    int height = -MulDiv(size, win::CurrentDisplay().dpiY, 72);
    if (height < 1)
        height = 12;
    const std::string name = face.empty() ? "MS Sans Serif" : face;
    m_font.DeleteObject();
    m_font.CreateFont(height, 0, 0, 0, weight, BYTE(italic & 0xFF), 0, 0, ANSI_CHARSET, 0, 0, 0, 0x20, name.c_str());
    // Keeps the description in step with the font in use; SelectEditorFont opens its dialog with
    // it.
    m_font.GetLogFont(&m_fontDescription);
    if (apply && m_textView.m_hWnd) {
        m_textView.SetFont(&m_font);
        m_textView.Invalidate();
    }
}

void CDlgEdit::SelectEditorFont()
{
    CFontDialog dialog(&m_fontDescription, CF_SCREENFONTS | CF_EFFECTS | CF_INITTOLOGFONTSTRUCT, this);
    if (dialog.DoModal() != IDOK)
        return;
    UpdateData(TRUE);
    BeginWaitCursor();
    const LOGFONT& chosen = dialog.Font();
    m_font.DeleteObject();
    m_font.CreateFontIndirect(&chosen);
    m_font.GetLogFont(&m_fontDescription);
    m_textView.SetFont(&m_font);
    m_textView.Invalidate();
    // These are the four keys that OnInitDialog reads, so a change to what is stored here has to
    // be matched there.
    m_db.BeginBatch();
    m_db.SetSetting(keys::kEditDlgFontSize, std::to_string(chosen.lfHeight), 0);
    m_db.SetSetting(keys::kEditDlgFontBold, std::to_string(chosen.lfWeight), 0);
    m_db.SetSetting(keys::kEditDlgFontItalic, std::to_string(int(chosen.lfItalic)), 0);
    m_db.SetSetting(keys::kEditDlgFontName, chosen.lfFaceName, 0);
    m_db.CommitBatch();
    EndWaitCursor();
    UpdateData(FALSE);
}

// ---- Edit and Format commands -------------------------------------------------------------------

void CDlgEdit::OnUndo()
{
    // The edit commands below follow this pattern: EditsHtml decides on each call which view
    // receives the command, so no handler keeps its own record of the current view.
    if (EditsHtml())
        m_browser->Undo();
    else
        m_textView.Undo();
}

void CDlgEdit::OnRedo()
{
    if (EditsHtml())
        m_browser->Redo();
    else
        m_textView.Redo();
}

void CDlgEdit::OnCut()
{
    if (EditsHtml())
        m_browser->Cut();
    else
        m_textView.Cut();
}

void CDlgEdit::OnCopy()
{
    if (EditsHtml())
        m_browser->Copy();
    else
        m_textView.Copy();
}

void CDlgEdit::OnPaste()
{
    if (EditsHtml())
        m_browser->Paste();
    else
        m_textView.Paste();
}

void CDlgEdit::OnDelete()
{
    if (EditsHtml()) {
        m_browser->Delete();
        return;
    }
    long start = 0, end = 0;
    m_textView.GetSel(start, end);
    m_textView.SetSel(start, end);
    // Clear removes just the selection; with only a caret (start equal to end) nothing is deleted.
    m_textView.Clear();
}

void CDlgEdit::ToggleTextEffect(DWORD effect)
{
    CHARFORMAT cf;
    m_textView.GetSelectionCharFormat(cf);
    // The mask limits the change to this one effect. For a bold italic selection, toggling bold
    // turns the effects from bold and italic into italic alone, and the mask keeps italic and the
    // other attributes from being written.
    cf.dwMask = effect;
    cf.dwEffects ^= effect;
    m_textView.SetSelectionCharFormat(cf);
    m_textView.SetFocus();
}

void CDlgEdit::OnBold()
{
    if (EditsHtml())
        m_browser->Bold();
    else
        ToggleTextEffect(CFE_BOLD);
}

void CDlgEdit::OnItalic()
{
    if (EditsHtml())
        m_browser->Italic();
    else
        ToggleTextEffect(CFE_ITALIC);
}

void CDlgEdit::OnUnderline()
{
    if (EditsHtml())
        m_browser->Underline();
    else
        ToggleTextEffect(CFE_UNDERLINE);
}

void CDlgEdit::OnLineBreak()
{
    if (EditsHtml())
        m_browser->InsertLineBreak();
    else
        ::MessageBox(m_hWnd, "This button only works for HTML docments.", "Mirtal", MB_ICONINFORMATION);
}

// ---- dropping and closing -----------------------------------------------------------------------

void CDlgEdit::OnDropFiles(HDROP drop)
{
    char path[261] = {};
    // The index 0xFFFFFFFF asks for the number of files. Only the first file dropped is opened,
    // and the others are ignored.
    if (DragQueryFile(drop, 0xFFFFFFFF, nullptr, 0) > 0) {
        DragQueryFile(drop, 0, path, sizeof path);
        LoadDocument(path, false);
    }
    CDialogEx::OnDropFiles(drop);
}

bool CDlgEdit::ConfirmClose()
{
    UpdateData(TRUE);
    if (!IsModified())
        return true;
    const std::string name = m_path.empty() ? std::string("the new document") : m_path;
    const int answer =
        ::MessageBox(m_hWnd, "Save the changes to " + name + "?", "Mirtal", MB_YESNOCANCEL | MB_ICONQUESTION);
    if (answer == IDCANCEL)
        return false;
    // The result of the save decides: if the document was not written, the answer is false and the
    // window stays open with the changes. Choosing No falls through to true and drops them.
    if (answer == IDYES)
        return SaveDocument();
    return true;
}

void CDlgEdit::CloseEditor()
{
    // The close box, Esc and Exit all come through here, so this one question covers each of them.
    if (!ConfirmClose())
        return;
    // The window goes, and with it the object of a window the main window made.
    DestroyWindow();
}
