#include "Gates.h"

#include "common/Globals.h"
#include "platform/MessageLayer.h"
#include "platform/db/DbError.h"
#include "platform/db/RowCriteria.h"
#include "platform/db/SqlText.h"

#include <QDateTime>
#include <QSet>

Recordset AdRights;
long EntryId = 0;

namespace {

// The named locks this workstation took and has not freed.
QSet<QString> &heldLocks()
{
    static QSet<QString> held;
    return held;
}

const QString Title = QStringLiteral("Velmor Technology");

}  // namespace

bool Chk_Rights(const QString &procedureNo)
{
    bool answer = true;
    if (!IsAdmin && AdRights.isOpen()) {
        AdRights.requery();
        if (AdRights.recordCount() > 0) {
            AdRights.moveFirst();
            AdRights.find(RowCriteria::equals(QStringLiteral("ProcNo"), procedureNo));
            if (!AdRights.eof()) {
                const DbValue flag = AdRights.value(QStringLiteral("ProcFlg"));
                if (flag.isNull() || flag.toDecimal().isZero())
                    answer = false;
            }
        }
    }
    if (!answer)
        msgBox(QStringLiteral("Sorry.......You Have No Rights ........."), Msg::OkOnly);
    return answer;
}

bool Chk_Data_Lock(const QDate &entryDate)
{
    if (!LockFlag)
        return true;
    const QDate lockDate = DateCheckingObject::parse(LockDate);
    if (lockDate.isValid() && lockDate >= entryDate) {
        msgBox(QStringLiteral("Sorry....Data Has Already Locked !!!!"), Msg::Information, Title);
        return false;
    }
    return true;
}

bool takeNamedLock(Connection &year, const QString &lockName, const QString &user)
{
    return year.execute(QStringLiteral("Update locktable set fd_lock = 1, Muser = ") + SqlText::quote(user)
                        + QStringLiteral(", Ldate = '") + QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"))
                        + QStringLiteral("' Where FormName = ") + SqlText::quote(lockName)
                        + QStringLiteral(" And (fd_lock Is Null Or fd_lock <> 1)"))
           > 0;
}

bool Lock_Form(const QString &lockName)
{
    if (!MainConn.isOpen())
        return false;
    try {
        if (takeNamedLock(MainConn, lockName, UserName)) {
            heldLocks().insert(lockName.toLower());
            return false;
        }
        const ResultData holder = MainConn.fetch(QStringLiteral("select Muser from locktable where FormName = ")
                                                 + SqlText::quote(lockName));
        if (holder.rows.empty())
            return false;  // no lock of that name: nothing to take
        msgBox(QStringLiteral("Sorry.... ") + holder.rows.front().front().toString()
                   + QStringLiteral(" Exists in the Same Entry !!!"),
               Msg::Information, Title);
        return true;
    } catch (const DbError &) {
        return false;
    }
}

void Unlock_Form(const QString &lockName)
{
    if (!heldLocks().remove(lockName.toLower()) || !MainConn.isOpen())
        return;
    try {
        MainConn.execute(QStringLiteral("Update locktable set Muser = '', Ldate = Null, fd_lock = 0 Where FormName = ")
                         + SqlText::quote(lockName) + QStringLiteral(" And Muser = ") + SqlText::quote(UserName));
    } catch (const DbError &) {
        // A lock this workstation cannot free stays for the lock reset.
    }
}

bool Enter_Form(const QString &entryName)
{
    if (!MainConn.isOpen())
        return true;
    try {
        const ResultData held = MainConn.fetch(QStringLiteral(
            "select FormName from locktable where fd_lock = 1 and FormName in ('YearEnd','DataPost','Restore','Backup')"));
        if (!held.rows.empty())
            return false;
        Transaction t(MainConn);
        MainConn.execute(QStringLiteral("Insert Into ENTRYTABLE (MUSER,form,EDATE) values (") + SqlText::quote(UserName)
                         + u',' + SqlText::quote(entryName) + QStringLiteral(",'")
                         + QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) + QStringLiteral("')"));
        const long long id = MainConn.lastInsertId();
        MainConn.execute(QStringLiteral("Update ENTRYTABLE Set User_NO=") + SqlText::quote(UserName + QString::number(id))
                         + QStringLiteral(" Where Id=") + QString::number(id));
        t.commit();
        EntryId = long(id);
    } catch (const DbError &) {
        // The entry goes on without a log row.
    }
    return true;
}

void Exit_Form(const QString &)
{
    if (!MainConn.isOpen())
        return;
    try {
        MainConn.execute(QStringLiteral("Delete from ENTRYTABLE Where User_NO = ")
                         + SqlText::quote(UserName + QString::number(EntryId)));
    } catch (const DbError &) {
    }
}
