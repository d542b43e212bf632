/*
 * Looks through the year's tables for ledger ids that have no row in Master, and words a refusal
 * that names one document holding such an id and the way to mend it. sources() builds the
 * fixed-order list of places to look, each with its queries and wording. statement() merges the
 * queries of the places in scope into one check. first() runs that check and, only when it returns
 * a row, asks the places one by one; refuse() throws what first() found. The merged check can
 * report more than counts, so the pass over the places decides.
 */
#include "MissingLedgers.h"

#include "common/DocumentSave.h"
#include "platform/db/Connection.h"

#include <QStringList>

#include <functional>
#include <vector>

namespace MissingLedgers {

namespace {

// The ids a source names: the query that answers those of no ledger (column:
// id), and for a column read whole the plain read of its ids (whatever Master
// holds), which the statement unions with the others' before it looks them up
// in Master once.
struct Ids {
    // Holds every condition that decides whether a row counts, while `named` may leave them out.
    // An id read through `named` is therefore only a candidate, and first() relies on this query
    // for its answer.
    QString ofNoLedger;
    QString named;  // empty: ofNoLedger is read as it stands (a master's few rows)
};

// One place documents name ledgers through: its ids, what the ledger is to the
// document, the query that names the first document naming a given id
// (columns: kind, number, date as dd/mm/yyyy, and what the words need beside),
// and the words of its mend.
struct Source {
    // Tested with & against the caller's scope: a source sharing no bit with it is skipped by
    // statement() and first() alike.
    unsigned scope;
    Ids ids;
    // Both functions are called after sources() has returned, so whatever they capture must be
    // held by value.
    std::function<QString(long long id)> document;
    std::function<QString(const std::vector<QString> &row, long long id)> named;
    QString mend;
};

// arg() returns a new string, so this shared text keeps its %1 for the next use. It starts with a
// space because it is appended straight after the word "ledger" or its like.
const QString Gone = QStringLiteral(" that is no longer stored (id %1)");

// The %d, %m and %Y of the format are followed by no digit, so QString::arg() would leave them
// alone. A NULL date gives NULL, which first() turns into an empty cell and documentText() leaves
// out.
QString dateText(const QString &column)
{
    return QStringLiteral("DATE_FORMAT(") + column + QStringLiteral(", '%d/%m/%Y')");
}

// The program's own journals: the automatic kasar and TDS journals (raised again
// from the adjustments) and the closing journals (posted again from Para Entry
// by the final accounts).
QString notProgramsJournal(const QString &key)
{
    // One arg() fills both places of the key. A key 'K12' is out by its first letter and 'XXDEP4'
    // by its characters 3 to 5, while 'AB123' stays. IFNULL keeps a row whose key is NULL: without
    // it the test would be NULL and the row would drop out unseen.
    return QStringLiteral("LEFT(IFNULL(%1, ''), 1) NOT IN ('K', 'T') AND SUBSTRING(IFNULL(%1, ''), 3, 3) NOT IN ('P&L', 'DEP')")
        .arg(key);
}

// The ids of a column that no ledger has; with a condition, only those a row
// meeting it names (asked of the few found alone, unless the column is read
// under it: a table of a few rows).
Ids idsOfNoLedger(const QString &table, const QString &column, const QString &condition = QString(),
                  bool readUnderCondition = false)
{
    // Grouping comes first, so Master is asked once for each distinct id: a column holding 5, 5,
    // 0, 9 asks for 5 and 9. A NULL is dropped together with 0, since NULL <> 0 is not true.
    QString sql = QStringLiteral("SELECT v.id FROM (SELECT %2 AS id FROM %1 WHERE %2 <> 0 GROUP BY %2) v "
                                 "WHERE NOT EXISTS (SELECT 1 FROM Master m WHERE m.AutoTrNo = v.id)")
                      .arg(table, column);
    // The condition has to name its row as x, the alias used both here and in the plain read
    // below. It is appended after arg() has run, so a percent sign inside it is left as written.
    if (!condition.isEmpty())
        sql += QStringLiteral(" AND EXISTS (SELECT 1 FROM %1 x WHERE x.%2 = v.id AND ").arg(table, column) + condition + u')';
    // Wider than the query above when there is a condition: an id that only an excluded journal
    // names is read here but not found there. statement() then returns a row although first() ends
    // with no finding.
    QString read = QStringLiteral("SELECT x.%2 AS id FROM %1 x WHERE x.%2 <> 0").arg(table, column);
    // Narrows the read itself, so that a check of the partners' capitals alone is not set off by
    // the other rows of PARA.
    if (readUnderCondition && !condition.isEmpty())
        read += QStringLiteral(" AND ") + condition;
    return {sql, read};
}

// "Sales bill A0001 dated 01/05/2024"
QString documentText(const std::vector<QString> &row)
{
    // Needs at least three cells. An empty number or date goes together with the word before it,
    // so "Bill" with neither reads just "Bill".
    QString text = row[0];
    if (!row[1].isEmpty())
        text += u' ' + row[1];
    if (!row[2].isEmpty())
        text += QStringLiteral(" dated ") + row[2];
    return text;
}

// Ends without a full stop, as every mend must: Finding::words() goes on with ", then" and the
// caller's text.
const QString OpenAndPick = QStringLiteral("Open it, pick the ledger again with F10 and save it");

// `kind` is pasted between single quotes in the SQL, so it must not contain one. A table without
// `lines` is left out of the other-tax and GST-rate sources, and only its party and account
// ledgers are looked at.
struct Trading {
    const char *header;
    const char *lines;  // none for a bill taxed as a whole
    const char *kind;
};
const Trading tradingTables[] = {
    {"Inv_Mast", "Inv_Sub", "Sales bill"},
    {"Pur_Mast", "Pur_Sub", "Purchase bill"},
    {"Cr_Mast", "Cr_Sub", "Credit Note"},
    {"Db_Mast", "Db_Sub", "Debit Note"},
    {"PurMast", nullptr, "URD Purchase/Expense bill"},
};

// Only builds text and closures; no query runs here. The order of the list is the order of
// reporting, as first() stops at the first source that yields an id. It is built anew for each
// call because the kasar and TDS sources depend on `special`.
std::vector<Source> sources(const Special &special)
{
    std::vector<Source> out;
    // Makes the wording function of a source: named("a Party ledger") gives "Sales bill A0001
    // dated 01/05/2024 names a Party ledger that is no longer stored (id 7)".
    const auto named = [](const QString &what) {
        return [what](const std::vector<QString> &row, long long id) -> QString {
            return documentText(row) + QStringLiteral(" names ") + what + Gone.arg(id);
        };
    };

    // The trading documents' party and account.
    for (const Trading &t : tradingTables) {
        const QString h = QString::fromLatin1(t.header);
        const QString kind = QString::fromLatin1(t.kind);
        for (const auto &[c, what] : {std::pair{QStringLiteral("PartyAuto"), QStringLiteral("a Party ledger")},
                                     std::pair{QStringLiteral("AcAuto"), QStringLiteral("an Ac Code ledger")}}) {
            // A copy for the lambda to capture by value; the strings of the pairs last only as
            // long as the loop.
            const QString column = c;
            out.push_back({Postings, idsOfNoLedger(h, column),
                           [h, kind, column](long long id) -> QString {
                               // The earliest bill is named, the lowest Autotrno settling bills of
                               // one day, so the same data gives the same message. The first arg()
                               // fills %1 and %2, the second puts the id at %3, and '' stands for
                               // the fourth column, which these words do not use.
                               return QStringLiteral("SELECT '%1', BillNo, ").arg(kind) + dateText(QStringLiteral("BillDate"))
                                      + QStringLiteral(", '' FROM %1 WHERE %2 = %3 ORDER BY BillDate, Autotrno LIMIT 1")
                                            .arg(h, column)
                                            .arg(id);
                           },
                           named(what), OpenAndPick});
        }
    }

    // The single-line vouchers: the party, and the kind's own ledger.
    const QString singleKind = QStringLiteral(
        "CASE EntryType WHEN 'CR' THEN 'Cash Receipt' WHEN 'CP' THEN 'Cash Payment' WHEN 'BR' THEN 'Bank Receipt' "
        "WHEN 'BP' THEN 'Bank Payment' WHEN 'JR' THEN 'JV Entry BR' WHEN 'JP' THEN 'JV Entry BP' "
        "ELSE CONCAT('Voucher ', IFNULL(EntryType, '')) END");
    // An SQL expression whose result becomes row[3], with " ledger" put after it: 'BR' reads "a
    // Bank ledger", and a type not listed here reads "a ledger".
    const QString ownLedger = QStringLiteral(
        "CASE WHEN EntryType IN ('CR', 'CP') THEN 'a Cash' WHEN EntryType IN ('BR', 'BP') THEN 'a Bank' "
        "WHEN EntryType = 'JR' THEN 'a Debit Entry' WHEN EntryType = 'JP' THEN 'a Credit Pay' ELSE 'a' END");
    for (const auto &[c, w] : {std::pair{QStringLiteral("PartyAuto"), QStringLiteral("'a Party'")},
                               std::pair{QStringLiteral("LedgerAuto"), ownLedger}}) {
        // `what` goes into the SELECT as an expression, not as a value, which is why the party's
        // text carries its own single quotes.
        const QString column = c, what = w;
        out.push_back({Postings, idsOfNoLedger(QStringLiteral("TranEntry"), column),
                       [singleKind, column, what](long long id) -> QString {
                           return QStringLiteral("SELECT ") + singleKind + QStringLiteral(", TrNo, ")
                                  + dateText(QStringLiteral("TrDate")) + QStringLiteral(", ") + what
                                  + QStringLiteral(" FROM TranEntry WHERE %1 = %2 ORDER BY TrDate, Autotrno LIMIT 1")
                                        .arg(column)
                                        .arg(id);
                       },
                       [](const std::vector<QString> &row, long long id) -> QString {
                           return documentText(row) + QStringLiteral(" names ") + row[3] + QStringLiteral(" ledger")
                                  + Gone.arg(id);
                       },
                       OpenAndPick});
    }

    // The multi-line vouchers: the header's ledgers and each line's.
    const QString voucherKind = QStringLiteral("CONCAT(IFNULL(h.typetra, ''), ' voucher')");
    for (const QString &column : {QStringLiteral("db_acc"), QStringLiteral("cr_acc")}) {
        // The journals are left out twice, under alias x when the ids are sought and under h when
        // the document is named. The two must agree: otherwise an id could be found for which the
        // second query has no row, and the message would name no document.
        out.push_back({Postings, idsOfNoLedger(QStringLiteral("mast_tra"), column, notProgramsJournal(QStringLiteral("x.autotrno"))),
                       [voucherKind, column](long long id) -> QString {
                           return QStringLiteral("SELECT ") + voucherKind + QStringLiteral(", h.tr_no, ")
                                  + dateText(QStringLiteral("h.tr_date"))
                                  + QStringLiteral(", '' FROM mast_tra h WHERE h.%1 = %2 AND ").arg(column).arg(id)
                                  + notProgramsJournal(QStringLiteral("h.autotrno"))
                                  + QStringLiteral(" ORDER BY h.tr_date, h.id LIMIT 1");
                       },
                       named(QStringLiteral("in its header a ledger")), OpenAndPick});
    }
    out.push_back({Postings, idsOfNoLedger(QStringLiteral("mast_trm"), QStringLiteral("code"), notProgramsJournal(QStringLiteral("x.autotrno"))),
                   [](long long id) -> QString {
                       return QStringLiteral("SELECT CONCAT(IFNULL(h.typetra, l.typetra), ' voucher'), IFNULL(h.tr_no, l.mtr_no), ")
                              + dateText(QStringLiteral("IFNULL(h.tr_date, l.tr_date)"))
                              + QStringLiteral(", (SELECT COUNT(*) FROM mast_trm n WHERE n.autotrno = l.autotrno AND n.mauto <= "
                                               "l.mauto) FROM mast_trm l LEFT JOIN mast_tra h ON h.autotrno = l.autotrno "
                                               "WHERE l.code = %1 AND ")
                                    .arg(id)
                              + notProgramsJournal(QStringLiteral("l.autotrno"))
                              + QStringLiteral(" ORDER BY l.tr_date, l.mauto LIMIT 1");
                   },
                   [](const std::vector<QString> &row, long long id) -> QString {
                       return documentText(row) + QStringLiteral(" names on its line %1 a ledger").arg(row[3]) + Gone.arg(id);
                   },
                   OpenAndPick});

    // The ledgers of the other taxes a trading document takes, and of the GST
    // rates its lines take, which the tax posts to.
    QStringList takesTax, documentsTaking;
    for (const Trading &t : tradingTables) {
        if (!t.lines)
            continue;
        QStringList slots;
        for (int slot = 1; slot <= 6; ++slot)
            slots << QStringLiteral("h.T%1Auto").arg(slot);
        // Shared by the two lists, so that the test whether a tax is taken and the search for the
        // document taking it cannot differ. Being an IN, it gives a document once per tax even
        // when two of its slots hold the same one.
        const QString in = QStringLiteral("t.Autotrno IN (") + slots.join(QStringLiteral(", ")) + u')';
        takesTax << QStringLiteral("EXISTS (SELECT 1 FROM %1 h WHERE ").arg(QLatin1String(t.header)) + in + u')';
        // Only the kind and the header are filled in now. The %1 of the closing WHERE is added
        // after that arg() and stays open until the id is known.
        documentsTaking << QStringLiteral("SELECT '%1' AS kind, h.BillNo AS number, h.BillDate AS day, h.Autotrno AS n, "
                                          "t.TAXNAME AS tax FROM %2 h JOIN INVTAX t ON ")
                                   .arg(QLatin1String(t.kind), QLatin1String(t.header))
                               + in + QStringLiteral(" WHERE t.party_autotrno = %1");
    }
    // The second member is empty, so statement() uses the first query as it stands. A tax whose
    // ledger is gone counts only when a trading document takes it; an unused one stops nothing.
    out.push_back({Postings,
                   {QStringLiteral("SELECT t.party_autotrno AS id FROM INVTAX t WHERE t.party_autotrno > 0 AND NOT EXISTS "
                                   "(SELECT 1 FROM Master m WHERE m.AutoTrNo = t.party_autotrno) AND (")
                        + takesTax.join(QStringLiteral(" OR ")) + u')',
                    QString()},
                   [documentsTaking](long long id) -> QString {
                       // arg(id) applies to the joined text alone and fills the open %1 of each of
                       // its parts. After the day, kind and n settle the order, since n can be the
                       // same in two header tables.
                       return QStringLiteral("SELECT kind, number, ") + dateText(QStringLiteral("day"))
                              + QStringLiteral(", tax FROM (") + documentsTaking.join(QStringLiteral(" UNION ALL ")).arg(id)
                              + QStringLiteral(") d ORDER BY day, kind, n LIMIT 1");
                   },
                   [](const std::vector<QString> &row, long long id) -> QString {
                       return documentText(row) + QStringLiteral(" takes the other tax %1, which names a ledger").arg(row[3])
                              + Gone.arg(id);
                   },
                   QStringLiteral("Open that tax in the Other Tax Master, pick its ledger again with F10 and save it")});
    const struct {
        const char *column;
        const char *what;
    } rateLedgers[] = {{"Party_Autotrno", "a CGST"}, {"Party_Autotrno1", "an SGST"}, {"Party_Autotrno2", "an IGST"},
                       {"Party_Autotrno3", "a Cess"}};
    // One source for each ledger column of a rate, in this order: a rate that has lost both its
    // CGST and its Cess ledger is reported for CGST first.
    for (const auto &r : rateLedgers) {
        const QString column = QString::fromLatin1(r.column);
        QStringList linesTaking, documentsOfLines;
        for (const Trading &t : tradingTables) {
            if (!t.lines)
                continue;
            // f is the FormMast row of the query this is put into, so a rate counts only when a
            // line of some trading document uses it.
            linesTaking << QStringLiteral("EXISTS (SELECT 1 FROM %1 l WHERE l.TaxAuto = f.AutoTrNo)").arg(QLatin1String(t.lines));
            // Ends in an open comparison, to which the document query appends the id as plain
            // digits.
            documentsOfLines << QStringLiteral("SELECT '%1' AS kind, h.BillNo AS number, h.BillDate AS day, h.Autotrno AS n, "
                                               "f.Code AS code FROM %2 l JOIN %3 h ON h.Autotrno = l.MainAuto JOIN FormMast f "
                                               "ON f.AutoTrNo = l.TaxAuto WHERE f.%4 = ")
                                    .arg(QLatin1String(t.kind), QLatin1String(t.lines), QLatin1String(t.header), column);
        }
        out.push_back({Postings,
                       {QStringLiteral("SELECT f.%1 AS id FROM FormMast f WHERE f.%1 > 0 AND NOT EXISTS (SELECT 1 FROM Master m "
                                       "WHERE m.AutoTrNo = f.%1) AND (")
                                .arg(column)
                            + linesTaking.join(QStringLiteral(" OR ")) + u')',
                        QString()},
                       [documentsOfLines](long long id) -> QString {
                           QStringList parts;
                           for (const QString &p : documentsOfLines)
                               parts << p + QString::number(id);
                           return QStringLiteral("SELECT kind, number, ") + dateText(QStringLiteral("day"))
                                  + QStringLiteral(", code FROM (") + parts.join(QStringLiteral(" UNION ALL "))
                                  + QStringLiteral(") d ORDER BY day, kind, n LIMIT 1");
                       },
                       [what = QString::fromLatin1(r.what)](const std::vector<QString> &row, long long id) -> QString {
                           // Both values go in with one arg() call, so a rate code that itself
                           // contains "%2" is not filled in a second time.
                           return documentText(row) + QStringLiteral(" takes on a line the GST rate %1, which names %2 ledger")
                                                          .arg(row[3], what)
                                  + Gone.arg(id);
                       },
                       QStringLiteral("Open that rate in GST Rate Mast, pick its ledger again with F10 and save it")});
    }

    // The adjustments: their party, and the company's kasar and TDS ledgers where
    // they take kasar or TDS.
    // The adjustment named: the bill it settles and the voucher it belongs to.
    const auto adjustment = [](const std::function<QString(long long id)> &condition) {
        // Takes the condition as a function of the id because the party's needs it, while the
        // kasar and TDS conditions ignore it and look at the amounts.
        return [condition](long long id) -> QString {
            // Without a voucher header the words are "An adjustment of bill B7"; with one of type
            // X and number 12 they are "The adjustment by X voucher 12 of bill B7". The bill
            // number is the second column, which documentText() adds.
            return QStringLiteral("SELECT IF(h.id IS NULL, 'An adjustment of bill', CONCAT('The adjustment by ', "
                                  "IFNULL(h.typetra, ''), ' voucher ', IFNULL(h.tr_no, ''), ' of bill')), b.bill_no, ")
                   + dateText(QStringLiteral("b.tr_date"))
                   + QStringLiteral(", '' FROM B_Mast b LEFT JOIN mast_tra h ON h.autotrno = b.Autotrno WHERE ")
                   + condition(id) + QStringLiteral(" ORDER BY b.tr_date, b.id LIMIT 1");
        };
    };
    out.push_back({Postings, idsOfNoLedger(QStringLiteral("B_Mast"), QStringLiteral("party")),
                   adjustment([](long long id) -> QString { return QStringLiteral("b.party = %1").arg(id); }),
                   named(QStringLiteral("a Party ledger")),
                   QStringLiteral("Open the voucher, adjust the bill again on its bill page and save it")});
    // As the kasar and TDS post: a receipt's or payment's, an advance's none.
    const auto posted = [](const QString &b) -> QString {
        // `b` is the table prefix with its dot, or empty where B_Mast stands alone. BINARY makes
        // the comparison exact in case: 'XXAD5' is left out, 'XXad5' is not. A NULL key is taken
        // as empty and so is not left out.
        return QStringLiteral("%1EntryType IN ('C', 'D') AND NOT (BINARY SUBSTRING(IFNULL(%1Autotrno, ''), 3, 2) = 'AD')")
            .arg(b);
    };
    const struct {
        long long ledger;
        const char *column;
        const char *what;
    } companyLedgers[] = {{special.kasar, "kapatamt", "kasar"}, {special.tds, "tdsamt", "TDS"}};
    for (const auto &l : companyLedgers) {
        // An id of 0 means there is no ledger to look up; without this the query below would
        // search Master for row 0 and could report it as missing.
        if (l.ledger == 0)
            continue;
        const QString column = QString::fromLatin1(l.column);
        const QString what = QString::fromLatin1(l.what);
        // The id comes from `special` and not from a column, so the query gives that id or
        // nothing. With kasar 5 it returns 5 when Master has no row 5 and some posted adjustment
        // has a kapatamt other than 0.
        out.push_back({Postings,
                       {QStringLiteral("SELECT %1 AS id FROM DUAL WHERE NOT EXISTS (SELECT 1 FROM Master m WHERE m.AutoTrNo = %1) "
                                       "AND EXISTS (SELECT 1 FROM B_Mast WHERE %2 <> 0 AND ")
                                .arg(QString::number(l.ledger), column)
                            + posted(QString()) + u')',
                        QString()},
                       adjustment([column, posted](long long) -> QString {
                           // The prefix is needed here because the joined mast_tra has an autotrno
                           // column too.
                           return QStringLiteral("b.%1 <> 0 AND ").arg(column) + posted(QStringLiteral("b."));
                       }),
                       [what](const std::vector<QString> &row, long long id) -> QString {
                           return documentText(row)
                                  + QStringLiteral(" takes %1, which posts to the %1 ledger the company names for it").arg(what)
                                  + Gone.arg(id);
                       },
                       QStringLiteral("Open the company year again, which makes its kasar and TDS ledgers anew")});
    }

    // The outstanding bills.
    const auto bill = [](const QString &kind) {
        // Called in two steps, first with the kind and then with the condition, to give the
        // document query. A_Mast is named x in it so that the condition handed to idsOfNoLedger()
        // can be used unchanged.
        return [kind](const QString &condition) {
            return [kind, condition](long long id) -> QString {
                return QStringLiteral("SELECT '%1', bill_no, ").arg(kind) + dateText(QStringLiteral("bill_date"))
                       + QStringLiteral(", '' FROM A_Mast x WHERE x.party = %1 AND ").arg(id) + condition
                       + QStringLiteral(" ORDER BY bill_date, autotrno LIMIT 1");
            };
        };
    };
    const QString opening = QStringLiteral("x.op_flag IN (1, -1)");
    // The null-safe <=> makes this the exact complement of `opening`: a row whose op_flag is NULL
    // belongs here. With a plain NOT IN it would belong to neither and its lost party would go
    // unreported.
    const QString other = QStringLiteral("NOT (x.op_flag <=> 1 OR x.op_flag <=> -1)");
    // In statement() both bill sources read the whole party column, so a check of opening bills
    // alone can be set off by another bill's id. The query with the condition then finds nothing,
    // and first() passes on.
    out.push_back({OpeningBills, idsOfNoLedger(QStringLiteral("A_Mast"), QStringLiteral("party"), opening),
                   bill(QStringLiteral("Opening bill"))(opening), named(QStringLiteral("a Party ledger")),
                   QStringLiteral("Open it in Opening Bill, pick the party again and save it")});
    out.push_back({OtherBills, idsOfNoLedger(QStringLiteral("A_Mast"), QStringLiteral("party"), other),
                   bill(QStringLiteral("Bill"))(other), named(QStringLiteral("a Party ledger")),
                   QStringLiteral("Open the document that raised it, pick the party again with F10 and save it")});

    // Para Entry's ledgers: every row's, and the partners' capitals alone, which
    // the profit and loss journal posts to.
    for (const auto &[rows, condition] : {std::pair{unsigned(Parameters), QString()},
                                          std::pair{unsigned(PartnersCapitals), QStringLiteral("x.fd_Type = 'E'")}}) {
        // Empty for the source that takes every row, so its document query ends at the ledger
        // comparison.
        const QString which = condition.isEmpty() ? QString() : QStringLiteral(" AND ") + condition;
        out.push_back({rows, idsOfNoLedger(QStringLiteral("PARA"), QStringLiteral("Db_Acc"), condition, true),
                       [which](long long id) -> QString {
                           return QStringLiteral("SELECT x.Name, '', '', '' FROM PARA x WHERE x.Db_Acc = %1").arg(id) + which
                                  + QStringLiteral(" ORDER BY x.AUTONO LIMIT 1");
                       },
                       [](const std::vector<QString> &row, long long id) -> QString {
                           return QStringLiteral("Para Entry's row \"%1\" names a ledger").arg(row[0]) + Gone.arg(id);
                       },
                       QStringLiteral("Pick the row's ledger again in Para Entry")});
    }

    // The opening uncleared bank items: the bank, and the account of a transfer.
    for (const auto &[c, what] : {std::pair{QStringLiteral("code"), QStringLiteral("a Bank ledger")},
                                 std::pair{QStringLiteral("ac_code"), QStringLiteral("an account ledger")}}) {
        const QString column = c;
        // Items with 0 or NULL in the column are skipped by idsOfNoLedger(), so one that names no
        // ac_code is not reported for it.
        out.push_back({BankItems, idsOfNoLedger(QStringLiteral("R_Mast"), column),
                       [column](long long id) -> QString {
                           return QStringLiteral("SELECT 'Uncleared bank item', tr_no, ") + dateText(QStringLiteral("tr_date"))
                                  + QStringLiteral(", '' FROM R_Mast WHERE %1 = %2 ORDER BY tr_date, autotrno LIMIT 1")
                                        .arg(column)
                                        .arg(id);
                       },
                       named(what), QStringLiteral("Open it in Uncleared Bank, pick the ledger again and save it")});
    }
    return out;
}

}  // namespace

QString Finding::words(const QString &stopped, const QString &again) const
{
    // The pieces come without closing punctuation and are joined as "<named>: <stopped>. <mend>,
    // then <again>."
    return named + QStringLiteral(": ") + stopped + QStringLiteral(". ") + mend + QStringLiteral(", then ") + again
           + u'.';
}

// Gives an empty text when no source shares a bit with the scope, and first() then runs no query
// at all.
QString statement(unsigned scope, const Special &special)
{
    // The columns' ids, each once however many columns and rows name it, looked
    // up in Master's ids (read once) together; beside them the masters' few
    // rows, which look theirs up themselves.
    QStringList named, masters;
    for (const Source &s : sources(special)) {
        if (!(s.scope & scope))
            continue;
        // These queries already look their ids up in Master, so they bypass the shared lookup and
        // stand as parts of their own.
        if (s.ids.named.isEmpty())
            masters << u'(' + s.ids.ofNoLedger + u')';
        else
            named << s.ids.named;
    }
    QStringList parts;
    // UNION drops repeated ids before the lookup, and r.id resolves because each read calls its
    // column id. NOT IN relies on AutoTrNo never being NULL: a single NULL among the ids would
    // keep the test from ever being true.
    if (!named.isEmpty())
        parts << QStringLiteral("(SELECT r.id FROM (") + named.join(QStringLiteral(" UNION "))
                     + QStringLiteral(") r WHERE r.id NOT IN (SELECT AutoTrNo FROM Master))");
    parts << masters;
    // Repeated ids between the parts do no harm, as first() only asks whether any row came back.
    return parts.join(QStringLiteral(" UNION ALL "));
}

std::optional<Finding> first(Connection &year, unsigned scope, const Special &special)
{
    const QString sql = statement(scope, special);
    // When every ledger is there, the check ends here after a single query.
    if (sql.isEmpty() || year.fetch(sql).rows.empty())
        return std::nullopt;
    // Some id is of no ledger: the first source (in the fixed order) that names
    // one in a way that counts, and its lowest such id. None when only rows that
    // do not count name it (the program's own journals).
    const std::vector<Source> all = sources(special);
    for (const Source &source : all) {
        if (!(source.scope & scope))
            continue;
        // The lowest id keeps the report steady: with 9 and 4 both lost, 4 is named until it is
        // mended, then 9.
        const ResultData found = year.fetch(QStringLiteral("SELECT MIN(s.id) FROM (") + source.ids.ofNoLedger
                                            + QStringLiteral(") s"));
        // MIN over no rows still returns one row, holding NULL, so it is the NULL that says this
        // source has nothing to report.
        if (found.rows.empty() || found.rows.front().front().isNull())
            continue;
        const long long id = found.rows.front().front().toLongLong();
        const ResultData document = year.fetch(source.document(id));
        // Four cells whatever the query returns, because the wording functions read up to row[3]
        // without checking. NULLs and absent columns stay empty text.
        std::vector<QString> row(4);
        if (!document.rows.empty())
            for (size_t c = 0; c < row.size() && c < document.rows.front().size(); ++c)
                row[c] = document.rows.front()[c].isNull() ? QString() : document.rows.front()[c].toString();
        return Finding{source.named(row, id), source.mend, id};
    }
    return std::nullopt;
}

// Returns quietly when nothing is found; otherwise the exception leaves the caller's work undone
// from this point on, so it has to be called before the step it guards.
void refuse(Connection &year, unsigned scope, const Special &special, const QString &stopped, const QString &again)
{
    if (const std::optional<Finding> f = first(year, scope, special))
        throw DocumentRefused(f->words(stopped, again));
}

}  // namespace MissingLedgers
