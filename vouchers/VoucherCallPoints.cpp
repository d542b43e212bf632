#include "VoucherCallPoints.h"

#include "common/YearContext.h"
#include "vouchers/AutoVouchers.h"
#include "vouchers/BillFollow.h"

namespace VoucherCallPoints {

Calls &calls()
{
    static Calls c{
        [](Connection &year, const QString &voucherKey) {
            const AutoVoucherSettings settings = YearContext::current().autoVouchers;
            Kapat_Entry_Update(voucherKey, settings, year);
            Tds_Entry_Update(voucherKey, settings, year);
        },
        [](Connection &year, const QString &voucherKey) {
            const AutoVoucherSettings settings = YearContext::current().autoVouchers;
            Kapat_Entry_Save(voucherKey, settings, year);
            TDS_Entry_Save(voucherKey, settings, year);
        },
        [](Connection &year, const QString &type, const QString &lineKey) {
            Remove_BMaster_Rec(type, lineKey, YearContext::current().autoVouchers, year);
        },
        [](Connection &year, const QString &type, const QString &voucherKey) {
            Bmaster_deletion(type, voucherKey, YearContext::current().autoVouchers, year);
        },
        [](Connection &year, const QString &type, const std::vector<JournalLine> &lines, const QDate &voucherDate) {
            followLineBills(type, lines, voucherDate, year);
        },
        [](const QString &voucherKeySql) {
            return automaticJournalRowsCondition(voucherKeySql, YearContext::current().autoVouchers);
        },
        [](const QString &lineKeySql) { return lineBillRowsCondition(lineKeySql); },
    };
    return c;
}

}  // namespace VoucherCallPoints
