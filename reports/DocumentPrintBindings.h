#pragma once

#include <QString>

class Connection;
class QWidget;
class ReportDesigner;
class ReportOpener;
class ReportRegistry;

namespace InvoicePrintRules {
struct PrintSetup;
}

// The viewer's bindings of the trading-document prints: a sales invoice in eight
// layouts, the GST purchase bill, the unregistered-dealer bill, the debit note
// and the credit note. The document's window puts the key into ReportName and the
// document's Autotrno into PrintAutotrno; each binding feeds the designer of the
// key's name with the document's lines (one row per line) read on the opener's
// year connection, and writes the company's texts into its formula fields. Field
// 7 (the amount in words) and the hidden other-tax lines are the print button's
// (setUpLayout) and stay as it set them.
namespace DocumentPrintBindings {

// A trading window's print button: the designer of the setup's key given the
// words of field 7, and its other-tax lines hidden or shown, as the setup says.
void setUpLayout(ReportRegistry &registry, const InvoicePrintRules::PrintSetup &setup);
// The same on the program's designers, then the viewer shown modally over the
// window, on its connections (the key in ReportName, the document in
// PrintAutotrno). What the program hands the trading windows' print buttons.
void showTradingPrint(const InvoicePrintRules::PrintSetup &setup, Connection &master, Connection &year,
                      QWidget *parent);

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
