// SPDX-FileCopyrightText: 2026 Seed 814351b9 maintainers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QStringView>
#include <QTextFormat>
#include <QtGlobal>

#include <type_traits>
#include <utility>
#include <vector>

class QTextBlock;
class QTextCharFormat;
class QTextDocument;
class QString;

namespace kelvane {

// The line ends of the text in a document. Each paragraph break is a
// character of the document, one position, and its own character format
// keeps the line end it stands for: the format goes with the break through
// every edit, undo and redo. No mark is the document's line end, the first
// line end of the text last set, or the platform's when it had none.
class LineEnds {
public:
    // The line ends a paragraph may have. None stands for no character of
    // the text: the break between two pieces of one long line (LinePieces).
    enum End : int { Lf, CrLf, Cr, ParagraphSeparator, FrameStart, FrameEnd, None };
    // The character format property of a break's mark.
    static constexpr int kMark = QTextFormat::UserProperty + 1;

    static int markOf(const QTextCharFormat& format);
    static QStringView textOf(int end);
    static constexpr End platform()
    {
#ifdef Q_OS_WIN
        return CrLf;
#else
        return Lf;
#endif
    }

    // Calls f with each of the breaks that the document makes a paragraph end
    // of, in order; CR LF is one break.
    template <class F>
    static void forEachBreak(QStringView text, F f);

    // Which breaks of a text need a mark, and the text's line end.
    struct Found {
        int lineEnd = -1; // the document's; none yet: the platform's
        std::vector<std::pair<int, int>> marks; // break number, its own line end
    };
    static Found scan(QStringView text);
    static void mark(QTextDocument* doc, const Found& found);

    // The document's line end, and whether some paragraph may end otherwise.
    int lineEnd() const { return m_lineEnd >= 0 ? m_lineEnd : platform(); }
    bool own() const { return m_own; }
    void set(int lineEnd, bool own)
    {
        m_lineEnd = lineEnd;
        m_own = own;
    }
    void noteOwn(bool own) { m_own |= own; }

    // The line end of each break of raw in turn: raw holds the document's
    // characters from the start of `first` or inside it, each paragraph
    // break as one U+2029.
    std::vector<quint8> of(const QString& raw, const QTextBlock& first) const;

private:
    int m_lineEnd = -1; // none yet: the platform's
    bool m_own = false;
};

template <class F>
void LineEnds::forEachBreak(QStringView text, F f)
{
    // f takes the break, and where it is if it asks for that.
    auto found = [&f](End end, qsizetype at) {
        if constexpr (std::is_invocable_v<F&, End, qsizetype>)
            f(end, at);
        else
            f(end);
    };
    const QChar* c = text.data();
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t ch = c[i].unicode();
        if (ch > u'\r' && ch < 0x2029)
            continue;
        switch (ch) {
        case u'\n': found(Lf, i); break;
        case u'\r':
            if (i + 1 < n && c[i + 1] == u'\n') {
                found(CrLf, i);
                ++i;
            } else {
                found(Cr, i);
            }
            break;
        case 0x2029: found(ParagraphSeparator, i); break;
        case 0xFDD0: found(FrameStart, i); break;
        case 0xFDD1: found(FrameEnd, i); break;
        default: break;
        }
    }
}

} // namespace kelvane
