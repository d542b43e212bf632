#pragma once

#include "masters/RecordWindow.h"

#include <QHash>

class ComboBox;
class CommandButton;
class Label;
class LineGrid;
class TextBox;

// The account group master: one group of Category (master database, shared by
// every company) in four fields beside the read-only list of all groups; adds,
// edits, deletes, pages and looks groups up, always on the master connection.
class FrmGroupMaster : public RecordWindow {
    Q_OBJECT
public:
    explicit FrmGroupMaster(Connection &master, QWidget *parent = nullptr);

    QString GroupQuery;

    TextBox *txt(int index) const { return txt_.value(index); }
    ComboBox *cbogrpRelTo;
    ComboBox *cboAnnex;
    LineGrid *TDB1;
    Label *LblREcNo;
    Label *LblTitle;
    CommandButton *CmdAdd, *CmdEdit, *CmdDelete, *CmdView, *CmdSave, *CmdCancel, *CmdExit, *CmdPrint;
    CommandButton *CmdFirst, *CmdPrev, *CmdNext, *CmdLast;

protected:
    bool entryAccepted() override;
    void proposeNew() override;
    bool removeRecord(long id) override;
    std::optional<long> pickToView() override;

private:
    void Setup_Group_List();

    QHash<int, TextBox *> txt_;
};
