/*
 * Builds and runs the small ledger-entry frame laid over a trading window. open() empties the
 * boxes and records which header box asked; the key handler then walks the operator through them,
 * and the group box leaves the chosen group's id in LblGrpAuto, a hidden label. okClick() goes by
 * that id, not by the visible group text: it checks it against the group master, saves through
 * HeaderChecks and emits created(), while cancelClick() emits cancelled(). Both signals carry
 * QuickPartyForAccount, so open() has to run first for the answer to reach the right box.
 */
#include "trading/FrameSaleDtl.h"

#include "common/AccountGroups.h"
#include "common/DocumentSave.h"
#include "common/FormState.h"
#include "common/Globals.h"
#include "common/LedgerRules.h"
#include "lookup/LedgerGroupBox.h"
#include "platform/MessageLayer.h"
#include "platform/controls/CommandButton.h"
#include "platform/controls/Form.h"
#include "platform/controls/KeyCodes.h"
#include "platform/controls/Label.h"
#include "platform/controls/TextBox.h"
#include "platform/db/DbError.h"
#include "trading/HeaderChecks.h"
#include "trading/TradingWindow.h"
#include "platform/ServerWait.h"

#include <QTimer>

namespace {

const QColor White(255, 255, 255);
const QString Title = QStringLiteral("Velmor Technology");

}  // namespace

FrameSaleDtl::FrameSaleDtl(Form &form, const QuickLedgerFrame &data, Connection &year, Connection &master,
                           const QColor &focusColour)
    : Frame(&form), form_(form), data_(data), focusColour_(focusColour), year_(year), master_(master)
{
    setObjectName(QStringLiteral("FrameSaleDtl"));
    setGeometryTwips(0, 0, 6200, 3500);
    // The first argument is the box's lasting index, the third its screen row. They differ (City
    // is box 4 on row 2), so the rest of the code must go by index.
    addBox(0, QStringLiteral("Party Code"), 0, data.codeLimit)->setLocked(true);
    addBox(1, QStringLiteral("Party Name *"), 1, data.nameLimit);
    addBox(4, QStringLiteral("City"), 2, data.cityLimit);
    addBox(2, data.typeCaption, 3, 1);
    addBox(3, QStringLiteral("Group (F10)"), 4, 0);
    addBox(5, data.gstCaption, 5, data.numberLimit);
    LblGrpDesc = form.add<Label>(QStringLiteral("LblGrpDesc"), this);
    // Stands on the group box's row, 150 + 4 * 400 = 1750 twips down. That box is only 2000 wide
    // and ends at 3700, which leaves room for the group's name from 3800.
    LblGrpDesc->setGeometryTwips(3800, 150 + 4 * 400, 2300, 330);
    LblGrpAuto = form.add<Label>(QStringLiteral("LblGrpAuto"), this);
    LblGrpAuto->setVisible(false);
    // Box 10 exists only under this flag; without it Text1(10) is null, so each use has to test
    // data.mobile first.
    if (data.mobile)
        addBox(10, QStringLiteral("Mobile No"), 6, 10);
    Cmd_OK = form.add<CommandButton>(QStringLiteral("Cmd_OK"), this);
    Cmd_OK->setText(QStringLiteral("&OK"));
    Cmd_OK->setGeometryTwips(1500, 3000, 1200, 400);
    Cmd_Cancel = form.add<CommandButton>(QStringLiteral("Cmd_Cancel"), this);
    Cmd_Cancel->setText(QStringLiteral("&Cancel"));
    Cmd_Cancel->setGeometryTwips(2900, 3000, 1200, 400);

    // Enter moves in screen order; the cess window's mobile number comes after the buttons.
    QList<ControlBase *> order = {Text1(0), Text1(1), Text1(4), Text1(2), Text1(3), Text1(5)};
    if (data.mobile && !data.mobileAfterButtons)
        order << Text1(10);
    order << Cmd_OK << Cmd_Cancel;
    if (data.mobile && data.mobileAfterButtons)
        order << Text1(10);
    // Text1_KeyDown turns Enter into a Tab, so these numbers are the Enter order: 500 to 507, or
    // to 508 with a mobile box.
    int tab = 500;
    for (ControlBase *c : order)
        c->setTabIndex(tab++);

    connect(Cmd_OK, &QPushButton::clicked, this, [this] { okClick(); });
    connect(Cmd_Cancel, &QPushButton::clicked, this, [this] { cancelClick(); });
    setVisible(false);
}

TextBox *FrameSaleDtl::frameBox(Form &form, Frame *frame, int index, const QString &caption, int row, int limit,
                                int width, const BoxLook &look)
{
    auto *label = form.add<Label>(QStringLiteral("lblText1"), frame, index);
    label->setText(caption);
    label->setGeometryTwips(120, 180 + row * 400, 1500, 330);
    auto *box = form.add<TextBox>(QStringLiteral("Text1"), frame, index);
    box->setGeometryTwips(1700, 150 + row * 400, width, 360);
    if (limit > 0)
        box->setMaxLength(limit);
    // The handler runs long after this call has returned, so it captures a pointer to the form;
    // the frame as context object ends the connection when the frame goes.
    Form *window = &form;
    // Where quotes are kept, the frame's texts reach the ledger as literals all the same.
    if (!look.quotesTyped)
        connect(box, &TextBox::keyPress, frame,
                [window](int &ascii) { ascii = Chk_Key_Input(window, QStringLiteral("KEYDOWN"), ascii); });
    const QColor focus = look.focusColour;
    // Selecting waits until the focus event is over, since a mouse press that gave the focus would
    // then place the caret and drop the selection. By that time the focus may have moved on, hence
    // the second test.
    connect(box, &TextBox::gotFocus, frame, [box, focus] {
        box->setBackColor(focus);
        ServerWait::later(box, [box] {
            if (box->hasFocus())
                box->selectAll();
        });
    });
    // Going back to position 0 drops the selection and brings the start of a long text into view.
    connect(box, &TextBox::lostFocus, frame, [box] {
        box->setBackColor(White);
        box->setCursorPosition(0);
    });
    return box;
}

TextBox *FrameSaleDtl::addBox(int index, const QString &caption, int row, int limit)
{
    TextBox *box = frameBox(form_, this, index, caption, row, limit, index == 3 ? 2000 : 4300,
                            BoxLook{focusColour_, data_.quotesTyped});
    // open() empties the boxes through this map and Text1() finds them in it, so a box left out
    // would keep its old text.
    boxes_.insert(index, box);
    connect(box, &TextBox::keyDown, this, [this, index](int &key, int) { Text1_KeyDown(index, key); });
    return box;
}

void FrameSaleDtl::open(bool forAccount, const QString &code, const QString &typeLetter)
{
    // Kept until the frame closes, as both signals report it.
    QuickPartyForAccount = forAccount;
    setVisible(true);
    raise();
    for (TextBox *box : std::as_const(boxes_))
        box->setText(QString());
    // The id must go along with the name: one left from the last use could pass okClick()'s check
    // and put the new ledger under the old group.
    LblGrpAuto->setText(QString());
    LblGrpDesc->setText(QString());
    Text1(0)->setText(code);
    Text1(2)->setText(typeLetter);
    Text1(0)->setLocked(!data_.codeEditable);
    (data_.focusOnCode ? Text1(0) : Text1(1))->setFocus();
}

LedgerGroupBox::Box FrameSaleDtl::groupBox() const
{
    return {Text1(3), LblGrpAuto, LblGrpDesc};
}

void FrameSaleDtl::Pick_Party_Group()
{
    // With no group picked, City and the number keep their texts and the focus moves on to the
    // number.
    if (!LedgerGroupBox::pick(groupBox(), &form_)) {
        Text1(5)->setFocus();
        return;
    }
    if (data_.groupPickEmptiesCityAndNumber) {
        Text1(4)->setText(QString());
        Text1(5)->setText(QString());
    }
}

void FrameSaleDtl::Text1_KeyDown(int index, int &key)
{
    if (index == 3 && key == KeyCode::F10) {
        Pick_Party_Group();
        return;
    }
    if (key == KeyCode::Escape) {
        key = 0;
        cancelClick();
        return;
    }
    if (key != KeyCode::Return)
        return;
    key = 0;
    if (index == 3 && Text1(3)->text().isEmpty()) {
        // The id is reset before the list opens, so closing the list without a choice leaves no
        // earlier group behind.
        LblGrpAuto->setText(QStringLiteral("0"));
        Pick_Party_Group();
    } else if (index == 3) {
        try {
            LedgerGroupBox::enter(master_, groupBox(), &form_);
        } catch (const DbError &e) {
            msgBox(toldFailure(e).value_or(e.description()), Msg::Critical);
            // Returns before the Tab, so the operator stays in the group box after a failed
            // lookup.
            return;
        }
    }
    Form::sendTab();
}

void FrameSaleDtl::okClick()
{
    if (Text1(1)->text().isEmpty()) {
        msgBox(QStringLiteral("Please Enter Name..."), Msg::Information, Title);
        Text1(1)->setFocus();
        return;
    }
    // A ledger under no group would fall outside every final account; a group
    // that is no longer in the group master (or never was) is no group.
    const long group = LblGrpAuto->text().trimmed().toLong();
    // An empty id label has become group 0 by now, since toLong() gives 0 for text that is no
    // number.
    bool known = false;
    try {
        known = AccountGroups::isGroup(master_, group);
    } catch (const DbError &e) {
        msgBox(toldFailure(e).value_or(e.description()), Msg::Critical);
        return;
    }
    if (!known) {
        msgBox(LedgerGroupBox::SelectGroup, Msg::Information, Title);
        Text1(3)->setFocus();
        return;
    }
    HeaderChecks::QuickLedger ledger;
    ledger.code = Text1(0)->text();
    ledger.name = Text1(1)->text();
    ledger.type = Text1(2)->text();
    ledger.groupId = group;
    // The save runs on the year connection, so the master database is passed along by name.
    ledger.masterDb = master_.databaseName();
    ledger.city = Text1(4)->text();
    ledger.gstNo = Text1(5)->text();
    ledger.state = CompState;
    if (data_.mobile)
        ledger.mobile = Text1(10)->text();
    long id = 0;
    try {
        // On either failure the frame stays open with everything typed, and the focus goes to the
        // name for another try.
        id = HeaderChecks::saveQuickLedger(year_, ledger, data_);
    } catch (const DocumentRefused &refused) {
        msgBox(refused.message(), Msg::Critical,
               LedgerRules::isDuplicateCodeRefusal(refused.message()) ? LedgerRules::DuplicateCodeTitle : Title);
        Text1(1)->setFocus();
        return;
    } catch (const DbError &e) {
        msgBox(toldFailure(e).value_or(e.description()), Msg::Critical);
        Text1(1)->setFocus();
        return;
    }
    // Hidden before the signal, so a receiver that moves the focus or opens a window finds the
    // frame already closed.
    setVisible(false);
    Q_EMIT created(QuickPartyForAccount, id, ledger.name);
}

void FrameSaleDtl::cancelClick()
{
    setVisible(false);
    Q_EMIT cancelled(QuickPartyForAccount);
}
