#pragma once

#include "common/MissingLedgers.h"
#include "reports/final/ClosingJournals.h"
#include "reports/final/FinalStatementBuilder.h"

#include <QDate>

class Connection;
struct YearContext;

// The profit and loss account with its closing journals, and the balance sheet
// that stands on them, as the final accounts dialog's View runs them. One unit of
// work on the year connection: the last run's journals taken back from the
// balances and deleted, the trading account's gross result worked out from the
// balances as they then stand and stored in PARA, the depreciation schedule
// filled, the profit and loss account worked out, its results stored in PARA, the
// new profit and loss and depreciation journals written and posted, and for the
// balance sheet the sheet then worked out from the books as posted. Only when all
// of that has committed are the statement work tables written for the viewer. A
// failure anywhere leaves the journals, the balances, PARA and the journal
// counter as they were, and the operator is told.
//
// So each statement stands on the year's current figures whatever was viewed
// before it, and in whatever order: a document saved since the last trading
// account, or a new year whose parameters came with the closing year's results,
// changes nothing of what either shows. The unit holds the year's save turn, so
// no other workstation's save falls between the results and the sheet.
//
//   ProfitLossRun::Settings s{...};
//   if (ProfitLossRun::View(builder, year, s)) ... show "TradSim" or "BalSim"
class ProfitLossRun {
public:
    struct Settings {
        FinalStatementBuilder::Setup statement;  // reportPurpose "P&LSim" or "BalSim"
        ClosingJournalSettings journals;
        QDate yearStart;
        MissingLedgers::Special ledgers;  // the company's kasar and TDS ledgers, for the check of what is named
    };

    // The settings of the context's company year, with the dialog's own.
    static Settings forOpenYear(const FinalStatementBuilder::Setup &statement, const YearContext &context);

    // builder: the dialog's builder, made on the master connection and `year`; it
    // holds the statement of the settings' purpose afterwards. False after the
    // message when nothing was posted or the tables could not be written.
    static bool View(FinalStatementBuilder &builder, Connection &year, const Settings &settings);

    // A statement of the setup's purpose as the final accounts dialog's View
    // builds it into the work tables, for the context's year: the trading
    // account by itself (it stands on nothing stored), the profit and loss
    // account and the balance sheet through View. False after the message. A
    // failed read of the trading account throws DbError.
    static bool build(FinalStatementBuilder &builder, Connection &year, const FinalStatementBuilder::Setup &setup,
                      const YearContext &context);
};
