// SPDX-FileCopyrightText: 2026 Seed 814351b9 maintainers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "editor/commondialog.h"
#include "editor/frmmain.h"
#include "editor/longwork.h"
#include "editor/textarea/richtextbox.h"

#include "runtime/application.h"
#include "runtime/commandline.h"
#include "runtime/msgbox.h"
#include "support/failuretexts.h"
#include "support/filebytes.h"
#include "support/scripted.h"

#include <QAction>
#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <atomic>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#endif

using kelvane::frmmain;
using testsupport::ScriptedMessages;

namespace {

using testsupport::writeBytes;
using testsupport::readBytes;

const QString prompt = QStringLiteral("Πληκτρολογήστε το κείμενό σας εδώ...");
const QString& errorTitle = testsupport::failureTitle;
namespace says = testsupport::says;

// The window as the program brings it up with `argument` on its command
// line, run from `folder`: shown, then the file opened from the event loop.
runtime::CommandLine start(frmmain& w, const QString& folder, const QString& argument)
{
    const QString before = QDir::currentPath();
    QDir::setCurrent(folder);
    const runtime::CommandLine line = runtime::parseCommandLine({QStringLiteral("kelvane"), argument}, {"", true});
    QDir::setCurrent(before);
    w.showWith(line.file);
    // Posted after the open; the wait looks at it only between the events of
    // its own loop, so once the open has returned.
    bool done = false;
    QTimer::singleShot(0, &w, [&] { done = true; });
    if (!QTest::qWaitFor([&] { return done; }, 10000))
        qFatal("the file named at start was not opened");
    return line;
}

} // namespace

class tst_startfile : public QObject {
    Q_OBJECT

private slots:
    void init() { m_untrapped = runtime::untrappedFailures(); }
    void cleanup()
    {
        QCOMPARE(runtime::untrappedFailures(), m_untrapped);
        QVERIFY(!QGuiApplication::overrideCursor());
    }

    void fileNamedAtStart_data();
    void fileNamedAtStart();
    void cancelledAtStart();

private:
    int m_untrapped = 0;
};

void tst_startfile::fileNamedAtStart_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("argument");
    // What the window shows; a null text: Open fails with the message
    // below and the text stays the prompt.
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("openWhat");
    // What the file holds after Save As; empty: Save As fails, nothing
    // written, with the message below.
    QTest::addColumn<QByteArray>("saved");
    QTest::addColumn<QString>("saveWhat");

    // In UTF-8 whatever the file was in, where it was in none.
    const QByteArray typed = QStringLiteral("typed ά\n").toUtf8();
    QTest::newRow("plain file") << "file" << "notes.txt" << QStringLiteral("α\r\nβ") << QString()
                                << (QByteArray("α\r\nβ") + typed) << QString();
    QTest::newRow("relative in a subfolder") << "file" << "sub/../sub/notes.txt" << QStringLiteral("α\r\nβ") << QString()
                                             << (QByteArray("α\r\nβ") + typed) << QString();
    // A name where nothing is yet: an empty text of that name.
    QTest::newRow("missing: Save As creates it")
        << "missing" << "new.txt" << QStringLiteral("") << QString() << typed << QString();
    QTest::newRow("missing in a folder that is missing too")
        << "missing" << "none/new.txt" << QStringLiteral("") << QString() << QByteArray() << QString();
    QTest::newRow("folder") << "folder" << "sub" << QString() << says::folder << QByteArray() << says::folder;
#ifdef Q_OS_UNIX
    QTest::newRow("pipe") << "pipe" << "pipe" << QString() << says::pipe << QByteArray() << says::pipe;
#endif
    // Bytes that are text in no encoding: not UTF-8, undefined in both
    // Greek code pages.
    QTest::newRow("invalid bytes") << "invalid" << "bad.txt" << QString() << says::notText(0)
                                   << (prompt.toUtf8() + typed) << QString();
}

void tst_startfile::fileNamedAtStart()
{
    QFETCH(QString, kind);
    QFETCH(QString, argument);
    QFETCH(QString, text);
    QFETCH(QString, openWhat);
    QFETCH(QByteArray, saved);
    QFETCH(QString, saveWhat);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("sub")));
    const QString target = QDir::toNativeSeparators(QFileInfo(dir.filePath(argument)).absoluteFilePath());
    QVERIFY(QDir::isAbsolutePath(target));
    if (kind == QLatin1String("file") || kind == QLatin1String("invalid"))
        writeBytes(target, kind == QLatin1String("file") ? QByteArray("α\r\nβ") : QByteArray("\xff\xd2\xff"));
#ifdef Q_OS_UNIX
    if (kind == QLatin1String("pipe"))
        QCOMPARE(::mkfifo(QFile::encodeName(target).constData(), 0600), 0);
#endif
    const QByteArray before = kind == QLatin1String("invalid") ? readBytes(target) : QByteArray();

    frmmain w;
    ScriptedMessages boxes;
    const runtime::CommandLine line = start(w, dir.path(), argument);
    QCOMPARE(line.status, -1);
    QCOMPARE(line.file, target);
    QCOMPARE(w.cdlcommon->FileName, target);
    if (text.isNull()) {
        QCOMPARE(boxes.shown.size(), 1);
        QCOMPARE(boxes.shown[0].text, testsupport::openFailure(target, openWhat));
        QCOMPARE(boxes.shown[0].style, int(runtime::Critical));
        QCOMPARE(boxes.shown[0].title, errorTitle);
        QCOMPARE(w.windowTitle(), QStringLiteral("Kelvane"));
        QCOMPARE(w.txtkeimeno->Text(), prompt);
        if (kind == QLatin1String("invalid"))
            QCOMPARE(readBytes(target), before);
    } else {
        QVERIFY(boxes.shown.isEmpty());
        QCOMPARE(w.windowTitle(), QStringLiteral("Kelvane - ") + target);
        QCOMPARE(w.txtkeimeno->Text(), text);
    }

    // Save As goes to the name given, asking first where a file is there.
    boxes.shown.clear();
    boxes.answer(runtime::AnswerYes);
    w.txtkeimeno->setText(w.txtkeimeno->Text() + QStringLiteral("typed ά\n"));
    w.mnusaveas->trigger();
    const bool existed = kind == QLatin1String("file") || kind == QLatin1String("invalid");
    if (saved.isEmpty()) {
        QCOMPARE(boxes.shown.size(), 1);
        QCOMPARE(boxes.shown[0].text, testsupport::saveFailureOf(target, saveWhat));
        QCOMPARE(boxes.shown[0].title, errorTitle);
        QVERIFY(!QFileInfo(target).isFile());
    } else {
        QCOMPARE(boxes.shown.size(), existed ? 1 : 0);
        if (existed)
            QCOMPARE(boxes.shown[0].text, QStringLiteral("Να αντικατασταθεί?"));
        QCOMPARE(readBytes(target), saved);
    }
    QCOMPARE(w.cdlcommon->FileName, target);
}

// The same long work as Open: the progress box over the window, and Cancel
// leaves the prompt, the caption and the empty name as they were.
void tst_startfile::cancelledAtStart()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    writeBytes(dir.filePath(QStringLiteral("long.txt")), "long\n");

    frmmain w;
    ScriptedMessages boxes;
    std::atomic<bool> hold{true};
    kelvane::WorkHook previous = kelvane::setWorkHook([&hold] { return hold.load(); });
    QString label;
    auto* poll = new QTimer(&w);
    QObject::connect(poll, &QTimer::timeout, poll, [&] {
        auto* box = w.findChild<QDialog*>(QStringLiteral("progressbox"));
        if (!box || !box->isVisible())
            return;
        poll->stop();
        label = box->findChild<QLabel*>(QStringLiteral("lblprogress"))->text();
        QTest::mouseClick(box->findChild<QPushButton*>(QStringLiteral("cmdcancel")), Qt::LeftButton);
    });
    poll->start(5);
    start(w, dir.path(), QStringLiteral("long.txt"));
    kelvane::setWorkHook(std::move(previous));

    QCOMPARE(label, QStringLiteral("Άνοιγμα αρχείου…\nlong.txt"));
    QVERIFY(boxes.shown.isEmpty());
    QCOMPARE(w.txtkeimeno->Text(), prompt);
    QCOMPARE(w.windowTitle(), QStringLiteral("Kelvane"));
    QVERIFY(w.cdlcommon->FileName.isEmpty());
}

QTEST_MAIN(tst_startfile)
#include "tst_startfile.moc"
