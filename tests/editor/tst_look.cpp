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

#if defined(KT_HAVE_XCB_XKB)
#include <xcb/xcb.h>
// The C header names a member "explicit".
#define explicit explicit_
#include <xcb/xkb.h>
#undef explicit
#include <cstdlib>
#endif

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

// How the CAPS panel draws its text: of its pixels, the one that stands out
// most from the panel's ground, told by which of the bar's two text colours
// it is nearer.
QString capsLook(const frmmain& w)
{
    const QLabel* caps = w.stb1->panelWidget(8);
    const QColor normal = w.stb1->palette().color(QPalette::Active, QPalette::WindowText);
    const QColor dimmed = w.stb1->palette().color(QPalette::Disabled, QPalette::WindowText);
    const QColor ground = caps->palette().color(QPalette::Window);
    const QImage image = const_cast<QLabel*>(caps)->grab().toImage();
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
}

#if defined(KT_HAVE_XCB_XKB)
// Another X client on the same display, with a window of its own that it
// gives the keyboard focus, and the locked modifiers in its hands as a Caps
// Lock key of the server's keyboard would have them.
class OtherProgram {
public:
    OtherProgram() : m_c(xcb_connect(nullptr, nullptr))
    {
        if (xcb_connection_has_error(m_c))
            return;
        xcb_xkb_use_extension_reply_t* use =
            xcb_xkb_use_extension_reply(m_c, xcb_xkb_use_extension(m_c, 1, 0), nullptr);
        m_ready = use && use->supported;
        std::free(use);
        xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(m_c)).data;
        m_window = xcb_generate_id(m_c);
        const uint32_t overrideRedirect = 1;
        xcb_create_window(m_c, XCB_COPY_FROM_PARENT, m_window, screen->root, 0, 0, 200, 100, 0,
                          XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual, XCB_CW_OVERRIDE_REDIRECT,
                          &overrideRedirect);
        xcb_map_window(m_c, m_window);
        xcb_flush(m_c);
        m_lockedAtFirst = locked();
    }

    ~OtherProgram()
    {
        if (m_ready)
            setLocked(m_lockedAtFirst);
        xcb_disconnect(m_c);
    }

    bool ready() const { return m_ready; }

    void takeFocus()
    {
        xcb_set_input_focus(m_c, XCB_INPUT_FOCUS_POINTER_ROOT, m_window, XCB_CURRENT_TIME);
        std::free(xcb_get_input_focus_reply(m_c, xcb_get_input_focus(m_c), nullptr));
    }

    bool hasFocus()
    {
        xcb_get_input_focus_reply_t* focus = xcb_get_input_focus_reply(m_c, xcb_get_input_focus(m_c), nullptr);
        const bool mine = focus && focus->focus == m_window;
        std::free(focus);
        return mine;
    }

    bool locked()
    {
        xcb_xkb_get_state_reply_t* state =
            xcb_xkb_get_state_reply(m_c, xcb_xkb_get_state(m_c, XCB_XKB_ID_USE_CORE_KBD), nullptr);
        const bool on = state && (state->lockedMods & XCB_MOD_MASK_LOCK);
        std::free(state);
        return on;
    }

    void setLocked(bool on)
    {
        xcb_xkb_latch_lock_state(m_c, XCB_XKB_ID_USE_CORE_KBD, XCB_MOD_MASK_LOCK, on ? XCB_MOD_MASK_LOCK : 0, 0, 0,
                                 0, 0, 0);
        // Done once the server has answered a later request.
        locked();
    }

private:
    xcb_connection_t* m_c;
    xcb_window_t m_window = 0;
    bool m_ready = false;
    bool m_lockedAtFirst = false;
};
#endif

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
    void capsPanelFollowsTheKeyInAnotherProgram();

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
    QCOMPARE(met, (QStringList{"familyField", "familyList", "styleField", "styleList", "sizeField", "sizeList", "ok",
                               "cancel", "apply", "help", "strikeout", "underline", "colour"}));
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
    QVERIFY(w.stb1->palette().color(QPalette::Active, QPalette::WindowText)
            != w.stb1->palette().color(QPalette::Disabled, QPalette::WindowText));
    const auto textColour = [&w] { return capsLook(w); };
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
    // Changed in another program that holds the focus, as the platform tells.
    set(state);
    emit runtime::CapsLockNotices::instance()->changed();
    QCOMPARE(textColour(), expected);
    // The panel's text, place and size as they were.
    QCOMPARE(caps->text(), QStringLiteral("CAPS"));
    QCOMPARE(caps->geometry(), place);
}

// With another program's window holding the focus, Caps Lock locked and
// unlocked there: the panel follows within a second each time, without the
// program coming to the front. On a real X display only.
void tst_look::capsPanelFollowsTheKeyInAnotherProgram()
{
    // Run where a display was started for it, a missing one is a failure.
    const bool required = qEnvironmentVariableIsSet("KT_REQUIRE_X11");
#if !defined(KT_HAVE_XCB_XKB)
    QVERIFY2(!required, "built without XKB");
    QSKIP("built without XKB");
#else
    if (QGuiApplication::platformName() != QLatin1String("xcb")) {
        QVERIFY2(!required, "no X display");
        QSKIP("needs an X display (QT_QPA_PLATFORM=xcb)");
    }
    // The platform's own reading.
    runtime::setCapsLockSource({});
    OtherProgram other;
    QVERIFY2(other.ready() || !required, "the X server has no XKB");
    if (!other.ready())
        QSKIP("the X server has no XKB");
    frmmain w;
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    other.takeFocus();
    QTRY_VERIFY(!w.isActiveWindow());
    QVERIFY(other.hasFocus());
    for (const bool on : {!other.locked(), other.locked()}) {
        other.setLocked(on);
        const QString expected = on ? QStringLiteral("normal") : QStringLiteral("dimmed");
        QTRY_COMPARE_WITH_TIMEOUT(capsLook(w), expected, 1000);
        QVERIFY(other.hasFocus());
        QVERIFY(QGuiApplication::applicationState() != Qt::ApplicationActive);
    }
#endif
}

int main(int argc, char** argv)
{
    runtime::Application app(argc, argv);
    tst_look test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_look.moc"
