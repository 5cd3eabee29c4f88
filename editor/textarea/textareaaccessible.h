// SPDX-FileCopyrightText: 2026 Seed 814351b9 maintainers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

namespace kelvane {

// Installs, once, the text area's own accessible interface: a screen reader
// is told the positions, counts and text of the text (as the area's
// properties give them), where the toolkit's own would count each break
// between the pieces of a long line as a character.
void installTextAreaAccessibility();

} // namespace kelvane
