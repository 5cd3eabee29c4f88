// SPDX-FileCopyrightText: 2026 Seed 814351b9 maintainers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "filename.h"

#include <QFile>

namespace runtime {

namespace {

constexpr char16_t keptFirst = 0xDC80;

bool kept(QChar c)
{
    return c.unicode() >= keptFirst && c.unicode() <= 0xDCFF;
}

// The length of the well-formed UTF-8 sequence at `at` and its code point;
// 0 where there is none.
int sequenceAt(const QByteArray& bytes, qsizetype at, char32_t& point)
{
    const auto byte = [&](qsizetype i) { return i < bytes.size() ? quint8(bytes.at(i)) : 0; };
    const quint8 lead = byte(at);
    int length;
    char32_t least;
    if (lead < 0x80) {
        point = lead;
        return 1;
    } else if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        point = lead & 0x1F;
        least = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        point = lead & 0x0F;
        least = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        point = lead & 0x07;
        least = 0x10000;
    } else {
        return 0;
    }
    for (int i = 1; i < length; ++i) {
        const quint8 next = byte(at + i);
        if ((next & 0xC0) != 0x80)
            return 0;
        point = (point << 6) | (next & 0x3F);
    }
    // Overlong forms, surrogates and what lies beyond Unicode are no text.
    if (point < least || (point >= 0xD800 && point <= 0xDFFF) || point > 0x10FFFF)
        return 0;
    return length;
}

} // namespace

QString nameFromBytes(const QByteArray& bytes)
{
#ifdef Q_OS_UNIX
    QString name;
    name.reserve(bytes.size());
    for (qsizetype at = 0; at < bytes.size();) {
        char32_t point = 0;
        const int length = sequenceAt(bytes, at, point);
        if (length == 0) {
            name += QChar(char16_t(keptFirst - 0x80 + quint8(bytes.at(at))));
            ++at;
            continue;
        }
        name += QString::fromUcs4(&point, 1);
        at += length;
    }
    return name;
#else
    return QFile::decodeName(bytes);
#endif
}

QByteArray bytesOfName(const QString& name)
{
#ifdef Q_OS_UNIX
    QByteArray bytes;
    bytes.reserve(name.size());
    qsizetype from = 0;
    for (qsizetype at = 0; at <= name.size(); ++at) {
        if (at < name.size() && !kept(name.at(at)))
            continue;
        // A low surrogate after a high one is half of a character, not a byte.
        if (at < name.size() && at > from && name.at(at - 1).isHighSurrogate())
            continue;
        bytes += QStringView(name).mid(from, at - from).toUtf8();
        if (at < name.size())
            bytes += char(name.at(at).unicode() - keptFirst + 0x80);
        from = at + 1;
    }
    return bytes;
#else
    return QFile::encodeName(name);
#endif
}

QString shownName(const QString& name)
{
    QString shown = name;
    for (qsizetype at = 0; at < shown.size(); ++at)
        if (kept(shown.at(at)) && !(at > 0 && shown.at(at - 1).isHighSurrogate()))
            shown[at] = QChar::ReplacementCharacter;
    return shown;
}

} // namespace runtime
