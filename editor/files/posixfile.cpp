// SPDX-FileCopyrightText: 2026 Seed 814351b9 maintainers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "posixfile.h"
#include "textfile.h"

#include "runtime/failure.h"

#include <QFile>
#include <QRandomGenerator>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <cstdlib>
#include <ctime>
#include <mutex>
#include <optional>
#include <utility>
#include <vector>

#include <cerrno>
#include <climits>
#include <dirent.h>
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>
#ifdef Q_OS_LINUX
#include <sys/xattr.h>
#endif

namespace kelvane::posix {

namespace {

const QString notPlain = QStringLiteral("not a plain file");
const QString tooLarge = QStringLiteral("larger than the text area can hold");

[[noreturn]] void fail(const QString& path, const QString& why)
{
    throw runtime::Failure(path + QStringLiteral(": ") + why);
}

[[noreturn]] void failWith(const QString& path, int error)
{
    fail(path, qt_error_string(error));
}

// Closes on every way out; close() is also checked where written bytes
// depend on it.
class Descriptor {
public:
    explicit Descriptor(int fd = -1) : m_fd(fd) {}
    ~Descriptor()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;

    int get() const { return m_fd; }
    bool valid() const { return m_fd >= 0; }
    void reset(int fd)
    {
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = fd;
    }
    // A close that fails can mean the bytes never reached the disk.
    bool close()
    {
        const int fd = m_fd;
        m_fd = -1;
        return ::close(fd) == 0;
    }

private:
    int m_fd;
};

int openAt(int folder, const QByteArray& name, int how, mode_t mode = 0)
{
    int fd;
    do
        fd = ::openat(folder, name.constData(), how | O_CLOEXEC | O_NOCTTY, mode);
    while (fd < 0 && errno == EINTR);
    return fd;
}

int openPath(const QByteArray& name, int how, mode_t mode = 0)
{
    return openAt(AT_FDCWD, name, how, mode);
}

constexpr qint64 chunk = qint64(1) << 30;

bool writeAll(int fd, const char* data, qint64 size, qint64 offset)
{
    while (size > 0) {
        const ssize_t n = ::pwrite(fd, data, size_t(std::min(size, chunk)), off_t(offset));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            if (n == 0)
                errno = ENOSPC;
            return false;
        }
        data += n;
        size -= n;
        offset += n;
    }
    return true;
}

// Up to `size` bytes from `offset`; -1 on an error.
qint64 readUpTo(int fd, char* data, qint64 size, qint64 offset)
{
    qint64 got = 0;
    while (got < size) {
        const ssize_t n = ::pread(fd, data + got, size_t(std::min(size - got, chunk)), off_t(offset + got));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return -1;
        if (n == 0)
            break;
        got += n;
    }
    return got;
}

// Pieces that writes in place have put over the old bytes, or back.
std::atomic<quint64> piecesInPlace{0};

// Exactly `size` bytes from one file to the other, through a buffer of a
// bounded size; each buffer counted as a piece where `inPlace`.
bool copyBytes(int from, int to, qint64 size, bool inPlace = false)
{
    QByteArray buffer(int(std::min<qint64>(size, 1 << 20)), Qt::Uninitialized);
    for (qint64 at = 0; at < size;) {
        const qint64 n = std::min<qint64>(buffer.size(), size - at);
        const qint64 got = readUpTo(from, buffer.data(), n, at);
        if (got != n) {
            if (got >= 0)
                errno = EIO;
            return false;
        }
        if (!writeAll(to, buffer.constData(), n, at))
            return false;
        if (inPlace)
            ++piecesInPlace;
        at += n;
    }
    return true;
}

// What was opened is the plain file that the name showed, read and written
// from now on without O_NONBLOCK, which served the opening only.
void checkOpened(const QString& path, const Descriptor& file, struct stat& st)
{
    if (!file.valid() || ::fstat(file.get(), &st) != 0)
        failWith(path, errno);
    if (!S_ISREG(st.st_mode))
        fail(path, notPlain);
    const int status = ::fcntl(file.get(), F_GETFL);
    if (status == -1 || ::fcntl(file.get(), F_SETFL, status & ~O_NONBLOCK) == -1)
        failWith(path, errno);
}

bool syncData(int fd)
{
#ifdef Q_OS_LINUX
    return ::fdatasync(fd) == 0;
#else
    return ::fsync(fd) == 0;
#endif
}

bool sameFile(const struct stat& a, const struct stat& b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

QByteArray folderOf(const QByteArray& name)
{
    const qsizetype slash = name.lastIndexOf('/');
    if (slash < 0)
        return QByteArrayLiteral(".");
    return slash == 0 ? QByteArrayLiteral("/") : name.left(slash);
}

QByteArray baseOf(const QByteArray& name)
{
    return name.mid(name.lastIndexOf('/') + 1);
}

// The folder that holds the file, and the file's name in it.
struct Folder {
    Descriptor fd;
    QByteArray path;
    QByteArray base;

    // Searched and written through; read too where allowed, as syncing it
    // and listing it need that.
    bool open(const QByteArray& folder)
    {
        path = folder;
        fd.reset(openPath(folder, O_RDONLY | O_DIRECTORY));
#ifdef O_PATH
        if (!fd.valid() && errno == EACCES)
            fd.reset(openPath(folder, O_PATH | O_DIRECTORY));
#endif
        return fd.valid();
    }
    // A name made or removed there stays so through a crash; a folder that
    // cannot be synced loses no byte of the file's.
    void sync() const { (void)::fsync(fd.get()); }
    QString shown(const QByteArray& name) const { return QFile::decodeName(path + '/' + name); }
};

// The folder that the kernel's own lookup of the name reached, found through
// the opened file: a link's target folder, whatever links led there. False
// where it cannot be known for sure.
bool reachedFolder(Folder& folder, int fd, const struct stat& file, const QByteArray& name)
{
    QByteArray real(PATH_MAX, Qt::Uninitialized);
    const QByteArray proc = "/proc/self/fd/" + QByteArray::number(fd);
    const ssize_t n = ::readlink(proc.constData(), real.data(), size_t(real.size()));
    struct stat st;
    if (n > 0 && n < real.size() && real.startsWith('/'))
        real.truncate(n);
    else if (::lstat(name.constData(), &st) == 0 && !S_ISLNK(st.st_mode))
        real = name;
    else
        return false;
    folder.base = baseOf(real);
    return folder.open(folderOf(real)) && ::fstatat(folder.fd.get(), folder.base.constData(), &st, AT_SYMLINK_NOFOLLOW) == 0
        && sameFile(st, file);
}

// ---- Leftovers ----

// ".kelvane-<pid>-<8 letters>": a new text that was to be renamed into place.
const QByteArray temporaryPrefix = ".kelvane-";

qint64 writerOf(const QByteArray& name)
{
    if (!name.startsWith(temporaryPrefix))
        return -1;
    const QByteArray rest = name.mid(temporaryPrefix.size());
    const qsizetype dash = rest.indexOf('-');
    if (dash <= 0 || rest.size() - dash - 1 != 8)
        return -1;
    bool ok = false;
    const qint64 pid = rest.left(dash).toLongLong(&ok);
    return ok && pid > 0 ? pid : -1;
}

// The new texts and unfinished copies that a killed save left in the
// folder. Only ours, whose writer is gone, and untouched for a while: a
// writer on another machine that shares the folder has a process id of its
// own machine.
void removeLeftovers(const Folder& folder)
{
    const int fd = openAt(folder.fd.get(), ".", O_RDONLY | O_DIRECTORY);
    DIR* dir = fd >= 0 ? ::fdopendir(fd) : nullptr;
    if (!dir) {
        if (fd >= 0)
            ::close(fd);
        return;
    }
    const time_t old = ::time(nullptr) - 10 * 60;
    while (const dirent* entry = ::readdir(dir)) {
        const QByteArray name(entry->d_name);
        const qint64 pid = writerOf(name);
        if (pid <= 0 || pid == ::getpid() || pid > INT_MAX || ::kill(pid_t(pid), 0) == 0 || errno != ESRCH)
            continue;
        struct stat st;
        if (::fstatat(folder.fd.get(), name.constData(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode)
            && st.st_uid == ::geteuid() && st.st_mtime < old)
            ::unlinkat(folder.fd.get(), name.constData(), 0);
    }
    ::closedir(dir);
}

// A file of ours alone under a free ".kelvane-<pid>-<8 letters>" name in
// the folder; -1 with errno where none can be made.
int makeTemporary(int at, QByteArray& name, int how, mode_t mode)
{
    for (int tries = 0; tries < 100; ++tries) {
        name = temporaryPrefix + QByteArray::number(::getpid()) + '-';
        for (int i = 0; i < 8; ++i)
            name += "abcdefghijklmnopqrstuvwxyz0123456789"[QRandomGenerator::global()->bounded(36)];
        const int fd = openAt(at, name, how | O_CREAT | O_EXCL, mode);
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    errno = EEXIST;
    return -1;
}

// The new file under a name that nothing holds, never over a file that
// appeared there meanwhile.
int placeNew(int at, const QByteArray& from, const QByteArray& to)
{
#if defined(Q_OS_LINUX) && defined(RENAME_NOREPLACE)
    if (::renameat2(at, from.constData(), at, to.constData(), RENAME_NOREPLACE) == 0)
        return 0;
    if (errno != EINVAL && errno != ENOSYS)
        return -1;
#endif
    if (::linkat(at, from.constData(), at, to.constData(), 0) == 0) {
        ::unlinkat(at, from.constData(), 0);
        return 0;
    }
    if (errno != EPERM && errno != EOPNOTSUPP)
        return -1;
    // A file system without a second name for a file.
    struct stat st;
    if (::fstatat(at, to.constData(), &st, AT_SYMLINK_NOFOLLOW) == 0) {
        errno = EEXIST;
        return -1;
    }
    return ::renameat(at, from.constData(), at, to.constData());
}

// ---- The new file as the old one's twin ----

#ifdef Q_OS_LINUX
// The names of the file's extended attributes; false when they cannot be
// listed (none on a file system without them).
bool attributeNames(int fd, QList<QByteArray>& names)
{
    names.clear();
    for (;;) {
        const ssize_t size = ::flistxattr(fd, nullptr, 0);
        if (size < 0)
            return errno == ENOTSUP;
        QByteArray list(size, Qt::Uninitialized);
        const ssize_t n = ::flistxattr(fd, list.data(), size_t(list.size()));
        if (n < 0 && errno == ERANGE)
            continue;
        if (n < 0)
            return false;
        list.truncate(n);
        for (const QByteArray& name : list.split('\0'))
            if (!name.isEmpty())
                names.append(name);
        std::sort(names.begin(), names.end());
        return true;
    }
}

bool attribute(int fd, const QByteArray& name, QByteArray& value)
{
    for (;;) {
        const ssize_t size = ::fgetxattr(fd, name.constData(), nullptr, 0);
        if (size < 0)
            return false;
        value.resize(size);
        const ssize_t n = ::fgetxattr(fd, name.constData(), value.data(), size_t(value.size()));
        if (n < 0 && errno == ERANGE)
            continue;
        if (n < 0)
            return false;
        value.truncate(n);
        return true;
    }
}

// Every extended attribute of the file with its value, by name.
using Attributes = QList<std::pair<QByteArray, QByteArray>>;

bool attributes(int fd, Attributes& all)
{
    QList<QByteArray> names;
    if (!attributeNames(fd, names))
        return false;
    all.clear();
    for (const QByteArray& name : std::as_const(names)) {
        QByteArray value;
        if (!attribute(fd, name, value))
            return false;
        all.append({name, value});
    }
    return true;
}
#endif

// Gives the new file the old one's owner, group, attributes (its ACL among
// them) and mode; false unless every one of them is the same at the end.
bool makeTwin(int old, const struct stat& was, int made)
{
    struct stat st;
    if (::fstat(made, &st) != 0)
        return false;
    if ((st.st_uid != was.st_uid || st.st_gid != was.st_gid) && ::fchown(made, was.st_uid, was.st_gid) != 0)
        return false;
#ifdef Q_OS_LINUX
    // After the owner, which clears capabilities; the folder's default ACL
    // and labels that the new file was born with go first.
    Attributes wanted;
    QList<QByteArray> born;
    if (!attributes(old, wanted) || !attributeNames(made, born))
        return false;
    for (const QByteArray& name : std::as_const(born))
        if (std::none_of(wanted.cbegin(), wanted.cend(), [&](const auto& a) { return a.first == name; })
            && ::fremovexattr(made, name.constData()) != 0)
            return false;
    for (const auto& [name, value] : std::as_const(wanted))
        if (::fsetxattr(made, name.constData(), value.constData(), size_t(value.size()), 0) != 0)
            return false;
#endif
    // Last: an ACL written sets the group bits, the mode then the ACL's mask.
    if (::fchmod(made, was.st_mode & 07777) != 0 || ::fstat(made, &st) != 0)
        return false;
    bool same = st.st_uid == was.st_uid && st.st_gid == was.st_gid && st.st_mode == was.st_mode;
#ifdef Q_OS_LINUX
    Attributes now;
    same = same && attributes(made, now) && now == wanted;
#endif
    return same;
}

// ---- Signals that would end a write in place ----

// SIGTERM, SIGHUP and SIGINT wait while a file is written in place, in
// whichever thread they arrive, and the process's exit waits for the write
// too (the X connection's loss ends the program through exit()), unless the
// write was abandoned as stuck. Each signal is raised again once the last
// such write has ended.
constexpr int heldSignals[] = {SIGTERM, SIGHUP, SIGINT};
std::mutex writesMutex;
std::condition_variable writesEnded;
std::vector<const std::atomic_bool*> writesNow; // their abandon flags
struct sigaction before[std::size(heldSignals)];
std::atomic<unsigned> arrived{0};
static_assert(std::atomic<unsigned>::is_always_lock_free, "set from a signal handler");

extern "C" void holdSignal(int signal)
{
    arrived.fetch_or(1u << signal);
}

extern "C" void waitAtExit()
{
    const auto over = [] {
        return std::all_of(writesNow.begin(), writesNow.end(), [](const std::atomic_bool* flag) {
            return flag && flag->load();
        });
    };
    std::unique_lock<std::mutex> lock(writesMutex);
    // Abandoning sets a flag without a word to us: looked at now and then.
    // Writes given up are still waited for while they put the old bytes
    // back, not once they are stuck.
    quint64 seen = piecesInPlace.load();
    auto moved = std::chrono::steady_clock::now();
    while (!writesNow.empty()) {
        if (piecesInPlace.load() != seen) {
            seen = piecesInPlace.load();
            moved = std::chrono::steady_clock::now();
        } else if (over() && std::chrono::steady_clock::now() - moved > std::chrono::seconds(1)) {
            return;
        }
        writesEnded.wait_for(lock, std::chrono::milliseconds(50));
    }
}

class HeldSignals {
public:
    HeldSignals() : m_flag(writeAbandonFlag())
    {
        static std::once_flag registered;
        std::call_once(registered, [] { std::atexit(waitAtExit); });
        const std::lock_guard<std::mutex> lock(writesMutex);
        writesNow.push_back(m_flag);
        if (writesNow.size() > 1)
            return;
        struct sigaction hold {};
        hold.sa_handler = holdSignal;
        hold.sa_flags = SA_RESTART;
        ::sigemptyset(&hold.sa_mask);
        for (size_t i = 0; i < std::size(heldSignals); ++i)
            ::sigaction(heldSignals[i], &hold, &before[i]);
    }
    ~HeldSignals()
    {
        unsigned raised = 0;
        {
            const std::lock_guard<std::mutex> lock(writesMutex);
            writesNow.erase(std::find(writesNow.begin(), writesNow.end(), m_flag));
            if (writesNow.empty()) {
                for (size_t i = 0; i < std::size(heldSignals); ++i)
                    ::sigaction(heldSignals[i], &before[i], nullptr);
                raised = arrived.exchange(0);
            }
        }
        writesEnded.notify_all();
        for (const int signal : heldSignals)
            if (raised & (1u << signal))
                ::kill(::getpid(), signal);
    }
    HeldSignals(const HeldSignals&) = delete;
    HeldSignals& operator=(const HeldSignals&) = delete;

private:
    const std::atomic_bool* m_flag;
};

// ---- Writing in place ----

// What a write in place puts over the old bytes between two looks at its
// abandon flag.
constexpr qint64 piece = qint64(1) << 20;

// Room for `size` bytes in the file before any old byte is overwritten.
bool reserve(int fd, qint64 oldSize, qint64 size)
{
    if (size <= oldSize)
        return true;
#ifdef Q_OS_LINUX
    if (::fallocate(fd, FALLOC_FL_KEEP_SIZE, 0, off_t(size)) == 0)
        return true;
    if (errno != EOPNOTSUPP && errno != ENOSYS)
        return false;
#endif
    struct statvfs room;
    if (::fstatvfs(fd, &room) == 0 && qint64(room.f_bavail) * qint64(room.f_frsize) < size - oldSize) {
        errno = ENOSPC;
        return false;
    }
    return true;
}

// The user's cache folder for Kelvane, made where missing.
bool openCache(Folder& folder)
{
    QByteArray cache = qgetenv("XDG_CACHE_HOME");
    if (!cache.startsWith('/')) {
        QByteArray home = qgetenv("HOME");
        if (!home.startsWith('/')) {
            const passwd* user = ::getpwuid(::geteuid());
            home = user && user->pw_dir ? QByteArray(user->pw_dir) : QByteArray();
        }
        if (home.isEmpty())
            return false;
        cache = home + "/.cache";
    }
    (void)::mkdir(cache.constData(), 0700);
    cache += "/kelvane";
    (void)::mkdir(cache.constData(), 0700);
    // Only a folder of the user's alone: one that another may write in, or
    // made by another (a link planted where it was missing), would let them
    // choose where the copy goes or take it away.
    struct stat st;
    if (!folder.open(cache) || ::fstat(folder.fd.get(), &st) != 0)
        return false;
    if (st.st_uid != ::geteuid() || (st.st_mode & 022) != 0) {
        errno = EACCES;
        return false;
    }
    return true;
}

// A whole, synced copy of the old bytes, "<name>.kelvane-copy-<pid>" beside
// the file where the folder takes it, else in the user's cache folder.
class Copy {
public:
    Copy(const QString& path, const Folder* beside, int from, qint64 size)
    {
        const QByteArray suffix = ".kelvane-copy-" + QByteArray::number(::getpid());
        int error = EACCES;
        if (beside) {
            if (make(*beside, beside->base, from, size, suffix))
                return;
            error = errno;
        }
        if (openCache(m_cache)) {
            // Copies cut short by a kill are never a user's to keep.
            removeLeftovers(m_cache);
            if (make(m_cache, beside ? beside->base : QByteArray("kelvane"), from, size, suffix))
                return;
            if (error == EACCES || error == EPERM || error == EROFS)
                error = errno;
        }
        fail(path, QStringLiteral("no copy of the old bytes could be kept: ") + qt_error_string(error));
    }
    ~Copy() { remove(); }
    Copy(const Copy&) = delete;
    Copy& operator=(const Copy&) = delete;

    int fd() const { return m_file.get(); }
    QString shown() const { return m_folder ? m_folder->shown(m_name) : QString(); }
    // Left for the user, as the file could not be given its old bytes back.
    void keep() { m_kept = true; }
    void remove()
    {
        if (!m_folder || m_kept)
            return;
        ::unlinkat(m_folder->fd.get(), m_name.constData(), 0);
        m_folder->sync();
        m_folder = nullptr;
    }

private:
    bool make(const Folder& folder, const QByteArray& base, int from, qint64 size, const QByteArray& suffix)
    {
        // Written under a passing name and given its own only once whole:
        // a copy cut short by a kill must not pass for the old text.
        const int at = folder.fd.get();
        m_file.reset(makeTemporary(at, m_name, O_RDWR, 0600));
        if (!m_file.valid())
            return false;
        m_folder = &folder;
        bool made = copyBytes(from, m_file.get(), size) && syncData(m_file.get());
        if (made) {
            const QByteArray temporary = m_name;
            const QByteArray name = base.left(std::max<qsizetype>(1, NAME_MAX - suffix.size() - 2)) + suffix;
            made = false;
            for (int n = 1; n < 10 && !made; ++n) {
                const QByteArray next = n == 1 ? name : name + '-' + QByteArray::number(n);
                made = placeNew(at, temporary, next) == 0;
                if (made)
                    m_name = next;
                else if (errno != EEXIST)
                    break;
            }
        }
        if (made) {
            folder.sync();
            return true;
        }
        const int error = errno;
        remove();
        m_file.reset(-1);
        errno = error;
        return false;
    }

    Folder m_cache;
    Descriptor m_file;
    QByteArray m_name;
    const Folder* m_folder = nullptr;
    bool m_kept = false;
};

// One write in place of a file at a time: a save given up and still putting
// the old bytes back would write them over the next one's new bytes, and the
// next one's copy would hold neither text.
std::mutex turnsMutex;
std::condition_variable turnsEnded;
std::vector<std::pair<dev_t, ino_t>> filesInPlace;

class Turn {
public:
    Turn(const QString& path, const struct stat& file) : m_file(file.st_dev, file.st_ino)
    {
        std::unique_lock<std::mutex> lock(turnsMutex);
        while (std::find(filesInPlace.begin(), filesInPlace.end(), m_file) != filesInPlace.end()) {
            // Abandoning sets a flag without a word to us: looked at now and then.
            if (writeAbandoned())
                fail(path, QStringLiteral("the save was abandoned"));
            turnsEnded.wait_for(lock, std::chrono::milliseconds(50));
        }
        filesInPlace.push_back(m_file);
    }
    ~Turn()
    {
        {
            const std::lock_guard<std::mutex> lock(turnsMutex);
            filesInPlace.erase(std::find(filesInPlace.begin(), filesInPlace.end(), m_file));
        }
        turnsEnded.notify_all();
    }
    Turn(const Turn&) = delete;
    Turn& operator=(const Turn&) = delete;

private:
    std::pair<dev_t, ino_t> m_file;
};

// Writes over the old bytes through the file's own descriptor, so that its
// every name, its owner, its permissions and attributes stay.
void writeInPlace(const QString& path, const Folder* folder, Descriptor& file, bool readable, const struct stat& was,
                  const QByteArray& bytes)
{
    if (!readable)
        fail(path, QStringLiteral("the old bytes cannot be read to keep a copy of them"));
    const int fd = file.get();
    const Turn turn(path, was);
    // As the write before ours left it.
    struct stat old;
    if (::fstat(fd, &old) != 0)
        failWith(path, errno);
    const qint64 oldSize = old.st_size;
    const qint64 size = bytes.size();
    // What the reservation took beyond the old end goes back on failure.
    const auto giveBack = [&] { (void)::ftruncate(fd, off_t(oldSize)); };
    if (!reserve(fd, oldSize, size)) {
        const int error = errno;
        giveBack();
        failWith(path, error);
    }
    std::optional<Copy> copy;
    try {
        copy.emplace(path, folder, fd, oldSize);
    } catch (...) {
        giveBack();
        throw;
    }
    if (writeAbandoned()) {
        giveBack();
        fail(path, QStringLiteral("the save was abandoned"));
    }
    int error = 0;
    bool abandoned = false;
    bool restored = true;
    {
        HeldSignals held;
        // In pieces, so that a save given up half way (Cancel, the program's
        // end, which waits only a moment) gets the old bytes back at once.
        qint64 touched = 0; // the old bytes that may have changed
        bool written = true;
        for (qint64 at = 0; written && at < size; at += piece) {
            abandoned = writeAbandoned();
            const qint64 n = std::min(piece, size - at);
            touched = at + n;
            written = !abandoned && writeAll(fd, bytes.constData() + at, n, at);
            if (written)
                ++piecesInPlace;
        }
        if (written) {
            touched = oldSize;
            written = (size >= oldSize || ::ftruncate(fd, off_t(size)) == 0) && syncData(fd);
        }
        if (written) {
            copy->remove();
        } else {
            error = errno;
            restored = copyBytes(copy->fd(), fd, std::min(touched, oldSize), true) && ::ftruncate(fd, off_t(oldSize)) == 0
                && syncData(fd);
            if (restored)
                copy->remove();
            else
                copy->keep();
        }
    }
    if (!error && !abandoned) {
        if (!file.close())
            failWith(path, errno);
        return;
    }
    const QString why = abandoned ? QStringLiteral("the save was abandoned") : qt_error_string(error);
    if (!restored)
        fail(path, why + QStringLiteral("; the old bytes are in ") + copy->shown());
    fail(path, why);
}

enum class Atomic { Done, Refused, NoRoom, Failed };

Atomic refusedFor(int error)
{
    switch (error) {
    case EACCES:
    case EPERM:
    case EROFS:
    case EBUSY:
        return Atomic::Refused;
    case ENOSPC:
    case EDQUOT:
    case ENAMETOOLONG:
        return Atomic::NoRoom;
    default:
        return Atomic::Failed;
    }
}

// The new bytes in a file of their own in the folder, then renamed over the
// old file, or onto the free name where `old` is null. Refused where the
// folder takes no new file or the new one cannot be the old one's twin; no
// room where the new file cannot be made or filled: the caller may then
// write in place.
Atomic writeAtomically(const QString& path, const QByteArray& name, const Folder& folder, int oldFd,
                       const struct stat* old, const QByteArray& bytes)
{
    removeLeftovers(folder);
    const int at = folder.fd.get();
    QByteArray temporary;
    // An old file's permissions come below; until then it is ours alone.
    Descriptor file(makeTemporary(at, temporary, O_WRONLY, old ? 0600 : 0666));
    if (!file.valid()) {
        const Atomic why = refusedFor(errno);
        if (old && why != Atomic::Failed)
            return why;
        failWith(path, errno);
    }

    const auto drop = [&](int error) {
        ::unlinkat(at, temporary.constData(), 0);
        errno = error;
    };
    if (!writeAll(file.get(), bytes.constData(), bytes.size(), 0)) {
        const int error = errno;
        drop(error);
        if (old && refusedFor(error) == Atomic::NoRoom)
            return Atomic::NoRoom;
        failWith(path, error);
    }
    // After the bytes: a write by another than the superuser clears the
    // set-user-ID bit and capabilities.
    if (old && !makeTwin(oldFd, *old, file.get())) {
        drop(0);
        return Atomic::Refused;
    }
    if (!(old ? ::fsync(file.get()) == 0 : syncData(file.get())) || !file.close()) {
        const int error = errno;
        drop(error);
        failWith(path, error);
    }
    if (writeAbandoned()) {
        drop(0);
        fail(path, QStringLiteral("the save was abandoned"));
    }
    // Only the file that the name reached is replaced, and a new file
    // replaces nothing that appeared meanwhile.
    struct stat now;
    if (old
        && (::stat(name.constData(), &now) != 0 || !sameFile(now, *old)
            || ::fstatat(at, folder.base.constData(), &now, AT_SYMLINK_NOFOLLOW) != 0 || !sameFile(now, *old))) {
        drop(0);
        fail(path, QStringLiteral("the file was replaced while it was saved"));
    }
    if ((old ? ::renameat(at, temporary.constData(), at, folder.base.constData())
             : placeNew(at, temporary, folder.base))
        != 0) {
        const int error = errno;
        drop(error);
        if (old && refusedFor(error) == Atomic::Refused)
            return Atomic::Refused;
        failWith(path, error);
    }
    folder.sync();
    return Atomic::Done;
}

} // namespace

QByteArray readFile(const QString& path, qint64 limit)
{
    const QByteArray name = QFile::encodeName(path);
    // A device is refused before it is opened, as opening one can act on
    // it; then, without blocking (a pipe with no writer would wait for one
    // for good), the opened file is checked, so that nothing can be swapped
    // in between.
    struct stat st;
    if (::stat(name.constData(), &st) == 0 && !S_ISREG(st.st_mode))
        fail(path, notPlain);
    Descriptor file(openPath(name, O_RDONLY | O_NONBLOCK));
    checkOpened(path, file, st);
    if (st.st_size > limit)
        fail(path, tooLarge);
    // A file that grows while it is read (a live log) gives what it held
    // when the read began; one that says it is empty and yields bytes (as
    // /proc's do) holds text of an unknown size.
    const qint64 size = st.st_size;
    QByteArray bytes(size + 1, Qt::Uninitialized);
    const qint64 got = readUpTo(file.get(), bytes.data(), size + 1, 0);
    if (got < 0)
        failWith(path, errno);
    if (got > size && size == 0)
        fail(path, QStringLiteral("more bytes than the file's size said"));
    bytes.truncate(std::min(got, size));
    return bytes;
}

void writeFile(const QString& path, const QByteArray& bytes)
{
    const QByteArray name = QFile::encodeName(path);
    struct stat old;
    // Checked before the file is opened: opening a device can act on it.
    // The kernel follows the name's links, /proc's (as /dev/stdout) too.
    if (::stat(name.constData(), &old) == 0) {
        if (!S_ISREG(old.st_mode))
            fail(path, notPlain);
    } else if (errno != ENOENT) {
        failWith(path, errno);
    } else if (::lstat(name.constData(), &old) != 0) {
        if (errno != ENOENT)
            failWith(path, errno);
        // Nothing at the name: a new file in the folder the name is in.
        Folder folder;
        if (!folder.open(folderOf(name)))
            failWith(path, errno);
        folder.base = baseOf(name);
        writeAtomically(path, name, folder, -1, nullptr, bytes);
        return;
    }
    // Opened by the name, as a shell's redirect opens it: the kernel follows
    // the links and applies its link and sticky-folder protections (which
    // act on O_CREAT); a dangling link's target is made where the kernel
    // lets it be.
    const bool dangling = !S_ISREG(old.st_mode);
    Descriptor file(openPath(name, O_RDWR | O_CREAT | O_NONBLOCK, 0666));
    const bool readable = file.valid();
    if (!readable && errno == EACCES)
        file.reset(openPath(name, O_WRONLY | O_CREAT | O_NONBLOCK, 0666));
    // The file itself may not be written: not by a new one in its place either.
    checkOpened(path, file, old);

    Folder folder;
    const bool reached = reachedFolder(folder, file.get(), old, name);
    try {
        // Another name of the file would keep the old text under a new file.
        Atomic done = Atomic::Refused;
        if (reached && old.st_nlink == 1)
            done = writeAtomically(path, name, folder, file.get(), &old, bytes);
        if (done != Atomic::Done)
            writeInPlace(path, reached ? &folder : nullptr, file, readable, old, bytes);
    } catch (...) {
        // The empty file made for a dangling link goes again.
        struct stat now;
        if (dangling && reached && ::fstatat(folder.fd.get(), folder.base.constData(), &now, AT_SYMLINK_NOFOLLOW) == 0
            && sameFile(now, old) && now.st_size == 0)
            ::unlinkat(folder.fd.get(), folder.base.constData(), 0);
        throw;
    }
}

void waitForWritesInPlace()
{
    waitAtExit();
}

bool somethingAt(const QString& path)
{
    const QByteArray name = QFile::encodeName(path);
    struct stat st;
    if (::stat(name.constData(), &st) == 0)
        return S_ISREG(st.st_mode);
    return errno != ENOENT && errno != ENOTDIR && ::lstat(name.constData(), &st) == 0;
}

} // namespace kelvane::posix
