// SPDX-FileCopyrightText: 2026 Seed 814351b9 maintainers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "editor/fontbox.h"
#include "editor/filebox.h"
#include "editor/frminfo.h"
#include "editor/frmmain.h"
#include "editor/textarea/richtextbox.h"
#include "editor/statusbar.h"

#include "runtime/application.h"
#include "runtime/keyboard.h"
#include "runtime/style.h"
#include "support/look.h"
#include "support/modal.h"

#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QListView>
#include <QMenuBar>
#include <QPointer>
#include <QProxyStyle>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>

using kelvane::frmmain;

namespace {

// Tab round a modal box once it is active.
QStringList walkedBox(QWidget* box, QStringList& faults)
{
    if (!QTest::qWaitForWindowActive(box))
        faults.append(QStringLiteral("the box did not become active"));
    return testsupport::tabRoundChecked(faults);
}

// A list of the box by its name, shown.
QAbstractItemView* shownList(QWidget* box, const char* name)
{
    auto* list = box->findChild<QAbstractItemView*>(QLatin1String(name));
    return list && list->isVisible() ? list : nullptr;
}

} // namespace

class tst_look : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void styleIsTheApplicationsOwn();
    void focusCueInTheWindows();
    void focusCueOnTheMenuBar();
    void focusCueInTheFontBox();
    void focusCueInTheFileBox();
    void capsPanelFollowsTheKey_data();
    void capsPanelFollowsTheKey();

private:
    std::optional<bool> m_caps;
};

void tst_look::init()
{
    m_caps.reset();
    runtime::setCapsLockSource([this] { return m_caps; });
}

void tst_look::cleanup()
{
    runtime::setCapsLockSource({});
    // A window left open goes, and whatever went with it is not met again.
    QList<QPointer<QWidget>> left;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (!w->parentWidget())
            left.append(w);
    for (const QPointer<QWidget>& w : std::as_const(left))
        delete w.data();
}

void tst_look::styleIsTheApplicationsOwn()
{
    // The platform's style under ours: the same kind as Qt chose by itself.
    auto* ours = qobject_cast<QProxyStyle*>(QApplication::style());
    QVERIFY(ours);
    QVERIFY(ours->baseStyle());
    QVERIFY(!qobject_cast<QProxyStyle*>(ours->baseStyle()));
    QVERIFY(!ours->baseStyle()->name().isEmpty());
}

// The editor window's one stop (Tab types a tab there) and the about window's.
void tst_look::focusCueInTheWindows()
{
    frmmain w;
    w.show();
    QVERIFY(QTest::qWaitForWindowActive(&w));
    QStringList faults;
    const testsupport::FocusCue text = testsupport::focusCue();
    QCOMPARE(text.control, QStringLiteral("txtkeimeno"));
    QVERIFY2(text.fault.isEmpty(), qPrintable(text.fault));

    w.mnuinfo->trigger();
    QVERIFY(w.frminfoWindow);
    QVERIFY(QTest::qWaitForWindowActive(w.frminfoWindow));
    QCOMPARE(testsupport::tabRoundChecked(faults), QStringList{"cmdreturn"});
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(u'\n')));
}

// Alt puts the keys on the menu bar: the title they are on is ringed, title
// after title, while its menu is still shut; nothing else of the bar or of
// the toolbar just under it changes.
void tst_look::focusCueOnTheMenuBar()
{
    frmmain w;
    w.show();
    QVERIFY(QTest::qWaitForWindowActive(&w));
    QMenuBar* bar = w.menuBar();
    const auto drawn = [&w] { return w.grab().toImage().convertToFormat(QImage::Format_RGB32); };
    const QImage before = drawn();
    const qreal ratio = before.devicePixelRatio();
    // The bar and as deep a strip under it as a ring round it would take.
    const QRect band(bar->mapTo(&w, QPoint(0, 0)) * ratio,
                     (bar->size() + QSize(0, runtime::kFocusRingWidth + 1)) * ratio);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Alt);
    QTRY_VERIFY(bar->hasFocus());
    QStringList faults;
    QStringList met;
    for (int i = 0; i < bar->actions().size(); ++i) {
        QAction* title = bar->activeAction();
        QVERIFY(title);
        met.append(title->text());
        const QImage with = drawn();
        const QRect item(bar->mapTo(&w, bar->actionGeometry(title).topLeft()) * ratio,
                         bar->actionGeometry(title).size() * ratio);
        const QString sides = testsupport::brokenSides(with, before, item, 2);
        if (!sides.isEmpty())
            faults.append(title->text() + QStringLiteral(": ") + sides);
        int elsewhere = 0;
        for (int y = band.top(); y <= band.bottom(); ++y)
            for (int x = band.left(); x <= band.right(); ++x)
                elsewhere += !item.contains(x, y) && testsupport::changedStrongly(with, before, x, y);
        if (elsewhere > 0)
            faults.append(title->text() + QStringLiteral(": %1 pixels changed outside the title").arg(elsewhere));
        QTest::keyClick(bar, Qt::Key_Right);
    }
    QCOMPARE(met, (QStringList{"Αρχείο", "Επεξεργασία", "Ρυθμίσεις", "Εμφάνιση", "Βοήθεια"}));
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(u'\n')));
    QTest::keyClick(bar, Qt::Key_Escape);
    QTRY_VERIFY(w.txtkeimeno->hasFocus());
}

// With the flags that the font command gives, so every part is there; the
// lists' current rows told from their selected ones.
void tst_look::focusCueInTheFontBox()
{
    QStringList met;
    QStringList faults;
    testsupport::whenModal([&](QWidget* box) {
        met = walkedBox(box, faults);
        for (const char* name : {"familyList", "styleList", "sizeList"}) {
            QAbstractItemView* list = shownList(box, name);
            if (!list) {
                faults.append(QStringLiteral("no %1").arg(QLatin1String(name)));
                continue;
            }
            for (const auto& [current, selected] : {std::pair{1, 1}, std::pair{2, 0}}) {
                const QString fault = testsupport::rowCueFault(list, current, selected);
                if (!fault.isEmpty())
                    faults.append(QStringLiteral("%1 rows %2/%3: ").arg(QLatin1String(name)).arg(current).arg(selected)
                                  + fault);
            }
        }
        static_cast<QDialog*>(box)->reject();
    });
    kelvane::FontValues start;
    start.name = QStringLiteral("DejaVu Sans");
    kelvane::showFontBox(start, 66311);
    QCOMPARE(met, (QStringList{"familyField", "familyList", "styleField", "styleList", "sizeField", "sizeList",
                               "strikeout", "underline", "colour", "ok", "cancel", "apply", "help"}));
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(u'\n')));
}

// Qt's own box: every stop it has, its list of files' rows among them.
void tst_look::focusCueInTheFileBox()
{
    QTemporaryDir dir;
    for (const char* name : {"a.txt", "b.txt", "c.txt"}) {
        QFile file(dir.filePath(QLatin1String(name)));
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
    QStringList met;
    QStringList faults;
    testsupport::whenModal([&](QWidget* box) {
        met = walkedBox(box, faults);
        QAbstractItemView* files = shownList(box, "treeView") ? shownList(box, "treeView") : shownList(box, "listView");
        // The box reads the folder on a thread of its own: its rows come
        // when they come.
        const bool listed = files && QTest::qWaitFor([files] {
            return files->model()->rowCount(files->rootIndex()) >= 3;
        }, 10000);
        if (!listed) {
            faults.append(QStringLiteral("no list of the three files"));
        } else {
            files->setFocus(Qt::OtherFocusReason);
            const QString fault = testsupport::rowCueFault(files, 2, 0);
            if (!fault.isEmpty())
                faults.append(QStringLiteral("file rows: ") + fault);
        }
        static_cast<QDialog*>(box)->reject();
    });
    kelvane::FileBoxSettings settings;
    settings.initDir = dir.path();
    settings.filter = QStringLiteral("Text(*.txt)|*.txt");
    kelvane::showFileOpenBox(settings);
    for (const char* stop : {"fileNameEdit", "lookInCombo", "sidebar", "fileTypeCombo"})
        QVERIFY2(met.contains(QLatin1String(stop)), qPrintable(met.join(u' ')));
    QVERIFY2(met.contains(QStringLiteral("treeView")) || met.contains(QStringLiteral("listView")),
             qPrintable(met.join(u' ')));
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(u'\n')));
}

void tst_look::capsPanelFollowsTheKey_data()
{
    QTest::addColumn<int>("state"); // -1: the platform tells nothing
    QTest::newRow("on") << 1;
    QTest::newRow("off") << 0;
    QTest::newRow("unknown") << -1;
}

// The text in the panel's colour while on, in the disabled text's while
// off, as it was where nothing tells the state; read again at a press of
// the key in any window, and when the program comes to the front.
void tst_look::capsPanelFollowsTheKey()
{
    QFETCH(int, state);
    const auto set = [this](int s) { m_caps = s < 0 ? std::nullopt : std::optional<bool>(s == 1); };
    set(state);
    frmmain w;
    w.show();
    QVERIFY(QTest::qWaitForWindowActive(&w));
    QLabel* caps = w.stb1->panelWidget(8);
    const QRect place = caps->geometry();
    const QColor normal = w.stb1->palette().color(QPalette::Active, QPalette::WindowText);
    const QColor dimmed = w.stb1->palette().color(QPalette::Disabled, QPalette::WindowText);
    QVERIFY(normal != dimmed);
    // The colour the text is drawn in: of its pixels, the one that stands out
    // most from the panel's ground, told by which of the two it is nearer.
    const QColor ground = caps->palette().color(QPalette::Window);
    const auto textColour = [caps, normal, dimmed, ground]() -> QString {
        const QImage image = caps->grab().toImage();
        const QRect text = caps->contentsRect();
        QColor ink = ground;
        for (int y = text.top(); y <= text.bottom(); ++y)
            for (int x = text.left(); x <= text.right(); ++x)
                if (runtime::contrastRatio(image.pixelColor(x, y), ground) > runtime::contrastRatio(ink, ground))
                    ink = image.pixelColor(x, y);
        if (runtime::contrastRatio(ink, ground) < 1.3)
            return QStringLiteral("no text");
        return runtime::contrastRatio(ink, normal) < runtime::contrastRatio(ink, dimmed) ? QStringLiteral("normal")
                                                                                          : QStringLiteral("dimmed");
    };
    const QString expected = state == 0 ? QStringLiteral("dimmed") : QStringLiteral("normal");
    QCOMPARE(textColour(), expected);
    QCOMPARE(caps->text(), QStringLiteral("CAPS"));

    // The key pressed in another window of the program: the about window.
    // Where nothing told the state at first, it now reads off, so that a
    // panel never read again shows.
    w.mnuinfo->trigger();
    QVERIFY(QTest::qWaitForWindowActive(w.frminfoWindow));
    set(state == 0 ? 1 : 0);
    QTest::keyPress(static_cast<QWidget*>(w.frminfoWindow->cmdreturn), Qt::Key_CapsLock);
    QCOMPARE(textColour(), state == 0 ? QStringLiteral("normal") : QStringLiteral("dimmed"));
    // Its release, where the lock comes off.
    set(state);
    QTest::keyRelease(static_cast<QWidget*>(w.frminfoWindow->cmdreturn), Qt::Key_CapsLock);
    QCOMPARE(textColour(), expected);
    // Changed in another program, read on coming back.
    set(state == 0 ? 1 : 0);
    QApplicationStateChangeEvent back(Qt::ApplicationActive);
    QCoreApplication::sendEvent(qApp, &back);
    QCOMPARE(textColour(), state == 0 ? QStringLiteral("normal") : QStringLiteral("dimmed"));
    // The panel's text, place and size as they were.
    QCOMPARE(caps->text(), QStringLiteral("CAPS"));
    QCOMPARE(caps->geometry(), place);
}

int main(int argc, char** argv)
{
    runtime::Application app(argc, argv);
    tst_look test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_look.moc"
