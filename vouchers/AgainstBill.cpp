/*
 * Spreads one receipt or payment over a party's bills in a_mast and stores the split as b_mast
 * rows under the entry's key. load takes the stored rows' effect out of the bills' received
 * amounts; enter, takePickedBill and deleteRow then change the grid rows in memory; save writes
 * them and puts their effect into the bills. The take-out stands until save returns Saved or
 * putBack runs, so a load has to end in one of these and not both. After OverAmount or Cleared the
 * entry is still in its loaded state.
 */
#include "AgainstBill.h"

#include "common/DocumentSave.h"
#include "common/SqlLiterals.h"
#include "platform/db/Connection.h"
#include "vouchers/BillFollow.h"

#include <algorithm>
#include <optional>

namespace AgainstBill {

namespace {

QString text(const QString &value)
{
    return Sql_Value(DbValue(value), 200);
}

// Leaves the where clause open so that callers can add conditions with " and ". The party goes in
// as a plain number, 0 when partyId has no leading number.
QString partyBills(const Entry &entry)
{
    return QStringLiteral("from a_mast where party = ") + QString::number(entry.party());
}

bool partyHasBills(Connection &year, const Entry &entry)
{
    return year.scalar(QStringLiteral("select count(*) ") + partyBills(entry)).toLongLong() > 0;
}

struct Stored {
    QString flag;
    QString billNo;
    DbValue amount, kasar, tds;
    QString billKey;
};

std::vector<Stored> storedRows(Connection &year, const Entry &entry)
{
    std::vector<Stored> out;
    for (const auto &r : year.fetch(QStringLiteral("select plflag, bill_no, rec_amt, kapatamt, tdsamt, bautotrno from b_mast "
                                                   "where autotrno = ")
                                    + text(entry.key) + QStringLiteral(" order by bill_no, bautotrno"))
                             .rows)
        out.push_back({r[0].isNull() ? QString() : r[0].toString(), r[1].isNull() ? QString() : r[1].toString(), r[2], r[3],
                       r[4], r[5].isNull() ? QString() : r[5].toString()});
    return out;
}

QString money(const DbValue &v)
{
    return v.isNull() ? QStringLiteral("0.00") : v.toDecimal().fixed(2);
}

// Has to sum the same three parts as Row::weight: save puts a row into its bill with that one, and
// load and putBack move it with this one.
Decimal weightOf(const Stored &s)
{
    return s.amount.toDecimal() + s.kasar.toDecimal() + s.tds.toDecimal();
}

// The balance after a row: the bill's outstanding less the row's weight for "P",
// plus it otherwise.
QString balanceAfter(const Decimal &outstanding, const Row &row)
{
    // With 1000.00 outstanding and a row of 600 + 50 + 0, "P" leaves 350.00 and any other flag
    // 1650.00.
    return (row.adds() ? outstanding - row.weight() : outstanding + row.weight()).fixed(2);
}

// The party's bill of that key: its outstanding amount.
std::optional<Decimal> outstandingOf(Connection &year, const Entry &entry, const QString &condition)
{
    const ResultData r = year.fetch(QStringLiteral("select IFNULL(bill_amt,0) - IFNULL(rec_amt,0), autotrno, bill_no ")
                                    + partyBills(entry) + QStringLiteral(" and ") + condition
                                    + QStringLiteral(" order by bill_no, party limit 1"));
    if (r.rows.empty())
        return std::nullopt;
    return r.rows[0][0].toDecimal();
}

// Thrown inside save's unit of work to abandon it, so that the delete already made there does not
// stand.
struct PartyCleared {};

}  // namespace

long long Entry::party() const
{
    return cellNumber(partyId).toLongLong();
}

// The column numbers are shared with setCell, caption and hint, and enter tests them as well; a
// change of order has to reach all of them.
QString Row::cell(int col) const
{
    switch (col) {
    case 0: return flag;
    case 1: return billNo;
    case 2: return amount;
    case 3: return kasar;
    case 4: return tds;
    case 5: return balance;
    case 6: return billKey;
    default: return QString();
    }
}

void Row::setCell(int col, const QString &t)
{
    switch (col) {
    case 0: flag = t; break;
    case 1: billNo = t; break;
    case 2: amount = t; break;
    case 3: kasar = t; break;
    case 4: tds = t; break;
    case 5: balance = t; break;
    case 6: billKey = t; break;
    default: break;
    }
}

Decimal Row::weight() const
{
    return cellNumber(amount) + cellNumber(kasar) + cellNumber(tds);
}

QString caption(int row, int col)
{
    static const char *const top[Columns] = {"Add(P)/", "Bill No", "AMOUNT", " KASAR", "T.D.S.", "Balance", "Bill_Id"};
    if (col < 0 || col >= Columns)
        return QString();
    if (row == 0)
        return QString::fromLatin1(top[col]);
    return row == 1 && col == 0 ? QStringLiteral("Less(L)") : QString();
}

QString amountCaption(const Entry &entry)
{
    return entry.side + QStringLiteral(" Bill Amount : ") + entry.amount.fixed(2);
}

Decimal cellNumber(const QString &t)
{
    return Decimal::fromText(Leading_Number(t));
}

// The flag plays no part: a "P" row of 600 and an "L" row of 100 give 700, which save holds
// against the entry's amount.
Decimal total(const Rows &rows)
{
    Decimal sum;
    for (const Row &r : rows)
        sum += r.weight();
    return sum;
}

// Two empty numbers would count as equal, so enter asks only after it has made sure that the row
// has a number.
bool Chk_Valid_Bill_No(const Rows &rows, const QString &billNo, int row)
{
    for (size_t i = 0; i < rows.size(); ++i)
        if (int(i) != row && rows[i].billNo == billNo)
            return false;
    return true;
}

Rows load(Connection &year, const Entry &entry)
{
    Rows rows;
    runDocumentSave(year, [&](DocumentSave &) {
        rows.clear();
        for (const Stored &s : storedRows(year, entry)) {
            Row r;
            r.flag = s.flag;
            r.billNo = s.billNo;
            r.amount = money(s.amount);
            r.kasar = money(s.kasar);
            r.tds = money(s.tds);
            r.billKey = s.billKey;
            r.balance.clear();
            if (!s.billKey.isEmpty()) {
                // Takes the row out of its bill with the opposite sign of save, using the stored
                // amounts and not the rounded texts, so putBack can return the same sum. The
                // outstanding is read after this step: a bill of 1000 with 400 received through
                // this row is back at 1000, and the balance shows 600.00.
                adjustBillReceived(year, s.billKey, r.adds() ? -weightOf(s) : weightOf(s));
                if (const std::optional<Decimal> left = outstandingOf(year, entry, QStringLiteral("autotrno = ") + text(s.billKey)))
                    r.balance = balanceAfter(*left, r);
            }
            rows.push_back(r);
        }
    });
    if (rows.empty()) {
        Row first;
        first.balance = QStringLiteral("0.00");
        rows.push_back(first);
    }
    return rows;
}

// Reads b_mast again, so it relies on the rows being as load found them. After a save that
// returned Saved it would count the new rows twice.
void putBack(Connection &year, const Entry &entry)
{
    runDocumentSave(year, [&](DocumentSave &) {
        for (const Stored &s : storedRows(year, entry))
            if (!s.billKey.isEmpty())
                adjustBillReceived(year, s.billKey, s.flag == QLatin1String("P") ? weightOf(s) : -weightOf(s));
    });
}

QString overAmountMessage(const Entry &entry)
{
    return QStringLiteral("Total Does not telly....? Actual Amount is : ") + entry.amount.fixed(2);
}

SaveOutcome save(Connection &year, const Entry &entry, const Rows &rows)
{
    // Only a total above the amount is refused: with 1500.00, a grid of 1500.00 or less goes on
    // and 1500.01 does not.
    if (total(rows) > entry.amount)
        return SaveOutcome::OverAmount;
    const QString date = Sql_Value(DbValue(entry.date), 135);
    try {
        runDocumentSave(year, [&](DocumentSave &) {
            // The stored rows' effect is out of the bills since the load.
            year.execute(QStringLiteral("delete from b_mast where autotrno = ") + text(entry.key));
            // The party's bills are counted once: the rows below change amounts, not bills.
            const bool anyBill = std::any_of(rows.begin(), rows.end(), [](const Row &r) { return !r.billNo.isEmpty(); });
            if (anyBill && !partyHasBills(year, entry))
                throw PartyCleared{};
            for (const Row &r : rows) {
                if (r.billNo.isEmpty())
                    continue;
                const Decimal w = r.weight();
                // The bill's received amount grows by the row's weight for "P" and shrinks
                // otherwise. A row with a number but no key is still stored in b_mast, with no
                // bill changed.
                if (!r.billKey.isEmpty())
                    adjustBillReceived(year, r.billKey, r.adds() ? w : -w);
                year.execute(QStringLiteral("insert into b_mast (Autotrno, tr_date, party, bautotrno, bill_no, plflag, rec_amt, "
                                            "kapatamt, tdsamt) values (")
                             + text(entry.key) + u',' + date + u',' + QString::number(entry.party()) + u','
                             + Sql_Value(DbValue(r.billKey), 200) + u',' + text(r.billNo) + u',' + Sql_Value(DbValue(r.flag), 200)
                             + u',' + cellNumber(r.amount).fixed(2) + u',' + cellNumber(r.kasar).fixed(2) + u','
                             + cellNumber(r.tds).fixed(2) + u')');
            }
        });
    } catch (const PartyCleared &) {
        return SaveOutcome::Cleared;
    }
    return SaveOutcome::Saved;
}

QString billLookupQuery(const Entry &entry)
{
    // The third character of autotrno tells sale bills (S) from purchase bills (P); a bill marked
    // by OP_FLAG can also qualify through PURCFLAG.
    return QStringLiteral("select Bill_date as Bill_Date,bill_no as Bill_No,(Bill_amt-rec_amt) as Rem_Amt,bill_amt as Bill_Amt, "
                          "rec_amt as Rec_Amt,autotrno  from a_mast where party = ")
           + QString::number(entry.party()) + QStringLiteral(" AND (Bill_amt-rec_amt) > 0 AND (")
           + (entry.credit() ? QStringLiteral("mid(autotrno,3,1) = 'S' OR IF(OP_FLAG,not PURCFLAG,0)) ")
                             : QStringLiteral("mid(autotrno,3,1) = 'P' OR IF(OP_FLAG,PURCFLAG,0)) "));
}

bool takePickedBill(Connection &year, const Entry &entry, Row &row, const QString &billKey)
{
    row.billKey = billKey;
    const ResultData r = year.fetch(QStringLiteral("select bill_no, IFNULL(bill_amt,0) - IFNULL(rec_amt,0) ") + partyBills(entry)
                                    + QStringLiteral(" and autotrno = ") + text(billKey));
    if (r.rows.empty())
        return false;
    row.billNo = r.rows[0][0].isNull() ? QString() : r.rows[0][0].toString();
    const Decimal outstanding = r.rows[0][1].toDecimal();
    // The amount comes before the balance, which is worked out from it. With kasar already at 50
    // and 1000 outstanding, a "P" row gets amount 1000.00 and balance -50.00, which enter then
    // refuses from column 2 on.
    row.amount = outstanding.fixed(2);
    row.balance = balanceAfter(outstanding, row);
    return true;
}

// The checks run in a fixed order: number and flag present, then the party's bills, then the bill
// itself, duplicates and the balance. The first that fails sets the cursor and ends the step.
// Column 0 asks only for the flag and moves on without reading the database.
Step enter(Connection &year, const Entry &entry, Rows &rows, int row, int col)
{
    Step step;
    step.row = row;
    step.col = col;
    if (row < 0 || size_t(row) >= rows.size())
        return step;
    Row &r = rows[size_t(row)];
    auto advance = [&] {
        // Columns - 5 is 2, so Enter walks from flag to number to amount and leaves for the next
        // row from column 2, 3 or 4.
        if (col < Columns - 5) {
            step.col = col + 1;
            return;
        }
        if (size_t(row) + 1 == rows.size()) {
            // Growing the vector can move the rows and leave r dangling, so nothing may use r
            // after advance.
            rows.push_back(Row());
            step.appended = true;
        }
        step.row = row + 1;
        step.col = 0;
    };
    if (r.billNo.isEmpty() && col >= 1) {
        step.message = QStringLiteral("Must Enter Bill No....Press <F10>");
        step.col = 1;
        return step;
    }
    if (r.flag.isEmpty()) {
        step.message = QStringLiteral("Must Enter (P)rofit/(L)oss");
        step.col = 1;
        return step;
    }
    if (col == 0) {
        advance();
        return step;
    }
    if (!partyHasBills(year, entry)) {
        r.balance = QStringLiteral("0.00");
        r.billNo.clear();
        step.col = 1;
        return step;
    }
    const ResultData found = year.fetch(QStringLiteral("select autotrno, IFNULL(bill_amt,0) - IFNULL(rec_amt,0) ")
                                        + partyBills(entry) + QStringLiteral(" and bill_no = ") + text(r.billNo)
                                        + QStringLiteral(" order by bill_no, party limit 1"));
    if (found.rows.empty()) {
        step.message = QStringLiteral("Bill No. not Found !!!! Press <F10> For Help");
        r.balance = QStringLiteral("0.00");
        r.billNo.clear();
        step.col = 1;
        return step;
    }
    r.billKey = found.rows[0][0].toString();
    const Decimal outstanding = found.rows[0][1].toDecimal();
    // Only the untouched "0.00" is replaced by the outstanding; a typed "0" stays, since the texts
    // are compared.
    if (r.amount == QLatin1String("0.00"))
        r.amount = outstanding.fixed(2);
    r.balance = balanceAfter(outstanding, r);
    if (!Chk_Valid_Bill_No(rows, r.billNo, row)) {
        step.message = QStringLiteral("Duplicate Bill Not Allowed...");
        step.col = 1;
        r.billNo.clear();
        return step;
    }
    // Not asked on column 1, so the cursor can get from the number to the amount and lower it
    // there.
    if (col >= 2 && cellNumber(r.balance) < Decimal(0)) {
        step.message = QStringLiteral("Amount Total > Bill_amt ");
        step.col = 2;
        return step;
    }
    advance();
    return step;
}

void deleteRow(Rows &rows, int row)
{
    if (row < 0 || size_t(row) >= rows.size())
        return;
    if (rows.size() == 1) {
        Row fresh;
        fresh.flag = QStringLiteral(" ");
        // Appended before the old row goes, so the grid is not left without a row.
        rows.push_back(fresh);
        rows.erase(rows.begin());
        return;
    }
    rows.erase(rows.begin() + row);
}

QString hint(int col)
{
    switch (col) {
    case 0: return QStringLiteral("(P)rofit/(L)oss");
    case 1: return QStringLiteral("Enter Bill No");
    case 2: return QStringLiteral("Amount");
    case 3: return QStringLiteral("Kapat Amount");
    case 4: return QStringLiteral("T.D.S Amount");
    default: return QString();
    }
}

}  // namespace AgainstBill
