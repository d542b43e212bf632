// The column search of the reconciliation windows: the search bar under the tabs,
// which finds a row of the bank list or of the entries by one column's value among
// the rows the window holds.

#include "FrmBankRec.h"

#include "lookup/SearchDate.h"

#include "platform/DateCheckingObject.h"
#include "platform/MessageLayer.h"
#include "platform/controls/CommandButton.h"
#include "platform/controls/Frame.h"
#include "platform/controls/KeyCodes.h"
#include "platform/controls/Label.h"
#include "platform/controls/LineGrid.h"
#include "platform/controls/MaskedDateBox.h"
#include "platform/controls/NumericBox.h"
#include "platform/controls/TextBox.h"

namespace {

const QString Title = QStringLiteral("Velmor Technology");
const QString SearchFor = QStringLiteral(" Search For ");

// The data type of each list's fields as the list reports them: the bank list's
// code, name and row id; the entries' date, numbers, type, amounts and bank date.
constexpr int BankFieldTypes[] = {202, 202, 3};
// Both tables are indexed by grid column, so their order has to follow the columns of DataGrid1
// and TDBGrid1. Moving a grid column without moving its type here would open the wrong input for
// it.
constexpr int EntryFieldTypes[] = {7, 202, 202, 202, 5, 5, 7};

}  // namespace

// The three inputs lie on the same spot of the bar. Callers run hideSearchInputs before
// openInputFor shows one, otherwise two boxes would cover each other.
void FrmBankRec::buildSearchBar()
{
    Label1 = add<Label>(QStringLiteral("Label1"), Frame3);
    Label1->setGeometryTwips(50, 150, 2500, 300);
    Text1 = add<TextBox>(QStringLiteral("Text1"), Frame3);
    Text1->setGeometryTwips(2600, 120, 1250, 330);
    MyNum1 = add<NumericBox>(QStringLiteral("MyNum1"), Frame3);
    MyNum1->setGeometryTwips(2600, 120, 1250, 330);
    MyNum1->setText(QStringLiteral("0.00"));
    MyDate = add<MaskedDateBox>(QStringLiteral("MyDate"), Frame3);
    MyDate->setPromptChar(u' ');
    MyDate->setGeometryTwips(2600, 120, 1250, 330);
    auto button = [this](const char *name, const char *caption, int left) {
        return addButton(name, caption, left, 100, 720, 450, Frame3);
    };
    CmdSearch = button("CmdSearch", "Search", 3900);
    CmdNext = button("CmdNext", "Next", 4650);
    CmdPrev = button("CmdPrev", "Prev", 5400);
}

// The inputs start a search differently: Text1 at each change of its text, MyNum1 and MyDate at
// Enter. Once a search has a value, Next and Prev are enabled and Search is disabled.
void FrmBankRec::wireSearchBar()
{
    connect(DataGrid1, &LineGrid::headClick, this, [this](int column) { setUpSearch(1, column); });
    connect(TDBGrid1, &LineGrid::headClick, this, [this](int column) { setUpSearch(2, column); });
    // Alt+S is taken out of the key event by setting it to 0. Other keys on the bank list, F9
    // apart, point the search back at that list, so Next and Prev follow the list the operator is
    // working in.
    connect(DataGrid1, &LineGrid::keyDown, this, [this](int &key, int shift) {
        if (key == 'S' && shift == ShiftState::Alt) {
            key = 0;
            altSSetUp();
        } else if (key != 0 && key != KeyCode::F9) {
            searchGrid_ = 1;
        }
    });
    connect(Text1, &EditBox::keyPress, this, [](int &keyAscii) {
        // Quotes never reach the search text.
        if (keyAscii == '\'' || keyAscii == '"')
            keyAscii = 0;
    });
    // Emptying the text swaps the buttons back, and Search_String then returns without moving the
    // row. The buttons go by the raw text but the search by the trimmed one: two spaces enable
    // Next, yet nothing is sought.
    connect(Text1, &EditBox::change, this, [this] {
        const bool empty = Text1->text().isEmpty();
        CmdNext->setEnabled(!empty);
        CmdPrev->setEnabled(!empty);
        CmdSearch->setEnabled(empty);
        Search_String(LookupList::Direction::Main);
    });
    connect(MyNum1, &EditBox::gotFocus, this, [this] { MyNum1->selectAll(); });
    connect(MyNum1, &EditBox::keyDown, this, [this](int &key, int) {
        if (key != KeyCode::Return)
            return;
        key = 0;
        CmdNext->setEnabled(true);
        CmdPrev->setEnabled(true);
        CmdSearch->setEnabled(false);
        Search_Number(LookupList::Direction::Main);
    });
    connect(MyDate, &EditBox::keyDown, this, [this](int &key, int) {
        if (key != KeyCode::Return)
            return;
        key = 0;
        // A date that takeSearchDate refuses leaves the buttons and the current row as they were.
        if (!takeSearchDate(MyDate))
            return;
        Search_Date(LookupList::Direction::Main);
        CmdNext->setEnabled(true);
        CmdPrev->setEnabled(true);
        CmdSearch->setEnabled(false);
    });
    connect(MyDate, &EditBox::keyPress, this, [this](int &) {
        CmdNext->setEnabled(true);
        CmdPrev->setEnabled(true);
        CmdSearch->setEnabled(false);
    });
    connect(CmdSearch, &QPushButton::clicked, this, [this] { CmdSearch_Click(); });
    connect(CmdNext, &QPushButton::clicked, this, [this] { repeatSearch(LookupList::Direction::Next); });
    connect(CmdPrev, &QPushButton::clicked, this, [this] { repeatSearch(LookupList::Direction::Prev); });
}

// Hides the bar's label and inputs but leaves searchGrid_, searchColumn_ and searchKind_ alone,
// and keeps what was typed in the boxes.
void FrmBankRec::resetSearchBar()
{
    Label1->hide();
    hideSearchInputs();
    CmdNext->setEnabled(false);
    CmdPrev->setEnabled(false);
}

void FrmBankRec::hideSearchInputs()
{
    Text1->hide();
    MyNum1->hide();
    MyDate->hide();
}

LineGrid *FrmBankRec::searchedGrid() const { return searchGrid_ == 1 ? DataGrid1 : TDBGrid1; }

// Has to choose by the same test as searchedGrid: find takes the start row from the grid, looks it
// up in this list and shows the result in the grid again, so both must be the same rows.
CellArray &FrmBankRec::searchedList() { return searchGrid_ == 1 ? banks_ : entries_; }

// Columns 0 to 2 of the bank list and 0 to 6 of the entries have a kind. Anything outside, such as
// -1 when no column is current, gives None instead of reading past the table.
ColumnSearch::Kind FrmBankRec::kindOfColumn(int grid, int column) const
{
    if (grid == 1)
        return column >= 0 && column < int(std::size(BankFieldTypes)) ? ColumnSearch::kindOfType(BankFieldTypes[column])
                                                                       : ColumnSearch::Kind::None;
    return column >= 0 && column < int(std::size(EntryFieldTypes)) ? ColumnSearch::kindOfType(EntryFieldTypes[column])
                                                                   : ColumnSearch::Kind::None;
}

// Shows the input for the kind, gives it the focus and records the kind for repeatSearch. A click
// on a column's head passes emptyIt as true to start afresh; Alt+S and the Search button pass
// false to keep the value. The other inputs are not hidden here.
void FrmBankRec::openInputFor(ColumnSearch::Kind kind, bool emptyIt)
{
    switch (kind) {
    case ColumnSearch::Kind::Text:
        searchKind_ = kind;
        if (emptyIt)
            Text1->clear();
        Text1->show();
        Text1->setFocus();
        break;
    case ColumnSearch::Kind::Number:
        searchKind_ = kind;
        if (emptyIt)
            MyNum1->setText(QStringLiteral("0.00"));
        MyNum1->show();
        MyNum1->setFocus();
        break;
    case ColumnSearch::Kind::Date:
        searchKind_ = kind;
        if (emptyIt)
            MyDate->clear();
        MyDate->show();
        MyDate->setFocus();
        break;
    case ColumnSearch::Kind::None:
        break;  // no input: the last kind stays for Next and Previous
    }
}

void FrmBankRec::setUpSearch(int grid, int column)
{
    // The list is chosen by the argument, not by searchGrid_, so that a click on the head of an
    // empty list returns before the running search is changed.
    CellArray &list = grid == 1 ? banks_ : entries_;
    if (list.rowCount() == 0)
        return;
    LineGrid *g = grid == 1 ? DataGrid1 : TDBGrid1;
    searchGrid_ = grid;
    searchColumn_ = column;
    g->setCurrentColumn(column);
    // The input is about to be emptied, so there is nothing to repeat yet; Search is enabled at
    // the end instead.
    CmdNext->setEnabled(false);
    CmdPrev->setEnabled(false);
    hideSearchInputs();
    openInputFor(kindOfColumn(grid, column), true);
    Label1->setText(SearchFor + g->column(column)->caption());
    Label1->show();
    CmdSearch->setEnabled(true);
}

// Sets the search up on the bank list's current column. Unlike setUpSearch it keeps the value
// typed before and enables Next and Prev, so the same value can be sought at once.
void FrmBankRec::altSSetUp()
{
    const int column = DataGrid1->currentColumn();
    if (column < 0) {
        msgBox(QStringLiteral("Select Any one Field"), Msg::Information, Title);
        DataGrid1->setFocus();
        return;
    }
    searchGrid_ = 1;
    searchColumn_ = column;
    Label1->hide();
    hideSearchInputs();
    openInputFor(kindOfColumn(1, column), false);
    Label1->setText(SearchFor + DataGrid1->column(column)->caption());
    Label1->show();
    CmdNext->setEnabled(true);
    CmdPrev->setEnabled(true);
}

void FrmBankRec::CmdSearch_Click()
{
    if (searchedList().rowCount() == 0) {
        msgBox(QStringLiteral("No Records to Search...."));
        return;
    }
    LineGrid *g = searchedGrid();
    const int column = g->currentColumn();
    // Worked out before the column is checked, which is possible because kindOfColumn answers None
    // for a column out of range.
    const ColumnSearch::Kind kind = kindOfColumn(searchGrid_, column);
    if (column < 0 || column >= g->columnCount()) {
        if (mode_ == Mode::Cleared)
            msgBox(QStringLiteral("Select Any one Field"), Msg::Information, Title);
        else
            msgBox(QStringLiteral("Select Any one Field"));
        g->setFocus();
        return;
    }
    searchColumn_ = column;
    CmdSearch->setEnabled(false);
    // Hidden inputs may still hold an earlier value, so visibility decides which one is searched
    // with.
    if (Text1->isVisible() && !Text1->text().isEmpty())
        Search_String(LookupList::Direction::Main);
    if (MyNum1->isVisible() && !MyNum1->text().isEmpty())
        Search_Number(LookupList::Direction::Main);
    if (MyDate->isVisible()) {
        if (!takeSearchDate(MyDate))
            return;
        Search_Date(LookupList::Direction::Main);
    }
    CmdNext->setEnabled(true);
    CmdPrev->setEnabled(true);
    // After the search the input is changed for the one that fits the current column, with its
    // value kept for Next and Prev.
    hideSearchInputs();
    openInputFor(kind, false);
    Label1->setText(SearchFor + g->column(column)->caption());
    Label1->show();
}

// Goes by the input opened last, not by the column. searchKind_ starts as None, so nothing happens
// until an input has been opened.
void FrmBankRec::repeatSearch(LookupList::Direction direction)
{
    switch (searchKind_) {
    case ColumnSearch::Kind::Text:
        Search_String(direction);
        break;
    case ColumnSearch::Kind::Number:
        Search_Number(direction);
        break;
    case ColumnSearch::Kind::Date:
        Search_Date(direction);
        break;
    case ColumnSearch::Kind::None:
        break;
    }
}

void FrmBankRec::Search_String(LookupList::Direction direction)
{
    ColumnSearch::Query query;
    query.kind = ColumnSearch::Kind::Text;
    query.text = Text1->text().trimmed();
    if (query.text.isEmpty())
        return;
    find(direction, query);
}

void FrmBankRec::Search_Number(LookupList::Direction direction)
{
    if (MyNum1->text().trimmed().isEmpty())
        return;
    ColumnSearch::Query query;
    query.kind = ColumnSearch::Kind::Number;
    // The box is rewritten with two decimals and the query is read back from it, so the number
    // sought is the number shown: 12.5 becomes 12.50 in both.
    MyNum1->setText(MyNum1->value().fixed(2));
    query.number = Decimal::fromText(MyNum1->text());
    find(direction, query);
}

void FrmBankRec::Search_Date(LookupList::Direction direction)
{
    ColumnSearch::Query query;
    query.kind = ColumnSearch::Kind::Date;
    // A blank box does not stop this search as it does the other two. It is passed on as a flag,
    // so that a blank date can be told from a typed one.
    query.blankDate = MyDate->isBlank();
    query.date = DateCheckingObject::parse(MyDate->text());
    find(direction, query);
}

void FrmBankRec::find(LookupList::Direction direction, const ColumnSearch::Query &query)
{
    // An empty list has nothing to find and nothing to return to.
    if (searchedList().rowCount() == 0)
        return;
    // The current row is both where the search starts and where Show_Search_Result returns to when
    // nothing matches.
    const int start = searchedGrid()->currentRow();
    Show_Search_Result(ColumnSearch::find(searchedList(), searchColumn_, direction, start, query), start);
}

void FrmBankRec::Show_Search_Result(const std::optional<int> &found, int startRow)
{
    LineGrid *g = searchedGrid();
    // Earlier marks are dropped first, so that one row at most is left selected.
    g->clearSelectedRows();
    if (found) {
        g->setCurrentRow(*found);
        g->addSelectedRow(*found);
    } else {
        // With no current row at the start, -1, there is no row to go back to and just the message
        // appears.
        if (startRow >= 0) {
            g->setCurrentRow(startRow);
            g->addSelectedRow(startRow);
        }
        msgBox(QStringLiteral("Not Found ......!"));
    }
    g->refresh();
}
