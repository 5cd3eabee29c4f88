// SPDX-FileCopyrightText: 2026 Seed 814351b9 maintainers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "commondialog.h"

#include "filebox.h"
#include "fontbox.h"

#include <QDir>

namespace kelvane {

CommonDialog::CommonDialog(QObject* parent) : QObject(parent) {}

// ---- File-open box ----

bool CommonDialog::ShowOpen()
{
    const QString chosen = FileOpenBox({Filter, InitDir, DialogTitle, Flags});
    // An empty string is how the box reports Cancel, so this returns before FileName is touched.
    if (chosen.isEmpty())
        return false;
    // Qt paths use forward slashes; this turns them into the platform's own separator, which
    // changes nothing on Linux.
    FileName = QDir::toNativeSeparators(chosen);
    return true;
}

// ---- Font box ----

bool CommonDialog::ShowFont()
{
    // The values are matched by position, so their order here must follow FontValues.
    const FontValues start{FontName, FontSize, FontBold, FontItalic, FontUnderline, FontStrikethru, Color};
    const std::optional<FontValues> chosen = chooseFont(start, Flags);
    // Nothing has been stored yet, so Cancel leaves all seven font values as they were.
    if (!chosen)
        return false;
    FontName = chosen->name;
    FontSize = chosen->size;
    FontBold = chosen->bold;
    FontItalic = chosen->italic;
    FontUnderline = chosen->underline;
    FontStrikethru = chosen->strikethru;
    Color = chosen->color;
    return true;
}

} // namespace kelvane
