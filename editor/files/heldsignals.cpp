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
#include <iterator>
#include <mutex>
#include <vector>

#include <unistd.h>

namespace kelvane::posix {

namespace {

constexpr int heldSignals[] = {SIGTERM, SIGHUP, SIGINT};
std::mutex writesMutex;
std::condition_variable writesEnded;
std::vector<const std::atomic_bool*> writesNow; // their abandon flags
struct sigaction before[std::size(heldSignals)];
std::atomic<unsigned> arrived{0};
static_assert(std::atomic<unsigned>::is_always_lock_free, "set from a signal handler");

// Pieces that writes in place have put over the old bytes, or back.
std::atomic<quint64> pieces{0};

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
    for (size_t i = 0; i < std::size(heldSignals); ++i)
        ::sigaction(heldSignals[i], &hold, &before[i]);
}

HeldSignals::~HeldSignals()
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

void waitWhileWritingInPlace()
{
    waitAtExit();
}

} // namespace kelvane::posix
