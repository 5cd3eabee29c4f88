// SPDX-FileCopyrightText: 2026 Seed 814351b9 maintainers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "abandon.h"

namespace kelvane {

namespace {
thread_local const std::atomic_bool* abandonFlag = nullptr;
}

void setWriteAbandonFlag(const std::atomic_bool* flag)
{
    abandonFlag = flag;
}

const std::atomic_bool* writeAbandonFlag()
{
    return abandonFlag;
}

} // namespace kelvane
