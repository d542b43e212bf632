#pragma once

#include "platform/db/DbValue.h"

#include <QString>
#include <optional>
#include <vector>

class Connection;

// The users of the system (UserPass), their rights rows (ParaRights) and the
// procedures that carry rights (Rights), all in the master database. The users
// window and the year lock stand on these; they hold no screen of their own.
namespace UserAccounts {

struct User {
    long id = 0;
    QString name;
    QString storedPassword;  // the hash (or an older installation's scrambled form); empty: no password
    int administrator = 0;
    bool isAdmin() const { return administrator != 0; }
};

// The first user of that name (letter case aside), or none.
std::optional<User> findUser(Connection &master, const QString &name);
std::optional<User> userById(Connection &master, long id);
// The first administrator by id, the supervisor of the year lock; none when no
// user is an administrator.
std::optional<User> firstAdministrator(Connection &master);

// Adds a user who is not an administrator, with an empty password, and gives him
// one rights row per procedure with its starting flag, all or nothing. Answers
// the new user's id.
long createUser(Connection &master, const QString &name);
// The rights rows of a procedure list for a user: one per row of Rights.
void copyRightsToUser(Connection &master, long userId);

// Stores a new password for the user as a salted hash; false when the user is gone.
bool storePassword(Connection &master, long userId, const QString &plain);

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
// Writes a rights row's flag; false when the row is gone.
bool setRightFlag(Connection &master, long rowId, int flag);

}  // namespace UserAccounts
