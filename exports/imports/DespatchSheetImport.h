#pragma once

#include "exports/imports/SheetImport.h"

// The monthly despatch sheet: completes the despatch rows of the year whose
// delivery order number (column 12) a sheet row carries, the first such row of
// each number, with its shipment, service entry (the challan), ship-to party and
// item; an item is found by its description (column 3) and added with that
// description alone when none has it. A number no despatch row carries, and an
// empty one, change nothing.
class DespatchSheetImport : public SheetImport {
public:
    QString sheetRefusal(const SheetShape &sheet) const override;
    // Its first column is no key: every row with something in it is handled.
    bool passesOverEmptyFirstCell() const override { return false; }
    void check(RowCheck &check, int index) override;
    void startWriting(DocumentSave &save) override;
    void write(Connection &year, int index) override;

    struct Despatch {
        QString doNo, description, shipment, challan, shipTo;
    };

private:
    std::vector<Despatch> rows_;
};

// Runs the import on a sheet read; no mode of the import window runs it.
ImportOutcome Import_Despatch_Sheet(Connection &year, const SheetReader &sheet, const ImportProgress &progress = {});
