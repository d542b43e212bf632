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

QList<ItemColumn> taxColumns()
{
    return {
        codeColumn(QStringLiteral("GST Code"), 1000),
        numberColumn(QStringLiteral("GST Per"), QStringLiteral("TaxPer"), 1000),
        numberColumn(QStringLiteral("GST Value"), QStringLiteral("TaxAmt"), 1000),
        hiddenColumn(QStringLiteral("TaxPer1")),
        hiddenColumn(QStringLiteral("TaxAmt1")),
        hiddenColumn(QStringLiteral("TaxPer2")),
        hiddenColumn(QStringLiteral("TaxAmt2")),
        hiddenColumn(QStringLiteral("TaxPer3")),
        hiddenColumn(QStringLiteral("TaxAmt3")),
        hiddenColumn(QStringLiteral("TaxPer4")),
    };
}

RoleMap commonRoles()
{
    RoleMap m;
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
        .set(LineRole::TaxCode, 12)
        .set(LineRole::TaxPer, 13)
        .set(LineRole::TaxAmt, 14)
        .set(LineRole::TaxPer1, 15)
        .set(LineRole::TaxAmt1, 16)
        .set(LineRole::TaxPer2, 17)
        .set(LineRole::TaxAmt2, 18)
        .set(LineRole::TaxPer3, 19)
        .set(LineRole::TaxAmt3, 20)
        .set(LineRole::TaxPer4, 21)
        .set(LineRole::TaxAmt4, 22);
    return m;
}

TradingKind withItemGrid(TradingKind kind)
{
    const LineGrids::ItemGrid *grid = LineGrids::itemGridOf(kind.windowName);
    if (!grid)
        throw std::logic_error("no item grid is defined for the trading window " + kind.windowName.toStdString());
    kind.gridTag = grid->tag;
    kind.pickColumns = grid->columnList;
    for (const LineGrids::ItemGrid::Column &c : grid->codeColumns) {
        if (c.index >= kind.columns.size())
            throw std::logic_error("the item grid of " + kind.windowName.toStdString() + " has a code column its kind lacks");
        kind.columns[c.index].binding = c.definition;
        kind.columns[c.index].pick = c.button;
    }
    return kind;
}

}  // namespace KindParts
