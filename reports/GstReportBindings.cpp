/*
 * Builds the SQL of the GST reports and feeds the rows to their report designers. A bind function
 * reads the period from the dialog through the opener, gets its SQL by key from query or from a
 * builder of its own, and leaves the rest to bindRows, which opens the recordset and fills the
 * company lines. Selects over several kinds of document go through joined, which puts the same
 * period into each of them. The designers get the recordset as it is, so a select's columns and
 * its report layout have to change together.
 */
#include "GstReportBindings.h"

#include "common/Globals.h"
#include "exports/Gstr4Workbook.h"
#include "exports/LayoutParts.h"
#include "platform/db/Connection.h"
#include "platform/db/Recordset.h"
#include "platform/db/SqlText.h"
#include "platform/report/ReportDesigner.h"
#include "platform/report/ReportError.h"
#include "platform/report/ReportRegistry.h"
#include "reports/FormulaTexts.h"
#include "reports/ReportBinding.h"
#include "reports/ReportOpener.h"

#include <utility>
#include <vector>

namespace GstReportBindings {

namespace {

// ISO form with the zeros kept, 2024-04-05 for 5 April 2024. It carries no quotes; the SQL texts
// around it supply them.
QString sqlDate(const QDate &d) { return d.toString(QStringLiteral("yyyy-MM-dd")); }

using LayoutParts::cessSum;

// A select up to its from-date literal, and what follows its to-date literal.
using Piece = std::pair<QString, QString>;

// The head, then each select over the period: the from date, "' and Billdate <= '",
// the to date and the select's tail.
QString joined(const QString &head, const std::vector<Piece> &pieces, const QDate &from, const QDate &to)
{
    // A piece's first text must end inside an open quote, as in Billdate >= ', and its second must
    // begin with the closing one. For April 2024 the middle becomes 2024-04-01' and Billdate <=
    // '2024-04-30, both bounds inclusive.
    QString sql = head;
    for (const Piece &p : pieces)
        sql += p.first + sqlDate(from) + QStringLiteral("' and Billdate <= '") + sqlDate(to) + p.second;
    return sql;
}

// GST sales invoices, one row per invoice and GST rate: the invoice's value on each
// of its rates' rows, the taxable value and cess of that rate's lines. TranMode
// follows: 1 to registered buyers, 0 to the others.
QString invoiceRows(int tranMode)
{
    // Starts in the middle of a select list: the caller writes SELECT and its own leading columns,
    // ending in a comma. It stops inside the from date's opening quote, as joined needs. TaxPer
    // <>0 drops zero and empty rates alike. An invoice of 5000 with lines at 5 and 18 per cent
    // gives two rows, both with NETAMOUNT 5000, so that column must not be added up over the rows.
    return QStringLiteral("INV_MAST.NETAMOUNT,DeliveryAt,'N' as ReverseCharge,'Regular' as InvoiceType,' ' as "
                          "ECommerceGSTIN,INV_SUB.taxper,Sum(TaxableAmt) as TaxableAmt,")
           + cessSum(QStringLiteral("INV_SUB"))
           + QStringLiteral(" AS CessAmount FROM INV_MAST INNER JOIN INV_SUB ON INV_SUB.MAINAUTO=INV_MAST.AUTOTRNO "
                            "INNER JOIN MASTER ON MASTER.AUTOTRNO=INV_MAST.PARTYAUTO   Where INV_SUB.TaxPer <>0 And "
                            "EntryMode=1 and BillType <> 3 and TranMode=")
           + QString::number(tranMode) + QStringLiteral(" and billdate >= '");
}

// The halves of the union match by position, not by name: purmast.AMOUNT falls under NETAMOUNT and
// tostation under DeliveryAt. A column added to invoiceRows needs a partner at the same place in
// the purchase half. The outer select lets the order by cover both halves.
QString b2b(const QDate &from, const QDate &to)
{
    // The unregistered-dealer purchases come in as reverse-charge rows, one per bill
    // at the bill's rate: a row per line would repeat the bill's amount.
    return joined(QStringLiteral(" select * from ( "),
                  {{QStringLiteral(" SELECT billtype,MASTER.GSTNO,BILLNO,BILLDATE,") + invoiceRows(1),
                    QStringLiteral("' group by Inv_Mast.Autotrno,INV_SUB.TaxPer union all")},
                   {QStringLiteral("   SELECT Billtype,master.GSTNO,BILLNO,BILLDATE,purmast.AMOUNT,tostation,'Y' as "
                                   "ReverseCharge,'Regular' as InvoiceType,' ' as ECommerceGSTIN,purmast.taxper,"
                                   "purmast.Amount as TaxableAmt,0 AS CessAmount FROM purMast INNER JOIN pursub ON "
                                   "pursub.MAINAUTO=purmast.AUTOTRNO INNER JOIN MASTER ON MASTER.AUTOTRNO=purmast.PARTYAUTO"
                                   "   Where purmast.TaxPer <>0 And BillType <> 3  and billdate >= '"),
                    QStringLiteral("' group by purmast.Autotrno )  as a  order by BillDate,BillNo")}},
                  from, to);
}

QString b2cDetail(const QDate &from, const QDate &to)
{
    return joined(QStringLiteral(" select * from ( "),
                  {{QStringLiteral(" SELECT master.ac_name,Consignee,billtype,MASTER.GSTNO,BILLNO,BILLDATE,") + invoiceRows(0),
                    QStringLiteral("' group by Inv_Mast.Autotrno,INV_SUB.TaxPer )  as a  order by BillDate,BillNo")}},
                  from, to);
}

// The HSN summary of a side's GST lines: one row per HSN code, unit and rate, as
// every HSN summary of the returns is kept; by code alone a row would print one
// line's rate over amounts of several and add quantities of different units. An
// item without a unit is listed with an empty one, never left out; a rate left
// empty is the rate 0.
QString hsn(bool sale, const QDate &from, const QDate &to)
{
    const QString head = sale ? QStringLiteral("Inv_Sub") : QStringLiteral("Pur_Sub");
    const QString mast = sale ? QStringLiteral("Inv_Mast") : QStringLiteral("Pur_Mast");
    // An item missing from ItemMaster drops its lines, as that join is an inner one. itemAuto is
    // neither grouped nor summed, so it names just one of the row's items. Quantities of 10 and 5
    // in one code, unit and rate make one row of 15; 3 in another unit make a row of their own.
    // The group-by text needs its own arg, because arg fills only the literal it is called on.
    return QStringLiteral("select %1.TaxPer, HSNNo,'' as description,UnitMast.Name,%1.itemAuto,Sum(%1.Qty) as Qty,"
                          "Sum(%1.TaxableAmt) as GrossAmt,Sum(%1.TaxAmt1) as TaxAmt1,Sum(%1.TaxAmt2) as TaxAmt2,"
                          "Sum(%1.TaxAmt3) as TaxAmt3,%3  as TaxAmt6,Sum(%1.NetAmount) as NetAmount "
                          " from %1 inner join ItemMaster on ItemMaster.Autotrno=%1.ItemAuto left join UnitMast on "
                          "ItemMaster.UnitAuto  = UnitMast.Autotrno inner join %2 on %2.Autotrno=%1.MainAuto  "
                          " Where EntryMode=1 and Billdate >= '")
               .arg(head, mast, cessSum(head))
           + sqlDate(from) + QStringLiteral("' and Billdate <= '") + sqlDate(to)
           + QStringLiteral("' group by HSNNo,UnitMast.Autotrno,IFNULL(%1.TaxPer, 0) order by HSNNo,UnitMast.Name,IFNULL(%1.TaxPer, 0) ").arg(head);
}

// The rate summary: a group of rows per kind of document, each label in turn.
QString lineSums(const QString &t)
{
    // A nil-rated line whose rate was left empty stands with the rate 0.
    return QStringLiteral("IFNULL(TAXPER, 0) AS TAXPER,SUM(%1_SUB.TAXABLEAMT) AS TAXABLEAMT,SUM(%1_SUB.TAXAMT3) AS "
                          "TAXAMT3,SUM(%1_SUB.TAXAMT1) AS TAXAMT1,SUM(%1_SUB.TAXAMT2) AS TAXAMT2,%2 AS  CESSAMOUNT "
                          "FROM %1_MAST INNER JOIN %1_SUB ON %1_MAST.AUTOTRNO=%1_SUB.MAINAUTO WHERE ENTRYMODE=1 AND ")
        .arg(t, cessSum(t + QStringLiteral("_SUB")));
}

// Takes the amounts from the purmast header, joining no lines; purmast is another table than the
// PUR_MAST of lineSums. The columns keep lineSums' order, TAXAMT3 ahead of TAXAMT1, because the
// union matches by position. The text stops after WHERE, so a condition must follow.
const char *const RcmSums = "TAXPER,SUM(purmast.amount) AS TAXABLEAMT,SUM(purmast.TAXAMT3) AS TAXAMT3,SUM(purmast.TAXAMT1) "
                            "AS TAXAMT1,SUM(purmast.TAXAMT2) AS TAXAMT2,0 AS  CESSAMOUNT FROM purmast WHERE ";

// ENTRYTYPE tells the rows of the selects apart. Returns stand under labels of their own with
// their sign unchanged; they are not taken off sales or purchases as in gstr3b31. An empty rate
// fails TAXPER>0 but passes IFNULL(TAXPER, 0)=0, so such a purchase line counts under the free
// goods.
QString gst1(const QDate &from, const QDate &to)
{
    const auto select = [](const char *label, const QString &sums, const char *where) -> QString {
        // The leading blank keeps SELECT apart from a tail before it that ends in UNION ALL
        // without one. arg runs before the sums are added and so fills only the label, which must
        // not hold a single quote.
        return QStringLiteral(" SELECT '%1' AS ENTRYTYPE,").arg(QString::fromLatin1(label)) + sums
               + QString::fromLatin1(where) + QStringLiteral(" And Billdate >= '");
    };
    const QString rcm = QString::fromLatin1(RcmSums);
    return joined(QString(),
                  {{select("INTRA SALE", lineSums(QStringLiteral("INV")), "BILLTYPE=1 AND TAXPER>0"),
                    QStringLiteral("' GROUP BY TAXAUTO, TaxPer4 UNION ALL  ")},
                   {select("INTER SALE", lineSums(QStringLiteral("INV")), "BILLTYPE=2 AND TAXPER>0"),
                    QStringLiteral("' GROUP BY TAXAUTO, TaxPer4 UNION ALL  ")},
                   {select("FREE SALE", lineSums(QStringLiteral("INV")), "BILLTYPE=3 AND IFNULL(TAXPER, 0)=0"),
                    QStringLiteral("' GROUP BY TAXAUTO UNION ALL ")},
                   {select("INWARD GOODS Tax", lineSums(QStringLiteral("PUR")), "TAXPER>0"),
                    QStringLiteral("' GROUP BY TAXAUTO, TaxPer4 UNION ALL  ")},
                   {select("INWARD GOODS Free", lineSums(QStringLiteral("PUR")), "IFNULL(TAXPER, 0)=0"),
                    QStringLiteral("' GROUP BY TAXAUTO UNION ALL  ")},
                   {select("RCM With Tax ", rcm, "BILLTYPE<>3"), QStringLiteral("' GROUP BY TAXAUTO union all  ")},
                   {select("RCM exempted", rcm, "BILLTYPE=3"), QStringLiteral("'GROUP BY TAXAUTO UNION ALL")},
                   {select("PURCHASE RETURN", lineSums(QStringLiteral("DB")), "TAXPER>0"),
                    QStringLiteral("' GROUP BY TAXAUTO UNION ALL  ")},
                   {select("SALES RETURN", lineSums(QStringLiteral("CR")), "TAXPER>0"),
                    QStringLiteral("' GROUP BY TAXAUTO ")}},
                  from, to);
}

// Signed line sums of the GSTR-3B: sales and purchases add, their returns take off.
QString signedSums(const QString &sign, const QString &t)
{
    // The sign is pasted before each sum, so it must be empty or end in an operator, and the text
    // from cessSum has to bind as one factor. With no GROUP BY a select gives one row; if no line
    // matches, its SUMs are null, which the outer Sum passes over.
    return QStringLiteral("%1SUM(%2_SUB.TaxableAmt) AS TAXABLEAMT,%1SUM(%2_SUB.TAXAMT3) AS TAXAMT3,%1SUM(%2_SUB.TAXAMT1) AS "
                          "TAXAMT1,%1SUM(%2_SUB.TAXAMT2) AS TAXAMT2,%1%3 AS  CESSAMOUNT FROM %2_MAST INNER JOIN %2_SUB ON "
                          "%2_MAST.AUTOTRNO=%2_SUB.MAINAUTO WHERE ENTRYMODE=1 AND BILLTYPE<>3 AND TAXPER>0 And Billdate >= '")
        .arg(sign, t, cessSum(t + QStringLiteral("_SUB")));
}

// The outer select adds up the rows that share a label. Sales of 1000 and credit notes of 200
// enter (a) as 1000 and -200 and leave 800; purchases and debit notes net the same way under All
// Other ITC. Flg is 1 for supplies and 2 for the input credit.
QString gstr3b31(const QDate &from, const QDate &to)
{
    // Held once because the grouping is by this text: sales and credit notes net against each
    // other only under exactly the same label.
    const QString outward =
        QStringLiteral("'(a) Outward taxable supplies (other than zero rated, nil rated and exempted)' AS ENTRYTYPE,");
    const QString minus = QStringLiteral("-1 * ");
    // The column names come from the first inner select; later ones match by position, so their
    // CESS lands in CessAmount. The selects for (b) and (e) have no SUM: they give a row of zeros
    // per ENTRYMODE 3 invoice, which the grouping folds into one, and no row when the period has
    // no such invoice.
    return joined(QStringLiteral("Select flg,EntryType,Sum(TaxableAmt) as TaxableAmt,Sum(TaxAmt3) as TaxAmt3,Sum(TaxAmt1) "
                                 "as TaxAmt1,Sum(TaxAmt2) as TaxAmt2,Sum(CessAmount) as CessAmount from ( "),
                  {{QStringLiteral(" SELECT 1 as Flg,") + outward + signedSums(QString(), QStringLiteral("INV")),
                    QStringLiteral("'  UNION ALL  ")},
                   {QStringLiteral(" SELECT 1,") + outward + signedSums(minus, QStringLiteral("CR")),
                    QStringLiteral("'  UNION ALL  ")},
                   {QStringLiteral(" SELECT 1,'(b) Outward taxable supplies (zero rated )' AS ENTRYTYPE,0 AS TAXABLEAMT,"
                                   "0 AS TAXAMT3,0 AS TAXAMT1,0 AS TAXAMT2,0 AS CESS FROM INV_MAST WHERE ENTRYMODE=3 And "
                                   "Billdate >= '"),
                    QStringLiteral("'  UNION ALL  ")},
                   {QStringLiteral(" SELECT 1,'(c) Other outward supplies (Nil rated, exempted)' AS ENTRYTYPE,"
                                   "SUM(inv_mast.Amount) AS TAXABLEAMT,0 AS TAXAMT3,0 AS TAXAMT1,0 AS TAXAMT2,0 AS CESS "
                                   "FROM INV_MAST WHERE ENTRYMODE=1 AND BILLTYPE=3 And Billdate >= '"),
                    QStringLiteral("'  UNION ALL ")},
                   {QStringLiteral(" SELECT 1,'(d) Inward supplies (liable to reverse charge)' AS ENTRYTYPE,"
                                   "SUM(PurMast.Amount) AS TAXABLEAMT,SUM(PurMast.TAXAMT3) AS TAXAMT3,SUM(PurMast.TAXAMT1) "
                                   "AS TAXAMT1,SUM(PurMast.TAXAMT2) AS TAXAMT2,0 AS CESS FROM PURMAST  Where  Billdate >= '"),
                    QStringLiteral("' UNION ALL ")},
                   {QStringLiteral(" SELECT 1,'(e) Non-GST outward supplies' AS ENTRYTYPE,0 AS TAXABLEAMT,0 AS TAXAMT3,0 "
                                   "AS TAXAMT1,0 AS TAXAMT2,0 AS CESS FROM INV_MAST WHERE ENTRYMODE=3 And Billdate >= '"),
                    QStringLiteral("' Union all")},
                   {QStringLiteral(" SELECT 2,'All Other ITC' AS ENTRYTYPE,") + signedSums(QString(), QStringLiteral("PUR")),
                    QStringLiteral("'  UNION ALL  ")},
                   {QStringLiteral(" SELECT 2,'All Other ITC' AS ENTRYTYPE,") + signedSums(minus, QStringLiteral("DB")),
                    QStringLiteral("' )as a group by EntryType ")}},
                  from, to);
}

QString gstr3b32(const QDate &from, const QDate &to)
{
    // The selects differ in their label and in the REGISTRATIONTYPE tested, 3, 1 or 0; a party of
    // another type falls into none. The label column bears the same name, but WHERE tests the
    // table's column, as a select alias is not visible there. Amounts come from the invoice
    // header, so an invoice of ten lines counts once.
    return joined(QString(),
                  {{QStringLiteral("SELECT 'Supplies made to Unregistered Persons' AS REGISTRATIONTYPE,DELIVERYAT,"
                                   "SUM(INV_MAST.AMOUNT) AS TaxableAmt,SUM(INV_MAST.TAXAMT3) as TAXAMT3 FROM INV_MAST  "
                                   "INNER JOIN MASTER ON MASTER.AUTOTRNO=INV_MAST.PARTYAUTO WHERE ENTRYMODE=1 AND "
                                   "BILLTYPE=2 AND REGISTRATIONTYPE=3  And Billdate >= '"),
                    QStringLiteral("' GROUP BY DELIVERYAT UNION ALL ")},
                   {QStringLiteral(" SELECT 'Supplies made to Composition Taxable Persons' AS REGISTRATIONTYPE,DELIVERYAT,"
                                   "SUM(INV_MAST.AMOUNT),SUM(INV_MAST.TAXAMT3) FROM INV_MAST  INNER JOIN MASTER ON "
                                   "MASTER.AUTOTRNO=INV_MAST.PARTYAUTO WHERE ENTRYMODE=1 AND BILLTYPE=2 AND "
                                   "REGISTRATIONTYPE=1 And Billdate >= '"),
                    QStringLiteral("' GROUP BY DELIVERYAT UNION ALL ")},
                   {QStringLiteral(" SELECT 'Supplies made to UIN holders' AS REGISTRATIONTYPE,DELIVERYAT,"
                                   "SUM(INV_MAST.AMOUNT),SUM(INV_MAST.TAXAMT3) FROM INV_MAST  INNER JOIN MASTER ON "
                                   "MASTER.AUTOTRNO=INV_MAST.PARTYAUTO WHERE ENTRYMODE=1 AND BILLTYPE=2 AND "
                                   "REGISTRATIONTYPE=0 And Billdate >= '"),
                    QStringLiteral("' GROUP BY DELIVERYAT ")}},
                  from, to);
}

// GSTR-2: the GST purchase bills of registered suppliers, one row per bill and rate.
QString gstr2B2B(const QDate &from, const QDate &to)
{
    // NETAMOUNT belongs to the whole bill and repeats on each of its rate rows, while taxable
    // value, cess and the three taxes are the rate's own sums. F_State is passed on as stored,
    // null included, where gstr4Query puts the home state.
    return joined(QString(),
                  {{QStringLiteral(" SELECT MASTER.GSTNO,PartyBILLNO,BILLDATE,Pur_MAST.NETAMOUNT,F_State,'N' as "
                                   "ReverseCharge,'Regular' as InvoiceType,taxper,Sum(TaxableAmt) as TaxableAmt,")
                        + cessSum(QStringLiteral("Pur_Sub"))
                        + QStringLiteral(" AS CessAmount,Sum(Pur_Sub.TaxAmt1) as CGST,Sum(Pur_Sub.TaxAmt2) as SGST,"
                                         "Sum(Pur_Sub.TaxAmt3) as IGST     FROM pur_MAST INNER JOIN pur_SUB ON "
                                         "pur_SUB.MAINAUTO=pur_MAST.AUTOTRNO INNER JOIN MASTER ON "
                                         "MASTER.AUTOTRNO=pur_MAST.PARTYAUTO  Where TaxPer <>0 And EntryMode=1 and "
                                         "BillType <> 3 and TranMode=1 and billdate >= '"),
                    QStringLiteral("' group by Pur_Mast.Autotrno,TaxPer   order by BillDate,PartyBillNo")}},
                  from, to);
}

// One side's documents of the period, one row per document and rate, each amount
// signed as given: "" for the bills, "-1 * " for their returns.
QString supplyRows(const QString &select, const QString &sign, const QString &bills, const QString &lines,
                   const QDate &from, const QDate &to)
{
    // The select text must end in a comma, as BILLDATE follows it. NetAmount is summed from the
    // lines, so a bill with 1000 at one rate and 2000 at another gives rows of 1000 and 2000 that
    // can be totalled. MASTER is joined twice, M for the party and M1 for the account in ACAUTO;
    // both joins are inner, so a document lacking either gives no row.
    return select
           + QStringLiteral("BILLDATE,M.AC_NAME AS PARTYNAME,%1Sum(ps.NETAMOUNT) as NetAmount,M1.BRANCHSTR,M1.AC_NAME,"
                            "%1Sum(ps.TaxAmt1) as TaxAmt1 ,%1Sum(ps.TaxAmt2) as TaxAmt2,%1Sum(ps.TaxAmt3) as TaxAmt3,"
                            "%1%4 as TaxAmt6,TaxPer,%1Sum(TaxableAmt) as TaxableAmt FROM %2 P "
                            "INNER JOIN MASTER M ON M.AUTOTRNO=P.PARTYAUTO inner JOIN MASTER M1 ON M1.AUTOTRNO=P.ACAUTO  "
                            "inner join %3 ps On p.Autotrno=ps.MainAuto Where ENTRYMODE=1 AND BILLTYPE<>3 AND TAXPER>0  "
                            "And Billdate >= '")
                 .arg(sign, bills, lines, cessSum(QStringLiteral("ps")))
           + sqlDate(from) + QStringLiteral("' and Billdate <= '") + sqlDate(to)
           + QStringLiteral("' group by P.Autotrno,TaxPer ");
}

// The supplies of a side: the bills as they are, their returns (debit notes on
// purchases, credit notes on sales) negative, so the register's totals are net of
// returns.
QString supplies(bool inward, const QDate &from, const QDate &to)
{
    // The first select names the union's columns. PartyBILLNO is renamed BillNo so that both sides
    // offer the same names to the one layout they share.
    const QString bills =
        inward ? supplyRows(QStringLiteral("SELECT 'PB' as EntryType,P.AUTOTRNO,PartyBILLNO as BillNo,"), QString(),
                            QStringLiteral("PUR_MAST"), QStringLiteral("Pur_Sub"), from, to)
               : supplyRows(QStringLiteral("SELECT 'SB' as EntryType,P.AUTOTRNO,               BILLNO,"), QString(),
                            QStringLiteral("INV_MAST"), QStringLiteral("INV_Sub"), from, to);
    // Header and line table must change as a pair, since MainAuto refers to the header's Autotrno.
    // A return of 300 enters as -300 and brings a bill of 1000 down to 700 in the total.
    const QString returns = supplyRows(inward ? QStringLiteral(" SELECT 'DN',P.AUTOTRNO,BILLNO,")
                                              : QStringLiteral(" SELECT 'CN',P.AUTOTRNO,BILLNO,"),
                                       QStringLiteral("-1 * "), inward ? QStringLiteral("db_MAST") : QStringLiteral("CR_MAST"),
                                       inward ? QStringLiteral("db_Sub") : QStringLiteral("CR_Sub"), from, to);
    return bills + QStringLiteral("union All ") + returns;
}

// Read afresh at each binding, so the period is the one standing in the dialog at that moment.
QDate fromDate(const ReportOpener &opener) { return opener.controlDate(QStringLiteral("DTPicker51")); }
QDate toDate(const ReportOpener &opener) { return opener.controlDate(QStringLiteral("DTPicker52")); }

// The GST-frame binding: the designer logged on, its first table fed with the rows
// of the query, the company lines with the GSTIN.
ReportDesigner &bindRows(ReportRegistry &registry, const ReportOpener &opener, const QString &designer,
                         const QString &sql, const QString &gstinLine = QStringLiteral("GSTIN: "))
{
    ReportDesigner &d = registry.designer(designer);
    ReportBinding::logOn(d);
    d.table(1).setDataSource(opener.yearConnection().openRecordset(sql));
    // Formula fields 1 to 3 take company name, first address line and GSTIN in each designer bound
    // here, so a new layout must number them the same way.
    ReportBinding::setFormula(d, 1, FormulaTexts::quoted(CompName));
    ReportBinding::setFormula(d, 2, FormulaTexts::quoted(CompAddress1));
    // Label and number are joined before quoting, so they form one formula text.
    ReportBinding::setFormula(d, 3, FormulaTexts::quoted(gstinLine + CompGstin));
    // Done once the new rows and texts are in place, so that the report does not show data saved
    // with it.
    d.discardSavedData();
    return d;
}

// The key's rows over the period of the dialog's pickers.
ReportDesigner &bindGst(ReportRegistry &registry, const ReportOpener &opener, const QString &key, const QString &designer,
                        const QString &gstinLine = QStringLiteral("GSTIN: "))
{
    return bindRows(registry, opener, designer, query(key, fromDate(opener), toDate(opener)), gstinLine);
}

}  // namespace

// Unlike gstr2B2B, this filters by neither rate nor BillType: a bill with lines at 0, at an empty
// rate and at 5 per cent gives two rows, 0 and 5, both with the bill's full NETAMOUNT. The home
// state steps in only for a null F_State, not for an empty text.
QString gstr4Query(bool registered, const QString &compState, const QDate &from, const QDate &to)
{
    // The home state is the company master's text: a literal like any other. A rate
    // left empty is the rate 0, as in the GSTR-4 workbook: one row for a bill's
    // nil-rated lines.
    return QStringLiteral(" SELECT MASTER.GSTNO,PartyBILLNO,BILLDATE,Pur_MAST.NETAMOUNT,ifnull(F_State,")
           + SqlText::quote(compState)
           + QStringLiteral(") as F_State,'N' as ReverseCharge,'Regular' as InvoiceType,IFNULL(taxper, 0) as taxper,"
                            "Sum(TaxableAmt) as TaxableAmt,")
           + cessSum(QStringLiteral("Pur_Sub"))
           + QStringLiteral(" AS CessAmount,Sum(Pur_Sub.TaxAmt1) as CGST,"
                            "Sum(Pur_Sub.TaxAmt2) as SGST,Sum(Pur_Sub.TaxAmt3) as IGST     FROM pur_MAST INNER JOIN "
                            "pur_SUB ON pur_SUB.MAINAUTO=pur_MAST.AUTOTRNO INNER JOIN MASTER ON "
                            "MASTER.AUTOTRNO=pur_MAST.PARTYAUTO  Where EntryMode=1 And TranMode=")
           + (registered ? QStringLiteral("1") : QStringLiteral("0")) + QStringLiteral(" and Billdate >= '")
           + sqlDate(from) + QStringLiteral("' and billdate <= '") + sqlDate(to)
           + QStringLiteral("' group by Pur_Mast.Autotrno,IFNULL(TaxPer, 0)   order by BillDate,PartyBillNo");
}

// Keys match in exact case, as in GSTR3b3_1 with its small b. The two GSTR-4 reports have no key
// here, as their SQL needs more than the period.
QString query(const QString &key, const QDate &from, const QDate &to)
{
    if (key == QLatin1String("B2B"))
        return b2b(from, to);
    if (key == QLatin1String("B2CDetail"))
        return b2cDetail(from, to);
    if (key == QLatin1String("HSNSale"))
        return hsn(true, from, to);
    if (key == QLatin1String("HSNPur"))
        return hsn(false, from, to);
    if (key == QLatin1String("GST1"))
        return gst1(from, to);
    if (key == QLatin1String("GSTR3b3_1"))
        return gstr3b31(from, to);
    if (key == QLatin1String("GSTR3b3_2"))
        return gstr3b32(from, to);
    if (key == QLatin1String("GSTR2B2B"))
        return gstr2B2B(from, to);
    if (key == QLatin1String("InwardPurchase"))
        return supplies(true, from, to);
    if (key == QLatin1String("OutwardSales"))
        return supplies(false, from, to);
    // An unknown key gives a null string, not an error, and bindGst hands it on to be opened; a
    // new key needs its branch above first.
    return QString();
}

ReportDesigner &bindB2B(ReportRegistry &r, const ReportOpener &o) { return bindGst(r, o, QStringLiteral("B2B"), QStringLiteral("B2B")); }
ReportDesigner &bindB2CDetail(ReportRegistry &r, const ReportOpener &o)
{
    return bindGst(r, o, QStringLiteral("B2CDetail"), QStringLiteral("B2CDetail"));
}
ReportDesigner &bindHSNSale(ReportRegistry &r, const ReportOpener &o)
{
    return bindGst(r, o, QStringLiteral("HSNSale"), QStringLiteral("HSNSale1"));
}
ReportDesigner &bindHSNPur(ReportRegistry &r, const ReportOpener &o)
{
    // Purchases print on the layout of the sales summary; hsn gives both sides the same columns,
    // which the shared designer relies on.
    return bindGst(r, o, QStringLiteral("HSNPur"), QStringLiteral("HSNSale1"));
}
ReportDesigner &bindGST1(ReportRegistry &r, const ReportOpener &o) { return bindGst(r, o, QStringLiteral("GST1"), QStringLiteral("GST1")); }
ReportDesigner &bindGSTR3b3_1(ReportRegistry &r, const ReportOpener &o)
{
    return bindGst(r, o, QStringLiteral("GSTR3b3_1"), QStringLiteral("GSTR3b3_1"));
}
ReportDesigner &bindGSTR3b3_2(ReportRegistry &r, const ReportOpener &o)
{
    return bindGst(r, o, QStringLiteral("GSTR3b3_2"), QStringLiteral("GSTR3b3_2"));
}

ReportDesigner &bindGSTR2B2B(ReportRegistry &r, const ReportOpener &o)
{
    return bindGst(r, o, QStringLiteral("GSTR2B2B"), QStringLiteral("GSTR2B2B"));
}
ReportDesigner &bindGSTR4AB(ReportRegistry &r, const ReportOpener &o)
{
    // The dialog sets the key with 4A&B or 4C chosen; 4A&B is asked first.
    const bool registered = o.controlText(QStringLiteral("Opt4AB")) == QLatin1String("True");
    // Any text other than exactly True counts as 4C and lists the bills with TranMode 0.
    return bindRows(r, o, QStringLiteral("GSTR4AB"), gstr4Query(registered, CompState, fromDate(o), toDate(o)));
}
ReportDesigner &bindGSTR4Summary(ReportRegistry &r, const ReportOpener &o)
{
    // The select is kept in Gstr4Workbook, so a change to it there reaches this report too. It
    // takes the company's state and GSTIN besides the period.
    return bindRows(r, o, QStringLiteral("GSTR4Summary"),
                    Gstr4Workbook::annualQuery(CompState, CompGstin, fromDate(o), toDate(o)));
}
ReportDesigner &bindInwardPurchase(ReportRegistry &r, const ReportOpener &o)
{
    // The last argument replaces the default label, so this register prints GSTNO : before the
    // number.
    return bindGst(r, o, QStringLiteral("InwardPurchase"), QStringLiteral("OtwrdTxSupply"), QStringLiteral("GSTNO : "));
}
ReportDesigner &bindOutwardSales(ReportRegistry &r, const ReportOpener &o)
{
    // Shares its designer with the purchase register; the EntryType codes, SB and CN here, PB and
    // DN there, tell bills from returns.
    return bindGst(r, o, QStringLiteral("OutwardSales"), QStringLiteral("OtwrdTxSupply"), QStringLiteral("GSTNO : "));
}

}  // namespace GstReportBindings
