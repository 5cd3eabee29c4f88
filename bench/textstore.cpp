// SPDX-FileCopyrightText: 2026 Seed 814351b9 maintainers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "textstore.h"

#include "editor/files/textcodec.h"
#include "editor/files/textfile.h"

#include <QFile>
#include <QStringDecoder>

#include <cstring>

namespace bench {

qint64 countLineFeeds(const char16_t* data, qint64 size)
{
    // A plain loop, which the compiler turns into vector compares.
    qint64 n = 0;
    for (qint64 i = 0; i < size; ++i)
        n += data[i] == u'\n';
    return n;
}

std::vector<Piece> cutPieces(const QString& text, qint64 piece)
{
    std::vector<Piece> out;
    const char16_t* data = reinterpret_cast<const char16_t*>(text.constData());
    const qint64 n = text.size();
    for (qint64 from = 0; from < n;) {
        qint64 end = std::min(n, from + piece);
        if (end < n) {
            qint64 lf = end;
            while (lf > end - piece / 8 && data[lf - 1] != u'\n')
                --lf;
            if (data[lf - 1] == u'\n')
                end = lf;
            else if (QChar::isLowSurrogate(data[end]) && QChar::isHighSurrogate(data[end - 1]))
                end += end - 1 > from ? -1 : 1;
        }
        out.push_back(Piece{data + from, end - from, countLineFeeds(data + from, end - from)});
        from = end;
    }
    return out;
}

TextStore::TextStore(size_t leaf) : m_leaf(leaf), m_pieces(leaf), m_runs(leaf)
{
    m_formats.push_back(QTextCharFormat());
}

void TextStore::clear()
{
    m_pieces = Spans<Piece>(m_leaf);
    m_runs = Spans<Run>(m_leaf);
    m_undo.clear();
    m_redo.clear();
    m_buffers.clear();
    m_added.clear();
    m_addedUsed = m_addedSize = 0;
}

void TextStore::append(Loaded loaded)
{
    if (loaded.replacesAll)
        clear();
    const qint64 n = loaded.text.size();
    if (n == 0)
        return;
    // Moved, the buffer keeps its characters where the pieces point.
    m_buffers.push_back(std::move(loaded.text));
    const qint64 at = length();
    m_pieces.replace(at, 0, std::move(loaded.pieces));
    m_runs.replace(at, 0, {Run{n, 0}});
}

QString TextStore::text(qint64 from, qint64 to) const
{
    from = std::clamp<qint64>(from, 0, length());
    to = std::clamp<qint64>(to, from, length());
    QString out(to - from, Qt::Uninitialized);
    char16_t* o = reinterpret_cast<char16_t*>(out.data());
    m_pieces.forEach(from, to, [&](const Piece& p, qint64 start) {
        const qint64 a = std::max(from, start), b = std::min(to, start + p.size);
        std::memcpy(o, p.data + (a - start), size_t(b - a) * sizeof(char16_t));
        o += b - a;
    });
    return out;
}

qint64 TextStore::lineOf(qint64 position) const
{
    position = std::clamp<qint64>(position, 0, length());
    const auto p = m_pieces.at(position);
    if (m_pieces.atEnd(p))
        return m_pieces.breaks();
    return p.breaksBefore + countLineFeeds(m_pieces.item(p).data, position - p.start);
}

qint64 TextStore::lineStart(qint64 line) const
{
    if (line <= 0)
        return 0;
    if (line > m_pieces.breaks())
        return length();
    // After the line feed numbered line - 1.
    const auto p = m_pieces.atBreak(line - 1);
    const Piece& piece = m_pieces.item(p);
    qint64 left = line - 1 - p.breaksBefore;
    for (qint64 i = 0; i < piece.size; ++i)
        if (piece.data[i] == u'\n' && left-- == 0)
            return p.start + i + 1;
    return length(); // not reached: the piece holds that break
}

QString TextStore::lineText(qint64 line) const
{
    const qint64 from = lineStart(line);
    qint64 to = line < m_pieces.breaks() ? lineStart(line + 1) - 1 : length();
    QString s = text(from, to);
    if (line < m_pieces.breaks() && s.endsWith(u'\r'))
        s.chop(1);
    return s;
}

qint64 TextStore::find(QStringView needle, qint64 from) const
{
    const qint64 n = needle.size();
    if (n == 0 || from < 0 || from + n > length())
        return -1;
    // Each piece searched where it lies; a match across a seam, in the
    // seam's own few characters.
    QString tail;
    qint64 found = -1;
    m_pieces.forEach(from, length(), [&](const Piece& p, qint64 start) {
        if (found >= 0)
            return;
        const qint64 skip = std::max<qint64>(0, from - start);
        const QStringView view(p.data + skip, p.size - skip);
        if (!tail.isEmpty()) {
            QString seam = tail;
            seam.append(view.left(n - 1));
            const qsizetype at = seam.indexOf(needle, 0, Qt::CaseInsensitive);
            if (at >= 0 && at < tail.size()) {
                found = start + skip - tail.size() + at;
                return;
            }
        }
        const qsizetype at = view.indexOf(needle, 0, Qt::CaseInsensitive);
        if (at >= 0) {
            found = start + skip + at;
            return;
        }
        if (view.size() >= n - 1)
            tail = view.right(n - 1).toString();
        else
            tail = tail.append(view).right(n - 1);
    });
    return found;
}

// ---- Editing ----

Piece TextStore::keep(QStringView text)
{
    const qint64 n = text.size();
    // Typing appends to the same block, so that the pieces it makes join.
    if (m_addedSize - m_addedUsed < n) {
        const qint64 size = std::max<qint64>(n, 1 << 16);
        m_added.push_back(std::make_unique<char16_t[]>(size_t(size)));
        m_addedSize = size;
        m_addedUsed = 0;
    }
    char16_t* at = m_added.back().get() + m_addedUsed;
    std::memcpy(at, text.utf16(), size_t(n) * sizeof(char16_t));
    m_addedUsed += n;
    return Piece{at, n, countLineFeeds(at, n)};
}

qint64 TextStore::lengthOf(const std::vector<Piece>& v)
{
    qint64 n = 0;
    for (const Piece& p : v)
        n += p.size;
    return n;
}

qint64 TextStore::lengthOf(const std::vector<Run>& v)
{
    qint64 n = 0;
    for (const Run& r : v)
        n += r.size;
    return n;
}

void TextStore::insert(qint64 at, QStringView text, int format)
{
    if (text.isEmpty())
        return;
    at = std::clamp<qint64>(at, 0, length());
    if (format < 0)
        format = formatAt(at > 0 ? at - 1 : 0);
    Step s;
    s.at = at;
    s.piecesIn = {keep(text)};
    s.runsIn = {Run{text.size(), format}};
    apply(s, false);
    m_undo.push_back(std::move(s));
    m_redo.clear();
}

void TextStore::remove(qint64 from, qint64 to)
{
    from = std::clamp<qint64>(from, 0, length());
    to = std::clamp<qint64>(to, from, length());
    if (from == to)
        return;
    Step s;
    s.at = from;
    // Only the pieces and runs go to the undo step, never the characters.
    s.piecesOut = m_pieces.replace(from, to - from, {});
    s.runsOut = m_runs.replace(from, to - from, {});
    m_undo.push_back(std::move(s));
    m_redo.clear();
}

void TextStore::mergeFormat(qint64 from, qint64 to, const QTextCharFormat& format)
{
    from = std::clamp<qint64>(from, 0, length());
    to = std::clamp<qint64>(to, from, length());
    if (from == to)
        return;
    Step s;
    s.at = from;
    s.text = false;
    std::vector<Run> merged = m_runs.copy(from, to);
    for (Run& r : merged) {
        QTextCharFormat f = m_formats[size_t(r.format)];
        f.merge(format);
        r.format = formatId(f);
    }
    s.runsIn = std::move(merged);
    s.runsOut = m_runs.replace(from, to - from, s.runsIn);
    m_undo.push_back(std::move(s));
    m_redo.clear();
}

void TextStore::apply(const Step& s, bool back)
{
    const auto& piecesNow = back ? s.piecesIn : s.piecesOut;
    const auto& piecesThen = back ? s.piecesOut : s.piecesIn;
    const auto& runsNow = back ? s.runsIn : s.runsOut;
    const auto& runsThen = back ? s.runsOut : s.runsIn;
    if (s.text)
        m_pieces.replace(s.at, lengthOf(piecesNow), piecesThen);
    m_runs.replace(s.at, lengthOf(runsNow), runsThen);
}

bool TextStore::replay(std::vector<Step>& from, std::vector<Step>& to, bool back)
{
    if (from.empty())
        return false;
    apply(from.back(), back);
    to.push_back(std::move(from.back()));
    from.pop_back();
    return true;
}

bool TextStore::undo()
{
    return replay(m_undo, m_redo, true);
}

bool TextStore::redo()
{
    return replay(m_redo, m_undo, false);
}

// ---- Formats ----

int TextStore::formatAt(qint64 position) const
{
    const auto p = m_runs.at(std::clamp<qint64>(position, 0, std::max<qint64>(length() - 1, 0)));
    return m_runs.atEnd(p) ? 0 : m_runs.item(p).format;
}

int TextStore::formatId(const QTextCharFormat& format)
{
    // A text holds few formats: a table looked through, as the toolkit's
    // own collection of formats is.
    for (size_t i = 0; i < m_formats.size(); ++i)
        if (m_formats[i] == format)
            return int(i);
    m_formats.push_back(format);
    return int(m_formats.size() - 1);
}

// ---- Loading ----

namespace {

// Where a block of UTF-8 may end: after its last line feed, or else before
// the last character that starts in it; the rest goes to the next block.
qsizetype blockEnd(const QByteArray& bytes)
{
    const qsizetype lf = bytes.lastIndexOf('\n');
    if (lf >= 0)
        return lf + 1;
    for (qsizetype i = bytes.size() - 1; i > 0; --i)
        if ((uchar(bytes[i]) & 0xC0) != 0x80)
            return i;
    return bytes.size();
}

} // namespace

void loadText(const QString& path, const std::function<void(Loaded)>& hand, qint64 firstBlock, qint64 block,
              qint64 piece)
{
    auto whole = [&] {
        Loaded all;
        all.text = kelvane::readTextFile(path).text;
        all.pieces = cutPieces(all.text, piece);
        all.replacesAll = true;
        hand(std::move(all));
    };
    QFile file(path);
    if (kelvane::systemEncoding() != kelvane::Encoding::Utf8 || !file.open(QIODevice::ReadOnly)
        || file.isSequential()) {
        whole();
        return;
    }
    QByteArray carry;
    for (qint64 want = firstBlock;; want = block) {
        QByteArray bytes = carry + file.read(want);
        const bool last = file.atEnd();
        if (file.error() != QFileDevice::NoError) {
            whole();
            return;
        }
        const qsizetype end = last ? bytes.size() : blockEnd(bytes);
        carry = bytes.mid(end);
        bytes.truncate(end);
        // Each block in UTF-8 as the whole file would be, since it ends
        // where a character does; one that is no valid UTF-8 (stray bytes,
        // a code page) leaves the choice of encoding to the editor's
        // reading of the whole.
        if (!QByteArrayView(bytes).isValidUtf8()) {
            whole();
            return;
        }
        // Valid UTF-8 read as the editor's reading reads it: a mark at the
        // start stays a character.
        QStringDecoder decode(QStringConverter::Utf8,
                              QStringConverter::Flag::Stateless | QStringConverter::Flag::ConvertInitialBom);
        Loaded part;
        part.text = decode(bytes);
        part.pieces = cutPieces(part.text, piece);
        hand(std::move(part));
        if (last)
            return;
    }
}

} // namespace bench
