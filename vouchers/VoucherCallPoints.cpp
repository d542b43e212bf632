#include "VoucherCallPoints.h"

#include "vouchers/AutoVouchers.h"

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
        [](Connection &, const QString &, const QString &) {},
        [](Connection &, const QString &, const QString &, long long, const std::vector<DbValue> &, const QDate &) {},
    };
    return c;
}

}  // namespace VoucherCallPoints
