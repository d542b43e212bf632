#pragma once

#include "common/Globals.h"
#include "platform/controls/Form.h"

#include <QHash>

class CommandButton;
class Connection;
class Label;
class TextBox;

// The consignee / consignor master: names and three address lines, kept in the
// master database so that one list serves every company and year. One consignee
// at a time, bound to the table through the boxes' Tags; the row lock is InEdit.
class frmConsignee : public Form {
    Q_OBJECT
public:
    explicit frmConsignee(QWidget *parent = nullptr, Connection &master = Conn);

    enum class State { Empty, Browse, Adding, Editing };
    State state() const { return state_; }
    long shownId() const { return shown_; }

    TextBox *Text(int index) const { return text_.value(index); }
    Label *LblREcNo = nullptr;
    CommandButton *CmdAdd = nullptr, *CmdEdit = nullptr, *CmdSave = nullptr, *CmdCancel = nullptr,
                  *CmdDelete = nullptr, *CmdView = nullptr, *CmdPrint = nullptr, *CmdExit = nullptr;
    CommandButton *CmdFirst = nullptr, *CmdPrev = nullptr, *CmdNext = nullptr, *CmdLast = nullptr;

    void addClick();
    void editClick();
    void saveClick();
    void cancelClick();
    void deleteClick();
    void viewClick();
    void printClick();
    void firstClick();
    void previousClick();
    void nextClick();
    void lastClick();
    // Esc while Save is disabled: asks, and closes on Yes.
    void escape();

private:
    void setBoxes(bool enable, bool clear);
    void enterBrowse();
    void enterEmpty();
    void showCount();
    void showShown();
    void step(int direction);

    Connection &master_;
    QHash<int, TextBox *> text_;
    State state_ = State::Empty;
    long shown_ = 0;
    long previous_ = 0;
};
