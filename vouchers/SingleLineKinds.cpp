/*
 * Builds the fixed table of voucher kinds that drives the shared single-line window, together with
 * the SQL the kinds carry. The constants at the top hold the account queries and the box orders;
 * makeKinds combines them into one record per kind with the help of the lookup functions and
 * viewQuery. The table is built on the first call of all() and kept, and byWindow searches that
 * same table, so callers share one read-only set of records. The entry type links a record to its
 * rows in TranEntry: the view, newest-id and count queries all select by it.
 */
#include "SingleLineKinds.h"

namespace {

using Box = SingleLineKind::Box;

const QString L1 = QStringLiteral(
    "SELECT Autotrno,AC_code as `Cash Code`,Ac_Name AS  'Cash Name' from Master Where FlgType='C' order By Ac_Code");
// There is no FlgType condition here or in L4, so the journal kinds can choose from every account
// in Master, although the columns are headed as bank columns.
const QString L2 = QStringLiteral(
    "SELECT Autotrno,AC_code as `Bank Code`,Ac_Name AS  'Bank Name' from Master  Order By Ac_Code");
// Unlike L1 this also fetches Cl_Bal, so the cash receipt's lookup has a closing balance column;
// P3 does the same for its party.
const QString L3 = QStringLiteral("SELECT Autotrno,AC_code as `Cash Code`,Ac_Name AS  'Cash Name',Cl_Bal as `Closing Bal` "
                                  "from Master Where FlgType='C' order By Ac_Code");
const QString L4 = QStringLiteral(
    "SELECT Autotrno,AC_code as `Bank Code`,Ac_Name AS  'Bank Name' from Master order By Ac_Code");
const QString BankReceiptBanks = QStringLiteral(
    "SELECT Autotrno,AC_code as `Bank Code`,Ac_Name AS  'Bank Name' from Master Where FlgType='B' order By Ac_Code");
const QString BankPaymentBanks = QStringLiteral(
    "SELECT Autotrno,AC_code as `Bank Code`,Ac_Name AS  'Bank Name' from Master Where FlgType = 'B' Order By Ac_Code");
const QString P1 = QStringLiteral("SELECT Autotrno,AC_code AS  'Ledger Code',Ac_Name AS  'Ledger Name',F_City as CityName "
                                  "from Master Order By Ac_Code");
const QString P2 = QStringLiteral("SELECT Autotrno,AC_code AS  'Ledger Code',Ac_Name AS  'Ledger Name',F_City as CityName "
                                  "from Master order By Ac_Code");
const QString P3 = QStringLiteral("SELECT Autotrno,AC_code AS  'Ledger Code',Ac_Name AS  'Ledger Name',F_City as "
                                  "CityName,Cl_Bal as `Closing Bal` from Master order By Ac_Code");

// The View list of a kind: the party's name, and for the payments by cheque the bank and cheque too.
QString viewQuery(const QString &type, bool withBank)
{
    // Master is joined twice, once for the party and once as m1 for the voucher's own ledger,
    // because both names come from the same table. The alias keeps the two Ac_Name columns apart.
    if (withBank)
        return QStringLiteral("Select TranEntry.autotrno,TrNo,Trdate,m1.Ac_Name as `Bank Name`,ChequeNo,Master.Ac_Name as "
                              "`Party Name`,Amount from TranEntry Inner Join Master On "
                              "Master.Autotrno=TranEntry.PartyAuto Inner join Master m1 on "
                              "m1.AutotrNo=TranEntry.LedgerAuto Where EntryType='")
               + type + u'\'';
    return QStringLiteral("Select TranEntry.autotrno,TrNo,Trdate,Master.Ac_Name as `Party Name`,Amount from TranEntry "
                          "Inner Join Master On Master.Autotrno=TranEntry.PartyAuto Where EntryType='")
           + type + u'\'';
}

// The third value must equal the column alias in the query, here 'Cash Name', since the chosen
// name is read from that column. A query passed in has to keep that alias; the bank and party
// lookups depend on theirs in the same way.
SingleLineKind::Lookup cashLookup(const QString &query)
{
    return {query, QStringLiteral("Cash Master"), QStringLiteral("Cash Name"), QStringLiteral("C")};
}
SingleLineKind::Lookup bankLookup(const QString &query)
{
    return {query, QStringLiteral("Bank Master"), QStringLiteral("Bank Name"), QStringLiteral("B")};
}
SingleLineKind::Lookup partyLookup(const QString &query)
{
    // Parties may be any kind of account, so no account type is handed over.
    return {query, QStringLiteral("Ledger Master Help"), QStringLiteral("Ledger Name"), QString()};
}

// These lists must agree with the flags of the kinds that use them: this one has no bank branch or
// cheque boxes, and both cash kinds leave hasBankBranch and hasCheque false.
const std::vector<Box> CashOrder = {Box::EntryType, Box::Ledger, Box::Number, Box::Date,
                                    Box::Party,     Box::Amount, Box::Narration};
// Payments by cheque: the cheque's number and date follow the voucher's, before the party.
const std::vector<Box> PaymentOrder = {Box::EntryType, Box::Ledger,     Box::Number, Box::Date,     Box::ChequeNo,
                                       Box::ChequeDate, Box::Party,     Box::Amount, Box::Narration};
// Receipts by cheque: the cheque's bank, number and date come last.
const std::vector<Box> ReceiptOrder = {Box::EntryType, Box::Ledger,     Box::Number,     Box::Date,    Box::Party,
                                       Box::Amount,    Box::Narration,  Box::BankBranch, Box::ChequeNo, Box::ChequeDate};
// Each box named here directly follows its partner in PaymentOrder: Date comes after Number,
// ChequeDate after ChequeNo. Reordering that list would put them beside a different box.
const std::vector<Box> PaymentBeside = {Box::Date, Box::ChequeDate};

// Each block starts from a fresh record, so a flag it does not mention keeps its false default and
// nothing carries over from the kind before. The order of the push_back calls is the order all()
// hands out.
std::vector<SingleLineKind> makeKinds()
{
    std::vector<SingleLineKind> kinds;
    {
        SingleLineKind k;
        k.window = QStringLiteral("frmCashRecEnt");
        k.menuCaption = QStringLiteral("Cash Receipt Entry");
        k.title = QStringLiteral("Cash Receipt Entry");
        k.entryType = QStringLiteral("CR");
        // With payment false, applyDirection() gives 1 and reverseDirection() 0; the payment kinds
        // get 0 and 1.
        k.payment = false;
        k.cash = true;
        k.ledgerCaption = QStringLiteral("Debit Name");
        k.numberCaption = QStringLiteral("Tran. No");
        k.dateCaption = QStringLiteral("Tran. Date");
        k.amountCaption = QStringLiteral("Cash Amount");
        k.ledgerLookup = cashLookup(L3);
        k.partyLookup = partyLookup(P3);
        k.viewTitle = QStringLiteral("Cash Receipt Help");
        // entryType has to be set before this call, which copies it into the query; changing it
        // afterwards would leave the view listing the old type.
        k.viewQuery = viewQuery(k.entryType, false);
        k.emptyAmountMessage = QStringLiteral("Please Insert Cash Amount...");
        k.tabOrder = CashOrder;
        kinds.push_back(k);
    }
    {
        SingleLineKind k;
        k.window = QStringLiteral("frmCPEntry");
        k.menuCaption = QStringLiteral("Cash Payment Entry");
        k.title = QStringLiteral("Cash Payment Entry");
        k.entryType = QStringLiteral("CP");
        k.payment = true;
        k.cash = true;
        k.ledgerCaption = QStringLiteral("Credit Name");
        k.numberCaption = QStringLiteral("Voucher No");
        k.dateCaption = QStringLiteral("Voucher Date");
        k.amountCaption = QStringLiteral("Cash Amount");
        k.ledgerLookup = cashLookup(L1);
        k.partyLookup = partyLookup(P1);
        k.viewTitle = QStringLiteral("Cash Payment Help");
        k.viewQuery = viewQuery(k.entryType, false);
        // The cash payment is the one kind that sets this.
        k.showsDayName = true;
        k.emptyAmountMessage = QStringLiteral("Please Insert Cash Amount...");
        k.tabOrder = CashOrder;
        kinds.push_back(k);
    }
    {
        SingleLineKind k;
        k.window = QStringLiteral("frmBR");
        k.menuCaption = QStringLiteral("Bank Receipt Entry");
        k.title = QStringLiteral("Bank Receipt Entry");
        k.entryType = QStringLiteral("BR");
        k.payment = false;
        k.ledgerCaption = QStringLiteral("Bank Name");
        k.numberCaption = QStringLiteral("Tran. No");
        k.dateCaption = QStringLiteral("Tran. Date");
        k.amountCaption = QStringLiteral("Amount");
        k.ledgerLookup = bankLookup(BankReceiptBanks);
        k.partyLookup = partyLookup(P2);
        k.viewTitle = QStringLiteral("Bank Receipt Help");
        k.viewQuery = viewQuery(k.entryType, false);
        // Both flags go with ReceiptOrder, which holds the branch and cheque boxes. chequeIsNumber
        // stays false, so a receipt's cheque box is not limited to number keys.
        k.hasBankBranch = true;
        k.hasCheque = true;
        k.emptyAmountMessage = QStringLiteral("Please Insert Amount...");
        k.tabOrder = ReceiptOrder;
        kinds.push_back(k);
    }
    {
        SingleLineKind k;
        k.window = QStringLiteral("frmBP");
        k.menuCaption = QStringLiteral("Bank Payment Entry");
        k.title = QStringLiteral("Bank Payment Entry");
        k.entryType = QStringLiteral("BP");
        k.payment = true;
        k.ledgerCaption = QStringLiteral("Bank Name");
        k.numberCaption = QStringLiteral("Tran. No");
        k.dateCaption = QStringLiteral("Tran. Date");
        k.amountCaption = QStringLiteral("Amount");
        k.ledgerLookup = bankLookup(BankPaymentBanks);
        k.partyLookup = partyLookup(P2);
        k.viewTitle = QStringLiteral("Bank Payemnt Help");
        // Passing true adds the bank name and cheque number to the view, as for the other cheque
        // payment, JP.
        k.viewQuery = viewQuery(k.entryType, true);
        k.hasCheque = true;
        k.chequeIsNumber = true;
        k.proposesCheque = true;
        k.emptyAmountMessage = QStringLiteral("Please Insert Amount...");
        k.tabOrder = PaymentOrder;
        k.besidePrevious = PaymentBeside;
        kinds.push_back(k);
    }
    {
        SingleLineKind k;
        k.window = QStringLiteral("frmBPJV");
        k.menuCaption = QStringLiteral("MJ Entry JVBP");
        k.title = QStringLiteral("JV Entry BP");
        // This type keeps journal payments apart from bank payments: both store rows in TranEntry
        // and share box order and cheque flags, but a query for 'BP' does not return 'JP' rows.
        k.entryType = QStringLiteral("JP");
        k.payment = true;
        k.ledgerCaption = QStringLiteral("Credit Pay");
        k.numberCaption = QStringLiteral("Tran. No");
        k.dateCaption = QStringLiteral("Tran. Date");
        k.amountCaption = QStringLiteral("Amount");
        k.ledgerLookup = bankLookup(L2);
        k.partyLookup = partyLookup(P2);
        k.viewTitle = QStringLiteral("Bank Payemnt Help");
        k.viewQuery = viewQuery(k.entryType, true);
        k.hasCheque = true;
        k.chequeIsNumber = true;
        k.proposesCheque = true;
        k.emptyAmountMessage = QStringLiteral("Please Insert Amount...");
        k.tabOrder = PaymentOrder;
        k.besidePrevious = PaymentBeside;
        kinds.push_back(k);
    }
    {
        SingleLineKind k;
        k.window = QStringLiteral("frmBRJV");
        k.menuCaption = QStringLiteral("MJ Entry JVBR");
        k.title = QStringLiteral("JV Entry BR");
        k.entryType = QStringLiteral("JR");
        k.payment = false;
        k.ledgerCaption = QStringLiteral("Debit Entry");
        k.numberCaption = QStringLiteral("Tran. No");
        k.dateCaption = QStringLiteral("Tran. Date");
        k.amountCaption = QStringLiteral("Amount");
        // Offers all accounts, where the bank receipt's query stops at FlgType 'B'; the cheque and
        // branch settings below are the same as for that kind.
        k.ledgerLookup = bankLookup(L4);
        k.partyLookup = partyLookup(P2);
        k.viewTitle = QStringLiteral("Bank Receipt Help");
        k.viewQuery = viewQuery(k.entryType, false);
        k.hasBankBranch = true;
        k.hasCheque = true;
        k.emptyAmountMessage = QStringLiteral("Please Insert Amount...");
        k.tabOrder = ReceiptOrder;
        kinds.push_back(k);
    }
    return kinds;
}

}  // namespace

QString SingleLineKind::filter() const
{
    // The leading blank matters because callers append this straight after the table name:
    // "TranEntry" becomes "TranEntry Where EntryType='CR'".
    return QStringLiteral(" Where EntryType='") + entryType + u'\'';
}

QString SingleLineKind::maxIdQuery() const
{
    // With no voucher of the kind, max() still returns one row, holding NULL, so the reader must
    // handle NULL as well as a number.
    return QStringLiteral("select max(Autotrno) from TranEntry") + filter();
}

QString SingleLineKind::countQuery() const
{
    return QStringLiteral("SELECT COUNT(*) FROM TranEntry") + filter();
}

namespace SingleLineKinds {

const std::vector<SingleLineKind> &all()
{
    // Built once, on the first call, and never changed, so references and pointers into it stay
    // valid while the program runs. makeKinds reads the constants above, so the first call must
    // come after they are initialised, not from another file's static initialiser.
    static const std::vector<SingleLineKind> kinds = makeKinds();
    return kinds;
}

const SingleLineKind *byWindow(const QString &window)
{
    // Iterating by reference is essential, since the address returned must be that of the table's
    // own element and not of a loop copy. The table keeps ownership, and the name must match
    // exactly, including case.
    for (const SingleLineKind &k : all())
        if (k.window == window)
            return &k;
    return nullptr;
}

}  // namespace SingleLineKinds
