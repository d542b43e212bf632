#include "VoucherCallPoints.h"

#include "vouchers/AutoVouchers.h"
#include "vouchers/BillFollow.h"

namespace VoucherCallPoints {

Calls &calls()
{
    static Calls c{
        [](Connection &year, const QString &voucherKey) {
            const AutoVoucherSettings settings = AutoVoucherSettings::fromContext();
            Kapat_Entry_Update(voucherKey, settings, year);
            Tds_Entry_Update(voucherKey, settings, year);
        },
        [](Connection &year, const QString &voucherKey) {
            const AutoVoucherSettings settings = AutoVoucherSettings::fromContext();
            Kapat_Entry_Save(voucherKey, settings, year);
            TDS_Entry_Save(voucherKey, settings, year);
        },
        [](Connection &year, const QString &type, const QString &lineKey) {
            Remove_BMaster_Rec(type, lineKey, AutoVoucherSettings::fromContext(), year);
        },
        [](Connection &year, const QString &type, const QString &voucherKey) {
            Bmaster_deletion(type, voucherKey, AutoVoucherSettings::fromContext(), year);
        },
        [](Connection &year, const QString &type, const QString &side, long long ledgerId, const std::vector<DbValue> &line,
           const QDate &voucherDate) { followLineBill(type, side, ledgerId, line, voucherDate, year); },
    };
    return c;
}

}  // namespace VoucherCallPoints
