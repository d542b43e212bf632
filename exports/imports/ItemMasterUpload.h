#pragma once

#include "exports/imports/SheetImport.h"

#include "platform/db/DbValue.h"

#include <QHash>

#include <optional>

// "Uplaod Itemmaster": a list of items (code, description, opening rate, a column
// not read, HSN number, GST rate in per cent) into the year's ItemMaster. A code
// not yet there becomes a new item of unit 1 under the operator's name; a code
// already there is left as it is (and counted in the closing message). The GST
// rates 0, 5, 12, 18 and 28 take the year's GST rate of that total; other values
// leave the item without one.
class ItemMasterUpload : public SheetImport {
public:
    explicit ItemMasterUpload(long userId) : userId_(userId) {}

    QString sheetRefusal(const SheetShape &sheet) const override;
    void check(RowCheck &check, int index) override;
    void startWriting(DocumentSave &save) override;
    void write(Connection &year, int index) override;
    QString closingNote() const override;

    struct Item {
        QString code, description, openingRate, hsnNo;
        std::optional<long long> gstRate;  // FormMast.AutoTrNo of the item's GST rate
    };

private:
    long userId_;
    std::vector<Item> rows_;
    // The year's GST rate of each slab total, read once per import.
    QHash<QString, DbValue> rateIds_;
    int leftAsTheyAre_ = 0;
    // The unit a new item takes: 1, or none where the year has no unit 1.
    long long unitAuto_ = 1;
    // The names of the sheet's new codes (in capitals), each with its code.
    QHash<QString, QString> newNames_;
};
