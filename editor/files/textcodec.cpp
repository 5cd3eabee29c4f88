// SPDX-FileCopyrightText: 2026 Seed 814351b9 maintainers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "textcodec.h"

#include <QByteArrayView>
#include <QStringDecoder>
#include <QStringEncoder>
#include <QtEndian>

#include <algorithm>
#include <array>
#include <memory>

#if defined(Q_OS_WIN)
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#endif

namespace kelvane {

namespace {

// Stateless, so that a sequence cut short at the end is an error too; a
// leading mark is a character of the text, not something to drop or add.
constexpr QStringConverter::Flags flags =
    QStringConverter::Flag::Stateless | QStringConverter::Flag::ConvertInitialBom;

// The upper half of each Greek code page, 0 where the code page leaves the
// byte undefined. Both put the Greek letters at 0xC0-0xFE, U+0390-U+03CE
// in order with 0xD2 undefined (no capital final sigma); they differ in
// 0x80-0xBF. Windows-1253 as its code page table gives it; ISO-8859-7 as
// of 2003 (with €, ₯ and ͺ), its C1 controls taken as no text, since no
// Greek text holds them and a file with them is likelier in the other.
using UpperHalf = std::array<char16_t, 128>;

constexpr UpperHalf withLetters(std::array<char16_t, 64> below)
{
    UpperHalf half{};
    for (int i = 0; i < 64; ++i)
        half[i] = below[i];
    for (int i = 64; i < 127; ++i)
        half[i] = i == 0x52 ? 0 : char16_t(0x0390 + i - 64);
    return half;
}

constexpr UpperHalf windows1253 = withLetters({
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, // 0x80
    0,      0x2030, 0,      0x2039, 0,      0,      0,      0,      // 0x88
    0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, // 0x90
    0,      0x2122, 0,      0x203A, 0,      0,      0,      0,      // 0x98
    0x00A0, 0x0385, 0x0386, 0x00A3, 0x00A4, 0x00A5, 0x00A6, 0x00A7, // 0xA0
    0x00A8, 0x00A9, 0,      0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x2015, // 0xA8
    0x00B0, 0x00B1, 0x00B2, 0x00B3, 0x0384, 0x00B5, 0x00B6, 0x00B7, // 0xB0
    0x0388, 0x0389, 0x038A, 0x00BB, 0x038C, 0x00BD, 0x038E, 0x038F, // 0xB8
});

constexpr UpperHalf iso8859_7 = withLetters({
    0,      0,      0,      0,      0,      0,      0,      0,      // 0x80
    0,      0,      0,      0,      0,      0,      0,      0,      // 0x88
    0,      0,      0,      0,      0,      0,      0,      0,      // 0x90
    0,      0,      0,      0,      0,      0,      0,      0,      // 0x98
    0x00A0, 0x2018, 0x2019, 0x00A3, 0x20AC, 0x20AF, 0x00A6, 0x00A7, // 0xA0
    0x00A8, 0x00A9, 0x037A, 0x00AB, 0x00AC, 0x00AD, 0,      0x2015, // 0xA8
    0x00B0, 0x00B1, 0x00B2, 0x00B3, 0x0384, 0x0385, 0x0386, 0x00B7, // 0xB0
    0x0388, 0x0389, 0x038A, 0x00BB, 0x038C, 0x00BD, 0x038E, 0x038F, // 0xB8
});

// Each UTF-16 unit's byte in the code page, 0 where it has none (U+0000
// is below the upper half and handled there).
class ReverseTable {
public:
    explicit ReverseTable(const UpperHalf& half) : m_bytes(std::make_unique<std::array<uchar, 65536>>())
    {
        m_bytes->fill(0);
        for (int i = 0; i < 128; ++i) {
            (*m_bytes)[i] = uchar(i);
            if (half[i])
                (*m_bytes)[half[i]] = uchar(0x80 + i);
        }
    }
    // 0 for a character the code page cannot hold, U+0000 aside.
    uchar operator[](char16_t c) const { return (*m_bytes)[c]; }

private:
    std::unique_ptr<std::array<uchar, 65536>> m_bytes;
};

const ReverseTable& reverseTable(Encoding encoding)
{
    static const ReverseTable w(windows1253);
    static const ReverseTable iso(iso8859_7);
    return encoding == Encoding::Windows1253 ? w : iso;
}

bool isGreekLetter(uchar b)
{
    return (b >= 0xB8 && b <= 0xFE && b != 0xBB && b != 0xBD && b != 0xD2);
}

// What one pass over the bytes tells of the two Greek code pages.
struct CodePages {
    bool windows = true; // every byte defined in Windows-1253
    bool iso = true;     // every byte defined in ISO-8859-7
    Encoding likelier = Encoding::Windows1253; // where both are
};

// With every byte defined in both, the two read alike but for a few bytes
// of 0xA0-0xBF. Ά, at 0xA2 in Windows-1253 and 0xB6 in ISO-8859-7, stands
// before a letter, where the other code page's ’ (0xA2) follows one or
// stands alone and its ¶ (0xB6) hardly ever comes. ISO-8859-7's ‘ and €
// (0xA1, 0xA4) are ΅ and ¤ in Windows-1253, which texts hardly use.
// Windows-1253 when nothing tells. On Debian's Greek translations and
// made texts, cut into pieces of 80 bytes up and saved in each code page,
// this told 5281 of 5282 files right where libuchardet 0.0.7 told 5236.
CodePages scanCodePages(const QByteArray& bytes)
{
    enum : uchar { NotWindows = 1, NotIso = 2, Telling = 4 };
    static const std::array<uchar, 256> classes = [] {
        std::array<uchar, 256> c{};
        for (int i = 0; i < 128; ++i)
            c[0x80 + i] = (windows1253[i] ? 0 : NotWindows) | (iso8859_7[i] ? 0 : NotIso);
        for (const int b : {0xA1, 0xA2, 0xA4, 0xB6})
            c[b] |= Telling;
        return c;
    }();
    uchar seen = 0;
    qsizetype windows = 0;
    qsizetype iso = 0;
    const qsizetype n = bytes.size();
    const auto* p = reinterpret_cast<const uchar*>(bytes.constData());
    for (qsizetype i = 0; i < n; ++i) {
        const uchar kind = classes[p[i]];
        seen |= kind;
        if (!(kind & Telling))
            continue;
        const bool beforeLetter = i + 1 < n && isGreekLetter(p[i + 1]);
        if (p[i] == 0xA2)
            ++(beforeLetter ? windows : iso);
        else if (p[i] == 0xB6)
            ++(beforeLetter ? iso : windows);
        else
            ++iso;
    }
    return {!(seen & NotWindows), !(seen & NotIso), iso > windows ? Encoding::Iso8859_7 : Encoding::Windows1253};
}

// Every byte defined in the code page.
QString decodeCodePage(const QByteArray& bytes, Encoding encoding)
{
    using Table = std::array<char16_t, 256>;
    static const auto whole = [](const UpperHalf& half) {
        Table t{};
        for (int i = 0; i < 128; ++i) {
            t[i] = char16_t(i);
            t[0x80 + i] = half[i];
        }
        return t;
    };
    static const Table windows = whole(windows1253);
    static const Table iso = whole(iso8859_7);
    const Table& table = encoding == Encoding::Windows1253 ? windows : iso;
    QString text(bytes.size(), Qt::Uninitialized);
    char16_t* out = reinterpret_cast<char16_t*>(text.data());
    for (const char b : bytes)
        *out++ = table[uchar(b)];
    return text;
}

std::optional<QString> decodeUtf16(const QByteArray& bytes, Encoding encoding)
{
    const qsizetype units = (bytes.size() - 2) / 2;
    if (bytes.size() % 2 != 0)
        return std::nullopt;
    QString text(units, Qt::Uninitialized);
    // Every unit as it is, a lone surrogate too: it comes back the same.
    if (encoding == Encoding::Utf16LE)
        qFromLittleEndian<char16_t>(bytes.constData() + 2, units, text.data());
    else
        qFromBigEndian<char16_t>(bytes.constData() + 2, units, text.data());
    return text;
}

std::optional<QString> decodeSystem(const QByteArray& bytes, Encoding encoding)
{
    // Qt's check stops at the first fault, where decoding a whole Greek
    // code page file as UTF-8 would go on to its end.
    if (encoding == Encoding::Utf8 && !QByteArrayView(bytes).isValidUtf8())
        return std::nullopt;
    QStringDecoder decode(encoding == Encoding::Utf8 ? QStringConverter::Utf8 : QStringConverter::System, flags);
    QString text = decode(bytes);
    if (decode.hasError())
        return std::nullopt;
    return text;
}

// The share of the bytes above 0x7F in well-formed sequences above which
// bytes that are no valid UTF-8 are UTF-8 all the same. bench_almostutf8,
// on the system's translations cut into pieces of 24 bytes up: Greek in
// either code page reaches 0.25, in capitals with their accents 0.8 in a
// few short pieces (0.31 in pieces of 400 bytes up); UTF-8 with its last
// character cut 0.5 and with one stray byte 0.67 at the least.
struct Share {
    qsizetype num;
    qsizetype den;
};
constexpr Share kAlmostUtf8Share{1, 2};

bool isCodePage(Encoding encoding)
{
    return encoding == Encoding::Windows1253 || encoding == Encoding::Iso8859_7;
}

bool isUtf16(Encoding encoding)
{
    return encoding == Encoding::Utf16LE || encoding == Encoding::Utf16BE;
}

} // namespace

Encoding systemEncoding()
{
    static const Encoding system = [] {
        QStringEncoder encode(QStringConverter::System, flags);
        const QByteArray probe = encode(QStringLiteral("\u00E9\U0001F600"));
        return probe == "\xC3\xA9\xF0\x9F\x98\x80" ? Encoding::Utf8 : Encoding::Local;
    }();
    return system;
}

QString encodingName(Encoding encoding)
{
    switch (encoding) {
    case Encoding::Utf8:
        return QStringLiteral("UTF-8");
    case Encoding::Utf16LE:
        return QStringLiteral("UTF-16 LE");
    case Encoding::Utf16BE:
        return QStringLiteral("UTF-16 BE");
    case Encoding::Windows1253:
        return QStringLiteral("Windows-1253");
    case Encoding::Iso8859_7:
        return QStringLiteral("ISO-8859-7");
    case Encoding::Local:
        break;
    }
#ifdef Q_OS_WIN
    // The toolkit calls it only "Locale"; the user knows it by its number.
    return QStringLiteral("Windows-%1").arg(::GetACP());
#else
    return QString::fromLatin1(QStringConverter::nameForEncoding(QStringConverter::System));
#endif
}

std::optional<QString> decodeIn(const QByteArray& bytes, Encoding encoding)
{
    if (isUtf16(encoding)) {
        if (!bytes.startsWith(encoding == Encoding::Utf16LE ? "\xFF\xFE" : "\xFE\xFF"))
            return std::nullopt;
        return decodeUtf16(bytes, encoding);
    }
    if (isCodePage(encoding)) {
        const CodePages pages = scanCodePages(bytes);
        if (!(encoding == Encoding::Windows1253 ? pages.windows : pages.iso))
            return std::nullopt;
        return decodeCodePage(bytes, encoding);
    }
    if (encoding == Encoding::Utf8 && !QByteArrayView(bytes).isValidUtf8())
        return runtime::decodeUtf8Keeping(bytes);
    return decodeSystem(bytes, encoding);
}

Utf8Share utf8Share(const QByteArray& bytes)
{
    Utf8Share share;
    const qsizetype n = bytes.size();
    const auto* p = reinterpret_cast<const uchar*>(bytes.constData());
    bool inFault = false;
    for (qsizetype i = 0; i < n;) {
        if (p[i] < 0x80) {
            inFault = false;
            ++i;
            continue;
        }
        const int length = runtime::utf8SequenceAt(p + i, n - i);
        share.high += std::max(length, 1);
        share.inSequences += length;
        if (length > 0)
            ++share.sequences;
        else if (!inFault)
            ++share.faults;
        inFault = length == 0;
        i += std::max(length, 1);
    }
    return share;
}

bool isAlmostUtf8(const Utf8Share& share)
{
    // And more sequences than faults: in a text of a few letters one pair
    // proves nothing.
    return share.sequences > share.faults
        && share.inSequences * kAlmostUtf8Share.den > share.high * kAlmostUtf8Share.num;
}

std::optional<DecodedText> decodeBytes(const QByteArray& bytes)
{
    for (const Encoding utf16 : {Encoding::Utf16LE, Encoding::Utf16BE})
        if (std::optional<QString> text = decodeIn(bytes, utf16))
            return DecodedText{std::move(*text), utf16};
    const Encoding system = systemEncoding();
    if (std::optional<QString> text = decodeSystem(bytes, system))
        return DecodedText{std::move(*text), system};

    if (system == Encoding::Utf8 && isAlmostUtf8(utf8Share(bytes)))
        return DecodedText{runtime::decodeUtf8Keeping(bytes), Encoding::Utf8};

    const CodePages pages = scanCodePages(bytes);
    if (!pages.windows && !pages.iso)
        return std::nullopt;
    const Encoding codePage = !pages.iso ? Encoding::Windows1253 : !pages.windows ? Encoding::Iso8859_7 : pages.likelier;
    return DecodedText{decodeCodePage(bytes, codePage), codePage};
}

namespace {

// The first byte of the first sequence that is no UTF-8; the size when
// every one is.
qsizetype firstInvalidUtf8(const QByteArray& bytes)
{
    const auto* p = reinterpret_cast<const uchar*>(bytes.constData());
    const qsizetype n = bytes.size();
    for (qsizetype i = 0; i < n;) {
        const int length = runtime::utf8SequenceAt(p + i, n - i);
        if (length == 0)
            return i;
        i += length;
    }
    return n;
}

qsizetype firstUndefined(const QByteArray& bytes, const UpperHalf& half)
{
    const qsizetype n = bytes.size();
    for (qsizetype i = 0; i < n; ++i) {
        const uchar b = uchar(bytes.at(i));
        if (b >= 0x80 && !half[b - 0x80])
            return i;
    }
    return n;
}

} // namespace

qsizetype firstUndecodable(const QByteArray& bytes)
{
    // Each encoding fails somewhere; the bytes are no text from where the
    // last of them has failed.
    qsizetype at = std::max(firstUndefined(bytes, windows1253), firstUndefined(bytes, iso8859_7));
    // A UTF-16 mark and an odd length: the last byte is half a unit.
    if ((bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF")) && bytes.size() % 2 != 0)
        at = std::max(at, bytes.size() - 1);
    if (systemEncoding() == Encoding::Utf8)
        at = std::max(at, firstInvalidUtf8(bytes));
    return std::min(at, std::max<qsizetype>(bytes.size() - 1, 0));
}

std::optional<QByteArray> encodeIn(const QString& text, Encoding encoding)
{
    if (isUtf16(encoding)) {
        QByteArray bytes(2 + text.size() * 2, Qt::Uninitialized);
        char* out = bytes.data();
        if (encoding == Encoding::Utf16LE) {
            out[0] = '\xFF';
            out[1] = '\xFE';
            qToLittleEndian<char16_t>(text.utf16(), text.size(), out + 2);
        } else {
            out[0] = '\xFE';
            out[1] = '\xFF';
            qToBigEndian<char16_t>(text.utf16(), text.size(), out + 2);
        }
        return bytes;
    }
    if (isCodePage(encoding)) {
        const ReverseTable& table = reverseTable(encoding);
        QByteArray bytes(text.size(), Qt::Uninitialized);
        char* out = bytes.data();
        for (const QChar c : text) {
            const uchar b = table[c.unicode()];
            if (!b && c.unicode())
                return std::nullopt;
            *out++ = char(b);
        }
        return bytes;
    }
    QStringEncoder encode(encoding == Encoding::Utf8 ? QStringConverter::Utf8 : QStringConverter::System, flags);
    QByteArray bytes = encode(text);
    if (encode.hasError())
        return encoding == Encoding::Utf8 ? runtime::encodeUtf8Keeping(text) : std::nullopt;
    return bytes;
}

qsizetype firstUnfit(const QString& text, Encoding encoding)
{
    if (isUtf16(encoding))
        return -1;
    const qsizetype n = text.size();
    if (isCodePage(encoding)) {
        const ReverseTable& table = reverseTable(encoding);
        for (qsizetype i = 0; i < n; ++i)
            if (!table[text.at(i).unicode()] && !text.at(i).isNull())
                return i;
        return -1;
    }
    if (encoding == Encoding::Utf8) {
        for (qsizetype i = 0; i < n; ++i) {
            const QChar c = text.at(i);
            if (c.isHighSurrogate() && i + 1 < n && text.at(i + 1).isLowSurrogate())
                ++i;
            else if (c.isSurrogate() && !isStrayByte(c.unicode()))
                return i;
        }
        return -1;
    }
    // The system's own: one character at a time (asked only once the whole
    // has failed).
    for (qsizetype i = 0; i < n; ++i) {
        const qsizetype length = text.at(i).isHighSurrogate() && i + 1 < n && text.at(i + 1).isLowSurrogate() ? 2 : 1;
        if (!encodeIn(text.mid(i, length), encoding))
            return i;
        i += length - 1;
    }
    return -1;
}

} // namespace kelvane
