#pragma once

class QMainWindow;

// The program's start: reads the settings, opens the master and server
// connections, fixes the date format, writes the master database's data sources,
// loads the colour scheme and shows the login window. Answers the main window,
// shown, after a correct login; null when the program is to end (a failure,
// shown once with its description, or a login given up).
QMainWindow *Main();
