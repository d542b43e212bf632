#pragma once

#include "platform/controls/Form.h"
#include "platform/db/Recordset.h"
#include "vouchers/LocateChecks.h"

#include <QHash>

class CommandButton;
class Connection;
class Label;
class TextBox;

// The small dialog the voucher window's Find opens: a type, a document type and
// a number, checked as each box is left. Locate hands the three texts over as
// they stand; Cancel hands three empty texts. The document types it checks are
// read on the year connection it is given.
class FrmTransLocate : public Form {
    Q_OBJECT
public:
    explicit FrmTransLocate(Connection &year, QWidget *parent = nullptr);

    // What the dialog hands the voucher window when it has closed.
    const LocateChecks::Criteria &criteria() const { return criteria_; }

    TextBox *Text1(int index) const { return text_.value(index); }
    Label *Label1, *Label2, *Label3;
    CommandButton *Command1, *Command2;

    void locateClick();
    void cancelClick();
    // The leave checks of a box, the focus going to `to`: false (after the
    // message, the focus back in the box) when the box's text is refused.
    bool boxLeft(int index, QWidget *to);

private:
    QHash<int, TextBox *> text_;
    Recordset books_;
    LocateChecks::Criteria criteria_;
};
