#pragma once

// Two commands of the Utility menu that work on whole databases.

class Connection;

// "&Open Lock": frees every named lock of the open year and every record left in
// use (InEdit, Editing) in the year and master databases that no live workstation
// holds; a voucher an abandoned edit took out of its ledgers goes back in first.
// An edit or a run going on at a live workstation keeps its flag, and goes on as
// if the reset had not been. Administrators only, after a confirmation. Either
// connection may be closed (no year open yet): its database is then passed over.
// First it ends the sessions on those databases of workstations that stopped
// without the server noticing (a network that dropped, a machine frozen): a
// session of the program's account at rest for four heartbeat intervals that no
// heartbeat has vouched for in that time (see Heartbeat) is a stopped one's, and
// what it held is freed with it. A live workstation's sessions stay, however long
// they rest or wait on a long statement, and so do this workstation's own. A
// master database without the heartbeats' register ends no session, and says to
// run Update Database first. It waits for no long run: the records a run at
// another workstation is working on are left to it, and it says so, naming the
// run. A lost connection (the server out of reach) stops it, told once.
void Open_Lock_Command(Connection &master, Connection &year);

// "Update Database": brings every year database (and the template) up to the
// present table layout, and the master database to its present rows.
// Administrators only; safe to run again. The year databases are found through
// the master database's connection.
void Update_Database_Command(Connection &master);
