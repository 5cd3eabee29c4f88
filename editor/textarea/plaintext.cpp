// SPDX-FileCopyrightText: 2026 Seed 814351b9 maintainers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "plaintext.h"

#include "lineends.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>
#include <cstring>

namespace kelvane {

PlainText::Parts PlainText::read(const QTextDocument* doc, const LineEnds& ends)
{
    Parts parts;
    parts.raw = doc->toRawText();
    parts.lineEnd = ends.lineEnd();
    parts.own = ends.own();
    if (ends.own())
        parts.ends = ends.of(parts.raw, doc->begin());
    return parts;
}

QString PlainText::join(Parts parts)
{
    if (parts.own)
        putLineEnds(parts.raw, std::move(parts.ends));
    else
        putLineEnd(parts.raw, LineEnds::textOf(parts.lineEnd));
    return std::move(parts.raw);
}

QString PlainText::of(const QTextCursor& range, const LineEnds& ends)
{
    if (!range.hasSelection())
        return QString();
    QString raw = range.selectedText();
    putLineEnds(raw, range.document()->findBlock(range.selectionStart()), ends);
    return raw;
}

void PlainText::insert(QTextCursor& at, const QString& text, LineEnds& ends)
{
    at.beginEditBlock();
    at.removeSelectedText();
    // Each break goes in with the mark of its own line end, where the
    // toolkit's insertText would give it the cursor's format, whatever mark
    // that carries. (A mark set afterwards would be a format change in the
    // same undo step, and the toolkit's redo then puts the caret past it.)
    // The split paragraph's break stays where it was and ends the last line.
    QTextCharFormat typing = at.charFormat();
    typing.clearProperty(QTextFormat::ObjectType);
    const QTextBlockFormat paragraph = at.blockFormat();
    // Where every break is the document's line end and the caret's format
    // no mark, one insertion with each break a paragraph separator gives
    // the same: the toolkit's call for each line costs a paste of many
    // lines a fifth more.
    if (!typing.hasProperty(LineEnds::kMark)) {
        QString joined;
        bool plain = true;
        qsizetype from = 0;
        LineEnds::forEachBreak(text, [&](LineEnds::End end, qsizetype i) {
            if (!plain || end == ends.lineEnd()) {
                if (plain) {
                    if (joined.isEmpty())
                        joined.reserve(text.size());
                    joined.append(QStringView(text).mid(from, i - from)).append(QChar(QChar::ParagraphSeparator));
                    from = i + (end == LineEnds::CrLf ? 2 : 1);
                }
                return;
            }
            plain = false;
        });
        if (plain) {
            joined.append(QStringView(text).mid(from));
            at.insertText(joined, typing);
            at.endEditBlock();
            return;
        }
    }
    qsizetype from = 0;
    LineEnds::forEachBreak(text, [&](LineEnds::End end, qsizetype i) {
        if (i > from)
            at.insertText(text.mid(from, i - from), typing);
        const bool own = end != ends.lineEnd();
        QTextCharFormat mark = typing;
        if (own)
            mark.setProperty(LineEnds::kMark, int(end));
        else
            mark.clearProperty(LineEnds::kMark);
        at.insertBlock(paragraph, mark);
        ends.noteOwn(own);
        from = i + (end == LineEnds::CrLf ? 2 : 1);
    });
    if (from < text.size())
        at.insertText(text.mid(from), typing);
    at.endEditBlock();
}

// Every paragraph break of raw (a U+2029 each) becomes `end`. Plain loops:
// they are several times faster here than QString::replace.
void PlainText::putLineEnd(QString& raw, QStringView end)
{
    const qsizetype n = raw.size();
    if (n == 0)
        return;
    const char16_t first = end.front().unicode();
    char16_t* out = reinterpret_cast<char16_t*>(raw.data());
    if (end.size() == 1) {
        for (qsizetype i = 0; i < n; ++i)
            out[i] = out[i] == QChar::ParagraphSeparator ? first : out[i];
        return;
    }
    qsizetype breaks = 0;
    for (qsizetype i = 0; i < n; ++i)
        breaks += out[i] == QChar::ParagraphSeparator;
    raw.resize(n + breaks);
    out = reinterpret_cast<char16_t*>(raw.data());
    const char16_t second = end.back().unicode();
    // From the back, each stretch between two breaks moved once.
    for (qsizetype src = n, dst = n + breaks; src != dst;) {
        qsizetype from = src;
        while (out[from - 1] != QChar::ParagraphSeparator)
            --from;
        dst -= src - from;
        std::memmove(out + dst, out + from, size_t(src - from) * sizeof(char16_t));
        src = from - 1;
        out[--dst] = second;
        out[--dst] = first;
    }
}

// raw holds the document's characters from the start of `first` or inside
// it, each paragraph break as one U+2029; this writes each paragraph's own
// line end in its place, from the back so that nothing is copied twice.
void PlainText::putLineEnds(QString& raw, const QTextBlock& first, const LineEnds& ends)
{
    if (!ends.own()) {
        putLineEnd(raw, LineEnds::textOf(ends.lineEnd()));
        return;
    }
    putLineEnds(raw, ends.of(raw, first));
}

void PlainText::putLineEnds(QString& raw, std::vector<quint8> ends)
{
    if (ends.empty())
        return;
    // The breaks between the pieces of a long line go first, front to back.
    if (std::find(ends.begin(), ends.end(), quint8(LineEnds::None)) != ends.end()) {
        QChar* c = raw.data();
        const qsizetype n = raw.size();
        qsizetype to = 0;
        size_t kept = 0;
        for (qsizetype i = 0, k = 0; i < n; ++i) {
            if (c[i] == QChar::ParagraphSeparator && size_t(k) < ends.size()) {
                const quint8 end = ends[size_t(k++)];
                if (end == LineEnds::None)
                    continue;
                ends[kept++] = end;
            }
            c[to++] = c[i];
        }
        raw.truncate(to);
        ends.resize(kept);
    }
    qsizetype extra = 0;
    for (quint8 end : ends)
        extra += LineEnds::textOf(end).size() - 1;
    const qsizetype n = raw.size();
    raw.resize(n + extra);
    QChar* out = raw.data();
    qsizetype src = n;
    qsizetype dst = n + extra;
    for (size_t k = ends.size(); k-- > 0;) {
        qsizetype from = src;
        while (out[from - 1] != QChar::ParagraphSeparator)
            --from;
        const qsizetype tail = src - from;
        dst -= tail;
        if (dst != from)
            std::memmove(out + dst, out + from, size_t(tail) * sizeof(QChar));
        const QStringView end = LineEnds::textOf(ends[k]);
        dst -= end.size();
        std::memcpy(out + dst, end.data(), size_t(end.size()) * sizeof(QChar));
        src = from - 1;
    }
}

QString PlainText::forClipboard(QString text)
{
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text.at(i);
        if (!c.isSurrogate())
            continue;
        if (c.isHighSurrogate() && i + 1 < n && text.at(i + 1).isLowSurrogate())
            ++i;
        else
            text[i] = QChar::ReplacementCharacter;
    }
    return text;
}

} // namespace kelvane
