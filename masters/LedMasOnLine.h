#pragma once

#include "common/PendingSave.h"
#include "common/QuickLedger.h"
#include "platform/controls/Form.h"

#include <QHash>
#include <QPointer>
#include <functional>

class CommandButton;
class Connection;
class DatePicker;
class Label;
class ListBox;
class NumericBox;
class TextBox;

// "Ledger Master On-Line Entry": a new ledger made while a voucher is keyed,
// opened modally by the voucher window when the operator pressed Add in its ledger
// lookup. The code is reserved in Master as soon as the operator leaves its box;
// Save completes that row and closes the dialog with the code saved (savedCode).
// Cancel, Esc's reset and closing unsaved remove the bare reservation and hand no
// code back. The rules are QuickLedger's.
class LedMasOnLine : public Form {
    Q_OBJECT
public:
    LedMasOnLine(Connection &master, Connection &year, QWidget *parent = nullptr);
    ~LedMasOnLine() override;

    // The reserved row (0: none) and the grouping last accepted.
    long LedgerAuto = 0;
    bool CodeReserved = false;
    long GroupAuto = 0;
    long SubGroupAuto = 0;
    long SubSubGroupAuto = 0;
    bool F10Pressed = false;
    bool CodeMsgShown = false;
    // Whether the dialog closed by a good save.
    bool saved() const { return saved_; }
    // The code of the ledger that save made; empty unless the dialog closed by one.
    QString savedCode() const { return saved_ ? savedCode_ : QString(); }

    TextBox *Text1(int index) const { return text_.value(index); }
    NumericBox *MyNum1(int index) const { return num_.value(index); }
    DatePicker *DTPicker1;
    ListBox *List1;
    Label *ClBal, *GrName, *SGrName, *SSGrName;
    CommandButton *CmdSave, *CmdCancel, *Command1, *Command2, *Command3;

    // Leaving a box towards `to`: answers where the focus goes: nullptr on to `to`,
    // the box itself to stay, or another control.
    QWidget *codeBoxLeft(QWidget *to);
    QWidget *nameBoxLeft(QWidget *to);
    QWidget *groupBoxLeft(QWidget *to);
    QWidget *subGroupBoxLeft(QWidget *to);
    QWidget *subSubGroupBoxLeft(QWidget *to);
    QWidget *typeBoxLeft(QWidget *to);

    // The three lookups (the ".." buttons, F10 in the group boxes).
    void groupLookup();
    void subGroupLookup();
    void subSubGroupLookup();

    void Show_Closing_Balance();
    void New_Entry();
    void saveClick();
    void cancelClick();

    // The entry as the boxes hold it.
    QuickLedger::Entry entry() const;

    // The close box: as Cancel.
    void reject() override;

private:
    void buildControls();
    void Clear_Controls();
    void Enable_Controls();
    void placeOnScreen();
    void reportFailure(const std::exception &e);
    void finish(bool saved);
    void saveLedger();
    void wireLeave(TextBox *box, QWidget *(LedMasOnLine::*check)(QWidget *));

    Connection &master_;
    Connection &year_;
    QHash<int, TextBox *> text_;
    QHash<int, NumericBox *> num_;
    QPointer<QWidget> redirect_;
    bool saved_ = false;
    QString savedCode_;
    bool finished_ = false;
    PendingSave pending_;
};
