// SPDX-FileCopyrightText: 2026 Seed 814351b9 maintainers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// The POSIX side of Kelvane's document files: reading and writing bytes
// against what a real system holds (links, hard links, permissions, ACLs
// and attributes, full or limited file systems, a process that dies
// half way, another program saving the same file). Throws
// runtime::Failure. Its parts: posixio (the checked system calls), folder,
// temporaries, twin, filelock (the turns two saves of a file take),
// atomicwrite, inplacewrite with heldsignals, and posixread.

#include <QByteArray>
#include <QString>
#include <QtGlobal>

#include <functional>

namespace kelvane {
namespace posix {

// What the file held when the read began, at most `limit` bytes. `take`,
// where given, sees the bytes as they are read, a few MiB at a time, and
// refuses the file as too large by answering false.
QByteArray readFile(const QString& path, qint64 limit,
                    const std::function<bool(const char* bytes, qint64 size)>& take = {});

// The new bytes in place of the old, or a new file. The old file stays
// whole unless every new byte is written; written in place, a synced copy
// of the old bytes exists until the new ones are synced, and a save given
// up meanwhile (the thread's abandon flag) puts the old bytes back.
void writeFile(const QString& path, const QByteArray& bytes);

// Whether a save to the name would replace something: a plain file, or a
// name that the process may not follow or look through (it may hide one).
bool somethingAt(const QString& path);

// Waits while a write in place runs and gets on (putting the old bytes
// back included); not for one that is given up and stuck. What the end of
// the program waits for, exit() or not.
void waitForWritesInPlace();

} // namespace posix
} // namespace kelvane
