// SPDX-FileCopyrightText: 2026 Seed 814351b9 maintainers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "findsteps.h"

#include "linepieces.h"

#include <QAbstractTextDocumentLayout>
#include <QElapsedTimer>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextEdit>
#include <QTextLayout>

#include <algorithm>

namespace kelvane {

QString FindSteps::searchText(const QString& text)
{
    QString needle = text;
    needle.replace(QChar::Nbsp, QLatin1Char(' '));
    return needle;
}

FindSteps::FindSteps(QTextEdit* box, const QString& text, int start)
    : m_box(box), m_needle(searchText(text)), m_start(std::max(start, 0))
{
    m_pieces = LinePieces::mayHold(box->document());
    m_end = LinePieces::toText(box->document(), box->document()->characterCount() - 1);
    m_done = text.isEmpty() || m_start > m_end;
    m_read = m_start;
    m_readAt = LinePieces::toDocument(box->document(), m_start);
    m_spaced = m_start;
}

bool FindSteps::step(int budgetMs)
{
    QElapsedTimer clock;
    clock.start();
    while (!m_done) {
        if (!(m_searched ? layOutPiece() : searchPiece()) || clock.elapsed() >= budgetMs)
            break;
    }
    return m_done;
}

// The text is read a piece at a time, each paragraph break as U+2029, which
// no paragraph's own text holds: a search text with one finds nothing, and
// no other match can run across a break, so a search of the pieces finds
// what the document's search of each paragraph finds. Each no-break space is
// read as the document's search reads it. A text laid out to its end is
// copied whole, quickly; any other is read paragraph by paragraph, as a
// cursor moved over it would lay it out. True while the work may go on in
// this step.
bool FindSteps::searchPiece()
{
    if (m_needle.contains(QChar::ParagraphSeparator)) {
        m_done = true;
        return true;
    }
    QTextDocument* doc = m_box->document();
    if (!m_begun) {
        m_begun = true;
        const QTextLayout* end = doc->lastBlock().layout();
        if (end && end->lineCount() > 0) {
            m_text = LinePieces::rawText(doc);
            m_whole = true;
            return true;
        }
    }
    if (m_whole)
        return searchCopy();

    QString piece = m_carry;
    const int base = m_read - int(m_carry.size());
    QElapsedTimer clock;
    clock.start();
    // A match may run across a break between the pieces of a long line,
    // which is read as no character.
    QTextBlock block = doc->findBlock(m_readAt);
    for (int n = 0; block.isValid() && piece.size() - m_carry.size() < kRead; block = block.next(), ++n) {
        if ((n & 255) == 255 && clock.elapsed() > 10)
            break;
        const QString text = block.text();
        const QStringView rest = QStringView(text).mid(m_readAt - block.position());
        piece += rest;
        m_read += int(rest.size());
        if (!LinePieces::endsPiece(block)) {
            piece += QChar::ParagraphSeparator;
            ++m_read;
        }
        m_readAt = block.position() + block.length();
    }
    piece.replace(QChar::Nbsp, QLatin1Char(' '));
    const qsizetype at = piece.indexOf(m_needle, 0, Qt::CaseInsensitive);
    if (at >= 0) {
        m_match = base + int(at);
        m_searched = true;
        return true;
    }
    if (!block.isValid()) {
        m_done = true;
        return true;
    }
    // A match may begin in what was read last; a piece ends at a break, so
    // this never cuts a surrogate pair.
    m_carry = piece.right(std::min<qsizetype>(m_needle.size() - 1, piece.size()));
    return true;
}

// One piece of the whole copy, from where the last one ended, long enough
// for a match that begins in it.
bool FindSteps::searchCopy()
{
    const int to = std::min(m_read + kRead, m_end);
    const int ahead = std::min(to + int(m_needle.size()) - 1, int(m_text.size()));
    char16_t* c = reinterpret_cast<char16_t*>(m_text.data());
    for (int i = m_spaced; i < ahead; ++i)
        c[i] = c[i] == QChar::Nbsp ? u' ' : c[i];
    m_spaced = std::max(m_spaced, ahead);
    const qsizetype at =
        QStringView(m_text).mid(m_read, ahead - m_read).indexOf(m_needle, 0, Qt::CaseInsensitive);
    if (at >= 0) {
        m_match = m_read + int(at);
        m_searched = true;
    } else {
        m_read = to;
        m_done = m_read >= m_end;
    }
    if (m_searched || m_done)
        m_text = QString();
    return true;
}

// The document's own search, and selecting its match, lay out every
// paragraph before the match (for the match's place on the screen); done
// here first, a piece in each step, the toolkit's own layout in the
// background held back meanwhile. False once a piece took its time.
bool FindSteps::layOutPiece()
{
    QTextDocument* doc = m_box->document();
    QAbstractTextDocumentLayout* layout = doc->documentLayout();
    if (!m_pause) {
        m_pause = std::make_unique<LayoutPause>(layout);
        m_matchAt = LinePieces::toDocument(doc, m_match);
    }
    if (m_laidOut < m_matchAt) {
        const QTextBlock upTo = doc->findBlock(std::min(m_laidOut + kLayOut, m_matchAt));
        QElapsedTimer clock;
        clock.start();
        layout->blockBoundingRect(upTo);
        m_laidOut = upTo.position() + upTo.length();
        return clock.elapsed() < 2;
    }
    if (m_pieces) {
        m_cursor = QTextCursor(doc);
        m_cursor.setPosition(m_matchAt);
        m_cursor.setPosition(LinePieces::toDocument(doc, m_match + int(m_needle.size()), true),
                             QTextCursor::KeepAnchor);
        m_done = true;
        return true;
    }
    // The paragraph of the match is searched by the document itself; should
    // the pieces ever read otherwise than the document's own search, the
    // document's whole search decides.
    const QTextBlock block = doc->findBlock(m_match);
    m_cursor = doc->find(m_needle, std::max(m_start, block.position()));
    if (m_cursor.isNull() || m_cursor.selectionStart() != m_match)
        m_cursor = doc->find(m_needle, m_start);
    m_match = m_cursor.isNull() ? -1 : m_cursor.selectionStart();
    m_done = true;
    return true;
}

FindSteps::~FindSteps() = default;

int FindSteps::permille() const
{
    if (m_done)
        return 1000;
    // Reading is quick beside laying out: a tenth of the way.
    const int span = std::max(m_end - m_start, 1);
    if (!m_searched)
        return int(qint64(m_read - m_start) * 100 / span);
    return 100 + int(qint64(std::min(m_laidOut, m_matchAt)) * 900 / std::max(m_matchAt, 1));
}

int FindSteps::finish()
{
    if (m_match < 0)
        return -1;
    m_box->setTextCursor(m_cursor);
    return m_match;
}

} // namespace kelvane
