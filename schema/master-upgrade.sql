-- What "Update Database" runs on the master database, so that one made by an
-- earlier master.sql comes to the present one. Every statement is safe to run
-- again, and on a master database already up to date. A change to master.sql
-- adds here the statement that brings an existing master database to it.

-- The procedure the VAT tax form master's Delete checks.
INSERT IGNORE INTO Rights (ProcNo, ProcName, ProcFlg) VALUES ('1.2.9.3', 'Form Master - Delete', 1);

-- The reconciliation windows keep each workstation's list apart in bank_rec.
ALTER TABLE bank_rec ADD COLUMN IF NOT EXISTS workstation VARCHAR(120) NOT NULL DEFAULT '';
ALTER TABLE bank_rec ADD COLUMN IF NOT EXISTS row_no INT NOT NULL AUTO_INCREMENT PRIMARY KEY;
CREATE INDEX IF NOT EXISTS ix_bank_rec_workstation ON bank_rec (workstation, row_no);

-- The save turn of the master database's own saves (the masters kept there):
-- every save holds this one row's lock until it commits, and the server grants
-- the lock in the order the saves asked for it.
CREATE TABLE IF NOT EXISTS SaveTurn (
  Id INT NOT NULL,
  PRIMARY KEY (Id)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;
INSERT IGNORE INTO SaveTurn (Id) VALUES (1);

-- Every take of a hold (a record in Edit, a party's opening rows, a named lock),
-- counted by the hold's server lock name: a workstation whose session ended while
-- it held one takes it back only while the count still reads as it left it, so a
-- take by another workstation meanwhile is seen even where the held row itself
-- reads the same.
CREATE TABLE IF NOT EXISTS HoldTake (
  LockName VARCHAR(64) NOT NULL,
  Takes BIGINT NOT NULL,
  PRIMARY KEY (LockName)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- Each workstation connection's last unit of work, by the token of the
-- connection's session lock (Session) and the unit's number (Unit), with the
-- unit's note (Note: the key of the record it added, Null for none): written in
-- the unit's own transaction, so a connection whose session ended as a commit
-- went out reads on its new session whether that commit went in, and which
-- record it added. One row per connection, rewritten by each unit; rows older
-- than a week are let go as connections open.
CREATE TABLE IF NOT EXISTS UnitMark (
  Session VARCHAR(64) NOT NULL,
  Unit BIGINT NOT NULL,
  Note VARCHAR(60) NULL,
  At TIMESTAMP NOT NULL DEFAULT CURRENT_TIMESTAMP ON UPDATE CURRENT_TIMESTAMP,
  PRIMARY KEY (Session),
  KEY ix_unitmark_at (At)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;
ALTER TABLE UnitMark ADD COLUMN IF NOT EXISTS Note VARCHAR(60) NULL AFTER Unit;

-- The heartbeat's register: each workstation connection's session, by the server
-- lock it holds for as long as it lives (Holder, the connection's token), with
-- the workstation's heartbeat that speaks for it (Workstation) and when the server
-- last heard that heartbeat (HeardAt, the server's own clock). Open Lock ends a
-- session at rest only when the register has not heard for it within its bound.
-- Kept in memory: a server restart ends every session, and empties it with them.
CREATE TABLE IF NOT EXISTS LiveSession (
  Holder VARCHAR(64) NOT NULL,
  Workstation VARCHAR(64) NOT NULL,
  HeardAt DATETIME NOT NULL,
  PRIMARY KEY (Holder)
) ENGINE=MEMORY DEFAULT CHARSET=utf8mb4;
-- When the register was made: Open Lock ends no session until it has been there
-- for its whole bound. A register emptied since (a server restart) has lost this
-- row, and counts as made when it is next found so.
INSERT IGNORE INTO LiveSession (Holder, Workstation, HeardAt) VALUES ('(register made)', '', NOW());
