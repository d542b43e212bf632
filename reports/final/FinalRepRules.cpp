/*
 * Turns the purpose string and the company type into the choices the final accounts dialog makes,
 * by exact, case-sensitive comparison. Two functions go to a database: missingLedgerRefusal reads
 * the year for ledgers that are named but not stored, and markAllGroups rewrites the marks in the
 * master's category table. Both are to be called before a report is opened, since each settles
 * whether or what it may show.
 */
#include "FinalRepRules.h"

#include "platform/db/Connection.h"
#include "platform/db/SqlText.h"

namespace FinalRepRules {

QString headingFor(const QString &reportPurpose)
{
    if (reportPurpose == QLatin1String("Trial"))
        return QStringLiteral("Trial Balance - Opening");
    if (reportPurpose == QLatin1String("ClosingSimple"))
        return QStringLiteral("Trial Balance - Closing");
    if (reportPurpose == QLatin1String("TradSim"))
        return QStringLiteral("Trading Account");
    if (reportPurpose == QLatin1String("P&LSim"))
        return QStringLiteral("Profit & Loss");
    if (reportPurpose == QLatin1String("BalSim"))
        return QStringLiteral("Balance Sheet");
    return QString();
}

QString missingLedgerRefusal(Connection &year, const QString &reportPurpose, const MissingLedgers::Special &special)
{
    const std::optional<MissingLedgers::Finding> missing =
        MissingLedgers::first(year, MissingLedgers::Postings | MissingLedgers::PartnersCapitals, special);
    // An empty string means the statement may go ahead; callers test just for that.
    if (!missing)
        return QString();
    // headingFor knows nothing of the second dialog's two purposes, so their headings are set
    // here; an unknown purpose is worded as "statement".
    QString heading = headingFor(reportPurpose);
    if (reportPurpose == QLatin1String("DateWiseTrialBal"))
        heading = QStringLiteral("Datewise Trial Balance");
    else if (reportPurpose == QLatin1String("GroupwiseBal"))
        heading = QStringLiteral("Groupwise Balance Sheet");
    return missing->words(QStringLiteral("the books would not balance, so nothing was posted and the %1 is not shown")
                              .arg(heading.isEmpty() ? QStringLiteral("statement") : heading),
                          QStringLiteral("view it again"));
}

bool isTrialBalance(const QString &reportPurpose)
{
    return reportPurpose == QLatin1String("Trial") || reportPurpose == QLatin1String("ClosingSimple");
}

bool isFirm(const QString &compType)
{
    return compType == QLatin1String("Partnership Firm") || compType == QLatin1String("Propritorship Firm")
           || compType == QLatin1String("Personal A/c.");
}

void markAllGroups(Connection &master, const QString &mark)
{
    const QString literal = SqlText::quote(mark);
    Transaction t(master);
    // Removing before appending keeps a repeated run from piling up marks: with mark "A", "BAB"
    // becomes "BB" and then "BBA".
    master.execute(QStringLiteral("Update category set branchstr = replace (branchstr,") + literal
                   + QStringLiteral(",'') where branchstr like ") + SqlText::like(u"%", mark, u"%"));
    // COALESCE is needed because CONCAT with a Null branchstr would give Null and lose the mark.
    master.execute(QStringLiteral("Update Category set branchstr = CONCAT(COALESCE(branchstr, ''), ") + literal + u')');
    t.commit();
}

}  // namespace FinalRepRules
