// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirtal developers
#include "platform/win/SpinButtonCtrl.h"

#include "platform/win/Edit.h"
#include "platform/win/WidgetGlue.h"

#include <QBoxLayout>
#include <QKeyEvent>
#include <QPointer>
#include <QTimer>
#include <QToolButton>
#include <algorithm>
#include <string>

using namespace win::detail;

namespace {

// The arrows and the state; the state lives on the widget so that a window
// that takes the control over keeps it.
class SpinWidget : public Widget<QWidget> {
public:
    // Wires each arrow twice: pressed moves the focus, clicked makes the step. The direction
    // passed on is +1 for the up or right arrow and -1 for the other, whichever comes first in the
    // layout.
    SpinWidget(QWidget* parent, DWORD style) : Widget<QWidget>(parent), style(style)
    {
        const bool horz = (style & UDS_HORZ) != 0;
        auto* box = new QBoxLayout(horz ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom, this);
        box->setContentsMargins(0, 0, 0, 0);
        box->setSpacing(0);
        // Left or down first in a row, up first in a column.
        up = new QToolButton(this);
        down = new QToolButton(this);
        up->setArrowType(horz ? Qt::RightArrow : Qt::UpArrow);
        down->setArrowType(horz ? Qt::LeftArrow : Qt::DownArrow);
        for (QToolButton* b : {up, down}) {
            // A held arrow emits clicked again and again, so it keeps stepping.
            b->setAutoRepeat(true);
            b->setFocusPolicy(Qt::NoFocus);
            // Lets the layout squeeze the arrows below their preferred size, as the control may be
            // only a few pixels wide or high.
            b->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
        }
        box->addWidget(horz ? down : up);
        box->addWidget(horz ? up : down);
        // As on Windows, pressing an arrow puts the focus into an edit buddy, so the
        // edit's owner hears it lose the focus once the user moves on.
        for (QToolButton* b : {up, down})
            QObject::connect(b, &QToolButton::pressed, this,
                             [this] { Guarded(hwnd, WM_LBUTTONDOWN, [this] { focusEditBuddy(); }); });
        QObject::connect(up, &QToolButton::clicked, this, [this] { clicked(up, +1); });
        QObject::connect(down, &QToolButton::clicked, this, [this] { clicked(down, -1); });
    }

    DWORD style;
    // The range starts reversed, so until one is set the up arrow lowers the position. Code that
    // needs ordered bounds takes lo() and hi().
    int lower = 100;
    int upper = 0;
    int pos = 0;
    // Becomes null by itself when the buddy's widget is destroyed; the plain handle below does
    // not, so its users check it with IsWindow or FromHandle.
    QPointer<QWidget> buddyWidget;
    HWND buddy = nullptr;
    // Set once a buddy was given or searched for, so the automatic search never replaces a chosen
    // one.
    bool buddyLooked = false;
    QToolButton* up;
    QToolButton* down;

    int lo() const { return std::min(lower, upper); }
    int hi() const { return std::max(lower, upper); }

    CWnd* self() const { return CWnd::FromHandle(hwnd); }

    void focusEditBuddy()
    {
        findBuddy();
        if (auto* edit = dynamic_cast<CEdit*>(CWnd::FromHandle(buddy)); edit && edit->IsWindowEnabled())
            edit->SetFocus();
    }

    void clicked(QToolButton* b, int direction)
    {
        Guarded(hwnd, WM_NOTIFY, [&] {
            step(direction);
            // During auto-repeat the button is still down; only the click of the real release ends
            // the scroll.
            if (!b->isDown())
                scroll(SB_ENDSCROLL);
        });
    }

    // One step in a direction (+1 up or right): asks the parent, then moves and reports.
    void step(int direction)
    {
        CWnd* me = self();
        if (!me)
            return;
        findBuddy();
        // A number typed into the buddy is the starting point. If it is unusable the result is
        // ignored and the step starts from the last position.
        readBuddy(nullptr);
        NMUPDOWN nm;
        nm.hdr.hwndFrom = hwnd;
        nm.hdr.idFrom = UINT_PTR(me->GetDlgCtrlID());
        nm.hdr.code = UDN_DELTAPOS;
        nm.iPos = pos;
        // With lower 100 and upper 0 the up arrow gives -1, so 50 becomes 49.
        nm.iDelta = upper >= lower ? direction : -direction;
        CWnd* parent = me->GetParent();
        // A nonzero answer forbids the step. The parent gets the structure itself and may change
        // iDelta, which is read again below.
        if (parent && parent->SendMessage(WM_NOTIFY, nm.hdr.idFrom, reinterpret_cast<LPARAM>(&nm.hdr)) != 0)
            return;
        if (!CWnd::FromHandle(hwnd))
            return;
        // Passing an end lands on the other end with UDS_WRAP, without carrying the rest: in 0 to
        // 100, 98 with a delta of 5 gives 0, not 2. Without it the position stops at 100.
        int next = pos + nm.iDelta;
        if (next > hi())
            next = (style & UDS_WRAP) ? lo() : hi();
        else if (next < lo())
            next = (style & UDS_WRAP) ? hi() : lo();
        // At an end without wrapping, the buddy is not rewritten and no position is reported.
        if (next == pos)
            return;
        // The buddy is written before the parent hears of the move, so a handler that reads it
        // finds the new number.
        pos = next;
        writeBuddy();
        scroll(SB_THUMBPOSITION);
    }

    void scroll(UINT code)
    {
        CWnd* me = self();
        CWnd* parent = me ? me->GetParent() : nullptr;
        if (!parent)
            return;
        const UINT message = (style & UDS_HORZ) ? WM_HSCROLL : WM_VSCROLL;
        // Only the low 16 bits of the position fit here; UDM_GETPOS32 gives the full value.
        parent->SendMessage(message, MAKEWPARAM(WORD(code), WORD(pos)), reinterpret_cast<LPARAM>(hwnd));
    }

    // Takes the buddy's number as the position; false when it holds none in range.
    bool readBuddy(bool* hadBuddy)
    {
        if (hadBuddy)
            *hadBuddy = false;
        // Without a buddy to read, the stored position stands and counts as valid.
        if (!(style & UDS_SETBUDDYINT) || !IsWindow(buddy))
            return true;
        if (hadBuddy)
            *hadBuddy = true;
        std::string text = CWnd::FromHandle(buddy)->GetWindowText();
        // Commas are dropped as thousands separators: "1,250" reads as 1250.
        text.erase(std::remove(text.begin(), text.end(), ','), text.end());
        try {
            size_t used = 0;
            const long v = std::stol(text, &used);
            // The whole text must be the number: for "12ab" stol uses 2 of 4 characters, and it is
            // refused. The position changes only after both checks.
            if (used != text.size() || v < lo() || v > hi())
                return false;
            pos = int(v);
            return true;
        } catch (const std::exception&) {
            // stol throws for text without a number and for one too large for a long; the position
            // stays.
            return false;
        }
    }

    void writeBuddy()
    {
        if ((style & UDS_SETBUDDYINT) && IsWindow(buddy))
            CWnd::FromHandle(buddy)->SetWindowText(std::to_string(pos));
    }

    bool eventFilter(QObject* watched, QEvent* e) override
    {
        // The filter sees the buddy's keys first, and returning true keeps Up and Down from moving
        // its caret. Each key press, repeated ones included, is a full step with its own
        // SB_ENDSCROLL.
        if (watched == buddyWidget && e->type() == QEvent::KeyPress && (style & UDS_ARROWKEYS)) {
            const int key = static_cast<QKeyEvent*>(e)->key();
            if (key == Qt::Key_Up || key == Qt::Key_Down) {
                Guarded(hwnd, WM_KEYDOWN, [&] {
                    step(key == Qt::Key_Up ? +1 : -1);
                    scroll(SB_ENDSCROLL);
                });
                return true;
            }
        }
        return Widget<QWidget>::eventFilter(watched, e);
    }

    void setBuddy(HWND h)
    {
        // Otherwise the former buddy's arrow keys would go on stepping this control.
        if (buddyWidget)
            buddyWidget->removeEventFilter(this);
        buddy = h;
        buddyLooked = true;
        CWnd* b = CWnd::FromHandle(h);
        buddyWidget = b ? b->widget() : nullptr;
        if (!buddyWidget)
            return;
        buddyWidget->installEventFilter(this);
        // The two geometries share coordinates only under the same parent.
        if (!(style & (UDS_ALIGNRIGHT | UDS_ALIGNLEFT)) || buddyWidget->parentWidget() != parentWidget())
            return;
        // The arrows take the buddy's edge; the buddy gives up their width.
        QRect r = buddyWidget->geometry();
        const int w = width();
        if (style & UDS_ALIGNRIGHT) {
            // QRect's right() is the last column inside. A buddy at 10 with width 50 ends at 59;
            // arrows 16 wide start at 44, and the buddy keeps 10 to 43.
            setGeometry(r.right() + 1 - w, r.top(), w, r.height());
            r.setRight(r.right() - w);
        } else {
            setGeometry(r.left(), r.top(), w, r.height());
            r.setLeft(r.left() + w);
        }
        buddyWidget->setGeometry(r);
        raise();
    }

    // UDS_AUTOBUDDY: the window made just before this one under the same parent.
    void findBuddy()
    {
        // Without a parent the search is not marked as done and is tried again on the next call.
        if (buddyLooked || !(style & UDS_AUTOBUDDY))
            return;
        CWnd* me = self();
        CWnd* parent = me ? me->GetParent() : nullptr;
        if (!parent)
            return;
        buddyLooked = true;
        CWnd* before = nullptr;
        // Keeps the last child passed before reaching this one; a first child finds none and stays
        // without a buddy.
        for (CWnd* c : parent->GetChildren()) {
            if (c == me)
                break;
            before = c;
        }
        if (before)
            setBuddy(before->m_hWnd);
    }
};

SpinWidget* spin(const CWnd* w) { return dynamic_cast<SpinWidget*>(w->widget()); }

} // namespace

QWidget* CSpinButtonCtrl::CreateWidget(QWidget* parent, DWORD style)
{
    auto* s = new SpinWidget(parent, style);
    ApplyFocusPolicy(s, style, Qt::NoFocus);
    if (style & UDS_AUTOBUDDY)
        QTimer::singleShot(0, s, [s] { Guarded(s->hwnd, UDM_SETBUDDY, [s] { s->findBuddy(); }); });
    return s;
}

bool CSpinButtonCtrl::AcceptsWidget(const QWidget* w) const { return dynamic_cast<const SpinWidget*>(w) != nullptr; }

void CSpinButtonCtrl::SetRange32(int lower, int upper) { SendMessage(UDM_SETRANGE32, WPARAM(lower), LPARAM(upper)); }

int CSpinButtonCtrl::SetPos32(int pos) { return int(SendMessage(UDM_SETPOS32, 0, LPARAM(pos))); }

// When the buddy's text is unusable, error becomes TRUE and the result is the last valid position.
int CSpinButtonCtrl::GetPos32(BOOL* error) const
{
    return int(const_cast<CSpinButtonCtrl*>(this)->SendMessage(UDM_GETPOS32, 0, reinterpret_cast<LPARAM>(error)));
}

// Returns the buddy it replaces; null leaves the control without one.
CWnd* CSpinButtonCtrl::SetBuddy(CWnd* buddy)
{
    return CWnd::FromHandle(HWND(SendMessage(UDM_SETBUDDY, reinterpret_cast<WPARAM>(buddy ? buddy->m_hWnd : nullptr))));
}

CWnd* CSpinButtonCtrl::GetBuddy() const
{
    return CWnd::FromHandle(HWND(const_cast<CSpinButtonCtrl*>(this)->SendMessage(UDM_GETBUDDY)));
}

LRESULT CSpinButtonCtrl::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    SpinWidget* s = spin(this);
    if (!s)
        return CWnd::DefWindowProc(message, wParam, lParam);
    switch (message) {
    case UDM_SETRANGE:
        // Lower is in the high word and upper in the low one, both signed: 0x000A0064 means 10 to
        // 100, and 0xFFFF is -1.
        s->lower = short(HIWORD(DWORD(lParam)));
        s->upper = short(LOWORD(DWORD(lParam)));
        s->pos = std::clamp(s->pos, s->lo(), s->hi());
        return 0;
    case UDM_SETRANGE32:
        s->lower = int(wParam);
        s->upper = int(lParam);
        // lo() and hi() keep the clamp valid for a reversed range. The buddy's text is not
        // rewritten here.
        s->pos = std::clamp(s->pos, s->lo(), s->hi());
        return 0;
    case UDM_GETRANGE: return LRESULT(MAKELONG(WORD(s->upper), WORD(s->lower)));
    case UDM_GETRANGE32:
        if (wParam)
            *reinterpret_cast<int*>(wParam) = s->lower;
        if (lParam)
            *reinterpret_cast<int*>(lParam) = s->upper;
        return 0;
    case UDM_SETPOS:
    case UDM_SETPOS32: {
        // Found first, so that the new number reaches a buddy the timer has not yet looked for.
        s->findBuddy();
        const int old = s->pos;
        s->pos = std::clamp(message == UDM_SETPOS ? int(short(LOWORD(DWORD(lParam)))) : int(lParam), s->lo(), s->hi());
        s->writeBuddy();
        return LRESULT(old);
    }
    case UDM_GETPOS:
    case UDM_GETPOS32: {
        s->findBuddy();
        const bool ok = s->readBuddy(nullptr);
        // The high word is the error flag: 1 when the buddy holds no number in range.
        if (message == UDM_GETPOS)
            return LRESULT(MAKELONG(WORD(s->pos), WORD(ok ? 0 : 1)));
        if (lParam)
            *reinterpret_cast<BOOL*>(lParam) = ok ? FALSE : TRUE;
        return LRESULT(s->pos);
    }
    case UDM_SETBUDDY: {
        // Searching first lets the answer name an automatic buddy as the previous one.
        s->findBuddy();
        const HWND old = s->buddy;
        s->setBuddy(reinterpret_cast<HWND>(wParam));
        return reinterpret_cast<LRESULT>(old);
    }
    case UDM_GETBUDDY: s->findBuddy(); return reinterpret_cast<LRESULT>(s->buddy);
    default: return CWnd::DefWindowProc(message, wParam, lParam);
    }
}
