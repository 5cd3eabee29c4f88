// SPDX-FileCopyrightText: 2026 Seed 814351b9 maintainers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "regional.h"

#include <QLocale>
#include <cmath>
#include <limits>

namespace runtime {

namespace {

Clock& clock()
{
    static Clock current;
    return current;
}

// The locale's long time format less its time-zone fields, so the text
// has seconds but no zone.
QString timeFormatWithoutZone(const QLocale& locale)
{
    const QString format = locale.timeFormat(QLocale::LongFormat);
    QString result;
    bool quoted = false;
    for (int i = 0; i < format.size(); ++i) {
        const QChar c = format.at(i);
        if (c == u'\'')
            quoted = !quoted;
        if (!quoted && c == u't') {
            // Drop the field and the blanks that separate it from the rest.
            while (!result.isEmpty() && result.back().isSpace())
                result.chop(1);
            while (i + 1 < format.size() && format.at(i + 1) == u't')
                ++i;
            continue;
        }
        result += c;
    }
    return result.trimmed();
}

} // namespace

QDateTime now()
{
    return clock() ? clock()() : QDateTime::currentDateTime();
}

Clock setClock(Clock next)
{
    Clock previous = std::move(clock());
    clock() = std::move(next);
    return previous;
}

QString dateText(const QDate& date)
{
    return QLocale().toString(date, QLocale::ShortFormat);
}

QString timeText(const QTime& time)
{
    const QLocale locale;
    return locale.toString(time, timeFormatWithoutZone(locale));
}

QString dateTimeText(const QDateTime& moment)
{
    return dateText(moment.date()) + u' ' + timeText(moment.time());
}

QString integerText(int value)
{
    return QString::number(value);
}

std::optional<float> toSingle(const QString& text)
{
    bool ok = false;
    const double value = QLocale().toDouble(text.trimmed(), &ok);
    if (!ok || !std::isfinite(value) || std::fabs(value) > std::numeric_limits<float>::max())
        return std::nullopt;
    return static_cast<float>(value);
}

} // namespace runtime
