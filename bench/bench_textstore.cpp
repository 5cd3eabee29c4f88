// SPDX-FileCopyrightText: 2026 Seed 814351b9 maintainers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// A text store of our own (textstore.h, a prototype no program uses)
// against today's Open path and against QTextDocument, on 50 MB (MiB) of
// Greek and Latin lines, 20 MB of empty lines and one 16 MiB line; with
// "gib", Open of 1 GiB of lines alone.
//
// Open: each measurement in a child process of its own (this program
// started again with --case), its peak memory (VmHWM, reset just before
// the work) its own: the store loading on a worker while the GUI thread
// takes its blocks; the editor window's Open (frmmain, shown); the
// toolkit's floor, read, decode and QTextEdit::setPlainText, shown. For
// each, the time to the first screen of lines drawn and to the whole text
// editable. Then the text area's operations on the store and on the
// document that today's Open builds (no layout: the document's own cost),
// each file's text loaded in both. First a self-check: the store against
// a plain string through thousands of edits, and the loader against the
// editor's own reading.
//
//   bench_textstore [runs] [gib|line|check]
//       runs of each Open, 5 unless given (the operations: 4 × + 1 for the
//       cheap ones, runs for the costly ones); gib: Open of 1 GiB only;
//       line: Open of the 16 MiB line only; check: the self-check only

#include "editor/commondialog.h"
#include "editor/filebox.h"
#include "editor/frmmain.h"
#include "editor/files/textfile.h"
#include "editor/textarea/documentbuilder.h"
#include "editor/textarea/linepieces.h"
#include "editor/textarea/richtextbox.h"

#include "runtime/msgbox.h"

#include "procmemory.h"
#include "sampletext.h"
#include "textstore.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QStringDecoder>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <QTextLayout>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <mutex>
#include <random>
#include <thread>
#include <tuple>
#include <vector>

using bench::Loaded;
using bench::TextStore;

namespace {

[[noreturn]] void fail(const char* what)
{
    std::fprintf(stderr, "bench_textstore: %s\n", what);
    std::exit(1);
}

void check(bool ok, const char* what)
{
    if (!ok)
        fail(what);
}

const QString lastWord = QStringLiteral("τέλος");

// ---- The self-check ----

// Bold 1, italic 2: what the model keeps of each character's format.
int bits(const QTextCharFormat& f)
{
    return (f.fontWeight() == QFont::Bold ? 1 : 0) | (f.fontItalic() ? 2 : 0);
}

void checkAgainstModel(const TextStore& store, const QString& model, const std::vector<int>& formats,
                       std::mt19937& rng)
{
    check(store.consistent(), "the store's sums disagree with its items");
    check(store.text() == model, "the store's text is not the model's");
    check(store.length() == model.size(), "the store's length is not the model's");
    std::vector<qint64> starts{0};
    for (qsizetype i = 0; i < model.size(); ++i)
        if (model[i] == u'\n')
            starts.push_back(i + 1);
    check(store.lineCount() == qint64(starts.size()), "the store's line count is not the model's");
    for (int k = 0; k < 8; ++k) {
        const qint64 line = qint64(rng() % starts.size());
        check(store.lineStart(line) == starts[size_t(line)], "a line starts elsewhere in the store");
        QString text = model.mid(starts[size_t(line)],
                                 line + 1 < qint64(starts.size()) ? starts[size_t(line) + 1] - 1 - starts[size_t(line)]
                                                                   : model.size() - starts[size_t(line)]);
        if (line + 1 < qint64(starts.size()) && text.endsWith(u'\r'))
            text.chop(1);
        check(store.lineText(line) == text, "a line's text differs in the store");
        const qint64 at = model.isEmpty() ? 0 : qint64(rng() % (model.size() + 1));
        const qint64 lineOfAt = qint64(std::upper_bound(starts.begin(), starts.end(), at) - starts.begin()) - 1;
        check(store.lineOf(at) == lineOfAt, "a position is on another line in the store");
        if (!model.isEmpty()) {
            const qint64 i = qint64(rng() % model.size());
            check(bits(store.format(store.formatAt(i))) == formats[size_t(i)], "a character's format differs");
            // Whole characters, as a search text is.
            const qint64 begin = i > 0 && model[i].isLowSurrogate() ? i - 1 : i;
            qint64 stop = std::min<qint64>(model.size(), begin + 1 + qint64(rng() % 4));
            if (stop < model.size() && model[stop].isLowSurrogate())
                ++stop;
            const QString needle = model.mid(begin, stop - begin).toUpper();
            const qint64 from = qint64(rng() % (model.size() + 1));
            check(store.find(needle, from) == model.indexOf(needle, from, Qt::CaseInsensitive),
                  "the store finds elsewhere");
        }
    }
}

// Thousands of edits, undos and redos, each on the store and on a plain
// string with a format for each character; small leaves and pieces, so
// that every seam is crossed often.
void checkEdits()
{
    std::mt19937 rng(814351);
    const QStringList alphabet{QStringLiteral("a"), QStringLiteral("β"), QStringLiteral("Γ"), QStringLiteral(" "),
                               QStringLiteral("\n"), QStringLiteral("ς"), QStringLiteral("\r\n"),
                               QStringLiteral("\U0001F600"), QStringLiteral("X")};
    auto randomText = [&](int n) {
        QString s;
        for (int i = 0; i < n; ++i)
            s += alphabet[qsizetype(rng() % alphabet.size())];
        return s;
    };
    TextStore store(4);
    QString model;
    for (int b = 0; b < 3; ++b) {
        Loaded part;
        part.text = randomText(40);
        part.pieces = bench::cutPieces(part.text, 7);
        model += part.text;
        store.append(std::move(part));
    }
    std::vector<int> formats(size_t(model.size()), 0);
    struct State {
        QString text;
        std::vector<int> formats;
    };
    std::vector<State> undo, redo;
    for (int step = 0; step < 4000; ++step) {
        const int op = int(rng() % 10);
        const qint64 n = model.size();
        // Between whole characters, as the caret stands.
        auto whole = [&](qint64 at) { return at < n && model[at].isLowSurrogate() ? at - 1 : at; };
        const qint64 a = whole(qint64(rng() % (n + 1))), b = whole(qint64(rng() % (n + 1)));
        const qint64 from = std::min(a, b), to = std::max(a, b);
        if (op < 3) {
            const QString s = randomText(1 + int(rng() % 6));
            undo.push_back({model, formats});
            redo.clear();
            const int f = from > 0 ? formats[size_t(from) - 1] : n > 0 ? formats[0] : 0;
            store.insert(from, s);
            model.insert(from, s);
            formats.insert(formats.begin() + from, size_t(s.size()), f);
        } else if (op < 5 && from < to) {
            undo.push_back({model, formats});
            redo.clear();
            const qint64 end = whole(std::min(to, from + 30));
            store.remove(from, end);
            model.remove(from, end - from);
            formats.erase(formats.begin() + from, formats.begin() + end);
        } else if (op < 7 && from < to) {
            undo.push_back({model, formats});
            redo.clear();
            QTextCharFormat f;
            if (rng() % 2)
                f.setFontWeight(rng() % 3 ? QFont::Bold : QFont::Normal);
            else
                f.setFontItalic(rng() % 3 != 0);
            store.mergeFormat(from, to, f);
            for (qint64 i = from; i < to; ++i) {
                int& x = formats[size_t(i)];
                if (f.hasProperty(QTextFormat::FontWeight))
                    x = (x & ~1) | (f.fontWeight() == QFont::Bold ? 1 : 0);
                else
                    x = (x & ~2) | (f.fontItalic() ? 2 : 0);
            }
        } else if (op < 9) {
            check(store.undo() == !undo.empty(), "the store's undo and the model's disagree");
            if (!undo.empty()) {
                redo.push_back({model, formats});
                model = undo.back().text;
                formats = undo.back().formats;
                undo.pop_back();
            }
        } else {
            check(store.redo() == !redo.empty(), "the store's redo and the model's disagree");
            if (!redo.empty()) {
                undo.push_back({model, formats});
                model = redo.back().text;
                formats = redo.back().formats;
                redo.pop_back();
            }
        }
        checkAgainstModel(store, model, formats, rng);
    }
}

// The whole text a file gives through the loader, in blocks as small as asked.
QString loaded(const QString& path, qint64 first, qint64 block, qint64 piece)
{
    TextStore store(4);
    bench::loadText(path, [&](Loaded part) { store.append(std::move(part)); }, first, block, piece);
    check(store.consistent(), "a loaded store's sums disagree with its items");
    return store.text();
}

void checkLoading(const QTemporaryDir& dir)
{
    const QByteArray greek = QStringLiteral("Καλημέρα κόσμε\r\nβ\U0001F600γ\n\nδέλτα").toUtf8();
    const QByteArray windows1253("\xCA\xE1\xEB\xE7\xEC\xDD\xF1\xE1\n\xEA\xFC\xF3\xEC\xE5\n");
    const QByteArray utf16("\xFF\xFE\xBA\x03\n\x00", 6);
    const QByteArray lateFault = QByteArray("plain line\r\n").repeated(40) + windows1253;
    const QByteArray marks = "\xEF\xBB\xBF" + greek + "\n\xEF\xBB\xBFx";
    const QByteArray stray = greek.repeated(8) + "\xFF\n" + greek;
    int k = 0;
    for (const QByteArray& bytes :
         {greek, windows1253, utf16, lateFault, marks, stray, greek.repeated(300), QByteArray()}) {
        const QString path = dir.filePath(QStringLiteral("check%1.txt").arg(++k));
        QFile f(path);
        check(f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size(), "cannot write a check file");
        f.close();
        const QString expected = bytes.isEmpty() ? QString() : kelvane::readTextFile(path).text;
        for (const auto& [first, block, piece] : {std::tuple(1, 1, 1), std::tuple(5, 11, 7), std::tuple(3, 64, 5),
                                                  std::tuple(64 << 10, 4 << 20, 1 << 16)})
            check(loaded(path, first, block, piece) == expected, "the loader's text is not the editor's reading");
    }
}

// ---- Open, in the child ----

void idle(int ms)
{
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

QString floorRead(const QString& path)
{
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    QStringDecoder decode(QStringConverter::System);
    return decode(file.readAll());
}

// The store's first screen as a layout of our own would draw it: the first
// lines laid out at the area's width, each no further than the screen
// could show of it, painted. Returns the lines drawn.
int drawFirstScreen(const TextStore& store, const QFont& font, QSize area)
{
    QImage image(area, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter painter(&image);
    const QFontMetricsF metrics(font);
    // More characters than the screen holds at the narrowest.
    const qsizetype most = qsizetype(area.width() / std::max<qreal>(metrics.averageCharWidth() / 2, 1))
                           * qsizetype(area.height() / metrics.lineSpacing() + 1);
    qreal y = 0;
    int lines = 0;
    for (qint64 line = 0; line < store.lineCount() && y < area.height(); ++line, ++lines) {
        const qint64 from = store.lineStart(line);
        const qint64 to = line + 1 < store.lineCount() ? store.lineStart(line + 1) - 1 : store.length();
        QTextLayout layout(store.text(from, std::min(to, from + most)), font);
        QTextOption option;
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        layout.setTextOption(option);
        layout.beginLayout();
        qreal height = 0;
        for (QTextLine l = layout.createLine(); l.isValid() && y + height < area.height(); l = layout.createLine()) {
            l.setLineWidth(area.width());
            l.setPosition(QPointF(0, height));
            height += l.height();
        }
        layout.endLayout();
        layout.draw(&painter, QPointF(0, y));
        y += std::max(height, metrics.lineSpacing());
    }
    return lines;
}

// The exit code of a case whose Open refused the file.
constexpr int kRefused = 3;

// Prints "first-screen-ns editable-ns peak-kB start-kB".
int runCase(const QString& side, const QString& in, const QString& warm)
{
    QElapsedTimer clock;
    qint64 startKb = 0;
    qint64 first = 0, editable = 0;
    auto begin = [&] {
        bench::resetPeak();
        startKb = bench::statusKb("VmRSS");
        clock.start();
    };
    kelvane::setReadLimit(qint64(16) << 30);
    const QSize area(777, 433);
    if (side == QLatin1String("store")) {
        const QFont font = QApplication::font();
        auto load = [&](const QString& path, bool timed) {
            TextStore store;
            std::mutex lock;
            std::vector<Loaded> handed;
            bool done = false;
            QEventLoop loop;
            QObject receiver;
            // The worker hands over buffers of its own, which it never
            // touches again: "implicitly shared classes can safely be
            // copied across threads, like any other value classes" (Qt's
            // "Thread-Support in Qt Modules"). The store and all drawing
            // stay on this thread.
            auto take = [&] {
                std::vector<Loaded> now;
                bool last = false;
                {
                    std::lock_guard<std::mutex> g(lock);
                    now.swap(handed);
                    last = done;
                }
                for (Loaded& part : now)
                    store.append(std::move(part));
                // A screen's worth: more lines than it shows, or more
                // characters than it holds.
                if (timed && first == 0 && (store.lineCount() > 64 || store.length() > (1 << 15) || last)) {
                    drawFirstScreen(store, font, area);
                    first = clock.nsecsElapsed();
                }
                if (last)
                    loop.quit();
            };
            bool failed = false;
            std::thread worker([&] {
                try {
                    bench::loadText(path, [&](Loaded part) {
                        {
                            std::lock_guard<std::mutex> g(lock);
                            handed.push_back(std::move(part));
                        }
                        QMetaObject::invokeMethod(&receiver, take, Qt::QueuedConnection);
                    });
                } catch (...) {
                    failed = true;
                }
                {
                    std::lock_guard<std::mutex> g(lock);
                    done = true;
                }
                QMetaObject::invokeMethod(&receiver, take, Qt::QueuedConnection);
            });
            loop.exec();
            if (timed)
                editable = clock.nsecsElapsed();
            worker.join();
            check(!failed, "the store's load failed");
            if (timed)
                std::printf("%lld %lld %lld %lld\n", first, editable, bench::statusKb("VmHWM"), startKb);
        };
        load(warm, false);
        begin();
        load(in, true);
        return 0;
    }
    if (side == QLatin1String("today")) {
        kelvane::frmmain w;
        QString said;
        runtime::setMessagePresenter([&said](const QString& text, int, const QString&) {
            said += text + QLatin1Char('\n');
            return int(runtime::AnswerYes);
        });
        QString next = warm;
        kelvane::setFilePresenter([&next](const kelvane::FileBoxSettings&) { return next; });
        w.show();
        w.mnuopen->trigger();
        idle(200);
        next = in;
        begin();
        w.mnuopen->trigger();
        editable = clock.nsecsElapsed();
        w.txtkeimeno->viewport()->repaint();
        first = clock.nsecsElapsed();
        // Refused by the read limit, which is no failure of the measurement.
        if (!w.windowTitle().endsWith(in)) {
            std::fprintf(stderr, "%s", qPrintable(said));
            return kRefused;
        }
    } else {
        QTextEdit edit;
        edit.resize(area);
        edit.show();
        edit.setPlainText(floorRead(warm));
        idle(200);
        begin();
        edit.setPlainText(floorRead(in));
        editable = clock.nsecsElapsed();
        edit.viewport()->repaint();
        first = clock.nsecsElapsed();
    }
    std::printf("%lld %lld %lld %lld\n", first, editable, bench::statusKb("VmHWM"), startKb);
    return 0;
}

// ---- Open, in the parent ----

struct Sample {
    double firstMs = 0, editableMs = 0, peakMb = 0, growthMb = 0;
    QString refused; // what the Open said, when it refused the file
};

double median(std::vector<double> x)
{
    std::sort(x.begin(), x.end());
    return x[x.size() / 2];
}

// The sides in turn, `runs` rounds, so that a change in the machine's load
// falls on all alike.
std::vector<Sample> measureOpen(const QStringList& sides, const QString& in, const QString& warm, int runs)
{
    std::vector<std::vector<double>> first(sides.size()), editable(sides.size()), peak(sides.size()),
        growth(sides.size());
    std::vector<QString> refused(size_t(sides.size()));
    for (int i = 0; i < runs; ++i) {
        for (qsizetype k = 0; k < sides.size(); ++k) {
            // A side refused once is refused each time.
            if (!refused[size_t(k)].isEmpty())
                continue;
            QProcess child;
            child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--case"), sides.at(k), in, warm});
            child.waitForFinished(-1);
            if (child.exitStatus() == QProcess::NormalExit && child.exitCode() == kRefused) {
                const QList<QByteArray> said = child.readAllStandardError().trimmed().split('\n');
                refused[size_t(k)] = QString::fromUtf8(said.isEmpty() ? QByteArray("refused") : said.back());
                continue;
            }
            const QList<QByteArray> v = child.readAllStandardOutput().trimmed().split(' ');
            if (child.exitStatus() != QProcess::NormalExit || child.exitCode() != 0 || v.size() != 4) {
                std::fprintf(stderr, "case %s failed:\n%s\n", qPrintable(sides.at(k)),
                             child.readAllStandardError().constData());
                std::exit(1);
            }
            first[k].push_back(v[0].toDouble() / 1e6);
            editable[k].push_back(v[1].toDouble() / 1e6);
            peak[k].push_back(v[2].toDouble() / 1024);
            growth[k].push_back((v[2].toDouble() - v[3].toDouble()) / 1024);
        }
    }
    std::vector<Sample> out;
    for (qsizetype k = 0; k < sides.size(); ++k) {
        if (!refused[size_t(k)].isEmpty())
            out.push_back({0, 0, 0, 0, refused[size_t(k)]});
        else
            out.push_back({median(first[k]), median(editable[k]), median(peak[k]), median(growth[k]), {}});
    }
    return out;
}

void printOpen(const char* name, const std::vector<Sample>& s)
{
    // store, today, floor
    const Sample& st = s[0];
    const Sample& to = s[1];
    const Sample& fl = s[2];
    // A refused side's column says so; the others keep their figures.
    auto cell = [](const Sample& side, double value) {
        return side.refused.isEmpty() ? QString::number(value, 'f', 1) : QStringLiteral("refused");
    };
    auto ratio = [](const Sample& a, const Sample& b, double x, double y) {
        return a.refused.isEmpty() && b.refused.isEmpty() ? QString::number(x / y, 'g', 3) : QStringLiteral("-");
    };
    auto row = [&](const char* what, double a, double b, double f) {
        std::printf("%-12s %-14s %10s %10s %10s %7s %7s\n", name, what, qPrintable(cell(st, a)),
                    qPrintable(cell(to, b)), qPrintable(cell(fl, f)), qPrintable(ratio(st, fl, a, f)),
                    qPrintable(ratio(to, fl, b, f)));
    };
    row("first screen", st.firstMs, to.firstMs, fl.firstMs);
    row("editable", st.editableMs, to.editableMs, fl.editableMs);
    row("peak MB", st.peakMb, to.peakMb, fl.peakMb);
    row("+MB", st.growthMb, to.growthMb, fl.growthMb);
    for (const Sample* side : {&st, &to, &fl})
        if (!side->refused.isEmpty())
            std::printf("%-12s refused: %s\n", name, qPrintable(side->refused));
    std::fflush(stdout);
}

void printOpenHeader()
{
    std::printf("%-12s %-14s %10s %10s %10s %7s %7s\n", "file", "", "store", "today", "floor", "store/f",
                "today/f");
}

// ---- The operations ----

qint64 timed(const std::function<void()>& work)
{
    QElapsedTimer clock;
    clock.start();
    work();
    return clock.nsecsElapsed();
}

// The median of `runs` times of `work`, each followed by `after`, untimed.
double medianUs(int runs, const std::function<void()>& work, const std::function<void()>& after = {})
{
    std::vector<double> t;
    for (int i = 0; i < runs; ++i) {
        t.push_back(double(timed(work)) / 1e3);
        if (after)
            after();
    }
    return median(t);
}

void opRow(const char* file, const char* name, double store, double doc)
{
    std::printf("%-12s %-26s %12.1f %12.1f %9.3g\n", file, name, store, doc, store / doc);
    std::fflush(stdout);
}

void operations(const char* name, const QString& path, int cheap, int costly)
{
    const QString text = kelvane::readTextFile(path).text;
    TextStore store;
    bench::loadText(path, [&](Loaded part) { store.append(std::move(part)); });
    check(store.text() == text, "the loaded store's text is not the editor's reading");
    check(store.consistent(), "the loaded store's sums disagree");
    kelvane::DocumentBuilder::Recipe recipe;
    std::unique_ptr<QTextDocument> owned = kelvane::DocumentBuilder::build(text, recipe).document;
    QTextDocument& doc = *owned;
    const qint64 n = store.length();
    const int end = doc.characterCount() - 1;

    const QString x = QStringLiteral("x");
    const struct {
        const char* name;
        qint64 at;
        int docAt;
    } places[] = {{"start", 0, 0}, {"middle", n / 2, end / 2}, {"end", n, end}};
    for (const auto& p : places) {
        const QByteArray row = QByteArray("insert at the ") + p.name;
        const double s = medianUs(cheap, [&] { store.insert(p.at, x); }, [&] { store.undo(); });
        const double d = medianUs(cheap, [&] {
            QTextCursor c(&doc);
            c.setPosition(p.docAt);
            c.insertText(x);
        }, [&] { doc.undo(); });
        opRow(name, row.constData(), s, d);
    }
    for (const auto& p : places) {
        const QByteArray row = QByteArray("delete at the ") + p.name;
        const qint64 at = std::min(p.at, n - 1);
        const int docAt = std::min(p.docAt, end - 1);
        const double s = medianUs(cheap, [&] { store.remove(at, at + 1); }, [&] { store.undo(); });
        const double d = medianUs(cheap, [&] {
            QTextCursor c(&doc);
            c.setPosition(docAt);
            c.deleteChar();
        }, [&] { doc.undo(); });
        opRow(name, row.constData(), s, d);
    }
    check(store.text() == text, "the store's text changed after the edits and their undos");
    check(doc.characterCount() - 1 == end, "the document changed after the edits and their undos");

    // The middle line, at the same place of the text in both.
    const qint64 line = store.lineOf(n / 2);
    const qint64 lineAt = store.lineStart(line);
    const QTextBlock block = doc.findBlock(kelvane::LinePieces::toDocument(&doc, int(lineAt)));
    const int blockNumber = block.blockNumber();
    const int blockAt = block.position();
    {
        qint64 got = 0;
        int gotBlock = 0;
        const double s = medianUs(cheap, [&] { got = store.lineOf(n / 2); });
        const double d = medianUs(cheap, [&] { gotBlock = doc.findBlock(end / 2).blockNumber(); });
        check(got == line && gotBlock >= 0, "position to line");
        opRow(name, "position to its line", s, d);
    }
    {
        qint64 got = 0;
        int gotAt = 0;
        const double s = medianUs(cheap, [&] { got = store.lineStart(line); });
        const double d = medianUs(cheap, [&] { gotAt = doc.findBlockByNumber(blockNumber).position(); });
        check(got == lineAt && gotAt == blockAt, "line to its position");
        opRow(name, "line to its position", s, d);
    }
    {
        QString a, b;
        const double s = medianUs(cheap, [&] { a = store.lineText(line); });
        // The document's paragraphs of that line: one, or its pieces.
        const double d = medianUs(cheap, [&] {
            QTextBlock last = doc.findBlockByNumber(blockNumber);
            if (!kelvane::LinePieces::endsPiece(last)) {
                b = last.text();
                return;
            }
            while (kelvane::LinePieces::endsPiece(last))
                last = last.next();
            QTextCursor c(&doc);
            c.setPosition(blockAt);
            c.setPosition(last.position() + last.length() - 1, QTextCursor::KeepAnchor);
            b = kelvane::LinePieces::rawText(c);
        });
        check(a == b, "the line's text differs between the store and the document");
        opRow(name, "the middle line's text", s, d);
    }
    {
        const QString needle = lastWord.toUpper();
        const qint64 expected = text.lastIndexOf(lastWord);
        qint64 a = -1;
        int b = -1;
        const double s = medianUs(costly, [&] { a = store.find(needle, 0); });
        const double d = medianUs(costly, [&] { b = doc.find(needle, 0).selectionStart(); });
        check(a == expected && kelvane::LinePieces::toText(&doc, b) == expected, "Find at the end");
        opRow(name, "Find at the end", s, d);
    }
    {
        QTextCharFormat bold;
        bold.setFontWeight(QFont::Bold);
        const double s = medianUs(costly, [&] { store.mergeFormat(0, n, bold); }, [&] { store.undo(); });
        const double d = medianUs(costly, [&] {
            QTextCursor c(&doc);
            c.select(QTextCursor::Document);
            c.mergeCharFormat(bold);
        }, [&] { doc.undo(); });
        opRow(name, "bold over the whole text", s, d);
    }
    {
        // Half the text, from a quarter in; then its undo.
        std::vector<double> sd, su, dd, du;
        for (int i = 0; i < costly; ++i) {
            sd.push_back(double(timed([&] { store.remove(n / 4, 3 * n / 4); })) / 1e3);
            su.push_back(double(timed([&] { store.undo(); })) / 1e3);
            dd.push_back(double(timed([&] {
                QTextCursor c(&doc);
                c.setPosition(end / 4);
                c.setPosition(3 * end / 4, QTextCursor::KeepAnchor);
                c.removeSelectedText();
            })) / 1e3);
            du.push_back(double(timed([&] { doc.undo(); })) / 1e3);
        }
        check(store.text() == text, "the store's text after the undo of a large delete");
        check(doc.characterCount() - 1 == end, "the document after the undo of a large delete");
        opRow(name, "delete half the text", median(sd), median(dd));
        opRow(name, "undo of that delete", median(su), median(du));
    }
}

// ---- The files ----

void write(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    check(f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size(), "cannot write a file");
}

// A long line of words, no line feed in it.
QByteArray longLine(qsizetype size)
{
    QByteArray line = bench::mixedText(size);
    line.replace('\n', ' ');
    return line;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc == 5 && qstrcmp(argv[1], "--case") == 0) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        QApplication app(argc, argv);
        return runCase(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]),
                       QString::fromLocal8Bit(argv[4]));
    }
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, atoi(argv[1])) : 5;
    const QByteArray mode = argc > 2 ? QByteArray(argv[2]) : QByteArray();

    QTemporaryDir dir;
    QElapsedTimer clock;
    clock.start();
    checkEdits();
    checkLoading(dir);
    std::printf("self-check: the store against a string model through 4000 edits, undos and redos, and the "
                "loader against the editor's reading: passed (%.1f s)\n\n",
                double(clock.elapsed()) / 1e3);
    if (mode == "check")
        return 0;

    const QString warm = dir.filePath(QStringLiteral("warm.txt"));
    write(warm, bench::mixedText(4096));
    const QByteArray end = "\n" + lastWord.toUtf8();
    const QStringList sides{QStringLiteral("store"), QStringLiteral("today"), QStringLiteral("floor")};

    std::printf("Open, %d runs, medians: the store's load (worker) against today's Open (frmmain) and the "
                "toolkit's floor (read, decode, QTextEdit::setPlainText), all shown 777 x 433; ms, and peak "
                "MB = VmHWM of the child, +MB = that minus its resident size at the start\n",
                runs);
    printOpenHeader();
    if (mode == "gib") {
        const QString in = dir.filePath(QStringLiteral("gib.txt"));
        write(in, bench::mixedText(qsizetype(1) << 30) + end);
        printOpen("1 GiB lines", measureOpen(sides, in, warm, runs));
        return 0;
    }
    if (mode == "line") {
        const QString in = dir.filePath(QStringLiteral("line.txt"));
        write(in, longLine(qsizetype(16) << 20) + end);
        printOpen("16 MiB line", measureOpen(sides, in, warm, runs));
        return 0;
    }
    struct File {
        const char* name;
        QByteArray bytes;
    };
    const qsizetype mb = 1 << 20;
    std::vector<File> files;
    files.push_back({"50 MB lines", bench::mixedText(50 * mb) + end});
    files.push_back({"20 MB empty", QByteArray(20 * mb, '\n') + lastWord.toUtf8()});
    files.push_back({"16 MiB line", longLine(16 * mb) + end});
    std::vector<QString> paths;
    for (const File& f : files) {
        paths.push_back(dir.filePath(QString::fromLatin1(f.name).replace(u' ', u'_') + QStringLiteral(".txt")));
        write(paths.back(), f.bytes);
    }
    files.clear();
    for (size_t i = 0; i < paths.size(); ++i)
        printOpen(i == 0 ? "50 MB lines" : i == 1 ? "20 MB empty" : "16 MiB line", measureOpen(sides, paths[i], warm, runs));

    std::printf("\nThe text area's operations, medians of %d runs (of %d for Find, bold, the large delete), µs: "
                "the store against the document today's Open builds (no layout)\n",
                4 * runs + 1, runs);
    std::printf("%-12s %-26s %12s %12s %9s\n", "file", "operation", "store", "document", "ratio");
    operations("50 MB lines", paths[0], 4 * runs + 1, runs);
    operations("20 MB empty", paths[1], 4 * runs + 1, runs);
    operations("16 MiB line", paths[2], 4 * runs + 1, runs);
    return 0;
}
