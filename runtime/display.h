// SPDX-FileCopyrightText: 2026 Seed 814351b9 maintainers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>
#include <QStringList>

namespace runtime {

// Where the windows would go to an X server that cannot be reached, the
// reason in one line for standard error ("<program>: ..."), in the language
// of the installed translations; else empty. Asked before the application
// object, which would end the process with a core instead. Only where the
// toolkit would take X itself: its platform (QT_QPA_PLATFORM or -platform)
// unset or xcb, and no Wayland display named. `arguments` are the
// program's own, its name first.
QString unreachableDisplay(const QStringList& arguments);

} // namespace runtime
