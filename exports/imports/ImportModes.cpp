/*
 * Keeps the fixed table of the import window's modes and finds one by name. An entry joins the
 * window's texts to a function that makes the import from the inputs handed to it, so finding a
 * mode makes no import yet. The caller gets its own copy of the entry, or none.
 */
#include "ImportModes.h"

#include "exports/imports/ItemMasterUpload.h"
#include "exports/imports/LedgerMasterImport.h"
#include "exports/imports/MembershipSheetImport.h"
#include "exports/imports/SaleRegisterImport.h"

#include <vector>

namespace {

const QString DailySheetDone =
    QStringLiteral("Transfer Of Data From Daily Sheet XLS File To Database Is Completed ....");

const std::vector<ImportMode> &modes()
{
    // Built once, on the first call. Entries are filled by position and must follow the field
    // order of ImportMode. The {} in the last entry is an empty function, to be tested before it
    // is called.
    static const std::vector<ImportMode> all = {
        {QStringLiteral("SaleRegister"), QStringLiteral("Import Sale Register Data...."), DailySheetDone,
         [](const ImportInputs &in) { return std::make_unique<SaleRegisterImport>(in.context, in.importParty); }, QString()},
        {QStringLiteral("Master Data"), QStringLiteral("Import Master Data...."), DailySheetDone,
         [](const ImportInputs &) { return std::make_unique<LedgerMasterImport>(); }, QString()},
        {QStringLiteral("Upload Item"), QStringLiteral("Import Grant Data...."),
         QStringLiteral("Transfer Of Data From GrantMaster File XLS File To Database Is Completed ...."),
         [](const ImportInputs &in) { return std::make_unique<ItemMasterUpload>(in.userId); }, QString()},
        // No entry of the system opens this mode; after a run the window's
        // "&Restore" runs nothing more.
        {QStringLiteral("RestoreSheetData"), QStringLiteral("Restore MemberShip Sheet Data"), DailySheetDone,
         [](const ImportInputs &) { return std::make_unique<MembershipSheetImport>(); },
         QStringLiteral("RestoreMonthlySheetData")},
        {QStringLiteral("RestoreMonthlySheetData"), QStringLiteral("Restore Monthly Sheet Data"), QString(), {}, QString()},
    };
    return all;
}

}  // namespace

std::optional<ImportMode> ImportModes::find(const QString &mode)
{
    // The match is exact, letter case included: "master data" finds nothing.
    for (const ImportMode &m : modes())
        if (m.mode == mode)
            return m;
    return std::nullopt;
}
