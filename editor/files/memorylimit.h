// SPDX-FileCopyrightText: 2026 Seed 814351b9 maintainers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QByteArray>
#include <QString>
#include <QtGlobal>

#include <limits>

namespace kelvane {

// Where the memory that a process may still take is read from: its memory
// control groups and its address-space limit. Tests put a fake in place.
struct MemorySource {
    // Where the control-group hierarchies are mounted: the unified (v2) one
    // at the root or in "unified", the v1 memory one in "memory".
    QString cgroupRoot;
    // The process's groups, as /proc/self/cgroup tells them.
    QByteArray ownGroups;
    // RLIMIT_AS, negative when there is none, and the address space mapped.
    qint64 addressSpaceLimit = -1;
    qint64 addressSpaceUsed = 0;

    static MemorySource ofThisProcess();
};

constexpr qint64 kNoMemoryLimit = std::numeric_limits<qint64>::max();

// The bytes the process may still take before a limit stops it (the kernel
// kills it at a group's limit; an allocation fails at the address-space
// limit): the tightest of every memory group from its own up to the root,
// each one's limit less what it uses, and the address-space limit less what
// is mapped. kNoMemoryLimit when nothing limits it. What the kernel can take
// back at once (files' pages not lately used) does not count as used.
qint64 memoryHeadroom(const MemorySource& source);
qint64 memoryHeadroom();

// The same in two parts, as the two limits count differently: an
// address-space limit counts every page mapped (a thread's reserved heap
// too), a memory group only the pages in use.
struct MemoryRoom {
    qint64 mapped = kNoMemoryLimit; // the address-space limit less what is mapped
    qint64 resident = kNoMemoryLimit; // the tightest memory group's room
};
MemoryRoom memoryRoom(const MemorySource& source);
MemoryRoom memoryRoom();

} // namespace kelvane
