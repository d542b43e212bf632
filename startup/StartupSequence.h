#pragma once

class QMainWindow;

// The program's start: reads the settings, opens the master and server
// connections, fixes the date format, writes the master database's data sources,
// loads the colour scheme and shows the login window. Answers the main window,
// shown, after a correct login; null when the program is to end (a failure,
// shown once with its description, or a login given up).
QMainWindow *Main();

// What a running workstation keeps doing beside its windows, from a thread of its
// own: it tells the server it is alive, and which sessions are its own (see
// Heartbeat), so that its sessions are never taken for a stopped workstation's.
// Its register is the master database's (MasterDbName). Started once, before the
// login.
void startKeepAlive();
