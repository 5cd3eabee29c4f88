#pragma once

#include <QTextEdit>

namespace kelvane {

// The editor's rich text area: a QTextEdit with the properties that the
// editor's commands set and read.
class RichTextBox : public QTextEdit {
    Q_OBJECT

public:
    explicit RichTextBox(QWidget* parent = nullptr);

    // The whole content as plain text.
    QString Text() const;
    void setText(const QString& text);

    // ---- Selection text and search ----

    // The selection as plain text; setting it replaces the selection, or
    // inserts at the caret when nothing is selected.
    QString SelText() const;
    void setSelText(const QString& text);

    // Selects the first match of `text` at or after `start` and returns its
    // position, or -1. Case-insensitive, accent-sensitive, anywhere in a word;
    // a negative start searches from the top.
    int Find(const QString& text, int start);

private:
    QString selectionPlainText() const;
    void replaceSelectionPlain(const QString& text);
};

} // namespace kelvane
