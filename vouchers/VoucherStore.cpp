#include "VoucherStore.h"

#include "common/DocumentSave.h"
#include "common/Gates.h"
#include "common/InputChecks.h"
#include "common/Posting.h"
#include "common/RowEditLock.h"
#include "common/SqlLiterals.h"
#include "common/StoreSteps.h"
#include "common/TextLimits.h"
#include "platform/DateCheckingObject.h"
#include "platform/NumberFormat.h"
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/SqlText.h"
#include "vouchers/BillAdjustments.h"
#include "vouchers/VoucherCallPoints.h"
#include "vouchers/VoucherEntry.h"
#include "vouchers/VoucherHeader.h"
#include "vouchers/VoucherQueries.h"
#include "vouchers/VoucherTypes.h"

#include <QDateTime>
#include <QHash>
#include <QSet>

#include <algorithm>
#include <map>

namespace VoucherStore {

using namespace VoucherLines;

namespace {

// A voucher's amount as mast_tra and mast_trm keep it; its ledgers and the bill a
// journal line raises (BillFollow) take the same, so none differs by a paisa.
Decimal posted(const Decimal &amount)
{
    return amount.rounded(2, RoundingFor::Stored);
}

// Texts as the list of an "in (...)": each quoted, comma-separated.
template <typename Texts>
QString quotedList(const Texts &texts)
{
    QStringList list;
    for (const QString &t : texts)
        list << Sql_Value(DbValue(t), 200);
    return list.join(u',');
}

// A text cell written as the column's text: an empty cell is an empty text, not Null.
QString textCell(const std::vector<DbValue> &row, int column)
{
    const QString t = row[size_t(column)].toString();
    return t.isEmpty() ? QStringLiteral("''") : Sql_Value(DbValue(t), 200);
}

long long wholeNumber(const DbValue &cell)
{
    return VoucherEntry::cellAmount(cell).toLongLong(RoundingFor::Truncation);
}

Decimal balanceOf(Connection &year, long long ledgerId)
{
    const ResultData r = year.fetch(QStringLiteral("select cl_bal from master where autotrno = ") + QString::number(ledgerId));
    return r.rows.empty() ? Decimal() : r.rows.front().front().toDecimal();
}

// The changes of several ledgers in one statement, the ledgers in the order of
// their ids so that two saves on shared ledgers lock them in the same order. A
// change of 0 is left out, but for the ledger `always` names: a header posting
// writes its ledger's balance even at 0 (a Null balance becomes 0.00).
QString balancesStatement(const std::map<long long, Decimal> &changes, std::optional<long long> always = {})
{
    std::map<long long, Decimal> moved;
    for (const auto &[ledger, change] : changes)
        if (!change.isZero() || ledger == always)
            moved.emplace(ledger, change);
    return ledgerBalancesStatement(moved, NullBalance::CountsAsZero);
}

void moveBalances(Connection &year, const std::map<long long, Decimal> &changes, std::optional<long long> always = {})
{
    const QString sql = balancesStatement(changes, always);
    if (!sql.isEmpty())
        year.execute(sql);
}

// The header ledger's posting of a bank or cash voucher as saved: plus for a
// receipt ("ADD"), minus otherwise, the amount without its sign.
Decimal headerPosting(const QString &stage, const Decimal &amount)
{
    const Decimal a = amount.abs();
    return stage == QLatin1String("ADD") ? a : -a;
}

// The stored lines' postings, and the header ledger's posting when there is one,
// moved by sign in one statement: -1 takes them out, +1 puts them back.
void moveStoredPostings(Connection &year, const QString &voucherKey, std::optional<std::pair<long long, Decimal>> header,
                        int sign)
{
    // A credit ("C" exactly) lowered its ledger when posted, every other line raised it.
    QString posted = QStringLiteral("select code, CASE WHEN BINARY crdb = 'C' THEN -1 ELSE 1 END * IFNULL(amount,0) as moved "
                                    "from mast_trm where autotrno = ")
                     + Sql_Value(DbValue(voucherKey), 200) + QStringLiteral(" and code is not null");
    if (header)
        posted += QStringLiteral(" union all select ") + QString::number(header->first) + QStringLiteral(", ")
                  + relativeAmountText(header->second);
    year.execute(ledgerSumsStatement(posted, sign, NullBalance::CountsAsZero));
}

// The header row as stored, read under its lock for the rest of the unit of work.
struct StoredHeader {
    QString key;
    QString type;
    DbValue dbAcc;
    DbValue crAcc;
    Decimal amount;
    long long inEdit = 0;
    bool journalRows = false;  // it feeds automatic journals (read when asked)
};

// The columns of a StoredHeader read from mast_tra h, and, when the journals'
// settings are given, whether the voucher has adjustment rows the automatic
// journals follow.
QString headerColumns(const AutoVoucherSettings *journals)
{
    QString columns = QStringLiteral("h.autotrno, h.typetra, h.db_acc, h.cr_acc, h.amount, IFNULL(h.InEdit,0)");
    const QString rows =
        journals ? VoucherCallPoints::calls().automaticJournalRows(*journals, QStringLiteral("h.autotrno")) : QString();
    return columns + u',' + (rows.isEmpty() ? QStringLiteral("0") : rows);
}

StoredHeader headerOf(const std::vector<DbValue> &row)
{
    StoredHeader h;
    h.key = row[0].toString();
    h.type = row[1].toString();
    h.dbAcc = row[2];
    h.crAcc = row[3];
    h.amount = row[4].toDecimal();
    h.inEdit = row[5].toLongLong();
    h.journalRows = row[6].toInt() != 0;
    return h;
}

std::optional<StoredHeader> lockHeader(Connection &year, long long id, bool forUpdate = true,
                                       const AutoVoucherSettings *journals = nullptr)
{
    const ResultData r = year.fetch(QStringLiteral("select ") + headerColumns(journals) + QStringLiteral(" from mast_tra h where id = ")
                                    + QString::number(id) + (forUpdate ? QStringLiteral(" for update") : QString()));
    if (r.rows.empty())
        return std::nullopt;
    return headerOf(r.rows.front());
}

// What a save reads before it writes, in one statement: the ledgers of the
// codes it names with their balances; for an edit the header row and its stored
// lines; and whether the voucher's adjustments feed automatic journals. Every
// writer of vouchers, bills and balances saves in the year's turn, which the
// save holds: what it reads stays as read until it commits. The ledgers are
// locked besides, against a writer outside the turn.
struct SaveRead {
    std::optional<StoredHeader> header;  // an edit's stored header row
    QStringList lineKeys;                // its stored lines' keys, in key order
    // Their ledgers and bank marks by key: code, bank_date, bank_flg, bankto_date, bankto_flg.
    QHash<QString, std::vector<DbValue>> marks;
    QHash<QString, long long> ids;       // the first ledger of each code
    QHash<long long, DbValue> balances;  // their balances before the save
    bool journalRows = false;
};

SaveRead readForSave(DocumentSave &unit, const AutoVoucherSettings &journals, long long id, bool adding,
                     const QString &newKey, const QSet<QString> &codes)
{
    const VoucherCallPoints::Calls &calls = VoucherCallPoints::calls();
    // The ledgers are held to the save's end (each part of the read locks its own
    // rows): a ledger another workstation deleted before is not found, and a
    // delete at the same moment waits for the save and then finds the voucher.
    const QString ledgerRows =
        QStringLiteral(" from master where ac_code in (") + quotedList(codes) + QStringLiteral(") for update");
    SaveRead read;
    // The ledgers' rows: code, id, balance. Rows come in no order; a code two
    // ledgers share names the older one, the lower id.
    auto takeLedger = [&](const DbValue &code, const DbValue &ledgerId, const DbValue &balance) {
        const long long ledger = ledgerId.toLongLong();
        read.balances.insert(ledger, balance);
        // The server compares codes without regard to case; the operator's text is the key.
        const QString text = code.toString();
        for (const QString &c : codes) {
            if (c.compare(text, Qt::CaseInsensitive) != 0)
                continue;
            const auto known = read.ids.constFind(c);
            if (known == read.ids.constEnd() || ledger < *known)
                read.ids.insert(c, ledger);
        }
    };
    // The year's turn is taken by the read's first part, which the server runs
    // before the others: the rows read are as the turn leaves them.
    const QString turn = QStringLiteral("(select 'T', ") + unit.turnExpression();
    if (adding) {
        const QString journalRows = calls.automaticJournalRows(journals, Sql_Value(DbValue(newKey), 200));
        const ResultData r = unit.fetchTakingTurn(turn + QStringLiteral(", null, null, null) union all (select 'M', ac_code, autotrno, cl_bal, ")
                                        + (journalRows.isEmpty() ? QStringLiteral("0") : journalRows) + ledgerRows + u')');
        unit.turnTaken(r.rows.front()[1]);
        for (size_t i = 1; i < r.rows.size(); ++i) {
            const auto &row = r.rows[i];
            takeLedger(row[1], row[2], row[3]);
            read.journalRows = row[4].toInt() != 0;
        }
        return read;
    }
    // One column set for both parts: kind, key or code, type, db_acc or ledger
    // id, cr_acc, amount or balance, InEdit, journal rows, line key, and a line's
    // ledger and bank marks. The header is found by a range of its id, not by the
    // id: a row found by its whole key is read while the server plans the
    // statement, before the turn is held.
    const QString n = QString::number(id);
    const ResultData r = unit.fetchTakingTurn(
        turn + QStringLiteral(", null, null, null, null, null, null, null, null, null, null, null, null) union all (select 'H', ")
        + headerColumns(&journals)
        + QStringLiteral(", l.mauto, l.code, l.bank_date, l.bank_flg, l.bankto_date, l.bankto_flg from mast_tra h left join "
                         "mast_trm l on l.autotrno = h.autotrno where h.id >= ")
        + n + QStringLiteral(" and h.id <= ") + n
        + QStringLiteral(") union all (select 'M', ac_code, null, autotrno, null, cl_bal, null, 0, null, null, null, null, "
                         "null, null")
        + ledgerRows + u')');
    unit.turnTaken(r.rows.front()[1]);
    for (size_t i = 1; i < r.rows.size(); ++i) {
        const auto &row = r.rows[i];
        if (row[0].toString() == QLatin1String("H")) {
            if (!read.header) {
                // h.autotrno, h.typetra, h.db_acc, h.cr_acc, h.amount, InEdit, journal rows
                read.header = headerOf({row[1], row[2], row[3], row[4], row[5], row[6], row[7]});
                read.journalRows = read.header->journalRows;
            }
            if (!row[8].isNull()) {
                read.lineKeys << row[8].toString();
                read.marks.insert(row[8].toString(), {row[9], row[10], row[11], row[12], row[13]});
            }
            continue;
        }
        takeLedger(row[1], row[3], row[5]);
    }
    read.lineKeys.sort();
    return read;
}

// Of an edit's stored lines taken off the grid, those whose removal gives
// something back to bills. Asked only when lines were taken off.
QSet<QString> linesWithBills(Connection &year, const QStringList &removed)
{
    QSet<QString> withBills;
    const QString billRows = VoucherCallPoints::calls().lineBillRows(QStringLiteral("l.mauto"));
    if (removed.isEmpty() || billRows.isEmpty())
        return withBills;
    const ResultData r = year.fetch(QStringLiteral("select l.mauto from mast_trm l where l.mauto in (")
                                    + quotedList(removed) + QStringLiteral(") and ") + billRows);
    for (const auto &row : r.rows)
        withBills.insert(row.front().toString());
    return withBills;
}

// A stored bank or cash voucher's header ledger (cr_acc, else db_acc); none for a
// journal, a row without a type and a header without a ledger.
std::optional<long long> storedHeaderLedger(const StoredHeader &h)
{
    if (h.type.isEmpty() || h.type == QLatin1String("MJ"))
        return std::nullopt;
    const DbValue &ledger = h.crAcc.isNull() ? h.dbAcc : h.crAcc;
    if (ledger.isNull())
        return std::nullopt;
    return ledger.toLongLong();
}

// Takes the stored voucher out of its ledgers (sign -1) or puts it back (+1), the
// header ledger and the lines' in one statement. Answers the header ledger's
// balance after, when asked and the voucher has one.
std::optional<Decimal> moveStored(Connection &year, const StoredHeader &h, int sign, bool answerBalance = true)
{
    const std::optional<long long> ledger = storedHeaderLedger(h);
    std::optional<std::pair<long long, Decimal>> header;
    if (ledger)
        header = std::make_pair(*ledger, headerPosting(Find_Stg(h.type), h.amount));
    moveStoredPostings(year, h.key, header, sign);
    if (!ledger || !answerBalance)
        return std::nullopt;
    return balanceOf(year, *ledger);
}

// Kasar, TDS, depreciation and closing journals are the program's own.
bool protectedKey(const QString &key, const QString &yearShort)
{
    return protectedVoucher(key, yearShort) != ProtectedVoucher::None;
}

// An edit's hold on a voucher: its InEdit and the server lock of its row, held by
// the workstation's session, so that the edit of a workstation that stopped holds
// nothing (see RowEditLock).
const QString HeaderTable = QStringLiteral("mast_tra");

bool takeRow(Connection &year, long long id)
{
    return year.execute(QStringLiteral("update mast_tra set InEdit = 1 where id = ") + QString::number(id)
                        + QStringLiteral(" and (InEdit = 0 or InEdit is null)"))
           == 1;
}

// A line as it is written: the grid's row with its ledger's id.
struct LineToWrite {
    std::vector<DbValue> row;
    long long ledgerId = 0;
    Decimal amount;
    QString side;
};

QString headerSql(const Header &h, long userId, const QString &key, long long ledgerId)
{
    const QDate date = DateCheckingObject::parse(h.date);
    const QString month = date.isValid() ? date.toString(QStringLiteral("MM")) : h.date.mid(3, 2);
    const QString now = QDateTime::currentDateTime().toString(QStringLiteral("yyyy/MM/dd HH:mm:ss"));
    const QString ledger = QString::number(ledgerId);
    QString sql = h.adding ? QStringLiteral("update mast_tra set autotrno = ") + Sql_Value(DbValue(key), 200) + u','
                           : QStringLiteral("update mast_tra set ");
    if (h.type == QLatin1String("MJ") || h.debitHeader)
        sql += QStringLiteral(" db_acc = ") + ledger + QStringLiteral(", cr_acc = null,");
    else
        sql += QStringLiteral(" cr_acc = ") + ledger + QStringLiteral(", db_acc = null,");
    sql += QStringLiteral("typetra = ") + Sql_Value(DbValue(h.type), 200) + QStringLiteral(",tr_date = ")
           + SqlText::dateOrNull(date) + QStringLiteral(",entry_code = ")
           + Sql_Value(DbValue(h.entryLetter), 200) + QStringLiteral(",tr_no = ") + Sql_Value(DbValue(h.number), 200)
           + QStringLiteral(",tr_des =") + Sql_Value(DbValue(h.narration), 200) + QStringLiteral(",amount = ")
           + posted(h.amount).toString() + QStringLiteral(",fd_type =") + Sql_Value(DbValue(h.book), 200)
           + QStringLiteral(",trmnthc =") + Sql_Value(DbValue(month), 200)
           + QStringLiteral(",trmnth = ") + QString::number(month.toInt()) + QStringLiteral(",InEdit = 0,");
    if (h.adding)
        sql += QStringLiteral("AddUser = ") + QString::number(userId) + QStringLiteral(",AddDateTime = '") + now;
    else
        sql += QStringLiteral("EditUser = ") + QString::number(userId) + QStringLiteral(",EditDateTime = '") + now;
    return sql + QStringLiteral("' where id =") + QString::number(h.id);
}

QString lineValues(const LineToWrite &l, const Header &h, const QString &key, long long headerLedger)
{
    const std::vector<DbValue> &r = l.row;
    const QDate date = DateCheckingObject::parse(h.date);
    const QString month = date.toString(QStringLiteral("MM"));
    auto dateCell = [&](int column) { return SqlText::dateOrNull(r[size_t(column)].toDate()); };
    // A new line's transfer is uncleared (-1); a line written again keeps its marks.
    const QString banktoFlag = r[BanktoFlag].toString().trimmed().isEmpty()
                                   ? QStringLiteral("-1")
                                   : QString::number(wholeNumber(r[BanktoFlag]));
    QStringList v{QString::number(headerLedger),
                  l.amount.toString(),
                  textCell(r, Number),
                  Sql_Value(DbValue(h.type), 200),
                  Sql_Value(DbValue(h.entryLetter), 200),
                  Sql_Value(DbValue(key), 200),
                  QString::number(l.ledgerId),
                  SqlText::dateOrNull(date),
                  QString::number(month.toInt()),
                  Sql_Value(DbValue(month), 200),
                  Sql_Value(DbValue(h.number), 200),
                  Sql_Value(DbValue(l.side), 200),
                  textCell(r, Narration),
                  textCell(r, PayMode),
                  textCell(r, BankName),
                  textCell(r, Branch),
                  textCell(r, Cheque),
                  Sql_Value(DbValue(r[LineKey].toString()), 200),
                  QStringLiteral("1"),
                  dateCell(BankDate),
                  QString::number(wholeNumber(r[BankFlag])),
                  dateCell(BanktoDate),
                  banktoFlag,
                  QString::number(wholeNumber(r[SerialNo]))};
    return u'(' + v.join(u',') + u')';
}

const char *const LineColumns =
    " amount, tr_no, typetra, entry_code, autotrno, code, tr_date, trmnth, trmnthc, mtr_no, crdb, tr_des, modepay, "
    "bankname, branch, cheque, mauto, bankto_bank, bank_date, bank_flg, bankto_date, bankto_flg, srno) values ";

QString lineUpdate(const LineToWrite &l, const Header &h)
{
    // A line with an excise serial keeps its row and serial; the rest follows the grid.
    const std::vector<DbValue> &r = l.row;
    return QStringLiteral("update mast_trm set amount = ") + l.amount.toString() + QStringLiteral(", tr_no = ")
           + textCell(r, Number) + QStringLiteral(", code = ") + QString::number(l.ledgerId) + QStringLiteral(", crdb = ")
           + Sql_Value(DbValue(l.side), 200) + QStringLiteral(", tr_des = ") + textCell(r, Narration)
           + QStringLiteral(", modepay = ")
           + textCell(r, PayMode) + QStringLiteral(", bankname = ") + textCell(r, BankName) + QStringLiteral(", branch = ")
           + textCell(r, Branch) + QStringLiteral(", cheque = ") + textCell(r, Cheque) + QStringLiteral(", tr_date = ")
           + SqlText::dateOrNull(DateCheckingObject::parse(h.date))
           + QStringLiteral(", mtr_no = ") + Sql_Value(DbValue(h.number), 200) + QStringLiteral(" where mauto = ")
           + Sql_Value(DbValue(r[LineKey].toString()), 200);
}

// What the voucher window refuses, refused again before anything is written, so
// that no caller stores a voucher the window would not: a date that is no date
// or lies outside the year, an amount that is no number, a text longer than its
// column.
std::optional<QString> refusalBeforeWriting(Connection &year, const YearContext &context, const Header &h,
                                            const Rows &grid)
{
    const QDate date = DateCheckingObject::parse(h.date);
    if (!date.isValid())
        return QString::fromLatin1(VoucherHeader::InvalidDate);
    if (const std::optional<QString> outside = outsideYearRefusal(date, context))
        return outside;
    struct Text {
        const char *column;
        const char *field;
        QString text;
    };
    auto tooLong = [&year](const char *table, const std::initializer_list<Text> &texts, const QString &where) {
        for (const Text &t : texts)
            if (const std::optional<QString> refused = TextLimits::refusal(
                    year, QString::fromLatin1(table), QString::fromLatin1(t.column), t.text, QString::fromLatin1(t.field)))
                return std::optional<QString>(where + *refused);
        return std::optional<QString>();
    };
    if (const std::optional<QString> refused = tooLong(
            "mast_tra", {{"tr_no", "The voucher number", h.number}, {"tr_des", "The narration", h.narration},
                         {"fd_type", "The book", h.book}},
            QString()))
        return refused;
    for (size_t r = 0; r < grid.size(); ++r) {
        const std::vector<DbValue> &row = grid[r];
        const QString where = QStringLiteral("Line %1: ").arg(r + 1);
        const QString amount = row[Amount].toString();
        if (!isReadableFigure(amount))
            return where + unreadableFigureMessage(amount);
        if (const std::optional<QString> refused =
                tooLong("mast_trm",
                        {{"tr_no", "Tr. No", row[Number].toString()}, {"tr_des", "Trans. Desc", row[Narration].toString()},
                         {"modepay", "PayMode", row[PayMode].toString()}, {"bankname", "Bank Name", row[BankName].toString()},
                         {"branch", "Branch Name", row[Branch].toString()}, {"cheque", "Cheque No.", row[Cheque].toString()}},
                        where))
            return refused;
    }
    return std::nullopt;
}

// The voucher as the window shows it after the save, read once everything of it
// is written, in one statement: its lines with their ledgers, the header row,
// and the ledgers of the header and of its book. Each part fills its own
// columns and leaves the others Null, so every column keeps its table's type.
void readSaved(Connection &year, const Header &h, const QString &key, long long headerLedger, Saved &saved)
{
    const int lineColumns = ColumnCount;
    const QStringList headerColumns{QStringLiteral("id"),     QStringLiteral("autotrno"), QStringLiteral("typetra"),
                                    QStringLiteral("fd_type"), QStringLiteral("db_acc"),   QStringLiteral("cr_acc"),
                                    QStringLiteral("tr_des"), QStringLiteral("tr_date"),  QStringLiteral("amount"),
                                    QStringLiteral("tr_no")};
    auto nulls = [](int n) { return QStringList(n, QStringLiteral("null")).join(u','); };
    // The first part names the columns; the header's are named apart from the lines'.
    QStringList headerNames;
    for (const QString &c : headerColumns)
        headerNames << QStringLiteral("null as h_") + c;
    QString sql =
        QStringLiteral("(select 'L' as kind, ") + shownColumns() + u',' + headerNames.join(u',')
        + QStringLiteral(", null as ledger") + shownFrom() + QStringLiteral(" where t.autotrno = ")
        + Sql_Value(DbValue(key), 200) + QStringLiteral(") union all (select 'H', ") + nulls(lineColumns) + u','
        + headerColumns.join(u',') + QStringLiteral(", null from mast_tra where id = ") + QString::number(h.id)
        + u')';
    // The ledgers, each by its id: the header's, and the book's.
    const QString ledgerColumns =
        QStringLiteral(" union all (select 'G', null, m.ac_code, m.ac_name, null, null, (select b.cl_bal from master b "
                       "where b.ac_code = m.ac_code order by b.autotrno limit 1), ")
        + nulls(ColumnCount - 1 - ClosingBalance) + u',' + nulls(int(headerColumns.size())) + QStringLiteral(", m.autotrno");
    sql += ledgerColumns + QStringLiteral(" from master m where m.autotrno = ") + QString::number(headerLedger) + u')'
           + ledgerColumns + QStringLiteral(" from documast d join master m on m.autotrno = d.autotrno where d.code = ")
           + Sql_Value(DbValue(h.book), 200) + QStringLiteral(") order by kind, mauto");
    const ResultData r = year.fetch(sql);
    const int firstHeader = 1 + lineColumns;
    const int ledgerColumn = firstHeader + int(headerColumns.size());
    saved.header = ResultData();
    for (int c = 0; c < int(headerColumns.size()); ++c) {
        FieldInfo f = r.fields[size_t(firstHeader + c)];
        f.name = headerColumns[c];
        saved.header.fields.push_back(f);
    }
    saved.shown = VoucherLines::StoredShown();
    for (const std::vector<DbValue> &row : r.rows) {
        const QString kind = row[0].toString();
        if (kind == QLatin1String("L")) {
            saved.shown.lines.push_back(shownLine(std::vector<DbValue>(row.begin() + 1, row.begin() + 1 + lineColumns)));
        } else if (kind == QLatin1String("H")) {
            saved.header.rows.emplace_back(row.begin() + firstHeader, row.begin() + ledgerColumn);
        } else {
            saved.shown.ledgers.insert(row[size_t(ledgerColumn)].toLongLong(),
                                       ShownLedger{row[1 + LedgerCode].toString(), row[1 + LedgerName].toString(),
                                                   row[1 + ClosingBalance]});
        }
    }
    if (saved.shown.lines.empty())
        saved.shown.lines = emptyRows();
}

}  // namespace

Saved save(Connection &year, const YearContext &context, const Header &h, const Rows &grid)
{
    if (const std::optional<QString> refused = refusalBeforeWriting(year, context, h, grid))
        throw DocumentRefused(*refused);
    const bool journal = h.type == QLatin1String("MJ");
    // The lines to write: a row with neither ledger nor amount is an empty line
    // the operator left, not a line.
    std::vector<LineToWrite> lines;
    QSet<QString> codes;
    for (size_t r = 0; r < grid.size(); ++r) {
        const std::vector<DbValue> &row = grid[r];
        const QString code = row[LedgerCode].toString().trimmed();
        const Decimal amount = posted(VoucherEntry::cellAmount(row[Amount]));
        if (code.isEmpty() && amount.isZero())
            continue;
        if (code.isEmpty())
            throw DocumentRefused(QStringLiteral("Line %1 has an amount but no ledger.").arg(r + 1));
        LineToWrite l;
        l.row = row;
        l.row[LedgerCode] = DbValue(code);
        l.amount = amount;
        // The grid takes the sides in capitals; a side written otherwise is stored
        // and posted as the checks counted it.
        l.side = row[Side].toString().toUpper();
        lines.push_back(std::move(l));
        codes.insert(code);
    }
    if (lines.size() > 999)
        throw DocumentRefused(QString::fromLatin1(VoucherEntry::LinesFull));
    const QString headerCode = journal ? QString::fromLatin1(VoucherHeader::JournalLedger) : h.ledgerCode.trimmed();
    codes.insert(headerCode);

    Saved saved;
    const VoucherCallPoints::Calls &calls = VoucherCallPoints::calls();
    const auto write = [&] {
        runDocumentSave(year, [&](DocumentSave &unit) {
            const DbError gone(DbError::RowCannotBeLocated, QStringLiteral("The voucher was deleted meanwhile."));
            // One read before any write: the ledgers of the codes with their
            // balances and, for an edit, the header row and its stored lines. A new
            // voucher's reserved row is locked by its header update below, which
            // finds it or fails.
            const QString newKey = h.adding ? voucherKey(context.yearShort, h.entryLetter, h.id) : QString();
            // An edit whose hold went with a lost session writes nothing over the
            // voucher another workstation took meanwhile.
            if (!h.adding)
                RowEditLock::confirm(year, HeaderTable, long(h.id), QStringLiteral("id"));
            StoreSteps::reached(year, StoreStep::ReadStored);
            const SaveRead read = readForSave(unit, context.autoVouchers, h.id, h.adding, newKey, codes);
            if (!h.adding && !read.header)
                throw gone;
            if (!read.ids.contains(headerCode))
                throw DocumentRefused(QStringLiteral("Code not found ... ") + headerCode);
            for (size_t i = 0; i < lines.size(); ++i) {
                const QString code = lines[i].row[LedgerCode].toString();
                if (!read.ids.contains(code))
                    throw DocumentRefused(QStringLiteral("Code not found ... %1 (line %2)").arg(code).arg(i + 1));
                lines[i].ledgerId = read.ids.value(code);
            }
            const long long headerLedger = read.ids.value(headerCode);
            // The header ledger's balance after is its balance as read plus this save's
            // postings, unless another posting of this unit of work reaches it first.
            bool balanceAsRead = true;
            const QString key = h.adding ? newKey : read.header->key;
            // Every line carries a key of this voucher.
            Rows keyed;
            for (LineToWrite &l : lines) {
                if (l.row[LineKey].toString().trimmed().isEmpty()) {
                    keyed.clear();
                    for (const LineToWrite &k : lines)
                        keyed.push_back(k.row);
                    const QString n = VoucherEntry::Get_Dtl_AutoNo(keyed);
                    if (n.isEmpty())
                        throw DocumentRefused(QString::fromLatin1(VoucherEntry::LinesFull));
                    l.row[LineKey] = DbValue(key + n);
                }
            }

            QSet<QString> keptInPlace;
            if (!h.adding) {
                // The lock reset returned this edit's voucher to its ledgers meanwhile:
                // it comes out again here, so that it counts once.
                const StoredHeader &storedHeader = *read.header;
                if (storedHeader.inEdit != 1) {
                    StoreSteps::reached(year, StoreStep::PostLedger);
                    moveStored(year, storedHeader, -1, false);
                    if (storedHeader.journalRows)
                        calls.takeOutAutomaticJournals(year, context.autoVouchers, storedHeader.key);
                    balanceAsRead = false;
                }
                const QSet<QString> storedKeys(read.lineKeys.cbegin(), read.lineKeys.cend());
                QSet<QString> onGrid;
                for (const LineToWrite &l : lines) {
                    const QString lineKey = l.row[LineKey].toString();
                    onGrid.insert(lineKey);
                    if (wholeNumber(l.row[SerialNo]) != 0 && storedKeys.contains(lineKey))
                        keptInPlace.insert(lineKey);
                }
                // A line taken off the grid gives its adjustments back; one without
                // any has nothing to give.
                QStringList removed;
                for (const QString &k : read.lineKeys)
                    if (!onGrid.contains(k))
                        removed << k;
                const QSet<QString> withBills = linesWithBills(year, removed);
                for (const QString &k : removed) {
                    if (withBills.contains(k)) {
                        // Its kasar and TDS go back to their ledgers.
                        StoreSteps::reached(year, StoreStep::AdjustBills);
                        calls.removeLineAdjustments(year, context.autoVouchers, h.type, k);
                        balanceAsRead = false;
                    }
                }
            }

            // A stored line written again keeps the bank marks it has now, not those
            // the grid read at Edit: another workstation's reconciliation may have
            // cleared it meanwhile. A line moved to another ledger takes the grid's.
            // They were read with the header, in the year's turn, which the bank
            // reconciliation's save takes too.
            if (!h.adding) {
                for (LineToWrite &l : lines) {
                    const auto stored = read.marks.constFind(l.row[LineKey].toString());
                    if (stored == read.marks.constEnd() || (*stored)[0].isNull() || (*stored)[0].toLongLong() != l.ledgerId)
                        continue;
                    l.row[BankDate] = (*stored)[1];
                    l.row[BankFlag] = (*stored)[2];
                    l.row[BanktoDate] = (*stored)[3];
                    l.row[BanktoFlag] = (*stored)[4];
                }
            }

            // The writes go in one call: the stored lines' removal, the header, the
            // lines and, unless a journal's bills come first, the balances.
            QStringList writes;
            if (!h.adding) {
                QString sql =
                    QStringLiteral("delete from mast_trm where autotrno = ") + Sql_Value(DbValue(read.header->key), 200);
                if (!keptInPlace.isEmpty())
                    sql += QStringLiteral(" and mauto not in (") + quotedList(keptInPlace) + u')';
                writes << sql;
            }
            const qsizetype headerWrite = writes.size();
            writes << headerSql(h, context.user.id, key, headerLedger);

            const QString ledgerColumn = journal || h.debitHeader ? QStringLiteral("db_acc") : QStringLiteral("cr_acc");
            QStringList values;
            for (const LineToWrite &l : lines) {
                if (keptInPlace.contains(l.row[LineKey].toString()))
                    writes << lineUpdate(l, h);
                else
                    values << lineValues(l, h, key, headerLedger);
            }
            if (!values.isEmpty())
                writes << QStringLiteral("insert into mast_trm (") + ledgerColumn + u',' + QString::fromLatin1(LineColumns)
                              + values.join(u',');
            // The header is cleared by the bank when all of its lines are, as the
            // reconciliation marks it: a line added by an edit to a cleared voucher
            // leaves it uncleared until that line is cleared too.
            if (!h.adding)
                writes << QStringLiteral("update mast_tra h join (select min(ifnull(bank_flg, 0) = 1) as whole, max(bank_date) "
                                         "as latest from mast_trm where autotrno = ")
                              + Sql_Value(DbValue(key), 200)
                              + QStringLiteral(") s set h.bank_flg = if(s.whole, 1, 0), h.bank_date = if(s.whole, s.latest, null) "
                                               "where h.id = ")
                              + QString::number(h.id) + QStringLiteral(" and s.whole is not null");

            // The postings, every ledger in one statement: every line by its side, the
            // header ledger by the type's stage.
            std::map<long long, Decimal> changes;
            for (const LineToWrite &l : lines)
                changes[l.ledgerId] += l.side == QLatin1String("C") ? -l.amount : l.amount;
            std::optional<long long> postedHeader;
            if (!journal) {
                changes[headerLedger] += headerPosting(Find_Stg(h.type), posted(h.amount));
                postedHeader = headerLedger;
                const QString balances = balancesStatement(changes, postedHeader);
                if (!balances.isEmpty())
                    writes << balances;
            }
            StoreSteps::reached(year, StoreStep::WriteHeader);
            StoreSteps::reached(year, StoreStep::WriteLines);
            if (!journal)
                StoreSteps::reached(year, StoreStep::PostLedger);
            if (year.executeEach(writes.join(QStringLiteral(";\n"))).at(headerWrite) != 1)
                throw gone;
            if (journal) {
                std::vector<VoucherCallPoints::JournalLine> journalLines;
                journalLines.reserve(lines.size());
                for (const LineToWrite &l : lines)
                    journalLines.push_back({l.side, l.ledgerId, l.row});
                StoreSteps::reached(year, StoreStep::AdjustBills);
                calls.addLineBills(year, h.type, journalLines, DateCheckingObject::parse(h.date));
                StoreSteps::reached(year, StoreStep::PostLedger);
                moveBalances(year, changes);
            }

            if (postedHeader) {
                if (balanceAsRead) {
                    const DbValue before = read.balances.value(headerLedger);
                    saved.headerBalance = (before.isNull() ? Decimal() : before.toDecimal()) + changes[headerLedger];
                } else {
                    saved.headerBalance = balanceOf(year, headerLedger);
                }
            }
            // The adjustments of an edit's removed lines are gone by now; the journals
            // are built from what remains.
            if (read.journalRows)
                calls.postAutomaticJournals(year, context.autoVouchers, key);
            saved.voucherKey = key;
            readSaved(year, h, key, headerLedger, saved);
            if (h.adding) {
                unit.withCommit(VoucherQueries::reservationReleaseStatement(year, h.id));
                unit.afterCommit([&year, id = h.id] { VoucherQueries::forgetReservation(year, id); });
            }
            else
                RowEditLock::letGo(year, HeaderTable, long(h.id));  // the header was written with InEdit 0
        }, DocumentSave::Turn::WithFirstRead);
    };
    // An edit that lost its hold with the connection is refused at once.
    if (h.adding) {
        write();
        return saved;
    }
    try {
        RowEditLock::writeHeld(year, HeaderTable, long(h.id), QStringLiteral("id"), write);
    } catch (const HoldLost &) {
        // Nobody took the voucher: it was put back as a stopped workstation's
        // edit. A voucher no longer stored was deleted meanwhile (a delete frees
        // the row with it), and the refusal says so as it is.
        if (RowEditLock::freedMeanwhile(year, HeaderTable, long(h.id))
            && year.scalar(QStringLiteral("SELECT EXISTS(SELECT 1 FROM %1 WHERE id = %2)").arg(HeaderTable).arg(h.id))
                       .toInt() == 1)
            throw HoldLost(putBackWhileAwayMessage());
        throw;
    }
    return saved;
}

QString putBackWhileAwayMessage()
{
    return QStringLiteral("This voucher was put back into its ledgers while your connection to the database server was "
                          "lost, as the edit of a workstation that had stopped (Utility -> Open Lock, or a data post), "
                          "with the bill adjustments of any line not yet saved taken back; your changes were not saved. "
                          "Cancel, and open the voucher again for Edit.");
}

// One voucher left taken out of its ledgers by an edit nobody holds (asTaker: but
// this session, which has just taken its server lock) put back and freed in one
// unit of work; true when it was.
bool putBackStopped(Connection &year, const YearContext &context, long long id, bool asTaker);

EditTaken takeForEdit(Connection &year, const YearContext &context, long long id)
{
    EditTaken taken;
    StoreSteps::reached(year, StoreStep::ReadStored);
    const std::optional<StoredHeader> row = lockHeader(year, id, false);
    if (!row)
        return taken;
    // The server lock first: a live workstation's edit keeps it. Another window of
    // this workstation holding the voucher has it already, with the flag 1.
    const RowEditLock::ServerLock lock = RowEditLock::lockRow(year, HeaderTable, long(id));
    if (lock == RowEditLock::ServerLock::HeldElsewhere
        || (lock == RowEditLock::ServerLock::AlreadyHere && row->inEdit == 1)) {
        taken.outcome = EditOutcome::Held;
        return taken;
    }
    const auto giveBack = [&] {
        if (lock == RowEditLock::ServerLock::Taken)
            RowEditLock::letGo(year, HeaderTable, long(id));
    };
    try {
        switch (protectedVoucher(row->key, context.yearShort)) {
        case ProtectedVoucher::Automatic:
        case ProtectedVoucher::Depreciation:
            taken.outcome = EditOutcome::Automatic;
            giveBack();
            return taken;
        case ProtectedVoucher::ProfitAndLoss:
            taken.outcome = EditOutcome::ProfitAndLoss;
            giveBack();
            return taken;
        case ProtectedVoucher::None:
            break;
        }
        if (row->type != QLatin1String("MJ") && row->dbAcc.isNull() && row->crAcc.isNull()) {
            taken.outcome = EditOutcome::Reposting;
            giveBack();
            return taken;
        }
        // Left taken out of its ledgers by a workstation that stopped in its edit:
        // put back first, as its Cancel would have.
        if (row->inEdit == 1)
            putBackStopped(year, context, id, true);
        runDocumentSave(year, [&](DocumentSave &) {
            taken.headerBalance.reset();
            if (!takeRow(year, id)) {
                taken.outcome = lockHeader(year, id, false) ? EditOutcome::Held : EditOutcome::Gone;
                return;
            }
            const std::optional<StoredHeader> h = lockHeader(year, id, true, &context.autoVouchers);
            if (h->journalRows)
                VoucherCallPoints::calls().takeOutAutomaticJournals(year, context.autoVouchers, h->key);
            StoreSteps::reached(year, StoreStep::PostLedger);
            taken.headerBalance = moveStored(year, *h, -1);
            taken.outcome = EditOutcome::Taken;
        });
    } catch (...) {
        giveBack();
        throw;
    }
    // A reset that frees this edit as a stopped workstation's while its session is
    // away (the lock reset, a data post) puts the voucher back into its ledgers
    // and takes back the bill adjustments of the lines the edit added and never
    // saved. The hold is not taken back then: its flag written again would read
    // as the voucher out of its ledgers while it is in them, posted a second time
    // by the save or by a later put-back, and the lines' adjustments are gone.
    if (taken.outcome == EditOutcome::Taken)
        RowEditLock::keep(year, HeaderTable, long(id), QStringLiteral("id"), QStringLiteral("InEdit"),
                          RowEditLock::MarkAgain::Never);
    else
        giveBack();
    return taken;
}

std::optional<Decimal> cancelEdit(Connection &year, const YearContext &context, long long id,
                                  const QStringList &unsavedLineKeys)
{
    std::optional<Decimal> balance;
    bool lost = false;
    runDocumentSave(year, [&](DocumentSave &) {
        balance.reset();
        // An edit whose hold went with a lost session: the voucher is another
        // workstation's now (its taking put this edit's lines and postings back),
        // and nothing of it is touched. Asked of the server in this unit.
        lost = RowEditLock::lost(year, HeaderTable, long(id));
        StoreSteps::reached(year, StoreStep::ReadStored);
        const std::optional<StoredHeader> h = lockHeader(year, id, !lost, &context.autoVouchers);
        if (lost) {
            if (const std::optional<long long> ledger = h ? storedHeaderLedger(*h) : std::nullopt)
                balance = balanceOf(year, *ledger);
            return;
        }
        // The hold goes once the voucher is back (or was freed meanwhile).
        RowEditLock::letGo(year, HeaderTable, long(id));
        for (const QString &k : unsavedLineKeys) {
            StoreSteps::reached(year, StoreStep::AdjustBills);
            VoucherCallPoints::calls().removeLineAdjustments(year, context.autoVouchers, h ? h->type : QString(), k);
        }
        if (!h)
            return;
        if (h->inEdit == 1) {
            StoreSteps::reached(year, StoreStep::PostLedger);
            balance = moveStored(year, *h, +1);
            StoreSteps::reached(year, StoreStep::WriteHeader);
            year.execute(QStringLiteral("UPDATE MAST_TRA SET InEdit = 0 WHERE ID = ") + QString::number(id));
            if (h->journalRows)
                VoucherCallPoints::calls().postAutomaticJournals(year, context.autoVouchers, h->key);
        } else if (const std::optional<long long> ledger = storedHeaderLedger(*h)) {
            balance = balanceOf(year, *ledger);
        }
    });
    if (lost)
        RowEditLock::letGo(year, HeaderTable, long(id));
    return balance;
}

void leaveEdit(Connection &year, long long id)
{
    RowEditLock::letGo(year, HeaderTable, long(id));
}

DeleteOutcome deleteCheck(Connection &year, const YearContext &context, long long id)
{
    const std::optional<StoredHeader> h = lockHeader(year, id, false);
    if (!h)
        return DeleteOutcome::Gone;
    // A flag of 1 whose server lock is free was left by a workstation that stopped.
    if (h->inEdit == 1
        && year.scalar(QStringLiteral("SELECT ") + RowEditLock::lockUsedCondition(HeaderTable, QString::number(id))).toInt() == 1)
        return DeleteOutcome::Held;
    if (protectedKey(h->key, context.yearShort))
        return DeleteOutcome::Protected;
    return DeleteOutcome::Deleted;
}

Deleted remove(Connection &master, Connection &year, const YearContext &context, long long id)
{
    Deleted d;
    if (!Chk_Rights(master, context.user, QStringLiteral("2.1.d"))) {
        d.outcome = DeleteOutcome::NotAllowed;
        return d;
    }
    // Held as an edit holds it: never while a live workstation edits it; an edit
    // left by one that stopped is put back into its ledgers first.
    const RowEditLock::ServerLock lock = RowEditLock::lockRow(year, HeaderTable, long(id));
    if (lock == RowEditLock::ServerLock::HeldElsewhere) {
        d.outcome = DeleteOutcome::Held;
        return d;
    }
    struct GiveBack {
        Connection &year;
        long id;
        bool taken;
        ~GiveBack()
        {
            if (taken)
                RowEditLock::letGo(year, HeaderTable, id);
        }
    } giveBack{year, long(id), lock == RowEditLock::ServerLock::Taken};
    if (lock == RowEditLock::ServerLock::Taken) {
        const std::optional<StoredHeader> left = lockHeader(year, id, false);
        if (left && left->inEdit == 1)
            putBackStopped(year, context, id, true);
    }
    runDocumentSave(year, [&](DocumentSave &) {
        d.headerBalance.reset();
        StoreSteps::reached(year, StoreStep::ReadStored);
        if (!takeRow(year, id)) {
            d.outcome = lockHeader(year, id, false) ? DeleteOutcome::Held : DeleteOutcome::Gone;
            return;
        }
        const std::optional<StoredHeader> h = lockHeader(year, id, true, &context.autoVouchers);
        if (protectedKey(h->key, context.yearShort)) {
            d.outcome = DeleteOutcome::Protected;
            year.execute(QStringLiteral("UPDATE MAST_TRA SET InEdit = 0 WHERE ID = ") + QString::number(id));
            return;
        }
        // The postings and adjustments are reversed from the stored rows before the
        // rows go.
        StoreSteps::reached(year, StoreStep::PostLedger);
        d.headerBalance = moveStored(year, *h, -1);
        if (h->journalRows)
            VoucherCallPoints::calls().takeOutAutomaticJournals(year, context.autoVouchers, h->key);
        StoreSteps::reached(year, StoreStep::AdjustBills);
        VoucherCallPoints::calls().removeVoucherAdjustments(year, context.autoVouchers, h->type, h->key);
        StoreSteps::reached(year, StoreStep::DeleteDocument);
        year.execute(QStringLiteral("Delete from mast_trm where AUTOTRNO = ") + Sql_Value(DbValue(h->key), 200));
        year.execute(QStringLiteral("Delete from mast_tra where id = ") + QString::number(id));
        d.outcome = DeleteOutcome::Deleted;
    });
    return d;
}

bool putBackStopped(Connection &year, const YearContext &context, long long id, bool asTaker)
{
    bool returned = false;
    runDocumentSave(year, [&](DocumentSave &) {
        returned = false;
        const std::optional<StoredHeader> h = lockHeader(year, id, true, &context.autoVouchers);
        if (!h || h->inEdit != 1)
            return;
        // Asked under the row's lock: an edit taken meanwhile holds its server lock
        // by now, and a live edit keeps its voucher out of the ledgers.
        if (year.scalar(QStringLiteral("SELECT ") + RowEditLock::lockUsedCondition(HeaderTable, QString::number(id), asTaker))
                .toInt()
            == 1)
            return;
        moveStored(year, *h, +1, false);
        // The lines the edit added and never saved go as its Cancel takes them,
        // before the journals are built from what the voucher keeps.
        for (const QString &line : BillAdjustments::unsavedLines(year, h->key))
            BillAdjustments::takeBackUnsavedLine(year, line, context.autoVouchers);
        if (h->journalRows)
            VoucherCallPoints::calls().postAutomaticJournals(year, context.autoVouchers, h->key);
        // A line left open on the bill page has its adjustments out of the bills.
        BillAdjustments::putBackOpenLines(year, h->key);
        year.execute(QStringLiteral("UPDATE MAST_TRA SET InEdit = 0 WHERE ID = ") + QString::number(id));
        returned = true;
    });
    return returned;
}

int putBackStoppedEdits(Connection &year, const YearContext &context)
{
    // A held row that was saved once (AddDateTime) is an edit: its voucher is out
    // of the ledgers. A held row never saved is an Add's reservation, which holds
    // no postings.
    const ResultData held = year.fetch(
        QStringLiteral("select id from mast_tra where InEdit = 1 and AddDateTime is not null and autotrno is not null and not ")
        + RowEditLock::lockUsedCondition(HeaderTable, QStringLiteral("id")) + QStringLiteral(" order by id"));
    int returned = 0;
    for (const auto &row : held.rows)
        if (putBackStopped(year, context, row.front().toLongLong(), false))
            ++returned;
    return returned;
}

int putBackAbandonedEdits(Connection &year, const YearContext &context)
{
    const int returned = putBackStoppedEdits(year, context);
    // Lines left open in vouchers being added (or held by no edit): their
    // adjustments go back to the bills too.
    runDocumentSave(year, [&](DocumentSave &) { BillAdjustments::putBackOpenLines(year, QString()); });
    takeBackAbandonedLines(year, context);
    // The rows those Adds reserved, keyed by their type box or not, go with them.
    VoucherQueries::removeAbandonedReservations(year);
    return returned;
}

int takeBackAbandonedLines(Connection &year, const YearContext &context)
{
    // Vouchers left out of their ledgers by edits of workstations that stopped go
    // back first: their unsaved lines are taken back with them.
    putBackStoppedEdits(year, context);
    // A voucher still held keeps its lines: an Add holds its reservation's server
    // lock, an edit the header's InEdit (the lock reset frees abandoned edits first).
    const QString held = VoucherQueries::voucherHeld(year, QStringLiteral("h"));
    // Found by a plain read, which waits for no row; each voucher is asked again
    // in its own unit of work, in the year's turn, which every save and every bill
    // page's step takes too.
    const ResultData found = year.fetch(QStringLiteral("select distinct h.id from b_mast b join mast_tra h on h.autotrno = "
                                                       "b.Autotrno where ")
                                        + BillAdjustments::lineNotStored(QStringLiteral("b")) + QStringLiteral(" and not ")
                                        + held + QStringLiteral(" order by h.id"));
    int taken = 0;
    for (const auto &row : found.rows) {
        const long long id = row.front().toLongLong();
        runDocumentSave(year, [&](DocumentSave &) {
            const DbValue stillHeld = year.scalar(QStringLiteral("select ") + held
                                                  + QStringLiteral(" from mast_tra h where h.id = ") + QString::number(id));
            const std::optional<StoredHeader> h = lockHeader(year, id, false, &context.autoVouchers);
            if (stillHeld.isNull() || stillHeld.toInt() != 0 || !h)
                return;
            const QStringList lines = BillAdjustments::unsavedLines(year, h->key);
            if (lines.isEmpty())
                return;
            // A saved voucher's journals were built with these rows when its
            // abandoned edit was returned: they are built again without them.
            // An Add's never were.
            const bool journals = h->journalRows && !h->type.isEmpty();
            if (journals)
                VoucherCallPoints::calls().takeOutAutomaticJournals(year, context.autoVouchers, h->key);
            for (const QString &line : lines)
                BillAdjustments::takeBackUnsavedLine(year, line, context.autoVouchers);
            if (journals)
                VoucherCallPoints::calls().postAutomaticJournals(year, context.autoVouchers, h->key);
            taken += int(lines.size());
        });
    }
    return taken;
}

std::optional<long long> takeExciseSerial(Connection &master, Connection &year, int company, const QString &finYear,
                                          long long ledgerId, const QString &lineKey)
{
    static const char *const counters[6] = {"RG23A_SRNO", "RG23ACESS_SRNO", "RG23C_SRNO", "RG23CCESS_SRNO", "PLA_SRNO",
                                            "PLACESS_SRNO"};
    std::optional<long long> serial;
    Transaction t(master);
    // The register row stays locked until the counter is advanced: two
    // workstations never take the same serial.
    const ResultData r = master.fetch(
        QStringLiteral("SELECT AC_RG23A,AC_RG23A_CESS,AC_RG23C,AC_RG23C_CESS,AC_PLA,AC_PLA_CESS,RG23A_SRNO,RG23ACESS_SRNO,"
                       "RG23C_SRNO,RG23CCESS_SRNO,PLA_SRNO,PLACESS_SRNO,autotrno FROM EXCISE WHERE COMP_AUTOTRNO=")
        + QString::number(company) + QStringLiteral(" and COMP_YEAR=") + Sql_Value(DbValue(finYear), 200)
        + QStringLiteral(" order by autotrno limit 1 for update"));
    if (r.rows.empty())
        return serial;
    const auto &row = r.rows.front();
    for (int k = 0; k < 6; ++k) {
        if (row[size_t(k)].isNull() || row[size_t(k)].toLongLong() != ledgerId)
            continue;
        const long long n = row[size_t(6 + k)].isNull() ? 0 : row[size_t(6 + k)].toLongLong();
        master.execute(QStringLiteral("update excise set ") + QString::fromLatin1(counters[k]) + QStringLiteral("=")
                       + QString::number(n + 1) + QStringLiteral(" where autotrno= ") + row[12].toString());
        year.execute(QStringLiteral("UPDATE MAST_TRM SET SRNO=") + QString::number(n) + QStringLiteral(" WHERE mAUTO=")
                     + Sql_Value(DbValue(lineKey), 200));
        serial = n;
        break;
    }
    t.commit();
    return serial;
}

}  // namespace VoucherStore
