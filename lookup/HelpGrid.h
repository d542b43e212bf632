#pragma once

#include "lookup/LookupHandover.h"
#include "lookup/LookupList.h"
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

// The grid lookup, a single pick: lists the rows of the caller's query (HelpQuery)
// read-only, lets the operator search one column at a time (a text by its start, a
// number or a date by its value; from the top, forward and backward) and sort by a
// column, and hands the chosen row's HelpKeyColumn value back in HelpResult
// (HelpSecondValue and HelpThirdValue for the other names asked for).
//
// The caller says through isConn whether the query runs on the master database
// or on the open year (of the two connections the dialog is given), and learns through isNoRecord that the
// query returned no row (the operator has already been told). Both live for the
// whole run; every close sets isConn back to false.
class HelpGrid : public Form {
    Q_OBJECT
public:
    explicit HelpGrid(const LookupKinds::Connections &connections, QWidget *parent = nullptr);
    ~HelpGrid() override;

    static bool isConn;
    static bool isNoRecord;

    // Opens the lookup that the hand-over variables describe, modally, and returns
    // when it has closed.
    static void showModal(const LookupKinds::Connections &connections, QWidget *parent = nullptr);

    // The window's load: the rows read on the connection isConn names, the grid
    // laid out. False when the query could not run (the operator has been told);
    // the lookup then ends as Exit would, with nothing chosen.
    bool loadRows();
    // What the window does each time it becomes active: the search box of the
    // caller's start column opens, or, with no rows, the operator is told and the
    // lookup ends.
    void activate();

    void Grid_Setting();
    void Search_String(LookupList::Direction direction);
    void Search_Number(LookupList::Direction direction);
    void Search_Date(LookupList::Direction direction);

    // The buttons and the menu.
    void select();        // CmdSelect, Enter
    void exitLookup();    // Command1, Escape
    void searchClick();   // CmdSearch
    void nextClick();     // CmdNext
    void prevClick();     // CmdPrev
    void searchEntry();   // menu "Search": prepares the search on SearchCol
    void sortEntry();     // menu "Sort": ascending by SearchCol

    const LookupList &list() const { return list_; }
    QMenu *askMenu() const { return mnuask_; }
    int SearchCol() const { return searchCol_; }
    const QString &SearchType() const { return searchType_; }
    const QString &SearchField() const { return searchField_; }

protected:
    void reject() override;

private:
    enum class ColumnClass { Text, Date, Number, Other };
    ColumnClass classOf(int column) const;
    void buildControls();
    void placeOnScreen();
    bool fetchRows();
    void finish(int result);
    void hideSearchBoxes();
    void setSearchField(int column);
    void openBoxFor(int column, bool emptyIt);
    void showSearchResult(const std::optional<int> &found, int savedRow);
    void highlight(int row);
    void moveRow(int step);

    void windowKeyDown(int &keyCode, int shift);
    void gridKeyDown(int &keyCode, int shift);
    void text1KeyDown(int &keyCode, int shift);
    void myNumKeyDown(int &keyCode, int shift);
    void myDateKeyDown(int &keyCode, int shift);
    void text1Change();

    LineGrid *TDBGrid = nullptr;
    TextBox *Text1 = nullptr;
    NumericBox *MyNum1 = nullptr;
    MaskedDateBox *MyDate = nullptr;
    Label *Label1 = nullptr;
    CommandButton *CmdSelect = nullptr;
    CommandButton *CmdSearch = nullptr;
    CommandButton *CmdPrev = nullptr;
    CommandButton *CmdNext = nullptr;
    CommandButton *Command1 = nullptr;
    QMenu *mnuask_ = nullptr;

    LookupHandover h_;  // the caller's inputs, read at load; the results, written at close
    bool loaded_ = false;
    bool closing_ = false;
    const LookupKinds::Connections connections_;
    Connection *connection_ = nullptr;
    std::vector<FieldInfo> fields_;
    LookupList list_;
    int searchCol_ = 0;
    int searchFieldCol_ = -1;  // the column SearchField names
    QString searchField_;
    QString searchFieldType_;
    QString searchType_;
};
