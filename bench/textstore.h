// SPDX-FileCopyrightText: 2026 Seed 814351b9 maintainers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// A prototype of a text store for a large text, for the benchmarks only:
// the decoded text as pieces of immutable buffers (the file's, read in
// blocks, and one that typing appends to), each piece knowing its line
// feeds, so that a line is found by summing pieces and scanning one; the
// character formats as runs over the same positions; undo as the pieces
// and runs that each step took out and put in, so that no step copies text.

#include <QString>
#include <QStringView>
#include <QTextCharFormat>
#include <QtGlobal>

#include <algorithm>
#include <deque>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace bench {

// Items in order, in leaves of a bounded number of items, each leaf
// knowing its characters and breaks: the item at a position, or holding
// the n-th break, is found by summing whole leaves and then one leaf's
// items. (Two levels: a tree of such leaves would make the first sum
// logarithmic too; a file of a GiB has a few dozen leaves.)
//
// An Item has length(), breaks(), split(at) into two, and may join the
// next when joins(next) says so.
template <class Item>
class Spans {
public:
    explicit Spans(size_t leaf = 256) : m_leaf(std::max<size_t>(leaf, 2)) {}

    qint64 length() const { return m_length; }
    qint64 breaks() const { return m_breaks; }
    size_t items() const
    {
        size_t n = 0;
        for (const Leaf& l : m_leaves)
            n += l.items.size();
        return n;
    }

    struct Place {
        size_t leaf = 0;
        size_t index = 0;
        qint64 start = 0; // the item's first position
        qint64 breaksBefore = 0;
    };
    bool atEnd(const Place& p) const { return p.leaf >= m_leaves.size(); }
    const Item& item(const Place& p) const { return m_leaves[p.leaf].items[p.index]; }

    // The first item whose end (its characters and breaks so far) `passes`,
    // or the end; whole leaves skipped on their sums.
    template <typename Passes>
    Place find(Passes passes) const
    {
        Place p;
        for (; p.leaf < m_leaves.size(); ++p.leaf) {
            const Leaf& leaf = m_leaves[p.leaf];
            if (passes(p.start + leaf.length, p.breaksBefore + leaf.breaks)) {
                for (;; ++p.index) {
                    const Item& it = leaf.items[p.index];
                    if (passes(p.start + it.length(), p.breaksBefore + it.breaks()))
                        return p;
                    p.start += it.length();
                    p.breaksBefore += it.breaks();
                }
            }
            p.start += leaf.length;
            p.breaksBefore += leaf.breaks;
        }
        return p;
    }
    // The item holding `position`, or the end.
    Place at(qint64 position) const
    {
        return find([position](qint64 end, qint64) { return position < end; });
    }
    // The item holding break number n, counted from 0, or the end.
    Place atBreak(qint64 n) const
    {
        return find([n](qint64, qint64 breaks) { return n < breaks; });
    }

    // False once past the last item.
    bool next(Place& p) const
    {
        const Item& it = item(p);
        p.start += it.length();
        p.breaksBefore += it.breaks();
        if (++p.index == m_leaves[p.leaf].items.size()) {
            ++p.leaf;
            p.index = 0;
        }
        return !atEnd(p);
    }

    // Calls f(item, start) for each item that overlaps [from, to).
    template <class F>
    void forEach(qint64 from, qint64 to, F f) const
    {
        if (from >= to)
            return;
        Place p = at(from);
        for (bool more = !atEnd(p); more && p.start < to; more = next(p))
            f(item(p), p.start);
    }

    // The items of [from, to), the first and last cut to it.
    std::vector<Item> copy(qint64 from, qint64 to) const
    {
        std::vector<Item> out;
        forEach(from, to, [&](const Item& it, qint64 start) {
            Item piece = it;
            if (start + piece.length() > to)
                piece = piece.split(to - start).first;
            if (start < from)
                piece = piece.split(from - start).second;
            out.push_back(piece);
        });
        return out;
    }

    // Puts `items` in place of the `removed` positions from `at`, and
    // gives back the items taken out.
    std::vector<Item> replace(qint64 at, qint64 removed, std::vector<Item> items)
    {
        Place b = boundary(at);
        const Place e = boundary(at + removed);
        std::vector<Item> out;
        // Taken out: from b to e, across leaves.
        if (b.leaf < m_leaves.size()) {
            if (b.leaf == e.leaf) {
                auto& v = m_leaves[b.leaf].items;
                out.assign(v.begin() + qsizetype(b.index), v.begin() + qsizetype(e.index));
                v.erase(v.begin() + qsizetype(b.index), v.begin() + qsizetype(e.index));
            } else {
                auto& first = m_leaves[b.leaf].items;
                out.assign(first.begin() + qsizetype(b.index), first.end());
                first.erase(first.begin() + qsizetype(b.index), first.end());
                size_t l = b.leaf + 1;
                for (; l < e.leaf && l < m_leaves.size(); ++l)
                    out.insert(out.end(), m_leaves[l].items.begin(), m_leaves[l].items.end());
                if (l < m_leaves.size()) {
                    auto& last = m_leaves[l].items;
                    out.insert(out.end(), last.begin(), last.begin() + qsizetype(e.index));
                    last.erase(last.begin(), last.begin() + qsizetype(e.index));
                }
                m_leaves.erase(m_leaves.begin() + qsizetype(b.leaf) + 1, m_leaves.begin() + qsizetype(l));
            }
        }
        // Put in where b was.
        if (b.leaf >= m_leaves.size()) {
            if (m_leaves.empty())
                m_leaves.emplace_back();
            b.leaf = m_leaves.size() - 1;
            b.index = m_leaves[b.leaf].items.size();
        }
        auto& v = m_leaves[b.leaf].items;
        const size_t n = items.size();
        v.insert(v.begin() + qsizetype(b.index), items.begin(), items.end());
        // The seams joined where the items allow it.
        size_t end = b.index + n;
        if (end < v.size() && end > 0 && v[end - 1].joins(v[end])) {
            v[end - 1].join(v[end]);
            v.erase(v.begin() + qsizetype(end));
        }
        if (b.index > 0 && b.index < v.size() && v[b.index - 1].joins(v[b.index])) {
            v[b.index - 1].join(v[b.index]);
            v.erase(v.begin() + qsizetype(b.index));
        }
        settle(b.leaf);
        return out;
    }

    // Every item, for the self-check: whether each leaf's sums are its items'.
    bool consistent() const
    {
        qint64 length = 0, breaks = 0;
        for (const Leaf& l : m_leaves) {
            qint64 ll = 0, lb = 0;
            for (const Item& it : l.items) {
                ll += it.length();
                lb += it.breaks();
                if (it.length() <= 0)
                    return false;
            }
            if (ll != l.length || lb != l.breaks || l.items.empty() || l.items.size() > m_leaf)
                return false;
            length += ll;
            breaks += lb;
        }
        return length == m_length && breaks == m_breaks;
    }

private:
    struct Leaf {
        std::vector<Item> items;
        qint64 length = 0;
        qint64 breaks = 0;
    };

    // Where an item starts at `position`, the one holding it cut in two.
    Place boundary(qint64 position)
    {
        Place p = at(position);
        if (atEnd(p) || p.start == position)
            return p;
        auto& v = m_leaves[p.leaf].items;
        auto [a, b] = v[p.index].split(position - p.start);
        p.breaksBefore += a.breaks();
        v[p.index] = a;
        v.insert(v.begin() + qsizetype(p.index) + 1, b);
        ++p.index;
        p.start = position;
        return p;
    }

    // The leaves about `leaf` summed again, emptied ones dropped and full
    // ones halved; then the totals.
    void settle(size_t leaf)
    {
        const size_t from = leaf > 0 ? leaf - 1 : 0;
        size_t to = std::min(leaf + 2, m_leaves.size());
        for (size_t l = from; l < to;) {
            Leaf& f = m_leaves[l];
            if (f.items.empty()) {
                m_leaves.erase(m_leaves.begin() + qsizetype(l));
                --to;
                continue;
            }
            if (f.items.size() > m_leaf) {
                Leaf rest;
                const size_t keep = m_leaf / 2;
                rest.items.assign(f.items.begin() + qsizetype(keep), f.items.end());
                f.items.resize(keep);
                m_leaves.insert(m_leaves.begin() + qsizetype(l) + 1, std::move(rest));
                ++to;
            }
            Leaf& g = m_leaves[l];
            g.length = g.breaks = 0;
            for (const Item& it : g.items) {
                g.length += it.length();
                g.breaks += it.breaks();
            }
            ++l;
        }
        m_length = m_breaks = 0;
        for (const Leaf& l : m_leaves) {
            m_length += l.length;
            m_breaks += l.breaks;
        }
    }

    std::vector<Leaf> m_leaves;
    size_t m_leaf;
    qint64 m_length = 0;
    qint64 m_breaks = 0;
};

// Line feeds in a run of characters.
qint64 countLineFeeds(const char16_t* data, qint64 size);

// Characters of a buffer that outlives the store; its breaks are its line
// feeds (a CR LF ends its line at the LF).
struct Piece {
    const char16_t* data = nullptr;
    qint64 size = 0;
    qint64 lineFeeds = 0;

    // Pieces made longer than this by joining would slow the scan for a line.
    static constexpr qint64 kJoined = 1 << 16;

    qint64 length() const { return size; }
    qint64 breaks() const { return lineFeeds; }
    std::pair<Piece, Piece> split(qint64 at) const
    {
        // Counted in the shorter part.
        const qint64 head = at <= size / 2 ? countLineFeeds(data, at) : lineFeeds - countLineFeeds(data + at, size - at);
        return {Piece{data, at, head}, Piece{data + at, size - at, lineFeeds - head}};
    }
    bool joins(const Piece& next) const { return data + size == next.data && size + next.size <= kJoined; }
    void join(const Piece& next)
    {
        size += next.size;
        lineFeeds += next.lineFeeds;
    }
};

// Characters of one format, a number in the store's table.
struct Run {
    qint64 size = 0;
    int format = 0;

    qint64 length() const { return size; }
    qint64 breaks() const { return 0; }
    std::pair<Run, Run> split(qint64 at) const { return {Run{at, format}, Run{size - at, format}}; }
    bool joins(const Run& next) const { return format == next.format; }
    void join(const Run& next) { size += next.size; }
};

// Text that the loader hands over: one buffer and its pieces, in order.
struct Loaded {
    QString text;
    std::vector<Piece> pieces; // into text
    bool replacesAll = false; // what came before was no text of the file
};

// The pieces of a buffer: at most `piece` characters each, ending after a
// line feed where one is in the last eighth, never between the halves of a
// surrogate pair.
std::vector<Piece> cutPieces(const QString& text, qint64 piece = 1 << 16);

// On a worker, which touches nothing but its own file and buffers: the
// file read in blocks (the first a small one, for a first screen soon),
// each cut where a character ends (after a line feed where it can),
// decoded as UTF-8 and handed over with its pieces. A file that is not
// valid UTF-8 throughout (stray bytes, a code page, a UTF-16 mark) is read
// again whole by the editor's own reading, which chooses the encoding, and
// handed over as a whole in place of what came before. Throws
// runtime::Failure as that reading does.
void loadText(const QString& path, const std::function<void(Loaded)>& hand, qint64 firstBlock = 64 << 10,
              qint64 block = 4 << 20, qint64 piece = 1 << 16);

class TextStore {
public:
    // Leaves of `leaf` items; small ones for the self-check.
    explicit TextStore(size_t leaf = 256);

    // ---- Loading (no undo step) ----
    void clear();
    // At the end, in the typing format.
    void append(Loaded loaded);

    // ---- Reading ----
    qint64 length() const { return m_pieces.length(); }
    qint64 lineCount() const { return m_pieces.breaks() + 1; }
    QString text(qint64 from, qint64 to) const;
    QString text() const { return text(0, length()); }
    qint64 lineOf(qint64 position) const;
    qint64 lineStart(qint64 line) const;
    // Without its line end (LF or CR LF).
    QString lineText(qint64 line) const;
    // Case-insensitive, as the document's own search; -1 when not found.
    qint64 find(QStringView needle, qint64 from) const;

    // ---- Editing, each an undo step ----
    // In `format`, or the format of the character before (the first one's at the start).
    void insert(qint64 at, QStringView text, int format = -1);
    void remove(qint64 from, qint64 to);
    void mergeFormat(qint64 from, qint64 to, const QTextCharFormat& format);
    bool undo();
    bool redo();
    size_t undoSteps() const { return m_undo.size(); }

    // ---- Formats ----
    int formatAt(qint64 position) const;
    const QTextCharFormat& format(int id) const { return m_formats[size_t(id)]; }
    int formatId(const QTextCharFormat& format);
    size_t runs() const { return m_runs.items(); }
    size_t pieces() const { return m_pieces.items(); }

    // Whether the leaves' sums hold (self-check).
    bool consistent() const { return m_pieces.consistent() && m_runs.consistent() && m_runs.length() == length(); }

private:
    struct Step {
        qint64 at = 0;
        bool text = true; // pieces change, not only runs
        std::vector<Piece> piecesOut, piecesIn;
        std::vector<Run> runsOut, runsIn;
    };
    static qint64 lengthOf(const std::vector<Piece>& v);
    static qint64 lengthOf(const std::vector<Run>& v);
    void apply(const Step& step, bool back);
    // The last step of `from` undone (back) or done again, moved onto `to`.
    bool replay(std::vector<Step>& from, std::vector<Step>& to, bool back);
    Piece keep(QStringView text);

    size_t m_leaf;
    Spans<Piece> m_pieces;
    Spans<Run> m_runs;
    std::deque<QString> m_buffers; // every buffer a piece may point into
    std::vector<std::unique_ptr<char16_t[]>> m_added;
    qint64 m_addedUsed = 0;
    qint64 m_addedSize = 0;
    std::vector<QTextCharFormat> m_formats;
    std::vector<Step> m_undo, m_redo;
};

} // namespace bench
