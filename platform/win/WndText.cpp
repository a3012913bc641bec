// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirtal developers
#include "platform/win/Wnd.h"

#include "platform/win/Gdi.h"
#include "platform/win/Menu.h"
#include "platform/win/WidgetGlue.h"
#include "platform/win/WndImpl.h"

#include <QGuiApplication>
#include <QIcon>
#include <QLayout>
#include <QWidget>
#include <algorithm>

// Text, dialog item values, fonts, menus and icons of a window.

using namespace win::detail;

// ---- Text -----------------------------------------------------------------------

void CWnd::SetWindowText(const std::string& text)
{
    SendMessage(WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
}

std::string CWnd::GetWindowText() const
{
    // SendMessage is not const here, so the cast drops const. Both messages only read the text.
    auto* self = const_cast<CWnd*>(this);
    const LRESULT length = self->SendMessage(WM_GETTEXTLENGTH);
    if (length <= 0)
        return {};
    // The extra byte is for the terminator that WM_GETTEXT writes: a text of 5 characters gets a
    // buffer of 6, and the message is told 6.
    std::string text(size_t(length) + 1, '\0');
    const LRESULT n = self->SendMessage(WM_GETTEXT, WPARAM(text.size()), reinterpret_cast<LPARAM>(text.data()));
    // The reply leaves out the terminator, so this cuts it off again. The clamp also covers a text
    // that changed between the two messages and a negative reply, which gives an empty string.
    text.resize(size_t(std::clamp<LRESULT>(n, 0, length)));
    return text;
}

// Counts the bytes of the text as fetched, so the result agrees with GetWindowText at the cost of
// a copy.
int CWnd::GetWindowTextLength() const { return int(GetWindowText().size()); }

void CWnd::SetDlgItemText(int id, const std::string& text)
{
    if (CWnd* item = GetDlgItem(id))
        item->SetWindowText(text);
}

int CWnd::GetDlgItemText(int id, std::string& text) const
{
    CWnd* item = GetDlgItem(id);
    // A missing control empties the caller's string and gives 0, the same answer as a control with
    // no text.
    text = item ? item->GetWindowText() : std::string();
    return int(text.size());
}

void CWnd::SetDlgItemInt(int id, UINT value, BOOL isSigned)
{
    // With isSigned the bits are read as an int: 0xFFFFFFFF is written as "-1", otherwise as
    // "4294967295".
    SetDlgItemText(id, isSigned ? std::to_string(int(value)) : std::to_string(value));
}

// The whole text has to be a number: blanks, a minus if isSigned, digits, blanks. A plus sign, a
// separator or a trailing letter fails. Failure returns 0 just as the text "0" does, and only
// translated tells them apart.
UINT CWnd::GetDlgItemInt(int id, BOOL* translated, BOOL isSigned) const
{
    std::string text;
    GetDlgItemText(id, text);
    size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t'))
        ++i;
    bool negative = false;
    if (isSigned && i < text.size() && text[i] == '-') {
        negative = true;
        ++i;
    }
    long long v = 0;
    const size_t digitsStart = i;
    // A digit is added only while v still fits 32 bits, so v cannot overflow however long the text
    // is. Digits left unread keep i short of the end, which fails the check below.
    while (i < text.size() && text[i] >= '0' && text[i] <= '9' && v <= 0xFFFFFFFFLL)
        v = v * 10 + (text[i++] - '0');
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t'))
        ++i;
    // The signed range is lopsided: "-2147483648" is accepted, "2147483648" is not.
    const long long limit = isSigned ? (negative ? 0x80000000LL : 0x7FFFFFFFLL) : 0xFFFFFFFFLL;
    const bool ok = i > digitsStart && i == text.size() && v <= limit;
    if (translated)
        *translated = ok;
    if (!ok)
        return 0;
    // A negative number comes back as its unsigned bit pattern: "-5" gives 4294967291, which the
    // caller casts to int.
    return UINT(negative ? -v : v);
}

void CWnd::CheckDlgButton(int id, UINT check) { SendDlgItemMessage(id, BM_SETCHECK, check); }

UINT CWnd::IsDlgButtonChecked(int id) const
{
    return UINT(const_cast<CWnd*>(this)->SendDlgItemMessage(id, BM_GETCHECK));
}

void CWnd::CheckRadioButton(int firstId, int lastId, int checkId)
{
    // Walks the children and not the ids, so gaps in the id range do no harm. A checkId outside
    // the range leaves the whole group unchecked.
    for (CWnd* c : GetChildren()) {
        const int id = c->GetDlgCtrlID();
        if (id >= firstId && id <= lastId)
            c->SendMessage(BM_SETCHECK, id == checkId ? BST_CHECKED : BST_UNCHECKED);
    }
}

int CWnd::GetCheckedRadioButton(int firstId, int lastId) const
{
    for (CWnd* c : GetChildren()) {
        const int id = c->GetDlgCtrlID();
        if (id >= firstId && id <= lastId && c->SendMessage(BM_GETCHECK) == BST_CHECKED)
            return id;
    }
    return 0;
}

// ---- Fonts, menus and icons ---------------------------------------------------------

void CWnd::SetFont(CFont* font, BOOL redraw)
{
    // The pointer is kept for GetFont, so the font has to outlive its use here. A null font is
    // recorded, but the widget goes on showing the one it had.
    m_impl->font = font;
    if (QWidget* w = widget(); w && font) {
        w->setFont(font->GetQFont());
        if (redraw)
            w->update();
    }
}

CFont* CWnd::GetFont() const { return m_impl->font; }

CMenu* CWnd::GetMenu() const { return m_impl->menu; }

BOOL CWnd::SetMenu(CMenu* menu)
{
    QWidget* f = frameWidget();
    if (!f || !f->isWindow())
        return FALSE;
    m_impl->menu = menu;
    if (menu)
        menu->AttachTo(this);
    // Reads the menu stored above, so it has to come after the assignment. With a null menu it
    // takes the old bar down.
    DrawMenuBar();
    return TRUE;
}

void CWnd::DrawMenuBar()
{
    QWidget* f = frameWidget();
    if (!f || !f->isWindow() || !f->layout())
        return;
    if (m_impl->menu)
        f->layout()->setMenuBar(m_impl->menu->BarWidget(f, this));
    else if (QWidget* bar = f->layout()->menuBar()) {
        f->layout()->setMenuBar(nullptr);
        // Deletion waits for the event loop, so a bar whose own command led here is not destroyed
        // while it is still running.
        bar->deleteLater();
    }
}

CMenu* CWnd::GetSystemMenu(BOOL revert)
{
    QWidget* f = frameWidget();
    if (!f || !f->isWindow())
        return nullptr;
    // Built on first use and then handed out again. A revert replaces the object, so a pointer
    // from an earlier call must not be used afterwards.
    if (!m_impl->systemMenu || revert) {
        m_impl->systemMenu = std::make_unique<CMenu>();
        m_impl->systemMenu->CreateSystemMenu(this);
    }
    return m_impl->systemMenu.get();
}

HICON CWnd::SetIcon(HICON icon, BOOL bigIcon)
{
    HICON& slot = bigIcon ? m_impl->bigIcon : m_impl->smallIcon;
    const HICON old = slot;
    slot = icon;
    // A program icon of every size (win::UseProgramIcon) is what the desktop shows for
    // the window; a resource icon of one size stays the window's own to draw.
    if (QWidget* f = frameWidget(); f && f->isWindow() && icon && QGuiApplication::windowIcon().isNull())
        f->setWindowIcon(QIcon(win::PixmapOfIcon(icon)));
    return old;
}

HICON CWnd::GetIcon(BOOL bigIcon) const { return bigIcon ? m_impl->bigIcon : m_impl->smallIcon; }
