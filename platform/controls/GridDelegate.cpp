/*
 * Draws a cell in two passes: the standard delegate paints it with state flags chosen from the
 * grid's marquee style and selected rows, then the solid border and the column button go on top.
 * Everything is asked of the grid at paint time, so nothing is remembered between calls.
 */
#include "GridDelegate.h"

#include "platform/controls/GridColumn.h"
#include "platform/controls/LineGrid.h"

#include <QApplication>
#include <QPainter>
#include <QStyleOptionButton>

GridDelegate::GridDelegate(LineGrid *grid) : QStyledItemDelegate(grid), grid_(grid) {}

QRect GridDelegate::buttonRect(const QRect &cell)
{
    // The square is at most 18 wide and sits flush right: in a cell 100 wide and 20 high starting
    // at 0, it covers 82 to 99.
    const int side = std::min(cell.height(), 18);
    return QRect(cell.right() - side + 1, cell.top(), side, cell.height());
}

void GridDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    QStyleOptionViewItem opt = option;
    // The view's own marks are cleared first, so that only the cases below decide what is
    // highlighted.
    opt.state &= ~(QStyle::State_Selected | QStyle::State_HasFocus);
    const QModelIndex current = grid_->currentIndex();
    const bool isCurrent = index == current;
    const bool inCurrentRow = current.isValid() && index.row() == current.row();
    switch (grid_->marqueeStyle()) {
    case LineGrid::MarqueeStyle::DottedCellBorder:
        if (isCurrent)
            opt.state |= QStyle::State_HasFocus;
        break;
    case LineGrid::MarqueeStyle::HighlightCell:
        if (isCurrent)
            opt.state |= QStyle::State_Selected;
        break;
    case LineGrid::MarqueeStyle::HighlightRow:
        if (inCurrentRow)
            opt.state |= QStyle::State_Selected;
        break;
    case LineGrid::MarqueeStyle::SolidCellBorder:
    case LineGrid::MarqueeStyle::NoMarquee:
        break;
    }
    if (grid_->selectedRows().contains(index.row()))
        opt.state |= QStyle::State_Selected;
    // Without the active flag the style would use the paler inactive colours whenever the window
    // is not the active one.
    if (opt.state & QStyle::State_Selected)
        opt.state |= QStyle::State_Active;
    QStyledItemDelegate::paint(painter, opt, index);

    if (isCurrent && grid_->marqueeStyle() == LineGrid::MarqueeStyle::SolidCellBorder) {
        painter->save();
        painter->setPen(QPen(option.palette.color(QPalette::Text), 2));
        // The inset of one keeps the two-pixel pen inside the cell.
        painter->drawRect(option.rect.adjusted(1, 1, -1, -1));
        painter->restore();
    }
    if (isCurrent && !grid_->editActive() && grid_->column(index.column())->button()) {
        QStyleOptionButton button;
        button.rect = buttonRect(option.rect);
        button.text = QStringLiteral("...");
        button.state = QStyle::State_Enabled | QStyle::State_Raised;
        QApplication::style()->drawControl(QStyle::CE_PushButton, &button, painter);
    }
}
