#include "DataPostFixture.h"

#include "common/Globals.h"
#include "platform/db/Connection.h"

namespace DataPostFixture {

void fill(Connection &y)
{
    y.execute(QStringLiteral(
        "INSERT INTO Master (AutoTrNo, AC_CODE, AC_NAME, FLGTYPE, OP_BAL, CL_BAL) VALUES "
        "(1, 'CASH', 'CASH ACCOUNT', 'C', 5000, 1), (2, 'JV A/C', 'JV ACCOUNT', NULL, 0, 7), (3, 'LS', 'LOCAL SALE', NULL, 0, 0), "
        "(4, 'LP', 'LOCAL PURCHASE', NULL, 0, 0), (5, 'CGST', 'CGST ACCOUNT', NULL, 0, 0), (6, 'SGST', 'SGST ACCOUNT', NULL, 0, 0), "
        "(8, 'KASAR', 'KASAR ACCOUNT', NULL, 0, 0), (9, 'TDS', 'TDS ACCOUNT', NULL, 0, 0), (11, 'SBI', 'STATE BANK', 'B', 10000, 0), "
        "(21, 'A', 'PARTY A', 'R', 100, 0), (22, 'B', 'PARTY B', 'R', -50, 0), (23, 'C', 'PARTY C', NULL, 0, 0), "
        "(24, 'D', 'PARTY D', NULL, 0, 0), (25, 'E', 'PARTY E', NULL, NULL, 44)"));
    y.execute(QStringLiteral("INSERT INTO FormMast (AutoTrNo, Code, Party_Autotrno, Party_Autotrno1, Party_Autotrno2, Party_Autotrno3) "
                             "VALUES (1, 'G12', 5, 6, 0, 0)"));
    // Items: 1 bought 0.1 and 0.2, 2 bought 2.5, 3 only sold, 4 on a line of no
    // document, 5 on a line whose document is gone.
    y.execute(QStringLiteral("INSERT INTO ItemMaster (Autotrno, ItemCode, ItemDesc, OpQty, OpValue, ClQty, ClValue) VALUES "
                             "(1, 'I1', 'ITEM 1', 0, 0, 9, 9), (2, 'I2', 'ITEM 2', NULL, NULL, 0, 0), "
                             "(3, 'I3', 'ITEM 3', 0, 0, 0, 0), (4, 'I4', 'ITEM 4', 1, 10, 0, 0), (5, 'I5', 'ITEM 5', 0, 0, 0, 0)"));
    // Sales: one with its tax; one without a bill code.
    y.execute(QStringLiteral("INSERT INTO Inv_Mast (Autotrno, ACAutotrno, BillNo, BillDate, AcAuto, PartyAuto, NetAmount, EntryMode) "
                             "VALUES (1, '24S0000001', 'A0001', '2024-05-01', 3, 21, 1120, 1), "
                             "(2, '', 'A0002', '2024-05-02', 3, 22, 300, 1)"));
    y.execute(QStringLiteral("INSERT INTO Inv_Sub (MainAuto, ItemAuto, Qty, Amount, TaxAuto, TaxAmt1, TaxAmt2, NetAmount) VALUES "
                             "(1, 3, 4, 1000, 1, 60, 60, 1120), (2, 3, 1, 300, NULL, 0, 0, 300), "
                             "(0, 4, 7, 70, NULL, 0, 0, 70), (99, 5, 3, 33, NULL, 0, 0, 33)"));
    // Purchases: the supplier's number is the bill's.
    y.execute(QStringLiteral("INSERT INTO Pur_Mast (Autotrno, ACAutotrno, BillNo, PartyBillNo, BillDate, AcAuto, PartyAuto, "
                             "NetAmount, EntryMode) VALUES (1, '24P0000001', 'P1', 'INV/77', '2024-06-01', 4, 23, 200, 1), "
                             "(2, '24P0000002', 'P2', 'INV/78', '2024-06-02', 4, 23, 250, 1)"));
    y.execute(QStringLiteral("INSERT INTO Pur_Sub (MainAuto, ItemAuto, Qty, Amount, NetAmount) VALUES "
                             "(1, 1, 0.1, 100, 100), (2, 1, 0.2, 100, 100), (1, 2, 2.5, 100, 100), (2, 3, 0, 50, 50)"));
    y.execute(QStringLiteral("INSERT INTO Cr_Mast (Autotrno, BillNo, BillDate, AcAuto, PartyAuto, NetAmount, EntryMode) "
                             "VALUES (1, 'C1', '2024-07-01', 3, 21, 40, 1)"));
    y.execute(QStringLiteral("INSERT INTO Cr_Sub (MainAuto, ItemAuto, Qty, Amount, NetAmount) VALUES (1, 3, 1, 40, 40)"));
    y.execute(QStringLiteral("INSERT INTO Db_Mast (Autotrno, BillNo, BillDate, AcAuto, PartyAuto, NetAmount, EntryMode) "
                             "VALUES (1, 'D1', '2024-07-02', 4, 23, 25, 1)"));
    y.execute(QStringLiteral("INSERT INTO Db_Sub (MainAuto, ItemAuto, Qty, Amount, NetAmount) VALUES (1, 2, 0.5, 25, 25)"));
    // An unregistered dealer's bill.
    y.execute(QStringLiteral("INSERT INTO PurMast (Autotrno, ACAutotrno, BillNo, BillDate, AcAuto, PartyAuto, Amount, NetAmount, "
                             "EntryMode) VALUES (1, '24P0000009', 'U1', '2024-08-01', 4, 24, 500, 500, 1)"));
    y.execute(QStringLiteral("INSERT INTO TranEntry (Autotrno, EntryType, TrNo, TrDate, LedgerAuto, PartyAuto, Amount) VALUES "
                             "(1, 'CR', 1, '2024-05-10', 1, 21, 300), (2, 'BP', 1, '2024-05-11', 11, 22, 400), "
                             "(3, 'JR', 1, '2024-05-12', 2, 23, 75), (4, 'JP', 1, '2025-03-20', 2, 24, 60)"));
    // Multi-line vouchers: a receipt; a cash payment stored negative with a "c"
    // line; a journal whose "y" line raises a bill and whose empty mark does not;
    // a header with neither account and its line; the final accounts' journal;
    // an automatic kasar journal; a journal of March with a bill.
    y.execute(QStringLiteral(
        "INSERT INTO mast_tra (autotrno, db_acc, cr_acc, typetra, tr_no, tr_date, amount, InEdit) VALUES "
        "('24B0000001', 11, NULL, 'BR', 1, '2024-05-15', 1000, 0), ('24C0000002', NULL, 1, 'CP', 2, '2024-05-16', -500, 0), "
        "('24J0000003', 2, NULL, 'MJ', 3, '2024-05-17', 200, 0), ('24B0000004', NULL, NULL, 'BR', 4, '2024-05-18', 90, 0), "
        "('24P&L0001', 2, NULL, 'MJ', 5, '2025-03-31', 10, 0), ('K1017', NULL, NULL, 'MJ', 6, '2024-05-15', 10, 0), "
        "('24J0000007', 2, NULL, 'MJ', 7, '2025-03-01', 70, 0)"));
    y.execute(QStringLiteral(
        "INSERT INTO mast_trm (mauto, autotrno, code, crdb, amount, typetra, modepay, tr_no, tr_date, advamt) VALUES "
        "('24B0000001001', '24B0000001', 21, 'C', 1000, 'BR', NULL, 'CH1', '2024-05-15', 5), "
        "('24C0000002001', '24C0000002', 22, 'c', -500, 'CP', NULL, 'CH2', '2024-05-16', 0), "
        "('24J0000003001', '24J0000003', 23, 'D', 200, 'MJ', 'y', 'R3', '2024-05-17', 0), "
        "('24J0000003002', '24J0000003', 24, 'C', 200, 'MJ', '', 'R3', '2024-05-17', 0), "
        "('24B0000004001', '24B0000004', 21, 'C', 90, 'BR', NULL, 'CH4', '2024-05-18', 0), "
        "('24P&L0001001', '24P&L0001', 2, 'D', 10, 'MJ', NULL, NULL, '2025-03-31', 0), "
        "('K1017001', 'K1017', 21, 'C', 10, 'MJ', NULL, NULL, '2024-05-15', 0), "
        "('K1017002', 'K1017', 8, 'D', 10, 'MJ', NULL, NULL, '2024-05-15', 0), "
        "('24J0000007001', '24J0000007', 22, 'D', 70, 'MJ', 'Y', 'R7', '2025-03-01', 0), "
        "('24J0000007002', '24J0000007', 2, 'C', 70, 'MJ', NULL, 'R7', '2025-03-01', 0)"));
    // Bills: openings (one marked -1), one of the year with no mark, a stale
    // copy of the sale's bill.
    y.execute(QStringLiteral("INSERT INTO A_Mast (autotrno, bill_no, bill_date, party, bill_amt, rec_amt, op_flag, Editing) VALUES "
                             "('23OPEN1', 'O1', '2024-03-01', 21, 5000, 999, 1, 1), ('23OPEN2', 'O2', '2024-03-02', 22, 700, 0, -1, 0), "
                             "('24OLD', 'X', '2024-04-02', 21, 10, 0, NULL, 0), ('24S0000001', 'A0001', '2024-05-01', 21, 1, 1, 0, 0)"));
    // Adjustments: the receipt settles the opening with kasar and TDS; the sale
    // gets 1000 "P" and 200 "L"; an advance ("AD") with kasar settles the second
    // opening alone.
    y.execute(QStringLiteral(
        "INSERT INTO B_Mast (Autotrno, tr_date, party, bautotrno, bill_no, plflag, trsubtrno, rec_amt, kapatamt, tdsamt, EntryType) "
        "VALUES ('24B0000001', '2024-05-15', 21, '23OPEN1', 'O1', 'P', '24B0000001001', 1000, 10, 20, 'C'), "
        "('24B0000001', '2024-05-15', 21, '24S0000001', 'A0001', 'P', '24B0000001001', 1000, 0, 0, 'C'), "
        "('24C0000002', '2024-05-16', 22, '24S0000001', 'A0001', 'L', '24C0000002001', 200, 0, 0, 'D'), "
        "('24AD000001', '2024-05-20', 22, '23OPEN2', 'O2', 'P', '24AD000001001', 100, 5, 0, 'C')"));
    y.execute(QStringLiteral("INSERT INTO billsrno (id, Srno, LastNo, InEdit) VALUES (1, 'A', 0, 1)"));
}

DataPost::Settings settings()
{
    DataPost::Settings s;
    s.context = YearContext::current();
    s.context.autoVouchers.kapatAuto = Kasar;
    s.context.autoVouchers.tdsAuto = Tds;
    // Kasar journals per bill, TDS journals per month.
    s.context.autoVouchers.kapatStyle = QStringLiteral("B");
    s.context.autoVouchers.tdsStyle = QStringLiteral("M");
    s.context.autoVouchers.yearEndDate = QStringLiteral("31/03/2025");
    s.selection.from = QDate(2024, 4, 1);
    s.selection.to = QDate(2025, 3, 31);
    s.masterDb = MasterDbName;
    s.companyNo = CompNo;
    s.today = QDate(2024, 12, 1);
    return s;
}

}  // namespace DataPostFixture
