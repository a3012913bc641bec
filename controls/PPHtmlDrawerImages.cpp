// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirtal developers
// Inline images of the drawer (bitmaps, icons, frames of image strips and
// image lists, animated or not), strings from the resources, and the tiled
// background images of tables.
#include "controls/PPHtmlDrawer.h"

#include "platform/win/Display.h"
#include "platform/win/WinDefs.h"
#include "platform/win/ImageList.h"
#include "platform/win/Resources.h"

#include <algorithm>
#include <cctype>
#include <filesystem>

namespace {

// Image files are read only when they are ordinary files of a sane size, so a
// name such as a device never blocks the drawer.
bool ReadableImageFile(const std::string& file)
{
    namespace fs = std::filesystem;
    // With an error code passed in, the file system calls report a failure there instead of
    // throwing, so a missing or locked file simply counts as not readable.
    std::error_code ec;
    const fs::path p(file);
    if (file.empty() || !fs::is_regular_file(p, ec))
        return false;
    const auto size = fs::file_size(p, ec);
    // The limit is 64 MiB, and a size that could not be read fails on the error code before the
    // number is trusted.
    return !ec && size <= 64u * 1024 * 1024;
}

// A resource id wins over a file name, and the result is null when neither gives a bitmap. The
// caller owns the handle and must release it with DeleteObject on each path that got one.
HBITMAP LoadBitmapSource(int idres, const std::string& file)
{
    if (idres != 0)
        return static_cast<HBITMAP>(LoadImage(nullptr, UINT(idres), IMAGE_BITMAP, 0, 0, 0));
    if (ReadableImageFile(file))
        return static_cast<HBITMAP>(LoadImage(nullptr, file.c_str(), IMAGE_BITMAP, 0, 0,
                                              LR_LOADFROMFILE | LR_CREATEDIBSECTION | LR_DEFAULTSIZE));
    // Resource libraries ("iddll" with "srcdll") do not exist on this platform:
    // loading one would run its code, so such images are never found.
    return nullptr;
}

// The cast is needed because isalnum is undefined for negative values, which bytes of UTF-8 text
// have where char is signed.
bool IsAlnumDot(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '.'; }

} // namespace

// Each letter adds its flag, so "gl" both grays and lightens, and unknown letters are ignored. An
// "s" counts only when the drawer has a shadow offset, since a shadow lying exactly under its
// image would only cost work.
DWORD CPPHtmlDrawer::ParseImageStyleLetters(const std::string& value) const
{
    DWORD flags = 0;
    for (char c : value) {
        switch (c) {
        case 'g': flags |= IMAGE_EFFECT_GRAYEN; break;
        case 'd': flags |= IMAGE_EFFECT_DARKEN; break;
        case 'l': flags |= IMAGE_EFFECT_LIGHTEN; break;
        case 's':
            if (m_shadowDx != 0 || m_shadowDy != 0)
                flags |= m_shadowBlurred ? IMAGE_EFFECT_BLUR_SHADOW : IMAGE_EFFECT_SHADOW;
            break;
        default: break;
        }
    }
    return flags;
}

// Each number is parsed with the field's present value passed along, and empty file names are
// skipped, so attributes that are absent leave the fields of the image as they were.
void CPPHtmlDrawer::ParseImageAttributes(const std::string& attributes, HtmlImageAttributes& image) const
{
    ForEachAttribute(attributes, [&](const std::string& name, const std::string& value) {
        // A raw "handle" is not read: markup must not name drawing objects.
        if (name == "index")
            image.index = ParseLength(value, image.index, false);
        else if (name == "idres")
            image.idres = ParseLength(value, image.idres, false);
        else if (name == "iddll")
            image.iddll = ParseLength(value, image.iddll, false);
        else if (name == "cx")
            image.cx = ParseLength(value, image.cx, false);
        else if (name == "cy")
            image.cy = ParseLength(value, image.cy, false);
        else if (name == "speed")
            image.speed = ParseLength(value, image.speed, false);
        else if (name == "file") {
            if (!value.empty())
                image.file = value;
        } else if (name == "srcdll") {
            if (!value.empty())
                image.srcdll = value;
        } else if (name == "mask") {
            image.maskColor = ParseColor(value, image.maskColor);
            // The mask is switched on by the mere presence of the attribute; the colour alone
            // could not tell "no mask" from a mask in the default colour.
            image.useMask = true;
        } else if (name == "style") {
            // The plain style is also the hot style until "hotstyle" says otherwise. Attributes
            // take effect in the order they are handled, so a "style" handled after a "hotstyle"
            // replaces both.
            image.style = image.hotStyle = ParseImageStyleLetters(value);
        } else if (name == "hotstyle") {
            image.hotStyle = ParseImageStyleLetters(value);
        } else if (name == "width") {
            // The flag comes from the last character alone, so "50%" is later taken as a share of
            // the natural width and "50" as pixels.
            image.widthPercent = !value.empty() && value.back() == '%';
            image.width = ParseLength(value, image.width, false);
        } else if (name == "height") {
            image.heightPercent = !value.empty() && value.back() == '%';
            image.height = ParseLength(value, image.height, false);
        }
    });
}

// The hot style applies only inside a link, which is why the link kind is tested too: the link
// index keeps its value after the link has been closed. The index must already be that of the
// current link, as ApplyStyleTag sets it when the link opens.
DWORD CPPHtmlDrawer::ImageEffect(const HtmlImageAttributes& image) const
{
    DWORD flags = (m_style.linkKind != 0 && m_linkIndex == m_hotLink) ? image.hotStyle : image.style;
    // A disabled drawer gives up the effects in the low eight bits for monochrome, while flags
    // above them are kept.
    if (!m_enabled)
        flags = (flags & ~DWORD(0xFF)) | IMAGE_EFFECT_MONOCHROME;
    return flags;
}

// The box is the room taken on the line, shadow included, and w and h are the picture alone. Both
// the measuring and the drawing pass come through here and must move m_x by the same amount, or
// the drawn lines would no longer match the measured ones.
void CPPHtmlDrawer::PlaceImage(int boxW, int boxH, int w, int h, const std::function<void(int x, int y)>& draw)
{
    const int W = m_outRect.right - m_outRect.left;
    // This is the distance from m_x to the right edge: with a rectangle from 10 to 110 and m_x at
    // 90, 20 pixels are left and a box of 32 goes to the next line. The sum is made in 64 bits so
    // that it cannot overflow before it is clamped.
    const int room = Clamp((long long)W + m_outRect.left - m_x);
    if (m_maxWidth > 0 && boxW > room && W != 0) {
        // The mark for a soft break must be set before NewLine, which stores the finished line
        // while measuring; justification later stretches only lines that carry it.
        m_line.wrapped = 1;
        NewLine(1);
    }
    // This follows the possible line break because StartLine sets m_lineRoom anew for the line the
    // image really lands on.
    m_lineRoom -= boxW;
    if (m_measuring)
        m_line.align = m_style.hAlign;
    // The call is needed in the measuring pass as well, since it is what raises the height of the
    // line to that of the image.
    const int y = VerticalImagePlace(boxH);
    // An image without width or height is neither drawn nor clickable, but m_x still moves by the
    // width of its box.
    if (!m_measuring && w != 0 && h != 0) {
        AddLinkArea(m_x, y, m_x + boxW, y + boxH);
        draw(m_x, y);
    }
    m_x = Clamp((long long)m_x + boxW);
}

// The image is loaded in both passes, because its natural size is needed to measure and its pixels
// to draw. The drawing lambdas run inside PlaceImage, so the handle must stay alive until that
// call returns and is released right after it.
void CPPHtmlDrawer::DoImage(int kind, const std::string& attributes)
{
    HtmlImageAttributes image;
    ParseImageAttributes(attributes, image);
    const DWORD effect = ImageEffect(image);
    // Either style can ask for room for the shadow, so the box keeps its size when a link turns
    // hot and the text around it does not jump.
    const bool shadow = ((image.style | image.hotStyle) & (IMAGE_EFFECT_SHADOW | IMAGE_EFFECT_BLUR_SHADOW)) != 0;
    const auto side = [](int v) { return std::clamp(v, 0, kMaxImageSide); };
    // A percentage is taken of the natural size, so 150% of 16 gives 24, and a plain value is used
    // as pixels. Negative results become 0 and large ones stop at kMaxImageSide.
    const auto size = [&](int natural, int value, bool percent) {
        return side(percent ? MulDiv(natural, std::min(value, kMaxRepeat * 100), 100) : value);
    };
    // The shadow may fall to either side, so the absolute offsets are added: a 32 by 32 image with
    // offsets 2 and -3 takes 34 by 35. An empty image gets no room for a shadow.
    const auto box = [&](int w, int h) {
        const bool grow = shadow && w != 0 && h != 0;
        return SIZE{w + (grow ? std::abs(m_shadowDx) : 0), h + (grow ? std::abs(m_shadowDy) : 0)};
    };
    const COLORREF color = m_partShadowColor;

    if (kind == TAG_BITMAP) {
        HBITMAP bmp = LoadBitmapSource(image.idres, image.file);
        if (!bmp)
            return;
        SIZE natural{0, 0};
        m_drawManager.GetBitmapSize(bmp, &natural);
        const int w = size(natural.cx, image.width, image.widthPercent);
        const int h = size(natural.cy, image.height, image.heightPercent);
        const SIZE b = box(w, h);
        PlaceImage(b.cx, b.cy, w, h, [&](int x, int y) {
            m_drawManager.DrawBitmap(m_dc, x, y, w, h, bmp, image.useMask, image.maskColor, effect, shadow, m_shadowDx,
                                     m_shadowDy, m_shadowDepthX, m_shadowDepthY, color);
        });
        ::DeleteObject(bmp);
        return;
    }

    if (kind == TAG_ICON) {
        // Percentages of an icon refer to the system icon size, as the size has to be known before
        // the icon is loaded.
        const int cx = size(GetSystemMetrics(SM_CXICON), image.width, image.widthPercent);
        const int cy = size(GetSystemMetrics(SM_CYICON), image.height, image.heightPercent);
        HICON icon = nullptr;
        if (image.idres != 0)
            icon = static_cast<HICON>(LoadImage(nullptr, UINT(image.idres), IMAGE_ICON, cx, cy, 0));
        else if (ReadableImageFile(image.file))
            icon = static_cast<HICON>(LoadImage(nullptr, image.file.c_str(), IMAGE_ICON, cx, cy, LR_LOADFROMFILE));
        if (!icon)
            return;
        SIZE s{0, 0};
        // The layout uses the size of the icon that was really loaded, which need not be the one
        // asked for.
        m_drawManager.GetIconSize(icon, &s);
        const int w = side(s.cx), h = side(s.cy);
        const SIZE b = box(w, h);
        PlaceImage(b.cx, b.cy, w, h, [&](int x, int y) {
            m_drawManager.DrawIcon(m_dc, x, y, w, h, icon, effect, shadow, m_shadowDx, m_shadowDy, m_shadowDepthX,
                                   m_shadowDepthY, color);
        });
        DestroyIcon(icon);
        return;
    }

    // An image strip or the drawer's image list.
    if (image.idres == 0 && image.iddll == 0 && image.file.empty()) {
        // The index comes from the markup, so it is checked against the list before use; a bad one
        // leaves the line untouched.
        if (!m_imageList || image.index < 0 || image.index >= ImageList_GetImageCount(m_imageList))
            return;
        HICON icon = ImageList_GetIcon(m_imageList, image.index, 0);
        if (!icon)
            return;
        const int w = size(m_imageListCx, image.width, image.widthPercent);
        const int h = size(m_imageListCy, image.height, image.heightPercent);
        const SIZE b = box(w, h);
        PlaceImage(b.cx, b.cy, w, h, [&](int x, int y) {
            m_drawManager.DrawIcon(m_dc, x, y, w, h, icon, effect, shadow, m_shadowDx, m_shadowDy, m_shadowDepthX,
                                   m_shadowDepthY, color);
        });
        DestroyIcon(icon);
        return;
    }
    // A tag that names only "iddll" ends up here too and gets null, so it takes no room on the
    // line.
    HBITMAP strip = LoadBitmapSource(image.idres, image.file);
    if (!strip)
        return;
    SIZE stripSize{0, 0};
    m_drawManager.GetBitmapSize(strip, &stripSize);
    int fcx = side(image.cx), fcy = side(image.cy);
    // Without a frame size, frames are squares of the strip's shorter side: a strip of 96 by 16
    // holds six frames of 16 by 16. If only one side is given, the other is made equal to it.
    if (fcx == 0 && fcy == 0)
        fcx = fcy = std::min(stripSize.cx, stripSize.cy);
    else if (fcx == 0)
        fcx = fcy;
    else if (fcy == 0)
        fcy = fcx;
    // Division drops a partial frame at the edge, so 100 pixels hold six frames of 16. The test
    // against 0 avoids a division by zero for an empty strip.
    const int columns = fcx > 0 ? stripSize.cx / fcx : 0;
    const int rows = fcy > 0 ? stripSize.cy / fcy : 0;
    const int frames = columns * rows;
    int frame = image.index;
    // Measuring adds one entry for each animated strip and drawing walks the entries in the same
    // order, so the nth animated strip gets the nth entry. The entry is added before the frame is
    // checked, because skipping it for a bad index in one pass would shift all later ones.
    if (image.speed != 0) {
        if (m_measuring) {
            m_animations.push_back(HtmlAnimation{image.index, frames, 0, image.speed});
        } else {
            // The index moves before it is used, so counting has to start from -1 for the first
            // strip to get entry 0.
            ++m_animationIndex;
            if (m_animationIndex < int(m_animations.size()))
                frame = m_animations[size_t(m_animationIndex)].frame;
        }
    }
    // A frame outside the strip places nothing and takes no room, but the strip is still released
    // below.
    if (frame >= 0 && frame < frames && columns != 0 && rows != 0) {
        const int w = size(fcx, image.width, image.widthPercent);
        const int h = size(fcy, image.height, image.heightPercent);
        const SIZE b = box(w, h);
        PlaceImage(b.cx, b.cy, w, h, [&](int x, int y) {
            m_drawManager.DrawImageListItem(m_dc, x, y, w, h, strip, frame, fcx, fcy, image.useMask, image.maskColor,
                                            effect, shadow, m_shadowDx, m_shadowDy, m_shadowDepthX, m_shadowDepthY,
                                            color);
        });
    }
    ::DeleteObject(strip);
}

// The string is placed in one piece: it is not wrapped at the right edge, and tags inside it are
// not interpreted, as it never passes through GetNextTag.
void CPPHtmlDrawer::DoString(const std::string& attributes)
{
    int idres = 0, iddll = 0;
    ForEachAttribute(attributes, [&](const std::string& name, const std::string& value) {
        if (name == "idres")
            idres = ParseLength(value, idres, false);
        else if (name == "iddll")
            iddll = ParseLength(value, iddll, false);
    });
    // Strings of resource libraries are not read (see the images).
    const std::string text = idres != 0 ? LoadResourceString(UINT(idres)) : std::string();
    if (text.empty())
        return;
    const SIZE s = Extent(text);
    const int y = VerticalTextPlace(s.cy);
    if (m_measuring) {
        m_line.align = m_style.hAlign;
    } else {
        AddLinkArea(m_x, y, m_x + s.cx, y + s.cy);
        m_device->Output(m_dc, m_x, y, text);
    }
    // Room and position change in both passes, so that what follows the string is drawn where it
    // was measured.
    m_lineRoom -= s.cx;
    m_x = Clamp((long long)m_x + s.cx);
}

// The spec holds a key, a colon and a value that ends at a semicolon or at the end. In "{idres:
// 130;}" the brace is skipped, the key is "idres" and the value "130". An unknown key or an image
// that fails to load leaves the background as it is.
void CPPHtmlDrawer::DrawBackgroundImage(CDC* dc, int x, int y, int cx, int cy, const std::string& spec)
{
    // The shortest spec that can name an image is one like "file:a", with six characters.
    if (!m_enabled || spec.size() <= 5 || cx <= 0 || cy <= 0)
        return;
    size_t i = 0;
    while (i < spec.size() && !IsAlnumDot(spec[i]))
        ++i;
    size_t e = i;
    while (e < spec.size() && spec[e] != ' ' && spec[e] != ':')
        ++e;
    const std::string key = spec.substr(i, e - i);
    // The search starts behind the key and takes the first colon, so further colons, as in a path
    // with a drive letter, stay part of the value.
    size_t v = spec.find(':', e);
    if (v == std::string::npos)
        return;
    ++v;
    while (v < spec.size() && spec[v] == ' ')
        ++v;
    // When there is no semicolon, find returns npos, the largest value, and the minimum turns it
    // into the end of the spec.
    const size_t end = std::min(spec.find(';', v), spec.size());
    const std::string value = spec.substr(v, end - v);
    HBITMAP bmp = nullptr;
    if (key == "idres")
        bmp = LoadBitmapSource(ParseLength(value, 0, false), {});
    else if (key == "file")
        bmp = LoadBitmapSource(0, value);
    if (!bmp)
        return;
    SIZE tile{0, 0};
    m_drawManager.GetBitmapSize(bmp, &tile);
    CDC src;
    if (tile.cx > 0 && tile.cy > 0 && src.CreateCompatibleDC(dc)) {
        // Only the visible part is tiled, starting at a whole tile.
        RECT clip{};
        dc->GetClipBox(&clip);
        // The start moves by whole tiles from x, so the pattern stays in step however the area is
        // clipped. With x at 10, a clip from 75 and tiles of 32, two tiles are skipped and tiling
        // starts at 74.
        const int left = std::max(x, x + (std::max(clip.left - x, 0) / tile.cx) * tile.cx);
        const int top = std::max(y, y + (std::max(clip.top - y, 0) / tile.cy) * tile.cy);
        const int right = std::min(x + cx, int(clip.right));
        const int bottom = std::min(y + cy, int(clip.bottom));
        const HBITMAP old = src.SelectBitmap(bmp);
        // Tiny tiles are grown first so the count of copies stays small.
        CDC big;
        CBitmap bigBmp;
        CDC* from = &src;
        SIZE step = tile;
        if (tile.cx < 32 || tile.cy < 32) {
            // Each side grows to the first multiple of the tile that is at least 32: a tile of 10
            // by 50 becomes 40 by 50. Only whole multiples keep the pattern seamless when the
            // grown tile is repeated.
            const SIZE grown{tile.cx * ((32 + tile.cx - 1) / tile.cx), tile.cy * ((32 + tile.cy - 1) / tile.cy)};
            // If the larger bitmap cannot be made, the source stays the small tile and the picture
            // is the same, only with more copies.
            if (big.CreateCompatibleDC(dc) && bigBmp.CreateCompatibleBitmap(dc, grown.cx, grown.cy)) {
                big.SelectObject(&bigBmp);
                m_drawManager.TileBlt(&big, 0, 0, grown.cx, grown.cy, &src, 0, 0, tile.cx, tile.cy);
                from = &big;
                step = grown;
            }
        }
        // Clipping can leave nothing to paint, in which case the right edge is not beyond the left
        // one.
        if (right > left && bottom > top)
            m_drawManager.TileBlt(dc, left, top, right - left, bottom - top, from, 0, 0, step.cx, step.cy);
        // The bitmap has to leave the device context before it is deleted, since GDI does not
        // delete a bitmap that is still selected.
        src.SelectBitmap(old);
    }
    ::DeleteObject(bmp);
}
