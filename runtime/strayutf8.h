// SPDX-FileCopyrightText: 2026 Seed 814351b9 maintainers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// UTF-8 that keeps the bytes that are no UTF-8 (a character cut short, a
// stray Latin-1 byte, a file name of another encoding): each is an unpaired
// low surrogate, U+DC80-U+DCFF, in the string, which no UTF-8 text can
// hold, so that the string turns back into the very same bytes.

#include <QByteArray>
#include <QString>
#include <QtGlobal>

#include <optional>

namespace runtime {

constexpr bool isStrayByte(char16_t c)
{
    return c >= 0xDC80 && c <= 0xDCFF;
}
constexpr char16_t strayByte(uchar b)
{
    return char16_t(0xDC00 + b);
}

// The length of the well-formed UTF-8 sequence that starts the n >= 1
// bytes at p, 0 where none does (no overlong form, no surrogate, nothing
// past U+10FFFF).
int utf8SequenceAt(const uchar* p, qsizetype n);

// UTF-8 with each byte that starts no well-formed sequence kept as its
// stand-in.
QString decodeUtf8Keeping(const QByteArray& bytes);

// UTF-8 with each stand-in written back as its byte; nothing when another
// unpaired surrogate is there.
std::optional<QByteArray> encodeUtf8Keeping(const QString& text);

} // namespace runtime
