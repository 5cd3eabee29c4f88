// SPDX-FileCopyrightText: 2026 Seed 814351b9 maintainers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "documentbuilder.h"

#include "lineends.h"
#include "linepieces.h"

#include <QTextCursor>

#include <algorithm>
#include <exception>
#include <thread>

namespace kelvane {

namespace {

// Where a piece of the text may end: after an LF, or failing one nearby,
// anywhere but inside CR LF or a surrogate pair, so that every piece ends
// where setPlainText would see the same break or none.
qsizetype pieceEnd(QStringView text, qsizetype from, qsizetype piece)
{
    const qsizetype n = text.size();
    if (n - from <= piece)
        return n;
    qsizetype end = from + piece;
    for (qsizetype i = end; i < n && i < end + 4096; ++i) {
        if (text[i] == u'\n')
            return i + 1;
    }
    while (end < n && ((text[end - 1] == u'\r' && text[end] == u'\n')
                       || (text[end].isLowSurrogate() && text[end - 1].isHighSurrogate())))
        ++end;
    return end;
}

} // namespace

DocumentBuilder::Built DocumentBuilder::build(const QString& text, const Recipe& recipe,
                                              const std::function<bool(qsizetype)>& going, qsizetype piece)
{
    Built built;
    // The line ends are read meanwhile on a thread of their own, from its
    // own copy of the text: "implicitly shared classes can safely be copied
    // across threads" (Qt's "Thread-Support in Qt Modules"). What it throws
    // is thrown here, as nothing may leave a thread's function.
    LineEnds::Found ends;
    std::exception_ptr scanFailed;
    struct Joined {
        std::thread t;
        ~Joined()
        {
            if (t.joinable())
                t.join();
        }
    } scan{std::thread([&ends, &scanFailed, copy = text] {
        try {
            ends = LineEnds::scan(copy);
        } catch (...) {
            scanFailed = std::current_exception();
        }
    })};

    // The long lines are cut into pieces as the text goes in.
    const std::vector<LinePieces::Cut> cuts = LinePieces::cuts(text);
    auto doc = std::make_unique<QTextDocument>();
    doc->setDefaultFont(recipe.font);
    doc->setDocumentMargin(recipe.margin);
    doc->setIndentWidth(recipe.indent);
    doc->setUseDesignMetrics(recipe.designMetrics);
    doc->setUndoRedoEnabled(false);
    {
        // What setPlainText does, piece by piece: the text goes in with the
        // document's plain format, then every character takes the caret's.
        QTextCursor at(doc.get());
        const QTextCharFormat plain = at.charFormat();
        at.beginEditBlock();
        size_t next = 0;
        for (qsizetype from = 0; from < text.size();) {
            const qsizetype end = pieceEnd(text, from, std::max<qsizetype>(piece, 1));
            at.insertText(cuts.empty() ? text.mid(from, end - from) : LinePieces::withCuts(text, cuts, next, from, end));
            from = end;
            if (going && !going(from))
                return built;
        }
        // Most often the caret's format is the plain one the text went in
        // with, and there is nothing to change.
        if (recipe.typing != plain) {
            at.select(QTextCursor::Document);
            at.setCharFormat(recipe.typing);
        }
        at.endEditBlock();
    }
    scan.t.join();
    if (scanFailed)
        std::rethrow_exception(scanFailed);
    // The option set once the text is in: the document lays nothing out meanwhile.
    doc->setDefaultTextOption(recipe.option);
    LinePieces::markBreaks(doc.get(), ends, cuts);
    built.lineEnd = ends.lineEnd;
    built.ownEnds = !ends.marks.empty();
    doc->setUndoRedoEnabled(recipe.undo);
    doc->setModified(false);
    built.document = std::move(doc);
    return built;
}

} // namespace kelvane
