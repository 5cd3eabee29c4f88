// SPDX-FileCopyrightText: 2026 Seed 814351b9 maintainers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// A new file that is to take an old one's place is its twin first: the
// same owner, group, mode and extended attributes (the ACL among them), or
// it does not take the place. Internal to the files.

#include <sys/stat.h>

namespace kelvane::posix {

// Gives the new file the old one's owner, group, attributes (its ACL among
// them) and mode; false unless every one of them is the same at the end.
bool makeTwin(int old, const struct stat& was, int made);

} // namespace kelvane::posix
