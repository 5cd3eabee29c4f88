// SPDX-FileCopyrightText: 2026 Seed 814351b9 maintainers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "temporaries.h"

#include <QRandomGenerator>

#include <cerrno>
#include <climits>
#include <csignal>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kelvane::posix {

namespace {

// ".kelvane-<pid>-<8 letters>": a new text that was to be renamed into
// place, or a copy of old bytes before it was whole. The process id in
// decimal as the system writes it; six letters drawn from an alphabet that
// spells no word (no vowels, nothing that passes for one) and two that
// check them against the id. Read exactly, so that no name a person gives
// a file passes for one of ours.
const QByteArray temporaryPrefix = ".kelvane-";
constexpr char alphabet[] = "bcdfghjkmnpqrstvwxz23456789";
constexpr int letters = int(sizeof alphabet) - 1;

QByteArray checkOf(const QByteArray& pid, const QByteArray& drawn)
{
    // FNV-1a.
    quint32 hash = 2166136261u;
    for (const char c : pid + '-' + drawn)
        hash = (hash ^ quint8(c)) * 16777619u;
    const char check[] = {alphabet[hash % letters], alphabet[hash / letters % letters]};
    return QByteArray(check, 2);
}

qint64 writerOf(const QByteArray& name)
{
    if (!name.startsWith(temporaryPrefix))
        return -1;
    const QByteArray rest = name.mid(temporaryPrefix.size());
    const qsizetype dash = rest.indexOf('-');
    const QByteArray pid = rest.left(dash);
    const QByteArray drawn = rest.mid(dash + 1);
    if (dash <= 0 || dash > 10 || pid.front() == '0' || drawn.size() != 8)
        return -1;
    for (const char c : pid)
        if (c < '0' || c > '9')
            return -1;
    for (const char c : drawn)
        if (!std::memchr(alphabet, c, letters))
            return -1;
    if (drawn.right(2) != checkOf(pid, drawn.left(6)))
        return -1;
    const qint64 writer = pid.toLongLong();
    return writer <= INT_MAX ? writer : -1;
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
        if (pid <= 0 || pid == ::getpid() || ::kill(pid_t(pid), 0) == 0 || errno != ESRCH)
            continue;
        struct stat st;
        // A second name would be the user's.
        if (::fstatat(folder.fd.get(), name.constData(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode)
            && st.st_nlink == 1 && st.st_uid == ::geteuid() && st.st_mtime < old)
            ::unlinkat(folder.fd.get(), name.constData(), 0);
    }
    ::closedir(dir);
}

int makeTemporary(int at, QByteArray& name, int how, mode_t mode)
{
    for (int tries = 0; tries < 100; ++tries) {
        const QByteArray pid = QByteArray::number(::getpid());
        QByteArray drawn;
        for (int i = 0; i < 6; ++i)
            drawn += alphabet[QRandomGenerator::global()->bounded(letters)];
        name = temporaryPrefix + pid + '-' + drawn + checkOf(pid, drawn);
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
