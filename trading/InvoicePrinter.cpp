#include "trading/InvoicePrinter.h"

#include "common/Globals.h"
#include "common/RecordLookups.h"
#include "platform/MessageLayer.h"
#include "platform/controls/ComboBox.h"
#include "platform/controls/TextBox.h"
#include "platform/db/DbError.h"
#include "platform/report/ReportDesigner.h"
#include "platform/report/ReportRegistry.h"
#include "reports/ProgramReports.h"
#include "reports/RepForm.h"
#include "reports/ReportOpener.h"
#include "trading/InvoicePrintRules.h"
#include "trading/TradingWindow.h"

namespace InvoicePrinter {

std::function<void(const ReportOpener &, QWidget *)> &showReport()
{
    static std::function<void(const ReportOpener &, QWidget *)> show =
        [](const ReportOpener &opener, QWidget *parent) { RepForm::showReport(opener, parent); };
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
        msgBox(e.description(), Msg::Critical);
        return;
    }
    ComboBox *gstType = window.combo(QStringLiteral("cbobilltype"));
    QStringList otherTaxes;
    for (int box : {14, 17, 20})
        otherTaxes << (window.txt(box) ? window.txt(box)->text() : QString());
    const InvoicePrintRules::PrintSetup setup =
        InvoicePrintRules::setupFor(kind, button, gstType ? gstType->currentText() : QString(), net, otherTaxes);
    if (setup.reportKey.isEmpty())
        return;
    ReportName = setup.reportKey;
    // The layout is the one instance the viewer binds: what is set here is what it shows.
    ReportDesigner &layout = ProgramReports::registry().designer(setup.reportKey);
    layout.formulaField(7).setText(setup.wordsFormula);
    for (const auto &[object, hidden] : setup.objects)
        layout.setObjectSuppress(object, hidden);
    PrintAutotrno = QString::number(window.CurAutotrno);
    const OpenerValues opener(window.masterConnection(), window.yearConnection());
    showReport()(opener, &window);
}

}  // namespace InvoicePrinter
