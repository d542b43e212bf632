/*
 * Completes despatch rows from a sheet in two passes over its rows. check reads one sheet row into
 * rows_ at the row's index, and write later takes the entry at that index to the database, so
 * write needs check to have handled the index before it. sheetRefusal tests the headings and the
 * width that check relies on for finding its cells.
 */
#include "DespatchSheetImport.h"

#include "common/ItemRules.h"
#include "platform/db/Connection.h"
#include "platform/db/SqlText.h"

namespace {

// Column 3 the item's description, column 12 the delivery order number; the
// rest by their headings.
constexpr int DescriptionColumn = 2, DoNoColumn = 11;
// Each text serves both as the heading looked up in the sheet and as the name given to check.text,
// so changing one changes which column is read.
const QString Shipment = QStringLiteral("SHIPMENT");
const QString ServiceEntry = QStringLiteral("SERVICE ENTRY");
const QString ShipTo = QStringLiteral("SHIP TO PARTY");

}  // namespace

QString DespatchSheetImport::sheetRefusal(const SheetShape &sheet) const
{
    QStringList missing;
    // Absent headings are gathered first, so one message names them all. The join text closes and
    // reopens the quotes: without the first and third it reads "SHIPMENT", "SHIP TO PARTY".
    for (const QString &heading : {Shipment, ServiceEntry, ShipTo})
        if (sheet.headings.position(heading) < 0)
            missing << heading;
    QStringList says;
    if (!missing.isEmpty())
        says << QStringLiteral("The despatch sheet has no column headed \"%1\".").arg(missing.join(QStringLiteral("\", \"")));
    // DoNoColumn counts from 0, so 12 columns are needed; a sheet of 11 is told "column 12; it has
    // 11 columns".
    if (sheet.columns < DoNoColumn + 1)
        says << QStringLiteral("The despatch sheet needs the delivery order number in column %1; it has %2 columns.")
                    .arg(DoNoColumn + 1)
                    .arg(sheet.columns);
    return says.join(u'\n');
}

void DespatchSheetImport::check(RowCheck &check, int index)
{
    using Trim = RowCheck::Trim;
    const SheetHeadings &headings = check.row().headings();
    const QString table = QStringLiteral("DespatchEntry");
    Despatch d;
    // The order number is only compared with DoNo, never stored, so it is read straight from the
    // cell; the texts below are named with the field write puts them in.
    d.doNo = check.row().cell(DoNoColumn).toText().trimmed();
    d.description = check.text(DescriptionColumn, QStringLiteral("ItemMaster"), QStringLiteral("ItemDesc"),
                                QStringLiteral("Item description"), Trim::Yes);
    d.shipment = check.text(headings.position(Shipment), table, QStringLiteral("ShipmentNo"), Shipment, Trim::Yes);
    d.challan = check.text(headings.position(ServiceEntry), table, QStringLiteral("ChallanNo"), ServiceEntry, Trim::Yes);
    d.shipTo = check.text(headings.position(ShipTo), table, QStringLiteral("ShipToParty"), ShipTo, Trim::Yes);
    // A row that completes a despatch row names its item: an empty description
    // would add an item without a name.
    if (!d.doNo.isEmpty() && d.description.isEmpty()
        && !check.year().scalar(QStringLiteral("Select Autotrno from DespatchEntry where DoNo = ") + SqlText::quote(d.doNo)
                                + QStringLiteral(" limit 1"))
                .isNull())
        check.refuse(QStringLiteral("the item description of delivery order %1 is empty").arg(d.doNo));
    // Index 4 on an empty list makes five entries. Those not filled by a check keep an empty doNo,
    // which write passes over.
    if (size_t(index) >= rows_.size())
        rows_.resize(size_t(index) + 1);
    rows_[size_t(index)] = d;
}

void DespatchSheetImport::startWriting(DocumentSave &save)
{
    // An item added here is added under the lock every writer of an item takes.
    ItemRules::lockItems(save);
}

void DespatchSheetImport::write(Connection &year, int index)
{
    const Despatch &d = rows_.at(size_t(index));
    // A row without an order number completes no despatch row, not one whose
    // number was left empty.
    if (d.doNo.isEmpty())
        return;
    // Of several despatch rows of one number, the first is completed.
    const DbValue despatch = year.scalar(QStringLiteral("Select Autotrno from DespatchEntry where DoNo = ")
                                         + SqlText::quote(d.doNo) + QStringLiteral(" order by Autotrno limit 1"));
    // Leaving here, before the item is looked up, keeps a sheet row without a despatch row from
    // adding an item.
    if (despatch.isNull())
        return;
    const QString description = SqlText::quote(d.description);
    const DbValue found = year.scalar(QStringLiteral("Select Autotrno from ItemMaster where ItemDesc = ") + description
                                      + QStringLiteral(" order by Autotrno limit 1"));
    long long item = found.isNull() ? 0 : found.toLongLong();
    if (item == 0) {
        year.execute(QStringLiteral("Insert into ItemMaster(ItemDesc) values (") + description + u')');
        // The id is read before any other statement runs. A later sheet row with the same
        // description finds this item by the query above.
        item = year.lastInsertId();
    }
    // Autotrno limits the update to the one row found. When two sheet rows carry the same number,
    // the later one overwrites all four fields.
    year.execute(QStringLiteral("Update DespatchEntry set ShipmentNo = ") + SqlText::quote(d.shipment)
                 + QStringLiteral(", ChallanNo = ") + SqlText::quote(d.challan) + QStringLiteral(", ShipToParty = ")
                 + SqlText::quote(d.shipTo) + QStringLiteral(", ItemAuto = ") + QString::number(item)
                 + QStringLiteral(" where Autotrno = ") + despatch.toString());
}

ImportOutcome Import_Despatch_Sheet(Connection &year, const SheetReader &sheet, const ImportProgress &progress)
{
    // A new object for each run, so rows_ starts empty.
    DespatchSheetImport import;
    return runSheetImport(year, sheet, import, progress);
}
