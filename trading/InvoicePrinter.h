#pragma once

#include <QString>
#include <functional>

class QWidget;
class ReportOpener;
class TradingWindow;

// The print buttons of the sales windows (CmdPrint, CmdPrint1, cmdPrint2): the
// invoice on screen, as stored, shown in the viewer in the layout of the button
// and the GST type, with its net amount in words and its other-tax lines hidden
// where the footer shows none.
namespace InvoicePrinter {

// Prints the window's invoice for the button (its object name). An invoice
// deleted at another workstation meanwhile is not printed: the window says so
// and shows the newest invoice.
void print(TradingWindow &window, const QString &button);

// Shows the viewer modally over the window; tests put their own.
std::function<void(const ReportOpener &, QWidget *)> &showReport();

// What the window says of an invoice deleted meanwhile.
inline const QString InvoiceGone = QStringLiteral("This invoice is no longer there: another workstation has deleted it.");

}  // namespace InvoicePrinter
