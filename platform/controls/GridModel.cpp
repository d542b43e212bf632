/*
 * Answers the view's questions about cells and headings from the grid, and tells the view when the
 * table changes shape. The row and column counts kept here are those last announced to the view;
 * they change only between a begin and an end call, so the view never sees a count it was not told
 * of. The grid's own counts may run ahead until reset(), rowAppended() or columnChanged() catches
 * up.
 */
#include "GridModel.h"

#include "platform/Decimal.h"
#include "platform/controls/GridColumn.h"
#include "platform/controls/LineGrid.h"

GridModel::GridModel(LineGrid *grid) : QAbstractTableModel(grid), grid_(grid) {}

int GridModel::rowCount(const QModelIndex &parent) const
{
    // The table is flat: a cell has no children, so a valid parent has no rows.
    return parent.isValid() ? 0 : rows_;
}

int GridModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : columns_;
}

QVariant GridModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.column() >= grid_->columnCount())
        return QVariant();
    const GridColumn *column = grid_->column(index.column());
    const bool checkBox = column->valueItems().presentation() == ValueItems::Presentation::CheckBox;
    switch (role) {
    case Qt::DisplayRole:
        // A check-box column gives no text, or the value would be painted beside the box.
        return checkBox ? QVariant() : QVariant(grid_->cellText(index.row(), index.column()));
    case Qt::CheckStateRole:
        if (!checkBox)
            return QVariant();
        // Zero is unchecked and any other number is checked, so -1 and 1 look the same.
        return grid_->cellValue(index.row(), index.column()).toDecimal().isZero() ? Qt::Unchecked : Qt::Checked;
    case Qt::TextAlignmentRole: {
        switch (column->alignment()) {
        case GridColumn::Alignment::Left: return int(Qt::AlignLeft | Qt::AlignVCenter);
        case GridColumn::Alignment::Right: return int(Qt::AlignRight | Qt::AlignVCenter);
        case GridColumn::Alignment::Center: return int(Qt::AlignHCenter | Qt::AlignVCenter);
        case GridColumn::Alignment::General: break;
        }
        if (checkBox)
            return int(Qt::AlignHCenter | Qt::AlignVCenter);
        // General alignment goes by the text shown, not the stored value: a code the value list
        // turns into a word sits left, though the code itself is a number.
        const bool number = Decimal::parse(grid_->cellText(index.row(), index.column())).has_value();
        return int((number ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
    }
    case Qt::BackgroundRole:
        return grid_->rowBackColor(index.row());
    case Qt::ForegroundRole:
        return grid_->foreColor().isValid() ? QVariant(grid_->foreColor()) : QVariant();
    default:
        return QVariant();
    }
}

QVariant GridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section >= grid_->columnCount())
        return QVariant();
    if (role == Qt::DisplayRole) {
        // A carriage return breaks a heading into lines, as the two-line headings ask.
        QString caption = grid_->column(section)->caption();
        // The pair must be replaced first; otherwise each "\r\n" would end up as two line breaks.
        caption.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');
        return caption;
    }
    if (role == Qt::TextAlignmentRole)
        return int(Qt::AlignCenter);
    return QVariant();
}

Qt::ItemFlags GridModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    // Cells are not flagged editable or checkable, so the view starts no edit through the model by
    // itself.
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
}

void GridModel::reset()
{
    beginResetModel();
    rows_ = grid_->shownRowCount();
    columns_ = grid_->columnCount();
    endResetModel();
}

void GridModel::rowAppended()
{
    // Rows count from 0, so the old count is the new row's index: with 5 rows, row 5 is inserted.
    beginInsertRows(QModelIndex(), rows_, rows_);
    ++rows_;
    endInsertRows();
}

void GridModel::columnChanged(int column)
{
    // A column not yet announced is an insertion, not a change: with 3 known and 5 in the grid,
    // columns 3 to 4 are inserted.
    if (column >= columns_) {
        beginInsertColumns(QModelIndex(), columns_, grid_->columnCount() - 1);
        columns_ = grid_->columnCount();
        endInsertColumns();
        return;
    }
    Q_EMIT headerDataChanged(Qt::Horizontal, column, column);
    // With no rows there is no valid index to name, so only the heading is refreshed.
    if (rows_ > 0)
        Q_EMIT dataChanged(index(0, column), index(rows_ - 1, column));
}

void GridModel::cellChanged(int row, int column)
{
    if (row < rows_ && column < columns_)
        Q_EMIT dataChanged(index(row, column), index(row, column));
}
