/*
 * Turns a company between the form's values and its row in mycomp, mostly by building SQL text
 * that the caller runs. A new company takes its number from newCompanyNumber, which reads the
 * master database and the server's database names, and that number then goes into
 * companyInsertSql. Later saves go through companyUpdateSql, which also clears the row's Editing
 * flag. The list functions give the texts of the combos, and the posting-style pair translates
 * between a combo position and the stored letter. Nothing is kept between calls except the
 * constant lists.
 */
#include "CompanyRecord.h"

#include "platform/db/Connection.h"
#include "platform/db/SqlText.h"

#include <QRegularExpression>
#include <QSet>

#include <algorithm>

const QStringList &companyTypes()
{
    static const QStringList types{QStringLiteral("Propritorship Firm"), QStringLiteral("Partnership Firm"),
                                   QStringLiteral("Private Ltd."),       QStringLiteral("Public Ltd."),
                                   QStringLiteral("Trust"),              QStringLiteral("Personal A/c")};
    return types;
}

const QStringList &postingStyles()
{
    static const QStringList styles{QStringLiteral("BillWise"), QStringLiteral("YearWise"), QStringLiteral("MonthWise")};
    return styles;
}

// Total over its input: a combo with nothing selected (-1) also stores "B", so the column gets one
// of the three letters whatever the position.
QString postingStyleCode(int position)
{
    if (position == 2)
        return QStringLiteral("M");
    if (position == 1)
        return QStringLiteral("Y");
    return QStringLiteral("B");
}

int postingStylePosition(const DbValue &stored)
{
    // Null is tested before the text is compared, so a row that never had a style shows as
    // BillWise. The comparisons are case-sensitive: "m" falls through to -1.
    if (stored.isNull() || stored.toString() == QLatin1String("B"))
        return 0;
    if (stored.toString() == QLatin1String("Y"))
        return 1;
    if (stored.toString() == QLatin1String("M"))
        return 2;
    return -1;
}

int newCompanyNumber(Connection &master, Connection &server, long startNumber, const QString &suffix)
{
    // max() over an empty table still returns one row, holding Null, and that is how the very
    // first company is recognised. The start number counts only then: a setting of 0 gives 1,
    // while with a largest number of 7 the search begins at 8 whatever the setting says.
    const DbValue largest = master.scalar(QStringLiteral("select max(autotrno) from mycomp"));
    int number = largest.isNull() ? int(std::max(startNumber, 1L)) : largest.toInt() + 1;

    // Numbers a deleted company left behind with its years.
    QSet<int> taken;
    for (const auto &r : master.fetch(QStringLiteral("select distinct cauto from myyear where cauto is not null")).rows)
        taken.insert(r[0].toInt());
    for (const auto &r : master.fetch(QStringLiteral("select distinct comp_code from yearlock")).rows)
        taken.insert(r[0].toInt());
    // The suffix becomes part of the LIKE text and of the pattern, so the server is searched only
    // when it is a plain name. Otherwise the year rows and year locks alone decide.
    if (SqlText::isPlainName(suffix)) {
        const QRegularExpression yearDb(QStringLiteral("^D(\\d{3})\\d{4}") + QRegularExpression::escape(suffix) + u'$',
                                        QRegularExpression::CaseInsensitiveOption);
        for (const auto &r : server.fetch(QStringLiteral("show databases like ")
                                          + SqlText::like(u"D%", suffix))
                                 .rows) {
            // LIKE lets through any name that begins with D and ends in the suffix; the pattern
            // keeps those with exactly seven digits between and takes the first three as the
            // company. With suffix X, D0122425X marks 12 as taken, while DOLDX is ignored.
            const QRegularExpressionMatch m = yearDb.match(r[0].toString());
            if (m.hasMatch())
                taken.insert(m.captured(1).toInt());
        }
    }
    // Gaps below the largest number are not filled; the search only goes up. Starting at 8 with 8
    // and 9 taken gives 10.
    while (taken.contains(number))
        ++number;
    return number;
}

QString companyInsertSql(int number, const CompanyFields &c, long userId, const QDate &today)
{
    // The values are matched to columns by position alone: a column added to the list below needs
    // its value at the same place here.
    QStringList v;
    v << QString::number(number) << SqlText::quote(c.name) << SqlText::quote(c.add1) << SqlText::quote(c.add2)
      << SqlText::quote(c.add3) << SqlText::quote(c.add4) << SqlText::quote(c.phone1) << SqlText::quote(c.phone2)
      << SqlText::quote(c.phone3) << SqlText::quote(c.fax) << SqlText::quote(c.email) << SqlText::date(c.opDate)
      << SqlText::quote(c.vatNo) << SqlText::quote(c.cstNo) << SqlText::quote(c.panNo) << SqlText::quote(c.homeState)
      << SqlText::quote(c.gstin) << SqlText::quote(c.aadharNo);
    for (const QString &t : c.tc)
        v << SqlText::quote(t);
    // The two bare zeros are FmtAuto and Editing, so a new row starts out not held by anyone.
    v << SqlText::quote(c.acType) << (c.maintainSr ? QStringLiteral("'1'") : QStringLiteral("'0'")) << QStringLiteral("0")
      << QStringLiteral("0") << SqlText::quote(c.kapatStyle) << SqlText::quote(c.tdsStyle) << SqlText::quote(c.tdsNo)
      << QString::number(userId) << SqlText::date(today);
    return QStringLiteral(
               "INSERT INTO mycomp (AutoTrNo,Ac_Name,Ac_Add1,Ac_Add2,Ac_Add3,Ac_Add4,Ac_Phone1,Ac_Phone2,Ac_Phone3,"
               "Ac_Fax,Ac_Email,Op_Date,Gst_No,Cst_No,Pan_No,HomeState,GSTNo,AadharNo,TCNo1,TCNo2,TCNo3,TCNo4,TCNo5,"
               "TCNo6,Ac_Type,MaintainSr,FmtAuto,Editing,KapatStyle,TdsStyle,TdsNo,AddUser,AddDateTime) Values (")
           + v.join(u',') + u')';
}

QString companyUpdateSql(int number, const CompanyFields &c, long userId, const QDate &today)
{
    // Each column stands beside its value, so the order is free here, unlike in the insert.
    // FmtAuto, AddUser and AddDateTime are left out and keep what the insert gave them.
    const QList<QPair<const char *, QString>> sets = {
        {"Ac_Name", SqlText::quote(c.name)},         {"Ac_Add1", SqlText::quote(c.add1)},
        {"Ac_Add2", SqlText::quote(c.add2)},         {"Ac_Add3", SqlText::quote(c.add3)},
        {"Ac_Add4", SqlText::quote(c.add4)},         {"Op_Date", SqlText::date(c.opDate)},
        {"Ac_Phone1", SqlText::quote(c.phone1)},     {"Ac_Phone2", SqlText::quote(c.phone2)},
        {"Ac_Phone3", SqlText::quote(c.phone3)},     {"Ac_Fax", SqlText::quote(c.fax)},
        {"Gst_No", SqlText::quote(c.vatNo)},         {"Cst_No", SqlText::quote(c.cstNo)},
        {"Pan_No", SqlText::quote(c.panNo)},         {"HomeState", SqlText::quote(c.homeState)},
        {"GSTNo", SqlText::quote(c.gstin)},          {"AadharNo", SqlText::quote(c.aadharNo)},
        {"TCNo1", SqlText::quote(c.tc[0])},          {"TCNo2", SqlText::quote(c.tc[1])},
        {"TCNo3", SqlText::quote(c.tc[2])},          {"TCNo4", SqlText::quote(c.tc[3])},
        {"TCNo5", SqlText::quote(c.tc[4])},          {"TCNo6", SqlText::quote(c.tc[5])},
        {"TdsNo", SqlText::quote(c.tdsNo)},          {"Ac_Email", SqlText::quote(c.email)},
        {"Ac_Type", SqlText::quote(c.acType)},       {"MaintainSr", c.maintainSr ? QStringLiteral("'1'") : QStringLiteral("'0'")},
        {"KapatStyle", SqlText::quote(c.kapatStyle)}, {"TdsStyle", SqlText::quote(c.tdsStyle)},
    };
    QStringList parts;
    for (const auto &s : sets)
        parts << QString::fromLatin1(s.first) + QStringLiteral(" = ") + s.second;
    // Editing goes back to 0 in the same statement that stores the fields, so the save and the
    // release of the row cannot come apart.
    return QStringLiteral("Update mycomp set ") + parts.join(QStringLiteral(", ")) + QStringLiteral(", Editing = 0, ")
           + QStringLiteral("EditUser = ") + QString::number(userId) + QStringLiteral(", EditDateTime = ")
           + SqlText::date(today)
           + QStringLiteral(" where AutoTrNo = ") + QString::number(number);
}

bool Is_Duplicate_Name(Connection &master, const QString &name, bool editing, int shownNumber)
{
    QString sql = QStringLiteral("Select AutoTrNo from MyComp where Ac_Name = ") + SqlText::quote(name);
    // When adding, shownNumber is ignored and any row with the name counts. When editing, the
    // company's own row would always match an unchanged name, so it is excluded.
    if (editing)
        sql += QStringLiteral(" and Autotrno <> ") + QString::number(shownNumber);
    return !master.fetch(sql).rows.empty();
}
