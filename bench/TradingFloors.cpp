/*
 * Writes directly in SQL the row changes that saving a trading document comes down to, so that a
 * benchmark can time the window's save against them. One path inserts a whole new document with
 * fixed figures; the other moves the rows behind a stored document's first line by one unit.
 * EditedRows reads its keys once, so the document must be stored before it is built, and both edit
 * functions take their statements from it. The work goes through the global MainConn, and the
 * three functions that write each begin and end their own transaction.
 */
#include "bench/TradingFloors.h"

#include "common/Globals.h"
#include "common/Posting.h"
#include "platform/db/Connection.h"
#include "trading/TradingKind.h"

namespace TradingFloors {

// The figures are literals that must change together: a line is 2 at 100, so 200 plus 9% twice (18
// + 18) makes 236, and twenty lines make 4000 + 360 + 360 = 4720.
void newDocument(const TradingKind &kind, const Ledgers &ledgers, bool outstanding)
{
    // Shared by calls for every kind and kept for the life of the process, so no number comes
    // twice in a run.
    static long next = 900000;
    const long id = next--;
    const QString d = QString::number(ledgers.direction);
    MainConn.beginTrans();
    // A document with an outstanding bill keeps it under its bill code.
    MainConn.execute(QStringLiteral("INSERT INTO %1 (Autotrno, %5, BillDate, BillType, PartyAuto, AcAuto, AMOUNT, "
                                    "TAXAMT, TAXAMT1, TAXAMT2, GrossAmount, NetAmount, EntryMode, AddDateTime, InEdit%3) "
                                    "VALUES (%2, 'FLOOR%2', '2024-06-01', 1, %6, %7, 4000, 720, 360, 360, 4720, 4720, 1, "
                                    "NOW(), 0%4)")
                         .arg(kind.headerTable)
                         .arg(id)
                         .arg(outstanding ? QStringLiteral(", ACAutotrno") : QString(),
                              outstanding ? QStringLiteral(", '24F%1'").arg(id) : QString(), kind.numbering.numberColumn)
                         .arg(ledgers.party)
                         .arg(ledgers.account));
    // Items 1 to 20, unit 3 and rate 2 must exist in the year; the stock update below relies on
    // the same item range.
    QStringList lines;
    for (int row = 0; row < 20; ++row)
        lines << QStringLiteral("(%1, %2, 3, 2, 100, 200, 200, 2, 18, 36, 9, 18, 9, 18, 236)").arg(id).arg(1 + row);
    MainConn.execute(QStringLiteral("INSERT INTO %1 (MainAuto, ItemAuto, UnitAuto, Qty, Rate, Amount, TaxableAmt, TaxAuto, "
                                    "TaxPer, TaxAmt, TaxPer1, TaxAmt1, TaxPer2, TaxAmt2, NetAmount) VALUES ")
                         .arg(kind.linesTable)
                     + lines.join(u','));
    // With direction -1 the party gains 4720 while the account loses 4000 and the two tax ledgers
    // 360 each, so the changes sum to zero; direction 1 turns every sign.
    MainConn.execute(QStringLiteral("UPDATE Master SET cl_bal = ROUND(cl_bal + %1 * CASE AutoTrNo WHEN %2 THEN -4720 WHEN "
                                    "%3 THEN 4000 ELSE 360 END, 2) WHERE AutoTrNo IN (%2, %3, %4, %5)")
                         .arg(d)
                         .arg(ledgers.party)
                         .arg(ledgers.account)
                         .arg(ledgers.cgst)
                         .arg(ledgers.sgst));
    MainConn.execute(QStringLiteral("UPDATE ItemMaster SET ClQty = ClQty + %1 * 2, ClValue = ClValue + %1 * 200 WHERE "
                                    "Autotrno BETWEEN 1 AND 20")
                         .arg(d));
    // The bill's key is the '24F' code written to the header's ACAutotrno, which ties the two rows
    // together.
    if (outstanding)
        MainConn.execute(QStringLiteral("INSERT INTO A_Mast (autotrno, bill_no, bill_date, party, bill_amt, rec_amt, "
                                        "purcflag) VALUES ('24F%1', 'FLOOR%1', '2024-06-01', %2, 4720, 0, %3)")
                             .arg(id)
                             .arg(ledgers.party)
                             .arg(kind.outstanding.purchaseFlag));
    MainConn.commitTrans();
}

// Takes the highest header number, that document's lowest line number and the bill code its A_Mast
// row is keyed by.
EditedRows::EditedRows(const TradingKind &kind, const Ledgers &l) : header(kind.headerTable), lines(kind.linesTable), ledgers(l)
{
    id = long(MainConn.scalar(QStringLiteral("select max(Autotrno) from %1").arg(header)).toLongLong());
    line = long(MainConn.scalar(QStringLiteral("select min(Autotrno) from %1 where MainAuto = %2").arg(lines).arg(id))
                    .toLongLong());
    code = MainConn.scalar(QStringLiteral("select ACAutotrno from %1 where Autotrno = %2").arg(header).arg(id)).toString();
}

// One unit at 100 carries 9 + 9 tax, so sign 1 adds 118 to the net and sign -1 takes it off again.
QStringList EditedRows::changes(int sign) const
{
    const QString d = QString::number(sign * 100), t = QString::number(sign * 9), n = QString::number(sign * 118);
    const QString s = QString::number(ledgers.direction);
    // For sign -1 the party's branch reads "--118", which the server takes as plus 118, since its
    // "--" comment needs a space after it.
    return {QStringLiteral("UPDATE %5 SET AMOUNT = AMOUNT + %1, TAXAMT = TAXAMT + 2 * %2, TAXAMT1 = TAXAMT1 + %2, "
                           "TAXAMT2 = TAXAMT2 + %2, GrossAmount = GrossAmount + %3, NetAmount = NetAmount + %3, "
                           "EditDateTime = NOW(), InEdit = 0 WHERE Autotrno = %4")
                .arg(d, t, n)
                .arg(id)
                .arg(header),
            QStringLiteral("UPDATE %5 SET Qty = Qty + %1 / 100, Amount = Amount + %1, TaxableAmt = TaxableAmt + %1, "
                           "TaxAmt = TaxAmt + 2 * %2, TaxAmt1 = TaxAmt1 + %2, TaxAmt2 = TaxAmt2 + %2, NetAmount = "
                           "NetAmount + %3 WHERE Autotrno = %4")
                .arg(d, t, n)
                .arg(line)
                .arg(lines),
            QStringLiteral("UPDATE Master SET cl_bal = ROUND(cl_bal + %4 * CASE AutoTrNo WHEN %5 THEN -%3 WHEN %6 THEN %1 "
                           "ELSE %2 END, 2) WHERE AutoTrNo IN (%5, %6, %7, %8)")
                .arg(d, t, n, s)
                .arg(ledgers.party)
                .arg(ledgers.account)
                .arg(ledgers.cgst)
                .arg(ledgers.sgst),
            QStringLiteral("UPDATE ItemMaster SET ClQty = ClQty + %2 * %1 / 100, ClValue = ClValue + %2 * %1 WHERE "
                           "Autotrno = 1")
                .arg(d, s),
            QStringLiteral("UPDATE A_Mast SET bill_amt = bill_amt + %1 WHERE autotrno = '%2'").arg(n, code)};
}

// Sends the five changes as separate calls, with no lock and no read before them.
void sameRowChanges(const EditedRows &rows, int sign)
{
    MainConn.beginTrans();
    for (const QString &change : rows.changes(sign))
        MainConn.execute(change);
    MainConn.commitTrans();
}

// The read is only counted; the changes come from the keys and amounts held in rows.
bool leastSaveThatReadsTheStoredBill(const EditedRows &rows, bool whole, int sign)
{
    QString slots, slotJoins;
    for (int n = 1; n <= 6; ++n) {
        slots += QStringLiteral("h.T%1Auto, h.T%1AMT, t%1.Party_Autotrno as SlotLedger%1, ").arg(n);
        slotJoins += QStringLiteral(" left join INVTAX t%1 on t%1.autotrno = h.T%1Auto").arg(n);
    }
    // The left joins keep a line whose tax slots or rate match nothing, so the row count can stand
    // for the line count. Each arg call fills only the literal it follows, which is why %1 is the
    // header table in one and the id in another.
    const QString postingRead =
        QStringLiteral("select h.Autotrno, h.PartyAuto, h.AcAuto, h.NetAmount, ") + slots
        + QStringLiteral("l.Autotrno as LineId, l.ItemAuto, l.Qty, l.Amount, l.TaxAuto, l.TaxAmt1, l.TaxAmt2, l.TaxAmt3, "
                         "l.TaxAmt4, f.Party_Autotrno as RateLedger1, f.Party_Autotrno1 as RateLedger2, "
                         "f.Party_Autotrno2 as RateLedger3, f.Party_Autotrno3 as RateLedger4 from %1 h")
              .arg(rows.header)
        + slotJoins
        + QStringLiteral(" left join %2 l on l.MainAuto = h.Autotrno left join FormMast f on f.Autotrno = "
                         "l.TaxAuto where h.Autotrno = %1 order by l.Autotrno")
              .arg(rows.id)
              .arg(rows.lines);
    const QString turn = QStringLiteral("velmor.bench.turn");
    // Waits up to five seconds for the named lock, ahead of the transaction so that the read comes
    // after the wait.
    MainConn.scalar(QStringLiteral("SELECT GET_LOCK('%1',5)").arg(turn));
    MainConn.beginTrans();
    const std::size_t lines = whole ? SetPosting::readDocument(MainConn, rows.header, rows.lines, rows.id).lines.rows.size()
                                    : MainConn.fetch(postingRead).rows.size();
    // A named lock outlives a rollback, so this way out must release it itself; no row has been
    // changed yet.
    if (lines != 20) {
        MainConn.rollbackTrans();
        MainConn.execute(QStringLiteral("DO RELEASE_LOCK('%1')").arg(turn));
        return false;
    }
    MainConn.execute(rows.changes(sign).join(QStringLiteral(";\n")));
    MainConn.commitTrans(QStringLiteral("DO RELEASE_LOCK('%1')").arg(turn));
    return true;
}

}  // namespace TradingFloors
