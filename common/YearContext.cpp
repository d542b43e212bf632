/*
 * Gathers the workstation's global variables into one value and keeps proposed dates inside the
 * year. current() copies, so a context already taken does not follow later changes of the globals.
 * entryDay hands the context's own year dates to dayInYear, which reads them through yearDate.
 */
#include "YearContext.h"

#include "common/Globals.h"

YearContext YearContext::current()
{
    YearContext c;
    c.lock.locked = LockFlag;
    c.lock.upTo = LockDate;
    c.yearStartDate = YearStartDate;
    c.yearEndDate = YearEndDate;
    c.yearShort = YearShort;
    c.finYear = FinYear;
    c.yearDb = YearDb;
    c.autoVouchers.kapatStyle = KapatStyle;
    c.autoVouchers.tdsStyle = TdsStyle;
    c.autoVouchers.kapatAuto = KapatAuto;
    c.autoVouchers.tdsAuto = TdsAuto;
    c.autoVouchers.yearEndDate = YearEndDate;
    c.autoVouchers.userId = UserId;
    c.jvAuto = JvAuto;
    c.plAuto = PlAuto;
    c.cashAuto = CashAuto;
    c.depriAuto = DepriAuto;
    c.user.id = UserId;
    c.user.name = UserName;
    c.user.isAdmin = IsAdmin;
    return c;
}

QDate YearContext::entryDay(const QDate &today) const
{
    return dayInYear(today, yearStartDate, yearEndDate);
}

QDate yearDate(const QString &text)
{
    return QDate::fromString(text, QStringLiteral("dd/MM/yyyy"));
}

QDate dayInYear(const QDate &day, const QString &yearStart, const QString &yearEnd)
{
    const QDate first = yearDate(yearStart), last = yearDate(yearEnd);
    if (!first.isValid() || !last.isValid() || last < first)
        return day;
    // For the year 01/04/2024 to 31/03/2025, 15/06/2025 becomes 31/03/2025 and 10/02/2024 becomes
    // 01/04/2024.
    return day < first ? first : day > last ? last : day;
}
