#pragma once

namespace kelvane {

// Installs, once, the text area's own accessible interface: a screen reader
// is told the positions, counts and text of the text (as the area's
// properties give them), where the toolkit's own would count each break
// between the pieces of a long line as a character.
void installTextAreaAccessibility();

} // namespace kelvane
