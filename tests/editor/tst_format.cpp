// SPDX-FileCopyrightText: 2026 Seed 814351b9 maintainers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "editor/commondialog.h"
#include "editor/fontbox.h"
#include "editor/frmmain.h"
#include "editor/textarea/richtextbox.h"

#include "runtime/application.h"
#include "runtime/failure.h"

#include "support/modal.h"
#include "support/scripted.h"

#include <QAbstractTextDocumentLayout>
#include <QCheckBox>
#include <QComboBox>
#include <QGlyphRun>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScopeGuard>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <QToolBar>
#include <QToolButton>

#include <cmath>

using kelvane::FontValues;
using kelvane::frmmain;
using kelvane::RichTextBox;

namespace {

// Takes the place of the real font box while it lives: records what each
// showing opened at, and answers with `answer` (nothing for Cancel).
class ScriptedFonts {
public:
    using Answer = std::function<std::optional<FontValues>(const FontValues& start)>;
    // Installs itself as the presenter on construction, so it must exist before the font command
    // is triggered. The scripts can be nested: each keeps the presenter it replaced, and locals
    // are destroyed in reverse order, so the presenters come back in the right order too.
    explicit ScriptedFonts(Answer answer) : m_answer(std::move(answer))
    {
        // The lambda holds `this`, so the object has to stay at one address for as long as it is
        // installed. That is why copying is deleted below, which rules out moving as well.
        m_previous = kelvane::setFontPresenter([this](const FontValues& start, qint32 flags) {
            starts.append(start);
            // The parameter has the same name as the member, so `this->` is needed to reach the
            // list.
            this->flags.append(flags);
            return m_answer(start);
        });
    }
    ~ScriptedFonts() { kelvane::setFontPresenter(std::move(m_previous)); }
    ScriptedFonts(const ScriptedFonts&) = delete;
    ScriptedFonts& operator=(const ScriptedFonts&) = delete;

    static Answer ok(FontValues chosen)
    {
        // The values are captured by copy because the answer is called later, when this function's
        // parameter is long gone.
        return [chosen](const FontValues&) { return chosen; };
    }
    static Answer okUntouched()
    {
        // Hands back exactly what the box would have opened at, which is what the real box gives
        // when the user presses OK without touching anything.
        return [](const FontValues& start) { return start; };
    }
    static Answer cancel()
    {
        return [](const FontValues&) { return std::nullopt; };
    }

    // One entry for each showing, in order, so the size also tells how often the box was asked
    // for.
    QList<FontValues> starts;
    QList<qint32> flags;

private:
    Answer m_answer;
    kelvane::FontPresenter m_previous;
};

// The format of the character at `pos`.
QTextCharFormat charAt(const RichTextBox* box, int pos)
{
    // The block is found first and then the fragment that holds the position. A paragraph end
    // belongs to no fragment, so asking for one, such as position 12 in kText, ends the run
    // through qFatal.
    const QTextBlock block = box->document()->findBlock(pos);
    for (auto it = block.begin(); !it.atEnd(); ++it)
        if (it.fragment().contains(pos))
            return it.fragment().charFormat();
    qFatal("no character at %d", pos);
}

// The anchor is at `from` and the caret at `to`, so characters from `from` up to but not including
// `to` are selected.
void select(RichTextBox* box, int from, int to)
{
    QTextCursor c(box->document());
    c.setPosition(from);
    c.setPosition(to, QTextCursor::KeepAnchor);
    box->setTextCursor(c);
}

// Plain ints of these go into the data columns, where -1 stands for no style at all.
enum Style { Bold, Italic, Underline };

bool has(const QTextCharFormat& f, int style)
{
    switch (style) {
    case Bold: return f.fontWeight() >= QFont::Bold;
    case Italic: return f.fontItalic();
    default: return f.fontUnderline();
    }
}

// Whether every character in [from, to) has the style, or none has; the
// paragraph ends are no characters.
bool all(const RichTextBox* box, int from, int to, int style, bool on)
{
    // Paragraph ends are skipped before charAt() is called, since it would abort on them. An empty
    // range counts as a match, whichever state is asked for.
    for (int pos = from; pos < to; ++pos)
        if (box->document()->characterAt(pos) != QChar::ParagraphSeparator && has(charAt(box, pos), style) != on)
            return false;
    return true;
}

// The key must match exactly, and null means that no button has it; toolbarKeys() relies on that
// to try keys the toolbar lacks.
QAction* toolbarButton(frmmain& w, const QString& key)
{
    for (QAction* a : w.tlb1->actions())
        if (!a->isSeparator() && frmmain::Key(a) == key)
            return a;
    return nullptr;
}

QList<Qt::Alignment> alignments(const RichTextBox* box)
{
    QList<Qt::Alignment> result;
    // One entry per paragraph, in order. The mask drops any vertical bits, so the entries compare
    // equal to plain Qt::AlignLeft and the like.
    for (QTextBlock b = box->document()->begin(); b.isValid(); b = b.next())
        result.append(b.blockFormat().alignment() & Qt::AlignHorizontal_Mask);
    return result;
}

// Whether every glyph drawn in the shown area is struck through, or none.
bool allStruck(RichTextBox* box, bool on)
{
    if (!QTest::qWaitForWindowExposed(box))
        return false;
    // The runs are counted so that an area with nothing laid out fails; otherwise the loop would
    // find no mismatch and the check would pass without having seen a glyph.
    int runs = 0;
    for (QTextBlock b = box->document()->begin(); b.isValid(); b = b.next()) {
        // Laid out as the cursor has it laid out before it reads the lines.
        box->document()->documentLayout()->blockBoundingRect(b);
        for (const QGlyphRun& run : b.layout()->glyphRuns(0, b.length())) {
            ++runs;
            if (run.strikeOut() != on)
                return false;
        }
    }
    return runs > 0;
}

// Four paragraphs, 48 characters in all. The first takes positions 0 to 11 with its end at 12, the
// second 13 to 26 with its end at 27, the third 28 to 39 with its end at 40, and the last 41 to
// 47. The numbers given to select() and charAt() below depend on this, so a change to the text
// shifts them all.
const QString kText = QStringLiteral("πρώτη γραμμή\nδεύτερη γραμμή\nτρίτη γραμμή\nτέταρτη");

} // namespace

// The tests drive the main window's menu items and toolbar buttons, or a lone RichTextBox, and
// read the outcome from the document's formats and the palette. The font command gets its values
// through a replaceable presenter: most of its tests script it with ScriptedFonts, and
// realFontBox() works the actual dialog. Each test makes its own window, but the application's
// palette, the presenter and the count of untrapped failures are shared, so they are restored or
// compared with an earlier reading.
class tst_format : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();

    void toolbarKeys_data();
    void toolbarKeys();
    void styleCommands_data();
    void styleCommands();
    void styleCommandsOnTextAlreadyStyled_data();
    void styleCommandsOnTextAlreadyStyled();
    void caretFormatsWhatIsTypedNext();

    void sizeItems_data();
    void sizeItems();
    void sizesAsText_data();
    void sizesAsText();
    void sizesAsNumber_data();
    void sizesAsNumber();
    void refusedSizeFromTheMenuIsReported();

    void alignmentCodes_data();
    void alignmentCodes();

    void fontCommandOkWithChosenValues();
    void fontCommandOkUntouchedAtFirstUse();
    void fontBoxStartsAtTheBackground_data();
    void fontBoxStartsAtTheBackground();
    void fontCommandCancelChangesNothing();
    void backColourFromEveryByte();
    void realFontBox();
};

void tst_format::initTestCase()
{
    // sizesAsText() relies on this: with the Greek locale "10,5" is a decimal number and "1.500"
    // has a group separator.
    QLocale::setDefault(QLocale(QLocale::Greek, QLocale::Greece));
}

void tst_format::toolbarKeys_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("mark");   // the style item whose mark comes on
    QTest::addColumn<int>("style");      // the style the selection gets, -1 none
    QTest::addColumn<int>("alignment");  // of the selected paragraphs
    // The text is justified beforehand because no button sets that alignment. Left or right as the
    // starting point could not be told from the work of the matching button.
    const int unchanged = Qt::AlignJustify;
    QTest::newRow("Bold") << "Bold" << "mnufontbold" << int(Bold) << unchanged;
    QTest::newRow("Italics") << "Italics" << "mnufontitalics" << int(Italic) << unchanged;
    QTest::newRow("Underline") << "Underline" << "mnufontunderline" << int(Underline) << unchanged;
    QTest::newRow("Left") << "Left" << "" << -1 << int(Qt::AlignLeft);
    QTest::newRow("Center") << "Center" << "" << -1 << int(Qt::AlignHCenter);
    QTest::newRow("Right") << "Right" << "" << -1 << int(Qt::AlignRight);
    // Keys are compared exactly: neither another case nor a trailing blank counts as a match, and
    // such a key changes nothing.
    QTest::newRow("case differs") << "bold" << "" << -1 << unchanged;
    QTest::newRow("trailing blank") << "Left " << "" << -1 << unchanged;
    QTest::newRow("unknown key") << "Justify" << "" << -1 << unchanged;
    QTest::newRow("no key") << "" << "" << -1 << unchanged;
}

void tst_format::toolbarKeys()
{
    QFETCH(QString, key);
    QFETCH(QString, mark);
    QFETCH(int, style);
    QFETCH(int, alignment);
    frmmain w;
    w.txtkeimeno->setText(kText);
    w.txtkeimeno->selectAll();
    w.txtkeimeno->setAlignment(Qt::AlignJustify);
    // The counter runs for the whole process, so only the difference matters. An unknown key must
    // be ignored quietly and not end in a failure.
    const int failures = runtime::untrappedFailures();

    QAction* button = toolbarButton(w, key);
    if (!button) {
        // A button the design does not have, wired like the others.
        button = w.tlb1->addAction(key);
        button->setData(key);
    }
    button->trigger();

    const int end = int(kText.size());
    // At most one mark may be on. With an empty `mark` no item's name matches, so all three have
    // to be off.
    for (QAction* item : {w.mnufontbold, w.mnufontitalics, w.mnufontunderline})
        QCOMPARE(item->isChecked(), item->objectName() == mark);
    // A style of -1 equals none of the three, so the rows for alignments and unknown keys require
    // the whole text to be free of every style.
    for (int s : {Bold, Italic, Underline})
        QVERIFY2(all(w.txtkeimeno, 0, end, s, s == style), qPrintable(QString::number(s)));
    for (Qt::Alignment a : alignments(w.txtkeimeno))
        QCOMPARE(int(a), alignment);
    QCOMPARE(runtime::untrappedFailures(), failures);
}

void tst_format::styleCommands_data()
{
    QTest::addColumn<QString>("item");
    QTest::addColumn<QString>("key");
    QTest::addColumn<int>("style");
    QTest::newRow("Bold") << "mnufontbold" << "Bold" << int(Bold);
    QTest::newRow("Italics") << "mnufontitalics" << "Italics" << int(Italic);
    QTest::newRow("Underline") << "mnufontunderline" << "Underline" << int(Underline);
}

void tst_format::styleCommands()
{
    QFETCH(QString, item);
    QFETCH(QString, key);
    QFETCH(int, style);
    frmmain w;
    w.txtkeimeno->setText(kText);
    // From the second word up to position 18 in the second paragraph, so the selection runs across
    // the paragraph end at 12.
    select(w.txtkeimeno, 6, 18);
    auto* menu = w.findChild<QAction*>(item);
    QAction* button = toolbarButton(w, key);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));

    // Menu, menu, toolbar button, menu: one mark shared by both.
    const struct {
        QAction* action;
        // Each step flips the state the one before left, whichever of the two controls made it. If
        // the button kept a mark of its own, the fourth step would turn the style on again instead
        // of off.
        bool on;
    } steps[] = {{menu, true}, {menu, false}, {button, true}, {menu, false}, {button, true}, {button, false}};
    for (const auto& step : steps) {
        if (step.action == button)
            QTest::mouseClick(w.tlb1->widgetForAction(button), Qt::LeftButton);
        else
            step.action->trigger();
        QCOMPARE(menu->isChecked(), step.on);
        QVERIFY(all(w.txtkeimeno, 6, 18, style, step.on));
        // The text on both sides of the selection must keep its format after every step, not just
        // at the end.
        QVERIFY(all(w.txtkeimeno, 0, 6, style, false));
        QVERIFY(all(w.txtkeimeno, 18, int(kText.size()), style, false));
    }
    for (QAction* other : {w.mnufontbold, w.mnufontitalics, w.mnufontunderline})
        if (other != menu)
            QVERIFY(!other->isChecked());
}

void tst_format::styleCommandsOnTextAlreadyStyled_data()
{
    // The same rows serve both tests; the key column is not read in the second.
    styleCommands_data();
}

void tst_format::styleCommandsOnTextAlreadyStyled()
{
    QFETCH(QString, item);
    QFETCH(int, style);
    frmmain w;
    w.txtkeimeno->setText(kText);
    // Exactly the first paragraph, without its end at position 12.
    select(w.txtkeimeno, 0, 12);
    const bool set = true;
    switch (style) {
    case Bold: w.txtkeimeno->setSelBold(set); break;
    case Italic: w.txtkeimeno->setSelItalic(set); break;
    default: w.txtkeimeno->setSelUnderline(set); break;
    }
    auto* menu = w.findChild<QAction*>(item);
    // Formatting the text directly does not touch the menu's mark, which is what sets the mark and
    // the text at odds for the steps below. A command that inverted the text's own style would
    // take it off at the first trigger.
    QVERIFY(!menu->isChecked());

    // The mark decides, not the text: first on (nothing shows), then off.
    menu->trigger();
    QVERIFY(menu->isChecked());
    QVERIFY(all(w.txtkeimeno, 0, 12, style, true));
    menu->trigger();
    QVERIFY(!menu->isChecked());
    QVERIFY(all(w.txtkeimeno, 0, 12, style, false));
}

void tst_format::caretFormatsWhatIsTypedNext()
{
    frmmain w;
    w.txtkeimeno->setText(kText);
    w.show();
    QVERIFY(QTest::qWaitForWindowActive(&w));
    QTextCursor c = w.txtkeimeno->textCursor();
    c.setPosition(5); // the end of the first word
    w.txtkeimeno->setTextCursor(c);

    toolbarButton(w, QStringLiteral("Bold"))->trigger();
    w.mnufontunderline->trigger();
    // Index 11 is the 30 point item, the last one in sizeItems_data().
    w.mnusizes.at(11)->trigger();
    toolbarButton(w, QStringLiteral("Right"))->trigger();
    // Nothing is selected, so each command before this had only the caret's format to change. The
    // letters typed here carry all of them, which shows that no later command wiped out an earlier
    // one.
    QTest::keyClicks(w.txtkeimeno, QStringLiteral("xyz"));

    QCOMPARE(w.txtkeimeno->Text().mid(5, 3), QStringLiteral("xyz"));
    QVERIFY(all(w.txtkeimeno, 5, 8, Bold, true));
    QVERIFY(all(w.txtkeimeno, 5, 8, Underline, true));
    QCOMPARE(charAt(w.txtkeimeno, 6).fontPointSize(), 30.0);
    const int end = int(w.txtkeimeno->Text().size());
    QVERIFY(all(w.txtkeimeno, 0, 5, Bold, false));
    QVERIFY(all(w.txtkeimeno, 8, end, Bold, false));
    QVERIFY(all(w.txtkeimeno, 8, end, Underline, false));
    // A point size of 0 means that the format sets none and the default font applies, so the old
    // text was left alone.
    QCOMPARE(charAt(w.txtkeimeno, 0).fontPointSize(), 0.0);
    // Alignment belongs to the paragraph and not to the typed letters, so the whole first
    // paragraph moves to the right and the other three stay left.
    QCOMPARE(alignments(w.txtkeimeno),
             (QList<Qt::Alignment>{Qt::AlignRight, Qt::AlignLeft, Qt::AlignLeft, Qt::AlignLeft}));
}

void tst_format::sizeItems_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<qreal>("points");
    QTest::newRow("first, 8") << 0 << 8.0;
    QTest::newRow("18") << 5 << 18.0;
    QTest::newRow("last, 30") << 11 << 30.0;
}

void tst_format::sizeItems()
{
    QFETCH(int, index);
    QFETCH(qreal, points);
    frmmain w;
    w.txtkeimeno->setText(kText);
    select(w.txtkeimeno, 13, 27);
    w.mnusizes.at(index)->trigger();
    for (int pos = 13; pos < 27; ++pos)
        QCOMPARE(charAt(w.txtkeimeno, pos).fontPointSize(), points);
    // Positions 11 and 28 are the nearest real characters on either side of the second paragraph.
    // 12 and 27 are paragraph ends, for which charAt() would abort.
    QCOMPARE(charAt(w.txtkeimeno, 11).fontPointSize(), 0.0);
    QCOMPARE(charAt(w.txtkeimeno, 28).fontPointSize(), 0.0);
}

void tst_format::sizesAsText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<qreal>("points"); // 0: refused
    QTest::newRow("whole") << "12" << 12.0;
    QTest::newRow("the user's decimal comma") << "10,5" << 10.5;
    // In Greek the full stop separates groups of three digits, which "10.5" does not have, so the
    // text falls back to the reading with a decimal point.
    QTest::newRow("a decimal point") << "10.5" << 10.5;
    QTest::newRow("blanks around") << " 14 " << 14.0;
    // Here a proper grouping wins and gives 1500. This differs from the font box, where
    // fontBoxSize() reads the same text as 1.5, so the two conversions cannot be swapped for each
    // other.
    QTest::newRow("the user's group separator") << "1.500" << 1500.0;
    // It fits neither reading: in Greek the comma is the decimal sign and cannot be followed by a
    // full stop, and with a decimal point the comma has no place. It is refused rather than taken
    // as 1000.5.
    QTest::newRow("a comma grouping before a decimal point") << "1,000.5" << 0.0;
    QTest::newRow("a decimal point, blanks around") << " 10.5 " << 10.5;
    QTest::newRow("largest, 1638") << "1638" << 1638.0;
    QTest::newRow("1639") << "1639" << 0.0;
    QTest::newRow("0") << "0" << 0.0;
    QTest::newRow("negative") << "-8" << 0.0;
    QTest::newRow("no number") << "μεγάλο" << 0.0;
    QTest::newRow("empty") << "" << 0.0;
}

void tst_format::sizesAsText()
{
    QFETCH(QString, text);
    QFETCH(qreal, points);
    RichTextBox box;
    box.setText(kText);
    select(&box, 0, 5);
    const QString before = box.document()->toHtml();
    if (points > 0) {
        box.setSelFontSize(text);
        QCOMPARE(charAt(&box, 0).fontPointSize(), points);
    } else {
        // The size has to be checked before anything is changed. The HTML holds the document's
        // formatting, so comparing it shows that the failure left no half-made change.
        QVERIFY_THROWS_EXCEPTION(runtime::Failure, box.setSelFontSize(text));
        QCOMPARE(box.document()->toHtml(), before);
    }
}

void tst_format::sizesAsNumber_data()
{
    QTest::addColumn<float>("points");
    QTest::addColumn<bool>("taken");
    QTest::newRow("8") << 8.0f << true;
    // The lower limit here is anything above 0, while the font box asks for at least 1.
    QTest::newRow("smallest above 0") << 0.25f << true;
    QTest::newRow("1638") << 1638.0f << true;
    QTest::newRow("0") << 0.0f << false;
    QTest::newRow("negative") << -1.0f << false;
    QTest::newRow("above 1638") << 1638.5f << false;
    // NaN is neither above nor below any limit, so it is only refused if the check asks whether
    // the size is inside the range rather than outside it.
    QTest::newRow("NaN") << std::nanf("") << false;
    QTest::newRow("infinity") << INFINITY << false;
}

void tst_format::sizesAsNumber()
{
    QFETCH(float, points);
    QFETCH(bool, taken);
    RichTextBox box;
    box.setText(kText);
    select(&box, 0, 5);
    const QString before = box.document()->toHtml();
    if (taken) {
        box.setSelFontSize(points);
        QCOMPARE(charAt(&box, 0).fontPointSize(), qreal(points));
    } else {
        QVERIFY_THROWS_EXCEPTION(runtime::Failure, box.setSelFontSize(points));
        QCOMPARE(box.document()->toHtml(), before);
    }
}

void tst_format::refusedSizeFromTheMenuIsReported()
{
    // Has to exist before the trigger, so that the report of the failure lands in messages.shown.
    testsupport::ScriptedMessages messages;
    frmmain w;
    w.txtkeimeno->setText(kText);
    w.txtkeimeno->selectAll();
    const QString before = w.txtkeimeno->document()->toHtml();
    const int failures = runtime::untrappedFailures();
    // Changing the caption changes the size that is applied, because the command takes it from the
    // item's text. A caption of "0" is therefore enough to bring about a refused size.
    w.mnusizes.at(3)->setText(QStringLiteral("0"));
    w.mnusizes.at(3)->trigger();
    // The failure thrown by the text box is not handled by the command itself. It counts as one
    // untrapped failure and gives one message, which names the refused value, and the program goes
    // on.
    QCOMPARE(runtime::untrappedFailures(), failures + 1);
    QCOMPARE(messages.shown.size(), 1);
    QVERIFY(messages.shown.at(0).text.contains(QStringLiteral("«0»")));
    QCOMPARE(w.txtkeimeno->document()->toHtml(), before);
}

void tst_format::alignmentCodes_data()
{
    QTest::addColumn<int>("code");
    // Zero can mark a refusal because no horizontal Qt alignment has that value; Qt::AlignLeft is
    // 1.
    QTest::addColumn<int>("alignment"); // 0: refused
    QTest::newRow("0 left") << 0 << int(Qt::AlignLeft);
    QTest::newRow("1 right") << 1 << int(Qt::AlignRight);
    // The codes run left, right, centre, so 2 is the centre and not the right.
    QTest::newRow("2 centre") << 2 << int(Qt::AlignHCenter);
    QTest::newRow("3") << 3 << 0;
    QTest::newRow("-1") << -1 << 0;
}

void tst_format::alignmentCodes()
{
    QFETCH(int, code);
    QFETCH(int, alignment);
    RichTextBox box;
    box.setText(kText);
    box.selectAll();
    box.setAlignment(Qt::AlignJustify);
    // From inside the second paragraph to inside the third.
    select(&box, 20, 30);
    const auto j = Qt::Alignment(Qt::AlignJustify);
    if (alignment) {
        box.setSelAlignment(code);
        const auto a = Qt::Alignment(alignment);
        QCOMPARE(alignments(&box), (QList<Qt::Alignment>{j, a, a, j}));
    } else {
        QVERIFY_THROWS_EXCEPTION(runtime::Failure, box.setSelAlignment(code));
        QCOMPARE(alignments(&box), (QList<Qt::Alignment>{j, j, j, j}));
    }
}

void tst_format::fontCommandOkWithChosenValues()
{
    // Every style is on and each value differs from the dialog's start, so a field that was not
    // carried over would show.
    const FontValues chosen{QStringLiteral("DejaVu Serif"), 20.0f, true, true, true, true, 0x0000FF};
    ScriptedFonts fonts(ScriptedFonts::ok(chosen));
    frmmain w;
    w.txtkeimeno->setText(kText);
    select(w.txtkeimeno, 6, 12);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    w.mnufontname->trigger();

    QCOMPARE(fonts.flags, QList<qint32>{66311});
    QCOMPARE(w.cdlcommon->Flags, 66311);
    // The first showing opens at the dialog's start values, its colour the
    // text area's white background.
    const FontValues& start = fonts.starts.at(0);
    QVERIFY(start.name.isEmpty() && start.size == 8.0f && !start.bold && !start.italic && !start.underline
            && !start.strikethru && start.color == 0xFFFFFF);

    const kelvane::CommonDialog& d = *w.cdlcommon;
    QCOMPARE(d.FontName, chosen.name);
    QCOMPARE(d.FontSize, chosen.size);
    QVERIFY(d.FontBold && d.FontItalic && d.FontUnderline && d.FontStrikethru);
    QCOMPARE(d.Color, chosen.color);

    for (int pos = 6; pos < 12; ++pos) {
        const QTextCharFormat f = charAt(w.txtkeimeno, pos);
        QCOMPARE(f.fontFamilies().toStringList(), QStringList{chosen.name});
        QCOMPARE(f.fontPointSize(), 20.0);
    }
    for (int s : {Bold, Italic, Underline}) {
        QVERIFY(all(w.txtkeimeno, 6, 12, s, true));
        QVERIFY(all(w.txtkeimeno, 0, 6, s, false));
    }
    // The character outside the selection must have no family set at all, which is stricter than
    // comparing the family it ends up with.
    QVERIFY(!charAt(w.txtkeimeno, 0).hasProperty(QTextFormat::FontFamilies));
    // Strikethrough is the whole area's, colour its background.
    QVERIFY(allStruck(w.txtkeimeno, true));
    // The colour is read from the viewport and its own background role, since that is what is
    // painted behind the text. 0x0000FF has red in the low byte, hence 255, 0, 0.
    QCOMPARE(w.txtkeimeno->viewport()->palette().color(w.txtkeimeno->viewport()->backgroundRole()),
             QColor(255, 0, 0));
    // The dialog's bold is no style command: the marks stay as they were.
    QVERIFY(!w.mnufontbold->isChecked() && !w.mnufontitalics->isChecked() && !w.mnufontunderline->isChecked());

    // The next showing opens where this one ended; strikethrough goes off for all.
    FontValues plain = chosen;
    plain.strikethru = false;
    // Installed on top of the first script, which is still alive, so this one answers the next
    // showing and its `starts` begins empty.
    ScriptedFonts again(ScriptedFonts::ok(plain));
    w.mnufontname->trigger();
    QVERIFY(again.starts.at(0).strikethru && again.starts.at(0).name == chosen.name);
    QVERIFY(allStruck(w.txtkeimeno, false));
}

void tst_format::fontCommandOkUntouchedAtFirstUse()
{
    ScriptedFonts fonts(ScriptedFonts::okUntouched());
    const int failures = runtime::untrappedFailures();
    frmmain w;
    w.show();
    w.txtkeimeno->setText(kText);
    select(w.txtkeimeno, 0, 5);
    // Bold is put on first, so that the dialog's "off" has something to remove and the check below
    // cannot pass by itself.
    w.txtkeimeno->setSelBold(true);
    // The format names no family at this point, so the resolved font is asked. Applying the empty
    // name as a family could change what it resolves to.
    const QString family = charAt(w.txtkeimeno, 0).font().family();
    w.mnufontname->trigger();

    // No font name leaves the family; size 8, every style off; the white
    // background stays, so the black text stays readable.
    QCOMPARE(charAt(w.txtkeimeno, 0).font().family(), family);
    // The dialog's start size is applied even though the user changed nothing; position 6 lies
    // outside the selection and keeps no size of its own.
    QCOMPARE(charAt(w.txtkeimeno, 0).fontPointSize(), 8.0);
    QCOMPARE(charAt(w.txtkeimeno, 6).fontPointSize(), 0.0);
    for (int s : {Bold, Italic, Underline})
        QVERIFY(all(w.txtkeimeno, 0, int(kText.size()), s, false));
    QVERIFY(allStruck(w.txtkeimeno, false));
    QCOMPARE(w.txtkeimeno->palette().color(QPalette::Base), QColor(Qt::white));
    QCOMPARE(runtime::untrappedFailures(), failures);
}

void tst_format::fontBoxStartsAtTheBackground_data()
{
    QTest::addColumn<QColor>("base");
    QTest::addColumn<int>("colour"); // what the box opens at, 0x00BBGGRR
    QTest::newRow("the default palette's white") << QColor() << 0xFFFFFF;
    // The bytes change places: red 0xFD, green 0xF6 and blue 0xE3 become 0xE3F6FD, with red
    // lowest. White reads the same in both orders and would not show a mix-up.
    QTest::newRow("a tinted palette") << QColor(0xFD, 0xF6, 0xE3) << 0xE3F6FD;
}

void tst_format::fontBoxStartsAtTheBackground()
{
    QFETCH(QColor, base);
    QFETCH(int, colour);
    const QPalette platform = QApplication::palette();
    // The palette belongs to the whole application. The guard puts it back even when a failed
    // check returns early, and since it is declared before the window it runs after the window is
    // gone.
    const auto restore = qScopeGuard([&] { QApplication::setPalette(platform); });
    // The first row's invalid colour means that the palette is left as it is. The second sets it
    // before the window is built, so the text area starts out tinted.
    if (base.isValid()) {
        QPalette tinted = platform;
        tinted.setColor(QPalette::Base, base);
        QApplication::setPalette(tinted);
    }
    ScriptedFonts fonts(ScriptedFonts::okUntouched());
    frmmain w;
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    const QWidget* area = w.txtkeimeno->viewport();
    const QColor shown = area->palette().color(area->backgroundRole());
    // Takes the value apart from the low byte up: 0xE3F6FD gives red 0xFD, green 0xF6 and blue
    // 0xE3.
    QCOMPARE(shown, QColor(colour & 0xFF, (colour >> 8) & 0xFF, colour >> 16));
    w.mnufontname->trigger();
    QCOMPARE(fonts.starts.size(), 1);
    QCOMPARE(fonts.starts.at(0).color, colour);
    // An untouched OK leaves the background that the user sees as it was.
    QCOMPARE(area->palette().color(area->backgroundRole()), shown);
}

void tst_format::fontCommandCancelChangesNothing()
{
    frmmain w;
    w.show();
    w.txtkeimeno->setText(kText);
    w.txtkeimeno->selectAll();
    const QColor background = w.txtkeimeno->palette().color(QPalette::Base);
    {
        // At the first use Cancel must not turn the area black.
        ScriptedFonts fonts(ScriptedFonts::cancel());
        const QString before = w.txtkeimeno->document()->toHtml();
        w.mnufontname->trigger();
        QCOMPARE(fonts.flags.size(), 1);
        QCOMPARE(w.txtkeimeno->document()->toHtml(), before);
        QCOMPARE(w.txtkeimeno->palette().color(QPalette::Base), background);
        QCOMPARE(w.cdlcommon->FontSize, 8.0f);
        QVERIFY(w.cdlcommon->FontName.isEmpty());
        // The colour is the area's white although the box was cancelled: the dialog is given the
        // background before it is shown, and Cancel keeps that value.
        QCOMPARE(w.cdlcommon->Color, 0xFFFFFF);
    }

    const FontValues chosen{QStringLiteral("DejaVu Sans"), 16.0f, false, true, false, true, 0xC0C0C0};
    {
        // An accepted showing comes in between so that the second Cancel has values other than the
        // start values to preserve. The inner scope ends the script before the next one is
        // installed.
        ScriptedFonts fonts(ScriptedFonts::ok(chosen));
        w.mnufontname->trigger();
    }
    // The selection moves before the HTML is taken, so that the second Cancel is tried on a
    // different range from the one just formatted.
    select(w.txtkeimeno, 0, 5);
    const QString before = w.txtkeimeno->document()->toHtml();
    const QColor silver = w.txtkeimeno->palette().color(QPalette::Base);
    QCOMPARE(silver, QColor(0xC0, 0xC0, 0xC0));

    ScriptedFonts fonts(ScriptedFonts::cancel());
    w.mnufontname->trigger();
    QCOMPARE(w.txtkeimeno->document()->toHtml(), before);
    QCOMPARE(w.txtkeimeno->palette().color(QPalette::Base), silver);
    QVERIFY(allStruck(w.txtkeimeno, true));
    const kelvane::CommonDialog& d = *w.cdlcommon;
    // The dialog must still hold the values last accepted, since the next showing opens at them.
    QCOMPARE(d.FontName, chosen.name);
    QCOMPARE(d.FontSize, chosen.size);
    QVERIFY(!d.FontBold && d.FontItalic && !d.FontUnderline && d.FontStrikethru);
    QCOMPARE(d.Color, chosen.color);
    QCOMPARE(d.Flags, 66311);
}

void tst_format::backColourFromEveryByte()
{
    RichTextBox box;
    box.setBackColor(0x00336699);
    // 0x00336699 is blue 0x33, green 0x66 and red 0x99. Three different bytes make any exchange
    // visible.
    QCOMPARE(box.palette().color(QPalette::Base), QColor(0x99, 0x66, 0x33));
    // A value with its top bit set is refused instead of having its lower three bytes used as a
    // colour, and the background set before stays.
    QVERIFY_THROWS_EXCEPTION(runtime::Failure, box.setBackColor(qint32(0x80000005)));
    QCOMPARE(box.palette().color(QPalette::Base), QColor(0x99, 0x66, 0x33));
}

void tst_format::realFontBox()
{
    testsupport::ScriptedMessages messages;
    frmmain w;
    w.txtkeimeno->setText(kText);
    select(w.txtkeimeno, 0, 5);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));

    QString family;
    bool buttons = false;
    bool effects = false;
    bool pressed = false;
    int colourAtFirst = -1;
    // Set up before the trigger, which does not return until the box closes. The steps run inside
    // that wait and store what they see in locals, and the checks are made afterwards.
    testsupport::whenModal([&](QWidget* box) {
        auto* list = box->findChild<QListWidget*>(QStringLiteral("familyList"));
        auto* ok = box->findChild<QPushButton*>(QStringLiteral("ok"));
        if (!list || !ok || list->count() == 0) {
            // Closing the box lets the trigger return. `pressed` is then still false, so the test
            // fails at its first check instead of waiting without end.
            box->close();
            return;
        }
        // Read before any colour is picked, so it is the value that the box opened at.
        colourAtFirst = box->findChild<QComboBox*>(QStringLiteral("colour"))->currentData().toInt();
        auto* apply = box->findChild<QPushButton*>(QStringLiteral("apply"));
        auto* help = box->findChild<QPushButton*>(QStringLiteral("help"));
        buttons = apply && apply->isVisible() && help && help->isVisible();
        effects = box->findChild<QGroupBox*>(QStringLiteral("effects"))->isVisible();
        const QList<QListWidgetItem*> serif = list->findItems(QStringLiteral("DejaVu Serif"), Qt::MatchExactly);
        // Falls back on the first family when the wanted one is not installed; `family` keeps the
        // name really picked, for the checks at the end.
        QListWidgetItem* pick = serif.isEmpty() ? list->item(0) : serif.first();
        family = pick->text();
        // A row outside the visible part has a rectangle outside the viewport, so the click would
        // miss it. Scrolling has to come before visualItemRect() is asked.
        list->scrollToItem(pick);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(pick).center());
        auto* styles = box->findChild<QListWidget*>(QStringLiteral("styleList"));
        // Row 2 is bold without italic, in the order that tst_fontbox checks.
        QTest::mouseClick(styles->viewport(), Qt::LeftButton, {}, styles->visualItemRect(styles->item(2)).center());
        auto* size = box->findChild<QLineEdit*>(QStringLiteral("sizeField"));
        // The field opens with a size in it, so its text is selected for the keys to replace;
        // typing after "8" would make 824, which is also a valid size.
        size->selectAll();
        QTest::keyClicks(size, QStringLiteral("24"));
        // On its indicator: a short caption leaves the box's middle empty.
        auto* strikeout = box->findChild<QCheckBox*>(QStringLiteral("strikeout"));
        QTest::mouseClick(strikeout, Qt::LeftButton, {}, QPoint(strikeout->height() / 2, strikeout->height() / 2));
        // Index 11 is 0x00FFFF, with red and green full and no blue, which is the yellow expected
        // of the background at the end.
        box->findChild<QComboBox*>(QStringLiteral("colour"))->setCurrentIndex(11); // Κίτρινο
        QTest::mouseClick(ok, Qt::LeftButton);
        // Set after the click on OK, so it shows that every step before it was carried out.
        pressed = true;
    });
    w.mnufontname->trigger();

    QVERIFY(pressed);
    QVERIFY(buttons);
    QVERIFY(effects);
    QCOMPARE(colourAtFirst, 0xFFFFFF); // white, the text area's background
    QVERIFY(messages.shown.isEmpty());
    const kelvane::CommonDialog& d = *w.cdlcommon;
    QCOMPARE(d.FontName, family);
    QCOMPARE(d.FontSize, 24.0f);
    QVERIFY(d.FontBold && !d.FontItalic && !d.FontUnderline && d.FontStrikethru);
    QCOMPARE(d.Color, 0x00FFFF);
    QCOMPARE(charAt(w.txtkeimeno, 0).fontFamilies().toStringList(), QStringList{family});
    QCOMPARE(charAt(w.txtkeimeno, 0).fontPointSize(), 24.0);
    QVERIFY(all(w.txtkeimeno, 0, 5, Bold, true));
    // Bold ends with the selection at position 5, while the strikethrough checked next covers the
    // whole text.
    QVERIFY(all(w.txtkeimeno, 5, int(kText.size()), Bold, false));
    QVERIFY(allStruck(w.txtkeimeno, true));
    QCOMPARE(w.txtkeimeno->palette().color(QPalette::Base), QColor(Qt::yellow));
}

QTEST_MAIN(tst_format)
#include "tst_format.moc"
