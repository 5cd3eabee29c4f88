// SPDX-FileCopyrightText: 2026 Seed 814351b9 maintainers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "mappedallocator.h"

#include <QtGlobal>

#include <algorithm>
#include <vector>

namespace kelvane {

// The heights of a run of paragraphs, in any unit, so that the top of a
// paragraph (the sum of the heights before it) and the paragraph at a given
// height are found in logarithmic time, and one height changes in as much:
// a Fenwick tree.
class HeightIndex {
public:
    // In linear time, from heightOf(0) ... heightOf(n - 1).
    template <class F>
    void assign(size_t n, F heightOf)
    {
        m_tree.assign(n + 1, 0);
        for (size_t i = 0; i < n; ++i) {
            m_tree[i + 1] += heightOf(i);
            const size_t up = (i + 1) + ((i + 1) & (~(i + 1) + 1));
            if (up < m_tree.size())
                m_tree[up] += m_tree[i + 1];
        }
        m_span = 1;
        while (m_span * 2 < m_tree.size())
            m_span *= 2;
    }
    int size() const { return int(m_tree.size()) - 1; }
    void add(int index, qint64 delta)
    {
        for (size_t i = size_t(index) + 1; i < m_tree.size(); i += i & (~i + 1))
            m_tree[i] += delta;
    }
    // The sum of the heights before `index`.
    qint64 before(int index) const
    {
        qint64 sum = 0;
        for (size_t i = size_t(index); i > 0; i -= i & (~i + 1))
            sum += m_tree[i];
        return sum;
    }
    qint64 total() const { return before(size()); }
    // The paragraph that the height `y` falls in: the last whose top is at
    // or above it; 0 above the first, the last one below the end.
    int at(qint64 y) const
    {
        if (size() == 0)
            return -1;
        size_t index = 0;
        for (size_t step = m_span; step > 0; step /= 2) {
            if (index + step < m_tree.size() && m_tree[index + step] <= y) {
                index += step;
                y -= m_tree[index];
            }
        }
        return std::min(int(index), size() - 1);
    }

private:
    std::vector<qint64, MappedAllocator<qint64>> m_tree; // 1-based
    size_t m_span = 1;
};

} // namespace kelvane
