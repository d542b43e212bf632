/*
 * Opens the outstanding-reports dialog for debtors, creditors or ageing, drives it with clicks and
 * key presses, and checks what it left in the database and what it handed to the viewer. The
 * fixture replaces two process-wide hooks, the lookup opener and DtAskRepo::showReport, so a click
 * on CmdView runs from the dialog through the Ledger work table into the replacement viewer, which
 * binds the report key and appends a Shown record. Tests then read shown, Ledger, Master and the
 * report registry. Control also passes through globals such as ReportPurpose, ReportName and
 * FormMode, so ReportPurpose has to be set before a dialog is constructed.
 */
#include "common/Globals.h"
#include "common/WorkTableLock.h"
#include "lookup/Hourglass.h"
#include "lookup/LookupHandover.h"
#include "platform/controls/CheckBox.h"
#include "platform/controls/CommandButton.h"
#include "platform/controls/DatePicker.h"
#include "platform/controls/Frame.h"
#include "platform/controls/Label.h"
#include "platform/controls/OptionButton.h"
#include "platform/controls/TextBox.h"
#include "platform/db/DbError.h"
#include "platform/db/Recordset.h"
#include "platform/report/ReportDesigner.h"
#include "platform/report/ReportRegistry.h"
#include "platform/report/ReportRenderer.h"
#include "reports/ProgramReports.h"
#include "reports/ReportKeys.h"
#include "reports/outstanding/DtAskRepo.h"
#include "tests/support/LongRunWait.h"
#include "tests/support/WidgetDriver.h"
#include "tests/support/Workstation.h"

#include <QApplication>
#include <QProcess>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Turns a composed report into plain text by writing a PDF and reading it back through the
// external pdftotext program. The PDF and a picture of the first page stay in the artifacts folder
// under the given name, where a person can look at them after a failure.
QString pdfText(const ReportDocument &doc, const QString &file)
{
    const QString pdf = WidgetDriver::artifactsFolder() + u'/' + file + QStringLiteral(".pdf");
    ReportRenderer::writePdf(doc, pdf);
    ReportRenderer::pageImage(doc, 0, 60).save(WidgetDriver::artifactsFolder() + u'/' + file + QStringLiteral(".png"));
    QProcess text;
    // The -layout switch keeps the horizontal position of the text, which the column comparison in
    // TheAgeingReportAsPrinted depends on. The final dash sends the text to standard output
    // instead of a file.
    text.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    text.waitForFinished(30000);
    return QString::fromUtf8(text.readAllStandardOutput());
}

// A snapshot taken inside the viewer hook. The lock, the status text and the cursor change again
// once the dialog's click handler goes on, so they have to be copied at that moment and not read
// after the click.
struct Shown {
    QString key;
    bool lockHeld = false;
    QString text;                   // the report as printed, when composed
    std::map<int, QString> fields;  // the designer's formula fields as the viewer found them
    QString selection;
    QString status;     // the main window's status text while the register was built
    bool hourglass = false;
};

class DtAskRepoTest : public WorkstationTest {
protected:
    void SetUp() override
    {
        // The base class is set up before the hooks are replaced and torn down after they are
        // restored, so the replacements live entirely within its lifetime.
        WorkstationTest::SetUp();
        // Designers stay in the registry after a run, with the formula texts and suppressed
        // sections they were given. Clearing it keeps one test from reading what an earlier one
        // bound.
        ProgramReports::registry().clear();
        WorkTableLock::setWaitSeconds(20);
        CompPhone = QStringLiteral("0261-2345678");
        for (const char *t : {"Master", "A_Mast", "B_Mast", "mast_trm"})
            MainConn.execute(QStringLiteral("DELETE FROM ") + QLatin1String(t));
        Conn.execute(QStringLiteral("TRUNCATE TABLE Ledger"));
        Conn.execute(QStringLiteral("DELETE FROM PendLetter"));
        // The four ledgers cover the states a mark can be in before a run: NULL, another mark
        // alone, this workstation's "A" alone, and both together. The FLGTYPE values differ so
        // that a run for debtors can be told from one that marks everything.
        MainConn.execute(QStringLiteral(
            "INSERT INTO Master (AutoTrNo, AC_CODE, AC_NAME, FLGTYPE, branchstr) VALUES "
            "(11, 'D1', 'MEHTA STORES', 'R', NULL), (12, 'D2', 'SHAH AND SONS', 'R', 'B'), "
            "(21, 'C1', 'PATEL SUPPLY', 'P', 'A'), (31, 'BANK', 'STATE BANK', 'B', 'AB')"));
        // Replaces the lookup window. It notes which lookup was asked for, then either reports a
        // cancel through FormMode and leaves the marks alone, or acts as if the operator had
        // picked ledger 21.
        savedLookup = setLookupOpener([this](const LookupRequest &r, QWidget *) {
            lookups << r.kind;
            if (cancelLookup) {
                FormMode = QStringLiteral("Cancel");
                return;
            }
            FormMode.clear();
            // Taking "A" out of every row first leaves ledger 21 as the sole holder of the mark,
            // and holding it once, whatever an earlier run had marked.
            MainConn.execute(QStringLiteral("UPDATE Master SET branchstr = REPLACE(branchstr, 'A', '')"));
            // CONCAT gives NULL when one of its arguments is NULL, so IFNULL is needed for a
            // ledger that was never marked.
            MainConn.execute(QStringLiteral("UPDATE Master SET branchstr = CONCAT(IFNULL(branchstr, ''), 'A') WHERE AutoTrNo = 21"));
        });
        savedReport = DtAskRepo::showReport;
        // Replaces the viewer. It reads the global state first, then binds the key as the program
        // would, and adds the record last, so shown.size() is still the number of earlier reports
        // when it goes into the PDF's name: outstanding-0, then outstanding-1.
        DtAskRepo::showReport = [this](const ReportOpener &opener, QWidget *, WorkTableLock *lock) {
            Shown s;
            s.key = ReportName;
            s.status = Hourglass::statusText();
            s.hourglass = QApplication::overrideCursor() != nullptr;
            // The lock has to be confirmed twice: by the object the dialog passed in and by asking
            // through Conn about the Ledger table. A null lock counts as not held.
            s.lockHeld = lock && lock->held() && WorkTableLock::heldBy(Conn, MasterDbName, QStringLiteral("Ledger"));
            // A key that binds to no designer still leaves a record with its key, lock and status,
            // but with no fields, selection or text.
            if (ReportDesigner *d = ReportKeys::bind(ReportName, ProgramReports::registry(), opener)) {
                // Formula fields are numbered from 1, so the last one is included in the loop.
                for (int n = 1; n <= d->formulaFieldCount(); ++n)
                    s.fields[n] = d->formulaField(n).text();
                s.selection = d->recordSelectionFormula();
                if (compose)
                    s.text = pdfText(d->compose(), QStringLiteral("outstanding-") + QString::number(shown.size()));
            }
            shown.push_back(s);
        };
    }
    // Both hooks outlive the fixture and the replacements capture this. Leaving them in place
    // would have a later test call into a destroyed object.
    void TearDown() override
    {
        DtAskRepo::showReport = savedReport;
        setLookupOpener(savedLookup);
        WorkstationTest::TearDown();
    }
    // Builds and shows the dialog for one purpose. ReportPurpose comes first because the captions
    // and visible boxes follow from it. Waiting for the window to become active matters for the
    // tests that send keys or look at the focus. The check is an EXPECT because a gtest ASSERT
    // cannot be used in a function that returns a value.
    std::unique_ptr<DtAskRepo> open(const char *purpose)
    {
        ReportPurpose = QString::fromLatin1(purpose);
        auto w = std::make_unique<DtAskRepo>(Conn, MainConn);
        w->show();
        w->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(w.get()));
        return w;
    }
    // Lists the ledgers as code=marks in AutoTrNo order, so one comparison covers the whole table.
    // A NULL mark reads as empty text, which gives "C1=" for an unmarked ledger.
    QStringList marks()
    {
        QStringList out;
        Recordset r = MainConn.openRecordset(QStringLiteral("select AC_CODE, branchstr from Master order by AutoTrNo"));
        for (; !r.eof(); r.moveNext())
            out << r.value(0).toString() + u'=' + r.value(1).toString().trimmed();
        return out;
    }
    // Near the left edge, where a check box has its box and caption.

    QStringList lookups;
    bool cancelLookup = false;
    // Off by default, because composing goes through a PDF and an external program. Tests that
    // look at keys, fields or rows do without it.
    bool compose = false;
    std::vector<Shown> shown;
    LookupOpener savedLookup;
    std::function<void(const ReportOpener &, QWidget *, WorkTableLock *)> savedReport;
};

TEST_F(DtAskRepoTest, EachEntryLaysTheDialogOut)
{
    auto d = open("D");
    EXPECT_EQ(d->lblCaption->text(), QStringLiteral("Out Standing Reports - Debtors "));
    EXPECT_EQ(d->Label4->text(), QStringLiteral("Debetors :"));
    EXPECT_TRUE(d->Option6->value());
    EXPECT_EQ(d->DTPicker3->value(), QDate::currentDate());
    EXPECT_TRUE(d->Check2->isVisible());
    EXPECT_FALSE(d->Command1->isVisible());
    EXPECT_FALSE(d->Option3->isVisible());
    EXPECT_FALSE(d->Option4->isVisible());
    EXPECT_EQ(YearRangeText, QStringLiteral("2024-2025"));

    auto c = open("C");
    EXPECT_EQ(c->lblCaption->text(), QStringLiteral("Out Standing Reports - Creditors "));
    EXPECT_EQ(c->Label4->text(), QStringLiteral("Creditors :"));

    auto a = open("Aging");
    EXPECT_EQ(a->lblCaption->text(), QStringLiteral("Aging Report"));
    EXPECT_EQ(a->Label4->text(), QStringLiteral("Debtors"));
    EXPECT_TRUE(a->Command1->isVisible());
    for (CheckBox *hidden : {a->Check1, a->Check2, a->Sum, a->Check3})
        EXPECT_FALSE(hidden->isVisible()) << hidden->text().toStdString();
    // Hidden does not mean off: in the ageing layout Check1 is out of sight yet still ticked.
    EXPECT_EQ(a->Check1->value(), 1);
}

// Pins how the boxes depend on one another. Check2 is up from the start and stays up after the
// first click on Check1; it goes after the second. Ticking Check2 takes Sum and Check3 away.
TEST_F(DtAskRepoTest, TheRegisterBoxesShowAndHideEachOther)
{
    auto d = open("D");
    WidgetDriver::clickBox(d->Check1);
    EXPECT_TRUE(d->Check2->isVisible());
    WidgetDriver::clickBox(d->Check2);
    EXPECT_FALSE(d->Sum->isVisible());
    EXPECT_FALSE(d->Check3->isVisible());
    WidgetDriver::clickBox(d->Check2);
    WidgetDriver::clickBox(d->Check1);
    EXPECT_FALSE(d->Check2->isVisible());
    // "Summary" hides "Monthly Summary" when the operator moves on from it.
    d->Sum->setFocus();
    // Space toggles the box and Tab takes the focus off it. Both keys are needed, since the change
    // in Check3 is tied to leaving Sum.
    QTest::keyClick(d->Sum, Qt::Key_Space);
    QTest::keyClick(d->Sum, Qt::Key_Tab);
    EXPECT_FALSE(d->Check3->isVisible());
    d->Sum->setFocus();
    QTest::keyClick(d->Sum, Qt::Key_Space);
    QTest::keyClick(d->Sum, Qt::Key_Tab);
    EXPECT_TRUE(d->Check3->isVisible());
}

// Walks the slab boxes with Enter alone and follows the arithmetic. A To is its From plus 15, and
// the next From is that To plus 1: 0 to 15, 16 to 31, 32 to 47, 48 to 63. The open-ended slab then
// starts at 63 + 1 = 64. The slabs set at load are different ones, ending in 46 to 60.
TEST_F(DtAskRepoTest, EnterThroughTheSlabBoxes)
{
    auto a = open("Aging");
    // Before the slab frame the members hold the slabs set at load.
    EXPECT_EQ(a->controlText(QStringLiteral("Fs4")), QStringLiteral("46"));
    EXPECT_EQ(a->controlText(QStringLiteral("Ts4")), QStringLiteral("60"));
    // The answer is queued before the click, since a question raised by the click has to find it
    // waiting.
    messages->queueAnswer(Msg::Yes);
    WidgetDriver::clickBox(a->Command1);
    ASSERT_TRUE(a->Frame13->isVisible());
    EXPECT_EQ(a->Label30->text(), QStringLiteral("60"));
    ASSERT_TRUE(WidgetDriver::waitUntil([&] { return a->focusWidget() == a->Text1(0); }));
    // The focus widget is fetched anew for each key, because Enter moves on to the next box.
    for (int i = 0; i < 8; ++i)
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    const char *expected[8] = {"0", "15", "16", "31", "32", "47", "48", "63"};
    const char *members[8] = {"Fs1", "Ts1", "Fs2", "Ts2", "Fs3", "Ts3", "Fs4", "Ts4"};
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(a->Text1(i)->text(), QString::fromLatin1(expected[i])) << i;
        EXPECT_EQ(a->controlText(QString::fromLatin1(members[i])), QString::fromLatin1(expected[i])) << members[i];
    }
    EXPECT_EQ(a->Label30->text(), QStringLiteral("64"));
    EXPECT_EQ(DtAskRepo::Above, 64);

    // A To below its From: refused, emptied, and the focus stays.
    a->Text1(0)->setFocus();
    a->Text1(0)->setText(QStringLiteral("10"));
    // Enter accepts 10 and moves to the To box, which holds "15". Two backspaces empty it and 5 is
    // typed, so the slab would run from 10 to 5.
    QTest::keyClick(a->Text1(0), Qt::Key_Return);
    QTest::keyClick(a->Text1(1), Qt::Key_Backspace);
    QTest::keyClick(a->Text1(1), Qt::Key_Backspace);
    QTest::keyClicks(a->Text1(1), QStringLiteral("5"));
    messages->clear();
    QTest::keyClick(a->Text1(1), Qt::Key_Return);
    EXPECT_EQ(messages->prompts(), QStringList{QStringLiteral("Enter Proper Value.....")});
    EXPECT_EQ(a->Text1(1)->text(), QString());
    EXPECT_EQ(a->focusWidget(), a->Text1(1));
    // The refused value did not travel on: the next From still holds the 16 worked out in the
    // first walk.
    EXPECT_EQ(a->Text1(2)->text(), QStringLiteral("16"));
    // An empty box: refused, the focus stays.
    messages->clear();
    QTest::keyClick(a->Text1(1), Qt::Key_Return);
    EXPECT_EQ(messages->prompts(), QStringList{QStringLiteral("Can't Keep Blank........")});
    EXPECT_EQ(a->focusWidget(), a->Text1(1));
}

TEST_F(DtAskRepoTest, ExitSetsTheFlagAndEscDoesNot)
{
    DtAskRepo::flgExit = 0;
    auto d = open("D");
    // The key goes to whichever widget has the focus, as it would from a keyboard, or to the
    // dialog itself if none has it.
    QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : d.get(), Qt::Key_Escape);
    EXPECT_TRUE(WidgetDriver::waitUntil([&] { return !d->isVisible(); }));
    EXPECT_EQ(DtAskRepo::flgExit, 0);
    auto e = open("D");
    WidgetDriver::clickBox(e->CmdExit);
    EXPECT_FALSE(e->isVisible());
    EXPECT_EQ(DtAskRepo::flgExit, 1);
    // flgExit is static and would carry the 1 over into later tests.
    DtAskRepo::flgExit = 0;
}

// Viewing all debtors rewrites the marks from the ledgers' kind. "A" is taken out wherever it
// stood and appended to the two ledgers of type R: NULL becomes A, B becomes BA, A becomes empty
// and AB becomes B.
TEST_F(DtAskRepoTest, DebtorsOfAllMarkExactlyTheReceivableLedgers)
{
    MainConn.execute(QStringLiteral("INSERT INTO A_Mast (autotrno, bill_no, bill_date, party, bill_amt, rec_amt, purcflag) VALUES "
                                    "('24S0000001', 'A0001', '2024-01-01', 11, 1000, 0, 0)"));
    auto d = open("D");
    d->DTPicker3->setValue(QDate(2024, 1, 5));
    WidgetDriver::clickBox(d->CmdView);
    // An ASSERT, because shown[0] is read below. The prompts are printed on failure, as a refused
    // run explains itself in a message box.
    ASSERT_EQ(shown.size(), 1u) << messages->prompts().join(u'|').toStdString();
    // Another workstation's "B" stays; the bank loses this one's mark.
    EXPECT_EQ(marks(), (QStringList{"D1=A", "D2=BA", "C1=", "BANK=B"}));
    EXPECT_EQ(d->PartyKind, QStringLiteral("R"));
    EXPECT_EQ(shown[0].key, QStringLiteral("OutStandTemp"));
    EXPECT_TRUE(shown[0].lockHeld) << "the register is read under Ledger's lock";
    EXPECT_FALSE(WorkTableLock::heldBy(Conn, MasterDbName, QStringLiteral("Ledger")));
    EXPECT_EQ(shown[0].fields[20], QStringLiteral("'A'"));
    EXPECT_EQ(shown[0].fields[21], QStringLiteral("DateTime(2024,1,5,00,00,00)"));
    EXPECT_EQ(shown[0].fields[3], QStringLiteral("'Shree Ganesh Traders'"));
    EXPECT_EQ(shown[0].fields[15], QStringLiteral("'Selected'"));
    EXPECT_EQ(DtAskRepo::Str1, QStringLiteral(" Outstanding Bill Register  Report As On 05/01/2024"));
    // The key and the designer are spelled differently: OutStandTemp is the report key,
    // OutstandTemp the name the registry is asked for.
    EXPECT_TRUE(ProgramReports::registry().designer(QStringLiteral("OutstandTemp")).sectionSuppressed(QStringLiteral("Section14")));
    EXPECT_EQ(Conn.scalar(QStringLiteral("SELECT COUNT(*) FROM Ledger WHERE party = 11")).toInt(), 1);
}

// The register's wait is told: the hourglass and the main window's status text
// while it is built, the arrow and the panel's own text again when the report
// is shown.
TEST_F(DtAskRepoTest, TheWaitIsShownWhileTheRegisterIsBuilt)
{
    LongRunWait wait;
    auto d = open("D");
    d->DTPicker3->setValue(QDate(2024, 1, 5));
    // The watch begins after the dialog is open, so what it catches is an insert made by the run
    // itself.
    wait.watch(MainConn, QStringLiteral("INSERT INTO"));
    WidgetDriver::clickBox(d->CmdView);
    ASSERT_EQ(shown.size(), 1u) << messages->prompts().join(u'|').toStdString();
    // Without a caught statement the status and hourglass read below would say nothing about the
    // run, so the test stops here.
    ASSERT_TRUE(wait.seen());
    EXPECT_EQ(wait.status(), QStringLiteral("Preparing the outstanding bills, please wait ..."));
    EXPECT_TRUE(wait.hourglass());
    // The viewer comes up with the arrow and the panel's own text.
    EXPECT_EQ(shown[0].status, QStringLiteral("User : Admin"));
    EXPECT_FALSE(shown[0].hourglass);
    EXPECT_EQ(wait.panelText(), QStringLiteral("User : Admin"));
    EXPECT_FALSE(LongRunWait::hourglassNow());
}

// Checks which report key wins for a combination of boxes. The dialog stays open between the two
// views, so Sum, clicked once, is still ticked for the second.
TEST_F(DtAskRepoTest, TheKeysOfTheRegisterBoxes)
{
    MainConn.execute(QStringLiteral("INSERT INTO A_Mast (autotrno, bill_no, bill_date, party, bill_amt, rec_amt, purcflag) VALUES "
                                    "('24S0000001', 'A0001', '2024-01-01', 11, 1000, 400, 0)"));
    Conn.execute(QStringLiteral("INSERT INTO PendLetter (Header, Footer) VALUES ('Kindly pay', 'Thanking you')"));
    auto d = open("D");
    d->DTPicker3->setValue(QDate(2024, 1, 31));
    // Summary first, then the letter: the letter wins.
    WidgetDriver::clickBox(d->Sum);
    WidgetDriver::clickBox(d->Check1);
    WidgetDriver::clickBox(d->Check2);
    WidgetDriver::clickBox(d->CmdView);
    // Summary with the monthly summary: the summary's key over monthly rows.
    WidgetDriver::clickBox(d->Check2);
    WidgetDriver::clickBox(d->Check3);
    WidgetDriver::clickBox(d->CmdView);
    ASSERT_EQ(shown.size(), 2u) << messages->prompts().join(u'|').toStdString();
    EXPECT_EQ(shown[0].key, QStringLiteral("OutStandPend"));
    // The letter's selection leaves out rows with AdvPay 1, while the summary below selects by the
    // mark alone. The texts are compared exactly, leading blank included.
    EXPECT_EQ(shown[0].selection, QStringLiteral(" {Ledger.AdvPay} <> 1 And  'A' in {Master.BranchStr}"));
    EXPECT_EQ(shown[1].key, QStringLiteral("OutStandSum"));
    EXPECT_EQ(shown[1].selection, QStringLiteral("'A' in {Master.BranchStr}"));
    EXPECT_EQ(shown[1].fields[19], QStringLiteral("DateTime(2024,1,31,00,00,00)"));
    EXPECT_EQ(DtAskRepo::Str1, QStringLiteral(" Outstanding Bill Register Summary Report As On 31/01/2024"));
    // The monthly row: what is still to come on the bill.
    EXPECT_EQ(Conn.scalar(QStringLiteral("SELECT rec_amt FROM Ledger WHERE autotrno = '24S0000001'")).toString(),
              QStringLiteral("600.00"));
    EXPECT_EQ(Conn.scalar(QStringLiteral("SELECT Header FROM PendLetter ORDER BY Autotrno DESC LIMIT 1")).toString(), QStringLiteral("Kindly pay"));
}

// The row for party 99 is planted to show that a cancelled lookup stops the run before Ledger is
// emptied. The same dialog is then viewed again with a pick, which proves that the cancel left it
// usable.
TEST_F(DtAskRepoTest, ACancelledLookupShowsNothingAndKeepsLedger)
{
    Conn.execute(QStringLiteral("INSERT INTO Ledger (party, debit) VALUES (99, 1)"));
    auto c = open("C");
    WidgetDriver::clickBox(c->Option7);
    cancelLookup = true;
    WidgetDriver::clickBox(c->CmdView);
    EXPECT_EQ(lookups, QStringList{QStringLiteral("MASTER")});
    EXPECT_TRUE(shown.empty());
    EXPECT_EQ(Conn.scalar(QStringLiteral("SELECT COUNT(*) FROM Ledger WHERE party = 99")).toInt(), 1);
    EXPECT_EQ(c->focusWidget(), c->CmdView);

    // Picked: the creditor the lookup marked, its purchase bill.
    cancelLookup = false;
    // One purchase bill and one sales bill for the same ledger. A creditors' run takes the bill
    // with purcflag 1, so a single number comes back from Ledger.
    MainConn.execute(QStringLiteral("INSERT INTO A_Mast (autotrno, bill_no, bill_date, party, bill_amt, rec_amt, purcflag) VALUES "
                                    "('24P0000001', 'P1', '2024-01-01', 21, 500, 0, 1), ('24S0000001', 'S1', '2024-01-01', 21, 700, 0, 0)"));
    WidgetDriver::clickBox(c->CmdView);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(Conn.scalar(QStringLiteral("SELECT GROUP_CONCAT(autotrno) FROM Ledger")).toString(), QStringLiteral("24P0000001"));
}

TEST_F(DtAskRepoTest, AFailedBuildShowsAMessageAndFreesTheLock)
{
    MainConn.execute(QStringLiteral("INSERT INTO A_Mast (autotrno, bill_no, bill_date, party, bill_amt, rec_amt, purcflag) VALUES "
                                    "('24S0000001', 'A0001', '2024-01-01', 11, 1000, 0, 0)"));
    auto d = open("D");
    // The server goes away once the bills are written.
    int inserts = 0;
    MainConn.setBeforeStatementHook([&](const QString &sql) {
        // The counter moves only for statements that begin with INSERT INTO. The first goes
        // through and the second throws, which puts the failure in the middle of the build, after
        // rows have been written.
        if (sql.startsWith(QLatin1String("INSERT INTO")) && ++inserts == 2)
            throw DbError(DbError::GeneralFailure, QStringLiteral("connection lost"));
    });
    WidgetDriver::clickBox(d->CmdView);
    // The hook refers to a local variable and would go on throwing or counting, so it is removed
    // before the checks.
    MainConn.setBeforeStatementHook({});
    EXPECT_TRUE(shown.empty());
    EXPECT_EQ(Conn.scalar(QStringLiteral("SELECT COUNT(*) FROM Ledger")).toInt(), 0) << "no half-built register";
    ASSERT_EQ(messages->prompts().size(), 1);
    EXPECT_TRUE(messages->prompts().at(0).startsWith(QStringLiteral("The report could not be prepared")));
    EXPECT_FALSE(WorkTableLock::heldBy(Conn, MasterDbName, QStringLiteral("Ledger")));
}

TEST_F(DtAskRepoTest, TheAgeingBindingHandsTheSlabsAndTheDate)
{
    auto a = open("Aging");
    a->DTPicker3->setValue(QDate(2024, 3, 31));
    WidgetDriver::clickBox(a->CmdView);
    ASSERT_EQ(shown.size(), 1u) << messages->prompts().join(u'|').toStdString();
    const Shown &s = shown[0];
    EXPECT_EQ(s.key, QStringLiteral("AgingRpt"));
    // With the slabs untouched, fields 9 to 12 carry the From values, 14 to 17 the To values, and
    // 13 the figure the dialog shows as its upper limit, 60.
    const std::map<int, const char *> expected = {{9, "0"},   {10, "16"}, {11, "31"}, {12, "46"}, {13, "60"},
                                                  {14, "15"}, {15, "30"}, {16, "45"}, {17, "60"}, {8, "''"},
                                                  {23, "DateTime(2024,3,31,00,00,00)"}, {7, "'Selected'"},
                                                  {6, "'2024-2025'"}};
    for (const auto &[n, text] : expected)
        EXPECT_EQ(s.fields.at(n), QString::fromLatin1(text)) << "field " << n;
    EXPECT_EQ(DtAskRepo::Str1, QStringLiteral(" Aging Report As On 31/03/2024"));
    ReportDesigner &d = ProgramReports::registry().designer(QStringLiteral("AgingRpt"));
    EXPECT_TRUE(d.sectionSuppressed(QStringLiteral("GroupFooterSection1")));
    EXPECT_FALSE(d.sectionSuppressed(QStringLiteral("Section8")));
}

// A bill of 1000.00 on 01/01/2024, 600.00 received with 50.00 kasar on 20/01.
TEST_F(DtAskRepoTest, TheAgeingReportAsPrinted)
{
    compose = true;
    // The bill's rec_amt of 650 is the 600 received plus the 50 allowed. The dated rows below
    // carry the same sums, so a report as on an earlier day can leave them out.
    MainConn.execute(QStringLiteral("INSERT INTO A_Mast (autotrno, bill_no, bill_date, party, bill_amt, rec_amt, purcflag) VALUES "
                                    "('24S0000001', 'A0001', '2024-01-01', 11, 1000, 650, 0)"));
    MainConn.execute(QStringLiteral("INSERT INTO mast_trm (mauto, autotrno, code, amount, tr_no, typetra, tr_date, modepay) VALUES "
                                    "('24B0000001001', '24B0000001', 11, 600, '1', 'BR', '2024-01-20', '')"));
    MainConn.execute(QStringLiteral("INSERT INTO B_Mast (Autotrno, trsubtrno, bautotrno, party, tr_date, plflag, rec_amt, tdsamt, "
                                    "kapatamt) VALUES ('24B0000001', '24B0000001001', '24S0000001', 11, '2024-01-20', 'P', 600, 0, 50)"));
    auto a = open("Aging");
    // On 31/01 the bill is 30 days old and 1000 - 600 - 50 = 350 is due, in slab 16-30. On 15/01
    // it is 14 days old and the receipt of 20/01 has not happened yet, so the full 1000 stands in
    // 0-15.
    for (const QDate &asOn : {QDate(2024, 1, 31), QDate(2024, 1, 15)}) {
        a->DTPicker3->setValue(asOn);
        WidgetDriver::clickBox(a->CmdView);
    }
    ASSERT_EQ(shown.size(), 2u) << messages->prompts().join(u'|').toStdString();
    // The amount stands under the heading of its slab.
    auto column = [](const QString &text, const QString &amount, const QString &heading) {
        // Compares right edges, where an amount and its heading line up. The last occurrence in
        // the bill's line is taken, because the same figure can also be printed further left. A
        // value of -1 means not found and makes the result false; two characters of drift are
        // allowed.
        int amountEnd = -1, headingEnd = -1;
        for (const QString &line : text.split(u'\n')) {
            if (line.contains(QStringLiteral("A0001")) && line.contains(amount))
                amountEnd = int(line.lastIndexOf(amount) + amount.size());
            if (headingEnd < 0 && line.contains(heading))
                headingEnd = int(line.indexOf(heading) + heading.size());
        }
        return amountEnd > 0 && headingEnd > 0 && std::abs(amountEnd - headingEnd) <= 2;
    };
    EXPECT_TRUE(shown[0].text.contains(QStringLiteral("Aging Report As On 31/01/2024"))) << shown[0].text.toStdString();
    EXPECT_TRUE(column(shown[0].text, QStringLiteral("350.00"), QStringLiteral("16-30"))) << shown[0].text.toStdString();
    EXPECT_TRUE(column(shown[1].text, QStringLiteral("1000.00"), QStringLiteral("0-15"))) << shown[1].text.toStdString();
    EXPECT_TRUE(shown[1].text.contains(QStringLiteral("MEHTA STORES")));
    // The last column starts a day after the last slab, as the dialog's "Range Above" says.
    EXPECT_TRUE(shown[1].text.contains(QStringLiteral("61 & Above"))) << shown[1].text.toStdString();
}

// The register, its monthly summary and the letter, as printed from the rows of one run.
TEST_F(DtAskRepoTest, TheRegistersAsPrinted)
{
    compose = true;
    Conn.execute(QStringLiteral("DELETE FROM mycomp WHERE AutoTrNo = %1").arg(YearDb.mid(1, 3).toInt()));
    Conn.execute(QStringLiteral("INSERT INTO mycomp (AutoTrNo, Ac_Name) VALUES (%1, 'Shree Ganesh Traders')").arg(YearDb.mid(1, 3).toInt()));
    MainConn.execute(QStringLiteral("INSERT INTO A_Mast (autotrno, bill_no, bill_date, party, bill_amt, rec_amt, purcflag) VALUES "
                                    "('24S0000001', 'A0001', '2024-01-01', 11, 1000, 650, 0), "
                                    "('24S0000002', 'A0002', '2024-02-10', 11, 300, 0, 0)"));
    // The first receipt is tied to bill A0001 by the B_Mast row below. The second, of 250, has no
    // such row and so has to appear as an advance.
    MainConn.execute(QStringLiteral("INSERT INTO mast_trm (mauto, autotrno, code, amount, tr_no, typetra, tr_date, modepay) VALUES "
                                    "('24B0000001001', '24B0000001', 11, 600, '1', 'BR', '2024-01-20', ''), "
                                    "('24B0000002001', '24B0000002', 11, 250, '2', 'BR', '2024-01-25', '')"));
    MainConn.execute(QStringLiteral("INSERT INTO B_Mast (Autotrno, trsubtrno, bautotrno, party, tr_date, plflag, rec_amt, tdsamt, "
                                    "kapatamt) VALUES ('24B0000001', '24B0000001001', '24S0000001', 11, '2024-01-20', 'P', 600, 0, 50)"));
    Conn.execute(QStringLiteral("INSERT INTO PendLetter (Header, Footer) VALUES ('Kindly pay the bills below', 'Thanking you')"));
    auto d = open("D");
    d->DTPicker3->setValue(QDate(2024, 1, 31));
    // Three views from one dialog: the plain register, the monthly summary with Check3, then the
    // letter with Check3 off again and Check1 and Check2 on. The order fixes which entry of shown
    // is which.
    WidgetDriver::clickBox(d->CmdView);
    WidgetDriver::clickBox(d->Check3);
    WidgetDriver::clickBox(d->CmdView);
    WidgetDriver::clickBox(d->Check3);
    WidgetDriver::clickBox(d->Check1);
    WidgetDriver::clickBox(d->Check2);
    WidgetDriver::clickBox(d->CmdView);
    ASSERT_EQ(shown.size(), 3u) << messages->prompts().join(u'|').toStdString();
    const QString &reg = shown[0].text;
    // As on 31/01: the January bill less 600 and 50, the February bill not yet.
    EXPECT_TRUE(reg.contains(QStringLiteral("350.00"))) << reg.toStdString();
    EXPECT_FALSE(reg.contains(QStringLiteral("A0002"))) << reg.toStdString();
    EXPECT_TRUE(reg.contains(QStringLiteral("Advances"))) << reg.toStdString();
    EXPECT_TRUE(reg.contains(QStringLiteral("250.00"))) << "the unadjusted receipt, an advance";
    const QString &monthly = shown[1].text;
    EXPECT_TRUE(monthly.contains(QStringLiteral("January 2024"))) << monthly.toStdString();
    EXPECT_TRUE(monthly.contains(QStringLiteral("350.00"))) << monthly.toStdString();
    const QString &letter = shown[2].text;
    EXPECT_TRUE(letter.contains(QStringLiteral("Kindly pay the bills below"))) << letter.toStdString();
    EXPECT_TRUE(letter.contains(QStringLiteral("Thanking you")));
    // The letter also carries 300.00, the February bill that the register as on 31/01 leaves out.
    EXPECT_TRUE(letter.contains(QStringLiteral("350.00")) && letter.contains(QStringLiteral("300.00"))) << letter.toStdString();
}

}  // namespace
