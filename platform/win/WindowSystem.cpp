// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirtal developers
#include "platform/win/WindowSystem.h"

#include <QEvent>
#include <QGuiApplication>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

namespace win::detail {

bool WindowManagerRuns()
{
    const auto* x11 = qApp ? qApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    xcb_connection_t* c = x11 ? x11->connection() : nullptr;
    if (!c)
        return true;
    // A window manager that follows the desktop conventions names its check window on the root.
    const char name[] = "_NET_SUPPORTING_WM_CHECK";
    const std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> atom(
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 1, uint16_t(std::strlen(name)), name), nullptr), &std::free);
    if (!atom || atom->atom == XCB_ATOM_NONE)
        return false;
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    const std::unique_ptr<xcb_get_property_reply_t, decltype(&std::free)> check(
        xcb_get_property_reply(c, xcb_get_property(c, 0, root, atom->atom, XCB_ATOM_WINDOW, 0, 1), nullptr),
        &std::free);
    return check && xcb_get_property_value_length(check.get()) > 0;
}

void ActivateAsAsked(QWidget* window)
{
    const auto* x11 = qApp ? qApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    xcb_connection_t* c = x11 ? x11->connection() : nullptr;
    if (!c || !window || !window->windowHandle())
        return;
    const auto id = xcb_window_t(window->winId());
    // The toolkit's own request carries the time of the last event it saw, which the server or
    // the window manager refuses when the keyboard moved since; this one asks for now.
    if (WindowManagerRuns()) {
        const char name[] = "_NET_ACTIVE_WINDOW";
        const std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> atom(
            xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, uint16_t(std::strlen(name)), name), nullptr), &std::free);
        if (!atom)
            return;
        xcb_client_message_event_t message{};
        message.response_type = XCB_CLIENT_MESSAGE;
        message.format = 32;
        message.window = id;
        message.type = atom->atom;
        message.data.data32[0] = 2; // a pager's request
        message.data.data32[1] = XCB_CURRENT_TIME;
        const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
        xcb_send_event(c, 0, root, XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                       reinterpret_cast<const char*>(&message));
    } else {
        const uint32_t above = XCB_STACK_MODE_ABOVE;
        xcb_configure_window(c, id, XCB_CONFIG_WINDOW_STACK_MODE, &above);
        xcb_set_input_focus(c, XCB_INPUT_FOCUS_PARENT, id, XCB_CURRENT_TIME);
    }
    xcb_flush(c);
}

void StateOwnerAgain(QWidget* owner)
{
    QWindow* ownerHandle = owner ? owner->windowHandle() : nullptr;
    if (!ownerHandle)
        return;
    const auto* x11 = qApp ? qApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    xcb_connection_t* c = x11 ? x11->connection() : nullptr;
    const auto ownerId = xcb_window_t(owner->winId());
    for (QObject* child : owner->children()) {
        auto* owned = qobject_cast<QWidget*>(child);
        if (!owned || !owned->isWindow() || !owned->isVisible() || !owned->windowHandle())
            continue;
        if (owned->windowHandle()->transientParent() != ownerHandle)
            owned->windowHandle()->setTransientParent(ownerHandle);
        // The toolkit writes the hint only when it maps a window: written again, the
        // window manager reads it anew (the same value is news too).
        if (c)
            xcb_change_property(c, XCB_PROP_MODE_REPLACE, xcb_window_t(owned->winId()), XCB_ATOM_WM_TRANSIENT_FOR,
                                XCB_ATOM_WINDOW, 32, 1, &ownerId);
        owned->raise();
    }
    if (c)
        xcb_flush(c);
}

void StateOwnerAgainOnceShown(QWidget* owner)
{
    // Exposed, the window is mapped, and a window manager has taken it in first.
    static constexpr const char* kName = "stateOwnerAgain";
    class OnExpose : public QObject {
    public:
        explicit OnExpose(QWidget* w) : QObject(w), m_owner(w)
        {
            setObjectName(kName);
            w->windowHandle()->installEventFilter(this);
        }
        bool eventFilter(QObject* watched, QEvent* e) override
        {
            if (e->type() == QEvent::Expose && static_cast<QWindow*>(watched)->isExposed()) {
                watched->removeEventFilter(this);
                QTimer::singleShot(0, m_owner, [w = m_owner] { StateOwnerAgain(w); });
                deleteLater();
            }
            return false;
        }

    private:
        QWidget* m_owner;
    };
    if (owner && owner->windowHandle() && !owner->findChild<QObject*>(kName, Qt::FindDirectChildrenOnly))
        new OnExpose(owner);
}

namespace {

// The connection DesktopDpi asks on, kept until the toolkit has its own: an X server
// whose last client goes resets itself, and a display where no other program runs
// would make the toolkit's connection wait for that (a tenth of a second).
std::unique_ptr<xcb_connection_t, decltype(&xcb_disconnect)>& dpiConnection()
{
    static std::unique_ptr<xcb_connection_t, decltype(&xcb_disconnect)> c(nullptr, &xcb_disconnect);
    return c;
}

} // namespace

void EndDesktopDpiConnection() { dpiConnection().reset(); }

bool ConnectToX(std::string* why)
{
    auto& c = dpiConnection();
    if (c)
        return true;
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display) {
        *why = "DISPLAY is not set";
        return false;
    }
    c.reset(xcb_connect(nullptr, nullptr));
    if (xcb_connection_has_error(c.get())) {
        c.reset();
        *why = std::string("the display \"") + display + "\" does not answer";
        return false;
    }
    return true;
}

double DesktopDpi()
{
    if (const char* forced = std::getenv("QT_FONT_DPI"); forced && *forced)
        return std::atof(forced);
    const char* platform = std::getenv("QT_QPA_PLATFORM");
    if ((platform && *platform && std::strncmp(platform, "xcb", 3) != 0) || !std::getenv("DISPLAY"))
        return 0;
    auto& c = dpiConnection();
    std::string why;
    if (!ConnectToX(&why))
        return 0;
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c.get())).data->root;
    const std::unique_ptr<xcb_get_property_reply_t, decltype(&std::free)> resources(
        xcb_get_property_reply(
            c.get(), xcb_get_property(c.get(), 0, root, XCB_ATOM_RESOURCE_MANAGER, XCB_ATOM_STRING, 0, 1 << 16),
            nullptr),
        &std::free);
    if (!resources)
        return 0;
    const std::string text(static_cast<const char*>(xcb_get_property_value(resources.get())),
                           size_t(xcb_get_property_value_length(resources.get())));
    // One resource a line: "Xft.dpi:\t120".
    for (size_t at = text.find("Xft.dpi:"); at != std::string::npos; at = text.find("Xft.dpi:", at + 1))
        if (at == 0 || text[at - 1] == '\n')
            return std::atof(text.c_str() + at + 8);
    return 0;
}

} // namespace win::detail
