#pragma once

class TradingWindow;

// Add in a trading window: the document on screen is set aside, the fields are
// cleared and enabled, the operator picks the bill series, and the new document
// shows the series' next number, today's date (the open year's nearer end when
// today lies outside the year), the first GST and transaction types, the business
// mode, the account and party of the kind's entry type, and one line of quantity
// 1. Nothing is written until Save.
//
// Without a series (the pick cancelled, or none exists) it answers false, and the
// entry cycle takes the window back to the state it was in before Add (the
// document shown then, or none), the focus on Add.
bool startNewDocument(TradingWindow &window);
