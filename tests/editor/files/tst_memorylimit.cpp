// SPDX-FileCopyrightText: 2026 Seed 814351b9 maintainers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The memory the process may still take, read from fake control-group
// trees and address-space limits, and Open's size limit under a real
// address-space limit, in a child process.

#include "editor/filebox.h"
#include "editor/frmmain.h"
#include "editor/files/memorylimit.h"
#include "editor/textarea/richtextbox.h"
#include "editor/files/textfile.h"

#include "support/failuretexts.h"
#include "support/fileanswer.h"
#include "support/process.h"
#include "support/scripted.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>

#ifdef Q_OS_UNIX
#include <sys/resource.h>
#include <unistd.h>
#endif

using kelvane::kNoMemoryLimit;
using kelvane::MemorySource;

namespace {

constexpr qint64 MB = qint64(1) << 20;

// "folder/file=contents" entries, folders made as needed.
using Tree = QStringList;

void makeTree(const QString& root, const Tree& tree)
{
    for (const QString& entry : tree) {
        const qsizetype eq = entry.indexOf(QLatin1Char('='));
        const QString path = root + QLatin1Char('/') + entry.left(eq);
        QVERIFY(QDir().mkpath(QFileInfo(path).path()));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(entry.mid(eq + 1).toUtf8());
    }
}

QString mb(qint64 n)
{
    return QString::number(n * MB);
}

const QString v1Unlimited = QStringLiteral("9223372036854771712\n");

} // namespace

class tst_memorylimit : public QObject {
    Q_OBJECT

private slots:
    void headroom_data();
    void headroom();
    void openHeedsTheAddressSpaceLimit();
    void linesCountAgainstTheMemory_data();
    void linesCountAgainstTheMemory();
    void manyLinesUnderAnAddressSpaceLimit_data();
    void manyLinesUnderAnAddressSpaceLimit();
    void unlimitedIsTheMachinesShare();
};

void tst_memorylimit::headroom_data()
{
    QTest::addColumn<Tree>("tree");
    QTest::addColumn<QByteArray>("groups");
    QTest::addColumn<qint64>("addressLimit");
    QTest::addColumn<qint64>("addressUsed");
    QTest::addColumn<qint64>("expected");

    const QByteArray slice = "0::/user.slice/app.slice/kelvane.scope\n";
    const QString scope = QStringLiteral("user.slice/app.slice/kelvane.scope/");
    const Tree unified{QStringLiteral("cgroup.controllers=cpu memory pids\n")};

    QTest::newRow("v2, no limit anywhere")
        << (unified + Tree{scope + QStringLiteral("memory.max=max\n"), scope + QStringLiteral("memory.current=") + mb(300)})
        << slice << qint64(-1) << qint64(0) << kNoMemoryLimit;
    // The container: 1.5 GB, 200 MB of it in use, 50 MB of which
    // are files' pages the kernel takes back first.
    QTest::newRow("v2, the group's own limit")
        << (unified
            + Tree{scope + QStringLiteral("memory.max=") + mb(1536), scope + QStringLiteral("memory.current=") + mb(200),
                   scope + QStringLiteral("memory.stat=anon 1000\nfile 9000\ninactive_file ") + mb(50)
                       + QStringLiteral("\nactive_file 5\n")})
        << slice << qint64(-1) << qint64(0) << 1386 * MB;
    QTest::newRow("v2, a slice above is tighter")
        << (unified
            + Tree{scope + QStringLiteral("memory.max=") + mb(4096), scope + QStringLiteral("memory.current=") + mb(100),
                   QStringLiteral("user.slice/app.slice/memory.max=") + mb(2048),
                   QStringLiteral("user.slice/app.slice/memory.current=") + mb(1900),
                   QStringLiteral("user.slice/memory.max=max\n"), QStringLiteral("user.slice/memory.current=") + mb(5000)})
        << slice << qint64(-1) << qint64(0) << 148 * MB;
    QTest::newRow("v2, more used than the limit")
        << (unified
            + Tree{scope + QStringLiteral("memory.max=") + mb(100), scope + QStringLiteral("memory.current=") + mb(120)})
        << slice << qint64(-1) << qint64(0) << qint64(0);
    // A container whose own group is the mount's root, named by its path on
    // the host.
    QTest::newRow("v2, the container's group at the root")
        << (unified + Tree{QStringLiteral("memory.max=") + mb(1536), QStringLiteral("memory.current=") + mb(36)})
        << QByteArray("0::/docker/0123abcd\n") << qint64(-1) << qint64(0) << 1500 * MB;
    QTest::newRow("v2 beside v1, its memory on v1")
        << Tree{QStringLiteral("unified/cgroup.procs=1\n"),
                QStringLiteral("memory/process_api/x/memory.limit_in_bytes=") + mb(1024),
                QStringLiteral("memory/process_api/x/memory.usage_in_bytes=") + mb(400),
                QStringLiteral("memory/process_api/x/memory.stat=cache 99\ninactive_file 1\ntotal_inactive_file ") + mb(100),
                QStringLiteral("memory/process_api/memory.limit_in_bytes=") + v1Unlimited,
                QStringLiteral("memory/memory.limit_in_bytes=") + v1Unlimited}
        << QByteArray("9:name=systemd:/\n4:memory:/process_api/x\n1:cpu:/\n0::/\n") << qint64(-1) << qint64(0)
        << 724 * MB;
    QTest::newRow("v1, a parent is tighter, combined controllers")
        << Tree{QStringLiteral("memory/a/b/memory.limit_in_bytes=") + v1Unlimited,
                QStringLiteral("memory/a/b/memory.usage_in_bytes=") + mb(10),
                QStringLiteral("memory/a/memory.limit_in_bytes=") + mb(512),
                QStringLiteral("memory/a/memory.usage_in_bytes=") + mb(500)}
        << QByteArray("3:cpuacct,memory:/a/b\n") << qint64(-1) << qint64(0) << 12 * MB;
    QTest::newRow("v1, no limit") << Tree{QStringLiteral("memory/memory.limit_in_bytes=") + v1Unlimited}
                                  << QByteArray("4:memory:/\n") << qint64(-1) << qint64(0) << kNoMemoryLimit;
    QTest::newRow("unreadable numbers count as none")
        << (unified
            + Tree{scope + QStringLiteral("memory.max=lots\n"), scope + QStringLiteral("memory.current=") + mb(1)})
        << slice << qint64(-1) << qint64(0) << kNoMemoryLimit;
    QTest::newRow("no groups at all") << Tree{} << QByteArray() << qint64(-1) << qint64(0) << kNoMemoryLimit;
    QTest::newRow("address space only") << Tree{} << QByteArray() << 2048 * MB << 500 * MB << 1548 * MB;
    QTest::newRow("address space, all mapped") << Tree{} << QByteArray() << 100 * MB << 300 * MB << qint64(0);
    QTest::newRow("address space tighter than the group")
        << (unified
            + Tree{scope + QStringLiteral("memory.max=") + mb(1536), scope + QStringLiteral("memory.current=") + mb(36)})
        << slice << 1000 * MB << 200 * MB << 800 * MB;
    QTest::newRow("the group tighter than the address space")
        << (unified
            + Tree{scope + QStringLiteral("memory.max=") + mb(1536), scope + QStringLiteral("memory.current=") + mb(36)})
        << slice << 8000 * MB << 200 * MB << 1500 * MB;
}

void tst_memorylimit::headroom()
{
    QFETCH(Tree, tree);
    QFETCH(QByteArray, groups);
    QFETCH(qint64, addressLimit);
    QFETCH(qint64, addressUsed);
    QFETCH(qint64, expected);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    makeTree(dir.path(), tree);
    MemorySource source;
    source.cgroupRoot = dir.path();
    source.ownGroups = groups;
    source.addressSpaceLimit = addressLimit;
    source.addressSpaceUsed = addressUsed;
    QCOMPARE(kelvane::memoryHeadroom(source), expected);
}

// Open's limit follows an address-space limit set while the program runs:
// a file over it is refused with the Open message and the text kept, one
// under it opens. In a child process, as the limit cannot be undone.
void tst_memorylimit::openHeedsTheAddressSpaceLimit()
{
#ifndef Q_OS_UNIX
    QSKIP("RLIMIT_AS is POSIX");
#else
    const char* const mark = "KT_MEMORYLIMIT_CHILD";
    if (qEnvironmentVariableIsSet(mark)) {
        const qint64 before = kelvane::readLimit();
        const MemorySource self = MemorySource::ofThisProcess();
        QVERIFY(self.addressSpaceUsed > 0);
        struct rlimit limit;
        QCOMPARE(::getrlimit(RLIMIT_AS, &limit), 0);
        limit.rlim_cur = rlim_t(self.addressSpaceUsed + 1000 * MB);
        QCOMPARE(::setrlimit(RLIMIT_AS, &limit), 0);
        const qint64 after = kelvane::readLimit();
        QVERIFY2(after < before && after <= 100 * MB && after > 2 * MB,
                 qPrintable(QStringLiteral("%1 then %2").arg(before).arg(after)));

        QTemporaryDir dir;
        const QString large = dir.filePath(QStringLiteral("large.txt"));
        const QString small = dir.filePath(QStringLiteral("small.txt"));
        // Ordinary lines: a sanitizer's allocator ends the process where
        // a real one would fail, and one long line takes far more to lay out.
        const QByteArray line("a line of text, like any other.\n");
        for (const auto& [path, size] : {std::pair{large, after + MB}, std::pair{small, MB}}) {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            QVERIFY(file.write(line.repeated(int(size / line.size() + 1))) > size);
        }
        kelvane::frmmain w;
        testsupport::ScriptedMessages messages;
        const QString text = w.txtkeimeno->Text();
        {
            testsupport::FileBoxAnswer answer(large);
            w.mnuopen->trigger();
        }
        QCOMPARE(messages.shown.size(), 1);
        // The limit it names is the one of the moment, which the memory in use moves.
        const QString refused = QStringLiteral("Το αρχείο  ") + large
                                + QStringLiteral("  δεν άνοιξε: είναι πολύ μεγάλο για τη μνήμη του υπολογιστή· το όριο είναι ");
        QVERIFY2(messages.shown.at(0).text.startsWith(refused), qPrintable(messages.shown.at(0).text));
        QCOMPARE(w.txtkeimeno->Text(), text);
        {
            testsupport::FileBoxAnswer answer(small);
            w.mnuopen->trigger();
        }
        QCOMPARE(messages.shown.size(), 1);
        QCOMPARE(w.txtkeimeno->Text().size(), QFileInfo(small).size());
        return;
    }
    testsupport::Spawn how;
    how.environment.insert(QLatin1String(mark), QStringLiteral("1"));
    how.merged = true;
    const testsupport::Ran ran = testsupport::runSelf({QStringLiteral("openHeedsTheAddressSpaceLimit")}, how);
    QVERIFY2(ran.ok(), ran.out.constData());
#endif
}

void tst_memorylimit::linesCountAgainstTheMemory_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("opens");
    const QByteArray latin("The quick brown fox jumps over the lazy dog, 1234567890.\n");
    const auto times = [](const QByteArray& unit, qsizetype size) { return unit.repeated(int(size / unit.size())); };
    constexpr qsizetype KB = 1024;
    QTest::newRow("ordinary lines") << times(latin, 200 * KB) << true;
    QTest::newRow("one long line") << QByteArray(300 * KB, 'x') << true;
    QTest::newRow("empty lines") << times("\n", 40 * KB) << false;
    QTest::newRow("lone CR lines") << times("\r", 40 * KB) << false;
    QTest::newRow("a letter a line") << times("a\n", 60 * KB) << false;
    QTest::newRow("CR LF lines") << times("\r\n", 60 * KB) << false;
    QTest::newRow("CR LF counts once") << times("\r\n", 30 * KB) << true;
    QTest::newRow("paragraph separators") << times("\xE2\x80\xA9", 90 * KB) << false;
    QTest::newRow("line separators break no paragraph") << times("\xE2\x80\xA8", 90 * KB) << true;
    QTest::newRow("frame marks") << times("\xEF\xB7\x90", 90 * KB) << false;
    QTest::newRow("UTF-16 LE empty lines") << "\xFF\xFE" + times(QByteArray("\n\0", 2), 60 * KB) << false;
    QTest::newRow("UTF-16 BE empty lines") << "\xFE\xFF" + times(QByteArray("\0\n", 2), 60 * KB) << false;
    QTest::newRow("UTF-16 LE lines") << "\xFF\xFE" + times(QByteArray("a\0b\0c\0d\0e\0f\0g\0h\0\n\0", 18), 200 * KB)
                                     << true;
    QTest::newRow("Windows-1253 lines") << times("\xC1\xE8\xDE\xED\xE1 \xEA\xE1\xE9 \xD3\xF0\xDC\xF1\xF4\xE7\r\n", 200 * KB)
                                        << true;
}

// With 4 MiB of memory, a file of ordinary lines opens and one of as many
// bytes in short lines does not: each line, however it ends and in
// whichever encoding, costs the text area a paragraph. The message says the
// file is too large for the memory, naming no limit in bytes, which would
// not be the file's; the text stays.
void tst_memorylimit::linesCountAgainstTheMemory()
{
    QFETCH(QByteArray, bytes);
    QFETCH(bool, opens);
    struct Budget {
        Budget() { kelvane::setReadBudget(4 * MB); }
        ~Budget() { kelvane::setReadBudget(0); }
    } budget;
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("doc.txt"));
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QCOMPARE(file.write(bytes), bytes.size());
    }
    kelvane::frmmain w;
    testsupport::ScriptedMessages messages;
    const QString text = w.txtkeimeno->Text();
    {
        testsupport::FileBoxAnswer answer(path);
        w.mnuopen->trigger();
    }
    if (opens) {
        QVERIFY2(messages.shown.isEmpty(), qPrintable(messages.shown.value(0).text));
        QVERIFY(w.txtkeimeno->Text() != text);
    } else {
        QCOMPARE(messages.shown.size(), 1);
        QCOMPARE(messages.shown.at(0).text,
                 testsupport::openFailure(path, QStringLiteral("είναι πολύ μεγάλο για τη μνήμη του υπολογιστή")));
        QCOMPARE(w.txtkeimeno->Text(), text);
    }
}

void tst_memorylimit::manyLinesUnderAnAddressSpaceLimit_data()
{
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<int>("kilobytes");
    QTest::newRow("empty lines") << QByteArray("\n") << 10240;
    QTest::newRow("a letter a line") << QByteArray("a\n") << 10240;
    QTest::newRow("CR LF lines") << QByteArray("\r\n") << 10240;
    QTest::newRow("a run of marks") << QStringLiteral("\u0301").toUtf8() << 128;
    QTest::newRow("letters and marks") << QStringLiteral("a\u0301\u0302\u0303\n").toUtf8() << 4096;
}

// Under an address-space limit of 1000 MB more than is mapped, in a child
// process: each file is refused with Open's message or opens whole, and
// nothing ends the process (many short lines once passed the size limit and
// ran out of memory inside the toolkit, which ends in SIGSEGV).
void tst_memorylimit::manyLinesUnderAnAddressSpaceLimit()
{
#ifndef Q_OS_UNIX
    QSKIP("RLIMIT_AS is POSIX");
#else
    QFETCH(QByteArray, line);
    QFETCH(int, kilobytes);
    const qsizetype repeats = qsizetype(kilobytes) * 1024 / line.size();
    const char* const mark = "KT_MEMORYLIMIT_ROW";
    if (qEnvironmentVariable(mark) == QString::fromLatin1(QTest::currentDataTag())) {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("doc.txt"));
        {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            QVERIFY(file.write(line.repeated(repeats)) > 0);
        }
        const MemorySource self = MemorySource::ofThisProcess();
        struct rlimit limit;
        QCOMPARE(::getrlimit(RLIMIT_AS, &limit), 0);
        limit.rlim_cur = rlim_t(self.addressSpaceUsed + 1000 * MB);
        QCOMPARE(::setrlimit(RLIMIT_AS, &limit), 0);
        kelvane::frmmain w;
        testsupport::ScriptedMessages messages;
        const QString text = w.txtkeimeno->Text();
        {
            testsupport::FileBoxAnswer answer(path);
            w.mnuopen->trigger();
        }
        if (messages.shown.isEmpty()) {
            QCOMPARE(w.txtkeimeno->Text().size(), QString::fromUtf8(line).size() * repeats);
            std::printf("opened\n");
        } else {
            QCOMPARE(messages.shown.size(), 1);
            QCOMPARE(messages.shown.at(0).text,
                 testsupport::openFailure(path, QStringLiteral("είναι πολύ μεγάλο για τη μνήμη του υπολογιστή")));
            QCOMPARE(w.txtkeimeno->Text(), text);
            std::printf("refused\n");
        }
        return;
    }
    if (qEnvironmentVariableIsSet(mark))
        QSKIP("another row's child");
    testsupport::Spawn how;
    how.environment.insert(QLatin1String(mark), QString::fromLatin1(QTest::currentDataTag()));
    how.merged = true;
    const testsupport::Ran ran = testsupport::runSelf(
        {QStringLiteral("manyLinesUnderAnAddressSpaceLimit:") + QString::fromLatin1(QTest::currentDataTag())}, how);
    QVERIFY2(ran.ok(), ran.out.constData());
    QVERIFY2(ran.out.contains("opened\n") || ran.out.contains("refused\n"), ran.out.constData());
#endif
}

// With nothing limiting the process, Open's limit is the machine's share of
// its physical memory, not a guess at a small machine's.
void tst_memorylimit::unlimitedIsTheMachinesShare()
{
    if (kelvane::memoryHeadroom() != kelvane::kNoMemoryLimit)
        QSKIP("a memory group or an address-space limit bounds this process");
    const qint64 memory = qint64(::sysconf(_SC_PHYS_PAGES)) * ::sysconf(_SC_PAGESIZE);
    QVERIFY(memory > 0);
    QCOMPARE(kelvane::readLimit(), std::min(qint64(1) << 30, memory / 2 / 10));
}

QTEST_MAIN(tst_memorylimit)
#include "tst_memorylimit.moc"
