// SPDX-FileCopyrightText: 2026 Seed 814351b9 maintainers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QObject>

namespace kelvane {

// While it lives, the toolkit's own layout of the text in the background
// waits. It lays out a large piece at each tick of a timer of the
// document's layout (the pause takes those ticks), which would fall
// between the steps of a FindSteps and double their stall, or go on
// laying out a text that an Open is about to replace.
class LayoutPause : public QObject {
public:
    explicit LayoutPause(QObject* layout);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QObject* m_layout;
};

} // namespace kelvane
