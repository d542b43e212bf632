#pragma once

#include "masters/RecordWindow.h"

#include <QHash>

class CommandButton;
class Connection;
class Label;
class TextBox;

// The consignee / consignor master: names and three address lines, kept in the
// master database so that one list serves every company and year. One consignee
// at a time, bound to the table through the boxes' Tags; the row lock is InEdit.
class frmConsignee : public RecordWindow {
    Q_OBJECT
public:
    explicit frmConsignee(Connection &master, QWidget *parent = nullptr);

    TextBox *Text(int index) const { return text_.value(index); }
    Label *LblREcNo = nullptr;
    CommandButton *CmdAdd = nullptr, *CmdEdit = nullptr, *CmdSave = nullptr, *CmdCancel = nullptr,
                  *CmdDelete = nullptr, *CmdView = nullptr, *CmdPrint = nullptr, *CmdExit = nullptr;
    CommandButton *CmdFirst = nullptr, *CmdPrev = nullptr, *CmdNext = nullptr, *CmdLast = nullptr;

protected:
    bool entryAccepted() override;
    std::optional<long> pickToView() override;
    void print() override;

private:
    QHash<int, TextBox *> text_;
};
