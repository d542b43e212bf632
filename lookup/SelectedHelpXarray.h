#pragma once

#include "lookup/LookupHandover.h"
#include "lookup/LookupList.h"
#include "lookup/XarrayKinds.h"
#include "platform/controls/Form.h"
#include "platform/db/Connection.h"

#include <QString>
#include <vector>

class CommandButton;
class Label;
class LineGrid;
class MaskedDateBox;
class NumericBox;
class QMenu;
class TextBox;

// The tick-list lookup: the operator ticks rows of the kind's list (the
// account groups, for the multiple balance update) and confirms with View, which
// moves this workstation's selection mark in the kind's table onto exactly the
// ticked rows. Cancel, Esc and the close box leave the table alone and FormMode
// "Cancel".
//
// Callers set HelpKind and HelpMode (the start column of the search and sort),
// call showModal(), and read FormMode. The operator finds rows by typing the start
// of a value into the search box (a text that begins no value is told once, not
// again at each further key), ticks with Enter, F5 (all), F6 (none), F7 (the
// block from the nearest ticked row above) or a click in the box, sorts from the
// heading's menu, and moves the search to another column with Ctrl+N and Ctrl+P.
class SelectedHelpXarray : public Form {
    Q_OBJECT
public:
    // The kind chooses which of the two connections the list is read on.
    explicit SelectedHelpXarray(const LookupKinds::Connections &connections, QWidget *parent = nullptr);
    ~SelectedHelpXarray() override;

    static void showModal(const LookupKinds::Connections &connections, QWidget *parent = nullptr);

    // The window's load: the kind's query and rows, the grid laid out. False when
    // there is nothing to show (the operator has been told why): the lookup then
    // ends as a Cancel.
    bool loadRows();
    // On activation: the search box of the start column opens.
    void activate();

    void Make_Query();
    void Grid_Setting();
    void Search_String(LookupList::Direction direction);
    void Show_Selected_Count();

    void view();
    void cancel();
    void searchPrompt();  // menu "Search"
    void sortEntry();     // menu "Sort"
    void CmdNext_Click();
    void CmdPrev_Click();

    const LookupList &list() const { return list_; }
    QMenu *askMenu() const { return mnuAsk_; }
    int SearchCol() const { return searchCol_; }
    int SortCol() const { return sortCol_; }
    int NavCol() const { return navCol_; }
    int SelCount() const { return selCount_; }
    const QString &SearchType() const { return searchType_; }
    // The grid column selected whole by the search prompt; -1 when none.
    int selectedColumn() const { return selectedColumn_; }

protected:
    void reject() override;

private:
    enum class ColumnClass { Text, Date, Number, Other };
    ColumnClass classOf(int column) const;
    QString fieldName(int column) const;
    const LookupKinds::Connections connections_;
    Connection &connection() const { return connections_.of(query_.db); }
    void buildControls();
    void finish(int result);
    void hideSearchBoxes();
    void selectWholeColumn(int column);
    void toggleCurrentMark();
    void openSearchBoxByKey();

    void windowKeyDown(int &keyCode, int shift);
    void gridKeyDown(int &keyCode, int shift);
    void gridRowColChange();
    void text1KeyDown(int &keyCode, int shift);

    Label *Label11 = nullptr;
    LineGrid *TDBGrid1 = nullptr;
    CommandButton *BtnList = nullptr;
    CommandButton *CmdCancle = nullptr;
    CommandButton *CmdNext = nullptr;
    CommandButton *CmdPrev = nullptr;
    TextBox *Text1 = nullptr;
    MaskedDateBox *MyDate = nullptr;
    NumericBox *MyNum1 = nullptr;
    Label *Label1 = nullptr;
    Label *Label2 = nullptr;
    Label *LblRec = nullptr;
    Label *LblSel = nullptr;
    Label *LblArray = nullptr;
    Label *LblValArr = nullptr;
    QMenu *mnuAsk_ = nullptr;

    LookupHandover h_;  // the caller's inputs, read at load; the results, written at close
    bool handoverRead_ = false;
    XarrayKinds::Query query_;
    bool hasQuery_ = false;
    bool loaded_ = false;
    bool closing_ = false;
    std::vector<FieldInfo> fields_;
    LookupList list_;
    int searchCol_ = 0;
    int sortCol_ = 0;
    int navCol_ = 0;
    int selCount_ = 0;
    int selectedColumn_ = -1;
    QString searchType_;
    QString searchField_;
    QString searchFieldType_;
    QString notFound_;  // the typed text last told "Not Found"
};

// Its twin, opened the same way.
using SelectedHelpXarray1 = SelectedHelpXarray;
