// The bank reconciliation lists as the operator sees them: the bindings of
// "Bank ReconC" and "Bank ReconU", and the list the ledger report dialog shows.

#include "common/Globals.h"
#include "common/WorkTableLock.h"
#include "lookup/LookupHandover.h"
#include "platform/controls/DatePicker.h"
#include "platform/controls/OptionButton.h"
#include "platform/report/ReportDesigner.h"
#include "platform/report/ReportRegistry.h"
#include "platform/report/ReportRenderer.h"
#include "reports/BankListBindings.h"
#include "reports/ProgramReports.h"
#include "reports/ReportKeys.h"
#include "reports/ReportOpener.h"
#include "reports/ledger/FrmLedRep.h"
#include "tests/support/WidgetDriver.h"
#include "tests/support/Workstation.h"

#include <QFile>
#include <QProcess>

#include <gtest/gtest.h>

namespace {

// Drives the bank lists at three depths. The first test binds both report keys to one shared
// designer and reads back its formula fields and table sources; the second runs the
// closing-balance arithmetic on tables built in memory. The fixture then goes end to end: it seeds
// ledger rows, presses the ledger form's view button and catches the report in a replaced
// showReport hook, which composes it into a document whose texts are compared. This registry is
// shared state, so designers are cleared before use.
ReportRegistry &registry() { return ProgramReports::registry(); }

}  // namespace

TEST(BankListBindingsTest, BothKeysFillTheirFieldsAndHandOverThreeTables)
{
    openTestWorkstation();
    registry().clear();
    OpenerValues opener(Conn, MainConn);
    opener.setDate(QStringLiteral("DTPicker1"), QDate(2024, 4, 1)).setDate(QStringLiteral("DTPicker2"), QDate(2025, 3, 31));
    // Held by reference through both binds below, so the address comparison proves that the two
    // keys fill the same designer and not one each.
    ReportDesigner &d = registry().designer(QStringLiteral("BRecList"));
    // Read once through its own queries: the designer keeps those rows.
    d.compose();
    ASSERT_TRUE(d.hasSavedData());

    struct Case { const char *key, *title; bool keepsSavedRows; };
    // The order matters: the uncleared key must leave the composed rows in place, and the cleared
    // key then drops them. The other way round there would be no saved rows left to keep.
    for (const Case &c : {Case{"Bank ReconU", "'Bank Reconsilation - UnCleared '", true},
                          Case{"Bank ReconC", "'Bank Reconsilation - Cleared '", false}}) {
        ASSERT_EQ(ReportKeys::bind(QString::fromLatin1(c.key), registry(), opener), &d) << c.key;
        // The single quotes belong to the expected value: the field holds a quoted text literal as
        // its formula, and the printed page shows it without them.
        EXPECT_EQ(d.formulaField(1).text(), QStringLiteral("'Shree Ganesh Traders'"));
        EXPECT_EQ(d.formulaField(4).text(), QStringLiteral("'From Date : 01/04/2024  To Date : 31/03/2025'"));
        EXPECT_EQ(d.formulaField(15).text(), QStringLiteral("'Y'"));
        EXPECT_EQ(d.formulaField(16).text(), QString::fromLatin1(c.title));
        for (int t = 1; t <= 3; ++t)
            EXPECT_TRUE(d.table(t).hasDataSource()) << c.key << " table " << t;
        EXPECT_EQ(d.hasSavedData(), c.keepsSavedRows) << c.key;
    }
    EXPECT_EQ(d.formulaFieldCount(), 16);
}

TEST(BankListBindingsTest, EachBankClosesAtItsBalancePlusItsItems)
{
    auto n = [](const char *v) { return FormulaValue::number(Decimal::fromText(QString::fromLatin1(v))); };
    // Bank 21 has a null balance, which must count as zero. The key column is "party" here but
    // "PARTY" in the items, so the match has to ignore case.
    const TableData banks = TableData::fromRows({QStringLiteral("party"), QStringLiteral("Balance")},
                                                {{n("20"), n("1000")}, {n("21"), FormulaValue()}});
    const TableData items = TableData::fromRows({QStringLiteral("PARTY"), QStringLiteral("amount")},
                                                {{n("20"), n("-300")}, {n("20"), n("50.25")}, {n("21"), n("40")}});
    const TableData out = BankListBindings::withClosingBalances(banks, items);
    // The result is appended after the two bank columns, which is why the values are read at index
    // 2.
    ASSERT_EQ(out.columns.last(), QStringLiteral("closing_balance"));
    ASSERT_EQ(out.rowCount, 2u);
    // 1000 - 300 + 50.25 = 750.25: both items of bank 20 are summed with their signs.
    EXPECT_EQ(out.value(0, 2).asNumber(), Decimal::fromText(QStringLiteral("750.25")));
    EXPECT_EQ(out.value(1, 2).asNumber(), Decimal::fromText(QStringLiteral("40")));
}

class BankListReportsTest : public WorkstationTest {
protected:
    void SetUp() override
    {
        WorkstationTest::SetUp();
        WorkTableLock::setWaitSeconds(20);
        registry().clear();
        // Any lookup the form opens ends at once as cancelled, so no test waits for an operator.
        setLookupOpener([](const LookupRequest &, QWidget *) { FormMode = QStringLiteral("Cancel"); });
        // Stands in for the report window. The lock is sampled here, during the view click,
        // because this is the moment the work tables are read. A failed assertion leaves only this
        // lambda, with doc unchanged.
        FrmLedRep::showReport = [this](const ReportOpener &opener, QWidget *, WorkTableLock *lock) {
            lockHeld = lock && lock->held();
            ReportDesigner *d = ReportKeys::bind(ReportName, registry(), opener);
            ASSERT_NE(d, nullptr) << ReportName.toStdString();
            doc = d->compose();
        };
        for (const char *t : {"Master", "mast_tra", "mast_trm", "R_Mast"})
            MainConn.execute(QStringLiteral("delete from ") + QString::fromLatin1(t));
        // The sign of OP_BAL gives the side: 1000 prints as Dr, -50 as 50.00 Cr.
        MainConn.execute(QStringLiteral(
            "insert into Master (AutoTrNo, AC_CODE, AC_NAME, FlgType, OP_BAL, CT_CODE) values "
            "(20, 'HDFC', 'HDFC BANK', 'B', 1000, 7), (21, 'SBI', 'SBI BANK', 'B', -50, 7), (30, 'P30', 'KAPOOR TRADERS', '', 0, 7)"));
        MainConn.execute(QStringLiteral("insert into mast_tra (autotrno, db_acc, typetra, tr_no, tr_date, tr_des) values "
                                        "('R1', 20, 'BR', '7', '2024-06-20', 'recd')"));
        // Two lines under one receipt header, differing in their flag: CH-7 is cleared on 25 June,
        // CH-8 is not, so each list must show exactly one of them.
        MainConn.execute(QStringLiteral("insert into mast_trm (mauto, autotrno, db_acc, code, crdb, amount, tr_no, typetra, tr_date, "
                                        "bank_flg, bank_date) values ('R1001', 'R1', 20, 30, 'C', 500, 'CH-7', 'BR', '2024-06-20', "
                                        "1, '2024-06-25'), ('R1002', 'R1', 20, 30, 'C', 40, 'CH-8', 'BR', '2024-06-21', 0, NULL)"));
    }
    // Joins the texts of all pages with bars, so one expected string checks both the values and
    // their sequence.
    QString printed() const
    {
        QStringList all;
        for (int p = 0; p < doc.pageCount(); ++p)
            all << doc.pageTexts(p);
        return all.join(u'|');
    }

    bool lockHeld = false;
    ReportDocument doc;
};

TEST_F(BankListReportsTest, TheClearedListPrintsEachBankWithItsItemsAndBalance)
{
    ReportPurpose = QStringLiteral("Bank ReconC");
    FrmLedRep w(Conn, MainConn);
    w.DTPicker1->setValue(QDate(2024, 4, 1));
    w.DTPicker2->setValue(QDate(2025, 3, 31));
    w.LedAll->setValue(true);
    w.LedAll_Click();
    ASSERT_TRUE(w.CmdView_Click()) << messages->prompts().join(u'|').toStdString();
    EXPECT_TRUE(lockHeld);
    const QString text = printed();
    EXPECT_TRUE(text.contains(QStringLiteral("Bank Reconsilation - Cleared |From Date : 01/04/2024  To Date : 31/03/2025")))
        << text.toStdString();
    // The item carries its clearing date, 25/06/2024, not its voucher date of 20 June. The balance
    // is 1,000.00 + 500.00 = 1,500.00.
    EXPECT_TRUE(text.contains(QStringLiteral("HDFC|HDFC BANK|Balance Brought Forward|1,000.00|Dr|25/06/2024|"
                                             "[P30]  KAPOOR TRADERS   recd|CH-7|7|500.00|Total|500.00|0.00|Balance|1,500.00|Dr")))
        << text.toStdString();
    // A bank without items: its balance alone; a credit balance on the credit side.
    EXPECT_TRUE(text.contains(QStringLiteral("SBI|SBI BANK|Balance Brought Forward|50.00|Cr|Total|0.00|0.00|Balance|50.00|Cr")))
        << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("CH-8")));

    const QString stem = WidgetDriver::artifactsFolder() + QStringLiteral("/bank-reconciliation-cleared");
    ReportRenderer::writePdf(doc, stem + QStringLiteral(".pdf"));
    QProcess picture;
    // With -singlefile, pdftoppm adds .png to the given stem without a page number, which gives
    // the name tested below.
    picture.start(QStringLiteral("pdftoppm"), {QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("60"),
                                               QStringLiteral("-singlefile"), stem + QStringLiteral(".pdf"), stem});
    picture.waitForFinished(30000);
    EXPECT_TRUE(QFile::exists(stem + QStringLiteral(".png")));

    // The uncleared list of the same banks: the other receipt line.
    ReportPurpose = QStringLiteral("Bank ReconU");
    FrmLedRep u(Conn, MainConn);
    u.LedAll->setValue(true);
    u.LedAll_Click();
    ASSERT_TRUE(u.CmdView_Click()) << messages->prompts().join(u'|').toStdString();
    // The second click has replaced doc, so this text holds the uncleared list alone.
    const QString uncleared = printed();
    EXPECT_TRUE(uncleared.contains(QStringLiteral("Bank Reconsilation - UnCleared"))) << uncleared.toStdString();
    // 1,000.00 + 40.00 = 1,040.00: the cleared 500.00 does not enter this list's balance.
    EXPECT_TRUE(uncleared.contains(QStringLiteral("|CH-8|7|40.00|Total|40.00|0.00|Balance|1,040.00|Dr"))) << uncleared.toStdString();
}
