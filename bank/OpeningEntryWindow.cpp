#include "OpeningEntryWindow.h"

#include "common/TextLimits.h"

#include "common/DocumentSave.h"
#include "common/FormColors.h"
#include "common/Gates.h"
#include "common/ReadAgain.h"
#include "common/YearContext.h"
#include "lookup/Hourglass.h"
#include "platform/DateCheckingObject.h"
#include "platform/MessageLayer.h"
#include "platform/controls/CommandButton.h"
#include "platform/controls/GridColumn.h"
#include "platform/controls/KeyCodes.h"
#include "platform/controls/Label.h"
#include "platform/controls/LineGrid.h"
#include "platform/controls/TextBox.h"
#include "platform/db/Connection.h"
#include "platform/ServerWait.h"

#include <QApplication>
#include <QGuiApplication>
#include <QScopeGuard>
#include <QScreen>

namespace {

const QString Title = QStringLiteral("Velmor Technology");

}  // namespace

OpeningEntryWindow::OpeningEntryWindow(Connection &year, Connection &master, Setup setup, QWidget *parent)
    : Form(parent), year_(year), master_(master), setup_(std::move(setup)), hold_(year, *setup_.kind), pending_(&year)
{
    setObjectName(setup_.name);
    setWindowTitle(setup_.title);
    // No close box: E&xit is the way out. A close from outside (the window
    // manager's, the main window's) leaves as Exit does, so the party is always let
    // go with its undated rows, and the window stays where Exit could not let it go.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setExit([this] { exitClick(); });
    setSizeTwips(10200, 6600);
    setCalculatorOnF9(true);

    codeLabel_ = add<Label>(QStringLiteral("Label1"));
    codeLabel_->setText(setup_.codeCaption);
    codeLabel_->setGeometryTwips(240, 300, 1500, 285);
    TAC_Code = add<TextBox>(QStringLiteral("TAC_Code"));
    TAC_Code->setGeometryTwips(1800, 270, 1700, 330);
    LedName = add<Label>(QStringLiteral("LedName"));
    LedName->setGeometryTwips(3650, 300, 6300, 285);
    openingCaption_ = add<Label>(QStringLiteral("Label2"));
    openingCaption_->setText(QStringLiteral("Opening Balance :"));
    openingCaption_->setGeometryTwips(240, 780, 1700, 285);
    LOpBal = add<Label>(QStringLiteral("LOpBal"));
    LOpBal->setGeometryTwips(1950, 780, 2300, 285);
    LOpBal->setText(QStringLiteral("0.00"));
    totalCaption_ = add<Label>(QStringLiteral("Label3"));
    totalCaption_->setText(setup_.totalCaption);
    totalCaption_->setGeometryTwips(4700, 780, 1700, 285);
    LBillAmt = add<Label>(QStringLiteral("LBillAmt"));
    LBillAmt->setGeometryTwips(6450, 780, 2300, 285);
    LBillAmt->setText(QStringLiteral("0.00"));
    Command1 = add<CommandButton>(QStringLiteral("Command1"));
    Command1->setText(QStringLiteral(".."));
    Command1->setGeometryTwips(3520, 270, 330, 330);
    Command1->hide();

    grid_ = add<LineGrid>(setup_.gridName);
    grid_->setGeometryTwips(240, 1250, 9700, 4300);
    grid_->hide();
    CmdExit = add<CommandButton>(QStringLiteral("CmdExit"));
    CmdExit->setText(QStringLiteral("E&xit"));
    CmdExit->setGeometryTwips(4400, 5750, 1300, 420);

    connect(TAC_Code, &TextBox::keyDown, this, [this](int &key, int shift) { codeKeyDown(key, shift); });
    connect(TAC_Code, &TextBox::change, this, [this] { codeChanged(); });
    connect(TAC_Code, &TextBox::lostFocus, this, [this] {
        if (taking_ || (hold_.held() && TAC_Code->text().trimmed() == takenCode_))
            return;
        takeOwner();
        // Tab went on while the grid was hidden: once that move is done, the focus
        // goes on to the party's first date.
        ServerWait::later(this, [this] {
            if (hold_.held() && !grid_->hasFocus() && !grid_->isAncestorOf(QApplication::focusWidget()))
                focusFirstDate();
        });
    });
    connect(grid_, &LineGrid::keyDown, this, [this](int &key, int shift) { keyDownInGrid(key, shift); });
    connect(grid_, &LineGrid::keyPress, this, [this](int &key) {
        if (gridHasRows())
            gridKeyPress(key);
    });
    connect(grid_, &LineGrid::beforeColUpdate, this, [this](int column, const DbValue &, bool &cancel) {
        alsoWrite_ = OpeningRows::Row();
        if (!gridHasRows() || setup_.fields.value(column).isEmpty())
            return;
        // A text longer than its column is refused here, in its own words, before
        // any check of the window's writes it.
        if (const auto tooLong = TextLimits::refusal(year_, setup_.kind->table, setup_.fields.value(column),
                                                     grid_->column(column)->value().toString())) {
            refuse(*tooLong, cancel);
            return;
        }
        checkCell(column, cancel);
    });
    connect(grid_, &LineGrid::afterColUpdate, this, [this](int column) { writing([this, column] { cellAccepted(column); }); });
    connect(CmdExit, &CommandButton::clicked, this, [this] { exitClick(); });
}

void OpeningEntryWindow::setColumns(std::initializer_list<ColumnSpec> columns)
{
    for (const ColumnSpec &c : columns) {
        GridColumn *column = grid_->addColumn(QString::fromLatin1(c.caption));
        column->setVisible(c.visible);
        if (c.width)
            column->setWidth(c.width);
    }
}

void OpeningEntryWindow::refuse(const QString &message, bool &cancel)
{
    msgBox(message);
    cancel = true;
}

void OpeningEntryWindow::finishGrid()
{
    // The date is typed over its pattern, dd/mm/yyyy.
    grid_->column(setup_.dateColumn)->setInputMask(QStringLiteral("99/99/9999; "));
    cells_.resize(0, grid_->columnCount());
    grid_->setArray(&cells_);
    Set_Form_Colors(this, true, false, false, nullptr, true);
    if (const QScreen *screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->geometry();
        move(area.center().x() - width() / 2, area.top() + (area.height() - height()) / 6);
    }
}

int OpeningEntryWindow::currentRow() const
{
    const int row = grid_->currentRow();
    return row >= 0 && row < cells_.rowCount() ? row : -1;
}

const OpeningRows::Row *OpeningEntryWindow::currentAsRead() const
{
    const int row = currentRow();
    return row >= 0 && size_t(row) < asRead_.size() ? &asRead_[size_t(row)] : nullptr;
}

void OpeningEntryWindow::showTotal()
{
    LBillAmt->setText(totalText());
}

// ---- The code box ------------------------------------------------------------------------

void OpeningEntryWindow::codeKeyDown(int &keyCode, int shift)
{
    Q_UNUSED(shift);
    if (keyCode == KeyCode::F10) {
        keyCode = 0;
        pickOwner();
    } else if (keyCode == KeyCode::Return) {
        keyCode = 0;
        if (TAC_Code->text().trimmed().isEmpty() && !pickOwner())
            return;
        // The same party again (its rows already shown) is taken again too.
        takeOwner();
        focusFirstDate();
    }
}

// The first row's date, open for typing over its pattern: where the operator goes
// once a party is taken, by Enter or by leaving the box.
void OpeningEntryWindow::focusFirstDate()
{
    if (!grid_->isVisible() || !grid_->isEnabled() || !gridHasRows() || !isActiveWindow())
        return;
    grid_->setFocus(Qt::OtherFocusReason);
    grid_->setCurrentCell(0, setup_.dateColumn);
    grid_->editCurrentCell();
}

bool OpeningEntryWindow::pickOwner()
{
    taking_ = true;
    std::optional<LookupPick> pick;
    {
        Hourglass hourglass;
        LookupRequest request;
        request.query = ownerLookupQuery();
        request.connection = QStringLiteral("MainConn");
        request.keyColumn = QStringLiteral("Code");
        request.title = setup_.lookupTitle;
        request.mode = setup_.lookupMode;
        pick = openLookup(request, this);
    }
    taking_ = false;
    if (pick && !pick->result.trimmed().isEmpty()) {
        TAC_Code->setText(pick->result.trimmed());
        return true;
    }
    TAC_Code->setFocus();
    return false;
}

// Typing in the box lets the party go: its rows stay on screen, but the grid takes
// no more keys until a party is taken again.
void OpeningEntryWindow::codeChanged()
{
    if (!hold_.held())
        return;
    try {
        releaseHeld(setup_.removeBlankOnRelease);
    } catch (const std::exception &e) {
        // Not let go, the rows stay held: the next party taken, or Exit, lets them go.
        failed(e, hold_.held() ? Doing::LettingRowsGo : Doing::Working);
    }
    LOpBal->setText(QStringLiteral("0.00"));
    LBillAmt->setText(QStringLiteral("0.00"));
    disableGrid();
}

void OpeningEntryWindow::releaseHeld(bool removeBlank)
{
    takenCode_.clear();
    hold_.release(removeBlank);
}

void OpeningEntryWindow::takeOwner()
{
    const QString code = TAC_Code->text().trimmed();
    if (code.isEmpty())
        return;
    taking_ = true;
    const auto done = qScopeGuard([this] { taking_ = false; });
    try {
        const std::optional<OpeningRules::Ledger> owner = findOwner(code);
        if (!owner) {
            ownerNotFound();
            return;
        }
        Hourglass hourglass;
        grid_->setEnabled(true);
        LedName->setText(owner->name);
        LOpBal->setText(openingText(*owner));
        if (hold_.held())
            releaseHeld(setup_.removeBlankOnRelease);
        if (!Chk_Rights(master_, YearContext::current().user, setup_.right + QStringLiteral(".b")))
            mayChange_ = false;
        grid_->setAllowUpdate(mayChange_);
        if (hold_.take(owner->id) == OpeningRows::Hold::Outcome::HeldElsewhere) {
            msgBox(setup_.kind->heldMessage);
            owner_ = OpeningRules::Ledger();
            grid_->hide();
            TAC_Code->setText(QString());
            TAC_Code->setFocus();
            return;
        }
        owner_ = *owner;
        takenCode_ = code;
        loadRows();
        if (!gridHasRows()) {
            // A party without opening rows starts with one, ready for its first bill.
            OpeningRows::addRow(year_, *setup_.kind, YearContext::current().yearShort, owner_.id, newRowColumns(),
                                YearContext::current().user.id);
            loadRows();
        }
        showTotal();
        grid_->show();
        grid_->setCurrentCell(0, setup_.dateColumn);
    } catch (const std::exception &e) {
        failed(e);
    }
}

void OpeningEntryWindow::loadRows()
{
    QStringList columns;
    for (const QString &field : setup_.fields)
        if (!field.isEmpty() && !columns.contains(field, Qt::CaseInsensitive))
            columns << field;
    asRead_ = OpeningRows::rowsOf(year_, *setup_.kind, owner_.id, columns, setup_.orderBy);
    cells_.resize(0, grid_->columnCount());
    cells_.resize(int(asRead_.size()), grid_->columnCount());
    for (int r = 0; r < int(asRead_.size()); ++r)
        for (int c = 0; c < grid_->columnCount(); ++c)
            if (!setup_.fields.value(c).isEmpty())
                cells_.setValue(r, c, toCell(c, asRead_[size_t(r)].value(setup_.fields[c])));
    grid_->reBind();
    rowsShown();
}

DbValue OpeningEntryWindow::toCell(int column, const DbValue &value) const
{
    if (column == setup_.dateColumn)
        return value.isNull() ? DbValue() : DbValue(DateCheckingObject::text(value.toDate()));
    return value;
}

DbValue OpeningEntryWindow::toServer(int column, const DbValue &cell) const
{
    if (column == setup_.dateColumn) {
        const QDate day = DateCheckingObject::parse(cell.toString().trimmed());
        return day.isValid() ? DbValue(day.toString(Qt::ISODate)) : DbValue();
    }
    return cell;
}

// ---- The grid ----------------------------------------------------------------------------

void OpeningEntryWindow::disableGrid()
{
    grid_->cancelPendingEdit();
    grid_->setEnabled(false);
}

void OpeningEntryWindow::keyDownInGrid(int &keyCode, int shift)
{
    switch (keyCode) {
    case KeyCode::Insert:
        keyCode = 0;
        writing([this] { addRow(); });
        return;
    case KeyCode::Delete:
        if (grid_->editActive())
            return;
        keyCode = 0;
        writing([this] { deleteRow(); });
        return;
    case KeyCode::Escape:
        if (grid_->editActive())
            return;
        keyCode = 0;
        disableGrid();
        CmdExit->setFocus();
        return;
    default:
        gridKeyDown(keyCode, shift);
    }
}

void OpeningEntryWindow::writing(const std::function<void()> &steps)
{
    pending_.press(steps, [this](long) {
        if (!hold_.held())
            return;
        try {
            loadRows();
            showTotal();
        } catch (const std::exception &e) {
            failed(e);
        }
    });
}

void OpeningEntryWindow::addRow()
{
    if (!hold_.held())
        return;
    if (!Chk_Rights(master_, YearContext::current().user, setup_.right + QStringLiteral(".a")))
        return;
    if (!grid_->commitPendingEdit())
        return;
    for (int r = 0; r < cells_.rowCount(); ++r) {
        if (cells_.value(r, setup_.dateColumn).toString().trimmed().isEmpty()) {
            msgBox(QStringLiteral("Can Not Keep Blank Rows.........First Fill in it......"));
            grid_->setFocus();
            return;
        }
    }
    try {
        const QString key = OpeningRows::addRow(year_, *setup_.kind, YearContext::current().yearShort, owner_.id,
                                                newRowColumns(), YearContext::current().user.id);
        loadRows();
        showTotal();
        for (int r = 0; r < cells_.rowCount(); ++r)
            if (cells_.value(r, 0).toString() == key)
                grid_->setCurrentCell(r, setup_.dateColumn);
    } catch (const std::exception &e) {
        failed(e);
    }
    grid_->setFocus();
}

void OpeningEntryWindow::deleteRow()
{
    if (!hold_.held())
        return;
    if (setup_.deleteNeedsRight && !Chk_Rights(master_, YearContext::current().user, setup_.right + QStringLiteral(".d")))
        return;
    const OpeningRows::Row *row = currentAsRead();
    if (!row)
        return;
    if (msgBox(QStringLiteral("Are you Sure..."), Msg::YesNo) != Msg::Yes || !mayDelete()) {
        grid_->cancelPendingEdit();
        grid_->setFocus();
        return;
    }
    try {
        // Its delete found gone in as a lost connection cut the commit is told
        // in a delete's words, not a save's.
        const FoundAtOnce found;
        if (OpeningRows::deleteRow(year_, *setup_.kind, *row) == OpeningRows::Write::ChangedElsewhere) {
            changedElsewhere();
        } else {
            found.toldDeleted();
            loadRows();
        }
        showTotal();
    } catch (const std::exception &e) {
        failed(e, Doing::Deleting);
    }
    grid_->setFocus();
}

// Every accepted cell is written at once, with whatever the entry's check set
// beside it, as one write of the row as it was read.
void OpeningEntryWindow::cellAccepted(int column)
{
    const int row = currentRow();
    const QString field = setup_.fields.value(column);
    if (row < 0 || field.isEmpty() || size_t(row) >= asRead_.size()) {
        alsoWrite_ = OpeningRows::Row();
        return;
    }
    OpeningRows::Row changes = alsoWrite_;
    alsoWrite_ = OpeningRows::Row();
    changes.set(field, toServer(column, cells_.value(row, column)));
    try {
        if (OpeningRows::updateRow(year_, *setup_.kind, asRead_[size_t(row)], changes, YearContext::current().user.id)
            == OpeningRows::Write::ChangedElsewhere) {
            changedElsewhere();
            return;
        }
        for (qsizetype i = 0; i < changes.columns.size(); ++i)
            asRead_[size_t(row)].set(changes.columns[i], changes.values[size_t(i)]);
    } catch (const std::exception &e) {
        failed(e);
        loadRows();
    }
    showTotal();
}

void OpeningEntryWindow::changedElsewhere()
{
    msgBox(QStringLiteral("This row was changed or removed at another workstation meanwhile. The rows are shown again "
                          "as they are now."),
           Msg::Information, Title);
    loadRows();
    showTotal();
}

bool OpeningEntryWindow::failed(const std::exception &failure, Doing doing)
{
    if (const std::optional<QString> told = toldFailure(failure, doing))
        msgBox(*told, Msg::Information, Title);
    else
        msgBox(QString::fromUtf8(failure.what()), Msg::Information, Title);
    return false;
}

// ---- Exit --------------------------------------------------------------------------------

void OpeningEntryWindow::exitClick()
{
    if (grid_->isEnabled() && !grid_->commitPendingEdit())
        return;
    if (hold_.held()) {
        try {
            // The undated rows of the party go with the party's lock, in one
            // transaction: the row left without its date, the current one too,
            // would otherwise stand in the table and refuse the next Insert.
            // Another workstation's new rows are its own.
            releaseHeld(true);
            if (setup_.removeFreeBlankAtExit)
                OpeningRows::removeUnfinishedOfFreeOwners(year_, *setup_.kind);
            afterLeaving();
        } catch (const std::exception &e) {
            if (!serverNotReached(e)) {
                // The rows not let go, the window stays for Exit again.
                failed(e, hold_.held() ? Doing::Leaving : Doing::Working);
                return;
            }
            // Leaving keeps nothing (each row was written as it was keyed), so the
            // window is left while the server cannot be reached too: the party is
            // let go rather than given back, and its next take clears its marks and
            // the row left undated, as it does a stopped workstation's.
            hold_.letGo();
            const ConnectionLoss *loss = dynamic_cast<const DbError &>(e).loss();
            msgBox(QStringLiteral("The connection to the database server was lost as the window was being left: it "
                                  "was left, and nothing was changed. The rows shown are let go; a row left without "
                                  "its date is cleared away when they are next taken.")
                       + notReachedWords(loss),
                   Msg::Information, Title);
        }
    }
    accept();
}
