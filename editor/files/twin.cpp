// SPDX-FileCopyrightText: 2026 Seed 814351b9 maintainers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "twin.h"

#include <QByteArray>
#include <QList>

#include <algorithm>
#include <utility>

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>
#ifdef Q_OS_LINUX
#include <sys/xattr.h>
#endif

namespace kelvane::posix {

namespace {

#ifdef Q_OS_LINUX
// The names of the file's extended attributes; false when they cannot be
// listed (none on a file system without them).
bool attributeNames(int fd, QList<QByteArray>& names)
{
    names.clear();
    for (;;) {
        const ssize_t size = ::flistxattr(fd, nullptr, 0);
        if (size < 0)
            return errno == ENOTSUP;
        QByteArray list(size, Qt::Uninitialized);
        const ssize_t n = ::flistxattr(fd, list.data(), size_t(list.size()));
        if (n < 0 && errno == ERANGE)
            continue;
        if (n < 0)
            return false;
        list.truncate(n);
        for (const QByteArray& name : list.split('\0'))
            if (!name.isEmpty())
                names.append(name);
        std::sort(names.begin(), names.end());
        return true;
    }
}

bool attribute(int fd, const QByteArray& name, QByteArray& value)
{
    for (;;) {
        const ssize_t size = ::fgetxattr(fd, name.constData(), nullptr, 0);
        if (size < 0)
            return false;
        value.resize(size);
        const ssize_t n = ::fgetxattr(fd, name.constData(), value.data(), size_t(value.size()));
        if (n < 0 && errno == ERANGE)
            continue;
        if (n < 0)
            return false;
        value.truncate(n);
        return true;
    }
}

// Every extended attribute of the file with its value, by name.
using Attributes = QList<std::pair<QByteArray, QByteArray>>;

bool attributes(int fd, Attributes& all)
{
    QList<QByteArray> names;
    if (!attributeNames(fd, names))
        return false;
    all.clear();
    for (const QByteArray& name : std::as_const(names)) {
        QByteArray value;
        if (!attribute(fd, name, value))
            return false;
        all.append({name, value});
    }
    return true;
}
#endif

} // namespace

bool makeTwin(int old, const struct stat& was, int made)
{
    struct stat st;
    if (::fstat(made, &st) != 0)
        return false;
    if ((st.st_uid != was.st_uid || st.st_gid != was.st_gid) && ::fchown(made, was.st_uid, was.st_gid) != 0)
        return false;
#ifdef Q_OS_LINUX
    // After the owner, which clears capabilities; the folder's default ACL
    // and labels that the new file was born with go first.
    Attributes wanted;
    QList<QByteArray> born;
    if (!attributes(old, wanted) || !attributeNames(made, born))
        return false;
    for (const QByteArray& name : std::as_const(born))
        if (std::none_of(wanted.cbegin(), wanted.cend(), [&](const auto& a) { return a.first == name; })
            && ::fremovexattr(made, name.constData()) != 0)
            return false;
    for (const auto& [name, value] : std::as_const(wanted))
        if (::fsetxattr(made, name.constData(), value.constData(), size_t(value.size()), 0) != 0)
            return false;
#endif
    // Last: an ACL written sets the group bits, the mode then the ACL's mask.
    if (::fchmod(made, was.st_mode & 07777) != 0 || ::fstat(made, &st) != 0)
        return false;
    bool same = st.st_uid == was.st_uid && st.st_gid == was.st_gid && st.st_mode == was.st_mode;
#ifdef Q_OS_LINUX
    Attributes now;
    same = same && attributes(made, now) && now == wanted;
#endif
    return same;
}

} // namespace kelvane::posix
