// SPDX-FileCopyrightText: 2026 Seed 814351b9 maintainers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// Open and Save As against what a real disk holds besides plain files of
// one name: pipes, sockets, devices, files that lie about their size, hard
// and symbolic links, other users' files and folders that take no new file,
// ACLs and attributes, full and limited file systems, and a save that is
// killed, signalled or made to exit half way.

#include "editor/commondialog.h"
#include "editor/filebox.h"
#include "editor/frmmain.h"
#include "editor/textarea/richtextbox.h"
#include "editor/files/textfile.h"

#include "runtime/application.h"
#include "runtime/commandline.h"
#include "runtime/failure.h"
#include "runtime/filename.h"
#include "support/failuretexts.h"
#include "support/fileanswer.h"
#include "support/filebytes.h"
#include "support/filesystem.h"
#include "support/modal.h"
#include "support/process.h"
#include "support/scripted.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QLocale>
#include <QProcess>
#include <QPushButton>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <csignal>
#include <cstdio>
#include <optional>
#include <thread>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <cstring>
#include <dirent.h>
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
#include <sys/wait.h>
#include <sys/xattr.h>
#endif

using kelvane::frmmain;
using testsupport::FileBoxAnswer;
using testsupport::ScriptedMessages;
#ifdef Q_OS_LINUX
using testsupport::Immutable;
using testsupport::SmallFileSystem;
#endif

namespace {

using testsupport::Ran;
using testsupport::readBytes;
using testsupport::runProcess;
using testsupport::tryWriteBytes;

const QString& title = testsupport::failureTitle;
const QString question = QStringLiteral("Να αντικατασταθεί?");
using testsupport::openFailure;
using testsupport::saveFailureOf;
namespace says = testsupport::says;

// A read limit of the test's own while it lives.
class ReadLimit {
public:
    explicit ReadLimit(qint64 bytes) { kelvane::setReadLimit(bytes); }
    ~ReadLimit() { kelvane::setReadLimit(0); }
    ReadLimit(const ReadLimit&) = delete;
    ReadLimit& operator=(const ReadLimit&) = delete;
};

void open(frmmain& w, const QString& path)
{
    FileBoxAnswer box(path);
    w.mnuopen->trigger();
}

QString filePath(const QTemporaryDir& dir, const QString& name)
{
    return QDir::toNativeSeparators(dir.filePath(name));
}


QStringList entries(const QString& folder)
{
    QStringList names = QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    names.sort();
    return names;
}

// Opens a document of its own and edits it, so that a failure shows what
// it must leave alone.
void openEdited(frmmain& w, const QTemporaryDir& dir)
{
    const QString before = filePath(dir, QStringLiteral("before.txt"));
    QVERIFY(tryWriteBytes(before, "before\r\n"));
    open(w, before);
    QCOMPARE(w.windowTitle(), QStringLiteral("Kelvane - ") + before);
    w.txtkeimeno->insertPlainText(QStringLiteral("edited "));
}

#ifdef Q_OS_UNIX
QByteArray native(const QString& path)
{
    return QFile::encodeName(path);
}

QString lastError()
{
    return qt_error_string(errno);
}

// Closes on every way out.
class Descriptor {
public:
    explicit Descriptor(int fd = -1) : fd(fd) {}
    ~Descriptor()
    {
        if (fd >= 0)
            ::close(fd);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int fd;
};

// The bytes of the file of that name, whatever its bytes: the toolkit's own
// file classes take a name for text.
QByteArray bytesOf(const QByteArray& name)
{
    Descriptor file(::open(name.constData(), O_RDONLY | O_CLOEXEC));
    QByteArray bytes(4096, Qt::Uninitialized);
    const ssize_t n = file.fd >= 0 ? ::read(file.fd, bytes.data(), size_t(bytes.size())) : -1;
    return n < 0 ? QByteArray("<unreadable>") : bytes.left(n);
}

// The names in a folder as bytes, sorted.
QList<QByteArray> namesIn(const QByteArray& folder)
{
    QList<QByteArray> names;
    if (DIR* dir = ::opendir(folder.constData())) {
        while (const dirent* entry = ::readdir(dir))
            if (qstrcmp(entry->d_name, ".") != 0 && qstrcmp(entry->d_name, "..") != 0)
                names.append(entry->d_name);
        ::closedir(dir);
    }
    std::sort(names.begin(), names.end());
    return names;
}

// A listening socket bound to `path`, which then names it in its folder.
int bindSocket(const QString& path)
{
    const QByteArray name = native(path);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (size_t(name.size()) >= sizeof(address.sun_path)) {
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
    return n < 0 ? QByteArray() : QByteArray(target, n);
}

struct Account {
    uid_t uid = 0;
    gid_t gid = 0;
};

std::optional<Account> nobody()
{
    const passwd* user = ::getpwnam("nobody");
    if (!user)
        return std::nullopt;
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
    void nameFromTheCommandLineIsItsBytes();
    void realBoxGivesTheNameAsTyped_data();
    void realBoxGivesTheNameAsTyped();

    void saveSurvivesAKill_data();
    void saveSurvivesAKill();
    void signalsWaitForTheWriteInPlace_data();
    void signalsWaitForTheWriteInPlace();
    void exitWaitsForTheOldBytesBack();
    void linksAsTheKernelFollowsThem_data();
    void linksAsTheKernelFollowsThem();
    void othersFilesInAStickyFolder_data();
    void othersFilesInAStickyFolder();
    void newFileIsTheOldOnesTwin_data();
    void newFileIsTheOldOnesTwin();
    void fileSizeLimit_data();
    void fileSizeLimit();
    void fullFileSystem_data();
    void fullFileSystem();
    void longestPath();
    void growingFileOpensAsItWas();
    void leftoversOfKilledSaves_data();
    void leftoversOfKilledSaves();
    void abandonedSaveLeavesTheOldFile_data();
    void abandonedSaveLeavesTheOldFile();
    void saveGivenUpHalfWayInPlace_data();
    void saveGivenUpHalfWayInPlace();
    void nextSaveWaitsForOneGivenUp();
    void nameSwappedMidSave_data();
    void nameSwappedMidSave();
    void twoProgramsTakeTurns_data();
    void twoProgramsTakeTurns();
    void saveWaitingItsTurnIsCancelled_data();
    void saveWaitingItsTurnIsCancelled();
    void copyGoesToNoFolderOfAnothers_data();
    void copyGoesToNoFolderOfAnothers();
    void programIgnoresTheFileSizeSignal();
    void failuresSayTheirCause_data();
    void failuresSayTheirCause();

private:
    int m_untrapped = 0;
};

void tst_disk::init()
{
    m_untrapped = runtime::untrappedFailures();
}

void tst_disk::cleanup()
{
    QCOMPARE(runtime::untrappedFailures(), m_untrapped);
}

void tst_disk::openRefusesWhatIsNoPlainFile_data()
{
    QTest::addColumn<QString>("kind");
    // What the message says happened (the limit follows, read at the time).
    QTest::addColumn<QString>("what");
    QTest::newRow("a pipe with no writer") << QStringLiteral("pipe") << says::pipe;
    QTest::newRow("a pipe with bytes waiting") << QStringLiteral("pipe with bytes") << says::pipe;
    QTest::newRow("a socket") << QStringLiteral("socket") << says::socket;
    QTest::newRow("a device without end") << QStringLiteral("/dev/zero") << says::device;
    QTest::newRow("a sparse file past the machine's limit") << QStringLiteral("sparse") << says::tooLarge;
    QTest::newRow("a /proc file that says it is empty") << QStringLiteral("/proc/self/status") << says::notPlain;
}

// Open of what is no plain file, or more than the text area can hold: the
// message at once, nothing read, the text and the caption as they were.
void tst_disk::openRefusesWhatIsNoPlainFile()
{
#ifndef Q_OS_UNIX
    QSKIP("pipes, sockets and devices are made with POSIX calls");
#else
    QFETCH(QString, kind);
    QFETCH(QString, what);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QString path = filePath(dir, QStringLiteral("όνομα"));
    Descriptor end;
    if (kind.startsWith(QLatin1String("pipe"))) {
        QCOMPARE(::mkfifo(native(path).constData(), 0600), 0);
        if (kind == QLatin1String("pipe with bytes")) {
            end.fd = ::open(native(path).constData(), O_RDWR | O_NONBLOCK);
            QVERIFY(end.fd >= 0);
            QCOMPARE(::write(end.fd, "abc", 3), ssize_t(3));
        }
    } else if (kind == QLatin1String("socket")) {
        end.fd = bindSocket(path);
        QVERIFY2(end.fd >= 0, qPrintable(lastError()));
    } else if (kind == QLatin1String("sparse")) {
        QVERIFY(kelvane::readLimit() > 0 && kelvane::readLimit() <= qint64(1) << 30);
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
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
    if (kind == QLatin1String("sparse"))
        QVERIFY2(messages.shown.at(0).text.startsWith(openFailure(path, what).chopped(1)),
                 qPrintable(messages.shown.at(0).text));
    else
        QCOMPARE(messages.shown.at(0).text, openFailure(path, what));
    QCOMPARE(messages.shown.at(0).style, 16);
    QCOMPARE(messages.shown.at(0).title, title);
    QCOMPARE(w.txtkeimeno->Text(), text);
    QCOMPARE(w.windowTitle(), caption);
    QCOMPARE(w.cdlcommon->FileName, path);
    if (kind == QLatin1String("pipe with bytes")) {
        char left[8];
        QCOMPARE(::read(end.fd, left, sizeof left), ssize_t(3));
        QCOMPARE(QByteArray(left, 3), QByteArray("abc"));
    }
#endif
}

void tst_disk::openUpToTheLimit_data()
{
    QTest::addColumn<int>("size");
    QTest::addColumn<bool>("opens");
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
    QVERIFY(tryWriteBytes(path, bytes));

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
        QCOMPARE(messages.shown.at(0).text,
                 openFailure(path, says::tooLarge + QLocale().formattedDataSize(4096, 1, QLocale::DataSizeTraditionalFormat)));
        QCOMPARE(w.txtkeimeno->Text(), text);
        QCOMPARE(w.windowTitle(), caption);
    }
}

void tst_disk::saveAsRefusesWhatIsNoPlainFile_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("what");
    QTest::newRow("a pipe") << QStringLiteral("pipe") << says::pipe;
    QTest::newRow("a socket") << QStringLiteral("socket") << says::socket;
    QTest::newRow("a device") << QStringLiteral("device") << says::device;
}

// The user chooses a pipe, a socket or a device in the file box: Open
// refuses it, and Save As onto it too, leaving it as it was where it was.
void tst_disk::saveAsRefusesWhatIsNoPlainFile()
{
#ifndef Q_OS_UNIX
    QSKIP("pipes, sockets and devices are made with POSIX calls");
#else
    QFETCH(QString, kind);
    QFETCH(QString, what);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = filePath(dir, QStringLiteral("target"));
    Descriptor end;
    if (kind == QLatin1String("pipe")) {
        QCOMPARE(::mkfifo(native(path).constData(), 0600), 0);
        // A reader, so that a write into the pipe would not wait.
        end.fd = ::open(native(path).constData(), O_RDONLY | O_NONBLOCK);
        QVERIFY(end.fd >= 0);
    } else if (kind == QLatin1String("socket")) {
        end.fd = bindSocket(path);
        QVERIFY2(end.fd >= 0, qPrintable(lastError()));
    } else if (::mknod(native(path).constData(), S_IFCHR | 0666, makedev(1, 3)) != 0) {
        QSKIP(qPrintable(QStringLiteral("a device cannot be made here (%1); the superuser may").arg(lastError())));
    }
    const struct stat before = statOf(path, false);

    frmmain w;
    ScriptedMessages messages({runtime::AnswerYes});
    openEdited(w, dir);
    w.txtkeimeno->setText(QStringLiteral("new text\r\n"));
    const QString caption = w.windowTitle();
    open(w, path);
    w.mnusaveas->trigger();

    QCOMPARE(messages.shown.size(), 2);
    QCOMPARE(messages.shown.at(0).text, openFailure(path, what));
    QCOMPARE(messages.shown.at(1).text, saveFailureOf(path, what));
    QCOMPARE(messages.shown.at(1).style, 16);
    QCOMPARE(messages.shown.at(1).title, title);
    const struct stat after = statOf(path, false);
    QCOMPARE(after.st_mode, before.st_mode);
    QCOMPARE(after.st_ino, before.st_ino);
    QCOMPARE(after.st_rdev, before.st_rdev);
    QCOMPARE(entries(dir.path()), QStringList({QStringLiteral("before.txt"), QStringLiteral("target")}));
    if (kind == QLatin1String("pipe")) {
        char nothing[8];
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
    const QByteArray shorter = "νέο\r\n";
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
    QVERIFY(tryWriteBytes(doc, old));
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
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("owner");
    QTest::addColumn<int>("mode");
    QTest::addColumn<bool>("written");
    QTest::newRow("a folder the user may not write (EACCES)")
        << QStringLiteral("user") << QStringLiteral("not writable") << QStringLiteral("user") << 0640 << true;
    QTest::newRow("a file the user may not write, in such a folder")
        << QStringLiteral("user") << QStringLiteral("not writable") << QStringLiteral("user") << 0444 << false;
    QTest::newRow("the superuser's file that the user may write, in the user's folder")
        << QStringLiteral("user") << QStringLiteral("the user's") << QStringLiteral("superuser") << 0666 << true;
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
    QVERIFY(tryWriteBytes(path, old));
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
        // The user's own cache folder takes the copy of the old bytes where
        // the file's folder takes none.
        const QString cache = filePath(top, QStringLiteral("cache"));
        QVERIFY(QDir(top.path()).mkdir(QStringLiteral("cache")));
        QCOMPARE(::chown(native(cache).constData(), user->uid, user->gid), 0);
        testsupport::Spawn how;
        how.environment.insert(QStringLiteral("XDG_CACHE_HOME"), cache);
        how.deadlineMs = 60000;
        const Ran ran = runProcess(setpriv, {QStringLiteral("--reuid=%1").arg(user->uid),
                                             QStringLiteral("--regid=%1").arg(user->gid), QStringLiteral("--clear-groups"),
                                             QCoreApplication::applicationFilePath(), QStringLiteral("--save-as"), path,
                                             QString::fromUtf8(text)},
                                   how);
        QVERIFY(ran.ended);
        const QByteArray& out = ran.out;
        if (ran.code == 126 || !out.startsWith("started\n"))
            QSKIP(qPrintable(QStringLiteral("the user 'nobody' cannot run this test program here: %1")
                                 .arg(QString::fromLocal8Bit(ran.err))));
        QVERIFY(ran.ok());
        shown = QString::fromUtf8(out).split(u'\n', Qt::SkipEmptyParts).mid(1);
        QCOMPARE(entries(cache + QStringLiteral("/kelvane")), QStringList());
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

    const QList<QString> expected =
        written ? QList<QString>{question} : QList<QString>{question, saveFailureOf(path, says::noWrite)};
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
    QVERIFY(tryWriteBytes(path, "old\r\n"));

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

// A name on the command line whose bytes are no UTF-8 opens that file, shown
// with the replacement mark, and Save As writes those bytes, never the file
// whose name is the mark's own bytes.
void tst_disk::nameFromTheCommandLineIsItsBytes()
{
#ifndef Q_OS_UNIX
    QSKIP("names are bytes on POSIX systems only");
#else
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QByteArray folder = native(dir.path());
    const QByteArray latin = folder + "/caf\xe9.txt";
    const QByteArray mark = folder + "/caf\xef\xbf\xbd.txt";
    Descriptor made(::open(latin.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644));
    QVERIFY(made.fd >= 0 && ::write(made.fd, "latin\n", 6) == 6);
    QVERIFY(tryWriteBytes(QFile::decodeName(mark), "other\n"));

    QByteArray program("kelvane");
    QByteArray name = latin;
    char* argv[] = {program.data(), name.data(), nullptr};
    const runtime::CommandLine line =
        runtime::readCommandLine(2, argv, {"", true});
    QCOMPARE(line.status, -1);
    QCOMPARE(runtime::bytesOfName(line.file), latin);

    frmmain w;
    w.showWith(line.file);
    QTRY_COMPARE(w.txtkeimeno->Text(), QStringLiteral("latin\n"));
    QCOMPARE(w.windowTitle(), QStringLiteral("Kelvane - ") + dir.path() + QStringLiteral("/caf\uFFFD.txt"));
    w.txtkeimeno->setText(QStringLiteral("new"));
    ScriptedMessages messages({runtime::AnswerYes});
    w.mnusaveas->trigger();
    QCOMPARE(messages.shown.size(), 1);
    QCOMPARE(messages.shown.at(0).text, question);
    QCOMPARE(namesIn(folder), (QList<QByteArray>{"caf\xe9.txt", "caf\xef\xbf\xbd.txt"}));
    QCOMPARE(bytesOf(mark), QByteArray("other\n"));
    QCOMPARE(bytesOf(latin), QByteArray("new"));
#endif
}

void tst_disk::realBoxGivesTheNameAsTyped_data()
{
    QTest::addColumn<QString>("name");
#ifdef Q_OS_UNIX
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
    QVERIFY(tryWriteBytes(dir.filePath(name), "typed\r\n"));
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

#ifdef Q_OS_LINUX
namespace {

// Lines of one letter, so that old, new and mixed bytes tell apart.
QByteArray lines(int count, char letter)
{
    return (QByteArray(40, letter) + '\n').repeated(count);
}

// The file's byte at `at` as it is now; 0 where it has none.
char byteAt(const QString& path, qint64 at)
{
    char byte = 0;
    Descriptor file(::open(native(path).constData(), O_RDONLY | O_CLOEXEC));
    return file.fd >= 0 && ::pread(file.fd, &byte, 1, off_t(at)) == 1 ? byte : char(0);
}

QString cacheFolder()
{
    return qEnvironmentVariable("XDG_CACHE_HOME") + QStringLiteral("/kelvane");
}

// The copies of old bytes that in-place saves keep, beside the file and in
// the cache folder, with their bytes.
QList<QByteArray> copiesOfOld(const QString& folder)
{
    QList<QByteArray> copies;
    for (const QString& place : {folder, cacheFolder()})
        for (const QString& name : entries(place))
            if (name.contains(QLatin1String(".kelvane-copy-")))
                copies.append(readBytes(place + u'/' + name));
    return copies;
}

void removeCopies(const QString& folder)
{
    for (const QString& place : {folder, cacheFolder()})
        for (const QString& name : entries(place))
            if (name.contains(QLatin1String(".kelvane-")))
                QFile::remove(place + u'/' + name);
}

const QString helper = QStringLiteral(KT_SAVEHELPER);

// The system calls at which a save changes something on disk.
const QStringList changingCalls = {
    QStringLiteral("pwrite64"), QStringLiteral("fdatasync"), QStringLiteral("fsync"), QStringLiteral("ftruncate"),
    QStringLiteral("fallocate"), QStringLiteral("renameat"), QStringLiteral("renameat2"), QStringLiteral("rename"),
    QStringLiteral("unlinkat"), QStringLiteral("linkat"), QStringLiteral("fchmod"), QStringLiteral("fchown"),
    QStringLiteral("fsetxattr"), QStringLiteral("fremovexattr")};

// Each call of `calls` in a trace written by strace -o, in order.
QStringList callsIn(const QByteArray& trace)
{
    QStringList made;
    for (const QByteArray& line : trace.split('\n')) {
        const QList<QByteArray> words = line.simplified().split(' ');
        if (words.size() < 2 || words.at(1).startsWith("<..."))
            continue;
        const QString call = QString::fromLatin1(words.at(1).left(words.at(1).indexOf('(')));
        if (changingCalls.contains(call))
            made.append(call);
    }
    return made;
}

// A value of /proc/sys of the test's own while it lives.
class KernelSetting {
public:
    KernelSetting(const QString& path, const QByteArray& value) : m_path(path)
    {
        m_before = readBytes(path).trimmed();
        m_set = m_before == value || tryWriteBytes(path, value + '\n');
    }
    ~KernelSetting()
    {
        if (m_set)
            tryWriteBytes(m_path, m_before + '\n');
    }
    KernelSetting(const KernelSetting&) = delete;
    KernelSetting& operator=(const KernelSetting&) = delete;
    bool set() const { return m_set; }

private:
    QString m_path;
    QByteArray m_before;
    bool m_set = false;
};

QByteArray tool(const QString& program, const QStringList& arguments)
{
    const Ran ran = runProcess(program, arguments);
    return ran.ok() ? ran.out : QByteArray("<failed>");
}

// Everything of a file that a save must keep: owner, group, mode, ACL and
// every extended attribute, as the system's own tools show them.
QByteArray likeness(const QString& path)
{
    const struct stat st = statOf(path);
    return QByteArray::number(st.st_uid) + ' ' + QByteArray::number(st.st_gid) + ' '
        + QByteArray::number(st.st_mode, 8) + '\n'
        + tool(QStringLiteral("getfacl"), {QStringLiteral("-n"), QStringLiteral("--absolute-names"), path})
        + tool(QStringLiteral("getfattr"),
               {QStringLiteral("-d"), QStringLiteral("-m"), QStringLiteral("-"), QStringLiteral("-e"),
                QStringLiteral("hex"), QStringLiteral("--absolute-names"), path});
}

bool saves(const QString& path, const QByteArray& bytes)
{
    try {
        kelvane::writeTextFile(path, QString::fromUtf8(bytes), kelvane::Encoding::Utf8);
        return true;
    } catch (const runtime::Failure&) {
        return false;
    }
}

} // namespace
#endif

void tst_disk::saveSurvivesAKill_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<int>("count");
    QTest::addColumn<char>("letter");
    for (const QString& kind : {QStringLiteral("atomic"), QStringLiteral("two names"), QStringLiteral("read-only folder")}) {
        QTest::addRow("%s, the new text longer", qPrintable(kind)) << kind << 900 << 'n';
        QTest::addRow("%s, the new text shorter", qPrintable(kind)) << kind << 200 << 'n';
        QTest::addRow("%s, the new text as long", qPrintable(kind)) << kind << 500 << 'n';
    }
}

// Killed at each system call that changes the disk, a save leaves the file
// old or new, or (written in place) a whole copy of the old bytes.
void tst_disk::saveSurvivesAKill()
{
#ifndef Q_OS_LINUX
    QSKIP("kills at chosen system calls need strace, a Linux tool");
#else
    QFETCH(QString, kind);
    QFETCH(int, count);
    QFETCH(char, letter);
    const QString strace = QStandardPaths::findExecutable(QStringLiteral("strace"));
    if (strace.isEmpty())
        QSKIP("strace is needed to kill the save at chosen system calls");
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString folder = filePath(dir, QStringLiteral("φάκελος"));
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("φάκελος")));
    const QString doc = folder + QStringLiteral("/doc.txt");
    const QString second = filePath(dir, QStringLiteral("second.txt"));
    const QString source = filePath(dir, QStringLiteral("new.txt"));
    const QByteArray old = lines(500, 'o');
    const QByteArray text = lines(count, letter);
    QVERIFY(tryWriteBytes(source, text));
    const bool root = ::geteuid() == 0;

    const auto save = [&](const QStringList& trace) {
        removeCopies(folder);
        QFile::remove(doc);
        QFile::remove(second);
        if (!tryWriteBytes(doc, old)
            || (kind == QLatin1String("two names") && ::link(native(doc).constData(), native(second).constData()) != 0))
            return Ran{};
        std::optional<Immutable> immutable;
        if (kind == QLatin1String("read-only folder")) {
            if (root)
                immutable.emplace(folder);
            else
                ::chmod(native(folder).constData(), 0555);
        }
        const Ran ran = runProcess(strace, QStringList{QStringLiteral("-f"), QStringLiteral("-qq")} + trace
                                               + QStringList{QStringLiteral("--"), helper, doc, source},
                                   testsupport::underTracer());
        ::chmod(native(folder).constData(), 0755);
        return ran;
    };
    if (kind == QLatin1String("read-only folder") && root) {
        Immutable probe(folder);
        if (!probe.set())
            QSKIP(qPrintable(QStringLiteral("this file system cannot make a folder immutable (%1)").arg(probe.error)));
    }

    // A first save, traced, names the moments.
    const QString log = filePath(dir, QStringLiteral("trace"));
    const Ran whole = save({QStringLiteral("-o"), log, QStringLiteral("-e"),
                            QStringLiteral("trace=") + changingCalls.join(u',')});
    if (whole.code != 0 && readBytes(log).isEmpty())
        QSKIP("strace cannot trace a process here (ptrace refused)");
    QCOMPARE(whole.crashed, false);
    QCOMPARE(whole.code, 0);
    QCOMPARE(readBytes(doc), text);
    const QStringList calls = callsIn(readBytes(log));
    QVERIFY2(calls.contains(QLatin1String("pwrite64")), qPrintable(calls.join(u' ')));

    QMap<QString, int> seen;
    int oldLeft = 0, newLeft = 0, copyLeft = 0;
    for (const QString& call : calls) {
        const int nth = ++seen[call];
        const QString moment = QStringLiteral("%1 #%2").arg(call).arg(nth);
        const Ran killed = save({QStringLiteral("-o"), QStringLiteral("/dev/null"), QStringLiteral("-e"),
                                 QStringLiteral("trace=") + call, QStringLiteral("-e"),
                                 QStringLiteral("inject=%1:signal=KILL:when=%2").arg(call).arg(nth)});
        QVERIFY2(killed.crashed && killed.code == SIGKILL, qPrintable(moment));
        const QByteArray now = readBytes(doc);
        const QList<QByteArray> copies = copiesOfOld(folder);
        if (kind == QLatin1String("two names"))
            QVERIFY2(readBytes(second) == now, qPrintable(moment));
        if (kind == QLatin1String("atomic"))
            QVERIFY2(copies.isEmpty(), qPrintable(moment));
        // A copy cut short would pass for the old text with the old bytes gone.
        for (const QByteArray& copy : copies)
            QVERIFY2(copy == old, qPrintable(moment + QStringLiteral(": a copy of the old is not whole")));
        if (now == old) {
            ++oldLeft;
        } else if (now == text) {
            ++newLeft;
        } else {
            QVERIFY2(copies.contains(old), qPrintable(moment + QStringLiteral(": the file is neither old nor new, "
                                                                            "and no whole copy of the old is kept")));
            ++copyLeft;
        }
    }
    qInfo("%lld moments: the old file left %d times, the new %d, a copy of the old beside a mixed file %d",
          qint64(calls.size()), oldLeft, newLeft, copyLeft);
    QVERIFY(oldLeft > 0);
    QVERIFY(newLeft > 0);
    removeCopies(folder);
#endif
}

void tst_disk::signalsWaitForTheWriteInPlace_data()
{
    QTest::addColumn<QString>("then");
    QTest::addColumn<QString>("at");
#ifdef Q_OS_LINUX
    // Each whose default action ends the process (signal(7)), but the faults.
    const std::pair<const char*, int> ending[] = {
        {"SIGTERM", SIGTERM}, {"SIGHUP", SIGHUP},   {"SIGINT", SIGINT},       {"SIGQUIT", SIGQUIT},
        {"SIGUSR1", SIGUSR1}, {"SIGUSR2", SIGUSR2}, {"SIGALRM", SIGALRM},     {"SIGPIPE", SIGPIPE},
        {"SIGVTALRM", SIGVTALRM}, {"SIGPROF", SIGPROF}, {"SIGXCPU", SIGXCPU}, {"SIGPWR", SIGPWR},
        {"SIGIO", SIGIO},     {"SIGRTMIN", SIGRTMIN}, {"SIGRTMAX", SIGRTMAX}};
    for (const auto& [name, signal] : ending)
        for (const char* at : {"write", "copy"})
            QTest::addRow("%s mid-%s", name, at) << QString::number(signal) << QString::fromLatin1(at);
#endif
    QTest::newRow("exit(), as when the X server goes away") << QStringLiteral("exit") << QStringLiteral("write");
}

// A signal that ends the program, or exit() from another thread, in the
// middle of a write in place: the write ends first, then the process. In
// the middle of the copy of the old bytes that comes first: the process
// ends with the old file and no copy left. The copy and the write are
// slowed down where strace can, so that the signal meets them.
void tst_disk::signalsWaitForTheWriteInPlace()
{
#ifndef Q_OS_LINUX
    QSKIP("signals are POSIX");
#else
    QFETCH(QString, then);
    QFETCH(QString, at);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString doc = filePath(dir, QStringLiteral("doc.txt"));
    const QString second = filePath(dir, QStringLiteral("second.txt"));
    const QString source = filePath(dir, QStringLiteral("new.txt"));
    const QByteArray old = lines(200000, 'o');
    const QByteArray text = lines(400000, 'n');
    QVERIFY(tryWriteBytes(source, text));
    QVERIFY(tryWriteBytes(doc, old));
    QCOMPARE(::link(native(doc).constData(), native(second).constData()), 0);

    const QStringList saving{helper, doc, source, QStringLiteral("--then"), then, QStringLiteral("--at"), at};
    const QString strace = QStandardPaths::findExecutable(QStringLiteral("strace"));
    Ran ran;
    if (!strace.isEmpty())
        ran = runProcess(strace,
                         QStringList{QStringLiteral("-f"), QStringLiteral("-qq"), QStringLiteral("-o"), QStringLiteral("/dev/null"),
                                     QStringLiteral("-e"), QStringLiteral("trace=pwrite64"), QStringLiteral("-e"),
                                     QStringLiteral("inject=pwrite64:delay_exit=20000"), QStringLiteral("--")}
                             + saving,
                         testsupport::underTracer());
    if (!ran.out.contains("mid-"))
        ran = runProcess(saving.first(), saving.mid(1));
    if (!ran.out.contains("mid-"))
        QSKIP("the save ended before the signal could be sent in its middle");
    if (then == QLatin1String("exit")) {
        QCOMPARE(ran.crashed, false);
        QCOMPARE(ran.code, 3);
    } else {
        QCOMPARE(ran.crashed, true);
        QCOMPARE(ran.code, then.toInt());
    }
    QVERIFY(readBytes(doc) == (at == QLatin1String("copy") ? old : text));
    QVERIFY(copiesOfOld(dir.path()).isEmpty());
    QCOMPARE(entries(dir.path()), QStringList({QStringLiteral("doc.txt"), QStringLiteral("new.txt"),
                                               QStringLiteral("second.txt")}));
#endif
}

// exit() (the X connection's loss) while a write in place that was given up
// puts the old bytes back, on a disk slow enough that this takes a while:
// the process ends once the old bytes are back, not half way.
void tst_disk::exitWaitsForTheOldBytesBack()
{
#ifndef Q_OS_LINUX
    QSKIP("the writes are slowed down with strace, a Linux tool");
#else
    const QString strace = QStandardPaths::findExecutable(QStringLiteral("strace"));
    if (strace.isEmpty())
        QSKIP("strace is needed to slow the writes down");
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString doc = filePath(dir, QStringLiteral("doc.txt"));
    const QString source = filePath(dir, QStringLiteral("new.txt"));
    const QByteArray old = lines(400000, 'o');
    QVERIFY(tryWriteBytes(source, lines(1200000, 'n')));
    QVERIFY(tryWriteBytes(doc, old));
    QCOMPARE(::link(native(doc).constData(), native(filePath(dir, QStringLiteral("second.txt"))).constData()), 0);
    const QStringList before = entries(dir.path());

    const Ran ran = runProcess(strace,
                               {QStringLiteral("-f"), QStringLiteral("-qq"), QStringLiteral("-o"), QStringLiteral("/dev/null"),
                                QStringLiteral("-e"), QStringLiteral("trace=pwrite64"), QStringLiteral("-e"),
                                QStringLiteral("inject=pwrite64:delay_exit=50000"), QStringLiteral("--"), helper, doc,
                                source, QStringLiteral("--then"), QStringLiteral("give up, exit")},
                               testsupport::underTracer());
    if (!ran.out.contains("mid-write"))
        QSKIP("strace cannot trace a process here, or the write ended before it could be given up");
    QCOMPARE(ran.crashed, false);
    QCOMPARE(ran.code, 3);
    QVERIFY(readBytes(doc) == old);
    QVERIFY(copiesOfOld(dir.path()).isEmpty());
    QCOMPARE(entries(dir.path()), before);
#endif
}

void tst_disk::linksAsTheKernelFollowsThem_data()
{
    QTest::addColumn<QString>("owner");
    QTest::addColumn<bool>("sticky");
    QTest::addColumn<bool>("protectedLinks");
    QTest::addColumn<bool>("targetExists");
    for (const QString& owner : {QStringLiteral("root"), QStringLiteral("nobody")})
        for (const bool sticky : {true, false})
            for (const bool protectedLinks : {true, false})
                for (const bool exists : {true, false})
                    QTest::addRow("a link of %s's in a %s world-writable folder, link protection %s, to %s",
                                  qPrintable(owner), sticky ? "sticky" : "plain", protectedLinks ? "on" : "off",
                                  exists ? "root's file" : "no file")
                        << owner << sticky << protectedLinks << exists;
}

// The superuser saves through a link that another user may have planted:
// the kernel decides, as for a shell's redirect through it; an existing
// file is asked about even where the link may not be followed.
void tst_disk::linksAsTheKernelFollowsThem()
{
#ifndef Q_OS_LINUX
    QSKIP("link protection is Linux's");
#else
    QFETCH(QString, owner);
    QFETCH(bool, sticky);
    QFETCH(bool, protectedLinks);
    QFETCH(bool, targetExists);
    const std::optional<Account> other = nobody();
    const QString setpriv = QStandardPaths::findExecutable(QStringLiteral("setpriv"));
    if (::geteuid() != 0 || !other || setpriv.isEmpty())
        QSKIP("needs the superuser, a user 'nobody' and setpriv (util-linux)");
    const KernelSetting protection(QStringLiteral("/proc/sys/fs/protected_symlinks"), protectedLinks ? "1" : "0");
    if (!protection.set())
        QSKIP("link protection cannot be switched here (/proc/sys is read-only)");

    QTemporaryDir top;
    QVERIFY(top.isValid());
    QCOMPARE(::chmod(native(top.path()).constData(), 0755), 0);
    QVERIFY(QDir(top.path()).mkdir(QStringLiteral("secret")) && QDir(top.path()).mkdir(QStringLiteral("shared")));
    QCOMPARE(::chmod(native(top.filePath(QStringLiteral("secret"))).constData(), 0700), 0);
    QCOMPARE(::chmod(native(top.filePath(QStringLiteral("shared"))).constData(), sticky ? 01777 : 0777), 0);
    const QString target = top.filePath(targetExists ? QStringLiteral("secret/doc.txt") : QStringLiteral("secret/new.txt"));
    const QByteArray old = "root's own text\n";
    QVERIFY(tryWriteBytes(top.filePath(QStringLiteral("secret/doc.txt")), old));
    const QString link = top.filePath(QStringLiteral("shared/link.txt"));
    if (owner == QLatin1String("root")) {
        QCOMPARE(::symlink(native(target).constData(), native(link).constData()), 0);
    } else {
        const Ran planted = runProcess(setpriv, {QStringLiteral("--reuid=%1").arg(other->uid),
                                                 QStringLiteral("--regid=%1").arg(other->gid),
                                                 QStringLiteral("--clear-groups"), QStringLiteral("ln"),
                                                 QStringLiteral("-s"), target, link});
        QCOMPARE(planted.code, 0);
        QCOMPARE(statOf(link, false).st_uid, other->uid);
    }
    const bool followed = !(protectedLinks && sticky && owner != QLatin1String("root"));

    frmmain w;
    ScriptedMessages messages({runtime::AnswerYes});
    w.cdlcommon->FileName = link;
    w.txtkeimeno->setText(QStringLiteral("the new text\n"));
    w.mnusaveas->trigger();

    QList<QString> shown;
    for (const auto& m : std::as_const(messages.shown))
        shown.append(m.text);
    const bool asked = targetExists || !followed;
    QList<QString> expected;
    if (asked)
        expected.append(question);
    if (!followed)
        expected.append(saveFailureOf(link, says::noWrite));
    QCOMPARE(shown, expected);
    if (followed)
        QCOMPARE(readBytes(target), QByteArray("the new text\n"));
    else
        QCOMPARE(QFile::exists(target), targetExists);
    QCOMPARE(readBytes(top.filePath(QStringLiteral("secret/doc.txt"))), targetExists && followed ? "the new text\n" : old);
    QVERIFY(S_ISLNK(statOf(link, false).st_mode));
    QCOMPARE(entries(top.filePath(QStringLiteral("shared"))), QStringList{QStringLiteral("link.txt")});
    QStringList secret{QStringLiteral("doc.txt")};
    if (!targetExists && followed)
        secret.append(QStringLiteral("new.txt"));
    QCOMPARE(entries(top.filePath(QStringLiteral("secret"))), secret);

    // The shell's redirect through the same link goes where the save went.
    const Ran shell = runProcess(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), QStringLiteral(": >> \"$1\""),
                                                             QStringLiteral("sh"), link});
    QCOMPARE(shell.code == 0, followed);
#endif
}

void tst_disk::othersFilesInAStickyFolder_data()
{
    QTest::addColumn<bool>("protectedFiles");
    QTest::newRow("protection of files in sticky folders on") << true;
    QTest::newRow("protection of files in sticky folders off") << false;
}

// The superuser saves over another user's file in a sticky world-writable
// folder (as /tmp): refused where the kernel refuses a shell's redirect.
void tst_disk::othersFilesInAStickyFolder()
{
#ifndef Q_OS_LINUX
    QSKIP("the protection of files in sticky folders is Linux's");
#else
    QFETCH(bool, protectedFiles);
    const std::optional<Account> other = nobody();
    if (::geteuid() != 0 || !other)
        QSKIP("needs the superuser and a user 'nobody'");
    const KernelSetting protection(QStringLiteral("/proc/sys/fs/protected_regular"), protectedFiles ? "1" : "0");
    if (!protection.set())
        QSKIP("the protection cannot be switched here (/proc/sys is read-only)");
    QTemporaryDir top;
    QVERIFY(top.isValid());
    QCOMPARE(::chmod(native(top.path()).constData(), 01777), 0);
    const QString doc = filePath(top, QStringLiteral("nobody's.txt"));
    QVERIFY(tryWriteBytes(doc, "nobody's text\n"));
    QCOMPARE(::chown(native(doc).constData(), other->uid, other->gid), 0);
    QCOMPARE(::chmod(native(doc).constData(), 0666), 0);

    QCOMPARE(saves(doc, "root's text\n"), !protectedFiles);
    QCOMPARE(readBytes(doc), QByteArray(protectedFiles ? "nobody's text\n" : "root's text\n"));
    QCOMPARE(statOf(doc).st_uid, other->uid);
    QCOMPARE(entries(top.path()), QStringList{QStringLiteral("nobody's.txt")});
    const Ran shell = runProcess(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), QStringLiteral(": >> \"$1\""),
                                                             QStringLiteral("sh"), doc});
    QCOMPARE(shell.code == 0, !protectedFiles);
#endif
}

void tst_disk::newFileIsTheOldOnesTwin_data()
{
    QTest::addColumn<bool>("twoNames");
    QTest::addColumn<bool>("ownAcl");
    QTest::newRow("an ACL with a mask and a user attribute") << false << true;
    QTest::newRow("an ACL with a mask and a user attribute, two names") << true << true;
    QTest::newRow("no ACL, in a folder whose default ACL gives one") << false << false;
}

// The new file takes the old one's place with its owner, group, mode, ACL
// and attributes as they were: what getfacl and getfattr show is the same.
void tst_disk::newFileIsTheOldOnesTwin()
{
#ifndef Q_OS_LINUX
    QSKIP("ACLs and extended attributes are read with Linux tools");
#else
    QFETCH(bool, twoNames);
    QFETCH(bool, ownAcl);
    const QString setfacl = QStandardPaths::findExecutable(QStringLiteral("setfacl"));
    if (setfacl.isEmpty() || QStandardPaths::findExecutable(QStringLiteral("getfattr")).isEmpty())
        QSKIP("needs setfacl, getfacl (acl) and getfattr (attr)");
    if (!nobody())
        QSKIP("needs a user 'nobody' to name in the ACL");
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString doc = filePath(dir, QStringLiteral("doc.txt"));
    QVERIFY(tryWriteBytes(doc, "old\n"));
    QCOMPARE(::chmod(native(doc).constData(), 0640), 0);
    if (ownAcl) {
        if (tool(setfacl, {QStringLiteral("-m"), QStringLiteral("u:nobody:rw,m::rw"), doc}) == "<failed>")
            QSKIP("this file system takes no ACL");
        const QByteArray value = "τιμή";
        if (::setxattr(native(doc).constData(), "user.kelvane.test", value.constData(), size_t(value.size()), 0) != 0)
            QSKIP(qPrintable(QStringLiteral("this file system takes no user attribute (%1)").arg(lastError())));
    } else {
        if (tool(setfacl, {QStringLiteral("-d"), QStringLiteral("-m"), QStringLiteral("u:nobody:rwx"), dir.path()})
            == "<failed>")
            QSKIP("this file system takes no ACL");
    }
    if (twoNames)
        QCOMPARE(::link(native(doc).constData(), native(filePath(dir, QStringLiteral("second.txt"))).constData()), 0);
    const QByteArray before = likeness(doc);
    QVERIFY(!before.contains("<failed>"));
    QVERIFY(before.contains(ownAcl ? "user.kelvane.test" : "") && before.contains(ownAcl ? "mask::rw-" : ""));
    const ino_t inode = statOf(doc).st_ino;

    QVERIFY(saves(doc, "the new text\n"));
    QCOMPARE(readBytes(doc), QByteArray("the new text\n"));
    QCOMPARE(likeness(doc), before);
    // Replaced by a new file where nothing else held it.
    QCOMPARE(statOf(doc).st_ino == inode, twoNames);
    QStringList names{QStringLiteral("doc.txt")};
    if (twoNames)
        names.append(QStringLiteral("second.txt"));
    QCOMPARE(entries(dir.path()), names);
#endif
}

void tst_disk::fileSizeLimit_data()
{
    QTest::addColumn<bool>("twoNames");
    QTest::newRow("a new file in the old one's place") << false;
    QTest::newRow("written in place") << true;
}

// Past RLIMIT_FSIZE the save fails with its message and the old bytes stay,
// instead of the program dying of SIGXFSZ.
void tst_disk::fileSizeLimit()
{
#ifndef Q_OS_LINUX
    QSKIP("RLIMIT_FSIZE is POSIX");
#else
    QFETCH(bool, twoNames);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("f")));
    const QString doc = filePath(dir, QStringLiteral("f/doc.txt"));
    const QString source = filePath(dir, QStringLiteral("new.txt"));
    const QByteArray old = lines(100, 'o');
    QVERIFY(tryWriteBytes(doc, old));
    QVERIFY(tryWriteBytes(source, lines(1000, 'n')));
    if (twoNames)
        QCOMPARE(::link(native(doc).constData(), native(filePath(dir, QStringLiteral("second.txt"))).constData()), 0);

    const Ran ran = runProcess(helper, {doc, source, QStringLiteral("--fsize"), QStringLiteral("16384")});
    QCOMPARE(ran.crashed, false);
    QCOMPARE(ran.code, 1);
    QVERIFY2(ran.out.contains(qt_error_string(EFBIG).toUtf8()), ran.out.constData());
    QCOMPARE(readBytes(doc), old);
    QCOMPARE(entries(filePath(dir, QStringLiteral("f"))), QStringList{QStringLiteral("doc.txt")});
    QVERIFY(copiesOfOld(dir.path()).isEmpty());
#endif
}

void tst_disk::fullFileSystem_data()
{
    QTest::addColumn<QByteArray>("options");
    QTest::addColumn<int>("oldSize");
    QTest::addColumn<int>("newSize");
    QTest::addColumn<bool>("fillInodes");
    QTest::addColumn<bool>("written");
    QTest::newRow("no free inode") << QByteArray("size=1m,nr_inodes=12") << 8192 << 16384 << true << true;
    QTest::newRow("room for the growth, not for a second copy") << QByteArray("size=64k") << 40960 << 45056 << false
                                                                << true;
    QTest::newRow("no room for the growth") << QByteArray("size=64k") << 40960 << 73728 << false << false;
    QTest::newRow("a new file and no room") << QByteArray("size=64k") << 0 << 73728 << false << false;
}

// Where no new file fits, the save writes in place when the growth fits
// (the old bytes copied to the cache folder meanwhile); else it fails and
// leaves everything as it was.
void tst_disk::fullFileSystem()
{
#ifndef Q_OS_LINUX
    QSKIP("a small file system is mounted with Linux calls");
#else
    QFETCH(QByteArray, options);
    QFETCH(int, oldSize);
    QFETCH(int, newSize);
    QFETCH(bool, fillInodes);
    QFETCH(bool, written);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    SmallFileSystem small(dir.path(), options.constData());
    if (!small.mounted())
        QSKIP(qPrintable(QStringLiteral("a small file system cannot be mounted here (%1); the superuser may")
                             .arg(small.error)));
    const QString doc = filePath(dir, QStringLiteral("doc.txt"));
    const QByteArray old = QByteArray(oldSize, 'o');
    if (oldSize > 0)
        QVERIFY(tryWriteBytes(doc, old));
    for (int i = 0; fillInodes; ++i)
        fillInodes = tryWriteBytes(filePath(dir, QStringLiteral("filler%1").arg(i)), QByteArray());
    const QStringList before = entries(dir.path());

    const QByteArray text = QByteArray(newSize, 'n');
    QCOMPARE(saves(doc, text), written);
    QCOMPARE(QFile::exists(doc), oldSize > 0 || written);
    if (QFile::exists(doc))
        QVERIFY(readBytes(doc) == (written ? text : old));
    QStringList after = before;
    if (oldSize == 0 && written)
        after.append(QStringLiteral("doc.txt"));
    QCOMPARE(entries(dir.path()), after);
    QVERIFY(copiesOfOld(dir.path()).isEmpty());
#endif
}

// A path of 4094 bytes, the longest a name may be with its end: a new file,
// a new file in the old one's place and a write in place all work, with no
// longer name made on the way.
void tst_disk::longestPath()
{
#ifndef Q_OS_LINUX
    QSKIP("PATH_MAX is Linux's here");
#else
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QByteArray path = native(dir.path());
    while (4094 - path.size() > 220) {
        path += '/' + QByteArray(200, 'd');
        QCOMPARE(::mkdir(path.constData(), 0755), 0);
    }
    const QByteArray folder = path;
    path += '/' + QByteArray(4094 - path.size() - 1, 'f');
    QCOMPARE(path.size(), 4094);
    const QString name = QFile::decodeName(path);
    for (const QByteArray& text : {QByteArray("first\n"), QByteArray("second, longer\n")}) {
        QVERIFY(saves(name, text));
        QCOMPARE(kelvane::readTextFile(name).text, QString::fromUtf8(text));
    }
    const QString other = filePath(dir, QStringLiteral("other name"));
    QCOMPARE(::link(path.constData(), native(other).constData()), 0);
    QVERIFY(saves(name, "third, in place\n"));
    QCOMPARE(readBytes(other), QByteArray("third, in place\n"));
    QCOMPARE(entries(QFile::decodeName(folder)), QStringList{QFile::decodeName(path.mid(folder.size() + 1))});
    QVERIFY(copiesOfOld(QFile::decodeName(folder)).isEmpty());
#endif
}

// A live log, appended to while Open reads it, opens with what it held when
// the read began.
void tst_disk::growingFileOpensAsItWas()
{
#ifndef Q_OS_UNIX
    QSKIP("appended to with POSIX calls");
#else
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString log = filePath(dir, QStringLiteral("live.log"));
    const QByteArray start = lines(100000, 'l');
    QVERIFY(tryWriteBytes(log, start));
    std::atomic_bool going{true};
    std::thread writer([&] {
        const int fd = ::open(native(log).constData(), O_WRONLY | O_APPEND | O_CLOEXEC);
        while (fd >= 0 && going)
            (void)::write(fd, "grown line\n", 11);
        if (fd >= 0)
            ::close(fd);
    });
    QList<QString> texts;
    int failures = 0;
    for (int i = 0; i < 10; ++i) {
        try {
            texts.append(kelvane::readTextFile(log).text);
        } catch (const runtime::Failure&) {
            ++failures;
        }
    }
    going = false;
    writer.join();
    QCOMPARE(failures, 0);
    const QString whole = QString::fromUtf8(readBytes(log));
    for (const QString& text : std::as_const(texts)) {
        QVERIFY(text.size() >= start.size());
        QVERIFY(whole.startsWith(text));
    }
    QVERIFY(whole.size() > texts.first().size());
#endif
}

// The sweep of what killed saves left: a file that a save killed half way
// left under a name of its own goes once its writer is gone and nobody
// touched it for a while; every file of the user's that merely looks like
// one stays, and so does a copy of old bytes.
void tst_disk::leftoversOfKilledSaves_data()
{
    QTest::addColumn<bool>("inCache");
    QTest::newRow("beside the file") << false;
    QTest::newRow("in the cache folder, for a folder that takes no new file") << true;
}

void tst_disk::leftoversOfKilledSaves()
{
#ifndef Q_OS_LINUX
    QSKIP("saves are killed at a chosen system call with strace, a Linux tool");
#else
    QFETCH(bool, inCache);
    const QString strace = QStandardPaths::findExecutable(QStringLiteral("strace"));
    if (strace.isEmpty())
        QSKIP("strace is needed to kill a save half way");
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString place = inCache ? cacheFolder() : dir.path();
    QVERIFY(QDir().mkpath(place));
    const QString doc = filePath(dir, QStringLiteral("doc.txt"));
    const QString source = filePath(dir, QStringLiteral("new.txt"));
    QVERIFY(tryWriteBytes(doc, "old\n"));
    QVERIFY(tryWriteBytes(source, "new\n"));
    // Two names and a folder that takes nothing: written in place, with the
    // copy of the old bytes in the cache folder.
    if (inCache)
        QCOMPARE(::link(native(doc).constData(), native(filePath(dir, QStringLiteral("second"))).constData()), 0);
    std::optional<Immutable> immutable;
    const auto lock = [&] {
        if (inCache)
            immutable.emplace(dir.path());
        return !inCache || immutable->set();
    };
    QStringList planted;
    // The cache folder serves the whole run: what is planted there goes.
    const auto unplant = qScopeGuard([&] {
        immutable.reset();
        if (inCache)
            for (const QString& name : std::as_const(planted))
                QFile::remove(place + u'/' + name);
    });

    // Real leftovers: saves killed at their first write, into the new text
    // or the copy of the old bytes.
    QStringList real;
    for (int kill = 0; kill < 3; ++kill) {
        const QStringList before = entries(place);
        if (!lock())
            QSKIP(qPrintable(QStringLiteral("this file system cannot make a folder immutable (%1)").arg(immutable->error)));
        const Ran killed = runProcess(strace,
                                      {QStringLiteral("-f"), QStringLiteral("-qq"), QStringLiteral("-o"), QStringLiteral("/dev/null"),
                                       QStringLiteral("-e"), QStringLiteral("trace=pwrite64"), QStringLiteral("-e"),
                                       QStringLiteral("inject=pwrite64:signal=KILL:when=1"), QStringLiteral("--"), helper, doc, source},
                                      testsupport::underTracer());
        immutable.reset();
        if (!killed.crashed)
            QSKIP("strace cannot trace a process here (ptrace refused)");
        QStringList made = entries(place);
        for (const QString& name : before)
            made.removeOne(name);
        QCOMPARE(made.size(), 1);
        real.append(made.first());
        planted.append(made.first());
    }
    QCOMPARE(readBytes(doc), QByteArray("old\n"));
    const QString& gone = real.at(0);
    const QString& recent = real.at(1);
    const QString& linked = real.at(2);
    QCOMPARE(::link(native(place + u'/' + linked).constData(), native(place + QStringLiteral("/mine.txt")).constData()), 0);
    planted.append(QStringLiteral("mine.txt"));
    // Its writer, who has gone.
    const QString pid = gone.section(u'-', 1, 1);
    QVERIFY(pid.toInt() > 0);
    const QStringList alike{
        QStringLiteral(".kelvane-2024-projects"),
        QStringLiteral(".kelvane-1999-settings"),
        QStringLiteral(".kelvane-+77777-notes.md"),
        QStringLiteral(".kelvane- 77778-abcdefgh"),
        QStringLiteral(".kelvane-0099999-abcdefgh"),
        QStringLiteral(".kelvane-%1-abcdefgh").arg(pid),
        // The real one's name, but for its process id with a leading zero or
        // a sign, a letter, or a name that goes on.
        QStringLiteral(".kelvane-0") + gone.mid(9),
        QStringLiteral(".kelvane-+") + gone.mid(9),
        gone.left(gone.size() - 1) + (gone.endsWith(u'b') ? u'c' : u'b'),
        gone.left(gone.size() - 8) + gone.right(8).toUpper(),
        gone + QStringLiteral(".txt"),
        QStringLiteral(".kelvane-%1-").arg(pid) + gone.right(7),
        QStringLiteral("doc.txt.kelvane-copy-%1").arg(pid),
        QStringLiteral(".kelvane-copy-%1").arg(pid),
    };
    for (const QString& name : alike) {
        QVERIFY2(tryWriteBytes(place + u'/' + name, "the user's\n"), qPrintable(name));
        planted.append(name);
    }
    const struct timespec longAgo[2] = {{::time(nullptr) - 3600, 0}, {::time(nullptr) - 3600, 0}};
    for (const QString& name : std::as_const(planted))
        if (name != recent)
            QCOMPARE(::utimensat(AT_FDCWD, native(place + u'/' + name).constData(), longAgo, 0), 0);

    QStringList left = entries(place);
    left.removeOne(gone);
    QVERIFY(lock());
    QVERIFY(saves(doc, "new\n"));
    immutable.reset();
    QCOMPARE(readBytes(doc), QByteArray("new\n"));
    QCOMPARE(entries(place), left);
    for (const QString& name : alike)
        QCOMPARE(readBytes(place + u'/' + name), QByteArray("the user's\n"));
#endif
}

void tst_disk::abandonedSaveLeavesTheOldFile_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("a new file in the old one's place") << QStringLiteral("atomic");
    QTest::newRow("written in place") << QStringLiteral("two names");
    QTest::newRow("a new file") << QStringLiteral("new");
}

// A save whose thread's flag is set puts nothing in place; another thread's
// save is not touched by it.
void tst_disk::abandonedSaveLeavesTheOldFile()
{
    QFETCH(QString, kind);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString doc = filePath(dir, QStringLiteral("doc.txt"));
    if (kind != QLatin1String("new"))
        QVERIFY(tryWriteBytes(doc, "old\n"));
#ifdef Q_OS_UNIX
    if (kind == QLatin1String("two names"))
        QCOMPARE(::link(native(doc).constData(), native(filePath(dir, QStringLiteral("second"))).constData()), 0);
#else
    if (kind == QLatin1String("two names"))
        QSKIP("a second name is made with a POSIX call");
#endif
    const QStringList before = entries(dir.path());
    const std::atomic_bool abandon{true};
    kelvane::setWriteAbandonFlag(&abandon);
    bool otherSaved = false;
    std::thread other([&] { otherSaved = saves(filePath(dir, QStringLiteral("other.txt")), "other\n"); });
    other.join();
    const bool saved = saves(doc, "new text\n");
    kelvane::setWriteAbandonFlag(nullptr);
    QVERIFY(otherSaved);
    QVERIFY(!saved);
    QStringList after = before;
    after.append(QStringLiteral("other.txt"));
    after.sort();
    QCOMPARE(entries(dir.path()), after);
    if (kind != QLatin1String("new"))
        QCOMPARE(readBytes(doc), QByteArray("old\n"));
#ifdef Q_OS_LINUX
    QVERIFY(copiesOfOld(dir.path()).isEmpty());
#endif
}

void tst_disk::saveGivenUpHalfWayInPlace_data()
{
    QTest::addColumn<int>("oldLines");
    QTest::addColumn<int>("newLines");
    QTest::newRow("the new text longer") << 400000 << 1200000;
    QTest::newRow("the new text shorter") << 1200000 << 400000;
}

// Given up while its new bytes go over the old ones (Cancel; the close
// button, after which the program waits only a moment), a write in place
// stops and puts the old bytes back, rather than finish a save that nobody
// waits for or be cut off half way.
void tst_disk::saveGivenUpHalfWayInPlace()
{
#ifndef Q_OS_LINUX
    QSKIP("a second name is made with a POSIX call");
#else
    QFETCH(int, oldLines);
    QFETCH(int, newLines);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString doc = filePath(dir, QStringLiteral("doc.txt"));
    const QByteArray old = lines(oldLines, 'o');
    const QByteArray text = lines(newLines, 'n');
    QVERIFY(tryWriteBytes(doc, old));
    QCOMPARE(::link(native(doc).constData(), native(filePath(dir, QStringLiteral("second"))).constData()), 0);
    const QStringList before = entries(dir.path());

    // Given up at the first new byte over the old ones (the copy of them is
    // made by then), while a quarter of the new bytes is still to come.
    std::atomic_bool abandon{false};
    std::atomic_bool finished{false};
    bool early = false;
    std::thread watcher([&] {
        while (byteAt(doc, 0) != 'n' && !finished.load())
            ;
        abandon.store(true);
        early = byteAt(doc, text.size() / 4) != 'n';
    });
    kelvane::setWriteAbandonFlag(&abandon);
    const bool saved = saves(doc, text);
    kelvane::setWriteAbandonFlag(nullptr);
    finished.store(true);
    watcher.join();
    if (!early)
        QSKIP("the write was too far on before it could be given up");
    QVERIFY(!saved);
    QVERIFY(readBytes(doc) == old);
    QCOMPARE(entries(dir.path()), before);
    QVERIFY(copiesOfOld(dir.path()).isEmpty());
#endif
}

// Saved again while a save given up still puts the old bytes back on a slow
// disk (Cancel gives the window back before it has ended), a file in place
// ends as the new save's text, whole. In a child process whose first writer
// alone strace slows down.
void tst_disk::nextSaveWaitsForOneGivenUp()
{
#ifndef Q_OS_LINUX
    QSKIP("one thread is slowed down with strace, a Linux tool");
#else
    const QString strace = QStandardPaths::findExecutable(QStringLiteral("strace"));
    if (strace.isEmpty())
        QSKIP("strace is needed to slow the first writer down");
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString doc = filePath(dir, QStringLiteral("doc.txt"));
    QVERIFY(tryWriteBytes(doc, lines(400000, 'o')));
    QCOMPARE(::link(native(doc).constData(), native(filePath(dir, QStringLiteral("second"))).constData()), 0);
    const QStringList before = entries(dir.path());

    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("ASAN_OPTIONS"), QStringLiteral("detect_leaks=0"));
    child.setProcessEnvironment(environment);
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--twice"), doc});
    QVERIFY(child.waitForReadyRead(30000));
    const QByteArray tid = child.readLine().trimmed();
    QVERIFY2(tid.toLong() > 0, tid.constData());
    QProcess tracer;
    tracer.start(strace, {QStringLiteral("-qq"), QStringLiteral("-o"), QStringLiteral("/dev/null"), QStringLiteral("-p"),
                          QString::fromLatin1(tid), QStringLiteral("-e"), QStringLiteral("trace=pwrite64"),
                          QStringLiteral("-e"), QStringLiteral("inject=pwrite64:delay_exit=50000")});
    const QString status = QStringLiteral("/proc/%1/task/%2/status").arg(child.processId()).arg(QString::fromLatin1(tid));
    const auto traced = [&] {
        for (const QByteArray& line : readBytes(status).split('\n'))
            if (line.startsWith("TracerPid:"))
                return line.mid(10).trimmed() != "0";
        return false;
    };
    for (int i = 0; i < 400 && !traced() && tracer.state() != QProcess::NotRunning; ++i)
        QTest::qWait(25);
    const bool slowed = traced();
    child.write("go\n");
    QVERIFY(child.waitForFinished(120000));
    tracer.waitForFinished(10000);
    if (!slowed)
        QSKIP("strace cannot trace a thread here (ptrace refused)");
    const QByteArray out = child.readAll();
    QCOMPARE(child.exitCode(), 0);
    if (out.contains("first saved"))
        QSKIP("the first write ended before it could be given up");
    QVERIFY2(out.contains("first given up"), out.constData());
    QVERIFY2(out.contains("next saved"), out.constData());
    QVERIFY(readBytes(doc) == lines(1, 'm'));
    QCOMPARE(entries(dir.path()), before);
    QVERIFY(copiesOfOld(dir.path()).isEmpty());
#endif
}

void tst_disk::nameSwappedMidSave_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("a new file in the old one's place") << QStringLiteral("atomic");
    QTest::newRow("written in place") << QStringLiteral("two names");
    QTest::newRow("a new file") << QStringLiteral("new");
}

// Another program moves a file of its own over the name at each step of a
// save (the save stopped at each system call in turn): the save never says
// it succeeded unless the name holds its text.
void tst_disk::nameSwappedMidSave()
{
#ifndef Q_OS_LINUX
    QSKIP("the save is stopped at chosen system calls with strace, a Linux tool");
#else
    QFETCH(QString, kind);
    const QString strace = QStandardPaths::findExecutable(QStringLiteral("strace"));
    if (strace.isEmpty())
        QSKIP("strace is needed to stop the save at chosen system calls");
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString doc = filePath(dir, QStringLiteral("doc.txt"));
    const QString second = filePath(dir, QStringLiteral("second.txt"));
    const QString theirs = filePath(dir, QStringLiteral("theirs.txt"));
    const QString source = filePath(dir, QStringLiteral("new.txt"));
    const QByteArray text = lines(300, 'n');
    QVERIFY(tryWriteBytes(source, text));
    const QString calls = QStringLiteral("newfstatat,openat,fstat,fcntl,readlink,getdents64,pwrite64,fallocate,ftruncate,"
                                         "fsync,fdatasync,close,flistxattr,fgetxattr,fchmod,renameat,renameat2,linkat,unlinkat");
    const auto fresh = [&] {
        for (const QString& name : {doc, second, theirs})
            QFile::remove(name);
        removeCopies(dir.path());
        if (kind != QLatin1String("new") && !tryWriteBytes(doc, lines(200, 'o')))
            return false;
        if (kind == QLatin1String("two names") && ::link(native(doc).constData(), native(second).constData()) != 0)
            return false;
        return tryWriteBytes(theirs, "theirs\n");
    };

    // A first save, traced, names the steps: each call from the first that
    // names the file to the last that changes the disk. The tracer stops the
    // save as a call returns, so that the look at the name before success
    // comes after the last step.
    QVERIFY(fresh());
    const QString log = filePath(dir, QStringLiteral("trace"));
    const Ran whole = runProcess(strace, {QStringLiteral("-qq"), QStringLiteral("-o"), log, QStringLiteral("-e"),
                                          QStringLiteral("trace=") + calls, QStringLiteral("--"), helper, doc, source},
                                 testsupport::underTracer());
    if (!whole.ok() && readBytes(log).isEmpty())
        QSKIP("strace cannot trace a process here (ptrace refused)");
    QVERIFY2(whole.ok(), whole.out.constData());
    QList<std::pair<QString, int>> steps;
    QMap<QString, int> seen;
    qsizetype first = -1, last = -1;
    for (const QByteArray& line : readBytes(log).split('\n')) {
        const QString call = QString::fromLatin1(line.left(line.indexOf('(')));
        if (call.isEmpty() || line.startsWith("+++") || line.startsWith("---"))
            continue;
        steps.append({call, ++seen[call]});
        if (first < 0 && line.contains(native(doc)))
            first = steps.size() - 1;
        if (first >= 0 && changingCalls.contains(call))
            last = steps.size() - 1;
    }
    QVERIFY(first >= 0 && last > first);
    steps = steps.mid(first, last - first + 1);
    QVERIFY(steps.size() > 5);

    int saved = 0, failed = 0;
    for (const auto& [call, nth] : std::as_const(steps)) {
        const QString moment = QStringLiteral("%1 #%2").arg(call).arg(nth);
        QVERIFY(fresh());
        QProcess tracer;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("ASAN_OPTIONS"), QStringLiteral("detect_leaks=0"));
        tracer.setProcessEnvironment(environment);
        const QString stops = filePath(dir, QStringLiteral("stops"));
        QFile::remove(stops);
        tracer.start(strace, {QStringLiteral("-qq"), QStringLiteral("-f"), QStringLiteral("-o"), stops, QStringLiteral("-e"),
                              QStringLiteral("trace=") + call, QStringLiteral("-e"),
                              QStringLiteral("inject=%1:signal=STOP:when=%2").arg(call).arg(nth), QStringLiteral("--"),
                              helper, doc, source});
        QVERIFY(tracer.waitForStarted());
        // The save, stopped at the step, as the tracer tells.
        qint64 pid = 0;
        for (int i = 0; i < 4000 && !pid && tracer.state() == QProcess::Running; ++i) {
            QTest::qWait(5);
            for (const QByteArray& line : readBytes(stops).split('\n'))
                if (line.contains("--- stopped by SIGSTOP ---"))
                    pid = line.left(line.indexOf(' ')).toLongLong();
        }
        QVERIFY2(pid > 0, qPrintable(moment + QStringLiteral(": the save never stopped")));
        // Theirs over the name, the old file kept under another.
        if (kind != QLatin1String("new"))
            ::link(native(doc).constData(), native(doc + QStringLiteral(".old")).constData());
        QCOMPARE(::rename(native(theirs).constData(), native(doc).constData()), 0);
        ::kill(pid_t(pid), SIGCONT);
        QVERIFY(tracer.waitForFinished(60000));
        QFile::remove(doc + QStringLiteral(".old"));
        const QByteArray out = tracer.readAllStandardOutput();
        QVERIFY2(tracer.exitStatus() == QProcess::NormalExit, qPrintable(moment));
        if (tracer.exitCode() == 0) {
            QVERIFY2(readBytes(doc) == text, qPrintable(moment + QStringLiteral(": success, and the name holds another text")));
            ++saved;
        } else {
            QVERIFY2(tracer.exitCode() == 1, qPrintable(moment + u' ' + QString::fromUtf8(out)));
            ++failed;
        }
    }
    qInfo("%lld steps: saved %d times, failed %d", qint64(steps.size()), saved, failed);
    QVERIFY(failed > 0);
    removeCopies(dir.path());
#endif
}

void tst_disk::twoProgramsTakeTurns_data()
{
    QTest::addColumn<bool>("firstFails");
    QTest::newRow("both whole") << false;
    QTest::newRow("the first fails half way and puts the old bytes back") << true;
}

// Two programs save one file of two names (so both write in place) at once,
// each write slowed down: the file ends as one whole text, never a mix, and
// each program says how its own save ended. The first one, limited in file
// size, may fail half way: the second waits while it puts the old bytes back.
void tst_disk::twoProgramsTakeTurns()
{
#ifndef Q_OS_LINUX
    QSKIP("the writes are slowed down with strace, a Linux tool");
#else
    QFETCH(bool, firstFails);
    const QString strace = QStandardPaths::findExecutable(QStringLiteral("strace"));
    if (strace.isEmpty())
        QSKIP("strace is needed to slow the writes down");
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString doc = filePath(dir, QStringLiteral("doc.txt"));
    const QString second = filePath(dir, QStringLiteral("second.txt"));
    const QString sourceA = filePath(dir, QStringLiteral("a.txt"));
    const QString sourceB = filePath(dir, QStringLiteral("b.txt"));
    const QByteArray old = lines(200000, 'o');
    const QByteArray textA = lines(300000, 'a');
    const QByteArray textB = lines(250000, 'b');
    QVERIFY(tryWriteBytes(sourceA, textA));
    QVERIFY(tryWriteBytes(sourceB, textB));
    const QStringList slowed{QStringLiteral("-f"), QStringLiteral("-qq"), QStringLiteral("-o"), QStringLiteral("/dev/null"),
                             QStringLiteral("-e"), QStringLiteral("trace=pwrite64"), QStringLiteral("-e"),
                             QStringLiteral("inject=pwrite64:delay_enter=30000"), QStringLiteral("--"), helper, doc};
    QStringList limit;
    if (firstFails)
        limit = {QStringLiteral("--fsize"), QString::number(old.size() + 2 * (1 << 20))};
    for (int round = 0; round < 4; ++round) {
        const QString moment = QStringLiteral("round %1").arg(round);
        QFile::remove(doc);
        QFile::remove(second);
        QVERIFY(tryWriteBytes(doc, old));
        QCOMPARE(::link(native(doc).constData(), native(second).constData()), 0);
        QProcess first, next;
        for (QProcess* p : {&first, &next}) {
            QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
            environment.insert(QStringLiteral("ASAN_OPTIONS"), QStringLiteral("detect_leaks=0"));
            p->setProcessEnvironment(environment);
        }
        first.start(strace, slowed + QStringList{sourceA} + limit);
        // The second once the first has begun to write over the old bytes,
        // or, without a limit, at once.
        if (firstFails)
            for (int i = 0; i < 400 && byteAt(doc, 0) != 'a' && first.state() != QProcess::NotRunning; ++i)
                QTest::qWait(5);
        next.start(strace, slowed + QStringList{sourceB});
        QVERIFY(first.waitForFinished(120000));
        QVERIFY(next.waitForFinished(120000));
        const QByteArray outFirst = first.readAllStandardOutput();
        const QByteArray outNext = next.readAllStandardOutput();
        if (round == 0 && first.exitCode() == 0 && outFirst.isEmpty() && readBytes(doc) == old)
            QSKIP("strace cannot trace a process here (ptrace refused)");
        QCOMPARE(first.exitStatus(), QProcess::NormalExit);
        QCOMPARE(next.exitStatus(), QProcess::NormalExit);
        const QByteArray now = readBytes(doc);
        QVERIFY2(now == textA || now == textB, qPrintable(moment + QStringLiteral(": the file is no whole text")));
        QVERIFY(readBytes(second) == now);
        if (firstFails) {
            QVERIFY2(first.exitCode() == 1 && outFirst.contains(qt_error_string(EFBIG).toUtf8()), outFirst.constData());
            QVERIFY2(next.exitCode() == 0, outNext.constData());
            QVERIFY2(now == textB, qPrintable(moment));
        } else {
            QVERIFY2(first.exitCode() == 0, outFirst.constData());
            QVERIFY2(next.exitCode() == 0, outNext.constData());
        }
        QVERIFY(copiesOfOld(dir.path()).isEmpty());
    }
#endif
}

void tst_disk::saveWaitingItsTurnIsCancelled_data()
{
    QTest::addColumn<bool>("twoNames");
    QTest::newRow("a new file in the old one's place") << false;
    QTest::newRow("written in place") << true;
}

// While another program holds the file's lock, Save As waits with its
// progress box; Cancel ends it with the old file,
// and once the lock is let go the next Save As writes.
void tst_disk::saveWaitingItsTurnIsCancelled()
{
#ifndef Q_OS_LINUX
    QSKIP("the lock is held with a Linux call");
#else
    QFETCH(bool, twoNames);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString doc = filePath(dir, QStringLiteral("doc.txt"));
    QVERIFY(tryWriteBytes(doc, "old\n"));
    if (twoNames)
        QCOMPARE(::link(native(doc).constData(), native(filePath(dir, QStringLiteral("second"))).constData()), 0);
    const QStringList before = entries(dir.path());
    frmmain w;
    w.show();
    open(w, doc);
    w.txtkeimeno->setText(QStringLiteral("new"));

    Descriptor other(::open(native(doc).constData(), O_RDWR | O_CLOEXEC));
    QVERIFY(other.fd >= 0);
    struct flock lock {};
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    QCOMPARE(::fcntl(other.fd, F_OFD_SETLK, &lock), 0);
    bool boxShown = false;
    QTimer::singleShot(1500, &w, [&] {
        for (QPushButton* button : w.findChildren<QPushButton*>(QStringLiteral("cmdcancel")))
            if (button->isVisible()) {
                boxShown = true;
                button->click();
            }
    });
    {
        // Cancelled: the question only, as after any Cancel.
        ScriptedMessages messages({runtime::AnswerYes});
        w.mnusaveas->trigger();
        QVERIFY(boxShown);
        QCOMPARE(messages.shown.size(), 1);
    }
    QCOMPARE(readBytes(doc), QByteArray("old\n"));
    QCOMPARE(entries(dir.path()), before);

    lock.l_type = F_UNLCK;
    QCOMPARE(::fcntl(other.fd, F_OFD_SETLK, &lock), 0);
    {
        ScriptedMessages messages({runtime::AnswerYes});
        w.mnusaveas->trigger();
        QCOMPARE(messages.shown.size(), 1);
    }
    QCOMPARE(readBytes(doc), QByteArray("new"));
    QCOMPARE(entries(dir.path()), before);
#endif
}

void tst_disk::copyGoesToNoFolderOfAnothers_data()
{
    QTest::addColumn<QString>("cache");
    QTest::newRow("the cache folder writable by others") << QStringLiteral("open to all");
    QTest::newRow("the cache folder another user's") << QStringLiteral("another's");
    QTest::newRow("a link to another user's folder in its place") << QStringLiteral("link");
}

// Where the file's folder takes no copy of the old bytes, the cache folder
// takes it only if it is the user's alone; else the old file stays whole and
// the user is told, rather than another choose where the copy goes or take
// it away.
void tst_disk::copyGoesToNoFolderOfAnothers()
{
#ifndef Q_OS_LINUX
    QSKIP("folders are made immutable with a Linux call");
#else
    QFETCH(QString, cache);
    if (::geteuid() != 0)
        QSKIP("only the superuser makes a folder immutable or a folder of another user's; run the tests as root");
    const std::optional<Account> user = nobody();
    if (!user)
        QSKIP("there is no user 'nobody' to own the folder");
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString folder = filePath(dir, QStringLiteral("folder"));
    const QString home = filePath(dir, QStringLiteral("cache"));
    const QString planted = filePath(dir, QStringLiteral("planted"));
    for (const QString& name : {QStringLiteral("folder"), QStringLiteral("cache"), QStringLiteral("planted")})
        QVERIFY(QDir(dir.path()).mkdir(name));
    QCOMPARE(::chown(native(planted).constData(), user->uid, user->gid), 0);
    const QString kelvane = home + QStringLiteral("/kelvane");
    if (cache == QLatin1String("link")) {
        QCOMPARE(::symlink(native(planted).constData(), native(kelvane).constData()), 0);
    } else {
        QVERIFY(QDir(home).mkdir(QStringLiteral("kelvane")));
        if (cache == QLatin1String("open to all"))
            QCOMPARE(::chmod(native(kelvane).constData(), 0777), 0);
        else
            QCOMPARE(::chown(native(kelvane).constData(), user->uid, user->gid), 0);
    }
    const QString doc = folder + QStringLiteral("/doc.txt");
    QVERIFY(tryWriteBytes(doc, "old\n"));
    const QByteArray before = qgetenv("XDG_CACHE_HOME");
    qputenv("XDG_CACHE_HOME", native(home));
    bool saved;
    {
        Immutable immutable(folder);
        if (!immutable.set()) {
            qputenv("XDG_CACHE_HOME", before);
            QSKIP(qPrintable(QStringLiteral("this file system cannot make a folder immutable (%1)").arg(immutable.error)));
        }
        saved = saves(doc, "new\n");
    }
    qputenv("XDG_CACHE_HOME", before);
    QVERIFY(!saved);
    QCOMPARE(readBytes(doc), QByteArray("old\n"));
    QCOMPARE(entries(kelvane), QStringList());
    QCOMPARE(entries(planted), QStringList());
#endif
}

// The program itself ignores SIGXFSZ from its start, so that a write past
// the file-size limit fails with EFBIG.
void tst_disk::programIgnoresTheFileSizeSignal()
{
#ifndef Q_OS_LINUX
    QSKIP("the ignored signals are read from /proc");
#else
    QProcess program;
    program.start(QStringLiteral(KT_KELVANE), {});
    QVERIFY(program.waitForStarted());
    const QString status = QStringLiteral("/proc/%1/status").arg(program.processId());
    bool ignored = false;
    for (int i = 0; i < 200 && !ignored; ++i) {
        for (const QByteArray& line : readBytes(status).split('\n'))
            if (line.startsWith("SigIgn:"))
                ignored = (line.mid(7).trimmed().toULongLong(nullptr, 16) >> (SIGXFSZ - 1)) & 1;
        if (!ignored)
            QTest::qWait(25);
    }
    program.kill();
    program.waitForFinished();
    QVERIFY(ignored);
#endif
}

void tst_disk::failuresSayTheirCause_data()
{
    // Who meets the condition: "user" is an unprivileged child process, as
    // the superuser meets no permission or quota; "superuser" this process.
    QTest::addColumn<QString>("condition");
    QTest::addColumn<QString>("who");
    QTest::addColumn<bool>("exists");
    // What Open and Save As say happened; empty: the command's own text.
    QTest::addColumn<QString>("openWhat");
    QTest::addColumn<QString>("saveWhat");
    QTest::newRow("a file the user may neither read nor write")
        << QStringLiteral("no access") << QStringLiteral("user") << true << says::noRead << says::noWrite;
    // Written in place, as the folder takes no new file, yet with no copy
    // of the old bytes to put back.
    QTest::newRow("a file the user may write but not read, in a folder that takes no new file")
        << QStringLiteral("write only") << QStringLiteral("user") << true << says::noRead << says::oldUnread;
    QTest::newRow("a file in a folder the user may not enter")
        << QStringLiteral("closed folder") << QStringLiteral("user") << true << says::noRead << says::noWrite;
    QTest::newRow("a full file system") << QStringLiteral("full") << QStringLiteral("superuser") << false << QString()
                                        << says::diskFull;
    QTest::newRow("the user's quota used up")
        << QStringLiteral("quota") << QStringLiteral("user") << false << QString() << says::quotaFull;
    QTest::newRow("a read-only file system, over a file")
        << QStringLiteral("read-only") << QStringLiteral("superuser") << true << QStringLiteral("-") << says::readOnly;
    QTest::newRow("a read-only file system, a new file")
        << QStringLiteral("read-only") << QStringLiteral("superuser") << false << QString() << says::readOnly;
    QTest::newRow("a name longer than the file system takes")
        << QStringLiteral("long name") << QStringLiteral("superuser") << false << says::nameTooLong
        << says::nameTooLong;
}

// The messages of Open and then Save As of a file under a condition of the
// file system's own: each names the file and the cause ("-": Open opens it).
void tst_disk::failuresSayTheirCause()
{
#ifndef Q_OS_LINUX
    QSKIP("the conditions are made with Linux calls");
#else
    QFETCH(QString, condition);
    QFETCH(QString, who);
    QFETCH(bool, exists);
    QFETCH(QString, openWhat);
    QFETCH(QString, saveWhat);
    const bool root = ::geteuid() == 0;
    const std::optional<Account> user = root ? nobody() : std::optional<Account>(Account{::geteuid(), ::getegid()});
    const bool child = root && who == QLatin1String("user");
    const QString setpriv = QStandardPaths::findExecutable(QStringLiteral("setpriv"));
    if (!user || (child && setpriv.isEmpty()))
        QSKIP("needs a user 'nobody' and setpriv (util-linux)");
    if (!root && (who == QLatin1String("superuser") || condition == QLatin1String("quota")))
        QSKIP("only the superuser mounts a file system; run the tests as root");

    QTemporaryDir top;
    QVERIFY(top.isValid());
    QCOMPARE(::chmod(native(top.path()).constData(), 0755), 0);
    const QString folder = filePath(top, QStringLiteral("φάκελος"));
    QVERIFY(QDir(top.path()).mkdir(QStringLiteral("φάκελος")));
    QString path = filePath(top, QStringLiteral("φάκελος/έγγραφο.txt"));
    const QByteArray old = "το παλιό κείμενο\r\n";
    // Larger than the small file systems below hold.
    const QByteArray text = QByteArray("το νέο κείμενο\r\n").repeated(3000);

    std::optional<SmallFileSystem> small;
    QByteArray bound;
    const auto unbind = qScopeGuard([&] {
        if (!bound.isEmpty() && ::umount2(bound.constData(), 0) != 0)
            ::umount2(bound.constData(), MNT_DETACH);
    });
    if (condition == QLatin1String("full") || condition == QLatin1String("quota")) {
        small.emplace(folder, condition == QLatin1String("full") ? "size=64k"
                                                                 : "size=1m,usrquota,usrquota_block_hardlimit=64k");
        if (!small->mounted())
            QSKIP(qPrintable(QStringLiteral("this file system cannot be mounted here (%1)").arg(small->error)));
    }
    if (exists)
        QVERIFY(tryWriteBytes(path, old));
    if (condition == QLatin1String("read-only")) {
        const QString ro = filePath(top, QStringLiteral("μόνο ανάγνωση"));
        QVERIFY(QDir(top.path()).mkdir(QStringLiteral("μόνο ανάγνωση")));
        if (::mount(native(folder).constData(), native(ro).constData(), nullptr, MS_BIND, nullptr) != 0)
            QSKIP(qPrintable(QStringLiteral("a folder cannot be bound here (%1)").arg(lastError())));
        bound = native(ro);
        QCOMPARE(::mount(nullptr, bound.constData(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr), 0);
        path = filePath(top, QStringLiteral("μόνο ανάγνωση/έγγραφο.txt"));
    } else if (condition == QLatin1String("no access")) {
        QCOMPARE(::chmod(native(path).constData(), 0), 0);
    } else if (condition == QLatin1String("write only")) {
        QCOMPARE(::chmod(native(path).constData(), 0222), 0);
    } else if (condition == QLatin1String("closed folder")) {
        QCOMPARE(::chmod(native(folder).constData(), 0700), 0);
    } else if (condition == QLatin1String("long name")) {
        path = filePath(top, QStringLiteral("φάκελος/") + QString(200, u'λ'));
    }
    if (condition == QLatin1String("quota"))
        QCOMPARE(::chown(native(folder).constData(), user->uid, user->gid), 0);

    QList<QString> shown;
    if (child) {
        testsupport::Spawn how;
        how.environment.insert(QStringLiteral("XDG_CACHE_HOME"), filePath(top, QStringLiteral("cache")));
        how.deadlineMs = 60000;
        const Ran ran = runProcess(setpriv, {QStringLiteral("--reuid=%1").arg(user->uid),
                                             QStringLiteral("--regid=%1").arg(user->gid), QStringLiteral("--clear-groups"),
                                             QCoreApplication::applicationFilePath(), QStringLiteral("--save-as"), path,
                                             QString::fromUtf8(text)},
                                   how);
        QVERIFY(ran.ended);
        if (ran.code == 126 || !ran.out.startsWith("started\n"))
            QSKIP(qPrintable(QStringLiteral("the user 'nobody' cannot run this test program here: %1")
                                 .arg(QString::fromLocal8Bit(ran.err))));
        QVERIFY(ran.ok());
        shown = QString::fromUtf8(ran.out).split(u'\n', Qt::SkipEmptyParts).mid(1);
    } else {
        frmmain w;
        ScriptedMessages messages;
        open(w, path);
        messages.answer(runtime::AnswerYes);
        w.txtkeimeno->setText(QString::fromUtf8(text));
        w.mnusaveas->trigger();
        for (const auto& m : std::as_const(messages.shown))
            shown.append(m.text);
    }
    if (condition == QLatin1String("closed folder"))
        QCOMPARE(::chmod(native(folder).constData(), 0755), 0);

    QList<QString> expected;
    if (openWhat != QLatin1String("-"))
        expected.append(openFailure(path, openWhat));
    // Behind a folder the user may not enter no file shows.
    if (exists && condition != QLatin1String("closed folder"))
        expected.append(question);
    expected.append(saveFailureOf(path, saveWhat));
    QCOMPARE(shown, expected);
    if (exists)
        QCOMPARE(readBytes(filePath(top, QStringLiteral("φάκελος/έγγραφο.txt"))), old);
    QCOMPARE(entries(folder), exists ? QStringList{QStringLiteral("έγγραφο.txt")} : QStringList());
#endif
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
    ScriptedMessages messages;
    open(w, path);
    // Yes to the replace question, after whatever Open said.
    messages.answer(runtime::AnswerYes);
    w.txtkeimeno->setText(text);
    w.mnusaveas->trigger();
    for (const auto& m : std::as_const(messages.shown))
        std::printf("%s\n", m.text.toUtf8().constData());
    return 0;
}

#ifdef Q_OS_LINUX
// Saves a text over the file in place on a thread of its own, once told that
// a tracer slows that thread; gives that save up once half of its bytes are
// in, and saves a line over the file at once.
int twiceChild(const char* path)
{
    const QString doc = QString::fromLocal8Bit(path);
    const QByteArray first = lines(400000, 'n');
    std::atomic_bool abandon{false};
    std::atomic_bool ended{false};
    bool firstSaved = false;
    std::thread writer([&] {
        std::printf("%ld\n", long(::gettid()));
        std::fflush(stdout);
        char line[8];
        if (std::fgets(line, sizeof line, stdin)) {
            kelvane::setWriteAbandonFlag(&abandon);
            firstSaved = saves(doc, first);
        }
        ended.store(true);
    });
    while (!ended.load() && byteAt(doc, first.size() / 2) != 'n')
        ;
    abandon.store(true);
    const bool nextSaved = saves(doc, lines(1, 'm'));
    writer.join();
    std::printf("%s, %s\n", firstSaved ? "first saved" : "first given up", nextSaved ? "next saved" : "next failed");
    return 0;
}
#endif

} // namespace

int main(int argc, char** argv)
{
    if (argc == 4 && qstrcmp(argv[1], "--save-as") == 0)
        return saveAsChild(argc, argv);
#ifdef Q_OS_LINUX
    if (argc == 3 && qstrcmp(argv[1], "--twice") == 0)
        return twiceChild(argv[2]);
#endif
    runtime::Application app(argc, argv);
    // Copies of old bytes that saves keep in the cache folder stay here.
    QTemporaryDir cache;
    qputenv("XDG_CACHE_HOME", QFile::encodeName(cache.path()));
    tst_disk test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_disk.moc"
