// SPDX-FileCopyrightText: 2026 Seed 814351b9 maintainers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "frmmain.h"

#include "runtime/accessible.h"
#include "runtime/application.h"
#include "runtime/end.h"
#include "runtime/failure.h"
#include "runtime/fonts.h"
#include "runtime/msgbox.h"
#include "runtime/regional.h"
#include "runtime/style.h"
#include "runtime/twips.h"
#include "runtime/windowframe.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTimer>
#include <qdrawutil.h>
#include <algorithm>
#include <iterator>

using runtime::twipsRect;

namespace tobrin {

namespace {

// The window's background: the colour of selected items' backgrounds.
constexpr QPalette::ColorRole kBackground = QPalette::Highlight;

// The largest font size the text box takes, in points.
constexpr float kLargestSize = 1638.0f;

// An entry of a sorted list: alphabetical order, capitals or not.
class SortedEntry : public QListWidgetItem {
public:
    using QListWidgetItem::QListWidgetItem;

    bool operator<(const QListWidgetItem& other) const override
    {
        const QString mine = text();
        const QString theirs = other.text();
        const int order = mine.compare(theirs, Qt::CaseInsensitive);
        return order != 0 ? order < 0 : mine < theirs;
    }
};

// A frame as the classic forms draw it: an etched border with the caption
// set into its top edge, and the window's own colour inside.
class Frame : public QGroupBox {
public:
    using QGroupBox::QGroupBox;

    // Between the frame's left edge and its caption, and around the caption.
    static constexpr int kInset = 6;
    static constexpr int kPad = 2;

    int captionRoom() const { return width() - 2 * (kInset + kPad); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        const QFontMetrics metrics = fontMetrics();
        const QRect caption(kInset, 0, metrics.horizontalAdvance(title()) + 2 * kPad, metrics.height());
        painter.setClipRegion(QRegion(rect()) - QRegion(caption));
        qDrawShadeRect(&painter, rect().adjusted(0, metrics.height() / 2, 0, 0), palette(), true);
        painter.setClipping(false);
        style()->drawItemText(&painter, caption, Qt::AlignCenter | Qt::TextShowMnemonic, palette(), isEnabled(),
                              title(), QPalette::WindowText);
    }
};

template <class Control>
Control* control(QWidget* container, const char* name, const QRect& place)
{
    auto* c = new Control(container);
    c->setObjectName(QLatin1String(name));
    c->setGeometry(place);
    return c;
}

template <class Control>
Control* captioned(QWidget* container, const char* name, const QString& caption, const QRect& place)
{
    auto* c = control<Control>(container, name, place);
    c->setText(caption);
    return c;
}

QLabel* label(QWidget* container, const char* name, const QRect& place)
{
    auto* l = control<QLabel>(container, name, place);
    l->setAlignment(Qt::AlignCenter);
    l->setTextFormat(Qt::PlainText);
    return l;
}

QScrollBar* dateBar(QWidget* container, const char* name, const QRect& place, int minimum, int maximum)
{
    auto* bar = control<QScrollBar>(container, name, place);
    bar->setOrientation(Qt::Horizontal);
    bar->setRange(minimum, maximum);
    bar->setValue(minimum);
    bar->setSingleStep(1);
    bar->setPageStep(1);
    // The value changes when a dragged box is let go, not while it moves.
    bar->setTracking(false);
    // Reachable by Tab, and its arrow keys move it.
    bar->setFocusPolicy(Qt::StrongFocus);
    return bar;
}

void setFontFlag(QPlainTextEdit* box, void (QFont::*flag)(bool), bool on)
{
    QFont font = box->font();
    (font.*flag)(on);
    box->setFont(font);
}

// The whole text's size from a size field's text, read with the user's
// regional settings; the font stays as it was when that fails.
void setFontSize(QPlainTextEdit* box, const QString& text)
{
    const std::optional<float> size = runtime::toSingle(text);
    if (!size)
        throw runtime::Failure(QStringLiteral("«%1» δεν είναι αριθμός.").arg(text));
    if (!(*size > 0.0f) || *size > kLargestSize)
        throw runtime::Failure(QStringLiteral("Το μέγεθος %1 δεν γίνεται δεκτό.").arg(text));
    QFont font = box->font();
    font.setPointSizeF(double(*size));
    box->setFont(font);
}

QAbstractSlider::SliderAction barAction(int key)
{
    switch (key) {
    case Qt::Key_Left:
    case Qt::Key_Up: return QAbstractSlider::SliderSingleStepSub;
    case Qt::Key_Right:
    case Qt::Key_Down: return QAbstractSlider::SliderSingleStepAdd;
    case Qt::Key_PageUp: return QAbstractSlider::SliderPageStepSub;
    case Qt::Key_PageDown: return QAbstractSlider::SliderPageStepAdd;
    case Qt::Key_Home: return QAbstractSlider::SliderToMinimum;
    case Qt::Key_End: return QAbstractSlider::SliderToMaximum;
    default: return QAbstractSlider::SliderNoAction;
    }
}

} // namespace

frmmain::frmmain(QWidget* parent) : QWidget(parent, Qt::Window | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("frmmain"));
    // Before anything that tells screen readers of a change.
    runtime::setAccessibleRole(this, QAccessible::Window);
    runtime::installAccessibility(this);
    setWindowTitle(QStringLiteral("Askisi 1"));
    setFixedSize(runtime::twipsSize(10320, 6165));
    runtime::forbidMoveAndResize(this);
    runtime::keepOffTaskbar(this);
    // For the focus ring to stand out against what paintEvent fills in.
    runtime::setBackdrop(this, kBackground);

    buildControls();
    fitTexts();
    applyColours();
    connectHandlers();

    Form_Load();
    timer1->start();
}

frmmain::~frmmain()
{
    // The focus moves about while the controls go; that is nobody's doing.
    disconnect(qApp, &QApplication::focusChanged, this, nullptr);
}

void frmmain::buildControls()
{
    cmdquit = control<QPushButton>(this, "cmdquit", twipsRect(9120, 5520, 975, 495));
    cmdquit->setText(QStringLiteral("&Quit"));

    txtkeimeno = control<QPlainTextEdit>(this, "txtkeimeno", twipsRect(120, 120, 6255, 5895));
    txtkeimeno->setLineWrapMode(QPlainTextEdit::NoWrap);
    txtkeimeno->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    txtkeimeno->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    txtkeimeno->setTabChangesFocus(true);

    lbltime = label(this, "lbltime", twipsRect(9000, 5040, 1095, 375));

    frame1 = control<Frame>(this, "frame1", twipsRect(6480, 120, 1455, 2535));
    frame1->setTitle(QStringLiteral("Font Settings"));
    chkbold = captioned<QCheckBox>(frame1, "chkbold", QStringLiteral("Bold"), twipsRect(240, 360, 1095, 495));
    chkunderline = captioned<QCheckBox>(frame1, "chkunderline", QStringLiteral("Underline"), twipsRect(240, 1080, 1095, 495));
    chkitalics = captioned<QCheckBox>(frame1, "chkitalics", QStringLiteral("Italics"), twipsRect(240, 1800, 1095, 495));

    // Sharing the frame makes the two option buttons one group.
    frame2 = control<Frame>(this, "frame2", twipsRect(8160, 120, 1695, 2535));
    frame2->setTitle(QStringLiteral("Date"));
    optshow = captioned<QRadioButton>(frame2, "optshow", QStringLiteral("Show Date"), twipsRect(240, 840, 1215, 375));
    opthide = captioned<QRadioButton>(frame2, "opthide", QStringLiteral("Hide Date"), twipsRect(240, 1440, 1215, 375));

    lbldate = label(this, "lbldate", twipsRect(9000, 4440, 1095, 375));

    lstfonts = control<QListWidget>(this, "lstfonts", twipsRect(6480, 2760, 2175, 2790));
    lstfonts->setSelectionMode(QAbstractItemView::SingleSelection);
    lstfonts->setSortingEnabled(true);

    cmbfontsize = control<QComboBox>(this, "cmbfontsize", twipsRect(8760, 2760, 1455, 315));
    cmbfontsize->setEditable(true);
    cmbfontsize->setInsertPolicy(QComboBox::NoInsert);
    // Typed text stays as typed: no completion, and neither Enter nor
    // leaving the field picks the entry that the text happens to match.
    cmbfontsize->setCompleter(nullptr);
    QObject::disconnect(cmbfontsize->lineEdit(), &QLineEdit::editingFinished, cmbfontsize, nullptr);
    cmbfontsize->setEditText(QStringLiteral("Combo1"));

    hscrday = dateBar(this, "hscrday", twipsRect(8760, 3240, 1455, 255), 1, 31);
    hscrmonth = dateBar(this, "hscrmonth", twipsRect(8760, 3600, 1455, 255), 1, 12);
    hscryear = dateBar(this, "hscryear", twipsRect(8760, 3960, 1455, 255), 1950, 2100);

    timer1 = new QTimer(this);
    timer1->setObjectName(QStringLiteral("timer1"));
    timer1->setInterval(1000);

    // Screen readers' names for the controls without a caption, in the
    // window's own language.
    txtkeimeno->setAccessibleName(QStringLiteral("Text"));
    lstfonts->setAccessibleName(QStringLiteral("Fonts"));
    cmbfontsize->setAccessibleName(QStringLiteral("Font size"));
    cmbfontsize->lineEdit()->setAccessibleName(QStringLiteral("Font size"));
    cmbfontsize->view()->setAccessibleName(QStringLiteral("Font sizes"));
    for (QAbstractScrollArea* area : std::initializer_list<QAbstractScrollArea*>{txtkeimeno, lstfonts})
        runtime::nameScrollBars(area, QStringLiteral("Horizontal scroll bar"), QStringLiteral("Vertical scroll bar"));
    hscrday->setAccessibleName(QStringLiteral("Day"));
    hscrmonth->setAccessibleName(QStringLiteral("Month"));
    hscryear->setAccessibleName(QStringLiteral("Year"));
    lbltime->setAccessibleName(QStringLiteral("Time"));
    lbldate->setAccessibleName(QStringLiteral("Date"));

    QWidget* order[] = {cmdquit, txtkeimeno, chkbold, chkunderline, chkitalics, optshow, opthide,
                        lstfonts, cmbfontsize, hscrday, hscrmonth, hscryear};
    for (std::size_t i = 1; i < std::size(order); ++i)
        setTabOrder(order[i - 1], order[i]);
    cmdquit->setFocus();
}

// Each group of like controls at one size, the largest at which the longest
// text each of them can show is whole.
void frmmain::fitTexts()
{
    using runtime::TextRoom;
    QList<TextRoom> captions;
    for (const QAbstractButton* b : std::initializer_list<const QAbstractButton*>{chkbold, chkunderline, chkitalics,
                                                                                 optshow, opthide, cmdquit})
        captions.append({QString(b->text()).remove(u'&'), runtime::textRoom(b)});
    for (const QGroupBox* f : {frame1, frame2})
        captions.append({f->title(), static_cast<const Frame*>(f)->captionRoom()});
    runtime::setPointSize({chkbold, chkunderline, chkitalics, optshow, opthide, cmdquit, frame1, frame2},
                          runtime::fittingPointSize(cmdquit->font(), captions));

    const QFont font = lbltime->font();
    QList<TextRoom> clock;
    for (const QString& time : runtime::longestTimes(font))
        clock.append({time, runtime::textRoom(lbltime)});
    const int dateRoom = runtime::textRoom(lbldate);
    for (const QString& date : runtime::longestDates(font))
        clock.append({date, dateRoom});
    clock.append({runtime::widestDigits(composedText(31, 12, 2100), font), dateRoom});
    runtime::setPointSize({lbltime, lbldate}, runtime::fittingPointSize(font, clock));
}

// The text in the window-background colour, on black. That is the colour
// text boxes are filled with: Base, not the dialogs' grey Window. A dark
// desktop's is dark too: the text then takes the nearest colour that can be
// read on black.
void frmmain::applyColours()
{
    QPalette colours = txtkeimeno->palette();
    colours.setColor(QPalette::Base, Qt::black);
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
        colours.setColor(group, QPalette::Text, runtime::readableOn(palette().color(group, QPalette::Base), Qt::black));
    txtkeimeno->setPalette(colours);
}

void frmmain::connectHandlers()
{
    using runtime::guarded;
    connect(chkbold, &QCheckBox::clicked, this, guarded([this] { chkbold_Click(); }));
    connect(chkunderline, &QCheckBox::clicked, this, guarded([this] { chkunderline_Click(); }));
    connect(chkitalics, &QCheckBox::clicked, this, guarded([this] { chkitalics_Click(); }));

    connect(optshow, &QRadioButton::clicked, this, guarded([this] { optshow_Click(); }));
    connect(opthide, &QRadioButton::clicked, this, guarded([this] { opthide_Click(); }));

    connect(lstfonts, &QListWidget::itemSelectionChanged, this, guarded([this] { lstfonts_Click(); }));
    connect(cmbfontsize, &QComboBox::activated, this, guarded([this] { cmbfontsize_Click(); }));
    // Followed through the application, not the field's own focus events:
    // when the user comes back from another window by a click on another
    // control, the field lost the focus to that window long before.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) { focusMoved(now); });

    for (QScrollBar* bar : {hscrday, hscrmonth, hscryear})
        bar->installEventFilter(this);
    connect(hscrday, &QScrollBar::valueChanged, this, guarded([this] { hscrday_Change(); }));
    connect(hscrmonth, &QScrollBar::valueChanged, this, guarded([this] { hscrmonth_Change(); }));
    connect(hscryear, &QScrollBar::valueChanged, this, guarded([this] { hscryear_Change(); }));

    connect(timer1, &QTimer::timeout, this, guarded([this] { timer1_Timer(); }));
    connect(cmdquit, &QPushButton::clicked, this, guarded([this] { cmdquit_Click(); }));
}

bool frmmain::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress && (watched == hscrday || watched == hscrmonth || watched == hscryear)) {
        // Left and Up step down, Right and Down step up; Qt's horizontal
        // scroll bar takes Left and Right the other way round.
        const QAbstractSlider::SliderAction action = barAction(static_cast<QKeyEvent*>(event)->key());
        if (action != QAbstractSlider::SliderNoAction) {
            static_cast<QScrollBar*>(watched)->triggerAction(action);
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

// The size field's LostFocus: the focus passes from it to another control of
// this window. Its own drop-down list, a message box or another window take
// the focus without giving it to another control.
void frmmain::focusMoved(QWidget* now)
{
    if (!now || now->window() != this)
        return;
    const bool leftSize = m_lastFocus == cmbfontsize && now != cmbfontsize && !cmbfontsize->isAncestorOf(now);
    m_lastFocus = cmbfontsize->isAncestorOf(now) ? cmbfontsize : now;
    if (leftSize) {
        // After the focus has settled, so a message box opens outside the focus change.
        QMetaObject::invokeMethod(this, runtime::guarded([this] { cmbfontsize_LostFocus(); }), Qt::QueuedConnection);
    }
}

void frmmain::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange)
        applyColours();
}

bool frmmain::focusNextPrevChild(bool next)
{
    const bool moved = QWidget::focusNextPrevChild(next);
    // Qt stops at the group's first button; the group's stop is its selected one.
    const QWidget* reached = QApplication::focusWidget();
    if (reached == optshow || reached == opthide) {
        QRadioButton* selected = optshow->isChecked() ? optshow : opthide->isChecked() ? opthide : nullptr;
        if (selected && selected != reached)
            selected->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    }
    return moved;
}

void frmmain::paintEvent(QPaintEvent* event)
{
    Q_UNUSED(event);
    QPainter(this).fillRect(rect(), palette().color(kBackground));
}

void frmmain::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (!m_placed) {
        m_placed = true;
        runtime::centreOnScreen(this);
        // Some window managers give no focus to a new window that skips the
        // taskbar; Quit is to hold it from the start.
        activateWindow();
    }

}

int frmmain::Value(const QCheckBox* box)
{
    switch (box->checkState()) {
    case Qt::Checked: return 1;
    case Qt::PartiallyChecked: return 2;
    default: return 0;
    }
}

QString frmmain::composedText(qint16 day, qint16 month, qint16 year)
{
    return runtime::integerText(day) + u'/' + runtime::integerText(month) + u'/' + runtime::integerText(year);
}

QString frmmain::composedDate() const
{
    return composedText(qint16(hscrday->value()), qint16(hscrmonth->value()), qint16(hscryear->value()));
}

// ---- Start-up ----

void frmmain::Form_Load()
{
    txtkeimeno->setPlainText(QStringLiteral("Welcome! Type your text here..."));

    const QStringList fonts = runtime::screenFonts();
    const qsizetype last = fonts.size() - 1;
    for (qsizetype index = 0; index <= last; ++index)
        lstfonts->addItem(new SortedEntry(fonts.at(index)));

    for (int size = 8; size <= 30; size += 2)
        cmbfontsize->addItem(runtime::integerText(size));
    cmbfontsize->setEditText(QStringLiteral("8"));

    // Each assignment that changes a bar raises its Change at once.
    hscrday->setValue(qint16(runtime::now().date().day()));
    hscrmonth->setValue(qint16(runtime::now().date().month()));
    // A year beyond the bar's range leaves it at its nearest end, and the
    // label shows the date the bars then compose.
    const int year = runtime::now().date().year();
    hscryear->setValue(qint16(std::clamp(year, hscryear->minimum(), hscryear->maximum())));
    if (year < hscryear->minimum() || year > hscryear->maximum())
        lbldate->setText(composedDate());
}

// ---- Font of the whole text ----

void frmmain::chkbold_Click()
{
    setFontFlag(txtkeimeno, &QFont::setBold, Value(chkbold) == 1);
}

void frmmain::chkunderline_Click()
{
    setFontFlag(txtkeimeno, &QFont::setUnderline, Value(chkunderline) == 1);
}

void frmmain::chkitalics_Click()
{
    setFontFlag(txtkeimeno, &QFont::setItalic, Value(chkitalics) == 1);
}

void frmmain::lstfonts_Click()
{
    // Ctrl+click can take the selection away; that picks no font.
    const QList<QListWidgetItem*> selected = lstfonts->selectedItems();
    if (selected.isEmpty())
        return;
    QFont font = txtkeimeno->font();
    font.setFamily(selected.first()->text());
    txtkeimeno->setFont(font);
}

void frmmain::cmbfontsize_Click()
{
    setFontSize(txtkeimeno, cmbfontsize->currentText());
}

void frmmain::cmbfontsize_LostFocus()
{
    try {
        setFontSize(txtkeimeno, cmbfontsize->currentText());
    } catch (...) {
        runtime::MsgBox(QStringLiteral("Please give an integer!"), runtime::Critical, QStringLiteral("Error!"));
    }
}

// ---- Date ----

void frmmain::optshow_Click()
{
    if (optshow->isChecked())
        lbldate->setText(runtime::dateText(runtime::now().date()));
}

void frmmain::opthide_Click()
{
    if (opthide->isChecked())
        lbldate->setText(QString());
}

void frmmain::hscrday_Change()
{
    lbldate->setText(composedDate());
}

void frmmain::hscrmonth_Change()
{
    lbldate->setText(composedDate());
}

void frmmain::hscryear_Change()
{
    lbldate->setText(composedDate());
}

// ---- Clock and Quit ----

void frmmain::timer1_Timer()
{
    lbltime->setText(runtime::timeText(runtime::now().time()));
}

void frmmain::cmdquit_Click()
{
    runtime::End();
}

} // namespace tobrin
