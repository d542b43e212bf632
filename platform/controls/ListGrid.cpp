/*
 * Shows a recordset through a copy of its rows: readRows() fills rows_, and the grid displays that
 * array. Grid row n stands for absolute position n + 1, and both directions of movement rely on
 * this. The constructor's handlers carry row moves and stored values to the recordset, while
 * followRecordset() brings the grid to the record.
 */
#include "ListGrid.h"

#include "platform/MessageLayer.h"
#include "platform/db/DbError.h"
#include "platform/db/Recordset.h"

ListGrid::ListGrid(QWidget *parent) : LineGrid(parent)
{
    setAllowUpdate(false);
    connect(this, &LineGrid::rowColChange, this, [this] {
        const int row = currentRow();
        // While following_ is set, the move came from the recordset and must not be sent back to
        // it.
        if (!recordset_ || following_ || row < 0 || row >= recordset_->recordCount())
            return;
        try {
            recordset_->setAbsolutePosition(row + 1);
        } catch (const DbError &e) {
            // Leaving an edited record writes it; a refusal is the operator's to read.
            msgBox(e.words(), Msg::Critical);
        }
    });
    connect(this, &LineGrid::afterColUpdate, this, [this](int column) {
        const int field = fieldOf(column);
        if (!recordset_ || field < 0 || recordset_->bof() || recordset_->eof())
            return;
        try {
            recordset_->setValue(field, array()->value(currentRow(), column));
        } catch (const DbError &e) {
            msgBox(e.words(), Msg::Critical);
        }
    });
}

void ListGrid::setRecordset(Recordset *recordset)
{
    recordset_ = recordset;
    // Columns set up beforehand are kept; a later recordset does not replace those made here
    // either.
    if (recordset_ && columnCount() == 0) {
        for (int f = 0; f < recordset_->fieldCount(); ++f)
            addColumn(recordset_->fieldInfo(f).name);
    }
    readRows();
    setArray(&rows_);
    followRecordset();
}

void ListGrid::reBind()
{
    readRows();
    if (array() != &rows_)
        setArray(&rows_);
    else
        LineGrid::reBind();
    followRecordset();
}

void ListGrid::followRecordset()
{
    if (!recordset_ || recordset_->bof() || recordset_->eof())
        return;
    // Raised only around setCurrentRow(), so that the rowColChange handler ignores this move.
    following_ = true;
    setCurrentRow(int(recordset_->absolutePosition()) - 1);
    following_ = false;
}

int ListGrid::fieldOf(int column) const
{
    if (!recordset_)
        return -1;
    const QString &name = this->column(column)->fieldDefinition();
    if (!name.isEmpty())
        return recordset_->fieldIndex(name);
    // With three fields, unnamed column 2 shows field 2 and column 3 gives -1, which callers skip.
    return column < recordset_->fieldCount() ? column : -1;
}

void ListGrid::readRows()
{
    rows_.clear();
    if (!recordset_ || !recordset_->isOpen())
        return;
    const int columns = std::max(columnCount(), 1);
    rows_.resize(int(recordset_->recordCount()), columns);
    if (rows_.rowCount() == 0)
        return;
    try {
        // Reading walks the recordset itself, so its position is noted here and restored
        // afterwards; a position below 1 goes to the first record.
        const long keep = recordset_->absolutePosition();
        int row = 0;
        for (recordset_->moveFirst(); !recordset_->eof(); recordset_->moveNext(), ++row) {
            for (int c = 0; c < columns && c < columnCount(); ++c) {
                const int field = fieldOf(c);
                if (field >= 0)
                    rows_.setValue(row, c, recordset_->value(field));
            }
        }
        if (keep >= 1)
            recordset_->setAbsolutePosition(keep);
        else
            recordset_->moveFirst();
    } catch (const DbError &e) {
        msgBox(e.words(), Msg::Critical);
    }
}
