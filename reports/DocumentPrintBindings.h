#pragma once

#include <QString>

class ReportDesigner;
class ReportOpener;
class ReportRegistry;

// The viewer's bindings of the trading-document prints: a sales invoice in eight
// layouts, the GST purchase bill, the unregistered-dealer bill, the debit note
// and the credit note. The document's window puts the key into ReportName and the
// document's Autotrno into PrintAutotrno; each binding feeds the designer of the
// key's name with the document's lines (one row per line) read on the opener's
// year connection, and writes the company's texts into its formula fields. Field
// 7 (the amount in words) and the hidden other-tax lines are the opener's and
// stay as it set them.
namespace DocumentPrintBindings {

// The query of a key for one document id; empty for a key that is no document print.
// The line's tax form, item and unit are joined leftwards, so a line without
// them still prints and the printed lines add up to the printed total.
QString queryFor(const QString &key, long long documentId);

// Every key's binding (the designer of the key's name).
ReportDesigner &bindInvoicePrint(ReportRegistry &registry, const ReportOpener &opener);
ReportDesigner &bindInvoicePrint1(ReportRegistry &registry, const ReportOpener &opener);
ReportDesigner &bindInvoicePrint3(ReportRegistry &registry, const ReportOpener &opener);
ReportDesigner &bindInvoicePrint4(ReportRegistry &registry, const ReportOpener &opener);
ReportDesigner &bindInvoicePrint5(ReportRegistry &registry, const ReportOpener &opener);
ReportDesigner &bindInvoicePrint6(ReportRegistry &registry, const ReportOpener &opener);
ReportDesigner &bindInvoicePrint7(ReportRegistry &registry, const ReportOpener &opener);
ReportDesigner &bindInvoicePrint8(ReportRegistry &registry, const ReportOpener &opener);
ReportDesigner &bindPurchasePrint(ReportRegistry &registry, const ReportOpener &opener);
ReportDesigner &bindPurchasePrint1(ReportRegistry &registry, const ReportOpener &opener);
ReportDesigner &bindDebitNotePrint(ReportRegistry &registry, const ReportOpener &opener);
ReportDesigner &bindCreditNotePrint(ReportRegistry &registry, const ReportOpener &opener);

}  // namespace DocumentPrintBindings
