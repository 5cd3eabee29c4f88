// SPDX-FileCopyrightText: 2026 Seed 814351b9 maintainers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "windowframe.h"

#include <QEvent>
#include <QGuiApplication>
#include <QObject>
#include <QScreen>
#include <QWidget>

#if defined(Q_OS_WIN)
#include <windows.h>
#elif defined(KT_HAVE_XCB)
#include "x11.h"
#include <QByteArray>
#endif

namespace runtime {

namespace {

enum Trait { FixedPlace = 1, OffTaskbar = 2 };

#if defined(KT_HAVE_XCB)

xcb_atom_t atom(xcb_connection_t* c, const char* name)
{
    xcb_intern_atom_reply_t* reply =
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, static_cast<uint16_t>(qstrlen(name)), name), nullptr);
    const xcb_atom_t result = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    free(reply);
    return result;
}

void applyX11(QWidget* window, int traits)
{
    xcb_connection_t* c = x11Connection();
    if (!c)
        return;
    const auto id = static_cast<xcb_window_t>(window->winId());
    if (traits & FixedPlace) {
        // Motif hints: the only function left to the window manager is
        // closing, and only where the window has a close button.
        enum { HintFunctions = 1, HintDecorations = 2 };
        enum { FuncClose = 32 };
        enum { DecorBorder = 2, DecorTitle = 8, DecorMenu = 16 };
        const Qt::WindowFlags flags = window->windowFlags();
        const bool frameless = flags.testFlag(Qt::FramelessWindowHint);
        const uint32_t hints[5] = {
            HintFunctions | HintDecorations,
            (!frameless && flags.testFlag(Qt::WindowCloseButtonHint)) ? uint32_t(FuncClose) : 0u,
            frameless ? 0u : uint32_t(DecorBorder | DecorTitle | DecorMenu),
            0, 0};
        const xcb_atom_t motif = atom(c, "_MOTIF_WM_HINTS");
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, id, motif, motif, 32, 5, hints);
    }
    if (traits & OffTaskbar) {
        // Added before the window is mapped; Qt merges its own states into
        // what it finds there.
        const xcb_atom_t states[2] = {atom(c, "_NET_WM_STATE_SKIP_TASKBAR"),
                                      atom(c, "_NET_WM_STATE_SKIP_PAGER")};
        xcb_change_property(c, XCB_PROP_MODE_APPEND, id, atom(c, "_NET_WM_STATE"), XCB_ATOM_ATOM, 32, 2,
                            states);
    }
    xcb_flush(c);
}

#endif

void apply(QWidget* window, int traits)
{
#if defined(Q_OS_WIN)
    const HWND hwnd = reinterpret_cast<HWND>(window->winId());
    if (traits & FixedPlace) {
        // Without these commands in the system menu the title bar cannot be
        // dragged and the frame cannot be sized.
        if (HMENU menu = GetSystemMenu(hwnd, FALSE)) {
            for (UINT command : {SC_MOVE, SC_SIZE, SC_MINIMIZE, SC_MAXIMIZE, SC_RESTORE})
                DeleteMenu(menu, command, MF_BYCOMMAND);
        }
    }
    if (traits & OffTaskbar) {
        const LONG_PTR style = GetWindowLongPtr(hwnd, GWL_EXSTYLE);
        SetWindowLongPtr(hwnd, GWL_EXSTYLE, (style | WS_EX_TOOLWINDOW) & ~WS_EX_APPWINDOW);
    }
#elif defined(KT_HAVE_XCB)
    applyX11(window, traits);
#else
    Q_UNUSED(window);
    Q_UNUSED(traits);
#endif
}

// Applies the traits at each show: the show event comes after the native
// window exists and before it is mapped, which is when window managers read
// these hints.
class TraitKeeper : public QObject {
public:
    TraitKeeper(QWidget* window, int traits) : QObject(window), m_traits(traits) {}
    void add(int traits) { m_traits |= traits; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show && watched == parent()) {
            apply(static_cast<QWidget*>(watched), m_traits);
        }
        return false;
    }

private:
    int m_traits;
};

void keep(QWidget* window, int traits)
{
    for (QObject* child : window->children()) {
        if (auto* keeper = dynamic_cast<TraitKeeper*>(child)) {
            keeper->add(traits);
            return;
        }
    }
    window->installEventFilter(new TraitKeeper(window, traits));
}

} // namespace

void forbidMoveAndResize(QWidget* window)
{
    keep(window, FixedPlace);
}

void keepOffTaskbar(QWidget* window)
{
    keep(window, OffTaskbar);
}

void centreOnScreen(QWidget* window)
{
    QScreen* screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    QRect frame = window->frameGeometry();
    frame.moveCenter(screen->availableGeometry().center());
    window->move(frame.topLeft());
}

} // namespace runtime
