// SPDX-FileCopyrightText: 2026 Seed 814351b9 maintainers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// Saves a file as Save As does, in a process of its own, for the tests that
// kill it, limit it or signal it while it writes:
//   kelvane_savehelper PATH NEW-TEXT-FILE [--fsize BYTES] [--then SIGNAL|exit|give up, exit]
//                      [--at write|copy]
// Exits 0 when saved, 1 with the failure on standard output. With --then,
// the write runs on a thread of its own and the main thread, once the file
// has begun to grow (--at copy: once a copy of the old bytes beside it has),
// prints "mid-write" ("mid-copy") and raises the signal (a number) at the
// process, or calls exit(3), as the X connection's loss does; first giving
// the save up, as Cancel does.

#include "editor/files/textfile.h"

#include "runtime/failure.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <atomic>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <thread>

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

qint64 sizeOf(const QByteArray& name)
{
    struct stat st;
    return ::stat(name.constData(), &st) == 0 ? qint64(st.st_size) : -1;
}

// Whether a file of the save's own beside `path` has bytes in it.
bool copyGrows(const QString& path)
{
    const QFileInfo file(path);
    const QDir folder = file.absoluteDir();
    for (const QString& name : folder.entryList({QStringLiteral(".kelvane-*")}, QDir::Files | QDir::Hidden))
        if (sizeOf(QFile::encodeName(folder.filePath(name))) > 0)
            return true;
    return false;
}

int save(const QString& path, const QString& text)
{
    try {
        kelvane::writeTextFile(path, text, kelvane::Encoding::Utf8);
        return 0;
    } catch (const runtime::Failure& failure) {
        std::printf("%s\n", failure.message().toUtf8().constData());
        return 1;
    }
}

} // namespace

int main(int argc, char** argv)
{
    // As the program itself does at start.
    std::signal(SIGXFSZ, SIG_IGN);
    if (argc < 3)
        return 2;
    const QString path = QString::fromLocal8Bit(argv[1]);
    QFile source(QString::fromLocal8Bit(argv[2]));
    if (!source.open(QIODevice::ReadOnly))
        return 2;
    const QString text = QString::fromUtf8(source.readAll());
    QByteArray then;
    bool atCopy = false;
    for (int i = 3; i + 1 < argc; i += 2) {
        if (qstrcmp(argv[i], "--fsize") == 0) {
            const rlim_t bytes = rlim_t(QByteArray(argv[i + 1]).toLongLong());
            const rlimit limit{bytes, bytes};
            if (::setrlimit(RLIMIT_FSIZE, &limit) != 0)
                return 2;
        } else if (qstrcmp(argv[i], "--then") == 0) {
            then = argv[i + 1];
        } else if (qstrcmp(argv[i], "--at") == 0) {
            atCopy = qstrcmp(argv[i + 1], "copy") == 0;
        }
    }
    if (then.isEmpty())
        return save(path, text);

    const QByteArray name = QFile::encodeName(path);
    const qint64 oldSize = sizeOf(name);
    const qint64 newSize = text.toUtf8().size();
    int result = 2;
    const bool givesUp = then.startsWith("give up, ");
    if (givesUp)
        then = then.mid(9);
    std::atomic_bool abandon{false};
    std::atomic_bool ended{false};
    std::thread writer([&] {
        kelvane::setWriteAbandonFlag(&abandon);
        result = save(path, text);
        ended.store(true);
    });
    for (;;) {
        // A save that ended without changing the size was never caught
        // half way: said, rather than waited for for ever.
        if (ended.load() && (atCopy || sizeOf(name) == oldSize)) {
            std::printf("ended before mid-write\n");
            writer.join();
            return 2;
        }
        const qint64 now = sizeOf(name);
        if (atCopy ? copyGrows(path) : now != oldSize) {
            if (atCopy ? now == oldSize : now != newSize)
                std::printf(atCopy ? "mid-copy\n" : "mid-write\n");
            std::fflush(stdout);
            abandon.store(givesUp);
            if (then == "exit")
                std::exit(3);
            ::kill(::getpid(), then.toInt());
            break;
        }
        ::usleep(20);
    }
    writer.join();
    return result;
}
