// SPDX-FileCopyrightText: 2026 Seed 814351b9 maintainers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// Random sequences of what a user does to Tobrin's window, checked after
// every step against a small model of the window kept here.
//
// ./test.sh runs two fixed seeds (one in English, one in Greek regional
// settings) of 1500 steps each. By hand:
//   export QT_QPA_PLATFORM=offscreen QTEST_FUNCTION_TIMEOUT=3600000
//   KT_SEED=12345 KT_STEPS=50000 build/sanitize/tests/tst_tobrin_random
// runs that one seed (even seeds in English, odd ones in Greek) with that
// many steps; KT_STEPS alone changes the count of the fixed seeds. QtTest
// stops a test function after five minutes unless QTEST_FUNCTION_TIMEOUT
// (in milliseconds) says otherwise. A failing run prints its seed and a
// shrunk failing sequence.

#include "exercise/frmmain.h"
#include "runtime/application.h"
#include "runtime/end.h"
#include "runtime/regional.h"
#include "support/randomrun.h"
#include "support/scripted.h"
#include "support/scrollbar.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QStyleOptionComboBox>
#include <QStyleOptionSlider>
#include <QTest>
#include <QTimer>
#include <QTimerEvent>
#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <memory>
#include <optional>

using testsupport::RunOutcome;
using tobrin::frmmain;

namespace {

const QString kPrompt = QStringLiteral("Welcome! Type your text here...");
// The largest size the text box takes, in points.
constexpr float kLargestSize = 1638.0f;
// The size list as the window builds it.
const QStringList kSizes{"8", "10", "12", "14", "16", "18", "20", "22", "24", "26", "28", "30"};

// Placeholders in a typed size: the locale's decimal separator and the other
// one (the locale's group separator in both languages used here).
constexpr QChar kDecimal = u'\x01';
// Both marks are control characters that no generated text uses for itself, so replacing them
// cannot touch real input. They keep a sequence free of any language: one step types "12.5" in an
// English window and "12,5" in a Greek one, whichever is open when it is played.
constexpr QChar kOther = u'\x02';

// The controls that can hold the focus, in tab order.
enum class Ctl { Quit, Text, Bold, Underline, Italics, Show, Hide, Fonts, Size, Day, Month, Year, None };

// Indexed by the enum's value, so the strings must stay in the order of Ctl. They are compared
// with the objectName of the focused widget, and "nothing" is also what focusName() returns when
// no widget has the focus.
const char* name(Ctl c)
{
    static const char* names[] = {"cmdquit",  "txtkeimeno", "chkbold", "chkunderline", "chkitalics",
                                  "optshow",  "opthide",    "lstfonts", "cmbfontsize", "hscrday",
                                  "hscrmonth", "hscryear",  "nothing"};
    return names[int(c)];
}

// A new action needs a line in describe(), a weight and a case in makeStep(), and a case in
// apply(). The meaning of a, b and c given here is what those three functions agree on.
enum class Act {
    CheckClick,  // a: box 0..2
    CheckSpace,  // a: box, b: backwards
    OptionClick, // a: 0 show, 1 hide
    OptionKey,   // a: key index, b: backwards
    OptionSpace, // b: backwards
    FontClick,   // a: row seed, b: Ctrl held
    FontKey,     // a: key index, b: backwards
    SizeType,    // text, b: Enter afterwards
    SizeKey,     // a: key index
    SizePick,    // a: entry, b: 0 mouse, 1 keyboard
    SizeDrop,    // b: 0 opened by mouse, 1 by Alt+Down, 2 by F4; c: closed by 0 Escape, 1 F4, 2 Alt+Down
    BarArrow,    // a: bar, b: towards the end
    BarTrack,    // a: bar, b: towards the end
    BarKey,      // a: bar, c: key index, b: backwards
    BarDrag,     // a: bar, b: pixels across, c: pixels off the bar
    Tab,         // b: backwards
    Key,         // a: key index, pressed on whatever has the focus
    ClickAway,   // a: where
    OtherWindow, // another window to the front; back by a: 0 activation, 1 a click on the text box, 2 on chkbold
    TypeText,    // text: "\n" is Enter, "\b" Backspace
    Tick,        // a: seconds the clock moves first
    DayJump,     // a: days the clock moves, b: 1 to a date far away (a is then the day number)
    Quit,        // a: 0 mouse, 1 Alt+Q, 2 Space; b: Greek for the next window
};

// Plain numbers and text, never a widget or a position on the screen. A step can thus be played
// again on another window, or with other steps around it left out, and still mean something.
struct Step {
    Act act;
    int a = 0;
    int b = 0;
    int c = 0;
    QString text;
};

const Qt::Key kOptionKeys[] = {Qt::Key_Up, Qt::Key_Down, Qt::Key_Left, Qt::Key_Right};
// The letters search the list for an entry that starts with them.
const Qt::Key kListKeys[] = {Qt::Key_Up,     Qt::Key_Down,     Qt::Key_Home, Qt::Key_End,
                             Qt::Key_PageUp, Qt::Key_PageDown, Qt::Key_N,    Qt::Key_U};
// makeStep() draws an index of 0 to 3 for this table and for kOptionKeys, and 0 to 7 for kBarKeys,
// as written numbers. An entry added here is not drawn until the range there is widened.
const Qt::Key kSizeKeys[] = {Qt::Key_Up, Qt::Key_Down, Qt::Key_PageUp, Qt::Key_PageDown};
const Qt::Key kBarKeys[] = {Qt::Key_Left, Qt::Key_Right, Qt::Key_Up,   Qt::Key_Down,
                            Qt::Key_PageUp, Qt::Key_PageDown, Qt::Key_Home, Qt::Key_End};
const Qt::Key kAnyKeys[] = {Qt::Key_Up, Qt::Key_Down, Qt::Key_Left, Qt::Key_Right, Qt::Key_Space};
// The order is that of the switch for ClickAway in apply(). The first entry moves the focus; the
// other five are expected to leave it where it is.
const char* const kAway[] = {"the text box", "the date label", "the time label", "the font frame", "the date frame",
                             "the window's corner"};

QString keyName(Qt::Key key)
{
    return QKeySequence(key).toString();
}

// Makes the placeholders and control characters readable in a printed sequence. The quotes show
// leading and trailing spaces, which matter in a typed size.
QString shown(QString text)
{
    text.replace(kDecimal, QStringLiteral("<dec>")).replace(kOther, QStringLiteral("<other>"));
    text.replace(u'\n', QStringLiteral("<Enter>")).replace(u'\b', QStringLiteral("<Backspace>"));
    return u'"' + text + u'"';
}

// Gives the line that a failing run prints for one step. It uses the numbers as indexes without
// checking them, so they must keep to the ranges makeStep() draws from.
QString describe(const Step& s)
{
    const char* bars[] = {"hscrday", "hscrmonth", "hscryear"};
    const char* boxes[] = {"chkbold", "chkunderline", "chkitalics"};
    // Worked out for every step but used only by those that reach their control by tabbing; in the
    // others b has another meaning.
    const QString way = s.b ? QStringLiteral("Shift+Tab") : QStringLiteral("Tab");
    switch (s.act) {
    case Act::CheckClick: return QStringLiteral("click %1").arg(boxes[s.a]);
    case Act::CheckSpace: return QStringLiteral("%1 to %2, Space").arg(way, boxes[s.a]);
    case Act::OptionClick: return QStringLiteral("click %1").arg(s.a ? "opthide" : "optshow");
    case Act::OptionKey: return QStringLiteral("%1 to the date options, %2").arg(way, keyName(kOptionKeys[s.a]));
    case Act::OptionSpace: return QStringLiteral("%1 to the date options, Space").arg(way);
    // The number printed is the raw draw, up to 9999, and not yet a row: apply() reduces it to the
    // length of the list.
    case Act::FontClick: return QStringLiteral("%1click font row %2").arg(s.b ? "Ctrl+" : "").arg(s.a);
    case Act::FontKey: return QStringLiteral("%1 to lstfonts, %2").arg(way, keyName(kListKeys[s.a]));
    case Act::SizeType: return QStringLiteral("type %1 in the size field%2").arg(shown(s.text), s.b ? ", Enter" : "");
    case Act::SizeKey: return QStringLiteral("in the size field, %1").arg(keyName(kSizeKeys[s.a]));
    case Act::SizePick:
        return QStringLiteral("drop the size list down and pick \"%1\" %2")
            .arg(kSizes[s.a], s.b ? "by the keyboard" : "by the mouse");
    case Act::SizeDrop: {
        const char* opens[] = {"its arrow", "Alt+Down", "F4"};
        const char* closes[] = {"Escape", "F4", "Alt+Down"};
        return QStringLiteral("drop the size list down by %1, close it by %2").arg(opens[s.b]).arg(closes[s.c]);
    }
    case Act::BarArrow: return QStringLiteral("click %1 arrow of %2").arg(s.b ? "the right" : "the left", bars[s.a]);
    case Act::BarTrack: return QStringLiteral("click the track of %1 %2 its box").arg(bars[s.a], s.b ? "after" : "before");
    case Act::BarKey: return QStringLiteral("%1 to %2, %3").arg(way, bars[s.a], keyName(kBarKeys[s.c]));
    case Act::BarDrag:
        return QStringLiteral("drag the box of %1 by %2 px (%3 px off the bar) and let go").arg(bars[s.a]).arg(s.b).arg(s.c);
    case Act::Tab: return way;
    case Act::Key: return QStringLiteral("%1 on the focus").arg(keyName(kAnyKeys[s.a]));
    case Act::ClickAway: return QStringLiteral("click %1").arg(kAway[s.a]);
    case Act::OtherWindow: {
        const char* back[] = {"as the window manager gives it back", "by a click on the text box",
                              "by a click on chkbold"};
        return QStringLiteral("another window to the front, then back %1").arg(back[s.a]);
    }
    case Act::TypeText: return QStringLiteral("type %1 at the end of the text").arg(shown(s.text));
    case Act::Tick: return QStringLiteral("clock +%1 s, tick").arg(s.a);
    case Act::DayJump:
        // With b set, a counts days from 1 January 1900, so 0 is that day itself and 365 is 1
        // January 1901, since 1900 was no leap year.
        return s.b ? QStringLiteral("clock to %1").arg(QDate(1900, 1, 1).addDays(s.a).toString(Qt::ISODate))
                   : QStringLiteral("clock %1%2 days").arg(s.a >= 0 ? "+" : "").arg(s.a);
    case Act::Quit:
        return QStringLiteral("Quit by %1; next window in %2")
            .arg(s.a == 0 ? "the mouse" : s.a == 1 ? "Alt+Q" : "Tab and Space", s.b ? "Greek" : "English");
    }
    return {};
}

// ---- Generation ----

int pick(std::mt19937& rng, int lo, int hi)
{
    // Both ends are included, hence the "size - 1" at the callers. The distribution's results are
    // not fixed by the C++ standard, so one seed can give another sequence with another standard
    // library.
    return std::uniform_int_distribution<int>(lo, hi)(rng);
}

// Each case has one chance in fourteen, and a pair of labels gives its kind two. The kinds mix
// sizes the field accepts with ones it refuses, so that both ways through Model::sizeOf() are
// taken often.
QString typedSize(std::mt19937& rng)
{
    const auto n = [&](int lo, int hi) { return QString::number(pick(rng, lo, hi)); };
    switch (pick(rng, 0, 13)) {
    case 0:
    case 1: return n(1, 72);
    case 2: return kSizes[pick(rng, 0, 11)];
    case 3:
    case 4: return n(1, 40) + kDecimal + n(0, 99);
    case 5: return n(1, 40) + kOther + n(0, 99);
    // A draw of 234 types "1,234" in English and "1.234" in Greek. The values run from 1100 to
    // 1999 and so fall on both sides of kLargestSize.
    case 6: return QStringLiteral("1") + kOther + n(100, 999); // a thousand and more, grouped
    case 7: {
        const QString words[] = {"abc", "x", "12a", "a12", "Αβγ", "δώδεκα", "--", "1" + QString(kDecimal) + "2" + kDecimal + "3"};
        return words[pick(rng, 0, 7)];
    }
    case 8: return QString();
    // None of these is above zero, so sizeOf() refuses them all although they read as numbers.
    case 9: {
        const QString zeros[] = {"0", "0" + QString(kDecimal) + "0", "-0", "-5", "-12" + QString(kDecimal) + "5"};
        return zeros[pick(rng, 0, 4)];
    }
    // Values around the upper limit: 1638 is the last one taken, and 1638.5 is already too large.
    // 1e39 fits a double but not a float, so it meets the range test before the conversion. The
    // last two are ordinary sizes written with an exponent.
    case 10: {
        const QString huge[] = {"1638", "1639", "1638" + QString(kDecimal) + "5", "5000", "99999999999999999999",
                                "1e39", "1e3", "3e1"};
        return huge[pick(rng, 0, 7)];
    }
    // A space before or after the number must not matter, because sizeOf() trims the text first.
    case 11: return pick(rng, 0, 1) ? u' ' + n(6, 30) : n(6, 30) + u' ';
    // 0.001 is tiny but still above zero as a float. 1e-50 is above zero as a double and becomes 0
    // as a float, so it is refused only because sizeOf() tests the converted value.
    case 12: return pick(rng, 0, 1) ? "0" + QString(kDecimal) + "001" : QStringLiteral("1e-50");
    default: return n(6, 30) + kDecimal + n(0, 9);
    }
}

// One to six characters. A Backspace can come first or outnumber the letters, and then it eats
// into what earlier steps left in the text box, the prompt included.
QString typedText(std::mt19937& rng)
{
    const QString latin = QStringLiteral("abcxyzQW");
    const QString greek = QStringLiteral("αβγδεΩΣή");
    QString text;
    for (int i = pick(rng, 1, 6); i > 0; --i) {
        switch (pick(rng, 0, 5)) {
        case 0:
        case 1: text += latin.at(pick(rng, 0, int(latin.size()) - 1)); break;
        case 2: text += greek.at(pick(rng, 0, int(greek.size()) - 1)); break;
        case 3: text += u' '; break;
        case 4: text += u'\n'; break;
        default: text += u'\b'; break;
        }
    }
    return text;
}

// Draws an action by weight, then fills in just the fields that action reads. A seed stands for a
// sequence only as long as the number and order of the draws stay the same; adding, removing or
// moving one changes what every seed plays.
Step makeStep(std::mt19937& rng)
{
    struct Weight {
        Act act;
        int weight;
    };
    // The weights add up to 106, so about one step in nine types a size and one in 106 quits.
    // Their sum is worked out below, so a weight can be changed without touching anything else.
    static const Weight weights[] = {
        {Act::CheckClick, 8}, {Act::CheckSpace, 4}, {Act::OptionClick, 6}, {Act::OptionKey, 3},
        {Act::OptionSpace, 2}, {Act::FontClick, 6}, {Act::FontKey, 4},     {Act::SizeType, 12},
        {Act::SizeKey, 4},    {Act::SizePick, 6},  {Act::SizeDrop, 2},     {Act::BarArrow, 6},
        {Act::BarTrack, 4},   {Act::BarKey, 6},    {Act::BarDrag, 3},      {Act::Tab, 8},
        {Act::Key, 5},        {Act::ClickAway, 4},   {Act::OtherWindow, 1},  {Act::TypeText, 3},  {Act::Tick, 5},         {Act::DayJump, 3},
        {Act::Quit, 1},
    };
    int total = 0;
    for (const Weight& w : weights)
        total += w.weight;
    // The roll walks down the table, losing each weight it passes. With 13: CheckClick takes 8 and
    // leaves 5, CheckSpace takes 4 and leaves 1, and 1 is below the 6 of OptionClick, which is
    // chosen.
    int roll = pick(rng, 0, total - 1);
    Act act = Act::Tab;
    for (const Weight& w : weights) {
        if (roll < w.weight) {
            act = w.act;
            break;
        }
        roll -= w.weight;
    }

    Step s{act, 0, 0, 0, {}};
    // Backwards one time in four. It is drawn for every action, used or not, and so is part of
    // what a seed means.
    const int back = pick(rng, 0, 3) == 0 ? 1 : 0;
    switch (act) {
    case Act::CheckClick: s.a = pick(rng, 0, 2); break;
    case Act::CheckSpace: s.a = pick(rng, 0, 2); s.b = back; break;
    case Act::OptionClick: s.a = pick(rng, 0, 1); break;
    case Act::OptionKey: s.a = pick(rng, 0, 3); s.b = back; break;
    case Act::OptionSpace: s.b = back; break;
    // How many fonts there are is known only once a window is open, so a large number is drawn
    // here and reduced later. Ctrl is held one time in six.
    case Act::FontClick: s.a = pick(rng, 0, 9999); s.b = pick(rng, 0, 5) == 0; break;
    case Act::FontKey: s.a = pick(rng, 0, int(std::size(kListKeys)) - 1); s.b = back; break;
    case Act::SizeType: s.text = typedSize(rng); s.b = pick(rng, 0, 4) == 0; break;
    case Act::SizeKey: s.a = pick(rng, 0, 3); break;
    case Act::SizePick: s.a = pick(rng, 0, 11); s.b = pick(rng, 0, 1); break;
    case Act::SizeDrop: s.b = pick(rng, 0, 2); s.c = pick(rng, 0, 2); break;
    case Act::BarArrow:
    case Act::BarTrack: s.a = pick(rng, 0, 2); s.b = pick(rng, 0, 1); break;
    case Act::BarKey: s.a = pick(rng, 0, 2); s.c = pick(rng, 0, 7); s.b = back; break;
    // Three drags in four stay level with the bar; the fourth strays up to 60 pixels above or
    // below it.
    case Act::BarDrag: s.a = pick(rng, 0, 2); s.b = pick(rng, -120, 120); s.c = pick(rng, 0, 3) ? 0 : pick(rng, -60, 60); break;
    case Act::Tab: s.b = back; break;
    case Act::Key: s.a = pick(rng, 0, 4); break;
    case Act::OtherWindow: s.a = pick(rng, 0, 2); break;
    case Act::ClickAway: s.a = pick(rng, 0, 5); break;
    case Act::TypeText: s.text = typedText(rng); break;
    // Four ticks in five move the clock by one second, as in real use. The fifth moves it by
    // anything up to two days, which can cross midnight.
    case Act::Tick: s.a = pick(rng, 0, 4) ? 1 : pick(rng, 0, 2 * 86400); break;
    case Act::DayJump:
        // One jump in ten goes to a day between 1900 and 2200. That is wider than the year bar's
        // 1950 to 2100, so a window opened afterwards has to hold its year at an end of the bar.
        if (pick(rng, 0, 9) == 0) {
            s.b = 1;
            s.a = pick(rng, 0, int(QDate(1900, 1, 1).daysTo(QDate(2200, 12, 31))));
        } else {
            // Two in three of the other jumps stay within 40 days, enough to cross a month; the
            // rest go up to 30 times 365 days either way.
            s.a = pick(rng, 0, 2) ? pick(rng, -40, 40) : pick(rng, -30, 30) * 365;
        }
        break;
    case Act::Quit: s.a = pick(rng, 0, 2); s.b = pick(rng, 0, 1); break;
    }
    return s;
}

// ---- Driving the window ----

using testsupport::barPart;

// Asks the style where the arrow is, so the click lands on it whatever style draws the box. The
// option must say that the box is editable, since that can change the layout.
QRect comboArrow(QComboBox* combo)
{
    QStyleOptionComboBox option;
    option.initFrom(combo);
    option.editable = combo->isEditable();
    option.subControls = QStyle::SC_All;
    return combo->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxArrow, combo);
}

// Delivers the event straight to the widget and returns once it has been handled. QTest's own
// mouse moves have no way to say that a button is held, which a drag needs.
void sendMouse(QWidget* widget, QEvent::Type type, const QPoint& at, Qt::MouseButtons held)
{
    QMouseEvent event(type, at, widget->mapToGlobal(at), Qt::LeftButton, held, Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
}

// Keys go where the keyboard would send them: to the focus.
void key(Qt::Key k, Qt::KeyboardModifiers mods = Qt::NoModifier)
{
    if (QWidget* focus = QApplication::focusWidget())
        QTest::keyClick(focus, k, mods);
}

// QTest::keyClicks only types Latin-1; other letters go as text.
void typeInto(QWidget* widget, const QString& text)
{
    // Enter and Backspace go as real keys so that the widget acts on them. All keys go to the
    // given widget, whether or not it has the focus.
    for (const QChar ch : text) {
        if (ch == u'\n')
            QTest::keyClick(widget, Qt::Key_Return);
        else if (ch == u'\b')
            QTest::keyClick(widget, Qt::Key_Backspace);
        else if (ch.unicode() < 0x80)
            QTest::keyClick(widget, char(ch.unicode()));
        else
            QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(ch), Qt::NoModifier);
    }
}

// No leading zeros: 5 March 2024 becomes "5/3/2024". The three numbers are not checked against the
// calendar, because the bars move independently; day 31 with month 2 gives "31/2/2024".
QString composed(int day, int month, int year)
{
    return QString::number(day) + u'/' + QString::number(month) + u'/' + QString::number(year);
}

// ---- The model ----

// What the window should show, kept from the user's actions alone.
struct Model {
    // Numbers and not bools, because check() compares them with what frmmain::Value() returns.
    std::array<int, 3> checks{}; // bold, underline, italics: 0 or 1
    Ctl selected = Ctl::None;    // the chosen date option
    Ctl lastOption = Ctl::None;  // the option button that last held the focus
    QString family;
    // The size in force, which can differ from what the field says: typing changes only sizeText,
    // and the size follows when the focus leaves the field.
    double size = 0;
    QString sizeText = QStringLiteral("8");
    // Typing does not move this. The arrow keys step from here and not from the typed number: with
    // entry 3 ("14") chosen and "40" typed, Down gives entry 4, "16".
    int sizeIndex = 0;
    int fontRow = -1;            // the selected entry of the font list
    std::array<int, 3> bars{};   // day, month, year
    QString date;
    bool ticked = false;
    QString text = kPrompt;
    Ctl focus = Ctl::Quit;
    // This count and ends run over the whole session, like the records they are compared with, so
    // open() carries them past load().
    int messages = 0;
    int ends = 0;

    // The state Load leaves on the given day.
    void load(const QDate& today, const QFont& startFont)
    {
        *this = Model{};
        family = startFont.family();
        size = startFont.pointSizeF();
        // The day and month fit their bars as they are. A year outside the bar's range stops at
        // its end: 2200 gives 2100.
        bars = {today.day(), today.month(), std::clamp(today.year(), 1950, 2100)};
        // Only a bar that moves off its design value raises its Change.
        date = today == QDate(1950, 1, 1) ? QString() : composed(bars[0], bars[1], bars[2]);
    }

    // A size field's text as the size it gives, if the text box takes it.
    static std::optional<double> sizeOf(const QString& text)
    {
        // Reads the number in the default locale, which open() sets, so the model and the window
        // go by the same language. "12,5" is 12.5 in a Greek window.
        bool ok = false;
        const double value = QLocale().toDouble(text.trimmed(), &ok);
        // Converting a double beyond the float range is undefined in C++, so 1e39 has to be turned
        // away before the next line.
        if (!ok || !std::isfinite(value) || std::fabs(value) > double(std::numeric_limits<float>::max()))
            return std::nullopt;
        // The comparison in check() is exact, so the model has to round as a single-precision size
        // does: 12.3 becomes 12.300000190734863 and is returned as that.
        const float single = float(value);
        if (!(single > 0.0f) || single > kLargestSize)
            return std::nullopt;
        return double(single);
    }

    // The focus leaves the size field: its text applies, or the message.
    void leaveSize()
    {
        // A refused text changes neither the size nor the field. It is still there the next time
        // the focus leaves, and then brings another message.
        if (const std::optional<double> s = sizeOf(sizeText))
            size = *s;
        else
            ++messages;
    }

    // Every change of focus in the model goes through here, or a pending size would be missed.
    // sizeText must already hold the field's text when this is called.
    void moveFocus(Ctl to)
    {
        if (focus == Ctl::Size && to != Ctl::Size)
            leaveSize();
        focus = to;
        if (to == Ctl::Show || to == Ctl::Hide)
            lastOption = to;
    }

    // The option group is one tab stop: the chosen button, else the one
    // that last had the focus, else the first met.
    Ctl optionStop(bool backwards) const
    {
        // Example: nothing is chosen and Hide last had the focus, so Tab and Shift+Tab both arrive
        // at Hide. Only in a window where no option has had the focus does the direction decide.
        if (selected != Ctl::None)
            return selected;
        if (lastOption != Ctl::None)
            return lastOption;
        return backwards ? Ctl::Hide : Ctl::Show;
    }

    void tab(bool backwards)
    {
        // Show stands for both option buttons, which makes eleven stops. A focus on Hide is
        // therefore looked up as Show, and arriving at Show asks optionStop() which of the two
        // gets it.
        static const Ctl ring[] = {Ctl::Quit, Ctl::Text,  Ctl::Bold, Ctl::Underline, Ctl::Italics, Ctl::Show,
                                   Ctl::Fonts, Ctl::Size, Ctl::Day,  Ctl::Month,     Ctl::Year};
        const int count = int(std::size(ring));
        const Ctl here = focus == Ctl::Hide ? Ctl::Show : focus;
        int at = int(std::find(std::begin(ring), std::end(ring), here) - std::begin(ring));
        // Adding count - 1 is one step back without going negative: from Quit at 0, (0 + 10) % 11
        // is 10, the year bar.
        at = (at + (backwards ? count - 1 : 1)) % count;
        Ctl next = ring[at];
        if (next == Ctl::Show)
            next = optionStop(backwards);
        moveFocus(next);
    }

    // The label is written at the moment of choosing. A later move of the clock leaves it alone
    // until an option is chosen again or a bar moves.
    void choose(Ctl option, const QDateTime& now)
    {
        selected = option;
        date = option == Ctl::Show ? runtime::dateText(now.date()) : QString();
    }

    void moveBar(int bar, int value)
    {
        static const int lowest[] = {1, 1, 1950};
        static const int highest[] = {31, 12, 2100};
        // The limits come before the comparison: day 31 plus one is 32, comes back to 31, and
        // counts as no move. The date label then stays as it is, even if it is empty.
        value = std::clamp(value, lowest[bar], highest[bar]);
        if (value == bars[size_t(bar)])
            return;
        bars[size_t(bar)] = value;
        // A real move writes the label whichever option is chosen, so a date hidden before shows
        // again while the choice stays on Hide.
        date = composed(bars[0], bars[1], bars[2]);
    }

    // A pick applies at once and replaces the typed text. A text that would have been refused is
    // gone by then, so it brings no message when the focus leaves.
    void pickSize(int index)
    {
        sizeIndex = index;
        sizeText = kSizes[index];
        size = kSizes[index].toDouble();
    }
};

// One play of a sequence on fresh windows.
class Session {
public:
    explicit Session(bool greek) : m_greek(greek) {}
    ~Session()
    {
        // The clock and the ender hold a pointer to this session, so they must be taken back
        // before it is gone. The window goes first, while both still answer. The locale is set
        // back so that nothing of the session's language outlives it.
        m_window.reset();
        runtime::setEnder({});
        runtime::setClock({});
        QLocale::setDefault(QLocale::c());
    }

    RunOutcome play(const std::vector<Step>& steps)
    {
        // A fixed start and a clock that moves only by steps make a sequence give the same dates
        // and times on every run. UTC has no summer time that could shift an hour when days are
        // added.
        m_now = QDateTime(QDate(2024, 3, 5), QTime(10, 20, 30), Qt::UTC);
        // The clock and the ender must be in place before open(), since the window is built for
        // the day this clock gives.
        runtime::setClock([this] { return m_now; });
        runtime::setEnder([this] { ++m_ends; });
        // The counter belongs to the whole program, so its value at the start is what later checks
        // compare with.
        m_untrapped = runtime::untrappedFailures();
        open(m_greek);
        for (size_t i = 0; i < steps.size(); ++i) {
            apply(steps[i]);
            check();
            ++m_steps;
            // Stops at the first step that fails and returns its index. A failure in opening the
            // first window also comes out here, as that of step 0.
            if (m_failed)
                return {int(i), m_failure.invariant, m_failure.detail};
        }
        return {};
    }

    long steps() const { return m_steps; }
    long checks() const { return m_checks; }
    int windows() const { return m_windows; }
    int boxes() const { return int(m_messages.shown.size()); }

private:
    frmmain& w() { return *m_window; }

    void fail(const char* invariant, const QString& detail)
    {
        // Only the first mismatch is kept; those after it tend to be its consequences. The index
        // is left at 0 because play() puts in the real one.
        if (m_failed)
            return;
        m_failed = true;
        m_failure = {0, QLatin1String(invariant), detail};
    }

    static QString text(const QString& s) { return u'"' + s + u'"'; }
    static QString text(int i) { return QString::number(i); }
    static QString text(bool b) { return b ? QStringLiteral("true") : QStringLiteral("false"); }
    // Seventeen significant digits tell any two different doubles apart, so a mismatch in the last
    // bit does not print as two equal numbers.
    static QString text(double d) { return QString::number(d, 'g', 17); }
    static QString text(const QFont& f) { return f.toString(); }

    // Both values must have the same type, hence the casts at the callers, and that type needs a
    // text() overload above. A mismatch is noted and the code goes on; callers that must stop look
    // at m_failed.
    template <class T>
    void same(const T& actual, const T& expected, const char* invariant)
    {
        ++m_checks;
        if (!(actual == expected))
            fail(invariant, QStringLiteral("window %1, model %2").arg(text(actual), text(expected)));
    }

    void holds(bool condition, const char* invariant, const QString& detail = {})
    {
        ++m_checks;
        if (!condition)
            fail(invariant, detail);
    }

    QWidget* widget(Ctl c)
    {
        switch (c) {
        case Ctl::Quit: return w().cmdquit;
        case Ctl::Text: return w().txtkeimeno;
        case Ctl::Bold: return w().chkbold;
        case Ctl::Underline: return w().chkunderline;
        case Ctl::Italics: return w().chkitalics;
        case Ctl::Show: return w().optshow;
        case Ctl::Hide: return w().opthide;
        case Ctl::Fonts: return w().lstfonts;
        case Ctl::Size: return w().cmbfontsize;
        case Ctl::Day: return w().hscrday;
        case Ctl::Month: return w().hscrmonth;
        case Ctl::Year: return w().hscryear;
        case Ctl::None: break;
        }
        return nullptr;
    }
    // The index follows Model::checks: bold, underline, italics. The bars below go by day, month,
    // year, as in Model::bars.
    QCheckBox* box(int i) { return i == 0 ? w().chkbold : i == 1 ? w().chkunderline : w().chkitalics; }
    QScrollBar* bar(int i) { return i == 0 ? w().hscrday : i == 1 ? w().hscrmonth : w().hscryear; }
    Ctl barCtl(int i) { return i == 0 ? Ctl::Day : i == 1 ? Ctl::Month : Ctl::Year; }

    void open(bool greek)
    {
        // The order matters: the old window goes first, then the language changes, and only then
        // is the new window built, so no window lives through a change of language.
        m_window.reset();
        QLocale::setDefault(greek ? QLocale(QLocale::Greek, QLocale::Greece)
                                  : QLocale(QLocale::English, QLocale::UnitedKingdom));
        m_window = std::make_unique<frmmain>();
        ++m_windows;
        // load() starts the model from nothing, but the boxes shown and the ends counted belong to
        // the whole session, so the two numbers are put back afterwards.
        const int ends = m.ends;
        const int messages = m.messages;
        // Takes the font the application gives this kind of widget, not the one the text box has
        // now, so that a wrong font at the start does not become the expected one.
        m.load(m_now.date(), QApplication::font(w().txtkeimeno));
        m.ends = ends;
        m.messages = messages;
        w().show();
        // Without an active window there is no focus widget, and key() would drop its keys without
        // a sign.
        if (!QTest::qWaitForWindowActive(m_window.get()))
            fail("window", QStringLiteral("the window did not become active"));
    }

    // Lets queued calls (the size field's LostFocus) run.
    void settle() { QCoreApplication::processEvents(); }

    // A null point means the middle of the target, and QPoint(0, 0) counts as null. The events are
    // run afterwards so that the calls a click queued are done before anything is compared.
    void click(QWidget* target, QPoint at = {}, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        QTest::mouseClick(target, Qt::LeftButton, mods, at.isNull() ? target->rect().center() : at);
        settle();
    }

    void press(Qt::Key k, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        key(k, mods);
        settle();
    }

    // Compares the focus after every single Tab. tabTo() may press several in one step, and a
    // wrong stop on the way would otherwise show only at the end.
    void tab(bool backwards)
    {
        m.tab(backwards);
        press(backwards ? Qt::Key_Backtab : Qt::Key_Tab);
        same(focusName(), QString::fromLatin1(name(m.focus)), "focus after Tab");
    }

    // Tabs until the focus is on the target (or on the option group).
    void tabTo(Ctl target, bool backwards)
    {
        // Asks the model and not the window; tab() has just compared the two. For the option group
        // either button will do, and callers then go on from m.focus.
        const auto there = [&] {
            return target == Ctl::Show ? (m.focus == Ctl::Show || m.focus == Ctl::Hide) : m.focus == target;
        };
        // Twelve tries are enough, as there are eleven stops. Passing through the size field on
        // the way counts as leaving it, so getting to a control can change the size or bring a
        // message.
        for (int i = 0; i < 12 && !there() && !m_failed; ++i)
            tab(backwards);
        holds(there(), "focus reached by Tab", QString::fromLatin1(name(target)));
    }

    // Into the size field by a click on its text, unless it has the focus.
    void focusSize()
    {
        if (m.focus == Ctl::Size)
            return;
        // The click goes to the line edit inside the box, while the focus is expected under the
        // name of the box itself.
        m.moveFocus(Ctl::Size);
        click(w().cmbfontsize->lineEdit());
    }

    // Waits up to two seconds for the list to appear or go. After a close it also sees that the
    // window is active again, so callers can send keys at once.
    bool waitPopup(bool open)
    {
        QWidget* list = w().cmbfontsize->view();
        if (!QTest::qWaitFor([&] { return list->isVisible() == open; }, 2000))
            return false;
        if (!open)
            backToWindow();
        return true;
    }

    // The offscreen platform makes the closed list's popup the active window
    // a moment after the list has gone; a window system gives the activation
    // back to the window, and this does the same.
    void backToWindow()
    {
        QWidget* window = m_window.get();
        // Lets the late activation happen before the wait below begins; otherwise the window could
        // look active and lose that again a moment later.
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        const bool back = QTest::qWaitFor(
            [&] {
                // Asks again on each round, and is content only when the focus is inside this
                // window as well, because key() and focusName() both go by the focus widget.
                if (QApplication::activeWindow() != window)
                    window->activateWindow();
                QCoreApplication::processEvents();
                const QWidget* focus = QApplication::focusWidget();
                return QApplication::activeWindow() == window && focus && focus->window() == window;
            },
            2000);
        holds(back, "the window is active again after the list closed");
    }

    // By its arrow (0), Alt+Down (1) or F4 (2).
    void dropDown(int how)
    {
        // A key opens the list only if the field has the focus, so the field is entered first. The
        // mouse click brings the focus along, and the model just notes it.
        if (how) {
            focusSize();
            key(how == 1 ? Qt::Key_Down : Qt::Key_F4, how == 1 ? Qt::AltModifier : Qt::NoModifier);
        } else {
            m.moveFocus(Ctl::Size);
            QTest::mouseClick(w().cmbfontsize, Qt::LeftButton, {}, comboArrow(w().cmbfontsize).center());
        }
        holds(waitPopup(true), "size list drops down");
    }

    QString focusName()
    {
        QWidget* f = QApplication::focusWidget();
        return f ? f->objectName() : QStringLiteral("nothing");
    }

    // Each case works out the expected result in the model and does the real action on the window;
    // play() compares the two afterwards. The model goes through moveFocus() wherever the action
    // moves the focus, so that a pending size is settled.
    void apply(const Step& s)
    {
        switch (s.act) {
        case Act::CheckClick:
            // Relies on Bold, Underline and Italics standing together in Ctl, in the order of
            // Model::checks.
            m.moveFocus(Ctl(int(Ctl::Bold) + s.a));
            m.checks[size_t(s.a)] ^= 1;
            click(box(s.a));
            break;
        case Act::CheckSpace:
            tabTo(Ctl(int(Ctl::Bold) + s.a), s.b);
            m.checks[size_t(s.a)] ^= 1;
            press(Qt::Key_Space);
            break;
        case Act::OptionClick: {
            const Ctl option = s.a ? Ctl::Hide : Ctl::Show;
            m.moveFocus(option);
            m.choose(option, m_now);
            click(widget(option));
            break;
        }
        case Act::OptionKey:
            tabTo(Ctl::Show, s.b);
            optionKey(kOptionKeys[s.a]);
            break;
        case Act::OptionSpace:
            tabTo(Ctl::Show, s.b);
            // Chooses the button where tabbing ended, which can be Hide although the target given
            // was Show.
            m.choose(m.focus, m_now);
            press(Qt::Key_Space);
            break;
        case Act::FontClick: {
            QListWidget* list = w().lstfonts;
            if (list->count() == 0)
                break;
            // With 50 fonts a draw of 9999 gives row 49. A list without fonts has left the case
            // above, which also keeps this from dividing by zero.
            const int row = s.a % list->count();
            // A row outside the visible part has no place that a click can reach, so it is
            // scrolled in before its rectangle is asked for.
            list->scrollToItem(list->item(row));
            m.moveFocus(Ctl::Fonts);
            // The font stays as it was when the selection goes; only the selected row is
            // forgotten.
            if (s.b && m.fontRow == row) {
                m.fontRow = -1; // Ctrl takes the selection away and picks nothing
            } else {
                m.fontRow = row;
                m.family = list->item(row)->text();
            }
            click(list->viewport(), list->visualItemRect(list->item(row)).center(), s.b ? Qt::ControlModifier : Qt::NoModifier);
            break;
        }
        case Act::FontKey:
            tabTo(Ctl::Fonts, s.b);
            listKey(kListKeys[s.a]);
            break;
        case Act::SizeType: {
            focusSize();
            QString text = s.text;
            // Filled in now and not when the step was made, because a Quit earlier in the sequence
            // may have changed the language.
            text.replace(kDecimal, QLocale().decimalPoint());
            text.replace(kOther, QLocale().decimalPoint() == QStringLiteral(",") ? QStringLiteral(".") : QStringLiteral(","));
            m.sizeText = text;
            QWidget* field = w().cmbfontsize;
            // Selects and deletes the old text first, so that the field ends up with exactly the
            // new one.
            QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClick(field, Qt::Key_Backspace);
            typeInto(field, text);
            // Enter changes nothing in the model: the size still waits for the focus to leave.
            if (s.b)
                QTest::keyClick(field, Qt::Key_Return);
            settle();
            break;
        }
        case Act::SizeKey:
            focusSize();
            sizeKey(kSizeKeys[s.a]);
            break;
        case Act::SizePick: {
            dropDown(s.b);
            // Without an open list the keys and clicks below would have no entry to pick.
            if (m_failed)
                break;
            QAbstractItemView* list = w().cmbfontsize->view();
            if (s.b) {
                // The list opens on its current entry, so the way is counted from there: from row
                // 2 to row 5 is three times Down. Only one of the two loops runs.
                const int from = list->currentIndex().row();
                for (int i = from; i < s.a; ++i)
                    QTest::keyClick(list, Qt::Key_Down);
                for (int i = from; i > s.a; --i)
                    QTest::keyClick(list, Qt::Key_Up);
                QTest::keyClick(list, Qt::Key_Return);
            } else {
                const QModelIndex entry = list->model()->index(s.a, 0);
                list->scrollTo(entry);
                const QPoint at = list->visualRect(entry).center();
                // The hand moves to the entry; a list opened by a click
                // takes no release that comes at once without a move.
                const QPoint opened = w().cmbfontsize->mapToGlobal(comboArrow(w().cmbfontsize).center());
                sendMouse(list->viewport(), QEvent::MouseMove, at, Qt::NoButton);
                // An entry this near to the arrow hardly counts as a move of the hand, so the
                // double-click time is waited out instead.
                if ((list->viewport()->mapToGlobal(at) - opened).manhattanLength() <= 9)
                    QTest::qWait(QApplication::doubleClickInterval() + 20);
                QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
            }
            m.pickSize(s.a);
            holds(waitPopup(false), "size list closes after a pick");
            settle();
            break;
        }
        case Act::SizeDrop:
            // Only the focus changes in the model. Typed text that matches no entry must still be
            // in the field after the list closes.
            dropDown(s.b);
            if (m_failed)
                break;
            if (s.c == 0)
                QTest::keyClick(w().cmbfontsize->view(), Qt::Key_Escape);
            else if (s.c == 1)
                QTest::keyClick(w().cmbfontsize->view(), Qt::Key_F4);
            else
                QTest::keyClick(w().cmbfontsize->view(), Qt::Key_Down, Qt::AltModifier);
            holds(waitPopup(false), "size list closes without a pick");
            settle();
            break;
        case Act::BarArrow:
        case Act::BarTrack: {
            QScrollBar* b = bar(s.a);
            const QStyle::SubControl part = s.act == Act::BarArrow
                ? (s.b ? QStyle::SC_ScrollBarAddLine : QStyle::SC_ScrollBarSubLine)
                : (s.b ? QStyle::SC_ScrollBarAddPage : QStyle::SC_ScrollBarSubPage);
            const QRect where = barPart(b, part);
            // The step then does nothing at all, and does not move the focus either.
            if (where.width() <= 0)
                break; // the box sits at that end: no track to click
            m.moveFocus(barCtl(s.a));
            // The arrow and the track both move the value by one, for the years too.
            m.moveBar(s.a, m.bars[size_t(s.a)] + (s.b ? 1 : -1));
            click(b, where.center());
            break;
        }
        case Act::BarKey:
            tabTo(barCtl(s.a), s.b);
            barKey(s.a, kBarKeys[s.c]);
            break;
        case Act::BarDrag: {
            QScrollBar* b = bar(s.a);
            const QPoint from = barPart(b, QStyle::SC_ScrollBarSlider).center();
            const QPoint to = from + QPoint(s.b, s.c);
            // Read before the button goes down, because the drag is expected to change nothing
            // until the box is let go.
            const QString before = w().lbldate->text();
            const int value = b->value();
            m.moveFocus(barCtl(s.a));
            QTest::mousePress(b, Qt::LeftButton, {}, from);
            // Two moves, halfway and then all the way, as a hand would pass over the bar.
            sendMouse(b, QEvent::MouseMove, from + QPoint(s.b / 2, s.c / 2), Qt::LeftButton);
            sendMouse(b, QEvent::MouseMove, to, Qt::LeftButton);
            settle();
            same(b->value(), value, "bar keeps its value while dragged");
            same(w().lbldate->text(), before, "date label keeps its text while a box is dragged");
            // Where the box lands is the bar's own arithmetic.
            m.moveBar(s.a, b->sliderPosition());
            // The slider's position had to be read before this: letting go is what turns it into
            // the value. A box dropped where it started counts as no move and leaves the date
            // label alone.
            QTest::mouseRelease(b, Qt::LeftButton, {}, to);
            settle();
            break;
        }
        case Act::Tab:
            tab(s.b);
            break;
        case Act::Key:
            anyKey(kAnyKeys[s.a]);
            break;
        case Act::ClickAway:
            switch (s.a) {
            // Only the text box takes the focus. Clicks on labels and frames must not settle a
            // size that is still being typed, so those cases leave the model alone.
            case 0:
                m.moveFocus(Ctl::Text);
                click(w().txtkeimeno->viewport());
                break;
            case 1: click(w().lbldate); break;
            case 2: click(w().lbltime); break;
            // Near the bottom right corner and not in the middle, which is where click() would aim
            // by itself.
            case 3: click(w().frame1, QPoint(w().frame1->width() - 4, w().frame1->height() - 4)); break;
            case 4: click(w().frame2, QPoint(w().frame2->width() - 4, w().frame2->height() - 4)); break;
            default: click(m_window.get(), QPoint(2, 2)); break;
            }
            break;
        case Act::OtherWindow: {
            // The model takes no notice of this window, so losing the activation must not count as
            // leaving the size field. It lives to the end of the case, and the way back is thus
            // tried with it still open.
            QWidget other;
            other.setGeometry(10, 10, 100, 100);
            other.show();
            other.activateWindow();
            holds(QTest::qWaitForWindowActive(&other), "another window becomes active");
            settle();
            // A click on a control of the window behind moves the focus there.
            if (s.a == 1) {
                m.moveFocus(Ctl::Text);
                click(w().txtkeimeno->viewport());
            } else if (s.a == 2) {
                m.moveFocus(Ctl::Bold);
                m.checks[0] ^= 1;
                click(w().chkbold);
            }
            backToWindow();
            settle();
            break;
        }
        case Act::TypeText: {
            m.moveFocus(Ctl::Text);
            click(w().txtkeimeno->viewport());
            // Puts the cursor at the very end, where the model adds and removes. Earlier clicks
            // and arrow keys may have left it anywhere.
            QTest::keyClick(w().txtkeimeno, Qt::Key_End, Qt::ControlModifier);
            typeInto(w().txtkeimeno, s.text);
            for (const QChar ch : s.text) {
                // Example: "ab", Backspace, "c" adds "ac". On an empty text Backspace removes
                // nothing.
                if (ch == u'\b')
                    m.text.chop(m.text.isEmpty() ? 0 : 1);
                else
                    m.text += ch;
            }
            settle();
            break;
        }
        case Act::Tick: {
            // The clock moves before the tick, which is sent by hand and handled at once. The
            // label must then show the new time, and no second of real time is spent.
            m_now = m_now.addSecs(s.a);
            QTimerEvent tick(w().timer1->timerId());
            QCoreApplication::sendEvent(w().timer1, &tick);
            m.ticked = true;
            settle();
            break;
        }
        case Act::DayJump:
            // Both kinds of jump keep the time of day, so the time label stays right without a
            // tick. Nothing in the model changes: the date label must not follow the clock by
            // itself.
            m_now = s.b ? QDateTime(QDate(1900, 1, 1).addDays(s.a), m_now.time(), Qt::UTC) : m_now.addDays(s.a);
            break;
        case Act::Quit:
            quit(s);
            break;
        }
    }

    // Up reaches the option above, Down the one below; the choice moves
    // with the focus only when the option left was the chosen one.
    void optionKey(Qt::Key k)
    {
        // Left and Right, and Up or Down at the end of the group, find no neighbour. The key is
        // pressed all the same and must change nothing.
        Ctl next = Ctl::None;
        if (k == Qt::Key_Up && m.focus == Ctl::Hide)
            next = Ctl::Show;
        if (k == Qt::Key_Down && m.focus == Ctl::Show)
            next = Ctl::Hide;
        if (next != Ctl::None) {
            // Has to come before moveFocus(), while m.focus is still the option being left.
            if (m.selected == m.focus)
                m.choose(next, m_now);
            m.moveFocus(next);
        }
        press(k);
    }

    void listKey(Qt::Key k)
    {
        // Here the window goes first, since the model learns the selected row from it. What is
        // tested is that the font follows the selection.
        press(k);
        // Where the list's own keyboard handling lands is the list's
        // business; the font follows whatever it selected.
        const QList<QListWidgetItem*> chosen = w().lstfonts->selectedItems();
        if (!chosen.isEmpty()) {
            m.fontRow = w().lstfonts->row(chosen.first());
            m.family = chosen.first()->text();
        } else {
            // With nothing selected the text keeps the font it had.
            m.fontRow = -1;
        }
    }

    // Up and Down pick the entry before or after the field's entry.
    void sizeKey(Qt::Key k)
    {
        // Left and Right also arrive here from anyKey(); they only move the cursor in the field,
        // so the model stays as it is.
        if (k == Qt::Key_Up || k == Qt::Key_Down || k == Qt::Key_PageUp || k == Qt::Key_PageDown) {
            const int step = (k == Qt::Key_Up || k == Qt::Key_PageUp) ? -1 : 1;
            const int index = std::clamp(m.sizeIndex + step, 0, int(kSizes.size()) - 1);
            // At either end nothing is picked, and a typed text stays in the field: from entry 11,
            // Down gives 12, which comes back to 11.
            if (index != m.sizeIndex)
                m.pickSize(index);
        }
        press(k);
    }

    void barKey(int which, Qt::Key k)
    {
        static const int lowest[] = {1, 1, 1950};
        static const int highest[] = {31, 12, 2100};
        // The value may run one past the end here; moveBar() brings it back. Page Up and Page Down
        // count as one, like the arrows, and Up lowers the value while Down raises it.
        int value = m.bars[size_t(which)];
        switch (k) {
        case Qt::Key_Home: value = lowest[which]; break;
        case Qt::Key_End: value = highest[which]; break;
        case Qt::Key_Left:
        case Qt::Key_Up:
        case Qt::Key_PageUp: --value; break;
        case Qt::Key_Right:
        case Qt::Key_Down:
        case Qt::Key_PageDown: ++value; break;
        default: break;
        }
        m.moveBar(which, value);
        press(k);
    }

    // An arrow key or Space on whatever has the focus.
    void anyKey(Qt::Key k)
    {
        const bool space = k == Qt::Key_Space;
        // Goes by the model's focus, which the check after the last step found equal to the
        // window's.
        switch (m.focus) {
        case Ctl::Bold:
        case Ctl::Underline:
        case Ctl::Italics:
            if (space) {
                m.checks[size_t(int(m.focus) - int(Ctl::Bold))] ^= 1;
                press(k);
            } else {
                // Arrows step through the controls as Tab does.
                m.tab(k == Qt::Key_Up || k == Qt::Key_Left);
                press(k);
            }
            break;
        case Ctl::Quit:
            if (space) {
                // Space on this button ends the program like any other Quit, so it takes the same
                // way; tabTo() finds the focus already there. The next window is in the language
                // the session began with.
                quit(Step{Act::Quit, 2, m_greek ? 1 : 0, 0, {}});
            } else {
                m.tab(k == Qt::Key_Up || k == Qt::Key_Left);
                press(k);
            }
            break;
        case Ctl::Show:
        case Ctl::Hide:
            if (space) {
                m.choose(m.focus, m_now);
                press(k);
            } else {
                optionKey(k);
            }
            break;
        case Ctl::Fonts: listKey(k); break;
        case Ctl::Size:
            // Space would type into the field where its cursor happens to be.
            if (!space)
                sizeKey(k);
            break;
        case Ctl::Day:
        case Ctl::Month:
        case Ctl::Year: barKey(int(m.focus) - int(Ctl::Day), k); break;
        case Ctl::Text:
            // Arrows move the cursor; Space would type where it happens to be.
            if (!space)
                press(k);
            break;
        case Ctl::None: break;
        }
    }

    void quit(const Step& s)
    {
        // Counted first, so that the check further down expects the end that the press has to
        // bring.
        ++m.ends;
        if (s.a == 0) {
            m.moveFocus(Ctl::Quit);
            click(w().cmdquit);
        } else if (s.a == 1) {
            // The shortcut may act only after a moment, so the count is watched for up to two
            // seconds. Unlike the other two ways, it leaves the focus where it was, and a size
            // being typed is not applied.
            const int before = m_ends;
            key(Qt::Key_Q, Qt::AltModifier);
            holds(QTest::qWaitFor([&] { return m_ends > before; }, 2000), "Alt+Q presses Quit");
            settle();
        } else {
            tabTo(Ctl::Quit, false);
            press(Qt::Key_Space);
        }
        // Quit ended the program: check what it left, then start anew.
        check();
        // After a failure the old window stays and play() returns. Otherwise play() checks once
        // more, now on the new window.
        if (!m_failed)
            open(s.b);
    }

    // Only reads the window. Since fail() keeps the first mismatch, the order here decides which
    // one is reported when several things are wrong at once.
    void check()
    {
        const QFont font = w().txtkeimeno->font();
        // Comes first, as a box or list left open would also upset the focus and hide the real
        // cause.
        holds(!QApplication::activePopupWidget() && !QApplication::activeModalWidget(), "no box or list left open");
        same(focusName(), QString::fromLatin1(name(m.focus)), "focus");

        const char* flags[] = {"bold", "underline", "italic"};
        const bool flag[] = {font.bold(), font.underline(), font.italic()};
        for (int i = 0; i < 3; ++i) {
            // The value of the box and the font it sets are compared separately, so a box that
            // changes without its effect on the text is noticed.
            same(frmmain::Value(box(i)), m.checks[size_t(i)], "check box value");
            same(flag[i], m.checks[size_t(i)] == 1, flags[i]);
        }
        same(font.family(), m.family, "font name");
        same(font.pointSizeF(), m.size, "font size");
        same(w().txtkeimeno->document()->defaultFont(), font, "one font for the whole text");
        same(w().txtkeimeno->toPlainText(), m.text, "text");

        same(w().optshow->isChecked(), m.selected == Ctl::Show, "Show Date selected");
        same(w().opthide->isChecked(), m.selected == Ctl::Hide, "Hide Date selected");
        for (int i = 0; i < 3; ++i) {
            QScrollBar* b = bar(i);
            holds(b->minimum() <= b->value() && b->value() <= b->maximum(), "bar within its range");
            same(b->value(), m.bars[size_t(i)], "bar value");
        }
        same(w().lbldate->text(), m.date, "date label");

        const QString time = runtime::timeText(m_now.time());
        // Before the first scripted tick the real timer may or may not have ticked.
        if (m.ticked)
            same(w().lbltime->text(), time, "time label");
        else
            holds(w().lbltime->text().isEmpty() || w().lbltime->text() == time, "time label before a tick",
                  w().lbltime->text());
        holds(w().timer1->isActive() && w().timer1->interval() == 1000, "timer runs every second");

        same(w().cmbfontsize->currentText(), m.sizeText, "size field keeps its text");
        same(w().cmbfontsize->currentIndex(), m.sizeIndex, "size list entry");
        holds(w().cmbfontsize->count() == int(kSizes.size()), "size list unchanged");

        const QList<QListWidgetItem*> chosen = w().lstfonts->selectedItems();
        // -1 stands for no selection, as in Model::fontRow.
        same(chosen.isEmpty() ? -1 : w().lstfonts->row(chosen.first()), m.fontRow, "font list selection");

        // Counts all boxes since the session began, so one too many is found at the step that
        // brought it. The lines below look at the newest box only.
        same(int(m_messages.shown.size()), m.messages, "error boxes shown");
        if (!m_messages.shown.isEmpty()) {
            const testsupport::ShownMessage& last = m_messages.shown.last();
            holds(last.text == QStringLiteral("Please give an integer!") && last.style == 16
                      && last.title == QStringLiteral("Error!"),
                  "error box", last.text);
        }
        // Compared with the count from the start of play(), so that what earlier sequences left
        // there does not matter.
        same(runtime::untrappedFailures(), m_untrapped, "nothing reaches the guard");
        same(m_ends, m.ends, "Quit ends the program");
    }

    // The language of the first window, and of the one opened after Space is pressed on a focused
    // Quit button.
    bool m_greek;
    std::unique_ptr<frmmain> m_window;
    Model m;
    // The clock hands out this value, so changing it moves the time for the window at once.
    QDateTime m_now;
    int m_ends = 0;
    int m_untrapped = 0;
    // Collects the boxes of all windows of the session; open() does not empty it, which is why
    // Model::messages is carried over too.
    testsupport::ScriptedMessages m_messages;
    bool m_failed = false;
    RunOutcome m_failure;
    long m_steps = 0;
    long m_checks = 0;
    int m_windows = 0;
};

} // namespace

class tst_tobrin_random : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void randomSequences_data();
    void randomSequences();
};

// Set in initTestCase() to the handler that was there before; quietPopups() passes everything else
// on to it.
QtMessageHandler g_previousHandler = nullptr;

// The offscreen platform says this at every drop-down list; thousands of
// lines of it would hide what matters.
void quietPopups(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    // Compares the whole text, so any other warning, even a similar one, still gets through.
    if (message == QLatin1String("This plugin does not support raise()")
        || message == QLatin1String("This plugin does not support grabbing the keyboard"))
        return;
    g_previousHandler(type, context, message);
}

void tst_tobrin_random::initTestCase()
{
    g_previousHandler = qInstallMessageHandler(quietPopups);
}

void tst_tobrin_random::randomSequences_data()
{
    QTest::addColumn<quint32>("seed");
    using Run = testsupport::RandomRun<Step>;
    // A seed given by hand replaces both fixed ones, so the test then has a single row.
    if (Run::seedGiven()) {
        QTest::newRow("KT_SEED") << Run::seedFrom(0);
        return;
    }
    // The language comes from the seed being even or odd, not from the row's name, so a new seed
    // must keep to the kind its name says.
    QTest::newRow("English") << quint32(20240306);
    QTest::newRow("Greek") << quint32(20240305);
}

void tst_tobrin_random::randomSequences()
{
    QFETCH(quint32, seed);
    const int count = testsupport::RandomRun<Step>::stepsFrom(1500);
    // Only the first window follows this; a Quit step carries the language of the next one.
    const bool greek = seed % 2 == 1;

    long steps = 0, checks = 0;
    int windows = 0, boxes = 0;
    testsupport::RandomRun<Step> run;
    run.make = makeStep;
    run.describe = describe;
    run.play = [&](const std::vector<Step>& sequence) {
        // Each call gets a session of its own, with a fresh window, clock and model, so that a
        // shorter sequence tried after a failure starts from the same state.
        Session session(greek);
        const RunOutcome outcome = session.play(sequence);
        // Added up over all calls, so the totals below include any sequences played again to
        // shrink a failure.
        steps += session.steps();
        checks += session.checks();
        windows += session.windows();
        boxes += session.boxes();
        return outcome;
    };
    const QString failure = run.run(seed, count);
    // Printed whether the run passed or not, which shows how much was really tested. The average
    // is guarded against a run without any steps.
    qInfo("seed %u (%s): %ld steps played, %ld invariant checks (%.1f a step), %d windows, %d error boxes", seed,
          greek ? "Greek" : "English", steps, checks, steps ? double(checks) / double(steps) : 0.0, windows, boxes);
    QVERIFY2(failure.isEmpty(), qPrintable(failure));
}

// The class is declared in this source file, so the generated moc code has to be included after it
// for Q_OBJECT to link.
QTEST_MAIN(tst_tobrin_random)
#include "tst_tobrin_random.moc"
