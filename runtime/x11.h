// SPDX-FileCopyrightText: 2026 Seed 814351b9 maintainers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// The program's connection to the X server, where it runs on one.
#if defined(KT_HAVE_XCB)

#include <QGuiApplication>
#include <xcb/xcb.h>

namespace runtime {

inline xcb_connection_t* x11Connection()
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        return nullptr;
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->connection() : nullptr;
}

} // namespace runtime

#endif
