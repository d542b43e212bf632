#pragma once

#include "trading/TradingKind.h"

// The sales invoice windows of the VAT period, kinds over Inv_Mast and Inv_Sub
// with EntryMode 0, each line taxed at its tax form (FormMast):
//   frmInvoice          rates before tax, the form's tax added on top;
//   frmRevInvoiceEntry  line totals with tax included, the tax split out of them.
namespace VatSalesKinds {
const TradingKind &invoice();
const TradingKind &invoiceWithTax();
}  // namespace VatSalesKinds
