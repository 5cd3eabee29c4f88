// SPDX-FileCopyrightText: 2026 Seed 814351b9 maintainers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// Find in a 50 MB document: the text area's Find (search, then select the
// match) against QTextDocument::find on the same document. The window is
// shown, as in use. Rows:
//   miss, match at the end, match in the middle: on a laid-out document
//     (the median of `runs`, alternating ours and the floor);
//   first search after loading: a fresh document each time, where the first
//     match costs the layout of everything before it (the median of `fresh`).
// Usage: bench_find [runs=7] [fresh=1]

#include "editor/frmmain.h"
#include "editor/textarea/richtextbox.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTextCursor>
#include <QTextDocument>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

const QString middleWord = QStringLiteral("ορόσημο");
const QString lastWord = QStringLiteral("τέλος");

// 50 MiB characters of Greek and Latin lines, with one word in the middle
// and one at the very end that occur nowhere else.
QString document()
{
    const QString line = QStringLiteral("Η γρήγορη καφέ αλεπού πηδά πάνω από τον τεμπέλη σκύλο, the quick brown fox.\n");
    const qsizetype size = qsizetype(50) * 1024 * 1024;
    QString text;
    text.reserve(size + 64);
    while (text.size() < size / 2)
        text += line;
    text += middleWord + QLatin1Char('\n');
    while (text.size() < size)
        text += line;
    text += lastWord;
    return text;
}

qint64 timed(const std::function<void()>& work)
{
    QElapsedTimer clock;
    clock.start();
    work();
    return clock.nsecsElapsed();
}

double medianMs(std::vector<qint64> v)
{
    std::sort(v.begin(), v.end());
    return double(v[v.size() / 2]) / 1e6;
}

void row(const char* name, const std::vector<qint64>& ours, const std::vector<qint64>& floor)
{
    const double a = medianMs(ours), b = medianMs(floor);
    std::printf("%-30s %12.1f %12.1f %8.3f\n", name, a, b, a / b);
    std::fflush(stdout);
}

[[noreturn]] void fail(const char* what)
{
    std::fprintf(stderr, "bench_find: %s\n", what);
    std::exit(1);
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, atoi(argv[1])) : 7;
    const int fresh = argc > 2 ? std::max(1, atoi(argv[2])) : 1;

    const QString text = document();
    kelvane::frmmain w;
    w.show();
    QCoreApplication::processEvents();
    kelvane::RichTextBox* box = w.txtkeimeno;
    const QTextDocument* doc = box->document();
    const int middleAt = int(text.indexOf(middleWord));
    const int lastAt = int(text.size() - lastWord.size());

    std::printf("document: %lld characters, %d lines; runs %d, fresh %d\n", qlonglong(text.size()),
                int(text.count(QLatin1Char('\n')) + 1), runs, fresh);
    std::printf("%-30s %12s %12s %8s\n", "path", "ours (ms)", "floor (ms)", "ratio");

    // A fresh document before each search, both sides alike.
    {
        std::vector<qint64> ours, floor;
        for (int i = 0; i < fresh; ++i) {
            box->setText(text);
            QCoreApplication::processEvents();
            ours.push_back(timed([&] {
                if (box->Find(lastWord.toUpper(), 0) != lastAt)
                    fail("ours missed the last word");
            }));
            box->setText(text);
            QCoreApplication::processEvents();
            floor.push_back(timed([&] {
                if (doc->find(lastWord.toUpper(), 0).selectionStart() != lastAt)
                    fail("the floor missed the last word");
            }));
        }
        row("first search after loading", ours, floor);
    }

    // Laid out from here on: the last search above laid out the whole text.
    struct Case {
        const char* name;
        QString search;
        int start;
        int expected;
    };
    const Case cases[] = {
        {"miss (whole text)", QStringLiteral("ζζζ"), 0, -1},
        {"match at the end", lastWord.toUpper(), 0, lastAt},
        {"match in the middle", middleWord.toUpper(), 0, middleAt},
    };
    for (const Case& c : cases) {
        std::vector<qint64> ours, floor;
        for (int i = 0; i < runs; ++i) {
            ours.push_back(timed([&] {
                if (box->Find(c.search, c.start) != c.expected)
                    fail("ours gave a wrong position");
            }));
            QCoreApplication::processEvents();
            floor.push_back(timed([&] {
                const QTextCursor match = doc->find(c.search, c.start);
                if ((match.isNull() ? -1 : match.selectionStart()) != c.expected)
                    fail("the floor gave a wrong position");
            }));
            QCoreApplication::processEvents();
        }
        row(c.name, ours, floor);
    }
    return 0;
}
