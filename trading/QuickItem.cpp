/*
 * Turns an item typed in a quick frame into one ITEMMASTER row. The frame's gstSlabs flag decides
 * together which codes the tax box takes, which list it offers and which column gets the id. The
 * save checks the texts, locks the items, checks the code, takes the unit and tax rows, then
 * inserts.
 */
#include "trading/QuickItem.h"

#include "common/DocumentSave.h"
#include "common/NamedRows.h"
#include "common/StoreSteps.h"
#include "common/TextLimits.h"
#include "platform/db/Connection.h"
#include "platform/db/SqlText.h"

namespace QuickItem {

ItemRules::CodeKind taxKind(const QuickItemFrame &frame)
{
    return frame.gstSlabs ? ItemRules::CodeKind::GstSlab : ItemRules::CodeKind::AnyForm;
}

QString taxColumn(const QuickItemFrame &frame)
{
    return frame.gstSlabs ? QStringLiteral("GSTAuto") : QStringLiteral("TAXAUTO");
}

QString unitListQuery()
{
    return QStringLiteral("select Code,Name,AUTOTRNO from UnitMast order by Code");
}

QString taxListQuery(const QuickItemFrame &frame)
{
    // Both lists keep four columns in the same order, the rate third; the slab list takes only
    // rows with ExciseFlg 0.
    if (frame.gstSlabs)
        return QStringLiteral("select Code,Name,TPer3,AUTOTRNO from FormMast Where ExciseFlg=0 order by Code");
    return QStringLiteral("select Code,Name,tot_Per,AUTOTRNO from FormMast order by Code");
}

QString insert(const QuickItemFrame &frame, const Item &item)
{
    // With slabs, unit 3 and tax 7, the columns end UNITAUTO,GSTAuto,STKREQ and the values 3,7,1;
    // the two orders must stay in step.
    return QStringLiteral("INSERT INTO ITEMMASTER (ITEMCODE,ITEMDESC,UNITAUTO,") + taxColumn(frame)
           + QStringLiteral(",STKREQ) VALUES(") + SqlText::quote(item.code) + u',' + SqlText::quote(item.description)
           + u',' + QString::number(item.unitId) + u',' + QString::number(item.taxId) + QStringLiteral(",1)");
}

long save(Connection &year, const QuickItemFrame &frame, const Item &item)
{
    long id = 0;
    runDocumentSave(year, [&](DocumentSave &save) {
        // Cleared here too, so a repeated run of this body starts without an earlier id.
        id = 0;
        // The frame's boxes hold no more than the columns; a caller that fills
        // the item otherwise is refused as the frame would be.
        for (const auto &[column, text] : {std::pair{QStringLiteral("ITEMCODE"), item.code},
                                           std::pair{QStringLiteral("ITEMDESC"), item.description}})
            if (const auto why = TextLimits::refusal(year, QStringLiteral("ItemMaster"), column, text))
                throw DocumentRefused(*why);
        // Locked before the clash check, so its answer still holds at the insert.
        ItemRules::lockItems(save);
        if (ItemRules::clash(year, item.code, QString(), 0) == ItemRules::Clash::Code)
            throw DocumentRefused(ItemRules::DuplicateCodeMessage);
        // The unit and the tax code it names, held to the save's end.
        NamedRows::take(year, {{QStringLiteral("UnitMast"), item.unitId, QStringLiteral("Unit Code")},
                               {QStringLiteral("FormMast"), item.taxId, QStringLiteral("Tax Code")}});
        StoreSteps::reached(year, StoreStep::WriteHeader);
        year.execute(insert(frame, item));
        id = long(year.lastInsertId());
    });
    return id;
}

}  // namespace QuickItem
