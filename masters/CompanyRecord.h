#pragma once

#include "platform/db/DbValue.h"

#include <QDate>
#include <QString>
#include <QStringList>

class Connection;

// The company row of mycomp as the company master reads and writes it: the
// number a new company gets, the insert and update statements, the name check.

// What the company form holds in its boxes.
struct CompanyFields {
    QString name;
    QString add1, add2, add3, add4;
    QString phone1, phone2, phone3;
    QString fax;
    QString email;
    QDate opDate;
    QString vatNo;  // Gst_No: the VAT-period registration
    QString cstNo;
    QString panNo;
    QString homeState;
    QString gstin;  // GSTNo
    QString aadharNo;
    QString tc[6];
    QString acType;
    bool maintainSr = false;
    QString kapatStyle = QStringLiteral("B");
    QString tdsStyle = QStringLiteral("B");
    QString tdsNo;
};

// The type-of-company list and the posting-style list, in the form's order.
const QStringList &companyTypes();
const QStringList &postingStyles();  // "BillWise", "YearWise", "MonthWise"
// The stored letter of a posting-style position: "M" for 2, "Y" for 1, "B" otherwise.
QString postingStyleCode(int position);
// The position shown for a stored style: Null and "B" BillWise, "Y", "M"; -1 for
// any other value (the combo keeps its selection).
int postingStylePosition(const DbValue &stored);

// The number of a new company: the settings' start number for the very first (1
// when the settings give none above 0: the windows take company 0 for "none
// shown"), else the largest plus one; a number still named by a year row, a year
// lock or a year database on the server (a deleted company's) is passed over, so
// a new company never inherits another's years.
int newCompanyNumber(Connection &master, Connection &server, long startNumber, const QString &suffix);

QString companyInsertSql(int number, const CompanyFields &c, long userId, const QDate &today);
QString companyUpdateSql(int number, const CompanyFields &c, long userId, const QDate &today);

// True when another company already has the name (while editing, the shown
// company itself does not count).
bool Is_Duplicate_Name(Connection &master, const QString &name, bool editing, int shownNumber);
