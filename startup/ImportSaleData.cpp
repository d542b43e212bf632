/*
 * Asks for a ledger through the lookup window, keeps its id in ImportParty and opens the import
 * window. Both globals are set before the opener is called, and a pick that gives no number stops
 * short of it.
 */
#include "ImportSaleData.h"

#include "common/Globals.h"
#include "lookup/LookupHandover.h"
#include "platform/db/SqlText.h"
#include "startup/WindowOpeners.h"


void Import_Sale_Data()
{
    LookupRequest request;
    request.connection = QStringLiteral("MainConn");
    request.query = QStringLiteral("SELECT master.Autotrno,master.Ac_Code as 'Ac Code',master.Ac_Name 'Ac Name',F_City,"
                               "c.CT_NAME as `Account Type` From master inner join ")
                + SqlText::identifier(MasterDbName)
                + QStringLiteral(".category  c on master.CT_CODE = c.AutoTrNo");
    request.keyColumn = QStringLiteral("Autotrno");
    request.title = QStringLiteral("    L E D G E R   M A S T E R   H E L P     ");
    request.mode = 1;
    const std::optional<LookupPick> pick = openLookup(request, TheMainWindow);
    if (!pick) {
        ImportParty = 0;
        return;
    }
    // Ledger ids are whole numbers of any size; a value that is no number picks nothing.
    bool ok = false;
    // Spaces around the id are trimmed off first. Text such as 12A fails the conversion and leaves
    // by the same way as a cancelled pick.
    ImportParty = pick->result.trimmed().toLong(&ok);
    if (!ok) {
        ImportParty = 0;
        return;
    }
    ReportPurpose = QStringLiteral("SaleRegister");
    WindowOpeners::opener(QStringLiteral("frmImportData"))();
}
