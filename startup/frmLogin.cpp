/*
 * Builds the login window by hand and checks the operator's name and password against UserPass.
 * The name is looked up by takeUser() when Return is pressed, when the focus leaves the box and
 * once more at OK; each hit refills the user globals and the stored password. okClick() then
 * verifies the typed password, renews an old stored form, loads the rights and accepts. Three
 * failed tries or a confirmed exit go through endProgram(), which marks the end request and
 * rejects.
 */
#include "frmLogin.h"

#include "common/ColorScheme.h"
#include "common/FormColors.h"
#include "common/FormState.h"
#include "common/Gates.h"
#include "common/Globals.h"
#include "common/Passwords.h"
#include "platform/MessageLayer.h"
#include "platform/controls/CommandButton.h"
#include "platform/controls/Frame.h"
#include "platform/controls/KeyCodes.h"
#include "platform/controls/Label.h"
#include "platform/controls/TextBox.h"
#include "platform/db/DbError.h"
#include "platform/db/SqlText.h"

#include <QApplication>
#include <QFont>
#include <QTimer>

// Follows the last name found by takeUser(), and is replaced in okClick() when that password is
// hashed anew.
QString frmLogin::pass;

namespace {

// The hex form runs blue, green, red: FE is 254, D6 is 214 and D9 is 217, the reverse of QColor's
// argument order.
const QColor FocusBack(217, 214, 254);  // &HFED6D9

}  // namespace

// Creates the controls first, then connects their handlers, and calls formLoad() last because it
// writes into both text boxes.
frmLogin::frmLogin(Connection &master, QWidget *parent)
    : Form(parent), master_(master)
{
    setObjectName(QStringLiteral("frmLogin"));
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setSizeTwips(7200, 4200);

    Frame2 = add<Frame>(QStringLiteral("Frame2"));
    Frame2->setBorder(false);
    Frame2->setTag(QStringLiteral("N"));
    Frame2->setGeometryTwips(0, 0, 7200, 3600);
    auto *brand = add<Label>(QStringLiteral("ctFormfx1"), Frame2, 2);
    brand->setText(QStringLiteral("Velmor Trading"));
    brand->setTag(QStringLiteral("N"));
    QFont brandFont(QStringLiteral("DejaVu Serif"), 20, QFont::Bold);
    brandFont.setItalic(true);
    brand->setFont(brandFont);
    brand->setForeColor(QColor(128, 0, 0));
    brand->setGeometryTwips(200, 600, 3450, 900);

    Frame1 = add<Frame>(QStringLiteral("Frame1"), Frame2);
    Frame1->setTag(QStringLiteral("N"));
    Frame1->setGeometryTwips(3700, 700, 3300, 2500);
    auto *userLabel = add<Label>(QStringLiteral("lblLabels"), Frame1, 2);
    userLabel->setText(QStringLiteral("&User Name:"));
    userLabel->setTag(QStringLiteral("N"));
    userLabel->setGeometryTwips(200, 300, 1200, 285);
    txtUserName = add<TextBox>(QStringLiteral("txtUserName"), Frame1);
    txtUserName->setGeometryTwips(1450, 270, 1650, 330);
    QFont boxFont(QStringLiteral("Verdana"), 8, QFont::Bold);
    // QFont's constructor takes whole points only, so the fraction is set separately.
    boxFont.setPointSizeF(8.25);
    txtUserName->setFont(boxFont);
    txtUserName->setForeColor(QColor(128, 0, 0));
    userLabel->setBuddy(txtUserName);
    auto *passwordLabel = add<Label>(QStringLiteral("lblLabels"), Frame1, 3);
    passwordLabel->setText(QStringLiteral("&Password:"));
    passwordLabel->setTag(QStringLiteral("N"));
    passwordLabel->setGeometryTwips(200, 800, 1200, 285);
    txtPassword = add<TextBox>(QStringLiteral("txtPassword"), Frame1);
    txtPassword->setGeometryTwips(1450, 770, 1650, 330);
    txtPassword->setPasswordChar(u'*');
    txtPassword->setFont(boxFont);
    txtPassword->setForeColor(QColor(128, 0, 0));
    passwordLabel->setBuddy(txtPassword);
    CmdOk = add<CommandButton>(QStringLiteral("CmdOk"), Frame1);
    CmdOk->setText(QStringLiteral("&OK"));
    CmdOk->setGeometryTwips(450, 1500, 1100, 400);
    CmdCancel = add<CommandButton>(QStringLiteral("CmdCancel"), Frame1);
    CmdCancel->setText(QStringLiteral("E&xit"));
    CmdCancel->setGeometryTwips(1800, 1500, 1100, 400);
    // userNameKeyPress() relies on this order: its sendTab() must land on the password box.
    txtUserName->setTabIndex(0);
    txtPassword->setTabIndex(1);
    CmdOk->setTabIndex(2);
    CmdCancel->setTabIndex(3);

    Frame4 = add<Frame>(QStringLiteral("Frame4"));
    Frame4->setBorder(false);
    Frame4->setTag(QStringLiteral("N"));
    // Begins where Frame2 ends, at 3600, and fills the remaining 600 of the form's height of 4200.
    Frame4->setGeometryTwips(0, 3600, 7200, 600);
    auto *band = add<Label>(QStringLiteral("ctFormfx1"), Frame4, 3);
    band->setText(QStringLiteral("Velmor Technology"));
    band->setTag(QStringLiteral("N"));
    band->setForeColor(Qt::white);
    band->setGeometryTwips(200, 120, 3000, 360);
    Label1 = add<Label>(QStringLiteral("Label1"), Frame4);
    Label1->setTag(QStringLiteral("N"));
    Label1->setText(QStringLiteral("Financial Accounting System"));
    Label1->setForeColor(Qt::white);
    Label1->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    Label1->setGeometryTwips(3300, 120, 3700, 360);

    Set_Form_Colors(this, true, false, false, nullptr, true);
    // The light background and the dark band keep their own colours.
    Frame2->setBackColor(QColor(224, 224, 224));
    Frame4->setBackColor(QColor(128, 0, 0));

    connect(txtUserName, &TextBox::gotFocus, this, [this] {
        txtUserName->setBackColor(FocusBack);
        Select_Active_Text();
    });
    connect(txtUserName, &TextBox::keyPress, this, [this](int &key) { userNameKeyPress(key); });
    connect(txtUserName, &TextBox::lostFocus, this, [this] { userNameLostFocus(); });
    connect(txtPassword, &TextBox::gotFocus, this, [this] {
        txtPassword->setBackColor(FocusBack);
        Select_Active_Text();
    });
    // Enter in the last box is the OK button: the operator does not press it twice.
    connect(txtPassword, &TextBox::keyPress, this, [this](int &key) {
        if (key == KeyCode::Return) {
            key = 0;
            CmdOk->click();
        }
    });
    connect(txtPassword, &TextBox::lostFocus, this, [this] { txtPassword->setBackColor(Qt::white); });
    connect(CmdOk, &CommandButton::clicked, this, [this] { okClick(); });
    connect(CmdCancel, &CommandButton::clicked, this, [this] { cancelClick(); });
    // A close from outside (Alt+F4) asks first, as Exit does.
    setExit([this] { cancelClick(); });
    connect(this, &Form::activated, this, [this] { txtUserName->setFocus(); });

    formLoad();
}

// Sets the starting state; the table is counted once here, and userNameLostFocus() goes by that
// count.
void frmLogin::formLoad()
{
    // Nothing of any user is read before a name is typed: only whether there is one.
    usersExist_ = anyUser();
    wrongPasswords_ = 0;
    // Only a suggestion: it is looked up in UserPass like a typed name.
    txtUserName->setText(QStringLiteral("Admin"));
    txtPassword->setText(QString());
}

void frmLogin::focusUserName()
{
    txtUserName->setFocus();
    txtUserName->selectAll();
}

bool frmLogin::anyUser() const
{
    return master_.scalar(QStringLiteral("Select count(*) from UserPass")).toLongLong() > 0;
}

// Reads the typed user's row alone, letter case aside. The name is matched as it
// is stored, blanks and all.
bool frmLogin::takeUser()
{
    const QString name = txtUserName->text();
    AdUser.open(QStringLiteral("Select * from UserPass where mUser = ") + SqlText::quote(name), master_);
    if (AdUser.recordCount() == 0)
        return false;
    // The server, and the recordset's own search, compare as the collation does
    // (trailing blanks aside); the user is the row that holds the typed name exactly.
    for (AdUser.moveFirst(); !AdUser.eof(); AdUser.moveNext())
        if (AdUser.value(QStringLiteral("mUser")).toString().compare(name, Qt::CaseInsensitive) == 0)
            break;
    // Rows came back but none equals the typed name. For example, "Admin" typed with a trailing
    // blank may fetch the row "Admin", yet the exact comparison rejects it, while "ADMIN" passes.
    if (AdUser.eof())
        return false;
    userId_ = long(AdUser.value(QStringLiteral("autotrno")).toLongLong());
    // The globals are set before any password is checked, so they tell whose row was found; only
    // accept() tells that the login succeeded.
    UserId = userId_;
    UserName = AdUser.value(QStringLiteral("mUser")).toString();
    IsAdmin = AdUser.value(QStringLiteral("Administrator")).toBool();
    storedPassword_ = AdUser.value(QStringLiteral("mPassword")).toString();
    pass = storedPassword_;
    return true;
}

// Acts on Return alone and leaves other keys untouched. The key is a reference, so setting it to 0
// hands the caller back no Return.
void frmLogin::userNameKeyPress(int &keyAscii)
{
    if (keyAscii != KeyCode::Return)
        return;
    keyAscii = 0;
    if (txtUserName->text().isEmpty()) {
        msgBox(QStringLiteral("Must Enter User Name"));
        focusUserName();
        return;
    }
    if (takeUser()) {
        // Moving on takes the focus from the box, so userNameLostFocus() looks the name up again.
        Form::sendTab();
        return;
    }
    msgBox(QStringLiteral("Invalid User........ Enter Again........."));
    focusUserName();
}

void frmLogin::userNameLostFocus()
{
    // An operator on the way to Exit is not held back by messages about the name.
    if (QApplication::focusWidget() == CmdCancel)
        return;
    txtUserName->setBackColor(Qt::white);
    if (txtUserName->text().isEmpty()) {
        msgBox(QStringLiteral("Enter User Name ,Please....!!!!"));
        focusUserName();
        return;
    }
    // With an empty users table no name can match; okClick() gives the message for that case.
    if (!usersExist_)
        return;
    if (!takeUser()) {
        msgBox(QStringLiteral("Invalid User....."));
        // The focus is not brought back here; the emptied box makes okClick() ask for a name
        // before anything else.
        txtUserName->setText(QString());
    }
}

void frmLogin::okClick()
{
    if (txtUserName->text().isEmpty()) {
        msgBox(QStringLiteral("Must Enter User Name"));
        focusUserName();
        return;
    }
    // Only a user found in the users table is ever let in: with no users, or a
    // name that is not there, nobody logs in.
    const bool known = takeUser();
    // The lookup result is tested first, because after a failed lookup storedPassword_ still holds
    // what an earlier one left.
    if (!known || !Passwords::verify(storedPassword_, txtPassword->text())) {
        // Counts the table afresh instead of using usersExist_. This case returns without adding
        // to the wrong tries.
        if (!known && !anyUser()) {
            msgBox(QStringLiteral("No user is set up yet. Run the set-up to create the administrator."),
                   Msg::Critical, QStringLiteral("Velmor Technology"));
            return;
        }
        msgBox(QStringLiteral("Sorry !!! Wrong Password...Try Again"));
        txtPassword->setFocus();
        txtPassword->selectAll();
        // An unknown name counts like a wrong password. The counter goes 1, 2, 3, and the third
        // try is the first above 2.
        if (++wrongPasswords_ > 2) {
            msgBox(QStringLiteral("Sorry...You are not Authorised Person !!!!"));
            // This closes the window but still returns here, so the return below ends the handler.
            endProgram();
        }
        return;
    }
    // A password kept in the scrambled form is stored again as a hash.
    if (Passwords::needsRehash(storedPassword_)) {
        try {
            // The plain password is needed for the new hash, so this must come after verify() has
            // accepted it and before the box is cleared.
            const QString hashed = Passwords::hash(txtPassword->text());
            master_.execute(QStringLiteral("Update UserPass set mPassword = ") + SqlText::quote(hashed)
                         + QStringLiteral(" where Autotrno = ") + QString::number(userId_));
            // Set only once the update has gone through, so that it matches the stored value; if
            // the update throws, the old form stays and the login goes on.
            pass = hashed;
        } catch (const DbError &) {
            // The scrambled form keeps working until the next login.
        }
    }
    txtPassword->setText(QString());
    // The userid is the same in each row, so the rows come in ProcNo order.
    AdRights.open(QStringLiteral("Select * from ParaRights where userid = ") + QString::number(UserId)
                      + QStringLiteral(" order by userid,ProcNo "),
                  master_);
    accept();
}

// Serves both the Exit button and a close from outside; any answer but Yes leaves the window open.
void frmLogin::cancelClick()
{
    if (msgBox(QStringLiteral("Are you Sure To Exit From Financial Accounting System ???? "), Msg::YesNo + Msg::Question)
        == Msg::Yes)
        endProgram();
}

void frmLogin::endProgram()
{
    // Set before reject(), so that the caller finds it when the window closes.
    endRequested_ = true;
    txtPassword->setText(QString());
    reject();
}
