#pragma once

#include "common/FormState.h"

#include <QString>
#include <functional>

// The windows the main window's menus open, by name ("FrmLedgerMas", "FrmComMas").
// A window that is built is wired here with one line in WindowOpeners.cpp; a
// menu entry whose window is not built tells the operator so instead.
namespace WindowOpeners {

using Opener = std::function<void()>;

// Shows the window (modally, or modeless for the few windows that are), or an
// empty function while the window is not in this version.
Opener opener(const QString &window);
bool isBuilt(const QString &window);
// Puts another opener in place of a window's (tests); answers the one it replaced.
// An empty opener makes the window unbuilt.
Opener setOpener(const QString &window, Opener opener);

// Opens the window for the menu entry of that caption: a window built for some of
// its modes only (the trading report dialog, by report key) refuses a mode not in
// this version naming the entry, as an entry whose window is not built does.
void openForEntry(const QString &window, const QString &caption);

// The operator's message for an entry whose window is not in this version.
void notInThisVersion(const QString &caption);

// Shows a window modally over the main window, made on the connections given.
template <class Window, class... Connections>
void showModal(Connections &...connections);

}  // namespace WindowOpeners

template <class Window, class... Connections>
void WindowOpeners::showModal(Connections &...connections)
{
    Window window(connections..., TheMainWindow);
    window.exec();
}
