/*
 * Drives one modal window through either of two flows, changing a password or setting a user's
 * rights, picked by the mode string that formLoad copies. Enter in a text box runs that box's
 * step, which checks the entry, records the outcome in shared members and reveals or focuses the
 * next box. TargetUserId, ExpectedPassword and adminProved_ carry the results from step to step,
 * so a later step refuses to run until the earlier ones have set them. Accounts are read and
 * written through UserAccounts: a password when O.K is clicked, a right as soon as it is turned.
 */
#include "Rights.h"

#include "common/ColorScheme.h"
#include "common/FormColors.h"
#include "common/Globals.h"
#include "common/Passwords.h"
#include "lookup/LookupHandover.h"
#include "platform/MessageLayer.h"
#include "platform/controls/CommandButton.h"
#include "platform/controls/Frame.h"
#include "platform/controls/KeyCodes.h"
#include "platform/controls/Label.h"
#include "platform/controls/LineGrid.h"
#include "platform/controls/TextBox.h"
#include "startup/UserAccounts.h"

#include <QApplication>
#include <QCursor>

namespace {

// The hex form is in blue, green, red order: FE is 254 blue, D6 is 214 green and D9 is 217 red,
// the reverse of QColor's arguments.
const QColor FocusBack(217, 214, 254);  // &HFED6D9
const QString Title = QStringLiteral("Velmor Technology");

// Columns of the rights grid: the row id and the user are kept but not shown.
enum RightsColumn { ColRowId = 0, ColUser = 1, ColProcedure = 2, ColFlag = 3 };

// Qt stacks override cursors, so each one set must be restored once. Tying the pair to a scope
// keeps them matched on early returns too, as in rightsUser when no user is created.
class WaitCursor {
public:
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
};

}  // namespace

// The controls must exist before formLoad runs, since it hides, fills and focuses them through
// their pointers.
Rights::Rights(Connection &master, QWidget *parent)
    : Form(parent), master_(master)
{
    setObjectName(QStringLiteral("Rights"));
    setWindowTitle(QStringLiteral("User Rights Form"));
    setKeyPreview(true);
    buildControls();
    formLoad();
}

void Rights::buildControls()
{
    setSizeTwips(6600, 5400);
    auto *title = add<Label>(QStringLiteral("Label3"));
    title->setTag(QStringLiteral("T"));
    title->setText(QStringLiteral("User Rights Form"));
    title->setAlignment(Qt::AlignCenter);
    title->setGeometryTwips(120, 120, 6360, 420);

    // Builds one captioned box and hands its label back through the reference, so that showBox can
    // later pair the two by position. The index is both the control's index and its tab position.
    auto makeBox = [this](Frame *panel, const QString &name, int index, const QString &caption, int top,
                          bool masked, Label *&label) {
        label = add<Label>(QStringLiteral("Label1"), panel, index);
        label->setText(caption);
        label->setGeometryTwips(200, top + 30, 2700, 285);
        auto *box = add<TextBox>(name, panel, index);
        box->setGeometryTwips(3000, top, 2900, 330);
        if (masked)
            box->setPasswordChar(u'*');
        box->setTabIndex(index);
        connect(box, &TextBox::gotFocus, this, [box] { box->setBackColor(FocusBack); });
        connect(box, &TextBox::lostFocus, this, [box] { box->setBackColor(Qt::white); });
        return box;
    };

    Frame2 = add<Frame>(QStringLiteral("Frame2"));
    // All three panels share this rectangle. They take turns in the same place, so no two of them
    // should be shown together.
    Frame2->setGeometryTwips(120, 650, 6360, 3300);
    const char *passCaptions[] = {"Enter Admin Name :",    "Admin Password :",     "Change Password Of User :",
                                  "Enter Old Password :", "Enter New Password :", "Re-Enter Password :"};
    // Boxes stand 500 twips apart: the last, i = 5, starts at 250 + 2500 = 2750 and ends at 3080,
    // inside the frame's 3300. Boxes 0 and 2 take names and stay readable; the others are masked.
    for (int i = 0; i < 6; ++i)
        Text1[i] = makeBox(Frame2, QStringLiteral("Text1"), i, QString::fromLatin1(passCaptions[i]), 250 + i * 500,
                           i != 0 && i != 2, Label1[i]);

    Frame1 = add<Frame>(QStringLiteral("Frame1"));
    Frame1->setGeometryTwips(120, 650, 6360, 3300);
    const char *rightsCaptions[] = {"Superviser Name :", "Superviser Password :", "Change Rights For :"};
    for (int i = 0; i < 3; ++i)
        Text2[i] = makeBox(Frame1, QStringLiteral("Text2"), i, QString::fromLatin1(rightsCaptions[i]), 400 + i * 600,
                           i == 1, Label2[i]);

    Frame3 = add<Frame>(QStringLiteral("Frame3"));
    Frame3->setGeometryTwips(120, 650, 6360, 3300);
    TDBPara = add<LineGrid>(QStringLiteral("TDBPara"), Frame3);
    TDBPara->setGeometryTwips(100, 150, 6160, 2700);
    auto *hint = add<Label>(QStringLiteral("Label4"), Frame3);
    hint->setText(QStringLiteral("<Enter> Select/UnSelect         <Y>-Select  <N>-UnSelect"));
    hint->setGeometryTwips(100, 2900, 6160, 285);
    // Four cells to a row, and the columns below are added in the order of RightsColumn, because
    // cells are read and written by those numbers. A new column has to change the enum, the width
    // here and loadRightsGrid together.
    paraCells_.resize(0, 4);
    TDBPara->addColumn(QStringLiteral("AutoTrNo"))->setVisible(false);
    TDBPara->addColumn(QStringLiteral("UserId"))->setVisible(false);
    GridColumn *procedure = TDBPara->addColumn(QStringLiteral("Procedure"));
    procedure->setWidth(4800);
    procedure->setLocked(true);
    GridColumn *flag = TDBPara->addColumn(QStringLiteral("Able\rTo\rUse"));
    flag->setWidth(900);
    flag->valueItems().setPresentation(ValueItems::Presentation::CheckBox);
    TDBPara->setArray(&paraCells_);

    CmdOk = add<CommandButton>(QStringLiteral("CmdOk"));
    CmdOk->setText(QStringLiteral("&O.K"));
    CmdOk->setGeometryTwips(1900, 4200, 1200, 420);
    CmdOk->setTabIndex(10);
    CmdCancel = add<CommandButton>(QStringLiteral("CmdCancel"));
    CmdCancel->setText(QStringLiteral("&Cancel"));
    CmdCancel->setGeometryTwips(3500, 4200, 1200, 420);
    CmdCancel->setTabIndex(11);

    // Enter in a box runs that box's step; F10 opens the user list where one is offered.
    auto onEnter = [this](TextBox *box, std::function<void()> step) {
        // The step is captured by value because the handler outlives this call to onEnter. The key
        // arrives by reference and is zeroed before the step runs, marking it as used.
        connect(box, &TextBox::keyPress, this, [step](int &key) {
            if (key == KeyCode::Return) {
                key = 0;
                step();
            }
        });
    };
    onEnter(Text1[0], [this] { adminName(); });
    onEnter(Text1[1], [this] { adminPassword(); });
    onEnter(Text1[2], [this] { targetName(); });
    onEnter(Text1[3], [this] { oldPassword(); });
    onEnter(Text1[4], [this] { newPassword(); });
    onEnter(Text1[5], [this] { reEntry(); });
    onEnter(Text2[0], [this] { supervisorName(); });
    onEnter(Text2[1], [this] { supervisorPassword(); });
    onEnter(Text2[2], [this] { rightsUser(); });
    connect(Text1[2], &TextBox::keyDown, this, [this](int &key, int) {
        if (key == KeyCode::F10) {
            key = 0;
            // Only takeSupervisor sets this flag, so the list opens here only after an
            // administrator's name has been accepted.
            if (NameIsAdmin)
                lookupUser(Text1[2], false);
        }
    });
    connect(Text2[2], &TextBox::keyDown, this, [this](int &key, int) {
        if (key == KeyCode::F10) {
            key = 0;
            lookupUser(Text2[2], false);
        }
    });
    // A changed name, or a changed new password, undoes what was checked for the old one.
    connect(Text1[2], &QLineEdit::textEdited, this, [this] {
        // textEdited fires for the operator's typing but not for setText, so a name filled in by
        // targetPicked does not set off this reset. An id of 0 means no user is chosen, and both
        // oldPassword and passwordOk stop on it.
        TargetUserId = 0;
        oldVerified_ = false;
        confirmed_ = false;
        NewPassword.clear();
    });
    for (int i : {4, 5})
        connect(Text1[i], &QLineEdit::textEdited, this, [this] {
            // Editing either box after a match makes passwordOk run reEntry again, so what is
            // stored is what the boxes hold at that moment.
            confirmed_ = false;
            NewPassword.clear();
        });

    connect(TDBPara, &LineGrid::keyDown, this, [this](int &key, int) {
        if (key == KeyCode::Return) {
            key = 0;
            toggleCurrentRight();
        } else if (key == KeyCode::Escape) {
            key = 0;
            TDBPara->setEnabled(false);
            CmdCancel->setFocus();
        }
    });
    connect(TDBPara, &LineGrid::afterColUpdate, this, [this](int column) { storeMouseFlag(column); });
    connect(TDBPara, &LineGrid::rowColChange, this, [this](int, int) {
        // Keeps the cursor on the flag column. Setting the column may raise this signal again, but
        // by then the column is ColFlag and the condition ends the cycle.
        if (TDBPara->currentColumn() != ColFlag && TDBPara->currentRow() >= 0)
            TDBPara->setCurrentColumn(ColFlag);
    });

    connect(CmdOk, &CommandButton::clicked, this, [this] { okClick(); });
    connect(CmdCancel, &CommandButton::clicked, this, [this] { reject(); });
}

// Shows or hides a box together with its caption, found by looking for the box's pointer in both
// arrays and taking the label at the same index.
void Rights::showBox(TextBox *box, bool shown)
{
    box->setVisible(shown);
    for (int i = 0; i < 6; ++i)
        if (Text1[i] == box)
            Label1[i]->setVisible(shown);
    for (int i = 0; i < 3; ++i)
        if (Text2[i] == box)
            Label2[i]->setVisible(shown);
}

// Sets the starting state: everything is hidden first, then just the panel and the boxes the mode
// begins with are shown. Later steps reveal the rest, so a box on screen means its turn has come.
void Rights::formLoad()
{
    Set_Form_Colors(this, true, false, false, nullptr, true);
    mode_ = RightsMode;
    // Nothing is carried over from an earlier opening.
    TargetUserId = 0;
    ExpectedPassword.clear();
    NameIsAdmin = false;
    NewPassword.clear();
    TryCount = 0;
    for (TextBox *box : Text1)
        showBox(box, false);
    for (TextBox *box : Text2)
        showBox(box, false);
    Frame1->hide();
    Frame2->hide();
    Frame3->hide();

    if (mode_ == QLatin1String("Pass")) {
        Frame2->show();
        if (!IsAdmin) {
            // An operator who is no administrator skips the name steps: his own account becomes
            // the target at once and his old password is required. If the account is not found the
            // id stays 0, and no password can be stored.
            const auto me = UserAccounts::userById(master_, UserId);
            for (int i : {3, 4, 5})
                showBox(Text1[i], true);
            Text1[2]->setText(UserName);
            ExpectedPassword = me ? me->storedPassword : QString();
            TargetUserId = me ? me->id : 0;
            oldRequired_ = true;
            msgBox(QStringLiteral("You Can Change Only Your Password Here...."));
            Text1[3]->setFocus();
        } else {
            showBox(Text1[0], true);
            showBox(Text1[1], true);
            Text1[0]->setFocus();
        }
    } else if (mode_ == QLatin1String("Rights")) {
        Frame1->show();
        showBox(Text2[0], true);
        Text2[0]->setFocus();
    }
}

// Counts misses across all password boxes, and a correct entry does not reset the count: two
// misses on the administrator's password and one on the old password make three and close the
// window.
void Rights::wrongPassword(TextBox *box)
{
    box->clear();
    msgBox(QStringLiteral("Not a Valid Password ..Enter Again...."));
    if (++TryCount >= 3) {
        msgBox(QStringLiteral("Your Turn is Over ..........."));
        reject();
        return;
    }
    box->setFocus();
}

// ---- Password mode ----------------------------------------------------------------

// The name typed in a supervisor box: an existing administrator, whose stored
// password the next box is then checked against. A blank, unknown or ordinary
// user's name is refused with its message.
bool Rights::takeSupervisor(TextBox *box, const QString &unknownMessage)
{
    if (box->text().isEmpty()) {
        msgBox(QStringLiteral("Can't keep blank...."));
        box->setFocus();
        return false;
    }
    // Proof given for an earlier name ends before the lookup, so the name entered now has to pass
    // its own password step.
    adminProved_ = false;
    const auto user = UserAccounts::findUser(master_, box->text());
    if (!user) {
        msgBox(unknownMessage);
        box->clear();
        return false;
    }
    // Only an administrator may confirm another user's password or rights.
    if (!user->isAdmin()) {
        msgBox(QStringLiteral("User is Not a Superviser....Enter Supervisor Code....."));
        box->clear();
        return false;
    }
    ExpectedPassword = user->storedPassword;
    NameIsAdmin = true;
    // Kept now but not used yet: changedBy answers this administrator only after adminProved_ is
    // set.
    supervisor_ = user->asOperator();
    return true;
}

YearContext::User Rights::changedBy() const
{
    return adminProved_ ? supervisor_ : YearContext::current().user;
}

void Rights::adminName()
{
    if (takeSupervisor(Text1[0], QStringLiteral("Not a Valid User ..Enter Again....")))
        Text1[1]->setFocus();
}

// Checks against the password takeSupervisor left in ExpectedPassword, so without an accepted name
// the focus goes back to the name box. Success sets adminProved_, which targetName and passwordOk
// both demand.
void Rights::adminPassword()
{
    if (!NameIsAdmin) {
        Text1[0]->setFocus();
        return;
    }
    if (!Passwords::verify(ExpectedPassword, Text1[1]->text())) {
        wrongPassword(Text1[1]);
        return;
    }
    adminProved_ = true;
    showBox(Text1[2], true);
    Text1[2]->setFocus();
}

void Rights::targetName()
{
    if (!adminProved_)
        return;
    TextBox *box = Text1[2];
    if (box->text().isEmpty()) {
        if (NameIsAdmin)
            lookupUser(box, true);
        return;
    }
    const auto user = UserAccounts::findUser(master_, box->text());
    if (!user) {
        msgBox(QStringLiteral("Invalid User Enter Again Or... Press <F10>........"));
        box->clear();
        TargetUserId = 0;
        return;
    }
    // The stored name is passed on rather than the typed text, so the box shows the name as the
    // account has it.
    targetPicked(user->id, user->name);
}

// The user whose password is to change, typed or picked from the list: the old
// password is asked unless he is an administrator himself.
void Rights::targetPicked(long id, const QString &name)
{
    // Read again by id because a pick from the list brings only a name and an id, while the steps
    // below need the stored password and the administrator value.
    const auto user = UserAccounts::userById(master_, id);
    if (!user)
        return;
    Text1[2]->setText(name);
    TargetUserId = user->id;
    // From here on ExpectedPassword belongs to the chosen user, no longer to the administrator,
    // and oldPassword checks against it.
    ExpectedPassword = user->storedPassword;
    oldRequired_ = user->administrator != 1;
    // Results gathered for a previously chosen user must not count for this one, so both checks
    // start again.
    oldVerified_ = false;
    confirmed_ = false;
    NewPassword.clear();
    // Called for both outcomes, since the box may still be showing from an earlier choice whose
    // old password was needed.
    showBox(Text1[3], oldRequired_);
    showBox(Text1[4], true);
    showBox(Text1[5], true);
    (oldRequired_ ? Text1[3] : Text1[4])->setFocus();
}

// Runs from Enter in its box and again from passwordOk, which needs the answer to know whether it
// may go on. Without a chosen user it fails silently.
bool Rights::oldPassword()
{
    if (TargetUserId == 0)
        return false;
    if (!Passwords::verify(ExpectedPassword, Text1[3]->text())) {
        oldVerified_ = false;
        wrongPassword(Text1[3]);
        return false;
    }
    oldVerified_ = true;
    Text1[4]->setFocus();
    return true;
}

void Rights::newPassword()
{
    Text1[5]->setFocus();
}

// The comparison is exact, capitals included. On a match the text is copied to NewPassword, and
// that copy is what passwordOk stores; on a mismatch any earlier copy is dropped.
bool Rights::reEntry()
{
    if (Text1[4]->text() != Text1[5]->text()) {
        msgBox(QStringLiteral("Both Passwords are Not Match...Pl Enter Same..."));
        Text1[5]->clear();
        Text1[5]->setFocus();
        confirmed_ = false;
        NewPassword.clear();
        return false;
    }
    NewPassword = Text1[5]->text();
    confirmed_ = true;
    CmdOk->setFocus();
    return true;
}

void Rights::passwordOk()
{
    // An administrator must have proved himself in this window, being logged on is not enough. An
    // ordinary operator has no such step, and his old password is checked below instead.
    if (TargetUserId == 0 || (IsAdmin && !adminProved_))
        return;
    // The checks a step left undone (the operator came by Tab or the mouse) are run now.
    if (oldRequired_ && !oldVerified_ && !oldPassword())
        return;
    if (!confirmed_ && !reEntry())
        return;
    // A failed store leaves the window open with its state intact, so O.K can be tried again.
    if (!UserAccounts::storePassword(master_, changedBy(), TargetUserId, NewPassword))
        return;
    // Emptied before the message, which would otherwise keep the password in memory for as long as
    // it waits to be answered.
    NewPassword.clear();
    msgBox(QStringLiteral("Your Password is Sucessfully changed......"));
    accept();
}

// ---- Rights mode ------------------------------------------------------------------

void Rights::supervisorName()
{
    if (!takeSupervisor(Text2[0], QStringLiteral("Not a Valid Name ..Enter Again....")))
        return;
    showBox(Text2[1], true);
    Text2[1]->setFocus();
}

void Rights::supervisorPassword()
{
    if (!NameIsAdmin)
        return;
    if (!Passwords::verify(ExpectedPassword, Text2[1]->text())) {
        wrongPassword(Text2[1]);
        return;
    }
    adminProved_ = true;
    showBox(Text2[2], true);
    Text2[2]->setFocus();
}

// Settles whose rights are edited, then swaps the name panel for the grid. A blank box opens the
// user list, a known name is taken as it is, and an unknown one is created only after a Yes.
void Rights::rightsUser()
{
    if (!adminProved_)
        return;
    TextBox *box = Text2[2];
    if (box->text().isEmpty()) {
        lookupUser(box, true);
        return;
    }
    const auto user = UserAccounts::findUser(master_, box->text());
    if (user) {
        TargetUserId = user->id;
    } else {
        if (msgBox(QStringLiteral("User Does Not Exists...Do you Wan't to Create a New User...."), Msg::YesNo)
            != Msg::Yes) {
            box->clear();
            return;
        }
        WaitCursor wait;
        TargetUserId = UserAccounts::createUser(master_, changedBy(), box->text());
        // An id of 0 means no user was created, so the name panel stays up and no grid is loaded.
        if (TargetUserId == 0)
            return;
    }
    {
        WaitCursor wait;
        loadRightsGrid();
        Frame1->hide();
        Frame3->show();
    }
    TDBPara->setFocus();
    // A user without any rights rows gives an empty grid, which has no cell to select.
    if (paraCells_.rowCount() > 0)
        TDBPara->setCurrentCell(0, ColFlag);
}

// Copies the target's rights into the cells the grid shows. The hidden row id travels with each
// row because setRightFlag needs it to find the stored right.
void Rights::loadRightsGrid()
{
    const auto rows = UserAccounts::rightsOf(master_, TargetUserId);
    paraCells_.resize(0, 4);
    paraCells_.resize(int(rows.size()), 4);
    for (int r = 0; r < int(rows.size()); ++r) {
        const auto &row = rows[size_t(r)];
        paraCells_.setValue(r, ColRowId, DbValue(static_cast<long long>(row.rowId)));
        paraCells_.setValue(r, ColUser, DbValue(static_cast<long long>(row.userId)));
        // A procedure without a name is listed by its number, so its row is never blank for want
        // of a name alone.
        paraCells_.setValue(r, ColProcedure, row.procName.isEmpty() ? row.procNo : row.procName);
        paraCells_.setValue(r, ColFlag, row.flag);
    }
    TDBPara->reBind();
}

// Turns the flag of the current row from the keyboard. The database is written first and the cell
// follows only on success, so a failed write leaves the old tick showing.
void Rights::toggleCurrentRight()
{
    const int row = TDBPara->currentRow();
    if (row < 0 || row >= paraCells_.rowCount())
        return;
    const auto flag = UserAccounts::toggledFlag(paraCells_.value(row, ColFlag));
    if (!flag) {
        msgBox(QStringLiteral("This right has no flag to turn."), Msg::Information, Title);
        return;
    }
    if (UserAccounts::setRightFlag(master_, changedBy(), long(paraCells_.value(row, ColRowId).toLongLong()), *flag)) {
        paraCells_.setValue(row, ColFlag, DbValue(*flag));
        TDBPara->refresh();
    }
}

// A tick set or cleared with the mouse is written at once, as 1 or 0.
void Rights::storeMouseFlag(int column)
{
    const int row = TDBPara->currentRow();
    if (column != ColFlag || row < 0 || row >= paraCells_.rowCount())
        return;
    // The cell already holds the grid's new value here. Anything other than zero counts as set, so
    // -1 is stored as 1 while 0 stays 0.
    const int flag = paraCells_.value(row, ColFlag).toDecimal().isZero() ? 0 : 1;
    if (UserAccounts::setRightFlag(master_, changedBy(), long(paraCells_.value(row, ColRowId).toLongLong()), flag)) {
        paraCells_.setValue(row, ColFlag, DbValue(flag));
        TDBPara->refresh();
    }
}

// ---- Both modes -------------------------------------------------------------------

void Rights::lookupUser(TextBox *box, bool byEnter)
{
    LookupRequest request;
    request.query = QStringLiteral("SELECT mUser,autotrno from UserPass ");
    request.keyColumn = QStringLiteral("mUser");
    request.title = QStringLiteral("USER Master");
    request.secondColumn = QStringLiteral("Autotrno");
    request.connection = QStringLiteral("Conn");
    const std::optional<LookupPick> pick = openLookup(request, this);
    const QString name = pick ? pick->result : QString();
    const long id = pick ? pick->secondValue.toLong() : 0;
    // In password mode the picked id goes straight to targetPicked, with no second search by name.
    // Closing the list without a pick changes nothing.
    if (box == Text1[2]) {
        if (!name.isEmpty())
            targetPicked(id, name);
        return;
    }
    WaitCursor wait;
    // In rights mode only the name is kept, and rightsUser looks it up again when it runs. Leaving
    // the list without a pick empties the box.
    box->setText(name);
    box->setFocus();
    if (byEnter)
        Form::sendTab();
}

void Rights::okClick()
{
    if (mode_ == QLatin1String("Pass")) {
        passwordOk();
    } else if (mode_ == QLatin1String("Rights")) {
        // Before a user's rights were shown nothing was changed: no message says otherwise.
        if (Frame3->isHidden()) {
            reject();
            return;
        }
        // The rights were written one by one as they were turned, so O.K only confirms and closes,
        // and Cancel does not take them back.
        msgBox(QStringLiteral("Your Rights is Sucessfully changed......"));
        accept();
    }
}

void showRightsWindow(const QString &mode, Connection &master, QWidget *parent)
{
    // Must be set before the window is constructed, because the constructor's formLoad reads it.
    // The window lives on the stack, so its typed passwords and proofs end with this call.
    RightsMode = mode;
    Rights window(master, parent);
    window.exec();
}
