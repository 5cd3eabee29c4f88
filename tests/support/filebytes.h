// SPDX-FileCopyrightText: 2026 Seed 814351b9 maintainers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// A fixture's bytes in and out of a file, as the tests compare them.

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QTest>

namespace testsupport {

// False where the file cannot be made or written whole.
inline bool tryWriteBytes(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.flush();
}

inline void writeBytes(const QString& path, const QByteArray& bytes)
{
    QVERIFY2(tryWriteBytes(path, bytes), qPrintable(path));
}

// A file that cannot be read compares unequal to any bytes a test expects.
inline QByteArray readBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

} // namespace testsupport
