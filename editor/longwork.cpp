// SPDX-FileCopyrightText: 2026 Seed 814351b9 maintainers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "longwork.h"

#ifdef Q_OS_UNIX
#include "files/posixfile.h"
#endif

#include <QApplication>
#include <QCloseEvent>
#include <QDeadlineTimer>
#include <QDialog>
#include <QEventLoop>
#include <QHash>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QThread>
#include <QVBoxLayout>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <utility>

#if defined(Q_OS_LINUX) && defined(__GLIBC__)
#include <malloc.h>
#endif

namespace kelvane {

namespace {

QHash<const QWidget*, int>& busyWindows()
{
    static QHash<const QWidget*, int> windows;
    return windows;
}

WorkHook& hook()
{
    static WorkHook current;
    return current;
}

bool held()
{
    return hook() && hook()();
}

StuckHook& stuck()
{
    static StuckHook current;
    return current;
}

std::atomic<int>& leftCount()
{
    static std::atomic<int> count{0};
    return count;
}

// How long the end of the program waits for workers left behind: enough
// for one that is only putting its file in place or removing a temporary
// one; one that is stuck stays stuck.
constexpr int kEndGraceMs = 1000;

void endWithoutTheLeft()
{
    QDeadlineTimer grace(kEndGraceMs);
    while (leftCount().load() > 0 && !grace.hasExpired())
        QThread::msleep(5);
    if (leftCount().load() > 0) {
#ifdef Q_OS_UNIX
        // _Exit() skips what exit() waits for: a write in place that still
        // gets on, which cut off would leave the file neither old nor new.
        posix::waitForWritesInPlace();
#endif
        // What the rest of the end would free or close the kernel does, and
        // nothing of ours is torn down under a thread that may still wake.
        std::fflush(nullptr);
        std::_Exit(0);
    }
}

// A large document leaves much free memory behind, spread over the heap;
// glibc keeps it from the system unless asked, and the next document would
// not fit in all of it.
void giveBackFreeMemory()
{
#if defined(Q_OS_LINUX) && defined(__GLIBC__)
    malloc_trim(0);
#endif
}

bool within(const QObject* object, const QObject* root)
{
    for (; object; object = object->parent())
        if (object == root)
            return true;
    return false;
}

bool isInput(QEvent::Type type)
{
    switch (type) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::Shortcut:
    case QEvent::InputMethod:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::Wheel:
    case QEvent::ContextMenu:
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TabletPress:
    case QEvent::TabletMove:
    case QEvent::TabletRelease:
    case QEvent::NativeGesture:
    case QEvent::Gesture:
        return true;
    default:
        return false;
    }
}

} // namespace

class ProgressBox : public QDialog {
public:
    ProgressBox(QWidget* window, const QString& text, std::function<void()> cancel)
        : QDialog(window, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint), m_cancel(std::move(cancel))
    {
        setObjectName(QStringLiteral("progressbox"));
        setWindowTitle(QStringLiteral("Kelvane"));
        setWindowModality(Qt::WindowModal);
        auto* column = new QVBoxLayout(this);
        label = new QLabel(text, this);
        label->setObjectName(QStringLiteral("lblprogress"));
        label->setTextFormat(Qt::PlainText);
        label->setWordWrap(true);
        bar = new QProgressBar(this);
        bar->setObjectName(QStringLiteral("barprogress"));
        bar->setAccessibleName(QStringLiteral("Πρόοδος"));
        bar->setRange(0, 1000);
        bar->setTextVisible(false);
        cancelButton = new QPushButton(QStringLiteral("Άκυρο"), this);
        cancelButton->setObjectName(QStringLiteral("cmdcancel"));
        column->addWidget(label);
        column->addWidget(bar);
        column->addWidget(cancelButton, 0, Qt::AlignRight);
        connect(cancelButton, &QPushButton::clicked, this, &ProgressBox::reject);
        setMinimumWidth(360);
    }

    void setCancellable(bool on) { cancelButton->setVisible(on); }

    void reject() override
    {
        if (!cancelButton->isVisible() || !cancelButton->isEnabled())
            return;
        cancelButton->setEnabled(false);
        m_cancel();
    }

    QLabel* label;
    QProgressBar* bar;
    QPushButton* cancelButton;

protected:
    void closeEvent(QCloseEvent* event) override
    {
        event->ignore();
        reject();
    }

private:
    std::function<void()> m_cancel;
};

// Drops what the user sends the busy window; the progress box gets its own.
class InputGuard : public QObject {
public:
    InputGuard(QWidget* window, const QPointer<ProgressBox>& box) : m_window(window), m_box(box)
    {
        qApp->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // A close goes through: the program ends as ever, and the work with it.
        const QEvent::Type type = event->type();
        if (!isInput(type) || within(watched, m_box.data()))
            return false;
        if (!within(watched, m_window))
            return false;
        event->ignore();
        return true;
    }

private:
    QWidget* m_window;
    const QPointer<ProgressBox>& m_box;
};

bool LongWork::Progress::going(int permille)
{
    m_permille.store(permille, std::memory_order_relaxed);
    while (!m_cancelled.load() && held())
        QThread::msleep(2);
    return !m_cancelled.load();
}

bool LongWork::Progress::handOver(const std::function<void()>& give)
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    if (m_left)
        return false;
    give();
    return true;
}

LongWork::LongWork(QWidget* window, const QString& text, bool cancellable)
    : m_window(window), m_text(text), m_cancellable(cancellable), m_progress(std::make_shared<Progress>())
{
    ++busyWindows()[window];
    m_guard = std::make_unique<InputGuard>(window, m_box);
    m_showTimer.setSingleShot(true);
    m_showTimer.setInterval(300);
    QObject::connect(&m_showTimer, &QTimer::timeout, [this] { showBox(); });
    m_showTimer.start();
    m_started.start();
    m_updateTimer.setInterval(50);
    QObject::connect(&m_updateTimer, &QTimer::timeout, [this] { update(); });
    m_leaveTimer.setSingleShot(true);
    m_leaveTimer.setInterval(kLeaveAfterMs);
}

LongWork::~LongWork()
{
    delete m_box.data();
    m_guard.reset();
    if (--busyWindows()[m_window] == 0)
        busyWindows().remove(m_window);
}

bool LongWork::busy(const QWidget* window)
{
    return busyWindows().contains(window);
}

int LongWork::leftBehind()
{
    return leftCount().load();
}

void LongWork::setCancellable(bool cancellable)
{
    m_cancellable = cancellable;
    if (m_box)
        m_box->setCancellable(cancellable);
}

void LongWork::showBox()
{
    if (m_box)
        return;
    m_box = new ProgressBox(m_window, m_text, [this] {
        m_progress->m_cancelled.store(true);
        m_leaveTimer.start();
    });
    m_box->setCancellable(m_cancellable);
    update();
    m_box->show();
    m_updateTimer.start();
}

void LongWork::update()
{
    if (m_box)
        m_box->bar->setValue(m_progress->m_permille.load(std::memory_order_relaxed));
}

bool LongWork::onWorker(std::function<void(Progress&)> job)
{
    // The worker shares nothing with this call but the progress, which it
    // keeps alive for as long as it runs.
    QThread* thread = QThread::create([progress = m_progress, job = std::move(job), stuckIo = stuck()]() mutable {
        std::exception_ptr failure;
        try {
            if (progress->going(0)) {
                if (stuckIo)
                    stuckIo();
                job(*progress);
            }
        } catch (...) {
            failure = std::current_exception();
        }
        // What the job holds is freed here, whether anyone still waits or not.
        job = nullptr;
        bool left;
        {
            const std::lock_guard<std::mutex> lock(progress->m_mutex);
            progress->m_done = true;
            left = progress->m_left;
            if (!left)
                progress->m_failure = failure;
        }
        if (left) {
            failure = nullptr;
            giveBackFreeMemory();
            leftCount().fetch_sub(1);
        }
    });
    if (!run(thread, int(std::max<qint64>(kJobAtOnceMs - m_started.elapsed(), 0)), true))
        return false;
    // A failure after Cancel is no news to the user.
    if (m_progress->m_cancelled.load())
        return false;
    if (m_progress->m_failure)
        std::rethrow_exception(std::exchange(m_progress->m_failure, nullptr));
    return true;
}

bool LongWork::inSteps(const std::function<bool()>& step, const std::function<int()>& permille)
{
    if (!held() && step())
        return true;
    bool done = false;
    std::exception_ptr failure;
    QEventLoop loop;
    QTimer next;
    next.setInterval(0);
    QObject::connect(&next, &QTimer::timeout, &loop, [&] {
        if (m_progress->m_cancelled.load()) {
            loop.quit();
            return;
        }
        if (held())
            return;
        try {
            done = step();
        } catch (...) {
            failure = std::current_exception();
            done = true;
        }
        m_progress->m_permille.store(permille());
        if (done)
            loop.quit();
    });
    next.start();
    while (!done && !m_progress->m_cancelled.load()) {
        loop.exec();
        // Neither: the program is ending, and every loop returns at once.
        if (!done && !m_progress->m_cancelled.load())
            m_progress->m_cancelled.store(true);
    }
    if (failure)
        std::rethrow_exception(failure);
    return done && !m_progress->m_cancelled.load();
}

void LongWork::dispose(std::unique_ptr<QObject> object)
{
    if (!object)
        return;
    // "Calling delete on a QObject from a thread other than the one that owns
    // the object (or accessing the object in other ways) is unsafe" (Qt's
    // QObject page): it is pushed to the thread that deletes it, which
    // moveToThread() allows, and deleted from there by deleteLater(), which
    // Qt documents as thread-safe.
    auto* thread = new QThread;
    QObject* doomed = object.release();
    doomed->moveToThread(thread);
    QObject::connect(
        doomed, &QObject::destroyed, thread,
        [thread] {
            giveBackFreeMemory();
            thread->quit();
        },
        Qt::DirectConnection);
    doomed->deleteLater();
    run(thread, kDisposeAtOnceMs, false);
}

bool LongWork::leaveBehind(QThread* thread)
{
    {
        const std::lock_guard<std::mutex> lock(m_progress->m_mutex);
        if (m_progress->m_done)
            return false;
        m_progress->m_left = true;
        leftCount().fetch_add(1);
    }
    // The thread object goes once the thread has ended, as QThread's page
    // shows: "connect(workerThread, &WorkerThread::finished, workerThread,
    // &QObject::deleteLater)"; never, if it stays stuck.
    QObject::connect(thread, &QThread::finished, thread, &QObject::deleteLater);
    // Ended, or ending, before the connection: nothing would delete it.
    if (thread->isFinished()) {
        thread->wait();
        delete thread;
    }
    static bool atTheEnd = false;
    if (!atTheEnd && qApp) {
        atTheEnd = true;
        QObject::connect(qApp, &QCoreApplication::aboutToQuit, &endWithoutTheLeft);
    }
    return true;
}

bool LongWork::run(QThread* thread, int atOnceMs, bool mayLeave)
{
    bool ended = false;
    bool leave = false;
    QEventLoop loop;
    QObject::connect(thread, &QThread::finished, &loop, [&] {
        ended = true;
        loop.quit();
    });
    QObject::connect(&m_leaveTimer, &QTimer::timeout, &loop, [&] {
        leave = mayLeave;
        if (leave)
            loop.quit();
    });
    thread->start();
    // Work that ends soon leaves the events where they are, as a plain call
    // would.
    if (thread->wait(QDeadlineTimer(atOnceMs))) {
        ended = true;
    } else {
        while (!ended && !leave) {
            loop.exec();
            // Neither: the program is ending (anyone's QCoreApplication::exit()
            // ends every loop, and every one started from then on returns at
            // once). A worker is left behind; freeing memory takes its time.
            if (!ended && !leave) {
                if (mayLeave)
                    leave = true;
                else
                    ended = thread->wait();
            }
        }
    }
    m_leaveTimer.stop();
    if (!ended) {
        m_progress->m_cancelled.store(true);
        if (leaveBehind(thread))
            return false;
    }
    thread->wait();
    delete thread;
    return true;
}

WorkHook setWorkHook(WorkHook next)
{
    WorkHook previous = std::move(hook());
    hook() = std::move(next);
    return previous;
}

StuckHook setStuckHook(StuckHook next)
{
    StuckHook previous = std::move(stuck());
    stuck() = std::move(next);
    return previous;
}

} // namespace kelvane
