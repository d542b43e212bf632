/*
 * Drives the Rights window by key presses and clicks against the test database and checks what
 * ends up in UserPass and ParaRights. The fixture stores four users with known passwords. A test
 * then opens the window in the mode held by the global RightsMode, walks through its boxes in
 * order and compares the messages shown with the rows read back. Who is signed in, and what the
 * F10 list answers, are also globals, so they must be set before the step that reads them. Two
 * tests skip the window and call the UserAccounts routines directly.
 */
#include "common/Globals.h"
#include "common/Passwords.h"
#include "lookup/LookupHandover.h"
#include "platform/controls/CommandButton.h"
#include "platform/controls/Frame.h"
#include "platform/controls/LineGrid.h"
#include "platform/controls/TextBox.h"
#include "platform/db/SqlText.h"
#include "startup/Rights.h"
#include "startup/UserAccounts.h"
#include "tests/support/WidgetDriver.h"
#include "tests/support/Workstation.h"

#include <QApplication>
#include <QHash>
#include <QTest>

#include <functional>

#include <gtest/gtest.h>

namespace {

// Compared as a whole string by the tests, dots included, so it must match the window's wording
// exactly.
const QString WrongPassword = QStringLiteral("Not a Valid Password ..Enter Again....");

// Hashing takes a good part of a second on purpose: each password is hashed once per run.
QString hashOf(const QString &password)
{
    // Static, because the fixture is built anew for every test: four users are stored each time,
    // and a member would be empty again at each start.
    static QHash<QString, QString> hashes;
    if (!hashes.contains(password))
        hashes.insert(password, Passwords::hash(password));
    return hashes.value(password);
}

// Gives the stored hash, not the password. Tests compare two readings to show that nothing
// changed, or pass one to Passwords::verify to show which password is now in force.
QString storedPassword(long id)
{
    return Conn.scalar(QStringLiteral("SELECT mPassword FROM UserPass WHERE Autotrno = ") + QString::number(id)).toString();
}

}  // namespace

class RightsTest : public WorkstationTest {
protected:
    void SetUp() override
    {
        // The base class goes first because the INSERT below already uses Conn. TearDown runs in
        // the reverse order.
        WorkstationTest::SetUp();
        // Admin (1) and Boss (4) are administrators; clerk (2) and typist (3) are not.
        Conn.execute(QStringLiteral("INSERT INTO UserPass (Autotrno, mUser, mPassword, Administrator) VALUES (1, 'Admin', ")
                     + SqlText::quote(hashOf(QStringLiteral("Secret1"))) + QStringLiteral(", 1), (2, 'clerk', ")
                     + SqlText::quote(hashOf(QStringLiteral("clerk1"))) + QStringLiteral(", 0), (3, 'typist', ")
                     + SqlText::quote(hashOf(QStringLiteral("type1"))) + QStringLiteral(", 0), (4, 'Boss', ")
                     + SqlText::quote(hashOf(QStringLiteral("boss1"))) + QStringLiteral(", 1)"));
        // setLookupOpener hands back the opener it replaces, which is kept for TearDown. From here
        // no list is installed, so a test that presses F10 calls lookupAnswers first.
        savedLookup_ = setLookupOpener({});
    }
    void TearDown() override
    {
        // Without this, the answer installed by lookupAnswers would stay in force for the tests
        // that follow.
        setLookupOpener(savedLookup_);
        WorkstationTest::TearDown();
    }

    // The mode is passed through the global, so it is set before the window is built. Waiting for
    // the window to become active matters because the tests go on to move the focus and type. The
    // caller owns the window and may keep a closed one alive while opening another.
    std::unique_ptr<Rights> open(const QString &mode)
    {
        RightsMode = mode;
        auto w = std::make_unique<Rights>(Conn);
        w->show();
        w->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(w.get()));
        return w;
    }
    // Replaces the text of the box and presses Return, which runs that step's check. Tests that
    // want a step left undone call setText alone instead.
    static void enter(TextBox *box, const QString &text)
    {
        box->setFocus();
        box->setText(text);
        QTest::keyClick(box, Qt::Key_Return);
    }
    // The F10 list answers with this user.
    void lookupAnswers(const QString &name, long id)
    {
        // Captures copies, since the opener runs after this call has returned. The choice travels
        // back through two globals, the id as text: for Boss the window finds "Boss" and "4".
        setLookupOpener([name, id](const LookupRequest &, QWidget *) {
            HelpResult = name;
            HelpSecondValue = QString::number(id);
        });
    }
    // Fills the administrator boxes of the "Pass" mode. The "Rights" mode has its own set, text2,
    // which its tests fill themselves.
    void proveAdmin(Rights &w, const QString &name = QStringLiteral("Admin"), const QString &pw = QStringLiteral("Secret1"))
    {
        enter(w.text1(0), name);
        enter(w.text1(1), pw);
    }

    LookupOpener savedLookup_;
};

TEST_F(RightsTest, AnAdministratorChangesAUsersPasswordAfterHisOldOne)
{
    auto w = open(QStringLiteral("Pass"));
    EXPECT_FALSE(w->passwordPanel()->isHidden());
    EXPECT_FALSE(w->text1(0)->isHidden());
    EXPECT_TRUE(w->text1(2)->isHidden());
    // 0 stands for no user chosen yet. It becomes 2 once clerk is entered below.
    EXPECT_EQ(w->targetUserId(), 0);
    proveAdmin(*w);
    // An ASSERT, because all the entries that follow depend on this box having appeared.
    ASSERT_FALSE(w->text1(2)->isHidden());
    enter(w->text1(2), QStringLiteral("clerk"));
    EXPECT_FALSE(w->text1(3)->isHidden());  // not an administrator: his old password first
    EXPECT_EQ(w->targetUserId(), 2);
    enter(w->text1(3), QStringLiteral("clerk1"));
    // The apostrophe checks that a quote in a password survives the whole way from the box to the
    // stored hash.
    enter(w->text1(4), QStringLiteral("n3w'pass"));
    enter(w->text1(5), QStringLiteral("n3w'pass"));
    w->okButton()->click();
    EXPECT_EQ(messages->prompts(), QStringList{QStringLiteral("Your Password is Sucessfully changed......")});
    EXPECT_EQ(w->result(), QDialog::Accepted);
    const QString stored = storedPassword(2);
    // The prefix shows that a hash was stored, not the text typed.
    EXPECT_TRUE(stored.startsWith(QStringLiteral("$argon2id$")));
    EXPECT_TRUE(Passwords::verify(stored, QStringLiteral("n3w'pass")));
}

TEST_F(RightsTest, AnotherAdministratorsPasswordNeedsNoOldOne)
{
    auto w = open(QStringLiteral("Pass"));
    proveAdmin(*w);
    lookupAnswers(QStringLiteral("Boss"), 4);
    // F10 alone completes the step: the name is filled in and the next box appears without a
    // Return.
    QTest::keyClick(w->text1(2), Qt::Key_F10);
    EXPECT_EQ(w->text1(2)->text(), QStringLiteral("Boss"));
    EXPECT_TRUE(w->text1(3)->isHidden());
    EXPECT_FALSE(w->text1(4)->isHidden());
    enter(w->text1(4), QStringLiteral("b2"));
    enter(w->text1(5), QStringLiteral("b2"));
    w->okButton()->click();
    EXPECT_TRUE(Passwords::verify(storedPassword(4), QStringLiteral("b2")));
}

// Whatever the path to O.K (Tab, the mouse, the F10 list), the checks of the
// skipped steps are run: no old password, no change; no re-entry, no change.
TEST_F(RightsTest, OkRunsTheChecksASkippedStepLeftUndone)
{
    const QString before = storedPassword(2);
    auto w = open(QStringLiteral("Pass"));
    proveAdmin(*w);
    lookupAnswers(QStringLiteral("clerk"), 2);
    QTest::keyClick(w->text1(2), Qt::Key_F10);
    EXPECT_FALSE(w->text1(3)->isHidden());  // picked from the list: still his old password
    w->okButton()->click();                 // nothing typed at all
    EXPECT_EQ(storedPassword(2), before);
    // One message only: OK stops at the first check that fails and does not go on to the blank new
    // password.
    EXPECT_EQ(messages->prompts(), QStringList{WrongPassword});

    messages->clear();
    // setText without Return leaves all three steps unchecked, so OK has to run them. The old
    // password is right, and the only message is about "abc" against "abd".
    w->text1(3)->setText(QStringLiteral("clerk1"));
    w->text1(4)->setText(QStringLiteral("abc"));
    w->text1(5)->setText(QStringLiteral("abd"));
    w->okButton()->click();
    EXPECT_EQ(storedPassword(2), before);
    EXPECT_EQ(messages->prompts(), QStringList{QStringLiteral("Both Passwords are Not Match...Pl Enter Same...")});

    // A confirmed new password typed over afterwards must be confirmed again.
    messages->clear();
    // Here Return confirms "abc" against "abc". The "x" typed next makes the new password "abcx"
    // while the re-entry still reads "abc", so OK must refuse. Once both read "abcx" the change is
    // stored.
    enter(w->text1(5), QStringLiteral("abc"));
    w->text1(4)->setFocus();
    QTest::keyClicks(w->text1(4), QStringLiteral("x"));
    w->okButton()->click();
    EXPECT_EQ(storedPassword(2), before);
    w->text1(5)->setText(QStringLiteral("abcx"));
    w->okButton()->click();
    EXPECT_TRUE(Passwords::verify(storedPassword(2), QStringLiteral("abcx")));
}

TEST_F(RightsTest, OnlyAnAdministratorConfirmsAndNothingCarriesOverFromAnEarlierOpening)
{
    auto w = open(QStringLiteral("Pass"));
    enter(w->text1(0), QStringLiteral("clerk"));
    EXPECT_EQ(messages->prompts(), QStringList{QStringLiteral("User is Not a Superviser....Enter Supervisor Code.....")});
    EXPECT_TRUE(w->text1(0)->text().isEmpty());
    // This is clerk's real password, entered after his name was refused. It must not open the box
    // for choosing a user, since no administrator has been named.
    w->text1(1)->setText(QStringLiteral("clerk1"));
    QTest::keyClick(w->text1(1), Qt::Key_Return);
    EXPECT_TRUE(w->text1(2)->isHidden());

    // An earlier opening chose clerk and confirmed a password; this one starts afresh.
    proveAdmin(*w);
    enter(w->text1(2), QStringLiteral("clerk"));
    enter(w->text1(3), QStringLiteral("clerk1"));
    enter(w->text1(4), QString());
    enter(w->text1(5), QString());
    // Leaves after the confirmation but before OK, so anything remembered outside the window would
    // show up in the next opening.
    w->reject();
    const QString before = storedPassword(2);
    auto again = open(QStringLiteral("Pass"));
    EXPECT_EQ(again->targetUserId(), 0);
    again->okButton()->click();
    EXPECT_EQ(storedPassword(2), before);
    // OK with no step done neither stores anything nor closes the window.
    EXPECT_FALSE(again->isHidden());
}

TEST_F(RightsTest, AUserChangesHisOwnPasswordAndThreeWrongOnesCloseTheWindow)
{
    // The signed-in user is set before opening, because the window decides from it to skip the
    // administrator's boxes and go straight to the old password of user 3.
    UserId = 3;
    UserName = QStringLiteral("typist");
    IsAdmin = false;
    auto w = open(QStringLiteral("Pass"));
    EXPECT_EQ(messages->prompts(), QStringList{QStringLiteral("You Can Change Only Your Password Here....")});
    EXPECT_TRUE(w->text1(0)->isHidden());
    EXPECT_FALSE(w->text1(3)->isHidden());
    EXPECT_EQ(w->targetUserId(), 3);
    messages->clear();
    enter(w->text1(3), QStringLiteral("type2"));
    // Differs from the right password only in case and still counts as a wrong try.
    enter(w->text1(3), QStringLiteral("TYPE1"));
    EXPECT_EQ(w->tryCount(), 2);
    EXPECT_FALSE(w->isHidden());
    // The third wrong try brings two messages, the usual one and the closing one, and ends the
    // window as rejected.
    enter(w->text1(3), QStringLiteral("x"));
    EXPECT_EQ(messages->prompts(),
              (QStringList{WrongPassword, WrongPassword, WrongPassword, QStringLiteral("Your Turn is Over ...........")}));
    EXPECT_EQ(w->result(), QDialog::Rejected);
    EXPECT_TRUE(Passwords::verify(storedPassword(3), QStringLiteral("type1")));

    // A new window counts its tries from the start, so the right password is accepted at once.
    auto own = open(QStringLiteral("Pass"));
    enter(own->text1(3), QStringLiteral("type1"));
    enter(own->text1(4), QStringLiteral("type9"));
    enter(own->text1(5), QStringLiteral("type9"));
    own->okButton()->click();
    EXPECT_TRUE(Passwords::verify(storedPassword(3), QStringLiteral("type9")));
}

TEST_F(RightsTest, ANewUserGetsTheStartingRightsOfEveryProcedure)
{
    const long procedures = long(Conn.scalar(QStringLiteral("SELECT count(*) FROM Rights")).toLongLong());
    ASSERT_GT(procedures, 2);
    // Gives one procedure a known flag of 0, so the comparison below covers a right that starts
    // switched off.
    Conn.execute(QStringLiteral("UPDATE Rights SET ProcFlg = 0 WHERE ProcNo = '1.1.1'"));
    auto w = open(QStringLiteral("Rights"));
    EXPECT_FALSE(w->supervisorPanel()->isHidden());
    enter(w->text2(0), QStringLiteral("Admin"));
    enter(w->text2(1), QStringLiteral("Secret1"));
    // Queued before the name is entered, because the question comes up while that Return is being
    // handled.
    messages->queueAnswer(Msg::Yes);
    // The apostrophe must survive the search, the insert and the reading back.
    enter(w->text2(2), QStringLiteral("O'Brien"));
    EXPECT_EQ(messages->prompts(),
              QStringList{QStringLiteral("User Does Not Exists...Do you Wan't to Create a New User....")});
    const auto user = UserAccounts::findUser(Conn, QStringLiteral("O'Brien"));
    ASSERT_TRUE(user.has_value());
    EXPECT_EQ(user->administrator, 0);
    EXPECT_TRUE(user->storedPassword.isEmpty());
    EXPECT_EQ(w->targetUserId(), user->id);
    EXPECT_EQ(Conn.scalar(QStringLiteral("SELECT count(*) FROM ParaRights WHERE UserId = ") + QString::number(user->id))
                  .toLongLong(),
              procedures);
    // The first count shows one row per procedure, this one that each flag equals its starting
    // value. The operator <=> also matches NULL with NULL; with a plain = such a pair would drop
    // out and the count would fall short.
    EXPECT_EQ(Conn.scalar(QStringLiteral("SELECT count(*) FROM ParaRights p JOIN Rights r ON r.ProcNo = p.ProcNo "
                                         "WHERE p.ProcFlg <=> r.ProcFlg AND p.UserId = ")
                          + QString::number(user->id))
                  .toLongLong(),
              procedures);
    EXPECT_TRUE(w->supervisorPanel()->isHidden());
    EXPECT_FALSE(w->rightsPanel()->isHidden());
    EXPECT_EQ(w->rightsCells().rowCount(), procedures);
    EXPECT_EQ(w->rightsCells().value(0, 2).toString(), QStringLiteral("Master Entry"));  // "1" sorts first
}

// The routines refuse a non-administrator themselves, whichever window calls
// them: another user's password (the administrator's above all), a new user, a
// right. An administrator makes each change; a user sets his own password.
TEST_F(RightsTest, TheUserRoutinesRefuseANonAdministrator)
{
    // The fixed number 50 lets the call below name this row. It also keeps the snapshot from being
    // NULL, as concat gives NULL when either part has no rows.
    Conn.execute(QStringLiteral("INSERT INTO ParaRights (AutoTrNo, UserId, ProcNo, ProcFlg) VALUES (50, 2, '6.7.7', 0)"));
    const YearContext::User clerk{2, QStringLiteral("clerk"), false};
    const YearContext::User admin{1, QStringLiteral("Admin"), true};
    // Brings the routines to one form, true for done. createUser returns an id, so its 0 is turned
    // into false.
    struct Call {
        const char *name;
        std::function<bool(const YearContext::User &)> run;
    } calls[] = {
        {"the administrator's password",
         [](const YearContext::User &by) { return UserAccounts::storePassword(Conn, by, 1, QStringLiteral("mine1")); }},
        {"a new user", [](const YearContext::User &by) { return UserAccounts::createUser(Conn, by, QStringLiteral("mole")) != 0; }},
        {"a right", [](const YearContext::User &by) { return UserAccounts::setRightFlag(Conn, by, 50, 1); }},
    };
    // Puts every user and clerk's rights into one ordered string, so any change shows as a
    // difference. Setting right 50 from 0 to 1, for example, turns its part from "500" into "501".
    auto accounts = [] {
        return Conn.scalar(QStringLiteral("SELECT concat((SELECT group_concat(Autotrno, mUser, mPassword ORDER BY Autotrno) "
                                          "FROM UserPass), '|', (SELECT group_concat(AutoTrNo, ProcFlg ORDER BY AutoTrNo) "
                                          "FROM ParaRights WHERE UserId = 2))"))
            .toString();
    };
    for (const Call &c : calls) {
        SCOPED_TRACE(c.name);
        // Taken afresh for each call, since the administrator's changes from the earlier calls
        // stay in the database.
        const QString before = accounts();
        messages->clear();
        EXPECT_FALSE(c.run(clerk));
        EXPECT_EQ(messages->prompts(), QStringList{QStringLiteral("Sorry.......You Have No Rights .........")});
        EXPECT_EQ(accounts(), before);
        EXPECT_TRUE(c.run(admin));
        EXPECT_NE(accounts(), before);
    }
    EXPECT_TRUE(Passwords::verify(storedPassword(1), QStringLiteral("mine1")));
    // The same clerk who was refused above succeeds here because the password is his own.
    EXPECT_TRUE(UserAccounts::storePassword(Conn, clerk, 2, QStringLiteral("clerk2")));
    EXPECT_TRUE(Passwords::verify(storedPassword(2), QStringLiteral("clerk2")));
}

TEST_F(RightsTest, EnterAndTheMouseTurnARightAndWriteItAtOnce)
{
    // Covers the three flag values 1, -1 and 0. Typist gets the same procedure as clerk, so a
    // write that ignored the user would show.
    Conn.execute(QStringLiteral("INSERT INTO ParaRights (UserId, ProcNo, ProcFlg) VALUES "
                                "(2, '1.2', 1), (2, '1.10', -1), (2, '1.3', 0), (3, '1.2', 1)"));
    auto w = open(QStringLiteral("Rights"));
    enter(w->text2(0), QStringLiteral("Admin"));
    enter(w->text2(1), QStringLiteral("Secret1"));
    enter(w->text2(2), QStringLiteral("clerk"));
    EXPECT_TRUE(messages->shown().empty());
    CellArray &cells = w->rightsCells();
    ASSERT_EQ(cells.rowCount(), 3);
    EXPECT_EQ(cells.value(0, 2).toString(), QStringLiteral("1.10"));  // as text: "1.10" before "1.2"
    LineGrid *grid = w->rightsGrid();
    // A wait, as the focus may reach the grid only after further events have been handled.
    ASSERT_TRUE(WidgetDriver::waitUntil([&] { return QApplication::focusWidget() == grid; }));
    EXPECT_EQ(grid->currentColumn(), 3);

    // Reads the table and not the grid, which proves that each turn is written before OK is
    // pressed.
    auto flagOf = [](const char *proc) {
        return Conn.scalar(QStringLiteral("SELECT ProcFlg FROM ParaRights WHERE UserId = 2 AND ProcNo = '")
                           + QLatin1String(proc) + u'\'')
            .toInt();
    };
    QTest::keyClick(grid, Qt::Key_Return);  // -1 becomes 1
    EXPECT_EQ(flagOf("1.10"), 1);
    QTest::keyClick(grid, Qt::Key_Return);  // 1 becomes 0
    EXPECT_EQ(flagOf("1.10"), 0);
    EXPECT_EQ(cells.value(0, 3).toInt(), 0);
    // Row 2 is "1.3", the rows being in the order "1.10", "1.2", "1.3".
    grid->setCurrentCell(2, 3);
    QTest::keyClick(grid, Qt::Key_Return);  // 0 becomes 1
    EXPECT_EQ(flagOf("1.3"), 1);
    EXPECT_EQ(grid->currentColumn(), 3);

    // A tick cleared with the mouse is written too.
    grid->setCurrentCell(1, 3);
    // visualRect gives viewport coordinates, so the click is sent to the viewport and not to the
    // grid itself.
    const QRect cell = grid->visualRect(grid->model()->index(1, 3));
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
    EXPECT_TRUE(WidgetDriver::waitUntil([&] { return flagOf("1.2") == 0; }));
    EXPECT_EQ(Conn.scalar(QStringLiteral("SELECT ProcFlg FROM ParaRights WHERE UserId = 3")).toInt(), 1);

    // The flags are already stored by now. OK reports the success and closes, because something
    // was changed.
    w->okButton()->click();
    EXPECT_EQ(messages->prompts(), QStringList{QStringLiteral("Your Rights is Sucessfully changed......")});
    EXPECT_EQ(w->result(), QDialog::Accepted);
}

TEST_F(RightsTest, OnlyASupervisorOpensTheRightsAndAnyOtherModeShowsNothing)
{
    auto w = open(QStringLiteral("Rights"));
    enter(w->text2(0), QString());
    // An unknown name is simply refused here, while in the third box it leads to the offer to
    // create a user.
    enter(w->text2(0), QStringLiteral("nobody"));
    enter(w->text2(0), QStringLiteral("clerk"));
    EXPECT_EQ(messages->prompts(), (QStringList{QStringLiteral("Can't keep blank...."),
                                                QStringLiteral("Not a Valid Name ..Enter Again...."),
                                                QStringLiteral("User is Not a Superviser....Enter Supervisor Code.....")}));
    EXPECT_TRUE(w->text2(1)->isHidden());
    w->okButton()->click();  // nothing was changed: closed without a word of success
    EXPECT_EQ(w->result(), QDialog::Rejected);
    // Still the three messages from above, so OK added none.
    EXPECT_EQ(messages->shown().size(), 3u);

    auto other = open(QStringLiteral("Other"));
    EXPECT_TRUE(other->passwordPanel()->isHidden());
    EXPECT_TRUE(other->supervisorPanel()->isHidden());
    // In an unknown mode OK leaves the window open, and Cancel is what closes it.
    other->okButton()->click();
    EXPECT_FALSE(other->isHidden());
    other->cancelButton()->click();
    EXPECT_EQ(other->result(), QDialog::Rejected);
}

// A flag of 1 turns to 0, while 0 and -1 both turn to 1. A NULL flag gives no value at all, so a
// caller must test the result before using it.
TEST(UserAccounts, EnterTurnsAFlag)
{
    EXPECT_EQ(UserAccounts::toggledFlag(DbValue(1)), 0);
    EXPECT_EQ(UserAccounts::toggledFlag(DbValue(0)), 1);
    EXPECT_EQ(UserAccounts::toggledFlag(DbValue(-1)), 1);
    EXPECT_FALSE(UserAccounts::toggledFlag(DbValue()).has_value());
}
