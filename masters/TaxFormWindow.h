#pragma once

#include "masters/RecordWindow.h"
#include "masters/TaxFormRules.h"

#include <QHash>
#include <functional>

class CommandButton;
class Connection;
class Label;
class LineGrid;
class TextBox;

// What the GST rate master and the VAT tax form master share: a window over the
// rows of FormMast of one kind, bound to the table through the controls' Tags,
// with its list grid TDB1, the code checked again under the year's tax-code lock
// at Save, Delete of a row nothing names, and the ledger lookups of its account
// boxes. Each window builds its own controls and keeps its own rules.
class TaxFormWindow : public RecordWindow {
    Q_OBJECT
public:
    TextBox *txt(int index) const { return txt_.value(index); }
    Label *AC_Auto(int k) const { return acAuto_.value(k); }
    Label *ACName(int k) const { return acName_.value(k); }
    LineGrid *TDB1 = nullptr;
    Label *LblREcNo = nullptr;
    CommandButton *CmdAdd = nullptr, *CmdEdit = nullptr, *CmdSave = nullptr, *CmdCancel = nullptr,
                  *CmdDelete = nullptr, *CmdView = nullptr, *CmdPrint = nullptr, *CmdExit = nullptr;
    CommandButton *CmdFirst = nullptr, *CmdPrev = nullptr, *CmdNext = nullptr, *CmdLast = nullptr;

    // The code test run when the focus leaves Code while adding or editing: true
    // when the code is free; otherwise the operator has been told.
    bool codeIsFree();
    // F10 and Enter in account box k.
    void accountLookup(int k);
    void accountEnter(int k);

protected:
    TaxFormWindow(TaxFormRules::Kind kind, Connection &year, QWidget *parent);

    // Making the controls, for the windows' constructors.
    TextBox *addText(int index, const QString &tag, const QString &linkItem, int maxLength);
    Label *addAccountLabels(int k, const QString &tag, const QString &nameLink);
    void addButtons(int top);
    void addList(int left, int top, int width, int height);
    // Opens the window on the highest row of its kind (or Empty): called once the
    // window's controls are made, with what the window adds to the setup (its rights).
    void formLoad(Setup setup = {});

    // The window's own parts.
    virtual void setListColumns() = 0;
    virtual QString viewQuery() const = 0;
    virtual QString accountQuery() const = 0;
    // The box of account k, and whether its box shows the code (else the name).
    virtual int accountBox(int k) const = 0;
    virtual bool accountBoxShowsCode() const = 0;
    // The caption the window gives account box k, naming it in a refusal.
    virtual QString accountCaption(int k) const = 0;

    long highestId() override;
    Written writeRecord(bool adding) override;
    bool mayDelete(long id) override;
    bool removeRecord(long id) override;
    std::optional<long> pickToView() override;

private:
    TaxFormRules::Kind kind_;
    QHash<int, TextBox *> txt_;
    QHash<int, Label *> acAuto_;
    QHash<int, Label *> acName_;
};
