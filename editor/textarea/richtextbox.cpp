// SPDX-FileCopyrightText: 2026 Seed 814351b9 maintainers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "richtextbox.h"

#include "findsteps.h"
#include "linepieces.h"
#include "textareaaccessible.h"
#include "textlayout.h"

#include "runtime/failure.h"
#include "runtime/regional.h"

#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLocale>
#include <QMimeData>
#include <QPalette>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>
#include <cmath>
#include <limits>

namespace kelvane {

RichTextBox::RichTextBox(QWidget* parent) : QTextEdit(parent)
{
    installTextAreaAccessibility(staticMetaObject, [](QTextEdit* area, QTextCursor& at, const QString& text) {
        static_cast<RichTextBox*>(area)->insertPlainText(at, text);
    });
    setAcceptRichText(false);
    // Lines wrap at words, and a word wider than the area anywhere, as in a
    // long line cut into pieces. (The toolkit's time for that grows with
    // the square of the paragraph; no piece is long enough for it to tell.)
    setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    QScrollBar* bar = verticalScrollBar();
    connect(bar, &QScrollBar::valueChanged, this, [this, bar](int value) {
        m_atEnd = value > 0 && value == bar->maximum();
        settleView();
    });
    // Heights found true as the text is drawn at the end move the end: the
    // view stays at it.
    connect(bar, &QScrollBar::rangeChanged, this, [this, bar](int, int maximum) {
        if (m_atEnd && bar->value() != maximum)
            bar->setValue(maximum);
    });
    setShownOnly(true);
}

void RichTextBox::setShownOnly(bool on)
{
    m_shownOnly = on;
    QTextDocument* doc = document();
    if (on != bool(qobject_cast<TextLayout*>(doc->documentLayout()))) {
        if (on)
            doc->setDocumentLayout(new TextLayout(doc));
        else
            doc->setDocumentLayout(nullptr);
    }
    watchLayout();
}

void RichTextBox::watchLayout()
{
    m_atEnd = false;
    m_shift = 0;
    if (auto* layout = qobject_cast<TextLayout*>(document()->documentLayout()))
        connect(layout, &TextLayout::heightChanged, this, &RichTextBox::keepView, Qt::UniqueConnection);
}

TextLayout* RichTextBox::textLayout() const
{
    return qobject_cast<TextLayout*>(document()->documentLayout());
}

// The paragraphs in view laid out now, not while they are drawn, so that
// their true heights move nothing under the painter; a caret that was in
// view stays in view.
void RichTextBox::settleView()
{
    TextLayout* layout = textLayout();
    if (!layout || m_settling)
        return;
    m_settling = true;
    for (int round = 0; round < 4; ++round) {
        const bool caretShown = viewport()->rect().contains(cursorRect());
        QScrollBar* bar = verticalScrollBar();
        // The paragraph at the top first: one estimated far taller than it
        // is would leave the top past its end, and every paragraph after it
        // to be laid out before one reached the top again. It stays at the
        // top instead.
        if (!m_atEnd) {
            const auto [paragraphTop, paragraphBottom] = layout->layOutAt(bar->value());
            if (paragraphBottom <= bar->value())
                bar->setValue(int(std::ceil(paragraphTop)));
        }
        const QSizeF size = layout->documentSize();
        const qreal top = bar->value();
        layout->layOut(top, top + viewport()->height());
        if (layout->documentSize() == size)
            break;
        if (!caretShown || viewport()->rect().contains(cursorRect()))
            break;
        ensureCursorVisible();
    }
    m_settling = false;
}

void RichTextBox::resizeEvent(QResizeEvent* event)
{
    QTextEdit::resizeEvent(event);
    settleView();
}

// A paragraph wholly above the view found its true height: the view moves
// with what it shows.
void RichTextBox::keepView(qreal top, qreal oldHeight, qreal newHeight)
{
    QScrollBar* bar = verticalScrollBar();
    if (m_atEnd || top + oldHeight > bar->value())
        return;
    m_shift += newHeight - oldHeight;
    const int whole = int(std::lround(m_shift));
    if (whole != 0) {
        m_shift -= whole;
        bar->setValue(bar->value() + whole);
    }
}

// ---- Plain text ----

QString RichTextBox::Text() const
{
    return PlainText::join(rawText());
}

void RichTextBox::setText(const QString& text)
{
    clearCaretMark();
    const std::vector<LinePieces::Cut> cuts = LinePieces::cuts(text);
    if (cuts.empty()) {
        setPlainText(text);
    } else {
        size_t next = 0;
        setPlainText(LinePieces::withCuts(text, cuts, next, 0, text.size()));
    }
    LineEnds::Found ends = LineEnds::scan(text);
    LinePieces::markBreaks(document(), ends, cuts);
    m_ends.set(ends.lineEnd, !ends.marks.empty());
}

void RichTextBox::clearCaretMark()
{
    // The caret's format becomes the format of every character of the new
    // text, its breaks too: one taken from a break must leave its mark behind.
    QTextCursor caret = textCursor();
    QTextCharFormat typing = caret.charFormat();
    if (typing.hasProperty(LineEnds::kMark)) {
        typing.clearProperty(LineEnds::kMark);
        caret.clearSelection();
        caret.setCharFormat(typing);
        setTextCursor(caret);
    }
}

DocumentBuilder::Recipe RichTextBox::recipe() const
{
    const QTextDocument* doc = document();
    DocumentBuilder::Recipe r;
    r.typing = textCursor().charFormat();
    r.typing.clearProperty(LineEnds::kMark);
    r.font = doc->defaultFont();
    r.option = doc->defaultTextOption();
    r.margin = doc->documentMargin();
    r.indent = doc->indentWidth();
    r.designMetrics = doc->useDesignMetrics();
    r.undo = doc->isUndoRedoEnabled();
    return r;
}

std::unique_ptr<QTextDocument> RichTextBox::adopt(DocumentBuilder::Built built)
{
    clearCaretMark();
    std::unique_ptr<QTextDocument> old(document());
    // Released first: a document that the area owns would be deleted by
    // setDocument here, all at once.
    old->setParent(nullptr);
    QTextDocument* doc = built.document.release();
    doc->setParent(this);
    // The area's page width before the toolkit asks where the caret is: a
    // built document has none, and the caret's paragraph would be laid out
    // as one line that never wraps, the slowest layout of all (a piece of
    // 32 Ki characters of several scripts with marks: half a second). Given
    // before the layout, so that its estimates are made once.
    doc->setPageSize(old->pageSize());
    // Given here, with the account of the paragraphs made beside the
    // document, once the text it was built from was gone. (A built document
    // has no layout yet; asking it for one would make the toolkit's.)
    if (m_shownOnly)
        doc->setDocumentLayout(new TextLayout(doc, std::move(built.paragraphs)));
    setDocument(doc);
    watchLayout();
    m_ends.set(built.lineEnd, built.ownEnds);
    // setText's signal: a new document changes the text as much.
    emit textChanged();
    return old;
}

QString RichTextBox::plainText(const QTextCursor& range) const
{
    return PlainText::of(range, m_ends);
}

void RichTextBox::insertPlainText(QTextCursor& at, const QString& text)
{
    at.beginEditBlock();
    const int from = at.selectionStart();
    PlainText::insert(at, text, m_ends);
    keepPiecesShort(from, at.position(), at);
    at.endEditBlock();
}

// Inside the edit's own undo step. The toolkit's redo puts the caret after
// the step's last change, which would be a cut: a character put in and
// taken out again at the caret ends the step where the edit left it
// (tst_pieces::redoPutsTheCaretWhereTheEditLeftIt holds the toolkit to it).
void RichTextBox::keepPiecesShort(int from, int to, const QTextCursor& caret)
{
    if (!LinePieces::cut(document(), from, to))
        return;
    m_ends.noteOwn(true);
    QTextCursor end(document());
    end.setPosition(caret.position());
    end.insertText(QStringLiteral(" "));
    end.deletePreviousChar();
}

namespace {

bool isBackspace(const QKeyEvent* event)
{
    return event->key() == Qt::Key_Backspace && !(event->modifiers() & ~Qt::ShiftModifier);
}

} // namespace

// A key that may leave the caret's paragraph longer than a piece (typing,
// Delete, Backspace) is made here, with the cut after it, as one undo step:
// an undo never leaves a paragraph longer than a piece, nor does nothing to
// be seen. (A cut joined to the toolkit's own typing step afterwards would
// be undone on its own; and the toolkit's key handling asks the layout
// about the document, which must not be halfway through an edit block
// then.) False for any other key.
bool RichTextBox::editAtPieceBound(QKeyEvent* event)
{
    using K = QKeySequence;
    const bool lineSeparator = event->matches(K::InsertLineSeparator);
    const QString text = lineSeparator ? QString(QChar(QChar::LineSeparator)) : event->text();
    if (isReadOnly() || !LinePieces::mayOutgrow(textCursor(), text.size()))
        return false;
    const bool backspace = isBackspace(event);
    const bool typed = lineSeparator
                       || (!text.isEmpty() && (text.front().isPrint() || text.front() == u'\t')
                           && !text.contains(QChar::ParagraphSeparator)
                           && !event->matches(K::InsertParagraphSeparator));
    QTextCursor c = textCursor();
    const bool word = event->matches(K::DeleteEndOfWord) || event->matches(K::DeleteStartOfWord);
    if (!typed && !backspace && !word && !event->matches(K::Delete))
        return false;
    c.beginEditBlock();
    if (typed)
        c.insertText(text);
    else if (backspace)
        c.deletePreviousChar();
    else if (word) {
        if (!c.hasSelection())
            c.movePosition(event->matches(K::DeleteEndOfWord) ? QTextCursor::NextWord : QTextCursor::PreviousWord,
                           QTextCursor::KeepAnchor);
        c.removeSelectedText();
    } else {
        c.deleteChar();
    }
    keepPiecesShort(c.block().position(), c.block().position(), c);
    c.endEditBlock();
    setTextCursor(c);
    ensureCursorVisible();
    settleView();
    event->accept();
    return true;
}

// After an edit the toolkit made in an edit block of its own (an input
// method's text, a cut), the caret's paragraph cut in the same undo step.
void RichTextBox::keepCaretPieceShort()
{
    const QTextBlock block = textCursor().block();
    if (isReadOnly() || block.length() - 1 <= LinePieces::bound())
        return;
    QTextCursor join(document());
    join.joinPreviousEditBlock();
    keepPiecesShort(block.position(), block.position(), textCursor());
    join.endEditBlock();
}

// A piece break stands for no character: the keys that move over or delete
// one character step over it first, so that they take one of the text.
void RichTextBox::stepOverPieceBreak(const QKeyEvent* event)
{
    using K = QKeySequence;
    const bool select = event->matches(K::SelectNextChar) || event->matches(K::SelectPreviousChar)
                        || event->matches(K::SelectNextWord) || event->matches(K::SelectPreviousWord);
    QTextCursor c = textCursor();
    if (c.hasSelection() && !select)
        return;
    const bool backspace = isBackspace(event);
    const bool forward = select ? event->matches(K::SelectNextChar) || event->matches(K::SelectNextWord)
                                : event->matches(K::Delete) || event->matches(K::DeleteEndOfWord)
                                      || event->matches(K::MoveToNextChar) || event->matches(K::MoveToNextWord);
    const bool backward = !forward
                          && (select || backspace || event->matches(K::DeleteStartOfWord)
                              || event->matches(K::MoveToPreviousChar) || event->matches(K::MoveToPreviousWord));
    if ((forward || backward) && LinePieces::stepOver(c, forward, select))
        setTextCursor(c);
}

PlainText::Parts RichTextBox::rawText() const
{
    return PlainText::read(document(), m_ends);
}

void RichTextBox::keyPressEvent(QKeyEvent* event)
{
    if (!isReadOnly() && LinePieces::mayHold(document()))
        stepOverPieceBreak(event);
    if (editAtPieceBound(event))
        return;
    keyPress(event);
    // Any other edit of the toolkit's (a cut, say) is an edit block of its own.
    keepCaretPieceShort();
}

void RichTextBox::keyPress(QKeyEvent* event)
{
    if (isReadOnly() || !event->matches(QKeySequence::InsertParagraphSeparator)) {
        // A paragraph separator typed (a keyboard layout may have one) stays
        // one, as in a paste: the toolkit's own insertion would give its
        // break the line end of the caret's format.
        if (!isReadOnly() && event->text().contains(QChar::ParagraphSeparator)) {
            setSelText(event->text());
            ensureCursorVisible();
            event->accept();
        } else {
            // The toolkit moves by pages a line at a time, measuring as it
            // goes: the lines it passes are laid out first, with their true heights.
            TextLayout* layout = textLayout();
            if (layout && (event->key() == Qt::Key_PageUp || event->key() == Qt::Key_PageDown)) {
                const qreal page = 2 * viewport()->height();
                layout->layOutAround(textCursor().block(), page, page);
            }
            QTextEdit::keyPressEvent(event);
            settleView();
        }
        return;
    }
    // Every Enter starts a paragraph like the one it is in, as if the
    // document's line end had been typed. The toolkit's own Enter, in an
    // empty paragraph of a format of its own, only drops that format and
    // inserts nothing.
    QTextCursor cursor = textCursor();
    QTextCharFormat format = cursor.charFormat();
    format.clearProperty(LineEnds::kMark);
    cursor.insertBlock(cursor.blockFormat(), format);
    setTextCursor(cursor);
    ensureCursorVisible();
    event->accept();
}

void RichTextBox::inputMethodEvent(QInputMethodEvent* event)
{
    // The same for the line ends in an input method's text.
    const QString commit = event->commitString();
    bool breaks = false;
    LineEnds::forEachBreak(commit, [&](LineEnds::End) { breaks = true; });
    if (!breaks || isReadOnly() || event->replacementLength() != 0) {
        QTextEdit::inputMethodEvent(event);
        if (!commit.isEmpty())
            keepCaretPieceShort();
        return;
    }
    setSelText(commit);
    QInputMethodEvent rest(event->preeditString(), event->attributes());
    QTextEdit::inputMethodEvent(&rest);
    ensureCursorVisible();
    event->accept();
}

QString RichTextBox::lineEnd() const
{
    return LineEnds::textOf(m_ends.lineEnd()).toString();
}

void RichTextBox::leaveDocument()
{
    // Freeing a large laid-out document takes seconds, paragraph by
    // paragraph; the system takes its memory back with the process at once.
    // Held here, it is not counted as lost.
    static QTextDocument* left = nullptr;
    left = document();
    left->setParent(nullptr);
}

// ---- Selection text and search ----

QString RichTextBox::SelText() const
{
    return plainText(textCursor());
}

void RichTextBox::setSelText(const QString& text)
{
    QTextCursor cursor = textCursor();
    insertPlainText(cursor, text);
    setTextCursor(cursor);
}

int RichTextBox::SelStart() const
{
    return position(textCursor().selectionStart());
}

int RichTextBox::SelLength() const
{
    const QTextCursor c = textCursor();
    return position(c.selectionEnd()) - position(c.selectionStart());
}

void RichTextBox::setSelStart(int start)
{
    QTextCursor c = textCursor();
    c.setPosition(documentPosition(std::clamp(start, 0, textLength())));
    setTextCursor(c);
}

void RichTextBox::setSelLength(int length)
{
    const int start = SelStart();
    const int end = std::clamp(start + std::max(length, 0), start, textLength());
    QTextCursor c = textCursor();
    c.setPosition(documentPosition(start));
    c.setPosition(documentPosition(end, true), QTextCursor::KeepAnchor);
    setTextCursor(c);
}

int RichTextBox::position(int documentPosition) const
{
    return LinePieces::toText(document(), documentPosition);
}

int RichTextBox::documentPosition(int position, bool before) const
{
    return LinePieces::toDocument(document(), position, before);
}

int RichTextBox::Find(const QString& text, int start)
{
    // The search of the Find command, in one go.
    FindSteps find(this, text, start);
    find.step(std::numeric_limits<int>::max());
    return find.finish();
}

QMimeData* RichTextBox::createMimeDataFromSelection() const
{
    auto* data = new QMimeData;
    data->setText(PlainText::forClipboard(SelText()));
    return data;
}

void RichTextBox::insertFromMimeData(const QMimeData* source)
{
    if (source && source->hasText())
        setSelText(source->text());
}

// ---- Selection formatting ----

namespace {

runtime::Failure refusedSize(const QString& given)
{
    return runtime::Failure(QStringLiteral("Το μέγεθος γραμματοσειράς «%1» δεν γίνεται δεκτό: δώστε έναν αριθμό "
                                           "στιγμών μεγαλύτερο από 0 και έως 1638.")
                                .arg(given));
}

} // namespace

void RichTextBox::mergeSelFormat(const QTextCharFormat& format)
{
    QTextCursor c = textCursor();
    if (c.hasSelection() && LinePieces::mayHold(document()))
        LinePieces::mergeCharFormat(c, format);
    else
        mergeCurrentCharFormat(format);
}

void RichTextBox::setSelFontName(const QString& name)
{
    if (name.isEmpty())
        return;
    QTextCharFormat format;
    format.setFontFamilies(QStringList{name});
    mergeSelFormat(format);
}

void RichTextBox::setSelFontSize(float points)
{
    // Written so that NaN is refused too.
    if (!(points > 0.0f && points <= kLargestFontSize))
        throw refusedSize(QLocale().toString(points));
    QTextCharFormat format;
    format.setFontPointSize(points);
    mergeSelFormat(format);
}

void RichTextBox::setSelFontSize(const QString& points)
{
    std::optional<float> value = runtime::toSingle(points);
    if (!value) {
        // Grouping is the locale's: "1,000.5" is no number where a comma
        // is the decimal sign.
        QLocale fullStop = QLocale::c();
        fullStop.setNumberOptions(QLocale::RejectGroupSeparator);
        bool ok = false;
        value = fullStop.toFloat(points, &ok);
        if (!ok)
            throw refusedSize(points);
    }
    setSelFontSize(*value);
}

void RichTextBox::setSelBold(bool on)
{
    QTextCharFormat format;
    format.setFontWeight(on ? QFont::Bold : QFont::Normal);
    mergeSelFormat(format);
}

void RichTextBox::setSelItalic(bool on)
{
    QTextCharFormat format;
    format.setFontItalic(on);
    mergeSelFormat(format);
}

void RichTextBox::setSelUnderline(bool on)
{
    QTextCharFormat format;
    format.setFontUnderline(on);
    mergeSelFormat(format);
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
    // Every paragraph of each line that the selection touches, its pieces too.
    QTextCursor lines = LinePieces::wholeLines(textCursor());
    QTextBlockFormat format;
    format.setAlignment(alignment);
    lines.mergeBlockFormat(format);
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
