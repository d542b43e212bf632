/*
 * Finds ledgers in Master, builds the queries behind the lookups, and does the arithmetic and text
 * of signed balances, together with the checks for repeated numbers. No state is kept between
 * calls and nothing is written to the database. The three ledger finders differ only in the
 * condition they hand to firstLedger. Amounts are debit positive: sideText and balanceText turn
 * them into label text and labelAmount reads that text back, so the "Dr" and "Cr" endings must
 * stay the same on both sides.
 */
#include "OpeningRules.h"

#include "platform/db/Connection.h"
#include "platform/db/SqlText.h"

namespace OpeningRules {

namespace {

// firstLedger reads these columns by position, so a change of order here needs the same change
// there. The closing space separates the table name from the WHERE appended to it.
const QString LedgerColumns = QStringLiteral("SELECT AutoTrNo, AC_CODE, AC_NAME, OP_BAL, FLGTYPE, CDAYS FROM Master ");
// Without IFNULL a NULL flag would make the comparison NULL and drop the ledger. It starts with
// AND, so a condition must stand before it.
const QString NotHidden = QStringLiteral(" AND IFNULL(Hide_Change, 0) <> 1");

// There is no ORDER BY: if several ledgers match, the server decides which one is returned.
std::optional<Ledger> firstLedger(Connection &year, const QString &where)
{
    const ResultData data = year.fetch(LedgerColumns + where + QStringLiteral(" LIMIT 1"));
    if (data.rows.empty())
        return std::nullopt;
    const auto &r = data.rows.front();
    return Ledger{long(r[0].toLongLong()), r[1].toString(), r[2].toString(), r[3].toDecimal(),
                  r[4].toString().trimmed(), r[5].toInt()};
}

}  // namespace

std::optional<Ledger> partyByCode(Connection &year, const QString &code)
{
    return firstLedger(year, QStringLiteral("WHERE AC_CODE = ") + SqlText::quote(code) + NotHidden
                                 + QStringLiteral(" AND IFNULL(TRIM(FLGTYPE), '') IN ('R', 'P', 'O', '')"));
}

std::optional<Ledger> bankByCode(Connection &year, const QString &code)
{
    return firstLedger(year, QStringLiteral("WHERE AC_CODE = ") + SqlText::quote(code) + NotHidden
                                 + QStringLiteral(" AND FLGTYPE = 'B'"));
}

// Passing the bank's own id makes the two conditions contradict each other, so the answer is
// nullopt.
std::optional<Ledger> itemPartyById(Connection &year, long bank, long id)
{
    return firstLedger(year, QStringLiteral("WHERE AutoTrNo = ") + QString::number(id) + QStringLiteral(" AND AutoTrNo <> ")
                                 + QString::number(bank) + NotHidden);
}

// Master and Category are in different databases, hence the qualified names. The inner join lists
// only ledgers whose ct_code has a Category row.
QString partyLookupQuery(const QString &yearDb, const QString &masterDbName)
{
    return QStringLiteral("SELECT A.AC_CODE AS Code, A.AC_NAME AS ACName, c.ct_name AS CategoryName, A.Op_bal AS OpBalance, "
                          "A.autotrno FROM ")
           + SqlText::identifier(yearDb) + QStringLiteral(".Master AS A INNER JOIN ") + SqlText::identifier(masterDbName)
           + QStringLiteral(".Category AS c ON A.ct_code = c.autotrno WHERE IFNULL(A.Hide_Change, 0) <> 1 AND "
                            "IFNULL(TRIM(A.FLGTYPE), '') IN ('R', 'P', 'O', '') ORDER BY A.Ac_code");
}

QString bankLookupQuery(const QString &yearDb, const QString &masterDbName)
{
    return QStringLiteral("SELECT A.AC_CODE AS Code, A.AC_NAME AS Name, c.ct_name AS CategoryName, A.autotrno FROM ")
           + SqlText::identifier(yearDb) + QStringLiteral(".Master AS A INNER JOIN ") + SqlText::identifier(masterDbName)
           + QStringLiteral(".Category AS c ON A.ct_code = c.autotrno WHERE IFNULL(A.Hide_Change, 0) <> 1 AND "
                            "A.FLGTYPE = 'B' ORDER BY A.Ac_code");
}

// Master is unqualified here, so this must run on a connection whose current database is the
// year's.
QString itemPartyLookupQuery(const QString &masterDbName, long bank)
{
    return QStringLiteral("SELECT A.AC_CODE, A.AC_NAME AS Name, c.ct_name AS CategoryName, A.autotrno AS AutoTrNo "
                          "FROM Master AS A INNER JOIN ")
           + SqlText::identifier(masterDbName) + QStringLiteral(".Category AS c ON A.ct_code = c.autotrno WHERE A.autotrno <> ")
           + QString::number(bank) + QStringLiteral(" ORDER BY A.Ac_code");
}

QString sideText(const Decimal &amount)
{
    if (amount.sign() > 0)
        return amount.toString() + QStringLiteral(" Dr");
    return amount.abs().toString() + QStringLiteral(" Cr");
}

QString balanceText(const Decimal &amount)
{
    return amount.isZero() ? QStringLiteral("0.00") : sideText(amount);
}

Decimal labelAmount(const QString &text)
{
    const QString t = text.trimmed();
    const bool debit = t.endsWith(QLatin1String("Dr"));
    const bool credit = t.endsWith(QLatin1String("Cr"));
    // "200 Cr" loses its last two letters and the space, parses as 200 and is returned as -200.
    // Text that does not parse counts as zero.
    const Decimal figure = Decimal::parse((debit || credit) ? t.chopped(2).trimmed() : t).value_or(Decimal());
    return credit ? -figure : figure;
}

// The flag is true for a purchase: a sale of 1000 and a purchase of 300 give 700.
Decimal billTotal(const std::vector<std::pair<Decimal, bool>> &amountsAndPurchase)
{
    Decimal total;
    for (const auto &[amount, purchase] : amountsAndPurchase)
        total += purchase ? -amount : amount;
    return total;
}

// Figures are compared, not strings, so "0 Cr" equals "0.00".
bool openingMismatch(const QString &openingText, const QString &billText)
{
    return labelAmount(openingText) != labelAmount(billText);
}

// An opening of 1000 with a BR of 200 and a BP of 50 gives 850. A blank type leaves the balance
// alone, while any type other than BR is added.
Decimal bankBalance(const Decimal &opening, const std::vector<std::pair<Decimal, QString>> &amountsAndTypes)
{
    Decimal balance = opening;
    for (const auto &[amount, type] : amountsAndTypes) {
        const QString t = type.trimmed().toUpper();
        if (t == QLatin1String("BR"))
            balance -= amount;
        else if (!t.isEmpty())
            balance += amount;
    }
    return balance;
}

std::optional<QString> transactionType(const QString &typed)
{
    const QString t = typed.trimmed().toUpper();
    if (t == QLatin1String("BR") || t == QLatin1String("BP"))
        return t;
    return std::nullopt;
}

// banktoBank chooses which flag counts: bankFlg at 0, banktoFlg at 1. With any other value the
// answer is false.
bool rowNotCleared(int bankFlg, int banktoBank, int banktoFlg)
{
    return (bankFlg == 0 && banktoBank == 0) || (banktoFlg == 0 && banktoBank == 1);
}

// The row's own key is left out, so checking a stored bill again does not report itself.
bool ChkDuplicateBill(Connection &year, long party, const QString &key, const QString &billNo)
{
    return !year.scalar(QStringLiteral("SELECT 1 FROM A_Mast WHERE op_flag = 1 AND party = ") + QString::number(party)
                        + QStringLiteral(" AND Bill_No = ") + SqlText::quote(billNo) + QStringLiteral(" AND autotrno <> ")
                        + SqlText::quote(key) + QStringLiteral(" LIMIT 1"))
                .isNull();
}

// The type is part of the match, so one number may stand once under BR and once under BP.
bool ChkDuplicateTr(Connection &year, long bank, const QString &key, const QString &type, const QString &trNo)
{
    return !year.scalar(QStringLiteral("SELECT 1 FROM R_Mast WHERE op_flag = 1 AND code = ") + QString::number(bank)
                        + QStringLiteral(" AND TR_No = ") + SqlText::quote(trNo) + QStringLiteral(" AND typetra = ")
                        + SqlText::quote(type) + QStringLiteral(" AND autotrno <> ") + SqlText::quote(key)
                        + QStringLiteral(" LIMIT 1"))
                .isNull();
}

}  // namespace OpeningRules
