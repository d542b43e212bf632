#pragma once

#include "platform/controls/Form.h"

class CommandButton;
class FlexGrid;
class Label;

// The fixed pick list of voucher types that the print range's type box offers on
// F10. Ok hands the picked code over in ChoiceResult, Cancel empties it, Esc
// closes the list and leaves it as it was.
class FrmAchoice : public Form {
    Q_OBJECT
public:
    explicit FrmAchoice(QWidget *parent = nullptr);

    // The hand-over: the kind of list ("TRANSTYPE") and the code picked.
    static QString ChoiceKind;
    static QString ChoiceResult;

    FlexGrid *HGrid;
    CommandButton *Command1, *Command2;
    Label *Label3;

    void okClick();
    void cancelClick();
};
