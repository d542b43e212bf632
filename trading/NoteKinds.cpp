#include "trading/NoteKinds.h"

#include "trading/KindParts.h"
#include "trading/PurchaseKinds.h"

namespace {

using namespace KindParts;

enum class Note { Debit, Credit };

// The note header, in the order Enter moves through it: no consignee or address
// lines; the corrected bill's number and date where the purchase keeps the
// supplier's bill, and the reason after the business mode.
QList<HeaderControl> noteHeader()
{
    HeaderControl reason = choice("Combo2", "Reason", "ReasonFor", {});
    for (const QString &text : NoteKinds::reasons())
        reason.entries.append({text, int(reason.entries.size())});
    reason.boundByText = true;
    reason.deleteClears = true;
    reason.addEntry = 0;
    return QList<HeaderControl>{
        text(0, "Voucher No", "BillNo", 30),
        date(0, "Voucher Date", "BillDate"),
        choice("cbobilltype", "GST Type", "BillType",
               {{QStringLiteral("GST"), 1}, {QStringLiteral("IGST"), 2}, {QStringLiteral("NIL GST"), 3}}),
        text(3, "Original Bill No", "MainBillNO", 30),
        date(1, "original Bill Date", "MainBillDate"),
        code(1, "Ac Code", "AcAuto", "lblAcName"),
        code(2, "Party Code", "PartyAuto", "lblPartyName"),
        choice("Combo1", "Buiness Mode", "TranMode", {{QStringLiteral("B2C"), 0}, {QStringLiteral("B2B"), 1}}),
        reason,
        idLabel("lblAcAuto", "AcAuto"),
        idLabel("lblPartyAuto", "PartyAuto"),
        idLabel("EntryMode", "EntryMode"),
    };
}

TradingKind makeNote(Note note)
{
    const bool debit = note == Note::Debit;
    const QString master = debit ? QStringLiteral("DB_MAST") : QStringLiteral("CR_MAST");
    const QString lines = debit ? QStringLiteral("DB_SUB") : QStringLiteral("CR_SUB");

    TradingKind k = PurchaseKinds::purchaseGstCess();
    k.windowName = debit ? QStringLiteral("frmDebitGST") : QStringLiteral("frmCreditGST");
    k.heading = debit ? QStringLiteral("Debit Note (Purchase Return)") : QStringLiteral("Credit Note (Sales Return)");
    k.caption = k.heading;
    k.headerTable = master;
    k.linesTable = lines;
    k.entryMode = 1;
    k.header = noteHeader();
    k.lineQuery = QStringLiteral(
                      "select Autotrno, MainAuto, ItemAuto, ItemAuto, MRP, Qty, UnitAuto, Rate, Amount, DiscPer, Discount, "
                      "TaxableAmt , TaxAuto, TaxPer, TaxAmt,  TaxPer1, TaxAmt1, TaxPer2, TaxAmt2, TaxPer3, TaxAmt3,  "
                      "TaxPer4, TaxAmt4, TaxAmt5,  NetAmount, Rate1, Amount1, ")
                  + (debit ? QStringLiteral("desc1") : QStringLiteral("Desc1")) + QStringLiteral(" from ") + lines
                  + QStringLiteral(" where MainAuto = ");
    k.columns[k.column(LineRole::TaxAmt4)].width = 1200;
    k.columns[k.column(LineRole::TaxAmt5)].width = 1200;
    k.itemMrpField = QStringLiteral("ITEMMRP");

    // A debit note posts as a sale, a credit note as a purchase; nothing outstanding.
    k.saveDirection = debit ? 0 : 1;
    k.outstanding = TradingOutstanding{};
    k.numbering.kind = TradingNumbering::Kind::Prefix;
    k.numbering.prefix = debit ? QStringLiteral("DB") : QStringLiteral("CR");
    k.numbering.width = 4;
    // Both notes take the purchase's defaults.
    k.entryTypeSrNo = QStringLiteral("1");
    k.addGstType = -1;
    k.addGstTypeWhenNone = debit ? 1 : 0;
    k.quickPartyLetter = QStringLiteral("P");
    k.quickAccountLetter = QStringLiteral("O");

    // The voucher number is compared with the notes of the same kind only; the
    // original bill number with nothing.
    TradingHeaderKeys &h = k.headerKeys;
    h.consigneeBox = -1;
    for (NumberLeaveCheck &check : h.leaveChecks)
        if (check.box == 0)
            check.table = master;
    h.partyBill = PartyBillCheck{};

    k.printLayouts = {{QStringLiteral("CmdPrint"), QString(),
                       debit ? QStringLiteral("DebitNotePrint") : QStringLiteral("CreditNotePrint")}};
    k.viewQuery = QStringLiteral("select ") + master
                  + QStringLiteral(".Autotrno,BillNo,MainBillNo,BillDate, MASTER.Ac_Name,NetAmount from ") + master
                  + QStringLiteral(" inner join MASTER ON ") + master
                  + QStringLiteral(".PartyAuto = MASTER.Autotrno  Where EntryMode=1 order by Billdate");
    k.viewHeading = debit ? QStringLiteral("Debit Note Entry") : QStringLiteral("Credit Note Entry");
    // The note's own item grid: the debit note's item lookup lists no MRP column,
    // though the item's MRP still comes into the line when it is chosen.
    return withItemGrid(k);
}

}  // namespace

namespace NoteKinds {

QStringList reasons()
{
    return {QStringLiteral("01-Sales Return"),
            QStringLiteral("02-Post Sale Discount"),
            QStringLiteral("03-Deficiency in services"),
            QStringLiteral("04-Correction in Invoice"),
            QStringLiteral("05-Change in POS"),
            QStringLiteral("06-Finalization of Provisional assessment"),
            QStringLiteral("07-Others")};
}

const TradingKind &debitGst()
{
    static const TradingKind kind = makeNote(Note::Debit);
    return kind;
}

const TradingKind &creditGst()
{
    static const TradingKind kind = makeNote(Note::Credit);
    return kind;
}

}  // namespace NoteKinds
