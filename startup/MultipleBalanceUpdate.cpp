#include "MultipleBalanceUpdate.h"

#include "common/Globals.h"
#include "lookup/LookupKinds.h"
#include "platform/db/Connection.h"
#include "platform/db/SqlText.h"
#include "startup/WindowOpeners.h"

namespace {
const QString GroupKind = QStringLiteral("CATEGORY");
}

QString groupMarksClearSql(const QString &mark)
{
    return LookupKinds::clearMarksStatement(GroupKind, mark);
}

QString ledgerBalancesGridSql(const QString &masterDbName, const QString &mark)
{
    return QStringLiteral("SELECT a.autotrno,c.Ct_Code ,c.Ct_Name,a.Ac_Code, a.Ac_Name,IF(a.op_bal <0,'Cr','Dr'),"
                          "a.op_bal ,cl_bal,a.ADDUSER,a.EDITUSER,a.ADDDATETIME,a.EDITDATETIME  FROM Master AS a "
                          "left outer join ")
           + SqlText::identifier(masterDbName)
           + QStringLiteral(".Category AS c on a.ct_code=c.autotrno  WHERE a.hide_change=0 AND c.branchstr like '%")
           + SqlText::escapeLike(mark) + QStringLiteral("%'  ORDER BY Ac_Code");
}

void Multiple_Balance_Update(Connection &master)
{
    const WindowOpeners::Opener groups = WindowOpeners::opener(QStringLiteral("SelectedHelpXarray"));
    const WindowOpeners::Opener grid = WindowOpeners::opener(QStringLiteral("FrmComMas"));
    if (!groups || !grid) {
        WindowOpeners::notInThisVersion(QStringLiteral("Multiple Balance Update"));
        return;
    }
    master.execute(groupMarksClearSql(SelectionMark));
    HelpKind = GroupKind;
    HelpMode = 2;
    groups();
    if (FormMode == QLatin1String("Cancel"))
        return;
    ComTable = QStringLiteral("master");
    ComConn = QStringLiteral("MainConn");
    GridSql = ledgerBalancesGridSql(MasterDbName, SelectionMark);
    grid();
}
