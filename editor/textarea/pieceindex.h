// SPDX-FileCopyrightText: 2026 Seed 814351b9 maintainers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QObject>
#include <QString>

#include <vector>

class QTextBlock;
class QTextDocument;

namespace kelvane {

// Which paragraphs of a document end a piece of a long line, kept in step
// with every change of the document, so that a position of the text and one
// of the document convert in logarithmic time, not by a walk through every
// paragraph before it (half a second in 40 MB of short lines with one long
// one). It lives on its document, as its child.
class PieceIndex : public QObject {
    Q_OBJECT

public:
    // The document's index, made from `pieceEnds`, the numbers of the
    // paragraphs that end a piece in order, or read from the document. A
    // document tells of its changes only while it has a layout; an index is
    // current only when it was told of each.
    static PieceIndex* attach(QTextDocument* doc, std::vector<int> pieceEnds);
    static PieceIndex* attach(QTextDocument* doc);
    static PieceIndex* of(const QTextDocument* doc);
    // Whether the document has a layout yet (without making one).
    static bool hasLayout(const QTextDocument* doc);
    // Whether the break after `block` joins two pieces of one line.
    static bool endsPiece(const QTextBlock& block);

    // In step with the document as it is now: not in the middle of an edit,
    // nor after a change it was not told of.
    bool current() const;
    int toText(int position) const;
    int toDocument(int position, bool before) const;
    // Where the index and the document disagree, for the tests and the fuzz
    // target; empty when they do not.
    QString mismatch() const;

private:
    explicit PieceIndex(QTextDocument* doc);
    void reset(std::vector<int> pieceEnds);
    void changed(int from, int charsRemoved, int charsAdded);
    // The document position of the break after the paragraph `number`.
    int breakAt(int number) const;

    QTextDocument* m_doc;
    std::vector<int> m_ends;
    int m_blocks = 0;
    int m_revision = -1;
};

} // namespace kelvane
