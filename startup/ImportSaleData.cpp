#include "ImportSaleData.h"

#include "common/Globals.h"
#include "platform/db/SqlText.h"
#include "startup/WindowOpeners.h"


void Import_Sale_Data()
{
    const WindowOpeners::Opener pick = WindowOpeners::opener(QStringLiteral("SelectedHelpFilter"));
    const WindowOpeners::Opener import = WindowOpeners::opener(QStringLiteral("frmImportData"));
    if (!pick || !import) {
        WindowOpeners::notInThisVersion(QStringLiteral("Import Sale Data"));
        return;
    }
    HelpConnection = QStringLiteral("MainConn");
    HelpQuery = QStringLiteral("SELECT master.Autotrno,master.Ac_Code as 'Ac Code',master.Ac_Name 'Ac Name',F_City,"
                               "c.CT_NAME as `Account Type` From master inner join ")
                + SqlText::identifier(MasterDbName)
                + QStringLiteral(".category  c on master.CT_CODE = c.AutoTrNo");
    HelpKeyColumn = QStringLiteral("Autotrno");
    HelpResult = QStringLiteral("    L E D G E R   M A S T E R   H E L P     ");
    HelpMode = 1;
    HelpKind = QStringLiteral("HELPGRID");
    pick();
    if (HelpResult.isEmpty()) {
        ImportParty = 0;
        return;
    }
    // Ledger ids are whole numbers of any size; a value that is no number picks nothing.
    bool ok = false;
    ImportParty = HelpResult.trimmed().toLong(&ok);
    if (!ok) {
        ImportParty = 0;
        return;
    }
    ReportPurpose = QStringLiteral("SaleRegister");
    import();
}
