// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirtal developers
#include "platform/win/Static.h"

#include "platform/win/Resources.h"
#include "platform/win/WidgetGlue.h"
#include "platform/win/WndImpl.h"

#include <QFrame>
#include <QLabel>
#include <QPixmap>

using namespace win::detail;

namespace {

// Builds the Qt widget for each static style and keeps its content in step with window messages.
// CreateWidget looks at the SS_TYPEMASK bits and makes an empty picture label, a coloured frame or
// rectangle, or a text label. Text arrives later through WM_SETTEXT and pictures through
// SetImageResource, which reads the type bits again to choose between icon and bitmap. Mouse
// messages take the base handling first and are then reported to the parent when SS_NOTIFY is set.
QPixmap imageResource(UINT id, bool icon)
{
    const std::string path = icon ? win::FindIconPath(id) : win::FindImagePath(id);
    return path.empty() ? QPixmap() : QPixmap(QString::fromStdString(path));
}

QWidget* makeFrame(DWORD type, QWidget* parent)
{
    auto* f = new Widget<QFrame>(parent);
    // The three RECT types are filled with the colour, the FRAME types only outlined; a type that
    // is neither black nor white gets the mid grey.
    const bool rect = type == SS_BLACKRECT || type == SS_GRAYRECT || type == SS_WHITERECT;
    const QColor c = (type == SS_BLACKFRAME || type == SS_BLACKRECT)   ? QColor(0, 0, 0)
                     : (type == SS_WHITEFRAME || type == SS_WHITERECT) ? QColor(255, 255, 255)
                                                                       : QColor(128, 128, 128);
    QPalette p = f->palette();
    // A plain frame draws its line in WindowText and a filled background uses Window, so one
    // colour in both roles serves either branch below.
    p.setColor(QPalette::WindowText, c);
    p.setColor(QPalette::Window, c);
    f->setPalette(p);
    if (rect) {
        f->setAutoFillBackground(true);
    } else {
        f->setFrameShape(QFrame::Box);
        f->setFrameShadow(type == SS_ETCHEDFRAME ? QFrame::Sunken : QFrame::Plain);
    }
    return f;
}

QWidget* makeText(DWORD style, QWidget* parent)
{
    const DWORD type = style & SS_TYPEMASK;
    auto* l = new Widget<QLabel>(parent);
    Qt::Alignment a = Qt::AlignTop;
    if (type == SS_CENTER)
        a |= Qt::AlignHCenter;
    else if (type == SS_RIGHT)
        a |= Qt::AlignRight;
    else
        a |= Qt::AlignLeft;
    // AlignTop has to be removed before AlignVCenter goes in, as only one vertical flag may hold:
    // SS_CENTER with SS_CENTERIMAGE ends as AlignHCenter and AlignVCenter.
    if (style & SS_CENTERIMAGE)
        a = (a & ~Qt::AlignTop) | Qt::AlignVCenter;
    l->setAlignment(a);
    // Any other type that lands here is left-aligned and stays unwrapped.
    l->setWordWrap(type == SS_LEFT || type == SS_CENTER || type == SS_RIGHT);
    // Without this, QLabel would guess the format and could render text such as "<b>" as markup.
    l->setTextFormat(Qt::PlainText);
    if (style & SS_SUNKEN) {
        l->setFrameShape(QFrame::Panel);
        l->setFrameShadow(QFrame::Sunken);
    }
    return l;
}

} // namespace

BOOL CStatic::Create(const char* text, DWORD style, const RECT& rect, CWnd* parent, UINT id)
{
    return CreateEx(0, "Static", text, style, rect, parent, id);
}

QWidget* CStatic::CreateWidget(QWidget* parent, DWORD style)
{
    const DWORD type = style & SS_TYPEMASK;
    QWidget* w = nullptr;
    switch (type) {
    case SS_BITMAP:
    case SS_ICON: {
        auto* l = new Widget<QLabel>(parent);
        l->setAlignment((style & SS_CENTERIMAGE) ? Qt::AlignCenter : Qt::AlignLeft | Qt::AlignTop);
        w = l;
        break;
    }
    case SS_BLACKFRAME:
    case SS_GRAYFRAME:
    case SS_WHITEFRAME:
    case SS_ETCHEDFRAME:
    case SS_BLACKRECT:
    case SS_GRAYRECT:
    case SS_WHITERECT: w = makeFrame(type, parent); break;
    default: w = makeText(style, parent); break;
    }
    ApplyFocusPolicy(w, style, Qt::NoFocus);
    return w;
}

LRESULT CStatic::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_SETTEXT: {
        const LRESULT r = CWnd::DefWindowProc(message, wParam, lParam);
        auto* l = qobject_cast<QLabel*>(widget());
        // Setting text on a QLabel drops its pixmap, so a label that already shows a picture is
        // left alone.
        if (l && l->pixmap().isNull()) {
            const QString t = QString::fromStdString(impl()->text);
            l->setText((GetStyle() & SS_NOPREFIX) ? t : StripMnemonic(t));
        }
        return r;
    }
    case WM_LBUTTONUP:
    case WM_LBUTTONDBLCLK:
        // A notifying static reports its clicks to its parent.
        if (GetStyle() & SS_NOTIFY) {
            // The base handling may destroy the window, so the handle is saved first and checked
            // before the parent is notified.
            const HWND self = m_hWnd;
            const LRESULT r = CWnd::DefWindowProc(message, wParam, lParam);
            if (IsWindow(self))
                NotifyParent(self, message == WM_LBUTTONUP ? STN_CLICKED : STN_DBLCLK);
            return r;
        }
        break;
    case WM_PAINT:
        AskControlColors(this, WM_CTLCOLORSTATIC);
        // The parent may destroy this control while answering the colour request; there is nothing
        // left to paint then.
        if (!m_hWnd)
            return 0;
        break;
    default: break;
    }
    return CWnd::DefWindowProc(message, wParam, lParam);
}

void CStatic::SetImageResource(UINT id)
{
    // An id without a resource gives a null pixmap, which empties the label. Frames and rectangles
    // are not labels and ignore the call.
    if (auto* l = qobject_cast<QLabel*>(widget()))
        l->setPixmap(imageResource(id, (GetStyle() & SS_TYPEMASK) == SS_ICON));
}

bool CStatic::AcceptsWidget(const QWidget* w) const
{
    return qobject_cast<const QLabel*>(w) || qobject_cast<const QFrame*>(w);
}
