#include "frmmain.h"

namespace tobrin {

frmmain::frmmain(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("frmmain"));
    setWindowTitle(QStringLiteral("Askisi 1"));
}

} // namespace tobrin
