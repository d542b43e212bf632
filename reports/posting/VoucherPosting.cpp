/*
 * Turns the year's voucher lines into Ledger rows for the selected accounts, or into moves of the
 * opening balance when they fall before the period. One query joins each line with its three
 * accounts, lineFrom() unpacks it by position, and the posting methods split it into a
 * header-account half and a line-account half, each tested through Add_In_Ledger(). Debits count
 * as positive and credits as negative, in row amounts and opening moves alike. moveOpening() is
 * given no ledger, so each call follows the Add_In_Ledger() of its own half with no other in
 * between. Bills and journal lines must be loaded before the texts that quote them are built.
 */
#include "VoucherPosting.h"

#include "LedgerRowWriter.h"
#include "PostingInputs.h"
#include "SelectedAccounts.h"

#include "platform/db/Connection.h"
#include "platform/db/SqlText.h"

namespace {

// Null and 0 both mean that the column holds no account.
bool nonZero(const DbValue &v)
{
    return !v.isNull() && v.toLongLong() != 0;
}

// These gaps separate the parts of a description and are part of the stored text.
const QString Blanks2 = QStringLiteral("  ");
const QString Blanks3 = QStringLiteral("   ");
const QString Blanks4 = QStringLiteral("    ");

// Two blanks follow the bracket: code 12, name Cash and narration Rent are put together as "[12]
// Cash   Rent".
QString bracketed(const DbValue &code)
{
    return u'[' + code.toString() + QStringLiteral("]  ");
}

// The side of a line's header-account row: true for the debit.
bool headerRowDebited(const VoucherPosting::Line &line, bool headerInDebitColumn)
{
    // A journal's header row (the journal ledger) stands on its line's side.
    if (line.typetra.toString() == QLatin1String("MJ"))
        return headerInDebitColumn ? line.crdb != QLatin1String("C") : line.crdb == QLatin1String("D");
    // A bank or cash voucher's stands opposite its line: on the side of the column
    // that holds the header account, but for a line on that side itself (a bank
    // charges debit on a receipt into the bank), which the header account takes
    // back, as the voucher's save posts it by the net of the lines.
    return headerInDebitColumn ? line.crdb != QLatin1String("D") : line.crdb == QLatin1String("C");
}

}  // namespace

// Keeps pointers only, so the connection, inputs, accounts and writer must outlive this object.
VoucherPosting::VoucherPosting(Connection &year, const PostingInputs &inputs, SelectedAccounts &accounts,
                               LedgerRowWriter &rows)
    : year_(&year), in_(&inputs), accounts_(&accounts), rows_(&rows)
{
}

// m1 is the account in cr_acc, m2 the one in db_acc and m3 the line's own. The left joins keep a
// line whose header columns are empty or match no ledger. lineFrom() and TranDtl_Add() read the
// columns by position, so a new one belongs at the end of the list.
QString VoucherPosting::voucherQuery() const
{
    const QString &mark = in_->selectionMark;
    // Every line up to the to-date with at least one of its three accounts
    // selected; a line whose own account is no ledger is left out.
    return QStringLiteral(
               "SELECT t.autotrno, t.code, t.db_acc, t.cr_acc, t.amount, t.crdb, t.tr_no, t.mtr_no, t.tr_date, t.tr_des, "
               "t.typetra, t.mauto, m1.AC_CODE, m1.AC_NAME, m2.AC_CODE, m2.AC_NAME, m3.AC_CODE, m3.AC_NAME "
               "FROM mast_trm t LEFT JOIN Master m1 ON m1.AutoTrNo = t.cr_acc LEFT JOIN Master m2 ON m2.AutoTrNo = t.db_acc "
               "INNER JOIN Master m3 ON m3.AutoTrNo = t.code WHERE t.tr_date <= ")
           + SqlText::date(in_->toDate) + QStringLiteral(" AND ")
           + accounts_->selectionCondition(
               {QStringLiteral("t.cr_acc"), QStringLiteral("t.db_acc"), QStringLiteral("t.code")},
               {QStringLiteral("m1.branchstr"), QStringLiteral("m2.branchstr"), QStringLiteral("m3.branchstr")}, mark)
           + QStringLiteral(" ORDER BY t.tr_date, t.mauto");
}

VoucherPosting::Line VoucherPosting::lineFrom(const std::vector<DbValue> &r)
{
    Line l;
    l.autotrno = r[0].toString();
    l.code = r[1];
    l.dbAcc = r[2];
    l.crAcc = r[3];
    // The stored sign is dropped: -250 becomes 250. From here on the side is decided by crdb and
    // by the column that holds the header account.
    l.a = r[4].toDecimal().abs();
    l.crdb = r[5].toString();
    l.trNo = r[6];
    l.mtrNo = r[7];
    l.trDate = r[8];
    l.trDes = r[9];
    l.typetra = r[10];
    l.mauto = r[11];
    l.code1 = r[12];
    l.name1 = r[13];
    l.code2 = r[14];
    l.name2 = r[15];
    l.code3 = r[16];
    l.name3 = r[17];
    return l;
}

bool VoucherPosting::inPeriod(const DbValue &date) const
{
    // Only the from-date is tested, because voucherQuery() has already cut off everything after
    // the to-date.
    return date.toDate() >= in_->fromDate;
}

// Fills what both halves of a line share. The account, description, sides and amount are left to
// the caller.
LedgerRow VoucherPosting::baseRow(const Line &line) const
{
    LedgerRow row;
    row.compAuto = DbValue(accounts_->RunCompNo);
    row.autotrno = line.autotrno;
    row.fdDate = line.trDate;
    // The voucher number shown comes from mtr_no, while tr_no goes into the cheque number below.
    row.trno = line.mtrNo;
    row.typetra = line.typetra;
    row.chequeno = line.trNo;
    // Joins the line's voucher id with the trimmed company code: 15 and "A1 " give "15A1".
    row.cauto = QString(line.autotrno + accounts_->RunCompCode.trimmed());
    return row;
}

// The lists are keyed by trsubtrno, which postLine() looks up with the line's mauto. The ordering
// puts each line's bills in bill-number order.
void VoucherPosting::loadBillAdjustments()
{
    billsOfLine_.clear();
    const ResultData r = year_->fetch(
        QStringLiteral("SELECT b.trsubtrno, b.bill_no FROM B_Mast b INNER JOIN Master m ON b.party = m.AutoTrNo WHERE ")
        + accounts_->selectionCondition({QStringLiteral("b.party")}, {QStringLiteral("m.branchstr")}, in_->selectionMark)
        + QStringLiteral(" ORDER BY b.trsubtrno, b.bill_no"));
    for (const auto &row : r.rows)
        billsOfLine_[row[0].toString()] << row[1].toString();
}

// Groups the journal lines by voucher id, in mauto order, for Find_PartyName(). The inner join
// leaves out lines whose account is no ledger.
void VoucherPosting::loadJournalLines(const QStringList &vouchers)
{
    journals_.clear();
    // The journals among the vouchers read; all of the year's when they are many.
    QString only;
    // Above 5000 vouchers the IN list is dropped and every journal is read. The result is the
    // same, as the lookup goes by voucher id and the extra ones are not asked for.
    if (vouchers.size() <= 5000) {
        // Without journals there is nothing to read, and an empty IN () would not be valid SQL.
        if (vouchers.isEmpty())
            return;
        QStringList keys;
        for (const QString &v : vouchers)
            keys << SqlText::quote(v);
        only = QStringLiteral(" AND t.autotrno IN (") + keys.join(u',') + u')';
    }
    const ResultData r = year_->fetch(QStringLiteral(
        "SELECT t.autotrno, t.code, t.crdb, t.amount, m.AC_NAME FROM mast_trm t INNER JOIN Master m ON m.AutoTrNo = t.code "
        "WHERE t.typetra = 'MJ'") + only + QStringLiteral(" ORDER BY t.autotrno, t.mauto"));
    for (const auto &row : r.rows)
        journals_[row[0].toString()].push_back({row[1].toInt(), row[2].toString(), row[3].toString(), row[4].toString()});
}

// Bills 101 and 102 give "[101,102]". An empty result means no bills, and postLine() chooses its
// wording by that.
QString VoucherPosting::Find_AgnBill(const QString &subTrNo) const
{
    const auto it = billsOfLine_.constFind(subTrNo);
    if (it == billsOfLine_.cend() || it->isEmpty())
        return QString();
    return u'[' + it->join(u',') + u']';
}

// Lists the journal's lines that stand on the other side and on another ledger. For a debit line
// facing credits of 100.00 to Rent and 50.00 to Tax, the text is a line break, "Rent  Rs.100  C",
// a break, "Tax  Rs.50  C" and a closing break. With a single opposite line the closing break is
// left out.
QString VoucherPosting::Find_PartyName(const QString &subAuto, int partyAuto, const QString &currentCrDb) const
{
    const auto it = journals_.constFind(subAuto);
    if (it == journals_.cend())
        return QString();
    // Points into journals_, which does not change during this call.
    std::vector<const JournalLine *> other;
    for (const JournalLine &j : *it)
        if (j.code != partyAuto && j.crdb != currentCrDb)
            other.push_back(&j);
    if (other.empty())
        return QString();
    const QString crlf = QStringLiteral("\r\n");
    QString text = crlf;
    for (const JournalLine *j : other) {
        // The amount as plain text: 100 for 100.00, 12.5 for 12.50.
        text += j->acName + QStringLiteral("  Rs.") + Decimal::fromText(j->amount).toString() + Blanks2 + j->crdb;
        if (other.size() > 1)
            text += crlf;
    }
    return text;
}

void VoucherPosting::TranDtl_Add()
{
    const ResultData r = year_->fetch(voucherQuery());
    if (r.rows.empty())
        return;
    if (secondReport()) {
        // Its rows name the contra account in their text alone: no bill lists, no journal lines.
        for (const auto &row : r.rows)
            postLine(lineFrom(row));
        return;
    }
    loadBillAdjustments();
    // Comparing with the last entry drops the repeats of neighbouring lines cheaply;
    // removeDuplicates() takes those of a voucher whose lines do not stand together.
    QStringList journals;
    for (const auto &row : r.rows)
        if (row[10].toString() == QLatin1String("MJ") && (journals.isEmpty() || journals.last() != row[0].toString()))
            journals << row[0].toString();
    journals.removeDuplicates();
    loadJournalLines(journals);
    // A second pass over the same rows, because the journal lines can be loaded only once all
    // voucher ids are known.
    for (const auto &row : r.rows)
        postLine(lineFrom(row));
}

// Posts up to two rows or opening moves for one line. The halves are independent: a header account
// that is not selected does not keep the line's own account from being posted, nor the other way
// round.
void VoucherPosting::postLine(const Line &line)
{
    const bool journal = line.typetra.toString() == QLatin1String("MJ");
    const Decimal &a = line.a;

    // The header account's half.
    int header = 0;
    bool headerDebited = false;
    // When both columns hold an account, db_acc is taken as the header.
    if (nonZero(line.dbAcc)) {
        header = line.dbAcc.toInt();
        headerDebited = true;
    } else if (nonZero(line.crAcc)) {
        header = line.crAcc.toInt();
    }
    if (header != 0 && accounts_->Add_In_Ledger(header)) {
        // A receipt of 100 with the bank in db_acc and a line on C debits the bank with 100 and
        // credits the line's account with 100. A charge on D in the same voucher credits the bank
        // instead.
        const bool debitSide = headerRowDebited(line, headerDebited);
        if (inPeriod(line.trDate)) {
            LedgerRow row = baseRow(line);
            row.party = DbValue(header);
            // The header's row is described by the line's own account. The gap before the
            // narration is four blanks when the header stands in db_acc, three when in cr_acc.
            row.fdDesc = QString(bracketed(line.code3) + line.name3.toString() + (headerDebited ? Blanks4 : Blanks3)
                                 + line.trDes.toString());
            if (!secondReport()) {
                row.agnsAc = line.code;
                row.agnsCode = line.code3;
                row.agnsName = line.name3;
            }
            row.namedAfter = line.code.toInt();
            if (headerDebited) {
                if (debitSide) {
                    row.debit = DbValue(a);
                    row.amount = DbValue(a);
                } else {
                    // When the row lands on the side opposite to the header's column, that
                    // column's side is set to an explicit zero; otherwise the unused side is left
                    // unset.
                    row.debit = DbValue(Decimal());
                    row.credit = DbValue(a);
                    row.amount = DbValue(-a);
                }
            } else {
                if (debitSide) {
                    row.credit = DbValue(Decimal());
                    row.debit = DbValue(a);
                    row.amount = DbValue(a);
                } else {
                    row.credit = DbValue(a);
                    row.amount = DbValue(-a);
                }
            }
            rows_->add(std::move(row));
        } else {
            accounts_->moveOpening(debitSide ? a : -a);
        }
    }

    // The line account's half.
    if (line.code.isNull() || !accounts_->Add_In_Ledger(line.code.toInt()))
        return;
    // Anything other than C counts as a debit, here and in the opening move below.
    const bool credited = line.crdb == QLatin1String("C");
    if (!inPeriod(line.trDate)) {
        accounts_->moveOpening(credited ? -a : a);
        return;
    }
    // Leaves before the bill lookup, since TranDtl_Add() loads neither bills nor journals for this
    // report.
    if (secondReport()) {
        postSecondReportLine(line, credited);
        return;
    }
    // The result is kept in the member, and b refers to it, so it must not be reassigned before
    // the description is built.
    AgnBillText = Find_AgnBill(line.mauto.toString());
    const QString &b = AgnBillText;
    const QString des = line.trDes.toString();
    // Remembers which header account the text was built from, so that the against-fields further
    // down name the same one. None means that the line has no header account, and they stay unset.
    enum class Contra { Debit, Credit, None } contra = Contra::None;
    QString desc;
    // Called only in the journal branches, so other lines do not search for opposite lines.
    auto journalText = [&] { return Find_PartyName(line.autotrno, line.code.toInt(), line.crdb); };
    if (credited) {
        // With bills, a header column counts only when it is not 0; without bills, it is enough
        // that it is not null. db_acc is asked before cr_acc in either case.
        if (!b.isEmpty()) {
            if (nonZero(line.dbAcc)) {
                // The credit side sets a blank before the bill list, and a journal here shows its
                // bills but not its opposite lines.
                desc = bracketed(line.code2) + line.name2.toString() + Blanks3 + des + u' ' + b;
                contra = Contra::Debit;
            } else if (nonZero(line.crAcc)) {
                desc = bracketed(line.code1) + line.name1.toString() + Blanks3 + des + u' ' + b;
                contra = Contra::Credit;
            } else {
                desc = des;
            }
        } else if (!line.dbAcc.isNull()) {
            desc = journal ? QString(bracketed(line.code2) + des + journalText())
                           : QString(bracketed(line.code2) + line.name2.toString() + Blanks3 + des);
            contra = Contra::Debit;
        } else if (!line.crAcc.isNull()) {
            desc = bracketed(line.code1) + line.name1.toString() + Blanks3 + des;
            contra = Contra::Credit;
        } else {
            desc = des;
        }
    } else {
        if (!b.isEmpty()) {
            if (nonZero(line.dbAcc)) {
                // On the debit side a journal shows its opposite lines in place of the bill list,
                // and for other vouchers the list follows the narration directly.
                desc = journal ? QString(bracketed(line.code2) + des + journalText())
                               : QString(bracketed(line.code2) + line.name2.toString() + Blanks3 + des + b);
                contra = Contra::Debit;
            } else if (nonZero(line.crAcc)) {
                desc = journal ? QString(bracketed(line.code1) + des + journalText())
                               : QString(bracketed(line.code1) + line.name1.toString() + Blanks3 + des + b);
                contra = Contra::Credit;
            } else {
                desc = des;
            }
        } else if (!line.dbAcc.isNull()) {
            // The debit texts without bills keep a blank after the narration, which the credit
            // texts do not have.
            desc = journal ? QString(bracketed(line.code2) + des + u' ' + journalText())
                           : QString(bracketed(line.code2) + line.name2.toString() + Blanks3 + des + u' ');
            contra = Contra::Debit;
        } else if (!line.crAcc.isNull()) {
            desc = bracketed(line.code1) + line.name1.toString() + Blanks3 + des + u' ';
            contra = Contra::Credit;
        } else {
            desc = des;
        }
    }
    LedgerRow row = baseRow(line);
    row.party = line.code;
    row.fdDesc = desc;
    if (contra == Contra::Debit) {
        row.agnsAc = line.dbAcc;
        row.agnsCode = line.code2;
        row.agnsName = line.name2;
        row.namedAfter = line.dbAcc.toInt();
    } else if (contra == Contra::Credit) {
        row.agnsAc = line.crAcc;
        row.agnsCode = line.code1;
        row.agnsName = line.name1;
        row.namedAfter = line.crAcc.toInt();
    }
    // Only the side posted is set; the other keeps the row's default.
    if (credited) {
        row.credit = DbValue(a);
        row.amount = DbValue(-a);
    } else {
        row.debit = DbValue(a);
        row.amount = DbValue(a);
    }
    rows_->add(std::move(row));
}

bool VoucherPosting::secondReport() const
{
    return in_->mode == PostingInputs::Mode::SecondReport;
}

// Takes the side from postLine() so that both reports judge crdb by the same test. The row fills
// no against-fields, and its contra account is held only in the text and namedAfter.
void VoucherPosting::postSecondReportLine(const Line &line, bool credited)
{
    // The header account in brackets, then the narration: a journal's line shows
    // the journal account's code alone.
    const QString des = line.trDes.toString();
    // The narration alone remains when the line has neither header account.
    QString desc = des;
    if (!line.dbAcc.isNull())
        desc = line.typetra.toString() == QLatin1String("MJ")
                   ? QString(bracketed(line.code2) + des)
                   : QString(bracketed(line.code2) + line.name2.toString() + Blanks3 + des);
    else if (!line.crAcc.isNull())
        desc = bracketed(line.code1) + line.name1.toString() + Blanks3 + des;
    LedgerRow row = baseRow(line);
    row.party = line.code;
    row.fdDesc = desc;
    row.namedAfter = !line.dbAcc.isNull() ? line.dbAcc.toInt() : line.crAcc.toInt();
    (credited ? row.credit : row.debit) = DbValue(line.a);
    row.amount = DbValue(credited ? -line.a : line.a);
    rows_->add(std::move(row));
}

// The day book quotes neither bills nor opposite journal lines, so the lines are posted straight
// from the query without loading them.
void VoucherPosting::TranDtl_Add_DayBook()
{
    const ResultData r = year_->fetch(voucherQuery());
    for (const auto &row : r.rows) {
        const Line line = lineFrom(row);
        postLineDayBook(line, line.typetra.toString(), true);
    }
}

// Both halves write their rows to the cash ledger, each described by the account on the other end.
// Whether a half is posted still depends on its own account being selected.
void VoucherPosting::postLineDayBook(const Line &line, const QString &typetra, bool writeChequeNo)
{
    // The cash ledger is known by its id: a ledger that only bears its name is
    // not taken for it.
    const int cash = in_->cashAuto;
    const Decimal &a = line.a;
    // Overrides the shared row with the cash ledger as party and the given voucher type, and
    // empties the cheque number when it is not wanted.
    auto dayRow = [&] {
        LedgerRow row = baseRow(line);
        row.party = DbValue(cash);
        row.typetra = typetra;
        if (!writeChequeNo)
            row.chequeno = DbValue();
        return row;
    };

    // The header account's half, only for a line that does not itself touch the cash ledger.
    int header = 0;
    bool headerDebited = false;
    if (nonZero(line.dbAcc)) {
        header = line.dbAcc.toInt();
        headerDebited = true;
    } else if (nonZero(line.crAcc)) {
        header = line.crAcc.toInt();
    }
    // With cash as ledger 1, a line on ledger 30 with 1 in db_acc and nothing in cr_acc gets its
    // row here, named after 30. The second half then finds no header other than cash and adds
    // none, so the movement appears once.
    if (line.code.toInt() != cash && header != 0 && accounts_->Add_In_Ledger(header)) {
        const bool debitSide = headerRowDebited(line, headerDebited);
        if (inPeriod(line.trDate)) {
            LedgerRow row = dayRow();
            row.fdDesc = QString(line.name3.toString() + (headerDebited ? Blanks4 : Blanks3) + line.trDes.toString());
            row.namedAfter = line.code.toInt();
            if (debitSide) {
                // As in postLine(), an explicit zero is set only when the row stands opposite to
                // the header's column.
                if (!headerDebited)
                    row.credit = DbValue(Decimal());
                row.debit = DbValue(a);
                row.amount = DbValue(a);
            } else {
                if (headerDebited)
                    row.debit = DbValue(Decimal());
                row.credit = DbValue(a);
                row.amount = DbValue(-a);
            }
            rows_->add(std::move(row));
        } else {
            accounts_->moveOpening(debitSide ? a : -a);
        }
    }

    // The line account's half, named after the header account unless that is the cash ledger.
    if (line.code.isNull() || !accounts_->Add_In_Ledger(line.code.toInt()))
        return;
    if (!inPeriod(line.trDate)) {
        accounts_->moveOpening(line.crdb == QLatin1String("C") ? -a : a);
        return;
    }
    LedgerRow row = dayRow();
    // db_acc is preferred, and cr_acc is asked when db_acc is null or is the cash ledger itself.
    // Day book texts carry the name without the bracketed code.
    if (!line.dbAcc.isNull() && line.dbAcc.toInt() != cash) {
        row.fdDesc = QString(line.name2.toString() + Blanks3 + line.trDes.toString());
        row.namedAfter = line.dbAcc.toInt();
    } else if (!line.crAcc.isNull() && line.crAcc.toInt() != cash) {
        row.fdDesc = QString(line.name1.toString() + Blanks3 + line.trDes.toString());
        row.namedAfter = line.crAcc.toInt();
    } else {
        // No account other than cash is left to name the row after, so the row prepared above is
        // dropped.
        return;
    }
    if (line.crdb == QLatin1String("C")) {
        row.credit = DbValue(a);
        row.amount = DbValue(-a);
    } else if (line.crdb == QLatin1String("D")) {
        row.debit = DbValue(a);
        row.amount = DbValue(a);
    }
    rows_->add(std::move(row));
}
