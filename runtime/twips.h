// SPDX-FileCopyrightText: 2026 Seed 814351b9 maintainers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QRect>
#include <QSize>

namespace runtime {

// Layouts are designed in twips; 15 twips make one logical pixel, and Qt
// scales logical pixels on high-DPI screens.
constexpr int kTwipsPerPixel = 15;

constexpr int twips(int value) { return value / kTwipsPerPixel; }

inline QSize twipsSize(int width, int height) { return {twips(width), twips(height)}; }

inline QRect twipsRect(int left, int top, int width, int height)
{
    return {twips(left), twips(top), twips(width), twips(height)};
}

} // namespace runtime
