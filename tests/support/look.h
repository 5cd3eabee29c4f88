// SPDX-FileCopyrightText: 2026 Seed 814351b9 maintainers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "runtime/regional.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QCheckBox>
#include <QFontMetrics>
#include <QLabel>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QWidget>
#include <algorithm>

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

} // namespace testsupport
