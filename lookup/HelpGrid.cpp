/*
 * Shows the rows of a handed-over query in a modal grid, where the operator can search, sort and
 * choose one. loadRows reads the shared hand-over into h_, fetches the rows and lays out the
 * columns; activate then opens the search box for the handed-over column. The column's type
 * decides which of three boxes opens and which search runs, and the row found becomes the grid's
 * current row, from which the next search goes on. Each way out ends in finish, which writes h_
 * back for the caller, so the answer travels through the hand-over and not through a return value.
 */
#include "HelpGrid.h"

#include "lookup/LookupStyle.h"
#include "lookup/SearchDate.h"

#include "common/ColorScheme.h"
#include "common/FormColors.h"
#include "common/Globals.h"
#include "lookup/Hourglass.h"
#include "platform/DateCheckingObject.h"
#include "platform/MessageLayer.h"
#include "platform/controls/CommandButton.h"
#include "platform/controls/KeyCodes.h"
#include "platform/controls/Label.h"
#include "platform/controls/LineGrid.h"
#include "platform/controls/MaskedDateBox.h"
#include "platform/controls/NumericBox.h"
#include "platform/controls/TextBox.h"
#include "platform/controls/Twips.h"
#include "platform/db/DbError.h"

#include <QAction>
#include <QCursor>
#include <QMenu>
#include <QScreen>

// Both flags are shared with the callers. isConn picks the master connection and must be set
// before showModal, since loadRows reads it and finish resets it. isNoRecord is left for the
// caller to read after closing: true means the query gave no rows.
bool HelpGrid::isConn = false;
bool HelpGrid::isNoRecord = false;

namespace {

const QString Title = QStringLiteral("Velmor Technology");
const QString NotFoundMessage = QStringLiteral("Not Found ......!");
const QString SearchFor = QStringLiteral(" Search For ");
// A column's width as the grid gives it, before the lookup widens it.
constexpr int DefaultColumnWidth = 1500;

// These id columns are hidden but stay in fields_ and in the rows, so select can still return
// their values by name.
bool isHiddenId(const QString &name)
{
    const QString upper = name.toUpper();
    return upper == u"AUTOTRNO" || upper == u"AUTOTRNO1";
}

}  // namespace

HelpGrid::HelpGrid(const LookupKinds::Connections &connections, QWidget *parent)
    : Form(parent), connections_(connections)
{
    setWindowFlags(Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setModal(true);
    // windowKeyDown handles Return for the whole window, whichever control has the focus, and so
    // needs the keys at window level.
    setKeyPreview(true);
    setWindowTitle(QStringLiteral("VELMOR TECHNOLOGY"));
    buildControls();
    connect(this, &Form::activated, this, &HelpGrid::activate);
    connect(this, &Form::keyDown, this, &HelpGrid::windowKeyDown);
    // The window's hint offers Escape to leave: it leaves as Exit does.
    setEscapeLeaves({}, [this] { exitLookup(); });
}

HelpGrid::~HelpGrid() = default;

void HelpGrid::buildControls()
{
    setSizeTwips(9480, 6000);
    TDBGrid = add<LineGrid>(QStringLiteral("TDBGrid"));
    TDBGrid->setGeometryTwips(60, 60, 9360, 4200);
    TDBGrid->setAllowUpdate(false);

    Label1 = add<Label>(QStringLiteral("Label1"));
    Label1->setGeometryTwips(60, 4350, 2700, 300);
    // The three search boxes share one place, left 2820 and top 4320, so no more than one may be
    // visible. Call hideSearchBoxes before openBoxFor to keep it so.
    Text1 = add<TextBox>(QStringLiteral("Text1"));
    Text1->setGeometryTwips(2820, 4320, 2400, 330);
    MyNum1 = add<NumericBox>(QStringLiteral("MyNum1"));
    MyNum1->setGeometryTwips(2820, 4320, 1800, 330);
    MyDate = add<MaskedDateBox>(QStringLiteral("MyDate"));
    MyDate->setPromptChar(u' ');
    MyDate->setGeometryTwips(2820, 4320, 1500, 330);

    // Buttons are 1100 wide with a gap of 100, so each starts 1200 after the one before: 60, 1260,
    // 2460 and so on.
    auto button = [this](const char *name, const char *caption, int left) {
        return addButton(name, caption, left, 4800, 1100, 400);
    };
    CmdSelect = button("CmdSelect", "Select", 60);
    CmdSearch = button("CmdSearch", "&Search", 1260);
    CmdPrev = button("CmdPrev", "&Previous", 2460);
    CmdNext = button("CmdNext", "&Next", 3660);
    Command1 = button("Command1", "E&xit", 4860);

    const char *hints[] = {"<  Alt + S > For Search & Sort", " <Escape >  For Unload or Exit",
                           "Right/Left Arrow ->  Search Next/Prev", "Up / Down Arrow -> Row Up / Down"};
    for (int i = 0; i < 4; ++i) {
        auto *hint = add<Label>(QStringLiteral("LblHint"), nullptr, i);
        hint->setText(QString::fromLatin1(hints[i]));
        // The hints fill two columns and two rows. Example: i = 3 gives left 60 + 4740 = 4800 and
        // top 5340 + 300 = 5640.
        hint->setGeometryTwips(60 + (i % 2) * 4740, 5340 + (i / 2) * 300, 4600, 270);
    }

    mnuask_ = LookupStyle::askMenu(this, QStringLiteral("&Ask For"), QStringLiteral("mnuask"),
                                   {{"Search", "Search", [this] { searchEntry(); }},
                                    {"Sort", "Sort", [this] { sortEntry(); }}});

    connect(CmdSelect, &QPushButton::clicked, this, &HelpGrid::select);
    connect(CmdSearch, &QPushButton::clicked, this, &HelpGrid::searchClick);
    connect(CmdNext, &QPushButton::clicked, this, &HelpGrid::nextClick);
    connect(CmdPrev, &QPushButton::clicked, this, &HelpGrid::prevClick);
    connect(Command1, &QPushButton::clicked, this, &HelpGrid::exitLookup);

    connect(TDBGrid, &LineGrid::keyDown, this, &HelpGrid::gridKeyDown);
    // A click makes its column the hand-over's mode, which finish passes back to the caller.
    // activate opens its first search on the mode it was given.
    connect(TDBGrid, &LineGrid::click, this, [this] { h_.mode = TDBGrid->currentColumn(); });
    connect(TDBGrid, &LineGrid::dblClick, this, [this] { h_.mode = TDBGrid->currentColumn(); });
    // The clicked heading is stored before the menu opens, because both menu entries work on
    // searchCol_ and not on the grid's current column.
    connect(TDBGrid, &LineGrid::headClick, this, [this](int column) {
        searchCol_ = column;
        mnuask_->popup(QCursor::pos());
    });
    connect(Text1, &EditBox::keyDown, this, &HelpGrid::text1KeyDown);
    connect(Text1, &EditBox::keyPress, this, [](int &keyAscii) {
        // Quotes cannot be typed into the search box.
        if (keyAscii == '\'' || keyAscii == '"')
            keyAscii = 0;
    });
    connect(Text1, &EditBox::change, this, &HelpGrid::text1Change);
    // The box is opened with 0.00 in it; selecting it all lets the first digit typed replace it.
    connect(MyNum1, &EditBox::gotFocus, this, [this] { MyNum1->selectAll(); });
    connect(MyNum1, &EditBox::keyDown, this, &HelpGrid::myNumKeyDown);
    connect(MyDate, &EditBox::keyDown, this, &HelpGrid::myDateKeyDown);
    // Once a key is pressed in the date box, the search is run with Next and Previous instead of
    // Search.
    connect(MyDate, &EditBox::keyPress, this, [this](int &) {
        CmdNext->setEnabled(true);
        CmdPrev->setEnabled(true);
        CmdSearch->setEnabled(false);
    });
    hideSearchBoxes();
}

void HelpGrid::showModal(const LookupKinds::Connections &connections, QWidget *parent)
{
    HelpGrid dialog(connections, parent);
    // loadRows has already shown the error when it fails. exitLookup then clears the answer in the
    // hand-over, so the caller does not take an older result for a choice.
    if (!dialog.loadRows()) {
        dialog.exitLookup();
        return;
    }
    dialog.exec();
}

void HelpGrid::placeOnScreen()
{
    // Centred, and 240 twips lower than the middle.
    if (const QScreen *s = screen()) {
        const QRect area = s->availableGeometry();
        // Example: at 96 dpi 240 twips are 16 pixels, so a window 400 pixels high in a 1040 pixel
        // area starting at 0 gets its top at 16 + 320 = 336.
        move(area.left() + (area.width() - width()) / 2,
             area.top() + Twips::toPixels(240) + (area.height() - height()) / 2);
    }
}

// Reads the query's rows into list_ and binds them to the grid; used for the first load and again
// before each sort. When the fetch throws, the operator is told and the earlier fields and rows
// stay in place.
bool HelpGrid::fetchRows()
{
    try {
        ResultData data = connection_->fetch(h_.query.query);
        // The fields are copied out first, because the next line moves data into the list.
        fields_ = data.fields;
        list_.load(std::move(data), false, false);
    } catch (const DbError &e) {
        msgBox(e.words(), Msg::Critical);
        return false;
    }
    TDBGrid->setColumnCount(int(fields_.size()));
    TDBGrid->setArray(&list_.GridArray());
    return true;
}

bool HelpGrid::loadRows()
{
    Hourglass wait;
    // The hand-over comes first, since the query, the column names and the mode are all taken from
    // it.
    h_ = LookupHandover::read();
    placeOnScreen();
    connection_ = isConn ? &connections_.master : &connections_.year;
    if (!fetchRows())
        return false;
    setSearchField(TDBGrid->currentColumn() >= 0 ? TDBGrid->currentColumn() : 0);
    Grid_Setting();
    // Cleared and written back at once, not only at closing, so the shared copy already shows it
    // while the window is open.
    h_.addPressed = false;
    h_.write();
    // Set only after everything has succeeded; activate stops early while it is false.
    loaded_ = true;
    return true;
}

// Sets caption, format, alignment, width and visibility for each column by its field. Formats go
// by the type codes named here and not by classOf, so a type added there needs its own entry here
// if it is to have a format.
void HelpGrid::Grid_Setting()
{
    for (int c = 0; c < int(fields_.size()); ++c) {
        const FieldInfo &f = fields_[size_t(c)];
        GridColumn *col = TDBGrid->column(c);
        col->setCaption(f.name);
        col->setLocked(true);
        col->setNumberFormat(QString());
        col->setAlignment(GridColumn::Alignment::General);
        if (f.type == 7) {
            col->setNumberFormat(QStringLiteral("DD/MM/YYYY"));
        } else if (f.type == 3 || f.type == 5) {
            col->setAlignment(GridColumn::Alignment::Right);
            col->setNumberFormat(QStringLiteral("0.00"));
        }
        col->setVisible(!isHiddenId(f.name));
        // Tested after the type, so that it overrides the two decimals: 6 is shown as 6 and not as
        // 6.00.
        if (f.name.toUpper() == u"MAX_DIGIT")
            col->setNumberFormat(QStringLiteral("0"));
        // Laid out afresh each time (after a sort too): the columns do not keep growing.
        col->setWidth(DefaultColumnWidth + 350);
    }
    // The layout ends with no search box open and Next and Previous off, so a box has to be opened
    // after this call, as activate does through searchEntry.
    hideSearchBoxes();
    CmdNext->setEnabled(false);
    CmdPrev->setEnabled(false);
}

// Puts the cursor on the first row and opens an empty search box for the handed-over column, or
// reports an empty list and closes. Both guards matter: nothing may be reopened during closing,
// and there is nothing to show before loadRows has succeeded.
void HelpGrid::activate()
{
    if (closing_)
        return;
    Set_Form_Colors(this, true, false, false, nullptr, false);
    isNoRecord = false;
    TDBGrid->setFocus();
    if (!loaded_)
        return;
    if (list_.GridArray().rowCount() > 0) {
        TDBGrid->setCurrentRow(0);
        searchCol_ = h_.mode;
        searchEntry();
        return;
    }
    msgBox(QStringLiteral("There is no Records to Display ....!"), Msg::Information, Title);
    // Tells the caller that the list was empty, as against a lookup the operator left. finish is
    // used rather than exitLookup, so the key and result in h_ go back as they were read.
    isNoRecord = true;
    finish(QDialog::Rejected);
}

void HelpGrid::finish(int result)
{
    // The caller reads what this lookup decided, whatever other lookups left in the
    // shared variables while it was open.
    closing_ = true;
    h_.write();
    // Reset at each closing, so the next lookup uses the year connection unless its caller asks
    // for the master again.
    isConn = false;
    QDialog::done(result);
}

// ---- Select, Exit, the close box ---------------------------------------------------

void HelpGrid::select()
{
    // The grid's row number indexes the list directly. This holds after a sort too, because
    // sortEntry reorders the array itself and not just its display.
    const int row = TDBGrid->currentRow();
    if (list_.GridArray().rowCount() > 0 && row >= 0) {
        auto valueOf = [&](const QString &name) {
            for (int c = 0; c < int(fields_.size()); ++c) {
                if (fields_[size_t(c)].name.compare(name, Qt::CaseInsensitive) == 0) {
                    const DbValue v = list_.GridArray().value(row, c);
                    return v.isNull() ? QString() : v.toString();
                }
            }
            // A name the query does not have gives nothing, rather than another column's value.
            return QString();
        };
        // A null value is handed over as an empty text. With no current row this block is skipped,
        // and the result keeps the value it was read with.
        h_.result = valueOf(h_.keyColumn);
        if (!h_.secondColumn.isEmpty()) {
            h_.secondValue = valueOf(h_.secondColumn);
            // The name is cleared once its value is taken, so that a later lookup does not ask for
            // this column unless its caller names it again.
            h_.secondColumn.clear();
        }
        if (!h_.thirdColumn.isEmpty()) {
            h_.thirdValue = valueOf(h_.thirdColumn);
            h_.thirdColumn.clear();
        }
    }
    finish(QDialog::Accepted);
}

void HelpGrid::exitLookup()
{
    // Exit and Escape empty the result, whereas reject leaves it as it was read. Change one of the
    // two only with the callers in mind.
    h_.secondColumn.clear();
    h_.keyColumn.clear();
    h_.result.clear();
    h_.secondValue.clear();
    finish(QDialog::Rejected);
}

void HelpGrid::reject()
{
    // The close box: nothing chosen, and the caller's HelpResult as it was.
    finish(QDialog::Rejected);
}

// ---- Columns and search boxes ------------------------------------------------------

HelpGrid::ColumnClass HelpGrid::classOf(int column) const
{
    // A column outside the result counts as Other, so openBoxFor opens nothing for it and
    // sortEntry would compare it as text.
    if (column < 0 || column >= int(fields_.size()))
        return ColumnClass::Other;
    switch (fields_[size_t(column)].type) {
    case 129: case 200: case 202:
        return ColumnClass::Text;
    case 7: case 135:
        return ColumnClass::Date;
    case 3: case 5: case 16: case 131:
        return ColumnClass::Number;
    default:
        return ColumnClass::Other;
    }
}

void HelpGrid::hideSearchBoxes()
{
    Label1->hide();
    Text1->hide();
    MyNum1->hide();
    MyDate->hide();
}

void HelpGrid::setSearchField(int column)
{
    searchFieldCol_ = column;
    // For a column outside the result the name and type are emptied, and the label then ends after
    // its fixed words.
    const bool known = column >= 0 && column < int(fields_.size());
    searchField_ = known ? fields_[size_t(column)].name : QString();
    searchFieldType_ = known ? QString::number(fields_[size_t(column)].type) : QString();
}

// Shows the box of the column's kind and gives it the focus, its text emptied or kept.
void HelpGrid::openBoxFor(int column, bool emptyIt)
{
    switch (classOf(column)) {
    case ColumnClass::Text:
        searchType_ = QStringLiteral("S");
        if (emptyIt)
            Text1->clear();
        Text1->show();
        Text1->setFocus();
        break;
    case ColumnClass::Date:
        searchType_ = QStringLiteral("D");
        if (emptyIt)
            MyDate->clear();
        MyDate->show();
        MyDate->setFocus();
        // Typing is to start at the first place of the mask.
        MyDate->setCursorPosition(0);
        break;
    case ColumnClass::Number:
        searchType_ = QStringLiteral("I");
        // This is not an empty text, so pressing Search without typing looks for zero.
        if (emptyIt)
            MyNum1->setText(QStringLiteral("0.00"));
        MyNum1->show();
        MyNum1->setFocus();
        break;
    case ColumnClass::Other:
        break;
    }
}

void HelpGrid::searchEntry()
{
    if (list_.GridArray().rowCount() == 0)
        return;
    setSearchField(searchCol_);
    // searchClick takes its column from the grid, so the grid has to stand on the column whose box
    // is being opened.
    TDBGrid->setCurrentColumn(searchCol_);
    CmdPrev->setEnabled(false);
    CmdNext->setEnabled(false);
    hideSearchBoxes();
    openBoxFor(searchCol_, true);
    // The searches start from the current row, so a new search begins at the top of the list.
    TDBGrid->setCurrentRow(0);
    Label1->setText(SearchFor + searchField_);
    Label1->show();
    CmdSearch->setEnabled(true);
    CmdPrev->setEnabled(false);
    CmdNext->setEnabled(false);
}

void HelpGrid::sortEntry()
{
    Hourglass wait;
    hideSearchBoxes();
    CmdNext->setEnabled(false);
    CmdPrev->setEnabled(false);
    const int column = searchCol_;
    // The rows are read again, so that the sorted list is the table as it now stands.
    if (!fetchRows())
        return;
    // Comparing by class matters: as numbers 9 comes before 10, as text "10" comes before "9". The
    // order is ascending each time, and fewer than two rows need no sorting.
    if (column >= 0 && column < list_.columnCount() && list_.GridArray().rowCount() > 1) {
        const CellArray::Compare compare = classOf(column) == ColumnClass::Date     ? CellArray::Compare::Date
                                           : classOf(column) == ColumnClass::Number ? CellArray::Compare::Number
                                                                                    : CellArray::Compare::Text;
        list_.GridArray().sortRows(0, list_.GridArray().rowCount() - 1, column, Qt::AscendingOrder, compare);
    }
    // fetchRows bound the rows before they were sorted, so they are bound again here and the
    // columns laid out anew.
    TDBGrid->setArray(&list_.GridArray());
    Grid_Setting();
    if (list_.GridArray().rowCount() > 0)
        TDBGrid->setCurrentRow(0);
}

void HelpGrid::searchClick()
{
    if (list_.GridArray().rowCount() == 0) {
        msgBox(QStringLiteral("No Records to Search...."));
        return;
    }
    const int column = TDBGrid->currentColumn();
    if (column < 0 || column >= int(fields_.size())) {
        msgBox(QStringLiteral("Select Any one Field"), Msg::Information, Title);
        TDBGrid->setFocus();
        return;
    }
    // Must come before the searches below, which look in searchFieldCol_.
    setSearchField(column);
    CmdSearch->setEnabled(false);
    // The visible box decides the search. With an empty text box no search runs, and the click
    // just opens the box again.
    if (Text1->isVisible() && !Text1->text().isEmpty()) {
        Search_String(LookupList::Direction::Main);
    } else if (MyNum1->isVisible() && !MyNum1->text().isEmpty()) {
        Search_Number(LookupList::Direction::Main);
    } else if (MyDate->isVisible()) {
        if (!takeSearchDate(MyDate))
            return;
        Search_Date(LookupList::Direction::Main);
    }
    CmdPrev->setEnabled(true);
    CmdNext->setEnabled(true);
    // The box is opened again for the current column with its text kept, so that Next and Previous
    // can go on with the same value, even when nothing was found.
    hideSearchBoxes();
    openBoxFor(column, false);
    Label1->setText(SearchFor + searchField_);
    Label1->show();
}

void HelpGrid::nextClick()
{
    // Each search makes the row it finds the current one and starts from there next time, so
    // repeated clicks move on through the matches.
    if (searchType_ == u"S")
        Search_String(LookupList::Direction::Next);
    else if (searchType_ == u"I")
        Search_Number(LookupList::Direction::Next);
    else if (searchType_ == u"D")
        Search_Date(LookupList::Direction::Next);
}

void HelpGrid::prevClick()
{
    if (searchType_ == u"S")
        Search_String(LookupList::Direction::Prev);
    else if (searchType_ == u"I")
        Search_Number(LookupList::Direction::Prev);
    else if (searchType_ == u"D")
        Search_Date(LookupList::Direction::Prev);
}

// ---- The searches ----------------------------------------------------------------------

void HelpGrid::highlight(int row)
{
    // At most one row stays highlighted; a negative row just clears the highlight.
    TDBGrid->clearSelectedRows();
    if (row >= 0)
        TDBGrid->addSelectedRow(row);
}

void HelpGrid::showSearchResult(const std::optional<int> &found, int savedRow)
{
    if (found) {
        TDBGrid->setCurrentRow(*found);
        highlight(*found);
    } else {
        // Nothing found: the cursor goes back to where the search began, and the highlight with
        // it, before the message is shown. A negative savedRow means there was no current row to
        // return to.
        if (savedRow >= 0)
            TDBGrid->setCurrentRow(savedRow);
        highlight(savedRow);
        msgBox(NotFoundMessage);
    }
    TDBGrid->refresh();
}

void HelpGrid::Search_String(LookupList::Direction direction)
{
    const int saved = TDBGrid->currentRow();
    // Spaces at either end are ignored, and a box holding only spaces searches nothing. The match
    // is at the start of the value: "Sta" finds "Station" but not "Distance".
    const QString text = Text1->text().trimmed();
    if (text.isEmpty())
        return;
    showSearchResult(list_.searchText(direction, saved, searchFieldCol_, text, LookupList::TextMatch::BeginsWith),
                     saved);
}

void HelpGrid::Search_Number(LookupList::Direction direction)
{
    const int saved = TDBGrid->currentRow();
    if (MyNum1->text().trimmed().isEmpty())
        return;
    // The value is read before the box is rewritten with two decimals, so the search uses the
    // number as entered: 12.5 is shown as 12.50 and searched as 12.5.
    const Decimal number = MyNum1->value();
    MyNum1->setText(number.fixed(2));
    showSearchResult(list_.searchNumber(direction, saved, searchFieldCol_, number), saved);
}

void HelpGrid::Search_Date(LookupList::Direction direction)
{
    const int saved = TDBGrid->currentRow();
    std::optional<int> found;
    if (MyDate->isBlank()) {
        // The empty box looks for the rows that have no date.
        found = LookupList::searchRows(direction, saved, list_.GridArray().rowCount(),
                                       [&](int r) { return list_.GridArray().value(r, searchFieldCol_).isNull(); });
    } else {
        found = list_.searchDate(direction, saved, searchFieldCol_, DateCheckingObject::parse(MyDate->text()));
    }
    showSearchResult(found, saved);
}

// ---- Keys ------------------------------------------------------------------------------------

void HelpGrid::windowKeyDown(int &keyCode, int shift)
{
    Q_UNUSED(shift);
    QWidget *focus = QApplication::focusWidget();
    // Return chooses the current row from anywhere but a button. There it is left to the button,
    // so that Return on Exit does not select a row.
    if (keyCode == KeyCode::Return && !qobject_cast<QPushButton *>(focus)) {
        keyCode = 0;
        select();
    }
}

void HelpGrid::gridKeyDown(int &keyCode, int shift)
{
    const int column = TDBGrid->currentColumn();
    if (column < 0)
        return;
    h_.mode = column;
    // The shift state must be Alt alone; with Shift or Ctrl held as well the test fails.
    if (keyCode == 'S' && shift == ShiftState::Alt) {
        keyCode = 0;
        if (column >= int(fields_.size())) {
            msgBox(QStringLiteral("Select Any one Field"), Msg::Information, Title);
            TDBGrid->setFocus();
            return;
        }
        // As the Search entry, but the box keeps its text and the row stays.
        setSearchField(column);
        CmdPrev->setEnabled(false);
        CmdNext->setEnabled(false);
        hideSearchBoxes();
        openBoxFor(column, false);
        Label1->setText(SearchFor + searchField_);
        Label1->show();
        // Switched on last, because a box that kept its text can be searched onward at once.
        CmdPrev->setEnabled(true);
        CmdNext->setEnabled(true);
    }
}

void HelpGrid::moveRow(int step)
{
    const int row = TDBGrid->currentRow();
    const int target = row + step;
    // At either end the cursor stays put: in a list of 5 rows, Down on row 4 gives 5 and is
    // refused. Without a current row the test on row stops -1 + 1 from jumping to row 0.
    if (row < 0 || target < 0 || target >= list_.GridArray().rowCount())
        return;
    TDBGrid->setCurrentRow(target);
    highlight(target);
    TDBGrid->refresh();
}

void HelpGrid::text1Change()
{
    // An empty box leaves Search on and the other two off; any text turns that round. As each
    // change searches at once, a letter that leaves no match brings up the not-found message while
    // typing.
    const bool typed = !Text1->text().isEmpty();
    CmdNext->setEnabled(typed);
    CmdPrev->setEnabled(typed);
    CmdSearch->setEnabled(!typed);
    // The search follows the typing.
    Search_String(LookupList::Direction::Main);
}

void HelpGrid::text1KeyDown(int &keyCode, int shift)
{
    Q_UNUSED(shift);
    // The arrows act on the list while the focus stays in the box: Up and Down move the row, Left
    // and Right go to the previous and next match.
    switch (keyCode) {
    case KeyCode::Up: moveRow(-1); break;
    case KeyCode::Down: moveRow(1); break;
    case KeyCode::Right:
        if (!Text1->text().isEmpty())
            Search_String(LookupList::Direction::Next);
        break;
    case KeyCode::Left:
        if (!Text1->text().isEmpty())
            Search_String(LookupList::Direction::Prev);
        break;
    default: break;
    }
}

void HelpGrid::myNumKeyDown(int &keyCode, int shift)
{
    Q_UNUSED(shift);
    switch (keyCode) {
    case KeyCode::Up: moveRow(-1); break;
    case KeyCode::Down: moveRow(1); break;
    // No test for an empty box is needed here, since Search_Number returns by itself when there is
    // no text.
    case KeyCode::Right: Search_Number(LookupList::Direction::Next); break;
    case KeyCode::Left: Search_Number(LookupList::Direction::Prev); break;
    default: break;
    }
}

void HelpGrid::myDateKeyDown(int &keyCode, int shift)
{
    Q_UNUSED(shift);
    // Left and Right search only with a date that parses, so a half-typed one is not looked for.
    // The row keys work whatever the box holds.
    const bool valid = DateCheckingObject::parse(MyDate->text()).isValid();
    switch (keyCode) {
    case KeyCode::Up: moveRow(-1); break;
    case KeyCode::Down: moveRow(1); break;
    case KeyCode::Right:
        if (valid)
            Search_Date(LookupList::Direction::Next);
        break;
    case KeyCode::Left:
        if (valid)
            Search_Date(LookupList::Direction::Prev);
        break;
    default: break;
    }
}
