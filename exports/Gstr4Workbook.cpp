#include "Gstr4Workbook.h"

#include "LayoutParts.h"

#include "platform/db/SqlText.h"

namespace Gstr4Workbook {

QString b2bQuery(const QString &compState, const QDate &from, const QDate &to)
{
    // The home state is the company master's text: a literal like any other.
    return QStringLiteral(" SELECT billtype,MASTER.GSTNO,PartyBILLNO, Billdate, Pur_MAST.NETAMOUNT , ifnull(F_State,")
           + SqlText::quote(compState)
           + QStringLiteral(")  as F_State,'N' as ReverseCharge,'Regular' as InvoiceType,taxper,Sum(TaxableAmt) as "
                            "TaxableAmt,Sum(Pur_Sub.TaxAmt3) as IGST,Sum(Pur_Sub.TaxAmt1) as CGST,Sum(Pur_Sub.TaxAmt2) as "
                            "SGST,Sum(Pur_Sub.TaxAmt4 + Pur_Sub.TaxAmt5) AS CessAmount  FROM PUR_MAST INNER JOIN PUR_SUB "
                            "ON PUR_SUB.MAINAUTO=PUR_MAST.AUTOTRNO INNER JOIN MASTER ON "
                            "MASTER.AUTOTRNO=PUR_MAST.PARTYAUTO   Where EntryMode=1 and TranMode=1 and ")
           + LayoutParts::period(QStringLiteral("billdate"), from, to)
           + QStringLiteral("  group by Pur_Mast.Autotrno,TaxPer  order by BillDate,BillNo");
}

QString annualQuery(const QDate &from, const QDate &to)
{
    return QStringLiteral(" SELECT if(left(MASTER.GSTNO,2)=24,'Intra - State','Inter-State') as SupplyType, "
                          "MASTER.GSTNO,master.ac_Name as PartyName,ifnull(F_State,'24-GUJARAT') as F_State,taxper,"
                          "Sum(TaxableAmt) as TaxableAmt,Sum(Pur_Sub.TaxAmt4 +Pur_Sub.TaxAmt5 )  AS CessAmount,"
                          "Sum(Pur_Sub.TaxAmt1) as CGST,Sum(Pur_Sub.TaxAmt2) as SGST,Sum(Pur_Sub.TaxAmt3) as IGST   "
                          "FROM pur_MAST INNER JOIN pur_SUB ON pur_SUB.MAINAUTO=pur_MAST.AUTOTRNO INNER JOIN MASTER ON "
                          "MASTER.AUTOTRNO=pur_MAST.PARTYAUTO Where MASTER.GSTNO > '' and ")
           + LayoutParts::period(QStringLiteral("billdate"), from, to)
           + QStringLiteral("  group by pur_Mast.PartyAuto,TaxPer Order  by MASTER.GSTNO, taxper");
}

}  // namespace Gstr4Workbook
