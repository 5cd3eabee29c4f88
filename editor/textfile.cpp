#include "textfile.h"

#include "runtime/failure.h"

#include <QFile>
#include <QSaveFile>

#include <algorithm>
#include <atomic>

#ifdef Q_OS_UNIX
#include <QRandomGenerator>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>
#endif

namespace kelvane {

namespace {

// bench_readlimit, Release build: opening a file and saving it again peaks
// at about 5.6 (Greek lines) to 8.4 (Latin lines) times the file's bytes,
// 10 times for one long line. The limit leaves the text area at most half
// of the machine's memory at that worst rate.
constexpr qint64 bytesPerFileByte = 10;
// The text area counts positions in int; and beyond this a file takes
// minutes to lay out, whatever the memory.
constexpr qint64 ceiling = qint64(1) << 30;

std::atomic<qint64> limitOfTheCaller{0};

[[noreturn]] void fail(const QString& path, const QString& why)
{
    throw runtime::Failure(path + QStringLiteral(": ") + why);
}

qint64 physicalMemory()
{
#if defined(Q_OS_UNIX) && defined(_SC_PHYS_PAGES) && defined(_SC_PAGESIZE)
    const long pages = ::sysconf(_SC_PHYS_PAGES);
    const long pageSize = ::sysconf(_SC_PAGESIZE);
    if (pages > 0 && pageSize > 0)
        return qint64(pages) * pageSize;
#endif
    // Unknown: the memory of a small machine.
    return qint64(4) << 30;
}

qint64 limitOfTheMachine()
{
    qint64 memory = physicalMemory();
    if constexpr (sizeof(void*) < 8)
        memory = std::min(memory, qint64(2) << 30);
    return std::min(ceiling, memory / 2 / bytesPerFileByte);
}

DecodedText decodeText(const QString& path, const QByteArray& bytes)
{
    std::optional<DecodedText> decoded = decodeBytes(bytes);
    if (!decoded)
        fail(path, QStringLiteral("not text in any encoding known here"));
    return std::move(*decoded);
}

QByteArray encodeText(const QString& path, const QString& text, Encoding encoding)
{
    std::optional<QByteArray> bytes = encodeIn(text, encoding);
    if (!bytes)
        fail(path, QStringLiteral("a character that ") + encodingName(encoding) + QStringLiteral(" cannot hold"));
    return std::move(*bytes);
}

const QString notPlain = QStringLiteral("not a plain file");
const QString tooLarge = QStringLiteral("larger than the text area can hold");
const QString grew = QStringLiteral("more bytes than the file's size said");

#ifdef Q_OS_UNIX

QString lastError()
{
    return qt_error_string(errno);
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

int openPath(const QByteArray& name, int how, mode_t mode = 0)
{
    int fd;
    do
        fd = ::open(name.constData(), how | O_CLOEXEC | O_NOCTTY, mode);
    while (fd < 0 && errno == EINTR);
    return fd;
}

bool writeAll(int fd, const char* data, qint64 size, qint64 offset)
{
    while (size > 0) {
        const ssize_t n = ::pwrite(fd, data, size_t(std::min<qint64>(size, qint64(1) << 30)), off_t(offset));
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
        const ssize_t n =
            ::pread(fd, data + got, size_t(std::min<qint64>(size - got, qint64(1) << 30)), off_t(offset + got));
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

// O_NONBLOCK served the opening only.
bool blocking(int fd)
{
    const int status = ::fcntl(fd, F_GETFL);
    return status != -1 && ::fcntl(fd, F_SETFL, status & ~O_NONBLOCK) != -1;
}

bool syncData(int fd)
{
#ifdef Q_OS_LINUX
    return ::fdatasync(fd) == 0;
#else
    return ::fsync(fd) == 0;
#endif
}

QByteArray folderOf(const QByteArray& name)
{
    const qsizetype slash = name.lastIndexOf('/');
    if (slash < 0)
        return QByteArrayLiteral(".");
    return slash == 0 ? QByteArrayLiteral("/") : name.left(slash);
}

// The file a chain of symbolic links ends at, existing or not: the link
// stays a link and its target gets the text.
QByteArray followLinks(const QString& path, QByteArray name)
{
    for (int hops = 0; hops < 40; ++hops) {
        struct stat st;
        if (::lstat(name.constData(), &st) != 0 || !S_ISLNK(st.st_mode))
            return name;
        QByteArray target(qsizetype(std::max<off_t>(st.st_size, 4096)) + 1, Qt::Uninitialized);
        const ssize_t n = ::readlink(name.constData(), target.data(), size_t(target.size()));
        if (n < 0 || n >= target.size())
            fail(path, lastError());
        target.truncate(n);
        name = target.startsWith('/') ? target : folderOf(name) + '/' + target;
    }
    errno = ELOOP;
    fail(path, lastError());
}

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

// Writes over the old bytes through the file's own descriptor, so that its
// every name, its owner and its permissions stay. The old bytes are kept
// in memory and written back when the writing fails half way.
void writeInPlace(const QString& path, Descriptor& file, bool readable, const struct stat& old,
                  const QByteArray& bytes)
{
    const int fd = file.get();
    const qint64 oldSize = old.st_size;
    const qint64 size = bytes.size();
    if (!reserve(fd, oldSize, size))
        fail(path, lastError());

    // The whole old file where it is no larger than Open would hold; else
    // only what the new bytes cover, as the tail is cut after every write.
    const qint64 keep = oldSize <= readLimit() ? oldSize : std::min(oldSize, size);
    QByteArray backup;
    if (readable) {
        backup.resize(keep);
        if (readUpTo(fd, backup.data(), keep, 0) != keep)
            backup.clear();
    }

    if (writeAll(fd, bytes.constData(), size, 0) && (size >= oldSize || ::ftruncate(fd, off_t(size)) == 0)
        && syncData(fd) && file.close())
        return;

    const int error = errno;
    if (file.valid() && backup.size() == keep && writeAll(fd, backup.constData(), keep, 0)) {
        if (keep == oldSize)
            (void)::ftruncate(fd, off_t(oldSize));
        (void)syncData(fd);
    }
    errno = error;
    fail(path, lastError());
}

enum class Atomic { Done, Refused };

// The new text in a file of its own beside the target, then renamed over it.
// Refused when the folder will not take a new file or the rename, or the
// new file cannot have the old one's owner and permissions: the caller then
// writes in place.
Atomic writeAtomically(const QString& path, const QByteArray& target, const struct stat* old, const QByteArray& bytes)
{
    const auto refusal = [old](int error) {
        return old && (error == EACCES || error == EPERM || error == EBUSY);
    };
    // A short name of its own, so that a target of the longest name the
    // file system allows gets one too.
    const QByteArray folder = folderOf(target) + '/';
    QByteArray temporary;
    Descriptor file;
    for (int tries = 0; tries < 100 && !file.valid(); ++tries) {
        temporary = folder + ".kelvane-";
        for (int i = 0; i < 8; ++i)
            temporary += "abcdefghijklmnopqrstuvwxyz0123456789"[QRandomGenerator::global()->bounded(36)];
        // An old file's permissions come below; until then it is ours alone.
        file.reset(openPath(temporary, O_WRONLY | O_CREAT | O_EXCL, old ? 0600 : 0666));
        if (!file.valid() && errno != EEXIST) {
            if (refusal(errno))
                return Atomic::Refused;
            fail(path, lastError());
        }
    }
    if (!file.valid())
        fail(path, lastError());

    const auto drop = [&] { ::unlink(temporary.constData()); };
    if (old) {
        struct stat made;
        bool same = ::fstat(file.get(), &made) == 0;
        if (same && (made.st_uid != old->st_uid || made.st_gid != old->st_gid))
            same = ::fchown(file.get(), old->st_uid, old->st_gid) == 0;
        if (!same || ::fchmod(file.get(), old->st_mode & 07777) != 0) {
            drop();
            return Atomic::Refused;
        }
    }
    if (!writeAll(file.get(), bytes.constData(), bytes.size(), 0) || !syncData(file.get()) || !file.close()) {
        const int error = errno;
        drop();
        errno = error;
        fail(path, lastError());
    }
    if (::rename(temporary.constData(), target.constData()) != 0) {
        const int error = errno;
        drop();
        if (refusal(error))
            return Atomic::Refused;
        errno = error;
        fail(path, lastError());
    }
    return Atomic::Done;
}

#endif // Q_OS_UNIX

} // namespace

qint64 readLimit()
{
    const qint64 own = limitOfTheCaller.load();
    if (own > 0)
        return own;
    static const qint64 machine = limitOfTheMachine();
    return machine;
}

void setReadLimit(qint64 bytes)
{
    limitOfTheCaller.store(std::max<qint64>(bytes, 0));
}

DecodedText readTextFile(const QString& path)
{
    if (path.isEmpty())
        fail(path, QStringLiteral("no file name"));
    const qint64 limit = readLimit();
    QByteArray bytes;
#ifdef Q_OS_UNIX
    {
        const QByteArray name = QFile::encodeName(path);
        // A device is refused before it is opened, as opening one can act
        // on it; then, without blocking (a pipe with no writer would wait
        // for one for good), the opened file is checked, so that nothing
        // can be swapped in between.
        struct stat st;
        if (::stat(name.constData(), &st) == 0 && !S_ISREG(st.st_mode))
            fail(path, notPlain);
        Descriptor file(openPath(name, O_RDONLY | O_NONBLOCK));
        if (!file.valid())
            fail(path, lastError());
        if (::fstat(file.get(), &st) != 0)
            fail(path, lastError());
        if (!S_ISREG(st.st_mode))
            fail(path, notPlain);
        if (!blocking(file.get()))
            fail(path, lastError());
        if (st.st_size > limit)
            fail(path, tooLarge);
        // One byte more than the size said shows a file that grows, or one
        // that tells size 0 and yields bytes (as /proc's do), at once.
        const qint64 size = st.st_size;
        bytes.resize(size + 1);
        const qint64 got = readUpTo(file.get(), bytes.data(), size + 1, 0);
        if (got < 0)
            fail(path, lastError());
        if (got > size)
            fail(path, grew);
        bytes.truncate(got);
    }
#else
    {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            fail(path, file.errorString());
        if (file.isSequential())
            fail(path, notPlain);
        const qint64 size = file.size();
        if (size > limit)
            fail(path, tooLarge);
        bytes = file.read(size + 1);
        if (file.error() != QFileDevice::NoError)
            fail(path, file.errorString());
        if (bytes.size() > size)
            fail(path, grew);
    }
#endif
    return decodeText(path, bytes);
}

void writeTextFile(const QString& path, const QString& text, Encoding encoding)
{
    if (path.isEmpty())
        fail(path, QStringLiteral("no file name"));
    const QByteArray bytes = encodeText(path, text, encoding);
#ifdef Q_OS_UNIX
    const QByteArray name = QFile::encodeName(path);
    struct stat old;
    // Checked before the file is opened: opening a device can act on it.
    // The name itself first: stat() follows the links of /proc (as
    // /dev/stdout) to pipes that readlink() gives no path for.
    if (::stat(name.constData(), &old) == 0 && !S_ISREG(old.st_mode))
        fail(path, notPlain);
    const QByteArray target = followLinks(path, name);
    if (::stat(target.constData(), &old) != 0) {
        if (errno != ENOENT)
            fail(path, lastError());
        writeAtomically(path, target, nullptr, bytes);
        return;
    }
    if (!S_ISREG(old.st_mode))
        fail(path, notPlain);
    Descriptor file(openPath(target, O_RDWR | O_NONBLOCK));
    const bool readable = file.valid();
    if (!readable && errno == EACCES)
        file.reset(openPath(target, O_WRONLY | O_NONBLOCK));
    // The file itself may not be written: not by a new one in its place either.
    if (!file.valid())
        fail(path, lastError());
    if (::fstat(file.get(), &old) != 0)
        fail(path, lastError());
    if (!S_ISREG(old.st_mode))
        fail(path, notPlain);
    if (!blocking(file.get()))
        fail(path, lastError());

    // Another name of the file would keep the old text under a new file.
    if (old.st_nlink > 1 || writeAtomically(path, target, &old, bytes) == Atomic::Refused)
        writeInPlace(path, file, readable, old, bytes);
#else
    QSaveFile file(path);
    // Unbuffered: a write cut short (a full disk) must show here, as a
    // buffered one would be lost when commit() flushes.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        fail(path, file.errorString());
    if (file.write(bytes) != bytes.size())
        fail(path, QStringLiteral("the file could not be written whole"));
    if (!file.commit())
        fail(path, file.errorString());
#endif
}

} // namespace kelvane
