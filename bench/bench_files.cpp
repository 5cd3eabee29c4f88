// SPDX-FileCopyrightText: 2026 Seed 814351b9 maintainers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// Open and Save As of 1, 10 and 50 MB (MiB) of Greek and Latin text against the
// toolkit's floor: read, decode and QTextEdit::setPlainText for Open;
// QTextDocument::toRawText, encode and write for Save As. Each measurement
// runs in a child process of its own (this program started again with
// --case), so that its peak memory (VmHWM, reset just before the work) is
// its own. Prints the median time and peak of each side and their ratios.
// Last, Open of 50 MB of Windows-1253 against Open of the same text in
// UTF-8, each on a shown window with the longest stall of its GUI thread
// (the largest gap between the ticks of a 16 ms timer).
//
//   bench_files [runs] [encodings]
//       runs for 50 MB, 5 unless given; 3 × for 1 MB, 2 × − 1 for 10 MB;
//       with "encodings", only the last table

#include "editor/commondialog.h"
#include "editor/filebox.h"
#include "editor/frmmain.h"
#include "editor/textarea/richtextbox.h"
#include "editor/files/textcodec.h"

#include "runtime/msgbox.h"

#include "procmemory.h"
#include "sampletext.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStringDecoder>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QTextDocument>
#include <QTextEdit>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <unistd.h>
#include <vector>

using bench::mixedText;
using bench::resetPeak;
using bench::statusKb;

namespace {

// ---- In the child: one measurement ----

QString floorRead(const QString& path)
{
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    QStringDecoder decode(QStringConverter::System);
    return decode(file.readAll());
}

void floorWrite(const QString& path, const QTextDocument* document, bool sync)
{
    QStringEncoder encode(QStringConverter::System);
    const QByteArray bytes = encode(document->toRawText());
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(bytes);
    file.flush();
    if (sync)
        fdatasync(file.handle());
}

void idle(int ms)
{
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

// Prints "nanoseconds peak-kB start-kB stall-ms".
int runCase(const QString& op, const QString& side, const QString& in, const QString& warm, const QString& out)
{
    QElapsedTimer clock;
    qint64 ns = 0;
    qint64 startKb = 0;
    auto begin = [&] {
        resetPeak();
        startKb = statusKb("VmRSS");
        clock.start();
    };
    // The largest gap between the ticks of a 16 ms timer.
    qint64 stall = 0;
    qint64 lastTick = 0;
    QTimer ticks;
    ticks.setInterval(16);
    QObject::connect(&ticks, &QTimer::timeout, [&] {
        const qint64 now = clock.elapsed();
        stall = std::max(stall, now - lastTick);
        lastTick = now;
    });

    if (op == QLatin1String("open-live")) {
        kelvane::frmmain w;
        QString next = warm;
        kelvane::setFilePresenter([&next](const kelvane::FileBoxSettings&) { return next; });
        runtime::setMessagePresenter([](const QString&, int, const QString&) { return int(runtime::AnswerYes); });
        w.show();
        w.mnuopen->trigger();
        idle(300);
        next = in;
        begin();
        ticks.start();
        w.mnuopen->trigger();
        ns = clock.nsecsElapsed();
        // One tick more, so that a stall at the very end counts.
        const qint64 end = lastTick;
        while (lastTick == end && clock.elapsed() < ns / 1000000 + 1000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    } else if (side == QLatin1String("ours")) {
        kelvane::frmmain w;
        runtime::setMessagePresenter([](const QString&, int, const QString&) { return int(runtime::AnswerYes); });
        QString next;
        kelvane::setFilePresenter([&next](const kelvane::FileBoxSettings&) { return next; });
        next = warm;
        w.mnuopen->trigger();
        if (op == QLatin1String("open")) {
            next = in;
            begin();
            w.mnuopen->trigger();
            ns = clock.nsecsElapsed();
        } else {
            w.txtkeimeno->setText(floorRead(in));
            w.cdlcommon->FileName = warm + QStringLiteral(".copy");
            w.mnusaveas->trigger();
            w.cdlcommon->FileName = out;
            begin();
            w.mnusaveas->trigger();
            ns = clock.nsecsElapsed();
        }
    } else {
        QTextEdit edit;
        edit.resize(777, 433);
        edit.setPlainText(floorRead(warm));
        if (op == QLatin1String("open")) {
            begin();
            edit.setPlainText(floorRead(in));
            ns = clock.nsecsElapsed();
        } else {
            edit.setPlainText(floorRead(in));
            floorWrite(warm + QStringLiteral(".copy"), edit.document(), false);
            begin();
            floorWrite(out, edit.document(), side == QLatin1String("synced"));
            ns = clock.nsecsElapsed();
        }
    }
    std::printf("%lld %lld %lld %lld\n", ns, statusKb("VmHWM"), startKb, stall);
    return 0;
}

// ---- In the parent: the table ----

struct Sample {
    double ms = 0;
    double peakMb = 0;
    double growthMb = 0;
    double stallMs = 0;
};

// Runs the sides in turn, `runs` rounds, so that a change in the machine's
// load falls on all of them alike; one sample per side. Each side reads
// the file of the same place in `ins`, or `in` where there is none.
std::vector<Sample> measure(const QString& op, const QStringList& sides, const QString& in, const QString& warm,
                            const QTemporaryDir& dir, int runs, const QStringList& ins = {})
{
    static int serial = 0;
    std::vector<std::vector<double>> ms(sides.size()), peak(sides.size()), growth(sides.size()),
        stall(sides.size());
    for (int i = 0; i < runs; ++i) {
        for (qsizetype k = 0; k < sides.size(); ++k) {
            const QString out = dir.filePath(QStringLiteral("out%1.txt").arg(++serial));
            QProcess child;
            child.start(QCoreApplication::applicationFilePath(),
                        {QStringLiteral("--case"), op, sides.at(k), ins.value(k, in), warm, out});
            child.waitForFinished(-1);
            const QList<QByteArray> v = child.readAllStandardOutput().trimmed().split(' ');
            if (child.exitStatus() != QProcess::NormalExit || child.exitCode() != 0 || v.size() != 4) {
                std::fprintf(stderr, "case %s %s failed:\n%s\n", qPrintable(op), qPrintable(sides.at(k)),
                             child.readAllStandardError().constData());
                std::exit(1);
            }
            ms[k].push_back(v[0].toDouble() / 1e6);
            peak[k].push_back(v[1].toDouble() / 1024);
            growth[k].push_back((v[1].toDouble() - v[2].toDouble()) / 1024);
            stall[k].push_back(v[3].toDouble());
            QFile::remove(out);
        }
    }
    auto median = [](std::vector<double> x) {
        std::sort(x.begin(), x.end());
        return x[x.size() / 2];
    };
    std::vector<Sample> samples;
    for (qsizetype k = 0; k < sides.size(); ++k)
        samples.push_back({median(ms[k]), median(peak[k]), median(growth[k]), median(stall[k])});
    return samples;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc == 7 && qstrcmp(argv[1], "--case") == 0) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        QApplication app(argc, argv);
        return runCase(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]),
                       QString::fromLocal8Bit(argv[4]), QString::fromLocal8Bit(argv[5]),
                       QString::fromLocal8Bit(argv[6]));
    }
    QCoreApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, atoi(argv[1])) : 5;
    const bool sizes = !(argc > 2 && qstrcmp(argv[2], "encodings") == 0);

    QTemporaryDir dir;
    const QString warm = dir.filePath(QStringLiteral("warm.txt"));
    {
        QFile f(warm);
        f.open(QIODevice::WriteOnly);
        f.write(mixedText(4096));
    }

    std::printf("%d, %d and %d runs for 1, 10 and 50 MB, medians; MB = VmHWM of the child during the work, "
                "+MB = that minus its resident size at the start\n\n",
                3 * runs, 2 * runs - 1, runs);
    std::printf("%-7s %-8s %9s %9s %6s %9s %9s %6s %9s %9s %6s\n", "size", "path", "ours ms", "floor ms", "ratio",
                "ours MB", "floor MB", "ratio", "ours +MB", "floor +MB", "ratio");
    for (int mb : sizes ? std::vector<int>{1, 10, 50} : std::vector<int>{}) {
        // The smaller files' times and peaks scatter more: more runs.
        const int n = mb == 1 ? 3 * runs : mb == 10 ? 2 * runs - 1 : runs;
        const QString in = dir.filePath(QStringLiteral("in%1.txt").arg(mb));
        {
            QFile f(in);
            f.open(QIODevice::WriteOnly);
            f.write(mixedText(qsizetype(mb) * 1024 * 1024));
        }
        auto print = [mb](const char* label, const Sample& ours, const Sample& base) {
            std::printf("%4d MB %-8s %9.1f %9.1f %6.3f %9.1f %9.1f %6.3f %9.1f %9.1f %6.3f\n", mb, label, ours.ms,
                        base.ms, ours.ms / base.ms, ours.peakMb, base.peakMb, ours.peakMb / base.peakMb,
                        ours.growthMb, base.growthMb, ours.growthMb / base.growthMb);
            std::fflush(stdout);
        };
        const auto opened =
            measure(QStringLiteral("open"), {QStringLiteral("ours"), QStringLiteral("floor")}, in, warm, dir, n);
        print("Open", opened[0], opened[1]);
        const auto saved = measure(QStringLiteral("save"),
                                   {QStringLiteral("ours"), QStringLiteral("floor"), QStringLiteral("synced")}, in,
                                   warm, dir, n);
        print("Save As", saved[0], saved[1]);
        print("Save As*", saved[0], saved[2]);
        QFile::remove(in);
    }
    std::printf("\nSave As*: the floor with fdatasync() after the write, as QSaveFile::commit() does.\n");

    // The same characters in both files; Windows-1253 takes one byte for
    // each, UTF-8 two for each Greek letter.
    {
        const QByteArray cycle = mixedText(1 << 20);
        const double ratio =
            double(cycle.size()) / double(kelvane::encodeIn(QString::fromUtf8(cycle), kelvane::Encoding::Windows1253)->size());
        const QString text = QString::fromUtf8(mixedText(qsizetype(50 * 1024 * 1024 * ratio)));
        const QString windows = dir.filePath(QStringLiteral("windows-1253.txt"));
        const QString utf8 = dir.filePath(QStringLiteral("utf-8.txt"));
        for (const auto& [path, encoding] : {std::pair(windows, kelvane::Encoding::Windows1253),
                                             std::pair(utf8, kelvane::Encoding::Utf8)}) {
            QFile f(path);
            f.open(QIODevice::WriteOnly);
            f.write(*kelvane::encodeIn(text, encoding));
        }
        const auto live = measure(QStringLiteral("open-live"), {QStringLiteral("ours"), QStringLiteral("ours")},
                                  QString(), warm, dir, runs, {windows, utf8});
        std::printf("\nOpen on a shown window, %d runs, medians: %.1f MB of Windows-1253 against the same text "
                    "in %.1f MB of UTF-8\n",
                    runs, QFileInfo(windows).size() / 1048576.0, QFileInfo(utf8).size() / 1048576.0);
        std::printf("%-14s %9s %9s %9s\n", "", "ms", "stall ms", "MB");
        std::printf("%-14s %9.1f %9.1f %9.1f\n", "Windows-1253", live[0].ms, live[0].stallMs, live[0].peakMb);
        std::printf("%-14s %9.1f %9.1f %9.1f\n", "UTF-8", live[1].ms, live[1].stallMs, live[1].peakMb);
        std::printf("%-14s %9.3f\n", "ratio", live[0].ms / live[1].ms);
    }
    return 0;
}
