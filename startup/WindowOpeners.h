#pragma once

#include "common/FormState.h"

#include <QString>
#include <functional>

// The windows the main window's menus open, by name ("FrmLedgerMas", "FrmComMas"),
// each wired with one line in WindowOpeners.cpp.
namespace WindowOpeners {

using Opener = std::function<void()>;

// Shows the window (modally, or modeless for the few windows that are); an empty
// function for a name no window has.
Opener opener(const QString &window);
// Puts another opener in place of a window's (tests); answers the one it replaced.
// An empty opener takes the window's away.
Opener setOpener(const QString &window, Opener opener);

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
