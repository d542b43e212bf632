#pragma once

class Connection;

// The fixed ledgers of every year database and the final-account parameter rows,
// made sure of each time a company year is opened.

// Row ids of the special ledgers that the rest of the program posts to.
struct SpecialLedgerIds {
    int tdsAuto = 0;
    int kapatAuto = 0;
    int jvAuto = 0;
    int plAuto = 0;
    int cashAuto = 0;
    int depriAuto = 0;
};

// Makes sure the year's Master holds the TDS, kasar, journal, profit-and-loss, cash,
// depreciation, GST and cess ledgers and "LP" and "LS", and that the company's row
// names this year's ledger in each of its ten id columns. An id the company row
// holds counts only when this year's Master has that row under the ledger's code:
// a later year made empty from the template has none of them, and postings must
// never go to a ledger that is not there. The TDS and kasar ledgers get a group
// (duties and taxes; a profit-and-loss expense group, made when the master has
// none) so their balances reach the trial balance, also when the year holds them
// without one. Existing ledgers are otherwise left as they are. Throws on a
// refused statement or a ledger id beyond what the context can hold.
SpecialLedgerIds Ensure_Special_Ledgers(Connection &master, Connection &year, int companyNo);

// Whether the year holds every special ledger (those that must have a group with
// one) and the PARA rows A to E, so that opening it writes nothing to the year.
bool Special_Rows_Present(Connection &year);

// Adds the missing parameter rows A to E of PARA (D names the profit-and-loss
// ledger, E carries the whole capital); rows already there are not changed.
void Ensure_Para_Rows(Connection &year, int plAuto);

// The group under which the kasar ledger is kept: the master's "INDIRECT EXPENSES"
// profit-and-loss group, added when the master has none.
int kasarGroup(Connection &master);
