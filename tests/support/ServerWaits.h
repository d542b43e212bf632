#pragma once

class Connection;

// Waiting for another session to stand still on the server, instead of for a
// time: a test that needs another thread's or program's statement to be blocked
// before it goes on asks the server whether it is, so that it neither fails on a
// slow machine nor passes without testing on a fast one.
//
// The observer is a connection no other thread uses meanwhile; its reads are plain
// reads of information_schema, which join no transaction and take no lock. Only
// the sessions on this test program's own databases count: test programs running
// at the same time on one server do not see each other's waits. Row locks are
// seen in the engine's status (SHOW ENGINE INNODB STATUS), which the test account
// reads with its PROCESS right (scripts/dbserver).
namespace ServerWaits {

// Sessions on this program's databases now waiting on the server for a lock
// another session holds: a row lock (a transaction in "LOCK WAIT"), a named lock
// (a statement in the state "User lock") or a table's lock ("Waiting for ... lock").
int lockWaiters(Connection &observer);

// Waits until at least `count` sessions wait for a lock; false when they did not
// within `seconds`.
bool awaitLockWaiters(Connection &observer, int count = 1, int seconds = 60);

}  // namespace ServerWaits
