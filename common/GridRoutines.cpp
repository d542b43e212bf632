#include "GridRoutines.h"

#include "platform/MessageLayer.h"
#include "platform/controls/CellArray.h"

bool Chk_Duplicate_Item(const CellArray &cells, int column, const QString &value, int skipRow,
                        const QString &shownName)
{
    const QString wanted = value.trimmed().toUpper();
    for (int r = 0; r < cells.rowCount(); ++r) {
        if (r == skipRow)
            continue;
        if (cells.value(r, column).toString().trimmed().toUpper() == wanted) {
            msgBox(shownName + QStringLiteral(" Is Being Duplicated"), Msg::Critical, QStringLiteral("Duplication Error.."));
            return true;
        }
    }
    return false;
}
