#include "commondialog.h"

#include "filebox.h"

#include <QDir>

namespace kelvane {

CommonDialog::CommonDialog(QObject* parent) : QObject(parent) {}

// ---- File-open box ----

bool CommonDialog::ShowOpen()
{
    const QString chosen = FileOpenBox({Filter, InitDir, DialogTitle, Flags});
    if (chosen.isEmpty())
        return false;
    FileName = QDir::toNativeSeparators(chosen);
    return true;
}

} // namespace kelvane
