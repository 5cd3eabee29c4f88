// SPDX-FileCopyrightText: 2026 Seed 814351b9 maintainers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "abandon.h"
#include "textcodec.h"

#include <QString>
#include <QtGlobal>

namespace kelvane {

// Kelvane's document files: plain text in one of the encodings of
// textcodec.h, read whole and written whole, every character kept as it is
// (a UTF-8 byte-order mark at the start too), nothing added. They touch no
// widget and share no state but the read limit, the thread's abandon flag
// and, on POSIX, the turns that saves of one file take (with other
// programs too, through a lock on the file), so they may run on any thread.

// The whole text of the file and the encoding it is in. Throws
// runtime::Failure when the file cannot be read, is no plain file (a pipe, a
// socket, a device, a folder), is larger than readLimit() or holds more
// lines than the memory allows, says it is empty
// yet yields bytes, or its bytes are not text in any of those encodings. A
// file that grows meanwhile gives what it held when the read began.
DecodedText readTextFile(const QString& path);

// Replaces the file with the text, in `encoding`, or creates it. The old
// file stays as it was unless every byte of the new one is written; a
// character the encoding cannot hold is a failure, and so is a target that
// is no plain file.
// On POSIX systems the owner, group, permissions, ACL, extended attributes
// and every hard link of an existing file are kept, written in place (with
// a synced copy of the old bytes until the new ones are synced) where a new
// file could not keep them or the folder takes none; a symbolic link stays
// one and its target gets the text. Throws runtime::Failure.
void writeTextFile(const QString& path, const QString& text, Encoding encoding);

// The same with the text already encoded.
void writeFileBytes(const QString& path, const QByteArray& bytes);

// Whether Save As to the name replaces something, and so asks first: a
// plain file, or a name the process may not follow or look through.
bool fileExists(const QString& path);

// The largest file in bytes that readTextFile() reads: what the text area
// takes of a file of ordinary text within a share of the memory the process
// may have (the machine's, its memory groups' and its address space's, less
// what is in use, read afresh at each call). A file of many short lines
// takes more, a cost per line counted as the bytes are read, and is refused
// once that is more than the memory.
qint64 readLimit();

// Puts a limit in bytes of the caller's own in place of the machine's
// (tests); zero or less gives the machine's back. The lines still count
// against the memory.
void setReadLimit(qint64 bytes);

// Puts a memory of the caller's own, in bytes, in place of the process's
// (tests); zero or less gives the process's back.
void setReadBudget(qint64 bytes);

} // namespace kelvane
