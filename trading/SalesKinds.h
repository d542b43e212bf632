#pragma once

#include "trading/TradingKind.h"

// The GST sales invoice windows, each a kind over Inv_Mast and Inv_Sub with
// EntryMode 1:
//   frmInvoiceGST         rates before tax, the GST added on top;
//   frmInvoiceGSTRev      rates with tax included, the GST worked back;
//   frmInvoiceGSTRevCess  rates with tax included, the item's MRP and two cess.
namespace SalesKinds {
const TradingKind &invoiceGst();
const TradingKind &invoiceGstRev();
const TradingKind &invoiceGstRevCess();
}  // namespace SalesKinds
