#pragma once

#include "common/DatabaseNames.h"
#include "startup/SpecialLedgers.h"

#include <QString>
#include <optional>

class Connection;

// Opening a company year: the company-year context worked out from the company's
// row, its year row and the year database, then put in force all at once.

// Everything an opening sets. Filled completely before anything of the year open
// before is replaced, so that a failure leaves that year whole.
struct CompanyYearContext {
    int compNo = 0;
    int compCode = 0;
    int year = 0;
    QString finYear;
    QString yearDb;
    QString yearStartDate;
    QString yearEndDate;
    QString kapatStyle;
    QString tdsStyle;
    SpecialLedgerIds ledgers;
    QString compName;
    QString yearShort;
    QString compAddress1;
    QString compAddress2;
    QString compPhone;
    QString compPan;
    QString compType;
    QString compGstNo;
    QString compGstin;
    QString compState;
    QString compTc[6];
    int taxOn = 0;
    bool maintainSr = false;
    QString rptType;
    int fmtAuto = 0;
    int maxBillChar = 0;
    bool lockFlag = false;
    std::optional<QString> lockDate;  // none: the year has no lock row and LockDate stays
};

// "2023/24" for 2023; "2099/00" for 2099.
QString finYearOf(int year);
// "ABC TRADERS -  F.Y.[2023-2024]": the name trimmed.
QString companyYearTitle(const QString &compName, int year);

// The names and dates of a year row (company number and year): throws when the
// company number has no code.
CompanyYearContext companyYearNames(const QString &companyNumber, int year, const QString &suffix);
// The rest of the context: the company's texts and options, the special ledgers
// and parameter rows of the year (made when missing), the year lock.
void fillCompanyYear(Connection &master, Connection &year, CompanyYearContext &context);
// Puts the context into the shared variables of the open company year.
void applyCompanyYear(const CompanyYearContext &context);

// What opening a year tells of its databases that "Update Database" has not
// brought up to date (the year's, the master database: each lacking a table or a
// column the update adds): an administrator is asked to run it, anyone else to
// ask an administrator. Empty where both are up to date or cannot be read.
QString outOfDateNotice(Connection &master, Connection &year, bool isAdmin);

// The whole opening of the year row `yearRowId` of myyear, at the window's edge:
// the year database is opened on a connection of its own and the context worked out
// on it; only when all of it went right does that connection become MainConn and
// the context the open year's, with the main window's title and the year's data
// sources. A failure answers false with its description and changes nothing of
// the year open before.
bool openCompanyYear(int yearRowId, QString *failure = nullptr);
