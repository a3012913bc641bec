// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirtal developers
#include "app/SquareID.h"

#include "app/SquareIDIds.h"
#include "controls/FocusSink.h"
#include "controls/ToolWindowInfos.h"
#include "platform/win/DataExchange.h"
#include "platform/win/Dc.h"
#include "platform/win/Display.h"
#include "platform/win/FileDialog.h"
#include "store/AppGlobals.h"
#include "store/DataFile.h"
#include "store/ResourceIds.h"
#include "store/SendCommand.h"
#include "store/SettingKeys.h"
#include "store/TextReplace.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr int kSink = IDC_FOCUS_SINK;
// The name boxes' ids run from the first boy's upper box to the last girl's lower one.
constexpr int kFirstName = IDC_SQUARE_BOY_1_UPPER, kLastName = IDC_SQUARE_GIRL_6_LOWER;
constexpr int kBoxHeight = 28;
// The colour of a button with no choice made; it is also what "Default" in the colour menu gives.
constexpr COLORREF kNoColor = RGB(192, 192, 192);
// Parts the boy from the girl in a couple's entry. It is three characters long, and the code that
// takes the girl's name skips exactly 3, so the two have to change together.
const char* const kSeparator = " - ";

// One dancer: label, colour button, the upper and lower name box, and the
// places of the four in the square and in the hexagon layout.
struct Dancer {
    const char* name;
    int label;
    int color;
    int upper;
    int lower;
    bool boy;
    // Joins a boy with his girl: OnNameSelected finds the partner by this number, and ApplyLayout
    // hides couples above 4 in the square.
    int couple; // 1 to 6
    // The four points are, in order, the label, the colour button, the upper box and the lower
    // box. ApplyLayout picks them by index.
    POINT square[4];
    POINT hexagon[4];
};

// Couples 5 and 6 exist only in the hexagon (their square places are unused).
const Dancer kDancers[12] = {
    {"Boy #1",
     IDC_SQUARE_BOY_1_LABEL,
     IDC_SQUARE_BOY_1_COLOR,
     IDC_SQUARE_BOY_1_UPPER,
     IDC_SQUARE_BOY_1_LOWER,
     true,
     1,
     {{102, 326}, {179, 324}, {99, 357}, {99, 392}},
     {{102, 526}, {179, 524}, {99, 557}, {99, 592}}},
    {"Girl #1",
     IDC_SQUARE_GIRL_1_LABEL,
     IDC_SQUARE_GIRL_1_COLOR,
     IDC_SQUARE_GIRL_1_UPPER,
     IDC_SQUARE_GIRL_1_LOWER,
     false,
     1,
     {{252, 326}, {326, 324}, {249, 359}, {249, 392}},
     {{252, 526}, {326, 524}, {249, 559}, {249, 592}}},
    {"Boy #2",
     IDC_SQUARE_BOY_2_LABEL,
     IDC_SQUARE_BOY_2_COLOR,
     IDC_SQUARE_BOY_2_UPPER,
     IDC_SQUARE_BOY_2_LOWER,
     true,
     2,
     {{339, 222}, {416, 220}, {336, 251}, {336, 284}},
     {{339, 422}, {416, 420}, {336, 451}, {336, 484}}},
    {"Girl #2",
     IDC_SQUARE_GIRL_2_LABEL,
     IDC_SQUARE_GIRL_2_COLOR,
     IDC_SQUARE_GIRL_2_UPPER,
     IDC_SQUARE_GIRL_2_LOWER,
     false,
     2,
     {{339, 120}, {416, 118}, {336, 151}, {336, 184}},
     {{339, 320}, {416, 318}, {336, 351}, {336, 384}}},
    {"Boy #3",
     IDC_SQUARE_BOY_3_LABEL,
     IDC_SQUARE_BOY_3_COLOR,
     IDC_SQUARE_BOY_3_UPPER,
     IDC_SQUARE_BOY_3_LOWER,
     true,
     3,
     {{252, 14}, {326, 12}, {249, 45}, {249, 78}},
     {{339, 222}, {416, 220}, {336, 251}, {336, 284}}},
    {"Girl #3",
     IDC_SQUARE_GIRL_3_LABEL,
     IDC_SQUARE_GIRL_3_COLOR,
     IDC_SQUARE_GIRL_3_UPPER,
     IDC_SQUARE_GIRL_3_LOWER,
     false,
     3,
     {{102, 14}, {179, 12}, {99, 45}, {99, 78}},
     {{339, 120}, {416, 118}, {336, 151}, {336, 184}}},
    {"Boy #4",
     IDC_SQUARE_BOY_4_LABEL,
     IDC_SQUARE_BOY_4_COLOR,
     IDC_SQUARE_BOY_4_UPPER,
     IDC_SQUARE_BOY_4_LOWER,
     true,
     4,
     {{13, 120}, {90, 118}, {10, 151}, {10, 184}},
     {{252, 14}, {326, 12}, {249, 45}, {249, 78}}},
    {"Girl #4",
     IDC_SQUARE_GIRL_4_LABEL,
     IDC_SQUARE_GIRL_4_COLOR,
     IDC_SQUARE_GIRL_4_UPPER,
     IDC_SQUARE_GIRL_4_LOWER,
     false,
     4,
     {{13, 222}, {90, 220}, {10, 251}, {10, 284}},
     {{102, 14}, {179, 12}, {99, 45}, {99, 78}}},
    {"Boy #5",
     IDC_SQUARE_BOY_5_LABEL,
     IDC_SQUARE_BOY_5_COLOR,
     IDC_SQUARE_BOY_5_UPPER,
     IDC_SQUARE_BOY_5_LOWER,
     true,
     5,
     {},
     {{13, 120}, {89, 118}, {10, 151}, {10, 184}}},
    {"Girl #5",
     IDC_SQUARE_GIRL_5_LABEL,
     IDC_SQUARE_GIRL_5_COLOR,
     IDC_SQUARE_GIRL_5_UPPER,
     IDC_SQUARE_GIRL_5_LOWER,
     false,
     5,
     {},
     {{13, 222}, {89, 220}, {10, 251}, {10, 284}}},
    {"Boy #6",
     IDC_SQUARE_BOY_6_LABEL,
     IDC_SQUARE_BOY_6_COLOR,
     IDC_SQUARE_BOY_6_UPPER,
     IDC_SQUARE_BOY_6_LOWER,
     true,
     6,
     {},
     {{13, 320}, {89, 318}, {10, 351}, {10, 384}}},
    {"Girl #6",
     IDC_SQUARE_GIRL_6_LABEL,
     IDC_SQUARE_GIRL_6_COLOR,
     IDC_SQUARE_GIRL_6_UPPER,
     IDC_SQUARE_GIRL_6_LOWER,
     false,
     6,
     {},
     {{13, 422}, {89, 420}, {10, 451}, {10, 484}}},
};

// Turns a control id into an index of m_names: kFirstName gives 0, kFirstName + 5 gives 5. This
// needs the ids of the name boxes to be consecutive.
int boxIndex(int id) { return id - kFirstName; }

} // namespace

BEGIN_MESSAGE_MAP(CSquareID, CToolDialog)
    ON_BN_CLICKED(IDC_SQUARE_EDIT, OnEdit)
    ON_BN_CLICKED(IDC_SQUARE_HIDE, OnHide)
    ON_BN_CLICKED(IDC_SQUARE_RESET, OnReset)
    ON_BN_CLICKED(IDC_SQUARE_PICK_BOYS, OnPickBoysList)
    ON_BN_CLICKED(IDC_SQUARE_PICK_GIRLS, OnPickGirlsList)
    ON_CONTROL_RANGE(CBN_SELCHANGE, kFirstName, kLastName, OnNameSelected)
    ON_CONTROL_RANGE(CBN_KILLFOCUS, kFirstName, kLastName, OnNameLeft)
    ON_EN_CHANGE(kSink, OnSinkChange)
END_MESSAGE_MAP()

CSquareID::CSquareID(CWnd* parent) : CToolDialog(IDD, toolwindows::kSquareId, parent) {}

void CSquareID::DoDataExchange(CDataExchange* dx)
{
    CToolDialog::DoDataExchange(dx);
    // One index joins kDancers, m_colors and m_labels; the other methods rely on the same match.
    for (size_t i = 0; i < 12; ++i) {
        DDX_Control(dx, kDancers[i].color, m_colors[i]);
        DDX_Control(dx, kDancers[i].label, m_labels[i]);
    }
    DDX_Control(dx, IDC_SQUARE_RESET, m_reset);
    DDX_Control(dx, IDC_SQUARE_HIDE, m_hide);
    DDX_Text(dx, kSink, m_sink);
    DDX_Text(dx, IDC_SQUARE_BOYS_PATH, m_boysPath);
    for (int id = kFirstName; id <= kLastName; ++id)
        DDX_Control(dx, id, m_names[size_t(boxIndex(id))]);
    DDX_Text(dx, IDC_SQUARE_GIRLS_PATH, m_girlsPath);
}

BOOL CSquareID::OnInitDialog()
{
    // The base setup can write to the sink and move the focus. The flag makes OnSinkChange and
    // OnNameLeft ignore the notices this raises.
    m_refreshing = true;
    CToolDialog::OnInitDialog();
    m_refreshing = false;
    if (auto* square = dynamic_cast<CStatic*>(GetDlgItem(IDC_SQUARE_PICTURE)))
        square->SetImageResource(273);
    if (auto* hexagon = dynamic_cast<CStatic*>(GetDlgItem(IDC_SQUARE_HEXAGON_PICTURE)))
        hexagon->SetImageResource(518);
    // Places the controls only after the base call has created them, and after the pictures have
    // their images.
    ApplyLayout();

    std::vector<std::pair<int, std::string>> tools = {{IDC_SQUARE_EDIT, "Edit the identifications"},
                                                      {IDC_SQUARE_HIDE, "Hide the window"},
                                                      {IDC_SQUARE_RESET, "Reset all information"}};
    for (size_t i = 0; i < 12; ++i)
        tools.emplace_back(m_colors[i].GetDlgCtrlID(), std::string("Color for ") + kDancers[i].name);
    tools.emplace_back(IDC_SQUARE_PICK_BOYS, "Select a file for beaus with names");
    tools.emplace_back(IDC_SQUARE_PICK_GIRLS, "Select a file for belles with names");
    CreateBalloonTips(m_tips, *this, tools);
    ApplyDialogColor();

    LOGFONT lf;
    lf.lfHeight = 20;
    lf.lfWeight = 400;
    lf.lfPitchAndFamily = 32;
    std::strncpy(lf.lfFaceName, "TIMES NEW ROMAN", sizeof lf.lfFaceName - 1);
    m_font.CreateFontIndirect(&lf);
    for (CComboBox& box : m_names)
        box.SetFont(&m_font);
    for (CStatic& label : m_labels)
        label.SetFont(&m_font);

    for (CMFCColorButton& button : m_colors) {
        button.EnableAutomaticButton("Default", kNoColor);
        button.EnableOtherButton("Other...");
        button.SetColor(kNoColor);
    }
    for (CComboBox& box : m_names)
        box.SetCurSel(-1);

    m_editMode = 0;
    ParkFocus();

    m_db.BeginBatch();
    m_boysPath = m_db.GetSetting(keys::kMusicSquareIdList, 0);
    m_girlsPath = m_db.GetSetting(keys::kMusicSquareIdList2, 0);
    m_db.CommitBatch();
    // The boys' list goes first, because its couple lines fill m_coupleGirls. Loading the girls'
    // list empties the girls' boxes and then puts those names back.
    LoadNameList(m_boysPath, 1);
    LoadNameList(m_girlsPath, 2);
    // Made after the settings are read, since the text of these tips is the path itself.
    CreateBalloonTips(m_tips, *this, {{IDC_SQUARE_BOYS_PATH, m_boysPath}, {IDC_SQUARE_GIRLS_PATH, m_girlsPath}});
    ParkFocus();
    // FALSE tells the dialog manager that the focus is already placed; TRUE would let it move the
    // focus from the sink to the first control.
    return FALSE;
}

void CSquareID::ApplyDialogColor()
{
    SetBackgroundColor(RGB(g_dlgColorR, g_dlgColorG, g_dlgColorB));
    Invalidate();
}

void CSquareID::ParkFocus()
{
    // Moving the focus can make a name box report that it was left and the sink report a change;
    // both handlers skip while the flag is set. The flag is false afterwards whatever it was
    // before, so a caller that sets it cannot count on it beyond this call.
    m_refreshing = true;
    ParkFocusOnSink(*this, kSink);
    m_refreshing = false;
}

// Lays out the whole window for the square or the hexagon, as g_hexagon says at the time of the
// call. It hides and shows as well as moves, so it can switch from one layout to the other at any
// time after the controls exist.
void CSquareID::ApplyLayout()
{
    const bool hexagon = g_hexagon != 0;
    MakePlaceUsable({510, hexagon ? 730 : 530});
    SetWindowPos(&wndTop, g_squareIdPosX, g_squareIdPosY, 510, hexagon ? 730 : 530, SWP_SHOWWINDOW);
    const auto place = [this](int id, POINT at, int cx, int cy) {
        if (CWnd* c = GetDlgItem(id))
            c->MoveWindow(at.x, at.y, cx, cy);
    };
    const auto show = [this](int id, bool visible) {
        if (CWnd* c = GetDlgItem(id))
            c->ShowWindow(visible ? SW_SHOW : SW_HIDE);
    };
    for (const Dancer& d : kDancers) {
        // The square has four couples. Couples 5 and 6 have only zero points there, so they are
        // hidden and skipped before any point is used.
        const bool present = hexagon || d.couple <= 4;
        for (int id : {d.label, d.color, d.upper, d.lower})
            show(id, present);
        if (!present)
            continue;
        const POINT* at = hexagon ? d.hexagon : d.square;
        place(d.label, at[0], 62, 26);
        place(d.color, at[1], 62, 26);
        // A drop-down's edit field is as high as its font needs (20 pixels here), whatever height it is given.
        place(d.upper, at[2], 140, kBoxHeight);
        place(d.lower, at[3], 140, kBoxHeight);
    }
    show(IDC_SQUARE_PICTURE, !hexagon);
    show(IDC_SQUARE_HEXAGON_PICTURE, hexagon);
    if (hexagon)
        place(IDC_SQUARE_HEXAGON_PICTURE, POINT{161, 234}, 160, 160);
    else
        place(IDC_SQUARE_PICTURE, POINT{186, 154}, 120, 120);
    // The top of the first caption line; the second line is 24 lower and the Hide and Reset
    // buttons 52 higher. The hexagon value is 200 more, the same as the difference in window
    // height.
    const int base = hexagon ? 632 : 432;
    place(IDC_SQUARE_EDIT, POINT{10, 10}, 80, 40);
    place(IDC_SQUARE_HIDE, POINT{10, base - 52}, 80, 40);
    place(IDC_SQUARE_RESET, POINT{400, base - 52}, 80, 40);
    // The two captions take the room their font needs (more above 96 dpi), the paths the rest.
    int labelWidth = 80;
    if (CWnd* boys = GetDlgItem(IDC_SQUARE_BOYS_LABEL)) {
        CClientDC dc(boys);
        // The text is measured in the caption's own font. The old font goes back into the DC
        // before the DC is released.
        CFont* old = dc.SelectObject(boys->GetFont());
        for (const char* caption : {"List with boys:", "List with girls:"})
            labelWidth = std::max<int>(labelWidth, dc.GetTextExtent(caption).cx + 4);
        dc.SelectObject(old);
    }
    // Grows with the resolution but never falls below 16: 96 dpi gives 16, 144 dpi gives 24.
    const int lineHeight = std::max(16, MulDiv(16, win::CurrentDisplay().dpiY, 96));
    place(IDC_SQUARE_BOYS_LABEL, POINT{15, base}, labelWidth, lineHeight);
    place(IDC_SQUARE_GIRLS_LABEL, POINT{15, base + 24}, labelWidth, lineHeight);
    // The path starts 4 pixels after the caption and always ends at 457, 5 pixels before the pick
    // button. A caption width of 80 gives x 99 and width 358; a wider caption takes its room from
    // the path.
    place(IDC_SQUARE_BOYS_PATH, POINT{19 + labelWidth, base}, 438 - labelWidth, 18);
    place(IDC_SQUARE_GIRLS_PATH, POINT{19 + labelWidth, base + 24}, 438 - labelWidth, 18);
    place(IDC_SQUARE_PICK_BOYS, POINT{462, base}, 18, 18);
    place(IDC_SQUARE_PICK_GIRLS, POINT{462, base + 24}, 18, 18);
    ParkFocus();
}

// Fills the boxes of one sex from a text file with one name or couple on each line; list 1 is the
// boys, any other value the girls. An empty path or a file that does not open returns before any
// box is emptied, so the names loaded earlier stay.
void CSquareID::LoadNameList(const std::string& path, int list)
{
    if (path.empty())
        return;
    CDataFile file;
    if (!file.Open(path, CDataFile::modeRead))
        return;
    // Gives both boxes of each of the six dancers of one sex, twelve in all, including those
    // hidden in the square.
    const auto boxesOf = [this](bool boys) {
        std::vector<CComboBox*> boxes;
        for (const Dancer& d : kDancers)
            if (d.boy == boys)
                for (int id : {d.upper, d.lower})
                    boxes.push_back(&m_names[size_t(boxIndex(id))]);
        return boxes;
    };
    const std::vector<CComboBox*> boys = boxesOf(true), girls = boxesOf(false);
    const auto addTo = [](const std::vector<CComboBox*>& boxes, const std::string& text) {
        for (CComboBox* box : boxes)
            box->AddString(text);
    };
    for (CComboBox* box : list == 1 ? boys : girls)
        box->ResetContent();
    // The girls named by the boys' couple lines belong to the boys' list: a new
    // boys' list takes its old ones away, a new girls' list keeps them.
    if (list == 1) {
        // m_coupleGirls has one entry for each couple line, so a girl named on two lines was added
        // twice and is also deleted twice. Names that came from the girls' own list stay.
        for (CComboBox* box : girls)
            for (const std::string& girl : m_coupleGirls)
                if (const int at = box->FindStringExact(-1, girl); at >= 0)
                    box->DeleteString(at);
        m_coupleGirls.clear();
    } else {
        for (const std::string& girl : m_coupleGirls)
            addTo(girls, girl);
    }
    std::string line;
    while (file.ReadLine(line)) {
        const std::string text = m_fn.FixUtf8Letters(store::TrimRight(line));
        const size_t at = text.find(kSeparator);
        // For "Tom - Anna" the separator is at 3: the boys get "Tom" and the whole "Tom - Anna",
        // the girls get "Anna" from position 6. A line that starts with the separator has no boy's
        // name and goes in whole, as does each line of a girls' list.
        if (list == 1 && at != std::string::npos && at > 0) {
            addTo(boys, text.substr(0, at));
            addTo(boys, text);
            addTo(girls, text.substr(at + 3));
            // Remembered so that a later girls' list can put the name back and a later boys' list
            // can take it away.
            m_coupleGirls.push_back(text.substr(at + 3));
        } else {
            addTo(list == 1 ? boys : girls, text);
        }
    }
    file.Close();
}

// Choosing a couple's entry fills the boxes of both partners. Choosing a single name changes no
// other box.
void CSquareID::OnNameSelected(UINT id)
{
    CComboBox& box = m_names[size_t(boxIndex(int(id)))];
    const int sel = box.GetCurSel();
    if (sel >= 0) {
        const std::string text = box.GetLBText(sel);
        const size_t at = text.find(kSeparator);
        if (at != std::string::npos && at > 0) {
            // The pair: the boy's and the girl's box of the same couple, in the same row.
            const Dancer* mine = nullptr;
            // Tells which of the dancer's two boxes was used. The partner's box in the same row is
            // filled, so a couple in the upper boxes leaves the lower ones alone.
            bool upper = true;
            for (const Dancer& d : kDancers)
                if (int(id) == d.upper || int(id) == d.lower) {
                    mine = &d;
                    upper = int(id) == d.upper;
                }
            if (mine) {
                // The loop meets the chosen dancer as well as the partner. With "Tom - Anna"
                // chosen in the upper box of Boy #2, that box changes to the entry for "Tom" and
                // the upper box of Girl #2 to the one for "Anna".
                for (const Dancer& d : kDancers) {
                    if (d.couple != mine->couple)
                        continue;
                    CComboBox& target = m_names[size_t(boxIndex(upper ? d.upper : d.lower))];
                    const std::string prefix = d.boy ? text.substr(0, at) : text.substr(at + 3);
                    // FindString takes the first entry that begins with the name. With no match it
                    // gives -1, and SetCurSel(-1) clears the box. Setting a selection from code
                    // sends no CBN_SELCHANGE, so this handler is not entered again.
                    target.SetCurSel(target.FindString(-1, prefix));
                }
            }
        }
    }
    // The exchange writes to the sink as well; the flag keeps OnSinkChange from taking that for
    // typing.
    m_refreshing = true;
    UpdateData(FALSE);
    m_refreshing = false;
}

void CSquareID::OnEdit()
{
    // The mode decides two things: whether the name boxes are enabled, and whether
    // PreTranslateMessage passes keys to the main window.
    m_editMode = m_editMode ? 0 : 1;
    for (CComboBox& box : m_names)
        box.EnableWindow(m_editMode != 0);
    m_refreshing = true;
    UpdateData(FALSE);
    m_refreshing = false;
}

void CSquareID::OnHide()
{
    // Leaves edit mode through OnEdit, so the boxes are disabled again and keys are commands when
    // the window is next shown. The window is only hidden, so names and colours stay.
    if (m_editMode)
        OnEdit();
    ParkFocus();
    ShowWindow(SW_HIDE);
}

void CSquareID::OnReset()
{
    // Clears the selections only. The entries of the boxes and the two list paths stay, so names
    // can be chosen again without loading a file.
    for (CComboBox& box : m_names)
        box.SetCurSel(-1);
    for (CMFCColorButton& button : m_colors)
        button.SetColor(kNoColor);
    ParkFocus();
}

void CSquareID::OnPickBoysList() { PickList(1); }
void CSquareID::OnPickGirlsList() { PickList(2); }

void CSquareID::PickList(int list)
{
    // A reference to the member, so the assignment below changes the path that the data exchange
    // shows. Cancelling the dialog leaves it as it was.
    std::string& path = list == 1 ? m_boysPath : m_girlsPath;
    CFileDialog dlg(TRUE, ".txt", path.c_str(), OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT,
                    "Text files (*.txt)|*.txt|Data files (*.dat)|*.dat||", this);
    if (dlg.DoModal() == IDOK) {
        BeginWaitCursor();
        path = dlg.GetPathName();
        LoadNameList(path, list);
        CreateBalloonTips(m_tips, *this, {{list == 1 ? IDC_SQUARE_BOYS_PATH : IDC_SQUARE_GIRLS_PATH, path}});
        // Saved under the key that OnInitDialog reads, so the list is loaded again when the window
        // is next created.
        m_db.SetSetting(list == 1 ? keys::kMusicSquareIdList : keys::kMusicSquareIdList2, path, 1);
        EndWaitCursor();
    }
    ParkFocus();
}

void CSquareID::OnSinkChange()
{
    if (m_refreshing)
        return;
    // Takes in all fields, then drops what was typed into the sink and gives the focus back to it.
    UpdateData(TRUE);
    m_sink.clear();
    ParkFocus();
}

void CSquareID::OnNameLeft(UINT)
{
    // Brings the members up to date when the user leaves a name box, but not when ParkFocus itself
    // moved the focus away.
    if (!m_refreshing)
        UpdateData(TRUE);
}

BOOL CSquareID::PreTranslateMessage(MSG* msg)
{
    // The tips come first, as the base class may use the message up. A key sent to the main window
    // below still goes on to the base class afterwards.
    RelayBalloonTips(m_tips, msg);
    // Outside edit mode keys are the main window's commands and hotkeys.
    if (msg->message == WM_KEYDOWN && !m_editMode)
        SendCommand(UINT(msg->wParam));
    return CToolDialog::PreTranslateMessage(msg);
}
