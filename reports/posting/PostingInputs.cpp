/*
 * Copies the company year's values and the workstation's globals into a new PostingInputs;
 * fromDate, toDate and bankReconciliation stay unset for the caller.
 */
#include "PostingInputs.h"

#include "common/Globals.h"
#include "common/YearContext.h"

PostingInputs PostingInputs::fromContext(Mode mode, const YearContext &context)
{
    PostingInputs in;
    in.mode = mode;
    in.masterDbName = MasterDbName;
    in.yearDb = context.yearDb;
    in.selectionMark = SelectionMark;
    in.reportPurpose = ReportPurpose;
    in.cashAuto = context.cashAuto;
    in.jvAuto = context.jvAuto;
    in.yearStart = yearDate(context.yearStartDate);
    return in;
}
