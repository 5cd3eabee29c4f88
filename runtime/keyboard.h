// SPDX-FileCopyrightText: 2026 Seed 814351b9 maintainers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <functional>
#include <optional>

namespace runtime {

// Whether Caps Lock is on, as the platform tells it: through XKB on X11,
// the key's toggle on Windows; nothing where it cannot be read.
std::optional<bool> capsLockOn();

// Whatever reads the state; tests put a scripted one in its place.
using CapsLockSource = std::function<std::optional<bool>()>;

// Installs a source and returns the one it replaced; an empty one brings
// back the platform's.
CapsLockSource setCapsLockSource(CapsLockSource source);

} // namespace runtime
