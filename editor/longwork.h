// SPDX-FileCopyrightText: 2026 Seed 814351b9 maintainers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QElapsedTimer>
#include <QPointer>
#include <QString>
#include <QTimer>

#include <atomic>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>

class QObject;
class QThread;
class QWidget;

namespace kelvane {

class InputGuard;
class ProgressBox;

// A command's long work, done while its window keeps painting and its clock
// keeps ticking. While one lives its window is busy: every key and click
// meant for the window is dropped (not kept for later), and commands ask
// busy() to refuse to run; its close button still closes it, and the
// program ends as ever. After about 300 ms a window-modal box shows how far
// the work is, with Cancel when the work may be cancelled. Each run
// returns only when its work has ended or been given up, so the command
// stays a plain call.
//
// A worker stuck in the file system (one that stopped answering) holds
// nothing up: once Cancel has gone unheeded for a moment, or the program
// ends, the command stops waiting and the worker is left to finish on its
// own; what it does from then on goes nowhere. A program that ends with
// such a worker still running ends without it.
class LongWork {
public:
    // `text` is what the progress box says.
    LongWork(QWidget* window, const QString& text, bool cancellable);
    ~LongWork();
    LongWork(const LongWork&) = delete;
    LongWork& operator=(const LongWork&) = delete;

    // Shared with a worker thread, and kept by a worker left behind for as
    // long as it runs.
    class Progress {
    public:
        // Tells how far the work is (0 to 1000); false once Cancel was
        // pressed, and the work should then stop.
        bool going(int permille);

        // Set once the command no longer wants what the work makes: Cancel,
        // the program's end. A write checks it before it puts anything in
        // place.
        const std::atomic_bool& stopped() const { return m_cancelled; }

        // Runs `give` if the command still waits for the work, and tells
        // whether it did. The one place where a job may reach the command's
        // own variables: the command cannot stop waiting meanwhile.
        bool handOver(const std::function<void()>& give);

    private:
        friend class LongWork;
        std::atomic<int> m_permille{0};
        std::atomic_bool m_cancelled{false};
        std::mutex m_mutex;
        bool m_done = false; // the job has returned
        bool m_left = false; // the command no longer waits
        std::exception_ptr m_failure;
    };

    // Runs `job` on a thread of its own; a failure that it throws is thrown
    // here. False when Cancel was pressed or the program is ending: whatever
    // the job handed over is then the caller's to drop. The job belongs to
    // the worker, which may outlive the call: it keeps copies of what it
    // needs and reaches the caller's variables only through handOver().
    bool onWorker(std::function<void(Progress&)> job);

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

    // Workers left behind that have not finished yet.
    static int leftBehind();

private:
    // Starts the thread and returns once it has ended, or, where `mayLeave`,
    // once it has been left behind (false); the event loop runs only once
    // it has taken longer than `atOnceMs`.
    bool run(QThread* thread, int atOnceMs, bool mayLeave);
    // Gives the worker up; false when it had finished after all.
    bool leaveBehind(QThread* thread);
    // Cancel that the work has not heeded by then gives the window back.
    static constexpr int kLeaveAfterMs = 100;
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
    std::shared_ptr<Progress> m_progress;
    std::unique_ptr<InputGuard> m_guard;
    QPointer<ProgressBox> m_box;
    QTimer m_showTimer;
    QTimer m_updateTimer;
    QTimer m_leaveTimer;
    QElapsedTimer m_started;
};

// Tests hold the work back on purpose: while the hook answers true, work on
// a worker waits and steps on the GUI thread are put off. Returns the hook
// it replaced; an empty one holds nothing.
using WorkHook = std::function<bool()>;
WorkHook setWorkHook(WorkHook hook);

// Tests stand in for a file system that stops answering: a worker calls the
// hook as its job begins, and it may block for as long as it likes, deaf to
// Cancel, as a read of such a file system does. Returns the hook it replaced.
using StuckHook = std::function<void()>;
StuckHook setStuckHook(StuckHook hook);

} // namespace kelvane
