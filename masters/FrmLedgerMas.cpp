/*
 * Builds the full ledger window in code and supplies the steps that RecordWindow's cycle calls to
 * show, propose, check, write, delete and pick one row of Master. Bound controls carry a column
 * name as their tag, and the save gathers them through recordValuesOf, while the signed opening
 * balance is worked out apart from amount and side. BalanceMovement links showing and editing: it
 * is taken from the stored balances when a ledger is shown and added back whenever the opening
 * changes. Boxes are checked on leaving and again in entryAccepted, since leaving can be allowed
 * with a box still empty. showLedgerMasterEntry opens the window between an entry log row and its
 * removal.
 */
#include "FrmLedgerMas.h"

#include "common/DocumentSave.h"
#include "common/FormState.h"
#include "common/Gates.h"
#include "common/Globals.h"
#include "common/LedgerRules.h"
#include "common/NamedRows.h"
#include "common/RecordForm.h"
#include "common/RecordLookups.h"
#include "common/SqlLiterals.h"
#include "lookup/LookupHandover.h"
#include "masters/DatabaseWords.h"
#include "platform/DateCheckingObject.h"
#include "platform/MessageLayer.h"
#include "platform/controls/ComboBox.h"
#include "platform/controls/CommandButton.h"
#include "platform/controls/Frame.h"
#include "platform/controls/KeyCodes.h"
#include "platform/controls/Label.h"
#include "platform/controls/MaskedDateBox.h"
#include "platform/controls/TextBox.h"

#include <QApplication>

namespace {

// Title of the prompts about empty boxes; outcomes of saving, deleting and opening use
// CompanyTitle.
const QString MessageTitle = QStringLiteral("VELMOR Message");
const QString CompanyTitle = QStringLiteral("Velmor Technology");

// The boxes of the window in tab order: index of Text1, caption, Tag, LinkItem and
// the most characters (the width of the column it fills).
struct Box {
    // The number Text1(n) is called with all through the window, not a position: changing one here
    // means changing the calls too.
    int index;
    // An empty caption makes no label, but the box still takes a row of its own.
    const char *caption;
    const char *tag;
    // Decoded as UTF-8 in addBox, unlike the tag, because Dec holds a character outside ASCII.
    const char *link;
    // 0 leaves the length of the box unset, as for the rate, credit days and advance boxes.
    int maxLength;
};
// The boxes are split over several tables because other controls sit between them in the tab
// order: the opening date after the code, the firm status after the name, the registration type
// after the address block.
const Box BoxesBeforeDate[] = {{0, "Party Code", "AC_CODE", "", 20}};
const Box BoxesAfterDate[] = {
    {1, "Party Name", "AC_NAME", "", 100},
};
// The order of the entries decides both place and tab order, so box 2 comes after box 8 here.
const Box AddressBoxes[] = {
    {3, "Address", "F_ADD1", "", 100}, {4, "", "F_ADD2", "", 100},     {5, "", "F_ADD3", "", 100},
    {6, "", "F_ADD4", "", 100},        {7, "City", "F_CITY", "", 50},   {8, "State", "F_STATE", "", 50},
    {2, "Phone", "PHONE1", "", 50},    {15, "", "PHONE2", "", 50},      {16, "Mobile", "MOBILE", "", 50},
    {17, "Fax", "FAXNO", "", 50},      {18, "E-Mail", "EMAIL", "", 100}, {19, "Group (F10)", "CT_CODE", "", 100},
    {22, "(B)ank/(C)ash/(R)eceivable/(P)ayabal/C(O)mmon", "FLGTYPE", "", 1},
    {9, "GST No", "GSTNo", "", 15},    {10, "Aadhar No", "AadharNo", "", 12},
};
const Box TaxBoxes[] = {
    {26, "PAN No", "PAccNo", "", 10}, {28, "TAN No.", "TANNO", "", 10}, {24, "VAT No.", "VAT_NO", "", 30},
    {23, "C.S.T No.", "CstNo", "", 30},
};
const char *const Dec = "DEC\u00BD0.00";

}  // namespace

// The key press handler writes the result back into the key, so 0 drops the character. Example: 98
// (b) comes back as 66 (B), 120 (x) as 0.
int FrmLedgerMas::accountTypeKey(int keyAscii)
{
    if (keyAscii == KeyCode::Return)
        return keyAscii;
    const QChar c = QChar(keyAscii).toUpper();
    if (c == u'B' || c == u'C' || c == u'R' || c == u'P' || c == u'O')
        return c.unicode();
    return 0;
}

// The base class works on the year connection; the master connection is kept by reference for
// finding groups by name and for its database name at the save, so it must outlive the window.
// Controls are created in tab order, then wired, and start() comes last because Setup holds
// pointers to controls made before it.
FrmLedgerMas::FrmLedgerMas(Connection &master, Connection &year, QWidget *parent)
    : RecordWindow(year, parent), master_(master)
{
    setObjectName(QStringLiteral("FrmLedgerMas"));
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    // The height leaves room for both frames: the fields end at 500 + 7300 = 7800 and the buttons
    // at 7900 + 1050 = 8950.
    setSizeTwips(11800, 9000);

    auto *title = add<Label>(QStringLiteral("Label3"));
    title->setText(QStringLiteral("PARTY  (LEDGER)  MASTER"));
    title->setTag(QStringLiteral("T"));
    title->setAlignment(Qt::AlignCenter);
    QFont f = title->font();
    f.setBold(true);
    f.setPointSizeF(12);
    title->setFont(f);
    title->setGeometryTwips(0, 0, 11800, 450);

    auto *frame = add<Frame>(QStringLiteral("Frame1"));
    frame->setGeometryTwips(100, 500, 11600, 7300);
    int tab = 0;
    int row = 0;
    int labelIndex = 0;
    // Puts a control on the next place of a grid of two columns with 18 rows each, and moves the
    // shared row and tab counters on. The order of the calls is therefore the layout. Example: row
    // 19 gives column 1, top 120 + 1 * 390 = 510 and left 5800.
    auto place = [&](ControlBase *c, const char *caption, int width = 3600, int captionWidth = 1950) {
        const int column = row < 18 ? 0 : 1;
        const int top = 120 + (row % 18) * 390;
        const int left = column * 5800;
        if (caption && *caption) {
            auto *l = add<Label>(QStringLiteral("Label1"), frame, labelIndex++);
            l->setText(QString::fromUtf8(caption));
            l->setWordWrap(true);
            l->setGeometryTwips(left + 100, top, captionWidth, 360);
        }
        c->setGeometryTwips(left + captionWidth + 150, top, width, 330);
        c->setTabIndex(tab++);
        ++row;
    };
    // Creates a box from its table entry and enters it in text_. Text1(n) answers null for an
    // index that was not entered, so a box has to pass here, or be inserted by hand like 33,
    // before it is used.
    auto addBox = [&](const Box &b) {
        auto *t = add<TextBox>(QStringLiteral("Text1"), frame, b.index);
        t->setTag(QString::fromLatin1(b.tag));
        t->setLinkItem(QString::fromUtf8(b.link));
        if (b.maxLength > 0)
            t->setMaxLength(b.maxLength);
        text_.insert(b.index, t);
        // With the wide caption the box starts at 4700 + 150 = 4850 and ends at 5600, short of the
        // second column at 5800.
        if (b.index == 22)
            place(t, b.caption, 750, 4700);  // the account type spells out its letters on one line
        else
            place(t, b.caption);
        return t;
    };
    for (const Box &b : BoxesBeforeDate)
        addBox(b);
    MSK0 = add<MaskedDateBox>(QStringLiteral("MSK"), frame, 0);
    MSK0->setTag(QStringLiteral("OP_DATE"));
    place(MSK0, "Opening Date", 1400);
    for (const Box &b : BoxesAfterDate)
        addBox(b);
    Combo1 = add<ComboBox>(QStringLiteral("Combo1"), frame);
    Combo1->setTag(QStringLiteral("Firm_Status"));
    for (const char *s : {"Company", "Firm", "Individual / Huf (Above 10 Lacs)", "Co - Op Socienty / Local Authority"})
        Combo1->addItem(QString::fromLatin1(s));
    place(Combo1, "Firm Status");
    for (const Box &b : AddressBoxes)
        addBox(b);
    // The group box shows the group's name from the master database; the id beside
    // it is what is saved.
    Text1(19)->setLinkItem(MasterDbName + QStringLiteral(".Category\u00BBct_name"));
    // Holds the id of the picked group, 0 while there is none. groupEnter and groupLookup write
    // it; the operator does not see it.
    lblGroupAuto = add<Label>(QStringLiteral("lblGroupAuto"), frame);
    lblGroupAuto->setTag(QStringLiteral("CT_CODE"));
    lblGroupAuto->setLinkItem(QStringLiteral("NUM"));
    lblGroupAuto->setText(QStringLiteral("0"));
    lblGroupAuto->hide();
    cboRegistration = add<ComboBox>(QStringLiteral("cboRegistration"), frame);
    cboRegistration->setTag(QStringLiteral("RegistrationType"));
    cboRegistration->setWhatsThisHelpID(1);
    // The place in the list gives the code: Regular 0, Composition 1, Consumer 2, Un Register 3.
    // An entry put in the middle would shift the codes after it.
    int code = 0;
    for (const char *s : {"Regular", "Composition", "Consumer", "Un Register"})
        cboRegistration->addItem(QString::fromLatin1(s), code++);
    place(cboRegistration, "Registration Type");
    for (const Box &b : TaxBoxes)
        addBox(b);
    cbodepriReq = add<ComboBox>(QStringLiteral("cbodepriReq"), frame);
    cbodepriReq->setTag(QStringLiteral("DeprecitionReq"));
    cbodepriReq->setWhatsThisHelpID(1);
    cbodepriReq->addItem(QStringLiteral("NO"), 0);
    cbodepriReq->addItem(QStringLiteral("YES"), 1);
    place(cbodepriReq, "Deprecition Req. ?", 1400);
    // Kept before addBox moves the row on, so that the label can be set level with its box. The
    // label is made by hand because showDepreciationRate needs a pointer to it: here row 25 gives
    // top 120 + 7 * 390 = 2850.
    const int rateRow = row;
    addBox({30, "", "DeprecitionRate", Dec, 0});
    LblDepriRate = add<Label>(QStringLiteral("LblDepriRate"), frame);
    LblDepriRate->setText(QStringLiteral("Deprecition Rate"));
    LblDepriRate->setGeometryTwips(5800 + 100, 120 + (rateRow % 18) * 390, 1950, 360);
    // The opening amount is shown without its sign, the side beside it; the save
    // writes the signed balance itself (LedgerRules), so the box is not bound.
    auto *op = add<TextBox>(QStringLiteral("Text1"), frame, 33);
    op->setLinkItem(QString::fromUtf8(Dec));
    op->setAlignment(Qt::AlignRight);
    // Made without addBox, as it has no tag; it must still be entered in text_ for Text1(33) to
    // find it.
    text_.insert(33, op);
    place(op, "Op Bal.", 1800);
    // The order counts: showing a balance, a new entry and the empty window select by index, 0 for
    // Dr and 1 for Cr.
    list1 = add<ComboBox>(QStringLiteral("list1"), frame);
    list1->addItem(QStringLiteral("Dr"));
    list1->addItem(QStringLiteral("Cr"));
    // The amount box runs from 7900 to 9700, so the list starts at 9800. y() is in pixels and the
    // factor 15 turns it into twips, 1440 to the inch at 96 pixels to the inch.
    list1->setGeometryTwips(5800 + 2100 + 1900, op->y() * 15, 900, 330);
    list1->setTabIndex(tab++);
    for (const Box &b : {Box{34, "Credit Days", "CDAYS", Dec, 0}, Box{35, "Advance Amt", "ADVAMT", Dec, 0}}) {
        TextBox *t = addBox(b);
        t->setAlignment(Qt::AlignRight);
    }
    Text1(30)->setAlignment(Qt::AlignRight);
    ClBal = add<Label>(QStringLiteral("ClBal"), frame);
    place(ClBal, "Closing Balance", 2400);
    // Keeps the closing balance as a plain number, while ClBal shows the worded form from
    // balanceText.
    DJClBal = add<Label>(QStringLiteral("DJClBal"), frame);
    DJClBal->hide();

    auto *buttons = add<Frame>(QStringLiteral("Frame2"));
    buttons->setGeometryTwips(100, 7900, 11600, 1050);
    // The tab counter runs on from the fields, so the buttons are reached after the last of them.
    auto button = [&](const char *name, const char *caption, int left, int top) {
        CommandButton *b = addButton(name, caption, buttons, left, top, 1250);
        b->setTabIndex(tab++);
        return b;
    };
    CmdAdd = button("CmdAdd", "&Add", 100, 80);
    CmdEdit = button("CmdEdit", "&Edit", 1450, 80);
    CmdSave = button("CmdSave", "&Save", 2800, 80);
    CmdDelete = button("CmdDelete", "&Delete", 4150, 80);
    CmdView = button("CmdView", "&View", 5500, 80);
    CmdPrint = button("CmdPrint", "P&rint", 6850, 80);
    CmdCancel = button("CmdCancel", "&Cancel", 8200, 80);
    CmdExit = button("CmdExit", "E&xit", 9550, 80);
    CmdFirst = button("CmdFirst", "&First", 100, 560);
    CmdPrev = button("CmdPrev", "&Previous", 1450, 560);
    CmdNext = button("CmdNext", "&Next", 2800, 560);
    CmdLast = button("CmdLast", "&Last", 4150, 560);
    LblREcNo = add<Label>(QStringLiteral("LblREcNo"), buttons);
    LblREcNo->setGeometryTwips(5600, 600, 4000, 330);

    for (TextBox *t : std::as_const(text_)) {
        marksFocus(t);
        // The account type has a key filter of its own, connected below; with both filters its
        // keys would also pass through Chk_Key_Input.
        if (t == Text1(22))
            continue;
        connect(t, &TextBox::keyPress, this, [this](int &key) { key = Chk_Key_Input(this, QStringLiteral("KEYDOWN"), key); });
    }
    connect(Text1(22), &TextBox::keyPress, this, [](int &key) { key = accountTypeKey(key); });
    connect(MSK0, &MaskedDateBox::gotFocus, this, [this] { MSK0->selectAll(); });
    // The checks answer true when the box may be left, and cancel means the opposite, hence the
    // negation.
    connect(Text1(0), &TextBox::validate, this, [this](bool &cancel) { cancel = !codeBoxLeft(); });
    connect(Text1(1), &TextBox::validate, this, [this](bool &cancel) { cancel = !nameBoxLeft(); });
    connect(MSK0, &MaskedDateBox::validate, this, [this](bool &cancel) { cancel = !dateBoxLeft(); });
    // Both keys are set to 0 once handled. groupEnter moves the focus itself when the name is
    // known, so Enter must not move it a second time.
    connect(Text1(19), &TextBox::keyDown, this, [this](int &key, int) {
        if (key == KeyCode::Return) {
            key = 0;
            groupEnter();
        } else if (key == KeyCode::F10) {
            key = 0;
            groupLookup();
        }
    });
    connect(Text1(7), &TextBox::keyDown, this, [this](int &key, int) {
        if (key == KeyCode::F10) {
            key = 0;
            cityLookup();
        }
    });
    // Changing the side turns the sign of the opening balance, so the closing balance is worked
    // out again on leaving the list.
    connect(list1, &ComboBox::lostFocus, this, [this] { Calc_Ledger_ClBal(); });
    connect(cbodepriReq, &ComboBox::click, this, [this] { showDepreciationRate(cbodepriReq->currentText() == QLatin1String("YES")); });
    connect(Combo1, &ComboBox::keyDown, this, [this](int &key, int) {
        // An index of -1 leaves the firm status with nothing selected, which the list itself
        // offers no entry for.
        if (key == KeyCode::Delete)
            Combo1->setCurrentIndex(-1);
    });
    for (ComboBox *c : {Combo1, cboRegistration, cbodepriReq, list1}) {
        connect(c, &ComboBox::gotFocus, this, [c] {
            // The list drops open on arrival, except where the control is disabled or hidden.
            if (c->isEnabled() && c->isVisible())
                c->showPopup();
        });
        connect(c, &ComboBox::lostFocus, this, [c] { c->hidePopup(); });
    }
    connect(this, &Form::keyDown, this, [this](int &key, int) {
        if (key == KeyCode::Return) {
            ControlBase *c = activeControl();
            // The group box is left out because its own handler decides whether Enter moves on or
            // opens the lookup.
            if (c && c != Text1(19) && c->movesOnEnter()) {
                // Worked out before the tab is sent, so the closing balance already fits the typed
                // amount when the focus moves on.
                if (c == Text1(33))
                    Calc_Ledger_ClBal();
                key = 0;
                Form::sendTab();
            }
        }
    });

    Setup setup;
    setup.table = QStringLiteral("Master");
    setup.entryBoxes = {Text1(0), Text1(1)};
    setup.countLabel = LblREcNo;
    setup.emptiedCaption = QStringLiteral("No Record");
    setup.messages.gone.text = QStringLiteral("This ledger has been deleted on another workstation.");
    // writeRecord compares refusals with this same constant and then answers failed() without a
    // message of its own, so the two must stay the same.
    setup.messages.saveFailed = {LedgerRules::SaveFailedMessage, Msg::Critical, CompanyTitle};
    start(setup);
}

// Hides without clearing: a rate typed earlier stays in box 30.
void FrmLedgerMas::showDepreciationRate(bool on)
{
    LblDepriRate->setVisible(on);
    Text1(30)->setVisible(on);
}

void FrmLedgerMas::showRecord(long &id)
{
    // The base goes first, because Show_Ledger_Bal reads the row of shownId() and fills the
    // opening box, which is not bound.
    RecordWindow::showRecord(id);
    Show_Ledger_Bal();
}

void FrmLedgerMas::showEmpty()
{
    list1->setCurrentIndex(1);
    ClBal->setText(QStringLiteral("0"));
}

// Reads the two stored balances and splits the opening into amount and side, a negative one being
// Cr. Example: an opening of -500 and a closing of 700 show 500 Cr and leave a movement of 1200.
void FrmLedgerMas::Show_Ledger_Bal()
{
    ResultData r;
    try {
        r = records().fetch(QStringLiteral("Select OP_BAL, CL_BAL from Master Where Autotrno=") + QString::number(shownId()));
    } catch (const std::exception &e) {
        reportFailure(e);
        return;
    }
    // A row no longer there shows as zeros instead of an error.
    if (r.rows.empty()) {
        Text1(33)->setText(QStringLiteral("0"));
        ClBal->setText(QStringLiteral("0"));
        return;
    }
    // A balance stored as null counts as zero.
    const Decimal op = r.rows[0][0].isNull() ? Decimal() : r.rows[0][0].toDecimal();
    const Decimal cl = r.rows[0][1].isNull() ? Decimal() : r.rows[0][1].toDecimal();
    // What the postings have added since the opening. Calc_Ledger_ClBal relies on it, as it does
    // not query the database again.
    BalanceMovement = cl - op;
    // A zero opening counts as Dr.
    list1->setCurrentIndex(op.isNegative() ? 1 : 0);
    Text1(33)->setText(op.abs().toString());
    ShownClBal = cl;
    DJClBal->setText(cl.toString());
    ClBal->setText(LedgerRules::balanceText(cl));
}

// Takes the opening from the screen and adds the movement kept by Show_Ledger_Bal. Example: a
// ledger stored with 500 Dr and a closing of 700 Dr has a movement of 200; typing 800 Dr shows
// 1000.
void FrmLedgerMas::Calc_Ledger_ClBal()
{
    const Decimal amount = Decimal::fromText(Leading_Number(Text1(33)->text()));
    ShownClBal = LedgerRules::signedBalance(amount, list1->currentText()) + BalanceMovement;
    DJClBal->setText(ShownClBal.toString());
    ClBal->setText(LedgerRules::balanceText(ShownClBal));
}

bool FrmLedgerMas::codeBoxLeft()
{
    if (!entering())
        return true;
    const QString code = Text1(0)->text().trimmed();
    // OK keeps the operator in the box and Cancel lets him go on with it empty; entryAccepted then
    // stops the save.
    if (code.isEmpty())
        return msgBox(QStringLiteral("Please Enter Ledger Code..."), Msg::OkCancel + Msg::Information, MessageTitle)
               != Msg::Ok;
    try {
        // While editing, the ledger's own id goes along so that it does not count as a duplicate
        // of itself; a new one passes 0.
        if (const auto holder = LedgerRules::codeHolder(records(), code, state() == State::Editing ? shownId() : 0)) {
            msgBox(LedgerRules::duplicateCodeMessage(code, *holder), Msg::Critical, LedgerRules::DuplicateCodeTitle);
            return false;
        }
    } catch (const std::exception &e) {
        reportFailure(e);
        // The code could not be compared with the stored ones, so the focus stays.
        return false;
    }
    return true;
}

bool FrmLedgerMas::nameBoxLeft()
{
    if (!entering())
        return true;
    if (!Text1(1)->text().trimmed().isEmpty())
        return true;
    // Answers as for the code: OK stays, Cancel leaves the box empty for now.
    return msgBox(QStringLiteral("Please Enter Party Name..."), Msg::OkCancel + Msg::Information, MessageTitle) != Msg::Ok;
}

bool FrmLedgerMas::dateBoxLeft()
{
    if (!entering())
        return true;
    return Chk_Date(MSK0, true, false, nullptr);
}

// Looks the typed name up for its id, then reads the name back by that id, so the box shows it as
// stored. A name that is not found opens the lookup instead.
void FrmLedgerMas::groupEnter()
{
    QString id;
    try {
        id = Get_Field_Value(QStringLiteral("Category"), master_, QStringLiteral("Ct_Name"), Text1(19)->text(),
                             QStringLiteral("Autotrno"));
    } catch (const std::exception &e) {
        reportFailure(e);
        return;
    }
    // Written before the branch, so an unknown name does not leave the id of the former group
    // behind.
    lblGroupAuto->setText(id.isEmpty() ? QStringLiteral("0") : id);
    if (id.toLong() != 0) {
        try {
            Text1(19)->setText(Get_Field_Value(QStringLiteral("Category"), master_, QStringLiteral("Autotrno"), id,
                                               QStringLiteral("Ct_Name")));
        } catch (const std::exception &e) {
            // The id is already set, so a failure to read the name back is told and the focus
            // still moves on.
            reportFailure(e);
        }
        Form::sendTab();
        return;
    }
    groupLookup();
}

void FrmLedgerMas::groupLookup()
{
    LookupRequest request;
    request.query = QStringLiteral("SELECT Autotrno,Ct_Code,Ct_Name from Category order By Ct_Name");
    request.title = QStringLiteral("  Group Master Help ");
    request.keyColumn = QStringLiteral("Autotrno");
    request.secondColumn = QStringLiteral("Ct_Name");
    request.mode = 2;
    request.connection = masterDatabaseWord();
    const std::optional<LookupPick> pick = openLookup(request, this);
    // Closing the lookup without a pick leaves id and name as they were; a pick replaces both
    // together.
    if (!pick || pick->result.trimmed().isEmpty())
        return;
    lblGroupAuto->setText(pick->result.trimmed());
    Text1(19)->setText(pick->secondValue);
}

void FrmLedgerMas::cityLookup()
{
    LookupRequest request;
    request.query = QStringLiteral("SELECT Autotrno,City,Dist,State from CityMaster order By State,City");
    request.title = QStringLiteral("  City Master Help ");
    request.keyColumn = QStringLiteral("Autotrno");
    request.secondColumn = QStringLiteral("City");
    request.thirdColumn = QStringLiteral("State");
    request.mode = 2;
    request.connection = masterDatabaseWord();
    const std::optional<LookupPick> pick = openLookup(request, this);
    if (!pick || pick->result.trimmed().isEmpty())
        return;
    // City and state come from the same row and are kept as plain text; no id of the city is
    // stored beside them.
    Text1(7)->setText(pick->secondValue);
    Text1(8)->setText(pick->thirdValue);
}

void FrmLedgerMas::proposeNew()
{
    DJClBal->clear();
    Combo1->setCurrentIndex(0);
    MSK0->setText(DateCheckingObject::text(QDate::currentDate()));
    list1->setCurrentIndex(0);
    ClBal->setText(QStringLiteral("0"));
    // A new ledger has no postings. Without this reset the movement of the ledger shown before
    // would be added to the new closing balance.
    BalanceMovement = Decimal();
    cbodepriReq->setCurrentIndex(0);
    cboRegistration->setCurrentIndex(0);
    showDepreciationRate(false);
    Text1(8)->setText(CompState);
}

void FrmLedgerMas::editBegun()
{
    // The code of a stored ledger stays fixed during an edit, which is why writeRecord asks
    // whether the box is enabled before it sets the focus there.
    Text1(0)->setEnabled(false);
}

// Stops at the first failing check and puts the focus in its box. The empty boxes are tested again
// because Cancel in the prompts on leaving lets them pass.
bool FrmLedgerMas::entryAccepted()
{
    auto refuse = [](const QString &text, QWidget *focus) {
        msgBox(text, Msg::Information, MessageTitle);
        focus->setFocus();
        return false;
    };
    if (Text1(0)->text().trimmed().isEmpty())
        return refuse(QStringLiteral("Please Fill Party Code ..."), Text1(0));
    if (Text1(1)->text().trimmed().isEmpty())
        return refuse(QStringLiteral("Please Fill Party Name ..."), Text1(1));
    if (Text1(19)->text().trimmed().isEmpty())
        return refuse(QStringLiteral("Please Select Group Name ..."), Text1(19));
    // A click on Save straight from the date box passes by its check: a date typed
    // there is checked again (a ledger stored without one may be saved without one).
    if (!MSK0->isBlank() && !Chk_Date(MSK0, false, false, nullptr)) {
        MSK0->setFocus();
        return false;
    }
    // The save reads the amount through Leading_Number, so text it cannot take whole is stopped
    // here; otherwise part of the amount could be stored.
    if (!Leading_Number_Is_Whole(Text1(33)->text())) {
        msgBox(QStringLiteral("The amount \"%1\" cannot be read: write it without commas, or grouped as 1,000.50 or "
                              "1,00,000.50. Nothing was saved.")
                   .arg(Text1(33)->text().trimmed()),
               Msg::Exclamation);
        Text1(33)->setFocus();
        return false;
    }
    return true;
}

// Answers saved with the result of saveLedger, failed where the telling is left to the record
// cycle, and refused once the operator has been told here. Lost holds and failures that
// toldFailure recognises are thrown on.
RecordWindow::Written FrmLedgerMas::writeRecord(bool adding)
{
    // The closing balance on screen follows the amount and side as they stand now.
    Calc_Ledger_ClBal();
    const Decimal opening =
        LedgerRules::signedBalance(Decimal::fromText(Leading_Number(Text1(33)->text())), list1->currentText());
    LedgerRules::LedgerRecord ledger;
    // 0 stands for a ledger not yet stored.
    ledger.id = adding ? 0 : shownId();
    ledger.columns = recordValuesOf(this);
    // Passed apart from the columns, since the amount box has no tag and shows no sign.
    ledger.signedOpening = opening;
    ledger.editor = YearContext::current().user;
    ledger.masterDb = master_.databaseName();
    try {
        return Written::saved(LedgerRules::saveLedger(records(), ledger));
    } catch (const HoldLost &) {
        throw;  // told by the record cycle
    } catch (const DocumentRefused &r) {
        if (r.message() == LedgerRules::SaveFailedMessage)
            return Written::failed();
        const bool duplicate = LedgerRules::isDuplicateCodeRefusal(r.message());
        msgBox(r.message(), Msg::Critical, duplicate ? LedgerRules::DuplicateCodeTitle : CompanyTitle);
        // During an edit the code box is disabled and cannot take the focus.
        if (duplicate && Text1(0)->isEnabled())
            Text1(0)->setFocus();
        // A group deleted since it was picked: picked again in its box.
        if (r.message() == NamedRows::notStoredWords(QStringLiteral("Group")))
            Text1(19)->setFocus();
        return Written::refused();
    } catch (const std::exception &e) {
        // A lost connection or the year's turn not had is told in its own words;
        // any other failure of the server is a save that failed.
        if (toldFailure(e))
            throw;
        return Written::failed();
    }
}

bool FrmLedgerMas::removeRecord(long id)
{
    // A false answer means the ledger is in use; failures of the database come as exceptions and
    // pass on to the caller.
    if (LedgerRules::deleteLedger(records(), MasterDbName, CompNo, id))
        return true;
    msgBox(LedgerRules::InUseMessage, Msg::Information, CompanyTitle);
    return false;
}

std::optional<long> FrmLedgerMas::pickToView()
{
    LookupRequest request;
    // The query runs on the year connection, so Category is named with its database. The left join
    // keeps ledgers in the list whose group is missing, and Autotrno is qualified because both
    // tables have one.
    request.query = QStringLiteral("select Master.Autotrno,Ac_Code,Ac_Name,F_City,") + MasterDbName
                + QStringLiteral(".Category.Ct_Name,Vat_No,Op_Bal from Master left join ") + MasterDbName
                + QStringLiteral(".Category on Master.Ct_Code=") + MasterDbName
                + QStringLiteral(".Category.Autotrno Order By Ac_Name");
    request.title = QStringLiteral(" L E D G E R   M A S T E R  ");
    request.keyColumn = QStringLiteral("Autotrno");
    request.mode = 2;
    request.connection = yearDatabaseWord();
    return pickedId(request, this);
}

bool showLedgerMasterEntry(Connection &master, Connection &year, QWidget *parent)
{
    const YearContext::User user = YearContext::current().user;
    // Tested before Enter_Form, so a user without the right leaves no log row to remove.
    if (!Chk_Rights(master, user, QStringLiteral("1.3.1")))
        return false;
    const FormEntry entry = Enter_Form(year, user, QStringLiteral("LedMain"));
    if (entry.outcome == FormEntry::Outcome::ProcessLocked) {
        msgBox(QStringLiteral("Data Post/Year-End /Ledger Merge /Backup /Restore In Process....Please, Wait"),
               Msg::Information, CompanyTitle);
        return false;
    }
    if (!entry)
        return false;
    // The destructor removes the log row on any way out of the function, an exception included.
    // Declared before the window, it is destroyed after it, so the row stands for as long as the
    // window exists.
    struct LogRow {
        Connection &year;
        const FormEntry &entry;
        ~LogRow() { Exit_Form(year, entry); }
    } logRow{year, entry};
    FrmLedgerMas window(master, year, parent);
    window.exec();
    // Tells that the window was shown, whether or not a ledger was saved in it.
    return true;
}
