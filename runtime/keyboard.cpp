// SPDX-FileCopyrightText: 2026 Seed 814351b9 maintainers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "keyboard.h"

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

std::optional<bool> platformCapsLock()
{
#if defined(Q_OS_WIN)
    // The low bit is the key's toggle.
    return (GetKeyState(VK_CAPITAL) & 1) != 0;
#elif defined(KT_HAVE_XCB_XKB)
    xcb_connection_t* c = x11Connection();
    if (!c)
        return std::nullopt;
    // The server answers XKB requests only once the client has asked for
    // the extension; Qt's own request is on the same connection, asking
    // again costs one round trip.
    static xcb_connection_t* ready = nullptr;
    if (ready != c) {
        xcb_xkb_use_extension_reply_t* use = xcb_xkb_use_extension_reply(
            c, xcb_xkb_use_extension(c, XCB_XKB_MAJOR_VERSION, XCB_XKB_MINOR_VERSION), nullptr);
        const bool supported = use && use->supported;
        std::free(use);
        if (!supported)
            return std::nullopt;
        ready = c;
    }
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

} // namespace runtime
