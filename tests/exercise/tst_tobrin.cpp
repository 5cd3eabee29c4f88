// SPDX-FileCopyrightText: 2026 Seed 814351b9 maintainers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "exercise/frmmain.h"
#include "runtime/application.h"
#include "runtime/end.h"
#include "runtime/regional.h"
#include "runtime/style.h"
#include "runtime/twips.h"
#include "support/look.h"
#include "support/modal.h"
#include "support/scripted.h"
#include "support/scrollbar.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QCheckBox>
#include <QComboBox>
#include <QFontDatabase>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStyleOptionSlider>
#include <QTest>
#include <QTimer>
#include <memory>

using runtime::twipsRect;
using tobrin::frmmain;

namespace {

// The text box's contents at the start. Several tests compare with it afterwards, to show that
// changing the font or pressing Tab leaves the text alone.
const QString kPrompt = QStringLiteral("Welcome! Type your text here...");
const QString kSizeMessage = QStringLiteral("Please give an integer!");

using testsupport::barPart;

// Delivers one mouse event straight to the widget and returns after it was handled, so a test can
// look at the state halfway through a drag. held is what is still pressed after the event: the
// left button for press and move, none for release.
void sendMouse(QWidget* widget, QEvent::Type type, const QPoint& at, Qt::MouseButtons held)
{
    QMouseEvent event(type, at, widget->mapToGlobal(at), Qt::LeftButton, held, Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
}

} // namespace

// Tests of the form in frmmain, driven by key presses, clicks and direct calls. The world around
// the form is replaced for each test: the clock returns m_now, ending the program only counts up
// m_ends, and message boxes are recorded in m_messages. A test sets m_now before it makes the
// window or while it runs, then reads the controls, the count and the recorded messages.
class tst_tobrin : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    // init() and cleanup() run around each test function and each data row, so no row sees the
    // clock, locale or messages of another.
    void init();
    void cleanup();

    void startState();
    void textInTheColourOfTextBoxes_data();
    void textInTheColourOfTextBoxes();
    void controlsAtTheirPlaces();
    void windowFrame();
    void tabOrderStartsAtQuit();
    void loadSetsTheBarsToToday_data();
    void loadSetsTheBarsToToday();

    void checkBoxesStyleTheWholeText();
    void onlyACheckedBoxSetsTheFlag_data();
    void onlyACheckedBoxSetsTheFlag();
    void fontListSetsTheWholeFont();
    void pickingASizeAppliesItAtOnce();
    void typedSizeTakesEffectOnLeaving_data();
    void typedSizeTakesEffectOnLeaving();
    void lostFocusOnlyWhenAnotherControlTakesIt();
    void leavingForAControlOfTheWindowBehind_data();
    void leavingForAControlOfTheWindowBehind();
    void realErrorBoxAndTheProgramGoesOn();

    void scrollBarsComposeTheDate();
    void draggedBoxChangesOnRelease();
    void showAndHideDate();
    void clockTicksEverySecond();
    void quitEndsAtOnce();

    void textsWholeAtTheDesignSize_data();
    void textsWholeAtTheDesignSize();
    void framesDrawnAsFrames();
    void fontListNamesEachFamilyOnce();
    void focusCueOnEveryStop_data();
    void focusCueOnEveryStop();
    void focusedRowToldFromTheSelected_data();
    void focusedRowToldFromTheSelected();
    void screenReaderNamesAndRoles_data();
    void screenReaderNamesAndRoles();

private:
    std::unique_ptr<frmmain> shownWindow();
    void replaceSizeText(frmmain& w, const QString& text);

    // Read at each call of the clock, so a new value counts from the form's next look at the time.
    QDateTime m_now;
    int m_ends = 0;
    // Held by pointer so that a test can drop it early and get the real message box.
    std::unique_ptr<testsupport::ScriptedMessages> m_messages;
};

// Runs once before all tests. The style has to be installed before the first window, because the
// scroll bar parts, captions and focus cues checked below are drawn by it.
void tst_tobrin::initTestCase()
{
    // As the application object does.
    runtime::installStyle();
}

void tst_tobrin::init()
{
    // Fixes the locale, since the size field reads its decimal sign from it. Rows with another
    // locale set their own afterwards.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom));
    m_now = QDateTime(QDate(2024, 3, 5), QTime(10, 20, 30));
    runtime::setClock([this] { return m_now; });
    m_ends = 0;
    // Quit reaches this function instead of ending the test program, so a test goes on after it
    // and can count the calls.
    runtime::setEnder([this] { ++m_ends; });
    m_messages = std::make_unique<testsupport::ScriptedMessages>();
}

void tst_tobrin::cleanup()
{
    // The recorder goes first, then empty functions replace the two lambdas, which hold this
    // object's address. They are set anew before the next test.
    m_messages.reset();
    runtime::setEnder({});
    runtime::setClock({});
    QLocale::setDefault(QLocale::c());
}

// Shows a new form and waits until its window is active, because focus and key tests rely on
// QApplication::focusWidget(). A timeout only warns here. The caller owns the form, which goes
// when the pointer does.
std::unique_ptr<frmmain> tst_tobrin::shownWindow()
{
    auto w = std::make_unique<frmmain>();
    w->show();
    if (!QTest::qWaitForWindowActive(w.get()))
        qWarning("the window did not become active");
    return w;
}

// Replaces the text by key presses, as a user does, so the field sees real edits and not a value
// set from code. An empty text leaves the field empty.
void tst_tobrin::replaceSizeText(frmmain& w, const QString& text)
{
    QTest::keyClick(w.cmbfontsize, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(w.cmbfontsize, Qt::Key_Backspace);
    QTest::keyClicks(w.cmbfontsize, text);
}

void tst_tobrin::startState()
{
    auto w = shownWindow();
    QCOMPARE(w->windowTitle(), QStringLiteral("Askisi 1"));
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(w->cmdquit));

    QCOMPARE(w->txtkeimeno->toPlainText(), kPrompt);
    // No control sets a font, and the size 8 in the field is not applied.
    QCOMPARE(w->txtkeimeno->font(), QApplication::font(w->txtkeimeno));
    QVERIFY(w->txtkeimeno->lineWrapMode() == QPlainTextEdit::NoWrap);
    QCOMPARE(w->txtkeimeno->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    QCOMPARE(w->txtkeimeno->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    QCOMPARE(w->txtkeimeno->palette().color(QPalette::Base), QColor(Qt::black));
    QCOMPARE(w->txtkeimeno->palette().color(QPalette::Text),
             runtime::readableOn(QApplication::palette().color(QPalette::Base), Qt::black));

    // The screen's font families in alphabetical order, each once by its
    // name without Qt's foundry tag, none selected.
    QStringList expected;
    for (const QString& family : QFontDatabase::families())
        if (!QFontDatabase::isPrivateFamily(family))
            expected.append(family.section(QStringLiteral(" ["), 0, 0));
    expected.removeDuplicates();
    std::sort(expected.begin(), expected.end(), [](const QString& a, const QString& b) {
        const int order = a.compare(b, Qt::CaseInsensitive);
        return order != 0 ? order < 0 : a < b;
    });
    QStringList listed;
    for (int row = 0; row < w->lstfonts->count(); ++row)
        listed.append(w->lstfonts->item(row)->text());
    QCOMPARE(listed, expected);
    QVERIFY(w->lstfonts->selectedItems().isEmpty());
    QCOMPARE(w->lstfonts->selectionMode(), QAbstractItemView::SingleSelection);

    QStringList sizes;
    for (int i = 0; i < w->cmbfontsize->count(); ++i)
        sizes.append(w->cmbfontsize->itemText(i));
    QCOMPARE(sizes, (QStringList{"8", "10", "12", "14", "16", "18", "20", "22", "24", "26", "28", "30"}));
    QCOMPARE(w->cmbfontsize->currentText(), QStringLiteral("8"));
    QVERIFY(w->cmbfontsize->isEditable());
    QCOMPARE(w->cmbfontsize->insertPolicy(), QComboBox::NoInsert);

    for (QCheckBox* box : {w->chkbold, w->chkunderline, w->chkitalics})
        QCOMPARE(frmmain::Value(box), 0);
    QVERIFY(!w->optshow->isChecked() && !w->opthide->isChecked());

    QCOMPARE(w->lbldate->text(), QStringLiteral("5/3/2024"));
    QVERIFY(w->lbltime->text().isEmpty());
    QVERIFY(w->timer1->isActive());
    QCOMPARE(w->timer1->interval(), 1000);
    QCOMPARE(w->cmdquit->text(), QStringLiteral("&Quit"));

    struct Bar {
        QScrollBar* bar;
        int minimum, maximum, value;
    };
    for (const Bar& b : {Bar{w->hscrday, 1, 31, 5}, Bar{w->hscrmonth, 1, 12, 3}, Bar{w->hscryear, 1950, 2100, 2024}}) {
        QCOMPARE(b.bar->minimum(), b.minimum);
        QCOMPARE(b.bar->maximum(), b.maximum);
        QCOMPARE(b.bar->value(), b.value);
        QCOMPARE(b.bar->singleStep(), 1);
        QCOMPARE(b.bar->pageStep(), 1);
        QCOMPARE(b.bar->orientation(), Qt::Horizontal);
    }

    for (QWidget* c : w->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
        QVERIFY2(c->isVisible() && c->isEnabled(), qPrintable(c->objectName()));
    QVERIFY(m_messages->shown.isEmpty());
}

void tst_tobrin::textInTheColourOfTextBoxes_data()
{
    QTest::addColumn<QColor>("base"); // invalid: the platform's palette as it is
    QTest::addColumn<QColor>("window");
    QTest::addColumn<bool>("whileShown");
    QTest::addColumn<bool>("asItIs"); // the text in Base itself
    QTest::newRow("the platform's palette") << QColor() << QColor() << false << false;
    QTest::newRow("light") << QColor(Qt::white) << QColor(0xEF, 0xEF, 0xEF) << false << true;
    QTest::newRow("light, changed while shown") << QColor(0xFF, 0xF8, 0xDC) << QColor(0xA0, 0xA0, 0xA0) << true << true;
    // qt6ct's "darker" scheme.
    QTest::newRow("dark") << QColor(0x3D, 0x3D, 0x3D) << QColor(0x22, 0x20, 0x20) << false << false;
    QTest::newRow("dark, changed while shown") << QColor(0x1E, 0x1E, 0x1E) << QColor(0x2D, 0x2D, 0x30) << true << false;
    QTest::newRow("high contrast, white on black") << QColor(Qt::black) << QColor(Qt::black) << false << false;
    QTest::newRow("high contrast, black on white") << QColor(Qt::white) << QColor(Qt::white) << true << true;
}

// Text boxes are filled with Base (Window is the grey of dialogs): the text
// has that colour where it can be read on the box's black, 4.5:1, and
// otherwise the nearest colour that can, not white at once.
void tst_tobrin::textInTheColourOfTextBoxes()
{
    QFETCH(QColor, base);
    QFETCH(QColor, window);
    QFETCH(bool, whileShown);
    QFETCH(bool, asItIs);
    const QPalette platform = QApplication::palette();
    const auto restore = qScopeGuard([&] { QApplication::setPalette(platform); });
    QPalette chosen = platform;
    if (base.isValid()) {
        chosen.setColor(QPalette::Base, base);
        chosen.setColor(QPalette::Window, window);
    }
    if (!whileShown)
        QApplication::setPalette(chosen);
    auto w = shownWindow();
    if (whileShown)
        QApplication::setPalette(chosen);

    const QColor wanted = chosen.color(QPalette::Base);
    // The window takes a new palette after the call.
    QTRY_COMPARE(w->palette().color(QPalette::Base), wanted);
    const QColor black(Qt::black);
    QCOMPARE(w->txtkeimeno->palette().color(QPalette::Base), black);
    const QColor text = w->txtkeimeno->palette().color(QPalette::Text);
    QVERIFY2(runtime::contrastRatio(text, black) >= 4.5, qPrintable(text.name()));
    if (asItIs || (!base.isValid() && runtime::contrastRatio(wanted, black) >= 4.5)) {
        QCOMPARE(text, wanted);
    } else {
        QVERIFY(text != wanted);
        QVERIFY2(runtime::contrastRatio(text, black) < 4.7, qPrintable(text.name()));
    }
    // Inactive, as behind another window, the same.
    QCOMPARE(w->txtkeimeno->palette().color(QPalette::Inactive, QPalette::Text), text);
    // The prompt is drawn so: its glyphs' solid parts have just that colour,
    // on the box's black.
    const QImage drawn = w->txtkeimeno->viewport()->grab().toImage();
    QCOMPARE(drawn.pixelColor(drawn.width() - 1, drawn.height() - 1), black);
    int solid = 0;
    for (int y = 0; y < drawn.height(); ++y)
        for (int x = 0; x < drawn.width(); ++x)
            solid += drawn.pixelColor(x, y) == text;
    QVERIFY(solid > 0);
}

// Compares each control's parent, geometry and caption with the table. Places are relative to the
// container, so chkbold's 240, 360 counts from the corner of frame1 and not from the window's.
void tst_tobrin::controlsAtTheirPlaces()
{
    frmmain w;
    struct Place {
        const char* name;
        const char* container;
        QRect place;
        QString caption;
    };
    const Place places[] = {
        {"cmdquit", "frmmain", twipsRect(9120, 5520, 975, 495), "&Quit"},
        {"txtkeimeno", "frmmain", twipsRect(120, 120, 6255, 5895), {}},
        {"lbltime", "frmmain", twipsRect(9000, 5040, 1095, 375), {}},
        {"frame1", "frmmain", twipsRect(6480, 120, 1455, 2535), "Font Settings"},
        {"chkbold", "frame1", twipsRect(240, 360, 1095, 495), "Bold"},
        {"chkunderline", "frame1", twipsRect(240, 1080, 1095, 495), "Underline"},
        {"chkitalics", "frame1", twipsRect(240, 1800, 1095, 495), "Italics"},
        {"frame2", "frmmain", twipsRect(8160, 120, 1695, 2535), "Date"},
        {"optshow", "frame2", twipsRect(240, 840, 1215, 375), "Show Date"},
        {"opthide", "frame2", twipsRect(240, 1440, 1215, 375), "Hide Date"},
        {"lbldate", "frmmain", twipsRect(9000, 4440, 1095, 375), {}},
        {"lstfonts", "frmmain", twipsRect(6480, 2760, 2175, 2790), {}},
        {"cmbfontsize", "frmmain", twipsRect(8760, 2760, 1455, 315), {}},
        {"hscrday", "frmmain", twipsRect(8760, 3240, 1455, 255), {}},
        {"hscrmonth", "frmmain", twipsRect(8760, 3600, 1455, 255), {}},
        {"hscryear", "frmmain", twipsRect(8760, 3960, 1455, 255), {}},
    };
    for (const Place& p : places) {
        auto* c = w.findChild<QWidget*>(QLatin1String(p.name));
        QVERIFY2(c, p.name);
        QCOMPARE(c->parentWidget()->objectName(), QLatin1String(p.container));
        QCOMPARE(c->geometry(), p.place);
        // The caption is compared with its ampersand, which marks the shortcut letter.
        if (auto* button = qobject_cast<QAbstractButton*>(c))
            QCOMPARE(button->text(), p.caption);
        if (auto* frame = qobject_cast<QGroupBox*>(c))
            QCOMPARE(frame->title(), p.caption);
        if (auto* l = qobject_cast<QLabel*>(c))
            QVERIFY(l->alignment() & Qt::AlignHCenter);
    }
    QCOMPARE(w.findChild<QTimer*>(QStringLiteral("timer1")), w.timer1);
    // A place in pixels, worked out without twipsRect: at 15 twips to the pixel, 9120, 5520, 975
    // and 495 give 608, 368, 65 and 33. This catches a wrong conversion, which the table above
    // would follow.
    QCOMPARE(w.cmdquit->geometry(), QRect(608, 368, 65, 33));
}

void tst_tobrin::windowFrame()
{
    auto w = shownWindow();
    QVERIFY(w->windowFlags().testFlag(Qt::FramelessWindowHint));
    QCOMPARE(w->windowType(), Qt::Window);
    QCOMPARE(w->size(), QSize(688, 411));
    // Without a frame the outer size has to equal the inner one.
    QCOMPARE(w->frameGeometry().size(), QSize(688, 411));
    // Equal limits fix the size, which the resize below then confirms by having no effect.
    QCOMPARE(w->minimumSize(), w->maximumSize());
    w->resize(400, 300);
    QCOMPARE(w->size(), QSize(688, 411));

    const QPoint screenCentre = w->screen()->availableGeometry().center();
    // A distance of up to 2 pixels is accepted, as centres are whole pixels and odd sizes have to
    // be rounded.
    QVERIFY((screenCentre - w->frameGeometry().center()).manhattanLength() <= 2);

    // The highlight colour behind everything, the labels included.
    const QImage image = w->grab().toImage();
    const QColor highlight = w->palette().color(QPalette::Highlight);
    QCOMPARE(image.pixelColor(2, 2), highlight);
    // One pixel inside the label's corner, clear of its centred text, so the pixel shows what lies
    // behind the label.
    QCOMPARE(image.pixelColor(w->lbltime->geometry().topLeft() + QPoint(1, 1)), highlight);
    QCOMPARE(image.pixelColor(w->lbldate->geometry().topLeft() + QPoint(1, 1)), highlight);
    const QPoint inText = w->txtkeimeno->geometry().center();
    QCOMPARE(image.pixelColor(inText), QColor(Qt::black));
}

void tst_tobrin::tabOrderStartsAtQuit()
{
    auto w = shownWindow();
    // Presses Tab 11 times, each on the control that has the focus at that moment, and notes where
    // it lands. With 11 stops a walk ends where it began, on Quit, so the second walk starts from
    // the same place as the first.
    const auto walk = [] {
        QStringList visited;
        for (int i = 0; i < 11; ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            visited.append(QApplication::focusWidget()->objectName());
        }
        return visited;
    };
    // The option buttons are one stop: the selected one, or the first while
    // none is.
    QCOMPARE(walk(), (QStringList{"txtkeimeno", "chkbold", "chkunderline", "chkitalics", "optshow", "lstfonts",
                                  "cmbfontsize", "hscrday", "hscrmonth", "hscryear", "cmdquit"}));
    w->opthide->setChecked(true);
    QCOMPARE(walk(), (QStringList{"txtkeimeno", "chkbold", "chkunderline", "chkitalics", "opthide", "lstfonts",
                                  "cmbfontsize", "hscrday", "hscrmonth", "hscryear", "cmdquit"}));
    w->optshow->setChecked(true);
    w->lstfonts->setFocus();
    // Going backwards also enters the option group at its selected button and not at its last.
    QTest::keyClick(w->lstfonts, Qt::Key_Backtab);
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(w->optshow));
    // Tab in the text box moved on instead of typing a tab.
    QCOMPARE(w->txtkeimeno->toPlainText(), kPrompt);
}

// Each row gives a date for the clock, the values that the bars take from it and the text in the
// label. A year outside the bar's range is held at 1950 or 2100, while day and month stay as they
// are: 4 July 2150 gives 4, 7, 2100.
void tst_tobrin::loadSetsTheBarsToToday_data()
{
    QTest::addColumn<QDate>("today");
    QTest::addColumn<QList<int>>("bars");
    QTest::addColumn<QString>("label");
    QTest::newRow("5 March 2024") << QDate(2024, 3, 5) << QList<int>{5, 3, 2024} << "5/3/2024";
    QTest::newRow("1 January") << QDate(2024, 1, 1) << QList<int>{1, 1, 2024} << "1/1/2024";
    QTest::newRow("1st of June") << QDate(2030, 6, 1) << QList<int>{1, 6, 2030} << "1/6/2030";
    QTest::newRow("last day in range") << QDate(2100, 12, 31) << QList<int>{31, 12, 2100} << "31/12/2100";
    QTest::newRow("only the day moves") << QDate(1950, 1, 17) << QList<int>{17, 1, 1950} << "17/1/1950";
    // Every assignment keeps the design value, so no Change is raised.
    QTest::newRow("1 January 1950") << QDate(1950, 1, 1) << QList<int>{1, 1, 1950} << "";
    QTest::newRow("after 2100") << QDate(2150, 7, 4) << QList<int>{4, 7, 2100} << "4/7/2100";
    QTest::newRow("before 1950") << QDate(1949, 7, 4) << QList<int>{4, 7, 1950} << "4/7/1950";
    // Here the bars end at the same values as for 1 January 1950, yet the label is expected to be
    // filled. The text thus does not follow from the final values alone.
    QTest::newRow("1 January before 1950") << QDate(1900, 1, 1) << QList<int>{1, 1, 1950} << "1/1/1950";
    QTest::newRow("far beyond 16 bits") << QDate(40000, 2, 9) << QList<int>{9, 2, 2100} << "9/2/2100";
}

void tst_tobrin::loadSetsTheBarsToToday()
{
    QFETCH(QDate, today);
    QFETCH(QList<int>, bars);
    QFETCH(QString, label);
    // Set before the form is made, because the form reads the clock while it is being built; this
    // test does not show it.
    m_now = QDateTime(today, QTime(12, 0));
    // The counter is the program's and not the form's, so the test compares it with its value
    // before the form was made.
    const int failures = runtime::untrappedFailures();
    frmmain w;
    QCOMPARE((QList<int>{w.hscrday->value(), w.hscrmonth->value(), w.hscryear->value()}), bars);
    QCOMPARE(w.lbldate->text(), label);
    QCOMPARE(runtime::untrappedFailures(), failures);
    QVERIFY(m_messages->shown.isEmpty());
}

// Each box changes its own flag and leaves the other two alone: with bold and italics on, a second
// click on Bold leaves italics. Mouse and Space key have to do the same.
void tst_tobrin::checkBoxesStyleTheWholeText()
{
    auto w = shownWindow();
    const auto font = [&] { return w->txtkeimeno->font(); };

    QTest::mouseClick(w->chkbold, Qt::LeftButton);
    QTest::mouseClick(w->chkitalics, Qt::LeftButton);
    QVERIFY(font().bold() && font().italic() && !font().underline());
    // The document keeps a default font of its own, which has to follow the control's for the
    // whole text to change.
    QCOMPARE(w->txtkeimeno->document()->defaultFont(), font());

    QTest::mouseClick(w->chkbold, Qt::LeftButton);
    QVERIFY(!font().bold() && font().italic());

    w->chkunderline->setFocus();
    QTest::keyClick(w->chkunderline, Qt::Key_Space);
    QCOMPARE(frmmain::Value(w->chkunderline), 1);
    QVERIFY(font().underline() && font().italic() && !font().bold());
    QTest::keyClick(w->chkunderline, Qt::Key_Space);
    QVERIFY(!font().underline());
}

void tst_tobrin::onlyACheckedBoxSetsTheFlag_data()
{
    QTest::addColumn<QString>("box");
    QTest::addColumn<int>("state");
    QTest::addColumn<bool>("flag");
    // Three boxes in three states make nine rows, each named after its box and state.
    for (const char* box : {"chkbold", "chkunderline", "chkitalics"}) {
        QTest::addRow("%s unchecked", box) << box << int(Qt::Unchecked) << false;
        QTest::addRow("%s checked", box) << box << int(Qt::Checked) << true;
        QTest::addRow("%s greyed", box) << box << int(Qt::PartiallyChecked) << false;
    }
}

// Sets a box's state from code and then calls its Click method. The greyed state has the value 2
// and has to clear the flag just as the unchecked one does; only 1 sets it.
void tst_tobrin::onlyACheckedBoxSetsTheFlag()
{
    QFETCH(QString, box);
    QFETCH(int, state);
    QFETCH(bool, flag);
    frmmain w;
    auto* check = w.findChild<QCheckBox*>(box);
    const auto flagOf = [&](const QFont& f) {
        return check == w.chkbold ? f.bold() : check == w.chkunderline ? f.underline() : f.italic();
    };
    // Setting the state from code does not emit the button's clicked signal, so the handler is
    // called by hand.
    const auto click = [&] {
        if (check == w.chkbold)
            w.chkbold_Click();
        else if (check == w.chkunderline)
            w.chkunderline_Click();
        else
            w.chkitalics_Click();
    };

    // From the flag set and from the flag clear.
    for (bool before : {true, false}) {
        check->setCheckState(before ? Qt::Checked : Qt::Unchecked);
        click();
        QCOMPARE(flagOf(w.txtkeimeno->font()), before);
        check->setCheckState(Qt::CheckState(state));
        QCOMPARE(frmmain::Value(check), state == Qt::PartiallyChecked ? 2 : state == Qt::Checked ? 1 : 0);
        click();
        QCOMPARE(flagOf(w.txtkeimeno->font()), flag);
    }
}

void tst_tobrin::fontListSetsTheWholeFont()
{
    auto w = shownWindow();
    // The test needs a second row to click and a first one to go back to with the Up key.
    if (w->lstfonts->count() < 2)
        QSKIP("this screen offers fewer than two fonts");

    QListWidgetItem* second = w->lstfonts->item(1);
    // The item's rectangle is in the viewport's coordinates, so the click goes to the viewport and
    // not to the list itself.
    QTest::mouseClick(w->lstfonts->viewport(), Qt::LeftButton, {}, w->lstfonts->visualItemRect(second).center());
    QCOMPARE(w->txtkeimeno->font().family(), second->text());
    QCOMPARE(w->txtkeimeno->document()->defaultFont().family(), second->text());
    QCOMPARE(w->txtkeimeno->toPlainText(), kPrompt);

    QTest::keyClick(w->lstfonts, Qt::Key_Up);
    QCOMPARE(w->txtkeimeno->font().family(), w->lstfonts->item(0)->text());

    // Taking the selection away picks no font.
    QTest::mouseClick(w->lstfonts->viewport(), Qt::LeftButton, Qt::ControlModifier,
                      w->lstfonts->visualItemRect(w->lstfonts->item(0)).center());
    QVERIFY(w->lstfonts->selectedItems().isEmpty());
    QCOMPARE(w->txtkeimeno->font().family(), w->lstfonts->item(0)->text());
}

void tst_tobrin::pickingASizeAppliesItAtOnce()
{
    auto w = shownWindow();
    w->cmbfontsize->setFocus();
    // The Down key moves from "8" to the next entry. The size is applied right away, without
    // leaving the field.
    QTest::keyClick(w->cmbfontsize, Qt::Key_Down);
    QCOMPARE(w->cmbfontsize->currentText(), QStringLiteral("10"));
    QCOMPARE(w->txtkeimeno->font().pointSizeF(), 10.0);

    // From the list, over typed text: the field takes the entry's text.
    replaceSizeText(*w, QStringLiteral("abc"));
    w->cmbfontsize->showPopup();
    QAbstractItemView* list = w->cmbfontsize->view();
    // The list opens and closes through events, so the test waits for both before it clicks or
    // reads the result.
    QTRY_VERIFY(list->isVisible());
    // Rows count from 0 and the sizes go 8, 10, 12, 14, 16, 18, 20, so row 6 is 20.
    const QModelIndex twenty = list->model()->index(6, 0);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(twenty).center());
    QTRY_VERIFY(!list->isVisible());
    QCOMPARE(w->cmbfontsize->currentText(), QStringLiteral("20"));
    QCOMPARE(w->txtkeimeno->font().pointSizeF(), 20.0);

    // Leaving afterwards applies it again, without a message.
    QTest::keyClick(w->cmbfontsize, Qt::Key_Tab);
    // Lets any work queued by the change of focus run before the result is read.
    QCoreApplication::processEvents();
    QCOMPARE(w->txtkeimeno->font().pointSizeF(), 20.0);
    QVERIFY(m_messages->shown.isEmpty());
    // Still 12 entries: the typed "abc" was not added to the list.
    QCOMPARE(w->cmbfontsize->count(), 12);
}

// A size of 0 marks text that has to be refused. The rows cover sizes outside the list, both
// decimal signs, the limit of 1638 from both sides, and texts that are no usable size.
void tst_tobrin::typedSizeTakesEffectOnLeaving_data()
{
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<double>("size"); // 0: refused
    const QLocale english(QLocale::English, QLocale::UnitedKingdom);
    const QLocale greek(QLocale::Greek, QLocale::Greece);
    QTest::newRow("12") << english << "12" << 12.0;
    QTest::newRow("a size not in the list") << english << "13" << 13.0;
    // A field that completed what is typed from its list would turn "1" into "10".
    QTest::newRow("1, not completed to 10") << english << "1" << 1.0;
    QTest::newRow("12.5 in English") << english << "12.5" << 12.5;
    QTest::newRow("12,5 in Greek") << greek << "12,5" << 12.5;
    QTest::newRow("the largest size") << english << "1638" << 1638.0;
    QTest::newRow("letters") << english << "abc" << 0.0;
    QTest::newRow("empty") << english << "" << 0.0;
    QTest::newRow("0") << english << "0" << 0.0;
    QTest::newRow("negative") << english << "-4" << 0.0;
    QTest::newRow("5000") << english << "5000" << 0.0;
    QTest::newRow("just above the largest") << english << "1638.5" << 0.0;
    // 1e39 is a valid number but larger than a single-precision value can hold, which ends near
    // 3.4e38.
    QTest::newRow("beyond single precision") << english << "1e39" << 0.0;
}

// Typing and Return alone must change nothing; only leaving the field applies the size or reports
// the error. The field is left twice, because a refused text has to be reported each time and an
// accepted one has to go through again without a message.
void tst_tobrin::typedSizeTakesEffectOnLeaving()
{
    QFETCH(QLocale, locale);
    QFETCH(QString, typed);
    QFETCH(double, size);
    // Set before the form is made, so that the form works in the row's locale from the start.
    // cleanup() sets it back.
    QLocale::setDefault(locale);
    auto w = shownWindow();
    const double before = w->txtkeimeno->font().pointSizeF();

    w->cmbfontsize->setFocus();
    replaceSizeText(*w, typed);
    QTest::keyClick(w->cmbfontsize, Qt::Key_Return);
    QCoreApplication::processEvents();
    QCOMPARE(w->txtkeimeno->font().pointSizeF(), before);

    for (int leaving = 1; leaving <= 2; ++leaving) {
        QTest::keyClick(w->cmbfontsize, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(w->hscrday));
        QCoreApplication::processEvents();
        // Leaving keeps the typed text as it is, refused or not.
        QCOMPARE(w->cmbfontsize->currentText(), typed);
        // Checked again after the events ran: handling the loss of focus, message included, must
        // not pull the focus back to the field.
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(w->hscrday));
        if (size > 0) {
            QCOMPARE(w->txtkeimeno->font().pointSizeF(), size);
            QVERIFY(m_messages->shown.isEmpty());
        } else {
            QCOMPARE(w->txtkeimeno->font().pointSizeF(), before);
            // The first leaving adds one message, the second another, so the count equals the
            // number of the round.
            QCOMPARE(m_messages->shown.size(), leaving);
            QCOMPARE(m_messages->shown.last().text, kSizeMessage);
            QCOMPARE(m_messages->shown.last().style, 16);
            QCOMPARE(m_messages->shown.last().title, QStringLiteral("Error!"));
        }
        // Going back into the field sets up the next round without touching its text.
        QTest::keyClick(w->hscrday, Qt::Key_Backtab);
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(w->cmbfontsize));
    }
    QCOMPARE(w->cmbfontsize->count(), 12);
}

// The size field counts as left only when another control of the form takes the focus. "14" is
// typed and not applied, so the text box's size shows at each step whether the field was taken as
// left: it has to stay through Enter, the open list and a change of windows, and become 14 after
// the click on the font list.
void tst_tobrin::lostFocusOnlyWhenAnotherControlTakesIt()
{
    auto w = shownWindow();
    const double before = w->txtkeimeno->font().pointSizeF();
    const auto size = [&] { return w->txtkeimeno->font().pointSizeF(); };
    // An entry's text, so that nothing but leaving for another control applies it.
    w->cmbfontsize->setFocus();
    replaceSizeText(*w, QStringLiteral("14"));
    QTest::keyClick(w->cmbfontsize, Qt::Key_Enter);
    QCoreApplication::processEvents();
    QCOMPARE(size(), before);

    // Its own list dropping down.
    w->cmbfontsize->showPopup();
    QTRY_VERIFY(w->cmbfontsize->view()->isVisible());
    QCoreApplication::processEvents();
    w->cmbfontsize->hidePopup();
    // Waits until the focus is back in the field, so that a late change of focus cannot slip past
    // the size check.
    QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(w->cmbfontsize));
    QCoreApplication::processEvents();
    QCOMPARE(size(), before);
    QCOMPARE(w->cmbfontsize->currentText(), QStringLiteral("14"));

    // Another window coming to the front, and this one coming back.
    QWidget other;
    other.setGeometry(10, 10, 100, 100);
    other.show();
    other.activateWindow();
    // Makes sure that the form really lost the active state; otherwise this step would test
    // nothing.
    QVERIFY(QTest::qWaitForWindowActive(&other));
    QCoreApplication::processEvents();
    w->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(w.get()));
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(w->cmbfontsize));
    QCoreApplication::processEvents();
    QCOMPARE(size(), before);

    // A click on another control.
    QTest::mouseClick(w->lstfonts->viewport(), Qt::LeftButton, {}, QPoint(1, 1));
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(w->lstfonts));
    QCoreApplication::processEvents();
    QCOMPARE(size(), 14.0);
    QVERIFY(m_messages->shown.isEmpty());
}

void tst_tobrin::leavingForAControlOfTheWindowBehind_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<double>("size"); // 0: refused
    QTest::newRow("a size") << "14" << 14.0;
    QTest::newRow("letters") << "abc" << 0.0;
}

// The user goes to another window and comes back by a click on another
// control: the focus has left the size field for that control.
void tst_tobrin::leavingForAControlOfTheWindowBehind()
{
    QFETCH(QString, typed);
    QFETCH(double, size);
    auto w = shownWindow();
    const double before = w->txtkeimeno->font().pointSizeF();
    w->cmbfontsize->setFocus();
    replaceSizeText(*w, typed);

    QWidget other;
    other.setGeometry(10, 10, 100, 100);
    other.show();
    other.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&other));
    QCoreApplication::processEvents();
    // Clicks while the other window is still active and activates the form only afterwards, so the
    // focus moves to the check box before the form is in front again.
    QTest::mouseClick(w->chkbold, Qt::LeftButton);
    w->activateWindow();
    QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(w->chkbold));
    QCoreApplication::processEvents();

    // The click that ends the field's turn has to do its own work as well.
    QVERIFY(w->txtkeimeno->font().bold());
    QCOMPARE(w->cmbfontsize->currentText(), typed);
    if (size > 0) {
        QCOMPARE(w->txtkeimeno->font().pointSizeF(), size);
        QVERIFY(m_messages->shown.isEmpty());
    } else {
        QCOMPARE(w->txtkeimeno->font().pointSizeF(), before);
        // Exactly one message, although two changes of focus led to it.
        QCOMPARE(m_messages->shown.size(), 1);
        QCOMPARE(m_messages->shown.last().text, kSizeMessage);
    }
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(w->chkbold));
}

void tst_tobrin::realErrorBoxAndTheProgramGoesOn()
{
    // Without the recorder the form shows a real QMessageBox, whose icon, title, text and buttons
    // can be read.
    m_messages.reset();
    auto w = shownWindow();
    QSignalSpy lastClosed(qApp, &QGuiApplication::lastWindowClosed);
    w->cmbfontsize->setFocus();
    replaceSizeText(*w, QStringLiteral("x"));

    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QString title, text;
    QList<QMessageBox::StandardButton> buttons;
    bool seen = false;
    // Set up before the Tab key that brings up the box: a modal box runs its own event loop, so
    // the function that closes it has to be waiting already. It writes to the test's variables by
    // reference, and the test waits for seen before it reads them.
    testsupport::whenModal([&](QWidget* modal) {
        auto* box = qobject_cast<QMessageBox*>(modal);
        // A failure here leaves only this function and not the test; seen then stays false, and
        // the wait for it below fails too.
        QVERIFY(box);
        seen = true;
        icon = box->icon();
        title = box->windowTitle();
        text = box->text();
        for (QAbstractButton* b : box->buttons())
            buttons.append(box->standardButton(b));
        // Presses the box's own button, which ends its event loop and lets the form go on.
        box->button(QMessageBox::Ok)->click();
    });
    QTest::keyClick(w->cmbfontsize, Qt::Key_Tab);
    QTRY_VERIFY(seen);
    QCOMPARE(icon, QMessageBox::Critical);
    QCOMPARE(title, QStringLiteral("Error!"));
    QCOMPARE(text, kSizeMessage);
    QCOMPARE(buttons, QList<QMessageBox::StandardButton>{QMessageBox::Ok});
    QTRY_VERIFY(!QApplication::activeModalWidget());

    // Kept off the taskbar, the window still counts as open: a window that
    // closes beside it leaves the program running.
    QWidget other;
    other.show();
    QVERIFY(QTest::qWaitForWindowExposed(&other));
    other.close();
    QCoreApplication::processEvents();
    // Qt emits lastWindowClosed when no window that counts is left open. No signal after the
    // second window closed means that the form itself counts.
    QCOMPARE(lastClosed.size(), 0);
    QVERIFY(w->isVisible());
    // A window with a transient parent is treated as belonging to another and would not keep the
    // program running. These checks pin down what the count above rests on.
    QVERIFY(!w->windowHandle()->transientParent());
    QCOMPARE(w->windowHandle()->type(), Qt::Window);
    QVERIFY(w->testAttribute(Qt::WA_QuitOnClose));
    QCOMPARE(m_ends, 0);
}

// Changes the bars from code, by mouse and by keyboard, and expects the label to follow each
// change. The three values are put together as they stand, with no look at the calendar, so day 31
// with month 2 gives 31/2/2024.
void tst_tobrin::scrollBarsComposeTheDate()
{
    auto w = shownWindow();

    w->hscrday->setValue(31);
    QCOMPARE(w->lbldate->text(), QStringLiteral("31/3/2024"));

    // Left arrow of the month: one step.
    QTest::mouseClick(w->hscrmonth, Qt::LeftButton, {}, barPart(w->hscrmonth, QStyle::SC_ScrollBarSubLine).center());
    QCOMPARE(w->hscrmonth->value(), 2);
    QCOMPARE(w->lbldate->text(), QStringLiteral("31/2/2024"));

    // A click in the year's track: one step too.
    QTest::mouseClick(w->hscryear, Qt::LeftButton, {}, barPart(w->hscryear, QStyle::SC_ScrollBarAddPage).center());
    QCOMPARE(w->hscryear->value(), 2025);
    QCOMPARE(w->lbldate->text(), QStringLiteral("31/2/2025"));

    // The keyboard while the bar has the focus.
    w->hscryear->setFocus();
    // Two presses take the year from 2025 to 2023.
    QTest::keyClick(w->hscryear, Qt::Key_Left);
    QTest::keyClick(w->hscryear, Qt::Key_Left);
    QCOMPARE(w->lbldate->text(), QStringLiteral("31/2/2023"));
    QTest::keyClick(w->hscryear, Qt::Key_Right);
    QCOMPARE(w->lbldate->text(), QStringLiteral("31/2/2024"));
    // A page is one year as well, so this goes from 2024 to 2023.
    QTest::keyClick(w->hscryear, Qt::Key_PageUp);
    QCOMPARE(w->lbldate->text(), QStringLiteral("31/2/2023"));
    // End jumps to the bar's maximum, 2100.
    QTest::keyClick(w->hscryear, Qt::Key_End);
    QCOMPARE(w->lbldate->text(), QStringLiteral("31/2/2100"));

    // Nothing moves past an end, and nothing changes then.
    w->hscrday->setFocus();
    // The day is already 31, the bar's maximum, so the press has no effect on value or label.
    QTest::keyClick(w->hscrday, Qt::Key_Right);
    QCOMPARE(w->hscrday->value(), 31);
    QCOMPARE(w->lbldate->text(), QStringLiteral("31/2/2100"));
}

// While the box is dragged only the slider's position moves; the value, and the label with it,
// changes when the button is released. The events are sent one by one so that the state in between
// can be checked.
void tst_tobrin::draggedBoxChangesOnRelease()
{
    auto w = shownWindow();
    QScrollBar* bar = w->hscryear;
    const QPoint from = barPart(bar, QStyle::SC_ScrollBarSlider).center();
    const QPoint to = from + QPoint(20, 0);

    sendMouse(bar, QEvent::MouseButtonPress, from, Qt::LeftButton);
    sendMouse(bar, QEvent::MouseMove, from + QPoint(10, 0), Qt::LeftButton);
    sendMouse(bar, QEvent::MouseMove, to, Qt::LeftButton);
    // Proves that the drag took hold; otherwise the unchanged value below would say nothing.
    QVERIFY(bar->sliderPosition() > 2024);
    QCOMPARE(bar->value(), 2024);
    QCOMPARE(w->lbldate->text(), QStringLiteral("5/3/2024"));

    sendMouse(bar, QEvent::MouseButtonRelease, to, Qt::NoButton);
    QCOMPARE(bar->value(), bar->sliderPosition());
    // How many years 20 pixels are worth depends on the bar's drawing, so the expected text is
    // built from the value that the bar reached.
    QCOMPARE(w->lbldate->text(), QStringLiteral("5/3/") + QString::number(bar->value()));
}

void tst_tobrin::showAndHideDate()
{
    auto w = shownWindow();
    // The bars now stand for 20/3/2000 and the clock for 28 November 2024, so the label's text
    // tells which of the two it came from.
    w->hscrday->setValue(20);
    w->hscryear->setValue(2000);
    // Moved after the form was loaded, so a date remembered from the start would show up as wrong.
    m_now = QDateTime(QDate(2024, 11, 28), QTime(9, 0));

    QTest::mouseClick(w->optshow, Qt::LeftButton);
    QCOMPARE(w->lbldate->text(), runtime::dateText(m_now.date()));
    // Today's date from the clock, whatever the bars show; they stay put.
    QCOMPARE((QList<int>{w->hscrday->value(), w->hscrmonth->value(), w->hscryear->value()}),
             (QList<int>{20, 3, 2000}));

    // Hiding empties the label; the label itself stays in place and can be filled again.
    QTest::mouseClick(w->opthide, Qt::LeftButton);
    QVERIFY(!w->optshow->isChecked());
    QCOMPARE(w->lbldate->text(), QString());

    // A bar change shows the composed date again; Hide Date stays selected.
    w->hscrmonth->setFocus();
    // One step from March to April. The label shows the bars' date and not the clock's.
    QTest::keyClick(w->hscrmonth, Qt::Key_Right);
    QCOMPARE(w->lbldate->text(), QStringLiteral("20/4/2000"));
    QVERIFY(w->opthide->isChecked());

    // The arrow keys move the group's selection and raise its Click.
    w->opthide->setFocus();
    // Within the group the Up key goes from Hide Date to Show Date and selects it, so the label
    // changes without a click of the mouse.
    QTest::keyClick(w->opthide, Qt::Key_Up);
    QVERIFY(w->optshow->isChecked());
    QCOMPARE(w->lbldate->text(), runtime::dateText(m_now.date()));
    QTest::keyClick(w->optshow, Qt::Key_Down);
    QVERIFY(w->opthide->isChecked());
    QCOMPARE(w->lbldate->text(), QString());
}

// The timer is real while the time is the test's. The label changes only when the timer fires, and
// m_now stands still in between, so the text can be compared exactly. The limit of 3000 ms leaves
// room for more than one interval of 1000 ms.
void tst_tobrin::clockTicksEverySecond()
{
    frmmain w;
    QVERIFY(w.lbltime->text().isEmpty());
    QTRY_COMPARE_WITH_TIMEOUT(w.lbltime->text(), runtime::timeText(m_now.time()), 3000);
    m_now = m_now.addSecs(1);
    QTRY_COMPARE_WITH_TIMEOUT(w.lbltime->text(), runtime::timeText(m_now.time()), 3000);
}

void tst_tobrin::quitEndsAtOnce()
{
    auto w = shownWindow();
    QTest::mouseClick(w->cmdquit, Qt::LeftButton);
    QCOMPARE(m_ends, 1);
    // Alt+Q reaches the button through the "&Q" in its caption. The press is sent to the window,
    // as the shortcut has to work wherever the focus is.
    QTest::keyClick(w.get(), Qt::Key_Q, Qt::AltModifier);
    // Waits, because a button pressed by its shortcut may emit its click a moment later.
    QTRY_COMPARE(m_ends, 2);
    QVERIFY(m_messages->shown.isEmpty());
}

void tst_tobrin::textsWholeAtTheDesignSize_data()
{
    QTest::addColumn<QLocale>("locale");
    // The form of times and dates depends on the locale and so does their width, hence both
    // languages.
    QTest::newRow("Greek") << QLocale(QLocale::Greek, QLocale::Greece);
    QTest::newRow("English") << QLocale(QLocale::English, QLocale::UnitedStates);
}

// Measures the texts against the room that each control has and expects the sizes to lie between 7
// points and the platform's own. Captions share one size; the clock and the date label share
// another.
void tst_tobrin::textsWholeAtTheDesignSize()
{
    QFETCH(QLocale, locale);
    // Set before the form is made, so the form is built in the row's locale.
    QLocale::setDefault(locale);
    frmmain w;
    const QFont platform = QApplication::font();

    // The captions: one size for all of them, the platform's family.
    const QList<QWidget*> captioned{w.chkbold, w.chkunderline, w.chkitalics, w.optshow,
                                    w.opthide, w.cmdquit,      w.frame1,     w.frame2};
    // Quit's size stands for all captions; the loop compares each of them with it.
    const qreal captions = w.cmdquit->font().pointSizeF();
    for (QWidget* c : captioned) {
        QCOMPARE(c->font().family(), platform.family());
        QCOMPARE(c->font().pointSizeF(), captions);
    }
    QVERIFY(captions >= 7.0 && captions <= platform.pointSizeF());
    for (QAbstractButton* b : std::initializer_list<QAbstractButton*>{w.chkbold, w.chkunderline, w.chkitalics,
                                                                     w.optshow, w.opthide, w.cmdquit}) {
        // The ampersand marks the shortcut and is not drawn, so it must not count towards the
        // width.
        const QString caption = b->text().remove(u'&');
        QVERIFY2(testsupport::widest(b->font(), {caption}) <= testsupport::captionRoom(b), qPrintable(caption));
    }
    // A frame's caption sits in its top edge, clear of both corners.
    for (QGroupBox* f : {w.frame1, w.frame2})
        QVERIFY2(testsupport::widest(f->font(), {f->title()}) + 16 <= f->width(), qPrintable(f->title()));

    // The clock and the date label: one size, every time of day and every
    // date, the bars' composed dates among them.
    QCOMPARE(w.lbldate->font().pointSizeF(), w.lbltime->font().pointSizeF());
    QCOMPARE(w.lbltime->font().family(), platform.family());
    QVERIFY(w.lbltime->font().pointSizeF() >= 7.0);
    QVERIFY(testsupport::widest(w.lbltime->font(), testsupport::everyTimeOfDay()) <= testsupport::labelRoom(w.lbltime));
    // The labels can show two kinds of date: today's from the clock and the one put together from
    // the bars. The loops add 18 of the second kind, 31/12/1988 among them.
    QStringList dates = testsupport::everyDate();
    for (int day : {1, 28, 31})
        for (int month : {1, 12})
            for (int year : {1950, 1988, 2100})
                dates.append(QStringLiteral("%1/%2/%3").arg(day).arg(month).arg(year));
    QVERIFY(testsupport::widest(w.lbldate->font(), dates) <= testsupport::labelRoom(w.lbldate));

    // Smaller only where the platform's size does not fit.
    const bool captionsFit = testsupport::widest(platform, {QStringLiteral("Underline")})
                             <= testsupport::captionRoom(w.chkunderline);
    // Holds both ways: the captions keep the platform's size if "Underline" fits its box at that
    // size, and get another one if it does not.
    QCOMPARE(captions == platform.pointSizeF(), captionsFit);
    qInfo("%s: captions %g pt, clock and date %g pt, of the platform's %g pt", qPrintable(locale.name()), captions,
          w.lbltime->font().pointSizeF(), platform.pointSizeF());
}

void tst_tobrin::framesDrawnAsFrames()
{
    auto w = shownWindow();
    const QColor highlight = w->palette().color(QPalette::Highlight);
    // The whole window is pictured and the frames cut out of it, so that the background behind a
    // frame is in the picture as well.
    const QImage window = w->grab().toImage();
    for (QGroupBox* f : {w->frame1, w->frame2}) {
        const QImage image = window.copy(f->geometry());
        // The top line runs through the middle of the caption, so half the font's height finds it:
        // a height of 14 gives row 7.
        const int middle = f->fontMetrics().height() / 2;
        // Inside: the window's own colour, no panel of another shade.
        QCOMPARE(image.pixelColor(f->width() / 2, f->height() - 6), highlight);
        QCOMPARE(image.pixelColor(4, f->height() / 2), highlight);
        // A border on every side, and across the top beside the caption.
        QVERIFY(image.pixelColor(0, f->height() / 2) != highlight);
        QVERIFY(image.pixelColor(f->width() - 2, f->height() / 2) != highlight);
        QVERIFY(image.pixelColor(f->width() / 2, f->height() - 2) != highlight);
        QVERIFY(image.pixelColor(2, middle) != highlight);
        QVERIFY(image.pixelColor(f->width() - 4, middle) != highlight);
        // The caption above the line, on the window's colour.
        QCOMPARE(image.pixelColor(2, 1), highlight);
    }
}

// The list shows names without the foundry tag, each once. A name without its tag still has to
// lead to the right family, which the second half checks for the families that Qt lists with a
// tag.
void tst_tobrin::fontListNamesEachFamilyOnce()
{
    frmmain w;
    QStringList listed;
    for (int row = 0; row < w.lstfonts->count(); ++row)
        listed.append(w.lstfonts->item(row)->text());
    QVERIFY(!listed.isEmpty());
    for (const QString& name : std::as_const(listed))
        QVERIFY2(!name.contains(u'[') && listed.count(name) == 1, qPrintable(name));
    // Choosing a family that Qt knows at several foundries gives that family.
    for (const QString& family : QFontDatabase::families()) {
        if (!family.contains(QLatin1String(" [")))
            continue;
        const QString name = family.section(QStringLiteral(" ["), 0, 0);
        const QList<QListWidgetItem*> found = w.lstfonts->findItems(name, Qt::MatchExactly);
        QCOMPARE(found.size(), 1);
        // Making the row current selects it, which sets the text box's font as a user's choice
        // would.
        w.lstfonts->setCurrentItem(found.first());
        // QFontInfo reports the font actually used and not just the one asked for. Its name may
        // carry the tag again, so the tag is cut off before comparing.
        QCOMPARE(QFontInfo(w.txtkeimeno->font()).family().section(QStringLiteral(" ["), 0, 0), name);
    }
}

void tst_tobrin::focusCueOnEveryStop_data()
{
    // How often Tab is pressed from Quit, where the focus starts. It equals the control's place in
    // stops: lstfonts is at index 6 and takes 6 presses.
    QTest::addColumn<int>("tabs");
    QTest::addColumn<QString>("control");
    QTest::addColumn<QColor>("window"); // invalid: the platform's palette as it is
    const QStringList stops{"cmdquit", "txtkeimeno", "chkbold", "chkunderline", "chkitalics", "optshow",
                            "lstfonts", "cmbfontsize", "hscrday", "hscrmonth", "hscryear"};
    for (int tabs = 0; tabs < stops.size(); ++tabs)
        QTest::newRow(qPrintable(stops.at(tabs))) << tabs << stops.at(tabs) << QColor();
    // The ring is chosen from the palette: dark, and a highlight near white.
    QTest::newRow("Quit, dark") << 0 << "cmdquit" << QColor(0x35, 0x35, 0x35);
    QTest::newRow("text box, dark") << 1 << "txtkeimeno" << QColor(0x35, 0x35, 0x35);
    QTest::newRow("size box, dark") << 7 << "cmbfontsize" << QColor(0x35, 0x35, 0x35);
    QTest::newRow("font list, pale highlight") << 6 << "lstfonts" << QColor(0xF0, 0xF0, 0xF0);
}

// The cue by the strictest guideline's rule, from the first show on (Quit at
// start, no key pressed yet), on the highlight colour that the window stands on.
void tst_tobrin::focusCueOnEveryStop()
{
    QFETCH(int, tabs);
    QFETCH(QString, control);
    QFETCH(QColor, window);
    const QPalette platform = QApplication::palette();
    const auto restore = qScopeGuard([&] { QApplication::setPalette(platform); });
    if (window.isValid()) {
        QPalette p = platform;
        // Decides whether the row's palette is dark: 0x35 has a lightness of 53 and counts as
        // dark, 0xF0 has 240 and does not.
        const bool dark = window.lightness() < 128;
        p.setColor(QPalette::Window, window);
        p.setColor(QPalette::Button, window);
        p.setColor(QPalette::Base, dark ? window.darker(130) : Qt::white);
        for (QPalette::ColorRole text : {QPalette::WindowText, QPalette::ButtonText, QPalette::Text})
            p.setColor(text, dark ? Qt::white : Qt::black);
        // In the light row the highlight equals the window's colour, which gives the near-white
        // background that the row is about.
        p.setColor(QPalette::Highlight, dark ? QColor(0x2A, 0x82, 0xDA) : window);
        p.setColor(QPalette::HighlightedText, dark ? Qt::white : Qt::black);
        // Set before the form is made; the guard above puts the old palette back however the test
        // ends.
        QApplication::setPalette(p);
    }
    auto w = shownWindow();
    for (int i = 0; i < tabs; ++i)
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QWidget* focused = QApplication::focusWidget();
    QVERIFY(focused);
    // In an editable combo box the focus may lie in the inner line edit, which stands for the
    // combo box here.
    QCOMPARE(focused == w->cmbfontsize->lineEdit() ? QStringLiteral("cmbfontsize") : focused->objectName(), control);
    // Noted before the cue is measured, for the comparison at the end.
    const QRect place = w->findChild<QWidget*>(control)->geometry();
    const testsupport::FocusCue cue = testsupport::focusCue();
    QCOMPARE(cue.control, control);
    qInfo("%s: %d pixels at 3:1, %d needed", qPrintable(control), cue.strong, cue.needed);
    // The helper gives its reason as text, and an empty text means that the cue passed.
    QVERIFY2(cue.fault.isEmpty(), qPrintable(cue.fault));
    // Nothing moved or grew for it.
    QCOMPARE(w->findChild<QWidget*>(control)->geometry(), place);
}

// Row numbers count from 0. The focused row is tried on, below and above the selected one.
void tst_tobrin::focusedRowToldFromTheSelected_data()
{
    QTest::addColumn<int>("current");
    QTest::addColumn<int>("selected");
    QTest::newRow("the selected row") << 2 << 2;
    QTest::newRow("a row below the selected") << 3 << 1;
    QTest::newRow("the first row, another selected") << 0 << 4;
}

void tst_tobrin::focusedRowToldFromTheSelected()
{
    QFETCH(int, current);
    QFETCH(int, selected);
    auto w = shownWindow();
    // The rows of the table go up to number 4, so the list needs at least five fonts.
    QVERIFY(w->lstfonts->count() > 4);
    const QString fault = testsupport::rowCueFault(w->lstfonts, current, selected);
    QVERIFY2(fault.isEmpty(), qPrintable(fault));
}

// For each control, the role and the name that a screen reader gets. A button's name comes without
// the ampersand: "&Quit" is read as "Quit".
void tst_tobrin::screenReaderNamesAndRoles_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<int>("role");
    QTest::addColumn<QString>("name");
    QTest::newRow("window") << "frmmain" << int(QAccessible::Window) << "Askisi 1";
    QTest::newRow("text box") << "txtkeimeno" << int(QAccessible::EditableText) << "Text";
    QTest::newRow("font list") << "lstfonts" << int(QAccessible::List) << "Fonts";
    QTest::newRow("size field") << "cmbfontsize" << int(QAccessible::ComboBox) << "Font size";
    QTest::newRow("day") << "hscrday" << int(QAccessible::ScrollBar) << "Day";
    QTest::newRow("month") << "hscrmonth" << int(QAccessible::ScrollBar) << "Month";
    QTest::newRow("year") << "hscryear" << int(QAccessible::ScrollBar) << "Year";
    QTest::newRow("clock") << "lbltime" << int(QAccessible::StaticText) << "Time";
    QTest::newRow("date") << "lbldate" << int(QAccessible::StaticText) << "Date";
    QTest::newRow("Quit") << "cmdquit" << int(QAccessible::Button) << "Quit";
    QTest::newRow("bold") << "chkbold" << int(QAccessible::CheckBox) << "Bold";
    QTest::newRow("show date") << "optshow" << int(QAccessible::RadioButton) << "Show Date";
    QTest::newRow("font frame") << "frame1" << int(QAccessible::Grouping) << "Font Settings";
    QTest::newRow("date frame") << "frame2" << int(QAccessible::Grouping) << "Date";
}

void tst_tobrin::screenReaderNamesAndRoles()
{
    QFETCH(QString, control);
    QFETCH(int, role);
    QFETCH(QString, name);
    frmmain w;
    // Called by hand so that the clock's label holds a time for the description check below,
    // without a wait for the timer.
    w.timer1_Timer();
    // findChild() searches only below the form, so the form's own name is handled apart.
    QWidget* widget = control == w.objectName() ? &w : w.findChild<QWidget*>(control);
    QVERIFY(widget);
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(widget);
    QVERIFY(iface);
    QCOMPARE(int(iface->role()), role);
    QCOMPARE(iface->text(QAccessible::Name), name);
    if (auto* bar = qobject_cast<QScrollBar*>(widget)) {
        QVERIFY(iface->valueInterface());
        // The value is offered as a number and as text, and both have to agree with the bar.
        QCOMPARE(iface->valueInterface()->currentValue().toInt(), bar->value());
        QCOMPARE(iface->text(QAccessible::Value), QString::number(bar->value()));
    }
    // A scrolling control's own scroll bars are named too.
    if (auto* area = qobject_cast<QAbstractScrollArea*>(widget))
        for (QScrollBar* bar : {area->horizontalScrollBar(), area->verticalScrollBar()})
            QVERIFY(!QAccessible::queryAccessibleInterface(bar)->text(QAccessible::Name).isEmpty());
    if (auto* combo = qobject_cast<QComboBox*>(widget))
        QVERIFY(!QAccessible::queryAccessibleInterface(combo->view())->text(QAccessible::Name).isEmpty());
    // What a label shows is read with its name.
    if (auto* label = qobject_cast<QLabel*>(widget))
        QCOMPARE(iface->text(QAccessible::Description), label->text());
    // Looks through the form as a whole and so covers controls that have no row above; an empty
    // result means that none was found without a name.
    QCOMPARE(testsupport::firstUnnamed(QAccessible::queryAccessibleInterface(&w)), QString());
}

// Builds main() with the application object that widgets need. The include below brings in the
// meta-object code for the class defined here.
QTEST_MAIN(tst_tobrin)
#include "tst_tobrin.moc"
