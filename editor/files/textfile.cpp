// SPDX-FileCopyrightText: 2026 Seed 814351b9 maintainers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "textfile.h"

#include "filefailure.h"
#include "memorylimit.h"

#include <algorithm>
#include <atomic>

#ifdef Q_OS_UNIX
#include "posixfile.h"

// sysconf() and the names of its values: without them the machine's memory
// would silently be taken for a small one's.
#include <unistd.h>
#else
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#endif

namespace kelvane {

namespace {

// What the text area will take for a file, from bench_readlimit (Release
// build, Open and then Save As of 50 MB of ordinary lines and one long line,
// 10 MB of empty lines, CR LF lines and a letter a line). In use: 5.0 (Greek
// lines) to 8.0 (Latin lines) bytes per byte, and per line 145 (empty lines)
// to 182 (a letter a line) with its bytes, so that 6 a byte and 180 a line
// cover each kind (Latin lines of 57 bytes: 9.2 for 8.0) without taking the
// lines of ordinary text twice, which refused a file of 1 GiB that opens
// in 5 GB. Mapped, as an address-space limit
// counts: 10 to 11 per byte and 190 to 250 per line more, beyond the 200 MB
// or so that the threads of the work reserve whatever the file (400 MB with
// many lines, of which the allocator reserves less where it has less room).
struct Cost {
    qint64 fixed;
    qint64 perByte;
    qint64 perLine; // a paragraph of the document: a line, or a piece of a long one
};
constexpr Cost inUse{0, 6, 180};
constexpr Cost mapped{qint64(256) << 20, 12, 280};
// A line longer than this many characters is cut into pieces that long at
// the least: a paragraph more each.
constexpr qint64 pieceAtLeast = 2048;
// The text area counts positions in int; and beyond this a file takes
// minutes to lay out, whatever the memory.
constexpr qint64 ceiling = qint64(1) << 30;

std::atomic<qint64> limitOfTheCaller{0};
std::atomic<qint64> budgetOfTheCaller{0};

using Cause = FileFailure::Cause;

[[noreturn]] void fail(const QString& path, Cause cause, const QString& why, qint64 amount = -1)
{
    throw FileFailure(path, cause, why, 0, amount);
}

[[noreturn]] void failWithoutName()
{
    fail(QString(), Cause::NoName, QStringLiteral("no file name"));
}

qint64 physicalMemory()
{
#if defined(Q_OS_UNIX) && defined(_SC_PHYS_PAGES) && defined(_SC_PAGESIZE)
    const long pages = ::sysconf(_SC_PHYS_PAGES);
    const long pageSize = ::sysconf(_SC_PAGESIZE);
    if (pages > 0 && pageSize > 0)
        return qint64(pages) * pageSize;
#endif
    // Unknown: the memory of a small machine.
    return qint64(4) << 30;
}

// The memory the text area may take, in use and mapped.
struct Budget {
    qint64 inUse;
    qint64 mapped;
};

Budget budget()
{
    const qint64 own = budgetOfTheCaller.load();
    if (own > 0)
        return {own, kNoMemoryLimit};
    qint64 memory = physicalMemory();
    if constexpr (sizeof(void*) < 8)
        memory = std::min(memory, qint64(2) << 30);
    // Afresh each time: what the process and its group use changes.
    const MemoryRoom room = memoryRoom();
    return {std::min(memory / 2, room.resident), room.mapped};
}

qint64 costOf(const Cost& cost, qint64 bytes, qint64 paragraphs)
{
    return cost.fixed + bytes * cost.perByte + paragraphs * cost.perLine;
}

bool fits(const Budget& b, qint64 bytes, qint64 paragraphs)
{
    return costOf(inUse, bytes, paragraphs) <= b.inUse
        && (b.mapped == kNoMemoryLimit || costOf(mapped, bytes, paragraphs) <= b.mapped);
}

// The largest file of ordinary text that fits.
qint64 limitFor(const Budget& b)
{
    const qint64 own = limitOfTheCaller.load();
    if (own > 0)
        return own;
    qint64 bytes = std::min(ceiling, b.inUse / inUse.perByte);
    if (b.mapped != kNoMemoryLimit)
        bytes = std::min(bytes, std::max<qint64>(b.mapped - mapped.fixed, 0) / mapped.perByte);
    return std::max<qint64>(bytes, 0);
}

// The paragraphs the text area will make of a file's bytes, counted as they
// are read: each LF, CR (CR LF once), U+2029 and frame mark, in UTF-8, a
// code page or UTF-16 (told by its mark), and a piece more for each
// pieceAtLeast bytes of the file, which may all be one line.
class Paragraphs {
public:
    void take(const char* data, qint64 size)
    {
        const auto* p = reinterpret_cast<const uchar*>(data);
        qint64 i = 0;
        for (; i < size && (m_seen < 2 || m_utf16); ++i)
            takeByte(p[i]);
        // UTF-8 or a code page: only a few bytes can end a paragraph, and
        // most bytes are none of them.
        for (; i < size; ++i) {
            const uchar b = p[i];
            if (b == '\n' || b == '\r' || b == 0xA9 || b == 0x90 || b == 0x91)
                takeUtf8(b);
            else
                m_beforeLast = m_last, m_last = b;
        }
        m_bytes += size;
    }
    qint64 count() const { return 1 + m_breaks + m_bytes / pieceAtLeast; }

private:
    void takeByte(uchar b)
    {
        // The first two bytes may be a UTF-16 mark.
        if (m_seen < 2) {
            m_mark[m_seen++] = b;
            if (m_seen == 2 && ((m_mark[0] == 0xFF && m_mark[1] == 0xFE) || (m_mark[0] == 0xFE && m_mark[1] == 0xFF))) {
                m_utf16 = m_mark[0] == 0xFF ? 1 : 2;
                return;
            }
            takeUtf8(b);
            return;
        }
        if (m_utf16) {
            if (!m_odd) {
                m_half = b;
            } else {
                const char16_t unit = m_utf16 == 1 ? char16_t(m_half | b << 8) : char16_t(m_half << 8 | b);
                if (unit == u'\n')
                    m_breaks += m_lastUnit != u'\r';
                else if (unit == u'\r' || unit == 0x2029 || unit == 0xFDD0 || unit == 0xFDD1)
                    ++m_breaks;
                m_lastUnit = unit;
            }
            m_odd = !m_odd;
            return;
        }
        takeUtf8(b);
    }
    void takeUtf8(uchar b)
    {
        if (b == '\n')
            m_breaks += m_last != '\r';
        else if (b == '\r')
            ++m_breaks;
        else if ((b == 0xA9 && m_last == 0x80 && m_beforeLast == 0xE2)
                 || ((b == 0x90 || b == 0x91) && m_last == 0xB7 && m_beforeLast == 0xEF))
            ++m_breaks;
        m_beforeLast = m_last;
        m_last = b;
    }

    qint64 m_bytes = 0;
    qint64 m_breaks = 0;
    uchar m_mark[2] = {0, 0};
    int m_seen = 0;
    int m_utf16 = 0; // 1 little-endian, 2 big-endian
    bool m_odd = false;
    uchar m_half = 0;
    char16_t m_lastUnit = 0;
    uchar m_last = 0;
    uchar m_beforeLast = 0;
};

DecodedText decodeText(const QString& path, const QByteArray& bytes)
{
    std::optional<DecodedText> decoded = decodeBytes(bytes);
    if (!decoded)
        fail(path, Cause::NotText, QStringLiteral("not text in any encoding known here"), firstUndecodable(bytes));
    return std::move(*decoded);
}

QByteArray encodeText(const QString& path, const QString& text, Encoding encoding)
{
    std::optional<QByteArray> bytes = encodeIn(text, encoding);
    if (!bytes) {
        const qsizetype at = std::max<qsizetype>(firstUnfit(text, encoding), 0);
        const QChar c = at < text.size() ? text.at(at) : QChar();
        const bool pair = c.isHighSurrogate() && at + 1 < text.size() && text.at(at + 1).isLowSurrogate();
        FileFailure failure(path, Cause::Unfit,
                            QStringLiteral("a character that ") + encodingName(encoding) + QStringLiteral(" cannot hold"), 0,
                            pair ? QChar::surrogateToUcs4(c, text.at(at + 1)) : c.unicode());
        failure.encoding = encodingName(encoding);
        throw failure;
    }
    return std::move(*bytes);
}

#ifndef Q_OS_UNIX
const QString notPlain = QStringLiteral("not a plain file");
const QString tooLarge = QStringLiteral("larger than the text area can hold");
const QString grew = QStringLiteral("more bytes than the file's size said");
#endif

} // namespace

qint64 readLimit()
{
    return limitFor(budget());
}

void setReadLimit(qint64 bytes)
{
    limitOfTheCaller.store(std::max<qint64>(bytes, 0));
}

void setReadBudget(qint64 bytes)
{
    budgetOfTheCaller.store(std::max<qint64>(bytes, 0));
}

bool fileExists(const QString& path)
{
#ifdef Q_OS_UNIX
    return posix::somethingAt(path);
#else
    return QFileInfo(path).isFile();
#endif
}

DecodedText readTextFile(const QString& path)
{
    if (path.isEmpty())
        failWithoutName();
    const Budget room = budget();
    const qint64 limit = limitFor(room);
    Paragraphs paragraphs;
    QByteArray bytes;
#ifdef Q_OS_UNIX
    qint64 taken = 0;
    bytes = posix::readFile(path, limit, [&](const char* data, qint64 size) {
        paragraphs.take(data, size);
        taken += size;
        return fits(room, taken, paragraphs.count());
    });
#else
    {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            fail(path, file.exists() ? Cause::Other : Cause::Missing, file.errorString());
        if (file.isSequential())
            fail(path, Cause::NotPlain, notPlain);
        const qint64 size = file.size();
        if (size > limit)
            fail(path, Cause::TooLarge, tooLarge, limit);
        bytes = file.read(size + 1);
        if (file.error() != QFileDevice::NoError)
            fail(path, Cause::Other, file.errorString());
        // What the file held when the read began.
        if (bytes.size() > size && size == 0)
            fail(path, Cause::NotPlain, grew);
        bytes.truncate(size);
        paragraphs.take(bytes.constData(), bytes.size());
        // Its lines take more than the memory: no one limit in bytes to name.
        if (!fits(room, bytes.size(), paragraphs.count()))
            fail(path, Cause::TooLarge, tooLarge);
    }
#endif
    return decodeText(path, bytes);
}

void writeTextFile(const QString& path, const QString& text, Encoding encoding)
{
    if (path.isEmpty())
        failWithoutName();
    writeFileBytes(path, encodeText(path, text, encoding));
}

void writeFileBytes(const QString& path, const QByteArray& bytes)
{
    if (path.isEmpty())
        failWithoutName();
#ifdef Q_OS_UNIX
    posix::writeFile(path, bytes);
#else
    QSaveFile file(path);
    // Unbuffered: a write cut short (a full disk) must show here, as a
    // buffered one would be lost when commit() flushes.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        fail(path, Cause::Other, file.errorString());
    if (file.write(bytes) != bytes.size())
        fail(path, Cause::Other, QStringLiteral("the file could not be written whole"));
    if (writeAbandoned()) {
        file.cancelWriting();
        fail(path, Cause::Abandoned, QStringLiteral("the save was abandoned"));
    }
    if (!file.commit())
        fail(path, Cause::Other, file.errorString());
#endif
}

} // namespace kelvane
