// SPDX-FileCopyrightText: 2026 Seed 814351b9 maintainers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "inputbox.h"

#include <QApplication>
#include <QInputDialog>

namespace runtime {

namespace {

// Passes each request for a line of text to the installed presenter, held in one function-local
// static, or to a modal Qt dialog when there is none.
InputPresenter& presenter()
{
    static InputPresenter current;
    return current;
}

} // namespace

QString InputBox(const QString& prompt, const QString& title, const QString& defaultAnswer)
{
    if (presenter())
        return presenter()(prompt, title, defaultAnswer);
    return showInputBox(prompt, title, defaultAnswer);
}

InputPresenter setInputPresenter(InputPresenter next)
{
    InputPresenter previous = std::move(presenter());
    // A moved-from std::function has an unspecified state, so the slot is assigned at once.
    presenter() = std::move(next);
    return previous;
}

QString showInputBox(const QString& prompt, const QString& title, const QString& defaultAnswer)
{
    QInputDialog box(QApplication::activeWindow());
    box.setInputMode(QInputDialog::TextInput);
    box.setWindowTitle(title);
    box.setLabelText(prompt);
    box.setTextValue(defaultAnswer);
    // An emptied field that is accepted also gives an empty text, just as Cancel does.
    return box.exec() == QDialog::Accepted ? box.textValue() : QString();
}

} // namespace runtime
