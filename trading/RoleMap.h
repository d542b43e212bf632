#pragma once

#include <array>
#include <cstddef>
#include <optional>

// What a line cell means to the arithmetic, whatever its column in a window's
// grid. "Keyed" rate and amount are the ones the operator types (Rate and Amount
// where prices are before tax, Rate1 and Amount1 where they include it); "worked"
// ones are the other pair, worked out from the line. Column11 is the cell right of
// the discount: the taxable value before tax, the net amount with tax included.
enum class LineRole {
    RowId,
    MainAuto,
    Item,
    ItemDesc,
    Desc1,
    Mrp,
    Qty,
    Unit,
    KeyedRate,
    KeyedAmount,
    DiscPer,
    Discount,
    Column11,
    TaxCode,
    TaxPer,
    TaxAmt,
    TaxPer1,
    TaxAmt1,
    TaxPer2,
    TaxAmt2,
    TaxPer3,
    TaxAmt3,
    TaxPer4,
    TaxAmt4,
    TaxAmt5,
    Net,
    Taxable,
    WorkedRate,
    WorkedAmount,
    RatePer,  // the quantity a rate is for, where the lines keep one (always 1 once worked)
    Measure,  // a second quantity carried with the line (the URD lines' CMT, CFT)
    Count
};

// The column of each role in a window's line array; -1 where the window has none.
class RoleMap {
public:
    RoleMap() { columns_.fill(-1); }
    RoleMap &set(LineRole role, int column)
    {
        columns_[size_t(role)] = column;
        return *this;
    }
    int column(LineRole role) const { return columns_[size_t(role)]; }
    // The role a column plays; nullopt for a column of none. Column 11 answers its
    // own meaning (Taxable or Net), never Column11.
    std::optional<LineRole> roleAt(int column) const;

private:
    std::array<int, size_t(LineRole::Count)> columns_;
};
