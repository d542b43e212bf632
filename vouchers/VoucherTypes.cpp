/*
 * Holds the fixed table of voucher types and the rules for voucher keys. Lookup returns a copy of
 * a table row, whose entry letter can then go into a new key. Protection is read back from the
 * key's text alone, so building and testing must agree on its layout.
 */
#include "VoucherTypes.h"

#include "common/SqlLiterals.h"

namespace {

// Rows fill VoucherType by position, so reordering its fields means reordering each row. The stage
// column must match Find_Stg, which doesn't read this table.
const VoucherType Types[] = {
    {QStringLiteral("BR"), QStringLiteral("Bank Receipt Entry"), QStringLiteral("A"), true, true, QStringLiteral("ADD"),
     QStringLiteral("C"), true},
    {QStringLiteral("BP"), QStringLiteral("Bank Payment Entry"), QStringLiteral("B"), false, true,
     QStringLiteral("MINUS"), QStringLiteral("D"), false},
    {QStringLiteral("CR"), QStringLiteral("Cash Receipt Entry"), QStringLiteral("C"), true, true, QStringLiteral("ADD"),
     QStringLiteral("C"), false},
    {QStringLiteral("CP"), QStringLiteral("Cash Payment Entry"), QStringLiteral("D"), false, true,
     QStringLiteral("MINUS"), QStringLiteral("D"), false},
    {QStringLiteral("MJ"), QStringLiteral("Multiple J/V"), QStringLiteral("I"), true, false, QStringLiteral("MINUS"),
     QStringLiteral("C"), false},
};

}  // namespace

std::optional<VoucherType> voucherType(const QString &code)
{
    for (const VoucherType &t : Types)
        if (t.code == code)
            return t;
    return std::nullopt;
}

QString Find_Stg(const QString &code)
{
    return code == QLatin1String("BR") || code == QLatin1String("CR") ? QStringLiteral("ADD") : QStringLiteral("MINUS");
}

QString voucherKey(const QString &yearShort, const QString &entryLetter, long long headerId)
{
    return yearShort + entryLetter + Zero_Pad(headerId, 7);
}

bool isAutomaticVoucherKey(const QString &key)
{
    return key.startsWith(u'K') || key.startsWith(u'T');
}

ProtectedVoucher protectedVoucher(const QString &key, const QString &yearShort)
{
    if (isAutomaticVoucherKey(key))
        return ProtectedVoucher::Automatic;
    // Five characters cover a two-digit year plus three letters: with year 24, "24DEP" matches,
    // while "23DEP" falls through to None.
    const QString head = key.left(5);
    if (head == yearShort + QStringLiteral("P&L"))
        return ProtectedVoucher::ProfitAndLoss;
    if (head == yearShort + QStringLiteral("DEP"))
        return ProtectedVoucher::Depreciation;
    return ProtectedVoucher::None;
}
