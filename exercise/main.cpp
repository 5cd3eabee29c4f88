#include "frmmain.h"

#include "runtime/application.h"

int main(int argc, char** argv)
{
    runtime::Application app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tobrin"));
    QApplication::setDesktopFileName(QStringLiteral("tobrin"));
    tobrin::frmmain window;
    window.show();
    return app.exec();
}
