#pragma once

#include "platform/Decimal.h"
#include "platform/controls/Form.h"
#include "vouchers/AgainstBill.h"

#include <functional>

class Connection;
class CommandButton;
class FlexGrid;
class Label;
class NumericBox;
class StatusBar;
class TextBox;

// "Against Bill Entry": one entry (a receipt from a party or a payment to it)
// adjusted against the party's outstanding bills. The caller fills the five
// hand-over variables and shows the window; the rules live in AgainstBill.
// While the window is open the entry's stored adjustments are out of their bills;
// Save writes the grid's rows and closes, Cancel and the close box put the stored
// rows back.
class FrmCrDbAgs : public Form {
    Q_OBJECT
public:
    // The hand-over, read once at the load.
    static QString AgainstSide;
    static QString AgainstPartyId;
    static QString AgainstKey;
    static Decimal AgainstAmount;
    static QString AgainstDate;
    explicit FrmCrDbAgs(Connection &year, QWidget *parent = nullptr);

    FlexGrid *Grid2;
    Label *Label1, *Label2, *Label3;
    CommandButton *Command1, *Command2;
    TextBox *Text4;
    NumericBox *MyNum2;
    StatusBar *StatusBar1;
    // The hand-over as kept (hidden).
    TextBox *CorD, *txtpartytrno, *Txttrno, *BillAmt, *Billdt;

    void Initialize_Grid2();
    void Fill_Grid2();
    void Sub_total();
    bool Chk_Valid_Bill_No(const QString &billNo, int gridRow) const;

    void saveClick();
    void cancelClick();
    void gridKeyDown(int &key, int shift);
    void gridKeyPress(int &key);
    // Enter on the grid, and what runs when an editor closes.
    void enterProcessing();
    void text4KeyPress(int &key);
    void text4KeyDown(int &key, int shift);
    void text4LostFocus();
    void myNum2KeyPress(int &key);
    void myNum2LostFocus();

    const AgainstBill::Rows &rows() const { return rows_; }
    const AgainstBill::Entry &entry() const { return entry_; }
    bool isDone() const { return done_; }

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    Connection &year_;

    void showRows();
    void moveTo(int dataRow, int col);
    void paintEntered(int row, int col);
    void paintLeft(int row, int col);

    AgainstBill::Entry entry_;
    AgainstBill::Rows rows_;
    int editRow_ = -1;  // grid row and column the open editor writes back into
    int editCol_ = -1;
    int lookupRow_ = -1;
    bool done_ = false;  // saved or cancelled: the take-out is settled
};
