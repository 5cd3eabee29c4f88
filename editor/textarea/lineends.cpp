// SPDX-FileCopyrightText: 2026 Seed 814351b9 maintainers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "lineends.h"

#include <QString>
#include <QTextBlock>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextDocument>

namespace kelvane {

int LineEnds::markOf(const QTextCharFormat& format)
{
    const int mark = format.hasProperty(kMark) ? format.intProperty(kMark) : -1;
    return mark >= Lf && mark <= None ? mark : -1;
}

namespace {

// Marks the break that ends `block`; -1 is the document's line end. (A
// block's own character format is that of the break before it.)
void markBreakAfter(QTextCursor& cursor, const QTextBlock& block, int mark)
{
    if (LineEnds::markOf(block.next().charFormat()) == mark)
        return;
    QTextCharFormat format;
    format.setProperty(LineEnds::kMark, mark);
    const int at = block.position() + block.length() - 1;
    cursor.setPosition(at);
    cursor.setPosition(at + 1, QTextCursor::KeepAnchor);
    cursor.mergeCharFormat(format);
}

} // namespace

QStringView LineEnds::textOf(int end)
{
    static const char16_t texts[][2] = {{u'\n'}, {u'\r', u'\n'}, {u'\r'}, {0x2029}, {0xFDD0}, {0xFDD1}, {}};
    return QStringView(texts[end], end == CrLf ? 2 : end == None ? 0 : 1);
}

// Only the breaks whose line end is not the document's own, which is the
// text's first CR LF, CR or LF, need a mark. Most texts have one kind of
// line end and need none. Reads nothing but the text.
LineEnds::Found LineEnds::scan(QStringView text)
{
    Found found;
    int number = 0;
    forEachBreak(text, [&](End end) {
        if (found.lineEnd < 0 && end <= Cr)
            found.lineEnd = end;
        if (end != (found.lineEnd >= 0 ? found.lineEnd : platform()))
            found.marks.push_back({number, end});
        ++number;
    });
    return found;
}

// Touches nothing but `doc`, so any thread may run it on a document of its own.
void LineEnds::mark(QTextDocument* doc, const Found& found)
{
    if (found.marks.empty())
        return;
    const bool undo = doc->isUndoRedoEnabled();
    doc->setUndoRedoEnabled(false);
    QTextCursor marks(doc);
    marks.beginEditBlock();
    QTextBlock block = doc->begin();
    int number = 0;
    for (const auto& [at, end] : found.marks) {
        // Near ones are walked to, far ones looked up.
        if (at - number < 64) {
            for (; number < at; ++number)
                block = block.next();
        } else {
            block = doc->findBlockByNumber(at);
            number = at;
        }
        markBreakAfter(marks, block, end);
    }
    marks.endEditBlock();
    doc->setUndoRedoEnabled(undo);
}

// From each break's format (which is the character format of the block
// after it); a document holds few formats, so each is read once.
std::vector<quint8> LineEnds::of(const QString& raw, const QTextBlock& first) const
{
    const qsizetype n = raw.size();
    const QChar* in = raw.constData();
    qsizetype breaks = 0;
    for (qsizetype i = 0; i < n; ++i)
        breaks += in[i] == QChar::ParagraphSeparator;
    std::vector<quint8> ends;
    ends.reserve(size_t(breaks));
    std::vector<int> markOfFormat;
    for (QTextBlock b = first.next(); b.isValid() && qsizetype(ends.size()) < breaks; b = b.next()) {
        const int index = b.charFormatIndex();
        if (index >= int(markOfFormat.size()))
            markOfFormat.resize(size_t(index) + 1, -2);
        int& mark = markOfFormat[size_t(index)];
        if (mark == -2)
            mark = markOf(b.charFormat());
        ends.push_back(quint8(mark >= 0 ? mark : lineEnd()));
    }
    return ends;
}

} // namespace kelvane
