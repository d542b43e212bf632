#pragma once

#include "lookup/LookupHandover.h"
#include "lookup/LookupKinds.h"
#include "lookup/LookupLayout.h"
#include "lookup/LookupList.h"
#include "platform/controls/Form.h"
#include "platform/db/Connection.h"

#include <QString>
#include <vector>

class CommandButton;
class Frame;
class Label;
class LineGrid;
class MaskedDateBox;
class QFrame;
class QMenu;
class TextBox;

// The lookup dialog that nearly every window opens: a single pick over the caller's
// query (HelpKind "HELPGRID") that hands one row back, or a multi-select kind whose
// ticked rows receive this workstation's selection mark in their table.
//
// Callers set the hand-over variables (HelpKind, HelpQuery, HelpResult as the title,
// HelpConnection, HelpKeyColumn, HelpSecondColumn, HelpThirdColumn, HelpMode,
// HelpAllowAdd; for the multi-select kinds ReportPurpose, RepSub, AllGroups), call
// showModal(), and read back HelpResult, HelpSecondValue, HelpThirdValue,
// HelpAddPressed and FormMode ("Cancel" when a multi-select was cancelled).
//
// The operator types into the search box to find and filter rows of the column the
// box names, picks with Enter, a double-click or View, ticks rows with Enter, F5
// (all), F6 (none), F7 (the block from the nearest ticked row above) or a click in
// the box, and sorts or searches another column from the heading's menu, Ctrl+N and
// Ctrl+P.
class SelectedHelpFilter : public Form {
    Q_OBJECT
public:
    // The kind chooses which of the two connections the list is read on.
    explicit SelectedHelpFilter(const LookupKinds::Connections &connections, QWidget *parent = nullptr);
    ~SelectedHelpFilter() override;

    // Opens the lookup that the hand-over variables describe, modally, and returns
    // when it has closed.
    static void showModal(const LookupKinds::Connections &connections, QWidget *parent = nullptr);

    // Builds the list: the kind's title and query, the workstation's marks cleared
    // (multi-select kinds), the rows read, the grid laid out. False when there is
    // nothing to show (the operator has been told why): the lookup then ends as a
    // Cancel.
    bool loadRows();
    // What the window does each time it becomes active: the search box of the
    // caller's start column opens.
    void activate();

    // View, Cancel and Add, as their buttons.
    void view();
    void cancel();
    void addNew();

    // The search steps of the open box, forwards and backwards (Right and Left in it).
    void CmdNext_Click();
    void CmdPrev_Click();

    // The public steps of the lookup, as the menu, the keys and the boxes run them.
    void Make_Query();
    void Grid_Setting();
    void Search_String(LookupList::Direction direction);
    void Search_Date(LookupList::Direction direction);
    void Search_StringFLTR();
    void Search_DATEFLTR();
    void endFilterOnCurrentRow();
    bool showFilteredRows();
    void searchEntry();                       // "Search"
    void sortEntry(Qt::SortOrder order);      // "Ascending Sort", "Descending Sort"

    const LookupList &list() const { return list_; }
    QMenu *askMenu() const { return ask_; }
    int SearchCol() const { return searchCol_; }
    int SortCol() const { return sortCol_; }
    int NavCol() const { return navCol_; }

    // The search state that lasts from one lookup to the next in a run.
    static const QString &SearchType();
    static bool SearchDone();
    static bool NotFound();

protected:
    void reject() override;

private:
    const LookupKinds::Connections connections_;
    Connection &connection() const { return connections_.of(query_.db); }
    void buildControls();
    void applyBands(const LookupLayout::Bands &bands);
    void centreOnScreen();
    void failLoad(const QString &message);

    // The list the grid shows, bound again; `row` becomes current where it can.
    void bindShown(int row);
    void showRecordLabelAtStart();
    void putGridBack(int row, int line);
    enum class ColumnClass { Text, Date, Number, Other };
    ColumnClass classOf(int column) const;
    CellArray::Compare compareFor(ColumnClass cls) const;
    QString fieldTypeText(int column) const;
    bool viewIsDefault() const;
    void setViewDefault(bool on);

    // Handlers.
    void gridKeyDown(int &keyCode, int shift);
    void windowKeyDown(int &keyCode, int shift);
    void text1KeyDown(int &keyCode, int shift);
    void myDateKeyDown(int &keyCode, int shift);
    void text1Change();
    void myDateChange();
    void gridRowColChange();
    void gridHeadClick(int column);
    void openSearchBoxByKey();
    void toggleCurrentMark();
    void endSearchBoxes(int row, int line);
    void popupAsk(const QPoint &globalPosition);

    Label *Label11 = nullptr;
    QFrame *Shape1 = nullptr;
    Frame *FrMain = nullptr;
    QFrame *Shape2 = nullptr;
    QFrame *Shape3 = nullptr;
    CommandButton *BtnList = nullptr;
    CommandButton *CmdCancle = nullptr;
    CommandButton *CmdAdd = nullptr;
    CommandButton *CmdNext = nullptr;
    CommandButton *CmdPrev = nullptr;
    Label *Label1 = nullptr;
    Label *keyHint_ = nullptr;
    TextBox *Text1 = nullptr;
    MaskedDateBox *MyDate = nullptr;
    LineGrid *TDBGrid1 = nullptr;
    Label *LblRec = nullptr;
    QMenu *ask_ = nullptr;

    LookupHandover h_;  // the caller's inputs, read at load; the results, written at close
    bool handoverRead_ = false;
    LookupKinds::Query query_;
    std::vector<FieldInfo> fields_;
    LookupList list_;
    bool multi_ = false;
    bool loaded_ = false;
    bool hasQuery_ = false;
    bool quietRowChange_ = false;
    int navCol_ = 0;
    int searchCol_ = 0;
    int sortCol_ = 0;
    int keyColIndex_ = -1;
    int secondColIndex_ = -1;
    int thirdColIndex_ = -1;
};
