// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirtal developers
#include "platform/win/Button.h"

#include "platform/win/Dc.h"
#include "platform/win/WidgetGlue.h"
#include "platform/win/WndImpl.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <algorithm>

using namespace win::detail;

namespace {

// Implements the button control on Qt widgets. CreateWidget picks a check box, radio button, group
// box or push button from the style's type bits, and DefWindowProc turns button messages into
// calls on that widget. Clicks come back through Qt's clicked signal, which notifies the parent
// with BN_CLICKED. GetCheck and SetCheck send messages instead of touching the widget, so a
// message handler in between sees them. Radio groups are worked out at the click from the parent's
// children, with Qt's own exclusivity switched off.
CButton* buttonOf(const QWidget* w) { return dynamic_cast<CButton*>(CWnd::FromHandle(HandleOfWidget(w))); }

// The other radio buttons of the group a button belongs to: from the control
// with WS_GROUP at or before it to the next control with WS_GROUP.
std::vector<CButton*> radioGroup(CButton* self)
{
    // The result includes the button itself when it is a radio button, so a caller that wants just
    // the others has to skip it.
    std::vector<CButton*> group;
    CWnd* parent = self ? self->GetParent() : nullptr;
    if (!parent)
        return group;
    const std::vector<CWnd*> siblings = parent->GetChildren();
    auto it = std::find(siblings.begin(), siblings.end(), self);
    if (it == siblings.end())
        return group;
    size_t first = size_t(it - siblings.begin());
    // With WS_GROUP on children 0 and 3 of five, button 4 walks back to 3 and collects from 3 and
    // 4, while button 2 walks back to 0 and stops before 3. If no earlier control has WS_GROUP,
    // the group starts at the first child.
    while (first > 0 && !(siblings[first]->GetStyle() & WS_GROUP))
        --first;
    for (size_t i = first; i < siblings.size(); ++i) {
        // The control that opens the group carries WS_GROUP itself, so it must not end the loop.
        if (i > first && (siblings[i]->GetStyle() & WS_GROUP))
            break;
        if (auto* b = dynamic_cast<CButton*>(siblings[i]); b && b->IsRadioButton())
            group.push_back(b);
    }
    return group;
}

class CheckBoxWidget : public Widget<QCheckBox> {
public:
    using Widget<QCheckBox>::Widget;
    // False for BS_CHECKBOX and BS_3STATE: a click is still reported, but the mark stays until
    // someone sends BM_SETCHECK.
    bool autoToggle = true;

protected:
    void nextCheckState() override
    {
        if (autoToggle)
            QCheckBox::nextCheckState();
    }
};

class RadioWidget : public Widget<QRadioButton> {
public:
    using Widget<QRadioButton>::Widget;
    // False for BS_RADIOBUTTON, where a click leaves the whole group as it is and is just
    // reported.
    bool autoCheck = true;

protected:
    void nextCheckState() override
    {
        if (!autoCheck)
            return;
        CButton* self = buttonOf(this);
        for (CButton* other : radioGroup(self))
            if (other != self)
                other->SetCheck(BST_UNCHECKED);
        // The rest of the group has been cleared by now, and both steps go through BM_SETCHECK.
        // Without a CButton behind the widget there is no group to search, so the widget alone is
        // checked.
        if (self)
            self->SetCheck(BST_CHECKED);
        else
            setChecked(true);
    }
};

// A group box drawn as dialogs draw it: the etched frame's top line runs
// through the middle of the caption, so the controls a template places just
// under the box's top clear the line.
class GroupBoxWidget : public Widget<QGroupBox> {
public:
    using Widget<QGroupBox>::Widget;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        const QFontMetrics fm = fontMetrics();
        // Half the caption's height: a 16-pixel font puts the frame's top line at y = 8.
        const int top = fm.height() / 2;
        const QRect r = rect().adjusted(0, top, -1, -1);
        p.setPen(palette().color(QPalette::Mid));
        // Two rectangles one pixel apart, dark and then light, give the etched look.
        p.drawRect(r.adjusted(0, 0, -1, -1));
        p.setPen(palette().color(QPalette::Light));
        p.drawRect(r.adjusted(1, 1, 0, 0));
        const QString t = title();
        if (t.isEmpty())
            return;
        // A space 4 pixels wide gives a gap of 3 on each side, so a 50-pixel title hides 56 pixels
        // of the line.
        const int gap = fm.horizontalAdvance(QLatin1Char(' ')) / 2 + 1;
        const QRect text(8, 0, fm.horizontalAdvance(t) + 2 * gap, fm.height());
        // The caption stands on the dialog's own background, hiding the line.
        const QWidget* under = parentWidget() ? parentWidget() : this;
        p.fillRect(text, under->palette().color(under->backgroundRole()));
        p.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::WindowText));
        p.drawText(text, Qt::AlignCenter, t);
    }
};

} // namespace

BOOL CButton::Create(const char* text, DWORD style, const RECT& rect, CWnd* parent, UINT id)
{
    return CreateEx(0, "Button", text, style, rect, parent, id);
}

QWidget* CButton::CreateWidget(QWidget* parent, DWORD style)
{
    const DWORD type = style & BS_TYPEMASK;
    QAbstractButton* b = nullptr;
    switch (type) {
    case BS_GROUPBOX: {
        auto* g = new GroupBoxWidget(parent);
        // Controls lie over the box as its siblings; the box takes no input.
        g->setAttribute(Qt::WA_TransparentForMouseEvents);
        ApplyFocusPolicy(g, style, Qt::NoFocus);
        return g;
    }
    case BS_CHECKBOX:
    case BS_AUTOCHECKBOX:
    case BS_3STATE:
    case BS_AUTO3STATE: {
        auto* c = new CheckBoxWidget(parent);
        c->autoToggle = type == BS_AUTOCHECKBOX || type == BS_AUTO3STATE;
        c->setTristate(type == BS_3STATE || type == BS_AUTO3STATE);
        b = c;
        break;
    }
    case BS_RADIOBUTTON:
    case BS_AUTORADIOBUTTON: {
        auto* r = new RadioWidget(parent);
        // Qt would otherwise keep one checked button among all radio buttons of the same parent,
        // across WS_GROUP borders.
        r->setAutoExclusive(false);
        r->autoCheck = type == BS_AUTORADIOBUTTON;
        b = r;
        break;
    }
    default: {
        auto* p = new Widget<QPushButton>(parent);
        // Keeps Qt from making the button a dialog's default just because it has the focus.
        p->setAutoDefault(false);
        p->setCheckable(style & BS_PUSHLIKE);
        b = p;
        break;
    }
    }
    QObject::connect(b, &QAbstractButton::clicked, [b] { NotifyParentOf(b, BN_CLICKED); });
    ApplyFocusPolicy(b, style, Qt::ClickFocus);
    return b;
}

LRESULT CButton::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_SETTEXT: {
        // The base handler goes first, because the caption shown is then read from impl()->text.
        const LRESULT r = CWnd::DefWindowProc(message, wParam, lParam);
        const QString t = QString::fromStdString(impl()->text);
        if (auto* b = qobject_cast<QAbstractButton*>(widget()))
            b->setText(t);
        else if (auto* g = qobject_cast<QGroupBox*>(widget()))
            g->setTitle(t);
        return r;
    }
    case BM_GETCHECK:
        // Check boxes are tested before the general case because isChecked() is true for the
        // partial state too and could not tell the two apart.
        if (auto* c = qobject_cast<const QCheckBox*>(widget())) {
            switch (c->checkState()) {
            case Qt::Checked: return BST_CHECKED;
            case Qt::PartiallyChecked: return BST_INDETERMINATE;
            default: return BST_UNCHECKED;
            }
        }
        if (auto* b = qobject_cast<const QAbstractButton*>(widget()))
            return b->isChecked() ? BST_CHECKED : BST_UNCHECKED;
        return BST_UNCHECKED;
    case BM_SETCHECK:
        if (auto* c = qobject_cast<QCheckBox*>(widget())) {
            const Qt::CheckState state = wParam == WPARAM(BST_CHECKED)         ? Qt::Checked
                                         : wParam == WPARAM(BST_INDETERMINATE) ? Qt::PartiallyChecked
                                                                               : Qt::Unchecked;
            // The toolkit repaints the box for every state set, even the one it shows.
            if (c->checkState() != state)
                c->setCheckState(state);
        } else if (auto* b = qobject_cast<QAbstractButton*>(widget())) {
            // A push button ignores the message unless BS_PUSHLIKE made it checkable.
            if (b->isCheckable() || qobject_cast<QRadioButton*>(b))
                b->setChecked(wParam == WPARAM(BST_CHECKED));
        }
        return 0;
    case WM_PAINT: {
        // Push and owner-drawn buttons ask for a button's colours, the others for a static's.
        const DWORD kind = GetStyle() & BS_TYPEMASK;
        AskControlColors(this, kind == BS_PUSHBUTTON || kind == BS_DEFPUSHBUTTON || kind == BS_OWNERDRAW
                                   ? WM_CTLCOLORBTN
                                   : WM_CTLCOLORSTATIC);
        // The colour request can run the parent's code, so the window is checked again before it
        // is painted.
        if (!m_hWnd)
            return 0;
        if (kind == BS_OWNERDRAW)
            if (auto* b = qobject_cast<QAbstractButton*>(widget())) {
                // The paint DC and the structure live just for this block, so a WM_DRAWITEM
                // handler must not keep pointers to them.
                CPaintDC dc(this);
                DRAWITEMSTRUCT dis;
                dis.CtlType = ODT_BUTTON;
                dis.CtlID = UINT(GetDlgCtrlID());
                // Each repaint is announced as a full draw; focus and pressed changes are told
                // through itemState alone.
                dis.itemAction = ODA_DRAWENTIRE;
                dis.itemState = (b->isDown() ? ODS_SELECTED : 0) | (b->isChecked() ? ODS_CHECKED : 0) |
                                (b->hasFocus() ? ODS_FOCUS : 0) | (b->isEnabled() ? 0 : ODS_DISABLED);
                dis.hwndItem = m_hWnd;
                dis.hDC = &dc;
                GetClientRect(&dis.rcItem);
                CWnd* parent = GetParent();
                if (!parent || !parent->SendMessage(WM_DRAWITEM, dis.CtlID, reinterpret_cast<LPARAM>(&dis)))
                    DrawItem(&dis);
                return 0;
            }
        return CWnd::DefWindowProc(message, wParam, lParam);
    }
    case BM_CLICK:
        // Qt's click() does nothing on a disabled button; otherwise it emits clicked and so leads
        // to BN_CLICKED.
        if (auto* b = qobject_cast<QAbstractButton*>(widget()))
            b->click();
        return 0;
    case WM_GETDLGCODE:
        switch (GetStyle() & BS_TYPEMASK) {
        case BS_GROUPBOX: return DLGC_STATIC;
        case BS_PUSHBUTTON:
        case BS_OWNERDRAW: return DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON;
        case BS_DEFPUSHBUTTON: return DLGC_BUTTON | DLGC_DEFPUSHBUTTON;
        case BS_RADIOBUTTON:
        case BS_AUTORADIOBUTTON: return DLGC_BUTTON | DLGC_RADIOBUTTON;
        // Check boxes end up here: buttons, but neither radio buttons nor candidates for the
        // dialog's default.
        default: return DLGC_BUTTON;
        }
    default: return CWnd::DefWindowProc(message, wParam, lParam);
    }
}

// The cast is needed because SendMessage is not const; reading the check state leaves the button
// unchanged here.
int CButton::GetCheck() const { return int(const_cast<CButton*>(this)->SendMessage(BM_GETCHECK)); }

void CButton::SetCheck(int check) { SendMessage(BM_SETCHECK, WPARAM(check)); }

bool CButton::IsRadioButton() const
{
    const UINT type = GetButtonStyle();
    return type == BS_RADIOBUTTON || type == BS_AUTORADIOBUTTON;
}

bool CButton::AcceptsWidget(const QWidget* w) const
{
    // QGroupBox does not derive from QAbstractButton, so it needs its own test.
    return qobject_cast<const QAbstractButton*>(w) || qobject_cast<const QGroupBox*>(w);
}
