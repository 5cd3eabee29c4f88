// SPDX-FileCopyrightText: 2026 Seed 814351b9 maintainers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "end.h"

#include <QCoreApplication>

namespace runtime {

namespace {

Ender& ender()
{
    static Ender current;
    return current;
}

} // namespace

void End()
{
    if (ender()) {
        ender()();
        return;
    }
    // exit(), unlike quit(), asks no window whether it may close.
    QCoreApplication::exit(0);
}

Ender setEnder(Ender next)
{
    Ender previous = std::move(ender());
    ender() = std::move(next);
    return previous;
}

} // namespace runtime
