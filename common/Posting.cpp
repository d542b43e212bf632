/*
 * Turns trading documents and vouchers into SQL that moves ledger balances, item stock and
 * outstanding bills. The Update_ functions read the rows themselves, work out the movements and
 * run the statements inside one Transaction. The SetPosting half works on a Document read by a
 * single joined query: Changes collects signed movements from one or more documents, then returns
 * the statement text for its caller to run. Both routes share addBillPostings and addUrdPostings,
 * so the accounting rules live in one place. Balances and stock move relative to their stored
 * value, so posting the same document twice moves them twice, and the opposite direction swaps the
 * signs.
 */
#include "Posting.h"

#include "common/DocumentSave.h"
#include "common/SqlLiterals.h"
#include "platform/NumberFormat.h"
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/Recordset.h"
#include "platform/db/SqlText.h"

#include <QHash>
#include <QSet>

namespace {


// "update master set cl_bal=ROUND(cl_bal + 118,2) where autotrno =25"
QString billPosting(QChar sign, const Decimal &amount, long long ledger)
{
    // With StaysNull the column goes in bare, and Null plus an amount is Null in SQL, so a ledger
    // whose cl_bal is Null does not move. The reset that selectHeaders runs touches op_bal, not
    // cl_bal.
    return ledgerBalanceStatement(QStringLiteral("master"), sign, amount, ledger, NullBalance::StaysNull);
}

// "update Master set cl_bal=ROUND(cl_bal + 250,2) where autotrno =31"
QString voucherPosting(QChar sign, const Decimal &amount, long long ledger)
{
    return ledgerBalanceStatement(QStringLiteral("Master"), sign, amount, ledger, NullBalance::StaysNull);
}

// The balance a posting adds to, under the caller's rule for a Null balance.
QString balanceTerm(const QString &column, NullBalance nulls)
{
    return nulls == NullBalance::CountsAsZero ? QStringLiteral("IFNULL(") + column + QStringLiteral(",0)") : column;
}

// Both ends are included, so a document dated period.from or period.to is covered. The column name
// goes into the text as it stands.
QString periodCondition(const char *dateColumn, const PostingPeriod &period)
{
    return QString::fromLatin1(dateColumn) + QStringLiteral(" >= ") + SqlText::date(period.from) + QStringLiteral(" and ")
           + QString::fromLatin1(dateColumn) + QStringLiteral(" <= ") + SqlText::date(period.to);
}

// A whole period is posted by the long runs (the data post, the year end) under
// their process lock, never inside one document's save: that would hold the
// year's save turn for the whole run and refuse every other workstation's save.
void refusePeriodInsideSave(Connection &connection, long documentId)
{
    // An id below 1 stands for the whole period, the same split selectHeaders makes. A single
    // document passes, inside a save or out of it.
    if (documentId < 1 && DocumentSave::current(connection))
        throw DbError(DbError::OperationNotAllowed,
                      QStringLiteral("A whole period is posted under its process lock, not inside a document's save."));
}

// The documents a posting covers: one by its key, or all of the data post's period.
Recordset selectHeaders(Connection &connection, const QString &table, const QString &keyColumn, long documentId,
                        const PostingPeriod &period)
{
    if (documentId >= 1) {
        // Runs over the whole master table, not just this document's ledgers, and before the
        // header is read. The period branch leaves op_bal as it is.
        connection.execute(QStringLiteral("Update master set op_bal=0 where op_bal is null"));
        return connection.openRecordset(QStringLiteral("Select * from ") + table + QStringLiteral(" where ") + keyColumn
                                        + QStringLiteral(" = ") + QString::number(documentId));
    }
    return connection.openRecordset(QStringLiteral("Select * from ") + table + QStringLiteral(" where ")
                                    + periodCondition("BillDate", period));
}

// A header row by column name: a Recordset's current row or a fetched row.
struct HeaderRow {
    // Both members are references, so a HeaderRow must not outlive the vectors it was built from.
    // It offers the same fieldIndex and value calls as a Recordset, which lets the posting
    // templates take either one.
    const std::vector<FieldInfo> &fields;
    const std::vector<DbValue> &row;
    // The leading :: is needed: inside the struct the plain name would find this member again
    // instead of the free function.
    int fieldIndex(const QString &name) const { return ::fieldIndex(fields, name); }
    DbValue value(const QString &name) const
    {
        const int i = fieldIndex(name);
        // An unknown column, or a row shorter than its field list, gives a default DbValue instead
        // of an out-of-range read.
        return i < 0 || size_t(i) >= row.size() ? DbValue() : row[size_t(i)];
    }
};

// Names the document in refusal messages. A BillNo of " 12 " gives "bill 12"; a blank one, or a
// table without that column, falls back to the key, as in "document 40".
template <typename Row>
QString documentName(Row &rs, const QString &keyColumn)
{
    const int billNo = rs.fieldIndex(QStringLiteral("BillNo"));
    const QString no = billNo >= 0 ? rs.value(QStringLiteral("BillNo")).toString().trimmed() : QString();
    return no.isEmpty() ? QStringLiteral("document %1").arg(rs.value(keyColumn).toString())
                        : QStringLiteral("bill %1").arg(no);
}

// A ledger column's id; refuses the document when it is empty.
template <typename Row>
long long requiredLedger(Row &rs, const QString &column, const QString &keyColumn, const char *what)
{
    // Null and blank text are refused alike. A stored 0 is not blank and is returned as ledger 0.
    const DbValue v = rs.value(column);
    if (v.isNull() || v.toString().trimmed().isEmpty())
        throw DocumentRefused(QStringLiteral("The %1 has no %2: it cannot be posted.")
                                  .arg(documentName(rs, keyColumn), QString::fromLatin1(what)));
    return v.toLongLong();
}

// Only Null is refused: an amount of zero is a valid figure and is posted like any other. The
// value comes back unrounded, so a caller that needs two places rounds it itself.
template <typename Row>
Decimal requiredAmount(Row &rs, const QString &column, const QString &keyColumn, const char *what)
{
    const DbValue v = rs.value(column);
    if (v.isNull())
        throw DocumentRefused(QStringLiteral("The %1 has no %2: it cannot be posted.")
                                  .arg(documentName(rs, keyColumn), QString::fromLatin1(what)));
    return v.toDecimal();
}

// A negative result means the result set has no such column; callers that can do without the
// column test for that before they index a row.
int columnIndex(const ResultData &r, const char *name)
{
    return fieldIndex(r.fields, QLatin1String(name));
}

// The ledgers of the tax rates (FormMast) and the other taxes (INVTAX), read once
// per call and looked up in memory for every line and slot.
SetPosting::TaxLedgers readTaxLedgers(Connection &c)
{
    SetPosting::TaxLedgers t;
    const ResultData forms = c.fetch(QStringLiteral("select * from formmast"));
    const int id = columnIndex(forms, "Autotrno");
    // The order matters: entry k is the ledger for the line column taxamt(k+1) in addBillPostings,
    // so the two arrays must stay in step.
    const int p[4] = {columnIndex(forms, "Party_Autotrno"), columnIndex(forms, "Party_Autotrno1"),
                      columnIndex(forms, "Party_Autotrno2"), columnIndex(forms, "Party_Autotrno3")};
    for (const auto &row : forms.rows) {
        std::array<long long, 4> ledgers{};
        for (int k = 0; k < 4; ++k)
            ledgers[size_t(k)] = p[k] >= 0 ? row[size_t(p[k])].toLongLong() : 0;
        t.rates.insert(row[size_t(id)].toLongLong(), ledgers);
    }
    const ResultData taxes = c.fetch(QStringLiteral("select * from invtax"));
    const int taxId = columnIndex(taxes, "autotrno");
    const int taxLedger = columnIndex(taxes, "Party_Autotrno");
    // A tax without a ledger column is stored as 0, the same value addBillPostings gets for an
    // unknown code, so both are skipped there.
    for (const auto &row : taxes.rows)
        t.otherTaxes.insert(row[size_t(taxId)].toLongLong(), taxLedger >= 0 ? row[size_t(taxLedger)].toLongLong() : 0);
    return t;
}

// One movement of one ledger. The amount may itself be negative, so the sign alone does not tell
// which way the balance goes: '-' with -5 raises it by 5.
struct Posting {
    QChar sign;
    Decimal amount;
    long long ledger;
};


// One trading document's ledger postings: the party by the net amount, each
// line's GST components and each other-tax slot to their ledgers, the account by
// what is left. Refuses a document without party, account or net amount.
template <typename Row>
void addBillPostings(std::vector<Posting> &postings, Row &header, const ResultData &lines,
                     const std::vector<size_t> &rows, int direction, const QString &partyColumn,
                     const QString &accountColumn, const QString &keyColumn, const SetPosting::TaxLedgers &taxes)
{
    // Direction 0 adds to the party and takes from the tax ledgers and the account; any other
    // value swaps them all. For a net of 118 with tax of 9 and 9, direction 0 gives the party
    // +118, each tax ledger -9 and the account -100.
    const QChar partySign = direction == 0 ? u'+' : u'-';
    const QChar otherSign = direction == 0 ? u'-' : u'+';
    const long long party = requiredLedger(header, partyColumn, keyColumn, "party");
    const long long account = requiredLedger(header, accountColumn, keyColumn, "account");
    const Decimal net = requiredAmount(header, QStringLiteral("NetAmount"), keyColumn, "net amount");
    postings.push_back({partySign, net.rounded(2, RoundingFor::Posting), party});
    // Starts from the unrounded net, while the party's posting above is rounded to two places.
    // Each tax that is really posted is taken off this share, and the account gets the rest.
    Decimal accountShare = net;
    const int taxAuto = columnIndex(lines, "taxauto");
    const int taxAmt[4] = {columnIndex(lines, "taxamt1"), columnIndex(lines, "taxamt2"), columnIndex(lines, "taxamt3"),
                           columnIndex(lines, "taxamt4")};
    for (size_t r : rows) {
        const std::vector<DbValue> &line = lines.rows[r];
        // A line without a tax code posts nothing of its own; its amount stays in the account's
        // share.
        if (taxAuto < 0 || line[size_t(taxAuto)].isNull())
            continue;
        const auto rate = taxes.rates.constFind(line[size_t(taxAuto)].toLongLong());
        // A code that has no entry among the rates is passed over too, and whatever tax the line
        // carries stays with the account.
        if (rate == taxes.rates.constEnd())
            continue;
        for (int k = 0; k < 4; ++k) {
            const long long ledger = (*rate)[size_t(k)];
            // The amount is subtracted only when a ledger receives it. Dropping a component here
            // and still reducing accountShare would leave the postings unbalanced.
            if (ledger <= 0)
                continue;
            const Decimal amount = taxAmt[k] >= 0 ? line[size_t(taxAmt[k])].toDecimal() : Decimal();
            postings.push_back({otherSign, amount, ledger});
            accountShare -= amount;
        }
    }
    // The slots are the header columns T1Auto to T6Auto with their amounts T1Amt to T6Amt. A table
    // that lacks a slot column is treated like a document that leaves the slot empty.
    for (int slot = 1; slot <= 6; ++slot) {
        const QString slotAuto = QStringLiteral("T%1Auto").arg(slot);
        if (header.fieldIndex(slotAuto) < 0 || header.value(slotAuto).isNull())
            continue;
        const long long ledger = taxes.otherTaxes.value(header.value(slotAuto).toLongLong(), 0);
        if (ledger <= 0)
            continue;
        // Asked for only after a ledger has been found, so a Null amount refuses the document when
        // the slot would post, and does not matter when the slot's tax has no ledger.
        const Decimal amount = requiredAmount(header, QStringLiteral("T%1Amt").arg(slot), keyColumn, "other-tax amount");
        postings.push_back({otherSign, amount, ledger});
        accountShare -= amount;
    }
    // The share can have more than two places, or be negative when the taxes exceed the net. The
    // rounding is then done by ROUND in the balance statement, and relativeAmountText brackets a
    // negative figure.
    postings.push_back({otherSign, accountShare, account});
}

// An unregistered dealer's voucher: the dealer and the account by its amount
// before tax; the GST the buyer owes under reverse charge posts nothing here.
template <typename Row>
void addUrdPostings(std::vector<Posting> &postings, Row &header, int direction, const QString &partyColumn,
                    const QString &accountColumn, const QString &keyColumn)
{
    const QChar partySign = direction == 0 ? u'+' : u'-';
    const QChar otherSign = direction == 0 ? u'-' : u'+';
    const long long party = requiredLedger(header, partyColumn, keyColumn, "party");
    const long long account = requiredLedger(header, accountColumn, keyColumn, "account");
    // Rounded once, before either posting is made, so the dealer and the account move by exactly
    // the same figure in opposite directions.
    const Decimal amount =
        requiredAmount(header, QStringLiteral("AMOUNT"), keyColumn, "amount").rounded(2, RoundingFor::Posting);
    postings.push_back({partySign, amount, party});
    postings.push_back({otherSign, amount, account});
}

// The index list for the case where every fetched line belongs to the one document, so that
// addBillPostings can take the same argument as for a period, where a document owns only some of
// the rows.
std::vector<size_t> allRows(const ResultData &r)
{
    std::vector<size_t> rows(r.rows.size());
    for (size_t i = 0; i < rows.size(); ++i)
        rows[i] = i;
    return rows;
}

// Sends the postings one statement each; a whole period's postings go in
// batches of statements, one round trip per batch.
template <typename Text>
void send(Connection &connection, const std::vector<Posting> &postings, Text text)
{
    // Up to 50 postings cost one round trip each. Above that they are joined with ";\n", which
    // needs a connection that accepts several statements in one call: 600 postings go out as 250,
    // 250 and 100.
    if (postings.size() <= 50) {
        for (const Posting &p : postings)
            connection.execute(text(p.sign, p.amount, p.ledger));
        return;
    }
    QStringList batch;
    for (const Posting &p : postings) {
        batch << text(p.sign, p.amount, p.ledger);
        if (batch.size() == 250) {
            connection.execute(batch.join(QStringLiteral(";\n")));
            batch.clear();
        }
    }
    // Sends the remainder. After an exact multiple such as 500 the list is already empty, and an
    // empty statement must not be executed.
    if (!batch.isEmpty())
        connection.execute(batch.join(QStringLiteral(";\n")));
}

}  // namespace

void Update_Bill_Balance(const QString &headerTable, const QString &linesTable, Connection &connection, int direction,
                         const QString &partyColumn, const QString &accountColumn, const QString &linkColumn,
                         const QString &keyColumn, long documentId, const PostingPeriod &period)
{
    // Comes before the Transaction, so a refused run has neither opened one nor read anything.
    refusePeriodInsideSave(connection, documentId);
    Transaction t(connection);
    Recordset headers = selectHeaders(connection, headerTable, keyColumn, documentId, period);
    if (headers.recordCount() == 0) {
        // Committed although nothing is posted: for a single document selectHeaders has already
        // reset the Null op_bal values, and that change is kept.
        t.commit();
        return;
    }
    const SetPosting::TaxLedgers taxes = readTaxLedgers(connection);

    // The lines: a document's own, or every line of the period in one query.
    ResultData lines;
    // Maps a document's key to the positions of its lines in the one big result, so each document
    // finds its lines without another query or a scan of all the rows.
    QHash<long long, std::vector<size_t>> linesOf;
    if (documentId < 1) {
        // The inner select repeats the period condition of selectHeaders. The two must stay the
        // same, or a header would be posted without its lines and its tax would land on the
        // account.
        lines = connection.fetch(QStringLiteral("select * from ") + linesTable + QStringLiteral(" where ") + linkColumn
                                 + QStringLiteral(" in (select ") + keyColumn + QStringLiteral(" from ") + headerTable
                                 + QStringLiteral(" where ") + periodCondition("BillDate", period) + u')');
        // columnIndex wraps the characters without copying them. The temporary byte array lives
        // until the end of this statement, which is long enough for the lookup; keeping the
        // pointer in a variable would not be.
        const int link = columnIndex(lines, linkColumn.toLower().toLatin1().constData());
        for (size_t r = 0; r < lines.rows.size(); ++r)
            linesOf[lines.rows[r][size_t(link)].toLongLong()].push_back(r);
    }

    // Work out every posting first: a document that cannot be posted is refused
    // before anything is sent.
    std::vector<Posting> postings;
    for (headers.moveFirst(); !headers.eof(); headers.moveNext()) {
        const long long key = headers.value(keyColumn).toLongLong();
        if (documentId >= 1)
            lines = connection.fetch(QStringLiteral("select * from ") + linesTable + QStringLiteral(" where ") + linkColumn
                                     + QStringLiteral(" = ") + QString::number(key));
        // linesOf[key] gives an empty list for a document without lines, so such a document still
        // posts its party, other-tax slots and account.
        addBillPostings(postings, headers, lines, documentId >= 1 ? allRows(lines) : linesOf[key], direction,
                        partyColumn, accountColumn, keyColumn, taxes);
    }
    send(connection, postings, billPosting);
    // Comes last, so an exception from reading, working out or sending leaves the function before
    // anything is committed.
    t.commit();
}

// Has the same frame as Update_Bill_Balance but reads no lines and no tax ledgers, since
// addUrdPostings needs header columns alone. When no header matches, the posting list stays empty,
// send does nothing and the transaction is still committed.
void Update_Urd_Balance(const QString &headerTable, int direction, const QString &partyColumn,
                        const QString &accountColumn, const QString &keyColumn, long documentId, Connection &connection,
                        const PostingPeriod &period)
{
    refusePeriodInsideSave(connection, documentId);
    Transaction t(connection);
    Recordset headers = selectHeaders(connection, headerTable, keyColumn, documentId, period);
    std::vector<Posting> postings;
    for (headers.moveFirst(); !headers.eof(); headers.moveNext())
        addUrdPostings(postings, headers, direction, partyColumn, accountColumn, keyColumn);
    send(connection, postings, billPosting);
    t.commit();
}

// Each voucher moves two ledgers by the same amount. The condition must begin with its own "where"
// and hold at least one test, because " And " with the key or the period is appended to it. Any
// "or" in it needs brackets, as the appended "And" binds tighter.
void Update_Voucher_Balance(const QString &table, int direction, const QString &firstLedgerColumn,
                            const QString &secondLedgerColumn, const QString &condition, const QString &keyColumn,
                            long documentId, Connection &connection, const PostingPeriod &period)
{
    refusePeriodInsideSave(connection, documentId);
    Transaction t(connection);
    Recordset vouchers;
    if (documentId >= 1) {
        // The same op_bal reset that selectHeaders makes; this function builds its own query
        // because of the extra condition, so it has to repeat it.
        connection.execute(QStringLiteral("Update master set op_bal=0 where op_bal is null"));
        vouchers.open(QStringLiteral("Select * from ") + table + u' ' + condition + QStringLiteral(" And ") + keyColumn
                          + QStringLiteral(" = ") + QString::number(documentId),
                      connection);
    } else {
        // Vouchers are dated by TrDate, where the bill tables use BillDate, so selectHeaders
        // cannot serve here.
        vouchers.open(QStringLiteral("Select * from ") + table + u' ' + condition + QStringLiteral(" And ")
                          + periodCondition("TrDate", period),
                      connection);
    }
    const QChar firstSign = direction == 0 ? u'+' : u'-';
    const QChar secondSign = direction == 0 ? u'-' : u'+';
    std::vector<Posting> postings;
    for (vouchers.moveFirst(); !vouchers.eof(); vouchers.moveNext()) {
        const long long first = requiredLedger(vouchers, firstLedgerColumn, keyColumn, "party");
        const long long second = requiredLedger(vouchers, secondLedgerColumn, keyColumn, "ledger");
        // One rounded amount serves both sides. With direction 0 and 250 the first ledger gets
        // +250 and the second -250.
        const Decimal amount = vouchers.value(QStringLiteral("Amount")).toDecimal().rounded(2, RoundingFor::Posting);
        postings.push_back({firstSign, amount, first});
        postings.push_back({secondSign, amount, second});
    }
    send(connection, postings, voucherPosting);
    t.commit();
}

void Update_Item_Stock(const QString &linesTable, const QString &linkColumn, long documentId, int direction,
                       Connection &connection)
{
    Transaction t(connection);
    // The test ItemAuto > 0 drops lines without an item, Null ones included, since a comparison
    // with Null is not true in SQL.
    Recordset lines = connection.openRecordset(QStringLiteral("Select * From ") + linesTable
                                             + QStringLiteral(" Where ItemAuto > 0 and ") + linkColumn + u'='
                                             + QString::number(documentId));
    // The sign runs opposite to the party's in the bill postings: direction 0 takes goods out of
    // stock while the party's balance goes up.
    const QChar sign = direction == 0 ? u'-' : u'+';
    for (lines.moveFirst(); !lines.eof(); lines.moveNext()) {
        const Decimal qty = lines.value(QStringLiteral("Qty")).toDecimal();
        const Decimal value = lines.value(QStringLiteral("Amount")).toDecimal();
        // One relative update per line, so an item on two lines is moved twice, once by each.
        // Direction 0 with quantity 3 and amount 150 sets ClQty=CLQty -3 and ClValue=clvalue-150.
        connection.execute(QStringLiteral("Update ItemMaster Set ClQty=CLQty ") + sign + relativeAmountText(qty)
                         + QStringLiteral(",ClValue=clvalue") + sign + relativeAmountText(value) + QStringLiteral(" Where Autotrno=")
                         + QString::number(lines.value(QStringLiteral("ItemAuto")).toLongLong()));
    }
    t.commit();
}

void Update_Bill_Outstanding(const QString &headerTable, long documentId, int purchaseFlag,
                             const QString &billNoColumn, const QString &billDateColumn, const QString &partyColumn,
                             const QString &amountColumn, Connection &connection)
{
    refusePeriodInsideSave(connection, documentId);
    Transaction t(connection);
    // An id of 0 takes every header in the table; no period condition is applied here.
    Recordset headers = connection.openRecordset(
        documentId != 0 ? QString(QStringLiteral("SELECT * FROM ") + headerTable + QStringLiteral(" where Autotrno = ")
                                  + QString::number(documentId))
                        : QString(QStringLiteral("SELECT * FROM ") + headerTable + u' '));
    // The date is held as the text Sql_Value returns and goes into the statement without further
    // quoting. The code and number are held raw and must be quoted when used.
    struct Bill {
        QString code, number, date;
        long long party;
        Decimal amount;
    };
    // All bills are read and checked before the first write, so a document without a code, party
    // or amount is refused before A_mast is touched.
    std::vector<Bill> bills;
    for (headers.moveFirst(); !headers.eof(); headers.moveNext()) {
        Bill b;
        b.code = headers.value(QStringLiteral("ACAutotrno")).toString();
        // Trimming is for the test only; the code is stored and looked up with any spaces it has.
        if (b.code.trimmed().isEmpty())
            throw DocumentRefused(QStringLiteral("The %1 has no bill code: its outstanding bill cannot be written.")
                                      .arg(documentName(headers, QStringLiteral("Autotrno"))));
        b.number = headers.value(billNoColumn).toString();
        b.date = Sql_Value(headers.value(billDateColumn), QStringLiteral("135"));
        b.party = requiredLedger(headers, partyColumn, QStringLiteral("Autotrno"), "party");
        b.amount = requiredAmount(headers, amountColumn, QStringLiteral("Autotrno"), "amount").rounded(2, RoundingFor::Posting);
        bills.push_back(b);
    }
    for (const Bill &b : bills) {
        const QString key = SqlText::quote(b.code);
        // A new bill is first inserted with its key alone, so that one Update can fill both new
        // and existing bills. If two headers share a code, the second finds the row the first one
        // wrote and overwrites its details.
        const bool exists = !connection.fetch(QStringLiteral("SELECT * FROM a_mast where Autotrno = ") + key).rows.empty();
        if (!exists)
            connection.execute(QStringLiteral("insert into A_mast(autotrno) values  (") + key + u')');
        // The received amount belongs to the bill-wise adjustment, which another
        // workstation may be writing: a bill that exists keeps it untouched.
        connection.execute(QStringLiteral("Update A_Mast set  BILL_NO = ") + SqlText::quote(b.number)
                         + QStringLiteral(", BILL_date = ") + b.date + QStringLiteral(", party = ")
                         + QString::number(b.party) + QStringLiteral(", BILL_Amt = ") + relativeAmountText(b.amount) + u','
                         + (exists ? QString() : QStringLiteral(" REC_AMT = 0,")) + QStringLiteral(" PURCFLAG = ")
                         + QString::number(purchaseFlag) + QStringLiteral(" Where Autotrno = ") + key);
    }
    t.commit();
}

namespace SetPosting {

namespace {

// True when cutting the amount to that many places loses nothing: at two places 12.50 passes,
// while 12.345 becomes 12.34 and fails. Changes uses it to decide what may be summed.
bool atPlaces(const Decimal &amount, int places)
{
    return amount.rounded(places, RoundingFor::Truncation) == amount;
}

// "CASE autotrno WHEN 10 THEN (-1239) WHEN 3 THEN 1000 END"
template <typename Amount>
QString caseOf(const QString &keyColumn, const QList<long long> &keys, Amount amount)
{
    // There is no ELSE, so a row whose key is not listed would get Null and lose its balance. The
    // statement must therefore restrict its rows to the same keys with keyList, and the key list
    // must not be empty, as a CASE without a WHEN is not valid SQL.
    QString sql = QStringLiteral("CASE ") + keyColumn;
    for (long long key : keys)
        sql += QStringLiteral(" WHEN ") + QString::number(key) + QStringLiteral(" THEN ") + relativeAmountText(amount(key));
    return sql + QStringLiteral(" END");
}

QString keyList(const QList<long long> &keys)
{
    QStringList out;
    for (long long key : keys)
        out << QString::number(key);
    return out.join(u',');
}

}  // namespace

// Reads the header, not the lines. An unknown column, or a document that was not found, gives a
// default DbValue.
DbValue Document::value(const QString &column) const
{
    return HeaderRow{headerFields, header}.value(column);
}

// Gives addBillPostings the same structure as readTaxLedgers, but from the ledger columns that the
// document's query already joined in. It therefore holds only the codes this document uses and
// needs no further query.
TaxLedgers Document::taxLedgers() const
{
    TaxLedgers t;
    HeaderRow h{headerFields, header};
    for (int slot = 1; slot <= 6; ++slot) {
        const DbValue code = h.value(QStringLiteral("T%1Auto").arg(slot));
        if (!code.isNull())
            t.otherTaxes.insert(code.toLongLong(), h.value(QStringLiteral("SlotLedger%1").arg(slot)).toLongLong());
    }
    const int code = columnIndex(lines, "taxauto");
    const int found = columnIndex(lines, "ratefound");
    const int ledger[4] = {columnIndex(lines, "rateledger1"), columnIndex(lines, "rateledger2"),
                           columnIndex(lines, "rateledger3"), columnIndex(lines, "rateledger4")};
    // Without line columns no rates can be read, but the other-tax slots gathered above are still
    // returned.
    if (code < 0 || found < 0)
        return t;
    for (const auto &line : lines.rows) {
        // A code without a FormMast row posts no tax, as the lookup finds nothing.
        if (line[size_t(code)].isNull() || line[size_t(found)].isNull())
            continue;
        std::array<long long, 4> l{};
        for (int k = 0; k < 4; ++k)
            l[size_t(k)] = ledger[k] >= 0 ? line[size_t(ledger[k])].toLongLong() : 0;
        // Lines that share a code overwrite the entry with the same ledgers, since they were
        // joined to the same FormMast row.
        t.rates.insert(line[size_t(code)].toLongLong(), l);
    }
    return t;
}

namespace {

// The header's tax slots with their ledgers: the columns and the joins.
struct SlotParts {
    // Left empty for a table without slots, so both strings can be added to a query
    // unconditionally.
    QString columns, joins;
};
SlotParts slotParts()
{
    SlotParts p;
    for (int slot = 1; slot <= 6; ++slot) {
        const QString t = QStringLiteral("t%1").arg(slot);
        // The names SlotLedger1 to SlotLedger6 are read back by Document::taxLedgers and must
        // match it. For slot 2 the join reads "left join INVTAX t2 on t2.autotrno = h.T2Auto";
        // being a left join, it keeps the header when the slot is empty or its code is unknown.
        p.columns += QStringLiteral(", %1.Party_Autotrno as SlotLedger%2").arg(t).arg(slot);
        p.joins += QStringLiteral(" left join INVTAX %1 on %1.autotrno = h.T%2Auto").arg(t).arg(slot);
    }
    return p;
}

// A line's columns with its tax code's ledgers and rates, from l joined to FormMast f.
const QLatin1String LineColumns("l.*, f.Autotrno as RateFound, f.Party_Autotrno as RateLedger1, f.Party_Autotrno1 as "
                                "RateLedger2, f.Party_Autotrno2 as RateLedger3, f.Party_Autotrno3 as RateLedger4, "
                                "f.TPer1 as SlabRate1, f.TPer2 as SlabRate2, f.TPer3 as SlabRate3, f.TPer4 as SlabRate4");
// A left join, so a line with no code or an unknown one is still returned, with RateFound Null.
// Document::taxLedgers relies on that Null to skip it.
const QLatin1String RateJoin(" left join FormMast f on f.Autotrno = l.TaxAuto");

// An unregistered dealer's voucher (PurMast) carries its one GST rate on the
// header and no other-tax slots; its lines (PurSub) carry no rate.
bool ratedOnHeader(const QString &linesTable)
{
    return linesTable.compare(QLatin1String("PurSub"), Qt::CaseInsensitive) == 0;
}
bool withoutSlots(const QString &headerTable)
{
    return headerTable.compare(QLatin1String("PurMast"), Qt::CaseInsensitive) == 0;
}
QString rateJoin(const QString &linesTable)
{
    // The first form refers to the alias h, so a query using it must have the header table joined
    // under that name.
    return ratedOnHeader(linesTable) ? QStringLiteral(" left join FormMast f on f.Autotrno = h.TaxAuto")
                                     : QString(RateJoin);
}

}  // namespace

QString headerQuery(const QString &headerTable, long id)
{
    const SlotParts taxSlots = withoutSlots(headerTable) ? SlotParts{} : slotParts();
    return QStringLiteral("select h.*") + taxSlots.columns + QStringLiteral(" from ") + headerTable + QStringLiteral(" h")
           + taxSlots.joins + QStringLiteral(" where h.Autotrno = ") + QString::number(id);
}

QString linesQuery(const QString &linesTable, long id)
{
    // The rate code sits on the header here, so PurMast is joined as h purely to give rateJoin its
    // TaxAuto column.
    if (ratedOnHeader(linesTable))
        return QStringLiteral("select ") + LineColumns + QStringLiteral(" from ") + linesTable
               + QStringLiteral(" l join PurMast h on h.Autotrno = l.MainAuto") + rateJoin(linesTable)
               + QStringLiteral(" where l.MainAuto = ") + QString::number(id) + QStringLiteral(" order by l.Autotrno");
    return QStringLiteral("select ") + LineColumns + QStringLiteral(" from ") + linesTable + QStringLiteral(" l") + RateJoin
           + QStringLiteral(" where l.MainAuto = ") + QString::number(id) + QStringLiteral(" order by l.Autotrno");
}

namespace {

// headerQuery and linesQuery joined: the header's columns, the marker column
// LinesFrom, then each line's; one row per line, one row of Null lines for a
// document without lines, no row for no document.
QString documentQuery(const QString &headerTable, const QString &linesTable, const QString &key)
{
    // The key goes into the text unquoted, so it must be valid SQL by itself. The lines are joined
    // with a left join, which is what keeps the header's row when there are no lines.
    const SlotParts taxSlots = withoutSlots(headerTable) ? SlotParts{} : slotParts();
    return QStringLiteral("select h.*") + taxSlots.columns + QStringLiteral(", 1 as LinesFrom, ") + LineColumns
           + QStringLiteral(" from ") + headerTable + QStringLiteral(" h") + taxSlots.joins + QStringLiteral(" left join ")
           + linesTable + QStringLiteral(" l on l.MainAuto = h.Autotrno") + rateJoin(linesTable) + QStringLiteral(" where h.Autotrno = ")
           + key + QStringLiteral(" order by l.Autotrno");
}

// Separates header and lines by position, not by name, because names such as Autotrno occur on
// both sides of the marker. Takes the result by rvalue so that the line cells can be moved out
// instead of copied.
Document splitDocument(ResultData &&both)
{
    int from = -1;
    for (size_t i = 0; i < both.fields.size(); ++i)
        if (both.fields[i].name == QLatin1String("LinesFrom")) {
            from = int(i);
            break;
        }
    Document d;
    if (from < 0)
        throw DbError(DbError::CommandError, QStringLiteral("The document's lines could not be told from its header."));
    d.headerFields.assign(both.fields.begin(), both.fields.begin() + from);
    // No row means no such document: the header stays empty, which the callers in Changes test
    // through exists().
    if (both.rows.empty())
        return d;
    // The header is the same on each row, so the first one is enough. It is copied here, and the
    // loop below moves only the cells after the marker.
    d.header.assign(both.rows.front().begin(), both.rows.front().begin() + from);
    d.lines.fields.assign(both.fields.begin() + from + 1, both.fields.end());
    // The lines' key is Null on the one row of a document without lines.
    size_t key = 0;
    // Finds the first Autotrno after the marker, which is the line's own key because l.* comes
    // before the joined rate columns.
    while (key < d.lines.fields.size() && d.lines.fields[key].name.compare(QLatin1String("Autotrno"), Qt::CaseInsensitive))
        ++key;
    // Turns the position among the line columns into one in the full row: with 40 header columns
    // the marker is at 40, and line column 0 is at 41. If no key was found, the result equals the
    // row's length and the loop below skips each row.
    key += size_t(from) + 1;
    for (auto &row : both.rows) {
        if (key >= row.size() || row[key].isNull())
            continue;
        d.lines.rows.emplace_back(std::make_move_iterator(row.begin() + from + 1), std::make_move_iterator(row.end()));
    }
    return d;
}

}  // namespace

Document readDocument(Connection &connection, const QString &headerTable, const QString &linesTable, long id)
{
    return readDocument(connection, headerTable, linesTable, QString::number(id));
}

Document readDocument(Connection &connection, const QString &headerTable, const QString &linesTable, const QString &key)
{
    // The header and its lines in one query: the header's columns repeated on
    // each line, the lines' after the marker column.
    return splitDocument(connection.fetch(documentQuery(headerTable, linesTable, key)));
}

// Only collects; nothing is sent. Several documents can be added to one Changes, for example one
// version in one direction and its successor in the other: a party with -100 and +118 then ends up
// with a single +18.
void Changes::addBill(const Document &document, int direction, const QString &partyColumn,
                      const QString &accountColumn)
{
    if (!document.exists())
        return;
    const TaxLedgers taxes = document.taxLedgers();
    HeaderRow header{document.headerFields, document.header};
    std::vector<Posting> postings;
    // Fills a local list first, so a refused document throws before any of its postings reach
    // ledgers_.
    addBillPostings(postings, header, document.lines, allRows(document.lines), direction, partyColumn, accountColumn,
                    QStringLiteral("Autotrno"), taxes);
    // Set even if the postings later cancel out, so that the op_bal reset still goes out as it
    // does in the single-document functions.
    ledgersTouched_ = true;
    // The sign is folded into the amount, so that ledgerStatements can simply add postings up and
    // write them all with '+'.
    for (const Posting &p : postings)
        ledgers_.push_back({p.ledger, p.sign == u'-' ? -p.amount : p.amount});
}

void Changes::addAmountBeforeTax(const Document &document, int direction, const QString &partyColumn,
                                 const QString &accountColumn)
{
    if (!document.exists())
        return;
    HeaderRow header{document.headerFields, document.header};
    std::vector<Posting> postings;
    addUrdPostings(postings, header, direction, partyColumn, accountColumn, QStringLiteral("Autotrno"));
    ledgersTouched_ = true;
    for (const Posting &p : postings)
        ledgers_.push_back({p.ledger, p.sign == u'-' ? -p.amount : p.amount});
}

// Follows the rules of Update_Item_Stock: lines without a positive item are left out, and
// direction 0 takes stock away. A document with no lines, or whose lines have no item column, adds
// nothing.
void Changes::addStock(const Document &document, int direction)
{
    const ResultData &lines = document.lines;
    const int item = columnIndex(lines, "itemauto");
    const int qty = columnIndex(lines, "qty");
    const int amount = columnIndex(lines, "amount");
    if (item < 0)
        return;
    for (const auto &line : lines.rows) {
        const DbValue id = line[size_t(item)];
        if (id.isNull() || id.toLongLong() <= 0)
            continue;
        Decimal q = qty >= 0 ? line[size_t(qty)].toDecimal() : Decimal();
        Decimal v = amount >= 0 ? line[size_t(amount)].toDecimal() : Decimal();
        if (direction == 0) {
            q = -q;
            v = -v;
        }
        items_.push_back({id.toLongLong(), q, v});
    }
}

// Gives one text with the ledger statements before the stock ones, or an empty string when there
// is nothing to do. It does not clear what was collected, so a second call returns the same
// movements again.
QString Changes::statements() const
{
    QStringList sql;
    for (const QString &part : {ledgerStatements(), stockStatements()})
        if (!part.isEmpty())
            sql << part;
    return sql.join(QStringLiteral(";\n"));
}

QString Changes::ledgerStatements() const
{
    QStringList sql;
    if (ledgersTouched_)
        sql << QStringLiteral("Update master set op_bal=0 where op_bal is null");

    // Ledgers: the net of each, or each posting on its own for a ledger with an
    // amount of more than two places.
    QSet<long long> oneByOne;
    // Each statement rounds the new balance, so summing first can give another result: from 0, two
    // postings of 0.004 sent singly leave 0.00, but their sum 0.008 leaves 0.01. One such amount
    // therefore sends all of that ledger's postings singly.
    for (const LedgerPosting &p : ledgers_)
        if (!atPlaces(p.amount, 2))
            oneByOne.insert(p.ledger);
    QMap<long long, Decimal> net;
    for (const LedgerPosting &p : ledgers_)
        if (!oneByOne.contains(p.ledger))
            net[p.ledger] += p.amount;
    // A ledger whose postings cancel out is dropped, so its row is not written at all. If none is
    // left, the combined statement is omitted.
    std::map<long long, Decimal> moved;
    for (auto it = net.cbegin(); it != net.cend(); ++it)
        if (!it.value().isZero())
            moved.emplace(it.key(), it.value());
    if (!moved.empty())
        sql << ledgerBalancesStatement(moved, NullBalance::StaysNull);
    // These keep the order in which they were added, because each rounds the balance the previous
    // one left.
    for (const LedgerPosting &p : ledgers_)
        if (oneByOne.contains(p.ledger))
            sql << ledgerBalanceStatement(QStringLiteral("Master"), u'+', p.amount, p.ledger, NullBalance::StaysNull);
    return sql.join(QStringLiteral(";\n"));
}

QString Changes::stockStatements() const
{
    QStringList sql;
    // Items as the ledgers, the quantity at three places and the value at two.
    QSet<long long> itemByItem;
    for (const StockPosting &p : items_)
        if (!atPlaces(p.qty, 3) || !atPlaces(p.value, 2))
            itemByItem.insert(p.item);
    // Quantity and value are summed side by side per item, first and second in the pair.
    QMap<long long, std::pair<Decimal, Decimal>> stock;
    for (const StockPosting &p : items_) {
        if (itemByItem.contains(p.item))
            continue;
        auto &s = stock[p.item];
        s.first += p.qty;
        s.second += p.value;
    }
    QList<long long> items;
    // An item stays if either figure moves, so a change of value at equal quantity is still
    // written.
    for (auto it = stock.cbegin(); it != stock.cend(); ++it)
        if (!it.value().first.isZero() || !it.value().second.isZero())
            items << it.key();
    // Both CASE expressions and the "in" list are built from the same items, so each selected row
    // finds a WHEN in both. An item where only one figure moves gets a zero for the other.
    if (!items.isEmpty())
        sql << QStringLiteral("Update ItemMaster Set ClQty=ClQty + ")
                   + caseOf(QStringLiteral("Autotrno"), items, [&stock](long long k) { return stock.value(k).first; })
                   + QStringLiteral(",ClValue=ClValue + ")
                   + caseOf(QStringLiteral("Autotrno"), items, [&stock](long long k) { return stock.value(k).second; })
                   + QStringLiteral(" Where Autotrno in (") + keyList(items) + u')';
    for (const StockPosting &p : items_)
        if (itemByItem.contains(p.item))
            sql << QStringLiteral("Update ItemMaster Set ClQty=CLQty +") + relativeAmountText(p.qty)
                       + QStringLiteral(",ClValue=clvalue+") + relativeAmountText(p.value) + QStringLiteral(" Where Autotrno=")
                       + QString::number(p.item);
    return sql.join(QStringLiteral(";\n"));
}

// Does for one document, in one statement, what Update_Bill_Outstanding does with a lookup, an
// insert and an update. It relies on autotrno being a unique key of A_mast, since that is what
// makes the insert turn into an update. REC_AMT is set to 0 in the insert and is absent from the
// update list.
QString outstandingBillStatement(const Document &document, int purchaseFlag, const QString &billNoColumn,
                                 const QString &billDateColumn, const QString &partyColumn,
                                 const QString &amountColumn)
{
    HeaderRow header{document.headerFields, document.header};
    const QString code = header.value(QStringLiteral("ACAutotrno")).toString();
    if (code.trimmed().isEmpty())
        throw DocumentRefused(QStringLiteral("The %1 has no bill code: its outstanding bill cannot be written.")
                                  .arg(documentName(header, QStringLiteral("Autotrno"))));
    const QString number = SqlText::quote(header.value(billNoColumn).toString());
    const QString date = Sql_Value(header.value(billDateColumn), QStringLiteral("135"));
    const long long party = requiredLedger(header, partyColumn, QStringLiteral("Autotrno"), "party");
    const Decimal amount =
        requiredAmount(header, amountColumn, QStringLiteral("Autotrno"), "amount").rounded(2, RoundingFor::Posting);
    // The received amount belongs to the bill-wise adjustment, which another
    // workstation may be writing: a bill that exists keeps it untouched.
    return QStringLiteral("insert into A_mast (autotrno, BILL_NO, BILL_date, party, BILL_Amt, REC_AMT, PURCFLAG) values (")
           + SqlText::quote(code) + u',' + number + u',' + date + u',' + QString::number(party) + u','
           + relativeAmountText(amount) + QStringLiteral(",0,") + QString::number(purchaseFlag)
           + QStringLiteral(") on duplicate key update BILL_NO = values(BILL_NO), BILL_date = values(BILL_date), party = "
                            "values(party), BILL_Amt = values(BILL_Amt), PURCFLAG = values(PURCFLAG)");
}

}  // namespace SetPosting

// Brackets a negative amount, because callers put an operator directly in front of it: "clvalue-"
// with -3 becomes "clvalue-(-3)" and not two minus signs in a row.
QString relativeAmountText(const Decimal &amount)
{
    const QString text = amount.toString();
    return amount.isNegative() ? u'(' + text + u')' : text;
}

// The rounding covers the new balance, not just the amount, so a balance is back at two places
// after each posting. Taking -5 from ledger 7 gives "ROUND(cl_bal - (-5),2) where autotrno =7".
QString ledgerBalanceStatement(const QString &table, QChar sign, const Decimal &amount, long long ledger,
                               NullBalance nulls)
{
    return QStringLiteral("update ") + table + QStringLiteral(" set cl_bal=ROUND(") + balanceTerm(QStringLiteral("cl_bal"), nulls)
           + u' ' + sign + u' ' + relativeAmountText(amount) + QStringLiteral(",2) where autotrno =") + QString::number(ledger);
}

QString ledgerBalancesStatement(const std::map<long long, Decimal> &changes, NullBalance nulls)
{
    // An empty map gives an empty text instead of a broken CASE and "in ()", so a caller must not
    // execute the result unchecked.
    if (changes.empty())
        return QString();
    QList<long long> ids;
    for (const auto &entry : changes)
        ids << entry.first;
    // The same ids feed the CASE and the "in" list, so no selected ledger misses its amount, and
    // changes.at cannot fail. Changes of 1000 for ledger 3 and -1239 for ledger 10 give "cl_bal +
    // CASE autotrno WHEN 3 THEN 1000 WHEN 10 THEN (-1239) END".
    return QStringLiteral("update Master set cl_bal=ROUND(") + balanceTerm(QStringLiteral("cl_bal"), nulls)
           + QStringLiteral(" + ") + SetPosting::caseOf(QStringLiteral("autotrno"), ids, [&changes](long long k) { return changes.at(k); })
           + QStringLiteral(",2) where autotrno in (") + SetPosting::keyList(ids) + u')';
}

// Posts sums the database works out itself. The amounts text must be a select that yields the
// columns code and moved. Grouping is needed because a joined update in MySQL changes each target
// row once, however many rows match it. Ledgers without a row in the select are left alone. Only
// whether sign is negative counts, not its size.
QString ledgerSumsStatement(const QString &amounts, int sign, NullBalance nulls)
{
    return QStringLiteral("update Master m join (select code, SUM(moved) as moved from (") + amounts
           + QStringLiteral(") p group by code) s on s.code = m.autotrno set m.cl_bal = ROUND(")
           + balanceTerm(QStringLiteral("m.cl_bal"), nulls) + u' ' + (sign < 0 ? u'-' : u'+') + QStringLiteral(" s.moved,2)");
}
