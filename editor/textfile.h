#pragma once

#include <QString>

namespace kelvane {

// Kelvane's document files: plain text in the system's encoding, read whole
// and written whole, every character kept as it is (a byte-order mark at the
// start too), nothing added.

// The whole text of the file. Throws runtime::Failure when the file cannot
// be read or its bytes are not text in the system's encoding.
QString readTextFile(const QString& path);

// Replaces the file with the text, or creates it. The old file stays as it
// was unless every byte of the new one is written; a character the encoding
// cannot hold is a failure. Throws runtime::Failure.
void writeTextFile(const QString& path, const QString& text);

} // namespace kelvane
