#pragma once

#include <QDate>
#include <QString>

// The formula texts the bindings write into report designers' formula fields.
//
// A value goes between single quotes with every quote inside it doubled, as the
// formula language reads it back: a company called Shah's Traders prints as it
// is, where a bare quote would end the text early and break the report.
namespace FormulaTexts {

// "'" + value + "'", the value's quotes doubled.
QString quoted(const QString &value);
// "ProperCase('" + value + "')", the value's quotes doubled.
QString properCase(const QString &value);
// "Date(2024,4,5)": whole numbers, no leading zeros.
QString date(const QDate &d);
// "DateTime(2024,4,5,00,00,00)".
QString dateTime(const QDate &d);
// A whole number written with a blank where a positive number's sign would go,
// as years are in the report titles: " 2024".
QString signedNumber(long long n);

}  // namespace FormulaTexts
