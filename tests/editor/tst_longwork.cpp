#include "editor/commondialog.h"
#include "editor/filebox.h"
#include "editor/frmmain.h"
#include "editor/longwork.h"
#include "editor/richtextbox.h"
#include "editor/statusbar.h"

#include "runtime/application.h"
#include "support/fileanswer.h"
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

#include <atomic>
#include <functional>

using kelvane::frmmain;
using kelvane::RichTextBox;
using testsupport::FileBoxAnswer;
using testsupport::ScriptedInputs;
using testsupport::ScriptedMessages;

namespace {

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

void writeBytes(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), bytes.size());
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
    void longWordsWrapAnywhere_data();
    void longWordsWrapAnywhere();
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
        << (QStringLiteral("a b\r\n") + QString(kelvane::DocumentBuilder::kLongestWord + 1, QLatin1Char('w')) + QStringLiteral("\nc"))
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
// name and Cancel; keys, clicks, commands and the close button meant for
// the window are dropped; the clock still ticks. Then the text (or the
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
    bool closed = true;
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
        closed = w.close();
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
    QVERIFY(!closed);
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

// Cancel, before the reading or while the document is being built, leaves
// the text, its undo history and the caption as they were, shows nothing,
// and leaves the chosen name in FileName as a failed Open does.
void tst_longwork::cancelledOpen_data()
{
    QTest::addColumn<int>("holdFrom");
    QTest::newRow("before reading") << 1;
    QTest::newRow("while building") << 3;
}

void tst_longwork::cancelledOpen()
{
    QFETCH(int, holdFrom);
    QTemporaryDir dir;
    const QString first = QDir::toNativeSeparators(dir.filePath(QStringLiteral("a.txt")));
    const QString second = QDir::toNativeSeparators(dir.filePath(QStringLiteral("b.txt")));
    writeBytes(first, "πρώτο\r\n");
    writeBytes(second, lines(3 * 1024 * 1024));

    frmmain w;
    w.show();
    ScriptedMessages messages;
    {
        FileBoxAnswer answer(first);
        w.mnuopen->trigger();
    }
    w.txtkeimeno->moveCursor(QTextCursor::End);
    QTest::keyClicks(w.txtkeimeno, QStringLiteral("kai"));
    const QString edited = w.txtkeimeno->Text();
    const QTextDocument* doc = w.txtkeimeno->document();
    QVERIFY(doc->isUndoAvailable());

    HeldWork held(holdFrom);
    bool pressed = false;
    whenBoxShows(w, [&](QDialog* box) {
        QPushButton* cancel = box->findChild<QPushButton*>(QStringLiteral("cmdcancel"));
        QTest::mouseClick(cancel, Qt::LeftButton);
        pressed = true;
    });
    {
        FileBoxAnswer answer(second);
        w.mnuopen->trigger();
    }
    QVERIFY(pressed);
    QVERIFY(held.asked >= holdFrom);
    QVERIFY(messages.shown.isEmpty());
    QCOMPARE(w.txtkeimeno->document(), doc);
    QCOMPARE(w.txtkeimeno->Text(), edited);
    QCOMPARE(w.windowTitle(), QStringLiteral("Kelvane - ") + first);
    QCOMPARE(w.cdlcommon->FileName, second);
    QVERIFY(!progressBox(w));
    w.txtkeimeno->undo();
    QCOMPARE(w.txtkeimeno->Text(), QStringLiteral("πρώτο\r\n"));
}

// Save As held back: the box shows without Cancel, commands wait, and the
// file is written whole.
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
    bool cancelShown = true;
    whenBoxShows(w, [&](QDialog* box) {
        label = box->findChild<QLabel*>(QStringLiteral("lblprogress"))->text();
        cancelShown = box->findChild<QPushButton*>(QStringLiteral("cmdcancel"))->isVisible();
        box->reject(); // Escape: nothing to cancel
        w.mnusaveas->trigger();
        held.hold = false;
    });
    w.mnusaveas->trigger();
    QCOMPARE(label, QStringLiteral("Αποθήκευση αρχείου…\nout.txt"));
    QVERIFY(!cancelShown);
    QVERIFY(messages.shown.isEmpty());
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(QString::fromUtf8(file.readAll()), QStringLiteral("γράφεται\r\nολόκληρο\n"));
}

// Find, whose search and layout now run in steps, gives today's answers:
// the position, lngstart, the selection and the not-found message, also
// where the document's own search reads the text in its own way.
// A word longer than the toolkit can lay out in good time wraps anywhere,
// whichever way the text comes, and the next text wraps at words again;
// the text itself is as it was.
void tst_longwork::longWordsWrapAnywhere_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("anywhere");
    const qsizetype n = kelvane::DocumentBuilder::kLongestWord;
    const QString half(n / 2 + 1, QLatin1Char('x'));
    QTest::newRow("short lines") << QStringLiteral("one two\r\nthree\n") << false;
    QTest::newRow("a word as long as may be") << QString(n, QLatin1Char('w')) << false;
    QTest::newRow("a word one longer, between lines")
        << (QStringLiteral("a\n") + QString(n + 1, QLatin1Char('w')) + QStringLiteral("\nb")) << true;
    QTest::newRow("a no-break space is no break") << half + QChar(QChar::Nbsp) + half << true;
    QTest::newRow("a tab is one") << half + QLatin1Char('\t') + half << false;
    QTest::newRow("a line separator is one") << half + QChar(QChar::LineSeparator) + half << false;
    QTest::newRow("a line end is one") << half + QStringLiteral("\r\n") + half << false;
}

void tst_longwork::longWordsWrapAnywhere()
{
    QFETCH(QString, text);
    QFETCH(bool, anywhere);
    const QTextOption::WrapMode wrap = anywhere ? QTextOption::WrapAnywhere : QTextOption::WordWrap;
    QTemporaryDir dir;
    const QString path = QDir::toNativeSeparators(dir.filePath(QStringLiteral("long.txt")));
    const QString next = QDir::toNativeSeparators(dir.filePath(QStringLiteral("next.txt")));
    writeBytes(path, text.toUtf8());
    writeBytes(next, "short\n");

    frmmain w;
    w.show();
    ScriptedMessages messages;
    for (const QString& file : {path, next, path}) {
        FileBoxAnswer answer(file);
        w.mnuopen->trigger();
        const QTextOption::WrapMode want = file == path ? wrap : QTextOption::WordWrap;
        QCOMPARE(w.txtkeimeno->wordWrapMode(), want);
        QCOMPARE(w.txtkeimeno->document()->defaultTextOption().wrapMode(), want);
        QCOMPARE(w.txtkeimeno->Text(), file == path ? text : QStringLiteral("short\n"));
    }
    QVERIFY(messages.shown.isEmpty());

    RichTextBox box;
    box.setText(text);
    QCOMPARE(box.wordWrapMode(), wrap);
    QCOMPARE(box.Text(), text);
    box.setText(QStringLiteral("short"));
    QCOMPARE(box.wordWrapMode(), QTextOption::WordWrap);
    QCOMPARE(box.document()->defaultTextOption().wrapMode(), QTextOption::WordWrap);

    // Pasted into a text, it does the same, and the text is the two.
    box.moveCursor(QTextCursor::End);
    box.setSelText(text);
    QCOMPARE(box.wordWrapMode(), wrap);
    QCOMPARE(box.document()->defaultTextOption().wrapMode(), wrap);
    QCOMPARE(box.Text(), QStringLiteral("short") + text);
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
