// SPDX-FileCopyrightText: 2026 Seed 814351b9 maintainers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "editor/textarea/documentbuilder.h"
#include "editor/textarea/heightindex.h"
#include "editor/textarea/longclusters.h"
#include "editor/textarea/richtextbox.h"
#include "editor/textarea/textlayout.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QFontMetricsF>
#include <QImage>
#include <QInputMethodEvent>
#include <QPainter>
#include <QRandomGenerator>
#include <QScreen>
#include <QScrollBar>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>

#include <functional>
#include <memory>

using kelvane::HeightIndex;
using kelvane::RichTextBox;
using kelvane::TextLayout;

namespace {

using Fill = std::function<void(QTextDocument*)>;

QTextCharFormat charFormat(const QString& family, qreal size, bool bold = false, bool italic = false,
                           bool underline = false)
{
    QTextCharFormat f;
    f.setFontFamilies({family});
    f.setFontPointSize(size);
    f.setFontWeight(bold ? QFont::Bold : QFont::Normal);
    f.setFontItalic(italic);
    f.setFontUnderline(underline);
    return f;
}

// Text put in as the area puts it: plain text, then formats over ranges.
Fill text(const QString& plain, std::vector<std::pair<std::pair<int, int>, QTextCharFormat>> formats = {},
          std::vector<std::pair<int, Qt::Alignment>> alignments = {})
{
    return [=](QTextDocument* doc) {
        doc->setPlainText(plain);
        QTextCursor c(doc);
        for (const auto& [range, format] : formats) {
            c.setPosition(range.first);
            c.setPosition(range.second, QTextCursor::KeepAnchor);
            c.mergeCharFormat(format);
        }
        for (const auto& [block, alignment] : alignments) {
            QTextCursor b(doc->findBlockByNumber(block));
            QTextBlockFormat f;
            f.setAlignment(alignment);
            b.mergeBlockFormat(f);
        }
    };
}

const QString kGreek = QStringLiteral("Η γρήγορη καφέ αλεπού πηδά πάνω από τον τεμπέλη σκύλο.\n"
                                      "The quick brown fox jumps over the lazy dog, 1234567890.\n"
                                      "\n"
                                      "Ξεσκεπάζω την ψυχοφθόρα βδελυγμία\tLorem ipsum dolor sit amet.\n"
                                      "end");

struct Doc {
    std::unique_ptr<QTextDocument> doc = std::make_unique<QTextDocument>();
    Doc(const Fill& fill, bool ours, int width, QTextOption::WrapMode wrap, qreal margin, const QFont& font)
    {
        doc->setDefaultFont(font);
        QTextOption o = doc->defaultTextOption();
        o.setWrapMode(wrap);
        doc->setDefaultTextOption(o);
        doc->setDocumentMargin(margin);
        if (ours)
            doc->setDocumentLayout(new TextLayout(doc.get()));
        fill(doc.get());
        doc->setPageSize(QSizeF(width, -1));
    }
};

// The document drawn as the text area draws it: a clip, the caret, a selection.
QImage drawn(QTextDocument* doc, QSize size, int caret, int from, int to)
{
    QImage image(size, QImage::Format_ARGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    QAbstractTextDocumentLayout::PaintContext ctx;
    ctx.cursorPosition = caret;
    ctx.clip = QRectF(QPointF(0, 0), QSizeF(size));
    ctx.palette = QApplication::palette();
    if (from != to) {
        QAbstractTextDocumentLayout::Selection s;
        s.cursor = QTextCursor(doc);
        s.cursor.setPosition(from);
        s.cursor.setPosition(to, QTextCursor::KeepAnchor);
        s.format.setBackground(ctx.palette.highlight());
        s.format.setForeground(ctx.palette.highlightedText());
        ctx.selections.append(s);
    }
    p.setClipRect(ctx.clip);
    doc->documentLayout()->draw(&p, ctx);
    return image;
}

QString large(int paragraphs, quint32 seed)
{
    QRandomGenerator random(seed);
    QString s;
    for (int i = 0; i < paragraphs; ++i) {
        const int words = int(random.bounded(1, 40));
        s += QStringLiteral("%1:").arg(i);
        for (int w = 0; w < words; ++w)
            s += QStringLiteral(" λέξη");
        s += QLatin1Char('\n');
    }
    return s + QStringLiteral("τέλος");
}

void shown(QWidget* w)
{
    w->resize(420, 300);
    w->show();
    QVERIFY(QTest::qWaitForWindowExposed(w));
}

TextLayout* layoutOf(RichTextBox& box)
{
    return qobject_cast<TextLayout*>(box.document()->documentLayout());
}

// What the window shows, once the paints it has asked for are done: its
// backing store, which a paint changes only where it is asked to.
QImage onScreen(QWidget* w)
{
    for (int i = 0; i < 4; ++i)
        QCoreApplication::processEvents();
    return w->screen()->grabWindow(w->winId()).toImage().convertToFormat(QImage::Format_RGB32);
}

// Where two pictures differ, or empty.
QString difference(const QImage& a, const QImage& b)
{
    if (a.size() != b.size())
        return QStringLiteral("sizes differ");
    int count = 0;
    QRect where;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            if (a.pixel(x, y) != b.pixel(x, y)) {
                ++count;
                where |= QRect(x, y, 1, 1);
            }
        }
    }
    if (count == 0)
        return QString();
    return QStringLiteral("%1 pixels differ within %2,%3 %4x%5")
        .arg(count)
        .arg(where.x())
        .arg(where.y())
        .arg(where.width())
        .arg(where.height());
}

using Step = std::function<void(RichTextBox&)>;

Step keys(std::vector<std::pair<Qt::Key, Qt::KeyboardModifiers>> presses)
{
    return [=](RichTextBox& box) {
        for (const auto& [key, modifiers] : presses)
            QTest::keyClick(&box, key, modifiers);
    };
}

Step key(Qt::Key k, Qt::KeyboardModifiers modifiers = {}, int times = 1)
{
    return keys(std::vector<std::pair<Qt::Key, Qt::KeyboardModifiers>>(size_t(times), {k, modifiers}));
}

Step typed(const QString& text)
{
    return [=](RichTextBox& box) {
        for (const QChar c : text)
            QTest::sendKeyEvent(QTest::Click, &box, Qt::Key_unknown, QString(c), Qt::NoModifier);
    };
}

Step selecting(int from, int to)
{
    return [=](RichTextBox& box) {
        QTextCursor c = box.textCursor();
        c.setPosition(from);
        c.setPosition(to, QTextCursor::KeepAnchor);
        box.setTextCursor(c);
    };
}

} // namespace

class tst_textlayout : public QObject {
    Q_OBJECT

private slots:
    void sameAsTheToolkit_data();
    void sameAsTheToolkit();
    void sameAreaAsTheToolkit();
    void unpairedSurrogateInABox();
    void sameCaretAfterKeys_data();
    void sameCaretAfterKeys();
    void sameCaretAfterClicks();
    void onlyWhatIsShownIsLaidOut();
    void correctedHeightAboveMovesNothing();
    void farLayoutsDropped();
    void editsKeepHeightsTrue();
    void repaintsCoverTheInk_data();
    void repaintsCoverTheInk();
    void heightIndex();
    void longClustersKeepTheirPlaces();
    void longClusterDrawnAsItsCount_data();
    void longClusterDrawnAsItsCount();
    void longClustersAmongFormats();
    void editKeepsTheHeightsOfLongClusters();
    void jumpLaysOutAScreen();
    void accountMadeBesideTheDocument();
    void composedTextKeepsItsLook();
};

void tst_textlayout::sameAsTheToolkit_data()
{
    QTest::addColumn<Fill>("fill");
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("wrap");
    QTest::addColumn<qreal>("margin");
    QTest::addColumn<QFont>("font");

    const QFont sans(QStringLiteral("DejaVu Sans"), 10);
    const int word = QTextOption::WordWrap;
    QTest::newRow("plain lines") << text(kGreek) << 300 << word << 4.0 << sans;
    QTest::newRow("narrow, wide margin") << text(kGreek) << 120 << word << 12.0 << sans;
    QTest::newRow("wrap anywhere") << text(QString(300, QLatin1Char('w')) + QStringLiteral(" x\ny")) << 200
                                   << int(QTextOption::WrapAnywhere) << 4.0 << sans;
    QTest::newRow("a word wider than the line")
        << text(QStringLiteral("a ") + QString(80, QLatin1Char('m')) + QStringLiteral(" b c")) << 200 << word << 4.0
        << sans;
    QTest::newRow("no wrap") << text(kGreek) << 150 << int(QTextOption::NoWrap) << 4.0 << sans;
    QTest::newRow("families, sizes, styles")
        << text(kGreek,
                {{{0, 12}, charFormat(QStringLiteral("DejaVu Serif"), 18, true)},
                 {{20, 40}, charFormat(QStringLiteral("DejaVu Sans Mono"), 8, false, true, true)},
                 {{60, 70}, charFormat(QStringLiteral("Nimbus Roman"), 30, true, true)},
                 {{118, 150}, charFormat(QStringLiteral("DejaVu Sans"), 14, false, false, true)}})
        << 260 << word << 4.0 << sans;
    QTest::newRow("alignments")
        << text(kGreek, {}, {{0, Qt::AlignHCenter}, {1, Qt::AlignRight}, {3, Qt::AlignHCenter}, {4, Qt::AlignRight}})
        << 240 << word << 4.0 << sans;
    QFont struck(QStringLiteral("DejaVu Serif"), 13);
    struck.setStrikeOut(true);
    QTest::newRow("the area's font struck through") << text(kGreek) << 300 << word << 4.0 << struck;
    QTest::newRow("empty") << text(QString()) << 200 << word << 4.0 << sans;
}

// Pixel for pixel what the toolkit's layout draws, at every caret position
// and with selections in a line, across paragraphs and to the end; and the
// same size once all is laid out.
void tst_textlayout::sameAsTheToolkit()
{
    QFETCH(Fill, fill);
    QFETCH(int, width);
    QFETCH(int, wrap);
    QFETCH(qreal, margin);
    QFETCH(QFont, font);
    Doc theirs(fill, false, width, QTextOption::WrapMode(wrap), margin, font);
    Doc ours(fill, true, width, QTextOption::WrapMode(wrap), margin, font);
    const QSize size(width + 20, int(theirs.doc->documentLayout()->documentSize().height()) + 20);
    const int n = theirs.doc->characterCount();
    for (int caret = 0; caret < n; ++caret)
        QVERIFY2(drawn(ours.doc.get(), size, caret, 0, 0) == drawn(theirs.doc.get(), size, caret, 0, 0),
                 qPrintable(QStringLiteral("caret at %1").arg(caret)));
    const std::pair<int, int> selections[] = {{1, 5}, {3, n / 2}, {0, n - 1}, {n / 3, n - 1}};
    for (const auto& [from, to] : selections)
        QVERIFY2(drawn(ours.doc.get(), size, -1, from, to) == drawn(theirs.doc.get(), size, -1, from, to),
                 qPrintable(QStringLiteral("selection %1 to %2").arg(from).arg(to)));
    QCOMPARE(ours.doc->documentLayout()->documentSize(), theirs.doc->documentLayout()->documentSize());
    for (QTextBlock a = ours.doc->begin(), b = theirs.doc->begin(); a.isValid(); a = a.next(), b = b.next())
        QCOMPARE(ours.doc->documentLayout()->blockBoundingRect(a), theirs.doc->documentLayout()->blockBoundingRect(b));
}

// The area as the user sees it, scrolled and with a selection.
void tst_textlayout::sameAreaAsTheToolkit()
{
    RichTextBox ours, theirs;
    theirs.setShownOnly(false);
    QVERIFY(layoutOf(ours) && !layoutOf(theirs));
    for (RichTextBox* box : {&ours, &theirs}) {
        box->setReadOnly(true); // no caret blinking
        box->setFont(QFont(QStringLiteral("DejaVu Sans"), 11));
        box->setText(kGreek.repeated(12));
        shown(box);
        QTextCursor c(box->document());
        c.setPosition(150);
        c.setPosition(900, QTextCursor::KeepAnchor);
        box->setTextCursor(c);
        box->verticalScrollBar()->setValue(120);
    }
    QCOMPARE(ours.verticalScrollBar()->maximum(), theirs.verticalScrollBar()->maximum());
    QCOMPARE(ours.viewport()->grab().toImage(), theirs.viewport()->grab().toImage());
}

// A byte of a file that was no UTF-8, kept as an unpaired surrogate, is
// drawn as the toolkit draws it with a box around its cell, and nothing
// else is drawn otherwise.
void tst_textlayout::unpairedSurrogateInABox()
{
    RichTextBox ours, theirs;
    theirs.setShownOnly(false);
    QVERIFY(layoutOf(ours) && !layoutOf(theirs));
    const QString text = QStringLiteral("ab") + QChar(0xDCE9) + QStringLiteral("cd ") + QChar(0xD83D) + QChar(0xDE00);
    for (RichTextBox* box : {&ours, &theirs}) {
        box->setReadOnly(true);
        box->setFont(QFont(QStringLiteral("DejaVu Sans"), 11));
        box->setText(text);
        shown(box);
    }
    const QImage a = ours.viewport()->grab().toImage();
    const QImage b = theirs.viewport()->grab().toImage();
    QCOMPARE(a.size(), b.size());
    const QTextBlock block = ours.document()->begin();
    const QTextLine line = block.layout()->lineAt(0);
    const QPointF at = block.layout()->position() - QPointF(ours.horizontalScrollBar()->value(), 0);
    const QRectF cell =
        QRectF(QPointF(line.cursorToX(2), line.y()), QPointF(line.cursorToX(3), line.y() + line.height())).translated(at);
    const qreal ratio = a.devicePixelRatio();
    int differ = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if (a.pixel(x, y) != b.pixel(x, y)) {
                ++differ;
                QVERIFY2(cell.adjusted(-1, -1, 1, 1).contains(QPointF(x, y) / ratio),
                         qPrintable(QStringLiteral("%1,%2 outside the cell").arg(x).arg(y)));
            }
    // The four sides, less what the glyph already covers.
    QVERIFY2(differ >= int(cell.height()), qPrintable(QString::number(differ)));
}

void tst_textlayout::sameCaretAfterKeys_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::newRow("Up") << int(Qt::Key_Up) << 0;
    QTest::newRow("Down") << int(Qt::Key_Down) << 0;
    QTest::newRow("Page Up") << int(Qt::Key_PageUp) << 0;
    QTest::newRow("Page Down") << int(Qt::Key_PageDown) << 0;
    QTest::newRow("Home") << int(Qt::Key_Home) << 0;
    QTest::newRow("End") << int(Qt::Key_End) << 0;
    QTest::newRow("Ctrl+Home") << int(Qt::Key_Home) << int(Qt::ControlModifier);
    QTest::newRow("Ctrl+End") << int(Qt::Key_End) << int(Qt::ControlModifier);
    QTest::newRow("Shift+Down") << int(Qt::Key_Down) << int(Qt::ShiftModifier);
    QTest::newRow("Shift+Page Down") << int(Qt::Key_PageDown) << int(Qt::ShiftModifier);
}

// From positions all over a wrapped text, each key, pressed three times,
// takes the caret where the toolkit's layout takes it, and shows it at the
// same place in the view.
void tst_textlayout::sameCaretAfterKeys()
{
    QFETCH(int, key);
    QFETCH(int, modifiers);
    RichTextBox ours, theirs;
    theirs.setShownOnly(false);
    const QString t = large(60, 7);
    for (RichTextBox* box : {&ours, &theirs}) {
        box->setText(t);
        shown(box);
    }
    // The toolkit's layout done, and its view no longer estimated.
    QTRY_COMPARE(theirs.verticalScrollBar()->maximum(),
                 int(theirs.document()->documentLayout()->documentSize().height()) - theirs.viewport()->height());
    const int n = ours.document()->characterCount();
    for (int start = 0; start < n; start += 211) {
        for (RichTextBox* box : {&ours, &theirs}) {
            QTextCursor c(box->document());
            c.setPosition(start);
            box->setTextCursor(c);
        }
        for (int press = 0; press < 3; ++press) {
            QTest::keyClick(&ours, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
            QTest::keyClick(&theirs, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
            const QString where = QStringLiteral("from %1, press %2: at %3, %4, shown at %5, %6")
                                      .arg(start)
                                      .arg(press + 1)
                                      .arg(ours.textCursor().position())
                                      .arg(theirs.textCursor().position())
                                      .arg(ours.cursorRect().top())
                                      .arg(theirs.cursorRect().top());
            QVERIFY2(ours.textCursor().position() == theirs.textCursor().position(), qPrintable(where));
            QVERIFY2(ours.textCursor().anchor() == theirs.textCursor().anchor(), qPrintable(where));
            // Where on the screen: the view's own place in the text is
            // estimated above what was laid out.
            QVERIFY2(ours.cursorRect() == theirs.cursorRect(), qPrintable(where));
        }
    }
}

void tst_textlayout::sameCaretAfterClicks()
{
    RichTextBox ours, theirs;
    theirs.setShownOnly(false);
    for (RichTextBox* box : {&ours, &theirs}) {
        box->setText(kGreek.repeated(3));
        box->setAlignment(Qt::AlignHCenter);
        shown(box);
    }
    // Points farther apart than a double click's.
    for (int y = 0; y < 300; y += 9) {
        for (int x = 0; x < 420; x += 23) {
            QTest::mouseClick(ours.viewport(), Qt::LeftButton, {}, QPoint(x, y));
            QTest::mouseClick(theirs.viewport(), Qt::LeftButton, {}, QPoint(x, y));
            QVERIFY2(ours.textCursor().position() == theirs.textCursor().position(),
                     qPrintable(QStringLiteral("click at %1, %2: %3, %4")
                                    .arg(x)
                                    .arg(y)
                                    .arg(ours.textCursor().position())
                                    .arg(theirs.textCursor().position())));
        }
    }
}

// Going to the end of a long text lays out what is shown there, not what
// comes before it; the view ends at the end.
void tst_textlayout::onlyWhatIsShownIsLaidOut()
{
    RichTextBox box;
    box.setText(large(50000, 3));
    shown(&box);
    QTest::keyClick(&box, Qt::Key_End, Qt::ControlModifier);
    box.viewport()->repaint();
    QCoreApplication::processEvents();
    QVERIFY2(layoutOf(box)->laidOut() < 100, qPrintable(QString::number(layoutOf(box)->laidOut())));
    QScrollBar* bar = box.verticalScrollBar();
    QVERIFY(box.viewport()->rect().contains(box.cursorRect()));
    QCOMPARE(box.cursorForPosition(QPoint(box.viewport()->width() - 1, box.viewport()->height() - 1)).position(),
             box.document()->characterCount() - 1);
    QTest::keyClick(&box, Qt::Key_Home, Qt::ControlModifier);
    QVERIFY(bar->value() < 20);
    QCOMPARE(box.cursorForPosition(QPoint(0, 0)).position(), 0);
}

// Paragraphs above the view laid out (a cursor, a screen reader asking)
// find heights other than their estimates: what the view shows stays put.
void tst_textlayout::correctedHeightAboveMovesNothing()
{
    RichTextBox box;
    box.setText(large(5000, 5));
    shown(&box);
    QScrollBar* bar = box.verticalScrollBar();
    bar->setValue(bar->maximum() / 2);
    box.viewport()->repaint();
    const QPoint corner(3, 3);
    const int before = box.cursorForPosition(corner).position();
    const qreal height = box.document()->documentLayout()->documentSize().height();
    QTextBlock b = box.document()->findBlock(before);
    for (int i = 0; i < 40; ++i) {
        b = b.previous();
        box.document()->documentLayout()->blockBoundingRect(b);
    }
    QCoreApplication::processEvents();
    QVERIFY(box.document()->documentLayout()->documentSize().height() != height);
    QCOMPARE(box.cursorForPosition(corner).position(), before);
}

// Scrolling through a long text keeps the layouts within their bound; a
// paragraph whose layout went is laid out again as it was. (A dropped
// layout is emptied with QTextLayout::setText(QString()), which frees its
// glyphs: this fails should the toolkit ever lay a paragraph out from that
// text rather than from the paragraph's own.)
void tst_textlayout::farLayoutsDropped()
{
    RichTextBox box;
    box.setText(large(20000, 11));
    shown(&box);
    QAbstractTextDocumentLayout* layout = box.document()->documentLayout();
    const QTextBlock first = box.document()->begin();
    const QRectF firstRect = layout->blockBoundingRect(first);
    // The caret's paragraph is asked for all the time; not this one.
    box.moveCursor(QTextCursor::End);
    QScrollBar* bar = box.verticalScrollBar();
    int most = 0;
    for (int v = 0; v <= bar->maximum(); v += bar->pageStep()) {
        bar->setValue(v);
        box.viewport()->repaint();
        most = std::max(most, layoutOf(box)->laidOut());
    }
    QVERIFY2(most <= TextLayout::kKeep, qPrintable(QString::number(most)));
    QCOMPARE(first.layout()->lineCount(), 0);
    QCOMPARE(layout->blockBoundingRect(first), firstRect);
    int characters = 0;
    for (int i = 0; i < first.layout()->lineCount(); ++i)
        characters += first.layout()->lineAt(i).textLength();
    QCOMPARE(characters, first.length() - 1);
}

// Typing, Enter, a paste and undo in a laid-out text leave every height
// true: laid out again from nothing, the text is as high.
void tst_textlayout::editsKeepHeightsTrue()
{
    RichTextBox box;
    box.setText(large(200, 13));
    shown(&box);
    QTest::keyClick(&box, Qt::Key_Down);
    QTest::keyClicks(&box, QStringLiteral("words and words and words"));
    QTest::keyClick(&box, Qt::Key_Return);
    QTest::keyClick(&box, Qt::Key_Backspace);
    QTest::keyClick(&box, Qt::Key_Backspace);
    box.setSelText(QStringLiteral("ένα\nδύο\n") + QString(500, QLatin1Char('x')));
    box.undo();
    QTest::keyClick(&box, Qt::Key_End, Qt::ControlModifier);
    QAbstractTextDocumentLayout* layout = box.document()->documentLayout();
    for (QTextBlock b = box.document()->begin(); b.isValid(); b = b.next())
        layout->blockBoundingRect(b);
    RichTextBox fresh;
    fresh.setText(box.Text());
    shown(&fresh);
    for (QTextBlock b = fresh.document()->begin(); b.isValid(); b = b.next())
        fresh.document()->documentLayout()->blockBoundingRect(b);
    QCOMPARE(layout->documentSize(), fresh.document()->documentLayout()->documentSize());
}

const QString kAccented = QStringLiteral("ϊϋΐΰ Ϊ Ϋ κόσμε ΐ ϊϋΐΰ\n"
                                         "Ά Έ Ή Ί Ό Ύ Ώ ΐΰ Ϋ\n"
                                         "ΪΫ ϊϋ Ǻ Ǿ Å\n"
                                         "end");
// Marks stacked over and under their letters, higher and deeper than any
// letter of the font.
const QString kStacked = QStringLiteral("a\u0301\u0301\u0301 e\u0308\u0304\u0301 ΐ\u0301\n"
                                        "x\u0323\u0323\u0323 y\u0330\u0330 ok\n"
                                        "Ι\u0308\u0301\u0301\u0301 end");

void tst_textlayout::repaintsCoverTheInk_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QFont>("font");
    QTest::addColumn<std::vector<Step>>("steps");

    const QFont plain = QApplication::font();
    const QFont sans(QStringLiteral("DejaVu Sans"), 11);
    const QFont serif(QStringLiteral("DejaVu Serif"), 14);
    const Qt::KeyboardModifiers shift = Qt::ShiftModifier;
    const Qt::KeyboardModifiers ctrl = Qt::ControlModifier;
    QTest::newRow("tabs before accented letters")
        << kAccented << plain << std::vector<Step>{key(Qt::Key_Home, ctrl), key(Qt::Key_Tab, {}, 4), key(Qt::Key_Down)};
    QTest::newRow("typing under a line of accents")
        << kAccented << sans
        << std::vector<Step>{key(Qt::Key_Down), typed(QStringLiteral("ab")), key(Qt::Key_Backspace, {}, 2),
                             key(Qt::Key_Delete), typed(QStringLiteral("ΪΫ"))};
    QTest::newRow("Enter and Backspace between capitals")
        << kAccented << serif
        << std::vector<Step>{key(Qt::Key_Right, {}, 5), key(Qt::Key_Return), key(Qt::Key_Backspace),
                             key(Qt::Key_Down), key(Qt::Key_Return), key(Qt::Key_Return), key(Qt::Key_Backspace)};
    QTest::newRow("caret moves") << kAccented << sans
                                 << std::vector<Step>{key(Qt::Key_Right, {}, 3), key(Qt::Key_Down), key(Qt::Key_Down),
                                                      key(Qt::Key_End), key(Qt::Key_Up), key(Qt::Key_Up),
                                                      key(Qt::Key_Left), key(Qt::Key_Home, ctrl)};
    QTest::newRow("selections") << kAccented << serif
                                << std::vector<Step>{key(Qt::Key_Right, shift, 3), key(Qt::Key_Down, shift),
                                                     key(Qt::Key_Left, shift, 2), key(Qt::Key_Up, shift),
                                                     key(Qt::Key_Right), selecting(30, 40), key(Qt::Key_End, ctrl | shift)};
    QTest::newRow("formats") << kAccented << sans
                             << std::vector<Step>{
                                    selecting(0, 4), [](RichTextBox& b) { b.setSelBold(true); },
                                    [](RichTextBox& b) { b.setSelFontSize(20.0f); },
                                    selecting(24, 29), [](RichTextBox& b) { b.setSelItalic(true); },
                                    [](RichTextBox& b) { b.setSelFontName(QStringLiteral("DejaVu Serif")); },
                                    [](RichTextBox& b) { b.setSelAlignment(2); },
                                    [](RichTextBox& b) { b.undo(); }, [](RichTextBox& b) { b.undo(); },
                                    [](RichTextBox& b) { b.setSelFontSize(8.0f); }};
    QTest::newRow("stacked marks") << kStacked << sans
                                   << std::vector<Step>{typed(QStringLiteral("x")), key(Qt::Key_Right, {}, 2),
                                                        key(Qt::Key_Backspace), key(Qt::Key_Down),
                                                        key(Qt::Key_Tab, {}, 2), key(Qt::Key_Down),
                                                        key(Qt::Key_Home), key(Qt::Key_Tab),
                                                        key(Qt::Key_Right, shift, 4), key(Qt::Key_Up, shift),
                                                        key(Qt::Key_Delete)};
    QTest::newRow("stacked marks grow") << kStacked << serif
                                        << std::vector<Step>{selecting(0, 4),
                                                             [](RichTextBox& b) { b.setSelFontSize(28.0f); },
                                                             key(Qt::Key_End), typed(QStringLiteral("\u0301\u0301")),
                                                             key(Qt::Key_Down), typed(QStringLiteral("\u0323\u0323")),
                                                             [](RichTextBox& b) { b.undo(); }};
}

// After each step the area shows what a paint of all of it shows: what
// the glyphs drew before a change is painted over, and what they draw
// after it is painted, wherever their ink reaches.
void tst_textlayout::repaintsCoverTheInk()
{
    QFETCH(QString, text);
    QFETCH(QFont, font);
    QFETCH(std::vector<Step>, steps);
    RichTextBox box;
    box.setFont(font);
    box.setText(text);
    shown(&box);
    QVERIFY(layoutOf(box));
    box.setFocus();
    onScreen(&box);
    for (size_t i = 0; i < steps.size(); ++i) {
        steps[i](box);
        const QImage shownNow = onScreen(&box);
        box.viewport()->repaint();
        const QImage fresh = onScreen(&box);
        const QString wrong = difference(shownNow, fresh);
        QVERIFY2(wrong.isEmpty(), qPrintable(QStringLiteral("step %1: %2").arg(i + 1).arg(wrong)));
    }
}

// Against a plain array of the same paragraphs: heights changed, and
// paragraphs put in and taken out, few and many, within a chunk and across
// chunks, down to none.
void tst_textlayout::heightIndex()
{
    QRandomGenerator random(17);
    struct Model {
        int value;
        qint64 height;
    };
    std::vector<Model> model;
    HeightIndex<int> index;
    int next = 0;
    auto check = [&] {
        QCOMPARE(index.size(), int(model.size()));
        qint64 sum = 0;
        const int n = int(model.size());
        for (int k = 0; k < n; ++k) {
            const Model& m = model[size_t(k)];
            if (index[size_t(k)] != m.value || index.height(k) != m.height || index.before(k) != sum)
                QFAIL(qPrintable(QStringLiteral("paragraph %1 of %2: %3, %4 high at %5, not %6, %7 high at %8")
                                     .arg(k).arg(n).arg(index[size_t(k)]).arg(index.height(k))
                                     .arg(index.before(k)).arg(m.value).arg(m.height).arg(sum)));
            // The last paragraph whose top is at or above a height.
            int last = k;
            while (last + 1 < n && model[size_t(last)].height == 0)
                ++last;
            QCOMPARE(index.at(sum), last);
            if (m.height > 0)
                QCOMPARE(index.at(sum + m.height - 1), k);
            sum += m.height;
        }
        QCOMPARE(index.total(), sum);
        if (n > 0) {
            QCOMPARE(index.at(sum + 5), n - 1);
            QCOMPARE(index.at(-3), 0);
        } else {
            QCOMPARE(index.at(0), -1);
        }
    };
    auto replace = [&](int first, int old, int fresh) {
        std::vector<Model> made;
        bool inOrder = true;
        index.replace(first, old, fresh, [&](int i, int& value, qint64 was) {
            // Written over an old one, that one's value and height; else none.
            const bool over = i < std::min(old, fresh);
            if (over && (value != model[size_t(first + i)].value || was != model[size_t(first + i)].height))
                inOrder = false;
            if (!over && was != -1)
                inOrder = false;
            value = next++;
            const qint64 h = random.bounded(8) == 0 ? 0 : random.bounded(1, 500);
            inOrder &= int(made.size()) == i;
            made.push_back({value, h});
            return h;
        });
        QVERIFY(inOrder);
        QCOMPARE(int(made.size()), fresh);
        model.erase(model.begin() + first, model.begin() + first + old);
        model.insert(model.begin() + first, made.begin(), made.end());
    };
    index.assign(3000, [&](int, int& value) {
        value = next++;
        model.push_back({value, 64});
        return qint64(64);
    });
    check();
    for (int step = 0; step < 300; ++step) {
        const int n = int(model.size());
        const int first = int(random.bounded(n + 1));
        const int kind = int(random.bounded(10));
        if (kind < 3 && n > 0) {
            const int at = int(random.bounded(n));
            model[size_t(at)].height = random.bounded(1, 900);
            index.setHeight(at, model[size_t(at)].height);
        } else if (kind < 6) {
            // A key: one paragraph made two, two made one, one changed.
            const int old = std::min(n - first, int(random.bounded(3)));
            replace(first, old, int(random.bounded(3)));
        } else if (kind < 9) {
            replace(first, int(random.bounded(n - first + 1)), int(random.bounded(2500)));
        } else {
            replace(0, n, step % 2 == 0 ? 0 : int(random.bounded(4000)));
        }
        if (step % 10 == 0 || kind == 9)
            check();
    }
    check();
}

// A cluster of more marks than text is written with is drawn as its base,
// three marks and a count of the rest: what comes before it on its line
// stays where the toolkit puts it, what follows moves by the room of the
// count, and the caret passes the cluster in one step.
void tst_textlayout::longClustersKeepTheirPlaces()
{
    const QString cluster = QStringLiteral("a") + QString(300, QChar(0x0301));
    const QString plain = QStringLiteral("x ") + cluster + QStringLiteral(" b\ne") + QString(90, QChar(0x0308))
                          + QString::fromUcs4(U"\U0001D167").repeated(70) + QStringLiteral(" ok");
    const QFont sans(QStringLiteral("DejaVu Sans"), 10);
    Doc theirs(text(plain), false, 2400, QTextOption::WordWrap, 4.0, sans);
    Doc ours(text(plain), true, 2400, QTextOption::WordWrap, 4.0, sans);
    for (QTextBlock b = ours.doc->begin(), t = theirs.doc->begin(); b.isValid(); b = b.next(), t = t.next()) {
        const QRectF rect = ours.doc->documentLayout()->blockBoundingRect(b);
        QCOMPARE(rect.top(), theirs.doc->documentLayout()->blockBoundingRect(t).top());
        const std::vector<kelvane::longclusters::Hidden> hidden = kelvane::longclusters::hidden(b.layout());
        QCOMPARE(int(hidden.size()), 1);
        const kelvane::longclusters::Hidden& h = hidden.front();
        QCOMPARE(h.count, b.blockNumber() == 0 ? 297 : 157);
        const QTextLine line = b.layout()->lineAt(0);
        const QTextLine their = t.layout()->lineAt(0);
        const qreal room = line.cursorToX(h.end) - their.cursorToX(h.end);
        QVERIFY2(room > 10, qPrintable(QString::number(room)));
        for (int i = 0; i < b.length(); ++i) {
            QCOMPARE(b.layout()->isValidCursorPosition(i), t.layout()->isValidCursorPosition(i));
            if (i <= h.cluster)
                QCOMPARE(line.cursorToX(i), their.cursorToX(i));
            else if (i >= h.end)
                QCOMPARE(line.cursorToX(i), their.cursorToX(i) + room);
        }
    }
    QCOMPARE(ours.doc->begin().layout()->nextCursorPosition(2), 2 + int(cluster.size()));
}

void tst_textlayout::longClusterDrawnAsItsCount_data()
{
    QTest::addColumn<int>("marks");
    QTest::addColumn<bool>("selected");
    QTest::newRow("31 marks") << 31 << false;
    QTest::newRow("4000 marks") << 4000 << false;
    QTest::newRow("4000 marks, selected") << 4000 << true;
    QTest::newRow("20000 marks, selected") << 20000 << true;
}

// Drawn as the toolkit draws its base and first three marks, with their
// count beside them in the room its last mark makes: no stack of marks
// over the lines above, nothing else anywhere.
void tst_textlayout::longClusterDrawnAsItsCount()
{
    QFETCH(int, marks);
    QFETCH(bool, selected);
    const QFont sans(QStringLiteral("DejaVu Sans"), 12);
    const QString shown = QStringLiteral("\na") + QString(3, QChar(0x0301));
    const QString all = QStringLiteral("\na") + QString(marks, QChar(0x0301));
    Doc few(text(shown), true, 300, QTextOption::WordWrap, 4.0, sans);
    Doc many(text(all), true, 300, QTextOption::WordWrap, 4.0, sans);
    const QSize size(300, 60);
    const QImage expected = drawn(few.doc.get(), size, -1, selected ? 1 : 0, selected ? int(shown.size()) : 0);
    const QImage image = drawn(many.doc.get(), size, -1, selected ? 1 : 0, selected ? int(all.size()) : 0);
    const QTextBlock block = many.doc->lastBlock();
    const std::vector<kelvane::longclusters::Hidden> hidden = kelvane::longclusters::hidden(block.layout());
    QCOMPARE(int(hidden.size()), 1);
    QCOMPARE(hidden.front().count, marks - 3);
    const QTextLine line = block.layout()->lineAt(0);
    const std::vector<kelvane::longclusters::Count> counts = kelvane::longclusters::counts(block, line, hidden);
    QCOMPARE(int(counts.size()), 1);
    QCOMPARE(counts.front().text, QStringLiteral("+%1").arg(marks - 3));
    // The room, the line's height high: a selection covers it too.
    const QRectF box = counts.front().box.translated(block.layout()->position());
    const QTextBlock fewBlock = few.doc->lastBlock();
    const qreal baseEnd = fewBlock.layout()->position().x() + fewBlock.layout()->lineAt(0).cursorToX(fewBlock.length() - 1);
    QVERIFY(box.left() >= baseEnd);
    // Under the box, in the line: what the room is filled with.
    const QRgb room = image.pixel(int(box.center().x()), int(box.bottom()) + 1);
    int inBox = 0;
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x) {
            const bool inRoom = x >= baseEnd && x <= box.right() + 1;
            if (inRoom) {
                inBox += box.contains(QPointF(x + 0.5, y + 0.5)) && image.pixel(x, y) != room;
                continue;
            }
            if (image.pixel(x, y) != expected.pixel(x, y))
                QFAIL(qPrintable(QStringLiteral("%1,%2 differs").arg(x).arg(y)));
        }
    // The frame and the digits.
    QVERIFY2(inBox > 2 * int(box.width() + box.height()), qPrintable(QString::number(inBox)));
}

// The text on the line of a long cluster keeps its look: formats, a
// selection over it, left of the cluster where the toolkit draws them and
// right of it moved by the count's room.
void tst_textlayout::longClustersAmongFormats()
{
    const QString cluster = QStringLiteral("a") + QString(40, QChar(0x0301));
    const QString plain = QStringLiteral("xy zw ") + cluster + QStringLiteral(" bold red_ under end");
    const int after = int(QStringLiteral("xy zw ").size() + cluster.size());
    QTextCharFormat red, bold, under;
    red.setForeground(Qt::red);
    bold.setFontWeight(QFont::Bold);
    under.setFontUnderline(true);
    const auto formats = std::vector<std::pair<std::pair<int, int>, QTextCharFormat>>{
        {{1, 3}, red}, {{after + 1, after + 5}, bold}, {{after + 6, after + 10}, red}, {{after + 11, after + 16}, under}};
    const QFont sans(QStringLiteral("DejaVu Sans"), 12);
    Doc theirs(text(plain, formats), false, 600, QTextOption::WordWrap, 4.0, sans);
    Doc ours(text(plain, formats), true, 600, QTextOption::WordWrap, 4.0, sans);
    const QSize size(600, 40);
    for (const auto& [from, to] : {std::pair{0, 0}, std::pair{3, after + 8}}) {
        const QImage a = drawn(ours.doc.get(), size, -1, from, to);
        const QImage b = drawn(theirs.doc.get(), size, -1, from, to);
        const QTextBlock block = ours.doc->begin();
        const QTextLine line = block.layout()->lineAt(0);
        const QTextLine their = theirs.doc->begin().layout()->lineAt(0);
        const qreal x0 = block.layout()->position().x();
        const int left = int(x0 + line.cursorToX(after - int(cluster.size()))) - 3;
        const int right = int(x0 + line.cursorToX(after)) + 3;
        const int room = qRound(line.cursorToX(after) - their.cursorToX(after));
        // The rows of the line: the toolkit's stack of 40 marks reaches far above it.
        const int top = int(block.layout()->position().y() + line.y());
        const int bottom = int(top + line.height());
        int differ = 0;
        for (int y = top; y < bottom; ++y) {
            for (int x = 0; x < left; ++x)
                differ += a.pixel(x, y) != b.pixel(x, y);
            for (int x = right; x < size.width(); ++x)
                differ += a.pixel(x, y) != b.pixel(x - room, y);
        }
        QCOMPARE(differ, 0);
    }
}

// 400 lines of three clusters of 300 marks: each far shorter than its
// length makes it estimated.
static void showClusterLines(RichTextBox& box)
{
    const QString cluster = QStringLiteral("a") + QString(300, QChar(0x0301));
    box.setFont(QFont(QStringLiteral("DejaVu Sans"), 11));
    box.setText((cluster.repeated(3) + QLatin1Char('\n')).repeated(400) + QStringLiteral("end"));
    shown(&box);
}

// A format put on a paragraph's layout widens the document's next change to
// take that paragraph in: an edit far below the long clusters seen at the
// top keeps their true heights.
void tst_textlayout::editKeepsTheHeightsOfLongClusters()
{
    RichTextBox box;
    showClusterLines(box);
    QTextCursor c(box.document());
    c.setPosition(box.document()->characterCount() / 2);
    box.setTextCursor(c);
    box.viewport()->repaint();
    QCoreApplication::processEvents();
    const qreal before = box.document()->documentLayout()->documentSize().height();
    QTest::keyClick(&box, Qt::Key_B);
    QCoreApplication::processEvents();
    const qreal after = box.document()->documentLayout()->documentSize().height();
    const qreal line = QFontMetricsF(box.font()).height();
    QVERIFY2(std::abs(after - before) <= 2 * line, qPrintable(QStringLiteral("%1 → %2").arg(before).arg(after)));
}

// A jump of the scroll bar into paragraphs estimated far taller than they
// are lays out a screen of them, not every one it passes to reach the top
// again.
void tst_textlayout::jumpLaysOutAScreen()
{
    RichTextBox box;
    showClusterLines(box);
    TextLayout* layout = layoutOf(box);
    QVERIFY(layout);
    const int before = layout->laidOut();
    box.verticalScrollBar()->setValue(box.verticalScrollBar()->maximum() / 2);
    QCoreApplication::processEvents();
    const int screen = qCeil(box.viewport()->height() / QFontMetricsF(box.font()).height());
    QVERIFY2(layout->laidOut() - before <= screen + 3,
             qPrintable(QStringLiteral("%1 laid out for a screen of %2").arg(layout->laidOut() - before).arg(screen)));
    // And the screen shows laid out paragraphs from its top on.
    const int top = box.cursorForPosition(QPoint(1, 1)).block().blockNumber();
    QVERIFY(top > 100);
}

// The account of the paragraphs made where the document was built is
// taken as it is; one of another document is not.
void tst_textlayout::accountMadeBesideTheDocument()
{
    const QString text = large(3000, 5);
    RichTextBox plain;
    plain.setText(text);
    shown(&plain);
    for (const QString& madeOf : {text, large(2000, 6)}) {
        RichTextBox box;
        shown(&box);
        kelvane::DocumentBuilder::Built built = kelvane::DocumentBuilder::build(text, box.recipe());
        std::unique_ptr<QTextDocument> other;
        if (madeOf == text) {
            built.paragraphs = TextLayout::account(*built.document);
        } else {
            other = kelvane::DocumentBuilder::build(madeOf, box.recipe()).document;
            built.paragraphs = TextLayout::account(*other);
        }
        auto old = box.adopt(std::move(built));
        QCoreApplication::processEvents();
        TextLayout* layout = layoutOf(box);
        QVERIFY(layout);
        QCOMPARE(layout->mismatch(), QString());
        QCOMPARE(layout->documentSize(), plain.document()->documentLayout()->documentSize());
        QTest::keyClick(&box, Qt::Key_End, Qt::ControlModifier);
        QCOMPARE(layout->mismatch(), QString());
        QCOMPARE(box.Text(), text);
    }
}

// An input method's text being composed is drawn in the formats it asks for
// (an underline, mostly), which the toolkit puts on the paragraph's layout:
// laying the paragraph out again, long clusters in it or not, keeps them.
void tst_textlayout::composedTextKeepsItsLook()
{
    for (const QString& text : {QStringLiteral("ab"), QStringLiteral("ab a") + QString(300, QChar(0x0301))}) {
        kelvane::RichTextBox box;
        box.resize(400, 200);
        box.setText(text);
        box.show();
        QVERIFY(QTest::qWaitForWindowExposed(&box));
        QTextCharFormat underline;
        underline.setFontUnderline(true);
        underline.setUnderlineStyle(QTextCharFormat::DashUnderline);
        QInputMethodEvent compose(QStringLiteral("xy"), {{QInputMethodEvent::TextFormat, 0, 2, underline}});
        QApplication::sendEvent(&box, &compose);
        QCoreApplication::processEvents();
        const QTextLayout* layout = box.document()->begin().layout();
        const auto composed = [layout] {
            for (const QTextLayout::FormatRange& r : layout->formats())
                if (r.format.underlineStyle() == QTextCharFormat::DashUnderline)
                    return true;
            return false;
        };
        QVERIFY2(composed(), qPrintable(text.left(4)));
        // A new width lays every paragraph out again.
        box.resize(300, 200);
        QCoreApplication::processEvents();
        box.viewport()->repaint();
        QVERIFY2(composed(), qPrintable(text.left(4)));
    }
}

QTEST_MAIN(tst_textlayout)
#include "tst_textlayout.moc"
