// SPDX-FileCopyrightText: 2026 Seed 814351b9 maintainers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// Two saves of one file take turns, whether they run in one program or in
// two: an open file description lock on the whole file (the kernel's record
// lock, which NFS passes to its server, owned by the descriptor rather than
// the process, so that two saves of one program wait for each other too),
// and within this program turns of its own, which hold on a file system
// that keeps no locks. Internal to the files.

#include <QString>

#include <sys/stat.h>
#include <sys/types.h>

#include <utility>

namespace kelvane::posix {

class FileTurn {
public:
    // Waits for the file, opened for writing as `fd`, looking at the
    // thread's abandon flag now and then: a save given up while it waits
    // fails, as any that waits for a stuck one.
    FileTurn(const QString& path, int fd, const struct stat& file);
    ~FileTurn();
    FileTurn(const FileTurn&) = delete;
    FileTurn& operator=(const FileTurn&) = delete;

    // Before the descriptor is closed: its number may be another file's next.
    void release();

private:
    std::pair<dev_t, ino_t> m_file;
    int m_fd = -1;
    bool m_locked = false;
    bool m_turn = false;
};

} // namespace kelvane::posix
