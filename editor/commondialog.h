// SPDX-FileCopyrightText: 2026 Seed 814351b9 maintainers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QObject>
#include <QString>

namespace kelvane {

// The editor's file and font boxes and the values they keep from one use to
// the next. Nothing is preset: no file name, filter, folder or title, flags
// 0; the font values start at no name, size 8, every style off, colour 0.
class CommonDialog : public QObject {
    Q_OBJECT

public:
    explicit CommonDialog(QObject* parent = nullptr);

    QString FileName;
    QString Filter;
    QString InitDir;
    QString DialogTitle;
    qint32 Flags = 0;

    QString FontName;
    float FontSize = 8.0f;
    bool FontBold = false;
    bool FontItalic = false;
    bool FontUnderline = false;
    bool FontStrikethru = false;
    qint32 Color = 0;

    // ---- Font box ----
    // Shows the font box with Flags, opened at the font values above. OK
    // stores the chosen values there and returns true; Cancel changes
    // nothing and returns false.
    bool ShowFont();
    // ---- File-open box ----
    // Shows the file-open box with Filter, InitDir, DialogTitle and Flags.
    // Returns true when a name was chosen, which is then in FileName; on
    // Cancel FileName keeps what it held.
    bool ShowOpen();
};

} // namespace kelvane
