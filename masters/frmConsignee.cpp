#include "frmConsignee.h"

#include "common/FormColors.h"
#include "common/FormState.h"
#include "common/RecordForm.h"
#include "lookup/Hourglass.h"
#include "lookup/LookupHandover.h"
#include "common/RowEditLock.h"
#include "masters/TaxFormWindow.h"
#include "platform/MessageLayer.h"
#include "platform/controls/CommandButton.h"
#include "platform/controls/KeyCodes.h"
#include "platform/controls/Label.h"
#include "platform/controls/TextBox.h"
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"

#include <QApplication>

namespace {

const QString Table = QStringLiteral("Consignee");
const QString MessageTitle = QStringLiteral("VELMOR Message");
const QColor FocusBack(217, 214, 254);

void report(const std::exception &e)
{
    if (const auto *db = dynamic_cast<const DbError *>(&e))
        msgBox(db->description());
    else
        msgBox(QString::fromUtf8(e.what()));
}

}  // namespace

frmConsignee::frmConsignee(QWidget *parent, Connection &master) : Form(parent), master_(master)
{
    setObjectName(QStringLiteral("frmConsignee"));
    setWindowTitle(QStringLiteral("CONSIGNEE / CONSIGNOR MASTER"));
    setSizeTwips(8400, 4600);
    setKeyPreview(true);
    setEnterMovesNext(true);

    auto *band = add<Label>(QStringLiteral("lblTitle"));
    band->setTag(QStringLiteral("T"));
    band->setText(QStringLiteral("CONSIGNEE / CONSIGNOR MASTER"));
    band->setAlignment(Qt::AlignCenter);
    band->setGeometryTwips(0, 0, 8400, 450);
    const char *columns[4] = {"Name", "Add1", "Add2", "Add3"};
    for (int i = 0; i < 4; ++i) {
        if (i < 2) {
            auto *l = add<Label>(QStringLiteral("Label1"), nullptr, i);
            l->setText(i == 0 ? QStringLiteral("Name") : QStringLiteral("Address"));
            l->setGeometryTwips(200, 650 + i * 420, 1200, 300);
        }
        auto *t = add<TextBox>(QStringLiteral("Text"), nullptr, i);
        t->setTag(QString::fromLatin1(columns[i]));
        t->setMaxLength(100);  // the columns' width
        t->setGeometryTwips(1500, 650 + i * 420, 6600, 330);
        text_.insert(i, t);
        connect(t, &TextBox::gotFocus, this, [t] {
            if (t->isEnabled())
                Select_Active_Text();
            t->setBackColor(FocusBack);
        });
        connect(t, &TextBox::lostFocus, this, [t] {
            t->setBackColor(Qt::white);
            t->setCursorPosition(0);
        });
        connect(t, &TextBox::keyPress, this, [this](int &key) { key = Chk_Key_Input(this, QStringLiteral("KEYDOWN"), key); });
    }
    auto button = [&](const char *name, const char *caption, int left, int row) {
        auto *b = add<CommandButton>(QString::fromLatin1(name));
        b->setText(QString::fromUtf8(caption));
        b->setGeometryTwips(left, 2500 + row * 480, 1000, 400);
        return b;
    };
    CmdAdd = button("CmdAdd", "&Add", 100, 0);
    CmdEdit = button("CmdEdit", "&Edit", 1150, 0);
    CmdSave = button("CmdSave", "&Save", 2200, 0);
    CmdCancel = button("CmdCancel", "&Cancel", 3250, 0);
    CmdDelete = button("CmdDelete", "&Delete", 4300, 0);
    CmdView = button("CmdView", "&View", 5350, 0);
    CmdPrint = button("CmdPrint", "P&rint", 6400, 0);
    CmdExit = button("CmdExit", "E&xit", 7300, 1);
    CmdFirst = button("CmdFirst", "&First", 100, 1);
    CmdPrev = button("CmdPrev", "P&revious", 1150, 1);
    CmdNext = button("CmdNext", "&Next", 2200, 1);
    CmdLast = button("CmdLast", "&Last", 3250, 1);
    LblREcNo = add<Label>(QStringLiteral("LblREcNo"));
    LblREcNo->setGeometryTwips(4400, 3030, 2800, 330);
    connect(CmdAdd, &QPushButton::clicked, this, [this] { addClick(); });
    connect(CmdEdit, &QPushButton::clicked, this, [this] { editClick(); });
    connect(CmdSave, &QPushButton::clicked, this, [this] { saveClick(); });
    connect(CmdCancel, &QPushButton::clicked, this, [this] { cancelClick(); });
    connect(CmdDelete, &QPushButton::clicked, this, [this] { deleteClick(); });
    connect(CmdView, &QPushButton::clicked, this, [this] { viewClick(); });
    connect(CmdPrint, &QPushButton::clicked, this, [this] { printClick(); });
    connect(CmdExit, &QPushButton::clicked, this, [this] { reject(); });
    connect(CmdFirst, &QPushButton::clicked, this, [this] { firstClick(); });
    connect(CmdPrev, &QPushButton::clicked, this, [this] { previousClick(); });
    connect(CmdNext, &QPushButton::clicked, this, [this] { nextClick(); });
    connect(CmdLast, &QPushButton::clicked, this, [this] { lastClick(); });
    connect(this, &Form::keyDown, this, [this](int &key, int) {
        if (key == KeyCode::Escape) {
            key = 0;
            if (!CmdSave->isEnabled())
                escape();
        } else if (key == KeyCode::PageDown && CmdSave->isEnabled()) {
            key = 0;
            CmdSave->setFocus();
        }
    });

    Set_Form_Colors(this, true, false, false, nullptr, false);
    try {
        const DbValue highest = master_.scalar(QStringLiteral("select max(Autotrno) from Consignee "));
        if (highest.isNull()) {
            enterEmpty();
            setBoxes(false, false);
        } else {
            shown_ = long(highest.toLongLong());
            enterBrowse();
            showShown();
            setBoxes(false, false);
        }
        showCount();
    } catch (const std::exception &e) {
        report(e);
        enterEmpty();
        setBoxes(false, false);
    }
}

void frmConsignee::setBoxes(bool enable, bool clear)
{
    Set_Form_Colors(this, false, clear, enable, nullptr, false);
}

void frmConsignee::enterBrowse()
{
    state_ = State::Browse;
    Set_Cmd_Buttons(this, true, false, 0);
}

void frmConsignee::enterEmpty()
{
    state_ = State::Empty;
    Set_Cmd_Buttons(this, false, true, 0);
}

void frmConsignee::showCount()
{
    LblREcNo->setText(QStringLiteral("Total Record: ") + master_.scalar(QStringLiteral("SELECT COUNT(*) FROM Consignee")).toString());
}

void frmConsignee::showShown()
{
    Show_Record(this, Table, shown_, master_);
}

void frmConsignee::addClick()
{
    previous_ = shown_;
    shown_ = 0;
    Set_Cmd_Buttons(this, false, false, 0);
    setBoxes(true, true);
    state_ = State::Adding;
    Text(0)->setFocus();
}

void frmConsignee::editClick()
{
    Hourglass hourglass;
    RowEditLock::Outcome lock;
    try {
        lock = RowEditLock::take(master_, Table, shown_);
    } catch (const std::exception &e) {
        report(e);  // a failing step stops Edit
        return;
    }
    if (lock == RowEditLock::Outcome::HeldElsewhere) {
        msgBox(RowEditLock::heldMessage(),
               Msg::Information, MessageTitle);
        return;
    }
    if (lock == RowEditLock::Outcome::Gone) {
        msgBox(QStringLiteral("This record is no longer there: another user deleted it."), Msg::Information, MessageTitle);
        return;
    }
    previous_ = shown_;
    showShown();  // the row as saved meanwhile by another workstation
    setBoxes(true, false);
    Set_Cmd_Buttons(this, false, false, 0);
    state_ = State::Editing;
    Text(0)->setFocus();
}

void frmConsignee::saveClick()
{
    if (state_ != State::Adding && state_ != State::Editing)
        return;
    // A name of blanks would be stored as no name.
    if (Text(0)->text().trimmed().isEmpty()) {
        msgBox(QStringLiteral("Please Insert Value In Name "), Msg::Information, MessageTitle);
        Text(0)->setFocus();
        return;
    }
    const bool editing = state_ == State::Editing;
    bool isNew = !editing;
    const long saved = Save_Record(this, Table, editing ? shown_ : 0, master_, YearContext::current().user, isNew);
    if (saved == 0) {
        msgBox(QStringLiteral("Cannot Save Record !!! \r\n Some serious Error occured !!! "), Msg::Critical);
        if (editing) {
            try {
                RowEditLock::release(master_, Table, shown_);
            } catch (const std::exception &e) {
                report(e);
            }
        }
        shown_ = previous_;
    } else {
        shown_ = saved;
    }
    setBoxes(false, false);
    try {
        if (shown_ == 0) {
            enterEmpty();
            setBoxes(false, true);
        } else {
            enterBrowse();
            showShown();
        }
        showCount();
    } catch (const std::exception &e) {
        report(e);
    }
    CmdAdd->setFocus();
}

void frmConsignee::cancelClick()
{
    try {
        if (state_ == State::Editing)
            RowEditLock::release(master_, Table, shown_);
    } catch (const std::exception &e) {
        report(e);
    }
    setBoxes(false, false);
    shown_ = previous_;
    if (shown_ == 0) {
        enterEmpty();
        setBoxes(false, true);
    } else {
        enterBrowse();
        showShown();
    }
}

void frmConsignee::deleteClick()
{
    if (state_ != State::Browse)
        return;
    if (msgBox(QStringLiteral("Are You sure to Delete this Record.. ? "), Msg::YesNo + Msg::Question) != Msg::Yes)
        return;
    try {
        master_.execute(QStringLiteral("Delete from Consignee  where autotrno = ") + QString::number(shown_));
        msgBox(QStringLiteral(" Record Deleted "), Msg::Information, QStringLiteral("Velmor Technology"));
        const DbValue highest = master_.scalar(QStringLiteral("Select Max(autotrno) from Consignee"));
        if (highest.isNull()) {
            shown_ = 0;
            setBoxes(false, true);
            enterEmpty();
            LblREcNo->setText(QStringLiteral("No Record"));
            return;
        }
        shown_ = long(highest.toLongLong());
        showShown();
        showCount();
    } catch (const std::exception &e) {
        report(e);
    }
}

void frmConsignee::viewClick()
{
    LookupRequest request;
    request.query = QStringLiteral("select Consignee.Autotrno,Name,Add1,Add2,add3 from Consignee ");
    request.connection = QStringLiteral("Conn");
    request.keyColumn = QStringLiteral("Autotrno");
    request.title = QStringLiteral(" Consignee");
    request.mode = 1;
    if (const std::optional<LookupPick> pick = openLookup(request, QApplication::activeWindow());
        pick && !pick->result.trimmed().isEmpty())
        shown_ = pick->result.trimmed().toLong();
    showShown();
}

void frmConsignee::printClick()
{
    msgBox(QStringLiteral("Pending"));
}

void frmConsignee::escape()
{
    if (msgBox(QStringLiteral("Do You want to exit ?"), Msg::YesNo + Msg::Question + Msg::DefaultButton2, MessageTitle)
        == Msg::Yes)
        reject();
}

void frmConsignee::step(int direction)
{
    const long found = Move_Record(Table, direction, shown_, master_, this, QString());
    if (found != 0 || direction == 1 || direction == 4)
        shown_ = found != 0 ? found : shown_;
    showShown();
}

void frmConsignee::firstClick()
{
    step(1);
}

void frmConsignee::previousClick()
{
    step(2);
}

void frmConsignee::nextClick()
{
    step(3);
}

void frmConsignee::lastClick()
{
    step(4);
}
