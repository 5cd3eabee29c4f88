// SPDX-FileCopyrightText: 2026 Seed 814351b9 maintainers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QApplication>
#include <QAbstractButton>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <algorithm>
#include <functional>

namespace testsupport {

// Runs `act` on the next modal box that opens (within a few seconds), from
// inside that box's own event loop, so a test can look at a real Qt box and
// press its buttons.
inline void whenModal(std::function<void(QWidget*)> act)
{
    auto* poll = new QTimer(qApp);
    auto* clock = new QElapsedTimer;
    clock->start();
    QObject::connect(poll, &QTimer::timeout, poll, [poll, clock, act] {
        QWidget* box = QApplication::activeModalWidget();
        if (!box && clock->elapsed() < 5000)
            return;
        poll->stop();
        poll->deleteLater();
        delete clock;
        if (box)
            act(box);
    });
    poll->start(10);
}

// What a real message box showed: its title, text, icon and buttons (the
// buttons' standard codes, sorted).
struct SeenMessageBox {
    QString title;
    QString text;
    int icon = -1;
    QList<int> buttons;
};

// Records the next message box that opens into `seen` and presses `press`.
inline void pressOnNextMessageBox(QMessageBox::StandardButton press, SeenMessageBox& seen)
{
    whenModal([&seen, press](QWidget* w) {
        auto* box = qobject_cast<QMessageBox*>(w);
        if (!box)
            return;
        seen.title = box->windowTitle();
        seen.text = box->text();
        seen.icon = box->icon();
        for (QAbstractButton* b : box->buttons())
            seen.buttons.append(box->standardButton(b));
        std::sort(seen.buttons.begin(), seen.buttons.end());
        if (QAbstractButton* b = box->button(press))
            b->click();
        else
            box->reject();
    });
}

} // namespace testsupport
