// SPDX-FileCopyrightText: 2026 Seed 814351b9 maintainers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "filename.h"

#include "strayutf8.h"

#include <QFile>

namespace runtime {

QString nameFromBytes(const QByteArray& bytes)
{
#ifdef Q_OS_UNIX
    return decodeUtf8Keeping(bytes);
#else
    return QFile::decodeName(bytes);
#endif
}

QByteArray bytesOfName(const QString& name)
{
#ifdef Q_OS_UNIX
    // A lone surrogate that stands for no byte cannot be in a name the
    // system gave; typed, it goes as the toolkit writes it.
    return encodeUtf8Keeping(name).value_or(QFile::encodeName(name));
#else
    return QFile::encodeName(name);
#endif
}

QString shownName(const QString& name)
{
    QString shown = name;
    for (qsizetype at = 0; at < shown.size(); ++at)
        if (isStrayByte(shown.at(at).unicode()) && !(at > 0 && shown.at(at - 1).isHighSurrogate()))
            shown[at] = QChar::ReplacementCharacter;
    return shown;
}

} // namespace runtime
