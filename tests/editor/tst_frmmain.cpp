#include "editor/commondialog.h"
#include "editor/frmmain.h"
#include "editor/richtextbox.h"
#include "editor/statusbar.h"

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

using kelvane::frmmain;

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
};

void tst_frmmain::startState()
{
    frmmain w;
    w.show();
    QVERIFY(QTest::qWaitForWindowActive(&w));
    QCOMPARE(w.windowTitle(), QStringLiteral("Kelvane"));
    QCOMPARE(w.txtkeimeno->Text(), QStringLiteral("Πληκτρολογήστε το κείμενό σας εδώ..."));
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(w.txtkeimeno));
    QVERIFY(w.lbltime->text().isEmpty() && w.lbltime->isVisible());
    QVERIFY(w.lbldate->text().isEmpty() && w.lbldate->isVisible());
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

    QStringList bar;
    for (QAction* a : w.menuBar()->actions())
        bar.append(a->text());
    QCOMPARE(bar, (QStringList{QStringLiteral("Αρχείο"), QStringLiteral("Επεξεργασία"), QStringLiteral("Ρυθμίσεις"),
                               QStringLiteral("Εμφάνιση"), QStringLiteral("Βοήθεια")}));

    for (const auto& [menuName, items] : menus) {
        auto* menu = w.findChild<QMenu*>(menuName);
        QVERIFY2(menu, qPrintable(menuName));
        const QList<QAction*> actions = menu->actions();
        QCOMPARE(actions.size(), items.size());
        for (int i = 0; i < items.size(); ++i) {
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
    QCOMPARE(w.mnusettings->actions().at(1)->menu(), w.mnufontsize);
    QCOMPARE(w.mnusettings->actions().at(2)->menu(), w.mnutype);
    QVERIFY(!w.findChild<QAction*>(QStringLiteral("mnuseperator3")));

    // No shortcut keys, no access letters, everything enabled and visible.
    for (QAction* a : w.findChildren<QAction*>()) {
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
    QCOMPARE(w.mnufontsize->actions(), w.mnusizes);
    for (int i = 0; i < 12; ++i) {
        QCOMPARE(w.mnusizes.at(i)->text(), QString::number(8 + 2 * i));
        QCOMPARE(w.mnusizes.at(i)->data().toInt(), i);
        QCOMPARE(w.mnusizes.at(i)->objectName(), QStringLiteral("mnusizes"));
        QVERIFY(!w.mnusizes.at(i)->isChecked());
    }
}

void tst_frmmain::toolbarEntries()
{
    frmmain w;
    const QList<QAction*> entries = w.tlb1->actions();
    QCOMPARE(entries.size(), 7);
    const QStringList keys = {"Bold", "Italics", "Underline", QString(), "Left", "Center", "Right"};
    const QStringList tips = {"Έντονα", "Πλάγια", "Υπογραμμισμένα", QString(), "Στοίχιση αριστερά",
                              "Στοίχιση στο κέντρο", "Στοίχιση δεξιά"};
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
        auto* button = qobject_cast<QToolButton*>(w.tlb1->widgetForAction(a));
        QVERIFY(button);
        QCOMPARE(button->toolButtonStyle(), Qt::ToolButtonTextOnly);
        if (width < 0)
            width = button->width();
        QCOMPARE(button->width(), width);
        QVERIFY(width >= button->sizeHint().width());
    }
    QVERIFY(!w.tlb1->isMovable());
    QVERIFY(!w.tlb1->isFloatable());
}

void tst_frmmain::toolbarButtonsReachTheHandlerWithTheirKey()
{
    frmmain w;
    QSignalSpy spy(w.tlb1, &QToolBar::actionTriggered);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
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
    for (int panel : {1, 2, 8}) {
        const QRect g = w.stb1->panelWidget(panel)->geometry();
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
    QCOMPARE(w.centralWidget()->size(), QSize(792, 546));
    QCOMPARE(w.tlb1->geometry(), QRect(0, 0, 792, 42));
    QCOMPARE(w.txtkeimeno->geometry(), QRect(8, 48, 777, 433));
    QCOMPARE(w.lbltime->geometry(), QRect(8, 488, 73, 25));
    QCOMPARE(w.lbldate->geometry(), QRect(88, 488, 73, 25));
    QCOMPARE(w.stb1->geometry(), QRect(0, 521, 792, 25));
    QVERIFY(w.lbltime->alignment() & Qt::AlignHCenter);
    QVERIFY(w.lbldate->alignment() & Qt::AlignHCenter);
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
    QCOMPARE(w.size(), QSize(792, w.menuBar()->height() + 546));
    QVERIFY(!w.windowIcon().isNull());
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
    QVERIFY2((screenCentre - windowCentre).manhattanLength() <= 2,
             qPrintable(QStringLiteral("%1,%2").arg(windowCentre.x()).arg(windowCentre.y())));
}

QTEST_MAIN(tst_frmmain)
#include "tst_frmmain.moc"
