#include "BalanceCheck.h"

#include "common/YearContext.h"
#include "platform/db/Connection.h"
#include "platform/db/SqlText.h"

#include <QStringList>

namespace {

struct TradingTable {
    const char *header;
    const char *lines;
    int partySign;  // +1: the party is debited when the document is saved
    int stockSign;  // +1: the lines' items come into stock
};

const TradingTable tradingTables[] = {
    {"Inv_Mast", "Inv_Sub", +1, -1},
    {"Db_Mast", "Db_Sub", +1, -1},
    {"Pur_Mast", "Pur_Sub", -1, +1},
    {"Cr_Mast", "Cr_Sub", -1, +1},
};

// The documents that keep an outstanding bill under their bill code, with the
// column of the bill number the bill carries and its side flag.
struct BillKeeper {
    const char *header;
    const char *numberColumn;
    const char *partyColumn;
    int flag;
};
const BillKeeper billKeepers[] = {
    {"Pur_Mast", "PartyBillNo", "PartyAuto", 1},
};

// A bill code's letter and the documents whose codes carry it.
struct BillLetter {
    const char *letter;
    const char *headers[3];
};
const BillLetter billLetters[] = {
    {"P", {"Pur_Mast", "PurMast", nullptr}},
};

// A trading document's header totals against its lines and other-tax slots: the
// lines' sums of taxable value, tax (each line's amount at two places) and net,
// the slots' sum, and the net as gross plus slots; TAXAMT4 and TAXAMT5 where the
// document keeps them.
struct DocumentTotals {
    const char *header;
    const char *lines;
    const char *where;  // which headers: the GST documents
    int components;
    const char *taxable = "TaxableAmt";  // the lines' amount before tax
};
const DocumentTotals documentTotals[] = {
    // The cess sales window keeps the item's two cess totals; the other sales
    // windows leave the second at 0 on the header and the lines alike.
    {"Inv_Mast", "Inv_Sub", "EntryMode = 1", 5},
    {"Pur_Mast", "Pur_Sub", "EntryMode = 1", 3},
    // The GST notes keep the item's two cess totals beside the GST.
    {"Db_Mast", "Db_Sub", "EntryMode = 1", 5},
    {"Cr_Mast", "Cr_Sub", "EntryMode = 1", 5},
    // The VAT-period invoices keep the amount before tax in Amount and the tax
    // form's three components.
    {"Inv_Mast", "Inv_Sub", "EntryMode = 0", 3, "Amount"},
    // So do the VAT-period purchase bills and notes.
    {"Pur_Mast", "Pur_Sub", "EntryMode = 0", 3, "Amount"},
    {"Db_Mast", "Db_Sub", "EntryMode = 0", 3, "Amount"},
    {"Cr_Mast", "Cr_Sub", "EntryMode = 0", 3, "Amount"},
};

QString n(int v)
{
    return QString::number(v);
}

// The numbers 0 to count - 1 as rows of "n": joined to a row of sums, they give
// one row per posting those sums make.
QString postingsOfEachRow(int count)
{
    QStringList numbers;
    for (int i = 0; i < count; ++i)
        numbers << QStringLiteral("SELECT %1 AS n").arg(i);
    return u'(' + numbers.join(QStringLiteral(" UNION ALL ")) + QStringLiteral(") k");
}

// The rows below are one per ledger and source, a source being one posting of
// one table (a header's party, its account, a tax slot's ledger ...): the
// balance is the sum of a ledger's rows, and the sum of their sizes finds the
// ledgers Master lacks, so both must come out as for each posting summed on its own.

// One posting of every row of a table, summed per ledger.
QString summedPerLedger(const QString &ledger, const QString &amount, const QString &from, const QString &where = QString())
{
    return QStringLiteral("SELECT ") + ledger + QStringLiteral(" AS ledger, SUM(") + amount + QStringLiteral(") AS amount")
           + from + where + QStringLiteral(" GROUP BY 1");
}

// Postings whose ledgers follow from a few columns of a table (the account, the
// tax codes): the table's rows are first summed per those columns in one pass,
// then each row of sums makes the postings listed (a ledger and an amount each
// over the sums' row g; a Null ledger posts nothing), summed per ledger and
// posting. A year holds a handful of such combinations however many documents it
// holds, so each posting is worked out a handful of times, not once a document.
// Without key columns the sums are of the whole table, and no rows give none.
struct Posting {
    QString ledger;
    QString amount;
};
struct Sums {
    QStringList keys;  // the columns the rows are summed per, as g.<column>
    QStringList sums;  // "SUM(...) AS name", read as g.name
};
QString summedPerKeys(const Sums &sums, const QString &from, const QString &where, const QString &joins,
                      const std::vector<Posting> &postings)
{
    QString ledger = QStringLiteral("CASE k.n");
    QString amount = QStringLiteral("CASE k.n");
    for (size_t i = 0; i < postings.size(); ++i) {
        ledger += QStringLiteral(" WHEN %1 THEN ").arg(i) + postings[i].ledger;
        amount += QStringLiteral(" WHEN %1 THEN ").arg(i) + postings[i].amount;
    }
    const QString columns = (sums.keys + sums.sums).join(QStringLiteral(", "));
    const QString grouped = sums.keys.isEmpty() ? QStringLiteral(" HAVING COUNT(*) > 0")
                                                : QStringLiteral(" GROUP BY ") + sums.keys.join(QStringLiteral(", "));
    return QStringLiteral("SELECT ") + ledger + QStringLiteral(" END AS ledger, SUM(") + amount
           + QStringLiteral(" END) AS amount FROM (SELECT ") + columns + from + where + grouped + QStringLiteral(") g") + joins
           + QStringLiteral(" JOIN ") + postingsOfEachRow(int(postings.size())) + QStringLiteral(" GROUP BY 1, k.n");
}

}  // namespace

QString DocumentSelection::periodCondition(const QString &dateColumn) const
{
    if (everyDate())
        return QString();
    return dateColumn + QStringLiteral(" >= ") + SqlText::date(from) + QStringLiteral(" AND ") + dateColumn
           + QStringLiteral(" <= ") + SqlText::date(to);
}

QString tradingPostingsQuery(const DocumentSelection &selection)
{
    QStringList parts;
    const char *rateLedgers[] = {"Party_Autotrno", "Party_Autotrno1", "Party_Autotrno2", "Party_Autotrno3"};
    const QString billDates = selection.periodCondition(QStringLiteral("h.BillDate"));
    const QString inPeriod = billDates.isEmpty() ? QString() : QStringLiteral(" WHERE ") + billDates;
    for (const TradingTable &t : tradingTables) {
        const QString h = QString::fromLatin1(t.header);
        if (!selection.tradingHeaders.contains(h, Qt::CaseInsensitive))
            continue;
        const QString l = QString::fromLatin1(t.lines);
        const QString s = n(t.partySign);
        const QString minusS = n(-t.partySign);
        // The header: the party by the net amount ...
        parts << summedPerLedger(QStringLiteral("h.PartyAuto"), s + QStringLiteral(" * h.NetAmount"),
                                 QStringLiteral(" FROM ") + h + QStringLiteral(" h"), inPeriod);
        // ... the account against it, and each of the six other-tax slots whose
        // tax names a ledger, between that ledger and the account: summed per
        // account and slot taxes first.
        Sums header{{QStringLiteral("h.AcAuto")}, {QStringLiteral("SUM(h.NetAmount) AS net")}};
        std::vector<Posting> postings{{QStringLiteral("g.AcAuto"), minusS + QStringLiteral(" * g.net")}};
        QString slots;
        for (int slot = 1; slot <= 6; ++slot) {
            const QString t = QStringLiteral("t%1").arg(slot);
            const QString amount = QStringLiteral("g.T%1AMT").arg(slot);
            header.keys << QStringLiteral("h.T%1Auto").arg(slot);
            header.sums << QStringLiteral("SUM(h.T%1AMT) AS T%1AMT").arg(slot);
            postings.push_back({t + QStringLiteral(".party_autotrno"), minusS + QStringLiteral(" * ") + amount});
            postings.push_back({QStringLiteral("IF(%1.party_autotrno IS NULL, NULL, g.AcAuto)").arg(t),
                                s + QStringLiteral(" * ") + amount});
            slots += QStringLiteral(" LEFT JOIN INVTAX %1 ON %1.Autotrno = g.T%2Auto AND %1.party_autotrno > 0").arg(t).arg(slot);
        }
        parts << summedPerKeys(header, QStringLiteral(" FROM ") + h + QStringLiteral(" h"), inPeriod, slots, postings);
        // The lines: each tax of the line's rate that names a ledger, between
        // that ledger and the document's account; summed per account and rate.
        Sums lines{{QStringLiteral("h.AcAuto"), QStringLiteral("l.TaxAuto")}, {}};
        postings.clear();
        for (int k = 0; k < 4; ++k) {
            const QString ledger = QStringLiteral("f.") + QString::fromLatin1(rateLedgers[k]);
            const QString amount = QStringLiteral("g.TaxAmt%1").arg(k + 1);
            lines.sums << QStringLiteral("SUM(IFNULL(l.TaxAmt%1, 0)) AS TaxAmt%1").arg(k + 1);
            postings.push_back({QStringLiteral("IF(%1 > 0, %1, NULL)").arg(ledger), minusS + QStringLiteral(" * ") + amount});
            postings.push_back({QStringLiteral("IF(%1 > 0, g.AcAuto, NULL)").arg(ledger), s + QStringLiteral(" * ") + amount});
        }
        // The header drives and reaches its lines by their document's key: each
        // header and each line read once (the server would otherwise go from
        // the lines and read a line's header again for every line).
        parts << summedPerKeys(lines, QStringLiteral(" FROM %2 h STRAIGHT_JOIN %1 l ON l.MainAuto = h.Autotrno").arg(l, h), inPeriod,
                               QStringLiteral(" JOIN FormMast f ON f.AutoTrNo = g.TaxAuto"), postings);
    }
    parts << summedPerLedger(QStringLiteral("h.PartyAuto"), QStringLiteral("-h.AMOUNT"), QStringLiteral(" FROM PurMast h"), inPeriod);
    parts << summedPerLedger(QStringLiteral("h.AcAuto"), QStringLiteral("h.AMOUNT"), QStringLiteral(" FROM PurMast h"), inPeriod);
    QStringList vouchers;
    if (const QString dates = selection.periodCondition(QStringLiteral("TrDate")); !dates.isEmpty())
        vouchers << dates;
    if (selection.singleLineKinds) {
        if (selection.singleLineKinds->isEmpty())
            return parts.join(QStringLiteral(" UNION ALL "));
        QStringList kinds;
        for (const QString &kind : *selection.singleLineKinds)
            kinds << SqlText::quote(kind);
        vouchers << QStringLiteral("EntryType IN (") + kinds.join(u',') + u')';
    }
    const QString payment = QStringLiteral("CASE WHEN EntryType IN ('CP','BP','JP') THEN 1 ELSE -1 END");
    const QString chosen = vouchers.isEmpty() ? QString() : QStringLiteral(" WHERE ") + vouchers.join(QStringLiteral(" AND "));
    parts << summedPerLedger(QStringLiteral("PartyAuto"), payment + QStringLiteral(" * IFNULL(Amount, 0)"),
                             QStringLiteral(" FROM TranEntry"), chosen);
    parts << summedPerLedger(QStringLiteral("LedgerAuto"), QStringLiteral("-") + payment + QStringLiteral(" * IFNULL(Amount, 0)"),
                             QStringLiteral(" FROM TranEntry"), chosen);
    return parts.join(QStringLiteral(" UNION ALL "));
}

QString adjustmentPostingsQuery(const AdjustmentLedgers &special)
{
    // The kasar and TDS of bill adjustments: a receipt's ("C") move from the
    // party to the kasar and TDS ledgers, a payment's ("D") back; a journal
    // line's none, nor an advance's ("AD" in the entry's key), which settles the
    // bill alone.
    const QString side = QStringLiteral("CASE EntryType WHEN 'C' THEN 1 WHEN 'D' THEN -1 ELSE 0 END");
    const QString from = QStringLiteral(" FROM B_Mast");
    const QString adjusted =
        QStringLiteral(" WHERE EntryType IN ('C','D') AND NOT (BINARY SUBSTRING(IFNULL(Autotrno, ''), 3, 2) = 'AD')");
    QStringList parts{summedPerLedger(QStringLiteral("party"),
                                      QStringLiteral("-") + side + QStringLiteral(" * (IFNULL(kapatamt, 0) + IFNULL(tdsamt, 0))"),
                                      from, adjusted)};
    // The kasar and TDS ledgers: the year's sums.
    const struct {
        int ledger;
        const char *column;
    } kinds[] = {{special.kapatAuto, "kapatamt"}, {special.tdsAuto, "tdsamt"}};
    Sums totals;
    std::vector<Posting> postings;
    for (const auto &k : kinds) {
        if (k.ledger == 0)
            continue;
        const QString column = QString::fromLatin1(k.column);
        totals.sums << QStringLiteral("SUM(%1 * IFNULL(%2, 0)) AS %2").arg(side, column);
        postings.push_back({QStringLiteral("CAST(%1 AS SIGNED)").arg(k.ledger), QStringLiteral("g.") + column});
    }
    if (!postings.empty())
        parts << summedPerKeys(totals, from, adjusted, QString(), postings);
    return parts.join(QStringLiteral(" UNION ALL "));
}

QString documentPostingsQuery(const AdjustmentLedgers &special)
{
    QStringList parts{tradingPostingsQuery(DocumentSelection{}), adjustmentPostingsQuery(special)};
    // Multi-line vouchers: a bank or cash voucher's header ledger (cr_acc, else
    // db_acc) takes the whole amount, receipts raising it; every line of a voucher
    // that is no automatic journal moves its own ledger, only "C" lowering it. A
    // voucher an unfinished edit holds is out of its ledgers until its Save or
    // Cancel, and shows here until then.
    parts << QStringLiteral("SELECT IFNULL(cr_acc, db_acc) AS ledger, SUM(CASE WHEN typetra IN ('BR','CR') THEN 1 ELSE -1 END * "
                            "ABS(IFNULL(amount, 0))) AS amount FROM mast_tra WHERE typetra IS NOT NULL AND "
                            "CHAR_LENGTH(typetra) > 0 AND typetra <> 'MJ' GROUP BY 1");
    parts << QStringLiteral("SELECT code AS ledger, SUM(CASE WHEN BINARY crdb = 'C' THEN -1 ELSE 1 END * IFNULL(amount, 0)) AS amount "
                            "FROM mast_trm WHERE autotrno IS NULL OR LEFT(autotrno, 1) NOT IN ('K', 'T') GROUP BY 1");
    return parts.join(QStringLiteral(" UNION ALL "));
}

QStringList differenceLines(const ResultData &r)
{
    QStringList out;
    for (const auto &row : r.rows) {
        QStringList cells;
        for (size_t i = 0; i < row.size(); ++i)
            cells << r.fields[i].name + u'=' + (row[i].isNull() ? QStringLiteral("Null") : row[i].toString());
        out << cells.join(QStringLiteral(", "));
    }
    return out;
}

QStringList ledgerBalanceDifferences(Connection &year, const YearContext &context)
{
    return ledgerBalanceDifferences(year, AdjustmentLedgers{context.autoVouchers.kapatAuto, context.autoVouchers.tdsAuto});
}

QStringList ledgerBalanceDifferences(Connection &year, const AdjustmentLedgers &special)
{
    // One statement, so that both comparisons read the books of one moment while
    // other workstations save (a table filled first and read after would hold
    // the postings of an earlier moment than Master's balances). The documents'
    // postings are summed per ledger once, with a zero row for every ledger of
    // Master; a ledger Master does not hold shows no balance and is told when
    // anything moved it.
    const ResultData r = year.fetch(
        QStringLiteral("SELECT k.ledger, MAX(m.AutoTrNo) AS held, MAX(m.CL_BAL) AS stored, "
                       "IFNULL(MAX(m.OP_BAL), 0) + IFNULL(SUM(k.amount), 0) AS expected, SUM(ABS(k.amount)) AS moved "
                       "FROM (SELECT ledger, amount FROM (")
        + documentPostingsQuery(special)
        + QStringLiteral(") AS postings WHERE ledger IS NOT NULL UNION ALL SELECT AutoTrNo, 0 FROM Master) AS k "
                         "LEFT JOIN Master m ON m.AutoTrNo = k.ledger GROUP BY k.ledger "
                         "HAVING (held IS NOT NULL AND (stored IS NULL OR stored <> expected)) "
                         "OR (held IS NULL AND moved <> 0)"));
    auto cell = [](const DbValue &v) { return v.isNull() ? QStringLiteral("Null") : v.toString(); };
    QStringList out;
    QStringList missing;
    for (const auto &row : r.rows) {
        if (row[1].isNull())
            missing << QStringLiteral("missing_ledger=%1, posted=%2").arg(cell(row[0]), cell(row[3]));
        else
            out << QStringLiteral("ledger=%1, stored=%2, expected=%3").arg(cell(row[0]), cell(row[2]), cell(row[3]));
    }
    return out + missing;
}

QString stockMovesQuery(const QString &database)
{
    const QString prefix = database.isEmpty() ? QString() : SqlText::identifier(database) + u'.';
    QStringList moves;
    for (const TradingTable &t : tradingTables)
        moves << QStringLiteral("SELECT ItemAuto AS item, %1 * SUM(IFNULL(Qty, 0)) AS qty, %1 * SUM(IFNULL(Amount, 0)) "
                                "AS value FROM %2 WHERE ItemAuto > 0 AND MainAuto <> 0 GROUP BY ItemAuto")
                     .arg(n(t.stockSign), prefix + QString::fromLatin1(t.lines));
    return QStringLiteral("SELECT item, SUM(qty) AS qty, SUM(value) AS value FROM (")
           + moves.join(QStringLiteral(" UNION ALL ")) + QStringLiteral(") AS moves GROUP BY item");
}

QStringList itemStockDifferences(Connection &year)
{
    return differenceLines(year.fetch(
        QStringLiteral("SELECT i.Autotrno AS item, i.ClQty AS stored_qty, IFNULL(i.OpQty, 0) + IFNULL(s.qty, 0) AS expected_qty, "
                       "i.ClValue AS stored_value, IFNULL(i.OpValue, 0) + IFNULL(s.value, 0) AS expected_value "
                       "FROM ItemMaster i LEFT JOIN (")
        + stockMovesQuery()
        + QStringLiteral(") AS s ON s.item = i.Autotrno "
                         "WHERE i.ClQty IS NULL OR i.ClValue IS NULL OR i.ClQty <> IFNULL(i.OpQty, 0) + IFNULL(s.qty, 0) "
                         "OR i.ClValue <> IFNULL(i.OpValue, 0) + IFNULL(s.value, 0)")));
}

QString settledQuery(const QString &keyColumn, const QString &condition)
{
    return QStringLiteral("SELECT %1, SUM(CASE WHEN BINARY plflag = 'P' THEN 1 ELSE -1 END * "
                          "(IFNULL(rec_amt, 0) + IFNULL(tdsamt, 0) + IFNULL(kapatamt, 0))) AS received FROM B_Mast %2"
                          "GROUP BY %1")
        .arg(keyColumn, condition.isEmpty() ? QString() : condition + u' ');
}

QStringList billDifferences(Connection &year)
{
    QStringList out;
    // The bill of every sale, purchase and unregistered-dealer bill, at its amount.
    for (const char *header : {"Inv_Mast", "Pur_Mast", "PurMast"})
        out << differenceLines(year.fetch(
            QStringLiteral("SELECT h.ACAutotrno AS bill, h.NetAmount AS document_amount, a.bill_amt AS stored_amount "
                           "FROM %1 h LEFT JOIN A_Mast a ON a.autotrno = h.ACAutotrno "
                           "WHERE h.ACAutotrno IS NOT NULL AND h.ACAutotrno <> '' AND "
                           "(a.autotrno IS NULL OR a.bill_amt <> ROUND(h.NetAmount, 2))")
                .arg(QString::fromLatin1(header))));
    // The outstanding bill says what the document says: party, bill number, date
    // and which side it stands on.
    for (const BillKeeper &k : billKeepers) {
        out << differenceLines(year.fetch(
            QStringLiteral("SELECT h.ACAutotrno AS bill, h.%2 AS document_bill_no, a.bill_no AS stored_bill_no, "
                           "h.%3 AS document_party, a.party AS stored_party, DATE(h.BillDate) AS document_date, "
                           "a.bill_date AS stored_date, a.purcflag AS stored_flag "
                           "FROM %1 h JOIN A_Mast a ON a.autotrno = h.ACAutotrno "
                           "WHERE h.ACAutotrno IS NOT NULL AND h.ACAutotrno <> '' AND ("
                           "IFNULL(a.bill_no, '') <> IFNULL(h.%2, '') OR NOT (a.party <=> h.%3) OR "
                           "NOT (a.bill_date <=> DATE(h.BillDate)) OR NOT (a.purcflag <=> %4))")
                .arg(QString::fromLatin1(k.header), QString::fromLatin1(k.numberColumn),
                     QString::fromLatin1(k.partyColumn))
                .arg(k.flag)));
    }
    // A bill code of a document's letter (not an opening bill) that no document
    // holds, and a code two documents hold.
    for (const BillLetter &l : billLetters) {
        QStringList holders;
        for (const char *header : l.headers)
            if (header)
                holders << QStringLiteral("SELECT ACAutotrno AS code FROM %1 WHERE ACAutotrno IS NOT NULL")
                               .arg(QString::fromLatin1(header));
        const QString held = holders.join(QStringLiteral(" UNION ALL "));
        out << differenceLines(year.fetch(
            QStringLiteral("SELECT a.autotrno AS bill_without_document FROM A_Mast a WHERE a.autotrno REGEXP "
                           "'^[0-9]{2}%1[0-9]{7}$' AND IFNULL(a.op_flag, 0) NOT IN (1, -1) AND NOT EXISTS "
                           "(SELECT 1 FROM (%2) d WHERE d.code = a.autotrno)")
                .arg(QString::fromLatin1(l.letter), held)));
        out << differenceLines(year.fetch(QStringLiteral("SELECT code AS bill_held_twice, COUNT(*) AS documents FROM (%1) d "
                                               "WHERE code <> '' GROUP BY code HAVING COUNT(*) > 1")
                                    .arg(held)));
    }
    // What is received against a bill is the sum of its adjustments: receipts
    // against purchases ("P") add, the others take away.
    out << differenceLines(year.fetch(
        QStringLiteral("SELECT a.autotrno AS bill, a.rec_amt AS stored_received, IFNULL(b.received, 0) AS expected_received "
                       "FROM A_Mast a LEFT JOIN (")
        + settledQuery(QStringLiteral("bautotrno"))
        + QStringLiteral(") AS b ON b.bautotrno = a.autotrno WHERE a.rec_amt IS NULL OR a.rec_amt <> IFNULL(b.received, 0)")));
    // A bill raised by a voucher line (keyed by the line key) carries the line's
    // reference number, party and amount ...
    out << differenceLines(year.fetch(QStringLiteral(
        "SELECT a.autotrno AS line_bill, a.bill_no AS stored_number, m.tr_no AS line_number, a.party AS stored_party, "
        "m.code AS line_party, a.bill_amt AS stored_amount, m.amount AS line_amount "
        "FROM A_Mast a JOIN mast_trm m ON m.mauto = a.autotrno "
        "WHERE NOT (a.bill_no <=> m.tr_no) OR NOT (a.party <=> m.code) OR NOT (a.bill_amt <=> ROUND(m.amount, 2))")));
    // ... and goes with it.
    out << differenceLines(year.fetch(QStringLiteral(
        "SELECT a.autotrno AS line_bill_without_line FROM A_Mast a "
        "WHERE a.autotrno REGEXP '^[0-9]{2}[A-Za-z][0-9]{10}$' "
        "AND NOT EXISTS (SELECT 1 FROM mast_trm m WHERE m.mauto = a.autotrno)")));
    // Every adjustment names a bill that exists.
    out << differenceLines(year.fetch(QStringLiteral(
        "SELECT b.bautotrno AS missing_bill, b.trsubtrno AS line, b.Autotrno AS entry FROM B_Mast b "
        "WHERE b.bautotrno IS NOT NULL AND b.bautotrno <> '' "
        "AND NOT EXISTS (SELECT 1 FROM A_Mast a WHERE a.autotrno = b.bautotrno)")));
    return out;
}

QStringList documentTotalDifferences(Connection &year)
{
    QStringList out;
    for (const DocumentTotals &d : documentTotals) {
        QStringList sums{QStringLiteral("ROUND(SUM(IFNULL(s.%1, 0)), 2) AS AMOUNT").arg(QString::fromLatin1(d.taxable)),
                         QStringLiteral("SUM(ROUND(IFNULL(s.TaxAmt, 0), 2)) AS TAXAMT")};
        QStringList compared{QStringLiteral("AMOUNT"), QStringLiteral("TAXAMT")};
        for (int c = 1; c <= d.components; ++c) {
            sums << QStringLiteral("SUM(ROUND(IFNULL(s.TaxAmt%1, 0), 2)) AS TAXAMT%1").arg(c);
            compared << QStringLiteral("TAXAMT%1").arg(c);
        }
        sums << QStringLiteral("ROUND(SUM(IFNULL(s.NetAmount, 0)), 2) AS GrossAmount");
        const QString slots = QStringLiteral(
            "(IFNULL(h.T1AMT, 0) + IFNULL(h.T2AMT, 0) + IFNULL(h.T3AMT, 0) + IFNULL(h.T4AMT, 0) + IFNULL(h.T5AMT, 0) + "
            "IFNULL(h.T6AMT, 0))");
        QStringList differs;
        QStringList shown{QStringLiteral("h.Autotrno AS document")};
        for (const QString &c : compared) {
            differs << QStringLiteral("NOT (ROUND(IFNULL(h.%1, 0), 2) <=> IFNULL(l.%1, 0))").arg(c);
            shown << QStringLiteral("h.%1 AS stored_%1, IFNULL(l.%1, 0) AS lines_%1").arg(c);
        }
        differs << QStringLiteral("NOT (ROUND(IFNULL(h.GrossAmount, 0), 2) <=> IFNULL(l.GrossAmount, 0))")
                << QStringLiteral("NOT (ROUND(IFNULL(h.OtherAmount, 0), 2) <=> ROUND(%1, 2))").arg(slots)
                << QStringLiteral("NOT (ROUND(IFNULL(h.NetAmount, 0), 2) <=> ROUND(IFNULL(l.GrossAmount, 0) + %1, 2))")
                       .arg(slots);
        shown << QStringLiteral("h.GrossAmount AS stored_gross, IFNULL(l.GrossAmount, 0) AS lines_gross")
              << QStringLiteral("h.OtherAmount AS stored_other, h.NetAmount AS stored_net");
        out << differenceLines(year.fetch(QStringLiteral("SELECT ") + shown.join(QStringLiteral(", ")) + QStringLiteral(" FROM ")
                                + QString::fromLatin1(d.header) + QStringLiteral(" h LEFT JOIN (SELECT s.MainAuto, ")
                                + sums.join(QStringLiteral(", ")) + QStringLiteral(" FROM ")
                                + QString::fromLatin1(d.lines)
                                + QStringLiteral(" s GROUP BY s.MainAuto) l ON l.MainAuto = h.Autotrno WHERE h.")
                                + QString::fromLatin1(d.where) + QStringLiteral(" AND (")
                                + differs.join(QStringLiteral(" OR ")) + u')'));
    }
    // An unregistered dealer's voucher carries its GST on the header: the amount
    // is its lines', the tax its three components, the net the two together and
    // TotQty the lines' CMT.
    out << differenceLines(year.fetch(QStringLiteral(
        "SELECT h.Autotrno AS document, h.AMOUNT AS stored_AMOUNT, IFNULL(l.AMOUNT, 0) AS lines_AMOUNT, h.TaxAmt AS "
        "stored_TAXAMT, h.TaxAmt1 AS stored_TAXAMT1, h.TaxAmt2 AS stored_TAXAMT2, h.TaxAmt3 AS stored_TAXAMT3, "
        "h.NetAmount AS stored_net, h.TotQty AS stored_TotQty, IFNULL(l.TotQty, 0) AS lines_TotQty FROM PurMast h "
        "LEFT JOIN (SELECT s.MainAuto, ROUND(SUM(IFNULL(s.Amount, 0)), 2) AS AMOUNT, SUM(IFNULL(s.CFT, 0)) AS TotQty "
        "FROM PurSub s GROUP BY s.MainAuto) l ON l.MainAuto = h.Autotrno WHERE h.EntryMode = 2 AND h.BillMode = 3 AND ("
        "NOT (ROUND(IFNULL(h.AMOUNT, 0), 2) <=> IFNULL(l.AMOUNT, 0)) OR "
        "NOT (ROUND(IFNULL(h.TaxAmt, 0), 2) <=> ROUND(IFNULL(h.TaxAmt1, 0) + IFNULL(h.TaxAmt2, 0) + IFNULL(h.TaxAmt3, 0), 2)) OR "
        "NOT (ROUND(IFNULL(h.NetAmount, 0), 2) <=> ROUND(IFNULL(h.AMOUNT, 0) + IFNULL(h.TaxAmt, 0), 2)) OR "
        "NOT (ROUND(IFNULL(h.TotQty, 0), 4) <=> ROUND(IFNULL(l.TotQty, 0), 4)))")));
    return out;
}
