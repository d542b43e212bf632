#pragma once

#include "platform/controls/ControlBase.h"

#include <QTableWidget>

// The flex grid: a small read-only table of texts addressed by row and column from
// 0, whose first fixedRows() rows and fixedCols() columns are headings (grey, never
// current). Each cell may have its own colours. enterCell and leaveCell tell the
// cell the cursor comes to and the one it left.
class FlexGrid : public QTableWidget, public FocusControl<FlexGrid> {
    Q_OBJECT
public:
    explicit FlexGrid(QWidget *parent = nullptr);

    int rows() const { return rowCount(); }
    void setRows(int rows);
    int cols() const { return columnCount(); }
    void setCols(int cols);
    int fixedRows() const { return fixedRows_; }
    void setFixedRows(int rows);
    int fixedCols() const { return fixedCols_; }
    void setFixedCols(int cols);
    void setColWidthTwips(int col, int twips);

    QString textMatrix(int row, int col) const;
    void setTextMatrix(int row, int col, const QString &text);
    void setCellBackColor(int row, int col, const QColor &color);
    void setCellForeColor(int row, int col, const QColor &color);
    QColor cellBackColor(int row, int col) const;
    QColor cellForeColor(int row, int col) const;
    void setCellFontBold(int row, int col, bool bold);
    bool cellFontBold(int row, int col) const;

    // Where a cell lies inside the grid, in pixels from the grid's top left corner
    // (what an editor laid over the cell takes); an empty rectangle for a cell
    // that does not exist. The current cell's: cellLeft() ... cellHeight().
    QRect cellRect(int row, int col) const;
    int cellLeft() const { return cellRect(currentRow(), currentColumn()).left(); }
    int cellTop() const { return cellRect(currentRow(), currentColumn()).top(); }
    int cellWidth() const { return cellRect(currentRow(), currentColumn()).width(); }
    int cellHeight() const { return cellRect(currentRow(), currentColumn()).height(); }
    // The first row shown below the fixed rows; setting it scrolls the grid.
    int topRow() const;
    void setTopRow(int row);

Q_SIGNALS:
    void gotFocus();
    void lostFocus();
    void validate(bool &cancel);
    void keyDown(int &keyCode, int shift);
    void keyPress(int &keyAscii);
    void click();
    void dblClick();
    void enterCell(int row, int col);
    void leaveCell(int row, int col);

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;

private:
    QTableWidgetItem *cell(int row, int col);
    void markFixedCells();

    int fixedRows_ = 1;
    int fixedCols_ = 1;
};
