#pragma once

#include "common/YearContext.h"
#include "platform/db/DbValue.h"

#include <QString>
#include <optional>
#include <vector>

class Connection;

// The users of the system (UserPass), their rights rows (ParaRights) and the
// procedures that carry rights (Rights), all in the master database. The users
// window and the year lock stand on these; they hold no screen of their own.
// Each change is made for an operator (`by`: the one logged in, or the
// administrator who gave his password in the window) and refused, after the
// rights message, when that operator may not make it: whichever window calls.
namespace UserAccounts {

struct User {
    long id = 0;
    QString name;
    QString storedPassword;  // the hash (or the scrambled form); empty: no password
    int administrator = 0;
    bool isAdmin() const { return administrator != 0; }
    // The user as the operator a change is made for.
    YearContext::User asOperator() const { return {id, name, isAdmin()}; }
};

// The first user of that name (letter case aside), or none.
std::optional<User> findUser(Connection &master, const QString &name);
std::optional<User> userById(Connection &master, long id);
// The first administrator by id, the supervisor of the year lock; none when no
// user is an administrator.
std::optional<User> firstAdministrator(Connection &master);

// Adds a user who is not an administrator, with an empty password, and gives him
// one rights row per procedure with its starting flag, all or nothing. Answers
// the new user's id; 0 when `by` is no administrator.
long createUser(Connection &master, const YearContext::User &by, const QString &name);

// Stores a new password for the user as a salted hash; false when the user is
// gone. An administrator sets anyone's; any other operator only his own, with the
// password right.
bool storePassword(Connection &master, const YearContext::User &by, long userId, const QString &plain);

// One rights row of a user, with the procedure's name.
struct RightRow {
    long rowId = 0;
    long userId = 0;
    QString procNo;
    QString procName;
    DbValue flag;
};
// The user's rights rows, ordered by procedure number as text ("1.10" before "1.2").
std::vector<RightRow> rightsOf(Connection &master, long userId);
// Enter on a flag: 1 becomes 0, anything else (0, -1) becomes 1. A flag that is no
// number cannot be turned.
std::optional<int> toggledFlag(const DbValue &flag);
// Writes a rights row's flag; false when the row is gone or `by` is no
// administrator.
bool setRightFlag(Connection &master, const YearContext::User &by, long rowId, int flag);

}  // namespace UserAccounts
