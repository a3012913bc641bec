// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirtal developers
#include "platform/win/MenuPopup.h"

#include "platform/win/Display.h"
#include "platform/win/WidgetGlue.h"
#include "platform/win/UnicodeText.h"

#include <QEventLoop>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QWidget>


namespace win::detail {

namespace {

// Shows a pop-up menu whose items are drawn by their owner window or the menu itself. The
// constructor copies the menu's items into entries and lays them out once, so later changes to the
// menu do not show. Run opens a widget that passes painting, mouse and keys back to the
// OwnerDrawnPopup and waits in an event loop. Choosing or cancelling ends in Finish, which hides
// the widget; that quits the loop, and Run returns the command. A submenu is a second popup run
// inside the first.
constexpr int kFrame = 3; // the raised edge and one pixel of menu colour

class PopupWidget : public QWidget {
public:
    explicit PopupWidget(OwnerDrawnPopup& popup) : QWidget(nullptr, Qt::Popup), m_popup(popup)
    {
        // Moves must arrive with no button pressed, or the highlight would not follow the pointer.
        setMouseTracking(true);
    }
    // Set by Run while it waits, otherwise null.
    QEventLoop* loop = nullptr;

protected:
    void paintEvent(QPaintEvent*) override
    {
        // Items draw through a CDC, so the menu is painted into a memory bitmap and then copied to
        // the widget.
        CDC dc;
        dc.CreateCompatibleDC(nullptr);
        CBitmap bitmap;
        bitmap.CreateBitmap(width(), height(), 1, 32, nullptr);
        CBitmap* old = dc.SelectObject(&bitmap);
        Guarded(nullptr, WM_DRAWITEM, [&] { m_popup.Paint(dc); });
        if (QImage* pixels = dc.surface())
            QPainter(this).drawImage(0, 0, *pixels);
        // The bitmap is destroyed before dc, so it must be selected out first.
        dc.SelectObject(old);
    }
    void mouseMoveEvent(QMouseEvent* e) override
    {
        const int at = m_popup.ItemAt(CPoint(int(e->position().x()), int(e->position().y())));
        // Over the frame the last highlight stays; over a separator SetHot clears it.
        if (at >= 0 && at != m_popup.Hot())
            m_popup.SetHot(at);
    }
    void mouseReleaseEvent(QMouseEvent* e) override
    {
        const int at = m_popup.ItemAt(CPoint(int(e->position().x()), int(e->position().y())));
        if (at >= 0)
            Guarded(nullptr, WM_COMMAND, [&] { m_popup.Choose(at); });
    }
    void keyPressEvent(QKeyEvent* e) override
    {
        UINT key = 0;
        switch (e->key()) {
        case Qt::Key_Up: key = VK_UP; break;
        case Qt::Key_Down: key = VK_DOWN; break;
        case Qt::Key_Left: key = VK_LEFT; break;
        case Qt::Key_Right: key = VK_RIGHT; break;
        case Qt::Key_Return:
        case Qt::Key_Enter: key = VK_RETURN; break;
        case Qt::Key_Escape: key = VK_ESCAPE; break;
        default: break;
        }
        // Navigation keys are tested first, because Return and Escape also carry text and would
        // otherwise count as characters.
        if (key) {
            Guarded(nullptr, WM_KEYDOWN, [&] { m_popup.Key(key, false); });
        } else if (!e->text().isEmpty() && e->text()[0].unicode() < 0x80) {
            const UINT c = e->text()[0].unicode();
            Guarded(nullptr, WM_MENUCHAR, [&] { m_popup.Key(c, true); });
        }
    }
    void hideEvent(QHideEvent*) override
    {
        // However the widget gets hidden, also by a click outside, the wait in Run ends.
        if (loop)
            loop->quit();
    }

private:
    OwnerDrawnPopup& m_popup;
};

} // namespace

bool HasOwnerDrawnItems(const CMenu& menu)
{
    // Looks at this level only, not into submenus. A menu not yet created counts -1 items and
    // gives false.
    for (int i = 0; i < menu.GetMenuItemCount(); ++i)
        if (menu.GetMenuState(UINT(i), MF_BYPOSITION) & MF_OWNERDRAW)
            return true;
    return false;
}

OwnerDrawnPopup::OwnerDrawnPopup(CMenu& menu, HWND owner) : m_menu(menu), m_owner(owner) { Measure(); }

OwnerDrawnPopup::~OwnerDrawnPopup() = default;

// Stacks the rows from top to bottom inside the frame. An owner-drawn item of 100 by 20 followed
// by a separator gives rows at 3 to 23 and 23 to 31, and a total size of 106 by 34.
void OwnerDrawnPopup::Measure()
{
    CDC measure;
    measure.CreateIC("DISPLAY");
    measure.SelectStockObject(DEFAULT_GUI_FONT);
    int width = 0;
    int y = kFrame;
    for (int i = 0; i < m_menu.GetMenuItemCount(); ++i) {
        Entry e;
        e.flags = m_menu.GetMenuState(UINT(i), MF_BYPOSITION);
        e.id = m_menu.GetMenuItemID(i);
        e.data = m_menu.GetMenuItemData(i);
        e.submenu = m_menu.GetSubMenu(i);
        m_menu.GetMenuString(UINT(i), e.text, MF_BYPOSITION);
        CSize size;
        if (e.flags & MF_OWNERDRAW) {
            MEASUREITEMSTRUCT mis;
            mis.CtlType = ODT_MENU;
            mis.itemID = e.id;
            mis.itemData = e.data;
            // The owner is asked first; the menu's own MeasureItem steps in when there is no owner
            // or it answers 0.
            if (!m_owner || !::SendMessage(m_owner, WM_MEASUREITEM, 0, reinterpret_cast<LPARAM>(&mis)))
                m_menu.MeasureItem(&mis);
            size = CSize(int(mis.itemWidth), int(mis.itemHeight));
        } else if (e.flags & MF_SEPARATOR) {
            size = CSize(0, 8);
        } else {
            // Of the 40 extra pixels, 20 are the indent that Paint puts before the text.
            size = CSize(measure.GetTextExtent(e.text).cx + 40, GetSystemMetrics(SM_CYMENU));
        }
        // The right edge waits until the widest item is known.
        e.rect = CRect(kFrame, y, kFrame, y + size.cy);
        width = std::max(width, size.cx);
        y += size.cy;
        m_entries.push_back(std::move(e));
    }
    for (Entry& e : m_entries)
        e.rect.right = kFrame + width;
    m_size = CSize(width + 2 * kFrame, y + kFrame);
}

CRect OwnerDrawnPopup::ItemRect(int position) const
{
    return position >= 0 && size_t(position) < m_entries.size() ? m_entries[size_t(position)].rect : CRect();
}

int OwnerDrawnPopup::ItemAt(CPoint point) const
{
    for (size_t i = 0; i < m_entries.size(); ++i)
        if (m_entries[i].rect.PtInRect(point))
            return int(i);
    return -1;
}

bool OwnerDrawnPopup::Selectable(int position) const
{
    // Grayed items count as selectable: they can be highlighted, and Choose refuses them.
    return position >= 0 && size_t(position) < m_entries.size() && !(m_entries[size_t(position)].flags & MF_SEPARATOR);
}

void OwnerDrawnPopup::Update()
{
    if (m_widget)
        m_widget->update();
}

void OwnerDrawnPopup::SetHot(int position)
{
    // A separator or a position out of range removes the highlight.
    m_hot = Selectable(position) ? position : -1;
    Update();
}

void OwnerDrawnPopup::Paint(CDC& dc)
{
    CRect frame(0, 0, m_size.cx, m_size.cy);
    dc.FillSolidRect(&frame, GetSysColor(COLOR_MENU));
    dc.DrawEdge(&frame, EDGE_RAISED, BF_RECT);
    for (size_t i = 0; i < m_entries.size(); ++i) {
        const Entry& e = m_entries[i];
        const bool hot = int(i) == m_hot;
        const bool grayed = e.flags & (MF_GRAYED | MF_DISABLED);
        // Saved and restored for each item, so fonts and colours set by one handler do not carry
        // over to the next item.
        const int saved = dc.SaveDC();
        if (e.flags & MF_OWNERDRAW) {
            DRAWITEMSTRUCT dis;
            dis.CtlType = ODT_MENU;
            dis.itemID = e.id;
            dis.itemAction = ODA_DRAWENTIRE;
            dis.itemState = (hot ? ODS_SELECTED : 0) | ((e.flags & MF_GRAYED) ? ODS_GRAYED : 0) |
                            ((e.flags & MF_DISABLED) ? ODS_DISABLED : 0) | ((e.flags & MF_CHECKED) ? ODS_CHECKED : 0);
            // For a menu this field carries the menu, here the CMenu's address, instead of a
            // window.
            dis.hwndItem = reinterpret_cast<HWND>(&m_menu);
            dis.hDC = &dc;
            dis.rcItem = e.rect;
            dis.itemData = e.data;
            if (!m_owner || !::SendMessage(m_owner, WM_DRAWITEM, 0, reinterpret_cast<LPARAM>(&dis)))
                m_menu.DrawItem(&dis);
            if (e.submenu) {
                // As on Windows, the arrow of a submenu item is the system's, drawn over the owner's picture.
                const int cx = e.rect.right - 8, cy = e.rect.CenterPoint().y;
                const COLORREF arrow = GetSysColor(hot ? COLOR_HIGHLIGHTTEXT : COLOR_MENUTEXT);
                // Four columns of heights 7, 5, 3 and 1 form a triangle pointing right.
                for (int i = 0; i < 4; ++i)
                    dc.FillSolidRect(cx + i, cy - 3 + i, 1, 7 - 2 * i, arrow);
            }
        } else if (e.flags & MF_SEPARATOR) {
            CRect line(e.rect.left, e.rect.CenterPoint().y - 1, e.rect.right, e.rect.CenterPoint().y + 1);
            dc.DrawEdge(&line, EDGE_ETCHED, BF_TOP);
        } else {
            if (hot)
                dc.FillSolidRect(&e.rect, GetSysColor(COLOR_HIGHLIGHT));
            dc.SelectStockObject(DEFAULT_GUI_FONT);
            dc.SetBkMode(TRANSPARENT);
            dc.SetTextColor(GetSysColor(grayed ? COLOR_GRAYTEXT : (hot ? COLOR_HIGHLIGHTTEXT : COLOR_MENUTEXT)));
            CRect text = e.rect;
            text.left += 20;
            dc.DrawText(e.text, &text, DT_SINGLELINE | DT_VCENTER | DT_EXPANDTABS);
        }
        dc.RestoreDC(saved);
    }
}

void OwnerDrawnPopup::Step(int direction)
{
    const int count = int(m_entries.size());
    if (count == 0)
        return;
    int at = m_hot;
    for (int tries = 0; tries < count; ++tries) {
        // With no highlight, down starts at the first row and up at the last; otherwise the step
        // wraps, so going up from row 0 of 4 gives (0 - 1 + 4) % 4 = 3. At most count tries are
        // made, so a menu of separators alone ends too.
        at = at < 0 ? (direction > 0 ? 0 : count - 1) : (at + direction + count) % count;
        if (Selectable(at)) {
            SetHot(at);
            return;
        }
    }
}

void OwnerDrawnPopup::Finish(UINT command)
{
    m_chosen = command;
    // Set before hiding, since hiding ends the wait and Run then reads it. The widget is only
    // hidden here, because one of its event handlers may still be running; Run destroys it.
    m_done = true;
    if (m_widget)
        m_widget->hide();
}

void OwnerDrawnPopup::Choose(int position)
{
    if (!Selectable(position))
        return;
    const Entry& e = m_entries[size_t(position)];
    SetHot(position);
    // A grayed item gets the highlight but leaves the menu open.
    if (e.flags & (MF_GRAYED | MF_DISABLED))
        return;
    if (e.submenu) {
        // The submenu is placed relative to the widget, so it cannot open while this popup is not
        // shown.
        if (!m_widget)
            return;
        OwnerDrawnPopup child(*e.submenu, m_owner);
        child.m_child = true;
        // Raised by the frame so that the child's first row lines up with this item: a row at 23
        // puts the child at 20.
        const QPoint at = m_widget->mapToGlobal(QPoint(e.rect.right, e.rect.top - kFrame));
        // A command closes this level as well and so passes up through all of them; 0 leaves this
        // menu open.
        if (const UINT command = child.Run(POINT{at.x(), at.y()}))
            Finish(command);
        return;
    }
    Finish(e.id);
}

bool OwnerDrawnPopup::Key(UINT key, bool character)
{
    if (character) {
        // The owner may map the character itself: the high word of its answer is the action, the
        // low word an item position. Without an owner the answer is 0 and the default case
        // applies.
        const LRESULT answer = m_owner ? ::SendMessage(m_owner, WM_MENUCHAR, MAKEWPARAM(WORD(key), WORD(MF_POPUP)),
                                                       reinterpret_cast<LPARAM>(&m_menu))
                                       : 0;
        switch (HIWORD(answer)) {
        case MNC_EXECUTE: Choose(LOWORD(answer)); break;
        case MNC_SELECT: SetHot(LOWORD(answer)); break;
        case MNC_CLOSE: Finish(0); break;
        default: {
            // No answer: the letter after "&" in a plain item's text.
            const char wanted = AsciiLower(char(key & 0xff));
            for (size_t i = 0; i < m_entries.size(); ++i) {
                const std::string& t = m_entries[i].text;
                const size_t amp = t.find('&');
                // The length test covers a text ending in "&". "Mi&nimize" matches n and N, and
                // the first match wins. Owner-drawn items have no stored text and are not found
                // here.
                if (amp != std::string::npos && amp + 1 < t.size() && AsciiLower(t[amp + 1]) == wanted) {
                    Choose(int(i));
                    break;
                }
            }
        }
        }
        return m_done;
    }
    switch (key) {
    case VK_DOWN: Step(1); break;
    case VK_UP: Step(-1); break;
    case VK_RETURN:
    case VK_RIGHT:
        // Right only opens submenus, while Return also chooses plain items.
        if (m_hot >= 0 && (key == VK_RETURN || m_entries[size_t(m_hot)].submenu))
            Choose(m_hot);
        break;
    case VK_ESCAPE: Finish(0); break;
    case VK_LEFT:
        // Left goes back one level, so it does nothing in the outermost menu.
        if (m_child)
            Finish(0);
        break;
    default: break;
    }
    return m_done;
}

UINT OwnerDrawnPopup::Run(POINT at)
{
    auto* widget = new PopupWidget(*this);
    m_widget.reset(widget);
    widget->resize(m_size.cx, m_size.cy);
    widget->move(at.x, at.y);
    QEventLoop loop;
    widget->loop = &loop;
    widget->show();
    // A quit that comes before exec is lost, so the wait is skipped when the menu has already
    // finished or been hidden.
    if (!m_done && widget->isVisible())
        loop.exec();
    // The loop is a local object, so the widget must let go of it before this method returns.
    widget->loop = nullptr;
    m_widget.reset();
    // Hidden without Finish, as by a click outside, means no command.
    return m_done ? m_chosen : 0;
}

UINT RunOwnerDrawnPopup(CMenu& menu, POINT at, HWND owner)
{
    OwnerDrawnPopup popup(menu, owner);
    return popup.Run(at);
}

} // namespace win::detail
