#pragma once

#include "platform/controls/Form.h"
#include "platform/db/Connection.h"

class CheckBox;
class CommandButton;
class Frame;
class Label;
class ProgressBar;

// The year-end window: six options, each a caption, a check box and a "Yes"/"No"
// label; O.K makes the next year's database when it is missing, registers it and
// runs the ticked steps (YearEndRun::run); Close leaves. The open year stays open:
// the new one is opened from the company and year chooser.
class YearEnd : public Form {
    Q_OBJECT
public:
    // `master`, `server`: Conn and SrvConn; `year`: the open year's connection,
    // whose database the run opens a connection of its own to.
    YearEnd(Connection &master, Connection &server, Connection &year, QWidget *parent = nullptr);

    Label *lblCaption, *LblCap;
    Frame *Frame1;
    // The options in the window's order: Closing Balance, Pending Bill, Item Master
    // With Stock, Para Entry, Unclear Bank Entry, All Master Entry.
    Label *Label1, *Label2, *Label4, *Label3, *Label6, *Label5, *Label8, *Label7, *Label10, *Label9, *Label13, *Label14;
    CheckBox *BalChk, *BillChk, *ItemChk, *ParaChk, *UnBankChk, *ChkMaster;
    ProgressBar *ProgressBar2;
    CommandButton *Command2, *Command1;

    void Command2_Click();
    // NewYearConn: the new year's connection of the last run, kept by the window.
    Connection &newYearConnection() { return newYearConn_; }

private:
    Connection &master_;
    Connection &server_;
    Connection &year_;
    Connection newYearConn_;
};
