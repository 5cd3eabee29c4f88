// SPDX-FileCopyrightText: 2026 Seed 814351b9 maintainers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "atomicwrite.h"

#include "abandon.h"
#include "filelock.h"
#include "temporaries.h"
#include "twin.h"

#include <optional>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kelvane::posix {

namespace {

Atomic refusedFor(int error)
{
    switch (error) {
    case EACCES:
    case EPERM:
    case EROFS:
    case EBUSY:
        return Atomic::Refused;
    case ENOSPC:
    case EDQUOT:
    case ENAMETOOLONG:
        return Atomic::NoRoom;
    default:
        return Atomic::Failed;
    }
}

} // namespace

Atomic writeAtomically(const QString& path, const QByteArray& name, const Folder& folder, int oldFd,
                       const struct stat* old, const QByteArray& bytes)
{
    removeLeftovers(folder);
    const int at = folder.fd.get();
    QByteArray temporary;
    // An old file's permissions come below; until then it is ours alone.
    Descriptor file(makeTemporary(at, temporary, O_WRONLY, old ? 0600 : 0666));
    if (!file.valid()) {
        const Atomic why = refusedFor(errno);
        if (old && why != Atomic::Failed)
            return why;
        failWith(path, errno);
    }

    const auto drop = [&](int error) {
        ::unlinkat(at, temporary.constData(), 0);
        errno = error;
    };
    if (!writeAll(file.get(), bytes.constData(), bytes.size(), 0)) {
        const int error = errno;
        drop(error);
        if (old && refusedFor(error) == Atomic::NoRoom)
            return Atomic::NoRoom;
        failWith(path, error);
    }
    // After the bytes: a write by another than the superuser clears the
    // set-user-ID bit and capabilities.
    if (old && !makeTwin(oldFd, *old, file.get())) {
        drop(0);
        return Atomic::Refused;
    }
    // What the name must reach at the end.
    struct stat made;
    if (!(old ? ::fsync(file.get()) == 0 : syncData(file.get())) || ::fstat(file.get(), &made) != 0 || !file.close()) {
        const int error = errno;
        drop(error);
        failWith(path, error);
    }
    if (writeAbandoned()) {
        drop(0);
        fail(path, QStringLiteral("the save was abandoned"));
    }
    // In the old file's turn from the last look at it to the rename: a
    // write in place of it by another save ends first.
    std::optional<FileTurn> turn;
    try {
        if (old)
            turn.emplace(path, oldFd, *old);
    } catch (...) {
        drop(0);
        throw;
    }
    // Only the file that the name reached is replaced, and a new file
    // replaces nothing that appeared meanwhile.
    struct stat now;
    if (old
        && (!nameReaches(name, *old) || ::fstatat(at, folder.base.constData(), &now, AT_SYMLINK_NOFOLLOW) != 0
            || !sameFile(now, *old))) {
        drop(0);
        fail(path, replaced);
    }
    if ((old ? ::renameat(at, temporary.constData(), at, folder.base.constData())
             : placeNew(at, temporary, folder.base))
        != 0) {
        const int error = errno;
        drop(error);
        if (old && refusedFor(error) == Atomic::Refused)
            return Atomic::Refused;
        failWith(path, error);
    }
    folder.sync();
    if (!nameReaches(name, made))
        fail(path, replaced);
    return Atomic::Done;
}

} // namespace kelvane::posix
