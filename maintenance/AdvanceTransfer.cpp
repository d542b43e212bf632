/*
 * Lists a party's open advances, shares a bill's amount out over the ticked ones and stores the
 * result. The list from advances() goes, with the operator's ticks, to uses(), which works in
 * memory, and to transfer(), which calls uses() itself and writes ticks, adjustments and the
 * bill's received amount in one save unit. Each Use points into the list by index, so it has
 * meaning only beside the same, unreordered list.
 */
#include "AdvanceTransfer.h"

#include "common/DocumentSave.h"
#include "common/Posting.h"
#include "common/SqlLiterals.h"
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/SqlText.h"

#include <QStringList>

namespace AdvanceTransfer {

namespace {

// The type codes handed to Sql_Value: text for the line key and the cheque, integer for the ledger
// code.
constexpr int TextType = 200;
constexpr int IntegerType = 3;

bool payment(const QString &typetra)
{
    return typetra == QLatin1String("BP") || typetra == QLatin1String("CP");
}

}  // namespace

std::vector<Advance> advances(Connection &year, const Inputs &inputs)
{
    const QString kinds = inputs.calling == QLatin1String("S") ? QStringLiteral(" and (typetra = 'BR' OR TYPETRA = 'CR' ) ")
                                                               : QStringLiteral(" and (typetra = 'BP' OR TYPETRA = 'CP' )");
    // The loop below reads these columns by position, so the select's order and the indexes must
    // change together. Sorting by mauto within a date fixes which of two advances of the same day
    // is used first.
    const ResultData r = year.fetch(QStringLiteral("select TYPETRA,AGBILL,TR_Date,Tr_No,ADVAMT AS Amount,"
                                                   "code,autotrno,mtr_no,cheque,mauto from mast_trm where code = ")
                                    + QString::number(inputs.party) + kinds + QStringLiteral("and advamt > 0  order by TR_Date, mauto"));
    std::vector<Advance> out;
    out.reserve(r.rows.size());
    for (const auto &v : r.rows) {
        Advance a;
        a.typetra = v[0].toString();
        // Any value but zero counts as ticked, which takes in the -1 that transfer() stores; null
        // counts as unticked.
        a.ticked = !v[1].isNull() && !v[1].toDecimal().isZero();
        a.date = v[2].toDate();
        a.trNo = v[3].toString();
        a.amount = v[4].toDecimal();
        a.code = long(v[5].toLongLong());
        a.voucherKey = v[6].toString();
        a.mtrNo = v[7].toString();
        a.cheque = v[8].isNull() ? QString() : v[8].toString();
        a.lineKey = v[9].toString();
        out.push_back(a);
    }
    return out;
}

Decimal tickedTotal(const std::vector<Advance> &advances)
{
    Decimal total;
    for (const Advance &a : advances)
        if (a.ticked)
            total += a.amount;
    return total;
}

// A bill of 1000 against ticked advances of 600, 300 and 500 gives uses of 600, 300 and 100. A
// bill of zero or less gives none, and a bill larger than the ticked total is covered only in
// part.
std::vector<Use> uses(const Decimal &billAmount, const std::vector<Advance> &advances)
{
    std::vector<Use> out;
    Decimal remaining = billAmount;
    for (size_t i = 0; i < advances.size() && remaining > Decimal(); ++i) {
        const Advance &a = advances[i];
        if (!a.ticked)
            continue;
        const Decimal covered = remaining <= a.amount ? remaining : a.amount;
        remaining -= covered;
        // The index is the place in the whole list, unticked advances included, because transfer()
        // looks the advance up there.
        out.push_back({i, covered, payment(a.typetra) ? QStringLiteral("D") : QStringLiteral("C")});
    }
    return out;
}

Outcome transfer(Connection &year, const Inputs &inputs, const std::vector<Advance> &advances)
{
    Outcome outcome;
    // Worked out before the unit begins; both handlers below empty it again, so a failed outcome
    // lists no adjustments.
    outcome.written = uses(inputs.billAmount, advances);
    try {
        runDocumentSave(year, [&](DocumentSave &) {
            // The ticks are the lines' own, as the operator left them.
            for (const bool ticked : {true, false}) {
                // One statement for the ticked lines (-1) and one for the rest (0). A group
                // without lines is skipped, since an empty "in ()" is not valid SQL.
                QStringList lines;
                for (const Advance &a : advances)
                    if (a.ticked == ticked)
                        lines << SqlText::quote(a.lineKey);
                if (!lines.isEmpty())
                    year.execute(QStringLiteral("update mast_trm set AGBILL = %1 where mauto in (").arg(ticked ? -1 : 0)
                                 + lines.join(u',') + u')');
            }
            // Leaves only the lambda: with nothing to cover, the ticks are still saved and the
            // outcome is done. It also keeps the INSERT below from being built without rows.
            if (outcome.written.empty())
                return;
            QStringList rows;
            Decimal total;
            for (const Use &u : outcome.written) {
                const Advance &a = advances[u.advance];
                total += u.amount;
                // The values follow the column list of the INSERT below. The bill's key and the
                // line's key tie the row to both sides, and the data post later sums adjustments
                // by these two keys. Kasar and TDS are 0, so the row settles just the covered
                // amount.
                rows << u'(' + QStringList{SqlText::quote(a.voucherKey), SqlText::dateOrNull(a.date),
                                           Sql_Value(DbValue(QString::number(a.code)), IntegerType),
                                           SqlText::quote(inputs.billKey), SqlText::quote(inputs.billNo), QStringLiteral("'P'"),
                                           Sql_Value(DbValue(a.lineKey), TextType), QStringLiteral("0"), QStringLiteral("0"),
                                           Sql_Value(DbValue(a.cheque), TextType), u.amount.toString(2),
                                           SqlText::quote(u.entryType)}
                                      .join(u',')
                        + u')';
            }
            year.execute(QStringLiteral("INSERT INTO b_mast(AUTOTRNO,TR_DATE,PARTY,Bautotrno,Bill_no,PLFLAG,TRSUBTRNO,KAPATAMT,"
                                        "TDSAMT,CHEQUE,rec_amt,EntryType)VALUES")
                         + rows.join(u','));
            // Raised where it stands: another workstation's adjustment of the same
            // bill meanwhile counts too.
            year.execute(QStringLiteral("update a_mast set rec_amt = IFNULL(rec_amt, 0) + ") + relativeAmountText(total)
                         + QStringLiteral(" where autotrno = ") + SqlText::quote(inputs.billKey));
        });
    } catch (const DocumentRefused &e) {
        outcome.written.clear();
        outcome.message = e.message();
        return outcome;
    } catch (const DbError &e) {
        outcome.written.clear();
        // After a cut commit the connection's own words say that it is not known
        // whether the transfer was saved.
        outcome.message = unitOutcomeWords(e, QStringLiteral("The transfer was not made and nothing was written: "), QString())
                          + toldFailure(e).value_or(e.description());
        return outcome;
    }
    // Reached only when the save unit returned without throwing; an exception of a type not caught
    // above leaves the function instead.
    outcome.done = true;
    return outcome;
}

}  // namespace AdvanceTransfer
