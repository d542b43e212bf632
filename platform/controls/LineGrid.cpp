/*
 * Shows a cell array as a table and lays a single line editor over the current cell for typing. An
 * edit opens in startEdit; commitPendingEdit reads its text and closes the editor, and
 * storeByOperator writes the value to the array between beforeColUpdate and afterColUpdate. Moves
 * go through the selection model, with operatorMove_ and silentMove_ telling mayMoveTo and
 * currentChanged whether to commit, ask or signal. Grid rows become array rows through arrayRow.
 * After rows are added to or removed from the array directly, reBind has to follow.
 */
#include "LineGrid.h"

#include "platform/controls/GridDelegate.h"
#include "platform/controls/GridModel.h"
#include "platform/controls/GridSelectionModel.h"
#include "platform/controls/KeyCodes.h"
#include "platform/controls/Twips.h"

#include <QCoreApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>
#include <QScrollBar>

LineGrid::LineGrid(QWidget *parent) : QTableView(parent), FocusControl<LineGrid>(this), model_(new GridModel(this))
{
    setModel(model_);
    // setSelectionModel() does not delete the model that setModel() made, so the old one is
    // remembered here and deleted once its replacement is in place.
    QItemSelectionModel *qtSelection = selectionModel();
    setSelectionModel(new GridSelectionModel(model_, this));
    delete qtSelection;
    setItemDelegate(new GridDelegate(this));
    // Qt's own cell editing stays off because startEdit opens editor_ instead.
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(QAbstractItemView::NoSelection);
    setTabKeyNavigation(false);
    // Scrolling per item makes the vertical scroll bar count in rows, which firstRow and
    // setFirstRow rely on.
    setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    verticalHeader()->hide();
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);

    QHeaderView *header = horizontalHeader();
    header->setSectionsClickable(true);
    header->setHighlightSections(false);
    // A click on a heading tells the window; it does not move the current cell.
    disconnect(header, &QHeaderView::sectionPressed, this, nullptr);
    disconnect(header, &QHeaderView::sectionEntered, this, nullptr);
    connect(header, &QHeaderView::sectionClicked, this, &LineGrid::headClick);
    // The stored width is compared in pixels, so a resize that columnChanged made from that very
    // width does not overwrite it with a rounded one.
    connect(header, &QHeaderView::sectionResized, this, [this](int logical, int, int size) {
        // The operator dragged a width: the column keeps it, in twips.
        if (logical < columnCount() && size > 0 && Twips::toPixels(column(logical)->width_) != size)
            column(logical)->width_ = Twips::fromPixels(size);
        placeEditor();
    });

    cellColor_ = palette().color(QPalette::Base);
    // As a child of the viewport the editor shares the coordinates of visualRect(), which
    // placeEditor passes on unchanged.
    editor_ = new QLineEdit(viewport());
    editor_->setFrame(false);
    editor_->hide();
    editor_->installEventFilter(this);
    // startEdit fills the editor while editing_ is still false, so opening it raises nothing here;
    // keyPressEvent raises change() itself for the first character typed.
    connect(editor_, &QLineEdit::textChanged, this, [this] {
        if (editing_)
            Q_EMIT change();
    });
}

LineGrid::~LineGrid() = default;

// A null array is allowed: shownRowCount is then 0 and no current cell is set. Binding moves the
// current cell through restoreCurrent, so it raises no rowColChange.
void LineGrid::setArray(CellArray *array, const std::vector<int> *rows)
{
    array_ = array;
    rowMap_ = rows;
    cancelPendingEdit();
    model_->reset();
    if (shownRowCount() > 0)
        restoreCurrent(0, firstShownColumn());
}

void LineGrid::reBind()
{
    cancelPendingEdit();
    const int row = currentRow();
    const int col = currentColumn();
    model_->reset();
    const int rows = shownRowCount();
    // With row 4 current and only 3 rows left, the clamp gives row 2; with no current cell, -1
    // becomes row 0.
    if (rows > 0)
        restoreCurrent(std::clamp(row, 0, rows - 1), col >= 0 && col < columnCount() ? col : firstShownColumn());
}

void LineGrid::refresh()
{
    horizontalHeader()->viewport()->update();
    viewport()->update();
}

GridColumn *LineGrid::addColumn(const QString &caption)
{
    // The count before the push is the new column's place in columns_, and so also its column in
    // the array.
    const int index = columnCount();
    columns_.push_back(std::unique_ptr<GridColumn>(new GridColumn(this, index)));
    columns_.back()->setCaption(caption);
    return columns_.back().get();
}

void LineGrid::setColumnCount(int count)
{
    count = std::max(count, 0);
    if (count < columnCount()) {
        cancelPendingEdit();
        const int row = currentRow();
        // Cutting 5 columns to 3 while column 4 is current gives column 2. Without a current cell
        // this is -1, and the first shown column is taken below. Pointers to the removed columns
        // are invalid after the resize.
        const int col = std::min(currentColumn(), count - 1);
        columns_.resize(size_t(count));
        model_->reset();
        if (shownRowCount() > 0 && count > 0)
            restoreCurrent(std::max(row, 0), col >= 0 ? col : firstShownColumn());
    }
    while (columnCount() < count)
        addColumn();
}

void LineGrid::columnChanged(int index)
{
    model_->columnChanged(index);
    const GridColumn *c = column(index);
    setColumnHidden(index, !c->isVisible());
    horizontalHeader()->setSectionResizeMode(index, c->allowSizing() ? QHeaderView::Interactive : QHeaderView::Fixed);
    if (columnWidth(index) != Twips::toPixels(c->width()))
        setColumnWidth(index, Twips::toPixels(c->width()));
}

// An array of 10 rows shows 11 with allowAddNew on. A grid bound to a row list gets no extra line,
// and one without an array shows no rows.
int LineGrid::shownRowCount() const
{
    return array_ ? boundRows() + (allowAddNew_ && !rowMap_ ? 1 : 0) : 0;
}

// Without a row list this reads array_ directly, so callers check that an array is bound first.
int LineGrid::boundRows() const
{
    return rowMap_ ? int(rowMap_->size()) : array_->rowCount();
}

// Without a list the row comes back as it is, even the new line's, which lies past the array's
// end. With the list {7, 2}, row 1 gives 2 and row 2 gives -1.
int LineGrid::arrayRow(int row) const
{
    if (!rowMap_)
        return row;
    return row >= 0 && row < int(rowMap_->size()) ? (*rowMap_)[size_t(row)] : -1;
}

int LineGrid::currentRow() const
{
    return currentIndex().row();
}

int LineGrid::currentColumn() const
{
    return currentIndex().column();
}

void LineGrid::setCurrentRow(int row)
{
    const int col = currentColumn();
    setCurrentCell(row, col >= 0 ? col : firstShownColumn());
}

void LineGrid::setCurrentColumn(int column)
{
    setCurrentCell(std::max(currentRow(), 0), column);
}

void LineGrid::setCurrentCell(int row, int column)
{
    moveTo(row, column, false);
}

int LineGrid::firstRow() const
{
    // rowAt() gives -1 when no row lies at the top edge; the scroll bar's value then stands in.
    const int row = rowAt(0);
    return row >= 0 ? row : verticalScrollBar()->value();
}

void LineGrid::setFirstRow(int row)
{
    verticalScrollBar()->setValue(row);
}

int LineGrid::displayRow() const
{
    const int row = currentRow();
    // With row 5 on the first line, current row 8 gives 3. A current row scrolled off above the
    // top gives a negative number.
    return row < 0 ? -1 : row - firstRow();
}

void LineGrid::setDisplayRow(int line)
{
    setCurrentRow(firstRow() + line);
}

int LineGrid::visibleRows() const
{
    const int height = verticalHeader()->defaultSectionSize();
    // The division counts whole lines: a viewport 210 pixels high with 20-pixel rows gives 10.
    return height > 0 ? viewport()->height() / height : 0;
}

void LineGrid::setAllowUpdate(bool on)
{
    allowUpdate_ = on;
    if (!on)
        cancelPendingEdit();
}

void LineGrid::setAllowAddNew(bool on)
{
    // Setting the same value again must not reach reBind, which would drop a pending edit.
    if (allowAddNew_ == on)
        return;
    allowAddNew_ = on;
    reBind();
}

// The row is checked against the shown rows, not the array's, so the new line can be edited before
// it exists in the array.
bool LineGrid::canEdit(int row, int col) const
{
    if (!allowUpdate_ || !array_ || !isEnabled() || row < 0 || row >= shownRowCount() || col < 0 ||
        col >= columnCount())
        return false;
    const GridColumn *c = column(col);
    return c->isVisible() && !c->isLocked();
}

bool LineGrid::isCheckColumn(int col) const
{
    return col >= 0 && col < columnCount() &&
           column(col)->valueItems().presentation() == ValueItems::Presentation::CheckBox;
}

DbValue LineGrid::cellValue(int row, int col) const
{
    return array_ ? array_->value(arrayRow(row), col) : DbValue();
}

QString LineGrid::cellText(int row, int col) const
{
    return column(col)->displayText(cellValue(row, col));
}

QVariant LineGrid::rowBackColor(int row) const
{
    // Odd and even go by the grid's own row, so the stripes stay regular when a row list picks
    // scattered array rows.
    if (alternatingRowColors() && row % 2 == 1 && oddRowColor_.isValid())
        return oddRowColor_;
    return cellColor_;
}

// The value has three sources, tried in order: the one about to be stored while beforeColUpdate
// runs, the text being typed, and the array. A handler thus sees what the operator sees and not
// the old value.
DbValue LineGrid::currentCellValue(int col) const
{
    if (committing_ && col == editColumn_)
        return pending_;
    if (editing_ && col == editColumn_)
        return DbValue(editorText());
    return cellValue(currentRow(), col);
}

void LineGrid::setCurrentCellValue(int col, const DbValue &value)
{
    // During beforeColUpdate the array is left alone: the value replaces pending_, which
    // storeByOperator stores afterwards. This lets a handler correct what was typed.
    if (committing_ && col == editColumn_) {
        pending_ = value;
        return;
    }
    // A value set from code wins over the text being typed, so the editor closes without a commit.
    if (editing_ && col == editColumn_)
        closeEditor();
    const int row = currentRow();
    if (!array_ || row < 0)
        return;
    // The new line has no row in the array yet; it must be appended before contains() can accept
    // it.
    if (row >= boundRows() && allowAddNew_ && !rowMap_)
        appendNewLineRow();
    if (array_->contains(arrayRow(row), col)) {
        array_->setValue(arrayRow(row), col, value);
        model_->cellChanged(row, col);
    }
}

QString LineGrid::currentCellText(int col) const
{
    if (editing_ && col == editColumn_)
        return editorText();
    return cellText(currentRow(), col);
}

void LineGrid::editCurrentCell()
{
    if (editing_)
        return;
    startEdit(cellText(currentRow(), currentColumn()), false);
}

// An untouched mask such as 99/99/9999 reads as "//", which holds no letter or digit, so the
// result is an empty string and an empty cell counts as unchanged.
QString LineGrid::editorText() const
{
    const QString text = editor_->text();
    if (editor_->inputMask().isEmpty())
        return text;
    // The pattern's own characters alone: nothing was typed.
    for (const QChar ch : text)
        if (ch.isLetterOrNumber())
            return text;
    return QString();
}

void LineGrid::startEdit(const QString &text, bool selectAll, bool typed)
{
    const int row = currentRow();
    const int col = currentColumn();
    if (!canEdit(row, col))
        return;
    editRow_ = row;
    editColumn_ = col;
    // This is the cell's shown text, not the text the editor opens with. Typing 12 over a cell
    // that shows 12 therefore counts as no change in commitPendingEdit.
    editStartText_ = cellText(row, col);
    const GridColumn *c = column(col);
    // One editor serves the whole grid, so the mask and the length limit are set afresh for each
    // edit. A column without a limit gets 32767, QLineEdit's default, which also lifts the limit
    // of the column edited before.
    editor_->setInputMask(c->inputMask());
    editor_->setMaxLength(c->maxLength() > 0 ? c->maxLength() : 32767);
    const bool masked = !c->inputMask().isEmpty();
    if (masked && typed) {
        // The first character goes into the pattern's first place.
        editor_->setText(QString());
        editor_->setCursorPosition(0);
        editor_->insert(text);
    } else {
        editor_->setText(text);
    }
    const QVariant alignment = model_->data(model_->index(row, col), Qt::TextAlignmentRole);
    editor_->setAlignment(Qt::Alignment(alignment.toInt()));
    QPalette palette = editor_->palette();
    palette.setColor(QPalette::Base, editColor_.isValid() ? editColor_ : cellColor_);
    editor_->setPalette(palette);
    // placeEditor does nothing until this flag is set, so it has to come first.
    editing_ = true;
    placeEditor();
    editor_->show();
    editor_->setFocus(Qt::OtherFocusReason);
    if (selectAll) {
        editor_->selectAll();
    } else if (masked && !typed) {
        // A pattern is typed over from its first place: the caret there, the rest
        // selected (and the caret stays there when the selection goes).
        editor_->end(false);
        editor_->home(true);
    } else if (!masked) {
        editor_->end(false);
    }
    viewport()->update();
}

void LineGrid::placeEditor()
{
    if (editing_)
        editor_->setGeometry(visualRect(model_->index(editRow_, editColumn_)));
}

void LineGrid::closeEditor()
{
    if (!editing_)
        return;
    // The flag must fall before the focus moves: focusInEvent hands the focus back to the editor
    // as long as editing_ is true.
    editing_ = false;
    // The grid keeps the focus: the operator is still in the same control.
    if (editor_->hasFocus())
        setFocus(Qt::OtherFocusReason);
    // Hidden only after the grid has taken the focus, since Qt moves the focus on to another
    // widget when the one holding it is hidden.
    editor_->hide();
    model_->cellChanged(editRow_, editColumn_);
}

bool LineGrid::commitPendingEdit()
{
    // While beforeColUpdate runs, a handler that moves the cell or commits again gets true here
    // and starts no second store.
    if (!editing_ || committing_)
        return true;
    const QString typed = editorText();
    const int row = editRow_;
    const int col = editColumn_;
    // Unchanged text is not written back and raises no column events, so a value whose shown text
    // differs from its stored form is kept as it was.
    if (typed == editStartText_) {
        closeEditor();
        return true;
    }
    const ValueItems &items = column(col)->valueItems();
    const auto stored = items.valueFor(typed);
    closeEditor();
    // A text none of the list's entries shows is not the column's to take: the cell
    // keeps the value it held, and shows it again.
    if (!stored && items.translate() && items.limitedToList())
        return true;
    // The text of a list entry is stored as that entry's value, any other text as typed. The
    // editor is closed by now, so after a refusal the cell shows its old value again.
    return storeByOperator(row, col, stored ? DbValue(*stored) : DbValue(typed));
}

void LineGrid::cancelPendingEdit()
{
    closeEditor();
}

bool LineGrid::storeByOperator(int row, int col, const DbValue &value)
{
    const DbValue old = cellValue(row, col);
    pending_ = value;
    // A check box arrives here without an editor, so the cell is noted here too: currentCellValue
    // and setCurrentCellValue compare with editColumn_ to find pending_.
    editRow_ = row;
    editColumn_ = col;
    committing_ = true;
    bool cancel = false;
    // A handler may destroy the grid; after that no member may be touched, not even to reset
    // committing_.
    QPointer<LineGrid> guard(this);
    Q_EMIT beforeColUpdate(col, old, cancel);
    if (!guard)
        return false;
    committing_ = false;
    // The array is tested again because the handler may have unbound it.
    if (cancel || !array_) {
        model_->cellChanged(row, col);
        return false;
    }
    // Appending waits until the value is accepted, so a refused one leaves no blank row. The test
    // is made after the signal because the handler may have appended the line by setting another
    // column: with 3 rows and the new line at row 3, boundRows is then 4 and no second row is
    // added.
    if (row >= boundRows() && !rowMap_)
        appendNewLineRow();
    // Stores pending_ rather than the argument, since the handler may have replaced it.
    if (array_->contains(arrayRow(row), col))
        array_->setValue(arrayRow(row), col, pending_);
    model_->cellChanged(row, col);
    Q_EMIT afterColUpdate(col);
    return true;
}

void LineGrid::appendNewLineRow()
{
    const int row = array_->appendRow();
    // The grid and the array may differ in their number of columns, so the loop stops at the
    // smaller. The defaults go in before the caller writes its own value, which therefore wins.
    for (int c = 0; c < columnCount() && c < array_->columnCount(); ++c) {
        if (!column(c)->defaultValue().isNull())
            array_->setValue(row, c, column(c)->defaultValue());
    }
    model_->rowAppended();
}

// Zero becomes -1 and any other number becomes 0. The change takes the same path as typed text, so
// beforeColUpdate can refuse it.
void LineGrid::toggleCheck(int row, int col)
{
    storeByOperator(row, col, DbValue(cellValue(row, col).toDecimal().isZero() ? QStringLiteral("-1") : QStringLiteral("0")));
}

void LineGrid::deleteCurrentRow()
{
    cancelPendingEdit();
    const int row = currentRow();
    // The new line is not in the array yet, so there is nothing to remove for it.
    if (!array_ || rowMap_ || row < 0 || row >= array_->rowCount())
        return;
    array_->removeRows(row);
    // The set holds row numbers, which would point at other rows once those below the removed one
    // move up.
    selectedRows_.clear();
    reBind();
}

void LineGrid::addSelectedRow(int row)
{
    selectedRows_.insert(row);
    viewport()->update();
}

void LineGrid::clearSelectedRows()
{
    selectedRows_.clear();
    viewport()->update();
}

void LineGrid::setMarqueeStyle(MarqueeStyle style)
{
    marquee_ = style;
    viewport()->update();
}

void LineGrid::applyBackColor(const QColor &color)
{
    cellColor_ = color;
    viewport()->update();
}

void LineGrid::applyForeColor(const QColor &color)
{
    Q_UNUSED(color);
    viewport()->update();
}

void LineGrid::setOddRowBackColor(const QColor &color)
{
    oddRowColor_ = color;
    viewport()->update();
}

void LineGrid::setHeadBackColor(const QColor &color)
{
    headColor_ = color;
    // The captions keep a colour that reads on the heading's back colour also while
    // the grid is disabled (a voucher browsed, a master before its Add), where the
    // disabled text colour would vanish into it.
    const QString text = color.isValid() && color.lightness() < 128 ? QStringLiteral("white") : QStringLiteral("black");
    // Navy (0, 0, 128) has a lightness of 64 and gets white captions; silver (192, 192, 192) has
    // 192 and gets black ones. An invalid colour clears the sheet and brings back the default
    // look.
    horizontalHeader()->setStyleSheet(
        color.isValid() ? QStringLiteral("QHeaderView::section, QHeaderView::section:disabled { background-color: %1; color: %2; }")
                              .arg(color.name(), text)
                        : QString());
}

void LineGrid::setDeadAreaBackColor(const QColor &color)
{
    deadAreaColor_ = color;
    QPalette palette = viewport()->palette();
    palette.setColor(QPalette::Base, color);
    viewport()->setPalette(palette);
}

void LineGrid::setEditBackColor(const QColor &color)
{
    editColor_ = color;
}

// Falls back to 0 when no column is visible.
int LineGrid::firstShownColumn() const
{
    for (int c = 0; c < columnCount(); ++c) {
        if (column(c)->isVisible())
            return c;
    }
    return 0;
}

bool LineGrid::mayMoveTo(const QModelIndex &index)
{
    Q_UNUSED(index);
    if (silentMove_)
        return true;
    // The edit is settled before the move is put to the window, so a beforeRowColChange handler
    // finds the new value in the array. Cancelling the move does not take that value back.
    if (!commitPendingEdit())
        return false;
    if (operatorMove_) {
        bool cancel = false;
        Q_EMIT beforeRowColChange(cancel);
        if (cancel)
            return false;
    }
    return true;
}

// A row or column outside the grid is ignored. The flag covers the one call in which the move is
// decided, and limits beforeRowColChange to moves by the operator.
void LineGrid::moveTo(int row, int col, bool byOperator)
{
    const QModelIndex target = model_->index(row, col);
    if (!target.isValid())
        return;
    operatorMove_ = byOperator;
    selectionModel()->setCurrentIndex(target, QItemSelectionModel::NoUpdate);
    operatorMove_ = false;
    // Scrolls to the actual current cell and not to the target, because the move may have been
    // refused.
    scrollTo(currentIndex());
}

// For placing the cell after a bind or reset: mayMoveTo lets the move pass without a commit or a
// question, and currentChanged raises no rowColChange.
void LineGrid::restoreCurrent(int row, int col)
{
    silentMove_ = true;
    selectionModel()->setCurrentIndex(model_->index(row, col), QItemSelectionModel::NoUpdate);
    silentMove_ = false;
}

// With column 2 of 0 to 3 hidden, Enter goes from 1 to 3. From 3 it goes to the next row's first
// shown column if wrapCellPointer_ is on, and otherwise stays.
void LineGrid::moveRight()
{
    const int row = currentRow();
    if (row < 0)
        return;
    int next = currentColumn() + 1;
    while (next < columnCount() && !column(next)->isVisible())
        ++next;
    if (next < columnCount())
        moveTo(row, next, true);
    else if (wrapCellPointer_ && row + 1 < shownRowCount())
        moveTo(row + 1, firstShownColumn(), true);
}

void LineGrid::currentChanged(const QModelIndex &current, const QModelIndex &previous)
{
    QTableView::currentChanged(current, previous);
    viewport()->update();
    // When there was no current cell before, the handler receives -1 for both row and column.
    if (!silentMove_)
        Q_EMIT rowColChange(previous.row(), previous.column());
}

// Qt calls this when the layout changes or the view scrolls. It does not know editor_ as one of
// its own editors, so the grid moves it along here.
void LineGrid::updateEditorGeometries()
{
    QTableView::updateEditorGeometries();
    placeEditor();
}

void LineGrid::keyPressEvent(QKeyEvent *event)
{
    if (editing_) {
        // The focus came back to the grid while an edit waits: the keys are the
        // edit's (handed on before the editor takes the focus, so that the key's
        // events are not raised twice).
        const QPointer<LineGrid> self(this);
        QCoreApplication::sendEvent(editor_, event);
        event->accept();
        // The key may have committed the edit and run handlers that destroyed the grid.
        if (self)
            editor_->setFocus(Qt::OtherFocusReason);
        return;
    }
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        moveRight();
        return;
    case Qt::Key_F2:
        startEdit(cellText(currentRow(), currentColumn()), false);
        return;
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
    case Qt::Key_Escape:
        // An ignored key goes on to the parent widget, so Tab can leave the grid and Esc can reach
        // the window.
        event->ignore();
        return;
    default:
        break;
    }
    const QString typed = event->text();
    if (!typed.isEmpty() && typed.at(0).isPrint() && !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
        if (!isCheckColumn(currentColumn()) && canEdit(currentRow(), currentColumn())) {
            startEdit(typed, false, true);
            Q_EMIT change();
        }
        // The key ends here even if the cell takes no text: passed on, it would start Qt's search
        // by typed letters, which can move the current cell.
        return;
    }
    // Arrows, Home, End and the page keys are left to Qt; the flag marks the resulting move as the
    // operator's.
    operatorMove_ = true;
    QTableView::keyPressEvent(event);
    operatorMove_ = false;
}

void LineGrid::raiseKeyPress(int &keyAscii)
{
    const int typed = keyAscii;
    const QPointer<LineGrid> self(this);
    // The cell and the edit state are noted before the signal, to tell afterwards whether the
    // handler acted on the key itself.
    const QModelIndex before = currentIndex();
    const bool wasEditing = editing_;
    Q_EMIT keyPress(keyAscii);
    if (!self || keyAscii != 0 || (typed != KeyCode::Return && typed != KeyCode::Escape))
        return;
    // A filter that lets only some characters into a column drops Enter and Esc
    // with the rest; the editor would then stay open and take the next keys. The
    // key goes on unless the handler moved the cell or ended the edit itself.
    if (currentIndex() == before && editing_ == wasEditing && isEnabled())
        keyAscii = typed;
}

bool LineGrid::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != editor_ || event->type() != QEvent::KeyPress)
        return QTableView::eventFilter(watched, event);
    auto *key = static_cast<QKeyEvent *>(event);
    switch (key->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // A refused value stops the move, so the cursor stays on the cell.
        if (commitPendingEdit())
            moveRight();
        return true;
    case Qt::Key_Escape:
        if (!editing_)
            return false;
        cancelPendingEdit();
        return true;
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
        // These keys leave the cell, so the edit is committed first. Left, Right, Home and End are
        // not listed and move the caret within the text.
        if (commitPendingEdit()) {
            operatorMove_ = true;
            QTableView::keyPressEvent(key);
            operatorMove_ = false;
        }
        return true;
    default:
        // The editor's own key. One it does not take (Shift, a function key) goes
        // no further: up through the editor's parents it would reach the grid,
        // which hands its keys to the editor, without end.
        static_cast<QObject *>(editor_)->event(key);
        key->accept();
        return true;
    }
}

void LineGrid::mousePressEvent(QMouseEvent *event)
{
    const QModelIndex index = indexAt(event->position().toPoint());
    // The button answers only on the cell that is already current: a first click elsewhere moves
    // there, and the next one presses it.
    if (event->button() == Qt::LeftButton && index.isValid() && index == currentIndex() && !editing_ &&
        column(index.column())->button() &&
        GridDelegate::buttonRect(visualRect(index)).contains(event->position().toPoint())) {
        Q_EMIT buttonClick(index.column());
        return;
    }
    operatorMove_ = true;
    QTableView::mousePressEvent(event);
    operatorMove_ = false;
    // The press above may have been refused, so the box toggles only if its cell really became
    // current. A single click can thus both move to a box and toggle it.
    if (event->button() == Qt::LeftButton && index.isValid() && index == currentIndex() &&
        isCheckColumn(index.column()) && canEdit(index.row(), index.column()))
        toggleCheck(index.row(), index.column());
}

void LineGrid::mouseReleaseEvent(QMouseEvent *event)
{
    QTableView::mouseReleaseEvent(event);
    // A release beyond the last row or column raises no click.
    if (indexAt(event->position().toPoint()).isValid())
        Q_EMIT click();
}

void LineGrid::mouseDoubleClickEvent(QMouseEvent *event)
{
    QTableView::mouseDoubleClickEvent(event);
    Q_EMIT dblClick();
}

void LineGrid::focusInEvent(QFocusEvent *event)
{
    // Set before Qt's handler runs, which would otherwise choose a current cell itself and so
    // raise rowColChange.
    if (!currentIndex().isValid() && shownRowCount() > 0)
        restoreCurrent(0, firstShownColumn());
    QTableView::focusInEvent(event);
    // An edit left pending when the focus went away resumes in the editor.
    if (editing_)
        editor_->setFocus(Qt::OtherFocusReason);
}
