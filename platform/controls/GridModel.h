#pragma once

#include <QAbstractTableModel>

class LineGrid;

// Shows a grid's cell array to Qt's view: rows of the array (and the row for a new
// line when the grid offers one), the grid's columns. It holds no cells: every
// value is read from the array when painted, so a grid over many rows costs only
// the rows on screen.
class GridModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit GridModel(LineGrid *grid);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

    // Takes the array's row count and the grid's columns afresh.
    void reset();
    // The row for a new line became a row of the array; a new one follows it.
    void rowAppended();
    void columnChanged(int column);
    void cellChanged(int row, int column);

private:
    LineGrid *grid_;
    int rows_ = 0;
    int columns_ = 0;
};
