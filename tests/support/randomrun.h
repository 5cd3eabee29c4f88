// SPDX-FileCopyrightText: 2026 Seed 814351b9 maintainers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QByteArray>
#include <QElapsedTimer>
#include <QString>
#include <QtGlobal>
#include <cstdio>
#include <functional>
#include <random>
#include <vector>

namespace testsupport {

// What became of one play of a sequence: the first step after which an
// invariant failed (-1 when all held), the invariant's name and what the
// window and the model said.
struct RunOutcome {
    int failedAt = -1;
    QString invariant;
    QString detail;
    bool failed() const { return failedAt >= 0; }
};

// A seeded random run that can be replayed and shrunk. A run is a list of
// steps made up front from the seed; `play` runs a list on a fresh subject
// and tells where the first invariant broke.
template <class Step>
struct RandomRun {
    std::function<Step(std::mt19937&)> make;
    std::function<RunOutcome(const std::vector<Step>&)> play;
    std::function<QString(const Step&)> describe;
    // Shrinking stops after this long and prints the shortest found so far.
    int shrinkSeconds = 120;

    // Seed and step count come from KT_SEED and KT_STEPS when set.
    static quint32 seedFrom(quint32 fallback)
    {
        const QByteArray s = qgetenv("KT_SEED");
        return s.isEmpty() ? fallback : s.toUInt();
    }
    static int stepsFrom(int fallback)
    {
        const QByteArray s = qgetenv("KT_STEPS");
        return s.isEmpty() ? fallback : s.toInt();
    }
    static bool seedGiven() { return !qgetenv("KT_SEED").isEmpty(); }

    std::vector<Step> generate(quint32 seed, int count) const
    {
        std::mt19937 rng(seed);
        std::vector<Step> steps;
        steps.reserve(size_t(count));
        for (int i = 0; i < count; ++i)
            steps.push_back(make(rng));
        return steps;
    }

    // Cuts the run after its failing step, then drops ever smaller chunks
    // while the same invariant still fails.
    std::vector<Step> shrink(std::vector<Step> steps, const RunOutcome& first) const
    {
        steps.resize(size_t(first.failedAt) + 1);
        QElapsedTimer clock;
        clock.start();
        const auto stillFails = [&](const std::vector<Step>& candidate) {
            const RunOutcome outcome = play(candidate);
            return outcome.failed() && outcome.invariant == first.invariant;
        };
        for (size_t chunk = steps.size() / 2; chunk >= 1; chunk /= 2) {
            for (size_t at = 0; at + chunk <= steps.size();) {
                if (clock.elapsed() > shrinkSeconds * 1000)
                    return steps;
                std::vector<Step> smaller(steps.begin(), steps.begin() + long(at));
                smaller.insert(smaller.end(), steps.begin() + long(at + chunk), steps.end());
                if (stillFails(smaller))
                    steps = std::move(smaller);
                else
                    at += chunk;
            }
            if (chunk == 1)
                break;
        }
        return steps;
    }

    // Runs the seeded sequence; on a failure prints the seed and the shrunk
    // sequence and returns what broke.
    QString run(quint32 seed, int count) const
    {
        const std::vector<Step> steps = generate(seed, count);
        const RunOutcome outcome = play(steps);
        if (!outcome.failed())
            return {};
        std::fprintf(stderr, "Random run failed with KT_SEED=%u KT_STEPS=%d at step %d: %s: %s\n", seed, count,
                     outcome.failedAt, qPrintable(outcome.invariant), qPrintable(outcome.detail));
        const std::vector<Step> shortest = shrink(steps, outcome);
        const RunOutcome last = play(shortest);
        std::fprintf(stderr, "Shortest failing sequence (%zu steps), %s: %s\n", shortest.size(),
                     qPrintable(last.invariant), qPrintable(last.detail));
        for (size_t i = 0; i < shortest.size(); ++i)
            std::fprintf(stderr, "  %3zu  %s\n", i, qPrintable(describe(shortest[i])));
        return QStringLiteral("KT_SEED=%1 KT_STEPS=%2: %3 at step %4 (%5); shrunk to %6 steps, printed above")
            .arg(seed)
            .arg(count)
            .arg(outcome.invariant)
            .arg(outcome.failedAt)
            .arg(outcome.detail)
            .arg(shortest.size());
    }
};

} // namespace testsupport
