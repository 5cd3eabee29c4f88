// SPDX-FileCopyrightText: 2026 Seed 814351b9 maintainers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "textlayout.h"

#include <QFont>
#include <QTextCharFormat>
#include <QTextDocument>
#include <QTextOption>

#include <functional>
#include <memory>

namespace kelvane {

// The text area's document built from a text away from the widget, so that
// it can run on another thread: what the area's next document must be like
// is read on the GUI thread (RichTextBox::recipe), the document is built
// here (any thread, no widget touched), and the area takes it
// (RichTextBox::adopt). The result is the one setText gives, character,
// format and line end alike.
class DocumentBuilder {
public:
    struct Recipe {
        QTextCharFormat typing; // the caret's format, which every character takes
        QFont font;
        QTextOption option;
        qreal margin = 0;
        qreal indent = 0;
        bool designMetrics = false;
        bool undo = true;
    };
    struct Built {
        std::unique_ptr<QTextDocument> document; // parentless
        int lineEnd = -1;
        bool ownEnds = false;
        std::shared_ptr<TextLayout::Account> paragraphs; // when made beside it
    };
    // `going` is called with the characters taken so far between pieces of
    // about `piece` characters; when it answers false the work stops and
    // the result holds no document.
    // Memory that runs out throws std::bad_alloc, from the thread that
    // reads the line ends too.
    static Built build(const QString& text, const Recipe& recipe,
                       const std::function<bool(qsizetype)>& going = {}, qsizetype piece = 1 << 20);
};

} // namespace kelvane
