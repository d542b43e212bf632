#pragma once

#include "trading/TradingKind.h"

// The GST debit and credit notes, each the cess purchase window's kind over its
// own pair of tables with EntryMode 1 (the VAT-era note windows write the same
// tables with EntryMode 0, which these never show, page to or list):
//   frmDebitGST   goods sent back to a supplier, Db_Mast / Db_Sub, posted as a sale
//                 (the supplier debited, the taxes and the account credited, stock out);
//   frmCreditGST  goods taken back from a customer, Cr_Mast / Cr_Sub, posted as a
//                 purchase (the customer credited, stock in).
// A note keeps no outstanding bill; it names the bill it corrects (number and date)
// and the reason, stored as the reason's text.
namespace NoteKinds {
const TradingKind &debitGst();
const TradingKind &creditGst();

// The reasons of a note, in the list's order; the text is what is stored.
QStringList reasons();
}  // namespace NoteKinds
