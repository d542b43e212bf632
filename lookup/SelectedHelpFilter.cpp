/*
 * Runs a modal pick list: it reads a request from the handover, fetches the rows for its kind,
 * lets the operator sort, search and filter them, and writes the answer back. showModal sets the
 * order: loadRows must succeed before the window is run, and view or cancel then ends it by
 * writing the handover. A single pick returns up to three cells of the current row as text, while
 * a multi-select writes the ticked rows' ids as marks through LookupMarks. The LookupList owns
 * both the full rows and the filtered view that the grid shows, so a change of filter is followed
 * by bindShown. Row numbers taken from the grid count in the shown rows and need gridRowOf before
 * they index the full list.
 */
#include "SelectedHelpFilter.h"

#include "lookup/Hourglass.h"
#include "lookup/LookupMarks.h"
#include "lookup/LookupStyle.h"

#include "common/ColorScheme.h"
#include "common/FormColors.h"
#include "common/Globals.h"
#include "common/ReadAgain.h"
#include "platform/DateCheckingObject.h"
#include "platform/MessageLayer.h"
#include "platform/controls/CommandButton.h"
#include "platform/controls/Frame.h"
#include "platform/controls/KeyCodes.h"
#include "platform/controls/Label.h"
#include "platform/controls/LineGrid.h"
#include "platform/controls/MaskedDateBox.h"
#include "platform/controls/TextBox.h"
#include "platform/controls/Twips.h"
#include "platform/db/DbError.h"

#include <QAction>
#include <QApplication>
#include <QCursor>
#include <QFont>
#include <QFrame>
#include <QMenu>
#include <QScreen>

namespace {

// The search state lasts from one lookup to the next in a run: Next and Prev of a
// lookup whose start column opens no box still search as the last box did.
struct SearchState {
    QString type;       // "S" the text box, "D" the date box
    QString field;      // the name of the searched column
    QString fieldType;  // its field-type number, as text
    // Set when a search or filter has run. Enter in the date box reads it to choose between
    // searching first and ticking the current row.
    bool done = false;
    // Set when the last search or filter matched no row. It holds back ticking from the date box
    // until a hit, or a move with Up or Down there, clears it.
    bool notFound = false;
};

// One state for all instances of the window, created on the first call and not reset when a lookup
// opens. Until some box has been opened the type is empty, and CmdNext_Click and CmdPrev_Click do
// nothing.
SearchState &searchState()
{
    static SearchState state;
    return state;
}

const QString NotFoundMessage = QStringLiteral("Not Found ......!");

// The layout gives widths in twips while resize takes pixels, so only the width is converted and
// the height is passed back as it stands.
void setWidthTwips(QWidget *w, int twips)
{
    w->resize(Twips::toPixels(twips), w->height());
}

}  // namespace

// Builds the window without touching the database. The reading is left to loadRows, which can fail
// and report it through its return value before anything is shown.
SelectedHelpFilter::SelectedHelpFilter(const LookupKinds::Connections &connections, QWidget *parent)
    : Form(parent), connections_(connections)
{
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::MSWindowsFixedSizeDialogHint);
    setModal(true);
    // windowKeyDown depends on this: Ctrl+N, Ctrl+P and F5 to F7 have to work while a search box
    // or button has the focus.
    setKeyPreview(true);
    setWindowTitle(QStringLiteral("Velmor Technology"));
    buildControls();
    connect(this, &Form::activated, this, &SelectedHelpFilter::activate);
    connect(this, &Form::keyDown, this, &SelectedHelpFilter::windowKeyDown);
}

SelectedHelpFilter::~SelectedHelpFilter() = default;

// Lays everything out in twips at the designed width; for a single pick applyBands changes the
// widths once the columns are known. The signals are connected last, when the controls their
// handlers use exist.
void SelectedHelpFilter::buildControls()
{
    using LookupLayout::DesignedBandWidth;
    setSizeTwips(LookupLayout::DesignedWidth, LookupLayout::DesignedHeight);

    Shape1 = makeBoxShape(QStringLiteral("Shape1"), this, 0, 30, DesignedBandWidth, 405);
    Label11 = add<Label>(QStringLiteral("Label11"));
    Label11->setTag(QStringLiteral("T"));
    Label11->setAlignment(Qt::AlignCenter);
    QFont titleFont(QStringLiteral("Verdana"), 9);
    titleFont.setBold(true);
    Label11->setFont(titleFont);
    Label11->setGeometryTwips(0, 60, DesignedBandWidth, 345);

    FrMain = add<Frame>(QStringLiteral("FrMain"));
    FrMain->setGeometryTwips(0, 480, DesignedBandWidth, 5580);

    Shape2 = makeBoxShape(QStringLiteral("Shape2"), FrMain, 0, 60, DesignedBandWidth, 570);
    Text1 = add<TextBox>(QStringLiteral("Text1"), FrMain);
    Text1->setGeometryTwips(5700, 180, 2100, 330);
    MyDate = add<MaskedDateBox>(QStringLiteral("MyDate"), FrMain);
    MyDate->setPromptChar(u' ');
    // Same left and top as Text1: the two boxes take turns in one place, depending on the class of
    // the searched column.
    MyDate->setGeometryTwips(5700, 180, 1500, 330);
    BtnList = add<CommandButton>(QStringLiteral("BtnList"), FrMain);
    BtnList->setText(QStringLiteral("&View"));
    BtnList->setGeometryTwips(120, 135, 1100, 420);
    CmdCancle = add<CommandButton>(QStringLiteral("CmdCancle"), FrMain);
    CmdCancle->setText(QStringLiteral("&Cancel"));
    CmdCancle->setGeometryTwips(1320, 135, 1100, 420);
    CmdAdd = add<CommandButton>(QStringLiteral("CmdAdd"), FrMain);
    CmdAdd->setText(QStringLiteral("&Add"));
    CmdAdd->setGeometryTwips(2520, 135, 1100, 420);
    Label1 = add<Label>(QStringLiteral("Label1"), FrMain);
    Label1->setGeometryTwips(3720, 210, 1950, 300);
    keyHint_ = add<Label>(QStringLiteral("LblKeys"), FrMain);
    keyHint_->setText(QStringLiteral("<F5> Select All <F6> UnSelect All"));
    keyHint_->setGeometryTwips(7950, 210, 3200, 300);
    // Next and Prev stay hidden. Their handlers are reached with Right and Left from inside the
    // search boxes.
    CmdNext = add<CommandButton>(QStringLiteral("CmdNext"), FrMain);
    CmdNext->hide();
    CmdPrev = add<CommandButton>(QStringLiteral("CmdPrev"), FrMain);
    CmdPrev->hide();

    TDBGrid1 = add<LineGrid>(QStringLiteral("TDBGrid1"), FrMain);
    TDBGrid1->setGeometryTwips(0, 690, DesignedBandWidth, 4425);
    TDBGrid1->setColumnCount(LookupLayout::GridColumns);
    TDBGrid1->column(0)->setCaption(QStringLiteral("Show"));
    // Hidden until Grid_Setting knows the kind of lookup and shows the columns its layout uses.
    for (int c = 3; c < LookupLayout::GridColumns; ++c)
        TDBGrid1->column(c)->setVisible(false);

    Shape3 = makeBoxShape(QStringLiteral("Shape3"), FrMain, 0, 5160, DesignedBandWidth, 360);
    LblRec = add<Label>(QStringLiteral("LblRec"), FrMain);
    LblRec->setGeometryTwips(120, 5205, 4500, 270);

    // All three entries work on searchCol_, so whoever opens the menu has to set that column
    // first, as gridHeadClick and the context-menu key do.
    ask_ = LookupStyle::askMenu(this, QStringLiteral("Ask For"), QStringLiteral("ask"),
                                {{"Ascending Sort", "sort", [this] { sortEntry(Qt::AscendingOrder); }},
                                 {"Descending Sort", "Desort", [this] { sortEntry(Qt::DescendingOrder); }},
                                 {"Search", "search", [this] { searchEntry(); }}});

    Text1->hide();
    MyDate->hide();
    Label1->hide();

    connect(BtnList, &QPushButton::clicked, this, &SelectedHelpFilter::view);
    connect(CmdCancle, &QPushButton::clicked, this, &SelectedHelpFilter::cancel);
    connect(CmdAdd, &QPushButton::clicked, this, &SelectedHelpFilter::addNew);
    connect(CmdNext, &QPushButton::clicked, this, &SelectedHelpFilter::CmdNext_Click);
    connect(CmdPrev, &QPushButton::clicked, this, &SelectedHelpFilter::CmdPrev_Click);
    for (CommandButton *b : {BtnList, CmdCancle}) {
        connect(b, &CommandButton::gotFocus, this, [this] { LookupStyle::setHighlight(TDBGrid1, LookupStyle::ButtonFocusHighlight); });
        connect(b, &CommandButton::lostFocus, this, [this] { LookupStyle::setHighlight(TDBGrid1, LookupStyle::ButtonBlurHighlight); });
    }
    connect(TDBGrid1, &LineGrid::keyDown, this, &SelectedHelpFilter::gridKeyDown);
    connect(TDBGrid1, &LineGrid::headClick, this, &SelectedHelpFilter::gridHeadClick);
    // In the single pick a row double-clicked is the pick, as Enter on it is.
    connect(TDBGrid1, &LineGrid::dblClick, this, [this] {
        if (!multi_)
            view();
    });
    connect(TDBGrid1, &LineGrid::rowColChange, this, [this](int, int) { gridRowColChange(); });
    // With the focus in the grid a single cell is lit; with the focus elsewhere the whole row is,
    // so the row found can be followed while typing in a search box.
    connect(TDBGrid1, &LineGrid::gotFocus, this,
            [this] { TDBGrid1->setMarqueeStyle(LineGrid::MarqueeStyle::HighlightCell); });
    connect(TDBGrid1, &LineGrid::lostFocus, this,
            [this] { TDBGrid1->setMarqueeStyle(LineGrid::MarqueeStyle::HighlightRow); });
    connect(Text1, &EditBox::keyDown, this, &SelectedHelpFilter::text1KeyDown);
    connect(Text1, &EditBox::keyPress, this, [](int &keyAscii) {
        // Quotes cannot be typed into the search box.
        if (keyAscii == '\'' || keyAscii == '"')
            keyAscii = 0;
    });
    connect(Text1, &EditBox::change, this, &SelectedHelpFilter::text1Change);
    connect(MyDate, &EditBox::keyDown, this, &SelectedHelpFilter::myDateKeyDown);
    connect(MyDate, &EditBox::change, this, &SelectedHelpFilter::myDateChange);
}

// The dialog lives on the stack for one lookup, and the caller reads the answer from the handover.
// When loading fails, exec is never reached and the window does not run.
void SelectedHelpFilter::showModal(const LookupKinds::Connections &connections, QWidget *parent)
{
    SelectedHelpFilter dialog(connections, parent);
    if (!dialog.loadRows()) {
        // The handover must still be answered: cancel empties the results and the requested column
        // names, so the caller does not take old values for a pick.
        dialog.cancel();
        return;
    }
    dialog.exec();
}

// Looks up the query for the requested kind and leaves it in query_, with hasQuery_ telling
// whether there is one. A single pick first shows the request's own title, which the query's title
// replaces if a query is found.
void SelectedHelpFilter::Make_Query()
{
    const std::optional<LookupKinds::Query> q = LookupKinds::queryFor(h_.query);
    if (h_.query.kind == LookupKinds::SinglePick) {
        // The title is taken; the values of the previous pick must not come back.
        Label11->setText(h_.query.title);
        h_.result.clear();
        h_.secondValue.clear();
        h_.thirdValue.clear();
    }
    hasQuery_ = q.has_value();
    if (q) {
        query_ = *q;
        Label11->setText(query_.title);
        // The caller's account type stays unless the query names one of its own.
        if (query_.accountType)
            h_.accountType = *query_.accountType;
    }
    // Written whether or not a query was found, so the emptied values of a single pick reach the
    // handover either way.
    h_.write();
}

void SelectedHelpFilter::failLoad(const QString &message)
{
    msgBox(message, Msg::Critical);
}

// Takes the request, checks it, fetches the rows and shapes the grid. Each failure is told to the
// operator here and answered with false; the caller then has to call cancel, which this method
// does not do itself.
bool SelectedHelpFilter::loadRows()
{
    ResultData data;
    {
        Hourglass wait;
        Set_Form_Colors(this, true, false, false, nullptr, false);
        h_ = LookupHandover::read();
        // cancel reads the handover when this is still false. Set here, it keeps cancel from
        // reading again over the changes made to h_ since.
        handoverRead_ = true;
        navCol_ = h_.mode;
        CmdAdd->setVisible(h_.allowAdd);
        // Known before the first early return, because cancel uses it to decide whether formMode
        // must say "Cancel".
        multi_ = LookupKinds::isMultiSelect(h_.query.kind);
        Make_Query();
    }
    if (!hasQuery_) {
        failLoad(QStringLiteral("This lookup has no list to show (\"%1\").").arg(h_.query.kind));
        return false;
    }
    if (multi_ && h_.query.mark.isEmpty()) {
        // Without a mark the statements would match every row and wipe the other
        // workstations' marks.
        failLoad(LookupKinds::noMarkMessage());
        return false;
    }
    try {
        // Destroyed as soon as an exception leaves the block, so the wait has ended before
        // failLoad opens its message.
        Hourglass wait;
        // The list is read again on a session made again after a lost one: the
        // marks' clearing is the same however often it runs.
        data = readAgainAfterCut([&] {
            // Marks left under this mark by an earlier run go before the list is read. That is why
            // view can later pass no clear statement.
            if (multi_)
                connection().execute(LookupKinds::clearMarksStatement(h_.query.kind, h_.query.mark));
            return connection().fetch(query_.sql);
        });
    } catch (const DbError &e) {
        failLoad(e.description());
        return false;
    }
    if (data.rows.empty()) {
        msgBox(QStringLiteral("There are no Records"), Msg::Critical);
        setSizeTwips(1, 1);
        return false;
    }

    Hourglass wait;
    // Copied before data is moved into the list on the next line. Column classes, field names and
    // search boxes are worked out from this copy for the life of the window.
    fields_ = data.fields;
    list_.load(std::move(data), multi_, h_.query.kind == u"MASTER");
    Grid_Setting();
    LblRec->setText(QStringLiteral("Record : 1 Of ") + QString::number(list_.GridArray().rowCount()));
    Label1->hide();
    Text1->hide();
    MyDate->hide();
    setWindowTitle(QStringLiteral("Velmor Technology"));
    if (multi_) {
        // A "Cancel" left by an earlier lookup must not survive: after View the caller finds this
        // text empty, after Cancel it finds "Cancel".
        h_.formMode.clear();
        h_.write();
        TDBGrid1->setCurrentColumn(1);
    }
    setSizeTwips(Twips::fromPixels(width()), LookupLayout::LoadedHeight);
    // Comes after the last change of size, since the position is worked out from the window's
    // width and height.
    centreOnScreen();
    // Set last. While it is false, view does nothing and activate closes the window as cancelled.
    loaded_ = true;
    return true;
}

// Changes widths only. The window's height is read back from its pixels and handed in again
// because setSizeTwips takes both.
void SelectedHelpFilter::applyBands(const LookupLayout::Bands &b)
{
    setSizeTwips(b.window, Twips::fromPixels(height()));
    setWidthTwips(TDBGrid1, b.grid);
    for (QFrame *shape : {Shape1, Shape2, Shape3})
        setWidthTwips(shape, b.shapes);
    setWidthTwips(FrMain, b.frame);
    setWidthTwips(Label11, b.title);
}

// Centres within the area left free by task bars. With an area of 1920 by 1040 at the origin and a
// window of 800 by 600, the centre is (959, 519) and the window moves to (559, 219).
void SelectedHelpFilter::centreOnScreen()
{
    if (const QScreen *s = screen()) {
        const QRect area = s->availableGeometry();
        move(area.center() - QPoint(width() / 2, height() / 2));
    }
}

// Binds the grid to the full list and shapes its columns. A single pick gets a read-only grid with
// View as the default button; a multi-select gets tick boxes in column 0 and a grid that can be
// edited.
void SelectedHelpFilter::Grid_Setting()
{
    // Rebinding and moving the current column must not run gridRowColChange, which would rewrite
    // the record label halfway through.
    quietRowChange_ = true;
    TDBGrid1->setArray(&list_.GridArray());
    if (!multi_) {
        keyHint_->hide();
        // Hidden first, so that a column the layout does not mention stays out of sight; the loop
        // below sets the visibility of those it does.
        for (int c = 1; c <= 7; ++c)
            TDBGrid1->column(c)->setVisible(false);
        GridColumn *first = TDBGrid1->column(0);
        first->valueItems().setPresentation(ValueItems::Presentation::Normal);
        first->setAlignment(GridColumn::Alignment::Left);

        QStringList names;
        for (const FieldInfo &f : fields_)
            names << f.name;
        const LookupLayout::SinglePick layout =
            LookupLayout::singlePick(names, h_.keyColumn, h_.secondColumn, h_.thirdColumn);
        for (int c = 0; c < int(layout.columns.size()); ++c) {
            const LookupLayout::Column &shape = layout.columns[size_t(c)];
            GridColumn *col = TDBGrid1->column(c);
            col->setCaption(shape.caption);
            col->setWidth(shape.width);
            col->setLocked(true);
            if (shape.align == LookupLayout::Align::Right)
                col->setAlignment(GridColumn::Alignment::Right);
            if (classOf(c) == ColumnClass::Date)
                col->setNumberFormat(QStringLiteral("Short Date"));
            col->setVisible(shape.visible);
        }
        // view reads the picked row's cells by these indexes. A negative index yields an empty
        // text there.
        keyColIndex_ = layout.keyColumn;
        secondColIndex_ = layout.secondColumn;
        thirdColIndex_ = layout.thirdColumn;
        applyBands(layout.bands);
        TDBGrid1->setAllowUpdate(false);
        TDBGrid1->setCurrentColumn(layout.currentColumn);
        // Decides what Enter does in the search boxes: text1KeyDown and myDateKeyDown take the
        // current row at once while View is the default button.
        setViewDefault(true);
    } else {
        for (int c = 1; c <= 7; ++c)
            TDBGrid1->column(c)->setLocked(true);
        for (int c = 3; c <= 7; ++c)
            TDBGrid1->column(c)->setVisible(false);
        GridColumn *mark = TDBGrid1->column(0);
        mark->valueItems().setPresentation(ValueItems::Presentation::CheckBox);
        mark->setAlignment(GridColumn::Alignment::Center);
        keyHint_->show();
        const std::vector<LookupLayout::Column> layout = LookupLayout::multiSelect(h_.query.kind);
        for (int c = 0; c < int(layout.size()); ++c) {
            const LookupLayout::Column &shape = layout[size_t(c)];
            GridColumn *col = TDBGrid1->column(c);
            col->setCaption(shape.caption);
            // A width of 0 in the layout leaves the column at the width it already has.
            if (shape.width > 0)
                col->setWidth(shape.width);
            col->setLocked(shape.locked);
            col->setAllowSizing(shape.resizable);
            if (shape.align == LookupLayout::Align::Right)
                col->setAlignment(GridColumn::Alignment::Right);
            col->setVisible(shape.visible);
        }
        // Lets a tick be changed in the grid itself. Such an edit may still be pending when View
        // is pressed, so view commits it before reading the marks.
        TDBGrid1->setAllowUpdate(true);
        setViewDefault(false);
    }
    TDBGrid1->setMarqueeStyle(LineGrid::MarqueeStyle::HighlightCell);
    quietRowChange_ = false;
}

void SelectedHelpFilter::activate()
{
    if (!loaded_) {
        cancel();
        return;
    }
    // Both columns start at the caller's start column. sortCol_ must be set before searchEntry,
    // which moves the grid's current column to it.
    sortCol_ = h_.mode;
    searchCol_ = h_.mode;
    searchEntry();
}

// ---- View, Cancel, Add --------------------------------------------------------------

void SelectedHelpFilter::view()
{
    if (!loaded_)
        return;
    if (!multi_) {
        // The grid counts in the shown rows, but the values are read from the full array. If a
        // filter leaves full rows 4, 9 and 12, current row 1 has to become 9.
        int row = TDBGrid1->currentRow();
        if (list_.FilterOn()) {
            // A filter that left no rows, or a grid without a current row, offers nothing to pick,
            // so the window stays open.
            if (list_.shown().rowCount() == 0 || row < 0)
                return;
            row = list_.gridRowOf(row);
        }
        // A null cell, a negative column or a negative row all come back as an empty text; other
        // values are trimmed.
        auto valueOf = [&](int column) {
            const DbValue v = column >= 0 && row >= 0 ? list_.GridArray().value(row, column) : DbValue();
            return v.isNull() ? QString() : v.toString().trimmed();
        };
        // Only the values whose columns the caller named are filled in; the others keep what they
        // hold.
        if (!h_.keyColumn.isEmpty())
            h_.result = valueOf(keyColIndex_);
        if (!h_.secondColumn.isEmpty())
            h_.secondValue = valueOf(secondColIndex_);
        if (!h_.thirdColumn.isEmpty())
            h_.thirdValue = valueOf(thirdColIndex_);
        // The request is used up. Left in place, these names would still stand in the handover
        // after this lookup has been answered.
        h_.keyColumn.clear();
        h_.secondColumn.clear();
        h_.thirdColumn.clear();
        h_.write();
        QDialog::done(QDialog::Accepted);
        return;
    }

    // Carries the error text out of the block below, so that the wait cursor and the transaction
    // are gone before the message box waits for the operator.
    std::optional<QString> failure;
    {
        Hourglass wait;
        // A tick still being edited is not in the list yet and would be missed by markedRows.
        TDBGrid1->commitPendingEdit();
        try {
            const CellArray &rows = list_.GridArray();
            std::vector<DbValue> ids;
            // These row numbers index the full array directly, so gridRowOf is not applied here.
            // Column 1 holds the id that the mark statements need.
            for (int row : list_.markedRows())
                ids.push_back(rows.value(row, 1));
            // The empty clear statement skips the clearing, already done when the list was read.
            // With nothing ticked, no mark is written and the window still closes as accepted.
            LookupMarks::write(connection(), QString(), LookupKinds::markRowsStatements(h_.query.kind, h_.query.mark, ids));
        } catch (const DbError &e) {
            failure = e.description();
        }
    }
    if (failure) {
        // Nothing was written; the ticks are still on the screen, to try again or cancel.
        msgBox(*failure, Msg::Critical);
        return;
    }
    h_.write();
    QDialog::done(QDialog::Accepted);
}

// Ends the lookup with an empty answer. The Cancel button, Escape in a single pick, closing the
// window and a failed load all come through here.
void SelectedHelpFilter::cancel()
{
    // write puts h_ back into the handover, so h_ must first hold the caller's request and not its
    // default values.
    if (!handoverRead_) {
        h_ = LookupHandover::read();
        handoverRead_ = true;
    }
    // A multi-select has no result text to leave empty, so this word is how its caller learns of
    // the cancel.
    if (multi_)
        h_.formMode = QStringLiteral("Cancel");
    h_.keyColumn.clear();
    h_.secondColumn.clear();
    h_.thirdColumn.clear();
    h_.result.clear();
    h_.secondValue.clear();
    h_.thirdValue.clear();
    h_.write();
    // Calling this class's own reject here would lead straight back into cancel.
    QDialog::done(QDialog::Rejected);
}

void SelectedHelpFilter::reject()
{
    // However the window is closed, it closes as Cancel.
    cancel();
}

// The window stays open. The flags are also set in h_, because a later write from view or cancel
// would otherwise put the old values back.
void SelectedHelpFilter::addNew()
{
    // The caller's window for the new record may be opened at once (it may have
    // lookups of its own): these two are the caller's to see now.
    h_.allowAdd = false;
    h_.addPressed = true;
    HelpAllowAdd = false;
    HelpAddPressed = true;
}

// ---- The grid and its list ---------------------------------------------------------------

void SelectedHelpFilter::bindShown(int row)
{
    // Read before the new array is set, so the operator stays in the same column. The row is
    // clamped to what is shown: with 3 rows, 7 becomes 2 and -1 becomes 0.
    const int column = TDBGrid1->currentColumn();
    quietRowChange_ = true;
    TDBGrid1->setArray(&list_.GridArray(), list_.filterRows());
    const int rows = list_.shown().rowCount();
    if (rows > 0)
        TDBGrid1->setCurrentCell(std::clamp(row, 0, rows - 1), column >= 0 ? column : 0);
    quietRowChange_ = false;
}

void SelectedHelpFilter::showRecordLabelAtStart()
{
    LblRec->setText(QStringLiteral("Record : 1 Of ") + QString::number(list_.shown().rowCount()));
}

void SelectedHelpFilter::putGridBack(int row, int line)
{
    // The same row index on the same screen line as before; after a filter has just
    // ended the index counts in the full list.
    const int rows = list_.shown().rowCount();
    if (rows == 0)
        return;
    const int top = row < 0 ? 0 : std::clamp(row - line, 0, rows - 1);
    const int at = std::clamp(top + (row < 0 ? 0 : line), 0, rows - 1);
    TDBGrid1->setCurrentRow(at);
    TDBGrid1->setFirstRow(top);
}

// Groups field-type numbers into the classes that decide the search box, the comparison and the
// date format. A column outside fields_ or an unlisted number is Other, which opens no box and is
// not sorted.
SelectedHelpFilter::ColumnClass SelectedHelpFilter::classOf(int column) const
{
    if (column < 0 || column >= int(fields_.size()))
        return ColumnClass::Other;
    switch (fields_[size_t(column)].type) {
    case 200: case 202: case 129:
        return ColumnClass::Text;
    case 7: case 135:
        return ColumnClass::Date;
    case 3: case 5: case 6: case 16: case 20: case 131:
        return ColumnClass::Number;
    default:
        return ColumnClass::Other;
    }
}

// Other falls to the text comparison here, but sortEntry never sorts such a column.
CellArray::Compare SelectedHelpFilter::compareFor(ColumnClass cls) const
{
    switch (cls) {
    case ColumnClass::Date: return CellArray::Compare::Date;
    case ColumnClass::Number: return CellArray::Compare::Number;
    default: return CellArray::Compare::Text;
    }
}

QString SelectedHelpFilter::fieldTypeText(int column) const
{
    return column >= 0 && column < int(fields_.size()) ? QString::number(fields_[size_t(column)].type) : QString();
}

// The button's own default state is the only record of this; there is no separate flag to keep in
// step.
bool SelectedHelpFilter::viewIsDefault() const
{
    return BtnList->isDefault();
}

void SelectedHelpFilter::setViewDefault(bool on)
{
    BtnList->setDefault(on);
}

// The callers check that there is a current row first. The refresh is needed because the tick
// changes in the list, behind the grid's back.
void SelectedHelpFilter::toggleCurrentMark()
{
    list_.toggleMark(TDBGrid1->currentRow());
    TDBGrid1->refresh();
}

void SelectedHelpFilter::windowKeyDown(int &keyCode, int shift)
{
    if ((keyCode == 'N' || keyCode == 'P') && shift == ShiftState::Ctrl) {
        // The next or previous column is chosen from the grid as it stands now, with its present
        // visibility, widths and captions.
        std::vector<LookupLayout::NavColumn> columns;
        for (int c = 0; c < TDBGrid1->columnCount(); ++c) {
            const GridColumn *col = TDBGrid1->column(c);
            columns.push_back({col->isVisible(), col->width(), col->caption()});
        }
        navCol_ = keyCode == 'N' ? LookupLayout::nextNavColumn(columns, navCol_)
                                 : LookupLayout::previousNavColumn(columns, navCol_);
        keyCode = 0;
        // The order matters: sortEntry takes its column from searchCol_, and it hides the search
        // boxes, so searchEntry has to come after it to open the right one.
        searchCol_ = navCol_;
        sortEntry(Qt::AscendingOrder);
        searchEntry();
        return;
    }
    if (keyCode == KeyCode::F5 || keyCode == KeyCode::F6 || keyCode == KeyCode::F7) {
        // The marking keys work wherever the focus is.
        int key = keyCode;
        // Cleared before the direct call, so the key does not go on to a focused grid and run
        // gridKeyDown a second time.
        keyCode = 0;
        gridKeyDown(key, 0);
    }
}

// Setting keyCode to 0 marks a key as used up. The row and screen line are read before any case
// runs, because Escape hands them to putGridBack after clearing boxes whose change handlers can
// move the grid.
void SelectedHelpFilter::gridKeyDown(int &keyCode, int shift)
{
    const int row = TDBGrid1->currentRow();
    const int line = TDBGrid1->displayRow();
    const int rows = list_.shown().rowCount();
    switch (keyCode) {
    case KeyCode::ContextMenu: {
        keyCode = 0;
        const int current = TDBGrid1->currentColumn();
        searchCol_ = current;
        // Adds up the visible widths through the current column, in twips. With column 0 at 1500,
        // column 1 hidden and the current column 2 at 2000, x is 3600, so the menu opens just past
        // that column's right edge.
        int x = 100;
        for (int c = 0; c <= current && c < TDBGrid1->columnCount(); ++c) {
            if (TDBGrid1->column(c)->isVisible())
                x += TDBGrid1->column(c)->width();
        }
        const int y = Twips::fromPixels(FrMain->y()) + 100;
        popupAsk(mapToGlobal(QPoint(Twips::toPixels(x), Twips::toPixels(y))));
        break;
    }
    case KeyCode::Return:
        // The current cell stays where it is.
        keyCode = 0;
        if (!multi_)
            view();
        else if (rows > 0 && row >= 0)
            toggleCurrentMark();
        break;
    case KeyCode::F5:
        keyCode = 0;
        if (multi_) {
            list_.markAll();
            TDBGrid1->refresh();
        }
        break;
    case KeyCode::F6:
        keyCode = 0;
        if (multi_ && rows > 0) {
            TDBGrid1->setCurrentRow(0);
            list_.unmarkAll();
            TDBGrid1->refresh();
        }
        break;
    case KeyCode::F7:
        keyCode = 0;
        if (multi_ && rows > 0) {
            Hourglass wait;
            list_.markBlock(row);
            TDBGrid1->setCurrentRow(row);
            TDBGrid1->refresh();
        }
        break;
    case KeyCode::Escape:
        keyCode = 0;
        // Escape closes a single pick, but in a multi-select it only ends the search, so ticks
        // already made are not lost.
        if (!multi_) {
            cancel();
            return;
        }
        Text1->clear();
        // The prompt character is a blank, so two leading blanks mean that no day has been typed
        // and there is nothing to clear.
        if (!MyDate->text().startsWith(QLatin1String("  ")))
            MyDate->clear();
        endSearchBoxes(row, line);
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

// Shared by Escape in the grid and in the date box. The focus goes to the grid explicitly because
// the box that may have held it is now hidden.
void SelectedHelpFilter::endSearchBoxes(int row, int line)
{
    Text1->hide();
    MyDate->hide();
    Label1->clear();
    putGridBack(row, line);
    TDBGrid1->setFocus();
}

void SelectedHelpFilter::gridRowColChange()
{
    // The flag is raised while the code itself rebinds or moves the grid. Methods that do so set
    // the record label themselves where it has to change.
    if (quietRowChange_)
        return;
    if (!TDBGrid1->selectedRows().isEmpty())
        TDBGrid1->clearSelectedRows();
    // Grid rows count from 0 and the label from 1: row 0 of 25 shown rows reads as record 1 of 25.
    LblRec->setText(QStringLiteral("Record :  %1  Of  %2").arg(TDBGrid1->currentRow() + 1).arg(list_.shown().rowCount()));
}

void SelectedHelpFilter::gridHeadClick(int column)
{
    // Set before the menu opens, since its entries sort or search this column and not the grid's
    // current one.
    searchCol_ = column;
    popupAsk(QCursor::pos());
}

void SelectedHelpFilter::popupAsk(const QPoint &globalPosition)
{
    ask_->popup(globalPosition);
}

void SelectedHelpFilter::openSearchBoxByKey()
{
    // Unlike searchEntry, this works on the grid's current column and leaves what the box already
    // holds, so an earlier search text can be carried on with.
    const int column = TDBGrid1->currentColumn();
    if (column < 0 || column >= int(fields_.size())) {
        msgBox(QStringLiteral("Select Any one Field"), Msg::OkOnly);
        TDBGrid1->setFocus();
        return;
    }
    try {
        SearchState &st = searchState();
        st.fieldType = fieldTypeText(column);
        st.field = fields_[size_t(column)].name;
        Label1->hide();
        Text1->hide();
        MyDate->hide();
        switch (classOf(column)) {
        case ColumnClass::Text:
        case ColumnClass::Number:
            st.type = QStringLiteral("S");
            Text1->show();
            Text1->setFocus();
            break;
        case ColumnClass::Date:
            st.type = QStringLiteral("D");
            MyDate->show();
            MyDate->setFocus();
            // A date kept from before leaves the cursor alone; an empty box starts at the day.
            if (MyDate->isBlank())
                MyDate->setCursorPosition(0);
            break;
        case ColumnClass::Other:
            break;
        }
        Label1->setText(QStringLiteral(" Search For ") + TDBGrid1->column(column)->caption());
        Label1->show();
        // Set only once the box is open, so an exception above leaves the earlier search column in
        // force.
        searchCol_ = column;
    } catch (const std::exception &e) {
        // Told once; the operator tries again or picks another column.
        msgBox(QString::fromUtf8(e.what()), Msg::OkOnly);
        TDBGrid1->setFocus();
    }
}

// ---- Search and sort ---------------------------------------------------------------------

void SelectedHelpFilter::searchEntry()
{
    // Opens the box that fits searchCol_: text and number columns share the text box, date columns
    // get the date box. For any other column no box opens and st.type keeps its earlier value.
    SearchState &st = searchState();
    st.fieldType = fieldTypeText(searchCol_);
    st.field = searchCol_ >= 0 && searchCol_ < int(fields_.size()) ? fields_[size_t(searchCol_)].name : QString();
    // An index outside the grid, or a list with no shown rows, leaves the current column where it
    // is.
    if (sortCol_ >= 0 && sortCol_ < TDBGrid1->columnCount() && list_.shown().rowCount() > 0)
        TDBGrid1->setCurrentColumn(sortCol_);
    Text1->hide();
    MyDate->hide();
    Label1->clear();
    TDBGrid1->clearSelectedRows();
    switch (classOf(searchCol_)) {
    case ColumnClass::Text:
    case ColumnClass::Number:
        st.type = QStringLiteral("S");
        Text1->clear();
        Text1->show();
        Text1->setFocus();
        break;
    case ColumnClass::Date:
        st.type = QStringLiteral("D");
        MyDate->show();
        MyDate->clear();
        // Enter in the date box then reaches the search and tick steps of myDateKeyDown instead of
        // taking the row through view.
        setViewDefault(false);
        MyDate->setFocus();
        MyDate->setCursorPosition(0);  // the day is typed first
        break;
    case ColumnClass::Other:
        break;
    }
    if (searchCol_ >= 0 && searchCol_ < TDBGrid1->columnCount())
        Label1->setText(TDBGrid1->column(searchCol_)->caption());
    Label1->show();
}

// Sorts by searchCol_ and keeps it as sortCol_ for searchEntry. The comparison follows the
// column's class: as numbers 9 comes before 10, while as text "10" would come before "9".
void SelectedHelpFilter::sortEntry(Qt::SortOrder order)
{
    Hourglass wait;
    // The boxes' texts stay, and with them any filter.
    Label1->hide();
    Text1->hide();
    MyDate->hide();
    sortCol_ = searchCol_;
    const ColumnClass cls = classOf(sortCol_);
    if (cls != ColumnClass::Other)
        list_.sort(sortCol_, order, compareFor(cls));
    TDBGrid1->refresh();
}

// Looks from the current row in the given direction. A hit moves the current row, counted in the
// shown rows; a miss leaves it in place and sets notFound.
void SelectedHelpFilter::Search_String(LookupList::Direction direction)
{
    SearchState &st = searchState();
    st.done = true;
    const int row = TDBGrid1->currentRow();
    if (row < 0 || list_.shown().rowCount() == 0)
        return;
    const QString text = Text1->text();
    if (const std::optional<int> found = list_.searchText(direction, row, searchCol_, text)) {
        TDBGrid1->setCurrentRow(*found);
        st.notFound = false;
    } else {
        // An emptied box also ends up here, because text1Change runs this on each change, and that
        // deserves no message.
        if (!text.isEmpty())
            msgBox(NotFoundMessage, Msg::Critical);
        st.notFound = true;
    }
    TDBGrid1->setCurrentColumn(searchCol_);
}

void SelectedHelpFilter::Search_Date(LookupList::Direction direction)
{
    const QDate date = DateCheckingObject::parse(MyDate->text());
    // This runs while the date is still being typed, so an unfinished date is passed over without
    // a message.
    if (!date.isValid())
        return;
    SearchState &st = searchState();
    st.done = true;
    const int row = TDBGrid1->currentRow();
    if (row < 0 || list_.shown().rowCount() == 0)
        return;
    if (const std::optional<int> found = list_.searchDate(direction, row, searchCol_, date)) {
        TDBGrid1->setCurrentRow(*found);
        st.notFound = false;
    } else {
        msgBox(NotFoundMessage, Msg::Critical);
        st.notFound = true;
    }
    TDBGrid1->setCurrentColumn(searchCol_);
}

// Narrows the grid to the rows matching the text in searchCol_. An empty text brings the full list
// back instead.
void SelectedHelpFilter::Search_StringFLTR()
{
    SearchState &st = searchState();
    st.done = true;
    const QString text = Text1->text();
    if (text.isEmpty()) {
        endFilterOnCurrentRow();
        return;
    }
    list_.filterText(searchCol_, text);
    st.notFound = !showFilteredRows();
}

// Back to the full list, on the row the operator was on.
void SelectedHelpFilter::endFilterOnCurrentRow()
{
    if (!list_.FilterOn())
        return;
    // Must be worked out before endFilter, while the filter's mapping from shown rows to full rows
    // still exists.
    const int row = list_.gridRowOf(TDBGrid1->currentRow());
    list_.endFilter();
    bindShown(row);
    // bindShown kept the row change quiet, so the record label is brought up to date by hand.
    gridRowColChange();
}

// Shows the rows a filter left, from the first; false when none is left.
bool SelectedHelpFilter::showFilteredRows()
{
    // Keeps the current column but moves to the first row. The searched column is then made
    // current under the quiet flag, and the label is set separately afterwards.
    bindShown(0);
    quietRowChange_ = true;
    if (list_.shown().rowCount() > 0)
        TDBGrid1->setCurrentColumn(searchCol_);
    quietRowChange_ = false;
    showRecordLabelAtStart();
    return list_.shown().rowCount() > 0;
}

void SelectedHelpFilter::Search_DATEFLTR()
{
    SearchState &st = searchState();
    st.done = true;
    const QDate date = DateCheckingObject::parse(MyDate->text());
    // An unfinished or emptied date ends the filter, so the full list is back until the date is
    // complete.
    if (!date.isValid()) {
        endFilterOnCurrentRow();
        return;
    }
    list_.filterDate(searchCol_, date);
    st.notFound = !showFilteredRows();
}

// Goes by the type of the last box opened, not by the box now visible. With neither type set,
// nothing happens.
void SelectedHelpFilter::CmdNext_Click()
{
    if (searchState().type == u"S")
        Search_String(LookupList::Direction::Next);
    else if (searchState().type == u"D")
        Search_Date(LookupList::Direction::Next);
}

void SelectedHelpFilter::CmdPrev_Click()
{
    if (searchState().type == u"S")
        Search_String(LookupList::Direction::Prev);
    else if (searchState().type == u"D")
        Search_Date(LookupList::Direction::Prev);
}

// ---- The search boxes ----------------------------------------------------------------------

void SelectedHelpFilter::text1Change()
{
    // The search runs first, on the rows as they stood before this change, and is the step that
    // tells of a miss. The filter then rebinds the grid and sets notFound without a message of its
    // own.
    Search_String(LookupList::Direction::Main);
    Search_StringFLTR();
}

void SelectedHelpFilter::myDateChange()
{
    searchState().done = false;
    Search_Date(LookupList::Direction::Main);
    Search_DATEFLTR();
}

// Up and Down move through the list, and Right and Left go to the next and previous match, while
// the focus stays in the text box. Enter takes the row when View is the default, and otherwise
// ticks it in a multi-select.
void SelectedHelpFilter::text1KeyDown(int &keyCode, int shift)
{
    Q_UNUSED(shift);
    const int row = TDBGrid1->currentRow();
    const int line = TDBGrid1->displayRow();
    const int rows = list_.shown().rowCount();
    switch (keyCode) {
    case KeyCode::Up:
        if (row > 0)
            TDBGrid1->setCurrentRow(row - 1);
        break;
    case KeyCode::Down:
        if (row >= 0 && row < rows - 1)
            TDBGrid1->setCurrentRow(row + 1);
        break;
    case KeyCode::Right:
        CmdNext_Click();
        break;
    case KeyCode::Left:
        CmdPrev_Click();
        break;
    case KeyCode::Return:
        keyCode = 0;
        if (viewIsDefault()) {
            // Part of a value typed and Enter: the row found is the pick.
            view();
            return;
        }
        if (multi_ && rows > 0 && row >= 0)
            toggleCurrentMark();
        break;
    case KeyCode::Escape: {
        keyCode = 0;
        Text1->clear();
        Text1->hide();
        Label1->clear();
        // A date filter still on ends here.
        list_.endFilter();
        // The filter has ended, so the grid must be bound again before putGridBack places the old
        // row index on its old screen line.
        bindShown(TDBGrid1->currentRow());
        putGridBack(row, line);
        TDBGrid1->setFocus();
        break;
    }
    default:
        break;
    }
}

void SelectedHelpFilter::myDateKeyDown(int &keyCode, int shift)
{
    Q_UNUSED(shift);
    SearchState &st = searchState();
    const int row = TDBGrid1->currentRow();
    const int line = TDBGrid1->displayRow();
    const int rows = list_.shown().rowCount();
    switch (keyCode) {
    case KeyCode::Return:
        keyCode = 0;
        if (viewIsDefault()) {
            view();
            return;
        }
        if (!st.done) {
            // Search_String reads its text from Text1, so the date's text has to be put there
            // first.
            if (!MyDate->isBlank())
                Text1->setText(MyDate->text());
            else
                Text1->clear();
            Search_String(LookupList::Direction::Main);
        } else if (multi_ && !st.notFound && rows > 0 && row >= 0) {
            // After a miss the current row is not one the operator searched for, so Enter leaves
            // it unticked while notFound is set.
            toggleCurrentMark();
        }
        break;
    case KeyCode::Up:
        if (row > 0) {
            TDBGrid1->setCurrentRow(row - 1);
            // Moving by hand is a choice of row in itself, so Enter may tick again even after a
            // failed search.
            st.notFound = false;
        }
        break;
    case KeyCode::Down:
        if (row >= 0 && row < rows - 1) {
            TDBGrid1->setCurrentRow(row + 1);
            st.notFound = false;
        }
        break;
    case KeyCode::Right:
        CmdNext_Click();
        break;
    case KeyCode::Left:
        CmdPrev_Click();
        break;
    case KeyCode::Escape:
        keyCode = 0;
        Text1->clear();
        if (!MyDate->text().startsWith(QLatin1String("  ")))
            MyDate->clear();
        setViewDefault(true);
        endSearchBoxes(row, line);
        break;
    default:
        break;
    }
}

// Refers to the state shared by all lookups, so the text behind the reference changes as soon as
// another box is opened.
const QString &SelectedHelpFilter::SearchType()
{
    return searchState().type;
}

bool SelectedHelpFilter::SearchDone()
{
    return searchState().done;
}

bool SelectedHelpFilter::NotFound()
{
    return searchState().notFound;
}
