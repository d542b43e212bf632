/*
 * Collects the bank receipts, payments and opening items that are cleared, or not yet cleared, and
 * turns them into ledger rows for the selected bank accounts. Bank_Consil sets the list and the
 * period, loads the ledger names, then walks the three sources. Each source describes one bank's
 * side of an entry as an Item and hands it with a half-filled row to take, which drops it, moves
 * the bank's opening balance, or completes the row and passes it to the row writer. The banks' own
 * rows with their balances come last, because the walks can still change the openings.
 */
#include "BankReconciliation.h"

#include "platform/db/Connection.h"
#include "platform/db/SqlText.h"
#include "reports/posting/LedgerPostingEngine.h"
#include "reports/posting/LedgerRowWriter.h"

namespace {

const QString Blanks3 = QStringLiteral("   ");
const QString Blanks4 = QStringLiteral("    ");

// The columns of a result by their names, in any letter case.
class Columns {
public:
    // When two columns share a name the first one wins, so the order of a query's select list
    // decides which is read. In paymentQuery a column of mast_trm therefore goes before one of the
    // same name from Master.
    explicit Columns(const ResultData &r)
    {
        for (size_t i = 0; i < r.fields.size(); ++i)
            if (!index_.contains(r.fields[i].name.toLower()))
                index_.insert(r.fields[i].name.toLower(), int(i));
    }
    // A name the result lacks gives a Null value instead of an error, so a misspelt column shows
    // up only as empty data. The shared Null is static because a reference to it is returned.
    const DbValue &of(const std::vector<DbValue> &row, const char *name) const
    {
        static const DbValue none;
        const int i = index_.value(QString::fromLatin1(name).toLower(), -1);
        return i < 0 ? none : row[size_t(i)];
    }

private:
    QHash<QString, int> index_;
};

// The day itself counts. A Null or invalid date is never on or before anything, so a side without
// a clearing date stays off the cleared list.
bool onOrBefore(const DbValue &date, const QDate &to) { return !date.isNull() && date.toDate().isValid() && date.toDate() <= to; }

}  // namespace

BankReconciliation::BankReconciliation(LedgerPostingEngine &engine)
    : engine_(&engine), rows_(std::make_unique<LedgerRowWriter>(engine.masterConnection()))
{
}

// Defined here, where LedgerRowWriter is a complete type, which the unique_ptr needs to delete it.
BankReconciliation::~BankReconciliation() = default;

// The match is exact and case-sensitive; any purpose other than "Bank ReconU" gives the cleared
// list.
BankReconciliation::List BankReconciliation::listOf(const QString &reportPurpose)
{
    return reportPurpose == QLatin1String("Bank ReconU") ? List::Uncleared : List::Cleared;
}

// Gives one row per receipt line, not per voucher: a receipt with three lines reaches its bank as
// three items. The line's tr_no is renamed cheque because the voucher's tr_no is also selected and
// Columns would keep only the first of the two.
QString BankReconciliation::receiptQuery(List list, const QDate &to)
{
    // A Null flag is not cleared: the uncleared list asks for it by name.
    const QString flag = list == List::Cleared ? QStringLiteral("mast_trm.bank_flg =1")
                                               : QStringLiteral("(mast_trm.bank_flg<>1 or mast_trm.bank_flg is null)");
    return QStringLiteral(
               "Select mast_tra.tr_date,mast_tra.typetra,mast_trm.amount,mast_tra.tr_no,mast_tra.autotrno,mast_tra.tr_des,"
               "mast_trm.bank_Date ,mast_trm.tr_no as cheque,mast_trm.code,m.ac_code,m.ac_name ,mast_trm.mauto,mast_tra.db_acc,"
               "mast_trm.bank_flg from mast_tra inner join mast_trm on mast_tra.AutoTrno=mast_trm.Autotrno inner join Master m "
               "on m.autotrno=mast_trm.Code where ")
           + flag + QStringLiteral(" and  mast_tra.typetra ='BR' AND mast_tra.tr_date <=  ") + SqlText::date(to);
}

// A line is selected when either of its two banks qualifies, so the result says nothing about
// which side does. payments tests each side again before taking it.
QString BankReconciliation::paymentQuery(List list, const QDate &to)
{
    const QString head = QStringLiteral(
        "Select mast_trm.*,m.ac_code,m.ac_name from mast_trm inner join Master m on m.autotrno=mast_trm.Code where "
        "mast_trm.typetra = 'BP' AND ");
    if (list == List::Cleared) {
        // A transfer that only the receiving bank has cleared belongs to the list too.
        return head + QStringLiteral("((mast_trm.bank_flg = 1 AND mast_trm.bank_date <= ") + SqlText::date(to)
               + QStringLiteral(") OR (mast_trm.bankTo_flg = 1 AND mast_trm.bankto_date <= ") + SqlText::date(to)
               + QStringLiteral("))");
    }
    // Every payment the paying bank has not cleared, and every transfer the
    // receiving bank has not cleared; each side then goes by its own flag.
    return head + QStringLiteral("mast_trm.tr_date <= ") + SqlText::date(to)
           + QStringLiteral(" AND ((mast_trm.bank_flg <> 1 OR mast_trm.bank_flg IS NULL) OR (mast_trm.bankto_bank = 1 AND "
                            "(mast_trm.bankTo_flg <> 1 OR mast_trm.bankTo_flg IS NULL)))");
}

QString BankReconciliation::openingQuery(List list, const QDate &to)
{
    const QString table = QStringLiteral("r_mast");
    if (list == List::Cleared)
        return QStringLiteral("select * from ") + table + QStringLiteral(" where ((bank_date <= ") + SqlText::date(to)
               + QStringLiteral(") or (bankto_date <= ") + SqlText::date(to)
               + QStringLiteral(")) and (typetra = 'BR' or typetra = 'BP')");
    // No flag is asked for here; cleared items are dropped later, side by side, in Valid_Add.
    return QStringLiteral("select * from ") + table + QStringLiteral(" where tr_date <= ") + SqlText::date(to)
           + QStringLiteral(" and (typetra = 'BR' or typetra = 'BP')");
}

// An account that is not selected is refused whatever its flag. For a selected one the flag must
// agree with the list being built, which is how a transfer cleared by one bank only appears on the
// uncleared list for the other bank alone.
bool BankReconciliation::Valid_Add(int account, const DbValue &flag)
{
    const bool marked = engine_->accounts().Add_In_Ledger(account);
    if (!marked)
        return false;
    return list_ == List::Cleared ? cleared(flag) : !cleared(flag);
}

// Tests only the start of the period, with the from-date itself inside it. A false result makes
// take treat the item as part of the balance brought forward.
bool BankReconciliation::Valid_Bank_Recon_Date(const DbValue &date) const
{
    if (date.isNull() || date.toString().trimmed().isEmpty())
        return false;
    const QDate d = date.toDate();
    return d.isValid() && d >= from_;
}

// Besides returning the text "[code]  name", it leaves the code and name in partyCode_ and
// partyName_ for counterRow. Both are reset first, so a Null, blank or unknown ledger leaves them
// Null rather than holding the previous party.
QString BankReconciliation::Get_Party_Name(const DbValue &ledger)
{
    partyCode_ = DbValue();
    partyName_ = DbValue();
    if (ledger.isNull() || ledger.toString().trimmed().isEmpty())
        return QString();
    const auto it = ledgers_.constFind(ledger.toInt());
    if (it == ledgers_.cend())
        return QString();
    partyCode_ = it->first;
    partyName_ = it->second;
    return u'[' + it->first + QStringLiteral("]  ") + it->second;
}

// Bills 12 and 15 come back as "[12,15]"; a line with no bills gives an empty string, not empty
// brackets.
QString BankReconciliation::Find_AgnBill(const QString &lineKey) const
{
    const auto it = bills_.constFind(lineKey);
    if (it == bills_.cend() || it->isEmpty())
        return QString();
    return u'[' + it->join(u',') + u']';
}

void BankReconciliation::loadLedgerList()
{
    const ResultData r = engine_->yearConnection().fetch(QStringLiteral("select AutoTrNo, ac_code, ac_name from master order by ac_code"));
    for (const auto &row : r.rows)
        if (!ledgers_.contains(row[0].toInt()))
            ledgers_.insert(row[0].toInt(), {row[1].toString(), row[2].toString()});
}

void BankReconciliation::loadBills()
{
    const ResultData r =
        engine_->yearConnection().fetch(QStringLiteral("select trsubtrno, bill_no from b_mast order by trsubtrno,bill_no"));
    for (const auto &row : r.rows)
        if (!row[0].isNull())
            bills_[row[0].toString()] << row[1].toString();
}

// Fills the part of a row that describes the counter account and the voucher; take adds the bank,
// date and amounts. The code and name come from the last lookup, so no other Get_Party_Name call
// may come between the lookup for this counter and this call.
LedgerRow BankReconciliation::counterRow(const DbValue &source, const DbValue &trno, const DbValue &typetra,
                                         const DbValue &counter, const QString &description)
{
    LedgerRow row;
    row.autotrno = source;
    row.trno = trno;
    row.typetra = typetra;
    row.agnsAc = counter;
    // Get_Party_Name was called for the counter account just before.
    row.agnsCode = partyCode_;
    row.agnsName = partyName_;
    row.fdDesc = description;
    return row;
}

// The one place where an item is accepted, so the amount must arrive without a sign and intoBank
// alone gives the direction.
void BankReconciliation::take(const Item &item, LedgerRow row)
{
    if (!Valid_Add(item.bank, item.flag))
        return;
    // An item stands at its clearing date when it has one, otherwise at its voucher date. With a
    // period from 1 April, a voucher of 28 March cleared on 3 April is listed under 3 April.
    const DbValue &date = item.clearingDate.isNull() ? item.trDate : item.clearingDate;
    SelectedAccounts &accounts = engine_->accounts();
    // moveOpening is given no account, so Valid_Add for the same bank has to come before it. A
    // payment of 500 before the period moves the balance by -500 and adds no row.
    if (!Valid_Bank_Recon_Date(date)) {
        // Before the period: only the bank's balance brought forward moves.
        accounts.moveOpening(item.intoBank ? item.amount : -item.amount);
        return;
    }
    row.compAuto = DbValue(accounts.RunCompNo);
    row.party = DbValue(item.bank);
    row.fdDate = date;
    // A receipt of 500 gets debit 500 and amount 500; a payment of 500 gets credit 500 and amount
    // -500.
    if (item.intoBank) {
        row.debit = DbValue(item.amount);
        row.amount = DbValue(item.amount);
    } else {
        row.credit = DbValue(item.amount);
        row.amount = DbValue(-item.amount);
    }
    row.namedAfter = item.bank;
    rows_->add(std::move(row));
}

void BankReconciliation::Bank_Consil()
{
    const PostingInputs &in = engine_->inputs();
    // The list and dates are set before the walks, since the queries, Valid_Add and the date test
    // all read them.
    list_ = listOf(in.reportPurpose);
    from_ = in.fromDate;
    to_ = in.toDate;
    loadLedgerList();
    receipts();
    payments();
    openingItems();
    rows_->flush();
    // Runs after all three walks, because each can move an opening through take.
    bankRows();
}

void BankReconciliation::receipts()
{
    const ResultData r = engine_->yearConnection().fetch(receiptQuery(list_, to_));
    const Columns c(r);
    for (const auto &row : r.rows) {
        Item item;
        // The bank is the voucher's db_acc, while the line's code is the party it was received
        // from.
        item.bank = c.of(row, "db_acc").toInt();
        item.flag = c.of(row, "bank_flg");
        item.clearingDate = c.of(row, "bank_Date");
        item.trDate = c.of(row, "tr_date");
        item.amount = c.of(row, "amount").toDecimal().abs();
        item.intoBank = true;
        const DbValue &code = c.of(row, "code");
        const QString name = Get_Party_Name(code);
        LedgerRow l = counterRow(c.of(row, "autotrno"), c.of(row, "tr_no"), c.of(row, "typetra"), code,
                                 name + Blanks3 + c.of(row, "tr_des").toString());
        l.chequeno = c.of(row, "cheque");
        take(item, std::move(l));
    }
}

void BankReconciliation::payments()
{
    const ResultData r = engine_->yearConnection().fetch(paymentQuery(list_, to_));
    // Only payments show bill numbers, so the bills are not read when there are none.
    if (!r.rows.empty())
        loadBills();
    const Columns c(r);
    const bool clearedList = list_ == List::Cleared;
    for (const auto &row : r.rows) {
        const DbValue &code = c.of(row, "code");
        const DbValue &dbAcc = c.of(row, "db_acc");
        const DbValue &crAcc = c.of(row, "cr_acc");
        const DbValue &trDate = c.of(row, "tr_date");
        const QString narration = c.of(row, "tr_des").toString();
        const Decimal amount = c.of(row, "amount").toDecimal().abs();

        // The paying bank. The cleared list takes it only when that bank cleared
        // it by the to-date: the line may be here for its receiving side alone.
        const DbValue &paidOn = c.of(row, "bank_date");
        if (!crAcc.isNull() && (!clearedList || onOrBefore(paidOn, to_))) {
            // The paying side is always money out of the bank, hence false for intoBank.
            Item item{crAcc.toInt(), c.of(row, "bank_flg"), paidOn, trDate, false, amount};
            const QString name = Get_Party_Name(code);
            LedgerRow l = counterRow(c.of(row, "autotrno"), c.of(row, "tr_no"), c.of(row, "typetra"), code,
                                     name + Blanks3 + narration);
            l.chequeno = c.of(row, "cheque");
            take(item, std::move(l));
        }

        // The receiving bank of a transfer, by its own flag and date.
        const DbValue &receivedOn = c.of(row, "bankto_date");
        const bool transfer = c.of(row, "bankto_bank").toInt() == 1;
        // The cleared list goes by the receiving date alone, while the uncleared list needs the
        // transfer mark. With a to-date of 31 March, a transfer paid on 28 March and received on 2
        // April gives the cleared list its paying side only.
        if (clearedList ? !onOrBefore(receivedOn, to_) : !transfer)
            continue;
        if (code.isNull())
            continue;
        // Seen from the receiving bank, the counter account is db_acc, or cr_acc when db_acc is
        // Null.
        const DbValue other = !dbAcc.isNull() ? dbAcc : crAcc;
        const QString bills = Find_AgnBill(c.of(row, "mauto").toString());
        const bool credit = c.of(row, "crdb").toString() == QLatin1String("C");
        // Here the line's own side decides the direction: a line marked C takes money out of this
        // account, any other brings it in.
        Item item{code.toInt(), c.of(row, "bankTo_flg"), receivedOn, trDate, !credit, amount};
        const QString name = Get_Party_Name(other);
        LedgerRow l = counterRow(c.of(row, "autotrno"), c.of(row, "tr_no"), c.of(row, "typetra"), other,
                                 name + Blanks3 + narration + (credit ? QStringLiteral(" ") : QString()) + bills);
        l.chequeno = c.of(row, "chno");
        take(item, std::move(l));
    }
}

void BankReconciliation::openingItems()
{
    const ResultData r = engine_->yearConnection().fetch(openingQuery(list_, to_));
    const Columns c(r);
    const bool clearedList = list_ == List::Cleared;
    for (const auto &row : r.rows) {
        const DbValue &code = c.of(row, "code");
        const DbValue &acCode = c.of(row, "ac_code");
        const DbValue &typetra = c.of(row, "typetra");
        const bool receipt = typetra.toString() == QLatin1String("BR");
        const QString remark = c.of(row, "remark").toString();
        const Decimal amount = c.of(row, "amount").toDecimal().abs();

        const DbValue &ownDate = c.of(row, "bank_date");
        // The row's own bank is code and its counter is ac_code. On the uncleared list the date is
        // not tested and the flag decides in Valid_Add.
        if (!code.isNull() && (!clearedList || onOrBefore(ownDate, to_))) {
            Item item{code.toInt(), c.of(row, "bank_flg"), ownDate, c.of(row, "tr_date"), receipt, amount};
            const QString name = Get_Party_Name(acCode);
            take(item, counterRow(c.of(row, "autotrno"), c.of(row, "tr_no"), typetra, acCode,
                                  name + (receipt ? Blanks4 : Blanks3) + remark));
        }

        const DbValue &receivedOn = c.of(row, "bankto_date");
        // Only a payment has a second side. The two accounts then change places: ac_code becomes
        // the bank receiving the money and code its counter. When ac_code is not a selected
        // account, Valid_Add drops the item.
        if (acCode.isNull() || typetra.toString() != QLatin1String("BP") || (clearedList && !onOrBefore(receivedOn, to_)))
            continue;
        Item item{acCode.toInt(), c.of(row, "bankTo_flg"), receivedOn, c.of(row, "tr_date"), true, amount};
        const QString name = Get_Party_Name(code);
        take(item, counterRow(c.of(row, "autotrno"), c.of(row, "tr_no"), typetra, code, name + Blanks3 + remark));
    }
}

void BankReconciliation::bankRows()
{
    const SelectedAccounts &accounts = engine_->accounts();
    QHash<QString, Decimal> broughtForward;
    for (const SelectedAccounts::Prior &p : accounts.priorTotals())
        broughtForward.insert(p.compParty, p.total);
    QHash<int, const SelectedAccounts::Account *> marked;
    for (const SelectedAccounts::Account &a : accounts.markedAccounts())
        if (!marked.contains(a.autotrno))
            marked.insert(a.autotrno, &a);

    QStringList values;
    for (const SelectedAccounts::Opening &o : accounts.markedOpenings()) {
        // An entry numbered 0 ends the list; nothing after it is read.
        if (o.autotrno == 0)
            break;
        const QString key = accounts.compParty(o.autotrno);
        // An opening of 1000 with 200 brought forward is written as 1200; a bank without a prior
        // total keeps its opening alone.
        const Decimal balance = o.opening + broughtForward.value(key);
        const SelectedAccounts::Account *a = marked.value(o.autotrno);
        auto text = [](const QString &v) { return SqlText::quote(v); };
        values << u'(' + text(key) + u',' + QString::number(o.autotrno) + u','
                      + (a ? text(a->acCode) : QStringLiteral("NULL")) + u','
                      + (a ? text(a->acName) : QStringLiteral("NULL")) + u','
                      + (a && !a->ctCode.isNull() ? QString::number(a->ctCode.toLongLong()) : QStringLiteral("NULL")) + u','
                      + QString::number(accounts.RunCompNo) + u',' + balance.toString() + u')';
    }
    // With no selected bank there is nothing to insert, and an INSERT with an empty VALUES list
    // would be a syntax error.
    if (values.isEmpty())
        return;
    engine_->masterConnection().execute(
        QStringLiteral("INSERT INTO TempMast (comp_party, party, ac_code, ac_name, ct_code, comp_auto, balance) VALUES ")
        + values.join(u','));
}
