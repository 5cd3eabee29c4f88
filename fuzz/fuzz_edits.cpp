// SPDX-FileCopyrightText: 2026 Seed 814351b9 maintainers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// Bytes read as a short script of edits on the text area, checked after
// each step against a plain model: the text as a list of positions, each
// line end one of them and each character outside the BMP two.
//
// Undo and redo are checked exactly while the script has made only edits
// whose undo steps the text area defines (setting the text clears them;
// each insert, deletion, paste and Enter is one). Typing or a key deletion,
// which the toolkit may merge with the one before, or a format, which may
// or may not be a step of its own, leaves that unknown until the text is
// set again:
// then every undo or redo must bring back a text the area has held since.
//
// Each input chooses a small bound for the pieces of a long line, so that
// its texts have lines cut into pieces: the breaks between them must stand
// for nothing the model can see (text, positions, keys, Find), and no
// paragraph of the document may grow past the bound.

#include "fuzzapp.h"

#include "editor/textarea/linepieces.h"
#include "editor/textarea/pieceindex.h"
#include "editor/textarea/richtextbox.h"
#include "editor/textarea/textlayout.h"
#include "runtime/failure.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <cstdint>
#include <vector>

namespace {

class TextArea : public kelvane::RichTextBox {
public:
    using kelvane::RichTextBox::insertFromMimeData;
};

// ---- The model ----

// One position of the text: a character, a surrogate pair or a line end.
struct Unit {
    QString text;
    bool lineEnd = false;
    int width() const { return lineEnd ? 1 : int(text.size()); }
    bool operator==(const Unit& o) const { return text == o.text && lineEnd == o.lineEnd; }
};
using Units = std::vector<Unit>;

Units unitsOf(const QString& s)
{
    Units out;
    for (qsizetype i = 0; i < s.size(); ++i) {
        const char16_t c = s[i].unicode();
        if (c == u'\r' && i + 1 < s.size() && s[i + 1] == u'\n') {
            out.push_back({QStringLiteral("\r\n"), true});
            ++i;
        } else if (c == u'\r' || c == u'\n' || c == 0x2029 || c == 0xFDD0 || c == 0xFDD1) {
            out.push_back({QString(QChar(c)), true});
        } else if (QChar::isHighSurrogate(c) && i + 1 < s.size() && s[i + 1].isLowSurrogate()) {
            out.push_back({s.mid(i, 2), false});
            ++i;
        } else {
            out.push_back({QString(QChar(c)), false});
        }
    }
    return out;
}

QString textOf(const Units& u, size_t from = 0, size_t to = size_t(-1))
{
    QString s;
    for (size_t i = from; i < u.size() && i < to; ++i)
        s += u[i].text;
    return s;
}

int positionOf(const Units& u, size_t index)
{
    int p = 0;
    for (size_t i = 0; i < index && i < u.size(); ++i)
        p += u[i].width();
    return p;
}

struct Model {
    Units units;
    QString lineEnd = QStringLiteral("\n");
    // Exact undo: the states and where the area stands among them.
    std::vector<Units> steps{Units{}};
    size_t step = 0;
    bool exact = true;
    // Every text held since the last one set.
    std::vector<Units> seen{Units{}};

    void set(const QString& text)
    {
        units = unitsOf(text);
        lineEnd = QStringLiteral("\n");
        for (const Unit& u : units)
            if (u.text == u"\r\n" || u.text == u"\r" || u.text == u"\n") {
                lineEnd = u.text;
                break;
            }
        steps = {units};
        step = 0;
        exact = true;
        seen = {units};
    }
    // An edit that is an undo step of its own.
    void edited()
    {
        steps.resize(step + 1);
        steps.push_back(units);
        ++step;
        seen.push_back(units);
    }
    // One whose undo steps are unknown.
    void editedLoosely()
    {
        exact = false;
        seen.push_back(units);
    }
    void replace(size_t from, size_t to, const Units& with)
    {
        units.erase(units.begin() + long(from), units.begin() + long(to));
        units.insert(units.begin() + long(from), with.begin(), with.end());
    }
};

// ---- Checks ----

QString lineEndsAt(const Units& u)
{
    QString s;
    int p = 0;
    for (const Unit& x : u) {
        if (x.lineEnd)
            s += QString::number(p) + u' ';
        p += x.width();
    }
    return s;
}

// The area's line ends, at positions of the text; the breaks between the
// pieces of a line are none.
QString lineEndsAt(const TextArea& box)
{
    QString s;
    for (QTextBlock b = box.document()->begin(); b.isValid() && b.next().isValid(); b = b.next())
        if (!kelvane::LinePieces::endsPiece(b))
            s += QString::number(box.position(b.position() + b.length() - 1)) + u' ';
    return s;
}

void check(const TextArea& box, const Model& m, const char* after)
{
    static const bool trace = qEnvironmentVariableIsSet("KT_FUZZ_TRACE");
    if (trace) {
        const QTextCursor c = box.textCursor();
        std::fprintf(stderr, "%s [%d, %d]: %s\n", after, c.anchor(), c.position(),
                     fuzz::shown(textOf(m.units)).constData());
    }
    const QString text = box.Text();
    if (text != textOf(m.units))
        fuzz::fail(after, textOf(m.units), text);
    const QString ends = lineEndsAt(box);
    if (ends != lineEndsAt(m.units))
        fuzz::fail("line ends at other positions", lineEndsAt(m.units), ends);
    if (box.position(box.document()->characterCount() - 1) != positionOf(m.units, m.units.size()))
        fuzz::fail("another number of positions");
    for (QTextBlock b = box.document()->begin(); b.isValid(); b = b.next())
        if (b.length() - 1 > kelvane::LinePieces::bound())
            fuzz::fail(qPrintable(QStringLiteral("a paragraph of %1 characters").arg(b.length() - 1)), {}, b.text());
    if (box.lineEnd() != m.lineEnd)
        fuzz::fail("another line end for new paragraphs", m.lineEnd, box.lineEnd());
    // The area's own layout, asked for the caret's paragraph as the
    // toolkit's cursor asks, and for what the area shows, against the document.
    const auto* layout = qobject_cast<const kelvane::TextLayout*>(box.document()->documentLayout());
    if (!layout)
        fuzz::fail("the area has the toolkit's layout");
    layout->blockBoundingRect(box.textCursor().block());
    layout->layOut(0, box.viewport()->height());
    const QString wrong = layout->mismatch();
    if (!wrong.isEmpty())
        fuzz::fail("the layout's own account", QString(), wrong);
    // Positions went through the index of pieces, if the text has one: it
    // must be in step with the document, not only agree where asked.
    if (const kelvane::PieceIndex* index = kelvane::PieceIndex::of(box.document())) {
        const QString astray = index->mismatch();
        if (!astray.isEmpty())
            fuzz::fail("the index of pieces", QString(), astray);
    }
}

// After an undo or redo whose result is unknown: the area holds one of the
// texts it has held, which the model then takes.
void follow(const TextArea& box, Model& m, const char* after)
{
    const QString text = box.Text();
    const QString ends = lineEndsAt(box);
    for (const Units& u : m.seen)
        if (textOf(u) == text && lineEndsAt(u) == ends) {
            m.units = u;
            return;
        }
    fuzz::fail(after, QStringLiteral("a text held before"), text);
}

// ---- The script ----

const char32_t kAlphabet[] = {
    U'a', U'b', U'Z', U' ', U'\t', U'\r', U'\n', 0x2028, 0x2029, 0xA0, 0x0000, 0x1F600, 0x1D538,
    0x10FFFD, 0xFDD0, 0xFDD1, 0xFEFF, 0x00E9, 0x00C9, 0x03A3, 0x03C3, 0x03C2, 0x0386, 0xFFFC, 0x000B, 0x0085, 0xFFFE,
};

// Text as UTF-8 from the input, so that a dictionary can offer line ends;
// a character outside the alphabet stands for one inside it, which keeps
// out the marks that would join characters into one for the Delete key.
QString piece(FuzzedDataProvider& in, bool nonEmpty = false)
{
    const std::string bytes = in.ConsumeRandomLengthString(32);
    QString s;
    for (const char32_t c : QString::fromUtf8(bytes.data(), qsizetype(bytes.size())).toUcs4()) {
        char32_t out = kAlphabet[c % std::size(kAlphabet)];
        for (const char32_t a : kAlphabet)
            if (a == c)
                out = c;
        s += QString::fromUcs4(&out, 1);
    }
    if (nonEmpty && s.isEmpty())
        s = QStringLiteral("a");
    return s;
}

struct Range {
    size_t from, to; // unit indices, from <= to
    bool backwards;
    // At a break between two pieces of a line, each end may stand on either side.
    bool fromBefore, toBefore;
};

Range range(FuzzedDataProvider& in, const Model& m)
{
    size_t a = in.ConsumeIntegralInRange<size_t>(0, m.units.size());
    size_t b = in.ConsumeBool() ? a : in.ConsumeIntegralInRange<size_t>(0, m.units.size());
    const bool backwards = b < a;
    if (backwards)
        std::swap(a, b);
    const int sides = in.ConsumeIntegralInRange<int>(0, 3);
    return {a, b, backwards, (sides & 1) != 0, (sides & 2) != 0};
}

void select(TextArea& box, const Model& m, const Range& r)
{
    QTextCursor c(box.document());
    const int from = box.documentPosition(positionOf(m.units, r.from), r.fromBefore);
    const int to = r.from == r.to ? from : box.documentPosition(positionOf(m.units, r.to), r.toBefore);
    c.setPosition(r.backwards ? to : from);
    c.setPosition(r.backwards ? from : to, QTextCursor::KeepAnchor);
    box.setTextCursor(c);
}

void checkSelection(const TextArea& box, const Model& m, size_t from, size_t to, const char* after)
{
    const int start = positionOf(m.units, from);
    const int length = positionOf(m.units, to) - start;
    if (box.SelStart() != start || box.SelLength() != length)
        fuzz::fail(qPrintable(QStringLiteral("%1: selection at %2 of %3, not at %4 of %5")
                                  .arg(QLatin1String(after))
                                  .arg(box.SelStart())
                                  .arg(box.SelLength())
                                  .arg(start)
                                  .arg(length)),
                   textOf(m.units), box.Text());
}

void key(TextArea& box, int k, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QKeyEvent press(QEvent::KeyPress, k, modifiers);
    QCoreApplication::sendEvent(&box, &press);
}


bool sameCase(const QString& a, const QString& b)
{
    QString x = a, y = b;
    x.replace(QChar::Nbsp, u' ');
    y.replace(QChar::Nbsp, u' ');
    return x.compare(y, Qt::CaseInsensitive) == 0;
}

// The first place at or after `start` where the units spell `needle`
// within one paragraph, the case aside and a no-break space read as a space.
int modelFind(const Model& m, const QString& needle, size_t start)
{
    for (size_t i = start; i < m.units.size(); ++i) {
        QString here;
        for (size_t k = i; k < m.units.size() && !m.units[k].lineEnd && here.size() < needle.size(); ++k)
            here += m.units[k].text;
        if (here.size() == needle.size() && sameCase(here, needle))
            return positionOf(m.units, i);
    }
    return -1;
}

TextArea* box;

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz::startApplication();
    box = new TextArea;
    // Shown, so that it has a width to wrap at.
    box->resize(240, 160);
    box->show();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 2048)
        return -1;
    FuzzedDataProvider in(data, size);
    // From the size, so that the seeds' bytes keep their meaning; now and
    // then the program's own bound.
    kelvane::LinePieces::setBound(size % 24 == 23 ? kelvane::LinePieces::kBound : int(2 + size % 24));
    Model m;
    box->setText(QString());
    m.set(QString());
    check(*box, m, "the text set");
    for (int steps = 0; steps < 48 && in.remaining_bytes() > 0; ++steps) {
        switch (in.ConsumeIntegralInRange<int>(0, 13)) {
        case 0: { // set the whole text
            const QString text = piece(in) + piece(in);
            box->setText(text);
            m.set(text);
            check(*box, m, "the text set");
            break;
        }
        case 1:   // insert text over a range
        case 2: { // paste plain text
            const bool paste = in.ConsumeBool();
            const Range r = range(in, m);
            const QString text = piece(in, paste);
            select(*box, m, r);
            if (paste) {
                QMimeData mime;
                mime.setText(text);
                box->insertFromMimeData(&mime);
            } else {
                box->setSelText(text);
            }
            if (r.from != r.to || !text.isEmpty()) {
                m.replace(r.from, r.to, unitsOf(text));
                m.edited();
            }
            check(*box, m, paste ? "paste" : "insert");
            break;
        }
        case 3: { // delete a range
            const Range r = range(in, m);
            select(*box, m, r);
            box->setSelText(QString());
            if (r.from != r.to) {
                m.replace(r.from, r.to, {});
                m.edited();
            }
            check(*box, m, "delete a range");
            break;
        }
        case 4: { // Delete or Backspace
            const bool forward = in.ConsumeBool();
            const Range r = range(in, m);
            select(*box, m, r);
            key(*box, forward ? Qt::Key_Delete : Qt::Key_Backspace);
            size_t from = r.from, to = r.to;
            if (from == to) {
                if (forward && to < m.units.size())
                    ++to;
                else if (!forward && from > 0)
                    --from;
            }
            if (from != to) {
                m.replace(from, to, {});
                m.editedLoosely();
            }
            check(*box, m, forward ? "Delete" : "Backspace");
            break;
        }
        case 5: { // Enter
            const Range r = range(in, m);
            select(*box, m, r);
            key(*box, in.ConsumeBool() ? Qt::Key_Return : Qt::Key_Enter);
            m.replace(r.from, r.to, {{m.lineEnd, true}});
            m.edited();
            check(*box, m, "Enter");
            break;
        }
        case 6: { // format a range
            const Range r = range(in, m);
            select(*box, m, r);
            switch (in.ConsumeIntegralInRange<int>(0, 5)) {
            case 0: box->setSelBold(in.ConsumeBool()); break;
            case 1: box->setSelItalic(in.ConsumeBool()); break;
            case 2: box->setSelUnderline(in.ConsumeBool()); break;
            case 3: box->setSelFontSize(float(in.ConsumeIntegralInRange<int>(1, 72))); break;
            case 4: box->setSelFontName(in.ConsumeBool() ? QStringLiteral("DejaVu Serif") : QStringLiteral("Sans")); break;
            default: box->setSelAlignment(in.ConsumeIntegralInRange<int>(0, 2)); break;
            }
            m.editedLoosely();
            check(*box, m, "format");
            break;
        }
        case 7:   // undo
        case 8: { // redo
            const bool undo = in.ConsumeBool();
            if (undo)
                box->undo();
            else
                box->redo();
            if (m.exact) {
                if (undo && m.step > 0)
                    --m.step;
                else if (!undo && m.step + 1 < m.steps.size())
                    ++m.step;
                m.units = m.steps[m.step];
                check(*box, m, undo ? "undo" : "redo");
            } else {
                follow(*box, m, undo ? "undo" : "redo");
                check(*box, m, undo ? "undo" : "redo");
            }
            break;
        }
        case 11: { // typing over a range, or Shift+Enter
            const Range r = range(in, m);
            select(*box, m, r);
            // One key at a time, each an edit of its own that undo may
            // take back alone: the first takes the selection's place.
            size_t at = r.from, to = r.to;
            auto typed = [&](const Unit& u) {
                m.replace(at, to, {u});
                to = ++at;
                m.editedLoosely();
            };
            const int how = in.ConsumeIntegralInRange<int>(0, 2);
            if (how == 2) {
                // An input method's text, its line ends kept as in a paste.
                const QString text = piece(in, true);
                QInputMethodEvent commit;
                commit.setCommitString(text);
                QCoreApplication::sendEvent(box, &commit);
                m.replace(at, to, unitsOf(text));
                m.editedLoosely();
            } else if (how == 1) {
                QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::ShiftModifier);
                QCoreApplication::sendEvent(box, &press);
                typed({QString(QChar(QChar::LineSeparator)), false});
            } else {
                // What a keyboard sends: printable characters of the BMP, a
                // paragraph separator among them.
                for (const QChar c : piece(in, true))
                    if (!c.isSurrogate() && c.isPrint()) {
                        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
                        QCoreApplication::sendEvent(box, &press);
                        typed(unitsOf(QString(c)).front());
                    }
            }
            check(*box, m, "typing");
            break;
        }
        case 9: { // the selection's text
            const Range r = range(in, m);
            select(*box, m, r);
            const QString expected = textOf(m.units, r.from, r.to);
            if (box->SelText() != expected)
                fuzz::fail("SelText", expected, box->SelText());
            checkSelection(*box, m, r.from, r.to, "the selection");
            break;
        }
        case 13: { // Left or Right from a caret, Shift held or not
            Range r = range(in, m);
            r.to = r.from;
            select(*box, m, r);
            const bool right = in.ConsumeBool();
            const bool shift = in.ConsumeBool();
            key(*box, right ? Qt::Key_Right : Qt::Key_Left, shift ? Qt::ShiftModifier : Qt::NoModifier);
            size_t to = r.from;
            if (right && to < m.units.size())
                ++to;
            else if (!right && to > 0)
                --to;
            if (shift)
                checkSelection(*box, m, std::min(r.from, to), std::max(r.from, to), right ? "Shift+Right" : "Shift+Left");
            else
                checkSelection(*box, m, to, to, right ? "Right" : "Left");
            break;
        }
        default: { // Find a piece of one paragraph from a position
            if (m.units.empty())
                break;
            const Range r = range(in, m);
            size_t to = r.from;
            while (to < r.to && !m.units[to].lineEnd)
                ++to;
            if (to == r.from)
                break;
            const QString needle = textOf(m.units, r.from, to);
            const int choice = in.ConsumeIntegralInRange<int>(0, 3);
            const size_t startUnit = choice == 0 ? 0 : in.ConsumeIntegralInRange<size_t>(0, m.units.size());
            const int start = choice == 0 ? -1 : positionOf(m.units, startUnit);
            const int expected = modelFind(m, needle, startUnit);
            const int found = box->Find(needle, start);
            if (found != expected)
                fuzz::fail(qPrintable(QStringLiteral("Find from %1: at %2, not %3").arg(start).arg(found).arg(expected)),
                           needle, box->Text());
            if (found >= 0) {
                size_t at = 0;
                while (positionOf(m.units, at) < found)
                    ++at;
                size_t end = at;
                while (positionOf(m.units, end) < found + int(needle.size()))
                    ++end;
                if (box->SelText() != textOf(m.units, at, end))
                    fuzz::fail("the match selected", textOf(m.units, at, end), box->SelText());
            }
            break;
        }
        }
    }
    return 0;
}
