#pragma once

#include "common/YearContext.h"
#include "platform/controls/Form.h"

class CheckBox;
class CommandButton;
class Connection;
class DatePicker;
class Frame;
class Label;
class ProgressBar;

// The data post's window: its dates and tick boxes, OK to run, Close to leave.
// The mode is PostMode as the entry that opened it set it: "All" runs the data
// post; "error" only tidies the entry log; "TranDel" (set by no entry) takes out
// the adjustments whose voucher line or note is gone. The run works on a connection of its
// own to the open year (DataPost::run).
class WaitFrm : public Form {
    Q_OBJECT
public:
    // `year`: the workstation's connection to the open year, whose database the
    // run opens a connection of its own to.
    explicit WaitFrm(Connection &year, QWidget *parent = nullptr);

    Label *lblCaption, *Label1, *Label2, *stlable, *edlable, *Label9, *Label10;
    ProgressBar *ProgressBar1, *ProgressBar2;
    Frame *Frame2;
    DatePicker *DTPicker5, *DTPicker6;
    CheckBox *ChkPurchase, *ChkSale, *ChkCredit, *ChkDebit;
    CheckBox *chkJR, *ChkBR, *ChkBP, *ChkCR, *ChkCP, *chkJP, *ChkTran;
    CommandButton *Command2, *Command1;

    void Command2_Click();

private:
    void runPost();
    void tidyAdjustments(const YearContext &context);
    Connection &year_;
    QString mode_;
};
