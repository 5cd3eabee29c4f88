#include "textfile.h"

#include "runtime/failure.h"

#include <QFile>
#include <QSaveFile>
#include <QStringDecoder>
#include <QStringEncoder>

namespace kelvane {

namespace {

// Stateless, so that a sequence cut short at the end is an error too; a
// leading mark is a character of the text, not something to drop or add.
constexpr QStringConverter::Flags flags =
    QStringConverter::Flag::Stateless | QStringConverter::Flag::ConvertInitialBom;

[[noreturn]] void fail(const QString& path, const QString& why)
{
    throw runtime::Failure(path + QStringLiteral(": ") + why);
}

} // namespace

QString readTextFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        fail(path, file.errorString());
    QString text;
    {
        const QByteArray bytes = file.readAll();
        if (file.error() != QFileDevice::NoError)
            fail(path, file.errorString());
        QStringDecoder decode(QStringConverter::System, flags);
        text = decode(bytes);
        if (decode.hasError())
            fail(path, QStringLiteral("not text in the system's encoding"));
    }
    return text;
}

void writeTextFile(const QString& path, const QString& text)
{
    if (path.isEmpty())
        fail(path, QStringLiteral("no file name"));
    QByteArray bytes;
    {
        QStringEncoder encode(QStringConverter::System, flags);
        bytes = encode(text);
        if (encode.hasError())
            fail(path, QStringLiteral("a character that the system's encoding cannot hold"));
    }
    QSaveFile file(path);
    // Unbuffered: a write cut short (a full disk) must show here, as a
    // buffered one would be lost when commit() flushes.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        fail(path, file.errorString());
    if (file.write(bytes) != bytes.size())
        fail(path, QStringLiteral("the file could not be written whole"));
    if (!file.commit())
        fail(path, file.errorString());
}

} // namespace kelvane
