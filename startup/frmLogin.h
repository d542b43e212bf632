#pragma once

#include "platform/controls/Form.h"
#include "platform/db/Recordset.h"

class Connection;
class CommandButton;
class Frame;
class Label;
class TextBox;

// The login window: the first window the operator sees. A known user name and
// its password log the user in (UserId, UserName, IsAdmin, the rights in
// AdRights) and the window closes accepted; three wrong passwords, or Exit
// answered Yes, close it asking the program to end. Enter in the user name moves
// to the password; Enter in the password presses OK.
class frmLogin : public Form {
    Q_OBJECT
public:
    explicit frmLogin(Connection &master, QWidget *parent = nullptr);

    // The row of the user name typed last (read when the name is taken), never
    // the rows of other users.
    Recordset AdUser;
    // What the logged-in user's password is checked against: the stored hash, never
    // the password itself. The password window verifies the old password with it.
    static QString pass;

    // The program is to end (three wrong passwords, or Exit).
    bool endRequested() const { return endRequested_; }

    TextBox *txtUserName;
    TextBox *txtPassword;
    CommandButton *CmdOk;
    CommandButton *CmdCancel;

private:
    Connection &master_;

    void formLoad();
    bool anyUser() const;
    bool takeUser();
    void userNameKeyPress(int &keyAscii);
    void userNameLostFocus();
    void okClick();
    void cancelClick();
    void endProgram();
    void focusUserName();

    Frame *Frame1;
    Frame *Frame2;
    Frame *Frame4;
    Label *Label1;
    int wrongPasswords_ = 0;
    bool usersExist_ = false;
    bool endRequested_ = false;
    long userId_ = 0;
    QString storedPassword_;
};
