// SPDX-FileCopyrightText: 2026 Seed 814351b9 maintainers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>
#include <QStringList>

namespace runtime {

// What a program's command line asks for.
struct CommandLine {
    // -1: start the program; otherwise end at once with this status (1:
    // there is no display to start on).
    int status = -1;
    // For standard output: the help or the version.
    QString output;
    // For standard error: what was wrong, one line.
    QString error;
    // The file named, absolute, its bytes kept (filename.h); empty when
    // none was named.
    QString file;
};

// How a program is called: its one-line summary (English; the Greek is in
// the translations) and whether it takes a file.
struct Usage {
    const char* summary;
    bool takesFile;
};

// Reads `arguments` (the program's own name first) as a command-line
// program does: --help and --version, at most one file when the program
// takes one, made absolute from the current folder. An unknown option or an
// argument too many ends with status 2. Texts in the language of the
// installed translations. Qt's own options (-platform, -style, -session, ...)
// are let through for the application object to take.
CommandLine parseCommandLine(const QStringList& arguments, const Usage& usage);

// parseCommandLine() on the process's own command line before any window or
// application object exists, so that --help and --version work without a
// display; a start that would find no display ends with status 1 and a
// line that says so. Prints what it answers.
CommandLine readCommandLine(int argc, char** argv, const Usage& usage);

} // namespace runtime
