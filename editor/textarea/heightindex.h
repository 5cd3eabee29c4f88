// SPDX-FileCopyrightText: 2026 Seed 814351b9 maintainers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "mappedallocator.h"

#include <QtGlobal>

#include <algorithm>
#include <memory>
#include <type_traits>
#include <vector>

namespace kelvane {

// A run of paragraphs, each a value T with a height in any unit, so that
// the top of a paragraph (the sum of the heights before it), the paragraph
// at a given height and a paragraph's value are found in logarithmic time,
// and a height changes, or paragraphs come in and go, in as much (and as
// many as come): an Enter in tens of millions of paragraphs moves no array
// of them. The paragraphs are kept in chunks of at most kChunk, in order,
// with Fenwick trees of the chunks' counts and sums; only a change that
// makes or removes chunks reckons the trees again, in time linear in the
// chunks (a thousandth of the paragraphs).
template <class T>
class HeightIndex {
public:
    static constexpr int kChunk = 1024;

    HeightIndex() = default;
    HeightIndex(const HeightIndex&) = delete;
    HeightIndex& operator=(const HeightIndex&) = delete;

    // In constant time: made elsewhere (on another thread), taken here.
    void swap(HeightIndex& other) noexcept
    {
        m_chunks.swap(other.m_chunks);
        m_counts.swap(other.m_counts);
        m_sums.swap(other.m_sums);
        std::swap(m_span, other.m_span);
        std::swap(m_count, other.m_count);
        m_free.swap(other.m_free);
        m_slabs.swap(other.m_slabs);
    }

    int size() const { return m_count; }
    bool empty() const { return m_count == 0; }

    // In linear time: paragraph i's value filled by make(i, value), which
    // gives its height.
    template <class F>
    void assign(int n, F make)
    {
        m_chunks.clear();
        m_free.clear();
        m_slabs.clear();
        m_count = 0;
        replace(0, 0, n, make);
    }

    // The `old` paragraphs from `first` on give way to `fresh` ones, made
    // in order by make(i, value) as in assign, or by make(i, value, was):
    // the first of them are written over the old ones, whose value `value`
    // still holds and whose height is `was` (-1 for the others).
    template <class F>
    void replace(int first, int old, int fresh, F make)
    {
        Q_ASSERT(first >= 0 && old >= 0 && fresh >= 0 && first + old <= m_count);
        // As many as there were are written over them where they are (a
        // format of the whole text moves nothing); the rest come or go.
        const int same = std::min(old, fresh);
        overwrite(first, same, make);
        if (old == fresh)
            return;
        insert(first + same, old - same, fresh - same,
               [&make, same](int i, T& value) { return call(make, same + i, value, -1); });
    }

private:
    template <class F>
    static qint64 call(F& make, int i, T& value, qint64 was)
    {
        if constexpr (std::is_invocable_v<F&, int, T&, qint64>)
            return make(i, value, was);
        else
            return make(i, value);
    }

    template <class F>
    void overwrite(int first, int n, F make)
    {
        if (n == 0)
            return;
        auto [c, o] = locate(first);
        qint64 delta = 0;
        for (int i = 0; i < n; ++i, ++o) {
            Chunk* chunk = m_chunks[size_t(c)];
            if (o == chunk->count) {
                chunk->sum += delta;
                update(c, 0, delta);
                delta = 0;
                chunk = m_chunks[size_t(++c)];
                o = 0;
            }
            const qint64 was = chunk->heights[o];
            chunk->heights[o] = call(make, i, chunk->values[o], was);
            delta += chunk->heights[o] - was;
        }
        m_chunks[size_t(c)]->sum += delta;
        update(c, 0, delta);
    }

    template <class F>
    void insert(int first, int old, int fresh, F make)
    {
        if (m_chunks.empty()) {
            m_chunks.push_back(allocate());
            m_chunks.back()->count = 0;
            reckon();
        }
        const auto [c0, o0] = locate(first);
        Chunk* head = m_chunks[size_t(c0)];
        if (o0 + old <= head->count && head->count - old + fresh <= kChunk) {
            // Within its chunk: no chunk made or removed but an emptied one.
            head->shift(o0 + old, fresh - old);
            const qint64 was = head->sum;
            head->count += fresh - old;
            for (int i = 0; i < fresh; ++i)
                head->heights[o0 + i] = call(make, i, head->values[o0 + i], -1);
            head->resum();
            m_count += fresh - old;
            if (head->count == 0 && m_chunks.size() > 1) {
                release(head);
                m_chunks.erase(m_chunks.begin() + c0);
                reckon();
            } else {
                update(c0, fresh - old, head->sum - was);
            }
            return;
        }
        // What follows the old paragraphs, from the chunk they end in.
        const auto [c1, o1] = locate(first + old);
        Chunk* end = m_chunks[size_t(c1)];
        std::vector<T> tailValues(end->values + o1, end->values + end->count);
        std::vector<qint64> tailHeights(end->heights + o1, end->heights + end->count);
        // Written from the head's first old paragraph on, into chunks of
        // their own after it.
        std::vector<Chunk*> made{head};
        Chunk* at = head;
        at->count = o0;
        auto room = [&] {
            if (at->count == kChunk) {
                at->resum();
                at = allocate();
                at->count = 0;
                made.push_back(at);
            }
        };
        for (int i = 0; i < fresh; ++i) {
            room();
            at->heights[at->count] = make(i, at->values[at->count]);
            ++at->count;
        }
        for (size_t i = 0; i < tailValues.size(); ++i) {
            room();
            at->values[at->count] = std::move(tailValues[i]);
            at->heights[at->count] = tailHeights[i];
            ++at->count;
        }
        at->resum();
        // A chunk that filled is shared with the one it spilled into, so
        // that the next key there finds room.
        if (made.size() >= 2 && at->count < kChunk / 2) {
            Chunk* full = made[made.size() - 2];
            const int moved = (full->count - at->count) / 2;
            at->shift(0, moved);
            std::move(full->values + full->count - moved, full->values + full->count, at->values);
            std::move(full->heights + full->count - moved, full->heights + full->count, at->heights);
            full->count -= moved;
            at->count += moved;
            full->resum();
            at->resum();
        }
        for (int c = c0 + 1; c <= c1; ++c)
            release(m_chunks[size_t(c)]);
        // A short last chunk takes in the one after it where both fit.
        const size_t next = size_t(c1) + 1;
        if (next < m_chunks.size() && at->count + m_chunks[next]->count <= kChunk) {
            Chunk* n = m_chunks[next];
            std::move(n->values, n->values + n->count, at->values + at->count);
            std::move(n->heights, n->heights + n->count, at->heights + at->count);
            at->count += n->count;
            at->resum();
            release(n);
            m_chunks.erase(m_chunks.begin() + qsizetype(next));
        }
        made.erase(std::remove_if(made.begin(), made.end(),
                                  [this](Chunk* c) {
                                      if (c->count > 0)
                                          return false;
                                      release(c);
                                      return true;
                                  }),
                   made.end());
        m_chunks.erase(m_chunks.begin() + c0, m_chunks.begin() + c1 + 1);
        m_chunks.insert(m_chunks.begin() + c0, made.begin(), made.end());
        m_count += fresh - old;
        reckon();
    }

public:
    T& operator[](size_t index)
    {
        const auto [c, o] = locate(int(index));
        return m_chunks[size_t(c)]->values[o];
    }
    const T& operator[](size_t index) const
    {
        const auto [c, o] = locate(int(index));
        return m_chunks[size_t(c)]->values[o];
    }
    qint64 height(int index) const
    {
        const auto [c, o] = locate(index);
        return m_chunks[size_t(c)]->heights[o];
    }
    void setHeight(int index, qint64 height)
    {
        const auto [c, o] = locate(index);
        Chunk* chunk = m_chunks[size_t(c)];
        const qint64 delta = height - chunk->heights[o];
        chunk->heights[o] = height;
        chunk->sum += delta;
        update(c, 0, delta);
    }
    // Every paragraph's value and height through f(value, height), in order.
    template <class F>
    void forEach(F f)
    {
        for (Chunk* c : m_chunks) {
            for (int i = 0; i < c->count; ++i)
                f(c->values[i], c->heights[i]);
            c->resum();
        }
        reckon();
    }

    // The values of the paragraphs [from, to) through f(value), in order.
    template <class F>
    void forRange(int from, int to, F f)
    {
        if (from >= to)
            return;
        auto [c, o] = locate(from);
        for (int n = from; n < to; ++o, ++n) {
            if (o == m_chunks[size_t(c)]->count) {
                ++c;
                o = 0;
            }
            f(m_chunks[size_t(c)]->values[o]);
        }
    }

    // The sum of the heights before `index`.
    qint64 before(int index) const
    {
        if (m_chunks.empty())
            return 0;
        const auto [c, o] = locate(index);
        const Chunk* chunk = m_chunks[size_t(c)];
        qint64 sum = prefix(m_sums, size_t(c));
        for (int i = 0; i < o; ++i)
            sum += chunk->heights[i];
        return sum;
    }
    qint64 total() const { return m_chunks.empty() ? 0 : prefix(m_sums, m_chunks.size()); }
    // The paragraph that the height `y` falls in: the last whose top is at
    // or above it; 0 above the first, the last one below the end.
    int at(qint64 y) const
    {
        if (m_count == 0)
            return -1;
        size_t c = 0;
        int index = 0;
        for (size_t step = m_span; step > 0; step /= 2) {
            if (c + step < m_sums.size() && m_sums[c + step] <= y) {
                c += step;
                y -= m_sums[c];
                index += int(m_counts[c]);
            }
        }
        if (c == m_chunks.size())
            return m_count - 1;
        const Chunk* chunk = m_chunks[c];
        int i = 0;
        while (i < chunk->count && chunk->heights[i] <= y)
            y -= chunk->heights[i++];
        return std::min(index + i, m_count - 1);
    }

private:
    struct Chunk {
        int count = 0;
        qint64 sum = 0;
        qint64 heights[kChunk];
        T values[kChunk];
        // The values from `from` on moved by `by` places.
        void shift(int from, int by)
        {
            if (by > 0) {
                std::move_backward(values + from, values + count, values + count + by);
                std::move_backward(heights + from, heights + count, heights + count + by);
            } else if (by < 0) {
                std::move(values + from, values + count, values + from + by);
                std::move(heights + from, heights + count, heights + from + by);
            }
        }
        void resum()
        {
            sum = 0;
            for (int i = 0; i < count; ++i)
                sum += heights[i];
        }
    };
    // Chunks come from slabs mapped from the system, so that what a large
    // text's layout held goes back to it with the layout.
    static constexpr size_t kSlab = std::max<size_t>(MappedAllocator<Chunk>::kLarge / sizeof(Chunk) + 1, 8);
    using Slab = std::vector<Chunk, MappedAllocator<Chunk>>;

    Chunk* allocate()
    {
        if (m_free.empty()) {
            m_slabs.push_back(std::make_unique<Slab>(kSlab));
            for (Chunk& c : *m_slabs.back())
                m_free.push_back(&c);
        }
        Chunk* c = m_free.back();
        m_free.pop_back();
        return c;
    }
    void release(Chunk* c) { m_free.push_back(c); }

    // The chunk that holds paragraph `index` and its place there; the end
    // is past the last chunk's last.
    std::pair<int, int> locate(int index) const
    {
        size_t c = 0;
        qint64 rest = index;
        for (size_t step = m_span; step > 0; step /= 2) {
            if (c + step < m_counts.size() && m_counts[c + step] <= rest) {
                c += step;
                rest -= m_counts[c];
            }
        }
        if (c == m_chunks.size())
            return {int(c) - 1, m_chunks.back()->count};
        return {int(c), int(rest)};
    }
    static qint64 prefix(const std::vector<qint64>& tree, size_t n)
    {
        qint64 sum = 0;
        for (size_t i = n; i > 0; i -= i & (~i + 1))
            sum += tree[i];
        return sum;
    }
    void update(int chunk, qint64 count, qint64 sum)
    {
        for (size_t i = size_t(chunk) + 1; i < m_counts.size(); i += i & (~i + 1)) {
            m_counts[i] += count;
            m_sums[i] += sum;
        }
    }
    // Both trees again, in linear time.
    void reckon()
    {
        const size_t n = m_chunks.size();
        m_counts.assign(n + 1, 0);
        m_sums.assign(n + 1, 0);
        for (size_t i = 1; i <= n; ++i) {
            m_counts[i] += m_chunks[i - 1]->count;
            m_sums[i] += m_chunks[i - 1]->sum;
            const size_t up = i + (i & (~i + 1));
            if (up <= n) {
                m_counts[up] += m_counts[i];
                m_sums[up] += m_sums[i];
            }
        }
        m_span = 1;
        while (m_span * 2 <= n)
            m_span *= 2;
    }

    std::vector<Chunk*> m_chunks;
    std::vector<qint64> m_counts{0}, m_sums{0}; // 1-based
    size_t m_span = 1;
    int m_count = 0;
    std::vector<Chunk*> m_free;
    std::vector<std::unique_ptr<Slab>> m_slabs;
};

} // namespace kelvane
