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

}  // namespace BenchDb
