// SPDX-FileCopyrightText: 2026 Seed 814351b9 maintainers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "layoutpause.h"

#include <QString>
#include <QTextCursor>

#include <memory>

class QTextEdit;

namespace kelvane {

// Find for a long text, in steps within a time budget, so that the
// window can paint between them: the search, piece by piece, then the
// layout of every paragraph before the match, which the document's own
// search and selecting the match would otherwise do in one go. finish()
// selects the match as Find does, with the same answer. The text must
// not change from construction to finish().
class FindSteps {
public:
    FindSteps(QTextEdit* box, const QString& text, int start);
    ~FindSteps();
    FindSteps(const FindSteps&) = delete;
    FindSteps& operator=(const FindSteps&) = delete;
    // Works until `budgetMs` has passed or one piece of layout is done;
    // true once nothing is left but finish().
    bool step(int budgetMs);
    // How far the work is, 0 to 1000.
    int permille() const;
    // Find's answer, the match selected.
    int finish();

    // The document's search reads a no-break space in the text as a plain
    // one, so the search text must read it the same way to find itself.
    static QString searchText(const QString& text);

private:
    bool searchPiece();
    bool searchCopy();
    bool layOutPiece();

    QTextEdit* m_box;
    QString m_needle;
    int m_start = 0;
    int m_end = 0;
    int m_read = 0; // the search has read the text up to here
    int m_readAt = 0; // the same in the document
    QString m_carry; // the end of the last piece read, where a match may begin
    QString m_text; // the whole text, when it is read at once
    int m_spaced = 0; // its no-break spaces read as spaces up to here
    bool m_whole = false;
    bool m_begun = false;
    int m_match = -1; // a position of the text
    int m_matchAt = 0; // the same in the document
    bool m_pieces = false; // the document may hold breaks between the pieces of a line
    QTextCursor m_cursor;
    int m_laidOut = 0; // characters known laid out
    std::unique_ptr<LayoutPause> m_pause;
    // Characters searched in one go; characters asked to be laid out in
    // one call (the toolkit lays out at least its own piece each time).
    static constexpr int kRead = 1 << 21;
    static constexpr int kLayOut = 20000;
    bool m_searched = false;
    bool m_done = false;
};

} // namespace kelvane
