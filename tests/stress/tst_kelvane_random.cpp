// SPDX-FileCopyrightText: 2026 Seed 814351b9 maintainers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// Random command sequences against the real editor window. After every step
// the window is held against a small model of what the user must see: the
// text and its selection, caption, file name, switches, labels, timer,
// panels, style marks, search state, clipboard, every box shown, the files
// on disk and the guard.
//
// ./test.sh runs one fixed seed. Replay a seed or run longer by hand (the
// test library's time limit is lifted then):
//   KT_SEED=1234 KT_STEPS=50000 build/sanitize/tests/tst_kelvane_random
// A failing run prints its seed, its step count and a shrunk sequence.

#include "editor/commondialog.h"
#include "editor/filebox.h"
#include "editor/fontbox.h"
#include "editor/frminfo.h"
#include "editor/frmmain.h"
#include "editor/textarea/richtextbox.h"
#include "editor/statusbar.h"

#include "runtime/application.h"
#include "runtime/end.h"
#include "runtime/inputbox.h"
#include "runtime/msgbox.h"
#include "runtime/regional.h"

#include "support/failuretexts.h"
#include "support/randomrun.h"

#include <QClipboard>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFontDatabase>
#include <QLabel>
#include <QMimeData>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QTimer>
#include <QTimerEvent>
#include <QToolBar>
#include <QToolButton>

#include <cmath>
#include <cstdio>
#include <limits>
#include <optional>

using kelvane::FileBoxSettings;
using kelvane::FontValues;
using kelvane::frminfo;
using kelvane::frmmain;

namespace {

// ---- Steps ----

enum class Op {
    // The steps starting with Key send keystrokes to the text area, while Cut, Copy and Paste
    // trigger the menu items. They are kept apart because the model treats them differently on an
    // empty selection or an empty clipboard. SetClipboard plays another program, and Tick plays
    // the one-second timer.
    TypeLatin, TypeGreek, Enter, ShiftEnter, Backspace, Delete, SelectAll, Select,
    KeyCut, KeyCopy, KeyPaste, Undo, Redo, SetClipboard,
    Cut, Copy, Paste, Find,
    Open, SaveAs, New, Close, Save, Exit, About, AboutOk,
    FontBox, Size, StyleMenu, StyleButton, AlignButton,
    Time, Date, Tick, Panel,
};

// An operation is drawn with a chance of its weight over the sum of all weights. The name serves
// only the printed description of a step.
struct Weighted {
    Op op;
    int weight;
    const char* name;
};

// The order and the weights decide which operation a drawn number stands for, so changing a row
// changes what an old seed replays. An operation without a row would not be drawn, and opName
// would print it as "?".
const Weighted kOps[] = {
    {Op::TypeLatin, 10, "type Latin"}, {Op::TypeGreek, 10, "type Greek"},   {Op::Enter, 5, "Enter"},
    {Op::ShiftEnter, 1, "Shift+Enter"}, {Op::Backspace, 5, "Backspace"},    {Op::Delete, 4, "Delete"},
    {Op::SelectAll, 1, "Ctrl+A"},       {Op::Select, 10, "select"},         {Op::KeyCut, 2, "Ctrl+X"},
    {Op::KeyCopy, 2, "Ctrl+C"},         {Op::KeyPaste, 2, "Ctrl+V"},        {Op::SetClipboard, 4, "clipboard"},
    {Op::Undo, 3, "Ctrl+Z"},            {Op::Redo, 2, "Ctrl+Y"},
    {Op::Cut, 3, "Αποκοπή"},            {Op::Copy, 3, "Αντιγραφή"},         {Op::Paste, 4, "Επικόλληση"},
    {Op::Find, 6, "Εύρεση"},            {Op::Open, 5, "Άνοιξε"},            {Op::SaveAs, 4, "Αποθήκευσε ως.."},
    {Op::New, 1, "Νέο"},                {Op::Close, 1, "Κλείσε"},           {Op::Save, 1, "Αποθήκευσε"},
    {Op::Exit, 1, "Έξοδος"},            {Op::About, 1, "Περί"},             {Op::AboutOk, 1, "about OK"},
    {Op::FontBox, 3, "Γραμματοσειρά"},  {Op::Size, 2, "Μέγεθος"},           {Op::StyleMenu, 3, "Τύπος"},
    {Op::StyleButton, 3, "toolbar style"}, {Op::AlignButton, 3, "toolbar alignment"},
    {Op::Time, 2, "Ώρα"},               {Op::Date, 2, "Ημερομηνία"},        {Op::Tick, 3, "Timer1 tick"},
    {Op::Panel, 2, "status bar click"},
};

// a, b and c are raw random words, reduced only when the step is played, against the text and
// files of that moment. A step therefore keeps a meaning when earlier steps are removed from its
// sequence.
struct Step {
    Op op = Op::Select;
    quint32 a = 0, b = 0, c = 0;
    int seconds = 0; // the clock moves on by this before the step
};

// Draws five numbers from the generator, or six when the pause is a long one. Their order is part
// of what a seed means: moving or adding a draw changes every later step of the sequence.
Step makeStep(std::mt19937& rng)
{
    // Summed once, on the first call. The weights add up to 115.
    static const int total = [] {
        int sum = 0;
        for (const Weighted& w : kOps)
            sum += w.weight;
        return sum;
    }();
    Step s;
    // The pick lies below the total, so the loop ends at some row. With a pick of 12, the first
    // row takes off its 10, and the 2 left is below the weight of the second row, which gives
    // TypeGreek.
    int pick = int(rng() % quint32(total));
    for (const Weighted& w : kOps) {
        if (pick < w.weight) {
            s.op = w.op;
            break;
        }
        pick -= w.weight;
    }
    s.a = rng();
    s.b = rng();
    s.c = rng();
    const quint32 t = rng() % 100;
    // Seventy in a hundred steps move the clock by 0 to 2 seconds, twenty-seven by up to 3999 and
    // three by up to 199999, which is more than two days. The long ones carry the clock and the
    // date labels over midnight.
    s.seconds = t < 70 ? int(t % 3) : t < 97 ? int(rng() % 4000) : int(rng() % 200000);
    return s;
}

// The names are UTF-8, so a caller has to decode them as such.
const char* opName(Op op)
{
    for (const Weighted& w : kOps)
        if (w.op == op)
            return w.name;
    return "?";
}

// The tab in this set needs a key of its own in act, because it is sent as Key_Tab and not as
// typed text.
const QString kLatin = QStringLiteral("abxyzAB \t.");
// Both small sigmas and accented vowels are included, since these are the letters for which a
// search that ignores case has more to do than pair one capital with one small letter.
const QString kGreek = QStringLiteral("αβγΑΒσςΣάΆΐώ");
// Each of these is one UTF-16 unit and none ends a paragraph. So the length of a search text is
// also its number of positions, and a match can lie inside one paragraph.
const QString kSearchLetters = QStringLiteral("abAαβΑσςΣά ");

// describe uses these values as indexes into its list of names, so the two must keep the same
// order.
enum OpenKind { OpenExisting, OpenTarget, OpenMissing, OpenNoFolder, OpenInvalid, OpenFolder, OpenCancel };
// Three draws in ten open a readable file and two cancel; the other five kinds get one each. The
// choice depends on the step alone, so the description and the played step agree.
OpenKind openKind(const Step& s)
{
    static const OpenKind kinds[] = {OpenExisting, OpenExisting, OpenExisting, OpenTarget, OpenMissing,
                                     OpenNoFolder, OpenInvalid,  OpenFolder,   OpenCancel,  OpenCancel};
    return kinds[s.a % 10];
}

enum FontKind { FontChosen, FontUntouched, FontCancel, FontFault };
// Out of nine draws four choose new values, two press OK without a change, two cancel and one
// returns a value that the text area refuses.
FontKind fontKind(const Step& s)
{
    static const FontKind kinds[] = {FontChosen, FontChosen,  FontChosen, FontChosen, FontUntouched,
                                     FontUntouched, FontCancel, FontCancel, FontFault};
    return kinds[s.a % 9];
}

// Cancel and an empty answer both reach the program as an empty string and are modelled alike;
// only the description tells them apart.
enum FindKind { FindCancel, FindEmpty, FindDefault, FindTyped };
FindKind findKind(const Step& s)
{
    const quint32 k = s.a % 8;
    return k == 0 ? FindCancel : k == 1 ? FindEmpty : k == 2 ? FindDefault : FindTyped;
}

// Called by the input box, by the model and by describe, so it must give the same text for the
// same step. With b = 5 the length is 1 + 5 % 3 = 3. With c = 0x0B01 the letters have the indexes
// 2817 % 11 = 1, 11 % 11 = 0 and 0, which gives "baa".
QString findText(const Step& s)
{
    QString text;
    const int length = 1 + int(s.b % 3);
    for (int i = 0; i < length; ++i)
        text += kSearchLetters.at(int((s.c >> (8 * i)) % quint32(kSearchLetters.size())));
    return text;
}

// The clipboard contents another program may leave.
struct Clip {
    // True with an empty text is a state of its own: the menu's Cut and Copy leave it when nothing
    // is selected, while a clipboard without text has false here.
    bool hasText = false;
    QString text;
    QString html; // empty: none
};

// Sixty lines of Greek and Latin with every kind of line end.
QString longText()
{
    // Built once and shared by all later calls. The four line ends take turns, so each closes
    // fifteen lines, and a CR is followed by a letter and does not join an LF.
    static const QString text = [] {
        const QString ends[] = {QStringLiteral("\r\n"), QStringLiteral("\n"), QStringLiteral("\r"),
                                QStringLiteral("\u2029")};
        QString t;
        for (int i = 0; i < 60; ++i)
            t += QStringLiteral("γραμμή %1 ab αβ ΑΒ σς\u00A0x").arg(i) + ends[i % 4];
        return t;
    }();
    return text;
}

// Case 3 offers HTML beside plain text, and the model expects only the plain text to be pasted.
// Case 4 has HTML and no text. Case 5 has two characters outside the basic plane and so takes five
// positions, not three. The last case leaves a clipboard with no contents at all.
Clip clipFor(const Step& s)
{
    switch (s.a % 8) {
    case 0: return {true, QStringLiteral("κείμενο"), {}};
    case 1: return {true, QStringLiteral("x\r\ny\nz\rw\r\n"), {}};
    case 2: return {true, QStringLiteral("\rα\u2029β\u2028γ\u00A0δ\n\n"), {}};
    case 3:
        return {true, QStringLiteral("Έντονα κελί"),
                QStringLiteral("<b style=\"font-size:30pt\">Έντονα</b><table><tr><td>κελί</td></tr></table>")};
    case 4: return {false, {}, QStringLiteral("<i>μόνο html</i>")};
    case 5: return {true, QStringLiteral("😀a\U0001D538"), {}};
    case 6: return {true, longText(), {}};
    default: return {false, {}, {}};
    }
}

// Repeats the reductions that act makes, so a change to how a step is decoded must be made in both
// places, or a printed sequence will tell of other actions than those played.
QString describe(const Step& s)
{
    QString what = QString::fromUtf8(opName(s.op));
    switch (s.op) {
    case Op::TypeLatin: what += QStringLiteral(" '%1'").arg(kLatin.at(int(s.a % quint32(kLatin.size())))); break;
    case Op::TypeGreek: what += QStringLiteral(" '%1'").arg(kGreek.at(int(s.a % quint32(kGreek.size())))); break;
    // These are the raw words cut to three digits, not the positions selected: those depend on the
    // length of the text when the step is played.
    case Op::Select: what += QStringLiteral(" (%1, %2)").arg(s.a % 1000).arg(s.b % 1000); break;
    case Op::SetClipboard: what += QStringLiteral(" #%1").arg(s.a % 8); break;
    case Op::Find: {
        static const char* kinds[] = {"cancel", "empty", "default", "typed"};
        what += QStringLiteral(" (%1").arg(QLatin1String(kinds[findKind(s)]));
        if (findKind(s) == FindTyped)
            what += QStringLiteral(" \"%1\"").arg(findText(s));
        what += u')';
        break;
    }
    case Op::Open: {
        static const char* kinds[] = {"existing", "the Save As target", "missing", "in no folder",
                                      "invalid bytes", "a folder", "cancel"};
        what += QStringLiteral(" (%1 #%2)").arg(QLatin1String(kinds[openKind(s)])).arg(s.b % 100);
        break;
    }
    case Op::SaveAs: what += s.a % 3 ? QStringLiteral(" (Yes)") : QStringLiteral(" (No)"); break;
    case Op::Exit: what += s.a % 2 ? QStringLiteral(" (Yes)") : QStringLiteral(" (No)"); break;
    case Op::FontBox: {
        static const char* kinds[] = {"OK chosen", "OK untouched", "cancel", "fault"};
        what += QStringLiteral(" (%1 #%2)").arg(QLatin1String(kinds[fontKind(s)])).arg(s.b % 1000);
        break;
    }
    case Op::Size: what += QStringLiteral(" %1").arg(8 + 2 * int(s.a % 12)); break;
    case Op::StyleMenu:
    case Op::StyleButton: {
        static const char* styles[] = {"Bold", "Italics", "Underline"};
        what += QStringLiteral(" %1").arg(QLatin1String(styles[s.a % 3]));
        break;
    }
    case Op::AlignButton: {
        static const char* keys[] = {"Left", "Center", "Right"};
        what += QStringLiteral(" %1").arg(QLatin1String(keys[s.a % 3]));
        break;
    }
    case Op::Panel: what += QStringLiteral(" %1").arg(1 + int(s.a % 8)); break;
    default: break;
    }
    if (s.seconds)
        what += QStringLiteral(" after %1 s").arg(s.seconds);
    return what;
}

// Two places rely on this list. check demands an unchanged text after a step that is not in it,
// and play records a new text for Undo after a step that is. A step listed here may still change
// nothing, such as Backspace at the start of the text.
bool edits(Op op)
{
    switch (op) {
    case Op::TypeLatin: case Op::TypeGreek: case Op::Enter: case Op::ShiftEnter: case Op::Backspace:
    case Op::Delete: case Op::KeyCut: case Op::KeyPaste: case Op::Cut: case Op::Paste: case Op::Open:
    case Op::Undo: case Op::Redo:
        return true;
    default:
        return false;
    }
}

// ---- The model ----

// The text as document positions: each line end is one position, CR LF too.
using Units = QStringList;

// U+2028 is left out, as it breaks a line inside a paragraph. U+FDD0 and U+FDD1 are in, because
// QTextDocument uses them as the borders of a frame and they end a paragraph. The unit must not be
// empty.
bool isBreak(const QString& unit)
{
    if (unit.size() == 2)
        return unit == QLatin1String("\r\n");
    const char16_t c = unit.at(0).unicode();
    return c == u'\r' || c == u'\n' || c == 0x2029 || c == 0xFDD0 || c == 0xFDD1;
}

// "a\r\nb\n\r" gives five units: a, CR LF, b, LF and CR. A character outside the basic plane gives
// two, one for each surrogate, as in the document. Joining the units gives back the same text.
Units unitsOf(const QString& text)
{
    Units units;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text.at(i) == u'\r' && i + 1 < text.size() && text.at(i + 1) == u'\n') {
            units.append(QStringLiteral("\r\n"));
            ++i;
        } else {
            units.append(QString(text.at(i)));
        }
    }
    return units;
}

QString platformLineEnd()
{
#ifdef Q_OS_WIN
    return QStringLiteral("\r\n");
#else
    return QStringLiteral("\n");
#endif
}

// The line end of the paragraphs typed with Enter: the first CR LF, CR or LF
// of the text last opened.
QString lineEndOf(const QString& text)
{
    // U+2029 ends a paragraph but is passed over here, so a file with no other line end gets the
    // platform's own, as does a file of one line.
    for (const QString& unit : unitsOf(text))
        if (unit == QLatin1String("\r\n") || unit == QLatin1String("\r") || unit == QLatin1String("\n"))
            return unit;
    return platformLineEnd();
}

struct FileModel {
    QByteArray bytes;
    QString text; // what Open must give, when valid
    bool valid = true;
    bool folder = false;
    qint64 badAt = -1; // where the bytes stop being text in any encoding read
};

// The low three bits of the style tell which buttons the box has. For 36 and 4 they give 4, the
// two questions of this program; for 16 and 64 they give 0.
struct Shown {
    QString text;
    int style = 0;
    QString title;
    bool operator==(const Shown& o) const { return text == o.text && style == o.style && title == o.title; }
};

// The wording and spacing here are compared with the window character by character, so they have
// to change together with the program's own. kGuardText is the exception: only the beginning of a
// message is held against it.
const QString kStartText = QStringLiteral("Πληκτρολογήστε το κείμενό σας εδώ...");
const QString kFilter = QStringLiteral("Text(*.txt)|*.txt| AllFiles(*.*)|*.*");
const QString kGuardTitle = QStringLiteral("Σφάλμα");
const QString kGuardText = QStringLiteral("Παρουσιάστηκε ένα απρόβλεπτο σφάλμα.");

// `what` empty: nothing is at the name.
Shown openFailure(const QString& path, const QString& what = QString())
{
    return {testsupport::openFailure(path, what), 16, testsupport::failureTitle};
}
Shown saveFailure(const QString& path, const QString& what)
{
    return {testsupport::saveFailureOf(path, what), 16, testsupport::failureTitle};
}
const Shown kSaveFailure{testsupport::saveFailure, 16, testsupport::failureTitle};

// The first half of a surrogate pair that stands alone, as U+XXXX's digits.
QString loneHalf(const QString& text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate())
            ++i;
        else if (c.isSurrogate())
            return QString::number(c.unicode(), 16).toUpper();
    }
    return QString();
}
const Shown kReplace{QStringLiteral("Να αντικατασταθεί?"), 36, QStringLiteral("Το αρχείο ήδη υπάρχει!")};
const Shown kNotFound{QStringLiteral("Το επιλεγμένο κείμενο δεν βρέθηκε!"), 64, QStringLiteral("Δεν βρέθηκε!")};
const Shown kNotice{QStringLiteral("Η συγκεκριμένη λειτουργία δεν είναι διαθέσιμη ακόμα!"), 64,
                    QStringLiteral("Υπό κατασκευή!")};
const Shown kExit{QStringLiteral("Έξοδος από το πρόγραμμα?"), 4, QStringLiteral("Έξοδος?")};
// The guard's message: its detail is the failure's own text.
const Shown kGuard{QString(), 16, kGuardTitle};

// NaN is unequal to itself, and a faulty answer of the font box can leave NaN both in the dialog
// and in the model. A plain comparison would then report a difference where there is none.
bool sameSize(float a, float b)
{
    return (std::isnan(a) && std::isnan(b)) || a == b;
}

bool sameFont(const FontValues& a, const FontValues& b)
{
    return a.name == b.name && sameSize(a.size, b.size) && a.bold == b.bold && a.italic == b.italic
        && a.underline == b.underline && a.strikethru == b.strikethru && a.color == b.color;
}

// Used in failure messages only. The colour is made unsigned so that it prints in hexadecimal
// without a minus sign.
QString fontText(const FontValues& v)
{
    return QStringLiteral("{%1, %2, b%3 i%4 u%5 s%6, %7}")
        .arg(v.name)
        .arg(double(v.size))
        .arg(v.bold)
        .arg(v.italic)
        .arg(v.underline)
        .arg(v.strikethru)
        .arg(quint32(v.color), 0, 16);
}

// NaN fails the first comparison and infinity the second, so both are refused without a test of
// their own, like zero and the negative sizes.
bool validSize(float size)
{
    return size > 0.0f && size <= kelvane::RichTextBox::kLargestFontSize;
}

// The defaults describe a window just opened, with its starting text and the caret in front of it.
// act changes the model beside the window, and check compares the two after each step.
struct Model {
    Units units = unitsOf(kStartText);
    // Positions count units, not UTF-16 characters, so a CR LF before them counts once. The anchor
    // may lie after the position, when the selection was made backwards; selStart and selEnd put
    // them in order.
    int anchor = 0;
    int position = 0;
    QString lineEnd = platformLineEnd();
    QString caption = QStringLiteral("Kelvane");
    QString fileName;
    bool filterSet = false;
    qint32 flags = 0;

    // Both labels start visible but empty, although their commands are off. Turning Time off hides
    // its label and leaves the timer running, so timer is set once and not cleared.
    bool time = false, timeVisible = true, timer = false, date = false, dateVisible = true;
    QString timeLabel, dateLabel, panel1, credit;

    // These follow the number of times each command was given, not the format of the selected
    // text.
    bool bold = false, italic = false, underline = false;
    QString strsearch;
    // Zero before the first search, -1 after a miss and the position of the match plus one after a
    // hit.
    qint32 lngstart = 0;
    Clip clip;

    // The dialog's colour starts at the text area's white background.
    FontValues font{QString(), 8.0f, false, false, false, false, 0xFFFFFF};
    bool strike = false;
    // Empty until the font box has given a colour the area takes; until then the background is not
    // checked.
    std::optional<qint32> back;

    // Folders are entries as well, and each name is relative to the run's own folder with forward
    // slashes. The set of keys must equal the folder's real contents after every step.
    QMap<QString, FileModel> files; // by path relative to the folder
    QMap<QString, QString> saved;   // what Save As last wrote to each file
    bool aboutOpen = false;
    int ends = 0;
    int untrapped = 0;

    // Ninety seconds before midnight, so that even short pauses soon change the date. The start is
    // fixed to make the labels the same in each replay.
    QDateTime now = QDateTime(QDate(2024, 3, 9), QTime(23, 58, 30));

    // The texts the document has had since it was last opened, for Undo and
    // Redo to go back and forth in; `at` is the present one.
    QList<Units> timeline{units};
    // An index into timeline, in range at all times, with timeline.at(at) equal to units between
    // steps.
    qsizetype at = 0;
    void edited()
    {
        // A step can leave the text as it was, such as typing the selected letter over itself, and
        // then adds no entry.
        if (timeline.at(at) == units)
            return;
        // A new edit made after Undo drops the texts that Redo could have reached.
        timeline.resize(at + 1);
        timeline.append(units);
        ++at;
    }
    // Must be called after units has its new value. The list then holds the opened text alone, so
    // Undo cannot lead back to the document before it.
    void opened()
    {
        timeline = {units};
        at = 0;
    }
    // Undo or Redo left `text` of `positions` positions: it must be one the
    // document had. The latest such before the present one for Undo, the
    // first after it for Redo.
    bool wentTo(const QString& text, int positions, bool back)
    {
        // The text alone is not enough. A CR and an LF that came in one after the other are two
        // positions, while a CR LF pasted whole is one, and both join to the same string.
        const auto same = [&](qsizetype i) {
            return timeline.at(i).size() == positions && timeline.at(i).join(QString()) == text;
        };
        qsizetype found = -1;
        // The search starts at the present text, so an Undo with nothing to take back matches at
        // once. The same holds for Redo below.
        if (back) {
            for (qsizetype i = at; i >= 0 && found < 0; --i)
                if (same(i))
                    found = i;
        } else {
            for (qsizetype i = at; i < timeline.size() && found < 0; ++i)
                if (same(i))
                    found = i;
        }
        // One text can stand at several indexes, so the entry found earlier may not be the one the
        // editor is at, and the wanted text can then lie on the other side. Only a text that is
        // nowhere in the list counts as a failure.
        for (qsizetype i = 0; i < timeline.size() && found < 0; ++i)
            if (same(i))
                found = i;
        // The model is left as it was, so the caller can print its text beside the unexpected one.
        if (found < 0)
            return false;
        at = found;
        units = timeline.at(at);
        return true;
    }

    QString text() const { return units.join(QString()); }
    int selStart() const { return std::min(anchor, position); }
    int selEnd() const { return std::max(anchor, position); }
    QString selected() const { return units.mid(selStart(), selEnd() - selStart()).join(QString()); }

    // The selection replaced by `text`, the caret after it.
    void replaceSelection(const QString& text)
    {
        // With "abcd", anchor 3, position 1 and the text "x", the units from 1 up to 3 go and the
        // result is "axd" with the caret at 2. An empty text makes this a plain deletion.
        const int at = selStart();
        units.erase(units.begin() + at, units.begin() + selEnd());
        // The new text is split on its own. An LF inserted right after a CR stays a second
        // position and does not melt into a CR LF.
        const Units inserted = unitsOf(text);
        for (int i = 0; i < inserted.size(); ++i)
            units.insert(at + i, inserted.at(i));
        anchor = position = at + int(inserted.size());
    }

    // An index outside the text gives false, which lets the callers look one or two units beyond
    // either end without a range check.
    bool highAt(int i) const { return i >= 0 && i < units.size() && units.at(i).at(0).isHighSurrogate(); }
    bool lowAt(int i) const { return i >= 0 && i < units.size() && units.at(i).at(0).isLowSurrogate(); }
    // Whether a caret at i would split a character.
    bool inside(int i) const { return highAt(i - 1) && lowAt(i); }

    // Without a selection, the character before the caret is first selected and then removed: two
    // units for a surrogate pair, one for anything else, a whole CR LF included. At the start of
    // the text nothing happens.
    void backspace()
    {
        if (anchor == position) {
            if (position == 0)
                return;
            anchor = position - (lowAt(position - 1) && highAt(position - 2) ? 2 : 1);
        }
        replaceSelection(QString());
    }

    // The mirror of backspace: here the position moves forward and the anchor stays. At the end of
    // the text nothing happens.
    void deleteForward()
    {
        if (anchor == position) {
            if (position == units.size())
                return;
            position = anchor + (highAt(anchor) && lowAt(anchor + 1) ? 2 : 1);
        }
        replaceSelection(QString());
    }

    // The first match at or after `start`, inside one paragraph, case
    // ignored; a no-break space reads as a blank. -1 when none.
    int find(const QString& needle, int start) const
    {
        if (needle.isEmpty())
            return -1;
        // After a miss the stored start is -1, so the next search begins at the top of the text.
        start = std::max(start, 0);
        if (start > units.size())
            return -1;
        QString what = needle;
        what.replace(QChar::Nbsp, u' ');
        int paragraphStart = 0;
        QString paragraph;
        // The loop runs one past the last unit, because the last paragraph has no line end to
        // close it and would otherwise not be searched.
        for (int i = 0; i <= units.size(); ++i) {
            if (i < units.size() && !isBreak(units.at(i))) {
                // A unit that is no break is one UTF-16 character, so an offset in the paragraph
                // plus paragraphStart is a position in the document. In "ab", CR LF, "xab" with
                // start 1, the first paragraph has no match from offset 1, the second starts at 3
                // and matches at offset 1, and the result is 4.
                paragraph += units.at(i);
                continue;
            }
            // paragraph holds positions [paragraphStart, i)
            const int from = std::max(0, start - paragraphStart);
            // A paragraph that ends before the start is passed over.
            if (from <= paragraph.size()) {
                paragraph.replace(QChar::Nbsp, u' ');
                const qsizetype at = paragraph.indexOf(what, from, Qt::CaseInsensitive);
                if (at >= 0)
                    return paragraphStart + int(at);
            }
            paragraph.clear();
            paragraphStart = i + 1;
        }
        return -1;
    }
};

// For failure messages only: line ends, separators, no-break blanks and other characters hard to
// see are written as escapes. The limit counts the escaped characters, so the cut may fall inside
// an escape.
QString visible(const QString& s, int limit = 160)
{
    QString out;
    for (QChar c : s) {
        switch (c.unicode()) {
        case u'\r': out += QStringLiteral("\\r"); break;
        case u'\n': out += QStringLiteral("\\n"); break;
        case u'\t': out += QStringLiteral("\\t"); break;
        default:
            if (c.unicode() < 0x20 || (c.unicode() >= 0x2028 && c.unicode() <= 0x2029) || c.unicode() == 0xA0
                || c.unicode() >= 0xFDD0)
                out += QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QLatin1Char('0'));
            else
                out += c;
        }
    }
    if (out.size() > limit)
        out = out.left(limit) + QStringLiteral("…");
    return out;
}

// Shows up to sixty characters from each text, starting at most twenty before the first
// difference; a difference at 100 shows both from 80. When one text is the beginning of the other,
// the difference lies at the shorter one's end. The offset counts UTF-16 characters, not document
// positions.
QString differ(const char* what, const QString& got, const QString& want)
{
    qsizetype at = 0;
    while (at < got.size() && at < want.size() && got.at(at) == want.at(at))
        ++at;
    const qsizetype from = std::max<qsizetype>(0, at - 20);
    return QStringLiteral("%1 differs at %2: got \"%3\", want \"%4\"")
        .arg(QLatin1String(what))
        .arg(at)
        .arg(visible(got.mid(from, 60)), visible(want.mid(from, 60)));
}

// ---- One run: a fresh window, folder and model ----

class Run {
public:
    explicit Run(const QStringList& families);
    ~Run();
    Run(const Run&) = delete;
    Run& operator=(const Run&) = delete;

    // Plays the steps; empty while every invariant holds.
    testsupport::RunOutcome play(const std::vector<Step>& steps);

    // Shared by all runs of the process, replays of shortened sequences included, and printed at
    // the end.
    static inline qint64 s_steps = 0;
    static inline qint64 s_checks = 0;
    static inline qint64 s_longest = 0; // positions of the longest text seen

private:
    // The order within a step is fixed: act drives the window and moves the model, then check
    // compares them. The three checking methods return an empty string when everything holds and
    // the first difference otherwise.
    void act(const Step& s);
    QString check(const Step& s, const QString& textBefore);
    QString checkFormats(const Step& s);
    QString checkFiles();

    // The file boxes work with native separators while the model's keys have forward slashes. path
    // and relative turn one form into the other.
    QString path(const QString& relative) const { return QDir::toNativeSeparators(m_dir.filePath(relative)); }
    QString relative(const QString& native) const
    {
        return QDir(m_dir.path()).relativeFilePath(QDir::fromNativeSeparators(native));
    }
    void writeFixture(const QString& name, const QByteArray& bytes, const QString& text, bool valid);
    // Boxes must be expected in the order in which the program shows them, since check pairs the
    // two lists by index.
    void expect(const Shown& shown) { m_wantShown.append(shown); }
    QString chooseFile(const Step& s);
    void modelOpen(const QString& chosen);
    void modelSaveAs(bool yes);
    void modelFont(const FontValues& v);
    // Called twice in one step, by the font box with the values the dialog offered and by act with
    // those the model holds. It must therefore depend on its arguments and the fixed family list
    // alone.
    FontValues fontAnswer(const Step& s, const FontValues& start) const;

    // A reference, so the caller's list has to outlive the run.
    const QStringList& m_families;
    QTemporaryDir m_dir;
    Model m;
    // Stays null when setting up the folder fails, which play tests before its first step.
    frmmain* w = nullptr;
    // Becomes null by itself when the about window is destroyed, so a replaced window cannot pass
    // for the old one.
    QPointer<frminfo> m_about;

    // What the current step scripts and what it saw.
    const Step* m_step = nullptr;
    // Has to be set before the Open command is triggered, because the file box asks for it while
    // the command runs.
    QString m_fileAnswer;
    // The first list holds the boxes that appeared during the step, the second those the model
    // calls for.
    QList<Shown> m_shown, m_wantShown;
    QList<FileBoxSettings> m_fileBoxes;
    QList<FontValues> m_fontStarts;
    QList<qint32> m_fontFlags;
    QStringList m_inputDefaults;
    int m_wantFileBoxes = 0, m_wantFontBoxes = 0, m_wantInputs = 0;
    QString m_actFailure;
    std::optional<QString> m_savedText; // what Save As wrote to the file just opened
    // The dialog's filter and flags as they were before the command. The file box is shown with
    // these, while the command itself changes what the dialog holds afterwards.
    bool m_filterBefore = false;
    qint32 m_flagsBefore = 0;
    int m_ended = 0;

    // The handlers that were in place before the run. The run's own ones hold a pointer to it, so
    // the destructor has to put these back.
    runtime::MessagePresenter m_oldMessages;
    runtime::InputPresenter m_oldInputs;
    kelvane::FilePresenter m_oldFiles;
    kelvane::FontPresenter m_oldFonts;
    runtime::Ender m_oldEnder;
    runtime::Clock m_oldClock;

    // Open, Save As and Find run the event loop while they work, where the
    // real one-second timer would tick at real times; the run's clock moves
    // by its steps, so only its own ticks are let through.
    struct OwnTicksOnly : QObject {
        // True only while act sends its own tick, and false again right after it.
        bool sending = false;
        bool eventFilter(QObject*, QEvent* event) override { return event->type() == QEvent::Timer && !sending; }
    } m_ticks;
};

Run::Run(const QStringList& families) : m_families(families)
{
    m_oldClock = runtime::setClock([this] { return m.now; });
    m_oldEnder = runtime::setEnder([this] { ++m_ended; });
    m.untrapped = runtime::untrappedFailures();
    // Yes or No from the step for the questions, OK for every other box.
    m_oldMessages = runtime::setMessagePresenter([this](const QString& text, int style, const QString& title) {
        m_shown.append({text, style, title});
        if ((style & 7) != runtime::YesNo)
            return int(runtime::AnswerOK);
        const quint32 a = m_step ? m_step->a : 0;
        const bool yes = m_step && m_step->op == Op::Exit ? a % 2 : a % 3;
        return int(yes ? runtime::AnswerYes : runtime::AnswerNo);
    });
    m_oldInputs = runtime::setInputPresenter([this](const QString&, const QString&, const QString& offered) {
        m_inputDefaults.append(offered);
        switch (findKind(*m_step)) {
        case FindCancel:
        case FindEmpty: return QString();
        case FindDefault: return offered;
        default: return findText(*m_step);
        }
    });
    m_oldFiles = kelvane::setFilePresenter([this](const FileBoxSettings& settings) {
        m_fileBoxes.append(settings);
        return m_fileAnswer;
    });
    m_oldFonts = kelvane::setFontPresenter([this](const FontValues& start, qint32 flags) -> std::optional<FontValues> {
        m_fontStarts.append(start);
        m_fontFlags.append(flags);
        if (fontKind(*m_step) == FontCancel)
            return std::nullopt;
        return fontAnswer(*m_step, start);
    });
    QGuiApplication::clipboard()->clear();

    const auto text = [](const QString& t) { return t.toUtf8(); };
    const QString fixtures[][2] = {
        {QStringLiteral("crlf.txt"), QStringLiteral("Πρώτη γραμμή\r\nδεύτερη αβ\r\nτρίτη")},
        {QStringLiteral("mixed.txt"), QStringLiteral("a\r\nb\nc\rd\n\re\r\r\nαβ ΑΒ άά\n")},
        {QStringLiteral("lf.txt"), QStringLiteral("one\ntwo\nab ab aab\n")},
        {QStringLiteral("cr.txt"), QStringLiteral("x\ry\rσς Σ\r")},
        {QStringLiteral("empty.txt"), QString()},
        {QStringLiteral("bom.txt"), QStringLiteral("\uFEFFκείμενο με σήμα\r\n")},
        {QStringLiteral("seps.txt"), QStringLiteral("α\u2029β\u2028γ\u00A0δ a\u00A0b\uFDD0z\uFDD1")},
        {QStringLiteral("γράμμα.txt"), QStringLiteral("Αγαπητέ φίλε,\r\nκαλημέρα.")},
        {QStringLiteral("folder/inner.txt"), QStringLiteral("inner\n")},
        {QStringLiteral("τέλος με κενό.txt "), QStringLiteral("κενό στο τέλος του ονόματος\n")},
    };
    QVERIFY(QDir(m_dir.path()).mkdir(QStringLiteral("folder")));
    m.files.insert(QStringLiteral("folder"), FileModel{{}, {}, false, true});
    for (const auto& f : fixtures)
        writeFixture(f[0], text(f[1]), f[1], true);
    // No UTF-8, and bytes that neither Greek code page defines.
    writeFixture(QStringLiteral("bad1.txt"), QByteArray("caf\xE9 \xFF\n"), {}, false);
    m.files[QStringLiteral("bad1.txt")].badAt = 5;
    writeFixture(QStringLiteral("bad2.txt"), QByteArray("ab\xD2"), {}, false);
    m.files[QStringLiteral("bad2.txt")].badAt = 2;

    w = new frmmain;
    w->Timer1->installEventFilter(&m_ticks);
    w->show();
    QVERIFY(QTest::qWaitForWindowExposed(w));
}

Run::~Run()
{
    // The window goes first, while the run's handlers are still in place, so that anything it does
    // on closing reaches them. The deferred deletions are carried out for the same reason before
    // the old handlers return.
    delete w; // the about window goes with it
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    runtime::setClock(std::move(m_oldClock));
    runtime::setEnder(std::move(m_oldEnder));
    runtime::setMessagePresenter(std::move(m_oldMessages));
    runtime::setInputPresenter(std::move(m_oldInputs));
    kelvane::setFilePresenter(std::move(m_oldFiles));
    kelvane::setFontPresenter(std::move(m_oldFonts));
}

void Run::writeFixture(const QString& name, const QByteArray& bytes, const QString& text, bool valid)
{
    QFile file(m_dir.filePath(name));
    // A short write counts as a failure too. The process stops, since disk and model would
    // disagree from here on. For an existing name both the file and its entry are replaced.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        qFatal("cannot write the fixture %s", qPrintable(name));
    m.files.insert(name, FileModel{bytes, text, valid, false});
}

testsupport::RunOutcome Run::play(const std::vector<Step>& steps)
{
    if (!w)
        return {0, QStringLiteral("setting up"), QStringLiteral("the window could not be set up")};
    for (size_t i = 0; i < steps.size(); ++i) {
        const Step& s = steps[i];
        // The clock moves before the step acts, so the labels written by the step and those of the
        // model show the same time.
        m.now = m.now.addSecs(s.seconds);
        // Taken from the window and not from the model, to show whether a step that should not
        // edit did so.
        const QString textBefore = w->txtkeimeno->Text();
        // The handlers read their answers from this pointer, so it has to be set before the
        // command runs.
        m_step = &s;
        m_shown.clear();
        m_wantShown.clear();
        m_fileBoxes.clear();
        m_fontStarts.clear();
        m_fontFlags.clear();
        m_inputDefaults.clear();
        m_wantFileBoxes = m_wantFontBoxes = m_wantInputs = 0;
        // Must be copied before act, which changes both values in the model.
        m_filterBefore = m.filterSet;
        m_flagsBefore = m.flags;
        m_actFailure.clear();
        m_savedText.reset();
        act(s);
        // Open starts the list of texts anew and Undo and Redo move within it, all inside act.
        // Recording them here as well would cut off the texts that Redo still needs.
        if (s.op != Op::Open && s.op != Op::Undo && s.op != Op::Redo && edits(s.op))
            m.edited();
        // A plain call can leave objects marked for later deletion alive. The second one names
        // that event and destroys them, so a closed about window is gone when check counts the
        // windows.
        QCoreApplication::sendPostedEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ++s_steps;
        s_longest = std::max(s_longest, qint64(m.units.size()));
        const QString failure = check(s, textBefore);
        m_step = nullptr;
        // Returns the step's index, the failure up to its first colon as a short form, and the
        // whole failure with the step's description before it.
        if (!failure.isEmpty())
            return {int(i), failure.section(u':', 0, 0), QStringLiteral("%1: %2").arg(describe(s), failure)};
    }
    return {};
}

// ---- Acting ----

void typeChar(QWidget* target, QChar c)
{
    // The test library maps an ASCII character to its key and modifiers by itself.
    if (c.unicode() < 0x80) {
        QTest::keyClicks(target, QString(c));
        return;
    }
    // keyClicks takes ASCII only; a Greek keyboard sends the letter as text.
    const int key = c.toUpper().unicode();
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, QString(c));
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, QString(c));
    QCoreApplication::sendEvent(target, &press);
    QCoreApplication::sendEvent(target, &release);
}

QString Run::chooseFile(const Step& s)
{
    const auto pick = [&](bool wantValid) {
        QStringList names;
        for (auto it = m.files.cbegin(); it != m.files.cend(); ++it)
            if (!it->folder && it->valid == wantValid)
                names.append(it.key());
        return names.isEmpty() ? QString() : names.at(int(s.b % quint32(names.size())));
    };
    switch (openKind(s)) {
    case OpenExisting: return path(pick(true));
    case OpenTarget: return m.fileName;
    case OpenMissing: {
        // A few names, so that the folder stays small in a long run: when
        // all of them exist, another program deletes one.
        QStringList missing;
        for (int i = 1; i <= 6; ++i)
            if (!m.files.contains(QStringLiteral("new%1.txt").arg(i)))
                missing.append(QStringLiteral("new%1.txt").arg(i));
        if (missing.isEmpty()) {
            const QString name = QStringLiteral("new%1.txt").arg(1 + int(s.c % 6));
            if (!QFile::remove(m_dir.filePath(name)))
                qFatal("cannot delete %s", qPrintable(name));
            m.files.remove(name);
            missing.append(name);
        }
        return path(missing.at(int(s.b % quint32(missing.size()))));
    }
    case OpenNoFolder: return path(QStringLiteral("nofolder/new%1.txt").arg(1 + int(s.b % 6)));
    case OpenInvalid: {
        QString name = pick(false);
        if (name.isEmpty()) {
            // Another program makes a file no text again.
            name = QStringLiteral("bad1.txt");
            writeFixture(name, QByteArray("\xFF\xFEz"), {}, false);
            m.files[name].badAt = 2;
        }
        return path(name);
    }
    case OpenFolder: return path(QStringLiteral("folder"));
    case OpenCancel: return QString();
    }
    return QString();
}

FontValues Run::fontAnswer(const Step& s, const FontValues& start) const
{
    const FontKind kind = fontKind(s);
    // The values come back exactly as offered. If an earlier step left a refused size or colour in
    // the dialog, it is refused once more.
    if (kind == FontUntouched)
        return start;
    static const float sizes[] = {8.0f, 9.0f, 10.5f, 12.0f, 14.0f, 20.0f, 36.0f, 72.0f, 0.5f, 1638.0f};
    FontValues v;
    const quint32 b = s.b;
    // An empty name is part of the range, either by the draw or because the machine has no usable
    // family; the text then keeps its own family.
    v.name = b % 7 == 0 || m_families.isEmpty() ? QString() : m_families.at(int(b % quint32(m_families.size())));
    v.size = sizes[(b >> 3) % 10];
    v.bold = (b >> 7) & 1;
    v.italic = (b >> 8) & 1;
    v.underline = (b >> 9) & 1;
    v.strikethru = (b >> 10) & 1;
    // The low byte is red, the next green and the third blue, as check takes them apart.
    v.color = qint32(s.c & 0xFFFFFF);
    if (kind == FontFault) {
        // Values the real box refuses: the command must not take them.
        static const float bad[] = {0.0f, -3.0f, 1639.0f, std::numeric_limits<float>::quiet_NaN(),
                                    std::numeric_limits<float>::infinity()};
        // One fault in three is a colour with a bit above the 24 that a colour may use. The others
        // are a size of zero, below zero, above the largest, NaN or infinite.
        if ((b >> 11) % 3 == 0)
            v.color = qint32(0x01000000 | (s.c & 0xFFFFFF));
        else
            v.size = bad[(b >> 13) % 5];
    }
    return v;
}

void Run::modelFont(const FontValues& v)
{
    // Applied in order; a value the area refuses stops the rest, and the
    // guard tells the user.
    if (!validSize(v.size)) {
        // The size is judged first, so with a refused one the strikethrough and the background
        // both keep their old values.
        expect(kGuard);
        ++m.untrapped;
        return;
    }
    // Set before the colour is judged: a refused colour still leaves the new strikethrough in
    // force.
    m.strike = v.strikethru;
    if (v.color & 0xFF000000) {
        expect(kGuard);
        ++m.untrapped;
        return;
    }
    m.back = v.color;
}

void Run::modelOpen(const QString& chosen)
{
    m.filterSet = true;
    if (chosen.isEmpty())
        return;
    m.fileName = chosen;
    const auto it = m.files.constFind(relative(chosen));
    if (it == m.files.cend() || it->folder || !it->valid) {
        expect(it == m.files.cend() ? openFailure(chosen)
               : it->folder         ? openFailure(chosen, testsupport::says::folder)
                                    : openFailure(chosen, testsupport::says::notText(it->badAt)));
        return;
    }
    m.units = unitsOf(it->text);
    m.opened();
    if (m.saved.contains(relative(chosen)))
        m_savedText = m.saved.value(relative(chosen));
    m.anchor = m.position = 0;
    m.lineEnd = lineEndOf(it->text);
    m.caption = QStringLiteral("Kelvane - ") + chosen;
}

void Run::modelSaveAs(bool yes)
{
    m.filterSet = true;
    if (m.fileName.isEmpty()) {
        expect(kSaveFailure);
        return;
    }
    const QString name = relative(m.fileName);
    const auto it = m.files.constFind(name);
    if (it != m.files.cend() && it->folder) {
        expect(saveFailure(m.fileName, testsupport::says::folder));
        return;
    }
    if (it != m.files.cend()) {
        expect(kReplace);
        if (!yes)
            return;
    }
    const QString text = m.text();
    if (name.startsWith(QLatin1String("nofolder/"))) {
        expect(kSaveFailure);
        return;
    }
    if (!QStringView(text).isValidUtf16()) {
        expect(saveFailure(m.fileName, testsupport::says::halfCharacter(loneHalf(text))));
        return;
    }
    m.files.insert(name, FileModel{text.toUtf8(), text, true, false});
    m.saved.insert(name, text);
}

// Each case drives the window first and then makes the same change in the model by the model's own
// rules. Anything a box has to answer must be ready before the command is triggered.
void Run::act(const Step& s)
{
    kelvane::RichTextBox* t = w->txtkeimeno;
    switch (s.op) {
    case Op::TypeLatin: {
        const QChar c = kLatin.at(int(s.a % quint32(kLatin.size())));
        if (c == u'\t')
            QTest::keyClick(t, Qt::Key_Tab);
        else
            typeChar(t, c);
        m.replaceSelection(c);
        break;
    }
    case Op::TypeGreek: {
        const QChar c = kGreek.at(int(s.a % quint32(kGreek.size())));
        typeChar(t, c);
        m.replaceSelection(c);
        break;
    }
    case Op::Enter:
        if (s.a % 2)
            QTest::keyClick(t, Qt::Key_Return);
        else
            QTest::keyClick(t, Qt::Key_Enter, Qt::KeypadModifier);
        // Enter takes the line end of the text last opened, so after a CR LF file it adds one
        // position holding both characters.
        m.replaceSelection(m.lineEnd);
        break;
    case Op::ShiftEnter:
        QTest::keyClick(t, Qt::Key_Return, Qt::ShiftModifier);
        // This is one position that does not end the paragraph, so a search text can be looked for
        // across it only as part of the same paragraph.
        m.replaceSelection(QString(QChar::LineSeparator));
        break;
    case Op::Backspace:
        QTest::keyClick(t, Qt::Key_Backspace);
        m.backspace();
        break;
    case Op::Delete:
        QTest::keyClick(t, Qt::Key_Delete);
        m.deleteForward();
        break;
    case Op::SelectAll:
        QTest::keyClick(t, Qt::Key_A, Qt::ControlModifier);
        m.anchor = 0;
        m.position = int(m.units.size());
        break;
    case Op::Select: {
        // There are n + 1 places for a caret. With n = 9 and a = 25 the anchor is 5; with b = 1
        // and c = 10 the position is 5 + 10 - 6 = 9, already within the text. When b is a multiple
        // of four, any place may be the position.
        const int n = int(m.units.size());
        int anchor = int(s.a % quint32(n + 1));
        // Mostly short selections, now and then a long one.
        int position = s.b % 4 ? std::clamp(anchor + int(s.c % 13) - 6, 0, n) : int(s.c % quint32(n + 1));
        // A user cannot put the caret inside a character.
        if (m.inside(anchor))
            --anchor;
        if (m.inside(position))
            ++position;
        QTextCursor c(t->document());
        c.setPosition(anchor);
        c.setPosition(position, QTextCursor::KeepAnchor);
        t->setTextCursor(c);
        m.anchor = anchor;
        m.position = position;
        break;
    }
    case Op::KeyCut:
        QTest::keyClick(t, Qt::Key_X, Qt::ControlModifier);
        // The key does nothing without a selection and leaves the clipboard alone, unlike the menu
        // item. The text must be copied before it is removed from the model.
        if (m.anchor != m.position) {
            m.clip = {true, m.selected(), {}};
            m.replaceSelection(QString());
        }
        break;
    case Op::KeyCopy:
        QTest::keyClick(t, Qt::Key_C, Qt::ControlModifier);
        if (m.anchor != m.position)
            m.clip = {true, m.selected(), {}};
        break;
    case Op::KeyPaste:
        QTest::keyClick(t, Qt::Key_V, Qt::ControlModifier);
        // The key ignores a clipboard without text and the selection stays; the menu item in the
        // same state removes the selection.
        if (m.clip.hasText)
            m.replaceSelection(m.clip.text);
        break;
    case Op::Undo:
    case Op::Redo: {
        QTest::keyClick(t, s.op == Op::Undo ? Qt::Key_Z : Qt::Key_Y, Qt::ControlModifier);
        // How many edits one Undo takes back is the editor's affair, so the model reads the result
        // and only demands that it is a text the document had.
        const QString text = t->Text();
        if (!m.wentTo(text, t->document()->characterCount() - 1, s.op == Op::Undo)) {
            m_actFailure = differ("a text the document never had", text, m.text());
            break;
        }
        // The caret back where the model has it, as a click would put it.
        const int n = int(m.units.size());
        // The new text may be shorter, or have a surrogate pair where the old position falls, so
        // both ends are first brought into range and then out of the middle of a character.
        m.anchor = std::min(m.anchor, n);
        m.position = std::min(m.position, n);
        if (m.inside(m.anchor))
            --m.anchor;
        if (m.inside(m.position))
            --m.position;
        QTextCursor c(t->document());
        c.setPosition(m.anchor);
        c.setPosition(m.position, QTextCursor::KeepAnchor);
        t->setTextCursor(c);
        break;
    }
    case Op::SetClipboard: {
        const Clip clip = clipFor(s);
        auto* data = new QMimeData;
        if (clip.hasText)
            data->setText(clip.text);
        if (!clip.html.isEmpty())
            data->setHtml(clip.html);
        QGuiApplication::clipboard()->setMimeData(data);
        // The clipboard takes ownership of the data object; the model keeps its own copy of the
        // contents.
        m.clip = clip;
        break;
    }
    case Op::Cut:
        w->mnucut->trigger();
        // Written even when nothing is selected: the clipboard then holds an empty text and loses
        // what it had before.
        m.clip = {true, m.selected(), {}};
        m.replaceSelection(QString());
        break;
    case Op::Copy:
        w->mnucopy->trigger();
        m.clip = {true, m.selected(), {}};
        break;
    case Op::Paste:
        w->mnupaste->trigger();
        // Not tied to hasText. With no text on the clipboard this is an empty string, and the
        // selection is deleted.
        m.replaceSelection(m.clip.text);
        break;
    case Op::Find: {
        m_wantInputs = 1;
        w->mnufind->trigger();
        switch (findKind(s)) {
        case FindCancel:
        case FindEmpty: m.strsearch.clear(); break;
        case FindDefault: break;
        case FindTyped: m.strsearch = findText(s); break;
        }
        // The search starts from the old lngstart, so it has to run before that value is replaced.
        const int found = m.find(m.strsearch, m.lngstart);
        m.lngstart = found;
        if (found < 0) {
            expect(kNotFound);
        } else {
            // The next search starts one position after the beginning of this match and not after
            // its end, so overlapping matches are found: "aa" in "aaa" matches at 0 and then at 1.
            m.lngstart = found + 1;
            m.anchor = found;
            m.position = found + int(m.strsearch.size());
        }
        break;
    }
    case Op::Open: {
        // Choosing may also delete or rewrite a file, which has to be done before the command
        // looks at the disk.
        m_fileAnswer = chooseFile(s);
        m_wantFileBoxes = 1;
        w->mnuopen->trigger();
        modelOpen(m_fileAnswer);
        break;
    }
    case Op::SaveAs:
        w->mnusaveas->trigger();
        modelSaveAs(s.a % 3);
        break;
    case Op::New:
    case Op::Close:
    case Op::Save: {
        QAction* item = s.op == Op::New ? w->mnunew : s.op == Op::Close ? w->mnuclose : w->mnusave;
        item->trigger();
        expect(kNotice);
        break;
    }
    case Op::Exit:
        w->mnuexit->trigger();
        expect(kExit);
        if (s.a % 2)
            ++m.ends;
        break;
    case Op::About:
        w->mnuinfo->trigger();
        // Clearing the pointer makes the comparison in check fail, which is how a second window in
        // place of the open one is reported.
        if (m.aboutOpen && w->frminfoWindow != m_about)
            m_about = nullptr; // checked: the open window must be kept
        else
            m_about = w->frminfoWindow;
        m.aboutOpen = true;
        break;
    case Op::AboutOk:
        // Without an open window there is nothing to click and the step does nothing.
        if (!m.aboutOpen)
            break;
        if (w->frminfoWindow)
            QTest::mouseClick(w->frminfoWindow->cmdreturn, Qt::LeftButton);
        m.aboutOpen = false;
        break;
    case Op::FontBox: {
        m_wantFontBoxes = 1;
        w->mnufontname->trigger();
        // The command sets the flags before the box opens, so they stay set after a cancel too.
        m.flags = 66311;
        const FontKind kind = fontKind(s);
        if (kind != FontCancel) {
            // The dialog keeps the answer even when the text area then refuses it, so the model
            // stores it before modelFont judges it.
            m.font = fontAnswer(s, m.font);
            modelFont(m.font);
        }
        break;
    }
    case Op::Size:
        // The size leaves no mark in the model. checkFormats works it out again from the step and
        // looks for it on the selected text.
        w->mnusizes.at(int(s.a % 12))->trigger();
        break;
    case Op::StyleMenu:
    case Op::StyleButton: {
        const int style = int(s.a % 3);
        if (s.op == Op::StyleMenu) {
            QAction* items[] = {w->mnufontbold, w->mnufontitalics, w->mnufontunderline};
            items[style]->trigger();
        } else {
            const char* keys[] = {"Bold", "Italics", "Underline"};
            QTest::mouseClick(w->tlb1->widgetForAction(w->tlb1->findChild<QAction*>(QLatin1String(keys[style]))),
                              Qt::LeftButton);
        }
        // The menu item and the toolbar button share one mark, so either of them turns it over.
        bool* marks[] = {&m.bold, &m.italic, &m.underline};
        *marks[style] = !*marks[style];
        break;
    }
    case Op::AlignButton: {
        const char* keys[] = {"Left", "Center", "Right"};
        QTest::mouseClick(w->tlb1->widgetForAction(w->tlb1->findChild<QAction*>(QLatin1String(keys[s.a % 3]))),
                          Qt::LeftButton);
        break;
    }
    case Op::Time:
        w->mnutime->trigger();
        if (m.time) {
            m.time = false;
            m.timeVisible = false;
        } else {
            // The timer starts with the first use and keeps running when the label is hidden
            // later.
            m.time = m.timeVisible = m.timer = true;
            m.timeLabel = runtime::timeText(m.now.time());
        }
        break;
    case Op::Date:
        w->mnudate->trigger();
        if (m.date) {
            m.date = false;
            m.dateVisible = false;
        } else {
            m.date = m.dateVisible = true;
            m.dateLabel = runtime::dateText(m.now.date());
        }
        break;
    case Op::Tick:
        // Only a running timer ticks.
        if (!m.timer)
            break;
        {
            // The event is sent directly and handled before the call returns, so the flag lets
            // through exactly this tick and no real one.
            QTimerEvent tick(w->Timer1->timerId());
            m_ticks.sending = true;
            QCoreApplication::sendEvent(w->Timer1, &tick);
            m_ticks.sending = false;
        }
        // A tick writes the label even while it is hidden.
        m.timeLabel = runtime::timeText(m.now.time());
        break;
    case Op::Panel: {
        // The click falls on a random point across the panel at half its height. Any panel gives
        // the same result: the date and time in panel 1 and the credit in panel 2.
        const QRect g = w->stb1->panelWidget(1 + int(s.a % 8))->geometry();
        QTest::mouseClick(w->stb1, Qt::LeftButton, Qt::NoModifier, QPoint(g.left() + int(s.b % quint32(g.width())),
                                                                           g.center().y()));
        m.panel1 = runtime::dateTimeText(m.now);
        if (m.credit.isEmpty())
            m.credit = w->stb1->panelText(2); // its wording is the program's; it must not change
        break;
    }
    }
}

// ---- Checking ----

#define KT_CHECK(condition, message)                                                                                   \
    do {                                                                                                               \
        ++Run::s_checks;                                                                                               \
        if (!(condition))                                                                                              \
            return (message);                                                                                          \
    } while (false)

// The text and the number of positions come first, since the later checks of selection, search and
// format rely on them. The first difference ends the method.
QString Run::check(const Step& s, const QString& textBefore)
{
    KT_CHECK(m_actFailure.isEmpty(), m_actFailure);
    const kelvane::RichTextBox* t = w->txtkeimeno;
    const QString text = t->Text();
    const QString want = m.text();
    KT_CHECK(text == want, differ("Text()", text, want));
    KT_CHECK(edits(s.op) || text == textBefore, differ("Text() after a step that edits nothing", text, textBefore));
    // Save As and then Open of the same file gives back the very text saved.
    if (m_savedText)
        KT_CHECK(text == *m_savedText, differ("the text opened again", text, *m_savedText));
    // The document counts one character more than its text has positions, for the end of the last
    // paragraph.
    KT_CHECK(t->document()->characterCount() - 1 == m.units.size(),
             QStringLiteral("%1 positions, want %2").arg(t->document()->characterCount() - 1).arg(m.units.size()));
    const QTextCursor cursor = t->textCursor();
    KT_CHECK(cursor.anchor() == m.anchor && cursor.position() == m.position,
             QStringLiteral("selection (%1, %2), want (%3, %4)")
                 .arg(cursor.anchor())
                 .arg(cursor.position())
                 .arg(m.anchor)
                 .arg(m.position));
    KT_CHECK(t->lineEnd() == m.lineEnd, differ("the line end of new paragraphs", t->lineEnd(), m.lineEnd));

    KT_CHECK(w->windowTitle() == m.caption, differ("the caption", w->windowTitle(), m.caption));
    KT_CHECK(w->cdlcommon->FileName == m.fileName, differ("FileName", w->cdlcommon->FileName, m.fileName));
    const QString filter = m.filterSet ? kFilter : QString();
    KT_CHECK(w->cdlcommon->Filter == filter, differ("Filter", w->cdlcommon->Filter, filter));
    KT_CHECK(w->cdlcommon->Flags == m.flags, QStringLiteral("Flags %1").arg(w->cdlcommon->Flags));

    // The file box, shown with what the dialog held before the command.
    KT_CHECK(m_fileBoxes.size() == m_wantFileBoxes, QStringLiteral("%1 file boxes").arg(m_fileBoxes.size()));
    for (const FileBoxSettings& box : std::as_const(m_fileBoxes)) {
        KT_CHECK(box.flags == m_flagsBefore, QStringLiteral("file box flags %1").arg(box.flags));
        KT_CHECK(box.title.isEmpty(), QStringLiteral("file box title"));
        const QString shownFilter = m_filterBefore ? kFilter : QString();
        KT_CHECK(box.filter == shownFilter, differ("file box filter", box.filter, shownFilter));
        // The command sets the folder together with the filter, so the first box of a run has
        // neither.
        const QString folder =
            m_filterBefore ? QDir::toNativeSeparators(QCoreApplication::applicationDirPath()) : QString();
        KT_CHECK(box.initDir == folder, differ("file box folder", box.initDir, folder));
    }

    // Every box the step showed, in order.
    KT_CHECK(m_shown.size() == m_wantShown.size(),
             QStringLiteral("%1 message boxes, want %2; first: \"%3\"")
                 .arg(m_shown.size())
                 .arg(m_wantShown.size())
                 .arg(m_shown.isEmpty() ? QString() : visible(m_shown.first().text)));
    for (int i = 0; i < m_shown.size(); ++i) {
        const Shown& got = m_shown.at(i);
        const Shown& wanted = m_wantShown.at(i);
        // The guard's message ends in the failure's own text, which the model does not know, so
        // only its beginning is compared. Other boxes must match in full.
        const bool match = wanted.title == kGuardTitle
            ? got.style == wanted.style && got.title == wanted.title && got.text.startsWith(kGuardText)
            : got == wanted;
        KT_CHECK(match, QStringLiteral("message \"%1\" / %2 / \"%3\", want \"%4\" / %5 / \"%6\"")
                            .arg(visible(got.text))
                            .arg(got.style)
                            .arg(got.title, visible(wanted.text))
                            .arg(wanted.style)
                            .arg(wanted.title));
    }
    KT_CHECK(runtime::untrappedFailures() == m.untrapped,
             QStringLiteral("%1 failures reached the guard, want %2").arg(runtime::untrappedFailures()).arg(m.untrapped));

    // Find: the box offers the last answer; lngstart is -1 or a match + 1.
    KT_CHECK(m_inputDefaults.size() == m_wantInputs, QStringLiteral("%1 input boxes").arg(m_inputDefaults.size()));
    if (s.op == Op::Find)
        KT_CHECK(m_inputDefaults.size() == 1, QStringLiteral("no input box"));
    KT_CHECK(w->strsearch == m.strsearch, differ("strsearch", w->strsearch, m.strsearch));
    KT_CHECK(w->lngstart == m.lngstart, QStringLiteral("lngstart %1, want %2").arg(w->lngstart).arg(m.lngstart));
    if (m.lngstart > 0) {
        // Both sides read a no-break blank as a blank and ignore case, as the search does. The
        // comparison applies right after a Find only, because later edits may move or remove the
        // match.
        const QString at = m.units.mid(m.lngstart - 1, int(m.strsearch.size())).join(QString());
        QString a = at, b = m.strsearch;
        a.replace(QChar::Nbsp, u' ');
        b.replace(QChar::Nbsp, u' ');
        if (s.op == Op::Find)
            KT_CHECK(a.compare(b, Qt::CaseInsensitive) == 0,
                     differ("the text at lngstart - 1", at, m.strsearch));
    }

    // The clipboard holds what the last cut, copy or other program put there.
    const QMimeData* clip = QGuiApplication::clipboard()->mimeData();
    KT_CHECK((clip && clip->hasText()) == m.clip.hasText, QStringLiteral("clipboard has text"));
    KT_CHECK(QGuiApplication::clipboard()->text() == m.clip.text,
             differ("the clipboard", QGuiApplication::clipboard()->text(), m.clip.text));

    // Clock, date and status bar, as their state tables give them.
    KT_CHECK(w->mnutime->isChecked() == m.time, QStringLiteral("the mark of Ώρα"));
    // isHidden tells whether the label itself was hidden, whatever the state of the window around
    // it.
    KT_CHECK(!w->lbltime->isHidden() == m.timeVisible, QStringLiteral("lbltime shown"));
    KT_CHECK(w->Timer1->isActive() == m.timer, QStringLiteral("Timer1 running"));
    KT_CHECK(w->Timer1->interval() == 1000, QStringLiteral("Timer1 interval"));
    KT_CHECK(w->lbltime->text() == m.timeLabel, differ("lbltime", w->lbltime->text(), m.timeLabel));
    KT_CHECK(w->mnudate->isChecked() == m.date, QStringLiteral("the mark of Ημερομηνία"));
    KT_CHECK(!w->lbldate->isHidden() == m.dateVisible, QStringLiteral("lbldate shown"));
    KT_CHECK(w->lbldate->text() == m.dateLabel, differ("lbldate", w->lbldate->text(), m.dateLabel));
    KT_CHECK(w->stb1->panelText(1) == m.panel1, differ("panel 1", w->stb1->panelText(1), m.panel1));
    KT_CHECK(w->stb1->panelText(2) == m.credit, differ("panel 2", w->stb1->panelText(2), m.credit));
    // The credit's wording is learned at the first click on a panel, so an empty one needs this
    // check of its own.
    KT_CHECK(m.panel1.isEmpty() || !m.credit.isEmpty(), QStringLiteral("no credit text in panel 2"));
    for (int panel = 3; panel <= 7; ++panel)
        KT_CHECK(w->stb1->panelText(panel).isEmpty(), QStringLiteral("panel %1 written").arg(panel));
    KT_CHECK(w->stb1->panelText(8) == QLatin1String("CAPS"), QStringLiteral("panel 8"));

    // The style marks are the model's inversions, nothing else.
    KT_CHECK(w->mnufontbold->isChecked() == m.bold, QStringLiteral("the Bold mark"));
    KT_CHECK(w->mnufontitalics->isChecked() == m.italic, QStringLiteral("the Italics mark"));
    KT_CHECK(w->mnufontunderline->isChecked() == m.underline, QStringLiteral("the Underline mark"));

    // The font box opens at what it last gave, with the command's flags.
    KT_CHECK(m_fontStarts.size() == m_wantFontBoxes, QStringLiteral("%1 font boxes").arg(m_fontStarts.size()));
    if (s.op == Op::FontBox) {
        KT_CHECK(m_fontFlags.value(0) == 66311, QStringLiteral("font box flags %1").arg(m_fontFlags.value(0)));
        const kelvane::CommonDialog& d = *w->cdlcommon;
        // Compared even after a refused value, which the dialog is expected to hold on to.
        const FontValues held{d.FontName, d.FontSize, d.FontBold, d.FontItalic, d.FontUnderline, d.FontStrikethru,
                              d.Color};
        KT_CHECK(sameFont(held, m.font), QStringLiteral("the dialog holds %1, want %2").arg(fontText(held), fontText(m.font)));
    }
    KT_CHECK(t->font().strikeOut() == m.strike, QStringLiteral("the area's strikethrough"));
    if (m.back) {
        const QColor back = t->palette().color(QPalette::Base);
        // The value 0xFF0000 stands for blue here: red and green come from the two low bytes,
        // which are zero.
        KT_CHECK(back == QColor(*m.back & 0xFF, (*m.back >> 8) & 0xFF, (*m.back >> 16) & 0xFF),
                 QStringLiteral("background %1, want %2").arg(back.name()).arg(*m.back, 6, 16, QLatin1Char('0')));
    }
    const QString formats = checkFormats(s);
    KT_CHECK(formats.isEmpty(), formats);

    // One about window at most, open exactly while the model says so.
    int aboutWindows = 0;
    // Counting all top-level windows also finds an about window that the editor no longer points
    // to.
    for (QWidget* top : QApplication::topLevelWidgets())
        if (qobject_cast<frminfo*>(top) && !top->isHidden())
            ++aboutWindows;
    KT_CHECK(aboutWindows == (m.aboutOpen ? 1 : 0), QStringLiteral("%1 about windows open").arg(aboutWindows));
    KT_CHECK(bool(w->frminfoWindow) == m.aboutOpen, QStringLiteral("frminfo %1").arg(bool(w->frminfoWindow)));
    if (s.op == Op::About)
        KT_CHECK(m_about && m_about == w->frminfoWindow, QStringLiteral("About made a second window"));
    KT_CHECK(w->isVisible(), QStringLiteral("the editor window is gone"));
    KT_CHECK(m_ended == m.ends, QStringLiteral("the program ended %1 times, want %2").arg(m_ended).arg(m.ends));
    const QString files = checkFiles();
    KT_CHECK(files.isEmpty(), files);
    return {};
}

// The format that the step wrote is on every selected character.
QString Run::checkFormats(const Step& s)
{
    const kelvane::RichTextBox* t = w->txtkeimeno;
    const int from = m.selStart(), to = m.selEnd();
    // With no selection there are no characters to look at, and the step's format is not checked.
    if (from == to)
        return {};
    // Walks the runs of equal format in each paragraph that meets the selection and skips those
    // wholly outside it. Because all characters of a run share one format, testing the run once
    // covers its selected part.
    const auto each = [&](const std::function<bool(const QTextCharFormat&)>& holds, const char* what) -> QString {
        for (QTextBlock b = t->document()->findBlock(from); b.isValid() && b.position() < to; b = b.next()) {
            for (auto it = b.begin(); !it.atEnd(); ++it) {
                const QTextFragment f = it.fragment();
                if (f.position() + f.length() <= from || f.position() >= to)
                    continue;
                ++s_checks;
                if (!holds(f.charFormat()))
                    return QStringLiteral("%1 not on the characters at %2").arg(QLatin1String(what)).arg(f.position());
            }
        }
        return {};
    };
    switch (s.op) {
    case Op::StyleMenu:
    case Op::StyleButton: {
        const int style = int(s.a % 3);
        if (style == 0)
            return each([&](const QTextCharFormat& f) { return (f.fontWeight() >= QFont::Bold) == m.bold; }, "bold");
        if (style == 1)
            return each([&](const QTextCharFormat& f) { return f.fontItalic() == m.italic; }, "italic");
        return each([&](const QTextCharFormat& f) { return f.fontUnderline() == m.underline; }, "underline");
    }
    case Op::Size: {
        const double size = 8 + 2 * int(s.a % 12);
        return each([&](const QTextCharFormat& f) { return f.fontPointSize() == size; }, "the size");
    }
    case Op::FontBox: {
        const FontValues& v = m.font;
        // A cancelled box writes nothing, and a refused value stops the command part way, so no
        // complete format can be expected.
        if (fontKind(s) == FontCancel || !validSize(v.size) || (v.color & 0xFF000000))
            return {};
        return each(
            [&](const QTextCharFormat& f) {
                return (v.name.isEmpty() || f.fontFamilies().toStringList().value(0) == v.name)
                    && f.fontPointSize() == double(v.size) && (f.fontWeight() >= QFont::Bold) == v.bold
                    && f.fontItalic() == v.italic && f.fontUnderline() == v.underline;
            },
            "the font box's font");
    }
    case Op::AlignButton: {
        const Qt::Alignment want[] = {Qt::AlignLeft, Qt::AlignHCenter, Qt::AlignRight};
        // The last selected character decides, not the end of the selection. In "ab", LF, "cd"
        // with positions 0 to 3 selected, position 2 is the first paragraph's end, so the second
        // paragraph is not expected to change.
        const QTextBlock last = t->document()->findBlock(std::max(from, to - 1));
        for (QTextBlock b = t->document()->findBlock(from); b.isValid(); b = b.next()) {
            ++s_checks;
            if ((b.blockFormat().alignment() & Qt::AlignHorizontal_Mask) != want[s.a % 3])
                return QStringLiteral("alignment of the paragraph at %1").arg(b.position());
            if (b == last)
                break;
        }
        return {};
    }
    default: return {};
    }
}

// No file but the Save As target is ever written, and that one holds the
// old bytes or the whole new text; nothing else appears in the folder.
QString Run::checkFiles()
{
    QMap<QString, FileModel> seen;
    // Hidden and system entries are listed as well, so a temporary file left behind by Save As
    // would show up.
    QDirIterator it(m_dir.path(), QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString full = it.next();
        const QString name = QDir(m_dir.path()).relativeFilePath(full);
        if (it.fileInfo().isDir()) {
            seen.insert(name, FileModel{{}, {}, false, true});
        } else {
            QFile f(full);
            if (!f.open(QIODevice::ReadOnly))
                return QStringLiteral("%1 cannot be read").arg(name);
            seen.insert(name, FileModel{f.readAll(), {}, true, false});
        }
    }
    ++s_checks;
    // The names are compared first; after that each entry of the model has its counterpart in what
    // was read.
    if (seen.keys() != m.files.keys())
        return QStringLiteral("the folder holds %1, want %2")
            .arg(seen.keys().join(u' '), QStringList(m.files.keys()).join(u' '));
    for (auto f = m.files.cbegin(); f != m.files.cend(); ++f) {
        ++s_checks;
        const FileModel& got = seen[f.key()];
        // Only the kind and the bytes are compared, as the folder cannot tell the text or its
        // validity.
        if (got.folder != f->folder || got.bytes != f->bytes)
            return QStringLiteral("%1 holds %2 bytes \"%3\", want %4 bytes \"%5\"")
                .arg(f.key())
                .arg(got.bytes.size())
                .arg(visible(QString::fromUtf8(got.bytes), 60))
                .arg(f->bytes.size())
                .arg(visible(QString::fromUtf8(f->bytes), 60));
    }
    return {};
}

} // namespace

class tst_kelvane_random : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void randomSequences();
    void cleanupTestCase();
};

void tst_kelvane_random::initTestCase()
{
    // Process-wide, so it has to be set before the first window is built; the last function puts
    // the C locale back.
    QLocale::setDefault(QLocale(QLocale::Greek, QLocale::Greece));
}

void tst_kelvane_random::cleanupTestCase()
{
    QLocale::setDefault(QLocale::c());
}

void tst_kelvane_random::randomSequences()
{
    QStringList families;
    // At most four public families are used. They come from the machine, so one seed can choose
    // different fonts on two machines.
    for (const QString& family : QFontDatabase::families())
        if (!QFontDatabase::isPrivateFamily(family) && families.size() < 4)
            families.append(family);

    testsupport::RandomRun<Step> run;
    run.make = makeStep;
    run.describe = describe;
    // Each call builds a new window, folder and model, so a shortened sequence starts from the
    // same state as the full one.
    run.play = [&](const std::vector<Step>& steps) {
        Run subject(families);
        return subject.play(steps);
    };
    const quint32 seed = run.seedFrom(20240809);
    const int steps = run.stepsFrom(3000);
    // Straight to stderr: a long run outlives the test library's cap on the
    // messages it shows.
    std::fprintf(stderr, "Kelvane random run: KT_SEED=%u KT_STEPS=%d\n", seed, steps);
    // Comes back empty when the whole sequence held. The totals are printed before the verdict, so
    // a failing run shows them too.
    const QString failure = run.run(seed, steps);
    std::fprintf(stderr, "%lld steps played, %lld invariant checks, texts up to %lld positions\n",
                 static_cast<long long>(Run::s_steps), static_cast<long long>(Run::s_checks),
                 static_cast<long long>(Run::s_longest));
    QVERIFY2(failure.isEmpty(), qPrintable(failure));
}

// The time limit must be in the environment before qExec starts. It is given in milliseconds,
// 604800000 being seven days, and a limit the user has set is kept.
int main(int argc, char** argv)
{
    // The program's own application object: it is the guard for what escapes
    // an event handler.
    runtime::Application app(argc, argv);
    // A run of a length given by hand may take longer than the test
    // library's watchdog allows one test function.
    if (qEnvironmentVariableIsSet("KT_STEPS") && !qEnvironmentVariableIsSet("QTEST_FUNCTION_TIMEOUT"))
        qputenv("QTEST_FUNCTION_TIMEOUT", "604800000");
    QTEST_DISABLE_KEYPAD_NAVIGATION
    tst_kelvane_random test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_kelvane_random.moc"
