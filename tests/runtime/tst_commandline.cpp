// SPDX-FileCopyrightText: 2026 Seed 814351b9 maintainers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "runtime/commandline.h"

#include "support/process.h"

#include <QDir>
#include <QFileInfo>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Handed to every parse in whatIsTakenForTheFile; the child process tests get their usage from the
// programs themselves.
const runtime::Usage kelvaneUsage{"", true};

// The environment of a terminal with no display at all: a program that
// reaches for one ends at once.
QProcessEnvironment noDisplay(const QString& locale)
{
    // Starting from the system's environment keeps what the programs may need to load at all, such
    // as library paths; only the display and language settings are changed.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("DISPLAY"));
    env.remove(QStringLiteral("WAYLAND_DISPLAY"));
    // LANGUAGE can outrank the locale variables when translations are chosen, so a value left over
    // from the tester's shell could turn an English row Greek.
    env.remove(QStringLiteral("LANGUAGE"));
    // The xcb plugin needs an X server, and with DISPLAY gone it finds none. A -platform argument
    // outranks this variable, which is how the rows of startsWithWhatItTakes still come up.
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    env.insert(QStringLiteral("LANG"), locale);
    // LC_ALL overrides LANG and the single LC_ variables, so the row's locale holds whatever the
    // system's environment says.
    env.insert(QStringLiteral("LC_ALL"), locale);
    return env;
}

// Every name other than "kelvane" gives the second path, so a row has to spell the name exactly.
// Both macros must expand to string literals, as QStringLiteral takes nothing else.
QString program(const QString& name)
{
    return name == QLatin1String("kelvane") ? QStringLiteral(KT_KELVANE) : QStringLiteral(KT_TOBRIN);
}

} // namespace

class tst_commandline : public QObject {
    Q_OBJECT

private slots:
    void whatIsTakenForTheFile_data();
    void whatIsTakenForTheFile();
    void answersWithoutADisplay_data();
    void answersWithoutADisplay();
    void startsWithWhatItTakes_data();
    void startsWithWhatItTakes();
    void endsWithoutADisplay_data();
    void endsWithoutADisplay();
};

// The arguments leave out the program's name, which the test puts in front. The expected file is
// written relative to the current folder, and an empty one means that no file was given.
void tst_commandline::whatIsTakenForTheFile_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("file");
    QTest::newRow("none") << QStringList{} << QString();
    QTest::newRow("relative") << QStringList{"a.txt"} << "a.txt";
    // In a current folder /work the result must be /work/a.txt, with no trace of the folder x.
    QTest::newRow("dots cleaned") << QStringList{"./x/../a.txt"} << "a.txt";
    QTest::newRow("absolute") << QStringList{"/tmp/b.txt"} << "/tmp/b.txt";
    // The -- ends the options, so the name behind it is a file in spite of its dash, and the --
    // itself is not taken for one.
    QTest::newRow("a dash after --") << QStringList{"--", "-a.txt"} << "-a.txt";
    QTest::newRow("Greek name") << QStringList{"σημειώσεις.txt"} << "σημειώσεις.txt";
    // Qt's own options and their values are the application object's.
    QTest::newRow("-platform") << QStringList{"-platform", "offscreen", "a.txt"} << "a.txt";
    QTest::newRow("-session") << QStringList{"-session", "1234", "a.txt"} << "a.txt";
    // The value is joined to the option here, so nothing is left over to be a file.
    QTest::newRow("--style=") << QStringList{"--style=fusion"} << QString();
    // Unlike -platform, -reverse takes no value, and it may stand behind the file.
    QTest::newRow("-reverse") << QStringList{"a.txt", "-reverse"} << "a.txt";
}

void tst_commandline::whatIsTakenForTheFile()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, file);
    const runtime::CommandLine line =
        runtime::parseCommandLine(QStringList{QStringLiteral("kelvane")} + arguments, kelvaneUsage);
    // A status of -1 means that the program should go on and start. Arguments that end it give an
    // exit code instead: 0 for help and version, 2 for a mistake.
    QCOMPARE(line.status, -1);
    QVERIFY(line.output.isEmpty());
    QVERIFY(line.error.isEmpty());
    // The empty case is kept apart because absoluteFilePath of an empty name gives the current
    // folder, not nothing. An absolute name such as /tmp/b.txt passes through unchanged.
    const QString expected = file.isEmpty() ? QString() : QDir::toNativeSeparators(QDir::current().absoluteFilePath(file));
    // cleanPath works with forward slashes, so the native separators are put back after it.
    QCOMPARE(line.file, QDir::toNativeSeparators(QDir::cleanPath(expected)));
}

// Rows with status 0 expect text on the standard output and nothing on the error output; rows with
// status 2 expect the reverse. Both texts are compared whole, so spaces and line ends count.
void tst_commandline::answersWithoutADisplay_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("locale");
    QTest::addColumn<int>("status");
    // %1 is the program as it was started.
    QTest::addColumn<QString>("output");
    QTest::addColumn<QString>("error");

    const QString en = QStringLiteral("en_US.UTF-8");
    const QString el = QStringLiteral("el_GR.UTF-8");
    const QString kelvaneHelp = QStringLiteral("Usage: %1 [options] [file]\n"
                                               "Rich text editor with a Greek user interface.\n"
                                               "\n"
                                               "Options:\n"
                                               "  -h, --help     Displays help on commandline options.\n"
                                               "  -v, --version  Displays version information.\n"
                                               "\n"
                                               "Arguments:\n"
                                               "  file           The text file to open.\n");
    QTest::newRow("kelvane --help") << "kelvane" << QStringList{"--help"} << en << 0 << kelvaneHelp << QString();
    // Help wins over a file given beside it: the text is printed and nothing is opened.
    QTest::newRow("kelvane -h a.txt") << "kelvane" << QStringList{"-h", "a.txt"} << en << 0 << kelvaneHelp
                                      << QString();
    // The argument's name is translated too, and its padding shrinks to match: "file" and 11
    // blanks or "αρχείο" and 9 both put the description in the same column.
    QTest::newRow("kelvane --help, Greek")
        << "kelvane" << QStringList{"--help"} << el << 0
        << QStringLiteral("Χρήση: %1 [επιλογές] [αρχείο]\n"
                          "Επεξεργαστής εμπλουτισμένου κειμένου με ελληνικό περιβάλλον.\n"
                          "\n"
                          "Επιλογές:\n"
                          "  -h, --help     Εμφανίζει βοήθεια για τις επιλογές της γραμμής εντολών.\n"
                          "  -v, --version  Εμφανίζει τις πληροφορίες έκδοσης.\n"
                          "\n"
                          "Ορίσματα:\n"
                          "  αρχείο         Το αρχείο κειμένου που θα ανοίξει.\n")
        << QString();
    QTest::newRow("kelvane --version") << "kelvane" << QStringList{"--version"} << en << 0
                                       << QStringLiteral("Kelvane " KT_VERSION "\n") << QString();
    QTest::newRow("kelvane -v, Greek") << "kelvane" << QStringList{"-v"} << el << 0
                                       << QStringLiteral("Kelvane " KT_VERSION "\n") << QString();
    // This program takes no file, so its usage line has no [file] and the Arguments section is
    // missing.
    QTest::newRow("tobrin --help") << "tobrin" << QStringList{"--help"} << en << 0
                                   << QStringLiteral("Usage: %1 [options]\n"
                                                     "Exercise form: a text's font, a date and a clock.\n"
                                                     "\n"
                                                     "Options:\n"
                                                     "  -h, --help     Displays help on commandline options.\n"
                                                     "  -v, --version  Displays version information.\n")
                                   << QString();
    QTest::newRow("tobrin --version") << "tobrin" << QStringList{"--version"} << en << 0
                                      << QStringLiteral("Tobrin " KT_VERSION "\n") << QString();

    // The message names the option without its dashes, and the valid file after it doesn't save
    // the start.
    QTest::newRow("unknown option") << "kelvane" << QStringList{"--bogus", "a.txt"} << en << 2 << QString()
                                    << "kelvane: Unknown option 'bogus'.\n";
    QTest::newRow("unknown option, Greek") << "kelvane" << QStringList{"-x"} << el << 2 << QString()
                                           << "kelvane: Άγνωστη επιλογή 'x'.\n";
    QTest::newRow("a second file") << "kelvane" << QStringList{"a.txt", "b.txt"} << en << 2 << QString()
                                   << "kelvane: Opens one file only; also given: 'b.txt'.\n";
    QTest::newRow("a second file, Greek") << "kelvane" << QStringList{"a.txt", "b.txt"} << el << 2 << QString()
                                          << "kelvane: Ανοίγει ένα μόνο αρχείο· δόθηκε και το 'b.txt'.\n";
    // An empty argument is a mistake, while no argument at all is a normal start without a file.
    QTest::newRow("an empty name") << "kelvane" << QStringList{""} << en << 2 << QString()
                                   << "kelvane: The file name is empty.\n";
    // The option stands last, so nothing is left to be its value.
    QTest::newRow("a value missing") << "kelvane" << QStringList{"a.txt", "-style"} << en << 2 << QString()
                                     << "kelvane: Missing value after '-style'.\n";
    QTest::newRow("a value to a switch") << "kelvane" << QStringList{"--version=2"} << en << 2 << QString()
                                         << "kelvane: Unexpected value after '--version'.\n";
    QTest::newRow("tobrin with a file") << "tobrin" << QStringList{"a.txt"} << en << 2 << QString()
                                        << "tobrin: Takes no file: 'a.txt'.\n";
    QTest::newRow("tobrin with a file, Greek") << "tobrin" << QStringList{"a.txt"} << el << 2 << QString()
                                               << "tobrin: Δεν δέχεται αρχείο: 'a.txt'.\n";
    // Only the part before the equals sign is reported as the option's name.
    QTest::newRow("tobrin, unknown option") << "tobrin" << QStringList{"--file=a.txt"} << en << 2 << QString()
                                            << "tobrin: Unknown option 'file'.\n";
}

void tst_commandline::answersWithoutADisplay()
{
    QFETCH(QString, name);
    QFETCH(QStringList, arguments);
    QFETCH(QString, locale);
    QFETCH(int, status);
    QFETCH(QString, output);
    QFETCH(QString, error);

    testsupport::Spawn how;
    how.environment = noDisplay(locale);
    // Far more than an answer needs, so that a slow machine doesn't fail the test while a hanging
    // program still does.
    how.deadlineMs = 30000;
    const testsupport::Ran ran = testsupport::runProcess(program(name), arguments, how);
    const QString err = QString::fromUtf8(ran.err);
    // Checked before the exit code, which means nothing for a program that has not ended. What the
    // program wrote to its error output serves as the failure message.
    QVERIFY2(ran.ended, qPrintable(err));
    QVERIFY(!ran.crashed);
    QVERIFY2(ran.code == status, qPrintable(err));
    QCOMPARE(err, error);
    // The help text names the program by the full path it was started with, while errors use the
    // short name. arg() warns when the text has no place marker, hence the test for %1.
    QCOMPARE(QString::fromUtf8(ran.out), output.contains(QLatin1String("%1")) ? output.arg(program(name)) : output);
}

// Arguments that start the program: it comes up and stays, taking Qt's own
// options as the toolkit does (here -platform, without which it would find
// no display).
void tst_commandline::startsWithWhatItTakes_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QStringList>("arguments");
    QTest::newRow("kelvane with a file") << "kelvane" << QStringList{"-platform", "offscreen", "a.txt"};
    // The folder holds only a.txt, so this start must survive a name that doesn't exist yet. It
    // also covers the spelling of the option with two dashes.
    QTest::newRow("kelvane with a missing file") << "kelvane" << QStringList{"--platform", "offscreen", "new.txt"};
    QTest::newRow("kelvane alone") << "kelvane" << QStringList{"-platform", "offscreen"};
    QTest::newRow("tobrin alone") << "tobrin" << QStringList{"-platform", "offscreen"};
}

void tst_commandline::startsWithWhatItTakes()
{
    QFETCH(QString, name);
    QFETCH(QStringList, arguments);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QFile file(dir.filePath(QStringLiteral("a.txt")));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("a\n");
    // Closing writes the buffered text to disk before the program starts and may read it.
    file.close();

    testsupport::Spawn how;
    how.environment = noDisplay(QStringLiteral("en_US.UTF-8"));
    // The rows name their files without a folder, so the program has to run in the folder where
    // a.txt was made.
    how.folder = dir.path();
    // A passing row lasts the whole three seconds, since staying alive until the deadline is what
    // is tested.
    how.deadlineMs = 3000;
    const testsupport::Ran ran = testsupport::runProcess(program(name), arguments, how);
    // A program that could not be started has not ended either, so without this check the next one
    // could pass for the wrong reason.
    QVERIFY2(ran.started, ran.err.constData());
    QVERIFY2(!ran.ended, qPrintable(QStringLiteral("ended with %1: %2").arg(ran.code).arg(QString::fromUtf8(ran.err))));
}

void tst_commandline::endsWithoutADisplay_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("platform"); // QT_QPA_PLATFORM; empty: unset
    QTest::addColumn<QString>("display");  // DISPLAY; empty: unset
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("error"); // %1 is the display
    const QString en = QStringLiteral("en_US.UTF-8");
    const QString el = QStringLiteral("el_GR.UTF-8");
    const QString unset = QStringLiteral("No display to show the window on: DISPLAY is not set.");
    const QString unserved = QStringLiteral("Cannot connect to the display '%1'.");
    // A display that no X server serves here.
    QString nobody;
    for (int n = 987; nobody.isEmpty() && n < 1100; ++n)
        if (!QFileInfo::exists(QStringLiteral("/tmp/.X11-unix/X%1").arg(n)))
            nobody = QStringLiteral(":%1").arg(n);
    for (const QString& name : {QStringLiteral("kelvane"), QStringLiteral("tobrin")}) {
        const QByteArray n = name.toLatin1();
        QTest::addRow("%s, no DISPLAY", n.constData()) << name << QString() << QString() << en << unset;
        QTest::addRow("%s, no DISPLAY, xcb asked for", n.constData())
            << name << QStringLiteral("xcb") << QString() << en << unset;
        QTest::addRow("%s, a DISPLAY nobody serves", n.constData()) << name << QString() << nobody << en << unserved;
        QTest::addRow("%s, no DISPLAY, Greek", n.constData())
            << name << QString() << QString() << el
            << QStringLiteral("Δεν υπάρχει οθόνη για να εμφανιστεί το παράθυρο: η μεταβλητή DISPLAY δεν έχει οριστεί.");
        QTest::addRow("%s, a DISPLAY nobody serves, Greek", n.constData())
            << name << QStringLiteral("xcb") << nobody << el
            << QStringLiteral("Δεν είναι δυνατή η σύνδεση με την οθόνη '%1'.");
    }
}

// With no display to reach the programs end at once with one line that
// names it, status 1 and no core.
void tst_commandline::endsWithoutADisplay()
{
#ifndef Q_OS_LINUX
    QSKIP("the programs reach X displays only on Linux here");
#else
    QFETCH(QString, name);
    QFETCH(QString, platform);
    QFETCH(QString, display);
    QFETCH(QString, locale);
    QFETCH(QString, error);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    testsupport::Spawn how;
    how.environment = noDisplay(locale);
    how.environment.remove(QStringLiteral("QT_QPA_PLATFORM"));
    if (!platform.isEmpty())
        how.environment.insert(QStringLiteral("QT_QPA_PLATFORM"), platform);
    if (!display.isEmpty())
        how.environment.insert(QStringLiteral("DISPLAY"), display);
    // A core would land here.
    how.folder = dir.path();
    how.deadlineMs = 30000;
    const QStringList arguments = name == QLatin1String("kelvane") ? QStringList{QStringLiteral("a.txt")} : QStringList{};
    const testsupport::Ran ran = testsupport::runProcess(program(name), arguments, how);
    const QString err = QString::fromUtf8(ran.err);
    QVERIFY2(ran.ended, qPrintable(err));
    QVERIFY2(!ran.crashed, qPrintable(err));
    QCOMPARE(ran.code, 1);
    QCOMPARE(err, name + QStringLiteral(": ") + (error.contains(QLatin1String("%1")) ? error.arg(display) : error)
                      + u'\n');
    QVERIFY(ran.out.isEmpty());
    QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList());
#endif
}

// The test itself needs no display: it creates only a core application, and windows belong to the
// child processes.
QTEST_GUILESS_MAIN(tst_commandline)
#include "tst_commandline.moc"
