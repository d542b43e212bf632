/*
 * Answers the trading report dialog's questions from fixed tables and builds the SQL and formula
 * texts it hands on. A report key leads through layoutOf to a frame name, and focusOrder turns
 * that name into the frame's controls; the same key picks the designer and its field numbers in
 * stockReportOf, formRegisterOf or purSaleKeyOf. The mark statements write a mark into branchstr,
 * and selectionFormula builds the condition that tests for a mark in a report column. Nothing here
 * keeps state between calls, and markEveryRow alone uses a connection.
 */
#include "FrmReportRules.h"

#include "lookup/LookupKinds.h"
#include "platform/DateCheckingObject.h"
#include "platform/db/Connection.h"
#include "platform/db/SqlText.h"
#include "reports/FormulaTexts.h"

namespace FrmReportRules {

namespace {

using V = ValuationFrame;

// The order of rows matters to layoutOf: the first row of a key supplies the fallback frame, and a
// row with repSub 0 matches whatever RepSub is passed, so it would hide later rows of the same
// key. Frame names must be spelled as focusOrder compares them.
const std::vector<ReportKey> Keys = {
    {"GSTReports", 0, "FrameGST", "GST Reports", true, V::None, nullptr},
    {"PurchaseRegister", 1, "frmPurReg", "Purchase Register", true, V::None, nullptr},
    {"PurchaseRegister", 2, "frmPurReg", "Sale Register", true, V::None, nullptr},
    {"PurchaseRegister", 7, "frmPurReg", "RCM Register", true, V::None, nullptr},
    {"PurchaseRegister", 3, "frmPurReg", "Debit Note Register", false, V::None, nullptr},
    {"PurchaseRegister", 4, "frmPurReg", "Credit Note Register", false, V::None, nullptr},
    {"PartywiseMonthlyReport", 5, "frmPurReg", "Partywise Purchase Monthly Report", false, V::None, nullptr},
    {"PartywiseMonthlyReport", 6, "frmPurReg", "Partywise Sale Monthly Report", false, V::None, nullptr},
    {"Sale201ARegister", 0, "frameForm", "FORM 201 A SALE", true, V::None, nullptr},
    {"Purchase201ARegister", 0, "frameForm", "FORM 201 B PURCHASE", true, V::None, nullptr},
    // No workbook exists for the form-wise credit note register: its EXCEL stays hidden.
    {"CreditNoteDetail", 0, "frameForm", "Credit Note Detail", false, V::None, nullptr},
    {"FORM201C", 0, "FrameItemStock", "Form 201 C ", true, V::Shown, nullptr},
    {"PurPartyDet", 0, "FramePurSale", "Partywise Purchase Detail", false, V::None, "Party wise"},
    {"PurPartySumm", 0, "FramePurSale", "Partywise Purchase Summary", false, V::None, "Party wise"},
    {"PurItemDet", 0, "FramePurSale", "Itemwise Purchase Detail", false, V::None, "Item wise"},
    {"PurItemSumm", 0, "FramePurSale", "Itemwise Purchase Summary", false, V::None, "Item wise"},
    {"SalePartyDet", 0, "FramePurSale", "Partywise Sale Detail", false, V::None, "Party wise"},
    {"SalePartySumm", 0, "FramePurSale", "Partywise Sale Summary", false, V::None, "Party wise"},
    {"SaleItemDet", 0, "FramePurSale", "Itemwise Sale Detail", false, V::None, "Item wise"},
    {"SaleItemSumm", 0, "FramePurSale", "Itemwise Sale Summary", false, V::None, "Item wise"},
    {"ItemStkDetail", 0, "FrameItemStock", "Item Stock Detail", false, V::Hidden, nullptr},
    {"ItemStkDetailVal", 0, "FrameItemStock", "Item Stock Detail With Value", false, V::Shown, nullptr},
    {"ItemStkSumm", 0, "FrameItemStock", "Item Stock Summary", false, V::Hidden, nullptr},
    {"ItemStkSummVal", 0, "FrameItemStock", "Item Stock Summary With Value", false, V::Shown, nullptr},
    {"Rojmel", 0, "FrameRojmel", "Daily Account Book", false, V::None, nullptr},
    {"rptDepreciation", 0, "FrameDepri", "Depreciation Report", false, V::None, nullptr},
};

// A null pointer becomes an empty QString, so a row without a party caption reaches KeyLayout as
// "the design caption stays".
QString text(const char *s) { return s ? QString::fromLatin1(s) : QString(); }

// The key's kind of lookup for the table its All marks.
QString kindOfTable(const QString &table)
{
    // Every name other than ItemMaster, in whatever letter case, counts as the party table, so a
    // third table would need its own branch here.
    return table.compare(QLatin1String("ItemMaster"), Qt::CaseInsensitive) == 0 ? QStringLiteral("ItemHelp")
                                                                               : QStringLiteral("PartyHelp");
}

}  // namespace

// Keys is filled during static initialisation, so a static initialiser in another source file must
// not count on its being ready. gstChoices builds its table on the first call and has no such
// limit.
const std::vector<ReportKey> &keyTable() { return Keys; }

// Scans the table for the key, letter case counting, and then for the variant. "PurchaseRegister"
// with RepSub 7 passes the rows for 1 and 2 and returns "RCM Register"; with RepSub 9 no row fits,
// and the frame of the first row, frmPurReg, comes back without a caption.
KeyLayout layoutOf(const QString &reportPurpose, int repSub)
{
    const ReportKey *first = nullptr;
    for (const ReportKey &k : Keys) {
        if (reportPurpose != QLatin1String(k.key))
            continue;
        if (!first)
            first = &k;
        // A row with repSub 0 ignores the argument, so a RepSub left over from another menu entry
        // does no harm to a key without variants.
        if (k.repSub == 0 || k.repSub == repSub)
            return {text(k.frame), text(k.caption), k.excel, k.valuation, text(k.partyCaption)};
    }
    if (!first)
        return {};
    // A variant the key does not know: its frame, the design caption, no workbook.
    return {text(first->frame), QString(), false, first->valuation, text(first->partyCaption)};
}

QStringList focusOrder(const QString &frame)
{
    if (frame == QLatin1String("FrameGST"))
        return {"DTPicker51", "DTPicker52", "OptB2B", "OptB2CDetail", "OptGST1", "HSNSale", "HSNPur", "OptGSTR3b3_1",
                "OptGSTR3b3_2", "OptGSTR2", "OptPurchase1", "OptSale1", "Opt4AB", "Opt4C", "Opt4Summ"};
    if (frame == QLatin1String("frmPurReg"))
        return {"DTPicker1", "DTPicker2", "OptPartyAll", "OptPartySel"};
    if (frame == QLatin1String("FramePurSale"))
        return {"DTPicker9", "DTPicker10", "OptPurAll", "OptPurSel"};
    if (frame == QLatin1String("frameForm"))
        return {"DTPicker3", "DTPicker4", "OptAll", "OptRetail", "OptTaxable", "OptDetail", "OptSummary"};
    // The last three options are listed for all the stock keys, including those whose valuation is
    // Hidden, because the list depends on the frame alone.
    if (frame == QLatin1String("FrameItemStock"))
        return {"DTPicker5", "DTPicker6", "OptItemGrpAll", "OptItemGrpSel", "OptAverage", "optLastPurchase", "optOpRate"};
    if (frame == QLatin1String("FrameRojmel"))
        return {"DTPicker7", "DTPicker8"};
    // FrameDepri ends here too, so an empty list does not mean that the frame is unknown.
    return {};
}

QString removeMarkStatement(const QString &table, const QString &mark)
{
    return LookupKinds::clearMarksStatement(kindOfTable(table), mark);
}

// Builds the text and runs nothing. With the mark 'W1', a branchstr of 'W1W2' becomes 'W2W1', a
// Null becomes 'W1', and 'W2W1' is left unwritten. Only the mark is quoted here; table and only go
// in as SQL text, so only must be a complete condition.
QString markEveryRowStatement(const QString &table, const QString &mark, const QString &only)
{
    // REPLACE takes the mark out as the removal does (letter case counting); the
    // comparison is of bytes, so a row whose mark differs in case or trails blanks
    // is written too.
    const QString m = SqlText::quote(mark);
    // The same expression is the new value and the value compared against, so the test for rows to
    // write cannot drift from what is written.
    const QString marked = QStringLiteral("CONCAT(REPLACE(IFNULL(branchstr,''),") + m + QStringLiteral(",''),") + m + u')';
    // The Null test is needed on its own: comparing a Null with <> gives Null, not true, and such
    // rows would stay unmarked.
    const QString unmarked =
        QStringLiteral("branchstr is null or CAST(branchstr AS BINARY) <> CAST(") + marked + QStringLiteral(" AS BINARY)");
    // Both conditions are bracketed because AND binds tighter than OR; without the brackets, rows
    // outside only would be marked as well.
    return QStringLiteral("update ") + table + QStringLiteral(" set branchstr = ") + marked + QStringLiteral(" where ")
           + (only.isEmpty() ? unmarked : QString(u'(' + only + QStringLiteral(") and (") + unmarked + u')'));
}

void markEveryRow(Connection &connection, const QString &table, const QString &mark, const QString &only)
{
    connection.execute(markEveryRowStatement(table, mark, only));
}

LookupRequest multiSelect(const QString &kind, const QString &query)
{
    LookupRequest r;
    r.kind = kind;
    r.query = query;
    r.connection = QStringLiteral("MainConn");
    r.mode = 3;
    return r;
}

// DISTINCT applies to the whole selected row, not just to the bracketed column.
QString taxFormQuery() { return QStringLiteral("select Distinct(f.Autotrno),0,code,name from formmast f"); }

QString dateFormula(const QDate &d) { return FormulaTexts::date(d); }

// The prefix must end with its own wording and blank, as the titles in purSaleKeyOf do: "Itemwise
// Purchase Detail Report : From Date " gives "... From Date 01/04/2024 To Date : 31/03/2025".
QString periodTitle(const QString &prefix, const QDate &from, const QDate &to)
{
    return prefix + DateCheckingObject::text(from) + QStringLiteral(" To Date : ") + DateCheckingObject::text(to);
}

// Both ends of the period are included. The extra text is appended as it stands, so it must start
// with its own " and ", as taxTypeClause's results do. Without a mark column the mark is ignored.
QString selectionFormula(bool upperDateNames, const QString &markColumn, const QString &mark, const QString &extra)
{
    QString f = upperDateNames ? QStringLiteral("({command.BillDate} >= {@DATE1} and {command.BillDate} <= {@DATE2})")
                               : QStringLiteral("({command.BillDate} >= {@Date1} and {command.BillDate} <= {@Date2})");
    if (!markColumn.isEmpty())
        f += QStringLiteral(" and ") + FormulaTexts::quoted(mark) + QStringLiteral(" in {Command.") + markColumn + u'}';
    return f + extra;
}

QString taxTypeClause(TaxType type)
{
    switch (type) {
    case TaxType::Retail: return QStringLiteral(" and {Command.billtype}=1");
    case TaxType::Taxable: return QStringLiteral(" and {Command.billtype}=2");
    // All gives an empty text, which selectionFormula can append without narrowing the report.
    case TaxType::All: break;
    }
    return QString();
}

std::vector<Field> dayBookFields(const QDate &from, const QDate &to)
{
    const QString d = QStringLiteral("Rojmel");
    return {{d, 19, dateFormula(from), {}}, {d, 20, dateFormula(to), {}}};
}

StockReport stockReportOf(const QString &reportPurpose)
{
    if (reportPurpose == QLatin1String("ItemStkDetail") || reportPurpose == QLatin1String("ItemStkDetailVal"))
        return {reportPurpose, 4, 5, true};
    if (reportPurpose == QLatin1String("ItemStkSumm") || reportPurpose == QLatin1String("ItemStkSummVal"))
        return {reportPurpose, 4, 5, false};
    // Form 201 C takes the summary, not the detail, and its period fields are numbered one lower
    // than those of the other stock reports.
    if (reportPurpose == QLatin1String("FORM201C"))
        return {reportPurpose, 3, 4, false};
    return {};
}

// Key and layout together choose the row: the sale register's summary gives SaleSummary with its
// period in fields 9 and 10, and the sub-report Credit Summary with its period in 6 and 7. The
// numbers differ between designers, so they cannot be shared.
FormRegister formRegisterOf(const QString &reportPurpose, bool detail)
{
    if (reportPurpose == QLatin1String("Sale201ARegister"))
        return detail ? FormRegister{QStringLiteral("SaleDetail"), QStringLiteral("Credit Note"), 3, 4, 6, 7}
                      : FormRegister{QStringLiteral("SaleSummary"), QStringLiteral("Credit Summary"), 9, 10, 6, 7};
    if (reportPurpose == QLatin1String("Purchase201ARegister"))
        return detail ? FormRegister{QStringLiteral("PurchaseDetail"), QStringLiteral("Debit Note"), 3, 4, 8, 9}
                      : FormRegister{QStringLiteral("PurchaseSummary"), QStringLiteral("Debit Summary"), 9, 10, 11, 12};
    if (reportPurpose == QLatin1String("CreditNoteDetail") && detail)
        return {QStringLiteral("CreditNoteDetail"), QString(), 3, 4, 0, 0};
    // The empty braces also set the four field numbers to 0; FormRegister has no defaults of its
    // own for them.
    return {};
}

// Joins two small tables: the row gives designer, title and direction, the side gives everything
// that depends on grouping by item or by party. "SalePartySumm" is a party-wise sale, so it gets
// ItemSummary, lookup RepSub 6, PartyHelp, Master, Partybranchstr and group field 17.
PurSaleKey purSaleKeyOf(const QString &key)
{
    // What the item-wise and the party-wise layouts group, mark and caption.
    struct Side {
        int purchaseRepSub, saleRepSub;
        const char *lookupKind, *markTable, *markColumn;
        int groupField;
        const char *groupCaption, *columnCaption;
    };
    static const Side ItemSide{1, 2, "ItemHelp", "ItemMaster", "itembranchstr", 6, "Item :", "Party Name"};
    static const Side PartySide{5, 6, "PartyHelp", "Master", "Partybranchstr", 17, "Party :", "Item Desc"};
    struct Row {
        const char *key, *designer, *titlePrefix;
        bool itemWise, sale;
    };
    static const Row Rows[] = {
        {"PurItemDet", "ItemDetail", "Itemwise Purchase Detail Report : From Date ", true, false},
        {"SaleItemDet", "ItemDetail", "Itemwise Sales Detail Report : From Date ", true, true},
        {"PurPartyDet", "ItemDetail", "Partywise Purchase Detail Report : From Date ", false, false},
        {"SalePartyDet", "ItemDetail", "Partywise Sales Detail Report : From Date ", false, true},
        {"PurItemSumm", "ItemSummary", "Itemwise Purchase Summary Report : From Date ", true, false},
        {"SaleItemSumm", "ItemSummary", "Itemwise Sales Summary Report : From Date ", true, true},
        {"PurPartySumm", "ItemSummary", "Partywise Purchase Summary Report : From Date ", false, false},
        {"SalePartySumm", "ItemSummary", "Partywise Sales Summary Report : From Date ", false, true},
    };
    for (const Row &r : Rows) {
        if (key != QLatin1String(r.key))
            continue;
        PurSaleKey k;
        k.designer = QString::fromLatin1(r.designer);
        k.itemWise = r.itemWise;
        k.titlePrefix = QString::fromLatin1(r.titlePrefix);
        const Side &side = r.itemWise ? ItemSide : PartySide;
        k.lookupRepSub = r.sale ? side.saleRepSub : side.purchaseRepSub;
        k.lookupKind = QString::fromLatin1(side.lookupKind);
        k.markTable = QString::fromLatin1(side.markTable);
        k.markColumn = QString::fromLatin1(side.markColumn);
        k.groupField = side.groupField;
        k.groupCaption = QString::fromLatin1(side.groupCaption);
        // Filled for the summary keys as well, although only ItemDetail has a use for it.
        k.columnCaption = QString::fromLatin1(side.columnCaption);
        return k;
    }
    return {};
}

// Calling it with both values of itemWise gives the sections to show and those to suppress.
// ItemDetail item-wise yields ItemGroupHeader and ItemDetails; any other designer name yields a
// group footer alone.
QStringList layoutSections(const QString &designer, bool itemWise)
{
    const QString side = itemWise ? QStringLiteral("Item") : QStringLiteral("Party");
    if (designer == QLatin1String("ItemDetail"))
        return {side + QStringLiteral("GroupHeader"), side + QStringLiteral("Details")};
    return {side + QStringLiteral("GroupFooter")};
}

// Designers repeat, so a designer does not identify an option. Opt4AB and Opt4C share even the key
// and differ only in heading, so a search has to go by option. The option names must match the
// control names in focusOrder's FrameGST list.
const std::vector<GstChoice> &gstChoices()
{
    static const std::vector<GstChoice> Choices = {
        {"OptB2B", "B2B", "", "B2B"},
        {"OptB2CDetail", "B2CDetail", "", "B2CDetail"},
        {"OptGST1", "GST1", "", "GST1"},
        {"OptGSTR3b3_1", "GSTR3b3_1", "", "GSTR3b3_1"},
        {"OptGSTR3b3_2", "GSTR3b3_2", "", "GSTR3b3_2"},
        {"HSNSale", "HSNSale1", "Sales", "HSNSale"},
        {"HSNPur", "HSNSale1", "Purchase", "HSNPur"},
        {"OptGSTR2", "GSTR2B2B", "", "GSTR2B2B"},
        {"OptPurchase1", "OtwrdTxSupply", "Inward Supplies Details", "InwardPurchase"},
        {"OptSale1", "OtwrdTxSupply", "Outward Supplies Details", "OutwardSales"},
        {"Opt4AB", "GSTR4AB", "4. A & B. Inward Supplies Received From Register Suppliers", "GSTR4AB"},
        {"Opt4C", "GSTR4AB", "4. A & B. Inward Supplies Received From unRegister Suppliers", "GSTR4AB"},
        {"Opt4Summ", "GSTR4Summary", "", "GSTR4Summary"},
    };
    return Choices;
}

// Answers a name for designers without a heading too, so whether there is one to write has to be
// read from GstChoice.
QString gstHeadingObject(const QString &designer)
{
    return designer == QLatin1String("HSNSale1") ? QStringLiteral("ReportKind") : QStringLiteral("Heading");
}

}  // namespace FrmReportRules
