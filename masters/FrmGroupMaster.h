#pragma once

#include "platform/controls/CellArray.h"
#include "platform/controls/Form.h"

#include <QHash>
#include <functional>

class ComboBox;
class CommandButton;
class Label;
class LineGrid;
class TextBox;

// The account group master: one group of Category (master database, shared by
// every company) in four fields beside the read-only list of all groups; adds,
// edits, deletes, pages and looks groups up, always on the master connection.
class FrmGroupMaster : public Form {
    Q_OBJECT
public:
    explicit FrmGroupMaster(QWidget *parent = nullptr);

    enum class Mode { Empty, Viewing, Adding, Editing };
    Mode mode() const { return mode_; }
    long GroupId = 0;
    long PrevGroupId = 0;
    bool AddingGroup = false;
    QString GroupQuery;

    TextBox *txt(int index) const { return txt_.value(index); }
    ComboBox *cbogrpRelTo;
    ComboBox *cboAnnex;
    LineGrid *TDB1;
    Label *LblREcNo;
    Label *LblTitle;
    CommandButton *CmdAdd, *CmdEdit, *CmdDelete, *CmdView, *CmdSave, *CmdCancel, *CmdExit, *CmdPrint;
    CommandButton *CmdFirst, *CmdPrev, *CmdNext, *CmdLast;
    const CellArray &rows() const { return rows_; }

    void addClick();
    void editClick();
    void saveClick();
    void cancelClick();
    void deleteClick();
    void viewClick();
    void printClick() {}
    void exitClick();
    void firstClick();
    void previousClick();
    void nextClick();
    void lastClick();

    // The list's current row changed: that row's group is shown.
    void listRowChanged();

private:
    void formLoad();
    // Reads the groups into the list; false (after the server's message) when it failed.
    bool Fill_Group_List(const QString &query);
    void Setup_Group_List();
    void showGroup();
    void setEmpty();
    void setViewing();
    void setEntry();
    void updateRecordLabel();
    void selectListRowOf(long id);
    void reportFailure(const std::exception &e);

    QHash<int, TextBox *> txt_;
    CellArray rows_;
    Mode mode_ = Mode::Empty;
    bool filling_ = false;
};
