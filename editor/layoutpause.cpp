// SPDX-FileCopyrightText: 2026 Seed 814351b9 maintainers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "layoutpause.h"

#include <QEvent>

namespace kelvane {

LayoutPause::LayoutPause(QObject* layout) : m_layout(layout)
{
    layout->installEventFilter(this);
}

bool LayoutPause::eventFilter(QObject* watched, QEvent* event)
{
    return watched == m_layout && event->type() == QEvent::Timer;
}

} // namespace kelvane
