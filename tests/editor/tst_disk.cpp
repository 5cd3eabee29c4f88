// SPDX-FileCopyrightText: 2026 Seed 814351b9 maintainers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// Open and Save As against what a real disk holds besides plain files of
// one name: pipes, sockets, devices, files that lie about their size, hard
// and symbolic links, other users' files and folders that take no new file.

#include "editor/commondialog.h"
#include "editor/filebox.h"
#include "editor/frmmain.h"
#include "editor/richtextbox.h"
#include "editor/textfile.h"

#include "runtime/application.h"
#include "support/fileanswer.h"
#include "support/filesystem.h"
#include "support/modal.h"
#include "support/scripted.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>
#include <optional>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>
#endif
#ifdef Q_OS_LINUX
#include <sys/sysmacros.h>
#endif

using kelvane::frmmain;
using testsupport::FileBoxAnswer;
using testsupport::ScriptedMessages;
#ifdef Q_OS_LINUX
using testsupport::Immutable;
#endif

namespace {

// Drives the editor's Open and Save As against real files in temporary folders, then compares the
// messages shown, the bytes on disk, the file's identity and the folder's entries with what was
// there before. The window tests prepare a file, keep a ScriptedMessages alive to answer the
// questions, and trigger the menu actions of a frmmain; others call writeTextFile through saves().
// Cases that need another user, a kill or a slowed disk run in a child process: the helper
// program, or this binary itself, which main() sends to saveAsChild or twiceChild. Rows whose
// tools or rights are missing are skipped. main() points XDG_CACHE_HOME at a temporary folder
// before the tests run.
const QString title = QStringLiteral("Λάθος επιλογή!");
const QString question = QStringLiteral("Να αντικατασταθεί?");
// The window shows these same words whatever made the save fail, so a test cannot tell the cause
// from them. fileSizeLimit, which needs the cause, reads the system's error text from the helper's
// output instead.
const QString saveFailure = QStringLiteral("Το αρχείο δεν υπάρχει.");

QString openFailure(const QString& path)
{
    // The two blanks on either side of the path belong to the message. Tests compare it exactly,
    // so a path with blanks at its own ends still has to come out unchanged between them.
    return QStringLiteral("Το αρχείο  ") + path + QStringLiteral("  δεν υπάρχει.");
}

// A read limit of the test's own while it lives.
class ReadLimit {
public:
    explicit ReadLimit(qint64 bytes) { kelvane::setReadLimit(bytes); }
    // Sets 0 rather than a value remembered from before, so two of these do not nest: the end of
    // an inner one would drop the outer one's limit as well.
    ~ReadLimit() { kelvane::setReadLimit(0); }
    ReadLimit(const ReadLimit&) = delete;
    ReadLimit& operator=(const ReadLimit&) = delete;
};

// The box's answer lives only for this call and is in place before the action is triggered.
// Callers keep a ScriptedMessages alive around the call to catch what Open shows.
void open(frmmain& w, const QString& path)
{
    FileBoxAnswer box(path);
    w.mnuopen->trigger();
}

QString filePath(const QTemporaryDir& dir, const QString& name)
{
    // The caption, the failure message and FileName are compared with this string directly, so it
    // has to be in the same native form that the window shows.
    return QDir::toNativeSeparators(dir.filePath(name));
}

QByteArray readBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

bool writeBytes(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

QStringList entries(const QString& folder)
{
    // Hidden and System are asked for so that a leftover with a leading dot, a pipe, a socket or a
    // device is listed too; without them a save could leave such a thing behind unnoticed. A
    // folder that does not exist gives an empty list, the same as an empty one.
    QStringList names = QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    // Sorted by character code, not by the user's language, so expected lists must be in that
    // order too; tests that append a name to an expected list sort it again where needed.
    names.sort();
    return names;
}

// Opens a document of its own and edits it, so that a failure shows what
// it must leave alone.
void openEdited(frmmain& w, const QTemporaryDir& dir)
{
    const QString before = filePath(dir, QStringLiteral("before.txt"));
    QVERIFY(writeBytes(before, "before\r\n"));
    open(w, before);
    QCOMPARE(w.windowTitle(), QStringLiteral("Kelvane - ") + before);
    w.txtkeimeno->insertPlainText(QStringLiteral("edited "));
}

#ifdef Q_OS_UNIX
QByteArray native(const QString& path)
{
    return QFile::encodeName(path);
}

// Reads errno when called, so it belongs straight after the failed call, before anything else can
// change the value.
QString lastError()
{
    return qt_error_string(errno);
}

// Closes on every way out.
class Descriptor {
public:
    // With the default of -1 it holds nothing and closes nothing. A test declares it early and
    // fills fd later in the branch that needs it; assigning to fd does not close a descriptor
    // already held.
    explicit Descriptor(int fd = -1) : fd(fd) {}
    // A failed QVERIFY or QCOMPARE and a QSKIP leave a test in the middle, so closing is tied to
    // the scope rather than to a line at the end.
    ~Descriptor()
    {
        if (fd >= 0)
            ::close(fd);
    }
    // Two copies would close the same number twice, and the second close could hit a descriptor
    // opened in between.
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int fd;
};

// A listening socket bound to `path`, which then names it in its folder.
int bindSocket(const QString& path)
{
    const QByteArray name = native(path);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // The name needs room for its closing zero, hence >= and not >. With a sun_path of 108 bytes a
    // name of 107 fits and one of 108 is refused; the zero itself comes from the initialised
    // address.
    if (size_t(name.size()) >= sizeof(address.sun_path)) {
        // No system call has failed here, so errno is set by hand for the caller, which reports it
        // through lastError().
        errno = ENAMETOOLONG;
        return -1;
    }
    std::memcpy(address.sun_path, name.constData(), size_t(name.size()));
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    if (fd >= 0 && ::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// With follow false it looks at a link itself, otherwise at what the link leads to. If the call
// fails st_mode is 0, which no existing file has, as the mode holds the type as well: S_ISLNK is
// then false and a comparison with an earlier mode fails.
struct stat statOf(const QString& path, bool follow = true)
{
    struct stat st {};
    if ((follow ? ::stat(native(path).constData(), &st) : ::lstat(native(path).constData(), &st)) != 0)
        st.st_mode = 0;
    return st;
}

QByteArray linkText(const QString& path)
{
    char target[4096];
    const ssize_t n = ::readlink(native(path).constData(), target, sizeof target);
    // readlink puts no zero at the end, so the length has to come from its result. What cannot be
    // read as a link gives an empty array; saveAsKeepsTheFile relies on this for its rows without
    // a link, where the path is empty.
    return n < 0 ? QByteArray() : QByteArray(target, n);
}

// An Account made by default is the superuser's, 0 and 0. That is why nobody() returns an empty
// optional when the user is missing, rather than a default Account.
struct Account {
    uid_t uid = 0;
    gid_t gid = 0;
};

std::optional<Account> nobody()
{
    const passwd* user = ::getpwnam("nobody");
    if (!user)
        return std::nullopt;
    // getpwnam returns a pointer to storage that a later call may overwrite, so the two numbers
    // are copied out at once.
    return Account{user->pw_uid, user->pw_gid};
}
#endif

} // namespace

class tst_disk : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void openRefusesWhatIsNoPlainFile_data();
    void openRefusesWhatIsNoPlainFile();
    void openUpToTheLimit_data();
    void openUpToTheLimit();

    void saveAsRefusesWhatIsNoPlainFile_data();
    void saveAsRefusesWhatIsNoPlainFile();
    void saveAsKeepsTheFile_data();
    void saveAsKeepsTheFile();
    void saveAsInAFolderThatTakesNoNewFile_data();
    void saveAsInAFolderThatTakesNoNewFile();

    void namesAsTheFileBoxGivesThem_data();
    void namesAsTheFileBoxGivesThem();
    void realBoxGivesTheNameAsTyped_data();
    void realBoxGivesTheNameAsTyped();

private:
    // The count of untrapped failures when the present row began. What is checked is that it has
    // not grown, not that it is zero, so one bad row does not make the later ones fail.
    int m_untrapped = 0;
};

void tst_disk::init()
{
    m_untrapped = runtime::untrappedFailures();
}

// Runs after a row that failed or was skipped as well, so a failure that escaped during a row is
// reported with that row and not with the next one.
void tst_disk::cleanup()
{
    QCOMPARE(runtime::untrappedFailures(), m_untrapped);
}

void tst_disk::openRefusesWhatIsNoPlainFile_data()
{
    // A kind that begins with a slash is itself the path to open and must exist on the system; the
    // other kinds name something the test makes in its own folder.
    QTest::addColumn<QString>("kind");
    QTest::newRow("a pipe with no writer") << QStringLiteral("pipe");
    QTest::newRow("a pipe with bytes waiting") << QStringLiteral("pipe with bytes");
    QTest::newRow("a socket") << QStringLiteral("socket");
    QTest::newRow("a device without end") << QStringLiteral("/dev/zero");
    QTest::newRow("a sparse file past the machine's limit") << QStringLiteral("sparse");
    QTest::newRow("a /proc file that says it is empty") << QStringLiteral("/proc/self/status");
}

// Open of what is no plain file, or more than the text area can hold: the
// message at once, nothing read, the text and the caption as they were.
void tst_disk::openRefusesWhatIsNoPlainFile()
{
#ifndef Q_OS_UNIX
    QSKIP("pipes, sockets and devices are made with POSIX calls");
#else
    QFETCH(QString, kind);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QString path = filePath(dir, QStringLiteral("όνομα"));
    Descriptor end;
    if (kind.startsWith(QLatin1String("pipe"))) {
        // Opening a pipe to read normally waits until a writer comes. In the row without one, an
        // Open that tried this would hang rather than fail, so reaching the checks at all is part
        // of the result.
        QCOMPARE(::mkfifo(native(path).constData(), 0600), 0);
        if (kind == QLatin1String("pipe with bytes")) {
            // Both reading and writing, so that this one descriptor is the pipe's reader and
            // writer: the open does not wait, the write finds a reader, and the bytes stay in the
            // pipe while the descriptor is held.
            end.fd = ::open(native(path).constData(), O_RDWR | O_NONBLOCK);
            QVERIFY(end.fd >= 0);
            QCOMPARE(::write(end.fd, "abc", 3), ssize_t(3));
        }
    } else if (kind == QLatin1String("socket")) {
        end.fd = bindSocket(path);
        QVERIFY2(end.fd >= 0, qPrintable(lastError()));
    } else if (kind == QLatin1String("sparse")) {
        // Checks that the limit is above zero and at most 2 to the power of 30 bytes, so that one
        // byte more is still a size a file can be given. The shift is done before the comparison.
        QVERIFY(kelvane::readLimit() > 0 && kelvane::readLimit() <= qint64(1) << 30);
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // Only the length is set, one byte past the limit, and no bytes are written. On a file
        // system with sparse files the test therefore needs hardly any disk space, however high
        // the limit is.
        QVERIFY(file.resize(kelvane::readLimit() + 1));
    } else {
        if (!QFile::exists(kind))
            QSKIP(qPrintable(kind + QStringLiteral(" is not on this system")));
        path = kind;
    }

    frmmain w;
    ScriptedMessages messages;
    openEdited(w, dir);
    const QString text = w.txtkeimeno->Text();
    const QString caption = w.windowTitle();

    open(w, path);
    QCOMPARE(messages.shown.size(), 1);
    QCOMPARE(messages.shown.at(0).text, openFailure(path));
    QCOMPARE(messages.shown.at(0).style, 16);
    QCOMPARE(messages.shown.at(0).title, title);
    QCOMPARE(w.txtkeimeno->Text(), text);
    QCOMPARE(w.windowTitle(), caption);
    // The refused name stays the chosen one although the text and the caption still belong to the
    // earlier document. saveAsRefusesWhatIsNoPlainFile builds on this: its Save As goes to the
    // name that the failed Open left here.
    QCOMPARE(w.cdlcommon->FileName, path);
    if (kind == QLatin1String("pipe with bytes")) {
        char left[8];
        // The three bytes must still be waiting. Had Open taken them, this read would return -1 at
        // once instead of hanging, as the descriptor does not block.
        QCOMPARE(::read(end.fd, left, sizeof left), ssize_t(3));
        QCOMPARE(QByteArray(left, 3), QByteArray("abc"));
    }
#endif
}

void tst_disk::openUpToTheLimit_data()
{
    QTest::addColumn<int>("size");
    QTest::addColumn<bool>("opens");
    // The limit in the test is 4096, so the three rows stand just below it, on it and just above
    // it; the limit itself still opens.
    QTest::newRow("one byte under the limit") << 4095 << true;
    QTest::newRow("at the limit") << 4096 << true;
    QTest::newRow("one byte over the limit") << 4097 << false;
}

// A file up to the limit opens whole, one byte more is refused.
void tst_disk::openUpToTheLimit()
{
    QFETCH(int, size);
    QFETCH(bool, opens);
    const ReadLimit limit(4096);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = filePath(dir, QStringLiteral("doc.txt"));
    QByteArray bytes;
    for (int i = 0; bytes.size() < size; ++i)
        bytes += i % 16 == 15 ? '\n' : char('a' + i % 26);
    bytes.truncate(size);
    QVERIFY(writeBytes(path, bytes));

    frmmain w;
    ScriptedMessages messages;
    openEdited(w, dir);
    const QString text = w.txtkeimeno->Text();
    const QString caption = w.windowTitle();
    open(w, path);
    if (opens) {
        QVERIFY(messages.shown.isEmpty());
        QCOMPARE(w.txtkeimeno->Text(), QString::fromLatin1(bytes));
        QCOMPARE(w.windowTitle(), QStringLiteral("Kelvane - ") + path);
    } else {
        QCOMPARE(messages.shown.size(), 1);
        QCOMPARE(messages.shown.at(0).text, openFailure(path));
        QCOMPARE(w.txtkeimeno->Text(), text);
        QCOMPARE(w.windowTitle(), caption);
    }
}

void tst_disk::saveAsRefusesWhatIsNoPlainFile_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("a pipe") << QStringLiteral("pipe");
    QTest::newRow("a socket") << QStringLiteral("socket");
    QTest::newRow("a device") << QStringLiteral("device");
}

// The user chooses a pipe, a socket or a device in the file box: Open
// refuses it, and Save As onto it too, leaving it as it was where it was.
void tst_disk::saveAsRefusesWhatIsNoPlainFile()
{
#ifndef Q_OS_UNIX
    QSKIP("pipes, sockets and devices are made with POSIX calls");
#else
    QFETCH(QString, kind);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = filePath(dir, QStringLiteral("target"));
    Descriptor end;
    if (kind == QLatin1String("pipe")) {
        QCOMPARE(::mkfifo(native(path).constData(), 0600), 0);
        // A reader, so that a write into the pipe would not wait.
        end.fd = ::open(native(path).constData(), O_RDONLY | O_NONBLOCK);
        // The open for reading does not wait for a writer because it does not block. The
        // descriptor is kept to the end, where it shows whether anything was written.
        QVERIFY(end.fd >= 0);
    } else if (kind == QLatin1String("socket")) {
        end.fd = bindSocket(path);
        QVERIFY2(end.fd >= 0, qPrintable(lastError()));
    } else if (::mknod(native(path).constData(), S_IFCHR | 0666, makedev(1, 3)) != 0) {
        // Making a device node is refused to ordinary users, so this row is skipped and not failed
        // without the rights.
        QSKIP(qPrintable(QStringLiteral("a device cannot be made here (%1); the superuser may").arg(lastError())));
    }
    // Taken without following links, so that it describes the thing at the name itself. Type and
    // permissions, inode and device number together tell whether it was replaced, even by
    // something of the same kind.
    const struct stat before = statOf(path, false);

    frmmain w;
    ScriptedMessages messages({runtime::AnswerYes});
    openEdited(w, dir);
    // Replaces the edited text only, not the caption, so the window now holds a text that is in no
    // file. It must still be there after the refused save.
    w.txtkeimeno->setText(QStringLiteral("new text\r\n"));
    const QString caption = w.windowTitle();
    open(w, path);
    // No file box answer is alive any more: Save As goes to the name that the Open above left in
    // cdlcommon.
    w.mnusaveas->trigger();

    // One message from Open and one from Save As. The Yes given to ScriptedMessages is not used,
    // since no question about replacing comes before the refusal.
    QCOMPARE(messages.shown.size(), 2);
    QCOMPARE(messages.shown.at(0).text, openFailure(path));
    QCOMPARE(messages.shown.at(1).text, saveFailure);
    QCOMPARE(messages.shown.at(1).style, 16);
    QCOMPARE(messages.shown.at(1).title, title);
    const struct stat after = statOf(path, false);
    QCOMPARE(after.st_mode, before.st_mode);
    QCOMPARE(after.st_ino, before.st_ino);
    QCOMPARE(after.st_rdev, before.st_rdev);
    QCOMPARE(entries(dir.path()), QStringList({QStringLiteral("before.txt"), QStringLiteral("target")}));
    if (kind == QLatin1String("pipe")) {
        char nothing[8];
        // A read of 0 bytes means that the pipe is empty and that nobody has it open for writing,
        // so the save neither wrote into it nor still holds it.
        QCOMPARE(::read(end.fd, nothing, sizeof nothing), ssize_t(0));
    }
    QCOMPARE(w.txtkeimeno->Text(), QStringLiteral("new text\r\n"));
    QCOMPARE(w.windowTitle(), caption);
#endif
}

void tst_disk::saveAsKeepsTheFile_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QByteArray>("text");
    // This is 8 bytes in UTF-8 against 55 in the old file. Where the file is written in place, the
    // other 47 old bytes have to be cut off, or they would stay behind the new text.
    const QByteArray shorter = "νέο\r\n";
    // Longer than the old file, so that a write in place has to grow it.
    const QByteArray longer = QByteArray("νέο κείμενο, μακρύτερο από το παλιό\r\n").repeated(40);
    QTest::newRow("a file of two names, the new text shorter") << QStringLiteral("two names") << shorter;
    QTest::newRow("a file of two names, the new text longer") << QStringLiteral("two names") << longer;
    QTest::newRow("a symbolic link") << QStringLiteral("link") << longer;
    QTest::newRow("a link to a link in another folder") << QStringLiteral("links") << shorter;
    QTest::newRow("a file of its own permissions") << QStringLiteral("permissions") << longer;
    QTest::newRow("another user's file") << QStringLiteral("another user's") << shorter;
}

// Save As over an existing file gives it the new text and keeps what it
// is: every name shows the text, a link stays a link, the owner, the group
// and the permissions stay, and nothing is left beside it.
void tst_disk::saveAsKeepsTheFile()
{
#ifndef Q_OS_UNIX
    QSKIP("links, owners and permissions are made with POSIX calls");
#else
    QFETCH(QString, kind);
    QFETCH(QByteArray, text);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("α")) && QDir(dir.path()).mkdir(QStringLiteral("β")));
    const QString doc = filePath(dir, QStringLiteral("α/doc.txt"));
    const QByteArray old = "το παλιό κείμενο\r\nδύο γραμμές\r\n";
    QVERIFY(writeBytes(doc, old));
    QCOMPARE(::chmod(native(doc).constData(), 0640), 0);
    QString chosen = doc;
    QStringList names{doc};
    if (kind == QLatin1String("two names")) {
        names.append(filePath(dir, QStringLiteral("β/δεύτερο.txt")));
        QCOMPARE(::link(native(doc).constData(), native(names.last()).constData()), 0);
    } else if (kind == QLatin1String("link")) {
        chosen = filePath(dir, QStringLiteral("β/link.txt"));
        QCOMPARE(::symlink("../α/doc.txt", native(chosen).constData()), 0);
    } else if (kind == QLatin1String("links")) {
        QCOMPARE(::symlink("doc.txt", native(filePath(dir, QStringLiteral("α/near.txt"))).constData()), 0);
        chosen = filePath(dir, QStringLiteral("β/far.txt"));
        QCOMPARE(::symlink(native(filePath(dir, QStringLiteral("α/near.txt"))).constData(), native(chosen).constData()),
                 0);
    } else if (kind == QLatin1String("permissions")) {
        QCOMPARE(::chmod(native(doc).constData(), 0604), 0);
    } else if (kind == QLatin1String("another user's")) {
        const std::optional<Account> other = nobody();
        if (::geteuid() != 0 || !other)
            QSKIP("only the superuser may give a file to another user, and it needs a user 'nobody'");
        QCOMPARE(::chown(native(doc).constData(), other->uid, other->gid), 0);
    }
    const QString link = chosen == doc ? QString() : chosen;
    const QByteArray linkBefore = linkText(link);
    const QStringList inA = entries(filePath(dir, QStringLiteral("α")));
    const QStringList inB = entries(filePath(dir, QStringLiteral("β")));
    const struct stat before = statOf(doc);

    frmmain w;
    ScriptedMessages messages({runtime::AnswerYes});
    open(w, chosen);
    QCOMPARE(w.txtkeimeno->Text(), QString::fromUtf8(old));
    w.txtkeimeno->setText(QString::fromUtf8(text));
    w.mnusaveas->trigger();

    QCOMPARE(messages.shown.size(), 1);
    QCOMPARE(messages.shown.at(0).text, question);
    for (const QString& name : std::as_const(names))
        QCOMPARE(readBytes(name), text);
    const struct stat after = statOf(doc);
    QCOMPARE(after.st_uid, before.st_uid);
    QCOMPARE(after.st_gid, before.st_gid);
    QCOMPARE(after.st_mode, before.st_mode);
    QCOMPARE(after.st_nlink, before.st_nlink);
    if (!link.isEmpty()) {
        QVERIFY(S_ISLNK(statOf(link, false).st_mode));
        QCOMPARE(linkText(link), linkBefore);
    }
    QCOMPARE(entries(filePath(dir, QStringLiteral("α"))), inA);
    QCOMPARE(entries(filePath(dir, QStringLiteral("β"))), inB);
    QCOMPARE(w.txtkeimeno->Text(), QString::fromUtf8(text));
#endif
}

void tst_disk::saveAsInAFolderThatTakesNoNewFile_data()
{
    // Who saves: "user" is an unprivileged child process, as a user meets
    // the folder; the superuser is this process, as only it may make a
    // folder immutable.
    QTest::addColumn<QString>("who");
    // The folder decides which obstacle is set up, the owner and mode belong to the file, and
    // written says whether the new text must be in it at the end.
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("owner");
    QTest::addColumn<int>("mode");
    QTest::addColumn<bool>("written");
    QTest::newRow("a folder the user may not write (EACCES)")
        << QStringLiteral("user") << QStringLiteral("not writable") << QStringLiteral("user") << 0640 << true;
    QTest::newRow("a file the user may not write, in such a folder")
        << QStringLiteral("user") << QStringLiteral("not writable") << QStringLiteral("user") << 0444 << false;
    // Here the folder would take a new file, but an ordinary user cannot give that file to the
    // superuser. Keeping the owner therefore leaves only writing over the existing bytes.
    QTest::newRow("the superuser's file that the user may write, in the user's folder")
        << QStringLiteral("user") << QStringLiteral("the user's") << QStringLiteral("superuser") << 0666 << true;
    // Permission bits do not hold the superuser back, but the immutable flag does, so it is what
    // makes a folder refuse new files to this process.
    QTest::newRow("an immutable folder (EPERM)")
        << QStringLiteral("superuser") << QStringLiteral("immutable") << QStringLiteral("superuser") << 0604 << true;
}

// Where the folder takes no new file but the file may be written, Save As
// writes the file in place, owner and permissions kept; where the file may
// not be written either, the old bytes stay and the user is told.
void tst_disk::saveAsInAFolderThatTakesNoNewFile()
{
#ifndef Q_OS_LINUX
    QSKIP("the users and folders are made with Linux calls");
#else
    QFETCH(QString, who);
    QFETCH(QString, folder);
    QFETCH(QString, owner);
    QFETCH(int, mode);
    QFETCH(bool, written);
    // The superuser meets no refusal of the folder's: the user is then an
    // unprivileged child process. Run by a user, this process is one.
    const bool root = ::geteuid() == 0;
    const bool child = root && who == QLatin1String("user");
    const std::optional<Account> user = root ? nobody() : std::optional<Account>(Account{::geteuid(), ::getegid()});
    if (!user)
        QSKIP("there is no user 'nobody' to run as");
    if (!root && (who == QLatin1String("superuser") || owner == QLatin1String("superuser")))
        QSKIP("only the superuser makes a folder immutable or a file of its own for the user; run the tests as root");
    const QString setpriv = QStandardPaths::findExecutable(QStringLiteral("setpriv"));
    if (child && setpriv.isEmpty())
        QSKIP("setpriv (util-linux) is needed to run as another user");

    QTemporaryDir top;
    QVERIFY(top.isValid());
    QCOMPARE(::chmod(native(top.path()).constData(), 0755), 0);
    const QString inner = filePath(top, QStringLiteral("φάκελος"));
    QVERIFY(QDir(top.path()).mkdir(QStringLiteral("φάκελος")));
    const QString path = filePath(top, QStringLiteral("φάκελος/doc.txt"));
    const QByteArray old = "το παλιό κείμενο\r\n";
    const QByteArray text = QByteArray("το νέο κείμενο, γραμμένο στη θέση του παλιού\r\n").repeated(3);
    QVERIFY(writeBytes(path, old));
    if (root) {
        const Account fileOwner = owner == QLatin1String("user") ? *user : Account{0, 0};
        QCOMPARE(::chown(native(path).constData(), fileOwner.uid, fileOwner.gid), 0);
        if (folder == QLatin1String("the user's"))
            QCOMPARE(::chown(native(inner).constData(), user->uid, user->gid), 0);
    }
    QCOMPARE(::chmod(native(path).constData(), mode_t(mode)), 0);
    if (folder == QLatin1String("not writable"))
        QCOMPARE(::chmod(native(inner).constData(), 0555), 0);
    const struct stat before = statOf(path);

    QList<QString> shown;
    if (child) {
        QProcess process;
        process.start(setpriv, {QStringLiteral("--reuid=%1").arg(user->uid), QStringLiteral("--regid=%1").arg(user->gid),
                              QStringLiteral("--clear-groups"), QCoreApplication::applicationFilePath(),
                              QStringLiteral("--save-as"), path, QString::fromUtf8(text)});
        QVERIFY(process.waitForFinished(60000));
        const QByteArray out = process.readAllStandardOutput();
        if (process.exitCode() == 126 || !out.startsWith("started\n"))
            QSKIP(qPrintable(QStringLiteral("the user 'nobody' cannot run this test program here: %1")
                                 .arg(QString::fromLocal8Bit(process.readAllStandardError()))));
        QCOMPARE(process.exitStatus(), QProcess::NormalExit);
        QCOMPARE(process.exitCode(), 0);
        shown = QString::fromUtf8(out).split(u'\n', Qt::SkipEmptyParts).mid(1);
    } else {
        std::optional<Immutable> immutable;
        if (folder == QLatin1String("immutable")) {
            immutable.emplace(inner);
            if (!immutable->set())
                QSKIP(qPrintable(
                    QStringLiteral("this file system cannot make a folder immutable (%1)").arg(immutable->error)));
        }
        frmmain w;
        ScriptedMessages messages({runtime::AnswerYes});
        open(w, path);
        w.txtkeimeno->setText(QString::fromUtf8(text));
        w.mnusaveas->trigger();
        for (const auto& m : std::as_const(messages.shown))
            shown.append(m.text);
        QCOMPARE(w.txtkeimeno->Text(), QString::fromUtf8(text));
    }
    QCOMPARE(::chmod(native(inner).constData(), 0755), 0);

    const QList<QString> expected = written ? QList<QString>{question} : QList<QString>{question, saveFailure};
    QCOMPARE(shown, expected);
    QCOMPARE(readBytes(path), written ? text : old);
    const struct stat after = statOf(path);
    QCOMPARE(after.st_uid, before.st_uid);
    QCOMPARE(after.st_gid, before.st_gid);
    QCOMPARE(after.st_mode, before.st_mode);
    QCOMPARE(entries(inner), QStringList{QStringLiteral("doc.txt")});
#endif
}

void tst_disk::namesAsTheFileBoxGivesThem_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("blanks at both ends") << QStringLiteral("  δύο κενά.txt  ");
    QTest::newRow("a leading dash") << QStringLiteral("-n --help.txt");
    QTest::newRow("beyond ASCII") << QStringLiteral("Έγγραφο ñ ß \U0001F600.txt");
#ifdef Q_OS_UNIX
    // The longest name the folder takes, in two-byte letters.
    const long longest = ::pathconf(QFile::encodeName(QDir::tempPath()).constData(), _PC_NAME_MAX);
    // pathconf gives -1 when it fails or knows no limit, and then there is no row. With a limit of
    // 255 bytes the name is 127 letters of two bytes and one x, exactly 255. A temporary name made
    // by adding to this one would be too long.
    if (longest > 0)
        QTest::newRow("the longest name the file system takes")
            << (QString(int(longest / 2), u'α') + QString(int(longest % 2), u'x'));
#endif
}

// Every name the file box can give opens, saves and shows in the message as
// it is.
void tst_disk::namesAsTheFileBoxGivesThem()
{
    QFETCH(QString, name);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = filePath(dir, name);
    QVERIFY(writeBytes(path, "old\r\n"));

    frmmain w;
    ScriptedMessages messages({runtime::AnswerYes});
    open(w, path);
    QVERIFY(messages.shown.isEmpty());
    QCOMPARE(w.txtkeimeno->Text(), QStringLiteral("old\r\n"));
    QCOMPARE(w.windowTitle(), QStringLiteral("Kelvane - ") + path);
    w.txtkeimeno->setText(QStringLiteral("νέο"));
    w.mnusaveas->trigger();
    QCOMPARE(messages.shown.size(), 1);
    QCOMPARE(messages.shown.at(0).text, question);
    QCOMPARE(readBytes(path), QStringLiteral("νέο").toUtf8());
    QCOMPARE(entries(dir.path()), QStringList{name});

    QVERIFY(QFile::remove(path));
    open(w, path);
    QCOMPARE(messages.shown.size(), 2);
    QCOMPARE(messages.shown.at(1).text, openFailure(path));
    QCOMPARE(w.cdlcommon->FileName, path);
}

void tst_disk::realBoxGivesTheNameAsTyped_data()
{
    QTest::addColumn<QString>("name");
#ifdef Q_OS_UNIX
    // Left out on Windows, where blanks at the end of a file name are dropped by the system.
    QTest::newRow("blanks at both ends") << QStringLiteral("  two blanks.txt  ");
#endif
    // Typed as keys, which the test library has for ASCII only.
    QTest::newRow("a leading blank") << QStringLiteral(" blank.txt");
    QTest::newRow("a leading dash") << QStringLiteral("-n.txt");
}

// The real box hands over a typed name with its blanks and dashes, and
// Open reads that file.
void tst_disk::realBoxGivesTheNameAsTyped()
{
    QFETCH(QString, name);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QVERIFY(writeBytes(dir.filePath(name), "typed\r\n"));
    frmmain w;
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    w.cdlcommon->InitDir = QDir::toNativeSeparators(dir.path());
    ScriptedMessages messages;
    bool typed = false;
    testsupport::whenModal([&](QWidget* box) {
        auto* edit = qobject_cast<QFileDialog*>(box) ? box->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))
                                                     : nullptr;
        if (!edit) {
            QTest::keyClick(box, Qt::Key_Escape);
            return;
        }
        QTest::keyClicks(edit, name);
        QTest::keyClick(edit, Qt::Key_Return);
        typed = true;
    });
    w.mnuopen->trigger();
    QVERIFY(typed);
    QVERIFY(messages.shown.isEmpty());
    QCOMPARE(w.cdlcommon->FileName, filePath(dir, name));
    QCOMPARE(w.txtkeimeno->Text(), QStringLiteral("typed\r\n"));
}

namespace {

// Run as another user: opens the file, puts the text in, saves it over the
// file, and prints every message shown after a first line "started".
int saveAsChild(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Before the application takes its own options out of argv.
    const QString path = QString::fromUtf8(argv[2]);
    const QString text = QString::fromUtf8(argv[3]);
    runtime::Application app(argc, argv);
    std::printf("started\n");
    frmmain w;
    ScriptedMessages messages({runtime::AnswerYes});
    open(w, path);
    w.txtkeimeno->setText(text);
    w.mnusaveas->trigger();
    for (const auto& m : std::as_const(messages.shown))
        std::printf("%s\n", m.text.toUtf8().constData());
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc == 4 && qstrcmp(argv[1], "--save-as") == 0)
        return saveAsChild(argc, argv);
    runtime::Application app(argc, argv);
    tst_disk test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_disk.moc"
