#pragma once

#include "platform/Decimal.h"
#include "platform/db/DbValue.h"
#include "trading/LineCells.h"
#include "trading/TradingKind.h"
#include "trading/TradingLine.h"

#include <QHash>
#include <QList>
#include <QPair>
#include <QString>
#include <functional>
#include <optional>

class Connection;

// The rules of keying a trading document's lines in its grid, without a screen,
// for every kind: how a typed cell is read and held, which characters a column
// takes, the line's arithmetic when a cell is changed or left, the rates a line
// is taxed at, and what choosing an item brings into the line. TradingGridEvents
// calls these from the grid's events and writes the results back into the
// window's line array (LineCells::changes).
namespace GridLineRules {

// A cell's text as a number (LineCells::leadingNumber).
using LineCells::leadingNumber;

// The decimal places a typed number is held at in a column: its place in the
// lines table keeps no more (amounts 2, quantity and MRP 3, percentages 3, rates
// the kind's rateScale). -1 for a column that holds no figure.
int heldScale(const TradingKind &kind, int column);
// A value typed into a column as it is held: a figure column's leading number at
// the column's scale, rounded as the column's format shows it (an empty text
// stays empty), so the line is worked out from what the lines table will keep;
// other columns as typed.
DbValue heldValue(const TradingKind &kind, int column, const DbValue &typed);

// Whether a typed character passes into a column, by LineCells::keyFilter on
// the column's alignment: a numeric (right-aligned) column takes digits,
// Backspace, Escape, "-" and "." (and the grid's own Enter and Tab); any other
// column every character but the apostrophe and the double quote.
bool acceptsCharacter(const TradingKind &kind, int column, int keyAscii);

// The message when a line's quantity is left at 0; a negative quantity passes.
QString zeroQuantityMessage();
bool quantityRefused(const TradingKind &kind, int column, const QString &qtyText);

// The first line whose quantity or rate cell is empty (0 passes), for a kind
// whose save needs both: its row, the column to put the cursor in and the message.
struct MissingFigure {
    int row;
    int column;
    QString message;
};
std::optional<MissingFigure> missingFigure(const TradingKind &kind, int rows,
                                           const std::function<DbValue(int row, int column)> &cell);

// Whether a line's column holds a row's id picked by a code: the item code and
// description, and every column picked with F10 or Enter (the unit, the GST or
// tax code). A code typed there and left without Enter or F10 is held as typed
// (LineCells::typedCode), never as an id.
bool holdsCode(const TradingKind &kind, int column);

// The first line whose item is not taken: its item code and item description
// cells name different items (a code typed and left without Enter, which picks
// the item and fills both, is not taken, and the line would be saved with the
// item the description still names), or neither names one while the line holds
// something else (a code of no item given up on, its quantity and rate left):
// such a line would be saved without its item. A line holding nothing passes.
std::optional<MissingFigure> itemNotTaken(const TradingKind &kind, int rows,
                                          const std::function<DbValue(int row, int column)> &cell);

// The first line with a code not taken: its item as itemNotTaken finds it, or a
// code cell (a column picked with F10 or Enter: the unit, the GST or tax code)
// that holds a code typed and left without Enter or F10 (digits as much as any
// text) rather than the id of a row, which the line would be saved without. A
// line's cells are looked at from its item on. TradingStore refuses the same
// lines before it writes, in these words.
std::optional<MissingFigure> codeNotTaken(const TradingKind &kind, int rows,
                                          const std::function<DbValue(int row, int column)> &cell);

// The words of a line whose code cell (its item, unit, GST or tax code) names a
// row that is not stored: another workstation deleted it after the line took it,
// or whoever handed the document gave an id of no row. TradingStore refuses such
// a line inside its save, where the rows are locked, in these words.
QString rowNotStored(const TradingKind &kind, int row, int column);

// The first line a save refuses, in its words: missingFigure's, else
// codeNotTaken's. The window and TradingStore both ask this.
std::optional<MissingFigure> lineRefused(const TradingKind &kind, int rows,
                                         const std::function<DbValue(int row, int column)> &cell);

// Whether a change of (or leaving) the column works the line's tax out again.
bool taxesAt(const TradingKind &kind, int column);

// The line's figures from its cells (LineCells::read), and its figures as the
// lines table stores them: every figure column the kind has, at its scale.
TradingLine lineOf(const TradingKind &kind, const std::function<QString(int column)> &cellText);
QList<QPair<int, DbValue>> cellsOf(const TradingKind &kind, const TradingLine &line);

// The line after a change of, or the cursor leaving, `column`: the amount, rate,
// discount and taxable value worked out, and where the kind taxes at that column,
// the tax at the rates given. Without rates (a failed rate query) the tax stays.
void cellEvent(const TradingKind &kind, TradingLine &line, int column, const std::optional<TaxRates> &rates,
               const QString &gstTypeText);

// The rates of a line's GST code (FormMast TPer1 to TPer4) and, where the kind's
// cess comes from the item, its item's TaxRate4 and TaxRate5; 0 for an id of 0 or
// a row that no longer exists. A failing query throws DbError.
TaxRates ratesOf(const TradingKind &kind, Connection &connection, long long taxAuto, long long itemAuto);
// The rates a GST code's FormMast row gives (TPer1 to TPer4, Null as 0): where the
// kind's cess comes from the item, the slab's TPer4 is not taken.
TaxRates slabRates(const TradingKind &kind, const DbValue &tper1, const DbValue &tper2, const DbValue &tper3,
                   const DbValue &tper4);
// Where the kind's cess comes from the item, puts its item's TaxRate4 and
// TaxRate5 into the rates (left as they are for an id of 0 or a missing row).
void addItemCess(const TradingKind &kind, Connection &connection, long long itemAuto, TaxRates &rates);
// The same for many lines at once: the items' TaxRate4 and TaxRate5 read in one
// query (none where the kind's cess is the slab's, or for no items) ...
using ItemCess = QHash<long long, QPair<Decimal, Decimal>>;
ItemCess itemCess(const TradingKind &kind, Connection &connection, const QList<long long> &items);
// ... and put into a line's rates from what was read.
void addItemCess(const TradingKind &kind, const ItemCess &cess, long long itemAuto, TaxRates &rates);

// What an item brings into a line, read from ItemMaster with the codes its unit
// and GST code show; a unit or GST code no longer stored is none. A failing query
// throws DbError.
struct ItemDefaults {
    long long unitAuto = 0;
    QString unitCode;
    long long gstAuto = 0;
    QString gstCode;
    Decimal taxRate4;
    Decimal taxRate5;
    Decimal mrp;
    Decimal opRate;
};
ItemDefaults itemDefaults(const TradingKind &kind, Connection &connection, long long itemAuto);

// One cell an item fills, with the text its column's value list shows for it
// (empty for a plain figure).
struct CellFill {
    int column;
    DbValue value;
    QString shown;
    bool listed = false;  // goes through the column's value list
};
// The cells an item fills, in the order the window fills them: the unit, then
// (where the item brings MRP and cess) the cess percentage, the per-unit cess into
// the second cess and the MRP, then the GST code, and last the item's OpRate into
// the keyed rate where the kind's ItemRateFill takes it (OnlyWithoutAmount: while
// the line has no amount). An item without a unit or GST code empties that cell
// or leaves it as it is, as the kind's ItemWithoutCode says.
QList<CellFill> itemFills(const TradingKind &kind, const ItemDefaults &item, bool lineHasAmount = false);

}  // namespace GridLineRules
