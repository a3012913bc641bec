#include "controls/ToolDialog.h"

#include "controls/FocusSink.h"
#include "store/CommandCodes.h"
#include "store/AppGlobals.h"
#include "store/SendCommand.h"
#include "platform/win/Display.h"
#include "platform/win/WidgetAccess.h"

#include <algorithm>

BEGIN_MESSAGE_MAP(CToolDialog, CDialogEx)
    ON_WM_CLOSE()
    ON_WM_WINDOWPOSCHANGED()
    ON_WM_HELPINFO()
    ON_WM_LBUTTONDOWN()
END_MESSAGE_MAP()

CToolDialog::CToolDialog(UINT templateId, const ToolWindowInfo& info, CWnd* parent)
    : CDialogEx(templateId, parent), m_info(info)
{
}

void CreateBalloonTips(CPPToolTip& tips, CWnd& dialog, const std::vector<std::pair<int, std::string>>& tools)
{
    if (!tips.m_hWnd) {
        tips.Create(&dialog, TRUE);
        tips.SetShadow(10, 10, 50, TRUE, 7, 7);
    }
    for (const auto& [id, text] : tools)
        if (CWnd* control = dialog.GetDlgItem(id))
            tips.AddTool(control, text);
}

void RelayBalloonTips(CPPToolTip& tips, MSG* msg)
{
    if (g_tooltipsOn && tips.m_hWnd)
        tips.RelayEvent(msg);
}

BOOL CToolDialog::OnInitDialog()
{
    const BOOL result = CDialogEx::OnInitDialog();
    CRect r;
    GetWindowRect(r);
    m_templateSize = r.Size();
    return result;
}

void CToolDialog::MakePlaceUsable(CSize size)
{
    int* const x = m_info.place.x.value;
    int* const y = m_info.place.y.value;
    int* const storedWidth = m_info.place.width.value;
    int* const storedHeight = m_info.place.height.value;
    if (!x || !y)
        return;
    int width = size.cx > 0 ? size.cx : m_templateSize.cx;
    int height = size.cy > 0 ? size.cy : m_templateSize.cy;
    if (storedWidth) {
        if (*storedWidth <= 0)
            *storedWidth = m_templateSize.cx;
        width = *storedWidth;
    }
    if (storedHeight) {
        if (*storedHeight <= 0)
            *storedHeight = m_templateSize.cy;
        height = *storedHeight;
    }
    const int screenW = GetSystemMetrics(SM_CXSCREEN);
    const int screenH = GetSystemMetrics(SM_CYSCREEN);
    const bool offScreen = *x >= screenW || *y >= screenH || *x + width <= 0 || *y + height <= 0;
    if (offScreen) {
        *x = std::max(0, std::min(*x, screenW - width));
        *y = std::max(0, std::min(*y, screenH - height));
    }
}

void CToolDialog::OnCancel()
{
    if (m_info.closedCode)
        SendCommand(m_info.closedCode);
}

void CToolDialog::ParkFocus() { ParkFocusOnSink(*this); }

void CToolDialog::OnClose()
{
    const HWND self = m_hWnd;
    if (m_info.closedCode)
        SendCommand(m_info.closedCode);
    // The report has normally destroyed the window.
    if (IsWindow(self))
        CDialogEx::OnClose();
}

void GrowToHoldControls(CWnd& window)
{
    CRect client;
    window.GetClientRect(client);
    int right = 0, bottom = 0, marginX = 12, marginY = 12;
    for (CWnd* child : window.GetChildren()) {
        if (!(child->GetStyle() & WS_VISIBLE))
            continue;
        CRect r;
        child->GetWindowRect(r);
        window.ScreenToClient(r);
        if (r.IsRectEmpty())
            continue;
        right = std::max<int>(right, r.right);
        bottom = std::max<int>(bottom, r.bottom);
        marginX = std::clamp<int>(r.left, 0, marginX);
        marginY = std::clamp<int>(r.top, 0, marginY);
    }
    if (right <= client.right && bottom <= client.bottom)
        return;
    CRect outer;
    window.GetWindowRect(outer);
    const CRect work = win::WorkArea();
    const int width = std::min<int>(outer.Width() + std::max<int>(0, right + marginX - client.right), work.Width());
    const int height = std::min<int>(outer.Height() + std::max<int>(0, bottom + marginY - client.bottom), work.Height());
    const int x = std::max<int>(work.left, std::min<int>(outer.left, work.right - width));
    const int y = std::max<int>(work.top, std::min<int>(outer.top, work.bottom - height));
    if (CRect(x, y, x + width, y + height) != outer)
        window.SetWindowPos(nullptr, x, y, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
}

void CToolDialog::HoldEveryControl()
{
    m_holdPending = false;
    if (m_hWnd && IsWindowVisible())
        GrowToHoldControls(*this);
}

void CToolDialog::OnWindowPosChanged(WINDOWPOS* pos)
{
    CDialogEx::OnWindowPosChanged(pos);
    // A window being made or hidden is not where the user put it.
    if (!m_hWnd || !IsWindowVisible())
        return;
    // Once the window's own code has laid its controls out.
    if (!m_holdPending) {
        m_holdPending = true;
        win::CallSoon([handle = m_hWnd] {
            if (auto* window = dynamic_cast<CToolDialog*>(CWnd::FromHandle(handle)))
                window->HoldEveryControl();
        });
    }
    CRect r;
    GetWindowRect(r);
    const ToolPlace& place = m_info.place;
    const std::pair<int*, int> values[] = {
        {place.x.value, r.left}, {place.y.value, r.top}, {place.width.value, r.Width()}, {place.height.value, r.Height()}};
    for (const auto& [value, now] : values)
        if (value)
            *value = now;
}

BOOL CToolDialog::OnHelpInfo(HELPINFO*)
{
    SendCommand(CMD_HELP);
    return TRUE;
}

void CToolDialog::OnLButtonDown(UINT flags, CPoint point)
{
    CDialogEx::OnLButtonDown(flags, point);
    ParkFocus();
}
