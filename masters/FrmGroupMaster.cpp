#include "FrmGroupMaster.h"

#include "common/AccountGroups.h"
#include "common/FormColors.h"
#include "common/FormState.h"
#include "common/Globals.h"
#include "common/LedgerRules.h"
#include "common/RowEditLock.h"
#include "common/RecordForm.h"
#include "lookup/LookupHandover.h"
#include "platform/MessageLayer.h"
#include "platform/controls/ComboBox.h"
#include "platform/controls/CommandButton.h"
#include "platform/controls/Frame.h"
#include "platform/controls/KeyCodes.h"
#include "platform/controls/Label.h"
#include "platform/controls/LineGrid.h"
#include "platform/controls/TextBox.h"
#include "platform/db/DbError.h"

#include <QApplication>

namespace {

const QColor FocusBack(217, 214, 254);
const QString LockTitle = QStringLiteral("VELMOR Message");

struct BusyCursor {
    BusyCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~BusyCursor() { QApplication::restoreOverrideCursor(); }
};

QString describe(const std::exception &e)
{
    if (const auto *db = dynamic_cast<const DbError *>(&e))
        return db->description();
    return QString::fromStdString(e.what());
}

}  // namespace

FrmGroupMaster::FrmGroupMaster(QWidget *parent) : Form(parent)
{
    setObjectName(QStringLiteral("FrmGroupMaster"));
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setSizeTwips(11000, 7000);
    setKeyPreview(true);

    LblTitle = add<Label>(QStringLiteral("LblTitle"));
    LblTitle->setText(QStringLiteral("GROUP MASTER"));
    LblTitle->setTag(QStringLiteral("T"));
    LblTitle->setAlignment(Qt::AlignCenter);
    QFont f = LblTitle->font();
    f.setBold(true);
    f.setPointSizeF(12);
    LblTitle->setFont(f);
    LblTitle->setGeometryTwips(0, 0, 11000, 450);

    auto *fields = add<Frame>(QStringLiteral("Frame1"));
    fields->setGeometryTwips(100, 550, 10800, 1700);
    const char *captions[] = {"Group Code", "Group Name", "Group Related To ?", "Annexeture"};
    for (int i = 0; i < 4; ++i) {
        auto *l = add<Label>(QStringLiteral("Label1"), fields, i);
        l->setText(QString::fromLatin1(captions[i]));
        l->setGeometryTwips(i < 2 ? 150 : 5600, 150 + (i % 2) * 700, 1800, 330);
    }
    int tab = 0;
    for (int i = 0; i < 2; ++i) {
        auto *t = add<TextBox>(QStringLiteral("txt"), fields, i);
        t->setTag(i == 0 ? QStringLiteral("Ct_Code") : QStringLiteral("Ct_Name"));
        t->setMaxLength(i == 0 ? 20 : 100);
        t->setGeometryTwips(150, 480 + i * 700, 5200, 330);
        t->setTabIndex(tab++);
        txt_.insert(i, t);
        connect(t, &TextBox::gotFocus, this, [t] {
            if (t->isEnabled()) {
                Select_Active_Text();
                t->setBackColor(FocusBack);
            }
        });
        connect(t, &TextBox::lostFocus, this, [t] {
            t->setBackColor(Qt::white);
            t->setCursorPosition(0);
        });
        connect(t, &TextBox::keyPress, this, [](int &key) {
            if (key == '\'' || key == '"')
                key = 0;
        });
    }
    cbogrpRelTo = add<ComboBox>(QStringLiteral("cbogrpRelTo"), fields);
    cbogrpRelTo->setTag(QStringLiteral("BalFlag"));
    cbogrpRelTo->setWhatsThisHelpID(1);
    for (int i = 0; i < AccountGroups::balFlagItems().size(); ++i)
        cbogrpRelTo->addItem(AccountGroups::balFlagItems()[i], i + 1);
    cbogrpRelTo->setGeometryTwips(5600, 480, 5000, 330);
    cbogrpRelTo->setTabIndex(tab++);
    cboAnnex = add<ComboBox>(QStringLiteral("cboAnnex"), fields);
    cboAnnex->setTag(QStringLiteral("Annex"));
    cboAnnex->setWhatsThisHelpID(1);
    for (int i = 0; i < AccountGroups::annexItems().size(); ++i)
        cboAnnex->addItem(AccountGroups::annexItems()[i], i);
    cboAnnex->setGeometryTwips(5600, 1180, 2000, 330);
    cboAnnex->setTabIndex(tab++);

    TDB1 = add<LineGrid>(QStringLiteral("TDB1"));
    TDB1->setGeometryTwips(100, 2350, 10800, 3300);
    TDB1->setAllowUpdate(false);
    TDB1->setAllowAddNew(false);
    TDB1->setMarqueeStyle(LineGrid::MarqueeStyle::HighlightRow);
    TDB1->setTabIndex(tab++);

    auto *buttons = add<Frame>(QStringLiteral("Frame2"));
    buttons->setGeometryTwips(100, 5750, 10800, 1150);
    auto button = [&](const char *name, const char *caption, int left, int top) {
        auto *b = add<CommandButton>(QString::fromLatin1(name), buttons);
        b->setText(QString::fromLatin1(caption));
        b->setGeometryTwips(left, top, 1200, 400);
        b->setTabIndex(tab++);
        return b;
    };
    CmdAdd = button("CmdAdd", "&Add", 100, 100);
    CmdEdit = button("CmdEdit", "&Edit", 1400, 100);
    CmdDelete = button("CmdDelete", "&Delete", 2700, 100);
    CmdView = button("CmdView", "&View", 4000, 100);
    CmdSave = button("CmdSave", "&Save", 5300, 100);
    CmdCancel = button("CmdCancel", "&Cancel", 6600, 100);
    CmdPrint = button("CmdPrint", "P&rint", 7900, 100);
    CmdExit = button("CmdExit", "E&xit", 9200, 100);
    CmdFirst = button("CmdFirst", "&First", 100, 600);
    CmdPrev = button("CmdPrev", "&Previous", 1400, 600);
    CmdNext = button("CmdNext", "&Next", 2700, 600);
    CmdLast = button("CmdLast", "&Last", 4000, 600);
    LblREcNo = add<Label>(QStringLiteral("LblREcNo"), buttons);
    LblREcNo->setGeometryTwips(5400, 650, 5000, 330);

    connect(CmdAdd, &QPushButton::clicked, this, [this] { addClick(); });
    connect(CmdEdit, &QPushButton::clicked, this, [this] { editClick(); });
    connect(CmdDelete, &QPushButton::clicked, this, [this] { deleteClick(); });
    connect(CmdView, &QPushButton::clicked, this, [this] { viewClick(); });
    connect(CmdSave, &QPushButton::clicked, this, [this] { saveClick(); });
    connect(CmdCancel, &QPushButton::clicked, this, [this] { cancelClick(); });
    connect(CmdPrint, &QPushButton::clicked, this, [this] { printClick(); });
    connect(CmdExit, &QPushButton::clicked, this, [this] { exitClick(); });
    connect(CmdFirst, &QPushButton::clicked, this, [this] { firstClick(); });
    connect(CmdPrev, &QPushButton::clicked, this, [this] { previousClick(); });
    connect(CmdNext, &QPushButton::clicked, this, [this] { nextClick(); });
    connect(CmdLast, &QPushButton::clicked, this, [this] { lastClick(); });
    connect(TDB1, &LineGrid::rowColChange, this, [this](int, int) { listRowChanged(); });
    for (ComboBox *c : {cbogrpRelTo, cboAnnex}) {
        connect(c, &ComboBox::gotFocus, this, [c] {
            if (c->isEnabled() && c->isVisible())
                c->showPopup();
        });
        connect(c, &ComboBox::lostFocus, this, [c] { c->hidePopup(); });
    }
    connect(this, &Form::keyDown, this, [this](int &key, int) {
        if (key == KeyCode::Escape) {
            key = 0;
            if (!CmdSave->isEnabled())
                accept();
            return;
        }
        QWidget *f = QApplication::focusWidget();
        if (key == KeyCode::Return && (f == txt(0) || f == txt(1) || f == cbogrpRelTo || f == cboAnnex)) {
            key = 0;
            Form::sendTab();
        }
    });

    formLoad();
}

void FrmGroupMaster::formLoad()
{
    Set_Form_Colors(this, true, false, false, nullptr, false);
    Fill_Group_List(AccountGroups::openingGroupQuery());
    Setup_Group_List();
    GroupQuery = AccountGroups::groupQuery();
    try {
        const DbValue highest = Conn.scalar(QStringLiteral("select max(Autotrno) from Category "));
        if (highest.isNull()) {
            setEmpty();
        } else {
            GroupId = long(highest.toLongLong());
            setViewing();
            showGroup();
        }
    } catch (const std::exception &e) {
        reportFailure(e);
        setEmpty();
    }
    Fill_Group_List(GroupQuery);
    selectListRowOf(GroupId);
}

void FrmGroupMaster::reportFailure(const std::exception &e)
{
    msgBox(describe(e), Msg::Critical, QStringLiteral("Velmor Technology"));
}

bool FrmGroupMaster::Fill_Group_List(const QString &query)
{
    ResultData data;
    bool ok = true;
    try {
        data = Conn.fetch(query);
    } catch (const std::exception &e) {
        reportFailure(e);
        ok = false;
    }
    filling_ = true;
    rows_.resize(0, 5);
    for (const auto &r : data.rows) {
        const int row = rows_.appendRow();
        for (int c = 0; c < 5 && c < int(r.size()); ++c)
            rows_.setValue(row, c, r[size_t(c)]);
    }
    if (rows_.rowCount() == 0) {
        const int row = rows_.appendRow();
        for (int c = 0; c < 5; ++c)
            rows_.setValue(row, c, DbValue(QString()));
    }
    TDB1->setArray(&rows_);
    TDB1->reBind();
    filling_ = false;
    updateRecordLabel();
    return ok;
}

void FrmGroupMaster::Setup_Group_List()
{
    TDB1->setColumnCount(5);
    struct Col {
        const char *caption;
        int width;
        GridColumn::Alignment alignment;
    };
    const Col cols[] = {{"", 0, GridColumn::Alignment::General},
                        {"Code", 900, GridColumn::Alignment::Center},
                        {"Name", 4000, GridColumn::Alignment::General},
                        {"Group Belongs To", 4000, GridColumn::Alignment::General},
                        {"Annex Y/N", 1000, GridColumn::Alignment::Center}};
    for (int i = 0; i < 5; ++i) {
        GridColumn *c = TDB1->column(i);
        c->setCaption(QString::fromLatin1(cols[i].caption));
        c->setAlignment(cols[i].alignment);
        c->setLocked(true);
        if (cols[i].width == 0)
            c->setVisible(false);
        else
            c->setWidth(cols[i].width);
    }
    TDB1->column(4)->valueItems().setPresentation(ValueItems::Presentation::CheckBox);
    TDB1->reBind();
}

void FrmGroupMaster::updateRecordLabel()
{
    const bool none = rows_.rowCount() == 1 && rows_.value(0, 0).toString().isEmpty();
    const int count = none ? 0 : rows_.rowCount();
    const int current = TDB1->currentRow() < 0 ? 0 : TDB1->currentRow() - TDB1->firstRow() + 1;
    LblREcNo->setText(QStringLiteral(" Records : - ") + QString::number(count == 0 ? 0 : current) + QStringLiteral(" / ")
                      + QString::number(count));
}

void FrmGroupMaster::selectListRowOf(long id)
{
    for (int r = 0; r < rows_.rowCount(); ++r)
        if (rows_.value(r, 0).toString() == QString::number(id)) {
            filling_ = true;
            TDB1->setCurrentRow(r);
            filling_ = false;
            break;
        }
    updateRecordLabel();
}

void FrmGroupMaster::showGroup()
{
    // A stored value outside the lists shows no choice, never the previous group's.
    cbogrpRelTo->setCurrentIndex(-1);
    cboAnnex->setCurrentIndex(-1);
    if (!Show_Record(this, QStringLiteral("Category"), GroupId, Conn))
        return;
}

void FrmGroupMaster::setEmpty()
{
    mode_ = Mode::Empty;
    Set_Form_Colors(this, false, true, false, nullptr, false);
    Set_Cmd_Buttons(this, false, true, 0);
    TDB1->setEnabled(true);
}

void FrmGroupMaster::setViewing()
{
    mode_ = Mode::Viewing;
    Set_Form_Colors(this, false, false, false, nullptr, false);
    Set_Cmd_Buttons(this, true, false, 0);
    TDB1->setEnabled(true);
}

void FrmGroupMaster::setEntry()
{
    Set_Cmd_Buttons(this, false, false, 0);
    TDB1->setEnabled(false);
}

void FrmGroupMaster::addClick()
{
    PrevGroupId = GroupId;
    GroupId = 0;
    setEntry();
    Set_Form_Colors(this, false, true, true, nullptr, false);
    AddingGroup = true;
    mode_ = Mode::Adding;
    cbogrpRelTo->setCurrentIndex(0);
    cboAnnex->setCurrentIndex(0);
    txt(0)->setFocus();
}

void FrmGroupMaster::editClick()
{
    BusyCursor busy;
    RowEditLock::Outcome lock;
    try {
        lock = RowEditLock::take(Conn, QStringLiteral("Category"), GroupId);
    } catch (const std::exception &e) {
        reportFailure(e);
        return;
    }
    if (lock == RowEditLock::Outcome::HeldElsewhere) {
        msgBox(RowEditLock::heldMessage(), Msg::Information, LockTitle);
        return;
    }
    if (lock == RowEditLock::Outcome::Gone) {
        msgBox(QStringLiteral("This group has been deleted on another workstation."), Msg::Information, LockTitle);
        return;
    }
    PrevGroupId = GroupId;
    // The group as it is stored now: another workstation may have saved it since.
    showGroup();
    Set_Form_Colors(this, false, false, true, nullptr, false);
    setEntry();
    AddingGroup = false;
    mode_ = Mode::Editing;
    txt(0)->setFocus();
}

void FrmGroupMaster::saveClick()
{
    if (txt(0)->text().trimmed().isEmpty()) {
        msgBox(QStringLiteral("Please Fill Group Code . . . "), Msg::Information);
        txt(0)->setFocus();
        return;
    }
    if (txt(1)->text().trimmed().isEmpty()) {
        msgBox(QStringLiteral("Please Fill Group Name . . . "), Msg::Information);
        txt(1)->setFocus();
        return;
    }
    if (cbogrpRelTo->currentIndex() < 0) {
        msgBox(QStringLiteral("Please Select Group Related To . . . "), Msg::Information);
        cbogrpRelTo->setFocus();
        return;
    }
    if (cboAnnex->currentIndex() < 0) {
        msgBox(QStringLiteral("Please Select Annexeture . . . "), Msg::Information);
        cboAnnex->setFocus();
        return;
    }
    const long saved = Save_Record(this, QStringLiteral("Category"), AddingGroup ? 0 : GroupId, Conn,
                                   YearContext::current().user, AddingGroup);
    if (saved == 0) {
        msgBox(QStringLiteral("Cannot Save Record !!! \n Some serious Error occured !!! "), Msg::Critical);
        GroupId = PrevGroupId;
    } else {
        GroupId = saved;
    }
    AddingGroup = false;
    setViewing();
    showGroup();
    Fill_Group_List(GroupQuery);
    selectListRowOf(GroupId);
    if (GroupId == 0)
        setEmpty();
    CmdAdd->setFocus();
}

void FrmGroupMaster::cancelClick()
{
    if (mode_ == Mode::Editing) {
        try {
            RowEditLock::release(Conn, QStringLiteral("Category"), GroupId);
        } catch (const std::exception &e) {
            reportFailure(e);
        }
    }
    AddingGroup = false;
    setViewing();
    GroupId = PrevGroupId;
    if (GroupId != 0)
        showGroup();
    if (GroupId == 0)
        setEmpty();
    Fill_Group_List(GroupQuery);
    selectListRowOf(GroupId);
    CmdAdd->setFocus();
}

void FrmGroupMaster::deleteClick()
{
    if (msgBox(QStringLiteral("Are You sure to Delete this Record.. ? "), Msg::YesNo + Msg::Question) != Msg::Yes)
        return;
    try {
        const QStringList years = AccountGroups::yearDatabases(Conn, DbSuffix, YearDb);
        if (!AccountGroups::deleteGroup(Conn, years, GroupId)) {
            msgBox(LedgerRules::InUseMessage, Msg::Information);
            return;
        }
        msgBox(QStringLiteral(" Record Deleted "), Msg::Information);
        const DbValue highest = Conn.scalar(QStringLiteral("Select Max(autotrno) from Category"));
        if (highest.isNull()) {
            GroupId = 0;
            rows_.clear();
            Fill_Group_List(GroupQuery);
            setEmpty();
            return;
        }
        GroupId = long(highest.toLongLong());
        showGroup();
        Fill_Group_List(GroupQuery);
        selectListRowOf(GroupId);
    } catch (const std::exception &e) {
        reportFailure(e);
    }
}

void FrmGroupMaster::viewClick()
{
    LookupRequest request;
    request.query = AccountGroups::viewQuery();
    request.connection = QStringLiteral("Conn");
    request.keyColumn = QStringLiteral("Autotrno");
    request.title = QStringLiteral("Item Group Master Help");
    request.mode = 2;
    if (const std::optional<LookupPick> pick = openLookup(request, this); pick && !pick->result.trimmed().isEmpty())
        GroupId = pick->result.trimmed().toLong();
    showGroup();
    TDB1->setEnabled(true);
    TDB1->setFocus();
    selectListRowOf(GroupId);
}

void FrmGroupMaster::exitClick()
{
    accept();
}

void FrmGroupMaster::listRowChanged()
{
    if (filling_ || mode_ == Mode::Adding || mode_ == Mode::Editing)
        return;
    const int row = TDB1->currentRow();
    if (row < 0 || row >= rows_.rowCount())
        return;
    GroupId = rows_.value(row, 0).toString().toLong();
    if (GroupId != 0)
        showGroup();
    updateRecordLabel();
}

void FrmGroupMaster::firstClick()
{
    GroupId = Move_Record(QStringLiteral("Category"), 1, GroupId, Conn, this, QString());
    showGroup();
    selectListRowOf(GroupId);
}

void FrmGroupMaster::lastClick()
{
    GroupId = Move_Record(QStringLiteral("Category"), 4, GroupId, Conn, this, QString());
    showGroup();
    selectListRowOf(GroupId);
}

void FrmGroupMaster::previousClick()
{
    PrevGroupId = GroupId;
    const long found = Move_Record(QStringLiteral("Category"), 2, GroupId, Conn, this, QString());
    GroupId = found != 0 ? found : PrevGroupId;
    showGroup();
    selectListRowOf(GroupId);
}

void FrmGroupMaster::nextClick()
{
    PrevGroupId = GroupId;
    const long found = Move_Record(QStringLiteral("Category"), 3, GroupId, Conn, this, QString());
    GroupId = found != 0 ? found : PrevGroupId;
    showGroup();
    selectListRowOf(GroupId);
}
