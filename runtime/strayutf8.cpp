// SPDX-FileCopyrightText: 2026 Seed 814351b9 maintainers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "strayutf8.h"

namespace runtime {

int utf8SequenceAt(const uchar* p, qsizetype n)
{
    const uchar b = p[0];
    if (b < 0x80)
        return 1;
    int more;
    uchar lo = 0x80;
    uchar hi = 0xBF;
    if (b >= 0xC2 && b <= 0xDF) {
        more = 1;
    } else if (b >= 0xE0 && b <= 0xEF) {
        more = 2;
        lo = b == 0xE0 ? 0xA0 : 0x80;
        hi = b == 0xED ? 0x9F : 0xBF;
    } else if (b >= 0xF0 && b <= 0xF4) {
        more = 3;
        lo = b == 0xF0 ? 0x90 : 0x80;
        hi = b == 0xF4 ? 0x8F : 0xBF;
    } else {
        return 0;
    }
    if (n <= more || p[1] < lo || p[1] > hi)
        return 0;
    for (int k = 2; k <= more; ++k)
        if ((p[k] & 0xC0) != 0x80)
            return 0;
    return more + 1;
}

QString decodeUtf8Keeping(const QByteArray& bytes)
{
    const qsizetype n = bytes.size();
    const auto* p = reinterpret_cast<const uchar*>(bytes.constData());
    // Never more units than bytes.
    QString text(n, Qt::Uninitialized);
    char16_t* out = reinterpret_cast<char16_t*>(text.data());
    char16_t* const start = out;
    for (qsizetype i = 0; i < n;) {
        const uchar b = p[i];
        if (b < 0x80) {
            *out++ = b;
            ++i;
            continue;
        }
        const int length = utf8SequenceAt(p + i, n - i);
        if (length == 0) {
            *out++ = strayByte(b);
            ++i;
            continue;
        }
        char32_t point = b & (0x7F >> length);
        for (int k = 1; k < length; ++k)
            point = (point << 6) | (p[i + k] & 0x3F);
        if (QChar::requiresSurrogates(point)) {
            *out++ = QChar::highSurrogate(point);
            *out++ = QChar::lowSurrogate(point);
        } else {
            *out++ = char16_t(point);
        }
        i += length;
    }
    text.truncate(out - start);
    return text;
}

std::optional<QByteArray> encodeUtf8Keeping(const QString& text)
{
    const qsizetype n = text.size();
    const char16_t* in = reinterpret_cast<const char16_t*>(text.utf16());
    QByteArray bytes(n * 3, Qt::Uninitialized);
    auto* out = reinterpret_cast<uchar*>(bytes.data());
    auto* const start = out;
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = in[i];
        char32_t point = c;
        if (QChar::isHighSurrogate(c) && i + 1 < n && QChar::isLowSurrogate(in[i + 1])) {
            point = QChar::surrogateToUcs4(c, in[++i]);
        } else if (isStrayByte(c)) {
            *out++ = uchar(c - 0xDC00);
            continue;
        } else if (QChar::isSurrogate(c)) {
            return std::nullopt;
        }
        if (point < 0x80) {
            *out++ = uchar(point);
        } else if (point < 0x800) {
            *out++ = uchar(0xC0 | point >> 6);
            *out++ = uchar(0x80 | (point & 0x3F));
        } else if (point < 0x10000) {
            *out++ = uchar(0xE0 | point >> 12);
            *out++ = uchar(0x80 | (point >> 6 & 0x3F));
            *out++ = uchar(0x80 | (point & 0x3F));
        } else {
            *out++ = uchar(0xF0 | point >> 18);
            *out++ = uchar(0x80 | (point >> 12 & 0x3F));
            *out++ = uchar(0x80 | (point >> 6 & 0x3F));
            *out++ = uchar(0x80 | (point & 0x3F));
        }
    }
    bytes.truncate(out - start);
    return bytes;
}

} // namespace runtime
