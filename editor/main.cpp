// SPDX-FileCopyrightText: 2026 Seed 814351b9 maintainers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "frmmain.h"
#include "textarea/richtextbox.h"

#include "runtime/application.h"
#include "runtime/commandline.h"

#include <csignal>

int main(int argc, char** argv)
{
#ifdef SIGXFSZ
    // A write past the file-size limit fails (EFBIG) instead of killing us.
    std::signal(SIGXFSZ, SIG_IGN);
#endif
    QApplication::setApplicationName(QStringLiteral("Kelvane"));
    QApplication::setApplicationVersion(QStringLiteral(KT_VERSION));
    // Before any window, and before the application object, which needs a
    // display that --help and --version do not.
    const runtime::CommandLine line = runtime::readCommandLine(
        argc, argv, {QT_TRANSLATE_NOOP("runtime::CommandLine", "Rich text editor with a Greek user interface."), true});
    if (line.status >= 0)
        return line.status;

    runtime::Application app(argc, argv);
    QApplication::setDesktopFileName(QStringLiteral("kelvane"));
    // The program ends when its last window closes: the editor, or the about
    // window if that is still open; Exit ends it at once.
    QApplication::setQuitOnLastWindowClosed(true);
    kelvane::frmmain window;
    window.showWith(line.file);
    const int code = app.exec();
    window.txtkeimeno->leaveDocument();
    return code;
}
