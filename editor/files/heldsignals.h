// SPDX-FileCopyrightText: 2026 Seed 814351b9 maintainers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// SIGTERM, SIGHUP and SIGINT wait while a file is written in place, in
// whichever thread they arrive, and the process's exit waits for the write
// too (the X connection's loss ends the program through exit()), unless the
// write was abandoned as stuck. Each signal is raised again once the last
// such write has ended.
// Internal to the files.

#include <QtGlobal>

#include <atomic>

namespace kelvane::posix {

// Held while this thread writes a file in place.
class HeldSignals {
public:
    HeldSignals();
    ~HeldSignals();
    HeldSignals(const HeldSignals&) = delete;
    HeldSignals& operator=(const HeldSignals&) = delete;

private:
    const std::atomic_bool* m_flag;
};

// Counts each piece a write in place puts over the old bytes, or back: the
// end of the program waits while it moves.
std::atomic<quint64>& piecesInPlace();

// Waits while a write in place runs and gets on (putting the old bytes
// back included); not for one that is given up and stuck.
void waitWhileWritingInPlace();

} // namespace kelvane::posix
