// SPDX-FileCopyrightText: 2026 Seed 814351b9 maintainers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "posixfile.h"

#include "atomicwrite.h"
#include "folder.h"
#include "heldsignals.h"
#include "inplacewrite.h"
#include "posixio.h"

#include "runtime/filename.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kelvane::posix {

void writeFile(const QString& path, const QByteArray& bytes)
{
    const QByteArray name = runtime::bytesOfName(path);
    struct stat old;
    // Checked before the file is opened: opening a device can act on it.
    // The kernel follows the name's links, /proc's (as /dev/stdout) too.
    if (::stat(name.constData(), &old) == 0) {
        if (!S_ISREG(old.st_mode))
            failNotPlain(path, old.st_mode);
    } else if (errno != ENOENT) {
        failWith(path, errno);
    } else if (::lstat(name.constData(), &old) != 0) {
        if (errno != ENOENT)
            failWith(path, errno);
        // Nothing at the name: a new file in the folder the name is in.
        Folder folder;
        if (!folder.open(folderOf(name)))
            failWith(path, errno);
        folder.base = baseOf(name);
        writeAtomically(path, name, folder, -1, nullptr, bytes);
        return;
    }
    // Opened by the name, as a shell's redirect opens it: the kernel follows
    // the links and applies its link and sticky-folder protections (which
    // act on O_CREAT); a dangling link's target is made where the kernel
    // lets it be.
    const bool dangling = !S_ISREG(old.st_mode);
    Descriptor file(openPath(name, O_RDWR | O_CREAT | O_NONBLOCK, 0666));
    const bool readable = file.valid();
    if (!readable && errno == EACCES)
        file.reset(openPath(name, O_WRONLY | O_CREAT | O_NONBLOCK, 0666));
    // The file itself may not be written: not by a new one in its place either.
    checkOpened(path, file, old);

    Folder folder;
    const bool reached = reachedFolder(folder, file.get(), old, name);
    try {
        // Another name of the file would keep the old text under a new file.
        Atomic done = Atomic::Refused;
        if (reached && old.st_nlink == 1)
            done = writeAtomically(path, name, folder, file.get(), &old, bytes);
        if (done != Atomic::Done)
            writeInPlace(path, name, reached ? &folder : nullptr, file, readable, old, bytes);
    } catch (...) {
        // The empty file made for a dangling link goes again.
        struct stat now;
        if (dangling && reached && ::fstatat(folder.fd.get(), folder.base.constData(), &now, AT_SYMLINK_NOFOLLOW) == 0
            && sameFile(now, old) && now.st_size == 0)
            ::unlinkat(folder.fd.get(), folder.base.constData(), 0);
        throw;
    }
}

void waitForWritesInPlace()
{
    waitWhileWritingInPlace();
}

bool somethingAt(const QString& path)
{
    const QByteArray name = runtime::bytesOfName(path);
    struct stat st;
    if (::stat(name.constData(), &st) == 0)
        return S_ISREG(st.st_mode);
    return errno != ENOENT && errno != ENOTDIR && ::lstat(name.constData(), &st) == 0;
}

} // namespace kelvane::posix
