// SPDX-FileCopyrightText: 2026 Seed 814351b9 maintainers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "runtime/inputbox.h"
#include "runtime/msgbox.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace testsupport {

struct ShownMessage {
    QString text;
    int style = 0;
    QString title;
};

// Takes the place of the real message box while it lives: records every box
// and answers with the scripted codes in turn (OK once the script runs out).
class ScriptedMessages {
public:
    explicit ScriptedMessages(QList<int> answers = {}) : m_answers(std::move(answers))
    {
        m_previous = runtime::setMessagePresenter([this](const QString& text, int style, const QString& title) {
            shown.append({text, style, title});
            return m_answers.isEmpty() ? int(runtime::AnswerOK) : m_answers.takeFirst();
        });
    }
    ~ScriptedMessages() { runtime::setMessagePresenter(std::move(m_previous)); }
    ScriptedMessages(const ScriptedMessages&) = delete;
    ScriptedMessages& operator=(const ScriptedMessages&) = delete;

    void answer(int code) { m_answers.append(code); }

    QList<ShownMessage> shown;

private:
    QList<int> m_answers;
    runtime::MessagePresenter m_previous;
};

struct ShownInput {
    QString prompt;
    QString title;
    QString defaultAnswer;
};

// Takes the place of the real input box while it lives: records every box
// and answers with the scripted texts in turn (the empty text, as Cancel
// gives, once the script runs out).
class ScriptedInputs {
public:
    explicit ScriptedInputs(QStringList answers = {}) : m_answers(std::move(answers))
    {
        m_previous = runtime::setInputPresenter(
            [this](const QString& prompt, const QString& title, const QString& defaultAnswer) {
                shown.append({prompt, title, defaultAnswer});
                return m_answers.isEmpty() ? QString() : m_answers.takeFirst();
            });
    }
    ~ScriptedInputs() { runtime::setInputPresenter(std::move(m_previous)); }
    ScriptedInputs(const ScriptedInputs&) = delete;
    ScriptedInputs& operator=(const ScriptedInputs&) = delete;

    void answer(const QString& text) { m_answers.append(text); }

    QList<ShownInput> shown;

private:
    QStringList m_answers;
    runtime::InputPresenter m_previous;
};

} // namespace testsupport
