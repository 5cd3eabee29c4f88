// SPDX-FileCopyrightText: 2026 Seed 814351b9 maintainers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "posixfile.h"

#include "posixio.h"

#include "runtime/filename.h"

#include <algorithm>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>

namespace kelvane::posix {

QByteArray readFile(const QString& path, qint64 limit, const std::function<bool(const char*, qint64)>& take)
{
    const QByteArray name = runtime::bytesOfName(path);
    // A device is refused before it is opened, as opening one can act on
    // it; then, without blocking (a pipe with no writer would wait for one
    // for good), the opened file is checked, so that nothing can be swapped
    // in between.
    struct stat st;
    if (::stat(name.constData(), &st) == 0 && !S_ISREG(st.st_mode))
        failNotPlain(path, st.st_mode);
    Descriptor file(openPath(name, O_RDONLY | O_NONBLOCK));
    checkOpened(path, file, st);
    if (st.st_size > limit)
        fail(path, FileFailure::Cause::TooLarge, tooLarge, limit);
    // A file that grows while it is read (a live log) gives what it held
    // when the read began; one that says it is empty and yields bytes (as
    // /proc's do) holds text of an unknown size.
    const qint64 size = st.st_size;
    QByteArray bytes(size + 1, Qt::Uninitialized);
    // In steps, so that what the bytes will cost is counted as they come.
    constexpr qint64 step = qint64(4) << 20;
    qint64 got = 0;
    for (;;) {
        const qint64 want = std::min(step, size + 1 - got);
        const qint64 n = readUpTo(file.get(), bytes.data() + got, want, got);
        if (n < 0)
            failWith(path, errno);
        // Its lines take more than the memory: no one limit in bytes to name.
        if (take && !take(bytes.constData() + got, std::min(n, size - got)))
            fail(path, FileFailure::Cause::TooLarge, tooLarge);
        got += n;
        if (n < want || got > size)
            break;
    }
    if (got > size && size == 0)
        fail(path, FileFailure::Cause::NotPlain, QStringLiteral("more bytes than the file's size said"));
    bytes.truncate(std::min(got, size));
    return bytes;
}

} // namespace kelvane::posix
