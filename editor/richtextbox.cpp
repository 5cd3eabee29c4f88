#include "richtextbox.h"

#include <QTextDocument>

namespace kelvane {

RichTextBox::RichTextBox(QWidget* parent) : QTextEdit(parent)
{
    setAcceptRichText(false);
}

QString RichTextBox::Text() const
{
    return toPlainText();
}

void RichTextBox::setText(const QString& text)
{
    setPlainText(text);
}

// ---- Selection text and search ----

QString RichTextBox::SelText() const
{
    return selectionPlainText();
}

void RichTextBox::setSelText(const QString& text)
{
    replaceSelectionPlain(text);
}

int RichTextBox::Find(const QString& text, int start)
{
    const QTextDocument* doc = document();
    if (start < 0)
        start = 0;
    if (text.isEmpty() || start > doc->characterCount() - 1)
        return -1;
    // The document's search reads a no-break space in the text as a plain
    // one, so the search text must read it the same way to find itself.
    QString needle = text;
    needle.replace(QChar::Nbsp, QLatin1Char(' '));
    const QTextCursor match = doc->find(needle, start);
    if (match.isNull())
        return -1;
    setTextCursor(match);
    return match.selectionStart();
}

// Paragraph ends read as "\n" until line ends are kept per paragraph.
QString RichTextBox::selectionPlainText() const
{
    return textCursor().selectedText().replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
}

// Inserted as plain text in the caret's format.
void RichTextBox::replaceSelectionPlain(const QString& text)
{
    QTextCursor cursor = textCursor();
    cursor.insertText(text);
    setTextCursor(cursor);
}

} // namespace kelvane
