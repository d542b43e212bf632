/*
 * Describes the check list of purchase or sale bills as a query and a sheet layout. The two meet
 * in the column names: whichever bill table is read, the query gives the same names, so one set of
 * columns serves both lists. The same repSub must go to both functions, since it picks the table
 * in one and the title in the other.
 */
#include "CheckListWorkbook.h"

#include "platform/db/SqlText.h"

namespace CheckListWorkbook {

QString query(int repSub, const QString &mark, const QDate &from, const QDate &to, const QString &amount)
{
    // Master is joined twice: m is the bill's account, whose branchstr is searched for the mark,
    // and m1 the party whose name and number are shown. Both are inner joins, so a bill lacking
    // either ledger is left out. PartyBillNo is renamed BillNo to fit the layout.
    const QString head =
        repSub == 1
            ? QStringLiteral(" Select P.Autotrno,PartyBillNo as BillNo,BillDate,m1.ac_Name,m1.vat_No as VatNo,m.Branchstr,"
                             "m1.ac_code,NetAmount From Pur_Mast P Inner Join Master m On M.Autotrno=p.AcAuto Inner Join "
                             "Master m1 On M1.Autotrno=p.PartyAuto ")
            : QStringLiteral(" Select P.Autotrno,BillNo,BillDate,m1.ac_Name,m1.vat_No as VatNo,m.Branchstr,m1.ac_code,"
                             "NetAmount From Inv_Mast P Inner Join Master m On M.Autotrno=p.AcAuto Inner Join Master m1 "
                             "On M1.Autotrno=p.PartyAuto ");
    // The mark compared byte for byte: another workstation's "a" is not this one's "A".
    return head + QStringLiteral(" where BillDate >=") + SqlText::date(from) + QStringLiteral(" And BillDate <")
           + SqlText::date(to.addDays(1)) + QStringLiteral(" and NetAmount >= ") + amount
           + QStringLiteral(" And INSTR(m.branchstr, BINARY ") + SqlText::quote(mark)
           + QStringLiteral(") > 0 Order by BillDate, P.Autotrno");
}

WorkbookLayout layout(int repSub, const QString &company, const QDate &from, const QDate &to, const QString &query)
{
    WorkbookLayout book = WorkbookLayout::forPeriod(company, QString(), from, to,
                                                    QStringLiteral("Purchase") + from.toString(QStringLiteral("dd-MM-yy")));
    SheetLayout s;
    s.name = QStringLiteral("FormWise Register");
    s.lastColumn = QStringLiteral("G");
    s.title = repSub == 1 ? QStringLiteral("Purchase Entry List ") : QStringLiteral("Sale Entry List ");
    s.gstinRow = false;
    // The order fixes the letters A to G that the sum, the formats and the totals below refer to;
    // a column put in between shifts them all. Kharajat is a constant 0, so a bill of 1500 shows
    // 1500, 0 and a net amount of 1500.
    s.columns = {
        {QStringLiteral("Bill No"), 12, ColumnKind::Text, QStringLiteral("BillNo")},
        {QStringLiteral("Bill Date"), 12, ColumnKind::Date, QStringLiteral("BillDate"), QString(), QStringLiteral("dd/mm/yyyy")},
        {QStringLiteral("Party Name"), 45, ColumnKind::Text, QStringLiteral("ac_Name")},
        {QStringLiteral("Tin No"), 20, ColumnKind::Text, QStringLiteral("VatNo")},
        {QStringLiteral("Bill Amount"), 12, ColumnKind::Text, QStringLiteral("NetAmount")},
        {QStringLiteral("Kharajat"), 12, ColumnKind::Constant, QString(), QStringLiteral("0")},
        {QStringLiteral("Net Amount"), 13, ColumnKind::RowSum, QStringLiteral("e:f")},
    };
    s.dataFontColumn = QStringLiteral("G");
    s.numberFormats = {{QStringLiteral("E"), QStringLiteral("G"), 4}};
    s.totalColumns = {"e", "f", "g"};
    s.header.color = CellStyle::rgb(192, 0, 0);
    // The heading cells get a dark red colour and no fill, while the company and title bands are
    // filled light blue.
    s.header.fill.reset();
    s.band.companyFill = CellStyle::rgb(192, 192, 255);
    s.band.titleFill = CellStyle::rgb(192, 192, 255);
    s.query = query;
    book.sheets.push_back(s);
    return book;
}

}  // namespace CheckListWorkbook
