// SPDX-FileCopyrightText: 2026 Seed 814351b9 maintainers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QElapsedTimer>
#include <QPointer>
#include <QString>
#include <QTimer>

#include <atomic>
#include <functional>
#include <memory>

class QObject;
class QThread;
class QWidget;

namespace kelvane {

class InputGuard;
class ProgressBox;

// A command's long work, done while its window keeps painting and its clock
// keeps ticking. While one lives its window is busy: every key, click and
// close meant for the window is dropped (not kept for later), and commands
// ask busy() to refuse to run. After about 300 ms a window-modal box shows
// how far the work is, with Cancel when the work may be cancelled. Each run
// returns only when its work has ended, so the command stays a plain call.
class LongWork {
public:
    // `text` is what the progress box says.
    LongWork(QWidget* window, const QString& text, bool cancellable);
    ~LongWork();
    LongWork(const LongWork&) = delete;
    LongWork& operator=(const LongWork&) = delete;

    // Shared with a worker thread.
    class Progress {
    public:
        // Tells how far the work is (0 to 1000); false once Cancel was
        // pressed, and the work should then stop.
        bool going(int permille);

    private:
        friend class LongWork;
        std::atomic<int> m_permille{0};
        std::atomic<bool> m_cancelled{false};
    };

    // Runs `job` on a thread of its own; a failure that it throws is thrown
    // here. False when Cancel was pressed: whatever the job made is then the
    // caller's to drop.
    bool onWorker(const std::function<void(Progress&)>& job);

    // Runs `step` on this thread until it answers true, the event loop
    // running between steps; a step that finishes at once never yields.
    // False when Cancel was pressed.
    bool inSteps(const std::function<bool()>& step, const std::function<int()>& permille);

    // Deletes `object` (parentless, of this thread) on a thread of its own,
    // the window live meanwhile.
    void dispose(std::unique_ptr<QObject> object);

    // From here on Cancel is no longer offered.
    void setCancellable(bool cancellable);

    static bool busy(const QWidget* window);

private:
    // Starts the thread and returns once it has ended; the event loop runs
    // only once it has taken longer than `atOnceMs`.
    void run(QThread* thread, int atOnceMs);
    // A job is waited for until the command has run that long: a short
    // stall, well under what a user notices, costs less than letting the
    // window paint meanwhile. A document to free is waited for only as long
    // as a small one takes.
    static constexpr int kJobAtOnceMs = 40;
    static constexpr int kDisposeAtOnceMs = 5;
    void showBox();
    void update();

    QWidget* m_window;
    QString m_text;
    bool m_cancellable;
    Progress m_progress;
    std::unique_ptr<InputGuard> m_guard;
    QPointer<ProgressBox> m_box;
    QTimer m_showTimer;
    QTimer m_updateTimer;
    QElapsedTimer m_started;
};

// Tests hold the work back on purpose: while the hook answers true, work on
// a worker waits and steps on the GUI thread are put off. Returns the hook
// it replaced; an empty one holds nothing.
using WorkHook = std::function<bool()>;
WorkHook setWorkHook(WorkHook hook);

} // namespace kelvane
