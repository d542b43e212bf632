/*
 * Lays out 42-cell rows for a membership sheet, a heading row and member rows. Both put names
 * through the same mapping from list index to column, so a value given under a heading stands
 * beneath it. Cells that no name reaches can be filled by column number instead.
 */
#pragma once

#include <QMap>
#include <QString>
#include <QVariant>
#include <iterator>
#include <vector>

// The membership sheet's headings, at the places the test puts them; the
// education, company, office address, area, city, pincode and phones stand at
// their fixed places 22 and 26 to 33.
inline const char *const Named[] = {
    "Membership No", "Membership Date", "Membership Type", "First Name", "Middle Name", "Last Name", "DateOfBirth",
    "Residence Address 1", "Residence Address 2", "Residence Address 3", "Area Name", "City", "Pincode",
    "Residence Telephone No 1", "Residence Telephone No 2", "Mobile 1", "Fax No", "E-Mail", "WebSite", "Mother Tongue",
    "Native Place", "Blood Group", "Spouse Name", "Spouse blood Group", "Office fax", "Office             E-Mail",
    "Office Web", "Trade Category", "Pay Mode (cash /cheue)", "Pay Amount", "Cheque No", "Cheque Date", "Bank Name"};
inline constexpr int Education = 22, Company = 26, OfficeAdd1 = 27, OfficeArea = 29;

// Steps over the fixed places: index 21 stays at 21, 24 goes to 25, 25 goes to 34, and the last,
// 32, lands on 41, the row's end.
inline int placeOf(int named)
{
    return named < 22 ? named : named < 25 ? named + 1 : named + 9;
}

inline std::vector<QVariant> memberHeadings()
{
    std::vector<QVariant> row(42, QVariant(QStringLiteral("-")));
    for (int i = 0; i < int(std::size(Named)); ++i)
        row[size_t(placeOf(i))] = QString::fromLatin1(Named[i]);
    return row;
}

inline std::vector<QVariant> member(const QMap<QString, QVariant> &byHeading, const QMap<int, QVariant> &byPlace = {})
{
    std::vector<QVariant> row(42);
    for (int i = 0; i < int(std::size(Named)); ++i)
        row[size_t(placeOf(i))] = byHeading.value(QString::fromLatin1(Named[i]));
    // Runs last, so a value given by place replaces one given by heading; keys must lie within 0
    // to 41.
    for (auto it = byPlace.cbegin(); it != byPlace.cend(); ++it)
        row[size_t(it.key())] = it.value();
    return row;
}

