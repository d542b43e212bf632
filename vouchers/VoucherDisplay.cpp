/*
 * Works out the values the voucher window shows, starting from what was shown before, so a field
 * that is not set here keeps its earlier content. Fill_Entry takes the header row's fields, the
 * ledger, its balance and the lines, then calls Type_chk and Doc_Type for what follows from the
 * type and the book. Type_chk has to come first because Doc_Type reads the debitHeader it sets.
 * Doc_Type may then replace the header ledger with the book's own.
 */
#include "VoucherDisplay.h"

#include "common/RecordLookups.h"
#include "common/SqlLiterals.h"
#include "platform/DateCheckingObject.h"
#include "platform/NumberFormat.h"
#include "platform/db/Connection.h"
#include "platform/db/Recordset.h"
#include "vouchers/VoucherTypes.h"

namespace {

// found tells a ledger that is gone from one whose code or name is empty. Callers replace the
// shown name only when it is true.
struct LedgerRow {
    bool found = false;
    QString code;
    QString name;
};

LedgerRow ledgerById(Connection &year, const DbValue &id,
                     const QHash<long long, VoucherLines::ShownLedger> *known = nullptr)
{
    LedgerRow l;
    // An id that the map lacks is not taken as gone; it falls through to the query.
    if (known && !id.isNull()) {
        const auto k = known->constFind(id.toLongLong());
        if (k != known->constEnd()) {
            l.found = true;
            l.code = k->code;
            l.name = k->name;
            return l;
        }
    }
    const ResultData d = year.fetch(QStringLiteral("select ac_code, ac_name from master where autotrno = ")
                                    + Sql_Value(id, 3).trimmed());
    if (!d.rows.empty()) {
        l.found = true;
        l.code = d.rows[0][0].toString();
        l.name = d.rows[0][1].toString();
    }
    return l;
}

// The balance of the first ledger that carries the code, as the window's ledger
// list would find it; none when no ledger has it.
std::optional<DbValue> balanceByCode(Connection &year, const QString &code)
{
    const ResultData d = year.fetch(QStringLiteral("select cl_bal from master where ac_code = ")
                                    + Sql_Value(DbValue(code), 200) + QStringLiteral(" order by autotrno limit 1"));
    if (d.rows.empty())
        return std::nullopt;
    return d.rows[0][0];
}

// The number box's text: the stored number written as a whole number ("0").
QString numberText(const DbValue &number)
{
    const QString t = number.toString().trimmed();
    // Text that does not parse as a number is shown trimmed, not turned into 0.
    if (const std::optional<Decimal> n = Decimal::parse(t))
        return formatNumber(*n, QStringLiteral("0"));
    return t;
}

}  // namespace

QString dateBoxText(const DbValue &date)
{
    const QDate d = date.toDate();
    return d.isValid() ? DateCheckingObject::text(d) : QStringLiteral("  /  /    ");
}

QString balanceText(const DbValue &balance)
{
    return formatNumber(balance.toDecimal(), QStringLiteral("0.00"));
}

void Type_chk(VoucherShown &shown)
{
    const std::optional<VoucherType> t = voucherType(shown.type);
    if (!t) {
        // For a type outside the list only the heading changes; the entry letter, side and balance
        // visibility stay as they came in.
        shown.title = QString::fromLatin1(OtherTypeTitle);
        return;
    }
    shown.title = t->title;
    shown.entryLetter = t->entryLetter;
    shown.debitHeader = t->debitHeader;
    shown.balanceShown = t->balanceShown;
}

// Works in two passes: first the caption and line side from the type alone, then the ledger from
// the book's row. Each early return in between leaves the first pass's values standing.
void Doc_Type(Connection &year, Recordset &books, VoucherShown &shown, const QString &formMode,
              const QHash<long long, VoucherLines::ShownLedger> *known)
{
    const bool journal = shown.type == QLatin1String("MJ");
    const bool adding = formMode == QLatin1String("ADD");
    shown.lineSide.clear();
    if (!journal) {
        shown.ledgerCaption = shown.debitHeader ? QStringLiteral("Debit Code ") : QStringLiteral("Credit Code ");
        if (adding) {
            // Lines stand opposite the header ledger: a debit header gives new lines C, a credit
            // header D.
            shown.lineSide = shown.debitHeader ? QStringLiteral("C") : QStringLiteral("D");
            shown.lineSideOnFirstRow = shown.debitHeader;
        }
    } else if (adding) {
        shown.lineSide = QStringLiteral("C");
        shown.lineSideOnFirstRow = false;
    }
    shown.bankColumns = shown.type == QLatin1String("BR");
    shown.bookMissing = false;
    if (shown.book.trimmed().isEmpty())
        return;
    // With no book rows loaded there is nothing to check against, so bookMissing stays false.
    if (!books.isOpen() || books.recordCount() == 0)
        return;
    if (!Find_Record(QStringLiteral("code"), books, QStringLiteral("S"), shown.book)) {
        shown.bookMissing = true;
        return;
    }
    // The book's row, found as the search above found it.
    books.moveFirst();
    // The match ignores case and outer blanks. The caller's set is moved by this search and stays
    // on the row found.
    while (!books.eof() && books.value(QStringLiteral("Code")).toString().trimmed().compare(shown.book.trimmed(), Qt::CaseInsensitive) != 0)
        books.moveNext();
    // A book without an Ac_Code brings no ledger of its own, so the one already shown stands.
    if (books.eof() || books.value(QStringLiteral("Ac_Code")).toString().trimmed().isEmpty())
        return;
    // A journal has its book checked above but takes no header ledger from it.
    if (journal)
        return;
    const LedgerRow l = ledgerById(year, books.value(QStringLiteral("AutoTrNo")), known);
    shown.ledgerCode = l.code;
    if (l.found)
        shown.ledgerName = l.name;
    shown.ledgerCaption = shown.debitHeader ? QStringLiteral("Debit Code ") : QStringLiteral("Credit Code ");
    if (adding) {
        shown.lineSide = shown.debitHeader ? QStringLiteral("C") : QStringLiteral("D");
        // Undoes the first pass, which picks the first row for a debit header: once the book has
        // supplied a ledger, the side goes to the current row.
        shown.lineSideOnFirstRow = false;
    }
}

VoucherShown Fill_Entry(Connection &year, const Recordset &header, Recordset &books, VoucherShown shown,
                        const QString &formMode, long long keyedCount, const VoucherLines::StoredShown *stored)
{
    shown.voucherKey = header.value(QStringLiteral("autotrno")).toString();
    shown.id = header.value(QStringLiteral("id")).toLongLong();
    shown.type = header.value(QStringLiteral("typetra")).toString();
    shown.book = header.value(QStringLiteral("fd_type")).toString();

    const DbValue dbAcc = header.value(QStringLiteral("db_acc"));
    const DbValue crAcc = header.value(QStringLiteral("cr_acc"));
    const DbValue ledger = !dbAcc.isNull() ? dbAcc : crAcc;
    // A save's answer holds the header ledger unless it is gone.
    std::optional<VoucherLines::ShownLedger> headerLedger;
    if (!ledger.isNull() && stored) {
        // value() answers an empty ledger for an id the map lacks. The code box is then emptied,
        // while the contains test below keeps the earlier name.
        headerLedger = stored->ledgers.value(ledger.toLongLong());
        shown.ledgerCode = headerLedger->code;
        if (stored->ledgers.contains(ledger.toLongLong()))
            shown.ledgerName = headerLedger->name;
    } else if (!ledger.isNull()) {
        const LedgerRow l = ledgerById(year, ledger);
        shown.ledgerCode = l.code;
        if (l.found)
            shown.ledgerName = l.name;
    }
    shown.narration = header.value(QStringLiteral("tr_des")).toString();
    shown.date = dateBoxText(header.value(QStringLiteral("tr_date")));
    shown.amount = formatNumber(header.value(QStringLiteral("amount")).toDecimal(), QStringLiteral("0.00"));
    shown.number = numberText(header.value(QStringLiteral("tr_no")));
    if (!shown.ledgerCode.isEmpty()) {
        // headerLedger is set only from a save's answer, so its balance serves without a query.
        // Otherwise the balance is looked up by code, and a code no ledger carries leaves the
        // earlier one.
        if (headerLedger)
            shown.balance = balanceText(headerLedger->balance);
        else if (const std::optional<DbValue> balance = balanceByCode(year, shown.ledgerCode))
            shown.balance = balanceText(*balance);
    }
    shown.lines = stored ? stored->lines : VoucherLines::load(year, VoucherLines::ofVoucher(shown.voucherKey));
    Type_chk(shown);
    // Passing the save's ledgers spares a query when the book's ledger is among them.
    Doc_Type(year, books, shown, formMode, stored ? &stored->ledgers : nullptr);
    shown.recordCount = QStringLiteral("Total Records : ") + QString::number(keyedCount);
    return shown;
}

// Touches header values only: the voucher key, id, lines and the type's settings remain as they
// were.
void Clear_Entry(VoucherShown &shown)
{
    shown.type.clear();
    shown.book.clear();
    shown.ledgerCode.clear();
    shown.narration.clear();
    shown.date = QStringLiteral("  /  /    ");
    shown.number = QStringLiteral("0");
    shown.amount = QStringLiteral("0.00");
    shown.balance = QStringLiteral("0.00");
}
