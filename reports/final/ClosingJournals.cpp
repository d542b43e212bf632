/*
 * Writes, deletes and posts the year's automatic closing journals. Journals are recognised by the
 * first five characters of their key, the short year and a three-character mark, and by nothing
 * else. Writing a journal does not move ledger balances; the two Account_ routines do that by
 * summing the lines stored in mast_trm. So the order of calls matters: take the old lines back
 * from the balances, delete them, write the new journals, then apply those.
 */
#include "ClosingJournals.h"

#include "common/DocumentSave.h"
#include "common/JournalNumbering.h"
#include "common/Numbering.h"
#include "common/SqlLiterals.h"
#include "platform/db/Connection.h"
#include "platform/db/SqlText.h"
#include "reports/final/FinalStatement.h"

namespace {

// The comparison is exact: "add" or an empty flag counts as the deleting or taking-back case.
bool adds(const QString &flag)
{
    return flag == QLatin1String("ADD");
}

QString text(const QString &value)
{
    return SqlText::quote(value);
}

// Removes headers and lines alike. Balances are untouched, so the lines must be taken back through
// postLines first: once they are deleted, their amounts can no longer be summed.
void deleteJournals(const QString &prefix, Connection &year)
{
    year.execute(QStringLiteral("Delete from Mast_tra where mid(autotrno,1,5) = ") + text(prefix));
    year.execute(QStringLiteral("Delete from Mast_trM where mid(autotrno,1,5) = ") + text(prefix));
}

// Moves the balances by the journals' lines, every line of a ledger summed first.
// Relative: the server adds to the balance as it stands, so a voucher another
// workstation posts to the same ledger meanwhile is never overwritten.
void postLines(const QString &prefix, bool apply, Connection &year)
{
    // A debit counts as plus and a credit as minus: lines of D 500 and C 200 on one ledger give
    // 300, which is added when applying and subtracted when taking back. BINARY makes the test
    // case-sensitive, so only a capital C is a credit. Null amounts and null balances count as 0.
    year.execute(QStringLiteral("UPDATE Master m INNER JOIN (SELECT code, SUM(CASE WHEN BINARY crdb = 'C' THEN -1 "
                                "ELSE 1 END * IFNULL(amount, 0)) AS amount FROM mast_trm WHERE mid(autotrno,1,5) = ")
                 + text(prefix)
                 + QStringLiteral(" AND code IS NOT NULL GROUP BY code) p ON p.code = m.AutoTrNo SET m.CL_BAL = "
                                  "ROUND(IFNULL(m.CL_BAL, 0) ")
                 + (apply ? u'+' : u'-') + QStringLiteral(" p.amount, 2)"));
}

// The key number that Get_Next_Code proposes: the digits after the prefix.
long long keyNumber(const QString &key, const QString &prefix)
{
    // "24DEP000012" with the prefix "24DEP" gives 12.
    return key.mid(prefix.size()).toLongLong();
}

}  // namespace

// The prefix must come to exactly five characters, as with a two-digit short year, because
// deleting and posting compare it with mid(autotrno,1,5).
QString ClosingJournals::plPrefix(const ClosingJournalSettings &settings)
{
    return settings.yearShort + QStringLiteral("P&L");
}

QString ClosingJournals::depPrefix(const ClosingJournalSettings &settings)
{
    return settings.yearShort + QStringLiteral("DEP");
}

void JV_Entry_Update(const QString &FlgForEntry, const ClosingJournalSettings &settings, const Decimal &netPlAmt,
                     Connection &year)
{
    const QString prefix = ClosingJournals::plPrefix(settings);
    if (!adds(FlgForEntry)) {
        deleteJournals(prefix, year);
        return;
    }
    // The sort order is part of the logic: the loop below picks the partners' rows by position as
    // well as by type.
    const ResultData para =
        year.fetch(QStringLiteral("select fd_type, amount, db_acc from para order by fd_type, autono"));
    if (para.rows.size() < 5)
        return;
    // A result of exactly 0 is carried as a profit.
    const bool profit = netPlAmt.sign() >= 0;
    const QString narration = (profit ? FinalStatement::NetProfitNarration : FinalStatement::NetLossNarration).trimmed();
    // Amounts are written without a sign, so the sides alone tell profit from loss: a profit
    // credits the capital ledgers and debits the profit and loss ledger, a loss does the reverse.
    const QString capitalSide = profit ? QStringLiteral("C") : QStringLiteral("D");
    const QString ledgerSide = profit ? QStringLiteral("D") : QStringLiteral("C");

    // Opened before the key and number are drawn, so that these, the header and the lines stand or
    // fall together.
    Transaction t(year);
    const QString key = Get_Next_Code(QStringLiteral("mast_tra"), prefix, 10, year);
    const long number = Get_Trno(year);
    year.execute(QStringLiteral("Insert Into Mast_Tra (Autotrno,DB_Acc,Amount,Entry_Code,TypeTra,Tr_No,Tr_Date,Tr_Des) Values (")
                 + text(key) + u',' + QString::number(settings.jvAuto) + u',' + netPlAmt.abs().toString() + QStringLiteral(
                     ",'I','MJ',") + text(QString::number(number)) + u',' + SqlText::date(settings.yearEnd) + u','
                 + text(narration) + u')');

    const QString lineHead = QStringLiteral("(") + text(key) + u',';
    auto line = [&](int n, long long ledger, const QString &side, const Decimal &amount) -> QString {
        const QString lineNo = QString::number(n).rightJustified(3, u'0');
        return lineHead + text(key + lineNo) + u',' + QString::number(settings.jvAuto) + u',' + QString::number(ledger) + u','
               + text(side) + u',' + amount.toString() + QStringLiteral(",'I','MJ',") + SqlText::date(settings.yearEnd)
               + u',' + text(narration) + u')';
    };
    QStringList lines;
    Decimal carried;
    for (size_t i = 4; i < para.rows.size(); ++i) {
        const auto &row = para.rows[i];
        if (row[0].toString() != QLatin1String("E") || row[2].isNull() || row[2].toLongLong() == 0)
            continue;
        const Decimal share = row[1].toDecimal().abs();
        carried += share;
        // Numbered by the lines written so far, so skipped rows leave no gap.
        lines << line(int(lines.size()) + 1, row[2].toLongLong(), capitalSide, share);
    }
    // The profit and loss ledger takes what the capital lines carried: shares
    // short of 100 % or a share without a ledger would otherwise leave the journal
    // one-sided and every later trial balance out by the difference.
    lines << line(int(lines.size()) + 1, settings.plAuto, ledgerSide, carried);
    year.execute(QStringLiteral("Insert Into Mast_Trm (Autotrno,Mauto,DB_Acc,Code,Crdb,Amount,Entry_Code,TypeTra,Tr_Date,Tr_Des) "
                                "Values ")
                 + lines.join(u','));
    t.commit();
}

void JV_Depreciation(const QString &FlgForEntry, const ClosingJournalSettings &settings, Connection &year)
{
    const QString prefix = ClosingJournals::depPrefix(settings);
    if (!adds(FlgForEntry)) {
        deleteJournals(prefix, year);
        return;
    }
    // The condition must stay the same as the one in the rows subquery below, since this count
    // decides how many journal numbers are requested.
    const long long count =
        year.scalar(QStringLiteral("select count(*) from Depreciation where DepreciationAmt > 0")).toLongLong();
    if (count == 0)
        return;
    // Checked before anything is written. Posting skips lines whose ledger is not in Master, so
    // without this check the assets would be credited with no matching debit in the balances.
    if (year.scalar(QStringLiteral("select count(*) from Master where AutoTrNo = ") + QString::number(settings.depriAuto))
            .toLongLong()
        == 0)
        throw DocumentRefused(QStringLiteral("The ledger DEPRECIATION A/C is missing from this year: the depreciation "
                                             "journals cannot be posted."));

    Transaction t(year);
    // Only the first key is drawn; the server derives the others by adding n, which starts at 0.
    const long long firstKey = keyNumber(Get_Next_Code(QStringLiteral("mast_tra"), prefix, 10, year), prefix);
    const long firstNumber = Get_Trno(year, int(count));
    // One journal per asset in the table's order (by ledger), the n-th taking the
    // n-th key and journal number; the narration is put together by the server, so
    // no ledger name is ever part of the statement's text.
    const QString rows =
        QStringLiteral("(SELECT LedgerAuto, IFNULL(LedgerName, '') AS LedgerName, DepreciationAmt, "
                       "ROW_NUMBER() OVER (ORDER BY LedgerAuto) - 1 AS n FROM Depreciation WHERE DepreciationAmt > 0) d");
    // LPAD cuts a text longer than its target length, so GREATEST lets the number grow past six
    // digits: 12 becomes 000012, while 1000000 stays whole. Each select works out n afresh, so
    // header and lines match only if LedgerAuto is unique in the table.
    const QString keyExpr = QStringLiteral("CONCAT(%1, LPAD(%2 + d.n, GREATEST(6, LENGTH(%2 + d.n)), '0'))")
                                .arg(text(prefix))
                                .arg(firstKey);
    const QString numberExpr = QStringLiteral("CAST(%1 + d.n AS CHAR)").arg(firstNumber);
    const QString narration = QStringLiteral("CONCAT('Depreciation On ', d.LedgerName)");
    const QString date = SqlText::date(settings.yearEnd);
    // The header amount is 0 here; the charge stands only on the two lines.
    year.execute(QStringLiteral("Insert Into Mast_Tra (Autotrno,DB_Acc,Amount,Entry_Code,TypeTra,Tr_No,Tr_Date,Tr_Des) "
                                "SELECT ")
                 + keyExpr + u',' + QString::number(settings.jvAuto) + QStringLiteral(",0,'I','MJ',") + numberExpr + u','
                 + date + u',' + narration + QStringLiteral(" FROM ") + rows + QStringLiteral(" ORDER BY d.n"));
    // Yields one line per asset for the given side; lineNo completes the line's own key, and the
    // journal number goes into both Tr_No and Mtr_No.
    auto lines = [&](const QString &lineNo, const QString &ledger, const QString &side) -> QString {
        return QStringLiteral("SELECT ") + keyExpr + u',' + QString::number(settings.jvAuto) + u',' + ledger + u','
               + text(side) + QStringLiteral(",d.DepreciationAmt,'I','MJ',") + numberExpr + u',' + numberExpr + u','
               + date + u',' + narration + QStringLiteral(",CONCAT(") + keyExpr + u',' + text(lineNo)
               + QStringLiteral(") FROM ") + rows;
    };
    year.execute(QStringLiteral("Insert Into Mast_Trm (Autotrno,DB_Acc,Code,Crdb,Amount,Entry_Code,TypeTra,Tr_No,Mtr_No,"
                                "Tr_Date,Tr_Des,Mauto) ")
                 + lines(QStringLiteral("001"), QString::number(settings.depriAuto), QStringLiteral("D"))
                 + QStringLiteral(" UNION ALL ") + lines(QStringLiteral("002"), QStringLiteral("d.LedgerAuto"), QStringLiteral("C")));
    t.commit();
}

void Account_Update_Jv(const QString &FlgforUpdate, const ClosingJournalSettings &settings, Connection &year)
{
    // Works on the lines stored at the time of the call, so apply after writing and take back
    // before deleting.
    postLines(ClosingJournals::plPrefix(settings), adds(FlgforUpdate), year);
}

void Account_Depreciation(const QString &FlgforUpdate, const ClosingJournalSettings &settings, Connection &year)
{
    postLines(ClosingJournals::depPrefix(settings), adds(FlgforUpdate), year);
}
