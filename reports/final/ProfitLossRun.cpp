#include "ProfitLossRun.h"

#include "common/DocumentSave.h"
#include "common/WorkTableLock.h"
#include "common/YearContext.h"
#include "platform/DateCheckingObject.h"
#include "platform/MessageLayer.h"
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "reports/final/Depreciation.h"
#include "reports/final/FinalRepRules.h"

ProfitLossRun::Settings ProfitLossRun::forOpenYear(const FinalStatementBuilder::Setup &statement,
                                                   const YearContext &context)
{
    Settings s;
    s.statement = statement;
    s.statement.depriAuto = context.depriAuto;
    s.statement.plAuto = context.plAuto;
    s.journals.yearShort = context.yearShort;
    s.journals.yearEnd = DateCheckingObject::parse(context.yearEndDate);
    s.journals.jvAuto = context.jvAuto;
    s.journals.plAuto = context.plAuto;
    s.journals.depriAuto = context.depriAuto;
    s.yearStart = DateCheckingObject::parse(context.yearStartDate);
    s.ledgers = {context.autoVouchers.kapatAuto, context.autoVouchers.tdsAuto};
    return s;
}

bool ProfitLossRun::build(FinalStatementBuilder &builder, Connection &year, const FinalStatementBuilder::Setup &setup,
                          const YearContext &context)
{
    const Settings settings = forOpenYear(setup, context);
    if (setup.reportPurpose == QLatin1String("TradSim")) {
        if (const QString refused = FinalRepRules::missingLedgerRefusal(year, setup.reportPurpose, settings.ledgers);
            !refused.isEmpty()) {
            msgBox(refused, Msg::OkOnly | Msg::Exclamation);
            return false;
        }
        builder.Db_Load(settings.statement);
        return builder.Insert_Record();
    }
    return View(builder, year, settings);
}

bool ProfitLossRun::View(FinalStatementBuilder &builder, Connection &year, const Settings &settings)
{
    FinalStatement::Kind shown = FinalStatement::Kind::ProfitAndLoss;
    if (!FinalStatement::kindOf(settings.statement.reportPurpose, shown) || shown == FinalStatement::Kind::Trading) {
        msgBox(QStringLiteral("The profit and loss run builds the profit and loss account or the balance sheet only."),
               Msg::OkOnly | Msg::Critical);
        return false;
    }
    // The schedule is one table per year: held from its fill until the
    // depreciation journals have been raised from it.
    WorkTableLock schedule(year, year.databaseName(), {QStringLiteral("Depreciation")});
    if (!schedule.held())
        return false;  // the operator was told
    const ClosingJournalSettings &j = settings.journals;
    // Each statement worked out on its own builder of the same connections; the
    // dialog's builder ends holding the one it shows.
    FinalStatementBuilder trading(builder.masterConnection(), year);
    FinalStatementBuilder profitAndLoss(builder.masterConnection(), year);
    FinalStatementBuilder &statement = shown == FinalStatement::Kind::ProfitAndLoss ? builder : profitAndLoss;
    const auto work = [](FinalStatementBuilder &b, const FinalStatementBuilder::Setup &setup) {
        b.Db_Load(setup);
        const QString problem = b.prepare();
        if (!problem.isEmpty())
            throw DocumentRefused(problem);
        b.storeResults();
    };
    try {
        runDocumentSave(year, [&](DocumentSave &) {
            // A document naming a ledger no row has: nothing is posted.
            if (const QString refused =
                    FinalRepRules::missingLedgerRefusal(year, settings.statement.reportPurpose, settings.ledgers);
                !refused.isEmpty())
                throw DocumentRefused(refused);
            // The last run's journals out of the balances, then out of the books,
            // so the statements see the balances without them.
            Account_Update_Jv(QStringLiteral("Delete"), j, year);
            JV_Entry_Update(QStringLiteral("Delete"), j, Decimal(), year);
            Account_Depreciation(QStringLiteral("Delete"), j, year);
            JV_Depreciation(QStringLiteral("Delete"), j, year);

            // The gross result the profit and loss account brings forward is the
            // year's as it now stands, never one stored by an earlier trading
            // account (or carried with the parameters from the closing year).
            FinalStatementBuilder::Setup tradingSetup = settings.statement;
            tradingSetup.reportPurpose = QStringLiteral("TradSim");
            tradingSetup.check1 = false;
            work(trading, tradingSetup);

            Calc_Depreciation(year, settings.yearStart, j.yearEnd);
            // The charge the statement shows is the charge the journals post: an
            // asset whose schedule gives no charge (sold above its written-down
            // value) gets no journal, so it takes nothing off the result either.
            FinalStatementBuilder::Setup setup = settings.statement;
            setup.reportPurpose = QStringLiteral("P&LSim");
            setup.check1 = false;
            setup.depreciation =
                year.scalar(QStringLiteral("Select Sum(DepreciationAmt) as Amount From Depreciation Where DepreciationAmt > 0"))
                    .toDecimal();
            work(statement, setup);

            JV_Entry_Update(QStringLiteral("ADD"), j, statement.result().netPlAmt, year);
            Account_Update_Jv(QStringLiteral("ADD"), j, year);
            JV_Depreciation(QStringLiteral("ADD"), j, year);
            Account_Depreciation(QStringLiteral("ADD"), j, year);

            if (shown == FinalStatement::Kind::BalanceSheet) {
                // The sheet reads the books as the journals left them, before any
                // other workstation's save can change them.
                FinalStatementBuilder::Setup sheet = settings.statement;
                sheet.workSql2 = statement.result().workSql2;
                work(builder, sheet);
            }
        });
    } catch (const DocumentRefused &e) {
        msgBox(e.message(), Msg::OkOnly | Msg::Exclamation);
        return false;
    } catch (const DbError &e) {
        msgBox(unitOutcomeWords(e, QStringLiteral("The profit and loss account could not be posted; nothing was changed: "),
                                QStringLiteral("The profit and loss account stopped as it was being posted, so it is not "
                                               "known whether it was: "))
                   + failureWords(e, Doing::Running),
               Msg::OkOnly | Msg::Critical);
        return false;
    }
    schedule.release();
    return builder.writeWorkTables();
}
