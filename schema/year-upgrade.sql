-- What "Update Database" runs on every year database and on the template, so
-- that a year made by an earlier year.sql comes to the present layout. Every
-- statement is safe to run again, and on a year already up to date. A change
-- to year.sql adds here the statement that brings an existing year to it.

-- The MRP of items and of the four line tables, a price like every other:
-- DECIMAL(15,3), where an earlier update added it as a floating-point number.
ALTER TABLE ItemMaster ADD COLUMN IF NOT EXISTS ItemMRP DECIMAL(15,3) NULL DEFAULT 0 AFTER HSNNo;
ALTER TABLE Pur_Sub ADD COLUMN IF NOT EXISTS MRP DECIMAL(15,3) NULL DEFAULT 0 AFTER UnitAuto;
ALTER TABLE Inv_Sub ADD COLUMN IF NOT EXISTS MRP DECIMAL(15,3) NULL DEFAULT 0 AFTER UnitAuto;
ALTER TABLE Cr_Sub ADD COLUMN IF NOT EXISTS MRP DECIMAL(15,3) NULL DEFAULT 0 AFTER UnitAuto;
ALTER TABLE Db_Sub ADD COLUMN IF NOT EXISTS MRP DECIMAL(15,3) NULL DEFAULT 0 AFTER UnitAuto;
ALTER TABLE ItemMaster MODIFY COLUMN ItemMRP DECIMAL(15,3) NULL DEFAULT 0;
ALTER TABLE Pur_Sub MODIFY COLUMN MRP DECIMAL(15,3) NULL DEFAULT 0;
ALTER TABLE Inv_Sub MODIFY COLUMN MRP DECIMAL(15,3) NULL DEFAULT 0;
ALTER TABLE Cr_Sub MODIFY COLUMN MRP DECIMAL(15,3) NULL DEFAULT 0;
ALTER TABLE Db_Sub MODIFY COLUMN MRP DECIMAL(15,3) NULL DEFAULT 0;
UPDATE ItemMaster SET ItemMRP = 0 WHERE ItemMRP IS NULL;
UPDATE Pur_Sub SET MRP = 0 WHERE MRP IS NULL;
UPDATE Inv_Sub SET MRP = 0 WHERE MRP IS NULL;
UPDATE Cr_Sub SET MRP = 0 WHERE MRP IS NULL;
UPDATE Db_Sub SET MRP = 0 WHERE MRP IS NULL;

-- Ledgers by opening balance: every trading save first sets a Null OP_BAL to 0.
ALTER TABLE Master ADD INDEX IF NOT EXISTS ix_master_opening (OP_BAL);

-- Voucher lines open on the bill page.
CREATE TABLE IF NOT EXISTS B_MastOpen (
  trsubtrno VARCHAR(60) NOT NULL,
  Autotrno VARCHAR(60) NULL,
  PRIMARY KEY (trsubtrno),
  KEY ix_b_mastopen_voucher (Autotrno)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- Voucher numbers written plainly, for Find.
ALTER TABLE mast_tra ADD COLUMN IF NOT EXISTS tr_no_plain TINYINT AS (tr_no REGEXP '^(0|[1-9][0-9]{0,14})\\z') VIRTUAL AFTER bank_date;
ALTER TABLE mast_tra ADD INDEX IF NOT EXISTS ix_mast_tra_plain_number (tr_no_plain, tr_no);

-- Sales and purchase bills by consignee, for the check of a ledger's delete.
ALTER TABLE Inv_Mast ADD INDEX IF NOT EXISTS ix_inv_mast_consignee (ConsigneeAuto);
ALTER TABLE Pur_Mast ADD INDEX IF NOT EXISTS ix_pur_mast_consignee (ConsigneeAuto);

-- Bill adjustments keep the order they were saved in, which numbers the
-- automatic kasar and TDS journals; the rows already there are numbered in the
-- order the table holds them. The removed adjustments keep the columns alike.
ALTER TABLE B_Mast ADD COLUMN IF NOT EXISTS id INT NOT NULL AUTO_INCREMENT PRIMARY KEY;
ALTER TABLE b_mastdel ADD COLUMN IF NOT EXISTS id INT NULL;

-- The year's save turn: every document save holds this one row's lock until it
-- commits, and the server grants the lock in the order the saves asked for it.
CREATE TABLE IF NOT EXISTS SaveTurn (
  Id INT NOT NULL,
  PRIMARY KEY (Id)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;
INSERT IGNORE INTO SaveTurn (Id) VALUES (1);

-- The ledger and item merge's process lock, which the entry log's gate tests.
INSERT IGNORE INTO locktable (FormName, fd_lock, Muser, Ldate) VALUES ('Merge', 0, '', NULL);

-- Unregistered dealers' vouchers number from 5,000,001, so their bill codes
-- ("P" and the id) never meet a purchase bill's. The server keeps a counter
-- already past that where vouchers stand above it; those already made keep
-- their ids and codes.
ALTER TABLE PurMast AUTO_INCREMENT = 5000001;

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
