#pragma once

#include <QDate>
#include <QString>

class Connection;

// The stock work tables of the year database: ItemDetail (per item an opening row
// carried forward to the from-date and one row per bill number of each purchase,
// sale, credit note and debit note of the period) and ItemSummary (one row per
// item: the opening, the period's movements of each kind, the valuation rate).
//
// The items are the stock items carrying the workstation's selection mark. The
// tables are one per year database for every workstation: each builder fills its
// table under the table's WorkTableLock (on the year connection), which the caller
// may hold already (the trading report dialog, from the fill until the report has
// read the rows). A fill empties the table with DELETE inside one transaction, so
// a failing statement leaves the rows of the last run as they were.
namespace StockWorkTables {

// The rate the stock is valued at: the item master's opening rate, the period's
// average receipt rate, or the rate of the item's latest purchase line of the year.
enum class Valuation { OpRate, Average, LastPurchase };

struct StockRun {
    QDate from, to;
    QString mark;  // the workstation's SelectionMark
    Valuation valuation = Valuation::Average;
};

// Rebuilds ItemDetail. Returns false, the operator told, when another workstation
// is filling the table; throws DbError when a statement fails.
bool jItemDetail(Connection &year, const StockRun &run);
// Rebuilds ItemSummary, the same way.
bool jItemSummary(Connection &year, const StockRun &run);

// The rows a detail run of the choice writes (ItemAuto, ItemCode, ItemDesc,
// GroupName, Transtype, PARTYNAME, BILLNO, BILLDATE, OpQty, OpVal, OpRate, RecQty,
// RecVal, ISSUEQTY, ISSUEVAL), before the opening is carried forward and the rate
// set: the opening rows and the movement rows of the period.
QString detailRowsQuery(const StockRun &run);

}  // namespace StockWorkTables
