#pragma once

#include "reports/final/ClosingJournals.h"
#include "reports/final/FinalStatementBuilder.h"

#include <QDate>

class Connection;
struct YearContext;

// The profit and loss account with its closing journals, as the final accounts
// dialog's View runs it. One unit of work on the year connection: the last run's
// journals taken back from the balances and deleted, the depreciation schedule
// filled, the statement worked out from the balances as they then stand, its
// results stored in PARA, the new profit and loss and depreciation journals
// written and posted. Only when all of that has committed are the statement work
// tables written for the viewer. A failure anywhere leaves the journals, the
// balances, PARA and the journal counter as they were, and the operator is told.
//
//   ProfitLossRun::Settings s{...};
//   if (ProfitLossRun::View(builder, year, s)) ... show "TradSim"
class ProfitLossRun {
public:
    struct Settings {
        FinalStatementBuilder::Setup statement;  // reportPurpose "P&LSim"
        ClosingJournalSettings journals;
        QDate yearStart;
    };

    // The settings of the context's company year, with the dialog's own.
    static Settings forOpenYear(const FinalStatementBuilder::Setup &statement, const YearContext &context);

    // builder: the dialog's builder, made on the master connection and `year`.
    // False after the message when nothing was posted or the tables could not be
    // written.
    static bool View(FinalStatementBuilder &builder, Connection &year, const Settings &settings);
};
