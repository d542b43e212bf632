#pragma once

#include "common/YearContext.h"
#include "exports/imports/SheetImport.h"
#include "platform/Decimal.h"
#include "platform/db/DbValue.h"

#include <QDate>
#include <QHash>
#include <optional>

struct TradingKind;

// "Import Sale Data": a sale register, one row a bill (bill number, bill date,
// item code, amount with tax), into the year's sales invoices. Every imported
// bill is a cash sale (party the cash ledger) to the ledger picked at the entry,
// bill type 2 ("Taxable"), with at most one line: quantity 1 at the amount, its
// tax split out of the amount at the item's tax form. A number new to the year
// becomes a new bill; a bill the import made before is worked out again from the
// row. Each bill is saved as the sales window saves it: numbered, posted to the
// ledgers, the item's stock and the outstanding bills, all inside the sheet's
// unit of work; a bill worked out again has its old posting taken off first.
class SaleRegisterImport : public SheetImport {
public:
    // The year as the operator works in it, and the ledger picked at the entry.
    SaleRegisterImport(const YearContext &context, long importParty)
        : context_(context), importParty_(importParty) {}

    QString refusalBeforeOpening(Connection &year) const override;
    QString sheetRefusal(const SheetShape &sheet) const override;
    void check(RowCheck &check, int index) override;
    void write(Connection &year, int index) override;

    // The figures of one row: the tax split out of the amount A at the form's total
    // rate, its first part at the form's first rate, the second what remains.
    struct Split {
        Decimal taxAmt, amount, rate, taxAmt1, taxAmt2;
    };
    static Split split(const Decimal &withTax, const Decimal &totPer, const Decimal &tper1);

    // The sales kind the imported bills are saved as: the tax-inclusive sales
    // invoice of the VAT period, its lines taxed by the split above.
    static const TradingKind &kind();

    // The tax form of an item (FormMast), as its line stores it.
    struct Form {
        long long id = 0;
        Decimal totPer, tper1, tper2;
    };
    struct Row {
        QString billNo;
        QDate billDate;
        QString itemCode;  // empty: the bill has no line
        long long itemAuto = 0, unitAuto = 0;
        Form form;
        Decimal withTax;  // A
    };

private:
    // What the year holds under a bill number: nothing, a bill the import made
    // (its id and its line, if any), or another document's bill.
    struct StoredBill {
        long long id = 0;
        long long lineId = 0;
        bool madeByImport = false;
        bool toAnotherLedger = false;  // an imported bill, to a ledger other than the one picked
        bool inEdit = false;  // held by a live workstation's edit
        QDate date;
    };
    std::optional<StoredBill> storedBill(Connection &year, const QString &billNo, bool forUpdate) const;
    bool importedCashBill(const DbValue &entryMode, const DbValue &billType, const DbValue &party, long long lines) const;

    YearContext context_;
    long importParty_;
    std::vector<Row> rows_;
    // The sheet row that first carried each bill number (in the server's sense of
    // equal: letter case and trailing blanks do not count).
    QHash<QString, int> firstRowOfBill_;
    struct ItemFound {
        long long id = 0, unitAuto = 0, taxAuto = 0;
        std::optional<Form> form;
        bool unitStored = false;  // its unit (if any) is in the units
    };
    QHash<QString, std::optional<ItemFound>> items_;
};
