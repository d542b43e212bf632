/*
 * Prints the invoice a sales window stands on. The net amount is read from the database, while the
 * GST type and the other-tax amounts come from the window's controls; InvoicePrintRules makes the
 * setup of them. The globals ReportName and PrintAutotrno are then set before the viewer is
 * called.
 */
#include "trading/InvoicePrinter.h"

#include "common/Globals.h"
#include "common/RecordLookups.h"
#include "platform/MessageLayer.h"
#include "platform/controls/ComboBox.h"
#include "platform/controls/TextBox.h"
#include "platform/db/DbError.h"
#include "trading/TradingWindow.h"

namespace InvoicePrinter {

Viewer &showReport()
{
    // One viewer serves the whole program. It is returned by reference, so assigning to the result
    // of showReport() installs it.
    static Viewer show;
    return show;
}

void print(TradingWindow &window, const QString &button)
{
    const TradingKind &kind = window.kind();
    QString net;
    try {
        // The words come from the invoice as stored, not from the screen.
        const DbValue stored = window.yearConnection().scalar(QStringLiteral("select ") + kind.wordsColumn
                                                              + QStringLiteral(" from ") + kind.headerTable
                                               + QStringLiteral(" where Autotrno = ")
                                               + QString::number(window.CurAutotrno));
        // A null can mean a missing row or a null amount, so the rows are counted: only a missing
        // row stops the print.
        if (stored.isNull()
            && window.yearConnection().scalar(QStringLiteral("select count(*) from ") + kind.headerTable
                               + QStringLiteral(" where Autotrno = ") + QString::number(window.CurAutotrno))
                       .toLongLong()
                   == 0) {
            msgBox(InvoiceGone, Msg::Information);
            window.lastClick();
            return;
        }
        net = stored.toString();
    } catch (const DbError &e) {
        msgBox(e.words(), Msg::Critical);
        return;
    }
    ComboBox *gstType = window.combo(QStringLiteral("cbobilltype"));
    QStringList otherTaxes;
    // The order is that of the layout's other-tax lines. A box the window lacks still adds an
    // empty text, so the later ones keep their places.
    for (int box : {14, 17, 20})
        otherTaxes << (window.txt(box) ? window.txt(box)->text() : QString());
    const InvoicePrintRules::PrintSetup setup =
        InvoicePrintRules::setupFor(kind, button, gstType ? gstType->currentText() : QString(), net, otherTaxes);
    // Without a layout for the button and GST type nothing is shown, and the globals keep their
    // earlier values.
    if (setup.reportKey.isEmpty())
        return;
    ReportName = setup.reportKey;
    PrintAutotrno = QString::number(window.CurAutotrno);
    if (const Viewer &show = showReport())
        show(setup, window.masterConnection(), window.yearConnection(), &window);
}

}  // namespace InvoicePrinter
