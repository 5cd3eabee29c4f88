// SPDX-FileCopyrightText: 2026 Seed 814351b9 maintainers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "longwork.h"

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
#include <exception>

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
        const QEvent::Type type = event->type();
        if (type == QEvent::Close && watched == m_window) {
            event->ignore();
            return true;
        }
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

LongWork::LongWork(QWidget* window, const QString& text, bool cancellable)
    : m_window(window), m_text(text), m_cancellable(cancellable)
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
    m_box = new ProgressBox(m_window, m_text, [this] { m_progress.m_cancelled.store(true); });
    m_box->setCancellable(m_cancellable);
    update();
    m_box->show();
    m_updateTimer.start();
}

void LongWork::update()
{
    if (m_box)
        m_box->bar->setValue(m_progress.m_permille.load(std::memory_order_relaxed));
}

bool LongWork::onWorker(const std::function<void(Progress&)>& job)
{
    std::exception_ptr failure;
    QThread* thread = QThread::create([this, &job, &failure] {
        try {
            if (m_progress.going(0))
                job(m_progress);
        } catch (...) {
            failure = std::current_exception();
        }
    });
    run(thread, int(std::max<qint64>(kJobAtOnceMs - m_started.elapsed(), 0)));
    if (failure)
        std::rethrow_exception(failure);
    return !m_progress.m_cancelled.load();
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
        if (m_progress.m_cancelled.load()) {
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
        m_progress.m_permille.store(permille());
        if (done)
            loop.quit();
    });
    next.start();
    while (!done && !m_progress.m_cancelled.load())
        loop.exec();
    if (failure)
        std::rethrow_exception(failure);
    return done && !m_progress.m_cancelled.load();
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
    run(thread, kDisposeAtOnceMs);
}

void LongWork::run(QThread* thread, int atOnceMs)
{
    bool ended = false;
    QEventLoop loop;
    QObject::connect(thread, &QThread::finished, &loop, [&] {
        ended = true;
        loop.quit();
    });
    thread->start();
    // Work that ends soon leaves the events where they are, as a plain call
    // would.
    if (!thread->wait(QDeadlineTimer(atOnceMs))) {
        // Anyone's QCoreApplication::exit() ends every loop; this one still
        // waits for its thread.
        while (!ended)
            loop.exec();
        thread->wait();
    }
    delete thread;
}

WorkHook setWorkHook(WorkHook next)
{
    WorkHook previous = std::move(hook());
    hook() = std::move(next);
    return previous;
}

} // namespace kelvane
