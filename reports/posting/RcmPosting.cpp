/*
 * Turns each voucher read from PurMast into at most two postings, one for the dealer and one for
 * the purchase or expense ledger. A single query brings the vouchers up to the to-date with the
 * code and name of both accounts, and each side then asks Add_In_Ledger whether its account is
 * selected. A voucher of the period becomes a row for the LedgerRowWriter; an earlier one only
 * moves the account's total before the period.
 */
#include "RcmPosting.h"

#include "LedgerRowWriter.h"
#include "PostingInputs.h"
#include "SelectedAccounts.h"

#include "platform/NumberFormat.h"
#include "platform/db/Connection.h"
#include "platform/db/SqlText.h"

namespace {
// Positions of the SELECT's columns: a column added to the query needs its entry here at the same
// place.
enum Col { Autotrno, BillNo, BillDate, PartyAuto, AcAuto, Amount, Consignee, Code, Name, Code1, Name1 };
}

RcmPosting::RcmPosting(Connection &year, const PostingInputs &inputs, SelectedAccounts &accounts, LedgerRowWriter &rows)
    : year_(&year), in_(&inputs), accounts_(&accounts), rows_(&rows)
{
}

void RcmPosting::RCMPosting(const QString &drCrAmtFld, const QString &typeTra)
{
    const bool debitWord = drCrAmtFld == QLatin1String("DEBIT");  // letter case counts
    const ResultData r = year_->fetch(
        QStringLiteral("SELECT i.Autotrno, i.BillNo, i.BillDate, i.PartyAuto, i.AcAuto, i.Amount, i.Consignee, m.AC_CODE, "
                       "m.AC_NAME, m1.AC_CODE, m1.AC_NAME FROM PurMast i INNER JOIN Master m ON m.AutoTrNo = i.PartyAuto "
                       "INNER JOIN Master m1 ON m1.AutoTrNo = i.AcAuto WHERE i.BillDate < ")
        + SqlText::date(in_->toDate.addDays(1)) + QStringLiteral(" AND ")
        + accounts_->selectionCondition({QStringLiteral("i.PartyAuto"), QStringLiteral("i.AcAuto")},
                                        {QStringLiteral("m.branchstr"), QStringLiteral("m1.branchstr")}, in_->selectionMark)
        + QStringLiteral(" ORDER BY i.BillDate, i.Autotrno"));
    for (const auto &v : r.rows) {
        const Decimal a = v[Amount].toDecimal();
        const Decimal rounded = a.rounded(2, RoundingFor::Posting);
        // The query has no lower date bound, because vouchers before the from-date make up the
        // opening totals.
        const bool inPeriod = v[BillDate].toDate() >= in_->fromDate;
        // debitColumn is the column a positive amount takes. With the DEBIT word, 100 gives the
        // dealer credit 100 and the ledger debit 100; -100 gives the dealer debit 100 and the
        // ledger credit 100.
        auto row = [&](bool debitColumn) {
            LedgerRow l;
            l.compAuto = DbValue(accounts_->RunCompNo);
            l.autotrno = v[Autotrno];
            l.fdDate = v[BillDate];
            l.trno = v[BillNo];
            l.typetra = typeTra;
            // A negative voucher posts its absolute value in the other column.
            (debitColumn != rounded.isNegative() ? l.debit : l.credit) = DbValue(rounded.abs());
            l.amount = DbValue(debitWord ? -rounded : rounded.abs());
            // Voucher 57 of company 001 gives 57001.
            l.cauto = QString(v[Autotrno].toString() + accounts_->RunCompCode.trimmed());
            return l;
        };
        // The dealer takes the side opposite the side word.
        if (accounts_->Add_In_Ledger(v[PartyAuto].toInt())) {
            if (inPeriod) {
                LedgerRow l = row(!debitWord);
                l.party = v[PartyAuto];
                l.fdDesc = QString(v[Name1].toString() + QStringLiteral("   ") + v[Consignee].toString());
                l.agnsAc = v[AcAuto];
                l.agnsCode = v[Code1];
                l.agnsName = v[Name1];
                l.namedAfter = v[AcAuto].toInt();
                rows_->add(std::move(l));
            } else {
                // Works on the indexes the Add_In_Ledger call above has just set, so no other
                // lookup may come between.
                accounts_->moveOpening(debitWord ? -a : a);
            }
        }
        // Tested apart from the dealer: with both accounts selected the voucher gives two
        // postings.
        if (accounts_->Add_In_Ledger(v[AcAuto].toInt())) {
            if (inPeriod) {
                LedgerRow l = row(debitWord);
                l.party = v[AcAuto];
                l.fdDesc = QString(v[Name].toString() + QStringLiteral("   ") + v[Consignee].toString());
                l.agnsAc = v[PartyAuto];
                l.agnsCode = v[Code];
                l.agnsName = v[Name];
                l.namedAfter = v[PartyAuto].toInt();
                rows_->add(std::move(l));
            } else {
                accounts_->moveOpening(debitWord ? rounded : -rounded);
            }
        }
    }
}
