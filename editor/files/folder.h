// SPDX-FileCopyrightText: 2026 Seed 814351b9 maintainers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// The folder that holds a file, reached as the kernel reaches it, and the
// user's own cache folder: where a save makes its new file and its copies,
// worked in through the folder's descriptor so that no name is looked up
// twice. Internal to the files.

#include "posixio.h"

#include <QByteArray>
#include <QString>

namespace kelvane::posix {

// The folder that holds the file, and the file's name in it.
struct Folder {
    Descriptor fd;
    QByteArray path;
    QByteArray base;

    // Searched and written through; read too where allowed, as syncing it
    // and listing it need that.
    bool open(const QByteArray& folder);
    // A name made or removed there stays so through a crash; a folder that
    // cannot be synced loses no byte of the file's.
    void sync() const;
    QString shown(const QByteArray& name) const;
};

QByteArray folderOf(const QByteArray& name);
QByteArray baseOf(const QByteArray& name);

// The folder that the kernel's own lookup of the name reached, found through
// the opened file: a link's target folder, whatever links led there. False
// where it cannot be known for sure.
bool reachedFolder(Folder& folder, int fd, const struct stat& file, const QByteArray& name);

// The user's cache folder for Kelvane, made where missing: only a folder of
// the user's alone (false with errno otherwise).
bool openCache(Folder& folder);

} // namespace kelvane::posix
