// SPDX-FileCopyrightText: 2026 Seed 814351b9 maintainers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "inplacewrite.h"

#include "abandon.h"
#include "filelock.h"
#include "heldsignals.h"
#include "temporaries.h"

#include <algorithm>
#include <optional>

#include <cerrno>
#include <climits>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace kelvane::posix {

// What a write in place puts over the old bytes between two looks at its
// abandon flag.
namespace {

constexpr qint64 piece = qint64(1) << 20;

// Room for `size` bytes in the file before any old byte is overwritten.
bool reserve(int fd, qint64 oldSize, qint64 size)
{
    if (size <= oldSize)
        return true;
#ifdef Q_OS_LINUX
    if (::fallocate(fd, FALLOC_FL_KEEP_SIZE, 0, off_t(size)) == 0)
        return true;
    if (errno != EOPNOTSUPP && errno != ENOSYS)
        return false;
#endif
    struct statvfs room;
    if (::fstatvfs(fd, &room) == 0 && qint64(room.f_bavail) * qint64(room.f_frsize) < size - oldSize) {
        errno = ENOSPC;
        return false;
    }
    return true;
}

// A whole, synced copy of the old bytes, "<name>.kelvane-copy-<pid>" beside
// the file where the folder takes it, else in the user's cache folder.
class Copy {
public:
    Copy(const QString& path, const Folder* beside, int from, qint64 size)
    {
        const QByteArray suffix = ".kelvane-copy-" + QByteArray::number(::getpid());
        int error = EACCES;
        if (beside) {
            if (make(*beside, beside->base, from, size, suffix))
                return;
            error = errno;
        }
        if (openCache(m_cache)) {
            // Copies cut short by a kill are never a user's to keep.
            removeLeftovers(m_cache);
            if (make(m_cache, beside ? beside->base : QByteArray("kelvane"), from, size, suffix))
                return;
            if (error == EACCES || error == EPERM || error == EROFS)
                error = errno;
        }
        failWith(path, error, QStringLiteral("no copy of the old bytes could be kept: "));
    }
    ~Copy() { remove(); }
    Copy(const Copy&) = delete;
    Copy& operator=(const Copy&) = delete;

    int fd() const { return m_file.get(); }
    QString shown() const { return m_folder ? m_folder->shown(m_name) : QString(); }
    // Left for the user, as the file could not be given its old bytes back.
    void keep() { m_kept = true; }
    void remove()
    {
        if (!m_folder || m_kept)
            return;
        ::unlinkat(m_folder->fd.get(), m_name.constData(), 0);
        m_folder->sync();
        m_folder = nullptr;
    }

private:
    bool make(const Folder& folder, const QByteArray& base, int from, qint64 size, const QByteArray& suffix)
    {
        // Written under a passing name and given its own only once whole:
        // a copy cut short by a kill must not pass for the old text.
        const int at = folder.fd.get();
        m_file.reset(makeTemporary(at, m_name, O_RDWR, 0600));
        if (!m_file.valid())
            return false;
        m_folder = &folder;
        // Counted: the end of the program waits while the copy moves too.
        bool made = copyBytes(from, m_file.get(), size, &piecesInPlace()) && syncData(m_file.get());
        if (made) {
            const QByteArray temporary = m_name;
            const QByteArray name = base.left(std::max<qsizetype>(1, NAME_MAX - suffix.size() - 2)) + suffix;
            made = false;
            for (int n = 1; n < 10 && !made; ++n) {
                const QByteArray next = n == 1 ? name : name + '-' + QByteArray::number(n);
                made = placeNew(at, temporary, next) == 0;
                if (made)
                    m_name = next;
                else if (errno != EEXIST)
                    break;
            }
        }
        if (made) {
            folder.sync();
            return true;
        }
        const int error = errno;
        remove();
        m_file.reset(-1);
        errno = error;
        return false;
    }

    Folder m_cache;
    Descriptor m_file;
    QByteArray m_name;
    const Folder* m_folder = nullptr;
    bool m_kept = false;
};

} // namespace

void writeInPlace(const QString& path, const QByteArray& name, const Folder* folder, Descriptor& file, bool readable,
                  const struct stat& was, const QByteArray& bytes)
{
    if (!readable)
        fail(path, FileFailure::Cause::OldUnread, QStringLiteral("the old bytes cannot be read to keep a copy of them"));
    const int fd = file.get();
    FileTurn turn(path, fd, was);
    // The last look before the first byte: the old file that no name reaches
    // any more is no longer the one to write.
    if (!nameReaches(name, was))
        fail(path, replaced);
    // As the write before ours left it.
    struct stat old;
    if (::fstat(fd, &old) != 0)
        failWith(path, errno);
    const qint64 oldSize = old.st_size;
    const qint64 size = bytes.size();
    // What the reservation took beyond the old end goes back on failure.
    const auto giveBack = [&] { (void)::ftruncate(fd, off_t(oldSize)); };
    if (!reserve(fd, oldSize, size)) {
        const int error = errno;
        giveBack();
        failWith(path, error);
    }
    int error = 0;
    bool abandoned = false;
    bool restored = true;
    QString kept;
    {
        // From the copy's first byte: a signal that came before the first
        // new byte ends the save with no copy left, one after it waits for
        // the last. Declared first, so that it is raised once the copy is gone.
        HeldSignals held;
        std::optional<Copy> copy;
        try {
            copy.emplace(path, folder, fd, oldSize);
        } catch (...) {
            giveBack();
            throw;
        }
        if (writeAbandoned() || held.arrived()) {
            giveBack();
            if (held.arrived())
                fail(path, FileFailure::Cause::Abandoned, QStringLiteral("the program was told to end"));
            fail(path, QStringLiteral("the save was abandoned"));
        }
        // In pieces, so that a save given up half way (Cancel, the program's
        // end, which waits only a moment) gets the old bytes back at once.
        qint64 touched = 0; // the old bytes that may have changed
        bool written = true;
        for (qint64 at = 0; written && at < size; at += piece) {
            abandoned = writeAbandoned();
            const qint64 n = std::min(piece, size - at);
            touched = at + n;
            written = !abandoned && writeAll(fd, bytes.constData() + at, n, at);
            if (written)
                ++piecesInPlace();
        }
        if (written) {
            touched = oldSize;
            written = (size >= oldSize || ::ftruncate(fd, off_t(size)) == 0) && syncData(fd);
        }
        if (written) {
            copy->remove();
        } else {
            error = errno;
            restored = copyBytes(copy->fd(), fd, std::min(touched, oldSize), &piecesInPlace()) && ::ftruncate(fd, off_t(oldSize)) == 0
                && syncData(fd);
            if (restored) {
                copy->remove();
            } else {
                copy->keep();
                kept = copy->shown();
            }
        }
    }
    if (!error && !abandoned) {
        // The new bytes are in the file, but the name may reach another by now.
        if (!nameReaches(name, was))
            fail(path, replaced);
        turn.release();
        if (!file.close())
            failWith(path, errno);
        return;
    }
    const QString why = abandoned ? QStringLiteral("the save was abandoned") : qt_error_string(error);
    FileFailure failure(path, abandoned ? FileFailure::Cause::Abandoned : FileFailure::causeOf(error),
                        restored ? why : why + QStringLiteral("; the old bytes are in ") + kept, abandoned ? 0 : error);
    if (!restored)
        failure.kept = kept;
    throw failure;
}

} // namespace kelvane::posix
