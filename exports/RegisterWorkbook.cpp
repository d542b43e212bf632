/*
 * Produces the purchase, RCM and sale registers from one table of variants, looked up by repSub.
 * Each variant holds its SQL in two pieces, and query() puts the mark's pattern and the period
 * between them. The three statements return the same field names, which lets layout() describe a
 * single sheet for all of them. The caller should pass the same repSub to both functions, since
 * title, file name and document word come from the variant too.
 */
#include "RegisterWorkbook.h"

#include "LayoutParts.h"

#include "platform/db/SqlText.h"

namespace RegisterWorkbook {

namespace {

struct Variant {
    int repSub;
    const char *title;
    const char *filePrefix;
    const char *document;  // the word for the documents its rows list
    const char *head;  // up to the mark's pattern; "{cess}" stands for the bill's cess
    const char *tail;
};

// Differences between the tables are settled in the SQL: the purchase register returns PartyBillNo
// as BILLNO, and RCM supplies 0 for the other amount and the cess. A new variant must alias its
// ledger P for the cess expression, end its head after "like " and begin its tail with a space,
// because the pieces are joined as they stand.
const Variant Variants[] = {
    {1, "Purchase Register From ", "Purchase ", "supplier's bill",
     "SELECT m.GSTNO,case when (consignee is null or Consignee='') then m.ac_name else Consignee end as PARTYNAME1,"
     "P.AUTOTRNO,PartyBillNo as BILLNO,BILLDATE,M.AC_NAME AS PARTYNAME,AMOUNT,TAXAMT,OTHERAMOUNT,NETAMOUNT,"
     "M1.BRANCHSTR,M1.AC_NAME,TaxAmt1,TaxAmt2,TaxAmt3,{cess}  as TaxAmt6 FROM PUR_MAST P INNER JOIN "
     "MASTER M ON M.AUTOTRNO=P.PARTYAUTO inner JOIN MASTER M1 ON M1.AUTOTRNO=P.ACAUTO Where M1.branchstr like ",
     " ORDER BY BILLDATE,PARTYAUTO;"},
    {7, "RCM Register From ", "RCM ", "voucher",
     "SELECT m.GSTNO,M1.AC_NAME as PARTYNAME1,P.AUTOTRNO,BILLNO,BILLDATE,M.AC_NAME AS PARTYNAME,AMOUNT,TAXAMT,"
     "0 as OTHERAMOUNT,NETAMOUNT,M1.BRANCHSTR,M1.AC_NAME,TaxAmt1,TaxAmt2,TaxAmt3,0 as TaxAmt6 FROM PurMast P INNER "
     "JOIN MASTER M ON M.AUTOTRNO=P.PARTYAUTO inner JOIN MASTER M1 ON M1.AUTOTRNO=P.ACAUTO Where M1.branchstr like ",
     "  ORDER BY BillDate,BillNo"},
    {2, "Sale Register From ", "Sale ", "invoice",
     "SELECT m.GSTNO,case when (consignee is null or Consignee='') then m.ac_name else Consignee end as PARTYNAME1,"
     "P.AUTOTRNO,BILLNO,BILLDATE,M.AC_NAME AS PARTYNAME,AMOUNT,TAXAMT,OTHERAMOUNT,NETAMOUNT,M1.BRANCHSTR,M1.AC_NAME,"
     "TaxAmt1,TaxAmt2,TaxAmt3,{cess}  as TaxAmt6 FROM INV_MAST P INNER JOIN MASTER M ON "
     "M.AUTOTRNO=P.PARTYAUTO inner JOIN MASTER M1 ON M1.AUTOTRNO=P.ACAUTO Where M1.branchstr like ",
     "  ORDER BY BillDate,BILLNO;"},
};

// Points into the constant table, so the result stays valid; an unknown repSub gives nullptr,
// which callers must check.
const Variant *variant(int repSub)
{
    for (const Variant &v : Variants)
        if (v.repSub == repSub)
            return &v;
    return nullptr;
}

ColumnLayout text(const char *header, double width, const char *field)
{
    ColumnLayout c;
    c.header = QString::fromLatin1(header);
    c.width = width;
    c.field = QString::fromLatin1(field);
    return c;
}

ColumnLayout date(const char *header, double width, const char *field)
{
    ColumnLayout c = text(header, width, field);
    c.kind = ColumnKind::Date;
    return c;
}

ColumnLayout number(const char *header, double width, const char *field)
{
    ColumnLayout c;
    c.header = QString::fromLatin1(header);
    c.width = width;
    c.kind = ColumnKind::Number;
    c.field = QString::fromLatin1(field);
    return c;
}

}  // namespace

bool hasRegister(int repSub) { return variant(repSub) != nullptr; }

// An unknown repSub gives an empty string. Otherwise the order is head, pattern, both dates, tail,
// so the dates are still part of the WHERE clause and the tail's ORDER BY comes last. A head
// without "{cess}", such as RCM's, passes through the replacement unchanged.
QString query(int repSub, const QString &mark, const QDate &from, const QDate &to)
{
    const Variant *v = variant(repSub);
    if (!v)
        return {};
    // The mark is matched as itself: a mark that is a wildcard or a quote selects
    // only the ledgers that carry it.
    return QString::fromLatin1(v->head).replace(QStringLiteral("{cess}"), LayoutParts::cess(QStringLiteral("P")))
           + SqlText::like(u"%", mark, u"%") + QStringLiteral(" And Billdate >= ")
           + SqlText::date(from) + QStringLiteral(" and Billdate <= ") + SqlText::date(to)
           + QString::fromLatin1(v->tail);
}

WorkbookLayout layout(int repSub, const QString &company, const QString &gstin, const QDate &from, const QDate &to,
                      const QString &query)
{
    const Variant *v = variant(repSub);
    // For an unknown repSub the book gets no register sheet and an empty file name.
    if (!v)
        return WorkbookLayout::forPeriod(company, gstin, from, to, QString());
    WorkbookLayout book = WorkbookLayout::forPeriod(
        company, gstin, from, to, QString::fromLatin1(v->filePrefix) + to.toString(QStringLiteral("dd-MM-yyyy")));

    SheetLayout s;
    s.name = QStringLiteral("B2B Register");
    s.lastColumn = QStringLiteral("K");
    s.title = QString::fromLatin1(v->title);
    s.gstinRow = true;
    // Position fixes the letter: the amounts run from E to K, which the formats and totals below
    // rely on. A Null in the taxable, other or net amount stops the export, while one in a tax
    // column counts 0.
    s.columns = {
        text("Invoice No", 13, "BillNo"),
        date("Invoice Date", 12, "BillDate"),
        text("Party Name", 30, "PartyName1"),
        text("GST No", 15, "GSTNo"),
        number("Taxable Amount", 12, "Amount"),
        LayoutParts::tax("CGST", 12, "TaxAmt1"),
        LayoutParts::tax("SGST", 12, "TaxAmt2"),
        LayoutParts::tax("IGST", 10, "TaxAmt3"),
        LayoutParts::tax("CESS", 8, "TaxAmt6"),
        number("Other Amt", 8, "OtherAMount"),
        number("Net Amount", 12, "NetAmount"),
    };
    s.dataFontColumn = QStringLiteral("J");
    s.numberFormats = {{QStringLiteral("E"), QStringLiteral("K"), 5}};
    // With eight bills in rows 5 to 12, the total in row 13 reads "=SUM(e5:e12)" for the first of
    // these.
    s.totalColumns = {"e", "f", "g", "h", "i", "j", "k"};
    s.query = query;
    // Lets the message about a Null amount name the bill by number and date, so the query must
    // return both fields.
    s.document = LayoutParts::document(v->document, "BillNo", "BillDate");
    book.sheets.push_back(s);
    return book;
}

}  // namespace RegisterWorkbook
