// SPDX-FileCopyrightText: 2026 Seed 814351b9 maintainers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "editor/frmmain.h"
#include "editor/statusbar.h"

#include "runtime/regional.h"

#include <QAction>
#include <QLabel>
#include <QLocale>
#include <QTest>
#include <QTimer>

using kelvane::frmmain;

class tst_clock : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void timeSwitchSequence();
    void switchesInvertTheirMarkAlsoAsPlainCalls();
    void dateKeepsItsDayUntilSwitchedOnAgain();
    void panelClickWritesBothPanels_data();
    void panelClickWritesBothPanels();
    void panelOneShowsTheLatestClick();

private:
    // The clock the editor reads; each test moves it by hand.
    QDateTime m_now;
};

void tst_clock::init()
{
    QLocale::setDefault(QLocale(QLocale::Greek, QLocale::Greece));
    m_now = QDateTime(QDate(2024, 3, 9), QTime(10, 15, 30));
    runtime::setClock([this] { return m_now; });
}

void tst_clock::cleanup()
{
    runtime::setClock({});
    QLocale::setDefault(QLocale::c());
}

void tst_clock::timeSwitchSequence()
{
    frmmain w;
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));

    // First: on, the time at once, the timer running.
    w.mnutime->trigger();
    QVERIFY(w.mnutime->isChecked());
    QVERIFY(w.lbltime->isVisible());
    QVERIFY(w.Timer1->isActive());
    QCOMPARE(w.Timer1->interval(), 1000);
    QCOMPARE(w.lbltime->text(), runtime::timeText(m_now.time()));

    // The timer's own ticks keep it current.
    m_now = m_now.addSecs(7);
    QTRY_COMPARE_WITH_TIMEOUT(w.lbltime->text(), runtime::timeText(m_now.time()), 3000);

    // Second: off and hidden; the timer goes on and so does the text.
    w.mnutime->trigger();
    QVERIFY(!w.mnutime->isChecked());
    QVERIFY(!w.lbltime->isVisible());
    QVERIFY(w.Timer1->isActive());
    m_now = m_now.addSecs(60);
    QTRY_COMPARE_WITH_TIMEOUT(w.lbltime->text(), runtime::timeText(m_now.time()), 3000);
    QVERIFY(!w.lbltime->isVisible());

    // Third: on again, refreshed at once, the timer still running.
    m_now = m_now.addSecs(3600);
    w.mnutime->trigger();
    QVERIFY(w.mnutime->isChecked());
    QVERIFY(w.lbltime->isVisible());
    QCOMPARE(w.lbltime->text(), runtime::timeText(m_now.time()));
    QVERIFY(w.Timer1->isActive());

    // The date switch is apart from all this.
    QVERIFY(!w.mnudate->isChecked());
    QVERIFY(w.lbldate->text().isEmpty());
}

// The mark is the switch's state whichever way the command is reached: the
// menu and a plain call each invert it once.
void tst_clock::switchesInvertTheirMarkAlsoAsPlainCalls()
{
    frmmain w;
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    w.mnutime_Click();
    QVERIFY(w.mnutime->isChecked() && w.lbltime->isVisible() && w.Timer1->isActive());
    w.mnutime->trigger();
    QVERIFY(!w.mnutime->isChecked() && !w.lbltime->isVisible());
    w.mnutime_Click();
    QVERIFY(w.mnutime->isChecked() && w.lbltime->isVisible());

    w.mnudate_Click();
    QVERIFY(w.mnudate->isChecked());
    QCOMPARE(w.lbldate->text(), runtime::dateText(m_now.date()));
    w.mnudate->trigger();
    QVERIFY(!w.mnudate->isChecked() && !w.lbldate->isVisible());
    w.mnudate_Click();
    QVERIFY(w.mnudate->isChecked() && w.lbldate->isVisible());
}

void tst_clock::dateKeepsItsDayUntilSwitchedOnAgain()
{
    frmmain w;
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    m_now = QDateTime(QDate(2024, 12, 31), QTime(23, 59, 58));
    const QString before = runtime::dateText(m_now.date());

    w.mnudate->trigger();
    QVERIFY(w.mnudate->isChecked());
    QVERIFY(w.lbldate->isVisible());
    QCOMPARE(w.lbldate->text(), before);
    QVERIFY(!w.Timer1->isActive());

    // Past midnight, with the clock ticking: the date stays as it was.
    w.mnutime->trigger();
    m_now = QDateTime(QDate(2025, 1, 1), QTime(0, 0, 5));
    QTRY_COMPARE_WITH_TIMEOUT(w.lbltime->text(), runtime::timeText(m_now.time()), 3000);
    QCOMPARE(w.lbldate->text(), before);

    // Off: hidden with its old text.
    w.mnudate->trigger();
    QVERIFY(!w.mnudate->isChecked());
    QVERIFY(!w.lbldate->isVisible());
    QCOMPARE(w.lbldate->text(), before);

    // On again: today's date.
    w.mnudate->trigger();
    QVERIFY(w.lbldate->isVisible());
    QCOMPARE(w.lbldate->text(), runtime::dateText(QDate(2025, 1, 1)));
    QVERIFY(w.lbldate->text() != before);
}

void tst_clock::panelClickWritesBothPanels_data()
{
    QTest::addColumn<int>("panel");
    QTest::newRow("first") << 1;
    QTest::newRow("second") << 2;
    QTest::newRow("last") << 8;
}

void tst_clock::panelClickWritesBothPanels()
{
    QFETCH(int, panel);
    frmmain w;
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));

    QTest::mouseClick(w.stb1, Qt::LeftButton, {}, w.stb1->panelWidget(panel)->geometry().center());

    QCOMPARE(w.stb1->panelText(1), runtime::dateTimeText(m_now));
    const QString credit = w.stb1->panelText(2);
    QVERIFY(!credit.isEmpty());
    QLabel* panel2 = w.stb1->panelWidget(2);
    const int room = panel2->contentsRect().width() - panel2->indent();
    QVERIFY2(panel2->fontMetrics().horizontalAdvance(credit) <= room, qPrintable(credit));
    // The others are not touched.
    for (int p = 3; p <= 7; ++p)
        QVERIFY(w.stb1->panelText(p).isEmpty());
    QCOMPARE(w.stb1->panelText(8), QStringLiteral("CAPS"));
    QVERIFY(w.lbltime->text().isEmpty() && w.lbldate->text().isEmpty());
}

void tst_clock::panelOneShowsTheLatestClick()
{
    frmmain w;
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    const QPoint onPanel3 = w.stb1->panelWidget(3)->geometry().center();

    QTest::mouseClick(w.stb1, Qt::LeftButton, {}, onPanel3);
    const QString first = w.stb1->panelText(1);
    const QString credit = w.stb1->panelText(2);
    QCOMPARE(first, runtime::dateTimeText(m_now));

    // Time passes without a click: nothing changes.
    m_now = m_now.addSecs(12);
    QTest::qWait(50);
    QCOMPARE(w.stb1->panelText(1), first);

    QTest::mouseClick(w.stb1, Qt::LeftButton, {}, onPanel3);
    QCOMPARE(w.stb1->panelText(1), runtime::dateTimeText(m_now));
    QVERIFY(w.stb1->panelText(1) != first);
    QCOMPARE(w.stb1->panelText(2), credit);
}

QTEST_MAIN(tst_clock)
#include "tst_clock.moc"
