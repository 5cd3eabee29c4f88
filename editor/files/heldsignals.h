// SPDX-FileCopyrightText: 2026 Seed 814351b9 maintainers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// Every signal that would end the program and can wait (each one whose
// action is still the default end: TERM, HUP, INT, QUIT, USR1, USR2, ALRM,
// PIPE, VTALRM, PROF, XCPU, PWR, IO, STKFLT and the real-time ones) waits
// while a copy of old bytes is made and the file is written in place, in
// whichever thread it arrives, and the process's exit waits for the write
// too (the X connection's loss ends the program through exit()), unless the
// write was abandoned as stuck. Each signal is raised again once the last
// such write has ended. Not the faults (SEGV, BUS, FPE, ILL, TRAP, SYS),
// which would come again at once, nor ABRT, which abort() raises again
// itself; an ignored one (XFSZ) stays ignored.
// Internal to the files.

#include <QtGlobal>

#include <atomic>

namespace kelvane::posix {

// Held while this thread copies old bytes and writes a file in place.
class HeldSignals {
public:
    HeldSignals();
    ~HeldSignals();
    HeldSignals(const HeldSignals&) = delete;
    HeldSignals& operator=(const HeldSignals&) = delete;

    // Whether one came meanwhile: the program is to end once the writes do.
    bool arrived() const;

private:
    const std::atomic_bool* m_flag;
};

// Counts each piece a write in place copies, puts over the old bytes, or
// back: the end of the program waits while it moves.
std::atomic<quint64>& piecesInPlace();

// Waits while a write in place runs and gets on (putting the old bytes
// back included); not for one that is given up and stuck.
void waitWhileWritingInPlace();

} // namespace kelvane::posix
