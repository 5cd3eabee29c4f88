// SPDX-FileCopyrightText: 2026 Seed 814351b9 maintainers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "frmmain.h"

#include "commondialog.h"
#include "failuretext.h"
#include "textarea/findsteps.h"
#include "frminfo.h"
#include "longwork.h"
#include "textarea/richtextbox.h"
#include "textarea/textlayout.h"
#include "statusbar.h"
#include "files/textfile.h"

#include "runtime/accessible.h"
#include "runtime/application.h"
#include "runtime/end.h"
#include "runtime/filename.h"
#include "runtime/fonts.h"
#include "runtime/inputbox.h"
#include "runtime/msgbox.h"
#include "runtime/regional.h"
#include "runtime/twips.h"
#include "runtime/windowframe.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QIcon>
#include <QLabel>
#include <QLayout>
#include <QMenu>
#include <QMenuBar>
#include <QThread>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

#include <optional>

using runtime::twips;
using runtime::twipsRect;

namespace kelvane {

namespace {

QAction* item(QMenu* menu, const char* name, const QString& caption)
{
    QAction* action = menu->addAction(caption);
    action->setObjectName(QLatin1String(name));
    return action;
}

QAction* separator(QMenu* menu, const char* name)
{
    QAction* action = menu->addSeparator();
    action->setObjectName(QLatin1String(name));
    return action;
}

QMenu* submenu(QWidget* parent, const char* name, const QString& caption)
{
    auto* menu = new QMenu(caption, parent);
    menu->setObjectName(QLatin1String(name));
    return menu;
}

QLabel* label(QWidget* parent, const char* name, const QString& accessibleName, const QRect& place)
{
    auto* l = new QLabel(parent);
    l->setObjectName(QLatin1String(name));
    l->setAccessibleName(accessibleName);
    l->setAlignment(Qt::AlignCenter);
    l->setTextFormat(Qt::PlainText);
    l->setGeometry(place);
    return l;
}

const char* const kPanelCredit = "Kelvane team";

// Characters that Open puts in the new document in one go.
constexpr qsizetype kWholePiece = 8 << 20;

// A command connected to a signal: under guard(), and refused while the
// window is busy with a long command.
template <class Handler>
auto command(const QWidget* window, Handler handler)
{
    return runtime::guarded(
        [window, handler](auto&&... args) -> decltype(handler(std::forward<decltype(args)>(args)...), void()) {
            if (!LongWork::busy(window))
                handler(std::forward<decltype(args)>(args)...);
        });
}

} // namespace

frmmain::frmmain(QWidget* parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("frmmain"));
    setWindowTitle(QStringLiteral("Kelvane"));
    QIcon icon(QStringLiteral(":/icons/kelvane.svg"));
    icon.addFile(QStringLiteral(":/icons/kelvane.png"), QSize(32, 32));
    setWindowIcon(icon);
    // Every box and window of the program carries the pen, whichever
    // window happens to be active when it opens.
    QApplication::setWindowIcon(icon);
    runtime::installAccessibility(this);
    // A fixed frame with a close button and nothing else.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                   | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    runtime::forbidMoveAndResize(this);

    buildMenus();
    buildControls();
    buildToolbar();
    fitTexts();
    connectHandlers();
    layout()->setSizeConstraint(QLayout::SetFixedSize);

    Form_Load();
}

frmmain::~frmmain() = default;

void frmmain::buildMenus()
{
    QMenuBar* bar = menuBar();
    bar->setAccessibleName(QStringLiteral("Γραμμή μενού"));

    mnufile = submenu(bar, "mnufile", QStringLiteral("Αρχείο"));
    mnunew = item(mnufile, "mnunew", QStringLiteral("Νέο"));
    mnuopen = item(mnufile, "mnuopen", QStringLiteral("Άνοιξε"));
    mnuclose = item(mnufile, "mnuclose", QStringLiteral("Κλείσε"));
    mnuseperator1 = separator(mnufile, "mnuseperator1");
    mnusave = item(mnufile, "mnusave", QStringLiteral("Αποθήκευσε"));
    mnusaveas = item(mnufile, "mnusaveas", QStringLiteral("Αποθήκευσε ως.."));
    mnuseperator2 = separator(mnufile, "mnuseperator2");
    mnuexit = item(mnufile, "mnuexit", QStringLiteral("Έξοδος"));

    mnuedit = submenu(bar, "mnuedit", QStringLiteral("Επεξεργασία"));
    mnucut = item(mnuedit, "mnucut", QStringLiteral("Αποκοπή"));
    mnucopy = item(mnuedit, "mnucopy", QStringLiteral("Αντιγραφή"));
    mnupaste = item(mnuedit, "mnupaste", QStringLiteral("Επικόλληση"));
    mnuseperator4 = separator(mnuedit, "mnuseperator4");
    mnufind = item(mnuedit, "mnufind", QStringLiteral("Εύρεση"));

    mnusettings = submenu(bar, "mnusettings", QStringLiteral("Ρυθμίσεις"));
    mnufontname = item(mnusettings, "mnufontname", QStringLiteral("Γραμματοσειρά"));
    mnufontsize = submenu(mnusettings, "mnufontsize", QStringLiteral("Μέγεθος"));
    mnusettings->addMenu(mnufontsize);
    // The design holds element 0 only; Load makes the rest.
    addSizeItem()->setText(QStringLiteral("8"));
    mnutype = submenu(mnusettings, "mnutype", QStringLiteral("Τύπος"));
    mnusettings->addMenu(mnutype);
    mnufontbold = item(mnutype, "mnufontbold", QStringLiteral("Bold"));
    mnufontitalics = item(mnutype, "mnufontitalics", QStringLiteral("Italics"));
    mnufontunderline = item(mnutype, "mnufontunderline", QStringLiteral("Underline"));
    for (QAction* style : {mnufontbold, mnufontitalics, mnufontunderline})
        style->setCheckable(true);

    mnushow = submenu(bar, "mnushow", QStringLiteral("Εμφάνιση"));
    mnutime = item(mnushow, "mnutime", QStringLiteral("Ώρα"));
    mnudate = item(mnushow, "mnudate", QStringLiteral("Ημερομηνία"));
    mnutime->setCheckable(true);
    mnudate->setCheckable(true);

    mnuhelp = submenu(bar, "mnuhelp", QStringLiteral("Βοήθεια"));
    mnuinfo = item(mnuhelp, "mnuinfo", QStringLiteral("Περί"));

    for (QMenu* menu : {mnufile, mnuedit, mnusettings, mnushow, mnuhelp})
        bar->addMenu(menu);
}

QAction* frmmain::addSizeItem()
{
    const int index = int(mnusizes.size());
    QAction* element = mnufontsize->addAction(QString());
    element->setObjectName(QStringLiteral("mnusizes"));
    element->setData(index);
    connect(element, &QAction::triggered, this, command(this, [this, index] { mnusizes_Click(index); }));
    mnusizes.append(element);
    return element;
}

void frmmain::buildControls()
{
    auto* client = new QWidget(this);
    client->setObjectName(QStringLiteral("client"));
    client->setFixedSize(runtime::twipsSize(11880, 8190));
    setCentralWidget(client);

    txtkeimeno = new RichTextBox(client);
    txtkeimeno->setObjectName(QStringLiteral("txtkeimeno"));
    txtkeimeno->setAccessibleName(QStringLiteral("Κείμενο"));
    runtime::nameScrollBars(txtkeimeno, QStringLiteral("Οριζόντια κύλιση"), QStringLiteral("Κατακόρυφη κύλιση"));
    txtkeimeno->setGeometry(twipsRect(120, 720, 11655, 6495));

    lbltime = label(client, "lbltime", QStringLiteral("Ώρα"), twipsRect(120, 7320, 1095, 375));
    lbldate = label(client, "lbldate", QStringLiteral("Ημερομηνία"), twipsRect(1320, 7320, 1095, 375));

    stb1 = new StatusBar({twips(1800), twips(1440), twips(1440), twips(1440), twips(1440), twips(1440),
                          twips(1440), twips(1440)},
                         client);
    stb1->setObjectName(QStringLiteral("stb1"));
    stb1->setAccessibleName(QStringLiteral("Γραμμή κατάστασης"));
    stb1->setGeometry(twipsRect(0, 7815, 11880, 375));
    stb1->setPanelText(8, QStringLiteral("CAPS"));
    stb1->followCapsLock(8);

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(1000);

    cdlcommon = new CommonDialog(this);
    cdlcommon->setObjectName(QStringLiteral("cdlcommon"));
    // The font box's colour becomes the text area's background: starting at
    // that background, an OK with the colour untouched keeps the text visible.
    const QColor background = txtkeimeno->palette().color(QPalette::Base);
    cdlcommon->Color = background.red() | background.green() << 8 | background.blue() << 16;

    txtkeimeno->setFocus();
}

void frmmain::buildToolbar()
{
    tlb1 = new QToolBar(centralWidget());
    tlb1->setObjectName(QStringLiteral("tlb1"));
    tlb1->setGeometry(twipsRect(0, 0, 11880, 630));
    tlb1->setMovable(false);
    tlb1->setFloatable(false);
    tlb1->setToolButtonStyle(Qt::ToolButtonTextOnly);
    tlb1->setAccessibleName(QStringLiteral("Γραμμή εργαλείων"));

    struct Entry {
        const char* key;
        const char* tooltip;
    };
    const Entry entries[] = {
        {"Bold", "Έντονα"},
        {"Italics", "Πλάγια"},
        {"Underline", "Υπογραμμισμένα"},
        {nullptr, nullptr},
        {"Left", "Στοίχιση αριστερά"},
        {"Center", "Στοίχιση στο κέντρο"},
        {"Right", "Στοίχιση δεξιά"},
    };
    QList<QToolButton*> buttons;
    for (const Entry& entry : entries) {
        if (!entry.key) {
            QAction* gap = tlb1->addSeparator();
            gap->setObjectName(QStringLiteral("tlb1_separator"));
            runtime::setAccessibleRole(tlb1->widgetForAction(gap), QAccessible::Separator);
            continue;
        }
        const QString key = QLatin1String(entry.key);
        QAction* button = tlb1->addAction(key);
        button->setObjectName(key);
        button->setData(key);
        button->setToolTip(QString::fromUtf8(entry.tooltip));
        buttons.append(qobject_cast<QToolButton*>(tlb1->widgetForAction(button)));
    }
    // Every button as wide as the widest caption.
    int width = 0;
    for (QToolButton* b : std::as_const(buttons))
        width = std::max(width, b->sizeHint().width());
    for (QToolButton* b : std::as_const(buttons))
        b->setFixedWidth(width);
}

// Each group of like controls at one size, the largest at which the longest
// text each of them can show is whole.
void frmmain::fitTexts()
{
    using runtime::TextRoom;
    const QFont labels = lbltime->font();
    QList<TextRoom> clock;
    for (const QString& time : runtime::longestTimes(labels))
        clock.append({time, runtime::textRoom(lbltime)});
    for (const QString& date : runtime::longestDates(labels))
        clock.append({date, runtime::textRoom(lbldate)});
    runtime::setPointSize({lbltime, lbldate}, runtime::fittingPointSize(labels, clock));

    const QFont panels = stb1->panelWidget(1)->font();
    QList<TextRoom> texts;
    for (const QString& moment : runtime::longestMoments(panels))
        texts.append({moment, runtime::textRoom(stb1->panelWidget(1))});
    texts.append({QLatin1String(kPanelCredit), runtime::textRoom(stb1->panelWidget(2))});
    texts.append({stb1->panelText(8), runtime::textRoom(stb1->panelWidget(8))});
    QList<QWidget*> all;
    for (int panel = 1; panel <= stb1->panelCount(); ++panel)
        all.append(stb1->panelWidget(panel));
    runtime::setPointSize(all, runtime::fittingPointSize(panels, texts));
}

void frmmain::connectHandlers()
{
    connect(mnuopen, &QAction::triggered, this, command(this, [this] { mnuopen_Click(); }));
    connect(mnusaveas, &QAction::triggered, this, command(this, [this] { mnusaveas_Click(); }));

    connect(mnucut, &QAction::triggered, this, command(this, [this] { mnucut_Click(); }));
    connect(mnucopy, &QAction::triggered, this, command(this, [this] { mnucopy_Click(); }));
    connect(mnupaste, &QAction::triggered, this, command(this, [this] { mnupaste_Click(); }));
    connect(mnufind, &QAction::triggered, this, command(this, [this] { mnufind_Click(); }));

    connect(mnufontname, &QAction::triggered, this, command(this, [this] { mnufontname_Click(); }));
    connectSwitch(mnufontbold, &frmmain::mnufontbold_Click);
    connectSwitch(mnufontitalics, &frmmain::mnufontitalics_Click);
    connectSwitch(mnufontunderline, &frmmain::mnufontunderline_Click);
    connect(tlb1, &QToolBar::actionTriggered, this, command(this, [this](QAction* b) { tlb1_ButtonClick(b); }));

    connectSwitch(mnutime, &frmmain::mnutime_Click);
    // The clock goes on while the window is busy.
    connect(Timer1, &QTimer::timeout, this, runtime::guarded([this] { Timer1_Timer(); }));
    connectSwitch(mnudate, &frmmain::mnudate_Click);
    connect(stb1, &StatusBar::PanelClick, this, command(this, [this](int panel) { stb1_PanelClick(panel); }));

    connect(mnunew, &QAction::triggered, this, command(this, [this] { mnunew_Click(); }));
    connect(mnuclose, &QAction::triggered, this, command(this, [this] { mnuclose_Click(); }));
    connect(mnusave, &QAction::triggered, this, command(this, [this] { mnusave_Click(); }));
    connect(mnuexit, &QAction::triggered, this, command(this, [this] { mnuexit_Click(); }));
    connect(mnuinfo, &QAction::triggered, this, command(this, [this] { mnuinfo_Click(); }));
}

void frmmain::connectSwitch(QAction* item, void (frmmain::*command)())
{
    // A checkable item flips its own mark before it triggers. The mark is
    // the switch's only state and its command inverts it, also when called
    // as a plain method, so the item's own flip is taken back first.
    connect(item, &QAction::triggered, this, runtime::guarded([this, item, command] {
        item->toggle();
        if (!LongWork::busy(this))
            (this->*command)();
    }));
}

void frmmain::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    if (!m_placed) {
        m_placed = true;
        runtime::centreOnScreen(this);
    }
}

QString frmmain::Key(const QAction* button)
{
    return button ? button->data().toString() : QString();
}

// ---- Start-up ----

void frmmain::Form_Load()
{
    txtkeimeno->setText(QStringLiteral("Πληκτρολογήστε το κείμενό σας εδώ..."));
    qint16 index = 0;
    for (int size = 8; size <= 30; size += 2) {
        if (index > 0)
            addSizeItem();
        mnusizes.at(index)->setText(QString::number(size));
        ++index;
    }
}

// ---- Files ----

namespace {

QString fileFilter()
{
    return QStringLiteral("Text(*.txt)|*.txt| AllFiles(*.*)|*.*");
}

QString applicationPath()
{
    return QDir::toNativeSeparators(QCoreApplication::applicationDirPath());
}

// The wait cursor for as long as it lives.
class WaitCursor {
public:
    WaitCursor() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QGuiApplication::restoreOverrideCursor(); }
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;
};

// What the progress box says it works on: the command and the file's name.
QString workingOn(const QString& command, const QString& path)
{
    return command + QLatin1Char('\n') + runtime::shownName(QFileInfo(path).fileName());
}

} // namespace

frmmain::BoxValues frmmain::boxValues() const
{
    return {cdlcommon->FileName, cdlcommon->Filter, cdlcommon->InitDir};
}

void frmmain::mnuopen_Click()
{
    const BoxValues before = boxValues();
    bool chosen = false;
    try {
        chosen = cdlcommon->ShowOpen();
    } catch (...) {
        openFailed(std::current_exception());
        return;
    }
    cdlcommon->Filter = fileFilter();
    cdlcommon->InitDir = applicationPath();
    // Cancel leaves the earlier name in FileName: loading that again would
    // throw away the text on screen.
    if (chosen && !cdlcommon->FileName.isEmpty())
        openNamed(cdlcommon->FileName, before, false);
}

void frmmain::openfile(const QString& path)
{
    openNamed(path, boxValues(), false);
}

void frmmain::showWith(const QString& path)
{
    show();
    if (!path.isEmpty())
        QTimer::singleShot(0, this, [this, path] { runtime::guard([&] { openNamed(path, boxValues(), true); }); });
}

void frmmain::openNamed(const QString& path, const BoxValues& before, bool newIfMissing)
{
    cdlcommon->FileName = path;
    try {
        if (!loadfile(path)) {
            // Cancelled, the command leaves no trace: Save As still writes
            // the file whose text is shown.
            cdlcommon->FileName = before.FileName;
            cdlcommon->Filter = before.Filter;
            cdlcommon->InitDir = before.InitDir;
            return;
        }
        setWindowTitle(QStringLiteral("Kelvane - ") + runtime::shownName(path));
    } catch (...) {
        const std::exception_ptr failure = std::current_exception();
        if (newIfMissing && nothingAtTheName(failure))
            startNew(path);
        else
            openFailed(failure);
    }
}

void frmmain::startNew(const QString& path)
{
    txtkeimeno->setText(QString());
    m_encoding = Encoding::Utf8;
    setWindowTitle(QStringLiteral("Kelvane - ") + runtime::shownName(path));
}

void frmmain::openFailed(std::exception_ptr failure)
{
    runtime::MsgBox(openFailureText(cdlcommon->FileName, failure), runtime::Critical,
                    QStringLiteral("Λάθος επιλογή!"));
}

void frmmain::mnusaveas_Click()
{
    try {
        cdlcommon->Filter = fileFilter();
        cdlcommon->InitDir = applicationPath();
        const QString& path = cdlcommon->FileName;
        if (fileExists(path)) {
            if (runtime::MsgBox(QStringLiteral("Να αντικατασταθεί?"), runtime::Question | runtime::YesNo,
                                QStringLiteral("Το αρχείο ήδη υπάρχει!"))
                == runtime::AnswerYes)
                savefile(path);
        } else {
            savefile(path);
        }
    } catch (...) {
        runtime::MsgBox(saveFailureText(cdlcommon->FileName, std::current_exception()), runtime::Critical,
                        QStringLiteral("Λάθος επιλογή!"));
    }
}

// Reading, decoding and building the new document run on a worker thread,
// which is sound because "The QTextDocument, QTextCursor, and all related
// classes are reentrant" (Qt's "Thread-Support in Qt Modules"): the worker
// builds a document of its own, touches no widget, and pushes the document
// to this thread when it is done. Only taking it into the text area, and
// freeing the old one on a thread of its own, are left for this thread.
bool frmmain::loadfile(const QString& path)
{
    WaitCursor wait;
    LongWork work(this, workingOn(QStringLiteral("Άνοιγμα αρχείου…"), path), true);
    DocumentBuilder::Built built;
    Encoding encoding = m_encoding;
    QThread* here = QThread::currentThread();
    // The worker's own copies: "implicitly shared classes can safely be
    // copied across threads, like any other value classes" (the same page);
    // `built` is reached only through handOver(), as a worker left behind
    // outlives this call.
    const bool done = work.onWorker(
        [out = &built, encodingOut = &encoding, here, path, recipe = txtkeimeno->recipe()](LongWork::Progress& progress) {
            DecodedText file = readTextFile(path);
            QString text = std::move(file.text);
            if (!progress.going(100))
                return;
            const qsizetype size = std::max<qsizetype>(text.size(), 1);
            // Each piece grows the document's store of characters once more,
            // which leaves memory behind; a text built in about the progress
            // box's delay, with little progress to show, goes in whole.
            const qsizetype piece = size <= kWholePiece ? size : 1 << 20;
            DocumentBuilder::Built made = DocumentBuilder::build(
                text, recipe, [&](qsizetype at) { return progress.going(100 + int(at * 850 / size)); }, piece);
            // The text gone first, so that the account of the paragraphs adds
            // nothing to the peak.
            text = QString();
            if (made.document && progress.going(950))
                made.paragraphs = TextLayout::account(*made.document);
            // Else it is freed here, on the thread it belongs to.
            progress.handOver([&] {
                if (made.document)
                    made.document->moveToThread(here);
                *out = std::move(made);
                *encodingOut = file.encoding;
            });
        });
    if (!done) {
        work.dispose(std::move(built.document));
        return false;
    }
    work.setCancellable(false);
    work.dispose(txtkeimeno->adopt(std::move(built)));
    m_encoding = encoding;
    return true;
}

namespace {

char32_t codePointAt(const QString& text, qsizetype at)
{
    const QChar c = text.at(at);
    if (c.isHighSurrogate() && at + 1 < text.size() && text.at(at + 1).isLowSurrogate())
        return QChar::surrogateToUcs4(c, text.at(at + 1));
    return c.unicode();
}

// A character the file's encoding cannot hold but UTF-8 can, and the text
// it is in, kept for the question.
struct Unfit {
    QString text;
    qsizetype at = -1;
};

// On the worker. The text is freed before the write, so that a write that
// hangs holds the bytes only; an unfit character comes back through `unfit`
// where one is given, and ends the save.
void encodeAndWrite(QString text, Encoding encoding, const QString& path, LongWork::Progress& progress, Unfit* unfit)
{
    std::optional<QByteArray> bytes = encodeIn(text, encoding);
    if (!bytes) {
        const qsizetype at = firstUnfit(text, encoding);
        if (unfit && at >= 0 && firstUnfit(text, Encoding::Utf8) < 0) {
            progress.handOver([&] { *unfit = Unfit{std::move(text), at}; });
            return;
        }
        // Where UTF-8 cannot hold it either, the write fails, naming a
        // character that no encoding holds.
        writeTextFile(path, text, firstUnfit(text, Encoding::Utf8) >= 0 ? Encoding::Utf8 : encoding);
        return;
    }
    text = QString();
    setWriteAbandonFlag(&progress.stopped());
    writeFileBytes(path, *bytes);
}

} // namespace

// The characters are read out of the document here; writing in the line
// ends, encoding and writing run on a worker thread, which touches nothing
// but its own copy of the text. Cancel is there for a file system that has
// stopped answering: a save given up puts nothing in place from then on.
void frmmain::savefile(const QString& path)
{
    Unfit unfit;
    const Encoding encoding = m_encoding;
    {
        WaitCursor wait;
        LongWork work(this, workingOn(QStringLiteral("Αποθήκευση αρχείου…"), path), true);
        PlainText::Parts parts = txtkeimeno->rawText();
        work.onWorker([parts = std::move(parts), out = &unfit, encoding, path](LongWork::Progress& progress) mutable {
            encodeAndWrite(PlainText::join(std::move(parts)), encoding, path, progress, out);
        });
    }
    if (unfit.at < 0)
        return;
    const char32_t point = codePointAt(unfit.text, unfit.at);
    const QString question =
        QStringLiteral("Η κωδικοποίηση του αρχείου, %1, δεν έχει τον χαρακτήρα «%2» (U+%3).\n"
                       "Να αποθηκευτεί το αρχείο σε UTF-8?")
            .arg(encodingName(encoding), unfit.text.mid(unfit.at, QChar::requiresSurrogates(point) ? 2 : 1),
                 QString::number(uint(point), 16).toUpper().rightJustified(4, u'0'));
    if (runtime::MsgBox(question, runtime::Question | runtime::YesNo, QStringLiteral("Αποθήκευση σε UTF-8?"))
        != runtime::AnswerYes)
        return;
    {
        WaitCursor wait;
        LongWork work(this, workingOn(QStringLiteral("Αποθήκευση αρχείου…"), path), true);
        // Cancelled, the text keeps the encoding it had.
        if (!work.onWorker([text = std::move(unfit.text), path](LongWork::Progress& progress) mutable {
                encodeAndWrite(std::move(text), Encoding::Utf8, path, progress, nullptr);
            }))
            return;
    }
    m_encoding = Encoding::Utf8;
}

// ---- Clipboard and find ----

void frmmain::mnucut_Click()
{
    // Cut is Copy, then the selection goes.
    mnucopy_Click();
    txtkeimeno->setSelText(QString());
}

void frmmain::mnucopy_Click()
{
    QClipboard* clipboard = QGuiApplication::clipboard();
    clipboard->clear();
    clipboard->setText(PlainText::forClipboard(txtkeimeno->SelText()));
}

void frmmain::mnupaste_Click()
{
    txtkeimeno->setSelText(QGuiApplication::clipboard()->text());
}

void frmmain::mnufind_Click()
{
    strsearch = runtime::InputBox(QStringLiteral("Εύρεση κειμένου:"), QStringLiteral("Εύρεση"), strsearch);
    // The search of a large text in steps, so that the window paints
    // meanwhile and Cancel can stop it.
    FindSteps find(txtkeimeno, strsearch, lngstart);
    {
        LongWork work(this, QStringLiteral("Εύρεση κειμένου…"), true);
        if (!work.inSteps([&find] { return find.step(10); }, [&find] { return find.permille(); }))
            return;
    }
    lngstart = find.finish();
    if (lngstart == -1) {
        runtime::MsgBox(QStringLiteral("Το επιλεγμένο κείμενο δεν βρέθηκε!"), runtime::Information,
                        QStringLiteral("Δεν βρέθηκε!"));
    } else {
        lngstart += 1;
        txtkeimeno->setFocus();
    }
}

// ---- Formatting ----

void frmmain::mnufontname_Click()
{
    cdlcommon->Flags = 66311;
    // Cancel leaves the text as it is.
    if (!cdlcommon->ShowFont())
        return;
    txtkeimeno->setSelFontName(cdlcommon->FontName);
    txtkeimeno->setSelFontSize(cdlcommon->FontSize);
    txtkeimeno->setSelBold(cdlcommon->FontBold);
    txtkeimeno->setSelItalic(cdlcommon->FontItalic);
    txtkeimeno->setSelUnderline(cdlcommon->FontUnderline);
    txtkeimeno->setFontStrikethrough(cdlcommon->FontStrikethru);
    txtkeimeno->setBackColor(cdlcommon->Color);
}

void frmmain::mnusizes_Click(int index)
{
    txtkeimeno->setSelFontSize(mnusizes.at(index)->text());
}

// The check mark is the style's only state: the text's own is never read.
void frmmain::mnufontbold_Click()
{
    mnufontbold->setChecked(!mnufontbold->isChecked());
    txtkeimeno->setSelBold(mnufontbold->isChecked());
}

void frmmain::mnufontitalics_Click()
{
    mnufontitalics->setChecked(!mnufontitalics->isChecked());
    txtkeimeno->setSelItalic(mnufontitalics->isChecked());
}

void frmmain::mnufontunderline_Click()
{
    mnufontunderline->setChecked(!mnufontunderline->isChecked());
    txtkeimeno->setSelUnderline(mnufontunderline->isChecked());
}

void frmmain::tlb1_ButtonClick(QAction* Button)
{
    const QString key = Key(Button);
    if (key == QLatin1String("Bold"))
        mnufontbold_Click();
    else if (key == QLatin1String("Italics"))
        mnufontitalics_Click();
    else if (key == QLatin1String("Underline"))
        mnufontunderline_Click();
    else if (key == QLatin1String("Left"))
        txtkeimeno->setSelAlignment(0);
    else if (key == QLatin1String("Center"))
        txtkeimeno->setSelAlignment(2);
    else if (key == QLatin1String("Right"))
        txtkeimeno->setSelAlignment(1);
}

// ---- Clock, date and status bar ----

void frmmain::mnutime_Click()
{
    if (mnutime->isChecked()) {
        mnutime->setChecked(false);
        // The timer goes on and keeps the hidden label current.
        lbltime->setVisible(false);
        return;
    }
    mnutime->setChecked(true);
    lbltime->setVisible(true);
    // Once on it stays on; starting it again would only shift its beat.
    if (!Timer1->isActive())
        Timer1->start();
    Timer1_Timer();
}

void frmmain::Timer1_Timer()
{
    lbltime->setText(runtime::timeText(runtime::now().time()));
}

void frmmain::mnudate_Click()
{
    if (mnudate->isChecked()) {
        mnudate->setChecked(false);
        lbldate->setVisible(false);
        return;
    }
    mnudate->setChecked(true);
    lbldate->setVisible(true);
    lbldate->setText(runtime::dateText(runtime::now().date()));
}

void frmmain::stb1_PanelClick(int panel)
{
    // Whichever panel was clicked, the same two are written.
    Q_UNUSED(panel);
    stb1->setPanelText(1, runtime::dateTimeText(runtime::now()));
    stb1->setPanelText(2, QLatin1String(kPanelCredit));
}

// ---- About, exit and unfinished commands ----

namespace {

void underConstruction()
{
    runtime::MsgBox(QStringLiteral("Η συγκεκριμένη λειτουργία δεν είναι διαθέσιμη ακόμα!"), runtime::Information,
                    QStringLiteral("Υπό κατασκευή!"));
}

} // namespace

void frmmain::mnunew_Click()
{
    underConstruction();
}

void frmmain::mnuclose_Click()
{
    underConstruction();
}

void frmmain::mnusave_Click()
{
    underConstruction();
}

void frmmain::mnuexit_Click()
{
    if (runtime::MsgBox(QStringLiteral("Έξοδος από το πρόγραμμα?"), runtime::YesNo, QStringLiteral("Έξοδος?"))
        == runtime::AnswerYes) {
        runtime::End();
        return;
    }
    show();
    raise();
    activateWindow();
}

void frmmain::mnuinfo_Click()
{
    // A window that OK has closed waits for its deletion; it is not reused.
    if (!frminfoWindow || frminfoWindow->isHidden()) {
        frminfoWindow = new frminfo;
        // Nobody's child, so the window goes with the editor if the program
        // ends while it is open.
        connect(this, &QObject::destroyed, frminfoWindow, [window = frminfoWindow.data()] { delete window; });
    }
    frminfoWindow->show();
    frminfoWindow->raise();
    frminfoWindow->activateWindow();
}

} // namespace kelvane
