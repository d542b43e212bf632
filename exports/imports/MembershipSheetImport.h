#pragma once

#include "exports/imports/SheetImport.h"

#include <QHash>
#include <QStringList>

// The membership register: one row a member, into membershipentry. A member is
// found by the membership key made from "Membership No" and updated, or added;
// a second row of one key updates the row the first wrote. The types, areas,
// cities, blood groups and trade categories are looked up by name in their
// lists (0 when none matches). Most columns are found by their headings, the
// education, company, office address, area, city, pincode and phones by position.
class MembershipSheetImport : public SheetImport {
public:
    QString sheetRefusal(const SheetShape &sheet) const override;
    // Its first column is no key: every row with something in it is handled.
    bool passesOverEmptyFirstCell() const override { return false; }
    void check(RowCheck &check, int index) override;
    void write(Connection &year, int index) override;

    // "AB-1234": the receipt part " AB" and the key "1234" (at most as many
    // characters after the "-" as its place in the number with a blank in front);
    // a number without "-" is its own key with a blank on either side.
    struct MembershipNo {
        QString receipt, key;
    };
    static MembershipNo membershipNo(const QString &number);

private:
    long long lookUp(Connection &year, const QString &table, const QString &column, const QString &value);

    // A column's value as the statements write it.
    struct Value {
        QString column;
        QString sql;
        QString sqlOnInsert;  // where the insert writes another value (Null for an empty cell)
    };
    struct Member {
        QString key;
        std::vector<Value> values;  // every column after the key, in the table's order
    };
    std::vector<Member> rows_;
    QHash<QString, long long> found_;
};

// Runs the import on a sheet opened, as the import window runs its own.
ImportOutcome Import_Membership_Sheet(Connection &year, const SheetReader &sheet, const ImportProgress &progress = {});
