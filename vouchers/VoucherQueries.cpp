#include "VoucherQueries.h"

#include "common/LineGrids.h"
#include "common/SqlLiterals.h"
#include "platform/db/Connection.h"
#include "platform/db/SqlText.h"

#include <QCryptographicHash>

#include <cmath>

namespace VoucherQueries {

namespace {

// An ordinary voucher: keyed, and no kasar or TDS journal.
const QString OrdinaryVoucher = QStringLiteral(
    " and autotrno is not null and left(autotrno, 1) <> 'K' and left(autotrno, 1) <> 'T'");

std::optional<long long> idOf(Connection &year, const QString &sql)
{
    const DbValue v = year.scalar(sql);
    if (v.isNull())
        return std::nullopt;
    return v.toLongLong();
}

QString lockPrefix(Connection &year)
{
    // Server lock names are one namespace for the whole server and at most 64
    // characters: the year database is named by a digest of its name.
    const QByteArray digest =
        QCryptographicHash::hash(year.databaseName().toLower().toUtf8(), QCryptographicHash::Sha1).toHex().left(16);
    return QStringLiteral("velmor.voucher.") + QString::fromLatin1(digest) + u'.';
}

QString reservationFree(Connection &year, const QString &idSql)
{
    // IS_FREE_LOCK answers 0 while another connection's Add holds the row's lock;
    // a lock this connection holds itself is not free either.
    return QStringLiteral("IS_FREE_LOCK(concat(") + SqlText::quote(lockPrefix(year)) + QStringLiteral(", ") + idSql
           + QStringLiteral(")) = 1");
}

// tr_no equal to a number literal, as the server compares a text with a number
// (both as floating-point numbers). A number written plainly (tr_no_plain: digits
// without a leading zero, fifteen at most, every one exact as a floating-point
// number) equals the literal only when it is the plain text of the literal's
// value: those rows are found by the index as texts, and only the others (the
// few written otherwise) are compared as numbers.
QString numberCondition(const QString &literal)
{
    bool ok = false;
    const double value = literal.toDouble(&ok);
    if (!ok)
        return QStringLiteral("tr_no= ") + literal;
    const QString others = QStringLiteral("(tr_no_plain = 0 AND tr_no = ") + literal + u')';
    if (value < 0 || value >= 1e15 || value != std::floor(value))
        return others;
    return QStringLiteral("((tr_no_plain = 1 AND tr_no = '") + QString::number(qint64(value)) + QStringLiteral("') OR ")
           + others + u')';
}

}  // namespace

QString headerById(long long id)
{
    return QStringLiteral("SELECT * from mast_tra where id = ") + QString::number(id) + QStringLiteral(" order by tr_no");
}

QString headerByKey(const QString &voucherKey)
{
    return QStringLiteral("SELECT * FROM MAST_TRA WHERE AUTOTRNO=") + Sql_Value(DbValue(voucherKey), 200);
}

QString allHeaders()
{
    return QStringLiteral("select * from MAST_TRA order by tr_no");
}

std::optional<long long> smallestId(Connection &year)
{
    return idOf(year, QStringLiteral("select min(id) as a1 from mast_tra"));
}

std::optional<long long> largestId(Connection &year)
{
    return idOf(year, QStringLiteral("select max(id) as a1 from mast_tra"));
}

// The nearest ones in the order of the ids, the first that qualifies: a MIN or
// MAX under these conditions would read every row to the end of the year.
std::optional<long long> nextOrdinaryId(Connection &year, long long after)
{
    return idOf(year, QStringLiteral("select id from mast_tra where id > ") + QString::number(after) + OrdinaryVoucher
                          + QStringLiteral(" order by id limit 1"));
}

std::optional<long long> previousOrdinaryId(Connection &year, long long before)
{
    return idOf(year, QStringLiteral("select id from mast_tra where id < ") + QString::number(before) + OrdinaryVoucher
                          + QStringLiteral(" order by id desc limit 1"));
}

namespace {

// Find's conditions on the type and the document type.
QStringList findConditions(const QString &tranType, const QString &docType)
{
    QStringList conditions;
    if (!tranType.isEmpty())
        conditions << QStringLiteral("typetra =") + Sql_Value(DbValue(tranType), 200);
    if (!docType.isEmpty())
        conditions << QStringLiteral("FD_type=") + Sql_Value(DbValue(docType), 200);
    return conditions;
}

QString numberLiteral(const QString &tranNo)
{
    return Sql_Value(DbValue(tranNo), 131).trimmed();
}

}  // namespace

QString findHeaders(const QString &tranType, const QString &docType, const QString &tranNo)
{
    QStringList conditions = findConditions(tranType, docType);
    if (!tranNo.isEmpty())
        conditions << QStringLiteral("tr_no= ") + numberLiteral(tranNo);
    if (conditions.isEmpty())
        return QString();
    return QStringLiteral("SELECT * FROM MAST_TRA where ") + conditions.join(QStringLiteral(" AND "));
}

QString foundHeaders(Connection &year, const QString &tranType, const QString &docType, const QString &tranNo)
{
    const QString headers = findHeaders(tranType, docType, tranNo);
    if (tranNo.isEmpty())
        return headers;
    QStringList conditions = findConditions(tranType, docType);
    conditions << numberCondition(numberLiteral(tranNo));
    const ResultData found =
        year.fetch(QStringLiteral("SELECT id FROM MAST_TRA where ") + conditions.join(QStringLiteral(" AND ")));
    std::vector<DbValue> ids;
    for (const auto &row : found.rows)
        ids.push_back(row.front());
    return headers + (ids.empty() ? QStringLiteral(" AND FALSE") : QStringLiteral(" AND id IN (") + LineGrids::idList(ids) + u')')
           + QStringLiteral(" order by id");
}

QString viewQuery(const QString &yearDb)
{
    return QStringLiteral("select A.TR_DATE AS Tran_Date , A.typetra as Type , A.mtr_no as Trn_No, B.ac_name as Ac_Name , "
                          "A.tr_no as Cheque_Rec, A.AMOUNT, A.CRDB, A.TR_DES AS Tran_Desc, A.AUTOTRNO as autotrno ")
        + QStringLiteral(" from ") + yearDb
        + QStringLiteral(".MAST_TRM AS A , MASTER AS B WHERE A.CODE = B.AUTOTRNO order by "
                         "A.tYPEtRA,A.tr_date,cast(A.mtr_no as signed)");
}

long long keyedVoucherCount(Connection &year)
{
    return year.scalar(QStringLiteral("select count(autotrno) from mast_tra")).toLongLong();
}

QString reservationLockName(Connection &year, long long headerId)
{
    return lockPrefix(year) + QString::number(headerId);
}

namespace {

QString reservationLockSql(Connection &year, long long headerId)
{
    return SqlText::quote(reservationLockName(year, headerId));
}

}  // namespace

bool takeReservationLock(Connection &year, long long headerId)
{
    const QString lock = reservationLockSql(year, headerId);
    if (year.scalar(QStringLiteral("SELECT GET_LOCK(") + lock + QStringLiteral(", 0)")).toString() != QLatin1String("1"))
        return false;
    // What the lock guards: the row, as long as no save has written it (the
    // operator's own typing onto the row leaves that as it is). A row another
    // workstation's clean-up removed while this one had no session, or whose
    // save went in as its commit was cut, is no reservation to take back.
    year.keepHold(lock, QStringLiteral("select AddDateTime is null from mast_tra where id = ") + QString::number(headerId));
    return true;
}

void releaseReservationLock(Connection &year, long long headerId)
{
    forgetReservation(year, headerId);
    year.scalar(QStringLiteral("SELECT RELEASE_LOCK(") + reservationLockSql(year, headerId) + u')');
}

void forgetReservation(Connection &year, long long headerId)
{
    year.dropHold(reservationLockSql(year, headerId));
}

bool reservationLost(Connection &year, long long headerId)
{
    return year.holdLost(reservationLockSql(year, headerId));
}

QString voucherHeld(Connection &year, const QString &header)
{
    return QStringLiteral("((IFNULL(") + header + QStringLiteral(".InEdit, 0) = 1 and ") + header
           + QStringLiteral(".AddDateTime is not null) or not ") + reservationFree(year, header + QStringLiteral(".id"))
           + u')';
}

QString reservationReleaseStatement(Connection &year, long long headerId)
{
    return QStringLiteral("DO RELEASE_LOCK(") + reservationLockSql(year, headerId) + u')';
}

long long removeAbandonedReservations(Connection &year)
{
    // No save gave the row its type. A key is written onto the row when the
    // Add's type is entered: such a row goes too once nothing of it is left, no
    // line and no bill adjustment its bill page saved (those are taken back
    // first, and a row whose adjustments could not be taken back stays for the
    // next clean-up).
    const QString abandoned = QStringLiteral("(typetra is null or typetra ='') and ") + reservationFree(year, QStringLiteral("id"))
                              + QStringLiteral(" and not exists (select 1 from mast_trm l where l.autotrno = mast_tra.autotrno) "
                                               "and not exists (select 1 from b_mast b where b.Autotrno = mast_tra.autotrno) "
                                               "and not exists (select 1 from b_mastopen o where o.Autotrno = mast_tra.autotrno)");
    // Found by a plain read, which waits for no row, and removed by their ids. A
    // delete that searched the table itself would lock each row it passed, the
    // rows other workstations are saving too, and deadlock with their saves. The
    // delete asks again, so a row that changed since the read stays.
    const ResultData found = year.fetch(QStringLiteral("select id from mast_tra where ") + abandoned);
    if (found.rows.empty())
        return 0;
    std::vector<DbValue> ids;
    for (const auto &row : found.rows)
        ids.push_back(row.front());
    return year.execute(QStringLiteral("delete from mast_tra where id in (") + LineGrids::idList(ids)
                        + QStringLiteral(") and ") + abandoned);
}

}  // namespace VoucherQueries
