// SPDX-FileCopyrightText: 2026 Seed 814351b9 maintainers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// A child process run to its end: a test program again in a fresh process,
// a tracer, a shell or another user's command.

#include <QByteArray>
#include <QCoreApplication>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

namespace testsupport {

struct Ran {
    bool started = false;
    bool ended = false; // false: it did not start, or was killed at the deadline
    bool crashed = false;
    int code = -1; // the exit code, or the signal that ended it
    QByteArray out; // standard output, with the errors where merged
    QByteArray err;
    // Ended of itself with status 0.
    bool ok() const { return ended && !crashed && code == 0; }
};

struct Spawn {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    QString folder; // the working folder; the test's own where empty
    bool merged = false; // the errors into `out`
    bool traced = false; // run under a tracer, which the leak check cannot
    int deadlineMs = 120000;
};

inline Ran runProcess(const QString& program, const QStringList& arguments, Spawn how = {})
{
    QProcess process;
    if (how.traced)
        how.environment.insert(QStringLiteral("ASAN_OPTIONS"), QStringLiteral("detect_leaks=0"));
    process.setProcessEnvironment(how.environment);
    if (!how.folder.isEmpty())
        process.setWorkingDirectory(how.folder);
    if (how.merged)
        process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    Ran ran;
    ran.started = process.waitForStarted();
    ran.ended = process.waitForFinished(how.deadlineMs);
    if (!ran.ended) {
        process.kill();
        process.waitForFinished();
    }
    ran.crashed = process.exitStatus() == QProcess::CrashExit;
    ran.code = process.exitCode();
    ran.out = process.readAllStandardOutput();
    ran.err = process.readAllStandardError();
    if (process.error() == QProcess::FailedToStart)
        ran.err += process.errorString().toLocal8Bit();
    return ran;
}

inline Spawn underTracer()
{
    Spawn how;
    how.traced = true;
    return how;
}

// This test program again, in a process of its own.
inline Ran runSelf(const QStringList& arguments, const Spawn& how = {})
{
    return runProcess(QCoreApplication::applicationFilePath(), arguments, how);
}

} // namespace testsupport
