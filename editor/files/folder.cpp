// SPDX-FileCopyrightText: 2026 Seed 814351b9 maintainers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "folder.h"

#include "runtime/filename.h"

#include <cerrno>
#include <climits>
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kelvane::posix {

bool Folder::open(const QByteArray& folder)
{
    path = folder;
    fd.reset(openPath(folder, O_RDONLY | O_DIRECTORY));
#ifdef O_PATH
    if (!fd.valid() && errno == EACCES)
        fd.reset(openPath(folder, O_PATH | O_DIRECTORY));
#endif
    return fd.valid();
}

void Folder::sync() const
{
    (void)::fsync(fd.get());
}

QString Folder::shown(const QByteArray& name) const
{
    return runtime::nameFromBytes(path + '/' + name);
}

QByteArray folderOf(const QByteArray& name)
{
    const qsizetype slash = name.lastIndexOf('/');
    if (slash < 0)
        return QByteArrayLiteral(".");
    return slash == 0 ? QByteArrayLiteral("/") : name.left(slash);
}

QByteArray baseOf(const QByteArray& name)
{
    return name.mid(name.lastIndexOf('/') + 1);
}

bool reachedFolder(Folder& folder, int fd, const struct stat& file, const QByteArray& name)
{
    QByteArray real(PATH_MAX, Qt::Uninitialized);
    const QByteArray proc = "/proc/self/fd/" + QByteArray::number(fd);
    const ssize_t n = ::readlink(proc.constData(), real.data(), size_t(real.size()));
    struct stat st;
    if (n > 0 && n < real.size() && real.startsWith('/'))
        real.truncate(n);
    else if (::lstat(name.constData(), &st) == 0 && !S_ISLNK(st.st_mode))
        real = name;
    else
        return false;
    folder.base = baseOf(real);
    return folder.open(folderOf(real)) && ::fstatat(folder.fd.get(), folder.base.constData(), &st, AT_SYMLINK_NOFOLLOW) == 0
        && sameFile(st, file);
}

bool openCache(Folder& folder)
{
    QByteArray cache = qgetenv("XDG_CACHE_HOME");
    if (!cache.startsWith('/')) {
        QByteArray home = qgetenv("HOME");
        if (!home.startsWith('/')) {
            const passwd* user = ::getpwuid(::geteuid());
            home = user && user->pw_dir ? QByteArray(user->pw_dir) : QByteArray();
        }
        if (home.isEmpty())
            return false;
        cache = home + "/.cache";
    }
    (void)::mkdir(cache.constData(), 0700);
    cache += "/kelvane";
    (void)::mkdir(cache.constData(), 0700);
    // Only a folder of the user's alone: one that another may write in, or
    // made by another (a link planted where it was missing), would let them
    // choose where the copy goes or take it away.
    struct stat st;
    if (!folder.open(cache) || ::fstat(folder.fd.get(), &st) != 0)
        return false;
    if (st.st_uid != ::geteuid() || (st.st_mode & 022) != 0) {
        errno = EACCES;
        return false;
    }
    return true;
}

} // namespace kelvane::posix
