/*
 * Pins the settings that make one shared trading window act as a debit note or a credit note, and
 * checks that both work out a line exactly as the cess purchase does. The first test compares each
 * kind with a table of its own values and with the cess purchase's columns. The second runs one
 * line through workLine, taxLine and footerTotals for all three kinds. Texts such as queries and
 * bindings are compared letter by letter, so a changed space or case fails too.
 */
#include "trading/NoteKinds.h"
#include "trading/PurchaseKinds.h"
#include "trading/TradingFooter.h"
#include "trading/TradingLine.h"

#include "tests/trading/TradingTestSupport.h"

#include <gtest/gtest.h>

namespace {

// Flattens the header to one string, so one comparison covers names, order, fields and captions. A
// control with index 0 or more gets it in brackets and an empty caption adds nothing:
// txt(0)=BillNo Voucher No, but lblAcAuto=AcAuto.
QString headerLayout(const TradingKind &kind)
{
    QStringList controls;
    for (const HeaderControl &c : kind.header) {
        QString name = c.name;
        if (c.index >= 0)
            name += QStringLiteral("(%1)").arg(c.index);
        controls << name + u'=' + c.tag + (c.caption.isEmpty() ? QString() : u' ' + c.caption);
    }
    return controls.join(u';');
}

// Totals a document of this single line plus one other charge of 10.00, and joins the ten figures
// in a fixed order: taxable, the total tax, the five tax parts, gross, other and net.
QString footerOf(const TradingKind &kind, const TradingLine &line)
{
    const FooterTotals t = footerTotals(kind, {line}, {dec("10")});
    return QStringList{t.taxable.toString(2), t.taxAmt.toString(2), t.taxAmt1.toString(2), t.taxAmt2.toString(2),
                       t.taxAmt3.toString(2),  t.taxAmt4.toString(2), t.taxAmt5.toString(2), t.gross.toString(2),
                       t.other.toString(2),    t.net.toString(2)}
        .join(u',');
}

}  // namespace

// What differs between the two notes, and from the cess purchase they are made from.
TEST(NoteKinds, TheTwoNotes)
{
    // Only the values in which the two notes differ; whatever they share is written out once in
    // the loop.
    struct Case {
        const TradingKind *kind;
        const char *window, *heading, *master, *lines, *prefix;
        int direction, typeWhenNone;
        const char *lastField, *viewHeading, *printKey;
        // The credit note's item lookup ends with ItemMRP and the debit note's does not.
        bool lookupListsMrp;
    };
    const Case cases[] = {
        {&NoteKinds::debitGst(), "frmDebitGST", "Debit Note (Purchase Return)", "DB_MAST", "DB_SUB", "DB", 0, 1,
         "desc1", "Debit Note Entry", "DebitNotePrint", false},
        {&NoteKinds::creditGst(), "frmCreditGST", "Credit Note (Sales Return)", "CR_MAST", "CR_SUB", "CR", 1, 0,
         "Desc1", "Credit Note Entry", "CreditNotePrint", true},
    };
    const TradingKind &cess = PurchaseKinds::purchaseGstCess();
    for (const Case &c : cases) {
        const TradingKind &k = *c.kind;
        // Names the window in every failure inside the loop, since both notes run through the same
        // checks.
        SCOPED_TRACE(c.window);
        const QString master = QString::fromLatin1(c.master);
        EXPECT_EQ(k.windowName, QString::fromLatin1(c.window));
        EXPECT_EQ(k.heading, QString::fromLatin1(c.heading));
        EXPECT_EQ(k.headerTable, master);
        EXPECT_EQ(k.lineGridTag(), QString::fromLatin1(c.lines));
        EXPECT_EQ(k.entryMode, std::optional<int>(1));
        EXPECT_EQ(k.numbering.kind, TradingNumbering::Kind::Prefix);
        EXPECT_EQ(k.numbering.prefix, QString::fromLatin1(c.prefix));
        EXPECT_EQ(k.numbering.width, 4);
        EXPECT_EQ(k.saveDirection, c.direction);
        EXPECT_FALSE(k.outstanding.kept);
        EXPECT_EQ(k.entryTypeSrNo, QStringLiteral("1"));
        EXPECT_EQ(k.addGstType, -1);
        EXPECT_EQ(k.addGstTypeWhenNone, c.typeWhenNone);
        EXPECT_EQ(k.quickPartyLetter, QStringLiteral("P"));
        EXPECT_EQ(k.quickAccountLetter, QStringLiteral("O"));
        // The two queries differ only in the table and in the case of the last field, desc1 or
        // Desc1. The uneven spaces are part of the compared text.
        EXPECT_EQ(k.lineQuery,
                  QStringLiteral("select Autotrno, MainAuto, ItemAuto, ItemAuto, MRP, Qty, UnitAuto, Rate, Amount, DiscPer, "
                                 "Discount, TaxableAmt , TaxAuto, TaxPer, TaxAmt,  TaxPer1, TaxAmt1, TaxPer2, TaxAmt2, "
                                 "TaxPer3, TaxAmt3,  TaxPer4, TaxAmt4, TaxAmt5,  NetAmount, Rate1, Amount1, ")
                      + QString::fromLatin1(c.lastField) + QStringLiteral(" from ") + QString::fromLatin1(c.lines)
                      + QStringLiteral(" where MainAuto = "));
        // The cess layout, but the cess columns 1200 wide and the debit note's lookup without MRP.
        ASSERT_EQ(k.columns.size(), cess.columns.size());
        // The size check above is fatal because this loop reads both column lists with the same
        // index.
        for (int i = 0; i < k.columns.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(k.columns[i].caption, cess.columns[i].caption);
            EXPECT_EQ(k.columns[i].width, i == 22 || i == 23 ? 1200 : cess.columns[i].width);
            // Column 2, the item lookup, is left out here and compared in full after the loop,
            // because the notes' bindings differ from each other.
            if (i != 2) {
                EXPECT_EQ(k.columns[i].binding, cess.columns[i].binding);
            }
        }
        EXPECT_EQ(k.columns[2].binding,
                  QStringLiteral("ItemAuto»ItemMaster»ItemCode»ItemDesc»HSNNo»GSTAuto[™FormMast«TPER3]")
                      + (c.lookupListsMrp ? QStringLiteral("»ItemMRP") : QString()));
        EXPECT_EQ(k.itemMrpField, QStringLiteral("ITEMMRP"));
        EXPECT_TRUE(k.itemFillsMrpAndCess);
        EXPECT_EQ(k.cessSource, CessSource::Item);
        EXPECT_EQ(k.cessPlacement, CessPlacement::AddedToNet);

        EXPECT_EQ(headerLayout(k),
                  QStringLiteral("txt(0)=BillNo Voucher No;MSK(0)=BillDate Voucher Date;cbobilltype=BillType GST Type;"
                                 "txt(3)=MainBillNO Original Bill No;MSK(1)=MainBillDate original Bill Date;"
                                 "txt(1)=AcAuto Ac Code;txt(2)=PartyAuto Party Code;Combo1=TranMode Buiness Mode;"
                                 "Combo2=ReasonFor Reason;lblAcAuto=AcAuto;lblPartyAuto=PartyAuto;EntryMode=EntryMode"));
        // Position 8 is Combo2 in the layout just checked, so the order of the header must hold
        // before these lines mean anything.
        const HeaderControl &reason = k.header[8];
        EXPECT_TRUE(reason.boundByText);
        EXPECT_TRUE(reason.deleteClears);
        EXPECT_EQ(reason.addEntry, 0);
        QStringList entries;
        for (const auto &e : reason.entries)
            entries << e.first;
        EXPECT_EQ(entries, NoteKinds::reasons());
        // Spelled out as well, because the check above would still pass if the list and the kind
        // changed together.
        EXPECT_EQ(entries.join(u'|'),
                  QStringLiteral("01-Sales Return|02-Post Sale Discount|03-Deficiency in services|04-Correction in "
                                 "Invoice|05-Change in POS|06-Finalization of Provisional assessment|07-Others"));
        // Position 2 is the GST type box, which unlike the reason is not bound by its text.
        EXPECT_FALSE(k.header[2].boundByText);

        // The voucher number against the notes of this kind; the original bill number
        // required and at most 20 characters; no party bill test; the original
        // bill date may be empty or of any year.
        const TradingHeaderKeys &h = k.headerKeys;
        // Fatal on any other size, since both entries are indexed below. Box 0 is the voucher
        // number and box 3 the original bill number.
        ASSERT_EQ(h.leaveChecks.size(), 2);
        EXPECT_EQ(h.leaveChecks[0].box, 0);
        EXPECT_EQ(h.leaveChecks[0].table, master);
        EXPECT_EQ(h.leaveChecks[0].duplicateMessage, QStringLiteral("Duplicate Voucher No Not Allowed..Enter Again......."));
        EXPECT_EQ(h.leaveChecks[1].box, 3);
        EXPECT_EQ(h.leaveChecks[1].limit, 20);
        EXPECT_EQ(h.leaveChecks[1].emptyMessage, QStringLiteral("Please fill PO No"));
        EXPECT_EQ(h.enterNumberBox, 3);
        EXPECT_EQ(h.enterLimit, 20);
        // Not the same text as the message on leaving the box: Fill has a capital here and a small
        // letter there.
        EXPECT_EQ(h.enterEmptyMessage, QStringLiteral("Please Fill PO No"));
        EXPECT_TRUE(h.partyBill.table.isEmpty());
        EXPECT_EQ(h.partyBillDateBox, 1);
        EXPECT_EQ(h.consigneeBox, -1);
        EXPECT_EQ(h.quickFrame.gstCaption, QStringLiteral("GST No"));

        // The query names the note's own table three times and is restricted to EntryMode 1, the
        // same mode that the kind carries.
        EXPECT_EQ(k.viewQuery, QStringLiteral("select ") + master
                                   + QStringLiteral(".Autotrno,BillNo,MainBillNo,BillDate, MASTER.Ac_Name,NetAmount from ")
                                   + master + QStringLiteral(" inner join MASTER ON ") + master
                                   + QStringLiteral(".PartyAuto = MASTER.Autotrno  Where EntryMode=1 order by Billdate"));
        EXPECT_EQ(k.viewHeading, QString::fromLatin1(c.viewHeading));
        EXPECT_EQ(k.printLayoutFor(QStringLiteral("CmdPrint"), QStringLiteral("IGST")), QString::fromLatin1(c.printKey));
        // The GST type makes no difference for a note: both types give the one layout.
        EXPECT_EQ(k.printLayoutFor(QStringLiteral("CmdPrint"), QStringLiteral("NIL GST")), QString::fromLatin1(c.printKey));
        // An empty key is the answer for a button that has no layout of its own.
        EXPECT_TRUE(k.printLayoutFor(QStringLiteral("CmdPrint1"), QString()).isEmpty());
    }
}

// The same line in either note, and in the cess purchase, gives the same cells and
// totals: Qty 10, Rate 20, MRP 25, 9/9/18 with the item's cess 5% and 0.5 a unit.
TEST(NoteKinds, TheSameLinesGiveTheSameFigures)
{
    const TaxRates rates = slab("9", "9", "18", "0", "5", "0.5");
    QStringList seen;
    for (const char *type : {"GST", "IGST"}) {
        // Filled in loop order: 0 is the debit note, 1 the credit note and 2 the cess purchase.
        QStringList figures;
        for (const TradingKind *k : {&NoteKinds::debitGst(), &NoteKinds::creditGst(), &PurchaseKinds::purchaseGstCess()}) {
            TradingLine line;
            line.qty = dec("10");
            // Worked once after the quantity and again after the rate, as when the cells are
            // filled one by one; at this first call the rate has not been set.
            workLine(*k, line, LineRole::Qty);
            line.rate = dec("20");
            line.mrp = dec("25");
            workLine(*k, line, LineRole::KeyedRate);
            // Comes last because the tax needs the finished amount of 10 x 20 = 200. The tax is
            // 18% of that, 36.00; the cess is 5% of the MRP value 10 x 25, 12.50, plus 10 x 0.5 =
            // 5.00; the net is 253.50.
            taxLine(*k, line, rates, QString::fromLatin1(type));
            figures << line.taxAmt.toString(2) + u'/' + line.taxAmt4.toString(2) + u'/' + line.taxAmt5.toString(2) + u'/'
                           + line.net.toString(2) + u'|' + footerOf(*k, line);
        }
        EXPECT_EQ(figures[0], figures[1]) << type;
        EXPECT_EQ(figures[0], figures[2]) << type;
        seen << figures[0];
    }
    // GST splits the 36.00 into two parts of 18.00 and leaves the third at zero. The other charge
    // of 10.00 lifts the net from 253.50 to 263.50.
    EXPECT_EQ(seen[0], QStringLiteral("36.00/12.50/5.00/253.50|200.00,36.00,18.00,18.00,0.00,12.50,5.00,253.50,10.00,263.50"));
    // IGST puts the whole 36.00 into the third part; every other figure stays as it was for GST.
    EXPECT_EQ(seen[1], QStringLiteral("36.00/12.50/5.00/253.50|200.00,36.00,0.00,0.00,36.00,12.50,5.00,253.50,10.00,263.50"));
}
