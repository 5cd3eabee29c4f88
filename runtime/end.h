// SPDX-FileCopyrightText: 2026 Seed 814351b9 maintainers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <functional>

namespace runtime {

// Ends the program at once: the event loops return, every window goes with
// the program, and no window's close handler runs.
void End();

// Whatever ends the program; tests put a recorder in its place.
using Ender = std::function<void()>;
// Installs an ender and returns the one it replaced; an empty one brings
// back the real end.
Ender setEnder(Ender ender);

} // namespace runtime
