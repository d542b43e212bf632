-- The template year database: every company year's database is made from these
-- tables (by each table's creation statement), and the year end makes the next
-- year's tables from the closing year's in the same way. Kinds and widths as in
-- the master database's script. Every statement can run again.
--
-- Tables that the record save writes are first inserted with their key alone and
-- then updated, so every other column is nullable or has a default. Date columns
-- take the zero date that the save writes for an empty date box.

-- Ledgers, with the running closing balance. Every posting adds to CL_BAL in
-- SQL, so both balances start at 0, never Null.
CREATE TABLE IF NOT EXISTS Master (
  AutoTrNo INT NOT NULL AUTO_INCREMENT,
  AC_CODE VARCHAR(20) NULL,
  AC_NAME VARCHAR(100) NULL,
  F_ADD1 VARCHAR(100) NULL,
  F_ADD2 VARCHAR(100) NULL,
  F_ADD3 VARCHAR(100) NULL,
  F_ADD4 VARCHAR(100) NULL,
  F_CITY VARCHAR(50) NULL,
  F_STATE VARCHAR(50) NULL,
  PHONE1 VARCHAR(50) NULL,
  PHONE2 VARCHAR(50) NULL,
  MOBILE VARCHAR(50) NULL,
  FAXNO VARCHAR(50) NULL,
  EMAIL VARCHAR(100) NULL,
  OP_DATE DATETIME NULL,
  Firm_Status VARCHAR(50) NULL,
  CT_CODE INT NULL DEFAULT 0,
  sub_gr INT NULL DEFAULT 0,
  SUBSUB_GR INT NULL DEFAULT 0,
  FLGTYPE VARCHAR(1) NULL,
  GSTNo VARCHAR(15) NULL,
  AadharNo VARCHAR(12) NULL,
  RegistrationType SMALLINT NULL,
  StateCode VARCHAR(10) NULL,
  VAT_NO VARCHAR(30) NULL,
  CstNo VARCHAR(30) NULL,
  PAccNo VARCHAR(10) NULL,
  TANNO VARCHAR(10) NULL,
  Hide_Change SMALLINT NULL DEFAULT 0,
  DeprecitionReq SMALLINT NULL,
  DeprecitionRate DECIMAL(9,3) NULL,
  OP_BAL DECIMAL(15,2) NULL DEFAULT 0,
  CL_BAL DECIMAL(15,2) NULL DEFAULT 0,
  CDAYS INT NULL,
  ADVAMT DECIMAL(15,2) NULL,
  fd_int1 DECIMAL(9,3) NULL,
  TdsAcc INT NULL,
  InEdit SMALLINT NULL DEFAULT 0,
  branchstr VARCHAR(100) NULL,
  AddUser INT NULL,
  AddDateTime DATETIME NULL,
  EditUser INT NULL,
  EditDateTime DATETIME NULL,
  PRIMARY KEY (AutoTrNo),
  KEY ix_master_code (AC_CODE),
  KEY ix_master_name (AC_NAME),
  KEY ix_master_opening (OP_BAL),
  KEY ix_master_group (CT_CODE),
  KEY ix_master_kind (FLGTYPE)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- Document types (voucher books): CODE identifies the row; AutoTrNo is the
-- book's ledger, not a row id.
CREATE TABLE IF NOT EXISTS DocuMast (
  CODE VARCHAR(2) NOT NULL,
  Name VARCHAR(30) NULL,
  Ac_Code VARCHAR(20) NULL,
  AutoTrNo INT NULL,
  AddUser INT NULL,
  AddDateTime DATETIME NULL,
  EditUser INT NULL,
  EditDateTime DATETIME NULL,
  PRIMARY KEY (CODE),
  KEY ix_documast_ledger (AutoTrNo),
  KEY ix_documast_code (Ac_Code)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- Voucher headers. id is the row key; autotrno is the voucher key text (year
-- digits, entry letter, id in seven digits; automatic kasar and TDS journals
-- begin with K or T and are longer). tr_no_plain (worked out by the server)
-- tells a number written plainly, as the counter writes it, so that Find finds
-- it by the index as a text (see NOTES.md).
CREATE TABLE IF NOT EXISTS mast_tra (
  id INT NOT NULL AUTO_INCREMENT,
  autotrno VARCHAR(60) NULL,
  db_acc INT NULL,
  cr_acc INT NULL,
  typetra VARCHAR(2) NULL,
  entry_code VARCHAR(1) NULL,
  tr_no VARCHAR(30) NULL,
  tr_date DATE NULL,
  tr_des VARCHAR(255) NULL,
  amount DECIMAL(15,2) NULL,
  fd_type VARCHAR(10) NULL,
  trmnthc VARCHAR(2) NULL,
  trmnth SMALLINT NULL,
  InEdit SMALLINT NULL DEFAULT 0,
  AddUser INT NULL,
  AddDateTime DATETIME NULL,
  EditUser INT NULL,
  EditDateTime DATETIME NULL,
  bank_flg SMALLINT NULL DEFAULT 0,
  bank_date DATE NULL,
  tr_no_plain TINYINT AS (tr_no REGEXP '^(0|[1-9][0-9]{0,14})\\z') VIRTUAL,
  PRIMARY KEY (id),
  KEY ix_mast_tra_key (autotrno),
  KEY ix_mast_tra_number (typetra, fd_type, tr_no),
  KEY ix_mast_tra_plain_number (tr_no_plain, tr_no),
  KEY ix_mast_tra_date (tr_date, typetra),
  KEY ix_mast_tra_book (fd_type),
  KEY ix_mast_tra_debit (db_acc, tr_date),
  KEY ix_mast_tra_credit (cr_acc, tr_date)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- Voucher lines; mauto is the line key (voucher key and a three-digit line
-- number). A transfer's receiving side starts uncleared (bankto_flg -1), which
-- is what the reconciliation lists; the excise serial and the advance start at 0.
CREATE TABLE IF NOT EXISTS mast_trm (
  mauto VARCHAR(60) NOT NULL,
  autotrno VARCHAR(60) NULL,
  db_acc INT NULL,
  cr_acc INT NULL,
  code INT NULL,
  crdb VARCHAR(1) NULL,
  amount DECIMAL(15,2) NULL,
  tr_no VARCHAR(30) NULL,
  mtr_no VARCHAR(30) NULL,
  typetra VARCHAR(2) NULL,
  entry_code VARCHAR(1) NULL,
  tr_date DATE NULL,
  trmnth SMALLINT NULL,
  trmnthc VARCHAR(2) NULL,
  tr_des VARCHAR(255) NULL,
  modepay VARCHAR(1) NULL,
  bankname VARCHAR(100) NULL,
  branch VARCHAR(100) NULL,
  cheque VARCHAR(30) NULL,
  chno VARCHAR(30) NULL,
  bank_flg SMALLINT NULL DEFAULT 0,
  bank_date DATE NULL,
  bankto_bank SMALLINT NULL DEFAULT 0,
  bankto_flg SMALLINT NULL DEFAULT -1,
  bankto_date DATE NULL,
  srno INT NULL DEFAULT 0,
  advamt DECIMAL(15,2) NULL DEFAULT 0,
  AGBILL DECIMAL(15,2) NULL,
  AddUser INT NULL,
  AddDateTime DATETIME NULL,
  PRIMARY KEY (mauto),
  KEY ix_mast_trm_voucher (autotrno),
  KEY ix_mast_trm_ledger (code, typetra, tr_date),
  KEY ix_mast_trm_debit (db_acc),
  KEY ix_mast_trm_credit (cr_acc, typetra),
  KEY ix_mast_trm_date (tr_date)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- Voucher number counters by type and document type. The voucher window reads
-- the first three columns by position, so the order is fixed.
CREATE TABLE IF NOT EXISTS NoMast (
  typetra VARCHAR(2) NULL,
  mmonth VARCHAR(10) NULL,
  trno INT NULL DEFAULT 0,
  autotrno INT NOT NULL AUTO_INCREMENT,
  PRIMARY KEY (autotrno),
  KEY ix_nomast_type (typetra, mmonth)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- Outstanding bills, keyed by the bill code (or the voucher line's key, or an
-- opening bill's key). The opening-bill grid binds the columns by position.
-- rec_amt starts at 0 because adjustments add to it in SQL; op_flag starts at 0
-- because only 1 and -1 mark an opening bill that the data post keeps.
CREATE TABLE IF NOT EXISTS A_Mast (
  autotrno VARCHAR(60) NOT NULL,
  bill_no VARCHAR(30) NULL,
  bill_date DATE NULL,
  party INT NULL,
  bill_amt DECIMAL(15,2) NULL,
  rec_amt DECIMAL(15,2) NULL DEFAULT 0,
  cdays INT NULL,
  op_flag SMALLINT NULL DEFAULT 0,
  purcflag SMALLINT NULL,
  entflag SMALLINT NULL,
  Editing SMALLINT NULL DEFAULT 0,
  PRIMARY KEY (autotrno),
  KEY ix_a_mast_party (party, purcflag, bill_date),
  KEY ix_a_mast_bill (bill_no, party),
  KEY ix_a_mast_opening (op_flag, party)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- Adjustments of voucher lines against bills; rows are found by the line, the
-- voucher or the bill. `id` keeps the order the rows were saved in, which
-- numbers the automatic kasar and TDS journals.
CREATE TABLE IF NOT EXISTS B_Mast (
  Autotrno VARCHAR(60) NULL,
  tr_date DATE NULL,
  party INT NULL,
  bautotrno VARCHAR(60) NULL,
  bill_no VARCHAR(30) NULL,
  plflag VARCHAR(1) NULL,
  trsubtrno VARCHAR(60) NULL,
  rec_amt DECIMAL(15,2) NULL,
  kapatamt DECIMAL(15,2) NULL,
  tdsamt DECIMAL(15,2) NULL,
  EntryType VARCHAR(1) NULL,
  cheque VARCHAR(30) NULL,
  id INT NOT NULL AUTO_INCREMENT,
  PRIMARY KEY (id),
  KEY ix_b_mast_line (trsubtrno, bill_no),
  KEY ix_b_mast_voucher (Autotrno, party),
  KEY ix_b_mast_bill (bautotrno),
  KEY ix_b_mast_party (party)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- Voucher lines open on the bill page: their adjustments' effect is out of the
-- bills' received amounts until the page's Save or Cancel, or the lock reset
-- puts it back.
CREATE TABLE IF NOT EXISTS B_MastOpen (
  trsubtrno VARCHAR(60) NOT NULL,
  Autotrno VARCHAR(60) NULL,
  PRIMARY KEY (trsubtrno),
  KEY ix_b_mastopen_voucher (Autotrno)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- The year's save turn: every document save holds this one row's lock until it
-- commits, and the server grants the lock in the order the saves asked for it.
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

-- Adjustments removed by the data post: the columns of B_Mast in the same order.
CREATE TABLE IF NOT EXISTS b_mastdel (
  Autotrno VARCHAR(60) NULL,
  tr_date DATE NULL,
  party INT NULL,
  bautotrno VARCHAR(60) NULL,
  bill_no VARCHAR(30) NULL,
  plflag VARCHAR(1) NULL,
  trsubtrno VARCHAR(60) NULL,
  rec_amt DECIMAL(15,2) NULL,
  kapatamt DECIMAL(15,2) NULL,
  tdsamt DECIMAL(15,2) NULL,
  EntryType VARCHAR(1) NULL,
  cheque VARCHAR(30) NULL,
  id INT NULL,
  KEY ix_b_mastdel_voucher (Autotrno, party)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- Single-line cash, bank and journal vouchers, one sequence for all six kinds.
CREATE TABLE IF NOT EXISTS TranEntry (
  Autotrno INT NOT NULL AUTO_INCREMENT,
  EntryType VARCHAR(2) NULL,
  TrNo INT NULL,
  TrDate DATETIME NULL,
  LedgerAuto INT NULL,
  PartyAuto INT NULL,
  Amount DECIMAL(15,2) NULL,
  Narration VARCHAR(100) NULL,
  ChequeNo VARCHAR(100) NULL,
  ChequeDate DATETIME NULL,
  BankBranch VARCHAR(100) NULL,
  InEdit SMALLINT NULL DEFAULT 0,
  AddUser INT NULL,
  AddDateTime DATETIME NULL,
  EditUser INT NULL,
  EditDateTime DATETIME NULL,
  PRIMARY KEY (Autotrno),
  KEY ix_tranentry_number (EntryType, TrNo),
  KEY ix_tranentry_date (EntryType, TrDate),
  KEY ix_tranentry_cheque (EntryType, LedgerAuto, ChequeNo),
  KEY ix_tranentry_party (PartyAuto),
  KEY ix_tranentry_ledger (LedgerAuto)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- Bank items brought forward for reconciliation, keyed by a text the writer
-- composes (year digits, "UB", six digits; or a carried voucher or line key).
CREATE TABLE IF NOT EXISTS R_Mast (
  autotrno VARCHAR(60) NOT NULL,
  code INT NULL,
  tr_date DATE NULL,
  tr_no VARCHAR(30) NULL,
  amount DECIMAL(15,2) NULL,
  typetra VARCHAR(2) NULL,
  ac_code INT NULL,
  remark VARCHAR(255) NULL,
  bank_date DATE NULL,
  bank_flg SMALLINT NULL DEFAULT 0,
  op_flag SMALLINT NULL,
  bankto_bank SMALLINT NULL DEFAULT 0,
  bankto_date DATE NULL,
  bankto_flg SMALLINT NULL DEFAULT 0,
  Editing SMALLINT NULL DEFAULT 0,
  AddUser INT NULL,
  AddDatetime DATETIME NULL,
  EditUser INT NULL,
  EditDateTime DATETIME NULL,
  PRIMARY KEY (autotrno),
  KEY ix_r_mast_bank (code, typetra, tr_date),
  KEY ix_r_mast_opening (op_flag, code, tr_date),
  KEY ix_r_mast_receiving (ac_code, typetra, tr_date)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- The clearing columns of bank items, used by the year end.
CREATE TABLE IF NOT EXISTS temp_rmast (
  autotrno VARCHAR(60) NULL,
  bank_Date DATE NULL,
  BANK_FLG SMALLINT NULL,
  BANKTO_FLG SMALLINT NULL,
  BANKTO_BANK SMALLINT NULL,
  BANKTO_DATE DATE NULL,
  KEY ix_temp_rmast_key (autotrno)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- Sales invoices of both periods (EntryMode 0 VAT period, 1 GST). EntryMode
-- defaults to the VAT period for rows that do not write it; the second cess and
-- the consignee ledger default to 0 because registers add and test them.
CREATE TABLE IF NOT EXISTS Inv_Mast (
  Autotrno INT NOT NULL AUTO_INCREMENT,
  BillNo VARCHAR(30) NULL,
  BillDate DATETIME NULL,
  BillType SMALLINT NULL,
  TranType SMALLINT NULL,
  TranMode SMALLINT NULL,
  AcAuto INT NULL,
  PartyAuto INT NULL,
  ConsigneeAuto INT NULL DEFAULT 0,
  Consignee VARCHAR(100) NULL,
  C_Add1 VARCHAR(100) NULL,
  C_Add2 VARCHAR(100) NULL,
  C_Add3 VARCHAR(100) NULL,
  DeliveryAt VARCHAR(50) NULL,
  TransportName VARCHAR(100) NULL,
  VehicleNo VARCHAR(30) NULL,
  DONo VARCHAR(30) NULL,
  DoDate DATETIME NULL,
  EntryMode SMALLINT NULL DEFAULT 0,
  T1Auto INT NULL,
  T2Auto INT NULL,
  T3Auto INT NULL,
  T4Auto INT NULL,
  T5Auto INT NULL,
  T6Auto INT NULL,
  T1PER DECIMAL(9,3) NULL,
  T2PER DECIMAL(9,3) NULL,
  T3PER DECIMAL(9,3) NULL,
  T4PER DECIMAL(9,3) NULL,
  T5PER DECIMAL(9,3) NULL,
  T6PER DECIMAL(9,3) NULL,
  T1AMT DECIMAL(15,2) NULL,
  T2AMT DECIMAL(15,2) NULL,
  T3AMT DECIMAL(15,2) NULL,
  T4AMT DECIMAL(15,2) NULL,
  T5AMT DECIMAL(15,2) NULL,
  T6AMT DECIMAL(15,2) NULL,
  TAXAMT1 DECIMAL(15,2) NULL,
  TAXAMT2 DECIMAL(15,2) NULL,
  TAXAMT3 DECIMAL(15,2) NULL,
  TAXAMT4 DECIMAL(15,2) NULL DEFAULT 0,
  TAXAMT5 DECIMAL(15,2) NULL DEFAULT 0,
  TAXAMT DECIMAL(15,2) NULL,
  AMOUNT DECIMAL(15,2) NULL,
  GrossAmount DECIMAL(15,2) NULL,
  OtherAmount DECIMAL(15,2) NULL,
  NetAmount DECIMAL(15,2) NULL,
  ACAutotrno VARCHAR(60) NULL,
  FormFlag SMALLINT NULL,
  FormNo VARCHAR(30) NULL,
  FormDate DATETIME NULL,
  FromStation VARCHAR(100) NULL,
  ToStation VARCHAR(100) NULL,
  CAmount DECIMAL(15,2) NULL,
  InEdit SMALLINT NULL DEFAULT 0,
  AddUser INT NULL,
  AddDateTime DATETIME NULL,
  EditUser INT NULL,
  EditDateTime DATETIME NULL,
  branchstr VARCHAR(100) NULL,
  PRIMARY KEY (Autotrno),
  KEY ix_inv_mast_mode (EntryMode, BillDate),
  KEY ix_inv_mast_date (BillDate, BillNo),
  KEY ix_inv_mast_number (BillNo, PartyAuto),
  KEY ix_inv_mast_party (PartyAuto),
  KEY ix_inv_mast_account (AcAuto),
  KEY ix_inv_mast_code (ACAutotrno),
  KEY ix_inv_mast_consignee (ConsigneeAuto)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- Invoice lines. A blank grid line is stored too, so every column takes Null.
-- MRP follows UnitAuto, where the database update command would put it.
CREATE TABLE IF NOT EXISTS Inv_Sub (
  Autotrno INT NOT NULL AUTO_INCREMENT,
  MainAuto INT NULL,
  ItemAuto INT NULL,
  Desc1 VARCHAR(255) NULL,
  Qty DECIMAL(15,3) NULL,
  UnitAuto INT NULL,
  MRP DECIMAL(15,3) NULL DEFAULT 0,
  Rate DECIMAL(15,3) NULL,
  RatePer DECIMAL(15,3) NULL,
  Amount DECIMAL(15,2) NULL,
  Rate1 DECIMAL(15,3) NULL,
  Amount1 DECIMAL(15,2) NULL,
  DiscPer DECIMAL(9,3) NULL,
  Discount DECIMAL(15,2) NULL,
  TaxableAmt DECIMAL(15,2) NULL,
  TaxAuto INT NULL,
  TaxPer DECIMAL(9,3) NULL,
  TaxAmt DECIMAL(15,2) NULL,
  TaxPer1 DECIMAL(9,3) NULL,
  TaxAmt1 DECIMAL(15,2) NULL,
  TaxPer2 DECIMAL(9,3) NULL,
  TaxAmt2 DECIMAL(15,2) NULL,
  TaxPer3 DECIMAL(9,3) NULL,
  TaxAmt3 DECIMAL(15,2) NULL,
  TaxPer4 DECIMAL(9,3) NULL,
  TaxAmt4 DECIMAL(15,2) NULL DEFAULT 0,
  TaxAmt5 DECIMAL(15,2) NULL DEFAULT 0,
  NetAmount DECIMAL(15,2) NULL,
  PRIMARY KEY (Autotrno),
  KEY ix_inv_sub_main (MainAuto),
  KEY ix_inv_sub_item (ItemAuto),
  KEY ix_inv_sub_tax (TaxAuto)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- Purchase bills of both periods, numbered in one "PUR" series.
CREATE TABLE IF NOT EXISTS Pur_Mast (
  Autotrno INT NOT NULL AUTO_INCREMENT,
  BillNo VARCHAR(30) NULL,
  BillDate DATETIME NULL,
  PartyBillNo VARCHAR(30) NULL,
  PartyBillDate DATETIME NULL,
  BillType SMALLINT NULL,
  TranType SMALLINT NULL,
  TranMode SMALLINT NULL,
  AcAuto INT NULL,
  PartyAuto INT NULL,
  ConsigneeAuto INT NULL DEFAULT 0,
  Consignee VARCHAR(100) NULL,
  C_Add1 VARCHAR(100) NULL,
  C_Add2 VARCHAR(100) NULL,
  C_Add3 VARCHAR(100) NULL,
  EntryMode SMALLINT NULL DEFAULT 0,
  T1Auto INT NULL,
  T2Auto INT NULL,
  T3Auto INT NULL,
  T4Auto INT NULL,
  T5Auto INT NULL,
  T6Auto INT NULL,
  T1PER DECIMAL(9,3) NULL,
  T2PER DECIMAL(9,3) NULL,
  T3PER DECIMAL(9,3) NULL,
  T4PER DECIMAL(9,3) NULL,
  T5PER DECIMAL(9,3) NULL,
  T6PER DECIMAL(9,3) NULL,
  T1AMT DECIMAL(15,2) NULL,
  T2AMT DECIMAL(15,2) NULL,
  T3AMT DECIMAL(15,2) NULL,
  T4AMT DECIMAL(15,2) NULL,
  T5AMT DECIMAL(15,2) NULL,
  T6AMT DECIMAL(15,2) NULL,
  AMOUNT DECIMAL(15,2) NULL,
  TAXAMT DECIMAL(15,2) NULL,
  TAXAMT1 DECIMAL(15,2) NULL,
  TAXAMT2 DECIMAL(15,2) NULL,
  TAXAMT3 DECIMAL(15,2) NULL,
  TAXAMT4 DECIMAL(15,2) NULL DEFAULT 0,
  TAXAMT5 DECIMAL(15,2) NULL DEFAULT 0,
  GrossAmount DECIMAL(15,2) NULL,
  OtherAmount DECIMAL(15,2) NULL,
  NetAmount DECIMAL(15,2) NULL,
  ACAutotrno VARCHAR(60) NULL,
  FormFlag SMALLINT NULL,
  FormNo VARCHAR(30) NULL,
  FormDate DATETIME NULL,
  FromStation VARCHAR(100) NULL,
  ToStation VARCHAR(100) NULL,
  CAmount DECIMAL(15,2) NULL,
  InEdit SMALLINT NULL DEFAULT 0,
  AddUser INT NULL,
  AddDateTime DATETIME NULL,
  EditUser INT NULL,
  EditDateTime DATETIME NULL,
  BranchStr VARCHAR(100) NULL,
  PRIMARY KEY (Autotrno),
  KEY ix_pur_mast_mode (EntryMode, BillDate),
  KEY ix_pur_mast_date (BillDate),
  KEY ix_pur_mast_number (BillNo),
  KEY ix_pur_mast_party_bill (PartyBillNo, PartyAuto),
  KEY ix_pur_mast_party (PartyAuto),
  KEY ix_pur_mast_account (AcAuto),
  KEY ix_pur_mast_code (ACAutotrno),
  KEY ix_pur_mast_consignee (ConsigneeAuto)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- Purchase lines; the debit and credit note lines have the same columns and types.
CREATE TABLE IF NOT EXISTS Pur_Sub (
  Autotrno INT NOT NULL AUTO_INCREMENT,
  MainAuto INT NULL,
  ItemAuto INT NULL,
  Desc1 VARCHAR(255) NULL,
  Qty DECIMAL(15,3) NULL,
  UnitAuto INT NULL,
  MRP DECIMAL(15,3) NULL DEFAULT 0,
  Rate DECIMAL(15,4) NULL,
  RatePer DECIMAL(15,3) NULL,
  Amount DECIMAL(15,2) NULL,
  Rate1 DECIMAL(15,4) NULL,
  Amount1 DECIMAL(15,2) NULL,
  DiscPer DECIMAL(9,3) NULL,
  Discount DECIMAL(15,2) NULL,
  TaxableAmt DECIMAL(15,2) NULL,
  TaxAuto INT NULL,
  TaxPer DECIMAL(9,3) NULL,
  TaxAmt DECIMAL(15,2) NULL,
  TaxPer1 DECIMAL(9,3) NULL,
  TaxAmt1 DECIMAL(15,2) NULL,
  TaxPer2 DECIMAL(9,3) NULL,
  TaxAmt2 DECIMAL(15,2) NULL,
  TaxPer3 DECIMAL(9,3) NULL,
  TaxAmt3 DECIMAL(15,2) NULL,
  TaxPer4 DECIMAL(9,3) NULL,
  TaxAmt4 DECIMAL(15,2) NULL DEFAULT 0,
  TaxAmt5 DECIMAL(15,2) NULL DEFAULT 0,
  NetAmount DECIMAL(15,2) NULL,
  PRIMARY KEY (Autotrno),
  KEY ix_pur_sub_main (MainAuto),
  KEY ix_pur_sub_item (ItemAuto),
  KEY ix_pur_sub_tax (TaxAuto)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- Credit notes (sales returns) and debit notes (purchase returns) of both
-- periods. A note of the VAT period does not write EntryMode and so stays out of
-- the GST registers, which read EntryMode 1.
CREATE TABLE IF NOT EXISTS Cr_Mast (
  Autotrno INT NOT NULL AUTO_INCREMENT,
  BillNo VARCHAR(30) NULL,
  BillDate DATETIME NULL,
  MainBillNO VARCHAR(30) NULL,
  MainBillDate DATETIME NULL,
  ReasonFor VARCHAR(50) NULL,
  BillType SMALLINT NULL,
  TranType SMALLINT NULL,
  TranMode SMALLINT NULL,
  AcAuto INT NULL,
  PartyAuto INT NULL,
  EntryMode SMALLINT NULL DEFAULT 0,
  T1Auto INT NULL,
  T2Auto INT NULL,
  T3Auto INT NULL,
  T4Auto INT NULL,
  T5Auto INT NULL,
  T6Auto INT NULL,
  T1PER DECIMAL(9,3) NULL,
  T2PER DECIMAL(9,3) NULL,
  T3PER DECIMAL(9,3) NULL,
  T4PER DECIMAL(9,3) NULL,
  T5PER DECIMAL(9,3) NULL,
  T6PER DECIMAL(9,3) NULL,
  T1AMT DECIMAL(15,2) NULL,
  T2AMT DECIMAL(15,2) NULL,
  T3AMT DECIMAL(15,2) NULL,
  T4AMT DECIMAL(15,2) NULL,
  T5AMT DECIMAL(15,2) NULL,
  T6AMT DECIMAL(15,2) NULL,
  AMOUNT DECIMAL(15,2) NULL,
  TAXAMT DECIMAL(15,2) NULL,
  TAXAMT1 DECIMAL(15,2) NULL,
  TAXAMT2 DECIMAL(15,2) NULL,
  TAXAMT3 DECIMAL(15,2) NULL,
  TAXAMT4 DECIMAL(15,2) NULL DEFAULT 0,
  TAXAMT5 DECIMAL(15,2) NULL DEFAULT 0,
  GrossAmount DECIMAL(15,2) NULL,
  OtherAmount DECIMAL(15,2) NULL,
  NetAmount DECIMAL(15,2) NULL,
  Remark VARCHAR(255) NULL,
  InEdit SMALLINT NULL DEFAULT 0,
  AddUser INT NULL,
  AddDateTime DATETIME NULL,
  EditUser INT NULL,
  EditDateTime DATETIME NULL,
  PRIMARY KEY (Autotrno),
  KEY ix_cr_mast_mode (EntryMode, BillDate),
  KEY ix_cr_mast_date (BillDate),
  KEY ix_cr_mast_number (BillNo, PartyAuto),
  KEY ix_cr_mast_party (PartyAuto),
  KEY ix_cr_mast_account (AcAuto)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

CREATE TABLE IF NOT EXISTS Cr_Sub (
  Autotrno INT NOT NULL AUTO_INCREMENT,
  MainAuto INT NULL,
  ItemAuto INT NULL,
  Desc1 VARCHAR(255) NULL,
  Qty DECIMAL(15,3) NULL,
  UnitAuto INT NULL,
  MRP DECIMAL(15,3) NULL DEFAULT 0,
  Rate DECIMAL(15,4) NULL,
  RatePer DECIMAL(15,3) NULL,
  Amount DECIMAL(15,2) NULL,
  Rate1 DECIMAL(15,4) NULL,
  Amount1 DECIMAL(15,2) NULL,
  DiscPer DECIMAL(9,3) NULL,
  Discount DECIMAL(15,2) NULL,
  TaxableAmt DECIMAL(15,2) NULL,
  TaxAuto INT NULL,
  TaxPer DECIMAL(9,3) NULL,
  TaxAmt DECIMAL(15,2) NULL,
  TaxPer1 DECIMAL(9,3) NULL,
  TaxAmt1 DECIMAL(15,2) NULL,
  TaxPer2 DECIMAL(9,3) NULL,
  TaxAmt2 DECIMAL(15,2) NULL,
  TaxPer3 DECIMAL(9,3) NULL,
  TaxAmt3 DECIMAL(15,2) NULL,
  TaxPer4 DECIMAL(9,3) NULL,
  TaxAmt4 DECIMAL(15,2) NULL DEFAULT 0,
  TaxAmt5 DECIMAL(15,2) NULL DEFAULT 0,
  NetAmount DECIMAL(15,2) NULL,
  PRIMARY KEY (Autotrno),
  KEY ix_cr_sub_main (MainAuto),
  KEY ix_cr_sub_item (ItemAuto),
  KEY ix_cr_sub_tax (TaxAuto)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

CREATE TABLE IF NOT EXISTS Db_Mast (
  Autotrno INT NOT NULL AUTO_INCREMENT,
  BillNo VARCHAR(30) NULL,
  BillDate DATETIME NULL,
  MainBillNO VARCHAR(30) NULL,
  MainBillDate DATETIME NULL,
  ReasonFor VARCHAR(50) NULL,
  BillType SMALLINT NULL,
  TranType SMALLINT NULL,
  TranMode SMALLINT NULL,
  AcAuto INT NULL,
  PartyAuto INT NULL,
  EntryMode SMALLINT NULL DEFAULT 0,
  T1Auto INT NULL,
  T2Auto INT NULL,
  T3Auto INT NULL,
  T4Auto INT NULL,
  T5Auto INT NULL,
  T6Auto INT NULL,
  T1PER DECIMAL(9,3) NULL,
  T2PER DECIMAL(9,3) NULL,
  T3PER DECIMAL(9,3) NULL,
  T4PER DECIMAL(9,3) NULL,
  T5PER DECIMAL(9,3) NULL,
  T6PER DECIMAL(9,3) NULL,
  T1AMT DECIMAL(15,2) NULL,
  T2AMT DECIMAL(15,2) NULL,
  T3AMT DECIMAL(15,2) NULL,
  T4AMT DECIMAL(15,2) NULL,
  T5AMT DECIMAL(15,2) NULL,
  T6AMT DECIMAL(15,2) NULL,
  AMOUNT DECIMAL(15,2) NULL,
  TAXAMT DECIMAL(15,2) NULL,
  TAXAMT1 DECIMAL(15,2) NULL,
  TAXAMT2 DECIMAL(15,2) NULL,
  TAXAMT3 DECIMAL(15,2) NULL,
  TAXAMT4 DECIMAL(15,2) NULL DEFAULT 0,
  TAXAMT5 DECIMAL(15,2) NULL DEFAULT 0,
  GrossAmount DECIMAL(15,2) NULL,
  OtherAmount DECIMAL(15,2) NULL,
  NetAmount DECIMAL(15,2) NULL,
  Remark VARCHAR(255) NULL,
  InEdit SMALLINT NULL DEFAULT 0,
  AddUser INT NULL,
  AddDateTime DATETIME NULL,
  EditUser INT NULL,
  EditDateTime DATETIME NULL,
  PRIMARY KEY (Autotrno),
  KEY ix_db_mast_mode (EntryMode, BillDate),
  KEY ix_db_mast_date (BillDate),
  KEY ix_db_mast_number (BillNo, PartyAuto),
  KEY ix_db_mast_party (PartyAuto),
  KEY ix_db_mast_account (AcAuto)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

CREATE TABLE IF NOT EXISTS Db_Sub (
  Autotrno INT NOT NULL AUTO_INCREMENT,
  MainAuto INT NULL,
  ItemAuto INT NULL,
  Desc1 VARCHAR(255) NULL,
  Qty DECIMAL(15,3) NULL,
  UnitAuto INT NULL,
  MRP DECIMAL(15,3) NULL DEFAULT 0,
  Rate DECIMAL(15,4) NULL,
  RatePer DECIMAL(15,3) NULL,
  Amount DECIMAL(15,2) NULL,
  Rate1 DECIMAL(15,4) NULL,
  Amount1 DECIMAL(15,2) NULL,
  DiscPer DECIMAL(9,3) NULL,
  Discount DECIMAL(15,2) NULL,
  TaxableAmt DECIMAL(15,2) NULL,
  TaxAuto INT NULL,
  TaxPer DECIMAL(9,3) NULL,
  TaxAmt DECIMAL(15,2) NULL,
  TaxPer1 DECIMAL(9,3) NULL,
  TaxAmt1 DECIMAL(15,2) NULL,
  TaxPer2 DECIMAL(9,3) NULL,
  TaxAmt2 DECIMAL(15,2) NULL,
  TaxPer3 DECIMAL(9,3) NULL,
  TaxAmt3 DECIMAL(15,2) NULL,
  TaxPer4 DECIMAL(9,3) NULL,
  TaxAmt4 DECIMAL(15,2) NULL DEFAULT 0,
  TaxAmt5 DECIMAL(15,2) NULL DEFAULT 0,
  NetAmount DECIMAL(15,2) NULL,
  PRIMARY KEY (Autotrno),
  KEY ix_db_sub_main (MainAuto),
  KEY ix_db_sub_item (ItemAuto),
  KEY ix_db_sub_tax (TaxAuto)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- Purchases and expenses from unregistered dealers under reverse charge
-- (EntryMode 2, BillMode 3). The tax rate is the bill's own, not the lines'.
-- Its bill codes carry the letter "P" as the purchase bills' (Pur_Mast) do, so
-- its ids start at 5,000,001: a voucher and a purchase bill never build the same
-- code and share one outstanding bill (no year reaches five million purchases).
CREATE TABLE IF NOT EXISTS PurMast (
  Autotrno INT NOT NULL AUTO_INCREMENT,
  ACAutotrno VARCHAR(60) NULL,
  BillNo VARCHAR(30) NULL,
  BillDate DATETIME NULL,
  BillType SMALLINT NULL,
  AcAuto INT NULL,
  PartyAuto INT NULL,
  VehicleNo VARCHAR(30) NULL,
  Consignee VARCHAR(100) NULL,
  C_Add1 VARCHAR(100) NULL,
  C_Add2 VARCHAR(100) NULL,
  C_Add3 VARCHAR(100) NULL,
  ToStation VARCHAR(100) NULL,
  ItemName VARCHAR(100) NULL,
  EntryMode SMALLINT NULL,
  BillMode SMALLINT NULL,
  TotQty DECIMAL(15,4) NULL,
  TaxAuto INT NULL,
  TaxPer DECIMAL(9,3) NULL,
  TaxPer1 DECIMAL(9,3) NULL,
  TaxPer2 DECIMAL(9,3) NULL,
  TaxPer3 DECIMAL(9,3) NULL,
  TaxAmt1 DECIMAL(15,2) NULL,
  TaxAmt2 DECIMAL(15,2) NULL,
  TaxAmt3 DECIMAL(15,2) NULL,
  TaxAmt DECIMAL(15,2) NULL,
  Amount DECIMAL(15,2) NULL,
  NetAmount DECIMAL(15,2) NULL,
  InEdit SMALLINT NULL DEFAULT 0,
  AddUser INT NULL,
  AddDateTime DATETIME NULL,
  EditUser INT NULL,
  EditDateTime DATETIME NULL,
  PRIMARY KEY (Autotrno),
  KEY ix_purmast_mode (EntryMode, BillMode),
  KEY ix_purmast_date (BillDate),
  KEY ix_purmast_number (BillNo, PartyAuto),
  KEY ix_purmast_party (PartyAuto),
  KEY ix_purmast_account (AcAuto)
) ENGINE=InnoDB AUTO_INCREMENT=5000001 DEFAULT CHARSET=utf8mb4;

CREATE TABLE IF NOT EXISTS PurSub (
  Autotrno INT NOT NULL AUTO_INCREMENT,
  MainAuto INT NULL,
  ItemAuto INT NULL,
  Desc1 VARCHAR(255) NULL,
  Qty DECIMAL(15,3) NULL,
  CFT DECIMAL(15,4) NULL,
  Rate DECIMAL(15,4) NULL,
  RatePer DECIMAL(15,3) NULL,
  Amount DECIMAL(15,2) NULL,
  PRIMARY KEY (Autotrno),
  KEY ix_pursub_main (MainAuto),
  KEY ix_pursub_item (ItemAuto)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- Items. Stock postings add to ClQty and ClValue in SQL, so they start at 0; a
-- new item is a stock item (StkReq 1) as the item window proposes.
CREATE TABLE IF NOT EXISTS ItemMaster (
  Autotrno INT NOT NULL AUTO_INCREMENT,
  ItemCode VARCHAR(30) NULL,
  ItemDesc VARCHAR(100) NULL,
  UnitAuto INT NULL,
  TaxAuto INT NULL DEFAULT 0,
  GSTAuto INT NULL,
  HSNNo VARCHAR(100) NULL,
  ItemMRP DECIMAL(15,3) NULL DEFAULT 0,
  TaxRate4 DECIMAL(9,3) NULL,
  TaxRate5 DECIMAL(15,3) NULL,
  OpQty DECIMAL(15,3) NULL DEFAULT 0,
  OpValue DECIMAL(15,2) NULL DEFAULT 0,
  OpRate DECIMAL(15,3) NULL,
  StkReq SMALLINT NULL DEFAULT 1,
  ClQty DECIMAL(15,3) NULL DEFAULT 0,
  ClValue DECIMAL(15,2) NULL DEFAULT 0,
  branchstr VARCHAR(100) NULL,
  InEdit SMALLINT NULL DEFAULT 0,
  AddUser INT NULL,
  AddDateTime DATETIME NULL,
  EditUser INT NULL,
  EditDateTime DATETIME NULL,
  PRIMARY KEY (Autotrno),
  KEY ix_itemmaster_code (ItemCode),
  KEY ix_itemmaster_desc (ItemDesc),
  KEY ix_itemmaster_gst (GSTAuto),
  KEY ix_itemmaster_tax (TaxAuto),
  KEY ix_itemmaster_hsn (HSNNo)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- GST rates (ExciseFlg 0) and tax forms of the VAT period (ExciseFlg 1). The
-- GST rate master never writes ExciseFlg, so a new rate must read 0.
CREATE TABLE IF NOT EXISTS FormMast (
  AutoTrNo INT NOT NULL AUTO_INCREMENT,
  Code VARCHAR(10) NULL,
  Name VARCHAR(100) NULL,
  TFlag1 SMALLINT NULL,
  TPer1 DECIMAL(9,3) NULL,
  TFlag2 SMALLINT NULL,
  TPer2 DECIMAL(9,3) NULL,
  TFlag3 SMALLINT NULL,
  TPer3 DECIMAL(9,3) NULL,
  TPer4 DECIMAL(9,3) NULL,
  Tot_Per DECIMAL(9,3) NULL,
  Party_Autotrno INT NULL,
  Party_Autotrno1 INT NULL,
  Party_Autotrno2 INT NULL,
  Party_Autotrno3 INT NULL,
  Disp_Name1 VARCHAR(100) NULL,
  Disp_Name2 VARCHAR(100) NULL,
  Disp_Name3 VARCHAR(100) NULL,
  Disp_Name4 VARCHAR(100) NULL,
  ExciseFlg SMALLINT NULL DEFAULT 0,
  Flat_CalcReq SMALLINT NULL,
  InEdit SMALLINT NULL DEFAULT 0,
  AddUser INT NULL,
  AddDateTime DATETIME NULL,
  EditUser INT NULL,
  EditDateTime DATETIME NULL,
  branchstr VARCHAR(100) NULL,
  PRIMARY KEY (AutoTrNo),
  KEY ix_formmast_kind (ExciseFlg),
  KEY ix_formmast_code (Code)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- Units. The unit grid hides the fourth column.
CREATE TABLE IF NOT EXISTS UnitMast (
  Autotrno INT NOT NULL AUTO_INCREMENT,
  Code VARCHAR(10) NULL,
  Name VARCHAR(50) NULL,
  AddUser INT NULL,
  AddDateTime DATETIME NULL,
  EditUser INT NULL,
  EditDateTime DATETIME NULL,
  PRIMARY KEY (Autotrno),
  KEY ix_unitmast_code (Code)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- The default party and account that new documents of each kind propose.
CREATE TABLE IF NOT EXISTS EntryType (
  Autotrno INT NOT NULL AUTO_INCREMENT,
  Srno VARCHAR(2) NULL,
  Name VARCHAR(50) NULL,
  PartyAuto INT NULL,
  AcAuto INT NULL,
  PRIMARY KEY (Autotrno),
  KEY ix_entrytype_srno (Srno)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- Other taxes that documents add in their six tax slots.
CREATE TABLE IF NOT EXISTS INVTAX (
  Autotrno INT NOT NULL AUTO_INCREMENT,
  TAXNAME VARCHAR(50) NULL,
  party_autotrno INT NULL DEFAULT 0,
  adduser INT NULL,
  adddatetime DATETIME NULL,
  edituser INT NULL,
  editdatetime DATETIME NULL,
  branchstr VARCHAR(100) NULL,
  PRIMARY KEY (Autotrno)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- Bill series with their last numbers. The key is given by the series window
-- (the largest plus one). The pick list reads the series by position, so Srno is
-- the second column; a reserved row must read an empty series, not Null.
CREATE TABLE IF NOT EXISTS billsrno (
  id INT NOT NULL,
  Srno VARCHAR(6) NULL DEFAULT '',
  LastNo INT NULL,
  ac_code INT NULL,
  p_code INT NULL,
  InEdit SMALLINT NULL DEFAULT 0,
  AddUser INT NULL,
  AddDatetime DATETIME NULL,
  EditUser INT NULL,
  EditDateTime DATETIME NULL,
  branchstr VARCHAR(100) NULL,
  PRIMARY KEY (id),
  KEY ix_billsrno_series (Srno)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- Final-account parameters. The parameter grid shows the columns in table order.
CREATE TABLE IF NOT EXISTS PARA (
  fd_Type VARCHAR(1) NULL,
  Name VARCHAR(100) NULL,
  Cap_per DECIMAL(9,3) NULL,
  Amount DECIMAL(15,2) NULL,
  Db_Acc INT NULL,
  AUTONO INT NOT NULL AUTO_INCREMENT,
  PRIMARY KEY (AUTONO),
  KEY ix_para_type (fd_Type),
  KEY ix_para_ledger (Db_Acc)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- Named form and process locks, one row per name; the rows come with the database.
CREATE TABLE IF NOT EXISTS locktable (
  FormName VARCHAR(30) NOT NULL,
  fd_lock SMALLINT NULL DEFAULT 0,
  Muser VARCHAR(50) NULL,
  Ldate DATE NULL,
  PRIMARY KEY (FormName)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- The log of open menu entries; the long runs wait for it to be empty.
CREATE TABLE IF NOT EXISTS ENTRYTABLE (
  Id INT NOT NULL AUTO_INCREMENT,
  MUSER VARCHAR(50) NULL,
  form VARCHAR(50) NULL,
  EDATE DATETIME NULL,
  User_NO VARCHAR(70) NULL,
  PRIMARY KEY (Id),
  KEY ix_entrytable_user (User_NO)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- The delete guard's list: which column of which table holds the key of a
-- record of MAINTABLE.
CREATE TABLE IF NOT EXISTS AUTONOSUB (
  MAINTABLE VARCHAR(30) NOT NULL,
  TABLENAME VARCHAR(30) NOT NULL,
  AUTOFIELD VARCHAR(30) NOT NULL,
  PRIMARY KEY (MAINTABLE, TABLENAME, AUTOFIELD)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- The number generator's scratch table: one numeric column, so that the largest
-- number part is found as a number and not as a text.
CREATE TABLE IF NOT EXISTS autogenno (
  temp_srno BIGINT NULL
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- Stock detail of the trading reports; a column a row does not write reads 0.
CREATE TABLE IF NOT EXISTS ItemDetail (
  ItemAuto INT NULL,
  ItemCode VARCHAR(30) NULL,
  ItemDesc VARCHAR(100) NULL,
  GroupName VARCHAR(100) NULL,
  Transtype VARCHAR(2) NULL,
  PARTYNAME VARCHAR(100) NULL,
  BILLNO VARCHAR(30) NULL,
  BILLDATE DATETIME NULL,
  OpQty DECIMAL(15,3) NULL DEFAULT 0,
  OpVal DECIMAL(15,2) NULL DEFAULT 0,
  OpRate DECIMAL(15,3) NULL DEFAULT 0,
  RecQty DECIMAL(15,3) NULL DEFAULT 0,
  RecVal DECIMAL(15,2) NULL DEFAULT 0,
  ISSUEQTY DECIMAL(15,3) NULL DEFAULT 0,
  ISSUEVAL DECIMAL(15,2) NULL DEFAULT 0,
  KEY ix_itemdetail_item (ItemAuto, BILLDATE, Transtype, BILLNO)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- Stock summary, one row per item under the item's own id.
CREATE TABLE IF NOT EXISTS ItemSummary (
  Autotrno INT NOT NULL,
  ItemCode VARCHAR(30) NULL,
  ItemDesc VARCHAR(100) NULL,
  GroupName VARCHAR(100) NULL,
  OpQty DECIMAL(15,3) NULL DEFAULT 0,
  OpValue DECIMAL(15,2) NULL DEFAULT 0,
  OpRate DECIMAL(15,3) NULL DEFAULT 0,
  PurQty DECIMAL(15,3) NULL DEFAULT 0,
  PurValue DECIMAL(15,2) NULL DEFAULT 0,
  SaleQty DECIMAL(15,3) NULL DEFAULT 0,
  saleValue DECIMAL(15,2) NULL DEFAULT 0,
  crQty DECIMAL(15,3) NULL DEFAULT 0,
  crValue DECIMAL(15,2) NULL DEFAULT 0,
  DbQty DECIMAL(15,3) NULL DEFAULT 0,
  DbValue DECIMAL(15,2) NULL DEFAULT 0,
  PRIMARY KEY (Autotrno),
  KEY ix_itemsummary_order (GroupName, ItemCode)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- Depreciation of the year, one row per depreciable ledger. The additions and
-- deductions are summed into their columns, so they start at 0.
CREATE TABLE IF NOT EXISTS Depreciation (
  LedgerAuto INT NOT NULL,
  LedgerName VARCHAR(100) NULL,
  OpBal DECIMAL(15,2) NULL,
  DepreciationRate DECIMAL(9,3) NULL,
  above180 DECIMAL(15,2) NULL DEFAULT 0,
  Below180 DECIMAL(15,2) NULL DEFAULT 0,
  Deletion DECIMAL(15,2) NULL DEFAULT 0,
  Total DECIMAL(15,2) NULL,
  DepreciationAmt DECIMAL(15,2) NULL,
  ClBal DECIMAL(15,2) NULL,
  PRIMARY KEY (LedgerAuto)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- Membership register and its lookup lists (read by the membership import).
CREATE TABLE IF NOT EXISTS membershipentry (
  MembershipNo VARCHAR(30) NULL,
  ReceiptNo VARCHAR(10) NULL,
  MembershipDate DATE NULL,
  MembershipAuto INT NULL,
  Name VARCHAR(100) NULL,
  FatherName VARCHAR(100) NULL,
  SurName VARCHAR(100) NULL,
  Dob DATE NULL,
  R_Add1 VARCHAR(100) NULL,
  R_Add2 VARCHAR(100) NULL,
  R_Add3 VARCHAR(100) NULL,
  AreaAuto INT NULL,
  CityAuto INT NULL,
  R_Pincode VARCHAR(10) NULL,
  R_PHONE1 VARCHAR(50) NULL,
  R_PHONE2 VARCHAR(50) NULL,
  R_MOBILE VARCHAR(50) NULL,
  R_FAX VARCHAR(50) NULL,
  R_EMail VARCHAR(100) NULL,
  R_WEB VARCHAR(100) NULL,
  MOTHERTOUGUE VARCHAR(50) NULL,
  NativePlace VARCHAR(100) NULL,
  Education VARCHAR(100) NULL,
  BLOODAUTO INT NULL,
  SPOUSENAME VARCHAR(100) NULL,
  SPOUSEBLOODAUTO INT NULL,
  CompanyName VARCHAR(100) NULL,
  O_ADD1 VARCHAR(100) NULL,
  O_ADD2 VARCHAR(100) NULL,
  O_ADD3 VARCHAR(100) NULL,
  O_AreaAuto INT NULL,
  o_CityAuto INT NULL,
  O_Pincode VARCHAR(10) NULL,
  O_FAX VARCHAR(50) NULL,
  O_PHONE1 VARCHAR(50) NULL,
  O_PHONE2 VARCHAR(50) NULL,
  O_EMAIL VARCHAR(100) NULL,
  O_WEB VARCHAR(100) NULL,
  categoryauto INT NULL,
  PaymentMode VARCHAR(30) NULL,
  Amount VARCHAR(30) NULL,
  Cheque VARCHAR(30) NULL,
  ChequeDate DATE NULL,
  BankName VARCHAR(100) NULL,
  KEY ix_membershipentry_no (MembershipNo)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

CREATE TABLE IF NOT EXISTS MemberShip (
  Autotrno INT NOT NULL AUTO_INCREMENT,
  Code VARCHAR(1) NULL,
  Name VARCHAR(100) NULL,
  PRIMARY KEY (Autotrno),
  KEY ix_membership_code (Code)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

CREATE TABLE IF NOT EXISTS Area (
  Autotrno INT NOT NULL AUTO_INCREMENT,
  Name VARCHAR(100) NULL,
  PRIMARY KEY (Autotrno),
  KEY ix_area_name (Name)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

CREATE TABLE IF NOT EXISTS City (
  Autotrno INT NOT NULL AUTO_INCREMENT,
  Name VARCHAR(100) NULL,
  PRIMARY KEY (Autotrno),
  KEY ix_city_name (Name)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

CREATE TABLE IF NOT EXISTS bloodgroup (
  Autotrno INT NOT NULL AUTO_INCREMENT,
  GroupName VARCHAR(20) NULL,
  PRIMARY KEY (Autotrno),
  KEY ix_bloodgroup_name (GroupName)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

CREATE TABLE IF NOT EXISTS tradecategory (
  Autotrno INT NOT NULL AUTO_INCREMENT,
  Name VARCHAR(100) NULL,
  PRIMARY KEY (Autotrno),
  KEY ix_tradecategory_name (Name)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- Despatch details of delivery orders (filled in by the despatch import).
CREATE TABLE IF NOT EXISTS DespatchEntry (
  Autotrno INT NOT NULL AUTO_INCREMENT,
  DoNo VARCHAR(30) NULL,
  ShipmentNo VARCHAR(30) NULL,
  ChallanNo VARCHAR(30) NULL,
  ShipToParty VARCHAR(100) NULL,
  ItemAuto INT NULL,
  PRIMARY KEY (Autotrno),
  KEY ix_despatchentry_do (DoNo)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- Rows that come with every year database.

-- The named locks: the form locks of the menu entries and the process locks
-- (year end, data post, restore, backup, ledger and item merge). A lock without its row locks nothing.
INSERT IGNORE INTO locktable (FormName, fd_lock, Muser, Ldate) VALUES
  ('Backup', 0, '', NULL),
  ('Balsim', 0, '', NULL),
  ('BillSeries', 0, '', NULL),
  ('DataPost', 0, '', NULL),
  ('Document', 0, '', NULL),
  ('Group', 0, '', NULL),
  ('LedMul', 0, '', NULL),
  ('Merge', 0, '', NULL),
  ('P&Lsim', 0, '', NULL),
  ('ParaEnt', 0, '', NULL),
  ('PassChange', 0, '', NULL),
  ('Restore', 0, '', NULL),
  ('Tradsim', 0, '', NULL),
  ('UserRights', 0, '', NULL),
  ('YearEnd', 0, '', NULL);

-- Where the keys of ledgers, items, units, tax forms and other taxes are held.
INSERT IGNORE INTO AUTONOSUB (MAINTABLE, TABLENAME, AUTOFIELD) VALUES
  ('MASTER', 'PUR_MAST', 'PARTYAUTO'),
  ('MASTER', 'PUR_MAST', 'ACAUTO'),
  ('MASTER', 'PUR_MAST', 'CONSIGNEEAUTO'),
  ('MASTER', 'INV_MAST', 'PARTYAUTO'),
  ('MASTER', 'INV_MAST', 'ACAUTO'),
  ('MASTER', 'INV_MAST', 'CONSIGNEEAUTO'),
  ('MASTER', 'CR_MAST', 'PARTYAUTO'),
  ('MASTER', 'CR_MAST', 'ACAUTO'),
  ('MASTER', 'DB_MAST', 'PARTYAUTO'),
  ('MASTER', 'DB_MAST', 'ACAUTO'),
  ('MASTER', 'PURMAST', 'PARTYAUTO'),
  ('MASTER', 'PURMAST', 'ACAUTO'),
  ('MASTER', 'MAST_TRA', 'DB_ACC'),
  ('MASTER', 'MAST_TRA', 'CR_ACC'),
  ('MASTER', 'MAST_TRM', 'CODE'),
  ('MASTER', 'MAST_TRM', 'DB_ACC'),
  ('MASTER', 'MAST_TRM', 'CR_ACC'),
  ('MASTER', 'TRANENTRY', 'PARTYAUTO'),
  ('MASTER', 'TRANENTRY', 'LEDGERAUTO'),
  ('MASTER', 'A_MAST', 'PARTY'),
  ('MASTER', 'B_MAST', 'PARTY'),
  ('MASTER', 'R_MAST', 'CODE'),
  ('MASTER', 'R_MAST', 'AC_CODE'),
  ('MASTER', 'FORMMAST', 'PARTY_AUTOTRNO'),
  ('MASTER', 'FORMMAST', 'PARTY_AUTOTRNO1'),
  ('MASTER', 'FORMMAST', 'PARTY_AUTOTRNO2'),
  ('MASTER', 'FORMMAST', 'PARTY_AUTOTRNO3'),
  ('MASTER', 'INVTAX', 'PARTY_AUTOTRNO'),
  ('MASTER', 'ENTRYTYPE', 'PARTYAUTO'),
  ('MASTER', 'ENTRYTYPE', 'ACAUTO'),
  ('MASTER', 'BILLSRNO', 'AC_CODE'),
  ('MASTER', 'BILLSRNO', 'P_CODE'),
  ('MASTER', 'DOCUMAST', 'AUTOTRNO'),
  ('MASTER', 'PARA', 'DB_ACC'),
  ('ITEMMASTER', 'PUR_SUB', 'ITEMAUTO'),
  ('ITEMMASTER', 'INV_SUB', 'ITEMAUTO'),
  ('ITEMMASTER', 'CR_SUB', 'ITEMAUTO'),
  ('ITEMMASTER', 'DB_SUB', 'ITEMAUTO'),
  ('ITEMMASTER', 'PURSUB', 'ITEMAUTO'),
  ('UNITMAST', 'ITEMMASTER', 'UNITAUTO'),
  ('UNITMAST', 'PUR_SUB', 'UNITAUTO'),
  ('UNITMAST', 'INV_SUB', 'UNITAUTO'),
  ('UNITMAST', 'CR_SUB', 'UNITAUTO'),
  ('UNITMAST', 'DB_SUB', 'UNITAUTO'),
  ('FORMMAST', 'PUR_SUB', 'TAXAUTO'),
  ('FORMMAST', 'INV_SUB', 'TAXAUTO'),
  ('FORMMAST', 'CR_SUB', 'TAXAUTO'),
  ('FORMMAST', 'DB_SUB', 'TAXAUTO'),
  ('FORMMAST', 'ITEMMASTER', 'TAXAUTO'),
  ('FORMMAST', 'ITEMMASTER', 'GSTAUTO'),
  ('FORMMAST', 'PURMAST', 'TAXAUTO'),
  ('INVTAX', 'INV_MAST', 'T1AUTO'),
  ('INVTAX', 'INV_MAST', 'T2AUTO'),
  ('INVTAX', 'INV_MAST', 'T3AUTO'),
  ('INVTAX', 'INV_MAST', 'T4AUTO'),
  ('INVTAX', 'INV_MAST', 'T5AUTO'),
  ('INVTAX', 'INV_MAST', 'T6AUTO'),
  ('INVTAX', 'PUR_MAST', 'T1AUTO'),
  ('INVTAX', 'PUR_MAST', 'T2AUTO'),
  ('INVTAX', 'PUR_MAST', 'T3AUTO'),
  ('INVTAX', 'PUR_MAST', 'T4AUTO'),
  ('INVTAX', 'PUR_MAST', 'T5AUTO'),
  ('INVTAX', 'PUR_MAST', 'T6AUTO'),
  ('INVTAX', 'CR_MAST', 'T1AUTO'),
  ('INVTAX', 'CR_MAST', 'T2AUTO'),
  ('INVTAX', 'CR_MAST', 'T3AUTO'),
  ('INVTAX', 'CR_MAST', 'T4AUTO'),
  ('INVTAX', 'CR_MAST', 'T5AUTO'),
  ('INVTAX', 'CR_MAST', 'T6AUTO'),
  ('INVTAX', 'DB_MAST', 'T1AUTO'),
  ('INVTAX', 'DB_MAST', 'T2AUTO'),
  ('INVTAX', 'DB_MAST', 'T3AUTO'),
  ('INVTAX', 'DB_MAST', 'T4AUTO'),
  ('INVTAX', 'DB_MAST', 'T5AUTO'),
  ('INVTAX', 'DB_MAST', 'T6AUTO');
