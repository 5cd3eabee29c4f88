// SPDX-FileCopyrightText: 2026 Seed 814351b9 maintainers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "commandline.h"

#include "application.h"
#include "display.h"
#include "filename.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFileInfo>
#include <QDir>
#include <memory>

#include <cstdio>
#ifdef Q_OS_UNIX
#include <climits>
#include <unistd.h>
#endif

namespace runtime {

namespace {

QString tr(const char* text)
{
    return QCoreApplication::translate("runtime::CommandLine", text);
}

// Qt's documented options for the application object, which takes them out
// of the command line itself; a session manager restarts a program with
// -session, and -platform or -style are a user's to give.
const char* const kQtOptionsWithValue[] = {
    "platform", "platformpluginpath", "platformtheme", "plugin",   "qmljsdebugger", "qwindowgeometry",
    "qwindowicon", "qwindowtitle",   "session",       "display", "geometry",      "style",
    "stylesheet",
};
const char* const kQtSwitches[] = {"reverse", "widgetcount"};

QString firstLine(const QString& text)
{
    return text.section(QLatin1Char('\n'), 0, 0);
}

// From the folder the program was started in, by its bytes: the toolkit's
// own current path is text, and a folder's name need not be.
QString absoluteName(const QString& file)
{
#ifdef Q_OS_UNIX
    if (file.startsWith(QLatin1Char('/')))
        return QDir::cleanPath(file);
    QByteArray folder(PATH_MAX, Qt::Uninitialized);
    if (::getcwd(folder.data(), size_t(folder.size())) != nullptr) {
        folder.truncate(qsizetype(qstrlen(folder.constData())));
        return QDir::cleanPath(nameFromBytes(folder) + QLatin1Char('/') + file);
    }
#endif
    return QFileInfo(file).absoluteFilePath();
}

} // namespace

CommandLine parseCommandLine(const QStringList& arguments, const Usage& usage)
{
    QCommandLineParser parser;
    // Qt's own options have one dash and a whole word; -h and -v still work.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    parser.setApplicationDescription(tr(usage.summary));
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")},
                                  QCoreApplication::translate("QCommandLineParser",
                                                              "Displays help on commandline options."));
    const QCommandLineOption version({QStringLiteral("v"), QStringLiteral("version")},
                                     QCoreApplication::translate("QCommandLineParser",
                                                                 "Displays version information."));
    parser.addOption(help);
    parser.addOption(version);
    for (const char* name : kQtOptionsWithValue) {
        QCommandLineOption option(QLatin1String(name), QString(), QStringLiteral("value"));
        option.setFlags(QCommandLineOption::HiddenFromHelp);
        parser.addOption(option);
    }
    for (const char* name : kQtSwitches) {
        QCommandLineOption option{QLatin1String(name)};
        option.setFlags(QCommandLineOption::HiddenFromHelp);
        parser.addOption(option);
    }
    if (usage.takesFile)
        parser.addPositionalArgument(tr("file"), tr("The text file to open."), tr("[file]"));

    CommandLine line;
    const QString program = QFileInfo(arguments.value(0)).fileName();
    auto refuse = [&](const QString& why) {
        line.status = 2;
        line.error = program + QStringLiteral(": ") + firstLine(why) + QLatin1Char('\n');
        return line;
    };
    if (!parser.parse(arguments))
        return refuse(parser.errorText());
    if (parser.isSet(help)) {
        line.status = 0;
        line.output = parser.helpText();
        return line;
    }
    if (parser.isSet(version)) {
        line.status = 0;
        line.output = QCoreApplication::applicationName() + QLatin1Char(' ')
                      + QCoreApplication::applicationVersion() + QLatin1Char('\n');
        return line;
    }
    const QStringList files = parser.positionalArguments();
    if (!usage.takesFile && !files.isEmpty())
        return refuse(tr("Takes no file: '%1'.").arg(files.first()));
    if (files.size() > 1)
        return refuse(tr("Opens one file only; also given: '%1'.").arg(files.at(1)));
    if (!files.isEmpty()) {
        if (files.first().isEmpty())
            return refuse(tr("The file name is empty."));
        // From the folder the program was started in, before anything
        // could change that.
        line.file = QDir::toNativeSeparators(absoluteName(files.first()));
    }
    return line;
}

CommandLine readCommandLine(int argc, char** argv, const Usage& usage)
{
    // A core application only: it needs no display, and it is gone before
    // the real one comes, which then finds its own options still there.
    std::unique_ptr<QCoreApplication> probe;
    if (!QCoreApplication::instance())
        probe = std::make_unique<QCoreApplication>(argc, argv);
    installTranslations();
    QStringList arguments = QCoreApplication::arguments();
#ifdef Q_OS_UNIX
    // A file's name by its bytes, which the toolkit's own arguments lose
    // where they are no text.
    arguments.clear();
    for (int i = 0; i < argc; ++i)
        arguments.append(nameFromBytes(argv[i]));
#endif
    CommandLine line = parseCommandLine(arguments, usage);
    if (line.status < 0) {
        line.error = unreachableDisplay(QCoreApplication::arguments());
        if (!line.error.isEmpty())
            line.status = 1;
    }
    std::fputs(line.output.toLocal8Bit().constData(), stdout);
    std::fputs(line.error.toLocal8Bit().constData(), stderr);
    std::fflush(stdout);
    return line;
}

} // namespace runtime
