// SPDX-FileCopyrightText: 2026 Seed 814351b9 maintainers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// The files a save makes for itself before they take a name of the user's:
// made under a free name of our own form, put in place without replacing
// anything, and, where a kill left one, swept away. Internal to the files.

#include "folder.h"

#include <QByteArray>

#include <sys/types.h>

namespace kelvane::posix {

// A file of ours alone under a free ".kelvane-<pid>-<8 letters>" name in
// the folder, of a form that only this makes (see the sweep); -1 with errno
// where none can be made.
int makeTemporary(int at, QByteArray& name, int how, mode_t mode);

// The new file under a name that nothing holds, never over a file that
// appeared there meanwhile; -1 with errno.
int placeNew(int at, const QByteArray& from, const QByteArray& to);

// The new texts and unfinished copies that a killed save left in the
// folder. Only ours: a name of exactly our form, a plain file of the user's
// with no other name, whose writer is gone, untouched for a while (a writer
// on another machine that shares the folder has a process id of its own
// machine). A copy that was made whole is the user's, and stays.
void removeLeftovers(const Folder& folder);

} // namespace kelvane::posix
