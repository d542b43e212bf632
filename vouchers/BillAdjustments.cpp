#include "BillAdjustments.h"

#include "common/BalanceCheck.h"
#include "common/DocumentSave.h"
#include "common/NamedRows.h"
#include "common/SqlLiterals.h"
#include "platform/db/Connection.h"
#include "platform/db/SqlText.h"
#include "vouchers/VoucherEntry.h"
#include "vouchers/VoucherQueries.h"

#include <QDate>
#include <QSet>

#include <map>

namespace {

Decimal cell(const BillAdjustments::Row &row, int column)
{
    return size_t(column) < row.size() ? VoucherEntry::cellAmount(row[size_t(column)]) : Decimal();
}

QString text(const BillAdjustments::Row &row, int column)
{
    return size_t(column) < row.size() ? row[size_t(column)].toString() : QString();
}

Decimal stored(const DbValue &v)
{
    return v.isNull() ? Decimal() : v.toDecimal();
}

// An add ("P") row raises its bill's received amount, any other lowers it; the
// mark is read in either case, as the balance check reads it.
int markSign(const QString &mark)
{
    return mark.trimmed().compare(QLatin1String("P"), Qt::CaseInsensitive) == 0 ? 1 : -1;
}

BillAdjustments::Refusal refusal(const char *message, int row, int column)
{
    return BillAdjustments::Refusal{QString::fromLatin1(message), row, column};
}

QString amountText(const Decimal &d)
{
    return d.fixed(2);
}

// The stored rows of a line, their kasar and TDS taken back from their ledgers
// and given back to their party, as (ledger, amount) rows: a receipt's row ("C")
// lowers the kasar and TDS ledgers, a payment's ("D") raises them; a row of
// neither kind, or without the amount, moves nothing. A ledger of 0 loses its side.
QString storedKasarAndTdsTakenBack(const QString &lineKey, const AutoVoucherSettings &settings)
{
    struct Side {
        int ledger;
        const char *amount;
    };
    QStringList parts;
    for (const Side &side : {Side{settings.kapatAuto, "kapatamt"}, Side{settings.tdsAuto, "tdsamt"}}) {
        const QString amount = QStringLiteral("CASE WHEN BINARY EntryType = 'C' THEN -1 ELSE 1 END * IFNULL(")
                               + QString::fromLatin1(side.amount) + QStringLiteral(", 0)");
        const QString from = QStringLiteral(" FROM b_mast WHERE trsubtrno = ") + lineKey
                             + QStringLiteral(" AND BINARY EntryType IN ('C', 'D') AND IFNULL(") + QString::fromLatin1(side.amount)
                             + QStringLiteral(", 0) <> 0");
        if (side.ledger != 0)
            parts << QStringLiteral("SELECT CAST(%1 AS SIGNED) AS ledger, ").arg(side.ledger) + amount + QStringLiteral(" AS amount") + from;
        parts << QStringLiteral("SELECT party AS ledger, -") + amount + QStringLiteral(" AS amount") + from;
    }
    return parts.join(QStringLiteral(" UNION ALL "));
}

// The new rows' changes per ledger, as rows to join the stored rows' own.
QString ledgerChangeRows(const std::map<long long, Decimal> &changes)
{
    QString rows;
    for (const auto &[ledger, amount] : changes)
        rows += QStringLiteral(" UNION ALL SELECT ") + QString::number(ledger) + QStringLiteral(", ") + amount.fixed(2);
    return rows;
}

}  // namespace

namespace BillAdjustments {

// The line's stored rows moved into (+1) or out of (-1) their bills. A row whose
// bill no longer exists moves nothing.
void moveStoredRows(Connection &year, const QString &lineKey, int direction)
{
    const ResultData r = year.fetch(
        QStringLiteral("select plflag, bautotrno, rec_amt, kapatamt, tdsamt from b_mast where trsubtrno = ")
        + Sql_Value(DbValue(lineKey), 200));
    for (const auto &row : r.rows) {
        const Decimal sum = stored(row[2]) + stored(row[3]) + stored(row[4]);
        adjustBillReceived(year, row[1].toString(), sum * Decimal(direction * markSign(row[0].toString())));
    }
}

QString entryTypeOf(const QString &type)
{
    if (type == QLatin1String("BR") || type == QLatin1String("CR"))
        return QStringLiteral("C");
    if (type == QLatin1String("BP") || type == QLatin1String("CP"))
        return QStringLiteral("D");
    return QString();
}

QString applyDirection(const QString &type)
{
    const QString e = entryTypeOf(type);
    return e.isEmpty() ? QString() : e == QLatin1String("C") ? QStringLiteral("PLUS") : QStringLiteral("MINUS");
}

QString takeBackDirection(const QString &type)
{
    const QString e = entryTypeOf(type);
    return e.isEmpty() ? QString() : e == QLatin1String("C") ? QStringLiteral("MINUS") : QStringLiteral("PLUS");
}

Row emptyRow()
{
    Row row(ColumnCount, DbValue(QString()));
    row[Mark] = DbValue(QStringLiteral("P"));
    return row;
}

Rows openLine(Connection &year, const QString &voucherKey, const QString &lineKey)
{
    Rows rows;
    runDocumentSave(year, [&](DocumentSave &) {
        rows.clear();
        // A line already open (its page left by a window that stopped, not yet
        // put back) has its rows out of the bills already: they go out once.
        const bool opened = year.execute(QStringLiteral("INSERT IGNORE INTO B_MastOpen (trsubtrno, Autotrno) VALUES (")
                                         + Sql_Value(DbValue(lineKey), 200) + QStringLiteral(", ")
                                         + Sql_Value(DbValue(voucherKey), 200) + u')')
                            > 0;
        if (opened)
            moveStoredRows(year, lineKey, -1);
        const ResultData r = year.fetch(QStringLiteral("Select plflag,bill_no,rec_amt,kapatamt,tdsamt,0,bautotrno,TR_DATE,PARTY "
                                                       "from b_mast where trsubtrno = ")
                                        + Sql_Value(DbValue(lineKey), 200));
        for (const auto &row : r.rows)
            rows.push_back(row);
    });
    if (rows.empty())
        rows.push_back(emptyRow());
    return rows;
}

bool Chk_Valid_Bill_No(const Rows &rows, const QString &billNo, int editedRow)
{
    for (size_t r = 0; r < rows.size(); ++r)
        if (int(r) != editedRow && text(rows[r], BillNo) == billNo)
            return false;
    return true;
}

std::optional<Bill> billByKey(Connection &year, const QString &key)
{
    const ResultData r = year.fetch(QStringLiteral("select autotrno, bill_no, party, bill_amt, rec_amt from a_mast where autotrno = ")
                                    + Sql_Value(DbValue(key), 200));
    if (r.rows.empty())
        return std::nullopt;
    const auto &row = r.rows.front();
    return Bill{row[0].toString(), row[1].toString(), row[2].isNull() ? 0 : row[2].toLongLong(), stored(row[3]),
                stored(row[4])};
}

std::optional<Refusal> Chk_Bill_Grid(Connection &year, const Rows &rows)
{
    for (size_t i = 0; i < rows.size(); ++i) {
        const Row &row = rows[i];
        const int r = int(i);
        const bool hasAmount = !cell(row, Amount).isZero();
        const bool hasNumber = !text(row, BillNo).trimmed().isEmpty();
        if (hasAmount && !hasNumber)
            return Refusal{QString(), r, BillNo};
        if (!hasNumber)
            continue;
        // Every row with a bill number is written; its bill must still be there.
        const QString key = text(row, BillKey);
        if (key.isEmpty() || !billByKey(year, key))
            return refusal(BillNotFoundForParty, r, BillNo);
        if (hasAmount && rowSum(row) <= Decimal())
            return refusal(NotValidEntry, r, Amount);
    }
    return std::nullopt;
}

QString billLookupQuery(const QString &mark, const QString &type, long long party)
{
    QString q = QStringLiteral("select Bill_date as Bill_Date,bill_no as Bill_No,(Bill_amt-rec_amt) as Rem_Amt,bill_amt as "
                               "Bill_Amt, rec_amt as Rec_Amt,autotrno  from a_mast where party = ")
                + QString::number(party);
    if (mark == QLatin1String("P")) {
        q += QStringLiteral(" AND (Bill_amt-rec_amt) > 0 ");
        const QString e = entryTypeOf(type);
        if (e == QLatin1String("D"))
            q += QStringLiteral("AND PURcFLAG = 1 ORDER BY BILL_DATE");
        else if (e == QLatin1String("C"))
            q += QStringLiteral("AND PURcFLAG = 0 ORDER BY BILL_DATE");
        return q;
    }
    if (mark == QLatin1String("L"))
        return q + QStringLiteral(" AND (rec_amt) > 0 ");
    return QString();
}

QString billLookupTitle(const QString &total)
{
    return QStringLiteral("Select Bill Against Bill Amount Rs. ") + total;
}

Decimal rowSum(const Row &row)
{
    return cell(row, Amount) + cell(row, Kasar) + cell(row, Tds);
}

Decimal balanceAfter(const Row &row, const Decimal &remaining)
{
    return markSign(text(row, Mark)) > 0 ? remaining - rowSum(row) : remaining + rowSum(row);
}

bool pickBill(Rows &rows, int r, const Bill &bill, const Decimal &lineAmount)
{
    Row &row = rows[size_t(r)];
    row[BillKey] = DbValue(bill.key);
    row[BillNo] = DbValue(bill.billNo);
    // What the line has left counts whatever the row held before the pick.
    const Decimal left = lineAmount - VoucherEntry::cellAmount(DbValue(VoucherEntry::Sub_total(rows)));
    const QString mark = text(row, Mark).trimmed().toUpper();
    std::optional<Decimal> proposed;
    if (mark == QLatin1String("P"))
        proposed = left >= bill.remaining() ? bill.remaining() : left;
    else if (mark == QLatin1String("L"))
        proposed = left >= bill.recAmt ? bill.recAmt : left;
    // A line already spread in full proposes nothing, never a negative amount.
    if (proposed)
        row[Amount] = DbValue(amountText(*proposed < Decimal() ? Decimal() : *proposed));
    if (!Chk_Valid_Bill_No(rows, bill.billNo, r)) {
        row[BillNo] = DbValue(QString());
        row[Amount] = DbValue(QString());
        return false;
    }
    row[Balance] = DbValue(amountText(balanceAfter(row, bill.remaining())));
    return true;
}

std::optional<Refusal> typedBill(Connection &year, Rows &rows, int r, long long party)
{
    Row &row = rows[size_t(r)];
    if (year.fetch(QStringLiteral("select 1 from a_mast limit 1")).rows.empty()) {
        row[BillNo] = DbValue(QString());
        return refusal("No Bill Exists....", r, BillNo);
    }
    const ResultData found = year.fetch(QStringLiteral("select autotrno from a_mast where bill_no = ")
                                        + Sql_Value(DbValue(text(row, BillNo)), 200)
                                        + QStringLiteral(" order by party = ") + QString::number(party)
                                        + QStringLiteral(" desc, autotrno limit 1"));
    if (found.rows.empty()) {
        row[BillNo] = DbValue(QString());
        return refusal("Bill No. not Found !!!! Press <F10> For Help", r, BillNo);
    }
    const std::optional<Bill> bill = billByKey(year, found.rows.front()[0].toString());
    // Another party's number stays in the cell for the operator to correct.
    if (!bill || bill->party != party)
        return refusal("Bill No. not Found !!!! Press <F10> For Help", r, BillNo);
    row[BillKey] = DbValue(bill->key);
    const QString zero = QStringLiteral("0.00");
    if (text(row, Amount) == zero && text(row, Kasar) == zero && text(row, Tds) == zero) {
        const Decimal remaining = bill->remaining();
        row[Amount] = DbValue(amountText(remaining < Decimal() ? Decimal() : remaining));
    }
    row[Balance] = DbValue(amountText(balanceAfter(row, bill->remaining())));
    return std::nullopt;
}

std::optional<Refusal> checkKasarAndTds(Connection &year, Rows &rows, int r, long long party)
{
    Row &row = rows[size_t(r)];
    if (text(row, BillNo).isEmpty())
        return std::nullopt;
    const ResultData b = year.fetch(QStringLiteral("Select Bill_amt,Rec_amt from a_mast where bill_no= ")
                                    + Sql_Value(DbValue(text(row, BillNo)), 200)
                                    + QStringLiteral(" and party = ") + QString::number(party)
                                    + QStringLiteral(" order by autotrno limit 1"));
    if (b.rows.empty())
        return std::nullopt;
    if (stored(b.rows[0][0]) < stored(b.rows[0][1]) + rowSum(row)) {
        row[Kasar] = DbValue(QString());
        row[Tds] = DbValue(QString());
        return refusal(AmountAboveBill, r, Amount);
    }
    return std::nullopt;
}

SaveCheck totalCheck(const Rows &rows, const Decimal &lineAmount)
{
    Decimal total;
    for (const Row &row : rows)
        total = total + cell(row, Amount);
    if (total > lineAmount)
        return SaveCheck::Mismatch;
    return total < lineAmount ? SaveCheck::Short : SaveCheck::Equal;
}

void saveLine(Connection &year, const Line &line, const Rows &rows, const AutoVoucherSettings &settings)
{
    const QDate date = QDate::fromString(line.date, QStringLiteral("dd/MM/yyyy"));
    const QString dateValue = SqlText::dateOrNull(date);
    const QString entryType = entryTypeOf(line.type);
    const QString lineKey = Sql_Value(DbValue(line.lineKey), 200);
    // The page's rows as written: each row's values, its bill's change, and
    // what its kasar and TDS move between the ledgers.
    QStringList inserted, billChanges, bills;
    // Each bill's key as the row names it, with the row's bill number, in the rows' order.
    std::vector<std::pair<QString, QString>> billsNamed;
    std::map<long long, Decimal> ledgerChanges;
    // A receipt's ("C") kasar and TDS go to their ledgers from the party, a
    // payment's ("D") back; a journal line's stay where they are.
    const int post = entryType == QLatin1String("C") ? 1 : -1;
    auto move = [&](long long ledger, const Decimal &amount) {
        auto [at, added] = ledgerChanges.try_emplace(ledger, amount);
        if (!added)
            at->second += amount;
    };
    for (const Row &row : rows) {
        if (text(row, BillNo).isEmpty())
            continue;
        const QString mark = text(row, Mark).trimmed().toUpper();
        const QString key = Sql_Value(DbValue(text(row, BillKey)), 200);
        const QString kasar = cell(row, Kasar).fixed(2);
        const QString tds = cell(row, Tds).fixed(2);
        inserted << u'(' + Sql_Value(DbValue(line.voucherKey), 200) + QStringLiteral(", ") + dateValue + QStringLiteral(", ")
                        + QString::number(line.party) + QStringLiteral(", ") + key + QStringLiteral(", ")
                        + Sql_Value(DbValue(text(row, BillNo)), 200) + QStringLiteral(", ") + Sql_Value(DbValue(mark), 200)
                        + QStringLiteral(", ") + lineKey + QStringLiteral(", ") + cell(row, Amount).fixed(2)
                        + QStringLiteral(", ") + kasar + QStringLiteral(", ") + tds + QStringLiteral(", ")
                        + (entryType.isEmpty() ? QStringLiteral("NULL") : Sql_Value(DbValue(entryType), 200))
                        + QStringLiteral(", ") + Sql_Value(DbValue(line.cheque), 200) + u')';
        billChanges << QStringLiteral("SELECT ") + key + QStringLiteral(", ")
                           + (rowSum(row) * Decimal(markSign(mark))).fixed(2);
        bills << key;
        billsNamed.emplace_back(text(row, BillKey), text(row, BillNo));
        if (entryType.isEmpty())
            continue;
        for (const auto &[ledger, amount] : {std::pair{settings.kapatAuto, Decimal::fromText(kasar)},
                                             std::pair{settings.tdsAuto, Decimal::fromText(tds)}}) {
            if (amount.isZero())
                continue;
            if (ledger != 0)
                move(ledger, amount * Decimal(post));
            move(line.party, amount * Decimal(-post));
        }
    }
    runDocumentSave(year, [&](DocumentSave &) {
        // Every row's bill is there before anything is written, and held to the
        // save's end: a bill another workstation deleted since the pick refuses
        // the save by its number, and a delete at the same moment waits for the
        // save and then finds the bill adjusted.
        if (!bills.isEmpty()) {
            QSet<QString> stored;
            for (const auto &r : year.fetch(QStringLiteral("SELECT autotrno FROM a_mast WHERE autotrno IN (")
                                            + bills.join(u',') + QStringLiteral(") ORDER BY autotrno FOR UPDATE"))
                                     .rows)
                stored.insert(r.front().toString().toUpper());
            for (const auto &[key, billNo] : billsNamed)
                if (!stored.contains(key.toUpper()))
                    throw DocumentRefused(NamedRows::notStoredWords(QStringLiteral("Bill No. ") + billNo.trimmed()));
        }
        // The stored rows come out of their bills, unless the page's opening took
        // them out already (a line the lock reset put back meanwhile has them in
        // the bills again), and the new rows go in: one change per bill.
        QStringList statements;
        QStringList billParts{
            QStringLiteral("SELECT bautotrno AS k, -CASE WHEN TRIM(plflag) = 'P' THEN 1 ELSE -1 END * (IFNULL(rec_amt, 0) + "
                           "IFNULL(kapatamt, 0) + IFNULL(tdsamt, 0)) AS d FROM b_mast WHERE trsubtrno = ")
            + lineKey + QStringLiteral(" AND NOT EXISTS (SELECT 1 FROM B_MastOpen o WHERE o.trsubtrno = ") + lineKey
            + u')'};
        billParts << billChanges;
        statements << QStringLiteral("UPDATE a_mast a JOIN (SELECT k, SUM(d) AS d FROM (") + billParts.join(QStringLiteral(" UNION ALL "))
                          + QStringLiteral(") AS v GROUP BY k) b ON a.autotrno = b.k "
                                           "SET a.rec_amt = ROUND(IFNULL(a.rec_amt, 0) + b.d, 2)");
        // The stored rows' kasar and TDS taken back by their own kind, a receipt's
        // or a payment's, whatever the voucher's type is now, and the new rows'
        // posted: one change per ledger. A ledger a row moves counts its Null
        // balance as 0, as the voucher store beside it does.
        statements << QStringLiteral("UPDATE master m JOIN (SELECT ledger, SUM(amount) AS amount FROM (")
                          + storedKasarAndTdsTakenBack(lineKey, settings) + ledgerChangeRows(ledgerChanges)
                          + QStringLiteral(") AS v GROUP BY ledger) c ON m.autotrno = c.ledger "
                                           "SET m.cl_bal = ROUND(IFNULL(m.cl_bal, 0) + c.amount, 2)");
        statements << QStringLiteral("DELETE FROM B_MastOpen WHERE trsubtrno = ") + lineKey;
        statements << QStringLiteral("Delete from b_mast where trsubtrno = ") + lineKey;
        if (!inserted.isEmpty())
            statements << QStringLiteral("insert into b_mast (Autotrno, tr_date, party, bautotrno, bill_no, plflag, trsubtrno, "
                                         "rec_amt, kapatamt, tdsamt, EntryType, cheque) values ")
                              + inserted.join(QStringLiteral(", "));
        year.executeEach(statements.join(QStringLiteral(";\n")));
    });
}

void Amaster_PostBack(Connection &year, const QString &lineKey)
{
    moveStoredRows(year, lineKey, +1);
}

void cancelLine(Connection &year, const QString &lineKey)
{
    runDocumentSave(year, [&](DocumentSave &) {
        // A line the lock reset put back meanwhile is stored already.
        if (year.execute(QStringLiteral("DELETE FROM B_MastOpen WHERE trsubtrno = ") + Sql_Value(DbValue(lineKey), 200)) > 0)
            Amaster_PostBack(year, lineKey);
    });
}

int putBackOpenLines(Connection &year, const QString &voucherKey)
{
    const ResultData open = year.fetch(QStringLiteral("select trsubtrno from B_MastOpen")
                                       + (voucherKey.isEmpty()
                                              ? QString()
                                              : QStringLiteral(" where Autotrno = ") + Sql_Value(DbValue(voucherKey), 200))
                                       + QStringLiteral(" order by trsubtrno for update"));
    int back = 0;
    for (const auto &row : open.rows) {
        const QString lineKey = row[0].toString();
        if (year.execute(QStringLiteral("DELETE FROM B_MastOpen WHERE trsubtrno = ") + Sql_Value(DbValue(lineKey), 200)) > 0) {
            Amaster_PostBack(year, lineKey);
            ++back;
        }
    }
    return back;
}

QString lineNotStored(const QString &adjustment)
{
    const QString line = adjustment + QStringLiteral(".trsubtrno");
    return line + QStringLiteral(" is not null and ") + line
           + QStringLiteral(" <> '' and not exists (select 1 from mast_trm l where l.mauto = ") + line + u')';
}

void takeBackKasarAndTds(Connection &year, const QString &lineKey, const AutoVoucherSettings &settings)
{
    std::vector<BillAdjustment> receipts, payments;
    for (const BillAdjustment &a : lineAdjustments(year, lineKey))
        (a.entryType == QLatin1String("C") ? receipts : payments).push_back(a);
    for (const auto &[rowsOfKind, type] : {std::pair{&receipts, QStringLiteral("CR")}, std::pair{&payments, QStringLiteral("CP")}}) {
        Kapat_Post(*rowsOfKind, takeBackDirection(type), settings, year);
        TDS_Post(*rowsOfKind, takeBackDirection(type), settings, year);
    }
}

QStringList unsavedLines(Connection &year, const QString &voucherKey)
{
    QStringList lines;
    for (const auto &row : year.fetch(QStringLiteral("select distinct b.trsubtrno from b_mast b where b.Autotrno = ")
                                      + Sql_Value(DbValue(voucherKey), 200) + QStringLiteral(" and ")
                                      + lineNotStored(QStringLiteral("b")) + QStringLiteral(" order by b.trsubtrno"))
                               .rows)
        lines << row.front().toString();
    return lines;
}

void takeBackUnsavedLine(Connection &year, const QString &lineKey, const AutoVoucherSettings &settings)
{
    const bool open = year.execute(QStringLiteral("DELETE FROM B_MastOpen WHERE trsubtrno = ") + Sql_Value(DbValue(lineKey), 200))
                      > 0;
    if (!open)
        moveStoredRows(year, lineKey, -1);
    takeBackKasarAndTds(year, lineKey, settings);
    year.execute(QStringLiteral("Delete from b_mast where trsubtrno = ") + Sql_Value(DbValue(lineKey), 200));
}

QStringList adjustmentsWithoutLine(Connection &year)
{
    return differenceLines(year.fetch(
        QStringLiteral("select b.trsubtrno as line_not_saved, b.Autotrno as voucher, b.bill_no, b.rec_amt, b.kapatamt, "
                       "b.tdsamt from b_mast b where ")
        + lineNotStored(QStringLiteral("b"))
        + QStringLiteral(" and not exists (select 1 from B_MastOpen o where o.trsubtrno = b.trsubtrno) "
                         "and not exists (select 1 from mast_tra h where h.autotrno = b.Autotrno and ")
        + VoucherQueries::voucherHeld(year, QStringLiteral("h")) + QStringLiteral(") order by b.trsubtrno, b.bill_no")));
}

}  // namespace BillAdjustments
