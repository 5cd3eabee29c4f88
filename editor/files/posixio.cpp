// SPDX-FileCopyrightText: 2026 Seed 814351b9 maintainers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "posixio.h"

#include <algorithm>

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace kelvane::posix {

void fail(const QString& path, const QString& why)
{
    using Cause = FileFailure::Cause;
    Cause cause = Cause::Other;
    if (why == notPlain)
        cause = Cause::NotPlain;
    else if (why == tooLarge)
        cause = Cause::TooLarge;
    else if (why == replaced)
        cause = Cause::Replaced;
    else if (why == abandoned)
        cause = Cause::Abandoned;
    fail(path, cause, why);
}

void fail(const QString& path, FileFailure::Cause cause, const QString& why, qint64 amount)
{
    throw FileFailure(path, cause, why, 0, amount);
}

void failWith(const QString& path, int error)
{
    throw FileFailure(path, FileFailure::causeOf(error), qt_error_string(error), error);
}

void failWith(const QString& path, int error, const QString& doing)
{
    throw FileFailure(path, FileFailure::causeOf(error), doing + qt_error_string(error), error);
}

void failNotPlain(const QString& path, mode_t mode)
{
    using Cause = FileFailure::Cause;
    const Cause cause = S_ISDIR(mode) ? Cause::Folder
                        : S_ISFIFO(mode) ? Cause::Pipe
                        : S_ISSOCK(mode) ? Cause::Socket
                        : S_ISCHR(mode) || S_ISBLK(mode) ? Cause::Device
                                                         : Cause::NotPlain;
    fail(path, cause, notPlain);
}

int openAt(int folder, const QByteArray& name, int how, mode_t mode)
{
    int fd;
    do
        fd = ::openat(folder, name.constData(), how | O_CLOEXEC | O_NOCTTY, mode);
    while (fd < 0 && errno == EINTR);
    return fd;
}

int openPath(const QByteArray& name, int how, mode_t mode)
{
    return openAt(AT_FDCWD, name, how, mode);
}

namespace {
// The most that one call moves.
constexpr qint64 chunk = qint64(1) << 30;
} // namespace

bool writeAll(int fd, const char* data, qint64 size, qint64 offset)
{
    while (size > 0) {
        const ssize_t n = ::pwrite(fd, data, size_t(std::min(size, chunk)), off_t(offset));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            if (n == 0)
                errno = ENOSPC;
            return false;
        }
        data += n;
        size -= n;
        offset += n;
    }
    return true;
}

qint64 readUpTo(int fd, char* data, qint64 size, qint64 offset)
{
    qint64 got = 0;
    while (got < size) {
        const ssize_t n = ::pread(fd, data + got, size_t(std::min(size - got, chunk)), off_t(offset + got));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return -1;
        if (n == 0)
            break;
        got += n;
    }
    return got;
}

bool copyBytes(int from, int to, qint64 size, std::atomic<quint64>* pieces)
{
    QByteArray buffer(int(std::min<qint64>(size, 1 << 20)), Qt::Uninitialized);
    for (qint64 at = 0; at < size;) {
        const qint64 n = std::min<qint64>(buffer.size(), size - at);
        const qint64 got = readUpTo(from, buffer.data(), n, at);
        if (got != n) {
            if (got >= 0)
                errno = EIO;
            return false;
        }
        if (!writeAll(to, buffer.constData(), n, at))
            return false;
        if (pieces)
            ++*pieces;
        at += n;
    }
    return true;
}

void checkOpened(const QString& path, const Descriptor& file, struct stat& st)
{
    if (!file.valid() || ::fstat(file.get(), &st) != 0)
        failWith(path, errno);
    if (!S_ISREG(st.st_mode))
        failNotPlain(path, st.st_mode);
    const int status = ::fcntl(file.get(), F_GETFL);
    if (status == -1 || ::fcntl(file.get(), F_SETFL, status & ~O_NONBLOCK) == -1)
        failWith(path, errno);
}

bool syncData(int fd)
{
#ifdef Q_OS_LINUX
    return ::fdatasync(fd) == 0;
#else
    return ::fsync(fd) == 0;
#endif
}

bool sameFile(const struct stat& a, const struct stat& b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

bool nameReaches(const QByteArray& name, const struct stat& file)
{
    struct stat now;
    return ::stat(name.constData(), &now) == 0 && sameFile(now, file);
}

} // namespace kelvane::posix
