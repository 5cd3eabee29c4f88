// SPDX-FileCopyrightText: 2026 Seed 814351b9 maintainers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QAccessible>

class QAbstractScrollArea;
class QWidget;

namespace runtime {

// Installs, once, the programs' own accessible interfaces, and has the
// labels and combo boxes of `window` use them: a label or a combo box with a
// name of its own keeps it and tells its text besides. A tool bar leaves
// its hidden widgets out, and a widget given a role keeps it. Call it before
// the window's controls are made.
void installAccessibility(QWidget* window);

// The role a screen reader is told for a widget of the program's own.
void setAccessibleRole(QWidget* widget, QAccessible::Role role);

// Names a scrolling control's own scroll bars, which Qt leaves unnamed.
void nameScrollBars(QAbstractScrollArea* area, const QString& horizontal, const QString& vertical);

} // namespace runtime
