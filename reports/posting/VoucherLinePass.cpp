/*
 * Reads the voucher lines up to the last day once and splits each into at most two postings, the
 * credited ledger first and then the debited one. A posting before the first day is summed in
 * memory, a later one goes to the row writer as a LedgerRow. The selected ledgers and the
 * descriptions are read once per object and kept, so later changes to Master are not seen by the
 * same object. The sums are written to TempMast last and then cleared, so a further run starts
 * from nothing.
 */
#include "VoucherLinePass.h"

#include "LedgerRowWriter.h"
#include "SelectedAccounts.h"

#include "platform/db/Connection.h"
#include "platform/db/SqlText.h"

namespace {
// The positions follow the column order of the SELECT in Voucher_Line_Posting; the two must be
// changed together.
enum Col { Autotrno, Code, DbAcc, CrAcc, Amount, TrNo, TrDate, TypeTra, Cheque };
}

// The connections and the writer are only pointed to, so they have to outlive this object.
VoucherLinePass::VoucherLinePass(Connection &master, Connection &year, const QString &selectionMark, int runCompNo,
                                 LedgerRowWriter &rows)
    : master_(&master), year_(&year), mark_(selectionMark), runCompNo_(runCompNo), rows_(&rows)
{
}

QString VoucherLinePass::key(int ledger) const
{
    // The padding keeps a company below 1000 at three digits, so the ledger number starts at the
    // fourth character.
    return QStringLiteral("%1").arg(runCompNo_, 3, 10, QChar(u'0')) + QString::number(ledger);
}

void VoucherLinePass::loadSelected()
{
    // A flag is kept because an empty set is a valid answer and would otherwise be read again for
    // every line.
    if (selectedRead_)
        return;
    // One read of the year's ledgers answers every line's test.
    for (const auto &row : year_->fetch(QStringLiteral("SELECT AutoTrNo, branchstr FROM Master WHERE ")
                                        + SelectedAccounts::markCondition(QStringLiteral("branchstr"), mark_))
                               .rows)
        if (SelectedAccounts::holdsMark(row[1], mark_))
            selected_.insert(row[0].toInt());
    // Set last, so that a read which throws is tried again on the next call.
    selectedRead_ = true;
}

bool VoucherLinePass::Chk_Selected_Account(int ledger)
{
    loadSelected();
    return selected_.contains(ledger);
}

// The first row with both code and name wins for a ledger. One without either gets no entry, and
// lines on it keep the row's default description.
void VoucherLinePass::loadNames()
{
    if (namesRead_)
        return;
    for (const auto &row : year_->fetch(QStringLiteral("SELECT AutoTrNo, AC_CODE, AC_NAME FROM Master")).rows)
        if (!row[1].isNull() && !row[2].isNull() && !descriptions_.contains(row[0].toInt()))
            descriptions_.insert(row[0].toInt(), u'[' + row[1].toString() + QStringLiteral("] ") + row[2].toString());
    namesRead_ = true;
}

void VoucherLinePass::Voucher_Line_Posting(const QDate &first, const QDate &last)
{
    loadNames();
    const ResultData r = year_->fetch(QStringLiteral(
        "SELECT autotrno, code, db_acc, cr_acc, amount, tr_no, tr_date, typetra, cheque FROM mast_trm "
        "WHERE tr_date <= ")
        + SqlText::date(last) + QStringLiteral(" ORDER BY tr_date, mauto"));
    for (const auto &line : r.rows) {
        const QDate date = line[TrDate].toDate();
        // A line without a valid date can be placed neither before nor inside the period, so it is
        // left out.
        if (!date.isValid() || date > last)
            continue;
        const Decimal a = line[Amount].toDecimal();
        // With both ledgers selected, a line of 100 posts -100 to the credited one and 100 to the
        // debited one.
        for (const auto &[column, side] : {std::pair{int(CrAcc), u'C'}, std::pair{int(DbAcc), u'D'}}) {
            const DbValue &account = line[size_t(column)];
            if (account.isNull() || !Chk_Selected_Account(account.toInt()))
                continue;
            const int ledger = account.toInt();
            const Decimal signedAmount = side == u'C' ? -a : a;
            if (date < first) {
                // Update_Balance_In_Temp_Mast: summed per ledger, written once at the end.
                if (!balances_.contains(ledger))
                    balanceOrder_ << ledger;
                // The contains() test has to come first, since operator[] creates the entry. A
                // ledger credited 100 and later debited 30 ends at -70.
                balances_[ledger] += signedAmount;
                continue;
            }
            // Ledger_Line_Add.
            LedgerRow row;
            row.compAuto = DbValue(runCompNo_);
            row.party = DbValue(ledger);
            const auto description = descriptions_.constFind(line[Code].toInt());
            if (!line[Code].isNull() && description != descriptions_.cend())
                row.fdDesc = *description;
            row.autotrno = line[Autotrno];
            row.trno = line[TrNo];
            row.fdDate = line[TrDate];
            row.typetra = line[TypeTra];
            (side == u'C' ? row.credit : row.debit) = DbValue(a);
            row.amount = DbValue(signedAmount);
            row.chequeno = line[Cheque];
            row.compParty = key(ledger);
            rows_->add(std::move(row));
        }
    }
    rows_->flush();
    writeBalances();
}

void VoucherLinePass::writeBalances()
{
    // A ledger's row gets the sum of its earlier lines; one it has not got yet is added.
    for (int ledger : std::as_const(balanceOrder_)) {
        // The same key as compParty in the Ledger rows, so both tables identify a ledger alike.
        const QString k = SqlText::quote(key(ledger));
        const QString amount = balances_.value(ledger).toString();
        if (master_->execute(QStringLiteral("UPDATE TempMast SET balance = COALESCE(balance, 0) + ") + amount
                             + QStringLiteral(" WHERE comp_party = ") + k)
            == 0)
            master_->execute(QStringLiteral("INSERT INTO TempMast (comp_party, comp_auto, party, balance) VALUES (") + k + u','
                             + QString::number(runCompNo_) + u',' + QString::number(ledger) + u',' + amount + u')');
    }
    balances_.clear();
    balanceOrder_.clear();
}
