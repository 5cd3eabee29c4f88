// SPDX-FileCopyrightText: 2026 Seed 814351b9 maintainers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QApplication>
#include <QByteArray>
#include <QString>
#include <clocale>
#include <cstdio>
#include <cstdlib>

namespace fuzz {

// The one application of the process, on the offscreen platform unless
// another is asked for; libFuzzer's own arguments are kept from Qt.
inline void startApplication()
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "fuzz";
    static char* argv[] = {name, nullptr};
    // Never destroyed: at exit the toolkit's own statics may be gone.
    static QApplication* app = new QApplication(argc, argv);
    Q_UNUSED(app);
    // Qt takes the environment's C locale; the models read numbers in C's.
    std::setlocale(LC_NUMERIC, "C");
}

// Text with every character outside printable ASCII as \uXXXX.
inline QByteArray shown(const QString& s)
{
    QByteArray out;
    for (const QChar c : s) {
        const char16_t u = c.unicode();
        if (u >= 0x20 && u < 0x7F)
            out += char(u);
        else
            out += "\\u" + QByteArray::number(u, 16).rightJustified(4, '0');
    }
    return out;
}

// A mismatch: says what differs and stops, so that libFuzzer keeps the input.
[[noreturn]] inline void fail(const char* what, const QString& expected = {}, const QString& actual = {})
{
    std::fprintf(stderr, "MISMATCH: %s\n  expected: \"%s\"\n  actual:   \"%s\"\n", what, shown(expected).constData(),
                 shown(actual).constData());
    std::abort();
}

} // namespace fuzz
