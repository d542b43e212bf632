#include "OutstandingRegister.h"

#include "platform/db/Connection.h"
#include "platform/db/SqlText.h"
#include "reports/posting/SelectedAccounts.h"

namespace OutstandingRegister {

namespace {

// An adjustment through an "AD" voucher: the voucher key's first "A" is its third
// character and its first "D" the fourth (compared as written, as the keys are).
QString isAdVoucher(const QString &row)
{
    return QStringLiteral("(LOCATE(BINARY 'A', ") + row + QStringLiteral(".bautotrno) = 3 AND LOCATE(BINARY 'D', ") + row
           + QStringLiteral(".bautotrno) = 4)");
}

struct Names {
    QString ledger;  // the work table, by its database
    QString comp;    // the company number
    QString compPrefix;  // the company in three digits, as Comp_Party begins
    QString asOn;

    // A table of the year, on the year connection.
    static QString y(const char *table) { return QLatin1String(table); }
};

Names namesOf(const Inputs &in)
{
    Names n;
    n.ledger = SqlText::identifier(in.masterDbName) + QStringLiteral(".Ledger");
    const int comp = companyNumber(in.yearDb);
    n.comp = QString::number(comp);
    n.compPrefix = SqlText::quote(QStringLiteral("%1").arg(comp, 3, 10, QLatin1Char('0')));
    n.asOn = SqlText::date(in.asOn);
    return n;
}

QString partyKindCondition(const QString &kind)
{
    if (kind == QLatin1String("P") || kind == QLatin1String("C"))
        return QStringLiteral(" AND a.purcflag = 1");
    if (kind == QLatin1String("O"))
        return QString();
    return QStringLiteral(" AND a.purcflag = 0");
}

}  // namespace

int companyNumber(const QString &yearDb)
{
    return yearDb.trimmed().mid(1, 3).toInt();
}

std::vector<Statement> statements(const Inputs &in)
{
    const Names n = namesOf(in);
    const QString marked = SelectedAccounts::markCondition(QStringLiteral("m.branchstr"), in.selectionMark);
    // The bills of the marked parties of the run's side.
    const QString bills = QStringLiteral(" FROM ") + n.y("A_Mast") + QStringLiteral(" a JOIN ") + n.y("Master")
                          + QStringLiteral(" m ON a.party = m.AutoTrNo WHERE ") + marked + partyKindCondition(in.partyKind);
    const QString compParty = QStringLiteral("CONCAT(") + n.compPrefix + QStringLiteral(", a.party)");
    // Calendar days from the bill to the as-on date; a bill of that day or later counts none.
    const QString days = QStringLiteral("CASE WHEN a.bill_date < ") + n.asOn + QStringLiteral(" THEN DATEDIFF(") + n.asOn
                         + QStringLiteral(", a.bill_date) ELSE 0 END");

    std::vector<Statement> s;
    auto onMaster = [&s](const QString &sql) { s.push_back({false, sql}); };
    auto onYear = [&s](const QString &sql) { s.push_back({true, sql}); };
    onMaster(QStringLiteral("TRUNCATE TABLE ") + n.ledger);

    const bool monthly = in.monthly && !in.pendingLetter;
    if (monthly) {
        // The key of the marked parties' first adjustment goes on every monthly row
        // (the empty text when they have none); no report reads it.
        const QString firstAdjustment =
            QStringLiteral("COALESCE((SELECT b.Autotrno FROM ") + n.y("B_Mast") + QStringLiteral(" b JOIN ") + n.y("Master")
            + QStringLiteral(" m ON b.party = m.AutoTrNo WHERE ") + marked + QStringLiteral(" ORDER BY b.id LIMIT 1), '')");
        onYear(QStringLiteral("INSERT INTO ") + n.ledger
                 + QStringLiteral(" (comp_auto, party, autotrno, bill_no, bill_date, amount, fd_date, bautotrno, comp_party, "
                                  "trno, rec_amt, tdsamt, kapatamt, cdays, letterRec) SELECT ")
                 + n.comp + QStringLiteral(", a.party, a.autotrno, a.bill_no, a.bill_date, a.bill_amt, a.bill_date, ")
                 + firstAdjustment + QStringLiteral(", ") + compParty
                 + QStringLiteral(", a.bill_no, a.bill_amt - COALESCE(a.rec_amt, 0), 0, 0, ") + days + QStringLiteral(", 1")
                 + bills);
    } else {
        // The pending test reads the bill as it stands, not as on the date; a bill
        // whose received amount was never written is wholly pending.
        const QString pending =
            in.onlyPending ? QStringLiteral(" AND a.bill_amt - COALESCE(a.rec_amt, 0) <> 0") : QString();
        QString billDays = days;
        if (in.ageing && in.beyondCreditDays) {
            // The bill's own credit days, else its party's; a bill raised by a
            // voucher line has none and keeps its elapsed days.
            const QString credit = QStringLiteral("COALESCE(a.cdays, m.CDAYS)");
            billDays = QStringLiteral("CASE WHEN ") + credit + QStringLiteral(" IS NULL OR EXISTS (SELECT 1 FROM ")
                       + n.y("mast_trm") + QStringLiteral(" v WHERE v.mauto = a.autotrno) THEN ") + days
                       + QStringLiteral(" WHEN ") + credit + QStringLiteral(" > ") + days + QStringLiteral(" THEN 0 ELSE ")
                       + days + QStringLiteral(" - ") + credit + QStringLiteral(" END");
        }
        onYear(QStringLiteral("INSERT INTO ") + n.ledger
                 + QStringLiteral(" (comp_auto, party, autotrno, bill_no, bill_date, amount, comp_party, bautotrno, typetra, "
                                  "trno, cdays, letterRec) SELECT ")
                 + n.comp + QStringLiteral(", a.party, a.autotrno, a.bill_no, a.bill_date, a.bill_amt, ") + compParty
                 + QStringLiteral(", a.autotrno, NULL, NULL, ") + billDays + QStringLiteral(", 1") + bills + pending
                 + QStringLiteral(" AND NOT EXISTS (SELECT 1 FROM ") + n.y("B_Mast")
                 + QStringLiteral(" b WHERE b.bautotrno = a.autotrno) ORDER BY a.autotrno"));
        // The adjusting voucher line is found only when its pay mode is the empty
        // text; otherwise its number and type stay empty.
        onYear(QStringLiteral("INSERT INTO ") + n.ledger
                 + QStringLiteral(" (comp_auto, party, autotrno, bill_no, bill_date, amount, fd_date, bautotrno, comp_party, "
                                  "trno, typetra, rec_amt, tdsamt, kapatamt, letterRec, cdays) SELECT ")
                 + n.comp + QStringLiteral(", a.party, a.autotrno, a.bill_no, a.bill_date, a.bill_amt, b.tr_date, b.Autotrno, ")
                 + compParty
                 + QStringLiteral(", COALESCE(t.tr_no, ''), COALESCE(t.typetra, ''), "
                                  "CASE WHEN b.plflag = 'P' THEN b.rec_amt ELSE -b.rec_amt END, b.tdsamt, b.kapatamt, 1, ")
                 + days + QStringLiteral(" FROM ") + n.y("A_Mast") + QStringLiteral(" a JOIN ") + n.y("Master")
                 + QStringLiteral(" m ON a.party = m.AutoTrNo JOIN ") + n.y("B_Mast")
                 + QStringLiteral(" b ON b.bautotrno = a.autotrno LEFT JOIN ") + n.y("mast_trm")
                 + QStringLiteral(" t ON t.mauto = b.trsubtrno AND t.autotrno = b.Autotrno AND t.modepay = '' WHERE ") + marked
                 + partyKindCondition(in.partyKind) + pending + QStringLiteral(" ORDER BY a.autotrno, b.id"));

        if (in.summary) {
            // The summary shows a bill's AD adjustments with its other receipts: their
            // amount goes to one other row of the bill (to none twice), and a bill
            // adjusted only through AD vouchers keeps one row with their sum.
            const QString merge = QStringLiteral("OutstandingMerge");
            onMaster(QStringLiteral("DROP TEMPORARY TABLE IF EXISTS ") + merge);
            onMaster(QStringLiteral("CREATE TEMPORARY TABLE ") + merge
                     + QStringLiteral(" SELECT l.party, l.autotrno, l.bill_date, SUM(CASE WHEN ") + isAdVoucher(QStringLiteral("l"))
                     + QStringLiteral(" THEN COALESCE(l.rec_amt, 0) ELSE 0 END) AS ad_amount, COALESCE(MIN(CASE WHEN NOT ")
                     + isAdVoucher(QStringLiteral("l")) + QStringLiteral(" THEN l.ID END), MIN(l.ID)) AS keep_id FROM ")
                     + n.ledger + QStringLiteral(" l WHERE l.advpay = 0 GROUP BY l.party, l.autotrno, l.bill_date HAVING MAX(")
                     + isAdVoucher(QStringLiteral("l")) + QStringLiteral(") = 1"));
            onMaster(QStringLiteral("UPDATE ") + n.ledger + QStringLiteral(" l JOIN ") + merge
                     + QStringLiteral(" g ON l.ID = g.keep_id SET l.rec_amt = CASE WHEN ") + isAdVoucher(QStringLiteral("l"))
                     + QStringLiteral(" THEN g.ad_amount ELSE COALESCE(l.rec_amt, 0) + g.ad_amount END"));
            onMaster(QStringLiteral("DELETE l FROM ") + n.ledger + QStringLiteral(" l JOIN ") + merge
                     + QStringLiteral(" g ON l.party <=> g.party AND l.autotrno <=> g.autotrno AND l.bill_date <=> g.bill_date "
                                      "WHERE l.advpay = 0 AND l.ID <> g.keep_id AND ")
                     + isAdVoucher(QStringLiteral("l")));
            onMaster(QStringLiteral("DROP TEMPORARY TABLE ") + merge);
        }
    }

    // Advances: the voucher lines of the marked parties with the empty pay mode
    // (the kasar and TDS journals' lines have none) not wholly adjusted against
    // bills. An adjustment with an amount never written leaves the total unknown,
    // and the line is no advance. Beside each goes the party's open bill total: per
    // bill, its amount less everything received on its rows.
    const QString adjusted =
        QStringLiteral("(SELECT CASE WHEN SUM(b.rec_amt IS NULL OR b.tdsamt IS NULL OR b.kapatamt IS NULL) > 0 THEN NULL "
                       "ELSE COALESCE(SUM(b.rec_amt + b.tdsamt + b.kapatamt), 0) END FROM ")
        + n.y("B_Mast") + QStringLiteral(" b WHERE b.trsubtrno = t.mauto)");
    onYear(QStringLiteral("INSERT INTO ") + n.ledger
             + QStringLiteral(" (advpay, comp_auto, party, autotrno, amount, trno, fd_date, trsubtrno, typetra, comp_party, "
                              "rec_amt, afteradv) SELECT 1, ")
             + n.comp + QStringLiteral(", x.code, x.autotrno, x.amount, x.tr_no, x.tr_date, x.mauto, x.typetra, CONCAT(")
             + n.compPrefix
             + QStringLiteral(", x.code), x.adjusted, COALESCE(o.open_total, 0) FROM (SELECT t.code, t.autotrno, t.amount, "
                              "t.tr_no, t.tr_date, t.mauto, t.typetra, ")
             + adjusted + QStringLiteral(" AS adjusted FROM ") + n.y("mast_trm") + QStringLiteral(" t JOIN ") + n.y("Master")
             + QStringLiteral(" m ON t.code = m.AutoTrNo WHERE ") + marked
             + QStringLiteral(" AND t.modepay = '') x LEFT JOIN (SELECT party, SUM(open_amount) AS open_total FROM (SELECT "
                              "party, MAX(amount) - SUM(rec_amt) AS open_amount FROM ")
             + n.ledger + QStringLiteral(" WHERE advpay = 0 AND comp_auto = ") + n.comp
             + QStringLiteral(" GROUP BY party, autotrno HAVING MAX(amount) - SUM(rec_amt) > 0) open_bills GROUP BY party) o "
                              "ON o.party = x.code WHERE x.amount - x.adjusted > 0"));

    for (const char *column : {"REC_AMT", "TDSAMT", "KAPATAMT"})
        onMaster(QStringLiteral("UPDATE ") + n.ledger + QStringLiteral(" SET ") + QLatin1String(column)
                 + QStringLiteral(" = 0 WHERE ") + QLatin1String(column) + QStringLiteral(" IS NULL"));
    return s;
}

void build(Connection &master, Connection &year, const Inputs &in)
{
    for (const Statement &statement : statements(in))
        (statement.onYear ? year : master).execute(statement.sql);
}

}  // namespace OutstandingRegister
