// SPDX-FileCopyrightText: 2026 Seed 814351b9 maintainers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "editor/commondialog.h"
#include "editor/filebox.h"
#include "editor/frmmain.h"
#include "editor/longwork.h"
#include "editor/textarea/richtextbox.h"
#include "editor/failuretext.h"
#include "editor/files/filefailure.h"
#include "editor/files/textcodec.h"
#include "editor/textarea/linepieces.h"

#include "runtime/application.h"
#include "support/failuretexts.h"
#include "support/filebytes.h"
#include "support/modal.h"
#include "support/scripted.h"

#include <QAbstractItemView>
#include <QClipboard>
#include <QComboBox>
#include <QCoreApplication>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QHeaderView>
#include <QTreeView>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QStringDecoder>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTimer>

#include <atomic>
#include <cerrno>
#include <optional>

#ifdef Q_OS_LINUX
#include <csignal>
#include <sys/resource.h>
#include <unistd.h>
#endif

using kelvane::FileBoxSettings;
using kelvane::frmmain;
using testsupport::ScriptedMessages;

namespace {

using testsupport::writeBytes;
using testsupport::readBytes;

// Takes the place of the real file box while it lives: records what every
// display was shown with and answers with the scripted paths in turn (an
// empty one, as Cancel gives, once the script runs out).
class ScriptedFiles {
public:
    explicit ScriptedFiles(QStringList answers = {}) : m_answers(std::move(answers))
    {
        m_previous = kelvane::setFilePresenter([this](const FileBoxSettings& settings) {
            shown.append(settings);
            return m_answers.isEmpty() ? QString() : m_answers.takeFirst();
        });
    }
    ~ScriptedFiles() { kelvane::setFilePresenter(std::move(m_previous)); }
    ScriptedFiles(const ScriptedFiles&) = delete;
    ScriptedFiles& operator=(const ScriptedFiles&) = delete;

    QList<FileBoxSettings> shown;

private:
    QStringList m_answers;
    kelvane::FilePresenter m_previous;
};

using testsupport::openFailure;
using testsupport::saveFailure;
using testsupport::saveFailureOf;
namespace says = testsupport::says;
const QString& openTitle = testsupport::failureTitle;

QString filePath(const QTemporaryDir& dir, const QString& name)
{
    return QDir::toNativeSeparators(dir.filePath(name));
}

// The Open command with the file box answering `path`.
void open(frmmain& w, const QString& path)
{
    ScriptedFiles box({path});
    w.mnuopen->trigger();
}

// Not QString::fromUcs4, which drops U+FEFF as a byte-order mark.
QString u(std::initializer_list<char32_t> points)
{
    QString s;
    for (char32_t p : points) {
        if (QChar::requiresSurrogates(p)) {
            s += QChar(QChar::highSurrogate(p));
            s += QChar(QChar::lowSurrogate(p));
        } else {
            s += QChar(char16_t(p));
        }
    }
    return s;
}

} // namespace

class tst_files : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    // The text area's plain text
    void textGivesBackWhatWasSet_data();
    void textGivesBackWhatWasSet();
    void lineEndIsOnePosition();
    void paragraphsMadeInTheEditor_data();
    void paragraphsMadeInTheEditor();
    void editingKeepsEachLineEnd_data();
    void editingKeepsEachLineEnd();
    void typedParagraphSeparator_data();
    void typedParagraphSeparator();
    void enterInAnEmptyAlignedParagraph_data();
    void enterInAnEmptyAlignedParagraph();
    void undoAndRedoKeepEachLineEnd_data();
    void undoAndRedoKeepEachLineEnd();
    void newTextTakesNoLineEndFromTheCaret();
    void plainTextOfARange_data();
    void plainTextOfARange();
    void insertPlainText_data();
    void insertPlainText();

    // Open and Save As
    void roundTrip_data();
    void roundTrip();
    void openNamesTheWindowAfterTheFile();
    void openOfAnEmptyFile();
    void openFailures_data();
    void openFailures();
    void cancelLoadsNothing();
    void filterAndFolderFromTheSecondDisplay();
    void saveAsReplaceQuestion_data();
    void saveAsReplaceQuestion();
    void saveAsBeforeAnyOpen();
    void saveAsAfterTheFileWasDeleted();
    void saveAsKeepsOnlyTheCharacters();
    void saveAsFailureLeavesTheOldFile_data();
    void saveAsFailureLeavesTheOldFile();
    void waitCursorWhileReading();
    void causesTheDiskAloneGives_data();
    void causesTheDiskAloneGives();

    // Encodings
    void codePagesAsTheirStandards_data();
    void codePagesAsTheirStandards();
    void strayBytesStayAsTheyWere_data();
    void strayBytesStayAsTheyWere();
    void unfitCharacter_data();
    void unfitCharacter();
    void encodingTravelsWithTheText();

    // The file box
    void nameFilters_data();
    void nameFilters();
    void realBoxTakesATypedNameInItsFolder();
    void realBoxCancel();
    void realBoxGreekAndWide();

private:
    int m_untrapped = 0;
};

void tst_files::init()
{
    m_untrapped = runtime::untrappedFailures();
}

void tst_files::cleanup()
{
    QCOMPARE(runtime::untrappedFailures(), m_untrapped);
    QVERIFY(!QGuiApplication::overrideCursor());
}

// ---- The text area's plain text ----

void tst_files::textGivesBackWhatWasSet_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("empty") << QString();
    QTest::newRow("CR LF") << QStringLiteral("one\r\ntwo\r\n");
    QTest::newRow("lone CR") << QStringLiteral("one\rtwo\r");
    QTest::newRow("LF") << QStringLiteral("one\ntwo\n");
    QTest::newRow("mixed") << QStringLiteral("a\r\nb\nc\rd\n\re\r\r\nf");
    QTest::newRow("only line ends") << QStringLiteral("\n\r\n\r\r\n\n");
    QTest::newRow("separators") << (u({0x2028, 0x2029}) + QStringLiteral("x") + u({0x2029, 0x2029}));
    QTest::newRow("frame marks") << (QStringLiteral("a") + u({0xFDD0}) + QStringLiteral("b") + u({0xFDD1}));
    QTest::newRow("controls") << (QStringLiteral("\t\f") + QChar(0) + QStringLiteral("x") + QChar(0));
    QTest::newRow("no-break space") << (QStringLiteral("a") + u({0xA0, 0xA0}) + QStringLiteral("b"));
    QTest::newRow("byte-order mark") << (u({0xFEFF}) + QStringLiteral("x\n") + u({0xFEFF}));
    QTest::newRow("object mark") << (QStringLiteral("a") + u({0xFFFC}) + QStringLiteral("b\n"));
    QTest::newRow("outside the BMP") << (u({0x1F600, 0x1D538}) + QStringLiteral("\r\n") + u({0x10FFFD}));
    QTest::newRow("lone surrogate") << (QStringLiteral("a") + QChar(0xD800) + QStringLiteral("\nb"));
    QTest::newRow("Greek") << QStringLiteral("Καλημέρα,\r\nκόσμε· ΆΈΉ ϊΰ\n");
}

void tst_files::textGivesBackWhatWasSet()
{
    QFETCH(QString, text);
    kelvane::RichTextBox box;
    box.setText(QStringLiteral("an earlier\r\ntext\rwith its own line ends\n"));
    box.setText(text);
    QCOMPARE(box.Text(), text);
    QTextCursor all(box.document());
    all.select(QTextCursor::Document);
    QCOMPARE(box.plainText(all), text);
}

void tst_files::lineEndIsOnePosition()
{
    kelvane::RichTextBox box;
    box.setText(QStringLiteral("a\r\nb\rc\nd"));
    QCOMPARE(box.document()->find(QStringLiteral("d")).selectionStart(), 6);
    QCOMPARE(box.document()->characterCount(), 7 + 1);
}

void tst_files::paragraphsMadeInTheEditor_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("lineEnd");
    const QString platform =
#ifdef Q_OS_WIN
        QStringLiteral("\r\n");
#else
        QStringLiteral("\n");
#endif
    QTest::newRow("CR LF first") << QStringLiteral("a\r\nb\nc") << QStringLiteral("\r\n");
    QTest::newRow("CR first") << (u({0x2029}) + QStringLiteral("a\rb\r\nc")) << QStringLiteral("\r");
    QTest::newRow("LF first") << QStringLiteral("a\nb\r\nc") << QStringLiteral("\n");
    QTest::newRow("no line end") << QStringLiteral("abc") << platform;
    QTest::newRow("only separators") << (QStringLiteral("a") + u({0x2029}) + QStringLiteral("c")) << platform;
}

void tst_files::paragraphsMadeInTheEditor()
{
    QFETCH(QString, text);
    QFETCH(QString, lineEnd);
    kelvane::RichTextBox box;
    box.setText(text);
    QCOMPARE(box.lineEnd(), lineEnd);

    box.moveCursor(QTextCursor::End);
    QTest::keyClick(&box, Qt::Key_Return);
    QTest::keyClicks(&box, QStringLiteral("x"));
    QCOMPARE(box.Text(), text + lineEnd + QStringLiteral("x"));
}

void tst_files::editingKeepsEachLineEnd_data()
{
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("end");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<QString>("expected");
    // Characters: one 0-2, break 3, two 4-6, break 7, three 8-12, break 13, four 14-17
    QTest::newRow("Enter at the end of a line")
        << 7 << 7 << int(Qt::Key_Return) << 0 << QStringLiteral("one\r\ntwo\r\n\nthree\rfour");
    QTest::newRow("Enter at the start of a line")
        << 4 << 4 << int(Qt::Key_Return) << 0 << QStringLiteral("one\r\n\r\ntwo\nthree\rfour");
    QTest::newRow("Enter inside a line")
        << 10 << 10 << int(Qt::Key_Enter) << 0 << QStringLiteral("one\r\ntwo\nth\r\nree\rfour");
    QTest::newRow("Enter over a selection")
        << 5 << 10 << int(Qt::Key_Return) << 0 << QStringLiteral("one\r\nt\r\nree\rfour");
    QTest::newRow("Shift+Enter") << 5 << 5 << int(Qt::Key_Return) << int(Qt::ShiftModifier)
                                 << (QStringLiteral("one\r\nt") + u({0x2028}) + QStringLiteral("wo\nthree\rfour"));
    QTest::newRow("Backspace at the start of a line")
        << 4 << 4 << int(Qt::Key_Backspace) << 0 << QStringLiteral("onetwo\nthree\rfour");
    QTest::newRow("Delete at the end of a line")
        << 7 << 7 << int(Qt::Key_Delete) << 0 << QStringLiteral("one\r\ntwothree\rfour");
    QTest::newRow("Delete over line ends")
        << 2 << 9 << int(Qt::Key_Delete) << 0 << QStringLiteral("onhree\rfour");
}

// Each key acts as if the document's line end were typed at the cursor (or
// the break taken away): the other paragraphs keep their own line ends.
void tst_files::editingKeepsEachLineEnd()
{
    QFETCH(int, start);
    QFETCH(int, end);
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(QString, expected);
    kelvane::RichTextBox box;
    box.setText(QStringLiteral("one\r\ntwo\nthree\rfour"));
    QTextCursor cursor(box.document());
    cursor.setPosition(start);
    cursor.setPosition(end, QTextCursor::KeepAnchor);
    box.setTextCursor(cursor);
    QTest::keyClick(&box, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    QCOMPARE(box.Text(), expected);
}

void tst_files::typedParagraphSeparator_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("at");
    QTest::addColumn<bool>("inputMethod"); // else a key
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("expected");
    // Characters: a 0, break 1, b 2, break 3, an empty line at 4, break 4, c 5
    const QString text = QStringLiteral("a\r\nb\r\r\nc");
    const QString ps(QChar(QChar::ParagraphSeparator));
    QTest::newRow("key, in an empty line after a CR") << text << 4 << false << ps << ("a\r\nb\r" + ps + "\r\nc");
    QTest::newRow("key, inside a line") << text << 2 << false << ps << ("a\r\n" + ps + "b\r\r\nc");
    QTest::newRow("key, in an empty text") << QString() << 0 << false << ps << ps;
    QTest::newRow("input method, in an empty line after a CR")
        << text << 4 << true << QStringLiteral("x\ny\r\n") << QStringLiteral("a\r\nb\rx\ny\r\n\r\nc");
    QTest::newRow("input method, inside a line")
        << text << 2 << true << QStringLiteral("x\r") << QStringLiteral("a\r\nx\rb\r\r\nc");
}

// Line ends typed with a key or an input method stay what they are, as in a
// paste, whatever line end the break before the caret has.
void tst_files::typedParagraphSeparator()
{
    QFETCH(QString, text);
    QFETCH(int, at);
    QFETCH(bool, inputMethod);
    QFETCH(QString, typed);
    QFETCH(QString, expected);
    kelvane::RichTextBox box;
    box.setText(text);
    QTextCursor cursor(box.document());
    cursor.setPosition(at);
    box.setTextCursor(cursor);
    if (inputMethod) {
        QInputMethodEvent commit;
        commit.setCommitString(typed);
        QCoreApplication::sendEvent(&box, &commit);
    } else {
        QTest::sendKeyEvent(QTest::Press, &box, Qt::Key_unknown, typed, Qt::NoModifier);
    }
    QCOMPARE(box.Text(), expected);
    QCOMPARE(box.textCursor().position(), at + int(typed.size() - typed.count(QStringLiteral("\r\n"))));
    box.undo();
    QCOMPARE(box.Text(), text);
}

void tst_files::enterInAnEmptyAlignedParagraph_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("at");
    QTest::addColumn<QString>("expected");
    QTest::newRow("empty text") << QString() << 0 << QStringLiteral("\n");
    QTest::newRow("empty last line") << QStringLiteral("one\r\ntwo\n") << 8 << QStringLiteral("one\r\ntwo\n\r\n");
    QTest::newRow("empty line between")
        << QStringLiteral("one\r\n\rtwo") << 4 << QStringLiteral("one\r\n\r\n\rtwo");
}

// Enter in an empty paragraph of its own alignment starts a new paragraph
// as it does anywhere else: the key is not lost, the alignment stays, and
// the other paragraphs keep their own line ends.
void tst_files::enterInAnEmptyAlignedParagraph()
{
    QFETCH(QString, text);
    QFETCH(int, at);
    QFETCH(QString, expected);
    kelvane::RichTextBox box;
    box.setText(text);
    QTextCursor cursor(box.document());
    cursor.setPosition(at);
    box.setTextCursor(cursor);
    box.setSelAlignment(2);
    QTest::keyClick(&box, Qt::Key_Return);
    QCOMPARE(box.Text(), expected);
    QCOMPARE(box.textCursor().position(), at + 1);
    QCOMPARE(box.textCursor().blockFormat().alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
    QCOMPARE(box.document()->findBlock(at).blockFormat().alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
}

void tst_files::undoAndRedoKeepEachLineEnd_data()
{
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("end");
    QTest::addColumn<int>("key"); // 0: the selection replaced by `pasted`
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<QString>("pasted");
    QTest::addColumn<QString>("edited");
    // Characters: a 0, break 1, b 2, break 3, c 4, break 5, d 6
    QTest::newRow("Delete a lone CR") << 3 << 3 << int(Qt::Key_Delete) << 0 << QString()
                                      << QStringLiteral("a\r\nbc\nd");
    QTest::newRow("Backspace over a lone CR") << 4 << 4 << int(Qt::Key_Backspace) << 0 << QString()
                                              << QStringLiteral("a\r\nbc\nd");
    QTest::newRow("Delete over two line ends") << 2 << 6 << int(Qt::Key_Delete) << 0 << QString()
                                               << QStringLiteral("a\r\nd");
    QTest::newRow("typing over a line end") << 3 << 4 << int(Qt::Key_X) << 0 << QString()
                                            << QStringLiteral("a\r\nbxc\nd");
    QTest::newRow("Ctrl+X over a line end") << 2 << 5 << int(Qt::Key_X) << int(Qt::ControlModifier) << QString()
                                            << QStringLiteral("a\r\n\nd");
    QTest::newRow("Enter") << 4 << 4 << int(Qt::Key_Return) << 0 << QString()
                           << QStringLiteral("a\r\nb\r\r\nc\nd");
    QTest::newRow("pasting line ends") << 2 << 2 << 0 << 0 << QStringLiteral("x\ry\n")
                                       << QStringLiteral("a\r\nx\ry\nb\rc\nd");
    QTest::newRow("pasting over line ends") << 2 << 5 << 0 << 0 << QStringLiteral("1\n2")
                                            << QStringLiteral("a\r\n1\n2\nd");
}

// Undo gives back the line ends an edit took away, and Redo the ones it made.
void tst_files::undoAndRedoKeepEachLineEnd()
{
    QFETCH(int, start);
    QFETCH(int, end);
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(QString, pasted);
    QFETCH(QString, edited);
    const QString text = QStringLiteral("a\r\nb\rc\nd");
    kelvane::RichTextBox box;
    box.setText(text);
    QTextCursor cursor(box.document());
    cursor.setPosition(start);
    cursor.setPosition(end, QTextCursor::KeepAnchor);
    box.setTextCursor(cursor);
    if (key)
        QTest::keyClick(&box, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    else
        box.setSelText(pasted);
    QCOMPARE(box.Text(), edited);
    QTest::keyClick(&box, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(box.Text(), text);
    QTest::keyClick(&box, Qt::Key_Y, Qt::ControlModifier);
    QCOMPARE(box.Text(), edited);
    box.undo();
    QCOMPARE(box.Text(), text);
}

// The caret at the start of an empty paragraph, after a line end of its
// own, and then a text set: each of its line ends is its own.
void tst_files::newTextTakesNoLineEndFromTheCaret()
{
    kelvane::RichTextBox box;
    box.setText(QStringLiteral("a\r\nb\n\r\nc"));
    QTextCursor cursor(box.document());
    cursor.setPosition(4);
    box.setTextCursor(cursor);
    QTest::keyClicks(&box, QStringLiteral("x"));
    QCOMPARE(box.Text(), QStringLiteral("a\r\nb\nx\r\nc"));
    box.setText(QStringLiteral("p\r\nq\nr\r\n"));
    QCOMPARE(box.Text(), QStringLiteral("p\r\nq\nr\r\n"));
    QTest::keyClick(&box, Qt::Key_Return);
    QCOMPARE(box.Text(), QStringLiteral("\r\np\r\nq\nr\r\n"));
}

void tst_files::plainTextOfARange_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("end");
    QTest::addColumn<QString>("expected");
    // Positions: a0 b1 |2 c3 d4 |5 e6 |7 f8
    const QString text = QStringLiteral("ab\r\ncd\ne\rf");
    QTest::newRow("inside a paragraph") << text << 3 << 4 << QStringLiteral("c");
    QTest::newRow("across CR LF") << text << 1 << 4 << QStringLiteral("b\r\nc");
    QTest::newRow("up to a break") << text << 3 << 5 << QStringLiteral("cd");
    QTest::newRow("ending on a break") << text << 3 << 6 << QStringLiteral("cd\n");
    QTest::newRow("the break alone") << text << 7 << 8 << QStringLiteral("\r");
    QTest::newRow("everything") << text << 0 << 9 << text;
    QTest::newRow("backwards") << text << 6 << 1 << QStringLiteral("b\r\ncd\n");
    QTest::newRow("nothing") << text << 4 << 4 << QString();
    QTest::newRow("one kind of line end") << QStringLiteral("ab\r\ncd\r\ne") << 1 << 6 << QStringLiteral("b\r\ncd\r\n");
    QTest::newRow("kept characters") << (QStringLiteral("a") + u({0xA0, 0x2028}) + QStringLiteral("\r\nb")) << 1 << 5
                                     << (u({0xA0, 0x2028}) + QStringLiteral("\r\nb"));
}

void tst_files::plainTextOfARange()
{
    QFETCH(QString, text);
    QFETCH(int, start);
    QFETCH(int, end);
    QFETCH(QString, expected);
    kelvane::RichTextBox box;
    box.setText(text);
    QTextCursor range(box.document());
    range.setPosition(start);
    range.setPosition(end, QTextCursor::KeepAnchor);
    QCOMPARE(box.plainText(range), expected);
    QCOMPARE(box.Text(), text);
}

void tst_files::insertPlainText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("end");
    QTest::addColumn<QString>("inserted");
    QTest::addColumn<QString>("expected");
    // Positions: a0 b1 |2 c3 d4 |5 e6
    const QString text = QStringLiteral("ab\ncd\r\ne");
    QTest::newRow("plain, at the caret") << text << 1 << 1 << QStringLiteral("xy") << QStringLiteral("axyb\ncd\r\ne");
    QTest::newRow("line ends, at the caret")
        << text << 1 << 1 << QStringLiteral("x\r\ny\rz") << QStringLiteral("ax\r\ny\rzb\ncd\r\ne");
    QTest::newRow("over a break") << text << 1 << 4 << QStringLiteral("Q") << QStringLiteral("aQd\r\ne");
    QTest::newRow("over a break, with breaks")
        << text << 4 << 6 << QStringLiteral("1\r2\n") << QStringLiteral("ab\nc1\r2\ne");
    QTest::newRow("at the end") << text << 7 << 7 << QStringLiteral("\r\n\r") << (text + QStringLiteral("\r\n\r"));
    QTest::newRow("at the start") << text << 0 << 0 << (u({0x2029}) + QStringLiteral("\r\n"))
                                  << (u({0x2029}) + QStringLiteral("\r\n") + text);
    QTest::newRow("everything") << text << 0 << 7 << QStringLiteral("z\rz") << QStringLiteral("z\rz");
    QTest::newRow("another line end into one kind")
        << QStringLiteral("ab\r\ncd") << 1 << 1 << QStringLiteral("x\ny\r\n") << QStringLiteral("ax\ny\r\nb\r\ncd");
    QTest::newRow("nothing over a selection") << text << 1 << 6 << QString() << QStringLiteral("ae");
}

void tst_files::insertPlainText()
{
    QFETCH(QString, text);
    QFETCH(int, start);
    QFETCH(int, end);
    QFETCH(QString, inserted);
    QFETCH(QString, expected);
    kelvane::RichTextBox box;
    box.setText(text);
    QTextCursor at(box.document());
    at.setPosition(start);
    at.setPosition(end, QTextCursor::KeepAnchor);
    box.insertPlainText(at, inserted);
    QCOMPARE(box.Text(), expected);
    QCOMPARE(at.position(), std::min(start, end) + int(inserted.size() - inserted.count(QStringLiteral("\r\n"))));
}

// ---- Open and Save As ----

void tst_files::roundTrip_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QByteArray>("edited"); // with "€ώ" typed at the end; empty: not edited
    // Not QString::fromUtf8, which drops a leading byte-order mark.
    const auto utf8 = [](const char* name, const QByteArray& bytes) {
        QStringDecoder decode(QStringConverter::Utf8, QStringConverter::Flag::ConvertInitialBom);
        QTest::newRow(name) << bytes << QString(decode(bytes)) << QByteArray();
    };
    utf8("CR LF", QByteArray("one\r\ntwo\r\n"));
    utf8("lone CR", QByteArray("one\rtwo\r"));
    utf8("LF", QByteArray("one\ntwo\n"));
    utf8("mixed", QByteArray("a\r\nb\nc\rd\n\re\r\r\n\n\nf"));
    utf8("no line end at the end", QByteArray("first\r\nlast"));
    utf8("CR at the very end", QByteArray("x\r"));
    utf8("empty", QByteArray());
    utf8("byte-order mark", QByteArray("\xEF\xBB\xBFtext\r\n"));
    utf8("byte-order mark alone", QByteArray("\xEF\xBB\xBF"));
    utf8("tab, form feed, NUL", QByteArray("a\tb\fc\0d\0", 9));
    utf8("no-break space", QByteArray("a\xC2\xA0\xC2\xA0z"));
    utf8("line separator", QByteArray("a\xE2\x80\xA8z\n"));
    utf8("paragraph separator", QByteArray("a\xE2\x80\xA9z\xE2\x80\xA9"));
    utf8("frame marks", QByteArray("a\xEF\xB7\x90z\xEF\xB7\x91\n"));
    utf8("noncharacters", QByteArray("\xEF\xBF\xBE\xEF\xBF\xBF\xF4\x8F\xBF\xBF"));
    utf8("Greek", QStringLiteral("Αλφάβητο: αβγδ ΆΈΊΌΎΏ ϊΰ\r\nτέλος").toUtf8());
    utf8("outside the BMP", QByteArray("\xF0\x9F\x98\x80 \xF0\x9D\x94\xB8\r\n"));

    // The other encodings, and bytes that are no UTF-8.
    const QByteArray w1253 = "\x80\xFE";
    const QByteArray iso = "\xA4\xFE";
    const QByteArray typed = QStringLiteral("€ώ").toUtf8();
    QTest::newRow("Windows-1253") << QByteArray("\xAB\xA2\xEB\xF6\xE1\xBB \x96 5 \x80 \xC0 \xF2\r\n")
                                  << QStringLiteral("«Άλφα» – 5 € ΐ ς\r\n")
                                  << QByteArray("\xAB\xA2\xEB\xF6\xE1\xBB \x96 5 \x80 \xC0 \xF2\r\n") + w1253;
    QTest::newRow("Windows-1253, ISO-8859-7 too by its bytes")
        << QByteArray("\xA2\xED\xEF\xE9\xEE\xE7 \xB6") << QStringLiteral("Άνοιξη ¶")
        << QByteArray("\xA2\xED\xEF\xE9\xEE\xE7 \xB6") + w1253;
    QTest::newRow("Windows-1253 with CR LF and lone CR")
        << QByteArray("\xC1\r\n\xC2\r\xC3") << QStringLiteral("Α\r\nΒ\rΓ") << QByteArray("\xC1\r\n\xC2\r\xC3") + w1253;
    QTest::newRow("UTF-8 cut short: Windows-1253") << QByteArray("ab\xCE") << QStringLiteral("abΞ")
                                                   << QByteArray("ab\xCE") + w1253;
    QTest::newRow("overlong UTF-8: Windows-1253") << QByteArray("a\xC0\x80z") << QStringLiteral("aΐ€z")
                                                  << QByteArray("a\xC0\x80z") + w1253;
    QTest::newRow("ISO-8859-7") << QByteArray("\xB6\xEB\xF6\xE1 \xA1\xE2\xA2 \xA4 5\n")
                                << QStringLiteral("Άλφα ‘β’ € 5\n")
                                << QByteArray("\xB6\xEB\xF6\xE1 \xA1\xE2\xA2 \xA4 5\n") + iso;
    QTest::newRow("ISO-8859-7 by its apostrophes") << QByteArray("\xF3\xA2 \xE1\xE3\xE1\xF0\xFE, it\xA2s")
                                                   << QStringLiteral("σ’ αγαπώ, it’s")
                                                   << QByteArray("\xF3\xA2 \xE1\xE3\xE1\xF0\xFE, it\xA2s") + iso;
    QTest::newRow("ISO-8859-7 by a byte Windows-1253 leaves undefined")
        << QByteArray("\xE1\xAA") << QStringLiteral("αͺ") << QByteArray("\xE1\xAA") + iso;
    // Greek in capitals with their accents: an accented capital after some
    // capitals makes a well-formed UTF-8 pair, yet the text stays Greek.
    QTest::newRow("Windows-1253 capitals") << QByteArray("\xC5\xCB\xCB\xC7\xCD\xC9\xCA\xB9 \xC4\xC7\xCC\xCF\xCA\xD1\xC1\xD4\xBA\xC1")
                                           << QStringLiteral("ΕΛΛΗΝΙΚΉ ΔΗΜΟΚΡΑΤΊΑ")
                                           << QByteArray("\xC5\xCB\xCB\xC7\xCD\xC9\xCA\xB9 \xC4\xC7\xCC\xCF\xCA\xD1\xC1\xD4\xBA\xC1") + w1253;
    QTest::newRow("Windows-1253, half its bytes in UTF-8 pairs") << QByteArray("\xCC\xB8\xCD\xD9")
                                                                 << QStringLiteral("ΜΈΝΩ")
                                                                 << QByteArray("\xCC\xB8\xCD\xD9") + w1253;
    QTest::newRow("ISO-8859-7 capitals") << QByteArray("\xC1\xC8\xB9\xCD\xC1 \xCA\xC1\xC9 \xD0\xB6\xD4\xD1\xC1")
                                         << QStringLiteral("ΑΘΉΝΑ ΚΑΙ ΠΆΤΡΑ")
                                         << QByteArray("\xC1\xC8\xB9\xCD\xC1 \xCA\xC1\xC9 \xD0\xB6\xD4\xD1\xC1") + iso;

    // UTF-8 but for a few bytes: each byte that is no UTF-8 is one stand-in,
    // written back as it was.
    const auto almost = [&](const char* name, const QByteArray& bytes, const QString& shown) {
        QTest::newRow(name) << bytes << shown << bytes + typed;
    };
    const QChar strayC3(0xDCC3);
    almost("almost UTF-8, last character cut", QStringLiteral("Déjà vu, l'été\r\nCafé").toUtf8().chopped(1),
           QStringLiteral("Déjà vu, l'été\r\nCaf") + strayC3);
    almost("almost UTF-8, a stray Latin-1 byte", QStringLiteral("Grüße aus Köln, ").toUtf8() + "\xE9" + "sch\xC3\xB6n\n",
           QStringLiteral("Grüße aus Köln, ") + QChar(0xDCE9) + QStringLiteral("schön\n"));
    almost("almost UTF-8, a stray run",
           QStringLiteral("Ελληνικά ").toUtf8() + "\xE9\xE8\xFF\xC0\xA0" + QStringLiteral("κείμενα\n").toUtf8(),
           QStringLiteral("Ελληνικά ") + u({0xDCE9, 0xDCE8, 0xDCFF, 0xDCC0, 0xDCA0}) + QStringLiteral("κείμενα\n"));
    almost("almost UTF-8, three bytes cut to two", QStringLiteral("Ωραία μέρα, 5 ").toUtf8() + "\xE2\x82",
           QStringLiteral("Ωραία μέρα, 5 ") + u({0xDCE2, 0xDC82}));
    almost("almost UTF-8, an encoded surrogate and an overlong slash",
           QStringLiteral("αβγ ").toUtf8() + "\xED\xA0\x80 \xC0\xAF" + QStringLiteral(" δεζ ηθι κλμ").toUtf8(),
           QStringLiteral("αβγ ") + u({0xDCED, 0xDCA0, 0xDC80}) + QStringLiteral(" ") + u({0xDCC0, 0xDCAF})
               + QStringLiteral(" δεζ ηθι κλμ"));
    QTest::newRow("UTF-16 LE with a mark") << QByteArray("\xFF\xFE\x86\x03\r\0\n\0", 8) << QStringLiteral("Ά\r\n")
                                           << QByteArray("\xFF\xFE\x86\x03\r\0\n\0\xAC\x20\xCE\x03", 12);
    QTest::newRow("UTF-16 BE with a mark") << QByteArray("\xFE\xFF\x03\x86\0\r\0\n", 8) << QStringLiteral("Ά\r\n")
                                           << QByteArray("\xFE\xFF\x03\x86\0\r\0\n\x20\xAC\x03\xCE", 12);
    QTest::newRow("UTF-16 LE, outside the BMP and a lone surrogate")
        << QByteArray("\xFF\xFE\x3D\xD8\x00\xDE\x00\xD8", 8) << (u({0x1F600}) + QChar(0xD800))
        << QByteArray("\xFF\xFE\x3D\xD8\x00\xDE\x00\xD8\xAC\x20\xCE\x03", 12);
    QTest::newRow("UTF-16 mark alone") << QByteArray("\xFE\xFF") << QString()
                                       << QByteArray("\xFE\xFF\x20\xAC\x03\xCE", 6);
    QTest::newRow("UTF-8") << QStringLiteral("Άλφα €\n").toUtf8() << QStringLiteral("Άλφα €\n")
                           << QStringLiteral("Άλφα €\n").toUtf8() + typed;
    QTest::newRow("UTF-8 with a mark") << QByteArray("\xEF\xBB\xBF\xCE\x86") << (u({0xFEFF}) + QStringLiteral("Ά"))
                                       << QByteArray("\xEF\xBB\xBF\xCE\x86") + typed;
    QTest::newRow("plain ASCII") << QByteArray("plain\r\n") << QStringLiteral("plain\r\n")
                                 << QByteArray("plain\r\n") + typed;

    // 50 MB of Greek and Latin lines with every kind of line end.
    const QByteArray lines[] = {QStringLiteral("Η γρήγορη καφέ αλεπού πηδά πάνω από τον σκύλο.\r\n").toUtf8(),
                                QByteArray("The quick brown fox jumps over the lazy dog.\n"),
                                QStringLiteral("Ξεσκεπάζω την ψυχοφθόρα βδελυγμία\r").toUtf8(),
                                QByteArray("\t1234567890\xC2\xA0\xE2\x80\xA8|\r\n")};
    QByteArray large;
    large.reserve(50 * 1024 * 1024 + 128);
    for (int i = 0; large.size() < 50 * 1024 * 1024; ++i)
        large += lines[i % 4];
    utf8("50 MB", large);

    // Lines longer than a piece of the document, cut where they may wrap or
    // anywhere: at a blank, inside letters outside the BMP, before CR LF.
    QByteArray words;
    for (int i = 0; words.size() < 300 * 1024; ++i)
        words += i % 5 == 0 ? QByteArray("\xF0\x9F\x98\x80\xCE\xB1\xCE\xB2 ") : QByteArray("word ");
    const QByteArray noBlank(100 * 1024, 'x');
    QByteArray pairs;
    for (int i = 0; i < 20 * 1024; ++i)
        pairs += "a\xF0\x9D\x94\xB8";
    utf8("long lines", words + "\r\n" + noBlank + "\r\n\r\n" + pairs + "\rshort\n" + words);
    utf8("one long line", noBlank);
}

// Open the file, then Open a name that does not exist (which fails and leaves
// that name for Save As), then Save As: the new file must be the same bytes.
// Edited, the text is written in the file's encoding, and reads back so.
void tst_files::roundTrip()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, shown);
    QFETCH(QByteArray, edited);
    QTemporaryDir dir;
    const QString in = filePath(dir, QStringLiteral("in.txt"));
    const QString out = filePath(dir, QStringLiteral("out.txt"));
    writeBytes(in, bytes);

    frmmain w;
    ScriptedMessages messages;
    open(w, in);
    QVERIFY(messages.shown.isEmpty());
    if (bytes.size() < 1024)
        QCOMPARE(w.txtkeimeno->Text(), shown);
    else
        QVERIFY(w.txtkeimeno->Text() == shown);
    open(w, out);
    QCOMPARE(messages.shown.size(), 1);
    w.mnusaveas->trigger();
    QCOMPARE(messages.shown.size(), 1);
    QVERIFY(readBytes(out) == bytes);
    if (edited.isEmpty())
        return;

    w.txtkeimeno->moveCursor(QTextCursor::End);
    w.txtkeimeno->insertPlainText(QStringLiteral("€ώ"));
    messages.answer(runtime::AnswerYes);
    w.mnusaveas->trigger();
    QCOMPARE(messages.shown.size(), 2);
    QCOMPARE(messages.shown.at(1).text, QStringLiteral("Να αντικατασταθεί?"));
    QCOMPARE(readBytes(out), edited);
    open(w, out);
    QCOMPARE(messages.shown.size(), 2);
    QCOMPARE(w.txtkeimeno->Text(), shown + QStringLiteral("€ώ"));
}

void tst_files::openNamesTheWindowAfterTheFile()
{
    QTemporaryDir dir;
    const QString path = filePath(dir, QStringLiteral("γράμμα.txt"));
    writeBytes(path, "Αγαπητέ φίλε,\r\n");
    frmmain w;
    ScriptedMessages messages;
    open(w, path);
    QVERIFY(messages.shown.isEmpty());
    QCOMPARE(w.windowTitle(), QStringLiteral("Kelvane - ") + path);
    QCOMPARE(w.cdlcommon->FileName, path);
    QCOMPARE(w.txtkeimeno->Text(), QStringLiteral("Αγαπητέ φίλε,\r\n"));
}

void tst_files::openOfAnEmptyFile()
{
    QTemporaryDir dir;
    const QString path = filePath(dir, QStringLiteral("empty.txt"));
    writeBytes(path, QByteArray());
    frmmain w;
    ScriptedMessages messages;
    open(w, path);
    QVERIFY(messages.shown.isEmpty());
    QCOMPARE(w.txtkeimeno->Text(), QString());
    QCOMPARE(w.windowTitle(), QStringLiteral("Kelvane - ") + path);
}

void tst_files::openFailures_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("bytes");
    // What the message says happened; empty: Open's own text.
    QTest::addColumn<QString>("what");
    QTest::newRow("missing") << QStringLiteral("missing.txt") << QByteArray() << QString();
    QTest::newRow("in a folder that is missing") << QStringLiteral("none/missing.txt") << QByteArray() << QString();
    QTest::newRow("a folder") << QStringLiteral("folder") << QByteArray() << says::folder;
    // Text in no encoding: bytes that neither Greek code page defines, or
    // each a byte the other leaves undefined. The offset is where the last
    // encoding to go on fails.
    QTest::newRow("undefined in both code pages") << QStringLiteral("d2.txt") << QByteArray("\xC1\xD2\xC1\n")
                                                  << says::notText(1);
    QTest::newRow("Latin-1 with ÿ") << QStringLiteral("latin1.txt") << QByteArray("caf\xE9 \xFF\n") << says::notText(5);
    QTest::newRow("each undefined in the other") << QStringLiteral("mixed.txt") << QByteArray("\xAA and \xAE")
                                                 << says::notText(6);
    QTest::newRow("a C1 control and ISO's ͺ") << QStringLiteral("c1.txt") << QByteArray("\x81\xAA") << says::notText(0);
    // Bytes that are no UTF-8 as often as they are: not UTF-8 but for a few.
    QTest::newRow("UTF-8 up to bytes no code page has") << QStringLiteral("utf8.txt")
                                                        << QByteArray("\xCE\xB1 \xFF\xFF") << says::notText(3);
    QTest::newRow("UTF-16 mark, odd length") << QStringLiteral("odd.txt") << QByteArray("\xFF\xFE" "a") << says::notText(2);
#ifdef Q_OS_UNIX
    QTest::newRow("a name too long") << QString(300, u'λ') << QByteArray() << says::nameTooLong;
#endif
}

// A failed Open tells the user and changes nothing but FileName.
void tst_files::openFailures()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, what);
    QTemporaryDir dir;
    const QString path = filePath(dir, name);
    if (name == QLatin1String("folder"))
        QVERIFY(QDir(dir.path()).mkdir(name));
    else if (!bytes.isEmpty())
        writeBytes(path, bytes);
    const QString before = filePath(dir, QStringLiteral("before.txt"));
    writeBytes(before, "before\r\n");

    frmmain w;
    ScriptedMessages messages;
    open(w, before);
    w.txtkeimeno->insertPlainText(QStringLiteral("edited "));
    const QString text = w.txtkeimeno->Text();
    const QString caption = w.windowTitle();

    open(w, path);
    QCOMPARE(messages.shown.size(), 1);
    QCOMPARE(messages.shown.at(0).text, openFailure(path, what));
    QCOMPARE(messages.shown.at(0).style, 16);
    QCOMPARE(messages.shown.at(0).title, openTitle);
    QCOMPARE(w.txtkeimeno->Text(), text);
    QCOMPARE(w.windowTitle(), caption);
    QCOMPARE(w.cdlcommon->FileName, path);
}

// Cancel loads nothing, even with a name left from an earlier choice, and
// that name is still the one Save As writes to.
void tst_files::cancelLoadsNothing()
{
    QTemporaryDir dir;
    const QString path = filePath(dir, QStringLiteral("a.txt"));
    writeBytes(path, "on disk");
    frmmain w;
    ScriptedMessages messages;
    {
        ScriptedFiles box({QString()});
        w.mnuopen->trigger();
        QCOMPARE(box.shown.size(), 1);
    }
    QCOMPARE(w.txtkeimeno->Text(), QStringLiteral("Πληκτρολογήστε το κείμενό σας εδώ..."));
    QCOMPARE(w.windowTitle(), QStringLiteral("Kelvane"));

    open(w, path);
    w.txtkeimeno->setText(QStringLiteral("edited"));
    {
        ScriptedFiles box({QString()});
        w.mnuopen->trigger();
        QCOMPARE(box.shown.size(), 1);
    }
    QVERIFY(messages.shown.isEmpty());
    QCOMPARE(w.txtkeimeno->Text(), QStringLiteral("edited"));
    QCOMPARE(w.cdlcommon->FileName, path);
    QCOMPARE(w.windowTitle(), QStringLiteral("Kelvane - ") + path);

    messages.answer(runtime::AnswerYes);
    w.mnusaveas->trigger();
    QCOMPARE(messages.shown.size(), 1);
    QCOMPARE(messages.shown.at(0).text, QStringLiteral("Να αντικατασταθεί?"));
    QCOMPARE(readBytes(path), QByteArray("edited"));
}

void tst_files::filterAndFolderFromTheSecondDisplay()
{
    const QString filter = QStringLiteral("Text(*.txt)|*.txt| AllFiles(*.*)|*.*");
    const QString appPath = QDir::toNativeSeparators(QCoreApplication::applicationDirPath());
    {
        frmmain w;
        ScriptedFiles box;
        w.mnuopen->trigger();
        w.mnuopen->trigger();
        QCOMPARE(box.shown.size(), 2);
        QVERIFY(box.shown.at(0).filter.isEmpty() && box.shown.at(0).initDir.isEmpty());
        QCOMPARE(box.shown.at(0).flags, 0);
        QCOMPARE(box.shown.at(1).filter, filter);
        QCOMPARE(box.shown.at(1).initDir, appPath);
        QCOMPARE(w.cdlcommon->Filter, filter);
        QCOMPARE(w.cdlcommon->InitDir, appPath);
    }
    {
        // Save As sets them too; the font command's flags reach the box.
        frmmain w;
        ScriptedMessages messages;
        ScriptedFiles box;
        w.mnusaveas->trigger();
        w.cdlcommon->Flags = 66311;
        w.mnuopen->trigger();
        QCOMPARE(box.shown.size(), 1);
        QCOMPARE(box.shown.at(0).filter, filter);
        QCOMPARE(box.shown.at(0).initDir, appPath);
        QCOMPARE(box.shown.at(0).flags, 66311);
    }
}

void tst_files::saveAsReplaceQuestion_data()
{
    QTest::addColumn<int>("answer");
    QTest::addColumn<QByteArray>("expected");
    QTest::newRow("Yes") << int(runtime::AnswerYes) << QByteArray("abc");
    QTest::newRow("No") << int(runtime::AnswerNo) << QByteArray("old\r\n");
}

void tst_files::saveAsReplaceQuestion()
{
    QFETCH(int, answer);
    QFETCH(QByteArray, expected);
    QTemporaryDir dir;
    const QString path = filePath(dir, QStringLiteral("doc.txt"));
    writeBytes(path, "old\r\n");
    frmmain w;
    ScriptedMessages messages({answer});
    open(w, path);
    w.txtkeimeno->setText(QStringLiteral("abc"));
    const QString caption = w.windowTitle();

    w.mnusaveas->trigger();
    QCOMPARE(messages.shown.size(), 1);
    QCOMPARE(messages.shown.at(0).text, QStringLiteral("Να αντικατασταθεί?"));
    QCOMPARE(messages.shown.at(0).style, 36);
    QCOMPARE(messages.shown.at(0).title, QStringLiteral("Το αρχείο ήδη υπάρχει!"));
    QCOMPARE(readBytes(path), expected);
    QCOMPARE(w.windowTitle(), caption);
    QCOMPARE(w.cdlcommon->FileName, path);
    QCOMPARE(w.txtkeimeno->Text(), QStringLiteral("abc"));
}

void tst_files::saveAsBeforeAnyOpen()
{
    frmmain w;
    ScriptedMessages messages;
    w.mnusaveas->trigger();
    QCOMPARE(messages.shown.size(), 1);
    QCOMPARE(messages.shown.at(0).text, saveFailure);
    QCOMPARE(messages.shown.at(0).style, 16);
    QCOMPARE(messages.shown.at(0).title, openTitle);
    QVERIFY(w.cdlcommon->FileName.isEmpty());
    QCOMPARE(w.windowTitle(), QStringLiteral("Kelvane"));
}

void tst_files::saveAsAfterTheFileWasDeleted()
{
    QTemporaryDir dir;
    const QString path = filePath(dir, QStringLiteral("doc.txt"));
    writeBytes(path, "text\n");
    frmmain w;
    ScriptedMessages messages;
    open(w, path);
    QVERIFY(QFile::remove(path));
    w.mnusaveas->trigger();
    QVERIFY(messages.shown.isEmpty());
    QCOMPARE(readBytes(path), QByteArray("text\n"));
}

void tst_files::saveAsKeepsOnlyTheCharacters()
{
    QTemporaryDir dir;
    const QString path = filePath(dir, QStringLiteral("doc.txt"));
    writeBytes(path, "plain bold\r\nplain");
    frmmain w;
    ScriptedMessages messages({runtime::AnswerYes});
    open(w, path);
    QTextCursor bold(w.txtkeimeno->document());
    bold.setPosition(6);
    bold.setPosition(14, QTextCursor::KeepAnchor);
    QTextCharFormat format;
    format.setFontWeight(QFont::Bold);
    format.setFontFamilies({QStringLiteral("Serif")});
    bold.mergeCharFormat(format);
    w.mnusaveas->trigger();
    QCOMPARE(readBytes(path), QByteArray("plain bold\r\nplain"));
    open(w, path);
    QCOMPARE(w.txtkeimeno->Text(), QStringLiteral("plain bold\r\nplain"));
    QCOMPARE(w.txtkeimeno->document()->findBlockByNumber(0).begin().fragment().charFormat().fontWeight(),
             int(QFont::Normal));
}

void tst_files::saveAsFailureLeavesTheOldFile_data()
{
    QTest::addColumn<QString>("failure");
    // What the message says happened; empty: Save As's own text.
    QTest::addColumn<QString>("what");
    QTest::newRow("a folder of that name") << QStringLiteral("folder") << says::folder;
    QTest::newRow("no such folder") << QStringLiteral("no folder") << QString();
    QTest::newRow("a character the encoding cannot hold")
        << QStringLiteral("encoding") << says::halfCharacter(QStringLiteral("D800"));
#ifdef Q_OS_LINUX
    QTest::newRow("past the file-size limit") << QStringLiteral("no room") << says::sizeLimit;
    QTest::newRow("no access") << QStringLiteral("no access") << says::noWrite;
#endif
}

void tst_files::saveAsFailureLeavesTheOldFile()
{
    QFETCH(QString, failure);
    QFETCH(QString, what);
#ifdef Q_OS_LINUX
    if (failure == QLatin1String("no access") && geteuid() == 0)
        QSKIP("the superuser may write anywhere");
#endif
    QTemporaryDir dir;
    const QByteArray old = "the old file, which must survive\r\n";
    QString path = filePath(dir, QStringLiteral("doc.txt"));
    writeBytes(path, old);

    frmmain w;
    ScriptedMessages messages({runtime::AnswerYes});
    open(w, path);
    w.txtkeimeno->setText(QString(4096, u'x'));
    const QString text = w.txtkeimeno->Text();

    if (failure == QLatin1String("folder")) {
        path = filePath(dir, QStringLiteral("folder"));
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("folder")));
        w.cdlcommon->FileName = path;
    } else if (failure == QLatin1String("no folder")) {
        path = filePath(dir, QStringLiteral("none/doc.txt"));
        w.cdlcommon->FileName = path;
    } else if (failure == QLatin1String("encoding")) {
        w.txtkeimeno->setText(QStringLiteral("a") + QChar(0xD800) + QStringLiteral("b"));
    }

#ifdef Q_OS_LINUX
    // A file-size limit makes the writing fail half way, as a full disk does.
    rlimit limit{};
    QCOMPARE(getrlimit(RLIMIT_FSIZE, &limit), 0);
    const rlimit saved = limit;
    const auto savedSignal = std::signal(SIGXFSZ, SIG_IGN);
    if (failure == QLatin1String("no room")) {
        limit.rlim_cur = 1024;
        QCOMPARE(setrlimit(RLIMIT_FSIZE, &limit), 0);
    }
    // The file too: one the user may write is written in place.
    if (failure == QLatin1String("no access"))
        QVERIFY(QFile::setPermissions(path, QFile::ReadOwner)
                && QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::ExeOwner));
#endif
    w.mnusaveas->trigger();
#ifdef Q_OS_LINUX
    QCOMPARE(setrlimit(RLIMIT_FSIZE, &saved), 0);
    std::signal(SIGXFSZ, savedSignal);
    QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
#endif

    QCOMPARE(messages.shown.size(), failure == QLatin1String("folder") || failure == QLatin1String("no folder") ? 1 : 2);
    QCOMPARE(messages.shown.last().text, saveFailureOf(path, what));
    QCOMPARE(messages.shown.last().style, 16);
    QCOMPARE(messages.shown.last().title, openTitle);
    QCOMPARE(readBytes(filePath(dir, QStringLiteral("doc.txt"))), old);
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("doc.txt")});
    QCOMPARE(w.cdlcommon->FileName, path);
    if (failure != QLatin1String("encoding"))
        QCOMPARE(w.txtkeimeno->Text(), text);
}

void tst_files::causesTheDiskAloneGives_data()
{
    using Cause = kelvane::FileFailure::Cause;
    QTest::addColumn<bool>("open");
    QTest::addColumn<int>("cause");
    QTest::addColumn<int>("error"); // the errno; its cause where `cause` is -1
    QTest::addColumn<QString>("kept");
    QTest::addColumn<QString>("what"); // empty: the command's own text
    const QString none;
#ifdef EDQUOT
    QTest::newRow("Save As, the quota used up") << false << -1 << int(EDQUOT) << none << says::quotaFull;
#endif
    QTest::newRow("Save As, an input/output error") << false << -1 << int(EIO) << none << says::inputOutput;
    QTest::newRow("Open, an input/output error") << true << -1 << int(EIO) << none << says::inputOutput;
    QTest::newRow("Open, a file where a folder should be") << true << -1 << int(ENOTDIR) << none << QString();
    QTest::newRow("Save As, an errno named by the system")
        << false << -1 << int(ETXTBSY) << none << qt_error_string(ETXTBSY);
    QTest::newRow("Save As, the file replaced meanwhile") << false << int(Cause::Replaced) << 0 << none << says::replaced;
    QTest::newRow("Save As, no room and the old bytes not put back")
        << false << -1 << int(ENOSPC) << QStringLiteral("/κρυφή/doc.txt.kelvane-copy-7")
        << says::diskFull + QStringLiteral(". Το παλιό κείμενο φυλάχτηκε στο αρχείο  /κρυφή/doc.txt.kelvane-copy-7  "
                                           "για να μη χαθεί");
}

// What a failure says of causes that no file system here can be made to
// give: each from the failure alone, the file named.
void tst_files::causesTheDiskAloneGives()
{
    using kelvane::FileFailure;
    QFETCH(bool, open);
    QFETCH(int, cause);
    QFETCH(int, error);
    QFETCH(QString, kept);
    QFETCH(QString, what);
    const QString path = QStringLiteral("/έγγραφα/doc.txt");
    FileFailure failure(path, cause < 0 ? FileFailure::causeOf(error) : FileFailure::Cause(cause),
                        qt_error_string(error), error);
    failure.kept = kept;
    const std::exception_ptr thrown = std::make_exception_ptr(failure);
    if (open)
        QCOMPARE(kelvane::openFailureText(path, thrown), openFailure(path, what));
    else
        QCOMPARE(kelvane::saveFailureText(path, thrown), saveFailureOf(path, what));
}

// Reading shows the wait cursor, and it is gone before any message.
void tst_files::waitCursorWhileReading()
{
    QTemporaryDir dir;
    const QString path = filePath(dir, QStringLiteral("doc.txt"));
    writeBytes(path, "text\n");
    frmmain w;
    QList<int> shapes;
    connect(w.txtkeimeno, &QTextEdit::textChanged, this, [&shapes] {
        const QCursor* c = QGuiApplication::overrideCursor();
        shapes.append(c ? int(c->shape()) : -1);
    });
    QList<bool> waitingAtMessage;
    ScriptedMessages messages;
    runtime::MessagePresenter scripted = runtime::setMessagePresenter(
        [&](const QString& text, int style, const QString& title) {
            waitingAtMessage.append(QGuiApplication::overrideCursor() != nullptr);
            return scripted(text, style, title);
        });
    open(w, path);
    QVERIFY(!shapes.isEmpty());
    for (int shape : std::as_const(shapes))
        QCOMPARE(shape, int(Qt::WaitCursor));
    QVERIFY(!QGuiApplication::overrideCursor());

    open(w, filePath(dir, QStringLiteral("missing.txt")));
    w.cdlcommon->FileName = filePath(dir, QStringLiteral("none/doc.txt"));
    w.mnusaveas->trigger();
    runtime::setMessagePresenter(std::move(scripted));
    QCOMPARE(waitingAtMessage, QList<bool>({false, false}));
    QCOMPARE(messages.shown.size(), 2);
}

// ---- Encodings ----

void tst_files::codePagesAsTheirStandards_data()
{
    QTest::addColumn<int>("encoding");
    QTest::addColumn<QByteArray>("name");
    QTest::addColumn<QByteArray>("undefined");
    QTest::newRow("Windows-1253") << int(kelvane::Encoding::Windows1253) << QByteArray("windows-1253")
                                  << QByteArray("\x81\x88\x8A\x8C\x8D\x8E\x8F\x90\x98\x9A\x9C\x9D\x9E\x9F\xAA\xD2\xFF");
    QByteArray c1;
    for (int b = 0x80; b < 0xA0; ++b)
        c1 += char(b);
    QTest::newRow("ISO-8859-7") << int(kelvane::Encoding::Iso8859_7) << QByteArray("ISO-8859-7")
                                << c1 + QByteArray("\xAE\xD2\xFF");
}

// Each byte of the code page as the toolkit's converter reads it, where it
// knows the code page, and back to the same byte; the bytes the standard
// leaves undefined (and ISO-8859-7's C1 controls) are no text.
void tst_files::codePagesAsTheirStandards()
{
    QFETCH(int, encoding);
    QFETCH(QByteArray, name);
    QFETCH(QByteArray, undefined);
    const auto page = kelvane::Encoding(encoding);
    QStringDecoder toolkit(name.constData(), QStringConverter::Flag::Stateless);
    if (!toolkit.isValid())
        qInfo("the toolkit knows no %s: the characters are not compared", name.constData());
    for (int b = 0; b < 256; ++b) {
        const QByteArray byte(1, char(b));
        const std::optional<QString> mine = kelvane::decodeIn(byte, page);
        if (undefined.contains(char(b))) {
            QVERIFY2(!mine, qPrintable(QString::number(b, 16)));
            continue;
        }
        QVERIFY2(mine && mine->size() == 1, qPrintable(QString::number(b, 16)));
        if (toolkit.isValid())
            QCOMPARE(*mine, toolkit.decode(byte));
        QCOMPARE(kelvane::encodeIn(*mine, page), std::optional<QByteArray>(byte));
    }
}

void tst_files::strayBytesStayAsTheyWere_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("bound"); // of a piece; 0: the usual one
    QTest::addColumn<int>("stray"); // where the first stray byte is in the text
    QTest::addColumn<int>("strays");
    const QByteArray french = QStringLiteral("Déjà vu, l'été à Paris\r\n").toUtf8();
    QTest::newRow("last character cut") << french + "Caf\xC3" << 0 << 27 << 1;
    QTest::newRow("a stray byte") << QStringLiteral("Grüße aus Köln, ").toUtf8() + "\xE9" + "sch\xC3\xB6n\n" << 0 << 16 << 1;
    QTest::newRow("a stray run") << french + "\xE9\xE8\xFF\xC0\xA0" + french << 0 << 24 << 5;
    // A line longer than a piece, without a blank: cut at the bound, right
    // after the stray byte and right before another.
    const QByteArray letters = QStringLiteral("αβγδεζηθ").toUtf8();
    QTest::newRow("a stray byte right before a piece cut")
        << letters + "\xE9" + "\xE8" + letters + letters << 9 << 8 << 2;
    QTest::newRow("a stray byte at a piece cut") << letters + "x\xE9" + letters + letters << 9 << 9 << 1;
}

// A file that is UTF-8 but for a few bytes opens as UTF-8, asking nothing:
// each stray byte is one character, which Find steps over and the
// clipboard gives other programs as the replacement character, and an edit
// elsewhere writes it back as it was. A character no Greek code page has
// is written without a question.
void tst_files::strayBytesStayAsTheyWere()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, bound);
    QFETCH(int, stray);
    QFETCH(int, strays);
    using kelvane::LinePieces;
    struct Bound {
        explicit Bound(int b) { LinePieces::setBound(b ? b : LinePieces::kBound); }
        ~Bound() { LinePieces::setBound(LinePieces::kBound); }
    } pieces(bound);
    QTemporaryDir dir;
    const QString path = filePath(dir, QStringLiteral("doc.txt"));
    writeBytes(path, bytes);
    frmmain w;
    ScriptedMessages messages({runtime::AnswerYes});
    open(w, path);
    QVERIFY(messages.shown.isEmpty());
    const QString text = w.txtkeimeno->Text();
    QCOMPARE(std::count_if(text.begin(), text.end(), [](QChar c) { return kelvane::isStrayByte(c.unicode()); }),
             strays);
    QVERIFY(kelvane::isStrayByte(text.at(stray).unicode()));
    if (bound)
        QVERIFY(w.txtkeimeno->document()->blockCount() > 1);

    // One character each: what follows a run is found as many positions on
    // (the area's, where CR LF is one).
    const auto position = [&](qsizetype at) { return int(at - text.left(at).count(QStringLiteral("\r\n"))); };
    int after = stray;
    while (after < text.size() && kelvane::isStrayByte(text.at(after).unicode()))
        ++after;
    if (after < text.size())
        QCOMPARE(w.txtkeimeno->Find(text.mid(after, 2), position(stray)), position(after));
    w.txtkeimeno->setSelStart(position(stray));
    w.txtkeimeno->setSelLength(1);
    QCOMPARE(w.txtkeimeno->SelText(), text.mid(stray, 1));
    w.mnucopy->trigger();
    QCOMPARE(QGuiApplication::clipboard()->text(), QString(QChar::ReplacementCharacter));

    // Edits elsewhere: a word typed at the start, a bold end.
    w.txtkeimeno->moveCursor(QTextCursor::Start);
    w.txtkeimeno->insertPlainText(QStringLiteral("Я "));
    w.txtkeimeno->setSelStart(position(text.size()) + 1);
    w.txtkeimeno->setSelLength(1);
    w.mnufontbold->trigger();
    w.mnusaveas->trigger();
    QCOMPARE(messages.shown.size(), 1);
    QCOMPARE(messages.shown.at(0).text, QStringLiteral("Να αντικατασταθεί?"));
    QCOMPARE(readBytes(path), QStringLiteral("Я ").toUtf8() + bytes);
    QCOMPARE(w.txtkeimeno->Text(), QStringLiteral("Я ") + text);
}

void tst_files::unfitCharacter_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("answer");
    QTest::addColumn<QString>("question"); // empty: none, the failure message below
    QTest::addColumn<QByteArray>("written");
    const QByteArray athens = "\xC1\xE8\xDE\xED\xE1\r\n";
    const QString cyrillic = QStringLiteral("Η κωδικοποίηση του αρχείου, Windows-1253, δεν έχει τον χαρακτήρα «Я» "
                                            "(U+042F).\nΝα αποθηκευτεί το αρχείο σε UTF-8?");
    QTest::newRow("Yes") << athens << QStringLiteral("Я!") << int(runtime::AnswerYes) << cyrillic
                         << QStringLiteral("Αθήνα\r\nЯ!").toUtf8();
    QTest::newRow("No") << athens << QStringLiteral("Я!") << int(runtime::AnswerNo) << cyrillic << athens;
    QTest::newRow("outside the BMP, ISO-8859-7")
        << QByteArray("\xB6\xEB\xF6\xE1") << QStringLiteral("😀x") << int(runtime::AnswerYes)
        << QStringLiteral("Η κωδικοποίηση του αρχείου, ISO-8859-7, δεν έχει τον χαρακτήρα «😀» (U+1F600).\n"
                          "Να αποθηκευτεί το αρχείο σε UTF-8?")
        << QStringLiteral("Άλφα😀x").toUtf8();
    QTest::newRow("one UTF-8 cannot hold either") << athens << (QStringLiteral("Я") + QChar(0xDC00))
                                                  << int(runtime::AnswerYes) << QString() << athens;
}

// A character the file's encoding cannot hold: Yes writes UTF-8 and the
// text is UTF-8 from then on, No writes nothing and asks again next time.
void tst_files::unfitCharacter()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, typed);
    QFETCH(int, answer);
    QFETCH(QString, question);
    QFETCH(QByteArray, written);
    QTemporaryDir dir;
    const QString path = filePath(dir, QStringLiteral("doc.txt"));
    writeBytes(path, bytes);
    frmmain w;
    ScriptedMessages messages({runtime::AnswerYes, answer});
    open(w, path);
    w.txtkeimeno->moveCursor(QTextCursor::End);
    w.txtkeimeno->insertPlainText(typed);
    const QString text = w.txtkeimeno->Text();
    w.mnusaveas->trigger();

    QCOMPARE(messages.shown.size(), 2);
    QCOMPARE(messages.shown.at(0).text, QStringLiteral("Να αντικατασταθεί?"));
    if (question.isEmpty()) {
        QCOMPARE(messages.shown.at(1).text, saveFailureOf(path, says::halfCharacter(QStringLiteral("DC00"))));
        QCOMPARE(messages.shown.at(1).style, 16);
    } else {
        QCOMPARE(messages.shown.at(1).text, question);
        QCOMPARE(messages.shown.at(1).style, 36);
        QCOMPARE(messages.shown.at(1).title, QStringLiteral("Αποθήκευση σε UTF-8?"));
    }
    QCOMPARE(readBytes(path), written);
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("doc.txt")});
    QCOMPARE(w.txtkeimeno->Text(), text);

    // The next Save As: UTF-8 at once after Yes, the question again after No.
    messages.answer(runtime::AnswerYes);
    messages.answer(runtime::AnswerNo);
    w.mnusaveas->trigger();
    const bool utf8 = answer == runtime::AnswerYes && !question.isEmpty();
    QCOMPARE(messages.shown.size(), utf8 ? 3 : 4);
    if (!utf8)
        QCOMPARE(messages.shown.at(3).text, messages.shown.at(1).text);
    QCOMPARE(readBytes(path), written);
}

// The encoding goes with the text: through a cancelled file box, a failed
// Open and an Open cancelled half way the old text keeps its own; a second
// Open brings its file's. A text from no file is written in UTF-8.
void tst_files::encodingTravelsWithTheText()
{
    QTemporaryDir dir;
    const QString windows = filePath(dir, QStringLiteral("windows.txt"));
    const QString utf16 = filePath(dir, QStringLiteral("utf16.txt"));
    const QByteArray windowsBytes = "\xA2\xED\xEF\xE9\xEE\xE7\r\n";
    const QByteArray utf16Bytes("\xFE\xFF\x03\x86\0\r\0\n", 8);
    writeBytes(windows, windowsBytes);
    writeBytes(utf16, utf16Bytes);
    const auto saveTo = [&dir](frmmain& w, const QString& name) {
        const QString path = filePath(dir, name);
        w.cdlcommon->FileName = path;
        w.mnusaveas->trigger();
        return readBytes(path);
    };

    frmmain w;
    w.show();
    ScriptedMessages messages;
    open(w, windows);
    {
        ScriptedFiles box({QString()});
        w.mnuopen->trigger();
    }
    open(w, filePath(dir, QStringLiteral("missing.txt")));
    QCOMPARE(messages.shown.size(), 1);
    {
        // Held in the worker until the progress box's Cancel is pressed.
        std::atomic<bool> hold{true};
        kelvane::WorkHook previous = kelvane::setWorkHook([&hold] { return hold.load(); });
        bool pressed = false;
        QTimer poll;
        QElapsedTimer waited;
        waited.start();
        connect(&poll, &QTimer::timeout, this, [&] {
            auto* box = w.findChild<QDialog*>(QStringLiteral("progressbox"));
            auto* cancel = box && box->isVisible() ? box->findChild<QPushButton*>(QStringLiteral("cmdcancel")) : nullptr;
            if (cancel && !pressed) {
                pressed = true;
                cancel->click();
            }
            if (waited.elapsed() > 10000)
                hold = false;
        });
        poll.start(5);
        open(w, utf16);
        kelvane::setWorkHook(std::move(previous));
        QVERIFY(pressed);
    }
    QCOMPARE(messages.shown.size(), 1);
    QCOMPARE(w.txtkeimeno->Text(), QStringLiteral("Άνοιξη\r\n"));
    QCOMPARE(saveTo(w, QStringLiteral("first.txt")), windowsBytes);

    open(w, utf16);
    QCOMPARE(saveTo(w, QStringLiteral("second.txt")), utf16Bytes);
    QCOMPARE(messages.shown.size(), 1);

    frmmain fresh;
    open(fresh, filePath(dir, QStringLiteral("none.txt")));
    QCOMPARE(saveTo(fresh, QStringLiteral("prompt.txt")), QStringLiteral("Πληκτρολογήστε το κείμενό σας εδώ...").toUtf8());
}

// ---- The file box ----

void tst_files::nameFilters_data()
{
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("the editor's") << QStringLiteral("Text(*.txt)|*.txt| AllFiles(*.*)|*.*")
                                  << QStringList{QStringLiteral("Text(*.txt) (*.txt)"),
                                                 QStringLiteral(" AllFiles(*.*) (*)")};
    QTest::newRow("none") << QString() << QStringList();
    QTest::newRow("a description without pattern")
        << QStringLiteral("Text|*.txt|Odd") << QStringList{QStringLiteral("Text (*.txt)")};
    QTest::newRow("several patterns") << QStringLiteral("Κείμενα|*.txt; *.log;*.ini")
                                      << QStringList{QStringLiteral("Κείμενα (*.txt *.log *.ini)")};
}

void tst_files::nameFilters()
{
    QFETCH(QString, filter);
    QFETCH(QStringList, expected);
    QCOMPARE(kelvane::nameFilters(filter), expected);
}

// The real box: it starts in InitDir with the filters, lets one file only be
// chosen even with the font command's flags, and takes a bare name that does
// not exist in the folder it shows, so Open reaches its failure message.
void tst_files::realBoxTakesATypedNameInItsFolder()
{
    QTemporaryDir dir;
    writeBytes(dir.filePath(QStringLiteral("a.txt")), "a");
    frmmain w;
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    w.cdlcommon->Filter = QStringLiteral("Text(*.txt)|*.txt| AllFiles(*.*)|*.*");
    w.cdlcommon->InitDir = QDir::toNativeSeparators(dir.path());
    w.cdlcommon->Flags = 66311;

    ScriptedMessages messages;
    QString directory;
    QStringList filters;
    QStringList shownFilters;
    QFileDialog::FileMode mode = QFileDialog::Directory;
    QList<QAbstractItemView::SelectionMode> selection;
    testsupport::whenModal([&](QWidget* box) {
        auto* files = qobject_cast<QFileDialog*>(box);
        QVERIFY(files);
        directory = files->directory().absolutePath();
        filters = files->nameFilters();
        if (auto* combo = files->findChild<QComboBox*>(QStringLiteral("fileTypeCombo")))
            for (int i = 0; i < combo->count(); ++i)
                shownFilters.append(combo->itemText(i));
        mode = files->fileMode();
        for (auto* view : files->findChildren<QAbstractItemView*>(QStringLiteral("listView")))
            selection.append(view->selectionMode());
        auto* name = files->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        QVERIFY(name);
        QTest::keyClicks(name, QStringLiteral("missing.txt"));
        QTest::keyClick(name, Qt::Key_Return);
    });
    w.mnuopen->trigger();

    QCOMPARE(directory, QDir(dir.path()).absolutePath());
    QCOMPARE(filters, QStringList({QStringLiteral("Text(*.txt) (*.txt)"), QStringLiteral("AllFiles(*.*) (*)")}));
    QCOMPARE(shownFilters, QStringList({QStringLiteral("Text(*.txt)"), QStringLiteral("AllFiles(*.*)")}));
    QCOMPARE(mode, QFileDialog::AnyFile);
    QCOMPARE(selection, QList<QAbstractItemView::SelectionMode>{QAbstractItemView::SingleSelection});
    const QString missing = filePath(dir, QStringLiteral("missing.txt"));
    QCOMPARE(w.cdlcommon->FileName, missing);
    QCOMPARE(messages.shown.size(), 1);
    QCOMPARE(messages.shown.at(0).text, openFailure(missing));
    QCOMPARE(w.windowTitle(), QStringLiteral("Kelvane"));
}

void tst_files::realBoxCancel()
{
    QTemporaryDir dir;
    const QString path = filePath(dir, QStringLiteral("a.txt"));
    writeBytes(path, "a");
    frmmain w;
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    w.cdlcommon->FileName = path;
    bool seen = false;
    testsupport::whenModal([&](QWidget* box) {
        seen = qobject_cast<QFileDialog*>(box) != nullptr;
        QTest::keyClick(box, Qt::Key_Escape);
    });
    w.mnuopen->trigger();
    QVERIFY(seen);
    QCOMPARE(w.cdlcommon->FileName, path);
    QCOMPARE(w.txtkeimeno->Text(), QStringLiteral("Πληκτρολογήστε το κείμενό σας εδώ..."));
    QCOMPARE(w.windowTitle(), QStringLiteral("Kelvane"));
}

void tst_files::realBoxGreekAndWide()
{
    QTemporaryDir dir;
    writeBytes(filePath(dir, QStringLiteral("a.txt")), "a");
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("folder")));
    QLocale::setDefault(QLocale(QLocale::Greek, QLocale::Greece));
    QVERIFY(runtime::installTranslations());
    FileBoxSettings settings;
    settings.initDir = dir.path();
    QStringList headers;
    QStringList filters;
    QStringList places;
    QList<QHeaderView::ResizeMode> modes;
    QSize size;
    testsupport::whenModal([&](QWidget* box) {
        size = box->size();
        // The detail view is the box's own; Qt may change how it makes it.
        auto* details = box->findChild<QTreeView*>();
        QVERIFY(details);
        QHeaderView* header = details->header();
        for (int column = 0; column < header->count(); ++column) {
            headers.append(header->model()->headerData(column, Qt::Horizontal).toString());
            modes.append(header->sectionResizeMode(column));
        }
        if (auto* combo = box->findChild<QComboBox*>(QStringLiteral("fileTypeCombo")))
            filters.append(combo->currentText());
        for (QAbstractItemView* view : box->findChildren<QAbstractItemView*>(QStringLiteral("sidebar")))
            for (int row = 0; row < view->model()->rowCount(); ++row)
                places.append(view->model()->index(row, 0).data().toString());
        static_cast<QDialog*>(box)->reject();
    });
    showFileOpenBox(settings);
    QLocale::setDefault(QLocale::c());
    runtime::installTranslations();

    QCOMPARE(headers, (QStringList{"Όνομα", "Μέγεθος", "Τύπος", "Τροποποίηση"}));
    QCOMPARE(filters, QStringList{"Όλα τα αρχεία"});
    QVERIFY2(places.contains(QStringLiteral("Υπολογιστής")), qPrintable(places.join(u',')));
    // Wide enough for the type and the date, which follow what they show.
    QVERIFY(size.width() >= 900);
    QCOMPARE(modes, (QList<QHeaderView::ResizeMode>{QHeaderView::Stretch, QHeaderView::ResizeToContents,
                                                    QHeaderView::ResizeToContents, QHeaderView::ResizeToContents}));
}

QTEST_MAIN(tst_files)
#include "tst_files.moc"
