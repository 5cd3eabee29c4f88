// SPDX-FileCopyrightText: 2026 Seed 814351b9 maintainers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// Start-up of the editor window (construction with Load, then shown until its
// text area first paints) against a bare QMainWindow holding a QTextEdit.
// Prints the median times of both and their ratio.

#include "editor/frmmain.h"
#include "editor/textarea/richtextbox.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QMainWindow>
#include <QTextEdit>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

class FirstPaint : public QObject {
public:
    explicit FirstPaint(QEventLoop* loop) : m_loop(loop) {}

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            QTimer::singleShot(0, m_loop, &QEventLoop::quit);
        return false;
    }

private:
    QEventLoop* m_loop;
};

// Nanoseconds from construction to the first paint of the text area.
qint64 timeStartUp(const std::function<QWidget*(QTextEdit**)>& make)
{
    QElapsedTimer clock;
    clock.start();
    QTextEdit* text = nullptr;
    QWidget* window = make(&text);
    QEventLoop loop;
    FirstPaint watcher(&loop);
    text->viewport()->installEventFilter(&watcher);
    window->show();
    loop.exec();
    const qint64 elapsed = clock.nsecsElapsed();
    delete window;
    QCoreApplication::processEvents();
    return elapsed;
}

double median(std::vector<qint64> v)
{
    std::sort(v.begin(), v.end());
    return double(v[v.size() / 2]);
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(3, atoi(argv[1])) : 31;

    auto project = [](QTextEdit** text) -> QWidget* {
        auto* w = new kelvane::frmmain;
        *text = w->txtkeimeno;
        return w;
    };
    auto floor = [](QTextEdit** text) -> QWidget* {
        auto* w = new QMainWindow;
        auto* edit = new QTextEdit;
        w->setCentralWidget(edit);
        w->resize(792, 570);
        *text = edit;
        return w;
    };

    // Warm up fonts and styles once for both.
    timeStartUp(project);
    timeStartUp(floor);
    std::vector<qint64> ours, base;
    for (int i = 0; i < runs; ++i) {
        ours.push_back(timeStartUp(project));
        base.push_back(timeStartUp(floor));
    }
    const double a = median(ours) / 1e6, b = median(base) / 1e6;
    std::printf("%-10s %12s %12s %8s\n", "path", "ours (ms)", "floor (ms)", "ratio");
    std::printf("%-10s %12.3f %12.3f %8.3f\n", "start-up", a, b, a / b);
    return 0;
}
