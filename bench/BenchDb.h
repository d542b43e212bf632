#pragma once

#include "platform/db/Connection.h"

#include <QString>

// The database server a benchmark runs against: the folder in VELMOR_TEST_DB_DIR
// (start one with scripts/dbserver start DIR --throwaway), else var/db.
namespace BenchDb {

QString serverConnectionString(const QString &database = QString());
// A fresh database of the benchmark's own, made from the year schema, dropped by dropScratch().
QString makeScratchYear(Connection &server);
void dropScratch(Connection &server, const QString &name);

// A scratch year database and a master database beside it (yearName + "m"),
// both dropped when this goes. A benchmark's own connections to them are
// members of the derived fixture, so they close before the drop.
struct ScratchBooks {
    Connection server;
    QString yearName;
    QString masterName;
    ScratchBooks();
    ~ScratchBooks();
    ScratchBooks(const ScratchBooks &) = delete;
    ScratchBooks &operator=(const ScratchBooks &) = delete;
};

}  // namespace BenchDb
