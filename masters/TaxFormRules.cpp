/*
 * Tells apart two kinds of FormMast rows by ExciseFlg (0 for a GstSlab, 1 otherwise) and gives a
 * window the SQL to filter, list and find the newest of them. A delete runs as one unit of work:
 * the row is locked, the places that name it are searched, and it goes only if none does and the
 * delete guard agrees. Edit locks go through RowEditLock under the same table name. The percentage
 * functions hold no state and work in Decimal throughout.
 */
#include "TaxFormRules.h"

#include "common/DeleteGuard.h"
#include "common/DocumentSave.h"
#include "common/SqlLiterals.h"
#include "platform/NumberFormat.h"
#include "platform/db/Connection.h"

namespace TaxFormRules {

QString kindFilter(Kind kind)
{
    return kind == Kind::GstSlab ? QStringLiteral(" Where ExciseFlg=0") : QStringLiteral(" Where ExciseFlg=1");
}

// The id comes first in both lists, but the columns after it differ in number and order, so a
// reader by position must know the kind. Left joins keep a row whose party matches no master.
QString listQuery(Kind kind)
{
    if (kind == Kind::GstSlab)
        return QStringLiteral(
            "select FormMast.autotrno,Code,name,tper1,tper2,tper3,Tper4,m.ac_Name,m1.ac_Name,m2.ac_Name,m3.ac_Name,"
            "disp_name1,disp_name2,disp_name3,disp_name4 from FormMast left join master m on m.autotrno=party_autotrno "
            "left join master m1 on m1.autotrno=party_autotrno1 left join master m2 on m2.autotrno=party_autotrno2 "
            "left join master m3 on m3.autotrno=party_autotrno3 Where ExciseFlg=0 order by autotrno");
    return QStringLiteral(
        "select FormMast.autotrno,Code,name,tflag1,tper1,tflag2,tper2,tflag3,tper3,m.ac_code,m1.ac_code,m2.ac_code,"
        "disp_name1,disp_name2,disp_name3,tot_per,ExciseFlg,Flat_CalcReq from FormMast left join master m on "
        "m.autotrno=party_autotrno left join master m1 on m1.autotrno=party_autotrno1 left join master m2 on "
        "m2.autotrno=party_autotrno2 Where ExciseFlg=1 order by autotrno");
}

// With no row of the kind, max still answers one row, holding null.
QString highestIdQuery(Kind kind)
{
    return kind == Kind::GstSlab ? QStringLiteral("select max(Autotrno) from FormMast Where ExciseFlg=0")
                                 : QStringLiteral("select max(Autotrno) from FormMast Where ExciseFlg=1 ");
}

// Each row found carries the name of the place as its only column. The items part stays last, so
// its OR for GSTAUTO belongs to that SELECT alone.
QString inUseQuery(long id, Kind kind)
{
    const QString n = QString::number(id);
    QString items = QStringLiteral(" SELECT 'ITEMMASTER' FROM ITEMMASTER WHERE TAXAUTO=") + n;
    if (kind == Kind::GstSlab)
        items += QStringLiteral(" OR GSTAUTO=") + n;
    return QStringLiteral(" SELECT 'PURCHASE' FROM PUR_SUB WHERE TAXAUTO=") + n + QStringLiteral(" UNION ALL")
           + QStringLiteral(" SELECT 'SALE' FROM INV_SUB WHERE TAXAUTO=") + n + QStringLiteral(" UNION ALL")
           + QStringLiteral(" SELECT 'CREDIT' FROM CR_SUB WHERE TAXAUTO=") + n + QStringLiteral(" UNION ALL")
           + QStringLiteral(" SELECT 'DEBIT' FROM DB_SUB WHERE TAXAUTO=") + n + QStringLiteral(" UNION ALL") + items;
}

// An empty word means nothing names the row. With several places found, only the first row
// returned is told.
QString inUseWord(Connection &year, long id, Kind kind)
{
    const ResultData found = year.fetch(inUseQuery(id, kind));
    return found.rows.empty() ? QString() : found.rows.front()[0].toString();
}

DeleteResult deleteUnused(Connection &year, long id, Kind kind)
{
    DeleteResult result;
    runDocumentSave(year, [&](DocumentSave &save) {
        // Document saves take the same turn, so no line can name the row between
        // these questions and the delete.
        result = DeleteResult{};
        // The row first: a save that names it (an item, a line) holds it to its
        // end, and the places that name it are read once that save is in.
        save.connection().fetch(QStringLiteral("select Autotrno from FormMast where Autotrno = ") + QString::number(id)
                                + QStringLiteral(" for update"));
        result.word = inUseWord(save.connection(), id, kind);
        if (!result.word.isEmpty()) {
            result.outcome = DeleteOutcome::InUse;
            return;
        }
        // A refusal here leaves word empty, unlike the in-use case above.
        if (!Chk_Can_Delete(QStringLiteral("FormMast"), save.connection(), QString::number(id)))
            return;
        save.connection().execute(QStringLiteral("Delete from FormMast  where autotrno = ") + QString::number(id));
        result.outcome = DeleteOutcome::Deleted;
    });
    return result;
}

EditLock takeEditLock(Connection &year, long id)
{
    return RowEditLock::take(year, QStringLiteral("FormMast"), id);
}

void releaseEditLock(Connection &year, long id)
{
    RowEditLock::release(year, QStringLiteral("FormMast"), id);
}

// Takes no Kind: both kinds share the one name.
QString codeLockName()
{
    return QStringLiteral("FormMast.Code");
}

Decimal percentOf(const QString &text)
{
    return Decimal::fromText(Leading_Number(text));
}

// With 10, 2 and 1: excise on basic gives 13; excise otherwise takes p2 and p3 of p1, 10 + 0.2 +
// 0.1 = 10.3. Without excise onBasic is ignored.
Decimal vatTotalPercent(bool excise, bool onBasic, const Decimal &p1, const Decimal &p2, const Decimal &p3)
{
    const Decimal hundred = Decimal::fromText(QStringLiteral("100"));
    auto percentOf = [&](const Decimal &base, const Decimal &percent) {
        return (base * percent).dividedBy(hundred, Decimal::MaxScale - 2, RoundingFor::Working);
    };
    if (excise) {
        if (onBasic)
            return p1 + p2 + p3;
        return p1 + percentOf(p1, p2) + percentOf(p1, p3);
    }
    // Here p3 is taken of the second amount, not of p1: 10 + 0.2 + 0.002 = 10.202.
    const Decimal second = percentOf(p1, p2);
    return p1 + second + percentOf(second, p3);
}

// Rounding to two places happens only here, on the finished total: 10.126 becomes 10.13.
QString totalPercentCaption(const Decimal &total)
{
    return total.rounded(2, RoundingFor::Working).toString();
}

}  // namespace TaxFormRules
