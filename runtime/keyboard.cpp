// SPDX-FileCopyrightText: 2026 Seed 814351b9 maintainers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "keyboard.h"

#include <QAbstractNativeEventFilter>
#include <QCoreApplication>
#include <QtGlobal>

#if defined(Q_OS_WIN)
#include <windows.h>
#elif defined(KT_HAVE_XCB_XKB)
#include "x11.h"
// The C header names a member "explicit".
#define explicit explicit_
#include <xcb/xkb.h>
#undef explicit
#include <cstdlib>
#endif

namespace runtime {

namespace {

CapsLockSource& source()
{
    static CapsLockSource current;
    return current;
}

#if defined(KT_HAVE_XCB_XKB) && !defined(Q_OS_WIN)
// The server answers XKB requests only once the client has asked for the
// extension; Qt's own request is on the same connection, asking again costs
// one round trip.
bool xkbReady(xcb_connection_t* c)
{
    static xcb_connection_t* ready = nullptr;
    if (ready == c)
        return true;
    xcb_xkb_use_extension_reply_t* use = xcb_xkb_use_extension_reply(
        c, xcb_xkb_use_extension(c, XCB_XKB_MAJOR_VERSION, XCB_XKB_MINOR_VERSION), nullptr);
    const bool supported = use && use->supported;
    std::free(use);
    if (supported)
        ready = c;
    return supported;
}

// XKB's state notifications, among the events Qt reads from its connection.
class XkbStateFilter : public QAbstractNativeEventFilter {
public:
    XkbStateFilter(quint8 firstEvent, std::function<void()> changed)
        : m_firstEvent(firstEvent), m_changed(std::move(changed))
    {
    }

    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override
    {
        if (type != "xcb_generic_event_t")
            return false;
        const auto* event = static_cast<const xcb_generic_event_t*>(message);
        // Every XKB event has the extension's one code; its kind is the byte after.
        if ((event->response_type & 0x7f) != m_firstEvent)
            return false;
        const auto* state = reinterpret_cast<const xcb_xkb_state_notify_event_t*>(event);
        if (state->xkbType == XCB_XKB_STATE_NOTIFY && (state->changed & XCB_XKB_STATE_PART_MODIFIER_LOCK))
            m_changed();
        // Qt keeps its own keyboard state from the same events.
        return false;
    }

private:
    quint8 m_firstEvent;
    std::function<void()> m_changed;
};

// Asks the server for the state notifications that tell a change of the
// locked modifiers, on Qt's connection. Only those details of that one
// event are touched: whatever else Qt selected stays selected.
std::unique_ptr<QAbstractNativeEventFilter> listenToXkb(std::function<void()> changed)
{
    xcb_connection_t* c = x11Connection();
    if (!c || !xkbReady(c))
        return nullptr;
    const xcb_query_extension_reply_t* extension = xcb_get_extension_data(c, &xcb_xkb_id);
    if (!extension || !extension->present)
        return nullptr;
    xcb_xkb_select_events_details_t details{};
    details.affectState = XCB_XKB_STATE_PART_MODIFIER_LOCK;
    details.stateDetails = XCB_XKB_STATE_PART_MODIFIER_LOCK;
    xcb_generic_error_t* error = xcb_request_check(
        c, xcb_xkb_select_events_aux_checked(c, XCB_XKB_ID_USE_CORE_KBD, XCB_XKB_EVENT_TYPE_STATE_NOTIFY, 0, 0, 0,
                                              0, &details));
    if (error) {
        std::free(error);
        return nullptr;
    }
    return std::make_unique<XkbStateFilter>(extension->first_event, std::move(changed));
}
#endif

std::optional<bool> platformCapsLock()
{
#if defined(Q_OS_WIN)
    // The low bit is the key's toggle.
    return (GetKeyState(VK_CAPITAL) & 1) != 0;
#elif defined(KT_HAVE_XCB_XKB)
    xcb_connection_t* c = x11Connection();
    if (!c || !xkbReady(c))
        return std::nullopt;
    xcb_xkb_get_state_reply_t* state =
        xcb_xkb_get_state_reply(c, xcb_xkb_get_state(c, XCB_XKB_ID_USE_CORE_KBD), nullptr);
    if (!state)
        return std::nullopt;
    // Locked, not merely held: the lamp's state.
    const bool on = state->lockedMods & XCB_MOD_MASK_LOCK;
    std::free(state);
    return on;
#else
    return std::nullopt;
#endif
}

} // namespace

std::optional<bool> capsLockOn()
{
    return source() ? source()() : platformCapsLock();
}

CapsLockSource setCapsLockSource(CapsLockSource next)
{
    CapsLockSource previous = std::move(source());
    source() = std::move(next);
    return previous;
}

CapsLockNotices* CapsLockNotices::instance()
{
    auto* app = QCoreApplication::instance();
    auto* notices = app->findChild<CapsLockNotices*>(QString(), Qt::FindDirectChildrenOnly);
    return notices ? notices : new CapsLockNotices(app);
}

CapsLockNotices::CapsLockNotices(QObject* parent) : QObject(parent)
{
#if defined(KT_HAVE_XCB_XKB) && !defined(Q_OS_WIN)
    m_filter = listenToXkb([this] { emit changed(); });
    if (m_filter)
        QCoreApplication::instance()->installNativeEventFilter(m_filter.get());
#endif
}

CapsLockNotices::~CapsLockNotices()
{
    // The application goes first when it takes its children with it.
    if (m_filter && QCoreApplication::instance())
        QCoreApplication::instance()->removeNativeEventFilter(m_filter.get());
}

} // namespace runtime
