// SPDX-FileCopyrightText: 2026 Seed 814351b9 maintainers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QTextBlock>
#include <QTextDocument>

namespace kelvane {

// The paragraphs a change of a document made new, for whatever keeps an
// account of each paragraph. [from, from + charsRemoved) of the old text is
// now [from, from + charsAdded): the paragraphs that overlap it, `old` of
// them from `first` on among the `oldCount` there were, are now the `fresh`
// ones from `head` to `tail`; the others are the ones there were,
// renumbered. Not `fits` where the counts cannot be so: read them all again.
struct ParagraphChange {
    QTextBlock head, tail;
    int first = 0, old = 0, fresh = 0;
    bool fits = false;

    ParagraphChange(const QTextDocument* doc, int from, int charsAdded, int oldCount)
    {
        const int count = doc->blockCount();
        head = doc->findBlock(from);
        tail = doc->findBlock(from + charsAdded);
        if (!tail.isValid())
            tail = doc->lastBlock();
        first = head.isValid() ? head.blockNumber() : count - 1;
        fresh = tail.blockNumber() - first + 1;
        old = fresh - (count - oldCount);
        fits = old >= 1 && fresh >= 1 && first + old <= oldCount;
    }
};

} // namespace kelvane
