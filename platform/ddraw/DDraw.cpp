// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirtal developers
#include "platform/ddraw/DDraw.h"

#include "platform/ddraw/WindowSink.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <new>
#include <set>
#include <vector>

// Keeps surfaces as blocks of pixels in memory and carries blits between them or into the image of
// a window. DirectDrawCreateEx makes the root object, which must be given a cooperative level
// before it makes surfaces. A caller fills an off-screen surface between Lock and Unlock, then
// blits it to another one or to a primary surface. For a primary, the clipper supplies the sink of
// its window, the blit draws into the sink's image and a repaint is posted. The live surfaces sit
// in one shared set, so that loss and restore can reach them.
const GUID IID_IDirectDraw7 = {0x15e65ec0, 0x3b9c, 0x11d2, {0xb9, 0x2f, 0x00, 0x60, 0x97, 0x97, 0xea, 0x5b}};

bool operator==(const GUID& a, const GUID& b)
{
    return a.Data1 == b.Data1 && a.Data2 == b.Data2 && a.Data3 == b.Data3 &&
           std::memcmp(a.Data4, b.Data4, sizeof a.Data4) == 0;
}

namespace {

using ddraw::detail::Sink;

// Bounds both sides, so the largest surface is 16384 * 16384 pixels, 1 GiB at four bytes each, and
// the byte pitch stays at 65536 or less.
constexpr LONG kMaxSide = 16384;

// The count starts at one: whoever calls new already owns a reference and must not add another for
// itself.
template <class Interface> class RefCounted : public Interface {
public:
    ULONG AddRef() override { return ++m_refs; }
    ULONG Release() override
    {
        // The count is kept in a local because m_refs is gone once the object is deleted. The
        // atomic decrement lets just one thread see zero.
        const ULONG left = --m_refs;
        if (left == 0)
            delete this;
        return left;
    }

private:
    std::atomic<ULONG> m_refs{1};
};

class DirectDraw;
class Surface;

// Guards the set below. Walkers hold it for the whole walk, and a dying surface must take it to
// leave the set, so the raw pointers stay valid meanwhile.
std::mutex g_surfacesMutex;
std::set<Surface*>& liveSurfaces()
{
    // Built on first use, so it does not depend on the order in which globals are initialised. The
    // set holds no references.
    static std::set<Surface*> set;
    return set;
}

class Clipper : public RefCounted<IDirectDrawClipper> {
public:
    ~Clipper() override { bind(nullptr); }

    HRESULT SetHWnd(DWORD, HWND window) override
    {
        bind(window);
        return DD_OK;
    }
    HRESULT GetHWnd(HWND* window) override
    {
        if (!window)
            return DDERR_INVALIDPARAMS;
        std::lock_guard lock(m_mutex);
        *window = m_window;
        return DD_OK;
    }

    // Hands out a shared copy, so a blit under way keeps its sink even if the clipper is bound
    // elsewhere meanwhile.
    std::shared_ptr<Sink> sink()
    {
        std::lock_guard lock(m_mutex);
        return m_sink;
    }

private:
    // Moves the clipper from one sink to another and keeps the clippers count of the new one.
    // Going from window A to window B raises B's count first and then gives up A's sink.
    void bind(HWND window)
    {
        std::shared_ptr<Sink> old;
        {
            std::lock_guard lock(m_mutex);
            // The same window again, or null with nothing bound, changes nothing. The destructor
            // relies on this after SetHWnd(null): the sink is not given up twice.
            if (m_window == window && (m_sink || !window))
                return;
            old = std::move(m_sink);
            m_window = window;
            if (window) {
                m_sink = ddraw::detail::SinkOf(window);
                ++m_sink->clippers;
            }
        }
        // Done after m_mutex is let go, so ReleaseSink never runs under the clipper's lock.
        if (old)
            ddraw::detail::ReleaseSink(old);
    }

    std::mutex m_mutex;
    HWND m_window = nullptr;
    std::shared_ptr<Sink> m_sink;
};

class Surface : public RefCounted<IDirectDrawSurface7> {
public:
    Surface(DirectDraw* owner, bool primary, int width, int height);
    ~Surface() override;

    // Apart from the constructor so that a shortage of memory comes back as false. The pixels
    // start out black; a primary surface has none to allocate.
    bool allocate()
    {
        if (m_primary)
            return true;
        try {
            m_pixels.assign(size_t(m_width) * size_t(m_height), 0);
        } catch (const std::bad_alloc&) {
            return false;
        }
        return true;
    }

    // On success m_mutex stays held after the return, and blits that need these pixels are kept
    // out until Unlock.
    HRESULT Lock(RECT* rect, DDSURFACEDESC2* desc, DWORD flags, void*) override
    {
        if (!desc || desc->dwSize != sizeof(DDSURFACEDESC2))
            return DDERR_INVALIDPARAMS;
        if (m_primary)
            return DDERR_CANTLOCKSURFACE;
        RECT r{0, 0, m_width, m_height};
        if (rect) {
            if (rect->left < 0 || rect->top < 0 || rect->right > m_width || rect->bottom > m_height ||
                rect->left >= rect->right || rect->top >= rect->bottom)
                return DDERR_INVALIDPARAMS;
            r = *rect;
        }
        // Loss is only a flag and the pixels stay allocated, so a pointer handed out earlier
        // remains usable when the surface is lost during a lock.
        if (m_lost.load())
            return DDERR_SURFACELOST;
        if (flags & DDLOCK_WAIT)
            m_mutex.lock();
        else if (!m_mutex.try_lock())
            return DDERR_WASSTILLDRAWING;
        m_locked = true;
        describe(desc);
        // Must follow describe, which clears the pointer. The pitch remains that of the whole
        // surface: at width 640 a rectangle at left 10, top 2 starts 2 * 640 + 10 = 1290 pixels
        // in, and the next row is 2560 bytes on.
        desc->lpSurface = m_pixels.data() + size_t(r.top) * size_t(m_width) + size_t(r.left);
        return DD_OK;
    }

    HRESULT Unlock(RECT*) override
    {
        // The exchange lets one Unlock through for each Lock; a second one gets the error instead
        // of unlocking a mutex that is not held, which is undefined.
        if (m_primary || !m_locked.exchange(false))
            return DDERR_NOTLOCKED;
        m_mutex.unlock();
        return DD_OK;
    }

    HRESULT Blt(RECT* dest, IDirectDrawSurface7* src, RECT* srcRect, DWORD flags, void*) override;

    HRESULT SetClipper(IDirectDrawClipper* clipper) override
    {
        // The new reference comes before the old one is dropped, so setting the same clipper again
        // cannot free it.
        if (clipper)
            clipper->AddRef();
        IDirectDrawClipper* old = nullptr;
        {
            std::lock_guard lock(m_clipperMutex);
            old = m_clipper;
            // The cast is unchecked: the clipper has to be one made by CreateClipper.
            m_clipper = static_cast<Clipper*>(clipper);
        }
        // Outside the lock, as the last Release runs the clipper's destructor, which takes locks
        // of its own.
        if (old)
            old->Release();
        return DD_OK;
    }

    HRESULT GetClipper(IDirectDrawClipper** clipper) override
    {
        if (!clipper)
            return DDERR_INVALIDPARAMS;
        // Held until the reference is added; otherwise SetClipper on another thread could free the
        // clipper in between.
        std::lock_guard lock(m_clipperMutex);
        *clipper = m_clipper;
        if (!m_clipper)
            return DDERR_GENERIC;
        m_clipper->AddRef();
        return DD_OK;
    }

    HRESULT GetSurfaceDesc(DDSURFACEDESC2* desc) override
    {
        if (!desc || desc->dwSize != sizeof(DDSURFACEDESC2))
            return DDERR_INVALIDPARAMS;
        describe(desc);
        desc->lpSurface = nullptr;
        return DD_OK;
    }

    HRESULT IsLost() override { return m_lost.load() ? DDERR_SURFACELOST : DD_OK; }
    // Clears the flag only; the pixels are still what they were before the loss.
    HRESULT Restore() override
    {
        m_lost = false;
        return DD_OK;
    }

    void lose() { m_lost = true; }
    DirectDraw* owner() const { return m_owner; }

private:
    // Wipes the caller's whole structure before filling it, and leaves lpSurface null for Lock to
    // set. A primary surface reports no size or pitch.
    void describe(DDSURFACEDESC2* desc) const
    {
        std::memset(desc, 0, sizeof *desc);
        desc->dwSize = sizeof *desc;
        desc->dwFlags = DDSD_CAPS | DDSD_PIXELFORMAT;
        desc->ddsCaps.dwCaps = m_primary ? DDSCAPS_PRIMARYSURFACE : DDSCAPS_OFFSCREENPLAIN | DDSCAPS_SYSTEMMEMORY;
        desc->ddpfPixelFormat = {sizeof(DDPIXELFORMAT), DDPF_RGB, 0, 32, 0xFF0000, 0xFF00, 0xFF, 0};
        if (!m_primary) {
            desc->dwFlags |= DDSD_WIDTH | DDSD_HEIGHT | DDSD_PITCH | DDSD_LPSURFACE;
            desc->dwWidth = DWORD(m_width);
            desc->dwHeight = DWORD(m_height);
            // In bytes, four to a pixel: a width of 800 gives 3200.
            desc->lPitch = m_width * 4;
        }
    }

    // Nearest-pixel stretch of the source rectangle onto `to`, drawing only inside `clip`.
    static void stretch(const std::uint32_t* from, int fromPitch, const RECT& fromRect, std::uint32_t* to, int toPitch,
                        const RECT& toRect, const RECT& clip);

    DirectDraw* const m_owner;
    const bool m_primary;
    const LONG m_width;
    const LONG m_height;
    std::vector<std::uint32_t> m_pixels;
    std::mutex m_mutex; // held from Lock to Unlock, and while a blit reads or writes the pixels
    // Tells Unlock whether a Lock is outstanding, which a std::mutex cannot be asked.
    std::atomic<bool> m_locked{false};
    std::atomic<bool> m_lost{false};
    std::mutex m_clipperMutex;
    // Owns one reference; read and changed under m_clipperMutex.
    Clipper* m_clipper = nullptr;
};

class DirectDraw : public RefCounted<IDirectDraw7> {
public:
    // The window is ignored; the level only opens the way for CreateSurface.
    HRESULT SetCooperativeLevel(HWND, DWORD flags) override
    {
        if (!(flags & DDSCL_NORMAL))
            return DDERR_INVALIDPARAMS;
        m_levelSet = true;
        return DD_OK;
    }

    // Once the arguments pass the first check, *out is null on every failure. The caller receives
    // the single reference the new surface starts with.
    HRESULT CreateSurface(DDSURFACEDESC2* desc, IDirectDrawSurface7** out, void* outer) override
    {
        if (!out || outer || !desc || desc->dwSize != sizeof(DDSURFACEDESC2) || !(desc->dwFlags & DDSD_CAPS))
            return DDERR_INVALIDPARAMS;
        *out = nullptr;
        if (!m_levelSet.load())
            return DDERR_NOCOOPERATIVELEVELSET;
        const DWORD caps = desc->ddsCaps.dwCaps;
        Surface* surface = nullptr;
        if (caps & DDSCAPS_PRIMARYSURFACE) {
            // A primary surface takes no size or format from the caller, so naming one is an
            // error.
            if (desc->dwFlags & (DDSD_WIDTH | DDSD_HEIGHT | DDSD_PIXELFORMAT))
                return DDERR_INVALIDPARAMS;
            surface = new Surface(this, true, 0, 0);
        } else if (caps & DDSCAPS_OFFSCREENPLAIN) {
            if ((desc->dwFlags & (DDSD_WIDTH | DDSD_HEIGHT)) != (DDSD_WIDTH | DDSD_HEIGHT))
                return DDERR_INVALIDPARAMS;
            // A DWORD too big for a side is refused whether the conversion makes it negative or
            // leaves it large.
            const LONG w = LONG(desc->dwWidth), h = LONG(desc->dwHeight);
            if (w <= 0 || h <= 0 || w > kMaxSide || h > kMaxSide)
                return DDERR_INVALIDPARAMS;
            if (desc->dwFlags & DDSD_PIXELFORMAT) {
                const DDPIXELFORMAT& pf = desc->ddpfPixelFormat;
                // The one format the layer keeps: 32-bit 0x00RRGGBB.
                if (!(pf.dwFlags & DDPF_RGB) || pf.dwRGBBitCount != 32 || pf.dwRBitMask != 0xFF0000 ||
                    pf.dwGBitMask != 0xFF00 || pf.dwBBitMask != 0xFF || pf.dwRGBAlphaBitMask != 0)
                    return DDERR_INVALIDPIXELFORMAT;
            }
            surface = new Surface(this, false, w, h);
        } else {
            return DDERR_INVALIDPARAMS;
        }
        if (!surface->allocate()) {
            // Drops the only reference, so the destructor takes the surface out of the live set
            // and gives back its reference to this object.
            surface->Release();
            return DDERR_OUTOFMEMORY;
        }
        *out = surface;
        return DD_OK;
    }

    HRESULT CreateClipper(DWORD, IDirectDrawClipper** out, void* outer) override
    {
        if (!out || outer)
            return DDERR_INVALIDPARAMS;
        *out = new Clipper;
        return DD_OK;
    }

    HRESULT RestoreAllSurfaces() override
    {
        std::lock_guard lock(g_surfacesMutex);
        // The set is shared by all DirectDraw objects, hence the test of the owner.
        for (Surface* s : liveSurfaces())
            if (s->owner() == this)
                s->Restore();
        return DD_OK;
    }

private:
    std::atomic<bool> m_levelSet{false};
};

Surface::Surface(DirectDraw* owner, bool primary, int width, int height)
    : m_owner(owner), m_primary(primary), m_width(width), m_height(height)
{
    // A surface keeps its DirectDraw object alive.
    m_owner->AddRef();
    std::lock_guard lock(g_surfacesMutex);
    liveSurfaces().insert(this);
}

Surface::~Surface()
{
    {
        // Leaves the set before anything is torn down, so no walker finds a half-destroyed
        // surface. The scope ends the lock before the releases below.
        std::lock_guard lock(g_surfacesMutex);
        liveSurfaces().erase(this);
    }
    if (m_clipper)
        m_clipper->Release();
    // Comes last, since it may delete the DirectDraw object.
    m_owner->Release();
}

// Pitches count pixels here, not bytes. `clip` must lie within both `toRect` and the target's
// pixels, and `fromRect` within the source, as nothing is checked again. Two source columns
// stretched over four give 0, 0, 1, 1.
void Surface::stretch(const std::uint32_t* from, int fromPitch, const RECT& fromRect, std::uint32_t* to, int toPitch,
                      const RECT& toRect, const RECT& clip)
{
    const long long fw = fromRect.right - fromRect.left, fh = fromRect.bottom - fromRect.top;
    const long long tw = toRect.right - toRect.left, th = toRect.bottom - toRect.top;
    for (LONG y = clip.top; y < clip.bottom; ++y) {
        // Measured from toRect rather than clip, so cutting off an edge does not shift the
        // picture: with 100 source rows over -100 to 100, the first visible row, 0, reads source
        // row 50.
        const LONG sy = fromRect.top + LONG((y - toRect.top) * fh / th);
        const std::uint32_t* srcRow = from + size_t(sy) * size_t(fromPitch);
        std::uint32_t* dstRow = to + size_t(y) * size_t(toPitch);
        for (LONG x = clip.left; x < clip.right; ++x)
            dstRow[x] = srcRow[fromRect.left + LONG((x - toRect.left) * fw / tw)] & 0xFFFFFF;
    }
}

HRESULT Surface::Blt(RECT* dest, IDirectDrawSurface7* srcInterface, RECT* srcRect, DWORD flags, void*)
{
    // Also unchecked: the source has to be a surface of this layer.
    auto* src = static_cast<Surface*>(srcInterface);
    if (!src || src->m_primary)
        return DDERR_UNSUPPORTED; // colour fills and reading the screen are not offered
    RECT from{0, 0, src->m_width, src->m_height};
    if (srcRect)
        from = *srcRect;
    // The source rectangle must fit entirely, unlike the destination, which is clipped further
    // down.
    if (from.left < 0 || from.top < 0 || from.right > src->m_width || from.bottom > src->m_height ||
        from.left >= from.right || from.top >= from.bottom)
        return DDERR_INVALIDPARAMS;
    if (m_lost.load() || src->m_lost.load())
        return DDERR_SURFACELOST;

    // Keeps the sink alive for the rest of the blit, after the clipper's lock is gone.
    std::shared_ptr<Sink> sink;
    if (m_primary) {
        std::lock_guard lock(m_clipperMutex);
        if (m_clipper)
            sink = m_clipper->sink();
        if (!sink)
            return DD_OK; // no window to show in
    }
    if (!dest && m_primary) {
        std::lock_guard lock(sink->mutex);
        if (!sink->known)
            return DD_OK;
    }
    RECT to = dest ? *dest : RECT{0, 0, m_width, m_height};
    if (to.left >= to.right || to.top >= to.bottom)
        return DDERR_INVALIDPARAMS;

    // Held to the end of the blit, so the source cannot be locked for writing while it is read.
    // Without DDBLT_WAIT a busy source is reported at once.
    std::unique_lock srcLock(src->m_mutex, std::defer_lock);
    if (flags & DDBLT_WAIT)
        srcLock.lock();
    else if (!srcLock.try_lock())
        return DDERR_WASSTILLDRAWING;

    if (!m_primary) {
        // The destination may reach past the surface; only the part inside is drawn, and having no
        // such part counts as success.
        const RECT clip{std::max<LONG>(to.left, 0), std::max<LONG>(to.top, 0), std::min(to.right, m_width),
                        std::min(to.bottom, m_height)};
        if (clip.left >= clip.right || clip.top >= clip.bottom)
            return DD_OK;
        // srcLock already holds this surface's mutex, so it must not be locked again. The copy
        // keeps overlapping rectangles from reading pixels the blit has just written.
        if (src == this) {
            std::vector<std::uint32_t> copy(m_pixels);
            stretch(copy.data(), m_width, from, m_pixels.data(), m_width, to, clip);
        } else {
            std::lock_guard dstLock(m_mutex);
            stretch(src->m_pixels.data(), src->m_width, from, m_pixels.data(), m_width, to, clip);
        }
        return DD_OK;
    }

    // Onto the screen: what falls in the clip window's client area lands in its sink.
    {
        // Covers the client rectangle, the image and the drawn area together, so the size tested
        // is the size drawn to.
        std::lock_guard lock(sink->mutex);
        if (!sink->known || !sink->alive)
            return DD_OK;
        const QRect client = sink->client;
        if (!dest)
            to = RECT{client.left(), client.top(), client.right() + 1, client.bottom() + 1};
        // Client coordinates from here on.
        const RECT local{to.left - client.left(), to.top - client.top(), to.right - client.left(),
                         to.bottom - client.top()};
        // With a client area 100 wide starting at screen x 300, a destination from 250 to 450 is
        // -50 to 150 locally and is clipped to 0 to 100.
        const RECT clip{std::max<LONG>(local.left, 0), std::max<LONG>(local.top, 0),
                        std::min<LONG>(local.right, client.width()), std::min<LONG>(local.bottom, client.height())};
        if (clip.left >= clip.right || clip.top >= clip.bottom)
            return DD_OK;
        // A resized window gets a new black image, and the drawn area starts empty because the old
        // one described the old image. A window that only moved keeps both.
        if (sink->image.size() != client.size()) {
            sink->image = QImage(client.size(), QImage::Format_RGB32);
            sink->image.fill(0);
            sink->drawn = QRect();
        }
        auto* pixels = reinterpret_cast<std::uint32_t*>(sink->image.bits());
        // bytesPerLine is divided by four because stretch wants pixels.
        stretch(src->m_pixels.data(), src->m_width, from, pixels, int(sink->image.bytesPerLine() / 4), local, clip);
        // QRect corners are inclusive, hence the -1: a clip of 0 to 100 ends at 99. The area grows
        // by union from blit to blit.
        sink->drawn |= QRect(QPoint(clip.left, clip.top), QPoint(clip.right - 1, clip.bottom - 1));
    }
    // Posted once the sink's lock has been let go.
    ddraw::detail::PostRepaint(sink);
    return DD_OK;
}

} // namespace

// Takes only the default device and the one interface. The result is cast to IDirectDraw7 before
// it becomes void*, so the caller must cast it back to that same type.
HRESULT DirectDrawCreateEx(const GUID* device, void** directDraw, const GUID& iid, void* outer)
{
    if (!directDraw)
        return DDERR_INVALIDPARAMS;
    *directDraw = nullptr;
    if (device || outer || !(iid == IID_IDirectDraw7))
        return DDERR_INVALIDPARAMS;
    *directDraw = static_cast<IDirectDraw7*>(new DirectDraw);
    return DD_OK;
}

namespace ddraw {

// Reaches the surfaces of every DirectDraw object, while RestoreAllSurfaces brings back just those
// of its own.
void LoseAllSurfaces()
{
    std::lock_guard lock(g_surfacesMutex);
    for (Surface* s : liveSurfaces())
        s->lose();
}

// Leaves *rect untouched when it answers false. The +1 turns QRect's inclusive right and bottom
// into RECT's exclusive ones: a left of 300 and a width of 100 give 300 to 400.
bool ClientRectOnScreen(HWND window, RECT* rect)
{
    if (!rect)
        return false;
    const std::shared_ptr<Sink> sink = detail::FindSink(window);
    if (!sink)
        return false;
    std::lock_guard lock(sink->mutex);
    if (!sink->known || !sink->alive)
        return false;
    *rect = RECT{sink->client.left(), sink->client.top(), sink->client.right() + 1, sink->client.bottom() + 1};
    return true;
}

// A surface counts until its destructor runs, so one kept by a forgotten reference still shows
// here.
int LiveSurfaceCount()
{
    std::lock_guard lock(g_surfacesMutex);
    return int(liveSurfaces().size());
}

} // namespace ddraw
