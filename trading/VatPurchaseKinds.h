#pragma once

#include "trading/TradingKind.h"

// The purchase side of the VAT period, kinds with EntryMode 0 over the tables
// the GST purchase and note windows keep at EntryMode 1, each line taxed at its
// tax form (FormMast) as the VAT sales invoices are:
//   FrmPurchaseEntry  the supplier's bill, Pur_Mast / Pur_Sub, numbered "PUR" and
//                     four digits over every purchase, posted as a purchase and
//                     kept as a payable bill;
//   frmCredit         goods taken back from a customer, Cr_Mast / Cr_Sub, posted
//                     as a purchase;
//   frmDebit          goods sent back to a supplier, Db_Mast / Db_Sub, posted as
//                     a sale.
// A note is numbered in ten digits over its whole table and keeps no outstanding
// bill.
namespace VatPurchaseKinds {
const TradingKind &purchase();
const TradingKind &credit();
const TradingKind &debit();
}  // namespace VatPurchaseKinds
