// The second report dialog as the operator works it: each mode's group, title,
// buttons, values and focus order; Exit and Esc; the To date's lower bound; the
// code boxes' Enter and F10; View of the form registers, the groupwise balance
// sheet and the merges through the keys and clicks of the window.

#include "common/Globals.h"
#include "lookup/LookupHandover.h"
#include "lookup/LookupKinds.h"
#include "platform/controls/CheckBox.h"
#include "platform/controls/CommandButton.h"
#include "platform/controls/DatePicker.h"
#include "platform/controls/Frame.h"
#include "platform/controls/Label.h"
#include "platform/controls/OptionButton.h"
#include "platform/controls/TextBox.h"
#include "platform/db/Connection.h"
#include "platform/report/ReportDesigner.h"
#include "platform/report/ReportDocument.h"
#include "platform/report/ReportRegistry.h"
#include "reports/ProgramReports.h"
#include "reports/ReportKeys.h"
#include "common/WorkTableLock.h"
#include "reports/secondreport/FrmReport1.h"
#include "reports/secondreport/FrmReport1Rules.h"
#include "tests/reports/OperatorPicks.h"
#include "tests/support/LayoutCheck.h"
#include "tests/support/ReportPrintout.h"
#include "tests/support/WidgetDriver.h"
#include "tests/support/Workstation.h"

#include <QApplication>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// The frames of which a mode shows one at most. FrameNegLed and FrameCategory are left out, as
// they are used along with Frame12 and are checked against each other.
const char *const Groups[] = {"Frame12", "GroupwiseBalFrame", "FramePurAudit", "FramePurSaleChklist", "FrameIssRec",
                              "Frame2", "Frame3"};

}  // namespace

// Opens the dialog as a window and replaces what it would hand to others: the report hook notes
// the key in keys, and the look-up opener answers from pick, pickCode and cancelLookup. A test
// sets those fields before it clicks View, then reads keys, bound, requests, the prompts and the
// tables.
class FrmReport1Test : public WorkstationTest {
protected:
    void SetUp() override
    {
        WorkstationTest::SetUp();
        // Designers in the registry keep the titles, formulas and hidden objects that the last
        // View set, so one left by an earlier test could make a check pass or fail wrongly.
        ProgramReports::registry().clear();
        RepSub = 0;
        savedShow = FrmReport1::showReport;
        // With bindReports off only the key is noted, and bound stays as it was. With it on, the
        // key is bound through the registry, so the tests can read the formulas and compose the
        // pages.
        FrmReport1::showReport = [this](const ReportOpener &opener, QWidget *, WorkTableLock *) {
            keys << ReportName;
            if (bindReports)
                bound = ReportKeys::bind(ReportName, ProgramReports::registry(), opener);
        };
        setLookupOpener([this](const LookupRequest &r, QWidget *) {
            requests.push_back(r);
            if (r.kind == QLatin1String("CATEGORY")) {
                // The groups live in the master database.
                Conn.execute(LookupKinds::clearMarksStatement(r.kind, SelectionMark));
                // The marks are cleared even when the look-up is cancelled; here FormMode alone
                // tells the dialog which way it ended.
                FormMode = cancelLookup ? QStringLiteral("Cancel") : QString();
                if (!cancelLookup)
                    for (const QString &id : pick)
                        Conn.execute(LookupKinds::markRowStatement(r.kind, SelectionMark, DbValue(id.toLongLong())));
                return;
            }
            if (LookupKinds::isMultiSelect(r.kind)) {
                MainConn.execute(LookupKinds::clearMarksStatement(r.kind, SelectionMark));
                answerMultiSelect(r, pick, cancelLookup);
                return;
            }
            // The single pick: the first row of its query that is not cancelled.
            HelpResult.clear();
            if (!cancelLookup) {
                // The rows come from the query the dialog itself built, read as id, code and name.
                // With pickCode C the form rows give HelpResult 1, second value C and third value
                // C Form; an empty pickCode takes the first row. If no row fits, HelpResult stays
                // empty, the same as after a cancelled look-up.
                const auto found = MainConn.fetch(r.query);
                for (const auto &row : found.rows)
                    if (pickCode.isEmpty() || row[1].toString() == pickCode) {
                        HelpResult = row[0].toString();
                        HelpSecondValue = row[1].toString();
                        HelpThirdValue = row[2].toString();
                        break;
                    }
            }
        });
        for (const char *t : {"Master", "FormMast", "ItemMaster", "Inv_Mast", "Inv_Sub", "Pur_Mast", "Pur_Sub", "ENTRYTABLE"})
            MainConn.execute(QStringLiteral("delete from ") + QString::fromLatin1(t));
        // MS is the beginning of MSONS, so finding a ledger by its code must compare the whole
        // code, and O'B with O'Brien breaks a statement that puts the text in without escaping its
        // quote. RICE and RICEP below form the same kind of pair.
        MainConn.execute(QStringLiteral("insert into Master (AutoTrNo, AC_CODE, AC_NAME) values "
                                        "(12, 'MS', 'Mehta Stores'), (30, 'MSONS', 'Mehta & Sons'), (31, 'O''B', 'O''Brien')"));
        MainConn.execute(QStringLiteral("insert into FormMast (AutoTrNo, Code, Name) values (1, 'C', 'C Form'), (2, 'H', 'H Form')"));
        MainConn.execute(QStringLiteral("insert into ItemMaster (Autotrno, ItemCode, ItemDesc) values (5, 'RICE', 'Rice'), (6, 'RICEP', 'Rice Premium')"));
    }
    void TearDown() override
    {
        // The opener and the report hook both capture this fixture, so they must be gone before it
        // is destroyed. The report hook is static and would otherwise outlive both the dialog and
        // the test.
        setLookupOpener({});
        FrmReport1::showReport = savedShow;
        WorkstationTest::TearDown();
    }
    std::unique_ptr<FrmReport1> open(const char *purpose, int repSub = 0)
    {
        // Both globals must be set before the dialog is built and shown, as its mode comes from
        // them: PurSaleCheckList with RepSub 1 is the purchase list and with 2 the sale list.
        ReportPurpose = QString::fromLatin1(purpose);
        RepSub = repSub;
        auto w = std::make_unique<FrmReport1>(Conn, MainConn);
        w->show();
        w->activateWindow();
        // Focus checks need an active window, as Qt gives the keyboard focus only there. This is
        // EXPECT because gtest's ASSERT macros return without a value and this function returns
        // the dialog.
        EXPECT_TRUE(QTest::qWaitForWindowActive(w.get()));
        return w;
    }
    // Types the code into the box and presses Enter, as the operator does.
    static void typeCode(TextBox *box, const QString &code)
    {
        // The box is cleared first, since typing would add to its old text. Enter is pressed even
        // after an empty code, and the pending events run before the caller looks at the result.
        box->setFocus();
        box->clear();
        WidgetDriver::typeText(box, code);
        QTest::keyClick(box, Qt::Key_Return);
        QApplication::processEvents();
    }

    std::function<void(const ReportOpener &, QWidget *, WorkTableLock *)> savedShow;
    QStringList keys;
    bool bindReports = false;
    // Keeps the designer of the last bound report: a View that shows nothing leaves it as it was,
    // so such a case is checked through keys.
    ReportDesigner *bound = nullptr;
    std::vector<LookupRequest> requests;
    QStringList pick;
    QString pickCode;
    bool cancelLookup = false;
};

TEST_F(FrmReport1Test, EachModeOpensOnItsGroupTitleValuesAndFocusOrder)
{
    // inner is the panel shown along with the group, empty for none. focus lists the controls in
    // the expected tab order, with txt(n) for a box reached by its number; an empty list leaves
    // the order unchecked.
    struct Case {
        const char *purpose;
        int repSub;
        const char *group;  // "" none
        const char *inner;
        const char *title;
        bool excel;
        std::vector<const char *> focus;
    };
    const Case cases[] = {
        {"LedgerNeg", 0, "Frame12", "FrameNegLed", "Negative Cash / Bank Register", false,
         {"DTPicker3", "DTPicker4", "OptBank", "OptCash", "OptAllEntry", "OptOnlyNeg", "txt(5)"}},
        {"DateWiseTrialBal", 0, "Frame12", "FrameCategory", "Datewise Trial Balance", false,
         {"DTPicker3", "DTPicker4", "OptCatAll", "OptCatSel"}},
        {"GroupwiseBal", 0, "GroupwiseBalFrame", "", "Groupwise BalanceShit", false, {}},
        {"PurAuditReg", 0, "FramePurAudit", "", "Purchase Audit Register (Detail)", false, {"DTPicker7", "DTPicker8"}},
        {"PurAuditRegSumm", 0, "FramePurAudit", "", "Purchase Audit Register (Summary)", false, {"DTPicker7", "DTPicker8"}},
        {"SaleAuditReg", 0, "FramePurAudit", "", "Sale Audit Register (Detail)", false, {"DTPicker7", "DTPicker8"}},
        {"SaleAuditRegSumm", 0, "FramePurAudit", "", "Sale Audit Register (Summary)", false, {"DTPicker7", "DTPicker8"}},
        {"PurSaleCheckList", 1, "FramePurSaleChklist", "", "Purchase Checklist Report", true,
         {"DTPicker9", "DTPicker10", "OptAll", "OptSel", "txt(4)"}},
        {"PurSaleCheckList", 2, "FramePurSaleChklist", "", "Sale Checklist Report", true,
         {"DTPicker9", "DTPicker10", "OptAll", "OptSel", "txt(4)"}},
        {"PartywiseLedger", 0, "", "", "Partywise Ledger Statement", false, {}},
        {"IssFormPen", 0, "FrameIssRec", "", "Issue Form Pending List", false,
         {"DTPicker5", "DTPicker6", "OptPartyAll", "OptPartySel", "txt(3)"}},
        {"IssFormIss", 0, "FrameIssRec", "", "Issue Form Issue List", false, {"DTPicker5", "DTPicker6", "OptPartyAll", "OptPartySel", "txt(3)"}},
        {"RecFormPen", 0, "FrameIssRec", "", "Receive Form Pending List", false, {"DTPicker5", "DTPicker6", "OptPartyAll", "OptPartySel", "txt(3)"}},
        {"RecFormIss", 0, "FrameIssRec", "", "Receive Form Issue List", false, {"DTPicker5", "DTPicker6", "OptPartyAll", "OptPartySel", "txt(3)"}},
        {"Merge Code", 0, "Frame2", "", "Merge Code", false, {"txt(6)", "txt(7)", "chkDelete"}},
        {"Merge ItemData", 0, "Frame3", "", "Merge Item Data", false, {"txt(9)", "txt(8)", "Check2"}},
        {"Detailrep", 0, "", "", "VELMOR TECHNOLOGY", false, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.purpose) + " " + std::to_string(c.repSub));
        const auto w = open(c.purpose, c.repSub);
        for (const char *g : Groups)
            EXPECT_EQ(w->find<Frame>(QString::fromLatin1(g))->isVisible(), QLatin1String(g) == QLatin1String(c.group)) << g;
        if (*c.inner) {
            EXPECT_TRUE(w->find<Frame>(QString::fromLatin1(c.inner))->isVisible());
            const char *otherInner = QLatin1String(c.inner) == QLatin1String("FrameNegLed") ? "FrameCategory" : "FrameNegLed";
            EXPECT_FALSE(w->find<Frame>(QString::fromLatin1(otherInner))->isVisible());
        }
        EXPECT_EQ(w->lblCaption->text(), QString::fromLatin1(c.title));
        EXPECT_EQ(w->cmdEXCEL->isVisible(), c.excel);
        EXPECT_TRUE(w->CmdView->isVisible());
        EXPECT_TRUE(w->BtnExit->isVisible());
        // The controls take the focus in the mode's order, View and Exit last; the first has it.
        if (!c.focus.empty()) {
            int tab = 0;
            for (const char *name : c.focus) {
                const QString n = QString::fromLatin1(name);
                // The number is cut out between the brackets: txt(5) has 6 characters, so mid(4,
                // 1) gives 5.
                ControlBase *control = n.startsWith(QLatin1String("txt(")) ? w->txt(n.mid(4, n.size() - 5).toInt()) : w->control(n);
                EXPECT_EQ(control->TabIndex(), tab++) << name;
            }
            // The order has no gaps from 0 on: LedgerNeg lists seven controls, 0 to 6, so View is
            // 7 and Exit 8.
            EXPECT_EQ(w->CmdView->TabIndex(), tab);
            EXPECT_EQ(w->BtnExit->TabIndex(), tab + 1);
            const QString first = QString::fromLatin1(c.focus.front());
            ControlBase *firstControl =
                first.startsWith(QLatin1String("txt(")) ? w->txt(first.mid(4, first.size() - 5).toInt()) : w->control(first);
            EXPECT_TRUE(WidgetDriver::waitUntil([&] { return w->activeControl() == firstControl; }));
        }
        EXPECT_EQ(LayoutCheck::faults(w.get()), QStringList{});
        // RepSub is part of the file name, or the two PurSaleCheckList pictures would overwrite
        // each other.
        WidgetDriver::saveScreenshot(w.get(), QStringLiteral("FrmReport1-%1-%2.png").arg(QString::fromLatin1(c.purpose)).arg(c.repSub));
    }
    // The values each group opens with.
    const auto neg = open("LedgerNeg");
    EXPECT_EQ(neg->txt(5)->text(), QStringLiteral("0"));
    EXPECT_EQ(neg->DTPicker3->value(), QDate(2024, 4, 1));
    EXPECT_EQ(neg->DTPicker4->value(), QDate(2025, 3, 31));
    EXPECT_TRUE(neg->OptBank->value());
    EXPECT_TRUE(neg->OptAllEntry->value());
    const auto check = open("PurSaleCheckList", 1);
    EXPECT_EQ(check->txt(4)->text(), QStringLiteral("0.00"));
    EXPECT_TRUE(check->OptAll->value());
    EXPECT_EQ(check->DTPicker10->value(), QDate(2025, 3, 31));
    const auto forms = open("RecFormIss");
    // The form registers open on selected parties, unlike the check list, which opens on all. View
    // on a fresh window therefore asks for parties, and a later test relies on it.
    EXPECT_TRUE(forms->OptPartySel->value());
    EXPECT_EQ(forms->DTPicker5->value(), QDate(2024, 4, 1));
    // The id 0 stands for no choice made yet; a look-up that was cancelled leaves the label empty
    // instead.
    EXPECT_EQ(forms->lblTaxAuto->text(), QStringLiteral("0"));
    const auto trial = open("DateWiseTrialBal");
    EXPECT_TRUE(trial->OptCatAll->value());
    const auto merge = open("Merge Code");
    EXPECT_EQ(merge->oldAuto->text(), QStringLiteral("0"));
    EXPECT_EQ(merge->chkDelete->value(), 0);
}

TEST_F(FrmReport1Test, ExitClearsTheModeEscKeepsIt)
{
    {
        const auto w = open("GroupwiseBal");
        QWidget *focus = QApplication::focusWidget();
        // The key goes to the focused control if it belongs to this window, else to the window
        // itself, because there may be no focus widget or one of another window. Either way the
        // dialog must go and ReportPurpose stay.
        QTest::keyClick(focus && focus->window() == w.get() ? focus : static_cast<QWidget *>(w.get()), Qt::Key_Escape);
        EXPECT_FALSE(w->isVisible());
        EXPECT_EQ(ReportPurpose, QStringLiteral("GroupwiseBal"));
    }
    {
        const auto w = open("GroupwiseBal");
        WidgetDriver::clickBox(w->BtnExit);
        EXPECT_FALSE(w->isVisible());
        EXPECT_TRUE(ReportPurpose.isEmpty());
        EXPECT_TRUE(keys.isEmpty());
    }
}

TEST_F(FrmReport1Test, TheToDateTakesTheFromDateOfItsLastChangeAsItsEarliest)
{
    const auto w = open("LedgerNeg");
    // The bound is taken when the To date changes, not when the From date does. From 1 June
    // followed by a change of the To date gives 1 June; From 1 August alone leaves it, and only
    // the next To date, 31 October, raises it to 1 August.
    w->DTPicker3->setValue(QDate(2024, 6, 1));
    w->DTPicker4->setValue(QDate(2024, 9, 30));
    EXPECT_EQ(w->DTPicker4->minimumDate(), QDate(2024, 6, 1));
    // A later From date leaves the bound until the To date changes again.
    w->DTPicker3->setValue(QDate(2024, 8, 1));
    EXPECT_EQ(w->DTPicker4->minimumDate(), QDate(2024, 6, 1));
    w->DTPicker4->setValue(QDate(2024, 10, 31));
    EXPECT_EQ(w->DTPicker4->minimumDate(), QDate(2024, 8, 1));
    // Enter on a picker moves on without changing its date.
    w->DTPicker3->setFocus();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_TRUE(WidgetDriver::waitUntil([&] { return !w->DTPicker3->hasFocus(); }));
    EXPECT_EQ(w->DTPicker3->value(), QDate(2024, 8, 1));
}

TEST_F(FrmReport1Test, EnterOnAKnownCodeFillsItsLabelsAnUnknownOneOpensTheLookup)
{
    const auto w = open("RecFormPen");
    // The blanks typed after H are dropped: the code is found as form 2, the box then shows H
    // alone, and no look-up opens.
    typeCode(w->txt(3), QStringLiteral("H  "));
    EXPECT_EQ(w->lblTaxAuto->text(), QStringLiteral("2"));
    EXPECT_EQ(w->lblTaxName->text(), QStringLiteral("H Form"));
    EXPECT_EQ(w->txt(3)->text(), QStringLiteral("H"));
    EXPECT_TRUE(requests.empty());
    EXPECT_TRUE(WidgetDriver::waitUntil([&] { return !w->txt(3)->hasFocus(); }));

    // An unknown code, quotes and all, reaches the server as a value and opens the form look-up;
    // a cancelled look-up leaves the id empty and the focus moves on all the same.
    cancelLookup = true;
    // Put into the statement as it is, this text would make the condition true and find a form
    // without any look-up. One request therefore shows that it was compared as a plain code.
    typeCode(w->txt(3), QStringLiteral("X' or '1'='1"));
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].title, QStringLiteral("F O R M   M A S T E R   H E L P "));
    EXPECT_EQ(w->lblTaxAuto->text(), QString());
    EXPECT_TRUE(WidgetDriver::waitUntil([&] { return !w->txt(3)->hasFocus(); }));
    // A pick fills the box and both labels.
    cancelLookup = false;
    pickCode = QStringLiteral("C");
    typeCode(w->txt(3), QStringLiteral("nothing"));
    EXPECT_EQ(w->txt(3)->text(), QStringLiteral("C"));
    EXPECT_EQ(w->lblTaxAuto->text(), QStringLiteral("1"));
    EXPECT_EQ(w->lblTaxName->text(), QStringLiteral("C Form"));
}

TEST_F(FrmReport1Test, F10OnALedgerBoxNeverOffersTheLedgerOfTheOtherBox)
{
    const auto w = open("Merge Code");
    // Presses F10 in the box and runs the query of the look-up it opened, giving the offered codes
    // in sorted order. Clearing requests first makes back() the look-up of this key press; if none
    // opened, the list is empty.
    auto offered = [&](int box) {
        requests.clear();
        w->txt(box)->setFocus();
        QTest::keyClick(w->txt(box), Qt::Key_F10);
        QStringList codes;
        if (!requests.empty())
            for (const auto &row : MainConn.fetch(requests.back().query).rows)
                codes << row[1].toString();
        codes.sort();
        return codes;
    };
    cancelLookup = true;
    // Nothing chosen in the new-ledger box: every ledger.
    EXPECT_EQ(offered(6), (QStringList{"MS", "MSONS", "O'B"}));
    // The condition leaves out the id of the other box. With nothing chosen there it is 0, which
    // no seeded ledger has, so all three are offered; once MSONS is chosen as id 30, box 6 offers
    // MS and O'B.
    EXPECT_TRUE(requests.back().query.endsWith(QStringLiteral("<> 0")));
    typeCode(w->txt(7), QStringLiteral("MSONS"));
    EXPECT_EQ(w->newAuto->text(), QStringLiteral("30"));
    EXPECT_EQ(w->lblNewLedgerName->text(), QStringLiteral("Mehta & Sons"));
    EXPECT_EQ(offered(6), (QStringList{"MS", "O'B"}));
    typeCode(w->txt(6), QStringLiteral("O'B"));
    EXPECT_EQ(w->oldAuto->text(), QStringLiteral("31"));
    EXPECT_EQ(offered(7), (QStringList{"MS", "MSONS"}));
}

TEST_F(FrmReport1Test, FormRegisterViewAsksForItsTaxFormThenItsPartiesThenShowsOneReport)
{
    MainConn.execute(QStringLiteral("update Master set branchstr = 'B'"));
    // The net amount 1180 and the CAmount 1000 differ, so the check on bill_amt below tells them
    // apart: the register carries 1000.00. The line in Inv_Sub ties the bill to form 1, the code C
    // used below.
    MainConn.execute(QStringLiteral("insert into Inv_Mast (Autotrno, BillNo, BillDate, PartyAuto, NetAmount, FormFlag, CAmount) "
                                    "values (1, 'S1', '2024-05-01', 12, 1180, Null, 1000)"));
    MainConn.execute(QStringLiteral("insert into Inv_Sub (MainAuto, TaxAuto) values (1, 1)"));
    const auto w = open("RecFormPen");
    // A code of blanks is no code.
    w->txt(3)->setText(QStringLiteral("   "));
    WidgetDriver::clickBox(w->CmdView);
    EXPECT_EQ(messages->prompts(), QStringList{"Plz Fill Tax Code..."});
    EXPECT_TRUE(w->txt(3)->hasFocus());
    // A code of no form is refused, not listed as the lines without a form.
    messages->clear();
    w->txt(3)->setText(QStringLiteral("ZZ"));
    WidgetDriver::clickBox(w->CmdView);
    ASSERT_EQ(messages->prompts().size(), 1);
    EXPECT_TRUE(messages->prompts()[0].contains(QStringLiteral("is not in the Form Master")));
    EXPECT_TRUE(requests.empty());
    EXPECT_TRUE(keys.isEmpty());

    // A cancelled party look-up ends View with the marks cleared and Ledger untouched.
    Conn.execute(QStringLiteral("truncate Ledger"));
    // A row of some other run: it survives only if View stops before it empties Ledger, which the
    // run with a picked party further down does.
    Conn.execute(QStringLiteral("insert into Ledger (trno) values ('other run')"));
    messages->clear();
    w->txt(3)->setText(QStringLiteral("C"));
    cancelLookup = true;
    WidgetDriver::clickBox(w->CmdView);
    EXPECT_TRUE(keys.isEmpty());
    // RepSub is 6 although the look-up was cancelled, so it is set no later than that. This
    // register uses 6; the issue register at the end uses 5, for the parties of purchase bills.
    EXPECT_EQ(RepSub, 6);
    EXPECT_EQ(rowTexts(Conn, QStringLiteral("select trno from Ledger")), QStringList{"other run"});

    // The parties picked: the register of their bills.
    cancelLookup = false;
    pick = QStringList{"12"};
    bindReports = true;
    WidgetDriver::clickBox(w->CmdView);
    EXPECT_EQ(keys, QStringList{"RecFormPen"});
    EXPECT_EQ(RepSub, 6);
    EXPECT_EQ(rowTexts(Conn, QStringLiteral("select trno, LetterRec, bill_amt from Ledger")), QStringList{"S1|2|1000.00"});
    ASSERT_NE(bound, nullptr);
    EXPECT_FALSE(bound->objectSuppressed(QStringLiteral("Text9")));
    EXPECT_TRUE(bound->objectSuppressed(QStringLiteral("BillAmt1")));
    EXPECT_TRUE(messages->prompts().isEmpty());

    // The issue registers ask for the parties of purchase bills.
    const auto issue = open("IssFormIss");
    issue->txt(3)->setText(QStringLiteral("C"));
    WidgetDriver::clickBox(issue->CmdView);
    EXPECT_EQ(RepSub, 5);
}

TEST_F(FrmReport1Test, GroupwiseViewTellsOfAMissingInventoryGroupAndShowsTheSheet)
{
    // Without a group named INVENTORY the dialog warns and still shows the sheet, so this is a
    // notice and not a refusal.
    Conn.execute(QStringLiteral("update Category set Ct_Name = 'STOCK IN HAND' where Ct_Name = 'INVENTORY'"));
    const auto w = open("GroupwiseBal");
    WidgetDriver::clickBox(w->Check1);
    WidgetDriver::clickBox(w->CmdView);
    EXPECT_EQ(messages->prompts(), QStringList{"Please Insert INVENTORY Group In Group Master"});
    EXPECT_EQ(keys, QStringList{"GroupwiseBal"});
    // A failure is told, and no report shown.
    messages->clear();
    keys.clear();
    // With FinalRepo out of the way a statement of the run fails on the server. The table gets its
    // name back right after the click, before any check, so that a failed check cannot leave the
    // database without it.
    Conn.execute(QStringLiteral("rename table FinalRepo to FinalRepoAway"));
    WidgetDriver::clickBox(w->CmdView);
    Conn.execute(QStringLiteral("rename table FinalRepoAway to FinalRepo"));
    EXPECT_TRUE(keys.isEmpty());
    ASSERT_EQ(messages->prompts().size(), 1);
    EXPECT_TRUE(messages->prompts()[0].startsWith(QStringLiteral("The report could not be prepared")));
    EXPECT_TRUE(w->isVisible());
}

TEST_F(FrmReport1Test, MergeThroughTheWindow)
{
    const auto w = open("Merge Code");
    // The same ledger twice.
    typeCode(w->txt(6), QStringLiteral("MS"));
    // Old and new ledger are both 12, so the merge is refused without a question, and all three
    // ledgers stay.
    typeCode(w->txt(7), QStringLiteral("MS"));
    WidgetDriver::clickBox(w->CmdView);
    EXPECT_EQ(messages->prompts(), QStringList{"Please Select proper ledger code...."});
    EXPECT_EQ(rowTexts(MainConn, QStringLiteral("select count(*) from Master")), QStringList{"3"});

    messages->clear();
    // Box 6 still holds MS from the refused try, so only the new code is typed. With the delete
    // box ticked, a question comes first; its answer must be queued before the click, because the
    // prompt appears while the click is being handled.
    typeCode(w->txt(7), QStringLiteral("MSONS"));
    WidgetDriver::clickBox(w->chkDelete);
    messages->queueAnswer(Msg::Yes);
    WidgetDriver::clickBox(w->CmdView);
    EXPECT_EQ(messages->prompts(), (QStringList{"Are you Sure..... ? ", "Code Merging Successfuly...."}));
    EXPECT_EQ(rowTexts(MainConn, QStringLiteral("select AutoTrNo from Master order by 1")), (QStringList{"30", "31"}));
    for (TextBox *b : {w->txt(6), w->txt(7)})
        EXPECT_TRUE(b->text().isEmpty());
    // The ids go back to 0 along with the texts; an id left behind could let the next View merge
    // ledgers whose codes are no longer shown.
    EXPECT_EQ(w->oldAuto->text(), QStringLiteral("0"));
    EXPECT_EQ(w->newAuto->text(), QStringLiteral("0"));
    EXPECT_TRUE(w->lblOldLedgerName->text().isEmpty());
    EXPECT_TRUE(w->lblNewLedgerName->text().isEmpty());

    // An empty box is asked for.
    messages->clear();
    WidgetDriver::clickBox(w->CmdView);
    EXPECT_EQ(messages->prompts(), QStringList{"Please Select Ledger Code...."});
    EXPECT_TRUE(w->txt(6)->hasFocus());

    // Items: the old item stays without the delete.
    const auto items = open("Merge ItemData");
    messages->clear();
    // Box 9 takes the old item and box 8 the new one, while for ledgers the lower number, 6, is
    // the old one. Without the tick no question is asked and both items stay.
    typeCode(items->txt(9), QStringLiteral("RICE"));
    typeCode(items->txt(8), QStringLiteral("RICEP"));
    WidgetDriver::clickBox(items->CmdView);
    EXPECT_EQ(messages->prompts(), QStringList{"Item Code Merging Successfuly...."});
    EXPECT_EQ(rowTexts(MainConn, QStringLiteral("select count(*) from ItemMaster")), QStringList{"2"});
}

// The two codes picked, then a restart (the workstation's sessions ended on the
// server): View merges, as it does with the connection sound. A session ended in
// the middle of the merge is told in the merge's own words, nothing merged, and
// View again merges.
TEST_F(FrmReport1Test, AMergeAfterALostConnectionSaysSoInItsOwnWords)
{
    const auto w = open("Merge Code");
    typeCode(w->txt(6), QStringLiteral("MS"));
    typeCode(w->txt(7), QStringLiteral("MSONS"));
    messages->clear();
    // Both sessions are ended after the codes were looked up, so View is the first to meet the
    // dead connections. Nothing of the merge has run yet, so it can start on a new session with no
    // extra message to the operator.
    cutSession(Conn);
    cutSession(MainConn);
    WidgetDriver::clickBox(w->CmdView);
    EXPECT_EQ(messages->prompts(), QStringList{"Code Merging Successfuly...."});
    EXPECT_EQ(rowTexts(MainConn, QStringLiteral("select count(*) from Master where AutoTrNo = 12 and CL_BAL = 0")),
              QStringList{"1"});

    const auto items = open("Merge ItemData");
    typeCode(items->txt(9), QStringLiteral("RICE"));
    typeCode(items->txt(8), QStringLiteral("RICEP"));
    messages->clear();
    const QStringList before = rowTexts(MainConn, QStringLiteral("select * from ItemMaster order by 1"));
    // Noted before the hook is set, so the hook can end the session by its id and need not use
    // MainConn while a statement is on its way.
    const long long session = sessionOf(MainConn);
    bool cut = false;
    MainConn.setBeforeStatementHook([&](const QString &sql) {
        // Cuts once only, just before the first statement that updates Inv_Sub. By then the merge
        // is running, so going on with a new session could leave only a part of it stored; it must
        // stop and say so.
        if (!cut && sql.startsWith(QLatin1String("Update Inv_Sub"))) {
            cut = true;
            killSession(session);
        }
    });
    WidgetDriver::clickBox(items->CmdView);
    // Removed before the second View, which must run undisturbed, and because the hook refers to
    // locals of this test.
    MainConn.setBeforeStatementHook({});
    ASSERT_TRUE(cut);
    EXPECT_EQ(messages->prompts(), QStringList{"The merge failed and nothing was changed:\nThe connection to the database "
                                               "server was lost, so the run stopped. It can be run again."});
    EXPECT_EQ(rowTexts(MainConn, QStringLiteral("select * from ItemMaster order by 1")), before);
    messages->clear();
    WidgetDriver::clickBox(items->CmdView);
    EXPECT_EQ(messages->prompts(), QStringList{"Item Code Merging Successfuly...."});
}

// ---- The datewise trial balance and the negative cash and bank register ---------------------

class FrmReport1LedgerRunTest : public FrmReport1Test {
protected:
    // Adds groups, a cash and a bank ledger and two entries to the base data. Ledgers 12 and 30
    // end up in group 3 and 31 in no group; cash 40 is in group 1 and opens at 100, bank 41 is in
    // group 2 and opens at 0.
    void SetUp() override
    {
        FrmReport1Test::SetUp();
        WorkTableLock::setWaitSeconds(20);
        bindReports = true;
        Conn.execute(QStringLiteral("delete from Category"));
        Conn.execute(QStringLiteral("insert into Category (AutoTrNo, Ct_Code, Ct_Name) values (1, 'CIH', 'CASH IN HAND'), "
                                    "(2, 'BANK', 'BANK ACCOUNTS'), (3, 'SD', 'SUNDRY DEBTORS')"));
        MainConn.execute(QStringLiteral("update Master set CT_CODE = 3, OP_BAL = 0"));
        // Group 0 is in no row of Category, which makes 31 the ledger that has to be left out.
        MainConn.execute(QStringLiteral("update Master set CT_CODE = 0 where AutoTrNo = 31"));
        MainConn.execute(QStringLiteral("insert into Master (AutoTrNo, AC_CODE, AC_NAME, CT_CODE, FLGTYPE, OP_BAL) values "
                                        "(40, 'CASH', 'CASH ACCOUNT', 1, 'C', 100), (41, 'SBI', 'State Bank', 2, 'B', 0)"));
        for (const char *t : {"TranEntry", "mast_trm", "Pur_Mast", "Db_Mast", "Cr_Mast", "PurMast"})
            MainConn.execute(QStringLiteral("delete from ") + QString::fromLatin1(t));
        // A receipt into the cash and a payment out of the bank, in April.
        MainConn.execute(QStringLiteral("insert into TranEntry (Autotrno, EntryType, TrNo, TrDate, LedgerAuto, PartyAuto, Amount) "
                                        "values (1, 'CR', 1, '2024-04-10', 40, 12, 250), (2, 'BP', 2, '2024-04-11', 41, 30, 400)"));
    }
    ReportDesigner &designer(const char *key) { return ProgramReports::registry().designer(QString::fromLatin1(key)); }
    QString formula(const char *key, int number) { return designer(key).formulaField(number).text(); }
    QStringList column(Connection &c, const QString &sql)
    {
        QStringList out;
        for (const auto &row : c.fetch(sql).rows)
            out << row[0].toString();
        return out;
    }
    QStringList marked() { return column(MainConn, QStringLiteral("select AutoTrNo from Master where branchstr like '%A%' order by AutoTrNo")); }
};

TEST_F(FrmReport1LedgerRunTest, TheTrialBalanceOfEveryGroupLeavesOutTheLedgersWithoutOne)
{
    const auto w = open("DateWiseTrialBal");
    WidgetDriver::clickBox(w->CmdView);
    ASSERT_EQ(keys, QStringList{"DateWiseTrialBal"}) << messages->prompts().join(u'\n').toStdString();
    EXPECT_EQ(formula("DateWiseTrialBal", 6), QStringLiteral("Date(2024,4,1)"));
    EXPECT_EQ(formula("DateWiseTrialBal", 7), QStringLiteral("Date(2025,3,31)"));
    EXPECT_EQ(marked(), (QStringList{"12", "30", "40", "41"}));
    EXPECT_EQ(column(Conn, QStringLiteral("select party from TempMast order by party")), (QStringList{"12", "30", "40", "41"}));
    // One templedger row per ledger with rows, its period's totals.
    EXPECT_EQ(column(Conn, QStringLiteral("select concat(party, ':', ifnull(debit, '-'), '/', ifnull(credit, '-')) "
                                          "from templedger order by party")),
              (QStringList{"12:-/250.00", "30:400.00/-", "40:250.00/-", "41:-/400.00"}));
    EXPECT_EQ(column(Conn, QStringLiteral("select count(*) from Category where branchstr like '%A%'")), QStringList{"3"});
    // The report reads the tables: each ledger with its balance and totals.
    ASSERT_NE(bound, nullptr);
    const ReportDocument doc = bound->compose();
    ASSERT_GE(doc.pageCount(), 1);
    const QString page = doc.pageTexts(0).join(u'|');
    for (const char *name : {"Mehta Stores", "Mehta & Sons", "CASH ACCOUNT", "State Bank"})
        EXPECT_TRUE(page.contains(QString::fromLatin1(name))) << name;
    EXPECT_FALSE(page.contains(QStringLiteral("O'Brien")));
}

// A receipt kept from before the stores checked what a save names, whose party
// was deleted while it was open: the datewise trial balance and the groupwise
// balance sheet, which would leave its amount out, are refused naming it, and
// nothing is shown.
TEST_F(FrmReport1LedgerRunTest, ADocumentNamingNoLedgerRefusesTheTrialBalanceAndTheGroupwiseSheet)
{
    // The ledger is stored and deleted again, so id 57 points at nothing while TranEntry still
    // names it. The amount 757 has its cash side in ledger 40 but no party to go to.
    MainConn.execute(QStringLiteral("insert into Master (AutoTrNo, AC_CODE, AC_NAME) values (57, 'GX4', 'GX4'); "
                                    "delete from Master where AutoTrNo = 57; "
                                    "insert into TranEntry (Autotrno, EntryType, TrNo, TrDate, LedgerAuto, PartyAuto, Amount) "
                                    "values (3, 'CR', 12, '2025-01-05', 40, 57, 757)"));
    const struct {
        const char *purpose;
        const char *statement;
    } refused[] = {{"DateWiseTrialBal", "Datewise Trial Balance"}, {"GroupwiseBal", "Groupwise Balance Sheet"}};
    for (const auto &r : refused) {
        SCOPED_TRACE(r.purpose);
        messages->clear();
        const auto w = open(r.purpose);
        WidgetDriver::clickBox(w->CmdView);
        EXPECT_TRUE(keys.isEmpty());
        // The message gives the operator what is needed to find the entry: its kind, number 12,
        // the date 2025-01-05 as 05/01/2025, and the lost id 57 of the party. Only the name of the
        // statement differs between the two modes.
        EXPECT_EQ(messages->prompts(),
                  QStringList{QStringLiteral("Cash Receipt 12 dated 05/01/2025 names a Party ledger that is no longer stored "
                                             "(id 57): the books would not balance, so nothing was posted and the %1 is not "
                                             "shown. Open it, pick the ledger again with F10 and save it, then view it again.")
                                  .arg(QString::fromLatin1(r.statement))});
        EXPECT_TRUE(w->isVisible());
    }
}

TEST_F(FrmReport1LedgerRunTest, TheTrialBalanceOfPickedGroupsAndACancelledPick)
{
    const auto w = open("DateWiseTrialBal");
    w->OptCatSel->setValue(true);
    cancelLookup = true;
    WidgetDriver::clickBox(w->CmdView);
    EXPECT_TRUE(keys.isEmpty());
    EXPECT_EQ(marked(), QStringList{});
    EXPECT_EQ(messages->prompts(), QStringList{});

    cancelLookup = false;
    pick = {QStringLiteral("1"), QStringLiteral("2")};
    // From 11 April the receipt of 10 April lies before the period, so it goes into the opening:
    // 100 + 250 = 350 for cash, and 0 for the bank, whose payment falls on the first day. Only
    // groups 1 and 2 are picked, so the payment's other side, ledger 30, has no row.
    w->DTPicker3->setValue(QDate(2024, 4, 11));
    WidgetDriver::clickBox(w->CmdView);
    ASSERT_EQ(keys, QStringList{"DateWiseTrialBal"});
    EXPECT_EQ(formula("DateWiseTrialBal", 6), QStringLiteral("Date(2024,4,11)"));
    EXPECT_EQ(marked(), (QStringList{"40", "41"}));
    // The cash's receipt came the day before: its balance, no row.
    EXPECT_EQ(column(Conn, QStringLiteral("select concat(party, ':', balance) from TempMast order by party")),
              (QStringList{"40:350.00", "41:0.00"}));
    EXPECT_EQ(column(Conn, QStringLiteral("select party from templedger")), QStringList{"41"});
}

TEST_F(FrmReport1LedgerRunTest, TheNegativeCashRegisterMarksTheCashAndHandsItsFigure)
{
    const auto w = open("LedgerNeg");
    typeCode(w->txt(5), QStringLiteral("-500"));
    // The four options form two pairs, bank or cash and all entries or only negative; a click must
    // clear the partner in its own pair and leave the other pair alone.
    WidgetDriver::clickBox(w->OptCash);
    WidgetDriver::clickBox(w->OptOnlyNeg);
    // Each pair of options is its own set.
    EXPECT_FALSE(w->OptAllEntry->value());
    EXPECT_FALSE(w->OptBank->value());
    EXPECT_TRUE(w->OptCash->value());
    WidgetDriver::clickBox(w->CmdView);
    ASSERT_EQ(keys, QStringList{"LedgerNeg"}) << messages->prompts().join(u'\n').toStdString();
    EXPECT_EQ(marked(), QStringList{"40"});
    EXPECT_EQ(column(Conn, QStringLiteral("select party from TempMast")), QStringList{"40"});
    EXPECT_EQ(designer("LedgerNeg").objectText(QStringLiteral("Heading")), QStringLiteral("Negative Cash Register"));
    EXPECT_EQ(formula("LedgerNeg", 4), QStringLiteral("'From Date : 01/04/2024  To Date : 31/03/2025'"));
    // Field 19 carries the typed figure as it is. Field 18 is 1 for cash with only negative
    // entries and 2 for bank with every entry, the two combinations run here.
    EXPECT_EQ(formula("LedgerNeg", 18), QStringLiteral("1"));
    EXPECT_EQ(formula("LedgerNeg", 19), QStringLiteral("-500"));
    ASSERT_NE(bound, nullptr);
    EXPECT_NO_THROW(bound->compose());

    // The bank, every entry.
    WidgetDriver::clickBox(w->OptBank);
    WidgetDriver::clickBox(w->OptAllEntry);
    WidgetDriver::clickBox(w->CmdView);
    EXPECT_EQ(marked(), QStringList{"41"});
    EXPECT_EQ(designer("LedgerNeg").objectText(QStringLiteral("Heading")), QStringLiteral("Negative Bank Register"));
    EXPECT_EQ(formula("LedgerNeg", 18), QStringLiteral("2"));
}

// The figure becomes part of the register's query: anything but a number is
// refused before a ledger is marked, and the box keeps what was typed.
TEST_F(FrmReport1LedgerRunTest, ABalanceThatIsNoNumberIsRefused)
{
    const auto w = open("LedgerNeg");
    // The brackets in the second text would change the meaning of a condition it is put into, and
    // 1e3 is refused although it could be read as 1000: the accepted form is a plain number such
    // as -500. An empty box is not taken as 0.
    for (const char *typed : {"abc", "0) or (1", "", "1e3"}) {
        messages->clear();
        typeCode(w->txt(5), QString::fromLatin1(typed));
        WidgetDriver::clickBox(w->CmdView);
        EXPECT_TRUE(keys.isEmpty()) << typed;
        EXPECT_EQ(messages->prompts(), QStringList{FrmReport1Rules::belowFigureRefused()}) << typed;
        EXPECT_EQ(w->txt(5)->text(), QString::fromLatin1(typed));
        EXPECT_EQ(marked(), QStringList{});
    }
}

// ---- The audit registers and the check list ---------------------------------------

class FrmReport1AuditTest : public FrmReport1Test {
protected:
    void SetUp() override
    {
        FrmReport1Test::SetUp();
        // Accounts 60 and 61 for purchases, 62 for sales; parties 12, 30 and 31.
        MainConn.execute(QStringLiteral("insert into Master (AutoTrNo, AC_CODE, AC_NAME) values (60, 'PA', 'Purchase A'), "
                                        "(61, 'PB', 'Purchase B'), (62, 'LS', 'Local Sale')"));
        // The bills sit on the limits of the tests' period and of the amount 2500.50 used in the
        // check list. Account 60 has P1 and P4, account 61 has P2 and P3; within the period that
        // makes 2500.50 for 60 and 3000 + 2500.49 = 5500.49 for 61.
        MainConn.execute(QStringLiteral(
            "insert into Pur_Mast (Autotrno, BillNo, PartyBillNo, BillDate, PartyAuto, AcAuto, NetAmount, ConsigneeAuto) values "
            "(1, 'P1', 'PB-1', '2023-04-01', 12, 60, 2500.50, 0), "    // the first day, the amount itself
            "(2, 'P2', 'PB-2', '2024-03-31', 30, 61, 3000, 31), "      // the last day, consigned
            "(3, 'P3', 'PB-3', '2023-05-01', 12, 61, 2500.49, 0), "    // below the amount
            "(4, 'P4', 'PB-4', '2024-04-01', 12, 60, 5000, 0)"));      // after the period
        MainConn.execute(QStringLiteral("insert into Inv_Mast (Autotrno, BillNo, BillDate, PartyAuto, AcAuto, NetAmount, "
                                        "ConsigneeAuto) values (1, 'S1', '2024-03-31', 12, 62, 590, 0)"));
        bindReports = true;
    }
    std::unique_ptr<FrmReport1> openFor(const char *purpose, int repSub, QDate from, QDate to)
    {
        auto w = open(purpose, repSub);
        // The audit registers and the check list have their own pairs of pickers. The word Audit
        // in the purpose decides, so a further mode with other pickers needs a case here.
        const bool audit = QByteArray(purpose).contains("Audit");
        (audit ? w->DTPicker7 : w->DTPicker9)->setValue(from);
        (audit ? w->DTPicker8 : w->DTPicker10)->setValue(to);
        return w;
    }
    QString printedReport(const char *name)
    {
        EXPECT_NE(bound, nullptr);
        // EXPECT does not stop the function, so a null designer is caught here and gives an empty
        // text in place of a crash.
        return bound ? ReportPrintout::printed(bound->compose(), QString::fromLatin1(name)) : QString();
    }
    // A year before the period seen in the other modes, 1 April 2024 to 31 March 2025. A register
    // that ran for that later year would list P4 and drop P1 to P3, so the checks show that the
    // pickers are obeyed.
    const QDate from{2023, 4, 1}, to{2024, 3, 31};
};

// One designer for purchases and sales: each View sets its title, heading and the
// purchase register's two notes, hidden for sales and shown again for purchases;
// the register's rows are the bills of the period, and Ledger is free once shown.
TEST_F(FrmReport1AuditTest, TheDetailRegistersShareADesignerThatEachViewSetsAgain)
{
    // Purchases run twice, with sales between. The third pass shows that the hidden notes and the
    // sales title do not stick to the shared designer.
    for (const char *purpose : {"PurAuditReg", "SaleAuditReg", "PurAuditReg"}) {
        SCOPED_TRACE(purpose);
        const bool purchase = QByteArray(purpose).startsWith("Pur");
        keys.clear();
        const auto w = openFor(purpose, 0, from, to);
        WidgetDriver::clickBox(w->CmdView);
        EXPECT_EQ(keys, QStringList{"PurAuditReg"});
        ASSERT_NE(bound, nullptr);
        EXPECT_EQ(bound->objectText(QStringLiteral("Title")),
                  (purchase ? QStringLiteral("Purchase") : QStringLiteral("Sales"))
                      + QStringLiteral(" Audit Register Detail From Date 01/04/2023 To 31/03/2024"));
        EXPECT_EQ(bound->objectText(QStringLiteral("BillNoHeading")), purchase ? "P. Bill Sr No" : "S. Bill Sr No");
        EXPECT_EQ(bound->objectSuppressed(QStringLiteral("SideNote1")), !purchase);
        EXPECT_EQ(bound->objectSuppressed(QStringLiteral("SideNote2")), !purchase);
        EXPECT_EQ(rowTexts(Conn, QStringLiteral("select distinct typetra from Ledger")), QStringList{purchase ? "PB" : "SB"});
        const QString printed = printedReport(purpose);
        // P3 lies under 2500.50 and is still printed, since the audit register has no such lower
        // limit for the amount.
        EXPECT_TRUE(printed.contains(purchase ? "P3" : "S1")) << printed.toStdString();
        EXPECT_FALSE(printed.contains("P4")) << printed.toStdString();
        // Checked after the click has returned: a lock still held would keep other workstations
        // from their own runs.
        EXPECT_FALSE(WorkTableLock::heldBy(Conn, MasterDbName, QStringLiteral("Ledger")));
        EXPECT_TRUE(messages->prompts().isEmpty()) << messages->prompts().join(u'|').toStdString();
    }
}

// The summaries total the debit column for purchases and the credit column for
// sales, in the report and its against-ledger summary, under their own captions.
TEST_F(FrmReport1AuditTest, TheSummariesTotalTheirSidesColumn)
{
    for (const char *purpose : {"SaleAuditRegSumm", "PurAuditRegSumm"}) {
        SCOPED_TRACE(purpose);
        const bool purchase = QByteArray(purpose).startsWith("Pur");
        keys.clear();
        const auto w = openFor(purpose, 0, from, to);
        WidgetDriver::clickBox(w->CmdView);
        EXPECT_EQ(keys, QStringList{"PurAuditRegSum"});
        ASSERT_NE(bound, nullptr);
        EXPECT_EQ(bound->objectText(QStringLiteral("Title")),
                  (purchase ? QStringLiteral("Purchase") : QStringLiteral("Sales"))
                      + QStringLiteral(" Audit Register Summary From Date 01/04/2023 To 31/03/2024"));
        // The same column goes into field 4 of the report and field 1 of its subreport; if just
        // one of them changed, the two totals would disagree.
        const QString column = purchase ? QStringLiteral("{ledger.DEBIT}") : QStringLiteral("{ledger.Credit}");
        EXPECT_EQ(bound->formulaField(4).text(), column);
        EXPECT_EQ(bound->openSubreport(QStringLiteral("PurAuditSum.rpt")).formulaField(1).text(), column);
        EXPECT_EQ(bound->objectText(QStringLiteral("TotalCaption")),
                  purchase ? "Total Debit Amount" : "Total Credit Amount");
        const QString printed = printedReport(purpose);
        // Purchases: 2500.50 + 3000 + 2500.49 on the two accounts; the sale 590.
        EXPECT_TRUE(printed.contains(purchase ? "8,000.99" : "590.00")) << printed.toStdString();
        EXPECT_TRUE(printed.contains(purchase ? "Total Debit Amount" : "Total Credit Amount"));
    }
}

TEST(CheckListRules, TheAmountBoxIsItsLeadingNumber)
{
    // The text is read from the left up to the first character that does not fit a plain decimal:
    // 12abc gives 12, 1e5 gives 1 as the exponent is not read, and text without a leading number
    // gives 0. Trailing zeros go too, so 2500.50 becomes 2500.5. The negative register refuses
    // such texts; here they turn into a number.
    const struct {
        const char *typed, *plain;
    } cases[] = {{"2500.50", "2500.5"}, {"0.00", "0"}, {"", "0"}, {"abc", "0"}, {"12abc", "12"}, {" -5.50x", "-5.5"},
                 {"1e5", "1"}, {"7.", "7"}};
    for (const auto &c : cases)
        EXPECT_EQ(FrmReport1Rules::checkListAmount(QString::fromLatin1(c.typed)), QString::fromLatin1(c.plain)) << c.typed;
}

// The check list: the period and amount as the report's formulas and selection;
// with "Selected" the bills booked to the picked accounts, whoever the party; a
// consigned bill under its consignee; a cancelled pick shows nothing.
TEST_F(FrmReport1AuditTest, TheCheckListSelectsByPeriodAmountAndPickedAccounts)
{
    const auto w = openFor("PurSaleCheckList", 1, from, to);
    // The figure equals the net amount of P1, which must therefore be listed, since the limit is
    // inclusive; P3 with 2500.49 falls one hundredth short.
    w->txt(4)->setText(QStringLiteral("2500.50"));
    WidgetDriver::clickBox(w->CmdView);
    ASSERT_EQ(keys, QStringList{"PurSaleCheckList"});
    ASSERT_NE(bound, nullptr);
    EXPECT_EQ(bound->formulaField(4).text(), QStringLiteral("Date(2023,4,1)"));
    EXPECT_EQ(bound->formulaField(5).text(), QStringLiteral("Date(2024,3,31)"));
    EXPECT_EQ(bound->formulaField(6).text(), QStringLiteral("2500.5"));
    const QString period = QStringLiteral(
        "({Command.NetAmount} >= {@Amount}) And ({command.BillDate} >= {@DATE1} and {command.BillDate} <= {@DATE2})");
    EXPECT_EQ(bound->recordSelectionFormula(), period);
    EXPECT_EQ(bound->objectText(QStringLiteral("Title")), QStringLiteral("Purchase Entry List"));
    QString printed = printedReport("CheckListAll");
    for (const char *listed : {"PB-1", "PB-2", "O'Brien"})
        EXPECT_TRUE(printed.contains(QString::fromLatin1(listed))) << listed << printed.toStdString();
    // Mehta & Sons is the party of P2, which is printed under its consignee O'Brien instead. PB-3
    // is too small and PB-4 too late.
    for (const char *left : {"PB-3", "PB-4", "Mehta & Sons"})
        EXPECT_FALSE(printed.contains(QString::fromLatin1(left))) << left;

    // Account 61 picked: its bill of another party, not account 60's bill of party 12.
    WidgetDriver::clickBox(w->OptSel);
    ASSERT_TRUE(w->OptSel->value());
    pick = QStringList{"61"};
    keys.clear();
    WidgetDriver::clickBox(w->CmdView);
    ASSERT_EQ(keys, QStringList{"PurSaleCheckList"});
    EXPECT_EQ(requests.back().kind, QStringLiteral("PartyHelp"));
    EXPECT_EQ(RepSub, 1);
    // The pick works through marks on the accounts: the base selection is kept and a test for this
    // workstation's mark in Branchstr is added. Of account 61's two bills P3 still fails the
    // amount, so PB-2 remains.
    EXPECT_EQ(bound->recordSelectionFormula(), period + QStringLiteral(" and '") + SelectionMark
                                                   + QStringLiteral("' in {Command.Branchstr}"));
    printed = printedReport("CheckListSelected");
    EXPECT_TRUE(printed.contains(QStringLiteral("PB-2"))) << printed.toStdString();
    EXPECT_FALSE(printed.contains(QStringLiteral("PB-1"))) << printed.toStdString();

    cancelLookup = true;
    keys.clear();
    WidgetDriver::clickBox(w->CmdView);
    EXPECT_TRUE(keys.isEmpty());

    // The sale list: sale bills under its own title.
    cancelLookup = false;
    // A new window does not take over the 2500.50 typed in the first, so S1 with 590 is listed.
    const auto sale = openFor("PurSaleCheckList", 2, from, to);
    WidgetDriver::clickBox(sale->CmdView);
    EXPECT_EQ(bound->objectText(QStringLiteral("Title")), QStringLiteral("Sale Entry List"));
    printed = printedReport("CheckListSale");
    EXPECT_TRUE(printed.contains(QStringLiteral("S1"))) << printed.toStdString();
    EXPECT_FALSE(printed.contains(QStringLiteral("PB-2")));
}
