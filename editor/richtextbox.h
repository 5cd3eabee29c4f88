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
};

} // namespace kelvane
