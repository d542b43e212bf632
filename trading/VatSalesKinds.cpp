/*
 * Builds two descriptions of a sales invoice window over Inv_Mast and Inv_Sub, one pricing lines
 * before tax and one with tax included. vatKind fills what both share and lets its inclusive flag
 * switch the line query, the grid columns, the column roles and the price basis together.
 * makeInvoice and makeInvoiceWithTax then add names, captions and the view list, and finish with
 * withItemGrid. Each result is built once, on first use, and handed out as a constant reference.
 */
#include "trading/VatSalesKinds.h"

#include "trading/KindParts.h"
#include "trading/VatLines.h"

namespace {

using namespace KindParts;

// The invoice header over Inv_Mast, in the order Enter moves through it.
QList<HeaderControl> vatHeader()
{
    return {
        text(0, "Bill No", "BillNo", 30),
        date(0, "Bill Date", "BillDate"),
        choice("cbobilltype", "Bill Type", "BillType", {{QStringLiteral("Retail"), 1}, {QStringLiteral("Taxable"), 2}}),
        code(1, "Ac Code", "AcAuto", "lblAcName"),
        code(2, "Party Code", "PartyAuto", "lblPartyName"),
        code(8, "Consignee", "ConsigneeAuto", "lblConsigneeName"),
        idLabel("lblAcAuto", "AcAuto"),
        idLabel("lblPartyAuto", "PartyAuto"),
        idLabel("lblConsigneeAuto", "ConsigneeAuto"),
        idLabel("EntryMode", "EntryMode"),
    };
}

// The invoice header's keys with the consignee a ledger, the tax-inclusive
// window's account lookup showing the balance, and the quick ledger frame of the
// VAT period (a Tin number, no mobile, no state).
TradingHeaderKeys vatHeaderKeys(bool inclusive)
{
    TradingHeaderKeys h = invoiceHeaderKeys();
    h.placeOfSupplyBox = -1;
    h.consigneeLedger = true;
    // The text stops after "inner join ": whatever runs it has to supply the joined table under
    // the alias c, which CT_NAME is read from. The other window keeps the query of
    // invoiceHeaderKeys.
    if (inclusive)
        h.accountQuery = QStringLiteral(
            "SELECT master.Autotrno,master.Ac_Code as 'Ac Code',master.Ac_Name 'Ac Name',F_City,Cl_Bal as `Closing Bal`,"
            "c.CT_NAME as `Account Type` From master inner join ");
    QuickLedgerFrame &f = h.quickFrame;
    f.gstCaption = QStringLiteral("Tin NO");
    f.codeLimit = 20;
    f.nameLimit = 100;
    f.cityLimit = 50;
    f.numberLimit = 30;
    f.mobile = false;
    f.numberColumn = QStringLiteral("Vat_NO");
    f.cityIsAddress = false;
    f.companyState = false;
    f.focusOnCode = inclusive;
    return h;
}

TradingKind vatKind(bool inclusive)
{
    TradingKind k;
    k.headerTable = QStringLiteral("Inv_Mast");
    k.linesTable = QStringLiteral("Inv_Sub");
    k.entryMode = 0;
    k.header = vatHeader();
    k.headerKeys = vatHeaderKeys(inclusive);
    k.quickItem.offered = true;
    // Amount and NetAmount trade places between the windows: counted from 0, column 9 holds
    // NetAmount and column 19 Amount when tax is included, and the reverse when it is not. The
    // order has to stay in step with VatLines::columns and VatLines::roles, which get the same
    // flag. The text ends open for the invoice's key.
    k.lineQuery = QStringLiteral(
                      "select Autotrno, MainAuto, ItemAuto, ItemAuto, Desc1, Qty, UnitAuto, Rate, RatePer, %1, TaxAuto, "
                      "TaxPer, TaxAmt, TaxPer1, TaxAmt1, TaxPer2, TaxAmt2, TaxPer3, TaxAmt3, %2 from Inv_Sub where "
                      "MainAuto = ")
                      .arg(inclusive ? QStringLiteral("NetAmount") : QStringLiteral("Amount"),
                           inclusive ? QStringLiteral("Amount") : QStringLiteral("NetAmount"));
    k.columns = VatLines::columns(inclusive);
    k.roles = VatLines::roles(inclusive);
    k.priceBasis = inclusive ? PriceBasis::Inclusive : PriceBasis::Exclusive;
    k.lineTaxing = LineTaxing::EveryChange;
    k.footerComponents = 3;
    k.amountLocked = false;
    // The item brings its unit and tax form, none where it has none; the rate is keyed.
    k.itemRateFill = ItemRateFill::Never;
    k.itemWithoutCode = ItemWithoutCode::EmptiesLines;
    k.itemTaxCodeField = QStringLiteral("TaxAuto");
    k.workHook = VatLines::work;
    k.taxHook = VatLines::tax;
    k.carriedRates = VatLines::carriedRates;
    // 0 posts as a sale, the value the debit note also takes; the credit note, posted as a
    // purchase, takes 1.
    k.saveDirection = 0;
    k.outstanding.kept = true;
    k.outstanding.letter = QStringLiteral("S");
    k.outstanding.purchaseFlag = 0;
    k.numbering.kind = TradingNumbering::Kind::Series;
    k.entryTypeSrNo = QStringLiteral("2");
    // A position in the Bill Type list counted from 0, not the stored value: position 1 is
    // "Taxable", which is stored as 2.
    k.addGstType = 1;  // "Taxable"
    k.printLayouts = {{QStringLiteral("CmdPrint"), QString(), QStringLiteral("InvoicePrint")}};
    return k;
}

TradingKind makeInvoice()
{
    TradingKind k = vatKind(false);
    k.windowName = QStringLiteral("frmInvoice");
    k.caption = QStringLiteral("Sales Entry");
    k.heading = QStringLiteral("Sale Entry");
    // The inner join leaves out an invoice whose PartyAuto matches no MASTER row. Invoices of one
    // date are sorted by BillNo here, while the tax-inclusive window sorts by date alone.
    k.viewQuery = QStringLiteral(
        "select Inv_Mast.Autotrno,BillNo,BillDate,MASTER.Ac_Code,MASTER.Ac_Name,NetAmount from Inv_Mast inner join "
        "MASTER ON Inv_Mast.PartyAuto =MASTER.Autotrno  Where EntryMode=0 order by Billdate,BillNo");
    k.viewHeading = QStringLiteral("Invoice Entry / Sales Entry");
    return withItemGrid(k);
}

TradingKind makeInvoiceWithTax()
{
    TradingKind k = vatKind(true);
    k.windowName = QStringLiteral("frmRevInvoiceEntry");
    k.caption = QStringLiteral("Sale Entry (With Tax)");
    k.heading = QStringLiteral("Invoice (Sale) Entry");
    k.addDateFromShown = true;
    k.otherTaxPlain = true;
    k.viewQuery = QStringLiteral(
        "select Inv_Mast.Autotrno,BillNo,BillDate,MASTER.Ac_Code,MASTER.Ac_Name,NetAmount from Inv_Mast inner join "
        "MASTER ON Inv_Mast.PartyAuto =MASTER.Autotrno Where EntryMode=0 order by Billdate");
    k.viewHeading = QStringLiteral(" I N V O I C E   E N T R Y  ");
    return withItemGrid(k);
}

}  // namespace

namespace VatSalesKinds {

const TradingKind &invoice()
{
    // Built on the first call and kept until the program ends, so callers may hold the reference.
    static const TradingKind kind = makeInvoice();
    return kind;
}

const TradingKind &invoiceWithTax()
{
    static const TradingKind kind = makeInvoiceWithTax();
    return kind;
}

}  // namespace VatSalesKinds
