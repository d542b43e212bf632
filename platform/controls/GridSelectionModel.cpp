/*
 * Asks the grid before the current cell changes; on a refusal the base class is never called, so
 * current cell and selection stay put.
 */
#include "GridSelectionModel.h"

#include "platform/controls/LineGrid.h"

GridSelectionModel::GridSelectionModel(QAbstractItemModel *model, LineGrid *grid)
    : QItemSelectionModel(model, grid), grid_(grid)
{
}

void GridSelectionModel::setCurrentIndex(const QModelIndex &index, QItemSelectionModel::SelectionFlags command)
{
    if (index != currentIndex() && !grid_->mayMoveTo(index))
        return;
    QItemSelectionModel::setCurrentIndex(index, command);
}
