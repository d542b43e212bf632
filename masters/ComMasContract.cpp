#include "ComMasContract.h"

#include "common/Globals.h"
#include "masters/DatabaseWords.h"

ComMasInputs ComMasInputs::fromHandOver()
{
    ComMasInputs in;
    in.comTable = ComTable;
    in.gridSql = GridSql;
    in.comConn = ComConn;
    in.comKey = ComKey;
    in.comCheckCol = ComCheckCol;
    in.reportName = ReportName;
    return in;
}

void handBackComMas(bool leftByExit)
{
    ComKey.clear();
    ComConn.clear();
    if (leftByExit)
        ComCheckCol = 0;
}

QString comMasTitle(const ComMasInputs &in)
{
    if (in.comTable == QLatin1String("ItemMaster"))
        return QStringLiteral("Item Master");
    if (in.comTable == QLatin1String("INVTAX"))
        return QStringLiteral("Other Tax Master");
    const QString upper = in.comTable.toUpper();
    if (upper == QLatin1String("STATION"))
        return QStringLiteral("Station Master");
    if (upper == QLatin1String("DISPATCH"))
        return QStringLiteral("Dispatch Master");
    // The balance update's entry hands over no title; a report name left over
    // from another window would name the wrong thing.
    if (isBalanceGrid(in.comTable))
        return QStringLiteral("Multiple Balance Update");
    return in.reportName;
}

ComMasConnection comMasReadConnection(const ComMasInputs &in)
{
    if (in.comKey.isEmpty())
        return in.reportName == QLatin1String("City Master") ? ComMasConnection::Master : ComMasConnection::Year;
    if (in.comKey == masterDatabaseWord())
        return ComMasConnection::Master;
    if (in.reportName == QLatin1String("station Master") || in.reportName == QLatin1String("disptach Master"))
        return ComMasConnection::Master;
    // "Unit Master" and "Master" read the year database; so does any other title
    // handed over with a key word, the year being the usual home of a grid's table.
    return ComMasConnection::Year;
}

ComMasConnection comMasWriteConnection(const ComMasInputs &in)
{
    return in.comConn == masterDatabaseWord() ? ComMasConnection::Master : ComMasConnection::Year;
}

Connection &connectionFor(ComMasConnection which, Connection &master, Connection &year)
{
    return which == ComMasConnection::Master ? master : year;
}
