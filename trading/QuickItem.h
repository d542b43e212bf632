#pragma once

#include "common/ItemRules.h"
#include "trading/TradingKind.h"

#include <QString>
#include <optional>

class Connection;

// The rules of the quick item frame (FrameItem) that need no screen: the unit and
// tax code its boxes name, its lists, and the item it writes. The VAT windows'
// tax code is any row of FormMast, written into TaxAuto; the GST windows' a GST
// slab, written into GSTAuto.
namespace QuickItem {

// The item as the frame holds it: the texts as typed, the unit and tax ids (0: none).
struct Item {
    QString code;
    QString description;
    long unitId = 0;
    long taxId = 0;
};

// What the tax code box names, and the item's column it goes into.
ItemRules::CodeKind taxKind(const QuickItemFrame &frame);
QString taxColumn(const QuickItemFrame &frame);

// The F10 lists of the unit and the tax code box: Code, Name, ..., AUTOTRNO.
QString unitListQuery();
QString taxListQuery(const QuickItemFrame &frame);

// The statement that writes the item (STKREQ 1: it takes part in the stock
// reports); every text a literal.
QString insert(const QuickItemFrame &frame, const Item &item);

// Writes it under the item-code lock, the code checked again first (another
// workstation may have made it since the grid asked): answers the new id. A code
// now held by another item is refused (DocumentRefused, the item master's
// duplicate-code message), and so is a unit or tax code no longer stored
// (NamedRows::notStoredWords of "Unit Code" or "Tax Code"), both held to the
// save's end; a failed statement throws the server's error and
// nothing is kept.
long save(Connection &year, const QuickItemFrame &frame, const Item &item);

}  // namespace QuickItem
