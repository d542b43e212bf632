/*
 * Builds the register of bills grouped by tax form. query() gives the bill statement in two
 * halves, cut between its conditions and its grouping, so that registerQuery can put the mark's
 * condition in the gap. formQuery lists the forms with the same mark test, and layout joins the
 * two results into one block of bills per form. Both must be given the same mark, or forms and
 * bills would not match.
 */
#include "FormwiseRegisterWorkbook.h"

#include "LayoutParts.h"

#include "platform/db/SqlText.h"

#include <QRegularExpression>

namespace FormwiseRegisterWorkbook {

Query query(bool purchase, BillKind kind, const QDate &from, const QDate &to)
{
    Query q;
    // Each text begins with And because it is added behind the date conditions. Any other kind
    // leaves it empty and takes in all bill types.
    q.repPeriod = kind == BillKind::Retail    ? QStringLiteral("  And BillType=1")
                  : kind == BillKind::Taxable ? QStringLiteral("  And BillType=2")
                                              : QString();
    // A purchase shows the supplier's own bill number; a sale its number in our series.
    const QString number = purchase ? QStringLiteral("p.PartyBillno as billno,BillDate")
                                    : QStringLiteral("p.billno,BillDate               ");
    const QString bills = purchase ? QStringLiteral("Pur_Mast") : QStringLiteral("Inv_Mast");
    const QString lines = purchase ? QStringLiteral("Pur_Sub") : QStringLiteral("Inv_Sub");
    // One row per form and bill: a bill with lines of 100 and 50 under one form and 30 under
    // another gives two rows, with Amount 150 and 30. netamount and taxamt belong to the whole
    // bill and repeat on both rows, so they must not be added up over the forms.
    q.workSql2 = purchase ? QStringLiteral(" group by F.Autotrno,p.Autotrno order by billdate")
                          : QStringLiteral(" group by F.Autotrno,p.Autotrno order by BillNo,BillDate");
    // The consignee's name and city replace the party's when the bill has one; the left join keeps
    // bills without a consignee. Rcno is the party's number in either case.
    q.workSql = QStringLiteral(" SELECT p.autotrno,if(m2.ac_name is null,m.ac_name,m2.ac_name) as PartyName,"
                               "if(m2.ac_name is null,m.f_city,m2.f_city) as f_city,")
                + number
                + QStringLiteral(",ps.mainauto,p.netamount,p.taxamt,Sum(ps.amount) as Amount,f.code,f.name,f.autotrno as FormAuto,billtype,"
                                 "m.vat_no as Rcno,f.branchstr,0 AS otheramount,sum(ps.taxamt1) as taxamt1,"
                                 "Sum(ps.taxamt2) as taxamt2 from ")
                + bills + QStringLiteral(" p inner join ") + lines
                + QStringLiteral(" ps on p.Autotrno=ps.mainauto Inner join formmast f on f.autotrno=ps.taxauto inner "
                                 "join Master m on m.autotrno =p.PartyAuto left join master m2 on "
                                 "m2.autotrno=p.ConsigneeAuto where BillDate >=")
                + SqlText::date(from) + QStringLiteral(" And BillDate <=") + SqlText::date(to) + q.repPeriod;
    return q;
}

QString formQuery(const QString &mark)
{
    return QStringLiteral("Select Autotrno,Code,Name From FormMast Where FormMast.Branchstr like ")
           + SqlText::like(u"%", mark, u"%");
}

QString registerQuery(const QString &workSql, const QString &workSql2, const QString &mark)
{
    // The forms come as the form query gives them, by their key; within a form the
    // bills keep the order of its own statement.
    QString tail = workSql2;
    // Matches any case and spacing, since the tail is written by hand in lower case; static, so
    // the pattern is compiled once.
    static const QRegularExpression orderBy(QStringLiteral("\\border\\s+by\\s+"),
                                            QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = orderBy.match(tail);
    // capturedEnd() lies just behind "order by ", so " order by billdate" becomes " order by
    // F.Autotrno,billdate": the form sorts first and the bill order holds within it.
    if (m.hasMatch())
        tail.insert(m.capturedEnd(), QStringLiteral("F.Autotrno,"));
    else
        tail += QStringLiteral(" order by F.Autotrno");
    // The condition goes before the tail because SQL wants it ahead of group by. It starts with
    // And, so workSql must end inside its where clause.
    return workSql + QStringLiteral(" And f.Branchstr like ") + SqlText::like(u"%", mark, u"%") + tail;
}

// The net amount is worked out from the row's own figures and not from the bill's netamount, which
// may cover several forms. An Amount of 1000 with TaxAmt1 40 and TaxAmt2 Null gives 1040; Other is
// a constant 0 and has no part in that expression.
WorkbookLayout layout(bool purchase, const QString &company, const QDate &from, const QDate &to,
                      const QString &formQuery, const QString &registerQuery)
{
    WorkbookLayout book = WorkbookLayout::forPeriod(company, QString(), from, to,
                                                    QStringLiteral("FormWise") + from.toString(QStringLiteral("dd-MM-yy")));
    SheetLayout s;
    s.name = QStringLiteral("FormWise Register");
    s.lastColumn = QStringLiteral("J");
    s.title = purchase ? QStringLiteral("FORM 201B (Purchase) From ") : QStringLiteral("FORM 201A (Sale) From ");
    s.gstinRow = false;
    // The bill date a date cell in the short-date form; the value of goods as the
    // server sends it, the two taxes as every register reads a tax (a form's lines
    // without that tax hold Null, which counts 0), the net amount their exact sum
    // with an absent figure 0.
    s.columns = {
        {QStringLiteral("Bill No"), 12, ColumnKind::Text, QStringLiteral("BillNo")},
        {QStringLiteral("Bill Date"), 12, ColumnKind::Date, QStringLiteral("BillDate"), QString(), QStringLiteral("dd/mm/yyyy")},
        {QStringLiteral("Party Name"), 45, ColumnKind::Text, QStringLiteral("PartyName")},
        {QStringLiteral("R.C.No (Tin No.)"), 24, ColumnKind::Text, QStringLiteral("RCNo")},
        {QStringLiteral("HSN NO"), 10, ColumnKind::Constant},
        {QStringLiteral("Value Of Goods"), 12, ColumnKind::Text, QStringLiteral("Amount")},
        LayoutParts::tax("Tax", 12, "TaxAmt1"),
        LayoutParts::tax("Add. Tax", 12, "TaxAmt2"),
        {QStringLiteral("Other"), 12, ColumnKind::Constant, QString(), QStringLiteral("0")},
        {QStringLiteral("Net Amount"), 13, ColumnKind::ExactNullAsZero, QStringLiteral("Amount+TaxAmt1+TaxAmt2")},
    };
    s.dataFontColumn = QStringLiteral("J");
    s.numberFormats = {{QStringLiteral("F"), QStringLiteral("J"), 4}};
    // The letters follow the column order: F is the value of goods, G and H the taxes, I Other and
    // J the net amount.
    s.totalColumns = {"f", "g", "h", "i", "j"};
    s.header.color = CellStyle::rgb(192, 0, 0);
    s.header.fill.reset();
    // Name heads a form's block and FormAuto, the form's key in each bill row, ties the bills to
    // it. This is why registerQuery sorts by F.Autotrno first: the bills of a form then come
    // together.
    s.blocks = BlockSource{formQuery, QStringLiteral("Name"), QStringLiteral("FormAuto"), QString(), QString(),
                           registerQuery};
    book.sheets.push_back(s);
    return book;
}

}  // namespace FormwiseRegisterWorkbook
