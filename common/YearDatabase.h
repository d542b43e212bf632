#pragma once

#include <QString>
#include <QStringList>

class Connection;

// Adding a financial year to a company, and deleting one, with its year database.

// The year the Add button proposes: one after the company's latest year (the
// years as the year list shows them); 0 when the company has none yet.
int nextYearOf(const QStringList &years);
// The year typed in the input box: its leading whole number; nothing, Cancel (a
// null text) or a text without a leading number give 0.
int typedYear(const QString &text);

// Makes the year database of the company's year from the template (every table,
// no rows but the installation's own), then records the year in myyear and adds
// its yearlock row (unlocked, locked up to 31 March of the next year) when the
// company year has none. The rows are written only once the database is complete:
// a creation that fails throws, drops a database it made itself, and leaves no row
// naming a database that is not there. Answers the new (or already present) myyear
// row's autotrno.
int Create_Year_Database(Connection &master, Connection &server, int companyNo, int year,
                         const QString &templateDb, const QString &suffix);
// The company year's yearlock row, when it has none.
void Add_Year_Lock(Connection &master, int companyNo, int year);

// The confirmation that the year delete asks, naming the company and the year.
QString yearDeleteQuestion(const QString &companyName, int year);
// Removes the company year: its myyear and yearlock rows and its year database,
// all or nothing (the rows come back when the database cannot be dropped).
void deleteCompanyYear(Connection &master, Connection &server, int companyNo, int year, const QString &suffix);

// The message shown when the year database was made.
QString yearCreatedMessage(int year);
