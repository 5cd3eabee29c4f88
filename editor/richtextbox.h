// SPDX-FileCopyrightText: 2026 Seed 814351b9 maintainers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <QTextOption>

#include <functional>
#include <memory>
#include <utility>
#include <vector>

class QTextBlock;

namespace kelvane {

// The editor's rich text area: a QTextEdit with the properties that the
// editor's commands set and read.
class RichTextBox : public QTextEdit {
    Q_OBJECT

public:
    explicit RichTextBox(QWidget* parent = nullptr);

    // ---- Plain text ----
    // Text gives back exactly the string that setText put in: every
    // paragraph keeps its own line end (CR LF, CR, LF, U+2029, or one of the
    // two frame marks, which the document also takes as paragraph breaks),
    // and nothing else is changed. A paragraph made in the editor ends with
    // lineEnd(). In the document each line end is one position.
    QString Text() const;
    void setText(const QString& text);
    // The characters of the range, each paragraph break written as its own
    // line end: Text() is this over the whole document.
    QString plainText(const QTextCursor& range) const;
    // Puts text in place of the range's selection, each of its line ends kept.
    void insertPlainText(QTextCursor& at, const QString& text);
    using QTextEdit::insertPlainText;

    // Text in two parts, so that the second can run on another thread: the
    // characters read out of the document, each break's own line end noted
    // (GUI thread), then each line end written in (any thread, nothing but
    // the parts touched).
    struct RawText {
        QString raw;
        int lineEnd = 0;
        bool own = false;
        std::vector<quint8> ends;
    };
    RawText rawText() const;
    static QString Text(RawText parts);

    // The line end of the paragraphs made in the editor: the first line end
    // of the text last set, or the platform's when it had none.
    QString lineEnd() const;

    // ---- A new text built away from the widget ----
    // setText in three parts, so that the costly middle one can run on
    // another thread: what the area's next document must be like (read on
    // the GUI thread), the document built from the text (any thread, no
    // widget touched), and the area taking it (GUI thread). The result is
    // the one setText gives, character, format and line end alike.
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
        QTextOption::WrapMode wrap = QTextOption::WordWrap;
    };
    Recipe recipe() const;
    // `going` is called with the characters taken so far between pieces of
    // about `piece` characters; when it answers false the work stops and
    // the result holds no document.
    static Built build(const QString& text, const Recipe& recipe,
                       const std::function<bool(qsizetype)>& going = {}, qsizetype piece = 1 << 20);
    // Shows the built document in place of the present one, which is handed
    // back with no parent for the caller to free; the undo history goes with
    // it. The caret keeps its format, its line-end mark cleared as setText does.
    std::unique_ptr<QTextDocument> adopt(Built built);

    // For the end of the program: the document is no longer freed with the
    // area, and goes with the process instead.
    void leaveDocument();

    // ---- Selection text and search ----

    // The selection as plain text; setting it replaces the selection, or
    // inserts at the caret when nothing is selected.
    QString SelText() const;
    void setSelText(const QString& text);

    // Selects the first match of `text` at or after `start` and returns its
    // position, or -1. Case-insensitive, accent-sensitive, anywhere in a word;
    // a negative start searches from the top.
    int Find(const QString& text, int start);

    // Find for a long text, in steps within a time budget, so that the
    // window can paint between them: the search, piece by piece, then the
    // layout of every paragraph before the match, which the document's own
    // search and selecting the match would otherwise do in one go. finish()
    // selects the match as Find does, with the same answer. The text must
    // not change from construction to finish().
    class LayoutPause;
    class FindSteps {
    public:
        FindSteps(RichTextBox* box, const QString& text, int start);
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

    private:
        bool searchPiece();
        bool searchCopy();
        bool layOutPiece();

        RichTextBox* m_box;
        QString m_needle;
        int m_start = 0;
        int m_end = 0;
        int m_read = 0; // the search has read the text up to here
        QString m_carry; // the end of the last piece read, where a match may begin
        QString m_text; // the whole text, when it is read at once
        int m_spaced = 0; // its no-break spaces read as spaces up to here
        bool m_whole = false;
        bool m_begun = false;
        int m_match = -1;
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

    // While it lives, the toolkit's own layout of the text in the background
    // waits. It lays out a large piece at each tick of a timer of the
    // document's layout (the pause takes those ticks), which would fall
    // between the steps of a FindSteps and double their stall, or go on
    // laying out a text that an Open is about to replace.
    class LayoutPause : public QObject {
    public:
        explicit LayoutPause(QObject* layout);

    protected:
        bool eventFilter(QObject* watched, QEvent* event) override;

    private:
        QObject* m_layout;
    };

    // ---- Selection formatting ----
    // With a selection these change the selected text, and alignment every
    // paragraph that the selection touches; without one they set the format
    // of what is typed next at the caret, and alignment the caret's paragraph.

    // An empty name names no font and leaves the family as it is.
    void setSelFontName(const QString& name);
    // Sizes are points; one not above 0 or above 1638 is refused with a
    // runtime::Failure. The text form is read as a number in the user's
    // regional settings (or with a full stop as the decimal sign).
    void setSelFontSize(float points);
    void setSelFontSize(const QString& points);
    void setSelBold(bool on);
    void setSelItalic(bool on);
    void setSelUnderline(bool on);
    // 0 left, 1 right, 2 centre; any other code is refused.
    void setSelAlignment(qint32 code);

    // The whole area: the strikethrough of its own font, which all its text
    // shares, and its background from a 0x00BBGGRR colour value.
    void setFontStrikethrough(bool on);
    void setBackColor(qint32 color);

    static constexpr float kLargestFontSize = 1638.0f;

    // The toolkit's time to lay out a word that cannot be wrapped grows with
    // the square of its length: a line of a million letters takes half a
    // minute. A text with a word longer than this wraps anywhere instead.
    static constexpr qsizetype kLongestWord = 16 * 1024;
    static QTextOption::WrapMode wrapFor(QStringView text);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    // The keyboard's and the mouse's clipboard and drag paths carry the same
    // plain text as the menu commands, every character and line end kept.
    QMimeData* createMimeDataFromSelection() const override;
    void insertFromMimeData(const QMimeData* source) override;

private:
    void putLineEnds(QString& raw, const QTextBlock& first) const;
    std::vector<quint8> lineEndsOf(const QString& raw, const QTextBlock& first) const;
    static void putLineEnds(QString& raw, const std::vector<quint8>& ends);
    static void putLineEnd(QString& raw, QStringView end);

    int documentLineEnd() const;
    void clearCaretMark();
    void setWrap(QTextOption::WrapMode wrap);
    struct LineEnds {
        int lineEnd = -1; // the document's; none yet: the platform's
        std::vector<std::pair<int, int>> marks; // break number, its own line end
    };
    static LineEnds scanLineEnds(QStringView text);
    static void markLineEnds(QTextDocument* doc, const LineEnds& ends);
    static QString searchText(const QString& text);

    int m_lineEnd = -1; // none yet: the platform's
    bool m_ownEnds = false; // some paragraph may end otherwise
};

} // namespace kelvane
