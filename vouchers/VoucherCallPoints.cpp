#include "VoucherCallPoints.h"

namespace VoucherCallPoints {

Calls &calls()
{
    static Calls c{
        [](Connection &, const QString &) {},
        [](Connection &, const QString &) {},
        [](Connection &, const QString &, const QString &) {},
        [](Connection &, const QString &, const QString &, long long, const std::vector<DbValue> &, const QDate &) {},
    };
    return c;
}

}  // namespace VoucherCallPoints
