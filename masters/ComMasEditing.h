#pragma once

#include <QString>
#include <functional>

// What the grid master does with the keys typed and the texts searched, apart
// from the grid itself.

// Whether a typed character may go into a cell of a field of that type: number
// fields take digits, "-", "." and Backspace; date-time fields digits, "/" and
// Backspace; text fields refuse the apostrophe and the double quote. Esc always passes.
bool comMasKeyPasses(int fieldType, int keyAscii);

// Find does not search a group column (Ct_Code), a report flag or a show flag: it
// selects the column.
bool comMasFindSelectsColumn(const QString &fieldName);

// The first row from `fromRow` on whose cell text holds the text, in any case;
// -1 when none does.
int comMasFindRow(int rowCount, int fromRow, const QString &text, const std::function<QString(int row)> &cellText);
