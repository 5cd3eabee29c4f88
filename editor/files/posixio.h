// SPDX-FileCopyrightText: 2026 Seed 814351b9 maintainers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// The system calls that every part of the document files' POSIX side
// makes, each retried where a signal interrupts it and checked, and the
// failures they end in. Internal to the files.

#include "filefailure.h"

#include <QByteArray>
#include <QString>
#include <QtGlobal>

#include <atomic>

#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

namespace kelvane::posix {

inline const QString notPlain = QStringLiteral("not a plain file");
inline const QString tooLarge = QStringLiteral("larger than the text area can hold");
inline const QString replaced = QStringLiteral("the file was replaced while it was saved");
inline const QString abandoned = QStringLiteral("the save was abandoned");

// Throw a FileFailure naming the file and why. A why of the texts above
// carries its cause, any other none; failWith() carries the errno's.
[[noreturn]] void fail(const QString& path, const QString& why);
[[noreturn]] void fail(const QString& path, FileFailure::Cause cause, const QString& why, qint64 amount = -1);
[[noreturn]] void failWith(const QString& path, int error);
// The errno's cause, told after what was being done.
[[noreturn]] void failWith(const QString& path, int error, const QString& doing);
// What is at the name, of that mode, is no plain file.
[[noreturn]] void failNotPlain(const QString& path, mode_t mode);

// Closes on every way out; close() is also checked where written bytes
// depend on it.
class Descriptor {
public:
    explicit Descriptor(int fd = -1) : m_fd(fd) {}
    ~Descriptor()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;

    int get() const { return m_fd; }
    bool valid() const { return m_fd >= 0; }
    void reset(int fd)
    {
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = fd;
    }
    // A close that fails can mean the bytes never reached the disk.
    bool close()
    {
        const int fd = m_fd;
        m_fd = -1;
        return ::close(fd) == 0;
    }

private:
    int m_fd;
};

// Through the folder's descriptor (AT_FDCWD: the working folder), never
// making a terminal ours, closed in a child; -1 with errno.
int openAt(int folder, const QByteArray& name, int how, mode_t mode = 0);
int openPath(const QByteArray& name, int how, mode_t mode = 0);

// All of `size` bytes at `offset`; false with errno.
bool writeAll(int fd, const char* data, qint64 size, qint64 offset);
// Up to `size` bytes from `offset`; -1 on an error.
qint64 readUpTo(int fd, char* data, qint64 size, qint64 offset);
// Exactly `size` bytes from one file to the other, through a buffer of a
// bounded size; each buffer counted in `pieces` where given.
bool copyBytes(int from, int to, qint64 size, std::atomic<quint64>* pieces = nullptr);

// What was opened is the plain file that the name showed, read and written
// from now on without O_NONBLOCK, which served the opening only.
void checkOpened(const QString& path, const Descriptor& file, struct stat& st);

bool syncData(int fd);
bool sameFile(const struct stat& a, const struct stat& b);
// Whether the name, its links followed, reaches the file now.
bool nameReaches(const QByteArray& name, const struct stat& file);

} // namespace kelvane::posix
