// SPDX-FileCopyrightText: 2026 Seed 814351b9 maintainers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QObject>
#include <functional>
#include <memory>
#include <optional>

class QAbstractNativeEventFilter;

namespace runtime {

// Whether Caps Lock is on, as the platform tells it: through XKB on X11,
// the key's toggle on Windows; nothing where it cannot be read.
std::optional<bool> capsLockOn();

// Whatever reads the state; tests put a scripted one in its place.
using CapsLockSource = std::function<std::optional<bool>()>;

// Installs a source and returns the one it replaced; an empty one brings
// back the platform's.
CapsLockSource setCapsLockSource(CapsLockSource source);

// The platform's word that Caps Lock changed, whichever program has the
// focus: XKB's state notifications on X11. Where the platform sends none
// (another platform, no X server, no XKB) it stays silent, and the state is
// known only when it is read.
class CapsLockNotices : public QObject {
    Q_OBJECT

public:
    // The application's one, made at the first call.
    static CapsLockNotices* instance();

    // Whether the platform's notifications reach it.
    bool listening() const { return bool(m_filter); }

signals:
    // The lock went on or off, in this program or in another one.
    void changed();

private:
    explicit CapsLockNotices(QObject* parent);
    ~CapsLockNotices() override;

    std::unique_ptr<QAbstractNativeEventFilter> m_filter;
};

} // namespace runtime
