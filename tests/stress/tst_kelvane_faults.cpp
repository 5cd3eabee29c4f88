// SPDX-FileCopyrightText: 2026 Seed 814351b9 maintainers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// Faults of the machine under Save As, and the memory that Open keeps.

#include "editor/commondialog.h"
#include "editor/filebox.h"
#include "editor/frmmain.h"
#include "editor/textarea/richtextbox.h"

#include "runtime/application.h"
#include "support/failuretexts.h"
#include "support/fileanswer.h"
#include "support/filebytes.h"
#include "support/filesystem.h"
#include "support/scripted.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <optional>

#ifdef Q_OS_LINUX
#include <csignal>
#include <sys/resource.h>
#include <unistd.h>
#endif

#if defined(__has_feature)
#if __has_feature(address_sanitizer) && !defined(__SANITIZE_ADDRESS__)
#define __SANITIZE_ADDRESS__ 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
// Under AddressSanitizer malloc's own statistics read zero: its allocator
// tells the live heap. Its header does not come with every compiler.
#if __has_include(<sanitizer/allocator_interface.h>)
#include <sanitizer/allocator_interface.h>
#else
extern "C" size_t __sanitizer_get_current_allocated_bytes();
#endif
#define KT_HEAP_FROM_SANITIZER 1
#elif defined(__GLIBC__) && (__GLIBC__ > 2 || (__GLIBC__ == 2 && __GLIBC_MINOR__ >= 33))
#include <malloc.h>
#define KT_HEAP_FROM_MALLINFO 1
#endif

using kelvane::frmmain;
using testsupport::FileBoxAnswer;
using testsupport::ScriptedMessages;
namespace says = testsupport::says;
#ifdef Q_OS_LINUX
using testsupport::Immutable;
using testsupport::SmallFileSystem;
#endif

namespace {

using testsupport::readBytes;
using testsupport::tryWriteBytes;

// The read-only permission on a file for as long as it lives.
class ReadOnly {
public:
    explicit ReadOnly(const QString& path) : m_path(path), m_saved(QFile::permissions(path))
    {
        m_set = QFile::setPermissions(path, QFile::ReadOwner | QFile::ReadUser | QFile::ReadGroup | QFile::ReadOther);
    }
    ~ReadOnly() { QFile::setPermissions(m_path, m_saved); }
    ReadOnly(const ReadOnly&) = delete;
    ReadOnly& operator=(const ReadOnly&) = delete;

    bool set() const { return m_set; }

private:
    QString m_path;
    QFile::Permissions m_saved;
    bool m_set = false;
};

// The live heap in bytes, or -1 where it cannot be read.
qint64 liveHeap()
{
#if defined(KT_HEAP_FROM_SANITIZER)
    return qint64(__sanitizer_get_current_allocated_bytes());
#elif defined(KT_HEAP_FROM_MALLINFO)
    // Blocks above the mmap threshold, the document's large buffers among
    // them, are counted apart from the arena's.
    const struct mallinfo2 info = mallinfo2();
    return qint64(info.uordblks + info.hblkhd);
#else
    return -1;
#endif
}

// Greek and Latin lines of every kind of line end, to `size` bytes.
QByteArray largeText(qsizetype size)
{
    const QByteArray lines[] = {QStringLiteral("Η γρήγορη καφέ αλεπού πηδά πάνω από τον σκύλο.\r\n").toUtf8(),
                                QByteArray("The quick brown fox jumps over the lazy dog.\n"),
                                QStringLiteral("Ξεσκεπάζω την ψυχοφθόρα βδελυγμία\r").toUtf8(),
                                QByteArray("\t1234567890 |\r\n")};
    QByteArray text;
    text.reserve(size + 128);
    for (int i = 0; text.size() < size; ++i)
        text += lines[i % 4];
    return text;
}

} // namespace

class tst_kelvane_faults : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void saveAsFailureKeepsTheOldFile_data();
    void saveAsFailureKeepsTheOldFile();
    void openAgainFreesTheOldDocument();

private:
    int m_untrapped = 0;
};

void tst_kelvane_faults::init()
{
    m_untrapped = runtime::untrappedFailures();
}

void tst_kelvane_faults::cleanup()
{
    QCOMPARE(runtime::untrappedFailures(), m_untrapped);
}

void tst_kelvane_faults::saveAsFailureKeepsTheOldFile_data()
{
    QTest::addColumn<QString>("fault");
    // A second name makes Save As write over the old bytes in place.
    QTest::addColumn<bool>("twoNames");
    // What the message says happened.
    QTest::addColumn<QString>("what");
    QTest::newRow("a full file system") << QStringLiteral("full") << false << says::diskFull;
    QTest::newRow("a full file system, a file of two names") << QStringLiteral("full") << true << says::diskFull;
    QTest::newRow("a file the user may not write") << QStringLiteral("not writable") << false << says::noWrite;
    QTest::newRow("a file of two names, the writing cut short half way")
        << QStringLiteral("cut short") << true << says::sizeLimit;
}

// Save As over an existing file that cannot take the new text: the old file
// stays byte for byte under each of its names, no temporary file is left
// beside it, the user is told, and the text, the caption and the file name
// are as they were.
void tst_kelvane_faults::saveAsFailureKeepsTheOldFile()
{
#ifndef Q_OS_LINUX
    QSKIP("the machine's faults are made with Linux calls");
#else
    QFETCH(QString, fault);
    QFETCH(bool, twoNames);
    QFETCH(QString, what);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const bool full = fault == QLatin1String("full");

    std::optional<SmallFileSystem> fileSystem;
    if (full) {
        fileSystem.emplace(dir.path());
        if (!fileSystem->mounted())
            QSKIP(qPrintable(QStringLiteral("a small file system cannot be mounted here (%1); as root, or with the "
                                            "right to mount, the test makes one of 64 KiB")
                                 .arg(fileSystem->error)));
    }
    const QString path = QDir::toNativeSeparators(dir.filePath(QStringLiteral("παλιό.txt")));
    const QByteArray old = QStringLiteral("Το παλιό αρχείο, που πρέπει να μείνει.\r\n").toUtf8();
    QVERIFY(tryWriteBytes(path, old));
    QStringList names{QStringLiteral("παλιό.txt")};
    if (twoNames) {
        names.append(QStringLiteral("δεύτερο.txt"));
        QCOMPARE(::link(QFile::encodeName(path).constData(), QFile::encodeName(dir.filePath(names.last())).constData()),
                 0);
    }

    frmmain w;
    ScriptedMessages messages({runtime::AnswerYes});
    {
        FileBoxAnswer box(path);
        w.mnuopen->trigger();
    }
    QVERIFY(messages.shown.isEmpty());
    // Far more than the small file system holds.
    w.txtkeimeno->setText(QString::fromUtf8(largeText(256 * 1024)));
    const QString text = w.txtkeimeno->Text();
    const QString caption = w.windowTitle();

    std::optional<Immutable> immutable;
    std::optional<ReadOnly> readOnly;
    if (fault == QLatin1String("not writable")) {
        if (geteuid() == 0) {
            // The superuser may write any file but one marked immutable.
            immutable.emplace(path);
            if (!immutable->set())
                QSKIP(qPrintable(QStringLiteral("the superuser may write any file, and this file system cannot "
                                                "mark one immutable (%1)")
                                     .arg(immutable->error)));
        } else {
            readOnly.emplace(path);
            QVERIFY(readOnly->set());
        }
    }

    // A file-size limit stops the writing after some of the new bytes, as
    // a failing disk does.
    rlimit limit{};
    QCOMPARE(getrlimit(RLIMIT_FSIZE, &limit), 0);
    const rlimit saved = limit;
    const auto savedSignal = std::signal(SIGXFSZ, SIG_IGN);
    if (fault == QLatin1String("cut short")) {
        limit.rlim_cur = 64 * 1024;
        QCOMPARE(setrlimit(RLIMIT_FSIZE, &limit), 0);
    }
    w.mnusaveas->trigger();
    QCOMPARE(setrlimit(RLIMIT_FSIZE, &saved), 0);
    std::signal(SIGXFSZ, savedSignal);

    QCOMPARE(messages.shown.size(), 2);
    QCOMPARE(messages.shown.at(0).text, QStringLiteral("Να αντικατασταθεί?"));
    QCOMPARE(messages.shown.at(1).text, testsupport::saveFailureOf(path, what));
    QCOMPARE(messages.shown.at(1).style, 16);
    QCOMPARE(messages.shown.at(1).title, QStringLiteral("Λάθος επιλογή!"));
    for (const QString& name : std::as_const(names))
        QCOMPARE(readBytes(dir.filePath(name)), old);
    QStringList left = QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    left.sort();
    names.sort();
    QCOMPARE(left, names);
    QVERIFY(w.txtkeimeno->Text() == text);
    QCOMPARE(w.windowTitle(), caption);
    QCOMPARE(w.cdlcommon->FileName, path);
#endif
}

// Opening a large file again and again frees each old document: the live
// heap stays within one document's worth of what the first Open left.
void tst_kelvane_faults::openAgainFreesTheOldDocument()
{
    if (liveHeap() < 0)
        QSKIP("the live heap cannot be read here: neither AddressSanitizer nor glibc's mallinfo2");
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = QDir::toNativeSeparators(dir.filePath(QStringLiteral("μεγάλο.txt")));
    QVERIFY(tryWriteBytes(path, largeText(50 * 1024 * 1024)));

    frmmain w;
    ScriptedMessages messages;
    FileBoxAnswer box(path);
    const auto open = [&] {
        w.mnuopen->trigger();
        QCoreApplication::sendPostedEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return liveHeap();
    };
    const qint64 before = liveHeap();
    const qint64 first = open();
    const qint64 document = first - before;
    QCOMPARE(w.windowTitle(), QStringLiteral("Kelvane - ") + path);
    QVERIFY2(document > 50 * 1024 * 1024, qPrintable(QString::number(document)));

    qint64 highest = first;
    QStringList figures;
    for (int i = 2; i <= 10; ++i) {
        const qint64 now = open();
        highest = std::max(highest, now);
        figures.append(QString::number(double(now - before) / (1024 * 1024), 'f', 1));
    }
    QVERIFY(messages.shown.isEmpty());
    qInfo("live heap after the first Open: +%.1f MiB; after Opens 2 to 10: +%s MiB; the most above the first: "
          "%lld bytes",
          double(document) / (1024 * 1024), qPrintable(figures.join(QStringLiteral(", +"))),
          static_cast<long long>(highest - first));
    QVERIFY2(highest - first <= document,
             qPrintable(QStringLiteral("the heap grew by %1 bytes over the %2 live after the first Open, one document being %3")
                            .arg(highest - first)
                            .arg(first)
                            .arg(document)));
}

int main(int argc, char** argv)
{
    runtime::Application app(argc, argv);
    tst_kelvane_faults test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_kelvane_faults.moc"
