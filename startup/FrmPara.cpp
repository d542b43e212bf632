/*
 * Lets the operator edit the parameter rows of a year database in a grid. Rows are loaded into
 * cells_, the array the grid is bound to, and rows() copies them out again for checking and
 * saving. Removed rows leave the array at once, but their keys wait in deleted_ until a save hands
 * them over. The row type and firm_ decide which cells are open, so lockCells runs after each
 * change of row or cell. Code that reads cells_ for a save or an exit must first commit the edit
 * still pending in the grid.
 */
#include "FrmPara.h"

#include "common/DocumentSave.h"
#include "common/FormColors.h"
#include "common/Globals.h"
#include "lookup/LookupHandover.h"
#include "platform/MessageLayer.h"
#include "platform/controls/CommandButton.h"
#include "platform/controls/KeyCodes.h"
#include "platform/controls/Label.h"
#include "platform/controls/LineGrid.h"
#include "platform/db/DbError.h"

#include <QApplication>
#include <QGuiApplication>
#include <QScreen>

namespace {

const QString Title = QStringLiteral("Velmor Technology");

// A lost connection in a save's words (not saved, not known yet, or found saved
// after all); any other failure as the server described it.
void tellNotSaved(const DbError &e)
{
    if (const std::optional<QString> told = e.isConnectionLost() ? toldFailure(e, Doing::Saving) : std::nullopt)
        msgBox(*told, Msg::Information, Title);
    else
        msgBox(QStringLiteral("The parameters could not be saved; nothing was changed.\n") + e.description(),
               Msg::Critical, Title);
}

// Qt stacks override cursors, so each instance takes back only its own, and the destructor does so
// on early returns and exceptions as well.
struct WaitCursor {
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
};

}  // namespace

FrmPara::FrmPara(Connection &year, QWidget *parent)
    : Form(parent), year_(year), pending_(&year)
{
    WaitCursor wait;
    setObjectName(QStringLiteral("FrmPara"));
    setWindowTitle(QStringLiteral("Parameter Entry"));
    // No border, title bar or close box: Exit is the only way out.
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setSizeTwips(8400, 5400);

    Label1 = add<Label>(QStringLiteral("Label1"));
    Label1->setText(QStringLiteral("Parameter Entry"));
    Label1->setTag(QStringLiteral("T"));
    Label1->setGeometryTwips(100, 100, 8200, 400);
    Label1->setAlignment(Qt::AlignCenter);

    TDBGrid1 = add<LineGrid>(QStringLiteral("TDBGrid1"));
    TDBGrid1->setGeometryTwips(100, 600, 8200, 3700);
    Label2 = add<Label>(QStringLiteral("Label2"));
    Label2->setText(QStringLiteral("<Ins> - Add New Record     <Del> - Delete Row"));
    Label2->setGeometryTwips(100, 4350, 8200, 285);

    CmdSave = add<CommandButton>(QStringLiteral("CmdSave"));
    CmdSave->setText(QStringLiteral("&Save"));
    CmdSave->setGeometryTwips(2600, 4750, 1300, 420);
    BtnExit = add<CommandButton>(QStringLiteral("BtnExit"));
    BtnExit->setText(QStringLiteral("E&xit"));
    BtnExit->setGeometryTwips(4500, 4750, 1300, 420);
    connect(CmdSave, &CommandButton::clicked, this, [this] { save(); });
    connect(BtnExit, &CommandButton::clicked, this, [this] { exitClick(); });
    // A close from outside (the main window's) is refused where Exit is.
    setExit([this] { exitClick(); });

    connect(TDBGrid1, &LineGrid::rowColChange, this, [this](int, int) { lockCells(); });
    // The key is passed by reference: in the type column the character that typeKey returns
    // replaces the typed one, and other columns get it unchanged.
    connect(TDBGrid1, &LineGrid::keyPress, this, [this](int &key) {
        if (TDBGrid1->currentColumn() == Para::Type)
            key = Para::typeKey(key);
    });
    connect(TDBGrid1, &LineGrid::keyDown, this, [this](int &key, int shift) { gridKeyDown(key, shift); });

    Set_Form_Colors(this, true, false, false, nullptr, true);
    deleted_ = {};
    // Taken once from the shared CompType, so a company year must have been put in force before
    // the form is built. It has to be set before Grid_Setting, whose lockCells call uses it.
    firm_ = Para::isFirm(CompType);
    if (const QScreen *screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->geometry();
        // Sits 16 pixels below the centre of the screen: 240 twips at 15 to the pixel.
        move(area.center().x() - width() / 2, area.center().y() - height() / 2 + 240 / 15);
    }
    Db_Load();
    Grid_Setting();
}

void FrmPara::Db_Load()
{
    try {
        setRows(Para::loadRows(year_));
    } catch (const DbError &e) {
        msgBox(e.words(), Msg::Critical, Title);
        // After a failed load the grid still gets one row of empty cells, so the form opens with a
        // row to stand on.
        setRows({Para::Row(Para::ColumnCount, DbValue(QString()))});
    }
}

void FrmPara::Grid_Setting()
{
    struct Setting {
        const char *caption;
        int width;
        bool right;
    };
    // The order here makes the column numbers, so it must agree with the Para column constants
    // used to address grid and cells. A width of 0 means that no width is set; it does not hide
    // the column.
    const Setting settings[] = {{"Type", 900, false},   {"Name", 2000, false},  {"Capital (%)", 1200, true},
                                {"Amount", 0, true},    {"A/C Code", 0, false}, {"AUTOTRNO", 0, false}};
    if (TDBGrid1->columnCount() == 0) {
        for (const Setting &s : settings) {
            GridColumn *c = TDBGrid1->addColumn(QString::fromLatin1(s.caption));
            if (s.width)
                c->setWidth(s.width);
            if (s.right)
                c->setAlignment(GridColumn::Alignment::Right);
        }
        TDBGrid1->column(Para::AutoNo)->setVisible(false);
    }
    // The grid gets the address of cells_, not a copy, so both work on the same rows.
    TDBGrid1->setArray(&cells_);
    Fill_Code_Display();
    lockCells();
}

// Sees only what has reached cells_; text still being typed in the grid is missing unless
// commitPendingEdit ran before.
Para::Rows FrmPara::rows() const
{
    Para::Rows out;
    for (int r = 0; r < cells_.rowCount(); ++r) {
        Para::Row row;
        for (int c = 0; c < Para::ColumnCount; ++c)
            row.push_back(cells_.value(r, c));
        out.push_back(row);
    }
    return out;
}

// Each row passed in must have ColumnCount cells, since that many are read from every one.
void FrmPara::setRows(const Para::Rows &rows)
{
    cells_.clear();
    cells_.resize(int(rows.size()), Para::ColumnCount);
    for (int r = 0; r < int(rows.size()); ++r)
        for (int c = 0; c < Para::ColumnCount; ++c)
            cells_.setValue(r, c, rows[size_t(r)][size_t(c)]);
}

void FrmPara::Fill_Code_Display()
{
    ResultData codes;
    try {
        codes = year_.fetch(Para::codeDisplayQuery());
    } catch (const DbError &) {
        return;  // the column shows the stored numbers
    }
    if (codes.rows.empty())
        return;
    // The cells keep the ledger's id and only the display is translated to its code. The entry for
    // 0 added last shows a row without a ledger as blank.
    ValueItems &items = TDBGrid1->column(Para::DbAcc)->valueItems();
    items.clear();
    for (const auto &r : codes.rows)
        items.add(r.at(0).toString(), r.at(1).toString());
    items.add(QStringLiteral("0"), QString());
    items.setTranslate(true);
}

// The id's translation is added before the value is set, so that a ledger not yet in the list
// shows its code and not its number.
void FrmPara::Add_Code_Display(int column, long long id, const QString &code)
{
    ValueItems &items = TDBGrid1->column(column)->valueItems();
    items.setTranslate(true);
    items.setPresentation(ValueItems::Presentation::Normal);
    items.add(QString::number(id), code);
    TDBGrid1->column(column)->setValue(DbValue(id));
}

// With no current row the type is taken as empty. The loop stops before AutoNo because that column
// is hidden and cannot be typed in.
void FrmPara::lockCells()
{
    const int row = TDBGrid1->currentRow();
    const QString type = row >= 0 ? cells_.value(row, Para::Type).toString() : QString();
    const QList<int> open = Para::editableColumns(type, firm_);
    for (int c = 0; c < Para::AutoNo; ++c)
        TDBGrid1->column(c)->setLocked(!open.contains(c));
}

// A key handled here is set to 0 through the reference. F10 outside the ledger column, or on a
// locked ledger cell, passes on unchanged.
void FrmPara::gridKeyDown(int &keyCode, int)
{
    if (keyCode == KeyCode::F10 && TDBGrid1->currentColumn() == Para::DbAcc) {
        if (TDBGrid1->column(Para::DbAcc)->isLocked())
            return;
        keyCode = 0;
        lookupLedger();
    } else if (keyCode == KeyCode::Insert) {
        keyCode = 0;
        insertRow();
    } else if (keyCode == KeyCode::Delete) {
        keyCode = 0;
        deleteRow();
    }
}

void FrmPara::lookupLedger()
{
    LookupRequest request;
    request.query = Para::ledgerLookupQuery(MasterDbName);
    request.keyColumn = QStringLiteral("Autotrno");
    request.secondColumn = QStringLiteral("AC_Code");
    request.connection = QStringLiteral("MainConn");
    request.mode = 1;
    const std::optional<LookupPick> pick = openLookup(request, this);
    // Leaving the lookup without a choice, or with a blank one, keeps the cell as it was.
    if (!pick || pick->result.trimmed().isEmpty())
        return;
    Add_Code_Display(Para::DbAcc, pick->result.trimmed().toLongLong(), pick->secondValue);
    TDBGrid1->commitPendingEdit();
}

void FrmPara::insertRow()
{
    if (!firm_)
        return;
    TDBGrid1->commitPendingEdit();
    const int row = cells_.appendRow();
    // The grid has to take in the appended row before that row can be made current; its type is
    // still empty, so the locks are then worked out anew.
    TDBGrid1->reBind();
    TDBGrid1->setCurrentRow(row);
    lockCells();
}

void FrmPara::deleteRow()
{
    const int row = TDBGrid1->currentRow();
    if (row < 0 || row >= cells_.rowCount())
        return;
    if (msgBox(QStringLiteral("Delete a Row ? "), Msg::YesNo | Msg::Question, Title) != Msg::Yes)
        return;
    TDBGrid1->cancelPendingEdit();
    if (!cells_.value(row, Para::Type).toString().trimmed().isEmpty()) {
        // The key must be read before the row is removed, as the index then no longer means this
        // row. A row without a key is noted as 0, and one with a blank type is not noted at all.
        const DbValue key = cells_.value(row, Para::AutoNo);
        deleted_ << (key.toString().trimmed().isEmpty() ? 0 : key.toInt());
    }
    TDBGrid1->deleteCurrentRow();
    TDBGrid1->refresh();
    lockCells();
}

void FrmPara::save()
{
    WaitCursor wait;
    // Found stored at this press, the rows are read again as saved: the new ones
    // with their keys, so that no later Save inserts them again.
    pending_.press([this] { writeGrid(); },
                   [this](long) {
                       deleted_.clear();
                       Db_Load();
                       TDBGrid1->reBind();
                       lockCells();
                   });
}

// Works on a copy of the rows in this order: ledger codes to ids, cell check, capital check, save.
// A refusal or database error is told here and ends the method, with the operator's entries still
// in the grid for another try.
void FrmPara::writeGrid()
{
    TDBGrid1->commitPendingEdit();
    Para::Rows grid = rows();
    try {
        // A ledger's code typed as the column shows it stands for its ledger.
        const auto taken = Para::takeLedgerCodes(year_, grid);
        if (!taken.isEmpty()) {
            ValueItems &items = TDBGrid1->column(Para::DbAcc)->valueItems();
            for (const auto &[id, code] : taken)
                items.add(QString::number(id), code);
            items.setTranslate(true);
            // The ids found go back into cells_, so that the grid and a later save hold the
            // ledger's id in place of the typed code.
            for (int r = 0; r < cells_.rowCount() && r < int(grid.size()); ++r)
                cells_.setValue(r, Para::DbAcc, grid[size_t(r)][Para::DbAcc]);
        }
    } catch (const DbError &e) {
        tellNotSaved(e);
        return;
    }
    if (const Para::CellProblem problem = Para::cellProblem(grid); !problem.message.isEmpty()) {
        msgBox(problem.message, Msg::Exclamation, Title);
        // The operator types the corrected value next: it goes into the refused
        // cell, not onto the Save button that was pressed.
        TDBGrid1->setCurrentCell(problem.row, problem.column);
        TDBGrid1->setFocus();
        return;
    }
    // Only a warning here: the save goes on, so unfinished capital shares can be stored, while
    // exitClick refuses to close until they pass.
    if (!Para::capitalCheckPasses(grid))
        msgBox(Para::capitalMessage());
    try {
        if (const Para::CellProblem refused = Para::saveRows(year_, grid, deleted_); !refused.message.isEmpty()) {
            msgBox(refused.message, Msg::Exclamation, Title);
            TDBGrid1->setCurrentCell(refused.row, refused.column);
            TDBGrid1->setFocus();
            return;
        }
    } catch (const DbError &e) {
        tellNotSaved(e);
        return;
    }
    // Copies the keys back into the hidden column, where the next save and deleteRow look for
    // them.
    for (int r = 0; r < cells_.rowCount() && r < int(grid.size()); ++r)
        cells_.setValue(r, Para::AutoNo, grid[size_t(r)][Para::AutoNo]);
    TDBGrid1->reBind();
}

// Serves the Exit button and a close from outside alike. The check covers the rows as they stand
// in the grid, saved or not.
void FrmPara::exitClick()
{
    TDBGrid1->commitPendingEdit();
    if (!Para::capitalCheckPasses(rows())) {
        msgBox(Para::capitalMessage());
        return;
    }
    accept();
}
