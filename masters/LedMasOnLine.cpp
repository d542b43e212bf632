/*
 * Takes in one new ledger in a short dialog and hands its code back to the caller. Leaving the
 * code box reserves a row of Master at once, and LedgerAuto keeps its id until the save fills it
 * or the entry is given up and the row dropped. The group, sub group and sub-sub group checks
 * build on each other: each finds an id that limits the next search. wireLeave turns the answers
 * of these checks into focus moves. Save and Cancel both end in finish(), which marks the dialog
 * as done so that the destructor leaves the row alone.
 */
#include "LedMasOnLine.h"

#include "common/DocumentSave.h"
#include "common/FormColors.h"
#include "common/FormState.h"
#include "common/Globals.h"
#include "common/LedgerRules.h"
#include "common/NamedRows.h"
#include "lookup/HelpGrid.h"
#include "lookup/LookupHandover.h"
#include "platform/MessageLayer.h"
#include "platform/controls/CommandButton.h"
#include "platform/controls/DatePicker.h"
#include "platform/controls/KeyCodes.h"
#include "platform/controls/Label.h"
#include "platform/controls/ListBox.h"
#include "platform/controls/NumericBox.h"
#include "platform/controls/TextBox.h"
#include "platform/db/DbError.h"
#include "platform/db/SqlText.h"

#include <QApplication>
#include <QGuiApplication>
#include <QScreen>

using namespace QuickLedger;

namespace {

const QColor FocusBack(192, 255, 255);
const QString CompanyTitle = QStringLiteral("Velmor Technology");

// Qt stacks override cursors, so each set needs one restore; the destructor gives it on any way
// out of the scope.
struct BusyCursor {
    BusyCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~BusyCursor() { QApplication::restoreOverrideCursor(); }
};

// Database errors and refused documents carry a text of their own, which is preferred to what().
QString describe(const std::exception &e)
{
    if (const auto *db = dynamic_cast<const DbError *>(&e))
        return db->description();
    if (const auto *refused = dynamic_cast<const DocumentRefused *>(&e))
        return refused->message();
    return QString::fromStdString(e.what());
}

// The text boxes in tab order: index, caption, most characters, top (twips).
struct Box {
    int index;
    const char *caption;
    int maxLength;
    // In twips. The top is not stored: buildControls counts it, 420 further for each box.
    int width;
};
// The group box takes a whole group code (Category's Ct_Code); the sub group and
// sub-sub group boxes the width of their columns.
const Box TextBoxes[] = {{0, "Party Short Code :", 10, 1500}, {1, "Party Name :", 35, 4500},
                         {12, "Group Code :", 20, 1500},      {13, "Sub Group Code :", 2, 1500},
                         {14, "Sub Sub Group Code :", 3, 1500}};

}  // namespace

LedMasOnLine::LedMasOnLine(Connection &master, Connection &year, QWidget *parent)
    : Form(parent), master_(master), year_(year), pending_(&year)
{
    setObjectName(QStringLiteral("LedMasOnLine"));
    setWindowTitle(QStringLiteral("Ledger Master On-Line Entry"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setSizeTwips(7800, 6600);
    setEnterMovesNext(true);
    // Must come before New_Entry and the first focus, since both reach the boxes through text_.
    buildControls();

    // Opening: the background, the place on the screen, a fresh entry.
    Paint_Gradient(this, 200, 200, 900, false);
    // Needs the size set above, as the place is worked out from width and height.
    placeOnScreen();
    IsNewRecord = true;
    New_Entry();
    Text1(0)->setFocus();
}

LedMasOnLine::~LedMasOnLine()
{
    // Closed any other way than by Save or Cancel: the same as Cancel.
    if (!finished_) {
        // An exception that leaves a destructor ends the program, so a failed drop is swallowed
        // here.
        try {
            dropReservation(year_, LedgerAuto, MasterDbName, CompNo);
        } catch (const std::exception &) {
            // Nothing to tell the operator now; the row stays a bare reservation.
        }
    }
}

// Creates the controls from top to bottom with a running tab number and top, then connects them.
// The connections come second because they go through text_ and num_ and compare with boxes that
// must exist by then.
void LedMasOnLine::buildControls()
{
    int tab = 0;
    int top = 240;
    auto caption = [&](const char *text, int left, int y, int width) {
        auto *l = add<Label>(QStringLiteral("Label1"));
        l->setText(QString::fromLatin1(text));
        l->setGeometryTwips(left, y, width, 330);
        return l;
    };
    auto nameLabel = [&](const char *name, int y) {
        auto *l = add<Label>(QString::fromLatin1(name));
        l->setGeometryTwips(4600, y, 3000, 330);
        return l;
    };
    for (const Box &b : TextBoxes) {
        caption(b.caption, 200, top, 2300);
        auto *t = add<TextBox>(QStringLiteral("Text1"), nullptr, b.index);
        t->setMaxLength(b.maxLength);
        t->setGeometryTwips(2600, top, b.width, 330);
        t->setTabIndex(tab++);
        text_.insert(b.index, t);
        top += 420;
    }
    // Level with the group boxes, the third to fifth of the table: 240 + 2 * 420 = 1080 is the top
    // of the group code box.
    GrName = nameLabel("GrName", 240 + 2 * 420);
    SGrName = nameLabel("SGrName", 240 + 3 * 420);
    SSGrName = nameLabel("SSGrName", 240 + 4 * 420);

    caption("(B)ank/(C)ash/(R)eciept/(P)ayment/C(O)mmon", 200, top, 4800);
    auto *type = add<TextBox>(QStringLiteral("Text1"), nullptr, 15);
    type->setMaxLength(1);
    type->setGeometryTwips(5100, top, 400, 330);
    type->setTabIndex(tab++);
    text_.insert(15, type);
    top += 420;

    caption("Opening Date", 200, top, 2300);
    DTPicker1 = add<DatePicker>(QStringLiteral("DTPicker1"));
    DTPicker1->setGeometryTwips(2600, top, 1600, 330);
    DTPicker1->setTabIndex(tab++);
    top += 420;

    // Adds a captioned number box on the next line and moves the shared top and tab counters on;
    // the index is the one MyNum1(n) uses.
    auto numeric = [&](int index, const char *text, int places) {
        caption(text, 200, top, 2300);
        auto *n = add<NumericBox>(QStringLiteral("MyNum1"), nullptr, index);
        n->setDecimals(places);
        n->setMaxLength(13);
        n->setGeometryTwips(2600, top, 1800, 330);
        n->setTabIndex(tab++);
        num_.insert(index, n);
        top += 420;
        return n;
    };
    numeric(0, "Opening Bal. ", 2);
    List1 = add<ListBox>(QStringLiteral("List1"));
    // Cr stands first here. entry() reads the text of the row, not its number, so the order does
    // not matter to the balance.
    List1->addItem(QStringLiteral("Cr"));
    List1->addItem(QStringLiteral("Dr"));
    // numeric() has already moved on to the next line, so 420 is taken off to get back beside the
    // amount.
    List1->setGeometryTwips(4500, top - 420, 700, 560);
    List1->setTabIndex(tab++);
    top += 140;
    const int balanceTop = top;
    numeric(1, "Credit Days", 0);
    numeric(2, "Adv. Amount", 2);
    numeric(3, "Int.%", 3);

    caption("Closing Bal.", 4600, balanceTop, 2800);
    ClBal = add<Label>(QStringLiteral("ClBal"));
    ClBal->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    QFont bold = ClBal->font();
    bold.setBold(true);
    ClBal->setFont(bold);
    ClBal->setGeometryTwips(4600, balanceTop + 420, 2800, 330);

    top += 200;
    CmdSave = add<CommandButton>(QStringLiteral("CmdSave"));
    CmdSave->setText(QStringLiteral("&Save"));
    CmdSave->setGeometryTwips(2200, top, 1400, 420);
    CmdSave->setTabIndex(tab++);
    CmdCancel = add<CommandButton>(QStringLiteral("CmdCancel"));
    CmdCancel->setText(QStringLiteral("&Cancel"));
    CmdCancel->setGeometryTwips(3800, top, 1400, 420);
    CmdCancel->setTabIndex(tab++);
    // The three lookup buttons beside their boxes, last in the tab order.
    auto dots = [&](const char *name, int boxIndex) {
        auto *b = add<CommandButton>(QString::fromLatin1(name));
        b->setText(QStringLiteral(".."));
        // The boxes end at 2600 + 1500 = 4100 and the buttons start at 4150. The factor 15 turns
        // the pixel position into twips.
        b->setGeometryTwips(4150, Text1(boxIndex)->y() * 15, 350, 330);
        b->setTabIndex(tab++);
        return b;
    };
    Command3 = dots("Command3", 14);
    Command2 = dots("Command2", 13);
    Command1 = dots("Command1", 12);

    // Boxes: highlighted while they have the focus, their checks on leaving.
    for (TextBox *t : std::as_const(text_)) {
        connect(t, &TextBox::gotFocus, this, [t] {
            t->setBackColor(FocusBack);
            Select_Active_Text();
        });
        connect(t, &TextBox::keyDown, this, [this, t](int &key, int) {
            if (key == KeyCode::F10) {
                // Set before the lookup opens: the lookup takes the focus from a box that may
                // still be empty, and groupBoxLeft then lets it go without a message.
                F10Pressed = true;
                key = 0;
                if (t == Text1(12))
                    groupLookup();
                else if (t == Text1(13))
                    subGroupLookup();
                else if (t == Text1(14))
                    subSubGroupLookup();
                return;
            }
            if (key == KeyCode::Escape) {
                key = 0;
                t->setBackColor(Qt::white);
                // Escape leads to the Cancel button and does not close the dialog by itself;
                // codeBoxLeft and nameBoxLeft let this move pass without their checks.
                CmdCancel->setFocus();
                return;
            }
            if (key == KeyCode::Up) {
                key = 0;
                Form::sendBackTab();
                return;
            }
            // Enter keeps the mark, so right after a lookup an empty group box can still be left
            // with it. Other keys mean typing has resumed, and the checks apply again.
            if (key != KeyCode::Return)
                F10Pressed = false;
        });
    }
    wireLeave(Text1(0), &LedMasOnLine::codeBoxLeft);
    wireLeave(Text1(1), &LedMasOnLine::nameBoxLeft);
    wireLeave(Text1(12), &LedMasOnLine::groupBoxLeft);
    wireLeave(Text1(13), &LedMasOnLine::subGroupBoxLeft);
    wireLeave(Text1(14), &LedMasOnLine::subSubGroupBoxLeft);
    wireLeave(Text1(15), &LedMasOnLine::typeBoxLeft);

    for (NumericBox *n : std::as_const(num_)) {
        connect(n, &EditBox::gotFocus, this, [n] {
            n->setBackColor(FocusBack);
            Select_Active_Text();
        });
        connect(n, &EditBox::lostFocus, this, [this, n] {
            n->setBackColor(Qt::white);
            // Of the four numbers, the opening amount is the one the closing balance depends on.
            if (n == MyNum1(0))
                Show_Closing_Balance();
        });
        connect(n, &EditBox::keyDown, this, [this](int &key, int) {
            if (key == KeyCode::Escape) {
                key = 0;
                // Unlike in the text boxes, Escape here throws the whole entry away and drops its
                // reserved row.
                New_Entry();
            } else if (key == KeyCode::Up) {
                key = 0;
                Form::sendBackTab();
            }
        });
    }
    connect(DTPicker1, &DatePicker::gotFocus, this, [this] { DTPicker1->setBackColor(FocusBack); });
    connect(DTPicker1, &DatePicker::lostFocus, this, [this] { DTPicker1->setBackColor(Qt::white); });
    connect(List1, &ListBox::lostFocus, this, [this] { Show_Closing_Balance(); });

    connect(CmdSave, &QPushButton::clicked, this, [this] { saveClick(); });
    connect(CmdCancel, &QPushButton::clicked, this, [this] { cancelClick(); });
    connect(Command1, &QPushButton::clicked, this, [this] { groupLookup(); });
    connect(Command2, &QPushButton::clicked, this, [this] {
        // The sub group query is limited by the id of the group, so the button does nothing until
        // a group code stands in its box.
        if (!Text1(12)->text().isEmpty())
            subGroupLookup();
    });
    connect(Command3, &QPushButton::clicked, this, [this] {
        // The same rule one step down: a sub group code is needed first.
        if (!Text1(13)->text().isEmpty())
            subSubGroupLookup();
    });
}

// Connects a box with its check. The check gets the widget that takes the focus and answers null
// to let it go there, the box itself to stay, or another widget to go there instead.
void LedMasOnLine::wireLeave(TextBox *box, QWidget *(LedMasOnLine::*check)(QWidget *))
{
    // A refusal keeps the focus in the box before the operator's target sees it; a
    // check that sends the focus elsewhere does so once the box has been left.
    connect(box, &TextBox::validate, this, [this, box, check](bool &cancel) {
        box->setBackColor(Qt::white);
        QWidget *target = (this->*check)(QApplication::focusWidget());
        if (target == box)
            cancel = true;
        else
            redirect_ = target;
    });
    connect(box, &TextBox::lostFocus, this, [this, box] {
        box->setBackColor(Qt::white);
        if (QWidget *target = redirect_) {
            // Cleared before the focus moves, because setFocus can make another box lose it, and
            // that handler would then follow the same redirect again.
            redirect_ = nullptr;
            target->setFocus();
        }
    });
}

void LedMasOnLine::placeOnScreen()
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect area = screen->geometry();
    // Centred across, with a sixth of the spare height above. Example: a window of 520 by 440
    // pixels on a screen of 1920 by 1080 lands at 700, 106.
    move(area.left() + (area.width() - width()) / 2, area.top() + (area.height() - height()) / 6);
}

void LedMasOnLine::reportFailure(const std::exception &e)
{
    msgBox(describe(e), Msg::Information, CompanyTitle);
}

// ---- The entry ---------------------------------------------------------------------------

void LedMasOnLine::Clear_Controls()
{
    for (TextBox *t : std::as_const(text_))
        t->clear();
    DTPicker1->setValue(QDate::currentDate());
    for (NumericBox *n : std::as_const(num_))
        n->setText(QStringLiteral("0"));
    // Stands until Show_Closing_Balance puts a worked-out balance in its place.
    ClBal->setText(OpeningCaption);
    GrName->clear();
    SGrName->clear();
    SSGrName->clear();
}

void LedMasOnLine::Enable_Controls()
{
    for (ControlBase *c : controls())
        c->asWidget()->setEnabled(true);
}

void LedMasOnLine::New_Entry()
{
    // The abandoned entry's reservation goes with it.
    if (LedgerAuto != 0) {
        try {
            dropReservation(year_, LedgerAuto, MasterDbName, CompNo);
        } catch (const std::exception &e) {
            // A drop that fails is told, and the entry is cleared all the same.
            reportFailure(e);
        }
    }
    IsNewRecord = true;
    Clear_Controls();
    Enable_Controls();
    // Reset after the drop, which needs the id. 0 means that no row is held.
    LedgerAuto = 0;
    CodeReserved = false;
}

// Gathers the screen into one value for the save and for the closing balance. It carries the group
// codes as typed, not the ids found on leaving the boxes.
QuickLedger::Entry LedMasOnLine::entry() const
{
    Entry e;
    e.code = Text1(0)->text();
    e.name = Text1(1)->text();
    e.group = Text1(12)->text();
    e.subGroup = Text1(13)->text();
    e.subSubGroup = Text1(14)->text();
    e.type = Text1(15)->text();
    e.openingDate = DTPicker1->value();
    e.amount = MyNum1(0)->value();
    // With no row selected the side is empty.
    e.side = List1->currentRow() >= 0 ? List1->list(List1->currentRow()) : QString();
    e.creditDays = MyNum1(1)->value();
    e.advance = MyNum1(2)->value();
    e.interest = MyNum1(3)->value();
    return e;
}

void LedMasOnLine::Show_Closing_Balance()
{
    const Entry e = entry();
    // A ledger being added has no postings, so amount and side of the opening are enough.
    ClBal->setText(closingBalanceText(e.amount, e.side));
}

// ---- Leaving the boxes --------------------------------------------------------------------

QWidget *LedMasOnLine::codeBoxLeft(QWidget *to)
{
    // Cancel gives the entry up, so no code is reserved or asked for on the way there.
    if (to == CmdCancel)
        return nullptr;
    TextBox *box = Text1(0);
    const QString code = box->text();
    // An empty code is never reserved: told each time.
    if (code.trimmed().isEmpty()) {
        msgBox(BlankCodeMessage);
        // While this is set nameBoxLeft stays quiet, so a complaint about the code is not followed
        // by one about the name.
        CodeMsgShown = true;
        return box;
    }
    Reservation r;
    try {
        // The first time the id is 0. Coming back to the box passes the row already held along
        // with the code, so a changed code does not start from nothing.
        r = reserveCode(year_, code, CodeReserved ? LedgerAuto : 0, MasterDbName, CompNo);
    } catch (const std::exception &e) {
        reportFailure(e);
        return box;
    }
    if (r.refused) {
        // The row this entry had reserved has been removed with the refusal.
        LedgerAuto = 0;
        CodeReserved = false;
        msgBox(DuplicateCodeMessage);
        // Emptied so that another code can be typed; the focus stays until one is accepted or
        // Cancel is chosen.
        box->clear();
        return box;
    }
    // The row now exists in Master, so each way of giving up the entry has to drop it by this id.
    LedgerAuto = r.id;
    CodeReserved = true;
    CodeMsgShown = false;
    return nullptr;
}

QWidget *LedMasOnLine::nameBoxLeft(QWidget *to)
{
    // An empty name is let pass on the way to Cancel, and while a complaint about the code is
    // still open.
    if (Text1(1)->text().isEmpty() && !CodeMsgShown && to != CmdCancel) {
        msgBox(BlankNameMessage);
        return Text1(1);
    }
    return nullptr;
}

// Turns the typed code into GroupAuto and the name beside the box. The sub group check and lookup
// search under that id.
QWidget *LedMasOnLine::groupBoxLeft(QWidget *to)
{
    TextBox *box = Text1(12);
    const QString code = box->text();
    if (code.isEmpty()) {
        // An empty code is no mistake when the operator is on the way to the lookup, by its button
        // or by F10.
        if (to == Command1 || F10Pressed)
            return nullptr;
        msgBox(NullGroupMessage);
        return box;
    }
    try {
        if (!hasGroups(master_)) {
            msgBox(NoGroupsMessage);
            GrName->clear();
            // With no groups at all no code could be right, so the focus goes on to the account
            // type instead of being held here.
            return Text1(15);
        }
        const auto group = findGroup(master_, code);
        if (!group) {
            box->clear();
            msgBox(InvalidGroupMessage);
            return box;
        }
        // Set after the group has been found, so a wrong code does not alter the id.
        GroupAuto = group->id;
        GrName->setText(group->name);
    } catch (const std::exception &e) {
        reportFailure(e);
        return box;
    }
    return nullptr;
}

QWidget *LedMasOnLine::subGroupBoxLeft(QWidget *)
{
    TextBox *box = Text1(13);
    // A sub group means nothing without its group, so the operator is sent back there first.
    if (Text1(12)->text().isEmpty())
        return Text1(12);
    // The sub group may be left out; its name is cleared to match.
    if (box->text().isEmpty()) {
        SGrName->clear();
        return nullptr;
    }
    try {
        // This group has no sub groups, so the sub-sub group box is passed over as well.
        if (!hasSubGroups(master_, GroupAuto))
            return Text1(15);
        const auto sub = findSubGroup(master_, GroupAuto, box->text());
        if (!sub) {
            msgBox(InvalidSubGroupMessage);
            box->clear();
            return box;
        }
        // Limits the sub-sub group check and lookup that follow.
        SubGroupAuto = sub->id;
        SGrName->setText(sub->name);
    } catch (const std::exception &e) {
        reportFailure(e);
        return box;
    }
    return nullptr;
}

QWidget *LedMasOnLine::subSubGroupBoxLeft(QWidget *)
{
    TextBox *box = Text1(14);
    // Without a sub group, what stands here cannot belong to anything: it is wiped and the account
    // type comes next.
    if (Text1(13)->text().isEmpty()) {
        box->clear();
        return Text1(15);
    }
    if (box->text().isEmpty())
        return nullptr;
    try {
        // No redirect is needed, as the account type follows in the tab order.
        if (!hasSubSubGroups(master_, SubGroupAuto))
            return nullptr;
        const auto subSub = findSubSubGroup(master_, SubGroupAuto, box->text());
        if (!subSub) {
            msgBox(InvalidSubSubGroupMessage);
            box->clear();
            return box;
        }
        SubSubGroupAuto = subSub->id;
        SSGrName->setText(subSub->name);
    } catch (const std::exception &e) {
        reportFailure(e);
        return box;
    }
    return nullptr;
}

QWidget *LedMasOnLine::typeBoxLeft(QWidget *)
{
    // A wrong letter keeps the focus without a word, also on the way to Cancel.
    return isAccountType(Text1(15)->text()) ? nullptr : Text1(15);
}

// ---- Lookups -------------------------------------------------------------------------------

namespace {

// The grid lookup over the master database; answers the picked code (trimmed), and
// whether the query had no rows.
struct Pick {
    // Empty both when the lookup was closed without a pick and when there was nothing to pick
    // from; noRows tells the two apart.
    QString code;
    bool noRows = false;
};

Pick lookUp(QWidget *parent, const QString &query)
{
    LookupRequest request;
    request.dialog = LookupDialog::Grid;
    request.connection = QStringLiteral("CONN");
    request.query = query;
    // The picked value is taken from this column, which is why the group query renames ct_code to
    // Code.
    request.keyColumn = QStringLiteral("Code");
    const std::optional<LookupPick> pick = openLookup(request, parent);
    // isNoRecord belongs to HelpGrid, not to the pick, so it is read right after this lookup and
    // before another can run.
    return Pick{pick ? pick->result.trimmed() : QString(), HelpGrid::isNoRecord};
}

}  // namespace

void LedMasOnLine::groupLookup()
{
    const Pick p = lookUp(this, QStringLiteral("select ct_code as Code,ct_name as Name from category order by ct_code"));
    if (p.noRows) {
        msgBox(QStringLiteral("There is no Records in Group Master First add in Master"));
        GrName->clear();
        SGrName->clear();
        SSGrName->clear();
        // Nothing can be picked, so the entry goes on at the account type.
        Text1(15)->setFocus();
        return;
    }
    if (!p.code.isEmpty()) {
        // The sub group boxes are emptied with a new group, since their codes belonged to the
        // former one.
        Text1(12)->setText(p.code);
        Text1(13)->clear();
        Text1(14)->clear();
    }
    // The focus returns to the box even without a pick. Leaving it then runs groupBoxLeft, which
    // sets GroupAuto and the name; the lookup sets neither.
    Text1(12)->setFocus();
}

void LedMasOnLine::subGroupLookup()
{
    // GroupAuto comes from the last group accepted on leaving its box. As a number it can be
    // joined to the query without quoting.
    const Pick p = lookUp(this, QStringLiteral("select code,name from mast_sgr where ct_code= ") + QString::number(GroupAuto)
                                    + QStringLiteral("  order by code"));
    if (p.noRows) {
        msgBox(QStringLiteral("There is no Records in Sub Group Master First add in Master"));
        SGrName->clear();
        SSGrName->clear();
        Text1(15)->setFocus();
        return;
    }
    if (!p.code.isEmpty())
        Text1(13)->setText(p.code);
    // As with the group, the id and name are found when the box is left.
    Text1(13)->setFocus();
}

void LedMasOnLine::subSubGroupLookup()
{
    const Pick p = lookUp(this, QStringLiteral("select code,name from mast_ssg where sg_code=")
                                    + QString::number(SubGroupAuto) + QStringLiteral(" order by code"));
    if (p.noRows) {
        msgBox(QStringLiteral("There is no Records in Sub Sub Group Master First add in Master"));
        SSGrName->clear();
        Text1(15)->setFocus();
        return;
    }
    // The focus moves with a pick; after a closed lookup it is not set here.
    if (!p.code.isEmpty()) {
        Text1(14)->setText(p.code);
        Text1(14)->setFocus();
    }
}

// ---- Save and Cancel ------------------------------------------------------------------------

void LedMasOnLine::saveClick()
{
    // Found stored at this press, the ledger saved is handed back as a Save hands
    // it: its row is the one reserved, or the one of its code.
    pending_.press([this] { saveLedger(); },
                   [this](long) {
                       try {
                           // The reserved row is found by its id; without one the code identifies
                           // the ledger and is quoted as text.
                           const QString row = LedgerAuto != 0 ? QStringLiteral("AutoTrNo = ") + QString::number(LedgerAuto)
                                                               : QStringLiteral("Ac_Code = ") + SqlText::quote(Text1(0)->text());
                           const ResultData saved =
                               year_.fetch(QStringLiteral("select AutoTrNo, Ac_Code from Master where ") + row);
                           if (saved.rows.empty())
                               return;
                           // Id and code are taken from the stored row, so the caller gets the
                           // code as it was saved.
                           LedgerAuto = long(saved.rows.front().at(0).toLongLong());
                           savedCode_ = saved.rows.front().at(1).toString();
                       } catch (const std::exception &e) {
                           reportFailure(e);
                           // finish() is not reached, so the dialog stays open with the entry.
                           return;
                       }
                       finish(true);
                   });
}

void LedMasOnLine::saveLedger()
{
    BusyCursor busy;
    const Entry e = entry();
    if (const auto refusal = saveRefusal(e)) {
        // The busy cursor is lifted while the message waits for an answer, then set again so that
        // the destructor's restore has its counterpart.
        QApplication::restoreOverrideCursor();
        msgBox(refusal->message);
        QApplication::setOverrideCursor(Qt::WaitCursor);
        // The refusal names the box at fault, and the focus goes there.
        switch (refusal->box) {
        case Refusal::Box::Code: Text1(0)->setFocus(); break;
        case Refusal::Box::Name: Text1(1)->setFocus(); break;
        case Refusal::Box::Group: Text1(12)->setFocus(); break;
        case Refusal::Box::Type: Text1(15)->setFocus(); break;
        }
        return;
    }
    // The balance shown follows the amount and side as they stand now.
    Show_Closing_Balance();
    Saved s;
    try {
        // LedgerAuto names the reserved row, or is 0 when none is held. The master connection goes
        // along because the groups live in that database.
        s = save(year_, master_, e, LedgerAuto);
    } catch (const DocumentRefused &r) {
        // Refusals other than a duplicate code are told in their own words, and the entry stays
        // open.
        if (!LedgerRules::isDuplicateCodeRefusal(r.message())) {
            reportFailure(r);
            // A group deleted since its code was typed: given again in its box.
            if (r.message() == NamedRows::notStoredWords(QStringLiteral("Group")))
                Text1(12)->setFocus();
            return;
        }
        // Another ledger holds the code: the box is emptied for another one; the
        // rest of the entry stays as typed.
        msgBox(DuplicateAtSaveMessage);
        Text1(0)->clear();
        // As in codeBoxLeft, this keeps the name check from adding a second message.
        CodeMsgShown = true;
        Text1(0)->setFocus();
        return;
    } catch (const std::exception &ex) {
        reportFailure(ex);
        return;
    }
    // Both are set before finish(), so they are in place when the caller's exec() returns.
    LedgerAuto = s.id;
    savedCode_ = s.code;
    finish(true);
}

void LedMasOnLine::cancelClick()
{
    try {
        dropReservation(year_, LedgerAuto, MasterDbName, CompNo);
    } catch (const std::exception &e) {
        // A failed drop is told, but the dialog still closes.
        reportFailure(e);
    }
    LedgerAuto = 0;
    CodeReserved = false;
    finish(false);
}

// QDialog calls this for Escape and for the close box of the window, so both give the reservation
// up as Cancel does. After finish() there is nothing left to cancel.
void LedMasOnLine::reject()
{
    if (!finished_)
        cancelClick();
}

void LedMasOnLine::finish(bool saved)
{
    // Only a good save hands a code back (savedCode): a group code picked in this
    // dialog's own lookups never reaches the voucher's ledger box.
    saved_ = saved;
    // Set before the dialog ends: the destructor tests it, and without it the row of a ledger just
    // saved would be passed to dropReservation.
    finished_ = true;
    QDialog::done(saved ? QDialog::Accepted : QDialog::Rejected);
}
