// SPDX-FileCopyrightText: 2026 Seed 814351b9 maintainers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "longclusters.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QRawFont>
#include <QTextBlock>
#include <QTextDocument>

#include <algorithm>
#include <cmath>
#include <utility>

namespace kelvane::longclusters {

namespace {

// Ours are told apart from the formats others put on the layout.
constexpr int kClusterRun = QTextFormat::UserProperty + 0x4b54;
constexpr int kHiddenCount = kClusterRun + 1;
constexpr int kClusterStart = kClusterRun + 2;

// What goes on a cluster of characters without starting one: combining
// marks, joiners, variation selectors, emoji modifiers and tags.
bool extends(char32_t c)
{
    switch (QChar::category(c)) {
    case QChar::Mark_NonSpacing:
    case QChar::Mark_SpacingCombining:
    case QChar::Mark_Enclosing:
        return true;
    default:
        return c == 0x200C || c == 0x200D || (c >= 0x1F3FB && c <= 0x1F3FF) || (c >= 0xE0020 && c <= 0xE007F);
    }
}

using Fragments = std::vector<std::pair<int, QTextCharFormat>>;

Fragments fragmentsOf(const QTextBlock& block)
{
    Fragments fragments;
    for (QTextBlock::iterator it = block.begin(); !it.atEnd(); ++it)
        fragments.emplace_back(it.fragment().position() - block.position(), it.fragment().charFormat());
    return fragments;
}

QTextCharFormat formatAt(const Fragments& fragments, const QTextBlock& block, int offset)
{
    const auto after = std::upper_bound(fragments.begin(), fragments.end(), offset,
                                        [](int at, const auto& f) { return at < f.first; });
    return after == fragments.begin() ? block.charFormat() : std::prev(after)->second;
}

const Hidden* hiddenAt(const std::vector<Hidden>& hidden, int offset)
{
    for (const Hidden& h : hidden)
        if (offset >= h.from && offset < h.end)
            return &h;
    return nullptr;
}

// The runs' glyphs, and the lines of the format over [x1, x2] of the line
// at its baseline: the painter draws a run's lines beneath the run drawn
// before it.
void drawRuns(QPainter* painter, const QPointF& at, const QList<QGlyphRun>& runs, const QTextCharFormat& format,
              qreal x1, qreal x2, qreal baseline)
{
    QRawFont font;
    for (QGlyphRun run : runs) {
        font = run.rawFont();
        run.setUnderline(false);
        run.setOverline(false);
        run.setStrikeOut(false);
        painter->drawGlyphRun(at, run);
    }
    if (!font.isValid() || !(format.fontUnderline() || format.fontOverline() || format.fontStrikeOut()))
        return;
    // Lines of the font's thickness, each on the pixel row under its place.
    const qreal thickness = font.lineThickness();
    QPen pen = painter->pen();
    pen.setWidthF(thickness);
    pen.setCapStyle(Qt::FlatCap);
    painter->save();
    painter->setPen(pen);
    auto rule = [&](qreal offset) {
        qreal y = std::ceil(offset) + 0.5;
        if (std::fmod(thickness, 2) == 0)
            y -= 0.5;
        painter->drawLine(QLineF(x1, baseline + y, x2, baseline + y));
    };
    if (format.fontUnderline())
        rule(font.underlinePosition());
    if (format.fontOverline())
        rule(-font.ascent());
    if (format.fontStrikeOut())
        rule(-font.ascent() / 3);
    painter->restore();
}

// Smaller than the cluster's own, without its lines.
QFont countFont(const QTextBlock& block, const Fragments& fragments, int cluster)
{
    QFont font = formatAt(fragments, block, cluster).font().resolve(block.document()->defaultFont());
    font.setUnderline(false);
    font.setStrikeOut(false);
    font.setOverline(false);
    font.setLetterSpacing(QFont::AbsoluteSpacing, 0);
    if (font.pixelSize() > 0)
        font.setPixelSize(std::max(1, font.pixelSize() * 3 / 5));
    else
        font.setPointSizeF(font.pointSizeF() * 0.6);
    return font;
}

QString countText(int count)
{
    return QLatin1Char('+') + QString::number(count);
}

qreal countWidth(const QFont& font, int count)
{
    // The text, a pixel of frame each side and one apart from the base.
    return std::ceil(QFontMetricsF(font).horizontalAdvance(countText(count))) + 3;
}

// The glyphs the line shows.
QList<QGlyphRun> shownRuns(const QTextLine& line, const std::vector<Hidden>& hidden)
{
    const int start = line.textStart();
    const int end = start + line.textLength();
    QList<QGlyphRun> runs;
    int at = start;
    for (const Hidden& h : hidden) {
        if (h.end <= start)
            continue;
        if (h.from >= end)
            break;
        if (h.from > at)
            runs += line.glyphRuns(at, h.from - at);
        at = std::max(at, h.end);
    }
    if (at < end)
        runs += line.glyphRuns(at, end - at);
    return runs;
}

} // namespace

bool split(QTextLayout* layout, const QTextBlock& block)
{
    const QString text = block.text();
    QList<QTextLayout::FormatRange> runs;
    QTextCharFormat shaped;
    shaped.setProperty(kClusterRun, true);
    qsizetype from = 0; // the cluster's base
    qsizetype hiddenFrom = -1; // its first hidden mark
    qsizetype last = -1; // its last character
    int marks = 0;
    Fragments fragments; // read once a cluster needs them
    auto close = [&](qsizetype end) {
        if (marks <= kLongest)
            return;
        // Shaped alone, in a run of its own, in time that does not grow with the rest.
        runs.append({int(from), int(hiddenFrom - from), shaped});
        QTextCharFormat counted = shaped;
        counted.setFontStyleStrategy(QFont::PreferNoShaping);
        counted.setProperty(kHiddenCount, marks - kShown);
        counted.setProperty(kClusterStart, int(from));
        if (last > hiddenFrom)
            runs.append({int(hiddenFrom), int(last - hiddenFrom), counted});
        // The last mark makes the room its count is drawn in.
        counted.setFontLetterSpacingType(QFont::AbsoluteSpacing);
        if (fragments.empty())
            fragments = fragmentsOf(block);
        counted.setFontLetterSpacing(countWidth(countFont(block, fragments, int(from)), marks - kShown));
        runs.append({int(last), int(end - last), counted});
    };
    for (qsizetype i = 0; i < text.size();) {
        char32_t c = text[i].unicode();
        qsizetype next = i + 1;
        if (QChar::isHighSurrogate(c) && next < text.size() && text[next].isLowSurrogate())
            c = QChar::surrogateToUcs4(text[i], text[next++]);
        if (extends(c)) {
            if (++marks == kShown + 1)
                hiddenFrom = i;
            last = i;
        } else {
            close(i);
            from = i;
            marks = 0;
        }
        i = next;
    }
    close(text.size());
    const QList<QTextLayout::FormatRange> before = layout->formats();
    QList<QTextLayout::FormatRange> formats;
    for (const QTextLayout::FormatRange& r : before)
        if (!r.format.hasProperty(kClusterRun))
            formats.append(r);
    const bool clusters = !runs.isEmpty();
    if (clusters || formats.size() != before.size())
        layout->setFormats(formats + runs);
    return clusters;
}

std::vector<Hidden> hidden(const QTextLayout* layout)
{
    std::vector<Hidden> hidden;
    for (const QTextLayout::FormatRange& r : layout->formats())
        if (r.format.hasProperty(kHiddenCount))
            hidden.push_back({r.format.intProperty(kClusterStart), r.start, r.start + r.length,
                              r.format.intProperty(kHiddenCount)});
    std::sort(hidden.begin(), hidden.end(), [](const Hidden& a, const Hidden& b) { return a.from < b.from; });
    // A cluster's hidden marks are two runs: the last makes room for the count.
    std::vector<Hidden> merged;
    for (const Hidden& h : hidden) {
        if (!merged.empty() && merged.back().cluster == h.cluster)
            merged.back().end = h.end;
        else
            merged.push_back(h);
    }
    return merged;
}

std::vector<Count> counts(const QTextBlock& block, const QTextLine& line, const std::vector<Hidden>& hidden)
{
    std::vector<Count> counts;
    const int start = line.textStart();
    const int end = start + line.textLength();
    Fragments fragments;
    for (const Hidden& h : hidden) {
        if (h.cluster < start || h.cluster >= end)
            continue;
        if (fragments.empty())
            fragments = fragmentsOf(block);
        Count c;
        c.text = countText(h.count);
        c.font = countFont(block, fragments, h.cluster);
        const QFontMetricsF metrics(c.font);
        const qreal width = countWidth(c.font, h.count) - 1;
        const qreal height = std::ceil(metrics.ascent() + metrics.descent()) + 2;
        // In the room the last mark made, at the far side from the base:
        // after it as its own direction goes.
        const qreal x2 = line.cursorToX(h.end);
        const QChar::Direction d = block.document()->characterAt(block.position() + h.cluster).direction();
        const bool rtl = d == QChar::DirR || d == QChar::DirAL
                         || (d != QChar::DirL && block.textDirection() == Qt::RightToLeft);
        const qreal left = rtl ? x2 : x2 - width;
        const qreal top = line.y() + std::max<qreal>(0, std::floor((line.ascent() - height) / 2) + 1);
        c.box = QRectF(std::round(left), top, width, height);
        counts.push_back(c);
    }
    return counts;
}

Shown::Shown(const QTextBlock& block) : m_block(block), m_hidden(longclusters::hidden(block.layout()))
{
    if (m_hidden.empty())
        return;
    const int lines = block.layout()->lineCount();
    m_runs.resize(size_t(lines));
    m_counts.resize(size_t(lines));
    m_done.assign(size_t(lines), 0);
}

const QList<QGlyphRun>& Shown::runs(int line)
{
    if (!(m_done[size_t(line)] & 1)) {
        m_runs[size_t(line)] = shownRuns(m_block.layout()->lineAt(line), m_hidden);
        m_done[size_t(line)] |= 1;
    }
    return m_runs[size_t(line)];
}

const std::vector<Count>& Shown::counts(int line)
{
    if (!(m_done[size_t(line)] & 2)) {
        m_counts[size_t(line)] = longclusters::counts(m_block, m_block.layout()->lineAt(line), m_hidden);
        m_done[size_t(line)] |= 2;
    }
    return m_counts[size_t(line)];
}

void draw(QPainter* painter, Shown& shown, const QList<QTextLayout::FormatRange>& selections, const QRectF& clip,
          const QColor& text)
{
    const QTextBlock& block = shown.block();
    const std::vector<Hidden>& hidden = shown.hidden();
    const QTextLayout* tl = block.layout();
    const QPointF at = tl->position();
    const Fragments fragments = fragmentsOf(block);
    painter->save();
    for (int i = 0; i < tl->lineCount(); ++i) {
        const QTextLine line = tl->lineAt(i);
        const QRectF rect = line.rect().translated(at);
        const std::vector<Count>& shownCounts = shown.counts(i);
        QRectF reach = rect;
        for (const Count& c : shownCounts)
            reach |= c.box.translated(at);
        if (reach.bottom() < clip.top() || reach.top() > clip.bottom())
            continue;
        const int start = line.textStart();
        const int end = start + line.textLength();
        auto drawCounts = [&](const QColor& color) {
            painter->setPen(color);
            painter->setBrush(Qt::NoBrush);
            for (const Count& c : shownCounts) {
                const QRectF box = c.box.translated(at);
                painter->drawRect(box.adjusted(0.5, 0.5, -0.5, -0.5));
                painter->setFont(c.font);
                painter->drawText(QPointF(box.left() + 1, box.bottom() - 1 - QFontMetricsF(c.font).descent()), c.text);
            }
        };
        std::vector<int> cuts{start, end};
        auto cut = [&](int offset) { cuts.push_back(std::clamp(offset, start, end)); };
        for (const auto& f : fragments)
            cut(f.first);
        for (const QTextLayout::FormatRange& s : selections)
            cut(s.start), cut(s.start + s.length);
        std::sort(cuts.begin(), cuts.end());
        cuts.erase(std::unique(cuts.begin(), cuts.end()), cuts.end());
        // A line of one format, bare, unselected: its runs as they are.
        const QTextCharFormat first = formatAt(fragments, block, start);
        const bool bare = first.background().style() == Qt::NoBrush && !first.fontUnderline()
                          && !first.fontOverline() && !first.fontStrikeOut();
        const bool selected = std::any_of(selections.begin(), selections.end(), [&](const auto& s) {
            return s.start <= end && s.start + s.length > start;
        });
        if (cuts.size() == 2 && bare && !selected) {
            painter->setPen(first.foreground().style() != Qt::NoBrush ? first.foreground().color() : text);
            for (const QGlyphRun& run : shown.runs(i))
                painter->drawGlyphRun(at, run);
            drawCounts(text);
            continue;
        }
        for (const Hidden& h : hidden)
            if (h.from < end && h.end > start)
                cut(h.from), cut(h.end);
        std::sort(cuts.begin(), cuts.end());
        cuts.erase(std::unique(cuts.begin(), cuts.end()), cuts.end());
        auto span = [&](int a, int b) {
            const qreal x1 = line.cursorToX(a);
            const qreal x2 = line.cursorToX(b);
            return QRectF(at.x() + std::min(x1, x2), rect.top(), std::abs(x2 - x1), rect.height());
        };
        // Each part in its format, the selections over them as the toolkit
        // draws them: within the selected part of the line only.
        auto drawParts = [&](int from, int to, const QTextCharFormat* over) {
            for (size_t k = 0; k + 1 < cuts.size(); ++k) {
                const int a = cuts[k];
                const int b = cuts[k + 1];
                if (a < from || b > to || hiddenAt(hidden, a))
                    continue;
                QTextCharFormat format = formatAt(fragments, block, a);
                if (over)
                    format.merge(*over);
                const bool lines = format.fontUnderline() || format.fontOverline() || format.fontStrikeOut();
                const QRectF x = format.background().style() != Qt::NoBrush || lines ? span(a, b) : QRectF();
                if (format.background().style() != Qt::NoBrush)
                    painter->fillRect(x, format.background());
                painter->setPen(format.foreground().style() != Qt::NoBrush ? format.foreground().color() : text);
                drawRuns(painter, at, line.glyphRuns(a, b - a), format, x.left(), x.right(),
                         at.y() + line.y() + line.ascent());
            }
        };
        drawParts(start, end, nullptr);
        drawCounts(text);
        for (const QTextLayout::FormatRange& s : selections) {
            const int a = std::max(start, s.start);
            const int b = std::min(end, s.start + s.length);
            if (a >= b && !(s.start + s.length > end && s.start <= end))
                continue;
            QRectF selected = span(a, std::max(a, b));
            // Past the line's end the selection goes on: to the line's edge.
            if (s.start + s.length > end)
                selected.setRight(std::max(selected.right(), at.x() + line.x() + line.width()));
            painter->save();
            painter->setClipRect(selected, Qt::IntersectClip);
            if (s.format.background().style() != Qt::NoBrush)
                painter->fillRect(selected, s.format.background());
            drawParts(a, b, &s.format);
            drawCounts(s.format.foreground().style() != Qt::NoBrush ? s.format.foreground().color() : text);
            painter->restore();
        }
    }
    painter->restore();
}

} // namespace kelvane::longclusters
