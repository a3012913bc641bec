// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirtal developers
#include "platform/win/ChoiceDialogs.h"

#include "platform/win/Display.h"
#include "platform/win/MessageBox.h"
#include "platform/win/PropertyGrid.h"

#include <QColorDialog>
#include <QFontDialog>
#include <QPainter>
#include <QPixmap>
#include <QWidget>
#include <algorithm>

namespace win {
namespace {

// Runs the modal colour and font choices and supplies the colours and swatches for pop-ups. Both
// DoModal methods go the same way: record the request, ask the installed answerer if there is one,
// otherwise show Qt's dialog unless the run is headless, and store the result just when something
// was chosen. The answerers and logs are statics shared by the whole process and kept without a
// lock, so they are to be used from one thread.
ColorDialogAnswerer& colorAnswerer()
{
    static ColorDialogAnswerer a;
    return a;
}
FontDialogAnswerer& fontAnswerer()
{
    static FontDialogAnswerer a;
    return a;
}
std::vector<ColorDialogRequest>& colorLog()
{
    static std::vector<ColorDialogRequest> l;
    return l;
}
std::vector<FontDialogRequest>& fontLog()
{
    static std::vector<FontDialogRequest> l;
    return l;
}

// The dialog belongs to the top-level window's frame when there is one, else to the parent's own
// widget; without a parent it has no owner.
QWidget* ownerWidget(CWnd* parent)
{
    if (!parent)
        return nullptr;
    CWnd* top = parent->GetTopLevelParent();
    return top ? top->frameWidget() : parent->widget();
}

} // namespace

ColorDialogAnswerer SetColorDialogAnswerer(ColorDialogAnswerer a)
{
    // The previous answerer goes back to the caller, who can restore it later; setting an empty
    // function brings the normal dialog back.
    ColorDialogAnswerer old = std::move(colorAnswerer());
    colorAnswerer() = std::move(a);
    return old;
}
FontDialogAnswerer SetFontDialogAnswerer(FontDialogAnswerer a)
{
    FontDialogAnswerer old = std::move(fontAnswerer());
    fontAnswerer() = std::move(a);
    return old;
}
const std::vector<ColorDialogRequest>& ColorDialogLog() { return colorLog(); }
const std::vector<FontDialogRequest>& FontDialogLog() { return fontLog(); }
void ClearChoiceDialogLogs()
{
    colorLog().clear();
    fontLog().clear();
}

const std::vector<COLORREF>& PopupColors()
{
    // These 24 colours appear in this order in the colour button's pop-up, as three rows of eight.
    static const std::vector<COLORREF> colors = {
        RGB(0, 0, 0),       RGB(128, 0, 0),     RGB(0, 128, 0),     RGB(128, 128, 0),   RGB(0, 0, 128),
        RGB(128, 0, 128),   RGB(0, 128, 128),   RGB(192, 192, 192), RGB(128, 128, 128), RGB(255, 0, 0),
        RGB(0, 255, 0),     RGB(255, 255, 0),   RGB(0, 0, 255),     RGB(255, 0, 255),   RGB(0, 255, 255),
        RGB(255, 255, 255), RGB(212, 212, 212), RGB(255, 192, 203), RGB(255, 255, 224), RGB(255, 128, 0),
        RGB(128, 64, 0),    RGB(0, 64, 128),    RGB(64, 0, 128),    RGB(64, 64, 64),
    };
    return colors;
}

QPixmap ColorSwatch(COLORREF c, int size)
{
    QPixmap pm(size, size);
    pm.fill(QColor(GetRValue(c), GetGValue(c), GetBValue(c)));
    QPainter p(&pm);
    p.setPen(Qt::black);
    // A one-pixel pen reaches one pixel past the given width and height, so size 12 with 11 here
    // covers pixels 0 to 11.
    p.drawRect(0, 0, size - 1, size - 1);
    return pm;
}

} // namespace win

CColorDialog::CColorDialog(COLORREF initial, DWORD, CWnd* parent) : m_color(initial), m_parent(parent) {}

INT_PTR CColorDialog::DoModal()
{
    win::ColorDialogRequest r{m_parent ? m_parent->m_hWnd : nullptr, m_color};
    // Logged before anything is asked, so cancelled requests are recorded too.
    win::colorLog().push_back(r);
    std::optional<COLORREF> chosen;
    // The call goes through a copy, so an answerer may install another one without destroying
    // itself while it runs.
    if (win::ColorDialogAnswerer a = win::colorAnswerer()) {
        chosen = a(r);
    } else if (!win::IsHeadless()) {
        const QColor c = QColorDialog::getColor(QColor(GetRValue(m_color), GetGValue(m_color), GetBValue(m_color)),
                                                win::ownerWidget(m_parent));
        if (c.isValid())
            chosen = RGB(c.red(), c.green(), c.blue());
    }
    if (!chosen)
        return IDCANCEL;
    // Drops the top byte, which is not part of the colour: 0x010000FF is stored as 0x0000FF.
    m_color = *chosen & 0xffffff;
    return IDOK;
}

CFontDialog::CFontDialog(const LOGFONT* initial, DWORD flags, CWnd* parent)
    : m_font(initial ? *initial : LOGFONT()), m_flags(flags), m_parent(parent)
{
}

INT_PTR CFontDialog::DoModal()
{
    win::FontDialogRequest r;
    r.owner = m_parent ? m_parent->m_hWnd : nullptr;
    r.initial = m_font;
    r.flags = m_flags;
    r.dpi = win::CurrentDisplay().dpiY;
    win::fontLog().push_back(r);
    std::optional<LOGFONT> chosen;
    if (win::FontDialogAnswerer a = win::fontAnswerer()) {
        chosen = a(r);
    } else if (!win::IsHeadless()) {
        QFont start(QString::fromUtf8(m_font.lfFaceName));
        // A height of 0 leaves Qt's default size. The floor of 1 is there because Qt refuses point
        // sizes of 0 or less.
        if (m_font.lfHeight)
            start.setPointSize(std::max(1, win::FontPointsFromHeight(int(m_font.lfHeight), r.dpi)));
        // Weights are reduced to two: one of 500 is shown as normal and comes back as 400 after
        // OK.
        start.setWeight(m_font.lfWeight >= 600 ? QFont::Bold : QFont::Normal);
        start.setItalic(m_font.lfItalic != 0);
        bool ok = false;
        const QFont f = QFontDialog::getFont(&ok, start, win::ownerWidget(m_parent));
        if (ok) {
            // Starts from the current font, so fields not set below keep their values.
            LOGFONT lf = m_font;
            // pointSize() is -1 for a font sized in pixels; 8 points is used then.
            lf.lfHeight = win::FontHeightFromPoints(f.pointSize() > 0 ? f.pointSize() : 8, r.dpi);
            lf.lfWeight = f.bold() ? 700 : 400;
            lf.lfItalic = f.italic() ? 1 : 0;
            win::SetFaceName(lf, f.family().toStdString());
            chosen = lf;
        }
    }
    if (!chosen)
        return IDCANCEL;
    m_font = *chosen;
    // An answerer may have filled the whole array, so the name is ended by force.
    m_font.lfFaceName[sizeof m_font.lfFaceName - 1] = 0;
    return IDOK;
}
