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

// bench_readlimit, Release build: opening a file and saving it again peaks
// at about 5.6 (Greek lines) to 8.4 (Latin lines) times the file's bytes,
// 10 times for one long line. The limit leaves the text area at most half
// of the machine's memory at that worst rate, and no more than the process
// may still take.
constexpr qint64 bytesPerFileByte = 10;
// The text area counts positions in int; and beyond this a file takes
// minutes to lay out, whatever the memory.
constexpr qint64 ceiling = qint64(1) << 30;

std::atomic<qint64> limitOfTheCaller{0};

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

qint64 limitOfTheMachine()
{
    qint64 memory = physicalMemory();
    if constexpr (sizeof(void*) < 8)
        memory = std::min(memory, qint64(2) << 30);
    return std::min(ceiling, std::min(memory / 2, memoryHeadroom()) / bytesPerFileByte);
}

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
    const qint64 own = limitOfTheCaller.load();
    if (own > 0)
        return own;
    // Afresh each time: what the process and its group use changes.
    return limitOfTheMachine();
}

void setReadLimit(qint64 bytes)
{
    limitOfTheCaller.store(std::max<qint64>(bytes, 0));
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
    const qint64 limit = readLimit();
    QByteArray bytes;
#ifdef Q_OS_UNIX
    bytes = posix::readFile(path, limit);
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
