// SPDX-FileCopyrightText: 2026 Seed 814351b9 maintainers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "editor/fontbox.h"

#include "runtime/application.h"
#include "support/modal.h"
#include "support/scripted.h"

#include <QCheckBox>
#include <QFontDatabase>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProxyStyle>
#include <QPushButton>
#include <QScopeGuard>
#include <QStyleFactory>
#include <QStyleHints>
#include <QTest>
#include <algorithm>

using kelvane::FontBox;
using kelvane::FontValues;

// QTest::addColumn and QFETCH carry their values as meta types, so the struct has to be declared
// one before opensAtTheGivenValues_data() can use it as a column. The macro has to stand at global
// scope, outside the unnamed namespace below.
Q_DECLARE_METATYPE(FontValues)

namespace {

// Looks a part up by object name and type at any depth. A missing part ends the whole run through
// qFatal, so callers use the result without a null check. Where a part may rightly be absent, as
// with the apply and help buttons, findChild is called directly instead.
template <class T>
T* part(QWidget* box, const char* name)
{
    auto* w = box->findChild<T*>(QLatin1String(name));
    if (!w)
        qFatal("no %s in the font box", name);
    return w;
}

void press(QWidget* box, const char* button)
{
    QTest::mouseClick(part<QPushButton>(box, button), Qt::LeftButton);
}

// Sizes are compared with == and no tolerance. That holds for the sizes used here, such as 10.5,
// 12 and 1500, because a float represents them exactly; a size like 0.1 that went through text
// could need more care.
bool sameValues(const FontValues& a, const FontValues& b)
{
    return a.name == b.name && a.size == b.size && a.bold == b.bold && a.italic == b.italic
        && a.underline == b.underline && a.strikethru == b.strikethru && a.color == b.color;
}

// Buttons that take the focus by Tab alone and no click, as the platform's
// style makes them on macOS.
class TabOnlyButtons : public QProxyStyle {
public:
    using QProxyStyle::QProxyStyle;

    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* data) const override
    {
        return hint == SH_Button_FocusPolicy ? int(Qt::TabFocus) : QProxyStyle::styleHint(hint, option, widget, data);
    }
};

// The controls that one round of a key meets, from the one with the focus.
QStringList round(Qt::Key key)
{
    QStringList met;
    const QWidget* first = QApplication::focusWidget();
    for (int i = 0; i < 40 && QApplication::focusWidget(); ++i) {
        met.append(QApplication::focusWidget()->objectName());
        QTest::keyClick(QApplication::focusWidget(), key);
        if (QApplication::focusWidget() == first)
            break;
    }
    return met;
}

} // namespace

class tst_fontbox : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void flagsShowTheirButtons_data();
    void flagsShowTheirButtons();
    void opensAtTheGivenValues_data();
    void opensAtTheGivenValues();
    void sixteenClassicColours();
    void sampleShowsTheColourAsItsBackground_data();
    void sampleShowsTheColourAsItsBackground();
    void sizesFromOneTo1638_data();
    void sizesFromOneTo1638();
    void fieldsAndListsFollowEachOther();
    void typedValuesOnOk_data();
    void typedValuesOnOk();
    void applyAndHelpDoNothing();
    void tabMeetsEveryStopInReadingOrder_data();
    void tabMeetsEveryStopInReadingOrder();
    void realBoxCancelGivesNothing();
    void speaksTheUserLanguage_data();
    void speaksTheUserLanguage();
    void familyListNamesEachFamilyOnce();
};

void tst_fontbox::initTestCase()
{
    // The locale has to be set before the translations are installed: installTranslations() takes
    // no argument, and speaksTheUserLanguage() shows that its choice follows the default locale.
    QLocale::setDefault(QLocale(QLocale::Greek, QLocale::Greece));
    QVERIFY(runtime::installTranslations());
}

void tst_fontbox::flagsShowTheirButtons_data()
{
    QTest::addColumn<int>("flags");
    QTest::addColumn<bool>("apply");
    QTest::addColumn<bool>("help");
    QTest::addColumn<bool>("effects");
    QTest::newRow("none") << 0 << false << false << false;
    QTest::newRow("help 0x4") << 0x4 << false << true << false;
    QTest::newRow("effects 0x100") << 0x100 << false << false << true;
    QTest::newRow("apply 0x200") << 0x200 << true << false << false;
    // This flag alone brings up no button and no group. Its effect shows in typedValuesOnOk(),
    // where a family that is not listed is refused with it and taken without it.
    QTest::newRow("force exist 0x10000") << 0x10000 << false << false << false;
    // 66311 is 0x10307, so it holds 0x4, 0x100, 0x200 and 0x10000 together. All three optional
    // parts are therefore expected at once.
    QTest::newRow("the font command's 66311") << 66311 << true << true << true;
}

void tst_fontbox::flagsShowTheirButtons()
{
    QFETCH(int, flags);
    QFETCH(bool, apply);
    QFETCH(bool, help);
    QFETCH(bool, effects);
    FontBox box(FontValues{}, flags);
    // A child's isVisible() stays false while its window is hidden, so the checks below need the
    // box shown; otherwise the rows that expect a button could not pass.
    box.show();
    QVERIFY(QTest::qWaitForWindowExposed(&box));

    QCOMPARE(box.windowTitle(), QStringLiteral("Γραμματοσειρά"));
    QCOMPARE(part<QPushButton>(&box, "ok")->text(), QStringLiteral("OK"));
    QCOMPARE(part<QPushButton>(&box, "cancel")->text(), QStringLiteral("Άκυρο"));
    auto* applyButton = box.findChild<QPushButton*>(QStringLiteral("apply"));
    auto* helpButton = box.findChild<QPushButton*>(QStringLiteral("help"));
    // A button that was never made and one that is merely hidden both count as not shown, so the
    // box may do either. The caption is compared further down whenever the button exists, even if
    // it is hidden.
    QCOMPARE(applyButton && applyButton->isVisible(), apply);
    QCOMPARE(helpButton && helpButton->isVisible(), help);
    if (applyButton)
        QCOMPARE(applyButton->text(), QStringLiteral("Εφαρμογή"));
    if (helpButton)
        QCOMPARE(helpButton->text(), QStringLiteral("Βοήθεια"));
    // Unlike the two buttons, the effects group goes through part(), so it must exist under every
    // set of flags and may only be hidden.
    QCOMPARE(part<QGroupBox>(&box, "effects")->isVisible(), effects);
    QVERIFY(part<QPushButton>(&box, "ok")->isDefault());

    QStringList labels;
    for (QLabel* l : box.findChildren<QLabel*>())
        labels.append(l->text());
    for (const char* text : {"Γραμματοσειρά:", "Στυλ γραμματοσειράς:", "Μέγεθος:", "Χρώμα:"})
        QVERIFY2(labels.contains(QString::fromUtf8(text)), text);
    QStringList styles;
    for (int row = 0; row < part<QListWidget>(&box, "styleList")->count(); ++row)
        styles.append(part<QListWidget>(&box, "styleList")->item(row)->text());
    // The row order matters as well as the texts: other tests pick row 3 for bold italic and row 2
    // for bold by number.
    QCOMPARE(styles, (QStringList{"Κανονικά", "Πλάγια", "Έντονα", "Έντονα πλάγια"}));
    // The installed fonts, whichever kinds the flags name.
    QVERIFY(part<QListWidget>(&box, "familyList")->count() > 0);
}

void tst_fontbox::opensAtTheGivenValues_data()
{
    QTest::addColumn<FontValues>("start");
    QTest::addColumn<QString>("style");
    QTest::addColumn<QString>("size");
    QTest::addColumn<QString>("colour");
    QTest::newRow("first showing") << FontValues{} << "Κανονικά" << "8" << "Μαύρο";
    // The size is expected with the Greek decimal comma, so 10.5f shows as "10,5". The family may
    // be missing on the machine that runs the test; the checks below allow for that.
    QTest::newRow("left by a previous showing")
        << FontValues{QStringLiteral("DejaVu Serif"), 10.5f, true, false, true, true, 0x008000} << "Έντονα"
        << "10,5" << "Πράσινο";
    // 0x123456 is in no row of the colour list, so this case needs a text of its own. The value
    // still has to come back unchanged from values().
    QTest::newRow("italic, a colour of none of the sixteen")
        << FontValues{QStringLiteral("DejaVu Sans"), 14.0f, false, true, false, false, 0x123456} << "Πλάγια" << "14"
        << "Άλλο χρώμα";
    QTest::newRow("bold italic, white") << FontValues{QString(), 72.0f, true, true, false, false, 0xFFFFFF}
                                         << "Έντονα πλάγια" << "72" << "Λευκό";
    // With a group separator the field would read "1.500" in Greek, and fontBoxSize() takes that
    // text as 1.5. An untouched OK would then turn 1500 points into one and a half.
    QTest::newRow("a size past a thousand, no group separator")
        << FontValues{QString(), 1500.0f, false, false, false, false, 0xFFFFFF} << "Κανονικά" << "1500" << "Λευκό";
}

void tst_fontbox::opensAtTheGivenValues()
{
    QFETCH(FontValues, start);
    QFETCH(QString, style);
    QFETCH(QString, size);
    QFETCH(QString, colour);
    FontBox box(start, 66311);

    QCOMPARE(part<QLineEdit>(&box, "familyField")->text(), start.name);
    QListWidgetItem* family = part<QListWidget>(&box, "familyList")->currentItem();
    // An empty name must leave the list without a current row. A name that is not installed may do
    // so too, so the row's text is compared only when there is one.
    if (start.name.isEmpty())
        QVERIFY(!family);
    else if (family)
        QCOMPARE(family->text(), start.name);
    QCOMPARE(part<QLineEdit>(&box, "styleField")->text(), style);
    // The current item is used without a null check because bold and italic together always point
    // to one of the four rows; a box that opened with no style selected would crash here.
    QCOMPARE(part<QListWidget>(&box, "styleList")->currentItem()->text(), style);
    QCOMPARE(part<QLineEdit>(&box, "sizeField")->text(), size);
    QCOMPARE(part<QCheckBox>(&box, "strikeout")->isChecked(), start.strikethru);
    QCOMPARE(part<QCheckBox>(&box, "underline")->isChecked(), start.underline);
    QCOMPARE(part<QComboBox>(&box, "colour")->currentText(), colour);
    // Nothing touched: OK gives back just what the box opened at.
    QVERIFY(sameValues(box.values(), start));

    const QFont sample = part<QLabel>(&box, "sample")->font();
    QCOMPARE(sample.bold(), start.bold);
    QCOMPARE(sample.italic(), start.italic);
    QCOMPARE(sample.underline(), start.underline);
    QCOMPARE(sample.strikeOut(), start.strikethru);
    // The sample uses the real size, even at 72 or 1500 points, rather than a size cut down to fit
    // its area. The float widens to qreal without loss, so the two can be compared directly.
    QCOMPARE(sample.pointSizeF(), qreal(start.size));
}

// Checks texts, values and order together, because other tests pick colours by index: 0 is black,
// 9 is red and 11 is yellow. The values hold red in the low byte, so 0x000080 is a dark red shade
// and 0x800000 a dark blue one.
void tst_fontbox::sixteenClassicColours()
{
    FontBox box(FontValues{}, 0x100);
    auto* colour = part<QComboBox>(&box, "colour");
    const QList<QPair<QString, int>> expected = {
        {"Μαύρο", 0x000000}, {"Καστανό", 0x000080},     {"Πράσινο", 0x008000}, {"Λαδί", 0x008080},
        {"Σκούρο μπλε", 0x800000}, {"Μωβ", 0x800080}, {"Γαλαζοπράσινο", 0x808000}, {"Γκρι", 0x808080},
        {"Ασημί", 0xC0C0C0}, {"Κόκκινο", 0x0000FF},     {"Λαχανί", 0x00FF00},  {"Κίτρινο", 0x00FFFF},
        {"Μπλε", 0xFF0000},  {"Φούξια", 0xFF00FF},      {"Κυανό", 0xFFFF00},   {"Λευκό", 0xFFFFFF},
    };
    // The box opens at black, which is one of the sixteen, so the list must hold these entries and
    // no extra one.
    QCOMPARE(colour->count(), expected.size());
    for (int i = 0; i < expected.size(); ++i) {
        QCOMPARE(colour->itemText(i), expected.at(i).first);
        QCOMPARE(colour->itemData(i).toInt(), expected.at(i).second);
    }
    // Picking one is what OK gives, in 0x00BBGGRR.
    colour->setCurrentIndex(9);
    QCOMPARE(box.values().color, 0x0000FF);
    QCOMPARE(part<QLabel>(&box, "sample")->palette().color(QPalette::Window), QColor(Qt::red));
}

void tst_fontbox::sampleShowsTheColourAsItsBackground_data()
{
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("pick"); // -1: left as it opened
    QTest::addColumn<QColor>("background");
    QTest::newRow("white, untouched") << 0xFFFFFF << -1 << QColor(Qt::white);
    QTest::newRow("black picked") << 0xFFFFFF << 0 << QColor(Qt::black);
    QTest::newRow("red picked") << 0xFFFFFF << 9 << QColor(Qt::red);
    // Read from the low byte up, 0x123456 is red 0x56, green 0x34 and blue 0x12. Swapping red and
    // blue would give a different colour, which black or white could not reveal.
    QTest::newRow("none of the sixteen, untouched") << 0x123456 << -1 << QColor(0x56, 0x34, 0x12);
}

void tst_fontbox::sampleShowsTheColourAsItsBackground()
{
    QFETCH(int, start);
    QFETCH(int, pick);
    QFETCH(QColor, background);
    FontValues values;
    values.color = start;
    FontBox box(values, 66311);
    box.show();
    QVERIFY(QTest::qWaitForWindowExposed(&box));
    // Index 0 is a real pick, black, so the marker for leaving the colour alone has to be negative
    // and the test here is >= 0.
    if (pick >= 0)
        part<QComboBox>(&box, "colour")->setCurrentIndex(pick);

    // What OK does to the text area: the colour behind text of the text's own colour.
    auto* sample = part<QLabel>(&box, "sample");
    // The label is drawn into an image so that the pixels are checked and not just the palette; a
    // label that does not fill its background would have the right palette and still show the
    // wrong colour.
    const QImage shown = sample->grab().toImage();
    QCOMPARE(shown.pixelColor(1, 1), background);
    // The last pixel is at width - 1, so width - 2 is one pixel in from the edge, as (1, 1) is at
    // the other end. Both points lie in opposite corners, away from the sample's letters.
    QCOMPARE(shown.pixelColor(shown.width() - 2, shown.height() - 2), background);
    QCOMPARE(sample->palette().color(QPalette::WindowText), box.palette().color(QPalette::Text));
}

// The rows set out what counts as a size. The locale's decimal sign and a full stop are both
// decimal signs, blanks around the number are dropped, group separators are refused, and the
// result must lie from 1 to 1638 inclusive. Zero can stand for "refused" in the points column
// because it is never a valid size.
void tst_fontbox::sizesFromOneTo1638_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("text");
    QTest::addColumn<float>("points"); // 0: refused
    QTest::newRow("whole, not listed") << "el_GR" << "13" << 13.0f;
    QTest::newRow("Greek decimal comma") << "el_GR" << "10,5" << 10.5f;
    QTest::newRow("full stop in Greek") << "el_GR" << "10.5" << 10.5f;
    // In Greek the full stop is the group separator, so a plain locale conversion could read this
    // as 1500. The font box gives the decimal reading priority.
    QTest::newRow("full stop, three decimals, in Greek") << "el_GR" << "1.500" << 1.5f;
    QTest::newRow("blanks around") << "el_GR" << " 14 " << 14.0f;
    QTest::newRow("smallest, 1") << "el_GR" << "1" << 1.0f;
    QTest::newRow("largest, 1638") << "el_GR" << "1638" << 1638.0f;
    QTest::newRow("largest with a fraction of zeros") << "el_GR" << "1638,000" << 1638.0f;
    QTest::newRow("English full stop") << "en_US" << "12.25" << 12.25f;
    QTest::newRow("below 1") << "el_GR" << "0,99" << 0.0f;
    QTest::newRow("0") << "el_GR" << "0" << 0.0f;
    QTest::newRow("negative") << "el_GR" << "-8" << 0.0f;
    QTest::newRow("just above 1638") << "el_GR" << "1638,01" << 0.0f;
    // Floats near 1638 are about 0.00012 apart, so 1638.0000111 rounds to exactly 1638 and is
    // taken. The upper limit thus applies to the rounded value, while 1638,01 is far enough away
    // to stay above it.
    QTest::newRow("above 1638 by less than a single tells") << "el_GR" << "1638.0000111" << 1638.0f;
    QTest::newRow("past the singles") << "en_US" << "1e39" << 0.0f;
    QTest::newRow("1639") << "el_GR" << "1639" << 0.0f;
    // Once the full stop counts as a decimal sign, this text has two of them and is no number.
    QTest::newRow("Greek thousands") << "el_GR" << "1.000,5" << 0.0f;
    QTest::newRow("English thousands") << "en_US" << "1,500" << 0.0f;
    QTest::newRow("comma in English") << "en_US" << "10,5" << 0.0f;
    QTest::newRow("no number") << "el_GR" << "μεγάλο" << 0.0f;
    QTest::newRow("number and unit") << "el_GR" << "12pt" << 0.0f;
    QTest::newRow("empty") << "el_GR" << "" << 0.0f;
    // NaN compares false with everything, so a check written as "below 1 or above 1638" would let
    // it through. It needs a row of its own beside the out-of-range numbers.
    QTest::newRow("not a number") << "en_US" << "nan" << 0.0f;
    QTest::newRow("infinity") << "en_US" << "inf" << 0.0f;
}

void tst_fontbox::sizesFromOneTo1638()
{
    QFETCH(QString, locale);
    QFETCH(QString, text);
    QFETCH(float, points);
    // A QLocale built without arguments copies the current default, so this line must come before
    // setDefault() to hold the Greek locale.
    const QLocale greek;
    QLocale::setDefault(QLocale(locale));
    const std::optional<float> size = kelvane::fontBoxSize(text);
    // Put back before the checks, since a failed QCOMPARE returns from the test at once and would
    // leave the row's locale in force for the tests that follow.
    QLocale::setDefault(greek);
    QCOMPARE(size.has_value(), points > 0.0f);
    if (size)
        QCOMPARE(*size, points);
}

void tst_fontbox::fieldsAndListsFollowEachOther()
{
    FontBox box(FontValues{}, 66311);
    box.show();
    QVERIFY(QTest::qWaitForWindowExposed(&box));
    auto* familyList = part<QListWidget>(&box, "familyList");
    auto* familyField = part<QLineEdit>(&box, "familyField");
    // Row 1 is picked next, so at least two families have to be installed.
    QVERIFY(familyList->count() > 1);

    // A pick in a list fills its field and the sample.
    const QString second = familyList->item(1)->text();
    familyList->setCurrentRow(1);
    QCOMPARE(familyField->text(), second);
    QCOMPARE(part<QLabel>(&box, "sample")->font().families().value(0), second);
    part<QListWidget>(&box, "styleList")->setCurrentRow(3);
    QCOMPARE(part<QLineEdit>(&box, "styleField")->text(), QStringLiteral("Έντονα πλάγια"));
    // The last row is taken by count rather than by number, so the test depends on 72 being the
    // largest listed size and not on how many sizes there are.
    part<QListWidget>(&box, "sizeList")->setCurrentRow(part<QListWidget>(&box, "sizeList")->count() - 1);
    QCOMPARE(part<QLineEdit>(&box, "sizeField")->text(), QStringLiteral("72"));

    // Typing the beginning of a name moves the list there and keeps the typing.
    const QString first = familyList->item(0)->text();
    familyField->clear();
    // The letters arrive one key at a time and in lower case, so the list has to follow each
    // partial text without regard to case.
    QTest::keyClicks(familyField, first.left(2).toLower());
    // A pick in the list fills the field, so when typing moves the list, that same path must not
    // write the full name over the two letters typed so far.
    QCOMPARE(familyField->text(), first.left(2).toLower());
    // Several families may begin with the same two letters, so any of them is accepted, not just
    // the first row.
    QVERIFY(familyList->currentItem()->text().startsWith(first.left(2), Qt::CaseInsensitive));

    // Style and size were picked before the typing in the family field, so this also shows that a
    // change in one field leaves the others' choices alone.
    const FontValues v = box.values();
    QVERIFY(v.bold && v.italic);
    QCOMPARE(v.size, 72.0f);
}

void tst_fontbox::typedValuesOnOk_data()
{
    QTest::addColumn<int>("flags");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("message"); // empty: the box closes with OK
    const int force = 66311;
    // Clearing 0x10000 from 0x10307 leaves 0x307, so these rows differ from the forced ones in
    // that flag alone.
    const int loose = 66311 & ~0x10000;
    const QString noFont = QStringLiteral("Δεν υπάρχει γραμματοσειρά με αυτό το όνομα.\n"
                                          "Διαλέξτε μια γραμματοσειρά από τον κατάλογο γραμματοσειρών.");
    const QString noStyle = QStringLiteral("Η γραμματοσειρά δεν υπάρχει σε αυτό το στυλ.\n"
                                           "Διαλέξτε ένα στυλ από τον κατάλογο στυλ.");
    const QString badSize = QStringLiteral("Το μέγεθος πρέπει να είναι αριθμός από 1 έως 1638.");

    QTest::newRow("forced, family not listed") << force << "familyField" << "Ανύπαρκτη Γραμματοσειρά" << noFont;
    QTest::newRow("forced, style not listed") << force << "styleField" << "Ημίμαυρα" << noStyle;
    // The force flag checks family and style against their lists but not the size: any size from 1
    // to 1638 is taken with or without it.
    QTest::newRow("forced, size not listed") << force << "sizeField" << "13" << QString();
    QTest::newRow("forced, fraction not listed") << force << "sizeField" << "10,5" << QString();
    QTest::newRow("forced, fraction with a full stop") << force << "sizeField" << "10.5" << QString();
    QTest::newRow("forced, size 1638") << force << "sizeField" << "1638" << QString();
    QTest::newRow("forced, size below 1") << force << "sizeField" << "0,5" << badSize;
    QTest::newRow("forced, size no number") << force << "sizeField" << "12pt" << badSize;
    QTest::newRow("forced, listed style in other case") << force << "styleField" << "έντονα" << QString();
    QTest::newRow("forced, listed size") << force << "sizeField" << "36" << QString();
    QTest::newRow("loose, family not listed") << loose << "familyField" << "Ανύπαρκτη Γραμματοσειρά" << QString();
    QTest::newRow("loose, size not listed") << loose << "sizeField" << "13,5" << QString();
    QTest::newRow("loose, size no number") << loose << "sizeField" << "μεγάλο" << badSize;
    QTest::newRow("loose, size empty") << loose << "sizeField" << "" << badSize;
    QTest::newRow("loose, size 0") << loose << "sizeField" << "0" << badSize;
    QTest::newRow("loose, size negative") << loose << "sizeField" << "-4" << badSize;
    QTest::newRow("loose, size 1639") << loose << "sizeField" << "1639" << badSize;
    QTest::newRow("loose, size 1638") << loose << "sizeField" << "1638" << QString();
    // In Greek the comma is the decimal sign and the full stop is accepted as one too, so the text
    // has two and must be refused rather than read as 1000.5.
    QTest::newRow("loose, size with a comma grouping") << loose << "sizeField" << "1,000.5" << badSize;
}

void tst_fontbox::typedValuesOnOk()
{
    QFETCH(int, flags);
    QFETCH(QString, field);
    QFETCH(QString, typed);
    QFETCH(QString, message);
    // Made before OK is pressed, so that a refusal is recorded in messages.shown, where the checks
    // below read its text and title.
    testsupport::ScriptedMessages messages;
    FontBox box(FontValues{}, flags);
    box.show();
    QVERIFY(QTest::qWaitForWindowExposed(&box));
    auto* edit = part<QLineEdit>(&box, qPrintable(field));
    // Typed: keyClicks cannot send Greek letters.
    edit->clear();
    edit->insert(typed);
    press(&box, "ok");

    if (message.isEmpty()) {
        QVERIFY(messages.shown.isEmpty());
        QVERIFY(!box.isVisible());
        QCOMPARE(box.result(), int(QDialog::Accepted));
        const FontValues v = box.values();
        if (field == QLatin1String("familyField"))
            QCOMPARE(v.name, typed);
        // A full stop is the decimal sign too.
        if (field == QLatin1String("sizeField"))
            QCOMPARE(v.size, QLocale().toFloat(QString(typed).replace(u'.', QLocale().decimalPoint())));
        if (field == QLatin1String("styleField"))
            QVERIFY(v.bold && !v.italic);
    } else {
        // A refusal gives exactly one message and keeps the box open. The typed text stays, fully
        // selected, so the next key replaces it. In the row with an empty size both texts are
        // empty.
        QCOMPARE(messages.shown.size(), 1);
        QCOMPARE(messages.shown.at(0).text, message);
        QCOMPARE(messages.shown.at(0).title, QStringLiteral("Γραμματοσειρά"));
        QVERIFY(box.isVisible());
        QCOMPARE(edit->text(), typed);
        QCOMPARE(edit->selectedText(), typed);
    }
}

void tst_fontbox::applyAndHelpDoNothing()
{
    testsupport::ScriptedMessages messages;
    const FontValues start{QString(), 12.0f, false, true, false, false, 0x0000FF};
    FontBox box(start, 66311);
    box.show();
    QVERIFY(QTest::qWaitForWindowExposed(&box));
    press(&box, "apply");
    press(&box, "help");
    QVERIFY(box.isVisible());
    QVERIFY(messages.shown.isEmpty());
    QVERIFY(sameValues(box.values(), start));

    // The family typed in another case is taken with the list's spelling.
    auto* familyList = part<QListWidget>(&box, "familyList");
    const QString listed = familyList->item(familyList->count() - 1)->text();
    // The flags include 0x10000, so OK must find the upper-case name in the list. Handing back the
    // text as typed would give the document a different spelling from the one listed.
    part<QLineEdit>(&box, "familyField")->setText(listed.toUpper());
    press(&box, "ok");
    QVERIFY(messages.shown.isEmpty());
    QCOMPARE(box.values().name, listed);
}

void tst_fontbox::tabMeetsEveryStopInReadingOrder_data()
{
    QTest::addColumn<int>("flags");
    QTest::addColumn<bool>("textAndListsOnly");
    QTest::addColumn<QStringList>("stops");
    const QStringList fields{"familyField", "familyList", "styleField", "styleList", "sizeField", "sizeList"};
    const QStringList all = fields + QStringList{"ok", "cancel", "apply", "help", "strikeout", "underline", "colour"};
    QTest::newRow("the font command's 66311") << 66311 << false << all;
    QTest::newRow("66311 where Tab reaches text fields and lists only") << 66311 << true << all;
    QTest::newRow("none") << 0 << false << fields + QStringList{"ok", "cancel"};
    QTest::newRow("help 0x4 where Tab reaches text fields and lists only")
        << 0x4 << true << fields + QStringList{"ok", "cancel", "help"};
}

// Left to right, top to bottom: the fields over their lists, the buttons
// beside them, the effects under them; Shift+Tab the same way back. Also
// where the platform's Tab passes buttons by, as macOS's does unless the
// user asks for every control.
void tst_fontbox::tabMeetsEveryStopInReadingOrder()
{
    QFETCH(int, flags);
    QFETCH(bool, textAndListsOnly);
    QFETCH(QStringList, stops);
    QStyleHints* hints = QGuiApplication::styleHints();
    const Qt::TabFocusBehavior behaviour = hints->tabFocusBehavior();
    const QString styleName = QApplication::style()->name();
    const auto restore = qScopeGuard([&] {
        hints->setTabFocusBehavior(behaviour);
        if (textAndListsOnly)
            QApplication::setStyle(QStyleFactory::create(styleName));
    });
    if (textAndListsOnly) {
        QApplication::setStyle(new TabOnlyButtons(QStyleFactory::create(styleName)));
        hints->setTabFocusBehavior(Qt::TabFocusBehavior(Qt::TabFocusTextControls | Qt::TabFocusListControls));
    }
    FontBox box(FontValues{}, flags);
    box.show();
    QVERIFY(QTest::qWaitForWindowActive(&box));
    QCOMPARE(round(Qt::Key_Tab), stops);
    QStringList back = stops.mid(1);
    std::reverse(back.begin(), back.end());
    back.prepend(stops.first());
    QCOMPARE(round(Qt::Key_Backtab), back);
}

void tst_fontbox::realBoxCancelGivesNothing()
{
    const FontValues start{QStringLiteral("DejaVu Sans"), 12.0f, true, false, false, false, 0x0000FF};
    bool pressed = false;
    // showFontBox() does not return until its box closes, so the steps have to be set up
    // beforehand and run while it waits. The locals captured by reference are still alive then.
    testsupport::whenModal([&](QWidget* box) {
        if (!qobject_cast<FontBox*>(box))
            return;
        // Changes something first, so that Cancel has an edit to throw away.
        part<QCheckBox>(box, "strikeout")->setChecked(true);
        press(box, "cancel");
        pressed = true;
    });
    QVERIFY(!kelvane::showFontBox(start, 66311).has_value());
    // Without this the test could pass although the steps never reached a font box, since an empty
    // result by itself does not show that Cancel was pressed.
    QVERIFY(pressed);
}

void tst_fontbox::speaksTheUserLanguage_data()
{
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<QStringList>("texts");
    QTest::newRow("Greek") << QLocale(QLocale::Greek, QLocale::Greece)
                           << QStringList{"Γραμματοσειρά", "Άκυρο", "Εφαρμογή", "Βοήθεια", "Κανονικά", "Έντονα πλάγια",
                                          "Μαύρο", "Λευκό", "Εφέ", "Χρώμα:"};
    QTest::newRow("English") << QLocale(QLocale::English, QLocale::UnitedStates)
                             << QStringList{"Font", "Cancel", "Apply", "Help", "Regular", "Bold Italic", "Black",
                                            "White", "Effects", "Color:"};
    // A language other than Greek gets the English texts. The list is shorter because the English
    // row already covers the rest.
    QTest::newRow("German, not Greek") << QLocale(QLocale::German, QLocale::Germany)
                                       << QStringList{"Font", "Cancel", "Regular", "Black"};
}

void tst_fontbox::speaksTheUserLanguage()
{
    QFETCH(QLocale, locale);
    QFETCH(QStringList, texts);
    // The same order as in initTestCase(): first the locale, then the translations, and only then
    // the box, whose captions are read after it is built.
    QLocale::setDefault(locale);
    runtime::installTranslations();
    FontBox box(FontValues{}, 66311);
    QStringList shown{box.windowTitle()};
    // QAbstractButton takes in push buttons and check boxes alike. The family list is left out of
    // the collection because font names may be in any script, whatever the user's language.
    for (QAbstractButton* b : box.findChildren<QAbstractButton*>())
        shown.append(b->text());
    for (QLabel* l : box.findChildren<QLabel*>())
        shown.append(l->text());
    for (QGroupBox* g : box.findChildren<QGroupBox*>())
        shown.append(g->title());
    for (int row = 0; row < part<QListWidget>(&box, "styleList")->count(); ++row)
        shown.append(part<QListWidget>(&box, "styleList")->item(row)->text());
    for (int i = 0; i < part<QComboBox>(&box, "colour")->count(); ++i)
        shown.append(part<QComboBox>(&box, "colour")->itemText(i));
    for (const QString& text : std::as_const(texts))
        QVERIFY2(shown.contains(text), qPrintable(text));
    // Nothing of the other language.
    const bool greek = locale.language() == QLocale::Greek;
    for (const QString& text : std::as_const(shown)) {
        const bool hasGreek = std::any_of(text.begin(), text.end(), [](QChar c) {
            return c.script() == QChar::Script_Greek;
        });
        // The sample text mixes Latin and Greek letters on purpose of showing both, so it fits
        // neither language and is skipped. "OK" reads the same in both, and an empty label has no
        // script.
        if (text != QStringLiteral("AaBbΑαΒβ"))
            QVERIFY2(hasGreek == greek || text == QLatin1String("OK") || text.isEmpty(), qPrintable(text));
    }
    // The next test runs in the same process, so both the locale and the translations return to
    // what initTestCase() set up.
    QLocale::setDefault(QLocale(QLocale::Greek, QLocale::Greece));
    QVERIFY(runtime::installTranslations());
}

void tst_fontbox::familyListNamesEachFamilyOnce()
{
    FontBox box(FontValues{}, 66311);
    QStringList listed;
    for (int row = 0; row < part<QListWidget>(&box, "familyList")->count(); ++row)
        listed.append(part<QListWidget>(&box, "familyList")->item(row)->text());
    QStringList expected;
    for (const QString& family : QFontDatabase::families())
        if (!QFontDatabase::isPrivateFamily(family))
            expected.append(family.section(QStringLiteral(" ["), 0, 0));
    // removeDuplicates() keeps the first of equal names and the order of the rest, so the lists
    // can be compared position by position.
    expected.removeDuplicates();
    // In the font database's order, each family once, by its own name.
    QCOMPARE(listed, expected);
    for (const QString& name : std::as_const(listed))
        QVERIFY2(!name.contains(u'[') && listed.count(name) == 1, qPrintable(name));
}

// Creates the QApplication that the widgets need before it runs the tests.
QTEST_MAIN(tst_fontbox)
#include "tst_fontbox.moc"
