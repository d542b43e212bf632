#pragma once

#include "common/RowEditLock.h"
#include "platform/Decimal.h"

#include <QString>

class Connection;

// The rules of the tax-form table FormMast that its two master windows keep: the
// GST slabs (ExciseFlg 0) of the GST rate master and the VAT-period tax forms
// (ExciseFlg 1) of the form master. The windows wire these to their controls.
namespace TaxFormRules {

enum class Kind { GstSlab = 0, VatForm = 1 };

// " Where ExciseFlg=0" or " Where ExciseFlg=1": the rows a window lists and pages.
QString kindFilter(Kind kind);
// The list the window's grid shows (15 columns for the slabs, 18 for the forms).
QString listQuery(Kind kind);
// The highest row id of the kind, the row a window opens on.
QString highestIdQuery(Kind kind);

// The one query that asks whether a document line or an item names the row, the
// first row's word telling where: PURCHASE, SALE, CREDIT, DEBIT, ITEMMASTER. A
// slab is also named by the items' GST slab.
QString inUseQuery(long id, Kind kind);
// That word, or the empty text when nothing names the row.
QString inUseWord(Connection &year, long id, Kind kind);

enum class DeleteOutcome { Deleted, InUse, Refused };
struct DeleteResult {
    DeleteOutcome outcome = DeleteOutcome::Refused;
    QString word;  // the in-use word
};
// Deletes the row when nothing names it: the in-use query, the delete guard's
// further places and the delete run in one unit with the year's save turn, so a
// document line saved meanwhile on another workstation keeps its row. The guard
// shows its own message when it refuses; the caller shows the in-use message.
DeleteResult deleteUnused(Connection &year, long id, Kind kind);

using EditLock = RowEditLock::Outcome;
// Takes the row's edit flag InEdit (RowEditLock).
EditLock takeEditLock(Connection &year, long id);
void releaseEditLock(Connection &year, long id);

// The named lock under which a save checks the year's tax codes again.
QString codeLockName();

// A percent box's value: its leading number, 0 when blank.
Decimal percentOf(const QString &text);

// Total % of a VAT-period form from its three percents. Excise "Y": with
// "Calculation on Basic" "Y" the sum, otherwise the second and third each on
// the first; excise "N": the chain, each further component on the one before.
Decimal vatTotalPercent(bool excise, bool onBasic, const Decimal &p1, const Decimal &p2, const Decimal &p3);
// The total as the window's caption shows it: two places, a half to the even
// digit, without trailing zeros ("15.5", "12.88", "0").
QString totalPercentCaption(const Decimal &total);

}  // namespace TaxFormRules
