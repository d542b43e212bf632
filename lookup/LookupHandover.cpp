#include "LookupHandover.h"

#include "common/Globals.h"
#include "lookup/HelpGrid.h"
#include "lookup/SelectedHelpFilter.h"
#include "lookup/SelectedHelpXarray.h"

#include <utility>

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

// ---- The callers' side ------------------------------------------------------------------

namespace {

// The workstation's connections are the ones the request's connection word (or the
// multi-select kind) names: "MainConn" the open year, "CONN" the master database.
void openDialog(const LookupRequest &request, QWidget *parent)
{
    const LookupKinds::Connections connections{Conn, MainConn};
    switch (request.dialog) {
    case LookupDialog::Filter:
        SelectedHelpFilter::showModal(connections, parent);
        break;
    case LookupDialog::Grid:
        HelpGrid::showModal(connections, parent);
        break;
    case LookupDialog::Xarray:
        SelectedHelpXarray::showModal(connections, parent);
        break;
    }
}

LookupOpener &replacedOpener()
{
    static LookupOpener opener;
    return opener;
}

bool isMultiSelect(const LookupRequest &request)
{
    return request.dialog == LookupDialog::Xarray
           || (request.dialog == LookupDialog::Filter && LookupKinds::isMultiSelect(request.kind));
}

}  // namespace

LookupOpener setLookupOpener(LookupOpener opener)
{
    return std::exchange(replacedOpener(), std::move(opener));
}

std::optional<LookupPick> openLookup(const LookupRequest &request, QWidget *parent)
{
    const bool multi = isMultiSelect(request);
    // Read first for the caller's FormMode, which the hand-over writes back as it is.
    LookupHandover in = LookupHandover::read();
    in.query.kind = request.kind;
    in.query.query = request.query;
    in.query.helpConnection = request.connection;
    in.keyColumn = request.keyColumn;
    in.secondColumn = request.secondColumn;
    in.thirdColumn = request.thirdColumn;
    in.mode = request.mode;
    in.allowAdd = request.allowAdd;
    in.result = request.title;
    in.secondValue.clear();
    in.thirdValue.clear();
    in.addPressed = false;
    in.accountType = request.accountType;
    if (multi)
        in.formMode.clear();
    in.write();
    // The grid pick takes its connection from these two, not from HelpConnection.
    const bool grid = request.dialog == LookupDialog::Grid;
    HelpGrid::isConn = grid && request.connection.compare(QLatin1String("CONN"), Qt::CaseInsensitive) == 0;
    if (grid)
        HelpGrid::isNoRecord = false;

    if (const LookupOpener opener = replacedOpener())
        opener(request, parent);
    else
        openDialog(request, parent);

    HelpGrid::isConn = false;
    const LookupHandover out = LookupHandover::read();
    std::optional<LookupPick> pick;
    if (multi ? out.formMode != QLatin1String("Cancel") : !out.result.trimmed().isEmpty() || out.addPressed)
        pick = LookupPick{out.result, out.secondValue, out.thirdValue, out.addPressed, out.accountType};
    // The answer is the caller's alone, and an Add is offered and pressed for one
    // lookup only: they are taken back. What was asked stays as the dialog left it,
    // FormMode too.
    LookupHandover after = out;
    after.result.clear();
    after.secondValue.clear();
    after.thirdValue.clear();
    after.accountType.clear();
    after.allowAdd = false;
    after.addPressed = false;
    after.write();
    return pick;
}
