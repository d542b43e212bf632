/*
 * Posts the single-line vouchers of TranEntry to both of their accounts, the party and the
 * LedgerAuto account. read fetches the vouchers that touch a selected account, and kindOf finds
 * the side word and type code for each. TranEntryPosting hands every voucher to postVoucher, which
 * writes rows or moves openings itself or passes the voucher on to postSecondReport. postDayBook
 * takes the same rows but reshapes each into a VoucherPosting line and leaves the posting to that
 * class.
 */
#include "SingleLineVoucherPosting.h"

#include "LedgerRowWriter.h"
#include "PostingInputs.h"
#include "SelectedAccounts.h"
#include "VoucherPosting.h"

#include "platform/NumberFormat.h"
#include "platform/db/Connection.h"
#include "platform/db/SqlText.h"

namespace {

// Columns of the voucher query.
enum Col { Autotrno, EntryType, TrNo, TrDate, LedgerAuto, PartyAuto, Amount, Narration, ChequeNo, Code, Name, Code1, Name1 };

// Compares with letter case and gives null for an unknown type, which the callers skip. The
// pointer leads into the static list of kinds and stays valid.
const SingleLineVoucherPosting::Kind *kindOf(const QString &entryType)
{
    for (const auto &k : SingleLineVoucherPosting::kinds())
        if (k.entryType == entryType)
            return &k;
    return nullptr;
}

}  // namespace

const std::vector<SingleLineVoucherPosting::Kind> &SingleLineVoucherPosting::kinds()
{
    // The same six types stand in read's IN and FIELD lists. A kind added only here would not be
    // fetched, and the order of posting comes from FIELD, not from this list.
    static const std::vector<Kind> k = {
        {QStringLiteral("CR"), QStringLiteral("DEBIT"), QStringLiteral("CRec")},
        {QStringLiteral("CP"), QStringLiteral("CREDIT"), QStringLiteral("CPay")},
        {QStringLiteral("BR"), QStringLiteral("DEBIT"), QStringLiteral("BRec")},
        {QStringLiteral("BP"), QStringLiteral("CREDIT"), QStringLiteral("BPay")},
        {QStringLiteral("JR"), QStringLiteral("DEBIT"), QStringLiteral("JRec")},
        {QStringLiteral("JP"), QStringLiteral("CREDIT"), QStringLiteral("JPay")},
    };
    return k;
}

SingleLineVoucherPosting::SingleLineVoucherPosting(Connection &year, const PostingInputs &inputs,
                                                   SelectedAccounts &accounts, LedgerRowWriter &rows)
    : year_(&year), in_(&inputs), accounts_(&accounts), rows_(&rows)
{
}

std::vector<std::vector<DbValue>> SingleLineVoucherPosting::read() const
{
    // There is no lower date bound, since vouchers before the from-date are needed for the opening
    // totals. The upper bound is the day after the to-date: for 31 March the query takes
    // everything before 1 April, so a voucher stamped 18:00 on the 31st is included.
    const QString &mark = in_->selectionMark;
    // Up to the end of the to-date, whatever time of day a voucher carries; a
    // voucher whose party or account is no ledger is left out.
    ResultData r = year_->fetch(
        QStringLiteral("SELECT i.Autotrno, i.EntryType, i.TrNo, i.TrDate, i.LedgerAuto, i.PartyAuto, i.Amount, i.Narration, "
                       "i.ChequeNo, m.AC_CODE, m.AC_NAME, m1.AC_CODE, m1.AC_NAME FROM TranEntry i "
                       "INNER JOIN Master m ON m.AutoTrNo = i.PartyAuto INNER JOIN Master m1 ON m1.AutoTrNo = i.LedgerAuto "
                       "WHERE ")
        + accounts_->selectionCondition({QStringLiteral("i.PartyAuto"), QStringLiteral("i.LedgerAuto")},
                                        {QStringLiteral("m.branchstr"), QStringLiteral("m1.branchstr")}, mark)
        + QStringLiteral(" AND i.TrDate < ")
        + SqlText::date(in_->toDate.addDays(1))
        + QStringLiteral(" AND i.EntryType IN ('CR','CP','BR','BP','JR','JP') "
                         "ORDER BY FIELD(i.EntryType,'CR','CP','BR','BP','JR','JP'), i.TrDate, i.Autotrno"));
    // rows is a member of the local result, so without the move the return would copy it.
    return std::move(r.rows);
}

void SingleLineVoucherPosting::TranEntryPosting()
{
    for (const auto &row : read())
        if (const Kind *k = kindOf(row[EntryType].toString()))
            postVoucher(*k, row);
}

void SingleLineVoucherPosting::postVoucher(const Kind &kind, const std::vector<DbValue> &row)
{
    // The second report signs its amounts and words its descriptions differently, so it branches
    // off before anything is worked out.
    if (in_->mode == PostingInputs::Mode::SecondReport) {
        postSecondReport(kind, row);
        return;
    }
    const bool debitWord = kind.drCrAmtFld == QLatin1String("DEBIT");  // letter case counts
    const Decimal a = row[Amount].toDecimal();
    const Decimal r = a.rounded(2, RoundingFor::Posting);
    // The from-date itself belongs to the period; only earlier days go into the opening.
    const bool inPeriod = row[TrDate].toDate() >= in_->fromDate;
    const QString cauto = row[Autotrno].toString() + accounts_->RunCompCode.trimmed();
    // Fills the columns both halves share. Each half then adds its own party, description, contra
    // account and debit or credit.
    auto base = [&] {
        LedgerRow l;
        l.compAuto = DbValue(accounts_->RunCompNo);
        l.autotrno = row[Autotrno];
        l.fdDate = row[TrDate];
        l.trno = row[TrNo];
        l.typetra = kind.typeTra;
        l.chequeno = row[ChequeNo];
        // The sign follows the kind of voucher and not the half: a CR of 500 puts -500 in both
        // rows, a CP of 500 puts 500 in both.
        l.amount = DbValue(debitWord ? -r : r.abs());
        l.cauto = cauto;
        return l;
    };

    // The party's half.
    if (accounts_->Add_In_Ledger(row[PartyAuto].toInt())) {
        if (inPeriod) {
            LedgerRow l = base();
            l.party = row[PartyAuto];
            // The description names the other account: in the party's ledger a cash receipt shows
            // the cash account's name, three spaces and the narration.
            l.fdDesc = QString(row[Name1].toString() + QStringLiteral("   ") + row[Narration].toString());
            l.agnsAc = row[LedgerAuto];
            l.agnsCode = row[Code1];
            l.agnsName = row[Name1];
            l.namedAfter = row[LedgerAuto].toInt();
            (debitWord ? l.credit : l.debit) = DbValue(r.abs());
            rows_->add(std::move(l));
        } else {
            // Totals are debit positive, so a receipt lowers the party's total and a payment
            // raises it.
            accounts_->moveOpening(debitWord ? -a.abs() : a.abs());
        }
    }

    // The cash, bank or journal account's half.
    if (accounts_->Add_In_Ledger(row[LedgerAuto].toInt())) {
        // The lookup above replaced the party's indexes with this account's, so the party's
        // opening had to be moved before it.
        if (inPeriod) {
            LedgerRow l = base();
            l.party = row[LedgerAuto];
            l.fdDesc = QString(row[Name].toString() + QStringLiteral("   ") + row[Narration].toString());
            l.agnsAc = row[PartyAuto];
            l.agnsCode = row[Code];
            l.agnsName = row[Name];
            l.namedAfter = row[PartyAuto].toInt();
            (debitWord ? l.debit : l.credit) = DbValue(r.abs());
            rows_->add(std::move(l));
        } else {
            accounts_->moveOpening(debitWord ? r.abs() : -r.abs());
        }
    }
}

void SingleLineVoucherPosting::postSecondReport(const Kind &kind, const std::vector<DbValue> &row)
{
    // The account's movement, debit positive: a receipt debits the cash, bank or
    // journal account. A negative amount moves both halves the other way, as its
    // save posts it, and shows its size in the other column.
    const bool debitWord = kind.drCrAmtFld == QLatin1String("DEBIT");  // letter case counts
    const Decimal a = row[Amount].toDecimal();
    const Decimal r = a.rounded(2, RoundingFor::Posting);
    const Decimal accountMove = debitWord ? r : -r;
    const bool inPeriod = row[TrDate].toDate() >= in_->fromDate;
    // code and name are column positions in the query row, not values. move decides the column and
    // the signed amount of a row in the period, while opening is used only for a voucher before
    // it.
    auto post = [&](const DbValue &party, const DbValue &against, int code, int name, const QString &closing,
                    const Decimal &move, const Decimal &opening) {
        if (!accounts_->Add_In_Ledger(party.toInt()))
            return;
        // An earlier voucher changes the total and writes no row.
        if (!inPeriod) {
            accounts_->moveOpening(opening);
            return;
        }
        LedgerRow l;
        l.compAuto = DbValue(accounts_->RunCompNo);
        l.autotrno = row[Autotrno];
        l.party = party;
        l.fdDate = row[TrDate];
        l.trno = row[TrNo];
        l.typetra = kind.typeTra;
        l.fdDesc = QString(row[name].toString() + QStringLiteral("   ") + row[Narration].toString() + closing);
        l.agnsAc = against;
        l.agnsCode = row[code];
        l.agnsName = row[name];
        l.namedAfter = against.toInt();
        (move.isNegative() ? l.credit : l.debit) = DbValue(move.abs());
        // Unlike postVoucher, each half carries its own sign: a CR of 500 gives the party -500 in
        // credit and the cash account 500 in debit.
        l.amount = DbValue(move);
        l.cauto = QString(row[Autotrno].toString() + accounts_->RunCompCode.trimmed());
        rows_->add(std::move(l));
    };
    // The party's half names the account and closes its text with "]".
    post(row[PartyAuto], row[LedgerAuto], Code1, Name1, QStringLiteral("]"), -accountMove, debitWord ? -a : a);
    // A BP of 300 has an accountMove of -300, so this row credits the bank with 300 and the
    // party's row above debits 300. A CR of -200 also gives -200 here: the cash account is
    // credited and the party debited with 200.
    post(row[LedgerAuto], row[PartyAuto], Code, Name, QString(), accountMove, accountMove);
}

void SingleLineVoucherPosting::postDayBook(VoucherPosting &vouchers)
{
    for (const auto &row : read()) {
        const Kind *k = kindOf(row[EntryType].toString());
        // The SQL comparison may ignore letter case, depending on the collation, while kindOf does
        // not; a type such as cr would then be read but has no kind.
        if (!k)
            continue;
        const bool debitWord = k->drCrAmtFld == QLatin1String("DEBIT");
        // The voucher as a line of its LedgerAuto account: the party is the line's
        // own account, on the side opposite the account's.
        VoucherPosting::Line line;
        line.autotrno = row[Autotrno].toString();
        // The line belongs to the party and the LedgerAuto account is its contra. A CR from party
        // 12 into cash account 5 sets code to 12, dbAcc to 5 and crdb to C, and leaves crAcc,
        // code1 and name1 unset.
        line.code = row[PartyAuto];
        (debitWord ? line.dbAcc : line.crAcc) = row[LedgerAuto];
        (debitWord ? line.code2 : line.code1) = row[Code1];
        (debitWord ? line.name2 : line.name1) = row[Name1];
        line.code3 = row[Code];
        line.name3 = row[Name];
        // The amount goes over without its sign; the side is told by crdb alone.
        line.a = row[Amount].toDecimal().rounded(2, RoundingFor::Posting).abs();
        line.crdb = debitWord ? QStringLiteral("C") : QStringLiteral("D");
        line.mtrNo = row[TrNo];
        line.trDate = row[TrDate];
        line.trDes = row[Narration];
        line.typetra = k->typeTra;
        vouchers.postLineDayBook(line, k->typeTra, false);
    }
}
