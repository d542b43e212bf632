#pragma once

#include <QItemSelectionModel>

class LineGrid;

// The one gate every move of a grid's current cell passes, whether by key, mouse
// or program: the pending edit is taken first (the move stays undone when the
// grid refuses it), and an operator's move may be cancelled by beforeRowColChange.
class GridSelectionModel : public QItemSelectionModel {
    Q_OBJECT
public:
    GridSelectionModel(QAbstractItemModel *model, LineGrid *grid);

    void setCurrentIndex(const QModelIndex &index, QItemSelectionModel::SelectionFlags command) override;

private:
    LineGrid *grid_;
};
