#pragma once

#include <QString>
#include <compare>
#include <cstdint>
#include <optional>

// What a range format sets on its cells, property by property. A property left
// unset keeps what the cell had; a cell's style is every format that covered it
// merged in the order they were applied, as a spreadsheet keeps them.
struct CellStyle {
    std::optional<bool> bold;
    std::optional<double> size;              // points
    std::optional<std::uint32_t> fontColor;  // 0xRRGGBB
    std::optional<QString> fontName;
    std::optional<std::uint32_t> fill;       // 0xRRGGBB, a solid fill
    std::optional<QString> numberFormat;     // "###0.00", "@", "dd-mmm-yyyy"
    std::optional<bool> borders;             // every edge a thin continuous line

    // This style with the properties other sets.
    CellStyle mergedWith(const CellStyle &other) const;
    bool isDefault() const { return *this == CellStyle(); }

    friend bool operator==(const CellStyle &, const CellStyle &) = default;
    friend bool operator<(const CellStyle &a, const CellStyle &b) { return a.key() < b.key(); }

    // One text per distinct style.
    QString key() const;

    static std::uint32_t rgb(int red, int green, int blue)
    {
        return (std::uint32_t(red) << 16) | (std::uint32_t(green) << 8) | std::uint32_t(blue);
    }
};
