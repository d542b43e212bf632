#pragma once

#include "common/YearContext.h"
#include "platform/controls/CellArray.h"
#include "platform/controls/Form.h"

#include <functional>

class Connection;
class CommandButton;
class Frame;
class Label;
class LineGrid;
class TextBox;

// The users, passwords and rights window ("User Rights Form"), opened for the mode
// in RightsMode:
//   "Pass": an administrator proves himself by name and password, names a user
//     (F10 lists them) and gives him a new password, typed twice; a user who is
//     not an administrator changes his own, after his old one.
//   "Rights": an administrator proves himself, names a user (created on the spot,
//     with the starting rights of every procedure, when he does not exist) and
//     turns that user's rights on and off in the grid, each change written at once.
// Three wrong passwords in this window, in any of its password boxes, close it.
//
// A new password is stored only by O.K, and only after every check its path asks
// for has passed in this opening: the administrator's proof, the old password of
// the user (asked unless the user is himself an administrator and an administrator
// changes it), and the same new password typed twice. Whether the operator went
// from box to box with Enter, Tab or the mouse makes no difference.
class Rights : public Form {
    Q_OBJECT
public:
    explicit Rights(Connection &master, QWidget *parent = nullptr);

    TextBox *text1(int i) const { return Text1[i]; }
    TextBox *text2(int i) const { return Text2[i]; }
    LineGrid *rightsGrid() const { return TDBPara; }
    CellArray &rightsCells() { return paraCells_; }
    CommandButton *okButton() const { return CmdOk; }
    CommandButton *cancelButton() const { return CmdCancel; }
    Frame *passwordPanel() const { return Frame2; }
    Frame *supervisorPanel() const { return Frame1; }
    Frame *rightsPanel() const { return Frame3; }
    long targetUserId() const { return TargetUserId; }
    int tryCount() const { return TryCount; }

private:
    Connection &master_;

    void buildControls();
    void formLoad();
    void showBox(TextBox *box, bool shown);
    void wrongPassword(TextBox *box);

    // Password mode, a step per box.
    bool takeSupervisor(TextBox *box, const QString &unknownMessage);
    void adminName();
    void adminPassword();
    void targetName();
    void targetPicked(long id, const QString &name);
    bool oldPassword();
    void newPassword();
    bool reEntry();
    void passwordOk();

    // Rights mode.
    void supervisorName();
    void supervisorPassword();
    void rightsUser();
    void loadRightsGrid();
    void toggleCurrentRight();
    void storeMouseFlag(int column);

    void lookupUser(TextBox *box, bool byEnter);
    void okClick();

    QString mode_;
    Frame *Frame1 = nullptr;
    Frame *Frame2 = nullptr;
    Frame *Frame3 = nullptr;
    TextBox *Text1[6] = {};
    Label *Label1[6] = {};
    TextBox *Text2[3] = {};
    Label *Label2[3] = {};
    LineGrid *TDBPara = nullptr;
    CellArray paraCells_;
    CommandButton *CmdOk = nullptr;
    CommandButton *CmdCancel = nullptr;

    // The user whose password or rights are changed, and what a typed password is
    // checked against: his stored password (a hash).
    long TargetUserId = 0;
    QString ExpectedPassword;
    bool NameIsAdmin = false;
    QString NewPassword;  // the new password after a matching re-entry, kept only while the window is open
    int TryCount = 0;

    bool adminProved_ = false;
    // The administrator named in the supervisor box; once his password is proved
    // (adminProved_), the changes are made for him.
    YearContext::User supervisor_;
    // Who the password or rights are changed for: the proved administrator, or
    // the operator changing his own password.
    YearContext::User changedBy() const;
    bool oldRequired_ = true;
    bool oldVerified_ = false;
    bool confirmed_ = false;
};

// Opens the window for "Pass" or "Rights", modally, and returns when it closes.
void showRightsWindow(const QString &mode, Connection &master, QWidget *parent = nullptr);
