/*
 * Judges single keystrokes and walks cell texts through a callback, so the grid is never touched
 * and no state is kept.
 */
#include "ComMasEditing.h"

#include "platform/db/FieldTypes.h"

// Each key is judged alone, whatever the cell already holds: "1-.2" passes key by key in a number
// field.
bool comMasKeyPasses(int fieldType, int keyAscii)
{
    const bool digit = keyAscii >= '0' && keyAscii <= '9';
    switch (fieldType) {
    case FieldTypes::Double:
    case FieldTypes::BigInt:
    case FieldTypes::Integer:
        return digit || keyAscii == '-' || keyAscii == '.' || keyAscii == 8 || keyAscii == 27;
    case FieldTypes::DbTimeStamp:
        return digit || keyAscii == '/' || keyAscii == 8 || keyAscii == 27;
    case FieldTypes::VarChar:
        return keyAscii != '\'' && keyAscii != '"';
    default:
        return true;
    }
}

bool comMasFindSelectsColumn(const QString &fieldName)
{
    const QString n = fieldName.toUpper();
    return n == QLatin1String("FD_SHOW") || n == QLatin1String("INREPORT") || n == QLatin1String("CT_CODE");
}

// An empty text is contained in any cell, so it returns the starting row itself.
int comMasFindRow(int rowCount, int fromRow, const QString &text, const std::function<QString(int row)> &cellText)
{
    const QString wanted = text.toUpper();
    for (int r = qMax(fromRow, 0); r < rowCount; ++r)
        if (cellText(r).toUpper().contains(wanted))
            return r;
    return -1;
}
