// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirtal developers
#include "managers/ManagerPage.h"
#include "controls/RowColours.h"
#include "store/SettingKeys.h"

#include "controls/FocusSink.h"
#include "platform/win/Dc.h"
#include "platform/win/Display.h"
#include "platform/win/HeaderCtrl.h"
#include "platform/win/Input.h"
#include "store/AppGlobals.h"
#include "store/FailureReport.h"
#include "store/SendCommand.h"

namespace managers {

// Supplies the list helpers and the window frame that the tool pages build on. A page registers
// its lists with AddList; the frame then receives cell requests, header clicks, wheel turns and
// scroll keys and hands them to the page's virtual methods. Database failures come to
// ReportFailure, which rolls back, tells the user and then lets the page correct its lists.
// Closing goes through OnClose, which sends the page's close code and may lose the window while
// doing so.
void StyleList(CListCtrl& list)
{
    if (g_gridLines)
        list.SetExtendedStyle(LVS_EX_GRIDLINES, LVS_EX_GRIDLINES);
    list.SetExtendedStyle(LVS_EX_FULLROWSELECT, LVS_EX_FULLROWSELECT);
}

void CreateTips(CPPToolTip& tips, CWnd* owner)
{
    tips.Create(owner, TRUE);
    tips.SetShadow(10, 10, 50, TRUE, 7, 7);
}

// A positive offset moves on towards later rows.
void ScrollList(CListCtrl& list, bool up) { list.Scroll(CSize(0, up ? -30 : 30)); }

int ListFontHeight(int size, int dpi)
{
    // Stored sizes are normally negative: -11 at 96 dpi gives 15. A positive 11 would give -15 and
    // so falls back to 12.
    const int height = -MulDiv(size, dpi, 72);
    return height < 1 ? 12 : height;
}

void CreateListFont(CFont& font, CMusicDb& db, int own, int dpi)
{
    std::string size = db.GetSetting(keys::kMusicToolsListFontSize, own);
    const int italic = db.GetSettingInt(keys::kMusicToolsListFontItalic, own);
    const int weight = db.GetSettingInt(keys::kMusicToolsListFontBold, own);
    std::string face = db.GetSetting(keys::kMusicToolsListFontName, own);
    // Unset size and face get defaults here, while italic and weight are used as read.
    if (size.empty())
        size = "-11";
    if (face.empty())
        face = "MS Sans Serif";
    // Releases the font of an earlier call, so the same object can be filled again.
    font.DeleteObject();
    font.CreateFont(ListFontHeight(MyFunctions().StringToInt(size), dpi), 0, 0, 0, weight, BYTE(italic), 0, 0,
                    g_japanese ? 128 : 1, 0, 0, 0, 0x20, face.c_str());
}

std::vector<int> SelectedRows(const CListCtrl& list, int count)
{
    std::vector<int> rows;
    POSITION pos = list.GetFirstSelectedItemPosition();
    while (pos) {
        const int i = list.GetNextSelectedItem(pos);
        if (i >= 0 && i < count)
            rows.push_back(i);
    }
    return rows;
}

int SelectionMark(const CListCtrl& list, int count)
{
    const int mark = list.GetSelectionMark();
    return mark >= 0 && mark < count ? mark : -1;
}

// Item -1 addresses all rows in one call.
void SelectAll(CListCtrl& list) { list.SetItemState(-1, LVIS_SELECTED, LVIS_SELECTED); }

void KeyOrder::Reset(int entries, int keyCount)
{
    // A negative count is taken as 0 and leaves an empty order.
    order.resize(std::max(0, entries));
    std::iota(order.begin(), order.end(), 0);
    keys = keyCount;
    descending = 0;
}

void KeyOrder::Promote(int column, bool toggle)
{
    // A column outside the order is ignored, direction included.
    const auto it = std::find(order.begin(), order.end(), column);
    if (it == order.end())
        return;
    // Must come before the rotation, which would make every clicked column look like the leading
    // one.
    if (toggle)
        descending = it == order.begin() ? !descending : 0;
    // Moving column 2 forward turns 0, 1, 2, 3 into 2, 0, 1, 3. The others keep their order, so
    // earlier clicks go on deciding ties.
    std::rotate(order.begin(), it, it + 1);
}

std::vector<int> KeyOrder::Keys() const
{
    // The key count is held between 0 and the length of the order, so the range never runs past
    // the end.
    return std::vector<int>(order.begin(), order.begin() + std::min<size_t>(order.size(), size_t(std::max(0, keys))));
}

std::vector<int> ClickedFirstKeys(int column)
{
    // Column 2 gives 2, 0, 1, 3, 4, 5; column 9 gives 9 followed by 0 to 5, seven keys.
    std::vector<int> keys{column};
    for (int i = 0; i < 6; ++i)
        if (i != column)
            keys.push_back(i);
    return keys;
}

} // namespace managers

BEGIN_MESSAGE_MAP(CManagerPage, CDialogEx)
    ON_WM_CLOSE()
    ON_WM_HELPINFO()
    ON_WM_LBUTTONDOWN()
    ON_WM_TIMER()
    ON_WM_WINDOWPOSCHANGED()
    ON_WM_MOUSEWHEEL()
    ON_MESSAGE(UWM_QUICKLIST_GETITEM, OnGetCell)
END_MESSAGE_MAP()

CManagerPage::CManagerPage(UINT templateId, UINT closeCode, CWnd* parent)
    : CDialogEx(templateId, parent), m_closeCode(closeCode)
{
}

// Only the address is kept, so the list must live as long as the page uses it. The first one added
// is the default scroll target.
void CManagerPage::AddList(CQuickList& list) { m_lists.push_back(&list); }

void CManagerPage::ApplyListFont(int own)
{
    CClientDC dc(this);
    // One font serves all lists. It is a member because a window does not own the font it is
    // given, and it must outlast their use of it.
    managers::CreateListFont(m_listFont, m_db, own, dc.GetDeviceCaps(LOGPIXELSY));
    for (CQuickList* list : m_lists)
        list->SetFont(&m_listFont, TRUE);
}

void CManagerPage::StartFocusTimer(UINT ms) { m_focusTimer = SetTimer(kFocusTimer, ms); }

void CManagerPage::ParkFocus() { ParkFocusOnSink(*this); }

void CManagerPage::ReportFailure(const std::string& doing, const std::exception& error)
{
    // Rolled back first, so the batch is not left open while the failure is being told.
    m_db.AbortBatch();
    // Only a CppSQLite3Exception carries the database's file name; other errors are described
    // without one.
    const auto* db = dynamic_cast<const CppSQLite3Exception*>(&error);
    // The pages' handlers are the caller's commands: each failure is told.
    failure::Tell(failure::Describe(doing, error, db ? db->FileName() : std::string()));
    // The page corrects its row counts before the lists are redrawn, so they do not ask for rows
    // that are gone.
    AfterFailure();
    for (CQuickList* list : m_lists)
        list->Invalidate();
}

void CManagerPage::OnCancel() { OnClose(); }

void CManagerPage::OnClose()
{
    // The report normally destroys this window; the object itself is freed
    // only after this handler has returned, so nothing here may touch the
    // window once it is gone.
    if (m_closing)
        return;
    // Stops a second close that arrives while the first is being reported. It is cleared again
    // only if the window survives, so a hidden page can be closed another time.
    m_closing = true;
    BeforeClose();
    // Copied to a local because the members may not be read once the report has destroyed the
    // window.
    const HWND self = m_hWnd;
    SendCommand(m_closeCode);
    if (!::IsWindow(self))
        return;
    // No main window took the report: the page just hides.
    m_closing = false;
    ShowWindow(SW_HIDE);
}

BOOL CManagerPage::OnHelpInfo(HELPINFO*)
{
    SendCommand(CMD_HELP);
    return TRUE;
}

void CManagerPage::OnLButtonDown(UINT flags, CPoint point)
{
    ParkFocus();
    CDialogEx::OnLButtonDown(flags, point);
}

void CManagerPage::OnTimer(UINT_PTR id)
{
    if (id == kFocusTimer) {
        // Windows timers repeat, so this one is stopped at its first tick to move the focus just
        // once. The early return keeps its id from PageTimer; a page's own timers need other ids.
        KillTimer(kFocusTimer);
        m_focusTimer = 0;
        ParkFocus();
        return;
    }
    PageTimer(id);
    CDialogEx::OnTimer(id);
}

void CManagerPage::OnWindowPosChanged(WINDOWPOS* pos)
{
    CDialogEx::OnWindowPosChanged(pos);
    if (!m_hWnd)
        return;
    // A page's template grows with the display's dots per inch: the music
    // manager's is wider than a 1366-pixel screen at 120 dpi. A page lays its
    // controls out by its size, so it takes the screen's size instead.
    CRect outer;
    GetWindowRect(outer);
    const CRect work = win::WorkArea();
    // A hidden page is not shrunk; it is only laid out at the size it has.
    if (IsWindowVisible() && (outer.Width() > work.Width() || outer.Height() > work.Height())) {
        const int width = std::min<int>(outer.Width(), work.Width());
        const int height = std::min<int>(outer.Height(), work.Height());
        // With a work area from 0 to 1366, a page 1600 wide at left 100 becomes 1366 wide at left
        // 0. The outer max keeps the top left corner inside the area.
        SetWindowPos(nullptr, std::max<int>(work.left, std::min<int>(outer.left, work.right - width)),
                     std::max<int>(work.top, std::min<int>(outer.top, work.bottom - height)), width, height,
                     SWP_NOZORDER | SWP_NOACTIVATE);
        // The resize sends this message again, and that inner call, with a size that now fits,
        // does the layout.
        return;
    }
    CRect client;
    GetClientRect(client);
    LayoutControls(client.Width(), client.Height());
}

void CManagerPage::LayoutControls(int, int) { UpdateData(FALSE); }

CListCtrl* CManagerPage::ScrollTarget(CPoint) { return m_lists.empty() ? nullptr : m_lists.front(); }

BOOL CManagerPage::OnMouseWheel(UINT, short delta, CPoint point)
{
    if (CListCtrl* list = ScrollTarget(point))
        managers::ScrollList(*list, delta > 0);
    return TRUE;
}

BOOL CManagerPage::PreTranslateMessage(MSG* msg)
{
    // Relayed before any key handling, since the branches below can return early.
    if (g_tooltipsOn && m_tips.m_hWnd)
        m_tips.RelayEvent(msg);
    if (msg->message == WM_KEYDOWN) {
        // The page's own keys go first and can take even a scroll key.
        if (PageKey(msg))
            return TRUE;
        const WPARAM key = msg->wParam;
        const bool up = key == VK_PRIOR || key == VK_UP;
        const bool down = key == VK_NEXT || key == VK_DOWN;
        if (up || down) {
            CPoint at;
            ::GetCursorPos(&at);
            // The list is chosen by the mouse position and not by the focus. Page keys and arrow
            // keys both move it by the same single step.
            if (CListCtrl* list = ScrollTarget(at))
                managers::ScrollList(*list, up);
            // FALSE lets the key go on to the focused control; otherwise the dialog's navigation
            // sees it next.
            if (PassesScrollKeys())
                return FALSE;
        }
    }
    return CDialogEx::PreTranslateMessage(msg);
}

LRESULT CManagerPage::OnGetCell(WPARAM wParam, LPARAM lParam)
{
    auto* cell = reinterpret_cast<ListCellData*>(lParam);
    if (!cell)
        return 0;
    // Striped before the page supplies the cell, so the page can still replace the row's colours.
    StripeRow(*cell, g_colorAllRows != 0);
    SupplyCell(reinterpret_cast<HWND>(wParam), *cell);
    return 0;
}

BOOL CManagerPage::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    const auto* hdr = reinterpret_cast<const NMHDR*>(lParam);
    if (hdr && hdr->code == HDN_ITEMCLICK) {
        CListCtrl* clicked = nullptr;
        for (CQuickList* list : m_lists) {
            const CHeaderCtrl* header = list->GetHeaderCtrl();
            // The click may be reported by the list or by its header control, so both handles are
            // compared.
            if (list->m_hWnd == hdr->hwndFrom || (header && header->m_hWnd == hdr->hwndFrom))
                clicked = list;
        }
        // Called even when no registered list matches; the page must then cope with a null list.
        HeaderClicked(clicked, reinterpret_cast<const NMHEADER*>(hdr)->iItem);
        if (result)
            *result = 0;
        return TRUE;
    }
    return CDialogEx::OnNotify(wParam, lParam, result);
}
