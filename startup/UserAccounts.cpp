/*
 * Reads and changes users, passwords and rights rows with SQL on the master connection the caller
 * passes. The three lookups share one query and differ only in their where clause. Each change
 * asks a gate first whether the operator may make it, and reports a refusal as false or 0. No
 * state is kept here, so a change is seen by reading again.
 */
#include "UserAccounts.h"

#include "common/Gates.h"
#include "common/Passwords.h"
#include "platform/db/Connection.h"
#include "platform/db/SqlText.h"

namespace UserAccounts {

namespace {

const QString UserColumns = QStringLiteral("Select Autotrno, mUser, mPassword, Administrator from UserPass ");

// The where text must be a whole clause with its values already quoted, as it is joined to the
// query unchanged. Of several matching rows the one with the lowest Autotrno is taken.
std::optional<User> firstUser(Connection &master, const QString &where)
{
    const ResultData data = master.fetch(UserColumns + where + QStringLiteral(" order by Autotrno limit 1"));
    if (data.rows.empty())
        return std::nullopt;
    const auto &row = data.rows.front();
    User u;
    u.id = long(row[0].toLongLong());
    u.name = row[1].toString();
    u.storedPassword = row[2].isNull() ? QString() : row[2].toString();
    u.administrator = row[3].isNull() ? 0 : row[3].toInt();
    return u;
}

// The rights rows of a procedure list for a user: one per row of Rights.
void copyRightsToUser(Connection &master, long userId)
{
    // One statement copies the whole list: 40 rows in Rights give the user 40 rows, each starting
    // with the ProcFlg of its procedure.
    master.execute(QStringLiteral("Insert into ParaRights (UserId, ProcNo, ProcFlg) Select ") + QString::number(userId)
                   + QStringLiteral(", ProcNo, ProcFlg from Rights order by ProcNo"));
}

}  // namespace

std::optional<User> findUser(Connection &master, const QString &name)
{
    return firstUser(master, QStringLiteral("where mUser = ") + SqlText::quote(name));
}

std::optional<User> userById(Connection &master, long id)
{
    return firstUser(master, QStringLiteral("where Autotrno = ") + QString::number(id));
}

std::optional<User> firstAdministrator(Connection &master)
{
    return firstUser(master, QStringLiteral("where Administrator <> 0"));
}

long createUser(Connection &master, const YearContext::User &by, const QString &name)
{
    if (!administratorOnly(by))
        return 0;
    // A user without rights rows would have every right: the user and his rows go
    // in together or not at all.
    Transaction t(master);
    master.execute(QStringLiteral("Insert into UserPass (Autotrno, mUser, mPassword, Administrator) Values (NULL, ")
                   + SqlText::quote(name) + QStringLiteral(", '', 0)"));
    // Read before the rights rows go in, since their insert can change the last id the connection
    // reports.
    const long id = long(master.lastInsertId());
    copyRightsToUser(master, id);
    t.commit();
    return id;
}

bool storePassword(Connection &master, const YearContext::User &by, long userId, const QString &plain)
{
    // Another user's password, an administrator's above all, is an administrator's
    // to set; his own needs the right of the password entry.
    if (by.isAdmin || by.id != userId) {
        if (!administratorOnly(by))
            return false;
    } else if (!Chk_Rights(master, by, QStringLiteral("6.7.6"))) {
        return false;
    }
    return master.execute(QStringLiteral("Update UserPass set mPassword = ") + SqlText::quote(Passwords::hash(plain))
                          + QStringLiteral(" where Autotrno = ") + QString::number(userId))
           > 0;
}

std::vector<RightRow> rightsOf(Connection &master, long userId)
{
    // The left join keeps a rights row whose procedure is not in Rights.
    const ResultData data = master.fetch(
        QStringLiteral("Select p.AutoTrNo, p.UserId, p.ProcNo, r.ProcName, p.ProcFlg from ParaRights p "
                       "left join Rights r on r.ProcNo = p.ProcNo where p.UserId = ")
        + QString::number(userId) + QStringLiteral(" order by p.UserId, p.ProcNo, p.AutoTrNo"));
    std::vector<RightRow> rows;
    rows.reserve(data.rows.size());
    for (const auto &r : data.rows)
        rows.push_back({long(r[0].toLongLong()), long(r[1].toLongLong()), r[2].toString(), r[3].toString(), r[4]});
    return rows;
}

// A flag of -1 turns to 1 and then to 0, so turning never brings -1 back.
std::optional<int> toggledFlag(const DbValue &flag)
{
    if (flag.isNull() || flag.toString().trimmed().isEmpty())
        return std::nullopt;
    return flag.toInt() == 1 ? 0 : 1;
}

bool setRightFlag(Connection &master, const YearContext::User &by, long rowId, int flag)
{
    if (!administratorOnly(by))
        return false;
    return master.execute(QStringLiteral("Update ParaRights set ProcFlg = ") + QString::number(flag)
                          + QStringLiteral(" where AutoTrNo = ") + QString::number(rowId))
           > 0;
}

}  // namespace UserAccounts
