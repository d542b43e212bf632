#pragma once

#include "trading/TradingKind.h"

#include <QString>
#include <optional>

class Connection;

// The header's rules that need no screen: the number tests of Enter and of
// leaving a box, a ledger code resolved into the ledger behind it, the party's
// balance as the header shows it, the party bill test, the other-tax amount from
// its percentage, and the ledger the quick frame creates. The header of every
// trading window stands on them; TradingHeader wires them to the boxes.
namespace HeaderChecks {

// "Invalid Bill No (Length must be less than <limit>)".
QString invalidBillNoMessage(int limit);

// Enter (or Alt) in the number box: the message refusing the number, empty when
// it passes. Blanks around the number do not count; blanks only is empty.
QString enterNumberRefusal(const TradingHeaderKeys &keys, const QString &text);

// The message refusing a number as a box is left, before the duplicate test: an
// empty number, then one too long. Empty when neither.
struct Refusal {
    QString message;
    int style = 0;
    bool stopsTests = false;  // the empty number: nothing more is tested
};
std::optional<Refusal> leaveNumberRefusal(const NumberLeaveCheck &check, const QString &text);

// The ledger lookup's query of the account or the party box over the master
// database's account groups.
QString ledgerLookupQuery(const TradingHeaderKeys &keys, bool party, const QString &masterDb);

// The id of the ledger holding the code (0 when none), and a ledger's column.
long ledgerIdOf(Connection &year, const QString &code);
QString ledgerField(Connection &year, long ledgerId, const QString &column);

// What Enter on a party code shows beside it: name, closing balance as stored
// and state (place of supply). While its own document is edited the balance
// leaves that document out: an edit keeps the document posted until its save
// takes it off, so the stored balance still holds it.
struct PartyShown {
    QString name;
    QString balance;
    QString state;
};
PartyShown partyShown(Connection &year, const TradingKind &kind, long partyId, long editedDocument);

// The number of another document of the party that holds `number` in the kind's
// party bill column (the first found), leaving out document `documentId`.
std::optional<QString> partyBillHolder(Connection &year, const PartyBillCheck &check, const QString &number,
                                       long partyId, long documentId);

// The GST rate of a voucher taxed as a whole named `name` (a FormMast row of
// ExciseFlg 0, as the rate's list shows them): its id and total percent (TPer3).
// None when no GST rate has the name; a VAT-era tax form of that name is none,
// its percentages meaning other things.
struct GstRate {
    long id = 0;
    QString totalPercent;
};
std::optional<GstRate> gstRateOfName(Connection &year, const QString &name);

// The amount of an other-tax slot from the texts of the gross total and the
// percentage, by the footer's otherTaxAmount, formatted "0.00"; none when the
// percentage reads 0 (a typed amount then stays).
std::optional<QString> otherTaxAmount(const QString &grossText, const QString &percentText);

// A ledger made from the header's quick frame: the texts as typed.
struct QuickLedger {
    QString code;
    QString name;
    QString type;
    long groupId = 0;
    QString city;
    QString gstNo;
    QString state;
    std::optional<QString> mobile;  // none: the frame keys no mobile number
    QString masterDb;               // the master database, which holds the group
};
// The statement that writes it into the columns the kind's frame feeds; every
// text a literal.
QString quickLedgerInsert(const QuickLedger &ledger, const QuickLedgerFrame &frame = QuickLedgerFrame());
// Writes it under the ledger-code lock, the code checked again first (another
// workstation may have made it since the header asked): answers the new id. A
// code now held by another ledger is refused (DocumentRefused, the duplicate-code
// message), and so is a group no longer stored (NamedRows::notStoredWords), the
// group held to the save's end; a failed statement throws the server's error and nothing is kept.
long saveQuickLedger(Connection &year, const QuickLedger &ledger, const QuickLedgerFrame &frame = QuickLedgerFrame());

}  // namespace HeaderChecks
