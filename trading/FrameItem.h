#pragma once

#include "common/PendingSave.h"
#include "lookup/LedgerGroupBox.h"
#include "platform/controls/Frame.h"
#include "trading/TradingKind.h"

#include <QHash>
#include <optional>

class CommandButton;
class Connection;
class Form;
class Label;
class TextBox;

// The quick item frame of the trading windows' line grid: shown when the code of
// an item code cell names no item and the operator asks for a new one, it makes
// the item on the spot (code locked as typed, description, unit and tax code) and
// hands its id back to the grid line that asked (NewItemRow). One frame for every
// trading window that offers it; the kind says which tax codes it takes.
//
// The item is committed by OK on its own, apart from the document: cancelling
// the document afterwards leaves it in the items. Cancel only hides the frame.
class FrameItem : public Frame {
    Q_OBJECT
public:
    FrameItem(Form &form, const QuickItemFrame &data, Connection &year);

    // The grid line whose item is being made.
    int NewItemRow = 0;

    TextBox *Text1(int index) const { return boxes_.value(index); }
    Label *lblUnitAuto = nullptr;
    Label *lblUnitName = nullptr;
    Label *lblTaxAuto = nullptr;
    Label *lblTaxName = nullptr;
    CommandButton *Command1 = nullptr;
    CommandButton *Command2 = nullptr;

    // Shows the frame for the line and the code typed: the boxes emptied, no unit
    // and no tax code ("0"), the code in the locked code box, which takes the focus.
    void open(int row, const QString &code);
    void okClick();
    void cancelClick();
    void Text1_KeyDown(int index, int &key);

Q_SIGNALS:
    // OK wrote the item (the frame is hidden).
    void created(int row, long id);
    // Cancel or Esc (the frame is hidden, nothing written).
    void cancelled();

private:
    LedgerGroupBox::Box unitBox() const;
    LedgerGroupBox::Box taxBox() const;
    bool isUnit(int index) const { return index == 8; }
    // F10 in the unit or tax box: its list.
    bool pick(int index);
    // Enter in the unit or tax box: the typed code's id and name, both empty for none.
    void resolve(int index);
    // The id a unit or tax box names at OK: 0 for an empty box, none for a code
    // that names no row.
    std::optional<long> idOf(int index);

    // OK's own steps, run as a press that writes (PendingSave).
    void saveItem();

    Form &form_;
    QuickItemFrame data_;
    Connection &year_;
    QHash<int, TextBox *> boxes_;
    PendingSave pending_;
};
