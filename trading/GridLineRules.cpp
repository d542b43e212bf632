/*
 * Holds the rules for the lines of a trading grid: how figures are rounded, what stops a save, and
 * how item and tax data reach a line. The TradingKind passed in maps roles to columns and decides
 * each variation; no state is kept between calls, and cells are read through callbacks. For an
 * edit, lineOf() reads the line, cellEvent() works and taxes it, and cellsOf() lists the rounded
 * cells to write back. Before a save, lineRefused() gives the first obstacle with the cell to go
 * to. For a chosen item, itemDefaults() reads the database and itemFills() turns the result into
 * cells.
 */
#include "trading/GridLineRules.h"

#include "common/LineGrids.h"
#include "platform/NumberFormat.h"
#include "platform/db/Connection.h"

#include <QSet>

namespace GridLineRules {

namespace {

// A role the kind lacks has a negative column, so negative columns are turned away before the
// comparison could match one. Column11 is tested ahead of the role map because its column may
// carry a second role; a shared column answers as Column11 here.
std::optional<LineRole> roleOf(const TradingKind &kind, int column)
{
    if (column < 0)
        return std::nullopt;
    if (column == kind.column(LineRole::Column11))
        return LineRole::Column11;
    return kind.roles.roleAt(column);
}

// Asks a blank line whether it has a figure for the role; null means the role holds something
// other than a number, such as a code.
bool isFigure(const TradingKind &kind, LineRole role)
{
    TradingLine probe;
    return probe.figure(kind, role) != nullptr;
}

// The decimal places of each figure, used both for typed values and for the cells written back, so
// the two agree. Rates take theirs from the kind; a role not named here, amounts among them, gets
// 2.
int scaleOfRole(const TradingKind &kind, LineRole role)
{
    switch (role) {
    case LineRole::Qty:
    case LineRole::Mrp:
    case LineRole::DiscPer:
    case LineRole::TaxPer:
    case LineRole::TaxPer1:
    case LineRole::TaxPer2:
    case LineRole::TaxPer3:
    case LineRole::TaxPer4:
        return 3;
    case LineRole::KeyedRate:
    case LineRole::WorkedRate:
        return kind.rateScale;
    case LineRole::Measure:
        return 4;
    default:
        return 2;
    }
}

QString numberText(const DbValue &value)
{
    return value.isNull() ? QString() : value.toString();
}

}  // namespace

// Returns -1 for a column that holds no figure, which heldValue() takes as the sign to leave the
// text alone.
int heldScale(const TradingKind &kind, int column)
{
    const auto role = roleOf(kind, column);
    if (!role || !isFigure(kind, *role))
        return -1;
    // Column11 is rounded like the taxable value, whose column it may share.
    return scaleOfRole(kind, *role == LineRole::Column11 ? LineRole::Taxable : *role);
}

DbValue heldValue(const TradingKind &kind, int column, const DbValue &typed)
{
    const int scale = heldScale(kind, column);
    // A blank stays blank and does not become 0, so missingFigure() can still tell that nothing
    // was typed.
    if (scale < 0 || typed.isNull() || typed.toString().trimmed().isEmpty())
        return typed;
    // In a quantity column, with 3 places, 2.50049 is held as 2.500.
    return DbValue(leadingNumber(typed.toString()).rounded(scale, RoundingFor::Display));
}

bool acceptsCharacter(const TradingKind &kind, int column, int keyAscii)
{
    // Right alignment is what marks a column as numeric here, so changing a column's alignment
    // also changes which keys it takes. A column out of range is filtered as text.
    const bool numeric = column >= 0 && column < kind.columns.size() && kind.columns[column].rightAligned;
    return LineCells::keyFilter(numeric, keyAscii) != 0;
}

QString zeroQuantityMessage()
{
    return QStringLiteral("Qty Cannot Be Empty...Please Enter");
}

bool quantityRefused(const TradingKind &kind, int column, const QString &qtyText)
{
    // Only the quantity cell can be refused; a zero in another column passes.
    return column == kind.column(LineRole::Qty) && leadingNumber(qtyText).isZero();
}

std::optional<MissingFigure> missingFigure(const TradingKind &kind, int rows,
                                           const std::function<DbValue(int row, int column)> &cell)
{
    if (!kind.linesNeedQtyAndRate)
        return std::nullopt;
    // Only a blank counts as missing. A cell holding "0" passes here; quantityRefused() is the
    // test that turns a zero down.
    const auto empty = [&](int row, LineRole role) {
        const DbValue v = cell(row, kind.column(role));
        return v.isNull() || v.toString().trimmed().isEmpty();
    };
    // Rows are taken from the top and the quantity before the rate, so the first gap met is
    // reported. A wholly blank row is a gap too, so the caller's row count must not include one.
    for (int row = 0; row < rows; ++row) {
        if (empty(row, LineRole::Qty))
            return MissingFigure{row, kind.column(LineRole::Qty), QStringLiteral("Please Insert Qty. . .")};
        if (empty(row, LineRole::KeyedRate))
            return MissingFigure{row, kind.column(LineRole::KeyedRate), QStringLiteral("Please Insert Rate. . .")};
    }
    return std::nullopt;
}

namespace {

// A row's id as a code cell holds it; none for a code typed (marked, or a text
// that is no id); empty for no row.
std::optional<QString> heldId(const DbValue &v)
{
    // The mark is tested first because a typed code may be all digits: a typed "42" must not pass
    // for the row with id 42.
    if (LineCells::typedCodeOf(v))
        return std::nullopt;
    const QString text = v.isNull() ? QString() : v.toString().trimmed();
    if (text.isEmpty() || text == QLatin1String("0"))
        return QString();
    // So "17" is an id, while "A17", "-1" and "1.5" are taken as typed codes.
    for (const QChar c : text)
        if (!c.isDigit())
            return std::nullopt;
    return text;
}

// The code a cell shows the operator: the code typed, or the cell's text.
QString shownCode(const DbValue &v)
{
    return LineCells::typedCodeOf(v).value_or(v.toString()).trimmed();
}

// Whether a line holds anything the operator gave: a cell after its id and
// header that is neither empty nor 0, as the save of the lines tells a line.
bool holdsSomething(const TradingKind &kind, int row, const std::function<DbValue(int row, int column)> &cell)
{
    // The whole row is gathered in column order, as isEmptyLine() matches the values to the kind's
    // bindings.
    std::vector<DbValue> line;
    line.reserve(size_t(kind.columns.size()));
    for (int column = 0; column < int(kind.columns.size()); ++column)
        line.push_back(cell(row, column));
    return !LineGrids::isEmptyLine(kind.lineBindings(), line);
}

}  // namespace

bool holdsCode(const TradingKind &kind, int column)
{
    if (column < 0 || column >= int(kind.columns.size()))
        return false;
    // The item and description columns count even where the kind does not mark them as picked from
    // a list.
    return kind.columns[column].pick || column == kind.column(LineRole::Item) || column == kind.column(LineRole::ItemDesc);
}

std::optional<MissingFigure> itemNotTaken(const TradingKind &kind, int rows,
                                          const std::function<DbValue(int row, int column)> &cell)
{
    const int code = kind.column(LineRole::Item);
    const int description = kind.column(LineRole::ItemDesc);
    // The test compares two cells, so a kind that lacks either column is not tested.
    if (code < 0 || description < 0)
        return std::nullopt;
    for (int row = 0; row < rows; ++row) {
        const DbValue typed = cell(row, code);
        // Code and description must hold the same id. With 12 in both the line passes; with 12 and
        // 15, or 12 beside a typed text, it is refused. Two empty cells agree as well, but pass
        // only in a line that is otherwise blank, so a quantity without an item is caught.
        const std::optional<QString> byCode = heldId(typed);
        const std::optional<QString> byDescription = heldId(cell(row, description));
        // Both cells on one item; or on none, in a line that holds nothing else.
        if (byCode && byDescription && *byCode == *byDescription
            && (!byCode->isEmpty() || !holdsSomething(kind, row, cell)))
            continue;
        // The cursor goes where the operator sees what is wrong: the item code, or
        // the description where only that names an item.
        const bool codeShown = !typed.isNull() && !typed.toString().trimmed().isEmpty();
        // A typed text counts as shown just like an id. If neither cell shows anything, the cursor
        // goes to the code.
        const bool descriptionShown = !byDescription || !byDescription->isEmpty();
        return MissingFigure{row, codeShown || !descriptionShown ? code : description,
                             QStringLiteral("Line %1: the item is not taken. Pick it with F10, or type its code and press Enter.").arg(row + 1)};
    }
    return std::nullopt;
}

std::optional<MissingFigure> codeNotTaken(const TradingKind &kind, int rows,
                                          const std::function<DbValue(int row, int column)> &cell)
{
    const std::optional<MissingFigure> item = itemNotTaken(kind, rows, cell);
    const int itemColumns[] = {kind.column(LineRole::Item), kind.column(LineRole::ItemDesc)};
    // Only rows above the item's refusal are searched, so the topmost line is reported, and on the
    // same line the item comes first. With an item refused in row 3, a unit typed in row 1 is
    // reported in its place, but one in row 3 is not.
    for (int row = 0; row < rows && (!item || row < item->row); ++row) {
        for (int column = 0; column < int(kind.columns.size()); ++column) {
            // heldId() gives a present but empty text for a blank cell, which counts as taken:
            // these columns may be left empty, and only a typed code that was never resolved is
            // refused.
            const ItemColumn &c = kind.columns[column];
            if (!c.pick || column == itemColumns[0] || column == itemColumns[1] || heldId(cell(row, column)))
                continue;
            // Caption and code are filled in by one arg() call, so a "%1" typed inside the code is
            // not mistaken for a placeholder.
            return MissingFigure{row, column,
                                 QStringLiteral("Line %1: the %2 \"%3\" is not taken. Pick it with F10, or type its "
                                                "code and press Enter.")
                                     .arg(row + 1)
                                     .arg(c.caption.trimmed(), shownCode(cell(row, column)))};
        }
    }
    return item;
}

QString rowNotStored(const TradingKind &kind, int row, int column)
{
    // A column out of range is also spoken of as the item, so a caller that cannot tell which cell
    // is at fault still gets a readable message.
    const bool item = column == kind.column(LineRole::Item) || column == kind.column(LineRole::ItemDesc);
    const QString cell = item || column < 0 || column >= int(kind.columns.size())
                             ? QStringLiteral("item")
                             : kind.columns[column].caption.trimmed();
    // The text names %2 twice, and the one arg(cell) fills both places.
    return QStringLiteral("Line %1: the %2 it names is no longer stored; another workstation may have deleted it. "
                          "Pick the %2 again with F10. Nothing was saved.")
        .arg(row + 1)
        .arg(cell);
}

std::optional<MissingFigure> lineRefused(const TradingKind &kind, int rows,
                                         const std::function<DbValue(int row, int column)> &cell)
{
    if (std::optional<MissingFigure> gap = missingFigure(kind, rows, cell))
        return gap;
    return codeNotTaken(kind, rows, cell);
}

bool taxesAt(const TradingKind &kind, int column)
{
    if (kind.lineTaxing == LineTaxing::EveryChange)
        return true;
    // Otherwise only columns to the right of Column11 bring on the tax; a change in Column11
    // itself does not.
    return column > kind.column(LineRole::Column11);
}

TradingLine lineOf(const TradingKind &kind, const std::function<QString(int)> &cellText)
{
    // Wraps each cell's text as a DbValue, so texts from the grid go through the same reader as
    // stored values.
    return LineCells::read(kind, [&](int column) { return DbValue(cellText(column)); });
}

QList<QPair<int, DbValue>> cellsOf(const TradingKind &kind, const TradingLine &line)
{
    QList<QPair<int, DbValue>> cells;
    // A column two roles share (the amount that is also the taxable value) is written once.
    QSet<int> written;
    // Figures are looked up on a copy, which leaves the caller's line untouched.
    TradingLine copy = line;
    // Where two roles share a column, the one earlier in LineRole wins, so the order of that enum
    // decides which figure is written.
    for (int r = 0; r < int(LineRole::Count); ++r) {
        const auto role = LineRole(r);
        // Column11 is passed over, so a column it shares with another figure is written from that
        // other role.
        if (role == LineRole::Column11)
            continue;
        const int column = kind.column(role);
        const Decimal *figure = copy.figure(kind, role);
        if (figure && column >= 0 && !written.contains(column)) {
            written.insert(column);
            // Has the same places as heldValue() but rounds by the storage rule, where typed
            // values follow the display rule.
            cells.append({column, DbValue(figure->rounded(scaleOfRole(kind, role), RoundingFor::Stored))});
        }
    }
    return cells;
}

void cellEvent(const TradingKind &kind, TradingLine &line, int column, const std::optional<TaxRates> &rates,
               const QString &gstTypeText)
{
    const auto role = roleOf(kind, column);
    // LineRole::Count stands for a column without a role. The line is worked before it is taxed,
    // because taxLine() starts from the amounts workLine() leaves. Without rates the second step
    // is skipped.
    workLine(kind, line, role.value_or(LineRole::Count));
    if (rates && taxesAt(kind, column))
        taxLine(kind, line, *rates, gstTypeText);
}

TaxRates ratesOf(const TradingKind &kind, Connection &connection, long long taxAuto, long long itemAuto)
{
    TaxRates rates;
    // Without a tax code the rates stay at their defaults, yet the item's cess is still added
    // below.
    if (taxAuto > 0) {
        const ResultData slab = connection.fetch(
            QStringLiteral("select TPer1, TPer2, TPer3, TPer4, Tot_Per, TFlag1, TFlag2, TFlag3, Flat_CalcReq from FormMast "
                           "where Autotrno = ")
            + QString::number(taxAuto));
        if (!slab.rows.empty()) {
            const auto &row = slab.rows.front();
            // slabRates() gives a whole new set of rates, so it has to come before the total and
            // the flags or it would wipe them. Fields are read by position, so the select list and
            // these indexes must change together.
            rates = slabRates(kind, row[0], row[1], row[2], row[3]);
            // A null flag counts as 0.
            const auto whole = [](const DbValue &v) { return v.isNull() ? 0 : int(v.toLongLong()); };
            rates.totPer = row[4].toDecimal();
            rates.tflag1 = whole(row[5]);
            rates.tflag2 = whole(row[6]);
            rates.tflag3 = whole(row[7]);
            rates.flatCalcReq = whole(row[8]);
        }
    }
    addItemCess(kind, connection, itemAuto, rates);
    return rates;
}

void addItemCess(const TradingKind &kind, Connection &connection, long long itemAuto, TaxRates &rates)
{
    // Runs one query for one item. To tax many lines, call itemCess() once with all their ids and
    // pass its result to the other overload.
    addItemCess(kind, itemCess(kind, connection, {itemAuto}), itemAuto, rates);
}

ItemCess itemCess(const TradingKind &kind, Connection &connection, const QList<long long> &items)
{
    ItemCess cess;
    if (kind.cessSource != CessSource::Item)
        return cess;
    QStringList ids;
    for (long long item : items)
        if (item > 0)
            ids << QString::number(item);
    // Also avoids sending "in ()", which is not valid SQL.
    if (ids.isEmpty())
        return cess;
    ids.removeDuplicates();
    const ResultData read = connection.fetch(QStringLiteral("select Autotrno, TaxRate4, TaxRate5 from ItemMaster where Autotrno in (")
                                             + ids.join(u',') + u')');
    for (const auto &row : read.rows)
        cess.insert(row[0].toLongLong(), {row[1].toDecimal(), row[2].toDecimal()});
    return cess;
}

void addItemCess(const TradingKind &kind, const ItemCess &cess, long long itemAuto, TaxRates &rates)
{
    if (kind.cessSource != CessSource::Item || itemAuto <= 0)
        return;
    const auto found = cess.constFind(itemAuto);
    // An item with no row in the map leaves the rates as they came in.
    if (found == cess.constEnd())
        return;
    rates.taxRate4 = found->first;
    rates.taxRate5 = found->second;
}

TaxRates slabRates(const TradingKind &kind, const DbValue &tper1, const DbValue &tper2, const DbValue &tper3,
                   const DbValue &tper4)
{
    // Only the percentages are set; the total and the flags keep their defaults until ratesOf()
    // fills them.
    TaxRates rates;
    rates.tper1 = tper1.toDecimal();
    rates.tper2 = tper2.toDecimal();
    rates.tper3 = tper3.toDecimal();
    // The item's cess replaces the slab's.
    if (kind.cessSource == CessSource::Slab)
        rates.tper4 = tper4.toDecimal();
    return rates;
}

ItemDefaults itemDefaults(const TradingKind &kind, Connection &connection, long long itemAuto)
{
    ItemDefaults d;
    if (itemAuto <= 0)
        return d;
    // The tax code and MRP fields differ by kind, so their names go into the query text; the
    // values are then read by position.
    const ResultData item = connection.fetch(QStringLiteral("select UnitAuto, ") + kind.itemTaxCodeField
                                             + QStringLiteral(", ") + kind.itemMrpField
                                             + QStringLiteral(", TaxRate4, TaxRate5, OpRate from ItemMaster where Autotrno = ")
                                             + QString::number(itemAuto));
    // An item no longer stored gives the same blank defaults as no item at all.
    if (item.rows.empty())
        return d;
    const auto &row = item.rows.front();
    d.unitAuto = row[0].isNull() ? 0 : row[0].toLongLong();
    d.gstAuto = row[1].isNull() ? 0 : row[1].toLongLong();
    d.mrp = row[2].toDecimal();
    d.taxRate4 = row[3].toDecimal();
    d.taxRate5 = row[4].toDecimal();
    d.opRate = row[5].toDecimal();
    // An item naming a unit or GST code that is no longer stored brings none: the
    // line would name a row the save refuses.
    const auto codeOf = [&](const char *table, long long &id, QString &code) {
        // The id is passed by reference so it can be cleared: if unit 7 is gone, unitAuto becomes
        // 0 and itemFills() treats the item as having no unit.
        if (id <= 0)
            return;
        const ResultData row = connection.fetch(QStringLiteral("select code from %1 where Autotrno = ")
                                                    .arg(QLatin1String(table))
                                                + QString::number(id));
        if (row.rows.empty())
            id = 0;
        else
            code = numberText(row.rows.front()[0]);
    };
    codeOf("UnitMast", d.unitAuto, d.unitCode);
    codeOf("FormMast", d.gstAuto, d.gstCode);
    return d;
}

QList<CellFill> itemFills(const TradingKind &kind, const ItemDefaults &item, bool lineHasAmount)
{
    QList<CellFill> fills;
    // A unit or tax code the item lacks has two outcomes: the cell is emptied where the kind says
    // so, otherwise no fill is listed and the line keeps what it had.
    const bool empties = kind.itemWithoutCode == ItemWithoutCode::EmptiesLines;
    if (item.unitAuto > 0)
        fills.append({kind.column(LineRole::Unit), DbValue(item.unitAuto), item.unitCode, true});
    else if (empties)
        fills.append({kind.column(LineRole::Unit), DbValue(), QString()});
    if (kind.itemFillsMrpAndCess) {
        fills.append({kind.column(LineRole::TaxPer4), DbValue(item.taxRate4), QString()});
        // The per-unit cess stands in the second cess until the line is taxed.
        fills.append({kind.column(LineRole::TaxAmt5), DbValue(item.taxRate5), QString()});
        fills.append({kind.column(LineRole::Mrp), DbValue(item.mrp), QString()});
    }
    if (item.gstAuto > 0)
        fills.append({kind.column(LineRole::TaxCode), DbValue(item.gstAuto), item.gstCode, true});
    else if (empties)
        fills.append({kind.column(LineRole::TaxCode), DbValue(), QString()});
    // With OnlyWithoutAmount, a line that already has an amount keeps its rate; with Always, the
    // item's rate replaces it regardless.
    const bool rate = kind.itemRateFill == ItemRateFill::Always
                      || (kind.itemRateFill == ItemRateFill::OnlyWithoutAmount && !lineHasAmount);
    if (rate && kind.column(LineRole::KeyedRate) >= 0)
        fills.append({kind.column(LineRole::KeyedRate), DbValue(item.opRate), QString()});
    return fills;
}

}  // namespace GridLineRules
