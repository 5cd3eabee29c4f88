// SPDX-FileCopyrightText: 2026 Seed 814351b9 maintainers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "richtextbox.h"

#include "runtime/failure.h"
#include "runtime/regional.h"

#include <QAbstractTextDocumentLayout>
#include <QElapsedTimer>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLocale>
#include <QMimeData>
#include <QPalette>
#include <QTextBlock>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextDocument>
#include <cstring>
#include <thread>
#include <vector>

namespace kelvane {

RichTextBox::RichTextBox(QWidget* parent) : QTextEdit(parent)
{
    setAcceptRichText(false);
    // A long text is laid out once more whenever this bar comes or goes, as
    // the width of the lines changes with it; always there, it never does.
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
}

// ---- Plain text ----

namespace {

// The line ends a paragraph may have. Each paragraph break is a character
// of the document, and its own character format keeps the line end it
// stands for: the format goes with the break through every edit, undo and
// redo. No mark is the document's line end.
enum LineEnd : int { Lf, CrLf, Cr, ParagraphSeparator, FrameStart, FrameEnd };

constexpr int kLineEnd = QTextFormat::UserProperty + 1;

int markOf(const QTextCharFormat& format)
{
    const int mark = format.hasProperty(kLineEnd) ? format.intProperty(kLineEnd) : -1;
    return mark >= Lf && mark <= FrameEnd ? mark : -1;
}

// Marks the break that ends `block`; -1 is the document's line end. Part of
// the edit block that is open, so undone with it. (A block's own character
// format is that of the break before it.)
void markBreakAfter(QTextCursor& cursor, const QTextBlock& block, int mark)
{
    if (markOf(block.next().charFormat()) == mark)
        return;
    QTextCharFormat format;
    format.setProperty(kLineEnd, mark);
    const int at = block.position() + block.length() - 1;
    cursor.setPosition(at);
    cursor.setPosition(at + 1, QTextCursor::KeepAnchor);
    cursor.mergeCharFormat(format);
}

QStringView textOf(int end)
{
    static const char16_t texts[][2] = {{u'\n'}, {u'\r', u'\n'}, {u'\r'}, {0x2029}, {0xFDD0}, {0xFDD1}};
    return QStringView(texts[end], end == CrLf ? 2 : 1);
}

constexpr LineEnd platformLineEnd()
{
#ifdef Q_OS_WIN
    return CrLf;
#else
    return Lf;
#endif
}

// Calls f with each of the breaks that the document makes a paragraph end
// of, in order; CR LF is one break.
template <class F>
void forEachBreak(QStringView text, F f)
{
    const QChar* c = text.data();
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t ch = c[i].unicode();
        if (ch > u'\r' && ch < 0x2029)
            continue;
        switch (ch) {
        case u'\n': f(Lf); break;
        case u'\r':
            if (i + 1 < n && c[i + 1] == u'\n') {
                ++i;
                f(CrLf);
            } else {
                f(Cr);
            }
            break;
        case 0x2029: f(ParagraphSeparator); break;
        case 0xFDD0: f(FrameStart); break;
        case 0xFDD1: f(FrameEnd); break;
        default: break;
        }
    }
}

} // namespace

QString RichTextBox::Text() const
{
    return Text(rawText());
}

void RichTextBox::setText(const QString& text)
{
    clearCaretMark();
    const QTextOption::WrapMode wrap = wrapFor(text);
    if (wrap != wordWrapMode()) {
        // Not the old text, which may be long, laid out again in the new way.
        setPlainText(QString());
        setWordWrapMode(wrap);
    }
    setPlainText(text);
    const LineEnds ends = scanLineEnds(text);
    markLineEnds(document(), ends);
    m_lineEnd = ends.lineEnd;
    m_ownEnds = !ends.marks.empty();
}

void RichTextBox::clearCaretMark()
{
    // The caret's format becomes the format of every character of the new
    // text, its breaks too: one taken from a break must leave its mark behind.
    QTextCursor caret = textCursor();
    QTextCharFormat typing = caret.charFormat();
    if (typing.hasProperty(kLineEnd)) {
        typing.clearProperty(kLineEnd);
        caret.clearSelection();
        caret.setCharFormat(typing);
        setTextCursor(caret);
    }
}

// Which breaks of the text need a mark: only those whose line end is not
// the document's own, which is the text's first CR LF, CR or LF. Most texts
// have one kind of line end and need none. Reads nothing but the text.
RichTextBox::LineEnds RichTextBox::scanLineEnds(QStringView text)
{
    LineEnds found;
    int number = 0;
    forEachBreak(text, [&](LineEnd end) {
        if (found.lineEnd < 0 && end <= Cr)
            found.lineEnd = end;
        if (end != (found.lineEnd >= 0 ? found.lineEnd : platformLineEnd()))
            found.marks.push_back({number, end});
        ++number;
    });
    return found;
}

// Touches nothing but `doc`, so any thread may run it on a document of its own.
void RichTextBox::markLineEnds(QTextDocument* doc, const LineEnds& ends)
{
    if (ends.marks.empty())
        return;
    const bool undo = doc->isUndoRedoEnabled();
    doc->setUndoRedoEnabled(false);
    QTextCursor marks(doc);
    marks.beginEditBlock();
    QTextBlock block = doc->begin();
    int number = 0;
    for (const auto& [at, end] : ends.marks) {
        // Near ones are walked to, far ones looked up.
        if (at - number < 64) {
            for (; number < at; ++number)
                block = block.next();
        } else {
            block = doc->findBlockByNumber(at);
            number = at;
        }
        markBreakAfter(marks, block, end);
    }
    marks.endEditBlock();
    doc->setUndoRedoEnabled(undo);
}

RichTextBox::Recipe RichTextBox::recipe() const
{
    const QTextDocument* doc = document();
    Recipe r;
    r.typing = textCursor().charFormat();
    r.typing.clearProperty(kLineEnd);
    r.font = doc->defaultFont();
    r.option = doc->defaultTextOption();
    r.margin = doc->documentMargin();
    r.indent = doc->indentWidth();
    r.designMetrics = doc->useDesignMetrics();
    r.undo = doc->isUndoRedoEnabled();
    return r;
}

namespace {

// Where a piece of the text may end: after an LF, or failing one nearby,
// anywhere but inside CR LF or a surrogate pair, so that every piece ends
// where setPlainText would see the same break or none.
qsizetype pieceEnd(QStringView text, qsizetype from, qsizetype piece)
{
    const qsizetype n = text.size();
    if (n - from <= piece)
        return n;
    qsizetype end = from + piece;
    for (qsizetype i = end; i < n && i < end + 4096; ++i) {
        if (text[i] == u'\n')
            return i + 1;
    }
    while (end < n && ((text[end - 1] == u'\r' && text[end] == u'\n') || text[end].isLowSurrogate()))
        ++end;
    return end;
}

} // namespace

RichTextBox::Built RichTextBox::build(const QString& text, const Recipe& recipe,
                                      const std::function<bool(qsizetype)>& going, qsizetype piece)
{
    Built built;
    // The line ends are read meanwhile on a thread of their own, from its
    // own copy of the text: "implicitly shared classes can safely be copied
    // across threads" (Qt's "Thread-Support in Qt Modules").
    LineEnds ends;
    struct Joined {
        std::thread t;
        ~Joined()
        {
            if (t.joinable())
                t.join();
        }
    } scan{std::thread([&ends, copy = text] { ends = scanLineEnds(copy); })};

    auto doc = std::make_unique<QTextDocument>();
    doc->setDefaultFont(recipe.font);
    QTextOption option = recipe.option;
    built.wrap = wrapFor(text);
    option.setWrapMode(built.wrap);
    doc->setDefaultTextOption(option);
    doc->setDocumentMargin(recipe.margin);
    doc->setIndentWidth(recipe.indent);
    doc->setUseDesignMetrics(recipe.designMetrics);
    doc->setUndoRedoEnabled(false);
    {
        // What setPlainText does, piece by piece: the text goes in with the
        // document's plain format, then every character takes the caret's.
        QTextCursor at(doc.get());
        const QTextCharFormat plain = at.charFormat();
        at.beginEditBlock();
        for (qsizetype from = 0; from < text.size();) {
            const qsizetype end = pieceEnd(text, from, std::max<qsizetype>(piece, 1));
            at.insertText(text.mid(from, end - from));
            from = end;
            if (going && !going(from))
                return built;
        }
        // Most often the caret's format is the plain one the text went in
        // with, and there is nothing to change.
        if (recipe.typing != plain) {
            at.select(QTextCursor::Document);
            at.setCharFormat(recipe.typing);
        }
        at.endEditBlock();
    }
    scan.t.join();
    markLineEnds(doc.get(), ends);
    built.lineEnd = ends.lineEnd;
    built.ownEnds = !ends.marks.empty();
    doc->setUndoRedoEnabled(recipe.undo);
    doc->setModified(false);
    built.document = std::move(doc);
    return built;
}

std::unique_ptr<QTextDocument> RichTextBox::adopt(Built built)
{
    clearCaretMark();
    std::unique_ptr<QTextDocument> old(document());
    // Released first: a document that the area owns would be deleted by
    // setDocument here, all at once.
    old->setParent(nullptr);
    setWrap(built.wrap);
    QTextDocument* doc = built.document.release();
    doc->setParent(this);
    setDocument(doc);
    m_lineEnd = built.lineEnd;
    m_ownEnds = built.ownEnds;
    // setText's signal: a new document changes the text as much.
    emit textChanged();
    return old;
}

// Breaks are taken at blanks; a no-break space is none.
QTextOption::WrapMode RichTextBox::wrapFor(QStringView text)
{
    qsizetype run = 0;
    for (const QChar c : text) {
        const bool blank = c.isSpace() && c != QChar::Nbsp && c != u'\u2007' && c != u'\u202F';
        run = blank ? 0 : run + 1;
        if (run > kLongestWord)
            return QTextOption::WrapAnywhere;
    }
    return QTextOption::WordWrap;
}

// The area's wrap applies to the document it shows, which is laid out
// again: changed while it shows an empty one, as the old text is on its way out.
void RichTextBox::setWrap(QTextOption::WrapMode wrap)
{
    if (wrap == wordWrapMode())
        return;
    QTextDocument* blank = new QTextDocument(this);
    setDocument(blank);
    setWordWrapMode(wrap);
    blank->setParent(nullptr);
    blank->deleteLater();
}

QString RichTextBox::plainText(const QTextCursor& range) const
{
    if (!range.hasSelection())
        return QString();
    QString raw = range.selectedText();
    putLineEnds(raw, document()->findBlock(range.selectionStart()));
    return raw;
}

void RichTextBox::insertPlainText(QTextCursor& at, const QString& text)
{
    // A word too long to lay out in good time wraps anywhere from now on;
    // the next text set decides afresh.
    if (wordWrapMode() != QTextOption::WrapAnywhere && wrapFor(text) == QTextOption::WrapAnywhere)
        setWordWrapMode(QTextOption::WrapAnywhere);
    at.beginEditBlock();
    at.removeSelectedText();
    // The document splits the paragraph at the cursor, and each new break
    // takes the cursor's character format, whatever mark it may carry: each
    // gets the mark of its own line end. The split paragraph's break stays
    // where it was and now ends the last of them.
    QTextBlock block = at.block();
    at.insertText(text);
    QTextCursor marks(document());
    forEachBreak(text, [&](LineEnd end) {
        const bool own = end != documentLineEnd();
        markBreakAfter(marks, block, own ? end : -1);
        m_ownEnds |= own;
        block = block.next();
    });
    at.endEditBlock();
}

void RichTextBox::keyPressEvent(QKeyEvent* event)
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
            QTextEdit::keyPressEvent(event);
        }
        return;
    }
    // Every Enter starts a paragraph like the one it is in, as if the
    // document's line end had been typed. The toolkit's own Enter, in an
    // empty paragraph of a format of its own, only drops that format and
    // inserts nothing.
    QTextCursor cursor = textCursor();
    QTextCharFormat format = cursor.charFormat();
    format.clearProperty(kLineEnd);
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
    forEachBreak(commit, [&](LineEnd) { breaks = true; });
    if (!breaks || isReadOnly() || event->replacementLength() != 0) {
        QTextEdit::inputMethodEvent(event);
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
    return textOf(documentLineEnd()).toString();
}

int RichTextBox::documentLineEnd() const
{
    return m_lineEnd >= 0 ? m_lineEnd : platformLineEnd();
}

// Every paragraph break of raw (a U+2029 each) becomes `end`. Plain loops:
// they are several times faster here than QString::replace.
void RichTextBox::putLineEnd(QString& raw, QStringView end)
{
    const qsizetype n = raw.size();
    if (n == 0)
        return;
    const char16_t first = end.front().unicode();
    char16_t* out = reinterpret_cast<char16_t*>(raw.data());
    if (end.size() == 1) {
        for (qsizetype i = 0; i < n; ++i)
            out[i] = out[i] == QChar::ParagraphSeparator ? first : out[i];
        return;
    }
    qsizetype breaks = 0;
    for (qsizetype i = 0; i < n; ++i)
        breaks += out[i] == QChar::ParagraphSeparator;
    raw.resize(n + breaks);
    out = reinterpret_cast<char16_t*>(raw.data());
    const char16_t second = end.back().unicode();
    // From the back, each stretch between two breaks moved once.
    for (qsizetype src = n, dst = n + breaks; src != dst;) {
        qsizetype from = src;
        while (out[from - 1] != QChar::ParagraphSeparator)
            --from;
        dst -= src - from;
        std::memmove(out + dst, out + from, size_t(src - from) * sizeof(char16_t));
        src = from - 1;
        out[--dst] = second;
        out[--dst] = first;
    }
}

// raw holds the document's characters from the start of `first` or inside
// it, each paragraph break as one U+2029; this writes each paragraph's own
// line end in its place, from the back so that nothing is copied twice.
void RichTextBox::putLineEnds(QString& raw, const QTextBlock& first) const
{
    if (!m_ownEnds) {
        putLineEnd(raw, textOf(documentLineEnd()));
        return;
    }
    putLineEnds(raw, lineEndsOf(raw, first));
}

// The line end of each break of raw in turn, from its format (which is the
// character format of the block after it); a document holds few formats,
// so each is read once.
std::vector<quint8> RichTextBox::lineEndsOf(const QString& raw, const QTextBlock& first) const
{
    const qsizetype n = raw.size();
    const QChar* in = raw.constData();
    qsizetype breaks = 0;
    for (qsizetype i = 0; i < n; ++i)
        breaks += in[i] == QChar::ParagraphSeparator;
    std::vector<quint8> ends;
    ends.reserve(size_t(breaks));
    std::vector<int> markOfFormat;
    for (QTextBlock b = first.next(); b.isValid() && qsizetype(ends.size()) < breaks; b = b.next()) {
        const int index = b.charFormatIndex();
        if (index >= int(markOfFormat.size()))
            markOfFormat.resize(size_t(index) + 1, -2);
        int& mark = markOfFormat[size_t(index)];
        if (mark == -2)
            mark = markOf(b.charFormat());
        ends.push_back(quint8(mark >= 0 ? mark : documentLineEnd()));
    }
    return ends;
}

void RichTextBox::putLineEnds(QString& raw, const std::vector<quint8>& ends)
{
    if (ends.empty())
        return;
    qsizetype extra = 0;
    for (quint8 end : ends)
        extra += textOf(end).size() - 1;
    const qsizetype n = raw.size();
    raw.resize(n + extra);
    QChar* out = raw.data();
    qsizetype src = n;
    qsizetype dst = n + extra;
    for (size_t k = ends.size(); k-- > 0;) {
        qsizetype from = src;
        while (out[from - 1] != QChar::ParagraphSeparator)
            --from;
        const qsizetype tail = src - from;
        dst -= tail;
        if (dst != from)
            std::memmove(out + dst, out + from, size_t(tail) * sizeof(QChar));
        const QStringView end = textOf(ends[k]);
        dst -= end.size();
        std::memcpy(out + dst, end.data(), size_t(end.size()) * sizeof(QChar));
        src = from - 1;
    }
}

RichTextBox::RawText RichTextBox::rawText() const
{
    RawText parts;
    parts.raw = document()->toRawText();
    parts.lineEnd = documentLineEnd();
    parts.own = m_ownEnds;
    if (m_ownEnds)
        parts.ends = lineEndsOf(parts.raw, document()->begin());
    return parts;
}

QString RichTextBox::Text(RawText parts)
{
    if (parts.own)
        putLineEnds(parts.raw, parts.ends);
    else
        putLineEnd(parts.raw, textOf(parts.lineEnd));
    return std::move(parts.raw);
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

// The document's search reads a no-break space in the text as a plain
// one, so the search text must read it the same way to find itself.
QString RichTextBox::searchText(const QString& text)
{
    QString needle = text;
    needle.replace(QChar::Nbsp, QLatin1Char(' '));
    return needle;
}

int RichTextBox::Find(const QString& text, int start)
{
    const QTextDocument* doc = document();
    if (start < 0)
        start = 0;
    if (text.isEmpty() || start > doc->characterCount() - 1)
        return -1;
    const QTextCursor match = doc->find(searchText(text), start);
    if (match.isNull())
        return -1;
    setTextCursor(match);
    return match.selectionStart();
}

RichTextBox::FindSteps::FindSteps(RichTextBox* box, const QString& text, int start)
    : m_box(box), m_needle(searchText(text)), m_start(std::max(start, 0))
{
    m_end = box->document()->characterCount() - 1;
    m_done = text.isEmpty() || m_start > m_end;
    m_read = m_start;
    m_spaced = m_start;
}

bool RichTextBox::FindSteps::step(int budgetMs)
{
    QElapsedTimer clock;
    clock.start();
    while (!m_done) {
        if (!(m_searched ? layOutPiece() : searchPiece()) || clock.elapsed() >= budgetMs)
            break;
    }
    return m_done;
}

// The text is read a piece at a time, each paragraph break as U+2029, which
// no paragraph's own text holds: a search text with one finds nothing, and
// no other match can run across a break, so a search of the pieces finds
// what the document's search of each paragraph finds. Each no-break space is
// read as the document's search reads it. A text laid out to its end is
// copied whole, quickly; any other is read paragraph by paragraph, as a
// cursor moved over it would lay it out. True while the work may go on in
// this step.
bool RichTextBox::FindSteps::searchPiece()
{
    if (m_needle.contains(QChar::ParagraphSeparator)) {
        m_done = true;
        return true;
    }
    QTextDocument* doc = m_box->document();
    if (!m_begun) {
        m_begun = true;
        const QTextLayout* end = doc->lastBlock().layout();
        if (end && end->lineCount() > 0) {
            m_text = doc->toRawText();
            m_whole = true;
            return true;
        }
    }
    if (m_whole)
        return searchCopy();

    QString piece = m_carry;
    const int base = m_read - int(m_carry.size());
    QElapsedTimer clock;
    clock.start();
    QTextBlock block = doc->findBlock(m_read);
    for (int n = 0; block.isValid() && piece.size() - m_carry.size() < kRead; block = block.next(), ++n) {
        if ((n & 255) == 255 && clock.elapsed() > 10)
            break;
        const QString text = block.text();
        piece += QStringView(text).mid(m_read - block.position());
        piece += QChar::ParagraphSeparator;
        m_read = block.position() + block.length();
    }
    piece.replace(QChar::Nbsp, QLatin1Char(' '));
    const qsizetype at = piece.indexOf(m_needle, 0, Qt::CaseInsensitive);
    if (at >= 0) {
        m_match = base + int(at);
        m_searched = true;
        return true;
    }
    if (!block.isValid()) {
        m_done = true;
        return true;
    }
    // A match may begin in what was read last; a piece ends at a break, so
    // this never cuts a surrogate pair.
    m_carry = piece.right(std::min<qsizetype>(m_needle.size() - 1, piece.size()));
    return true;
}

// One piece of the whole copy, from where the last one ended, long enough
// for a match that begins in it.
bool RichTextBox::FindSteps::searchCopy()
{
    const int to = std::min(m_read + kRead, m_end);
    const int ahead = std::min(to + int(m_needle.size()) - 1, int(m_text.size()));
    char16_t* c = reinterpret_cast<char16_t*>(m_text.data());
    for (int i = m_spaced; i < ahead; ++i)
        c[i] = c[i] == QChar::Nbsp ? u' ' : c[i];
    m_spaced = std::max(m_spaced, ahead);
    const qsizetype at =
        QStringView(m_text).mid(m_read, ahead - m_read).indexOf(m_needle, 0, Qt::CaseInsensitive);
    if (at >= 0) {
        m_match = m_read + int(at);
        m_searched = true;
    } else {
        m_read = to;
        m_done = m_read >= m_end;
    }
    if (m_searched || m_done)
        m_text = QString();
    return true;
}

// The document's own search, and selecting its match, lay out every
// paragraph before the match (for the match's place on the screen); done
// here first, a piece in each step, the toolkit's own layout in the
// background held back meanwhile. False once a piece took its time.
bool RichTextBox::FindSteps::layOutPiece()
{
    QTextDocument* doc = m_box->document();
    QAbstractTextDocumentLayout* layout = doc->documentLayout();
    if (!m_pause)
        m_pause = std::make_unique<LayoutPause>(layout);
    if (m_laidOut < m_match) {
        const QTextBlock upTo = doc->findBlock(std::min(m_laidOut + kLayOut, m_match));
        QElapsedTimer clock;
        clock.start();
        layout->blockBoundingRect(upTo);
        m_laidOut = upTo.position() + upTo.length();
        return clock.elapsed() < 2;
    }
    // The paragraph of the match is searched by the document itself; should
    // the pieces ever read otherwise than the document's own search, the
    // document's whole search decides.
    const QTextBlock block = doc->findBlock(m_match);
    m_cursor = doc->find(m_needle, std::max(m_start, block.position()));
    if (m_cursor.isNull() || m_cursor.selectionStart() != m_match)
        m_cursor = doc->find(m_needle, m_start);
    m_match = m_cursor.isNull() ? -1 : m_cursor.selectionStart();
    m_done = true;
    return true;
}

RichTextBox::FindSteps::~FindSteps() = default;

RichTextBox::LayoutPause::LayoutPause(QObject* layout) : m_layout(layout)
{
    layout->installEventFilter(this);
}

bool RichTextBox::LayoutPause::eventFilter(QObject* watched, QEvent* event)
{
    return watched == m_layout && event->type() == QEvent::Timer;
}

int RichTextBox::FindSteps::permille() const
{
    if (m_done)
        return 1000;
    // Reading is quick beside laying out: a tenth of the way.
    const int span = std::max(m_end - m_start, 1);
    if (!m_searched)
        return int(qint64(m_read - m_start) * 100 / span);
    return 100 + int(qint64(std::min(m_laidOut, m_match)) * 900 / std::max(m_match, 1));
}

int RichTextBox::FindSteps::finish()
{
    if (m_match < 0)
        return -1;
    m_box->setTextCursor(m_cursor);
    return m_match;
}

QMimeData* RichTextBox::createMimeDataFromSelection() const
{
    auto* data = new QMimeData;
    data->setText(SelText());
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
