// SPDX-FileCopyrightText: 2026 Seed 814351b9 maintainers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "editor/commondialog.h"
#include "editor/frmmain.h"
#include "editor/textarea/richtextbox.h"
#include "editor/frminfo.h"
#include "editor/statusbar.h"
#include "runtime/regional.h"
#include "support/look.h"
#include "support/modal.h"

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QInputDialog>
#include <QLocale>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

using kelvane::frmmain;

// Builds a fresh main window in each test and checks its start state, menus, toolbar, status bar,
// layout, screen-reader data and box icons against literal values. Qt Test runs the private slots
// in turn and feeds a slot from the one of the same name ending in _data. No widget outlives its
// test, but the default locale is process-wide: the text-fitting test sets it and puts the C
// locale back at its end. Tests that need focus, mouse clicks or a place on the screen show the
// window and wait for it first.
class tst_frmmain : public QObject {
    Q_OBJECT

private slots:
    void startState();
    void menuTree();
    void sizeMenuElements();
    void toolbarEntries();
    void toolbarButtonsReachTheHandlerWithTheirKey();
    void statusBarPanels();
    void panelClickGivesThePanelNumber();
    void controlsAtTheirPlaces();
    void windowFrame();
    void centredOnScreen();

    void textsWholeAtTheDesignSize_data();
    void textsWholeAtTheDesignSize();
    void screenReaderNamesAndRoles_data();
    void screenReaderNamesAndRoles();
    void everyBoxCarriesThePen_data();
    void everyBoxCarriesThePen();
};

void tst_frmmain::startState()
{
    frmmain w;
    w.show();
    // Active, not merely exposed: focusWidget() below reports a widget only while its window has
    // the keyboard focus.
    QVERIFY(QTest::qWaitForWindowActive(&w));
    QCOMPARE(w.windowTitle(), QStringLiteral("Kelvane"));
    QCOMPARE(w.txtkeimeno->Text(), QStringLiteral("Πληκτρολογήστε το κείμενό σας εδώ..."));
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(w.txtkeimeno));
    // The labels are blank but not hidden. isVisible() is true only once the parents are shown
    // too, so this has to follow show().
    QVERIFY(w.lbltime->text().isEmpty() && w.lbltime->isVisible());
    QVERIFY(w.lbldate->text().isEmpty() && w.lbldate->isVisible());
    // Panels are counted from 1, so seven are blank and the eighth carries the only text at start.
    for (int panel = 1; panel <= 7; ++panel)
        QVERIFY(w.stb1->panelText(panel).isEmpty());
    QCOMPARE(w.stb1->panelText(8), QStringLiteral("CAPS"));
    for (QMenu* menu : w.menuBar()->findChildren<QMenu*>())
        for (QAction* a : menu->actions())
            QVERIFY2(!a->isChecked(), qPrintable(a->text()));
    QVERIFY(!w.Timer1->isActive());
    QCOMPARE(w.Timer1->interval(), 1000);

    const kelvane::CommonDialog& d = *w.cdlcommon;
    QVERIFY(d.FileName.isEmpty() && d.Filter.isEmpty() && d.InitDir.isEmpty() && d.DialogTitle.isEmpty());
    QCOMPARE(d.Flags, 0);
    QVERIFY(d.FontName.isEmpty());
    QCOMPARE(d.FontSize, 8.0f);
    QVERIFY(!d.FontBold && !d.FontItalic && !d.FontUnderline && !d.FontStrikethru);
    // The text area's white background, which the box's colour becomes.
    QCOMPARE(d.Color, 0xFFFFFF);

    QCOMPARE(w.txtkeimeno->accessibleName(), QStringLiteral("Κείμενο"));
    QVERIFY(!w.lbltime->accessibleName().isEmpty() && !w.lbldate->accessibleName().isEmpty());
    QVERIFY(!w.stb1->accessibleName().isEmpty());
}

void tst_frmmain::menuTree()
{
    frmmain w;
    // One menu entry. An empty caption means a separator is expected; an empty name means the
    // object name is not compared. So {"mnuseperator1", ""} checks for a separator of that name,
    // and {"", "Μέγεθος"} checks the caption alone.
    struct Expected {
        const char* name;
        const char* caption;
    };
    const QList<QPair<QString, QList<Expected>>> menus = {
        {QStringLiteral("mnufile"),
         {{"mnunew", "Νέο"}, {"mnuopen", "Άνοιξε"}, {"mnuclose", "Κλείσε"}, {"mnuseperator1", ""},
          {"mnusave", "Αποθήκευσε"}, {"mnusaveas", "Αποθήκευσε ως.."}, {"mnuseperator2", ""},
          {"mnuexit", "Έξοδος"}}},
        {QStringLiteral("mnuedit"),
         {{"mnucut", "Αποκοπή"}, {"mnucopy", "Αντιγραφή"}, {"mnupaste", "Επικόλληση"}, {"mnuseperator4", ""},
          {"mnufind", "Εύρεση"}}},
        {QStringLiteral("mnusettings"), {{"mnufontname", "Γραμματοσειρά"}, {"", "Μέγεθος"}, {"", "Τύπος"}}},
        {QStringLiteral("mnutype"), {{"mnufontbold", "Bold"}, {"mnufontitalics", "Italics"}, {"mnufontunderline", "Underline"}}},
        {QStringLiteral("mnushow"), {{"mnutime", "Ώρα"}, {"mnudate", "Ημερομηνία"}}},
        {QStringLiteral("mnuhelp"), {{"mnuinfo", "Περί"}}},
    };

    // Five captions against six menus in the table: mnutype hangs below mnusettings and so has no
    // entry in the bar.
    QStringList bar;
    for (QAction* a : w.menuBar()->actions())
        bar.append(a->text());
    QCOMPARE(bar, (QStringList{QStringLiteral("Αρχείο"), QStringLiteral("Επεξεργασία"), QStringLiteral("Ρυθμίσεις"),
                               QStringLiteral("Εμφάνιση"), QStringLiteral("Βοήθεια")}));

    for (const auto& [menuName, items] : menus) {
        auto* menu = w.findChild<QMenu*>(menuName);
        QVERIFY2(menu, qPrintable(menuName));
        const QList<QAction*> actions = menu->actions();
        // A failed QCOMPARE leaves the test function, so past this line actions.at(i) is in range
        // for each expected item.
        QCOMPARE(actions.size(), items.size());
        for (int i = 0; i < items.size(); ++i) {
            // The captions are Greek text in narrow literals and need UTF-8 decoding; the object
            // names further down are plain ASCII.
            const QString caption = QString::fromUtf8(items.at(i).caption);
            QAction* a = actions.at(i);
            if (caption.isEmpty()) {
                QVERIFY(a->isSeparator());
            } else {
                QCOMPARE(a->text(), caption);
                QVERIFY(!a->isSeparator());
            }
            if (*items.at(i).name)
                QCOMPARE(a->objectName(), QString::fromLatin1(items.at(i).name));
        }
    }
    // The two entries left unnamed in the table are pinned here by the submenu they open. Index 0
    // is the font name entry.
    QCOMPARE(w.mnusettings->actions().at(1)->menu(), w.mnufontsize);
    QCOMPARE(w.mnusettings->actions().at(2)->menu(), w.mnutype);
    QVERIFY(!w.findChild<QAction*>(QStringLiteral("mnuseperator3")));

    // No shortcut keys, no access letters, everything enabled and visible.
    for (QAction* a : w.findChildren<QAction*>()) {
        // Actions owned by the toolbar are left out here; toolbarEntries checks that bar by its
        // own rules.
        if (a->parent() == w.tlb1)
            continue;
        QVERIFY2(a->shortcut().isEmpty(), qPrintable(a->text()));
        QVERIFY2(!a->text().contains(u'&'), qPrintable(a->text()));
        QVERIFY(a->isEnabled() && a->isVisible());
    }
    QVERIFY(w.mnufontbold->isCheckable() && w.mnutime->isCheckable() && w.mnudate->isCheckable());
}

void tst_frmmain::sizeMenuElements()
{
    frmmain w;
    QCOMPARE(w.mnusizes.size(), 12);
    // The list and the menu must hold the same action objects in the same order, so nothing else
    // may be added to this menu.
    QCOMPARE(w.mnufontsize->actions(), w.mnusizes);
    for (int i = 0; i < 12; ++i) {
        // Captions run in steps of two from 8 at index 0 to 30 at index 11.
        QCOMPARE(w.mnusizes.at(i)->text(), QString::number(8 + 2 * i));
        // The action carries its index, not the point size: the entry reading 20 holds 6.
        QCOMPARE(w.mnusizes.at(i)->data().toInt(), i);
        // All twelve share one object name, so a lookup by name cannot tell them apart; the index
        // in data() does.
        QCOMPARE(w.mnusizes.at(i)->objectName(), QStringLiteral("mnusizes"));
        QVERIFY(!w.mnusizes.at(i)->isChecked());
    }
}

void tst_frmmain::toolbarEntries()
{
    frmmain w;
    const QList<QAction*> entries = w.tlb1->actions();
    QCOMPARE(entries.size(), 7);
    // The empty string at index 3 stands for the gap and keeps both lists in step with the
    // actions. The loop skips it before any comparison.
    const QStringList keys = {"Bold", "Italics", "Underline", QString(), "Left", "Center", "Right"};
    const QStringList tips = {"Έντονα", "Πλάγια", "Υπογραμμισμένα", QString(), "Στοίχιση αριστερά",
                              "Στοίχιση στο κέντρο", "Στοίχιση δεξιά"};
    // Negative until the first button is measured; each later button must then match that width.
    int width = -1;
    for (int i = 0; i < 7; ++i) {
        QAction* a = entries.at(i);
        if (i == 3) {
            QVERIFY(a->isSeparator());
            continue;
        }
        QCOMPARE(frmmain::Key(a), keys.at(i));
        QCOMPARE(a->text(), keys.at(i));
        QCOMPARE(a->toolTip(), tips.at(i));
        QVERIFY(!a->isCheckable());
        QVERIFY(a->icon().isNull());
        // The cast gives null for any other kind of widget, and the check after it stops the test
        // before the pointer is used.
        auto* button = qobject_cast<QToolButton*>(w.tlb1->widgetForAction(a));
        QVERIFY(button);
        QCOMPARE(button->toolButtonStyle(), Qt::ToolButtonTextOnly);
        if (width < 0)
            width = button->width();
        QCOMPARE(button->width(), width);
        // As the width is shared, it must be enough for the button with the longest caption, not
        // just for its own.
        QVERIFY(width >= button->sizeHint().width());
    }
    QVERIFY(!w.tlb1->isMovable());
    QVERIFY(!w.tlb1->isFloatable());
}

void tst_frmmain::toolbarButtonsReachTheHandlerWithTheirKey()
{
    frmmain w;
    // The spy has to exist before the click, since it records only what is emitted after its
    // construction.
    QSignalSpy spy(w.tlb1, &QToolBar::actionTriggered);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    // Index 4, not 3: the separator takes a place in the action list.
    QAction* left = w.tlb1->actions().at(4);
    QTest::mouseClick(w.tlb1->widgetForAction(left), Qt::LeftButton);
    QCOMPARE(spy.size(), 1);
    QCOMPARE(frmmain::Key(spy.at(0).at(0).value<QAction*>()), QStringLiteral("Left"));
}

void tst_frmmain::statusBarPanels()
{
    frmmain w;
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QCOMPARE(w.stb1->panelCount(), 8);
    int left = 0;
    for (int panel = 1; panel <= 8; ++panel) {
        const QRect g = w.stb1->panelWidget(panel)->geometry();
        // The running sum is where the next panel must begin, so a gap or an overlap fails at
        // once. Panel 2 starts at 120, panel 3 at 216, and the end is 120 + 7 * 96 = 792.
        QCOMPARE(g.left(), left);
        QCOMPARE(g.width(), panel == 1 ? 120 : 96);
        QCOMPARE(g.height(), w.stb1->height());
        left += g.width();
    }
    QCOMPARE(left, w.stb1->width());
    QCOMPARE(left, 792);
}

void tst_frmmain::panelClickGivesThePanelNumber()
{
    frmmain w;
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QSignalSpy spy(w.stb1, &kelvane::StatusBar::PanelClick);
    // The wide first panel, the one right after it and the last one. Their centres lie at x = 59,
    // 167 and 743, so a panel number worked out from equal widths alone would not be enough to
    // rely on.
    for (int panel : {1, 2, 8}) {
        const QRect g = w.stb1->panelWidget(panel)->geometry();
        // The click goes to the bar itself at the panel's position, not to the panel widget.
        QTest::mouseClick(w.stb1, Qt::LeftButton, {}, g.center());
    }
    QCOMPARE(spy.size(), 3);
    QCOMPARE(spy.at(0).at(0).toInt(), 1);
    QCOMPARE(spy.at(1).at(0).toInt(), 2);
    QCOMPARE(spy.at(2).at(0).toInt(), 8);
}

void tst_frmmain::controlsAtTheirPlaces()
{
    frmmain w;
    // The window is not shown here: the places must hold as soon as the constructor is done.
    QCOMPARE(w.centralWidget()->size(), QSize(792, 546));
    QCOMPARE(w.tlb1->geometry(), QRect(0, 0, 792, 42));
    QCOMPARE(w.txtkeimeno->geometry(), QRect(8, 48, 777, 433));
    QCOMPARE(w.lbltime->geometry(), QRect(8, 488, 73, 25));
    QCOMPARE(w.lbldate->geometry(), QRect(88, 488, 73, 25));
    // The bar ends flush with the client area, 521 + 25 = 546.
    QCOMPARE(w.stb1->geometry(), QRect(0, 521, 792, 25));
    // alignment() is a set of flags, so only the horizontal bit is tested and the vertical one is
    // left open.
    QVERIFY(w.lbltime->alignment() & Qt::AlignHCenter);
    QVERIFY(w.lbldate->alignment() & Qt::AlignHCenter);
    // Looked up as QObject because the list is not limited to widgets; the timer is in it too.
    for (const char* name : {"tlb1", "txtkeimeno", "lbltime", "lbldate", "stb1", "Timer1", "cdlcommon"})
        QVERIFY2(w.findChild<QObject*>(QLatin1String(name)), name);
}

void tst_frmmain::windowFrame()
{
    frmmain w;
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    const Qt::WindowFlags flags = w.windowFlags();
    QVERIFY(flags.testFlag(Qt::WindowCloseButtonHint));
    QVERIFY(flags.testFlag(Qt::WindowTitleHint));
    QVERIFY(!flags.testFlag(Qt::WindowMinimizeButtonHint));
    QVERIFY(!flags.testFlag(Qt::WindowMaximizeButtonHint));
    QCOMPARE(w.minimumSize(), w.maximumSize());
    // The menu bar's height depends on the platform's style and font, so it is read, while the 546
    // below it is fixed.
    QCOMPARE(w.size(), QSize(792, w.menuBar()->height() + 546));
    QVERIFY(!w.windowIcon().isNull());
    // An icon made from an unreadable file is not null but yields no picture, so one is drawn as
    // well.
    QVERIFY(!w.windowIcon().pixmap(32, 32).isNull());
    // Asking for another size changes nothing.
    w.resize(400, 300);
    QCOMPARE(w.size(), QSize(792, w.menuBar()->height() + 546));
}

void tst_frmmain::centredOnScreen()
{
    frmmain w;
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    const QPoint screenCentre = w.screen()->availableGeometry().center();
    const QPoint windowCentre = w.frameGeometry().center();
    // QRect::center() rounds to whole pixels on both axes, so a centred window may still be off by
    // one in each direction, two in all.
    QVERIFY2((screenCentre - windowCentre).manhattanLength() <= 2,
             qPrintable(QStringLiteral("%1,%2").arg(windowCentre.x()).arg(windowCentre.y())));
}

void tst_frmmain::textsWholeAtTheDesignSize_data()
{
    QTest::addColumn<QLocale>("locale");
    QTest::newRow("Greek") << QLocale(QLocale::Greek, QLocale::Greece);
    QTest::newRow("English") << QLocale(QLocale::English, QLocale::UnitedStates);
}

void tst_frmmain::textsWholeAtTheDesignSize()
{
    QFETCH(QLocale, locale);
    // Set before the window is built, so that whatever the constructor takes from the default
    // locale follows this row.
    QLocale::setDefault(locale);
    frmmain w;
    const QFont platform = QApplication::font();
    using testsupport::labelRoom;
    using testsupport::widest;

    // The clock and the date label: one size, the platform's family, every
    // time of day and every date whole.
    const QStringList times = testsupport::everyTimeOfDay();
    const QStringList dates = testsupport::everyDate();
    const QFont labels = w.lbltime->font();
    QCOMPARE(w.lbldate->font(), labels);
    QCOMPARE(labels.family(), platform.family());
    // The labels may be set smaller than the platform's font to fit, but never larger and not
    // below 7 points.
    QVERIFY(labels.pointSizeF() >= 7.0 && labels.pointSizeF() <= platform.pointSizeF());
    QVERIFY(widest(labels, times) <= labelRoom(w.lbltime));
    QVERIFY(widest(labels, dates) <= labelRoom(w.lbldate));

    // The panels: one size; the first holds any moment, the second the credit.
    const QFont panels = w.stb1->panelWidget(1)->font();
    for (int panel = 1; panel <= w.stb1->panelCount(); ++panel)
        QCOMPARE(w.stb1->panelWidget(panel)->font(), panels);
    QCOMPARE(panels.family(), platform.family());
    QVERIFY(panels.pointSizeF() >= 7.0);
    QStringList moments;
    // Each hour on three dates, 72 texts in all, to cover the different widths that hours, days
    // and months give.
    for (int hour = 0; hour < 24; ++hour)
        for (const QDate& day : {QDate(2087, 12, 28), QDate(2088, 1, 1), QDate(2088, 11, 30)})
            moments.append(runtime::dateTimeText(QDateTime(day, QTime(hour, 58, 58))));
    QVERIFY(widest(panels, moments) <= labelRoom(w.stb1->panelWidget(1)));
    // Panel 2 is blank at start and an empty text fits anywhere, so the handler is called first to
    // fill it.
    w.stb1_PanelClick(1);
    QVERIFY(widest(panels, {w.stb1->panelText(2)}) <= labelRoom(w.stb1->panelWidget(2)));
    QVERIFY(widest(panels, {w.stb1->panelText(8)}) <= labelRoom(w.stb1->panelWidget(8)));

    // The toolbar's captions keep the platform's size and are whole.
    for (QAction* a : w.tlb1->actions()) {
        if (a->isSeparator())
            continue;
        QWidget* button = w.tlb1->widgetForAction(a);
        QCOMPARE(button->font().pointSizeF(), platform.pointSizeF());
        QVERIFY2(widest(button->font(), {a->text()}) < button->width(), qPrintable(a->text()));
    }
    qInfo("%s: clock and date %g pt, panels %g pt, of the platform's %g pt", qPrintable(locale.name()),
          labels.pointSizeF(), panels.pointSizeF(), platform.pointSizeF());
    // The default locale belongs to the whole process and would otherwise carry over into the
    // tests that follow.
    QLocale::setDefault(QLocale::c());
}

void tst_frmmain::screenReaderNamesAndRoles_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<int>("role");
    QTest::addColumn<QString>("name");
    QTest::newRow("window") << "frmmain" << int(QAccessible::Window) << "Kelvane";
    QTest::newRow("text area") << "txtkeimeno" << int(QAccessible::EditableText) << "Κείμενο";
    QTest::newRow("toolbar") << "tlb1" << int(QAccessible::ToolBar) << "Γραμμή εργαλείων";
    QTest::newRow("status bar") << "stb1" << int(QAccessible::StatusBar) << "Γραμμή κατάστασης";
    QTest::newRow("clock") << "lbltime" << int(QAccessible::StaticText) << "Ώρα";
    QTest::newRow("date") << "lbldate" << int(QAccessible::StaticText) << "Ημερομηνία";
}

void tst_frmmain::screenReaderNamesAndRoles()
{
    QFETCH(QString, control);
    QFETCH(int, role);
    QFETCH(QString, name);
    frmmain w;
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    // The clock label starts out blank, so its command runs before its description is compared
    // with its text.
    w.mnutime_Click();
    // findChild() searches below the window and never returns the window itself, so that row is
    // matched by object name.
    QWidget* widget = control == w.objectName() ? &w : w.findChild<QWidget*>(control);
    QVERIFY(widget);
    // Qt keeps the interface in its own cache; it must not be deleted here.
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(widget);
    QVERIFY(iface);
    QCOMPARE(int(iface->role()), role);
    QCOMPARE(iface->text(QAccessible::Name), name);
    // The label's name stays fixed, so the time it shows reaches the screen reader through the
    // description.
    if (widget == w.lbltime)
        QCOMPARE(iface->text(QAccessible::Description), w.lbltime->text());
    QCOMPARE(testsupport::firstUnnamed(QAccessible::queryAccessibleInterface(&w)), QString());
    // Every child of the toolbar a screen reader can reach, hidden or not,
    // is a named button or the gap.
    QAccessibleInterface* bar = QAccessible::queryAccessibleInterface(w.tlb1);
    QStringList children;
    for (int i = 0; i < bar->childCount(); ++i) {
        QAccessibleInterface* child = bar->child(i);
        QVERIFY(child);
        QVERIFY(!child->state().invisible);
        children.append(child->role() == QAccessible::Separator ? QStringLiteral("-")
                                                                 : child->text(QAccessible::Name));
    }
    // QToolBar has an internal button for entries that do not fit; if it were exposed as a child,
    // this exact list would not match.
    QCOMPARE(children, (QStringList{"Bold", "Italics", "Underline", "-", "Left", "Center", "Right"}));
}

void tst_frmmain::everyBoxCarriesThePen_data()
{
    // The first word is the object name of the action to trigger; anything after it only selects a
    // variant of the row.
    QTest::addColumn<QString>("command");
    QTest::newRow("under-construction notice") << "mnunew";
    QTest::newRow("exit question") << "mnuexit";
    QTest::newRow("find's input box") << "mnufind";
    QTest::newRow("not found, after the input box") << "mnufind not found";
    QTest::newRow("file box") << "mnuopen";
    QTest::newRow("font box") << "mnufontname";
    QTest::newRow("about window") << "mnuinfo";
}

void tst_frmmain::everyBoxCarriesThePen()
{
    QFETCH(QString, command);
    // Not shown: no window is active, so a box has no window to take after.
    frmmain w;
    // Icons are compared as images of one size, because QImage has a comparison by content and
    // QPixmap does not.
    const QImage pen = QIcon(QStringLiteral(":/icons/kelvane.png")).pixmap(32, 32).toImage();
    QVERIFY(!pen.isNull());
    QCOMPARE(w.windowIcon().pixmap(32, 32).toImage(), pen);
    const auto iconOf = [](const QWidget* box) { return box->windowIcon().pixmap(32, 32).toImage(); };

    // Stays null if no box ever appears, which the check at the end turns into a failure.
    QImage seen;
    QString title;
    // Runs while the box is open, inside the triggered command. It must close the box on every
    // path, or trigger() would not return.
    const auto look = [&](QWidget* box) {
        seen = iconOf(box);
        title = box->windowTitle();
        if (auto* input = qobject_cast<QInputDialog*>(box)) {
            // The search then finds nothing and says so in a message box.
            const bool afterwards = command.endsWith(QLatin1String("not found"));
            // Set up before accept(), because the next box opens only after this handler has
            // returned. For the same reason the flag is captured by value: it is a local of this
            // handler, while seen and title live in the test function.
            testsupport::whenModal([&, afterwards](QWidget* next) {
                if (afterwards) {
                    seen = iconOf(next);
                    title = next->windowTitle();
                }
                // Closed in both find rows, so the search can finish; in the plain one, seen keeps
                // the input box's icon.
                static_cast<QDialog*>(next)->reject();
            });
            input->setTextValue(QStringLiteral("zzz, not in the text"));
            input->accept();
            return;
        }
        if (auto* dialog = qobject_cast<QDialog*>(box))
            dialog->reject();
    };
    // "mnufind not found" gives "mnufind"; a command without a space is taken whole.
    const QString name = command.section(u' ', 0, 0);
    if (name == QLatin1String("mnuinfo")) {
        // This window does not hold up trigger(), so it is reached through its member afterwards.
        // The icon is read before close().
        w.mnuinfo->trigger();
        QVERIFY(w.frminfoWindow);
        seen = iconOf(w.frminfoWindow);
        w.frminfoWindow->close();
    } else {
        // Armed before the trigger, which blocks until the box has been closed.
        testsupport::whenModal(look);
        w.findChild<QAction*>(name)->trigger();
    }
    QVERIFY(!seen.isNull());
    QVERIFY2(seen == pen, qPrintable(title));
}

// Supplies main() with a QApplication. The moc output is included below because the Q_OBJECT class
// is declared in a source file, not in a header.
QTEST_MAIN(tst_frmmain)
#include "tst_frmmain.moc"
