/*
 * Ties the line grid's events to the line arithmetic while a document is being entered. A change
 * in a cell goes to settleRow, which reads the row from the window's LineArray, fetches the rates
 * from the masters, runs settleLine and writes back the cells that differ; footer then brings the
 * totals along. Lookups, the item fill and a change of GST type end in the same two steps.
 * GridBusy is shared between lookupKey and the lost-focus handler, so that an open lookup does not
 * commit the cell.
 */
#include "trading/TradingLineEntry.h"

#include "common/DeleteGuard.h"
#include "common/Globals.h"
#include "common/GridRoutines.h"
#include "common/RecordLookups.h"
#include "lookup/GridLookup.h"
#include "platform/MessageLayer.h"
#include "platform/controls/ComboBox.h"
#include "platform/controls/KeyCodes.h"
#include "platform/controls/LineGrid.h"
#include "platform/db/DbError.h"
#include "trading/LineCells.h"
#include "trading/TradingWindow.h"

// The window's grid must exist by now, since it is connected here. The window is the QObject
// parent, so this object goes with it, and the connections made with it as context end at the same
// time.
TradingLineEntry::TradingLineEntry(TradingWindow &window) : QObject(&window), w_(window)
{
    LineGrid *grid = w_.TDB1;
    connect(grid, &LineGrid::afterColUpdate, this, [this](int column) { workCurrentLine(column); });
    // Setting cancel holds the cursor in the cell, and the early return leaves the line unworked
    // until a quantity is there. Otherwise the cell being left is worked before the move.
    connect(grid, &LineGrid::beforeRowColChange, this, [this](bool &cancel) {
        if (!quantityAccepted()) {
            cancel = true;
            return;
        }
        workCurrentLine(w_.TDB1->currentColumn());
    });
    connect(grid, &LineGrid::keyPress, this, [this](int &keyAscii) {
        const int c = w_.TDB1->currentColumn();
        // A column outside the kind's list counts as not right-aligned, which also keeps the index
        // within the list.
        const bool right = c >= 0 && c < int(w_.kind().columns.size()) && w_.kind().columns[c].rightAligned;
        keyAscii = LineCells::keyFilter(right, keyAscii);
    });
    connect(grid, &LineGrid::gotFocus, this, [this] { w_.TDB1->setMarqueeStyle(LineGrid::MarqueeStyle::HighlightCell); });
    connect(grid, &LineGrid::lostFocus, this, [this] {
        // The lookup dialog of Enter or F10 has the focus: the edit waits for it.
        if (GridBusy)
            return;
        w_.TDB1->commitPendingEdit();
        w_.TDB1->setMarqueeStyle(LineGrid::MarqueeStyle::SolidCellBorder);
    });
    connect(grid, &LineGrid::keyDown, this, [this](int &keyCode, int) {
        if (!gridEditable())
            return;
        switch (keyCode) {
        case KeyCode::Delete:
            // The key code is passed by reference: it is cleared before the work so that the grid
            // does not act on the key as well.
            keyCode = 0;
            deleteLine();
            break;
        case KeyCode::Insert:
            keyCode = 0;
            insertLine();
            break;
        case KeyCode::Return:
        case KeyCode::F10:
            // Enter then moves on in the grid as usual.
            lookupKey(keyCode);
            break;
        default:
            break;
        }
    });
    if (ComboBox *type = w_.combo(QStringLiteral("cbobilltype")))
        connect(type, &ComboBox::click, this, [this] { retaxAll(); });
}

bool TradingLineEntry::entering() const
{
    return w_.AddMode || w_.EditMode;
}

bool TradingLineEntry::gridEditable() const
{
    return w_.TDB1->allowUpdate();
}

// A window without this combo has no type to read; its lines are then taxed with CGST and SGST.
QString TradingLineEntry::gstType() const
{
    ComboBox *type = w_.combo(QStringLiteral("cbobilltype"));
    return type ? type->currentText() : QString();
}

// Reads one field of one master row. A DbError comes back as a null string instead of being
// thrown, so callers see it as they see an empty field.
QString TradingLineEntry::masterValue(const QString &table, const QString &id, const QString &field) const
{
    try {
        return Get_Field_Value(table, MainConn, QStringLiteral("autotrno"), id, field);
    } catch (const DbError &) {
        return QString();
    }
}

// 0 means no id. That covers a row or column out of range, including the negative column of a role
// the kind does not have, and any fraction is cut off: 12.00 reads as 12.
long TradingLineEntry::cellId(int row, int column) const
{
    if (row < 0 || column < 0 || row >= w_.LineArray.rowCount() || column >= w_.LineArray.columnCount())
        return 0;
    return long(LineCells::numberOf(w_.LineArray.value(row, column)).toLongLong(Decimal::Rounding::TowardZero));
}

// The rates come from the masters each time, not from the row's own tax cells, because taxLine
// leaves those at two places. Without a slab the four slab rates stay 0, and the item's cess is
// read only where the kind takes its cess from the item.
TaxRates TradingLineEntry::ratesOf(int row) const
{
    TaxRates r;
    const TradingKind &k = w_.kind();
    const long slab = cellId(row, k.column(LineRole::TaxCode));
    if (slab > 0) {
        const QString id = QString::number(slab);
        auto rate = [&](const char *field) {
            return LineCells::numberOf(DbValue(masterValue(QStringLiteral("FormMast"), id, QString::fromLatin1(field))));
        };
        r.tper1 = rate("TPer1");
        r.tper2 = rate("TPer2");
        r.tper3 = rate("TPer3");
        r.tper4 = rate("TPer4");
    }
    if (k.cessSource == CessSource::Item) {
        const long item = cellId(row, k.column(LineRole::Item));
        if (item > 0) {
            const QString id = QString::number(item);
            r.taxRate4 = LineCells::numberOf(DbValue(masterValue(QStringLiteral("itemmaster"), id, QStringLiteral("TaxRate4"))));
            r.taxRate5 = LineCells::numberOf(DbValue(masterValue(QStringLiteral("itemmaster"), id, QStringLiteral("TaxRate5"))));
        }
    }
    return r;
}

// Works on a copy of the row and compares it with the original, so cells whose figures did not
// change are not written.
void TradingLineEntry::settleRow(int row, int column)
{
    const TradingKind &k = w_.kind();
    CellArray &cells = w_.LineArray;
    if (row < 0 || row >= cells.rowCount())
        return;
    // A column without a role is treated as a change of item. The standard workLine then keeps
    // amount, rate and discount as they are, while column 11 and the tax are still worked again.
    const LineRole changed = k.roles.roleAt(column).value_or(LineRole::Item);
    // The array can be narrower than the kind's columns: a missing cell reads as Null, and the
    // loop below skips writes to it.
    const auto cell = [&](int c) { return c < cells.columnCount() ? cells.value(row, c) : DbValue(); };
    const TradingLine before = LineCells::read(k, cell);
    TradingLine after = before;
    settleLine(k, after, changed, ratesOf(row), gstType());
    for (const LineCells::CellWrite &write : LineCells::changes(k, before, after)) {
        if (write.column < cells.columnCount())
            cells.setValue(row, write.column, DbValue(write.text));
    }
    w_.TDB1->refresh();
}

void TradingLineEntry::footer()
{
    w_.Calc_Gross_Total();
    w_.Calc_Tax_Totals();
    w_.Calc_Net_Amount();
}

void TradingLineEntry::workCurrentLine(int column)
{
    // Moving about in a document that is only shown must not rework its stored figures.
    if (!entering())
        return;
    settleRow(w_.TDB1->currentRow(), column);
    footer();
}

bool TradingLineEntry::quantityAccepted()
{
    if (!entering())
        return true;
    const int qty = w_.kind().column(LineRole::Qty);
    const int row = w_.TDB1->currentRow();
    // The check concerns the quantity cell of an existing row; from any other cell the cursor may
    // leave freely.
    if (w_.TDB1->currentColumn() != qty || row < 0 || row >= w_.LineArray.rowCount())
        return true;
    if (!LineCells::numberOf(w_.LineArray.value(row, qty)).isZero())
        return true;
    msgBox(QStringLiteral("Qty Cannot Be Empty...Please Enter"), Msg::Information);
    return false;
}

void TradingLineEntry::retaxAll()
{
    if (!entering())
        return;
    // Passing the tax code column as the changed one keeps keyed amounts and rates as they are.
    // The footer runs once, after the last row.
    const int code = w_.kind().column(LineRole::TaxCode);
    for (int row = 0; row < w_.LineArray.rowCount(); ++row)
        settleRow(row, code);
    footer();
}

void TradingLineEntry::deleteLine()
{
    LineGrid *grid = w_.TDB1;
    const int row = grid->currentRow();
    if (row < 0 || row >= w_.LineArray.rowCount())
        return;
    if (msgBox(QStringLiteral("Are You sure to Delete this Record.. ? "), Msg::YesNo + Msg::Question) != Msg::Yes)
        return;
    // Column 0 holds the key of a stored line. A line without one was never saved, so it leaves
    // the grid without the guard being asked.
    const DbValue key = w_.LineArray.value(row, 0);
    if (!key.isNull() && !key.toString().trimmed().isEmpty()) {
        // A stored line: the guard is asked about the lines table itself.
        try {
            if (!Chk_Can_Delete(w_.kind().linesTable.toUpper(), MainConn, key.toString().trimmed()))
                return;
        } catch (const DbError &e) {
            msgBox(e.description(), Msg::Critical);
            return;
        }
        // The id is noted once the guard has agreed and before the row goes, as the row is the
        // only place here that holds it. The database itself is not changed at this point.
        w_.DeletedLineIds << key.toString().trimmed().toInt();
    }
    grid->deleteCurrentRow();
    footer();
}

void TradingLineEntry::insertLine()
{
    LineGrid *grid = w_.TDB1;
    const TradingKind &k = w_.kind();
    // The open edit is committed before a row is added, so that it lands in the row it was typed
    // in.
    grid->commitPendingEdit();
    if (w_.LineArray.columnCount() < int(k.columns.size()))
        w_.LineArray.resize(w_.LineArray.rowCount(), int(k.columns.size()));
    const int row = w_.LineArray.appendRow();
    if (k.column(LineRole::MainAuto) >= 0)
        w_.LineArray.setValue(row, k.column(LineRole::MainAuto), DbValue(static_cast<long long>(w_.CurAutotrno)));
    // Starting at 1 lets a keyed rate give an amount at once, and quantityAccepted lets the cursor
    // pass.
    w_.LineArray.setValue(row, k.column(LineRole::Qty), DbValue(1));
    // The grid has to take up the longer array before its cursor can be set on the new row.
    grid->reBind();
    grid->setCurrentCell(row, k.column(LineRole::Item));
    grid->setMarqueeStyle(LineGrid::MarqueeStyle::HighlightCell);
}

void TradingLineEntry::lookupKey(int keyCode)
{
    LineGrid *grid = w_.TDB1;
    const TradingKind &k = w_.kind();
    // Stays true until the focus is back and the edit is committed, so the focus lost to the
    // dialog does not count as leaving the grid.
    GridBusy = true;
    Show_Help_Grid(grid, k.pickColumns, keyCode, MainConn, QStringLiteral("Mainconn"), QString());
    const int row = grid->currentRow();
    const int column = grid->currentColumn();
    // fillItem settles the row and the footer itself, so the other branch is not needed after it.
    // An item cell without an id falls through and is settled like any other cell.
    if ((column == k.column(LineRole::Item) || column == k.column(LineRole::ItemDesc)) && cellId(row, column) > 0) {
        fillItem();
    } else if (entering() && row >= 0) {
        // A unit or tax code picked, or a net amount confirmed: the line follows.
        settleRow(row, column);
        footer();
    }
    grid->setFocus();
    grid->commitPendingEdit();
    GridBusy = false;
    grid->setFocus();
}

// Writes unit, MRP, cess, tax code and rate into the array first and settles the row last, because
// settleRow reads its figures and the slab from those cells.
void TradingLineEntry::fillItem()
{
    LineGrid *grid = w_.TDB1;
    const TradingKind &k = w_.kind();
    CellArray &cells = w_.LineArray;
    const int row = grid->currentRow();
    const long item = cellId(row, grid->currentColumn());
    if (item <= 0)
        return;
    const QString id = QString::number(item);
    auto itemValue = [&](const QString &field) { return masterValue(QStringLiteral("itemmaster"), id, field); };
    // A role the kind has no column for is skipped, so the same fill serves kinds with different
    // grids.
    auto setCell = [&](LineRole role, const QString &text) {
        const int c = k.column(role);
        if (c >= 0 && c < cells.columnCount())
            cells.setValue(row, c, DbValue(text));
    };

    const int unitColumn = k.column(LineRole::Unit);
    const QString unit = itemValue(QStringLiteral("UnitAuto"));
    setCell(LineRole::Unit, unit);
    // The cell keeps the unit's id, and its Code is handed to the grid beside it. Without an id
    // above 0 there is no Code to look up.
    if (unitColumn >= 0 && LineCells::numberOf(DbValue(unit)) > Decimal(0))
        Add_Value_Item(grid, unit.toLongLong(), unitColumn,
                       masterValue(QStringLiteral("UnitMast"), unit, QStringLiteral("Code")));
    if (k.itemFillsMrpAndCess) {
        const Decimal qty = LineCells::numberOf(cells.value(row, k.column(LineRole::Qty)));
        // TaxRate5 is an amount per unit, not a percentage: 2.50 at quantity 4 fills in 10.00.
        const Decimal perUnit = LineCells::numberOf(DbValue(itemValue(QStringLiteral("TaxRate5"))));
        setCell(LineRole::TaxPer4, itemValue(QStringLiteral("TaxRate4")));
        setCell(LineRole::TaxAmt5, TradingRounding::r2(perUnit * qty).toString(2));
        setCell(LineRole::Mrp, itemValue(k.itemMrpField));
    }
    const int codeColumn = k.column(LineRole::TaxCode);
    const QString slab = itemValue(QStringLiteral("GSTAuto"));
    setCell(LineRole::TaxCode, slab);
    if (codeColumn >= 0 && LineCells::numberOf(DbValue(slab)) > Decimal(0))
        Add_Value_Item(grid, slab.toLongLong(), codeColumn,
                       masterValue(QStringLiteral("FormMast"), slab, QStringLiteral("Code")));

    bool rateReplaced = false;
    // Decides whether the item's OpRate may replace the rate in the line. With OnlyWithoutAmount,
    // a line that already has an amount of 500 keeps its rate.
    switch (k.itemRateFill) {
    case ItemRateFill::Always:
        rateReplaced = true;
        break;
    case ItemRateFill::OnlyWithoutAmount:
        rateReplaced = LineCells::numberOf(cells.value(row, k.column(LineRole::KeyedAmount))).isZero();
        break;
    case ItemRateFill::Never:
        break;
    }
    if (rateReplaced)
        setCell(LineRole::KeyedRate, itemValue(QStringLiteral("OpRate")));
    // A replaced rate is reported as a keyed one, so the amount becomes quantity x rate. Otherwise
    // the tax code counts as the change, and the amount already in the line stands while its tax
    // is worked again.
    settleRow(row, rateReplaced ? k.column(LineRole::KeyedRate) : codeColumn);
    footer();
}
