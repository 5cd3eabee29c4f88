// SPDX-FileCopyrightText: 2026 Seed 814351b9 maintainers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "frmmain.h"

#include "runtime/application.h"
#include "runtime/commandline.h"

int main(int argc, char** argv)
{
    QApplication::setApplicationName(QStringLiteral("Tobrin"));
    QApplication::setApplicationVersion(QStringLiteral(KT_VERSION));
    // Before the application object, which needs a display that --help and
    // --version do not.
    const runtime::CommandLine line = runtime::readCommandLine(
        argc, argv,
        {QT_TRANSLATE_NOOP("runtime::CommandLine", "Exercise form: a text's font, a date and a clock."), false});
    if (line.status >= 0)
        return line.status;

    runtime::Application app(argc, argv);
    QApplication::setDesktopFileName(QStringLiteral("tobrin"));
    tobrin::frmmain window;
    window.show();
    return app.exec();
}
