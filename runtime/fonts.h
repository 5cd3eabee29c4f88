// SPDX-FileCopyrightText: 2026 Seed 814351b9 maintainers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QFont>
#include <QList>
#include <QString>
#include <QStringList>

class QWidget;

namespace runtime {

// The screen's font families in the font database's order, each once and by
// its own name, without the foundry that Qt adds ("C059 [urw]") when it
// finds a family at more than one foundry.
QStringList screenFonts();

// A family name as Qt gives it, less the foundry in square brackets.
QString familyName(const QString& family);

// The smallest size, in points, that a control's text is given.
constexpr qreal kSmallestPointSize = 7.0;

// A text and the width, in pixels, that its control draws it in.
struct TextRoom {
    QString text;
    int room = 0;
};

// The point size for a group of like controls: the font's own when every
// text fits its room, otherwise the largest size in half points, not below
// kSmallestPointSize, at which all of them fit.
qreal fittingPointSize(const QFont& font, const QList<TextRoom>& texts);

// Gives each control the font at that size; at the font's own size the
// controls keep following the platform's font.
void setPointSize(const QList<QWidget*>& controls, qreal points);

// The width a control draws its caption or text in: a check box's or option
// button's label beside its indicator, a push button's label inside its
// bevel, a label's contents less its indent.
int textRoom(const QWidget* control);

// Every digit of `text` made the widest digit of the user's locale in
// `font`: the widest text of that shape.
QString widestDigits(const QString& text, const QFont& font);

// Each shape that the time of day (every hour, AM and PM), the short date
// (every day and month) and the moment (a date and a time) take in the
// user's regional settings, digits at their widest in `font`.
QStringList longestTimes(const QFont& font);
QStringList longestDates(const QFont& font);
QStringList longestMoments(const QFont& font);

} // namespace runtime
