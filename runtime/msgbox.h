// SPDX-FileCopyrightText: 2026 Seed 814351b9 maintainers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>
#include <functional>

namespace runtime {

// Style numbers: the buttons in the low bits, the icon above them.
enum MsgStyle : int {
    OKOnly = 0,
    YesNo = 4,
    Critical = 16,
    Question = 32,
    Exclamation = 48,
    Information = 64,
};

// Answer codes.
enum MsgAnswer : int {
    AnswerOK = 1,
    AnswerCancel = 2,
    AnswerYes = 6,
    AnswerNo = 7,
};

// Shows a modal message box and returns the code of the button pressed.
int MsgBox(const QString& text, int style, const QString& title);

// Whatever shows the box; tests put a scripted one in its place.
using MessagePresenter = std::function<int(const QString& text, int style, const QString& title)>;

// Installs a presenter and returns the one it replaced; an empty one
// brings back the real box.
MessagePresenter setMessagePresenter(MessagePresenter presenter);

// The width the real box is given at least, for its title to show whole.
int titleRoom(const QString& title);

// The real Qt box behind MsgBox.
int showMessageBox(const QString& text, int style, const QString& title);

} // namespace runtime
