#pragma once

#include "common/YearContext.h"

#include <QString>
#include <QStringList>

class Connection;

// The voucher print range and the renumbering of the year's vouchers, the two
// jobs of the FrmTrAdj window, without a screen.
namespace VoucherRenumbering {

// The types the print range accepts; journals are not printed through it.
bool printableType(const QString &type);

// A refusal of the print range: the message and the box (0 type, 1 book, 2 first,
// 3 last number) that takes the focus. An empty message passes.
struct RangeCheck {
    QString message;
    int box = -1;
    bool passed() const { return message.isEmpty(); }
};
// Leaving the type box: empty or not printable is refused.
RangeCheck typeOnLeave(const QString &type);
// The book passes when empty, when there are no books, or when a book has that code.
bool bookKnown(Connection &year, const QString &book);
// View's checks in their order: type, book, first and last number, the last not
// below the first (compared by value).
RangeCheck checkRange(Connection &year, const QString &type, const QString &book, const QString &first,
                      const QString &last);

// The types of the renumbering's check boxes, by box index (0 BR, 1 CR, 4 BP,
// 5 CP, 8 MJ); the other boxes have none.
QString typeOfBox(int box);

enum class Outcome {
    Done,
    NothingTicked,   // "Select Transaction Type For Adjustment"
    NotAdministrator,
    VoucherWindowOpen,  // another workstation has the voucher window open
    VoucherHeld,     // a voucher of a ticked type is being added or edited
    Failed,          // the server refused; nothing changed
};
struct Result {
    Outcome outcome = Outcome::Failed;
    QString message;  // the text to show
};
inline const char *const NothingTickedText = "Select Transaction Type For Adjustment";
inline const char *const CompletedText = "Completed Successfully.....";

// Numbers every voucher of the ticked types again from 1, per type and book, in
// date order (no book sharing the two-blank counter, the vouchers without a book
// first), carries the number onto the lines' mtr_no (and, with transfer, onto
// the own number of BR, CR and CP lines) and rebuilds those types' counters to
// the last number given. For an operator who is an administrator only; one
// transaction; refused while another workstation has the voucher window open or
// holds a voucher of a ticked type. The keys of the vouchers and lines never change.
Result renumber(Connection &year, const YearContext::User &user, const QStringList &types, bool transfer);

}  // namespace VoucherRenumbering
