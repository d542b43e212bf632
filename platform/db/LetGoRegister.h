#pragma once

#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

// The units of work this workstation let go while their outcome was not known
// (a save whose entry was cancelled, a delete whose window was left), kept until
// each is found out and told once: for the whole run, whichever connection ran
// it and however often that connection is made again (the year opened again
// makes a new one), and, where a file is given, across the program's end, for
// its next start on the same database.
//
// A unit is named by the token of the connection that ran it and its number;
// the database's mark table (UnitMark: Session, Unit) holds that number under
// that token once the unit went in, so any session on the database can find it
// out once the session that ran it has ended. The register keys the units by the
// database they ran on: the server's name and the database's, without the port,
// the user or the password (nothing secret goes into the file).
namespace LetGoRegister {

struct Unit {
    QString database;  // databaseKey() of the database it ran on
    QString token;
    quint64 number = 0;
    QString what;  // the window it was let go from, as the operator knows it
    bool deleting = false;
    QDateTime since;
};

// "server/database", in small letters.
QString databaseKey(const QString &server, const QString &database);

// The file the units are kept in across runs (written in one step each time
// the register changes), as the program starts: the register holds what the
// file holds (the units an earlier run left to be told). Empty: none, and
// memory only.
void keepIn(const QString &path);
void add(const Unit &unit);
// Every unit of the database, oldest first.
QList<Unit> of(const QString &database);
bool contains(const QString &token, quint64 number);
// Whether any unit is kept (of the database, where one is named).
bool any(const QString &database = QString());
// The unit taken out of the register (nothing where it is no longer there: told already).
std::optional<Unit> take(const QString &token, quint64 number);

}  // namespace LetGoRegister
