// SPDX-FileCopyrightText: 2026 Seed 814351b9 maintainers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "documentbuilder.h"
#include "lineends.h"
#include "plaintext.h"

#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>

#include <memory>

namespace kelvane {

class TextLayout;

// The editor's rich text area: a QTextEdit with the properties that the
// editor's commands set and read.
class RichTextBox : public QTextEdit {
    Q_OBJECT

public:
    explicit RichTextBox(QWidget* parent = nullptr);

    // ---- Plain text ----
    // Text gives back exactly the string that setText put in (see
    // PlainText). A paragraph made in the editor ends with lineEnd(). In the
    // document each line end is one position.
    QString Text() const;
    void setText(const QString& text);
    // The characters of the range, each paragraph break written as its own
    // line end: Text() is this over the whole document.
    QString plainText(const QTextCursor& range) const;
    // Puts text in place of the range's selection, each of its line ends kept.
    void insertPlainText(QTextCursor& at, const QString& text);
    using QTextEdit::insertPlainText;
    // Text's first part, for PlainText::join on another thread.
    PlainText::Parts rawText() const;

    // The line end of the paragraphs made in the editor: the first line end
    // of the text last set, or the platform's when it had none.
    QString lineEnd() const;

    // ---- A new text built away from the widget ----
    // What the area's next document must be like, for DocumentBuilder::build.
    DocumentBuilder::Recipe recipe() const;
    // Shows the built document in place of the present one, which is handed
    // back with no parent for the caller to free; the undo history goes with
    // it. The caret keeps its format, its line-end mark cleared as setText does.
    std::unique_ptr<QTextDocument> adopt(DocumentBuilder::Built built);

    // For the end of the program: the document is no longer freed with the
    // area, and goes with the process instead.
    void leaveDocument();

    // ---- Selection text and search ----

    // The selection as plain text; setting it replaces the selection, or
    // inserts at the caret when nothing is selected.
    QString SelText() const;
    void setSelText(const QString& text);

    // The selection's start and length as positions of the text (a line end
    // one, a break between the pieces of a long line none). Setting the
    // start leaves nothing selected; setting the length selects from it.
    int SelStart() const;
    int SelLength() const;
    void setSelStart(int start);
    void setSelLength(int length);
    // A position of the document as one of the text, and back (at a piece
    // break, the document position after it, or before it when asked).
    int position(int documentPosition) const;
    int documentPosition(int position, bool before = false) const;
    // The characters of the text, each line end one.
    int textLength() const { return position(document()->characterCount() - 1); }

    // Selects the first match of `text` at or after `start` and returns its
    // position, or -1. Case-insensitive, accent-sensitive, anywhere in a word;
    // a negative start searches from the top.
    int Find(const QString& text, int start);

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

    // Whether the area's documents are laid out by a TextLayout, which lays
    // out only what is shown, or by the toolkit's own layout (for
    // comparison). The present document changes at once.
    void setShownOnly(bool on);
    bool shownOnly() const { return m_shownOnly; }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    // The keyboard's and the mouse's clipboard and drag paths carry the same
    // plain text as the menu commands, every character and line end kept.
    QMimeData* createMimeDataFromSelection() const override;
    void insertFromMimeData(const QMimeData* source) override;

private:
    void keyPress(QKeyEvent* event);
    void stepOverPieceBreak(const QKeyEvent* event);
    void keepPiecesShort(int from, int to, const QTextCursor& caret);
    bool editAtPieceBound(QKeyEvent* event);
    void keepCaretPieceShort();
    void mergeSelFormat(const QTextCharFormat& format);
    TextLayout* textLayout() const;
    void watchLayout();
    void settleView();
    void keepView(qreal top, qreal oldHeight, qreal newHeight);
    void clearCaretMark();

    LineEnds m_ends;
    bool m_shownOnly = false;
    bool m_settling = false;
    bool m_atEnd = false; // the view shows the end of the text
    qreal m_shift = 0; // of the view, less than a pixel, not yet made
};

} // namespace kelvane
