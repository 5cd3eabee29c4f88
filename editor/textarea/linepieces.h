// SPDX-FileCopyrightText: 2026 Seed 814351b9 maintainers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "lineends.h"

#include <QString>
#include <QStringView>
#include <QtGlobal>

#include <vector>

class QTextBlock;
class QTextCharFormat;
class QTextCursor;
class QTextDocument;

namespace kelvane {

// The toolkit lays out a paragraph whole, at once, and again after each edit
// of it: the cost grows with the paragraph, and past a few hundred MiB its
// counters overflow. So no paragraph of the document is longer than bound():
// a longer line of the text is several paragraphs, its pieces, joined by
// breaks marked LineEnds::None, which stand for no character of the text.
// Positions of the text (what the area's properties and Find give and take)
// count no such break; positions of the document count each as one.
class LinePieces {
public:
    // Characters of the longest piece. Where a piece ends, its last screen
    // line is short: the longer the pieces, the rarer that. A key shown and
    // Ctrl+End in the costliest line to lay out (no blank, several scripts,
    // marks) take 13 ms with 12 Ki, 17 with 14 Ki and 16 Ki, 28 with 32 Ki
    // (bench_live's group "bound"): 12 Ki keeps both within a frame.
    static constexpr int kBound = 12288;
    static int bound();
    // For tests: small texts reach a small bound. Any thread may read it.
    static void setBound(int characters);

    // Where a piece starting at `from` of a line ending at `end` ends: at
    // the end of a cluster of characters (a letter with its marks, a flag,
    // an emoji sequence) in its second half, the last after a blank or else
    // the last one; where none ends there, at the bound (never inside a
    // surrogate pair), so that no piece but a line's last is shorter than
    // half the bound.
    static qsizetype cutAfter(QStringView text, qsizetype from, qsizetype end, int bound);

    // A break to put in a text before text[at], which then has `breaks`
    // line ends before it.
    struct Cut {
        qsizetype at;
        int breaks;
    };
    static std::vector<Cut> cuts(QStringView text);
    // text[from, to) with a paragraph separator at each cut in it, cuts[next]
    // the first one at or after `from`; next moves past those used.
    static QString withCuts(QStringView text, const std::vector<Cut>& cuts, size_t& next, qsizetype from,
                            qsizetype to);
    // The marks of found (numbered among the text's own breaks) numbered
    // among the document's, with a mark for each cut.
    static void addMarks(LineEnds::Found& found, const std::vector<Cut>& cuts);
    // The document just made of a text with its cuts put in, given the
    // marks of its line ends and cuts (found, from the text, takes the
    // cuts' among them), noted as holding pieces or not, and indexed.
    static void markBreaks(QTextDocument* doc, LineEnds::Found& found, const std::vector<Cut>& cuts);

    // Whether the document may hold a piece break; noted on it by whatever
    // puts one in. A document without is read with no walk at all.
    static bool mayHold(const QTextDocument* doc);
    static void noteHeld(QTextDocument* doc, bool held = true);
    // Whether the break after `block` joins two pieces of one line.
    static bool endsPiece(const QTextBlock& block);
    static bool continuesLine(const QTextBlock& block);

    // A position of the text as a position of the document: at a piece
    // break, the one after it, or before it when `before`.
    static int toDocument(const QTextDocument* doc, int position, bool before = false);
    static int toText(const QTextDocument* doc, int position);
    // The characters of a range of the document with each paragraph break
    // as U+2029 and no piece break: indices are positions of the text.
    static QString rawText(const QTextCursor& range);

    // ---- Editing across the breaks ----
    // The cursor moved over the piece breaks next to it, forward or back,
    // its anchor kept or not; whether it moved.
    static bool stepOver(QTextCursor& cursor, bool forward, bool keepAnchor);
    // Whether an edit of the cursor's selection inserting `typed`
    // characters may leave a paragraph longer than a piece: it joins at most
    // the paragraphs of the selection, or the caret's and its neighbours.
    static bool mayOutgrow(const QTextCursor& cursor, qsizetype typed);
    // The selection's characters take the format, the piece breaks among
    // them not: a break's format is the one its next piece would show with
    // nothing in it. One undo step.
    static void mergeCharFormat(const QTextCursor& selection, const QTextCharFormat& format);
    // From the start of the first line of the text that the selection
    // touches to the start of the last piece of its last line.
    static QTextCursor wholeLines(const QTextCursor& selection);

    // Cuts each paragraph that the document range [from, to] touches and
    // that is longer than the bound, in the edit block that is open.
    // Returns whether it cut one.
    static bool cut(QTextDocument* doc, int from, int to);
};

} // namespace kelvane
