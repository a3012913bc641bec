// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirtal developers
#include "platform/win/ImageList.h"

#include "platform/win/CommCtrl.h"
#include "platform/win/Dc.h"
#include "platform/win/GdiImpl.h"
#include "platform/win/Wnd.h"

#include <QGuiApplication>
#include <QLabel>
#include <QPointer>
#include <algorithm>
#include <vector>

// Stores pictures of one size as separate ARGB32 images, cut from bitmap strips or taken from
// icons, and draws them by way of temporary icons. Transparency is settled when a picture is
// added, so drawing needs no mask. Dragging uses one state shared by all lists: BeginDrag copies a
// picture into it, DragEnter creates and shows a floating label, DragMove moves it, and EndDrag
// destroys it and resets the state.
struct HIMAGELIST__ {
    int cx = 16;
    int cy = 16;
    UINT flags = 0;
    COLORREF bk = CLR_NONE;
    std::vector<QImage> images; // ARGB32, transparent where masked
};

namespace {

constexpr QRgb kWhite = 0xffffff;

// A source without alpha comes out fully opaque; one that has alpha keeps it.
QImage opaque(const QImage& src) { return src.convertToFormat(QImage::Format_ARGB32); }

// Cuts a bitmap into pictures of the list's size; a mask's white pixels (or the key colour) become transparent.
std::vector<QImage> cut(const HIMAGELIST__& l, CBitmap* image, const QImage* mask, const COLORREF* key)
{
    std::vector<QImage> out;
    if (!image || !image->GetSafeHandle())
        return out;
    // A DIB section may have been changed through its caller-side pixels, so they are brought into
    // the image before it is read.
    win::detail::DibToImage(image->GetSafeHandle());
    QImage pic = opaque(image->GetSafeHandle()->image);
    // Alpha is stripped here and in the comparison below, so the key matches on colour alone.
    const QRgb keyRgb = key ? qRgb(GetRValue(*key), GetGValue(*key), GetBValue(*key)) & 0xffffff : 0;
    for (int y = 0; y < pic.height(); ++y)
        for (int x = 0; x < pic.width(); ++x) {
            // Pixels outside a smaller mask stay as they are when no key colour is given.
            bool transparent = false;
            if (mask && x < mask->width() && y < mask->height())
                transparent = (mask->pixel(x, y) & 0xffffff) == kWhite;
            else if (key)
                transparent = (pic.pixel(x, y) & 0xffffff) == keyRgb;
            if (transparent)
                pic.setPixel(x, y, 0);
        }
    // A strip 50 wide with pictures 16 wide gives 3, and the last 2 columns are dropped. A strip
    // narrower than one picture still gives one.
    const int count = std::max(1, pic.width() / std::max(1, l.cx));
    for (int i = 0; i < count; ++i) {
        QImage one(l.cx, l.cy, QImage::Format_ARGB32);
        // Starting transparent pads whatever the strip does not cover, to the right or below.
        one.fill(0);
        for (int y = 0; y < std::min(l.cy, pic.height()); ++y)
            for (int x = 0; x < l.cx && i * l.cx + x < pic.width(); ++x)
                one.setPixel(x, y, pic.pixel(i * l.cx + x, y));
        out.push_back(one);
    }
    return out;
}

QImage maskImage(CBitmap* mask)
{
    // A null image has no width or height, so no pixel is tested against it and none becomes
    // transparent.
    if (!mask || !mask->GetSafeHandle())
        return {};
    win::detail::DibToImage(mask->GetSafeHandle());
    return mask->GetSafeHandle()->image;
}

HICON iconOf(const QImage& image)
{
    // The caller owns the new icon, which holds its own picture and does not depend on the list.
    auto* icon = new HICON__;
    icon->color = image.convertToFormat(QImage::Format_ARGB32);
    icon->pixmap = QPixmap::fromImage(icon->color);
    return icon;
}

// The one drag of the program.
struct DragState {
    QImage image;
    QPoint hotSpot;
    QPoint origin; // the lock window's upper-left corner on the screen
    QPointer<QLabel> window;
    QPoint at; // the pointer, on the screen
    bool active = false;
};

DragState& drag()
{
    static DragState d;
    return d;
}

void placeDragWindow()
{
    DragState& d = drag();
    // Keeps the hot spot under the pointer: pointer (100, 100) with hot spot (8, 8) puts the
    // window at (92, 92).
    if (d.window)
        d.window->move(d.at - d.hotSpot);
}

} // namespace

CImageList::CImageList() = default;

CImageList::~CImageList() { DeleteImageList(); }

BOOL CImageList::Create(int cx, int cy, UINT flags, int, int)
{
    // An existing list is never replaced; DeleteImageList must come first.
    if (m_list || cx <= 0 || cy <= 0)
        return FALSE;
    m_list = new HIMAGELIST__;
    m_list->cx = cx;
    m_list->cy = cy;
    m_list->flags = flags;
    return TRUE;
}

BOOL CImageList::Create(UINT bitmapId, int cx, int grow, COLORREF maskColor)
{
    CBitmap strip;
    if (!strip.LoadBitmap(bitmapId))
        return FALSE;
    const CSize size = strip.GetSize();
    // The strip's height becomes the picture height, so only the width is asked of the caller.
    if (!Create(cx, size.cy, ILC_COLOR24 | ILC_MASK, 0, grow))
        return FALSE;
    Add(&strip, maskColor);
    return TRUE;
}

BOOL CImageList::DeleteImageList()
{
    if (!m_list)
        return FALSE;
    // The pointer is cleared as well, so the destructor does nothing after an explicit call.
    delete m_list;
    m_list = nullptr;
    return TRUE;
}

int CImageList::GetImageCount() const { return m_list ? int(m_list->images.size()) : 0; }

int CImageList::Add(CBitmap* image, CBitmap* mask)
{
    if (!m_list)
        return -1;
    const QImage m = maskImage(mask);
    std::vector<QImage> pics = cut(*m_list, image, mask ? &m : nullptr, nullptr);
    if (pics.empty())
        return -1;
    // The old count is the index of the first new picture: adding 3 to a list of 4 returns 4.
    const int first = int(m_list->images.size());
    m_list->images.insert(m_list->images.end(), pics.begin(), pics.end());
    return first;
}

int CImageList::Add(CBitmap* image, COLORREF maskColor)
{
    if (!m_list)
        return -1;
    std::vector<QImage> pics = cut(*m_list, image, nullptr, &maskColor);
    if (pics.empty())
        return -1;
    const int first = int(m_list->images.size());
    m_list->images.insert(m_list->images.end(), pics.begin(), pics.end());
    return first;
}

int CImageList::Add(HICON icon) { return Replace(-1, icon); }

BOOL CImageList::Replace(int index, CBitmap* image, CBitmap* mask)
{
    if (!m_list || index < 0 || index >= GetImageCount())
        return FALSE;
    const QImage m = maskImage(mask);
    std::vector<QImage> pics = cut(*m_list, image, mask ? &m : nullptr, nullptr);
    if (pics.empty())
        return FALSE;
    // Only the first picture counts, even when the bitmap is wide enough for several.
    m_list->images[size_t(index)] = pics.front();
    return TRUE;
}

int CImageList::Replace(int index, HICON icon)
{
    // Here -1 is a valid index that means append, which is how Add uses it.
    if (!m_list || !icon || index < -1 || index >= GetImageCount())
        return -1;
    QImage pic = win::ImageOfIcon(icon).convertToFormat(QImage::Format_ARGB32);
    // The icon is stretched to the list's size without keeping its proportions.
    if (pic.size() != QSize(m_list->cx, m_list->cy))
        pic = pic.scaled(m_list->cx, m_list->cy);
    if (index == -1) {
        m_list->images.push_back(pic);
        return GetImageCount() - 1;
    }
    m_list->images[size_t(index)] = pic;
    return index;
}

BOOL CImageList::Remove(int index)
{
    if (!m_list)
        return FALSE;
    if (index == -1) {
        m_list->images.clear();
        return TRUE;
    }
    if (index < 0 || index >= GetImageCount())
        return FALSE;
    // Later pictures move down by one, so indexes kept by callers past this one change meaning.
    m_list->images.erase(m_list->images.begin() + index);
    return TRUE;
}

HICON CImageList::ExtractIcon(int index) const { return ImageList_GetIcon(m_list, index, ILD_NORMAL); }

BOOL CImageList::Draw(CDC* dc, int index, POINT point, UINT) const
{
    if (!dc || !m_list || index < 0 || index >= GetImageCount())
        return FALSE;
    // This is a copy, so filling in the background below leaves the stored picture unchanged.
    QImage pic = m_list->images[size_t(index)];
    if (m_list->bk != CLR_NONE) {
        // A background colour fills the transparent pixels.
        QImage filled(pic.size(), QImage::Format_ARGB32);
        // Only pixels with alpha 0 keep this colour; the loop copies the others over with their
        // own alpha, without blending.
        filled.fill(qRgb(GetRValue(m_list->bk), GetGValue(m_list->bk), GetBValue(m_list->bk)));
        for (int y = 0; y < pic.height(); ++y)
            for (int x = 0; x < pic.width(); ++x)
                if (qAlpha(pic.pixel(x, y)))
                    filled.setPixel(x, y, pic.pixel(x, y));
        pic = filled;
    }
    HICON icon = iconOf(pic);
    const BOOL ok = dc->DrawIconEx(point.x, point.y, icon, pic.width(), pic.height());
    // The icon existed just for this call, so it is released whether or not the drawing worked.
    DestroyIcon(icon);
    return ok;
}

BOOL CImageList::BeginDrag(int image, CPoint hotSpot)
{
    DragState& d = drag();
    // A second drag is refused until EndDrag has cleared the first.
    if (!m_list || image < 0 || image >= GetImageCount() || d.active)
        return FALSE;
    d.image = m_list->images[size_t(image)];
    d.hotSpot = QPoint(hotSpot.x, hotSpot.y);
    d.active = true;
    return TRUE;
}

BOOL CImageList::DragEnter(CWnd* lock, CPoint point)
{
    DragState& d = drag();
    if (!d.active)
        return FALSE;
    // Without a lock window, points count as screen coordinates; with one, they count from its
    // upper-left corner including the frame.
    d.origin = QPoint(0, 0);
    if (lock && lock->GetSafeHwnd()) {
        CRect r;
        lock->GetWindowRect(&r);
        d.origin = QPoint(r.left, r.top);
    }
    // The label is built once per drag; entering again after DragLeave moves and shows the same
    // one.
    if (!d.window) {
        auto* w = new QLabel;
        w->setObjectName("mirtal-drag-image");
        // The label lies under the pointer, so it must let mouse input through and must not take
        // focus from the window being dragged over.
        w->setWindowFlags(Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowTransparentForInput |
                          Qt::WindowDoesNotAcceptFocus);
        w->setAttribute(Qt::WA_TranslucentBackground);
        w->setAttribute(Qt::WA_ShowWithoutActivating);
        w->setPixmap(QPixmap::fromImage(d.image));
        w->resize(d.image.size());
        d.window = w;
    }
    d.at = d.origin + QPoint(point.x, point.y);
    // Placed before it is shown, so that it does not appear at its former position first.
    placeDragWindow();
    d.window->show();
    return TRUE;
}

BOOL CImageList::DragMove(CPoint point)
{
    DragState& d = drag();
    if (!d.active)
        return FALSE;
    d.at = d.origin + QPoint(point.x, point.y);
    placeDragWindow();
    return TRUE;
}

BOOL CImageList::DragShowNolock(BOOL show)
{
    DragState& d = drag();
    if (!d.active || !d.window)
        return FALSE;
    d.window->setVisible(show != FALSE);
    return TRUE;
}

BOOL CImageList::DragLeave(CWnd*)
{
    DragState& d = drag();
    // Leaving only hides the label; the drag stays active until EndDrag.
    if (d.window)
        d.window->hide();
    return d.active;
}

void CImageList::EndDrag()
{
    DragState& d = drag();
    // Deleting comes before the reset, which would lose the only pointer to the label. With no
    // drag running both steps are harmless.
    delete d.window.data();
    d = DragState{};
}

HICON ImageList_GetIcon(HIMAGELIST list, int index, UINT)
{
    if (!list || index < 0 || index >= int(list->images.size()))
        return nullptr;
    return iconOf(list->images[size_t(index)]);
}

int ImageList_GetImageCount(HIMAGELIST list) { return list ? int(list->images.size()) : 0; }

namespace win {

CRect DragImageRect()
{
    const DragState& d = drag();
    // An empty rectangle stands for no visible drag picture.
    if (!d.window || d.window->isHidden())
        return CRect();
    const QRect g = d.window->geometry();
    // QRect's right() is the last pixel inside, so the exclusive edge is worked out from the
    // width: left 100 and width 32 give 132, not 131.
    return CRect(g.left(), g.top(), g.left() + g.width(), g.top() + g.height());
}

} // namespace win
