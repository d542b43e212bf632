/*
 * Clears one workstation's group marks, has the operator mark groups anew, then fills the shared
 * globals from which the balance grid's window is opened.
 */
#include "MultipleBalanceUpdate.h"

#include "common/Globals.h"
#include "lookup/LookupHandover.h"
#include "lookup/LookupKinds.h"
#include "masters/ComMasBalance.h"
#include "platform/db/Connection.h"
#include "startup/WindowOpeners.h"

namespace {
const QString GroupKind = QStringLiteral("CATEGORY");
}

QString groupMarksClearSql(const QString &mark)
{
    return LookupKinds::clearMarksStatement(GroupKind, mark);
}

void Multiple_Balance_Update(Connection &master)
{
    // Must come before the lookup: the grid picks ledgers by mark, so leftover marks would bring
    // in groups not chosen this time.
    master.execute(groupMarksClearSql(SelectionMark));
    LookupRequest groups;
    groups.dialog = LookupDialog::Xarray;
    groups.kind = GroupKind;
    groups.mode = 2;
    // Cancelled: no grid.
    if (!openLookup(groups, TheMainWindow))
        return;
    ComTable = QStringLiteral("master");
    ComConn = QStringLiteral("MainConn");
    GridSql = ComMasBalance::gridSql(MasterDbName, SelectionMark);
    WindowOpeners::opener(QStringLiteral("FrmComMas"))();
}
