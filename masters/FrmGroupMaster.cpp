/*
 * Maintains the account groups in the Category table of the master database, one record at a time
 * above a grid listing them. Paging, reading and saving are left to RecordWindow, which gets the
 * table, list query, entry box and messages through the Setup at the end of the constructor. This
 * class adds the entry checks, the first choices for a new group, the in-use test on delete and
 * the lookup. Records are known here by id, and AccountGroups supplies the queries and the combo
 * items.
 */
#include "FrmGroupMaster.h"

#include "common/AccountGroups.h"
#include "common/Globals.h"
#include "common/LedgerRules.h"
#include "lookup/LookupHandover.h"
#include "masters/DatabaseWords.h"
#include "platform/MessageLayer.h"
#include "platform/controls/ComboBox.h"
#include "platform/controls/CommandButton.h"
#include "platform/controls/Frame.h"
#include "platform/controls/KeyCodes.h"
#include "platform/controls/Label.h"
#include "platform/controls/LineGrid.h"
#include "platform/controls/TextBox.h"

#include <QApplication>

FrmGroupMaster::FrmGroupMaster(Connection &master, QWidget *parent) : RecordWindow(master, parent)
{
    setObjectName(QStringLiteral("FrmGroupMaster"));
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setSizeTwips(11000, 7000);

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
        // The first two captions form the left column and the last two the right, with i % 2 as
        // the row: caption 3 stands at 5600 across and 150 + 700 = 850 down.
        l->setGeometryTwips(i < 2 ? 150 : 5600, 150 + (i % 2) * 700, 1800, 330);
    }
    int tab = 0;
    for (int i = 0; i < 2; ++i) {
        auto *t = add<TextBox>(QStringLiteral("txt"), fields, i);
        // The tags of the entry controls are column names. This class has no code of its own that
        // copies values between the controls and the row, so a tag must stay equal to its column's
        // name.
        t->setTag(i == 0 ? QStringLiteral("Ct_Code") : QStringLiteral("Ct_Name"));
        t->setMaxLength(i == 0 ? 20 : 100);
        t->setGeometryTwips(150, 480 + i * 700, 5200, 330);
        t->setTabIndex(tab++);
        txt_.insert(i, t);
        marksFocus(t);
        // Both kinds of quote are discarded as they are typed, by setting the key to 0.
        connect(t, &TextBox::keyPress, this, [](int &key) {
            if (key == '\'' || key == '"')
                key = 0;
        });
    }
    cbogrpRelTo = add<ComboBox>(QStringLiteral("cbogrpRelTo"), fields);
    cbogrpRelTo->setTag(QStringLiteral("BalFlag"));
    cbogrpRelTo->setWhatsThisHelpID(1);
    // Each item's number follows from its position, counted from 1 here but from 0 in cboAnnex.
    // Putting a new item in the middle would renumber those after it, so groups already stored
    // would read differently.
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
    // The tab counter runs on from the two boxes, two combo boxes and the grid, so CmdAdd gets 5
    // and the order of the calls is the tab order.
    auto button = [&](const char *name, const char *caption, int left, int top) {
        CommandButton *b = addButton(name, caption, buttons, left, top, 1200);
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

    // The choices drop down as soon as the focus arrives, so the keyboard alone is enough to see
    // them. A disabled or hidden combo box is skipped, and leaving one closes its list.
    for (ComboBox *c : {cbogrpRelTo, cboAnnex}) {
        connect(c, &ComboBox::gotFocus, this, [c] {
            if (c->isEnabled() && c->isVisible())
                c->showPopup();
        });
        connect(c, &ComboBox::lostFocus, this, [c] { c->hidePopup(); });
    }
    connect(this, &Form::keyDown, this, [this](int &key, int) {
        // Enter moves on like Tab in the four entry controls; in the grid and on the buttons it
        // keeps its own meaning.
        QWidget *f = QApplication::focusWidget();
        if (key == KeyCode::Return && (f == txt(0) || f == txt(1) || f == cbogrpRelTo || f == cboAnnex)) {
            key = 0;
            Form::sendTab();
        }
    });

    GroupQuery = AccountGroups::groupQuery();
    // The columns are laid out before start() is handed the grid together with its query.
    Setup_Group_List();
    Setup setup;
    setup.table = QStringLiteral("Category");
    setup.entryBoxes = {txt(0)};
    setup.countLabel = LblREcNo;
    setup.list = TDB1;
    setup.listQuery = GroupQuery;
    setup.messages.saveFailed.text = QStringLiteral("Cannot Save Record !!! \n Some serious Error occured !!! ");
    setup.messages.gone.text = QStringLiteral("This group has been deleted on another workstation.");
    setup.messages.deleted.title.clear();
    start(setup);
}

void FrmGroupMaster::Setup_Group_List()
{
    TDB1->setColumnCount(5);
    struct Col {
        const char *caption;
        int width;
        GridColumn::Alignment alignment;
    };
    // No column is given a field name, so the order of these rows has to match the columns of the
    // group query. Width 0 marks a column to hide, here the first, which has no caption either.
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
    // The annexure value is drawn as a check box instead of as its stored value.
    TDB1->column(4)->valueItems().setPresentation(ValueItems::Presentation::CheckBox);
    TDB1->reBind();
}

// The checks run in tab order and stop at the first that fails, so the user gets one message at a
// time and the focus lands on the control it speaks of. Blanks alone do not count as a code or
// name, and a negative index means that nothing is chosen.
bool FrmGroupMaster::entryAccepted()
{
    if (txt(0)->text().trimmed().isEmpty()) {
        msgBox(QStringLiteral("Please Fill Group Code . . . "), Msg::Information);
        txt(0)->setFocus();
        return false;
    }
    if (txt(1)->text().trimmed().isEmpty()) {
        msgBox(QStringLiteral("Please Fill Group Name . . . "), Msg::Information);
        txt(1)->setFocus();
        return false;
    }
    if (cbogrpRelTo->currentIndex() < 0) {
        msgBox(QStringLiteral("Please Select Group Related To . . . "), Msg::Information);
        cbogrpRelTo->setFocus();
        return false;
    }
    if (cboAnnex->currentIndex() < 0) {
        msgBox(QStringLiteral("Please Select Annexeture . . . "), Msg::Information);
        cboAnnex->setFocus();
        return false;
    }
    return true;
}

// A new group starts on the first item of both combo boxes, so it passes the two choice checks of
// entryAccepted even if the user leaves them alone.
void FrmGroupMaster::proposeNew()
{
    cbogrpRelTo->setCurrentIndex(0);
    cboAnnex->setCurrentIndex(0);
}

// Groups belong to the master database but the ledgers naming them to the year databases, so the
// delete has to know all of those. Their list is fetched anew for each delete, so a year added
// while the window is open is counted too. When deleteGroup answers false, the user is told that
// the group is in use and the record stays.
bool FrmGroupMaster::removeRecord(long id)
{
    // A group any year's ledger names stays.
    const QStringList years = AccountGroups::yearDatabases(records(), DbSuffix, YearDb);
    if (AccountGroups::deleteGroup(records(), years, id))
        return true;
    msgBox(LedgerRules::InUseMessage, Msg::Information);
    return false;
}

std::optional<long> FrmGroupMaster::pickToView()
{
    LookupRequest request;
    request.query = AccountGroups::viewQuery();
    request.connection = masterDatabaseWord();
    // The lookup returns the record's id, so the pick can go straight back to the record cycle
    // without a search by code.
    request.keyColumn = QStringLiteral("Autotrno");
    request.title = QStringLiteral("Item Group Master Help");
    request.mode = 2;
    return pickedId(request, this);
}
