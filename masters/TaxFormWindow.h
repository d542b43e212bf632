#pragma once

#include "masters/TaxFormRules.h"
#include "platform/controls/CellArray.h"
#include "platform/controls/Form.h"

#include <QHash>
#include <functional>

class CommandButton;
class Connection;
class Label;
class LineGrid;
class TextBox;

// What the GST rate master and the VAT tax form master share: a window over the
// rows of FormMast of one kind, bound to the table through the controls' Tags,
// with its list grid TDB1, paging, Add, Edit (the row's InEdit lock), Save,
// Cancel, Delete of a row nothing names, View, and the ledger lookups of its
// account boxes. Each window builds its own controls and keeps its own rules.
//
// States: Empty (no row of the kind: Add and Exit), Browse (a row shown), Adding
// and Editing (Save and Cancel; the list disabled).
class TaxFormWindow : public Form {
    Q_OBJECT
public:
    enum class State { Empty, Browse, Adding, Editing };

    State state() const { return state_; }
    long shownId() const { return shown_; }
    const CellArray &listRows() const { return cells_; }

    TextBox *txt(int index) const { return txt_.value(index); }
    Label *AC_Auto(int k) const { return acAuto_.value(k); }
    Label *ACName(int k) const { return acName_.value(k); }
    LineGrid *TDB1 = nullptr;
    Label *LblREcNo = nullptr;
    CommandButton *CmdAdd = nullptr, *CmdEdit = nullptr, *CmdSave = nullptr, *CmdCancel = nullptr,
                  *CmdDelete = nullptr, *CmdView = nullptr, *CmdPrint = nullptr, *CmdExit = nullptr;
    CommandButton *CmdFirst = nullptr, *CmdPrev = nullptr, *CmdNext = nullptr, *CmdLast = nullptr;

    void addClick();
    void editClick();
    void saveClick();
    void cancelClick();
    void deleteClick();
    void viewClick();
    virtual void printClick() {}
    void exitClick();
    void firstClick();
    void previousClick();
    void nextClick();
    void lastClick();

    // The code test run when the focus leaves Code while adding or editing: true
    // when the code is free; otherwise the operator has been told.
    bool codeIsFree();
    // F10 and Enter in account box k.
    void accountLookup(int k);
    void accountEnter(int k);
    // The list's current row moved to `row` (as the operator moves it).
    void listRowChanged();

protected:
    TaxFormWindow(TaxFormRules::Kind kind, Connection &year, QWidget *parent);

    // Making the controls, for the windows' constructors.
    TextBox *addText(int index, const QString &tag, const QString &linkItem, int maxLength);
    Label *addAccountLabels(int k, const QString &tag, const QString &nameLink);
    void addButtons(int top);
    void addList(int left, int top, int width, int height);
    // Opens the window on the highest row of its kind (or Empty): called once the
    // window's controls are made.
    void formLoad();

    // The window's own parts.
    virtual void setListColumns() = 0;
    virtual bool requiredBoxesFilled() = 0;
    virtual QString viewQuery() const = 0;
    virtual QString accountQuery() const = 0;
    // The box of account k, and whether its box shows the code (else the name).
    virtual int accountBox(int k) const = 0;
    virtual bool accountBoxShowsCode() const = 0;
    virtual bool mayAdd() { return true; }
    virtual bool mayEdit() { return true; }
    virtual bool mayDelete() { return true; }
    virtual void proposeNew() {}

    Connection &year() const { return year_; }

private:
    void setBoxes(bool enable, bool clear);
    void enterBrowse();
    void enterEmpty(bool clearList);
    void showShown();
    void reloadList();
    void selectListRowFor(long id);
    void showCounter();
    void reportFailure(const std::exception &e);

    TaxFormRules::Kind kind_;
    Connection &year_;
    QHash<int, TextBox *> txt_;
    QHash<int, Label *> acAuto_;
    QHash<int, Label *> acName_;
    CellArray cells_;
    State state_ = State::Empty;
    long shown_ = 0;
    long previous_ = 0;
    bool isNew_ = false;
    bool quietList_ = false;
};
