/*
 * Checks the small dialog that asks for a transaction type, a document type and a number to find a
 * voucher by. Most tests call the leave and button handlers directly and read the texts,
 * criteria() and the collected prompts; the key filter test shows the window and types into it,
 * because filtering happens on the keystrokes.
 */
#include "common/Globals.h"
#include "platform/controls/CommandButton.h"
#include "platform/controls/TextBox.h"
#include "tests/support/WidgetDriver.h"
#include "tests/support/Workstation.h"
#include "tests/vouchers/VoucherRows.h"
#include "vouchers/FrmTransLocate.h"

#include <QTest>
#include <gtest/gtest.h>

class FrmTransLocateTest : public WorkstationTest {};

TEST_F(FrmTransLocateTest, OpensAskingForABankReceipt)
{
    FrmTransLocate d(MainConn);
    EXPECT_EQ(d.windowTitle(), QStringLiteral("Locate Transaction For"));
    EXPECT_EQ(d.Text1(0)->text(), QStringLiteral("BR"));
    EXPECT_EQ(d.Text1(1)->text(), QString());
    EXPECT_EQ(d.Text1(2)->text(), QString());
    EXPECT_EQ(d.Text1(0)->maxLength(), 2);
    EXPECT_EQ(d.Text1(1)->maxLength(), 2);
}

TEST_F(FrmTransLocateTest, LeaveChecks)
{
    VoucherRows::book(MainConn, "01", "HDFC", 1);
    FrmTransLocate d(MainConn);
    struct Case {
        int box;
        const char *text;
        bool toCancel;
        bool accepted;
        const char *message;
    };
    // An empty type is refused while two blanks pass, and an empty document type or number passes
    // as no restriction on input. Only book 01 exists, so 02 is refused unless the focus goes to
    // Cancel.
    const Case cases[] = {
        {0, "XY", false, false, "Type Not Defined..."},
        {0, "", false, false, "Type Not Defined..."},
        {0, "  ", false, true, ""},
        {0, "MJ", false, true, ""},
        {0, "XY", true, true, ""},  // on the way to Cancel: no check
        {1, "01", false, true, ""},
        {1, "", false, true, ""},
        {1, "02", false, false, "Document Doesn't Exists.."},
        {1, "02", true, true, ""},
        {2, "", false, true, ""},
    };
    for (const Case &c : cases) {
        messages->clear();
        d.Text1(c.box)->setText(QString::fromLatin1(c.text));
        QWidget *to = c.toCancel ? static_cast<QWidget *>(d.Command2) : static_cast<QWidget *>(d.Command1);
        EXPECT_EQ(d.boxLeft(c.box, to), c.accepted) << c.box << " " << c.text;
        EXPECT_EQ(messages->prompts().join(u'|'), QString::fromLatin1(c.message)) << c.box << " " << c.text;
        if (!c.accepted) {
            // An entry to index exists only after a refusal; an accepted text leaves the list
            // empty.
            EXPECT_EQ(messages->shown()[0].title, QStringLiteral("Velmor Technology"));
        }
    }
}

TEST_F(FrmTransLocateTest, LocateHandsTheTextsAsTheyStandAndCancelEmptiesThem)
{
    FrmTransLocate d(MainConn);
    d.Text1(0)->setText(QStringLiteral("CR"));
    d.Text1(1)->setText(QString());
    d.Text1(2)->setText(QStringLiteral("15"));
    d.locateClick();
    EXPECT_EQ(d.criteria().tranType, QStringLiteral("CR"));
    // The document type left empty is handed over empty, with no default put in its place.
    EXPECT_EQ(d.criteria().docType, QString());
    EXPECT_EQ(d.criteria().tranNo, QStringLiteral("15"));
    EXPECT_EQ(d.result(), int(QDialog::Accepted));

    FrmTransLocate e(MainConn);
    e.Text1(2)->setText(QStringLiteral("15"));
    e.cancelClick();
    EXPECT_TRUE(e.criteria().isEmpty());
}

TEST_F(FrmTransLocateTest, TypedKeysAreFiltered)
{
    FrmTransLocate d(MainConn);
    d.show();
    d.activateWindow();
    // Keystrokes need the focus of an active window, so the test ends here if activation fails.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&d));
    // The number box first: leaving the document-type box would check its code.
    d.Text1(2)->setFocus();
    // The letter, the minus and the point are dropped one by one, leaving 12.
    WidgetDriver::typeText(d.Text1(2), QStringLiteral("1a-2."));
    EXPECT_EQ(d.Text1(2)->text(), QStringLiteral("12"));
    d.Text1(1)->setFocus();
    // The quote is dropped before it counts towards the limit of two characters, and the letters
    // arrive as capitals.
    WidgetDriver::typeText(d.Text1(1), QStringLiteral("a'b"));
    EXPECT_EQ(d.Text1(1)->text(), QStringLiteral("AB"));
    EXPECT_TRUE(messages->shown().empty());
}
