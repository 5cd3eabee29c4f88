// SPDX-FileCopyrightText: 2026 Seed 814351b9 maintainers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "editor/commondialog.h"
#include "editor/filebox.h"
#include "editor/frmmain.h"
#include "editor/longwork.h"
#include "editor/textarea/richtextbox.h"
#include "editor/statusbar.h"

#include "runtime/application.h"
#include "support/fileanswer.h"
#include "support/filebytes.h"
#include "support/process.h"
#include "support/scripted.h"

#include <QAbstractTextDocumentLayout>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QIcon>
#include <QImage>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QTimer>
#include <QToolBar>

#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QStandardPaths>
#include <QThread>

#include <atomic>
#include <cstdio>
#include <functional>
#include <optional>

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

using kelvane::frmmain;
using kelvane::RichTextBox;
using testsupport::FileBoxAnswer;
using testsupport::ScriptedInputs;
using testsupport::ScriptedMessages;

namespace {

using testsupport::readBytes;
using testsupport::writeBytes;

// Holds the work back while `hold` is set, from its `from`-th question on.
class HeldWork {
public:
    explicit HeldWork(int from = 1)
    {
        m_previous = kelvane::setWorkHook([this, from] { return ++asked >= from && hold.load(); });
    }
    ~HeldWork() { kelvane::setWorkHook(std::move(m_previous)); }
    HeldWork(const HeldWork&) = delete;
    HeldWork& operator=(const HeldWork&) = delete;

    std::atomic<bool> hold{true};
    std::atomic<int> asked{0};

private:
    kelvane::WorkHook m_previous;
};

// Stands in for a file system that stops answering: every worker started
// while it lives blocks before its job, deaf to Cancel, until released (or
// for 15 s, so that a command that waits for it fails instead of hanging).
class StuckIo {
public:
    StuckIo()
    {
        m_previous = kelvane::setStuckHook([this] {
            ++entered;
            const QDeadlineTimer deadline(15000);
            while (!released.load() && !deadline.hasExpired())
                QThread::msleep(2);
        });
    }
    ~StuckIo()
    {
        release();
        kelvane::setStuckHook(std::move(m_previous));
    }
    StuckIo(const StuckIo&) = delete;
    StuckIo& operator=(const StuckIo&) = delete;

    // Lets the workers go; true once every one left behind has ended and
    // its thread is gone.
    bool release()
    {
        released = true;
        const bool ended = QTest::qWaitFor([] { return kelvane::LongWork::leftBehind() == 0; }, 30000);
        QTest::qWait(50);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return ended;
    }

    std::atomic<bool> released{false};
    std::atomic<int> entered{0};

private:
    kelvane::StuckHook m_previous;
};

// The names in a folder, hidden ones too.
QStringList namesIn(const QTemporaryDir& dir)
{
    return QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
}

QDialog* progressBox(const QWidget& w)
{
    QDialog* box = w.findChild<QDialog*>(QStringLiteral("progressbox"));
    return box && box->isVisible() ? box : nullptr;
}

// Runs `act` once from inside whatever event loop runs next, as soon as the
// progress box of `w` shows (for up to 10 s).
void whenBoxShows(const QWidget& w, std::function<void(QDialog*)> act)
{
    auto* poll = new QTimer(qApp);
    auto* waited = new int(0);
    QObject::connect(poll, &QTimer::timeout, poll, [&w, poll, waited, act] {
        QDialog* box = progressBox(w);
        if (!box && ++*waited < 2000)
            return;
        poll->stop();
        poll->deleteLater();
        delete waited;
        if (box)
            act(box);
    });
    poll->start(5);
}

QByteArray lines(qsizetype size)
{
    const QByteArray line = QStringLiteral("Μια γραμμή κειμένου, a line of text.\r\n").toUtf8();
    QByteArray text;
    while (text.size() < size)
        text += line;
    return text;
}

// Everything of a document that a reader or the next edit can tell: the
// characters, each paragraph's formats and its character format runs.
QStringList describe(const QTextDocument* doc)
{
    QStringList d;
    d << doc->toRawText() << doc->defaultFont().toString() << QString::number(doc->documentMargin())
      << QString::number(doc->isUndoAvailable()) << QString::number(doc->isRedoAvailable())
      << QString::number(doc->isUndoRedoEnabled()) << QString::number(doc->blockCount());
    auto props = [](const QTextFormat& f) {
        QStringList p;
        const auto all = f.properties();
        for (auto it = all.begin(); it != all.end(); ++it)
            p << QStringLiteral("%1=%2").arg(it.key()).arg(it.value().toString());
        return p.join(QLatin1Char(','));
    };
    for (QTextBlock b = doc->begin(); b.isValid(); b = b.next()) {
        QString line = QStringLiteral("block %1 [%2] [%3]").arg(b.position()).arg(props(b.blockFormat()),
                                                                                    props(b.charFormat()));
        for (const QTextLayout::FormatRange& r : b.textFormats())
            line += QStringLiteral(" %1+%2[%3]").arg(r.start).arg(r.length).arg(props(r.format));
        d << line;
    }
    return d;
}

QString u(std::initializer_list<char32_t> points)
{
    QString s;
    for (char32_t p : points)
        s += QString::fromUcs4(&p, 1);
    return s;
}

} // namespace

class tst_longwork : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void builtAwayAsSetText_data();
    void builtAwayAsSetText();
    void heldOpen_data();
    void heldOpen();
    void cancelledOpen_data();
    void cancelledOpen();
    void heldSaveAs();
    void stuckCancelled_data();
    void stuckCancelled();
    void endsWhileStuck_data();
    void endsWhileStuck();
    void endWaitsForAWriteInPlace_data();
    void endWaitsForAWriteInPlace();
    void wordsWiderThanTheAreaWrap_data();
    void wordsWiderThanTheAreaWrap();
    void findAsBefore_data();
    void findAsBefore();
    void cancelledFind();
    void leftDocumentOutlivesTheArea();

private:
    int m_untrapped = 0;
};

void tst_longwork::init()
{
    m_untrapped = runtime::untrappedFailures();
}

void tst_longwork::cleanup()
{
    QCOMPARE(runtime::untrappedFailures(), m_untrapped);
    QVERIFY(!QGuiApplication::overrideCursor());
}

// The document built away from the widget, in pieces of any size, is the
// one setText makes: characters, line ends, formats, and the caret's format.
void tst_longwork::builtAwayAsSetText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("piece");
    QTest::addColumn<QString>("caret");
    const QString mixed = QStringLiteral("a\r\nb\nc\rd\n\re\r\r\nf");
    const QString marks = u({0x2028, 0x2029}) + QStringLiteral("x") + u({0xFDD0}) + QStringLiteral("y") + u({0xFDD1});
    const QString wide = u({0x1F600}) + QStringLiteral("\r\n") + u({0x1D538, 0x1D538}) + QStringLiteral("\n");
    const QString nbsp = QStringLiteral("a") + u({0xA0, 0xA0}) + QStringLiteral("b\r\n\r\nc");
    for (const char* caret : {"plain", "bold", "after a marked break"}) {
        const QByteArray c(caret);
        QTest::newRow((c + ", empty").constData()) << QString() << 1 << QString::fromLatin1(caret);
        QTest::newRow((c + ", mixed, whole").constData()) << mixed << 1 << QString::fromLatin1(caret);
        QTest::newRow((c + ", mixed, pieces of 1").constData()) << mixed << 1 << QString::fromLatin1(caret);
        QTest::newRow((c + ", mixed, pieces of 2").constData()) << mixed << 2 << QString::fromLatin1(caret);
        QTest::newRow((c + ", mixed, pieces of 3").constData()) << mixed << 3 << QString::fromLatin1(caret);
        QTest::newRow((c + ", frame marks, pieces of 2").constData()) << marks << 2 << QString::fromLatin1(caret);
        QTest::newRow((c + ", surrogates, pieces of 1").constData()) << wide << 1 << QString::fromLatin1(caret);
        QTest::newRow((c + ", no-break spaces").constData()) << nbsp << 1 << QString::fromLatin1(caret);
    }
    QTest::newRow("plain, whole") << mixed << (1 << 20) << QStringLiteral("plain");
    QTest::newRow("bold, a word too long to wrap at its ends")
        << (QStringLiteral("a b\r\n") + QString(20000, QLatin1Char('w')) + QStringLiteral("\nc"))
        << (1 << 20) << QStringLiteral("bold");
    QTest::newRow("plain, a long line without LF, pieces of 5")
        << (QString(40, QLatin1Char('x')) + QStringLiteral("\r\r\n") + QString(9000, QLatin1Char('y')) + QStringLiteral("\rz"))
        << 5 << QStringLiteral("plain");
}

void tst_longwork::builtAwayAsSetText()
{
    QFETCH(QString, text);
    QFETCH(int, piece);
    QFETCH(QString, caret);
    RichTextBox made, built;
    for (RichTextBox* box : {&made, &built}) {
        box->setText(QStringLiteral("earlier\r\ntext\n\r\nwith its own\rline ends"));
        QTextCursor at(box->document());
        if (caret == QLatin1String("bold")) {
            box->setSelBold(true);
        } else if (caret == QLatin1String("after a marked break")) {
            // In the empty paragraph after the LF, which is marked: the
            // caret takes the break's format.
            at.setPosition(13);
            box->setTextCursor(at);
        }
        box->insertPlainText(QStringLiteral("typed "));
    }
    made.setText(text);
    kelvane::DocumentBuilder::Built b = kelvane::DocumentBuilder::build(text, built.recipe(), {}, piece);
    QVERIFY(b.document);
    QVERIFY(!b.document->parent());
    std::unique_ptr<QTextDocument> old = built.adopt(std::move(b));
    QVERIFY(old && !old->parent());
    QVERIFY(built.document() != old.get());

    QCOMPARE(describe(built.document()), describe(made.document()));
    QCOMPARE(built.Text(), text);
    QCOMPARE(built.lineEnd(), made.lineEnd());
    QCOMPARE(built.textCursor().position(), made.textCursor().position());
    QCOMPARE(built.textCursor().charFormat(), made.textCursor().charFormat());
    QCOMPARE(built.wordWrapMode(), made.wordWrapMode());
    QCOMPARE(built.document()->defaultTextOption().wrapMode(), made.document()->defaultTextOption().wrapMode());
    // What is typed and entered next comes out alike.
    for (RichTextBox* box : {&made, &built}) {
        QTest::keyClicks(box, QStringLiteral("k"));
        QTest::keyClick(box, Qt::Key_Return);
        box->moveCursor(QTextCursor::End);
        QTest::keyClick(box, Qt::Key_Return);
    }
    QCOMPARE(built.Text(), made.Text());
    QCOMPARE(describe(built.document()), describe(made.document()));
}

// An Open held back on purpose: the progress box shows with the file's
// name and Cancel; keys, clicks and commands meant for the window are
// dropped; the clock still ticks. Then the text (or the
// failure message, with the box gone) comes as from a quick Open.
void tst_longwork::heldOpen_data()
{
    QTest::addColumn<bool>("fails");
    QTest::newRow("a file") << false;
    QTest::newRow("a missing file") << true;
}

void tst_longwork::heldOpen()
{
    QFETCH(bool, fails);
    QTemporaryDir dir;
    const QString path = QDir::toNativeSeparators(dir.filePath(QStringLiteral("αργό.txt")));
    const QByteArray bytes = QByteArray("first\r\nsecond\nthird");
    if (!fails)
        writeBytes(path, bytes);

    frmmain w;
    w.show();
    ScriptedMessages messages;
    ScriptedInputs inputs({QStringLiteral("first")});
    w.mnutime->trigger();
    const QString before = w.txtkeimeno->Text();
    const QPointer<QTextDocument> oldDocument = w.txtkeimeno->document();
    w.lbltime->setText(QStringLiteral("-"));

    HeldWork held;
    QString label, cancel;
    bool busyInside = false;
    auto meddle = [&] {
        QTest::keyClicks(w.txtkeimeno, QStringLiteral("xyz"));
        QTest::mouseClick(w.txtkeimeno->viewport(), Qt::LeftButton);
        w.mnufind->trigger();
        w.mnufontbold->trigger();
        w.mnutime->trigger();
        w.mnuopen->trigger();
        emit w.tlb1->actionTriggered(w.tlb1->actions().at(0));
        emit w.stb1->PanelClick(1);
    };
    // Before the box shows, and again while it shows.
    QTimer::singleShot(0, &w, [&] {
        busyInside = kelvane::LongWork::busy(&w);
        meddle();
    });
    QImage icon;
    whenBoxShows(w, [&](QDialog* box) {
        label = box->findChild<QLabel*>(QStringLiteral("lblprogress"))->text();
        QPushButton* button = box->findChild<QPushButton*>(QStringLiteral("cmdcancel"));
        cancel = button->isVisible() ? button->text() : QString();
        icon = box->windowIcon().pixmap(32, 32).toImage();
        meddle();
        QTimerEvent tick(w.Timer1->timerId());
        QCoreApplication::sendEvent(w.Timer1, &tick);
        held.hold = false;
    });
    QList<bool> boxAtMessage;
    runtime::MessagePresenter scripted = runtime::setMessagePresenter(
        [&](const QString& text, int style, const QString& title) {
            boxAtMessage.append(progressBox(w) != nullptr);
            return scripted(text, style, title);
        });
    {
        FileBoxAnswer answer(path);
        w.mnuopen->trigger();
    }
    runtime::setMessagePresenter(std::move(scripted));

    QVERIFY(busyInside);
    QCOMPARE(label, QStringLiteral("Άνοιγμα αρχείου…\nαργό.txt"));
    QCOMPARE(cancel, QStringLiteral("Άκυρο"));
    // The box carries the program's pen, as every box of the window does.
    QVERIFY(!icon.isNull());
    QCOMPARE(icon, QIcon(QStringLiteral(":/icons/kelvane.png")).pixmap(32, 32).toImage());
    QVERIFY(w.isVisible());
    QVERIFY(!kelvane::LongWork::busy(&w));
    QVERIFY(!progressBox(w));
    QVERIFY(inputs.shown.isEmpty());
    QVERIFY(!w.mnufontbold->isChecked());
    QVERIFY(w.mnutime->isChecked());
    QVERIFY(w.lbltime->text() != QLatin1String("-"));
    QVERIFY(w.stb1->panelText(2).isEmpty());
    if (fails) {
        QCOMPARE(messages.shown.size(), 1);
        QCOMPARE(messages.shown.at(0).text, QStringLiteral("Το αρχείο  ") + path + QStringLiteral("  δεν υπάρχει."));
        QCOMPARE(boxAtMessage, QList<bool>{false});
        QCOMPARE(w.txtkeimeno->Text(), before);
        QCOMPARE(w.windowTitle(), QStringLiteral("Kelvane"));
        QCOMPARE(w.txtkeimeno->document(), oldDocument.data());
    } else {
        QVERIFY(messages.shown.isEmpty());
        QCOMPARE(w.txtkeimeno->Text().toUtf8(), bytes);
        QCOMPARE(w.windowTitle(), QStringLiteral("Kelvane - ") + path);
        QVERIFY(oldDocument.isNull());
    }
    // Once the work is done, commands run again.
    w.mnufontbold->trigger();
    QVERIFY(w.mnufontbold->isChecked());
}

// Cancel, before the reading, once it is read or while the document is
// being built, leaves the text, its undo history and the caption as they
// were, shows nothing, and leaves the common dialog as it was before the
// command: Save As then writes the file that is shown, not the one given up.
void tst_longwork::cancelledOpen_data()
{
    QTest::addColumn<int>("holdFrom");
    QTest::newRow("before reading") << 1;
    QTest::newRow("read, not yet built") << 2;
    QTest::newRow("while building") << 3;
}

void tst_longwork::cancelledOpen()
{
    QFETCH(int, holdFrom);
    QTemporaryDir dir;
    const QString first = QDir::toNativeSeparators(dir.filePath(QStringLiteral("a.txt")));
    const QString second = QDir::toNativeSeparators(dir.filePath(QStringLiteral("b.txt")));
    writeBytes(first, "πρώτο\r\n");
    const QByteArray large = lines(3 * 1024 * 1024);
    writeBytes(second, large);

    frmmain w;
    w.show();
    ScriptedMessages messages;
    // Opens the large file and presses Cancel at the row's stage.
    const auto openGivenUp = [&] {
        HeldWork held(holdFrom);
        bool pressed = false;
        whenBoxShows(w, [&](QDialog* box) {
            // A loaded machine may show the box before the worker got that far;
            // whether it did is checked once the Open has returned.
            (void)QTest::qWaitFor([&] { return held.asked >= holdFrom; }, 10000);
            QPushButton* cancel = box->findChild<QPushButton*>(QStringLiteral("cmdcancel"));
            QTest::mouseClick(cancel, Qt::LeftButton);
            pressed = true;
        });
        FileBoxAnswer answer(second);
        w.mnuopen->trigger();
        QVERIFY(pressed);
        QVERIFY(held.asked >= holdFrom);
    };

    // The first command: the box's values stay as they came.
    openGivenUp();
    QVERIFY(w.cdlcommon->FileName.isEmpty());
    QVERIFY(w.cdlcommon->Filter.isEmpty());
    QVERIFY(w.cdlcommon->InitDir.isEmpty());
    QCOMPARE(w.windowTitle(), QStringLiteral("Kelvane"));
    QVERIFY(messages.shown.isEmpty());

    {
        FileBoxAnswer answer(first);
        w.mnuopen->trigger();
    }
    w.txtkeimeno->moveCursor(QTextCursor::End);
    QTest::keyClicks(w.txtkeimeno, QStringLiteral("kai"));
    const QString edited = w.txtkeimeno->Text();
    const QTextDocument* doc = w.txtkeimeno->document();
    QVERIFY(doc->isUndoAvailable());
    const QString filter = w.cdlcommon->Filter;
    const QString initDir = w.cdlcommon->InitDir;

    openGivenUp();
    QVERIFY(messages.shown.isEmpty());
    QCOMPARE(w.txtkeimeno->document(), doc);
    QCOMPARE(w.txtkeimeno->Text(), edited);
    QCOMPARE(w.windowTitle(), QStringLiteral("Kelvane - ") + first);
    QCOMPARE(w.cdlcommon->FileName, first);
    QCOMPARE(w.cdlcommon->Filter, filter);
    QCOMPARE(w.cdlcommon->InitDir, initDir);
    QVERIFY(!progressBox(w));

    messages.answer(runtime::AnswerYes);
    w.mnusaveas->trigger();
    QCOMPARE(messages.shown.size(), 1);
    QCOMPARE(messages.shown.at(0).text, QStringLiteral("Να αντικατασταθεί?"));
    QCOMPARE(readBytes(first), edited.toUtf8());
    QVERIFY(readBytes(second) == large);
    QCOMPARE(namesIn(dir), QStringList({QStringLiteral("a.txt"), QStringLiteral("b.txt")}));

    w.txtkeimeno->undo();
    QCOMPARE(w.txtkeimeno->Text(), QStringLiteral("πρώτο\r\n"));
}

// Save As held back: the box shows with Cancel (for a file system that
// stops answering), commands wait, and the file is written whole.
void tst_longwork::heldSaveAs()
{
    QTemporaryDir dir;
    const QString path = QDir::toNativeSeparators(dir.filePath(QStringLiteral("out.txt")));
    frmmain w;
    w.show();
    ScriptedMessages messages;
    w.txtkeimeno->setText(QStringLiteral("γράφεται\r\nολόκληρο\n"));
    w.cdlcommon->FileName = path;
    HeldWork held;
    QString label;
    QString cancel;
    whenBoxShows(w, [&](QDialog* box) {
        label = box->findChild<QLabel*>(QStringLiteral("lblprogress"))->text();
        QPushButton* button = box->findChild<QPushButton*>(QStringLiteral("cmdcancel"));
        cancel = button->isVisible() ? button->text() : QString();
        w.mnusaveas->trigger();
        held.hold = false;
    });
    w.mnusaveas->trigger();
    QCOMPARE(label, QStringLiteral("Αποθήκευση αρχείου…\nout.txt"));
    QCOMPARE(cancel, QStringLiteral("Άκυρο"));
    QVERIFY(messages.shown.isEmpty());
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(QString::fromUtf8(file.readAll()), QStringLiteral("γράφεται\r\nολόκληρο\n"));
}

// Open and Save As stuck in a file system that stops answering: Cancel
// gives the window back at once with the text, caption and file as they
// were; the worker, left behind, wakes after the window has gone, and
// what it does goes nowhere: no text, no message, nothing put in place.
void tst_longwork::stuckCancelled_data()
{
    QTest::addColumn<QString>("command");
    QTest::newRow("Open") << QStringLiteral("open");
    QTest::newRow("Save As over a file") << QStringLiteral("save over");
    QTest::newRow("Save As of a new file") << QStringLiteral("save new");
}

void tst_longwork::stuckCancelled()
{
    QFETCH(QString, command);
    QTemporaryDir dir;
    const QString first = QDir::toNativeSeparators(dir.filePath(QStringLiteral("a.txt")));
    const QString target = QDir::toNativeSeparators(dir.filePath(QStringLiteral("b.txt")));
    writeBytes(first, "πρώτο\r\n");
    if (command != QLatin1String("save new"))
        writeBytes(target, "παλιό\n");
    const QStringList names = namesIn(dir);

    std::optional<frmmain> w(std::in_place);
    w->show();
    ScriptedMessages messages({runtime::AnswerYes});
    {
        FileBoxAnswer answer(first);
        w->mnuopen->trigger();
    }
    QTest::keyClicks(w->txtkeimeno, QStringLiteral("kai"));
    const QString edited = w->txtkeimeno->Text();

    StuckIo stuck;
    QElapsedTimer sinceCancel;
    int stuckAtCancel = 0;
    whenBoxShows(*w, [&](QDialog* box) {
        stuckAtCancel = stuck.entered;
        sinceCancel.start();
        QTest::mouseClick(box->findChild<QPushButton*>(QStringLiteral("cmdcancel")), Qt::LeftButton);
    });
    if (command == QLatin1String("open")) {
        FileBoxAnswer answer(target);
        w->mnuopen->trigger();
    } else {
        w->cdlcommon->FileName = target;
        w->mnusaveas->trigger();
    }
    QVERIFY(sinceCancel.isValid());
    const qint64 back = sinceCancel.elapsed();
    QCOMPARE(stuckAtCancel, 1);
    // The box's own delay before Cancel counts for nothing here; a loaded
    // machine may take a while to run the loop.
    QVERIFY2(back < 2000, qPrintable(QStringLiteral("%1 ms").arg(back)));
    qInfo("the window back %lld ms after Cancel", back);
    QCOMPARE(kelvane::LongWork::leftBehind(), 1);
    QVERIFY(!kelvane::LongWork::busy(&*w));
    QVERIFY(!progressBox(*w));
    QCOMPARE(w->txtkeimeno->Text(), edited);
    QCOMPARE(w->windowTitle(), QStringLiteral("Kelvane - ") + first);
    const qsizetype shown = messages.shown.size();
    QCOMPARE(shown, command == QLatin1String("save over") ? 1 : 0);
    // The window is the user's again.
    w->mnufontbold->trigger();
    QVERIFY(w->mnufontbold->isChecked());

    w.reset();
    QVERIFY(stuck.release());
    QCOMPARE(messages.shown.size(), shown);
    QCOMPARE(namesIn(dir), names);
    if (command == QLatin1String("save over"))
        QCOMPARE(readBytes(target), QByteArray("παλιό\n"));
}

// The close button, or Exit answered Yes, while a worker is stuck ends the
// program, within the moment it gives a worker to finish; a Save As given
// up that way leaves the old file and no other. Each in a child process.
void tst_longwork::endsWhileStuck_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("close during Open") << QStringLiteral("close during Open");
    QTest::newRow("close during Save As") << QStringLiteral("close during Save As");
    QTest::newRow("Exit after a cancelled Open") << QStringLiteral("Exit after a cancelled Open");
    QTest::newRow("Exit after a cancelled Save As") << QStringLiteral("Exit after a cancelled Save As");
}

void tst_longwork::endsWhileStuck()
{
    QFETCH(QString, how);
    const char* const mark = "KT_LONGWORK_CHILD";
    const bool save = how.contains(QLatin1String("Save As"));
    if (qEnvironmentVariable(mark) == how) {
        const QString target = qEnvironmentVariable("KT_LONGWORK_FILE");
        // Stuck for good, as the worker of a dead server is.
        kelvane::setStuckHook([] {
            std::puts("stuck");
            std::fflush(stdout);
            for (;;)
                QThread::sleep(1);
        });
        auto* w = new frmmain;
        w->show();
        new ScriptedMessages({runtime::AnswerYes, runtime::AnswerYes});
        new FileBoxAnswer(target);
        w->cdlcommon->FileName = target;
        const bool closes = how.startsWith(QLatin1String("close"));
        QTimer::singleShot(0, w, [w, save, closes] {
            (save ? w->mnusaveas : w->mnuopen)->trigger();
            // Back from Cancel, the worker still stuck.
            if (!closes)
                w->mnuexit->trigger();
        });
        whenBoxShows(*w, [w, closes](QDialog* box) {
            if (closes)
                w->close();
            else
                QTest::mouseClick(box->findChild<QPushButton*>(QStringLiteral("cmdcancel")), Qt::LeftButton);
        });
        QCoreApplication::exec();
        std::puts("returned");
        return;
    }

    QTemporaryDir dir;
    const QString target = dir.filePath(QStringLiteral("παλιό.txt"));
    writeBytes(target, "παλιό\n");
    testsupport::Spawn spawn;
    spawn.environment.insert(QLatin1String(mark), how);
    spawn.environment.insert(QStringLiteral("KT_LONGWORK_FILE"), target);
    spawn.environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    spawn.merged = true;
    spawn.deadlineMs = 60000;
    QElapsedTimer took;
    took.start();
    const testsupport::Ran ran = testsupport::runSelf({QStringLiteral("endsWhileStuck:") + how}, spawn);
    const QByteArray& out = ran.out;
    QVERIFY2(ran.ok(), out.constData());
    QVERIFY2(out.contains("stuck\n"), out.constData());
    QVERIFY2(!out.contains("returned"), out.constData());
    qInfo("ended %lld ms after its start", took.elapsed());
    QCOMPARE(readBytes(target), QByteArray("παλιό\n"));
    QCOMPARE(namesIn(dir), QStringList{QStringLiteral("παλιό.txt")});
}

void tst_longwork::endWaitsForAWriteInPlace_data()
{
    QTest::addColumn<QString>("when");
    QTest::newRow("closed as the first new bytes go in") << QStringLiteral("early");
    QTest::newRow("closed with most of them in") << QStringLiteral("late");
}

// The close button while Save As writes a file of two names in place, on a
// disk slow enough that the write, or putting the old bytes back, takes
// longer than the moment the end gives a worker: the end waits while the
// write gets on, and the file is left old, with no copy beside it, never
// cut off half way. The child runs under strace, which slows every write.
void tst_longwork::endWaitsForAWriteInPlace()
{
#ifndef Q_OS_UNIX
    QSKIP("a second name is made with a POSIX call");
#else
    QFETCH(QString, when);
    const char* const mark = "KT_LONGWORK_CHILD";
    const QByteArray old = QByteArray(40, 'o').append('\n').repeated(200000);
    const QString mine = QStringLiteral("in place ") + when;
    if (qEnvironmentVariable(mark) == mine) {
        const QString target = qEnvironmentVariable("KT_LONGWORK_FILE");
        auto* w = new frmmain;
        w->show();
        new ScriptedMessages({runtime::AnswerYes});
        new FileBoxAnswer(target);
        w->cdlcommon->FileName = target;
        w->txtkeimeno->setText(QString(QByteArray(40, 'n').append('\n').repeated(300000)));
        // Closed once the new bytes reach this far.
        const qint64 at = when == QLatin1String("early") ? 0 : old.size() * 3 / 4;
        auto* poll = new QTimer(w);
        QObject::connect(poll, &QTimer::timeout, w, [w, poll, target, at] {
            QFile file(target);
            if (file.open(QIODevice::ReadOnly) && file.seek(at) && file.read(1) == "n") {
                poll->stop();
                w->close();
            }
        });
        QTimer::singleShot(0, w, [w, poll] {
            poll->start(5);
            w->mnusaveas->trigger();
        });
        QCoreApplication::exec();
        return;
    }

    const QString strace = QStandardPaths::findExecutable(QStringLiteral("strace"));
    if (strace.isEmpty())
        QSKIP("strace is needed to slow the writes down");
    QTemporaryDir dir;
    const QString target = dir.filePath(QStringLiteral("doc.txt"));
    const QString second = dir.filePath(QStringLiteral("second.txt"));
    writeBytes(target, old);
    QCOMPARE(::link(QFile::encodeName(target).constData(), QFile::encodeName(second).constData()), 0);
    testsupport::Spawn how = testsupport::underTracer();
    how.environment.insert(QLatin1String(mark), mine);
    how.environment.insert(QStringLiteral("KT_LONGWORK_FILE"), target);
    how.environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    how.merged = true;
    const testsupport::Ran ran = testsupport::runProcess(
        strace, {QStringLiteral("-f"), QStringLiteral("-qq"), QStringLiteral("-o"), QStringLiteral("/dev/null"),
                 QStringLiteral("-e"), QStringLiteral("trace=pwrite64"), QStringLiteral("-e"),
                 QStringLiteral("inject=pwrite64:delay_exit=300000"), QStringLiteral("--"),
                 QCoreApplication::applicationFilePath(),
                 QStringLiteral("endWaitsForAWriteInPlace:") + QString::fromUtf8(QTest::currentDataTag())},
        how);
    QVERIFY2(ran.ended, ran.out.constData());
    if (ran.code != 0 && ran.out.contains("ptrace"))
        QSKIP("strace cannot trace a process here (ptrace refused)");
    QVERIFY2(ran.ok(), ran.out.constData());
    QVERIFY(readBytes(target) == old);
    QCOMPARE(namesIn(dir), QStringList({QStringLiteral("doc.txt"), QStringLiteral("second.txt")}));
#endif
}

// Find, whose search and layout now run in steps, gives today's answers:
// the position, lngstart, the selection and the not-found message, also
// where the document's own search reads the text in its own way.
// A word wider than the area wraps anywhere in it, whichever way the text
// comes (Open, setText, a paste), as one cut into the pieces of a long line
// does; nothing runs off to the right, and the text itself is as it was.
void tst_longwork::wordsWiderThanTheAreaWrap_data()
{
    QTest::addColumn<QString>("text");
    const QString half(300, QLatin1Char('x'));
    QTest::newRow("short lines") << QStringLiteral("one two\r\nthree\n");
    QTest::newRow("a word wider than the area") << QString(500, QLatin1Char('w'));
    QTest::newRow("one of many pieces, between lines")
        << (QStringLiteral("a\n") + QString(20000, QLatin1Char('w')) + QStringLiteral("\nb"));
    QTest::newRow("a no-break space is no break") << half + QChar(QChar::Nbsp) + half;
    QTest::newRow("beside words") << QStringLiteral("a few words ") + half + QStringLiteral(" and more");
}

void tst_longwork::wordsWiderThanTheAreaWrap()
{
    QFETCH(QString, text);
    // Laid out to the end, no line is wider than the area.
    auto fits = [](RichTextBox& box) {
        QTextDocument* doc = box.document();
        doc->documentLayout()->blockBoundingRect(doc->lastBlock());
        return box.wordWrapMode() == QTextOption::WrapAtWordBoundaryOrAnywhere
               && doc->defaultTextOption().wrapMode() == QTextOption::WrapAtWordBoundaryOrAnywhere
               && doc->idealWidth() <= doc->textWidth() + 1;
    };
    QTemporaryDir dir;
    const QString path = QDir::toNativeSeparators(dir.filePath(QStringLiteral("long.txt")));
    writeBytes(path, text.toUtf8());

    frmmain w;
    w.show();
    ScriptedMessages messages;
    {
        FileBoxAnswer answer(path);
        w.mnuopen->trigger();
    }
    QVERIFY(messages.shown.isEmpty());
    QCOMPARE(w.txtkeimeno->Text(), text);
    QVERIFY(fits(*w.txtkeimeno));

    RichTextBox box;
    box.resize(400, 300);
    box.show();
    box.setText(text);
    QCOMPARE(box.Text(), text);
    QVERIFY(fits(box));
    box.setText(QStringLiteral("short"));
    box.moveCursor(QTextCursor::End);
    box.setSelText(text);
    QCOMPARE(box.Text(), QStringLiteral("short") + text);
    QVERIFY(fits(box));
}

void tst_longwork::findAsBefore_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("search");
    QTest::addColumn<int>("start");
    QTest::addColumn<bool>("laidOut");
    const QString greek = QStringLiteral("Καλημέρα ΚΌΣΜΕ\r\nκαλησπέρα κόσμε\nΣΟΦΊΑ σοφία σοφίας");
    const QString nbsp = QStringLiteral("a") + u({0xA0}) + QStringLiteral("b a b\r\n");
    const QString wide = QStringLiteral("x") + u({0x1D538}) + QStringLiteral("y\n") + u({0x1D538});
    for (bool laidOut : {false, true}) {
        const QByteArray how = laidOut ? "laid out, " : "";
        auto row = [&](const char* name, const QString& text, const QString& search, int start) {
            QTest::newRow((how + name).constData()) << text << search << start << laidOut;
        };
        row("Greek, any case", greek, QStringLiteral("κόσμε"), 0);
        row("Greek, from after the first", greek, QStringLiteral("κόσμε"), 10);
        row("accents count", greek, QStringLiteral("κοσμε"), 0);
        row("final sigma", greek, QStringLiteral("σοφίας"), 0);
        row("overlapping", QStringLiteral("aaa"), QStringLiteral("aa"), 1);
        row("from -1", QStringLiteral("xabab"), QStringLiteral("ab"), -1);
        row("from the end", QStringLiteral("xabab"), QStringLiteral("ab"), 5);
        row("beyond the end", QStringLiteral("xabab"), QStringLiteral("ab"), 99);
        row("empty search", QStringLiteral("xabab"), QString(), 0);
        row("a miss", greek, QStringLiteral("ζζ"), 0);
        row("no-break space in the text", nbsp, QStringLiteral("a b"), 0);
        row("no-break space, the only match", QStringLiteral("x a") + u({0xA0}) + QStringLiteral("b\r\n"),
            QStringLiteral("a b"), 0);
        row("no-break space searched", nbsp, QStringLiteral("a") + u({0xA0}) + QStringLiteral("b"), 2);
        row("across a line end", greek, QStringLiteral("κόσμε\nκαλη"), 0);
        row("a line end searched", greek, QStringLiteral("\n"), 0);
        row("a paragraph mark searched", greek, u({0x2029}), 0);
        row("outside the BMP", wide, u({0x1D538}) + QStringLiteral("y"), 0);
        row("outside the BMP, next line", wide, u({0x1D538}), 3);
    }
    // The text is searched in pieces of 2^19 characters; this match runs
    // over the end of the fourth.
    QString longText;
    while (longText.size() + 100 <= (1 << 21))
        longText += QString(99, QLatin1Char('x')) + QLatin1Char('\n');
    longText += QString((1 << 21) - 1 - longText.size(), QLatin1Char('x')) + QStringLiteral("ΑΒΓ\nαβγ");
    QTest::newRow("laid out, over the end of a piece") << longText << QStringLiteral("αβγ") << 0 << true;
    QTest::newRow("laid out, in a later piece") << longText << QStringLiteral("αβγ") << (1 << 21) << true;
}

void tst_longwork::findAsBefore()
{
    QFETCH(QString, text);
    QFETCH(QString, search);
    QFETCH(int, start);
    QFETCH(bool, laidOut);
    // The answers must not depend on how much of the text is laid out.
    if (!laidOut)
        text += QStringLiteral("\n") + QStringLiteral("filler line\n").repeated(20000);
    RichTextBox plain;
    plain.setText(text);
    const int expected = plain.Find(search, start);

    frmmain w;
    w.show();
    w.txtkeimeno->setText(text);
    QTextDocument* doc = w.txtkeimeno->document();
    if (laidOut)
        doc->documentLayout()->blockBoundingRect(doc->lastBlock());
    QCOMPARE(doc->lastBlock().layout()->lineCount() > 0, laidOut);
    w.lngstart = start;
    ScriptedMessages messages;
    ScriptedInputs inputs({search});
    // A short text laid out is searched in one go, as a plain call: nothing
    // else runs meanwhile.
    bool ranBetween = false;
    QTimer::singleShot(0, &w, [&ranBetween] { ranBetween = true; });
    w.mnufind->trigger();
    if (laidOut && text.size() < 100000)
        QVERIFY(!ranBetween);
    QCOMPARE(w.strsearch, search);
    if (expected < 0) {
        QCOMPARE(w.lngstart, -1);
        QCOMPARE(messages.shown.size(), 1);
        QCOMPARE(messages.shown.at(0).text, QStringLiteral("Το επιλεγμένο κείμενο δεν βρέθηκε!"));
    } else {
        QCOMPARE(w.lngstart, expected + 1);
        QVERIFY(messages.shown.isEmpty());
        QCOMPARE(w.txtkeimeno->textCursor().anchor(), plain.textCursor().anchor());
        QCOMPARE(w.txtkeimeno->textCursor().position(), plain.textCursor().position());
    }
}

// A Find cancelled from its progress box changes neither the selection nor
// lngstart; the search text is kept, as the input box gave it.
void tst_longwork::cancelledFind()
{
    frmmain w;
    w.show();
    ScriptedMessages messages;
    ScriptedInputs inputs({QStringLiteral("τέλος")});
    const QString text = QString::fromUtf8(lines(64 * 1024)) + QStringLiteral("τέλος");
    w.txtkeimeno->setText(text);
    QTextCursor selection(w.txtkeimeno->document());
    selection.setPosition(3);
    selection.setPosition(9, QTextCursor::KeepAnchor);
    w.txtkeimeno->setTextCursor(selection);
    w.lngstart = 2;

    HeldWork held;
    bool pressed = false;
    whenBoxShows(w, [&](QDialog* box) {
        QCOMPARE(box->findChild<QLabel*>(QStringLiteral("lblprogress"))->text(), QStringLiteral("Εύρεση κειμένου…"));
        box->findChild<QPushButton*>(QStringLiteral("cmdcancel"))->click();
        pressed = true;
    });
    w.mnufind->trigger();
    QVERIFY(pressed);
    QVERIFY(messages.shown.isEmpty());
    QCOMPARE(w.lngstart, 2);
    QCOMPARE(w.strsearch, QStringLiteral("τέλος"));
    QCOMPARE(w.txtkeimeno->textCursor().anchor(), 3);
    QCOMPARE(w.txtkeimeno->textCursor().position(), 9);

    // Not held, the same Find finds it.
    held.hold = false;
    inputs.answer(QStringLiteral("τέλος"));
    w.mnufind->trigger();
    RichTextBox plain;
    plain.setText(text);
    QCOMPARE(w.lngstart, plain.Find(QStringLiteral("τέλος"), 2) + 1);
}

// At the end of the program the document stays behind, not freed with the area.
void tst_longwork::leftDocumentOutlivesTheArea()
{
    QPointer<QTextDocument> doc;
    {
        RichTextBox box;
        box.setText(QStringLiteral("left"));
        doc = box.document();
        box.leaveDocument();
    }
    QVERIFY(!doc.isNull());
    QCOMPARE(doc->toPlainText(), QStringLiteral("left"));
}

QTEST_MAIN(tst_longwork)
#include "tst_longwork.moc"
