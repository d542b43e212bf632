/*
 * Clicks the print buttons of real trading windows over a test database and checks what reaches
 * the report viewer. The fixture swaps the viewer hook for a recorder, so a click runs the whole
 * path from the window through the setup to the viewer without opening a report. Each recorded
 * print holds the layout key, the document id, the words and the hidden objects. The layout and
 * the hidden lines follow what the screen shows, while the words follow the net amount stored in
 * the database.
 */
#include "common/Globals.h"
#include "platform/controls/ComboBox.h"
#include "platform/controls/Label.h"
#include "platform/controls/CommandButton.h"
#include "platform/controls/TextBox.h"
#include "tests/support/Workstation.h"
#include "trading/InvoicePrintRules.h"
#include "trading/InvoicePrinter.h"
#include "trading/PurchaseKinds.h"
#include "trading/SalesKinds.h"
#include "trading/TradingWindow.h"
#include "trading/VatSalesKinds.h"

#include <gtest/gtest.h>
#include <memory>

namespace {

// What the viewer found when a print button showed it.
struct Shown {
    // Copied from the globals ReportName and PrintAutotrno at the moment of the print, since a
    // later print may set them again.
    QString key;
    QString id;
    QString words;
    // Only the names flagged hidden are kept, so an empty list means that nothing was hidden, not
    // that no flags were passed.
    QStringList hidden;
};

// Owns the window under test and the recorder that stands in for the viewer. The recorder compares
// its parent with the window member, so a test must store its window there before it clicks a
// print button.
class InvoicePrinterTest : public WorkstationTest {
protected:
    void SetUp() override
    {
        WorkstationTest::SetUp();
        saved = InvoicePrinter::showReport();
        // showReport returns a reference to the hook itself, so this assignment changes it for the
        // whole process until TearDown puts the old one back.
        InvoicePrinter::showReport() = [this](const InvoicePrintRules::PrintSetup &setup, Connection &master,
                                              Connection &year, QWidget *parent) {
            // The two connections have the same type and could be swapped without a compile error;
            // the master one comes first here, although TradingWindow takes the year's first.
            EXPECT_EQ(&master, &Conn);
            EXPECT_EQ(&year, &MainConn);
            EXPECT_EQ(parent, window.get());
            EXPECT_EQ(setup.reportKey, ReportName);
            Shown s{ReportName, PrintAutotrno, setup.wordsFormula, {}};
            for (const auto &[object, hidden] : setup.objects)
                if (hidden)
                    s.hidden << object;
            shown.push_back(s);
        };
        // Accounts 3 and 10 are the ones that AcAuto and PartyAuto of the documents below point
        // to.
        MainConn.execute(QStringLiteral("INSERT INTO Master (AutoTrNo, AC_CODE, AC_NAME) VALUES (3, 'S', 'Sales'), (10, 'P', 'Party')"));
        // Two invoices, so that one is left to show when a test deletes the other; the window
        // opens on 5.
        MainConn.execute(QStringLiteral("INSERT INTO Inv_Mast (Autotrno, BillNo, BillDate, BillType, AcAuto, PartyAuto, EntryMode, "
                                        "NetAmount, InEdit) VALUES (4, 'A0004', '2024-06-14', 1, 3, 10, 1, 500.00, 0), "
                                        "(5, 'A0005', '2024-06-15', 2, 3, 10, 1, 1062.00, 0)"));
    }
    void TearDown() override
    {
        // The window goes first, while the connections it was given are still set up.
        window.reset();
        // The recorder captures this fixture, so leaving it in the hook would let a later print
        // call into a destroyed object.
        InvoicePrinter::showReport() = saved;
        WorkstationTest::TearDown();
    }
    void otherTaxes(const char *t1, const char *t2, const char *t3)
    {
        // Boxes 14, 17 and 20 hold the amounts of the first, second and third other tax.
        window->txt(14)->setText(QString::fromLatin1(t1));
        window->txt(17)->setText(QString::fromLatin1(t2));
        window->txt(20)->setText(QString::fromLatin1(t3));
    }

    InvoicePrinter::Viewer saved;
    std::vector<Shown> shown;
    std::unique_ptr<TradingWindow> window;
};

}  // namespace

TEST_F(InvoicePrinterTest, TheButtonsPrintTheStoredInvoiceInTheirLayouts)
{
    window = std::make_unique<TradingWindow>(SalesKinds::invoiceGst(), MainConn, Conn);
    ASSERT_EQ(window->CurAutotrno, 5);
    // Changed on the screen only and never saved, yet the next print must already take the IGST
    // layout.
    window->combo(QStringLiteral("cbobilltype"))->setCurrentText(QStringLiteral("IGST"));
    otherTaxes("0.00", "5.00", "0");
    window->CmdPrint->click();
    window->CmdPrint1->click();
    // Another invoice with other taxes after one without: its lines show again.
    otherTaxes("1.00", "-1.00", "0.01");
    window->combo(QStringLiteral("cbobilltype"))->setCurrentText(QStringLiteral("GST"));
    window->cmdPrint2->click();
    window->CmdPrint->click();
    // Fatal on a mismatch, because the lines below index all four prints.
    ASSERT_EQ(shown.size(), 4u);
    const QString words = QStringLiteral("ProperCase('RUPEES ONE THOUSAND SIXTY TWO ONLY')");
    EXPECT_EQ(shown[0].key, QStringLiteral("InvoicePrint6"));
    EXPECT_EQ(shown[0].id, QStringLiteral("5"));
    EXPECT_EQ(shown[0].words, words);
    // From 0.00, 5.00 and 0 the first and third lines are hidden, each with its name and its
    // amount.
    EXPECT_EQ(shown[0].hidden, (QStringList{"OtherTax1Name", "OtherTax1", "OtherTax3Name", "OtherTax3"}));
    EXPECT_EQ(shown[1].key, QStringLiteral("InvoicePrint7"));
    EXPECT_EQ(shown[1].words, words);
    // The same three boxes, but this layout has a line for the first tax only.
    EXPECT_EQ(shown[1].hidden, (QStringList{"OtherTax1Name", "OtherTax1"}));
    EXPECT_EQ(shown[2].key, QStringLiteral("InvoicePrint5"));
    EXPECT_TRUE(shown[2].hidden.isEmpty());
    EXPECT_EQ(shown[3].key, QStringLiteral("InvoicePrint"));
    EXPECT_EQ(shown[3].words, words);  // the same invoice, the same words
    // Neither -1.00 nor 0.01 is zero, so both of their lines stay visible.
    EXPECT_TRUE(shown[3].hidden.isEmpty());
    EXPECT_TRUE(messages->shown().empty());
}

TEST_F(InvoicePrinterTest, AnInvoiceDeletedMeanwhileIsNotPrintedAndTheNewestIsShown)
{
    window = std::make_unique<TradingWindow>(SalesKinds::invoiceGst(), MainConn, Conn);
    ASSERT_EQ(window->CurAutotrno, 5);
    // Removed behind the window's back: it still holds 5 as its current invoice when the button is
    // clicked.
    MainConn.execute(QStringLiteral("DELETE FROM Inv_Mast WHERE Autotrno = 5"));
    window->CmdPrint->click();
    EXPECT_TRUE(shown.empty());
    ASSERT_EQ(messages->shown().size(), 1u);
    EXPECT_EQ(messages->shown()[0].prompt, InvoicePrinter::InvoiceGone);
    // After the message the window must not stay on the deleted invoice; 4 is the one left.
    EXPECT_EQ(window->CurAutotrno, 4);
}

// Both purchase windows print the stored bill under "PurchasePrint1", with the
// stored net amount in words whatever the screen shows; not while adding.
TEST_F(InvoicePrinterTest, ThePurchaseWindowsPrintTheStoredBillWithItsWords)
{
    MainConn.execute(QStringLiteral("INSERT INTO Pur_Mast (Autotrno, BillNo, BillDate, BillType, AcAuto, PartyAuto, EntryMode, "
                                    "NetAmount, InEdit) VALUES (7, 'PUR0007', '2024-06-14', 1, 3, 10, 1, 1239.00, 0)"));
    for (const TradingKind *kind : {&PurchaseKinds::purchaseGst(), &PurchaseKinds::purchaseGstCess()}) {
        SCOPED_TRACE(kind->windowName.toStdString());
        shown.clear();
        window = std::make_unique<TradingWindow>(*kind, MainConn, Conn);
        ASSERT_EQ(window->CurAutotrno, 7);
        // Differs from the stored 1239.00 on purpose, so words made from the label would fail the
        // check below.
        window->label(QStringLiteral("LblNetAmount"))->setText(QStringLiteral("5.00"));
        window->CmdPrint->click();
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown[0].key, QStringLiteral("PurchasePrint1"));
        EXPECT_EQ(shown[0].id, QStringLiteral("7"));
        EXPECT_EQ(shown[0].words, QStringLiteral("ProperCase('RUPEES ONE THOUSAND TWO HUNDRED THIRTY NINE ONLY')"));
        // A new bill has no stored row to print yet, so the button stays off until Cancel.
        window->CmdAdd->click();
        EXPECT_FALSE(window->CmdPrint->isEnabled());
        window->CmdCancel->click();
        EXPECT_TRUE(window->CmdPrint->isEnabled());
        window.reset();
    }
    EXPECT_TRUE(messages->shown().empty()) << messages->prompts().join(u'\n').toStdString();
}

// Both VAT-period sales windows print "InvoicePrint" with the words of their own
// stored net amount, not those the last print left in the layout.
TEST_F(InvoicePrinterTest, TheVatSalesWindowsPrintTheirOwnWords)
{
    // This row has EntryMode 0 while 4 and 5 have 1, so the VAT windows must open on 3 although
    // higher numbers exist.
    MainConn.execute(QStringLiteral("INSERT INTO Inv_Mast (Autotrno, BillNo, BillDate, BillType, AcAuto, PartyAuto, EntryMode, "
                                    "NetAmount, InEdit) VALUES (3, 'A0003', '2024-06-10', 2, 3, 10, 0, 1071.00, 0)"));
    for (const TradingKind *kind : {&VatSalesKinds::invoice(), &VatSalesKinds::invoiceWithTax()}) {
        SCOPED_TRACE(kind->windowName.toStdString());
        shown.clear();
        window = std::make_unique<TradingWindow>(SalesKinds::invoiceGst(), MainConn, Conn);
        // Prints invoice 5 first, so that the words for 1062.00 are the ones a stale layout would
        // repeat.
        window->CmdPrint->click();
        window = std::make_unique<TradingWindow>(*kind, MainConn, Conn);
        ASSERT_EQ(window->CurAutotrno, 3);
        window->CmdPrint->click();
        ASSERT_EQ(shown.size(), 2u);
        EXPECT_EQ(shown[1].key, QStringLiteral("InvoicePrint"));
        EXPECT_EQ(shown[1].id, QStringLiteral("3"));
        EXPECT_EQ(shown[1].words, QStringLiteral("ProperCase('RUPEES ONE THOUSAND SEVENTY ONE ONLY')"));
        window.reset();
    }
    EXPECT_TRUE(messages->shown().empty()) << messages->prompts().join(u'\n').toStdString();
}
