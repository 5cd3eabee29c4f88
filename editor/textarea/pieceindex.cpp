// SPDX-FileCopyrightText: 2026 Seed 814351b9 maintainers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "pieceindex.h"

#include "lineends.h"
#include "paragraphchange.h"

#include <QAbstractTextDocumentLayout>
#include <QStringList>
#include <QTextBlock>
#include <QTextDocument>

#include <algorithm>

namespace kelvane {

namespace {

std::vector<int> readPieceEnds(const QTextDocument* doc)
{
    std::vector<int> ends;
    int n = 0;
    for (QTextBlock b = doc->begin(); b.isValid(); b = b.next(), ++n)
        if (PieceIndex::endsPiece(b))
            ends.push_back(n);
    return ends;
}

} // namespace

bool PieceIndex::endsPiece(const QTextBlock& block)
{
    const QTextBlock next = block.next();
    return next.isValid() && LineEnds::markOf(next.charFormat()) == LineEnds::None;
}

bool PieceIndex::hasLayout(const QTextDocument* doc)
{
    return doc->findChild<QAbstractTextDocumentLayout*>(QString(), Qt::FindDirectChildrenOnly) != nullptr;
}

PieceIndex::PieceIndex(QTextDocument* doc) : QObject(doc), m_doc(doc)
{
    // A document with a layout tells of each change of its text or formats
    // so, and only then of the end of the edit: an edit that changed nothing
    // leaves the index as current as it was.
    connect(doc, &QTextDocument::contentsChange, this, &PieceIndex::changed);
    connect(doc, &QTextDocument::contentsChanged, this, [this] {
        if (m_revision >= 0 && m_blocks == m_doc->blockCount() && hasLayout(m_doc))
            m_revision = m_doc->revision();
    });
}

PieceIndex* PieceIndex::of(const QTextDocument* doc)
{
    return doc->findChild<PieceIndex*>(QString(), Qt::FindDirectChildrenOnly);
}

PieceIndex* PieceIndex::attach(QTextDocument* doc)
{
    return attach(doc, readPieceEnds(doc));
}

PieceIndex* PieceIndex::attach(QTextDocument* doc, std::vector<int> pieceEnds)
{
    PieceIndex* index = of(doc);
    if (!index)
        index = new PieceIndex(doc);
    index->reset(std::move(pieceEnds));
    return index;
}

void PieceIndex::reset(std::vector<int> pieceEnds)
{
    m_ends = std::move(pieceEnds);
    m_blocks = m_doc->blockCount();
    m_revision = m_doc->revision();
}

bool PieceIndex::current() const
{
    return m_revision == m_doc->revision() && m_blocks == m_doc->blockCount();
}

// Whether a paragraph ends a piece changes only with it: its break is its
// last character.
void PieceIndex::changed(int from, int charsRemoved, int charsAdded)
{
    Q_UNUSED(charsRemoved);
    const ParagraphChange change(m_doc, from, charsAdded, m_blocks);
    if (m_revision < 0 || !change.fits) {
        reset(readPieceEnds(m_doc));
        return;
    }
    std::vector<int> made;
    QTextBlock b = change.head;
    for (int i = 0; i < change.fresh && b.isValid(); ++i, b = b.next())
        if (endsPiece(b))
            made.push_back(change.first + i);
    const auto low = std::lower_bound(m_ends.begin(), m_ends.end(), change.first);
    auto after = m_ends.erase(low, std::lower_bound(low, m_ends.end(), change.first + change.old));
    for (auto it = after; it != m_ends.end(); ++it)
        *it += change.fresh - change.old;
    m_ends.insert(after, made.begin(), made.end());
    m_blocks = m_doc->blockCount();
    m_revision = m_doc->revision();
}

int PieceIndex::breakAt(int number) const
{
    const QTextBlock b = m_doc->findBlockByNumber(number);
    return b.position() + b.length() - 1;
}

// The breaks ending the paragraphs before the one that holds `position`.
int PieceIndex::toText(int position) const
{
    if (position <= 0)
        return position;
    const QTextBlock b = m_doc->findBlock(position);
    const int number = b.isValid() ? b.blockNumber() : m_blocks;
    return position - int(std::lower_bound(m_ends.begin(), m_ends.end(), number) - m_ends.begin());
}

// The i-th break stands at position breakAt - i of the text, which grows
// with i: the breaks passed are those before `position`, and one at it
// unless the place before it is asked for.
int PieceIndex::toDocument(int position, bool before) const
{
    size_t low = 0, high = m_ends.size();
    while (low < high) {
        const size_t mid = low + (high - low) / 2;
        const int at = breakAt(m_ends[mid]) - int(mid);
        if (at < position || (at == position && !before))
            low = mid + 1;
        else
            high = mid;
    }
    return position + int(low);
}

QString PieceIndex::mismatch() const
{
    if (!current())
        return QStringLiteral("not in step: revision %1 of %2, %3 paragraphs of %4")
            .arg(m_revision)
            .arg(m_doc->revision())
            .arg(m_blocks)
            .arg(m_doc->blockCount());
    const std::vector<int> read = readPieceEnds(m_doc);
    if (read != m_ends) {
        QStringList held, actual;
        for (const int n : m_ends)
            held.append(QString::number(n));
        for (const int n : read)
            actual.append(QString::number(n));
        return QStringLiteral("pieces end at %1, not %2").arg(held.join(u','), actual.join(u','));
    }
    return QString();
}

} // namespace kelvane
