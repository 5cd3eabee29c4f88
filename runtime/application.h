// SPDX-FileCopyrightText: 2026 Seed 814351b9 maintainers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QApplication>
#include <exception>
#include <functional>
#include <memory>
#include <utility>

class QTemporaryDir;

namespace runtime {

// The program's application object. It installs the standard dialogs' texts
// for the user's language and the programs' style, keeps those dialogs'
// settings in a folder of its own that goes with it, and is the last guard
// for a failure that no handler traps.
class Application : public QApplication {
public:
    Application(int& argc, char** argv);
    ~Application() override;
    bool notify(QObject* receiver, QEvent* event) override;

private:
    std::unique_ptr<QTemporaryDir> m_settings;
};

// Points Qt's user-scope settings files (its file box's history, last
// folder, sidebar and view) at `folder`, so that none of the user's is read
// or written. Takes effect for settings opened after the call; the registry
// of Windows and the CFPreferences of macOS stay where they are.
void keepSettingsIn(const QString& folder);

// Loads the Greek texts of Qt's own dialogs and of the programs' boxes when
// the user's language is Greek, and takes them away for any other. Returns
// whether they are installed.
bool installTranslations();

// Runs a handler's body; a failure that it does not trap is told to the user
// in one message box and the program goes on.
void guard(const std::function<void()>& body);

// How many failures reached the guard since start; tests read it.
int untrappedFailures();

// Wraps a handler so that connecting it to a signal puts it under guard().
// Only the signal's arguments that the handler takes are passed on.
template <class Handler>
auto guarded(Handler handler)
{
    return [handler](auto&&... args) -> decltype(handler(std::forward<decltype(args)>(args)...), void()) {
        guard([&] { handler(std::forward<decltype(args)>(args)...); });
    };
}

} // namespace runtime
