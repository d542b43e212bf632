#pragma once

#include "lookup/LookupHandover.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <vector>

class Connection;

// The rules of the trading report dialog that need no screen: the report keys it
// knows (the frame, heading, EXCEL button and options of each), the marking of
// the parties, items and tax forms a report lists, and the texts View hands the
// report designers (dates, titles, record selection formulas).
namespace FrmReportRules {

// Whether the stock valuation options (Frame2) show with the key's frame.
enum class ValuationFrame { None, Shown, Hidden };

// One row of the dialog's key table: a menu entry's report key, with the register
// variant it sets where the key has several.
struct ReportKey {
    const char *key;              // ReportPurpose
    int repSub;                   // RepSub the entry sets; 0 where it sets none
    const char *frame;            // the frame shown
    const char *caption;          // lblCaption
    bool excel;                   // cmdEXCEL shown
    ValuationFrame valuation;     // Frame2
    const char *partyCaption;     // LblPartyCaption; null where the frame has none
};

// The key table, one row per menu entry that opens the dialog.
const std::vector<ReportKey> &keyTable();

// The row of the ReportPurpose (and, for the keys with variants, RepSub); null for
// a key the dialog does not know. A key with variants and a RepSub outside them
// answers its first row's frame with no caption, leaving the design caption.
struct KeyLayout {
    QString frame;         // empty for a key the dialog does not know
    QString heading;       // lblCaption; empty: the design caption stays
    bool excel = false;
    ValuationFrame valuation = ValuationFrame::None;
    QString partyCaption;  // empty: the design caption stays
};
KeyLayout layoutOf(const QString &reportPurpose, int repSub = 0);

// The frame's controls by object name in focus order, first to last, before View and Exit.
QStringList focusOrder(const QString &frame);

// ---- The mark convention ---------------------------------------------------------
//
// "All": this workstation's mark taken out of every row of the table, then put at
// the end of every row once (a Null branchstr becomes the mark alone); other
// workstations' marks stay. The table is "Master" or "ItemMaster".
QString removeMarkStatement(const QString &table, const QString &mark);
// What the removal and then the lookup's marking of every row would leave, in one
// statement that writes only the rows not already so (the mark once, at the end):
// a second run over 50,000 ledgers reads them and writes none.
// `only`: a condition on the table's rows, when not every row is to be marked.
QString markEveryRowStatement(const QString &table, const QString &mark, const QString &only = QString());
// Every row marked by that statement: another workstation's report never reads the
// table with this workstation's marks half taken out. Throws DbError.
void markEveryRow(Connection &connection, const QString &table, const QString &mark, const QString &only = QString());

// The multi-select lookup of a kind ("PartyHelp", "ItemHelp", "VatHelp",
// "ItemMaster") on the open year; the query for the kinds that take the caller's.
LookupRequest multiSelect(const QString &kind, const QString &query = QString());
// The tax forms the form-wise registers offer.
QString taxFormQuery();

// ---- What View hands a designer --------------------------------------------------

// "Date(2024,4,1)".
QString dateFormula(const QDate &d);
// prefix + "01/04/2024" + " To Date : " + "31/03/2025".
QString periodTitle(const QString &prefix, const QDate &from, const QDate &to);
// The period formula over {@Date1}/{@Date2} (or {@DATE1}/{@DATE2} when upper),
// then " and '<mark>' in {Command.<markColumn>}" when a column is given, then the
// extra clause. The mark goes in as a quoted formula text.
QString selectionFormula(bool upperDateNames, const QString &markColumn, const QString &mark,
                         const QString &extra = QString());
// The form-wise registers' tax type: " and {Command.billtype}=1" for Retail, =2
// for Taxable, nothing for All.
enum class TaxType { All, Retail, Taxable };
QString taxTypeClause(TaxType type);

// One formula field View sets on a designer (or on one of its sub-reports).
struct Field {
    QString designer;
    int number;
    QString text;
    QString subreport;  // empty: the designer itself
};
// The day book: fields 19 and 20 of Rojmel, the period's first and last day.
std::vector<Field> dayBookFields(const QDate &from, const QDate &to);

// The form-wise registers: the designer and sub-report a key and layout choose,
// and their period fields.
struct FormRegister {
    QString designer;   // also the report key
    QString subreport;
    int from, to;       // the designer's period fields
    int subFrom, subTo; // the sub-report's; 0 where it has none
};
// "Sale201ARegister", "Purchase201ARegister" or "CreditNoteDetail"; detail or summary.
// An empty designer for the credit note register's summary, which has none.
FormRegister formRegisterOf(const QString &reportPurpose, bool detail);

// The stock reports: the designer (also the report key), its period fields, and
// whether View rebuilds the detail (ItemDetail) or the summary (ItemSummary).
struct StockReport {
    QString designer;  // empty for a key that is no stock report
    int from = 0, to = 0;
    bool detail = false;
};
StockReport stockReportOf(const QString &reportPurpose);

// ---- The party-wise and item-wise purchase and sale reports -----------------------
//
// Each key's designer (ItemDetail or ItemSummary) is turned into an item-wise or a
// party-wise report by its grouping, title, captions and shown sections.
struct PurSaleKey {
    QString designer;       // empty for a key that is not one of the eight
    bool itemWise = false;
    QString titlePrefix;
    int lookupRepSub = 0;   // RepSub for the lookup: 1/2 items of purchases/sales, 5/6 their parties
    QString lookupKind;     // "ItemHelp" or "PartyHelp"
    QString markTable;      // what All marks: "ItemMaster" or "Master"
    QString markColumn;     // the selection formula's mark column
    int groupField = 0;     // group 1's field of the first table: 6 itemauto, 17 PartyAuto
    QString groupCaption;   // "Item :" or "Party :"
    QString columnCaption;  // "Party Name" or "Item Desc" (ItemDetail only)
};
PurSaleKey purSaleKeyOf(const QString &key);
// The sections of the item-wise or the party-wise layout of a designer; a
// layout's are shown for its keys and suppressed for the others.
QStringList layoutSections(const QString &designer, bool itemWise);

// ---- The GST reports -------------------------------------------------------------

// One option of the GST frame: its designer, the heading View writes (empty where
// the designer has none) and the key the viewer binds.
struct GstChoice {
    const char *option;
    const char *designer;
    const char *heading;
    const char *key;
};
const std::vector<GstChoice> &gstChoices();
// The name of the designer's heading text object.
QString gstHeadingObject(const QString &designer);

}  // namespace FrmReportRules
