#pragma once

#include "platform/controls/LineGrid.h"

class Recordset;

// A grid bound to a recordset: it shows the recordset's rows, its current row is
// the recordset's current record (a move in the grid moves the record, and
// followRecordset() brings the grid to where the window moved the record), and a
// value the operator stores goes into the current record's field, which the
// recordset writes when it leaves the record. Grid column n shows the field named
// by the column's field definition, or field n when that is empty. Without columns
// of its own the grid takes one per field, captioned with the field's name.
class ListGrid : public LineGrid {
    Q_OBJECT
public:
    explicit ListGrid(QWidget *parent = nullptr);

    Recordset *recordset() const { return recordset_; }
    void setRecordset(Recordset *recordset);
    // Reads the recordset's rows again (after a requery, sort or filter).
    void reBind() override;
    void followRecordset();

private:
    int fieldOf(int column) const;
    void readRows();

    Recordset *recordset_ = nullptr;
    CellArray rows_;
    bool following_ = false;
};
