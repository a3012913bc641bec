// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirtal developers
#include "controls/ReportCtrl.h"

#include "controls/DateText.h"
#include "platform/win/Dc.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace {

// The styles every way of making the list ends with.
constexpr DWORD kStyleCleared = LVS_TYPEMASK | LVS_EDITLABELS | LVS_NOSCROLL;
// WS_VISIBLE counts when Create makes the window; the later style fix-ups mask it out, so they
// don't show a list that was made hidden.
constexpr DWORD kStyleForced = WS_CHILD | WS_VISIBLE | WS_HSCROLL | WS_VSCROLL | LVS_REPORT;
constexpr DWORD kExStyleForced = LVS_EX_FULLROWSELECT | LVS_EX_SUBITEMIMAGES;

// Splits at the separator; empty pieces are dropped, the others kept as they are.
std::vector<std::string> pieces(const std::string& text, char separator)
{
    std::vector<std::string> out;
    size_t start = 0;
    // The bound includes size() so that a last piece ending at the text's end is still taken;
    // start then becomes size() + 1 and the loop stops. "a;;b" gives "a" (0 to 1), drops the empty
    // piece at 2, gives "b" (3 to 4) and ends with start at 5.
    while (start <= text.size()) {
        size_t end = text.find(separator, start);
        if (end == std::string::npos)
            end = text.size();
        if (end > start)
            out.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return out;
}

// The whole text read as a number in base 16, as strtoul reads it.
bool wholeHex(const std::string& text, unsigned long& value)
{
    if (text.empty())
        return false;
    char* end = nullptr;
    errno = 0;
    value = std::strtoul(text.c_str(), &end, 16);
    // Both tests are needed: end must have moved, so that something was read, and must stand on
    // the terminator, so that nothing is left over. "1F" passes as 31, "1.5" stops at the point
    // and fails.
    return end != text.c_str() && *end == '\0';
}

// The whole text, or all of it but one trailing "%", read as a decimal number.
bool wholeNumber(const std::string& text, double& value)
{
    if (text.empty())
        return false;
    char* end = nullptr;
    value = std::strtod(text.c_str(), &end);
    // "12.5" and "12.5%" both give 12.5; "12.5 %" and "12%%" fail, since after the number there
    // may be nothing or exactly one percent sign.
    return end != text.c_str() && (*end == '\0' || (end[0] == '%' && end[1] == '\0'));
}

// Three-way result built from operator< alone: -1, 0 or 1, the form the list's sort callback has
// to return.
template <class T> int order(const T& a, const T& b) { return a < b ? -1 : (b < a ? 1 : 0); }

} // namespace

// The in-place edit box: leaving it ends the edit and keeps the text.
class CReportCtrl::EditBox : public CEdit {
public:
    explicit EditBox(CReportCtrl& owner) : m_owner(owner) {}

protected:
    DECLARE_MESSAGE_MAP()
    void OnKillFocus(CWnd* next)
    {
        CEdit::OnKillFocus(next);
        // Clicking elsewhere therefore commits what was typed. When no edit is open, EndEdit
        // returns at once, so a late loss of focus does no harm.
        m_owner.EndEdit(TRUE);
    }

private:
    CReportCtrl& m_owner;
};

BEGIN_MESSAGE_MAP(CReportCtrl::EditBox, CEdit)
    ON_WM_KILLFOCUS()
END_MESSAGE_MAP()

BEGIN_MESSAGE_MAP(CReportCtrl, CListCtrl)
    ON_WM_CREATE()
    ON_WM_DESTROY()
    ON_NOTIFY_REFLECT(NM_CUSTOMDRAW, OnCustomDraw)
    ON_NOTIFY_REFLECT(LVN_COLUMNCLICK, OnColumnClick)
    ON_MESSAGE(WM_LBUTTONDOWN, OnLButtonDown)
    ON_MESSAGE(WM_LBUTTONDBLCLK, OnLButtonDblClk)
    ON_MESSAGE(WM_RBUTTONDOWN, OnRButtonDown)
    ON_MESSAGE(WM_RBUTTONDBLCLK, OnRButtonDblClk)
    ON_MESSAGE(WM_MBUTTONDOWN, OnMButtonDown)
END_MESSAGE_MAP()

CReportCtrl::CReportCtrl() : m_editBox(std::make_unique<EditBox>(*this)), m_edit(*m_editBox) {}

CReportCtrl::~CReportCtrl()
{
    // The rows' records go with this object; the window must not point at them.
    if (m_hWnd)
        for (int i = 0; i < CListCtrl::GetItemCount(); ++i)
            if (ReportRowData* d = rowData(i))
                CListCtrl::SetItemData(i, DWORD_PTR(d->data));
}

// Without a parent nothing is created; without a rectangle the list fills the parent's client
// area. The caller's style is kept except for the bits that would change the view type, turn on
// the control's own label editing or stop scrolling.
BOOL CReportCtrl::Create(CWnd* parent, UINT id, const RECT* rect, DWORD style)
{
    if (!parent)
        return FALSE;
    CRect r;
    if (rect)
        r = *rect;
    else
        parent->GetClientRect(&r);
    return CListCtrl::Create((style & ~kStyleCleared) | kStyleForced, r, parent, id);
}

int CReportCtrl::OnCreate(LPCREATESTRUCT cs)
{
    if (CWnd::OnCreate(cs) == -1)
        return -1;
    ModifyStyle(kStyleCleared, kStyleForced & ~WS_VISIBLE);
    // Setting the extended style to its present value looks idle, but the message passes through
    // DefWindowProc below, which adds the forced bits.
    SetExtendedStyle(GetExtendedStyle());
    return 0;
}

void CReportCtrl::PreSubclassWindow()
{
    CListCtrl::PreSubclassWindow();
    // Taking over a template's list keeps it shown or hidden as the template has it.
    ModifyStyle(kStyleCleared, kStyleForced & ~WS_VISIBLE);
    CListCtrl::SetExtendedStyle(kExStyleForced);
}

// wParam is the mask of bits to change and 0 means that lParam replaces them all. A zero mask is
// therefore left at zero: putting the forced bits into it would limit the change to those two and
// lose the rest of lParam.
LRESULT CReportCtrl::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == LVM_SETEXTENDEDLISTVIEWSTYLE) {
        // Full-row select and sub-item images are always on.
        if (wParam)
            wParam |= kExStyleForced;
        lParam |= kExStyleForced;
    }
    return CListCtrl::DefWindowProc(message, wParam, lParam);
}

void CReportCtrl::OnDestroy()
{
    // The edit box's window goes with the list's children.
    EndEdit(FALSE);
    // The records have to go while the window still answers, because freeing a row reads and
    // rewrites its item data.
    DeleteAllItems(RC_ITEM_ALL);
    CListCtrl::OnDestroy();
}

// ---- Row records ----------------------------------------------------------------------

ReportRowData* CReportCtrl::recordOf(LPARAM data) const
{
    // The value is used as a key and is not dereferenced before it is found, so item data that is
    // no record of this list gives null instead of a bad read.
    auto it = m_rows.find(reinterpret_cast<const ReportRowData*>(data));
    return it == m_rows.end() ? nullptr : it->second.get();
}

// Gives null for a row out of range as well as for one without a record, so callers test the
// result instead of the index.
ReportRowData* CReportCtrl::rowData(int row) const
{
    if (row < 0 || row >= CListCtrl::GetItemCount())
        return nullptr;
    return recordOf(LPARAM(CListCtrl::GetItemData(row)));
}

void CReportCtrl::freeRow(int row)
{
    if (ReportRowData* d = rowData(row)) {
        // The caller's own item data goes back into the row before the record is erased; the other
        // way round, the row would hold a dangling address and d->data would be read after its
        // release.
        CListCtrl::SetItemData(row, DWORD_PTR(d->data));
        m_rows.erase(d);
    }
}

// Makes the records' texts match the control again after the columns have moved. Sorting compares
// these copies and not the cells. Colours can't be reloaded this way, as the records are where
// they are kept, so the column methods shift them by hand.
void CReportCtrl::reloadTexts()
{
    const int columns = GetColumnCount();
    for (int i = 0; i < CListCtrl::GetItemCount(); ++i)
        if (ReportRowData* d = rowData(i)) {
            d->texts.resize(size_t(columns));
            for (int c = 0; c < columns; ++c)
                d->texts[size_t(c)] = CListCtrl::GetItemText(i, c);
        }
}

// Called when texts or rows change, since the rows may then be out of order. With -1 no column
// counts as sorted: the next header click sorts ascending, and SortItems doesn't refuse the column
// it sorted last.
void CReportCtrl::forgetSort()
{
    m_sortColumn = -1;
    m_sortAscending = true;
}

// ---- Columns --------------------------------------------------------------------------

BOOL CReportCtrl::SetColumnHeader(const std::string& spec)
{
    // Rows go before columns, so that DeleteColumn has no records left to shift and reload for
    // each column removed.
    DeleteAllItems(RC_ITEM_ALL);
    DeleteAllColumns();
    int made = 0;
    for (const std::string& entry : pieces(spec, ';')) {
        const std::vector<std::string> parts = pieces(entry, ',');
        if (parts.empty())
            continue;
        // An entry is heading, width, alignment: "Title,200;Length,60,2" makes a left-aligned
        // column 200 wide and a right-aligned one 60 wide. "Title" alone gets width 100, left.
        // Fields are counted after empty ones are dropped, so a width can't be skipped by leaving
        // it blank.
        const int width = parts.size() > 1 ? std::atoi(parts[1].c_str()) : 100;
        const int kind = parts.size() > 2 ? std::atoi(parts[2].c_str()) : 0;
        const int format = kind == 1 ? LVCFMT_CENTER : (kind == 2 ? LVCFMT_RIGHT : LVCFMT_LEFT);
        if (InsertColumn(GetColumnCount(), parts[0], format, width) >= 0)
            ++made;
    }
    return made > 0;
}

int CReportCtrl::InsertColumn(int index, const std::string& heading, int format, int width, int subItem)
{
    // An open edit remembers its column by index, which the insertion may shift, so it is
    // committed while the index still fits.
    EndEdit(TRUE);
    const int at = CListCtrl::InsertColumn(index, heading, format, width, subItem);
    if (at < 0)
        return -1;
    for (auto& entry : m_rows) {
        ReportRowData& d = *entry.second;
        // The control may place the column elsewhere than asked, so its answer is used. The
        // position is cut to the vector's length because a record can hold fewer entries than
        // there are columns, and inserting past the end is undefined.
        const size_t i = std::min(size_t(at), d.texts.size());
        d.texts.insert(d.texts.begin() + long(i), std::string());
        d.textColors.insert(d.textColors.begin() + long(std::min(i, d.textColors.size())),
                            GetSysColor(COLOR_WINDOWTEXT));
        d.backColors.insert(d.backColors.begin() + long(std::min(i, d.backColors.size())), GetSysColor(COLOR_WINDOW));
    }
    reloadTexts();
    return at;
}

BOOL CReportCtrl::DeleteColumn(int index)
{
    EndEdit(TRUE);
    if (!CListCtrl::DeleteColumn(index))
        return FALSE;
    for (auto& entry : m_rows) {
        ReportRowData& d = *entry.second;
        // Colours move with their columns: when column 1 of 3 goes, the colours of column 2 become
        // those of column 1. A vector too short to reach the index has nothing to remove.
        for (auto* v : {&d.textColors, &d.backColors})
            if (size_t(index) < v->size())
                v->erase(v->begin() + index);
        if (size_t(index) < d.texts.size())
            d.texts.erase(d.texts.begin() + index);
    }
    reloadTexts();
    return TRUE;
}

BOOL CReportCtrl::DeleteAllColumns()
{
    // Column 0 is removed again and again as the others move down. A refusal ends the loop, which
    // would otherwise not finish.
    while (GetColumnCount() > 0)
        if (!DeleteColumn(0))
            return FALSE;
    return TRUE;
}

// ---- Rows -----------------------------------------------------------------------------

int CReportCtrl::InsertItem(int index, const std::string& text)
{
    EndEdit(TRUE);
    forgetSort();
    const int row = CListCtrl::InsertItem(index, text);
    if (row < 0)
        return -1;
    auto d = std::make_unique<ReportRowData>();
    const size_t columns = size_t(std::max(GetColumnCount(), 1));
    // The row's item data is about to become the address of its record, so the value it holds now
    // is saved in the record, from where freeRow puts it back. At least one column is assumed
    // above because texts[0] is written even when the list has none.
    d->data = LPARAM(CListCtrl::GetItemData(row));
    d->texts.resize(columns);
    d->texts[0] = text;
    d->textColors.assign(columns, GetSysColor(COLOR_WINDOWTEXT));
    d->backColors.assign(columns, GetSysColor(COLOR_WINDOW));
    CListCtrl::SetItemData(row, DWORD_PTR(d.get()));
    // m_rows owns the record and the row merely points at it. Moving the unique_ptr doesn't move
    // the record, so the address just stored in the row stays good.
    m_rows.emplace(d.get(), std::move(d));
    return row;
}

BOOL CReportCtrl::SetItemText(int row, int column, const std::string& text)
{
    EndEdit(TRUE);
    forgetSort();
    if (!CListCtrl::SetItemText(row, column, text))
        return FALSE;
    // The control took the text first, so a refused cell leaves the record as it was. Past that
    // point both must hold the same text, or the next sort would go by the old one.
    if (ReportRowData* d = rowData(row)) {
        if (d->texts.size() <= size_t(column))
            d->texts.resize(size_t(column) + 1);
        d->texts[size_t(column)] = text;
    }
    return TRUE;
}

BOOL CReportCtrl::DeleteItem(int row, BOOL selectNext)
{
    // An edit in the row being deleted is dropped, one in another row is saved: while row 3 is
    // being edited, deleting row 5 keeps the typed text and deleting row 3 discards it.
    EndEdit(m_editRow != row);
    if (row < 0 || row >= CListCtrl::GetItemCount())
        return FALSE;
    // The next row is selected while it is still row + 1; after the deletion it sits at row.
    // Behind the last row there is none, and SetItemStates just returns FALSE.
    if (selectNext)
        SetItemStates(row + 1, RC_ITEM_SELECTED);
    freeRow(row);
    return CListCtrl::DeleteItem(row);
}

int CReportCtrl::DeleteAllItems(DWORD filter)
{
    EndEdit(FALSE);
    // The whole list is emptied in one go: the rows get their own data back, then the records are
    // cleared, then the control drops its items. The result is the number of rows there were.
    if (filter & RC_ITEM_ALL) {
        const int count = CListCtrl::GetItemCount();
        for (int i = 0; i < count; ++i)
            freeRow(i);
        m_rows.clear();
        CListCtrl::DeleteAllItems();
        return count;
    }
    int deleted = 0;
    // Runs from the bottom up, since deleting a row moves those below it: going down, the row
    // after a deleted one would be passed over.
    for (int i = CListCtrl::GetItemCount() - 1; i >= 0; --i)
        if (matches(i, filter) && DeleteItem(i, FALSE))
            ++deleted;
    return deleted;
}

bool CReportCtrl::matches(int row, DWORD filter) const
{
    if (row < 0 || row >= CListCtrl::GetItemCount() || filter == 0)
        return false;
    if (filter & RC_ITEM_ALL)
        return true;
    const UINT state = GetItemState(row, LVIS_SELECTED | LVIS_FOCUSED);
    const bool selected = (state & LVIS_SELECTED) != 0;
    const bool focused = (state & LVIS_FOCUSED) != 0;
    const bool checked = GetCheck(row) != FALSE;
    // Each bit in the filter is a demand and all of them must hold: selected with unchecked finds
    // rows that are both. A pair of opposites, such as checked with unchecked, matches no row, and
    // so does a filter of 0.
    return (!(filter & RC_ITEM_SELECTED) || selected) && (!(filter & RC_ITEM_UNSELECTED) || !selected) &&
           (!(filter & RC_ITEM_CHECKED) || checked) && (!(filter & RC_ITEM_UNCHECKED) || !checked) &&
           (!(filter & RC_ITEM_FOCUSED) || focused) && (!(filter & RC_ITEM_UNFOCUSED) || !focused);
}

int CReportCtrl::GetItemCount(DWORD filter) const
{
    if (filter & RC_ITEM_ALL)
        return CListCtrl::GetItemCount();
    int n = 0;
    for (int i = 0; i < CListCtrl::GetItemCount(); ++i)
        n += matches(i, filter) ? 1 : 0;
    return n;
}

int CReportCtrl::FindItem(DWORD filter, int start) const
{
    // The search begins behind start, so -1 covers the whole list and passing the last result back
    // in finds the next match. It doesn't wrap round.
    for (int i = std::max(start + 1, 0); i < CListCtrl::GetItemCount(); ++i)
        if (matches(i, filter))
            return i;
    return -1;
}

// The actions run in a fixed order, so of two opposites the "un" action comes last and wins. The
// result is FALSE if one of the steps failed, though the others are still carried out.
BOOL CReportCtrl::SetItemStates(int row, DWORD actions)
{
    if (row < 0 || row >= CListCtrl::GetItemCount())
        return FALSE;
    BOOL ok = TRUE;
    if (actions & RC_ITEM_SELECTED)
        ok &= SetItemState(row, LVIS_SELECTED, LVIS_SELECTED);
    if (actions & RC_ITEM_UNSELECTED)
        ok &= SetItemState(row, 0, LVIS_SELECTED);
    if (actions & RC_ITEM_CHECKED)
        ok &= SetCheck(row, TRUE);
    if (actions & RC_ITEM_UNCHECKED)
        ok &= SetCheck(row, FALSE);
    if (actions & RC_ITEM_FOCUSED)
        ok &= SetItemState(row, LVIS_FOCUSED, LVIS_FOCUSED);
    if (actions & RC_ITEM_UNFOCUSED)
        ok &= SetItemState(row, 0, LVIS_FOCUSED);
    // Comes after the check is set, because ensureSingleCheck keeps the given row only if it is
    // checked by then.
    if (actions & RC_ITEM_CHECKED)
        ensureSingleCheck(row);
    return ok;
}

int CReportCtrl::SetAllItemStates(DWORD filter, DWORD actions)
{
    if (!filter || !actions)
        return 0;
    // Checking is taken out of the per-row actions because SetItemStates would enforce the single
    // check at every row and uncheck others, changing which rows still match. Instead all matching
    // rows are checked and the rule is applied once at the end, where the topmost checked row
    // stays: of rows 2, 5 and 7, row 2.
    const DWORD each = actions & ~DWORD(RC_ITEM_CHECKED);
    int n = 0;
    for (int i = 0; i < CListCtrl::GetItemCount(); ++i) {
        if (!matches(i, filter))
            continue;
        if (each)
            SetItemStates(i, each);
        if (actions & RC_ITEM_CHECKED)
            SetCheck(i, TRUE);
        // Counts rows that matched the filter, whether or not their state changed.
        ++n;
    }
    if (actions & RC_ITEM_CHECKED)
        ensureSingleCheck(-1);
    return n;
}

void CReportCtrl::ensureSingleCheck(int row)
{
    if (m_checkMode != RC_CHKBOX_SINGLE)
        return;
    // One row keeps its check: the given one, else the first checked.
    const int count = CListCtrl::GetItemCount();
    int keep = row;
    if (keep < 0 || keep >= count || !GetCheck(keep)) {
        keep = -1;
        for (int i = 0; i < count && keep < 0; ++i)
            if (GetCheck(i))
                keep = i;
    }
    for (int i = 0; i < count; ++i)
        if (i != keep && GetCheck(i))
            SetCheck(i, FALSE);
}

// ---- Colours --------------------------------------------------------------------------

void CReportCtrl::SetItemBkColor(int row, int column, COLORREF color, BOOL redraw)
{
    if (color == COLORREF(-1))
        color = GetSysColor(COLOR_WINDOW);
    const int rows = CListCtrl::GetItemCount();
    const int columns = GetColumnCount();
    // An index out of range stands for all: row -1 with column 2 colours the whole of column 2,
    // and -1 for both colours every cell. A colour of -1 has already been turned into the system's
    // window colour.
    const bool oneRow = row >= 0 && row < rows;
    const bool oneColumn = column >= 0 && column < columns;
    for (int r = oneRow ? row : 0; r < (oneRow ? row + 1 : rows); ++r) {
        ReportRowData* d = rowData(r);
        if (!d)
            continue;
        if (d->backColors.size() < size_t(columns))
            d->backColors.resize(size_t(columns), GetSysColor(COLOR_WINDOW));
        for (int c = oneColumn ? column : 0; c < (oneColumn ? column + 1 : columns); ++c)
            d->backColors[size_t(c)] = color;
    }
    // The rows themselves repaint: the list's frame alone would keep the old colours on screen.
    if (redraw && m_hWnd)
        RedrawItems(oneRow ? row : 0, oneRow ? row : rows - 1);
}

COLORREF CReportCtrl::GetItemBkColor(int row, int column) const
{
    // COLORREF(-1) reports that there is no such cell or no record. A cell set to -1 doesn't read
    // back so, since the setter stores the window colour for it.
    const ReportRowData* d = rowData(row);
    if (!d || column < 0 || column >= GetColumnCount() || size_t(column) >= d->backColors.size())
        return COLORREF(-1);
    return d->backColors[size_t(column)];
}

void CReportCtrl::SetGridLines(BOOL on) { CListCtrl::SetExtendedStyle(LVS_EX_GRIDLINES, on ? LVS_EX_GRIDLINES : 0); }

void CReportCtrl::OnCustomDraw(NMHDR* hdr, LRESULT* result)
{
    auto* cd = reinterpret_cast<NMLVCUSTOMDRAW*>(hdr);
    switch (cd->nmcd.dwDrawStage) {
    // The control asks stage by stage, and the answer to one stage decides whether the next is
    // sent. Without these two answers the sub-item stage, where the colours are set, wouldn't
    // come.
    case CDDS_PREPAINT: *result = CDRF_NOTIFYITEMDRAW; return;
    case CDDS_ITEMPREPAINT: *result = CDRF_NOTIFYSUBITEMDRAW; return;
    case CDDS_ITEMPREPAINT | CDDS_SUBITEM:
        if (const ReportRowData* d = recordOf(cd->nmcd.lItemlParam)) {
            const size_t c = size_t(cd->iSubItem);
            if (c < d->textColors.size())
                cd->clrText = d->textColors[c];
            if (c < d->backColors.size())
                cd->clrTextBk = d->backColors[c];
            // Plain text on a dark row (the blue of the current marker) turns white, or it
            // could not be read.
            const COLORREF back = cd->clrTextBk;
            // The weights add up to 1000, so the sum is brightness from 0 to 255 times 1000 and
            // the limit is 60. Pure blue gives 255 * 114 = 29070 and gets white text; pure red
            // gives 255 * 299 = 76245 and keeps its text. A text colour other than the system's is
            // left alone.
            if (back != CLR_DEFAULT && back != COLORREF(-1) && cd->clrText == GetSysColor(COLOR_WINDOWTEXT) &&
                GetRValue(back) * 299 + GetGValue(back) * 587 + GetBValue(back) * 114 < 60 * 1000)
                cd->clrText = RGB(255, 255, 255);
        }
        *result = CDRF_DODEFAULT;
        return;
    default: *result = CDRF_DODEFAULT; return;
    }
}

// ---- Sorting --------------------------------------------------------------------------

void CReportCtrl::OnColumnClick(NMHDR* hdr, LRESULT* result)
{
    const int column = reinterpret_cast<NMLISTVIEW*>(hdr)->iSubItem;
    // A column not sorted last starts ascending; a second click on the same one turns the order
    // round, a third turns it back.
    const bool ascending = column != m_sortColumn || !m_sortAscending;
    SortItems(column, ascending);
    *result = 0;
}

BOOL CReportCtrl::SortItems(int column, BOOL ascending)
{
    EndEdit(TRUE);
    if (column < 0 || column >= GetColumnCount())
        return FALSE;
    CHeaderCtrl* header = GetHeaderCtrl();
    // A header without buttons can't be clicked for sorting, and calls from code are refused in
    // the same way.
    if (!header || !(header->GetStyle() & HDS_BUTTONS))
        return FALSE;
    if (column == m_sortColumn && bool(ascending) == m_sortAscending)
        return FALSE;
    // Both fields are set before the sort starts, as CompareItems reads column and direction from
    // them during it.
    m_sortColumn = column;
    m_sortAscending = ascending != FALSE;
    CListCtrl::SortItems(&CReportCtrl::compareRows, DWORD_PTR(this));
    // The parent hears of the new order once the rows are in place, so row numbers it looks up in
    // its handler are the new ones.
    if (CWnd* parent = GetParent())
        parent->SendMessage(UWM_REPORT_SORTED, WPARAM(column), LPARAM(m_sortAscending));
    return TRUE;
}

// The control hands over the item data of two rows, here the addresses of their records, and the
// list itself as the third value. Rows without a record come before the others in both directions,
// and two of them count as equal.
int CReportCtrl::compareRows(LPARAM a, LPARAM b, LPARAM self)
{
    const auto* list = reinterpret_cast<const CReportCtrl*>(self);
    const ReportRowData* ra = list->recordOf(a);
    const ReportRowData* rb = list->recordOf(b);
    if (!ra || !rb)
        return order(ra != nullptr, rb != nullptr);
    return list->CompareItems(*ra, *rb);
}

int CReportCtrl::CompareItems(const ReportRowData& a, const ReportRowData& b) const
{
    // Descending order is had by swapping the rows, so the comparisons below are written once, for
    // ascending.
    const ReportRowData& first = m_sortAscending ? a : b;
    const ReportRowData& second = m_sortAscending ? b : a;
    const size_t c = size_t(std::max(m_sortColumn, 0));
    const std::string& x = c < first.texts.size() ? first.texts[c] : std::string();
    const std::string& y = c < second.texts.size() ? second.texts[c] : std::string();

    unsigned long hx = 0, hy = 0;
    // A reading counts only if both texts allow it, else the next one is tried: hexadecimal,
    // decimal, date, plain bytes. "10" and "9" compare as 16 and 9, so 9 comes first, where strcmp
    // would put "10" first. "7.5%" and "12%" fail as hexadecimal and compare as 7.5 and 12.
    if (wholeHex(x, hx) && wholeHex(y, hy))
        return order(hx, hy);
    double dx = 0, dy = 0;
    if (wholeNumber(x, dx) && wholeNumber(y, dy))
        return order(dx, dy);
    double tx = 0, ty = 0;
    if (ParseDateTimeText(x, tx) && ParseDateTimeText(y, ty))
        return order(tx, ty);
    const int r = std::strcmp(x.c_str(), y.c_str());
    return r < 0 ? -1 : (r > 0 ? 1 : 0);
}

// ---- Mouse and check boxes ------------------------------------------------------------

LRESULT CReportCtrl::OnLButtonDown(WPARAM, LPARAM lParam) { return mouseButton(WM_LBUTTONDOWN, lParam); }
LRESULT CReportCtrl::OnLButtonDblClk(WPARAM, LPARAM lParam) { return mouseButton(WM_LBUTTONDBLCLK, lParam); }
LRESULT CReportCtrl::OnRButtonDown(WPARAM, LPARAM lParam) { return mouseButton(WM_RBUTTONDOWN, lParam); }
LRESULT CReportCtrl::OnRButtonDblClk(WPARAM, LPARAM lParam) { return mouseButton(WM_RBUTTONDBLCLK, lParam); }
LRESULT CReportCtrl::OnMButtonDown(WPARAM, LPARAM lParam) { return mouseButton(WM_MBUTTONDOWN, lParam); }

// Shared path of the button messages. It notes the row's state, lets the control do its own work,
// then compares: a changed check goes to handleCheckClick, and a left click on the row that was
// already current may open the edit box.
LRESULT CReportCtrl::mouseButton(UINT message, LPARAM lParam)
{
    LVHITTESTINFO hit;
    hit.pt = POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    SubItemHitTest(&hit);
    const int row = hit.iItem;
    const int column = hit.iSubItem;
    const bool valid = row >= 0 && row < CListCtrl::GetItemCount();
    // These three are read before Default() and EndEdit, which change them: the control toggles
    // the check and selects the row, and EndEdit closes the edit. Read later, a first click on a
    // row would look like a click on the current one.
    const bool checkedBefore = valid && GetCheck(row);
    const bool wasEditing = IsEditing();
    const bool wasCurrent = message == WM_LBUTTONDOWN && valid &&
                            GetItemState(row, LVIS_SELECTED | LVIS_FOCUSED) == (LVIS_SELECTED | LVIS_FOCUSED);
    EndEdit(TRUE);
    // The default handling notifies the parent, which may destroy the list or delete rows in
    // reply. The handle is kept in a local to test for that, and the row is checked against the
    // count again below.
    const HWND self = m_hWnd;
    const LRESULT r = Default();
    if (!IsWindow(self))
        return r;
    const bool checkedAfter = valid && row < CListCtrl::GetItemCount() && GetCheck(row);
    const BOOL changed = handleCheckClick(valid ? row : -1, checkedBefore, checkedAfter, message);
    if (message == WM_LBUTTONDOWN && m_editable && !changed && !wasEditing && wasCurrent && IsWindow(self))
        StartEdit(row, column);
    return r;
}

BOOL CReportCtrl::handleCheckClick(int row, bool checkedBefore, bool checkedAfter, UINT message)
{
    // FALSE means that the click changed no check box, which leaves the caller free to start an
    // edit.
    if (row < 0 || row >= CListCtrl::GetItemCount() || m_checkMode == RC_CHKBOX_NONE || checkedBefore == checkedAfter)
        return FALSE;
    if (m_checkMode == RC_CHKBOX_FIXED) {
        // In the fixed mode the control has already toggled the box, so it is put back. TRUE still
        // comes back, so the click doesn't open the edit box; the parent isn't told.
        SetCheck(row, checkedBefore);
        return TRUE;
    }
    if (m_checkMode == RC_CHKBOX_SINGLE && checkedAfter) {
        // This unchecks the clicked row along with the rest, hence the check set again right after
        // it.
        SetAllItemStates(RC_ITEM_CHECKED, RC_ITEM_UNCHECKED);
        SetCheck(row, TRUE);
    }
    // A click on a check box also makes its row the one selected row, before the parent is told,
    // so a handler that asks for the selection finds this row.
    SetAllItemStates(RC_ITEM_SELECTED, RC_ITEM_UNSELECTED);
    SetItemStates(row, RC_ITEM_SELECTED | RC_ITEM_FOCUSED);
    if (CWnd* parent = GetParent())
        parent->SendMessage(UWM_REPORT_CHECKBOX, WPARAM(row), LPARAM(message));
    return TRUE;
}

// ---- In-place editing -----------------------------------------------------------------

void CReportCtrl::SetEditable(BOOL editable)
{
    if (!editable)
        EndEdit(TRUE);
    m_editable = editable != FALSE;
}

BOOL CReportCtrl::StartEdit(int row, int column)
{
    if (!m_editable || !m_hWnd || row < 0 || row >= CListCtrl::GetItemCount() || column < 0 ||
        column >= GetColumnCount())
        return FALSE;
    // Asking for the cell already being edited changes nothing, so what has been typed so far
    // stays.
    if (row == m_editRow && column == m_editColumn)
        return TRUE;
    EndEdit(TRUE);
    SetAllItemStates(RC_ITEM_SELECTED, RC_ITEM_UNSELECTED);
    SetItemStates(row, RC_ITEM_SELECTED | RC_ITEM_FOCUSED);

    LVCOLUMN info;
    info.mask = LVCF_FMT;
    GetColumn(column, &info);
    const int justify = info.fmt & LVCFMT_JUSTIFYMASK;
    const int align = justify == LVCFMT_CENTER ? 1 : (justify == LVCFMT_RIGHT ? 2 : 0);
    // An edit box takes its alignment when it is created, so a column aligned otherwise needs a
    // new box; in other cases the hidden one is used again.
    if (m_edit.m_hWnd && align != m_editAlign)
        m_edit.DestroyWindow();
    m_editAlign = align;
    if (!m_edit.m_hWnd) {
        const DWORD style = DWORD(align == 1 ? ES_CENTER : (align == 2 ? ES_RIGHT : 0)) | WS_CHILD | WS_BORDER |
                            ES_AUTOHSCROLL | ES_NOHIDESEL;
        if (!m_edit.Create(style, CRect(0, 0, 1, 1), this, 0))
            return FALSE;
    }
    m_edit.SetFont(GetFont());
    CRect cell;
    // LVIR_LABEL matters for column 0, where the bounds of the item would span the whole row.
    GetSubItemRect(row, column, LVIR_LABEL, cell);
    m_edit.MoveWindow(&cell);
    // The edit counts as open from here, after the box is known to exist; a failed creation above
    // leaves no edit behind.
    m_editRow = row;
    m_editColumn = column;
    m_oldText = CListCtrl::GetItemText(row, column);
    m_edit.SetWindowText(m_oldText);
    m_edit.ShowWindow(SW_SHOW);
    m_edit.SetSel(0, -1);
    m_edit.SetFocus();
    return TRUE;
}

// Returns TRUE only when a new text was stored: a cancelled edit, an unchanged text or no open
// edit gives FALSE. The box is hidden and kept for the next edit.
BOOL CReportCtrl::EndEdit(BOOL commit)
{
    if (m_editRow < 0)
        return FALSE;
    // The edit is over before the box goes, so its losing the focus ends nothing twice.
    const int row = m_editRow;
    const int column = m_editColumn;
    const std::string old = std::move(m_oldText);
    m_oldText.clear();
    m_editRow = m_editColumn = -1;
    BOOL changed = FALSE;
    if (commit && m_edit.m_hWnd) {
        const std::string text = m_edit.GetWindowText();
        // An unchanged text is not written, so opening and leaving a cell doesn't forget the sort
        // order. The row is checked again because the list may have become shorter since the edit
        // began.
        if (text != old && row < CListCtrl::GetItemCount() && CListCtrl::SetItemText(row, column, text)) {
            if (ReportRowData* d = rowData(row)) {
                if (d->texts.size() <= size_t(column))
                    d->texts.resize(size_t(column) + 1);
                d->texts[size_t(column)] = text;
            }
            forgetSort();
            changed = TRUE;
        }
    }
    if (m_edit.m_hWnd) {
        // Asked before hiding, which can itself move the focus. The list takes the focus back only
        // from its own box; if the user has gone to another window, it stays there.
        const bool hadFocus = CWnd::GetFocus() == &m_edit;
        m_edit.ShowWindow(SW_HIDE);
        if (hadFocus)
            SetFocus();
    }
    return changed;
}

// Sees the keys before the edit box gets them; returning TRUE swallows a key, and those not
// handled here go on to the base class.
BOOL CReportCtrl::PreTranslateMessage(MSG* msg)
{
    if (msg->message == WM_KEYDOWN) {
        const UINT key = UINT(msg->wParam);
        if (IsEditing()) {
            // Copied because EndEdit resets both fields to -1 before the next cell is worked out
            // from them.
            const int row = m_editRow;
            const int column = m_editColumn;
            switch (key) {
            case VK_TAB: {
                EndEdit(TRUE);
                const int columns = GetColumnCount();
                // Tab stays in the row and wraps: with 3 columns it goes from column 2 to (2 + 1)
                // % 3 = 0.
                StartEdit(row, columns > 0 ? (column + 1) % columns : 0);
                return TRUE;
            }
            case VK_RETURN: EndEdit(TRUE); return TRUE;
            case VK_ESCAPE: EndEdit(FALSE); return TRUE;
            case VK_UP:
            case VK_DOWN: {
                const int next = key == VK_UP ? row - 1 : row + 1;
                // At the first or last row the edit stays open and the key is passed on.
                if (next < 0 || next >= CListCtrl::GetItemCount())
                    break;
                EndEdit(TRUE);
                // Scrolling comes first, since StartEdit places the box where the cell is at that
                // moment.
                EnsureVisible(next, FALSE);
                StartEdit(next, column);
                return TRUE;
            }
            default: break;
            }
        } else if (key == VK_SPACE && msg->hwnd == m_hWnd) {
            return TRUE; // the keyboard never toggles a check box
        }
    }
    return CListCtrl::PreTranslateMessage(msg);
}
