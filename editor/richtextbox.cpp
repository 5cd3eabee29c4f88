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

// ---- Selection formatting ----

#include "runtime/failure.h"

#include <QLocale>
#include <QPalette>
#include <QTextCharFormat>

namespace kelvane {

namespace {

runtime::Failure refusedSize(const QString& given)
{
    return runtime::Failure(QStringLiteral("Το μέγεθος γραμματοσειράς «%1» δεν γίνεται δεκτό: δώστε έναν αριθμό "
                                           "στιγμών μεγαλύτερο από 0 και έως 1638.")
                                .arg(given));
}

} // namespace

void RichTextBox::setSelFontName(const QString& name)
{
    if (name.isEmpty())
        return;
    QTextCharFormat format;
    format.setFontFamilies(QStringList{name});
    mergeCurrentCharFormat(format);
}

void RichTextBox::setSelFontSize(float points)
{
    // Written so that NaN is refused too.
    if (!(points > 0.0f && points <= kLargestFontSize))
        throw refusedSize(QLocale().toString(points));
    QTextCharFormat format;
    format.setFontPointSize(points);
    mergeCurrentCharFormat(format);
}

void RichTextBox::setSelFontSize(const QString& points)
{
    bool ok = false;
    float value = QLocale().toFloat(points, &ok);
    if (!ok)
        value = QLocale::c().toFloat(points, &ok);
    if (!ok)
        throw refusedSize(points);
    setSelFontSize(value);
}

void RichTextBox::setSelBold(bool on)
{
    QTextCharFormat format;
    format.setFontWeight(on ? QFont::Bold : QFont::Normal);
    mergeCurrentCharFormat(format);
}

void RichTextBox::setSelItalic(bool on)
{
    QTextCharFormat format;
    format.setFontItalic(on);
    mergeCurrentCharFormat(format);
}

void RichTextBox::setSelUnderline(bool on)
{
    QTextCharFormat format;
    format.setFontUnderline(on);
    mergeCurrentCharFormat(format);
}

void RichTextBox::setSelAlignment(qint32 code)
{
    Qt::Alignment alignment;
    switch (code) {
    case 0: alignment = Qt::AlignLeft; break;
    case 1: alignment = Qt::AlignRight; break;
    case 2: alignment = Qt::AlignHCenter; break;
    default:
        throw runtime::Failure(
            QStringLiteral("Η στοίχιση %1 δεν υπάρχει: 0 είναι αριστερά, 1 δεξιά και 2 στο κέντρο.").arg(code));
    }
    setAlignment(alignment);
}

void RichTextBox::setFontStrikethrough(bool on)
{
    // The area's own font is the document's default font, under every
    // character format that sets no strikethrough of its own.
    QFont f = font();
    f.setStrikeOut(on);
    setFont(f);
}

void RichTextBox::setBackColor(qint32 color)
{
    if (color & 0xFF000000)
        throw runtime::Failure(QStringLiteral("Η τιμή %1 δεν είναι χρώμα.").arg(quint32(color), 8, 16, QLatin1Char('0')));
    QPalette p = palette();
    p.setColor(QPalette::Base, QColor(color & 0xFF, (color >> 8) & 0xFF, (color >> 16) & 0xFF));
    setPalette(p);
}

} // namespace kelvane
