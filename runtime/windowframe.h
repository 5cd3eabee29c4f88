// SPDX-FileCopyrightText: 2026 Seed 814351b9 maintainers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

class QWidget;

namespace runtime {

// Asks the window system to keep a top-level window where it is and at its
// size: no moving, resizing, minimising or maximising by the user. It takes
// effect every time the window is shown.
void forbidMoveAndResize(QWidget* window);

// Keeps a top-level window off the taskbar. It takes effect every time the
// window is shown.
void keepOffTaskbar(QWidget* window);

// Places a top-level window in the middle of the screen it is on, or of
// the primary screen.
void centreOnScreen(QWidget* window);

} // namespace runtime
