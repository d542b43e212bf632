#pragma once

#include "exports/imports/SheetImport.h"

// "Import Master": a list of ledgers, one row each (code, name, address lines 1
// and 2, city, e-mail, mobile, phone, GST number), into the year's Master. Empty
// mobile and phone cells store '0', an empty GST number the empty text. A
// ledger is found by its code or made under it; its name, address, contacts and
// GST number are written. A new ledger becomes a receivable of group 4 (type 'R',
// no opening date, status 'Company', Hide_Change 2); an existing one keeps its
// group, type, opening date, status, hide flag and balances.
class LedgerMasterImport : public SheetImport {
public:
    // A sheet whose first row does not head the ledger layout's nine columns is
    // refused before anything is written ("Please Arrange Data Field", with the
    // headings it wants).
    QString sheetRefusal(const SheetShape &sheet) const override;
    void check(RowCheck &check, int index) override;
    void startWriting(DocumentSave &save) override;
    void write(Connection &year, int index) override;

    struct Ledger {
        QString code, name, address1, address2, city, email, mobile, phone, gstNo;
    };

private:
    std::vector<Ledger> rows_;
};
