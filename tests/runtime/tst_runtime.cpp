// SPDX-FileCopyrightText: 2026 Seed 814351b9 maintainers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "runtime/application.h"
#include "runtime/failure.h"
#include "runtime/filename.h"
#include "runtime/fonts.h"
#include "runtime/inputbox.h"
#include "runtime/msgbox.h"
#include "runtime/regional.h"
#include "runtime/style.h"
#include "runtime/twips.h"
#include "support/look.h"
#include "support/modal.h"
#include "support/scripted.h"

#include <QAbstractButton>
#include <QDialogButtonBox>
#include <QFontDatabase>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTranslator>
#include <algorithm>
#include <cmath>

using namespace runtime;

class tst_runtime : public QObject {
    Q_OBJECT

private slots:
    // QtTest calls this after each test and each data row, so a locale set by one doesn't leak
    // into the next. Translations are not touched here: greekDialogTexts leaves the Greek ones in,
    // and oneLanguagePerRun takes them out.
    void cleanup() { QLocale::setDefault(QLocale::c()); }

    void namesKeepTheirBytes_data();
    void namesKeepTheirBytes();

    void messageBoxStyles_data();
    void messageBoxStyles();
    void messageBoxShowsTextAsPlainText();
    void messageBoxPresenterIsReplaceable();
    void inputBoxReturnsFieldOrEmptyOnCancel();
    void guardTellsUserAndGoesOn();
    void guardedPassesSignalArguments();
    void dateAndTimeFollowTheLocale();
    void toSingleReadsRegionalNumbers_data();
    void toSingleReadsRegionalNumbers();
    void twipsToPixels();
    void greekDialogTexts();
    void oneLanguagePerRun();
    void messageBoxAsWideAsItsTitle_data();
    void messageBoxAsWideAsItsTitle();
    void largestSizeThatFits_data();
    void largestSizeThatFits();
    void longestTimesAndDates();
    void screenFontsOnceByName();
    void applicationCatchesWhatEscapesEventHandlers();
    void contrastByRelativeLuminance_data();
    void contrastByRelativeLuminance();
    void readableNearestToTheColourWanted_data();
    void readableNearestToTheColourWanted();
    void ringStandsOutOfThePalette_data();
    void ringStandsOutOfThePalette();
    void focusCueInTheBoxes_data();
    void focusCueInTheBoxes();
};

// What the real box shows for each style, and what each of its buttons answers.
void tst_runtime::messageBoxStyles_data()
{
    // The style is a sum of a button choice and an icon: 4 alone gives Yes and No without an icon,
    // and 36 = 32 + 4 gives the same buttons with the question icon. Buttons and answers are
    // paired by position, so Yes answers 6 and No answers 7.
    QTest::addColumn<int>("style");
    QTest::addColumn<int>("icon");
    QTest::addColumn<QList<int>>("buttons");
    QTest::addColumn<QList<int>>("answers");
    QTest::newRow("4 yes/no, no icon") << 4 << int(QMessageBox::NoIcon)
                                       << QList<int>{QMessageBox::Yes, QMessageBox::No} << QList<int>{6, 7};
    QTest::newRow("16 error, OK") << 16 << int(QMessageBox::Critical) << QList<int>{QMessageBox::Ok}
                                  << QList<int>{1};
    QTest::newRow("36 question, yes/no") << 36 << int(QMessageBox::Question)
                                         << QList<int>{QMessageBox::Yes, QMessageBox::No} << QList<int>{6, 7};
    QTest::newRow("64 information, OK") << 64 << int(QMessageBox::Information) << QList<int>{QMessageBox::Ok}
                                        << QList<int>{1};
}

void tst_runtime::messageBoxStyles()
{
    QFETCH(int, style);
    QFETCH(int, icon);
    QFETCH(QList<int>, buttons);
    QFETCH(QList<int>, answers);
    // A sorted copy is compared with the buttons seen, because their order on screen depends on
    // the platform. The original list stays as it is, since its positions pair with the answers.
    QList<int> shown = buttons;
    std::sort(shown.begin(), shown.end());
    // Pressing a button closes the box, so each button needs a box of its own.
    for (int i = 0; i < buttons.size(); ++i) {
        testsupport::SeenMessageBox seen;
        // Must come before showMessageBox, which doesn't return until something presses a button.
        testsupport::pressOnNextMessageBox(QMessageBox::StandardButton(buttons.at(i)), seen);
        const int answer = showMessageBox(QStringLiteral("Κείμενο"), style, QStringLiteral("Τίτλος"));
        QCOMPARE(answer, answers.at(i));
        QCOMPARE(seen.icon, icon);
        QCOMPARE(seen.title, QStringLiteral("Τίτλος"));
        QCOMPARE(seen.buttons, shown);
    }
}

void tst_runtime::messageBoxShowsTextAsPlainText()
{
    QString shown;
    testsupport::whenModal([&](QWidget* w) {
        auto* box = qobject_cast<QMessageBox*>(w);
        // With automatic detection Qt would take the tags for markup and show the name in bold
        // without them. A file name in a message has to appear as it is.
        QCOMPARE(box->textFormat(), Qt::PlainText);
        shown = box->text();
        // The click ends the box's event loop; without it showMessageBox would wait on. The text
        // was copied to an outer variable because the box is looked at only while it is open.
        box->button(QMessageBox::Ok)->click();
    });
    showMessageBox(QStringLiteral("<b>a.txt</b>"), 16, QStringLiteral("t"));
    QCOMPARE(shown, QStringLiteral("<b>a.txt</b>"));
}

void tst_runtime::messageBoxPresenterIsReplaceable()
{
    {
        // The script replaces the presenter behind MsgBox only while it lives, so the inner block
        // sets where the real box returns. It gives the listed answer and records what would have
        // been shown.
        testsupport::ScriptedMessages script({AnswerNo});
        QCOMPARE(MsgBox(QStringLiteral("a"), 36, QStringLiteral("b")), int(AnswerNo));
        QCOMPARE(script.shown.size(), 1);
        QCOMPARE(script.shown.at(0).style, 36);
        QCOMPARE(script.shown.at(0).title, QStringLiteral("b"));
    }
    // The real box is back once the script is gone.
    testsupport::whenModal([](QWidget* w) { qobject_cast<QMessageBox*>(w)->button(QMessageBox::Ok)->click(); });
    // This goes through MsgBox again, not showMessageBox, to show that the presenter itself was
    // put back. The callback above presses OK in the real box.
    QCOMPARE(MsgBox(QStringLiteral("a"), 64, QStringLiteral("b")), int(AnswerOK));
}

void tst_runtime::inputBoxReturnsFieldOrEmptyOnCancel()
{
    QString label;
    testsupport::whenModal([&](QWidget* w) {
        label = w->findChild<QLabel*>()->text();
        QCOMPARE(w->windowTitle(), QStringLiteral("Εύρεση"));
        auto* field = w->findChild<QLineEdit*>();
        QCOMPARE(field->text(), QStringLiteral("παλιό"));
        // The text is changed before OK, so the result can only come from the field and not from
        // the initial value passed in.
        field->setText(QStringLiteral("νέο"));
        w->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
    });
    QCOMPARE(showInputBox(QStringLiteral("Εύρεση κειμένου:"), QStringLiteral("Εύρεση"), QStringLiteral("παλιό")),
             QStringLiteral("νέο"));
    QCOMPARE(label, QStringLiteral("Εύρεση κειμένου:"));

    testsupport::whenModal(
        [](QWidget* w) { w->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Cancel)->click(); });
    // Cancel gives an empty text even though the field still held its initial value. QCOMPARE
    // treats a null and an empty QString as equal, so this doesn't tell the two apart.
    QCOMPARE(showInputBox(QStringLiteral("p"), QStringLiteral("t"), QStringLiteral("παλιό")), QString());
}

void tst_runtime::guardTellsUserAndGoesOn()
{
    testsupport::ScriptedMessages script;
    // The count runs on for the whole process and other tests add to it, so only the difference is
    // compared.
    const int before = untrappedFailures();
    bool after = false;
    guard([] { throw Failure(QStringLiteral("δίσκος")); });
    // An exception of the standard library is caught and reported just as a Failure is.
    guard([] { throw std::runtime_error("plain"); });
    // Runs after two guarded failures to show that control came back normally each time. As it
    // throws nothing, it adds neither a message nor a count.
    guard([&] { after = true; });
    QVERIFY(after);
    QCOMPARE(untrappedFailures(), before + 2);
    QCOMPARE(script.shown.size(), 2);
    // Style 16 is the error icon with a single OK button: the user is told and has nothing to
    // choose.
    QCOMPARE(script.shown.at(0).style, 16);
    QVERIFY(script.shown.at(0).text.contains(QStringLiteral("δίσκος")));
}

void tst_runtime::guardedPassesSignalArguments()
{
    testsupport::ScriptedMessages script;
    QTimer source;
    int got = 0;
    // guarded wraps the function in a callable that takes the same arguments, so it can serve as a
    // slot.
    auto slot = guarded([&](int v) {
        // Stored before the throw, so that finding 42 afterwards proves both that the argument
        // arrived and that the exception stopped at the wrapper.
        got = v;
        throw Failure(QStringLiteral("x"));
    });
    slot(42);
    QCOMPARE(got, 42);
    QCOMPARE(script.shown.size(), 1);
}

void tst_runtime::dateAndTimeFollowTheLocale()
{
    // An afternoon hour with one-digit day, month, minute and second, so that padding and the
    // 12-hour clock both show in the texts.
    const QDateTime moment(QDate(2024, 3, 5), QTime(14, 7, 9));
    QLocale::setDefault(QLocale(QLocale::Greek, QLocale::Greece));
    // A default-constructed QLocale takes the default current at that moment, so it has to follow
    // setDefault.
    const QLocale el;
    QCOMPARE(dateText(moment.date()), el.toString(moment.date(), QLocale::ShortFormat));
    QVERIFY(timeText(moment.time()).contains(QStringLiteral("07:09")) || timeText(moment.time()).contains(QStringLiteral("7:09")));
    QVERIFY(timeText(moment.time()).contains(QStringLiteral("09")));
    QCOMPARE(dateTimeText(moment), dateText(moment.date()) + u' ' + timeText(moment.time()));

    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    // Month first, no leading zeros and a two-digit year, as the American short format has it.
    QCOMPARE(dateText(moment.date()), QStringLiteral("3/5/24"));
    // 14:07:09 becomes 2:07:09 PM. Start and end are checked apart because the kind of space
    // before PM differs between versions of the locale data.
    QVERIFY(timeText(moment.time()).startsWith(QStringLiteral("2:07:09")));
    QVERIFY(timeText(moment.time()).endsWith(QStringLiteral("PM")));
    // No time-zone text in any locale's long format.
    for (auto lang : {QLocale::German, QLocale::French, QLocale::Japanese, QLocale::Greek}) {
        QLocale::setDefault(QLocale(lang));
        // 1:02:03 has its only 3 in the seconds, so finding one proves that they were kept. A
        // blank at the end would be left behind if the zone were cut off without the space before
        // it.
        const QString t = timeText(QTime(1, 2, 3));
        QVERIFY2(t.contains(u'3') && !t.contains(QStringLiteral("UTC")) && !t.endsWith(u' '), qPrintable(t));
    }

    // setClock returns the clock it replaces, which has to be handed back. The new one refers to a
    // local variable, so it must not outlive this test.
    const auto restore = setClock([&] { return moment; });
    QCOMPARE(now(), moment);
    setClock(restore);
    // The real clock runs again. Up to five seconds are allowed between the two readings.
    QVERIFY(qAbs(now().secsTo(QDateTime::currentDateTime())) < 5);
    // The loop above ended with Greek, which would group the thousands as 2.024; the helper gives
    // bare digits.
    QCOMPARE(integerText(2024), QStringLiteral("2024"));
}

// A value of 0 in the rows that fail is only a filler, since the test doesn't compare it there.
void tst_runtime::toSingleReadsRegionalNumbers_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<float>("value");
    QTest::newRow("integer") << "el_GR" << "12" << true << 12.0f;
    QTest::newRow("greek comma fraction") << "el_GR" << "12,5" << true << 12.5f;
    QTest::newRow("english point fraction") << "en_US" << "12.5" << true << 12.5f;
    QTest::newRow("blanks around") << "en_US" << " 14 " << true << 14.0f;
    QTest::newRow("letters") << "en_US" << "abc" << false << 0.0f;
    QTest::newRow("empty") << "en_US" << "" << false << 0.0f;
    // A valid number for a double, but a float ends near 3.4e38, so it must be refused and not
    // turned into infinity.
    QTest::newRow("past single range") << "en_US" << "1e39" << false << 0.0f;
    QTest::newRow("negative") << "en_US" << "-3" << true << -3.0f;
}

void tst_runtime::toSingleReadsRegionalNumbers()
{
    QFETCH(QString, locale);
    QFETCH(QString, text);
    QFETCH(bool, ok);
    QFETCH(float, value);
    QLocale::setDefault(QLocale(locale));
    const auto result = toSingle(text);
    QCOMPARE(result.has_value(), ok);
    // The result is empty when the text was refused, and reading it then would be undefined.
    if (ok)
        QCOMPARE(*result, value);
}

void tst_runtime::twipsToPixels()
{
    // One pixel is 15 twips, from 1440 twips and 96 pixels to the inch: 11880 / 15 = 792.
    QCOMPARE(twips(11880), 792);
    // The four numbers are left, top, width and height, each divided by 15: 120 gives 8, 720 gives
    // 48, 11655 gives 777 and 6495 gives 433.
    QCOMPARE(twipsRect(120, 720, 11655, 6495), QRect(8, 48, 777, 433));
    QCOMPARE(twipsSize(6195, 1320), QSize(413, 88));
}

void tst_runtime::greekDialogTexts()
{
    QLocale::setDefault(QLocale(QLocale::English));
    // False means that no translations are in use; English is the language of the source texts.
    QVERIFY(!installTranslations());
    QLocale::setDefault(QLocale(QLocale::Greek, QLocale::Greece));
    QVERIFY(installTranslations());
    QStringList texts;
    testsupport::whenModal([&](QWidget* w) {
        auto* box = qobject_cast<QMessageBox*>(w);
        for (QAbstractButton* b : box->buttons())
            texts.append(b->text().remove(u'&'));
        box->button(QMessageBox::No)->click();
    });
    showMessageBox(QStringLiteral("x"), 4, QStringLiteral("y"));
    QStringList expected{QStringLiteral("Ναι"), QStringLiteral("Όχι")};
    // Both lists are sorted because platforms place Yes and No in different orders.
    texts.sort();
    expected.sort();
    QCOMPARE(texts, expected);
    // Qt looks up the texts of its standard buttons under the context QPlatformTheme, so a
    // translation under another one would never be found.
    QCOMPARE(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("Άκυρο"));
    QCOMPARE(QCoreApplication::translate("QFileDialog", "Look in:"), QStringLiteral("Αναζήτηση σε:"));
}

void tst_runtime::oneLanguagePerRun()
{
    QLocale::setDefault(QLocale(QLocale::Greek, QLocale::Greece));
    QVERIFY(installTranslations());
    // The file box's own words, each under the key Qt asks with.
    QCOMPARE(QCoreApplication::translate("QFileDialog", "All Files (*)"), QStringLiteral("Όλα τα αρχεία (*)"));
    QCOMPARE(QCoreApplication::translate("QFileSystemModel", "Computer"), QStringLiteral("Υπολογιστής"));
    // The third argument belongs to the lookup key. Without it the same word would be looked up as
    // another entry.
    QCOMPARE(QCoreApplication::translate("QFileSystemModel", "Type", "All other platforms"), QStringLiteral("Τύπος"));
    QCOMPARE(QCoreApplication::translate("QAbstractFileIconProvider", "Folder", "All other platforms"),
             QStringLiteral("Φάκελος"));
    QCOMPARE(QCoreApplication::translate("kelvane::FontBox", "Font"), QStringLiteral("Γραμματοσειρά"));
    // Out again for another language, in the same run.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    QVERIFY(!installTranslations());
    // With no translator installed, translate() gives the source text back. Getting English here
    // shows that the second call removed the Greek texts and didn't just add nothing.
    QCOMPARE(QCoreApplication::translate("QFileSystemModel", "Computer"), QStringLiteral("Computer"));
    QCOMPARE(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("Cancel"));
}

void tst_runtime::messageBoxAsWideAsItsTitle_data()
{
    // Titles and texts are chosen so that either can be the wider one. The one-letter text leaves
    // the title alone to decide the width.
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("text");
    QTest::newRow("the replace question") << QStringLiteral("Το αρχείο ήδη υπάρχει!")
                                          << QStringLiteral("Να αντικατασταθεί?");
    QTest::newRow("a long title, one letter") << QStringLiteral("Η συγκεκριμένη λειτουργία δεν είναι διαθέσιμη")
                                              << QStringLiteral("x");
    QTest::newRow("a short title") << QStringLiteral("Έξοδος?") << QStringLiteral("Έξοδος από το πρόγραμμα?");
}

void tst_runtime::messageBoxAsWideAsItsTitle()
{
    QFETCH(QString, title);
    QFETCH(QString, text);
    int width = 0;
    testsupport::whenModal([&](QWidget* box) {
        // Read while the box is open, when its layout has been done.
        width = box->width();
        static_cast<QMessageBox*>(box)->button(QMessageBox::No)->click();
    });
    showMessageBox(text, 36, title);
    // The title in bold, with room for the frame's icon and three buttons.
    QFont font = QApplication::font("QMdiSubWindowTitleBar");
    font.setBold(true);
    const QFontMetrics metrics(font);
    // The room beside the title is four times the font's height, so with a height of 20 pixels the
    // box must be at least 80 wider than its title.
    QVERIFY2(width >= metrics.horizontalAdvance(title) + 4 * metrics.height(), qPrintable(QString::number(width)));
    // Holds the box to the helper's own figure as well, besides the independent estimate above.
    QVERIFY(width >= titleRoom(title));
}

void tst_runtime::largestSizeThatFits_data()
{
    QTest::addColumn<QStringList>("texts");
    QTest::addColumn<int>("roomAtOwnSize"); // how much of the texts' width at the font's own size
    QTest::addColumn<bool>("ownSize");
    // At 100 percent each text has exactly its own width as room. That still counts as fitting, so
    // the size must not drop.
    QTest::newRow("fits at its own size") << QStringList{"Bold", "Italics"} << 100 << true;
    QTest::newRow("needs a tenth less") << QStringList{"Underline", "Show Date"} << 90 << false;
    QTest::newRow("needs half") << QStringList{"10:00:33 π.μ."} << 50 << false;
    // Five percent is too little even for the smallest size allowed, so the answer is that floor
    // and the text stays too wide.
    QTest::newRow("nothing fits") << QStringList{"22/12/26 10:00:32 π.μ."} << 5 << false;
}

void tst_runtime::largestSizeThatFits()
{
    QFETCH(QStringList, texts);
    QFETCH(int, roomAtOwnSize);
    QFETCH(bool, ownSize);
    QFont font = QApplication::font();
    font.setPointSizeF(12);
    QList<TextRoom> rooms;
    for (const QString& t : std::as_const(texts))
        rooms.append({t, QFontMetrics(font).horizontalAdvance(t) * roomAtOwnSize / 100});
    const qreal size = fittingPointSize(font, rooms);
    if (ownSize) {
        QCOMPARE(size, 12.0);
        return;
    }
    QVERIFY(size < 12.0 && size >= kSmallestPointSize);
    // Sizes go in steps of half a point. 10.5 doubled is 21 and equals its floor, while 10.3
    // doubled is 20.6 and would fail.
    QCOMPARE(size * 2, std::floor(size * 2));
    // Measures every text afresh at the given size, apart from the code under test. One text that
    // is too wide is enough to reject the size, as all of them share it.
    const auto fitsAt = [&](qreal points) {
        QFont f = font;
        f.setPointSizeF(points);
        for (const TextRoom& r : std::as_const(rooms))
            if (QFontMetrics(f).horizontalAdvance(r.text) > r.room)
                return false;
        return true;
    };
    // The largest that fits, or the floor when none does.
    QCOMPARE(fitsAt(size), size > kSmallestPointSize || fitsAt(kSmallestPointSize));
    // Tries each half step between the result and 12. For a result of 10.5 these are 11.0 and
    // 11.5, and neither may fit, or a larger size was passed over.
    for (qreal larger = size + 0.5; larger < 12.0; larger += 0.5)
        QVERIFY2(!fitsAt(larger), qPrintable(QString::number(larger)));
}

void tst_runtime::longestTimesAndDates()
{
    const QFont font = QApplication::font();
    for (const QLocale& locale : {QLocale(QLocale::Greek, QLocale::Greece), QLocale(QLocale::English),
                                  QLocale(QLocale::German, QLocale::Germany)}) {
        QLocale::setDefault(locale);
        const QFontMetrics metrics(font);
        const auto widestOf = [&](const QStringList& texts) {
            int w = 0;
            for (const QString& t : texts)
                w = std::max(w, metrics.horizontalAdvance(t));
            return w;
        };
        // No time of day, date or moment is wider than the longest shapes.
        QStringList times;
        // Steps of 7 minutes keep the number of samples small yet reach every minute value, since
        // 7 and 60 share no factor. The seconds run against the minutes: minute 0 has 59 and
        // minute 7 has 52.
        for (int minute = 0; minute < 24 * 60; minute += 7)
            times.append(timeText(QTime(minute / 60, minute % 60, 59 - minute % 60)));
        QVERIFY(widestOf(times) <= widestOf(longestTimes(font)));
        QStringList dates;
        // Every third day from December 2023 to the end of 2024 takes in each month, with days of
        // one and of two digits.
        for (QDate day(2023, 12, 1); day.year() < 2025; day = day.addDays(3))
            dates.append(dateText(day));
        QVERIFY(widestOf(dates) <= widestOf(longestDates(font)));
        // Day, month, hour, minute and second all have two digits here, which makes the text long
        // in each part.
        QVERIFY(widestOf({dateTimeText(QDateTime(QDate(2024, 12, 28), QTime(22, 58, 58)))})
                <= widestOf(longestMoments(font)));
        // AM and PM are both there where the locale has them.
        if (timeText(QTime(1, 0)).contains(locale.amText())) {
            const QStringList shapes = longestTimes(font);
            QVERIFY(std::any_of(shapes.begin(), shapes.end(),
                                [&](const QString& t) { return t.contains(locale.pmText()); }));
            QVERIFY(std::any_of(shapes.begin(), shapes.end(),
                                [&](const QString& t) { return t.contains(locale.amText()); }));
        }
    }
}

void tst_runtime::screenFontsOnceByName()
{
    const QStringList fonts = screenFonts();
    QVERIFY(!fonts.isEmpty());
    // Qt adds the foundry in brackets when several offer the same family, as in "C059 [urw]". The
    // list must show the bare name, and show it once.
    for (const QString& name : fonts)
        QVERIFY2(!name.contains(u'[') && fonts.count(name) == 1, qPrintable(name));
    // Every family of the database is there by its name, in its order.
    QStringList expected;
    // Builds the expected list separately: private families are left out, the name is cut before "
    // [", and a repeated name keeps the place where it first came up.
    for (const QString& family : QFontDatabase::families())
        if (!QFontDatabase::isPrivateFamily(family) && !expected.contains(family.section(QStringLiteral(" ["), 0, 0)))
            expected.append(family.section(QStringLiteral(" ["), 0, 0));
    // Compares the order as well as the names.
    QCOMPARE(fonts, expected);
    QCOMPARE(familyName(QStringLiteral("C059 [urw]")), QStringLiteral("C059"));
    QCOMPARE(familyName(QStringLiteral("DejaVu Sans")), QStringLiteral("DejaVu Sans"));
}

namespace {
// Its only purpose is to let an exception out of an event handler. Other event types go on to
// QObject as usual.
class Throwing : public QObject {
protected:
    bool event(QEvent* e) override
    {
        if (e->type() == QEvent::User)
            throw Failure(QStringLiteral("από συμβάν"));
        return QObject::event(e);
    }
};
} // namespace

void tst_runtime::applicationCatchesWhatEscapesEventHandlers()
{
    testsupport::ScriptedMessages script;
    Throwing target;
    QEvent event(QEvent::User);
    // sendEvent delivers at once through the application object's notify(), so the message is
    // already recorded on the next line. The catching depends on the runtime::Application made in
    // main; a plain QApplication would let the exception through.
    QCoreApplication::sendEvent(&target, &event);
    QCOMPARE(script.shown.size(), 1);
    QVERIFY(script.shown.at(0).text.contains(QStringLiteral("από συμβάν")));
}

void tst_runtime::contrastByRelativeLuminance_data()
{
    QTest::addColumn<QColor>("a");
    QTest::addColumn<QColor>("b");
    QTest::addColumn<double>("ratio");
    // The ratio is (lighter + 0.05) / (darker + 0.05) on relative luminance. White is 1 and black
    // 0, so 1.05 / 0.05 = 21, the largest possible.
    QTest::newRow("black on white") << QColor(Qt::black) << QColor(Qt::white) << 21.0;
    QTest::newRow("either way round") << QColor(Qt::white) << QColor(Qt::black) << 21.0;
    QTest::newRow("a colour on itself") << QColor(0x30, 0x8C, 0xC6) << QColor(0x30, 0x8C, 0xC6) << 1.0;
    // The lightest grey that reads on white at 4.5:1, and pure red.
    QTest::newRow("#767676 on white") << QColor(0x76, 0x76, 0x76) << QColor(Qt::white) << 4.54;
    // Pure red has a luminance of 0.2126, so 1.05 / 0.2626 gives just under 4.0.
    QTest::newRow("red on white") << QColor(Qt::red) << QColor(Qt::white) << 4.0;
    // Pure blue has a luminance of 0.0722, so 0.1222 / 0.05 gives 2.44.
    QTest::newRow("blue on black") << QColor(Qt::blue) << QColor(Qt::black) << 2.44;
}

void tst_runtime::contrastByRelativeLuminance()
{
    QFETCH(QColor, a);
    QFETCH(QColor, b);
    QFETCH(double, ratio);
    // The expected ratios are rounded to two decimals, hence the tolerance of 0.01.
    QVERIFY2(std::fabs(contrastRatio(a, b) - ratio) < 0.01, qPrintable(QString::number(contrastRatio(a, b))));
}

void tst_runtime::readableNearestToTheColourWanted_data()
{
    QTest::addColumn<QColor>("wanted");
    QTest::addColumn<QColor>("ground");
    QTest::addColumn<double>("ratio");
    QTest::addColumn<QColor>("readable");
    const QColor black(Qt::black), white(Qt::white), grey(0x77, 0x77, 0x77);
    QTest::newRow("white on black stays") << white << black << 4.5 << white;
    QTest::newRow("#767676 on white stays") << QColor(0x76, 0x76, 0x76) << white << 4.5 << QColor(0x76, 0x76, 0x76);
    // #757575 is the darkest grey at 4.5:1 on black, #767676 the lightest on white.
    QTest::newRow("a dark desktop's #3d3d3d on black") << QColor(0x3D, 0x3D, 0x3D) << black << 4.5
                                                       << QColor(0x75, 0x75, 0x75);
    QTest::newRow("black on black") << black << black << 4.5 << QColor(0x75, 0x75, 0x75);
    QTest::newRow("#777777 on white, a step darker") << grey << white << 4.5 << QColor(0x76, 0x76, 0x76);
    QTest::newRow("a colour keeps its hue") << QColor(0x00, 0x00, 0x80) << black << 4.5 << QColor(0x6D, 0x6D, 0xB6);
    // Neither end reaches 7:1 on #777777; black comes nearer.
    QTest::newRow("out of reach") << grey << grey << 7.0 << black;
}

void tst_runtime::readableNearestToTheColourWanted()
{
    QFETCH(QColor, wanted);
    QFETCH(QColor, ground);
    QFETCH(double, ratio);
    QFETCH(QColor, readable);
    const QColor got = readableOn(wanted, ground, ratio);
    QCOMPARE(got, readable);
    QVERIFY(contrastRatio(got, ground) >= ratio || got == QColor(Qt::black) || got == QColor(Qt::white));
}

void tst_runtime::ringStandsOutOfThePalette_data()
{
    // The first four colours fill the palette. Face and backdrop are the two surfaces the ring
    // touches, and ring is the palette colour that must be picked.
    QTest::addColumn<QColor>("window");
    QTest::addColumn<QColor>("text");
    QTest::addColumn<QColor>("highlight");
    QTest::addColumn<QColor>("highlightedText");
    QTest::addColumn<QColor>("face");
    QTest::addColumn<QColor>("backdrop");
    QTest::addColumn<QColor>("ring");
    const QColor grey(0xEF, 0xEF, 0xEF), blue(0x30, 0x8C, 0xC6), dark(0x35, 0x35, 0x35);
    QTest::newRow("a button on grey") << grey << QColor(Qt::black) << blue << QColor(Qt::white) << grey << grey
                                      << QColor(Qt::black);
    // Black vanishes on the face, with a ratio of 1. White has 21 on the face and about 3.7 on the
    // blue, and that worst value still beats the grey's 3.2.
    QTest::newRow("a black box on the highlight")
        << grey << QColor(Qt::black) << blue << QColor(Qt::white) << QColor(Qt::black) << blue << QColor(Qt::white);
    QTest::newRow("dark theme") << dark << QColor(Qt::white) << QColor(0x2A, 0x82, 0xDA) << QColor(Qt::white)
                                << dark << dark << QColor(Qt::white);
    // High contrast: black on white text roles, the highlight the only colour.
    QTest::newRow("white face and ground, black text of no role")
        << QColor(Qt::white) << QColor(Qt::white) << QColor(0x80, 0x00, 0x80) << QColor(Qt::white)
        << QColor(Qt::white) << QColor(Qt::white) << QColor(0x80, 0x00, 0x80);
}

// The candidate whose worst contrast is the best, whatever the theme.
void tst_runtime::ringStandsOutOfThePalette()
{
    QFETCH(QColor, window);
    QFETCH(QColor, text);
    QFETCH(QColor, highlight);
    QFETCH(QColor, highlightedText);
    QFETCH(QColor, face);
    QFETCH(QColor, backdrop);
    QFETCH(QColor, ring);
    // This constructor derives a whole palette from one colour; the loops below then overwrite the
    // roles that the row controls.
    QPalette p(window);
    for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText, QPalette::BrightText})
        p.setColor(role, text);
    for (QPalette::ColorRole role : {QPalette::Window, QPalette::Base, QPalette::Button})
        p.setColor(role, window);
    p.setColor(QPalette::Highlight, highlight);
    p.setColor(QPalette::HighlightedText, highlightedText);
    // Both surfaces are passed together, since a colour that is clear on one may be lost on the
    // other.
    QCOMPARE(standOutColour(p, {face, backdrop}), ring);
}

void tst_runtime::focusCueInTheBoxes_data()
{
    QTest::addColumn<int>("style"); // 0: the input box
    // The class names of the widgets in the order in which the Tab key reaches them.
    QTest::addColumn<QStringList>("stops");
    QTest::newRow("Yes and No") << 4 << QStringList{"QPushButton", "QPushButton"};
    QTest::newRow("error") << 16 << QStringList{"QPushButton"};
    QTest::newRow("question") << 36 << QStringList{"QPushButton", "QPushButton"};
    QTest::newRow("information") << 64 << QStringList{"QPushButton"};
    // The text field comes first, then the two buttons.
    QTest::newRow("input box") << 0 << QStringList{"QLineEdit", "QPushButton", "QPushButton"};
}

// The boxes as the application object styles them: its ring on every stop.
void tst_runtime::focusCueInTheBoxes()
{
    QFETCH(int, style);
    QFETCH(QStringList, stops);
    QStringList met;
    QStringList faults;
    testsupport::whenModal([&](QWidget* box) {
        // Keyboard focus shows only in the active window, so the round of stops has to wait for
        // it.
        if (!QTest::qWaitForWindowActive(box))
            faults.append(QStringLiteral("the box never became the active window"));
        met = testsupport::tabRoundChecked(faults);
        // Both kinds of box are dialogs, so reject() closes either one without needing to know its
        // buttons. What the box then returns doesn't matter here.
        static_cast<QDialog*>(box)->reject();
    });
    if (style)
        showMessageBox(QStringLiteral("Έξοδος από το πρόγραμμα?"), style, QStringLiteral("Έξοδος?"));
    else
        showInputBox(QStringLiteral("Εύρεση κειμένου:"), QStringLiteral("Εύρεση"), QStringLiteral("λέξη"));
    QCOMPARE(met, stops);
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(u'\n')));
}

void tst_runtime::namesKeepTheirBytes_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("shown");
    const QString mark(QChar::ReplacementCharacter);
    QTest::newRow("UTF-8") << QByteArray("/tmp/καφές.txt") << QStringLiteral("/tmp/καφές.txt");
    QTest::newRow("a Latin-1 letter") << QByteArray("caf\xe9.txt") << QStringLiteral("caf") + mark + QStringLiteral(".txt");
    QTest::newRow("the replacement mark itself") << QByteArray("caf\xef\xbf\xbd.txt")
                                                 << QStringLiteral("caf") + mark + QStringLiteral(".txt");
    QTest::newRow("an overlong slash") << QByteArray("a\xc0\xaf" "b") << QStringLiteral("a") + mark + mark + QStringLiteral("b");
    QTest::newRow("a surrogate in UTF-8") << QByteArray("\xed\xa0\x80") << mark + mark + mark;
    QTest::newRow("beyond Unicode") << QByteArray("\xf4\x90\x80\x80") << mark + mark + mark + mark;
    QTest::newRow("cut short at the end") << QByteArray("\xce") << mark;
    QTest::newRow("a character beyond the first plane, then a byte") << QByteArray("\xf0\x9f\x98\x80\x80")
                                                                       << QString::fromUtf8("\xf0\x9f\x98\x80") + mark;
}

// A file's name turns back into the same bytes, whatever they are, and two
// names never into one; shown, a byte that is no text is the replacement
// mark.
void tst_runtime::namesKeepTheirBytes()
{
#ifndef Q_OS_UNIX
    QSKIP("names are bytes on POSIX systems only");
#endif
    QFETCH(QByteArray, bytes);
    QFETCH(QString, shown);
    const QString name = runtime::nameFromBytes(bytes);
    QCOMPARE(runtime::bytesOfName(name), bytes);
    QCOMPARE(runtime::shownName(name), shown);
    if (bytes.contains("\xef\xbf\xbd"))
        QVERIFY(runtime::nameFromBytes("caf\xe9.txt") != name);
}

int main(int argc, char** argv)
{
    // Written out because QTEST_MAIN would create a plain QApplication, and the tests of event
    // handlers and focus rings need this class. It has to exist before any widget, and being
    // declared first it also outlives the suite.
    runtime::Application app(argc, argv);
    tst_runtime suite;
    return QTest::qExec(&suite, argc, argv);
}
#include "tst_runtime.moc"
