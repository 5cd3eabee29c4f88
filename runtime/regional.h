// SPDX-FileCopyrightText: 2026 Seed 814351b9 maintainers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QDateTime>
#include <QString>
#include <functional>
#include <optional>

namespace runtime {

// The present moment. Tests put a fixed clock in place of the system's.
QDateTime now();
using Clock = std::function<QDateTime()>;
// Installs a clock and returns the one it replaced; an empty one brings
// back the system clock.
Clock setClock(Clock clock);

// Text in the user's regional settings (QLocale()): a date in the short
// date format, a time of day with seconds and no time zone, and a moment as
// its date followed by its time.
QString dateText(const QDate& date);
QString timeText(const QTime& time);
QString dateTimeText(const QDateTime& moment);

// Plain decimal digits: no blank, no group separator, no leading zero.
QString integerText(int value);

// Text read as a single-precision number with the user's decimal and group
// separators; nothing for text that is not a number or lies outside the
// single-precision range.
std::optional<float> toSingle(const QString& text);

} // namespace runtime
