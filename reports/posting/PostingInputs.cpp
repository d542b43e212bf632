#include "PostingInputs.h"

#include "common/Globals.h"

PostingInputs PostingInputs::fromContext(Mode mode)
{
    PostingInputs in;
    in.mode = mode;
    in.masterDbName = MasterDbName;
    in.yearDb = YearDb;
    in.selectionMark = SelectionMark;
    in.reportPurpose = ReportPurpose;
    in.cashAuto = CashAuto;
    in.jvAuto = JvAuto;
    in.yearStart = QDate::fromString(YearStartDate, QStringLiteral("dd/MM/yyyy"));
    return in;
}
