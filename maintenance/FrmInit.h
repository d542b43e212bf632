#pragma once

#include "platform/controls/Form.h"

class CommandButton;
class Connection;

// The emptying of the open year: one button that asks for the installation's
// access code and a confirmation naming the company and year, then empties every
// table of the year (YearInitialisation). Opened by the hidden "&Initialize".
class FrmInit : public Form {
    Q_OBJECT
public:
    // `year`: the open year's connection. The access code's hash is read from the
    // settings file (IniFile).
    FrmInit(Connection &year, QWidget *parent = nullptr);
    // Shows the window modally, to administrators only.
    static void open(Connection &year, QWidget *parent);

    CommandButton *Command1;
    void Command1_Click();

private:
    Connection &year_;
};
