/*
 * Builds the entry window for the company rows of mycomp and supplies the table-specific steps of
 * the record cycle in RecordWindow: which row comes up first, how it fills the controls, when an
 * entry is acceptable, and how a row is written, paged and deleted. The constructor lays out the
 * controls, wires their signals and ends by handing a Setup to start. Values go from companies_ to
 * the controls in Fill_Company and return through fields() into the insert or update. Many steps
 * share companies_ and reopen it with different queries, so its row count depends on the query
 * opened last.
 */
#include "CompanyMast.h"

#include "common/ColorScheme.h"
#include "common/DocumentSave.h"
#include "common/Globals.h"
#include "common/ReadAgain.h"
#include "lookup/Hourglass.h"
#include "lookup/LookupHandover.h"
#include "masters/DatabaseWords.h"
#include "platform/MessageLayer.h"
#include "platform/controls/CheckBox.h"
#include "platform/controls/ComboBox.h"
#include "platform/controls/CommandButton.h"
#include "platform/controls/DatePicker.h"
#include "platform/controls/Frame.h"
#include "platform/controls/KeyCodes.h"
#include "platform/controls/Label.h"
#include "platform/controls/PictureButton.h"
#include "platform/controls/TextBox.h"
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/SqlText.h"

#include <QApplication>
#include <QStyle>

// Hooks the window calls without knowing who fills them. An unset showChooser is skipped on exit;
// an unset showReport makes print tell the operator that there is no report.
std::function<void()> CompanyMast::showChooser;
std::function<void()> CompanyMast::showReport;

namespace {

const QString Title = QStringLiteral("Velmor Technology");
const QString NoRecordFound = QStringLiteral(" No Record Found !!!!");
const QString NoRecord = QStringLiteral("No Record  ");

// The boxes in tab order: index of Text1, caption of the label beside it (empty:
// none), and the most characters it takes (0: no limit).
struct Box {
    int index;
    const char *caption;
    int maxLength;
};
// The date picker sits between the two tables, which is why there are two. Moving an entry changes
// its place and tab order only; changing its index changes which company field it holds, because
// fields() and Fill_Company address the boxes by that number.
const Box BoxesBeforeDate[] = {
    {0, "Company Name", 100}, {1, "CompanyAdderss", 100}, {2, "", 100}, {3, "", 100}, {4, "", 100},
    {5, "Phone (Office) :", 50}, {6, "", 50}, {33, "", 50}, {12, "E-Mail   :", 100},
};
const Box BoxesAfterDate[] = {
    {7, "Fax No   :", 50},  {10, "PAN No  :", 10}, {35, "GST No  :", 15},   {36, "Adhar No :", 12},
    {18, "State :", 50},    {11, "TDS No :", 30},  {8, "Vat No. :", 30},    {9, "C.St No. :", 30},
    {39, "Terms & Condi (1) ", 255}, {40, "", 255}, {41, "", 255}, {13, "", 255}, {14, "", 255}, {15, "", 255},
};

}  // namespace

// The master connection goes to RecordWindow and comes back as records(), through which mycomp is
// read and written. year_ serves only the check for books in removeRecord, and server_ only the
// choice of a new number in writeRecord.
CompanyMast::CompanyMast(Connection &master, Connection &year, Connection &server, QWidget *parent)
    : RecordWindow(master, parent), year_(year), server_(server)
{
    setObjectName(QStringLiteral("CompanyMast"));
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setSizeTwips(11400, 8400);

    // The window is frameless and so has no title bar of its own; this label across the full width
    // stands in for one.
    auto *title = add<Label>(QStringLiteral("Label1"));
    title->setText(QStringLiteral("  Company Master"));
    title->setTag(QStringLiteral("T"));
    QFont titleFont = title->font();
    titleFont.setBold(true);
    titleFont.setPointSizeF(12);
    title->setFont(titleFont);
    title->setGeometryTwips(0, 0, 11400, 450);

    Frame1 = add<Frame>(QStringLiteral("Frame1"));
    Frame1->setGeometryTwips(100, 500, 11200, 6500);
    int tab = 0;
    int row = 0;
    // Puts the next control in a grid of two columns with 17 rows each. Row 16 lands at top 150 +
    // 16 * 370 = 6070 in the left column; row 17 starts the right column at left 5600, top 150.
    // The counter moves on even without a caption, so an uncaptioned box still takes a full row.
    auto place = [&](QWidget *w, const char *caption, int labelIndex) {
        const int column = row < 17 ? 0 : 1;
        const int top = 150 + (row % 17) * 370;
        const int left = column * 5600;
        if (caption && *caption) {
            auto *l = add<Label>(QStringLiteral("Label2"), Frame1, labelIndex);
            l->setText(QString::fromUtf8(caption));
            l->setGeometryTwips(left + 100, top, 1900, 330);
        }
        // Geometry in twips and the tab index belong to ControlBase, not to QWidget, hence the
        // cast from the plain widget pointer.
        if (auto *c = dynamic_cast<ControlBase *>(w)) {
            c->setGeometryTwips(left + 2050, top, 3400, 330);
            c->setTabIndex(tab++);
        }
        ++row;
    };
    int labelIndex = 0;
    // The label index is used up even when no label is made, so it equals the box's position:
    // "Phone (Office) :" is the sixth box and its label has index 5, although indexes 2 to 4 have
    // no label.
    auto addBox = [&](const Box &b) {
        TextBox *t = add<TextBox>(QStringLiteral("Text1"), Frame1, b.index);
        if (b.maxLength > 0)
            t->setMaxLength(b.maxLength);
        // Keyed by the Text1 index rather than by position, so the gaps and jumps in the numbering
        // (6, then 33, then 12) do no harm.
        text_.insert(b.index, t);
        place(t, b.caption, labelIndex++);
    };
    for (const Box &b : BoxesBeforeDate)
        addBox(b);
    DTPicker1 = add<DatePicker>(QStringLiteral("DTPicker1"), Frame1);
    place(DTPicker1, "Opening Date  :", labelIndex++);
    for (const Box &b : BoxesAfterDate)
        addBox(b);
    List1 = add<ComboBox>(QStringLiteral("List1"), Frame1);
    for (const QString &t : companyTypes())
        List1->addItem(t);
    place(List1, "Type of Company :", labelIndex++);
    Combo2 = add<ComboBox>(QStringLiteral("Combo2"), Frame1);
    Combo3 = add<ComboBox>(QStringLiteral("Combo3"), Frame1);
    // Both combos must list postingStyles() in its own order: fields() turns the chosen position
    // into a code with postingStyleCode, and Fill_Company turns the stored code back into a
    // position.
    for (ComboBox *c : {Combo2, Combo3})
        for (const QString &t : postingStyles())
            c->addItem(t);
    place(Combo2, "Kapat Posting :", labelIndex++);
    place(Combo3, "TDS Posting :", labelIndex++);
    Check1 = add<CheckBox>(QStringLiteral("Check1"), Frame1);
    Check1->setText(QStringLiteral("No"));
    place(Check1, "Maintain Bill Series :", labelIndex++);

    Frame2 = add<Frame>(QStringLiteral("Frame2"));
    Frame2->setGeometryTwips(100, 7050, 7500, 600);
    // The tab counter runs on from the entry controls, so the buttons follow them in tab order in
    // the sequence they are created here.
    auto button = [&](const char *name, const char *caption, QWidget *frame, int left, int width) {
        CommandButton *b = addButton(name, caption, frame, left, 120, width);
        b->setTabIndex(tab++);
        return b;
    };
    CmdAdd = button("CmdAdd", "&Add", Frame2, 100, 880);
    CmdEdit = button("CmdEdit", "&Edit", Frame2, 1000, 880);
    CmdDelete = button("CmdDelete", "&Delete", Frame2, 1900, 880);
    CmdSave = button("CmdSave", "&Save", Frame2, 2800, 880);
    CmdCancel = button("CmdCancel", "&Cancel", Frame2, 3700, 880);
    CmdView = button("CmdView", "&View", Frame2, 4600, 880);
    CmdPrint = button("CmdPrint", "P&rint", Frame2, 5500, 880);
    CmdExit = button("CmdExit", "E&xit", Frame2, 6400, 880);
    FrameNavigation = add<Frame>(QStringLiteral("FrameNavigation"));
    FrameNavigation->setGeometryTwips(100, 7700, 11200, 600);
    CmdFirst = button("CmdFirst", "&First", FrameNavigation, 100, 1100);
    CmdPrev = button("CmdPrev", "P&revious", FrameNavigation, 1250, 1100);
    CmdNext = button("CmdNext", "&Next", FrameNavigation, 2400, 1100);
    CmdLast = button("CmdLast", "&Last", FrameNavigation, 3550, 1100);
    BtnRefresh = add<PictureButton>(QStringLiteral("BtnRefresh"), FrameNavigation);
    BtnRefresh->setPicture(style()->standardIcon(QStyle::SP_BrowserReload));
    BtnRefresh->setGeometryTwips(4750, 120, 500, 400);
    RecNo = add<Label>(QStringLiteral("RecNo"), FrameNavigation);
    RecNo->setText(QStringLiteral("Record No "));
    RecNo->setGeometryTwips(5500, 150, 3000, 330);

    for (TextBox *t : std::as_const(text_)) {
        marksFocus(t);
        // Zeroing the key cancels a typed quote. It concerns key presses only, and nameBoxLeft
        // still quotes the text when it builds its statement.
        connect(t, &TextBox::keyPress, this, [](int &key) {
            if (key == '\'' || key == '"')
                key = 0;
        });
    }
    connect(Text1(0), &TextBox::lostFocus, this, [this] {
        // Checked when the operator moves on within the form, not for Cancel or
        // Exit (which leaves an Add, keeping nothing, whatever the box holds and
        // whatever the connection does) and not when the form closes or another
        // window takes the focus.
        QWidget *to = QApplication::focusWidget();
        if (!entering() || !to || !isAncestorOf(to) || to == CmdCancel || to == CmdExit)
            return;
        try {
            if (!nameBoxLeft())
                Text1(0)->setFocus();
        } catch (const DbError &e) {
            // The check is made again by Save, which tells a lost connection in a
            // save's words: told here too, a Save press would hear of it twice.
            if (!e.isConnectionLost())
                throw;
        }
    });
    connect(Check1, &QCheckBox::toggled, this, [this](bool on) { Check1->setText(on ? QStringLiteral("Yes") : QStringLiteral("No")); });
    // Return and Up move through the controls of Frame1 like Tab and Back Tab. Combo3 is tested
    // first because it goes straight to Check1; while that box is disabled, as for the first
    // company, Return is swallowed and the focus stays. Check1 itself is left out of entry, so its
    // keys pass through unchanged.
    connect(this, &Form::keyDown, this, [this](int &key, int) {
        QWidget *f = QApplication::focusWidget();
        const bool entry = f && f != Check1 && Frame1->isAncestorOf(f);
        if (key == KeyCode::Return && f == Combo3) {
            key = 0;
            if (Check1->isEnabled())
                Check1->setFocus();
        } else if (key == KeyCode::Return && entry) {
            key = 0;
            Form::sendTab();
        } else if (key == KeyCode::Up && entry) {
            key = 0;
            Form::sendBackTab();
        }
    });
    connect(BtnRefresh, &QPushButton::clicked, this, [this] { refreshClick(); });
    // With no company stored, the first activation goes straight into an Add. The flag is set
    // before addClick, so that a further activation, such as the return from a message box, does
    // not start a second one.
    connect(this, &Form::activated, this, [this] {
        if (!addStarted_ && companies_.recordCount() == 0) {
            addStarted_ = true;
            addClick();
        }
    });

    Setup setup;
    setup.table = QStringLiteral("mycomp");
    setup.keyColumn = QStringLiteral("AutoTrNo");
    // With no company Edit and Delete say so; Exit stays open while the first is added.
    setup.emptyCommands = Add | Edit | Delete | View | Print | Exit;
    setup.exitWhileAdding = true;
    setup.entryBoxes = {Text1(0)};
    setup.rightsDatabase = &master;
    // The codes tie each command to a right looked up through rightsDatabase. View and Print share
    // one code, so they are granted or withheld together.
    setup.rights = {{Add, QStringLiteral("1.2.a")},
                    {Edit, QStringLiteral("1.2.b")},
                    {Delete, QStringLiteral("1.2.d")},
                    {View, QStringLiteral("1.2.c")},
                    {Print, QStringLiteral("1.2.c")}};
    setup.messages.failure = {QString(), Msg::Information, Title};
    setup.messages.held = {QStringLiteral("Sorry...Another mUser On the Same Entry............."), Msg::OkOnly, QString()};
    setup.messages.gone = {QStringLiteral("Sorry....Entry Deleted By Another mUser......"), Msg::OkOnly, QString()};
    setup.messages.deleteQuestion = {QStringLiteral("Delete.....Are you Sure......."), Msg::YesNo + Msg::DefaultButton2,
                                     QStringLiteral("Confirmation")};
    setup.messages.deleted = {};
    start(setup);
}

// Returns the lowest company number, or 0 when there is no company. It also takes the count of
// year rows, once, which exitClick later uses to decide whether the window may be left.
long CompanyMast::firstShown()
{
    companies_.open(QStringLiteral("Select * from MyComp order by AutoTrNo"), records());
    yearRows_ = long(records().fetch(QStringLiteral("Select autotrno from myyear")).rows.size());
    if (companies_.recordCount() == 0)
        return 0;
    companies_.moveFirst();
    return companies_.value(QStringLiteral("AutoTrNo")).toInt();
}

// Collects the controls into the one structure that both the insert and the update are built from.
// Text is taken exactly as typed, without trimming.
CompanyFields CompanyMast::fields() const
{
    CompanyFields c;
    c.name = Text1(0)->text();
    c.add1 = Text1(1)->text();
    c.add2 = Text1(2)->text();
    c.add3 = Text1(3)->text();
    c.add4 = Text1(4)->text();
    c.phone1 = Text1(5)->text();
    c.phone2 = Text1(6)->text();
    c.phone3 = Text1(33)->text();
    c.fax = Text1(7)->text();
    c.email = Text1(12)->text();
    c.opDate = DTPicker1->value();
    c.vatNo = Text1(8)->text();
    c.cstNo = Text1(9)->text();
    c.panNo = Text1(10)->text();
    c.homeState = Text1(18)->text();
    c.gstin = Text1(35)->text();
    c.aadharNo = Text1(36)->text();
    // The six terms lines lie in boxes 39, 40, 41 and then 13, 14, 15. The order here must match
    // Fill_Company: tc[3] comes from box 13, which is loaded from TCNo4.
    const int tc[6] = {39, 40, 41, 13, 14, 15};
    for (int i = 0; i < 6; ++i)
        c.tc[i] = Text1(tc[i])->text();
    // With nothing chosen the type is handed on as an empty string.
    c.acType = List1->currentIndex() < 0 ? QString() : List1->currentText();
    c.maintainSr = Check1->isChecked();
    c.kapatStyle = postingStyleCode(Combo2->currentIndex());
    c.tdsStyle = postingStyleCode(Combo3->currentIndex());
    c.tdsNo = Text1(11)->text();
    return c;
}

// Copies the current row of companies_ into the controls. Without a current row it returns before
// touching any of them, so they keep what they held.
void CompanyMast::Fill_Company()
{
    if (!companies_.isOpen() || companies_.recordCount() == 0 || companies_.eof() || companies_.bof())
        return;
    // Box 8, captioned "Vat No. :", is filled from the column Gst_No, while the box captioned "GST
    // No  :" is 35 and is filled from GSTNo. The two column names are easily confused when this
    // list is changed.
    const QList<QPair<int, const char *>> trimmed = {
        {0, "Ac_Name"},   {1, "Ac_Add1"},   {2, "Ac_Add2"},   {3, "Ac_Add3"}, {4, "Ac_Add4"}, {7, "Ac_Fax"},
        {12, "Ac_Email"}, {8, "Gst_No"},    {9, "Cst_No"},    {10, "Pan_No"}, {18, "HomeState"}, {35, "GSTNo"},
        {36, "AadharNo"}, {39, "TCNo1"},    {40, "TCNo2"},    {41, "TCNo3"},  {13, "TCNo4"},  {14, "TCNo5"},
        {15, "TCNo6"},
    };
    for (const auto &f : trimmed)
        Text1(f.first)->setText(companies_.value(QString::fromLatin1(f.second)).toString().trimmed());
    // These four are shown with their blanks as stored; the boxes in the list above lose leading
    // and trailing blanks.
    const QList<QPair<int, const char *>> asStored = {{5, "Ac_Phone1"}, {6, "Ac_Phone2"}, {33, "Ac_Phone3"}, {11, "TdsNo"}};
    for (const auto &f : asStored)
        Text1(f.first)->setText(companies_.value(QString::fromLatin1(f.second)).toString());
    const DbValue opDate = companies_.value(QStringLiteral("Op_Date"));
    // A null opening date is shown as today's date.
    DTPicker1->setValue(opDate.isNull() ? QDate::currentDate() : opDate.toDate());
    const int type = companyTypes().indexOf(companies_.value(QStringLiteral("Ac_Type")).toString());
    if (type >= 0)
        List1->setCurrentIndex(type);
    const int kapat = postingStylePosition(companies_.value(QStringLiteral("KapatStyle")));
    if (kapat >= 0)
        Combo2->setCurrentIndex(kapat);
    const int tds = postingStylePosition(companies_.value(QStringLiteral("TdsStyle")));
    if (tds >= 0)
        Combo3->setCurrentIndex(tds);
    const DbValue series = companies_.value(QStringLiteral("MaintainSr"));
    Check1->setChecked(!series.isNull() && series.toLongLong() != 0);
    // Qt emits toggled only when the state changes. If the box already had the right state, the
    // handler that sets its caption does not run, so the caption is set here as well.
    Check1->setText(Check1->isChecked() ? QStringLiteral("Yes") : QStringLiteral("No"));
}

bool CompanyMast::Is_Duplicate_Name()
{
    // The leading :: picks the free function, which the member of the same name would otherwise
    // hide.
    return ::Is_Duplicate_Name(records(), Text1(0)->text(), state() == State::Editing, int(shownId()));
}

// Checks the name when the operator leaves its box; false makes the lostFocus handler put the
// focus back. During an edit an accepted name is written to the row at once, ahead of Save. The
// number of rows changed is not looked at: if the hold is gone the condition matches nothing, and
// it is left to Save to tell the operator.
bool CompanyMast::nameBoxLeft()
{
    if (Text1(0)->text().isEmpty()) {
        msgBox(QStringLiteral("Company Name Can't Be Blank........"));
        return false;
    }
    if (Is_Duplicate_Name()) {
        Text1(0)->clear();
        msgBox(QStringLiteral("Duplicate Name ........Enter Again......."));
        return false;
    }
    // Written only while this session holds the record: one whose hold went with
    // a lost connection is another workstation's now, and its Save is refused.
    if (state() == State::Editing)
        records().execute(QStringLiteral("update mycomp set Ac_Name = ") + SqlText::quote(Text1(0)->text())
                          + QStringLiteral(" where AutoTrNo = ") + QString::number(shownId()) + QStringLiteral(" and ")
                          + RowEditLock::heldHereCondition(QStringLiteral("mycomp"), QString::number(shownId())));
    return true;
}

// ---- The record ------------------------------------------------------------------------------

void CompanyMast::Open_Company_Row(long number)
{
    companies_.open(QStringLiteral("SELECT * from mycomp where autotrno= ") + QString::number(number), records());
}

void CompanyMast::showRecord(long &id)
{
    Open_Company_Row(id);
    Fill_Company();
}

// Leaves Check1 alone; proposeNew unticks it for a new company.
void CompanyMast::Clear_Controls()
{
    for (TextBox *t : std::as_const(text_))
        t->clear();
    DTPicker1->setValue(QDate::currentDate());
    List1->setCurrentIndex(0);
    Combo2->setCurrentIndex(0);
    Combo3->setCurrentIndex(0);
}

// Labels, frames and command buttons are passed over. In Qt a disabled frame would disable
// everything inside it, the buttons included. Refresh is set after the loop, to the opposite of
// the boxes, so that its own setting is the one that stands.
void CompanyMast::setBoxes(bool enable, bool clear)
{
    for (ControlBase *c : controls()) {
        QWidget *w = c->asWidget();
        if (!qobject_cast<Label *>(w) && !qobject_cast<Frame *>(w) && !qobject_cast<CommandButton *>(w))
            w->setEnabled(enable);
    }
    // Refresh reads the companies again: not while one is entered.
    BtnRefresh->setEnabled(!enable);
    if (clear)
        for (TextBox *t : std::as_const(text_))
            t->clear();
}

void CompanyMast::proposeNew()
{
    companies_.requery();
    const long count = companies_.recordCount();
    if (count == 0) {
        // The first company starts without bill series; a later edit can tick it.
        Check1->setEnabled(false);
    } else {
        Clear_Controls();
        // The figure is the row count plus one and is for display only. The number actually stored
        // is chosen by newCompanyNumber when the entry is saved.
        RecNo->setText(QStringLiteral("New Record : ") + QString::number(count + 1));
    }
    // Must come after Clear_Controls, which sets the date to today. YearStartDate is read day
    // first, so "01/04/2024" is 1 April 2024; when it is empty, 1 April of the current calendar
    // year is proposed.
    DTPicker1->setValue(YearStartDate.isEmpty() ? QDate(QDate::currentDate().year(), 4, 1)
                                                : QDate::fromString(YearStartDate, QStringLiteral("dd/MM/yyyy")));
    Check1->setChecked(false);
}

// Marks the row as being edited. When it turns out to be gone, companies_ is read again so that it
// no longer holds the deleted row. Table, key column and the word "Editing" must be the same as in
// releaseLock, or the mark would not be found again.
RowEditLock::Outcome CompanyMast::takeLock(long id)
{
    const RowEditLock::Outcome lock =
        RowEditLock::take(records(), QStringLiteral("mycomp"), id, QStringLiteral("AutoTrNo"), QStringLiteral("Editing"));
    if (lock == RowEditLock::Outcome::Gone)
        companies_.requery();
    return lock;
}

void CompanyMast::releaseLock(long id)
{
    RowEditLock::release(records(), QStringLiteral("mycomp"), id, QStringLiteral("AutoTrNo"), QStringLiteral("Editing"));
}

void CompanyMast::editBegun()
{
    Check1->setText(Check1->isChecked() ? QStringLiteral("Yes") : QStringLiteral("No"));
}

// The last check before writeRecord. It is stricter than nameBoxLeft in that a name of blanks
// counts as empty, and gentler in that a repeated name stays in the box to be corrected instead of
// being cleared.
bool CompanyMast::entryAccepted()
{
    // The name is checked again here: a save must never store a blank or repeated name.
    if (Text1(0)->text().trimmed().isEmpty()) {
        msgBox(QStringLiteral("Company Name Can't Be Blank........"));
        Text1(0)->setFocus();
        return false;
    }
    if (Is_Duplicate_Name()) {
        msgBox(QStringLiteral("Duplicate Name ........Enter Again......."));
        Text1(0)->setFocus();
        return false;
    }
    return true;
}

// Inserts or updates the company and returns its number, or refused() after telling the operator
// why. Only a lost connection leaves the catch as an exception.
RecordWindow::Written CompanyMast::writeRecord(bool adding)
{
    // Holds for an update; an insert replaces it with a new number below.
    int number = int(shownId());
    try {
        if (adding) {
            // The new number is read from the master database and from the server:
            // a session a restart ended on either is made again first, so that
            // nothing of this save meets the one after the other, press by press.
            wakeSession(records());
            wakeSession(server_);
            number = newCompanyNumber(records(), server_, StartIni, DbSuffix);
            // A unit of work of its own, so that an insert whose answer a lost
            // connection took is found out (saved, or not) rather than told as
            // not done and inserted again at the next Save.
            runDocumentSave(records(), [&](DocumentSave &) {
                records().execute(companyInsertSql(number, fields(), UserId, QDate::currentDate()));
                records().noteUnit(QString::number(number));
            });
        } else {
            // A unit of work of its own, in which the edit's hold is confirmed.
            runDocumentSave(records(), [&](DocumentSave &) {
                // No row changed means the company is gone. Throwing inside the unit keeps it from
                // ending as a success. The words given here are not shown: the catch goes by the
                // error number and uses its own message.
                if (records().execute(companyUpdateSql(number, fields(), UserId, QDate::currentDate())) == 0)
                    throw DbError(DbError::RowCannotBeLocated, QStringLiteral("The company was deleted meanwhile."));
            });
        }
    } catch (const DbError &e) {
        // A lost connection is told by the record cycle, in a save's words.
        if (e.isConnectionLost())
            throw;
        // Reported once; the operator's boxes keep what was typed.
        if (e.number() == DbError::RowCannotBeLocated)
            msgBox(QStringLiteral("Another User Exist On the Same Entry...Can't Edit....Wait...."));
        else
            msgBox(e.words(), Msg::Information, Title);
        return Written::refused();
    }
    // The open company's options follow what was saved.
    if (number == CompNo && CompNo != 0) {
        Open_Company_Row(number);
        KapatStyle = companies_.value(QStringLiteral("kapatstyle")).toString();
        TdsStyle = companies_.value(QStringLiteral("TDSSTYLE")).toString();
        const DbValue tax = companies_.value(QStringLiteral("taxon"));
        TaxOn = tax.isNull() ? 0 : tax.toInt();
        MaintainSr = Check1->isChecked();
    }
    return Written::saved(number);
}

// ---- Paging by number --------------------------------------------------------------------------

std::optional<long> CompanyMast::moveTo(Move move)
{
    Hourglass busy;
    const DbValue first = records().scalar(QStringLiteral("select min(autotrno) from mycomp"));
    const DbValue last = records().scalar(QStringLiteral("select max(autotrno) as a1 from mycomp"));
    // min over an empty table is null, which is how having no company is recognised.
    if (first.isNull()) {
        msgBox(NoRecordFound, Msg::OkOnly, move == Move::Previous ? Title : QString());
        RecNo->setText(NoRecord);
        return std::nullopt;
    }
    long number = 0;
    switch (move) {
    case Move::First:
        number = first.toInt();
        break;
    case Move::Last:
        number = last.toInt();
        break;
    case Move::Next: {
        // Tested with >= so that it also stops when the shown company was the highest and has
        // since been deleted, leaving a lower maximum.
        if (shownId() >= last.toInt()) {
            msgBox(QStringLiteral("Last record .."));
            showPaging(false, true);
            return std::nullopt;
        }
        number = records()
                     .scalar(QStringLiteral("select min(autotrno) from mycomp where autotrno > ") + QString::number(shownId()))
                     .toInt();
        break;
    }
    case Move::Previous: {
        const DbValue below =
            records().scalar(QStringLiteral("select max(autotrno) from mycomp where autotrno < ") + QString::number(shownId()));
        // Nothing below the shown number means the first company is shown again: with 1, 2 and 5,
        // Previous from 1 gives 1.
        number = below.isNull() ? first.toInt() : below.toInt();
        break;
    }
    }
    // The first flag says that the low end was reached by First or Previous, the second that the
    // high end was reached by Last or Next. With 1, 2 and 5, Next from 2 passes false and true,
    // while Previous from 5 arrives at 2 and passes false twice.
    showPaging(move != Move::Last && move != Move::Next && number <= first.toInt(),
               move != Move::First && move != Move::Previous && number >= last.toInt());
    return number;
}

// After a load the label keeps its present text; otherwise it shows the company's number, not its
// position in the list.
void CompanyMast::showPlace(After after)
{
    if (after == After::Load)
        return;
    RecNo->setText(shownId() == 0 ? NoRecord : QStringLiteral("Record : ") + QString::number(shownId()));
}

// Opens the whole table again and returns to the company that was shown. Its number is noted
// before the reopening, and if another user has deleted it in the meantime the first company is
// shown instead.
void CompanyMast::refreshClick()
{
    Hourglass busy;
    try {
        if (companies_.recordCount() > 0) {
            const long noted = shownId();
            companies_.open(QStringLiteral("Select * from mycomp order by AutoTrNo"), records());
            if (companies_.recordCount() == 0) {
                msgBox(QStringLiteral("Data Deleted By Other mUser"));
                return;
            }
            // A search that finds nothing ends past the last row, so eof() tells that the company
            // is no longer there.
            companies_.find(QStringLiteral("AutoTrNo = ") + QString::number(noted));
            if (companies_.eof())
                firstClick();
            else
                moveToRecord(noted);
            msgBox(QStringLiteral("Refresh Data Completed !!!!!"));
        } else {
            companies_.open(QStringLiteral("Select * from mycomp order by AutoTrNo"), records());
            if (companies_.recordCount() > 0)
                firstClick();
            else
                msgBox(QStringLiteral("No Data Found"));
        }
    } catch (const DbError &e) {
        msgBox(e.words(), Msg::Information, Title);
    }
}

// ---- View, Print, Delete and Exit --------------------------------------------------------------

std::optional<long> CompanyMast::pickToView()
{
    companies_.requery();
    if (companies_.recordCount() == 0)
        return std::nullopt;
    LookupRequest request;
    request.query = QStringLiteral("SELECT Ac_Name as CompanyName,concat(ac_add1,'-',ac_add2,' ',ac_add3) AS `COMPANY "
                                   "ADDRESS` from MyComp");
    request.connection = masterDatabaseWord();
    request.keyColumn = QStringLiteral("CompanyName");
    request.title = QStringLiteral(" C O M P A N Y   M A S T E R");
    const std::optional<LookupPick> pick = openLookup(request, this);
    if (!pick || pick->result.isEmpty())
        return std::nullopt;
    // The lookup's key column is the name, so the pick comes back as a name and the number has to
    // be found through it. That relies on names not being repeated, which the duplicate check
    // watches over at entry.
    companies_.open(QStringLiteral("select * from mycomp where ac_name=") + SqlText::quote(pick->result), records());
    if (companies_.recordCount() == 0)
        return std::nullopt;
    return companies_.value(QStringLiteral("AutoTrNo")).toInt();
}

// ReportName is set and companies_ narrowed to the shown company before the hook runs, so both are
// ready when the report starts.
void CompanyMast::print()
{
    if (shownId() == 0)
        return;
    ReportName = QStringLiteral("Company");
    Open_Company_Row(shownId());
    if (showReport)
        showReport();
    else
        msgBox(QStringLiteral("The company print has no report yet."), Msg::Information, Title);
}

// Returns false, with the row untouched, when the open company still has books; otherwise deletes
// the row and reads companies_ again.
bool CompanyMast::removeRecord(long id)
{
    // The open company year's own books: a company with ledgers or vouchers stays.
    const QString code = QString::number(id).rightJustified(3, u'0');
    // The books are looked at only if the company to delete is the open one and the open year
    // database belongs to it. Number 7 is padded to "007", so YearDb must begin with "D007" in
    // either case; a number of more than three digits is used in full.
    if (CompNo == id && year_.isOpen() && YearDb.startsWith(u'D' + code, Qt::CaseInsensitive)) {
        // One row is enough to show that there are entries, hence the limit.
        const bool vouchers = !year_.fetch(QStringLiteral("Select autotrno from Mast_Tra limit 1")).rows.empty();
        const bool ledgers = !year_.fetch(QStringLiteral("Select autotrno from Master limit 1")).rows.empty();
        if (vouchers || ledgers) {
            msgBox(QStringLiteral("Transaction Records Exist.....Can't Delete....."));
            return false;
        }
    }
    runDocumentSave(records(), [&](DocumentSave &) {
        records().execute(QStringLiteral("delete from mycomp where AutoTrNo = ") + QString::number(id));
    });
    companies_.requery();
    return true;
}

// Picks the company to show once the row is gone; 0 means none is left. If 2 is deleted from 1, 2
// and 5, company 1 is shown; if 1 is deleted, nothing lies below it and the new minimum, 2, is
// shown.
long CompanyMast::shownAfterDelete(long deleted)
{
    // The company below the one deleted, else the first.
    const DbValue first = records().scalar(QStringLiteral("select min(autotrno) as a1  from mycomp"));
    if (first.isNull())
        return 0;
    const DbValue below =
        records().scalar(QStringLiteral("select max(autotrno) from mycomp where autotrno < ") + QString::number(deleted));
    return below.isNull() ? first.toInt() : below.toInt();
}

void CompanyMast::noneLeftAfterDelete()
{
    msgBox(NoRecordFound, Msg::Information, Title);
}

// Reads the shown company once more before leaving. An ordinary database error is reported and
// keeps the window open; a lost connection closes it without the chooser.
void CompanyMast::exitClick()
{
    CallMode = IsAdmin ? 14 : 13;
    const QString shown = shownId() == 0 ? QStringLiteral(" select * from mycomp")
                                         : QStringLiteral(" select * from mycomp where autotrno= ") + QString::number(shownId());
    try {
        readAgainAfterCut([&] { companies_.open(shown, records()); });
    } catch (const DbError &e) {
        if (!e.isConnectionLost()) {
            msgBox(e.words(), Msg::Information, Title);
            return;
        }
        // Leaving saves nothing (an Add keeps nothing until Save, and Exit is off
        // in an Edit), so the window is left without the server. The company and
        // year chooser reads the server: it is not shown.
        const ConnectionLoss *loss = e.loss();
        msgBox(QStringLiteral("The connection to the database server was lost as the window was being left: it was "
                              "left, and nothing of it was saved. The company and year chooser was not shown; Company "
                              "Set (F12) opens it.")
                   + notReachedWords(loss),
               Msg::Information, Title);
        accept();
        return;
    }
    // If years exist but the read did not give exactly one company, the window goes into an Add
    // instead of closing. That is so when the shown company has been deleted, or when none is
    // shown and the table holds no row or several.
    if (yearRows_ > 0 && companies_.recordCount() != 1) {
        addClick();
        return;
    }
    // The window is accepted before the chooser is called, so the chooser does not open from a
    // window still in use.
    accept();
    if (showChooser)
        showChooser();
}
