// SPDX-FileCopyrightText: 2026 Seed 814351b9 maintainers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "heightindex.h"
#include "longclusters.h"

#include <QAbstractTextDocumentLayout>
#include <QTextBlock>

#include <memory>
#include <set>
#include <utility>
#include <vector>

namespace kelvane {

// The text area's document layout: it draws what the toolkit's own layout
// draws for a document of paragraphs in the root frame (character formats,
// alignment, both wrap modes, the document margin, the caret, the
// selection), but lays out only the paragraphs that are shown or asked for:
// drawn, hit, or asked for their bounding rectangle, which the toolkit's
// cursor movement does before it moves by lines. Every other paragraph has
// a height estimated from its length and the font metrics at the page
// width, replaced by its true height once laid out. Layouts not used for a
// while are dropped, so that the memory of a long text does not grow with
// what was once seen. (Tables, lists, floating frames and images, which
// the area never holds, are laid out as plain paragraphs.)
class TextLayout : public QAbstractTextDocumentLayout {
    Q_OBJECT
    // The toolkit's text control sets and reads the caret's width by this name.
    Q_PROPERTY(int cursorWidth READ cursorWidth WRITE setCursorWidth)

public:
    // The account of a document's paragraphs, made where the document was
    // built (a worker thread) and taken by its layout at once: an Open of
    // millions of paragraphs would walk through them and write half a
    // gigabyte for their account on the GUI thread, for over a second.
    class Account;
    static std::shared_ptr<Account> account(const QTextDocument& doc);

    explicit TextLayout(QTextDocument* doc, std::shared_ptr<Account> account = {});

    void draw(QPainter* painter, const PaintContext& context) override;
    int hitTest(const QPointF& point, Qt::HitTestAccuracy accuracy) const override;
    int pageCount() const override { return 1; }
    QSizeF documentSize() const override;
    QRectF frameBoundingRect(QTextFrame* frame) const override;
    QRectF blockBoundingRect(const QTextBlock& block) const override;

    int cursorWidth() const { return m_cursorWidth; }
    void setCursorWidth(int width) { m_cursorWidth = width; }

    // Lays out the paragraphs from the height `top` down to `bottom`.
    void layOut(qreal top, qreal bottom) const;
    // Lays out the paragraphs around `block`, from `above` it to `below` it
    // in true heights: where the toolkit moves the caret by pages.
    void layOutAround(const QTextBlock& block, qreal above, qreal below) const;
    // Lays out the paragraph at the height `y` and gives its top and
    // bottom, in true heights.
    std::pair<qreal, qreal> layOutAt(qreal y) const;
    // What of this layout's own account disagrees with the document, for
    // the fuzz target; empty when nothing does.
    QString mismatch() const;
    // How many paragraphs hold a layout now.
    int laidOut() const { return int(m_shown.size()); }

    // Paragraphs laid out at most at once; past that the ones least lately
    // used lose their layout. Also a bound on their characters.
    static constexpr int kKeep = 2048;
    static constexpr qsizetype kKeepCharacters = 4 << 20;

signals:
    // A paragraph's true height replaced its estimate (or an older true
    // height): what was below it moved by newHeight - oldHeight. Sent
    // after documentSizeChanged, so that a view may keep what it shows in
    // place.
    void heightChanged(qreal top, qreal oldHeight, qreal newHeight) const;

protected:
    void documentChanged(int from, int charsRemoved, int charsAdded) override;

private:
    // Its height (1/64 px, as the toolkit's layout counts) is in the index.
    struct Paragraph {
        int length = 1;
        quint32 used = 0; // when last laid out or used; 0: not laid out
        qint32 wide = 0; // its widest line, 1/64 px, when wider than the page
        // How far the ink of its lines drawn since it was laid out reached
        // above its top and below its bottom, whole px: accents over
        // capitals, stacked marks.
        qint16 inkAbove = 0, inkBelow = 0;
    };
    // The root frame's margins and the page width, 1/64 px, and what an
    // estimate is made of.
    struct Geometry {
        qint64 left = 0, right = 0, top = 0, bottom = 0;
        qint64 clipLeft = 0, clipRight = 0;
        qint64 page = -1; // below 0: no page width, no wrap
        qint64 lineHeight = 64;
        qreal charWidth = 8;
        qreal across = 0; // average characters a line holds; 0: no wrap
    };
    struct Change {
        qint64 top, oldHeight, newHeight;
    };
    friend class Account;
    template <class Height>
    static void readLengths(HeightIndex<Paragraph>& paragraphs, const QTextDocument& doc, Height height);
    void measure();
    qint64 estimate(int length) const;
    void rebuild();
    void reestimate();
    static bool sameEstimates(const Geometry& a, const Geometry& b);
    // True when its height changed.
    bool layOutBlock(const QTextBlock& block, int number) const;
    void ensureLaidOut(const QTextBlock& block, int number) const;
    // Lays it out unless it is, and counts it used; true when its height changed.
    bool use(const QTextBlock& block, int number) const;
    // After a change of heights: the layouts moved, kept within bounds, told of.
    void settle(bool moved) const;
    void replaceShown() const;
    void drop(int number) const;
    void keepWithinBounds() const;
    void forget(int from, int to, bool clear = true) const;
    qint64 topOf(int number) const { return m_geometry.top + m_paragraphs.before(number); }
    qint64 contentWidth() const;
    qint64 frameWidth() const;
    void notify() const;
    void noteInk(Paragraph& p, qint64 height, longclusters::Shown& shown, qreal from, qreal to, const QRectF& painted);

    QTextDocument* m_doc;
    std::shared_ptr<Account> m_account; // until the first change takes it
    Geometry m_geometry;
    int m_cursorWidth = 1;
    mutable HeightIndex<Paragraph> m_paragraphs;
    mutable std::vector<int> m_shown; // paragraphs with a layout
    mutable qsizetype m_shownCharacters = 0;
    mutable quint32 m_clock = 0;
    mutable quint32 m_keepFrom = 0; // the layouts of this use on are kept
    void setWide(Paragraph& p, qint64 width) const;
    mutable std::multiset<qint64> m_wide; // the paragraphs' wider than the page
    bool m_textChanged = false;
    // Every height is an estimate made from m_geometry but those of the
    // paragraphs laid out since, listed.
    mutable bool m_estimatesOnly = false;
    mutable std::vector<int> m_trueHeights;
    mutable bool m_drawing = false;
    mutable bool m_notifyPending = false;
    mutable bool m_sizeChanged = false;
    mutable std::vector<Change> m_changes;
    // The most that any paragraph's ink reached beyond it, px, and how far
    // a paint looks for it.
    int m_inkAbove = 0, m_inkBelow = 0;
    static constexpr int kInkReach = 512;
};

class TextLayout::Account {
public:
    HeightIndex<Paragraph> paragraphs; // their lengths; heights to be estimated
};

} // namespace kelvane
