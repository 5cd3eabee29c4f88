// SPDX-FileCopyrightText: 2026 Seed 814351b9 maintainers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// A save given up: whoever gave it up (Cancel, the program's end) sets a
// flag of the saving thread's; the write looks at it just before it puts
// anything in place (the rename, the first byte over the old ones) and
// fails then, leaving the old file.

#include <atomic>

namespace kelvane {

void setWriteAbandonFlag(const std::atomic_bool* flag); // per thread; null: never

// The calling thread's flag; null: none.
const std::atomic_bool* writeAbandonFlag();

inline bool writeAbandoned()
{
    const std::atomic_bool* flag = writeAbandonFlag();
    return flag && flag->load();
}

} // namespace kelvane
