// SPDX-FileCopyrightText: 2026 Seed 814351b9 maintainers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

class QMetaObject;
class QString;
class QTextCursor;
class QTextEdit;

namespace kelvane {

// How the area puts plain text in at a cursor, its line ends and pieces kept.
using InsertPlainText = void (*)(QTextEdit* area, QTextCursor& at, const QString& text);

// Installs the text area's own accessible interface for the widgets of the
// class `area` (a QTextEdit whose document holds pieces): a screen reader
// is told the positions, counts and text of the text (as the area's
// properties give them), where the toolkit's own would count each break
// between the pieces of a long line as a character. It knows the area only
// as a QTextEdit and through `insert`.
void installTextAreaAccessibility(const QMetaObject& area, InsertPlainText insert);

} // namespace kelvane
