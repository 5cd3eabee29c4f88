// SPDX-FileCopyrightText: 2026 Seed 814351b9 maintainers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>
#include <QTextCursor>

class QTextEdit;

namespace kelvane {

// Find for a long text, in steps within a time budget, so that the
// window can paint between them and Cancel can stop it: the search, piece
// by piece. finish() selects the match as Find does, with the same answer.
// The text must not change from construction to finish().
class FindSteps {
public:
    FindSteps(QTextEdit* box, const QString& text, int start);
    FindSteps(const FindSteps&) = delete;
    FindSteps& operator=(const FindSteps&) = delete;
    // Works until `budgetMs` has passed; true once nothing is left but finish().
    bool step(int budgetMs);
    // How far the work is, 0 to 1000.
    int permille() const;
    // Find's answer, the match selected.
    int finish();

private:
    void searchPiece();
    void selectMatch(int match);

    QTextEdit* m_box;
    QString m_needle;
    int m_start = 0; // a position of the text, as Find's answer is
    int m_from = 0; // the same in the document
    int m_end = 0; // the document's
    int m_read = 0; // the search has read the document up to here
    int m_readText = 0; // the same in the text
    QString m_carry; // the end of the last piece read, where a match may begin
    int m_match = -1;
    QTextCursor m_cursor;
    // Characters searched in one go: a few milliseconds.
    static constexpr int kRead = 1 << 19;
    bool m_done = false;
};

} // namespace kelvane
