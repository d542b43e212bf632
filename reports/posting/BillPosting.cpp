/*
 * Turns the documents of a year's purchase, sale and note tables into ledger rows, with the
 * party's net amount on one side and the account's amount and the taxes on the other. Ledger_Add
 * posts one table's documents, then runs Post_Tax_Ledgers for the line taxes and postOtherTaxes
 * for the taxes in the document header; there, documents before the period move opening balances
 * and write no rows. Purchase_Add does the audit registers, for the period alone and with its rows
 * under the document's account. Tax masters, header taxes and ledger names are read once and kept,
 * so one object serves one run.
 */
#include "BillPosting.h"

#include "LedgerRowWriter.h"
#include "PostingInputs.h"
#include "SelectedAccounts.h"

#include "platform/NumberFormat.h"
#include "platform/db/Connection.h"
#include "platform/db/SqlText.h"

namespace {

// Columns of the document query.
enum Doc { Key, BillNo, BillDate, PartyAuto, AcAuto, NetAmount, PartyBillNo, Code, Name, Code1, Name1 };

// A signed amount on a row: its absolute value in the named column, or in the
// other one when it is negative; Null leaves both empty.
void putAmount(LedgerRow &row, bool debitColumn, const DbValue &amount)
{
    if (amount.isNull()) {
        (debitColumn ? row.debit : row.credit) = DbValue();
        return;
    }
    // Zero is not negative, so it is written as 0 in the named column. With debitColumn true, 100
    // becomes debit 100 and -100 becomes credit 100.
    const Decimal a = amount.toDecimal();
    if (a.isNegative())
        (debitColumn ? row.credit : row.debit) = DbValue(-a);
    else
        (debitColumn ? row.debit : row.credit) = DbValue(a);
}

// An other tax's amount as the trial balance shows it: a negative one of a purchase
// or credit note as a credit of its size, any other in the side's own column as
// stored (a negative sale freight stays a negative credit). Either way the row
// moves the ledger's balance as the document's save does.
void putOtherTaxAmount(LedgerRow &row, bool debitColumn, const DbValue &amount)
{
    if (amount.isNull())
        return;
    // On the debit side -50 becomes credit 50; on the credit side it is written as credit -50.
    const Decimal a = amount.toDecimal();
    if (debitColumn && a.isNegative())
        row.credit = DbValue(-a);
    else
        (debitColumn ? row.debit : row.credit) = DbValue(a);
}

// The component's ledger column of FormMast and its amount column of the lines.
QString formColumn(int component)
{
    // The first ledger column carries no digit, so the numbers run one behind: component 1 reads
    // Party_Autotrno, component 2 Party_Autotrno1 and component 4 Party_Autotrno3. The amount
    // columns have no such shift, so the two names must come from these two functions together.
    return component == 1 ? QStringLiteral("Party_Autotrno") : QStringLiteral("Party_Autotrno%1").arg(component - 1);
}
QString lineColumn(int component)
{
    return QStringLiteral("TaxAmt%1").arg(component);
}

}  // namespace

// The side word names the column that the document's account and taxes take; the party takes the
// other one. The day book writes onto the cash ledger in place of those ledgers, which turns the
// sides round: a purchase has DEBIT in the other modes and CREDIT in the day book.
std::vector<BillPosting::Table> BillPosting::tables(bool dayBook)
{
    const QString debit = QStringLiteral("DEBIT");
    const QString credit = QStringLiteral("CREDIT");
    return {
        {QStringLiteral("PUR_MAST"), QStringLiteral("PUR_SUB"), dayBook ? credit : debit, QStringLiteral("PB")},
        {QStringLiteral("INV_MAST"), QStringLiteral("INV_SUB"), dayBook ? debit : credit, QStringLiteral("SB")},
        {QStringLiteral("DB_MAST"), QStringLiteral("DB_SUB"), dayBook ? debit : credit, QStringLiteral("DN")},
        {QStringLiteral("CR_MAST"), QStringLiteral("CR_SUB"), dayBook ? credit : debit, QStringLiteral("CN")},
    };
}

// Only the addresses are kept, so the connection, inputs, accounts and row writer must outlive
// this object.
BillPosting::BillPosting(Connection &year, const PostingInputs &inputs, SelectedAccounts &accounts, LedgerRowWriter &rows)
    : year_(&year), in_(&inputs), accounts_(&accounts), rows_(&rows)
{
}

bool BillPosting::dayBook() const
{
    return in_->mode == PostingInputs::Mode::DayBook;
}

bool BillPosting::ledgerReport() const
{
    return in_->mode == PostingInputs::Mode::LedgerReport;
}

// Tests the first day only. The queries whose rows come here already stop before the day after
// toDate; rows from a query without that bound would count as inside the period however late they
// are.
bool BillPosting::inPeriod(const DbValue &date) const
{
    return date.toDate() >= in_->fromDate;
}

// Posts one table. Outside the day book, a purchase of net 1180 with 180 of line taxes credits the
// party 1180 and debits the account 1000, and the tax methods debit the remaining 180. A row is
// written only for a ledger that Add_In_Ledger accepts, so a run with just the party selected
// holds just the credit.
void BillPosting::Ledger_Add(const Table &t)
{
    const bool purchase = t.mainTable.toUpper() == QLatin1String("PUR_MAST");
    const bool debitWord = t.drCrAmtFld == QLatin1String("DEBIT");  // letter case counts
    const QString code = accounts_->RunCompCode.trimmed();
    const int cash = in_->cashAuto;
    // The day book posts onto the cash ledger only: without it nothing of the documents themselves.
    const bool read = !dayBook() || accounts_->Add_In_Ledger(cash);
    // The loop below reads the columns by their Doc positions, so the select list must keep that
    // order; tables other than purchases put NULL in the place of PartyBillNo. There is no lower
    // date because earlier documents are needed for the opening. Both joins to Master are inner,
    // so a document whose party or account is not there gives no rows in this loop.
    const ResultData r =
        read ? year_->fetch(
                   QStringLiteral("SELECT i.Autotrno, i.BillNo, i.BillDate, i.PartyAuto, i.AcAuto, i.NetAmount, ")
                   + (purchase ? QStringLiteral("i.PartyBillNo") : QStringLiteral("NULL"))
                   + QStringLiteral(", m.AC_CODE, m.AC_NAME, m1.AC_CODE, m1.AC_NAME FROM ") + SqlText::identifier(t.mainTable)
                   + QStringLiteral(" i INNER JOIN Master m ON m.AutoTrNo = i.PartyAuto "
                                    "INNER JOIN Master m1 ON m1.AutoTrNo = i.AcAuto WHERE i.BillDate < ")
                   + SqlText::date(in_->toDate.addDays(1))
                   + (dayBook() ? QString()
                                : QStringLiteral(" AND ")
                                      + accounts_->selectionCondition({QStringLiteral("i.PartyAuto"), QStringLiteral("i.AcAuto")},
                                                                      {QStringLiteral("m.branchstr"), QStringLiteral("m1.branchstr")},
                                                                      in_->selectionMark))
                   + QStringLiteral(" ORDER BY i.BillDate, i.Autotrno"))
             : ResultData();
    for (const auto &d : r.rows) {
        const Decimal net = d[NetAmount].toDecimal();
        const Decimal rNet = net.rounded(2, RoundingFor::Posting);
        // Fills the fields that both rows of a document share. Each call returns a fresh row,
        // since the finished one is moved into the row writer.
        auto row = [&] {
            LedgerRow l;
            l.compAuto = DbValue(accounts_->RunCompNo);
            l.autotrno = d[Key];
            l.fdDate = d[BillDate];
            // The ledger report shows the supplier's bill number, the others the voucher's own.
            l.trno = purchase && ledgerReport() ? d[PartyBillNo] : d[BillNo];
            l.typetra = t.typeTra;
            l.cauto = QString(d[Key].toString() + code);
            return l;
        };
        // Worked out on demand, so a document whose account takes no part costs nothing here. The
        // first call for a table reads the taxes of that whole table.
        auto accountAmount = [&] {
            return Get_Amount_Less_Taxes(t.mainTable, t.subTable, QStringLiteral("MainAuto"), QStringLiteral("Autotrno"),
                                         long(d[Key].toLongLong()), d[NetAmount].toString())
                .rounded(2, RoundingFor::Posting);
        };
        const int party = d[PartyAuto].toInt();
        const int account = d[AcAuto].toInt();

        if (!dayBook()) {
            // The party takes the side opposite the side word.
            if (accounts_->Add_In_Ledger(party)) {
                if (inPeriod(d[BillDate])) {
                    LedgerRow l = row();
                    l.party = d[PartyAuto];
                    l.fdDesc = QString(u'[' + d[Code1].toString() + QStringLiteral("]  ") + d[Name1].toString());
                    l.agnsAc = d[AcAuto];
                    l.agnsCode = d[Code1];
                    l.agnsName = d[Name1];
                    l.namedAfter = account;
                    putAmount(l, !debitWord, DbValue(rNet));
                    // Only the ledger report fills the amount, and its sign follows the side word
                    // and not the column used: a purchase of 1180 gives -1180, a sale of 1180
                    // gives 1180.
                    if (ledgerReport())
                        l.amount = DbValue(debitWord ? -rNet : rNet.abs());
                    rows_->add(std::move(l));
                } else {
                    // Debits count as plus in the opening, so an earlier purchase of 1180 moves
                    // its party by -1180 and an earlier sale by 1180. The call names no ledger, so
                    // keep it under the Add_In_Ledger test of the ledger it is meant for.
                    accounts_->moveOpening(debitWord ? -net : net);
                }
            }
            if (accounts_->Add_In_Ledger(account)) {
                const Decimal x = accountAmount();
                if (inPeriod(d[BillDate])) {
                    LedgerRow l = row();
                    l.party = d[AcAuto];
                    l.fdDesc = QString(u'[' + d[Code].toString() + QStringLiteral("]  ") + d[Name].toString());
                    l.agnsAc = d[PartyAuto];
                    l.agnsCode = d[Code];
                    l.agnsName = d[Name];
                    l.namedAfter = party;
                    putAmount(l, debitWord, DbValue(x));
                    if (ledgerReport())
                        l.amount = DbValue(debitWord ? -x : x.abs());
                    rows_->add(std::move(l));
                } else {
                    // The account moves the opposite way and without the taxes: the earlier
                    // purchase of 1180 with 180 of taxes moves it by 1000. The tax methods move
                    // their own ledgers by the rest.
                    accounts_->moveOpening(debitWord ? x : -x);
                }
            }
            continue;
        }

        // Day book: both sides on the cash ledger, each named after its account.
        const QString billNo = QStringLiteral("\r\n Bill NO :") + d[BillNo].toString();
        // A document on credit passes through cash and cancels out: a purchase of 1180 with 180 of
        // taxes debits cash 1180 in the party's name, then credits it 1000 in the account's name
        // and 180 in the tax methods. When the party is the cash ledger itself the debit is left
        // out, the credits remain, and cash falls by 1180.
        if (party != cash && accounts_->Add_In_Ledger(cash)) {
            if (inPeriod(d[BillDate])) {
                LedgerRow l = row();
                l.party = DbValue(cash);
                l.fdDesc = QString(d[Name].toString() + billNo);
                l.namedAfter = party;
                putAmount(l, !debitWord, DbValue(rNet));
                rows_->add(std::move(l));
            } else {
                accounts_->moveOpening(debitWord ? -net : net);
            }
        }
        if (accounts_->Add_In_Ledger(cash)) {
            const Decimal x = accountAmount();
            if (inPeriod(d[BillDate])) {
                LedgerRow l = row();
                l.party = DbValue(cash);
                l.fdDesc = QString(d[Name1].toString() + billNo);
                l.namedAfter = account;
                putAmount(l, debitWord, DbValue(x));
                rows_->add(std::move(l));
            } else {
                accounts_->moveOpening(debitWord ? x : -x);
            }
        }
    }
    // These run even when the loop above wrote nothing, because a tax ledger can be selected while
    // the document's party and account are not.
    Post_Tax_Ledgers(t);
    postOtherTaxes(t);
}

// Posts the line taxes of one table, one component at a time. The lines are summed per bill and
// ledger in the database, so two lines of 90 for the same ledger give one row of 180. Bills of the
// period become rows; earlier ones are summed per ledger and go into the opening.
void BillPosting::Post_Tax_Ledgers(const Table &t)
{
    const bool purchase = t.mainTable.toUpper() == QLatin1String("PUR_MAST");
    const bool debitColumn = t.drCrAmtFld.toUpper() == QLatin1String("DEBIT");
    const QString company = QString::number(accounts_->RunCompNo);
    const int cash = in_->cashAuto;
    const bool cashSelected = dayBook() && accounts_->Add_In_Ledger(cash);
    const QString main = SqlText::identifier(t.mainTable);
    const QString sub = SqlText::identifier(t.subTable);
    // These two expressions do in SQL what putAmount does for a row: -50 on the debit side leaves
    // the debit empty and gives credit 50. A NULL sum leaves both columns empty.
    const QString positive = QStringLiteral("IF(d.s < 0, NULL, d.s)");
    const QString negative = QStringLiteral("IF(d.s < 0, -d.s, NULL)");
    // The loop walks formAccounts_, which stays empty until the masters are read; without this
    // call the first table would post no line taxes.
    loadTaxMasters();
    for (int k = 1; k <= 4; ++k) {
        const QString account = formColumn(k);
        // The tax forms whose ledger of this component takes part: in the ledger
        // report a selected ledger, in the day book any (onto the cash ledger).
        QStringList forms;
        for (auto f = formAccounts_.cbegin(); f != formAccounts_.cend(); ++f) {
            // Component 1 sits at index 0. A ledger of 0 or less means that the form sends this
            // component to no ledger, and its amount then stays in the account's amount.
            const long ledger = f.value()[size_t(k - 1)];
            if (ledger > 0 && (dayBook() || accounts_->Add_In_Ledger(int(ledger))))
                forms << QString::number(f.key());
        }
        // An empty list would produce "IN ()", which is not valid SQL. A day book without the cash
        // ledger has nowhere to put the rows.
        if (forms.isEmpty() || (dayBook() && !cashSelected))
            continue;
        const QString ofForms = QStringLiteral(" AND ps.TaxAuto IN (") + forms.join(u',') + u')';
        // One row per bill and tax ledger, only on the selected ledgers (the day
        // book: on the cash ledger when it is selected, never for the journal ledger).
        const QString bills = QStringLiteral("(SELECT ps.MainAuto AS bill, i.") + account + QStringLiteral(" AS acct, SUM(ps.")
                              + lineColumn(k) + QStringLiteral(") AS s FROM ") + sub
                              + QStringLiteral(" ps INNER JOIN FormMast i ON i.AutoTrNo = ps.TaxAuto WHERE i.") + account
                              + QStringLiteral(" > 0 AND ps.TaxAuto > 0") + ofForms + QStringLiteral(" GROUP BY ps.MainAuto, i.") + account
                              + QStringLiteral(") d INNER JOIN ") + main
                              + QStringLiteral(" p ON p.Autotrno = d.bill INNER JOIN Master m1 ON m1.AutoTrNo = d.acct ");
        const QString period = u' ' + periodCondition(QStringLiteral("p.BillDate"));
        // The debit expression comes first whatever the side, because the loop below reads r[5] as
        // debit and r[6] as credit.
        const QString columns = debitColumn ? positive + u',' + negative : negative + u',' + positive;
        // Read with the run's other reads and written through the row writer, in
        // the order read: a statement that wrote the rows from the documents
        // would read them as they are now and lock them.
        const QString billNo = purchase && ledgerReport() ? QStringLiteral("p.PartyBillNo") : QStringLiteral("p.BillNo");
        const QString description =
            dayBook() ? QString(QStringLiteral("CONCAT(m1.AC_NAME, ") + SqlText::quote(QStringLiteral("\r\n Bill No :"))
                                + QStringLiteral(", p.BillNo)"))
                      : QStringLiteral("CONCAT(' [ ', m.AC_CODE, ' ] ', ' - ', m.AC_NAME)");
        // The three NULLs keep the number of columns the same in both forms of the query, so r[8]
        // to r[10] can be read without asking for the mode.
        const QString against = dayBook() ? QStringLiteral("NULL, NULL, NULL") : QStringLiteral("m.AutoTrNo, m.AC_CODE, m.AC_NAME");
        const QString which = dayBook() ? QString(QStringLiteral("WHERE") + period + QStringLiteral(" AND d.acct <> ")
                                                  + QString::number(in_->jvAuto))
                                        : QString(QStringLiteral("INNER JOIN Master m ON m.AutoTrNo = p.PartyAuto WHERE") + period);
        const ResultData taxRows = year_->fetch(
            QStringLiteral("SELECT p.Autotrno, d.acct, p.BillDate, ") + billNo + u',' + description + u',' + columns
            + QStringLiteral(", CONCAT(") + company + QStringLiteral(", p.Autotrno), ") + against + QStringLiteral(" FROM ")
            + bills + which + QStringLiteral(" ORDER BY p.BillDate, p.Autotrno"));
        for (const auto &r : taxRows.rows) {
            LedgerRow l;
            l.compAuto = DbValue(accounts_->RunCompNo);
            l.autotrno = r[0];
            // In the day book the tax ledger gives up its place to cash and survives only in the
            // description and in namedAfter.
            l.party = dayBook() ? DbValue(cash) : r[1];
            l.fdDate = r[2];
            l.trno = r[3];
            l.typetra = t.typeTra;
            l.fdDesc = r[4];
            l.debit = r[5];
            l.credit = r[6];
            // Here the company number comes before the bill's key, so company 5 and bill 12 give
            // 512; the document rows put the key first and the company code after it.
            l.cauto = r[7];
            l.agnsAc = r[8];
            l.agnsCode = r[9];
            l.agnsName = r[10];
            l.namedAfter = r[1].toInt();
            rows_->add(std::move(l));
        }

        // The taxes of the bills from the year's start to the day before the period.
        QString earlier = QStringLiteral("SELECT i.") + account + QStringLiteral(", SUM(COALESCE(ps.") + lineColumn(k)
                          + QStringLiteral(", 0)) FROM ") + main + QStringLiteral(" p INNER JOIN ") + sub
                          + QStringLiteral(" ps ON p.Autotrno = ps.MainAuto INNER JOIN FormMast i ON i.AutoTrNo = ps.TaxAuto "
                                           "WHERE i.")
                          + account + QStringLiteral(" > 0 AND ps.TaxAuto > 0") + ofForms + QStringLiteral(" AND p.BillDate < ")
                          + SqlText::date(in_->fromDate);
        // Without a valid year start the sum reaches back over all earlier bills in the table.
        if (in_->yearStart.isValid())
            earlier += QStringLiteral(" AND p.BillDate >= ") + SqlText::date(in_->yearStart);
        earlier += QStringLiteral(" GROUP BY i.") + account;
        for (const auto &row : year_->fetch(earlier).rows) {
            // The forms are already filtered, but the sums arrive one ledger after another and
            // moveOpening names none, so the test is repeated for the ledger of this row.
            if (!accounts_->Add_In_Ledger(dayBook() ? cash : row[0].toInt()))
                continue;
            const Decimal s = row[1].toDecimal();
            accounts_->moveOpening(debitColumn ? s : -s);
        }
    }
}

// Finds the headers that hold a participating other tax in at least one of their six slots and
// leaves the slots to Post_Other_Tax_Ledgers. The order of the select list is fixed by that
// method: key, number, date and party at 0 to 3, the six taxes from 4, the six amounts from 10.
void BillPosting::postOtherTaxes(const Table &t)
{
    loadTaxMasters();
    if (otherTaxAccounts_.isEmpty())
        return;
    // The other taxes whose ledger takes part: a selected ledger, or in the day
    // book any ledger while the cash ledger is selected.
    QStringList taxes;
    for (auto it = otherTaxAccounts_.cbegin(); it != otherTaxAccounts_.cend(); ++it) {
        // An other tax without a ledger is not taken off the account's amount, so a row for it
        // would count the same money twice.
        if (it.value() <= 0)
            continue;
        if (dayBook() ? (it.value() != in_->jvAuto && accounts_->Add_In_Ledger(in_->cashAuto))
                      : accounts_->Add_In_Ledger(int(it.value())))
            taxes << QString::number(it.key());
    }
    // With no tax left the slot conditions below would be empty lists, which SQL does not accept.
    if (taxes.isEmpty())
        return;
    const QString list = taxes.join(u',');
    QStringList anySlot;
    for (int n = 1; n <= 6; ++n)
        anySlot << QStringLiteral("p.T%1Auto IN (").arg(n) + list + u')';
    const ResultData r = year_->fetch(
        QStringLiteral("SELECT p.Autotrno, p.BillNo, p.BillDate, p.PartyAuto, p.T1Auto, p.T2Auto, p.T3Auto, p.T4Auto, p.T5Auto, "
                       "p.T6Auto, p.T1AMT, p.T2AMT, p.T3AMT, p.T4AMT, p.T5AMT, p.T6AMT FROM ")
        + SqlText::identifier(t.mainTable) + QStringLiteral(" p WHERE p.BillDate < ") + SqlText::date(in_->toDate.addDays(1))
        + QStringLiteral(" AND (") + anySlot.join(QStringLiteral(" OR ")) + QStringLiteral(") ORDER BY p.BillDate, p.Autotrno"));
    for (const auto &h : r.rows)
        Post_Other_Tax_Ledgers(t, h);
}

// Posts the slots of one header. The header was chosen because one slot matched, so its other
// slots may hold taxes whose ledger is not selected; that is why the ledger is tested again for
// each slot.
void BillPosting::Post_Other_Tax_Ledgers(const Table &t, const std::vector<DbValue> &h)
{
    if (h[0].toLongLong() <= 0)
        return;
    const bool debitColumn = t.drCrAmtFld.toUpper() == QLatin1String("DEBIT");
    const int cash = in_->cashAuto;
    for (int n = 0; n < 6; ++n) {
        const long account = ledgerOfOtherTax(h[size_t(4 + n)]);
        if (account <= 0)
            continue;
        // Taxes that go to the journal ledger write nothing in the day book, as in the rows of
        // Post_Tax_Ledgers.
        if (dayBook() && account == in_->jvAuto)
            continue;
        const DbValue &a = h[size_t(10 + n)];
        const int receiving = dayBook() ? cash : int(account);
        if (!accounts_->Add_In_Ledger(receiving))
            continue;
        if (!inPeriod(h[2])) {
            // An empty amount moves no opening. Inside the period it still gives a row, with debit
            // and credit both empty.
            if (!a.isNull())
                accounts_->moveOpening(debitColumn ? a.toDecimal() : -a.toDecimal());
            continue;
        }
        LedgerRow l;
        l.compAuto = DbValue(accounts_->RunCompNo);
        l.autotrno = h[0];
        l.party = DbValue(receiving);
        l.fdDate = h[2];
        l.trno = h[1].toString().trimmed();
        l.typetra = t.typeTra;
        l.cauto = QString(h[0].toString() + accounts_->RunCompCode.trimmed());
        if (dayBook()) {
            l.fdDesc = QString(Get_Party_Name(QString::number(account)) + QStringLiteral("\r\nBill No :") + h[1].toString());
            l.namedAfter = int(account);
        } else {
            l.fdDesc = Get_Party_Name(h[3].toString());
            // The against fields hold the tax's own ledger, while the description and namedAfter
            // point to the document's party in h[3].
            l.agnsAc = DbValue(int(account));
            loadMasterNames();
            const auto found = masterNames_.constFind(account);
            // A ledger that is not in Master leaves the code and name unset, and the row is still
            // written.
            if (found != masterNames_.cend()) {
                l.agnsCode = found->first;
                l.agnsName = found->second;
            }
            l.namedAfter = h[3].toInt();
        }
        // The choice matters for a negative amount on the credit side: a sale freight of -50 is
        // credit -50 in the second report and debit 50 in the other modes. On the debit side both
        // functions give credit 50.
        if (in_->mode == PostingInputs::Mode::SecondReport)
            putOtherTaxAmount(l, debitColumn, a);
        else
            putAmount(l, debitColumn, a);
        rows_->add(std::move(l));
    }
}

// An empty slot, an unknown tax and a tax stored with ledger 0 all come back as 0, so the callers
// need only one test.
long BillPosting::ledgerOfOtherTax(const DbValue &tax)
{
    loadTaxMasters();
    return tax.isNull() ? 0 : otherTaxAccounts_.value(long(tax.toLongLong()), 0);
}

// Fills the two lookups that the tax methods and the account amounts share: from a tax form to its
// four component ledgers, and from an other tax to its ledger. Methods that need them call this
// first, and after the first full read it returns at once.
void BillPosting::loadTaxMasters()
{
    if (taxMastersRead_)
        return;
    for (const auto &row : year_->fetch(QStringLiteral(
                                            "SELECT AutoTrNo, Party_Autotrno, Party_Autotrno1, Party_Autotrno2, Party_Autotrno3 "
                                            "FROM FormMast"))
                               .rows)
        formAccounts_.insert(long(row[0].toLongLong()),
                             {long(row[1].toLongLong()), long(row[2].toLongLong()), long(row[3].toLongLong()),
                              long(row[4].toLongLong())});
    QStringList withoutLedger;
    for (const auto &row : year_->fetch(QStringLiteral("SELECT Autotrno, Party_Autotrno FROM INVTAX")).rows) {
        // If a key repeats, the first row's ledger stays.
        if (!otherTaxAccounts_.contains(long(row[0].toLongLong())))
            otherTaxAccounts_.insert(long(row[0].toLongLong()), long(row[1].toLongLong()));
        if (row[1].isNull())
            withoutLedger << QString::number(row[0].toLongLong());
    }
    // Once per run: an other tax without a ledger holds 0. Only those rows are
    // written, by their keys, so a run reading the books in one snapshot locks no
    // other row of the table.
    if (!withoutLedger.isEmpty())
        year_->execute(QStringLiteral("UPDATE INVTAX SET Party_Autotrno = 0 WHERE Party_Autotrno IS NULL AND Autotrno IN (")
                       + withoutLedger.join(u',') + u')');
    // Set last, so a query that throws leaves the flag off and the next call reads the masters
    // again.
    taxMastersRead_ = true;
}

// The result is kept under the main table's upper-case name alone, so the first call settles the
// line table and the key columns for that table; later calls must pass the same ones. The tables
// are read without a date limit, because documents before the period need their account amounts
// for the opening.
BillPosting::TableTaxes &BillPosting::taxesOf(const QString &mainTable, const QString &subTable, const QString &linkFld,
                                              const QString &keyFld)
{
    const QString name = mainTable.toUpper();
    auto it = tableTaxes_.find(name);
    if (it != tableTaxes_.end())
        return *it;
    loadTaxMasters();
    TableTaxes taxes;
    // Each table's headers and line taxes are read once per run.
    for (const auto &row : year_->fetch(QStringLiteral("SELECT ") + SqlText::identifier(keyFld)
                                        + QStringLiteral(", T1Auto, T2Auto, T3Auto, T4Auto, T5Auto, T6Auto, T1AMT, T2AMT, T3AMT, "
                                                         "T4AMT, T5AMT, T6AMT FROM ")
                                        + SqlText::identifier(mainTable))
                               .rows) {
        Slots s;
        for (int n = 0; n < 6; ++n) {
            s.tax[size_t(n)] = row[size_t(1 + n)];
            s.amount[size_t(n)] = row[size_t(7 + n)];
        }
        taxes.headers.insert(long(row[0].toLongLong()), s);
    }
    // A component counts only when its form has a ledger for it. With TaxAmt1 and TaxAmt2 at 90
    // each and no ledger for the second, 90 is taken off and the other 90 stays with the account,
    // since no tax row will carry it.
    QStringList own;
    for (int k = 1; k <= 4; ++k)
        own << QStringLiteral("IF(f.%1 > 0, COALESCE(s.%2, 0), 0)").arg(formColumn(k), lineColumn(k));
    for (const auto &row : year_->fetch(QStringLiteral("SELECT s.") + SqlText::identifier(linkFld) + QStringLiteral(", SUM(")
                                        + own.join(QStringLiteral(" + ")) + QStringLiteral(") FROM ")
                                        + SqlText::identifier(subTable)
                                        + QStringLiteral(" s INNER JOIN FormMast f ON f.AutoTrNo = s.TaxAuto GROUP BY s.")
                                        + SqlText::identifier(linkFld))
                               .rows)
        taxes.ownLineTaxes.insert(long(row[0].toLongLong()), row[1].toDecimal());
    return *tableTaxes_.insert(name, taxes);
}

// Gives what is left for the account once the taxes with ledgers of their own are taken off: 1230
// with 180 of line taxes and a freight of 50 gives 1000. The selection plays no part, so the
// amount is the same whichever ledgers the run includes. The result is not rounded; the callers
// round it to two decimals.
Decimal BillPosting::Get_Amount_Less_Taxes(const QString &mainTable, const QString &subTable, const QString &linkFld,
                                           const QString &keyFld, long key, const QString &amount)
{
    loadTaxMasters();
    if (key <= 0)
        return Decimal();
    const TableTaxes &taxes = taxesOf(mainTable, subTable, linkFld, keyFld);
    const auto header = taxes.headers.constFind(key);
    // A key that is not among the table's headers gives the empty Decimal, not the amount passed
    // in.
    if (header == taxes.headers.cend())
        return Decimal();
    Decimal result = Decimal::fromText(amount);
    result -= taxes.ownLineTaxes.value(key);
    for (int n = 0; n < 6; ++n) {
        const DbValue &tax = header->tax[size_t(n)];
        if (tax.isNull())
            continue;
        const auto found = otherTaxAccounts_.constFind(long(tax.toLongLong()));
        // This matches the rule by which the other taxes are posted, and the two must change
        // together or a document stops balancing. A negative slot amount raises the result: -20
        // adds 20.
        if (found != otherTaxAccounts_.cend() && found.value() > 0)
            result -= header->amount[size_t(n)].toDecimal();
    }
    return result;
}

// Reads the whole of Master in one query, so that naming a row later costs no query of its own. If
// a key repeats, its first row is kept.
void BillPosting::loadMasterNames()
{
    if (masterNamesRead_)
        return;
    for (const auto &row : year_->fetch(QStringLiteral("SELECT AutoTrNo, AC_CODE, AC_NAME FROM Master")).rows)
        if (!masterNames_.contains(long(row[0].toLongLong())))
            masterNames_.insert(long(row[0].toLongLong()), {row[1].toString(), row[2].toString()});
    masterNamesRead_ = true;
}

// Takes the key as text and returns an empty text when it is empty, not a number or not in Master.
// The day book gets the bare name; the other modes get the code in brackets, two spaces and the
// name.
QString BillPosting::Get_Party_Name(const QString &autotrno)
{
    bool ok = false;
    const long id = autotrno.trimmed().toLong(&ok);
    if (autotrno.isEmpty() || !ok)
        return QString();
    loadMasterNames();
    const auto found = masterNames_.constFind(id);
    if (found == masterNames_.cend())
        return QString();
    if (dayBook())
        return found->second;
    return u'[' + found->first + QStringLiteral("]  ") + found->second;
}

// Maps a report purpose to the one table its audit register reads, and gives nothing for other
// purposes. The comparison is exact in letter case, the summary purposes share the table of the
// full ones, and the side words are those that tables() gives outside the day book.
std::optional<BillPosting::Table> BillPosting::auditTable(const QString &p)
{
    const bool purchase = p == QLatin1String("PurAuditReg") || p == QLatin1String("PurAuditRegSumm");
    const bool sale = p == QLatin1String("SaleAuditReg") || p == QLatin1String("SaleAuditRegSumm");
    if (!purchase && !sale)
        return std::nullopt;
    return purchase ? Table{QStringLiteral("PUR_MAST"), QStringLiteral("PUR_SUB"), QStringLiteral("DEBIT"), QStringLiteral("PB")}
                    : Table{QStringLiteral("INV_MAST"), QStringLiteral("INV_SUB"), QStringLiteral("CREDIT"), QStringLiteral("SB")};
}

// A period of 1 to 30 April becomes from 1 April up to but not including 1 May.
QString BillPosting::periodCondition(const QString &dateColumn) const
{
    // Both days belong to the period, a bill late in the last day too.
    return dateColumn + QStringLiteral(" >= ") + SqlText::date(in_->fromDate) + QStringLiteral(" AND ") + dateColumn
           + QStringLiteral(" < ") + SqlText::date(in_->toDate.addDays(1));
}

// Writes the audit register of one table, with the rows under the document's account.
// Add_In_Ledger is not asked and no opening moves, so the selection has no effect here. A purchase
// of 1180 with 180 of taxes gives credit 1180 and debit 1000, and the tax methods add debit 180.
// The NULL in the select list holds the place of PartyBillNo, so that the Doc positions still fit.
void BillPosting::Purchase_Add(const Table &t)
{
    const bool debitWord = t.drCrAmtFld.toUpper() == QLatin1String("DEBIT");
    const QString code = accounts_->RunCompCode.trimmed();
    // A bill whose party or account is no ledger has no rows of its own here.
    const ResultData r = year_->fetch(
        QStringLiteral("SELECT i.Autotrno, i.BillNo, i.BillDate, i.PartyAuto, i.AcAuto, i.NetAmount, NULL, "
                       "m.AC_CODE, m.AC_NAME, m1.AC_CODE, m1.AC_NAME FROM ")
        + SqlText::identifier(t.mainTable)
        + QStringLiteral(" i INNER JOIN Master m ON m.AutoTrNo = i.PartyAuto INNER JOIN Master m1 ON m1.AutoTrNo = i.AcAuto "
                         "WHERE ")
        + periodCondition(QStringLiteral("i.BillDate")) + QStringLiteral(" ORDER BY i.BillDate, i.Autotrno"));
    for (const auto &d : r.rows) {
        auto row = [&] {
            LedgerRow l;
            l.compAuto = DbValue(accounts_->RunCompNo);
            l.autotrno = d[Key];
            l.party = d[AcAuto];
            l.fdDate = d[BillDate];
            l.trno = d[BillNo];
            l.typetra = t.typeTra;
            l.cauto = QString(d[Key].toString() + code);
            return l;
        };
        // The bill's net amount against its party.
        LedgerRow total = row();
        // This row describes the account and has the party in its against fields; the second row
        // has the two the other way round.
        total.fdDesc = QString(u'[' + d[Code1].toString() + QStringLiteral("]  ") + d[Name1].toString());
        total.agnsAc = d[PartyAuto];
        total.agnsCode = d[Code];
        total.agnsName = d[Name];
        putAmount(total, !debitWord, DbValue(d[NetAmount].toDecimal().rounded(2, RoundingFor::Posting)));
        rows_->add(std::move(total));
        // What the account itself carries, on the other side.
        LedgerRow taxable = row();
        taxable.fdDesc = QString(u'[' + d[Code].toString() + QStringLiteral("]  ") + d[Name].toString());
        taxable.agnsAc = d[AcAuto];
        taxable.agnsCode = d[Code1];
        taxable.agnsName = d[Name1];
        const Decimal x = Get_Amount_Less_Taxes(t.mainTable, t.subTable, QStringLiteral("MainAuto"), QStringLiteral("Autotrno"),
                                                long(d[Key].toLongLong()), d[NetAmount].toString());
        putAmount(taxable, debitWord, DbValue(x.rounded(2, RoundingFor::Posting)));
        rows_->add(std::move(taxable));
    }
    Post_Audit_Tax_Ledgers(t);

    const ResultData headers = year_->fetch(
        QStringLiteral("SELECT p.Autotrno, p.BillNo, p.BillDate, p.AcAuto, p.T1Auto, p.T2Auto, p.T3Auto, p.T4Auto, p.T5Auto, "
                       "p.T6Auto, p.T1AMT, p.T2AMT, p.T3AMT, p.T4AMT, p.T5AMT, p.T6AMT FROM ")
        + SqlText::identifier(t.mainTable) + QStringLiteral(" p WHERE ") + periodCondition(QStringLiteral("p.BillDate"))
        + QStringLiteral(" ORDER BY p.BillDate, p.Autotrno"));
    for (const auto &h : headers.rows)
        Post_Audit_Other_Tax_Ledgers(t, h);
}

// Writes the line taxes of the audit register. It sums per bill and ledger as Post_Tax_Ledgers
// does, but takes in the forms with a ledger for the component whether or not that ledger is
// selected, and it handles the bills of the period alone.
void BillPosting::Post_Audit_Tax_Ledgers(const Table &t)
{
    const bool debitColumn = t.drCrAmtFld.toUpper() == QLatin1String("DEBIT");
    const QString company = QString::number(accounts_->RunCompNo);
    loadTaxMasters();
    for (int k = 1; k <= 4; ++k) {
        const QString account = formColumn(k);
        // One row per bill and tax ledger: two forms of one bill that send the
        // component to different ledgers give each ledger its own part. The
        // account amount has every component with a ledger id taken off, so a
        // form whose ledger is no longer in Master still gets its row, without a
        // code and name, as an other tax does: the bill's rows still balance.
        const QString ledger = QStringLiteral("i.") + account;
        const ResultData taxRows = year_->fetch(
            QStringLiteral("SELECT p.Autotrno, p.AcAuto, p.BillDate, p.BillNo, CONCAT(' [ ', m.AC_CODE, ' ] ', ' - ', m.AC_NAME), "
                           "SUM(ps.")
            + lineColumn(k) + QStringLiteral("), CONCAT(") + company + QStringLiteral(", p.Autotrno), ") + ledger
            + QStringLiteral(", m1.AC_CODE, m1.AC_NAME FROM ") + SqlText::identifier(t.mainTable)
            + QStringLiteral(" p INNER JOIN ") + SqlText::identifier(t.subTable)
            + QStringLiteral(" ps ON p.Autotrno = ps.MainAuto INNER JOIN FormMast i ON i.AutoTrNo = ps.TaxAuto "
                             "LEFT JOIN Master m1 ON m1.AutoTrNo = ")
            + ledger + QStringLiteral(" INNER JOIN Master m ON m.AutoTrNo = p.PartyAuto WHERE ") + ledger
            + QStringLiteral(" > 0 AND ps.TaxAuto > 0 AND ") + periodCondition(QStringLiteral("p.BillDate"))
            + QStringLiteral(" GROUP BY p.Autotrno, ") + ledger + QStringLiteral(" ORDER BY p.BillDate, p.Autotrno, ") + ledger);
        for (const auto &r : taxRows.rows) {
            LedgerRow l;
            l.compAuto = DbValue(accounts_->RunCompNo);
            l.autotrno = r[0];
            // The row stands under the bill's account; the tax ledger itself goes into the against
            // fields, from r[7].
            l.party = r[1];
            l.fdDate = r[2];
            l.trno = r[3];
            l.typetra = t.typeTra;
            l.fdDesc = r[4];
            // A component that is empty on all of a bill's lines sums to NULL, and the row then
            // has neither debit nor credit.
            putAmount(l, debitColumn, r[5]);
            l.cauto = r[6];
            l.agnsAc = r[7];
            l.agnsCode = r[8];
            l.agnsName = r[9];
            l.letterRec = DbValue(3);
            rows_->add(std::move(l));
        }
    }
}

// Expects the layout that Post_Other_Tax_Ledgers uses, except that h[3] holds the document's
// account and not its party. A sale of net 950 with a freight of -50 shows why the minus is kept:
// the net is debit 950, the account credit 1000 and this row credit -50, so both sides come to
// 950.
void BillPosting::Post_Audit_Other_Tax_Ledgers(const Table &t, const std::vector<DbValue> &h)
{
    if (h[0].toLongLong() <= 0)
        return;
    loadMasterNames();
    const bool debitColumn = t.drCrAmtFld.toUpper() == QLatin1String("DEBIT");
    for (int n = 0; n < 6; ++n) {
        const long account = ledgerOfOtherTax(h[size_t(4 + n)]);
        // The amount of a slot without a ledger is still inside the account's amount, so it gets
        // no row.
        if (account <= 0)
            continue;
        LedgerRow l;
        l.compAuto = DbValue(accounts_->RunCompNo);
        l.autotrno = h[0];
        l.party = h[3];
        l.fdDate = h[2];
        l.trno = h[1].toString().trimmed();
        l.typetra = t.typeTra;
        l.cauto = QString(h[0].toString() + accounts_->RunCompCode.trimmed());
        l.fdDesc = Get_Party_Name(h[3].toString());
        l.agnsAc = DbValue(int(account));
        const auto found = masterNames_.constFind(account);
        // As with the line taxes, a ledger missing from Master costs the row its code and name but
        // not its amount.
        if (found != masterNames_.cend()) {
            l.agnsCode = found->first;
            l.agnsName = found->second;
        }
        // An empty amount is none: it was not taken off the account amount either.
        const DbValue &a = h[size_t(10 + n)];
        // The replacement puts a plain zero in the side's own column, where a null would leave
        // both columns empty.
        putOtherTaxAmount(l, debitColumn, a.isNull() ? DbValue(Decimal()) : a);
        rows_->add(std::move(l));
    }
}
