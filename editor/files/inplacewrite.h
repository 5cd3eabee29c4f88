// SPDX-FileCopyrightText: 2026 Seed 814351b9 maintainers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// The save in place, for a file that a new one cannot replace (another
// name of it, an owner or attributes a new file cannot have, a folder that
// takes no new file): a whole, synced copy of the old bytes first, beside
// the file or in the user's cache folder; the new bytes over the old ones
// in pieces with the signals that would end us held; the old bytes put
// back, or the copy kept and named, when anything fails or the save is
// given up. Internal to the files.

#include "folder.h"

#include <QByteArray>
#include <QString>

#include <sys/stat.h>

namespace kelvane::posix {

// Writes over the old bytes through the file's own descriptor, so that its
// every name, its owner, its permissions and attributes stay, in its turn
// (filelock.h) and only while `name` reaches it. `folder`, the file's own
// where known, is where the copy goes first. Throws runtime::Failure.
void writeInPlace(const QString& path, const QByteArray& name, const Folder* folder, Descriptor& file, bool readable,
                  const struct stat& was, const QByteArray& bytes);

} // namespace kelvane::posix
