/*
 * Builds the SQL of the trading registers, the party-wise monthly analysis and the form-wise sale
 * and purchase registers, and binds the rows to their designers. The query functions only compose
 * text, and an empty text means that the variant or key has no query. The binding functions take
 * the designer from the registry, log on, read dates from the opener, open the rows on the year's
 * connection and drop the designer's saved data last. The purchase register and the monthly
 * analysis choose their query by the global RepSub, which must be set before they are bound; the
 * form-wise ones choose by key.
 */
#include "TradingRegisterBindings.h"

#include "common/Globals.h"
#include "exports/LayoutParts.h"
#include "platform/DateCheckingObject.h"
#include "platform/db/Connection.h"
#include "platform/db/Recordset.h"
#include "platform/db/SqlText.h"
#include "platform/report/ReportDesigner.h"
#include "platform/report/ReportError.h"
#include "platform/report/ReportRegistry.h"
#include "reports/FormulaTexts.h"
#include "reports/ReportBinding.h"
#include "reports/ReportOpener.h"

#include <QDate>

using ReportBinding::setFormula;

namespace TradingRegisterBindings {

namespace {

// Year first, as the SQL compares dates: 5 April 2024 becomes 2024-04-05. An invalid date gives an
// empty string.
QString sqlDate(const QDate &d) { return d.toString(QStringLiteral("yyyy-MM-dd")); }

// The period's dates as the summaries compare them, both ends inclusive.
QString period(const QString &head, const QDate &from, const QDate &to, const QString &tail)
{
    // The head must end with the quote that opens the first date, and the tail must begin with the
    // one that closes the second. For April 2024 the middle reads billdate >= '2024-04-01' and
    // billdate <= '2024-04-30'.
    return head + sqlDate(from) + QStringLiteral("' and billdate <= '") + sqlDate(to) + tail;
}

// Ends with a comma because registerQuery always adds a TaxAmt6 column after it. registerQuery
// also replaces the pieces "BILLNO," and "OTHERAMOUNT," by exact text, so their spelling, letter
// case and trailing comma have to stay.
const char *const RegisterColumns =
    "P.AUTOTRNO,BILLNO,BILLDATE,M.AC_NAME AS PARTYNAME,AMOUNT,TAXAMT,OTHERAMOUNT,NETAMOUNT,M1.BRANCHSTR,M1.AC_NAME,"
    "TaxAmt1,TaxAmt2,TaxAmt3,";

// Joins MASTER twice: M is the party of the bill and M1 its account ledger, whose branchstr is
// filtered. Both are inner joins, so a bill lacking either row is left out. The text stops after
// "like " and is complete only when the caller adds the pattern.
QString registerHead(const QString &columns, const QString &table)
{
    return QStringLiteral("SELECT ") + columns + QStringLiteral(" FROM ") + table
           + QStringLiteral(" P INNER JOIN MASTER M ON M.AUTOTRNO=P.PARTYAUTO inner JOIN MASTER M1 ON M1.AUTOTRNO=P.ACAUTO"
                            " Where M1.branchstr like ");
}

// The company name and the older sales-tax registration number, by designer.
void setFormRegisterCompany(ReportDesigner &d, int nameField, int registrationField)
{
    setFormula(d, nameField, FormulaTexts::quoted(CompName));
    setFormula(d, registrationField, FormulaTexts::quoted(CompGstNo));
}

// Common path of the five form-wise registers. The key serves both as the designer's name and as
// the choice of queries, so the two have to agree. The field numbers are passed in because the
// layouts keep the company name and registration number in different formula fields. The main
// report and its subreport get separate recordsets, made for the same key and dates.
ReportDesigner &bindFormRegister(ReportRegistry &registry, const ReportOpener &opener, const QString &key,
                                 int nameField, int registrationField, const QString &subreport, bool summary)
{
    ReportDesigner &d = registry.designer(key);
    ReportBinding::logOn(d);
    setFormRegisterCompany(d, nameField, registrationField);
    Connection &year = opener.yearConnection();
    // The summaries read the period of the dialog's pickers; the details the whole year.
    const QDate from = summary ? opener.controlDate(QStringLiteral("DTPicker3")) : QDate();
    // For the details both dates stay invalid, which does no harm as their queries never use them.
    const QDate to = summary ? opener.controlDate(QStringLiteral("DTPicker4")) : QDate();
    d.table(1).setDataSource(year.openRecordset(formMainQuery(key, from, to)));
    d.discardSavedData();
    // "CreditNoteDetail" comes with an empty name and skips this step; formReturnsQuery has no
    // statement for that key either.
    if (!subreport.isEmpty()) {
        ReportDesigner &sub = d.openSubreport(subreport);
        sub.table(1).setDataSource(year.openRecordset(formReturnsQuery(key, from, to)));
        sub.discardSavedData();
    }
    return d;
}

}  // namespace

// Composes one register as head, ledger pattern, date range and order. Variants 1 to 4 and 7 are
// known here; any other gives a Register with empty sql, which the caller has to test for. The
// mark is matched anywhere within the account ledger's branchstr, as it is given a % on either
// side.
Register registerQuery(int repSub, const QString &mark, const QDate &from, const QDate &to)
{
    const QString base = QString::fromLatin1(RegisterColumns);
    // The cess expression is built for the alias P, the name registerHead gives the bill table, so
    // the two must stay the same.
    const QString columns = base + LayoutParts::cess(QStringLiteral("P")) + QStringLiteral(" as TaxAmt6");
    QString head, tail, prefix;
    switch (repSub) {
    // The replacement is made on a copy, since columns is constant and replace changes its string
    // in place. The list then begins P.AUTOTRNO,PartyBillNo as BILLNO,BILLDATE, so the result
    // column is still called BILLNO. Bills of one day are ordered by party.
    case 1:
        // A purchase is listed under the supplier's own bill number.
        head = registerHead(QStringLiteral("Consignee,") + QString(columns).replace(QStringLiteral("BILLNO,"),
                                                                                   QStringLiteral("PartyBillNo as BILLNO,")),
                            QStringLiteral("PUR_MAST"));
        tail = QStringLiteral(" ORDER BY BILLDATE,PARTYAUTO;");
        prefix = QStringLiteral("Purchase Register From Date : ");
        break;
    // The bill's own number is listed here, and it also orders the bills of one day.
    case 2:
        head = registerHead(QStringLiteral("Consignee,") + columns, QStringLiteral("INV_MAST"));
        tail = QStringLiteral("  ORDER BY BillDate,BILLNO;");
        prefix = QStringLiteral("Sale Register From Date : ");
        break;
    // An empty Consignee is selected for the notes, so their rows have the same columns as the
    // purchase and sale registers. Notes are ordered by number alone, not by date.
    case 3:
        head = registerHead(QStringLiteral("'' as Consignee,") + columns, QStringLiteral("DB_MAST "));
        tail = QStringLiteral("  ORDER BY BILLNO;");
        prefix = QStringLiteral("Debit Note Register From Date : ");
        break;
    case 4:
        head = registerHead(QStringLiteral("'' as Consignee,") + columns, QStringLiteral("CR_MAST "));
        tail = QStringLiteral("  ORDER BY BILLNO;");
        prefix = QStringLiteral("Credit Note Register From Date : ");
        break;
    // Starts from base rather than columns, which keeps the cess expression out and leaves TaxAmt6
    // a plain 0. The rows come from PurMast, not from the PUR_MAST of variant 1.
    case 7:
        // The reverse-charge purchase stands under its account ledger and carries no other amount or cess.
        head = registerHead(QStringLiteral("M1.AC_NAME AS Consignee,")
                                + QString(base).replace(QStringLiteral("OTHERAMOUNT,"), QStringLiteral("0 as OTHERAMOUNT,"))
                                + QStringLiteral("0 as TaxAmt6"),
                            QStringLiteral("PurMast"));
        tail = QStringLiteral("  ORDER BY BillDate,BillNo");
        prefix = QStringLiteral("RCM Register From Date : ");
        break;
    // Variants 5 and 6 end here too: they belong to monthlyQuery.
    default:
        return {};
    }
    // The pattern completes the "like " left open by registerHead. Both dates are inclusive, and
    // the single quote before the tail closes the second one; each tail starts with a space, so
    // ORDER BY stays apart from it.
    return {head + SqlText::like(u"%", mark, u"%") + QStringLiteral(" And Billdate >= '") + sqlDate(from)
                + QStringLiteral("' and Billdate <= '") + sqlDate(to) + u'\'' + tail,
            prefix};
}

// Variant 5 reads purchases and 6 sales; any other gives empty sql. There is no date condition, so
// all bills in the table that have a party row are read, and the title is complete without dates.
Register monthlyQuery(int repSub)
{
    if (repSub == 5)
        return {QStringLiteral("select BillDate,NetAmount,m.Ac_Name,m.branchstr From Pur_Mast p Inner Join Master m On "
                               "m.Autotrno=p.PartyAuto;"),
                QStringLiteral("Party wise Monthly Purchase Report")};
    if (repSub == 6)
        return {QStringLiteral("select BillDate,NetAmount,m.Ac_Name,m.branchstr From Inv_Mast p Inner Join Master m On "
                               "m.Autotrno=p.PartyAuto;"),
                QStringLiteral("Party wise Monthly Sale Report")};
    return {};
}

// Keys are compared exactly, and an unknown one gives an empty string. Only the two summaries use
// the dates. The sums are taken for each form and bill: a bill with lines of 100 and 50 under one
// form and 200 under another gives two rows, with Amount 150 and 200. Its netamount and taxamt
// come from the bill's header and stand in full on both rows, so they must not be added up across
// forms.
QString formMainQuery(const QString &key, const QDate &from, const QDate &to)
{
    // The consignee is a left join, so bills without one are kept. Where there is one, its name,
    // city and vat_no (as Rcno) replace the party's, but rtrno remains the party's number.
    if (key == QLatin1String("SaleDetail"))
        return QStringLiteral(
            "SELECT if(m2.ac_name is null,m.f_city,m2.f_city) as f_city,i.autotrno,if(m2.ac_name is null,m.ac_name,m2.ac_name) "
            "as PartyName,ms.ac_name,m.vat_no as rtrno,i.billno,i.billdate,ii.mainauto,i.netamount,i.taxamt,sum(ii.amount) as "
            "Amount,f.code,f.name ,billtype,if(m2.ac_name is null,m.vat_no,m2.vat_no) as Rcno,f.branchstr,0 as otherAmount,"
            "sum(ii.taxamt1) as TaxAmt1,sum(ii.taxamt2) as TaxAmt2"
            " from inv_mast i inner join inv_sub ii on i.Autotrno=ii.mainauto Inner join formmast f on f.autotrno=ii.taxauto "
            "inner join `master` m on m.autotrno =i.partyAuto inner join `master` ms on ms.autotrno=i.AcAuto left join master "
            "m2 on m2.autotrno=I.ConsigneeAuto group by F.Autotrno,i.Autotrno order By BillNo,BillDate");
    // Here rtrno follows the consignee as well as Rcno, unlike in "SaleDetail". The number shown
    // as billno is PartyBillNo.
    if (key == QLatin1String("PurchaseDetail"))
        return QStringLiteral(
            "SELECT if(m2.ac_name is null,m.f_city,m2.f_city) as f_city,p.autotrno,if(m2.ac_name is null,m.ac_name,m2.ac_name) "
            "as PartyName,m1.ac_name,if(m2.ac_name is null,m.vat_no,m2.vat_no) as rtrno,p.PartyBillNo as billno,p.billdate,"
            "ps.mainauto,p.netamount,p.taxamt,sum(ps.amount) as Amount,f.code,f.name,billtype,if(m2.ac_name is null,m.vat_no,"
            "m2.vat_no) as Rcno,f.branchstr,0 as otheramount,sum(ps.taxamt1) as taxamt1,sum(ps.taxamt2 ) as taxamt2 "
            " from pur_mast p inner join pur_sub ps on p.Autotrno=ps.mainauto inner join formmast f on f.autotrno=ps.taxauto "
            "inner join Master m on m.autotrno =p.PartyAuto left join master m2 on m2.autotrno=p.ConsigneeAuto inner join "
            "Master m1 on m1.autotrno=p.AcAuto group by f.autotrno,p.Autotrno order by billdate;");
    // The registration number comes out under its own name vat_no here, while "PurchaseSummary"
    // calls it rcno. Neither summary sets an order of rows.
    if (key == QLatin1String("SaleSummary"))
        return period(QStringLiteral(
                          "SELECT f.autotrno,cs.mainauto,c.netamount,c.taxamt,Sum(cs.amount) as Amount,f.code,f.name,billtype,"
                          "c.billdate,f.branchstr,0 as OtherAmount,sum(cs.taxamt1) as TaxAmt1,Sum(cs.taxamt2) as TaxAmt2,"
                          "master.vat_no from inv_mast c inner join inv_sub cs on c.Autotrno=cs.mainauto inner join formmast f "
                          "on f.autotrno=cs.taxauto inner join master on master.autotrno=c.partyauto where billdate >= '"),
                      from, to, QStringLiteral("' group by f.autotrno,c.autotrno"));
    // Groups the lines as "SaleSummary" does, but always uses the party, with no regard to a
    // consignee.
    if (key == QLatin1String("PurchaseSummary"))
        return period(QStringLiteral(
                          "SELECT f.autotrno,ps.mainauto,p.netamount,p.taxamt,Sum(ps.amount) as Amount,f.code,f.name,billtype,"
                          "billdate,m.vat_no as rcno,f.branchstr,0 as otherAmount,sum(ps.taxamt1) as TaxAmt1,sum(ps.taxamt2) as "
                          "TaxAmt2 from pur_mast p inner join pur_sub ps on p.Autotrno=ps.mainauto inner join formmast f on "
                          "f.autotrno=ps.taxAuto inner join master m on p.PartyAuto = m.autotrno where billdate >= '"),
                      from, to, QStringLiteral("' group by f.autotrno,P.autotrno"));
    // The amounts are the note's header values and not sums of its lines, and otheramount is the
    // note's own value where the other four keys select a fixed 0.
    if (key == QLatin1String("CreditNoteDetail"))
        return QStringLiteral(
            "SELECT m.f_city,p.autotrno,m.ac_name as PartyName,m.vat_no as rtrno,p.billno,p.billdate,ps.mainauto,p.netamount,"
            "p.taxamt,p.amount,f.code,f.name,billtype,m.vat_no as Rcno,f.branchstr,p.otheramount,p.taxamt1,p.taxamt2"
            " from CR_mast p inner join cr_sub ps on p.Autotrno=ps.mainauto INNER join formmast f on f.autotrno=ps.taxauto "
            "inner join Master m on m.autotrno =p.PartyAuto group by Autotrno order by billdate;");
    return QString();
}

// The rows of the subreport under the same key: credit notes (cr_mast) for the sale registers and
// debit notes (db_mast) for the purchase registers. The four keys that have a subreport are known
// here; any other gives an empty string.
QString formReturnsQuery(const QString &key, const QDate &from, const QDate &to)
{
    // No consignee is joined, so name and number are the party's, and no f_city is selected as the
    // main query does.
    if (key == QLatin1String("SaleDetail"))
        return QStringLiteral(
            "SELECT i.autotrno,m.ac_name as PartyName,ms.ac_name,m.vat_no as rtrno,i.billno,i.billdate,ii.mainauto,i.netamount,"
            "i.taxamt,sum(ii.amount) as Amount,f.code,f.name ,billtype,m.vat_no as Rcno,f.branchstr, 0 as otherAmount,"
            "sum(ii.taxamt1) as TaxAmt1,Sum(ii.taxamt2) as taxamt2"
            " from cr_mast i inner join cr_sub ii on i.Autotrno=ii.mainauto Inner join formmast f on f.autotrno=ii.taxauto "
            "inner join `master` m on m.autotrno =i.partyAuto inner join `master` ms on ms.autotrno=i.AcAuto group by "
            "F.Autotrno,i.Autotrno order By BillNo");
    // The note is listed under its own billno, where the main query shows the supplier's
    // PartyBillNo.
    if (key == QLatin1String("PurchaseDetail"))
        return QStringLiteral(
            "SELECT p.autotrno,m.ac_name as PartyName,m1.ac_name,m.vat_no as rtrno,p.billno,p.billdate,ps.mainauto,p.netamount,"
            "p.taxamt,sum(ps.amount) as amount ,f.code,f.name,billtype,m.vat_no as Rcno,f.branchstr,0 as otheramount,"
            "sum(ps.taxamt1) as taxAmt1,sum(ps.taxamt2) as TaxAmt2"
            " from db_mast p inner join db_sub ps on p.Autotrno=ps.mainauto inner join formmast f on f.autotrno=ps.taxauto "
            "inner join Master m on m.autotrno =p.PartyAuto inner join Master m1 on m1.autotrno=p.AcAuto group by "
            "f.autotrno,P.autotrno  order by billdate;");
    // Selects the same columns as the main "SaleSummary" query and groups in the same way, so the
    // two sets of figures can be set side by side.
    if (key == QLatin1String("SaleSummary"))
        return period(QStringLiteral(
                          "SELECT f.autotrno,cs.mainauto,c.netamount,c.taxamt,sum(cs.amount) as Amount,f.code,f.name,billtype,"
                          "c.billdate,f.branchstr,0 as OtherAmount,sum(cs.taxamt1) as taxamt1 ,sum(cs.taxamt2) as taxamt2,"
                          "master.vat_no from cr_mast c inner join cr_sub cs on c.Autotrno=cs.mainauto inner join formmast f "
                          "on f.autotrno=cs.taxauto inner join master on master.autotrno=c.partyauto where billdate >= '"),
                      from, to, QStringLiteral("' Group By f.autotrno,C.Autotrno"));
    // Amount differs from the main query in being unsummed; the two tax amounts are still summed
    // over the note's lines for each form.
    if (key == QLatin1String("PurchaseSummary"))
        // The debit note summary gives each row the note's header amount.
        return period(QStringLiteral(
                          "SELECT f.autotrno,ps.mainauto,p.netamount,p.taxamt,p.amount,f.code,f.name,billtype,billdate,m.vat_no "
                          "as rcno,f.branchstr,0 as otherAmount,sum(ps.taxamt1) as TaxAmt1,sum(ps.taxamt2) as taxamt2 from "
                          "db_mast p inner join db_sub ps on p.Autotrno=ps.mainauto inner join formmast f on "
                          "f.autotrno=ps.taxAuto inner join master m on p.PartyAuto = m.autotrno where billdate >= '"),
                      from, to, QStringLiteral("' Group By f.autotrno,P.Autotrno"));
    return QString();
}

// Besides the opener's dates this reads two globals, RepSub for the variant and SelectionMark for
// the ledger filter, so both must be set before the report is bound. The period comes from
// DTPicker1 and DTPicker2, not from the pickers the form-wise summaries use.
ReportDesigner &bindPurchaseRegister(ReportRegistry &registry, const ReportOpener &opener)
{
    ReportDesigner &d = registry.designer(QStringLiteral("PurchaseRegister"));
    ReportBinding::logOn(d);
    const QDate from = opener.controlDate(QStringLiteral("DTPicker1"));
    const QDate to = opener.controlDate(QStringLiteral("DTPicker2"));
    const Register r = registerQuery(RepSub, SelectionMark, from, to);
    // Stops before a title is set or a query run; the designer has already been logged on by then.
    if (r.sql.isEmpty())
        throw ReportError(QStringLiteral("No register is kept for the register variant %1").arg(RepSub));
    // The prefix ends in "From Date : ", so the first date follows it directly.
    d.setText(QStringLiteral("Title"),
              r.titlePrefix + DateCheckingObject::text(from) + QStringLiteral(" To Date : ") + DateCheckingObject::text(to));
    const Recordset rows = opener.yearConnection().openRecordset(r.sql);
    setFormula(d, 1, FormulaTexts::quoted(CompName));
    setFormula(d, 2, FormulaTexts::quoted(CompAddress1));
    // Field 3 carries the GST number here, which is why setCompanyLines, which puts the phones
    // there, is not called.
    setFormula(d, 3, FormulaTexts::quoted(QStringLiteral("GSTNO : ") + CompGstin));
    d.table(1).setDataSource(rows);
    d.discardSavedData();
    return d;
}

// Takes neither dates nor SelectionMark: RepSub alone decides between purchases and sales.
ReportDesigner &bindPartywiseMonthlyReport(ReportRegistry &registry, const ReportOpener &opener)
{
    ReportDesigner &d = registry.designer(QStringLiteral("PartywiseMonthlyReport"));
    ReportBinding::logOn(d);
    const Register r = monthlyQuery(RepSub);
    // Reached for every variant except 5 and 6, those of the purchase register included.
    if (r.sql.isEmpty())
        throw ReportError(QStringLiteral("No monthly analysis is kept for the register variant %1").arg(RepSub));
    d.setText(QStringLiteral("Title"), r.titlePrefix);
    const Recordset rows = opener.yearConnection().openRecordset(r.sql);
    ReportBinding::setCompanyLines(d);
    d.table(1).setDataSource(rows);
    d.discardSavedData();
    return d;
}

ReportDesigner &bindSaleDetail(ReportRegistry &registry, const ReportOpener &opener)
{
    // The registration number goes to field 11 on this layout, but to field 12 on the other two
    // detail layouts.
    return bindFormRegister(registry, opener, QStringLiteral("SaleDetail"), 2, 11, QStringLiteral("Credit Note"), false);
}

ReportDesigner &bindSaleSummary(ReportRegistry &registry, const ReportOpener &opener)
{
    // The final true makes the shared function read DTPicker3 and DTPicker4 and limit both the
    // sales and the credit notes to that period.
    return bindFormRegister(registry, opener, QStringLiteral("SaleSummary"), 7, 8, QStringLiteral("Credit Summary"), true);
}

ReportDesigner &bindPurchaseDetail(ReportRegistry &registry, const ReportOpener &opener)
{
    return bindFormRegister(registry, opener, QStringLiteral("PurchaseDetail"), 2, 12, QStringLiteral("Debit Note"), false);
}

ReportDesigner &bindPurchaseSummary(ReportRegistry &registry, const ReportOpener &opener)
{
    // Uses the same field numbers, 7 and 8, as the sale summary; only the key and the subreport
    // differ.
    return bindFormRegister(registry, opener, QStringLiteral("PurchaseSummary"), 7, 8, QStringLiteral("Debit Summary"), true);
}

ReportDesigner &bindCreditNoteDetail(ReportRegistry &registry, const ReportOpener &opener)
{
    // The empty subreport name leaves the credit notes as the main rows with nothing set beside
    // them.
    return bindFormRegister(registry, opener, QStringLiteral("CreditNoteDetail"), 2, 12, QString(), false);
}

}  // namespace TradingRegisterBindings
