/*
 * Turns a document key and id into a printed trading document. The table Prints ties each key to
 * its query text, address style and GSTIN label; bind looks the key up, loads the document's lines
 * into the designer of the same name and writes the company's texts. The sales queries are
 * assembled from a head, a lines part and a tail, and each finished text ends where the id is
 * appended. For a trading window's print, setUpLayout prepares the same designer instance before
 * the viewer opens and bind runs. The document id travels in the global PrintAutotrno.
 */
#include "DocumentPrintBindings.h"

#include "common/Globals.h"
#include "reports/ReportOpener.h"
#include "platform/report/ReportDesigner.h"
#include "platform/report/ReportRegistry.h"
#include "reports/FormulaTexts.h"
#include "reports/ProgramReports.h"
#include "reports/RepForm.h"
#include "reports/ReportBinding.h"
#include "trading/InvoicePrintRules.h"

using ReportBinding::setFormula;

namespace DocumentPrintBindings {

namespace {

// The company's address: one line per field (2 and 3), or both lines in field 2
// joined by a comma on the layouts with a single address line.
enum class Address { TwoFields, OneField };

// The heads and the lines parts each end in a comma and a blank, since join puts nothing between
// the pieces. Keep that ending when adding columns.
const char *const SalesHeadFull =
    "SELECT  TranType, Inv_Mast.BillNo,Billdate,DONo,DoDate,DeliveryAt,TransportName,VehicleNo,Consignee,C_Add1,C_Add2,"
    "C_Add3,Master.ac_Name, F_Add1,F_Add2,F_Add3,F_Add4,F_City,F_State,Phone1,Mobile,GSTNo,Itemdesc,Desc1,HSNNo,"
    "UnitMast.Name as UnitName, ";
// The columns of SalesHeadFull with GrossAmount in front.
const char *const SalesHeadHalf =
    "SELECT  GrossAmount, TranType, Inv_Mast.BillNo,Billdate,DONo,DoDate,DeliveryAt,TransportName,VehicleNo,Consignee,"
    "C_Add1,C_Add2,C_Add3,Master.ac_Name, F_Add1,F_Add2,F_Add3,F_Add4,F_City,F_State,Phone1,Mobile,GSTNo,Itemdesc,Desc1,"
    "HSNNo,UnitMast.Name as UnitName, ";
// Selects the same columns as SalesHeadFull. What sets its query apart is the lines part it is
// joined with, which prints the quantity as stored.
const char *const SalesHeadIgst =
    "SELECT TranType, Inv_Mast.BillNo,Billdate,DONo,DoDate,DeliveryAt,TransportName,VehicleNo,Consignee,C_Add1,C_Add2,"
    "C_Add3,Master.ac_Name, F_Add1,F_Add2,F_Add3,F_Add4,F_City,F_State,Phone1,Mobile,GSTNo,Itemdesc,Desc1,HSNNo,"
    "UnitMast.Name as UnitName, ";
// Adds the bill's TaxAmt4 and TaxAmt5 as Cess1 and Cess2, and the line's own TaxAmt5. The tail
// selects the bill's TaxAmt4 again as CessGST, so Cess1 and CessGST hold the same amount.
const char *const SalesHeadCess =
    "SELECT Inv_Mast.TaxAmt4 as Cess1,Inv_Mast.TaxAmt5 as Cess2,Inv_Sub.TaxAmt5, GrossAmount, TranType, "
    "Inv_Mast.BillNo,Billdate,DONo,DoDate,DeliveryAt,TransportName,VehicleNo,Consignee,C_Add1,C_Add2,C_Add3,"
    "Master.ac_Name, F_Add1,F_Add2,F_Add3,F_Add4,F_City,F_State,Phone1,Mobile,GSTNo,Itemdesc,Desc1,HSNNo,"
    "UnitMast.Name as UnitName, ";
// A line whose STKREQ is 2 prints quantity 0 while its rate and amounts stay as stored. A Null
// STKREQ does not equal 2, so such a line keeps its quantity.
const char *const SalesLinesStockTest =
    " IF (STKREQ=2,0,Qty) as qty,Rate,Inv_Sub.Amount,TaxableAmt,Discount,Inv_Sub.TaxAmt1,Inv_Sub.TaxAmt2,Inv_Sub.TaxAmt3,"
    "Inv_Sub.TaxAmt4,TaxPer,TaxPer1,TaxPer2,TaxPer3,TaxPer4,Inv_sub.NetAmount, ";
// The same columns in the same order as SalesLinesStockTest, but with the stored quantity on every
// line.
const char *const SalesLinesStored =
    " Qty,Rate,Inv_Sub.Amount,TaxableAmt,Discount,Inv_Sub.TaxAmt1,Inv_Sub.TaxAmt2,Inv_Sub.TaxAmt3,Inv_Sub.TaxAmt4,"
    "TaxPer,TaxPer1,TaxPer2,TaxPer3,TaxPer4,Inv_sub.NetAmount, ";
// The bill's totals repeat on every line's row, so a layout must print them once and not sum them.
// Party and lines are inner joins: a bill without lines gives no row. INVTAX is joined three
// times, once for each of the bill's other taxes. The text must end at the equals sign, because
// queryFor appends the id there.
const char *const SalesTail =
    " inv_Mast.TaxAmt1 as CGST,inv_Mast.TaxAmt2 as SGST,inv_Mast.TaxAmt3 as IGST,inv_Mast.TaxAmt4 as CessGST,"
    "Inv_Mast.Amount as BaseAmt,T1Amt,T2Amt,T3Amt,Inv_Mast.NetAmount as FinalAmt,i1.TaxName as TaxName1,"
    "i2.TaxName as TaxName2,i3.TaxName as TaxName3"
    " from Inv_mast inner Join Master On Master.Autotrno=Inv_Mast.PartyAuto inner join Inv_sub on "
    "inv_sub.MainAuto=Inv_mast.Autotrno LEFT JOIN FormMast on FormMast.Autotrno=Inv_Sub.TaxAuto "
    " LEFT JOIN Itemmaster on itemmaster.Autotrno=inv_sub.itemauto LEFT JOIN unitmast on "
    "unitmast.Autotrno=inv_sub.UnitAuto LEFT JOIN INVTAX I1 ON INV_MAST.T1AUTO=I1.AUTOTRNO"
    " LEFT JOIN INVTAX I2 ON INV_MAST.T2AUTO=I2.AUTOTRNO LEFT JOIN INVTAX I3 ON INV_MAST.T3AUTO=I3.AUTOTRNO"
    "  where inv_mast.autotrno=";

// Constants stand in for the delivery and transport columns, which gives this result the same
// column names and order as a sales print built on SalesHeadHalf.
const char *const PurchaseGst =
    "SELECT  GrossAmount, TranType, Pur_Mast.BillNo,Billdate,'' as DONo,'' as DoDate,'' as DeliveryAt,'' as "
    "TransportName,'' as VehicleNo,Consignee,C_Add1,C_Add2,C_Add3,Master.ac_Name, F_Add1,F_Add2,F_Add3,F_Add4,F_City,"
    "F_State,Phone1,Mobile,GSTNo,Itemdesc,Desc1,HSNNo,UnitMast.Name as UnitName, "
    " IF (STKREQ=2,0,Qty) as qty,Rate,Pur_Sub.Amount,TaxableAmt,Discount,Pur_Sub.TaxAmt1,Pur_Sub.TaxAmt2,Pur_Sub.TaxAmt3,"
    "Pur_Sub.TaxAmt4,TaxPer,TaxPer1,TaxPer2,TaxPer3,TaxPer4,Pur_sub.NetAmount, "
    " Pur_Mast.TaxAmt1 as CGST,Pur_Mast.TaxAmt2 as SGST,Pur_MAst.TaxAmt3 as IGST,Pur_MAst.TaxAmt4 as CessGST,"
    "Pur_MAst.Amount as BaseAmt,T1Amt,T2Amt,T3Amt,Pur_MAst.NetAmount as FinalAmt,i1.TaxName as TaxName1,"
    "i2.TaxName as TaxName2,i3.TaxName as TaxName3"
    " from Pur_MAst inner Join Master On Master.Autotrno=Pur_MAst.PartyAuto inner join Pur_Sub on "
    "Pur_Sub.MainAuto=Pur_MAst.Autotrno LEFT JOIN FormMast on FormMast.Autotrno=Pur_Sub.TaxAuto "
    " LEFT JOIN Itemmaster on itemmaster.Autotrno=Pur_Sub.itemauto LEFT JOIN unitmast on "
    "unitmast.Autotrno=Pur_Sub.UnitAuto LEFT JOIN INVTAX I1 ON Pur_MAst.T1AUTO=I1.AUTOTRNO"
    " LEFT JOIN INVTAX I2 ON Pur_MAst.T2AUTO=I2.AUTOTRNO LEFT JOIN INVTAX I3 ON Pur_MAst.T3AUTO=I3.AUTOTRNO"
    "  where Pur_MAst.autotrno=";

// The debit note; the credit note is the same text on Cr_Mast and Cr_Sub.
const char *const DebitNote =
    "SELECT MainBillNo, ReasonFor, Db_Sub.TaxAmt5,TranType, Db_Mast.BillNo,Billdate,Master.ac_Name, F_Add1,F_Add2,"
    "F_Add3,F_Add4,F_City,F_State,Phone1,Mobile,GSTNo,Itemdesc,Desc1,HSNNo,UnitMast.Name as UnitName, "
    " Qty,Rate,Db_Sub.Amount,TaxableAmt,Discount,Db_Sub.TaxAmt1,Db_Sub.TaxAmt2,Db_Sub.TaxAmt3,Db_Sub.TaxAmt4,TaxPer,"
    "TaxPer1,TaxPer2,TaxPer3,TaxPer4,Db_Sub.NetAmount, "
    " Db_Mast.TaxAmt1 as CGST,Db_Mast.TaxAmt2 as SGST,Db_Mast.TaxAmt3 as IGST,Db_Mast.TaxAmt4 as CessGST,"
    "Db_Mast.Amount as BaseAmt,T1Amt,T2Amt,T3Amt,Db_Mast.NetAmount as FinalAmt,i1.TaxName as TaxName1,"
    "i2.TaxName as TaxName2,i3.TaxName as TaxName3"
    " from Db_Mast inner Join Master On Master.Autotrno=Db_Mast.PartyAuto inner join Db_Sub on "
    "Db_Sub.MainAuto=Db_Mast.Autotrno LEFT JOIN FormMast on FormMast.Autotrno=Db_Sub.TaxAuto "
    " LEFT JOIN Itemmaster on itemmaster.Autotrno=Db_Sub.itemauto LEFT JOIN unitmast on "
    "unitmast.Autotrno=Db_Sub.UnitAuto LEFT JOIN INVTAX I1 ON Db_Mast.T1AUTO=I1.AUTOTRNO"
    " LEFT JOIN INVTAX I2 ON Db_Mast.T2AUTO=I2.AUTOTRNO LEFT JOIN INVTAX I3 ON Db_Mast.T3AUTO=I3.AUTOTRNO"
    "  where Db_Mast.autotrno=";

// Reads PurMast and PurSub, which are other tables than the Pur_Mast and Pur_Sub of the GST bill.
// The tax form hangs on the bill here, so all its lines show the same rates, and the unit comes
// from the item and not from the line.
const char *const PurchaseUrd =
    "SELECT UnitMast.Name as UnitName,RatePer, PurMast.BillNo,Billdate,VehicleNo,Consignee,C_Add1,C_Add2,C_Add3,"
    "Master.ac_Name, F_Add1,F_Add2,F_Add3,F_Add4,F_City,F_State,Phone1,Mobile,GSTNo,Itemdesc,Desc1,HSNNo,PurSub.Qty,"
    "Rate,PurSub.Amount,TaxPer,TaxPer1,TaxPer2,TaxPer3,CFT, "
    " PurMast.TaxAmt1 as CGST,PurMast.TaxAmt2 as SGST,PurMast.TaxAmt3 as IGST,PurMast.Amount as BaseAmt,"
    "PurMast.NetAmount as FinalAmt "
    " from PurMast inner Join Master On Master.Autotrno=PurMast.PartyAuto inner join PurSub on "
    "PurSub.MainAuto=PurMast.Autotrno "
    " LEFT JOIN FormMast on FormMast.Autotrno=PurMast.TaxAuto LEFT JOIN Itemmaster on "
    "itemmaster.Autotrno=PurSub.itemauto  LEFT JOIN UnitMast On UnitMast.Autotrno=ItemMaster.UnitAuto"
    "  where PurMast.autotrno=";

// One row describes one kind of document print; whatever differs between the bindings is held
// here, so bind itself has no case for a single key.
struct DocumentPrint {
    // Serves both as the lookup key and as the designer's name in the registry.
    const char *key;
    // A function and not a finished string, so the text is put together only when a query is asked
    // for.
    QString (*text)();
    Address address;
    const char *gstinLabel;
};

// Joins up to three fragments with nothing between them; fragments left out add nothing.
QString join(const char *a, const char *b = "", const char *c = "")
{
    return QString::fromLatin1(a) + QString::fromLatin1(b) + QString::fromLatin1(c);
}

// Rows are found by key, so their order is free but each key must be unique. The credit note is
// made from the debit note by replacing "Db_" with "Cr_". That replacement is case-sensitive, so
// every table reference in DebitNote must be spelled with exactly that prefix.
const DocumentPrint Prints[] = {
    {"InvoicePrint", [] { return join(SalesHeadFull, SalesLinesStockTest, SalesTail); }, Address::TwoFields, "OUR GSTIN : "},
    {"InvoicePrint1", [] { return join(SalesHeadFull, SalesLinesStockTest, SalesTail); }, Address::TwoFields, "OUR GSTIN : "},
    {"InvoicePrint4", [] { return join(SalesHeadFull, SalesLinesStockTest, SalesTail); }, Address::TwoFields, "OUR GSTIN : "},
    {"InvoicePrint3", [] { return join(SalesHeadHalf, SalesLinesStockTest, SalesTail); }, Address::OneField, "OUR GSTIN : "},
    {"InvoicePrint5", [] { return join(SalesHeadHalf, SalesLinesStockTest, SalesTail); }, Address::OneField, "OUR GSTIN : "},
    {"InvoicePrint7", [] { return join(SalesHeadHalf, SalesLinesStockTest, SalesTail); }, Address::OneField, "GSTIN : "},
    {"InvoicePrint6", [] { return join(SalesHeadIgst, SalesLinesStored, SalesTail); }, Address::TwoFields, "OUR GSTIN : "},
    {"InvoicePrint8", [] { return join(SalesHeadCess, SalesLinesStored, SalesTail); }, Address::OneField, "OUR GSTIN : "},
    {"PurchasePrint1", [] { return join(PurchaseGst); }, Address::OneField, "OUR GSTIN : "},
    {"DebitNotePrint", [] { return join(DebitNote); }, Address::TwoFields, "OUR GSTIN : "},
    {"CreditNotePrint", [] { return join(DebitNote).replace(QLatin1String("Db_"), QLatin1String("Cr_")); },
     Address::TwoFields, "OUR GSTIN : "},
    {"PurchasePrint", [] { return join(PurchaseUrd); }, Address::TwoFields, "OUR GSTIN : "},
};

// The match is exact, case included. The pointer leads into the static table and stays valid for
// the whole run; an unknown key gives nullptr.
const DocumentPrint *printOf(const QString &key)
{
    for (const DocumentPrint &p : Prints)
        if (key == QLatin1String(p.key))
            return &p;
    return nullptr;
}

// The id as plain digits: whatever PrintAutotrno holds, the query ends in a number.
long long documentIdOf(const QString &text)
{
    bool ok = false;
    // The whole trimmed text must be a number: " 42 " gives 42, while "42a" or an empty text gives
    // 0.
    const long long id = text.trimmed().toLongLong(&ok);
    return ok ? id : 0;
}

ReportDesigner &bind(const char *key, ReportRegistry &registry, const ReportOpener &opener)
{
    // The lookup is dereferenced untested, which holds because each binding below passes a key
    // that stands in Prints. A new binding needs its row there first.
    const DocumentPrint &print = *printOf(QString::fromLatin1(key));
    ReportDesigner &d = registry.designer(QString::fromLatin1(key));
    ReportBinding::logOn(d);
    // The query is built and run here, so PrintAutotrno must already name the document.
    d.table(1).setDataSource(
        TableData::fromQuery(opener.yearConnection(), queryFor(QString::fromLatin1(key), documentIdOf(PrintAutotrno))));
    setFormula(d, 1, FormulaTexts::quoted(CompName));
    // Only the two-field layouts have field 3 written; on the others both lines go into field 2.
    if (print.address == Address::TwoFields) {
        setFormula(d, 2, FormulaTexts::properCase(CompAddress1));
        setFormula(d, 3, FormulaTexts::properCase(CompAddress2));
    } else {
        // A company with one address line prints no comma after it.
        QStringList lines{CompAddress1.trimmed(), CompAddress2.trimmed()};
        // An empty line is removed before joining: "A" and "B" give "A,B", while "A" and an empty
        // second line give just "A".
        lines.removeAll(QString());
        setFormula(d, 2, FormulaTexts::properCase(lines.join(u',')));
    }
    setFormula(d, 4, FormulaTexts::quoted(QStringLiteral("Phone : ") + CompPhone));
    setFormula(d, 9, FormulaTexts::quoted(QString::fromLatin1(print.gstinLabel) + CompGstin));
    // The array holds pointers to the six globals, so the loop reads their current texts; the
    // first goes to field 10 and the last to field 15.
    const QString *terms[] = {&CompTc1, &CompTc2, &CompTc3, &CompTc4, &CompTc5, &CompTc6};
    for (int i = 0; i < 6; ++i)
        setFormula(d, 10 + i, FormulaTexts::quoted(*terms[i]));
    d.discardSavedData();
    return d;
}

}  // namespace

void setUpLayout(ReportRegistry &registry, const InvoicePrintRules::PrintSetup &setup)
{
    // The layout is the one instance the viewer binds: what is set here is what it shows.
    ReportDesigner &layout = registry.designer(setup.reportKey);
    // The words are set as they come, without quoting, so the setup must supply a finished
    // formula. bind does not write field 7, which lets this text survive until the print.
    layout.formulaField(7).setText(setup.wordsFormula);
    // Each entry pairs an object's name with whether it is hidden. Objects are set both ways, so a
    // line hidden for one document can be shown again for the next.
    for (const auto &[object, hidden] : setup.objects)
        layout.setObjectSuppress(object, hidden);
}

void showTradingPrint(const InvoicePrintRules::PrintSetup &setup, Connection &master, Connection &year, QWidget *parent)
{
    // The layout is prepared before the viewer opens, on the program's own registry. ReportName
    // and PrintAutotrno must be set by the calling window, as neither is passed on here.
    setUpLayout(ProgramReports::registry(), setup);
    // The opener is local to this call and serves the viewer only while showReport runs.
    const OpenerValues opener(master, year);
    RepForm::showReport(opener, parent);
}

QString queryFor(const QString &key, long long documentId)
{
    // Key "DebitNotePrint" with id 42 gives a text ending in "where Db_Mast.autotrno=42". The id
    // is a number by type, so no quoting is needed.
    const DocumentPrint *print = printOf(key);
    return print ? print->text() + QString::number(documentId) : QString();
}

// These one-line functions give every key its own function of the same signature, since bind takes
// the key as an extra argument.
ReportDesigner &bindInvoicePrint(ReportRegistry &r, const ReportOpener &o) { return bind("InvoicePrint", r, o); }
ReportDesigner &bindInvoicePrint1(ReportRegistry &r, const ReportOpener &o) { return bind("InvoicePrint1", r, o); }
ReportDesigner &bindInvoicePrint3(ReportRegistry &r, const ReportOpener &o) { return bind("InvoicePrint3", r, o); }
ReportDesigner &bindInvoicePrint4(ReportRegistry &r, const ReportOpener &o) { return bind("InvoicePrint4", r, o); }
ReportDesigner &bindInvoicePrint5(ReportRegistry &r, const ReportOpener &o) { return bind("InvoicePrint5", r, o); }
ReportDesigner &bindInvoicePrint6(ReportRegistry &r, const ReportOpener &o) { return bind("InvoicePrint6", r, o); }
ReportDesigner &bindInvoicePrint7(ReportRegistry &r, const ReportOpener &o) { return bind("InvoicePrint7", r, o); }
ReportDesigner &bindInvoicePrint8(ReportRegistry &r, const ReportOpener &o) { return bind("InvoicePrint8", r, o); }
ReportDesigner &bindPurchasePrint(ReportRegistry &r, const ReportOpener &o) { return bind("PurchasePrint", r, o); }
ReportDesigner &bindPurchasePrint1(ReportRegistry &r, const ReportOpener &o) { return bind("PurchasePrint1", r, o); }
ReportDesigner &bindDebitNotePrint(ReportRegistry &r, const ReportOpener &o) { return bind("DebitNotePrint", r, o); }
ReportDesigner &bindCreditNotePrint(ReportRegistry &r, const ReportOpener &o) { return bind("CreditNotePrint", r, o); }

}  // namespace DocumentPrintBindings
