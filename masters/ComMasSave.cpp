#include "ComMasSave.h"

#include "common/DeleteGuard.h"
#include "common/DocumentSave.h"
#include "common/ItemRules.h"
#include "common/LedgerRules.h"
#include "common/NamedRows.h"
#include "common/RecordLookups.h"
#include "common/RowEditLock.h"
#include "common/SqlLiterals.h"
#include "common/StoreSteps.h"
#include "common/TextLimits.h"
#include "masters/ComMasBalance.h"
#include "platform/MessageLayer.h"
#include "platform/controls/CellArray.h"
#include "platform/db/FieldTypes.h"
#include "platform/db/SqlText.h"

#include <algorithm>

namespace {

bool isEmptyCell(const DbValue &v)
{
    return v.isNull() || v.toString().isEmpty();
}

// A cell as the literal of its column's type. Date-times read from the server keep
// their time: the grid rewrites every row, and an audit stamp must not lose its hour.
QString literalFor(const DbValue &cell, int type)
{
    if (type == FieldTypes::DbTimeStamp && !isEmptyCell(cell)) {
        const QDateTime dt = cell.toDateTime();
        if (dt.isValid() && cell.toString().contains(u':'))
            return SqlText::quote(dt.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
    }
    if (FieldTypes::isNumber(type) && !isEmptyCell(cell))
        return Sql_Value(DbValue(cell.toString().trimmed()), type);
    return Sql_Value(cell, type);
}

QString keyLiteral(long long key)
{
    return QString::number(key);
}

// The key of a stored row, or nothing for a new row.
std::optional<long long> storedKey(const CellArray &cells, int row)
{
    const QString text = cells.value(row, 0).toString().trimmed();
    if (text.isEmpty())
        return std::nullopt;
    bool ok = false;
    const long long key = text.toLongLong(&ok);
    return ok ? std::optional<long long>(key) : std::nullopt;
}

bool stampsNewRows(const QString &table)
{
    return table == QLatin1String("INVTAX") || table == QLatin1String("dispatch") || table == QLatin1String("station");
}

// Ledgers and items are taken for Edit by their record windows. A row of theirs
// the grid changes is stamped with who changed it and when, as those windows'
// saves stamp it: a workstation whose hold on the row was freed while it was
// away (Open Lock, a data post) then finds it changed and does not write over
// it. A row a live workstation holds for Edit is left to that workstation.
bool takenForEditByWindows(const QString &table)
{
    return table.compare(QLatin1String("Master"), Qt::CaseInsensitive) == 0
           || table.compare(QLatin1String("ItemMaster"), Qt::CaseInsensitive) == 0;
}

// The grid's row as "column = value" pairs, as the row's update writes them.
std::vector<std::pair<QString, QString>> rowAssignments(const ComMasSaveInput &in, const CellArray &cells, int row)
{
    const QString leftOut = stampsNewRows(in.comTable) ? QStringLiteral("ID") : QStringLiteral("AUTOTRNO");
    std::vector<std::pair<QString, QString>> assigned;
    for (int j = 0; j < int(in.fields.size()); ++j) {
        const FieldInfo &f = in.fields[size_t(j)];
        if (f.name.toUpper() == leftOut)
            continue;
        const DbValue &cell = cells.value(row, j);
        if (j < int(in.checkBoxes.size()) && in.checkBoxes[size_t(j)])
            assigned.emplace_back(f.name, cell.toDecimal().isZero() ? QStringLiteral("0") : QStringLiteral("1"));
        else
            assigned.emplace_back(f.name, literalFor(cell, f.type));
    }
    return assigned;
}

// An SQL condition: the stored row differs from what the grid writes (a text
// told apart by its letters' case too).
QString differsFromGrid(const ComMasSaveInput &in, const CellArray &cells, int row)
{
    QStringList same;
    const auto assigned = rowAssignments(in, cells, row);
    for (const auto &[name, value] : assigned) {
        const auto field = std::find_if(in.fields.cbegin(), in.fields.cend(),
                                        [&](const FieldInfo &f) { return f.name == name; });
        const bool text = field != in.fields.cend() && !FieldTypes::isNumber(field->type)
                          && field->type != FieldTypes::DbTimeStamp;
        same << (text ? QStringLiteral("BINARY `%1` <=> BINARY %2") : QStringLiteral("`%1` <=> %2")).arg(name, value);
    }
    return same.isEmpty() ? QStringLiteral("FALSE") : QStringLiteral("NOT (") + same.join(QStringLiteral(" AND ")) + u')';
}

QString stampNow(const ComMasSaveInput &in)
{
    return SqlText::quote(in.now.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
}

// Whether a live workstation holds the row for Edit; told so where it does.
bool heldElsewhere(Connection &write, const ComMasSaveInput &in, long long key)
{
    if (write.fetch(QStringLiteral("select 1 from ") + in.comTable + QStringLiteral(" where Autotrno = ") + keyLiteral(key)
                    + QStringLiteral(" and ") + RowEditLock::heldCondition(in.comTable, QStringLiteral("Autotrno"))
                    + QStringLiteral(" for update"))
            .rows.empty())
        return false;
    msgBox(RowEditLock::heldMessage(), Msg::Information, QStringLiteral("Velmor Technology"));
    return true;
}

// The update of a stored row of a table the record windows take for Edit: where
// it changes the row it stamps who changed it and when (the stamps assigned
// first, while the other columns still read as stored), and a row it would
// change that a live workstation holds matches nothing and stays as it is.
QString stampedUpdateStatement(const ComMasSaveInput &in, const CellArray &cells, int row, long long key)
{
    const QString differs = differsFromGrid(in, cells, row);
    QString sql = QStringLiteral("Update ") + in.comTable + QStringLiteral(" Set `EditUser` = IF(") + differs
                  + QStringLiteral(", ") + QString::number(in.userId) + QStringLiteral(", `EditUser`), `EditDateTime` = IF(")
                  + differs + QStringLiteral(", ") + stampNow(in) + QStringLiteral(", `EditDateTime`)");
    for (const auto &[name, value] : rowAssignments(in, cells, row))
        sql += QStringLiteral(", `") + name + QStringLiteral("` = ") + value;
    return sql + QStringLiteral(" where Autotrno = ") + keyLiteral(key) + QStringLiteral(" and not (") + differs
           + QStringLiteral(" and ") + RowEditLock::heldCondition(in.comTable, QStringLiteral("Autotrno")) + u')';
}

// Whether a bill still names the other tax in one of its six slots.
bool otherTaxInUse(Connection &write, long long id)
{
    const QString key = keyLiteral(id);
    QStringList parts;
    for (const char *table : {"Inv_Mast", "Pur_Mast", "Cr_Mast", "Db_Mast"})
        parts << QStringLiteral("(SELECT 1 FROM ") + QString::fromLatin1(table) + QStringLiteral(" WHERE ") + key
                     + QStringLiteral(" IN (T1Auto, T2Auto, T3Auto, T4Auto, T5Auto, T6Auto) LIMIT 1)");
    return !write.fetch(parts.join(QStringLiteral(" UNION ALL ")) + QStringLiteral(" LIMIT 1")).rows.empty();
}

// The first text cell longer than its column holds, with the refusal naming its
// column by the grid's caption: the server would refuse it half way, in words of
// its own.
struct TooLong {
    int row = -1;
    int column = -1;
    QString words;
};
std::optional<TooLong> firstTooLongCell(Connection &write, const ComMasSaveInput &in, const CellArray &cells)
{
    for (int r = 0; r < cells.rowCount(); ++r) {
        for (int c = 1; c < int(in.fields.size()) && c < cells.columnCount(); ++c) {
            const DbValue &v = cells.value(r, c);
            if (!FieldTypes::isText(in.fields[size_t(c)].type) || isEmptyCell(v))
                continue;
            if (const auto refused = TextLimits::refusal(write, in.comTable, in.fields[size_t(c)].name, v.toString(),
                                                         in.captions.value(c).trimmed()))
                return TooLong{r, c, *refused};
        }
    }
    return std::nullopt;
}

// The largest number a number column holds (its precision and scale as the
// grid's query reports them); none where it is not known.
std::optional<Decimal> largestHeld(const FieldInfo &f)
{
    switch (f.type) {
    case FieldTypes::SmallInt:
        return Decimal::fromText(QStringLiteral("32767"));
    case FieldTypes::UnsignedSmallInt:
        return Decimal::fromText(QStringLiteral("65535"));
    case FieldTypes::Integer:
        return Decimal::fromText(QStringLiteral("2147483647"));
    case FieldTypes::UnsignedInt:
        return Decimal::fromText(QStringLiteral("4294967295"));
    case FieldTypes::BigInt:
        return Decimal::fromText(QStringLiteral("9223372036854775807"));
    case FieldTypes::Numeric: {
        const int whole = f.precision - f.numericScale;
        if (whole <= 0 || whole > 30 || f.numericScale < 0 || f.numericScale > Decimal::MaxScale)
            return std::nullopt;
        // As many nines before and after the point as the column has places.
        QString nines(whole, u'9');
        if (f.numericScale > 0)
            nines += u'.' + QString(f.numericScale, u'9');
        return Decimal::fromText(nines);
    }
    default:
        return std::nullopt;
    }
}

// A new row's stamp of who added it and when, where the grid's query brings
// those columns (else the row's own update writes them, stampsNewRows).
void stampAdded(const ComMasSaveInput &in, CellArray &cells, int row)
{
    const int user = fieldIndex(in.fields, QStringLiteral("AddUser"));
    const int when = fieldIndex(in.fields, QStringLiteral("AddDateTime"));
    if (user >= 0 && user < cells.columnCount())
        cells.setValue(row, user, DbValue(qlonglong(in.userId)));
    if (when >= 0 && when < cells.columnCount())
        cells.setValue(row, when, DbValue(in.now.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))));
}

// The table whose row a column of the grid names by id: a ledger's group in the
// master database, the ledgers of an entry type and of an other tax. Empty for
// any other column.
NamedRow namedBy(const ComMasSaveInput &in, const QString &column, long long id, const QString &box)
{
    const auto is = [&](const char *name) { return column.compare(QLatin1String(name), Qt::CaseInsensitive) == 0; };
    if (in.comTable == QLatin1String("Master") && is("Ct_Code"))
        return NamedRows::inDatabase(in.masterDb, QStringLiteral("Category"), id, box);
    if ((in.comTable == QLatin1String("EntryType") && (is("PartyAuto") || is("AcAuto")))
        || (in.comTable == QLatin1String("INVTAX") && is("party_autotrno")))
        return NamedRow{QStringLiteral("Master"), id, box};
    return NamedRow{};
}

// The rows the grid's cells name, taken in one statement and held to the save's
// end; the first cell naming a row no longer stored (row, column) with the
// refusal naming its column by the grid's caption.
std::optional<std::pair<std::pair<int, int>, QString>> firstCellNamingNoRow(Connection &write, const ComMasSaveInput &in,
                                                                            const CellArray &cells)
{
    std::vector<NamedRow> named;
    std::vector<std::pair<int, int>> at;
    for (int c = 1; c < int(in.fields.size()) && c < cells.columnCount(); ++c) {
        QString box = in.captions.value(c).trimmed();
        if (box.endsWith(u'*'))
            box = box.chopped(1).trimmed();
        for (int r = 0; r < cells.rowCount(); ++r) {
            const long long id = cells.value(r, c).toString().trimmed().toLongLong();
            if (const NamedRow row = namedBy(in, in.fields[size_t(c)].name, id, box); id > 0 && !row.table.isEmpty()) {
                named.push_back(row);
                at.emplace_back(r, c);
            }
        }
    }
    const std::optional<NamedRow> missing = NamedRows::takeAll(write, named);
    if (!missing)
        return std::nullopt;
    for (size_t i = 0; i < named.size(); ++i)
        if (named[i].table == missing->table && named[i].id == missing->id)
            return std::make_pair(at[i], NamedRows::notStoredWords(missing->box));
    return std::nullopt;
}

}  // namespace

std::optional<std::pair<std::pair<int, int>, QString>> firstTooLargeNumber(const ComMasSaveInput &in,
                                                                           const CellArray &cells)
{
    for (int r = 0; r < cells.rowCount(); ++r) {
        for (int c = 1; c < int(in.fields.size()) && c < cells.columnCount(); ++c) {
            if (!FieldTypes::isNumber(in.fields[size_t(c)].type)
                || (c < int(in.checkBoxes.size()) && in.checkBoxes[size_t(c)]))
                continue;
            const DbValue &v = cells.value(r, c);
            if (isEmptyCell(v))
                continue;
            const std::optional<Decimal> typed = Decimal::parse(v.toString().trimmed());
            const std::optional<Decimal> largest = largestHeld(in.fields[size_t(c)]);
            if (!typed || !largest || typed->abs() <= *largest)
                continue;
            return std::make_pair(std::make_pair(r, c), QStringLiteral("The number in %1 is too large: it holds at "
                                                                       "most %2.")
                                                            .arg(in.captions.value(c).trimmed(), largest->toString()));
        }
    }
    return std::nullopt;
}

std::pair<int, int> firstNonNumberCell(const ComMasSaveInput &in, const CellArray &cells)
{
    const bool balance = in.comTable == QLatin1String("master");
    for (int r = 0; r < cells.rowCount(); ++r) {
        for (int c = 1; c < int(in.fields.size()) && c < cells.columnCount(); ++c) {
            if (balance && c != ComMasBalance::Opening && c != ComMasBalance::Closing)
                continue;
            if (!balance && (!FieldTypes::isNumber(in.fields[size_t(c)].type)
                             || (c < int(in.checkBoxes.size()) && in.checkBoxes[size_t(c)])))
                continue;
            const DbValue &v = cells.value(r, c);
            if (!isEmptyCell(v) && !v.toString().trimmed().isEmpty() && !Decimal::parse(v.toString()))
                return {r, c};
        }
    }
    return {-1, -1};
}

QString comMasUpdateStatement(const ComMasSaveInput &in, const CellArray &cells, int row, long long key)
{
    QString sql = QStringLiteral("Update ") + in.comTable + QStringLiteral(" Set ");
    for (const auto &[name, value] : rowAssignments(in, cells, row))
        sql += QStringLiteral(" `") + name + QStringLiteral("` = ") + value + QStringLiteral(" ,");
    sql.chop(1);
    return sql + QStringLiteral(" where Autotrno = ") + keyLiteral(key);
}

ComMasSaveResult saveComMasRows(Connection &write, const ComMasSaveInput &in, CellArray &cells,
                                std::vector<long long> &deletedIds)
{
    ComMasSaveResult result;
    const bool balance = in.comTable == QLatin1String("master");
    const bool items = in.comTable.compare(QLatin1String("ItemMaster"), Qt::CaseInsensitive) == 0;
    const bool ledgers = in.comTable == QLatin1String("Master");

    // A cell of a number column reaches the statement only as a number.
    const auto [badRow, badColumn] = firstNonNumberCell(in, cells);
    if (badRow >= 0) {
        msgBox(QStringLiteral("Enter A Number In ") + in.captions.value(badColumn).trimmed(), Msg::Information,
               QStringLiteral("Velmor Technology"));
        result.row = badRow;
        result.column = badColumn;
        return result;
    }

    // Nor a number larger than its column holds: the server would refuse it half
    // way, in words of its own.
    if (const auto tooLarge = firstTooLargeNumber(in, cells)) {
        msgBox(tooLarge->second, Msg::Information, QStringLiteral("Velmor Technology"));
        result.row = tooLarge->first.first;
        result.column = tooLarge->first.second;
        return result;
    }

    // A text longer than its column is refused by name before anything is written.
    if (!balance) {
        if (const std::optional<TooLong> tooLong = firstTooLongCell(write, in, cells)) {
            msgBox(tooLong->words, Msg::Information, QStringLiteral("Velmor Technology"));
            result.row = tooLong->row;
            result.column = tooLong->column;
            return result;
        }
    }

    // The required column is checked before anything is written.
    const int check = balance ? 0 : in.comCheckCol;
    if (check >= 1 && check < cells.columnCount()) {
        for (int r = 0; r < cells.rowCount(); ++r) {
            if (isEmptyCell(cells.value(r, check))) {
                msgBox(QStringLiteral("You Can not Leave ") + in.captions.value(check) + QStringLiteral(" Empty"),
                       Msg::Information, QStringLiteral("Velmor Technology"));
                result.row = r;
                result.column = check;
                return result;
            }
        }
    }

    // The rows are written from a copy, so that a save the server refuses half way
    // leaves the grid's cells as they were, like the tables.
    CellArray work = cells;
    bool notedAdd = false;
    {
        DocumentSave save(write);
        for (long long key : deletedIds) {
            // A ledger still named by a voucher, a bill or an item stays, and so does
            // one the company row names as a special ledger (TDS, kasar, cash ...),
            // as the ledger window refuses them.
            if (in.comTable == QLatin1String("Master")) {
                if (!LedgerRules::deleteLedger(write, in.masterDb, in.company, long(key))) {
                    Tell_Cannot_Delete();
                    return result;
                }
                continue;
            }
            // An other tax still on a bill stays: an edit or delete of the bill takes
            // the tax back off its ledger through it.
            if (in.comTable == QLatin1String("INVTAX") && otherTaxInUse(write, key)) {
                Tell_Cannot_Delete();
                return result;
            }
            // A unit an item or a document line names stays, as an item a line
            // names does: the line would be left naming no unit. The saves of
            // documents take the same turn, so none names it between the look
            // and the delete.
            // The unit's row is taken first: an item's save that names it holds it to
            // its end, and the places are read once that save is in.
            if (in.comTable.compare(QLatin1String("unitmast"), Qt::CaseInsensitive) == 0) {
                write.fetch(QStringLiteral("select Autotrno from unitmast where Autotrno = ") + keyLiteral(key)
                            + QStringLiteral(" for update"));
                if (!Chk_Can_Delete(QStringLiteral("UNITMAST"), write, keyLiteral(key)))
                    return result;
            }
            write.execute(QStringLiteral("delete from ") + in.comTable + QStringLiteral(" where autotrno = ") + keyLiteral(key));
        }

        if (check >= 1 && check < cells.columnCount() && check < int(in.fields.size())) {
            const QString field = in.fields[size_t(check)].name;
            for (int r = 0; r < cells.rowCount(); ++r) {
                const QString value = cells.value(r, check).toString().trimmed();
                const auto key = storedKey(cells, r);
                const bool repeated =
                    key ? Chk_Duplicate_Code(write, in.comTable, field, value, field, QStringLiteral("EDIT"), long(*key),
                                             in.fields.front().name)
                        : Chk_Duplicate_Code(write, in.comTable, field, value, field, QStringLiteral("ADD"), 0,
                                             in.fields.front().name);
                if (repeated) {
                    result.row = r;
                    result.column = check;
                    return result;
                }
            }
        }

        // A group or ledger picked into a cell and deleted on another workstation
        // since: refused by the column's caption, nothing written; the others
        // held to the save's end.
        if (const auto notStored = firstCellNamingNoRow(write, in, cells)) {
            msgBox(notStored->second, Msg::Information, QStringLiteral("Velmor Technology"));
            result.row = notStored->first.first;
            result.column = notStored->first.second;
            return result;
        }
        StoreSteps::reached(write, StoreStep::WriteHeader);

        const QString stamp = stampNow(in);
        for (int r = 0; r < cells.rowCount(); ++r) {
            std::optional<long long> key = storedKey(cells, r);
            const bool stored = key.has_value();
            if (balance) {
                // The balance grid lists stored ledgers only; a row without a ledger is not written.
                const QString sql = ComMasBalance::updateStatement(work, r);
                if (sql.isEmpty())
                    continue;
                // Written only where the opening changed: the ledger is stamped too.
                if (key && heldElsewhere(write, in, *key)) {
                    result.row = r;
                    result.column = ComMasBalance::Opening;
                    return result;
                }
                write.execute(sql);
                if (key)
                    write.execute(QStringLiteral("Update master Set EditUser = ") + QString::number(in.userId)
                                  + QStringLiteral(", EditDateTime = ") + stampNow(in) + QStringLiteral(" where autotrno = ")
                                  + keyLiteral(*key));
                continue;
            }
            if (!key) {
                write.execute(QStringLiteral("Insert into ") + in.comTable + QStringLiteral(" (Autotrno) values (NULL) "));
                key = write.lastInsertId();
                // The first row added is left with the unit's mark: a save never
                // to be found out, saved again, finds it stored by it.
                if (!notedAdd) {
                    write.noteUnit(QString::number(*key));
                    notedAdd = true;
                }
                work.setValue(r, 0, DbValue(*key));
                stampAdded(in, work, r);
                if (stampsNewRows(in.comTable))
                    write.execute(QStringLiteral("Update ") + in.comTable + QStringLiteral(" Set  adduser = ")
                                  + QString::number(in.userId) + QStringLiteral(",  adddatetime =  ") + stamp
                                  + QStringLiteral("  where Autotrno = ") + keyLiteral(*key));
            }
            // An item's closing stock, and a ledger's closing balance, follow what the
            // row did to its opening, as the item and ledger windows' saves move them.
            const ItemRules::OpeningStock before =
                items ? ItemRules::lockOpeningStock(write, long(*key)) : ItemRules::OpeningStock{};
            const Decimal opening = ledgers ? LedgerRules::lockOpeningBalance(write, long(*key)) : Decimal();
            // A stored row of a ledger or an item matches nothing where a live
            // workstation holds it and the grid would change it (a new row has no
            // holder yet; a row deleted meanwhile is not there to hold).
            if (stored && takenForEditByWindows(in.comTable)) {
                if (write.execute(stampedUpdateStatement(in, work, r, *key)) == 0 && heldElsewhere(write, in, *key)) {
                    result.row = r;
                    result.column = std::max(check, 1);
                    return result;
                }
            } else {
                write.execute(comMasUpdateStatement(in, work, r, *key));
            }
            if (items)
                ItemRules::followOpeningStock(write, long(*key), before);
            if (ledgers)
                LedgerRules::followOpeningBalance(write, long(*key), opening);
        }

        if (in.comTable == QLatin1String("EntryType")) {
            write.execute(QStringLiteral("Delete From EntryType Where SrNo='' or SrNo is null"));
            write.execute(QStringLiteral("Update EntryType Set PartyAuto=0 Where PartyAuto is null"));
            write.execute(QStringLiteral("Update EntryType Set AcAuto=0 Where AcAuto is null"));
        }
        save.commit();
    }

    cells = work;
    if (balance)
        for (int r = 0; r < cells.rowCount(); ++r)
            ComMasBalance::markSaved(cells, r);
    deletedIds.clear();
    result.saved = true;
    return result;
}
