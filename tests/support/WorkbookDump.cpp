/*
 * Runs a Python script on a workbook, waits for it, and keeps the JSON object it prints. The
 * accessors walk down that object by sheet and cell address without touching the workbook again. A
 * missing step yields an empty value instead of an error, so a test should check ok() before it
 * trusts an empty answer.
 */
#include "WorkbookDump.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>

WorkbookDump::WorkbookDump(const QString &path)
{
    QProcess p;
    // Debian's interpreter by its full path: the one first on PATH may not see its modules.
    p.start(QStringLiteral("/usr/bin/python3"),
            {QStringLiteral(VELMOR_SOURCE_DIR "/tests/support/dump_workbook.py"), path});
    // waitForFinished() is false both when Python could not start and when 60 seconds pass. The
    // exit code means something only after a normal exit, hence the order of the tests.
    if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        error_ = QStringLiteral("the dump failed: ") + QString::fromLocal8Bit(p.readAllStandardError());
        // The opening words are 17 characters long, so under 20 means the script wrote next to
        // nothing; the process's own error then gives the cause.
        if (error_.size() < 20)
            error_ += p.errorString();
        return;
    }
    QJsonParseError parse;
    const QJsonDocument doc = QJsonDocument::fromJson(p.readAllStandardOutput(), &parse);
    // Catches broken JSON as well as valid JSON whose top level is not an object. root_ then stays
    // empty.
    if (!doc.isObject()) {
        error_ = QStringLiteral("the dump is no JSON: ") + parse.errorString();
        return;
    }
    root_ = doc.object();
}

QStringList WorkbookDump::sheets() const
{
    QStringList out;
    for (const QJsonValue &v : root_.value(QStringLiteral("sheets")).toArray())
        out << v.toString();
    return out;
}

QString WorkbookDump::active() const { return root_.value(QStringLiteral("active")).toString(); }

QJsonObject WorkbookDump::cell(const QString &sheet, const QString &address) const
{
    // Each absent level becomes an empty object, so an unknown sheet and an unknown cell look
    // alike. The address may be in small letters ("b7" finds "B7"), but the sheet's name must
    // match exactly.
    return root_.value(QStringLiteral("cells")).toObject().value(sheet).toObject().value(address.toUpper()).toObject();
}

QString WorkbookDump::value(const QString &sheet, const QString &address) const
{
    const QJsonValue v = cell(sheet, address).value(QStringLiteral("value"));
    // Fifteen digits hide binary rounding: 0.30000000000000004 reads "0.3". From 1e15 upwards the
    // text turns to exponent form, "1e+15".
    if (v.isDouble())
        return QString::number(v.toDouble(), 'g', 15);
    return v.toString();
}

QString WorkbookDump::type(const QString &sheet, const QString &address) const
{
    return cell(sheet, address).value(QStringLiteral("type")).toString();
}

QString WorkbookDump::formula(const QString &sheet, const QString &address) const
{
    return cell(sheet, address).value(QStringLiteral("formula")).toString();
}

double WorkbookDump::size(const QString &sheet, const QString &address) const
{
    // Gives 0 when the cell or its font entry is absent; bold() likewise gives false.
    return cell(sheet, address).value(QStringLiteral("font")).toObject().value(QStringLiteral("size")).toDouble();
}

QString WorkbookDump::fontColor(const QString &sheet, const QString &address) const
{
    return cell(sheet, address).value(QStringLiteral("font")).toObject().value(QStringLiteral("color")).toString();
}

bool WorkbookDump::bold(const QString &sheet, const QString &address) const
{
    return cell(sheet, address).value(QStringLiteral("font")).toObject().value(QStringLiteral("bold")).toBool();
}

QString WorkbookDump::fill(const QString &sheet, const QString &address) const
{
    return cell(sheet, address).value(QStringLiteral("fill")).toString();
}

QString WorkbookDump::format(const QString &sheet, const QString &address) const
{
    return cell(sheet, address).value(QStringLiteral("format")).toString();
}

bool WorkbookDump::border(const QString &sheet, const QString &address) const
{
    return cell(sheet, address).value(QStringLiteral("border")).toBool();
}

double WorkbookDump::width(const QString &sheet, const QString &column) const
{
    return root_.value(QStringLiteral("widths")).toObject().value(sheet).toObject().value(column.toUpper()).toDouble();
}

QStringList WorkbookDump::addresses(const QString &sheet) const
{
    // QJsonObject sorts its keys as text, so A10 comes before A2; do not take this for the order
    // of rows.
    return root_.value(QStringLiteral("cells")).toObject().value(sheet).toObject().keys();
}
