/*
 * Saves a year's documents through the trading, voucher, bill adjustment and single-line stores,
 * then runs the final accounts over the rows those stores wrote. A sales bill has to be saved
 * before settle can look it up; settle only returns a callback, which voucher runs after reserving
 * its header row and before saving the voucher. The statement and the profit and loss run each set
 * up a fresh builder over the master and year connections. The balance check reads the postings
 * afterwards. Nothing is kept between calls except what stands in the databases.
 */
#include "tests/reports/ClosingChain.h"

#include "common/Globals.h"
#include "platform/DateCheckingObject.h"
#include "platform/db/Connection.h"
#include "reports/final/FinalStatementBuilder.h"
#include "reports/final/ProfitLossRun.h"
#include "tests/support/TestDb.h"
#include "tests/trading/TestInvoices.h"
#include "tests/vouchers/VoucherRows.h"
#include "vouchers/SingleLineKinds.h"
#include "vouchers/SingleLineStore.h"
#include "vouchers/VoucherHeader.h"
#include "vouchers/VoucherStore.h"
#include "vouchers/VoucherTypes.h"

#include <gtest/gtest.h>

namespace ClosingChain {

namespace {

// Callers name ledgers by id, while voucher rows and headers carry the ledger's code.
QString ledgerCode(Connection &year, int ledger)
{
    return year.scalar(QStringLiteral("SELECT AC_CODE FROM Master WHERE AutoTrNo = %1").arg(ledger)).toString();
}

}  // namespace

// The bill number is proposed from what the year holds at that moment, so documents of one series
// have to be saved in the order their numbers should run.
TradingStore::Saved trade(Connection &year, const YearContext &context, const TradingKind &kind, long item, long slab,
                          int party, int account, const char *qty, QDate date, const QString &series,
                          const QString &partyBillNo)
{
    TestInvoice inv;
    inv.kind = &kind;
    inv.document.billNo = TradingStore(kind, year).proposeNumber(series);
    inv.document.billDate = DateCheckingObject::text(date);
    inv.document.billType = 1;
    inv.document.partyAuto = party;
    inv.document.acAuto = account;
    inv.document.series = series;
    // A voucher taxed as a whole (the unregistered dealer's purchase) takes the slab as its rate.
    inv.document.voucherRate = slab;
    inv.partyBillNo = partyBillNo;
    inv.lines = {keyLine(year, kind, item, slab, qty, "1000")};
    return saveInvoice(year, context, inv);
}

void voucher(Connection &year, const YearContext &context, const char *typeCode, int headerLedger,
             const std::vector<Line> &lines, const char *date, const BillPage &billPage)
{
    const QString type = QString::fromLatin1(typeCode);
    // The type is dereferenced at once, so typeCode must be one the voucher types know.
    const VoucherType t = *voucherType(type);
    year.execute(QStringLiteral("INSERT INTO mast_tra (InEdit) VALUES (1)"));
    // Read before any other insert on this connection, as the bill page may add rows of its own;
    // the voucher key, the rows and the header all rest on this id.
    const long long id = year.lastInsertId();
    const QString key = voucherKey(context.yearShort, t.entryLetter, id);
    VoucherLines::Rows rows;
    Decimal total;
    for (const Line &l : lines) {
        std::vector<DbValue> row(VoucherLines::ColumnCount, DbValue(QString()));
        row[VoucherLines::Number] = DbValue(QString::number(id));
        row[VoucherLines::LedgerCode] = DbValue(ledgerCode(year, l.ledger));
        row[VoucherLines::Amount] = DbValue(l.amount);
        row[VoucherLines::Side] = DbValue(QString::fromLatin1(l.side));
        // The row is not yet in the list, so numbering starts at 1: the first line's key ends in
        // 001, the second's in 002.
        row[VoucherLines::LineKey] = DbValue(key + QStringLiteral("%1").arg(rows.size() + 1, 3, 10, QChar(u'0')));
        rows.push_back(row);
        // A journal counts its debit side only, or 500 debited and 500 credited would make a
        // voucher of 1000; the other types add up every line.
        if (QLatin1String(l.side) == QLatin1String("D") || type != QLatin1String("MJ"))
            total += Decimal::fromText(l.amount);
    }
    // The adjustment belongs to the first line, so its key, party and amount must match the row
    // built above, and lines must not be empty. It is opened before the callback saves into it.
    if (billPage) {
        BillAdjustments::Line line;
        line.type = type;
        line.voucherKey = key;
        line.date = QString::fromLatin1(date);
        line.party = lines.front().ledger;
        line.lineKey = rows.front()[VoucherLines::LineKey].toString();
        line.amount = Decimal::fromText(lines.front().amount);
        BillAdjustments::openLine(year, key, line.lineKey);
        billPage(line);
    }
    VoucherStore::Header h;
    h.id = id;
    h.type = type;
    h.book = type.startsWith(u'B') ? QStringLiteral("01") : QStringLiteral("02");
    // For a journal the headerLedger argument is ignored.
    h.ledgerCode = type == QLatin1String("MJ") ? QString::fromLatin1(VoucherHeader::JournalLedger) : ledgerCode(year, headerLedger);
    h.narration = QStringLiteral("the year's ") + type;
    h.date = QString::fromLatin1(date);
    h.number = QString::number(id);
    h.amount = total;
    h.entryLetter = t.entryLetter;
    h.debitHeader = t.debitHeader;
    VoucherStore::save(year, context, h, rows);
}

// The callback copies the context but holds year by reference and kasar and tds as bare pointers,
// so these must outlive it. A failed ASSERT inside leaves the callback only; voucher still goes on
// to save.
BillPage settle(Connection &year, const YearContext &context, long saleId, const char *kasar, const char *tds)
{
    return [=, &year](const BillAdjustments::Line &line) {
        const ResultData bill = year.fetch(QStringLiteral("SELECT ACAutotrno, BillNo FROM Inv_Mast WHERE Autotrno = %1").arg(saleId));
        ASSERT_EQ(bill.rows.size(), 1u);
        BillAdjustments::Row r(BillAdjustments::ColumnCount, DbValue(QString()));
        r[BillAdjustments::Mark] = DbValue(QStringLiteral("P"));
        r[BillAdjustments::BillNo] = bill.rows[0][1];
        r[BillAdjustments::Amount] = DbValue(line.amount.toString(2));
        r[BillAdjustments::Kasar] = DbValue(QString::fromLatin1(kasar));
        r[BillAdjustments::Tds] = DbValue(QString::fromLatin1(tds));
        r[BillAdjustments::BillKey] = bill.rows[0][0];
        BillAdjustments::saveLine(year, line, {r}, context.autoVouchers);
    };
}

// The window must name a known kind, and the date is parsed as ISO before it is turned into the
// program's own text form.
void singleLine(Connection &year, const YearContext &context, const char *window, int ledger, int party,
                const char *amount, const char *date)
{
    const SingleLineKind &kind = *SingleLineKinds::byWindow(QString::fromLatin1(window));
    SingleLineStore::save(kind, context,
                          VoucherRows::singleLineVoucher(
                              kind.entryType, ledger, party, QString::fromLatin1(amount),
                              DateCheckingObject::text(QDate::fromString(QString::fromLatin1(date), Qt::ISODate))),
                          year);
}

bool statement(Connection &master, Connection &year, const QString &purpose, bool firm, int depriAuto)
{
    FinalStatementBuilder::Setup setup;
    setup.masterDbName = MasterDbName;
    setup.reportPurpose = purpose;
    setup.isFirm = firm;
    setup.depriAuto = depriAuto;
    FinalStatementBuilder builder(master, year);
    // The setup has to be loaded before the records are built; the result is that of the build.
    builder.Db_Load(setup);
    return builder.Insert_Record();
}

bool profitAndLoss(Connection &master, Connection &year, const YearContext &context, bool firm)
{
    FinalStatementBuilder::Setup setup;
    setup.masterDbName = MasterDbName;
    setup.reportPurpose = QStringLiteral("P&LSim");
    setup.isFirm = firm;
    FinalStatementBuilder builder(master, year);
    return ProfitLossRun::View(builder, year, ProfitLossRun::forOpenYear(setup, context));
}

QStringList unbalancedJournals(Connection &year)
{
    // Debits count plus and credits minus. A receipt of 500 credits its line, -500, and the header
    // adds 500, so the difference is 0; a payment mirrors this. MAX takes the header amount once
    // although the join repeats it on every line, and IFNULL gives 0 for journals, whose lines
    // must balance by themselves.
    return rowTexts(year, QStringLiteral("SELECT m.autotrno, SUM(CASE WHEN BINARY m.crdb = 'C' THEN -m.amount ELSE m.amount END) + "
                                     "IFNULL(MAX(CASE WHEN h.typetra IN ('BR', 'CR') THEN ABS(h.amount) WHEN h.typetra IN ('BP', 'CP') "
                                     "THEN -ABS(h.amount) END), 0) AS difference FROM mast_trm m LEFT JOIN mast_tra h ON h.autotrno = "
                                     "m.autotrno GROUP BY m.autotrno HAVING difference <> 0"));
}

}  // namespace ClosingChain
