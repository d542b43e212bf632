#pragma once

#include "trading/InvoicePrintRules.h"

#include <QString>
#include <functional>

class Connection;
class QWidget;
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

// Shows a print modally over the window, on the window's connections: the layout
// of setup.reportKey given its words and other-tax lines, the document the one
// PrintAutotrno names (ReportName holds the key). The report layer's viewer is put
// here when the program wires its windows; tests put their own. Nothing is shown
// while it is empty.
using Viewer = std::function<void(const InvoicePrintRules::PrintSetup &setup, Connection &master, Connection &year,
                                  QWidget *parent)>;
Viewer &showReport();

// What the window says of an invoice deleted meanwhile.
inline const QString InvoiceGone = QStringLiteral("This invoice is no longer there: another workstation has deleted it.");

}  // namespace InvoicePrinter
