// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirtal developers
#include "platform/win/ToolBar.h"

#include "platform/win/Gdi.h"
#include "platform/win/Resources.h"
#include "platform/win/WidgetGlue.h"

#include <QAction>
#include <QEvent>
#include <QIcon>
#include <QImage>
#include <QLayout>
#include <QPointer>
#include <QToolBar>
#include <QToolButton>
#include <vector>

using namespace win::detail;

namespace {

// The bar with its buttons and picture strip, kept on the widget.
class ToolBarWidget : public Widget<QToolBar> {
public:
    // The filter on the parent lets the bar follow the parent's width, since no layout manages it.
    explicit ToolBarWidget(QWidget* parent) : Widget<QToolBar>(parent)
    {
        setMovable(false);
        setFloatable(false);
        setIconSize(QSize(16, 15));
        if (parent)
            parent->installEventFilter(this);
    }

    std::vector<UINT> ids;
    std::vector<QAction*> actions;
    QImage strip;
    QSize pictureSize{16, 15};

    void rebuild()
    {
        // Both lists are emptied together, so actions never keeps an entry from an earlier set of
        // buttons.
        clear();
        actions.clear();
        int picture = 0;
        for (UINT id : ids) {
            // A separator gets an entry in actions too, which keeps the indices equal to those in
            // ids, but it uses up no picture.
            if (id == 0) {
                actions.push_back(addSeparator());
                continue;
            }
            QAction* a = addAction(QString());
            const int x = picture * pictureSize.width();
            // With pictures 16 wide, the third button starts at x = 32 and needs a strip at least
            // 48 wide; a button past the end of the strip gets no icon.
            if (!strip.isNull() && x + pictureSize.width() <= strip.width())
                a->setIcon(QIcon(QPixmap::fromImage(strip.copy(x, 0, pictureSize.width(), pictureSize.height()))));
            ++picture;
            if (std::optional<std::string> s = win::FindString(id)) {
                // "Open a file\nOpen" gives the tip "Open"; a string without a line break is used
                // whole.
                const auto cut = s->find('\n');
                a->setToolTip(QString::fromStdString(cut == std::string::npos ? *s : s->substr(cut + 1)));
            }
            const UINT command = id;
            // The command id is captured by value, while the parent is looked up at each click.
            // With the bar as context object, the connection ends when the bar is destroyed.
            QObject::connect(a, &QAction::triggered, this, [this, command] {
                Guarded(hwnd, WM_COMMAND, [this, command] {
                    CWnd* self = CWnd::FromHandle(hwnd);
                    CWnd* parent = self ? self->GetParent() : nullptr;
                    if (parent)
                        parent->SendMessage(WM_COMMAND, MAKEWPARAM(WORD(command), 0), reinterpret_cast<LPARAM>(hwnd));
                });
            });
            actions.push_back(a);
        }
        place();
    }

    // Along the top of the parent, full width.
    void place()
    {
        // The height comes from the size hint, which depends on the buttons, so rebuild calls this
        // last.
        if (QWidget* p = parentWidget())
            setGeometry(0, 0, p->width(), sizeHint().height());
    }

protected:
    bool eventFilter(QObject* watched, QEvent* e) override
    {
        // The event is only observed here; the base result is returned so that the parent still
        // handles its own resize.
        if (watched == parentWidget() && e->type() == QEvent::Resize)
            place();
        return Widget<QToolBar>::eventFilter(watched, e);
    }
};

// Null when the window has no widget or one of another class; callers check for it.
ToolBarWidget* bar(const CWnd* w) { return dynamic_cast<ToolBarWidget*>(w->widget()); }

} // namespace

QWidget* CToolBar::CreateWidget(QWidget* parent, DWORD) { return new ToolBarWidget(parent); }

BOOL CToolBar::CreateEx(CWnd* parent, DWORD ctrlStyle, DWORD style, CRect, UINT id)
{
    // The rectangle can be empty because place() sets the real geometry.
    if (!parent || !CWnd::CreateEx(0, "ToolbarWindow32", "", style | WS_CHILD, CRect(0, 0, 0, 0), parent, id))
        return FALSE;
    if (ToolBarWidget* b = bar(this)) {
        b->setStyleSheet((ctrlStyle & TBSTYLE_FLAT) ? QString()
                                                    : QStringLiteral("QToolButton { border: 1px outset; }"));
        b->place();
    }
    return TRUE;
}

BOOL CToolBar::LoadToolBar(UINT resourceId)
{
    const win::ToolBarTemplate* t = win::FindToolBarTemplate(resourceId);
    ToolBarWidget* b = bar(this);
    if (!t || !b)
        return FALSE;
    // The picture size must be set before the bitmap and the buttons are loaded, since rebuild
    // cuts the strip by it.
    b->pictureSize = QSize(t->buttonWidth, t->buttonHeight);
    b->setIconSize(b->pictureSize);
    // The bitmap is optional: without one the buttons are still made, just without icons.
    if (!win::FindImagePath(resourceId).empty())
        LoadBitmap(resourceId);
    return SetButtons(t->buttons.data(), int(t->buttons.size()));
}

BOOL CToolBar::SetButtons(const UINT* ids, int count)
{
    ToolBarWidget* b = bar(this);
    // A null array is accepted with a count of 0, which empties the bar.
    if (!b || (count > 0 && !ids))
        return FALSE;
    b->ids.assign(ids, ids + count);
    b->rebuild();
    return TRUE;
}

BOOL CToolBar::SetBitmap(HBITMAP strip)
{
    ToolBarWidget* b = bar(this);
    const QImage* image = strip ? ::ImageOfBitmap(strip) : nullptr;
    if (!b || !image)
        return FALSE;
    // The format needs an alpha channel, because a pixel of 0 below means fully transparent. The
    // edits go to the bar's own copy, not to the bitmap behind the handle.
    QImage pictures = image->convertToFormat(QImage::Format_ARGB32);
    // The strip's light grey is the bar's face.
    for (int y = 0; y < pictures.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(pictures.scanLine(y));
        for (int x = 0; x < pictures.width(); ++x)
            if ((row[x] & 0xffffff) == 0xc0c0c0)
                row[x] = 0;
    }
    b->strip = pictures;
    // The strip is held as a QImage by now, so the handle is no longer needed.
    DeleteObject(strip);
    b->rebuild();
    return TRUE;
}

BOOL CToolBar::LoadBitmap(UINT resourceId)
{
    CBitmap bitmap;
    if (!bitmap.LoadBitmap(resourceId))
        return FALSE;
    // Detach keeps the local CBitmap from deleting the handle that SetBitmap takes over.
    return SetBitmap(bitmap.Detach());
}

int CToolBar::GetCount() const { return bar(this) ? int(bar(this)->ids.size()) : 0; }

UINT CToolBar::GetItemID(int index) const
{
    const ToolBarWidget* b = bar(this);
    // The result 0 stands for a separator as well as for an index out of range.
    return b && index >= 0 && index < int(b->ids.size()) ? b->ids[size_t(index)] : 0;
}

int CToolBar::CommandToIndex(UINT id) const
{
    const ToolBarWidget* b = bar(this);
    if (!b)
        return -1;
    // The first match wins, so asking for 0 finds the first separator.
    for (size_t i = 0; i < b->ids.size(); ++i)
        if (b->ids[i] == id)
            return int(i);
    return -1;
}

void CToolBar::GetItemRect(int index, LPRECT rect) const
{
    *rect = CRect(0, 0, 0, 0);
    ToolBarWidget* b = bar(this);
    if (!b || index < 0 || index >= int(b->actions.size()))
        return;
    // Button geometry is only valid after styling and layout, which Qt otherwise puts off until
    // the bar is shown.
    b->ensurePolished();
    if (b->layout())
        b->layout()->activate();
    if (QWidget* w = b->widgetForAction(b->actions[size_t(index)])) {
        // QRect's right and bottom are inclusive, a RECT's are not: a button at x = 10 and 23 wide
        // has right() 32 and gives 33.
        const QRect r = w->geometry();
        *rect = CRect(r.left(), r.top(), r.right() + 1, r.bottom() + 1);
    }
}

int CToolBar::GetBarHeight() const { return bar(this) ? bar(this)->sizeHint().height() : 0; }
