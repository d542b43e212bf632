/*
 * Short steps shared by the report bindings: each writes a password or a formula text straight
 * into the designer it is given and keeps nothing between calls.
 */
#include "ReportBinding.h"

#include "common/Globals.h"
#include "platform/report/ReportDesigner.h"
#include "reports/FormulaTexts.h"

namespace ReportBinding {

void logOn(ReportDesigner &designer)
{
    // Tables count from 1, so tableCount() itself is the last index.
    for (int t = 1; t <= designer.tableCount(); ++t)
        designer.table(t).setConnectionProperty(QStringLiteral("Password"), SqlPass);
}

void setCompanyLines(ReportDesigner &designer)
{
    setFormula(designer, 1, FormulaTexts::quoted(CompName));
    setFormula(designer, 2, FormulaTexts::quoted(CompAddress1));
    setFormula(designer, 3, FormulaTexts::quoted(CompPhone));
}

void setFormula(ReportDesigner &designer, int field, const QString &text)
{
    designer.formulaField(field).setText(text);
}

}  // namespace ReportBinding
