// SPDX-FileCopyrightText: 2026 Seed 814351b9 maintainers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "editor/frmmain.h"

#include "runtime/application.h"
#include "support/filebytes.h"
#include "support/modal.h"
#include "support/process.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>

using kelvane::frmmain;

namespace {

const char* const kChild = "--open-twice";

// Everything under `folder`, hidden files too, as paths relative to it.
QStringList contents(const QString& folder)
{
    QStringList found;
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        found.append(QDir(folder).relativeFilePath(it.next()));
    return found;
}

using testsupport::readBytes;

// The child: the program's own application object, and Open twice through
// the real file box, first a bare name in the folder it starts in, then the
// full path given. Tells what it saw on stdout, one "key=value" a line.
int openTwice(int argc, char** argv)
{
    runtime::Application app(argc, argv);
    const QString second = QString::fromLocal8Bit(argv[2]);
    frmmain w;
    w.show();
    QStringList seen;
    int display = 0;
    for (const QString& name : {QStringLiteral("a.txt"), second}) {
        const QString n = QString::number(++display);
        testsupport::whenModal([&](QWidget* box) {
            auto* files = qobject_cast<QFileDialog*>(box);
            auto* edit = box->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            if (!files || !edit) {
                seen.append(QStringLiteral("unexpected=") + box->metaObject()->className());
                box->close();
                return;
            }
            seen.append(QStringLiteral("folder") + n + u'=' + files->directory().absolutePath());
            seen.append(QStringLiteral("history") + n + u'=' + files->history().join(u'|'));
            seen.append(QStringLiteral("sidebar") + n + u'=' + QUrl::toStringList(files->sidebarUrls()).join(u'|'));
            // Set, not typed: the completer's list would take the Return.
            edit->setText(name);
            QTest::keyClick(edit, Qt::Key_Return);
        });
        w.mnuopen->trigger();
        seen.append(QStringLiteral("title") + n + u'=' + w.windowTitle());
    }
    // Where Qt's file box keeps its settings, and whether it did keep them there.
    QSettings qt(QSettings::UserScope, QStringLiteral("QtProject"));
    seen.append(QStringLiteral("settings=") + qt.fileName());
    seen.append(QStringLiteral("kept=") + (qt.childGroups().contains(QStringLiteral("FileDialog")) ? u'1' : u'0'));
    std::fputs(qPrintable(seen.join(u'\n') + u'\n'), stdout);
    return 0;
}

} // namespace

class tst_nosettings : public QObject {
    Q_OBJECT

private slots:
    void openTwiceKeepsNoSettings_data();
    void openTwiceKeepsNoSettings();
};

void tst_nosettings::openTwiceKeepsNoSettings_data()
{
    QTest::addColumn<bool>("otherProgram");
    QTest::newRow("empty home") << false;
    QTest::newRow("another program's Qt settings there") << true;
}

void tst_nosettings::openTwiceKeepsNoSettings()
{
#if !defined(Q_OS_UNIX) || defined(Q_OS_MACOS)
    QSKIP("Qt keeps these settings in the registry or CFPreferences here, which no path moves");
#endif
    QFETCH(bool, otherProgram);
    QTemporaryDir home;
    QTemporaryDir work;
    QTemporaryDir cache;
    QTemporaryDir elsewhere;
    for (const char* name : {"a.txt", "b.txt"}) {
        QFile file(work.filePath(QLatin1String(name)));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(name);
    }

    // What another Qt program's file box left: its last folder, history,
    // sidebar and view, as Qt writes them.
    const QString theirs = QDir(home.path()).filePath(QStringLiteral("QtProject.conf"));
    QByteArray theirBytes;
    if (otherProgram) {
        const QByteArray url = QUrl::fromLocalFile(elsewhere.path()).toString().toUtf8();
        theirBytes = "[FileDialog]\nhistory=" + url + "\nlastVisited=" + url + "\nshortcuts=" + url
            + "\nsidebarWidth=300\nviewMode=List\n";
        QFile file(theirs);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(theirBytes);
    }
    const QStringList before = contents(home.path());

    testsupport::Spawn how;
    how.environment.insert(QStringLiteral("HOME"), home.path());
    how.environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home.path());
    // The font library's cache is the system's, not a setting of ours.
    how.environment.insert(QStringLiteral("XDG_CACHE_HOME"), cache.path());
    how.folder = work.path();
    const testsupport::Ran ran = testsupport::runSelf(
        {QLatin1String(kChild), QDir::toNativeSeparators(work.filePath(QStringLiteral("b.txt")))}, how);
    QVERIFY2(ran.ok(), ran.err.constData());

    QMap<QString, QString> seen;
    for (const QString& line : QString::fromLocal8Bit(ran.out).split(u'\n', Qt::SkipEmptyParts))
        seen.insert(line.section(u'=', 0, 0), line.section(u'=', 1));
    QVERIFY2(!seen.contains(QStringLiteral("unexpected")), qPrintable(seen.value(QStringLiteral("unexpected"))));

    // Both Opens went through: the first display in the current folder and
    // with nothing of another program's, the second in the program's folder.
    const auto path = [&](const char* name) { return QDir::toNativeSeparators(work.filePath(QLatin1String(name))); };
    QCOMPARE(seen.value(QStringLiteral("title1")), QStringLiteral("Kelvane - ") + path("a.txt"));
    QCOMPARE(seen.value(QStringLiteral("title2")), QStringLiteral("Kelvane - ") + path("b.txt"));
    QCOMPARE(seen.value(QStringLiteral("folder1")), QDir(work.path()).absolutePath());
    for (const char* key : {"history1", "sidebar1"})
        QVERIFY2(!seen.value(QLatin1String(key)).contains(elsewhere.path()), qPrintable(seen.value(QLatin1String(key))));
    QCOMPARE(seen.value(QStringLiteral("folder2")), QDir(QCoreApplication::applicationDirPath()).absolutePath());

    // Nothing read or written in the user's folder.
    QCOMPARE(contents(home.path()), before);
    if (otherProgram)
        QCOMPARE(readBytes(theirs), theirBytes);

    // Qt kept them in the program's own folder, which went with the program.
    const QString settings = seen.value(QStringLiteral("settings"));
    QVERIFY2(!settings.startsWith(home.path()), qPrintable(settings));
    QCOMPARE(seen.value(QStringLiteral("kept")), QStringLiteral("1"));
    QVERIFY2(!QFileInfo::exists(QFileInfo(settings).path()), qPrintable(settings));
}

int main(int argc, char** argv)
{
    if (argc == 3 && qstrcmp(argv[1], kChild) == 0)
        return openTwice(argc, argv);
    QApplication app(argc, argv);
    tst_nosettings test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_nosettings.moc"
