/*
 * Binds the automatic-voucher and bill functions into one process-wide table, whose entries pass
 * their arguments on, reordered where the target needs it.
 */
#include "VoucherCallPoints.h"

#include "vouchers/AutoVouchers.h"
#include "vouchers/BillFollow.h"

namespace VoucherCallPoints {

// The table is built on the first call and handed out by non-const reference, so an entry replaced
// by one caller stays replaced for later callers.
Calls &calls()
{
    // Entries are matched by position: the first two share a signature, as do the third and
    // fourth, so swapping either pair would still compile but run the wrong work.
    static Calls c{
        [](Connection &year, const AutoVoucherSettings &settings, const QString &voucherKey) {
            Kapat_Entry_Update(voucherKey, settings, year);
            Tds_Entry_Update(voucherKey, settings, year);
        },
        [](Connection &year, const AutoVoucherSettings &settings, const QString &voucherKey) {
            Kapat_Entry_Save(voucherKey, settings, year);
            TDS_Entry_Save(voucherKey, settings, year);
        },
        [](Connection &year, const AutoVoucherSettings &settings, const QString &type, const QString &lineKey) {
            Remove_BMaster_Rec(type, lineKey, settings, year);
        },
        [](Connection &year, const AutoVoucherSettings &settings, const QString &type, const QString &voucherKey) {
            Bmaster_deletion(type, voucherKey, settings, year);
        },
        [](Connection &year, const QString &type, const std::vector<JournalLine> &lines, const QDate &voucherDate) {
            followLineBills(type, lines, voucherDate, year);
        },
        [](const AutoVoucherSettings &settings, const QString &voucherKeySql) {
            return automaticJournalRowsCondition(voucherKeySql, settings);
        },
        [](const QString &lineKeySql) { return lineBillRowsCondition(lineKeySql); },
    };
    return c;
}

}  // namespace VoucherCallPoints
