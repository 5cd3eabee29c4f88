// SPDX-FileCopyrightText: 2026 Seed 814351b9 maintainers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "textareaaccessible.h"

#include "linepieces.h"

#include <QAccessibleWidget>
#include <QTextEdit>
#include <QTextBoundaryFinder>
#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>

namespace kelvane {

namespace {

const QMetaObject* areaClass = nullptr;
InsertPlainText areaInsert = nullptr;

// Positions are those of the text; each line end is one character, read as
// a line feed, and a break between two pieces of a line is none.
class TextAreaInterface : public QAccessibleWidget,
                          public QAccessibleTextInterface,
                          public QAccessibleEditableTextInterface {
public:
    explicit TextAreaInterface(QTextEdit* box) : QAccessibleWidget(box, QAccessible::EditableText) {}

    void* interface_cast(QAccessible::InterfaceType t) override
    {
        if (t == QAccessible::TextInterface)
            return static_cast<QAccessibleTextInterface*>(this);
        if (t == QAccessible::EditableTextInterface)
            return static_cast<QAccessibleEditableTextInterface*>(this);
        return QAccessibleWidget::interface_cast(t);
    }

    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        s.multiLine = true;
        s.editable = !box()->isReadOnly();
        s.readOnly = box()->isReadOnly();
        s.selectableText = true;
        return s;
    }

    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Value)
            return text(0, characterCount());
        return QAccessibleWidget::text(t);
    }

    // ---- Text ----
    int characterCount() const override { return position(document()->characterCount() - 1); }

    QString text(int startOffset, int endOffset) const override
    {
        const int n = characterCount();
        startOffset = std::clamp(startOffset, 0, n);
        endOffset = std::clamp(endOffset, startOffset, n);
        QString s = LinePieces::rawText(cursor(startOffset, endOffset));
        s.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
        return s;
    }

    void selection(int selectionIndex, int* startOffset, int* endOffset) const override
    {
        *startOffset = *endOffset = 0;
        if (selectionIndex != 0 || !box()->textCursor().hasSelection())
            return;
        const QTextCursor c = box()->textCursor();
        *startOffset = position(c.selectionStart());
        *endOffset = position(c.selectionEnd());
    }
    int selectionCount() const override { return box()->textCursor().hasSelection() ? 1 : 0; }
    void addSelection(int startOffset, int endOffset) override { setSelection(0, startOffset, endOffset); }
    void removeSelection(int selectionIndex) override
    {
        if (selectionIndex != 0)
            return;
        QTextCursor c = box()->textCursor();
        c.clearSelection();
        box()->setTextCursor(c);
    }
    void setSelection(int selectionIndex, int startOffset, int endOffset) override
    {
        if (selectionIndex == 0)
            box()->setTextCursor(cursor(startOffset, endOffset));
    }
    int cursorPosition() const override { return position(box()->textCursor().position()); }
    void setCursorPosition(int position) override { box()->setTextCursor(cursor(position, position)); }

    QRect characterRect(int offset) const override
    {
        const QRect r = box()->cursorRect(cursor(offset, offset));
        return QRect(box()->viewport()->mapToGlobal(r.topLeft()), r.size());
    }
    int offsetAtPoint(const QPoint& point) const override
    {
        const QPoint at = box()->viewport()->mapFromGlobal(point);
        return position(box()->cursorForPosition(at).position());
    }
    void scrollToSubstring(int startIndex, int endIndex) override
    {
        box()->setTextCursor(cursor(startIndex, endIndex));
        box()->ensureCursorVisible();
    }
    QString attributes(int offset, int* startOffset, int* endOffset) const override
    {
        *startOffset = *endOffset = offset;
        return QString();
    }

    QString textBeforeOffset(int offset, QAccessible::TextBoundaryType type, int* startOffset,
                             int* endOffset) const override
    {
        int s = 0, e = 0;
        textAtOffset(offset, type, &s, &e);
        return s > 0 ? textAtOffset(s - 1, type, startOffset, endOffset) : none(startOffset, endOffset);
    }
    QString textAfterOffset(int offset, QAccessible::TextBoundaryType type, int* startOffset,
                            int* endOffset) const override
    {
        int s = 0, e = 0;
        textAtOffset(offset, type, &s, &e);
        return e < characterCount() && e > offset ? textAtOffset(e, type, startOffset, endOffset)
                                                  : none(startOffset, endOffset);
    }
    // Words and sentences are looked for in a window of the text around the
    // offset, a file's line being of any length.
    QString textAtOffset(int offset, QAccessible::TextBoundaryType type, int* startOffset,
                         int* endOffset) const override
    {
        const int n = characterCount();
        if (offset < 0 || offset > n || (offset == n && type != QAccessible::NoBoundary))
            return none(startOffset, endOffset);
        if (type == QAccessible::NoBoundary) {
            *startOffset = 0;
            *endOffset = n;
            return text(0, n);
        }
        const int from = std::max(0, offset - kWindow);
        const QString window = text(from, std::min(n, offset + kWindow));
        const int at = offset - from;
        int s = at, e = at + 1;
        if (type == QAccessible::LineBoundary || type == QAccessible::ParagraphBoundary) {
            s = int(window.lastIndexOf(QLatin1Char('\n'), at - 1)) + 1;
            e = int(window.indexOf(QLatin1Char('\n'), at));
            e = e < 0 ? int(window.size()) : e + 1;
        } else if (type != QAccessible::CharBoundary) {
            QTextBoundaryFinder f(type == QAccessible::WordBoundary ? QTextBoundaryFinder::Word
                                                                    : QTextBoundaryFinder::Sentence,
                                  window);
            f.setPosition(at + 1);
            s = int(f.toPreviousBoundary());
            f.setPosition(at);
            e = int(f.toNextBoundary());
            s = s < 0 ? 0 : s;
            e = e < 0 ? int(window.size()) : e;
        } else if (at + 1 < window.size() && window[at].isHighSurrogate() && window[at + 1].isLowSurrogate()) {
            e = at + 2;
        }
        *startOffset = from + s;
        *endOffset = from + e;
        return window.mid(s, e - s);
    }

    // ---- Editable text ----
    void deleteText(int startOffset, int endOffset) override { replaceText(startOffset, endOffset, QString()); }
    void insertText(int offset, const QString& text) override { replaceText(offset, offset, text); }
    void replaceText(int startOffset, int endOffset, const QString& text) override
    {
        QTextCursor c = cursor(startOffset, endOffset);
        areaInsert(box(), c, text);
        box()->setTextCursor(c);
    }

private:
    static constexpr int kWindow = 4096;

    QTextEdit* box() const { return static_cast<QTextEdit*>(widget()); }
    int position(int documentPosition) const { return LinePieces::toText(document(), documentPosition); }
    QTextDocument* document() const { return box()->document(); }
    static QString none(int* startOffset, int* endOffset)
    {
        *startOffset = *endOffset = -1;
        return QString();
    }
    // The text from `start` to `end` selected in the document, no piece
    // break at either end.
    QTextCursor cursor(int start, int end) const
    {
        const int n = characterCount();
        start = std::clamp(start, 0, n);
        end = std::clamp(end, 0, n);
        QTextCursor c(document());
        c.setPosition(LinePieces::toDocument(document(), start, end < start));
        c.setPosition(LinePieces::toDocument(document(), end, end >= start), QTextCursor::KeepAnchor);
        return c;
    }
};

QAccessibleInterface* textAreaInterface(const QString& className, QObject* object)
{
    if (!areaClass || className != QLatin1String(areaClass->className()))
        return nullptr;
    auto* box = qobject_cast<QTextEdit*>(object);
    return box ? new TextAreaInterface(box) : nullptr;
}

} // namespace

void installTextAreaAccessibility(const QMetaObject& area, InsertPlainText insert)
{
    if (!areaClass)
        QAccessible::installFactory(textAreaInterface);
    areaClass = &area;
    areaInsert = insert;
}

} // namespace kelvane
