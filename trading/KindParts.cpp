/*
 * Supplies the building blocks of a trading kind: grid columns, header controls, the map from line
 * roles to column numbers, and the invoice header's keys. The functions fill in a default value
 * and hand it back, and share no state. Role numbers and column order have to agree: setTaxRoles
 * counts through the same sequence that taxColumns lays down. withItemGrid works on a kind whose
 * window name and columns are already set, since it finds the grid by the name and changes columns
 * by index.
 */
#include "trading/KindParts.h"

#include "common/LineGrids.h"

#include <stdexcept>

namespace KindParts {

ItemColumn hiddenColumn(const QString &binding, const QString &format)
{
    ItemColumn c;
    c.binding = binding;
    c.format = format;
    c.hidden = true;
    return c;
}

// The binding is left empty here; withItemGrid fills it, and the pick flag, where the item grid
// has a code column at this index.
ItemColumn codeColumn(const QString &caption, int width)
{
    ItemColumn c;
    c.caption = caption;
    c.width = width;
    return c;
}

ItemColumn textColumn(const QString &caption, const QString &binding, int width, bool pick)
{
    ItemColumn c;
    c.caption = caption;
    c.binding = binding;
    c.width = width;
    c.pick = pick;
    return c;
}

ItemColumn numberColumn(const QString &caption, const QString &binding, int width, const QString &format)
{
    ItemColumn c;
    c.caption = caption;
    c.binding = binding;
    c.width = width;
    c.format = format;
    // Right alignment is more than looks: by it the grid's key filter knows a numeric column and
    // lets only figures through.
    c.rightAligned = true;
    return c;
}

HeaderControl text(int index, const char *caption, const char *tag, int maxLength, const char *link)
{
    HeaderControl c;
    c.name = QStringLiteral("txt");
    c.index = index;
    c.caption = QString::fromUtf8(caption);
    c.tag = QString::fromLatin1(tag);
    // The link may hold a character outside ASCII, such as the separator in code()'s link. Read as
    // Latin-1, its two UTF-8 bytes would become two characters.
    c.linkItem = QString::fromUtf8(link);
    c.maxLength = maxLength;
    return c;
}

HeaderControl date(int index, const char *caption, const char *tag)
{
    HeaderControl c;
    c.kind = HeaderControl::Kind::Date;
    c.name = QStringLiteral("MSK");
    c.index = index;
    c.caption = QString::fromLatin1(caption);
    c.tag = QString::fromLatin1(tag);
    return c;
}

HeaderControl choice(const char *name, const char *caption, const char *tag, QList<QPair<QString, int>> entries)
{
    HeaderControl c;
    c.kind = HeaderControl::Kind::Choice;
    c.name = QString::fromLatin1(name);
    c.caption = QString::fromUtf8(caption);
    c.tag = QString::fromLatin1(tag);
    c.entries = std::move(entries);
    return c;
}

HeaderControl code(int index, const char *caption, const char *tag, const char *nameLabel)
{
    // A code box is a text box of at most 20 characters, with a label beside it linked to the same
    // ledger's name.
    HeaderControl c = text(index, caption, tag, 20, "Master\u00BBAc_Code");
    c.nameLabel = QString::fromLatin1(nameLabel);
    c.nameLink = QStringLiteral("Master\u00BBAc_Name");
    return c;
}

HeaderControl idLabel(const char *name, const char *tag)
{
    HeaderControl id;
    id.kind = HeaderControl::Kind::IdLabel;
    id.name = QString::fromLatin1(name);
    id.tag = QString::fromLatin1(tag);
    id.linkItem = QStringLiteral("num");
    return id;
}

QList<ItemColumn> taxColumns(const QString &code, const QString &percent, const QString &amount)
{
    QList<ItemColumn> columns{
        codeColumn(code, 1000),
        numberColumn(percent, QStringLiteral("TaxPer"), 1000),
        numberColumn(amount, QStringLiteral("TaxAmt"), 1000),
    };
    // Percentage and amount alternate (TaxPer1, TaxAmt1, TaxPer2 and so on), which makes nine
    // columns with the three above.
    for (int n = 1; n <= 3; ++n)
        columns << hiddenColumn(QStringLiteral("TaxPer%1").arg(n)) << hiddenColumn(QStringLiteral("TaxAmt%1").arg(n));
    return columns;
}

QList<ItemColumn> taxColumns()
{
    // TaxPer4 comes tenth: with the code in column 12 it falls on 21, where commonRoles expects
    // it.
    return taxColumns(QStringLiteral("GST Code"), QStringLiteral("GST Per"), QStringLiteral("GST Value"))
           << hiddenColumn(QStringLiteral("TaxPer4"));
}

RoleMap &setTaxRoles(RoleMap &m, int codeColumn)
{
    // The order of this list sets the numbers. From a code column of 12, TaxPer gets 13, TaxAmt
    // 14, TaxPer1 15, and so on to TaxAmt3 at 20.
    const LineRole roles[] = {LineRole::TaxCode, LineRole::TaxPer,  LineRole::TaxAmt,  LineRole::TaxPer1, LineRole::TaxAmt1,
                              LineRole::TaxPer2, LineRole::TaxAmt2, LineRole::TaxPer3, LineRole::TaxAmt3};
    int column = codeColumn;
    for (LineRole role : roles)
        m.set(role, column++);
    return m;
}

RoleMap commonRoles()
{
    RoleMap m;
    // Column 4 gets no role here. The tax roles fill 12 to 20 in the call below, between Column11
    // and TaxPer4, so a kind using this map must lay its columns out to match.
    m.set(LineRole::RowId, 0)
        .set(LineRole::MainAuto, 1)
        .set(LineRole::Item, 2)
        .set(LineRole::ItemDesc, 3)
        .set(LineRole::Qty, 5)
        .set(LineRole::Unit, 6)
        .set(LineRole::KeyedRate, 7)
        .set(LineRole::KeyedAmount, 8)
        .set(LineRole::DiscPer, 9)
        .set(LineRole::Discount, 10)
        .set(LineRole::Column11, 11)
        .set(LineRole::TaxPer4, 21)
        .set(LineRole::TaxAmt4, 22);
    return setTaxRoles(m, 12);
}

TradingKind withItemGrid(TradingKind kind)
{
    const LineGrids::ItemGrid *grid = LineGrids::itemGridOf(kind.windowName);
    // A window name without a grid is a mistake in the program's own tables, so it throws instead
    // of giving back a kind with no grid tag.
    if (!grid)
        throw std::logic_error("no item grid is defined for the trading window " + kind.windowName.toStdString());
    kind.gridTag = grid->tag;
    kind.pickColumns = grid->columnList;
    for (const LineGrids::ItemGrid::Column &c : grid->codeColumns) {
        // Tested before the column is touched, because the index comes from another table and
        // could reach past the kind's columns.
        if (c.index >= kind.columns.size())
            throw std::logic_error("the item grid of " + kind.windowName.toStdString() + " has a code column its kind lacks");
        // Replaces the binding and pick flag the column was built with, so the item grid's
        // definition wins for its code columns.
        kind.columns[c.index].binding = c.definition;
        kind.columns[c.index].pick = c.button;
    }
    return kind;
}

TradingHeaderKeys invoiceHeaderKeys()
{
    TradingHeaderKeys h;
    h.partyEmptyEnterClearsId = true;
    NumberLeaveCheck billNo;
    billNo.box = 0;
    billNo.emptyMessage = QStringLiteral("Please fill PO No");
    billNo.limit = 10;
    // The 10 is written into the text, so a change of the limit above has to be made here as well.
    billNo.longMessage = QStringLiteral("Invalid Bill No (Length must be less than 10)");
    billNo.table = QStringLiteral("Inv_Mast");
    billNo.column = QStringLiteral("BillNo");
    billNo.duplicateMessage = QStringLiteral("Duplicate Bill No Not Allowed..Enter Again.......");
    h.leaveChecks = {billNo};
    // The values are given by position and must follow the member order of PartyBillCheck;
    // partyBillHolder reads its table and column from here.
    h.partyBill = {QStringLiteral("Inv_Mast"), QStringLiteral("billno"), 0, true, 0};
    return h;
}

}  // namespace KindParts
