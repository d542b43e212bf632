#pragma once

#include "lookup/LedgerGroupBox.h"
#include "platform/controls/Frame.h"
#include "trading/TradingKind.h"

#include <QColor>
#include <QHash>

class CommandButton;
class Connection;
class Form;
class Label;
class TextBox;

// How a box of the trading windows' quick frames looks and types: the focus
// colour, and whether quotes typed are kept.
struct FrameBoxLook {
    QColor focusColour = QColor(217, 214, 254);
    bool quotesTyped = false;
};

// The quick ledger frame of the trading windows' headers: laid over the window
// when a code typed in the account or party box names no ledger, it makes the
// ledger on the spot (code locked as typed, name, city, type letter, group, GST
// number and, where the kind keys it, mobile) and hands its id back to the box
// that asked. One frame for every trading window; the kind gives its captions,
// limits and Enter order.
//
// The ledger is committed by OK on its own, apart from the document: cancelling
// the document afterwards leaves it in the ledgers. It is written on the year
// connection the frame is given; its group is found on the master database's.
class FrameSaleDtl : public Frame {
    Q_OBJECT
public:
    FrameSaleDtl(Form &form, const QuickLedgerFrame &data, Connection &year, Connection &master,
                 const QColor &focusColour = QColor(217, 214, 254));

    // True while the frame serves the account box, false for the party box.
    bool QuickPartyForAccount = false;

    TextBox *Text1(int index) const { return boxes_.value(index); }
    Label *LblGrpAuto = nullptr;
    Label *LblGrpDesc = nullptr;
    CommandButton *Cmd_OK = nullptr;
    CommandButton *Cmd_Cancel = nullptr;

    // Shows the frame for a code: every box and the group labels emptied, the code
    // in the code box (locked unless the kind lets it be changed), the type letter
    // proposed (none for an empty letter), the focus on the name (or, where the
    // kind says so, on the code).
    void open(bool forAccount, const QString &code, const QString &typeLetter);
    // The group lookup of the group box over the master database's groups.
    void Pick_Party_Group();
    void okClick();
    void cancelClick();
    void Text1_KeyDown(int index, int &key);

    // A box Text1(index) of a frame over the trading window, with its caption on
    // the frame's row: the focus colour, the whole text selected on entry, the
    // quotes kept out of typing unless `quotesTyped`, at most `limit` characters
    // (0: the box's own).
    using BoxLook = FrameBoxLook;
    static TextBox *frameBox(Form &form, Frame *frame, int index, const QString &caption, int row, int limit, int width,
                             const BoxLook &look = BoxLook());

Q_SIGNALS:
    // OK wrote the ledger (the frame is hidden).
    void created(bool forAccount, long id, const QString &name);
    // Cancel or Esc (the frame is hidden).
    void cancelled(bool forAccount);

private:
    LedgerGroupBox::Box groupBox() const;
    TextBox *addBox(int index, const QString &caption, int row, int limit);

    Form &form_;
    QuickLedgerFrame data_;
    QColor focusColour_;
    Connection &year_;
    Connection &master_;
    QHash<int, TextBox *> boxes_;
};
