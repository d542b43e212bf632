#pragma once

#include "common/AutoVoucherSettings.h"
#include "platform/db/DbValue.h"

#include <QDate>
#include <QString>
#include <functional>
#include <vector>

class Connection;

// Where a multi-line voucher's save, edit, cancel and delete reach the bill-wise
// adjustment of its lines and the automatic kasar and TDS journals. Each runs on
// the connection of the voucher's unit of work, inside it, with the automatic
// journals' settings of the company year the store was handed. The automatic
// journals are kept by the kasar and TDS routines, the line adjustments and the
// bills raised by journal lines by the bill-wise routines (BillFollow). Tests may
// replace a call point.
namespace VoucherCallPoints {

// A journal line as saved: its side, its ledger and the grid's row.
struct JournalLine {
    QString side;
    long long ledgerId = 0;
    std::vector<DbValue> row;
};

struct Calls {
    // Kapat_Entry_Update then Tds_Entry_Update: the voucher's kasar and TDS
    // amounts leave the automatic journals (Edit, Delete).
    std::function<void(Connection &year, const AutoVoucherSettings &settings, const QString &voucherKey)>
        takeOutAutomaticJournals;
    // Kapat_Entry_Save then TDS_Entry_Save: the automatic journals are built
    // again from the voucher's adjustments (Save, Cancel of an edit, the lock
    // reset's return of an abandoned edit).
    std::function<void(Connection &year, const AutoVoucherSettings &settings, const QString &voucherKey)>
        postAutomaticJournals;
    // Remove_BMaster_Rec: a line's adjustments go back to their bills and are
    // deleted, their kasar and TDS taken back (Cancel for unsaved lines, Delete
    // for every stored line, Save for a stored line taken off the grid).
    std::function<void(Connection &year, const AutoVoucherSettings &settings, const QString &type,
                       const QString &lineKey)>
        removeLineAdjustments;
    // Bmaster_deletion: the same for every stored line of a voucher (Delete).
    std::function<void(Connection &year, const AutoVoucherSettings &settings, const QString &type,
                       const QString &voucherKey)>
        removeVoucherAdjustments;
    // Add_Line_Bill: the outstanding bill of a journal line that settles bills
    // (pay mode Y), keyed by the line key; a bill a line raised before is kept in
    // step with it. Called once with every journal line saved.
    std::function<void(Connection &year, const QString &type, const std::vector<JournalLine> &lines,
                       const QDate &voucherDate)>
        addLineBills;

    // Conditions the store folds into the reads it makes anyway, so that a voucher
    // without kasar, TDS or bills sends none of the statements above. Each is an
    // SQL condition on the key given as an SQL expression (a column or a literal).
    // True when the voucher has adjustment rows that feed an automatic journal;
    // empty when no journal can follow (the company keeps none).
    std::function<QString(const AutoVoucherSettings &settings, const QString &voucherKeySql)> automaticJournalRows;
    // True when a line has adjustment rows or raised a bill (removeLineAdjustments
    // would change something).
    std::function<QString(const QString &lineKeySql)> lineBillRows;
};

// The call points in use; every member is set (to nothing by default).
Calls &calls();

}  // namespace VoucherCallPoints
