// SPDX-FileCopyrightText: 2026 Seed 814351b9 maintainers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "application.h"

#include "failure.h"
#include "msgbox.h"
#include "style.h"

#include <QLocale>
#include <QPointer>
#include <QSettings>
#include <QTemporaryDir>
#include <QTranslator>

namespace runtime {

namespace {

int g_untrapped = 0;

void tellUser(const QString& detail)
{
    ++g_untrapped;
    QString text = QStringLiteral("Παρουσιάστηκε ένα απρόβλεπτο σφάλμα. "
                                  "Η ενέργεια δεν ολοκληρώθηκε, το κείμενό σας όμως είναι ανέπαφο.");
    if (!detail.isEmpty())
        text += QStringLiteral("\n\n") + detail;
    MsgBox(text, Critical, QStringLiteral("Σφάλμα"));
}

void report(std::exception_ptr failure)
{
    try {
        std::rethrow_exception(failure);
    } catch (const Failure& f) {
        tellUser(f.message());
    } catch (const std::exception& e) {
        tellUser(QString::fromLocal8Bit(e.what()));
    } catch (...) {
        tellUser(QString());
    }
}

} // namespace

Application::Application(int& argc, char** argv)
    : QApplication(argc, argv), m_settings(std::make_unique<QTemporaryDir>())
{
    // The programs keep no settings, yet Qt's file box reads and writes its
    // own in the user's Qt configuration each time it is used. Without
    // temporary space, a folder under the program's own file, which cannot
    // be made: nothing is read or kept then.
    keepSettingsIn(m_settings->isValid() ? m_settings->path()
                                         : applicationFilePath() + QStringLiteral("/settings"));
    installTranslations();
    installStyle();
}

Application::~Application() = default;

bool Application::notify(QObject* receiver, QEvent* event)
{
    // Handlers run under guard(); this catches what escapes Qt's own event
    // handlers so that nothing ends the program.
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        report(std::current_exception());
        return false;
    }
}

bool installTranslations()
{
    // One language per run: the Greek texts go in for a Greek user and come
    // out for any other, so every box speaks alike.
    // Tracked, since it goes with the application object that owned it
    // (the command line is read under one of its own).
    static QPointer<QTranslator> translator;
    if (QLocale().language() != QLocale::Greek) {
        if (translator)
            QCoreApplication::removeTranslator(translator);
        delete translator;
        return false;
    }
    if (translator)
        return true;
    auto* candidate = new QTranslator(QCoreApplication::instance());
    if (!candidate->load(QStringLiteral(":/i18n/qt_el.qm"))) {
        delete candidate;
        return false;
    }
    QCoreApplication::installTranslator(candidate);
    translator = candidate;
    return true;
}

void keepSettingsIn(const QString& folder)
{
    // On Windows and macOS the native format is the registry and
    // CFPreferences, which no path moves; elsewhere it is a file here.
    for (QSettings::Format format : {QSettings::NativeFormat, QSettings::IniFormat})
        QSettings::setPath(format, QSettings::UserScope, folder);
}

void guard(const std::function<void()>& body)
{
    try {
        body();
    } catch (...) {
        report(std::current_exception());
    }
}

int untrappedFailures()
{
    return g_untrapped;
}

} // namespace runtime
