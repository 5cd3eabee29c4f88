// SPDX-FileCopyrightText: 2026 Seed 814351b9 maintainers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "runtime/strayutf8.h"

#include <QByteArray>
#include <QString>

#include <optional>

namespace kelvane {

// The encodings of the Greek text files that users have: the system's,
// the two Greek code pages and UTF-16 with a byte-order mark. What is
// decoded in one of them encodes back to the same bytes. No state; any
// thread.
enum class Encoding {
    Utf8,
    Utf16LE, // the byte-order mark is the encoding's, not the text's
    Utf16BE,
    Windows1253,
    Iso8859_7,
    Local, // the system's own where that is no UTF-8 (Windows)
};

// What a text that comes from no file is written in.
Encoding systemEncoding();

// "UTF-8", "Windows-1253" and so on, as users know them.
QString encodingName(Encoding encoding);

struct DecodedText {
    QString text;
    Encoding encoding = Encoding::Utf8;
};

// A byte of a UTF-8 file that is no UTF-8 (a character cut short, a stray
// Latin-1 byte) is kept in the text as its stand-in: one character, shown
// as a mark, written back as the byte it was.
using runtime::isStrayByte;
using runtime::strayByte;

// What one pass over bytes that are no valid UTF-8 tells: how many bytes
// above 0x7F there are, and how many of them are in well-formed multi-byte
// sequences.
struct Utf8Share {
    qsizetype high = 0;
    qsizetype inSequences = 0;
    qsizetype sequences = 0; // well-formed multi-byte sequences
    qsizetype faults = 0; // runs of bytes that start none
};
Utf8Share utf8Share(const QByteArray& bytes);

// UTF-8 but for a few bytes: more than half of the bytes above 0x7F are in
// well-formed sequences. A Greek code page's text holds almost none: its
// letters are lead bytes followed by letters, not by continuation bytes.
bool isAlmostUtf8(const Utf8Share& share);

// In this order: a UTF-16 byte-order mark; text valid in the system
// encoding (a UTF-8 mark stays a character of the text); UTF-8 but for a
// few bytes, kept as stray bytes; the one Greek code page that has every
// byte, or of the two the one the bytes tell. Nothing when the bytes are
// text in none of these: a byte a code page leaves undefined never becomes
// a replacement character.
std::optional<DecodedText> decodeBytes(const QByteArray& bytes);

// Where bytes that decodeBytes() refused stop being text in every
// encoding it reads: the offset of the byte past which none goes on.
qsizetype firstUndecodable(const QByteArray& bytes);

// The bytes read in `encoding` (a UTF-16 one after its mark): nothing when
// they are no text in it. UTF-8 keeps its stray bytes, however many.
std::optional<QString> decodeIn(const QByteArray& bytes, Encoding encoding);

// The text in `encoding` (with its mark, for UTF-16): nothing when a
// character does not fit. In UTF-8 a stray byte is the byte again; any
// other unpaired surrogate does not fit.
std::optional<QByteArray> encodeIn(const QString& text, Encoding encoding);

// Where the first character that `encoding` cannot hold starts; -1 when
// every one fits.
qsizetype firstUnfit(const QString& text, Encoding encoding);

} // namespace kelvane
