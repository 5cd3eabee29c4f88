// SPDX-FileCopyrightText: 2026 Seed 814351b9 maintainers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "runtime/failure.h"

#include <QString>
#include <QtGlobal>

namespace kelvane {

// A document file that could not be read or written, and why: the errno of
// the call that failed or the check of ours that refused, so that whoever
// tells the user needs no second look at the file. The message stays the
// English "<path>: <why>".
class FileFailure : public runtime::Failure {
public:
    enum class Cause {
        Other,       // nothing known beyond the message
        NoName,      // no file name was given
        Missing,     // the name, or a folder on its way, does not exist
        Denied,      // the user may not read or write the file or its folder
        Folder,      // the name is a folder's,
        Pipe,        // a named pipe's,
        Socket,      // a socket's,
        Device,      // a device's,
        NotPlain,    // or of something else that is no plain file
        TooLarge,    // larger than the read limit, amount()
        NoMemory,    // the memory ran out
        NotText,     // bytes that are text in no encoding read here; amount() is the first one's offset
        Unfit,       // amount() is a character that encoding() cannot hold
        DiskFull,    // no room (or no inode) left on the file system
        QuotaFull,   // the user's share of the file system is used up
        ReadOnly,    // a file system mounted read-only
        NameTooLong, // the name, or a part of it, longer than the system takes
        SizeLimit,   // past the largest file the process may write
        InputOutput, // the disk failed to read or write
        Replaced,    // another program put another file at the name during the save
        OldUnread,   // written in place, yet the old bytes cannot be read to keep a copy
        Abandoned,   // the save was given up
    };

    FileFailure(const QString& path, Cause cause, const QString& why, int error = 0, qint64 amount = -1);

    QString path() const { return m_path; }
    Cause cause() const { return m_cause; }
    // The errno that the failed call set; 0 for a check of ours.
    int error() const { return m_error; }
    qint64 amount() const { return m_amount; }
    QString why() const { return m_why; }

    // The encoding that an Unfit character is missing from.
    QString encoding;
    // Where a copy of the old bytes was left, when they could not be put back.
    QString kept;

    static Cause causeOf(int error);

private:
    QString m_path;
    Cause m_cause;
    QString m_why;
    int m_error;
    qint64 m_amount;
};

} // namespace kelvane
