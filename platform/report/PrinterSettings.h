#pragma once

#include <QPageLayout>
#include <QPageSize>
#include <QString>
#include <memory>
#include <optional>

class QWidget;

// The printer a report designer prints on, as the printer set-up left it. Kept on
// the designer for the whole run; empty until the operator chooses one, and then
// the system's default printer serves.
struct PrinterSettings {
    QString printerName;
    QString outputFileName;   // a PDF file instead of a printer
    int copies = 1;
    // The paper chosen, its size and its turn; unset, the layout's own. The report
    // is still laid out on the layout's page and drawn whole on this paper
    // (PaperFit), so the choice never changes what the viewer shows.
    std::optional<QPageSize> paperSize;
    std::optional<QPageLayout::Orientation> orientation;
    bool chosen = false;      // the operator has confirmed a set-up
};

// Where the printer set-up question goes. The default shows the system's printer
// dialog; a test installs its own and answers for the operator.
class PrinterSetupSink {
public:
    virtual ~PrinterSetupSink() = default;
    // Shows the set-up for the report, owned by the window, opened on the settings
    // given (their paper is always set: the one the next print goes on); true when
    // confirmed, with the settings changed; false leaves them as they were.
    virtual bool printerSetup(PrinterSettings &settings, const QString &reportName, QWidget *owner) = 0;
};

std::shared_ptr<PrinterSetupSink> installPrinterSetupSink(std::shared_ptr<PrinterSetupSink> sink);
bool runPrinterSetup(PrinterSettings &settings, const QString &reportName, QWidget *owner);
