#include "GroupwiseBalance.h"

#include "platform/db/Connection.h"
#include "reports/final/FinalStatementBuilder.h"
#include "platform/db/SqlText.h"

#include <map>

namespace GroupwiseBalance {

namespace {

// The ledgers of one side of the balance sheet, copied on the server in one
// statement: by group, then ledger name. Credit balances stay negative.
QString sideStatement(const QString &db, const char *narration, int balFlag)
{
    return QStringLiteral("insert Into ") + db
           + QStringLiteral(".FinalRepo (Narration, Code, Name, Amount, GroupCode, GroupName, Schedule) select '")
           + QString::fromLatin1(narration)
           + QStringLiteral("', master.ac_code, Ac_Name, Cl_Bal as Amount, c.ct_Code, c.ct_name, C.Annex from Master "
                            "inner Join ")
           + db + QStringLiteral(".Category c on c.autotrno=master.ct_code where (BalFlag=%1 ) and Cl_Bal <> 0 "
                                 "order by c.autotrno,ac_name")
                      .arg(balFlag);
}

}  // namespace

QString annexureLetter(int n)
{
    QString letters;
    // Bijective base 26: Z is followed by AA, as a spreadsheet names its columns.
    for (int k = n + 1; k > 0; k = (k - 1) / 26)
        letters.prepend(QChar(u'A' + (k - 1) % 26));
    return letters;
}

QStringList annexureLetters(const QStringList &groupCodes)
{
    QStringList letters;
    int letter = 0;
    for (int i = 0; i < groupCodes.size(); ++i) {
        if (i > 0 && groupCodes[i] != groupCodes[i - 1])
            ++letter;
        letters << annexureLetter(letter);
    }
    return letters;
}

Outcome Fill_Groupwise_Balance(Connection &master, Connection &year, const QString &masterDbName, bool letterGroups,
                               long long plAuto)
{
    const QString db = SqlText::identifier(masterDbName);
    master.execute(QStringLiteral("Truncate FinalRepo"));
    year.execute(sideStatement(db, "Liabilities", 5));
    year.execute(sideStatement(db, "Assests", 6));
    // A ledger of no known group ("PLA/C" as a year opening makes it) on the side
    // of its balance, under a heading of its own. "PLA/C" put in a group of the
    // trading or profit and loss account stands there too: it carries the
    // profit and loss, which the balance sheet counts whatever its group.
    const QString balance = FinalStatementBuilder::ungroupedBalance(QStringLiteral("m"));
    const QString plOutsideTheSheet = QStringLiteral(" or (m.AutoTrNo = ") + QString::number(plAuto)
                                      + QStringLiteral(" and IFNULL(c.BalFlag, 0) not in (5, 6))");
    year.execute(QStringLiteral("insert Into ") + db
                 + QStringLiteral(".FinalRepo (Narration, Code, Name, Amount, GroupCode, GroupName, Schedule) select "
                                  "if(b.Amount < 0, 'Liabilities', 'Assests'), b.ac_code, b.ac_name, b.Amount, '', "
                                  "'WITHOUT GROUP', 0 from (select m.ac_code, m.ac_name, ")
                 + balance + QStringLiteral(" as Amount from Master m left join ") + db
                 + QStringLiteral(".Category c on c.autotrno = m.ct_code where c.autotrno is null")
                 + (plAuto != 0 ? plOutsideTheSheet : QString())
                 + QStringLiteral(") b where b.Amount <> 0 "
                                  "order by b.Amount < 0 desc, b.ac_name"));

    const ResultData inventory = master.fetch(QStringLiteral("Select Ct_Code, Ct_Name from CateGory Where Ct_Name='INVENTORY'"));
    if (inventory.rows.empty())
        return Outcome{true};
    const ResultData stock = year.fetch(QStringLiteral("Select AMount From Para Where FD_TYPE='B'"));
    if (!stock.rows.empty()) {
        const DbValue &amount = stock.rows.front()[0];
        const auto &group = inventory.rows.front();
        year.execute(QStringLiteral("insert Into ") + db
                     + QStringLiteral(".FinalRepo (Narration, Code, Name, Amount, GroupCode, GroupName, Schedule) Values "
                                      "( 'Assests', 'Closing', 'Closing Stock', ")
                     + (amount.isNull() ? QStringLiteral("0") : amount.toString()) + QStringLiteral(" ,")
                     + SqlText::quote(group[0].toString()) + u',' + SqlText::quote(group[1].toString())
                     + QStringLiteral(", 1)"));
    }
    if (!letterGroups)
        return {};

    const ResultData rows = master.fetch(QStringLiteral("sELECT AUTOTRNO,GROUPCODE FROM FINALREPO ORDER BY AUTOTRNO"));
    QStringList codes;
    for (const auto &row : rows.rows)
        codes << row[1].toString();
    const QStringList letters = annexureLetters(codes);
    // One statement per letter rather than per row.
    std::map<QString, QStringList> rowsOfLetter;
    for (size_t i = 0; i < rows.rows.size(); ++i)
        rowsOfLetter[letters[int(i)]] << rows.rows[i][0].toString();
    for (const auto &[letter, ids] : rowsOfLetter)
        master.execute(QStringLiteral("update FinalRepo Set GroupCode=") + SqlText::quote(letter)
                       + QStringLiteral(" Where Autotrno in (") + ids.join(u',') + u')');
    return {};
}

}  // namespace GroupwiseBalance
