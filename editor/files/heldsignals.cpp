// SPDX-FileCopyrightText: 2026 Seed 814351b9 maintainers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "heldsignals.h"

#include "abandon.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <cstdlib>
#include <mutex>
#include <utility>
#include <vector>

#include <unistd.h>

namespace kelvane::posix {

namespace {

// The signals whose default action ends the process (signal(7)) and that
// nothing but a sender raises.
std::vector<int> endingSignals()
{
    std::vector<int> all = {SIGTERM, SIGHUP, SIGINT, SIGQUIT, SIGUSR1, SIGUSR2, SIGALRM, SIGPIPE, SIGVTALRM, SIGPROF,
#ifdef SIGXCPU
                            SIGXCPU,
#endif
#ifdef SIGPWR
                            SIGPWR,
#endif
#ifdef SIGIO
                            SIGIO,
#endif
#ifdef SIGSTKFLT
                            SIGSTKFLT,
#endif
    };
#ifdef SIGRTMIN
    for (int signal = SIGRTMIN; signal <= SIGRTMAX; ++signal)
        all.push_back(signal);
#endif
    return all;
}

std::mutex writesMutex;
std::condition_variable writesEnded;
std::vector<const std::atomic_bool*> writesNow; // their abandon flags
// The signals held now, each with the action it had before.
std::vector<std::pair<int, struct sigaction>> held;
std::atomic<quint64> arrivedSignals{0};
static_assert(std::atomic<quint64>::is_always_lock_free, "set from a signal handler");

quint64 bitOf(int signal)
{
    return quint64(1) << (signal - 1);
}

// Pieces that writes in place have put over the old bytes, or back.
std::atomic<quint64> pieces{0};

extern "C" void holdSignal(int signal)
{
    arrivedSignals.fetch_or(bitOf(signal));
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
    quint64 seen = pieces.load();
    auto moved = std::chrono::steady_clock::now();
    while (!writesNow.empty()) {
        if (pieces.load() != seen) {
            seen = pieces.load();
            moved = std::chrono::steady_clock::now();
        } else if (over() && std::chrono::steady_clock::now() - moved > std::chrono::seconds(1)) {
            return;
        }
        writesEnded.wait_for(lock, std::chrono::milliseconds(50));
    }
}

} // namespace

std::atomic<quint64>& piecesInPlace()
{
    return pieces;
}

HeldSignals::HeldSignals() : m_flag(writeAbandonFlag())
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
    static const std::vector<int> signals = endingSignals();
    for (const int signal : signals) {
        // One that the program ignores or handles itself is left to it.
        struct sigaction now {};
        if (::sigaction(signal, nullptr, &now) != 0 || (now.sa_flags & SA_SIGINFO) || now.sa_handler != SIG_DFL)
            continue;
        if (::sigaction(signal, &hold, &now) == 0)
            held.emplace_back(signal, now);
    }
}

bool HeldSignals::arrived() const
{
    return arrivedSignals.load() != 0;
}

HeldSignals::~HeldSignals()
{
    quint64 raised = 0;
    std::vector<int> signals;
    {
        const std::lock_guard<std::mutex> lock(writesMutex);
        writesNow.erase(std::find(writesNow.begin(), writesNow.end(), m_flag));
        if (writesNow.empty()) {
            for (const auto& [signal, before] : held) {
                ::sigaction(signal, &before, nullptr);
                signals.push_back(signal);
            }
            held.clear();
            raised = arrivedSignals.exchange(0);
        }
    }
    writesEnded.notify_all();
    for (const int signal : signals)
        if (raised & bitOf(signal))
            ::kill(::getpid(), signal);
}

void waitWhileWritingInPlace()
{
    waitAtExit();
}

} // namespace kelvane::posix
