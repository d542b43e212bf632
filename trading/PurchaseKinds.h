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
}  // namespace PurchaseKinds
