// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirtal developers
#include "platform/win/Gdi.h"

#include "platform/win/Dc.h"
#include "platform/win/DcImpl.h"
#include "platform/win/Display.h"
#include "platform/win/GdiImpl.h"
#include "platform/win/Resources.h"
#include "platform/win/UnicodeText.h"

#include <QFont>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QImage>
#include <QPixmap>
#include <QString>
#include <cstring>
#include <map>
#include <unordered_map>
#include <memory>
#include <mutex>

using win::detail::DibToImage;
using win::detail::ImageToDib;

// ---- System colours -------------------------------------------------------------------

COLORREF GetSysColor(int index)
{
    // The classic Windows colours, fixed so that drawing is the same everywhere.
    static const COLORREF table[27] = {
        RGB(200, 200, 200), // 0 scroll bar
        RGB(0, 0, 0),       // 1 desktop
        RGB(153, 180, 209), // 2 active caption
        RGB(191, 205, 219), // 3 inactive caption
        RGB(240, 240, 240), // 4 menu
        RGB(255, 255, 255), // 5 window
        RGB(100, 100, 100), // 6 window frame
        RGB(0, 0, 0),       // 7 menu text
        RGB(0, 0, 0),       // 8 window text
        RGB(0, 0, 0),       // 9 caption text
        RGB(180, 180, 180), // 10 active border
        RGB(244, 247, 252), // 11 inactive border
        RGB(171, 171, 171), // 12 application workspace
        RGB(0, 120, 215),   // 13 highlight
        RGB(255, 255, 255), // 14 highlight text
        RGB(240, 240, 240), // 15 button face
        RGB(160, 160, 160), // 16 button shadow
        RGB(109, 109, 109), // 17 grey text
        RGB(0, 0, 0),       // 18 button text
        RGB(0, 0, 0),       // 19 inactive caption text
        RGB(255, 255, 255), // 20 button highlight
        RGB(105, 105, 105), // 21 3D dark shadow
        RGB(227, 227, 227), // 22 3D light
        RGB(0, 0, 0),       // 23 tooltip text
        RGB(255, 255, 225), // 24 tooltip background
        RGB(0, 0, 0),       // 25 (unused)
        RGB(0, 102, 204),   // 26 hot-tracked item
    };
    // Both bounds are tested before the table is read, so a negative index or one from 27 up gives
    // black instead of an out-of-range read.
    return index >= 0 && index < 27 ? table[index] : RGB(0, 0, 0);
}

// ---- Pens and brushes ---------------------------------------------------------------

BOOL CPen::CreatePen(int style, int width, COLORREF color)
{
    // There is no failure path and no test of m_created: creating over an existing pen simply
    // replaces its style, width and colour. CFont::CreateFontIndirect, by contrast, refuses.
    m_created = true;
    m_style = style;
    m_width = width;
    m_color = color;
    return TRUE;
}

BOOL CPen::DeleteObject()
{
    // Returns whether there was a pen to delete, so a second call in a row gives FALSE. Style,
    // width and colour keep their last values; only the created flag changes.
    const BOOL was = m_created;
    m_created = false;
    return was;
}

BOOL CBrush::CreateSolidBrush(COLORREF color)
{
    m_created = true;
    // Clears the hollow flag, since a brush that was hollow would otherwise go on reporting itself
    // so after getting a colour.
    m_hollow = false;
    m_color = color;
    return TRUE;
}

BOOL CBrush::DeleteObject()
{
    const BOOL was = m_created;
    m_created = false;
    return was;
}

CBrush& CBrush::Hollow()
{
    // One brush is shared by all callers, GetStockObject(NULL_BRUSH) among them. The flags are set
    // on each call, so a caller that has deleted the shared brush does not spoil it for the next
    // one.
    static CBrush b;
    b.m_created = true;
    b.m_hollow = true;
    return b;
}

// ---- Fonts ----------------------------------------------------------------------------

namespace win {

std::string SubstituteFace(const std::string& face)
{
    // Windows faces onto installed families of the same metrics (Liberation) or,
    // where none exists, the nearest in shape (DejaVu for Verdana and Tahoma).
    static const std::map<std::string, std::string> faces = {
        {"ms shell dlg", "Liberation Sans"},
        {"ms shell dlg 2", "Liberation Sans"},
        {"ms sans serif", "Liberation Sans"},
        {"microsoft sans serif", "Liberation Sans"},
        {"arial", "Liberation Sans"},
        {"helvetica", "Liberation Sans"},
        {"segoe ui", "Liberation Sans"},
        {"system", "Liberation Sans"},
        {"verdana", "DejaVu Sans"},
        {"tahoma", "DejaVu Sans"},
        {"times new roman", "Liberation Serif"},
        {"times", "Liberation Serif"},
        {"ms serif", "Liberation Serif"},
        {"courier", "Liberation Mono"},
        {"courier new", "Liberation Mono"},
        {"consolas", "Liberation Mono"},
        {"lucida console", "DejaVu Sans Mono"},
    };
    // The keys of the table are lower case and the lookup is exact, so "Arial" and "ARIAL" both
    // find "arial". A new entry has to be written in lower case to be found.
    const std::string key = AsciiLower(face);
    auto it = faces.find(key);
    if (it != faces.end())
        return it->second;
    if (key.empty())
        return "Liberation Sans";
    // A face not in the table goes back with its own spelling, so an installed family can still be
    // used under its real name.
    return face;
}

// Turns the Windows description into a QFont in a fixed order: family, style, then pixel size,
// then stretch. Escapement, orientation, character set, precisions and pitch are not looked at
// here.
QFont FontFromLogFont(const LOGFONT& lf)
{
    const std::string family = SubstituteFace(lf.lfFaceName);
    QFont f;
    // Qt tries the families in this order, so a face that is not installed falls back to the two
    // general ones.
    f.setFamilies({QString::fromStdString(family), "Liberation Sans", "DejaVu Sans"});
    f.setStyleStrategy(lf.lfQuality == NONANTIALIASED_QUALITY ? QFont::NoAntialias : QFont::PreferDefault);
    // Zero (FW_DONTCARE) and negative weights become normal. The rest is held to 1 to 1000, the
    // range Qt accepts for a weight.
    const int weight = lf.lfWeight > 0 ? std::clamp<int>(lf.lfWeight, 1, 1000) : FW_NORMAL;
    f.setWeight(QFont::Weight(weight));
    f.setItalic(lf.lfItalic);
    f.setUnderline(lf.lfUnderline);
    f.setStrikeOut(lf.lfStrikeOut);
    if (lf.lfHeight < 0) {
        // A negative height is the character height (the em).
        f.setPixelSize(int(-lf.lfHeight));
    } else if (lf.lfHeight > 0) {
        // A positive one is the cell height: ascent plus descent.
        QFont probe = f;
        // The cell height of a face grows roughly in proportion to its pixel size, so it is
        // measured once at 100 pixels and scaled. If the cell measures 115 there, an lfHeight of
        // 20 gives 20 * 100 / 115 = 17 pixels. The large probe size keeps the rounding error
        // small.
        probe.setPixelSize(100);
        const QFontMetrics fm(probe);
        const int cell = fm.ascent() + fm.descent();
        f.setPixelSize(std::max(1, cell > 0 ? int(lf.lfHeight * 100 / cell) : int(lf.lfHeight)));
    } else {
        // A height of 0 asks for a default size: 8 points in pixels, plus 3. With a dpiY of 96
        // that is 11 + 3 = 14.
        f.setPixelSize(MulDiv(8, CurrentDisplay().dpiY, 72) + 3);
    }
    if (lf.lfWidth > 0) {
        // An average character width different from the face's own stretches the font.
        const QFontMetrics fm(f);
        // Measured on the font at its final pixel size, so this has to follow the size branches
        // above. The lower bound of 1 keeps the division below from dividing by zero.
        const int avg = std::max(1, fm.averageCharWidth());
        // Stretch is a percentage: a wanted width of 12 against an average of 8 gives 150. The
        // clamp keeps it in Qt's range of 1 to 4000.
        f.setStretch(std::clamp(int(lf.lfWidth * 100 / avg), 1, 4000));
    }
    return f;
}

QFont DialogFont(const std::string& face, int pointSize)
{
    LOGFONT lf;
    // The minus sign selects the character height branch of FontFromLogFont. 9 points with a dpiY
    // of 96 give -12. A point size of zero or less counts as 8.
    lf.lfHeight = -MulDiv(pointSize > 0 ? pointSize : 8, CurrentDisplay().dpiY, 72);
    // At most 31 characters are copied. The array starts out zeroed, so its last byte stays the
    // terminator even when a long name is cut.
    std::strncpy(lf.lfFaceName, face.empty() ? "MS Shell Dlg" : face.c_str(), sizeof(lf.lfFaceName) - 1);
    return FontFromLogFont(lf);
}

} // namespace win

// Constructor and destructor are defined here because the header only declares QFont, and the
// unique_ptr member needs the full type to destroy it.
CFont::CFont() = default;
CFont::~CFont() = default;

BOOL CFont::CreateFontIndirect(const LOGFONT* lf)
{
    // An existing font is not replaced: DeleteObject has to come first, or the call fails and
    // leaves the old font in place.
    if (!lf || m_created)
        return FALSE;
    // The description is kept as it was asked for, so GetLogFont later reports the requested face
    // name and not the family that stands in for it.
    m_lf = *lf;
    m_font = std::make_unique<QFont>(win::FontFromLogFont(m_lf));
    m_created = true;
    return TRUE;
}

BOOL CFont::CreateFont(int height, int width, int escapement, int orientation, int weight, BYTE italic, BYTE underline,
                       BYTE strikeOut, BYTE charSet, BYTE outPrecision, BYTE clipPrecision, BYTE quality,
                       BYTE pitchAndFamily, const char* faceName)
{
    // The arguments are only packed into a LOGFONT. Those that FontFromLogFont does not use, such
    // as escapement and character set, still come back from GetLogFont.
    LOGFONT lf;
    lf.lfHeight = height;
    lf.lfWidth = width;
    lf.lfEscapement = escapement;
    lf.lfOrientation = orientation;
    lf.lfWeight = weight;
    lf.lfItalic = italic;
    lf.lfUnderline = underline;
    lf.lfStrikeOut = strikeOut;
    lf.lfCharSet = charSet;
    lf.lfOutPrecision = outPrecision;
    lf.lfClipPrecision = clipPrecision;
    lf.lfQuality = quality;
    lf.lfPitchAndFamily = pitchAndFamily;
    if (faceName)
        std::strncpy(lf.lfFaceName, faceName, sizeof(lf.lfFaceName) - 1);
    return CreateFontIndirect(&lf);
}

BOOL CFont::CreatePointFont(int pointSize10, const char* faceName, CDC*)
{
    LOGFONT lf;
    // The divisor is 72 * 10 because the size is in tenths of a point: 120 (12 points) with a dpiY
    // of 96 gives -16. The DC argument plays no part.
    lf.lfHeight = -MulDiv(pointSize10, win::CurrentDisplay().dpiY, 720);
    if (faceName)
        std::strncpy(lf.lfFaceName, faceName, sizeof(lf.lfFaceName) - 1);
    return CreateFontIndirect(&lf);
}

BOOL CFont::DeleteObject()
{
    const BOOL was = m_created;
    m_created = false;
    // Frees the QFont, so a reference obtained earlier from GetQFont must not be used after this.
    m_font.reset();
    return was;
}

int CFont::GetLogFont(LOGFONT* lf) const
{
    // Returns 0 and leaves the caller's structure untouched when there is no font; otherwise the
    // result is the number of bytes filled.
    if (!m_created || !lf)
        return 0;
    *lf = m_lf;
    return int(sizeof(LOGFONT));
}

const QFont& CFont::GetQFont() const
{
    // Callers get a usable font even when none was created. The fallback is built on the first
    // call, whether needed or not, and keeps the display resolution of that moment.
    static const QFont fallback = win::DialogFont("MS Shell Dlg", 8);
    return m_font ? *m_font : fallback;
}

// ---- Bitmaps --------------------------------------------------------------------------

namespace win::detail {

// Rounds a row up to whole 32-bit units. 5 pixels of 24 bits are 120 bits: (120 + 31) / 32 = 4
// units, or 16 bytes. 33 pixels of 1 bit take 8 bytes.
int DibStride(int width, int bitsPerPixel) { return ((width * bitsPerPixel + 31) / 32) * 4; }

namespace {

int nearestIndex(const std::vector<RGBQUAD>& pal, QRgb c)
{
    int best = 0;
    // Larger than any possible distance (3 * 255 * 255 = 195075), so the first entry is taken at
    // once. An empty palette leaves index 0.
    int bestDist = 1 << 30;
    for (size_t i = 0; i < pal.size(); ++i) {
        const int dr = pal[i].rgbRed - qRed(c), dg = pal[i].rgbGreen - qGreen(c), db = pal[i].rgbBlue - qBlue(c);
        const int d = dr * dr + dg * dg + db * db;
        // The strict comparison keeps the lowest index when several entries are equally near.
        if (d < bestDist) {
            bestDist = d;
            best = int(i);
            if (d == 0)
                break;
        }
    }
    return best;
}

unsigned char* dibRow(HBITMAP b, int y)
{
    const int h = b->image.height();
    const int stride = DibStride(b->image.width(), b->bitsPerPixel);
    // Image row y counts from the top, while a bottom-up buffer stores the lowest row first. With
    // a height of 10, image row 0 lies in buffer row 9.
    return b->dib.data() + size_t(b->topDown ? y : h - 1 - y) * size_t(stride);
}


// The palette as a table of 2^bits colours (entries the palette lacks are black).
std::vector<QRgb> paletteTable(HBITMAP b)
{
    // Sized by the bit depth and not by the palette, so every index a pixel can hold (0 to 255 at
    // 8 bits) is a valid position even when the palette is short.
    std::vector<QRgb> table(size_t(1) << b->bitsPerPixel, qRgb(0, 0, 0));
    for (size_t i = 0; i < table.size() && i < b->palette.size(); ++i)
        table[i] = qRgb(b->palette[i].rgbRed, b->palette[i].rgbGreen, b->palette[i].rgbBlue);
    return table;
}

// Colours to palette indexes for one conversion: exact entries from a table
// built once, the nearest entry of any other colour found once and kept.
class IndexOf {
public:
    explicit IndexOf(const std::vector<RGBQUAD>& palette) : m_palette(palette)
    {
        // Runs from the last entry to the first, so that among duplicate colours the lowest index
        // is written last and wins.
        for (size_t i = palette.size(); i-- > 0;)
            m_known[key(qRgb(palette[i].rgbRed, palette[i].rgbGreen, palette[i].rgbBlue))] = int(i);
    }
    int operator()(QRgb c)
    {
        const QRgb k = key(c);
        // Neighbouring pixels often share a colour, so the previous answer is tried before the
        // hash lookup.
        if (k == m_lastColour)
            return m_lastIndex;
        auto it = m_known.find(k);
        // A colour missing from the palette costs one linear search; its answer then joins the
        // exact entries and is found directly the next time.
        if (it == m_known.end())
            it = m_known.emplace(k, nearestIndex(m_palette, c)).first;
        m_lastColour = k;
        m_lastIndex = it->second;
        return m_lastIndex;
    }

private:
    // Drops the alpha byte, because palette entries carry none and two pixels that differ only in
    // alpha must map to the same index.
    static QRgb key(QRgb c) { return c & 0x00ffffffu; }
    // Held by reference, so the palette has to outlive this object and stay unchanged while it is
    // in use.
    const std::vector<RGBQUAD>& m_palette;
    std::unordered_map<QRgb, int> m_known;
    QRgb m_lastColour = 0xff000000u; // no colour has this key
    int m_lastIndex = 0;
};

} // namespace

// Refreshes the image from the DIB bytes, which the caller may have changed directly through the
// pointer from CreateDIBSection. ImageToDib is the opposite direction; whichever runs last decides
// what both copies hold.
void DibToImage(HBITMAP b)
{
    // Other bitmaps have no separate byte buffer: their image is the one copy of the pixels, so
    // there is nothing to convert.
    if (!b || !b->dibSection)
        return;
    const int w = b->image.width(), h = b->image.height();
    const int bits = b->bitsPerPixel;
    const std::vector<QRgb> table = bits <= 8 ? paletteTable(b) : std::vector<QRgb>();
    for (int y = 0; y < h; ++y) {
        const unsigned char* src = dibRow(b, y);
        auto* dst = reinterpret_cast<QRgb*>(b->image.scanLine(y));
        switch (bits) {
        case 32:
            // Bytes are stored blue, green, red, alpha, so red is read from offset 2. Alpha is
            // carried over at this depth; the 24-bit case yields opaque pixels.
            for (int x = 0; x < w; ++x, src += 4)
                dst[x] = qRgba(src[2], src[1], src[0], src[3]);
            break;
        case 24:
            for (int x = 0; x < w; ++x, src += 3)
                dst[x] = qRgb(src[2], src[1], src[0]);
            break;
        case 8:
            for (int x = 0; x < w; ++x)
                dst[x] = table[src[x]];
            break;
        case 4:
            // Two pixels share a byte, the left one in the high half. Pixel 3 is in byte 1 and,
            // being odd, is read without a shift.
            for (int x = 0; x < w; ++x)
                dst[x] = table[(src[x / 2] >> ((x % 2) ? 0 : 4)) & 0xf];
            break;
        default:
            // Eight pixels share a byte, the leftmost in the highest bit. Pixel 10 is in byte 1 at
            // shift 7 - 2 = 5.
            for (int x = 0; x < w; ++x)
                dst[x] = table[(src[x / 8] >> (7 - x % 8)) & 1];
        }
    }
}

// Writes the image back into the DIB bytes, overwriting anything put there since the last
// DibToImage. For palette depths the old bytes are read as well, since they decide whether an
// index can stay.
void ImageToDib(HBITMAP b)
{
    if (!b || !b->dibSection)
        return;
    const int w = b->image.width(), h = b->image.height();
    const int bits = b->bitsPerPixel;
    const std::vector<QRgb> table = bits <= 8 ? paletteTable(b) : std::vector<QRgb>();
    // Built once for the whole bitmap, so colours looked up in one row are already known in the
    // next.
    IndexOf indexOf(b->palette);
    for (int y = 0; y < h; ++y) {
        unsigned char* dst = dibRow(b, y);
        const auto* src = reinterpret_cast<const QRgb*>(b->image.constScanLine(y));
        switch (bits) {
        case 32:
            for (int x = 0; x < w; ++x, dst += 4) {
                const QRgb c = src[x];
                dst[0] = uchar(qBlue(c));
                dst[1] = uchar(qGreen(c));
                dst[2] = uchar(qRed(c));
                dst[3] = uchar(qAlpha(c));
            }
            break;
        case 24:
            for (int x = 0; x < w; ++x, dst += 3) {
                const QRgb c = src[x];
                dst[0] = uchar(qBlue(c));
                dst[1] = uchar(qGreen(c));
                dst[2] = uchar(qRed(c));
            }
            break;
        // A pixel whose index still shows its colour keeps that index, so
        // pixels of duplicate palette entries survive a drawing elsewhere.
        case 8:
            for (int x = 0; x < w; ++x)
                if ((table[dst[x]] ^ src[x]) & 0x00ffffffu)
                    dst[x] = uchar(indexOf(src[x]));
            break;
        case 4:
            for (int x = 0; x < w; ++x) {
                const int shift = (x % 2) ? 0 : 4;
                // The exclusive or is zero in its low 24 bits exactly when the present index
                // already shows the pixel's colour; alpha is masked out of the comparison.
                if (!((table[(dst[x / 2] >> shift) & 0xf] ^ src[x]) & 0x00ffffffu))
                    continue;
                const int i = indexOf(src[x]) & 0xf;
                // Replaces one half of the byte and keeps the neighbour's. Writing index 5 at an
                // even x turns 0x3A into 0x5A.
                dst[x / 2] = uchar((dst[x / 2] & ~(0xf << shift)) | (i << shift));
            }
            break;
        default:
            for (int x = 0; x < w; ++x) {
                const int bit = 7 - x % 8;
                if (!((table[(dst[x / 8] >> bit) & 1] ^ src[x]) & 0x00ffffffu))
                    continue;
                const int i = indexOf(src[x]) & 1;
                // Clears the pixel's bit before setting the new value, so the other seven pixels
                // in the byte are untouched.
                dst[x / 8] = uchar((dst[x / 8] & ~(1 << bit)) | (i << bit));
            }
        }
    }
}

} // namespace win::detail

namespace {

QImage decodeImageFile(const std::string& path)
{
    QImage img(QString::fromStdString(path));
    if (img.isNull())
        return img;
    // RGB32 gives each pixel one QRgb, which is what code such as CreateMappedBitmap relies on
    // when it walks the rows as QRgb arrays.
    return img.convertToFormat(QImage::Format_RGB32);
}

QImage loadImageFile(const std::string& path)
{
    // The program's own images never change: each is decoded once and shared
    // (a bitmap drawn on gets its own copy of the pixels then).
    if (path.rfind(":/", 0) != 0)
        return decodeImageFile(path);
    static std::mutex mutex;
    static std::unordered_map<std::string, QImage> decoded;
    // The lock is held through decoding and until the returned QImage has been made, so two
    // threads cannot change the map at once. An image that fails to decode is remembered as null
    // too.
    std::lock_guard lock(mutex);
    auto it = decoded.find(path);
    if (it == decoded.end())
        it = decoded.emplace(path, decodeImageFile(path)).first;
    return it->second;
}

HBITMAP loadBitmapResource(UINT id)
{
    const std::string path = win::FindImagePath(id);
    if (path.empty())
        return nullptr;
    QImage img = loadImageFile(path);
    return img.isNull() ? nullptr : CreateBitmapHandle(img);
}

} // namespace

// The caller owns the new handle until it is attached to a CBitmap or deleted. QImage shares its
// pixels until one side writes, so no pixels are copied here.
HBITMAP CreateBitmapHandle(const QImage& image)
{
    // Kept as given; a DC that draws on it or from it makes it 32 bits first.
    auto* b = new HBITMAP__;
    b->image = image;
    return b;
}

QImage* ImageOfBitmap(HBITMAP bitmap)
{
    if (!bitmap)
        return nullptr;
    // Brings in what was written straight into the DIB bytes before the image is handed out. The
    // returned pointer belongs to the bitmap and ends with it.
    DibToImage(bitmap);
    return &bitmap->image;
}

BOOL DeleteObject(HBITMAP bitmap)
{
    if (!bitmap)
        return FALSE;
    // The DC and the owning CBitmap are told before the memory goes, since both hold this handle.
    // Without the Detach the CBitmap would free it a second time in its destructor.
    if (bitmap->selectedIn)
        bitmap->selectedIn->ForgetBitmap(bitmap);
    if (bitmap->owner)
        bitmap->owner->Detach();
    delete bitmap;
    return TRUE;
}

HBITMAP CreateBitmap(int width, int height, UINT, UINT bitsPerPixel, const void* bits)
{
    if (width <= 0 || height <= 0)
        return nullptr;
    QImage img(width, height, QImage::Format_RGB32);
    // Starts as opaque black, so the 1-bit loop below needs to write the white pixels alone.
    img.fill(0xff000000);
    auto* b = new HBITMAP__;
    // The image has 32-bit pixels either way; this is the depth that GetObject reports.
    b->bitsPerPixel = bitsPerPixel == 1 ? 1 : 32;
    if (bits) {
        const auto* p = static_cast<const unsigned char*>(bits);
        if (bitsPerPixel == 1) {
            // Unlike DibStride, which pads to 4 bytes: 10 pixels take 2 bytes here and would take
            // 4 in a DIB.
            const int stride = ((width + 15) / 16) * 2; // device bitmaps pad rows to a word
            for (int y = 0; y < height; ++y)
                for (int x = 0; x < width; ++x)
                    if ((p[y * stride + x / 8] >> (7 - x % 8)) & 1)
                        img.setPixel(x, y, 0xffffffff);
        } else if (bitsPerPixel == 32) {
            for (int y = 0; y < height; ++y)
                for (int x = 0; x < width; ++x) {
                    const unsigned char* q = p + (size_t(y) * width + x) * 4;
                    img.setPixel(x, y, qRgb(q[2], q[1], q[0]));
                }
        }
    }
    b->image = img;
    return b;
}

int GetObject(HBITMAP bitmap, int size, void* out)
{
    // A buffer smaller than a BITMAP is refused, not partly filled. CBitmap::GetBitmap relies on
    // the null test for an empty CBitmap.
    if (!bitmap || !out || size < int(sizeof(BITMAP)))
        return 0;
    auto* bm = static_cast<BITMAP*>(out);
    bm->bmType = 0;
    bm->bmWidth = bitmap->image.width();
    bm->bmHeight = bitmap->image.height();
    bm->bmBitsPixel = WORD(bitmap->bitsPerPixel);
    bm->bmPlanes = 1;
    // The row size follows the kind of bitmap: rows of a DIB section are padded to 4 bytes, others
    // to 2.
    bm->bmWidthBytes = bitmap->dibSection ? win::detail::DibStride(bm->bmWidth, bitmap->bitsPerPixel)
                                          : ((bm->bmWidth * bitmap->bitsPerPixel + 15) / 16) * 2;
    bm->bmBits = bitmap->dibSection ? bitmap->dib.data() : nullptr;
    return int(sizeof(BITMAP));
}

HBITMAP CreateDIBSection(CDC*, const BITMAPINFO* info, UINT, void** bits, void*, DWORD)
{
    if (!info)
        return nullptr;
    const BITMAPINFOHEADER& h = info->bmiHeader;
    const int bpp = h.biBitCount;
    const int width = h.biWidth;
    const int height = h.biHeight < 0 ? -h.biHeight : h.biHeight;
    // Only uncompressed data at the depths the two converters handle gets through; their default
    // branch treats whatever is left as 1 bit.
    if (width <= 0 || height <= 0 || h.biCompression != BI_RGB ||
        (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 24 && bpp != 32))
        return nullptr;
    auto* b = new HBITMAP__;
    b->bitsPerPixel = bpp;
    b->dibSection = true;
    b->topDown = h.biHeight < 0;
    // Allocated once at full size, because the caller keeps a raw pointer into this vector.
    // Resizing it later would leave that pointer dangling.
    b->dib.assign(size_t(win::detail::DibStride(width, bpp)) * size_t(height), 0);
    if (bpp <= 8) {
        // Zero in biClrUsed means a full palette, for example 1 << 4 = 16 entries at 4 bits. The
        // entries are read from right behind the header.
        const int entries = h.biClrUsed ? int(h.biClrUsed) : (1 << bpp);
        b->palette.assign(info->bmiColors, info->bmiColors + entries);
    }
    // An alpha channel is kept for 32 bits alone, the one depth that stores it.
    b->image = QImage(width, height, bpp == 32 ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    // Makes the image agree with the zeroed bytes from the start: at 8 bits or less every pixel
    // shows palette entry 0.
    DibToImage(b);
    if (bits)
        *bits = b->dib.data();
    return b;
}

HBITMAP CreateMappedBitmap(void*, UINT id, UINT, const COLORMAP* map, int count)
{
    HBITMAP b = loadBitmapResource(id);
    if (!b || !map || count <= 0)
        return b;
    QImage& img = b->image;
    // Bitmaps run in areas of one colour: the last pixel's answer is asked first.
    QRgb lastIn = 0;
    QRgb lastOut = 0;
    bool known = false;
    for (int y = 0; y < img.height(); ++y) {
        // The pixels may be shared with the cache in loadImageFile. The non-const scanLine gives
        // this bitmap its own copy first, so the recolouring does not reach later loads of the
        // same resource.
        auto* row = reinterpret_cast<QRgb*>(img.scanLine(y));
        for (int x = 0; x < img.width(); ++x) {
            if (known && row[x] == lastIn) {
                row[x] = lastOut;
                continue;
            }
            lastIn = row[x];
            const COLORREF c = RGB(qRed(row[x]), qGreen(row[x]), qBlue(row[x]));
            // Each pixel is compared by its original colour and the first match ends the search,
            // so a map can swap two colours without the second entry undoing the first.
            for (int i = 0; i < count; ++i)
                if (map[i].from == c) {
                    row[x] = qRgb(GetRValue(map[i].to), GetGValue(map[i].to), GetBValue(map[i].to));
                    break;
                }
            lastOut = row[x];
            known = true;
        }
    }
    return b;
}

CBitmap::~CBitmap() { DeleteObject(); }

// Finds the wrapper through the back pointer that Attach sets; a handle that no CBitmap owns gives
// null.
CBitmap* CBitmap::FromHandle(HBITMAP bitmap) { return bitmap ? bitmap->owner : nullptr; }

BOOL CBitmap::LoadBitmap(UINT resourceId)
{
    // Tested before loading, because Attach would refuse the new handle and nobody would then own
    // it.
    if (m_bitmap)
        return FALSE;
    HBITMAP b = loadBitmapResource(resourceId);
    return b ? Attach(b) : FALSE;
}

BOOL CBitmap::LoadMappedBitmap(UINT resourceId, UINT flags, const COLORMAP* map, int count)
{
    if (m_bitmap)
        return FALSE;
    HBITMAP b = CreateMappedBitmap(nullptr, resourceId, flags, map, count);
    return b ? Attach(b) : FALSE;
}

BOOL CBitmap::CreateCompatibleBitmap(CDC* dc, int width, int height)
{
    if (m_bitmap || width < 0 || height < 0)
        return FALSE;
    // Compatible with a DC that draws into a monochrome bitmap: monochrome too.
    const bool mono = dc && dc->IsMonochrome();
    QImage img = win::detail::dc::NewImage(width, height, QImage::Format_RGB32);
    img.fill(0xff000000);
    HBITMAP b = CreateBitmapHandle(img);
    // A monochrome bitmap still has a 32-bit image; the recorded depth is what marks it.
    b->bitsPerPixel = mono ? 1 : 32;
    return Attach(b);
}

BOOL CBitmap::CreateBitmap(int width, int height, UINT planes, UINT bitsPerPixel, const void* bits)
{
    if (m_bitmap)
        return FALSE;
    HBITMAP b = ::CreateBitmap(width, height, planes, bitsPerPixel, bits);
    return b ? Attach(b) : FALSE;
}

BOOL CBitmap::DeleteObject()
{
    if (!m_bitmap)
        return FALSE;
    // Detaching first clears both links, so the global DeleteObject finds no owner to call back
    // and m_bitmap is already null when the memory is freed.
    HBITMAP b = Detach();
    ::DeleteObject(b);
    return TRUE;
}

BOOL CBitmap::Attach(HBITMAP bitmap)
{
    if (m_bitmap || !bitmap)
        return FALSE;
    m_bitmap = bitmap;
    // Handle and wrapper point at each other. Attach and Detach change both sides together, and
    // the global DeleteObject depends on that to find the wrapper.
    bitmap->owner = this;
    return TRUE;
}

// Passes ownership to the caller, who must delete the handle or attach it elsewhere.
HBITMAP CBitmap::Detach()
{
    HBITMAP b = m_bitmap;
    m_bitmap = nullptr;
    if (b)
        b->owner = nullptr;
    return b;
}

int CBitmap::GetBitmap(BITMAP* bm) const { return GetObject(m_bitmap, int(sizeof(BITMAP)), bm); }

CSize CBitmap::GetSize() const { return m_bitmap ? CSize(m_bitmap->image.width(), m_bitmap->image.height()) : CSize(); }

QImage* CBitmap::image() const { return ImageOfBitmap(m_bitmap); }

// ---- Images ---------------------------------------------------------------------------

namespace {

HICON iconFromImage(const QImage& image, bool shared)
{
    auto* icon = new HICON__;
    icon->color = image.convertToFormat(QImage::Format_ARGB32);
    icon->shared = shared;
    // The pixmap is made once, so PixmapOfIcon can return a reference without converting at each
    // drawing.
    icon->pixmap = QPixmap::fromImage(icon->color);
    return icon;
}

QImage iconImage(const std::string& path, int cx, int cy)
{
    QImage img(QString::fromStdString(path));
    if (img.isNull())
        return img;
    img = img.convertToFormat(QImage::Format_ARGB32);
    // Both sizes must be positive for scaling to happen; otherwise the picture keeps its own size.
    // The proportions are not preserved.
    if (cx > 0 && cy > 0 && (img.width() != cx || img.height() != cy))
        img = img.scaled(cx, cy, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    return img;
}

} // namespace

void* LoadImage(void*, const char* name, UINT type, int cx, int cy, UINT flags)
{
    if (!name)
        return nullptr;
    std::string path;
    if (flags & LR_LOADFROMFILE) {
        path = name;
    } else {
        char* end = nullptr;
        // Accepts a plain decimal id as well as the "#123" form. Any character left after the
        // digits makes the call fail.
        const unsigned long id = std::strtoul(name[0] == '#' ? name + 1 : name, &end, 10);
        if (!end || *end)
            return nullptr;
        path =
            (type == IMAGE_ICON || type == IMAGE_CURSOR) ? win::FindIconPath(UINT(id)) : win::FindImagePath(UINT(id));
    }
    if (path.empty())
        return nullptr;
    if (type == IMAGE_ICON) {
        QImage img = iconImage(path, cx, cy);
        // Not shared, so the caller frees it with DestroyIcon, unlike an icon from
        // LoadIconResource.
        return img.isNull() ? nullptr : iconFromImage(img, false);
    }
    QImage img = loadImageFile(path);
    if (img.isNull())
        return nullptr;
    if (cx > 0 && cy > 0)
        img = img.scaled(cx, cy);
    HBITMAP b = CreateBitmapHandle(img);
    if (flags & LR_CREATEDIBSECTION) {
        b->dibSection = true;
        b->bitsPerPixel = 24;
        b->dib.assign(size_t(win::detail::DibStride(img.width(), 24)) * size_t(img.height()), 0);
        // The new buffer is all zero, so it has to be filled from the image now: the next
        // DibToImage would otherwise turn the picture black.
        ImageToDib(b);
    }
    return b;
}

void* LoadImage(void* instance, UINT id, UINT type, int cx, int cy, UINT flags)
{
    const std::string name = std::to_string(id);
    // The file flag is removed, because the number's text would otherwise be taken as a file path.
    return LoadImage(instance, name.c_str(), type, cx, cy, flags & ~LR_LOADFROMFILE);
}

// ---- Icons ----------------------------------------------------------------------------

HICON LoadIconResource(UINT id)
{
    // Shared icons live as long as the program; owning them here keeps the leak
    // checker quiet at exit.
    static std::map<UINT, std::unique_ptr<HICON__>> icons;
    auto it = icons.find(id);
    if (it != icons.end())
        return it->second.get();
    const std::string path = win::FindIconPath(id);
    if (path.empty())
        return nullptr;
    QImage img = iconImage(path, 0, 0);
    if (img.isNull())
        return nullptr;
    // Marked shared so that DestroyIcon leaves it alone; the map owns it and hands the same handle
    // to later callers. Failed loads are not stored, so they are tried again.
    HICON h = iconFromImage(img, true);
    icons[id].reset(h);
    return h;
}

BOOL GetIconInfo(HICON icon, ICONINFO* info)
{
    if (!icon || !info)
        return FALSE;
    const QImage& c = icon->color;
    QImage mask(c.size(), QImage::Format_RGB32);
    QImage color(c.size(), QImage::Format_RGB32);
    for (int y = 0; y < c.height(); ++y)
        for (int x = 0; x < c.width(); ++x) {
            const QRgb p = c.pixel(x, y);
            // The mask knows only on and off, so partial alpha is cut at half: 127 becomes
            // transparent, 128 fully opaque.
            const bool transparent = qAlpha(p) < 128;
            mask.setPixel(x, y, transparent ? 0xffffffff : 0xff000000);
            color.setPixel(x, y, transparent ? 0xff000000 : (p | 0xff000000));
        }
    info->fIcon = TRUE;
    info->xHotspot = DWORD(c.width() / 2);
    info->yHotspot = DWORD(c.height() / 2);
    // Both bitmaps are new and belong to the caller, who has to delete them.
    info->hbmMask = CreateBitmapHandle(mask);
    info->hbmMask->bitsPerPixel = 1;
    info->hbmColor = CreateBitmapHandle(color);
    return TRUE;
}

HICON CreateIconIndirect(const ICONINFO* info)
{
    if (!info || !info->hbmMask)
        return nullptr;
    // Either bitmap may be a DIB section whose bytes were written directly, so the images are
    // refreshed before being read. A null colour bitmap is allowed here.
    DibToImage(info->hbmMask);
    DibToImage(info->hbmColor);
    const QImage& mask = info->hbmMask->image;
    // Without a colour bitmap the mask holds both halves (AND above XOR), as for cursors.
    const bool combined = !info->hbmColor;
    const int w = mask.width();
    // A combined mask of 32 by 64 gives an icon of 32 by 32, with the colour for row y taken from
    // row y + 32.
    const int h = combined ? mask.height() / 2 : mask.height();
    QImage out(w, h, QImage::Format_ARGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const bool transparent = (mask.pixel(x, y) & 0xffffff) != 0;
            // The mask sets the icon's size. Where a smaller colour bitmap does not reach, the
            // pixel is black.
            const QRgb c = combined ? mask.pixel(x, y + h)
                                    : (x < info->hbmColor->image.width() && y < info->hbmColor->image.height()
                                           ? info->hbmColor->image.pixel(x, y)
                                           : 0xff000000);
            out.setPixel(x, y, transparent ? 0u : (c | 0xff000000));
        }
    return iconFromImage(out, false);
}

HICON CopyIcon(HICON icon) { return icon ? iconFromImage(icon->color, false) : nullptr; }

BOOL DestroyIcon(HICON icon)
{
    if (!icon)
        return FALSE;
    // A shared icon still belongs to LoadIconResource's map, and deleting it here would free it
    // twice. The call reports success all the same.
    if (!icon->shared)
        delete icon;
    return TRUE;
}

namespace win {

const QPixmap& PixmapOfIcon(HICON icon)
{
    // A reference is returned, so a null icon needs an empty pixmap that outlives the call.
    static const QPixmap none;
    return icon ? icon->pixmap : none;
}

QImage ImageOfIcon(HICON icon) { return icon ? icon->color : QImage(); }

} // namespace win

// ---- Stock objects --------------------------------------------------------------------

CGdiObject* GetStockObject(int index)
{
    static CBrush white(RGB(255, 255, 255)), ltgray(RGB(192, 192, 192)), gray(RGB(128, 128, 128)),
        dkgray(RGB(64, 64, 64)), black(RGB(0, 0, 0));
    static CPen whitePen(PS_SOLID, 1, RGB(255, 255, 255)), blackPen(PS_SOLID, 1, RGB(0, 0, 0)), nullPen(PS_NULL, 0, 0);
    static CFont guiFont;
    // Checked on each call, so the font is made on first use and again if someone deleted it. The
    // size follows the display resolution at that moment.
    if (!guiFont.IsCreated()) {
        LOGFONT lf;
        lf.lfHeight = -MulDiv(8, win::CurrentDisplay().dpiY, 72);
        std::strncpy(lf.lfFaceName, "MS Shell Dlg", sizeof(lf.lfFaceName) - 1);
        guiFont.CreateFontIndirect(&lf);
    }
    switch (index) {
    case WHITE_BRUSH: return &white;
    case LTGRAY_BRUSH: return &ltgray;
    case GRAY_BRUSH: return &gray;
    case DKGRAY_BRUSH: return &dkgray;
    case BLACK_BRUSH: return &black;
    case NULL_BRUSH: return &CBrush::Hollow();
    case WHITE_PEN: return &whitePen;
    case BLACK_PEN: return &blackPen;
    case NULL_PEN: return &nullPen;
    case ANSI_VAR_FONT:
    case SYSTEM_FONT:
    case DEFAULT_GUI_FONT: return &guiFont;
    default: return nullptr;
    }
}
