#pragma once

#include <QJsonObject>
#include <QString>
#include <QStringList>

// A workbook file as openpyxl reads it back (tests/support/dump_workbook.py run by
// Debian's own python3): an independent reader of what the program wrote.
class WorkbookDump {
public:
    // Reads the file; ok() is false (and error() says why) when it could not.
    explicit WorkbookDump(const QString &path);

    bool ok() const { return error_.isEmpty(); }
    const QString &error() const { return error_; }

    QStringList sheets() const;
    QString active() const;
    // The cell's entry: value, type ("text", "number", "date", "empty"), formula,
    // font {bold, size, color, name}, fill, format, border; empty when absent.
    QJsonObject cell(const QString &sheet, const QString &address) const;
    // The value as text ("1234.5", "Grand Total : ", "2018-03-31"); empty when none.
    QString value(const QString &sheet, const QString &address) const;
    QString type(const QString &sheet, const QString &address) const;
    QString formula(const QString &sheet, const QString &address) const;
    double size(const QString &sheet, const QString &address) const;
    QString fontColor(const QString &sheet, const QString &address) const;
    bool bold(const QString &sheet, const QString &address) const;
    QString fill(const QString &sheet, const QString &address) const;
    QString format(const QString &sheet, const QString &address) const;
    bool border(const QString &sheet, const QString &address) const;
    // The column's width in characters; 0 when not set.
    double width(const QString &sheet, const QString &column) const;
    // Every cell address of the sheet that the file holds.
    QStringList addresses(const QString &sheet) const;

private:
    QJsonObject root_;
    QString error_;
};
