/*
 * Keeps one process-wide list of units in memory behind a mutex and copies the whole list to a
 * JSON file after each change. keepIn names the file and replaces the list with what it holds, so
 * it has to run before the first add. After that add and take change the list and rewrite the file
 * under the same lock, while of, contains and any only read memory. Token and number together
 * identify a unit; the database key only selects.
 */
#include "LetGoRegister.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>

#include <algorithm>
#include <mutex>

namespace LetGoRegister {

namespace {

struct Kept {
    std::mutex guard;
    QString path;
    QList<Unit> units;
};

Kept &kept()
{
    // Never destroyed: the program's global connections close after the
    // function statics have gone.
    static Kept *k = new Kept;
    return *k;
}

// Written to a temporary name and renamed into place: a failed write leaves the
// file as it was. A workstation that cannot write it keeps the units for the run.
void write(const Kept &k)
{
    // Callers already hold k.guard; std::mutex is not recursive, so write must not lock it again.
    if (k.path.isEmpty())
        return;
    // The unit number is stored as text, since a JSON number held as a double is exact only up to
    // 2^53: 9007199254740993 would become 9007199254740992.
    QJsonArray list;
    for (const Unit &u : k.units)
        list.append(QJsonObject{{QStringLiteral("database"), u.database},
                                {QStringLiteral("token"), u.token},
                                {QStringLiteral("unit"), QString::number(u.number)},
                                {QStringLiteral("window"), u.what},
                                {QStringLiteral("delete"), u.deleting},
                                {QStringLiteral("since"), u.since.toString(Qt::ISODate)}});
    QSaveFile file(k.path);
    if (file.open(QIODevice::WriteOnly)) {
        file.write(QJsonDocument(list).toJson());
        file.commit();
    }
}

}  // namespace

QString databaseKey(const QString &server, const QString &database)
{
    return server.trimmed().toLower() + u'/' + database.trimmed().toLower();
}

void keepIn(const QString &path)
{
    Kept &k = kept();
    const std::lock_guard<std::mutex> lock(k.guard);
    k.path = path;
    k.units.clear();
    QFile file(path);
    if (path.isEmpty() || !file.open(QIODevice::ReadOnly))
        return;
    for (const QJsonValue &v : QJsonDocument::fromJson(file.readAll()).array()) {
        const QJsonObject o = v.toObject();
        const Unit u{o.value(QStringLiteral("database")).toString(), o.value(QStringLiteral("token")).toString(),
                     o.value(QStringLiteral("unit")).toString().toULongLong(),
                     o.value(QStringLiteral("window")).toString(), o.value(QStringLiteral("delete")).toBool(),
                     QDateTime::fromString(o.value(QStringLiteral("since")).toString(), Qt::ISODate)};
        // toULongLong gives 0 for text that is no number, so an entry without a usable number or
        // token is dropped here, and leaves the file at the next write.
        if (!u.token.isEmpty() && u.number != 0)
            k.units.append(u);
    }
}

void add(const Unit &unit)
{
    Kept &k = kept();
    const std::lock_guard<std::mutex> lock(k.guard);
    // Adding a known token and number replaces the entry where it stands, so the oldest-first
    // order holds.
    for (Unit &u : k.units)
        if (u.token == unit.token && u.number == unit.number) {
            u = unit;
            write(k);
            return;
        }
    k.units.append(unit);
    write(k);
}

QList<Unit> of(const QString &database)
{
    Kept &k = kept();
    const std::lock_guard<std::mutex> lock(k.guard);
    QList<Unit> units;
    for (const Unit &u : k.units)
        if (u.database == database)
            units.append(u);
    return units;
}

bool contains(const QString &token, quint64 number)
{
    Kept &k = kept();
    const std::lock_guard<std::mutex> lock(k.guard);
    return std::any_of(k.units.cbegin(), k.units.cend(),
                       [&](const Unit &u) { return u.token == token && u.number == number; });
}

bool any(const QString &database)
{
    Kept &k = kept();
    const std::lock_guard<std::mutex> lock(k.guard);
    // A null name, the default argument, matches every unit; an empty but non-null one is compared
    // like a name.
    return std::any_of(k.units.cbegin(), k.units.cend(),
                       [&](const Unit &u) { return database.isNull() || u.database == database; });
}

std::optional<Unit> take(const QString &token, quint64 number)
{
    Kept &k = kept();
    const std::lock_guard<std::mutex> lock(k.guard);
    for (qsizetype i = 0; i < k.units.size(); ++i)
        if (k.units[i].token == token && k.units[i].number == number) {
            // Removing and handing out happen under one lock, so of two callers asking for the
            // same unit only one gets it.
            const Unit u = k.units.takeAt(i);
            write(k);
            return u;
        }
    return std::nullopt;
}

}  // namespace LetGoRegister
