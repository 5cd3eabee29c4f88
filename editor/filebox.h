// SPDX-FileCopyrightText: 2026 Seed 814351b9 maintainers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>
#include <QStringList>
#include <functional>

namespace kelvane {

// What the file-open box is shown with: the common dialog's values.
struct FileBoxSettings {
    QString filter;  // "description|pattern|description|pattern..."
    QString initDir; // the folder it starts in; empty for the current one
    QString title;   // empty for the box's own title
    qint32 flags = 0;
};

// Shows the modal file-open box and returns the full path of the file
// chosen, or an empty string when the box is cancelled. The name need not
// exist; a bare name is taken in the folder the box shows. One file only,
// whatever the flags say.
QString FileOpenBox(const FileBoxSettings& settings);

// Whatever shows the box; tests put a scripted one in its place.
using FilePresenter = std::function<QString(const FileBoxSettings& settings)>;

// Installs a presenter and returns the one it replaced; an empty one
// brings back the real box.
FilePresenter setFilePresenter(FilePresenter presenter);

// The real Qt box behind FileOpenBox.
QString showFileOpenBox(const FileBoxSettings& settings);

// The box's name filters for a filter string: "Text(*.txt)|*.txt" gives
// "Text(*.txt) (*.txt)". Patterns joined by ';' become one filter, and
// "*.*" stands for every file.
QStringList nameFilters(const QString& filter);

} // namespace kelvane
