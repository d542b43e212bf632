/*
 * Takes the bill adjustments of voucher lines back, keeps the bills that lines raise in step with
 * them, and answers the checks made when a line's party or amount changes. An adjustment row in
 * b_mast is tied to its line by trsubtrno and to its bill by bautotrno; a bill in a_mast raised by
 * a line has that line's key as its autotrno. Both removal routines delete the lines' own
 * adjustments first and their raised bills second, so that the search for remaining adjustments
 * meets those of other entries alone.
 */
#include "BillFollow.h"

#include "common/DocumentSave.h"
#include "common/SqlLiterals.h"
#include "platform/NumberFormat.h"
#include "platform/db/Connection.h"
#include "platform/db/SqlText.h"
#include "vouchers/AutoVouchers.h"
#include "vouchers/BillAdjustments.h"
#include "vouchers/VoucherEntry.h"
#include "vouchers/VoucherLines.h"

#include <QSet>
#include <QStringList>

namespace {

// Makes an SQL literal of a string through Sql_Value. The statements here are joined together as
// text, so keys, codes and reference numbers pass through this first; ledger ids are numbers and
// go in with QString::number.
QString text(const QString &value)
{
    return Sql_Value(DbValue(value), 200);
}

// A blank code answers none without asking the server. Should several ledgers share a code, the
// one with the lowest autotrno counts, so that repeated calls agree on the ledger.
std::optional<long long> ledgerIdOf(const QString &code, Connection &year)
{
    if (code.trimmed().isEmpty())
        return std::nullopt;
    const DbValue id = year.scalar(QStringLiteral("select autotrno from master where ac_code = ") + text(code)
                                   + QStringLiteral(" order by autotrno limit 1"));
    if (id.isNull())
        return std::nullopt;
    return id.toLongLong();
}

// The adjustments of the line go back out of their bills, their kasar and TDS are
// taken back by the kind each row was saved under (the voucher's type may have
// changed since), and the rows are deleted.
void takeBackLine(const QString &lineKey, const AutoVoucherSettings &settings, Connection &year)
{
    // Both calls work from the line's stored b_mast rows, so the delete has to come last: with the
    // rows gone, nothing would tell which bills and postings to reverse.
    BillAdjustments::takeBackKasarAndTds(year, lineKey, settings);
    BillAdjustments::moveStoredRows(year, lineKey, -1);
    year.execute(QStringLiteral("Delete from b_mast where trsubtrno = ") + text(lineKey));
}

// The bills the lines raised go, unless an adjustment of another entry still
// refers to one of them: then the whole take-back is refused.
void deleteRaisedBills(const QStringList &lineKeys, Connection &year)
{
    // An empty list would produce "in ()", which is not valid SQL on the server.
    if (lineKeys.isEmpty())
        return;
    QStringList in;
    for (const QString &k : lineKeys)
        in << text(k);
    const QString list = in.join(u',');
    // The callers have already deleted the b_mast rows of these lines, so a row the join still
    // finds belongs to another entry. One hit is enough to refuse, and the lowest bill number is
    // the one named.
    const ResultData used = year.fetch(QStringLiteral("select a.bill_no from a_mast a join b_mast b on b.bautotrno = a.autotrno "
                                                      "where a.autotrno in (")
                                       + list + QStringLiteral(") order by a.bill_no limit 1 for update"));
    // The throw leaves the caller's runDocumentSave block, so the adjustments taken back just
    // before are undone with it.
    if (!used.rows.empty())
        throw DocumentRefused(raisedBillInUseMessage(used.rows[0][0].toString()));
    year.execute(QStringLiteral("DELETE FROM A_MAST WHERE AUTOTRNO in (") + list + u')');
}

}  // namespace

long long adjustBillReceived(Connection &year, const QString &billKey, const Decimal &delta)
{
    // A null rec_amt counts as 0. With 500.00 received, a delta of -150.00 runs as ROUND(500.00 +
    // (-150.00), 2) and leaves 350.00.
    return year.execute(QStringLiteral("update a_mast set rec_amt = ROUND(IFNULL(rec_amt,0) + (") + delta.fixed(2)
                        + QStringLiteral("), 2) where autotrno = ") + text(billKey));
}

QString raisedBillInUseMessage(const QString &billNo)
{
    return QStringLiteral("Bill No. %1 raised by this entry is adjusted by other entries.").arg(billNo.trimmed())
           + QChar(u'\r')
           + QStringLiteral("Remove those adjustments first; nothing has been changed.");
}

void Remove_BMaster_Rec(const QString &voucherType, const QString &lineKey, const AutoVoucherSettings &settings,
                        Connection &year)
{
    runDocumentSave(year, [&](DocumentSave &) {
        // The line may have adjusted the very bill it raised, so its own rows must be gone before
        // deleteRaisedBills looks for users of that bill.
        takeBackLine(lineKey, settings, year);
        deleteRaisedBills({lineKey}, year);
    });
}

void Bmaster_deletion(const QString &voucherType, const QString &voucherKey, const AutoVoucherSettings &settings,
                      Connection &year)
{
    runDocumentSave(year, [&](DocumentSave &) {
        // A line without adjustment rows has nothing to take back.
        QStringList keys;
        QStringList adjusted;
        // The lines are read from mast_trm, so this must run while the voucher's lines are still
        // stored. The second column tells whether a line has adjustment rows; a line without them
        // still goes into keys, because it may have raised a bill.
        for (const auto &row : year.fetch(QStringLiteral("select mauto, EXISTS (select 1 from b_mast b where b.trsubtrno = "
                                                         "t.mauto) from mast_trm t where autotrno = ")
                                          + text(voucherKey) + QStringLiteral(" and mauto is not null order by mauto"))
                                   .rows) {
            keys << row[0].toString();
            if (row[1].toInt() != 0)
                adjusted << row[0].toString();
        }
        for (const QString &k : adjusted)
            takeBackLine(k, settings, year);
        deleteRaisedBills(keys, year);
    });
}

bool Amount_Change_Bmaster(const QString &partyCode, const QString &lineKey, const Decimal &amount, Decimal &adjTotal,
                           Connection &year)
{
    const std::optional<long long> party = ledgerIdOf(partyCode, year);
    if (!party || lineKey.trimmed().isEmpty())
        return false;
    const ResultData r = year.fetch(QStringLiteral("select count(*), IFNULL(sum(rec_amt),0) from b_mast where trsubtrno = ")
                                    + text(lineKey) + QStringLiteral(" and party = ") + QString::number(*party));
    // The sum is 0 both for no rows and for rows adding up to nothing, so the count decides.
    // Without rows adjTotal keeps what the caller had in it.
    if (r.rows.empty() || r.rows[0][0].toLongLong() == 0)
        return false;
    adjTotal = r.rows[0][1].toDecimal();
    // Rows of 300.00 and 250.00 give 550.00: a new amount of 500.00 answers true, one of 550.00
    // answers false.
    return adjTotal > amount;
}

bool Party_Change_Bmaster(const QString &partyCode, const QString &lineKey, QString &adjParty, Connection &year)
{
    const ResultData r = year.fetch(QStringLiteral("select party from b_mast where trsubtrno = ") + text(lineKey)
                                    + QStringLiteral(" order by bill_no, bautotrno"));
    if (r.rows.empty())
        return false;
    // Set before the code is looked up, so the caller gets the stored party even when the new code
    // names no ledger.
    adjParty = r.rows[0][0].isNull() ? QString() : r.rows[0][0].toString();
    const std::optional<long long> party = ledgerIdOf(partyCode, year);
    if (!party)
        return true;
    // One matching row is enough. With rows for parties 12 and 15 and a code of ledger 15 the
    // answer is false, although adjParty holds "12". A row with a null party matches nothing.
    for (const auto &row : r.rows)
        if (!row[0].isNull() && row[0].toLongLong() == *party)
            return false;
    return true;
}

QString Get_Party_Code(long long ledgerId, Connection &year)
{
    const DbValue code = year.scalar(QStringLiteral("select ac_code from master where autotrno = ") + QString::number(ledgerId));
    return code.isNull() ? QString() : code.toString();
}

void Add_Line_Bill(const QString &voucherType, const QString &side, long long partyId,
                   const std::vector<DbValue> &line, const QDate &voucherDate, Connection &year)
{
    // Stays -1 for a voucher type or side that raises no bill; otherwise it becomes the purcflag
    // of a new bill.
    int purchase = -1;
    if ((voucherType == QLatin1String("MJ") && side == QLatin1String("C")) || voucherType == QLatin1String("PB"))
        purchase = 1;
    else if ((voucherType == QLatin1String("MJ") && side == QLatin1String("D")) || voucherType == QLatin1String("SB"))
        purchase = 0;
    if (purchase < 0 || line.size() <= VoucherLines::LineKey)
        return;
    const QString key = line[VoucherLines::LineKey].toString().trimmed();
    if (key.isEmpty())
        return;
    const QString number = text(line[VoucherLines::Number].toString());
    const QString date = SqlText::dateOrNull(voucherDate);
    // The bill's amount as the voucher keeps its line's (VoucherStore), to the paisa.
    const QString amount = VoucherEntry::cellAmount(line[VoucherLines::Amount]).rounded(2, RoundingFor::Stored).fixed(2);
    const QString party = QString::number(partyId);
    runDocumentSave(year, [&](DocumentSave &) {
        // Found by the line key alone: a reference number changed in an edit still
        // finds the line's bill, which is updated in place.
        const long long found =
            year.scalar(QStringLiteral("select count(*) from a_mast where autotrno = ") + text(key) + QStringLiteral(" for update"))
                .toLongLong();
        if (found == 0)
            year.execute(QStringLiteral("Insert into a_mast (Autotrno,bill_no,bill_date,party,bill_amt,rec_amt,purcflag) values(")
                         + text(key) + u',' + number + u',' + date + u',' + party + u',' + amount + QStringLiteral(",0,")
                         + QString::number(purchase) + u')');
        else
            year.execute(QStringLiteral("Update a_mast set bill_no=") + number + QStringLiteral(",bill_date = ") + date
                         + QStringLiteral(",party = ") + party + QStringLiteral(",bill_amt = ") + amount
                         + QStringLiteral(" where autotrno = ") + text(key));
    });
}

void followLineBills(const QString &voucherType, const std::vector<VoucherCallPoints::JournalLine> &lines, const QDate &voucherDate,
                     Connection &year)
{
    // Reads the row without a size check, so the callers below test the row's size first.
    auto marked = [](const VoucherCallPoints::JournalLine &l) {
        return l.row[VoucherLines::PayMode].toString().toUpper() == QLatin1String("Y");
    };
    QStringList unmarked;
    for (const VoucherCallPoints::JournalLine &l : lines)
        if (l.row.size() > VoucherLines::LineKey && !marked(l))
            unmarked << text(l.row[VoucherLines::LineKey].toString().trimmed());
    // The server matches keys as it matches them in a_mast's key: without regard
    // to case or trailing blanks.
    QStringList raised;
    // Skipped when no line is unmarked, which also avoids an empty "in ()".
    if (!unmarked.isEmpty())
        for (const auto &row : year.fetch(QStringLiteral("select autotrno from a_mast where autotrno in (") + unmarked.join(u',')
                                          + u')')
                                   .rows)
            raised << row[0].toString().trimmed();
    for (const VoucherCallPoints::JournalLine &l : lines) {
        if (l.row.size() <= VoucherLines::LineKey)
            continue;
        // An unmarked line that raised no bill is passed over. An unmarked line "k7" whose bill is
        // stored as "K7" is still followed.
        if (!marked(l) && !raised.contains(l.row[VoucherLines::LineKey].toString().trimmed(), Qt::CaseInsensitive))
            continue;
        Add_Line_Bill(voucherType, l.side, l.ledgerId, l.row, voucherDate, year);
    }
}

// The expression is pasted in twice as it stands, so a literal must come already quoted. A column
// should carry its table's alias, such as t.mauto, because a bare name would be taken for a column
// of b_mast or a_mast if they have one so named. The outer brackets let the condition be joined
// with "and".
QString lineBillRowsCondition(const QString &lineKeySql)
{
    return QStringLiteral("(EXISTS (select 1 from b_mast where trsubtrno = ") + lineKeySql
           + QStringLiteral(") or EXISTS (select 1 from a_mast where autotrno = ") + lineKeySql + QStringLiteral("))");
}

std::optional<Decimal> Add_SubMaster(long long ledgerId, Connection &year)
{
    // A null closing balance answers 0, which keeps it apart from a ledger that does not exist.
    const ResultData r = year.fetch(QStringLiteral("select IFNULL(cl_bal,0) from master where autotrno = ") + QString::number(ledgerId));
    if (r.rows.empty())
        return std::nullopt;
    return r.rows[0][0].toDecimal();
}

QString Get_Party_Type(long long ledgerId, Connection &year)
{
    const DbValue t = year.scalar(QStringLiteral("select FlgType from master where autotrno = ") + QString::number(ledgerId));
    return t.isNull() ? QString() : t.toString();
}

bool Chk_Different_Party(bool editing, const QString &partyCode, const QString &lineKey, Connection &year)
{
    if (!editing || lineKey.trimmed().isEmpty())
        return false;
    // Looked up before the code, so a line not yet stored answers false even when its code names
    // no ledger.
    const ResultData stored = year.fetch(QStringLiteral("select code from mast_trm where mauto = ") + text(lineKey));
    if (stored.rows.empty())
        return false;
    const std::optional<long long> id = ledgerIdOf(partyCode, year);
    // A stored line with a null code counts as different too.
    return !id || stored.rows[0][0].isNull() || stored.rows[0][0].toLongLong() != *id;
}
