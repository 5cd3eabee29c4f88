// SPDX-FileCopyrightText: 2026 Seed 814351b9 maintainers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>
#include <functional>

namespace runtime {

// Shows a modal box with a prompt and a one-line field holding the default
// answer. Returns the text of the field on OK and an empty string on Cancel.
QString InputBox(const QString& prompt, const QString& title, const QString& defaultAnswer);

using InputPresenter =
    std::function<QString(const QString& prompt, const QString& title, const QString& defaultAnswer)>;

// Installs a presenter and returns the one it replaced; an empty one
// brings back the real box.
InputPresenter setInputPresenter(InputPresenter presenter);

// The real Qt box behind InputBox.
QString showInputBox(const QString& prompt, const QString& title, const QString& defaultAnswer);

} // namespace runtime
