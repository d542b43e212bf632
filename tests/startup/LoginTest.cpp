/*
 * Drives the login window as a user would and checks who gets in, which globals a login sets and
 * which messages appear. The fixture seeds users and rights through Conn before each test, then
 * open() builds a window on that same connection. Tests either send keys to the boxes or call
 * login(), which sets both texts and presses OK. Outcomes are read from the dialog result, from
 * endRequested(), from globals such as UserId, and from the recorded messages, which pile up
 * within a test, so an exact list of prompts also proves that nothing else was shown.
 */
#include "common/Gates.h"
#include "common/Globals.h"
#include "common/Passwords.h"
#include "platform/controls/CommandButton.h"
#include "platform/controls/TextBox.h"
#include "platform/db/SqlText.h"
#include "startup/frmLogin.h"
#include "tests/support/WidgetDriver.h"
#include "tests/support/Workstation.h"

#include <QApplication>
#include <QImage>
#include <QTest>

#include <gtest/gtest.h>

class LoginTest : public WorkstationTest {
protected:
    void SetUp() override
    {
        WorkstationTest::SetUp();
        // These globals outlive a window, so they are reset here; otherwise a login from an
        // earlier test could satisfy a check in this one.
        UserId = 0;
        UserName.clear();
        IsAdmin = false;
        // Each user keeps the password in a different form: 1 as a hash, 2 as NULL, 3 in the
        // scrambled form from Encript. Only user 1 is an administrator.
        Conn.execute(QStringLiteral("INSERT INTO UserPass (Autotrno, mUser, mPassword, Administrator) VALUES (1, 'Admin', ")
                     + SqlText::quote(Passwords::hash(QStringLiteral("Secret1"))) + QStringLiteral(", 1), ")
                     + QStringLiteral("(2, 'clerk', NULL, 0), (3, 'old', ") + SqlText::quote(Encript(QStringLiteral("abc123")))
                     + QStringLiteral(", 0)"));
        // One right for each of two users: a login as Admin must load one record into AdRights,
        // while a read not narrowed to the user would load 2.
        Conn.execute(QStringLiteral("INSERT INTO ParaRights (UserId, ProcNo, ProcFlg) VALUES (1, '1', 1), (2, '1', 0)"));
    }

    // Opens the login window and brings it to the front with the focus.
    std::unique_ptr<frmLogin> open()
    {
        auto w = std::make_unique<frmLogin>(Conn);
        w->show();
        w->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(w.get()));
        // Focus arrives through the event loop, so wait for it before a test sends keys or checks
        // where the focus went.
        WidgetDriver::waitUntil([&] { return QApplication::focusWidget() == w->txtUserName; });
        return w;
    }

    // Sets the texts directly, with no Tab or Enter between the boxes, so a refusal here does not
    // depend on the user leaving a box.
    void login(frmLogin &w, const QString &user, const QString &password)
    {
        w.txtUserName->setText(user);
        w.txtPassword->setText(password);
        w.CmdOk->click();
    }
};

// Enter moves from the user name to the password; Enter there is OK: a wrong
// password is refused at once, the right one logs in.
TEST_F(LoginTest, EnterMovesFromUserToPasswordAndPressesOk)
{
    auto w = open();
    // The name is already filled in when the window opens, so Enter alone is enough to move on.
    EXPECT_EQ(w->txtUserName->text(), QStringLiteral("Admin"));
    EXPECT_EQ(w->txtUserName->backColor(), QColor(217, 214, 254));
    QTest::keyClick(w->txtUserName, Qt::Key_Return);
    EXPECT_TRUE(WidgetDriver::waitUntil([&] { return QApplication::focusWidget() == w->txtPassword; }));
    WidgetDriver::typeText(w->txtPassword, QStringLiteral("wrong"));
    QTest::keyClick(w->txtPassword, Qt::Key_Return);
    EXPECT_EQ(messages->prompts(), QStringList{QStringLiteral("Sorry !!! Wrong Password...Try Again")});
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(QApplication::focusWidget(), w->txtPassword);

    // Emptied first, so that the typed password cannot be appended to anything left from the
    // refused one.
    w->txtPassword->clear();
    WidgetDriver::typeText(w->txtPassword, QStringLiteral("Secret1"));
    QTest::keyClick(w->txtPassword, Qt::Key_Return);
    EXPECT_EQ(w->result(), QDialog::Accepted);
    EXPECT_FALSE(w->isVisible());
    EXPECT_EQ(UserId, 1);
    // Still only the message from the wrong password: the successful login added none.
    EXPECT_EQ(messages->shown().size(), 1u);
}

TEST_F(LoginTest, ACorrectPasswordLogsTheUserIn)
{
    auto w = open();
    // Typed in lower case on purpose: the name is found whatever its case, and UserName below
    // takes the stored spelling, Admin.
    login(*w, QStringLiteral("admin"), QStringLiteral("Secret1"));
    EXPECT_EQ(w->result(), QDialog::Accepted);
    EXPECT_EQ(UserId, 1);
    EXPECT_EQ(UserName, QStringLiteral("Admin"));
    EXPECT_TRUE(IsAdmin);
    EXPECT_EQ(AdRights.recordCount(), 1);
    EXPECT_TRUE(frmLogin::pass.startsWith(QStringLiteral("$argon2id$")));  // the hash, never the password
    EXPECT_TRUE(w->txtPassword->text().isEmpty());
    EXPECT_TRUE(messages->shown().empty());
}

TEST_F(LoginTest, ThreeWrongPasswordsEndTheProgram)
{
    auto w = open();
    for (int attempt = 1; attempt <= 3; ++attempt) {
        // The second attempt differs from Secret1 only in the case of its first letter, so it
        // shows that passwords, unlike names, are case-sensitive. All three attempts use one
        // window, and only the third asks for the program's end.
        login(*w, QStringLiteral("Admin"), attempt == 2 ? QStringLiteral("secret1") : QStringLiteral("wrong"));
        EXPECT_EQ(w->endRequested(), attempt == 3);
    }
    // Three attempts give four messages, because the third is refused as wrong first and then ends
    // the program with its own message.
    EXPECT_EQ(messages->prompts(), (QStringList{QStringLiteral("Sorry !!! Wrong Password...Try Again"),
                                                QStringLiteral("Sorry !!! Wrong Password...Try Again"),
                                                QStringLiteral("Sorry !!! Wrong Password...Try Again"),
                                                QStringLiteral("Sorry...You are not Authorised Person !!!!")}));
    EXPECT_EQ(messages->shown()[0].title, Msg::applicationTitle());
    EXPECT_EQ(w->result(), QDialog::Rejected);
}

TEST_F(LoginTest, UsersWithoutAHashAndUnknownUsers)
{
    auto w = open();
    login(*w, QStringLiteral("clerk"), QString());  // no password kept: an empty one
    EXPECT_EQ(w->result(), QDialog::Accepted);
    EXPECT_EQ(UserId, 2);
    EXPECT_FALSE(IsAdmin);

    // The scrambled form is accepted once and stored again as a hash.
    w = open();
    login(*w, QStringLiteral("old"), QStringLiteral("abc123"));
    EXPECT_EQ(w->result(), QDialog::Accepted);
    EXPECT_TRUE(Conn.scalar(QStringLiteral("SELECT mPassword FROM UserPass WHERE Autotrno = 3")).toString().startsWith(
        QStringLiteral("$argon2id$")));
    w = open();
    // The stored value is now the hash, so this login shows that the rewrite kept the same
    // password usable.
    login(*w, QStringLiteral("old"), QStringLiteral("abc123"));
    EXPECT_EQ(w->result(), QDialog::Accepted);

    // A name not known, left with Tab, is emptied; OK then asks for a name.
    w = open();
    // The apostrophe also checks that a quote in a name leads to an unknown user and not to a
    // broken statement.
    w->txtUserName->setText(QStringLiteral("nobody's"));
    QTest::keyClick(w->txtUserName, Qt::Key_Tab);
    EXPECT_TRUE(WidgetDriver::waitUntil([&] { return w->txtUserName->text().isEmpty(); }));
    w->CmdOk->click();
    // The list covers the whole test, so it also shows that the three logins above gave no
    // message.
    EXPECT_EQ(messages->prompts(), (QStringList{QStringLiteral("Invalid User....."), QStringLiteral("Must Enter User Name")}));
}

TEST_F(LoginTest, NoOtherUsersRowIsReadAndNamesMatchAsStored)
{
    // One name ends with a space and one begins with a space. Letter case is ignored in the cases
    // below, but spaces count: "clerk two" without its last space is refused, and so is "Admin "
    // with an extra one.
    Conn.execute(QStringLiteral("INSERT INTO UserPass (Autotrno, mUser, mPassword, Administrator) VALUES "
                                "(4, 'clerk two ', NULL, 0), (5, ' lead', NULL, 0)"));
    struct Case {
        const char *typed;
        const char *password;
        long userId;  // 0: refused
    } cases[] = {
        {"Admin", "Secret1", 1},   {"ADMIN", "Secret1", 1},      {"Admin ", "Secret1", 0},
        {" Admin", "Secret1", 0},  {"clerk two ", "", 4},        {"clerk two", "", 0},
        {" lead", "", 5},          {"lead", "", 0},              {"x' or '1'='1", "", 0},
        {"%", "", 0},              {"' or mUser like '%", "", 0},
    };
    for (const Case &c : cases) {
        // Reset for each case, so that a refused name is seen to leave 0 and not the id of the
        // case before.
        UserId = 0;
        Conn.setStatementLogging(true);
        // Cleared before the window opens, so the log holds this case's statements only, including
        // those run while opening.
        Conn.clearStatementLog();
        auto w = open();
        EXPECT_FALSE(w->AdUser.isOpen()) << c.typed;  // nothing of any user before a name is typed
        login(*w, QString::fromUtf8(c.typed), QString::fromUtf8(c.password));
        EXPECT_EQ(w->result() == QDialog::Accepted, c.userId != 0) << c.typed;
        EXPECT_EQ(UserId, c.userId) << c.typed;
        EXPECT_LE(w->AdUser.recordCount(), 1) << c.typed;
        // Every read of the users table is the count, or the typed name's row.
        for (const QString &statement : Conn.statementLog())
            if (statement.contains(QStringLiteral("UserPass"), Qt::CaseInsensitive)) {
                EXPECT_TRUE(statement.startsWith(QStringLiteral("Select count(*) from UserPass"))
                            || statement.contains(QStringLiteral("where mUser = ")))
                    << statement.toStdString();
            }
        Conn.setStatementLogging(false);
    }
}

TEST_F(LoginTest, NobodyLogsInWithoutUsers)
{
    Conn.execute(QStringLiteral("DELETE FROM UserPass"));
    auto w = open();
    // The empty password matters: with no users at all, a blank login must not count as a match.
    login(*w, QStringLiteral("Admin"), QString());
    EXPECT_NE(w->result(), QDialog::Accepted);
    EXPECT_EQ(UserId, 0);
    ASSERT_EQ(messages->shown().size(), 1u);
    EXPECT_TRUE(messages->shown()[0].prompt.startsWith(QStringLiteral("No user is set up yet")));
}

TEST_F(LoginTest, ExitAsksFirst)
{
    auto w = open();
    // With the name emptied, the prompts below show that leaving does not first demand a user
    // name.
    w->txtUserName->setText(QString());
    // The answer must be queued before the click, since the question is asked while the click is
    // being handled.
    messages->queueAnswer(Msg::No);
    w->CmdCancel->click();
    EXPECT_FALSE(w->endRequested());
    messages->queueAnswer(Msg::Yes);
    w->CmdCancel->click();
    EXPECT_TRUE(w->endRequested());
    EXPECT_EQ(messages->prompts(),
              (QStringList{QStringLiteral("Are you Sure To Exit From Financial Accounting System ???? "),
                           QStringLiteral("Are you Sure To Exit From Financial Accounting System ???? ")}));
    EXPECT_EQ(messages->shown()[0].icon(), int(Msg::Question));
}

// A picture of the login window for a reviewer; run under Xvfb by its own test.
TEST_F(LoginTest, Screenshot)
{
    auto w = open();
    // The file name depends on the platform, so a run under Xvfb does not overwrite the picture
    // from another run.
    const QString path = WidgetDriver::saveScreenshot(w.get(), QGuiApplication::platformName() == QLatin1String("xcb")
                                                                   ? QStringLiteral("login-window-xvfb.png")
                                                                   : QStringLiteral("login-window.png"));
    const QImage picture(path);
    ASSERT_FALSE(picture.isNull());
    EXPECT_EQ(picture.size(), w->size());
    // The title band is painted: its colour differs from the panel's.
    EXPECT_NE(picture.pixelColor(5, picture.height() - 5), picture.pixelColor(5, 5));
}
