// SPDX-FileCopyrightText: 2026 Seed 814351b9 maintainers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "linepieces.h"

#include "pieceindex.h"

#include <QTextBlock>
#include <QTextBoundaryFinder>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextDocument>
#include <QThread>
#include <QVariant>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <limits>
#include <optional>

namespace kelvane {

namespace {

std::atomic_int boundNow{LinePieces::kBound};

const char* const kHeld = "kelvanePieces";

// Where word wrap may break a line; a no-break space is no such place.
bool blank(QChar c)
{
    return c.isSpace() && c != QChar::Nbsp && c != u'\u2007' && c != u'\u202F';
}

// A letter or sign of the Latin and Greek blocks: no cluster goes on
// across two of them.
bool plain(QChar c)
{
    const char16_t u = c.unicode();
    return (u < 0x300 && u != u'\r') || (u >= 0x370 && u < 0x400) || (u >= 0x1F00 && u < 0x2000);
}

} // namespace

int LinePieces::bound()
{
    return boundNow.load(std::memory_order_relaxed);
}

void LinePieces::setBound(int characters)
{
    boundNow.store(characters > 1 ? characters : kBound, std::memory_order_relaxed);
}

qsizetype LinePieces::cutAfter(QStringView text, qsizetype from, qsizetype end, int bound)
{
    const qsizetype at = from + bound;
    if (at >= end)
        return end;
    // Clusters counted from the start of the piece, which is a cut and so
    // where one starts; the character after `at` tells whether one goes on
    // there. Asked only where the characters are not plain ones.
    std::optional<QTextBoundaryFinder> clusters;
    auto clusterEnds = [&](qsizetype p) {
        if (plain(text[p - 1]) && plain(text[p]))
            return true;
        if (!clusters)
            clusters.emplace(QTextBoundaryFinder::Grapheme, text.constData() + from, std::min(end, at + 2) - from);
        clusters->setPosition(p - from);
        return clusters->isAtBoundary();
    };
    qsizetype last = -1;
    for (qsizetype p = at; p > from + bound / 2; --p) {
        if (!clusterEnds(p))
            continue;
        if (blank(text[p - 1]))
            return p;
        if (last < 0)
            last = p;
    }
    if (last >= 0)
        return last;
    // No cluster ends in the second half (a run of marks): at the bound
    // all the same, so that no piece is shorter than half of it, but never
    // inside a surrogate pair.
    return text[at].isLowSurrogate() && text[at - 1].isHighSurrogate() ? at - 1 : at;
}

std::vector<LinePieces::Cut> LinePieces::cuts(QStringView text)
{
    std::vector<Cut> out;
    const int b = bound();
    int breaks = 0;
    qsizetype start = 0;
    auto line = [&](qsizetype end) {
        for (qsizetype s = start; end - s > b;) {
            s = cutAfter(text, s, end, b);
            out.push_back({s, breaks});
        }
    };
    LineEnds::forEachBreak(text, [&](LineEnds::End end, qsizetype at) {
        line(at);
        ++breaks;
        start = at + (end == LineEnds::CrLf ? 2 : 1);
    });
    line(text.size());
    return out;
}

QString LinePieces::withCuts(QStringView text, const std::vector<Cut>& cuts, size_t& next, qsizetype from,
                             qsizetype to)
{
    size_t last = next;
    while (last < cuts.size() && cuts[last].at < to)
        ++last;
    QString out;
    out.reserve(to - from + qsizetype(last - next));
    for (qsizetype at = from; next <= last; ++next) {
        const qsizetype upTo = next < last ? cuts[next].at : to;
        out += text.mid(at, upTo - at);
        if (next == last)
            break;
        out += QChar(QChar::ParagraphSeparator);
        at = upTo;
    }
    return out;
}

void LinePieces::addMarks(LineEnds::Found& found, const std::vector<Cut>& cuts)
{
    if (cuts.empty())
        return;
    std::vector<std::pair<int, int>> marks;
    marks.reserve(found.marks.size() + cuts.size());
    size_t k = 0;
    auto cutsUpTo = [&](int breaks) {
        for (; k < cuts.size() && cuts[k].breaks <= breaks; ++k)
            marks.push_back({cuts[k].breaks + int(k), LineEnds::None});
    };
    for (const auto& [number, end] : found.marks) {
        cutsUpTo(number);
        marks.push_back({number + int(k), end});
    }
    cutsUpTo(std::numeric_limits<int>::max());
    found.marks = std::move(marks);
}

bool LinePieces::mayHold(const QTextDocument* doc)
{
    return doc->property(kHeld).toBool();
}

void LinePieces::noteHeld(QTextDocument* doc, bool held)
{
    doc->setProperty(kHeld, held);
}

void LinePieces::markBreaks(QTextDocument* doc, LineEnds::Found& found, const std::vector<Cut>& cuts)
{
    addMarks(found, cuts);
    LineEnds::mark(doc, found);
    noteHeld(doc, !cuts.empty());
    if (cuts.empty())
        return;
    // Indexed from the marks, with no walk through the document: a mark's
    // number is that of the break, which ends the paragraph so numbered.
    std::vector<int> ends;
    for (const auto& [number, end] : found.marks)
        if (end == LineEnds::None)
            ends.push_back(number);
    PieceIndex::attach(doc, std::move(ends));
}

bool LinePieces::endsPiece(const QTextBlock& block)
{
    return PieceIndex::endsPiece(block);
}

bool LinePieces::continuesLine(const QTextBlock& block)
{
    return block.previous().isValid() && LineEnds::markOf(block.charFormat()) == LineEnds::None;
}

namespace {

// The document's index of its pieces where it is in step, made the first
// time one of its positions is asked for on its own thread.
const PieceIndex* indexOf(const QTextDocument* doc)
{
    const PieceIndex* index = PieceIndex::of(doc);
    if (!index && doc->thread() == QThread::currentThread() && PieceIndex::hasLayout(doc))
        index = PieceIndex::attach(const_cast<QTextDocument*>(doc));
    return index && index->current() ? index : nullptr;
}

} // namespace

int LinePieces::toDocument(const QTextDocument* doc, int position, bool before)
{
    if (!mayHold(doc))
        return position;
    if (const PieceIndex* index = indexOf(doc))
        return index->toDocument(position, before);
    // In the middle of an edit: the walk.
    int at = position;
    for (QTextBlock b = doc->begin(); b.isValid(); b = b.next()) {
        const int end = b.position() + b.length() - 1;
        if (end > at || (end == at && (before || !endsPiece(b))))
            break;
        if (endsPiece(b))
            ++at;
    }
    return at;
}

int LinePieces::toText(const QTextDocument* doc, int position)
{
    if (!mayHold(doc))
        return position;
    if (const PieceIndex* index = indexOf(doc))
        return index->toText(position);
    int pieces = 0;
    for (QTextBlock b = doc->begin(); b.isValid(); b = b.next()) {
        if (b.position() + b.length() - 1 >= position)
            break;
        pieces += endsPiece(b);
    }
    return position - pieces;
}

bool LinePieces::stepOver(QTextCursor& cursor, bool forward, bool keepAnchor)
{
    const QTextCursor::MoveMode mode = keepAnchor ? QTextCursor::KeepAnchor : QTextCursor::MoveAnchor;
    const int was = cursor.position();
    if (forward)
        while (cursor.atBlockEnd() && endsPiece(cursor.block()))
            cursor.setPosition(cursor.position() + 1, mode);
    else
        while (cursor.atBlockStart() && continuesLine(cursor.block()))
            cursor.setPosition(cursor.position() - 1, mode);
    return cursor.position() != was;
}

bool LinePieces::mayOutgrow(const QTextCursor& cursor, qsizetype typed)
{
    const QTextDocument* doc = cursor.document();
    QTextBlock first = doc->findBlock(cursor.selectionStart());
    QTextBlock last = doc->findBlock(cursor.selectionEnd());
    if (!cursor.hasSelection()) {
        first = first.previous().isValid() ? first.previous() : first;
        last = last.next().isValid() ? last.next() : last;
    }
    const int b = bound();
    qsizetype n = typed;
    for (QTextBlock block = first; block.isValid() && n <= b; block = block.next()) {
        n += block.length();
        if (block == last)
            break;
    }
    return n > b;
}

void LinePieces::mergeCharFormat(const QTextCursor& selection, const QTextCharFormat& format)
{
    QTextDocument* doc = selection.document();
    const int end = selection.selectionEnd();
    QTextCursor part(doc);
    part.beginEditBlock();
    int from = selection.selectionStart();
    for (QTextBlock b = doc->findBlock(from); b.isValid() && from < end; b = b.next()) {
        const int breakAt = b.position() + b.length() - 1;
        const int to = std::min(endsPiece(b) ? breakAt : breakAt + 1, end);
        if (to > from) {
            part.setPosition(from);
            part.setPosition(to, QTextCursor::KeepAnchor);
            part.mergeCharFormat(format);
        }
        from = breakAt + 1;
    }
    part.endEditBlock();
}

QTextCursor LinePieces::wholeLines(const QTextCursor& selection)
{
    const QTextDocument* doc = selection.document();
    QTextBlock first = doc->findBlock(selection.selectionStart());
    QTextBlock last = doc->findBlock(selection.selectionEnd());
    while (continuesLine(first))
        first = first.previous();
    while (endsPiece(last))
        last = last.next();
    QTextCursor lines(selection);
    lines.setPosition(first.position());
    lines.setPosition(last.position(), QTextCursor::KeepAnchor);
    return lines;
}

QString LinePieces::rawText(const QTextCursor& range)
{
    QString s = range.selectedText();
    const QTextDocument* doc = range.document();
    if (!mayHold(doc))
        return s;
    // In one pass: a range of a long line holds a break every few KiB.
    const int from = range.selectionStart();
    const int end = range.selectionEnd();
    qsizetype to = 0;
    qsizetype at = 0;
    for (QTextBlock b = doc->findBlock(from); b.isValid(); b = b.next()) {
        const int brk = b.position() + b.length() - 1;
        if (brk >= end)
            break;
        if (!endsPiece(b))
            continue;
        const qsizetype cut = brk - from;
        QChar* c = s.data();
        std::memmove(c + to, c + at, size_t(cut - at) * sizeof(QChar));
        to += cut - at;
        at = cut + 1;
    }
    if (at == 0)
        return s;
    QChar* c = s.data();
    std::memmove(c + to, c + at, size_t(s.size() - at) * sizeof(QChar));
    s.truncate(to + s.size() - at);
    return s;
}

bool LinePieces::cut(QTextDocument* doc, int from, int to)
{
    const int b = bound();
    bool any = false;
    QTextCursor at(doc);
    for (QTextBlock block = doc->findBlock(from); block.isValid() && block.position() <= to;
         block = block.next()) {
        const qsizetype length = block.length() - 1;
        if (length <= b)
            continue;
        const QString text = block.text();
        std::vector<qsizetype> cuts;
        for (qsizetype s = 0; length - s > b;)
            cuts.push_back(s = cutAfter(text, s, length, b));
        // From the back, so that the places before stay where they are; each
        // new piece takes the line's paragraph format, its break the format
        // of the character before it.
        const int start = block.position();
        const QTextBlockFormat format = block.blockFormat();
        for (size_t k = cuts.size(); k-- > 0;) {
            at.setPosition(start + int(cuts[k]));
            QTextCharFormat mark = at.charFormat();
            mark.setProperty(LineEnds::kMark, int(LineEnds::None));
            at.insertBlock(format, mark);
        }
        to += int(cuts.size());
        block = doc->findBlock(start + int(cuts.back()) + int(cuts.size()));
        any = true;
    }
    if (any)
        noteHeld(doc);
    return any;
}

} // namespace kelvane
