// SPDX-FileCopyrightText: 2026 Seed 814351b9 maintainers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "findsteps.h"

#include "linepieces.h"

#include <QElapsedTimer>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextEdit>

#include <algorithm>

namespace kelvane {

namespace {

// The document's search reads a no-break space in the text as a plain one,
// so the search text must read it the same way to find itself.
QString searchText(const QString& text)
{
    QString needle = text;
    needle.replace(QChar::Nbsp, QLatin1Char(' '));
    return needle;
}

} // namespace

FindSteps::FindSteps(QTextEdit* box, const QString& text, int start)
    : m_box(box), m_needle(searchText(text)), m_start(std::max(start, 0))
{
    // Read in the document's positions, answered in the text's.
    const QTextDocument* doc = box->document();
    m_end = doc->characterCount() - 1;
    // No paragraph's own text holds a paragraph break: such a search text
    // finds nothing.
    m_done = text.isEmpty() || m_needle.contains(QChar::ParagraphSeparator) || m_start > LinePieces::toText(doc, m_end);
    m_read = LinePieces::toDocument(doc, m_start);
    m_from = m_read;
    m_readText = m_start;
}

bool FindSteps::step(int budgetMs)
{
    QElapsedTimer clock;
    clock.start();
    while (!m_done && clock.elapsed() < budgetMs)
        searchPiece();
    return m_done;
}

// The text is read a piece at a time as the document holds it, each
// paragraph break as U+2029, which no paragraph's own text holds: no match
// can run across a break, so a search of the pieces finds what the
// document's search of each paragraph finds. Each no-break space is read
// as the document's search reads it.
void FindSteps::searchPiece()
{
    QTextDocument* doc = m_box->document();
    int to = std::min(m_read + kRead, m_end);
    // Not between the two halves of a pair.
    if (to < m_end && doc->characterAt(to - 1).isHighSurrogate())
        ++to;
    QTextCursor range(doc);
    range.setPosition(m_read);
    range.setPosition(to, QTextCursor::KeepAnchor);
    // A match may run across a break between the pieces of a long line,
    // which is read as no character.
    const QString read = LinePieces::rawText(range);
    QString piece = m_carry + read;
    const int base = m_readText - int(m_carry.size());
    piece.replace(QChar::Nbsp, QLatin1Char(' '));
    const qsizetype at = piece.indexOf(m_needle, 0, Qt::CaseInsensitive);
    if (at >= 0) {
        selectMatch(base + int(at));
        return;
    }
    m_read = to;
    m_readText += int(read.size());
    m_done = m_read >= m_end;
    // A match may begin in what was read last.
    m_carry = piece.right(std::min<qsizetype>(m_needle.size() - 1, piece.size()));
}

// The paragraph of the match is searched by the document itself; should
// the pieces ever read otherwise than the document's own search, the
// document's whole search decides.
void FindSteps::selectMatch(int match)
{
    QTextDocument* doc = m_box->document();
    m_done = true;
    if (LinePieces::mayHold(doc)) {
        // Which the document's own search cannot do across a piece break.
        m_cursor = QTextCursor(doc);
        m_cursor.setPosition(LinePieces::toDocument(doc, match));
        m_cursor.setPosition(LinePieces::toDocument(doc, match + int(m_needle.size()), true),
                             QTextCursor::KeepAnchor);
        m_match = match;
        return;
    }
    const QTextBlock block = doc->findBlock(match);
    m_cursor = doc->find(m_needle, std::max(m_start, block.position()));
    if (m_cursor.isNull() || m_cursor.selectionStart() != match)
        m_cursor = doc->find(m_needle, m_start);
    m_match = m_cursor.isNull() ? -1 : m_cursor.selectionStart();
}

int FindSteps::permille() const
{
    if (m_done)
        return 1000;
    const int span = std::max(m_end - m_from, 1);
    return int(qint64(m_read - m_from) * 1000 / span);
}

int FindSteps::finish()
{
    if (m_match < 0)
        return -1;
    m_box->setTextCursor(m_cursor);
    return m_match;
}

} // namespace kelvane
