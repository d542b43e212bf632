/*
 * Supplies a tick-list lookup with its query, its grid columns and the SQL that clears or sets a
 * mark, each chosen by an exact match on the kind. The selected columns and the grid columns both
 * begin with mark, code and name, so a change to one order needs the other changed too. An unknown
 * kind gets no query, default columns or an empty statement.
 */
#include "XarrayKinds.h"

#include <algorithm>

namespace XarrayKinds {

std::optional<Query> queryFor(const QString &kind, const QString &reportPurpose)
{
    if (kind == Ledger) {
        QString where;
        // An empty purpose, the default argument, matches no branch and so gets no query; "O"
        // alone leaves the filter empty.
        if (reportPurpose == QLatin1String("C"))
            where = QStringLiteral(" Where FlgType = 'P'");
        else if (reportPurpose == QLatin1String("D") || reportPurpose == QLatin1String("Aging"))
            where = QStringLiteral(" Where FlgType = 'R'");
        else if (reportPurpose != QLatin1String("O"))
            return std::nullopt;
        Query q;
        q.firstTitle = QStringLiteral("Select Party for Report");
        q.title = QStringLiteral("HELP OF LEDGER MASTER WITH LEDGER CODE/NAME");
        q.sql = QStringLiteral("Select 0, ac_code, ac_name, ct_code, autotrno from Master") + where
                + QStringLiteral(" order by ac_code");
        q.db = LookupKinds::Db::Year;
        // Counted from 0 in the select above: autotrno follows the mark, ac_code, ac_name and
        // ct_code.
        q.keyColumn = 4;
        return q;
    }
    if (kind != Category)
        return std::nullopt;
    Query q;
    q.firstTitle = QStringLiteral("Select Category for Report");
    q.title = QStringLiteral("HELP OF CATEGORY MASTER WITH CATEGORY CODE/NAME");
    q.sql = QStringLiteral("Select 0, ct_code, ct_name, BranchStr, autotrno from Category order by ct_code");
    q.db = LookupKinds::Db::Master;
    q.keyColumn = 4;
    return q;
}

std::vector<LookupLayout::Column> columns(const QString &kind, int gridWidth)
{
    std::vector<LookupLayout::Column> c(8);
    if (kind != Category && kind != Ledger)
        return c;
    const bool ledger = kind == Ledger;
    // The widths 800 and 2000 are repeated in the name's width below: a grid of 9000 leaves the
    // name 6200, one of 2500 leaves 0 instead of a negative width.
    c[0] = {QStringLiteral("Show"), 800, true, false, true, true, LookupLayout::Align::Center};
    c[1] = {ledger ? QStringLiteral("Ledger Code") : QStringLiteral("Category Code"), 2000, true, true, false, true,
            LookupLayout::Align::Default};
    // The name fills what the mark and the code leave of the grid.
    c[2] = {ledger ? QStringLiteral("Ledger Name") : QStringLiteral("Category Name"), std::max(gridWidth - 800 - 2000, 0),
            true, true, false, true, LookupLayout::Align::Default};
    return c;
}

QString clearStatement(const QString &kind, const QString &mark)
{
    // The same statement as the group lookup of the report dialogs: its pattern in
    // single quotes, so that it means the same whatever the server's quote mode.
    return kind == Category || kind == Ledger ? LookupKinds::clearMarksStatement(kind, mark) : QString();
}

QString markStatement(const QString &kind, const QString &mark, const DbValue &key)
{
    return kind == Category || kind == Ledger ? LookupKinds::markRowStatement(kind, mark, key) : QString();
}

}  // namespace XarrayKinds
