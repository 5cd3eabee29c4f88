// SPDX-FileCopyrightText: 2026 Seed 814351b9 maintainers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// How Open tells a Greek code page from UTF-8 with a few bytes that are no
// UTF-8: the share of the bytes above 0x7F that are in well-formed UTF-8
// sequences, measured on the system's own translations (gettext catalogues
// under /usr/share/locale): the Greek ones saved in Windows-1253 and in
// ISO-8859-7, and those of several languages in UTF-8, damaged at random
// (the last character cut, a stray byte, a stray run of bytes). Each text
// is cut into pieces of several sizes. Prints, per kind, how many pieces,
// how many were valid UTF-8 as they were, the least, median and largest
// share, and how many Open reads as it should (of all, of those of 400
// bytes up): the code pages as Greek, the damaged UTF-8 as UTF-8. Then how
// many a rule of the share alone would read wrong, and how the shares spread.
//
//   bench_almostutf8 [locale folder]

#include "editor/files/textcodec.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QList>
#include <QtEndian>

#include <algorithm>
#include <cstdio>
#include <map>
#include <random>
#include <vector>

using kelvane::Encoding;

namespace {

// The translated strings of a gettext catalogue, one a line; empty where it
// is none or not UTF-8.
QByteArray catalogue(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray mo = file.readAll();
    if (mo.size() < 28)
        return {};
    const auto word = [&](qsizetype at) -> quint32 {
        if (at + 4 > mo.size())
            return 0;
        const quint32 little = qFromLittleEndian<quint32>(mo.constData() + at);
        return qFromLittleEndian<quint32>(mo.constData()) == 0x950412de ? little
                                                                       : qFromBigEndian<quint32>(mo.constData() + at);
    };
    const quint32 count = word(8);
    const quint32 table = word(16);
    QByteArray text;
    // Entry 0 is the header.
    for (quint32 i = 1; i < count; ++i) {
        const quint32 length = word(table + 8 * i);
        const quint32 offset = word(table + 8 * i + 4);
        if (qint64(offset) + length > mo.size())
            return {};
        // Plural forms are separated by NUL.
        QByteArray entry = mo.mid(offset, length);
        entry.replace('\0', '\n');
        text += entry;
        text += '\n';
    }
    return QByteArrayView(text).isValidUtf8() ? text : QByteArray();
}

// Where a character starts at or before `at`.
qsizetype charStart(const QByteArray& utf8, qsizetype at)
{
    while (at > 0 && at < utf8.size() && (uchar(utf8[at]) & 0xC0) == 0x80)
        --at;
    return at;
}

// Pieces of about `size` bytes, each cut between characters.
QList<QByteArray> pieces(const QByteArray& utf8, qsizetype size)
{
    QList<QByteArray> out;
    for (qsizetype from = 0; from < utf8.size();) {
        qsizetype end = std::min(utf8.size(), charStart(utf8, from + size));
        if (end <= from)
            end = utf8.size();
        out.append(utf8.mid(from, end - from));
        from = end;
    }
    return out;
}

enum Kind { Windows1253, Iso8859_7, Capitals1253, CapitalsIso, CutLast, StrayByte, StrayRun, Kinds };
const char* const kindNames[Kinds] = {"Greek, Windows-1253",     "Greek, ISO-8859-7",
                                      "Greek capitals, W-1253",  "Greek capitals, ISO",
                                      "UTF-8, last character cut", "UTF-8, a stray byte",
                                      "UTF-8, a stray run"};

bool isGreek(Kind kind)
{
    return kind <= CapitalsIso;
}

struct Tally {
    int pieces = 0;
    int valid = 0; // valid UTF-8 as it is: no share to measure
    int untold = 0; // no well-formed multi-byte sequence at all
    int right = 0;
    int longPieces = 0; // of 400 bytes up
    int longRight = 0;
    std::vector<double> shares; // of those with a sequence
    std::vector<double> longShares; // of the pieces of 400 bytes up
};

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QString root = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("/usr/share/locale");
    const QStringList languages = {QStringLiteral("el"), QStringLiteral("fr"), QStringLiteral("de"),
                                   QStringLiteral("es"), QStringLiteral("pt_BR"), QStringLiteral("pl"),
                                   QStringLiteral("tr"), QStringLiteral("ru"), QStringLiteral("ja"),
                                   QStringLiteral("zh_CN"), QStringLiteral("ar"), QStringLiteral("he")};
    const qsizetype sizes[] = {24, 80, 400, 2000, 16000, 1 << 30};
    std::mt19937 random(29);
    std::uniform_int_distribution<int> highByte(0x80, 0xFF);
    Tally tally[Kinds];
    std::map<QString, int> piecesOf;
    const auto count = [&](Kind kind, const QByteArray& bytes, bool utf8) {
        Tally& t = tally[kind];
        ++t.pieces;
        const std::optional<kelvane::DecodedText> read = kelvane::decodeBytes(bytes);
        const bool asUtf8 = read && read->encoding == Encoding::Utf8;
        if (asUtf8 == utf8)
            ++t.right;
        if (bytes.size() >= 400) {
            ++t.longPieces;
            t.longRight += asUtf8 == utf8;
        }
        if (QByteArrayView(bytes).isValidUtf8()) {
            ++t.valid;
            return;
        }
        const kelvane::Utf8Share share = kelvane::utf8Share(bytes);
        if (share.inSequences == 0)
            ++t.untold;
        else
            t.shares.push_back(double(share.inSequences) / double(share.high));
        if (share.inSequences && bytes.size() >= 400)
            t.longShares.push_back(double(share.inSequences) / double(share.high));
    };
    const auto ascii = [](const QByteArray& bytes) {
        return std::all_of(bytes.begin(), bytes.end(), [](char c) { return uchar(c) < 0x80; });
    };

    for (const QString& language : languages) {
        const QDir folder(root + QLatin1Char('/') + language + QStringLiteral("/LC_MESSAGES"));
        for (const QString& name : folder.entryList({QStringLiteral("*.mo")}, QDir::Files, QDir::Name)) {
            const QByteArray text = catalogue(folder.filePath(name));
            if (text.isEmpty())
                continue;
            for (const qsizetype size : sizes) {
                for (const QByteArray& piece : pieces(text, size)) {
                    // Plain ASCII is the same text in every encoding.
                    if (ascii(piece))
                        continue;
                    ++piecesOf[language];
                    if (language == QLatin1String("el")) {
                        // Each line a code page holds; in capitals too, accents
                        // kept, as titles are often written.
                        for (const bool capitals : {false, true}) {
                            for (const Encoding page : {Encoding::Windows1253, Encoding::Iso8859_7}) {
                                QByteArray bytes;
                                for (const QByteArray& line : piece.split('\n')) {
                                    const QString text = QString::fromUtf8(line);
                                    if (const std::optional<QByteArray> b =
                                            kelvane::encodeIn(capitals ? text.toUpper() : text, page))
                                        bytes += *b + '\n';
                                }
                                if (!ascii(bytes))
                                    count(Kind((page == Encoding::Windows1253 ? Windows1253 : Iso8859_7) + (capitals ? 2 : 0)),
                                          bytes, false);
                            }
                        }
                    }
                    // The last character cut, where it is one of more bytes.
                    const qsizetype last = charStart(piece, piece.size() - 1);
                    if (uchar(piece[last]) >= 0x80)
                        count(CutLast, piece.left(last + 1 + std::uniform_int_distribution<int>(0, int(piece.size() - last - 2))(random)), true);
                    const qsizetype at = charStart(piece, std::uniform_int_distribution<qsizetype>(0, piece.size())(random));
                    count(StrayByte, piece.left(at) + char(highByte(random)) + piece.mid(at), true);
                    QByteArray run;
                    for (int i = std::uniform_int_distribution<int>(2, 16)(random); i > 0; --i)
                        run += char(highByte(random));
                    count(StrayRun, piece.left(at) + run + piece.mid(at), true);
                }
            }
        }
    }

    std::printf("pieces of 24, 80, 400, 2000 and 16000 bytes and whole catalogues, from %s:", qPrintable(root));
    for (const auto& [language, n] : piecesOf)
        std::printf(" %s %d", qPrintable(language), n);
    std::printf("\n(each holds a character that is no ASCII); share: of the bytes above 0x7F, those in\n"
                "well-formed UTF-8 sequences, of the pieces that are no valid UTF-8 and hold one such sequence;\n"
                "valid: valid UTF-8 as they are; none: no such sequence at all, which nothing tells from a code page\n\n");
    std::printf("%-27s %8s %7s %7s %7s %7s %7s %9s %9s\n", "kind", "pieces", "valid", "none", "least", "median",
                "largest", "read so", "400 B up");
    for (int k = 0; k < Kinds; ++k) {
        Tally& t = tally[k];
        std::sort(t.shares.begin(), t.shares.end());
        const auto at = [&](double q) { return t.shares.empty() ? 0.0 : t.shares[size_t(q * double(t.shares.size() - 1))]; };
        std::printf("%-27s %8d %7d %7d %7.3f %7.3f %7.3f %8.3f%% %8.3f%%\n", kindNames[k], t.pieces, t.valid, t.untold,
                    at(0), at(0.5), at(1), t.pieces ? 100.0 * t.right / t.pieces : 0.0,
                    t.longPieces ? 100.0 * t.longRight / t.longPieces : 0.0);
    }
    const double rules[] = {0.2, 0.3, 0.4, 0.5, 0.6, 0.7};
    for (const bool longOnes : {false, true}) {
        std::printf("\nread wrong were UTF-8 a share above each of these, of the pieces%s with a share (Greek as "
                    "UTF-8, damaged UTF-8 as not)\n%-27s",
                    longOnes ? " of 400 bytes up" : "", "kind");
        for (const double r : rules)
            std::printf(" %7.1f", r);
        std::printf("\n");
        for (int k = 0; k < Kinds; ++k) {
            const std::vector<double>& shares = longOnes ? tally[k].longShares : tally[k].shares;
            std::printf("%-27s", kindNames[k]);
            const bool greek = isGreek(Kind(k));
            for (const double r : rules)
                std::printf(" %7lld", (long long)std::count_if(shares.begin(), shares.end(),
                                                             [&](double s) { return greek ? s > r : s <= r; }));
            std::printf(" of %zu\n", shares.size());
        }
    }
    std::printf("\nhow the shares spread: pieces with a share in each range\n%-27s", "kind");
    const double edges[] = {0, 0.05, 0.1, 0.2, 0.3, 0.4, 0.5, 0.6, 0.7, 0.8, 0.9, 1.0001};
    for (size_t e = 0; e + 1 < std::size(edges); ++e)
        std::printf(" <%-5.2f", std::min(edges[e + 1], 1.0));
    std::printf("\n");
    for (int k = 0; k < Kinds; ++k) {
        std::printf("%-27s", kindNames[k]);
        for (size_t e = 0; e + 1 < std::size(edges); ++e)
            std::printf(" %6lld", (long long)std::count_if(tally[k].shares.begin(), tally[k].shares.end(), [&](double s) {
                            return s >= edges[e] && s < edges[e + 1];
                        }));
        std::printf("\n");
    }
    return 0;
}
