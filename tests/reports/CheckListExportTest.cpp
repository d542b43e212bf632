// The EXCEL button of the second report dialog's check list: the purchase and sale
// check list workbooks as the operator gets them, read back by an independent
// reader, and the ways a click ends without a file.

#include "common/Globals.h"
#include "lookup/LookupHandover.h"
#include "lookup/LookupKinds.h"
#include "platform/controls/CommandButton.h"
#include "platform/controls/DatePicker.h"
#include "platform/controls/OptionButton.h"
#include "platform/controls/TextBox.h"
#include "reports/secondreport/FrmReport1.h"
#include "tests/reports/DialogExportTest.h"
#include "tests/support/WorkbookDump.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>

#include <gtest/gtest.h>

namespace {
const QString Sheet = QStringLiteral("FormWise Register");
}

class CheckListExportTest : public DialogExportTest {
protected:
    void SetUp() override
    {
        DialogExportTest::SetUp();
        for (const char *t : {"Master", "Inv_Mast", "Pur_Mast"})
            MainConn.execute(QStringLiteral("delete from ") + QString::fromLatin1(t));
        // Accounts 1 and 2 (purchases), 5 (sales); parties 3 and 4, whose marks say nothing.
        MainConn.execute(QStringLiteral(
            "insert into Master (AutoTrNo, AC_CODE, AC_NAME, Vat_No, branchstr) values (1, 'LP', 'LOCAL PURCHASE', NULL, NULL), "
            "(2, 'IP', 'IMPORTS', NULL, 'a'), (3, 'C1', 'Mehta Stores', ' 24123456 ', 'A'), (4, 'C2', 'Shah Traders', NULL, NULL), "
            "(5, 'LS', 'LOCAL SALE', NULL, NULL)"));
        MainConn.execute(QStringLiteral(
            "insert into Pur_Mast (Autotrno, BillNo, PartyBillNo, BillDate, AcAuto, PartyAuto, NetAmount) values "
            "(1, 'P1', '0402', '2010-04-01', 1, 3, 1000.50), "   // the first day
            "(2, 'P2', ' 77 ', '2010-09-01', 2, 4, 500), "       // the amount itself, another account
            "(3, 'P3', 'F-9', '2011-03-31', 1, 4, 499.99), "     // the last day, below the amount
            "(4, 'P4', '99', '2011-03-31', 1, 4, 2000), "        // the last day
            "(5, 'P5', '100', '2011-04-01', 1, 3, 3000)"));      // after the period
        MainConn.execute(QStringLiteral("insert into Inv_Mast (Autotrno, BillNo, BillDate, AcAuto, PartyAuto, NetAmount) values "
                                        "(1, 'S1', '2010-05-01', 5, 3, 236)"));
    }
    std::unique_ptr<FrmReport1> open(int repSub, const char *amount = "500")
    {
        ReportPurpose = QStringLiteral("PurSaleCheckList");
        RepSub = repSub;
        auto w = std::make_unique<FrmReport1>(Conn, MainConn);
        w->show();
        w->DTPicker9->setValue(QDate(2010, 4, 1));
        w->DTPicker10->setValue(QDate(2011, 3, 31));
        w->txt(4)->setText(QString::fromLatin1(amount));
        return w;
    }
};

// "All": the bills of the period at or above the amount, both days and the amount
// itself included, with the supplier's bill number; every cell, format and total.
TEST_F(CheckListExportTest, ThePurchaseListOfThreeBills)
{
    auto w = open(1);
    ASSERT_TRUE(w->cmdEXCEL->isVisible());
    const QString path = exportTo(*w, "purchase.xlsx");
    ASSERT_TRUE(QFileInfo::exists(path)) << messages->prompts().join(u'|').toStdString();
    EXPECT_EQ(dialogs->saveStarts, QStringList{QCoreApplication::applicationDirPath() + "/Purchase01-04-10"});
    EXPECT_EQ(messages->prompts().first(), QStringLiteral("File Created On Path :") + path);

    const WorkbookDump d(path);
    ASSERT_TRUE(d.ok()) << d.error().toStdString();
    EXPECT_EQ(d.sheets(), QStringList{Sheet});
    EXPECT_EQ(d.value(Sheet, "A1"), "Shree Ganesh Traders");
    EXPECT_TRUE(d.bold(Sheet, "A1"));
    EXPECT_EQ(d.size(Sheet, "A1"), 14);
    EXPECT_EQ(d.fontColor(Sheet, "A1"), "FF0000");
    EXPECT_EQ(d.value(Sheet, "A2"), "Purchase Entry List 01/04/2010 To 31/03/2011");
    EXPECT_FALSE(d.bold(Sheet, "A2"));
    EXPECT_EQ(d.size(Sheet, "A2"), 14);
    EXPECT_EQ(d.fontColor(Sheet, "A2"), "0000FF");
    for (const char *c : {"A1", "G1", "A2", "G2"})
        EXPECT_EQ(d.fill(Sheet, c), "C0C0FF") << c;
    const QStringList headers{d.value(Sheet, "A3"), d.value(Sheet, "B3"), d.value(Sheet, "C3"), d.value(Sheet, "D3"),
                              d.value(Sheet, "E3"), d.value(Sheet, "F3"), d.value(Sheet, "G3")};
    EXPECT_EQ(headers, (QStringList{"Bill No", "Bill Date", "Party Name", "Tin No", "Bill Amount", "Kharajat", "Net Amount"}));
    EXPECT_TRUE(d.bold(Sheet, "D3"));
    EXPECT_EQ(d.size(Sheet, "D3"), 10);
    EXPECT_EQ(d.fontColor(Sheet, "D3"), "C00000");
    EXPECT_EQ(d.fill(Sheet, "D3"), "");
    const double widths[] = {12, 12, 45, 20, 12, 12, 13};
    for (int c = 0; c < 7; ++c)
        EXPECT_EQ(d.width(Sheet, QString(QChar(u'A' + c))), widths[c]) << char('A' + c);

    EXPECT_EQ(column(d, Sheet, "A", 4, 6), (QStringList{"0402", "77", "99"}));
    EXPECT_EQ(d.type(Sheet, "B4"), "date");
    EXPECT_EQ(column(d, Sheet, "B", 4, 6), (QStringList{"2010-04-01", "2010-09-01", "2011-03-31"}));
    EXPECT_EQ(column(d, Sheet, "C", 4, 6), (QStringList{"Mehta Stores", "Shah Traders", "Shah Traders"}));
    EXPECT_EQ(column(d, Sheet, "D", 4, 6), (QStringList{"24123456", "", ""}));
    EXPECT_EQ(column(d, Sheet, "E", 4, 6), (QStringList{"1000.5", "500", "2000"}));
    EXPECT_EQ(d.type(Sheet, "E4"), "number");
    EXPECT_EQ(column(d, Sheet, "F", 4, 6), (QStringList{"0", "0", "0"}));
    EXPECT_EQ(d.formula(Sheet, "G4"), "=SUM(e4:f4)");
    EXPECT_EQ(d.formula(Sheet, "G6"), "=SUM(e6:f6)");
    EXPECT_EQ(d.size(Sheet, "C5"), 9);

    EXPECT_EQ(d.value(Sheet, "B7"), "Grand Total : ");
    for (const char *c : {"e", "f", "g"}) {
        const QString letter = QString::fromLatin1(c);
        const QString cell = letter.toUpper() + QStringLiteral("7");
        EXPECT_EQ(d.formula(Sheet, cell), QStringLiteral("=SUM(") + letter + QStringLiteral("4:") + letter + QStringLiteral("6)"));
        EXPECT_TRUE(d.bold(Sheet, cell));
        EXPECT_EQ(d.fontColor(Sheet, cell), "0000FF");
    }
    EXPECT_EQ(d.value(Sheet, "E7"), "3500.5");
    for (const char *c : {"E4", "F5", "G6", "G7"})
        EXPECT_EQ(d.format(Sheet, c), "###0.00") << c;
    EXPECT_TRUE(d.border(Sheet, "A1"));
    EXPECT_TRUE(d.border(Sheet, "G7"));
    EXPECT_FALSE(d.border(Sheet, "A8"));
    EXPECT_FALSE(d.border(Sheet, "H3"));
}

// "Selected": the bills booked to the picked accounts, whoever the party, and the
// mark compared as it is, so another workstation's "a" on account 2 counts for
// nothing; the sale list is proposed under "Purchase" too; a list without bills
// totals 0; a cancelled pick writes nothing.
TEST_F(CheckListExportTest, PickedAccountsTheSaleListAndAnEmptyList)
{
    SelectionMark = QStringLiteral("A");
    auto w = open(1, "0.00");
    QTest::mouseClick(w->OptSel, Qt::LeftButton);
    ASSERT_TRUE(w->OptSel->value());
    pick = {QStringLiteral("1"), QStringLiteral("3")};
    QString path = exportTo(*w, "selected.xlsx");
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].kind, QStringLiteral("PartyHelp"));
    {
        const WorkbookDump d(path);
        ASSERT_TRUE(d.ok()) << d.error().toStdString();
        EXPECT_EQ(column(d, Sheet, "A", 4, 6), (QStringList{"0402", "F-9", "99"}));
        EXPECT_EQ(d.value(Sheet, "B7"), "Grand Total : ");
    }

    cancelLookup = true;
    messages->clear();
    dialogs->saveStarts.clear();
    QTest::mouseClick(w->cmdEXCEL, Qt::LeftButton);
    EXPECT_TRUE(dialogs->saveStarts.isEmpty());
    EXPECT_TRUE(messages->shown().empty());

    cancelLookup = false;
    auto sale = open(2, "1000");
    messages->clear();
    dialogs->saveStarts.clear();
    path = exportTo(*sale, "sale.xlsx");
    EXPECT_EQ(dialogs->saveStarts, QStringList{QCoreApplication::applicationDirPath() + "/Purchase01-04-10"});
    const WorkbookDump d(path);
    ASSERT_TRUE(d.ok()) << d.error().toStdString();
    EXPECT_EQ(d.value(Sheet, "A2"), "Sale Entry List 01/04/2010 To 31/03/2011");
    EXPECT_EQ(d.value(Sheet, "B4"), "Grand Total : ");
    for (const char *c : {"E4", "F4", "G4"}) {
        EXPECT_EQ(d.value(Sheet, c), "0") << c;
        EXPECT_EQ(d.formula(Sheet, c), "") << c;
    }
}

// A file of the chosen name is replaced only after Yes; No keeps it. A save that
// fails is told as a failure, never as a file created.
TEST_F(CheckListExportTest, AnExistingFileIsReplacedOnlyAfterYesAndAFailedSaveIsToldAsSuch)
{
    const QString path = dir.filePath(QStringLiteral("list.xlsx"));
    auto writeOld = [&] {
        QFile old(path);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly | QIODevice::Truncate));
        old.write("the old file");
    };
    auto contents = [&] {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    };
    auto w = open(1);
    writeOld();
    messages->queueFile(path);
    messages->queueAnswer(Msg::No);
    QTest::mouseClick(w->cmdEXCEL, Qt::LeftButton);
    EXPECT_EQ(contents(), QByteArray("the old file"));
    ASSERT_EQ(messages->prompts().size(), 1);
    EXPECT_EQ(messages->prompts()[0], path + QStringLiteral(" already exists.\nDo you want to replace it?"));

    messages->clear();
    messages->queueFile(path);
    messages->queueAnswer(Msg::Yes);
    messages->queueAnswer(Msg::Ok);
    messages->queueAnswer(Msg::No);
    QTest::mouseClick(w->cmdEXCEL, Qt::LeftButton);
    EXPECT_TRUE(contents().startsWith("PK")) << "the workbook in the old file's place";

    // A folder that is not there: the failure in its own words, once.
    messages->clear();
    const QString nowhere = dir.filePath(QStringLiteral("no such folder/list.xlsx"));
    messages->queueFile(nowhere);
    QTest::mouseClick(w->cmdEXCEL, Qt::LeftButton);
    ASSERT_EQ(messages->prompts().size(), 1) << messages->prompts().join(u'|').toStdString();
    EXPECT_FALSE(messages->prompts()[0].startsWith(QStringLiteral("File Created On Path :")));
    EXPECT_FALSE(QFileInfo::exists(nowhere));
}
