#pragma once

#include "common/PendingSave.h"
#include "platform/controls/CellArray.h"
#include "platform/controls/Form.h"
#include "startup/ParaRules.h"

#include <QList>
#include <functional>

class Connection;
class CommandButton;
class Label;
class LineGrid;

// The final-account parameters window ("Parameter Entry"): the rows of PARA in a
// grid, each Type opening only its own cells (A and B amount and ledger, C amount,
// D ledger unless a firm, E share and ledger), F10 on A/C Code for a ledger, Insert
// (firms) for another partner, Delete for a row; Save writes the grid in one go and
// keeps the window open; Exit closes when the partners' shares make 100. A save
// whose commit a lost connection left not known, found gone in at the next Save,
// reads the rows again as stored, their keys with them, and inserts nothing.
class FrmPara : public Form {
    Q_OBJECT
public:
    explicit FrmPara(Connection &year, QWidget *parent = nullptr);

    void Db_Load();
    void Grid_Setting();

    LineGrid *grid() const { return TDBGrid1; }
    CellArray &cells() { return cells_; }
    CommandButton *saveButton() const { return CmdSave; }
    CommandButton *exitButton() const { return BtnExit; }
    const QList<int> &deletedRows() const { return deleted_; }

    void save();
    void exitClick();

private:
    Connection &year_;

    Para::Rows rows() const;
    void setRows(const Para::Rows &rows);
    void writeGrid();
    void Fill_Code_Display();
    void Add_Code_Display(int column, long long id, const QString &code);
    void lockCells();
    void gridKeyDown(int &keyCode, int shift);
    void lookupLedger();
    void insertRow();
    void deleteRow();

    Label *Label1 = nullptr;
    Label *Label2 = nullptr;
    LineGrid *TDBGrid1 = nullptr;
    CommandButton *CmdSave = nullptr;
    CommandButton *BtnExit = nullptr;
    CellArray cells_;
    QList<int> deleted_;
    bool firm_ = false;
    PendingSave pending_;
};
