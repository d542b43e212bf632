#pragma once

#include "maintenance/AdvanceTransfer.h"
#include "platform/controls/CellArray.h"
#include "platform/controls/Form.h"

#include <optional>

class CommandButton;
class Connection;
class Label;
class LineGrid;
class TextBox;

// "Transfer Amount Entry": one bill of a party adjusted against the party's
// advances. No menu entry opens it: the window that needs it calls showModal with
// the party, the bill number, its amount, the side and the bill's key.
class FrmParaTrans : public Form {
    Q_OBJECT
public:
    FrmParaTrans(Connection &year, const AdvanceTransfer::Inputs &inputs, QWidget *parent = nullptr);

    // The five inputs as the caller's boxes hold them (Text1 the party's ledger,
    // Text2 the bill number, Text3 the amount, Calling "S" for a sales bill,
    // Invautotr the bill's key). A party or amount that is no number is refused
    // with a message and the window does not open.
    static void showModal(Connection &year, const QString &Text1, const QString &Text2, const QString &Text3,
                          const QString &Calling, const QString &Invautotr, QWidget *parent = nullptr);
    // The inputs read from those texts; nullopt with the message when they cannot be.
    static std::optional<AdvanceTransfer::Inputs> inputsFrom(const QString &Text1, const QString &Text2, const QString &Text3,
                                                             const QString &Calling, const QString &Invautotr,
                                                             QString &refusal);

    Label *Label1, *Label2, *Label3, *Label4;
    TextBox *txtTotal;
    LineGrid *TDBGrid1;
    CommandButton *Command1, *Command2;

    void Command1_Click();

private:
    void bindAdvances();
    void tickChanged(int column);
    void gridKeyDown(int &keyCode);

    Connection &year_;
    AdvanceTransfer::Inputs inputs_;
    std::vector<AdvanceTransfer::Advance> advances_;
    CellArray cells_;
};
