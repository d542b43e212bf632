#pragma once

// "Import Sale Data": the operator picks the ledger the imported sales bills are
// written for, then the Excel import window opens in its sales-register mode.
// A cancelled pick ends the entry quietly with ImportParty 0.
void Import_Sale_Data();
