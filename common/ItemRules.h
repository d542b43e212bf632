#pragma once

#include "platform/Decimal.h"

#include <QString>
#include <optional>

class Connection;
class DocumentSave;

// The rules of the item table (ItemMaster of the year database) that need no
// screen: the unit, tax form and GST slab an item names by code, the one code and
// one name per item, and the document lines that keep an item from being deleted.
namespace ItemRules {

// What a code box of the item names: a unit (UnitMast), a tax form of the VAT
// period (FormMast, ExciseFlg 1), a GST slab (FormMast, ExciseFlg 0) or any row
// of FormMast (the VAT windows' line grids list them all).
enum class CodeKind { Unit, TaxForm, GstSlab, AnyForm };

struct CodeRow {
    long id = 0;
    QString code;  // as stored
    QString name;
};

// The row of that kind whose code is the typed code; nothing when there is none
// (an empty code finds nothing). A tax form box never takes a GST slab, nor the
// other way round.
std::optional<CodeRow> findCode(Connection &year, CodeKind kind, const QString &code);

// The F10 lookup of a code box: its query and its title.
QString lookupQuery(CodeKind kind);
QString lookupTitle(CodeKind kind);

// The query that finds the first kind of document line using the item, one word
// a row: "PURCHASE" (purchase bills, and the purchases from unregistered dealers),
// "SALE", "CREDIT", "DEBIT", in that order.
QString deleteGuardQuery(long itemId);
// "Records Are Exits In <word> Entry .... So You Cant Delete This Records..."
QString inUseMessage(const QString &word);

// Takes the named lock on the year's item codes and names for the rest of the
// save: every writer of an item checks its code and name again under it.
void lockItems(DocumentSave &save);

// Said when a code another item holds is saved.
inline const QString DuplicateCodeMessage = QStringLiteral("Duplicate Item Code Not Allowed..Enter Again.......");
inline const QString DuplicateNameMessage = QStringLiteral("Duplicate Item Desc Not Allowed..Enter Again.......");

// Which of the two another item holds (leaving out `exceptId`, 0 none): the
// code first, then the name. The server's collation decides.
enum class Clash { None, Code, Name };
Clash clash(Connection &year, const QString &code, const QString &name, long exceptId);

// An item's opening stock as stored (0 where none is, and for an item not yet
// written), its row locked for the rest of the save. Read before the item's row
// is written, so that its closing stock can follow what the write changed.
struct OpeningStock {
    Decimal qty;
    Decimal value;
};
OpeningStock lockOpeningStock(Connection &year, long itemId);
// Moves the item's closing stock (ClQty, ClValue) by what its stored opening
// stock now stands above `before`, as the ledger master moves a closing balance
// with its opening: relatively, so that the stock other workstations' documents
// moved meanwhile stays in it. Run in the save that wrote the row.
void followOpeningStock(Connection &year, long itemId, const OpeningStock &before);

// The item deleted in one unit of work, under the item lock, unless a document
// line uses it: then nothing is deleted and the word of the first such line's
// document comes back.
std::optional<QString> deleteItem(Connection &year, long itemId);

}  // namespace ItemRules
