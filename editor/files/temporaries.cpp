// SPDX-FileCopyrightText: 2026 Seed 814351b9 maintainers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "temporaries.h"

#include <QRandomGenerator>

#include <cerrno>
#include <climits>
#include <csignal>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kelvane::posix {

namespace {

// ".kelvane-<pid>-<8 letters>": a new text that was to be renamed into place.
const QByteArray temporaryPrefix = ".kelvane-";

qint64 writerOf(const QByteArray& name)
{
    if (!name.startsWith(temporaryPrefix))
        return -1;
    const QByteArray rest = name.mid(temporaryPrefix.size());
    const qsizetype dash = rest.indexOf('-');
    if (dash <= 0 || rest.size() - dash - 1 != 8)
        return -1;
    bool ok = false;
    const qint64 pid = rest.left(dash).toLongLong(&ok);
    return ok && pid > 0 ? pid : -1;
}

} // namespace

void removeLeftovers(const Folder& folder)
{
    const int fd = openAt(folder.fd.get(), ".", O_RDONLY | O_DIRECTORY);
    DIR* dir = fd >= 0 ? ::fdopendir(fd) : nullptr;
    if (!dir) {
        if (fd >= 0)
            ::close(fd);
        return;
    }
    const time_t old = ::time(nullptr) - 10 * 60;
    while (const dirent* entry = ::readdir(dir)) {
        const QByteArray name(entry->d_name);
        const qint64 pid = writerOf(name);
        if (pid <= 0 || pid == ::getpid() || pid > INT_MAX || ::kill(pid_t(pid), 0) == 0 || errno != ESRCH)
            continue;
        struct stat st;
        if (::fstatat(folder.fd.get(), name.constData(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode)
            && st.st_uid == ::geteuid() && st.st_mtime < old)
            ::unlinkat(folder.fd.get(), name.constData(), 0);
    }
    ::closedir(dir);
}

int makeTemporary(int at, QByteArray& name, int how, mode_t mode)
{
    for (int tries = 0; tries < 100; ++tries) {
        name = temporaryPrefix + QByteArray::number(::getpid()) + '-';
        for (int i = 0; i < 8; ++i)
            name += "abcdefghijklmnopqrstuvwxyz0123456789"[QRandomGenerator::global()->bounded(36)];
        const int fd = openAt(at, name, how | O_CREAT | O_EXCL, mode);
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    errno = EEXIST;
    return -1;
}

int placeNew(int at, const QByteArray& from, const QByteArray& to)
{
#if defined(Q_OS_LINUX) && defined(RENAME_NOREPLACE)
    if (::renameat2(at, from.constData(), at, to.constData(), RENAME_NOREPLACE) == 0)
        return 0;
    if (errno != EINVAL && errno != ENOSYS)
        return -1;
#endif
    if (::linkat(at, from.constData(), at, to.constData(), 0) == 0) {
        ::unlinkat(at, from.constData(), 0);
        return 0;
    }
    if (errno != EPERM && errno != EOPNOTSUPP)
        return -1;
    // A file system without a second name for a file.
    struct stat st;
    if (::fstatat(at, to.constData(), &st, AT_SYMLINK_NOFOLLOW) == 0) {
        errno = EEXIST;
        return -1;
    }
    return ::renameat(at, from.constData(), at, to.constData());
}

} // namespace kelvane::posix
