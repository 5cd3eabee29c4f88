#pragma once

#include "textcodec.h"

#include <QString>
#include <QtGlobal>

namespace kelvane {

// Kelvane's document files: plain text in one of the encodings of
// textcodec.h, read whole and written whole, every character kept as it is
// (a UTF-8 byte-order mark at the start too), nothing added. Both functions
// touch no widget and share no state but the read limit, so they may run on
// any thread.

// The whole text of the file and the encoding it is in. Throws
// runtime::Failure when the file cannot be read, is no plain file (a pipe, a
// socket, a device, a folder), is larger than readLimit(), yields more bytes
// than its size said, or its bytes are not text in any of those encodings.
DecodedText readTextFile(const QString& path);

// Replaces the file with the text, in `encoding`, or creates it. The old
// file stays as it was unless every byte of the new one is written; a
// character the encoding cannot hold is a failure, and so is a target that
// is no plain file.
// On POSIX systems the owner, group, permissions and every hard link of an
// existing file are kept, written in place where a new file could not keep
// them or the folder takes none; a symbolic link stays one and its target
// gets the text. Throws runtime::Failure.
void writeTextFile(const QString& path, const QString& text, Encoding encoding);

// The largest file in bytes that readTextFile() reads: a share of the
// machine's memory, since the text area needs several times a file's size.
qint64 readLimit();

// Puts a limit of the caller's own in place of the machine's (tests); zero
// or less gives the machine's back.
void setReadLimit(qint64 bytes);

} // namespace kelvane
