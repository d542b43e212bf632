#pragma once

#include "startup/MenuGate.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

class Connection;

// Every menu, submenu, separator and entry of the main window, in display order.
// An entry names its gate (MenuGate's notation), the hand-over variables it sets
// once the gate has passed, and the window it opens by name (WindowOpeners), or a
// command of its own.
struct MenuEntry {
    enum class Kind { Menu, Separator, Entry };
    Kind kind = Kind::Entry;
    const char *parent = nullptr;    // the menu it sits in; null: the menu bar
    const char *name = nullptr;      // the object name of the menu or its action
    const char *caption = nullptr;   // as shown, leading blanks included
    const char *shortcut = nullptr;  // "F2", "Ctrl+G"
    // A menu: the right its entries ask for before their own gate.
    const char *right = nullptr;
    // An entry that is left out of its menus' rights (the exit).
    bool withoutMenuRights = false;
    // An entry the menu never shows: it runs only when called by name.
    bool hidden = false;
    const char *gate = "";
    MenuGate::Refusal refusal = MenuGate::Refusal::Standard;
    std::function<void()> handOver = {};  // runs after the gate, just before the window
    const char *window = nullptr;    // the window shown
    bool throughShowComMas = false;  // shown through Show_Com_Mas
    std::function<void()> after = {};     // runs when the window has closed
    // Instead of a window: the entry's own work, run after the gate on the main
    // window's connections to the master database and the open year.
    using Command = std::function<void(Connection &master, Connection &year)>;
    Command command = {};
};

namespace MenuEntries {

const std::vector<MenuEntry> &all();
// The menu or entry of that object name; null when there is none.
const MenuEntry *find(const QString &name);
// The rights of the menus above the entry, outermost first.
QStringList menuRights(const MenuEntry &entry);
// Runs the entry as a click on it does: the gate, the hand-over variables, the
// window (or the entry's command) and the release; the gate and a command work on
// the connections given.
void run(const MenuEntry &entry, Connection &master, Connection &year);

}  // namespace MenuEntries
