/*
 * Opens the generic grid master for one table after another by filling shared globals that
 * describe the table, its connection and its query. Each menu function sets them first and shows
 * the window last, so a new entry must have everything it relies on in place before the show call.
 */
#include "ComMasOpeners.h"

#include "common/FormState.h"
#include "common/Globals.h"
#include "masters/ComMasEditing.h"
#include "masters/FrmComMas.h"
#include "platform/MessageLayer.h"

namespace {

// The query's first column must be the row key, since the save reads it from column 0. The table's
// spelling matters too, as several layouts are chosen by an exact match.
void setContract(const QString &table, const QString &conn, const QString &sql)
{
    ComTable = table;
    ComConn = conn;
    GridSql = sql;
}


}  // namespace

void mnuCityMaster_Click()
{
    setContract(QStringLiteral("CITYMASTER"), QStringLiteral("Conn"), QStringLiteral("Select * from CITYMASTER order by Autotrno"));
    ReportName = QStringLiteral("City Master");
    showComMasWindow();
    // Reached only once the modal window has closed, so the name stays set while it is open.
    ReportName.clear();
}

void narrmnu_Click()
{
    setContract(QStringLiteral("Descrip"), QStringLiteral("Conn"),
                QStringLiteral("select Autotrno,fd_Desc,AddUser,addDatetime,edituser,editdatetime from descrip order by autotrno asc"));
    ComKey = QStringLiteral("Conn");
    // Position 1 is fd_Desc, the first column after the key; the save refuses an empty or repeated
    // value in the checked column.
    ComCheckCol = 1;
    ReportName = QStringLiteral("Narration Master");
    showComMasWindow();
}

void mnuLedgerMaster_Click()
{
    // Ledgers whose ct_Code is zero, negative or null do not appear in the grid.
    setContract(QStringLiteral("Master"), QStringLiteral("MainConn"),
                QStringLiteral("Select Autotrno,Ac_Code,Ac_Name,F_City,Ct_Code,Vat_No,CstNo,Op_Bal from Master Where ct_Code > 0 order by Autotrno"));
    ComKey = QStringLiteral("Master");
    ComCheckCol = 1;
    ReportName = QStringLiteral("Master");
    Show_Com_Mas();
}

void mnuStMaster_Click()
{
    setContract(QStringLiteral("station"), QStringLiteral("Conn"), QStringLiteral("Select Autotrno,Name from station order by Name"));
    ComKey = QStringLiteral("stationmaster");
    ComCheckCol = 1;
    ReportName = QStringLiteral("station Master");
    Show_Com_Mas();
}

void mnuDispatch_Click()
{
    setContract(QStringLiteral("dispatch"), QStringLiteral("Conn"), QStringLiteral("Select Autotrno,Name from dispatch order by Name"));
    ComKey = QStringLiteral("dispatchmaster");
    ComCheckCol = 1;
    ReportName = QStringLiteral("disptach Master");
    Show_Com_Mas();
}

void Othertaxmenu_Click()
{
    setContract(QStringLiteral("INVTAX"), QStringLiteral("MainConn"), QStringLiteral("SELECT Autotrno,TAXNAME ,party_autotrno FROM INVTAX"));
    ComKey.clear();
    ComCheckCol = 1;
    showComMasWindow();
}

void MnuUnitMaster_Click()
{
    setContract(QStringLiteral("unitmast"), QStringLiteral("MainConn"), QStringLiteral("Select * from unitmast order by Autotrno"));
    ComKey = QStringLiteral("unitmaster");
    ComCheckCol = 1;
    ReportName = QStringLiteral("Unit Master");
    Show_Com_Mas();
}

void mnuEntryType_Click()
{
    // The order of these columns is what entryTypeLayout counts on: PartyAuto at 3 and AcAuto at 4
    // get the ledger lists.
    setContract(QStringLiteral("EntryType"), QStringLiteral("MainConn"),
                QStringLiteral("Select Autotrno,Srno,Name,PartyAuto,AcAuto From EntryType Order By Autotrno"));
    ReportName = QStringLiteral("Entry Type");
    showComMasWindow();
}

void mnuItemMaster_Click()
{
    setContract(QStringLiteral("ItemMaster"), QStringLiteral("MainConn"),
                QStringLiteral("Select Autotrno,ItemCode,ItemDesc,OpRate,OpQty,OpValue from ItemMaster order by Autotrno"));
    ComCheckCol = 1;
    ReportName = QStringLiteral("ItemMaster");
    Show_Com_Mas();
}
