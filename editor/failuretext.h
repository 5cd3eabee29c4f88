// SPDX-FileCopyrightText: 2026 Seed 814351b9 maintainers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>

#include <exception>

namespace kelvane {

// What the Open and Save As failure messages say of a failure that ended
// the command with `fileName` in FileName: the commands' own texts where
// the file (or its folder) does not exist or no name was chosen; else the
// file and what happened to it, as the failure tells it.
QString openFailureText(const QString& fileName, std::exception_ptr failure);
QString saveFailureText(const QString& fileName, std::exception_ptr failure);

// The failure is that nothing exists at the name (ENOENT): a name that Save
// As may give a new file.
bool nothingAtTheName(std::exception_ptr failure);

} // namespace kelvane
