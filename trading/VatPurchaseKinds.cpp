#include "trading/VatPurchaseKinds.h"

#include "trading/KindParts.h"
#include "trading/NoteKinds.h"
#include "trading/PurchaseKinds.h"
#include "trading/VatLines.h"

namespace {

using namespace KindParts;

enum class Document { Purchase, Credit, Debit };

QString linesQuery(const QString &lines)
{
    return QStringLiteral(
               "select Autotrno, MainAuto, ItemAuto, ItemAuto, Desc1, Qty, UnitAuto, Rate, RatePer, Amount, TaxAuto, "
               "TaxPer, TaxAmt, TaxPer1, TaxAmt1, TaxPer2, TaxAmt2, TaxPer3, TaxAmt3, NetAmount from ")
           + lines + QStringLiteral(" where MainAuto = ");
}

// The sales invoice's grid, sized as the purchase bill keeps it (rates to four
// places) or as the notes do (a wider description, quantities and rates to two).
QList<ItemColumn> lineColumns(Document document)
{
    QList<ItemColumn> c = VatLines::columns(false);
    const bool purchase = document == Document::Purchase;
    if (purchase) {
        c[7].width = 1300;
        c[7].format = QStringLiteral("0.0000");
        c[9].width = 1300;
        return c;
    }
    c[2].caption = QStringLiteral("Item Code");
    c[3].width = 4000;
    c[4].hidden = true;
    c[5].width = 900;
    c[5].format = QStringLiteral("0.00");
    c[8].width = document == Document::Credit ? 1100 : 1200;
    c[8].rightAligned = true;
    return c;
}

// The quick ledger frame of the VAT period: a Tin number into Vat_NO, no address
// or state; the quotes typed into its boxes kept (the texts reach the ledger as
// literals).
void vatFrame(QuickLedgerFrame &f)
{
    f.gstCaption = QStringLiteral("Tin NO");
    f.numberColumn = QStringLiteral("Vat_NO");
    f.cityIsAddress = false;
    f.companyState = false;
    f.quotesTyped = true;
}

// What every VAT-era purchase-side kind shares over the kind it starts from:
// the VAT line arithmetic and tax, its tables at EntryMode 0, and the VAT
// period's quick ledger frame.
void makeVat(TradingKind &k, Document document, const QString &master, const QString &lines)
{
    k.headerTable = master;
    k.linesTable = lines;
    k.gridTag.clear();
    k.entryMode = 0;
    k.lineQuery = linesQuery(lines);
    k.columns = lineColumns(document);
    k.roles = VatLines::roles(false);
    k.priceBasis = PriceBasis::Exclusive;
    // Every change of a line taxes it again, so its tax never stands on figures
    // it no longer has.
    k.lineTaxing = LineTaxing::EveryChange;
    k.footerComponents = 3;
    k.amountLocked = false;
    k.itemRateFill = ItemRateFill::Never;
    k.itemWithoutCode = ItemWithoutCode::EmptiesLines;
    k.itemFillsMrpAndCess = false;
    k.itemTaxCodeField = QStringLiteral("TaxAuto");
    k.workHook = VatLines::work;
    k.taxHook = VatLines::tax;
    k.carriedRates = VatLines::carriedRates;
    // A rate worked back at quantity 0 would be a division by nothing: it stays.
    k.zeroQtyRates = ZeroQtyRates::Kept;
    vatFrame(k.headerKeys.quickFrame);
}

TradingKind makePurchase()
{
    TradingKind k = PurchaseKinds::purchaseGst();
    makeVat(k, Document::Purchase, QStringLiteral("Pur_Mast"), QStringLiteral("Pur_Sub"));
    k.windowName = QStringLiteral("FrmPurchaseEntry");
    k.caption = QStringLiteral("Purchase Entry");
    k.heading = QStringLiteral("Purchase Entry");
    k.header = {
        text(0, "Voucher No", "BillNo", 30),
        date(0, "Voucher Date", "BillDate"),
        text(3, "Party Bill No", "PartyBillNo", 30),
        date(1, "Party Bill Date", "PartyBillDate"),
        choice("cbobilltype", "Bill Type", "BillType", {{QStringLiteral("Retail"), 1}, {QStringLiteral("Taxable"), 2}}),
        code(1, "Ac Code", "AcAuto", "lblAcName"),
        code(2, "Party Code", "PartyAuto", "lblPartyName"),
        code(8, "Consignee", "ConsigneeAuto", "lblConsigneeName"),
        idLabel("lblAcAuto", "AcAuto"),
        idLabel("lblPartyAuto", "PartyAuto"),
        idLabel("lblConsigneeAuto", "ConsigneeAuto"),
        idLabel("EntryMode", "EntryMode"),
    };
    // The supplier's bill number has one limit, 20 characters, on Enter, Alt and
    // leaving; the consignee is a ledger, named only for a cash purchase.
    TradingHeaderKeys &h = k.headerKeys;
    h = PurchaseKinds::purchaseHeaderKeys(20, "Tin NO");
    vatFrame(h.quickFrame);
    h.consigneeLedger = true;
    h.partyEmptyEnterClearsId = true;
    k.rateScale = 4;
    // The bill's tax form comes from FormMast, so the quick item takes a form.
    k.quickItem.gstSlabs = false;
    k.quickItem.quotesTyped = true;
    // Add keeps the type and the date of the bill shown ("Taxable" when none).
    k.addGstType = -1;
    k.addGstTypeWhenNone = 1;
    k.addDateFromShown = true;
    k.printLayouts = {{QStringLiteral("CmdPrint"), QString(), QStringLiteral("PurchasePrint1")}};
    k.viewQuery = QStringLiteral(
        "select pUR_mAST.Autotrno,BillNo,PartyBillNo,BillDate, MASTER.Ac_Name,NetAmount from Pur_Mast inner join MASTER "
        "ON Pur_Mast.PartyAuto = MASTER.Autotrno  Where EntryMode=0 order by Billdate");
    k.viewHeading = QStringLiteral("Purchase Entry");
    return withItemGrid(k);
}

TradingKind makeNote(Document document)
{
    const bool debit = document == Document::Debit;
    const QString master = debit ? QStringLiteral("Db_Mast") : QStringLiteral("Cr_Mast");
    TradingKind k = debit ? NoteKinds::debitGst() : NoteKinds::creditGst();
    makeVat(k, document, master, debit ? QStringLiteral("Db_Sub") : QStringLiteral("Cr_Sub"));
    k.windowName = debit ? QStringLiteral("frmDebit") : QStringLiteral("frmCredit");
    k.heading = debit ? QStringLiteral("DEBIT NOTE (PURCHASE RETURN)") : QStringLiteral("CREDIT NOTE (SALE RETURN)");
    k.caption = debit ? QStringLiteral("Debit Note") : QStringLiteral("Credit Note");
    k.header = {
        text(0, "Bill No", "BillNo", 30),
        date(0, "Bill Date", "BillDate"),
        choice("cbobilltype", "Bill Type", "BillType", {{QStringLiteral("R"), 1}, {QStringLiteral("T"), 2}}),
        code(1, "Ac Code", "AcAuto", "lblAcName"),
        code(2, "Party Code", "PartyAuto", "lblPartyName"),
        text(7, "Remark", "Remark", 255),
        idLabel("lblAcAuto", "AcAuto"),
        idLabel("lblPartyAuto", "PartyAuto"),
        idLabel("EntryMode", "EntryMode"),
    };
    // The note's own boxes: no supplier's bill, no consignee, no place of supply.
    TradingHeaderKeys keys;
    keys.consigneeBox = -1;
    keys.placeOfSupplyBox = -1;
    keys.enterNumberBox = -1;
    keys.partyEmptyEnterClearsId = true;
    // The note number is tested only against the party's other notes of the
    // table (of either period), when the party box is left; a number held is
    // emptied.
    keys.partyBill = {master, QStringLiteral("billno"), 0, true, 0};
    // The frame: the code may be changed, no type proposed, the focus on the code;
    // a group picked empties the city and the Tin number. The ledger made moves
    // the focus on to the party (from the account) or to the remark.
    keys.quickFrame = k.headerKeys.quickFrame;
    QuickLedgerFrame &f = keys.quickFrame;
    f.typeCaption = QStringLiteral("(R)eceivable/(P)ayabal/C(O)mmon");
    f.codeEditable = true;
    f.focusOnCode = true;
    f.groupPickEmptiesCityAndNumber = true;
    keys.quickAccountFocusBox = 2;
    keys.quickPartyFocusBox = 7;
    k.headerKeys = keys;
    k.quickAccountLetter.clear();
    k.quickPartyLetter.clear();
    k.rateScale = 3;
    k.quickItem = QuickItemFrame{};
    k.outstanding = TradingOutstanding{};
    // Ten digits, no prefix, over every note of the table: a GST note's lettered
    // number counts as none.
    k.numbering.kind = TradingNumbering::Kind::Prefix;
    k.numbering.prefix.clear();
    k.numbering.width = 10;
    k.saveDirection = debit ? 0 : 1;
    k.entryTypeSrNo = debit ? QStringLiteral("3") : QStringLiteral("4");
    k.addGstType = 1;  // "T"
    k.addDateFromShown = false;
    k.newLineQtyOne = false;
    k.otherTaxPlain = true;
    // The note's Print does nothing: no layout, the button stays disabled.
    k.printLayouts.clear();
    k.printButtonCaption = QStringLiteral("P&rint");
    k.viewQuery = QStringLiteral("select ") + master
                  + QStringLiteral(".Autotrno,BillNo,BillDate, MASTER.Ac_Code,MASTER.Ac_Name,NetAmount from ") + master
                  + QStringLiteral(" inner join MASTER ON ") + master
                  + QStringLiteral(".PartyAuto = MASTER.Autotrno Where EntryMode=0 order by Billdate");
    k.viewHeading = debit ? QStringLiteral(" D E B I T   N O T E   E N T R Y  ")
                          : QStringLiteral(" C R E D I T   N O T E   E N T R Y  ");
    return withItemGrid(k);
}

}  // namespace

namespace VatPurchaseKinds {

const TradingKind &purchase()
{
    static const TradingKind kind = makePurchase();
    return kind;
}

const TradingKind &credit()
{
    static const TradingKind kind = makeNote(Document::Credit);
    return kind;
}

const TradingKind &debit()
{
    static const TradingKind kind = makeNote(Document::Debit);
    return kind;
}

}  // namespace VatPurchaseKinds
