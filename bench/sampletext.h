// SPDX-FileCopyrightText: 2026 Seed 814351b9 maintainers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// The text the file benchmarks open: Greek and Latin lines in turn, as UTF-8.

#include <QByteArray>
#include <QString>

namespace bench {

// At least `size` bytes of whole lines.
inline QByteArray mixedText(qsizetype size)
{
    const QByteArray lines[] = {
        QStringLiteral("Η γρήγορη καφέ αλεπού πηδά πάνω από τον τεμπέλη σκύλο.\n").toUtf8(),
        QByteArray("The quick brown fox jumps over the lazy dog, 1234567890.\n"),
        QStringLiteral("Ξεσκεπάζω την ψυχοφθόρα βδελυγμία· Lorem ipsum dolor sit amet.\n").toUtf8(),
        QByteArray("Sphinx of black quartz, judge my vow.\n"),
    };
    QByteArray text;
    text.reserve(size + 128);
    for (int i = 0; text.size() < size; ++i)
        text += lines[i % 4];
    return text;
}

} // namespace bench
