/*
 * Checks the window that keeps books in DocuMast, where each book points to a ledger in Master by
 * the ledger's id and also carries its code. Books, ledgers and vouchers are on the main
 * connection, and the user's rights on the master one. A second connection, other(), acts as
 * another workstation that changes data while the window is open. Most tests put in ledgers, then
 * books with the ids they got, then open the window and compare the whole table as one line of
 * text. Vouchers matter because a book that has one can neither be deleted nor get a new code.
 */
#include "common/DocumentTypes.h"
#include "common/Gates.h"
#include "common/Globals.h"
#include "lookup/LookupHandover.h"
#include "masters/FrmDoc.h"
#include "platform/controls/CommandButton.h"
#include "platform/controls/Label.h"
#include "platform/controls/TextBox.h"
#include "platform/db/SqlText.h"
#include "tests/masters/MasterWindowTest.h"

#include <QApplication>
#include <QTest>
#include <gtest/gtest.h>

class DocMasterTest : public MasterWindowTest {
protected:
    // A hook may refer to a test's local variables, so it is removed even when the test ended
    // early, before the base tear-down uses the connection.
    void TearDown() override
    {
        MainConn.setBeforeStatementHook({});
        MasterWindowTest::TearDown();
    }
    // Adds a ledger and returns the id the server gave it, read straight after the insert because
    // the next insert on this connection would replace it. Code SBI gets the name SBI NAME.
    long ledger(const QString &code, const QString &type = QStringLiteral("B"))
    {
        MainConn.execute(QStringLiteral("insert into Master (AC_CODE, AC_NAME, FLGTYPE) values (") + SqlText::quote(code) + u','
                         + SqlText::quote(code + QStringLiteral(" NAME")) + u',' + SqlText::quote(type) + u')');
        return long(MainConn.lastInsertId());
    }
    // The ledger's code and id are passed separately, so that a test can store a code that no
    // longer agrees with the id.
    void book(const QString &code, const QString &ledgerCode, long ledgerId)
    {
        MainConn.execute(QStringLiteral("insert into DocuMast (CODE, Name, Ac_Code, AutoTrNo) values (") + SqlText::quote(code)
                         + u',' + SqlText::quote(code + QStringLiteral(" BOOK")) + u',' + SqlText::quote(ledgerCode) + u','
                         + QString::number(ledgerId) + u')');
    }
    // The whole table as one text in code order. A book SB on ledger SBI with id 7 reads SB:SB
    // BOOK:SBI:7, and books are parted by a blank. A NULL column would drop out of its part.
    QString books()
    {
        return MainConn.scalar(QStringLiteral("select group_concat(concat_ws(':', CODE, Name, Ac_Code, AutoTrNo) order by CODE "
                                              "separator ' ') from DocuMast"))
            .toString();
    }
    // Names the enabled buttons in the fixed order given here, so one comparison also shows that
    // the others are off.
    static QString enabledButtons(const FrmDoc &f)
    {
        return MasterWindowTest::enabledButtons({f.BtnFirst, f.BtnPrev, f.BtnNext, f.BtnLast, f.BtnAdd, f.BtnEdit,
                                                 f.BtnDelete, f.BtnSave, f.BtnCancel, f.BtnView, f.BtnList, f.BtnExit});
    }
    // Ties a voucher to a book by the book's code in fd_type. The connection is a parameter, so
    // the voucher can come from this workstation or the other.
    void voucher(Connection &c, const QString &book)
    {
        c.execute(QStringLiteral("insert into mast_tra (autotrno, typetra, fd_type) values ('24A0000001', 'BR', ")
                  + SqlText::quote(book) + u')');
    }
};

TEST_F(DocMasterTest, EmptyAndOneRow)
{
    FrmDoc empty(Conn, MainConn);
    EXPECT_EQ(empty.Label4->text(), QStringLiteral("No Record  "));
    EXPECT_EQ(enabledButtons(empty), QStringLiteral("Add View List Exit"));
    EXPECT_EQ(empty.Text1(0)->text(), QString());
    const long bank = ledger(QStringLiteral("SBI"));
    // The stored code is OLD while the id is that of SBI: the id decides which ledger is meant.
    book(QStringLiteral("SB"), QStringLiteral("OLD"), bank);
    FrmDoc one(Conn, MainConn);
    // The account code follows the ledger's code as it is now.
    EXPECT_EQ(one.Text1(2)->text(), QStringLiteral("SBI"));
    // Opening the window has corrected the row in the table too, not just the box.
    EXPECT_EQ(books(), QStringLiteral("SB:SB BOOK:SBI:%1").arg(bank));
    // With a single row both moves stay on it, although the buttons are enabled.
    one.nextClick();
    one.previousClick();
    EXPECT_EQ(one.Text1(0)->text(), QStringLiteral("SB"));
    EXPECT_EQ(one.Label4->text(), QStringLiteral("Record No : 1"));
    EXPECT_EQ(enabledButtons(one), QStringLiteral("First Prev Next Last Add Edit Delete View List Exit"));
}

TEST_F(DocMasterTest, AddingChecksTheBoxesAndTheLedger)
{
    const long sbi = ledger(QStringLiteral("SBI"));
    // A ledger that no book uses yet, so a case that names PARTY fails for its other value and not
    // for the account.
    const long party = ledger(QStringLiteral("PARTY"), QStringLiteral("R"));
    book(QStringLiteral("SB"), QStringLiteral("SBI"), sbi);
    FrmDoc form(Conn, MainConn);
    // Each case has one thing wrong. The marker %1 is filled with the id of SBI, and texts without
    // it pass unchanged. The lower-case sbi and sb show that duplicates are found whatever the
    // case.
    const struct {
        const char *code;
        const char *name;
        const char *account;
        const char *messages;  // separated by |
    } cases[] = {
        {"HD", "", "PARTY", "Must Enter Doc. Name......"},
        {"", "X", "PARTY", "Must Enter Doc. Code...."},
        {"HD", "X", "", "Must Enter A/c. Code......."},
        {"HD", "X", "NOBODY", "A/c. Not Found in Master "},
        {"HD", "X", "sbi", "Code Already Given To Another Records \nsbi - %1|Duplicate A/c. Not Valid "},
        {"sb", "X", "PARTY", "Code Already Given To Another Records \nsb - %1|Code Duplicate Not Allowed"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.messages);
        form.addClick();
        form.Text1(0)->setText(QString::fromLatin1(c.code));
        form.Text1(1)->setText(QString::fromLatin1(c.name));
        form.Text1(2)->setText(QString::fromLatin1(c.account));
        // Cleared after Add and just before the save, so the comparison holds the save's own
        // messages.
        messages->clear();
        form.saveClick();
        EXPECT_EQ(messages->prompts().join(u'|'), QString::fromLatin1(c.messages).arg(sbi));
        // A refused save leaves the window adding and the table as it was; the cancel then makes
        // room for the next case.
        EXPECT_EQ(FormMode, QStringLiteral("ADD"));
        EXPECT_EQ(books(), QStringLiteral("SB:SB BOOK:SBI:%1").arg(sbi));
        form.cancelClick();
    }
    // A ledger of any type typed by hand; the name with a quote pasted in, as typed.
    form.addClick();
    form.Text1(0)->setText(QStringLiteral("HD"));
    form.Text1(1)->setText(QStringLiteral("Hari's \"Day\" \\ Book"));
    form.Text1(2)->setText(QStringLiteral("PARTY"));
    messages->clear();
    form.saveClick();
    EXPECT_TRUE(messages->shown().empty()) << messages->prompts().join(u'|').toStdString();
    EXPECT_EQ(books(), QStringLiteral("HD:Hari's \"Day\" \\ Book:PARTY:%1 SB:SB BOOK:SBI:%2").arg(party).arg(sbi));
    EXPECT_EQ(FormMode, QString());
    // HD sorts before SB, so the new book is the first record.
    EXPECT_EQ(form.Label4->text(), QStringLiteral("Record No : 1"));
    // The text is the user number 1 followed by 1 for a date that is set.
    EXPECT_EQ(MainConn.scalar(QStringLiteral("select concat(AddUser, AddDateTime is not null) from DocuMast where CODE='HD'"))
                  .toString(),
              QStringLiteral("11"));
}

TEST_F(DocMasterTest, EditsBooksAndVouchersKeepTheirCode)
{
    const long sbi = ledger(QStringLiteral("SBI"));
    const long hdfc = ledger(QStringLiteral("HDFC"));
    book(QStringLiteral("HB"), QStringLiteral("HDFC"), hdfc);
    book(QStringLiteral("SB"), QStringLiteral("SBI"), sbi);
    voucher(MainConn, QStringLiteral("SB"));
    FrmDoc form(Conn, MainConn);
    // An edit may give a ledger a second book; the name is saved exactly, edit after edit.
    form.editClick();
    EXPECT_TRUE(form.Text1(0)->isEnabled());
    form.Text1(2)->setText(QStringLiteral("SBI"));
    // Double blanks, a blank at the end and a name shorter than the one before must all be stored
    // as typed. Each round reopens the row, so the next save starts from what was stored. The last
    // round ends inside an edit, hence the cancel after the loop.
    for (const char *name : {"Bank  One", "Bank Two ", "H"}) {
        form.Text1(1)->setText(QString::fromLatin1(name));
        form.saveClick();
        form.firstClick();
        form.editClick();
    }
    form.cancelClick();
    // The one id fills both markers, as both books now belong to SBI.
    EXPECT_EQ(books(), QStringLiteral("HB:H:SBI:%1 SB:SB BOOK:SBI:%1").arg(sbi));
    // The book a voucher carries: its code box is off, the update finds it by its code.
    form.lastClick();
    form.editClick();
    EXPECT_FALSE(form.Text1(0)->isEnabled());
    form.Text1(1)->setText(QStringLiteral("STATE BANK"));
    form.Text1(2)->setText(QStringLiteral("HDFC"));
    form.saveClick();
    EXPECT_EQ(books(), QStringLiteral("HB:H:SBI:%1 SB:STATE BANK:HDFC:%2").arg(sbi).arg(hdfc));
    // Delete refused without a question.
    form.lastClick();
    messages->clear();
    form.deleteClick();
    // This is the complete list of messages, so the refusal came without the delete question being
    // asked.
    EXPECT_EQ(messages->prompts(), QStringList{QStringLiteral("Transaction Done for This Code ......Can't Delete!!!")});
    // A voucher saved on another workstation between Edit and Save keeps the code.
    form.firstClick();
    form.editClick();
    // HB had no voucher when Edit was clicked, so its code box is open. The save must therefore
    // look for vouchers again and not rely on what Edit found.
    ASSERT_TRUE(form.Text1(0)->isEnabled());
    MainConn.execute(QStringLiteral("delete from mast_tra"));
    voucher(other(), QStringLiteral("HB"));
    form.Text1(0)->setText(QStringLiteral("ZZ"));
    messages->clear();
    form.saveClick();
    EXPECT_EQ(messages->prompts(), QStringList{QStringLiteral("Transaction Done for This Code ......Can't Change!!!")});
    // The new code ZZ was not written; the book is still HB.
    EXPECT_EQ(MainConn.scalar(QStringLiteral("select count(*) from DocuMast where CODE = 'HB'")).toInt(), 1);
}

TEST_F(DocMasterTest, DeleteShowsTheRowBeforeAndAVoucherSavedMeanwhileStopsIt)
{
    const long bank = ledger(QStringLiteral("BANK"));
    for (const char *code : {"A1", "B2", "C3"})
        book(QString::fromLatin1(code), QStringLiteral("BANK"), bank);
    FrmDoc form(Conn, MainConn);
    form.lastClick();
    messages->queueAnswer(Msg::Yes);
    form.deleteClick();
    // After C3 is deleted, the row before it is shown.
    EXPECT_EQ(form.Text1(0)->text(), QStringLiteral("B2"));
    form.firstClick();
    messages->queueAnswer(Msg::Yes);
    form.deleteClick();
    // A1 has no row before it, so the row after it is shown instead.
    EXPECT_EQ(form.Text1(0)->text(), QStringLiteral("B2"));
    // Between the question and the delete another workstation saves a voucher in the book.
    bool fired = false;
    // The lock is requested after the user has said Yes and before the row is deleted, which makes
    // it the right moment for the other voucher. The flag limits this to the first request. The
    // voucher goes through the other connection, so it does not set off this hook again.
    MainConn.setBeforeStatementHook([&](const QString &sql) {
        if (!fired && sql.contains(QStringLiteral("GET_LOCK"))) {
            fired = true;
            voucher(other(), QStringLiteral("B2"));
        }
    });
    messages->clear();
    messages->queueAnswer(Msg::Yes);
    form.deleteClick();
    MainConn.setBeforeStatementHook({});
    // The question shows that no voucher was found at first; the refusal after it shows that the
    // check is repeated once the lock is asked for.
    EXPECT_EQ(messages->prompts(), (QStringList{"Are you Sure to Delete ?", "Transaction Done for This Code ......Can't Delete!!!"}));
    EXPECT_EQ(books(), QStringLiteral("B2:B2 BOOK:BANK:%1").arg(bank));
    // With the voucher gone the same delete succeeds, and the window falls back to its empty
    // state.
    other().execute(QStringLiteral("delete from mast_tra"));
    messages->queueAnswer(Msg::Yes);
    form.deleteClick();
    EXPECT_EQ(form.Label4->text(), QStringLiteral("No Record  "));
    EXPECT_EQ(enabledButtons(form), QStringLiteral("Add View List Exit"));
}

TEST_F(DocMasterTest, ALedgerMadeElsewhereAfterOpeningIsSavedWithItsId)
{
    // Opened while the ledger does not exist yet, so the save has to look the ledger up in the
    // database at that moment.
    FrmDoc form(Conn, MainConn);
    MainConn.execute(QStringLiteral("insert into Master (AC_CODE, FLGTYPE) values ('X', 'C')"));
    const long cash = long(MainConn.lastInsertId());
    // Deleting the rows does not turn the id counter back, so the ledger made next gets a
    // different id. A save with the first id would then show up in the comparison.
    MainConn.execute(QStringLiteral("delete from Master"));
    other().execute(QStringLiteral("insert into Master (AC_CODE, FLGTYPE) values ('CASH', 'C')"));
    const long late = long(other().lastInsertId());
    ASSERT_NE(late, cash);
    form.addClick();
    form.Text1(0)->setText(QStringLiteral("CB"));
    form.Text1(1)->setText(QStringLiteral("CASH BOOK"));
    // F10 picks among bank and cash ledgers; an abandoned lookup empties the box.
    form.Text1(2)->setText(QStringLiteral("typed"));
    form.ledgerLookup();
    EXPECT_EQ(form.Text1(2)->text(), QString());
    // The lookup's own query is run here to count what the user would have been offered: the one
    // cash ledger.
    EXPECT_EQ(MainConn.fetch(lookupQuery).rows.size(), 1u);
    lookupAnswer = QStringLiteral("CASH");
    form.ledgerLookup();
    form.saveClick();
    EXPECT_EQ(books(), QStringLiteral("CB:CASH BOOK:CASH:%1").arg(late));
    // View lists the books whose ledger exists, and shows the one picked.
    MainConn.execute(QStringLiteral("insert into DocuMast (CODE, Name, AutoTrNo) values ('ZZ', 'GONE', 99999)"));
    lookupAnswer = QStringLiteral("CB");
    form.viewClick();
    EXPECT_EQ(MainConn.fetch(lookupQuery).rows.size(), 1u);
    EXPECT_EQ(form.Text1(0)->text(), QStringLiteral("CB"));
}

TEST_F(DocMasterTest, CancelWithAnEmptyCodeAndARefusedRight)
{
    FrmDoc form(Conn, MainConn);
    form.show();
    form.activateWindow();
    // The focus is real only in an active window, and both the code box check and the button check
    // below depend on it.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    form.addClick();
    ASSERT_EQ(form.activeControl(), form.Text1(0));
    form.cancelClick();
    // The focus is in the empty code box, so Cancel is held up by the rule for that box and the
    // window goes on adding. Once a code is typed, the same Cancel works.
    EXPECT_EQ(messages->prompts(), QStringList{QStringLiteral("Blank Not Allowed")});
    EXPECT_EQ(FormMode, QStringLiteral("ADD"));
    form.Text1(0)->setText(QStringLiteral("Q"));
    form.cancelClick();
    EXPECT_EQ(FormMode, QString());
    // A refused right: its message, the focus back on its button.
    UserId = 7;
    IsAdmin = false;
    Conn.execute(QStringLiteral("INSERT INTO ParaRights (UserId, ProcNo, ProcFlg) VALUES (7, '1.5.a', 0)"));
    // The rights are read from this open record set, so it is opened after the row has been
    // inserted.
    AdRights.open(QStringLiteral("Select * from ParaRights where userid = 7 order by userid,ProcNo "), Conn);
    messages->clear();
    form.addClick();
    EXPECT_EQ(messages->prompts(), QStringList{QStringLiteral("Sorry.......You Have No Rights .........")});
    EXPECT_EQ(FormMode, QString());
    EXPECT_EQ(QApplication::focusWidget(), form.BtnAdd);
    // The record set is global and would otherwise stay open after this test.
    AdRights.close();
}
