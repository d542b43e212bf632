#include "FormwiseRegisterWorkbook.h"

#include "platform/db/SqlText.h"

namespace FormwiseRegisterWorkbook {

Query query(bool purchase, BillKind kind, const QDate &from, const QDate &to)
{
    Query q;
    q.repPeriod = kind == BillKind::Retail    ? QStringLiteral("  And BillType=1")
                  : kind == BillKind::Taxable ? QStringLiteral("  And BillType=2")
                                              : QString();
    // A purchase shows the supplier's own bill number; a sale its number in our series.
    const QString number = purchase ? QStringLiteral("p.PartyBillno as billno,BillDate")
                                    : QStringLiteral("p.billno,BillDate               ");
    const QString bills = purchase ? QStringLiteral("Pur_Mast") : QStringLiteral("Inv_Mast");
    const QString lines = purchase ? QStringLiteral("Pur_Sub") : QStringLiteral("Inv_Sub");
    q.workSql2 = purchase ? QStringLiteral(" group by F.Autotrno,p.Autotrno order by billdate")
                          : QStringLiteral(" group by F.Autotrno,p.Autotrno order by BillNo,BillDate");
    q.workSql = QStringLiteral(" SELECT p.autotrno,if(m2.ac_name is null,m.ac_name,m2.ac_name) as PartyName,"
                               "if(m2.ac_name is null,m.f_city,m2.f_city) as f_city,")
                + number
                + QStringLiteral(",ps.mainauto,p.netamount,p.taxamt,Sum(ps.amount) as Amount,f.code,f.name,billtype,"
                                 "m.vat_no as Rcno,f.branchstr,0 AS otheramount,sum(ps.taxamt1) as taxamt1,"
                                 "Sum(ps.taxamt2) as taxamt2 from ")
                + bills + QStringLiteral(" p inner join ") + lines
                + QStringLiteral(" ps on p.Autotrno=ps.mainauto Inner join formmast f on f.autotrno=ps.taxauto inner "
                                 "join Master m on m.autotrno =p.PartyAuto left join master m2 on "
                                 "m2.autotrno=p.ConsigneeAuto where BillDate >=")
                + SqlText::date(from) + QStringLiteral(" And BillDate <=") + SqlText::date(to) + q.repPeriod;
    return q;
}

}  // namespace FormwiseRegisterWorkbook
