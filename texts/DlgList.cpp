// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirtal developers
// CDlgList: the page window, showing an entry, layout, fonts, clocks and scrolling.
#include "texts/DlgList.h"

#include "store/SettingKeys.h"
#include "texts/DlgListIds.h"
#include "texts/DroppedFile.h"
#include "texts/HtmlEditCtrl2.h"
#include "texts/TextFiles.h"
#include "store/AppGlobals.h"
#include "store/ChoreoDb.h"
#include "store/ChoreoRef.h"
#include "store/CommandCodes.h"
#include "store/ResourceIds.h"
#include "store/SendCommand.h"
#include "store/StoreGlobals.h"
#include "store/TextReplace.h"
#include "platform/win/ChoiceDialogs.h"
#include "platform/win/DataExchange.h"
#include "platform/win/Display.h"
#include "platform/win/Shell.h"
#include "platform/win/WholeFile.h"

#include <algorithm>
#include <filesystem>

namespace fs = std::filesystem;

namespace {
// These labels and the fields below form the side panel, which ArrangeControls hides in full
// screen. A new panel control has to be listed here, or it would stay on top of the enlarged view.
constexpr int kPanelLabels[] = {IDC_VIEWER_NAME_LABEL, IDC_VIEWER_INDEX_LABEL, IDC_VIEWER_TOTAL_LABEL,
                                IDC_VIEWER_SOURCE_LABEL, IDC_VIEWER_TYPE_LABEL};
constexpr int kPanelFields[] = {IDC_VIEWER_INDEX, IDC_VIEWER_TOTAL, IDC_VIEWER_NAME, IDC_VIEWER_TYPE,
                                IDC_VIEWER_SOURCE};

// Ties a button's control id to its picture resource and its tooltip.
struct ButtonSpec {
    int id;
    UINT bitmap;
    const char* tooltip;
};
// The position in this table is the index into m_buttons: DoDataExchange binds by it, OnInitDialog
// adds the tooltips and SetupButtons loads the pictures. The table must have an entry for every
// element of m_buttons.
constexpr ButtonSpec kButtons[12] = {
    {IDC_VIEWER_MINUS_10, 338, "Decrease the index with 10 and shows the new file"},
    {IDC_VIEWER_PLUS_10, 339, "Increase the index with 10 and shows the new file"},
    {IDC_VIEWER_MINUS_1, 340, "Decrease the index with 1 and shows the new file"},
    {IDC_VIEWER_PLUS_1, 341, "Increase the index with 1 and shows the new file"},
    {IDC_VIEWER_FONT, 354, "Change the font for RTF and TXT files"},
    {IDC_VIEWER_REVIEW, 346, "Save the file path for a later review"},
    {IDC_VIEWER_FOLDER, 342, "Select a new directory"},
    {IDC_VIEWER_FILE, 353, "Select a new chorography file"},
    {IDC_VIEWER_EDIT, 343, "Display the Edit dialog"},
    {IDC_VIEWER_RANDOM, 347, "Random selection of the next file to display"},
    {IDC_VIEWER_RELOAD, 361, "Reload the list/directory"},
    {IDC_VIEWER_DATABASE, 360, "Display choreography from the database"},
};

// The pages that exist, so a saved document reaches each page that shows it.
std::vector<CDlgList*>& livePages()
{
    // A static inside the function exists from its first use, so it is ready whenever a page is
    // constructed. The list holds plain pointers and owns none of them; constructor and destructor
    // keep it in step.
    static std::vector<CDlgList*> pages;
    return pages;
}

// A path as the file system finds it; relative paths are taken in the data folder, as entries are.
fs::path resolvedPath(const std::string& path)
{
    // Brings different spellings of one file to the same form so that they can be compared. With
    // the base folder "/data", "lists/../a.txt" becomes "/data/a.txt".
    fs::path p = fs::u8path(path);
    if (p.is_relative())
        p = fs::u8path(g_baseFolder) / p;
    // weakly_canonical also accepts a path whose last parts do not exist. With the error code it
    // does not throw, and if it fails the path is tidied by its text alone.
    std::error_code ec;
    const fs::path found = fs::weakly_canonical(p, ec);
    return ec ? p.lexically_normal() : found;
}

bool isOneOf(const std::string& ext, std::initializer_list<const char*> kinds)
{
    // The comparison is exact, so the kinds must be written as GetExtension returns them, in
    // capitals.
    for (const char* kind : kinds)
        if (ext == kind)
            return true;
    return false;
}

} // namespace

BEGIN_MESSAGE_MAP(CDlgList, CDialogEx)
    ON_WM_WINDOWPOSCHANGED()
    ON_WM_SHOWWINDOW()
    ON_WM_DROPFILES()
    ON_WM_LBUTTONDOWN()
    ON_WM_HELPINFO()
    ON_BN_CLICKED(IDC_VIEWER_ENTER, ParkFocus)
    ON_EN_CHANGE(IDC_FOCUS_SINK, OnFocusSinkChange)
    ON_BN_CLICKED(IDC_VIEWER_MINUS_10, OnButtonMinus10)
    ON_BN_CLICKED(IDC_VIEWER_PLUS_10, OnButtonPlus10)
    ON_BN_CLICKED(IDC_VIEWER_MINUS_1, OnButtonMinus1)
    ON_BN_CLICKED(IDC_VIEWER_PLUS_1, OnButtonPlus1)
    ON_BN_CLICKED(IDC_VIEWER_FONT, OnChangeFont)
    ON_BN_CLICKED(IDC_VIEWER_REVIEW, OnButtonReview)
    ON_BN_CLICKED(IDC_VIEWER_FOLDER, OnSelectFolder)
    ON_BN_CLICKED(IDC_VIEWER_FILE, OnSelectFile)
    ON_BN_CLICKED(IDC_VIEWER_EDIT, OnEdit)
    ON_BN_CLICKED(IDC_VIEWER_RANDOM, OnButtonRandom)
    ON_BN_CLICKED(IDC_VIEWER_RELOAD, OnButtonReload)
    ON_BN_CLICKED(IDC_VIEWER_DATABASE, OnChoreographyFromDb)
END_MESSAGE_MAP()

CDlgList::CDlgList(CWnd* parent) : CDialogEx(IDD, parent) { livePages().push_back(this); }

// Without this, ShowSavedDocument would follow a pointer to a page that is gone.
CDlgList::~CDlgList() { std::erase(livePages(), this); }

void CDlgList::DoDataExchange(CDataExchange* dx)
{
    CDialogEx::DoDataExchange(dx);
    DDX_Control(dx, IDC_FOCUS_SINK, m_sink);
    DDX_Control(dx, IDC_VIEWER_TEXT, m_textView);
    DDX_Control(dx, IDC_VIEWER_DIGITAL_CLOCK, m_digitalClock);
    DDX_Control(dx, IDC_VIEWER_ANALOG_CLOCK, m_analogClockWnd);
    // Here each button receives its control by table position; the loops over m_buttons elsewhere
    // depend on that same order.
    for (size_t i = 0; i < m_buttons.size(); ++i)
        DDX_Control(dx, kButtons[i].id, m_buttons[i]);
    DDX_Text(dx, IDC_VIEWER_NAME, m_nameText);
    DDX_Text(dx, IDC_VIEWER_SOURCE, m_sourceCaption);
    DDX_Text(dx, IDC_VIEWER_TYPE, m_typeCaption);
    DDX_Text(dx, IDC_VIEWER_INDEX, m_shownIndex);
    DDX_Text(dx, IDC_VIEWER_TOTAL, m_shownTotal);
    DDX_Text(dx, IDC_FOCUS_SINK, m_sinkText);
}

BOOL CDlgList::OnInitDialog()
{
    CDialogEx::OnInitDialog();
    ApplyDialogColor();
    m_shownIndex = 0;
    m_shownTotal = 0;

    // If creation fails the pointer is reset, and the tests of m_browser elsewhere then pass over
    // the browser. The page stays usable for texts.
    m_browser = std::make_unique<CHtmlEditCtrl2>();
    if (!m_browser->Create(WS_VISIBLE | WS_CHILD, CRect(0, 0, 0, 0), this, 0)) {
        m_browser.reset();
        ::MessageBox(m_hWnd, "Create Browser failed", "Mirtal", MB_ICONSTOP);
    }
    // The browser is the first view to show; ShowBrowser later swaps the two.
    m_textView.ShowWindow(SW_HIDE);

    // The analog clock takes the size of its face where the template put it.
    m_analogClockWnd.SetBitmaps(147, 148);
    // The size is known only once the face's bitmaps are set, so it is asked for after SetBitmaps.
    const CSize face = m_analogClockWnd.GetWindowSize();
    CRect place;
    m_analogClockWnd.GetWindowRect(place);
    // GetWindowRect answers in screen coordinates while MoveWindow places a child in its parent's
    // client area, so the rectangle has to be converted in between.
    ScreenToClient(place);
    m_analogClockWnd.MoveWindow(place.left, place.top, face.cx, face.cy);
    m_analogClockWnd.Run();
    // Holds until ReadClockSettings replaces it with the stored choice.
    m_analogClock = true;

    m_textView.SetReadOnly(TRUE);
    m_fullScreen = false;

    m_tooltip.Create(this, TRUE);
    m_tooltip.SetShadow(10, 10, 50, TRUE, 7, 7);
    for (size_t i = 0; i < m_buttons.size(); ++i)
        m_tooltip.AddTool(&m_buttons[i], kButtons[i].tooltip);
    ParkFocus();
    return TRUE;
}

// The buttons' pictures (each with its mask) are made when the page first shows:
// a start makes every list page of its level, and most of them are never shown.
void CDlgList::OnShowWindow(BOOL show, UINT status)
{
    CDialogEx::OnShowWindow(show, status);
    // The flag limits the work to the first showing; hiding the page or showing it again leaves
    // the buttons as they are.
    if (show && !m_buttonsMade) {
        m_buttonsMade = true;
        SetupButtons();
    }
}

void CDlgList::SetupButtons()
{
    for (size_t i = 0; i < m_buttons.size(); ++i) {
        // The picture carries the button's words.
        m_buttons[i].SetWindowText("");
        // Magenta is the colour that marks the transparent parts of the pictures, so a picture
        // must not use it for anything visible.
        m_buttons[i].SetBitmaps(kButtons[i].bitmap, RGB(255, 0, 255));
        m_buttons[i].OffsetColor(CButtonST::BTNST_COLOR_BK_IN, 30);
        m_buttons[i].SetColor(CButtonST::BTNST_COLOR_FG_IN, RGB(0, 128, 0));
        m_buttons[i].DrawTransparent(TRUE);
    }
}

void CDlgList::ApplyDialogColor() { SetBackgroundColor(RGB(g_dlgColorR, g_dlgColorG, g_dlgColorB)); }

BOOL CDlgList::PreTranslateMessage(MSG* msg)
{
    // The tooltip needs to see mouse messages before the base class handles them. As the switch is
    // read for every message, turning tooltips off works at once, without destroying the control.
    if (g_tooltipsOn && m_tooltip.m_hWnd)
        m_tooltip.RelayEvent(msg);
    return CDialogEx::PreTranslateMessage(msg);
}

void CDlgList::ParkFocus()
{
    // A page behind another tab (every page reloads on a level change) leaves the focus where it is.
    if (m_sink.m_hWnd && IsWindowVisible())
        m_sink.SetFocus();
    // Runs even if the focus did not move, so callers may count on ParkFocus to bring the fields
    // up to date.
    UpdateData(FALSE);
}

void CDlgList::OnFocusSinkChange()
{
    // All fields are read first, so that writing them back changes none but the sink, whose text
    // is cleared. Whatever is typed while the focus is parked disappears.
    UpdateData(TRUE);
    m_sinkText.clear();
    UpdateData(FALSE);
}

void CDlgList::OnLButtonDown(UINT flags, CPoint point)
{
    ParkFocus();
    CDialogEx::OnLButtonDown(flags, point);
}

BOOL CDlgList::OnHelpInfo(HELPINFO*)
{
    SendCommand(CMD_HELP);
    return TRUE;
}

void CDlgList::OnWindowPosChanged(WINDOWPOS* pos)
{
    // The new size must be in force before the controls are arranged by it. The message can arrive
    // while the dialog is still being built, which is why ArrangeControls tests every window it
    // touches.
    CDialogEx::OnWindowPosChanged(pos);
    ArrangeControls();
}

// ---- showing an entry -------------------------------------------------------------------------

void CDlgList::ShowEntry(const std::string& entry)
{
    m_fn.EnterDataFolder();
    if (!entry.empty()) {
        // Records m_index as this page's position, so a caller that moves through the list sets
        // m_index first. A dropped file is shown without changing it.
        m_db.SetSetting(Key(keys::kListTabIndex), std::to_string(m_index), 1);
        m_shownIndex = m_index;
        m_shownTotal = GetEntryCount();
        if (CChoreoRef::IsReference(entry)) {
            // A database choreography has no file behind it. With the path empty,
            // ShowSavedDocument passes over this page.
            m_shownFile.clear();
            const CChoreoRef ref(entry);
            // Names are shown as typed, not in their stored form.
            const std::string name = m_fn.UnescapeSql(ref.GetName());
            m_nameText = name;
            if (ref.HasType())
                m_nameText += ", Type:" + m_fn.UnescapeSql(ref.GetType());
            CChoreoDb choreo;
            const std::string value = choreo.GetEntryValue(entry, 1);
            SetWindowText("Database Choreography: " + name);
            // The same mark that CDlgEdit::SaveHtmlToChoreoDb puts in front. Comparing from
            // position 0 is valid even for an empty value, which then counts as text.
            if (value.compare(0, 6, "[html]") == 0) {
                ShowBrowser(true);
                const std::string page = g_baseFolder + "/edit.html";
                // The browser shows files, so the stored markup is first written to a page,
                // without the six characters of "[html]".
                WriteDocument(page, value.substr(6));
                NavigateTo(page);
            } else {
                ShowBrowser(false);
                ShowText(store::ReplaceAll(value, "<br>", "\n"));
            }
        } else {
            m_nameText = m_fn.FileTitleFromPath(entry);
            const std::string ext = m_fn.GetExtension(entry);
            // Web addresses are recognised before the extension is considered, since an address
            // need not end in a known one, and a file check would be meaningless for them.
            const bool web = entry.compare(0, 5, "http:") == 0 || entry.compare(0, 6, "https:") == 0;
            std::error_code ec;
            // Noted before the check for existence, so a missing file that is later saved from the
            // editor appears here. Kinds that go to OpenDocument leave the value alone, because
            // the view still holds the earlier document.
            if (isOneOf(ext, {"HTM", "HTML", "PDF", "MHT", "RTF", "TXT"}) || web)
                m_shownFile = web ? std::string() : entry;
            // TXT is left out on purpose: ReadPlainText is called for it whether or not the file
            // exists.
            if (!web && isOneOf(ext, {"HTM", "HTML", "PDF", "MHT", "RTF"}) && !fs::exists(entry, ec)) {
                // Said in the view, as for a missing text, rather than the browser's
                // error page or the last document left standing.
                ShowBrowser(false);
                ShowText("Open " + entry + " failed!");
            } else if (isOneOf(ext, {"HTM", "HTML", "PDF", "MHT"}) || web) {
                ShowBrowser(true);
                NavigateTo(entry);
            } else if (isOneOf(ext, {"RTF", "TXT"})) {
                ShowBrowser(false);
                if (textfiles::IsRtfPath(entry))
                    ShowRtf(entry);
                else
                    ShowText(textfiles::ReadPlainText(entry));
            } else {
                // A kind the page cannot show is opened outside it, and both views keep their
                // present state.
                m_fn.OpenDocument(entry);
            }
        }
    }
    // The name and source fields can be too narrow for their texts, so the full texts are also
    // given as tooltips, renewed with every entry shown.
    if (m_tooltip.m_hWnd) {
        if (CWnd* name = GetDlgItem(IDC_VIEWER_NAME))
            m_tooltip.AddTool(name, m_nameText.c_str());
        if (CWnd* source = GetDlgItem(IDC_VIEWER_SOURCE))
            m_tooltip.AddTool(source, m_sourcePath.c_str());
    }
    UpdateData(FALSE);
}

void CDlgList::ShowSavedDocument(const std::string& path)
{
    if (path.empty())
        return;
    // Resolved once, outside the loop, as it may have to consult the file system.
    const fs::path saved = resolvedPath(path);
    // A copy: showing may not change the pages, but a page is never skipped if it does.
    const std::vector<CDlgList*> pages = livePages();
    // Pages without a window or without a shown file are passed over. ShowEntry takes its argument
    // by reference and itself clears or assigns m_shownFile, so it is given a copy.
    for (CDlgList* page : pages)
        if (page->m_hWnd && !page->m_shownFile.empty() && resolvedPath(page->m_shownFile) == saved)
            page->ShowEntry(std::string(page->m_shownFile));
}

void CDlgList::ShowText(const std::string& text)
{
    // m_docText keeps the same text as the control; ShowRtf does likewise by reading the control
    // after loading.
    m_docText = text;
    m_textView.SetWindowText(text);
}

void CDlgList::ShowRtf(const std::string& path)
{
    UpdateData(FALSE);
    // A missing RTF file leaves the view as it was.
    if (textfiles::LoadRtf(m_textView, path) != textfiles::RtfLoad::NotOpened)
        m_docText = m_textView.GetWindowText();
}

void CDlgList::ShowBrowser(bool show)
{
    if (m_browser)
        m_browser->SetVisible(show);
    // The text view is the exact counterpart of the browser, and ScrolledView relies on its
    // visibility to tell which of the two is in use.
    m_textView.ShowWindow(show ? SW_HIDE : SW_SHOW);
}

void CDlgList::NavigateTo(const std::string& path)
{
    // A PDF that several levels share (Advance 1 and 2) opens at this level's part.
    if (m_browser)
        m_browser->Navigate(path, m_fn.LevelDisplayName(g_danceLevel));
}

void CDlgList::WriteDocument(const std::string& path, const std::string& text)
{
    // The text gets a closing line break, and an existing page is replaced as a whole.
    win::WriteWholeFile(path, text + "\n");
}

// ---- layout, fonts and clocks -----------------------------------------------------------------

void CDlgList::ArrangeControls()
{
    if (!m_hWnd)
        return;
    CRect client;
    GetClientRect(client);
    // Width of the side panel in pixels; in full screen it gives its room to the view.
    const int panel = m_fullScreen ? 0 : (g_largeLayout ? 220 : 185);
    const int show = m_fullScreen ? SW_HIDE : SW_SHOW;
    for (CButtonST& button : m_buttons)
        if (button.m_hWnd)
            button.ShowWindow(show);
    for (int id : kPanelFields)
        if (CWnd* w = GetDlgItem(id))
            w->ShowWindow(show);
    for (int id : kPanelLabels)
        if (CWnd* w = GetDlgItem(id))
            w->ShowWindow(show);

    const int screenHeight = GetSystemMetrics(SM_CYSCREEN);
    // The clock sits below the panel's controls and needs a tall enough screen. At a height of 768
    // the normal layout has room (768 > 699), the large one has not (768 > 799 is false).
    const bool roomForClock = !m_fullScreen && (g_largeLayout ? screenHeight > 799 : screenHeight > 699);
    // At most one of the two clocks is shown: both conditions need room, and they take opposite
    // values of m_analogClock.
    if (m_digitalClock.m_hWnd)
        m_digitalClock.ShowWindow(roomForClock && !m_analogClock ? SW_SHOW : SW_HIDE);
    if (m_analogClockWnd.m_hWnd)
        m_analogClockWnd.ShowWindow(roomForClock && m_analogClock ? SW_SHOW : SW_HIDE);

    // The corners are left, top, right and bottom. A client area of 1000 by 700 with a panel of
    // 185 gives 196, 11, 991, 691, which leaves a margin of 9 at the right and at the bottom.
    const CRect view(panel + 11, 11, client.Width() - 9, client.Height() - 9);
    if (m_textView.m_hWnd) {
        m_textView.MoveWindow(view);
        m_textView.Invalidate();
    }
    if (m_browser && m_browser->m_hWnd) {
        m_browser->MoveWindow(view);
        m_browser->Invalidate();
    }
    UpdateData(FALSE);
}

void CDlgList::ToggleFullScreen()
{
    // The layout is changed first and the state then stored under this page's own key.
    m_fullScreen = !m_fullScreen;
    ArrangeControls();
    m_db.SetSetting(Key(keys::kListTabFullScreen), m_fullScreen ? "true" : "false", 1);
}

void CDlgList::ApplyFont(int size, int weight, int italic, const std::string& faceName, int apply)
{
    // At 96 dpi a stored size of -12 gives MulDiv(-12, 96, 72) = -16 and so a height of 16. A size
    // of 10 gives -13, which is below 1 and falls back to 12.
    const int dpi = win::CurrentDisplay().dpiY;
    // A stored height is negative for a character height; 0 or positive gives the default.
    int height = -MulDiv(size, dpi, 72);
    if (height < 1)
        height = 12;
    const std::string face = faceName.empty() ? "MS Sans Serif" : faceName;
    // The font object must give up its old font before CreateFont attaches a new one.
    m_font.DeleteObject();
    m_font.CreateFont(height, 0, 0, 0, weight, BYTE(italic & 0xFF), 0, 0, 0, 0, 0, 0, 32, face.c_str());
    // Keeps the description of the font just made, with which OnChangeFont opens its dialog.
    m_font.GetLogFont(&m_fontDescription);
    // Any value of apply other than 1 prepares the font without touching the text view.
    if (apply == 1 && m_textView.m_hWnd) {
        m_textView.SetFont(&m_font);
        m_textView.Invalidate();
    }
}

void CDlgList::OnChangeFont()
{
    CFontDialog dialog(&m_fontDescription, CF_SCREENFONTS | CF_EFFECTS | CF_INITTOLOGFONTSTRUCT, this);
    if (dialog.DoModal() == IDOK) {
        const LOGFONT& chosen = dialog.Font();
        // The four font values belong together and are written as one batch. Inside it SetSetting
        // gets 0 as its last argument, where the single writes in this class pass 1.
        m_db.BeginBatch();
        m_db.SetSetting(Key(keys::kListTabFontSize), std::to_string(chosen.lfHeight), 0);
        m_db.SetSetting(Key(keys::kListTabFontBold), std::to_string(chosen.lfWeight), 0);
        m_db.SetSetting(Key(keys::kListTabFontItalic), std::to_string(int(chosen.lfItalic)), 0);
        m_db.SetSetting(Key(keys::kListTabFontName), chosen.lfFaceName, 0);
        // The stored lfHeight and the one applied here are the same number, so the font made now
        // equals the one made later from the settings.
        ApplyFont(chosen.lfHeight, chosen.lfWeight, chosen.lfItalic, chosen.lfFaceName, 1);
        m_db.CommitBatch();
        // The entry is loaded afresh so that its text appears in the new font.
        ShowEntry(GetCurrentEntry());
    }
    ParkFocus();
}

void CDlgList::ReadClockSettings()
{
    // Mode 0 is the analog clock, also when nothing is stored; 1 is the digital clock with twelve
    // hours, and any other value the digital clock without them.
    const int mode = m_db.GetSettingInt(keys::kGeneralDigitalClock, 0);
    // A colour is stored as three settings whose names end in R, G and B. A missing one counts as
    // 0, so with none stored the colour is black.
    const auto colour = [this](const char* key) {
        return RGB(m_db.GetSettingInt(std::string(key) + "R", 0), m_db.GetSettingInt(std::string(key) + "G", 0),
                   m_db.GetSettingInt(std::string(key) + "B", 0));
    };
    m_clockBack = colour(keys::kGeneralClockBgColor);
    m_clockText = colour(keys::kGeneralClockTxtColor);
    m_analogClock = mode == 0;
    m_twelveHour = mode == 1;
    // The clock may not have a window yet; the members above are set regardless.
    if (m_digitalClock.m_hWnd) {
        m_digitalClock.SetBackColor(m_clockBack);
        m_digitalClock.SetColor(m_clockBack, m_clockText);
        m_digitalClock.SetTwelveHourMode(m_twelveHour);
    }
    if (m_digitalClock.m_hWnd)
        m_digitalClock.ShowWindow(m_analogClock ? SW_HIDE : SW_SHOW);
    if (m_analogClockWnd.m_hWnd)
        m_analogClockWnd.ShowWindow(m_analogClock ? SW_SHOW : SW_HIDE);
}

void CDlgList::ApplyClockSettings()
{
    m_db.BeginBatch();
    ReadClockSettings();
    m_db.CommitBatch();
    ApplyDialogColor();
    ParkFocus();
}

void CDlgList::ScrollBy(int pixels, int lines)
{
    // The two views measure differently, so the caller gives the distance twice: lines for the
    // text view, pixels for the browser. With neither in use nothing happens.
    const CWnd* view = ScrolledView();
    if (view == &m_textView)
        m_textView.LineScroll(lines);
    else if (view)
        m_browser->ScrollDocumentBy(0, pixels);
}

const CWnd* CDlgList::ScrolledView() const
{
    // A visible text view settles the matter, whatever kind of entry is selected.
    if (m_textView.m_hWnd && m_textView.IsWindowVisible())
        return &m_textView;
    // The entry is found by its number, not by its position in m_files, so the numbers need not
    // match the vector's order. If none matches, the extension stays empty.
    const auto current = std::find_if(m_files.begin(), m_files.end(),
                                      [this](const CFileList& entry) { return entry.GetNr() == m_index; });
    const std::string ext = current == m_files.end() ? std::string() : m_fn.GetExtension(current->GetCol1());
    // PDF is missing from these kinds, so a PDF is not scrolled from here. Testing m_browser means
    // that ScrollBy may use it without a check of its own.
    if ((isOneOf(ext, {"HTM", "HTML", "MHT"}) || m_sourcePath.compare(0, 5, "http:") == 0) && m_browser)
        return m_browser.get();
    return nullptr;
}

// ---- drops and the editor ---------------------------------------------------------------------

void CDlgList::OnDropFiles(HDROP drop)
{
    char buffer[261] = {};
    // The index 0xFFFFFFFF asks DragQueryFile for the number of files. Of several dropped files
    // the first is taken and the others are ignored.
    if (DragQueryFile(drop, 0xFFFFFFFF, nullptr, 0) > 0) {
        DragQueryFile(drop, 0, buffer, sizeof buffer);
        const std::string file = buffer;
        // These are the kinds the page can show itself, and ShowEntry sorts them further.
        if (isOneOf(m_fn.GetExtension(file), {"HTM", "HTML", "PDF", "TXT", "RTF", "MHT"})) {
            ShowEntry(file);
        } else {
            droppedfile::PlayOrRefuse(m_hWnd, file, "HTML, PDF, MHT, RTF and TXT");
        }
    }
    // Releases the memory Windows set aside for the drop, so every path through this handler has
    // to reach it.
    DragFinish(drop);
}

void CDlgList::OnEdit()
{
    // The path travels to the editor in this global, so it must be complete before the command is
    // sent. With no current entry the command is not sent.
    g_htmlPath = GetCurrentEntry();
    if (!g_htmlPath.empty()) {
        // Three forms count as complete: a leading slash, a drive letter such as "C:", and an
        // address containing "://". Anything else that is not a choreography reference is placed
        // under the data folder, so "lists/a.txt" becomes g_baseFolder + "/lists/a.txt".
        const bool absolute = g_htmlPath[0] == '/' || (g_htmlPath.size() > 1 && g_htmlPath[1] == ':') ||
                              g_htmlPath.find("://") != std::string::npos;
        if (!CChoreoRef::IsReference(g_htmlPath) && !absolute)
            g_htmlPath = g_baseFolder + "/" + g_htmlPath;
        SendCommand(CMD_EDIT_HTML);
    }
    ParkFocus();
}
