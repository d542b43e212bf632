/*
 * Turns a report purpose word into the plain data its dialog works from: captions, frames, focus
 * order, lookup requests, SQL marks, and report formulas and selections. The functions keep no
 * state between calls; those given a Connection change tables through it, the others only compute
 * from their arguments. A run first takes its layout, then marks the ledgers it covers, then
 * builds the report's fields from the typed values. Typed figures go through belowFigure or
 * checkListAmount first, because the field builders place them in the formulas unquoted.
 */
#include "FrmReport1Rules.h"

#include "platform/db/Connection.h"
#include "platform/db/SqlText.h"
#include "reports/FormulaTexts.h"
#include "reports/posting/BillPosting.h"
#include "reports/posting/SelectedAccounts.h"
#include "reports/secondreport/FormRegister.h"
#include "reports/tradingreport/FrmReportRules.h"

#include "platform/DateCheckingObject.h"
#include "platform/Decimal.h"

#include <QRegularExpression>

namespace FrmReport1Rules {

namespace {

const QStringList Buttons{QStringLiteral("CmdView"), QStringLiteral("BtnExit")};

// Appends the two buttons last, so a mode lists only its own inputs and an empty list still yields
// CmdView, BtnExit.
QStringList order(std::initializer_list<const char *> names)
{
    QStringList out;
    for (const char *n : names)
        out << QString::fromLatin1(n);
    return out + Buttons;
}

}  // namespace

// Matches the mode word exactly, case included, against the fixed names first, then asks the audit
// posting and the form registers whether the word is theirs. Gives nullopt for a word none of them
// knows, so a caller must test the result before using it. repSub matters only to the check list.
std::optional<ModeLayout> layoutOf(const QString &p, int repSub)
{
    ModeLayout l;
    if (p == QLatin1String("DateWiseTrialBal")) {
        l = {QStringLiteral("Frame12"), QStringLiteral("FrameCategory"), QStringLiteral("Datewise Trial Balance"), false,
             {QStringLiteral("DTPicker3"), QStringLiteral("DTPicker4")},
             order({"DTPicker3", "DTPicker4", "OptCatAll", "OptCatSel"})};
    } else if (p == QLatin1String("GroupwiseBal")) {
        l = {QStringLiteral("GroupwiseBalFrame"), {}, QStringLiteral("Groupwise BalanceShit"), false, {}, order({})};
    } else if (p == QLatin1String("Merge Code")) {
        l = {QStringLiteral("Frame2"), {}, QStringLiteral("Merge Code"), false, {}, order({"txt(6)", "txt(7)", "chkDelete"})};
    } else if (p == QLatin1String("Merge ItemData")) {
        // The old item's box, 9, comes before the new one's, 8; in the ledger merge the lower
        // index, 6, is the old one.
        l = {QStringLiteral("Frame3"), {}, QStringLiteral("Merge Item Data"), false, {}, order({"txt(9)", "txt(8)", "Check2"})};
    } else if (p == QLatin1String("LedgerNeg")) {
        l = {QStringLiteral("Frame12"), QStringLiteral("FrameNegLed"), QStringLiteral("Negative Cash / Bank Register"), false,
             {QStringLiteral("DTPicker3"), QStringLiteral("DTPicker4")},
             order({"DTPicker3", "DTPicker4", "OptBank", "OptCash", "OptAllEntry", "OptOnlyNeg", "txt(5)"})};
    } else if (p == QLatin1String("PurSaleCheckList")) {
        // A repSub other than 1 or 2 leaves the caption empty, whereas checkListTitle treats
        // everything but 1 as a sale.
        l = {QStringLiteral("FramePurSaleChklist"), {},
             repSub == 1 ? QStringLiteral("Purchase Checklist Report")
             : repSub == 2 ? QStringLiteral("Sale Checklist Report")
                           : QString(),
             true, {QStringLiteral("DTPicker9"), QStringLiteral("DTPicker10")},
             order({"DTPicker9", "DTPicker10", "OptAll", "OptSel", "txt(4)"})};
    } else if (p == QLatin1String("PartywiseLedger")) {
        l = {{}, {}, QStringLiteral("Partywise Ledger Statement"), false, {}, order({})};
    } else if (isAuditRegister(p)) {
        // The prefix and suffix are enough here because isAuditRegister has already accepted the
        // word: anything not starting with Pur is a sale, anything not ending in Summ is a detail
        // register.
        const bool purchase = p.startsWith(QLatin1String("Pur"));
        const bool summary = p.endsWith(QLatin1String("Summ"));
        l = {QStringLiteral("FramePurAudit"), {},
             (purchase ? QStringLiteral("Purchase") : QStringLiteral("Sale")) + QStringLiteral(" Audit Register ")
                 + (summary ? QStringLiteral("(Summary)") : QStringLiteral("(Detail)")),
             false, {QStringLiteral("DTPicker7"), QStringLiteral("DTPicker8")}, order({"DTPicker7", "DTPicker8"})};
    } else if (FormRegister::isRegister(p)) {
        // The two tests combine into four captions; a pending receive register, for example, reads
        // "Receive Form Pending List".
        const QString kind = FormRegister::isIssue(p) ? QStringLiteral("Issue") : QStringLiteral("Receive");
        const QString state = FormRegister::isPending(p) ? QStringLiteral("Pending") : QStringLiteral("Issue");
        l = {QStringLiteral("FrameIssRec"), {}, kind + QStringLiteral(" Form ") + state + QStringLiteral(" List"), false,
             {QStringLiteral("DTPicker5"), QStringLiteral("DTPicker6")},
             order({"DTPicker5", "DTPicker6", "OptPartyAll", "OptPartySel", "txt(3)"})};
    } else {
        return std::nullopt;
    }
    return l;
}

// Finds the table, code and name columns, and the two labels that belong to a code box. The
// pointer leads into a static table, so it stays valid and must not be deleted; it is null for an
// index without a lookup, such as 4 or 5.
const CodeBox *codeBox(int index)
{
    static const CodeBox boxes[] = {
        {3, "FormMast", "Code", "Name", "lblTaxAuto", "lblTaxName"},
        {6, "Master", "Ac_Code", "Ac_Name", "oldAuto", "lblOldLedgerName"},
        {7, "Master", "Ac_Code", "Ac_Name", "newAuto", "lblNewLedgerName"},
        {8, "ItemMaster", "ItemCode", "ItemDesc", "NewItemAuto", "NewItemName"},
        {9, "ItemMaster", "ItemCode", "ItemDesc", "OldItemAuto", "OldItemName"},
    };
    for (const CodeBox &b : boxes)
        if (b.index == index)
            return &b;
    return nullptr;
}

// Builds the pick list for a code box. For boxes 6, 7 and 8, otherId is the row already chosen in
// the partner box and is left out, so that a ledger or item is not offered for merging into
// itself. Boxes 3 and 9 ignore otherId and list every row.
std::optional<LookupRequest> codeLookup(int index, long otherId)
{
    LookupRequest r;
    r.kind = LookupKinds::SinglePick;
    r.connection = QStringLiteral("MainConn");
    r.keyColumn = QStringLiteral("Autotrno");
    const QString other = QString::number(otherId);
    // Captures r by reference to fill in what differs per box, then returns a copy of it.
    auto pickOf = [&r](const QString &query, const char *title, const char *second, const char *third, int mode) {
        r.query = query;
        r.title = QString::fromLatin1(title);
        r.secondColumn = QString::fromLatin1(second);
        r.thirdColumn = QString::fromLatin1(third);
        r.mode = mode;
        return std::optional<LookupRequest>(r);
    };
    switch (index) {
    case 3:
        return pickOf(QStringLiteral("SELECT Autotrno,Code,Name From fORMMast"), "F O R M   M A S T E R   H E L P ", "Code",
                      "Name", 1);
    case 6:
    case 7:
        return pickOf(QStringLiteral("SELECT Master.Autotrno,Ac_Code,Ac_Name From Master Where Autotrno <> ") + other,
                      "P A  R T Y   M A S T E R   H E L P ", "AC_Code", "AC_Name", 2);
    case 8:
        return pickOf(QStringLiteral("SELECT ItemMaster.Autotrno,ItemCode,ItemDesc From ItemMaster Where Autotrno <> ") + other,
                      "Item Master Help", "ItemCode", "ItemDesc", 2);
    case 9:
        return pickOf(QStringLiteral("SELECT ItemMaster.Autotrno,ItemCode,ItemDesc From ItemMaster "), "Item Master Help",
                      "ItemCode", "ItemDesc", 2);
    default:
        return std::nullopt;
    }
}

// Without everyGroup, the categories must already carry the mark in their branchstr, since the
// ledgers are found through them. Category lies in the master database while the ledgers are
// marked over the year connection, hence the qualified table name.
void markTrialBalanceLedgers(Connection &year, const QString &masterDbName, const QString &mark, bool everyGroup)
{
    const QString ledgers =
        everyGroup ? QStringLiteral("CT_CODE > 0")
                   : QString(QStringLiteral("CT_CODE IN (SELECT AutoTrNo FROM ") + SqlText::identifier(masterDbName)
                             + QStringLiteral(".Category WHERE ")
                             + SelectedAccounts::markCondition(QStringLiteral("branchstr"), mark) + u')');
    FrmReportRules::markEveryRow(year, QStringLiteral("Master"), mark, ledgers);
}

void markNegativeRegisterLedgers(Connection &year, const QString &mark, bool bank)
{
    FrmReportRules::markEveryRow(year, QStringLiteral("Master"), mark,
                                 bank ? QStringLiteral("FLGTYPE = 'B'") : QStringLiteral("FLGTYPE = 'C'"));
}

// Rebuilds one total row per party. The old rows must go first, or each run would add a second
// set: credits of 100 and 50 with a debit of 30 should give a single row of 150 and 30.
void fillTempLedger(Connection &master)
{
    master.execute(QStringLiteral("DELETE FROM templedger"));
    master.execute(QStringLiteral("INSERT INTO templedger (party, credit, debit) SELECT party, SUM(credit), SUM(debit) "
                                  "FROM Ledger GROUP BY party"));
}

std::vector<ReportField> trialBalanceFields(const QDate &from, const QDate &to)
{
    return {{6, FormulaTexts::date(from)}, {7, FormulaTexts::date(to)}};
}

// belowFigure enters the formula as a bare number, so pass the text the function of that name
// returned, not the raw input.
std::vector<ReportField> negativeRegisterFields(const QDate &from, const QDate &to, bool everyEntry,
                                                 const QString &belowFigure)
{
    const QString format = QStringLiteral("dd/MM/yyyy");
    return {{4, FormulaTexts::quoted(QStringLiteral("From Date : ") + from.toString(format) + QStringLiteral("  To Date : ")
                                     + to.toString(format))},
            {18, everyEntry ? QStringLiteral("2") : QStringLiteral("1")},
            {19, belowFigure}};
}

QString negativeRegisterHeading(bool bank)
{
    return bank ? QStringLiteral("Negative Bank Register") : QStringLiteral("Negative Cash Register");
}

// Accepts an optional minus, digits and a decimal point, and returns the trimmed text unchanged: "
// -5000 ", "5." and ".5" pass, while an empty box, "+5" and "1,000" give nullopt.
std::optional<QString> belowFigure(const QString &typed)
{
    static const QRegularExpression number(QStringLiteral("^-?(\\d+(\\.\\d*)?|\\.\\d+)$"));
    const QString t = typed.trimmed();
    if (!number.match(t).hasMatch())
        return std::nullopt;
    return t;
}

QString belowFigureRefused()
{
    return QStringLiteral("The Balance must be a number (for instance 0 or -5000).");
}

// Gives 0 for a blank label, for text that is not a whole number and for a number too large for
// long, so 0 serves as "nothing chosen".
long idOf(const QString &labelText)
{
    bool ok = false;
    const long id = labelText.trimmed().toLong(&ok);
    return ok ? id : 0;
}

bool isAuditRegister(const QString &p)
{
    // The four audit registers are the purposes the audit posting has a table for.
    return BillPosting::auditTable(p).has_value();
}

// Expects a word isAuditRegister accepts. Purchase and sale share a report, so the side shows only
// in the texts and fields set here. Summary fills the amount field and total caption, detail the
// bill number heading and side notes; the other pair keeps its defaults.
AuditLook auditLookOf(const QString &p, const QDate &from, const QDate &to)
{
    const bool purchase = p.startsWith(QLatin1String("Pur"));
    const bool summary = p.endsWith(QLatin1String("Summ"));
    AuditLook look;
    look.reportName = summary ? QStringLiteral("PurAuditRegSum") : QStringLiteral("PurAuditReg");
    look.title = (purchase ? QStringLiteral("Purchase") : QStringLiteral("Sales")) + QStringLiteral(" Audit Register ")
                 + (summary ? QStringLiteral("Summary") : QStringLiteral("Detail")) + QStringLiteral(" From Date ")
                 + DateCheckingObject::text(from) + QStringLiteral(" To ") + DateCheckingObject::text(to);
    if (summary) {
        look.amountField = purchase ? QStringLiteral("{ledger.DEBIT}") : QStringLiteral("{ledger.Credit}");
        look.totalCaption = purchase ? QStringLiteral("Total Debit Amount") : QStringLiteral("Total Credit Amount");
    } else {
        look.billNoHeading = purchase ? QStringLiteral("P. Bill Sr No") : QStringLiteral("S. Bill Sr No");
        look.sideNotesShown = purchase;
    }
    return look;
}

// Reads the number at the start and drops the rest, so "1500 Rs" yields 1500. Unlike belowFigure
// it refuses nothing: text without a leading number becomes "0".
QString checkListAmount(const QString &typed)
{
    static const QRegularExpression leading(QStringLiteral("^\\s*([+-]?(\\d+(\\.\\d+)?|\\.\\d+))"));
    const QRegularExpressionMatch m = leading.match(typed);
    const std::optional<Decimal> d = m.hasMatch() ? Decimal::parse(m.captured(1)) : std::nullopt;
    return d ? d->toString() : QStringLiteral("0");
}

std::vector<ReportField> checkListFields(const QDate &from, const QDate &to, const QString &amount)
{
    return {{4, FormulaTexts::date(from)}, {5, FormulaTexts::date(to)}, {6, amount}};
}

// Both period ends are included, and a bill equal to the amount is kept. The mark is tested as a
// substring of Branchstr, and only for picked accounts; otherwise it is ignored and bills of all
// accounts qualify.
QString checkListSelection(bool pickedAccounts, const QString &mark)
{
    QString s = QStringLiteral("({Command.NetAmount} >= {@Amount}) And ({command.BillDate} >= {@DATE1} and "
                               "{command.BillDate} <= {@DATE2})");
    if (pickedAccounts)
        s += QStringLiteral(" and ") + FormulaTexts::quoted(mark) + QStringLiteral(" in {Command.Branchstr}");
    return s;
}

QString checkListTitle(int repSub)
{
    return repSub == 1 ? QStringLiteral("Purchase Entry List") : QStringLiteral("Sale Entry List");
}

}  // namespace FrmReport1Rules
