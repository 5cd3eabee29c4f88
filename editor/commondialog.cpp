#include "commondialog.h"

namespace kelvane {

CommonDialog::CommonDialog(QObject* parent) : QObject(parent) {}

} // namespace kelvane
