#pragma once

#include "trading/TradingKind.h"

// The GST purchase windows, each a kind over Pur_Mast and Pur_Sub with EntryMode 1
// (the VAT-era purchases share the tables with EntryMode 0 and stay out of them):
//   FrmPurchaseEntryGST      rates before tax, the GST and the slab's cess added on top;
//   FrmPurchaseEntryGSTCess  the same with the item's MRP and its two cess added to
//                            the net beside the GST.
// Both page, count and list the same bills, whichever of the two entered them.
namespace PurchaseKinds {
const TradingKind &purchaseGst();
const TradingKind &purchaseGstCess();

// The purchase header's keys and checks: the voucher number that no other
// purchase of the year holds (of either period), the party's bill number
// required and at most `partyBillLimit` characters on Enter, Alt and leaving,
// told when the party has it on another bill; the quick frame's payable ledger
// with its tax number captioned `gstCaption`.
TradingHeaderKeys purchaseHeaderKeys(int partyBillLimit, const char *gstCaption);
}  // namespace PurchaseKinds
