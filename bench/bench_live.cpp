// SPDX-FileCopyrightText: 2026 Seed 814351b9 maintainers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// How live the editor window stays through its long commands, against the
// toolkit's floor in the same run. A 16 ms timer records its largest gap
// (the longest stall of the GUI thread) while each command works. Each
// measurement runs in a child process of its own (this program started
// again with --case), on a shown window, so that its peak memory (VmHWM,
// reset just before the work) is its own. Medians of `runs` rounds.
//
//   open N      Open of N MB: ours (the Open command) against decoding the
//               file and QTextEdit::setPlainText on the GUI thread
//               (and of a line of 1 MiB without a blank against one with)
//   lines       files with long lines (1 MiB in one line, 16 MiB in one line,
//               64 lines of 256 KiB), each beside the same size in ordinary
//               lines: Open, then Ctrl+End, then a key typed at the end,
//               then one in the middle
//   again       a second 50 MB Open over the first
//   find        the first Find of the last word of a freshly opened 50 MB
//               document, against QTextDocument::find and selecting the
//               match; then the same Find once the layout is done
//   save        Save As of 50 MB: its stall, and the parts of reading the text
//   ten         resident memory after ten 50 MB Opens against after the first
//   cancel      resident memory after fifty cancelled 50 MB Opens over a
//               50 MB text shown, against after the first
//   moves       each way to go somewhere in a 50 MB text (keys, scroll bar,
//               wheel, a screen reader's questions), straight after its Open;
//               a key and Enter typed in its middle
//   pieces      the first Find at the end and a screen reader's question at
//               the end of 50 MB with one long line in its middle, against
//               the same without it: positions that count the line's pieces
//   keys        Enter, Backspace and a letter in the middle of 20 MB of
//               empty lines and of 50 MB of "a\n", straight after Open
//   whole       commands on the whole text (select all + Delete and its
//               Undo, a size, a font, bold, Center, a paste of 20 MB) in
//               50 MB of ordinary text and in 20 MB of empty lines, against
//               the same edit in a QTextEdit with the toolkit's own layout;
//               beside them the edit alone in a document with no layout,
//               the toolkit's part of ours
//   clusters    Page Down held, the wheel, the slider and a key in 10 MB of
//               clusters of "a" and 4000 combining marks
//   exit        from the answer Yes to Exit until the process is gone
//   bound       16 MiB in one line, of words and of the costliest text to
//               lay out, cut into pieces of 4 to 32 Ki: Open, Ctrl+End and
//               keys, each shown, against pieces of 4 Ki; and every piece
//               laid out in turn
//
//   bench_live [runs] [group...]   3 runs unless given; every group unless
//                         named (lines, open, find, save, ten, cancel, moves,
//                         pieces, keys, whole, clusters, exit, bound); the platform is Qt's choice
//                         (QT_QPA_PLATFORM),
//                         so run it on a real display too

#include "editor/commondialog.h"
#include "editor/filebox.h"
#include "editor/fontbox.h"
#include "editor/frmmain.h"
#include "editor/textarea/linepieces.h"
#include "editor/textarea/richtextbox.h"
#include "editor/textarea/textlayout.h"

#include "runtime/inputbox.h"
#include "runtime/msgbox.h"

#include "procmemory.h"
#include "sampletext.h"

#include <QAccessible>
#include <QAccessibleInterface>
#include <QApplication>
#include <QClipboard>
#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>
#include <QKeyEvent>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QStringDecoder>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextEdit>
#include <QToolBar>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <map>
#include <vector>

using bench::resetPeak;
using bench::statusKb;

namespace {

const QString lastWord = QStringLiteral("τέλος");

// ---- In the child ----

void idle(int ms)
{
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

// The largest gap between the ticks of a 16 ms timer.
class StallMeter {
public:
    StallMeter()
    {
        m_timer.setInterval(16);
        QObject::connect(&m_timer, &QTimer::timeout, [this] { tick(); });
    }
    void start()
    {
        m_clock.start();
        m_last = 0;
        m_worst = 0;
        m_timer.start();
    }
    // Lets the timer tick once more, so that a stall at the very end counts.
    qint64 stop()
    {
        const qint64 ticks = m_ticks;
        QElapsedTimer wait;
        wait.start();
        while (m_ticks == ticks && wait.elapsed() < 1000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        m_timer.stop();
        return m_worst;
    }

private:
    void tick()
    {
        const qint64 now = m_clock.elapsed();
        m_worst = std::max(m_worst, now - m_last);
        m_last = now;
        ++m_ticks;
    }
    QTimer m_timer;
    QElapsedTimer m_clock;
    qint64 m_last = 0;
    qint64 m_worst = 0;
    qint64 m_ticks = 0;
};

QString decode(const QString& path)
{
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    QStringDecoder d(QStringConverter::System);
    return d(file.readAll());
}

struct Window {
    kelvane::frmmain w;
    QString next;
    Window()
    {
        runtime::setMessagePresenter([](const QString&, int, const QString&) { return int(runtime::AnswerYes); });
        kelvane::setFilePresenter([this](const kelvane::FileBoxSettings&) { return next; });
        runtime::setInputPresenter([](const QString&, const QString&, const QString&) { return lastWord; });
        w.show();
        idle(300);
    }
    void open(const QString& path)
    {
        next = path;
        w.mnuopen->trigger();
    }
};

struct Floor {
    QTextEdit edit;
    Floor()
    {
        edit.resize(777, 433);
        edit.show();
        idle(300);
    }
};

// Prints "name value" lines.
void put(const char* name, double value)
{
    std::printf("%s %.3f\n", name, value);
    std::fflush(stdout);
}

// Runs `work` with the stall meter, the clock and the peak reset; prints
// <tag>.ms, <tag>.stall, <tag>.peak (MB) and <tag>.grow (MB above the start).
template <class Work>
void measured(const char* tag, StallMeter& meter, Work work)
{
    resetPeak();
    const qint64 startKb = statusKb("VmRSS");
    QElapsedTimer clock;
    meter.start();
    clock.start();
    work();
    const qint64 ns = clock.nsecsElapsed();
    const qint64 stall = meter.stop();
    const qint64 peakKb = statusKb("VmHWM");
    const QByteArray t(tag);
    put((t + ".ms").constData(), double(ns) / 1e6);
    put((t + ".stall").constData(), double(stall));
    put((t + ".peak").constData(), double(peakKb) / 1024);
    put((t + ".grow").constData(), double(peakKb - startKb) / 1024);
}

int runCase(const QStringList& a)
{
    const QString op = a.at(0);
    const QString side = a.at(1);
    const QString in = a.at(2);
    const QString warm = a.at(3);
    const QString out = a.at(4);
    StallMeter meter;
    if (op == QLatin1String("open")) {
        if (side == QLatin1String("ours")) {
            Window win;
            win.open(warm);
            measured("open", meter, [&] { win.open(in); });
            // Qt's own layout of the new text goes on in the background.
            meter.start();
            idle(2000);
            put("after.stall", double(meter.stop()));
        } else {
            Floor f;
            f.edit.setPlainText(decode(warm));
            measured("open", meter, [&] { f.edit.setPlainText(decode(in)); });
        }
    } else if (op == QLatin1String("lines")) {
        Window win;
        win.open(warm);
        measured("open", meter, [&] { win.open(in); });
        auto press = [&](int key, Qt::KeyboardModifiers modifiers, const QString& text) {
            QKeyEvent event(QEvent::KeyPress, key, modifiers, text);
            QCoreApplication::sendEvent(win.w.txtkeimeno, &event);
        };
        measured("end", meter, [&] { press(Qt::Key_End, Qt::ControlModifier, QString()); });
        measured("key", meter, [&] { press(Qt::Key_X, Qt::NoModifier, QStringLiteral("x")); });
        // The caret put in the middle (which lays out what comes before),
        // then one more key.
        kelvane::RichTextBox* box = win.w.txtkeimeno;
        box->setSelStart(box->position(box->document()->characterCount() - 1) / 2);
        idle(200);
        measured("middle", meter, [&] { press(Qt::Key_X, Qt::NoModifier, QStringLiteral("x")); });
        meter.start();
        idle(2000);
        put("after.stall", double(meter.stop()));
    } else if (op == QLatin1String("bound")) {
        // A bound on the pieces other than the program's, each key shown.
        kelvane::LinePieces::setBound(side.toInt());
        Window win;
        win.open(warm);
        measured("open", meter, [&] { win.open(in); });
        kelvane::RichTextBox* box = win.w.txtkeimeno;
        box->setFocus();
        auto shown = [box](Qt::Key k, Qt::KeyboardModifiers m, const QString& text) {
            QTest::sendKeyEvent(QTest::Click, box, k, text, m);
            box->viewport()->repaint();
        };
        measured("end", meter, [&] { shown(Qt::Key_End, Qt::ControlModifier, QString()); });
        idle(200);
        measured("key", meter, [&] { shown(Qt::Key_X, Qt::NoModifier, QStringLiteral("x")); });
        box->setSelStart(box->position(box->document()->characterCount() - 1) / 2);
        idle(200);
        measured("middle", meter, [&] { shown(Qt::Key_X, Qt::NoModifier, QStringLiteral("x")); });
        idle(200);
        measured("back", meter, [&] { shown(Qt::Key_Backspace, Qt::NoModifier, QString()); });
        // What a layout that carried each piece's last screen line on into
        // the next would do before it showed the end, and after a key that
        // moved every screen line after it: every piece laid out in turn.
        if (auto* layout = qobject_cast<kelvane::TextLayout*>(box->document()->documentLayout())) {
            QElapsedTimer clock;
            clock.start();
            layout->layOut(0, std::numeric_limits<qreal>::max());
            put("whole.ms", double(clock.nsecsElapsed()) / 1e6);
        }
    } else if (op == QLatin1String("again")) {
        Window win;
        win.open(warm);
        const qint64 before = statusKb("VmRSS");
        win.open(in);
        idle(1000);
        put("one.mb", double(statusKb("VmRSS") - before) / 1024);
        measured("again", meter, [&] { win.open(in); });
        put("base.mb", double(before) / 1024);
    } else if (op == QLatin1String("find")) {
        if (side == QLatin1String("ours")) {
            Window win;
            win.open(in);
            measured("find", meter, [&] { win.w.mnufind->trigger(); });
            if (win.w.lngstart <= 0)
                return 2;
            win.w.lngstart = 0;
            measured("later", meter, [&] { win.w.mnufind->trigger(); });
        } else {
            Floor f;
            f.edit.setPlainText(decode(in));
            measured("find", meter, [&] {
                const QTextCursor match = f.edit.document()->find(lastWord, 0);
                f.edit.setTextCursor(match);
            });
        }
    } else if (op == QLatin1String("save")) {
        Window win;
        win.open(in);
        win.w.cdlcommon->FileName = out;
        QElapsedTimer clock;
        clock.start();
        kelvane::PlainText::Parts parts = win.w.txtkeimeno->rawText();
        put("raw.ms", double(clock.nsecsElapsed()) / 1e6);
        clock.restart();
        const QString text = kelvane::PlainText::join(std::move(parts));
        put("ends.ms", double(clock.nsecsElapsed()) / 1e6);
        measured("save", meter, [&] { win.w.mnusaveas->trigger(); });
    } else if (op == QLatin1String("ten")) {
        Window win;
        win.open(in);
        idle(500);
        const double first = double(statusKb("VmRSS")) / 1024;
        for (int i = 2; i <= 10; ++i)
            win.open(in);
        idle(500);
        put("first.mb", first);
        put("tenth.mb", double(statusKb("VmRSS")) / 1024);
    } else if (op == QLatin1String("cancel")) {
        // Cancel pressed once the document is half built.
        Window win;
        QTimer press;
        press.setInterval(10);
        QObject::connect(&press, &QTimer::timeout, [] {
            for (QWidget* top : QApplication::topLevelWidgets()) {
                if (top->objectName() != QLatin1String("progressbox") || !top->isVisible())
                    continue;
                auto* bar = top->findChild<QProgressBar*>();
                auto* b = top->findChild<QPushButton*>(QStringLiteral("cmdcancel"));
                if (bar && b && b->isVisible() && bar->value() >= 500)
                    b->click();
            }
        });
        // Over a 50 MB text already shown.
        win.open(in);
        idle(500);
        press.start();
        double first = 0;
        for (int i = 1; i <= 50; ++i) {
            win.open(in);
            idle(100);
            if (i == 1)
                first = double(statusKb("VmRSS")) / 1024;
        }
        idle(500);
        put("first.mb", first);
        put("fiftieth.mb", double(statusKb("VmRSS")) / 1024);
    } else if (op == QLatin1String("move")) {
        Window win;
        win.open(in);
        kelvane::RichTextBox* box = win.w.txtkeimeno;
        box->setFocus();
        QWidget* view = box->viewport();
        QScrollBar* bar = box->verticalScrollBar();
        auto key = [box](Qt::Key k, Qt::KeyboardModifiers m) { QTest::keyClick(box, k, m); };
        const QString move = side;
        if (move == QLatin1String("enter") || move == QLatin1String("type")) {
            // In the middle of the text, shown there.
            QTextCursor c(box->document());
            c.setPosition(box->document()->characterCount() / 2);
            box->setTextCursor(c);
            idle(200);
        }
        measured("move", meter, [&] {
            if (move == QLatin1String("ctrlend")) {
                key(Qt::Key_End, Qt::ControlModifier);
            } else if (move == QLatin1String("ctrlhome")) {
                // From the end, where the first Ctrl+End left it.
                QTextCursor c = box->textCursor();
                c.movePosition(QTextCursor::End);
                box->setTextCursor(c);
                key(Qt::Key_Home, Qt::ControlModifier);
            } else if (move == QLatin1String("ctrlshiftend")) {
                key(Qt::Key_End, Qt::ControlModifier | Qt::ShiftModifier);
            } else if (move == QLatin1String("pagedown")) {
                // Held: the keyboard's repeat, thirty times.
                for (int i = 0; i < 30; ++i) {
                    key(Qt::Key_PageDown, Qt::NoModifier);
                    QCoreApplication::processEvents();
                }
            } else if (move == QLatin1String("drag")) {
                // The slider dragged down to the end in ten steps.
                bar->setSliderDown(true);
                for (int i = 1; i <= 10; ++i) {
                    bar->setSliderPosition(int(qint64(bar->maximum()) * i / 10));
                    QCoreApplication::processEvents();
                }
                bar->setSliderDown(false);
            } else if (move == QLatin1String("click")) {
                // A click in the bar's groove three quarters of the way down.
                bar->setValue(int(qint64(bar->maximum()) * 3 / 4));
                QCoreApplication::processEvents();
            } else if (move == QLatin1String("wheel")) {
                for (int i = 0; i < 30; ++i) {
                    QWheelEvent wheel(QPointF(50, 50), view->mapToGlobal(QPointF(50, 50)), QPoint(), QPoint(0, -120),
                                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
                    QCoreApplication::sendEvent(view, &wheel);
                    QCoreApplication::processEvents();
                }
            } else if (move == QLatin1String("enter")) {
                key(Qt::Key_Return, Qt::NoModifier);
            } else if (move == QLatin1String("type")) {
                key(Qt::Key_A, Qt::NoModifier);
            } else if (move == QLatin1String("reader")) {
                // The extent of the text and of its last character.
                QAccessibleInterface* a = QAccessible::queryAccessibleInterface(box);
                QAccessibleTextInterface* t = a ? a->textInterface() : nullptr;
                if (t) {
                    const int n = t->characterCount();
                    put("reader.chars", n);
                    const QRect r = t->characterRect(n - 1);
                    put("reader.bottom", r.bottom());
                }
            }
            // The move shown.
            view->repaint();
        });
    } else if (op == QLatin1String("edit")) {
        // side: "<who>:<command>", who ours, floor (a QTextEdit) or bare
        // (a document with no layout).
        const QString who = side.section(u':', 0, 0);
        const QString command = side.section(u':', 1);
        const QString pasted =
            command == QLatin1String("paste") ? QString::fromUtf8(bench::mixedText(qsizetype(20) << 20)) : QString();
        QTextCharFormat size20;
        size20.setFontPointSize(20);
        QTextCharFormat font;
        font.setFontFamilies({QStringLiteral("DejaVu Serif")});
        font.setFontPointSize(14);
        font.setFontWeight(QFont::Bold);
        QTextCharFormat bold;
        bold.setFontWeight(QFont::Bold);
        // The toolkit's edit of the whole text on a cursor of the document.
        auto toolkitEdit = [&](QTextDocument* doc, QTextCursor c, bool& handled) {
            handled = true;
            c.select(QTextCursor::Document);
            if (command == QLatin1String("delete"))
                c.removeSelectedText();
            else if (command == QLatin1String("undo"))
                doc->undo();
            else if (command == QLatin1String("size"))
                c.mergeCharFormat(size20);
            else if (command == QLatin1String("font")) {
                // As the font command: name, size, bold, italic and
                // underline one by one.
                for (int p : {int(QTextFormat::FontFamilies), int(QTextFormat::FontPointSize),
                              int(QTextFormat::FontWeight), int(QTextFormat::FontItalic),
                              int(QTextFormat::TextUnderlineStyle)}) {
                    QTextCharFormat one;
                    one.setProperty(p, p == QTextFormat::FontItalic ? QVariant(false)
                                       : p == QTextFormat::TextUnderlineStyle ? QVariant(int(QTextCharFormat::NoUnderline))
                                       : font.property(p));
                    c.mergeCharFormat(one);
                }
            }
            else if (command == QLatin1String("bold"))
                c.mergeCharFormat(bold);
            else if (command == QLatin1String("center")) {
                QTextBlockFormat f;
                f.setAlignment(Qt::AlignHCenter);
                c.mergeBlockFormat(f);
            } else if (command == QLatin1String("paste")) {
                c.setPosition(doc->characterCount() / 2);
                c.insertText(pasted);
            } else
                handled = false;
        };
        if (who == QLatin1String("ours")) {
            Window win;
            win.open(in);
            kelvane::RichTextBox* box = win.w.txtkeimeno;
            box->setFocus();
            QWidget* view = box->viewport();
            auto key = [box](Qt::Key k) { QTest::keyClick(box, k, Qt::NoModifier); };
            QAction* center = nullptr;
            for (QAction* b : win.w.tlb1->actions())
                if (b->data().toString() == QLatin1String("Center"))
                    center = b;
            kelvane::setFontPresenter([](const kelvane::FontValues& start, qint32) {
                kelvane::FontValues v = start;
                v.name = QStringLiteral("DejaVu Serif");
                v.size = 14;
                v.bold = true;
                return std::optional<kelvane::FontValues>(v);
            });
            if (command == QLatin1String("paste"))
                QGuiApplication::clipboard()->setText(pasted);
            if (command == QLatin1String("enter") || command == QLatin1String("backspace") ||
                command == QLatin1String("letter") || command == QLatin1String("paste")) {
                QTextCursor c(box->document());
                c.setPosition(box->document()->characterCount() / 2);
                box->setTextCursor(c);
            } else {
                box->selectAll();
            }
            if (command == QLatin1String("undo"))
                box->setSelText(QString());
            idle(300);
            measured("edit", meter, [&] {
                if (command == QLatin1String("enter"))
                    key(Qt::Key_Return);
                else if (command == QLatin1String("backspace"))
                    key(Qt::Key_Backspace);
                else if (command == QLatin1String("letter"))
                    key(Qt::Key_A);
                else if (command == QLatin1String("delete"))
                    key(Qt::Key_Delete);
                else if (command == QLatin1String("undo"))
                    box->undo();
                else if (command == QLatin1String("size"))
                    win.w.mnusizes.at(6)->trigger();
                else if (command == QLatin1String("font"))
                    win.w.mnufontname->trigger();
                else if (command == QLatin1String("bold"))
                    win.w.mnufontbold->trigger();
                else if (command == QLatin1String("center"))
                    center->trigger();
                else if (command == QLatin1String("paste"))
                    win.w.mnupaste->trigger();
                view->repaint();
            });
            put("edit.paragraphs", box->document()->blockCount());
        } else if (who == QLatin1String("floor")) {
            Floor f;
            f.edit.setPlainText(decode(in));
            if (command == QLatin1String("undo")) {
                QTextCursor all = f.edit.textCursor();
                all.select(QTextCursor::Document);
                all.removeSelectedText();
            }
            idle(300);
            bool handled = false;
            measured("edit", meter, [&] {
                toolkitEdit(f.edit.document(), f.edit.textCursor(), handled);
                f.edit.viewport()->repaint();
            });
            if (!handled)
                return 2;
        } else {
            QTextDocument doc;
            doc.setPlainText(decode(in));
            if (command == QLatin1String("undo")) {
                QTextCursor all(&doc);
                all.select(QTextCursor::Document);
                all.removeSelectedText();
            }
            bool handled = false;
            measured("edit", meter, [&] { toolkitEdit(&doc, QTextCursor(&doc), handled); });
            if (!handled)
                return 2;
        }
    } else if (op == QLatin1String("exit")) {
        auto* win = new Window;
        win->open(in);
        runtime::setMessagePresenter([](const QString&, int, const QString&) {
            std::printf("yes %lld\n", static_cast<long long>(QDateTime::currentMSecsSinceEpoch()));
            std::fflush(stdout);
            return int(runtime::AnswerYes);
        });
        QTimer::singleShot(200, &win->w, [win] { win->w.mnuexit->trigger(); });
        const int code = QApplication::exec();
        // As the program's main() does once its loop has ended.
        if (side == QLatin1String("ours"))
            win->w.txtkeimeno->leaveDocument();
        delete win;
        return code;
    }
    return 0;
}

// ---- In the parent ----

// The benchmark's text, its last word the one Find looks for.
QByteArray mixedText(qsizetype size)
{
    return bench::mixedText(size) + lastWord.toUtf8();
}

using Figures = std::map<QString, std::vector<double>>;

// One child; its figures are added to `into`. Returns the time from its
// "yes" line to its end, in ms, for the exit case.
double child(const QStringList& args, Figures& into)
{
    QProcess p;
    p.start(QCoreApplication::applicationFilePath(), QStringList{QStringLiteral("--case")} + args);
    p.waitForFinished(-1);
    const qint64 gone = QDateTime::currentMSecsSinceEpoch();
    if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        std::fprintf(stderr, "case %s failed:\n%s\n", qPrintable(args.join(QLatin1Char(' '))),
                     p.readAllStandardError().constData());
        std::exit(1);
    }
    double sinceYes = -1;
    for (const QByteArray& line : p.readAllStandardOutput().split('\n')) {
        const QList<QByteArray> v = line.trimmed().split(' ');
        if (v.size() != 2)
            continue;
        if (v[0] == "yes")
            sinceYes = double(gone - v[1].toLongLong());
        else
            into[QString::fromLatin1(v[0])].push_back(v[1].toDouble());
    }
    return sinceYes;
}

double median(std::vector<double> x)
{
    if (x.empty())
        return -1;
    std::sort(x.begin(), x.end());
    return x[x.size() / 2];
}

void row(const char* what, double ours, double floor, const char* unit)
{
    if (floor > 0)
        std::printf("%-44s %10.1f %10.1f %7.3f  %s\n", what, ours, floor, ours / floor, unit);
    else
        std::printf("%-44s %10.1f %10s %7s  %s\n", what, ours, "", "", unit);
    std::fflush(stdout);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc == 7 && qstrcmp(argv[1], "--case") == 0) {
        QApplication app(argc, argv);
        QStringList a;
        for (int i = 2; i < argc; ++i)
            a.append(QString::fromLocal8Bit(argv[i]));
        return runCase(a);
    }
    QCoreApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, atoi(argv[1])) : 3;
    QStringList groups;
    for (int i = 2; i < argc; ++i)
        groups << QString::fromLocal8Bit(argv[i]);
    auto wanted = [&groups](const char* g) { return groups.isEmpty() || groups.contains(QLatin1String(g)); };

    QTemporaryDir dir;
    const QString warm = dir.filePath(QStringLiteral("warm.txt"));
    const QString out = dir.filePath(QStringLiteral("out.txt"));
    auto write = [](const QString& path, const QByteArray& bytes) {
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write(bytes);
    };
    write(warm, mixedText(4096));
    std::map<int, QString> files;
    for (int mb : {1, 10, 50}) {
        files[mb] = dir.filePath(QStringLiteral("in%1.txt").arg(mb));
        write(files[mb], mixedText(qsizetype(mb) * 1024 * 1024));
    }
    const QString big = files[50];
    const QString word = dir.filePath(QStringLiteral("word.txt"));
    const QString spaced = dir.filePath(QStringLiteral("spaced.txt"));
    write(word, QByteArray(1 << 20, 'a'));
    QByteArray line(1 << 20, 'a');
    for (qsizetype i = 7; i < line.size(); i += 8)
        line[i] = ' ';
    write(spaced, line);

    std::printf("platform %s, %d runs, medians; MB = VmHWM during the work, +MB = that above the start\n\n",
                qgetenv("QT_QPA_PLATFORM").isEmpty() ? "(default)" : qgetenv("QT_QPA_PLATFORM").constData(), runs);
    std::printf("%-44s %10s %10s %7s\n", "", "ours", "floor", "ratio");

    if (wanted("lines")) {
        // The benchmark's text with its lines joined by blanks, in lines of
        // `line` bytes or so (0: one line), each line ended by a line end.
        auto inLines = [](qsizetype size, qsizetype line) {
            QByteArray text = bench::mixedText(size);
            text.replace('\n', ' ');
            // A blank becomes the line end, never a byte of a Greek letter.
            if (line > 0)
                for (qsizetype at = line - 1; at < text.size(); at += line) {
                    at = text.indexOf(' ', at);
                    if (at < 0)
                        break;
                    text[at] = '\n';
                }
            return text;
        };
        struct Case {
            const char* name;
            qsizetype size, line, ordinary;
        };
        const Case cases[] = {{"1 MiB in one line", 1 << 20, 0, 64},
                              {"16 MiB in one line", 16 << 20, 0, 64},
                              {"64 lines of 256 KiB", 16 << 20, 256 << 10, 64}};
        for (const Case& c : cases) {
            const QString longer = dir.filePath(QStringLiteral("long.txt"));
            const QString ordinary = dir.filePath(QStringLiteral("ordinary.txt"));
            write(longer, inLines(c.size, c.line));
            write(ordinary, inLines(c.size, c.ordinary));
            Figures ours, floor;
            for (int i = 0; i < runs; ++i) {
                child({QStringLiteral("lines"), QStringLiteral("ours"), longer, warm, out}, ours);
                child({QStringLiteral("lines"), QStringLiteral("ours"), ordinary, warm, out}, floor);
            }
            const QByteArray tag = QByteArray(c.name) + " (floor: lines of 64)";
            row((tag + ": Open total").constData(), median(ours["open.ms"]), median(floor["open.ms"]), "ms");
            row((tag + ": Open stall").constData(), median(ours["open.stall"]), median(floor["open.stall"]), "ms");
            row((tag + ": Open peak above the start").constData(), median(ours["open.grow"]),
                median(floor["open.grow"]), "MB");
            row((tag + ": Ctrl+End").constData(), median(ours["end.ms"]), median(floor["end.ms"]), "ms");
            row((tag + ": Ctrl+End stall").constData(), median(ours["end.stall"]), median(floor["end.stall"]), "ms");
            row((tag + ": Ctrl+End peak above the start").constData(), median(ours["end.grow"]),
                median(floor["end.grow"]), "MB");
            row((tag + ": key at the end stall").constData(), median(ours["key.stall"]), median(floor["key.stall"]),
                "ms");
            row((tag + ": key in the middle stall").constData(), median(ours["middle.stall"]),
                median(floor["middle.stall"]), "ms");
            row((tag + ": stall 2 s after").constData(), median(ours["after.stall"]), median(floor["after.stall"]),
                "ms");
        }
    }
    if (wanted("bound")) {
        // The longest piece a line is cut into, in 16 MiB in one line: of
        // words, and of the costliest text to lay out (no blank, letters of
        // several scripts, right to left among them, marks on many), each
        // figure a key or Ctrl+End shown, against pieces of 4 Ki.
        const QString worstLine = QStringLiteral("αέβ\u0301γϊδ\u0308abc\u0301dë\u0323жзи\u0306中文字"
                                                 "שָׁלוֹם\u0651مَرحَبًا१२३,.;");
        QByteArray worst;
        const QByteArray unit = worstLine.toUtf8();
        while (worst.size() < (16 << 20))
            worst += unit;
        QByteArray words = bench::mixedText(16 << 20);
        words.replace('\n', ' ');
        const QString worstFile = dir.filePath(QStringLiteral("worst.txt"));
        const QString wordsFile = dir.filePath(QStringLiteral("words.txt"));
        write(worstFile, worst);
        write(wordsFile, words);
        const std::pair<const char*, QString> texts[] = {{"no blank, marks, scripts", worstFile},
                                                          {"words", wordsFile}};
        for (const auto& [name, file] : texts) {
            std::map<int, Figures> by;
            for (int bound : {4096, 8192, 12288, 14336, 16384, 32768})
                for (int i = 0; i < runs; ++i)
                    child({QStringLiteral("bound"), QString::number(bound), file, warm, out}, by[bound]);
            Figures& least = by[4096];
            for (auto& [bound, f] : by) {
                const QByteArray tag = QByteArray("16 MiB line of ") + name + ", pieces of " +
                                       QByteArray::number(bound) + ": ";
                row((tag + "Open").constData(), median(f["open.ms"]), median(least["open.ms"]), "ms");
                row((tag + "Open stall").constData(), median(f["open.stall"]), median(least["open.stall"]), "ms");
                row((tag + "Ctrl+End").constData(), median(f["end.ms"]), median(least["end.ms"]), "ms");
                row((tag + "key at the end").constData(), median(f["key.ms"]), median(least["key.ms"]), "ms");
                row((tag + "key in the middle").constData(), median(f["middle.ms"]), median(least["middle.ms"]),
                    "ms");
                row((tag + "Backspace in the middle").constData(), median(f["back.ms"]), median(least["back.ms"]),
                    "ms");
                row((tag + "every piece laid out").constData(), median(f["whole.ms"]), median(least["whole.ms"]),
                    "ms");
            }
        }
    }
    for (int mb : {1, 10, 50}) {
        if (!wanted("open"))
            break;
        Figures ours, floor;
        for (int i = 0; i < runs; ++i) {
            child({QStringLiteral("open"), QStringLiteral("ours"), files[mb], warm, out}, ours);
            child({QStringLiteral("open"), QStringLiteral("floor"), files[mb], warm, out}, floor);
        }
        const QByteArray tag = QByteArray::number(mb) + " MB Open";
        row((tag + ": total").constData(), median(ours["open.ms"]), median(floor["open.ms"]), "ms");
        row((tag + ": longest stall").constData(), median(ours["open.stall"]), median(floor["open.stall"]), "ms");
        row((tag + ": peak").constData(), median(ours["open.peak"]), median(floor["open.peak"]), "MB");
        row((tag + ": peak above the start").constData(), median(ours["open.grow"]), median(floor["open.grow"]),
            "MB");
        row((tag + ": longest stall, 2 s after").constData(), median(ours["after.stall"]), -1, "ms");
    }
    if (wanted("open")) {
        // A line of 1 MiB without a blank, which wraps anywhere, against one
        // as long with a blank every eight characters.
        Figures ours, floor;
        for (int i = 0; i < runs; ++i) {
            child({QStringLiteral("open"), QStringLiteral("ours"), word, warm, out}, ours);
            child({QStringLiteral("open"), QStringLiteral("ours"), spaced, warm, out}, floor);
        }
        row("1 MiB line, no blank (floor: blanks): total", median(ours["open.ms"]), median(floor["open.ms"]), "ms");
        row("1 MiB line, no blank (floor: blanks): stall", median(ours["open.stall"]), median(floor["open.stall"]),
            "ms");
    }
    if (wanted("open")) {
        Figures f;
        for (int i = 0; i < runs; ++i)
            child({QStringLiteral("again"), QStringLiteral("ours"), big, warm, out}, f);
        const double one = median(f["one.mb"]);
        row("second 50 MB Open: total", median(f["again.ms"]), -1, "ms");
        row("second 50 MB Open: longest stall", median(f["again.stall"]), -1, "ms");
        row("second 50 MB Open: peak above the start, vs 2 documents", median(f["again.grow"]) + median(f["one.mb"]),
            2 * one, "MB");
    }
    if (wanted("find")) {
        Figures ours, floor;
        for (int i = 0; i < runs; ++i) {
            child({QStringLiteral("find"), QStringLiteral("ours"), big, warm, out}, ours);
            child({QStringLiteral("find"), QStringLiteral("floor"), big, warm, out}, floor);
        }
        row("first Find at the end of 50 MB: total", median(ours["find.ms"]), median(floor["find.ms"]), "ms");
        row("first Find at the end of 50 MB: longest stall", median(ours["find.stall"]), median(floor["find.stall"]),
            "ms");
        row("the same Find once laid out: total", median(ours["later.ms"]), -1, "ms");
        row("the same Find once laid out: longest stall", median(ours["later.stall"]), -1, "ms");
    }
    if (wanted("save")) {
        Figures f;
        for (int i = 0; i < runs; ++i)
            child({QStringLiteral("save"), QStringLiteral("ours"), big, warm, out}, f);
        row("Save As 50 MB: total", median(f["save.ms"]), -1, "ms");
        row("Save As 50 MB: longest stall", median(f["save.stall"]), -1, "ms");
        row("Save As 50 MB: of it, the characters read out (GUI)", median(f["raw.ms"]), -1, "ms");
        row("Save As 50 MB: of it, the line ends written in (worker)", median(f["ends.ms"]), -1, "ms");
    }
    if (wanted("ten")) {
        Figures f;
        for (int i = 0; i < runs; ++i)
            child({QStringLiteral("ten"), QStringLiteral("ours"), big, warm, out}, f);
        row("resident after ten 50 MB Opens vs the first", median(f["tenth.mb"]), median(f["first.mb"]), "MB");
    }
    if (wanted("cancel")) {
        Figures f;
        for (int i = 0; i < runs; ++i)
            child({QStringLiteral("cancel"), QStringLiteral("ours"), big, warm, out}, f);
        row("resident after fifty cancelled 50 MB Opens vs the first", median(f["fiftieth.mb"]),
            median(f["first.mb"]), "MB");
    }
    if (wanted("moves")) {
        const char* moves[][2] = {
            {"ctrlend", "Ctrl+End"},
            {"ctrlhome", "Ctrl+Home from the end"},
            {"ctrlshiftend", "Ctrl+Shift+End"},
            {"pagedown", "Page Down held (30)"},
            {"drag", "scroll bar dragged to the end"},
            {"click", "scroll bar clicked at 3/4"},
            {"wheel", "wheel (30 notches)"},
            {"reader", "screen reader: extent of the last character"},
            {"type", "a key typed in the middle"},
            {"enter", "Enter in the middle"},
        };
        for (const auto& [name, what] : moves) {
            Figures f;
            for (int i = 0; i < runs; ++i)
                child({QStringLiteral("move"), QString::fromLatin1(name), big, warm, out}, f);
            const QByteArray tag = QByteArray("50 MB, straight after Open: ") + what;
            row((tag + ": total").constData(), median(f["move.ms"]), -1, "ms");
            row((tag + ": longest stall").constData(), median(f["move.stall"]), -1, "ms");
        }
    }
    if (wanted("pieces")) {
        // A line of 64 KiB of words in the middle of the 50 MB text.
        QByteArray text = mixedText(qsizetype(50) * 1024 * 1024);
        QByteArray longLine = mixedText(64 << 10);
        longLine.replace('\n', ' ');
        text.insert(text.indexOf('\n', text.size() / 2) + 1, longLine + '\n');
        const QString withLong = dir.filePath(QStringLiteral("withlong.txt"));
        write(withLong, text);
        Figures ours, floor;
        for (int i = 0; i < runs; ++i) {
            child({QStringLiteral("find"), QStringLiteral("ours"), withLong, warm, out}, ours);
            child({QStringLiteral("find"), QStringLiteral("ours"), big, warm, out}, floor);
            child({QStringLiteral("move"), QStringLiteral("reader"), withLong, warm, out}, ours);
            child({QStringLiteral("move"), QStringLiteral("reader"), big, warm, out}, floor);
        }
        // The floor: the same text without the long line.
        row("a long line in 50 MB: Find at the end", median(ours["find.ms"]), median(floor["find.ms"]), "ms");
        row("a long line in 50 MB: Find, longest stall", median(ours["find.stall"]), median(floor["find.stall"]),
            "ms");
        row("a long line in 50 MB: reader at the end", median(ours["move.ms"]), median(floor["move.ms"]), "ms");
        row("a long line in 50 MB: reader, longest stall", median(ours["move.stall"]), median(floor["move.stall"]),
            "ms");
    }
    // A text of many paragraphs, written once for the groups that use it.
    auto manyLines = [&](const char* name, const QByteArray& line, qsizetype mb) {
        const QString path = dir.filePath(QString::fromLatin1(name));
        if (!QFile::exists(path))
            write(path, line.repeated(qsizetype(mb << 20) / line.size()));
        return path;
    };
    if (wanted("keys")) {
        struct Text {
            const char* name;
            QString path;
        };
        const Text texts[] = {{"20 MB of empty lines", manyLines("empty.txt", "\n", 20)},
                              {"50 MB of \"a\\n\"", manyLines("a.txt", "a\n", 50)}};
        for (const Text& t : texts)
            for (const char* command : {"enter", "backspace", "letter"}) {
                Figures f;
                for (int i = 0; i < runs; ++i)
                    child({QStringLiteral("edit"), QStringLiteral("ours:") + QLatin1String(command), t.path, warm, out},
                          f);
                const QByteArray tag = QByteArray(t.name) + ": " + command + " in the middle";
                row((tag + ": total").constData(), median(f["edit.ms"]), -1, "ms");
                row((tag + ": longest stall").constData(), median(f["edit.stall"]), -1, "ms");
            }
    }
    if (wanted("whole")) {
        // QTextEdit's own layout of 20 M empty lines takes minutes for each
        // edit, and in 50 MB for all but select all + Delete (its Undo ran
        // past 20 minutes, a size past 10): there the floor is the edit with
        // no layout only, unless KT_BENCH_SLOW_FLOORS asks for them all.
        struct Text {
            const char* name;
            QString path;
            bool withFloor;
        };
        const Text texts[] = {{"50 MB ordinary", big, true},
                              {"20 MB of empty lines", manyLines("empty.txt", "\n", 20), false}};
        for (const Text& t : texts)
            for (const char* command : {"delete", "undo", "size", "font", "bold", "center", "paste"}) {
                Figures ours, floor, bare;
                const bool withFloor =
                    t.withFloor && (qEnvironmentVariableIsSet("KT_BENCH_SLOW_FLOORS") || qstrcmp(command, "delete") == 0);
                for (int i = 0; i < runs; ++i) {
                    child({QStringLiteral("edit"), QStringLiteral("ours:") + QLatin1String(command), t.path, warm, out},
                          ours);
                    if (withFloor)
                        child({QStringLiteral("edit"), QStringLiteral("floor:") + QLatin1String(command), t.path, warm,
                               out},
                              floor);
                    child({QStringLiteral("edit"), QStringLiteral("bare:") + QLatin1String(command), t.path, warm, out},
                          bare);
                }
                const QByteArray tag = QByteArray(t.name) + ": " + command;
                if (withFloor) {
                    row((tag + " (floor: QTextEdit): total").constData(), median(ours["edit.ms"]),
                        median(floor["edit.ms"]), "ms");
                    row((tag + " (floor: QTextEdit): stall").constData(), median(ours["edit.stall"]),
                        median(floor["edit.stall"]), "ms");
                }
                row((tag + " (vs the edit, no layout)").constData(), median(ours["edit.ms"]), median(bare["edit.ms"]),
                    "ms");
            }
    }
    if (wanted("clusters")) {
        QByteArray cluster = "a";
        for (int i = 0; i < 4000; ++i)
            cluster += "\xCC\x81";
        const QString path = manyLines("clusters.txt", cluster, 10);
        for (const auto& [move, what] :
             {std::pair{"pagedown", "Page Down held (30)"}, std::pair{"wheel", "the wheel turned (30)"},
              std::pair{"drag", "the slider dragged to the end"}, std::pair{"type", "a key typed"},
              std::pair{"ctrlend", "Ctrl+End"}}) {
            Figures f;
            for (int i = 0; i < runs; ++i)
                child({QStringLiteral("move"), QString::fromLatin1(move), path, warm, out}, f);
            const QByteArray tag = QByteArray("10 MB of 4000-mark clusters: ") + what;
            row((tag + ": total").constData(), median(f["move.ms"]), -1, "ms");
            row((tag + ": longest stall").constData(), median(f["move.stall"]), -1, "ms");
        }
    }
    if (wanted("exit")) {
        Figures f;
        std::vector<double> ours, before;
        for (int i = 0; i < runs; ++i) {
            ours.push_back(child({QStringLiteral("exit"), QStringLiteral("ours"), big, warm, out}, f));
            before.push_back(child({QStringLiteral("exit"), QStringLiteral("plain"), big, warm, out}, f));
        }
        row("Exit after 50 MB: Yes to process gone (floor: freed)", median(ours), median(before), "ms");
    }
    return 0;
}
