#include "OpeningRows.h"

#include "common/DocumentSave.h"
#include "common/Gates.h"
#include "common/NamedRows.h"
#include "common/RowEditLock.h"
#include "platform/db/Connection.h"
#include "platform/db/SqlText.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QScopeGuard>

#include <functional>

namespace OpeningRows {

namespace {

QString literal(const DbValue &value)
{
    return value.isNull() ? QStringLiteral("NULL") : SqlText::quote(value.toString());
}

QString ownerCondition(const Kind &kind, long owner)
{
    return QStringLiteral(" op_flag = 1 AND ") + kind.ownerColumn + QStringLiteral(" = ") + QString::number(owner);
}

// The row's key and every column as it was read: a row another workstation changed
// or removed since matches no more.
QString asReadCondition(const Row &asRead)
{
    QString where = QStringLiteral(" WHERE autotrno = ") + literal(asRead.value(QStringLiteral("autotrno")));
    for (qsizetype i = 0; i < asRead.columns.size(); ++i) {
        // The lock flag is the workstations' own, cleared by "&Open Lock" at any time.
        if (asRead.columns[i].compare(QLatin1String("autotrno"), Qt::CaseInsensitive) == 0
            || asRead.columns[i].compare(QLatin1String("Editing"), Qt::CaseInsensitive) == 0)
            continue;
        where += QStringLiteral(" AND ") + asRead.columns[i] + QStringLiteral(" <=> ") + literal(asRead.values[size_t(i)]);
    }
    return where;
}

// The hold's lock as SQL, and what shows that the party stayed this workstation's
// while its session was away: every row of it still marked Editing (the party's
// rows carry it while held; another workstation's leaving clears it), beside the
// count of the party's takes (keepTakenHold), which another workstation's take
// moves even where it leaves the marks as they were.
QString holdLock(Connection &year, const Kind &kind, long owner)
{
    return SqlText::quote(Hold::lockName(year, kind, owner));
}

QString unmarkedRows(const Kind &kind, long owner)
{
    return QStringLiteral("SELECT COUNT(*) FROM ") + kind.table + QStringLiteral(" WHERE") + ownerCondition(kind, owner)
           + QStringLiteral(" AND IFNULL(Editing, 0) <> 1");
}

// A write to the rows of a party whose hold went with the session is refused:
// asked of the server inside the write's unit of work.
void confirmHold(Connection &year, const Kind &kind, const DbValue &owner)
{
    if (!owner.isNull())
        RowEditLock::confirmHold(year, holdLock(year, kind, long(owner.toLongLong())));
}

// Runs a write to the rows of a party held here (its units of work): one whose
// hold a lost connection took with it is refused at once, since the next write
// could only meet the refusal.
void writeUnderHold(Connection &year, const Kind &kind, const DbValue &owner, const std::function<void()> &write)
{
    if (owner.isNull())
        write();
    else
        RowEditLock::writeHeld(year, holdLock(year, kind, long(owner.toLongLong())), write);
}

QString stampNow()
{
    return SqlText::quote(QDateTime::currentDateTime().toString(QStringLiteral("yyyy/MM/dd HH:mm:ss")));
}

}  // namespace

const Kind &bills()
{
    static const Kind kind{QStringLiteral("A_Mast"), QStringLiteral("party"), QStringLiteral("bill_date"),
                           QStringLiteral("(bill_date IS NULL OR (TRIM(IFNULL(Bill_No, '')) = '' AND IFNULL(Bill_Amt, 0) = 0 "
                                          "AND IFNULL(rec_amt, 0) = 0))"),
                           QStringLiteral("OP"), false,
                           QStringLiteral("Sorry....Another User Exists On the Same Party....Wait....Record Has Locked......."),
                           QStringLiteral("Party Code")};
    return kind;
}

const Kind &bankItems()
{
    static const Kind kind{QStringLiteral("R_Mast"), QStringLiteral("code"), QStringLiteral("tr_date"),
                           QStringLiteral("tr_date IS NULL"), QStringLiteral("UB"), true,
                           QStringLiteral("Sorry....Anothr User Exists On the Same Bank....Wait....Record Has Locked......."),
                           QStringLiteral("Bank Code")};
    return kind;
}

QString keyAfter(const QString &yearShort, const QString &series, long long greatest, bool any)
{
    const long long next = any ? greatest + 1 : 1;
    return yearShort + series + QString::number(next).rightJustified(6, u'0');
}

QString takeKey(DocumentSave &save, const Kind &kind, const QString &yearShort)
{
    save.lockNumbering(kind.table + u'.' + kind.series);
    const QString prefix = yearShort + kind.series;
    const QString digits = QStringLiteral("SUBSTRING(autotrno, ") + QString::number(prefix.size() + 1) + u')';
    const DbValue greatest = save.connection().scalar(
        QStringLiteral("SELECT MAX(CAST(") + digits + QStringLiteral(" AS UNSIGNED)) FROM ") + kind.table
        + QStringLiteral(" WHERE autotrno LIKE ") + SqlText::like(u"", prefix, u"%") + QStringLiteral(" AND ") + digits
        + QStringLiteral(" REGEXP '^[0-9]+$'"));
    return keyAfter(yearShort, kind.series, greatest.isNull() ? 0 : greatest.toLongLong(), !greatest.isNull());
}

DbValue Row::value(const QString &column) const
{
    for (qsizetype i = 0; i < columns.size(); ++i)
        if (columns[i].compare(column, Qt::CaseInsensitive) == 0)
            return values[size_t(i)];
    return DbValue();
}

void Row::set(const QString &column, const DbValue &value)
{
    for (qsizetype i = 0; i < columns.size(); ++i) {
        if (columns[i].compare(column, Qt::CaseInsensitive) == 0) {
            values[size_t(i)] = value;
            return;
        }
    }
    columns << column;
    values.push_back(value);
}

std::vector<Row> rowsOf(Connection &year, const Kind &kind, long owner, const QStringList &columns, const QString &orderBy)
{
    const ResultData data = year.fetch(QStringLiteral("SELECT ") + columns.join(u',') + QStringLiteral(" FROM ") + kind.table
                                       + QStringLiteral(" WHERE") + ownerCondition(kind, owner) + QStringLiteral(" ORDER BY ")
                                       + orderBy);
    std::vector<Row> rows;
    rows.reserve(data.rows.size());
    for (const auto &values : data.rows)
        rows.push_back({columns, values});
    return rows;
}

Hold::Hold(Connection &year, const Kind &kind) : year_(year), kind_(kind) {}

Hold::~Hold()
{
    try {
        if (held())
            freeLock();
    } catch (...) {
    }
}

QString Hold::lockName(Connection &year, const Kind &kind, long owner)
{
    const QString name =
        (QStringLiteral("velmor.") + year.databaseName() + u'.' + kind.table + u'.' + QString::number(owner)).toLower();
    if (name.size() <= 64)
        return name;
    // The server keeps names of up to 64 characters: a long year database name is
    // shortened by its digest, still one name per year, table and party.
    return QStringLiteral("velmor.open.")
           + QString::fromLatin1(QCryptographicHash::hash(name.toUtf8(), QCryptographicHash::Sha1).toHex());
}

QString Hold::lockNameSql(const Kind &kind, const QString &ownerSql)
{
    const QString name = QStringLiteral("LOWER(CONCAT('velmor.', DATABASE(), '.', ") + SqlText::quote(kind.table)
                         + QStringLiteral(", '.', ") + ownerSql + QStringLiteral("))");
    return QStringLiteral("IF(CHAR_LENGTH(") + name + QStringLiteral(") <= 64, ") + name
           + QStringLiteral(", CONCAT('velmor.open.', SHA1(") + name + QStringLiteral(")))");
}

Hold::Outcome Hold::take(long owner)
{
    if (held())
        release();
    const QString name = lockName(year_, kind_, owner);
    // A hold of the party lost with an earlier session stays lost until the window
    // that had it leaves: till then its rows are not this workstation's to take.
    if (year_.holdLost(SqlText::quote(name)))
        return Outcome::HeldElsewhere;
    if (year_.scalar(QStringLiteral("SELECT GET_LOCK(") + SqlText::quote(name) + QStringLiteral(", 0)")).toInt() != 1)
        return Outcome::HeldElsewhere;
    owner_ = owner;
    try {
        runDocumentSave(year_, [&](DocumentSave &save) {
            // Marks left with the lock won are a stopped workstation's: its leaving is
            // done now, before the party is marked as this one's.
            const bool left = !save.connection()
                                   .scalar(QStringLiteral("SELECT 1 FROM ") + kind_.table + QStringLiteral(" WHERE")
                                           + ownerCondition(kind_, owner) + QStringLiteral(" AND Editing = 1 LIMIT 1"))
                                   .isNull();
            if (left)
                save.connection().execute(QStringLiteral("DELETE FROM ") + kind_.table + QStringLiteral(" WHERE")
                                          + ownerCondition(kind_, owner) + QStringLiteral(" AND ") + kind_.unfinished);
            save.connection().execute(QStringLiteral("UPDATE ") + kind_.table + QStringLiteral(" SET Editing = 1 WHERE")
                                      + ownerCondition(kind_, owner));
        });
        // The lock reset and a data post clear the marks of a party whose lock is
        // free, this workstation's too while its session is away: no take, and the
        // session made again marks the party's rows again.
        keepTakenHold(year_, holdLock(year_, kind_, owner), unmarkedRows(kind_, owner),
                      QStringLiteral("UPDATE ") + kind_.table + QStringLiteral(" SET Editing = 1 WHERE")
                          + ownerCondition(kind_, owner) + QStringLiteral(" AND IFNULL(Editing, 0) <> 1"));
    } catch (...) {
        // Marks left behind read as a stopped workstation's.
        freeLock();
        throw;
    }
    return Outcome::Taken;
}

void Hold::release(bool removeBlank)
{
    if (!held())
        return;
    const long owner = owner_;
    runDocumentSave(year_, [&](DocumentSave &save) {
        // Lost with the session: the party's rows are another workstation's now,
        // and nothing of them is touched. Asked of the server in this unit.
        if (RowEditLock::lockLost(year_, holdLock(year_, kind_, owner)))
            return;
        if (removeBlank)
            save.connection().execute(QStringLiteral("DELETE FROM ") + kind_.table + QStringLiteral(" WHERE")
                                      + ownerCondition(kind_, owner) + QStringLiteral(" AND ") + kind_.unfinished);
        save.connection().execute(QStringLiteral("UPDATE ") + kind_.table + QStringLiteral(" SET Editing = 0 WHERE")
                                  + ownerCondition(kind_, owner));
    });
    freeLock();
}

void Hold::letGo()
{
    if (!held())
        return;
    try {
        freeLock();
    } catch (const std::exception &) {
        // Not reached: the lock goes with the session, and the hold is dropped.
    }
}

void Hold::freeLock()
{
    const QString name = lockName(year_, kind_, owner_);
    owner_ = 0;
    year_.dropHold(SqlText::quote(name));
    year_.execute(QStringLiteral("DO RELEASE_LOCK(") + SqlText::quote(name) + u')');
}

void removeUnfinishedOfFreeOwners(Connection &year, const Kind &kind)
{
    const ResultData owners = year.fetch(QStringLiteral("SELECT DISTINCT ") + kind.ownerColumn + QStringLiteral(" FROM ")
                                         + kind.table + QStringLiteral(" WHERE op_flag = 1 AND ") + kind.unfinished);
    for (const auto &row : owners.rows) {
        // A row of no party or bank is no workstation's to key.
        if (row.front().isNull()) {
            runDocumentSave(year, [&](DocumentSave &save) {
                save.connection().execute(QStringLiteral("DELETE FROM ") + kind.table + QStringLiteral(" WHERE op_flag = 1 AND ")
                                          + kind.ownerColumn + QStringLiteral(" IS NULL AND ") + kind.unfinished);
            });
            continue;
        }
        const long owner = long(row.front().toLongLong());
        const QString lock = holdLock(year, kind, owner);
        if (year.scalar(QStringLiteral("SELECT GET_LOCK(") + lock + QStringLiteral(", 0)")).toInt() != 1)
            continue;  // another workstation holds it and may be keying its new row
        const auto free = qScopeGuard([&] {
            try {
                year.execute(QStringLiteral("DO RELEASE_LOCK(") + lock + u')');
            } catch (...) {
                // A lock of a session that went is freed with it.
            }
        });
        runDocumentSave(year, [&](DocumentSave &save) {
            save.connection().execute(QStringLiteral("DELETE FROM ") + kind.table + QStringLiteral(" WHERE")
                                      + ownerCondition(kind, owner) + QStringLiteral(" AND ") + kind.unfinished);
        });
    }
}

QString addRow(Connection &year, const Kind &kind, const QString &yearShort, long owner, const Row &columns, long userId)
{
    QString key;
    writeUnderHold(year, kind, DbValue(QString::number(owner)), [&] {
        runDocumentSave(year, [&](DocumentSave &save) {
            confirmHold(year, kind, DbValue(QString::number(owner)));
            NamedRows::take(save.connection(), {{QStringLiteral("Master"), owner, kind.ownerBox}});
            key = takeKey(save, kind, yearShort);
            QStringList names{QStringLiteral("autotrno"), kind.ownerColumn, QStringLiteral("op_flag"), QStringLiteral("Editing")};
            QStringList values{SqlText::quote(key), QString::number(owner), QStringLiteral("1"), QStringLiteral("1")};
            for (qsizetype i = 0; i < columns.columns.size(); ++i) {
                names << columns.columns[i];
                values << literal(columns.values[size_t(i)]);
            }
            if (kind.stamps) {
                names << QStringLiteral("AddUser") << QStringLiteral("AddDatetime");
                values << QString::number(userId) << stampNow();
            }
            save.connection().execute(QStringLiteral("INSERT INTO ") + kind.table + QStringLiteral(" (") + names.join(u',')
                                      + QStringLiteral(") VALUES (") + values.join(u',') + u')');
        });
    });
    return key;
}

Write updateRow(Connection &year, const Kind &kind, const Row &asRead, const Row &changes, long userId)
{
    QStringList sets;
    for (qsizetype i = 0; i < changes.columns.size(); ++i)
        sets << changes.columns[i] + QStringLiteral(" = ") + literal(changes.values[size_t(i)]);
    if (kind.stamps)
        sets << QStringLiteral("EditUser = ") + QString::number(userId) << QStringLiteral("EditDateTime = ") + stampNow();
    long long matched = 0;
    writeUnderHold(year, kind, asRead.value(kind.ownerColumn), [&] {
        runDocumentSave(year, [&](DocumentSave &save) {
            confirmHold(year, kind, asRead.value(kind.ownerColumn));
            matched = save.connection().execute(QStringLiteral("UPDATE ") + kind.table + QStringLiteral(" SET ") + sets.join(u',')
                                                + asReadCondition(asRead));
        });
    });
    return matched == 1 ? Write::Done : Write::ChangedElsewhere;
}

Write deleteRow(Connection &year, const Kind &kind, const Row &asRead)
{
    long long matched = 0;
    writeUnderHold(year, kind, asRead.value(kind.ownerColumn), [&] {
        runDocumentSave(year, [&](DocumentSave &save) {
            confirmHold(year, kind, asRead.value(kind.ownerColumn));
            matched = save.connection().execute(QStringLiteral("DELETE FROM ") + kind.table + asReadCondition(asRead));
        });
    });
    return matched == 1 ? Write::Done : Write::ChangedElsewhere;
}

}  // namespace OpeningRows
