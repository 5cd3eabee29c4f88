// SPDX-FileCopyrightText: 2026 Seed 814351b9 maintainers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// Any bytes through Open's read path: either refused as no text, naming a byte,
// or accepted in the encoding a model of the files that must open allows,
// put in the text area, read back and written through Save As's write path
// in that encoding, and the file written is the same bytes, stray bytes in
// UTF-8 included. Then an edit away from them leaves them as they were.

#include "fuzzapp.h"

#include "editor/textarea/richtextbox.h"
#include "editor/files/filefailure.h"
#include "editor/files/textcodec.h"
#include "editor/files/textfile.h"
#include "runtime/failure.h"

#include <QFile>
#include <QStringConverter>
#include <QStringDecoder>
#include <QTemporaryDir>
#include <QTextDocument>
#include <cstdint>
#include <memory>
#include <optional>

namespace {

// The model of the files that must open: well-formed UTF-8 (no overlong
// form, no surrogate, nothing past U+10FFFF), a byte-order mark and every
// noncharacter included, each code point decoded on its own. Each byte
// that starts no well-formed sequence is a fault, which the decoded text
// keeps as U+DC00 + the byte; `stats` counts the bytes above 0x7F, those
// in sequences, the sequences and the runs of faults.
struct Utf8Stats {
    size_t high = 0;
    size_t inSequences = 0;
    size_t sequences = 0;
    size_t faultRuns = 0;
};

QString decodeUtf8(const uint8_t* p, size_t n, Utf8Stats& stats)
{
    QString out;
    size_t i = 0;
    bool inFault = false;
    while (i < n) {
        const uint8_t b = p[i];
        int more = -1;
        char32_t cp = 0;
        uint8_t lo = 0x80, hi = 0xBF; // the range of the second byte
        if (b < 0x80) {
            more = 0;
            cp = b;
        } else if (b >= 0xC2 && b <= 0xDF) {
            more = 1;
            cp = b & 0x1F;
        } else if (b >= 0xE0 && b <= 0xEF) {
            more = 2;
            cp = b & 0x0F;
            if (b == 0xE0)
                lo = 0xA0;
            if (b == 0xED)
                hi = 0x9F;
        } else if (b >= 0xF0 && b <= 0xF4) {
            more = 3;
            cp = b & 0x07;
            if (b == 0xF0)
                lo = 0x90;
            if (b == 0xF4)
                hi = 0x8F;
        }
        bool wellFormed = more >= 0 && n - i - 1 >= size_t(more);
        for (int k = 1; wellFormed && k <= more; ++k) {
            const uint8_t c = p[i + k];
            if (k == 1 ? (c < lo || c > hi) : (c < 0x80 || c > 0xBF))
                wellFormed = false;
            cp = (cp << 6) | (c & 0x3F);
        }
        if (!wellFormed) {
            ++stats.high;
            if (!inFault)
                ++stats.faultRuns;
            inFault = true;
            out += QChar(char16_t(0xDC00 + b));
            ++i;
            continue;
        }
        inFault = false;
        if (more > 0) {
            stats.high += size_t(more) + 1;
            stats.inSequences += size_t(more) + 1;
            ++stats.sequences;
        }
        i += size_t(more) + 1;
        if (cp < 0x10000) {
            out += QChar(char16_t(cp));
        } else {
            out += QChar(char16_t(0xD800 + ((cp - 0x10000) >> 10)));
            out += QChar(char16_t(0xDC00 + ((cp - 0x10000) & 0x3FF)));
        }
    }
    return out;
}

// A UTF-16 file with its mark: every unit as it is, a lone surrogate too.
std::optional<QString> decodeUtf16(const uint8_t* p, size_t n)
{
    const bool little = n >= 2 && p[0] == 0xFF && p[1] == 0xFE;
    const bool big = n >= 2 && p[0] == 0xFE && p[1] == 0xFF;
    if ((!little && !big) || n % 2 != 0)
        return std::nullopt;
    QString out;
    for (size_t i = 2; i < n; i += 2)
        out += QChar(little ? char16_t(p[i] | p[i + 1] << 8) : char16_t(p[i] << 8 | p[i + 1]));
    return out;
}

// The bytes each Greek code page leaves undefined, as its standard gives
// them; ISO-8859-7's C1 controls are no text either.
bool definedIn(kelvane::Encoding page, const uint8_t* p, size_t n)
{
    const QByteArray undefined = page == kelvane::Encoding::Windows1253
                                     ? QByteArray("\x81\x88\x8A\x8C\x8D\x8E\x8F\x90\x98\x9A\x9C\x9D\x9E\x9F\xAA\xD2\xFF")
                                     : QByteArray("\xAE\xD2\xFF");
    for (size_t i = 0; i < n; ++i)
        if (undefined.contains(char(p[i])) || (page == kelvane::Encoding::Iso8859_7 && p[i] >= 0x80 && p[i] < 0xA0))
            return false;
    return true;
}

QTemporaryDir* dir;
kelvane::RichTextBox* box;
// The toolkit's reading of each code page, where it has one, for the
// characters of its defined bytes.
QStringDecoder* windows1253;
QStringDecoder* iso8859_7;

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz::startApplication();
    // The model knows one encoding only: the one Qt gives Unix systems.
    QStringEncoder encode(QStringConverter::System);
    if (QByteArray(encode(QStringLiteral("\u00E9\U0001F600"))) != "\xC3\xA9\xF0\x9F\x98\x80") {
        std::fprintf(stderr, "the system encoding is not UTF-8\n");
        std::exit(1);
    }
    dir = new QTemporaryDir;
    box = new kelvane::RichTextBox;
    windows1253 = new QStringDecoder("windows-1253", QStringConverter::Flag::Stateless);
    iso8859_7 = new QStringDecoder("ISO-8859-7", QStringConverter::Flag::Stateless);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const QString in = dir->filePath(QStringLiteral("in.txt"));
    const QString out = dir->filePath(QStringLiteral("out.txt"));
    {
        QFile file(in);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
            fuzz::fail("the input file could not be written");
    }
    using kelvane::Encoding;
    // What must open, in the order Open tries: UTF-16 with a mark, UTF-8,
    // UTF-8 but for a few bytes (more than half of the bytes above 0x7F in
    // sequences, more sequences than runs of faults), then the one code page
    // that defines every byte; of two, either.
    std::optional<QString> expected = decodeUtf16(data, size);
    QList<Encoding> allowed;
    Utf8Stats stats;
    const QString utf8 = expected ? QString() : decodeUtf8(data, size, stats);
    const bool faults = stats.high > stats.inSequences;
    if (expected) {
        allowed = {data[0] == 0xFF ? Encoding::Utf16LE : Encoding::Utf16BE};
    } else if (!faults || (stats.sequences > stats.faultRuns && 2 * stats.inSequences > stats.high)) {
        expected = utf8;
        allowed = {Encoding::Utf8};
    } else {
        for (const Encoding page : {Encoding::Windows1253, Encoding::Iso8859_7})
            if (definedIn(page, data, size))
                allowed.append(page);
    }

    kelvane::DecodedText read;
    try {
        read = kelvane::readTextFile(in);
    } catch (const kelvane::FileFailure& failure) {
        if (!allowed.isEmpty())
            fuzz::fail("text in a known encoding refused", expected.value_or(QString()), failure.message());
        // The message names a byte of the file.
        if (failure.cause() != kelvane::FileFailure::Cause::NotText || failure.amount() < 0
            || failure.amount() >= qint64(size))
            fuzz::fail("refused without the byte where it stops being text", QString::number(size),
                       QString::number(failure.amount()));
        return 0;
    }
    const QString& text = read.text;
    if (!allowed.contains(read.encoding))
        fuzz::fail("read in an encoding the bytes do not allow", kelvane::encodingName(allowed.value(0)),
                   kelvane::encodingName(read.encoding));
    if (!expected) {
        QStringDecoder* page = read.encoding == Encoding::Windows1253 ? windows1253 : iso8859_7;
        if (page->isValid())
            expected = page->decode(bytes);
    }
    if (expected && text != *expected)
        fuzz::fail("the file read as other characters", *expected, text);
    const bool codePage = read.encoding == Encoding::Windows1253 || read.encoding == Encoding::Iso8859_7;
    if (codePage && text.contains(QChar::ReplacementCharacter))
        fuzz::fail("a byte became the replacement character", QString(), text);

    // Into the area as Open puts it there: built away from it, in pieces of
    // a size the input picks, and taken in.
    const qsizetype piece = size ? 1 + data[size - 1] % 16 : 1;
    std::unique_ptr<QTextDocument> old =
        box->adopt(kelvane::DocumentBuilder::build(text, box->recipe(), {}, piece));
    old.reset();
    if (box->Text() != text)
        fuzz::fail("Text() differs from the text read", text, box->Text());
    // Out of it as Save As takes it.
    const QString back = kelvane::PlainText::join(box->rawText());
    if (back != text)
        fuzz::fail("the text for Save As differs from the text read", text, back);

    try {
        kelvane::writeTextFile(out, back, read.encoding);
    } catch (const runtime::Failure& failure) {
        fuzz::fail("the text read could not be written", QString(), failure.message());
    }
    QFile file(out);
    if (!file.open(QIODevice::ReadOnly))
        fuzz::fail("the written file cannot be read");
    const QByteArray written = file.readAll();
    if (written != bytes)
        fuzz::fail("the written bytes differ from the file read", QString::fromLatin1(bytes.toHex()),
                   QString::fromLatin1(written.toHex()));

    // A letter typed at the start leaves every other byte as it was.
    box->moveCursor(QTextCursor::Start);
    box->insertPlainText(QStringLiteral("x"));
    QByteArray edited = bytes;
    if (read.encoding == Encoding::Utf16LE)
        edited.insert(2, QByteArray("x\0", 2));
    else if (read.encoding == Encoding::Utf16BE)
        edited.insert(2, QByteArray("\0x", 2));
    else
        edited.prepend('x');
    try {
        kelvane::writeTextFile(out, kelvane::PlainText::join(box->rawText()), read.encoding);
    } catch (const runtime::Failure& failure) {
        fuzz::fail("the edited text could not be written", QString(), failure.message());
    }
    file.close();
    if (!file.open(QIODevice::ReadOnly))
        fuzz::fail("the written file cannot be read");
    const QByteArray again = file.readAll();
    if (again != edited)
        fuzz::fail("an edit at the start changed other bytes", QString::fromLatin1(edited.toHex()),
                   QString::fromLatin1(again.toHex()));
    return 0;
}
