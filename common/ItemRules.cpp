/*
 * Builds and runs the SQL that resolves, checks and deletes items of the year database. The plain
 * reads serve the code boxes and their lookups; the writing half depends on order: the item lock
 * comes first, the clash check runs under it, and the opening stock is locked before the row is
 * rewritten and followed afterwards. deleteItem puts the lock, the look at the document lines and
 * the delete into one unit of work.
 */
#include "ItemRules.h"

#include "common/DocumentSave.h"
#include "platform/db/Connection.h"
#include "platform/db/SqlText.h"

namespace ItemRules {

namespace {

// The text ends in "where " or "and ", so the caller must append one more condition straight after
// it. GstSlab leaves the switch and takes the return at the end.
QString tableFilter(CodeKind kind)
{
    switch (kind) {
    case CodeKind::Unit:
        return QStringLiteral("UnitMast where ");
    case CodeKind::TaxForm:
        return QStringLiteral("FormMast where ExciseFlg = 1 and ");
    case CodeKind::AnyForm:
        return QStringLiteral("FormMast where ");
    case CodeKind::GstSlab:
        break;
    }
    return QStringLiteral("FormMast where ExciseFlg = 0 and ");
}

// A blank value counts as held by nobody, so it never clashes. The column goes into the statement
// as it stands and must be a constant name; the value is trimmed and quoted.
bool held(Connection &year, const QString &column, const QString &value, long exceptId)
{
    if (value.trimmed().isEmpty())
        return false;
    QString sql = QStringLiteral("select autotrno from ItemMaster where ") + column + QStringLiteral(" = ")
                  + SqlText::quote(value.trimmed());
    if (exceptId != 0)
        sql += QStringLiteral(" and autotrno <> ") + QString::number(exceptId);
    return !year.fetch(sql + QStringLiteral(" limit 1")).rows.empty();
}

}  // namespace

std::optional<CodeRow> findCode(Connection &year, CodeKind kind, const QString &code)
{
    if (code.trimmed().isEmpty())
        return std::nullopt;
    // Should several rows share the code, the order makes the lowest Autotrno win each time.
    const ResultData r = year.fetch(QStringLiteral("select Autotrno, Code, Name from ") + tableFilter(kind)
                                    + QStringLiteral("Code = ") + SqlText::quote(code.trimmed())
                                    + QStringLiteral(" order by Autotrno limit 1"));
    if (r.rows.empty())
        return std::nullopt;
    const auto &row = r.rows.front();
    return CodeRow{long(row[0].toLongLong()), row[1].isNull() ? QString() : row[1].toString(),
                   row[2].isNull() ? QString() : row[2].toString()};
}

QString lookupQuery(CodeKind kind)
{
    switch (kind) {
    case CodeKind::Unit:
        return QStringLiteral("SELECT Autotrno,Code,Name From UNITMAST");
    case CodeKind::TaxForm:
        return QStringLiteral("SELECT Autotrno,Code,Name From fORMMast Where ExciseFlg=1");
    case CodeKind::AnyForm:
        return QStringLiteral("SELECT Autotrno,Code,Name From fORMMast");
    case CodeKind::GstSlab:
        break;
    }
    return QStringLiteral("SELECT Autotrno,Code,Name From fORMMast Where ExciseFlg=0");
}

QString lookupTitle(CodeKind kind)
{
    switch (kind) {
    case CodeKind::Unit:
        return QStringLiteral("U N I T   H E L P ");
    case CodeKind::TaxForm:
    case CodeKind::AnyForm:
        return QStringLiteral("F O R M   M A S T E R   H E L P ");
    case CodeKind::GstSlab:
        break;
    }
    return QStringLiteral("GST Slab Help");
}

// Gives one row per line that uses the item, without a limit; deleteItem looks at the first row
// alone. PUR_SUB and PURSUB answer with the same word.
QString deleteGuardQuery(long itemId)
{
    const QString id = QString::number(itemId);
    return QStringLiteral(" SELECT 'PURCHASE' FROM PUR_SUB WHERE ITEMAUTO=") + id
           + QStringLiteral(" UNION ALL SELECT 'SALE' FROM INV_SUB WHERE ITEMAUTO=") + id
           + QStringLiteral(" UNION ALL SELECT 'CREDIT' FROM CR_SUB WHERE ITEMAUTO=") + id
           + QStringLiteral(" UNION ALL SELECT 'DEBIT' FROM DB_SUB WHERE ITEMAUTO=") + id
           + QStringLiteral(" UNION ALL SELECT 'PURCHASE' FROM PURSUB WHERE ITEMAUTO=") + id;
}

QString inUseMessage(const QString &word)
{
    return QStringLiteral("Records Are Exits In ") + word
           + QStringLiteral(" Entry .... So You Cant Delete This Records...");
}

void lockItems(DocumentSave &save)
{
    save.lockNumbering(QStringLiteral("item codes"));
}

Clash clash(Connection &year, const QString &code, const QString &name, long exceptId)
{
    if (held(year, QStringLiteral("ItemCode"), code, exceptId))
        return Clash::Code;
    if (held(year, QStringLiteral("ItemDesc"), name, exceptId))
        return Clash::Name;
    return Clash::None;
}

// The row lock lasts only as long as the surrounding transaction, so this belongs inside the save
// that writes the item.
OpeningStock lockOpeningStock(Connection &year, long itemId)
{
    const ResultData r = year.fetch(QStringLiteral("select IFNULL(OpQty, 0), IFNULL(OpValue, 0) from ItemMaster where Autotrno = ")
                                    + QString::number(itemId) + QStringLiteral(" for update"));
    if (r.rows.empty())
        return {};
    return {r.rows.front()[0].toDecimal(), r.rows.front()[1].toDecimal()};
}

// With 10 as the opening quantity before, 15 stored now and a closing quantity of 40, ClQty
// becomes 40 + (15 - 10) = 45. The brackets keep the sign of a negative earlier amount apart from
// the subtraction.
void followOpeningStock(Connection &year, long itemId, const OpeningStock &before)
{
    year.execute(QStringLiteral("update ItemMaster set ClQty = IFNULL(ClQty, 0) + (IFNULL(OpQty, 0) - (")
                 + before.qty.toString() + QStringLiteral(")), ClValue = IFNULL(ClValue, 0) + (IFNULL(OpValue, 0) - (")
                 + before.value.toString() + QStringLiteral(")) where Autotrno = ") + QString::number(itemId));
}

std::optional<QString> deleteItem(Connection &year, long itemId)
{
    std::optional<QString> word;
    runDocumentSave(year, [&](DocumentSave &save) {
        // Cleared first, so that a word found by an earlier run of this body cannot outlive it if
        // the body is run again.
        word.reset();
        // The lines are read as they stand now, in the transaction that deletes.
        lockItems(save);
        const ResultData used = year.fetch(deleteGuardQuery(itemId));
        if (!used.rows.empty()) {
            word = used.rows.front()[0].toString();
            // Leaving here skips the delete; the word tells the caller why.
            return;
        }
        year.execute(QStringLiteral("Delete from ItemMaster  where autotrno = ") + QString::number(itemId));
    });
    return word;
}

}  // namespace ItemRules
