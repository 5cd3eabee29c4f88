// SPDX-FileCopyrightText: 2026 Seed 814351b9 maintainers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>
#include <QtGlobal>

#include <vector>

class QTextBlock;
class QTextCursor;
class QTextDocument;

namespace kelvane {

class LineEnds;

// The document's text as plain text and back: every paragraph keeps its own
// line end (CR LF, CR, LF, U+2029, or one of the two frame marks, which the
// document also takes as paragraph breaks), and nothing else is changed.
class PlainText {
public:
    // Text in two parts, so that the second can run on another thread: the
    // characters read out of the document, each break's own line end noted
    // (GUI thread), then each line end written in (any thread, nothing but
    // the parts touched).
    struct Parts {
        QString raw;
        int lineEnd = 0;
        bool own = false;
        std::vector<quint8> ends;
    };
    static Parts read(const QTextDocument* doc, const LineEnds& ends);
    static QString join(Parts parts);

    // The characters of the range, each paragraph break written as its own
    // line end: join(read()) is this over the whole document.
    static QString of(const QTextCursor& range, const LineEnds& ends);
    // Puts text in place of the range's selection, each of its line ends kept.
    static void insert(QTextCursor& at, const QString& text, LineEnds& ends);

    // The text as other programs get it through the clipboard: an unpaired
    // surrogate (a byte of a file that was no UTF-8) is the replacement
    // character, not the toolkit's '?'.
    static QString forClipboard(QString text);

private:
    static void putLineEnds(QString& raw, const QTextBlock& first, const LineEnds& ends);
    static void putLineEnds(QString& raw, std::vector<quint8> ends);
    static void putLineEnd(QString& raw, QStringView end);
};

} // namespace kelvane
