/*
 * Rebuilds the Ledger and TempMast tables of the master database from the vouchers of the year
 * database. Small text helpers first make the parts that the statements share: the column list,
 * the date limit, the ledger filter and the debit and credit pair. The four bill kinds then go
 * through one loop, followed by the other voucher tables. Ledger doubles as working space, so the
 * order at the end is fixed: balances are summed while the earlier rows are still there, and the
 * delete comes last.
 */
#include "SetBasedPosting.h"

#include "platform/db/Connection.h"
#include "platform/db/SqlText.h"

#include <QStringList>

namespace SetBasedPosting {

// The INSERTs run on year but name the master database in full, so that one connection must reach
// both databases. master needs masterDbName as its current database, because it clears and trims
// the tables by their bare names. ledgers goes into the SQL as it stands and must be a
// comma-separated list of ids.
void pass(Connection &master, Connection &year, const QString &masterDbName, const QDate &from, const QDate &to,
          const QString &ledgers)
{
    // A condition on the ledger a statement posts to, when the pass is for some ledgers.
    auto on = [&ledgers](const QString &column) {
        // Starts with AND, so it can only follow a WHERE that already has a condition. With
        // "1500,1501" and i.PartyAuto it gives " AND i.PartyAuto IN (1500,1501)".
        return ledgers.isEmpty() ? QString() : QStringLiteral(" AND ") + column + QStringLiteral(" IN (") + ledgers + u')';
    };
    const QString ledger = SqlText::identifier(masterDbName) + QStringLiteral(".Ledger");
    // Every SELECT below must give fourteen values in this order; sides() supplies two of them,
    // debit and then credit.
    const QString columns = QStringLiteral(" (comp_auto, party, autotrno, fd_date, trno, typetra, fd_desc, debit, credit, amount, "
                                           "cauto, agns_ac, agns_code, agns_name) ");
    // The day after the period, compared with "<", so that a time of day on the last date still
    // counts.
    const QString upTo = SqlText::date(to.addDays(1));
    // TRUNCATE commits implicitly in MySQL, so the old rows cannot be rolled back from here on.
    master.execute(QStringLiteral("TRUNCATE TABLE Ledger"));
    master.execute(QStringLiteral("TRUNCATE TABLE TempMast"));
    // BINARY makes the search for the mark case-sensitive: a branchstr holding only "a" does not
    // match.
    year.execute(QStringLiteral("INSERT INTO ") + SqlText::identifier(masterDbName)
                 + QStringLiteral(".TempMast (comp_party, comp_auto, party, ac_code, ac_name) SELECT CONCAT('001', AutoTrNo), 1, "
                                  "AutoTrNo, AC_CODE, AC_NAME FROM Master WHERE INSTR(branchstr, BINARY 'A') > 0"));
    // Debit and credit of a signed amount v on the side named by debitSide.
    auto sides = [](const QString &v, bool debitSide) -> QString {
        // A negative amount changes sides instead of being stored with a minus. With debitSide
        // true, 250 gives debit 250 and credit NULL, while -250 gives debit NULL and credit 250.
        // Zero stays on the named side. The brackets in -(%1) are needed because v may be a whole
        // expression.
        const QString pos = QStringLiteral("IF(%1 < 0, NULL, %1)").arg(v), neg = QStringLiteral("IF(%1 < 0, -(%1), NULL)").arg(v);
        return debitSide ? pos + u',' + neg : neg + u',' + pos;
    };
    // debit tells which side the bill's AcAuto and its taxes take; the party takes the other.
    struct Bills {
        const char *main, *sub, *type;
        bool debit;
    };
    for (const Bills &t : {Bills{"Pur_Mast", "Pur_Sub", "PB", true}, Bills{"Inv_Mast", "Inv_Sub", "SB", false},
                           Bills{"Db_Mast", "Db_Sub", "DN", false}, Bills{"Cr_Mast", "Cr_Sub", "CN", true}}) {
        const QString main = QString::fromLatin1(t.main), sub = QString::fromLatin1(t.sub), type = QString::fromLatin1(t.type);
        const QString head = QStringLiteral(" FROM %1 i INNER JOIN Master m ON m.AutoTrNo = i.PartyAuto INNER JOIN Master m1 ON "
                                            "m1.AutoTrNo = i.AcAuto ").arg(main);
        // The party's row, for the full net amount. The sign of amount follows the bill kind and
        // not the side: PB and CN store the figure negated, here and in the AcAuto row, and SB and
        // DN its absolute value. The balances at the end therefore use debit and credit instead.
        year.execute(QStringLiteral("INSERT INTO ") + ledger + columns
                     + QStringLiteral("SELECT 1, i.PartyAuto, i.Autotrno, i.BillDate, i.BillNo, '%1', CONCAT('[', m1.AC_CODE, ']  ', "
                                      "m1.AC_NAME), %2, %3, CONCAT(i.Autotrno, '001'), i.AcAuto, m1.AC_CODE, m1.AC_NAME")
                           .arg(type, sides(QStringLiteral("i.NetAmount"), !t.debit),
                                t.debit ? QStringLiteral("-i.NetAmount") : QStringLiteral("ABS(i.NetAmount)"))
                     + head + QStringLiteral("WHERE i.BillDate < ") + upTo + on(QStringLiteral("i.PartyAuto")));
        // Counts a bill-level tax only if its INVTAX row names a ledger, the same test as the
        // slots further down, so that what is taken off here is posted there.
        QStringList otherTaxes;
        for (int n = 1; n <= 6; ++n)
            otherTaxes << QStringLiteral("IF(o%1.party_autotrno > 0, COALESCE(i.T%1AMT, 0), 0)").arg(n);
        // LEFT JOIN, since a bill with an unused tax slot must still keep its row.
        QString joins;
        for (int n = 1; n <= 6; ++n)
            joins += QStringLiteral(" LEFT JOIN INVTAX o%1 ON o%1.Autotrno = i.T%1Auto").arg(n);
        // What is left for AcAuto once the taxes with ledgers of their own are taken off. A net of
        // 1180 with two such line taxes of 90 leaves 1000; if one of them has no ledger, 1090
        // stays here and no row is written for it. The outer brackets let the next statement put a
        // minus or ABS straight in front.
        const QString x = QStringLiteral("(i.NetAmount - COALESCE(lt.s, 0) - ") + otherTaxes.join(QStringLiteral(" - ")) + u')';
        // The line taxes are summed per bill before the join; joining the lines directly would
        // repeat the AcAuto row for each line.
        year.execute(QStringLiteral("INSERT INTO ") + ledger + columns
                     + QStringLiteral("SELECT 1, i.AcAuto, i.Autotrno, i.BillDate, i.BillNo, '%1', CONCAT('[', m.AC_CODE, ']  ', "
                                      "m.AC_NAME), %2, %3, CONCAT(i.Autotrno, '001'), i.PartyAuto, m.AC_CODE, m.AC_NAME")
                           .arg(type, sides(x, t.debit), t.debit ? QString(u'-' + x) : QString(QStringLiteral("ABS") + x))
                     + head + joins
                     + QStringLiteral(" LEFT JOIN (SELECT s.MainAuto, SUM(IF(f.Party_Autotrno > 0, COALESCE(s.TaxAmt1, 0), 0) + "
                                      "IF(f.Party_Autotrno1 > 0, COALESCE(s.TaxAmt2, 0), 0) + IF(f.Party_Autotrno2 > 0, "
                                      "COALESCE(s.TaxAmt3, 0), 0) + IF(f.Party_Autotrno3 > 0, COALESCE(s.TaxAmt4, 0), 0)) AS s FROM %1 s "
                                      "INNER JOIN FormMast f ON f.AutoTrNo = s.TaxAuto GROUP BY s.MainAuto) lt ON lt.MainAuto = i.Autotrno ")
                           .arg(sub)
                     + QStringLiteral("WHERE i.BillDate < ") + upTo + on(QStringLiteral("i.AcAuto")));
        // Tax column k belongs to the ledger column numbered one lower, and the first has no
        // number: TaxAmt1 goes with Party_Autotrno, TaxAmt3 with Party_Autotrno2. Lines of a bill
        // that share a tax ledger become one row. The arg() calls must keep their order, as each
        // fills the lowest markers left: %1 to %3, then %4, then %5 and %6.
        for (int k = 1; k <= 4; ++k) {
            const QString acct = k == 1 ? QStringLiteral("Party_Autotrno") : QStringLiteral("Party_Autotrno%1").arg(k - 1);
            year.execute(QStringLiteral("INSERT INTO ") + ledger + columns
                         + QStringLiteral("SELECT 1, d.acct, p.Autotrno, p.BillDate, p.BillNo, '%1', CONCAT(' [ ', m.AC_CODE, ' ] ', "
                                          "' - ', m.AC_NAME), %2, NULL, CONCAT(1, p.Autotrno), m.AutoTrNo, m.AC_CODE, m.AC_NAME "
                                          "FROM (SELECT ps.MainAuto AS bill, i.%3 AS acct, SUM(ps.TaxAmt%4) AS s FROM %5 ps INNER JOIN "
                                          "FormMast i ON i.AutoTrNo = ps.TaxAuto WHERE i.%3 > 0 AND ps.TaxAuto > 0 GROUP BY ps.MainAuto, "
                                          "i.%3) d INNER JOIN %6 p ON p.Autotrno = d.bill INNER JOIN Master m1 ON m1.AutoTrNo = d.acct "
                                          "INNER JOIN Master m ON m.AutoTrNo = p.PartyAuto WHERE p.BillDate < ")
                               .arg(type, sides(QStringLiteral("d.s"), t.debit), acct)
                               .arg(k)
                               .arg(sub, main)
                         + upTo + on(QStringLiteral("d.acct")));
        }
        // One SELECT for each bill-level tax, each with its own date limit and ledger filter.
        // UNION ALL is needed because a plain UNION would merge two slots that post the same
        // amount to the same ledger.
        QStringList slots;
        for (int n = 1; n <= 6; ++n)
            slots << QStringLiteral("SELECT 1, o.party_autotrno, i.Autotrno, i.BillDate, TRIM(i.BillNo), '%1', CONCAT('[', m.AC_CODE, "
                                    "']  ', m.AC_NAME), %2, NULL, CONCAT(i.Autotrno, '001'), o.party_autotrno, mo.AC_CODE, mo.AC_NAME "
                                    "FROM %3 i INNER JOIN INVTAX o ON o.Autotrno = i.T%4Auto INNER JOIN Master m ON m.AutoTrNo = "
                                    "i.PartyAuto LEFT JOIN Master mo ON mo.AutoTrNo = o.party_autotrno WHERE o.party_autotrno > 0 "
                                    "AND i.BillDate < ")
                         .arg(type, sides(QStringLiteral("i.T%1AMT").arg(n), t.debit), main)
                         .arg(n)
                     + upTo + on(QStringLiteral("o.party_autotrno"));
        year.execute(QStringLiteral("INSERT INTO ") + ledger + columns + slots.join(QStringLiteral(" UNION ALL ")));
    }
    // Reverse-charge purchases, single-line and multi-line vouchers: both sides each.
    const QString rcm = QStringLiteral(" FROM PurMast i INNER JOIN Master m ON m.AutoTrNo = i.PartyAuto INNER JOIN Master m1 ON "
                                       "m1.AutoTrNo = i.AcAuto WHERE i.BillDate < ") + upTo;
    // The party is credited here and AcAuto debited in the next statement; rcm ends inside its
    // WHERE, so the filter can be added to it.
    year.execute(QStringLiteral("INSERT INTO ") + ledger + columns
                 + QStringLiteral("SELECT 1, i.PartyAuto, i.Autotrno, i.BillDate, i.BillNo, 'RCM', CONCAT(m1.AC_NAME, '   ', "
                                  "COALESCE(i.Consignee, ''), ']'), %1, -i.Amount, CONCAT(i.Autotrno, '001'), i.AcAuto, m1.AC_CODE, "
                                  "m1.AC_NAME").arg(sides(QStringLiteral("i.Amount"), false)) + rcm + on(QStringLiteral("i.PartyAuto")));
    year.execute(QStringLiteral("INSERT INTO ") + ledger + columns
                 + QStringLiteral("SELECT 1, i.AcAuto, i.Autotrno, i.BillDate, i.BillNo, 'RCM', CONCAT(m.AC_NAME, '   ', "
                                  "COALESCE(i.Consignee, '')), %1, -i.Amount, CONCAT(i.Autotrno, '001'), i.PartyAuto, m.AC_CODE, "
                                  "m.AC_NAME").arg(sides(QStringLiteral("i.Amount"), true)) + rcm + on(QStringLiteral("i.AcAuto")));
    // True for the kinds that debit LedgerAuto and credit the party; for the others the two change
    // places. A CR of 500 gives the party credit 500 and amount -500, a CP of 500 debit 500 and
    // amount 500.
    const QString debitKind = QStringLiteral("i.EntryType IN ('CR','BR','JR')");
    // FIELD finds the position and ELT picks the name at it: BP is fourth and gives BPay. A type
    // not in the list gives NULL.
    const QString kinds = QStringLiteral("ELT(FIELD(i.EntryType,'CR','CP','BR','BP','JR','JP'),'CRec','CPay','BRec','BPay','JRec','JPay')");
    const QString single = QStringLiteral(" FROM TranEntry i INNER JOIN Master m ON m.AutoTrNo = i.PartyAuto INNER JOIN Master m1 "
                                          "ON m1.AutoTrNo = i.LedgerAuto WHERE i.TrDate < ") + upTo;
    year.execute(QStringLiteral("INSERT INTO ") + ledger + columns
                 + QStringLiteral("SELECT 1, i.PartyAuto, i.Autotrno, i.TrDate, i.TrNo, %1, CONCAT(m1.AC_NAME, '   ', "
                                  "COALESCE(i.Narration, ''), ']'), IF(%2, NULL, ABS(i.Amount)), IF(%2, ABS(i.Amount), NULL), "
                                  "IF(%2, -i.Amount, ABS(i.Amount)), CONCAT(i.Autotrno, '001'), i.LedgerAuto, m1.AC_CODE, m1.AC_NAME")
                       .arg(kinds, debitKind)
                 + single + on(QStringLiteral("i.PartyAuto")));
    year.execute(QStringLiteral("INSERT INTO ") + ledger + columns
                 + QStringLiteral("SELECT 1, i.LedgerAuto, i.Autotrno, i.TrDate, i.TrNo, %1, CONCAT(m.AC_NAME, '   ', "
                                  "COALESCE(i.Narration, '')), IF(%2, ABS(i.Amount), NULL), IF(%2, NULL, ABS(i.Amount)), "
                                  "IF(%2, -i.Amount, ABS(i.Amount)), CONCAT(i.Autotrno, '001'), i.PartyAuto, m.AC_CODE, m.AC_NAME")
                       .arg(kinds, debitKind)
                 + single + on(QStringLiteral("i.LedgerAuto")));
    // The two header accounts are LEFT JOINs because a line may carry only one of them; the line's
    // own ledger, code, must exist.
    const QString lines = QStringLiteral(" FROM mast_trm t LEFT JOIN Master m1 ON m1.AutoTrNo = t.cr_acc LEFT JOIN Master m2 ON "
                                         "m2.AutoTrNo = t.db_acc INNER JOIN Master m3 ON m3.AutoTrNo = t.code WHERE t.tr_date < ") + upTo;
    // The header account is debited when it comes from db_acc and credited when it comes from
    // cr_acc, with two exceptions for MJ: a line marked C turns the first into a credit, and one
    // marked D turns the second into a debit.
    const QString headerDebit = QStringLiteral("(t.db_acc > 0 AND NOT (t.typetra = 'MJ' AND t.crdb = 'C')) OR "
                                               "(COALESCE(t.db_acc, 0) = 0 AND t.typetra = 'MJ' AND t.crdb = 'D')");
    // The header account's row, where db_acc wins over cr_acc. The filter tests both columns and
    // then the account chosen: with ledgers "1501", a line with db_acc 1500 and cr_acc 1501 passes
    // the first test, but it posts to 1500 and is dropped by the second.
    year.execute(QStringLiteral("INSERT INTO ") + ledger + columns
                 + QStringLiteral("SELECT 1, IF(t.db_acc > 0, t.db_acc, t.cr_acc), t.autotrno, t.tr_date, t.mtr_no, t.typetra, "
                                  "CONCAT('[', m3.AC_CODE, ']  ', m3.AC_NAME, IF(t.db_acc > 0, '    ', '   '), COALESCE(t.tr_des, '')), "
                                  "IF(%1, ABS(t.amount), NULL), IF(%1, NULL, ABS(t.amount)), IF(%1, ABS(t.amount), -ABS(t.amount)), "
                                  "CONCAT(t.autotrno, '001'), t.code, m3.AC_CODE, m3.AC_NAME").arg(headerDebit)
                 + lines + QStringLiteral(" AND (t.db_acc > 0 OR t.cr_acc > 0)")
                 + (ledgers.isEmpty() ? QString()
                                      : QStringLiteral(" AND (t.db_acc IN (%1) OR t.cr_acc IN (%1)) AND IF(t.db_acc > 0, "
                                                       "t.db_acc, t.cr_acc) IN (%1)")
                                            .arg(ledgers)));
    // The row of the line's own ledger, with its side taken from crdb alone. There is no test on
    // the header accounts, so a line without them still posts here.
    year.execute(QStringLiteral("INSERT INTO ") + ledger + columns
                 + QStringLiteral("SELECT 1, t.code, t.autotrno, t.tr_date, t.mtr_no, t.typetra, CONCAT('[', COALESCE(m2.AC_CODE, "
                                  "m1.AC_CODE), ']  ', COALESCE(m2.AC_NAME, m1.AC_NAME), '   ', COALESCE(t.tr_des, '')), "
                                  "IF(t.crdb = 'C', NULL, ABS(t.amount)), IF(t.crdb = 'C', ABS(t.amount), NULL), "
                                  "IF(t.crdb = 'C', -ABS(t.amount), ABS(t.amount)), CONCAT(t.autotrno, '001'), "
                                  "COALESCE(t.db_acc, t.cr_acc), COALESCE(m2.AC_CODE, m1.AC_CODE), COALESCE(m2.AC_NAME, m1.AC_NAME)")
                 + lines + on(QStringLiteral("t.code")));
    // One grouped balance update, then the rows before the period go.
    const QString start = SqlText::date(from);
    // Opening balance plus earlier debits less earlier credits: 1000 with 300 debited and 120
    // credited gives 1180. The inner COALESCE calls are needed because one side of a row is
    // normally NULL, which would make the difference NULL and drop the row from the sum. The LEFT
    // JOIN keeps ledgers with no earlier rows at their opening balance.
    year.execute(QStringLiteral("UPDATE ") + SqlText::identifier(masterDbName)
                 + QStringLiteral(".TempMast t INNER JOIN Master m ON m.AutoTrNo = t.party LEFT JOIN (SELECT party, "
                                  "SUM(COALESCE(debit, 0) - COALESCE(credit, 0)) AS s FROM ")
                 + ledger + QStringLiteral(" WHERE fd_date < ") + start
                 + QStringLiteral(" GROUP BY party) p ON p.party = t.party SET t.ct_code = m.CT_CODE, "
                                  "t.balance = COALESCE(m.OP_BAL, 0) + COALESCE(p.s, 0)"));
    // Must follow the balance update, which reads these rows; what stays is the period itself.
    master.execute(QStringLiteral("DELETE FROM Ledger WHERE fd_date < ") + start);
}

}  // namespace SetBasedPosting
