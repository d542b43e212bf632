#pragma once

#include "platform/controls/Form.h"
#include "reports/ReportOpener.h"

#include <QHash>
#include <functional>

class Connection;
class CheckBox;
class CommandButton;
class Frame;
class Label;
class OptionButton;
class TextBox;

// Two jobs on the vouchers of the open year, chosen by ReportPurpose at opening:
// "AdjustTran" numbers the ticked voucher types again from 1 and rebuilds their
// counters; any other purpose ("PrintVou") asks a type, book and number range
// and prints those vouchers. The viewer reads the four boxes of the range.
class FrmTrAdj : public Form, public ReportOpener {
    Q_OBJECT
public:
    explicit FrmTrAdj(Connection &year, QWidget *parent = nullptr);

    // What the window opens over it; tests put their own in place.
    static std::function<void(QWidget *parent)> showChoice;   // FrmAchoice
    static std::function<void(const ReportOpener &opener, QWidget *parent)> showReport;  // RepForm

    QString controlText(const QString &name) const override;
    bool renumbering() const { return renumbering_; }

    TextBox *Text1(int index) const { return text_.value(index); }
    Label *Label2(int index) const { return labels_.value(index); }
    CheckBox *Check1(int index) const { return checks_.value(index); }
    Frame *Frame1, *Frame2;
    Label *Label1, *Label3, *Label4;
    OptionButton *Transfer;
    CommandButton *CmdOk, *CmdCancel;

    void viewClick();
    void Help_Proc(int index);
    // The leave checks of a print box, the focus going to `to`.
    bool boxLeft(int index, QWidget *to);

private:
    Connection &year_;

    void printRange();
    void renumber();

    bool renumbering_ = false;
    bool CheckOnLeave = false;
    QHash<int, TextBox *> text_;
    QHash<int, Label *> labels_;
    QHash<int, CheckBox *> checks_;
};
