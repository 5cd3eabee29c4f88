// SPDX-FileCopyrightText: 2026 Seed 814351b9 maintainers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "editor/commondialog.h"
#include "editor/frminfo.h"
#include "editor/frmmain.h"
#include "editor/textarea/richtextbox.h"

#include "runtime/end.h"
#include "runtime/msgbox.h"
#include "runtime/style.h"
#include "support/look.h"
#include "support/modal.h"
#include "support/scripted.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QAction>
#include <QDir>
#include <QFontDatabase>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWindow>

using kelvane::frminfo;
using kelvane::frmmain;

namespace {

// Counts the close events that reach a window.
class CloseCounter : public QObject {
public:
    // The counter has no parent and is not owned by the window. Qt drops an event filter by itself
    // when the filter object is destroyed, so either of the two may go first.
    explicit CloseCounter(QWidget* window) { window->installEventFilter(this); }
    int count = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Close)
            ++count;
        // False passes the event on, so the window still handles its close as usual and counting
        // changes nothing about the test.
        return false;
    }
};

// Runs the application's event loop as the program does, with the steps
// queued one after the other; returns exec()'s code, or -1 if the loop was
// still running seconds after the last step.
int runProgram(const QList<std::function<void()>>& steps)
{
    // Steps that the end of the loop left undone go with it.
    QObject pending;
    // Steps start 100 ms apart, the first at 0. With two steps the second runs at 100 ms, delay
    // ends at 200, and the fallback below fires at 3200 ms.
    int delay = 0;
    for (const auto& step : steps) {
        // With pending as the context object, a timer that has not fired dies when this function
        // returns. The steps capture a test's locals by reference, so none of them may run later
        // than that.
        QTimer::singleShot(delay, &pending, step);
        delay += 100;
    }
    // Without this a program that fails to end would hang the whole test run. The code -1 makes
    // the caller's comparison with 0 fail instead.
    QTimer::singleShot(delay + 3000, &pending, [] { QCoreApplication::exit(-1); });
    return QCoreApplication::exec();
}

// The program's own windows that are open or not yet deleted: menus and
// other popups belong to a window and are left out.
QWidgetList programWindows()
{
    QWidgetList windows;
    // Hidden windows are listed too, so a window that was closed but whose deletion is still
    // pending counts here.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (!w->parentWidget())
            windows.append(w);
    return windows;
}

// Whether a window's centre lies on the centre of its screen.
bool centred(const QWidget* window)
{
    const QPoint offset = window->frameGeometry().center() - window->screen()->availableGeometry().center();
    // The sum of both distances may be 2 at most, because QRect::center() rounds to whole pixels.
    // An offset of (1, 1) passes, one of (2, 1) gives 3 and fails.
    return offset.manhattanLength() <= 2;
}

} // namespace

// Tests the about window and the Exit and notice commands through a real editor window. Each test
// makes its own frmmain, triggers menu actions on it and reaches the about window through
// frminfoWindow. Message boxes are either answered by ScriptedMessages or really shown and
// pressed. init() puts a counter in place of the program's end, and cleanup() demands that no
// window is left, so tests do not depend on one another.
class tst_about : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void aboutWindowDesign();
    void aboutWindowLooksAndSpeaks();
    void aboutTwiceGivesOneWindow();
    void okDestroysItAndAboutMakesItAgain();
    void focusedOkClosesOnItsKey_data();
    void focusedOkClosesOnItsKey();
    void editorClosedWhileAboutOpenKeepsTheProgram();
    void editorClosedAloneEndsTheProgram();
    void exitNoChangesNothing();
    void exitYesEndsAtOnce();
    void exitYesEndsTheRealLoop();
    void realExitBox();
    void noticeChangesNothing_data();
    void noticeChangesNothing();
    void realNoticeBox();

private:
    // How often the program was asked to end in the current test. It stays 0 in
    // exitYesEndsTheRealLoop, which takes the counting ender out again.
    int m_ends = 0;
};

// The style belongs to the application, so one call before the first test serves them all.
void tst_about::initTestCase()
{
    // As the application object does.
    runtime::installStyle();
}

void tst_about::init()
{
    m_ends = 0;
    // While this ender is set, answering Yes to Exit only raises the count, and the test can go on
    // to inspect its windows.
    runtime::setEnder([this] { ++m_ends; });
}

// Runs after the test function has returned, so an editor on its stack is already destroyed. An
// about window that outlived its editor would therefore show up in the count. The ender is cleared
// because it captures this object.
void tst_about::cleanup()
{
    runtime::setEnder({});
    // No window outlives its test.
    QCOMPARE(programWindows().size(), 0);
}

void tst_about::aboutWindowDesign()
{
    frmmain w;
    w.show();
    QVERIFY(QTest::qWaitForWindowActive(&w));
    w.mnuinfo->trigger();
    frminfo* info = w.frminfoWindow;
    QVERIFY(info);
    QVERIFY(QTest::qWaitForWindowActive(info));

    // A frameless top-level window of its own, owned by nobody.
    QCOMPARE(info->windowType(), Qt::Window);
    QVERIFY(info->windowFlags().testFlag(Qt::FramelessWindowHint));
    QVERIFY(!info->parentWidget());
    // A transient parent would tie the window to the editor in the window manager even without a
    // parent widget, so both are checked.
    QVERIFY(!info->windowHandle()->transientParent());
    QVERIFY(!info->isModal());
    QCOMPARE(info->size(), QSize(413, 88));
    // Equal minimum and maximum sizes are what keep the window from being resized.
    QCOMPARE(info->minimumSize(), info->maximumSize());
    QVERIFY(centred(info));

    QCOMPARE(info->lblinfo->geometry(), QRect(16, 8, 377, 33));
    QCOMPARE(info->lblinfo->alignment(), Qt::AlignCenter);
    const QFont font = info->lblinfo->font();
    QCOMPARE(font.pointSizeF(), 13.5);
    QCOMPARE(font.weight(), QFont::Normal);
    QVERIFY(!font.italic());
    // The expected family depends on the machine: where the named font is not installed, the label
    // has to use the system's general font.
    if (QFontDatabase::hasFamily(QStringLiteral("MS Sans Serif")))
        QCOMPARE(font.family(), QStringLiteral("MS Sans Serif"));
    else
        QCOMPARE(font.family(), QFontDatabase::systemFont(QFontDatabase::GeneralFont).family());

    // An English line that fits the label.
    const QString credit = info->lblinfo->text();
    QVERIFY(!credit.isEmpty());
    for (QChar c : credit)
        QVERIFY2(c.unicode() < 0x80, qPrintable(credit));
    QVERIFY2(info->lblinfo->fontMetrics().horizontalAdvance(credit) <= info->lblinfo->width(), qPrintable(credit));

    QCOMPARE(info->cmdreturn->geometry(), QRect(360, 56, 41, 25));
    QCOMPARE(info->cmdreturn->text(), QStringLiteral("OK"));
    // OK is neither the default button nor one that becomes it on focus. It only holds the focus,
    // so the keys that close the window have to work through the focused button, which
    // focusedOkClosesOnItsKey checks.
    QVERIFY(!info->cmdreturn->isDefault());
    QVERIFY(!info->cmdreturn->autoDefault());
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(info->cmdreturn));

    // Escape is no cancel button.
    QTest::keyClick(info->cmdreturn, Qt::Key_Escape);
    QVERIFY(info->isVisible());

    // The editor stays usable meanwhile.
    w.mnutime->trigger();
    QVERIFY(w.mnutime->isChecked());
    QVERIFY(info->isVisible());
}

void tst_about::aboutTwiceGivesOneWindow()
{
    frmmain w;
    w.show();
    w.mnuinfo->trigger();
    frminfo* info = w.frminfoWindow;
    QVERIFY(QTest::qWaitForWindowActive(info));

    // The editor in front, then About again: the same window comes forward.
    w.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&w));
    w.mnuinfo->trigger();
    QCOMPARE(w.frminfoWindow.data(), info);
    QVERIFY(QTest::qWaitForWindowActive(info));
    QCOMPARE(programWindows().size(), 2);
    // The editor refers to the about window through frminfoWindow and not as its child, so a
    // search of its children must find none, not even a hidden second one.
    QCOMPARE(w.findChildren<frminfo*>().size(), 0);
}

void tst_about::okDestroysItAndAboutMakesItAgain()
{
    frmmain w;
    w.show();
    w.mnuinfo->trigger();
    // A QPointer turns null when its window is deleted, which lets the test tell a closed window
    // from one that is gone.
    QPointer<frminfo> first = w.frminfoWindow;
    QVERIFY(QTest::qWaitForWindowExposed(first));
    const QString credit = first->lblinfo->text();
    first->move(0, 0); // as if something had moved it

    QTest::mouseClick(first->cmdreturn, Qt::LeftButton);
    QVERIFY(!first->isVisible());
    // About at once, before the closed window is gone: a fresh one.
    w.mnuinfo->trigger();
    frminfo* second = w.frminfoWindow;
    // No events have been processed since the click, so the first window is closed but still
    // allocated. Its address cannot have been reused, and a different pointer really means a new
    // window.
    QVERIFY(second != first);
    QVERIFY(QTest::qWaitForWindowActive(second));
    QTRY_VERIFY(first.isNull());
    QCOMPARE(second->lblinfo->text(), credit);
    QVERIFY(centred(second));

    QTest::mouseClick(second->cmdreturn, Qt::LeftButton);
    QTRY_VERIFY(w.frminfoWindow.isNull());
    w.mnuinfo->trigger();
    QVERIFY(w.frminfoWindow);
    QVERIFY(QTest::qWaitForWindowExposed(w.frminfoWindow));
    QCOMPARE(w.frminfoWindow->lblinfo->text(), credit);
}

// Each row is pressed twice, once in the editor and once on the focused OK button. The closes
// column speaks of the second press only; in the editor no key may close the about window. Values
// are cast to int because a row's data must have exactly the type of its column.
void tst_about::focusedOkClosesOnItsKey_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<bool>("closes");
    QTest::newRow("Space") << int(Qt::Key_Space) << int(Qt::NoModifier) << true;
    QTest::newRow("Return") << int(Qt::Key_Return) << int(Qt::NoModifier) << true;
    QTest::newRow("Enter of the keypad") << int(Qt::Key_Enter) << int(Qt::KeypadModifier) << true;
    QTest::newRow("Enter") << int(Qt::Key_Enter) << int(Qt::NoModifier) << true;
    QTest::newRow("a letter") << int(Qt::Key_O) << int(Qt::NoModifier) << false;
    QTest::newRow("Escape") << int(Qt::Key_Escape) << int(Qt::NoModifier) << false;
}

void tst_about::focusedOkClosesOnItsKey()
{
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(bool, closes);
    frmmain w;
    w.show();
    w.mnuinfo->trigger();
    QPointer<frminfo> info = w.frminfoWindow;
    QVERIFY(QTest::qWaitForWindowActive(info));

    // In the editor the key closes nothing: OK is no default button there.
    w.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&w));
    w.txtkeimeno->setFocus();
    QTest::keyClick(w.txtkeimeno, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    QVERIFY(info);
    QVERIFY(info->isVisible());

    info->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(info));
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(info->cmdreturn));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    if (closes) {
        QTRY_VERIFY(info.isNull());
    } else {
        // A close would only take full effect once events are processed, so the loop runs for a
        // moment before the window is taken to have stayed.
        QTest::qWait(50);
        QVERIFY(info);
        QVERIFY(info->isVisible());
        // The window is then closed by its button, so rows whose key does nothing also end with it
        // deleted.
        info->cmdreturn->click();
        QTRY_VERIFY(info.isNull());
    }
    QVERIFY(w.isVisible());
}

void tst_about::editorClosedWhileAboutOpenKeepsTheProgram()
{
    frmmain w;
    w.show();
    w.mnuinfo->trigger();
    QPointer<frminfo> info = w.frminfoWindow;
    QVERIFY(QTest::qWaitForWindowExposed(info));

    bool aboutAlone = false;
    // The first step closes the editor and the second, 100 ms later, looks at what is left and
    // closes that too. Code 0 alone would not be enough: a program that ended together with the
    // editor would also return 0, but aboutAlone would still be false.
    const int code = runProgram({
        [&] { w.close(); },
        [&] {
            // Still running: the about window is the one window left.
            aboutAlone = !w.isVisible() && info && info->isVisible();
            if (info)
                QTest::mouseClick(info->cmdreturn, Qt::LeftButton);
        },
    });
    QCOMPARE(code, 0);
    QVERIFY(aboutAlone);
    QVERIFY(info.isNull());
}

void tst_about::editorClosedAloneEndsTheProgram()
{
    frmmain w;
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    // And the about window opened and closed before leaves nothing behind.
    w.mnuinfo->trigger();
    QTest::mouseClick(w.frminfoWindow->cmdreturn, Qt::LeftButton);

    bool stillRunning = false;
    // The second step can only run if the loop outlives the editor by 100 ms. If the loop ends in
    // time, the step is dropped with its timer and stillRunning stays false.
    const int code = runProgram({[&] { w.close(); }, [&] { stillRunning = true; }});
    QCOMPARE(code, 0);
    QVERIFY(!stillRunning);
}

void tst_about::exitNoChangesNothing()
{
    frmmain w;
    w.show();
    QVERIFY(QTest::qWaitForWindowActive(&w));
    w.txtkeimeno->setText(QStringLiteral("άλλο κείμενο"));
    w.setWindowTitle(QStringLiteral("Kelvane - /tmp/a.txt"));
    w.mnudate->trigger();
    const QPoint place = w.pos();
    w.mnuinfo->trigger();
    QPointer<frminfo> info = w.frminfoWindow;
    QVERIFY(QTest::qWaitForWindowActive(info));
    CloseCounter editorCloses(&w);

    testsupport::ScriptedMessages script({runtime::AnswerNo});
    w.mnuexit->trigger();

    QCOMPARE(script.shown.size(), 1);
    QCOMPARE(script.shown.at(0).text, QStringLiteral("Έξοδος από το πρόγραμμα?"));
    QCOMPARE(script.shown.at(0).style, 4);
    QCOMPARE(script.shown.at(0).title, QStringLiteral("Έξοδος?"));
    QCOMPARE(m_ends, 0);
    // The about window was active when Exit was triggered, so this checks that the editor is the
    // one in front after the answer No.
    QVERIFY(QTest::qWaitForWindowActive(&w));
    QCOMPARE(w.pos(), place);
    QCOMPARE(w.txtkeimeno->Text(), QStringLiteral("άλλο κείμενο"));
    QCOMPARE(w.windowTitle(), QStringLiteral("Kelvane - /tmp/a.txt"));
    QVERIFY(w.mnudate->isChecked() && !w.mnutime->isChecked());
    // No close event may even have been sent; a close that was refused would leave the window
    // visible but still be counted.
    QCOMPARE(editorCloses.count, 0);
    QVERIFY(info && info->isVisible());
}

void tst_about::exitYesEndsAtOnce()
{
    frmmain w;
    w.show();
    w.txtkeimeno->setText(QStringLiteral("never saved"));
    w.mnuinfo->trigger();
    QVERIFY(QTest::qWaitForWindowExposed(w.frminfoWindow));
    CloseCounter editorCloses(&w);
    CloseCounter aboutCloses(w.frminfoWindow);

    // Only one answer is supplied, and the text was changed beforehand, so a further question
    // about saving would show as a second entry in the script.
    testsupport::ScriptedMessages script({runtime::AnswerYes});
    w.mnuexit->trigger();

    // One question, then the end: nothing asks about the text.
    QCOMPARE(script.shown.size(), 1);
    QCOMPARE(m_ends, 1);
    QCOMPARE(editorCloses.count, 0);
    QCOMPARE(aboutCloses.count, 0);
}

void tst_about::exitYesEndsTheRealLoop()
{
    // Removes the counter set by init(), so that Yes ends the running event loop for real.
    runtime::setEnder({});
    // Made on the heap because the test deletes the editor itself, after the loop has ended, to
    // see that the about window goes with it.
    auto* w = new frmmain;
    w->show();
    w->mnuinfo->trigger();
    QPointer<frminfo> info = w->frminfoWindow;
    QVERIFY(QTest::qWaitForWindowExposed(info));
    CloseCounter editorCloses(w);
    CloseCounter aboutCloses(info);

    testsupport::ScriptedMessages script({runtime::AnswerYes});
    bool stillRunning = false;
    const int code = runProgram({[&] { w->mnuexit->trigger(); }, [&] { stillRunning = true; }});
    QCOMPARE(code, 0);
    QVERIFY(!stillRunning);
    QCOMPARE(editorCloses.count, 0);
    QCOMPARE(aboutCloses.count, 0);

    // What the program's end does to the editor takes the about window too.
    delete w;
    QVERIFY(info.isNull());
}

void tst_about::realExitBox()
{
    frmmain w;
    w.show();
    QVERIFY(QTest::qWaitForWindowActive(&w));
    testsupport::SeenMessageBox seen;
    // Has to be arranged before the trigger, since the real box holds up the call until a button
    // is pressed.
    testsupport::pressOnNextMessageBox(QMessageBox::No, seen);
    w.mnuexit->trigger();
    QCOMPARE(seen.title, QStringLiteral("Έξοδος?"));
    QCOMPARE(seen.text, QStringLiteral("Έξοδος από το πρόγραμμα?"));
    QCOMPARE(seen.icon, int(QMessageBox::NoIcon));
    QCOMPARE(seen.buttons, (QList<int>{QMessageBox::Yes, QMessageBox::No}));
    QCOMPARE(m_ends, 0);
    QVERIFY(QTest::qWaitForWindowActive(&w));
}

void tst_about::noticeChangesNothing_data()
{
    QTest::addColumn<QString>("command");
    QTest::newRow("new") << QStringLiteral("mnunew");
    QTest::newRow("close") << QStringLiteral("mnuclose");
    QTest::newRow("save") << QStringLiteral("mnusave");
}

void tst_about::noticeChangesNothing()
{
    QFETCH(QString, command);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("κείμενο.txt"));

    frmmain w;
    w.show();
    QTest::keyClicks(w.txtkeimeno, QStringLiteral(" and more"));
    const QString text = w.txtkeimeno->Text();
    // The HTML is compared besides the plain text because a change of formatting alone would not
    // show in the text.
    const QString html = w.txtkeimeno->toHtml();
    w.setWindowTitle(QStringLiteral("Kelvane - ") + path);
    w.cdlcommon->FileName = path;

    testsupport::ScriptedMessages script;
    // The row's text is the object name of an action under the editor. findChild() returns null
    // for a name it does not find, so a renamed action needs its row changed too.
    w.findChild<QAction*>(command)->trigger();

    QCOMPARE(script.shown.size(), 1);
    QCOMPARE(script.shown.at(0).text, QStringLiteral("Η συγκεκριμένη λειτουργία δεν είναι διαθέσιμη ακόμα!"));
    QCOMPARE(script.shown.at(0).style, 64);
    QCOMPARE(script.shown.at(0).title, QStringLiteral("Υπό κατασκευή!"));
    QCOMPARE(w.txtkeimeno->Text(), text);
    QCOMPARE(w.txtkeimeno->toHtml(), html);
    QCOMPARE(w.windowTitle(), QStringLiteral("Kelvane - ") + path);
    QCOMPARE(w.cdlcommon->FileName, path);
    // The path was only set as a name and no file was created, so a folder that is still empty
    // shows that the command wrote nothing.
    QVERIFY(QDir(dir.path()).isEmpty());
    QVERIFY(w.isVisible());
    QCOMPARE(m_ends, 0);
}

void tst_about::realNoticeBox()
{
    frmmain w;
    w.show();
    testsupport::SeenMessageBox seen;
    testsupport::pressOnNextMessageBox(QMessageBox::Ok, seen);
    w.mnusave->trigger();
    QCOMPARE(seen.title, QStringLiteral("Υπό κατασκευή!"));
    QCOMPARE(seen.icon, int(QMessageBox::Information));
    QCOMPARE(seen.buttons, (QList<int>{QMessageBox::Ok}));
}

void tst_about::aboutWindowLooksAndSpeaks()
{
    frmmain w;
    w.show();
    QVERIFY(QTest::qWaitForWindowActive(&w));
    w.mnuinfo->trigger();
    frminfo* info = w.frminfoWindow;
    QVERIFY(info);
    QVERIFY(QTest::qWaitForWindowActive(info));

    // The credit whole on its one line.
    QVERIFY(testsupport::widest(info->lblinfo->font(), {info->lblinfo->text()})
            <= testsupport::labelRoom(info->lblinfo));
    // OK shows the focus it holds from the start.
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(info->cmdreturn));
    const testsupport::FocusCue cue = testsupport::focusCue();
    QVERIFY2(cue.fault.isEmpty(), qPrintable(cue.fault));

    // Named for screen readers, in the window's own language, as are its
    // controls.
    QAccessibleInterface* window = QAccessible::queryAccessibleInterface(info);
    QCOMPARE(window->role(), QAccessible::Window);
    QCOMPARE(window->text(QAccessible::Name), QStringLiteral("About Kelvane"));
    QAccessibleInterface* ok = QAccessible::queryAccessibleInterface(info->cmdreturn);
    QCOMPARE(ok->role(), QAccessible::Button);
    QCOMPARE(ok->text(QAccessible::Name), QStringLiteral("OK"));
    // An empty result stands for no control without a name; otherwise the failure prints what was
    // returned.
    QCOMPARE(testsupport::firstUnnamed(window), QString());
    info->close();
    // Deletes the closed window now instead of at a later turn of an event loop. Neither info nor
    // the accessible interfaces may be used after this.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Supplies main() with an application object and runs the private slots. The moc file has to be
// included below because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(tst_about)
#include "tst_about.moc"
