// SPDX-FileCopyrightText: 2026 Seed 814351b9 maintainers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "fonts.h"

#include "regional.h"

#include <QCheckBox>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QLabel>
#include <QLocale>
#include <QMap>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <algorithm>
#include <cmath>

namespace runtime {

// Measures text with QFontMetrics so that captions, dates and times can be fitted to their
// controls. textRoom() finds the width a control leaves for its text, fittingPointSize() turns
// such widths into one size for a group, and setPointSize() applies it. widestDigits() reduces a
// text to its shape, which the functions for times and dates use as a map key to drop repeats. No
// result is kept, so a change of font or locale needs a new call.
QString familyName(const QString& family)
{
    const qsizetype bracket = family.indexOf(QLatin1String(" ["));
    // A bracket at position 0 is left alone, since cutting there would give an empty name.
    if (bracket > 0 && family.endsWith(u']'))
        return family.left(bracket);
    return family;
}

QStringList screenFonts()
{
    QStringList names;
    for (const QString& family : QFontDatabase::families())
        if (!QFontDatabase::isPrivateFamily(family))
            names.append(familyName(family));
    // Entries from two foundries become equal only once familyName() has cut them; the first keeps
    // its place.
    names.removeDuplicates();
    return names;
}

qreal fittingPointSize(const QFont& font, const QList<TextRoom>& texts)
{
    // Whole pixels, as Qt lays text out.
    const auto fits = [&texts](const QFont& f) {
        const QFontMetrics metrics(f);
        for (const TextRoom& t : texts)
            if (metrics.horizontalAdvance(t.text) > t.room)
                return false;
        return true;
    };
    const qreal own = font.pointSizeF();
    // A font set in pixels has a point size of -1, which goes back unchanged.
    if (own <= 0 || fits(font))
        return own;
    QFont f = font;
    // From 10 points the first try is floor(19) / 2 = 9.5, then 9.0 and so on down to 7.5.
    for (qreal size = std::floor(own * 2 - 1) / 2; size > kSmallestPointSize; size -= 0.5) {
        f.setPointSizeF(size);
        if (fits(f))
            return size;
    }
    // Returned without measuring, so a text may still be wider than its room.
    return kSmallestPointSize;
}

void setPointSize(const QList<QWidget*>& controls, qreal points)
{
    for (QWidget* c : controls) {
        if (points == c->font().pointSizeF())
            continue;
        QFont f = c->font();
        f.setPointSizeF(points);
        c->setFont(f);
    }
}

int textRoom(const QWidget* control)
{
    QStyle::SubElement contents = QStyle::SE_PushButtonContents;
    if (qobject_cast<const QCheckBox*>(control))
        contents = QStyle::SE_CheckBoxContents;
    else if (qobject_cast<const QRadioButton*>(control))
        contents = QStyle::SE_RadioButtonContents;
    else if (const auto* label = qobject_cast<const QLabel*>(control)) {
        int indent = label->indent();
        // Qt's own indent for a framed label with none set.
        if (indent < 0 && label->frameWidth() > 0)
            indent = QFontMetrics(label->font()).horizontalAdvance(u'x') / 2;
        // An indent still at -1 counts as 0: contents 100 wide with a margin of 2 leave 96.
        return label->contentsRect().width() - 2 * label->margin() - std::max(indent, 0);
    } else if (!qobject_cast<const QPushButton*>(control))
        return control->width();
    QStyleOptionButton option;
    // Copies the control's present rectangle and state, so the answer holds only for its current
    // size.
    option.initFrom(control);
    return control->style()->subElementRect(contents, &option, control).width();
}

QString widestDigits(const QString& text, const QFont& font)
{
    const QLocale locale;
    const QFontMetrics metrics(font);
    QString widest = locale.toString(0);
    for (int d = 1; d <= 9; ++d) {
        const QString digit = locale.toString(d);
        if (metrics.horizontalAdvance(digit) > metrics.horizontalAdvance(widest))
            widest = digit;
    }
    QString result;
    // If 8 is the widest, 9:05 becomes 8:88 and 10:05 becomes 88:88.
    for (const QChar c : text)
        result += c.isDigit() ? widest : QString(c);
    return result;
}

namespace {

// One time of day for each shape that the time takes, and one day for each
// shape of the date; the shapes are the keys.
QMap<QString, QTime> timesByShape(const QFont& font)
{
    QMap<QString, QTime> shapes;
    // A later hour replaces an earlier one of the same shape: for times like 9:00 and 23:00, two
    // entries remain.
    for (int hour = 0; hour < 24; ++hour)
        shapes.insert(widestDigits(timeText(QTime(hour, 0, 0)), font), QTime(hour, 0, 0));
    return shapes;
}

QMap<QString, QDate> datesByShape(const QFont& font)
{
    QMap<QString, QDate> shapes;
    // A leap year, so every day of every month is there.
    for (QDate day(2000, 1, 1); day.year() == 2000; day = day.addDays(1))
        shapes.insert(widestDigits(dateText(day), font), day);
    return shapes;
}

} // namespace

QStringList longestTimes(const QFont& font)
{
    return timesByShape(font).keys();
}

QStringList longestDates(const QFont& font)
{
    return datesByShape(font).keys();
}

QStringList longestMoments(const QFont& font)
{
    QStringList shapes;
    const QMap<QString, QTime> times = timesByShape(font);
    // One day and one time stand for each shape, which spares formatting all 366 * 24 = 8784
    // pairs.
    for (const QDate& day : datesByShape(font))
        for (const QTime& time : times)
            shapes.append(widestDigits(dateTimeText(QDateTime(day, time)), font));
    shapes.removeDuplicates();
    return shapes;
}

} // namespace runtime
