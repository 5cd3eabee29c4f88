#pragma once

#include <QTextEdit>

class QTextBlock;
class QTextCursor;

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

    // The line end of the paragraphs made in the editor: the first line end
    // of the text last set, or the platform's when it had none.
    QString lineEnd() const;

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    QStringView lineEndOf(const QTextBlock& block) const;
    void putLineEnds(QString& raw, const QTextBlock& first, int from) const;
    static void putLineEnd(QString& raw, QStringView end);

    int documentLineEnd() const;

    int m_lineEnd = -1; // none yet: the platform's
    bool m_ownEnds = false; // some paragraph may end otherwise
};

} // namespace kelvane
