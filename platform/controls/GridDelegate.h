#pragma once

#include <QStyledItemDelegate>

class LineGrid;

// Paints a grid's cells: the marking of the current cell or row as the grid's
// marquee style asks, the rows the window selected, and the button of a button
// column's current cell.
class GridDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    explicit GridDelegate(LineGrid *grid);

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    // Where the button of a button column's current cell sits within the cell.
    static QRect buttonRect(const QRect &cell);

private:
    LineGrid *grid_;
};
