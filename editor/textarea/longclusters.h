// SPDX-FileCopyrightText: 2026 Seed 814351b9 maintainers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QFont>
#include <QGlyphRun>
#include <QList>
#include <QRectF>
#include <QString>
#include <QTextBlock>
#include <QTextLayout>

#include <vector>

class QPainter;

namespace kelvane {

// A cluster of more marks than any text is written with (Unicode's
// stream-safe form allows 30) is drawn as its base, its first three marks
// (as many as a Greek letter carries) and a count of the rest in a box
// beside them, in room its last mark makes on the line: the shaper's time
// and the stack's height grow with the marks, and a stack of thousands is
// no more legible than its count. The text itself is untouched: the caret
// passes the cluster in one step; Find, the clipboard and the file see
// every mark.
namespace longclusters {

constexpr int kLongest = 30;
constexpr int kShown = 3;

// The marks of one cluster that are counted, not drawn: [from, end) of the
// paragraph, `count` marks, after a base at `cluster`.
struct Hidden {
    int cluster = 0;
    int from = 0;
    int end = 0;
    int count = 0;
};

// Where a count is drawn, relative to the paragraph's layout.
struct Count {
    QRectF box;
    QFont font;
    QString text;
};

// Puts the runs of the paragraph's long clusters on its layout, keeping
// the formats others put there (an input method's text being composed);
// true when it has one.
bool split(QTextLayout* layout, const QTextBlock& block);
// The hidden marks of a paragraph laid out after split(), in order.
std::vector<Hidden> hidden(const QTextLayout* layout);
// The counts beside the line's clusters.
std::vector<Count> counts(const QTextBlock& block, const QTextLine& line, const std::vector<Hidden>& hidden);
// What a paint asks of a laid out paragraph's lines, each worked out once:
// the ink is surveyed from what is drawn.
class Shown {
public:
    explicit Shown(const QTextBlock& block);
    const QTextBlock& block() const { return m_block; }
    // Drawn as usual: no long cluster.
    bool plain() const { return m_hidden.empty(); }
    const std::vector<Hidden>& hidden() const { return m_hidden; }
    const QList<QGlyphRun>& runs(int line);
    const std::vector<Count>& counts(int line);

private:
    QTextBlock m_block;
    std::vector<Hidden> m_hidden;
    std::vector<QList<QGlyphRun>> m_runs;
    std::vector<std::vector<Count>> m_counts;
    std::vector<char> m_done; // 1: runs, 2: counts
};

// Draws the lines of a paragraph with long clusters that reach into
// `clip`, as the toolkit draws a paragraph: formats, then the selections
// over them, each within its lines.
void draw(QPainter* painter, Shown& shown, const QList<QTextLayout::FormatRange>& selections, const QRectF& clip,
          const QColor& text);

} // namespace longclusters
} // namespace kelvane
