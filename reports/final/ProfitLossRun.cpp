#include "ProfitLossRun.h"

#include "common/DocumentSave.h"
#include "common/WorkTableLock.h"
#include "common/YearContext.h"
#include "platform/DateCheckingObject.h"
#include "platform/MessageLayer.h"
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "reports/final/Depreciation.h"

ProfitLossRun::Settings ProfitLossRun::forOpenYear(const FinalStatementBuilder::Setup &statement,
                                                   const YearContext &context)
{
    Settings s;
    s.statement = statement;
    s.statement.depriAuto = context.depriAuto;
    s.journals.yearShort = context.yearShort;
    s.journals.yearEnd = DateCheckingObject::parse(context.yearEndDate);
    s.journals.jvAuto = context.jvAuto;
    s.journals.plAuto = context.plAuto;
    s.journals.depriAuto = context.depriAuto;
    s.yearStart = DateCheckingObject::parse(context.yearStartDate);
    return s;
}

bool ProfitLossRun::View(FinalStatementBuilder &builder, Connection &year, const Settings &settings)
{
    // The schedule is one table per year: held from its fill until the
    // depreciation journals have been raised from it.
    WorkTableLock schedule(year, year.databaseName(), {QStringLiteral("Depreciation")});
    if (!schedule.held())
        return false;  // the operator was told
    const ClosingJournalSettings &j = settings.journals;
    try {
        runDocumentSave(year, [&](DocumentSave &) {
            // The last run's journals out of the balances, then out of the books,
            // so the statement sees the balances without them.
            Account_Update_Jv(QStringLiteral("Delete"), j, year);
            JV_Entry_Update(QStringLiteral("Delete"), j, Decimal(), year);
            Account_Depreciation(QStringLiteral("Delete"), j, year);
            JV_Depreciation(QStringLiteral("Delete"), j, year);

            Calc_Depreciation(year, settings.yearStart, j.yearEnd);
            // The charge the statement shows is the charge the journals post: an
            // asset whose schedule gives no charge (sold above its written-down
            // value) gets no journal, so it takes nothing off the result either.
            FinalStatementBuilder::Setup setup = settings.statement;
            setup.depreciation =
                year.scalar(QStringLiteral("Select Sum(DepreciationAmt) as Amount From Depreciation Where DepreciationAmt > 0"))
                    .toDecimal();
            builder.Db_Load(setup);
            const QString problem = builder.prepare();
            if (!problem.isEmpty())
                throw DocumentRefused(problem);
            builder.storeResults();

            JV_Entry_Update(QStringLiteral("ADD"), j, builder.result().netPlAmt, year);
            Account_Update_Jv(QStringLiteral("ADD"), j, year);
            JV_Depreciation(QStringLiteral("ADD"), j, year);
            Account_Depreciation(QStringLiteral("ADD"), j, year);
        });
    } catch (const DocumentRefused &e) {
        msgBox(e.message(), Msg::OkOnly | Msg::Exclamation);
        return false;
    } catch (const DbError &e) {
        msgBox(QStringLiteral("The profit and loss account could not be posted; nothing was changed: ")
                   + failureWords(e, Doing::Running),
               Msg::OkOnly | Msg::Critical);
        return false;
    }
    schedule.release();
    return builder.writeWorkTables();
}
