// SPDX-FileCopyrightText: 2026 Seed 814351b9 maintainers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QColor>
#include <QList>
#include <QPalette>

class QWidget;

namespace runtime {

// How thick the focus ring is, in pixels. It lies just outside the control,
// so the control keeps every pixel of its own.
constexpr int kFocusRingWidth = 3;

// Puts the programs' style on the application, once: the platform's own
// look, with one focus cue of ours for every control, in a colour taken from
// the palette when it is drawn. The application object calls it.
void installStyle();

// Tells the style that `widget` fills itself with `role` of its palette,
// whatever its background role says, so that the focus ring of a control
// standing on it is chosen to stand out against that colour.
void setBackdrop(QWidget* widget, QPalette::ColorRole role);

// The contrast ratio of two colours by their relative luminance, 1 to 21.
double contrastRatio(const QColor& a, const QColor& b);

// The contrast ratio that text needs against its ground to be read (WCAG's
// minimum for text).
constexpr double kTextContrast = 4.5;

// `wanted` where its contrast ratio against `ground` reaches `ratio`;
// otherwise the colour nearest to it that does, on its way to white or to
// black, whichever reaches it sooner; white or black at worst.
QColor readableOn(const QColor& wanted, const QColor& ground, double ratio = kTextContrast);

// The colour among the palette's text, highlight and background roles, in
// its current colour group, whose lowest contrast ratio against the colours
// given is the highest.
QColor standOutColour(const QPalette& palette, const QList<QColor>& against);

} // namespace runtime
