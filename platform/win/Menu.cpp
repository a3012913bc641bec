// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirtal developers
#include "platform/win/Menu.h"

#include "platform/win/MenuPopup.h"
#include "platform/win/MessageBox.h"
#include "platform/win/Resources.h"
#include "platform/win/WidgetGlue.h"
#include "platform/win/WndImpl.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>

// Keeps each menu as a list of items, each paired with a QAction in the menu's QMenu, and pop-ups
// nested as menus of their own. Changes are written to the item first and copied to its action by
// syncAction. A chosen action travels through choose to the top menu found by root, whose owner
// and system flag decide which window gets the message and whether it is WM_COMMAND or
// WM_SYSCOMMAND. The same items serve a menu bar, a system menu and a tracked pop-up.
struct CMenu::Item {
    UINT id = 0;
    std::string text;
    UINT flags = 0;
    UINT_PTR data = 0; // owner-drawn items
    std::unique_ptr<CMenu> popup;
    QAction* action = nullptr;
};

CMenu::CMenu() = default;

CMenu::~CMenu()
{
    // Items go first: they hold raw pointers to actions that the QMenu owns, and their pop-ups can
    // then leave a QMenu that still exists. The members' own order would destroy the QMenu before
    // the items.
    m_items.clear();
    m_menu.reset();
}

QMenu* CMenu::qmenu() const { return m_menu.get(); }

BOOL CMenu::CreateMenu()
{
    if (m_menu)
        return FALSE;
    m_menu = std::make_unique<QMenu>();
    return TRUE;
}

BOOL CMenu::CreatePopupMenu() { return CreateMenu(); }

BOOL CMenu::DestroyMenu()
{
    if (!m_menu)
        return FALSE;
    m_items.clear();
    m_menu.reset();
    return TRUE;
}

BOOL CMenu::LoadMenu(UINT resourceId)
{
    const std::vector<win::MenuTemplateItem>* tpl = win::FindMenuTemplate(resourceId);
    // A menu that already exists is not loaded over; it has to be destroyed first.
    if (!tpl || m_menu)
        return FALSE;
    CreateMenu();
    struct Loader {
        static void fill(CMenu& menu, const std::vector<win::MenuTemplateItem>& items)
        {
            for (const auto& it : items) {
                UINT flags = (it.checked ? MF_CHECKED : 0) | (it.grayed ? MF_GRAYED : 0);
                if (it.separator) {
                    menu.AppendMenu(MF_SEPARATOR);
                } else if (it.popup) {
                    auto sub = std::make_unique<CMenu>();
                    sub->CreatePopupMenu();
                    // The pop-up is filled before it is appended, because appending moves its
                    // ownership into the parent menu.
                    fill(*sub, it.children);
                    menu.AppendMenu(flags | MF_POPUP, std::move(sub), it.text.c_str());
                } else {
                    menu.AppendMenu(flags | MF_STRING, it.id, it.text.c_str());
                }
            }
        }
    };
    Loader::fill(*this, *tpl);
    return TRUE;
}

void CMenu::addItem(size_t position, UINT flags, UINT_PTR id, std::unique_ptr<CMenu> popup, const char* text)
{
    if (!m_menu)
        CreateMenu();
    auto item = std::make_unique<Item>();
    item->id = (flags & MF_POPUP) ? 0xFFFFFFFF : UINT(id);
    // For an owner-drawn item only the pointer's value is kept, as a number; it is not read as a
    // string.
    if (flags & MF_OWNERDRAW)
        item->data = reinterpret_cast<UINT_PTR>(text);
    else
        item->text = text ? text : "";
    item->flags = flags;
    // A position past the end gives a null action, which makes insertAction append.
    QAction* before = position < m_items.size() ? m_items[position]->action : nullptr;
    if (flags & MF_SEPARATOR) {
        item->action = new QAction(m_menu.get());
        item->action->setSeparator(true);
    } else if (popup) {
        // Links the pop-up upwards so that root can reach the owner from any depth.
        popup->m_parent = this;
        item->action = popup->qmenu()->menuAction();
        // As on Windows, the owner hears of a pop-up about to open and sets its marks.
        CMenu* sub = popup.get();
        // The captured pointers hold: this menu owns the pop-up, and the connection ends with the
        // pop-up's QMenu.
        QObject::connect(sub->qmenu(), &QMenu::aboutToShow, [this, sub] { initPopup(*sub); });
        item->popup = std::move(popup);
    } else {
        item->action = new QAction(m_menu.get());
        // The item lives on the heap, so its address stays the same when m_items grows or shifts.
        Item* raw = item.get();
        QObject::connect(item->action, &QAction::triggered, [this, raw] {
            // The owner is looked up when the item is triggered, since the menu may be attached to
            // a window or a parent only after its items were added.
            win::detail::Guarded(root()->m_owner, WM_COMMAND, [this, raw] { choose(*raw); });
        });
    }
    m_menu->insertAction(before, item->action);
    syncAction(*item);
    // Must come last, because item is empty after the move.
    m_items.insert(m_items.begin() + std::min(position, m_items.size()), std::move(item));
}

BOOL CMenu::AppendMenu(UINT flags, UINT_PTR id, const char* text)
{
    if (flags & MF_POPUP)
        return FALSE; // pop-ups come with their menu object
    addItem(m_items.size(), flags, id, nullptr, text);
    return TRUE;
}

BOOL CMenu::AppendMenu(UINT flags, std::unique_ptr<CMenu> popup, const char* text)
{
    if (!popup || !popup->qmenu())
        return FALSE;
    // An owner-drawn item's text may be any number cast to a pointer, so it must not be read here.
    if (!(flags & MF_OWNERDRAW))
        popup->qmenu()->setTitle(QString::fromStdString(text ? text : ""));
    addItem(m_items.size(), flags | MF_POPUP, 0, std::move(popup), text);
    return TRUE;
}

// By position looks at this menu alone; by command searches depth first through the pop-ups, and
// the first of several equal ids wins. The owner result is the menu that directly holds the item,
// which may be a nested one.
CMenu::Item* CMenu::find(UINT idOrPosition, UINT flags, CMenu** owner) const
{
    if (flags & MF_BYPOSITION) {
        if (idOrPosition >= m_items.size())
            return nullptr;
        if (owner)
            *owner = const_cast<CMenu*>(this);
        return m_items[idOrPosition].get();
    }
    for (const auto& it : m_items) {
        // Pop-ups and separators are not commands, so their stored ids must not match a search.
        if (!(it->flags & (MF_POPUP | MF_SEPARATOR)) && it->id == idOrPosition) {
            if (owner)
                *owner = const_cast<CMenu*>(this);
            return it.get();
        }
        if (it->popup)
            if (Item* found = it->popup->find(idOrPosition, flags, owner))
                return found;
    }
    return nullptr;
}

BOOL CMenu::ModifyMenu(UINT position, UINT flags, UINT_PTR newId, const char* text)
{
    Item* it = find(position, flags);
    if (!it)
        return FALSE;
    // A pop-up keeps its id and, below, its MF_POPUP bit, since its submenu stays in place.
    if (!(it->flags & MF_POPUP))
        it->id = UINT(newId);
    if (flags & MF_OWNERDRAW) {
        it->data = reinterpret_cast<UINT_PTR>(text);
        it->text.clear();
    } else {
        it->data = 0;
        // A null text leaves the old label.
        if (text)
            it->text = text;
    }
    const UINT keep = it->flags & MF_POPUP;
    // The flags are replaced, not merged, so a check mark is lost unless passed again. A checked
    // pop-up (0x18) modified with MF_BYPOSITION | MF_GRAYED (0x401) ends up as 0x11.
    it->flags = (flags & ~MF_BYPOSITION & ~MF_POPUP) | keep;
    syncAction(*it);
    return TRUE;
}

UINT CMenu::CheckMenuItem(UINT idOrPosition, UINT flags)
{
    Item* it = find(idOrPosition, flags);
    if (!it)
        return 0xFFFFFFFF;
    const UINT previous = it->flags & MF_CHECKED;
    // Takes over the check bit alone; MF_BYPOSITION in flags served the search and is not stored.
    it->flags = (it->flags & ~MF_CHECKED) | (flags & MF_CHECKED);
    syncAction(*it);
    return previous;
}

UINT CMenu::GetMenuState(UINT idOrPosition, UINT flags) const
{
    Item* it = find(idOrPosition, flags);
    // The value for a missing item has all bits set, so a caller testing single flags must rule it
    // out first.
    return it ? it->flags : 0xFFFFFFFF;
}

int CMenu::GetMenuItemCount() const { return m_menu ? int(m_items.size()) : -1; }

UINT CMenu::GetMenuItemID(int position) const
{
    if (position < 0 || size_t(position) >= m_items.size())
        return 0xFFFFFFFF;
    const Item& it = *m_items[size_t(position)];
    if (it.flags & MF_POPUP)
        return 0xFFFFFFFF;
    return (it.flags & MF_SEPARATOR) ? 0 : it.id;
}

int CMenu::GetMenuString(UINT idOrPosition, std::string& text, UINT flags) const
{
    Item* it = find(idOrPosition, flags);
    // A missing item and one without text both give an empty string and 0.
    text = it ? it->text : std::string();
    return int(text.size());
}

CMenu* CMenu::GetSubMenu(int position) const
{
    if (position < 0 || size_t(position) >= m_items.size())
        return nullptr;
    return m_items[size_t(position)]->popup.get();
}

UINT_PTR CMenu::GetMenuItemData(int position) const
{
    if (position < 0 || size_t(position) >= m_items.size())
        return 0;
    return m_items[size_t(position)]->data;
}

void CMenu::syncAction(Item& item)
{
    QAction* a = item.action;
    if (!a || a->isSeparator())
        return;
    a->setText(QString::fromStdString(item.text));
    a->setEnabled(!(item.flags & (MF_GRAYED | MF_DISABLED)));
    const bool checked = item.flags & MF_CHECKED;
    if (!item.popup) {
        // The action is checkable only while checked, so Qt has nothing to toggle when an
        // unchecked item is clicked; the program sets the mark through CheckMenuItem.
        a->setCheckable(checked);
        a->setChecked(checked);
    }
}

// Sends the message while Qt is still about to show the pop-up, so marks set by the handler appear
// in it. The third item's pop-up is reported with position 2. Without an owner on the top menu
// nothing is sent.
void CMenu::initPopup(CMenu& sub)
{
    CMenu* r = root();
    if (!r->m_owner)
        return;
    WORD position = 0;
    for (size_t i = 0; i < m_items.size(); ++i)
        if (m_items[i]->popup.get() == &sub)
            position = WORD(i);
    ::SendMessage(r->m_owner, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(&sub), MAKELPARAM(position, r->m_system));
}

CMenu* CMenu::root()
{
    CMenu* m = this;
    while (m->m_parent)
        m = m->m_parent;
    return m;
}

void CMenu::choose(const Item& item)
{
    // The check mark is the program's to set: undo Qt's own toggling.
    syncAction(const_cast<Item&>(item));
    CMenu* r = root();
    // Read before sending, because the handler may change or destroy the menu; item is not touched
    // afterwards.
    const UINT id = item.id;
    if (r->m_system)
        ::SendMessage(r->m_owner, WM_SYSCOMMAND, id, 0);
    else
        ::SendMessage(r->m_owner, WM_COMMAND, MAKEWPARAM(WORD(id), 0), 0);
}

BOOL CMenu::Choose(UINT id)
{
    Item* it = find(id, MF_BYCOMMAND);
    // choose does not look at the state itself, so grayed and disabled items are turned away here.
    if (!it || (it->flags & (MF_GRAYED | MF_DISABLED)))
        return FALSE;
    choose(*it);
    return TRUE;
}

void CMenu::AttachTo(CWnd* owner) { m_owner = owner ? owner->m_hWnd : nullptr; }

QWidget* CMenu::BarWidget(QWidget* frame, CWnd* owner)
{
    // AttachTo accepts a null owner, but this method reads the owner's handle below and needs a
    // real one.
    AttachTo(owner);
    auto* bar = new QMenuBar(frame);
    // The bar shows the items' own actions, so later changes to text or state reach it, while
    // items appended afterwards do not.
    for (auto& it : m_items)
        bar->addAction(it->action);
    // The system menu opens from the menu bar's context menu.
    bar->setContextMenuPolicy(Qt::CustomContextMenu);
    // The handle is captured instead of the pointer, and the window is looked up again at each
    // request.
    const HWND h = owner->m_hWnd;
    QObject::connect(bar, &QWidget::customContextMenuRequested, [bar, h](const QPoint& p) {
        if (CWnd* w = CWnd::FromHandle(h))
            if (CMenu* sys = w->GetSystemMenu(FALSE))
                sys->qmenu()->popup(bar->mapToGlobal(p));
    });
    return bar;
}

void CMenu::CreateSystemMenu(CWnd* owner)
{
    // CreateMenu refuses an existing menu, so a repeated call first drops the old one and builds
    // afresh.
    DestroyMenu();
    CreateMenu();
    m_system = true;
    AttachTo(owner);
    AppendMenu(MF_STRING, SC_RESTORE, "&Restore");
    AppendMenu(MF_STRING, SC_MINIMIZE, "Mi&nimize");
    AppendMenu(MF_STRING, SC_MAXIMIZE, "Ma&ximize");
    AppendMenu(MF_SEPARATOR);
    AppendMenu(MF_STRING, SC_CLOSE, "&Close");
}

namespace {

win::PopupMenuAnswerer& popupAnswerer()
{
    static win::PopupMenuAnswerer answerer;
    return answerer;
}

} // namespace

win::PopupMenuAnswerer win::SetPopupMenuAnswerer(PopupMenuAnswerer answerer)
{
    // After the swap the parameter holds the previous answerer, which is returned.
    std::swap(popupAnswerer(), answerer);
    return answerer;
}

UINT CMenu::TrackPopupMenu(UINT flags, int x, int y, CWnd* wnd)
{
    if (!m_menu)
        return 0;
    UINT chosen = 0;
    const win::PopupMenuRequest request{this, POINT{x, y}, wnd ? wnd->m_hWnd : nullptr};
    // An empty answerer or an empty answer falls through to the real menu, while an answer of 0
    // counts as closed without a choice.
    if (auto answer = popupAnswerer() ? popupAnswerer()(request) : std::nullopt) {
        chosen = *answer;
        if (chosen) {
            Item* it = find(chosen, MF_BYCOMMAND);
            if (!it || (it->flags & (MF_GRAYED | MF_DISABLED)))
                chosen = 0;
        }
    } else if (!win::IsHeadless() && win::detail::HasOwnerDrawnItems(*this)) {
        chosen = win::detail::RunOwnerDrawnPopup(*this, POINT{x, y}, wnd ? wnd->m_hWnd : nullptr);
    } else if (!win::IsHeadless()) {
        // The items' own signals stay quiet: the choice is reported once, below.
        std::vector<std::unique_ptr<QSignalBlocker>> quiet;
        // Pop-ups are entered rather than blocked themselves. The aboutToShow signals come from
        // the QMenu objects and still reach initPopup.
        std::function<void(CMenu&)> block = [&](CMenu& m) {
            for (auto& it : m.m_items) {
                if (it->popup)
                    block(*it->popup);
                else if (it->action)
                    quiet.push_back(std::make_unique<QSignalBlocker>(it->action));
            }
        };
        block(*this);
        QAction* picked = m_menu->exec(QPoint(x, y));
        // The picked action may sit in a nested pop-up, so the whole tree is searched; no pick
        // gives 0.
        std::function<UINT(CMenu&)> idOf = [&](CMenu& m) -> UINT {
            for (auto& it : m.m_items) {
                if (it->popup) {
                    if (UINT id = idOf(*it->popup))
                        return id;
                } else if (picked && it->action == picked) {
                    return it->id;
                }
            }
            return 0;
        };
        chosen = idOf(*this);
    }
    // With TPM_RETURNCMD a choice of 1001 is returned and nothing is sent. Without it the window
    // gets WM_COMMAND with 1001 and the result is TRUE. Without a window the id is returned in
    // either case.
    if (chosen && !(flags & TPM_RETURNCMD) && wnd) {
        wnd->SendMessage(WM_COMMAND, MAKEWPARAM(WORD(chosen), 0), 0);
        return TRUE;
    }
    return chosen;
}
