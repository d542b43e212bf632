/*
 * Fills a year database with INSERT ... SELECT statements over MariaDB's sequence tables. Numbers,
 * dates, parties and amounts come from the row's sequence number by modulo, so the same document
 * count gives the same rows each time. fill runs first on empty tables, because the other database
 * steps extend or update its ledgers and vouchers. closeBalances and addFinalAccounts both set
 * CL_BAL, so the later call decides it. In the SQL text the modulo sign is followed by a space,
 * since QString::arg would read a percent sign with digits as a place marker.
 */
#include "GeneratedYear.h"

#include "common/BalanceCheck.h"
#include "common/YearContext.h"
#include "platform/db/Connection.h"
#include "platform/db/SqlText.h"

#include <algorithm>

namespace GeneratedYear {

namespace {

// The offset runs from 0 to 364 days, 1 April 2024 to 31 March 2025. 37 shares no factor with 365,
// so 365 consecutive numbers meet every day once: number 1 falls on 8 May, number 10 on 6 April.
const QString Date = QStringLiteral("DATE_ADD('2024-04-01', INTERVAL (%1 * 37) % 365 DAY)");
QString dateOf(const QString &n)
{
    return Date.arg(n);
}
// SQL for a party ledger from 1001 to 51000. A multiplier without the factors 2 and 5 gives 50,000
// consecutive numbers different parties; with 7919, number 7 gives 1001 + 55433 % 50000 = 6434.
// The expression goes in as it stands, so a compound one must bring its own brackets.
QString partyOf(const QString &n, int prime)
{
    return QStringLiteral("(%1 + (%2 * %3) % %4)").arg(FirstParty).arg(n).arg(prime).arg(Parties);
}

// Bills of one kind with two lines each; every 97th is negative, every 4th carries
// freight in its first other-tax slot (negative on every 50th), every 7th an
// other tax without a ledger.
void bills(Connection &year, const QString &header, const QString &lines, int count, const QString &prefix, int account,
           int prime, bool supplierNumber)
{
    const QString n = QStringLiteral("b.seq");
    // The lines come first and the header totals are taken from them later. Forms 1 and 2 put 6%
    // in each of the first two tax slots, form 3 puts 18% in the third. Bill 1 has 120 on form 3
    // (tax 21.60) and 127 on form 1 (7.62 twice). The CAST is needed because seq is unsigned and
    // could not be multiplied by -1.
    year.execute(QStringLiteral("INSERT INTO %1 (MainAuto, ItemAuto, Qty, Rate, Amount, TaxAuto, TaxAmt1, TaxAmt2, TaxAmt3, "
                                "TaxAmt4, NetAmount) SELECT m, 1 + (m * 31 + n) % 5000, 1, amt, amt, tx, "
                                "IF(tx < 3, ROUND(amt * 0.06, 2), 0), IF(tx < 3, ROUND(amt * 0.06, 2), 0), "
                                "IF(tx = 3, ROUND(amt * 0.18, 2), 0), 0, amt FROM (SELECT b.seq AS m, l.seq AS n, "
                                "IF(b.seq % 97 = 0, -1, 1) * CAST(100 + (b.seq * 13 + l.seq * 7) % 900 AS SIGNED) AS amt, "
                                "1 + (b.seq + l.seq) % 3 AS tx FROM seq_1_to_%2 b JOIN seq_1_to_2 l) d")
                     .arg(lines)
                     .arg(count));
    // The six-text arg fills %1 to %6 in one go, then the single ones take %7, %8 and %9 in order,
    // so their sequence must stay. Freight is tested by 4 before 50: bill 100 gets -25, while bill
    // 50 is no multiple of 4 and gets none.
    year.execute(QStringLiteral("INSERT INTO %1 (Autotrno, BillNo, %2 BillDate, AcAuto, PartyAuto, EntryMode, T1Auto, "
                                "T1AMT, T2Auto, T2AMT) SELECT %3, CONCAT('%4', %3), %5 %6, %7, %8, 1, "
                                "IF(%3 % 4 = 0, 1, 0), IF(%3 % 4 = 0, IF(%3 % 50 = 0, -25, 40), 0), "
                                "IF(%3 % 7 = 0, 2, 0), IF(%3 % 7 = 0, 15, 0) FROM seq_1_to_%9 b")
                     .arg(header, supplierNumber ? QStringLiteral("PartyBillNo,") : QString(), n, prefix,
                          supplierNumber ? QStringLiteral("CONCAT('INV/', %1),").arg(n) : QString(), dateOf(n))
                     .arg(account)
                     .arg(partyOf(n, prime))
                     .arg(count));
    // Needs both inserts done. The net is the lines, the three taxes and the two other-tax
    // amounts: bill 1 comes to 247 + 36.84 = 283.84.
    year.execute(QStringLiteral("UPDATE %1 h JOIN (SELECT MainAuto, SUM(Amount) AS a, SUM(TaxAmt1) AS t1, SUM(TaxAmt2) AS t2, "
                                "SUM(TaxAmt3) AS t3 FROM %2 GROUP BY MainAuto) s ON s.MainAuto = h.Autotrno "
                                "SET h.AMOUNT = s.a, h.TAXAMT1 = s.t1, h.TAXAMT2 = s.t2, h.TAXAMT3 = s.t3, "
                                "h.TAXAMT = s.t1 + s.t2 + s.t3, h.NetAmount = s.a + s.t1 + s.t2 + s.t3 + h.T1AMT + h.T2AMT")
                     .arg(header, lines));
}

}  // namespace

void fill(Connection &year, int documents)
{
    // Each kind's count at the year's proportion of its 100,000 documents.
    const auto scaled = [documents](int full) {
        // Rounds down, then lifts to at least one: 1,000 documents make 320 of the 32,000 sales
        // bills. The product is taken in 64 bits because 32,000 times a count near 100,000
        // overflows an int. A count above 100,000 gives the full year, no more.
        return documents >= Documents ? full : std::max(1, int(qint64(full) * documents / Documents));
    };
    // The numbers are fixed because the statements below name these ledgers by number. 10 is left
    // free for the stock ledger that addFinalAccounts inserts.
    year.execute(QStringLiteral(
        "INSERT INTO Master (AutoTrNo, AC_CODE, AC_NAME, FLGTYPE, OP_BAL, CL_BAL) VALUES "
        "(1, 'CASH A/C', 'CASH ACCOUNT', 'C', 50000, 0), (2, 'JV A/C', 'JV ACCOUNT', NULL, 0, 0), "
        "(3, 'SALES', 'SALES A/C', NULL, 0, 0), (4, 'PURCHASE', 'PURCHASE A/C', NULL, 0, 0), "
        "(5, 'CGST', 'CGST A/C', NULL, 0, 0), (6, 'SGST', 'SGST A/C', NULL, 0, 0), (7, 'IGST', 'IGST A/C', NULL, 0, 0), "
        "(8, 'FREIGHT', 'FREIGHT A/C', NULL, 0, 0), (9, 'URD PUR', 'URD PURCHASE A/C', NULL, 0, 0), "
        "(21, 'BANK CHG', 'BANK CHARGES A/C', NULL, 0, 0)"));
    year.execute(QStringLiteral("INSERT INTO Master (AutoTrNo, AC_CODE, AC_NAME, FLGTYPE, OP_BAL, CL_BAL) "
                                "SELECT %1 + seq - 1, CONCAT('BANK', seq), CONCAT('BANK ', seq), 'B', 100000, 0 FROM seq_1_to_10")
                     .arg(FirstBank));
    // Every tenth party has a NULL opening, the others -1000 to 1000; party 1 opens at -999.
    // Without the CAST the unsigned subtraction would fail below zero.
    year.execute(QStringLiteral("INSERT INTO Master (AutoTrNo, AC_CODE, AC_NAME, OP_BAL, CL_BAL) SELECT %1 + seq - 1, "
                                "CONCAT('P', LPAD(seq, 5, '0')), CONCAT('PARTY ', seq), IF(seq % 10 = 0, NULL, (CAST(seq AS SIGNED) % 2001) - 1000), "
                                "0 FROM seq_1_to_%2")
                     .arg(FirstParty)
                     .arg(Parties));
    // Items 1 to 5000 cover the whole range of the item numbers that the bill lines compute.
    year.execute(QStringLiteral("INSERT INTO ItemMaster (Autotrno, ItemCode, ItemDesc) SELECT seq, CONCAT('IT', seq), "
                                "CONCAT('ITEM ', seq) FROM seq_1_to_5000"));
    // Each form names its tax ledgers in the same slots that the bill lines fill: 5 and 6 in the
    // first two, 7 in the third. Both 0 and NULL occur for an empty slot, so readers meet either.
    year.execute(QStringLiteral("INSERT INTO FormMast (AutoTrNo, Code, Party_Autotrno, Party_Autotrno1, Party_Autotrno2, "
                                "Party_Autotrno3) VALUES (1, 'G12', 5, 6, 0, 0), (2, 'G12B', 5, 6, 0, NULL), (3, 'I18', 0, 0, 7, 0)"));
    year.execute(QStringLiteral("INSERT INTO INVTAX (Autotrno, TAXNAME, party_autotrno) VALUES (1, 'FREIGHT', 8), "
                                "(2, 'INSURANCE', 0), (3, 'TCS', NULL)"));

    // The eight scaled counts, here and below, add up to 100,000. A different multiplier for each
    // kind keeps equal bill numbers from falling on the same party throughout.
    bills(year, QStringLiteral("Inv_Mast"), QStringLiteral("Inv_Sub"), scaled(32000), QStringLiteral("S"), 3, 7919, false);
    bills(year, QStringLiteral("Pur_Mast"), QStringLiteral("Pur_Sub"), scaled(18000), QStringLiteral("P"), 4, 6007, true);
    bills(year, QStringLiteral("Db_Mast"), QStringLiteral("Db_Sub"), scaled(3000), QStringLiteral("D"), 4, 4001, false);
    bills(year, QStringLiteral("Cr_Mast"), QStringLiteral("Cr_Sub"), scaled(3000), QStringLiteral("C"), 3, 3001, false);

    // Unregistered dealers' purchases under reverse charge, numbered from
    // 5,000,001 as a year numbers them.
    year.execute(QStringLiteral("INSERT INTO PurMast (Autotrno, BillNo, BillDate, AcAuto, PartyAuto, Consignee, Amount, "
                                "NetAmount, EntryMode, BillMode) SELECT 5000000 + seq, CONCAT('U', seq), %1, 9, %2, "
                                "IF(seq % 3 = 0, '', CONCAT('SITE ', seq % 40)), 500 + seq % 1000, 500 + seq % 1000, 1, 1 "
                                "FROM seq_1_to_%3")
                     .arg(dateOf(QStringLiteral("seq")), partyOf(QStringLiteral("seq"), 2003))
                     .arg(scaled(3000)));

    // Single-line vouchers: cash on the cash forms, a bank on the bank forms, a party on the journal forms.
    year.execute(QStringLiteral(
                     "INSERT INTO TranEntry (Autotrno, EntryType, TrNo, TrDate, LedgerAuto, PartyAuto, Amount, Narration, ChequeNo) "
                     "SELECT seq, ELT(1 + seq % 6, 'CR', 'CP', 'BR', 'BP', 'JR', 'JP'), seq, %1, "
                     "CASE WHEN seq % 6 < 2 THEN 1 WHEN seq % 6 < 4 THEN %2 + seq % 10 ELSE %3 END, %4, "
                     "100 + seq % 5000, CONCAT('Entry ', seq), IF(seq % 6 < 2, NULL, CONCAT('CHQ', seq)) FROM seq_1_to_%5")
                     .arg(dateOf(QStringLiteral("seq")))
                     .arg(FirstBank)
                     .arg(partyOf(QStringLiteral("seq"), 131), partyOf(QStringLiteral("seq"), 104729))
                     .arg(scaled(17000)));

    // Receipts and payments of two lines, on a bank or the cash ledger.
    year.execute(QStringLiteral(
                     "INSERT INTO mast_trm (mauto, autotrno, db_acc, cr_acc, code, crdb, amount, tr_no, mtr_no, typetra, tr_date, tr_des) "
                     "SELECT CONCAT(k, LPAD(n, 3, '0')), k, IF(rec, hdr, NULL), IF(rec, NULL, hdr), party, IF(rec, 'C', 'D'), "
                     "amt, CONCAT('CH', v), v, tt, dt, CONCAT('Voucher ', v) FROM (SELECT v.seq AS v, l.seq AS n, "
                     "ELT(1 + v.seq % 4, 'BR', 'BP', 'CR', 'CP') AS tt, v.seq % 2 = 0 AS rec, "
                     "IF(v.seq % 4 < 2, %1 + v.seq % 10, 1) AS hdr, "
                     "CONCAT('24', IF(v.seq % 4 < 2, 'B', 'C'), LPAD(v.seq, 7, '0')) AS k, "
                     "%2 AS party, 200 + (v.seq * 3 + l.seq) % 3000 AS amt, %3 AS dt "
                     "FROM seq_1_to_%4 v JOIN seq_1_to_2 l) d")
                     .arg(FirstBank)
                     .arg(partyOf(QStringLiteral("(v.seq * 2 + l.seq)"), 7), dateOf(QStringLiteral("v.seq")))
                     .arg(scaled(16000)));
    // Bank charges on every fifth of them: a third line on the header's own side.
    year.execute(QStringLiteral(
                     "INSERT INTO mast_trm (mauto, autotrno, db_acc, cr_acc, code, crdb, amount, tr_no, mtr_no, typetra, tr_date, tr_des) "
                     "SELECT CONCAT(autotrno, '003'), autotrno, db_acc, cr_acc, %1, IF(crdb = 'C', 'D', 'C'), 10 + mtr_no % 40, "
                     "tr_no, mtr_no, typetra, tr_date, CONCAT('Charges ', mtr_no) FROM mast_trm "
                     "WHERE mtr_no % 5 = 0 AND RIGHT(mauto, 3) = '001' AND typetra <> 'MJ'")
                     .arg(BankCharges));
    // Even voucher numbers are the receipts; each of their lines is split into two halves, so the
    // two lines of voucher 2 each go against S5 and S6. This must run before the journals are
    // inserted, since it selects by number alone and would take their even-numbered lines too.
    year.execute(QStringLiteral("INSERT INTO B_Mast (Autotrno, tr_date, party, bill_no, trsubtrno, rec_amt) "
                                "SELECT t.autotrno, t.tr_date, t.code, CONCAT('S', t.mtr_no * 2 + b.seq), t.mauto, t.amount / 2 "
                                "FROM mast_trm t JOIN seq_1_to_2 b WHERE t.mtr_no % 2 = 0"));
    // Journals: two debits and one credit on the journal ledger.
    year.execute(QStringLiteral(
                     "INSERT INTO mast_trm (mauto, autotrno, db_acc, cr_acc, code, crdb, amount, tr_no, mtr_no, typetra, tr_date, tr_des) "
                     "SELECT CONCAT(k, LPAD(n, 3, '0')), k, %1, NULL, %2, IF(n = 3, 'C', 'D'), IF(n = 1, 100, IF(n = 2, 50, 150)), "
                     "NULL, v, 'MJ', dt, CONCAT('Journal ', v) FROM (SELECT v.seq AS v, l.seq AS n, "
                     "CONCAT('24J', LPAD(v.seq, 7, '0')) AS k, %3 AS dt FROM seq_1_to_%4 v JOIN seq_1_to_3 l) d")
                     .arg(Journal)
                     .arg(partyOf(QStringLiteral("(v * 3 + n)"), 11), dateOf(QStringLiteral("v.seq")))
                     .arg(scaled(8000)));
    // Their headers, the amount as the voucher's save writes it: a journal's
    // credits, a receipt's or payment's lines netted, credits less debits.
    year.execute(QStringLiteral(
        "INSERT INTO mast_tra (autotrno, db_acc, cr_acc, typetra, tr_no, tr_date, tr_des, amount, InEdit) "
        "SELECT autotrno, MAX(db_acc), MAX(cr_acc), MAX(typetra), MAX(mtr_no), MAX(tr_date), MAX(tr_des), "
        "SUM(IF(crdb = 'C', amount, IF(typetra = 'MJ', 0, -amount))), 0 FROM mast_trm GROUP BY autotrno"));
}

void addKasarAndTds(Connection &year)
{
    // The kind comes from the voucher line that trsubtrno points to, not from the voucher. After
    // fill only receipts are adjusted, so "D" arises on their bank charges lines. An id divisible
    // by 12 gets both amounts: id 12 has kapatamt 6 and tdsamt 2.
    year.execute(QStringLiteral("UPDATE B_Mast b JOIN mast_trm m ON m.mauto = b.trsubtrno SET b.EntryType = IF(m.crdb = 'C', 'C', 'D'), "
                                "b.kapatamt = IF(b.id % 4 = 0, 1 + b.id % 7, 0), b.tdsamt = IF(b.id % 6 = 0, 2, 0)"));
}

void closeBalances(Connection &year)
{
    // The LEFT JOIN keeps ledgers without postings, which then close at their opening. The balance
    // is set afresh from the opening, not added to, so a second call gives the same result.
    year.execute(QStringLiteral("UPDATE Master m LEFT JOIN (SELECT ledger, SUM(amount) AS total FROM (")
                 + documentPostingsQuery(AdjustmentLedgers{})
                 + QStringLiteral(") AS postings GROUP BY ledger) AS p ON p.ledger = m.AutoTrNo "
                                  "SET m.CL_BAL = IFNULL(m.OP_BAL, 0) + IFNULL(p.total, 0)"));
}

void addFinalAccounts(Connection &year, const QString &masterDbName)
{
    // Group 900 + n carries BalFlag n, the number the final statements select by. The year's
    // connection writes here into the master database by its qualified name.
    year.execute(QStringLiteral("INSERT INTO ") + SqlText::identifier(masterDbName)
                 + QStringLiteral(".Category (AutoTrNo, Ct_Code, Ct_Name, BalFlag) SELECT 900 + seq, CONCAT('SIDE', seq), "
                                  "CONCAT('SIDE ', seq), seq FROM seq_1_to_6"));
    // Inserted before the update below, which gives it group 901 along with the purchase ledgers.
    year.execute(QStringLiteral("INSERT INTO Master (AutoTrNo, AC_CODE, AC_NAME, FLGTYPE, OP_BAL, CL_BAL) VALUES (%1, 'STOCK', "
                                "'OPENING STOCK A/C', NULL, 0, 0)")
                     .arg(StockLedger));
    // The first matching WHEN wins, so cash, banks and bank charges reach 905 only after the named
    // ledgers are taken. Party 1050 goes to 904, 1100 to 903, 1051 to 906. Closing balances lie
    // between -10000.00 and 10000.00, ledger 1 at -9920.81. Multiples of 13 close at zero with an
    // opening of 0 to 600, so ledger 13 opens at 600; these balances do not follow from the
    // documents.
    year.execute(QStringLiteral("UPDATE Master SET CT_CODE = CASE WHEN AutoTrNo IN (4, 8, 9, %1) THEN 901 WHEN AutoTrNo = 3 THEN 902 "
                                "WHEN AutoTrNo = 2 THEN 904 WHEN AutoTrNo IN (5, 6, 7) THEN 906 WHEN AutoTrNo < %2 THEN 905 "
                                "WHEN AutoTrNo % 50 = 0 THEN 903 + AutoTrNo % 100 / 50 ELSE 905 + AutoTrNo % 2 END, "
                                "FLGTYPE = IF(AutoTrNo >= %2 AND AutoTrNo % 50 <> 0, ELT(1 + AutoTrNo % 3, 'P', 'R', 'O'), FLGTYPE), "
                                "CL_BAL = IF(AutoTrNo % 13 = 0, 0, (AutoTrNo * 7919 % 2000001 - 1000000) / 100), "
                                "OP_BAL = IF(AutoTrNo % 13 = 0, AutoTrNo % 7 * 100, COALESCE(OP_BAL, 0))")
                     .arg(StockLedger)
                     .arg(FirstParty));
    // Row A names the stock ledger and row D the journal ledger, so both must keep the numbers
    // given in the header.
    year.execute(QStringLiteral("INSERT INTO PARA (fd_Type, Name, Amount, Db_Acc, Cap_per) VALUES "
                                "('A', 'OPENING STOCK', 150000, %1, NULL), ('B', 'CLOSING STOCK', 180000, 0, NULL), "
                                "('C', 'Trading Profit', 0, 0, NULL), ('D', 'P & L', 0, %2, NULL), ('E', 'CAPITAL A/C', 0, 0, 100)")
                     .arg(StockLedger)
                     .arg(Journal));
}

void describeYear(YearContext &context)
{
    // The short year matches the "24" that fill puts at the front of its multi-line voucher keys.
    context.yearShort = QStringLiteral("24");
    context.yearStartDate = QStringLiteral("01/04/2024");
    context.yearEndDate = QStringLiteral("31/03/2025");
    context.jvAuto = Journal;
    context.cashAuto = Cash;
}

void mark(Connection &year, const QString &mark, const QString &condition)
{
    // There is no WHERE, so each ledger is rewritten: earlier marks are replaced, not added to,
    // and a condition that gives NULL unmarks the ledger. The mark is quoted, but the condition
    // goes in as raw SQL and must be a valid expression on Master.
    year.execute(QStringLiteral("UPDATE Master SET branchstr = IF(") + condition + QStringLiteral(", ") + SqlText::quote(mark)
                 + QStringLiteral(", NULL)"));
}

}  // namespace GeneratedYear
