// The sales invoice layouts over invoices saved through the trading store: every
// tax the invoice charges printed under its name, the printed totals adding up to
// the printed net, which is the stored one; and a half-page invoice's capacity.

#include "common/Globals.h"
#include "platform/db/Connection.h"
#include "platform/report/ReportDesigner.h"
#include "platform/report/ReportRegistry.h"
#include "platform/report/ReportRenderer.h"
#include "reports/DocumentPrintBindings.h"
#include "reports/ProgramReports.h"
#include "reports/ReportKeys.h"
#include "reports/ReportOpener.h"
#include "tests/support/PdfText.h"
#include "tests/support/Printers.h"
#include "tests/support/WidgetDriver.h"
#include "tests/support/Workstation.h"
#include "tests/trading/TestInvoices.h"
#include "trading/InvoicePrintRules.h"
#include "trading/SalesKinds.h"

#include <QMap>
#include <QRegularExpression>

#include <gtest/gtest.h>

namespace {

// Ledgers: sales 3, CGST 5, SGST 6, IGST 7, cess 9, freight 12, the party 10.
constexpr long Sales = 3, Party = 10;
// Slabs: 2 GST 18% with its ledgers; 3 the same with a cess of 1%.
constexpr long G18 = 2, G18Cess = 3;
// Items: 1 plain; 2 with a cess of 1% of its MRP and 0.50 a piece.
constexpr long Plain = 1, CessItem = 2;

// One footer of a printed invoice as pdftotext reads it in its layout: each
// figure under its label, and the net.
struct PrintedTotals {
    QMap<QString, Decimal> figures;
    std::optional<Decimal> net;
    Decimal sum() const
    {
        Decimal s;
        for (const Decimal &d : figures)
            s += d;
        return s;
    }
};

QString money(const Decimal &d)
{
    return d.toString(2);
}

PrintedTotals totalsOf(const QString &text)
{
    PrintedTotals t;
    const qsizetype from = text.lastIndexOf(QLatin1String("Taxable Amount"));
    const qsizetype to = text.indexOf(QLatin1String("Net Amount"), from);
    if (from < 0 || to < 0)
        return t;
    static const QRegularExpression pair(QStringLiteral("([A-Za-z][^.]*?) (-?\\d+\\.\\d\\d)(?= |$)"));
    for (auto m = pair.globalMatch(text.mid(from, to - from)); m.hasNext();) {
        const auto match = m.next();
        t.figures.insert(match.captured(1).trimmed(), Decimal::fromText(match.captured(2)));
    }
    static const QRegularExpression net(QStringLiteral("^Net Amount (-?\\d+\\.\\d\\d)"));
    if (const auto m = net.match(text.mid(to)); m.hasMatch())
        t.net = Decimal::fromText(m.captured(1));
    return t;
}

class InvoicePrintTotals : public WorkstationTest {
protected:
    YearContext context;

    void SetUp() override
    {
        WorkstationTest::SetUp();
        context = YearContext::current();
        ProgramReports::registry().clear();
        CompName = QStringLiteral("Shah Traders");
        CompAddress1 = QStringLiteral("12 MG Road");
        CompAddress2 = QStringLiteral("surat");
        CompPhone = QStringLiteral("0261-2345678");
        CompGstin = QStringLiteral("24AAACS1234A1Z5");
        MainConn.execute(QStringLiteral(
            "INSERT INTO Master (AutoTrNo, AC_CODE, AC_NAME, F_Add1, F_City, GSTNo, OP_BAL, CL_BAL) VALUES "
            "(3, 'S', 'Sales', NULL, NULL, NULL, 0, 0), (5, 'C', 'CGST', NULL, NULL, NULL, 0, 0), "
            "(6, 'G', 'SGST', NULL, NULL, NULL, 0, 0), (7, 'I', 'IGST', NULL, NULL, NULL, 0, 0), "
            "(9, 'CS', 'Cess', NULL, NULL, NULL, 0, 0), (12, 'FR', 'Freight', NULL, NULL, NULL, 0, 0), "
            "(10, 'P', 'Ramesh Textiles', 'Station Road', 'Navsari', '24ABCDE1234F1Z5', 0, 0)"));
        MainConn.execute(QStringLiteral(
            "INSERT INTO FormMast (AutoTrNo, Code, TPer1, TPer2, TPer3, TPer4, Party_Autotrno, Party_Autotrno1, "
            "Party_Autotrno2, Party_Autotrno3) VALUES (2, 'G18', 9, 9, 18, 0, 5, 6, 7, 9), "
            "(3, 'G18C', 9, 9, 18, 1, 5, 6, 7, 9)"));
        MainConn.execute(QStringLiteral("INSERT INTO UnitMast (Autotrno, Code, Name) VALUES (1, 'NOS', 'Nos')"));
        MainConn.execute(QStringLiteral(
            "INSERT INTO ItemMaster (Autotrno, ItemCode, ItemDesc, UnitAuto, HSNNo, StkReq, OpQty, OpValue, ClQty, "
            "ClValue, TaxRate4, TaxRate5) VALUES (1, 'SAREE', 'Cotton Saree', 1, '5208', 1, 500, 5000, 500, 5000, 0, 0), "
            "(2, 'PAAN', 'Pan Masala', 1, '2106', 1, 500, 5000, 500, 5000, 1, 0.50)"));
        MainConn.execute(QStringLiteral(
            "INSERT INTO INVTAX (Autotrno, TAXNAME, party_autotrno) VALUES (1, 'Freight', 12), (2, 'Insurance', 12), "
            "(3, 'Loading', 12), (4, 'Packing', 12)"));
        MainConn.execute(QStringLiteral("INSERT INTO billsrno (id, Srno, LastNo) VALUES (1, 'A', 0)"));
    }

    // An invoice of the kind with every tax its GST type charges: lines with
    // cess, and other taxes in slots 1, 2 and 4 (the last one no layout names).
    long saveInvoice(const TradingKind &kind, const QString &gstType, int lines, const QString &billNo)
    {
        TestInvoice inv;
        inv.kind = &kind;
        inv.gstType = gstType;
        inv.document.billNo = billNo;
        inv.document.billDate = QStringLiteral("01/06/2024");
        inv.document.billType = gstType == QLatin1String("IGST") ? 2 : gstType == QLatin1String("NIL GST") ? 3 : 1;
        inv.document.partyAuto = Party;
        inv.document.acAuto = Sales;
        inv.document.series = QStringLiteral("A");
        const bool cessWindow = &kind == &SalesKinds::invoiceGstRevCess();
        for (int n = 0; n < lines; ++n) {
            if (cessWindow)
                inv.lines << keyLine(MainConn, kind, CessItem, G18, "10", "119", "0", "50", gstType);
            else if (n % 2 == 0)
                inv.lines << keyLine(MainConn, kind, Plain, G18Cess, "10", "100", "10", "0", gstType);
            else
                inv.lines << keyLine(MainConn, kind, Plain, G18, "3", "250", "0", "0", gstType);
        }
        inv.otherTaxes = {Decimal::fromText(QStringLiteral("25.00")), Decimal::fromText(QStringLiteral("10.50")),
                          Decimal(), Decimal::fromText(QStringLiteral("4.00"))};
        inv.otherTaxIds = {1, 2, 0, 4};
        const TradingStore::Saved saved = ::saveInvoice(MainConn, context, inv);
        EXPECT_TRUE(saved.saved) << billNo.toStdString();
        return saved.id;
    }

    // The invoice as the window's print button composes it: the button's layout
    // for the GST type, its words and hidden other-tax lines, bound to the stored
    // invoice.
    ReportDocument compose(const TradingKind &kind, const QString &button, const QString &gstType, long id,
                           QString &key)
    {
        const QString net = MainConn.scalar(QStringLiteral("select NetAmount from Inv_Mast where Autotrno = ")
                                            + QString::number(id))
                                .toString();
        QStringList slots;
        for (int n = 1; n <= 3; ++n)
            slots << MainConn.scalar(QStringLiteral("select ifnull(T%1AMT, 0) from Inv_Mast where Autotrno = ").arg(n)
                                     + QString::number(id))
                         .toString();
        const InvoicePrintRules::PrintSetup setup = InvoicePrintRules::setupFor(kind, button, gstType, net, slots);
        key = setup.reportKey;
        DocumentPrintBindings::setUpLayout(ProgramReports::registry(), setup);
        PrintAutotrno = QString::number(id);
        ReportDesigner *d = ReportKeys::bind(key, ProgramReports::registry(), OpenerValues(Conn, MainConn));
        if (!d) {
            ADD_FAILURE() << key.toStdString();
            return {};
        }
        return d->compose();
    }

    Decimal stored(const QString &column, long id)
    {
        return MainConn.scalar(QStringLiteral("select ifnull(%1, 0) from Inv_Mast where Autotrno = ").arg(column)
                               + QString::number(id))
            .toDecimal();
    }
};

struct Layout {
    const TradingKind &(*kind)();
    const char *gstType;
    const char *button;
    const char *key;
};

// Each layout under each window and GST type that prints on it.
const Layout Layouts[] = {
    {SalesKinds::invoiceGst, "GST", "CmdPrint", "InvoicePrint"},
    {SalesKinds::invoiceGst, "GST", "CmdPrint1", "InvoicePrint3"},
    {SalesKinds::invoiceGst, "GST", "cmdPrint2", "InvoicePrint5"},
    {SalesKinds::invoiceGst, "IGST", "CmdPrint", "InvoicePrint6"},
    {SalesKinds::invoiceGst, "IGST", "CmdPrint1", "InvoicePrint7"},
    {SalesKinds::invoiceGst, "IGST", "cmdPrint2", "InvoicePrint5"},
    {SalesKinds::invoiceGst, "NIL GST", "CmdPrint", "InvoicePrint1"},
    {SalesKinds::invoiceGst, "NIL GST", "CmdPrint1", "InvoicePrint4"},
    {SalesKinds::invoiceGstRev, "GST", "CmdPrint1", "InvoicePrint3"},
    {SalesKinds::invoiceGstRevCess, "GST", "CmdPrint", "InvoicePrint"},
    {SalesKinds::invoiceGstRevCess, "IGST", "CmdPrint", "InvoicePrint"},
    {SalesKinds::invoiceGstRevCess, "GST", "CmdPrint1", "InvoicePrint8"},
    {SalesKinds::invoiceGstRevCess, "IGST", "CmdPrint1", "InvoicePrint8"},
    {SalesKinds::invoiceGstRevCess, "IGST", "cmdPrint2", "InvoicePrint5"},
    {SalesKinds::invoiceGstRevCess, "NIL GST", "CmdPrint1", "InvoicePrint4"},
};

}  // namespace

TEST_F(InvoicePrintTotals, EveryLayoutPrintsEachTaxAndAddsUpToTheNet)
{
    int bill = 0;
    for (const Layout &l : Layouts) {
        const QString gstType = QString::fromLatin1(l.gstType);
        const QString billNo = QStringLiteral("A%1").arg(++bill, 4, 10, QLatin1Char('0'));
        const long id = saveInvoice(l.kind(), gstType, 2, billNo);
        QString key;
        const ReportDocument doc = compose(l.kind(), QString::fromLatin1(l.button), gstType, id, key);
        const std::string what = key.toStdString() + " " + l.gstType + " " + l.kind().windowName.toStdString();
        EXPECT_EQ(key, QString::fromLatin1(l.key)) << what;
        const QString stem = WidgetDriver::artifactsFolder() + QStringLiteral("/invoice-totals-%1").arg(bill);
        ReportRenderer::writePdf(doc, stem + QStringLiteral(".pdf"));
        const QString text = PdfText::pictureAndText(stem, true);
        const PrintedTotals printed = totalsOf(text);

        // Every figure of the footer is a stored one, under its name.
        const struct {
            const char *label;
            const char *column;
        } named[] = {
            {"Taxable Amount", "AMOUNT"}, {"CGST", "TAXAMT1"}, {"SGST", "TAXAMT2"}, {"IGST", "TAXAMT3"},
            {key == QLatin1String("InvoicePrint8") ? "Cess 1" : "Cess", "TAXAMT4"},
            {"Freight", "T1AMT"}, {"Insurance", "T2AMT"},
        };
        for (const auto &n : named) {
            const Decimal figure = stored(QString::fromLatin1(n.column), id);
            if (figure.isZero()) {
                EXPECT_FALSE(printed.figures.contains(QString::fromLatin1(n.label))) << what << ": " << n.label;
            } else {
                EXPECT_EQ(money(printed.figures.value(QString::fromLatin1(n.label))), money(figure))
                    << what << ": " << n.label << "\n" << text.toStdString();
            }
        }
        // What the layout's query leaves unnamed (the fourth slot, a second cess
        // beside it) is printed as one figure.
        Decimal unnamed = stored(QStringLiteral("T4AMT"), id);
        if (key == QLatin1String("InvoicePrint8")) {
            EXPECT_EQ(money(printed.figures.value(QStringLiteral("Cess 2"))), money(stored(QStringLiteral("TAXAMT5"), id)))
                << what;
        } else {
            unnamed += stored(QStringLiteral("TAXAMT5"), id);
        }
        const QString rest = key == QLatin1String("InvoicePrint8") ? QStringLiteral("Other Taxes")
                                                                  : QStringLiteral("Cess 2 / Other Taxes");
        EXPECT_EQ(money(printed.figures.value(rest)), money(unnamed)) << what << "\n" << text.toStdString();

        ASSERT_TRUE(printed.net.has_value()) << what << "\n" << text.toStdString();
        EXPECT_EQ(money(*printed.net), money(stored(QStringLiteral("NetAmount"), id))) << what;
        EXPECT_EQ(money(printed.sum()), money(*printed.net)) << what << "\n" << text.toStdString();
        // The company's address as typed: its capitals stand.
        EXPECT_TRUE(text.contains(QLatin1String("12 MG Road"))) << what << "\n" << text.toStdString();
        // Every invoice here charges a cess, and the cess window's a second one, so
        // the checks above saw them printed.
        EXPECT_FALSE(stored(QStringLiteral("TAXAMT4"), id).isZero()) << what;
        if (&l.kind() == &SalesKinds::invoiceGstRevCess()) {
            EXPECT_FALSE(stored(QStringLiteral("TAXAMT5"), id).isZero()) << what;
        }
    }
}

// A half page (A5 landscape) holds the header, as many one-row lines as the
// README says and the totals of an invoice with every tax on its one page; one
// line more moves the totals, all of them, to a second page.
TEST_F(InvoicePrintTotals, AHalfPageHoldsItsLinesAndTotalsOnOnePage)
{
    const struct {
        const TradingKind &(*kind)();
        const char *gstType;
        const char *button;
        int lines;
    } cases[] = {
        {SalesKinds::invoiceGst, "GST", "CmdPrint1", 12},         // InvoicePrint3
        {SalesKinds::invoiceGst, "IGST", "CmdPrint1", 13},        // InvoicePrint7
        {SalesKinds::invoiceGst, "GST", "cmdPrint2", 12},         // InvoicePrint5
        {SalesKinds::invoiceGst, "NIL GST", "CmdPrint1", 12},     // InvoicePrint4
        {SalesKinds::invoiceGstRevCess, "GST", "CmdPrint1", 11},  // InvoicePrint8
    };
    int bill = 0;
    for (const auto &c : cases) {
        const QString gstType = QString::fromLatin1(c.gstType);
        for (const int lines : {c.lines, c.lines + 1}) {
            const long id = saveInvoice(c.kind(), gstType, lines, QStringLiteral("A%1").arg(++bill, 4, 10, QLatin1Char('0')));
            QString key;
            const ReportDocument doc = compose(c.kind(), QString::fromLatin1(c.button), gstType, id, key);
            const std::string what = key.toStdString() + " with " + std::to_string(lines) + " lines";
            ASSERT_GE(doc.pageCount(), 1) << what;
            const QStringList first = doc.pageTexts(0);
            const bool onFirst = first.contains(QStringLiteral("Net Amount"));
            if (lines == c.lines) {
                EXPECT_EQ(doc.pageCount(), 1) << what << "\n" << first.join(u'|').toStdString() << "\n"
                                              << doc.pageTexts(doc.pageCount() - 1).join(u'|').toStdString();
                EXPECT_TRUE(onFirst) << what;
                EXPECT_EQ(first.count(QStringLiteral("Cotton Saree")) + first.count(QStringLiteral("Pan Masala")), lines)
                    << what;
            } else {
                // The totals go on to the next page together, none left behind.
                EXPECT_EQ(doc.pageCount(), 2) << what;
                EXPECT_FALSE(onFirst) << what;
                EXPECT_FALSE(first.contains(QStringLiteral("Taxable Amount"))) << what;
                const QStringList second = doc.pageTexts(doc.pageCount() - 1);
                EXPECT_TRUE(second.contains(QStringLiteral("Taxable Amount"))) << what;
                EXPECT_TRUE(second.contains(QStringLiteral("Net Amount"))) << what;
            }
        }
    }
}
