#pragma once

#include <QString>
#include <optional>

// How a text put into a cell is taken, as the spreadsheet takes typed input.
namespace TypedEntry {

// The number a text stands for when it is a plain decimal number ("12", "-3.5",
// "1234.50"), to be stored as that number; none when it stays text. A text whose
// digits begin with a needless zero ("0402", a bill number) or that has more than
// fifteen digits (a GSTIN of digits, an account number) stays text, so nothing of
// it is lost; so do dates, codes with dashes ("12-3") and anything else.
std::optional<double> numberOf(const QString &text);

// The number at the start of a text, blanks around it ignored: "12.5 kg" is 12.5,
// a text that does not begin with a number 0. The amounts of a query are read so.
double leadingNumber(const QString &text);

}  // namespace TypedEntry
