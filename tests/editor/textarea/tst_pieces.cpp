// SPDX-FileCopyrightText: 2026 Seed 814351b9 maintainers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// A line longer than a piece is several paragraphs of the document, joined by
// breaks that stand for no character: nothing the user or a caller can see
// may show them.

#include "editor/commondialog.h"
#include "editor/textarea/documentbuilder.h"
#include "editor/filebox.h"
#include "editor/frmmain.h"
#include "editor/textarea/linepieces.h"
#include "editor/textarea/pieceindex.h"
#include "editor/textarea/richtextbox.h"

#include "support/scripted.h"

#include <QAbstractTextDocumentLayout>
#include <QAccessible>
#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>

using kelvane::LinePieces;
using kelvane::RichTextBox;

namespace {

// A small bound while it lives, so that short texts have pieces.
struct SmallPieces {
    explicit SmallPieces(int bound) { LinePieces::setBound(bound); }
    ~SmallPieces() { LinePieces::setBound(LinePieces::kBound); }
    SmallPieces(const SmallPieces&) = delete;
    SmallPieces& operator=(const SmallPieces&) = delete;
};

// Each paragraph's text, a piece break shown as '|' and a line end as '/'.
QString shape(const QTextDocument* doc)
{
    QString s;
    for (QTextBlock b = doc->begin(); b.isValid(); b = b.next()) {
        s += b.text();
        if (b.next().isValid())
            s += LinePieces::endsPiece(b) ? u'|' : u'/';
    }
    return s;
}

int longestParagraph(const QTextDocument* doc)
{
    int n = 0;
    for (QTextBlock b = doc->begin(); b.isValid(); b = b.next())
        n = std::max(n, b.length() - 1);
    return n;
}

// What of the index of pieces is out of step with the area's document, or
// of the positions it converts, checked both ways at every place against
// the paragraphs themselves; empty when nothing is.
QString indexAstray(const RichTextBox& box)
{
    const QTextDocument* doc = box.document();
    const kelvane::PieceIndex* index = kelvane::PieceIndex::of(doc);
    if (!index)
        return QStringLiteral("no index");
    if (const QString wrong = index->mismatch(); !wrong.isEmpty())
        return wrong;
    // Every document position with its text position; a piece break's is
    // that of the character after it.
    std::vector<int> text;
    std::vector<bool> pieceBreak;
    for (QTextBlock b = doc->begin(); b.isValid(); b = b.next())
        for (int i = 0; i < b.length(); ++i) {
            text.push_back(text.empty() ? 0 : text.back() + (pieceBreak.back() ? 0 : 1));
            pieceBreak.push_back(i == b.length() - 1 && LinePieces::endsPiece(b));
        }
    for (int d = 0; d < int(text.size()); ++d) {
        if (box.position(d) != text[size_t(d)])
            return QStringLiteral("document position %1 as %2, not %3").arg(d).arg(box.position(d)).arg(text[size_t(d)]);
        const int before = box.documentPosition(text[size_t(d)], true);
        const int after = box.documentPosition(text[size_t(d)], false);
        const bool atBreak = pieceBreak[size_t(d)];
        const bool pastBreak = d > 0 && pieceBreak[size_t(d) - 1];
        if ((atBreak && (before != d || after != d + 1)) || (!atBreak && !pastBreak && (before != d || after != d)))
            return QStringLiteral("text position %1 as %2 (before) and %3, not at %4").arg(text[size_t(d)]).arg(before).arg(after).arg(d);
    }
    return QString();
}

// The caret at a position of the text; at a piece break, before or after it.
void caretAt(RichTextBox& box, int position, bool before)
{
    QTextCursor c = box.textCursor();
    c.setPosition(box.documentPosition(position, before));
    box.setTextCursor(c);
}

} // namespace

class tst_pieces : public QObject {
    Q_OBJECT

private slots:
    void longLinesAreCutWhereTheyMayWrap_data();
    void longLinesAreCutWhereTheyMayWrap();
    void textAndPositionsCountNoBreak();
    void openAndSaveAsGiveTheBytesBack();
    void keysAtABreak_data();
    void keysAtABreak();
    void findAcrossABreak();
    void findCommandAcrossABreak();
    void clipboardAcrossABreak();
    void typingAndPastingKeepPiecesShort();
    void undoAndRedoShowNoBreak();
    void indexOfPiecesKeepsInStep();
    void redoPutsTheCaretWhereTheEditLeftIt_data();
    void redoPutsTheCaretWhereTheEditLeftIt();
    void alignmentTakesTheWholeLine();
    void formatsTheCharactersNotTheBreak();
    void screenReaderCountsNoBreak();
    void screenLinesOfALongLine();
};

void tst_pieces::longLinesAreCutWhereTheyMayWrap_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("shape");
    QTest::newRow("short lines stay whole") << QStringLiteral("abcdefgh\r\nij") << QStringLiteral("abcdefgh/ij");
    QTest::newRow("after a blank") << QStringLiteral("ab cd efgh ijk lm") << QStringLiteral("ab cd |efgh |ijk lm");
    QTest::newRow("no blank: anywhere") << QStringLiteral("abcdefghijklmnopqrst") << QStringLiteral("abcdefgh|ijklmnop|qrst");
    QTest::newRow("a blank in the first half only") << QStringLiteral("a bcdefghijk") << QStringLiteral("a bcdefg|hijk");
    QTest::newRow("a no-break space is no blank")
        << QStringLiteral("abcde\u00A0fghijk") << QStringLiteral("abcde\u00A0fg|hijk");
    QTest::newRow("never inside a surrogate pair")
        << (QStringLiteral("abcdefg") + QString::fromUcs4(U"\U0001F600") + QStringLiteral("hij"))
        << (QStringLiteral("abcdefg|") + QString::fromUcs4(U"\U0001F600") + QStringLiteral("hij"));
    QTest::newRow("never before a combining mark")
        << QStringLiteral("abcdefge\u0301\u0301hij") << QStringLiteral("abcdefg|e\u0301\u0301hij");
    QTest::newRow("a mark after a blank stays with it")
        << QStringLiteral("abcdef \u0301gh") << QStringLiteral("abcdef \u0301|gh");
    // A run of marks: whole while a cluster ends in the second half of the
    // piece, else cut at the bound, never into pieces shorter than half.
    const QString e = QStringLiteral("e");
    auto marks = [](int n) { return QString(n, QChar(0x0301)); };
    QTest::newRow("one mark") << QStringLiteral("abcdefge\u0301hij") << QStringLiteral("abcdefg|e\u0301hij");
    QTest::newRow("marks: bound - 1") << (QStringLiteral("abcde") + e + marks(7))
                                      << (QStringLiteral("abcde|") + e + marks(7));
    QTest::newRow("marks: bound") << (QStringLiteral("abcde") + e + marks(8))
                                  << (QStringLiteral("abcde|") + e + marks(7) + u'|' + marks(1));
    QString cutRun = e + marks(7);
    for (int i = 1; i < 10; ++i)
        cutRun += u'|' + marks(8);
    QTest::newRow("marks: 10 x bound") << (e + marks(80)) << (cutRun + u'|' + marks(1));
    QTest::newRow("supplementary marks: at the bound, whole pairs")
        << (e + QString::fromUcs4(U"\U0001D167").repeated(8))
        << (e + QString::fromUcs4(U"\U0001D167").repeated(3) + u'|' + QString::fromUcs4(U"\U0001D167").repeated(4)
            + u'|' + QString::fromUcs4(U"\U0001D167"));
    // Clusters of characters outside the first plane at the cut.
    for (const auto& [name, cluster] :
         {std::pair{"a flag", U"\U0001F1EC\U0001F1F7"}, std::pair{"a skin tone", U"\U0001F44D\U0001F3FD"},
          std::pair{"a joiner sequence", U"\U0001F468\u200D\U0001F469"},
          std::pair{"a supplementary mark", U"e\U0001D167"}}) {
        const QString c = QString::fromUcs4(cluster);
        const QString before = QStringLiteral("abcdefg").left(8 - c.size() / 2 - 1);
        QTest::newRow(name) << (before + c + QStringLiteral("hi")) << (before + u'|' + c + QStringLiteral("hi"));
    }
    QTest::newRow("each line of its own, every line end kept")
        << QStringLiteral("abcdefghij\r\nklmnopqrst\ruvwxyz012\n3")
        << QStringLiteral("abcdefgh|ij/klmnopqr|st/uvwxyz01|2/3");
}

// The document built away (Open) and setText cut alike.
void tst_pieces::longLinesAreCutWhereTheyMayWrap()
{
    QFETCH(QString, text);
    QFETCH(QString, shape);
    SmallPieces small(8);
    RichTextBox box;
    box.setText(text);
    QCOMPARE(::shape(box.document()), shape);
    QCOMPARE(box.Text(), text);
    for (const qsizetype piece : {qsizetype(1), qsizetype(3), qsizetype(1) << 20}) {
        RichTextBox built;
        auto old = built.adopt(kelvane::DocumentBuilder::build(text, built.recipe(), {}, piece));
        QCOMPARE(::shape(built.document()), shape);
        QCOMPARE(built.Text(), text);
    }
}

void tst_pieces::textAndPositionsCountNoBreak()
{
    SmallPieces small(4);
    RichTextBox box;
    const QString text = QStringLiteral("abcdefgh\r\nijklmn");
    box.setText(text);
    QCOMPARE(shape(box.document()), QStringLiteral("abcd|efgh/ijkl|mn"));
    QCOMPARE(box.position(box.document()->characterCount() - 1), 15);
    // Every position of the text there and back; at a break, either side.
    for (int p = 0; p <= 15; ++p) {
        QCOMPARE(box.position(box.documentPosition(p)), p);
        QCOMPARE(box.position(box.documentPosition(p, true)), p);
    }
    QCOMPARE(box.documentPosition(4, true), 4);
    QCOMPARE(box.documentPosition(4), 5);
    box.setSelStart(2);
    box.setSelLength(11);
    QCOMPARE(box.SelStart(), 2);
    QCOMPARE(box.SelLength(), 11);
    QCOMPARE(box.SelText(), QStringLiteral("cdefgh\r\nijkl"));
    QTextCursor all(box.document());
    all.select(QTextCursor::Document);
    QCOMPARE(box.plainText(all), text);
}

// Open builds the pieces on the worker; Save As writes the same bytes.
void tst_pieces::openAndSaveAsGiveTheBytesBack()
{
    SmallPieces small(16);
    QTemporaryDir dir;
    const QString in = dir.filePath(QStringLiteral("in.txt"));
    const QString out = dir.filePath(QStringLiteral("out.txt"));
    QByteArray bytes;
    for (int i = 0; i < 50; ++i)
        bytes += "word\xCE\xB1\xF0\x9F\x98\x80 " + QByteArray(i % 7 * 5, 'x');
    bytes += "\r\n\r\nshort\rand a last line without its end that is long enough";
    {
        QFile f(in);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    kelvane::frmmain w;
    testsupport::ScriptedMessages messages;
    auto previous = kelvane::setFilePresenter([&](const kelvane::FileBoxSettings&) { return in; });
    w.mnuopen->trigger();
    kelvane::setFilePresenter(std::move(previous));
    QCOMPARE(w.windowTitle(), QStringLiteral("Kelvane - ") + in);
    QVERIFY(longestParagraph(w.txtkeimeno->document()) <= 16);
    QVERIFY(w.txtkeimeno->document()->blockCount() > 20);
    QVERIFY(w.txtkeimeno->Text().toUtf8() == bytes);
    w.cdlcommon->FileName = out;
    w.mnusaveas->trigger();
    QVERIFY(messages.shown.isEmpty());
    QFile f(out);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QVERIFY(f.readAll() == bytes);
}

// "abcdefgh" in two pieces, "abcd" and "efgh": the break lies between the
// positions 4 of the text before and after it.
void tst_pieces::keysAtABreak_data()
{
    QTest::addColumn<int>("at");
    QTest::addColumn<bool>("before"); // the caret's side of the break
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<int>("times");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("selStart");
    QTest::addColumn<int>("selLength");
    const int none = Qt::NoModifier;
    const int shift = Qt::ShiftModifier;
    const QString same = QStringLiteral("abcdefgh");
    for (const bool before : {true, false}) {
        const char* side = before ? "before" : "after";
        auto row = [&](const char* name) -> QTestData& { return QTest::addRow("%s, %s the break", name, side); };
        row("Delete") << 4 << before << int(Qt::Key_Delete) << none << 1 << QStringLiteral("abcdfgh") << 4 << 0;
        row("Backspace") << 4 << before << int(Qt::Key_Backspace) << none << 1 << QStringLiteral("abcefgh") << 3 << 0;
        row("Delete twice") << 4 << before << int(Qt::Key_Delete) << none << 2 << QStringLiteral("abcdgh") << 4 << 0;
        row("Backspace twice") << 4 << before << int(Qt::Key_Backspace) << none << 2 << QStringLiteral("abefgh") << 2
                               << 0;
        row("Right") << 4 << before << int(Qt::Key_Right) << none << 1 << same << 5 << 0;
        row("Left") << 4 << before << int(Qt::Key_Left) << none << 1 << same << 3 << 0;
        row("Shift+Right") << 4 << before << int(Qt::Key_Right) << shift << 1 << same << 4 << 1;
        row("Shift+Left") << 4 << before << int(Qt::Key_Left) << shift << 1 << same << 3 << 1;
        row("Enter") << 4 << before << int(Qt::Key_Return) << none << 1 << QStringLiteral("abcd\nefgh") << 5 << 0;
        row("a letter") << 4 << before << int(Qt::Key_X) << none << 1 << QStringLiteral("abcdxefgh") << 5 << 0;
    }
    // One key, one character, over the break from either side.
    QTest::newRow("Right over it") << 3 << false << int(Qt::Key_Right) << none << 2 << same << 5 << 0;
    QTest::newRow("Left over it") << 5 << false << int(Qt::Key_Left) << none << 2 << same << 3 << 0;
    QTest::newRow("Shift+Right over it") << 3 << false << int(Qt::Key_Right) << shift << 2 << same << 3 << 2;
    QTest::newRow("Shift+Left over it") << 5 << false << int(Qt::Key_Left) << shift << 2 << same << 3 << 2;
    QTest::newRow("Delete over it") << 3 << false << int(Qt::Key_Delete) << none << 2 << QStringLiteral("abcfgh") << 3
                                    << 0;
    QTest::newRow("Backspace over it") << 5 << false << int(Qt::Key_Backspace) << none << 2
                                       << QStringLiteral("abcfgh") << 3 << 0;
    // The screen shows the pieces as the lines of one wrapped paragraph:
    // Home and End go to the ends of the line on the screen.
    QTest::newRow("Home") << 6 << false << int(Qt::Key_Home) << none << 1 << same << 4 << 0;
    QTest::newRow("End") << 1 << false << int(Qt::Key_End) << none << 1 << same << 4 << 0;
    QTest::newRow("Shift+End") << 5 << false << int(Qt::Key_End) << shift << 1 << same << 5 << 3;
}

void tst_pieces::keysAtABreak()
{
    QFETCH(int, at);
    QFETCH(bool, before);
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(int, times);
    QFETCH(QString, text);
    QFETCH(int, selStart);
    QFETCH(int, selLength);
    SmallPieces small(4);
    RichTextBox box;
    box.resize(400, 200);
    box.show();
    box.setText(QStringLiteral("abcdefgh"));
    QCOMPARE(shape(box.document()), QStringLiteral("abcd|efgh"));
    caretAt(box, at, before);
    for (int i = 0; i < times; ++i)
        QTest::keyClick(&box, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    QCOMPARE(box.Text(), text);
    QCOMPARE(box.SelStart(), selStart);
    QCOMPARE(box.SelLength(), selLength);
    // Undo takes the keys back, the break and all.
    if (text != QStringLiteral("abcdefgh")) {
        while (box.document()->isUndoAvailable())
            box.undo();
        QCOMPARE(box.Text(), QStringLiteral("abcdefgh"));
    }
}

void tst_pieces::findAcrossABreak()
{
    SmallPieces small(4);
    RichTextBox box;
    box.setText(QStringLiteral("xxabcdab\nab"));
    QCOMPARE(shape(box.document()), QStringLiteral("xxab|cdab/ab"));
    QCOMPARE(box.Find(QStringLiteral("BC"), 0), 3);
    QCOMPARE(box.SelText(), QStringLiteral("bc"));
    QCOMPARE(box.SelStart(), 3);
    QCOMPARE(box.SelLength(), 2);
    QCOMPARE(box.Find(QStringLiteral("ab"), 3), 6);
    QCOMPARE(box.Find(QStringLiteral("ab"), 7), 9);
    QCOMPARE(box.Find(QStringLiteral("b\na"), 0), -1);
    QCOMPARE(box.Find(QStringLiteral("ab"), 10), -1);
    QCOMPARE(box.Find(QStringLiteral("abcdab"), -1), 2);
    QCOMPARE(box.SelText(), QStringLiteral("abcdab"));
}

// The Find command searches in steps, reading the text laid out to its end
// whole and any other paragraph by paragraph; its lngstart counts no break
// either.
void tst_pieces::findCommandAcrossABreak()
{
    SmallPieces small(4);
    for (const bool laidOut : {false, true}) {
        kelvane::frmmain w;
        testsupport::ScriptedMessages messages;
        testsupport::ScriptedInputs input({QStringLiteral("da"), QStringLiteral("da"), QStringLiteral("da")});
        w.txtkeimeno->setText(QStringLiteral("abcdabcdabcd"));
        QCOMPARE(shape(w.txtkeimeno->document()), QStringLiteral("abcd|abcd|abcd"));
        if (laidOut) {
            w.show();
            QTextDocument* doc = w.txtkeimeno->document();
            doc->documentLayout()->blockBoundingRect(doc->lastBlock());
            QVERIFY(doc->lastBlock().layout()->lineCount() > 0);
        }
        w.mnufind->trigger();
        QCOMPARE(w.lngstart, 4);
        QCOMPARE(w.txtkeimeno->SelText(), QStringLiteral("da"));
        w.mnufind->trigger();
        QCOMPARE(w.lngstart, 8);
        QCOMPARE(w.txtkeimeno->SelStart(), 7);
        QVERIFY(messages.shown.isEmpty());
        w.mnufind->trigger();
        QCOMPARE(w.lngstart, -1);
        QCOMPARE(messages.shown.size(), 1);
    }
}

void tst_pieces::clipboardAcrossABreak()
{
    SmallPieces small(4);
    kelvane::frmmain w;
    w.txtkeimeno->setText(QStringLiteral("abcdefgh\r\nij"));
    w.txtkeimeno->setSelStart(2);
    w.txtkeimeno->setSelLength(7);
    w.mnucut->trigger();
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("cdefgh\r\n"));
    QCOMPARE(w.txtkeimeno->Text(), QStringLiteral("abij"));
    w.txtkeimeno->setSelStart(1);
    w.mnupaste->trigger();
    w.mnupaste->trigger();
    QCOMPARE(w.txtkeimeno->Text(), QStringLiteral("acdefgh\r\ncdefgh\r\nbij"));
    QVERIFY(longestParagraph(w.txtkeimeno->document()) <= 4);
    QCOMPARE(w.txtkeimeno->SelStart(), 15);
}

// Pieces are cut again as they grow, each cut in the edit's own undo step.
void tst_pieces::typingAndPastingKeepPiecesShort()
{
    SmallPieces small(8);
    RichTextBox box;
    box.show();
    box.setText(QStringLiteral("0123456789"));
    caretAt(box, 5, false);
    QTest::keyClicks(&box, QStringLiteral("typed here and there, then some more"));
    const QString typed = QStringLiteral("01234typed here and there, then some more56789");
    QCOMPARE(box.Text(), typed);
    QVERIFY(longestParagraph(box.document()) <= 8);
    QCOMPARE(box.SelStart(), 41);
    box.setSelText(QString(100, QLatin1Char('p')));
    QVERIFY(longestParagraph(box.document()) <= 8);
    QCOMPARE(box.SelStart(), 141);
    box.undo();
    QCOMPARE(box.Text(), typed);
    box.redo();
    QCOMPARE(box.Text().size(), typed.size() + 100);
    // Deleting what joins two pieces into a long one cuts it again.
    box.setSelStart(3);
    box.setSelLength(130);
    QTest::keyClick(&box, Qt::Key_Delete);
    QVERIFY(longestParagraph(box.document()) <= 8);
    QCOMPARE(box.Text().size(), typed.size() + 100 - 130);
}

// Every undo and redo brings back a text held before, with no break to be
// seen in it, and each changes the text.
void tst_pieces::undoAndRedoShowNoBreak()
{
    SmallPieces small(4);
    RichTextBox box;
    box.show();
    box.setText(QStringLiteral("abcdefgh"));
    QStringList held{box.Text()};
    auto edit = [&](auto f) {
        f();
        held.append(box.Text());
    };
    edit([&] {
        caretAt(box, 4, true);
        QTest::keyClick(&box, Qt::Key_Delete);
    });
    // Typing may be undone in several steps: each state it passed is held.
    caretAt(box, 2, false);
    for (const QChar c : QStringLiteral("1234567"))
        edit([&] { QTest::keyClick(&box, c.toLatin1()); });
    edit([&] { box.setSelText(QStringLiteral("xyz xyz xyz")); });
    edit([&] {
        box.setSelStart(1);
        box.setSelLength(9);
        box.setSelText(QString());
    });
    edit([&] {
        caretAt(box, 3, false);
        QTest::keyClick(&box, Qt::Key_Return);
    });
    QString was = box.Text();
    while (box.document()->isUndoAvailable()) {
        box.undo();
        QVERIFY2(held.contains(box.Text()), qPrintable(box.Text()));
        QVERIFY2(box.Text() != was, qPrintable(box.Text()));
        QVERIFY(longestParagraph(box.document()) <= 4);
        was = box.Text();
    }
    QCOMPARE(box.Text(), held.first());
    while (box.document()->isRedoAvailable()) {
        box.redo();
        QVERIFY2(held.contains(box.Text()), qPrintable(box.Text()));
        QVERIFY(longestParagraph(box.document()) <= 4);
    }
    QCOMPARE(box.Text(), held.last());
}

// Positions go through an index of the pieces; it is made with the text,
// in step after every kind of edit, and gives what the paragraphs give.
void tst_pieces::indexOfPiecesKeepsInStep()
{
    SmallPieces small(4);
    RichTextBox box;
    box.show();
    auto old = box.adopt(kelvane::DocumentBuilder::build(QStringLiteral("abcdefghij\nklm\r\nnopqrstuvwxyz"), box.recipe(),
                                                         {}, 1 << 20));
    QCOMPARE(indexAstray(box), QString());
    caretAt(box, 3, false);
    QTest::keyClicks(&box, QStringLiteral("typed"));
    QCOMPARE(indexAstray(box), QString());
    box.setSelText(QStringLiteral("one\ntwo three four\rfive"));
    QCOMPARE(indexAstray(box), QString());
    box.setSelStart(2);
    box.setSelLength(9);
    QTest::keyClick(&box, Qt::Key_Delete);
    QCOMPARE(indexAstray(box), QString());
    QTest::keyClick(&box, Qt::Key_Return);
    QCOMPARE(indexAstray(box), QString());
    while (box.document()->isUndoAvailable()) {
        box.undo();
        QCOMPARE(indexAstray(box), QString());
    }
    while (box.document()->isRedoAvailable()) {
        box.redo();
        QCOMPARE(indexAstray(box), QString());
    }
    box.setSelStart(0);
    box.setSelLength(box.Text().size());
    box.setSelBold(true);
    QCOMPARE(indexAstray(box), QString());
    box.setText(QStringLiteral("short"));
    box.setText(QStringLiteral("and now a long line again"));
    QCOMPARE(indexAstray(box), QString());
}

void tst_pieces::redoPutsTheCaretWhereTheEditLeftIt_data()
{
    QTest::addColumn<QString>("edit");
    QTest::addColumn<int>("caret");
    for (const char* edit :
         {"a key", "a paste", "a paste of lines", "Shift+Enter", "Delete across a break", "input method"})
        for (const int caret : {2, 7, 12})
            QTest::addRow("%s at %d", edit, caret) << QString::fromLatin1(edit) << caret;
}

// An edit that cuts a line again is undone and redone whole, the caret
// left where the edit left it, not where the cut went.
void tst_pieces::redoPutsTheCaretWhereTheEditLeftIt()
{
    QFETCH(QString, edit);
    QFETCH(int, caret);
    SmallPieces small(8);
    RichTextBox box;
    box.show();
    // Pieces "01234567", "89abcdef", "ghijklmn": each edit makes one longer.
    const QString text = QStringLiteral("0123456789abcdefghijklmn");
    box.setText(text);
    caretAt(box, caret, false);
    if (edit == QLatin1String("a key")) {
        QTest::keyClick(&box, Qt::Key_X);
    } else if (edit == QLatin1String("a paste")) {
        box.setSelText(QStringLiteral("pasted text"));
    } else if (edit == QLatin1String("a paste of lines")) {
        box.setSelText(QStringLiteral("one\ntwo and three\nfour"));
    } else if (edit == QLatin1String("Shift+Enter")) {
        QTest::keyClick(&box, Qt::Key_Return, Qt::ShiftModifier);
    } else if (edit == QLatin1String("Delete across a break")) {
        box.setSelLength(3);
        QTest::keyClick(&box, Qt::Key_Delete);
    } else {
        QInputMethodEvent event;
        event.setCommitString(QStringLiteral("μέθοδος"));
        QCoreApplication::sendEvent(&box, &event);
    }
    const QString after = box.Text();
    const int afterCaret = box.SelStart();
    QVERIFY(longestParagraph(box.document()) <= 8);
    box.undo();
    QCOMPARE(box.Text(), text);
    box.redo();
    QCOMPARE(box.Text(), after);
    QCOMPARE(box.SelStart(), afterCaret);
    QCOMPARE(box.SelLength(), 0);
}

void tst_pieces::alignmentTakesTheWholeLine()
{
    SmallPieces small(4);
    RichTextBox box;
    box.setText(QStringLiteral("ab\nabcdefghijkl\nxy"));
    QCOMPARE(shape(box.document()), QStringLiteral("ab/abcd|efgh|ijkl/xy"));
    box.setSelStart(8);
    box.setSelAlignment(2);
    QStringList aligned;
    for (QTextBlock b = box.document()->begin(); b.isValid(); b = b.next())
        aligned.append(b.blockFormat().alignment() == Qt::AlignHCenter ? b.text() : QString());
    QCOMPARE(aligned, (QStringList{QString(), QStringLiteral("abcd"), QStringLiteral("efgh"), QStringLiteral("ijkl"),
                                   QString()}));
    // A selection from the first line into the second takes both whole.
    box.setSelStart(1);
    box.setSelLength(3);
    box.setSelAlignment(1);
    int right = 0;
    for (QTextBlock b = box.document()->begin(); b.isValid(); b = b.next())
        right += b.blockFormat().alignment() == Qt::AlignRight;
    QCOMPARE(right, 4);
}

void tst_pieces::formatsTheCharactersNotTheBreak()
{
    SmallPieces small(4);
    RichTextBox box;
    box.setText(QStringLiteral("abcdefgh\nij"));
    box.setSelStart(2);
    box.setSelLength(7);
    box.setSelBold(true);
    box.setSelFontSize(20.0f);
    QString bold;
    for (QTextBlock b = box.document()->begin(); b.isValid(); b = b.next()) {
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextFragment f = it.fragment();
            const bool on = f.charFormat().fontWeight() == QFont::Bold && f.charFormat().fontPointSize() == 20;
            bold += on ? f.text().toUpper() : f.text();
        }
        // Each break's own format: a piece break's stays as it was.
        if (b.next().isValid())
            bold += b.next().charFormat().fontWeight() == QFont::Bold ? u'B' : u'.';
    }
    QCOMPARE(bold, QStringLiteral("abCD.EFGHBij"));
    // Each command one undo step.
    box.undo();
    box.undo();
    for (QTextBlock b = box.document()->begin(); b.isValid(); b = b.next())
        for (auto it = b.begin(); !it.atEnd(); ++it)
            QVERIFY(it.fragment().charFormat().fontWeight() != QFont::Bold);
}

// What a screen reader is told: the text's characters, a line end one each.
void tst_pieces::screenReaderCountsNoBreak()
{
    SmallPieces small(4);
    RichTextBox box;
    box.setText(QStringLiteral("one twothree\r\nfour"));
    QCOMPARE(shape(box.document()), QStringLiteral("one |twot|hree/four"));
    QAccessibleInterface* area = QAccessible::queryAccessibleInterface(&box);
    QVERIFY(area);
    QAccessibleTextInterface* text = area->textInterface();
    QVERIFY(text);
    QCOMPARE(text->characterCount(), 17);
    QCOMPARE(text->text(0, 17), QStringLiteral("one twothree\nfour"));
    QCOMPARE(text->text(6, 10), QStringLiteral("othr"));
    int start = 0, end = 0;
    QCOMPARE(text->textAtOffset(9, QAccessible::WordBoundary, &start, &end), QStringLiteral("twothree"));
    QCOMPARE(start, 4);
    QCOMPARE(end, 12);
    QCOMPARE(text->textAtOffset(2, QAccessible::LineBoundary, &start, &end), QStringLiteral("one twothree\n"));
    QCOMPARE(text->textAfterOffset(2, QAccessible::LineBoundary, &start, &end), QStringLiteral("four"));
    text->setSelection(0, 7, 14);
    QCOMPARE(box.SelText(), QStringLiteral("three\r\nf"));
    text->selection(0, &start, &end);
    QCOMPARE(start, 7);
    QCOMPARE(end, 14);
    text->setCursorPosition(8);
    QCOMPARE(text->cursorPosition(), 8);
    QCOMPARE(box.SelStart(), 8);
    area->editableTextInterface()->replaceText(3, 5, QStringLiteral("-"));
    QCOMPARE(box.Text(), QStringLiteral("one-wothree\r\nfour"));
    QCOMPARE(text->characterCount(), 16);
}

namespace {

// The screen lines of the area, as ranges of the text, each noted when it
// is the last of its paragraph.
struct ScreenLine {
    int start, length;
    bool lastOfPiece;
};

QList<ScreenLine> screenLines(RichTextBox& box)
{
    QList<ScreenLine> lines;
    QAbstractTextDocumentLayout* layout = box.document()->documentLayout();
    for (QTextBlock b = box.document()->begin(); b.isValid(); b = b.next()) {
        layout->blockBoundingRect(b);
        const QTextLayout* tl = b.layout();
        for (int i = 0; i < tl->lineCount(); ++i) {
            const QTextLine l = tl->lineAt(i);
            lines.append({box.position(b.position() + l.textStart()), l.textLength(), i == tl->lineCount() - 1});
        }
    }
    return lines;
}

} // namespace

// A line of 1 MiB of words shows the screen lines that the toolkit's own
// layout gives it as one paragraph up to where its first piece ends, and
// no screen line that more of the text would fit on but the last of a
// piece: as many of those as there are pieces, no more than the bound
// allows (a piece is at least half of it).
void tst_pieces::screenLinesOfALongLine()
{
    const QString sentence = QStringLiteral("Η γρήγορη καφέ αλεπού πηδά πάνω από τον τεμπέλη σκύλο. "
                                            "The quick brown fox jumps over the lazy dog, 1234567890. ");
    const QString line = sentence.repeated(int((1 << 20) / sentence.size()) + 1);
    RichTextBox box;
    box.resize(777, 433);
    box.setText(line);
    box.show();
    QVERIFY(QTest::qWaitForWindowExposed(&box));
    const QList<ScreenLine> ours = screenLines(box);
    const QTextDocument* doc = box.document();
    const int pieces = doc->blockCount();
    QVERIFY(pieces > 1);
    QVERIFY2(pieces - 1 <= 2 * line.size() / LinePieces::bound(), qPrintable(QString::number(pieces)));

    QTextDocument theirs;
    theirs.setDefaultFont(doc->defaultFont());
    theirs.setDefaultTextOption(doc->defaultTextOption());
    theirs.setDocumentMargin(doc->documentMargin());
    theirs.setPlainText(line);
    theirs.setPageSize(doc->pageSize());
    theirs.documentLayout()->blockBoundingRect(theirs.begin());
    const QTextLayout* whole = theirs.begin().layout();
    const qreal width = whole->lineAt(0).width();
    QVERIFY(whole->lineCount() > 5000);
    const int firstCut = doc->begin().length() - 1;
    for (int i = 0; i < ours.size() && ours[i].start < firstCut; ++i) {
        QCOMPARE(ours[i].start, whole->lineAt(i).textStart());
        if (!ours[i].lastOfPiece)
            QCOMPARE(ours[i].length, whole->lineAt(i).textLength());
    }

    // What the toolkit puts on a screen line that starts there.
    QTextLayout one;
    one.setFont(doc->defaultFont());
    one.setTextOption(doc->defaultTextOption());
    int short_ = 0;
    for (int i = 0; i + 1 < ours.size(); ++i) {
        const ScreenLine& l = ours[i];
        one.setText(line.mid(l.start, l.length + 200));
        one.beginLayout();
        QTextLine fits = one.createLine();
        fits.setLineWidth(width);
        one.endLayout();
        if (fits.textLength() == l.length)
            continue;
        QVERIFY2(l.lastOfPiece, qPrintable(QStringLiteral("the screen line at %1 holds %2 characters, not %3")
                                               .arg(l.start)
                                               .arg(l.length)
                                               .arg(fits.textLength())));
        ++short_;
    }
    QVERIFY(short_ <= pieces - 1);
    qInfo("%lld screen lines, %d pieces, %d short screen lines", qlonglong(ours.size()), pieces, short_);
}

QTEST_MAIN(tst_pieces)
#include "tst_pieces.moc"
