/*
 * Decides which keys and finished texts the locate dialog's boxes take: a fixed list settles the
 * type, a record lookup the document type.
 */
#include "LocateChecks.h"

#include "common/RecordLookups.h"
#include "platform/db/Recordset.h"

namespace LocateChecks {

int keyFilter(int boxIndex, int keyAscii)
{
    if (keyAscii == '\'' || keyAscii == '"')
        return 0;
    if (boxIndex == 2 && (keyAscii < '0' || keyAscii > '9'))
        return 0;
    // For example 'b' is 98, and 98 - 97 + 65 gives 66, 'B'.
    if (keyAscii >= 'a' && keyAscii <= 'z')
        return keyAscii - 'a' + 'A';
    return keyAscii;
}

bool typeAccepted(const QString &text)
{
    static const QStringList known = {QStringLiteral("BR"), QStringLiteral("BP"), QStringLiteral("CR"),
                                      QStringLiteral("CP"), QStringLiteral("MJ"), QStringLiteral("SB"),
                                      QStringLiteral("PB"), QStringLiteral("DN"), QStringLiteral("CN"),
                                      QStringLiteral("  ")};
    // The match is exact, so "br" and an empty text are both refused.
    return known.contains(text);
}

bool documentAccepted(Recordset &books, const QString &text)
{
    // An empty box passes without consulting books.
    if (text.isEmpty())
        return true;
    return Find_Record(QStringLiteral("Code"), books, QStringLiteral("S"), text);
}

}  // namespace LocateChecks
