// SPDX-FileCopyrightText: 2026 Seed 814351b9 maintainers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "editor/frmmain.h"
#include "editor/textarea/richtextbox.h"
#include "support/modal.h"
#include "support/scripted.h"

#include "runtime/application.h"

#include <QAction>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QMimeData>
#include <QPushButton>
#include <QTest>
#include <QTextCursor>
#include <QTextFrame>

using kelvane::frmmain;
using testsupport::ScriptedInputs;
using testsupport::ScriptedMessages;

namespace {

// The clipboard is shared by the whole process and outlives each test's window, so whatever one
// test leaves there would reach the next if init() did not clear it.
QClipboard* clipboard()
{
    return QGuiApplication::clipboard();
}

// Puts `text` in the text area and selects [from, to).
void selectIn(kelvane::RichTextBox* box, const QString& text, int from, int to)
{
    box->setText(text);
    QTextCursor cursor = box->textCursor();
    cursor.setPosition(from);
    cursor.setPosition(to, QTextCursor::KeepAnchor);
    // textCursor() returns a copy, so the moves above change nothing in the box until the cursor
    // is set back.
    box->setTextCursor(cursor);
}

const QString notFound = QStringLiteral("Το επιλεγμένο κείμενο δεν βρέθηκε!");

} // namespace

// Qt Test runs the private slots as tests, with init() and cleanup() around each one, and around
// each row where a function of the same name ending in _data supplies rows. The clipboard and menu
// tests work through a fresh frmmain; find() and findLeavesTheSelectionOnAMiss() call
// RichTextBox::Find directly, without the search state that the window keeps.
class tst_clipfind : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void cutMovesTheSelectionToTheClipboard();
    void copyLeavesTheText();
    void cutAndCopyWithNothingSelectedEmptyTheClipboard_data();
    void cutAndCopyWithNothingSelectedEmptyTheClipboard();
    void copyKeepsLineEnds();
    void clipboardKeepsEveryCharacter_data();
    void clipboardKeepsEveryCharacter();
    void pasteReplacesTheSelectionAndKeepsTheClipboard();
    void pasteAtTheCaret();
    void pasteWithAnEmptyClipboardDeletesTheSelection();
    void pasteOfRichContentGivesPlainText();
    void undoAndRedoOfAPaste_data();
    void undoAndRedoOfAPaste();

    void find_data();
    void find();
    void findLeavesTheSelectionOnAMiss();

    void findStepsThroughTheMatches();
    void overlappingMatches();
    void missKeepsTheAnswerAndRestartsAtTheTop();
    void emptyAnswerIsSearchedToo();
    void caretDoesNotMoveTheSearch();
    void openDoesNotResetTheSearch();
    void realBoxes();
};

// Gives each test and each data row an empty clipboard.
// pasteWithAnEmptyClipboardDeletesTheSelection() depends on this, as it sets no clipboard content
// itself.
void tst_clipfind::init()
{
    clipboard()->clear();
}

// Checking here, not in the tests, holds every test to a failure count of zero, even one that
// never looks at it.
void tst_clipfind::cleanup()
{
    QCOMPARE(runtime::untrappedFailures(), 0);
}

void tst_clipfind::cutMovesTheSelectionToTheClipboard()
{
    frmmain w;
    selectIn(w.txtkeimeno, QStringLiteral("abcd"), 1, 3);
    w.mnucut->trigger();
    QCOMPARE(clipboard()->text(), QStringLiteral("bc"));
    QCOMPARE(w.txtkeimeno->Text(), QStringLiteral("ad"));
    // The caret ends where the cut piece began, so a paste straight after a cut would put the
    // piece back in place.
    QCOMPARE(w.txtkeimeno->textCursor().position(), 1);
}

void tst_clipfind::copyLeavesTheText()
{
    frmmain w;
    selectIn(w.txtkeimeno, QStringLiteral("abcd"), 1, 3);
    w.mnucopy->trigger();
    QCOMPARE(clipboard()->text(), QStringLiteral("bc"));
    QCOMPARE(w.txtkeimeno->Text(), QStringLiteral("abcd"));
    QCOMPARE(w.txtkeimeno->SelText(), QStringLiteral("bc"));
}

void tst_clipfind::cutAndCopyWithNothingSelectedEmptyTheClipboard_data()
{
    // The column holds the object name of a menu action, which the test looks up with findChild;
    // renaming the action's object breaks the lookup.
    QTest::addColumn<QString>("command");
    QTest::newRow("cut") << QStringLiteral("mnucut");
    QTest::newRow("copy") << QStringLiteral("mnucopy");
}

void tst_clipfind::cutAndCopyWithNothingSelectedEmptyTheClipboard()
{
    QFETCH(QString, command);
    frmmain w;
    selectIn(w.txtkeimeno, QStringLiteral("abcd"), 2, 2);
    // Text is put on the clipboard first so that the later check for an empty string shows the
    // command overwrote it, and not merely that init() had cleared it.
    clipboard()->setText(QStringLiteral("earlier"));
    w.findChild<QAction*>(command)->trigger();
    QCOMPARE(clipboard()->text(), QString());
    QCOMPARE(w.txtkeimeno->Text(), QStringLiteral("abcd"));
    QCOMPARE(w.txtkeimeno->textCursor().position(), 2);
}

void tst_clipfind::copyKeepsLineEnds()
{
    frmmain w;
    // Positions 1 to 7 run from the b to the e: a0 b1, line end 2, c3 d4, line end 5, e6 f7. Both
    // line ends lie inside the selection.
    selectIn(w.txtkeimeno, QStringLiteral("ab\ncd\nef"), 1, 7);
    w.mnucopy->trigger();
    QCOMPARE(clipboard()->text(), QStringLiteral("b\ncd\ne"));
    // The box gets new text while the clipboard keeps the copied piece, so the paste between x and
    // y shows the line ends surviving the whole round trip.
    selectIn(w.txtkeimeno, QStringLiteral("xy"), 1, 1);
    w.mnupaste->trigger();
    QCOMPARE(w.txtkeimeno->Text(), QStringLiteral("xb\ncd\ney"));
}

// Mixed line ends, a no-break space and a line separator go through the
// clipboard unchanged, by the menu and by the keyboard alike.
void tst_clipfind::clipboardKeepsEveryCharacter_data()
{
    QTest::addColumn<bool>("keyboard");
    QTest::newRow("menu") << false;
    QTest::newRow("keyboard") << true;
}

void tst_clipfind::clipboardKeepsEveryCharacter()
{
    QFETCH(bool, keyboard);
    // The piece is 14 characters long but spans 13 positions, because its CR LF pair counts as
    // one. That is why the selection below ends at 1 + 13 and not at 1 + piece.size().
    const QString piece = QStringLiteral("b\r\nc\rd\ne\u00a0f\u2028g\u2029h");
    const QString text = u'a' + piece + u'z';
    frmmain w;
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    // The keyboard row sends its keys to the text area, so the window is shown and the box focused
    // first. The menu row goes through the same setup, which leaves the command route as the only
    // difference.
    w.txtkeimeno->setFocus();
    selectIn(w.txtkeimeno, text, 1, 1 + 13);
    // Confirms that the selection itself yields the exact characters before the clipboard is
    // involved, so a failure further down points at cut or paste.
    QCOMPARE(w.txtkeimeno->SelText(), piece);
    if (keyboard)
        QTest::keyClick(w.txtkeimeno, Qt::Key_X, Qt::ControlModifier);
    else
        w.mnucut->trigger();
    QCOMPARE(clipboard()->text(), piece);
    // The cut leaves the caret between a and z, and the paste relies on that: with no new
    // selection made, it must rebuild the original text exactly.
    QCOMPARE(w.txtkeimeno->Text(), QStringLiteral("az"));
    if (keyboard)
        QTest::keyClick(w.txtkeimeno, Qt::Key_V, Qt::ControlModifier);
    else
        w.mnupaste->trigger();
    QCOMPARE(w.txtkeimeno->Text(), text);
}

void tst_clipfind::pasteReplacesTheSelectionAndKeepsTheClipboard()
{
    frmmain w;
    clipboard()->setText(QStringLiteral("ΧΥ"));
    // Selected backwards, with the anchor at 3 and the caret at 1, to show that the direction
    // makes no difference. "bc" is replaced, and the caret lands after the pasted text at 1 + 2 =
    // 3.
    selectIn(w.txtkeimeno, QStringLiteral("abcd"), 3, 1);
    w.mnupaste->trigger();
    QCOMPARE(w.txtkeimeno->Text(), QStringLiteral("aΧΥd"));
    QCOMPARE(w.txtkeimeno->textCursor().position(), 3);
    QVERIFY(!w.txtkeimeno->textCursor().hasSelection());
    QCOMPARE(clipboard()->text(), QStringLiteral("ΧΥ"));
}

void tst_clipfind::pasteAtTheCaret()
{
    frmmain w;
    clipboard()->setText(QStringLiteral("XY"));
    selectIn(w.txtkeimeno, QStringLiteral("abcd"), 2, 2);
    w.mnupaste->trigger();
    // The second paste goes in where the first left the caret, giving ab + XY + XY + cd. Had the
    // first paste stayed selected, the second would have replaced it.
    w.mnupaste->trigger();
    QCOMPARE(w.txtkeimeno->Text(), QStringLiteral("abXYXYcd"));
}

void tst_clipfind::pasteWithAnEmptyClipboardDeletesTheSelection()
{
    frmmain w;
    selectIn(w.txtkeimeno, QStringLiteral("abcd"), 1, 3);
    w.mnupaste->trigger();
    QCOMPARE(w.txtkeimeno->Text(), QStringLiteral("ad"));
    QCOMPARE(clipboard()->text(), QString());
}

void tst_clipfind::undoAndRedoOfAPaste_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("to");
    QTest::addColumn<QString>("pasted");
    // Expected carets are `from` plus the pasted positions. "x\r\ny\r\n" has six characters but
    // four positions, so pasting at 2 ends at 6. In the last row, 1 to 4 covers b, the CR LF and
    // c, and five pasted positions also end at 6.
    QTest::newRow("the text's own line end") << "ab\ncd" << 2 << 2 << "x\ny";
    QTest::newRow("CR LF into a text of LF") << "ab\ncd" << 2 << 2 << "x\r\ny\r\n";
    QTest::newRow("a lone CR into an empty text") << "" << 0 << 0 << "\r";
    QTest::newRow("mixed line ends over a selection") << "ab\r\ncd" << 1 << 4 << "1\n2\r3";
}

// Undo gives the text back; redo gives the pasted text back, line ends and
// all, with the caret after it as the paste left it.
void tst_clipfind::undoAndRedoOfAPaste()
{
    QFETCH(QString, text);
    QFETCH(int, from);
    QFETCH(int, to);
    QFETCH(QString, pasted);
    frmmain w;
    clipboard()->setText(pasted);
    selectIn(w.txtkeimeno, text, from, to);
    w.mnupaste->trigger();
    // The text after the paste is recorded, not compared with a literal; the test is about redo
    // returning to this same state, whatever form the paste gave the line ends.
    const QString after = w.txtkeimeno->Text();
    const int caret = w.txtkeimeno->SelStart();
    // A CR LF is one position, as every line end.
    QCOMPARE(caret, from + int(QString(pasted).replace(QLatin1String("\r\n"), QLatin1String("\n")).size()));
    // A single undo must restore everything, so removing the selection and inserting the clipboard
    // text have to form one undo step. The comparison includes the original line ends, such as the
    // CR LF in the last row.
    w.txtkeimeno->undo();
    QCOMPARE(w.txtkeimeno->Text(), text);
    w.txtkeimeno->redo();
    QCOMPARE(w.txtkeimeno->Text(), after);
    QCOMPARE(w.txtkeimeno->SelStart(), caret);
    QCOMPARE(w.txtkeimeno->SelLength(), 0);
}

void tst_clipfind::pasteOfRichContentGivesPlainText()
{
    frmmain w;
    // The clipboard offers the same content as HTML and as plain text, so the paste has a real
    // choice to make. setMimeData() takes ownership of the object, so the test must not delete it.
    auto* rich = new QMimeData;
    rich->setHtml(QStringLiteral("<b style=\"font-size:30pt\">Έντονα</b><table><tr><td>κελί</td></tr></table>"));
    rich->setText(QStringLiteral("Έντονα κελί"));
    clipboard()->setMimeData(rich);
    selectIn(w.txtkeimeno, QStringLiteral("ab"), 1, 1);
    // The font at the caret before the paste is the reference that the pasted characters must
    // match.
    const QFont before = w.txtkeimeno->textCursor().charFormat().font();

    w.mnupaste->trigger();

    QCOMPARE(w.txtkeimeno->Text(), QStringLiteral("aΈντονα κελίb"));
    QTextCursor pasted(w.txtkeimeno->document());
    // charFormat() describes the character before the position, so 3 looks at the second pasted
    // letter, which is bold and 30pt in the HTML.
    pasted.setPosition(3);
    QCOMPARE(pasted.charFormat().font(), before);
    QCOMPARE(w.txtkeimeno->document()->blockCount(), 1);
    // A table in a QTextDocument is a child frame of the root frame, so zero child frames means
    // that none came in with the paste.
    QCOMPARE(w.txtkeimeno->document()->rootFrame()->childFrames().size(), 0);
    // Pasting as plain text must not strip the clipboard itself; other programs can still take the
    // HTML.
    QVERIFY(clipboard()->mimeData()->hasHtml());
    QCOMPARE(clipboard()->text(), QStringLiteral("Έντονα κελί"));
}

void tst_clipfind::find_data()
{
    // `start` is the first position where a match may begin, and `found` is the expected start of
    // the match, or -1 for a miss.
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("search");
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("found");

    QTest::newRow("first") << "xabab" << "ab" << 0 << 1;
    QTest::newRow("at the start") << "xabab" << "ab" << 1 << 1;
    QTest::newRow("after the start") << "xabab" << "ab" << 2 << 3;
    // The last match begins at 3, before the start of 4. A match that merely reaches past the
    // start does not count.
    QTest::newRow("none after") << "xabab" << "ab" << 4 << -1;
    QTest::newRow("none at all") << "xabab" << "ba b" << 0 << -1;
    QTest::newRow("overlapping") << "aaa" << "aa" << 1 << 1;
    QTest::newRow("inside a word") << "abcdef" << "cd" << 0 << 2;
    QTest::newRow("whole text") << "abc" << "abc" << 0 << 0;
    QTest::newRow("Latin case") << "xHeLLo" << "hello" << 0 << 1;
    QTest::newRow("Greek capitals find small") << "αβγ" << "ΑΒΓ" << 0 << 0;
    QTest::newRow("Greek small find capitals") << "ΑΒΓ" << "αβγ" << 0 << 0;
    QTest::newRow("Greek accented capital") << "ΟΔΌΣ" << "οδός" << 0 << 0;
    // The capital sigma must match the final form of the small letter as well as the ordinary one.
    QTest::newRow("final sigma") << "ΟΔΟΣ" << "οδος" << 0 << 0;
    // Case is ignored but accents are not, in either direction: this row and the next two must
    // miss. The Latin row after them skips the unaccented word at 0 and finds the accented one at
    // 5.
    QTest::newRow("accent missing in search") << "καλά" << "καλα" << 0 << -1;
    QTest::newRow("accent missing in text") << "καλα" << "καλά" << 0 << -1;
    QTest::newRow("diaeresis") << "ρολόι" << "ρολοΐ" << 0 << -1;
    QTest::newRow("Latin accent") << "cafe café" << "CAFÉ" << 0 << 5;
    QTest::newRow("after a line end") << "ab\ncd\nef" << "ef" << 0 << 6;
    // In the string "ef" sits at index 8, but each CR LF is one position, so Find must return 6,
    // the same as in the LF row above.
    QTest::newRow("CR LF counts once") << "ab\r\ncd\r\nef" << "ef" << 0 << 6;
    QTest::newRow("start inside a later line") << "ab\nab\nab" << "ab" << 4 << 6;
    QTest::newRow("no-break space") << QStringLiteral("a\u00A0b") << QStringLiteral("a\u00A0b") << 0 << 0;
    // A start of -1 searches from the top. frmmain holds -1 after a miss, so this is what lets the
    // next search begin again.
    QTest::newRow("start -1 from the top") << "abab" << "ab" << -1 << 0;
    QTest::newRow("start at the end") << "abc" << "c" << 3 << -1;
    QTest::newRow("start past the end") << "abc" << "a" << 4 << -1;
    QTest::newRow("start far past the end") << "abc\nabc" << "abc" << 1000 << -1;
    // An empty search text is a miss, not a match of length zero at the start.
    QTest::newRow("empty search") << "abc" << "" << 0 << -1;
    QTest::newRow("empty search in empty text") << "" << "" << 0 << -1;
    QTest::newRow("empty text") << "" << "a" << 0 << -1;
}

void tst_clipfind::find()
{
    QFETCH(QString, text);
    QFETCH(QString, search);
    QFETCH(int, start);
    QFETCH(int, found);

    kelvane::RichTextBox box;
    box.setText(text);
    QCOMPARE(box.Find(search, start), found);
    if (found >= 0) {
        const QTextCursor selected = box.textCursor();
        QCOMPARE(selected.selectionStart(), found);
        // Adding search.size() gives the end position only because no row searches for text with a
        // line end; a CR LF in it would count as two here and as one in the box.
        QCOMPARE(selected.selectionEnd(), found + search.size());
        // The selection holds the text's own letters, which may differ in case from the search,
        // hence the comparison without case.
        QCOMPARE(box.SelText().compare(search, Qt::CaseInsensitive), 0);
    }
}

void tst_clipfind::findLeavesTheSelectionOnAMiss()
{
    kelvane::RichTextBox box;
    selectIn(&box, QStringLiteral("abcd"), 1, 3);
    QCOMPARE(box.Find(QStringLiteral("x"), 0), -1);
    // The second miss starts at 9, past the end of a four-character text, so both kinds of miss
    // are checked against the same selection.
    QCOMPARE(box.Find(QStringLiteral("a"), 9), -1);
    // Anchor and caret are checked separately, so a selection turned round would fail as well.
    QCOMPARE(box.textCursor().anchor(), 1);
    QCOMPARE(box.textCursor().position(), 3);
    QCOMPARE(box.Text(), QStringLiteral("abcd"));
}

// lngstart is where the next search begins: one past the start of the last match, or -1 after a
// miss. In "xabab" the searches start at 0, 2 and 4 and give 1, 3 and a miss.
void tst_clipfind::findStepsThroughTheMatches()
{
    frmmain w;
    w.show();
    // A widget has focus only while its window is active, so the focus checks below need more than
    // an exposed window.
    QVERIFY(QTest::qWaitForWindowActive(&w));
    w.txtkeimeno->setText(QStringLiteral("xabab"));
    QCOMPARE(w.strsearch, QString());
    QCOMPARE(w.lngstart, 0);
    // Answers are used in order, one for each Find, and `shown` records what each prompt offered.
    ScriptedInputs inputs({QStringLiteral("ab"), QStringLiteral("ab"), QStringLiteral("ab")});
    ScriptedMessages messages;

    w.txtkeimeno->clearFocus(); // Find must bring it back so the match shows
    QVERIFY(!w.txtkeimeno->hasFocus());
    w.mnufind->trigger();
    QCOMPARE(inputs.shown.size(), 1);
    QCOMPARE(inputs.shown[0].prompt, QStringLiteral("Εύρεση κειμένου:"));
    QCOMPARE(inputs.shown[0].title, QStringLiteral("Εύρεση"));
    QCOMPARE(inputs.shown[0].defaultAnswer, QString());
    QCOMPARE(w.txtkeimeno->textCursor().selectionStart(), 1);
    QCOMPARE(w.txtkeimeno->SelText(), QStringLiteral("ab"));
    QCOMPARE(w.lngstart, 2);
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(w.txtkeimeno));
    QVERIFY(messages.shown.isEmpty());

    w.mnufind->trigger();
    QCOMPARE(inputs.shown[1].defaultAnswer, QStringLiteral("ab"));
    QCOMPARE(w.txtkeimeno->textCursor().selectionStart(), 3);
    QCOMPARE(w.lngstart, 4);
    QVERIFY(messages.shown.isEmpty());

    w.mnufind->trigger();
    QCOMPARE(w.lngstart, -1);
    QCOMPARE(messages.shown.size(), 1);
    QCOMPARE(messages.shown[0].text, notFound);
    QCOMPARE(messages.shown[0].style, 64);
    QCOMPARE(messages.shown[0].title, QStringLiteral("Δεν βρέθηκε!"));
    QCOMPARE(w.txtkeimeno->textCursor().selectionStart(), 3); // the last match stays selected
    QCOMPARE(w.strsearch, QStringLiteral("ab"));
}

// The next search starts one past the beginning of the match, not past its end. In "aaa" the match
// at 0 leaves lngstart at 1, which finds the overlapping match at 1.
void tst_clipfind::overlappingMatches()
{
    frmmain w;
    w.txtkeimeno->setText(QStringLiteral("aaa"));
    ScriptedInputs inputs({QStringLiteral("aa"), QStringLiteral("aa")});
    ScriptedMessages messages;
    w.mnufind->trigger();
    QCOMPARE(w.txtkeimeno->textCursor().selectionStart(), 0);
    QCOMPARE(w.lngstart, 1);
    w.mnufind->trigger();
    QCOMPARE(w.txtkeimeno->textCursor().selectionStart(), 1);
    QCOMPARE(w.lngstart, 2);
    QVERIFY(messages.shown.isEmpty());
}

void tst_clipfind::missKeepsTheAnswerAndRestartsAtTheTop()
{
    frmmain w;
    w.txtkeimeno->setText(QStringLiteral("ΑΒΓ αβγ"));
    ScriptedInputs inputs({QStringLiteral("αβγ"), QStringLiteral("αβγ"), QStringLiteral("αβγ"),
                           QStringLiteral("αβγ")});
    ScriptedMessages messages;

    w.mnufind->trigger();
    w.mnufind->trigger();
    // The second match is at 4, after "ΑΒΓ" and the space, so lngstart is 5 and the third search
    // has nothing left to find.
    QCOMPARE(w.lngstart, 5);
    w.mnufind->trigger();
    QCOMPARE(w.lngstart, -1);
    QCOMPARE(messages.shown.size(), 1);

    w.mnufind->trigger();
    QCOMPARE(inputs.shown[3].defaultAnswer, QStringLiteral("αβγ"));
    QCOMPARE(w.txtkeimeno->textCursor().selectionStart(), 0);
    QCOMPARE(w.lngstart, 1);
    // The count is still one: the fourth search wrapped to the top and succeeded without a second
    // message.
    QCOMPARE(messages.shown.size(), 1);
}

void tst_clipfind::emptyAnswerIsSearchedToo()
{
    frmmain w;
    w.txtkeimeno->setText(QStringLiteral("abab"));
    ScriptedInputs inputs({QStringLiteral("ab")}); // then the empty answer that Cancel gives
    ScriptedMessages messages;
    w.mnufind->trigger();
    QCOMPARE(w.lngstart, 1);

    w.mnufind->trigger();
    QCOMPARE(inputs.shown[1].defaultAnswer, QStringLiteral("ab"));
    // The empty answer replaces the stored search text, so the previous "ab" is no longer offered
    // the next time.
    QCOMPARE(w.strsearch, QString());
    QCOMPARE(w.lngstart, -1);
    QCOMPARE(messages.shown.size(), 1);
    QCOMPARE(messages.shown[0].text, notFound);

    w.mnufind->trigger();
    QCOMPARE(inputs.shown[2].defaultAnswer, QString());
}

void tst_clipfind::caretDoesNotMoveTheSearch()
{
    frmmain w;
    w.txtkeimeno->setText(QStringLiteral("ab ab ab"));
    ScriptedInputs inputs({QStringLiteral("ab"), QStringLiteral("ab")});
    ScriptedMessages messages;
    w.mnufind->trigger();
    QCOMPARE(w.lngstart, 1);

    // The same text is set again with the caret at 7, inside the last "ab". A search from the
    // caret would miss; one from lngstart, still 1, finds the match at 3.
    selectIn(w.txtkeimeno, w.txtkeimeno->Text(), 7, 7);
    QCOMPARE(w.lngstart, 1);
    w.mnufind->trigger();
    QCOMPARE(w.txtkeimeno->textCursor().selectionStart(), 3);
}

void tst_clipfind::openDoesNotResetTheSearch()
{
    frmmain w;
    w.txtkeimeno->setText(QStringLiteral("xabab"));
    ScriptedInputs inputs({QStringLiteral("ab"), QStringLiteral("ab")});
    ScriptedMessages messages;
    w.mnufind->trigger();
    QCOMPARE(w.lngstart, 2);

    // What Open does to the text area.
    w.txtkeimeno->setText(QStringLiteral("ab\nab\nab"));
    QCOMPARE(w.strsearch, QStringLiteral("ab"));
    QCOMPARE(w.lngstart, 2);

    // The old start of 2 is applied to the new text, so the match at 3 on the second line is found
    // and the one at 0 is passed over.
    w.mnufind->trigger();
    QCOMPARE(inputs.shown[1].defaultAnswer, QStringLiteral("ab"));
    QCOMPARE(w.txtkeimeno->textCursor().selectionStart(), 3);
    QCOMPARE(w.lngstart, 4);
}

// Runs Find with the actual dialogs instead of scripted answers. The boxes are modal, so trigger()
// does not return until they close; the callbacks that answer them must be registered beforehand.
void tst_clipfind::realBoxes()
{
    frmmain w;
    w.show();
    QVERIFY(QTest::qWaitForWindowActive(&w));
    w.txtkeimeno->setText(QStringLiteral("abc"));
    // A stored search text that differs from the answer typed later shows that the box offers the
    // old one and the window keeps the new one.
    w.strsearch = QStringLiteral("q");

    QString prompt, title, offered, messageText, messageTitle;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    testsupport::whenModal([&](QWidget* box) {
        title = box->windowTitle();
        if (auto* label = box->findChild<QLabel*>())
            prompt = label->text();
        auto* field = box->findChild<QLineEdit*>();
        QVERIFY(field);
        offered = field->text();
        field->setText(QStringLiteral("zz"));
        // Registered before Return is pressed, so it is in place when the input box closes and the
        // message opens.
        testsupport::whenModal([&](QWidget* next) {
            auto* message = qobject_cast<QMessageBox*>(next);
            QVERIFY(message);
            messageText = message->text();
            messageTitle = message->windowTitle();
            icon = message->icon();
            QCOMPARE(message->buttons().size(), 1);
            // Clicking the only button closes the message and lets the trigger() call below
            // finish.
            message->buttons().first()->click();
        });
        QTest::keyClick(field, Qt::Key_Return);
    });
    w.mnufind->trigger();

    // The values were gathered inside the callbacks. Had a box not appeared, its strings would
    // still be empty and these comparisons would fail.
    QCOMPARE(title, QStringLiteral("Εύρεση"));
    QCOMPARE(prompt, QStringLiteral("Εύρεση κειμένου:"));
    QCOMPARE(offered, QStringLiteral("q"));
    QCOMPARE(w.strsearch, QStringLiteral("zz"));
    QCOMPARE(messageText, notFound);
    QCOMPARE(messageTitle, QStringLiteral("Δεν βρέθηκε!"));
    QCOMPARE(icon, QMessageBox::Information);
    QCOMPARE(w.lngstart, -1);
}

// Generates main() with the application object that the widgets and the clipboard need. The moc
// include has to follow because the Q_OBJECT class is defined in this source file and not in a
// header.
QTEST_MAIN(tst_clipfind)
#include "tst_clipfind.moc"
