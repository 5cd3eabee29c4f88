// SPDX-FileCopyrightText: 2026 Seed 814351b9 maintainers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "memorylimit.h"

#include <QDir>
#include <QFile>
#include <QList>

#include <algorithm>
#include <optional>

#ifdef Q_OS_UNIX
#include <sys/resource.h>
#include <unistd.h>
#endif

namespace kelvane {

namespace {

// v1 writes "no limit" as the largest page count it holds, just under 2^63.
constexpr qint64 kUnlimitedAbove = qint64(1) << 62;

QByteArray contents(const QString& path)
{
    QFile file(path);
    // Files of /proc and /sys tell size 0 or 4096 whatever they hold.
    if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
        return {};
    return file.read(1 << 16);
}

std::optional<qint64> number(const QByteArray& text)
{
    bool ok = false;
    const qint64 value = text.trimmed().toLongLong(&ok);
    if (!ok || value < 0)
        return std::nullopt;
    return value;
}

// One entry of a memory.stat file ("name value" lines).
qint64 statEntry(const QString& folder, const QByteArray& name)
{
    const QList<QByteArray> lines = contents(folder + QStringLiteral("/memory.stat")).split('\n');
    for (const QByteArray& line : lines) {
        const qsizetype blank = line.indexOf(' ');
        if (blank > 0 && line.left(blank) == name)
            return number(line.mid(blank + 1)).value_or(0);
    }
    return 0;
}

// The group's folder under the hierarchy's mount. A container often sees its
// own group as the mount's root while /proc names the path on the host: the
// leading parts of the path that are not there are dropped.
QString groupFolder(const QString& mount, const QByteArray& path)
{
    QList<QByteArray> parts = path.split('/');
    parts.removeAll(QByteArray());
    while (!parts.isEmpty()) {
        const QString folder = mount + QLatin1Char('/') + QString::fromUtf8(parts.join('/'));
        if (QDir(folder).exists())
            return folder;
        parts.removeFirst();
    }
    return mount;
}

struct Files {
    const char* limit;
    const char* usage;
    const char* reclaimable; // in memory.stat
};
constexpr Files v2{"memory.max", "memory.current", "inactive_file"};
constexpr Files v1{"memory.limit_in_bytes", "memory.usage_in_bytes", "total_inactive_file"};

// The least room left in the group and those above it, to the mount.
qint64 groupHeadroom(const QString& mount, const QByteArray& path, const Files& files)
{
    qint64 room = kNoMemoryLimit;
    const QString top = QDir::cleanPath(mount);
    QString folder = QDir::cleanPath(groupFolder(mount, path));
    for (;;) {
        // "max" (v2) or a huge count (v1): no limit at this level.
        const std::optional<qint64> limit = number(contents(folder + QLatin1Char('/') + QLatin1String(files.limit)));
        if (limit && *limit < kUnlimitedAbove) {
            const qint64 usage = number(contents(folder + QLatin1Char('/') + QLatin1String(files.usage))).value_or(0);
            const qint64 used = std::max<qint64>(usage - statEntry(folder, files.reclaimable), 0);
            room = std::min(room, std::max<qint64>(*limit - used, 0));
        }
        if (folder.size() <= top.size())
            return room;
        folder = folder.left(folder.lastIndexOf(QLatin1Char('/')));
    }
}

} // namespace

MemorySource MemorySource::ofThisProcess()
{
    MemorySource source;
    source.cgroupRoot = QStringLiteral("/sys/fs/cgroup");
    source.ownGroups = contents(QStringLiteral("/proc/self/cgroup"));
#ifdef Q_OS_UNIX
    struct rlimit limit;
    if (::getrlimit(RLIMIT_AS, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY)
        source.addressSpaceLimit = qint64(std::min<rlim_t>(limit.rlim_cur, rlim_t(kNoMemoryLimit)));
    // The first number of statm is the pages mapped.
    const QList<QByteArray> statm = contents(QStringLiteral("/proc/self/statm")).split(' ');
    const long page = ::sysconf(_SC_PAGESIZE);
    if (page > 0)
        source.addressSpaceUsed = number(statm.value(0)).value_or(0) * page;
#endif
    return source;
}

qint64 memoryHeadroom(const MemorySource& source)
{
    const MemoryRoom room = memoryRoom(source);
    return std::min(room.mapped, room.resident);
}

MemoryRoom memoryRoom(const MemorySource& source)
{
    MemoryRoom both;
    if (source.addressSpaceLimit >= 0)
        both.mapped = std::max<qint64>(source.addressSpaceLimit - source.addressSpaceUsed, 0);
    qint64 room = kNoMemoryLimit;

    const QString root = source.cgroupRoot;
    // Unified at the root, or beside the v1 hierarchies.
    const QString unified = QFile::exists(root + QStringLiteral("/cgroup.controllers"))
        ? root
        : root + QStringLiteral("/unified");
    // "id:controllers:path" per hierarchy; v2's has id 0 and no controllers.
    for (const QByteArray& line : source.ownGroups.split('\n')) {
        const qsizetype first = line.indexOf(':');
        const qsizetype second = first < 0 ? -1 : line.indexOf(':', first + 1);
        if (second < 0)
            continue;
        const QByteArray controllers = line.mid(first + 1, second - first - 1);
        const QByteArray path = line.mid(second + 1).trimmed();
        if (controllers.isEmpty() && line.left(first) == "0")
            room = std::min(room, groupHeadroom(unified, path, v2));
        else if (controllers.split(',').contains("memory"))
            room = std::min(room, groupHeadroom(root + QStringLiteral("/memory"), path, v1));
    }
    both.resident = room;
    return both;
}

qint64 memoryHeadroom()
{
    return memoryHeadroom(MemorySource::ofThisProcess());
}

MemoryRoom memoryRoom()
{
    return memoryRoom(MemorySource::ofThisProcess());
}

} // namespace kelvane
