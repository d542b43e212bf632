/*
 * Prepares the reconciliation statement of one bank on a designer shared by the cleared and
 * uncleared kinds. Title, balance and workstation come from the global RepTitle and the opener's
 * control texts, and the rows from bank_rec on the master connection.
 */
#include "BankStatementBinding.h"

#include "common/Globals.h"
#include "platform/db/Connection.h"
#include "platform/db/Recordset.h"
#include "platform/db/SqlText.h"
#include "platform/report/ReportDesigner.h"
#include "platform/report/ReportRegistry.h"
#include "reports/FormulaTexts.h"
#include "reports/ReportBinding.h"
#include "reports/ReportOpener.h"

using ReportBinding::setFormula;

namespace BankStatementBinding {

namespace {

ReportDesigner &bind(ReportRegistry &registry, const ReportOpener &opener, bool uncleared)
{
    ReportDesigner &d = registry.designer(QStringLiteral("BankConU"));
    ReportBinding::logOn(d);
    ReportBinding::setCompanyLines(d);
    // The window's title carries the quote that closes it; the formula text is
    // quoted here as a whole, so a bank called Shah's Bank prints as it is.
    QString title = RepTitle;
    // Only the one closing quote is cut, and only from this copy, so RepTitle keeps its own.
    // "Shah's Bank'" becomes "Shah's Bank", with the inner quote kept.
    if (title.endsWith(u'\''))
        title.chop(1);
    setFormula(d, 4, FormulaTexts::quoted(title));
    const Decimal opening = Decimal::fromText(opener.controlText(QStringLiteral("Op_Bal")));
    const Decimal balance = Decimal::fromText(opener.controlText(QStringLiteral("Bank_Bal")));
    // One control picks the field and another supplies the figure: with Op_Bal -500 and Bank_Bal
    // -15230.5, field 6 gets 15230.5.
    setFormula(d, opening >= Decimal() ? 5 : 6, balanceText(balance));
    setFormula(d, 14, uncleared ? QStringLiteral("'U'") : QStringLiteral("'C'"));
    // The workstation is quoted as an SQL literal because it is text from the window, and row_no
    // keeps the rows in the list's order.
    d.table(1).setDataSource(opener.masterConnection().openRecordset(
        QStringLiteral("select * from bank_rec where workstation = ")
        + SqlText::quote(opener.controlText(QStringLiteral("Workstation"))) + QStringLiteral(" order by row_no")));
    d.discardSavedData();
    return d;
}

}  // namespace

ReportDesigner &bindUncleared(ReportRegistry &registry, const ReportOpener &opener) { return bind(registry, opener, true); }

ReportDesigner &bindCleared(ReportRegistry &registry, const ReportOpener &opener) { return bind(registry, opener, false); }

// The sign is dropped because the choice of field already tells the side.
QString balanceText(const Decimal &balance) { return balance.abs().toString(); }

}  // namespace BankStatementBinding
