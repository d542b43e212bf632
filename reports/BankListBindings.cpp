/*
 * Feeds the bank reconciliation list, cleared or uncleared, from three tables read on the master
 * connection. Both public bindings go through one bind, whose flag decides the heading and whether
 * saved rows are dropped. On the way to the designer the bank rows pass through
 * withClosingBalances, which adds each bank's items to its balance. The work tables must hold the
 * wanted period and kind of item beforehand, since nothing is filtered here.
 */
#include "BankListBindings.h"

#include "common/Globals.h"
#include "platform/db/Recordset.h"
#include "platform/report/ReportDesigner.h"
#include "platform/report/ReportRegistry.h"
#include "reports/LedgerBookBindings.h"
#include "reports/ReportBinding.h"
#include "reports/ReportOpener.h"

#include <QHash>

using ReportBinding::setFormula;

namespace BankListBindings {

namespace {

// Finds a column by name whatever its case, because the queries select * and the names come as the
// tables spell them. Gives -1 when there is none, which callers must test before using it as an
// index.
int column(const TableData &t, const char *name)
{
    for (int i = 0; i < t.columns.size(); ++i)
        if (t.columns[i].compare(QLatin1String(name), Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

ReportDesigner &bind(ReportRegistry &registry, const ReportOpener &opener, bool cleared)
{
    ReportDesigner &d = registry.designer(QStringLiteral("BRecList"));
    ReportBinding::logOn(d);
    Recordset banks = opener.masterConnection().openRecordset(QStringLiteral("select * from TEMPMAST"));
    Recordset items = opener.masterConnection().openRecordset(QStringLiteral("select * from LEDGER"));
    Recordset companies = opener.masterConnection().openRecordset(QStringLiteral("select * from MYCOMP"));
    // The items are read once and used twice, for the closing balances and as table 2, so the
    // printed balance agrees with the printed rows.
    const TableData itemRows = TableData::fromRecordset(items);
    d.table(1).setDataSource(withClosingBalances(TableData::fromRecordset(banks), itemRows));
    d.table(2).setDataSource(itemRows);
    d.table(3).setDataSource(companies);
    ReportBinding::setCompanyLines(d);
    // The period text is taken from the dialog's two date pickers, not from the rows.
    setFormula(d, 4, LedgerBookBindings::periodText(opener.controlDate(QStringLiteral("DTPicker1")),
                                                    opener.controlDate(QStringLiteral("DTPicker2"))));
    setFormula(d, 15, QStringLiteral("'Y'"));
    setFormula(d, 16, cleared ? QStringLiteral("'Bank Reconsilation - Cleared '") : QStringLiteral("'Bank Reconsilation - UnCleared '"));
    // The uncleared list keeps the rows its own queries read; every table here is handed over.
    if (cleared)
        d.discardSavedData();
    return d;
}

}  // namespace

ReportDesigner &bindCleared(ReportRegistry &registry, const ReportOpener &opener) { return bind(registry, opener, true); }

ReportDesigner &bindUncleared(ReportRegistry &registry, const ReportOpener &opener) { return bind(registry, opener, false); }

// Works in two passes: the first sums the item amounts by party, the second copies each bank row
// and appends its closing balance. A bank with 1000 brought forward and items of 250 and -100
// closes at 1150. The inputs are left unchanged.
TableData withClosingBalances(const TableData &banks, const TableData &items)
{
    const int itemParty = column(items, "party");
    const int itemAmount = column(items, "amount");
    // Keyed by the party's key text, the form used for both the items and the banks, so the two
    // sides match.
    QHash<QString, Decimal> moved;
    // Without a party or amount column nothing is summed, and each closing balance is just the
    // balance brought forward.
    if (itemParty >= 0 && itemAmount >= 0) {
        for (size_t r = 0; r < items.rowCount; ++r) {
            const FormulaValue &party = items.value(r, size_t(itemParty));
            const FormulaValue &amount = items.value(r, size_t(itemAmount));
            // An item with no party or with an amount that is not a number is passed over.
            if (!party.isNull() && amount.isNumber())
                moved[party.keyText()] += amount.asNumber();
        }
    }
    const int party = column(banks, "party");
    const int balance = column(banks, "balance");
    const size_t width = size_t(banks.columns.size());
    std::vector<std::vector<FormulaValue>> rows;
    rows.reserve(banks.rowCount);
    for (size_t r = 0; r < banks.rowCount; ++r) {
        std::vector<FormulaValue> row;
        row.reserve(width + 1);
        for (size_t c = 0; c < width; ++c)
            row.push_back(banks.value(r, c));
        // A missing balance column, or a balance that is Null or not a number, counts as zero.
        // Testing the column first keeps -1 from being used as an index.
        Decimal closing = balance >= 0 && row[size_t(balance)].isNumber() ? row[size_t(balance)].asNumber() : Decimal();
        // value() gives a zero Decimal for a bank with no items and adds no entry to the hash.
        if (party >= 0 && !row[size_t(party)].isNull())
            closing += moved.value(row[size_t(party)].keyText());
        // The new cell goes last in the row because its column name is appended last below; the
        // two must stay in step.
        row.push_back(FormulaValue::number(closing));
        rows.push_back(std::move(row));
    }
    return TableData::fromRows(banks.columns + QStringList{QStringLiteral("closing_balance")}, rows);
}

}  // namespace BankListBindings
