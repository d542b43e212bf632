/*
 * Asks the operator for a printer through a replaceable sink. runPrinterSetup hands the settings
 * to the sink that currentSink holds; at the start that is DialogPrinterSetup, which loads them
 * into a QPrinter, lets the dialog edit it and copies the result back. installPrinterSetupSink
 * swaps the sink for the whole program.
 */
#include "PrinterSettings.h"

#include <QPrintDialog>
#include <QPrinter>

namespace {

class DialogPrinterSetup : public PrinterSetupSink {
public:
    bool printerSetup(PrinterSettings &settings, const QString &reportName, QWidget *owner) override
    {
        QPrinter printer(QPrinter::HighResolution);
        if (!settings.printerName.isEmpty())
            printer.setPrinterName(settings.printerName);
        if (!settings.outputFileName.isEmpty())
            printer.setOutputFileName(settings.outputFileName);
        printer.setCopyCount(settings.copies);
        // The dialog shows the paper the next print goes on, never the printer's
        // own default: a half-page invoice opens on A5 landscape.
        if (settings.paperSize)
            printer.setPageSize(*settings.paperSize);
        if (settings.orientation)
            printer.setPageOrientation(*settings.orientation);
        QPrintDialog dialog(&printer, owner);
        dialog.setWindowTitle(QStringLiteral("Printer Setup - ") + reportName);
        dialog.setOptions(QAbstractPrintDialog::PrintToFile | QAbstractPrintDialog::PrintShowPageSize);
        if (dialog.exec() != QDialog::Accepted)
            return false;
        // Nothing is written to the settings before this point, so a cancelled dialog leaves them
        // unchanged.
        settings.printerName = printer.printerName();
        settings.outputFileName = printer.outputFileName();
        settings.copies = printer.copyCount();
        settings.paperSize = printer.pageLayout().pageSize();
        settings.orientation = printer.pageLayout().orientation();
        settings.chosen = true;
        return true;
    }
};

std::shared_ptr<PrinterSetupSink> &currentSink()
{
    static std::shared_ptr<PrinterSetupSink> sink = std::make_shared<DialogPrinterSetup>();
    return sink;
}

}  // namespace

std::shared_ptr<PrinterSetupSink> installPrinterSetupSink(std::shared_ptr<PrinterSetupSink> sink)
{
    // The previous sink goes back to the caller, who can install it again afterwards.
    std::shared_ptr<PrinterSetupSink> old = currentSink();
    // A null sink puts the dialog back, so runPrinterSetup finds a sink to call without checking.
    currentSink() = sink ? std::move(sink) : std::make_shared<DialogPrinterSetup>();
    return old;
}

bool runPrinterSetup(PrinterSettings &settings, const QString &reportName, QWidget *owner)
{
    return currentSink()->printerSetup(settings, reportName, owner);
}
