#include "ImportModes.h"

#include "exports/imports/ItemMasterUpload.h"
#include "exports/imports/LedgerMasterImport.h"

#include <vector>

namespace {

const QString DailySheetDone =
    QStringLiteral("Transfer Of Data From Daily Sheet XLS File To Database Is Completed ....");

const std::vector<ImportMode> &modes()
{
    static const std::vector<ImportMode> all = {
        {QStringLiteral("SaleRegister"), QStringLiteral("Import Sale Register Data...."), DailySheetDone, {}, true},
        {QStringLiteral("Master Data"), QStringLiteral("Import Master Data...."), DailySheetDone,
         [](long) { return std::make_unique<LedgerMasterImport>(); }},
        {QStringLiteral("Upload Item"), QStringLiteral("Import Grant Data...."),
         QStringLiteral("Transfer Of Data From GrantMaster File XLS File To Database Is Completed ...."),
         [](long userId) { return std::make_unique<ItemMasterUpload>(userId); }},
        {QStringLiteral("RestoreSheetData"), QStringLiteral("Restore MemberShip Sheet Data"), DailySheetDone, {}, true},
        {QStringLiteral("RestoreMonthlySheetData"), QStringLiteral("Restore Monthly Sheet Data"), QString(), {}},
    };
    return all;
}

}  // namespace

std::optional<ImportMode> ImportModes::find(const QString &mode)
{
    for (const ImportMode &m : modes())
        if (m.mode == mode)
            return m;
    return std::nullopt;
}
