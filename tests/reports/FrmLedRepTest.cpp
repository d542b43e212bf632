/*
 * Checks the ledger report dialog and the rules behind it, from the choice of mode down to the
 * report key that View hands on. The first tests call the rule functions directly with fixed dates
 * and texts. The others go through a fixture that seeds three ledgers, sets ReportPurpose, builds
 * the dialog and calls its handlers, while two hooks replace the look-up and the report display
 * and record what reached them. Results are read from the hooks, the marks in Master and the work
 * tables.
 */
#include "common/Globals.h"
#include "common/WorkTableLock.h"
#include "lookup/LookupHandover.h"
#include "reports/ledger/FrmLedRep.h"
#include "reports/ledger/LedRepRules.h"
#include "platform/db/Recordset.h"
#include "platform/controls/CheckBox.h"
#include "platform/controls/DatePicker.h"
#include "platform/controls/Frame.h"
#include "platform/controls/Label.h"
#include "platform/controls/OptionButton.h"
#include "platform/controls/TextBox.h"
#include "tests/support/Workstation.h"

#include <QApplication>
#include <gtest/gtest.h>

using namespace LedRepRules;

namespace {

const QDate From(2024, 4, 1);
const QDate To(2025, 3, 31);

// The first field with both this designer and this number gives the text. A field that was not
// handed over reads <unset>, so it cannot be mistaken for one handed over with an empty text.
QString fieldText(const ViewOutputs &o, const QString &designer, int n)
{
    for (const LedRepRules::Field &f : o.fields)
        if (f.designer == designer && f.number == n)
            return f.text;
    return QStringLiteral("<unset>");
}

}  // namespace

// The heading and key of each mode.
TEST(LedRepRulesTest, ModesGiveTheirHeadingAndKey)
{
    struct Case { const char *purpose, *heading, *key; bool groups; };
    const Case cases[] = {
        {"General Ledger", "General Ledger", "GLSimple", true},
        {"Summary Ledger", "Summary Ledger", "SumLed", true},
        {"Intcalc", "Interest Calculation", "Intcalc", true},
        {"Bank Book", "Bank Book Register", "BankBook", false},
        {"Cash Book", "Cash Book Register", "CashBook", false},
        {"DailyBank", "Daily Bank Book", "DailyBankCash", false},
        {"DailyCash", "Daily Cash Book", "DailyBankCash", false},
        {"J/V", "Journal Report", "J/V", true},
    };
    for (const Case &c : cases) {
        const Mode m = modeOf(QString::fromLatin1(c.purpose));
        EXPECT_EQ(m.heading, QString::fromLatin1(c.heading)) << c.purpose;
        EXPECT_EQ(reportKey(m.kind, false), QString::fromLatin1(c.key)) << c.purpose;
        EXPECT_EQ(m.showGroups, c.groups) << c.purpose;
    }
    EXPECT_EQ(reportKey(Kind::Summary, true), QStringLiteral("MonthlyLedger"));
    EXPECT_EQ(reportKey(Kind::General, true), QStringLiteral("GLSimple"));
    EXPECT_EQ(modeOf(QStringLiteral("Other")).kind, Kind::None);
}

TEST(LedRepRulesTest, ViewTextsOfTheModes)
{
    const ViewOutputs bank = viewOutputs(Kind::BankBook, From, To, false, {});
    EXPECT_EQ(fieldText(bank, "BCLedger", 4), QStringLiteral("'Range From Date : 01/04/2024  To Date : 31/03/2025'"));
    EXPECT_EQ(fieldText(bank, "BCLedger", 19), QStringLiteral("DateTime(2024,4,1,00,00,00)"));
    EXPECT_EQ(fieldText(bank, "BCLedger", 20), QStringLiteral("DateTime(2025,3,31,00,00,00)"));
    const ViewOutputs cash = viewOutputs(Kind::CashBook, From, To, false, {});
    EXPECT_EQ(fieldText(cash, "BCLedger", 4), QStringLiteral("<unset>"));
    EXPECT_EQ(fieldText(cash, "BCLedger", 19), QStringLiteral("DateTime(2024,4,1,00,00,00)"));
    // The three boxes land in fields 20, 21 and 27 in that order, and the empty second box must
    // arrive as 0, not as an empty text.
    const ViewOutputs interest = viewOutputs(Kind::Interest, From, To, false, {"9", "", "360"});
    EXPECT_EQ(fieldText(interest, "Intcalc", 18), QStringLiteral("Date(2024,4,1)"));
    EXPECT_EQ(fieldText(interest, "Intcalc", 24), QStringLiteral("Date(2025,3,31)"));
    EXPECT_EQ(fieldText(interest, "Intcalc", 20), QStringLiteral("9"));
    EXPECT_EQ(fieldText(interest, "Intcalc", 21), QStringLiteral("0"));
    EXPECT_EQ(fieldText(interest, "Intcalc", 27), QStringLiteral("360"));
    const ViewOutputs daily = viewOutputs(Kind::DailyCash, From, To, false, {});
    EXPECT_EQ(daily.repPeriod, QStringLiteral("From 01/04/2024 To 31/03/2025"));
    EXPECT_TRUE(daily.fields.empty());
    EXPECT_TRUE(viewOutputs(Kind::General, From, To, false, {}).fields.empty());
}

TEST(LedRepRulesTest, InterestChecksStopAtTheFirstNegativeBox)
{
    // The result is the index of the first box below zero, or -1 when there is none; an empty box
    // does not count as negative. With -2, -1 and -360 the answer is 0, since the search stops at
    // the first.
    EXPECT_EQ(firstNegativeInterestBox({"9", "9", "360"}), -1);
    EXPECT_EQ(firstNegativeInterestBox({"", "0", "0"}), -1);
    EXPECT_EQ(firstNegativeInterestBox({"9", "-1", "360"}), 1);
    EXPECT_EQ(firstNegativeInterestBox({"-2", "-1", "-360"}), 0);
    EXPECT_EQ(interestMessage(1), QStringLiteral("Please Insert Debit Interest Rate"));
}

TEST(LedRepRulesTest, TheMarkEntersTheStatementsEscaped)
{
    // A quote as the mark would end its SQL literal early unless escaped. The expected piece is
    // the mark behind a backslash, then a blank inside the literal; marked() below trims such
    // blanks.
    const QString s = markAllLedgers(QStringLiteral("'"), Kind::BankBook);
    EXPECT_TRUE(s.contains(QStringLiteral("'\\' ')"))) << s.toStdString();
    EXPECT_TRUE(s.endsWith(QStringLiteral(" where flgtype='B'")));
    // The percent sign passes two readers: the SQL literal turns the double backslash into one,
    // and LIKE then reads backslash-percent as a plain percent sign. Unescaped, the pattern would
    // match every ledger whose mark text is not null.
    const QString c = clearLedgerMarks(QStringLiteral("%"), Kind::CashBook);
    EXPECT_TRUE(c.contains(QStringLiteral("like '%\\\\%%'"))) << c.toStdString();
    EXPECT_TRUE(c.endsWith(QStringLiteral(" AND flgtype='C'")));
}

class FrmLedRepTest : public WorkstationTest {
protected:
    void SetUp() override
    {
        WorkstationTest::SetUp();
        // Answers through FormMode alone: Cancel, or empty for a completed look-up. It marks no
        // rows itself, so marks seen in Master come from the dialog or the seed data.
        setLookupOpener([this](const LookupRequest &, QWidget *) {
            ++lookups;
            FormMode = cancelLookup ? QStringLiteral("Cancel") : QString();
        });
        // ReportName is read when the report would be shown, and the lock is probed at that same
        // moment, because what counts is whether it is held while the report is composed.
        FrmLedRep::showReport = [this](const ReportOpener &, QWidget *, WorkTableLock *lock) {
            reports << ReportName;
            lockHeld = lock && lock->held();
        };
        MainConn.execute(QStringLiteral("delete from Master"));
        // One ledger each of type C, type B and no type. CASH already carries B, the mark of
        // another workstation, which the dialog must neither remove nor count as its own A.
        MainConn.execute(QStringLiteral(
            "insert into Master (AutoTrNo, AC_CODE, AC_NAME, FlgType, branchstr) values "
            "(1,'CASH','CASH','C','B'),(2,'HDFC','HDFC BANK','B',null),(3,'P1','PARTY','',null)"));
    }
    std::unique_ptr<FrmLedRep> open(const char *purpose)
    {
        // Set before the dialog is built, since the caption must already fit the mode on a dialog
        // that was never shown.
        ReportPurpose = QString::fromLatin1(purpose);
        return std::make_unique<FrmLedRep>(Conn, MainConn);
    }
    QStringList marked()
    {
        QStringList out;
        Recordset r = MainConn.openRecordset(QStringLiteral("select AC_CODE, branchstr from Master order by AutoTrNo"));
        for (; !r.eof(); r.moveNext())
            out << r.value(0).toString() + u'=' + r.value(1).toString().trimmed();
        return out;
    }
    int lookups = 0;
    bool cancelLookup = false;
    bool lockHeld = false;
    QStringList reports;
};

TEST_F(FrmLedRepTest, AllLedgersMarkTheLedgersOfTheMode)
{
    struct Case { const char *purpose; QStringList expected; const char *key; };
    const Case cases[] = {
        {"Cash Book", {"CASH=BA", "HDFC=", "P1="}, "CashBook"},
        {"Bank Book", {"CASH=B", "HDFC=A", "P1="}, "BankBook"},
        {"General Ledger", {"CASH=BA", "HDFC=A", "P1=A"}, "GLSimple"},
    };
    for (const Case &c : cases) {
        // The cases share one database. The first leaves A on CASH and the second expects CASH=B,
        // so this workstation's earlier mark must go even from ledgers the new mode does not list.
        reports.clear();
        auto w = open(c.purpose);
        w->LedAll->setValue(true);
        w->LedAll_Click();
        EXPECT_TRUE(w->CmdView_Click()) << c.purpose << messages->prompts().join(u'|').toStdString();
        EXPECT_EQ(marked(), c.expected) << c.purpose;  // another workstation's "B" is kept
        EXPECT_EQ(reports, QStringList{QString::fromLatin1(c.key)});
        EXPECT_TRUE(lockHeld) << "the report is composed under the work tables' lock";
    }
}

TEST_F(FrmLedRepTest, AllLedgersForcesAllGroups)
{
    auto w = open("General Ledger");
    w->CatSel->setValue(true);
    w->LedAll->setValue(true);
    w->LedAll_Click();
    EXPECT_TRUE(w->CatAll->value());
    EXPECT_FALSE(w->Frame4->isEnabled());
    w->LedSel_Click();
    EXPECT_TRUE(w->Frame4->isEnabled());
}

TEST_F(FrmLedRepTest, ACancelledGroupLookupPostsNothing)
{
    // Party 99 is no ledger, so its row can only stay if View leaves the ledger table alone. It
    // would vanish if the table were emptied before the look-up was answered.
    Conn.execute(QStringLiteral("truncate ledger"));
    Conn.execute(QStringLiteral("insert into ledger (PARTY, Debit) values (99, 1)"));
    auto w = open("General Ledger");
    w->CatSel->setValue(true);
    cancelLookup = true;
    EXPECT_FALSE(w->CmdView_Click());
    EXPECT_EQ(lookups, 1);
    EXPECT_TRUE(reports.isEmpty());
    EXPECT_EQ(Conn.scalar(QStringLiteral("select count(*) from ledger where PARTY=99")).toString(), QStringLiteral("1"));
    EXPECT_EQ(marked(), (QStringList{"CASH=B", "HDFC=", "P1="}));
}

TEST_F(FrmLedRepTest, AReversedPeriodIsRefused)
{
    struct Case { const char *purpose; int dayAfter; bool refused; };
    // The start lies dayAfter days behind the end date: 2 June against 1 June is refused, 1 June
    // against 1 June passes, so a period of one day is valid.
    const Case cases[] = {{"General Ledger", 1, true}, {"General Ledger", 0, false}, {"J/V", 1, true}, {"J/V", 0, false}};
    for (const Case &c : cases) {
        messages->clear();
        reports.clear();
        auto w = open(c.purpose);
        w->show();
        const bool journal = QString::fromLatin1(c.purpose) == QLatin1String("J/V");
        DatePicker *from = journal ? w->DTPicker3 : w->DTPicker1;
        DatePicker *to = journal ? w->DTPicker4 : w->DTPicker2;
        to->setValue(QDate(2024, 6, 1));
        from->setValue(QDate(2024, 6, 1).addDays(c.dayAfter));
        w->LedAll->setValue(true);
        w->CmdView_Click();
        if (c.refused) {
            EXPECT_EQ(messages->prompts(), QStringList{QStringLiteral("Starting Date Must Be Less than Ending Date...")});
            EXPECT_EQ(w->focusWidget(), from) << c.purpose;
            EXPECT_TRUE(reports.isEmpty());
        } else {
            EXPECT_EQ(reports.size(), 1) << c.purpose << messages->prompts().join(u'|').toStdString();
        }
    }
}

TEST_F(FrmLedRepTest, InterestBoxes)
{
    auto w = open("Intcalc");
    w->show();
    EXPECT_EQ(w->lblCaption->text(), QStringLiteral("Interest Calculation"));
    EXPECT_EQ(w->txt(2)->text(), QStringLiteral("360"));
    // Only box 1 is changed, so the refusal also shows that the opening value of box 0 is not
    // negative. The focus goes to the box the message is about.
    w->txt(1)->setText(QStringLiteral("-1"));
    EXPECT_FALSE(w->CmdView_Click());
    EXPECT_EQ(messages->prompts(), QStringList{QStringLiteral("Please Insert Debit Interest Rate")});
    EXPECT_EQ(w->focusWidget(), w->txt(1));
}

TEST_F(FrmLedRepTest, TheReconciliationListsMarkTheBanksAndHandTheirKey)
{
    struct Case { const char *purpose, *heading; };
    for (const Case &c : {Case{"Bank ReconC", "Bank Reconsilation List - Cleared"},
                          Case{"Bank ReconU", "Bank Reconsilation List - Uncleared"}}) {
        reports.clear();
        auto w = open(c.purpose);
        EXPECT_EQ(w->lblCaption->text(), QString::fromLatin1(c.heading));
        w->LedAll->setValue(true);
        w->LedAll_Click();
        EXPECT_TRUE(w->CmdView_Click()) << messages->prompts().join(u'|').toStdString();
        EXPECT_EQ(marked(), (QStringList{"CASH=B", "HDFC=A", "P1="})) << c.purpose;
        EXPECT_EQ(reports, QStringList{QString::fromLatin1(c.purpose)});
        EXPECT_TRUE(lockHeld) << "the list is composed under the work tables' lock";
        // The engine handed the run to the reconciliation builder: the bank's row alone.
        EXPECT_EQ(Conn.scalar(QStringLiteral("select count(*) from tempmast")).toInt(), 1);
        EXPECT_EQ(Conn.scalar(QStringLiteral("select party from tempmast")).toInt(), 2);
    }
}
