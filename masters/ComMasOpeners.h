#pragma once

// The menu entries that open the generic grid master: each sets the contract and
// shows FrmComMas modally. The main window's menu table runs them behind each
// entry's gate (the other taxes' right "4.1.7" among them).

void mnuCityMaster_Click();      // " City Master"
void narrmnu_Click();            // " Narration Master"
void mnuLedgerMaster_Click();    // " Ledger Master"
void mnuStMaster_Click();        // " Station Master"
void mnuDispatch_Click();        // " Despatch Master"
void Othertaxmenu_Click();       // " Other Tax Master"
void MnuUnitMaster_Click();      // " Unit Master"
void mnuEntryType_Click();       // " Entry Type"
void mnuItemMaster_Click();      // "Item Master" (Update Master)
