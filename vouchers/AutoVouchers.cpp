/*
 * Raises and takes back the automatic journals that the kasar and TDS amounts of b_mast rows call
 * for: a header in mast_tra per key, its lines in mast_trm. entrySave reads a voucher's rows,
 * forms keys with autoNo, creates or raises the header and leaves the lines to dtlSave;
 * entryUpdate lowers the same amounts. raiseAutoVouchersAgain deletes the journals and builds them
 * in bulk, and the difference queries compare them with b_mast. The ledgers' running balances are
 * moved separately, by post. A Kind value carries what differs between kasar and TDS, and the
 * public functions choose it.
 */
#include "AutoVouchers.h"

#include "common/BalanceCheck.h"
#include "common/DocumentSave.h"
#include "common/Posting.h"
#include "common/InputChecks.h"
#include "common/JournalNumbering.h"
#include "common/SqlLiterals.h"
#include "common/StoreSteps.h"
#include "platform/DateCheckingObject.h"
#include "platform/db/Connection.h"

#include <QDateTime>
#include <QHash>

#include <algorithm>
#include <optional>

namespace {

constexpr int TextType = 200;
constexpr int IntegerType = 3;
constexpr int DateType = 135;
constexpr int DecimalType = 131;

// What tells the kasar journals from the TDS journals.
struct Kind {
    QChar letter;
    const char *description;
    // amount and amountColumn have to name the same figure: the one reads it from a
    // BillAdjustment, the other in SQL.
    Decimal BillAdjustment::*amount;
    const char *amountColumn;
    QString AutoVoucherSettings::*style;
    int AutoVoucherSettings::*ledger;
    bool stampsRaise;         // the raise of an existing header writes edituser and editdatetime
    bool ledgerLineOptional;  // line 002 only while the ledger is not 0
};

const Kind Kasar{u'K', "Kapat Auto Entry", &BillAdjustment::kapatAmt, "kapatamt", &AutoVoucherSettings::kapatStyle,
                 &AutoVoucherSettings::kapatAuto, true, false};
const Kind Tds{u'T', "TDS Auto Entry", &BillAdjustment::tdsAmt, "tdsamt", &AutoVoucherSettings::tdsStyle,
               &AutoVoucherSettings::tdsAuto, false, true};

QString text(const QString &value)
{
    return Sql_Value(DbValue(value), TextType);
}

QString now()
{
    // The clock of the machine running the program, not the database server's.
    return QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}


bool postsKasarAndTds(const QString &entryType)
{
    // The comparison minds the case: "c" is refused. groupJournals therefore turns the type to
    // capitals first.
    return entryType == QLatin1String("C") || entryType == QLatin1String("D");
}

QString storedDateAsShown(const DbValue &value)
{
    if (value.isNull())
        return QString();
    // Only the date part counts, so a stored time is cut off. A value that is no calendar date,
    // such as 0000-00-00, gives an empty text. autoNo later cuts year and month out of the shown
    // text by position.
    const QDate d = QDate::fromString(value.toString().left(10), QStringLiteral("yyyy-MM-dd"));
    return d.isValid() ? DateCheckingObject::text(d) : QString();
}

// The rows of b_mast, the condition (with its "where") appended.
std::vector<BillAdjustment> readAdjustments(Connection &year, const QString &condition)
{
    // The fields are read by position below, and the condition is glued on directly, so it has to
    // begin with a space.
    const ResultData r = year.fetch(QStringLiteral("select bill_no, tr_date, party, kapatamt, tdsamt, EntryType from b_mast")
                                    + condition);
    std::vector<BillAdjustment> rows;
    rows.reserve(r.rows.size());
    for (const auto &v : r.rows) {
        BillAdjustment a;
        a.billNo = v[0].toString();
        a.date = storedDateAsShown(v[1]);
        a.party = long(v[2].toLongLong());
        a.kapatAmt = v[3].toDecimal();
        a.tdsAmt = v[4].toDecimal();
        a.entryType = v[5].isNull() ? QString() : v[5].toString();
        rows.push_back(a);
    }
    return rows;
}

// The condition on a b_mast row that feeds journals of the kind: amount above 0,
// of a receipt or a payment.
QString feedsJournals(const Kind &kind)
{
    return QString::fromLatin1(kind.amountColumn) + QStringLiteral(" > 0 and EntryType in ('C','D')");
}

// The voucher's rows that feed journals of the kind, in the order they were
// saved: a new journal takes its number in that order, whatever index the server
// reads them by.
std::vector<BillAdjustment> voucherRows(Connection &year, const QString &voucherKey, const Kind &kind)
{
    return readAdjustments(year, QStringLiteral(" where Autotrno = ") + text(voucherKey) + QStringLiteral(" and ") + feedsJournals(kind)
                                     + QStringLiteral(" order by id"));
}

// Moves balances in master only; no journal is touched. A kasar of 50 raises the kasar ledger by
// 50 and lowers the party by 50, and "MINUS" does the reverse; any other act counts as applying.
// One Transaction holds all rows, so the ledger and the party move together.
void post(const std::vector<BillAdjustment> &rows, const QString &act, const AutoVoucherSettings &settings,
          Connection &year, const Kind &kind)
{
    const bool takeBack = act == QLatin1String("MINUS");
    const int ledger = settings.*kind.ledger;
    Transaction t(year);
    for (const BillAdjustment &row : rows) {
        const Decimal &amount = row.*kind.amount;
        if (amount.isZero() || !postsKasarAndTds(row.entryType))
            continue;
        // The voucher store beside which these run counts a Null balance as 0: so do they.
        if (ledger != 0)
            year.execute(ledgerBalanceStatement(QStringLiteral("master"), takeBack ? u'-' : u'+', amount, ledger,
                                                NullBalance::CountsAsZero));
        year.execute(ledgerBalanceStatement(QStringLiteral("master"), takeBack ? u'+' : u'-', amount, row.party,
                                            NullBalance::CountsAsZero));
    }
    t.commit();
}

// For bill 125 of party 37 dated 15/08/2023 the kasar key is K12537 under B, K202337 under Y and
// K0837 under M. The style also settles the journal's date: the row's own, the year end or the
// month's end. Any other style returns an empty key and leaves autoVoucherDate as it was, so
// callers skip the row. keyExpression repeats this rule in SQL and has to change with it.
QString autoNo(const Kind &kind, const QString &billNo, const QString &date, long party,
               const AutoVoucherSettings &settings, QString &autoVoucherDate)
{
    const QString &style = settings.*kind.style;
    const QString letter(kind.letter);
    const QString partyNo = QString::number(party);
    if (style == QLatin1String("B")) {
        autoVoucherDate = date;
        return letter + billNo + partyNo;
    }
    if (style == QLatin1String("Y")) {
        autoVoucherDate = settings.yearEndDate;
        return letter + date.mid(6, 4) + partyNo;
    }
    if (style == QLatin1String("M")) {
        autoVoucherDate = Month_End_Date(date);
        return letter + date.mid(3, 2) + partyNo;
    }
    return QString();
}

std::optional<AutoVoucherHeader> readHeader(Connection &year, const QString &key)
{
    // A key with several headers gives the one with the lowest id.
    const ResultData r = year.fetch(QStringLiteral("select autotrno, db_acc, cr_acc, tr_no from mast_tra where autotrno = ")
                                    + text(key) + QStringLiteral(" order by id limit 1"));
    if (r.rows.empty())
        return std::nullopt;
    const auto &v = r.rows.front();
    return AutoVoucherHeader{v[0].toString(), v[1].isNull() ? QString() : v[1].toString(),
                             v[2].isNull() ? QString() : v[2].toString(), v[3].isNull() ? QString() : v[3].toString()};
}

QString jvLedger(Connection &year)
{
    const DbValue id = year.scalar(QStringLiteral("select AutoTrNo from Master where AC_CODE = 'JV A/C' order by AutoTrNo limit 1"));
    return id.isNull() ? QString() : id.toString();
}

void insertLine(Connection &year, const AutoVoucherHeader &header, const Kind &kind, const Decimal &amount, long code,
                const QString &date, const QString &side, const QString &lineNo, long userId)
{
    // The values follow the column list of the insert below one by one. mauto is the key plus the
    // line number, K12537001 for the first line, and the header's number goes into both mtr_no and
    // tr_no.
    const QStringList values{Sql_Value(DbValue(header.crAcc), IntegerType),
                             Sql_Value(DbValue(header.dbAcc), IntegerType),
                             Sql_Value(DbValue(amount.toString(2)), DecimalType),
                             text(QStringLiteral("MJ")),
                             text(QString(kind.letter)),
                             text(header.key),
                             Sql_Value(DbValue(QString::number(code)), IntegerType),
                             Sql_Value(DbValue(date), DateType),
                             text(header.trNo),
                             text(side),
                             text(header.key + lineNo),
                             text(QString::fromLatin1(kind.description)),
                             text(header.trNo)};
    year.execute(QStringLiteral("Insert into mast_trm (cr_acc, db_acc, amount, typetra, entry_code, ")
                 + QStringLiteral("autotrno, code, tr_date, mtr_no, crdb, mauto, tr_des, tr_no, ")
                 + QStringLiteral("AddUser, AddDateTime) values ") + u'(' + values.join(u',') + u','
                 + QString::number(userId) + QStringLiteral(",'") + now() + QStringLiteral("')"));
}

void raiseLine(Connection &year, const QString &mauto, const Decimal &amount)
{
    // The database adds to the amount it holds, so no figure read earlier is written back. A mauto
    // that does not exist changes no row and raises no error.
    year.execute(QStringLiteral("update mast_trm set Amount = Amount + ") + relativeAmountText(amount)
                 + QStringLiteral(" where mauto = ") + text(mauto));
}

QString ledgerLineOf(const QString &key)
{
    // 002 belongs to the kasar or TDS ledger; journalLines, dtlSave and the difference queries
    // rely on that number.
    return key + QStringLiteral("002");
}

// The lines of a journal: the line key of the party's line (empty when the party
// has none yet), and the last line number used.
struct JournalLines {
    QString partyLine;
    int lastNumber = 0;
};

JournalLines journalLines(Connection &year, const QString &key, long party)
{
    JournalLines lines;
    const ResultData r = year.fetch(QStringLiteral("select mauto, code from mast_trm where autotrno = ") + text(key)
                                    + QStringLiteral(" order by mauto"));
    for (const auto &v : r.rows) {
        const QString mauto = v[0].toString();
        // What follows the key is the line number: K12537003 under K12537 gives 3. Text that is no
        // number counts as 0.
        lines.lastNumber = std::max(lines.lastNumber, mauto.mid(key.size()).toInt());
        if (lines.partyLine.isEmpty() && mauto != ledgerLineOf(key) && !v[1].isNull() && v[1].toLongLong() == party)
            lines.partyLine = mauto;
    }
    return lines;
}

void dtlSave(const Kind &kind, const AutoVoucherHeader &header, const BillAdjustment &row, const QString &date,
             const AutoVoucherSettings &settings, Connection &year)
{
    if (header.key.isEmpty() || !postsKasarAndTds(row.entryType))
        return;
    const Decimal &amount = row.*kind.amount;
    const int ledger = settings.*kind.ledger;
    const bool ledgerLine = !kind.ledgerLineOptional || ledger != 0;
    const QString partySide = row.entryType == QLatin1String("C") ? QStringLiteral("C") : QStringLiteral("D");
    Transaction t(year);
    const JournalLines lines = journalLines(year, header.key, row.party);
    // No line yet means a new journal, opened with 001 and the ledger's 002. Otherwise a party
    // that has no line gets the next number, at least 003: with only 001 present, max(1, 2) + 1 is
    // 3, so 002 stays reserved for the ledger.
    if (lines.lastNumber == 0) {
        insertLine(year, header, kind, amount, row.party, date, partySide, QStringLiteral("001"), settings.userId);
        if (ledgerLine)
            insertLine(year, header, kind, amount, ledger, date, partySide == QLatin1String("C") ? QStringLiteral("D") : QStringLiteral("C"),
                       QStringLiteral("002"), settings.userId);
    } else {
        // Two parties can share a key (bill 125 of party 37 and bill 12 of party
        // 537 are both K12537): each keeps its own line, so each ledger shows its
        // own kasar. The journal is found and raised inside the year's save turn,
        // so the next line number is this save's alone.
        if (lines.partyLine.isEmpty())
            insertLine(year, header, kind, amount, row.party, date, partySide,
                       QString::number(std::max(lines.lastNumber, 2) + 1).rightJustified(3, u'0'), settings.userId);
        else
            raiseLine(year, lines.partyLine, amount);
        // A ledger line that is missing is not made here: only a new journal gets its lines.
        if (ledgerLine)
            raiseLine(year, ledgerLineOf(header.key), amount);
    }
    t.commit();
}

void entrySave(const Kind &kind, const QString &voucherKey, const AutoVoucherSettings &settings, Connection &year)
{
    // The save's turn on the year makes the look-up and the insert of a journal
    // one step among all workstations: one key, one header.
    DocumentSave save(year);
    // Set by autoNo for each row that gets a key, then used for the header and the new lines of
    // that row.
    QString autoVoucherDate;
    for (const BillAdjustment &row : voucherRows(year, voucherKey, kind)) {
        const QString key = autoNo(kind, row.billNo, row.date, row.party, settings, autoVoucherDate);
        if (key.isEmpty())
            continue;
        const Decimal &amount = row.*kind.amount;
        // The key decides between insert and raise, so rows of several vouchers can gather in one
        // journal, as under Y or M. For a row of 50 and a later one of 30, the first makes a
        // header of 50 and the second raises it to 80.
        if (!readHeader(year, key)) {
            const QString jv = jvLedger(year);
            StoreSteps::reached(year, StoreStep::TakeNumber);
            // A number is drawn only for a new journal; a raise keeps the number the header has.
            const QString number = QString::number(Get_Trno(year));
            StoreSteps::reached(year, StoreStep::AutomaticJournals);
            const QStringList values{text(key),
                                     Sql_Value(DbValue(jv), IntegerType),
                                     Sql_Value(DbValue(), IntegerType),
                                     text(QStringLiteral("MJ")),
                                     text(QString(kind.letter)),
                                     text(number),
                                     text(QString::fromLatin1(kind.description)),
                                     Sql_Value(DbValue(autoVoucherDate), DateType),
                                     Sql_Value(DbValue(amount.toString(2)), DecimalType)};
            year.execute(QStringLiteral(" insert into mast_tra (autotrno,db_acc,cr_acc,typetra,entry_code,")
                         + QStringLiteral("tr_no,tr_des,tr_date,amount,adduser,adddatetime) values (")
                         + values.join(u',') + u',' + QString::number(settings.userId) + QStringLiteral(",'") + now()
                         + QStringLiteral("')"));
        } else {
            StoreSteps::reached(year, StoreStep::AutomaticJournals);
            // A raise also moves the header to this row's journal date, while lines that exist
            // keep theirs.
            QString sql = QStringLiteral("Update mast_tra set tr_date = ") + Sql_Value(DbValue(autoVoucherDate), DateType)
                          + QStringLiteral(",amount = amount + ") + relativeAmountText(amount);
            if (kind.stampsRaise)
                sql += QStringLiteral(",edituser = ") + QString::number(settings.userId) + QStringLiteral(",editdatetime = '")
                       + now() + u'\'';
            year.execute(sql + QStringLiteral(" where autotrno = ") + text(key));
        }
        // Read again so that the lines copy the accounts and number stored on the header, whether
        // it was just inserted or stood before. Either branch leaves a header under the key, so
        // the optional holds a value.
        dtlSave(kind, *readHeader(year, key), row, autoVoucherDate, settings, year);
    }
    save.commit();
}

void lowerLine(Connection &year, const QString &mauto, const Decimal &amount)
{
    // A line that comes down to 0 stays in the table, so a later raise for the party finds it and
    // keeps its number.
    year.execute(QStringLiteral("Update mast_trm set amount = (amount - ") + relativeAmountText(amount)
                 + QStringLiteral(") where mauto = ") + text(mauto));
}

void dtlUpdate(const Kind &kind, const QString &key, const BillAdjustment &row, const AutoVoucherSettings &settings,
               Connection &year)
{
    if (key.isEmpty())
        return;
    const Decimal &amount = row.*kind.amount;
    Transaction t(year);
    // The party's line is found by its code, not by number 001, because another party may have
    // opened the journal.
    const JournalLines lines = journalLines(year, key, row.party);
    if (!lines.partyLine.isEmpty())
        lowerLine(year, lines.partyLine, amount);
    if (!kind.ledgerLineOptional || settings.*kind.ledger != 0)
        lowerLine(year, ledgerLineOf(key), amount);
    t.commit();
}

// The counterpart of entrySave. It reads the amounts to take back from b_mast, so it has to run
// while the old rows are still there, and under the settings the journals were raised with:
// another style would form other keys. The header's date is left as it is, and a header or line
// that reaches 0 is not deleted.
void entryUpdate(const Kind &kind, const QString &voucherKey, const AutoVoucherSettings &settings, Connection &year)
{
    DocumentSave save(year);
    QString autoVoucherDate;
    for (const BillAdjustment &row : voucherRows(year, voucherKey, kind)) {
        // A row without a key (a style other than B, Y, M) looks nothing up:
        // the empty key could match a header or line of another making.
        const QString key = autoNo(kind, row.billNo, row.date, row.party, settings, autoVoucherDate);
        if (key.isEmpty())
            continue;
        const Decimal &amount = row.*kind.amount;
        StoreSteps::reached(year, StoreStep::AutomaticJournals);
        year.execute(QStringLiteral("Update mast_tra set amount = amount - ") + relativeAmountText(amount)
                     + QStringLiteral(",edituser = ") + QString::number(settings.userId)
                     + QStringLiteral(",editdatetime = '") + now() + QStringLiteral("' where autotrno = ") + text(key));
        dtlUpdate(kind, key, row, settings, year);
    }
    save.commit();
}

// The key rule of autoNo, in SQL over B_Mast (alias b).
QString keyExpression(const Kind &kind, const QString &style)
{
    // The parts have to come out as autoNo cuts them from the shown date: a four-digit year and a
    // two-digit month, so August gives '08'. automaticJournalRowsCondition uses only whether the
    // result is empty.
    const QString letter = u'\'' + QString(kind.letter) + u'\'';
    if (style == QLatin1String("B"))
        return QStringLiteral("CONCAT(%1, b.bill_no, b.party)").arg(letter);
    if (style == QLatin1String("Y"))
        return QStringLiteral("CONCAT(%1, LPAD(YEAR(b.tr_date), 4, '0'), b.party)").arg(letter);
    if (style == QLatin1String("M"))
        return QStringLiteral("CONCAT(%1, DATE_FORMAT(b.tr_date, '%m'), b.party)").arg(letter);
    return QString();
}

QStringList differences(Connection &year, const AutoVoucherSettings &settings, const Kind &kind)
{
    const QString letter = QString(kind.letter);
    const QString keyRule = keyExpression(kind, settings.*kind.style);
    // The kasar (TDS) of the receipt and payment adjustments by key and party.
    const QString expected =
        keyRule.isEmpty()
            ? QStringLiteral("SELECT CAST(NULL AS CHAR) AS k, 0 AS party, CAST(0 AS DECIMAL(15,2)) AS amount FROM DUAL WHERE 1 = 0")
            : QStringLiteral("SELECT %1 AS k, b.party AS party, SUM(b.%2) AS amount FROM B_Mast b WHERE b.%2 > 0 AND "
                             "b.EntryType IN ('C','D') GROUP BY %1, b.party")
                  .arg(keyRule, QString::fromLatin1(kind.amountColumn));
    // A header carries all its parties at once: 50 of party 37 and 30 of party 537 under K12537
    // are expected as 80.
    const QString expectedByKey = QStringLiteral("SELECT k, SUM(amount) AS amount FROM (%1) AS ep GROUP BY k").arg(expected);
    // The count is kept beside the sum, because two headers on one key are a difference even when
    // their amounts add up.
    const QString headers = QStringLiteral("SELECT autotrno AS k, COUNT(*) AS n, SUM(amount) AS amount FROM mast_tra "
                                           "WHERE typetra = 'MJ' AND entry_code = '%1' AND autotrno LIKE '%1%' GROUP BY autotrno")
                                .arg(letter);
    // Every line but the kasar (TDS) ledger's is a party's.
    const QString partyLines = QStringLiteral("SELECT autotrno AS k, code AS party, COUNT(*) AS n, SUM(amount) AS amount "
                                              "FROM mast_trm WHERE typetra = 'MJ' AND entry_code = '%1' AND autotrno LIKE '%1%' "
                                              "AND mauto <> CONCAT(autotrno, '002') GROUP BY autotrno, code")
                                   .arg(letter);
    const QString partyLinesByKey = QStringLiteral("SELECT k, SUM(amount) AS amount FROM (%1) AS pp GROUP BY k").arg(partyLines);
    const bool ledgerLine = !kind.ledgerLineOptional || settings.*kind.ledger != 0;
    QString sql = QStringLiteral(
                      "SELECT k.k AS journal, h.n AS headers, h.amount AS header_amount, p.amount AS party_lines, "
                      "l2.amount AS line_002, e.amount AS adjustments FROM (SELECT k FROM (%1) AS hk UNION SELECT k FROM (%2) AS ek) AS k "
                      "LEFT JOIN (%1) AS h ON h.k = k.k LEFT JOIN (%2) AS e ON e.k = k.k LEFT JOIN (%3) AS p ON p.k = k.k "
                      "LEFT JOIN mast_trm l2 ON l2.mauto = CONCAT(k.k, '002') "
                      "WHERE h.n IS NULL OR h.n <> 1 OR h.amount <> IFNULL(e.amount, 0) OR p.amount IS NULL OR p.amount <> h.amount")
                      .arg(headers, expectedByKey, partyLinesByKey);
    if (ledgerLine)
        sql += QStringLiteral(" OR l2.amount IS NULL OR l2.amount <> h.amount");
    // Each party of a journal on one line of its own that carries the party's adjustments.
    const QString parties = QStringLiteral(
                                "SELECT kp.k AS journal, kp.party AS party, p.n AS party_lines, p.amount AS party_line, "
                                "e.amount AS adjustments FROM (SELECT k, party FROM (%1) AS pk UNION SELECT k, party FROM (%2) AS ek) AS kp "
                                "LEFT JOIN (%1) AS p ON p.k = kp.k AND p.party = kp.party "
                                "LEFT JOIN (%2) AS e ON e.k = kp.k AND e.party = kp.party "
                                "WHERE p.n IS NULL OR p.n <> 1 OR p.amount <> IFNULL(e.amount, 0) ORDER BY kp.k, kp.party")
                                .arg(partyLines, expected);
    // Party lines that have neither a header nor an adjustment show up only in the second query.
    return differenceLines(year.fetch(sql + QStringLiteral(" ORDER BY k.k"))) + differenceLines(year.fetch(parties));
}

// One automatic journal as the data post raises it again: the sum of its group
// on the header and on the kasar (TDS) ledger's line, each party on a line of
// its own.
struct RaisedJournal {
    struct PartyLine {
        long party = 0;
        Decimal amount;
        QString date;  // the party's first adjustment's, as the live save dates a new line
        QString side;
    };
    const Kind *kind = nullptr;
    QString key;
    QString headerDate;  // the last adjustment's, as each live raise redates the header
    Decimal amount;
    std::vector<PartyLine> parties;  // in the order they first occur; the first is line 001
};

// The journals of the adjustments in the order they are read, each row's kasar
// before its TDS, numbered later in the order their keys first occur: the order
// in which the adjustments, saved one after another, would have made them.
std::vector<RaisedJournal> groupJournals(const std::vector<BillAdjustment> &rows, const AutoVoucherSettings &settings)
{
    std::vector<RaisedJournal> journals;
    // Holds positions and not pointers, since journals can move its elements as it grows. One map
    // serves both kinds because their keys begin with different letters.
    QHash<QString, size_t> byKey;
    QString autoVoucherDate;
    for (const BillAdjustment &row : rows) {
        // Read as the balance check reads it, so the journals and the check agree.
        const QString entryType = row.entryType.toUpper();
        if (!postsKasarAndTds(entryType))
            continue;
        for (const Kind *kind : {&Kasar, &Tds}) {
            const Decimal &amount = row.*kind->amount;
            // The same bound as in feedsJournals: 0 and negative amounts raise nothing.
            if (!(amount > Decimal()))
                continue;
            const QString key = autoNo(*kind, row.billNo, row.date, row.party, settings, autoVoucherDate);
            if (key.isEmpty())
                continue;
            auto found = byKey.constFind(key);
            if (found == byKey.constEnd()) {
                found = byKey.insert(key, journals.size());
                journals.push_back(RaisedJournal{kind, key, {}, {}, {}});
            }
            // With 50 of party 37, 30 of party 537 and 20 of party 37 again under K12537, the
            // journal ends at 100 with two party lines, 70 and 30. headerDate is overwritten by
            // each row, while a party line keeps the date and side of its first.
            RaisedJournal &j = journals[*found];
            j.headerDate = autoVoucherDate;
            j.amount += amount;
            auto line = std::find_if(j.parties.begin(), j.parties.end(),
                                     [&](const RaisedJournal::PartyLine &p) { return p.party == row.party; });
            if (line == j.parties.end())
                j.parties.push_back({row.party, amount, autoVoucherDate, entryType});
            else
                line->amount += amount;
        }
    }
    return journals;
}

// Rows written a few thousand to a statement.
void insertRows(Connection &year, const QString &head, const QStringList &rows)
{
    // Keeps a single statement from growing with the size of the table: 4500 rows go out as 2000,
    // 2000 and 500. An empty list runs nothing.
    constexpr qsizetype PerStatement = 2000;
    for (qsizetype at = 0; at < rows.size(); at += PerStatement)
        year.execute(head + rows.mid(at, PerStatement).join(u','));
}

}  // namespace

// Opens no transaction of its own, so the caller has to hold one if the delete and the inserts are
// to stand or fall together. Returns the number of journals made, which is 0, with the delete
// done, when no adjustment calls for any.
int raiseAutoVouchersAgain(Connection &year, const AutoVoucherSettings &settings)
{
    // Every K and T journal goes, whatever made it: what stays is exactly what
    // the adjustments raise. The keys' first letter is asked as a prefix, which
    // the tables' key indexes find without reading every voucher.
    year.execute(QStringLiteral("Delete from mast_trm where autotrno LIKE 'K%' OR autotrno LIKE 'T%';"
                                "Delete from mast_tra where autotrno LIKE 'K%' OR autotrno LIKE 'T%'"));
    // The table read once, in the order the adjustments were saved: the order
    // decides the journals' numbers, their first lines and their dates.
    const std::vector<RaisedJournal> journals = groupJournals(readAdjustments(year, QStringLiteral(" order by id")), settings);
    if (journals.empty())
        return 0;
    // Draws the whole run of numbers in one call: with three journals and 101 as the first, they
    // get 101, 102 and 103 in the order in which their keys first occur.
    const long first = Get_Trno(year, int(journals.size()));
    const QString jv = Sql_Value(DbValue(jvLedger(year)), IntegerType);
    const QString nullAccount = Sql_Value(DbValue(), IntegerType);
    QStringList headers, lines;
    for (size_t i = 0; i < journals.size(); ++i) {
        const RaisedJournal &j = journals[i];
        const QString number = text(QString::number(first + long(i)));
        const QString letter = text(QString(j.kind->letter));
        const QString description = text(QString::fromLatin1(j.kind->description));
        const QString key = text(j.key);
        // The values stand in the order of the column list handed to insertRows below, and so do
        // those of the line lambda; list and values have to change together.
        headers << u'(' + QStringList{key, jv, nullAccount, text(QStringLiteral("MJ")), letter, number, description,
                                      Sql_Value(DbValue(j.headerDate), DateType),
                                      Sql_Value(DbValue(j.amount.toString(2)), DecimalType)}
                              .join(u',')
                       + u')';
        auto line = [&](const QString &lineNo, long code, const Decimal &amount, const QString &date, const QString &side) {
            lines << u'(' + QStringList{text(j.key + lineNo), key, Sql_Value(DbValue(QString::number(code)), IntegerType),
                                        Sql_Value(DbValue(amount.toString(2)), DecimalType), text(side), nullAccount, jv,
                                        text(QStringLiteral("MJ")), letter, Sql_Value(DbValue(date), DateType), number,
                                        number, description}
                                 .join(u',')
                         + u')';
        };
        // There is a first party in each journal: groupJournals adds one in the same pass that
        // creates the journal.
        const RaisedJournal::PartyLine &opening = j.parties.front();
        line(QStringLiteral("001"), opening.party, opening.amount, opening.date, opening.side);
        const int ledger = settings.*j.kind->ledger;
        if (!j.kind->ledgerLineOptional || ledger != 0)
            line(QStringLiteral("002"), ledger, j.amount, opening.date,
                 opening.side == QLatin1String("C") ? QStringLiteral("D") : QStringLiteral("C"));
        // The second party has p = 1 and gets 003, the third 004, as 002 is the ledger's.
        for (size_t p = 1; p < j.parties.size(); ++p)
            line(QString::number(p + 2).rightJustified(3, u'0'), j.parties[p].party, j.parties[p].amount, j.parties[p].date,
                 j.parties[p].side);
    }
    insertRows(year, QStringLiteral("insert into mast_tra (autotrno,db_acc,cr_acc,typetra,entry_code,tr_no,tr_des,tr_date,amount) values "),
               headers);
    insertRows(year, QStringLiteral("insert into mast_trm (mauto,autotrno,code,amount,crdb,cr_acc,db_acc,typetra,entry_code,"
                                    "tr_date,mtr_no,tr_no,tr_des) values "),
               lines);
    return int(journals.size());
}

std::vector<BillAdjustment> lineAdjustments(Connection &year, const QString &lineKey)
{
    // Unlike voucherRows this returns the rows whatever their amounts and types; post passes over
    // zero amounts and other entry types itself.
    return readAdjustments(year, QStringLiteral(" where trsubtrno = ") + text(lineKey));
}

void Kapat_Post(const std::vector<BillAdjustment> &rows, const QString &act, const AutoVoucherSettings &settings,
                Connection &year)
{
    post(rows, act, settings, year, Kasar);
}

void TDS_Post(const std::vector<BillAdjustment> &rows, const QString &act, const AutoVoucherSettings &settings,
              Connection &year)
{
    post(rows, act, settings, year, Tds);
}

QString Kapat_AutoNo(const QString &billNo, const QString &date, long party, const AutoVoucherSettings &settings,
                     QString &autoVoucherDate)
{
    return autoNo(Kasar, billNo, date, party, settings, autoVoucherDate);
}

QString TDS_AutoNo(const QString &billNo, const QString &date, long party, const AutoVoucherSettings &settings,
                   QString &autoVoucherDate)
{
    return autoNo(Tds, billNo, date, party, settings, autoVoucherDate);
}

void Kapat_Entry_Save(const QString &voucherKey, const AutoVoucherSettings &settings, Connection &year)
{
    entrySave(Kasar, voucherKey, settings, year);
}

void TDS_Entry_Save(const QString &voucherKey, const AutoVoucherSettings &settings, Connection &year)
{
    entrySave(Tds, voucherKey, settings, year);
}

void Kapat_Dtl_save(const AutoVoucherHeader &header, const BillAdjustment &row, const QString &autoVoucherDate,
                    const AutoVoucherSettings &settings, Connection &year)
{
    dtlSave(Kasar, header, row, autoVoucherDate, settings, year);
}

void TDS_Dtl_save(const AutoVoucherHeader &header, const BillAdjustment &row, const QString &autoVoucherDate,
                  const AutoVoucherSettings &settings, Connection &year)
{
    dtlSave(Tds, header, row, autoVoucherDate, settings, year);
}

void Kapat_Entry_Update(const QString &voucherKey, const AutoVoucherSettings &settings, Connection &year)
{
    entryUpdate(Kasar, voucherKey, settings, year);
}

void Tds_Entry_Update(const QString &voucherKey, const AutoVoucherSettings &settings, Connection &year)
{
    entryUpdate(Tds, voucherKey, settings, year);
}

void Kapat_Dtl_Update(const QString &key, const BillAdjustment &row, const AutoVoucherSettings &settings, Connection &year)
{
    dtlUpdate(Kasar, key, row, settings, year);
}

void TDS_Dtl_Update(const QString &key, const BillAdjustment &row, const AutoVoucherSettings &settings, Connection &year)
{
    dtlUpdate(Tds, key, row, settings, year);
}

QString automaticJournalRowsCondition(const QString &voucherKeySql, const AutoVoucherSettings &settings)
{
    // The rows voucherRows reads, for the kinds whose style autoNo keys.
    QStringList feeding;
    for (const Kind *kind : {&Kasar, &Tds})
        if (!keyExpression(*kind, settings.*kind->style).isEmpty())
            feeding << u'(' + feedsJournals(*kind) + u')';
    // With no usable style nothing can feed a journal; the empty text tells the caller so and is
    // not a condition to put into a query.
    if (feeding.isEmpty())
        return QString();
    // voucherKeySql goes in as SQL and not as a quoted value. It is read inside the subquery,
    // where a bare column name found in b_mast would mean b_mast's own column, so a column of the
    // outer query has to carry its table's name.
    return QStringLiteral("EXISTS (select 1 from b_mast where Autotrno = ") + voucherKeySql + QStringLiteral(" and (")
           + feeding.join(QStringLiteral(" or ")) + QStringLiteral("))");
}

QStringList autoVoucherDifferences(Connection &year, const AutoVoucherSettings &settings)
{
    return differences(year, settings, Kasar) + differences(year, settings, Tds);
}
