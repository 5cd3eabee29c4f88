// SPDX-FileCopyrightText: 2026 Seed 814351b9 maintainers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The memory the text area needs per byte and per line of a file, on which
// Open's limit rests: Open of a file of each kind of text and then Save As
// of it, each file in a child process of its own (this program started
// again with --case, with no limit of its own), so that its peak memory is
// its own: resident (VmHWM, reset just before the work) and mapped (VmPeak,
// what an address-space limit counts). Prints the peaks above the child's
// size at the start per byte of the file, and per line, after Open and
// after Save As; then the limit that this machine gets, with what it rests
// on and what reading it costs (it is read afresh at each Open).
//
//   bench_readlimit [MB]     the size in MB (MiB) of ordinary text, 50 unless
//                            given; of the kinds with many lines a fifth

#include "editor/commondialog.h"
#include "editor/filebox.h"
#include "editor/frmmain.h"
#include "editor/files/memorylimit.h"
#include "editor/files/textfile.h"

#include "runtime/msgbox.h"

#include "procmemory.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <cstdio>
#include <cstdlib>
#include <unistd.h>

using bench::resetPeak;
using bench::statusKb;

namespace {

// Prints "start-kB peak-after-Open-kB peak-after-Save-As-kB start-mapped-kB
// mapped-peak-after-Open-kB mapped-peak-after-Save-As-kB messages".
int runCase(const QString& in, const QString& out)
{
    int shown = 0;
    runtime::setMessagePresenter([&shown](const QString&, int, const QString&) {
        ++shown;
        return int(runtime::AnswerYes);
    });
    kelvane::setFilePresenter([&in](const kelvane::FileBoxSettings&) { return in; });
    // The cost is measured here, not the limit.
    kelvane::setReadLimit(qint64(1) << 40);
    kelvane::frmmain w;
    resetPeak();
    const qint64 start = statusKb("VmRSS");
    const qint64 mappedStart = statusKb("VmSize");
    w.mnuopen->trigger();
    const qint64 opened = statusKb("VmHWM");
    const qint64 mappedOpened = statusKb("VmPeak");
    w.cdlcommon->FileName = out;
    w.mnusaveas->trigger();
    std::printf("%lld %lld %lld %lld %lld %lld %d\n", start, opened, statusKb("VmHWM"), mappedStart, mappedOpened,
                statusKb("VmPeak"), shown);
    return 0;
}

// Whole lines, so that no character is cut in two at the end.
QByteArray text(const QByteArray& line, qsizetype size)
{
    return line.repeated(size / line.size());
}

} // namespace

int main(int argc, char** argv)
{
    if (argc == 4 && qstrcmp(argv[1], "--case") == 0) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        const QString in = QString::fromLocal8Bit(argv[2]);
        const QString out = QString::fromLocal8Bit(argv[3]);
        QApplication app(argc, argv);
        return runCase(in, out);
    }
    QCoreApplication app(argc, argv);
    const qint64 mb = argc > 1 ? std::max(1, atoi(argv[1])) : 50;
    const qint64 size = mb * 1024 * 1024;
    QTemporaryDir dir;

    const struct {
        const char* name;
        QByteArray line;
        bool many; // many lines: a fifth of the size
    } kinds[] = {
        {"Greek lines", QStringLiteral("Η γρήγορη καφέ αλεπού πηδά πάνω από τον τεμπέλη σκύλο.\n").toUtf8(), false},
        {"Latin lines", QByteArray("The quick brown fox jumps over the lazy dog, 1234567890.\n"), false},
        {"one line", QByteArray("x"), false},
        {"empty lines", QByteArray("\n"), true},
        {"CR LF lines", QByteArray("\r\n"), true},
        {"a letter a line", QByteArray("a\n"), true},
    };
    std::printf("%lld MB files (%lld MB of many lines); bytes of memory at the peak, above the start, per byte of "
                "the file and per line\n\n",
                mb, std::max<qint64>(mb / 5, 1));
    std::printf("%-16s %10s %10s %10s %10s %12s %12s\n", "text", "Open", "Save As", "mapped", "mapped", "per line",
                "mapped");
    std::printf("%-16s %10s %10s %10s %10s %12s %12s\n", "", "resident", "resident", "Open", "Save As", "resident",
                "per line");
    for (const auto& kind : kinds) {
        const QString in = dir.filePath(QStringLiteral("in.txt"));
        const QString out = dir.filePath(QStringLiteral("out.txt"));
        {
            QFile file(in);
            if (!file.open(QIODevice::WriteOnly)
                || file.write(text(kind.line, kind.many ? std::max<qint64>(size / 5, 1 << 20) : size)) <= 0) {
                std::fprintf(stderr, "cannot write %s\n", qPrintable(in));
                return 1;
            }
        }
        QProcess child;
        child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--case"), in, out});
        child.waitForFinished(-1);
        const QList<QByteArray> v = child.readAllStandardOutput().trimmed().split(' ');
        if (child.exitStatus() != QProcess::NormalExit || child.exitCode() != 0 || v.size() != 7 || v[6] != "0") {
            std::fprintf(stderr, "case %s failed (a message means the file was refused): %s\n%s\n", kind.name,
                         v.join(' ').constData(), child.readAllStandardError().constData());
            return 1;
        }
        const double start = v[0].toDouble() * 1024;
        const double mappedStart = v[3].toDouble() * 1024;
        const double bytes = double(QFile(in).size());
        const QByteArray all = [&] {
            QFile file(in);
            return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
        }();
        const double lines = double(all.count('\n')) + 1;
        const double resident = std::max(v[1].toDouble(), v[2].toDouble()) * 1024 - start;
        const double mapped = std::max(v[4].toDouble(), v[5].toDouble()) * 1024 - mappedStart;
        std::printf("%-16s %10.2f %10.2f %10.2f %10.2f %12.1f %12.1f\n", kind.name,
                    (v[1].toDouble() * 1024 - start) / bytes, (v[2].toDouble() * 1024 - start) / bytes,
                    (v[4].toDouble() * 1024 - mappedStart) / bytes, (v[5].toDouble() * 1024 - mappedStart) / bytes,
                    resident / lines, mapped / lines);
        std::fflush(stdout);
        QFile::remove(in);
        QFile::remove(out);
    }
    const double memory = double(sysconf(_SC_PHYS_PAGES)) * double(sysconf(_SC_PAGESIZE));
    std::printf("\nOpen's limit here: %.0f MB of %.0f MB of memory\n", double(kelvane::readLimit()) / (1 << 20),
                memory / (1 << 20));
    const qint64 room = kelvane::memoryHeadroom();
    if (room == kelvane::kNoMemoryLimit)
        std::printf("no memory group or address-space limit on this process\n");
    else
        std::printf("the process may still take %.0f MB (its memory groups, its address space)\n",
                    double(room) / (1 << 20));
    constexpr int calls = 2000;
    QElapsedTimer took;
    took.start();
    qint64 sum = 0;
    for (int i = 0; i < calls; ++i)
        sum += kelvane::readLimit();
    std::printf("reading the limit: %.1f us a time (%lld)\n", double(took.nsecsElapsed()) / calls / 1000.0,
                sum / calls >> 20);
    return 0;
}
