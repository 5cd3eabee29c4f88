// SPDX-FileCopyrightText: 2026 Seed 814351b9 maintainers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "display.h"

#include <QCoreApplication>
#include <QFileInfo>

#if defined(KT_HAVE_XCB)
#include <xcb/xcb.h>
#endif

namespace runtime {

QString unreachableDisplay(const QStringList& arguments)
{
#if defined(KT_HAVE_XCB)
    QString platform = qEnvironmentVariable("QT_QPA_PLATFORM");
    QString display;
    // The toolkit's own options, as its application object reads them.
    for (qsizetype i = 1; i + 1 < arguments.size(); ++i) {
        const QString& a = arguments.at(i);
        if (a == QLatin1String("-platform") || a == QLatin1String("--platform"))
            platform = arguments.at(i + 1);
        else if (a == QLatin1String("-display") || a == QLatin1String("--display"))
            display = arguments.at(i + 1);
    }
    // A list of platforms is tried in turn, and options follow a colon.
    if (platform.isEmpty() ? !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")
                           : platform.section(u':', 0, 0) != QLatin1String("xcb"))
        return QString();
    if (display.isEmpty())
        display = qEnvironmentVariable("DISPLAY");
    const QString program = QFileInfo(arguments.value(0)).fileName();
    const auto tr = [](const char* text) { return QCoreApplication::translate("runtime::CommandLine", text); };
    if (display.isEmpty())
        return program + QStringLiteral(": ") + tr("No display to show the window on: DISPLAY is not set.")
               + u'\n';
    xcb_connection_t* connection = xcb_connect(display.toLocal8Bit().constData(), nullptr);
    const bool reached = xcb_connection_has_error(connection) == 0;
    xcb_disconnect(connection);
    if (!reached)
        return program + QStringLiteral(": ") + tr("Cannot connect to the display '%1'.").arg(display) + u'\n';
#else
    Q_UNUSED(arguments);
#endif
    return QString();
}

} // namespace runtime
