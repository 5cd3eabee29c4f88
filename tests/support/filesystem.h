// SPDX-FileCopyrightText: 2026 Seed 814351b9 maintainers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// Conditions of a real file system that tests make for as long as an object
// lives: a small file system of its own, an immutable file or folder. Linux
// only; each tells why when it cannot be made.

#include <QFile>
#include <QString>
#include <QtGlobal>

#ifdef Q_OS_LINUX
#include <cerrno>
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <unistd.h>

namespace testsupport {

// A small file system of its own over a folder, for as long as it lives.
class SmallFileSystem {
public:
    explicit SmallFileSystem(const QString& folder, const char* options = "size=64k")
        : m_folder(QFile::encodeName(folder))
    {
        m_mounted = ::mount("tmpfs", m_folder.constData(), "tmpfs", 0, options) == 0;
        if (!m_mounted)
            error = qt_error_string(errno);
    }
    ~SmallFileSystem()
    {
        if (m_mounted && ::umount2(m_folder.constData(), 0) != 0)
            ::umount2(m_folder.constData(), MNT_DETACH);
    }
    SmallFileSystem(const SmallFileSystem&) = delete;
    SmallFileSystem& operator=(const SmallFileSystem&) = delete;

    bool mounted() const { return m_mounted; }
    QString error;

private:
    QByteArray m_folder;
    bool m_mounted = false;
};

// A file or folder nobody may change, the superuser included, for as long
// as it lives: a folder then takes no new name, a file no new byte.
class Immutable {
public:
    explicit Immutable(const QString& path) : m_path(QFile::encodeName(path)) { m_set = change(true); }
    ~Immutable()
    {
        if (m_set)
            change(false);
    }
    Immutable(const Immutable&) = delete;
    Immutable& operator=(const Immutable&) = delete;

    bool set() const { return m_set; }
    QString error;

private:
    bool change(bool on)
    {
        const int fd = ::open(m_path.constData(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) {
            error = qt_error_string(errno);
            return false;
        }
        int flags = 0;
        bool done = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
        if (done) {
            flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
            done = ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
        }
        if (!done)
            error = qt_error_string(errno);
        ::close(fd);
        return done;
    }

    QByteArray m_path;
    bool m_set = false;
};

} // namespace testsupport
#endif // Q_OS_LINUX
