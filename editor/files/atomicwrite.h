// SPDX-FileCopyrightText: 2026 Seed 814351b9 maintainers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// The atomic save: the new bytes in a temporary of our own in the file's
// folder, made the old file's twin, synced, then renamed over the name, so
// that the name holds the old file or the new one whatever happens.
// Internal to the files.

#include "folder.h"

#include <QByteArray>
#include <QString>

#include <sys/stat.h>

namespace kelvane::posix {

enum class Atomic { Done, Refused, NoRoom, Failed };

// The new bytes in a file of their own in the folder, then renamed over the
// old file, or onto the free name where `old` is null. Refused where the
// folder takes no new file or the new one cannot be the old one's twin; no
// room where the new file cannot be made or filled: the caller may then
// write in place. Throws runtime::Failure for any other failure.
Atomic writeAtomically(const QString& path, const QByteArray& name, const Folder& folder, int oldFd,
                       const struct stat* old, const QByteArray& bytes);

} // namespace kelvane::posix
