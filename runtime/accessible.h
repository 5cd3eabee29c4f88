#pragma once

#include <QAccessible>

class QWidget;

namespace runtime {

// Installs, once, the programs' own accessible interfaces: a tool bar
// leaves its hidden widgets out, a label with a name of its own gives its
// text as its description, and a widget given a role keeps it.
void installAccessibility();

// The role a screen reader is told for a widget of the program's own.
void setAccessibleRole(QWidget* widget, QAccessible::Role role);

} // namespace runtime
