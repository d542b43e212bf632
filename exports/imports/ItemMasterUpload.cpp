#include "ItemMasterUpload.h"

#include "common/DocumentSave.h"
#include "common/ItemRules.h"
#include "common/NamedRows.h"
#include "platform/Decimal.h"
#include "platform/db/Connection.h"
#include "platform/db/SqlText.h"

#include <QDateTime>

namespace {

// The sheet's columns: A code, B description, C opening rate, D not read, E HSN
// number, F GST rate.
constexpr int CodeColumn = 0, DescriptionColumn = 1, RateColumn = 2, HsnColumn = 4, GstColumn = 5;

// The rates the upload gives an item a GST rate for.
bool isSlabRate(const Decimal &rate)
{
    for (int slab : {0, 5, 12, 18, 28})
        if (rate == Decimal(slab))
            return true;
    return false;
}

}  // namespace

QString ItemMasterUpload::sheetRefusal(const SheetShape &sheet) const
{
    return sheet.columns < GstColumn + 1 ? ArrangeDataFieldText : QString();
}

void ItemMasterUpload::check(RowCheck &check, int index)
{
    using Trim = RowCheck::Trim;
    const QString table = QStringLiteral("ItemMaster");
    Item item;
    item.code = check.text(CodeColumn, table, QStringLiteral("ItemCode"), QStringLiteral("Item Code"), Trim::Yes);
    if (item.code.isEmpty())
        check.refuse(QStringLiteral("the item code is only blanks"));
    item.description = check.text(DescriptionColumn, table, QStringLiteral("ItemDesc"), QStringLiteral("Item Name"), Trim::Yes);
    // A new item may not take the name another item carries, as in the item window;
    // a code already in the year is left as it is, whatever its row's name.
    if (!item.code.isEmpty() && !item.description.isEmpty()) {
        switch (ItemRules::clash(check.year(), item.code, item.description, 0)) {
        case ItemRules::Clash::Code:
            break;
        case ItemRules::Clash::Name:
            check.refuse(QStringLiteral("the item name %1 is another item's already").arg(item.description));
            break;
        case ItemRules::Clash::None: {
            const QString codeKey = item.code.toUpper(), nameKey = item.description.toUpper();
            const auto earlier = newNames_.constFind(nameKey);
            if (earlier != newNames_.constEnd() && *earlier != codeKey)
                check.refuse(QStringLiteral("the item name %1 is given to another new code of the sheet").arg(item.description));
            else
                newNames_.insert(nameKey, codeKey);
            break;
        }
        }
    }
    item.openingRate = check.number(RateColumn, QStringLiteral("Opening Rate"));
    item.hsnNo = check.text(HsnColumn, table, QStringLiteral("HSNNo"), QStringLiteral("HSN No"), Trim::Yes);
    const QString gst = check.number(GstColumn, QStringLiteral("GST Rate"));
    if (const std::optional<Decimal> rate = Decimal::parse(gst); rate && isSlabRate(*rate)) {
        // The year's own GST rate of that total, whatever its id.
        auto known = rateIds_.constFind(rate->toString());
        if (known == rateIds_.constEnd())
            known = rateIds_.insert(rate->toString(),
                                    check.year().scalar(QStringLiteral("SELECT AutoTrNo FROM FormMast WHERE ExciseFlg = 0 "
                                                                       "AND Tot_Per = ")
                                                        + rate->toString() + QStringLiteral(" ORDER BY AutoTrNo LIMIT 1")));
        const DbValue &id = *known;
        if (id.isNull())
            check.refuse(QStringLiteral("the year has no GST rate of %1 %").arg(rate->toString()));
        else
            item.gstRate = id.toString().toLongLong();
    }
    if (size_t(index) >= rows_.size())
        rows_.resize(size_t(index) + 1);
    rows_[size_t(index)] = item;
}

void ItemMasterUpload::startWriting(DocumentSave &save)
{
    leftAsTheyAre_ = 0;
    // Item codes are checked and written under the lock every writer of an item
    // code takes, so an item window saving the same code meanwhile waits.
    ItemRules::lockItems(save);
    // The GST rates the sheet's rows were checked against, held to the sheet's
    // end: one deleted on another workstation since refuses the sheet.
    std::vector<NamedRow> named;
    for (const Item &item : rows_)
        if (item.gstRate)
            named.push_back({QStringLiteral("FormMast"), *item.gstRate, QStringLiteral("GST Rate")});
    // A new item takes unit 1, held with the rates in the same statement; a year
    // without it gives new items no unit rather than naming a unit of no row.
    named.push_back({QStringLiteral("UnitMast"), 1, QStringLiteral("Unit")});
    const std::optional<NamedRow> missing = NamedRows::takeAll(save.connection(), named);
    if (missing && missing->table != QLatin1String("UnitMast"))
        throw DocumentRefused(NamedRows::notStoredWords(missing->box));
    unitAuto_ = missing ? 0 : 1;
}

void ItemMasterUpload::write(Connection &year, int index)
{
    const Item &item = rows_.at(size_t(index));
    const QString code = SqlText::quote(item.code);
    switch (ItemRules::clash(year, item.code, item.description, 0)) {
    case ItemRules::Clash::Code:
        ++leftAsTheyAre_;
        return;
    case ItemRules::Clash::Name:
        // Saved by another workstation since the sheet was checked.
        throw DocumentRefused(ItemRules::DuplicateNameMessage);
    case ItemRules::Clash::None:
        break;
    }
    const QString now = SqlText::quote(QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
    const QString user = QString::number(userId_);
    year.execute(QStringLiteral("INSERT INTO ItemMaster (ItemCode, ItemDesc, OpRate, HSNNo, GSTAuto, UnitAuto, AddUser, "
                                "AddDateTime, EditUser, EditDateTime) VALUES (")
                 + code + u',' + SqlText::quote(item.description) + u','
                 + (item.openingRate.isEmpty() ? QStringLiteral("NULL") : item.openingRate) + u','
                 + SqlText::quote(item.hsnNo) + u','
                 + (item.gstRate ? QString::number(*item.gstRate) : QStringLiteral("NULL"))
                 + u',' + QString::number(unitAuto_) + u',' + user + u',' + now + u',' + user + u',' + now + u')');
}

QString ItemMasterUpload::closingNote() const
{
    if (leftAsTheyAre_ == 0)
        return QString();
    return QStringLiteral("%1 item code(s) of the sheet were already in the item master and were left as they are.")
        .arg(leftAsTheyAre_);
}
