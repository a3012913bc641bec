// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirtal developers
#include "platform/win/Dc.h"
#include "platform/win/DcImpl.h"

#include "platform/win/Display.h"
#include "platform/win/GdiImpl.h"
#include "platform/win/Wnd.h"
#include "platform/win/WndImpl.h"

#include <QCoreApplication>
#include <QFontMetrics>
#include <QImage>
#include <QTimer>
#include <QVariant>
#include <QPainter>
#include <QPainterPath>
#include <QPolygon>
#include <QRegion>
#include <QWidget>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstring>
#include <malloc.h>
#include <memory>
#include <mutex>
#include <set>
#include <thread>

using win::detail::DibToImage;
using win::detail::ImageToDib;
using win::detail::MonoOf;

using namespace win::detail::dc;

// Implements a Windows-style device context on Qt images: drawing lands in a QImage, and End
// brings the result of a paint or client DC to its widget. m_state holds the selected objects,
// colours, mapping and clip, m_saved the copies made by SaveDC, and m_target tells which image
// receives the pixels. Logical coordinates go through toDevice, and the shapes then end in
// fillDeviceRect, plot or a QPainter, held to the clip. A client DC loads its widget's pixels on
// first use and compares them with a copy at End. Large images take their memory from a shared
// pool of blocks.
CDC::CDC() : m_state(std::make_unique<State>()), m_target(std::make_unique<Target>())
{
    m_target->own = QImage(1, 1, QImage::Format_RGB32);
    m_target->own.fill(0xff000000);
}

// End comes first because it needs the target and its widget. DeleteDC then clears the selectedIn
// pointers of bitmaps, which would otherwise name a destroyed DC. A derived class may have called
// End already; the second call finds a scratch target and does nothing.
CDC::~CDC()
{
    End();
    DeleteDC();
}

namespace {

// Memory of large images, kept when an image goes for the next one of its size
// or smaller: memory fresh from the system costs a page fault per page on its
// first touch, more than the drawing itself, and a start paints its windows at
// several sizes, reads their pixels and makes their paint buffers many times.
// Once no large image has been asked for a while (the program idles), the kept
// blocks go back to the system: a window-sized paint buffer is megabytes.
class ImageBlocks {
public:
    // The pixels of the returned image are not set, so the caller must fill whatever it will read.
    // The pool fits only formats of four bytes a pixel, since the line length is the width times
    // 4. The image holds its block until the last shared copy goes, when Qt calls Release.
    QImage Take(const QSize& size, QImage::Format format)
    {
        const qsizetype bytesPerLine = qsizetype(size.width()) * 4;
        const size_t bytes = size_t(bytesPerLine) * size_t(size.height());
        // Small requests skip the pool: 127 by 128 pixels are 65024 bytes and get a plain QImage,
        // 128 by 128 are 65536 and get a block.
        if (bytes < kSmall)
            return QImage(size, format);
        Block* block = nullptr;
        {
            // The lock covers only the search; a new block is allocated after it, so other threads
            // do not wait for that.
            std::lock_guard<std::mutex> lock(m_mutex);
            m_lastTake = Clock::now();
            // The smallest that fits: a large block stays for a large image.
            auto best = m_free.end();
            for (auto it = m_free.begin(); it != m_free.end(); ++it)
                if ((*it)->bytes >= bytes && (best == m_free.end() || (*it)->bytes < (*best)->bytes))
                    best = it;
            if (best != m_free.end()) {
                block = *best;
                m_freeBytes -= block->bytes;
                m_free.erase(best);
            }
        }
        if (!block) {
            // Not zeroed: every taker sets its pixels, and zeroing fresh memory costs a second pass.
            block = new Block{std::unique_ptr<uchar[]>(new uchar[bytes]), bytes};
        }
        // Release is a static function that receives nothing but the block, so the block itself
        // carries the way back to its pool.
        block->owner = this;
        ArmIdleDrop();
        return QImage(block->data.get(), size.width(), size.height(), bytesPerLine, format, &ImageBlocks::Release,
                      block);
    }

    // Blocks for the first large images, their pages faulted in here, on the caller's
    // thread: a start paints its windows into buffers of fresh memory, and each fresh page
    // costs a fault on the thread that first touches it.
    void Warm(size_t bytes, int count)
    {
        // The blocks are allocated and touched before the lock is taken, so a Take on another
        // thread is not held up by the page faults.
        std::vector<Block*> made;
        for (int i = 0; i < count; ++i) {
            auto* block = new Block{std::unique_ptr<uchar[]>(new uchar[bytes]), bytes};
            // One write every 4096 bytes reaches each page of that size: an image of 1920 by 1080
            // pixels has 8294400 bytes and takes 2025 writes.
            for (size_t at = 0; at < bytes; at += 4096)
                block->data[at] = 0;
            made.push_back(block);
        }
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_lastTake = Clock::now();
            for (Block* block : made) {
                // Blocks past the budget are deleted at once. Starting from an empty list, three
                // blocks of 8294400 bytes make 24883200 and stay; a fourth would pass the limit of
                // 25165824.
                if (m_freeBytes + block->bytes > kKeptBytes) {
                    delete block;
                    continue;
                }
                m_free.push_back(block);
                m_freeBytes += block->bytes;
            }
        }
        ArmIdleDrop();
    }

private:
    using Clock = std::chrono::steady_clock;
    // A block belongs either to m_free or to the image it is lent to, so code that takes it out of
    // one place must hand it on or delete it. Its size is what was allocated, which can be more
    // than the present image uses.
    struct Block {
        std::unique_ptr<uchar[]> data;
        size_t bytes;
        ImageBlocks* owner = nullptr;
    };
    static constexpr size_t kSmall = 64 * 1024;
    // The budget counts only the blocks waiting in m_free, not those lent to images.
    static constexpr size_t kKeptBytes = 24u << 20;
    static constexpr std::chrono::milliseconds kIdle{2000};

    // The image's data is gone: its block is free again.
    static void Release(void* info)
    {
        // This runs on whichever thread drops the last copy of the image, hence the lock below.
        auto* block = static_cast<Block*>(info);
        ImageBlocks* owner = block->owner;
        std::lock_guard<std::mutex> lock(owner->m_mutex);
        owner->m_free.push_back(block);
        owner->m_freeBytes += block->bytes;
        // The oldest go back to the system past the budget.
        while (owner->m_freeBytes > kKeptBytes && !owner->m_free.empty()) {
            // Returned blocks go to the back, so the front one has waited longest. A block larger
            // than the whole budget pushes out all before it and then goes itself.
            Block* old = owner->m_free.front();
            owner->m_free.erase(owner->m_free.begin());
            owner->m_freeBytes -= old->bytes;
            delete old;
        }
    }

    // A check on the user-interface thread once the blocks have idled (any thread may take one).
    void ArmIdleDrop()
    {
        // The exchange keeps one check pending at a time. Without an application object the flag
        // is not touched, so a later call can still arm the check.
        QCoreApplication* app = QCoreApplication::instance();
        if (!app || m_dropArmed.exchange(true))
            return;
        // A timer needs the event loop of its thread, so starting it is queued to the application
        // object's thread.
        QMetaObject::invokeMethod(
            app, [this] { QTimer::singleShot(kIdle, [this] { DropIfIdle(); }); }, Qt::QueuedConnection);
    }

    void DropIfIdle()
    {
        std::vector<Block*> dropped;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            const auto quiet = Clock::now() - m_lastTake;
            // If a block was taken in the meantime, the check puts itself off for the rest: 500 ms
            // after the last take it waits another 1501 ms. The extra millisecond makes up for
            // rounding down. m_dropArmed stays true, so no second timer is started beside this
            // one.
            if (quiet < kIdle) {
                const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(kIdle - quiet);
                QTimer::singleShot(left + std::chrono::milliseconds(1), [this] { DropIfIdle(); });
                return;
            }
            // The list is emptied under the lock and the memory freed after it, so other threads
            // wait only for the swap. Clearing m_dropArmed lets the next Take or Warm arm a new
            // check.
            dropped.swap(m_free);
            m_freeBytes = 0;
            m_dropArmed = false;
        }
        for (Block* b : dropped)
            delete b;
        // The start's work leaves free memory spread through the heap; hand it back too.
        malloc_trim(0);
    }

    std::mutex m_mutex;
    std::vector<Block*> m_free;
    // This must equal the sum of the block sizes in m_free; the two change together under m_mutex,
    // or the budget would be judged wrongly.
    size_t m_freeBytes = 0;
    Clock::time_point m_lastTake;
    std::atomic<bool> m_dropArmed{false};
};

} // namespace

namespace {

ImageBlocks& imageBlocks()
{
    // Never destroyed: an image may outlive every other object of the program.
    static auto* blocks = new ImageBlocks;
    return *blocks;
}

} // namespace

// A width or height of zero or less becomes 1, so even an empty widget gets a real image. The
// pixels may be left over from an earlier image, which is why BeginWidget and currentPixels fill
// theirs before use.
QImage win::detail::dc::NewImage(int width, int height, QImage::Format format)
{
    return imageBlocks().Take(QSize(std::max(1, width), std::max(1, height)), format);
}

// The size is worked out as in NewImage and Take, clamped to 1 and with four bytes a pixel; with a
// smaller figure the warmed blocks would not fit the images they are meant for. The thread is
// detached and relies on the pool never being destroyed.
void win::detail::dc::WarmImages(int width, int height, int count)
{
    const size_t bytes = size_t(std::max(1, width)) * size_t(std::max(1, height)) * 4;
    std::thread([bytes, count] { imageBlocks().Warm(bytes, count); }).detach();
}

// Drawing is collected in an image and reaches the widget only in End. The fill with 0 clears what
// a reused block held and makes untouched pixels transparent, so that the widget's present content
// shows there.
void CDC::BeginWidget(QWidget* widget, const QFont* font)
{
    m_target->kind = Target::Widget;
    m_target->widget = widget;
    m_target->own = win::detail::dc::NewImage(widget->width(), widget->height(), QImage::Format_ARGB32_Premultiplied);
    m_target->own.fill(0);
    if (font)
        m_state->qfont = std::make_shared<QFont>(*font);
}

// The clip and size code reads target() without a test for null, so even a DC with nothing to draw
// on needs a valid image; one pixel is enough.
void CDC::BeginScratch(const QFont* font)
{
    m_target->kind = Target::Scratch;
    m_target->own = QImage(1, 1, QImage::Format_RGB32);
    m_target->own.fill(0xff000000);
    if (font)
        m_state->qfont = std::make_shared<QFont>(*font);
}

namespace {

// Name of the dynamic widget property that keeps the overlay image between the End of a client DC
// and the widget's next paint.
constexpr const char* kClientDrawing = "mirtalClientDrawing";

// Widgets being rendered for a client DC: their paint keeps the pending drawing.
std::set<QWidget*>& rendering()
{
    static std::set<QWidget*> busy;
    return busy;
}

// The widget's own drawing (background and paint, no child windows) as it
// would paint now, with client drawing still waiting for a paint on top; all
// of it, or only the pixels of area (those outside are left as they were).
QImage currentPixels(QWidget* w, const QRect& area = QRect())
{
    QImage img = win::detail::dc::NewImage(w->width(), w->height(), QImage::Format_RGB32);
    const QRgb back = w->palette().color(w->backgroundRole()).rgb();
    if (area.isEmpty()) {
        img.fill(back);
    } else {
        // QRect::bottom is the last row inside the rectangle, so the loop includes it.
        for (int y = area.top(); y <= area.bottom(); ++y)
            std::fill_n(reinterpret_cast<QRgb*>(img.scanLine(y)) + area.left(), area.width(), back);
    }
    const win::detail::PaintContext* ctx = win::detail::CurrentPaint();
    // Never inside the widget's own paint (Qt refuses a recursive paint).
    if (!rendering().count(w) && !(ctx && ctx->widget == w)) {
        // While the widget is in this set, PaintClientDrawing leaves the property alone. Otherwise
        // this render would use up the drawing that the next real paint has to show.
        rendering().insert(w);
        // With an area, the target offset is its top left corner, so the rendered part keeps its
        // place in the image and the coordinates stay those of the widget.
        if (area.isEmpty())
            w->render(&img, QPoint(), QRegion(), QWidget::DrawWindowBackground);
        else
            w->render(&img, area.topLeft(), QRegion(area), QWidget::DrawWindowBackground);
        rendering().erase(w);
    }
    // Drawing that still waits is laid on top, so a second client DC starts from what the first
    // one drew.
    const QVariant pending = w->property(kClientDrawing);
    if (pending.isValid()) {
        QPainter p(&img);
        if (!area.isEmpty())
            p.setClipRect(area);
        p.drawImage(0, 0, pending.value<QImage>());
    }
    return img;
}

} // namespace

namespace win::detail {

// This has to run inside the widget's paint event, since it opens a QPainter on the widget.
void PaintClientDrawing(QWidget* widget)
{
    if (!widget || rendering().count(widget))
        return;
    const QVariant pending = widget->property(kClientDrawing);
    if (!pending.isValid())
        return;
    // The property is cleared, so the drawing appears in this paint only, and a later repaint
    // wipes it.
    widget->setProperty(kClientDrawing, QVariant());
    QPainter p(widget);
    p.drawImage(0, 0, pending.value<QImage>());
}

} // namespace win::detail

void CDC::BeginClient(QWidget* widget, const QFont* font)
{
    // The pixels are read when first needed: a DC that only measures text
    // makes the window paint nothing.
    m_target->kind = Target::Client;
    m_target->widget = widget;
    // While this is false, target() and sourceArea() know that they must load the pixels, and End
    // knows that there is nothing to compare.
    m_target->loaded = false;
    if (font)
        m_state->qfont = std::make_shared<QFont>(*font);
}

// A paint DC is copied onto its widget; a client DC leaves its changed pixels in the widget's
// property for the next paint. Either way the target ends as a scratch image without a widget, so
// later drawing or a second End no longer reaches the widget.
void CDC::End()
{
    if (m_target->kind == Target::Client && m_target->widget && !m_target->loaded) {
        m_target->widget = nullptr;
        m_target->kind = Target::Scratch;
        return;
    }
    if (m_target->kind == Target::Client && m_target->widget) {
        // Only the pixels drawn on go over the next paint.
        const QImage& now = m_target->own;
        const QImage& was = m_target->before;
        // Most client DCs only read (a control copying its parent's background):
        // the pixels are then still shared with the copy taken at the start.
        const bool untouched = now.constBits() == was.constBits();
        QImage overlay;
        bool drawn = false;
        const int width = std::min(now.width(), was.width());
        // Copies of a QImage share one buffer until one of them is written to, so equal addresses
        // mean that nothing was drawn, and a height of 0 skips the comparison.
        const int height = untouched ? 0 : std::min(now.height(), was.height());
        for (int y = 0; y < height; ++y) {
            const auto* a = reinterpret_cast<const QRgb*>(now.constScanLine(y));
            const auto* b = reinterpret_cast<const QRgb*>(was.constScanLine(y));
            // Equal rows are passed over whole, and the overlay is created only at the first row
            // that differs.
            if (std::memcmp(a, b, size_t(width) * sizeof(QRgb)) == 0)
                continue;
            if (overlay.isNull()) {
                overlay = QImage(now.size(), QImage::Format_ARGB32);
                overlay.fill(0);
            }
            auto* o = reinterpret_cast<QRgb*>(overlay.scanLine(y));
            // Only the colour bits count: 0xff102031 over 0xff102030 differs by 1, so the new
            // pixel is stored, opaque. A pixel drawn in the colour it already had leaves no trace
            // in the overlay.
            for (int x = 0; x < width; ++x)
                if ((a[x] ^ b[x]) & 0x00ffffffu) {
                    o[x] = a[x] | 0xff000000u;
                    drawn = true;
                }
        }
        if (drawn) {
            QWidget* w = m_target->widget;
            const QVariant pending = w->property(kClientDrawing);
            // Drawing from an earlier DC may still wait. setProperty replaces the value, so the
            // new overlay is painted over the old one first and the two are stored as one image.
            if (pending.isValid()) {
                QImage merged = pending.value<QImage>();
                QPainter p(&merged);
                p.drawImage(0, 0, overlay);
                p.end();
                overlay = merged;
            }
            w->setProperty(kClientDrawing, overlay);
            // This asks for a paint, in which PaintClientDrawing can bring the overlay to the
            // screen.
            w->update();
        }
        m_target->before = QImage();
        m_target->own = QImage(1, 1, QImage::Format_RGB32);
        m_target->own.fill(0xff000000);
        m_target->widget = nullptr;
        m_target->kind = Target::Scratch;
        m_target->loaded = false;
        return;
    }
    if (m_target->kind == Target::Widget && m_target->widget) {
        {
            // QPainter accepts a widget only during its paint event, so a paint DC must end before
            // that event returns.
            QPainter p(m_target->widget);
            p.drawImage(0, 0, m_target->own);
        }
        m_target->own = QImage(1, 1, QImage::Format_RGB32);
        m_target->own.fill(0xff000000);
        m_target->widget = nullptr;
        m_target->kind = Target::Scratch;
    }
}

// Until SelectBitmap puts a bitmap in, a memory DC draws on this one-pixel image. The DC passed in
// is not looked at.
BOOL CDC::CreateCompatibleDC(CDC*)
{
    m_target->kind = Target::Memory;
    m_target->own = QImage(1, 1, QImage::Format_RGB32);
    m_target->own.fill(0xff000000);
    return TRUE;
}

// The info flag marks a DC that answers questions but is not drawn on: surface() returns null, and
// functions such as plot and fillDeviceRect return at once.
BOOL CDC::CreateIC(const char*, const char*, const char*, const void*)
{
    m_target->info = true;
    BeginScratch(nullptr);
    return TRUE;
}

// The mark is cleared only where it still names this DC. The saved states count too, because a
// bitmap held by one of them stays marked as selected here.
BOOL CDC::DeleteDC()
{
    // Bitmaps selected here (now or in a saved state) are free again.
    if (m_state->bitmap && m_state->bitmap->selectedIn == this)
        m_state->bitmap->selectedIn = nullptr;
    for (State& s : m_saved)
        if (s.bitmap && s.bitmap->selectedIn == this)
            s.bitmap->selectedIn = nullptr;
    m_state->bitmap = nullptr;
    m_saved.clear();
    return TRUE;
}

// Clears the pointers in the current and the saved states without reading or changing the bitmap
// itself.
void CDC::ForgetBitmap(HBITMAP bitmap)
{
    if (m_state->bitmap == bitmap)
        m_state->bitmap = nullptr;
    for (State& s : m_saved)
        if (s.bitmap == bitmap)
            s.bitmap = nullptr;
}

bool CDC::IsMonochrome() const
{
    if (m_target->kind != Target::Memory)
        return false;
    // The default one-pixel bitmap counts as the display's kind, so that
    // bitmaps made compatible with a fresh memory DC are in colour.
    return m_state->bitmap && m_state->bitmap->bitsPerPixel == 1;
}

// Gives the image that drawing goes to and that sizes are read from. The pointer must not be kept
// across a bitmap selection, since it may point into the selected bitmap.
QImage* CDC::target() const
{
    if (m_target->kind == Target::Memory && m_state->bitmap)
        return &m_state->bitmap->image;
    // A client DC loads its pixels here. It does so again when sourceArea loaded only a part,
    // because drawing and the comparison in End need the whole widget.
    if (m_target->kind == Target::Client && m_target->widget && (!m_target->loaded || !m_target->area.isEmpty())) {
        m_target->loaded = true;
        m_target->area = QRect();
        // Both old images go before the new one is made, so that currentPixels can take their
        // block again.
        m_target->before = QImage();
        m_target->own = QImage();
        m_target->own = currentPixels(m_target->widget);
        // This copy shares its buffer with own until the first write, so a DC that only reads pays
        // for one image.
        m_target->before = m_target->own;
    }
    return &m_target->own;
}

// Returns an image in which the pixels of the area that lie on the widget can be read at their
// usual coordinates. Pixels outside the area may be unset, so the caller must not read beyond what
// it asked for.
const QImage* CDC::sourceArea(const QRect& area) const
{
    if (m_target->kind != Target::Client || !m_target->widget)
        return target();
    const QRect part = area.intersected(m_target->widget->rect());
    if (!m_target->loaded && !part.isEmpty()) {
        // A control copying its parent's background reads only what lies under it:
        // rendering the whole parent for each control cost more than the rest of a start.
        m_target->loaded = true;
        m_target->area = part;
        m_target->own = currentPixels(m_target->widget, part);
        m_target->before = m_target->own;
    }
    // A later request inside the loaded part is served from it. With 50 by 20 pixels loaded at
    // (10, 10), a request of 20 by 10 at (15, 12) fits; one that reaches x 70 on a wider widget
    // makes target() load everything.
    if (m_target->loaded && !m_target->area.isEmpty() && m_target->area.contains(part))
        return &m_target->own;
    return target();
}

QImage* CDC::surface() const
{
    if (m_target->info)
        return nullptr;
    // This must come before target() is handed out, because it can replace the bitmap's image with
    // a converted one.
    const_cast<CDC*>(this)->touchTarget();
    return target();
}

void CDC::touchTarget()
{
    if (m_target->kind != Target::Memory || !m_state->bitmap)
        return;
    DibToImage(m_state->bitmap);
    QImage& img = m_state->bitmap->image;
    // The pixel code addresses lines as 32-bit words, so an image in any other format is converted
    // first. An alpha channel decides between the two formats, so it is not lost.
    if (img.format() != QImage::Format_RGB32 && img.format() != QImage::Format_ARGB32)
        img = img.convertToFormat(img.hasAlphaChannel() ? QImage::Format_ARGB32 : QImage::Format_RGB32);
}

void CDC::doneTarget()
{
    if (m_target->kind == Target::Memory && m_state->bitmap)
        ImageToDib(m_state->bitmap);
}

// The Begin functions or SelectObject may have set a font; without one, text uses the dialog font.
QFont CDC::font() const
{
    if (m_state->qfont)
        return *m_state->qfont;
    return win::DialogFont("MS Shell Dlg", 8);
}

// ---- Objects --------------------------------------------------------------------------

CPen* CDC::SelectObject(CPen* pen)
{
    // With nothing selected yet, the stock pen is returned as the previous one, so the caller can
    // select the result back later. A null argument changes nothing.
    CPen* old = m_state->pen ? m_state->pen : static_cast<CPen*>(GetStockObject(BLACK_PEN));
    if (!pen)
        return nullptr;
    m_state->pen = pen;
    // Style, width and colour are copied at this moment, and the line code works from the copies.
    // A pen not yet created counts as solid, one unit wide and black.
    m_state->penStyle = pen->IsCreated() ? pen->Style() : PS_SOLID;
    m_state->penWidth = pen->IsCreated() ? pen->Width() : 1;
    m_state->penColor = pen->IsCreated() ? pen->Color() : 0;
    return old;
}

CBrush* CDC::SelectObject(CBrush* brush)
{
    CBrush* old = m_state->brush ? m_state->brush : static_cast<CBrush*>(GetStockObject(WHITE_BRUSH));
    if (!brush)
        return nullptr;
    m_state->brush = brush;
    // A brush not yet created counts as hollow, so shapes are then left unfilled.
    m_state->brushHollow = !brush->IsCreated() || brush->IsHollow();
    m_state->brushColor = brush->Color();
    return old;
}

CFont* CDC::SelectObject(CFont* font)
{
    CFont* old = m_state->font ? m_state->font : static_cast<CFont*>(GetStockObject(DEFAULT_GUI_FONT));
    if (!font)
        return nullptr;
    m_state->font = font;
    // A new QFont object is made each time. Saved states share the pointer, so changing the old
    // object in place would change their font as well.
    m_state->qfont = std::make_shared<QFont>(font->GetQFont());
    font->GetLogFont(&m_state->logFont);
    return old;
}

// A null argument takes the present bitmap out. A null result means either that the selection was
// refused or that no bitmap was selected before.
HBITMAP CDC::SelectBitmap(HBITMAP bitmap)
{
    if (m_target->kind != Target::Memory)
        return nullptr;
    // A bitmap can be selected into one DC at a time.
    if (bitmap && bitmap->selectedIn && bitmap->selectedIn != this)
        return nullptr;
    HBITMAP old = m_state->bitmap;
    m_state->bitmap = bitmap;
    if (bitmap)
        bitmap->selectedIn = this;
    if (old && old != bitmap) {
        // The old bitmap stays marked while a saved state holds it. After SaveDC with bitmap A,
        // selecting B leaves A marked, so another DC cannot take A before RestoreDC brings it
        // back.
        bool stillHeld = false;
        for (const State& s : m_saved)
            stillHeld = stillHeld || s.bitmap == old;
        if (!stillHeld)
            old->selectedIn = nullptr;
    }
    return old;
}

CBitmap* CDC::SelectObject(CBitmap* bitmap)
{
    if (m_target->kind != Target::Memory)
        return nullptr;
    HBITMAP h = bitmap ? bitmap->GetSafeHandle() : nullptr;
    // The refusals are tested here too, so that they return null without a call to FromHandle.
    if (h && h->selectedIn && h->selectedIn != this)
        return nullptr;
    return CBitmap::FromHandle(SelectBitmap(h));
}

CGdiObject* CDC::SelectStockObject(int index)
{
    CGdiObject* obj = GetStockObject(index);
    // GetStockObject returns the base class, so the object's real type picks the SelectObject
    // overload. Anything other than a pen, brush or font gives null.
    if (auto* p = dynamic_cast<CPen*>(obj))
        return SelectObject(p);
    if (auto* b = dynamic_cast<CBrush*>(obj))
        return SelectObject(b);
    if (auto* f = dynamic_cast<CFont*>(obj))
        return SelectObject(f);
    return nullptr;
}

CPen* CDC::GetCurrentPen() const { return m_state->pen ? m_state->pen : static_cast<CPen*>(GetStockObject(BLACK_PEN)); }
CFont* CDC::GetCurrentFont() const
{
    return m_state->font ? m_state->font : static_cast<CFont*>(GetStockObject(DEFAULT_GUI_FONT));
}
CBitmap* CDC::GetCurrentBitmap() const { return CBitmap::FromHandle(m_state->bitmap); }

// Setting a colour or the background mode changes no pixels; the former value is returned so that
// the caller can put it back.
COLORREF CDC::SetTextColor(COLORREF color) { return std::exchange(m_state->text, color); }
COLORREF CDC::GetTextColor() const { return m_state->text; }
COLORREF CDC::SetBkColor(COLORREF color) { return std::exchange(m_state->bk, color); }
COLORREF CDC::GetBkColor() const { return m_state->bk; }
int CDC::SetBkMode(int mode) { return std::exchange(m_state->bkMode, mode); }
int CDC::GetBkMode() const { return m_state->bkMode; }

// ---- Saved states ---------------------------------------------------------------------

int CDC::SaveDC()
{
    // Levels count from 1, so the new size is the number of this level. The copy holds pointers to
    // the selected objects, which must therefore outlive the saved state.
    m_saved.push_back(*m_state);
    return int(m_saved.size());
}

BOOL CDC::RestoreDC(int saved)
{
    const int count = int(m_saved.size());
    // A positive number names a level, a negative one counts back from the newest. With three
    // levels saved, -1 gives 3 and -3 gives 1, while 0 and 4 are refused.
    const int level = saved < 0 ? count + saved + 1 : saved;
    if (level < 1 || level > count)
        return FALSE;
    // The bitmaps held before and after are collected, since several levels can hold the same one.
    // Only a bitmap that no remaining state holds may lose its mark.
    std::set<HBITMAP> before;
    before.insert(m_state->bitmap);
    for (const State& s : m_saved)
        before.insert(s.bitmap);
    *m_state = m_saved[size_t(level - 1)];
    // The restored level and those above it are gone afterwards: restoring 2 of 3 leaves one.
    m_saved.resize(size_t(level - 1));
    std::set<HBITMAP> after;
    after.insert(m_state->bitmap);
    for (const State& s : m_saved)
        after.insert(s.bitmap);
    for (HBITMAP b : before)
        if (b && !after.count(b) && b->selectedIn == this)
            b->selectedIn = nullptr;
    return TRUE;
}

// ---- Mapping --------------------------------------------------------------------------

int CDC::SetMapMode(int mode)
{
    const int old = m_state->mapMode;
    m_state->mapMode = mode;
    // MM_TEXT is one pixel to the unit, so extents left from a scaled mode go back to 1 by 1. The
    // origins stay as they are.
    if (mode == MM_TEXT) {
        m_state->windowExt = QSize(1, 1);
        m_state->viewportExt = QSize(1, 1);
    }
    return old;
}

int CDC::GetMapMode() const { return m_state->mapMode; }

CPoint CDC::SetWindowOrg(int x, int y)
{
    const QPoint old = std::exchange(m_state->windowOrg, QPoint(x, y));
    return CPoint(old.x(), old.y());
}

CPoint CDC::SetViewportOrg(int x, int y)
{
    const QPoint old = std::exchange(m_state->viewportOrg, QPoint(x, y));
    return CPoint(old.x(), old.y());
}

CSize CDC::SetWindowExt(int cx, int cy)
{
    // A zero extent is not stored, because toDevice divides by the window extent and DPtoLP by the
    // viewport extent.
    const QSize old = m_state->windowExt;
    // Extents count only in the scaled mapping modes.
    if ((m_state->mapMode == MM_ANISOTROPIC || m_state->mapMode == MM_ISOTROPIC) && cx && cy)
        m_state->windowExt = QSize(cx, cy);
    return CSize(old.width(), old.height());
}

CSize CDC::GetWindowExt() const { return CSize(m_state->windowExt.width(), m_state->windowExt.height()); }

// In MM_ISOTROPIC the window extent has to be set before this call, as the common scale is worked
// out only here.
CSize CDC::SetViewportExt(int cx, int cy)
{
    const QSize old = m_state->viewportExt;
    if ((m_state->mapMode == MM_ANISOTROPIC || m_state->mapMode == MM_ISOTROPIC) && cx && cy) {
        if (m_state->mapMode == MM_ISOTROPIC) {
            // Both axes keep the smaller scale.
            const double sx = double(cx) / m_state->windowExt.width();
            const double sy = double(cy) / m_state->windowExt.height();
            // With a window extent of 100 by 100 and a viewport of 200 by 50 asked for, the scales
            // are 2 and 0.5, so cx becomes 50. For positive window extents the sign asked for is
            // kept, so an axis can still be flipped.
            if (std::abs(sx) > std::abs(sy))
                cx = int(std::lround(std::abs(sy) * m_state->windowExt.width())) * (cx < 0 ? -1 : 1);
            else
                cy = int(std::lround(std::abs(sx) * m_state->windowExt.height())) * (cy < 0 ? -1 : 1);
        }
        m_state->viewportExt = QSize(cx, cy);
    }
    return CSize(old.width(), old.height());
}

CSize CDC::GetViewportExt() const { return CSize(m_state->viewportExt.width(), m_state->viewportExt.height()); }

QPoint CDC::toDevice(int x, int y) const
{
    const State& s = *m_state;
    // Window origin 10, viewport extent 2 to window extent 1 and viewport origin 5 take x 20 to
    // (20 - 10) * 2 / 1 + 5 = 25. MulDiv forms the product before it divides, so the scale is not
    // cut to a whole number.
    const int dx = MulDiv(x - s.windowOrg.x(), s.viewportExt.width(), s.windowExt.width()) + s.viewportOrg.x();
    const int dy = MulDiv(y - s.windowOrg.y(), s.viewportExt.height(), s.windowExt.height()) + s.viewportOrg.y();
    return QPoint(dx, dy);
}

QRect CDC::toDevice(int l, int t, int r, int b) const
{
    const QPoint a = toDevice(l, t), c = toDevice(r, b);
    // An extent of negative sign swaps the corners, hence the minimum and the absolute size. Right
    // and bottom are exclusive: at one to one, the edges 2, 3, 10 and 8 give 8 by 5 pixels, the
    // last one at (9, 7).
    return QRect(QPoint(std::min(a.x(), c.x()), std::min(a.y(), c.y())),
                 QSize(std::abs(c.x() - a.x()), std::abs(c.y() - a.y())));
}

int CDC::toDeviceW(int w) const
{
    // Pen widths follow the horizontal scale alone, and a flipped axis does not make them
    // negative.
    return std::abs(MulDiv(w, m_state->viewportExt.width(), m_state->windowExt.width()));
}

void CDC::LPtoDP(LPPOINT points, int count) const
{
    for (int i = 0; points && i < count; ++i) {
        const QPoint p = toDevice(points[i].x, points[i].y);
        points[i].x = p.x();
        points[i].y = p.y();
    }
}

// A RECT is laid out as two points, so it converts as an array of two. Null passes through to the
// loop test, which stops at once. On a flipped axis left comes out greater than right.
void CDC::LPtoDP(LPRECT r) const { LPtoDP(reinterpret_cast<LPPOINT>(r), 2); }

// This is toDevice solved for the logical point, with the two extents and the two origins changing
// places. MulDiv rounds, so where several units share a pixel, a point sent there and back can
// come out different.
void CDC::DPtoLP(LPPOINT points, int count) const
{
    const State& s = *m_state;
    for (int i = 0; points && i < count; ++i) {
        points[i].x =
            MulDiv(points[i].x - s.viewportOrg.x(), s.windowExt.width(), s.viewportExt.width()) + s.windowOrg.x();
        points[i].y =
            MulDiv(points[i].y - s.viewportOrg.y(), s.windowExt.height(), s.viewportExt.height()) + s.windowOrg.y();
    }
}

void CDC::DPtoLP(LPRECT r) const { DPtoLP(reinterpret_cast<LPPOINT>(r), 2); }

// ---- Pixels and clipping --------------------------------------------------------------

QRegion CDC::clipFor(const QRect& r) const
{
    // The clip is kept in device pixels, like the rectangle, so no mapping is needed. The image
    // bounds apply even without a clip, which lets fillDeviceRect write its lines without further
    // tests.
    const QImage* img = target();
    QRegion out(r.intersected(QRect(0, 0, img->width(), img->height())));
    if (m_state->clip)
        out &= *m_state->clip;
    return out;
}

bool CDC::visible(int x, int y) const
{
    const QImage* img = target();
    if (x < 0 || y < 0 || x >= img->width() || y >= img->height())
        return false;
    return !m_state->clip || m_state->clip->contains(QPoint(x, y));
}

// Draws one pixel of a thin line. On a monochrome bitmap the colour is reduced before the raster
// operation, so that the operation works on the same two values that the bitmap holds.
void CDC::plot(int x, int y, unsigned int raw)
{
    if (m_target->info || !visible(x, y))
        return;
    QImage* img = target();
    const bool mono = IsMonochrome();
    if (mono)
        raw = MonoOf(raw) & 0x00ffffff;
    const uint32_t d = readRaw(*img, x, y);
    writeRaw(*img, x, y, rop2(m_state->rop2, raw, d) & 0x00ffffff, mono);
}

// A negative mode stores the colour as it is; any other value is a raster operation that combines
// the colour with each pixel already there.
void CDC::fillDeviceRect(const QRect& r, COLORREF color, int mode)
{
    if (m_target->info || r.isEmpty())
        return;
    QImage* img = target();
    const bool mono = IsMonochrome();
    uint32_t raw = rawOf(color);
    if (mono)
        raw = MonoOf(raw) & 0x00ffffff;
    const bool alpha = keepsAlpha(*img);
    // What writeRaw stores for a value, worked out here once: fills cover many pixels.
    auto stored = [&](uint32_t v) {
        if (mono)
            v = MonoOf(v) & 0x00ffffff;
        return alpha ? v : (v | 0xff000000);
    };
    const uint32_t plain = stored(raw);
    for (const QRect& part : clipFor(r)) {
        for (int y = part.top(); y <= part.bottom(); ++y) {
            // The line is stepped through in 32-bit words, so the image must have four bytes a
            // pixel.
            uint32_t* line = reinterpret_cast<uint32_t*>(img->scanLine(y)) + part.left();
            if (mode < 0) {
                std::fill_n(line, part.width(), plain);
                continue;
            }
            for (int i = 0; i < part.width(); ++i) {
                // Without alpha the top byte says nothing about the colour, so it is kept out of
                // the operation.
                const uint32_t d = alpha ? line[i] : (line[i] & 0x00ffffff);
                line[i] = stored(rop2(mode, raw, d) & 0x00ffffff);
            }
        }
    }
}

void CDC::fillRegionDevice(const QRegion& r, COLORREF color)
{
    // The rectangles of a QRegion do not overlap, so an inverting raster operation meets each
    // pixel once.
    for (const QRect& part : r)
        fillDeviceRect(part, color, m_state->rop2);
}

COLORREF CDC::SetPixel(int x, int y, COLORREF color)
{
    if (m_target->info)
        return COLORREF(-1);
    GUARD_TARGET();
    const QPoint p = toDevice(x, y);
    if (!visible(p.x(), p.y()))
        return COLORREF(-1);
    QImage* img = target();
    writeRaw(*img, p.x(), p.y(), rawOf(color), IsMonochrome());
    // The pixel is read back because a monochrome bitmap may hold another colour than the one
    // asked for.
    return colorOf(readRaw(*img, p.x(), p.y()));
}

COLORREF CDC::GetPixel(int x, int y) const
{
    if (m_target->info || m_target->kind == Target::Scratch)
        return COLORREF(-1);
    const_cast<CDC*>(this)->touchTarget();
    const QPoint p = toDevice(x, y);
    const QImage* img = target();
    // Only the image bounds count, not the clip, so a pixel that is clipped for drawing can still
    // be read.
    if (p.x() < 0 || p.y() < 0 || p.x() >= img->width() || p.y() >= img->height())
        return COLORREF(-1);
    return colorOf(readRaw(*img, p.x(), p.y()));
}

int CDC::SelectClipRgn(CRgn* region) { return SelectClipRgn(region, RGN_COPY); }

int CDC::SelectClipRgn(CRgn* region, int mode)
{
    // No region with RGN_COPY removes the clip; with the other modes there is nothing to combine,
    // which is an error.
    if (!region || !region->IsCreated()) {
        if (mode != RGN_COPY)
            return ERROR;
        m_state->clip.reset();
        return SIMPLEREGION;
    }
    const QImage* img = target();
    const QRegion whole(0, 0, img->width(), img->height());
    // Without a clip the combination starts from the whole image, so RGN_DIFF then leaves
    // everything except the region. The region is taken in device pixels, unlike that of FillRgn,
    // which is mapped.
    const QRegion current = m_state->clip ? *m_state->clip : whole;
    const QRegion& r = region->region();
    switch (mode) {
    case RGN_AND: m_state->clip = current & r; break;
    case RGN_OR: m_state->clip = current | r; break;
    case RGN_XOR: m_state->clip = current ^ r; break;
    case RGN_DIFF: m_state->clip = current - r; break;
    default: m_state->clip = r; break;
    }
    // The answer judges the part that lies on the image, while the stored clip may reach beyond
    // it.
    return win::RegionKind(*m_state->clip & whole);
}

int CDC::GetClipBox(LPRECT rect) const
{
    if (!rect)
        return ERROR;
    const QImage* img = target();
    QRegion r(0, 0, img->width(), img->height());
    if (m_state->clip)
        r &= *m_state->clip;
    const QRect b = r.boundingRect();
    // QRect::right is the last pixel inside, while RECT wants the edge after it, hence left plus
    // width. The box is then mapped to logical units for the caller.
    RECT out{b.left(), b.top(), b.left() + b.width(), b.top() + b.height()};
    if (r.isEmpty())
        out = RECT{0, 0, 0, 0};
    DPtoLP(&out);
    *rect = out;
    return win::RegionKind(r);
}

int CDC::IntersectClipRect(int left, int top, int right, int bottom)
{
    const QImage* img = target();
    const QRegion current = m_state->clip ? *m_state->clip : QRegion(0, 0, img->width(), img->height());
    // The edges are logical and are mapped first. The result lies inside the former clip, so to
    // widen it again takes SelectClipRgn or RestoreDC.
    m_state->clip = current & QRegion(toDevice(left, top, right, bottom));
    return win::RegionKind(*m_state->clip);
}

// ---- Filling --------------------------------------------------------------------------

void CDC::FillSolidRect(LPCRECT r, COLORREF color)
{
    GUARD_TARGET();
    // Right and bottom are not filled: at one to one, left 2 and right 5 fill the columns 2, 3 and
    // 4.
    fillDeviceRect(toDevice(r->left, r->top, r->right, r->bottom), color);
}

void CDC::FillSolidRect(int x, int y, int cx, int cy, COLORREF color)
{
    const RECT r{x, y, x + cx, y + cy};
    FillSolidRect(&r, color);
}

void CDC::FillRect(LPCRECT r, CBrush* brush)
{
    // A hollow or missing brush leaves the area as it is.
    if (brush && brush->IsCreated() && !brush->IsHollow())
        FillSolidRect(r, brush->Color());
}

void CDC::FrameRect(LPCRECT r, CBrush* brush)
{
    if (!brush || !brush->IsCreated() || brush->IsHollow() || r->right <= r->left || r->bottom <= r->top)
        return;
    const COLORREF c = brush->Color();
    // The four strips are one logical unit thick and lie inside the rectangle: with bottom 10 the
    // lower strip is at 9.
    FillSolidRect(r->left, r->top, r->right - r->left, 1, c);
    FillSolidRect(r->left, r->bottom - 1, r->right - r->left, 1, c);
    FillSolidRect(r->left, r->top, 1, r->bottom - r->top, c);
    FillSolidRect(r->right - 1, r->top, 1, r->bottom - r->top, c);
}

void CDC::Draw3dRect(LPCRECT r, COLORREF topLeft, COLORREF bottomRight)
{
    Draw3dRect(r->left, r->top, r->right - r->left, r->bottom - r->top, topLeft, bottomRight);
}

// The top and left strips stop one short, so the bottom right colour owns two more corners. For 10
// by 6 at (0, 0) the top covers x 0 to 8 and the left y 0 to 4, while column 9 and row 5 are drawn
// in full.
void CDC::Draw3dRect(int x, int y, int cx, int cy, COLORREF topLeft, COLORREF bottomRight)
{
    FillSolidRect(x, y, cx - 1, 1, topLeft);
    FillSolidRect(x, y, 1, cy - 1, topLeft);
    FillSolidRect(x + cx - 1, y, 1, cy, bottomRight);
    FillSolidRect(x, y + cy - 1, cx, 1, bottomRight);
}

void CDC::DrawFocusRect(LPCRECT r)
{
    if (m_target->info)
        return;
    GUARD_TARGET();
    // Every other pixel of the outline inverted: drawing it twice removes it.
    const QRect d = toDevice(r->left, r->top, r->right, r->bottom);
    if (d.isEmpty())
        return;
    QImage* img = target();
    const bool mono = IsMonochrome();
    auto flip = [&](int x, int y) {
        // The pattern follows the device position, not the rectangle. An outline of 4 by 3 pixels
        // at (0, 0) flips x 0 and 2 in the top and bottom rows and only x 3 in the middle one.
        if (((x + y) & 1) == 0 && visible(x, y))
            writeRaw(*img, x, y, ~readRaw(*img, x, y) & 0x00ffffff, mono);
    };
    // Each pixel may be flipped once per call, or it would change back. The horizontal pass takes
    // the corners, the vertical one starts a row below them, and the tests for equal edges cover
    // outlines a single pixel high or wide.
    for (int x = d.left(); x <= d.right(); ++x) {
        flip(x, d.top());
        if (d.bottom() != d.top())
            flip(x, d.bottom());
    }
    for (int y = d.top() + 1; y < d.bottom(); ++y) {
        flip(d.left(), y);
        if (d.right() != d.left())
            flip(d.right(), y);
    }
}

BOOL CDC::DrawEdge(LPRECT rect, UINT edge, UINT flags)
{
    if (!rect)
        return FALSE;
    CRect r(*rect);
    // Draws one ring and then moves in the sides it drew, so the next ring lies inside this one.
    // Bottom and right are painted after top and left and therefore own the corners they share.
    auto border = [&](COLORREF tl, COLORREF br) {
        if (flags & BF_TOP)
            FillSolidRect(r.left, r.top, r.Width(), 1, tl);
        if (flags & BF_LEFT)
            FillSolidRect(r.left, r.top, 1, r.Height(), tl);
        if (flags & BF_BOTTOM)
            FillSolidRect(r.left, r.bottom - 1, r.Width(), 1, br);
        if (flags & BF_RIGHT)
            FillSolidRect(r.right - 1, r.top, 1, r.Height(), br);
        if (flags & BF_LEFT)
            ++r.left;
        if (flags & BF_TOP)
            ++r.top;
        if (flags & BF_RIGHT)
            --r.right;
        if (flags & BF_BOTTOM)
            --r.bottom;
    };
    // With both rings and four sides, 20 by 20 leaves 16 by 16 for the middle and for BF_ADJUST.
    // If a ring has its raised and its sunken bit set, raised wins.
    if (edge & BDR_RAISEDOUTER)
        border(GetSysColor(COLOR_3DLIGHT), GetSysColor(COLOR_3DDKSHADOW));
    else if (edge & BDR_SUNKENOUTER)
        border(GetSysColor(COLOR_BTNSHADOW), GetSysColor(COLOR_BTNHIGHLIGHT));
    if (edge & BDR_RAISEDINNER)
        border(GetSysColor(COLOR_BTNHIGHLIGHT), GetSysColor(COLOR_BTNSHADOW));
    else if (edge & BDR_SUNKENINNER)
        border(GetSysColor(COLOR_3DDKSHADOW), GetSysColor(COLOR_3DLIGHT));
    if (flags & BF_MIDDLE)
        FillSolidRect(r, GetSysColor(COLOR_BTNFACE));
    if (flags & BF_ADJUST)
        *rect = r;
    return TRUE;
}

BOOL CDC::PatBlt(int x, int y, int width, int height, DWORD rop)
{
    return blit(x, y, width, height, nullptr, 0, 0, width, height, rop, std::nullopt);
}

BOOL CDC::GradientFill(const TRIVERTEX* v, ULONG count, const void* mesh, ULONG meshCount, ULONG mode)
{
    if (!v || !mesh || m_target->info || (mode != GRADIENT_FILL_RECT_H && mode != GRADIENT_FILL_RECT_V))
        return FALSE;
    GUARD_TARGET();
    const auto* rects = static_cast<const GRADIENT_RECT*>(mesh);
    for (ULONG m = 0; m < meshCount; ++m) {
        // The indices are checked as each rectangle comes up, so those before a bad one stay
        // painted although the result is FALSE.
        if (rects[m].UpperLeft >= count || rects[m].LowerRight >= count)
            return FALSE;
        const TRIVERTEX& a = v[rects[m].UpperLeft];
        const TRIVERTEX& b = v[rects[m].LowerRight];
        const QPoint pa = toDevice(a.x, a.y), pb = toDevice(b.x, b.y);
        const QRect r(QPoint(std::min(pa.x(), pb.x()), std::min(pa.y(), pb.y())),
                      QSize(std::abs(pb.x() - pa.x()), std::abs(pb.y() - pa.y())));
        if (r.isEmpty())
            continue;
        const bool horizontal = mode == GRADIENT_FILL_RECT_H;
        const int length = horizontal ? r.width() : r.height();
        // The first vertex's colour sits at its own edge, whichever edge that is.
        const bool reversed = horizontal ? pa.x() > pb.x() : pa.y() > pb.y();
        for (int i = 0; i < length; ++i) {
            const int k = reversed ? length - 1 - i : i;
            // Vertex colours have 16 bits a channel, of which the top 8 are used. From 0 to 255
            // over 4 strips this gives 0, 63, 127 and 191; the second colour itself would come one
            // strip past the end.
            auto mix = [&](WORD c0, WORD c1) { return ((c0 >> 8) * (length - k) + (c1 >> 8) * k) / length; };
            const COLORREF c = RGB(mix(a.Red, b.Red), mix(a.Green, b.Green), mix(a.Blue, b.Blue));
            if (horizontal)
                fillDeviceRect(QRect(r.left() + i, r.top(), 1, r.height()), c);
            else
                fillDeviceRect(QRect(r.left(), r.top() + i, r.width(), 1), c);
        }
    }
    return TRUE;
}

// ---- Lines and shapes -----------------------------------------------------------------

CPoint CDC::MoveTo(int x, int y) { return std::exchange(m_state->pos, CPoint(x, y)); }

// Draws one segment, one pixel wide, in device coordinates. patternPos is a reference so that the
// dashes run on from one segment of an outline to the next.
void CDC::drawLineDevice(int x0, int y0, int x1, int y1, bool last, int& patternPos)
{
    const State& s = *m_state;
    const std::vector<int>& pattern = dashPattern(s.penStyle);
    int period = 0;
    for (int p : pattern)
        period += p;
    const uint32_t pen = rawOf(s.penColor);
    const uint32_t gap = rawOf(s.bk);
    auto put = [&](int x, int y) {
        if (period > 0) {
            // The pattern lists lengths that are on and off in turn. If they were 18 and 6, the
            // period would be 24, and position 20 would leave 2 after the first length and so fall
            // in the gap. A period of 0 draws a solid line.
            int pos = patternPos % period;
            bool on = true;
            for (size_t i = 0; i < pattern.size(); ++i) {
                if (pos < pattern[i]) {
                    on = (i % 2) == 0;
                    break;
                }
                pos -= pattern[i];
            }
            ++patternPos;
            // In OPAQUE mode a gap is painted in the background colour; otherwise what lies there
            // stays. The position has moved on either way.
            if (!on) {
                if (s.bkMode == OPAQUE)
                    plot(x, y, gap);
                return;
            }
        }
        plot(x, y, pen);
    };
    // Bresenham; the end point belongs to the next line.
    const int dx = std::abs(x1 - x0), dy = std::abs(y1 - y0);
    const int sx = x0 < x1 ? 1 : -1, sy = y0 < y1 ? 1 : -1;
    // From (0, 0) to (3, 1) the error starts at 2, and the loop draws (0, 0), (1, 0) and (2, 1).
    // The end point (3, 1) is drawn only when last is set.
    int err = dx - dy;
    int x = x0, y = y0;
    while (x != x1 || y != y1) {
        put(x, y);
        const int e2 = 2 * err;
        if (e2 > -dy) {
            err -= dy;
            x += sx;
        }
        if (e2 < dx) {
            err += dx;
            y += sy;
        }
    }
    if (last)
        put(x1, y1);
}

// Used for what is left to Qt: wide lines and ellipses. The painter gets the clip but not the
// raster operation, so rop2 has no effect on them.
void CDC::paintWithPainter(const std::function<void(QPainter&)>& paint)
{
    if (m_target->info)
        return;
    QImage* img = target();
    QPainter p(img);
    if (m_state->clip)
        p.setClipRegion(*m_state->clip);
    paint(p);
}

void CDC::strokeDevice(const std::vector<QPoint>& pts, bool closed)
{
    const State& s = *m_state;
    if (s.penStyle == PS_NULL || pts.size() < 2)
        return;
    // The width in device pixels decides. A pen of 0 or 1 goes through drawLineDevice, with dashes
    // and raster operation; a wider one is stroked by Qt as a solid line with neither.
    const int width = toDeviceW(s.penWidth);
    if (width > 1) {
        // Geometric pens: round ends and joins, centred on the path.
        paintWithPainter([&](QPainter& p) {
            QPen pen(qcolor(IsMonochrome() ? colorOf(MonoOf(rawOf(s.penColor))) : s.penColor), width);
            pen.setCapStyle(Qt::RoundCap);
            pen.setJoinStyle(Qt::RoundJoin);
            p.setPen(pen);
            QPolygon poly;
            for (const QPoint& q : pts)
                poly << q;
            if (closed)
                p.drawPolygon(poly);
            else
                p.drawPolyline(poly);
        });
        return;
    }
    int patternPos = 0;
    // A segment leaves out its end point, which the next one begins with. A closed outline thus
    // draws each corner once, so an inverting operation does not undo itself there; an open one
    // leaves its last point unpainted.
    for (size_t i = 0; i + 1 < pts.size(); ++i)
        drawLineDevice(pts[i].x(), pts[i].y(), pts[i + 1].x(), pts[i + 1].y(), false, patternPos);
    if (closed)
        drawLineDevice(pts.back().x(), pts.back().y(), pts.front().x(), pts.front().y(), false, patternPos);
}

void CDC::fillPolygonDevice(const std::vector<QPoint>& pts, int fillMode)
{
    // Fewer than three points enclose no area. The fill goes through a region, so that the clip
    // and the raster operation apply to it as to a rectangle.
    if (m_state->brushHollow || pts.size() < 3)
        return;
    QPolygon poly;
    for (const QPoint& q : pts)
        poly << q;
    fillRegionDevice(QRegion(poly, fillMode == WINDING ? Qt::WindingFill : Qt::OddEvenFill), m_state->brushColor);
}

BOOL CDC::LineTo(int x, int y)
{
    GUARD_TARGET();
    // The position is kept in logical units and converted for each line, so a mapping changed
    // after MoveTo applies to both ends.
    const QPoint a = toDevice(m_state->pos.x, m_state->pos.y), b = toDevice(x, y);
    strokeDevice({a, b}, false);
    m_state->pos = CPoint(x, y);
    return TRUE;
}

// Starts at its own first point, and neither uses nor moves the current position, unlike LineTo.
BOOL CDC::Polyline(const POINT* points, int count)
{
    if (!points || count < 2)
        return FALSE;
    GUARD_TARGET();
    std::vector<QPoint> pts;
    for (int i = 0; i < count; ++i)
        pts.push_back(toDevice(points[i].x, points[i].y));
    strokeDevice(pts, false);
    return TRUE;
}

BOOL CDC::Polygon(const POINT* points, int count)
{
    if (!points || count < 2)
        return FALSE;
    GUARD_TARGET();
    std::vector<QPoint> pts;
    for (int i = 0; i < count; ++i)
        pts.push_back(toDevice(points[i].x, points[i].y));
    // The fill comes first, so that the outline lies over its edge.
    fillPolygonDevice(pts, m_state->polyFill);
    strokeDevice(pts, true);
    return TRUE;
}

BOOL CDC::Rectangle(int left, int top, int right, int bottom)
{
    GUARD_TARGET();
    const QRect d = toDevice(left, top, right, bottom);
    if (d.isEmpty())
        return TRUE;
    if (m_state->penStyle == PS_NULL) {
        // Without a pen the filled area is one pixel smaller at the right and bottom.
        if (!m_state->brushHollow)
            fillDeviceRect(d.adjusted(0, 0, -1, -1), m_state->brushColor, m_state->rop2);
        return TRUE;
    }
    // The fill leaves out the pixels of a thin outline, so no pixel is combined twice. At 10 by 10
    // the outline runs along 0 and 9 with an 8 by 8 fill inside; the branch without a pen fills 9
    // by 9.
    if (!m_state->brushHollow)
        fillDeviceRect(d.adjusted(1, 1, -1, -1), m_state->brushColor, m_state->rop2);
    const int l = d.left(), t = d.top(), r = d.right(), b = d.bottom();
    strokeDevice({QPoint(l, t), QPoint(r, t), QPoint(r, b), QPoint(l, b)}, true);
    return TRUE;
}

BOOL CDC::Ellipse(int left, int top, int right, int bottom)
{
    GUARD_TARGET();
    const QRect d = toDevice(left, top, right, bottom);
    const State& s = *m_state;
    paintWithPainter([&](QPainter& p) {
        if (s.penStyle == PS_NULL)
            p.setPen(Qt::NoPen);
        else
            p.setPen(QPen(qcolor(s.penColor), std::max(1, toDeviceW(s.penWidth))));
        p.setBrush(s.brushHollow ? QBrush(Qt::NoBrush) : QBrush(qcolor(s.brushColor)));
        // The one-pixel outline of QPainter covers one pixel more than the size it is given, so a
        // width of 10 is passed as 9 to end on the last column of the rectangle.
        p.drawEllipse(QRect(d.left(), d.top(), d.width() - 1, d.height() - 1));
    });
    return TRUE;
}

// ---- Regions --------------------------------------------------------------------------

namespace {
// A QRegion is a set of rectangles, so it is mapped piece by piece, and the union joins pieces
// that touch or overlap after scaling.
QRegion mapRegion(const QRegion& r, const std::function<QRect(const QRect&)>& map)
{
    QRegion out;
    for (const QRect& part : r)
        out += map(part);
    return out;
}
} // namespace

BOOL CDC::FillRgn(CRgn* region, CBrush* brush)
{
    if (!region || !region->IsCreated() || !brush || !brush->IsCreated() || brush->IsHollow())
        return FALSE;
    GUARD_TARGET();
    // The region is in logical units. Left plus width is the exclusive edge that toDevice expects;
    // QRect::right would lose a column and leave seams between neighbouring pieces.
    const QRegion d = mapRegion(region->region(), [this](const QRect& r) {
        return toDevice(r.left(), r.top(), r.left() + r.width(), r.top() + r.height());
    });
    for (const QRect& part : d)
        fillDeviceRect(part, brush->Color());
    return TRUE;
}

BOOL CDC::FrameRgn(CRgn* region, CBrush* brush, int width, int height)
{
    if (!region || !region->IsCreated() || !brush || !brush->IsCreated() || brush->IsHollow())
        return FALSE;
    // The frame is the part of the region within width by height of its outside.
    const QRegion& r = region->region();
    // Each pair of shifts keeps the pixels whose neighbours at that distance are in the region
    // too. For 10 by 10 with a frame of 1 by 1, 8 by 8 remains inside and the frame has 36 pixels.
    // Each distance up to the width is tried, so that a hole narrower than the frame also counts
    // as outside.
    QRegion inner = r;
    for (int i = 1; i <= std::max(width, 0); ++i)
        inner &= r.translated(i, 0) & r.translated(-i, 0);
    for (int i = 1; i <= std::max(height, 0); ++i)
        inner &= r.translated(0, i) & r.translated(0, -i);
    CRgn frame;
    // FillRgn refuses a region that is not created, so an empty one is made before its content is
    // set.
    frame.CreateRectRgn(0, 0, 0, 0);
    frame.setRegion(r - inner);
    return FillRgn(&frame, brush);
}

// ---- Capabilities ---------------------------------------------------------------------

int CDC::GetDeviceCaps(int index) const
{
    const win::DisplayMetrics m = win::CurrentDisplay();
    switch (index) {
    case TECHNOLOGY: return DT_RASDISPLAY;
    case LOGPIXELSX: return m.dpiX;
    case LOGPIXELSY: return m.dpiY;
    case HORZRES: return m.width;
    case VERTRES: return m.height;
    // Millimetres are pixels divided by dots per inch, times 25.4; the factor of ten keeps the
    // numbers whole. At 1920 pixels and 96 dpi this is 1920 * 254 / 960 = 508.
    case HORZSIZE: return MulDiv(m.width, 254, m.dpiX * 10);
    case VERTSIZE: return MulDiv(m.height, 254, m.dpiY * 10);
    case BITSPIXEL: return IsMonochrome() ? 1 : 32;
    case PLANES: return 1;
    case NUMCOLORS: return -1;
    case RASTERCAPS: return RC_BITBLT | RC_STRETCHBLT | RC_DI_BITMAP;
    case SIZEPALETTE: return 0;
    case COLORRES: return 24;
    default: return 0;
    }
}

// ---- Window DCs ----------------------------------------------------------------------

CPaintDC::CPaintDC(CWnd* wnd)
{
    QWidget* w = wnd ? wnd->widget() : nullptr;
    win::detail::PaintContext* ctx = win::detail::CurrentPaint();
    const QFont font = w ? w->font() : win::DialogFont("MS Shell Dlg", 8);
    // The DC draws on the widget only while that same widget is being painted. rcPaint is set in
    // this case alone.
    if (w && ctx && ctx->widget == w) {
        m_ps.rcPaint = ctx->rect;
        BeginWidget(w, &font);
    } else {
        // Not in the window's paint message: nothing to paint.
        BeginScratch(&font);
    }
}

CPaintDC::~CPaintDC() { End(); }

CClientDC::CClientDC(CWnd* wnd)
{
    QWidget* w = wnd ? wnd->widget() : nullptr;
    const QFont font = w ? w->font() : win::DialogFont("MS Shell Dlg", 8);
    // Without a widget the DC still works as a scratch DC, with the dialog font in place of the
    // window's.
    if (w)
        BeginClient(w, &font);
    else
        BeginScratch(&font);
}

CClientDC::~CClientDC() { End(); }
