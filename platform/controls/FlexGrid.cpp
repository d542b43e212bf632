/*
 * Wraps a table widget so that cells are reached by row and column, with headings in the first
 * rows and columns. A change of size or of the number of headings runs through markFixedCells(),
 * which gives every cell an item and sets anew which cells are headings. The setters of texts,
 * colours and bold go through cell(), which makes an item when there is none; the getters only
 * look and leave the table as it is.
 */
#include "FlexGrid.h"

#include "platform/controls/Twips.h"

#include <QHeaderView>
#include <QMouseEvent>
#include <QScrollBar>

FlexGrid::FlexGrid(QWidget *parent) : QTableWidget(parent), FocusControl<FlexGrid>(this)
{
    horizontalHeader()->hide();
    verticalHeader()->hide();
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(QAbstractItemView::SingleSelection);
    // Tab is left to move the focus out of the grid instead of from cell to cell.
    setTabKeyNavigation(false);
    setRowCount(2);
    setColumnCount(2);
    markFixedCells();
    connect(this, &QTableWidget::currentCellChanged, this, [this](int row, int col, int previousRow, int previousCol) {
        // The row and column are -1 when there was no cell before, or is none now, and that side
        // raises nothing. The cursor has already moved when leaveCell is raised, so its handler
        // must use the cell it is given, not currentRow().
        if (previousRow >= 0 && previousCol >= 0)
            Q_EMIT leaveCell(previousRow, previousCol);
        if (row >= 0 && col >= 0)
            Q_EMIT enterCell(row, col);
    });
}

void FlexGrid::setRows(int rows)
{
    setRowCount(rows);
    // Rows just added have no items yet; this makes them and marks their headings.
    markFixedCells();
}

void FlexGrid::setCols(int cols)
{
    setColumnCount(cols);
    markFixedCells();
}

void FlexGrid::setFixedRows(int rows)
{
    fixedRows_ = rows;
    markFixedCells();
}

void FlexGrid::setFixedCols(int cols)
{
    fixedCols_ = cols;
    markFixedCells();
}

void FlexGrid::setColWidthTwips(int col, int twips)
{
    setColumnWidth(col, Twips::toPixels(twips));
}

QTableWidgetItem *FlexGrid::cell(int row, int col)
{
    // Outside the table there is no item, so the setters built on this quietly do nothing.
    if (row < 0 || row >= rowCount() || col < 0 || col >= columnCount())
        return nullptr;
    QTableWidgetItem *it = item(row, col);
    if (!it) {
        it = new QTableWidgetItem;
        setItem(row, col, it);
        const bool fixed = row < fixedRows_ || col < fixedCols_;
        // A cell is a heading when either its row or its column is fixed: with one fixed row and
        // one fixed column, (0, 3) and (3, 0) are headings and (1, 1) is not.
        it->setFlags(fixed ? Qt::NoItemFlags : Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        if (fixed)
            it->setBackground(palette().color(QPalette::Button));
    }
    return it;
}

void FlexGrid::markFixedCells()
{
    for (int r = 0; r < rowCount(); ++r) {
        for (int c = 0; c < columnCount(); ++c) {
            QTableWidgetItem *it = cell(r, c);
            const bool fixed = r < fixedRows_ || c < fixedCols_;
            // Set for ordinary cells too, so that a former heading can be selected again when the
            // fixed count goes down. Colours meant for a heading must be set after the size and
            // the fixed counts, since this paints over them.
            it->setFlags(fixed ? Qt::NoItemFlags : Qt::ItemIsEnabled | Qt::ItemIsSelectable);
            if (fixed) {
                it->setBackground(palette().color(QPalette::Button));
                // Without its own text colour a heading would be drawn greyed out, as its item is
                // not enabled.
                it->setForeground(palette().color(QPalette::ButtonText));
            }
        }
    }
}

QString FlexGrid::textMatrix(int row, int col) const
{
    const QTableWidgetItem *it = item(row, col);
    return it ? it->text() : QString();
}

void FlexGrid::setTextMatrix(int row, int col, const QString &text)
{
    if (QTableWidgetItem *it = cell(row, col))
        it->setText(text);
}

void FlexGrid::setCellBackColor(int row, int col, const QColor &color)
{
    if (QTableWidgetItem *it = cell(row, col))
        it->setBackground(color);
}

void FlexGrid::setCellForeColor(int row, int col, const QColor &color)
{
    if (QTableWidgetItem *it = cell(row, col))
        it->setForeground(color);
}

QColor FlexGrid::cellBackColor(int row, int col) const
{
    const QTableWidgetItem *it = item(row, col);
    // An invalid colour stands for a cell that has no item.
    return it ? it->background().color() : QColor();
}

QColor FlexGrid::cellForeColor(int row, int col) const
{
    const QTableWidgetItem *it = item(row, col);
    return it ? it->foreground().color() : QColor();
}

void FlexGrid::setCellFontBold(int row, int col, bool bold)
{
    if (QTableWidgetItem *it = cell(row, col)) {
        QFont f = it->font();
        f.setBold(bold);
        it->setFont(f);
    }
}

bool FlexGrid::cellFontBold(int row, int col) const
{
    const QTableWidgetItem *it = item(row, col);
    return it && it->font().bold();
}

QRect FlexGrid::cellRect(int row, int col) const
{
    if (row < 0 || row >= rowCount() || col < 0 || col >= columnCount())
        return {};
    const QRect r(columnViewportPosition(col), rowViewportPosition(row), columnWidth(col), rowHeight(row));
    // Qt gives the position within the viewport; the viewport's own offset makes it relative to
    // the grid. With the viewport at (1, 1), a cell at (100, 30) comes out at (101, 31). A cell
    // scrolled out of view still has a rectangle, possibly with negative coordinates.
    return r.translated(viewport()->geometry().topLeft());
}

int FlexGrid::topRow() const
{
    // Qt answers -1 when no row lies at the top edge, as in an empty table; callers get 0.
    const int r = rowAt(0);
    return r < 0 ? 0 : r;
}

void FlexGrid::setTopRow(int row)
{
    if (row < 0 || row >= rowCount())
        return;
    // Scrolling by item, the bar counts rows. Scrolling by pixel, the row's position is relative
    // to what is shown now, so the bar's value is added: a row at 120 with the bar at 180 needs
    // 300.
    verticalScrollBar()->setValue(verticalScrollMode() == QAbstractItemView::ScrollPerItem ? row : rowViewportPosition(row)
                                                                                                 + verticalScrollBar()->value());
}

void FlexGrid::mouseReleaseEvent(QMouseEvent *event)
{
    QTableWidget::mouseReleaseEvent(event);
    // Raised after the table has handled the release. A double-click normally gives click,
    // dblClick, click, as its second release ends here too.
    Q_EMIT click();
}

void FlexGrid::mouseDoubleClickEvent(QMouseEvent *event)
{
    QTableWidget::mouseDoubleClickEvent(event);
    Q_EMIT dblClick();
}
