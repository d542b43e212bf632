/*
 * Checks a voucher print range and renumbers vouchers in one transaction. checkRange stops at the
 * first refusal; renumber filters the ticked types, checks the operator, looks for vouchers and
 * windows in use, then rewrites header numbers, line numbers and counters in that order.
 * CounterBook is shared by the numbering and the counters, so both split the vouchers by book in
 * the same way.
 */
#include "VoucherRenumbering.h"

#include "common/Gates.h"
#include "common/SqlLiterals.h"
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/SqlText.h"

namespace VoucherRenumbering {

namespace {

const QStringList PrintableTypes{QStringLiteral("BR"), QStringLiteral("CR"), QStringLiteral("CP"), QStringLiteral("BP"),
                                 QStringLiteral("PB"), QStringLiteral("SB"), QStringLiteral("DN"), QStringLiteral("CN")};
// MJ is renumbered but not printable, and PB, SB, DN and CN are the other way round, so one list
// cannot serve both jobs.
const QStringList RenumberedTypes{QStringLiteral("BR"), QStringLiteral("CR"), QStringLiteral("BP"), QStringLiteral("CP"),
                                  QStringLiteral("MJ")};

// The counter a voucher's book draws from: no book is the two-blank counter.
const QString CounterBook =
    QStringLiteral("CASE WHEN TRIM(IFNULL(fd_type,'')) = '' THEN '  ' ELSE fd_type END");

// An empty list would give "()", which IN does not accept; renumber returns before this call when
// no type is left.
QString typeList(const QStringList &types)
{
    QStringList quoted;
    for (const QString &t : types)
        quoted << SqlText::quote(t);
    return u'(' + quoted.join(u',') + u')';
}

// Another workstation's open voucher window: a logged "TRANSACTION" entry whose
// server lock is held by another connection (a stopped workstation's row has a
// free lock and does not count).
bool voucherWindowOpenElsewhere(Connection &year)
{
    const ResultData rows = year.fetch(QStringLiteral("SELECT Id FROM ENTRYTABLE WHERE form = 'TRANSACTION'"));
    for (const auto &row : rows.rows) {
        // The null-safe <=> answers 0, not Null, when the lock is free. This connection's window
        // gives holder 1 and used 1, another's gives 0 and 1, a free lock 0 and 0; only the second
        // case counts.
        const DbValue holder = year.scalar(QStringLiteral("SELECT IS_USED_LOCK(")
                                           + SqlText::quote(entryServerLockName(year, row.front().toString().toLong()))
                                           + QStringLiteral(") <=> CONNECTION_ID()"));
        const DbValue used = year.scalar(QStringLiteral("SELECT IS_USED_LOCK(")
                                         + SqlText::quote(entryServerLockName(year, row.front().toString().toLong()))
                                         + QStringLiteral(") IS NOT NULL"));
        if (used.toString() == QLatin1String("1") && holder.toString() != QLatin1String("1"))
            return true;
    }
    return false;
}

}  // namespace

bool printableType(const QString &type)
{
    return PrintableTypes.contains(type);
}

RangeCheck typeOnLeave(const QString &type)
{
    if (type.isEmpty())
        return {QStringLiteral("Blank Type Not allowed"), 0};
    if (!printableType(type))
        return {QStringLiteral("Transaction Type Not Valid ...Press <F10>"), 0};
    return {};
}

bool bookKnown(Connection &year, const QString &book)
{
    if (book.isEmpty())
        return true;
    // With no books in Documast no code could match, so any book is let through.
    if (year.scalar(QStringLiteral("SELECT COUNT(*) FROM Documast")).toString() == QLatin1String("0"))
        return true;
    return year.scalar(QStringLiteral("SELECT COUNT(*) FROM Documast WHERE code = ") + Sql_Value(DbValue(book), 200))
               .toString()
           != QLatin1String("0");
}

RangeCheck checkRange(Connection &year, const QString &type, const QString &book, const QString &first,
                      const QString &last)
{
    if (type.isEmpty())
        return {QStringLiteral("Not Allowed Blank...Press <F10>"), 0};
    if (!printableType(type))
        return {QStringLiteral("Transaction Type Not Valid ...Press <F10>"), 0};
    if (!bookKnown(year, book))
        return {QStringLiteral("Document Type Not valid... Press <F10>"), 1};
    if (first.isEmpty())
        return {QStringLiteral("Must Enter Starting Range of Voucher"), 2};
    if (last.isEmpty())
        return {QStringLiteral("Must Enter Ending Range of Voucher"), 3};
    // Compared as numbers: 9 to 10 passes although "10" sorts before "9" as text, and 5 to 5
    // passes as a range of one voucher number.
    if (Leading_Number(last).toLongLong() < Leading_Number(first).toLongLong())
        return {QStringLiteral("Starting Voucher No < = Ending Voucher No"), 2};
    return {};
}

QString typeOfBox(int box)
{
    switch (box) {
    case 0: return QStringLiteral("BR");
    case 1: return QStringLiteral("CR");
    case 4: return QStringLiteral("BP");
    case 5: return QStringLiteral("CP");
    case 8: return QStringLiteral("MJ");
    default: return QString();
    }
}

Result renumber(Connection &year, const YearContext::User &user, const QStringList &ticked, bool transfer)
{
    QStringList types;
    // Drops repeats and texts outside RenumberedTypes, such as the empty one typeOfBox gives for
    // other boxes: BR, empty, BR leaves BR.
    for (const QString &t : ticked)
        if (RenumberedTypes.contains(t) && !types.contains(t))
            types << t;
    if (types.isEmpty())
        return {Outcome::NothingTicked, QString::fromLatin1(NothingTickedText)};
    if (!user.isAdmin)
        return {Outcome::NotAdministrator, QStringLiteral("Sorry.......You Have No Rights .........")};
    const QString in = typeList(types);
    try {
        // The checks below come after the locking read and before the first write, so a refusal
        // leaves the numbers as they were.
        Transaction t(year);
        // The vouchers of the ticked types stay as read until the commit.
        const ResultData rows = year.fetch(QStringLiteral("SELECT InEdit FROM mast_tra WHERE typetra IN ") + in
                                           + QStringLiteral(" FOR UPDATE"));
        bool held = false;
        for (const auto &row : rows.rows)
            held = held || row.front().toString() == QLatin1String("1");
        if (held)
            return {Outcome::VoucherHeld,
                    QStringLiteral("A voucher of these types is being entered or edited on a workstation. "
                                   "Renumber when it is saved or cancelled.")};
        // The InEdit test sees only rows that already carry a ticked type; this one goes by open
        // windows, whatever voucher they show.
        if (voucherWindowOpenElsewhere(year))
            return {Outcome::VoucherWindowOpen,
                    QStringLiteral("The voucher window is open on another workstation. "
                                   "Renumber when it is closed.")};
        // In one type and book, ids 7 and 9 dated 1 April and id 2 dated 3 April get 1, 2 and 3:
        // the date decides, then the id. The join on id gives each header its own n.
        year.execute(QStringLiteral("UPDATE mast_tra h JOIN (SELECT id, ROW_NUMBER() OVER (PARTITION BY typetra, ")
                     + CounterBook
                     + QStringLiteral(" ORDER BY fd_type IS NOT NULL, fd_type, tr_date, id) AS n FROM mast_tra "
                                      "WHERE typetra IN ")
                     + in + QStringLiteral(") r ON r.id = h.id SET h.tr_no = r.n"));
        // Must follow the header update, since it copies the new h.tr_no. Even with transfer, BP
        // and MJ lines keep their own tr_no, which for a bank payment is a cheque number.
        year.execute(QStringLiteral("UPDATE mast_trm l JOIN mast_tra h ON h.autotrno = l.autotrno SET l.mtr_no = h.tr_no")
                     + (transfer ? QStringLiteral(", l.tr_no = IF(l.typetra IN ('BR','CR','CP'), h.tr_no, l.tr_no)")
                                 : QString())
                     + QStringLiteral(" WHERE h.typetra IN ") + in);
        // Clearing first leaves no counter row for a book that has no voucher of the type any
        // more.
        year.execute(QStringLiteral("DELETE FROM NoMast WHERE typetra IN ") + in);
        // Each group's numbers run from 1 without gaps, so its count is the last number given:
        // three BR vouchers of a book store 3. The grouping must stay the same as the PARTITION BY
        // above; mmonth takes the book.
        year.execute(QStringLiteral("INSERT INTO NoMast (typetra, mmonth, trno) SELECT typetra, ") + CounterBook
                     + QStringLiteral(", COUNT(*) FROM mast_tra WHERE typetra IN ") + in
                     + QStringLiteral(" GROUP BY typetra, ") + CounterBook);
        // Kept inside the try, so that a DbError from the commit is answered as Failed too.
        t.commit();
    } catch (const DbError &e) {
        return {Outcome::Failed, e.description()};
    }
    return {Outcome::Done, QString::fromLatin1(CompletedText)};
}

}  // namespace VoucherRenumbering
