#pragma once

#include "common/YearContext.h"
#include "trading/TradingKind.h"
#include "trading/TradingStore.h"
#include "vouchers/BillAdjustments.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

class Connection;

// A year's documents saved through the routines the windows save through, and the
// final accounts run over them: the chain a closing test drives, on whichever year
// the workstation has open.
namespace ClosingChain {

// A GST document of one line of the item at 1,000 under the slab (a voucher taxed
// as a whole at the slab's rate), saved by the trading store as its window hands it over.
TradingStore::Saved trade(Connection &year, const YearContext &context, const TradingKind &kind, long item, long slab,
                          int party, int account, const char *qty, QDate date, const QString &series = QString(),
                          const QString &partyBillNo = QString());

// One line of a multi-line voucher: the ledger by its id.
struct Line {
    int ledger;
    QString amount;
    const char *side;
};
using BillPage = std::function<void(const BillAdjustments::Line &)>;
// A multi-line voucher as the voucher window saves it: the header row reserved as
// Add leaves it, the bill page of its first line (when given) saved while the
// voucher is keyed, then the voucher. A journal's header ledger is the journal
// ledger by its code.
void voucher(Connection &year, const YearContext &context, const char *typeCode, int headerLedger,
             const std::vector<Line> &lines, const char *date, const BillPage &billPage = {});
// The bill page settling the sales bill by the line's amount, with kasar and TDS besides.
BillPage settle(Connection &year, const YearContext &context, long saleId, const char *kasar, const char *tds);
// A single-line voucher of the window's kind (date yyyy-MM-dd).
void singleLine(Connection &year, const YearContext &context, const char *window, int ledger, int party,
                const char *amount, const char *date);

// The final statement of the purpose (TradSim, BalSim) built into the work tables
// of the master database.
bool statement(Connection &master, Connection &year, const QString &purpose, bool firm, int depriAuto);
// The profit and loss run with its journals, for the context's year.
bool profitAndLoss(Connection &master, Connection &year, const YearContext &context, bool firm);

// The journals that do not balance; a bank or cash voucher's lines with its header
// ledger's posting (debited for receipts, credited for payments).
QStringList unbalancedJournals(Connection &year);

}  // namespace ClosingChain
