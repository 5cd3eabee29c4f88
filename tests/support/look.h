// SPDX-FileCopyrightText: 2026 Seed 814351b9 maintainers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "runtime/regional.h"
#include "runtime/style.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAccessible>
#include <QApplication>
#include <QImage>
#include <QCheckBox>
#include <QFontMetrics>
#include <QLabel>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTest>
#include <QWidget>
#include <algorithm>
#include <utility>

namespace testsupport {

// The width the style draws a button's caption in.
inline int captionRoom(const QAbstractButton* b)
{
    QStyleOptionButton option;
    option.initFrom(b);
    option.text = b->text();
    const QStyle::SubElement contents = qobject_cast<const QCheckBox*>(b)      ? QStyle::SE_CheckBoxContents
                                        : qobject_cast<const QRadioButton*>(b) ? QStyle::SE_RadioButtonContents
                                                                               : QStyle::SE_PushButtonContents;
    return b->style()->subElementRect(contents, &option, b).width();
}

// The width a label draws its text in.
inline int labelRoom(const QLabel* l)
{
    return l->contentsRect().width() - 2 * l->margin() - std::max(l->indent(), 0);
}

// The widest of the texts in whole pixels, as Qt lays them out.
inline int widest(const QFont& font, const QStringList& texts)
{
    const QFontMetrics metrics(font);
    int w = 0;
    for (const QString& t : texts)
        w = std::max(w, metrics.horizontalAdvance(t));
    return w;
}

// Every minute of the day, its seconds as its minutes, through the
// programs' own conversion.
inline QStringList everyTimeOfDay()
{
    QStringList times;
    for (int minute = 0; minute < 24 * 60; ++minute)
        times.append(runtime::timeText(QTime(minute / 60, minute % 60, minute % 60)));
    return times;
}

// Every day of two years, a leap year among them.
inline QStringList everyDate()
{
    QStringList dates;
    for (QDate day(2087, 1, 1); day.year() < 2089; day = day.addDays(1))
        dates.append(runtime::dateText(day));
    return dates;
}

// The first of an interface's descendants that a screen reader would meet
// without a name, or none: "<role> <object name>".
inline QString firstUnnamed(QAccessibleInterface* iface)
{
    if (!iface || iface->state().invisible)
        return QString();
    const QAccessible::Role role = iface->role();
    const bool mustBeNamed = role != QAccessible::Client && role != QAccessible::StaticText
                             && role != QAccessible::Separator && role != QAccessible::Pane
                             && role != QAccessible::Grip;
    if (mustBeNamed && iface->text(QAccessible::Name).trimmed().isEmpty())
        return QString::number(int(role)) + u' ' + (iface->object() ? iface->object()->objectName() : QString());
    // A control's own parts (a list's items, a text box's scroll bars) are
    // the control's business.
    const bool container = role == QAccessible::Window || role == QAccessible::Client || role == QAccessible::Grouping
                           || role == QAccessible::ToolBar || role == QAccessible::StatusBar
                           || role == QAccessible::Dialog || role == QAccessible::Pane;
    for (int i = 0; container && i < iface->childCount(); ++i) {
        const QString found = firstUnnamed(iface->child(i));
        if (!found.isEmpty())
            return found;
    }
    return QString();
}

// Whether a pixel changed by a contrast ratio of 3:1 or more.
inline bool changedStrongly(const QImage& with, const QImage& without, int x, int y)
{
    return with.rect().contains(x, y) && runtime::contrastRatio(with.pixelColor(x, y), without.pixelColor(x, y)) >= 3.0;
}

// The sides of `edge` along which the pixels that changed strongly are not
// 2 thick at nearly every point, looked for within `reach` of the edge.
inline QString brokenSides(const QImage& with, const QImage& without, const QRect& edge, int reach)
{
    struct Side {
        const char* name;
        bool horizontal;
        int at;
    };
    const Side sides[] = {{"top", true, edge.top()},
                          {"bottom", true, edge.bottom()},
                          {"left", false, edge.left()},
                          {"right", false, edge.right()}};
    QString broken;
    for (const Side& side : sides) {
        const int from = side.horizontal ? edge.left() : edge.top();
        const int to = side.horizontal ? edge.right() : edge.bottom();
        int thin = 0;
        for (int along = from; along <= to; ++along) {
            int thick = 0;
            for (int d = -reach; d <= reach; ++d)
                thick += side.horizontal ? changedStrongly(with, without, along, side.at + d)
                                         : changedStrongly(with, without, side.at + d, along);
            thin += thick < 2;
        }
        if (thin * 10 > to - from + 1)
            broken += QStringLiteral("%1 of %2 points of the %3 side without a 2-pixel cue; ")
                          .arg(thin)
                          .arg(to - from + 1)
                          .arg(QLatin1String(side.name));
    }
    return broken;
}

// What a control's focus cue shows, by the rule of the strictest guideline
// (WCAG 2.2, 2.4.13): the pixels of its window that change by a contrast
// ratio of 3:1 or more when the control takes the focus must cover at least
// the area of a 2-pixel perimeter of the control, here as a ring around it
// at least 2 pixels thick. Counted around the control only.
struct FocusCue {
    QString control; // the object name of the control that holds the focus
    int strong = 0;  // changed pixels at 3:1 or more
    int needed = 0;  // the area of a 2-pixel perimeter: 4 × (width + height)
    QString fault;   // what is wrong with the cue; empty when nothing is
};

// The control that the focus widget is part of: a combo or spin box for
// its field.
inline QWidget* focusedControl()
{
    QWidget* control = QApplication::focusWidget();
    while (control && !control->isWindow()
           && (control->parentWidget()->inherits("QComboBox") || control->parentWidget()->inherits("QAbstractSpinBox")))
        control = control->parentWidget();
    return control;
}

// `surface` as drawn while `focus` holds the focus and while nothing does;
// the focus goes back after.
inline std::pair<QImage, QImage> drawnWithAndWithoutFocus(QWidget* surface, QWidget* focus)
{
    const QImage with = surface->grab().toImage().convertToFormat(QImage::Format_RGB32);
    focus->clearFocus();
    const QImage without = surface->grab().toImage().convertToFormat(QImage::Format_RGB32);
    focus->setFocus(Qt::OtherFocusReason);
    return {with, without};
}

// Grabs the window of the control that holds the focus with the focus and
// without (nothing focused), then gives the focus back.
inline FocusCue focusCue()
{
    FocusCue cue;
    QWidget* focus = QApplication::focusWidget();
    QWidget* control = focusedControl();
    if (!control) {
        cue.fault = QStringLiteral("nothing holds the focus");
        return cue;
    }
    cue.control = control->objectName().isEmpty() ? QString::fromLatin1(control->metaObject()->className())
                                                   : control->objectName();
    QWidget* window = control->window();
    const auto [with, without] = drawnWithAndWithoutFocus(window, focus);

    const qreal ratio = with.devicePixelRatio();
    const QRect edge(control->mapTo(window, QPoint(0, 0)) * ratio, control->size() * ratio);
    cue.needed = 4 * (edge.width() + edge.height());
    const int reach = runtime::kFocusRingWidth + 1;
    const QRect around = edge.adjusted(-reach, -reach, reach, reach) & with.rect();
    for (int y = around.top(); y <= around.bottom(); ++y)
        for (int x = around.left(); x <= around.right(); ++x)
            cue.strong += changedStrongly(with, without, x, y);
    cue.fault = brokenSides(with, without, edge, reach);
    if (cue.strong < cue.needed)
        cue.fault += QStringLiteral("%1 pixels at 3:1, %2 needed").arg(cue.strong).arg(cue.needed);
    return cue;
}

// Tabs once round the window from the control that holds the focus, and
// gives each stop's cue, the first stop first.
inline QList<FocusCue> tabRound(int most = 40)
{
    QList<FocusCue> cues;
    const QWidget* first = focusedControl();
    for (int i = 0; i < most && QApplication::focusWidget(); ++i) {
        cues.append(focusCue());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        if (focusedControl() == first)
            break;
    }
    return cues;
}

// The controls met on a round of Tab, by name, each cue's figures told and
// its fault added to `faults`.
inline QStringList tabRoundChecked(QStringList& faults)
{
    QStringList met;
    for (const FocusCue& cue : tabRound()) {
        met.append(cue.control);
        qInfo("%s: %d pixels at 3:1, %d needed", qPrintable(cue.control), cue.strong, cue.needed);
        if (!cue.fault.isEmpty())
            faults.append(cue.control + QStringLiteral(": ") + cue.fault);
    }
    return met;
}

// What tells a list's current row while the list holds the focus: the
// pixels of the row that change by 3:1 or more against its colour without
// the focus (the selection's colour on a selected row) must form a ring 2
// pixels thick, and a selected row that is not the current one must not
// change at all. Empty when both hold.
inline QString rowCueFault(QAbstractItemView* list, int current, int selected)
{
    QAbstractItemModel* model = list->model();
    list->setFocus(Qt::OtherFocusReason);
    list->selectionModel()->setCurrentIndex(model->index(current, 0), QItemSelectionModel::NoUpdate);
    list->selectionModel()->select(model->index(selected, 0), QItemSelectionModel::ClearAndSelect);
    QWidget* viewport = list->viewport();
    const auto [with, without] = drawnWithAndWithoutFocus(viewport, list);
    const qreal ratio = with.devicePixelRatio();
    // As much of the row as the list shows.
    const auto scaled = [ratio, viewport](const QRect& r) {
        const QRect seen = r & viewport->rect();
        return QRect(seen.topLeft() * ratio, seen.size() * ratio);
    };
    QString fault = brokenSides(with, without, scaled(list->visualRect(model->index(current, 0))), 2);
    if (selected != current) {
        const QRect other = scaled(list->visualRect(model->index(selected, 0)));
        for (int y = other.top(); y <= other.bottom(); ++y)
            for (int x = other.left(); x <= other.right(); ++x)
                if (changedStrongly(with, without, x, y))
                    return fault + QStringLiteral("the selected row changed at %1, %2").arg(x).arg(y);
    }
    return fault;
}

} // namespace testsupport
