/*
 * Shows a modal list of rows read by a kind's query, lets the operator tick some of them, and on
 * View replaces this workstation's marks in the database with the ticked rows. showModal() needs
 * loadRows() to succeed before it opens the window: that step reads the hand-over, picks the
 * query, fetches the rows into list_ and binds the grid to the same array. Activation then opens a
 * search box, and searching and sorting follow the column in searchCol_. Ticks live only in the
 * array until view() writes them. Each way out ends in finish(), which writes the hand-over back
 * before the dialog closes.
 */
#include "SelectedHelpXarray.h"

#include "common/ColorScheme.h"
#include "common/FormColors.h"
#include "lookup/Hourglass.h"
#include "lookup/LookupMarks.h"
#include "lookup/LookupStyle.h"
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
#include <QItemSelectionModel>
#include <QMenu>
#include <QScreen>

namespace {

const QString Title = QStringLiteral("Velmor Technology");
const QString SearchFor = QStringLiteral(" Search For ");
// In twips. The title, the grid and the column layout in Grid_Setting() share it, so a change here
// moves all three together.
constexpr int GridWidth = 7800;

}  // namespace

SelectedHelpXarray::SelectedHelpXarray(const LookupKinds::Connections &connections, QWidget *parent)
    : Form(parent), connections_(connections)
{
    setWindowFlags(Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setModal(true);
    // windowKeyDown() depends on this to see keys while another control has the focus: Esc,
    // Ctrl+N, Ctrl+P, F5 and F6 are handled there.
    setKeyPreview(true);
    buildControls();
    connect(this, &Form::activated, this, &SelectedHelpXarray::activate);
    connect(this, &Form::keyDown, this, &SelectedHelpXarray::windowKeyDown);
}

SelectedHelpXarray::~SelectedHelpXarray() = default;

void SelectedHelpXarray::buildControls()
{
    setSizeTwips(8400, 6600);
    Label11 = add<Label>(QStringLiteral("Label11"));
    Label11->setAlignment(Qt::AlignCenter);
    QFont titleFont(QStringLiteral("Verdana"), 9);
    titleFont.setBold(true);
    Label11->setFont(titleFont);
    Label11->setGeometryTwips(60, 60, GridWidth, 345);

    BtnList = add<CommandButton>(QStringLiteral("BtnList"));
    BtnList->setText(QStringLiteral("&View"));
    BtnList->setGeometryTwips(120, 480, 1100, 420);
    CmdCancle = add<CommandButton>(QStringLiteral("CmdCancle"));
    CmdCancle->setText(QStringLiteral("&Cancel"));
    CmdCancle->setGeometryTwips(1320, 480, 1100, 420);
    Label1 = add<Label>(QStringLiteral("Label1"));
    Label1->setGeometryTwips(2520, 540, 2700, 300);
    Text1 = add<TextBox>(QStringLiteral("Text1"));
    // Text1, MyDate and MyNum1 lie on the same spot, so at most one may be visible. That is why
    // the search methods hide all of them before they show one.
    Text1->setGeometryTwips(5220, 510, 1300, 330);
    MyDate = add<MaskedDateBox>(QStringLiteral("MyDate"));
    MyDate->setPromptChar(u' ');
    MyDate->setGeometryTwips(5220, 510, 1300, 330);
    MyNum1 = add<NumericBox>(QStringLiteral("MyNum1"));
    MyNum1->setGeometryTwips(5220, 510, 1300, 330);
    Label2 = add<Label>(QStringLiteral("Label2"));
    QFont hintFont = Label2->font();
    hintFont.setPointSizeF(hintFont.pointSizeF() * 0.85);
    Label2->setFont(hintFont);
    Label2->setGeometryTwips(6560, 450, 1750, 500);
    CmdNext = add<CommandButton>(QStringLiteral("CmdNext"));
    // CmdNext and CmdPrev stay hidden. Their click methods are reached from the search box with
    // Right and Left.
    CmdNext->hide();
    CmdPrev = add<CommandButton>(QStringLiteral("CmdPrev"));
    CmdPrev->hide();

    TDBGrid1 = add<LineGrid>(QStringLiteral("TDBGrid1"));
    TDBGrid1->setGeometryTwips(60, 1020, GridWidth, 4500);
    // The columns must exist before Grid_Setting() shapes them, and gridRowColChange() reads
    // columns 1 and 2 without a check.
    TDBGrid1->setColumnCount(8);

    LblRec = add<Label>(QStringLiteral("LblRec"));
    LblRec->setGeometryTwips(120, 5580, 2400, 270);
    LblSel = add<Label>(QStringLiteral("LblSel"));
    LblSel->setGeometryTwips(2600, 5580, 1800, 270);
    LblArray = add<Label>(QStringLiteral("LblArray"), nullptr, 0);
    LblArray->setGeometryTwips(120, 5900, 3800, 270);
    LblValArr = add<Label>(QStringLiteral("LblValArr"), nullptr, 0);
    LblValArr->setGeometryTwips(4000, 5900, 3800, 270);

    // Both entries act on searchCol_, so whatever opens this menu has to set that column first.
    mnuAsk_ = LookupStyle::askMenu(this, QStringLiteral("&Ask For"), QStringLiteral("mnuAsk"),
                                   {{"Search", "Search", [this] { searchPrompt(); }},
                                    {"Sort", "Sort", [this] { sortEntry(); }}});

    connect(BtnList, &QPushButton::clicked, this, &SelectedHelpXarray::view);
    connect(CmdCancle, &QPushButton::clicked, this, &SelectedHelpXarray::cancel);
    connect(CmdNext, &QPushButton::clicked, this, &SelectedHelpXarray::CmdNext_Click);
    connect(CmdPrev, &QPushButton::clicked, this, &SelectedHelpXarray::CmdPrev_Click);
    for (CommandButton *b : {BtnList, CmdCancle}) {
        connect(b, &CommandButton::gotFocus, this,
                [this] { LookupStyle::setHighlight(TDBGrid1, LookupStyle::ButtonFocusHighlight); });
        connect(b, &CommandButton::lostFocus, this,
                [this] { LookupStyle::setHighlight(TDBGrid1, LookupStyle::ButtonBlurHighlight); });
    }
    connect(TDBGrid1, &LineGrid::keyDown, this, &SelectedHelpXarray::gridKeyDown);
    connect(TDBGrid1, &LineGrid::rowColChange, this, [this](int, int) { gridRowColChange(); });
    connect(TDBGrid1, &LineGrid::headClick, this, [this](int column) {
        if (list_.GridArray().rowCount() == 0)
            return;
        // Set before the menu opens, so that Search or Sort works on the heading that was clicked
        // and not on the column searched before.
        searchCol_ = column;
        mnuAsk_->popup(QCursor::pos());
    });
    connect(TDBGrid1, &LineGrid::afterColUpdate, this, [this](int column) {
        // A click in the box stores -1; the list keeps 1 for every tick.
        const int row = TDBGrid1->currentRow();
        if (column == 0 && list_.GridArray().contains(row, 0) && list_.GridArray().value(row, 0).toInt() == -1)
            list_.GridArray().setValue(row, 0, DbValue(1));
    });
    // The grid outlines one cell while it has the focus and the whole row while the focus is
    // elsewhere, so the found row stands out as the operator types in the search box.
    connect(TDBGrid1, &LineGrid::gotFocus, this,
            [this] { TDBGrid1->setMarqueeStyle(LineGrid::MarqueeStyle::HighlightCell); });
    connect(TDBGrid1, &LineGrid::lostFocus, this,
            [this] { TDBGrid1->setMarqueeStyle(LineGrid::MarqueeStyle::HighlightRow); });
    connect(Text1, &EditBox::keyDown, this, &SelectedHelpXarray::text1KeyDown);
    connect(Text1, &EditBox::keyPress, this, [](int &keyAscii) {
        // Quotes cannot be typed into the search box.
        if (keyAscii == '\'' || keyAscii == '"')
            keyAscii = 0;
    });
    // Searches again at each change of the text, so the current row follows the typing.
    connect(Text1, &EditBox::change, this, [this] { Search_String(LookupList::Direction::Main); });
    hideSearchBoxes();
}

// Returns when the dialog has closed. If loading fails the window is never run, but cancel() still
// writes the hand-over, so the caller finds FormMode "Cancel" just as after a cancelled list.
void SelectedHelpXarray::showModal(const LookupKinds::Connections &connections, QWidget *parent)
{
    SelectedHelpXarray dialog(connections, parent);
    if (!dialog.loadRows()) {
        dialog.cancel();
        return;
    }
    dialog.exec();
}

void SelectedHelpXarray::Make_Query()
{
    // The kind and the report purpose together select the query. When there is none, query_ keeps
    // its old contents and hasQuery_ tells loadRows() to stop.
    const std::optional<XarrayKinds::Query> q = XarrayKinds::queryFor(h_.query.kind, h_.query.reportPurpose);
    hasQuery_ = q.has_value();
    if (!q)
        return;
    query_ = *q;
    // A first title, shown until Grid_Setting() puts the final one in its place.
    Label11->setText(query_.firstTitle);
}

// The steps depend on their order: the hand-over names the kind, the kind gives the query, and the
// query names the connection. Each failure is told to the operator here and returns false with
// loaded_ still unset.
bool SelectedHelpXarray::loadRows()
{
    ResultData data;
    {
        // Each Hourglass in this method sits in a scope that ends before a message box can open,
        // so the wait cursor is not left on while the operator has to answer.
        Hourglass wait;
        h_ = LookupHandover::read();
        handoverRead_ = true;
        Label2->setText(QStringLiteral("CTRL + N For Next Col\nCTRL + P For Prev Col"));
        navCol_ = h_.mode;
        Set_Form_Colors(this, true, false, false, nullptr, false);
        Make_Query();
    }
    // Must come before the fetch, because connection() chooses the database from query_.
    if (!hasQuery_) {
        msgBox(QStringLiteral("This lookup has no list to show (\"%1\").").arg(h_.query.kind), Msg::Critical);
        return false;
    }
    // view() builds its clear and mark statements with this mark, so without one the ticks could
    // not be stored as this workstation's choice.
    if (h_.query.mark.isEmpty()) {
        msgBox(LookupKinds::noMarkMessage(), Msg::Critical);
        return false;
    }
    try {
        Hourglass wait;
        data = connection().fetch(query_.sql);
    } catch (const DbError &e) {
        msgBox(e.words(), Msg::Critical);
        return false;
    }
    if (data.rows.empty()) {
        msgBox(QStringLiteral("There is no Records to display ... "), Msg::Information, Title);
        setSizeTwips(1, 1);
        return false;
    }
    Hourglass wait;
    // fields_ runs parallel to the grid columns: classOf() and fieldName() look up a grid column
    // by its index here.
    fields_ = data.fields;
    list_.loadMarkedQuery(data);
    Grid_Setting();
    hideSearchBoxes();
    setWindowTitle(QStringLiteral(" Select From the Help  "));
    // An empty FormMode is the sign of success. view() does not set it, so the value cleared here
    // is what the caller reads after View, while the ways to cancel put "Cancel" in it.
    h_.formMode.clear();
    h_.write();
    // Column 0 holds the tick box, so the current cell starts on the first column after it.
    TDBGrid1->setCurrentColumn(1);
    // Centres the window on the part of the screen left free by task bars. With a free area
    // centred at (960, 540), a window of 560 by 440 moves to (680, 320).
    if (const QScreen *s = screen())
        move(s->availableGeometry().center() - QPoint(width() / 2, height() / 2));
    // Set last: until then view() does nothing and activate() cancels, so a half-loaded list can
    // be neither confirmed nor used.
    loaded_ = true;
    return true;
}

// Applies the kind's column shapes to the grid and binds it to the list. loadRows() calls it once
// the rows are in list_ and query_ is known.
void SelectedHelpXarray::Grid_Setting()
{
    // The width inside the grid's border, so that the name column ends at its edge.
    const int inner = GridWidth - Twips::fromPixels(2 * TDBGrid1->frameWidth());
    const std::vector<LookupLayout::Column> layout = XarrayKinds::columns(h_.query.kind, inner);
    // Stops at the shorter of the two, so a layout with fewer columns leaves the remaining grid
    // columns as they were.
    for (int c = 0; c < TDBGrid1->columnCount() && c < int(layout.size()); ++c) {
        const LookupLayout::Column &shape = layout[size_t(c)];
        GridColumn *col = TDBGrid1->column(c);
        col->setLocked(shape.locked);
        col->setVisible(shape.visible);
        // A width of 0 means that the layout sets none, and the column keeps the one it has.
        if (shape.width > 0)
            col->setWidth(shape.width);
        if (shape.checkBox)
            col->valueItems().setPresentation(ValueItems::Presentation::CheckBox);
        if (shape.align == LookupLayout::Align::Center)
            col->setAlignment(GridColumn::Alignment::Center);
        col->setCaption(shape.caption);
    }
    // The grid gets the address of the list's own array, not rows of its own. Code that changes
    // the array directly therefore has to refresh the grid.
    TDBGrid1->setArray(&list_.GridArray());
    TDBGrid1->setAllowUpdate(true);
    Label11->setText(query_.title);
    TDBGrid1->setMarqueeStyle(LineGrid::MarqueeStyle::HighlightCell);
}

void SelectedHelpXarray::activate()
{
    // finish() sets closing_ first, so an activation that arrives while the window closes does not
    // open a search box or cancel a second time.
    if (closing_)
        return;
    if (!loaded_ || list_.GridArray().rowCount() == 0) {
        cancel();
        return;
    }
    // Each activation goes back to the caller's start column for both sort and search. navCol_ is
    // not touched, so Ctrl+N and Ctrl+P carry on from where they were.
    sortCol_ = h_.mode;
    searchCol_ = h_.mode;
    searchPrompt();
}

// ---- View, Cancel --------------------------------------------------------------------

void SelectedHelpXarray::view()
{
    if (!loaded_)
        return;
    std::optional<QString> failure;
    {
        Hourglass wait;
        // A tick just clicked may still be an edit in the grid. It has to reach the array before
        // markedRows() reads it, or that row would be missed.
        TDBGrid1->commitPendingEdit();
        QStringList marks;
        const CellArray &rows = list_.GridArray();
        // One statement for each ticked row, found by its key. With rows 2 and 5 ticked, the clear
        // statement goes out with two marks; with none ticked, the list is empty and only the
        // clear statement is left.
        for (int row : list_.markedRows())
            marks << XarrayKinds::markStatement(h_.query.kind, h_.query.mark, rows.value(row, query_.keyColumn));
        try {
            // The old choice goes and the new one comes in one unit of work: another
            // workstation never reads half of it, and a failure leaves the old one whole.
            LookupMarks::write(connection(), XarrayKinds::clearStatement(h_.query.kind, h_.query.mark), marks);
        } catch (const DbError &e) {
            // Kept for after the block, so that the Hourglass has ended when the message opens.
            failure = e.description();
        }
    }
    if (failure) {
        // The ticks stay on the screen, to try again or cancel.
        msgBox(*failure, Msg::Critical);
        return;
    }
    finish(QDialog::Accepted);
}

void SelectedHelpXarray::cancel()
{
    // cancel() can run before loadRows() has read the hand-over. finish() writes all of h_, so
    // without this read the caller's values would be replaced by those of an unfilled one.
    if (!handoverRead_) {
        h_ = LookupHandover::read();
        handoverRead_ = true;
    }
    h_.formMode = QStringLiteral("Cancel");
    h_.keyColumn.clear();
    finish(QDialog::Rejected);
}

void SelectedHelpXarray::reject()
{
    // The close box writes nothing, so it is a Cancel: the caller must not go on as
    // if the operator had chosen no group.
    cancel();
}

void SelectedHelpXarray::finish(int result)
{
    // The order matters: closing_ first, to hold off activate(), then the hand-over, so the
    // results are in place when exec() returns to the caller. QDialog::done() is called directly
    // because reject() leads to cancel() and so back here.
    closing_ = true;
    h_.write();
    QDialog::done(result);
}

// ---- Columns, the search prompt and the sort ------------------------------------------------

SelectedHelpXarray::ColumnClass SelectedHelpXarray::classOf(int column) const
{
    // The grid can have more columns than the query has fields. Such a column counts as Other,
    // which gets no search box and no sort.
    if (column < 0 || column >= int(fields_.size()))
        return ColumnClass::Other;
    switch (fields_[size_t(column)].type) {
    case 200: case 202: case 129:
        return ColumnClass::Text;
    case 7: case 135:
        return ColumnClass::Date;
    case 3: case 5: case 131: case 16:
        return ColumnClass::Number;
    default:
        return ColumnClass::Other;
    }
}

QString SelectedHelpXarray::fieldName(int column) const
{
    // An empty name for a column without a field, so that searchPrompt() matches it with none of
    // its special columns.
    return column >= 0 && column < int(fields_.size()) ? fields_[size_t(column)].name : QString();
}

void SelectedHelpXarray::hideSearchBoxes()
{
    Label1->hide();
    MyNum1->hide();
    Text1->hide();
    MyDate->hide();
}

// Selects a column whole, or clears the selection when the column is negative. selectedColumn_
// records the request in both cases.
void SelectedHelpXarray::selectWholeColumn(int column)
{
    selectedColumn_ = column;
    QItemSelectionModel *selection = TDBGrid1->selectionModel();
    if (!selection)
        return;
    if (column < 0) {
        selection->clearSelection();
        return;
    }
    // One cell is enough: the Columns flag extends the selection from it to the full column, and
    // ClearAndSelect drops the column selected before.
    const QModelIndex top = TDBGrid1->model()->index(0, column);
    selection->select(top, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Columns);
}

// Opens the box that suits the type of searchCol_, empty and with the focus. The caller sets
// searchCol_ beforehand; activate(), the menu and Ctrl+N or Ctrl+P all come through here.
void SelectedHelpXarray::searchPrompt()
{
    searchField_ = fieldName(searchCol_);
    searchFieldType_ = searchCol_ >= 0 && searchCol_ < int(fields_.size())
                           ? QString::number(fields_[size_t(searchCol_)].type)
                           : QString();
    if (sortCol_ >= 0 && sortCol_ < TDBGrid1->columnCount())
        TDBGrid1->setCurrentColumn(sortCol_);
    MyNum1->hide();
    Text1->hide();
    MyDate->hide();
    Label1->clear();
    const QString upper = searchField_.toUpper();
    // Compared in upper case, so the case in which the database returns the field name makes no
    // difference.
    if (upper == u"CT_CODE" || upper == u"INREPORT" || upper == u"FD_SHOW") {
        // These columns are picked out whole instead of searched.
        selectWholeColumn(searchCol_);
        return;
    }
    selectWholeColumn(-1);
    switch (classOf(searchCol_)) {
    case ColumnClass::Text:
    // Numbers share the text box with text and are searched by how they begin.
    case ColumnClass::Number:
        searchType_ = QStringLiteral("S");
        Text1->clear();
        Text1->show();
        Text1->setFocus();
        break;
    case ColumnClass::Date:
        searchType_ = QStringLiteral("D");
        MyDate->clear();
        MyDate->show();
        MyDate->setFocus();
        // Typing starts at the first place of the mask.
        MyDate->setCursorPosition(0);
        break;
    case ColumnClass::Other:
        break;
    }
    if (searchCol_ >= 0 && searchCol_ < TDBGrid1->columnCount())
        Label1->setText(SearchFor + TDBGrid1->column(searchCol_)->caption());
    Label1->show();
}

// Sorts by the column being searched, ascending only, and remembers it in sortCol_. The search
// boxes are closed here, so a caller that wants one open has to call searchPrompt() afterwards.
void SelectedHelpXarray::sortEntry()
{
    Hourglass wait;
    hideSearchBoxes();
    sortCol_ = searchCol_;
    // The comparison follows the field type, because compared as text 10 would come before 9, and
    // dates would follow their spelling and not the calendar.
    switch (classOf(sortCol_)) {
    case ColumnClass::Text:
        list_.sort(sortCol_, Qt::AscendingOrder, CellArray::Compare::Text);
        break;
    case ColumnClass::Date:
        list_.sort(sortCol_, Qt::AscendingOrder, CellArray::Compare::Date);
        break;
    case ColumnClass::Number:
        list_.sort(sortCol_, Qt::AscendingOrder, CellArray::Compare::Number);
        break;
    case ColumnClass::Other:
        break;
    }
    TDBGrid1->refresh();
}

// ---- Search -----------------------------------------------------------------------------------

void SelectedHelpXarray::Search_String(LookupList::Direction direction)
{
    const int row = TDBGrid1->currentRow();
    const QString text = Text1->text();
    if (list_.GridArray().rowCount() > 0) {
        // The search starts from the current row and direction says which way it goes. Only a hit
        // moves the current row; a miss leaves the operator where they were.
        if (const std::optional<int> found =
                list_.searchText(direction, row, searchCol_, text, LookupList::TextMatch::BeginsWith)) {
            TDBGrid1->setCurrentRow(*found);
            notFound_.clear();
        } else if (text.isEmpty()) {
            // An emptied box forgets the last miss, so the next text that fails is told again.
            notFound_.clear();
        } else if (direction != LookupList::Direction::Main || notFound_.isEmpty()
                   || !text.startsWith(notFound_, Qt::CaseInsensitive)) {
            // Told once as typing goes past every name: no longer text can begin a name
            // either, and a box at each further key would stand between the operator
            // and Esc.
            notFound_ = text;
            msgBox(QStringLiteral("Not Found ......!"), Msg::Critical);
        }
    }
    if (searchCol_ >= 0 && searchCol_ < TDBGrid1->columnCount())
        TDBGrid1->setCurrentColumn(searchCol_);
}

void SelectedHelpXarray::CmdNext_Click()
{
    // The search type is empty until a box has been opened for the first time, so a step before
    // that does nothing.
    if (searchType_ == u"S" || searchType_ == u"D")
        Search_String(LookupList::Direction::Next);
}

void SelectedHelpXarray::CmdPrev_Click()
{
    if (searchType_ == u"S" || searchType_ == u"D")
        Search_String(LookupList::Direction::Prev);
}

// Moves and ticks rows in the grid while the focus stays in the search box, so the operator can
// type, tick and type on.
void SelectedHelpXarray::text1KeyDown(int &keyCode, int shift)
{
    Q_UNUSED(shift);
    const int row = TDBGrid1->currentRow();
    const int rows = list_.GridArray().rowCount();
    switch (keyCode) {
    case KeyCode::Up:
        if (row > 0)
            TDBGrid1->setCurrentRow(row - 1);
        break;
    case KeyCode::Down:
        // Stops at the ends: with 10 rows, Down does nothing on row 9, and Up does nothing on row
        // 0. A row of -1, meaning no current row, is left alone too.
        if (row >= 0 && row < rows - 1)
            TDBGrid1->setCurrentRow(row + 1);
        break;
    case KeyCode::Return:
        // Ticks the row found; the count follows at the next move.
        keyCode = 0;
        if (row >= 0 && row < rows) {
            list_.toggleMark(row);
            TDBGrid1->refresh();
        }
        break;
    case KeyCode::Right:
        CmdNext_Click();
        break;
    case KeyCode::Left:
        CmdPrev_Click();
        break;
    default:
        break;
    }
}

// ---- Keys, marks and labels --------------------------------------------------------------

void SelectedHelpXarray::windowKeyDown(int &keyCode, int shift)
{
    if (keyCode == KeyCode::Escape) {
        // Wherever the focus is, Esc gives up the whole lookup.
        keyCode = 0;
        h_.formMode = QStringLiteral("Cancel");
        finish(QDialog::Rejected);
        return;
    }
    // Ctrl has to be the only shift key held; Ctrl+Shift+N is not taken.
    if ((keyCode == 'N' || keyCode == 'P') && shift == ShiftState::Ctrl) {
        std::vector<LookupLayout::NavColumn> columns;
        for (int c = 0; c < TDBGrid1->columnCount(); ++c) {
            const GridColumn *col = TDBGrid1->column(c);
            columns.push_back({col->isVisible(), col->width(), col->caption()});
        }
        // navCol_ moves only by these keys. If the lookup started on column 1 and the heading menu
        // then searched column 3, Ctrl+N still steps on from column 1.
        navCol_ = keyCode == 'N' ? LookupLayout::nextNavColumn(columns, navCol_)
                                 : LookupLayout::previousNavColumn(columns, navCol_);
        keyCode = 0;
        searchCol_ = navCol_;
        // Sort first, then prompt: sortEntry() hides the search boxes, so the other order would
        // leave the new column without one.
        sortEntry();
        searchPrompt();
        return;
    }
    if (keyCode == KeyCode::F5 || keyCode == KeyCode::F6) {
        // Ticking all or none works wherever the focus is; F7 only in the grid.
        int key = keyCode;
        keyCode = 0;
        gridKeyDown(key, 0);
    }
}

// Expects a valid current row, which its caller checks. The refresh is needed because the tick is
// changed in the array and not through the grid.
void SelectedHelpXarray::toggleCurrentMark()
{
    list_.toggleMark(TDBGrid1->currentRow());
    TDBGrid1->refresh();
}

void SelectedHelpXarray::gridKeyDown(int &keyCode, int shift)
{
    const int row = TDBGrid1->currentRow();
    const int rows = list_.GridArray().rowCount();
    switch (keyCode) {
    case KeyCode::ContextMenu: {
        keyCode = 0;
        const int current = TDBGrid1->currentColumn();
        searchCol_ = current;
        // Places the menu just past the right edge of the current column, in twips. Visible
        // columns of 600 and 1200 up to the current one give 100 + 600 + 1200 = 1900; hidden
        // columns add nothing.
        int x = 100;
        for (int c = 0; c <= current && c < TDBGrid1->columnCount(); ++c)
            if (TDBGrid1->column(c)->isVisible())
                x += TDBGrid1->column(c)->width();
        // The grid's top is in pixels and is turned into twips before the offset is added. The sum
        // goes back to pixels for the screen position.
        const int y = Twips::fromPixels(TDBGrid1->y()) + 1500;
        mnuAsk_->popup(mapToGlobal(QPoint(Twips::toPixels(x), Twips::toPixels(y))));
        break;
    }
    case KeyCode::Return:
        // The current cell stays where it is.
        keyCode = 0;
        if (row >= 0 && row < rows)
            toggleCurrentMark();
        Show_Selected_Count();
        break;
    case KeyCode::F5:
        keyCode = 0;
        list_.markAll();
        TDBGrid1->refresh();
        Show_Selected_Count();
        break;
    case KeyCode::F6:
        keyCode = 0;
        if (rows > 0)
            TDBGrid1->setCurrentRow(0);
        list_.unmarkAll();
        TDBGrid1->refresh();
        Show_Selected_Count();
        break;
    case KeyCode::F7:
        keyCode = 0;
        // Needs a current row as the lower end of the block. With row 3 ticked and row 7 current,
        // the rows between them and row 7 become ticked.
        if (rows > 0 && row >= 0) {
            Hourglass wait;
            list_.markBlock(row);
            TDBGrid1->setCurrentRow(row);
            TDBGrid1->refresh();
        }
        Show_Selected_Count();
        break;
    case 'S':
        if (shift == ShiftState::Alt) {
            keyCode = 0;
            openSearchBoxByKey();
        }
        break;
    default:
        break;
    }
}

// Unlike searchPrompt(), this takes the grid's current column, leaves the sort column alone and
// keeps what the box already holds.
void SelectedHelpXarray::openSearchBoxByKey()
{
    const int column = TDBGrid1->currentColumn();
    if (column < 0 || column >= int(fields_.size())) {
        msgBox(QStringLiteral("Select Any one Field"), Msg::Information, Title);
        TDBGrid1->setFocus();
        return;
    }
    searchFieldType_ = QString::number(fields_[size_t(column)].type);
    searchField_ = fields_[size_t(column)].name;
    hideSearchBoxes();
    switch (classOf(column)) {
    case ColumnClass::Text:
    case ColumnClass::Number:
        // The box keeps its text; nothing is searched until it changes.
        searchType_ = QStringLiteral("S");
        Text1->show();
        Text1->setFocus();
        break;
    case ColumnClass::Date:
        searchType_ = QStringLiteral("D");
        MyDate->show();
        MyDate->setFocus();
        break;
    case ColumnClass::Other:
        break;
    }
    Label1->setText(SearchFor + TDBGrid1->column(column)->caption());
    Label1->show();
    // From here on, typing and the Next and Prev steps search this column.
    searchCol_ = column;
}

// Counts afresh over all rows and keeps no running total, because ticks change by several routes:
// a click in the box, Enter, F5, F6 and F7. The cost grows with the list, and gridRowColChange()
// pays it at each move.
void SelectedHelpXarray::Show_Selected_Count()
{
    int count = 0;
    const CellArray &rows = list_.GridArray();
    for (int r = 0; r < rows.rowCount(); ++r)
        if (LookupList::isMarked(rows.value(r, 0)))
            ++count;
    selCount_ = count;
    LblSel->setText(QStringLiteral(" Selected : ") + QString::number(count));
}

void SelectedHelpXarray::gridRowColChange()
{
    const int row = TDBGrid1->currentRow();
    // Rows count from 0 and the label from 1: row 0 of 25 reads 1 Of 25. With no current row, -1
    // shows as 0.
    LblRec->setText(
        QStringLiteral("Record :  %1  Of  %2").arg(row + 1).arg(list_.GridArray().rowCount()));
    if (!TDBGrid1->selectedRows().isEmpty())
        TDBGrid1->clearSelectedRows();
    // The two lower labels repeat columns 1 and 2 of the current row under their captions, so they
    // follow each move in the grid.
    LblArray->setText(TDBGrid1->column(1)->caption() + QStringLiteral(" : ") + TDBGrid1->cellText(row, 1));
    LblValArr->setText(TDBGrid1->column(2)->caption() + QStringLiteral(" : ") + TDBGrid1->cellText(row, 2));
    Show_Selected_Count();
}
