/*
 * Drives the window for a bank's opening items with simulated keys and clicks, then checks the
 * prompts, the labels and the rows left in R_Mast. Each test seeds what it needs, opens the
 * window, takes a bank by its code and keys cells, so that a refusal shows both as a prompt and as
 * unchanged data. The fixture adds ledgers to Master and answers lookups itself. Prompts pile up
 * in messages, so a test clears them before the step whose prompts it compares.
 */
#include "bank/OpUnBnkEntry.h"
#include "platform/controls/CommandButton.h"
#include "platform/controls/Label.h"
#include "tests/bank/OpeningWindowTest.h"
#include "tests/support/LayoutCheck.h"

#include <QLineEdit>

#include <gtest/gtest.h>

// GoogleTest builds a new fixture object for every test, so lookups and pick start empty each
// time.
class OpUnBnkEntryTest : public OpeningWindowTest<OpUnBnkEntry> {
protected:
    void SetUp() override
    {
        // The base step must be called here, since GoogleTest runs just the overriding SetUp.
        OpeningWindowTest::SetUp();
        const long group = Conn.scalar(QStringLiteral("SELECT MIN(autotrno) FROM Category")).toInt();
        // Codes and numbers are fixed because the tests compare both: SBI is 4, HDFC 5, C001 12.
        // OLDB and GONE carry Hide_Change 1, a hidden bank and a hidden party. Every %1 is
        // replaced by the one category number read above.
        MainConn.execute(QStringLiteral(
            "INSERT INTO Master (AutoTrNo, AC_CODE, AC_NAME, FLGTYPE, OP_BAL, Hide_Change, CT_CODE) VALUES "
            "(4, 'SBI', 'State Bank', 'B', 10000, 0, %1), (5, 'HDFC', 'HDFC Bank', 'B', 0, 0, %1), "
            "(6, 'OLDB', 'Closed Bank', 'B', 0, 1, %1), (12, 'C001', 'Mehta Stores', 'R', 0, 0, %1), "
            "(14, 'GONE', 'Hidden Party', 'R', 0, 1, %1)")
                             .arg(group));
        // Keeps the query for the test to run itself and answers with pick, which therefore has to
        // be set before F10 is pressed.
        setLookupOpener([this](const LookupRequest &request, QWidget *) {
            lookups << request.query;
            HelpResult = pick;
        });
    }
    // Reads R_Mast without a filter on bank or op_flag, so rows of other banks and carried items
    // show up too. The columns go into the SELECT as they stand, which lets a test pass
    // expressions such as "AddDatetime IS NOT NULL".
    QStringList items(const QString &columns = QStringLiteral("autotrno, code, tr_date, tr_no, amount, typetra, ac_code, "
                                                               "bankto_bank, Editing"))
    {
        return rows(QStringLiteral("SELECT ") + columns + QStringLiteral(" FROM R_Mast ORDER BY autotrno"));
    }
    QStringList lookups;
    QString pick;
};

TEST_F(OpUnBnkEntryTest, OnlyABankOfTheYearIsTaken)
{
    open();
    // Three reasons for one refusal: C001 is a ledger but no bank, OLDB is a hidden bank, and NONE
    // is not in Master.
    for (const char *code : {"C001", "OLDB", "NONE"}) {
        messages->clear();
        take(QString::fromLatin1(code));
        EXPECT_EQ(prompts(), QStringList{QStringLiteral("Bank not found in Master.....")}) << code;
        EXPECT_EQ(window->codeBox()->text(), QString());
        EXPECT_FALSE(window->grid()->isVisible());
    }
    // F10 lists the banks and takes the one picked.
    pick = QStringLiteral("SBI");
    messages->clear();
    window->codeBox()->setFocus();
    QTest::keyClick(window->codeBox(), Qt::Key_F10);
    // F10 brings in the picked code; Return then takes the bank, as it would a typed one.
    QTest::keyClick(window->codeBox(), Qt::Key_Return);
    ASSERT_EQ(lookups.size(), 1);
    const auto listed = MainConn.fetch(lookups[0]).rows;
    // HDFC and SBI remain, since OLDB is hidden. The assertion also guards the indexing below.
    ASSERT_EQ(listed.size(), 2u);
    EXPECT_EQ(listed[0][0].toString(), QStringLiteral("HDFC"));
    EXPECT_EQ(window->heldOwner(), 4);
    EXPECT_EQ(window->openingLabel()->text(), QStringLiteral("10000 Dr"));
}

// A bank without items gets one row at once; its cells are written as accepted,
// with their audit stamps, and the balance allows for every item.
TEST_F(OpUnBnkEntryTest, ItemsAreWrittenAsTheyAreKeyedAndTheBalanceFollows)
{
    open();
    take(QStringLiteral("SBI"));
    // Unset columns read as "-". The new row already has its key and bank 4, and Editing is 1
    // while the bank is held.
    EXPECT_EQ(items(), QStringList{QStringLiteral("24UB000001|4|-|-|0.00|-|-|0|1")});
    typeInCell(0, OpUnBnkEntry::ColDate, QStringLiteral("28/03/2024"));
    typeInCell(0, OpUnBnkEntry::ColTrNo, QStringLiteral("556"));
    // Dropping "a" and "-" leaves the digits 2, 0, 0, 0, hence the 2000.00 expected below.
    typeInCell(0, OpUnBnkEntry::ColAmount, QStringLiteral("2a0-00"));  // letters and a minus do not pass
    typeInCell(0, OpUnBnkEntry::ColType, QStringLiteral("br"));
    EXPECT_EQ(items(QStringLiteral("tr_date, tr_no, amount, typetra")), QStringList{QStringLiteral("2024-03-28|556|2000.00|BR")});
    // A BR item lowers the balance: 10000 - 2000 = 8000.
    EXPECT_EQ(window->totalLabel()->text(), QStringLiteral("8000 Dr"));

    pressInGrid(Qt::Key_Insert);
    // Insert moves the caret to the new row, so its index is read from the grid.
    const int row = window->grid()->currentRow();
    typeInCell(row, OpUnBnkEntry::ColDate, QStringLiteral("30/03/2024"));
    typeInCell(row, OpUnBnkEntry::ColTrNo, QStringLiteral("557"));
    typeInCell(row, OpUnBnkEntry::ColAmount, QStringLiteral("500"));
    typeInCell(row, OpUnBnkEntry::ColType, QStringLiteral("bp"));
    // A BP item raises it: 8000 + 500 = 8500.
    EXPECT_EQ(window->totalLabel()->text(), QStringLiteral("8500 Dr"));
    messages->clear();
    typeInCell(row, OpUnBnkEntry::ColType, QStringLiteral("BX"));
    EXPECT_EQ(prompts(), QStringList{QStringLiteral("Invalid Transact Type....Enter BR or BP.......")});
    // The second row still says BP, so the refused BX was not written. Times vary from run to run,
    // so they are tested just for being present.
    EXPECT_EQ(items(QStringLiteral("autotrno, typetra, AddUser, AddDatetime IS NOT NULL, EditUser, EditDateTime IS NOT NULL")),
              (QStringList{QStringLiteral("24UB000001|BR|1|1|1|1"), QStringLiteral("24UB000002|BP|1|1|1|1")}));

    QTest::mouseClick(window->exitButton(), Qt::LeftButton);
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(items(QStringLiteral("Editing")), (QStringList{QStringLiteral("0"), QStringLiteral("0")}));
}

TEST_F(OpUnBnkEntryTest, ATransactionNumberRepeatsOnlyUnderAnotherTypeOrBank)
{
    // Both items are of type BR, and the second has a blank number, so typing 556 into it collides
    // with the first.
    MainConn.execute(QStringLiteral("INSERT INTO R_Mast (autotrno, code, tr_date, tr_no, amount, typetra, op_flag, bank_flg, "
                                    "bankto_bank, bankto_flg) VALUES ('24UB000001', 4, '2024-03-01', '556', 100, 'BR', 1, 0, 0, 0), "
                                    "('24UB000002', 4, '2024-03-02', '', 100, 'BR', 1, 0, 0, 0)"));
    open();
    take(QStringLiteral("SBI"));
    typeInCell(1, OpUnBnkEntry::ColTrNo, QStringLiteral("556"));
    EXPECT_EQ(prompts(), QStringList{QStringLiteral("Duplicate Transaction No. Not Allowed.....Enter Again")});
    // The type has to change before the number is typed again: 556 under BP does not clash with
    // 556 under BR.
    typeInCell(1, OpUnBnkEntry::ColType, QStringLiteral("BP"));
    messages->clear();
    typeInCell(1, OpUnBnkEntry::ColTrNo, QStringLiteral("556"));
    EXPECT_EQ(prompts(), QStringList());
    EXPECT_EQ(items(QStringLiteral("tr_no, typetra")), (QStringList{QStringLiteral("556|BR"), QStringLiteral("556|BP")}));
    // Back to BR would repeat the number.
    typeInCell(1, OpUnBnkEntry::ColType, QStringLiteral("BR"));
    // The check therefore runs on the type cell as well as on the number cell.
    EXPECT_EQ(prompts(), QStringList{QStringLiteral("Duplicate Transaction No. Not Allowed.....Enter Again")});

    take(QStringLiteral("HDFC"));
    messages->clear();
    typeInCell(0, OpUnBnkEntry::ColDate, QStringLiteral("01/03/2024"));
    typeInCell(0, OpUnBnkEntry::ColType, QStringLiteral("BR"));
    // Typed after the type, so the number is checked as BR and differs from SBI's first item by
    // bank alone.
    typeInCell(0, OpUnBnkEntry::ColTrNo, QStringLiteral("556"));
    EXPECT_EQ(prompts(), QStringList());
    // One BR and one BP under SBI, and one BR under HDFC.
    EXPECT_EQ(rows(QStringLiteral("SELECT COUNT(*) FROM R_Mast WHERE tr_no = '556'")), QStringList{QStringLiteral("3")});
}

// The other party: not the bank itself, not hidden (though the list offers it); a
// bank as party makes the item a transfer.
TEST_F(OpUnBnkEntryTest, TheOtherPartyOfAnItem)
{
    open();
    take(QStringLiteral("SBI"));
    for (const char *refused : {"SBI", "GONE", "NONE"}) {
        messages->clear();
        typeInCell(0, OpUnBnkEntry::ColPartyCode, QString::fromLatin1(refused));
        EXPECT_EQ(prompts(), QStringList{QStringLiteral("Invalid Party Code....Enter Again....")}) << refused;
    }
    messages->clear();
    typeInCell(0, OpUnBnkEntry::ColPartyCode, QStringLiteral("c001"));
    EXPECT_EQ(prompts(), QStringList());
    // The lower-case code is matched, and the ledger's number 12 is stored rather than the code.
    EXPECT_EQ(items(QStringLiteral("ac_code, bankto_bank")), QStringList{QStringLiteral("12|0")});
    EXPECT_EQ(window->grid()->cellText(0, OpUnBnkEntry::ColPartyName), QStringLiteral("Mehta Stores"));

    // F10 lists every ledger but the bank, hidden ones too; a bank picked is a transfer.
    pick = QStringLiteral("5");
    // The pick here is a ledger number, 5 for HDFC, whereas the bank lookup answers with a code.
    window->grid()->setCurrentCell(0, OpUnBnkEntry::ColPartyCode);
    pressInGrid(Qt::Key_F10);
    ASSERT_EQ(lookups.size(), 1);
    QStringList offered;
    for (const auto &r : MainConn.fetch(lookups[0]).rows)
        offered << r[0].toString();
    EXPECT_EQ(offered, (QStringList{QStringLiteral("C001"), QStringLiteral("GONE"), QStringLiteral("HDFC"), QStringLiteral("OLDB")}));
    // Replacing party 12 by bank 5 also turns bankto_bank from 0 to 1.
    EXPECT_EQ(items(QStringLiteral("ac_code, bankto_bank")), QStringList{QStringLiteral("5|1")});
    EXPECT_EQ(window->grid()->currentColumn(), int(OpUnBnkEntry::ColRemark));
}

// A cleared item refuses typing, the party list and deletion; a transfer stays
// open until the receiving bank cleared it.
TEST_F(OpUnBnkEntryTest, AClearedItemIsNoLongerChanged)
{
    // The flags cover each case: the first is cleared by bank_flg; the second is a transfer with
    // bank_flg set but bankto_flg 0, still open; the third is a transfer with bankto_flg 1, closed
    // though bank_flg is 0. The fourth has op_flag -1, a carried item.
    MainConn.execute(QStringLiteral("INSERT INTO R_Mast (autotrno, code, tr_date, tr_no, amount, typetra, op_flag, bank_flg, "
                                    "bankto_bank, bankto_flg) VALUES ('24UB000001', 4, '2024-03-01', '1', 100, 'BR', 1, 1, 0, 0), "
                                    "('24UB000002', 4, '2024-03-02', '2', 200, 'BP', 1, 1, 1, 0), "
                                    "('24UB000003', 4, '2024-03-03', '3', 300, 'BP', 1, 0, 1, 1), "
                                    "('23R0000009', 4, '2024-03-04', '4', 400, 'BR', -1, 0, 0, 0)"));
    open();
    take(QStringLiteral("SBI"));
    ASSERT_EQ(window->cells().rowCount(), 3);  // the carried item is not listed
    // 10000 - 100 + 200 + 300 = 10400; the carried 400 is left out.
    EXPECT_EQ(window->totalLabel()->text(), QStringLiteral("10400 Dr"));

    typeInCell(0, OpUnBnkEntry::ColRemark, QStringLiteral("x"));
    EXPECT_EQ(prompts().value(0), QStringLiteral("Transation Already Paid/Received Can't Edit........."));
    messages->clear();
    window->grid()->setCurrentCell(0, OpUnBnkEntry::ColPartyCode);
    pressInGrid(Qt::Key_F10);
    EXPECT_EQ(prompts(), QStringList{QStringLiteral("Transation Already Cleared Can't Change It.........")});
    // The refusal comes before any list is opened.
    EXPECT_TRUE(lookups.isEmpty());
    messages->clear();
    // The answer is queued ahead of the key, because the question is asked while the key is being
    // handled.
    messages->queueAnswer(Msg::Yes);
    pressInGrid(Qt::Key_Delete);
    // The question comes first; the cleared state is tested after Yes.
    EXPECT_EQ(prompts(), (QStringList{QStringLiteral("Are you Sure..."),
                                      QStringLiteral("Transation Already Cleared Can't Delete.........")}));
    // The transfer not yet cleared by the receiving bank is open; the cleared one is not.
    messages->clear();
    typeInCell(1, OpUnBnkEntry::ColRemark, QStringLiteral("open"));
    EXPECT_EQ(prompts(), QStringList());
    typeInCell(2, OpUnBnkEntry::ColRemark, QStringLiteral("shut"));
    EXPECT_EQ(prompts().value(0), QStringLiteral("Transation Already Paid/Received Can't Edit........."));
    // The carried item appears because items() does not filter, and its key sorts first.
    EXPECT_EQ(items(QStringLiteral("autotrno, remark")),
              (QStringList{QStringLiteral("23R0000009|-"), QStringLiteral("24UB000001|-"), QStringLiteral("24UB000002|open"),
                           QStringLiteral("24UB000003|-")}));
    messages->clear();
    window->grid()->setCurrentCell(1, OpUnBnkEntry::ColDate);
    messages->queueAnswer(Msg::Yes);
    pressInGrid(Qt::Key_Delete);
    EXPECT_EQ(prompts(), QStringList{QStringLiteral("Are you Sure...")});
    // Four rows less the deleted transfer, the carried one included.
    EXPECT_EQ(items(QStringLiteral("autotrno")).size(), 3);
    // Without the BP of 200 the balance falls from 10400 to 10200.
    EXPECT_EQ(window->totalLabel()->text(), QStringLiteral("10200 Dr"));
}

// Two banks held at two workstations; a second window is refused the held one.
TEST_F(OpUnBnkEntryTest, ABankHeldElsewhereIsRefusedEvenWithoutItems)
{
    // The hold is taken over a second connection, which plays the other workstation.
    OpeningRows::Hold elsewhere(other(), OpeningRows::bankItems());
    ASSERT_EQ(elsewhere.take(4), OpeningRows::Hold::Outcome::Taken);
    open();
    take(QStringLiteral("SBI"));
    EXPECT_EQ(prompts(), QStringList{QStringLiteral(
                             "Sorry....Anothr User Exists On the Same Bank....Wait....Record Has Locked.......")});
    // SBI has no items here, so an empty table shows that the refusal came before a first row was
    // added.
    EXPECT_EQ(items(), QStringList());
    QTest::mouseClick(window->exitButton(), Qt::LeftButton);
    EXPECT_FALSE(window->isVisible());
    elsewhere.release();
}

// The bank window shares the opening bill's grid: the bank taken by Tab puts the
// caret in the first item's date, typed as digits over its pattern, and the
// two-line headings show whole.
TEST_F(OpUnBnkEntryTest, ABankAndItsFirstDateByKeys)
{
    open();
    window->codeBox()->setFocus();
    // Focus may arrive only after events are processed, so the test waits before sending keys.
    ASSERT_TRUE(WidgetDriver::waitUntil([&] { return window->codeBox()->hasFocus(); }));
    QTest::keyClicks(window->codeBox(), QStringLiteral("SBI"));
    QTest::keyClick(window->codeBox(), Qt::Key_Tab);
    ASSERT_TRUE(WidgetDriver::waitUntil([&] { return window->grid()->editActive(); }));
    // The open cell's editor is reached through the focus; the cast gives null if something else
    // has it, which the next assertion stops on.
    auto *editor = qobject_cast<QLineEdit *>(QApplication::focusWidget());
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->displayText(), QStringLiteral("  /  /    "));
    // The digits are read day first: 05 04 2024 is stored as 2024-04-05.
    QTest::keyClicks(editor, QStringLiteral("05042024"));
    QTest::keyClick(editor, Qt::Key_Return);
    EXPECT_EQ(items(QStringLiteral("tr_date")), QStringList{QStringLiteral("2024-04-05")});
    EXPECT_TRUE(LayoutCheck::faults(window.get()).isEmpty()) << LayoutCheck::faults(window.get()).join(u'\n').toStdString();
    EXPECT_EQ(prompts(), QStringList());
}
