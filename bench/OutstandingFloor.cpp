/*
 * Prepares the bills of a generated year and writes the outstanding register's rows from them,
 * leaving all the work to SQL on the connection it is given. addOutstandingBills has to run before
 * write, because write reads the bills it puts in A_Mast, the adjustments it redirects in B_Mast
 * and the pay modes it sets in mast_trm. registerColumns ties the rest together: write fills those
 * columns in that order, and rowsUnlike compares two tables by them. No state is kept here between
 * calls; everything passes through the tables.
 */
#include "OutstandingFloor.h"

#include "bench/GeneratedYear.h"
#include "platform/db/Connection.h"
#include "platform/db/SqlText.h"

namespace OutstandingFloor {

// Call it once for each generated year: the inserts do not look for bills already there. The side
// comes from AutoTrNo % 3, so party 300 is P, 301 is R and 302 is O. The opening bills below
// repeat the same test for purcflag, which gives purchase bills to the P parties and sale bills to
// the others.
void addOutstandingBills(Connection &year)
{
    // The parties' sides; a tenth of them with credit days.
    year.execute(QStringLiteral("UPDATE Master SET FLGTYPE = ELT(1 + AutoTrNo % 3, 'P', 'R', 'O'), "
                                "CDAYS = IF(AutoTrNo % 10 = 0, 30, NULL) WHERE AutoTrNo >= %1")
                     .arg(GeneratedYear::FirstParty));
    // The key must have the form that the adjustments are given below: invoice 42 becomes
    // 24S0000042. rec_amt starts at 0 and is filled by the last statement.
    year.execute(QStringLiteral("INSERT INTO A_Mast (autotrno, bill_no, bill_date, party, bill_amt, rec_amt, purcflag) "
                                "SELECT CONCAT('24S', LPAD(Autotrno, 7, '0')), BillNo, BillDate, PartyAuto, NetAmount, 0, 0 "
                                "FROM Inv_Mast"));
    // The P in the key keeps a purchase apart from the sale with the same Autotrno, and purcflag 1
    // is what the side filter in write looks for.
    year.execute(QStringLiteral("INSERT INTO A_Mast (autotrno, bill_no, bill_date, party, bill_amt, rec_amt, purcflag) "
                                "SELECT CONCAT('24P', LPAD(Autotrno, 7, '0')), BillNo, BillDate, PartyAuto, NetAmount, 0, 1 "
                                "FROM Pur_Mast"));
    // Opening bills brought forward: one for every fifth party, some with their own credit days.
    year.execute(QStringLiteral("INSERT INTO A_Mast (autotrno, bill_no, bill_date, party, bill_amt, rec_amt, cdays, op_flag, "
                                "purcflag) SELECT CONCAT('24OP', LPAD(seq, 6, '0')), CONCAT('OP', seq), "
                                "DATE_SUB('2024-04-01', INTERVAL seq % 200 DAY), %1 + (seq * 5) % %2, 500 + seq % 700, 0, "
                                "IF(seq % 3 = 0, 45, NULL), 1, IF(((%1 + (seq * 5) % %2) % 3) = 0, 1, 0) FROM seq_1_to_10000")
                     .arg(GeneratedYear::FirstParty)
                     .arg(GeneratedYear::Parties));
    // The year's adjustments go against sale bills; the lines' pay mode as the voucher window writes it.
    const long long sales = year.scalar(QStringLiteral("SELECT GREATEST(COUNT(*), 1) FROM Inv_Mast")).toLongLong();
    // The digits after the first character of bill_no choose the invoice: with 100 sales, number
    // 250 gives 1 + 250 % 100 = 51, hence 24S0000051. This reaches a bill each time only while the
    // invoices are numbered from 1 without gaps. The count is at least 1 so that the remainder is
    // never taken by zero.
    year.execute(QStringLiteral("UPDATE B_Mast SET bautotrno = CONCAT('24S', LPAD(1 + CAST(SUBSTRING(bill_no, 2) AS UNSIGNED) "
                                "% %1, 7, '0')), plflag = IF(id % 9 = 0, 'N', 'P'), tdsamt = 0, "
                                "kapatamt = IF(id % 11 = 0, 5, 0)")
                     .arg(sales));
    // write compares modepay with the empty text, which a null would not equal, so its advance
    // rows depend on this update.
    year.execute(QStringLiteral("UPDATE mast_trm SET modepay = '' WHERE code >= %1").arg(GeneratedYear::FirstParty));
    // Runs last because it sums the keys, flags and kapatamt set above. A bill with 100 marked P
    // with 5 kapatamt, and 30 marked N, receives 100 + 5 - 30 = 75. Bills without adjustments are
    // not joined and keep 0.
    year.execute(QStringLiteral("UPDATE A_Mast a JOIN (SELECT bautotrno, SUM(IF(plflag = 'P', rec_amt, -rec_amt) + "
                                "kapatamt) AS r FROM B_Mast GROUP BY bautotrno) b ON b.bautotrno = a.autotrno "
                                "SET a.rec_amt = b.r"));
}

// The table name goes into the SQL as it stands, so the caller passes it already quoted. The
// fragments built first are shared by the three SELECTs and rely on the aliases a for A_Mast, m
// for Master and b for B_Mast.
void write(Connection &year, const QString &table, const QString &mark, const QString &partyKind, const QDate &asOn,
           int company)
{
    const QString on = SqlText::date(asOn);
    const QString comp = QString::number(company);
    // Pads the company to three digits, so company 1 and party 305 give the comp_party text
    // 001305.
    const QString prefix = SqlText::quote(QStringLiteral("%1").arg(company, 3, 10, QLatin1Char('0')));
    // Days from the bill to the as-on date: a bill of 1 March seen on 31 March gives 30. A later
    // or missing bill date gives 0, not a negative number or null.
    const QString days = QStringLiteral("IF(a.bill_date < %1, DATEDIFF(%1, a.bill_date), 0)").arg(on);
    // branchstr can hold several marks, so the mark is looked for anywhere in it, and BINARY makes
    // the case count. A null branchstr leaves the party out.
    const QString marked = QStringLiteral("INSTR(m.branchstr, BINARY %1) > 0").arg(SqlText::quote(mark));
    // Starts with AND because it is appended straight after the mark test. For advances it limits
    // only the party's open total, since voucher lines carry no purcflag.
    QString side = QStringLiteral(" AND a.purcflag = 0");
    if (partyKind == QLatin1String("P") || partyKind == QLatin1String("C"))
        side = QStringLiteral(" AND a.purcflag = 1");
    else if (partyKind == QLatin1String("O"))
        side.clear();
    const QString bills = QStringLiteral(" FROM A_Mast a JOIN Master m ON m.AutoTrNo = a.party WHERE ") + marked + side;
    const QString received = QStringLiteral("IF(b.plflag = 'P', b.rec_amt, -b.rec_amt)");
    // Without this, the rows of an earlier pass would stay beside the new ones and be counted as
    // differences.
    year.execute(QStringLiteral("DELETE FROM ") + table);
    // Each SELECT must give its values in the order of registerColumns. In the advance part, a
    // line of 1000 with 600 adjusted has 400 left and is written with rec_amt 600; one adjusted in
    // full is dropped.
    year.execute(
        QStringLiteral("INSERT INTO ") + table + QStringLiteral(" (") + registerColumns() + QStringLiteral(") ")
        // A bill without adjustments: a row of its own.
        + QStringLiteral("SELECT 0, %1, a.party, a.autotrno, a.bill_no, a.bill_date, a.bill_amt, NULL, a.autotrno, CONCAT(%2, a.party), "
                         "NULL, NULL, 0, 0, 0, %3, 1, NULL, NULL")
              .arg(comp, prefix, days)
        + bills + QStringLiteral(" AND NOT EXISTS (SELECT 1 FROM B_Mast b WHERE b.bautotrno = a.autotrno)")
        // Each adjustment of a bill: a row, with its voucher line's number and
        // type when the line's pay mode is the empty text.
        + QStringLiteral(" UNION ALL SELECT 0, %1, a.party, a.autotrno, a.bill_no, a.bill_date, a.bill_amt, b.tr_date, b.Autotrno, "
                         "CONCAT(%2, a.party), IFNULL(t.tr_no, ''), IFNULL(t.typetra, ''), IFNULL(%4, 0), IFNULL(b.tdsamt, 0), "
                         "IFNULL(b.kapatamt, 0), %3, 1, NULL, NULL FROM A_Mast a JOIN Master m ON m.AutoTrNo = a.party "
                         "JOIN B_Mast b ON b.bautotrno = a.autotrno LEFT JOIN mast_trm t ON t.mauto = b.trsubtrno AND "
                         "t.autotrno = b.Autotrno AND t.modepay = '' WHERE ")
              .arg(comp, prefix, days, received)
        + marked + side
        // The voucher lines of the marked parties with the empty pay mode not
        // wholly adjusted (an amount never written leaves the adjusted total
        // unknown: no advance), beside the party's open total: each bill's
        // amount less what its adjustments received, where that is above 0 (a
        // bill whose adjustments' amounts were all never written counts none).
        + QStringLiteral(" UNION ALL SELECT 1, %1, t.code, t.autotrno, NULL, NULL, t.amount, t.tr_date, NULL, CONCAT(%2, t.code), "
                         "t.tr_no, t.typetra, IF(j.trsubtrno IS NULL, 0, j.adjusted), 0, 0, NULL, NULL, t.mauto, "
                         "IFNULL(o.open_total, 0) FROM mast_trm t JOIN Master m ON m.AutoTrNo = t.code "
                         "LEFT JOIN (SELECT trsubtrno, IF(SUM(rec_amt IS NULL OR tdsamt IS NULL OR kapatamt IS NULL) > 0, NULL, "
                         "SUM(rec_amt + tdsamt + kapatamt)) AS adjusted FROM B_Mast GROUP BY trsubtrno) j ON j.trsubtrno = t.mauto "
                         "LEFT JOIN (SELECT party, SUM(open_amount) AS open_total FROM (SELECT a.party, a.bill_amt - "
                         "IF(COUNT(b.bautotrno) = 0, 0, SUM(%3)) AS open_amount FROM A_Mast a JOIN Master m ON m.AutoTrNo = a.party "
                         "LEFT JOIN B_Mast b ON b.bautotrno = a.autotrno WHERE ")
              .arg(comp, prefix, received)
        + marked + side
        + QStringLiteral(" GROUP BY a.party, a.autotrno HAVING open_amount > 0) open_bills GROUP BY party) o ON o.party = t.code "
                         "WHERE ")
        + marked + QStringLiteral(" AND t.modepay = '' AND t.amount - IF(j.trsubtrno IS NULL, 0, j.adjusted) > 0"));
}

// A change of order or number here has to be made in all three SELECTs of write as well.
QString registerColumns()
{
    return QStringLiteral("advpay, comp_auto, party, autotrno, bill_no, bill_date, amount, fd_date, bautotrno, comp_party, trno, "
                          "typetra, rec_amt, tdsamt, kapatamt, cdays, letterRec, trsubtrno, afteradv");
}

long long rowsUnlike(Connection &connection, const QString &table, const QString &other)
{
    const QString columns = registerColumns();
    // Rows of the first table count 1 and those of the other -1, so equal rows cancel within their
    // group; three copies against one leave 2 and add one to the result. GROUP BY puts nulls
    // together, so rows with the same null columns also match.
    return connection
        .scalar(QStringLiteral("SELECT COUNT(*) FROM (SELECT %1 FROM (SELECT %1, 1 AS side FROM %2 UNION ALL SELECT %1, -1 FROM %3) "
                               "u GROUP BY %1 HAVING SUM(side) <> 0) d")
                    .arg(columns, table, other))
        .toLongLong();
}

}  // namespace OutstandingFloor
