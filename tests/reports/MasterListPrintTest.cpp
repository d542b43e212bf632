// The lists printed from the master windows: the tax forms ("FormMas") and the
// items ("ItemMaster") and the bill series ("BillSeries").

#include "common/Globals.h"
#include "platform/report/ReportDesigner.h"
#include "platform/report/ReportRegistry.h"
#include "platform/report/ReportRenderer.h"
#include "reports/MasterListBindings.h"
#include "reports/ProgramReports.h"
#include "reports/ReportKeys.h"
#include "reports/ReportOpener.h"
#include "tests/support/WidgetDriver.h"
#include "tests/support/Workstation.h"

#include <QProcess>

#include <gtest/gtest.h>

namespace {

// Prints master lists to PDF and reads them back as text, so the tests compare what a user would
// see on paper. Each test inserts its own rows and passes a report key to the fixture, which binds
// it on the shared registry, composes, writes the file and runs pdftotext. The registry is cleared
// before each test so that no designer carries texts over. An unknown key gives a marker text
// instead of a crash, and the comparisons then fail with it.
class MasterListPrints : public WorkstationTest {
protected:
    void SetUp() override
    {
        WorkstationTest::SetUp();
        ProgramReports::registry().clear();
    }
    QString printedText(const QString &key, const QString &file)
    {
        const OpenerValues opener(Conn, MainConn);
        ReportDesigner *d = ReportKeys::bind(key, ProgramReports::registry(), opener);
        if (!d)
            return QStringLiteral("(no binding)");
        const QString pdf = WidgetDriver::artifactsFolder() + u'/' + file + QStringLiteral(".pdf");
        ReportRenderer::writePdf(d->compose(), pdf);
        QProcess text;
        // The -layout switch keeps the columns of a printed row on one text line, which is what
        // lets the tests pick out a record by the start of its line.
        text.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
        text.waitForFinished(30000);
        return QString::fromUtf8(text.readAllStandardOutput());
    }
};

}  // namespace

TEST_F(MasterListPrints, TheTaxFormListShowsEachFormsSwitchesPercentsAndTotal)
{
    // The form G18 has ExciseFlg 0 and so must be missing from the list. The doubled apostrophe is
    // SQL escaping and must come out as a single one.
    MainConn.execute(QStringLiteral(
        "INSERT INTO FormMast (AutoTrNo, Code, Name, TFlag1, TPer1, TFlag2, TPer2, TFlag3, TPer3, Tot_Per, ExciseFlg) VALUES "
        "(1, 'V12', 'VAT 12.5', 1, 12.5, 1, 2, 0, 0, 14.5, 1), (2, 'G18', 'GST 18', NULL, 9, NULL, 9, NULL, 18, NULL, 0), "
        "(3, 'V4', 'Shah''s form', 1, 4, 0, 0, 0, 0, 4, 1)"));
    // Compared character by character, so even a change of case or spacing in the query fails
    // here.
    EXPECT_EQ(QString::fromLatin1(MasterListBindings::FormMasQuery),
              QStringLiteral("select Code,Name,TFlag1,TPer1,TFlag2,TPer2,TFlag3,TPer3,Tot_Per from FormMast Where "
                             "ExciseFlg=1 order by autotrno"));
    const QString text = printedText(QStringLiteral("FormMas"), QStringLiteral("tax-form-list"));
    const QStringList lines = text.split(u'\n');
    // Gives the first line that begins with the code and a blank, so "V4" cannot match a longer
    // code such as "V40". The column padding is folded to single blanks, and a code that is not
    // found gives an empty string.
    auto lineWith = [&](const QString &code) {
        for (const QString &l : lines)
            if (l.simplified().startsWith(code + u' '))
                return l.simplified();
        return QString();
    };
    EXPECT_TRUE(text.contains(QLatin1String("Shree Ganesh Traders"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QLatin1String("TAX FORMS")));
    // Switches print as Y or N and percents with two decimals: 12.5 becomes 12.50 and the stored
    // total 14.5 becomes 14.50.
    EXPECT_EQ(lineWith(QStringLiteral("V12")), QStringLiteral("V12 VAT 12.5 Y 12.50 Y 2.00 N 0.00 14.50"));
    EXPECT_EQ(lineWith(QStringLiteral("V4")), QStringLiteral("V4 Shah's form Y 4.00 N 0.00 N 0.00 4.00"));
    EXPECT_TRUE(lineWith(QStringLiteral("G18")).isEmpty()) << "GST slabs are not in the list";
}

TEST_F(MasterListPrints, TheItemListShowsCodeNameTaxFormAndSaleRate)
{
    EXPECT_EQ(QString::fromLatin1(MasterListBindings::ItemMasterQuery),
              QStringLiteral("select ItemCode,Itemdesc,FormmAst.Name,OpRate from ItemMaster LEFT Join FormMast on "
                             "FormMast.Autotrno=itemmaster.taxAuto"));
    MainConn.execute(QStringLiteral("INSERT INTO FormMast (AutoTrNo, Code, Name, ExciseFlg) VALUES (4, 'V4', 'VAT 4%', 1)"));
    // OIL1 points to tax form 9, which does not exist; the left join still has to list it.
    MainConn.execute(QStringLiteral("INSERT INTO ItemMaster (ItemCode, ItemDesc, TaxAuto, OpRate) VALUES "
                                    "('RICE25', 'Rice 25 kg', 4, 1250.5), ('OIL1', 'Oil 1 litre', 9, 140)"));
    const OpenerValues opener(Conn, MainConn);
    // Bound here once to inspect the company fields; printedText binds the same key again for the
    // print itself.
    ReportDesigner *d = ReportKeys::bind(QStringLiteral("ItemMaster"), ProgramReports::registry(), opener);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->formulaField(1).text(), QStringLiteral("'Shree Ganesh Traders'"));
    EXPECT_EQ(d->formulaField(2).text(), QStringLiteral("'12, Ring Road'"));
    EXPECT_EQ(d->formulaField(3).text(), QStringLiteral("'") + CompPhone + QStringLiteral("'"));
    const QString text = printedText(QStringLiteral("ItemMaster"), QStringLiteral("item-list"));
    QStringList lines;
    for (const QString &l : text.split(u'\n'))
        if (l.simplified().startsWith(QLatin1String("RICE25")) || l.simplified().startsWith(QLatin1String("OIL1")))
            lines << l.simplified();
    // The empty form name vanishes when blanks are folded, so OIL1 goes straight from its
    // description to the rate. Rates have two decimals and no thousands separator: 1250.5 prints
    // as 1250.50.
    EXPECT_EQ(lines, (QStringList{QStringLiteral("RICE25 Rice 25 kg VAT 4% 1250.50"), QStringLiteral("OIL1 Oil 1 litre 140.00")}))
        << "an item whose form is gone is listed with an empty form name";
    EXPECT_TRUE(text.contains(QLatin1String("ITEM MASTER")));
}

TEST_F(MasterListPrints, TheBillSeriesListShowsLastNumberAccountAndParty)
{
    MainConn.execute(QStringLiteral("INSERT INTO Master (AutoTrNo, AC_CODE, AC_NAME) VALUES (1, 'SALES', 'Sales A/c'), "
                                    "(2, 'RAM', 'Ram Traders')"));
    // Series B has no last number, and its account 0 and party 9 match no ledger, so nothing but
    // its letter should print. The third series has an empty name, and the line filter below
    // passes over it.
    MainConn.execute(QStringLiteral("INSERT INTO billsrno (id, Srno, LastNo, ac_code, p_code, InEdit) VALUES "
                                    "(1, 'A', 41, 1, 2, 0), (2, 'B', NULL, 0, 9, 0), (3, '', NULL, NULL, NULL, 1)"));
    const QString text = printedText(QStringLiteral("BillSeries"), QStringLiteral("bill-series-list"));
    QStringList lines;
    for (const QString &l : text.split(u'\n'))
        if (l.simplified().startsWith(QLatin1String("A ")) || l.simplified() == QLatin1String("B"))
            lines << l.simplified();
    EXPECT_EQ(lines, (QStringList{QStringLiteral("A 41 Sales A/c Ram Traders"), QStringLiteral("B")}))
        << text.toStdString();
    EXPECT_TRUE(text.contains(QLatin1String("BILL SERIES")));
}
