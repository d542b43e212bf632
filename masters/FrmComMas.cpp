/*
 * Runs one modal editing grid for several tables, the table and its query coming from a hand-over
 * that load reads. Rows go from the database into cells_, the array behind the grid. Edits, added
 * rows and lookups change that array, and deletions also note ids in deletedIds_; saveRows passes
 * both to saveComMasRows. showModal gives the order needed: construct, load, then exec, because
 * the layout, the write connection and the save all depend on what load reads. The table name
 * decides which rows may be added, which cells have a lookup and which checks an edit meets.
 */
#include "FrmComMas.h"

#include "common/ColorScheme.h"
#include "common/FormColors.h"
#include "common/GridRoutines.h"
#include "common/FormState.h"
#include "common/Gates.h"
#include "common/Globals.h"
#include "common/ReadAgain.h"
#include "common/RecordLookups.h"
#include "common/TextLimits.h"
#include "lookup/LookupHandover.h"
#include "masters/DatabaseWords.h"
#include "masters/ComMasBalance.h"
#include "masters/ComMasEditing.h"
#include "masters/ComMasSave.h"
#include "platform/MessageLayer.h"
#include "platform/controls/Frame.h"
#include "platform/controls/CommandButton.h"
#include "platform/controls/KeyCodes.h"
#include "platform/controls/Label.h"
#include "platform/controls/LineGrid.h"
#include "platform/controls/Twips.h"
#include "platform/db/FieldTypes.h"

#include <QApplication>
#include <QCursor>
#include <QFontMetrics>
#include <QFrame>
#include <QHeaderView>
#include <QMenu>

#include <algorithm>

namespace {

// The design widths are in twips, 1440 to the inch. applySizes falls back on them when the layout
// gives no sizes of its own for the grid's total width.
constexpr int DesignWidth = 11295;
constexpr int DesignHeight = 7455;
constexpr int DesignGridWidth = 11295;
constexpr int DesignTitleWidth = 11310;
constexpr int DesignShape1Width = 11295;
constexpr int DesignShape2Width = 11295;
constexpr int DesignShape3Width = 11535;
// Save and Exit at the foot, side by side.
constexpr int ButtonTop = 6660, ButtonWidth = 1200, ButtonHeight = 480, ButtonGap = 120;
// The leftmost place of Save in a wide window; placeButtons moves it further left when the window
// is too narrow.
constexpr int DesignSaveLeft = 4200;

// Changes the width alone and keeps the height in pixels. The null test matters because applySizes
// passes the result of findChild, which is null when no frame has that name.
void setWidthTwips(QWidget *w, int twips)
{
    if (w)
        w->resize(Twips::toPixels(twips), w->height());
}

// The hourglass for the length of a scope.
struct WaitCursor {
    // Qt keeps override cursors on a stack, so each set needs its restore. Tying the pair to a
    // scope keeps them matched when a database call throws, and lets one wait sit inside another.
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
};

}  // namespace

// One column number for the whole run of the program, shared by every window of this class and
// returned by reference so that callers can assign to it. It can outlive the grid it was taken
// from, so users of it compare it with the current column count first.
int &FrmComMas::SearchCol()
{
    static int column = 0;
    return column;
}

// The last text searched for, kept between windows like the search column. It is offered again as
// the default of the next Find, and an empty text makes Find Next do nothing.
QString &FrmComMas::FindText()
{
    static QString text;
    return text;
}

// Builds the controls and connections without reading any rows. The table is not known until load,
// so widths and button places set here are provisional and applySizes sets them again.
FrmComMas::FrmComMas(Connection &master, Connection &year, QWidget *parent)
    : Form(parent), master_(master), year_(year)
{
    setObjectName(QStringLiteral("FrmComMas"));
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setModal(true);
    setKeyPreview(true);
    setSizeTwips(DesignWidth, DesignHeight);

    // Sibling widgets made later lie above earlier ones, so each box shape is made before the
    // title, grid or buttons that stand on it.
    makeBoxShape(QStringLiteral("Shape1"), this, 0, 0, DesignShape1Width, 600);
    LblTitle = add<Label>(QStringLiteral("LblTitle"));
    LblTitle->setTag(QStringLiteral("T"));
    LblTitle->setAlignment(Qt::AlignCenter);
    QFont titleFont(QStringLiteral("Verdana"), 14);
    titleFont.setBold(true);
    LblTitle->setFont(titleFont);
    LblTitle->setGeometryTwips(0, 60, DesignTitleWidth, 480);
    makeBoxShape(QStringLiteral("Shape2"), this, 0, 630, DesignShape2Width, 5880);

    grid_ = add<LineGrid>(QStringLiteral("TDB1"));
    grid_->setGeometryTwips(0, 660, DesignGridWidth, 5820);

    makeBoxShape(QStringLiteral("Shape3"), this, 0, 6540, DesignShape3Width, 900);
    LblHelpKey = add<Label>(QStringLiteral("LblHelpKey"));
    LblHelpKey->setText(QStringLiteral("*  Press F10 For Help"));
    LblHelpKey->setGeometryTwips(240, 6780, 3000, 330);
    LblHelpKey->hide();
    CmdSave = add<CommandButton>(QStringLiteral("CmdSave"));
    CmdSave->setText(QStringLiteral("&Save"));
    CmdCancel = add<CommandButton>(QStringLiteral("CmdCancel"));
    CmdCancel->setText(QStringLiteral("E&xit"));
    placeButtons(DesignWidth);

    ask_ = new QMenu(QStringLiteral("Ask"), this);
    ask_->setObjectName(QStringLiteral("ask"));
    QAction *findAction = ask_->addAction(QStringLiteral("&Find"));
    findAction->setObjectName(QStringLiteral("find"));
    findAction->setShortcut(QKeySequence(Qt::Key_F3));
    QAction *nextAction = ask_->addAction(QStringLiteral("Find &Next"));
    nextAction->setObjectName(QStringLiteral("findNext"));
    nextAction->setShortcut(QKeySequence(Qt::Key_F4));
    connect(findAction, &QAction::triggered, this, &FrmComMas::find_Click);
    connect(nextAction, &QAction::triggered, this, &FrmComMas::findNext_Click);

    connect(CmdSave, &QPushButton::clicked, this, [this] { CmdSave_Click(); });
    connect(CmdCancel, &QPushButton::clicked, this, &FrmComMas::CmdCancel_Click);
    // A close from outside (the window manager's, the main window's) asks, as Exit
    // does, whether to save the rows changed, rather than dropping them unasked.
    setExit([this] { CmdCancel_Click(); });
    // Escape is taken at the form, whichever control has the focus, and goes through askToLeave.
    // Setting keyCode to 0 marks the key as used.
    connect(this, &Form::keyDown, this, [this](int &keyCode, int) {
        if (keyCode == KeyCode::Escape) {
            keyCode = 0;
            askToLeave();
        }
    });
    connect(grid_, &LineGrid::keyDown, this, &FrmComMas::onKeyDown);
    connect(grid_, &LineGrid::keyPress, this, &FrmComMas::onKeyPress);
    connect(grid_, &LineGrid::change, this, [this] {
        if (grid_->currentColumn() == 1)
            enteredCode_ = grid_->column(1)->value().toString();
    });
    connect(grid_, &LineGrid::rowColChange, this, &FrmComMas::onRowColChange);
    connect(grid_, &LineGrid::beforeColUpdate, this, &FrmComMas::onBeforeColUpdate);
    connect(grid_, &LineGrid::afterColUpdate, this, &FrmComMas::onAfterColUpdate);
    connect(grid_, &LineGrid::headClick, this, &FrmComMas::onHeadClick);
    connect(grid_, &LineGrid::gotFocus, this, [this] { grid_->setMarqueeStyle(LineGrid::MarqueeStyle::HighlightCell); });
    // An edit still open when the focus goes elsewhere is written to its cell instead of staying
    // in the editor.
    connect(grid_, &LineGrid::lostFocus, this, [this] {
        grid_->commitPendingEdit();
        grid_->setMarqueeStyle(LineGrid::MarqueeStyle::DottedCellBorder);
    });
}

// The grid is a child widget, deleted by the base class after this class's members are gone.
// Without this call it would still point at cells_ while being torn down.
FrmComMas::~FrmComMas()
{
    grid_->setArray(nullptr);
}

// The window lives on the stack and exec blocks until it is left. When there is nothing to show,
// done is called by hand, because exec never runs and the hand-over must still be given back.
void FrmComMas::showModal(Connection &master, Connection &year)
{
    FrmComMas window(master, year, TheMainWindow);
    window.load();
    if (window.nothingToShow()) {
        msgBox(QStringLiteral("No Record Exists.."), Msg::OkOnly);
        window.done(QDialog::Rejected);
        return;
    }
    if (TheMainWindow)
        Center_Form(&window);
    window.exec();
}

// Must run once before the window is shown. The hand-over is read first, as both connections, the
// title and the row query are chosen from it.
void FrmComMas::load()
{
    // Save starts hidden and appears after F10, a confirmed delete, or Enter or Escape typed in
    // the grid. Its visibility is also state: CmdCancel_Click asks about saving when the button
    // can be seen, even if dirty_ is false.
    Set_Form_Colors(this, true, false, false, nullptr, false);
    CmdSave->hide();
    WaitCursor wait;
    in_ = ComMasInputs::fromHandOver();
    // The rows' saves run on the connection of their table: a save it left not
    // known is found out there, and let go there when the window is left.
    Connection &write = connectionFor(comMasWriteConnection(in_), master_, year_);
    pending_.setConnection(&write);
    // Saved again over a save never to be found out: the first row it added,
    // by the key its unit noted, stored already.
    pending_.setStoredCheck([this, &write](const QString &note) {
        // The note is the new row's id as text. An empty or unreadable note converts to 0, which
        // is answered as not stored without asking the database.
        const long long id = note.toLongLong();
        return id != 0
               && write.scalar(QStringLiteral("select count(*) from ") + in_.comTable
                               + QStringLiteral(" where autotrno = ") + QString::number(id))
                          .toLongLong()
                      > 0;
    });
    LblTitle->setText(comMasTitle(in_));
    readRows();
}

// Loads the table afresh and drops what the window knew of unsaved work: the deleted ids and the
// changed mark. Calling it with edits pending would lose them, so after load it is used just when
// the save proves to be stored already.
void FrmComMas::readRows()
{
    ResultData data = connectionFor(comMasReadConnection(in_), master_, year_).fetch(in_.gridSql);
    fields_ = data.fields;
    noRows_ = data.rows.empty();
    deletedIds_.clear();
    dirty_ = false;

    // The balance grid has its own cell filling and its own layout, so the general path below is
    // skipped.
    if (isBalanceGrid(in_.comTable)) {
        ComMasBalance::fillCells(cells_, data);
        Grid_Setting1();
        return;
    }
    cells_.clear();
    const int columns = int(fields_.size());
    // An empty table still gets one row of empty strings, so the operator has a line to type on.
    // noRows_ stays true, which is how Grid_Setting knows to stamp that row.
    if (noRows_) {
        cells_.resize(1, columns);
        for (int c = 0; c < columns; ++c)
            cells_.setValue(0, c, QString());
    } else {
        cells_.resize(int(data.rows.size()), columns);
        for (int r = 0; r < int(data.rows.size()); ++r)
            for (int c = 0; c < columns; ++c)
                cells_.setValue(r, c, data.rows[size_t(r)][size_t(c)]);
    }
    Grid_Setting();
}

// An empty balance grid is the one case where the window does not open; another empty table is
// shown with its blank row.
bool FrmComMas::nothingToShow() const
{
    return isBalanceGrid(in_.comTable) && noRows_;
}

// Measures at most the first 200 rows, so a large table does not slow the opening; a longer text
// further down may be cut off until the column is widened. A column past the field list has no
// heading and is measured by its cells. The margin is 12 pixels, added before the change to twips.
int FrmComMas::contentWidth(int column) const
{
    // The widest of the heading and the cells of the first rows, with a margin.
    const QFontMetrics metrics(grid_->font());
    int widest = metrics.horizontalAdvance(column < int(fields_.size()) ? fields_[size_t(column)].name : QString());
    const int rows = qMin(cells_.rowCount(), 200);
    for (int r = 0; r < rows; ++r)
        widest = qMax(widest, metrics.horizontalAdvance(cells_.value(r, column).toString()));
    return Twips::fromPixels(widest + 12);
}

// A caption may run over several lines, so the widest line counts and not the whole text. For
// "Unit" above "Code" the result is the wider of the two words plus 12 pixels.
int FrmComMas::headingWidth(const QString &caption) const
{
    const QFontMetrics metrics(grid_->horizontalHeader()->font());
    int widest = 0;
    for (const QString &line : caption.split(u'\n'))
        widest = qMax(widest, metrics.horizontalAdvance(line.trimmed()));
    return Twips::fromPixels(widest + 12);
}

// Needs fields_ and cells_ filled already, since the layout calls contentWidth for its columns.
// The sizes come last of the three steps because they depend on the layout's total width.
void FrmComMas::Grid_Setting()
{
    QStringList names;
    for (const FieldInfo &f : fields_)
        names << f.name;
    layout_ = comMasGridLayout(in_.comTable, names, [this](int c) { return contentWidth(c); });
    applyLayout();
    applySizes(comMasSizesFor(layout_.widthTotal));

    // An empty table's blank row carries the audit stamps of the user adding it.
    if (noRows_ && layout_.addUserCol != 99) {
        // One moment is taken for both stamps, so the added and edited times of the row are equal.
        // An addUserCol of 99 means that the table has no audit columns; the other stamp columns
        // are tested one by one, a negative number meaning absent.
        const DbValue now(QDateTime::currentDateTime());
        cells_.setValue(0, layout_.addUserCol, DbValue(int(UserId)));
        if (layout_.editUserCol >= 0)
            cells_.setValue(0, layout_.editUserCol, DbValue(int(UserId)));
        if (layout_.addDateTimeCol >= 0)
            cells_.setValue(0, layout_.addDateTimeCol, now);
        if (layout_.editDateTimeCol >= 0)
            cells_.setValue(0, layout_.editDateTimeCol, now);
    }
    grid_->refresh();
    grid_->setMarqueeStyle(LineGrid::MarqueeStyle::HighlightCell);
    grid_->setAllowUpdate(true);
    // The item openings change items the item master made; the grid adds none.
    grid_->setAllowAddNew(in_.comTable != QLatin1String("ItemMaster"));
}

// The balance grid's counterpart of Grid_Setting. It puts no audit stamps on a blank row, because
// an empty balance grid is not shown.
void FrmComMas::Grid_Setting1()
{
    QStringList names;
    for (const FieldInfo &f : fields_)
        names << f.name;
    layout_ = comMasBalanceLayout(names, [this](int c) { return contentWidth(c); });
    applyLayout();
    applySizes(comMasBalanceSizesFor(layout_.widthTotal));
    grid_->refresh();
    grid_->setMarqueeStyle(LineGrid::MarqueeStyle::HighlightCell);
    grid_->setAllowUpdate(true);
    // Every row of this grid is a ledger of the marked groups; a row added at the
    // foot would have no ledger behind it.
    grid_->setAllowAddNew(false);
}

// Binds the array first and then shapes the columns from layout_, so it must follow the filling of
// cells_ and the making of the layout. It runs again whenever readRows does.
void FrmComMas::applyLayout()
{
    grid_->setArray(&cells_);
    // Going through zero has the columns built anew, so settings from an earlier reading do not
    // carry over.
    grid_->setColumnCount(0);
    grid_->setColumnCount(cells_.columnCount());
    grid_->reBind();
    LblHelpKey->setVisible(layout_.showHelpKey);
    for (int i = 0; i < int(layout_.columns.size()) && i < grid_->columnCount(); ++i) {
        const ComMasColumn &shape = layout_.columns[size_t(i)];
        GridColumn *col = grid_->column(i);
        col->setCaption(shape.caption);
        // A heading the layout renamed ("Unit Code" over the column code) may be
        // wider than the contents the column was sized to: the column takes it whole.
        col->setWidth(std::max(shape.width, headingWidth(shape.caption)));
        col->setVisible(shape.visible);
        col->setLocked(shape.locked);
        col->setNumberFormat(shape.numberFormat);
        col->setAlignment(shape.alignment);
        col->setMaxLength(maxLengthOf(i, shape.maxLength));
        col->setDefaultValue(shape.defaultValue);
        col->setAllowSizing(true);
        // This presentation is read back later: onKeyPress toggles such a cell with the space bar,
        // onBeforeColUpdate skips its number check, and saveRows reports the column as a check
        // box. A value list filled below sets the presentation back to Normal.
        if (shape.checkBox)
            col->valueItems().setPresentation(ValueItems::Presentation::CheckBox);
        switch (shape.valueList) {
        case ComMasValueList::LedgerCodes:
            Fill_Ledger_Value_List(i);
            break;
        case ComMasValueList::GroupNames:
            Fill_Group_Value_List(i);
            break;
        case ComMasValueList::PartyNames:
            Fill_Party_List(i);
            break;
        case ComMasValueList::None:
            break;
        }
    }
    // The layout's starting column is used just when the grid has it, as a query may return fewer
    // columns than the layout expects.
    if (layout_.currentColumn < grid_->columnCount())
        grid_->setCurrentCell(0, layout_.currentColumn);
}

// Returns the tighter of the layout's limit and the database column's, where a layout limit of 0
// or less sets none. With a column that holds 30, a layout limit of 10 stays 10, while 50 or 0
// gives 30. Where the database limit is not known, the layout's stands.
int FrmComMas::maxLengthOf(int column, int layoutLimit)
{
    // A text cell takes no more characters than its column holds, so that what is
    // typed is what is stored; the balance grid's columns come from a join.
    if (isBalanceGrid(in_.comTable) || column >= int(fields_.size()) || !FieldTypes::isText(fields_[size_t(column)].type))
        return layoutLimit;
    const std::optional<int> held = TextLimits::limitOf(connectionFor(comMasWriteConnection(in_), master_, year_),
                                                        in_.comTable, fields_[size_t(column)].name);
    if (!held || (layoutLimit > 0 && layoutLimit <= *held))
        return layoutLimit;
    return *held;
}

// Sets widths and leaves the design height alone. The buttons are placed last because their
// position follows from the window width chosen here.
void FrmComMas::applySizes(const std::optional<ComMasSizes> &sizes)
{
    const ComMasSizes s = sizes.value_or(ComMasSizes{DesignWidth, DesignGridWidth, DesignTitleWidth, DesignShape1Width,
                                                     DesignShape2Width, DesignShape3Width});
    setSizeTwips(s.window, DesignHeight);
    setWidthTwips(grid_, s.grid);
    setWidthTwips(LblTitle, s.title);
    setWidthTwips(findChild<QFrame *>(QStringLiteral("Shape1")), s.shape1);
    setWidthTwips(findChild<QFrame *>(QStringLiteral("Shape2")), s.shape2);
    setWidthTwips(findChild<QFrame *>(QStringLiteral("Shape3")), s.shape3);
    placeButtons(s.window);
}

// At the full width of 11295 the right-hand limit is 11295 - 2400 - 240 = 8655, so Save stays at
// 4200 and Exit stands at 5520. In a window of 6000 the limit is 3360: Save moves there, Exit goes
// to 4680 and ends at 5880, 120 short of the edge.
void FrmComMas::placeButtons(int windowWidth)
{
    // The buttons keep their places while the window is wide enough; the window of
    // a narrow grid brings them in, Exit a gap from its right edge.
    const int left = std::min(DesignSaveLeft, windowWidth - 2 * ButtonWidth - 2 * ButtonGap);
    CmdSave->setGeometryTwips(left, ButtonTop, ButtonWidth, ButtonHeight);
    CmdCancel->setGeometryTwips(left + ButtonWidth + ButtonGap, ButtonTop, ButtonWidth, ButtonHeight);
}

namespace {

// Each row must give the stored id first and the text shown for it second. With no rows the column
// is left as it was, without translation or a restriction to the list.
void fillList(LineGrid *grid, int column, const ResultData &rows)
{
    if (rows.rows.empty() || column >= grid->columnCount())
        return;
    ValueItems &items = grid->column(column)->valueItems();
    items.clear();
    items.setTranslate(true);
    items.setPresentation(ValueItems::Presentation::Normal);
    // The cell holds a ledger's or a group's id, picked with F10: what is typed there
    // takes the row whose code or name it is, and nothing else changes the id.
    items.setLimitedToList(true);
    for (const auto &row : rows.rows)
        items.add(row[0].toString(), row[1].toString());
    // An id of 0 stands for nothing chosen. Listing it with an empty text shows the cell blank and
    // keeps 0 acceptable in a column limited to its list.
    items.add(QStringLiteral("0"), QString());
}

}  // namespace

// This list and the party list read the same table in the year database, one showing the code and
// the other the name. The group list comes from the master database, so the connection must not be
// swapped.
void FrmComMas::Fill_Ledger_Value_List(int column)
{
    fillList(grid_, column, year_.fetch(QStringLiteral("select autotrno,ac_code from Master")));
}

void FrmComMas::Fill_Group_Value_List(int column)
{
    fillList(grid_, column, master_.fetch(QStringLiteral("select autotrno,Ct_Name from Category")));
}

void FrmComMas::Fill_Party_List(int column)
{
    // The ledgers are the open year's: they live in the year database.
    fillList(grid_, column, year_.fetch(QStringLiteral("Select Autotrno,Ac_Name from Master")));
}

// Sets the mark that makes Exit ask about saving; it does not bring up the Save button.
void FrmComMas::markChanged()
{
    dirty_ = true;
}

// Tells the caller whether the rows are stored, which CmdCancel_Click needs before it may close.
// The result starts false and is set by the callback that runs: the first reports what saveRows
// returned, the second rereads the table and counts as saved.
bool FrmComMas::CmdSave_Click()
{
    bool saved = false;
    pending_.press([&] { saved = saveRows(); },
                   [&](long) {
                       readRows();
                       saved = true;
                   });
    return saved;
}

// The open editor is committed first, or the last value typed would be missing from cells_. On
// failure dirty_ is left alone, so leaving still asks about the changes.
bool FrmComMas::saveRows()
{
    grid_->commitPendingEdit();
    ComMasSaveInput save;
    save.comTable = in_.comTable;
    save.comCheckCol = in_.comCheckCol;
    save.userId = UserId;
    save.masterDb = MasterDbName;
    save.company = CompNo;
    save.now = QDateTime::currentDateTime();
    save.fields = fields_;
    // Captions and check box marks are gathered in grid column order, so the save can match them
    // to the cells by position.
    for (int i = 0; i < grid_->columnCount(); ++i) {
        save.captions << grid_->column(i)->caption();
        save.checkBoxes.push_back(grid_->column(i)->valueItems().presentation() == ValueItems::Presentation::CheckBox);
    }
    ComMasSaveResult result;
    {
        // The inner scope ends the hourglass before the focus goes back to the grid.
        WaitCursor wait;
        result = saveComMasRows(connectionFor(comMasWriteConnection(in_), master_, year_), save, cells_, deletedIds_);
    }
    // A refused save may name the cell at fault, and the cursor is put there. A negative row means
    // that no single cell is to blame, so the cursor stays.
    if (!result.saved) {
        if (result.row >= 0)
            grid_->setCurrentCell(result.row, result.column);
        grid_->setFocus();
        return false;
    }
    grid_->reBind();
    dirty_ = false;
    return true;
}

// The commit comes before the test because it can itself set dirty_, through onBeforeColUpdate.
// Answering No leaves without saving.
void FrmComMas::CmdCancel_Click()
{
    grid_->commitPendingEdit();
    if (CmdSave->isVisible() || dirty_) {
        const int answer = msgBox(QStringLiteral(" Do You Want To Save Record "), Msg::YesNo + Msg::Question,
                                  QStringLiteral(" Save Entry ?"));
        // A save stopped by a check keeps the window open, so that the rows the
        // operator typed are not lost.
        if (answer == Msg::Yes && !CmdSave_Click())
            return;
    }
    handBackComMas(true);
    done(QDialog::Accepted);
}

// The second button, No, is the default, so pressing Enter by reflex keeps the window open. Yes
// goes on to CmdCancel_Click, which may ask its own question about saving.
void FrmComMas::askToLeave()
{
    const int answer = msgBox(QStringLiteral("Do You want to exit ?"), Msg::YesNo + Msg::Question + Msg::DefaultButton2,
                              QStringLiteral("VELMOR Message"));
    if (answer == Msg::Yes)
        CmdCancel_Click();
}

void FrmComMas::done(int result)
{
    // Leaving can reach this method by several paths, so the flag lets the hand-back and the
    // clearing up run once.
    if (!unloaded_) {
        unloaded_ = true;
        handBackComMas(false);
        if (in_.comTable == QLatin1String("unitmast")) {
            // The blank units are swept on the session made again where the sweep
            // met a lost connection; where it cannot be made yet, at the next leaving.
            try {
                readAgainAfterCut([this] { year_.execute(QStringLiteral("delete from unitmast where code is null or code= '0'")); });
            } catch (const DbError &e) {
                if (!e.isConnectionLost())
                    throw;
            }
        }
    }
    Form::done(result);
}

void FrmComMas::find_Click()
{
    const int col = SearchCol();
    const QString caption = col < grid_->columnCount() ? grid_->column(col)->caption() : QString();
    const QString answer = inputBox(QStringLiteral("Enter Value To Find ") + caption, QStringLiteral("Find"), FindText());
    // A cancelled box gives a null string, which empties the remembered text. Find Next then does
    // nothing until a new text is entered.
    FindText() = answer.isNull() ? QString() : answer;
    if (FindText().isEmpty())
        return;
    if (col >= grid_->columnCount())
        return;
    grid_->setCurrentColumn(col);
    if (col < int(fields_.size()) && comMasFindSelectsColumn(fields_[size_t(col)].name)) {
        // A group column is not searched: the column is marked for the operator.
        grid_->clearSelectedRows();
        for (int r = 0; r < cells_.rowCount(); ++r)
            grid_->addSelectedRow(r);
        return;
    }
    grid_->clearSelectedRows();
    Search_String(QStringLiteral("MAIN"));
}

void FrmComMas::findNext_Click()
{
    if (!FindText().isEmpty())
        Search_String(QStringLiteral("NEXT"));
}

// "NEXT" starts below the current row and another word starts at the top. With 10 rows, a miss
// from row 4 puts the cursor on row 9, the last. A further Find Next starts at 10, which is past
// the end, so the cursor stays and the message is shown again.
void FrmComMas::Search_String(const QString &direction)
{
    const int col = SearchCol();
    if (col >= grid_->columnCount())
        return;  // the column kept from another table's grid is not in this one
    const int start = direction == QLatin1String("NEXT") ? grid_->currentRow() + 1 : 0;
    const int rows = cells_.rowCount();
    // The comparison uses the text the grid gives for a cell and not the value in cells_, which
    // for a ledger or group column is an id.
    const int found = comMasFindRow(rows, start, FindText(), [&](int r) { return grid_->cellText(r, col); });
    if (found >= 0) {
        grid_->setCurrentCell(found, col);
    } else {
        if (start < rows)
            grid_->setCurrentCell(rows - 1, col);
        msgBox(QStringLiteral("Not Found ......!"), Msg::Critical);
    }
    grid_->setCurrentColumn(col);
}

void FrmComMas::onKeyDown(int &keyCode, int shift)
{
    // In these grids the rows belong to records made elsewhere, so Insert and Delete are ignored.
    const bool fixedRows = isBalanceGrid(in_.comTable) || in_.comTable == QLatin1String("ItemMaster");
    switch (keyCode) {
    case KeyCode::F3:
        SearchCol() = grid_->currentColumn();
        find_Click();
        break;
    case KeyCode::F4:
        findNext_Click();
        break;
    case KeyCode::Insert:
        if (!fixedRows)
            addRow();
        break;
    case KeyCode::Delete:
        // While a cell is being edited, Delete belongs to its text and must not remove the row.
        if (!fixedRows && !grid_->editActive())
            deleteRow();
        break;
    case KeyCode::Return:
        // Enter on an empty group cell of a ledger opens the lookup, as F10 does; a filled cell is
        // left alone.
        if (in_.comTable == QLatin1String("Master") && grid_->currentColumn() == 4
            && cells_.value(grid_->currentRow(), 4).toString().trimmed().isEmpty())
            lookupCell();
        break;
    case KeyCode::F10:
        CmdSave->show();
        lookupCell();
        break;
    default:
        break;
    }
}

// Appends straight to cells_, so the grid must be bound again before the cursor can go to the new
// row. The open edit is committed first, while its row is still the current one. A column without
// a default gets an empty string in place of null.
void FrmComMas::addRow()
{
    if (!Chk_Rights(master_, YearContext::current().user, QStringLiteral("1.8.1")))
        return;
    grid_->commitPendingEdit();
    const int row = cells_.appendRow();
    for (int c = 0; c < grid_->columnCount() && c < cells_.columnCount(); ++c)
        cells_.setValue(row, c, grid_->column(c)->defaultValue().isNull() ? DbValue(QString()) : grid_->column(c)->defaultValue());
    if (layout_.addUserCol != 99) {
        const DbValue now(QDateTime::currentDateTime());
        cells_.setValue(row, layout_.addUserCol, DbValue(int(UserId)));
        if (layout_.editUserCol >= 0)
            cells_.setValue(row, layout_.editUserCol, DbValue(int(UserId)));
        if (layout_.addDateTimeCol >= 0)
            cells_.setValue(row, layout_.addDateTimeCol, now);
        if (layout_.editDateTimeCol >= 0)
            cells_.setValue(row, layout_.editDateTimeCol, now);
    }
    grid_->reBind();
    grid_->setCurrentRow(row);
    markChanged();
}

void FrmComMas::deleteRow()
{
    if (msgBox(QStringLiteral("Are You sure to Delete this Record.. ? "), Msg::YesNo + Msg::Question) != Msg::Yes)
        return;
    CmdSave->show();
    if (!Chk_Rights(master_, YearContext::current().user, QStringLiteral("1.8.3")))
        return;
    const int row = grid_->currentRow();
    if (row < 0 || row >= cells_.rowCount())
        return;
    // Column 0 holds the row's key. A stored row with key 17 adds 17 to deletedIds_, and the
    // database row stays until the save. A row not stored yet has an empty key and simply leaves
    // the grid.
    const QString key = cells_.value(row, 0).toString().trimmed();
    if (!key.isEmpty()) {
        bool ok = false;
        const long long id = key.toLongLong(&ok);
        if (ok)
            deletedIds_.push_back(id);
    }
    grid_->deleteCurrentRow();
    grid_->refresh();
    markChanged();
}

// Works for the group of a ledger, the two ledger columns of EntryType and the ledger of INVTAX;
// in another cell it returns without a message. The connection word must match the table queried:
// groups are in the master database, ledgers in the year's.
void FrmComMas::lookupCell()
{
    const int col = grid_->currentColumn();
    const int row = grid_->currentRow();
    QString query, title, connection;
    int mode = 0;
    if (in_.comTable == QLatin1String("Master") && col == 4) {
        query = QStringLiteral("Select autotrno,Ct_Code,Ct_Name From Category");
        title = QStringLiteral("Group Help");
        connection = masterDatabaseWord();
        mode = 1;
    } else if (in_.comTable == QLatin1String("EntryType") && (col == 3 || col == 4)) {
        query = QStringLiteral("Select autotrno,AC_CODE,AC_NAME From Master");
        title = QStringLiteral("Ledger Master");
        connection = yearDatabaseWord();
        mode = 2;
    } else if (in_.comTable == QLatin1String("INVTAX") && col == 2) {
        query = QStringLiteral("Select autotrno,AC_CODE,AC_NAME From Master");
        title = QStringLiteral("Help Of Ledger Master With Ledger Account Code/Name");
        connection = yearDatabaseWord();
        mode = 2;
    } else {
        return;
    }
    if (row < 0)
        return;
    grid_->commitPendingEdit();
    LookupRequest request;
    request.query = query;
    request.keyColumn = QStringLiteral("autotrno");
    request.title = title;
    request.connection = connection;
    request.mode = mode;
    const std::optional<LookupPick> pick = openLookup(request, QApplication::activeWindow());
    const QString chosen = pick ? pick->result.trimmed() : QString();
    // A cancelled lookup and an empty pick are treated alike, and the cell keeps its value.
    if (chosen.isEmpty())
        return;
    // A lookup from the add line gives the grid a row of its own first.
    int target = row;
    // With 12 rows, numbered 0 to 11, the add line is row 12, which cells_ does not hold until it
    // is appended here.
    if (target >= cells_.rowCount()) {
        target = cells_.appendRow();
        for (int c = 0; c < cells_.columnCount(); ++c)
            cells_.setValue(target, c, grid_->column(c)->defaultValue().isNull() ? DbValue(QString()) : grid_->column(c)->defaultValue());
        grid_->reBind();
    }
    // The pick is written to the array and not through the grid's editor, so the edit stamp and
    // the changed mark are set here.
    cells_.setValue(target, col, DbValue(chosen));
    stampEdit(target);
    grid_->refresh();
    grid_->setCurrentCell(target, col);
    markChanged();
}

void FrmComMas::onKeyPress(int &keyAscii)
{
    const int col = grid_->currentColumn();
    const int row = grid_->currentRow();
    if (col >= 0 && col < grid_->columnCount()
        && grid_->column(col)->valueItems().presentation() == ValueItems::Presentation::CheckBox
        && keyAscii == KeyCode::Space && row >= 0 && row < cells_.rowCount()) {
        // The space bar toggles the cell: 0 becomes 1, and a number other than 0 becomes 0.
        const bool isZero = cells_.value(row, col).toDecimal().isZero();
        cells_.setValue(row, col, DbValue(isZero ? 1 : 0));
        grid_->refresh();
        markChanged();
    }
    // This test stands before the filter below, which may set keyAscii to 0 and so hide which key
    // was pressed.
    if (keyAscii == KeyCode::Escape || keyAscii == KeyCode::Return)
        CmdSave->show();
    if (col >= 0 && col < int(fields_.size()) && !comMasKeyPasses(fields_[size_t(col)].type, keyAscii))
        keyAscii = 0;
}

// The value noted is what onAfterColUpdate puts back when a code just typed turns out to be a
// duplicate.
void FrmComMas::onRowColChange(int, int)
{
    // Moving onto a row only notes the cell's value: it changes nothing in it.
    const int row = grid_->currentRow();
    const int col = grid_->currentColumn();
    cellOldValue_ = cells_.value(row, col);
}

// Renews the editing user and time but leaves the stamps of the adding user alone. It does nothing
// for a table without audit columns or for a row that cells_ does not hold, such as the add line.
void FrmComMas::stampEdit(int row)
{
    if (layout_.addUserCol == 99 || row < 0 || row >= cells_.rowCount())
        return;
    if (layout_.editUserCol >= 0)
        cells_.setValue(row, layout_.editUserCol, DbValue(int(UserId)));
    if (layout_.editDateTimeCol >= 0)
        cells_.setValue(row, layout_.editDateTimeCol, DbValue(QDateTime::currentDateTime()));
}

// Runs before the grid stores a typed value. A refusal sets cancel and returns ahead of stampEdit
// and markChanged, so it leaves no trace in the row.
void FrmComMas::onBeforeColUpdate(int column, const DbValue &, bool &cancel)
{
    // The right to change is asked first, so that a refused change leaves the
    // row, its balances and its stamps as they were.
    if (!Chk_Rights(master_, YearContext::current().user, QStringLiteral("1.8.2"))) {
        cancel = true;
        return;
    }
    const int row = grid_->currentRow();
    GridColumn *col = grid_->column(column);
    if (isBalanceGrid(in_.comTable) && column == ComMasBalance::Opening) {
        const auto opening =
            ComMasBalance::typedOpening(col->value().toString(), cells_.value(row, ComMasBalance::CrDr).toString());
        if (!opening) {
            msgBox(QStringLiteral("Enter A Number In ") + col->caption(), Msg::Information, QStringLiteral("Velmor Technology"));
            cancel = true;
            return;
        }
        // The figure as understood replaces the text typed, so the grid stores the same number
        // that applyOpening uses for the rest of the row.
        col->setValue(DbValue(*opening));
        ComMasBalance::applyOpening(cells_, row, *opening);
    } else if (!isBalanceGrid(in_.comTable) && column < int(fields_.size())
               && FieldTypes::isNumber(fields_[size_t(column)].type)
               && col->valueItems().presentation() != ValueItems::Presentation::CheckBox) {
        // onKeyPress judges one key at a time, so the whole text is parsed here. An empty cell
        // passes.
        const QString typed = col->value().toString().trimmed();
        if (!typed.isEmpty() && !Decimal::parse(typed)) {
            msgBox(QStringLiteral("Enter A Number In ") + col->caption().trimmed(), Msg::Information,
                   QStringLiteral("Velmor Technology"));
            cancel = true;
            return;
        }
    }
    if (row < cells_.rowCount())
        stampEdit(row);
    if (in_.comTable == QLatin1String("INVTAX") && row < cells_.rowCount()) {
        const QString key = cells_.value(row, 0).toString().trimmed();
        bool ok = false;
        const long long id = key.toLongLong(&ok);
        // A row not stored yet has an empty key, the conversion fails and no statement is sent.
        if (ok && id > 0)
            year_.execute(QStringLiteral("Update INVTAX Set  edituser = ") + QString::number(UserId)
                             + QStringLiteral(",  editdatetime =  '")
                             + QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))
                             + QStringLiteral("'  where Autotrno = ") + QString::number(id));
    }
    markChanged();
}

// The duplicate check needs the new code already in cells_, so it runs after the update and undoes
// it if need be. It covers column 1 of the unit and ledger tables.
void FrmComMas::onAfterColUpdate(int column)
{
    const int row = grid_->currentRow();
    const bool units = in_.comTable.toUpper() == QLatin1String("UNITMAST");
    if (column == 1 && (units || in_.comTable == QLatin1String("Master")) && row >= 0 && row < cells_.rowCount()) {
        const QString code = cells_.value(row, 1).toString();
        if (Chk_Duplicate_Item(cells_, 1, code, row, units ? QStringLiteral("Unit Code") : QStringLiteral("Ledger Code"))) {
            cells_.setValue(row, 1, cellOldValue_);
            grid_->refresh();
            grid_->setCurrentColumn(1);
            grid_->setFocus();
            return;
        }
    }
    grid_->refresh();
}

// The column must be noted before the menu opens, because find_Click takes it from SearchCol and
// not from the grid's cursor.
void FrmComMas::onHeadClick(int column)
{
    SearchCol() = column;
    ask_->popup(QCursor::pos());
}
