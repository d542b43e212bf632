#pragma once

#include "bank/OpeningRows.h"
#include "bank/OpeningRules.h"
#include "common/DocumentSave.h"
#include "common/PendingSave.h"
#include "lookup/LookupHandover.h"
#include "platform/controls/CellArray.h"
#include "platform/controls/Form.h"

#include <optional>
#include <vector>

class CommandButton;
class Connection;
class Label;
class LineGrid;
class TextBox;

// The window both opening entries share: a party or bank is taken by its code
// (Enter, or F10 for the list), its opening balance shown, and its opening rows
// kept in a grid, each row written as the operator works: a new row with its key
// at Insert, a cell when it is accepted, a delete at once; there is no Save. The
// window holds the party or bank (OpeningRows::Hold) from taking it until the
// code box is typed into, another is taken or the window is left (by Exit, or a
// close from outside, which leaves as Exit does). Leaving keeps nothing, so the
// window is left while the server cannot be reached too, the party let go. A row
// another workstation changed meanwhile is told once and the rows are read again.
// A write whose commit a lost connection left not known, found gone in at a later
// press, reads the rows again as stored, their keys with them, so that nothing is
// written twice.
//
// Each entry configures the table, the grid's columns, its cell checks, the side
// texts and what Exit compares.
class OpeningEntryWindow : public Form {
    Q_OBJECT
public:
    // What an entry configures.
    struct Setup {
        const OpeningRows::Kind *kind = nullptr;
        QString name;          // the window's object name
        QString title;
        QString right;         // the window's right; ".a", ".b", ".d" guard its rows
        bool deleteNeedsRight = true;
        QString codeCaption;   // "Party Code :"
        QString totalCaption;  // "Opening Bill  :"
        QString gridName;
        QStringList fields;    // the table column each grid column shows ("" none); column 0 the key
        int dateColumn = 1;
        QString orderBy;
        // The lookup of the code box: its title and the column it starts on.
        QString lookupTitle;
        int lookupMode = 1;
        // Typing in the code box also removes the undated rows of the party it held.
        bool removeBlankOnRelease = false;
        // Exit also removes the undated rows of every party no workstation holds.
        bool removeFreeBlankAtExit = false;
    };

    TextBox *codeBox() const { return TAC_Code; }
    LineGrid *grid() const { return grid_; }
    Label *nameLabel() const { return LedName; }
    Label *openingLabel() const { return LOpBal; }
    Label *totalLabel() const { return LBillAmt; }
    CommandButton *exitButton() const { return CmdExit; }
    CellArray &cells() { return cells_; }
    const CellArray &cells() const { return cells_; }
    // The party or bank this window holds (0: none).
    long heldOwner() const { return hold_.owner(); }

protected:
    OpeningEntryWindow(Connection &year, Connection &master, Setup setup, QWidget *parent);
    // The grid's columns in order, then binds the grid to the rows.
    struct ColumnSpec {
        const char *caption;  // "\r" breaks the two-line headers
        bool visible;
        int width;
    };
    void setColumns(std::initializer_list<ColumnSpec> columns);
    void finishGrid();
    // Shows a cell's refusal and keeps the cursor in the cell.
    static void refuse(const QString &message, bool &cancel);

    // What the entry decides.
    virtual std::optional<OpeningRules::Ledger> findOwner(const QString &code) = 0;
    virtual void ownerNotFound() = 0;
    virtual QString ownerLookupQuery() const = 0;
    virtual QString openingText(const OpeningRules::Ledger &owner) const = 0;
    virtual QString totalText() const = 0;
    // The columns of a new row besides its key, party, op_flag and Editing.
    virtual OpeningRows::Row newRowColumns() const = 0;
    // A cell about to be accepted: refuse with a message by setting cancel; may
    // change the value (setCurrentCellValue). Extra columns to write with it go
    // into alsoWrite_.
    virtual void checkCell(int column, bool &cancel) = 0;
    // Whether the current row may be deleted (a message when not).
    virtual bool mayDelete() = 0;
    virtual void gridKeyDown(int &keyCode, int shift) { Q_UNUSED(keyCode); Q_UNUSED(shift); }
    virtual void gridKeyPress(int &keyAscii) { Q_UNUSED(keyAscii); }
    virtual void rowsShown() {}
    // Exit, once the party was left: the entry's own comparison.
    virtual void afterLeaving() {}

    bool gridHasRows() const { return cells_.rowCount() > 0; }
    int currentRow() const;
    const OpeningRows::Row *currentAsRead() const;
    void showTotal();
    void takeOwner();
    // Reads the held party's rows again into the grid.
    void loadRows();
    bool mayChangeCells() const { return mayChange_; }
    // Writes the current row's cell of that column (with alsoWrite_) as accepted.
    void cellAccepted(int column);

    Connection &year_;
    Connection &master_;
    const Setup setup_;
    OpeningRules::Ledger owner_;
    std::vector<OpeningRows::Row> asRead_;
    OpeningRows::Row alsoWrite_;

private:
    void codeKeyDown(int &keyCode, int shift);
    void codeChanged();
    bool pickOwner();
    void focusFirstDate();
    void keyDownInGrid(int &keyCode, int shift);
    // A press that writes (PendingSave): found stored, the rows are read again.
    void writing(const std::function<void()> &steps);
    void addRow();
    void deleteRow();
    void exitClick();
    void disableGrid();
    // The party let go, its undated rows removed with it when asked.
    void releaseHeld(bool removeBlank);
    void changedElsewhere();
    DbValue toServer(int column, const DbValue &cell) const;
    DbValue toCell(int column, const DbValue &value) const;
    bool failed(const std::exception &failure, Doing doing = Doing::Working);

    TextBox *TAC_Code = nullptr;
    Label *codeLabel_ = nullptr;
    Label *LedName = nullptr;
    Label *openingCaption_ = nullptr;
    Label *LOpBal = nullptr;
    Label *totalCaption_ = nullptr;
    Label *LBillAmt = nullptr;
    LineGrid *grid_ = nullptr;
    CommandButton *CmdExit = nullptr;
    CommandButton *Command1 = nullptr;
    CellArray cells_;
    OpeningRows::Hold hold_;
    QString takenCode_;
    bool mayChange_ = true;
    bool taking_ = false;
    PendingSave pending_;
};
