#include "StockWorkTables.h"

#include "common/WorkTableLock.h"
#include "platform/db/Connection.h"
#include "platform/db/SqlText.h"

#include <functional>
#include <optional>

namespace StockWorkTables {

namespace {

// The four kinds of document that move stock, as the detail names their rows.
struct DocumentKind {
    const char *transtype;
    const char *lines;
    const char *header;
    bool received;  // purchases and sales returns come in; sales and purchase returns go out
};

constexpr DocumentKind Kinds[] = {
    {"PB", "Pur_Sub", "Pur_Mast", true},
    {"SB", "Inv_Sub", "Inv_Mast", false},
    {"SR", "Cr_Sub", "Cr_Mast", true},
    {"PR", "Db_Sub", "Db_Mast", false},
};

QString name(const char *s) { return QString::fromLatin1(s); }

// The stock items this workstation chose: its mark in the item's branchstr.
QString marked(const StockRun &run)
{
    return QStringLiteral("i.StkReq = 1 And i.branchstr Like ") + SqlText::like(u"%", run.mark, u"%");
}

QString inPeriod(const StockRun &run)
{
    return QStringLiteral("m.BillDate >= ") + SqlText::date(run.from) + QStringLiteral(" And m.BillDate <= ")
           + SqlText::date(run.to);
}

// A kind's lines of the marked items, joined to their header and item.
QString linesOf(const DocumentKind &k)
{
    return QStringLiteral(" From ") + name(k.lines) + QStringLiteral(" s Inner Join ") + name(k.header)
           + QStringLiteral(" m On m.Autotrno = s.MainAuto Inner Join ItemMaster i On i.Autotrno = s.ItemAuto");
}

// Opening rows: an item with stock at the start of the year, or one with none that
// stands on some document of the year; an item that opened short gets none.
QString openingRows(const StockRun &run)
{
    QStringList used;
    for (const DocumentKind &k : Kinds)
        used << QStringLiteral("Exists (Select 1 From ") + name(k.lines)
                    + QStringLiteral(" x Where x.ItemAuto = i.Autotrno)");
    return QStringLiteral("Select i.Autotrno As ItemAuto, i.ItemCode, i.ItemDesc, '' As GroupName, 'OP' As Transtype, "
                          "'OPENING STOCK' As PARTYNAME, Null As BILLNO, Null As BILLDATE, i.OpQty As OpQty, "
                          "i.OpValue As OpVal, i.OpRate As OpRate, 0 As RecQty, 0 As RecVal, 0 As ISSUEQTY, "
                          "0 As ISSUEVAL From ItemMaster i Where ")
           + marked(run) + QStringLiteral(" And (i.OpQty > 0 Or (i.OpQty = 0 And (") + used.join(QStringLiteral(" Or "))
           + QStringLiteral(")))");
}

// One row per item and bill number of the kind in the period. Documents of one
// number are summed; the row shows the date and party of the first of them.
// A document whose party is no ledger gives no row.
QString movementRows(const DocumentKind &k, const StockRun &run)
{
    const QString qty = QStringLiteral("g.Qty"), amount = QStringLiteral("g.Amount");
    const QString columns = k.received ? QString(qty + u',' + amount + QStringLiteral(", 0, 0"))
                                       : QString(QStringLiteral("0, 0, ") + qty + u',' + amount);
    return QStringLiteral("Select g.ItemAuto, i.ItemCode, i.ItemDesc, Null, '") + name(k.transtype)
           + QStringLiteral("', p.Ac_Name, g.BillNo, h.BillDate, 0, 0, i.OpRate, ") + columns
           + QStringLiteral(" From (Select s.ItemAuto, m.BillNo, Min(m.Autotrno) As FirstDocument, Sum(s.Qty) As Qty, "
                            "Sum(s.Amount) As Amount")
           + linesOf(k) + QStringLiteral(" Inner Join Master pm On pm.Autotrno = m.PartyAuto Where ") + marked(run)
           + QStringLiteral(" And ") + inPeriod(run) + QStringLiteral(" Group By s.ItemAuto, m.BillNo) g Inner Join ")
           + name(k.header)
           + QStringLiteral(" h On h.Autotrno = g.FirstDocument Inner Join Master p On p.Autotrno = h.PartyAuto "
                            "Inner Join ItemMaster i On i.Autotrno = g.ItemAuto");
}

// Per marked item, what its documents before the from-date moved: receipts in,
// issues out, at the lines' amounts (a sale at its selling value).
QString carriedForward(const StockRun &run)
{
    QStringList parts;
    for (const DocumentKind &k : Kinds) {
        const QString sign = k.received ? QString() : QStringLiteral("-");
        parts << QStringLiteral("Select s.ItemAuto, ") + sign + QStringLiteral("IFNULL(s.Qty, 0) As Qty, ") + sign
                     + QStringLiteral("IFNULL(s.Amount, 0) As Amount") + linesOf(k) + QStringLiteral(" Where ")
                     + marked(run) + QStringLiteral(" And m.BillDate < ") + SqlText::date(run.from);
    }
    return QStringLiteral("Select ItemAuto, Sum(Qty) As Qty, Sum(Amount) As Amount From (")
           + parts.join(QStringLiteral(" Union All ")) + QStringLiteral(") c Group By ItemAuto");
}

// The rate of each item's latest purchase line of the year (any date, any item
// mark); of lines of one date the last keyed. A line of no quantity gives 0.
QString lastPurchaseRates()
{
    return QStringLiteral("Select ItemAuto, Rate From (Select s.ItemAuto, IFNULL(Round(s.Amount / NULLIF(s.Qty, 0), 2), 0) "
                          "As Rate, Row_Number() Over (Partition By s.ItemAuto Order By m.BillDate Desc, s.Autotrno Desc) "
                          "As Latest From Pur_Sub s Inner Join Pur_Mast m On m.Autotrno = s.MainAuto Where s.ItemAuto > 0) "
                          "r Where Latest = 1");
}

// Per item of the rows, the average rate of its receipts; 0 when it received
// nothing. The divisor is guarded: a zero inside an UPDATE is an error here.
QString averageRates(const QString &rows)
{
    return QStringLiteral("Select ItemAuto, IFNULL(Round(Sum(RecVal) / NULLIF(Sum(RecQty), 0), 2), 0) As Rate From (")
           + rows + QStringLiteral(") d Group By ItemAuto");
}

// The valuation rate on every row of each item the rule gives a rate for; the
// average over the receipts of the detail rows given. The opening rate needs nothing.
void setRates(Connection &year, const QString &table, const QString &itemColumn, const StockRun &run,
              const QString &detailRows)
{
    QString rates;
    if (run.valuation == Valuation::Average)
        rates = averageRates(detailRows);
    else if (run.valuation == Valuation::LastPurchase)
        rates = lastPurchaseRates();
    if (!rates.isEmpty())
        year.execute(QStringLiteral("Update ") + table + QStringLiteral(" t Inner Join (") + rates
                     + QStringLiteral(") r On r.ItemAuto = t.") + itemColumn + QStringLiteral(" Set t.OpRate = r.Rate"));
}

// Empties the table and fills it again as one transaction under the table's lock
// (taken here unless the caller holds it): false when another workstation kept
// it, the operator told.
bool rebuild(Connection &year, const QString &table, const std::function<void()> &fill)
{
    std::optional<WorkTableLock> lock;
    if (!WorkTableLock::takeUnlessHeld(lock, year, year.databaseName(), table))
        return false;
    Transaction t(year);
    year.execute(QStringLiteral("Delete From ") + table);
    fill();
    t.commit();
    return true;
}

}  // namespace

QString detailRowsQuery(const StockRun &run)
{
    QStringList parts{openingRows(run)};
    for (const DocumentKind &k : Kinds)
        parts << movementRows(k, run);
    return parts.join(QStringLiteral(" Union All "));
}

bool jItemDetail(Connection &year, const StockRun &run)
{
    return rebuild(year, QStringLiteral("ItemDetail"), [&] {
        year.execute(QStringLiteral("Insert Into ItemDetail (ItemAuto, ItemCode, ItemDesc, GroupName, Transtype, PARTYNAME, "
                                    "BILLNO, BILLDATE, OpQty, OpVal, OpRate, RecQty, RecVal, ISSUEQTY, ISSUEVAL) ")
                     + detailRowsQuery(run));
        // Only an item that has an opening row is carried: one that opened short is not.
        year.execute(QStringLiteral("Update ItemDetail d Inner Join (") + carriedForward(run)
                     + QStringLiteral(") c On c.ItemAuto = d.ItemAuto Set d.OpQty = d.OpQty + c.Qty, "
                                      "d.OpVal = d.OpVal + c.Amount Where d.Transtype = 'OP'"));
        setRates(year, QStringLiteral("ItemDetail"), QStringLiteral("ItemAuto"), run,
                 QStringLiteral("Select ItemAuto, RecQty, RecVal From ItemDetail"));
    });
}

bool jItemSummary(Connection &year, const StockRun &run)
{
    return rebuild(year, QStringLiteral("ItemSummary"), [&] {
        year.execute(QStringLiteral("Insert Into ItemSummary (Autotrno, ItemCode, ItemDesc, GroupName, OpQty, OpValue, OpRate) "
                                    "Select i.Autotrno, i.ItemCode, i.ItemDesc, '', i.OpQty, i.OpValue, i.OpRate "
                                    "From ItemMaster i Where ")
                     + marked(run));
        struct Columns {
            const char *qty, *value;
        };
        const Columns columns[] = {{"PurQty", "PurValue"}, {"SaleQty", "saleValue"}, {"crQty", "crValue"}, {"DbQty", "DbValue"}};
        for (int n = 0; n < 4; ++n) {
            const DocumentKind &k = Kinds[n];
            // A sales group whose amounts are all empty is written as 0.
            const QString amount = n == 1 ? QStringLiteral("IFNULL(Sum(s.Amount), 0)") : QStringLiteral("Sum(s.Amount)");
            year.execute(QStringLiteral("Update ItemSummary t Inner Join (Select s.ItemAuto, Sum(s.Qty) As Qty, ") + amount
                         + QStringLiteral(" As Amount") + linesOf(k) + QStringLiteral(" Where ") + marked(run)
                         + QStringLiteral(" And ") + inPeriod(run)
                         + QStringLiteral(" Group By s.ItemAuto) x On x.ItemAuto = t.Autotrno Set t.") + name(columns[n].qty)
                         + QStringLiteral(" = x.Qty, t.") + name(columns[n].value) + QStringLiteral(" = x.Amount"));
        }
        year.execute(QStringLiteral("Update ItemSummary t Inner Join (") + carriedForward(run)
                     + QStringLiteral(") c On c.ItemAuto = t.Autotrno Set t.OpQty = t.OpQty + c.Qty, "
                                      "t.OpValue = t.OpValue + c.Amount"));
        // The average is the one a detail run of the same items and period would
        // write, worked out from the documents: not from whatever ItemDetail another
        // workstation last left, which would make this stock's value depend on its run.
        setRates(year, QStringLiteral("ItemSummary"), QStringLiteral("Autotrno"), run, detailRowsQuery(run));
    });
}

}  // namespace StockWorkTables
