-- The master database: companies and their years, users and rights, account
-- groups, the simple masters shared by every company, colour schemes and the
-- report work tables.
--
-- Kinds used throughout both scripts (one width per kind):
--   amounts and balances   DECIMAL(15,2)
--   rates (price of a unit) DECIMAL(15,3); DECIMAL(15,4) where a rate is kept to four places
--   percentages            DECIMAL(9,3)
--   quantities             DECIMAL(15,3)
--   ids                    INT; flags and small codes SMALLINT (signed: true is stored as -1)
--   voucher, line and bill keys VARCHAR(60); report keys made of a key and a company VARCHAR(70)
--   ledger codes VARCHAR(20), names VARCHAR(100), address lines VARCHAR(100),
--   document numbers VARCHAR(30), narrations VARCHAR(255), selection marks VARCHAR(100)
-- Every statement can run again on a database that has it already.

-- Companies. A company's number is given by the company master (the largest
-- plus one, or the start number of the settings for the first), never by the server.
CREATE TABLE IF NOT EXISTS mycomp (
  AutoTrNo INT NOT NULL,
  Ac_Name VARCHAR(100) NULL,
  Ac_Add1 VARCHAR(100) NULL,
  Ac_Add2 VARCHAR(100) NULL,
  Ac_Add3 VARCHAR(100) NULL,
  Ac_Add4 VARCHAR(100) NULL,
  Ac_Phone1 VARCHAR(50) NULL,
  Ac_Phone2 VARCHAR(50) NULL,
  Ac_Phone3 VARCHAR(50) NULL,
  Ac_Fax VARCHAR(50) NULL,
  Ac_Email VARCHAR(100) NULL,
  Op_Date DATE NULL,
  Gst_No VARCHAR(30) NULL,
  Cst_No VARCHAR(30) NULL,
  Pan_No VARCHAR(10) NULL,
  HomeState VARCHAR(50) NULL,
  GSTNo VARCHAR(15) NULL,
  AadharNo VARCHAR(12) NULL,
  TCNo1 VARCHAR(255) NULL,
  TCNo2 VARCHAR(255) NULL,
  TCNo3 VARCHAR(255) NULL,
  TCNo4 VARCHAR(255) NULL,
  TCNo5 VARCHAR(255) NULL,
  TCNo6 VARCHAR(255) NULL,
  Ac_Type VARCHAR(50) NULL,
  MaintainSr SMALLINT NULL,
  FmtAuto INT NULL,
  Editing SMALLINT NULL DEFAULT 0,
  KapatStyle VARCHAR(1) NULL,
  TdsStyle VARCHAR(1) NULL,
  TdsNo VARCHAR(30) NULL,
  taxon SMALLINT NULL,
  rpttype VARCHAR(10) NULL,
  MaxBillChar INT NULL,
  tdsauto INT NULL,
  kapatauto INT NULL,
  jvauto INT NULL,
  plauto INT NULL,
  CashAuto INT NULL,
  DepriAuto INT NULL,
  CGSTAuto INT NULL,
  SGSTAuto INT NULL,
  IGSTAuto INT NULL,
  CessAuto INT NULL,
  AddUser INT NULL,
  AddDateTime DATETIME NULL,
  EditUser INT NULL,
  EditDateTime DATETIME NULL,
  PRIMARY KEY (AutoTrNo),
  KEY ix_mycomp_name (Ac_Name)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- The years of each company, one row per year database.
CREATE TABLE IF NOT EXISTS myyear (
  autotrno INT NOT NULL AUTO_INCREMENT,
  cauto INT NULL,
  myear SMALLINT NULL,
  post_dt DATE NULL,
  PRIMARY KEY (autotrno),
  KEY ix_myyear_comp (cauto, myear),
  KEY ix_myyear_year (myear)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- The lock date of each company year; the chooser adds a row only when the pair has none.
CREATE TABLE IF NOT EXISTS yearlock (
  comp_code INT NOT NULL,
  myear SMALLINT NOT NULL,
  fd_lock SMALLINT NULL DEFAULT 0,
  UpToDate DATE NULL,
  PRIMARY KEY (comp_code, myear),
  KEY ix_yearlock_year (myear)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

CREATE TABLE IF NOT EXISTS UserPass (
  Autotrno INT NOT NULL AUTO_INCREMENT,
  mUser VARCHAR(50) NULL,
  mPassword VARCHAR(255) NULL,
  Administrator SMALLINT NULL DEFAULT 0,
  PRIMARY KEY (Autotrno),
  KEY ix_userpass_user (mUser)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- A user's rights. The rights grid binds the first four columns by position.
CREATE TABLE IF NOT EXISTS ParaRights (
  AutoTrNo INT NOT NULL AUTO_INCREMENT,
  UserId INT NULL,
  ProcNo VARCHAR(20) NULL,
  ProcFlg SMALLINT NULL,
  PRIMARY KEY (AutoTrNo),
  KEY ix_pararights_user (UserId, ProcNo)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- The procedures that carry rights; a new user's rights rows are copied from here.
CREATE TABLE IF NOT EXISTS Rights (
  ProcNo VARCHAR(20) NOT NULL,
  ProcName VARCHAR(100) NULL,
  ProcFlg SMALLINT NULL,
  PRIMARY KEY (ProcNo)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

CREATE TABLE IF NOT EXISTS userincomp (
  userauto INT NOT NULL,
  compauto INT NOT NULL,
  PRIMARY KEY (userauto, compauto)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- Colour schemes: the selected one (Sel = 1) paints every window.
CREATE TABLE IF NOT EXISTS setcolormain (
  Autotrno INT NOT NULL AUTO_INCREMENT,
  Name VARCHAR(50) NULL,
  Sel SMALLINT NULL DEFAULT 0,
  PRIMARY KEY (Autotrno),
  KEY ix_setcolormain_sel (Sel)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- The fourteen colours of a scheme: signed 32-bit colour values (a system colour
-- has the top bit set), the frame colour kept as its digits.
CREATE TABLE IF NOT EXISTS setcolorsub (
  Autotrno INT NOT NULL AUTO_INCREMENT,
  MainAuto INT NULL,
  Title INT NULL,
  TitleBack INT NULL,
  FormBack INT NULL,
  Frame VARCHAR(11) NULL,
  GridDeadArea INT NULL,
  GridHeader INT NULL,
  CommandFore INT NULL,
  CommandBack INT NULL,
  TextFore INT NULL,
  TextBack INT NULL,
  TextBackGotFocus INT NULL,
  Label INT NULL,
  GridOddRowColor INT NULL,
  labelback INT NULL,
  PRIMARY KEY (Autotrno),
  KEY ix_setcolorsub_main (MainAuto)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- Account groups, shared by every company; a ledger's CT_CODE holds AutoTrNo.
CREATE TABLE IF NOT EXISTS Category (
  AutoTrNo INT NOT NULL AUTO_INCREMENT,
  Ct_Code VARCHAR(20) NULL,
  Ct_Name VARCHAR(100) NULL,
  BalFlag SMALLINT NULL,
  Annex SMALLINT NULL,
  branchstr VARCHAR(100) NULL,
  InEdit SMALLINT NULL DEFAULT 0,
  AddUser INT NULL,
  AddDateTime DATETIME NULL,
  EditUser INT NULL,
  EditDateTime DATETIME NULL,
  PRIMARY KEY (AutoTrNo),
  KEY ix_category_code (Ct_Code),
  KEY ix_category_name (Ct_Name)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- Account sub groups and sub-sub groups, offered by the quick ledger dialog.
CREATE TABLE IF NOT EXISTS Mast_Sgr (
  AutoTrNo INT NOT NULL AUTO_INCREMENT,
  ct_code INT NULL,
  code VARCHAR(2) NULL,
  name VARCHAR(100) NULL,
  PRIMARY KEY (AutoTrNo),
  KEY ix_mast_sgr_group (ct_code, code)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

CREATE TABLE IF NOT EXISTS Mast_SSg (
  AutoTrNo INT NOT NULL AUTO_INCREMENT,
  sg_code INT NULL,
  code VARCHAR(3) NULL,
  name VARCHAR(100) NULL,
  PRIMARY KEY (AutoTrNo),
  KEY ix_mast_ssg_group (sg_code, code)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- Cities. The city grid shows every column and hides the ninth.
CREATE TABLE IF NOT EXISTS CITYMASTER (
  Autotrno INT NOT NULL AUTO_INCREMENT,
  City VARCHAR(50) NULL,
  Dist VARCHAR(50) NULL,
  State VARCHAR(50) NULL,
  StateCode VARCHAR(10) NULL,
  AddUser INT NULL,
  AddDateTime DATETIME NULL,
  EditUser INT NULL,
  EditDateTime DATETIME NULL,
  PRIMARY KEY (Autotrno),
  KEY ix_citymaster_state (State, City)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

CREATE TABLE IF NOT EXISTS station (
  Autotrno INT NOT NULL AUTO_INCREMENT,
  Name VARCHAR(100) NULL,
  adduser INT NULL,
  adddatetime DATETIME NULL,
  PRIMARY KEY (Autotrno),
  KEY ix_station_name (Name)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

CREATE TABLE IF NOT EXISTS dispatch (
  Autotrno INT NOT NULL AUTO_INCREMENT,
  Name VARCHAR(100) NULL,
  adduser INT NULL,
  adddatetime DATETIME NULL,
  PRIMARY KEY (Autotrno),
  KEY ix_dispatch_name (Name)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- Standard narrations that the voucher entry picks.
CREATE TABLE IF NOT EXISTS Descrip (
  Autotrno INT NOT NULL AUTO_INCREMENT,
  fd_Desc VARCHAR(255) NULL,
  AddUser INT NULL,
  addDatetime DATETIME NULL,
  edituser INT NULL,
  editdatetime DATETIME NULL,
  PRIMARY KEY (Autotrno),
  KEY ix_descrip_desc (fd_Desc)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- Consignees, shared by every company and year.
CREATE TABLE IF NOT EXISTS Consignee (
  Autotrno INT NOT NULL AUTO_INCREMENT,
  Name VARCHAR(100) NULL,
  Add1 VARCHAR(100) NULL,
  Add2 VARCHAR(100) NULL,
  Add3 VARCHAR(100) NULL,
  InEdit SMALLINT NULL DEFAULT 0,
  AddUser INT NULL,
  AddDateTime DATETIME NULL,
  EditUser INT NULL,
  EditDateTime DATETIME NULL,
  PRIMARY KEY (Autotrno)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- The voucher types that the voucher entry's type lookup lists.
CREATE TABLE IF NOT EXISTS TranType (
  Autotrno INT NOT NULL AUTO_INCREMENT,
  Code VARCHAR(2) NULL,
  Name VARCHAR(50) NULL,
  PRIMARY KEY (Autotrno)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- The excise register counters of a company year, set up outside the program.
CREATE TABLE IF NOT EXISTS EXCISE (
  autotrno INT NOT NULL AUTO_INCREMENT,
  COMP_AUTOTRNO INT NULL,
  COMP_YEAR VARCHAR(7) NULL,
  AC_RG23A INT NULL,
  AC_RG23A_CESS INT NULL,
  AC_RG23C INT NULL,
  AC_RG23C_CESS INT NULL,
  AC_PLA INT NULL,
  AC_PLA_CESS INT NULL,
  RG23A_SRNO INT NULL,
  RG23ACESS_SRNO INT NULL,
  RG23C_SRNO INT NULL,
  RG23CCESS_SRNO INT NULL,
  PLA_SRNO INT NULL,
  PLACESS_SRNO INT NULL,
  PRIMARY KEY (autotrno),
  KEY ix_excise_company (COMP_AUTOTRNO, COMP_YEAR)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- The header and footer of the pending-bills letter (the first row is used).
CREATE TABLE IF NOT EXISTS PendLetter (
  Autotrno INT NOT NULL AUTO_INCREMENT,
  Header TEXT NULL,
  Footer TEXT NULL,
  PRIMARY KEY (Autotrno)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- Report work tables, shared by every company and workstation, emptied and
-- refilled by each run.

-- Ledger lines of the posting engine, and the rows of the outstanding, ageing,
-- audit, check-list and form registers. Every column but ID may be empty.
CREATE TABLE IF NOT EXISTS Ledger (
  ID INT NOT NULL AUTO_INCREMENT,
  comp_auto INT NULL,
  party INT NULL,
  autotrno VARCHAR(60) NULL,
  fd_date DATETIME NULL,
  trno VARCHAR(30) NULL,
  typetra VARCHAR(4) NULL,
  fd_desc TEXT NULL,
  debit DECIMAL(15,2) NULL,
  credit DECIMAL(15,2) NULL,
  amount DECIMAL(15,2) NULL,
  cauto VARCHAR(70) NULL,
  agns_ac INT NULL,
  agns_code VARCHAR(20) NULL,
  agns_name VARCHAR(100) NULL,
  chequeno VARCHAR(100) NULL,
  comp_party VARCHAR(70) NULL,
  bill_no VARCHAR(30) NULL,
  bill_date DATE NULL,
  bill_amt DECIMAL(15,2) NULL,
  bautotrno VARCHAR(60) NULL,
  trsubtrno VARCHAR(60) NULL,
  rec_amt DECIMAL(15,2) NULL DEFAULT 0,
  tdsamt DECIMAL(15,2) NULL DEFAULT 0,
  kapatamt DECIMAL(15,2) NULL DEFAULT 0,
  Party_Code VARCHAR(20) NULL,
  Party_Name VARCHAR(100) NULL,
  advpay SMALLINT NOT NULL DEFAULT 0,
  afteradv DECIMAL(15,2) NULL,
  cdays INT NULL,
  LetterRec SMALLINT NULL,
  Form_no VARCHAR(30) NULL,
  form_Dt DATE NULL,
  PRIMARY KEY (ID),
  KEY ix_ledger_party_date (party, fd_date, trno),
  KEY ix_ledger_comp_party (comp_auto, party, fd_date),
  KEY ix_ledger_party_bill (party, autotrno, bill_date)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- The accounts of a run with their balance at its start; one row per comp_party.
CREATE TABLE IF NOT EXISTS TempMast (
  comp_party VARCHAR(70) NULL,
  comp_auto INT NULL,
  party INT NULL,
  ac_code VARCHAR(20) NULL,
  ac_name VARCHAR(100) NULL,
  ct_code INT NULL,
  balance DECIMAL(15,2) NULL,
  sct_code INT NULL,
  ssct_code INT NULL,
  KEY ix_tempmast_comp_party (comp_party),
  KEY ix_tempmast_party (party, comp_auto)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- Per party sums of the ledger lines (datewise trial balance).
CREATE TABLE IF NOT EXISTS templedger (
  party INT NULL,
  credit DECIMAL(15,2) NULL,
  debit DECIMAL(15,2) NULL,
  KEY ix_templedger_party (party)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- The group-wise balance sheet; the key restarts at 1 after each emptying and
-- gives the order of the rows.
CREATE TABLE IF NOT EXISTS FinalRepo (
  AUTOTRNO INT NOT NULL AUTO_INCREMENT,
  Narration VARCHAR(20) NULL,
  Code VARCHAR(20) NULL,
  Name VARCHAR(100) NULL,
  Amount DECIMAL(15,2) NULL,
  GroupCode VARCHAR(20) NULL,
  GroupName VARCHAR(100) NULL,
  Schedule SMALLINT NULL,
  PRIMARY KEY (AUTOTRNO)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- The debit and credit columns of the final statements; rec_no may repeat.
CREATE TABLE IF NOT EXISTS TempDebit (
  autotrno INT NULL,
  rec_no INT NULL,
  ac_code VARCHAR(20) NULL,
  ac_name VARCHAR(100) NULL,
  Debit DECIMAL(15,2) NULL,
  IsLed SMALLINT NULL,
  grp INT NULL,
  subgrp INT NULL,
  subsubgrp INT NULL,
  Annexure INT NULL,
  Opening DECIMAL(15,2) NULL,
  KEY ix_tempdebit_rec (rec_no)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

CREATE TABLE IF NOT EXISTS TempCredit (
  autotrno INT NULL,
  rec_no INT NULL,
  ac_code VARCHAR(20) NULL,
  ac_name VARCHAR(100) NULL,
  credit DECIMAL(15,2) NULL,
  fd_desc VARCHAR(255) NULL,
  IsLed SMALLINT NULL,
  grp INT NULL,
  subgrp INT NULL,
  subsubgrp INT NULL,
  Annexure INT NULL,
  Opening DECIMAL(15,2) NULL,
  KEY ix_tempcredit_rec (rec_no)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

CREATE TABLE IF NOT EXISTS TempRec (
  rec_no INT NULL,
  KEY ix_temprec_rec (rec_no)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- The bank reconciliation's work list. The column search takes a grid column's
-- field by position, so the first seven columns keep this order. Each workstation
-- has its own rows (workstation), listed in the order they were built (row_no).
CREATE TABLE IF NOT EXISTS bank_rec (
  tr_date DATE NULL,
  cheque_no VARCHAR(100) NULL,
  mtr_no VARCHAR(30) NULL,
  typetra VARCHAR(2) NULL,
  debitamt DECIMAL(15,2) NULL,
  creditamt DECIMAL(15,2) NULL,
  bank_date DATE NULL,
  tr_no VARCHAR(30) NULL,
  autotrno VARCHAR(60) NULL,
  op_flg SMALLINT NULL,
  bank_bank SMALLINT NULL,
  Remark VARCHAR(255) NULL,
  cr_party INT NULL,
  party VARCHAR(130) NULL,
  workstation VARCHAR(120) NOT NULL DEFAULT '',
  row_no INT NOT NULL AUTO_INCREMENT,
  PRIMARY KEY (row_no),
  KEY ix_bank_rec_workstation (workstation, row_no)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- Rows that come with the master database.

-- The starting account groups. The system finds some groups by number: the cash
-- ledger goes to 5, local sale and purchase to 14 and 15, depreciation to 17, the
-- GST ledgers to 18, imported ledgers to 4; the party-wise list takes 4, 11 and
-- 22; the group-wise balance sheet puts the closing stock under INVENTORY; the
-- kasar ledger goes under INDIRECT EXPENSES, a profit-and-loss expense group.
INSERT IGNORE INTO Category (AutoTrNo, Ct_Code, Ct_Name, BalFlag, Annex) VALUES
  (4, 'SD', 'SUNDRY DEBTORS', 6, 1),
  (5, 'CASH', 'CASH IN HAND', 6, 0),
  (11, 'LA', 'LOANS & ADVANCES (ASSETS)', 6, 1),
  (14, 'SALES', 'SALES ACCOUNTS', 2, 0),
  (15, 'PUR', 'PURCHASE ACCOUNTS', 1, 0),
  (17, 'DEP', 'DEPRECIATION', 3, 0),
  (18, 'DT', 'DUTIES & TAXES', 5, 1),
  (22, 'DEPO', 'DEPOSITS (ASSETS)', 6, 1),
  (23, 'INV', 'INVENTORY', 6, 0),
  (24, 'IE', 'INDIRECT EXPENSES', 3, 0);

-- The voucher types of the multi transaction entry.
INSERT IGNORE INTO TranType (Autotrno, Code, Name) VALUES
  (1, 'BR', 'Bank Receipt'),
  (2, 'BP', 'Bank Payment/Withdrawal'),
  (3, 'CR', 'Cash Receipt'),
  (4, 'CP', 'Cash Payment/Withdrawal'),
  (5, 'MJ', 'Multiple J/V');

-- The default colour scheme, selected: the same colours the program falls back
-- on when no scheme is selected.
INSERT IGNORE INTO setcolormain (Autotrno, Name, Sel) VALUES (1, 'Default', 1);
INSERT IGNORE INTO setcolorsub (Autotrno, MainAuto, Title, TitleBack, FormBack, Frame, GridDeadArea, GridHeader,
                                CommandFore, CommandBack, TextFore, TextBack, TextBackGotFocus, Label,
                                GridOddRowColor, labelback) VALUES
  (1, 1, 128, 12648447, 12632256, '16701145', 16701145, -2147483638,
   8271365, 14013909, -2147483640, -2147483643, 14875902, 4522306,
   15658734, -2147483643);

-- No user ships with the database: the set-up makes the administrator "Admin"
-- with the password the person installing chooses.

-- The letter's one row; its texts are entered later.
INSERT IGNORE INTO PendLetter (Autotrno, Header, Footer) VALUES (1, '', '');

-- The procedures that carry rights. A new user starts with every right (flag 1);
-- an administrator withdraws them in the rights window.
INSERT IGNORE INTO Rights (ProcNo, ProcName, ProcFlg) VALUES
  ('1', 'Master Entry', 1),
  ('1.1.1', 'Company Set - Add Year', 1),
  ('1.2.a', 'Company Master - Add', 1),
  ('1.2.b', 'Company Master - Edit', 1),
  ('1.2.c', 'Company Master - View / Print', 1),
  ('1.2.d', 'Company Master - Delete', 1),
  ('1.2.9.1', 'Form Master - Add', 1),
  ('1.2.9.2', 'Form Master - Edit', 1),
  ('1.2.9.3', 'Form Master - Delete', 1),
  ('1.2.9.4', 'Form Master - Print', 1),
  ('1.3.1', 'Ledger Master', 1),
  ('1.4', 'Group Master', 1),
  ('1.5', 'Document Master', 1),
  ('1.5.a', 'Document Master - Add', 1),
  ('1.5.b', 'Document Master - Edit', 1),
  ('1.5.c', 'Document Master - View / List', 1),
  ('1.5.d', 'Document Master - Delete', 1),
  ('1.7', 'Opening Bill', 1),
  ('1.7.a', 'Opening Bill - Add Row', 1),
  ('1.7.b', 'Opening Bill - Change', 1),
  ('1.8', 'Uncleared Bank', 1),
  ('1.8.a', 'Uncleared Bank - Add Row', 1),
  ('1.8.b', 'Uncleared Bank - Change', 1),
  ('1.8.d', 'Uncleared Bank - Delete Row', 1),
  ('1.8.1', 'Common Masters - Add Row', 1),
  ('1.8.2', 'Common Masters - Change', 1),
  ('1.8.3', 'Common Masters - Delete Row', 1),
  ('2.1.d', 'Multi Transaction Entry - Delete', 1),
  ('2.1.e', 'Multi Transaction Entry - Bill Adjustment', 1),
  ('2.2', 'Voucher Print', 1),
  ('2.3', 'Bank Reconcilation - Uncleared', 1),
  ('2.4', 'Bank Reconcilation - Cleared', 1),
  ('3', 'Account Report', 1),
  ('3.1', 'Journal', 1),
  ('3.3', 'General Ledger', 1),
  ('3.4', 'Summary Ledger', 1),
  ('3.6', 'BankBook Register', 1),
  ('3.7.1', 'OutStanding - Debtors', 1),
  ('3.7.2', 'OutStanding - Creditors', 1),
  ('3.7.3', 'OutStanding - Common', 1),
  ('3.9', 'DailyBank Transaction', 1),
  ('3.10', 'CashBook Register / DailyCash Transaction', 1),
  ('3.13', 'Bank Reconcilation List - Cleared', 1),
  ('3.14', 'Bank Reconcilation List - UnCleared', 1),
  ('3.16.2.1', 'Trading A/C - Simple', 1),
  ('3.16.3.1', 'Profit and Loss - Simple', 1),
  ('3.16.4.1', 'Balance Sheet - Simple', 1),
  ('4.1.7', 'Other Tax Master', 1),
  ('4.1.8.1', 'Bill Series - Add', 1),
  ('4.1.8.3', 'Bill Series - Delete', 1),
  ('4.1.8.4', 'Bill Series - View', 1),
  ('4.1.8.5', 'Bill Series - Print', 1),
  ('6', 'Utility', 1),
  ('6.1.1', 'Posting - Errors', 1),
  ('6.3', 'Restore Data', 1),
  ('6.5', 'Year-End', 1),
  ('6.6', 'Para Entry', 1),
  ('6.7', 'Other', 1),
  ('6.7.6', 'Password', 1),
  ('6.7.7', 'User Rights', 1);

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
