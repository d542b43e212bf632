#pragma once

#include "bench/GeneratedYear.h"
#include "platform/db/Connection.h"
#include "reports/posting/LedgerPostingEngine.h"
#include "tests/support/TestDb.h"

// A fresh year database of the tests' server filled with the generated year, each
// ledger at the closing balance its documents' saves leave it, every ledger
// marked "A"; its name.
inline QString openGeneratedYear(Connection &year)
{
    const QString yearDb = TestDatabases::instance().freshYear(QStringLiteral("d0082024"));
    year.open(TestServer::get().connectionString(yearDb));
    GeneratedYear::fill(year);
    GeneratedYear::closeBalances(year);
    GeneratedYear::mark(year, QStringLiteral("A"), QStringLiteral("1"));
    return yearDb;
}

// A run of the engine over that year with its cash and journal ledgers.
inline bool postGeneratedYear(Connection &master, Connection &year, PostingInputs in)
{
    in.cashAuto = GeneratedYear::Cash;
    in.jvAuto = GeneratedYear::Journal;
    return LedgerPostingEngine(master, year).Ledger_Posting(in);
}
