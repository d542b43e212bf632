#include "LookupHandover.h"

#include "common/Globals.h"

LookupHandover LookupHandover::read()
{
    LookupHandover h;
    h.query.kind = HelpKind;
    h.query.query = HelpQuery;
    h.query.title = HelpResult;
    h.query.helpConnection = HelpConnection;
    h.query.reportPurpose = ReportPurpose;
    h.query.repSub = RepSub;
    h.query.allGroups = AllGroups;
    h.query.masterDbName = MasterDbName;
    h.query.mark = SelectionMark;
    h.keyColumn = HelpKeyColumn;
    h.secondColumn = HelpSecondColumn;
    h.thirdColumn = HelpThirdColumn;
    h.mode = HelpMode;
    h.allowAdd = HelpAllowAdd;
    h.result = HelpResult;
    h.secondValue = HelpSecondValue;
    h.thirdValue = HelpThirdValue;
    h.addPressed = HelpAddPressed;
    h.formMode = FormMode;
    h.accountType = HelpAccountType;
    return h;
}

void LookupHandover::write() const
{
    HelpKind = query.kind;
    HelpQuery = query.query;
    HelpConnection = query.helpConnection;
    HelpKeyColumn = keyColumn;
    HelpSecondColumn = secondColumn;
    HelpThirdColumn = thirdColumn;
    HelpMode = mode;
    HelpAllowAdd = allowAdd;
    HelpResult = result;
    HelpSecondValue = secondValue;
    HelpThirdValue = thirdValue;
    HelpAddPressed = addPressed;
    FormMode = formMode;
    HelpAccountType = accountType;
}
