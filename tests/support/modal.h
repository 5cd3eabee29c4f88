#pragma once

#include <QApplication>
#include <QElapsedTimer>
#include <QPointer>
#include <QTimer>
#include <QWidget>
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

} // namespace testsupport
