// SPDX-FileCopyrightText: 2026 Seed 814351b9 maintainers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "textlayout.h"

#include "longclusters.h"
#include "paragraphchange.h"

#include <QFontMetricsF>
#include <QGlyphRun>
#include <QPainter>
#include <QRawFont>
#include <QRegion>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextLayout>
#include <QtMath>

#include <algorithm>
#include <climits>
#include <utility>

namespace kelvane {

namespace {

// The toolkit's layout counts in 64ths of a pixel, cutting off the rest;
// so does this one, to place every line where it does.
qint64 fixed(qreal value)
{
    return qint64(value * 64);
}

qreal real(qint64 value)
{
    return qreal(value) / 64;
}

// An unpaired surrogate is no character (a byte of a file that was no UTF-8
// is kept as one): the shaper draws it as the replacement character, and a
// box around it tells it from the text's own.
void boxUnpairedSurrogates(QPainter* painter, const QTextBlock& block, const QTextLayout* layout)
{
    const QString text = block.text();
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text.at(i);
        if (!c.isSurrogate())
            continue;
        if (c.isHighSurrogate() && i + 1 < n && text.at(i + 1).isLowSurrogate()) {
            ++i;
            continue;
        }
        const QTextLine line = layout->lineForTextPosition(int(i));
        if (!line.isValid())
            continue;
        const qreal a = line.cursorToX(int(i));
        const qreal b = line.cursorToX(int(i + 1));
        QRectF box(QPointF(std::min(a, b), line.y()), QPointF(std::max(a, b), line.y() + line.height()));
        box.translate(layout->position());
        painter->drawRect(box.adjusted(0.5, 0.5, -0.5, -0.5));
    }
}

// The alignment a paragraph of that direction is drawn with, as the toolkit reads it.
Qt::Alignment visualAlignment(Qt::LayoutDirection direction, Qt::Alignment alignment)
{
    if (!(alignment & Qt::AlignHorizontal_Mask))
        alignment |= Qt::AlignLeft;
    if (!(alignment & Qt::AlignAbsolute) && (alignment & (Qt::AlignLeft | Qt::AlignRight))) {
        if (direction == Qt::RightToLeft)
            alignment ^= (Qt::AlignLeft | Qt::AlignRight);
        alignment |= Qt::AlignAbsolute;
    }
    return alignment;
}

} // namespace

// Each paragraph's length read from the document in one walk, its height
// given by height(length).
template <class Height>
void TextLayout::readLengths(HeightIndex<Paragraph>& paragraphs, const QTextDocument& doc, Height height)
{
    QTextBlock b = doc.begin();
    paragraphs.assign(doc.blockCount(), [&b, &height](int, Paragraph& p) {
        p = Paragraph();
        p.length = b.length();
        b = b.next();
        return height(p.length);
    });
}

std::shared_ptr<TextLayout::Account> TextLayout::account(const QTextDocument& doc)
{
    auto made = std::make_shared<Account>();
    readLengths(made->paragraphs, doc, [](int) { return qint64(0); });
    return made;
}

TextLayout::TextLayout(QTextDocument* doc, std::shared_ptr<Account> account)
    : QAbstractTextDocumentLayout(doc), m_doc(doc), m_account(std::move(account))
{
    // The document tells of every change of its text so, just before it
    // tells its layout; of a new page size, default font or text option it
    // tells only the layout.
    connect(doc, &QTextDocument::contentsChange, this, [this] { m_textChanged = true; });
}

// ---- Heights ----

void TextLayout::measure()
{
    Geometry g;
    const QTextFrameFormat frame = m_doc->rootFrame()->frameFormat();
    const qint64 inner = fixed(frame.border()) + fixed(frame.padding());
    g.clipLeft = fixed(frame.leftMargin());
    g.clipRight = fixed(frame.rightMargin());
    g.left = g.clipLeft + inner;
    g.right = g.clipRight + inner;
    g.top = fixed(frame.topMargin()) + inner;
    g.bottom = fixed(frame.bottomMargin()) + inner;
    const qreal page = m_doc->pageSize().width();
    g.page = page < 0 ? -1 : fixed(page);
    // The text's first character: a text set in the area has one format.
    const QTextBlock first = m_doc->begin();
    QTextCharFormat format = first.charFormat();
    if (const QTextBlock::iterator it = first.begin(); !it.atEnd())
        format = it.fragment().charFormat();
    const QFontMetricsF metrics(format.font().resolve(m_doc->defaultFont()));
    g.lineHeight = qint64(qCeil(metrics.ascent() + metrics.descent() + metrics.leading())) * 64;
    g.charWidth = std::max<qreal>(metrics.averageCharWidth(), 1);
    m_geometry = g;
    // Once, not for each of millions of paragraphs.
    const qint64 width = contentWidth();
    if (g.page >= 0 && width > 0 && m_doc->defaultTextOption().wrapMode() != QTextOption::NoWrap)
        m_geometry.across = std::max<qreal>(real(width) / g.charWidth, 1);
}

qint64 TextLayout::frameWidth() const
{
    return std::max<qint64>(m_geometry.page, 0);
}

qint64 TextLayout::contentWidth() const
{
    return frameWidth() - m_geometry.left - m_geometry.right;
}

// Lines of average characters at the page width, as many as they fill.
qint64 TextLayout::estimate(int length) const
{
    qint64 lines = 1;
    if (m_geometry.across > 0 && length - 1 > m_geometry.across)
        lines = qint64(std::ceil(qreal(length - 1) / m_geometry.across));
    return lines * m_geometry.lineHeight;
}

void TextLayout::forget(int from, int to, bool clear) const
{
    // Only paragraphs laid out here hold lines; the rest are not touched.
    for (size_t i = 0; i < m_shown.size();) {
        const int n = m_shown[i];
        if (n >= from && n < to) {
            if (clear)
                m_doc->findBlockByNumber(n).clearLayout();
            m_shownCharacters -= m_paragraphs[size_t(n)].length;
            m_paragraphs[size_t(n)].used = 0;
            m_shown[i] = m_shown.back();
            m_shown.pop_back();
        } else {
            ++i;
        }
    }
}

// In one walk through the paragraphs: millions of them at an Open.
void TextLayout::rebuild()
{
    forget(0, INT_MAX);
    measure();
    m_wide.clear();
    const std::shared_ptr<Account> account = std::exchange(m_account, nullptr);
    if (account && account->paragraphs.size() == m_doc->blockCount()) {
        // Memory written already: the estimates go in place.
        m_paragraphs.swap(account->paragraphs);
        m_paragraphs.forEach([this](Paragraph& p, qint64& height) { height = estimate(p.length); });
    } else {
        readLengths(m_paragraphs, *m_doc, [this](int length) { return estimate(length); });
    }
    m_estimatesOnly = true;
    m_trueHeights.clear();
}

// The page, the margins or the default format changed, not the text. A
// change that leaves the estimates as they were (the area's own settings
// given again to a document just built) estimates again only what was
// laid out since.
void TextLayout::reestimate()
{
    forget(0, INT_MAX);
    const Geometry was = m_geometry;
    measure();
    if (m_estimatesOnly && sameEstimates(was, m_geometry)) {
        for (int n : m_trueHeights) {
            Paragraph& p = m_paragraphs[size_t(n)];
            setWide(p, 0);
            m_paragraphs.setHeight(n, estimate(p.length));
        }
        m_trueHeights.clear();
        return;
    }
    m_paragraphs.forEach([this](Paragraph& p, qint64& height) {
        height = estimate(p.length);
        p.wide = 0;
    });
    m_wide.clear();
    m_estimatesOnly = true;
    m_trueHeights.clear();
}

bool TextLayout::sameEstimates(const Geometry& a, const Geometry& b)
{
    return a.lineHeight == b.lineHeight && a.across == b.across;
}

void TextLayout::documentChanged(int from, int charsRemoved, int charsAdded)
{
    const int count = m_doc->blockCount();
    const bool textChanged = std::exchange(m_textChanged, false);
    int first = 0;
    if (m_paragraphs.empty()) {
        rebuild();
    } else if (!textChanged && from == 0 && charsRemoved == 0 && charsAdded == m_doc->characterCount() &&
               count == int(m_paragraphs.size())) {
        // The page, the margin, the default font or text option changed.
        reestimate();
    } else {
        // The paragraphs laid out since the estimates are numbered anew.
        m_estimatesOnly = false;
        ParagraphChange change(m_doc, from, charsAdded, int(m_paragraphs.size()));
        first = change.first;
        const int old = change.old;
        const int fresh = change.fresh;
        QTextBlock head = change.head;
        if (!change.fits) {
            rebuild();
        } else {
            // Without a walk through them: a change of the whole text
            // touches millions.
            const bool wasShown = std::any_of(m_shown.begin(), m_shown.end(),
                                              [&](int n) { return n >= first && n < first + old; });
            if (!m_wide.empty())
                m_paragraphs.forRange(first, first + old, [this](Paragraph& p) { setWide(p, 0); });
            // Numbered as they were: the blocks are gone or changed.
            forget(first, first + old, false);
            // What lines the changed paragraphs kept are no longer theirs:
            // a split or joined one keeps them at either end.
            if (fresh <= 64) {
                QTextBlock b = head;
                for (int i = 0; i < fresh && b.isValid(); ++i, b = b.next())
                    b.clearLayout();
            }
            head.clearLayout();
            change.tail.clearLayout();
            const int shift = fresh - old;
            for (int& n : m_shown)
                n += n >= first + old ? shift : 0;
            QTextBlock b = head;
            m_paragraphs.replace(first, old, fresh, [&](int, Paragraph& p, qint64 was) {
                // One that kept its length most likely kept its height: the
                // old one is its estimate. (A change reaches over paragraphs
                // it did not touch too: formats put on a paragraph's layout
                // widen the document's next change to take it in.)
                const int length = b.isValid() ? b.length() : 1;
                const bool kept = was >= 0 && p.length == length;
                p = Paragraph();
                p.length = length;
                b = b.next();
                return kept ? was : estimate(length);
            });
            // A change where the user works is laid out at once, as the
            // toolkit does, so that no estimate stands in for what was shown.
            if (wasShown && fresh <= 64) {
                b = head;
                for (int i = 0; i < fresh && b.isValid(); ++i, b = b.next())
                    layOutBlock(b, first + i);
            }
        }
    }
    replaceShown();
    m_sizeChanged = true;
    notify();
    // From the top of the ink: an accent or a mark over the first line
    // reaches above the paragraph, before the change and after it.
    const qreal top = real(topOf(std::clamp(first, 0, int(m_paragraphs.size())))) - m_inkAbove;
    emit update(QRectF(0, top, qreal(INT_MAX), qreal(INT_MAX)));
}

// ---- Laying out ----

bool TextLayout::layOutBlock(const QTextBlock& block, int number) const
{
    const Geometry& g = m_geometry;
    QTextLayout* tl = block.layout();
    const QTextBlockFormat format = block.blockFormat();
    const Qt::LayoutDirection dir = block.textDirection();

    QTextOption option = m_doc->defaultTextOption();
    option.setTextDirection(dir);
    option.setTabs(format.tabPositions());
    Qt::Alignment align = m_doc->defaultTextOption().alignment();
    if (format.hasProperty(QTextFormat::BlockAlignment))
        align = format.alignment();
    option.setAlignment(visualAlignment(dir, align));
    if (format.nonBreakableLines() || m_doc->pageSize().width() < 0)
        option.setWrapMode(QTextOption::ManualWrap);
    tl->setTextOption(option);
    // A paragraph of long clusters is drawn, surveyed for ink and asked for
    // its caret from its shaped glyphs, which the layout otherwise drops
    // after each use and shapes again, at a cost that grows with the cluster.
    tl->setCacheEnabled(longclusters::split(tl, block));
    const bool wordOrAnywhere = option.wrapMode() == QTextOption::WrapAtWordBoundaryOrAnywhere;

    qint64 extra = 0;
    if (m_doc->defaultTextOption().flags() & QTextOption::AddSpaceForLineAndParagraphSeparators)
        extra = fixed(QFontMetricsF(block.charFormat().font()).horizontalAdvance(QChar(0x21B5)));
    const qint64 indent = format.indent() == 0 ? 0 : fixed(format.indent() * m_doc->indentWidth());
    const qint64 leftMargin = fixed(format.leftMargin()) + (dir == Qt::RightToLeft ? extra : indent);
    const qint64 rightMargin = fixed(format.rightMargin()) + (dir == Qt::RightToLeft ? indent : extra);

    const qint64 xLeft = g.left;
    const qint64 xRight = xLeft + contentWidth();
    const qint64 top = topOf(number);
    tl->setPosition(QPointF(real(xLeft), real(top)));
    const qint64 l = xLeft + leftMargin;
    const qint64 r = xRight - rightMargin;
    qint64 y = top;
    qint64 bottom = 0;
    qint64 widest = 0;
    bool firstLine = true;
    tl->beginLayout();
    for (;;) {
        QTextLine line = tl->createLine();
        if (!line.isValid())
            break;
        line.setLeadingIncluded(true);
        qint64 textIndent = 0;
        if (firstLine) {
            textIndent = fixed(format.textIndent());
            firstLine = false;
        }
        qint64 left = l;
        qint64 right = r;
        if (dir == Qt::LeftToRight)
            left += textIndent;
        else
            right -= textIndent;
        line.setLineWidth(real(right - left));
        // A word wider than the line: the line takes its width.
        if (fixed(line.naturalTextWidth()) > right - left) {
            if (wordOrAnywhere) {
                option.setWrapMode(QTextOption::WrapAnywhere);
                tl->setTextOption(option);
            }
            line.setLineWidth(std::max<qreal>(line.naturalTextWidth(), real(right - left)));
            if (wordOrAnywhere) {
                option.setWrapMode(QTextOption::WordWrap);
                tl->setTextOption(option);
            }
        }
        const qreal rawHeight = qCeil(line.ascent() + line.descent() + line.leading());
        const qint64 lineHeight = fixed(format.lineHeight(rawHeight, 1));
        const qint64 lineBottom = fixed(format.lineHeight(line.height(), 1));
        qint64 adjustment = 0;
        if (format.lineHeightType() == QTextBlockFormat::FixedHeight)
            adjustment = fixed(line.ascent() + std::max<qreal>(line.leading(), 0)) - (lineHeight * 4) / 5;
        else if (format.lineHeightType() == QTextBlockFormat::MinimumHeight)
            adjustment = fixed(line.height()) - lineHeight;
        line.setPosition(QPointF(real(left - xLeft), real(y - top - adjustment)));
        bottom = y + lineBottom;
        y += lineHeight;
        widest = std::max(widest, fixed(line.x() + line.naturalTextWidth()) + rightMargin);
    }
    tl->endLayout();
    y = std::max(y, bottom);

    if (m_estimatesOnly) {
        if (m_trueHeights.size() < kKeep)
            m_trueHeights.push_back(number);
        else
            m_estimatesOnly = false;
    }
    Paragraph& p = m_paragraphs[size_t(number)];
    if (p.used == 0) {
        m_shown.push_back(number);
        m_shownCharacters += p.length;
    }
    const qint64 wide = widest > contentWidth() ? widest : 0;
    if (wide != p.wide) {
        setWide(p, wide);
        m_sizeChanged = true;
    }
    p.used = ++m_clock;
    const qint64 height = y - top;
    const qint64 was = m_paragraphs.height(number);
    if (height == was)
        return false;
    m_changes.push_back({top, was, height});
    m_paragraphs.setHeight(number, height);
    m_sizeChanged = true;
    return true;
}

void TextLayout::setWide(Paragraph& p, qint64 width) const
{
    if (p.wide != 0)
        m_wide.erase(m_wide.find(p.wide));
    p.wide = qint32(std::min<qint64>(width, INT_MAX));
    if (p.wide != 0)
        m_wide.insert(p.wide);
}

// The paragraphs below a changed one moved.
void TextLayout::replaceShown() const
{
    for (int n : m_shown) {
        const QTextBlock b = m_doc->findBlockByNumber(n);
        if (QTextLayout* tl = b.isValid() ? b.layout() : nullptr)
            tl->setPosition(QPointF(real(m_geometry.left), real(topOf(n))));
    }
}

bool TextLayout::use(const QTextBlock& block, int number) const
{
    Paragraph& p = m_paragraphs[size_t(number)];
    if (p.used == 0)
        return layOutBlock(block, number);
    p.used = ++m_clock;
    return false;
}

void TextLayout::settle(bool moved) const
{
    if (moved)
        replaceShown();
    keepWithinBounds();
    notify();
}

void TextLayout::ensureLaidOut(const QTextBlock& block, int number) const
{
    if (number < 0 || number >= int(m_paragraphs.size()))
        return;
    m_keepFrom = m_clock + 1;
    settle(use(block, number));
}

void TextLayout::layOut(qreal top, qreal bottom) const
{
    if (m_paragraphs.empty())
        return;
    m_keepFrom = m_clock + 1;
    bool moved = false;
    int n = m_paragraphs.at(fixed(top) - m_geometry.top);
    for (QTextBlock b = m_doc->findBlockByNumber(n); b.isValid() && n < int(m_paragraphs.size());
         b = b.next(), ++n) {
        if (real(topOf(n)) > bottom)
            break;
        moved |= use(b, n);
    }
    settle(moved);
}

std::pair<qreal, qreal> TextLayout::layOutAt(qreal y) const
{
    if (m_paragraphs.empty())
        return {0, 0};
    const int n = std::max(0, m_paragraphs.at(fixed(y) - m_geometry.top));
    ensureLaidOut(m_doc->findBlockByNumber(n), n);
    const qreal top = real(topOf(n));
    return {top, top + real(m_paragraphs.height(n))};
}

void TextLayout::drop(int number) const
{
    QTextBlock b = m_doc->findBlockByNumber(number);
    if (b.isValid()) {
        b.clearLayout();
        // The glyphs too: a paragraph's layout reads its characters from the
        // paragraph, never from the text given to it, so an empty one only
        // frees what it had made.
        b.layout()->setText(QString());
    }
    m_shownCharacters -= m_paragraphs[size_t(number)].length;
    m_paragraphs[size_t(number)].used = 0;
}

// The least lately used go, down to half the bounds, never one of the
// present call.
void TextLayout::keepWithinBounds() const
{
    if (int(m_shown.size()) <= kKeep && m_shownCharacters <= kKeepCharacters)
        return;
    std::sort(m_shown.begin(), m_shown.end(),
              [this](int a, int b) { return m_paragraphs[size_t(a)].used < m_paragraphs[size_t(b)].used; });
    size_t gone = 0;
    while (gone < m_shown.size() && m_paragraphs[size_t(m_shown[gone])].used < m_keepFrom &&
           (int(m_shown.size() - gone) > kKeep / 2 || m_shownCharacters > kKeepCharacters / 2))
        drop(m_shown[gone++]);
    m_shown.erase(m_shown.begin(), m_shown.begin() + qsizetype(gone));
}

// A layout made while drawing is told of once the drawing is done: the
// view must not scroll under its painter.
void TextLayout::notify() const
{
    if (m_drawing) {
        if (!m_notifyPending && (m_sizeChanged || !m_changes.empty())) {
            m_notifyPending = true;
            QMetaObject::invokeMethod(
                const_cast<TextLayout*>(this),
                [this] {
                    m_notifyPending = false;
                    notify();
                },
                Qt::QueuedConnection);
        }
        return;
    }
    std::vector<Change> changes;
    changes.swap(m_changes);
    if (m_sizeChanged) {
        m_sizeChanged = false;
        emit const_cast<TextLayout*>(this)->documentSizeChanged(documentSize());
    }
    for (const Change& c : changes)
        emit heightChanged(real(c.top), real(c.oldHeight), real(c.newHeight));
}

// The ink of the lines drawn between the heights `from` and `to`, which
// naturalTextRect does not give: the glyphs' own boxes where they stand. Ink
// that reached farther than the paragraph's ever did is painted again, since
// the paint that drew it may have covered less than it.
void TextLayout::noteInk(Paragraph& p, qint64 fixedHeight, longclusters::Shown& shown, qreal from, qreal to,
                         const QRectF& painted)
{
    const QTextLayout* tl = shown.block().layout();
    const QPointF at = tl->position();
    const qreal height = real(fixedHeight);
    qreal top = 0;
    qreal bottom = height;
    for (int i = 0; i < tl->lineCount(); ++i) {
        const QTextLine line = tl->lineAt(i);
        if (at.y() + line.y() > to)
            break;
        if (at.y() + line.y() + line.height() < from)
            continue;
        if (!shown.plain()) {
            for (const longclusters::Count& c : shown.counts(i)) {
                top = std::min(top, c.box.top());
                bottom = std::max(bottom, c.box.bottom());
            }
        }
        for (const QGlyphRun& run : shown.plain() ? line.glyphRuns() : shown.runs(i)) {
            const QRawFont font = run.rawFont();
            const QList<quint32> glyphs = run.glyphIndexes();
            const QList<QPointF> places = run.positions();
            for (qsizetype g = 0; g < glyphs.size() && g < places.size(); ++g) {
                const QRectF box = font.boundingRect(glyphs[g]);
                if (box.isEmpty())
                    continue;
                top = std::min(top, places[g].y() + box.top());
                bottom = std::max(bottom, places[g].y() + box.bottom());
            }
        }
    }
    // And the pixel that smoothing spreads the edge into.
    const int above = top < 0 ? std::min(qCeil(-top) + 1, 32767) : 0;
    const int below = bottom > height ? std::min(qCeil(bottom - height) + 1, 32767) : 0;
    m_inkAbove = std::max(m_inkAbove, above);
    m_inkBelow = std::max(m_inkBelow, below);
    const qreal width = documentSize().width();
    QRectF again;
    if (above > p.inkAbove) {
        p.inkAbove = qint16(above);
        again |= QRectF(0, at.y() - above, width, above);
    }
    if (below > p.inkBelow) {
        p.inkBelow = qint16(below);
        again |= QRectF(0, at.y() + height, width, below);
    }
    const bool covered = painted.left() <= again.left() && painted.right() >= again.right() &&
                         painted.top() <= again.top() && painted.bottom() >= again.bottom();
    if (again.isEmpty() || covered)
        return;
    QMetaObject::invokeMethod(
        this, [this, again] { emit update(again); }, Qt::QueuedConnection);
}

QString TextLayout::mismatch() const
{
    if (m_paragraphs.size() != m_doc->blockCount())
        return QStringLiteral("%1 paragraphs, %2 blocks").arg(m_paragraphs.size()).arg(m_doc->blockCount());
    qint64 sum = 0;
    int used = 0;
    int n = 0;
    for (QTextBlock b = m_doc->begin(); b.isValid(); b = b.next(), ++n) {
        const Paragraph& p = m_paragraphs[size_t(n)];
        if (p.length != b.length())
            return QStringLiteral("paragraph %1: length %2, not %3").arg(n).arg(p.length).arg(b.length());
        if (m_paragraphs.before(n) != sum)
            return QStringLiteral("paragraph %1: top %2, not %3").arg(n).arg(m_paragraphs.before(n)).arg(sum);
        sum += m_paragraphs.height(n);
        if (p.used == 0)
            continue;
        ++used;
        if (b.layout()->lineCount() == 0)
            return QStringLiteral("paragraph %1: no lines").arg(n);
        if (fixed(b.layout()->position().y()) != topOf(n))
            return QStringLiteral("paragraph %1: at %2, not %3").arg(n).arg(b.layout()->position().y()).arg(real(topOf(n)));
    }
    if (used != int(m_shown.size()))
        return QStringLiteral("%1 laid out, %2 listed").arg(used).arg(m_shown.size());
    return QString();
}

// ---- What the area asks ----

QSizeF TextLayout::documentSize() const
{
    const Geometry& g = m_geometry;
    const qint64 widest = m_wide.empty() ? 0 : *m_wide.rbegin();
    const qint64 width = std::max(contentWidth(), widest) + g.left + g.right;
    return QSizeF(real(width), real(g.top + m_paragraphs.total() + g.bottom));
}

QRectF TextLayout::frameBoundingRect(QTextFrame* frame) const
{
    if (frame != m_doc->rootFrame())
        return QRectF();
    return QRectF(QPointF(0, 0), documentSize());
}

QRectF TextLayout::blockBoundingRect(const QTextBlock& block) const
{
    if (m_doc->pageSize().isNull() || !block.isValid() || !block.isVisible())
        return QRectF();
    ensureLaidOut(block, block.blockNumber());
    const QTextLayout* tl = block.layout();
    QRectF rect = tl->boundingRect();
    rect.moveTopLeft(tl->position());
    return rect;
}

// As the toolkit's: the first paragraph whose text the point is in or
// above the bottom of, from the one above that at its height (a point on
// the line between two goes to the upper one); below one, the start of the
// next.
int TextLayout::hitTest(const QPointF& point, Qt::HitTestAccuracy accuracy) const
{
    if (m_paragraphs.empty())
        return -1;
    int number = std::max(0, m_paragraphs.at(fixed(point.y()) - m_geometry.top) - 1);
    QTextBlock block = m_doc->findBlockByNumber(number);
    int position = block.position();
    bool inside = false;
    bool exact = false;
    const QTextLayout* tl = nullptr;
    for (; block.isValid(); block = block.next(), ++number) {
        ensureLaidOut(block, number);
        tl = block.layout();
        QRectF text = tl->boundingRect();
        text.translate(tl->position());
        if (point.y() < text.top() - block.blockFormat().topMargin())
            break; // and so are all below it
        if (point.y() > text.bottom()) {
            position = std::max(position, block.position() + block.length());
            continue;
        }
        const QPointF at = point - tl->position();
        int offset = 0;
        for (int i = 0; i < tl->lineCount(); ++i) {
            const QTextLine line = tl->lineAt(i);
            const QRectF lr = line.naturalTextRect();
            if (lr.top() > at.y()) {
                offset = std::min(offset, line.textStart());
            } else if (lr.bottom() <= at.y()) {
                offset = std::max(offset, line.textStart() + line.textLength());
            } else {
                exact = lr.left() <= at.x() && lr.right() >= at.x();
                offset = line.xToCursor(at.x(), accuracy == Qt::ExactHit ? QTextLine::CursorOnCharacter
                                                                         : QTextLine::CursorBetweenCharacters);
                break;
            }
        }
        position = block.position() + offset;
        inside = true;
        break;
    }
    if (accuracy == Qt::ExactHit && !(inside && exact))
        return -1;
    int last = m_doc->rootFrame()->lastPosition();
    if (inside && !tl->preeditAreaText().isEmpty())
        last += int(tl->preeditAreaText().size());
    return std::clamp(position, 0, last);
}

void TextLayout::layOutAround(const QTextBlock& block, qreal above, qreal below) const
{
    const int number = block.blockNumber();
    if (!block.isValid() || number >= int(m_paragraphs.size()))
        return;
    m_keepFrom = m_clock + 1;
    bool moved = false;
    qint64 reach = 0;
    int n = number;
    for (QTextBlock b = block; b.isValid() && reach <= fixed(above); b = b.previous(), --n) {
        moved |= use(b, n);
        reach += m_paragraphs.height(n);
    }
    reach = 0;
    n = number;
    for (QTextBlock b = block; b.isValid() && n < int(m_paragraphs.size()) && reach <= fixed(below);
         b = b.next(), ++n) {
        moved |= use(b, n);
        reach += m_paragraphs.height(n);
    }
    settle(moved);
}

void TextLayout::draw(QPainter* painter, const PaintContext& context)
{
    if (m_doc->pageSize().isNull() || m_paragraphs.empty())
        return;
    const QRectF clip =
        context.clip.isValid() ? context.clip : QRectF(0, 0, real(frameWidth()), documentSize().height());
    // The paragraphs whose ink may reach into the clip, not only those whose
    // lines do; a stack of marks higher than that is drawn only where its
    // own lines are, so that no paint lays out screens of text around it.
    const qreal from = clip.top() - std::min(m_inkBelow, kInkReach);
    const qreal to = clip.bottom() + std::min(m_inkAbove, kInkReach);
    m_drawing = true;
    layOut(from, to);
    m_drawing = false;
    // The root frame's bounds, as the toolkit clips each paragraph to them.
    const QRectF frame = QRectF(QPointF(0, 0), documentSize())
                             .adjusted(real(m_geometry.clipLeft), 0, -real(m_geometry.clipRight), 0);
    const QRectF lineClip = context.clip.isValid() ? (context.clip & frame) : frame;

    int n = m_paragraphs.at(fixed(from) - m_geometry.top);
    for (QTextBlock bl = m_doc->findBlockByNumber(n); bl.isValid(); bl = bl.next(), ++n) {
        const QTextLayout* tl = bl.layout();
        QRectF r = tl->boundingRect();
        r.translate(tl->position());
        if (r.top() > to || real(topOf(n)) > to)
            break;
        Paragraph& p = m_paragraphs[size_t(n)];
        if (!bl.isVisible() || r.bottom() + p.inkBelow < clip.y() || r.top() - p.inkAbove > clip.bottom())
            continue;
        const QTextBlockFormat blockFormat = bl.blockFormat();
        const QBrush bg = blockFormat.background();
        if (bg != Qt::NoBrush) {
            painter->save();
            painter->setBrushOrigin(r.topLeft());
            painter->fillRect(r, bg);
            painter->restore();
        }
        QList<QTextLayout::FormatRange> selections;
        const int blpos = bl.position();
        const int bllen = bl.length();
        for (const Selection& range : context.selections) {
            const int selStart = range.cursor.selectionStart() - blpos;
            const int selEnd = range.cursor.selectionEnd() - blpos;
            if (selStart < bllen && selEnd > 0 && selEnd > selStart) {
                QTextLayout::FormatRange o;
                o.start = selStart;
                o.length = selEnd - selStart;
                o.format = range.format;
                selections.append(o);
            } else if (!range.cursor.hasSelection() && range.format.hasProperty(QTextFormat::FullWidthSelection) &&
                       bl.contains(range.cursor.position())) {
                // A whole line, named by a position in it.
                QTextLayout::FormatRange o;
                const QTextLine l = tl->lineForTextPosition(range.cursor.position() - blpos);
                o.start = l.textStart();
                o.length = l.textLength();
                if (o.start + o.length == bllen - 1)
                    ++o.length;
                o.format = range.format;
                selections.append(o);
            }
        }
        const QPen oldPen = painter->pen();
        painter->setPen(context.palette.color(QPalette::Text));
        // The layout draws the lines that the rectangle holds: those whose
        // ink reaches into it too.
        longclusters::Shown shown(bl);
        noteInk(p, m_paragraphs.height(n), shown, lineClip.top() - p.inkBelow, lineClip.bottom() + p.inkAbove, clip);
        const QRectF inked = lineClip.adjusted(0, -p.inkBelow, 0, p.inkAbove);
        if (!shown.plain())
            longclusters::draw(painter, shown, selections, inked, context.palette.color(QPalette::Text));
        else
            tl->draw(painter, QPointF(), selections, inked);
        if (shown.plain() && !selections.isEmpty() && (p.inkAbove > 0 || p.inkBelow > 0)) {
            // With a selection the layout draws only within its lines: the
            // ink beyond them is drawn as it is drawn without one, so that
            // a selection changes nothing but its lines.
            QRegion beyond(
                QRectF(0, r.top() - p.inkAbove, frame.right(), r.height() + p.inkAbove + p.inkBelow).toAlignedRect());
            for (int i = 0; i < tl->lineCount(); ++i) {
                const QRectF line = tl->lineAt(i).rect().translated(tl->position());
                if (line.bottom() >= inked.top() && line.top() <= inked.bottom())
                    beyond -= line.toAlignedRect();
            }
            painter->save();
            painter->setClipRegion(beyond, Qt::IntersectClip);
            tl->draw(painter, QPointF(), {}, inked);
            painter->restore();
        }
        const QBrush oldBrush = painter->brush();
        painter->setPen(context.palette.color(QPalette::Text));
        painter->setBrush(Qt::NoBrush);
        boxUnpairedSurrogates(painter, bl, tl);
        painter->setBrush(oldBrush);
        if ((context.cursorPosition >= blpos && context.cursorPosition < blpos + bllen) ||
            (context.cursorPosition < -1 && !tl->preeditAreaText().isEmpty())) {
            int cpos = context.cursorPosition;
            if (cpos < -1)
                cpos = tl->preeditAreaPosition() - (cpos + 2);
            else
                cpos -= blpos;
            tl->drawCursor(painter, QPointF(), cpos, m_cursorWidth);
        }
        painter->setPen(oldPen);
    }
}

} // namespace kelvane
