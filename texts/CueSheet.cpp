// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirtal developers
#include "texts/CueSheet.h"

#include "store/SettingKeys.h"
#include "texts/CueSheetIds.h"
#include "texts/GetFromMusicDb.h"
#include "store/AppGlobals.h"
#include "store/CommandCodes.h"
#include "store/DataFile.h"
#include "store/SendCommand.h"
#include "store/StoreGlobals.h"
#include "platform/win/DataExchange.h"
#include "platform/win/FileDialog.h"
#include "platform/win/MessageBox.h"
#include "platform/win/WholeFile.h"

#include <iterator>

namespace {

// Line and mark controls of each part, lines 1 to 8.
constexpr int kLineIds[4][CCueSheet::kLines] = {
    {IDC_CUE_OPENER_LINE_1, IDC_CUE_OPENER_LINE_2, IDC_CUE_OPENER_LINE_3, IDC_CUE_OPENER_LINE_4, IDC_CUE_OPENER_LINE_5,
     IDC_CUE_OPENER_LINE_6, IDC_CUE_OPENER_LINE_7, IDC_CUE_OPENER_LINE_8},
    {IDC_CUE_FIGURE_LINE_1, IDC_CUE_FIGURE_LINE_2, IDC_CUE_FIGURE_LINE_3, IDC_CUE_FIGURE_LINE_4, IDC_CUE_FIGURE_LINE_5,
     IDC_CUE_FIGURE_LINE_6, IDC_CUE_FIGURE_LINE_7, IDC_CUE_FIGURE_LINE_8},
    {IDC_CUE_MIDDLE_BREAK_LINE_1, IDC_CUE_MIDDLE_BREAK_LINE_2, IDC_CUE_MIDDLE_BREAK_LINE_3, IDC_CUE_MIDDLE_BREAK_LINE_4,
     IDC_CUE_MIDDLE_BREAK_LINE_5, IDC_CUE_MIDDLE_BREAK_LINE_6, IDC_CUE_MIDDLE_BREAK_LINE_7,
     IDC_CUE_MIDDLE_BREAK_LINE_8},
    {IDC_CUE_CLOSER_LINE_1, IDC_CUE_CLOSER_LINE_2, IDC_CUE_CLOSER_LINE_3, IDC_CUE_CLOSER_LINE_4, IDC_CUE_CLOSER_LINE_5,
     IDC_CUE_CLOSER_LINE_6, IDC_CUE_CLOSER_LINE_7, IDC_CUE_CLOSER_LINE_8},
};
// The rows are indexed by Part, as in kLineIds and m_parts, in the order opener, figure, middle
// break, closer. The same row and column in both tables must belong to the same line, since text
// and mark are exchanged and enabled as a pair.
constexpr int kMarkIds[4][CCueSheet::kLines] = {
    {IDC_CUE_OPENER_MARK_1, IDC_CUE_OPENER_MARK_2, IDC_CUE_OPENER_MARK_3, IDC_CUE_OPENER_MARK_4, IDC_CUE_OPENER_MARK_5,
     IDC_CUE_OPENER_MARK_6, IDC_CUE_OPENER_MARK_7, IDC_CUE_OPENER_MARK_8},
    {IDC_CUE_FIGURE_MARK_1, IDC_CUE_FIGURE_MARK_2, IDC_CUE_FIGURE_MARK_3, IDC_CUE_FIGURE_MARK_4, IDC_CUE_FIGURE_MARK_5,
     IDC_CUE_FIGURE_MARK_6, IDC_CUE_FIGURE_MARK_7, IDC_CUE_FIGURE_MARK_8},
    {IDC_CUE_MIDDLE_BREAK_MARK_1, IDC_CUE_MIDDLE_BREAK_MARK_2, IDC_CUE_MIDDLE_BREAK_MARK_3, IDC_CUE_MIDDLE_BREAK_MARK_4,
     IDC_CUE_MIDDLE_BREAK_MARK_5, IDC_CUE_MIDDLE_BREAK_MARK_6, IDC_CUE_MIDDLE_BREAK_MARK_7,
     IDC_CUE_MIDDLE_BREAK_MARK_8},
    {IDC_CUE_CLOSER_MARK_1, IDC_CUE_CLOSER_MARK_2, IDC_CUE_CLOSER_MARK_3, IDC_CUE_CLOSER_MARK_4, IDC_CUE_CLOSER_MARK_5,
     IDC_CUE_CLOSER_MARK_6, IDC_CUE_CLOSER_MARK_7, IDC_CUE_CLOSER_MARK_8},
};
// The figure has neither a pattern list nor a heading, so these two tables have three entries.
// HeadingIndex and PatternList turn a Part into this shorter index.
constexpr int kPatternListIds[3] = {IDC_CUE_OPENER_PATTERN, IDC_CUE_MIDDLE_BREAK_PATTERN, IDC_CUE_CLOSER_PATTERN};
constexpr int kHeadingIds[3] = {IDC_CUE_OPENER_HEADING, IDC_CUE_MIDDLE_BREAK_HEADING, IDC_CUE_CLOSER_HEADING};

constexpr UINT kEraserIcon = 373;
constexpr UINT kCopyIcon = 516;
constexpr UINT kDatabaseIcon = 381;
constexpr UINT kScreenIcon = 147;
constexpr UINT kSaveIcon = 176;

struct ButtonInfo {
    int id;
    UINT icon;
    const char* tip;
};
// The position in this table is also the index into m_buttons: DoDataExchange attaches the control
// by it and OnInitDialog sets icon and tip by it. A new row needs a larger count in both loops and
// room in m_buttons.
constexpr ButtonInfo kButtons[10] = {
    {IDC_CUE_CLEAR_OPENER, kEraserIcon, "Clear all lines in the part below"},
    {IDC_CUE_CLEAR_FIGURE, kEraserIcon, "Clear all lines in the part below"},
    {IDC_CUE_CLEAR_MIDDLE_BREAK, kEraserIcon, "Clear all lines in the part below"},
    {IDC_CUE_CLEAR_CLOSER, kEraserIcon, "Clear all lines in the part below"},
    {IDC_CUE_COPY_TO_MIDDLE_BREAK, kCopyIcon, "Copy Opener to Middle Break"},
    {IDC_CUE_COPY_TO_CLOSER, kCopyIcon, "Copy Opener to Closer"},
    {IDC_CUE_DATABASE, kDatabaseIcon, "Get information about the records in the database"},
    {IDC_CUE_CLEAR_ALL, kEraserIcon, "Clear the cuesheet"},
    {IDC_CUE_VIEW, kScreenIcon, "View the cuesheet"},
    {IDC_CUE_SAVE, kSaveIcon, "Save the cuesheet to a file"},
};

// Pattern indexes of the opener's list; the other two lists have two "Same as" entries first.
enum { kCircleLeft = 0, kGrandSquare = 1, kLadiesChain = 2, kEmpty = 3 };
// The offset between a middle-break or closer row and its pattern index. Row 3 of those lists is
// "Grand Square": 3 - 2 = 1, which is kGrandSquare.
constexpr int kSameEntries = 2;

// Middle-break and closer list entries 0 and 1.
constexpr int kSameAsOpener = 0;
constexpr int kSameAsOther = 1; // "Same as Closer" for the middle break, "Same as Middle Break" for the closer

// Takes the raw row of the middle-break or closer list, before the offset is taken off. Rows 2 to
// 5 are true; the two "Same as" rows and -1, no selection, are false.
bool ownLines(int index) { return index >= kSameEntries && index <= kSameEntries + kEmpty; }

const char* const kFigureDefaults[6] = {
    "Heads Square Thru count 'em 4 hands round",
    "You make a Right Hand Star",
    "The Heads Star Left, roll it one time and then",
    "Same pair and do a Dosado",
    "Swing Thru and then the Boys Trade",
    "Swing the corner lady round and Promenade",
};

// The three pieces fit together only in the order start, any number of next cells, end. The start
// already opens the first cell and the end closes the last one, so BuildHtml puts kNextCell only
// between two cells.
constexpr const char* kTableStart = "<TABLE height=\"50%\" border=\"0\" cellspacing=\"10\"><TR><TD valign=\"top\">";
constexpr const char* kNextCell = "</TD><TD valign=\"top\">";
constexpr const char* kTableEnd = "</TD></TR></TABLE>";

} // namespace

// A control range sends each id between its two ends to the handler, so a new control numbered
// inside a range is caught as well. OnLyricsMark leaves ids it does not know alone.
BEGIN_MESSAGE_MAP(CCueSheet, CDialogEx)
    ON_WM_CLOSE()
    ON_BN_CLICKED(IDC_CUE_CLEAR_OPENER, OnClearOpener)
    ON_BN_CLICKED(IDC_CUE_CLEAR_FIGURE, OnClearFigure)
    ON_BN_CLICKED(IDC_CUE_CLEAR_MIDDLE_BREAK, OnClearMiddleBreak)
    ON_BN_CLICKED(IDC_CUE_CLEAR_CLOSER, OnClearCloser)
    ON_BN_CLICKED(IDC_CUE_COPY_TO_MIDDLE_BREAK, OnCopyToMiddleBreak)
    ON_BN_CLICKED(IDC_CUE_COPY_TO_CLOSER, OnCopyToCloser)
    ON_BN_CLICKED(IDC_CUE_DATABASE, OnDatabase)
    ON_BN_CLICKED(IDC_CUE_CLEAR_ALL, OnClearAll)
    ON_BN_CLICKED(IDC_CUE_VIEW, OnView)
    ON_BN_CLICKED(IDC_CUE_SAVE, OnSave)
    ON_BN_CLICKED(IDC_CUE_SEVEN_FIGURES, OnSevenFigures)
    ON_CONTROL_RANGE(BN_CLICKED, IDC_CUE_OPENER_MARK_1, IDC_CUE_TAG_MARK, OnLyricsMark)
    ON_CBN_SELCHANGE(IDC_CUE_OPENER_PATTERN, OnOpenerPattern)
    ON_CBN_SELCHANGE(IDC_CUE_MIDDLE_BREAK_PATTERN, OnMiddleBreakPattern)
    ON_CBN_SELCHANGE(IDC_CUE_CLOSER_PATTERN, OnCloserPattern)
    ON_CONTROL_RANGE(EN_KILLFOCUS, IDC_CUE_CALLER, IDC_CUE_LABEL, OnEditDone)
    ON_WM_HELPINFO()
END_MESSAGE_MAP()

CCueSheet::CCueSheet(CWnd* parent) : CDialogEx(IDD, parent) {}

CCueSheet::~CCueSheet() = default;

// The pattern lists and the layout list are attached here, but their selections are not exchanged.
// Handlers ask the lists directly, and BuildHtml copies the selections into m_pattern and
// m_layout.
void CCueSheet::DoDataExchange(CDataExchange* dx)
{
    CDialogEx::DoDataExchange(dx);
    DDX_Control(dx, IDC_CUE_LAYOUT, m_layoutList);
    for (int i = 0; i < 3; ++i)
        DDX_Control(dx, kPatternListIds[i], m_patternList[i]);
    for (int i = 0; i < 10; ++i)
        DDX_Control(dx, kButtons[i].id, m_buttons[i]);
    DDX_Text(dx, IDC_CUE_LABEL, m_label);
    DDX_Text(dx, IDC_CUE_TITLE, m_title);
    DDX_Text(dx, IDC_CUE_CALLER, m_caller);
    for (int p = 0; p < 4; ++p) {
        for (int i = 0; i < kLines; ++i) {
            DDX_Text(dx, kLineIds[p][i], m_parts[p].text[i]);
            DDX_Check(dx, kMarkIds[p][i], m_parts[p].mark[i]);
        }
    }
    for (int i = 0; i < 3; ++i)
        DDX_Text(dx, kHeadingIds[i], m_heading[i]);
    DDX_Text(dx, IDC_CUE_TAG, m_tag);
    DDX_Check(dx, IDC_CUE_TAG_MARK, m_tagMark);
    DDX_Text(dx, IDC_CUE_LYRICS, m_lyrics);
    DDX_Check(dx, IDC_CUE_LYRICS_MARK, m_lyricsMark);
    DDX_Check(dx, IDC_CUE_SEVEN_FIGURES, m_sevenFigures);
}

BOOL CCueSheet::OnInitDialog()
{
    CDialogEx::OnInitDialog();
    m_tooltip.Create(this, TRUE);
    m_tooltip.SetShadow(10, 10, 50, TRUE, 7, 7);
    for (int i = 0; i < 10; ++i) {
        m_buttons[i].SetIcon(kButtons[i].icon);
        m_tooltip.AddTool(&m_buttons[i], kButtons[i].tip);
    }
    m_tooltip.AddTool(GetDlgItem(IDC_CUE_SEVEN_FIGURES), "Option to have 7 figures for the cuesheets");
    SetBackgroundColor(RGB(g_dlgColorR, g_dlgColorG, g_dlgColorB));

    for (const char* name : {"1 column", "2 columns", "2/3/4 columns"})
        m_layoutList.AddString(name);
    // This order is the pattern index used by the enum, by kPatterns in ApplyPattern and by
    // kHeadings in CopyOpenerTo. Moving an entry here means moving it in all of them.
    const char* const patterns[] = {"Circle Left", "Grand Square", "4 Ladies Chain", "(Empty)"};
    for (const char* name : patterns)
        m_patternList[0].AddString(name);
    // The two "Same as" entries must come before the patterns, because the rows are told apart by
    // kSameEntries.
    m_patternList[1].AddString("Same as Opener");
    m_patternList[1].AddString("Same as Closer");
    m_patternList[2].AddString("Same as Opener");
    m_patternList[2].AddString("Same as Middle Break");
    for (int list = 1; list < 3; ++list)
        for (const char* name : patterns)
            m_patternList[list].AddString(name);
    m_layoutList.SetCurSel(0);
    for (CComboBox& list : m_patternList)
        list.SetCurSel(0);
    m_sevenFigures = 0;

    m_lyricsFolder = m_settings.GetSetting(keys::kLyricsPathGlobal, 1);

    // This has to follow the filling of the lists. It selects row 0 in each pattern list and runs
    // the handlers, which would read -1 from an empty list and set up nothing.
    OnClearAll();
    UpdateData(FALSE);
    return TRUE;
}

// For Enter, FALSE lets the key go on to the control with the focus, while leaving out the base
// class call avoids the dialog's own key handling. The tooltip gets the message before that, once
// its window exists.
BOOL CCueSheet::PreTranslateMessage(MSG* msg)
{
    if (g_tooltipsOn && m_tooltip.m_hWnd)
        m_tooltip.RelayEvent(msg);
    // Enter presses no button and never closes the window; the lyrics box takes it as a new line.
    if (msg->message == WM_KEYDOWN && msg->wParam == VK_RETURN)
        return FALSE;
    return CDialogEx::PreTranslateMessage(msg);
}

// Esc only hides the editor: what was typed stays for the next time it is shown.
void CCueSheet::OnCancel() { ShowWindow(SW_HIDE); }

// Closing only reports the wish by a command; the base class is not called, so the window is
// neither hidden nor destroyed at this point.
void CCueSheet::OnClose() { SendCommand(CMD_CUESHEET_CLOSED); }

BOOL CCueSheet::OnHelpInfo(HELPINFO*)
{
    SendCommand(CMD_HELP);
    return TRUE;
}

// ---- editing ----------------------------------------------------------------------------------

CComboBox& CCueSheet::PatternList(Part part)
{
    return m_patternList[part == kOpener ? 0 : (part == kMiddleBreak ? 1 : 2)];
}

// Opener, middle break and closer give 0, 1 and 2. The figure must not be passed: it would fall
// through to 2 and be taken for the closer. The same holds for PatternList.
int CCueSheet::HeadingIndex(Part part) const { return part == kOpener ? 0 : (part == kMiddleBreak ? 1 : 2); }

// Puts a stock pattern into the members of one part and then shows it. The pattern must be 0 to 3,
// as it indexes kPatterns unchecked; the list handlers make sure of that and take off the two
// "Same as" rows first.
void CCueSheet::ApplyPattern(Part part, int pattern)
{
    static const char* const kCircleLeftLines[6] = {"",
                                                    "",
                                                    "Left Allemande the corner, Dosado you own",
                                                    "Left Allemande and Weave The Ring",
                                                    "",
                                                    "Swing your girl around and Promenade"};
    static const char* const kGrandSquareLines[6] = {
        "", "", "", "", "Four Ladies Promenade one time", "Swing your girl around and Promenade"};
    static const char* const kLadiesChainLines[6] = {"Four Ladies Chain, you turn that girl and then",
                                                     "You Rollaway, Circle Left go round",
                                                     "Four Ladies roll away, Circle Left and go",
                                                     "Left Allemande and Weave The Ring",
                                                     "",
                                                     "Swing your girl around and Promenade"};
    static const char* const kEmptyLines[6] = {"", "", "", "", "", ""};
    // The lines point to six texts, while the marks cover all eight lines of a part.
    struct Pattern {
        const char* heading;
        const char* const* lines;
        int marks[kLines];
    };
    static const Pattern kPatterns[4] = {
        {"Circle Left", kCircleLeftLines, {1, 1, 0, 0, 1, 0, 1, 1}},
        {"Grand Square", kGrandSquareLines, {1, 1, 1, 1, 0, 0, 1, 1}},
        {"", kLadiesChainLines, {0, 0, 0, 0, 1, 0, 1, 1}},
        {"", kEmptyLines, {0, 0, 0, 0, 0, 0, 1, 1}},
    };
    const Pattern& p = kPatterns[pattern];
    m_heading[HeadingIndex(part)] = p.heading;
    Lines& lines = m_parts[part];
    for (int i = 0; i < 6; ++i)
        lines.text[i] = p.lines[i];
    for (int i = 0; i < kLines; ++i)
        lines.mark[i] = p.marks[i];
    UpdateData(FALSE);
}

void CCueSheet::ApplyCircleLeft(Part part) { ApplyPattern(part, kCircleLeft); }
void CCueSheet::ApplyGrandSquare(Part part) { ApplyPattern(part, kGrandSquare); }
void CCueSheet::ApplyLadiesChain(Part part) { ApplyPattern(part, kLadiesChain); }
void CCueSheet::ApplyEmptyPattern(Part part) { ApplyPattern(part, kEmpty); }

// Only the controls are switched; text and marks stay in m_parts. A disabled part therefore still
// holds its lines, and the page ignores them because the writers go by the list selection.
void CCueSheet::EnablePart(Part part, bool enable)
{
    for (int i = 0; i < kLines; ++i) {
        if (CWnd* w = GetDlgItem(kLineIds[part][i]))
            w->EnableWindow(enable);
        if (CWnd* w = GetDlgItem(kMarkIds[part][i]))
            w->EnableWindow(enable);
    }
}

// The opener's list has no "Same as" rows, so its row is the pattern index itself. With no
// selection nothing changes.
void CCueSheet::OnOpenerPattern()
{
    const int index = m_patternList[0].GetCurSel();
    if (index >= kCircleLeft && index <= kEmpty)
        ApplyPattern(kOpener, index);
}

// A "Same as" row only disables the part; which lines the page uses is settled later in
// MiddleBreakSource. Any other row brings stock lines: row 4 gives 4 - 2 = 2, the Ladies Chain.
void CCueSheet::OnMiddleBreakPattern()
{
    const int index = m_patternList[1].GetCurSel();
    if (index == kSameAsOpener || index == kSameAsOther) {
        EnableMiddleBreak(false);
    } else if (ownLines(index)) {
        EnableMiddleBreak(true);
        ApplyPattern(kMiddleBreak, index - kSameEntries);
    }
}

// Works like the middle break, but here row 1 means "Same as Middle Break". If both lists are on
// row 1 they name each other, and the page then falls back to the opener.
void CCueSheet::OnCloserPattern()
{
    const int index = m_patternList[2].GetCurSel();
    if (index == kSameAsOpener || index == kSameAsOther) {
        EnableCloser(false);
    } else if (ownLines(index)) {
        EnableCloser(true);
        ApplyPattern(kCloser, index - kSameEntries);
    }
}

// Finds the member behind the clicked mark, flips it and writes it back to the control. The member
// decides, not the state of the control, so both must agree before the click. The tag and lyrics
// marks are not in kMarkIds and are matched by their own ids.
void CCueSheet::OnLyricsMark(UINT id)
{
    const int control = int(id);
    int* mark = nullptr;
    for (int p = 0; p < 4 && !mark; ++p)
        for (int i = 0; i < kLines; ++i)
            if (kMarkIds[p][i] == control)
                mark = &m_parts[p].mark[i];
    if (control == IDC_CUE_TAG_MARK)
        mark = &m_tagMark;
    else if (control == IDC_CUE_LYRICS_MARK)
        mark = &m_lyricsMark;
    if (!mark)
        return;
    *mark = *mark ? 0 : 1;
    UpdateData(FALSE);
}

void CCueSheet::OnSevenFigures()
{
    m_sevenFigures = m_sevenFigures ? 0 : 1;
    UpdateData(FALSE);
}

void CCueSheet::ClearPart(Part part)
{
    Lines& lines = m_parts[part];
    for (int i = 0; i < kLines; ++i) {
        lines.text[i].clear();
        lines.mark[i] = i >= 6 ? 1 : 0;
    }
    UpdateData(FALSE);
}

// Copies text and marks, then moves the target's list to the same pattern: opener row 1, "Grand
// Square", becomes row 3. Setting the row from code sends no change message, so the handler does
// not replace the copied lines with stock text. With no opener row selected, the lines are copied
// but list and heading stay.
void CCueSheet::CopyOpenerTo(Part target)
{
    m_parts[target] = m_parts[kOpener];
    static const char* const kHeadings[4] = {"Circle Left", "Grand Square", "", ""};
    const int opener = m_patternList[0].GetCurSel();
    if (opener >= kCircleLeft && opener <= kEmpty) {
        PatternList(target).SetCurSel(opener + kSameEntries);
        m_heading[HeadingIndex(target)] = kHeadings[opener];
    }
    // The target may have been disabled by a "Same as" row, and now has lines of its own.
    EnablePart(target, true);
    UpdateData(FALSE);
}

// Brings the sheet to its starting state: Circle Left in the opener, stock lines in the figure,
// and middle break and closer following the opener. The layout and the seven-figures option are
// kept.
void CCueSheet::OnClearAll()
{
    for (Part part : {kOpener, kMiddleBreak, kCloser})
        for (std::string& text : m_parts[part].text)
            text.clear();
    m_tag.clear();
    m_lyrics.clear();
    m_label.clear();
    m_title.clear();
    m_caller.clear();
    Lines& figure = m_parts[kFigure];
    for (int i = 0; i < kLines; ++i) {
        figure.text[i] = i < 6 ? kFigureDefaults[i] : "";
        figure.mark[i] = i >= 6 ? 1 : 0;
    }
    for (Part part : {kMiddleBreak, kCloser})
        for (int& mark : m_parts[part].mark)
            mark = 0;
    m_tagMark = 1;
    m_lyricsMark = 1;
    for (CComboBox& list : m_patternList)
        list.SetCurSel(0);
    // The handlers are called by hand because SetCurSel does not trigger them. They must run after
    // the clearing above, which would otherwise empty the Circle Left lines that the opener has
    // just received.
    OnOpenerPattern();
    OnMiddleBreakPattern();
    OnCloserPattern();
    UpdateData(FALSE);
}

// What is typed is read first, so the last exchange does not put older values over it. On OK the
// three fields are replaced together; on Cancel they stay.
void CCueSheet::OnDatabase()
{
    UpdateData(TRUE);
    CGetFromMusicDb picker(0, this);
    if (picker.DoModal() == IDOK) {
        m_label = picker.GetLabel();
        m_title = picker.GetTitle();
        m_caller = picker.GetCaller();
    }
    UpdateData(FALSE);
}

// ---- saving and viewing -----------------------------------------------------------------------

bool CCueSheet::CheckProperties()
{
    // Label and title are required because they form the proposed file name. The caller may stay
    // empty. One message is shown at a time, the label first.
    if (m_label.empty()) {
        ::MessageBox(m_hWnd, "Write the label and number!", "Mirtal", MB_OK);
        return false;
    }
    if (m_title.empty()) {
        ::MessageBox(m_hWnd, "Write the Title of the song!", "Mirtal", MB_OK);
        return false;
    }
    return true;
}

// The user is told about a failure here, so a caller has only to skip the steps that depend on the
// file.
bool CCueSheet::WriteHtmlFile(const std::string& path, const std::string& html)
{
    // A failed write must not cost the file that was there.
    if (!win::WriteWholeFile(path, CDataFile::ToDiskText(html) + "\r\n")) {
        ::MessageBox(m_hWnd, ("Can't write the cuesheet " + path + ".").c_str(), "Mirtal", MB_OK | MB_ICONEXCLAMATION);
        return false;
    }
    return true;
}

void CCueSheet::OnSave()
{
    UpdateData(TRUE);
    if (!CheckProperties())
        return;
    // With the label "XY 12" and the title "My Song" the dialog proposes "XY 12 - My Song" in the
    // lyrics folder.
    const std::string proposed = m_fn.AddBackslash(m_lyricsFolder) + m_label + " - " + m_title;
    CFileDialog dialog(FALSE, "html", proposed.c_str(), OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT,
                       "Web Page (*.html)|*.html||", this);
    if (dialog.DoModal() != IDOK)
        return;
    BeginWaitCursor();
    WriteHtmlFile(dialog.GetPathName(), BuildHtml());
    EndWaitCursor();
    UpdateData(FALSE);
}

// Unlike OnSave, this does not ask for label and title, so an unfinished sheet can be viewed. The
// same temporary file is replaced each time.
void CCueSheet::OnView()
{
    UpdateData(TRUE);
    const std::string path = m_fn.AddBackslash(g_baseFolder) + "tempsheet.html";
    if (WriteHtmlFile(path, BuildHtml())) {
        // The path must be set before the command is sent, and only after a successful write, so
        // that a failed write does not bring up an older page.
        g_htmlPath = path;
        SendCommand(CMD_SHOW_HTML);
    }
    UpdateData(FALSE);
}

// ---- the page ---------------------------------------------------------------------------------

std::string CCueSheet::BuildHtml()
{
    // The writers below are const and use only m_pattern and m_layout, so the selections must be
    // copied before the first of them runs. WriteFigure already depends on m_layout through
    // TableParagraph.
    for (int i = 0; i < 3; ++i)
        m_pattern[i] = m_patternList[i].GetCurSel();
    m_layout = m_layoutList.GetCurSel();

    std::string html = WriteHead();
    // The figure is built once because the seven-figures page repeats it. In every layout that
    // page has four figures, which with opener, middle break and closer make seven.
    const std::string figure = WriteFigure();
    switch (m_layout) {
    case 0:
        // One column follows the order of the dance: opener, two figures, middle break, two
        // figures, closer. Without seven figures there is one figure, between opener and middle
        // break.
        html += WriteOpener(kOpener) + figure;
        if (m_sevenFigures)
            html += figure;
        html += WriteMiddleBreak(kMiddleBreak);
        if (m_sevenFigures)
            html += figure + figure;
        html += WriteCloser() + WriteTagAndLyrics();
        break;
    case 1:
        // The first cell takes all parts with their own lines and the second cell the figures, one
        // below the other.
        html += std::string(kTableStart) + "<br><P CLASS=\"hdr\">" + WriteOpener(kOpener) +
                WriteMiddleBreak(kMiddleBreak) + WriteCloser() + WriteTagAndLyrics() + kNextCell + figure;
        if (m_sevenFigures)
            html += figure + figure + figure;
        html += kTableEnd;
        break;
    case 2:
        // Opener, middle break, closer and figure each get a cell. The middle two may be empty
        // when these parts repeat another one, so two to four columns show text. Seven figures add
        // three more cells, 4 + 3 = 7.
        html += std::string(kTableStart) + "<br><P CLASS=\"hdr\">" + WriteOpener(kOpener) + WriteTagAndLyrics() +
                kNextCell + WriteMiddleBreak(kMiddleBreak) + kNextCell + WriteCloser() + kNextCell + figure;
        if (m_sevenFigures)
            for (int i = 0; i < 3; ++i) {
                html += kNextCell;
                html += figure;
            }
        html += kTableEnd;
        break;
    default: break; // no layout chosen: the head and the end only
    }
    html += WriteEnd();
    return html;
}

// Leaves the body open for the parts that follow. The style sheet link is relative, so a browser
// looks for it in the folder of the written page.
std::string CCueSheet::WriteHead() const
{
    return "<HTML><HEAD><TITLE>\n" + m_title + " - " + m_label + "</TITLE>\n" +
           "<LINK rel=\"STYLESHEET\" type=\"text/css\" HREF=\"cuesheet2.css\"> </HEAD>\n" + "<BODY>\n" +
           "<FONT CLASS=\"title\">" + m_title + "</FONT>\n" + "&nbsp;&nbsp;<NOBR>\n" + "<FONT CLASS=\"label\">(" +
           m_label + ")</FONT></NOBR>&nbsp;&nbsp;<NOBR>" + "<FONT CLASS=\"artist\">" + m_caller + "</FONT></NOBR><br>";
}

// An empty text gives nothing at all, not even a line break, so unused lines leave no gap and a
// mark on an empty line has no effect. An unmarked "Swing" becomes "Swing" and a break; a marked
// one is also wrapped in the lyrics style.
std::string CCueSheet::FormatLine(const std::string& text, int mark)
{
    if (text.empty())
        return {};
    if (mark)
        return "<FONT CLASS=\"lyrics\"><L>" + text + "<br>\n</L></FONT>";
    return text + "<br>\n";
}

std::string CCueSheet::PartLines(Part part) const
{
    std::string out;
    for (int i = 0; i < kLines; ++i)
        out += FormatLine(m_parts[part].text[i], m_parts[part].mark[i]);
    return out;
}

// Goes by the selected row and not by the heading text in the dialog. For the closer, row 2 gives
// 2 - 2 = 0, "Circle Left". Ladies Chain, Empty and the "Same as" rows give no line.
std::string CCueSheet::PatternLine(Part part) const
{
    int pattern = m_pattern[HeadingIndex(part)];
    if (part != kOpener)
        pattern -= kSameEntries;
    if (part != kOpener && !ownLines(m_pattern[HeadingIndex(part)]))
        return {};
    if (pattern == kCircleLeft)
        return "Circle Left<br>\n";
    if (pattern == kGrandSquare)
        return "Grand Square<br>\n";
    return {};
}

std::string CCueSheet::TableParagraph() const { return m_layout == 1 || m_layout == 2 ? "<P CLASS=\"table\">" : ""; }

// Decides whose lines the middle break shows. Row 3 is its own; row 1 with the closer on row 4
// takes the closer's; row 1 with the closer on row 0 or 1 takes the opener's. No selection counts
// as "Same as Opener".
CCueSheet::Source CCueSheet::MiddleBreakSource() const
{
    const int middle = m_pattern[1];
    const int closer = m_pattern[2];
    if (ownLines(middle))
        return Source::Own;
    if (middle == kSameAsOther) {
        // "Same as Closer": the closer's own lines, else (the closer repeats the opener, or
        // names the middle break back) the opener's.
        return ownLines(closer) ? Source::Closer : Source::Opener;
    }
    return middle == kSameAsOpener || middle == -1 ? Source::Opener : Source::Nothing;
}

// On the short page, lines shared by several parts are written once under a joined heading. Both
// lists on row 0 give "OPENER - MIDDLE BREAK - CLOSER"; middle break on 3 and closer on 0 give
// "OPENER - CLOSER". The joined names must match the pieces that WriteMiddleBreak and WriteCloser
// leave out, or a part would be missing or named twice.
std::string CCueSheet::PartHeading(Part part) const
{
    const int middle = m_pattern[1];
    const int closer = m_pattern[2];
    const bool middleIsOpener = middle == kSameAsOpener || (middle == kSameAsOther && !ownLines(closer));
    switch (part) {
    case kOpener: {
        std::string heading = "OPENER";
        if (middleIsOpener)
            heading += " - MIDDLE BREAK";
        if (closer == kSameAsOpener || (middleIsOpener && closer == kSameAsOther))
            heading += " - CLOSER";
        return heading;
    }
    case kMiddleBreak: return closer == kSameAsOther ? "MIDDLE BREAK - CLOSER" : "MIDDLE BREAK";
    // The seven-figures option is tested here because WriteCloser asks for this heading on both
    // kinds of page. With seven figures each part is written separately and keeps its single name.
    default:
        // A middle break "Same as Closer" is the closer's lines: its heading names both.
        return !m_sevenFigures && middle == kSameAsOther && ownLines(closer) ? "MIDDLE BREAK - CLOSER" : "CLOSER";
    }
}

// The kind changes only the heading; the lines are the opener's in any case. With seven figures,
// the middle break and the closer call this to repeat the opener under their own name.
std::string CCueSheet::WriteOpener(Part kind) const
{
    std::string heading;
    if (m_sevenFigures)
        heading = kind == kOpener ? "OPENER" : (kind == kMiddleBreak ? "MIDDLE BREAK" : "CLOSER");
    else
        heading = PartHeading(kOpener);
    return "<br><P CLASS=\"hdr\">" + heading + "</P><br><br>\n" + PatternLine(kOpener) + PartLines(kOpener) + "<br>\n";
}

std::string CCueSheet::WriteFigure() const
{
    return "<P CLASS=\"hdr\">FIGURE</P><br><br>\n" + TableParagraph() + PartLines(kFigure) + "\n";
}

// The kind is kCloser when WriteCloser repeats the middle break as the closer. It selects the
// heading on the seven-figures page, while MiddleBreakSource selects the lines.
std::string CCueSheet::WriteMiddleBreak(Part kind) const
{
    switch (MiddleBreakSource()) {
    case Source::Own: {
        std::string heading;
        if (m_sevenFigures)
            heading = kind == kCloser ? "CLOSER" : "MIDDLE BREAK";
        else
            heading = PartHeading(kMiddleBreak);
        return "<br><P CLASS=\"hdr\">" + heading + "</P><br><br>\n" + TableParagraph() + PatternLine(kMiddleBreak) +
               PartLines(kMiddleBreak) + "<br>\n";
    }
    // On the short page the opener's heading already names the middle break, so nothing is
    // written.
    case Source::Opener: return m_sevenFigures ? WriteOpener(kind) : std::string();
    case Source::Closer:
        // Written with the closer's own lines; without seven figures the closer's piece names it.
        if (!m_sevenFigures)
            return {};
        return "<br><P CLASS=\"hdr\">" + std::string(kind == kCloser ? "CLOSER" : "MIDDLE BREAK") + "</P><br><br>\n" +
               TableParagraph() + PatternLine(kCloser) + PartLines(kCloser) + "<br>\n";
    case Source::Nothing: break;
    }
    return {};
}

// A closer with its own lines is written on both kinds of page; a repeated one only with seven
// figures, since the short page names it in another heading. With both lists on row 1 the call
// goes to WriteMiddleBreak and on to WriteOpener, giving the opener's lines under "CLOSER".
// WriteMiddleBreak never calls back, so this ends.
std::string CCueSheet::WriteCloser() const
{
    const int closer = m_pattern[2];
    if (ownLines(closer)) {
        return "<P CLASS=\"hdr\">" + PartHeading(kCloser) + "</P><br><br>\n" + TableParagraph() + PatternLine(kCloser) +
               PartLines(kCloser) + "<br>\n";
    }
    if (!m_sevenFigures)
        return {};
    if (closer == kSameAsOpener)
        return WriteOpener(kCloser);
    // A middle break "Same as Closer" then stands for the opener (MiddleBreakSource).
    if (closer == kSameAsOther)
        return WriteMiddleBreak(kCloser);
    return {};
}

// Tag and lyrics are independent of each other: an empty one leaves out its heading too. Both go
// through FormatLine, so their marks select the style as for the lines of a part.
std::string CCueSheet::WriteTagAndLyrics() const
{
    std::string out;
    if (!m_tag.empty())
        out += "<P CLASS=\"hdr\">TAG</P><br><br>\n" + FormatLine(m_tag, m_tagMark) + "<br>\n";
    if (!m_lyrics.empty())
        out += "<P CLASS=\"hdr\">ADDITIONAL LYRICS</P><br><br>\n" + FormatLine(m_lyrics, m_lyricsMark) + "<br>\n";
    return out;
}
