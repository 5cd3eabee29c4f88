// SPDX-FileCopyrightText: 2026 Seed 814351b9 maintainers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// A file's name is the bytes the system holds, which need not be text. In
// a QString it is UTF-8 decoded where the bytes are UTF-8, and each other
// byte is kept as a lone surrogate (U+DC80 to U+DCFF), so that the string
// turns back into the very same bytes; no name that is text holds one.
// Shown to the user, each such byte is the toolkit's replacement mark, but
// the string itself never becomes the name of another file, as the
// toolkit's own decodeName() and encodeName() would make it (0xE9 into
// EF BF BD). Elsewhere than on POSIX systems a name is text and is kept as
// the toolkit keeps it.

#include <QByteArray>
#include <QString>

namespace runtime {

QString nameFromBytes(const QByteArray& bytes);
QByteArray bytesOfName(const QString& name);

// The name as text to show: every kept byte as U+FFFD.
QString shownName(const QString& name);

} // namespace runtime
