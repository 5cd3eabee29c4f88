#include "frmmain.h"
#include "richtextbox.h"

#include "runtime/application.h"

#include <csignal>

int main(int argc, char** argv)
{
#ifdef SIGXFSZ
    // A write past the file-size limit fails (EFBIG) instead of killing us.
    std::signal(SIGXFSZ, SIG_IGN);
#endif
    runtime::Application app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Kelvane"));
    QApplication::setDesktopFileName(QStringLiteral("kelvane"));
    // The program ends when its last window closes: the editor, or the about
    // window if that is still open; Exit ends it at once.
    QApplication::setQuitOnLastWindowClosed(true);
    kelvane::frmmain window;
    window.show();
    const int code = app.exec();
    window.txtkeimeno->leaveDocument();
    return code;
}
