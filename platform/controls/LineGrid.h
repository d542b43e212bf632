#pragma once

#include "platform/controls/CellArray.h"
#include "platform/controls/ControlBase.h"
#include "platform/controls/GridColumn.h"

#include <QSet>
#include <QTableView>
#include <memory>
#include <vector>

class GridModel;
class QLineEdit;

// The grid of the line entries and the lookup lists: a grid shown over a cell
// array that the window owns (rows and columns from 0, grid column n showing array
// column n). The current row is a row index of the array.
//
// The operator moves with the arrows, Home, End and the page keys, and with Enter,
// which moves one column to the right (and from the last column to the next row
// only with wrapCellPointer). Typing into an editable cell (allowUpdate on, column
// neither locked nor hidden) starts an edit that replaces the cell's text; F2
// edits it as it stands. Esc ends the edit without taking it. The edit is taken
// when the cursor leaves the cell (Enter included) or by commitPendingEdit() (a
// window's "update" of the row): beforeColUpdate may refuse it, which keeps the old
// value and the cursor on the cell; then the value is stored in the array and
// afterColUpdate follows. Leaving the grid (Tab, a click elsewhere, a dialog
// opened over it) keeps the edit pending, for the window to take or drop. A check-box
// column toggles with a click (0 and -1); Space there is left to the window.
// Insert and Delete do nothing by themselves: the window adds rows to the array
// and re-binds, or calls deleteCurrentRow().
//
// The events: rowColChange after the current cell moved (with the cell it left),
// beforeRowColChange before an operator's move, which may cancel it, the column
// updates, buttonClick, headClick, click, dblClick, change (the typed text), and
// the focus and key events of every control.
class LineGrid : public QTableView, public FocusControl<LineGrid> {
    Q_OBJECT
public:
    enum class MarqueeStyle { DottedCellBorder = 0, SolidCellBorder = 1, HighlightCell = 2, HighlightRow = 3, NoMarquee = 5 };

    explicit LineGrid(QWidget *parent = nullptr);
    ~LineGrid() override;

    CellArray *array() const { return array_; }
    // Binds the grid to the array and shows it from the first row. With `rows`
    // the grid shows those rows of the array alone, in that order (its row n is
    // the array's row rows[n]), and neither adds a line nor deletes a row; the
    // window keeps the list while the grid is bound to it, and binds again after
    // changing it.
    void setArray(CellArray *array, const std::vector<int> *rows = nullptr);
    // Shows the array's rows afresh after rows were added or removed; a pending
    // edit is dropped and the current cell stays where it can.
    virtual void reBind();
    // Shows changed cells.
    void refresh();

    int columnCount() const { return int(columns_.size()); }
    GridColumn *column(int index) const { return columns_.at(size_t(index)).get(); }
    GridColumn *addColumn(const QString &caption = QString());
    // Removes the last columns, or adds shown columns without a caption.
    void setColumnCount(int count);

    // Rows shown: the array's rows, and one for a new line with allowAddNew.
    int shownRowCount() const;
    int currentRow() const;
    int currentColumn() const;
    void setCurrentRow(int row);
    void setCurrentColumn(int column);
    void setCurrentCell(int row, int column);
    // The row shown on the first line, and the current row's line from there.
    int firstRow() const;
    void setFirstRow(int row);
    int displayRow() const;
    void setDisplayRow(int line);
    int visibleRows() const;

    bool allowUpdate() const { return allowUpdate_; }
    void setAllowUpdate(bool on);
    // Offers a row for a new line below the last one; a value typed there appends a
    // row to the array, with the columns' default values.
    bool allowAddNew() const { return allowAddNew_; }
    void setAllowAddNew(bool on);
    bool wrapCellPointer() const { return wrapCellPointer_; }
    void setWrapCellPointer(bool on) { wrapCellPointer_ = on; }

    bool editActive() const { return editing_; }
    // Opens the current cell for typing as F2 does, with the focus in it.
    void editCurrentCell();
    // Takes the pending edit into the array (a no-op without one); false when
    // beforeColUpdate refused it.
    bool commitPendingEdit();
    void cancelPendingEdit();
    // Removes the current row from the array; the row below it becomes current.
    void deleteCurrentRow();

    // Rows the window highlights as selected, besides the current cell's marking.
    const QSet<int> &selectedRows() const { return selectedRows_; }
    void addSelectedRow(int row);
    void clearSelectedRows();

    MarqueeStyle marqueeStyle() const { return marquee_; }
    void setMarqueeStyle(MarqueeStyle style);
    // The odd rows (1, 3, 5 ...) in their own colour while alternating rows are on.
    QColor oddRowBackColor() const { return oddRowColor_; }
    void setOddRowBackColor(const QColor &color);
    QColor headBackColor() const { return headColor_; }
    void setHeadBackColor(const QColor &color);
    // The area beyond the last row and column.
    QColor deadAreaBackColor() const { return deadAreaColor_; }
    void setDeadAreaBackColor(const QColor &color);
    // The cell being edited.
    QColor editBackColor() const { return editColor_; }
    void setEditBackColor(const QColor &color);

    // For the columns, the model and the delegate.
    DbValue cellValue(int row, int column) const;
    QString cellText(int row, int column) const;
    QVariant rowBackColor(int row) const;
    DbValue currentCellValue(int column) const;
    void setCurrentCellValue(int column, const DbValue &value);
    QString currentCellText(int column) const;
    void columnChanged(int column);
    bool mayMoveTo(const QModelIndex &index);

Q_SIGNALS:
    void gotFocus();
    void lostFocus();
    void validate(bool &cancel);
    void keyDown(int &keyCode, int shift);
    void keyPress(int &keyAscii);
    void change();
    void click();
    void dblClick();
    void rowColChange(int lastRow, int lastColumn);
    void beforeRowColChange(bool &cancel);
    void beforeColUpdate(int column, const DbValue &oldValue, bool &cancel);
    void afterColUpdate(int column);
    void buttonClick(int column);
    void headClick(int column);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void currentChanged(const QModelIndex &current, const QModelIndex &previous) override;
    void updateEditorGeometries() override;
    void applyBackColor(const QColor &color) override;
    void applyForeColor(const QColor &color) override;
    // The character event of a key. Enter and Esc end or cancel the cell: a
    // column's character filter sees them, and may act on them, but dropping them
    // keeps the grid's move only when the handler moved the cell itself.
    void raiseKeyPress(int &keyAscii) override;

private:
    bool canEdit(int row, int column) const;
    bool isCheckColumn(int column) const;
    // Opens the current cell's editor with the text; typed: the operator's first
    // character, the caret after it.
    void startEdit(const QString &text, bool selectAll, bool typed = false);
    // The editor's text; a pattern with nothing typed into it is empty.
    QString editorText() const;
    void closeEditor();
    void placeEditor();
    void toggleCheck(int row, int column);
    // Stores a value the operator gave, with the column-update events; false when refused.
    bool storeByOperator(int row, int column, const DbValue &value);
    void appendNewLineRow();
    void moveRight();
    void moveTo(int row, int column, bool byOperator);
    void restoreCurrent(int row, int column);
    int firstShownColumn() const;
    // The array's row that a row of the grid shows (-1 past the chosen rows), and
    // how many of the array's rows the grid shows.
    int arrayRow(int row) const;
    int boundRows() const;

    CellArray *array_ = nullptr;
    const std::vector<int> *rowMap_ = nullptr;
    GridModel *model_;
    std::vector<std::unique_ptr<GridColumn>> columns_;
    bool allowUpdate_ = true;
    bool allowAddNew_ = false;
    bool wrapCellPointer_ = false;
    MarqueeStyle marquee_ = MarqueeStyle::HighlightCell;
    QSet<int> selectedRows_;
    QColor cellColor_;
    QColor oddRowColor_;
    QColor headColor_;
    QColor deadAreaColor_;
    QColor editColor_;

    QLineEdit *editor_ = nullptr;
    bool editing_ = false;
    int editRow_ = -1;
    int editColumn_ = -1;
    QString editStartText_;
    // While beforeColUpdate runs: the value about to be stored in the edited cell.
    bool committing_ = false;
    DbValue pending_;
    bool operatorMove_ = false;
    bool silentMove_ = false;
};
