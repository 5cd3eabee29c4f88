// SPDX-FileCopyrightText: 2026 Seed 814351b9 maintainers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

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

// In this order: a UTF-16 byte-order mark; text valid in the system
// encoding (a UTF-8 mark stays a character of the text); the one Greek
// code page that has every byte, or of the two the one the bytes tell.
// Nothing when the bytes are text in none of these: a byte a code page
// leaves undefined never becomes a replacement character.
std::optional<DecodedText> decodeBytes(const QByteArray& bytes);

// Where bytes that decodeBytes() refused stop being text in every
// encoding it reads: the offset of the byte past which none goes on.
qsizetype firstUndecodable(const QByteArray& bytes);

// The bytes read in `encoding` (a UTF-16 one after its mark): nothing when
// they are no text in it.
std::optional<QString> decodeIn(const QByteArray& bytes, Encoding encoding);

// The text in `encoding` (with its mark, for UTF-16): nothing when a
// character does not fit.
std::optional<QByteArray> encodeIn(const QString& text, Encoding encoding);

// Where the first character that `encoding` cannot hold starts; -1 when
// every one fits.
qsizetype firstUnfit(const QString& text, Encoding encoding);

} // namespace kelvane
