#pragma once

#include "common/PendingSave.h"
#include "masters/ComMasContract.h"
#include "masters/ComMasLayout.h"
#include "platform/controls/CellArray.h"
#include "platform/controls/Form.h"
#include "platform/db/Connection.h"

#include <vector>

class CommandButton;
class Label;
class LineGrid;
class QMenu;

// The generic grid master: one modal grid over a whole table, opened by the
// menu entries of the simple masters (cities, stations, despatch modes,
// narrations, units, entry types, other taxes) and by the bulk grids of ledgers,
// item openings and the Multiple Balance Update. What it edits the menu entry
// hands over in the generic master contract (ComMasContract.h).
class FrmComMas : public Form {
    Q_OBJECT
public:
    FrmComMas(Connection &master, Connection &year, QWidget *parent = nullptr);
    ~FrmComMas() override;

    // Opens the window over the contract, modally, and returns when it has
    // closed. Registered with Show_Com_Mas by the program.
    static void showModal(Connection &master, Connection &year);

    // The opening: title, rows read, layout and filling. The contract is read
    // here; the window works on its copy from then on.
    void load();
    // The balance grid with no ledger in the marked groups has nothing to show.
    bool nothingToShow() const;

    // Save, as its button; false when a check stopped it (the grid's current
    // cell is then the offending one and nothing was written). A save whose
    // commit a lost connection left not known, found gone in at the next Save,
    // reads the rows again as stored, their keys with them (PendingSave).
    bool CmdSave_Click();
    // Exit, as its button: asks to save what was changed, then closes. Stays open
    // when the save it was asked for was stopped by a check.
    void CmdCancel_Click();
    // Esc in the window: asks whether to leave.
    void askToLeave();

    void find_Click();
    void findNext_Click();
    void Search_String(const QString &direction);

    void Fill_Ledger_Value_List(int column);
    void Fill_Group_Value_List(int column);
    void Fill_Party_List(int column);

    // The grid's keys, as the grid raises them.
    void addRow();
    void deleteRow();
    void lookupCell();

    const ComMasInputs &inputs() const { return in_; }
    const ComMasLayout &layout() const { return layout_; }
    LineGrid *grid() const { return grid_; }
    CellArray &cells() { return cells_; }
    const std::vector<long long> &deletedIds() const { return deletedIds_; }
    const std::vector<FieldInfo> &fields() const { return fields_; }
    bool hasUnsavedChanges() const { return dirty_; }
    QMenu *askMenu() const { return ask_; }

    // The find state lives for the whole run, across openings.
    static int &SearchCol();
    static QString &FindText();

protected:
    void done(int result) override;

private:
    // The rows read as stored, and the grid set up on them.
    void readRows();
    bool saveRows();
    void Grid_Setting();
    void Grid_Setting1();
    void applyLayout();
    // The most characters a column's cell takes: the layout's own limit (0 for
    // none), and for a text column no more than the table's column holds.
    int maxLengthOf(int column, int layoutLimit);
    void applySizes(const std::optional<ComMasSizes> &sizes);
    int contentWidth(int column) const;
    int headingWidth(const QString &caption) const;
    void placeButtons(int windowWidth);
    void stampEdit(int row);
    void markChanged();

    void onKeyDown(int &keyCode, int shift);
    void onKeyPress(int &keyAscii);
    void onRowColChange(int lastRow, int lastColumn);
    void onBeforeColUpdate(int column, const DbValue &oldValue, bool &cancel);
    void onAfterColUpdate(int column);
    void onHeadClick(int column);

    Connection &master_;
    Connection &year_;
    ComMasInputs in_;
    std::vector<FieldInfo> fields_;
    bool noRows_ = false;
    CellArray cells_;
    ComMasLayout layout_;
    std::vector<long long> deletedIds_;
    DbValue cellOldValue_;
    QString enteredCode_;
    bool dirty_ = false;
    bool unloaded_ = false;
    // The save's connection is the contract's, known once it is read: a save
    // kept is found out by the next Save's own unit of work.
    PendingSave pending_{nullptr};

    Label *LblTitle;
    LineGrid *grid_;
    CommandButton *CmdSave;
    CommandButton *CmdCancel;
    Label *LblHelpKey;
    QMenu *ask_;
};
