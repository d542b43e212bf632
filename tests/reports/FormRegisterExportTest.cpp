// The EXCEL button's Form 201 A and B form-wise registers and the Form 201 C stock
// register, pressed as the operator does and read back cell by cell: the blocks of
// the ticked tax forms, the bills' order and filter, the exact net amounts, an
// absent tax of bills saved through the VAT-period stores, the stock register's
// movements with the period's returns, and two workstations exporting the stock
// register at once.

#include "common/Globals.h"
#include "common/WorkTableLock.h"
#include "common/YearContext.h"
#include "lookup/LookupHandover.h"
#include "platform/controls/CommandButton.h"
#include "platform/controls/DatePicker.h"
#include "platform/controls/OptionButton.h"
#include "platform/db/SqlText.h"
#include "reports/tradingreport/FrmReport.h"
#include "reports/tradingreport/StockWorkTables.h"
#include "tests/reports/DialogExportTest.h"
#include "tests/support/ServerWaits.h"
#include "tests/support/TestDb.h"
#include "tests/support/WorkbookDump.h"
#include "tests/support/WidgetDriver.h"
#include "tests/trading/TestInvoices.h"
#include "trading/TradingStore.h"
#include "trading/VatPurchaseKinds.h"
#include "trading/VatSalesKinds.h"

#include <QApplication>
#include <QRegularExpression>
#include <QTest>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <initializer_list>
#include <thread>

namespace {

const QString Register = QStringLiteral("FormWise Register");
const QString Stock = QStringLiteral("Form 201 C ");

QStringList rows(const WorkbookDump &d, const QString &sheet, int first, int last, const char *letters)
{
    QStringList out;
    for (int r = first; r <= last; ++r) {
        QStringList cells;
        for (const char *l = letters; *l; ++l)
            cells << d.value(sheet, QString(QChar(*l)) + QString::number(r));
        out << cells.join(u'|');
    }
    return out;
}

// The highest row of the sheet that holds a cell at all.
int lastRow(const WorkbookDump &d, const QString &sheet)
{
    int last = 0;
    static const QRegularExpression digits(QStringLiteral("\\d+$"));
    for (const QString &a : d.addresses(sheet))
        last = std::max(last, digits.match(a).captured().toInt());
    return last;
}

// The scripted operator, who may also do something while the save dialog is open.
class OperatorAtTheSaveDialog : public RecordingMessages {
public:
    QString saveFileName(const QString &caption, const QString &folder, const QString &filter) override
    {
        if (whileChoosing) {
            whileChoosing();
            whileChoosing = {};
        }
        return RecordingMessages::saveFileName(caption, folder, filter);
    }
    std::function<void()> whileChoosing;
};

}  // namespace

class FormRegisterExportTest : public DialogExportTest {
protected:
    void SetUp() override
    {
        DialogExportTest::SetUp();
        atDialog = std::make_shared<OperatorAtTheSaveDialog>();
        dialogs = atDialog;
        messages = atDialog;
        installMessageSink(atDialog);
        savedName = CompName;
        CompName = QStringLiteral("ABC Traders");
        YearStartDate = QStringLiteral("01/04/2017");
        YearEndDate = QStringLiteral("31/03/2018");
        WorkTableLock::setWaitSeconds(20);
        for (const char *t : {"Master", "Inv_Mast", "Inv_Sub", "Pur_Mast", "Pur_Sub", "Cr_Mast", "Cr_Sub", "Db_Mast",
                              "Db_Sub", "ItemMaster", "FormMast", "ItemSummary", "ItemDetail"})
            MainConn.execute(QStringLiteral("delete from ") + QString::fromLatin1(t));
        MainConn.execute(QStringLiteral(
            "insert into Master (AutoTrNo, AC_CODE, AC_NAME, vat_no) values (2, 'S1', 'Mehta Stores', 'V-22'), "
            "(3, 'S2', 'Shah Traders', 'V-33'), (5, 'S3', 'Kumar Oils', NULL)"));
        // Form 3 has no bill; form 4 is another workstation's choice.
        MainConn.execute(QStringLiteral("insert into FormMast (AutoTrNo, Code, Name, branchstr) values "
                                        "(1, 'V4', ' VAT 4% ', NULL), (2, 'V12', 'VAT 12.5%', 'B'), "
                                        "(3, 'V1', 'VAT 1%', NULL), (4, 'V5', 'VAT 5%', 'B')"));
    }
    void TearDown() override
    {
        CompName = savedName;
        DialogExportTest::TearDown();
    }

    std::unique_ptr<FrmReport> open(const char *purpose)
    {
        ReportPurpose = QString::fromLatin1(purpose);
        auto w = std::make_unique<FrmReport>(Conn, MainConn);
        w->show();
        return w;
    }

    // EXCEL pressed on the dialog, the file saved under the name given, read back.
    WorkbookDump exportOf(FrmReport &w, const char *file)
    {
        const QString path = exportTo(w, file);
        EXPECT_EQ(QApplication::overrideCursor(), nullptr);
        return WorkbookDump(path);
    }

    // A document of the stock register: "Pur", "Inv", "Cr" or "Db", one line.
    void document(const char *kind, const char *date, int item, const char *qty)
    {
        const int id = ++documents;
        const QString k = QString::fromLatin1(kind);
        MainConn.execute(QStringLiteral("insert into %1_Mast (Autotrno, BillNo, BillDate, PartyAuto) values (%2, 'D%2', '%3', 2)")
                             .arg(k)
                             .arg(id)
                             .arg(QLatin1String(date)));
        MainConn.execute(QStringLiteral("insert into %1_Sub (MainAuto, ItemAuto, Qty, Amount) values (%2, %3, %4, 0)")
                             .arg(k)
                             .arg(id)
                             .arg(item)
                             .arg(QLatin1String(qty)));
    }
    void item(int id, const char *opQty, const char *opRate, const char *marks = "")
    {
        MainConn.execute(QStringLiteral("insert into ItemMaster (Autotrno, ItemCode, ItemDesc, OpQty, OpValue, OpRate, "
                                        "StkReq, branchstr) values (%1, 'IT%1', ' Item %1 ', %2, 0, %3, 1, %4)")
                             .arg(id)
                             .arg(QLatin1String(opQty), QLatin1String(opRate), SqlText::quote(QString::fromLatin1(marks))));
    }
    // One line of a VAT-period bill: its tax form, quantity and rate.
    struct VatLine {
        long form;
        const char *qty, *rate;
    };
    // A taxable bill of item 1 keyed in a VAT-period window and saved through its
    // store, the figures a line does not have left empty as the grid leaves them
    // (Null in the table). A sale takes the next number of series A.
    void saveVatBill(const TradingKind &kind, long party, long account, const char *date,
                     std::initializer_list<VatLine> lines, const QString &partyBillNo = QString())
    {
        const QString series = partyBillNo.isEmpty() ? QStringLiteral("A") : QString();
        TradingStore store(kind, MainConn);
        TestInvoice bill;
        bill.kind = &kind;
        bill.gstType = QStringLiteral("Taxable");
        bill.document.series = series;
        bill.document.billNo = store.proposeNumber(series);
        bill.document.billDate = QString::fromLatin1(date);
        bill.document.billType = 2;
        bill.document.partyAuto = party;
        bill.document.acAuto = account;
        bill.partyBillNo = partyBillNo;
        for (const VatLine &l : lines)
            bill.lines << keyLine(MainConn, kind, 1, l.form, l.qty, l.rate, "0", "0", bill.gstType);
        TradingDocument d = documentOf(bill);
        for (auto &row : d.lines)
            for (DbValue &cell : row)
                if (!cell.isNull() && Decimal::fromText(cell.toString()).isZero())
                    cell = DbValue();
        const TradingStore::Saved saved = store.save(YearContext::current(), d);
        ASSERT_TRUE(saved.saved) << messages->prompts().join(u'\n').toStdString();
    }

    // Form 201 C over June to September 2017 at the items' opening rates.
    std::unique_ptr<FrmReport> stockDialog()
    {
        auto w = open("FORM201C");
        w->DTPicker5->setValue(QDate(2017, 6, 1));
        w->DTPicker6->setValue(QDate(2017, 9, 30));
        WidgetDriver::clickBox(w->optOpRate);
        return w;
    }

    std::shared_ptr<OperatorAtTheSaveDialog> atDialog;
    QString savedName;
    int documents = 0;
};

// Form 201 A: the title band, the header, a block per ticked form with bills (its
// name, then its bills by number and date, each with only that form's lines
// summed), the net amount in exact decimals, and the grand total right under the
// last bill.
TEST_F(FormRegisterExportTest, Form201aBlocksColumnsAndTotals)
{
    // Bill 1 has lines under forms 1 and 2 and a consignee; bills 3 and 5 share a
    // number; bill 4 is of the next year.
    MainConn.execute(QStringLiteral(
        "insert into Inv_Mast (Autotrno, BillNo, BillDate, BillType, EntryMode, PartyAuto, ConsigneeAuto) values "
        "(1, 'S2', '2017-04-01', 1, 0, 2, 3), (2, 'S1', '2017-05-01', 2, 0, 2, 0), (3, 'S1', '2017-04-15', 1, 0, 5, 0), "
        "(4, 'S0', '2018-04-01', 1, 0, 2, 0), (5, 'S1', '2017-04-10', 1, 0, 5, 0)"));
    MainConn.execute(QStringLiteral(
        "insert into Inv_Sub (MainAuto, TaxAuto, Amount, TaxAmt1, TaxAmt2, TaxAmt3) values "
        "(1, 1, 100, 4, 1, 7), (1, 1, 50, 2, 0.5, 0), (1, 2, 200, 25, 0, 0), (2, 1, 0.1, 0.2, 0, 0), "
        "(3, 2, 80, 10, 0, 0), (5, 2, 10, 1.25, 0, 0), (4, 1, 999, 0, 0, 0), (4, 3, 999, 0, 0, 0)"));
    pick = {QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")};
    auto w = open("Sale201ARegister");
    ASSERT_TRUE(w->OptDetail->value());
    const WorkbookDump d = exportOf(*w, "201a.xlsx");
    ASSERT_TRUE(d.ok()) << d.error().toStdString() << messages->prompts().join(u'|').toStdString();
    EXPECT_EQ(requests.back().kind, "VatHelp");
    EXPECT_EQ(dialogs->saveStarts, QStringList{QCoreApplication::applicationDirPath() + "/FormWise01-04-17"});
    EXPECT_EQ(d.sheets(), QStringList{Register});
    const QString &s = Register;
    EXPECT_EQ(d.value(s, "A1"), "ABC Traders");
    EXPECT_EQ(d.value(s, "A2"), "FORM 201A (Sale) From 01/04/2017 To 31/03/2018");
    EXPECT_EQ(d.fill(s, "J1"), "FFFFC0");
    EXPECT_EQ(d.fill(s, "J2"), "FF8000");
    EXPECT_NE(d.fill(s, "K1"), "FFFFC0");
    EXPECT_EQ(rows(d, s, 3, 3, "ABCDEFGHIJ"),
              QStringList{"Bill No|Bill Date|Party Name|R.C.No (Tin No.)|HSN NO|Value Of Goods|Tax|Add. Tax|Other|Net Amount"});
    const struct {
        const char *column;
        double width;
    } widths[] = {{"A", 12}, {"B", 12}, {"C", 45}, {"D", 24}, {"E", 10}, {"I", 12}, {"J", 13}};
    for (const auto &c : widths)
        EXPECT_EQ(d.width(s, QString::fromLatin1(c.column)), c.width) << c.column;
    for (const char *c : {"A3", "J3"}) {
        EXPECT_EQ(d.size(s, c), 10) << c;
        EXPECT_TRUE(d.bold(s, c)) << c;
        EXPECT_EQ(d.fontColor(s, c), "C00000") << c;
        EXPECT_EQ(d.fill(s, c), "") << c;
    }

    // Form 3 without bills leaves no row; the third tax amount (7) shows nowhere.
    EXPECT_EQ(rows(d, s, 4, 10, "ABCDEFGHIJ"), (QStringList{
        "VAT 4%|||||||||",
        "S1|2017-05-01|Mehta Stores|V-22||0.1|0.2|0|0|0.3",
        "S2|2017-04-01|Shah Traders|V-22||150|6|1.5|0|157.5",
        "VAT 12.5%|||||||||",
        "S1|2017-04-10|Kumar Oils|||10|1.25|0|0|11.25",
        "S1|2017-04-15|Kumar Oils|||80|10|0|0|90",
        "S2|2017-04-01|Shah Traders|V-22||200|25|0|0|225",
    }));
    EXPECT_EQ(rows(d, s, 11, 11, "ABCDEI"), QStringList{"|Grand Total : ||||0"});
    EXPECT_EQ(lastRow(d, s), 11);
    EXPECT_EQ(d.type(s, "B5"), "date");
    EXPECT_EQ(d.format(s, "B5"), "dd/mm/yyyy");
    EXPECT_EQ(d.type(s, "J5"), "number");
    EXPECT_EQ(d.type(s, "E5"), "empty");
    for (const char *l : {"f", "g", "h", "i", "j"}) {
        const QString c = QString::fromLatin1(l);
        EXPECT_EQ(d.formula(s, c.toUpper() + "11"), "=SUM(" + c + "4:" + c + "10)") << l;
    }
    EXPECT_EQ(d.size(s, "A4"), 9);
    EXPECT_EQ(d.size(s, "J10"), 9);
    EXPECT_TRUE(d.bold(s, "J11"));
    EXPECT_EQ(d.fontColor(s, "B11"), "0000FF");
    for (const char *c : {"F5", "J10", "F11", "J11"})
        EXPECT_EQ(d.format(s, c), "###0.00") << c;
    EXPECT_NE(d.format(s, "E5"), "###0.00");
    EXPECT_TRUE(d.border(s, "A1"));
    EXPECT_TRUE(d.border(s, "J11"));
    EXPECT_FALSE(d.border(s, "K11"));
    EXPECT_FALSE(d.border(s, "A12"));
}

// Form 201 B: the supplier's bill number, the bills by date; "Retail" keeps bill
// type 1 only.
TEST_F(FormRegisterExportTest, Form201bOrderAndBillType)
{
    MainConn.execute(QStringLiteral(
        "insert into Pur_Mast (Autotrno, BillNo, PartyBillNo, BillDate, BillType, EntryMode, PartyAuto) values "
        "(1, 'B1', '0099', '2017-06-01', 1, 0, 5), (2, 'B2', 'P-7', '2017-04-20', 2, 0, 2), "
        "(3, 'B3', 'P-3', '2017-05-05', 1, 0, 3)"));
    MainConn.execute(QStringLiteral("insert into Pur_Sub (MainAuto, TaxAuto, Amount, TaxAmt1, TaxAmt2) values "
                                    "(1, 2, 50, 2, 0), (2, 2, 100, 4, 0), (3, 2, 20, 1, 0)"));
    pick = {QStringLiteral("2")};
    const struct {
        const char *option;
        QStringList rows;  // from row 4: A, B, C, J
    } cases[] = {
        {"OptAll",
         {"VAT 12.5%|||", "P-7|2017-04-20|Mehta Stores|104", "P-3|2017-05-05|Shah Traders|21",
          "0099|2017-06-01|Kumar Oils|52", "|Grand Total : ||177"}},
        {"OptRetail", {"VAT 12.5%|||", "P-3|2017-05-05|Shah Traders|21", "0099|2017-06-01|Kumar Oils|52", "|Grand Total : ||73"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.option);
        messages->clear();
        auto w = open("Purchase201ARegister");
        WidgetDriver::clickBox(w->findChild<OptionButton *>(QString::fromLatin1(c.option)));
        const WorkbookDump d = exportOf(*w, "201b.xlsx");
        ASSERT_TRUE(d.ok()) << d.error().toStdString() << messages->prompts().join(u'|').toStdString();
        EXPECT_EQ(d.value(Register, "A2"), "FORM 201B (Purchase) From 01/04/2017 To 31/03/2018");
        EXPECT_EQ(rows(d, Register, 4, 3 + int(c.rows.size()), "ABCJ"), c.rows);
        EXPECT_EQ(lastRow(d, Register), 3 + int(c.rows.size()));
        EXPECT_EQ(d.type(Register, "A7"), c.rows.size() == 5 ? "text" : "empty") << "the bill number keeps its zeros";
    }
    // Only the forms this workstation ticked: form 4, another's, has no block.
    EXPECT_EQ(MainConn.scalar(QStringLiteral("select branchstr from FormMast where AutoTrNo = 4")).toString(), "B");
}

// No ticked form: the title band and the header alone, no borders or formats, and
// the file still saved. Ticked forms without bills: a total row of zeros.
TEST_F(FormRegisterExportTest, NoFormOrNoBills)
{
    for (const bool anyForm : {false, true}) {
        SCOPED_TRACE(anyForm);
        messages->clear();
        pick = anyForm ? QStringList{QStringLiteral("3")} : QStringList{};
        auto w = open("Sale201ARegister");
        const QString path = answerSaveAs(QStringLiteral("empty.xlsx"));
        EXPECT_TRUE(w->cmdEXCEL_Click());
        const WorkbookDump d(path);
        ASSERT_TRUE(d.ok()) << d.error().toStdString();
        EXPECT_EQ(messages->prompts(),
                  (QStringList{QStringLiteral("File Created On Path :") + path, "Do You Want to Open File Here?"}));
        EXPECT_EQ(d.value(Register, "J3"), "Net Amount");
        if (!anyForm) {
            EXPECT_EQ(lastRow(d, Register), 3);
            EXPECT_FALSE(d.border(Register, "A1"));
            EXPECT_FALSE(d.border(Register, "J3"));
        } else {
            EXPECT_EQ(rows(d, Register, 4, 4, "ABFJ"), QStringList{"|Grand Total : |0|0"});
            EXPECT_TRUE(d.border(Register, "J4"));
        }
    }
}

// Bills saved through the VAT-period stores as the grid hands them over: a tax a
// line does not have stays empty (Null in the table). Form 201 A and B count it 0
// in Tax and Add. Tax, and the Net Amount is the value of goods with the taxes
// the lines have; the totals sum every bill.
TEST_F(FormRegisterExportTest, AnAbsentTaxCounts0InForm201aAndB)
{
    MainConn.execute(QStringLiteral("insert into Master (AutoTrNo, AC_CODE, AC_NAME, OP_BAL, CL_BAL) values "
                                    "(20, 'SL', 'Sales', 0, 0), (21, 'PU', 'Purchases', 0, 0), (22, 'VT', 'VAT', 0, 0), "
                                    "(23, 'AV', 'Additional VAT', 0, 0)"));
    // Form 11: 4% and a quarter of it more; 12: 12.5% without an additional tax;
    // 13: exempt, no tax at all.
    MainConn.execute(QStringLiteral(
        "insert into FormMast (AutoTrNo, Code, Name, Tot_Per, TFlag1, TPer1, TFlag2, TPer2, TFlag3, TPer3, "
        "Flat_CalcReq, Party_Autotrno, Party_Autotrno1) values (11, 'V5', 'VAT 5%', 5, 1, 4, 1, 25, 0, 0, 0, 22, 23), "
        "(12, 'V125', 'VAT 12.5% ONLY', 12.5, 1, 12.5, 0, 0, 0, 0, 0, 22, 0), "
        "(13, 'EX', 'EXEMPT', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0)"));
    MainConn.execute(QStringLiteral("insert into billsrno (id, Srno, LastNo) values (1, 'A', 0)"));
    item(1, "100", "10");
    ASSERT_NO_FATAL_FAILURE(saveVatBill(VatSalesKinds::invoice(), 2, 20, "05/04/2017",
                                        {{11, "1", "1000"}, {12, "2", "100"}, {13, "3", "50"}}));
    ASSERT_NO_FATAL_FAILURE(saveVatBill(VatPurchaseKinds::purchase(), 3, 21, "10/04/2017",
                                        {{12, "1", "400"}, {13, "1", "300"}}, QStringLiteral("SB/7")));
    // The stores kept the grid's empty taxes.
    const struct {
        const char *table;
        QStringList lines;  // form, tax, additional tax
    } stored[] = {{"Inv_Sub", {"12|25.00|-", "13|-|-"}}, {"Pur_Sub", {"12|50.00|-", "13|-|-"}}};
    for (const auto &t : stored)
        ASSERT_EQ(SheetRows::serverRows(QStringLiteral("select TaxAuto, TaxAmt1, TaxAmt2 from %1 where TaxAuto > 11 "
                                                       "order by TaxAuto")
                                            .arg(QLatin1String(t.table))),
                  t.lines)
            << t.table;

    pick = {QStringLiteral("11"), QStringLiteral("12"), QStringLiteral("13")};
    const struct {
        const char *purpose;
        QStringList rows;  // from row 4, A to J; the total row last
    } cases[] = {
        {"Sale201ARegister",
         {"VAT 5%|||||||||", "A0001|2017-04-05|Mehta Stores|V-22||1000|40|10|0|1050",
          "VAT 12.5% ONLY|||||||||", "A0001|2017-04-05|Mehta Stores|V-22||200|25|0|0|225",
          "EXEMPT|||||||||", "A0001|2017-04-05|Mehta Stores|V-22||150|0|0|0|150",
          "|Grand Total : ||||1350|65|10|0|1425"}},
        // Form 11 has no purchase: no block.
        {"Purchase201ARegister",
         {"VAT 12.5% ONLY|||||||||", "SB/7|2017-04-10|Shah Traders|V-33||400|50|0|0|450",
          "EXEMPT|||||||||", "SB/7|2017-04-10|Shah Traders|V-33||300|0|0|0|300",
          "|Grand Total : ||||700|50|0|0|750"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.purpose);
        messages->clear();
        auto w = open(c.purpose);
        const WorkbookDump d = exportOf(*w, "absent.xlsx");
        ASSERT_TRUE(d.ok()) << d.error().toStdString() << messages->prompts().join(u'|').toStdString();
        const int last = 3 + int(c.rows.size());
        EXPECT_EQ(rows(d, Register, 4, last, "ABCDEFGHIJ"), c.rows);
        EXPECT_EQ(lastRow(d, Register), last);
        // The absent taxes are the number 0, as a tax present is a number.
        for (const char *cell : {"G7", "H7", "J7"})
            EXPECT_EQ(d.type(Register, QString::fromLatin1(cell)), "number") << cell;
    }
}

// Form 201 C of three items: the title, captions and tab; a row each with its
// serial, the closing quantity and value in exact decimals (sales beyond the stock
// negative, three decimals kept); the total row under them.
TEST_F(FormRegisterExportTest, Form201cOfThreeItems)
{
    item(1, "10", "2.5");
    item(2, "0.1", "10");
    item(3, "0", "2");
    document("Pur", "2017-06-05", 1, "5");
    document("Inv", "2017-07-05", 1, "3");
    document("Pur", "2017-06-05", 2, "0.2");
    document("Inv", "2017-09-30", 2, "4");
    document("Pur", "2017-08-01", 3, "2.125");
    auto w = stockDialog();
    const WorkbookDump d = exportOf(*w, "201c.xlsx");
    ASSERT_TRUE(d.ok()) << d.error().toStdString() << messages->prompts().join(u'|').toStdString();
    EXPECT_EQ(dialogs->saveStarts, QStringList{QCoreApplication::applicationDirPath() + "/FORM 201C "});
    EXPECT_EQ(d.sheets(), QStringList{Stock});
    const QString &s = Stock;
    EXPECT_EQ(d.value(s, "A2"), "FORM 201C From 01/06/2017 To 30/09/2017");
    EXPECT_EQ(d.fill(s, "I1"), "FFFFC0");
    EXPECT_EQ(d.fill(s, "I2"), "FF8000");
    EXPECT_NE(d.fill(s, "J2"), "FF8000");
    EXPECT_EQ(rows(d, s, 3, 3, "ABCDEFGHI"),
              QStringList{"Sr.|Item Code|Name Of Item|HSN Code|Opening Qty|Incomming Qty|Outgoing Qty|Closing Qty|Closing Value"});
    EXPECT_EQ(d.width(s, "A"), 6);
    EXPECT_EQ(d.width(s, "C"), 45);
    EXPECT_EQ(d.width(s, "I"), 15);
    EXPECT_EQ(d.size(s, "I3"), 10);
    EXPECT_EQ(d.fontColor(s, "A3"), "C00000");
    EXPECT_EQ(rows(d, s, 4, 6, "ABCDEFGHI"), (QStringList{
        "1|IT1|Item 1||10|5|3|12|30",
        "2|IT2|Item 2||0.1|0.2|4|-3.7|-37",
        "3|IT3|Item 3||0|2.125|0|2.125|4.25",
    }));
    EXPECT_EQ(lastRow(d, s), 7);
    EXPECT_EQ(d.type(s, "D4"), "empty");
    for (const char *l : {"e", "f", "g", "h", "i"}) {
        const QString c = QString::fromLatin1(l);
        EXPECT_EQ(d.formula(s, c.toUpper() + "7"), "=SUM(" + c + "4:" + c + "6)") << l;
        EXPECT_EQ(d.format(s, c.toUpper() + "6"), "###0.00") << l;
    }
    EXPECT_EQ(d.value(s, "B7"), "Grand Total : ");
    EXPECT_EQ(d.value(s, "A7"), "");
    EXPECT_TRUE(d.bold(s, "I7"));
    EXPECT_TRUE(d.border(s, "I7"));
    EXPECT_FALSE(d.border(s, "I8"));
    EXPECT_EQ(d.size(s, "A5"), 9);
}

// The period's returns move the stock as its purchases and sales do: a credit note
// comes in, a debit note goes out, and the closing is the stock in hand; returns
// before the period are in the opening.
TEST_F(FormRegisterExportTest, Form201cCountsThePeriodsReturns)
{
    item(1, "10", "2");
    document("Pur", "2017-06-05", 1, "5");
    document("Cr", "2017-07-01", 1, "2");
    document("Inv", "2017-07-05", 1, "3");
    item(2, "10", "1");
    document("Cr", "2017-05-31", 2, "2");
    document("Db", "2017-09-30", 2, "1");
    document("Db", "2017-10-01", 2, "5");
    auto w = stockDialog();
    const WorkbookDump d = exportOf(*w, "returns.xlsx");
    ASSERT_TRUE(d.ok()) << d.error().toStdString() << messages->prompts().join(u'|').toStdString();
    EXPECT_EQ(rows(d, Stock, 4, 5, "BEFGHI"), (QStringList{"IT1|10|7|3|14|28", "IT2|12|0|1|11|11"}));
}

// Two workstations export Form 201 C at once, each of its own items: the second
// waits for the first's register to read the summary, and the first frees it
// before its save dialog, while its file still holds its own rows.
TEST_F(FormRegisterExportTest, TwoWorkstationsEachWriteTheirOwnRegister)
{
    item(1, "10", "1", "");
    item(2, "20", "1", "B");
    Connection other;
    other.open(TestDatabases::instance().yearConnectionString());
    const QStringList lockName = {QStringLiteral("ItemSummary")};
    auto otherRun = [&](QStringList &seen) {
        WorkTableLock held(other, other.databaseName(), lockName);
        if (!held.held())
            return;
        StockWorkTables::jItemSummary(other, {QDate(2017, 6, 1), QDate(2017, 9, 30), QStringLiteral("B"),
                                              StockWorkTables::Valuation::OpRate});
        seen = rowTexts(other, QStringLiteral("select ItemCode from ItemSummary order by ItemCode"));
    };

    // The other workstation is reading its summary when this one presses EXCEL.
    QStringList seenFirst, seenLater;
    std::atomic<bool> started{false};
    std::thread first([&] {
        WorkTableLock held(other, other.databaseName(), lockName);
        started = true;
        if (!held.held())
            return;
        StockWorkTables::jItemSummary(other, {QDate(2017, 6, 1), QDate(2017, 9, 30), QStringLiteral("B"),
                                              StockWorkTables::Valuation::OpRate});
        // Held until this workstation's export stands waiting on the server for it.
        EXPECT_TRUE(ServerWaits::awaitLockWaiters(other));
        seenFirst = rowTexts(other, QStringLiteral("select ItemCode from ItemSummary order by ItemCode"));
    });
    while (!started)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    // While this operator picks the file, the other workstation runs again.
    bool freeAtTheDialog = false;
    atDialog->whileChoosing = [&] {
        freeAtTheDialog = MainConn.scalar(QStringLiteral("select IS_FREE_LOCK(%1)")
                                              .arg(SqlText::quote(WorkTableLock::lockName(MainConn.databaseName(),
                                                                                          QStringLiteral("ItemSummary")))))
                              .toInt()
                          == 1;
        otherRun(seenLater);
    };
    auto w = stockDialog();
    WidgetDriver::clickBox(w->OptItemGrpSel);
    pick = {QStringLiteral("1")};
    const WorkbookDump d = exportOf(*w, "mine.xlsx");
    first.join();
    ASSERT_TRUE(d.ok()) << d.error().toStdString() << messages->prompts().join(u'|').toStdString();
    EXPECT_EQ(seenFirst, QStringList{"IT2"});
    EXPECT_TRUE(freeAtTheDialog);
    EXPECT_EQ(seenLater, QStringList{"IT2"});
    EXPECT_EQ(rows(d, Stock, 4, 4, "BE"), QStringList{"IT1|10"});
    EXPECT_EQ(d.value(Stock, "B5"), "Grand Total : ");
}
