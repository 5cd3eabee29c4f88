#pragma once

#include <QByteArray>
#include <QString>
#include <QtGlobal>
#include <cstdio>
#include <functional>
#include <random>
#include <vector>

namespace testsupport {

// A seeded random run that can be replayed and shrunk. A run is a list of
// steps made up front from the seed; `play` runs a list on a fresh subject
// and returns an empty string while every invariant holds, else what broke.
template <class Step>
struct RandomRun {
    std::function<Step(std::mt19937&)> make;
    std::function<QString(const std::vector<Step>&)> play;
    std::function<QString(const Step&)> describe;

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

    std::vector<Step> generate(quint32 seed, int count) const
    {
        std::mt19937 rng(seed);
        std::vector<Step> steps;
        steps.reserve(size_t(count));
        for (int i = 0; i < count; ++i)
            steps.push_back(make(rng));
        return steps;
    }

    // Cuts the sequence after the step that fails, then drops chunks of
    // steps while the failure persists.
    std::vector<Step> shrink(std::vector<Step> steps) const
    {
        // A run stops at its first broken invariant, so a prefix fails
        // exactly when it holds that step: the shortest one is found by
        // halving, in a few replays however long the run.
        size_t failing = steps.size();
        for (size_t passing = 0; failing - passing > 1;) {
            const size_t middle = passing + (failing - passing) / 2;
            if (play(std::vector<Step>(steps.begin(), steps.begin() + long(middle))).isEmpty())
                passing = middle;
            else
                failing = middle;
        }
        steps.resize(failing);
        for (size_t chunk = steps.size() / 2; chunk >= 1; chunk /= 2) {
            for (size_t at = 0; at + chunk <= steps.size();) {
                std::vector<Step> smaller(steps.begin(), steps.begin() + long(at));
                smaller.insert(smaller.end(), steps.begin() + long(at + chunk), steps.end());
                if (!play(smaller).isEmpty())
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
        const QString failure = play(steps);
        if (failure.isEmpty())
            return {};
        const std::vector<Step> shortest = shrink(steps);
        std::fprintf(stderr, "Random run failed with KT_SEED=%u KT_STEPS=%d: %s\nShortest failing sequence (%zu steps):\n",
                     seed, count, qPrintable(failure), shortest.size());
        for (const Step& step : shortest)
            std::fprintf(stderr, "  %s\n", qPrintable(describe(step)));
        return QStringLiteral("seed %1: %2 (shrunk to %3 steps; see above)")
            .arg(seed)
            .arg(play(shortest))
            .arg(shortest.size());
    }
};

} // namespace testsupport
