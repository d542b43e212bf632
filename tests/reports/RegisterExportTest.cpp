// The EXCEL button of the trading report dialog: the purchase, RCM and sale
// register workbooks as the operator gets them, and the ways a click ends early.

#include "common/Globals.h"
#include "common/WorkSql.h"
#include "lookup/LookupHandover.h"
#include "lookup/LookupKinds.h"
#include "platform/controls/CommandButton.h"
#include "platform/controls/DatePicker.h"
#include "platform/controls/OptionButton.h"
#include "reports/tradingreport/FrmReport.h"
#include "tests/support/WorkbookDump.h"
#include "tests/reports/DialogExportTest.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {
const QString Sheet = QStringLiteral("B2B Register");
}

class RegisterExportTest : public DialogExportTest {
protected:
    void SetUp() override
    {
        DialogExportTest::SetUp();
        RepSub = 0;
        YearStartDate = QStringLiteral("01/04/2017");
        YearEndDate = QStringLiteral("31/03/2018");
        CompGstin = QStringLiteral("24AAACS0001A1Z1");
        for (const char *t : {"Master", "Inv_Mast", "Pur_Mast", "PurMast"})
            MainConn.execute(QStringLiteral("delete from ") + QString::fromLatin1(t));
        // Accounts 1 sale, 2 purchase, 5 expenses, 6 freight; parties 3 (with a GSTIN) and 4.
        MainConn.execute(QStringLiteral(
            "insert into Master (AutoTrNo, AC_CODE, AC_NAME, GSTNo, branchstr) values "
            "(1, 'LS', 'LOCAL SALE', NULL, 'B'), (2, 'LP', 'LOCAL PURCHASE', NULL, NULL), "
            "(3, 'C1', 'Mehta Stores', '24AAACM1234A1Z5', NULL), (4, 'C2', 'Shah Traders', NULL, 'A'), "
            "(5, 'EXP', 'EXPENSES', NULL, NULL), (6, 'FR', 'FREIGHT', NULL, NULL)"));
        // Three purchase bills of the year, one of the next; the second keyed in the VAT form.
        MainConn.execute(QStringLiteral(
            "insert into Pur_Mast (Autotrno, BillNo, PartyBillNo, BillDate, AcAuto, PartyAuto, Consignee, EntryMode, "
            "Amount, TaxAmt, TaxAmt1, TaxAmt2, TaxAmt3, TaxAmt4, TaxAmt5, OtherAmount, NetAmount) values "
            "(1, 'P1', '0402', '2017-04-05', 2, 3, 'Ravi Agencies', 1, 1234.50, 222.22, 111.11, 111.11, 0, 1, 2, 10, 1469.72), "
            "(2, 'P2', '77', '2017-06-01', 2, 4, '', 0, 200, 10, 0, 0, 10, 0, 0, 0, 210), "
            "(3, 'P3', 'F-9', '2017-09-01', 6, 3, NULL, 1, 50, 0, 0, 0, 0, 0, 0, 5, 55), "
            "(4, 'P4', '99', '2018-04-01', 2, 3, NULL, 1, 1, 0, 0, 0, 0, 0, 0, 0, 1)"));
        MainConn.execute(QStringLiteral(
            "insert into PurMast (Autotrno, BillNo, BillDate, AcAuto, PartyAuto, Amount, TaxAmt, TaxAmt1, TaxAmt2, "
            "TaxAmt3, NetAmount) values (1, 'R1', '2017-05-01', 5, 4, 500, 90, 45, 45, 0, 590)"));
    }
    std::unique_ptr<FrmReport> open(const char *purpose, int repSub)
    {
        ReportPurpose = QString::fromLatin1(purpose);
        RepSub = repSub;
        auto w = std::make_unique<FrmReport>(Conn, MainConn);
        w->show();
        return w;
    }
};

// The purchase register with All: every ledger marked, the three bills of the
// period (the VAT one too) in rows 5 to 7, the total row 8.
TEST_F(RegisterExportTest, ThePurchaseRegisterOfThreeBills)
{
    auto w = open("PurchaseRegister", 1);
    ASSERT_TRUE(w->cmdEXCEL->isVisible());
    const QString path = exportTo(*w, "purchase.xlsx");
    ASSERT_TRUE(QFileInfo::exists(path)) << messages->prompts().join(u'|').toStdString();
    EXPECT_EQ(dialogs->saveStarts, QStringList{QCoreApplication::applicationDirPath() + "/Purchase 31-03-2018"});
    EXPECT_EQ(MainConn.scalar(QStringLiteral("select count(*) from Master where branchstr like '%A%'")).toInt(), 6);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);

    const WorkbookDump d(path);
    ASSERT_TRUE(d.ok()) << d.error().toStdString();
    EXPECT_EQ(d.sheets(), QStringList{Sheet});
    EXPECT_TRUE(d.bold(Sheet, "A1"));
    EXPECT_EQ(d.size(Sheet, "A1"), 14);
    EXPECT_EQ(d.fontColor(Sheet, "A1"), "FF0000");
    EXPECT_EQ(d.value(Sheet, "A1"), "Shree Ganesh Traders");
    EXPECT_EQ(d.value(Sheet, "A2"), "Purchase Register From 01/04/2017 To 31/03/2018");
    EXPECT_EQ(d.value(Sheet, "A3"), "GSTNO: 24AAACS0001A1Z1");
    const QStringList headers{d.value(Sheet, "A4"), d.value(Sheet, "E4"), d.value(Sheet, "K4")};
    EXPECT_EQ(headers, (QStringList{"Invoice No", "Taxable Amount", "Net Amount"}));
    const double widths[] = {13, 12, 30, 15, 12, 12, 12, 10, 8, 8, 12};
    for (int c = 0; c < 11; ++c)
        EXPECT_EQ(d.width(Sheet, QString(QChar(u'A' + c))), widths[c]) << char('A' + c);

    // The supplier's bill number (its leading zero kept), the consignee or the
    // party, the party's GSTIN, the cess of both cess amounts.
    EXPECT_EQ(column(d, Sheet, "A", 5, 7), (QStringList{"0402", "77", "F-9"}));
    EXPECT_EQ(d.type(Sheet, "B5"), "date");
    EXPECT_EQ(column(d, Sheet, "B", 5, 7), (QStringList{"2017-04-05", "2017-06-01", "2017-09-01"}));
    EXPECT_EQ(column(d, Sheet, "C", 5, 7), (QStringList{"Ravi Agencies", "Shah Traders", "Mehta Stores"}));
    EXPECT_EQ(column(d, Sheet, "D", 5, 7), (QStringList{"24AAACM1234A1Z5", "", "24AAACM1234A1Z5"}));
    EXPECT_EQ(column(d, Sheet, "E", 5, 7), (QStringList{"1234.5", "200", "50"}));
    EXPECT_EQ(d.format(Sheet, "E5"), "###0.00");
    EXPECT_EQ(column(d, Sheet, "I", 5, 7), (QStringList{"3", "0", "0"}));
    EXPECT_EQ(column(d, Sheet, "J", 5, 7), (QStringList{"10", "0", "5"}));
    EXPECT_EQ(column(d, Sheet, "K", 5, 7), (QStringList{"1469.72", "210", "55"}));

    EXPECT_EQ(d.value(Sheet, "B8"), "Grand Total : ");
    for (const char *c : {"A8", "C8", "D8"})
        EXPECT_EQ(d.value(Sheet, c), "") << c;
    for (const char *c : {"e", "f", "g", "h", "i", "j", "k"}) {
        const QString letter = QString::fromLatin1(c);
        const QString cell = letter.toUpper() + QStringLiteral("8");
        EXPECT_EQ(d.formula(Sheet, cell), QStringLiteral("=SUM(") + letter + QStringLiteral("5:") + letter + QStringLiteral("7)"));
        EXPECT_EQ(d.format(Sheet, cell), "###0.00");
    }
    EXPECT_EQ(d.value(Sheet, "E8"), "1484.5");
    EXPECT_EQ(d.value(Sheet, "K8"), "1734.72");
    EXPECT_TRUE(d.border(Sheet, "K8"));
    EXPECT_FALSE(d.border(Sheet, "A9"));
}

// Selected: the bills whose account ledger was picked; a picked party alone lists nothing.
TEST_F(RegisterExportTest, SelectedListsByTheAccountLedger)
{
    auto w = open("PurchaseRegister", 1);
    QTest::mouseClick(w->OptPartySel, Qt::LeftButton);
    ASSERT_TRUE(w->OptPartySel->value());
    pick = {QStringLiteral("2"), QStringLiteral("3")};
    const QString path = exportTo(*w, "selected.xlsx");
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].kind, QStringLiteral("PartyHelp"));
    const WorkbookDump d(path);
    ASSERT_TRUE(d.ok()) << d.error().toStdString();
    EXPECT_EQ(column(d, Sheet, "A", 5, 6), (QStringList{"0402", "77"}));
    EXPECT_EQ(d.value(Sheet, "B7"), "Grand Total : ");
}

// The RCM register: the account ledger's name as party, its cess and other amount 0.
TEST_F(RegisterExportTest, TheRcmRegisterShowsTheAccountLedger)
{
    auto w = open("PurchaseRegister", 7);
    const QString path = exportTo(*w, "rcm");
    EXPECT_EQ(dialogs->saveStarts, QStringList{QCoreApplication::applicationDirPath() + "/RCM 31-03-2018"});
    const WorkbookDump d(path + QStringLiteral(".xlsx"));
    ASSERT_TRUE(d.ok()) << d.error().toStdString();
    EXPECT_EQ(d.value(Sheet, "A2"), "RCM Register From 01/04/2017 To 31/03/2018");
    EXPECT_EQ(column(d, Sheet, "A", 5, 5), QStringList{"R1"});
    EXPECT_EQ(column(d, Sheet, "C", 5, 5), QStringList{"EXPENSES"});
    EXPECT_EQ(column(d, Sheet, "I", 5, 5), QStringList{"0"});
    EXPECT_EQ(column(d, Sheet, "J", 5, 5), QStringList{"0"});
    EXPECT_EQ(column(d, Sheet, "K", 5, 5), QStringList{"590"});
    EXPECT_EQ(d.formula(Sheet, "K6"), "=SUM(k5:k5)");
}

// The sale register of a year without invoices: the total row at row 5, totals 0.
TEST_F(RegisterExportTest, ASaleRegisterWithoutBills)
{
    auto w = open("PurchaseRegister", 2);
    const QString path = exportTo(*w, "sale.xlsx");
    EXPECT_EQ(dialogs->saveStarts, QStringList{QCoreApplication::applicationDirPath() + "/Sale 31-03-2018"});
    const WorkbookDump d(path);
    ASSERT_TRUE(d.ok()) << d.error().toStdString();
    EXPECT_EQ(d.value(Sheet, "A2"), "Sale Register From 01/04/2017 To 31/03/2018");
    EXPECT_EQ(d.value(Sheet, "B5"), "Grand Total : ");
    EXPECT_EQ(d.value(Sheet, "E5"), "0");
    EXPECT_EQ(d.formula(Sheet, "E5"), "");
}

// A bill with a Null amount: the operator is told which, by the sheet's row and
// by the bill's own number and date (the row was never written), and no file is
// written. (An absent tax, a Null IGST, counts 0 instead.)
TEST_F(RegisterExportTest, ANullAmountWritesNothing)
{
    MainConn.execute(QStringLiteral("update Pur_Mast set NetAmount = NULL, TaxAmt3 = NULL where Autotrno = 2"));
    auto w = open("PurchaseRegister", 1);
    const QString path = exportTo(*w, "null.xlsx");
    EXPECT_FALSE(QFileInfo::exists(path));
    EXPECT_TRUE(dialogs->saveStarts.isEmpty());
    ASSERT_EQ(messages->shown().size(), 1u);
    EXPECT_EQ(messages->shown()[0].prompt,
              QStringLiteral("Invalid use of Null: sheet \"B2B Register\", row 6, field NETAMOUNT, supplier's bill 77 dated "
                             "01/06/2017. Nothing was written."));
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

// The ways a click ends before any workbook: a register without one (after the
// marking), a cancelled lookup, a GST report none of whose workbooks is chosen.
TEST_F(RegisterExportTest, ClicksThatEndEarly)
{
    {
        auto w = open("PurchaseRegister", 3);
        EXPECT_FALSE(w->cmdEXCEL->isVisible());
        EXPECT_FALSE(w->cmdEXCEL_Click());
        EXPECT_EQ(messages->prompts(), QStringList{"Only Purchase Report Generate....."});
        EXPECT_EQ(MainConn.scalar(QStringLiteral("select count(*) from Master where branchstr like '%A%'")).toInt(), 6);
        EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    }
    messages->clear();
    {
        const QString before = WorkSql = QStringLiteral("select 1");
        auto w = open("PurchaseRegister", 2);
        w->OptPartySel->setValue(true);
        cancelLookup = true;
        QTest::mouseClick(w->cmdEXCEL, Qt::LeftButton);
        EXPECT_TRUE(messages->shown().empty());
        EXPECT_TRUE(dialogs->saveStarts.isEmpty());
        EXPECT_EQ(WorkSql, before);
        EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    }
    {
        auto w = open("GSTReports", 0);
        QTest::mouseClick(w->Opt4C, Qt::LeftButton);
        ASSERT_TRUE(w->Opt4C->value());
        QTest::mouseClick(w->cmdEXCEL, Qt::LeftButton);
        EXPECT_EQ(messages->prompts(), QStringList{"Only GST B2B Report Generate....."});
        EXPECT_TRUE(dialogs->saveStarts.isEmpty());
        EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    }
    EXPECT_TRUE(QDir(dir.path()).isEmpty());
}
