// SPDX-FileCopyrightText: 2026 Seed 814351b9 maintainers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "filelock.h"

#include "abandon.h"
#include "posixio.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace kelvane::posix {

namespace {

// How long a waiting save sleeps between two looks at its abandon flag.
constexpr auto nap = std::chrono::milliseconds(20);

std::mutex turnsMutex;
std::condition_variable turnsEnded;
std::vector<std::pair<dev_t, ino_t>> filesNow;

enum class Lock { Taken, Held, None };

// Never blocks: a blocking wait could not be given up.
Lock tryLock(int fd)
{
#ifdef F_OFD_SETLK
    struct flock lock {};
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    for (;;) {
        if (::fcntl(fd, F_OFD_SETLK, &lock) == 0)
            return Lock::Taken;
        if (errno == EINTR)
            continue;
        if (errno == EAGAIN || errno == EACCES)
            return Lock::Held;
        if (errno != EINVAL)
            return Lock::None;
        break; // a kernel older than these locks
    }
#endif
    for (;;) {
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0)
            return Lock::Taken;
        if (errno == EINTR)
            continue;
        return errno == EWOULDBLOCK ? Lock::Held : Lock::None;
    }
}

void unlock(int fd)
{
#ifdef F_OFD_SETLK
    struct flock lock {};
    lock.l_type = F_UNLCK;
    lock.l_whence = SEEK_SET;
    if (::fcntl(fd, F_OFD_SETLK, &lock) == 0 || errno != EINVAL)
        return;
#endif
    (void)::flock(fd, LOCK_UN);
}

} // namespace

FileTurn::FileTurn(const QString& path, int fd, const struct stat& file) : m_file(file.st_dev, file.st_ino), m_fd(fd)
{
    {
        std::unique_lock<std::mutex> lock(turnsMutex);
        while (std::find(filesNow.begin(), filesNow.end(), m_file) != filesNow.end()) {
            // Abandoning sets a flag without a word to us: looked at now and then.
            if (writeAbandoned())
                fail(path, abandoned);
            turnsEnded.wait_for(lock, nap);
        }
        filesNow.push_back(m_file);
        m_turn = true;
    }
    try {
        for (;;) {
            const Lock got = tryLock(fd);
            if (got != Lock::Held) {
                // A file system without locks leaves the turns of this program.
                m_locked = got == Lock::Taken;
                break;
            }
            if (writeAbandoned())
                fail(path, abandoned);
            std::this_thread::sleep_for(nap);
        }
    } catch (...) {
        release();
        throw;
    }
}

FileTurn::~FileTurn()
{
    release();
}

void FileTurn::release()
{
    if (m_locked)
        unlock(m_fd);
    m_locked = false;
    if (!m_turn)
        return;
    m_turn = false;
    {
        const std::lock_guard<std::mutex> lock(turnsMutex);
        filesNow.erase(std::find(filesNow.begin(), filesNow.end(), m_file));
    }
    turnsEnded.notify_all();
}

} // namespace kelvane::posix
