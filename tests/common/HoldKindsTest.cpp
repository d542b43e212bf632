// Every kind of hold a workstation keeps while the operator works on something
// (a master record, a trading document, a single-line and a multi-line voucher, a
// party's opening bills, a bank's uncleared items, a bank's reconciliation),
// through connections lost to the server on both sides of a take-over, and
// through the lock reset and a data post while the workstation is away.

#include "bank/BankClearing.h"
#include "bank/BankRecList.h"
#include "bank/OpeningRows.h"
#include "common/BalanceCheck.h"
#include "common/BillSeries.h"
#include "common/DocumentSave.h"
#include "common/Gates.h"
#include "common/Globals.h"
#include "common/RowEditLock.h"
#include "maintenance/DataPost.h"
#include "maintenance/LockReset.h"
#include "masters/ComMasBalance.h"
#include "masters/ComMasSave.h"
#include "platform/controls/CellArray.h"
#include "platform/DateCheckingObject.h"
#include "platform/db/DbError.h"
#include "platform/db/Heartbeat.h"
#include "platform/db/SqlText.h"
#include "tests/support/SettingFor.h"
#include "tests/support/TcpRelay.h"
#include "tests/support/Workstation.h"
#include "tests/trading/TradingStoreFixture.h"
#include "tests/vouchers/VoucherRows.h"
#include "vouchers/SingleLineKinds.h"
#include "vouchers/SingleLineStore.h"
#include "vouchers/VoucherStore.h"
#include "vouchers/VoucherTypes.h"

#include <QElapsedTimer>
#include <QScopeGuard>
#include <QThread>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

namespace {

// What one press of Save came to.
enum class Press { Saved, Lost, Refused };

const char *pressName(Press p)
{
    return p == Press::Saved ? "saved" : p == Press::Lost ? "told the lost connection" : "refused";
}

// The words the last press that met a lost connection told, as a save tells them.
QString lastPressWords;
// The words of the last press refused.
QString lastRefusal;

// A save that throws when it does not go through: a refusal (the hold lost, the
// list lost), or the connection lost under it.
Press pressed(const std::function<void()> &save)
{
    try {
        save();
        return Press::Saved;
    } catch (const DocumentRefused &e) {
        lastRefusal = e.message();
        return Press::Refused;
    } catch (const DbError &e) {
        if (!e.isConnectionLost())
            throw;
        lastPressWords = lostConnectionWords(Doing::Saving, e);
        return Press::Lost;
    }
}

// One workstation at work on one record of a kind: its year and master
// connections, and what its window keeps meanwhile.
struct Desk {
    Desk(Connection &yearConnection, Connection &masterConnection, const char *name)
        : year(yearConnection), master(masterConnection), who(name)
    {
    }
    // The window closes: its menu entry goes from the log.
    ~Desk() { Exit_Form(year, entry); }
    Desk(const Desk &) = delete;
    Desk &operator=(const Desk &) = delete;
    Connection &year;
    Connection &master;
    const char *who;  // "A" or "B"
    std::unique_ptr<OpeningRows::Hold> party;
    std::unique_ptr<BankRecList::Reconciliation> list;
    FormEntry entry;
    bool mine() const { return QLatin1String(who) == QLatin1String("A"); }
};

// Another workstation's connections, its year and its master.
struct OtherConnections {
    OtherConnections() { ownMaster.open(TestDatabases::instance().masterConnectionString()); }
    OtherWorkstation workstation;
    Connection ownMaster;
};

// A desk of another workstation, on connections of its own; they end after its
// window has closed.
struct OtherDesk : private OtherConnections, Desk {
    explicit OtherDesk(const char *name) : Desk(workstation.connection(), ownMaster, name) {}
};

// A kind of hold: the take of its record (with what the window has the operator
// mark before the save, for the reconciliation), the save of what the operator
// typed (A's and B's each write their own figures), and the Cancel, with what
// its window tells a lost connection as (`cancelled`). `content` reads what a
// save writes, and `flag` the hold's flag as stored; `original`, `theirs` and
// `mine` are the content as stored before either save, after B's and after A's
// alone.
struct Kind {
    const char *name;
    std::function<bool(Desk &)> take;
    std::function<Press(Desk &)> save;
    std::function<void(Desk &)> cancel;
    Doing cancelled;
    QString content;
    QString flag;
    QString original, theirs, mine;
};

// Each session made for the connection after its session is cut is cut in turn at
// its first lock request, as many times as asked: the sessions made to take the
// holds back end before any hold is checked, as over a network that keeps
// dropping. Made before the first cut.
class TakeBackCuts {
public:
    TakeBackCuts(Connection &connection, int times)
        : connection_(connection), left_(times), before_(sessionOf(connection))
    {
        connection.setBeforeStatementHook([this](const QString &sql) {
            if (left_ == 0 || !sql.startsWith(QStringLiteral("SELECT GET_LOCK(")) || !sql.endsWith(QStringLiteral(", 0)")))
                return;
            // The newest session on the year is the one just made for the connection.
            TestDatabases &dbs = TestDatabases::instance();
            const DbValue session = dbs.server().scalar(
                QStringLiteral("SELECT MAX(ID) FROM information_schema.PROCESSLIST WHERE ID > ") + QString::number(before_)
                + QStringLiteral(" AND DB = ") + SqlText::quote(dbs.yearName()));
            if (session.isNull())
                return;
            killSession(session.toLongLong());
            --left_;
        });
    }
    ~TakeBackCuts() { connection_.setBeforeStatementHook({}); }
    TakeBackCuts(const TakeBackCuts &) = delete;
    TakeBackCuts &operator=(const TakeBackCuts &) = delete;
    int left() const { return left_; }

private:
    Connection &connection_;
    int left_;
    long long before_;
};

constexpr long Ledger = 41, ItemRecord = 41, Series = 41, ReconciledBank = 43, Party = 12, BankItemsOf = 44;
constexpr long long MultiLine = 95, Receipt = 96, LaterReceipt = 97;

}  // namespace

class HoldKindsTest : public TradingStoreTest {
protected:
    void SetUp() override
    {
        TradingStoreTest::SetUp();
        MainConn.execute(QStringLiteral(
            "INSERT INTO Master (AutoTrNo, AC_CODE, AC_NAME, FlgType, OP_BAL, CL_BAL, InEdit) VALUES "
            "(41, 'L41', 'Stored', '', 0, 0, 0), (42, 'HDFC', 'HDFC BANK', 'B', 0, 0, 0), "
            "(43, 'SBI', 'SBI BANK', 'B', 0, 0, 0), (12, 'P12', 'OPENING PARTY', '', 0, 0, 0), "
            "(44, 'B44', 'OPENING BANK', 'B', 0, 0, 0)"));
        MainConn.execute(QStringLiteral(
            "INSERT INTO ItemMaster (Autotrno, ItemCode, ItemDesc, OpQty, OpValue, ClQty, ClValue, InEdit) VALUES "
            "(41, 'I41', 'Stored', 0, 0, 0, 0, 0)"));
        MainConn.execute(QStringLiteral("INSERT INTO billsrno (id, Srno, LastNo, InEdit) VALUES (41, 'Z', 7, 0)"));
        // Each opening kind's party or bank has a row keyed before.
        MainConn.execute(QStringLiteral(
            "INSERT INTO A_Mast (autotrno, party, op_flag, Editing, bill_date, Bill_No, Bill_Amt, rec_amt) VALUES "
            "('24OP000001', 12, 1, 0, '2024-03-31', 'B1', 50, 0)"));
        MainConn.execute(QStringLiteral("INSERT INTO R_Mast (autotrno, code, op_flag, Editing, typetra, tr_date, amount) "
                                        "VALUES ('24UB000001', 44, 1, 0, 'BR', '2024-03-31', 50)"));
        // A sales invoice, a single-line and a multi-line voucher as saved, and a
        // receipt into the bank reconciled.
        sale = saveInvoice(MainConn, context, firstExample()).id;
        ASSERT_NE(sale, 0);
        singleLine = SingleLineStore::save(*cashPayment(), context,
                                           VoucherRows::singleLineVoucher(cashPayment()->entryType, 11, P, QStringLiteral("100")),
                                           MainConn)
                         .key;
        for (const auto &[id, bank] : {std::pair{MultiLine, QStringLiteral("HDFC")},
                                       std::pair{Receipt, QStringLiteral("SBI")},
                                       std::pair{LaterReceipt, QStringLiteral("SBI")}}) {
            MainConn.execute(QStringLiteral("insert into mast_tra (id, InEdit) values (%1, 1)").arg(id));
            VoucherStore::save(MainConn, context, voucherHeader(id, bank, QStringLiteral("1000"), true),
                               voucherLines(id, QStringLiteral("1000")));
        }
    }

    static const SingleLineKind *cashPayment() { return SingleLineKinds::byWindow(QStringLiteral("frmCPEntry")); }

    VoucherStore::Header voucherHeader(long long id, const QString &bank, const QString &amount, bool adding) const
    {
        const VoucherType t = *voucherType(QStringLiteral("BR"));
        VoucherStore::Header h;
        h.id = id;
        h.adding = adding;
        h.type = QStringLiteral("BR");
        h.book = QStringLiteral("01");
        h.ledgerCode = bank;
        h.date = QStringLiteral("05/04/2024");
        h.number = QStringLiteral("1");
        h.amount = Decimal::fromText(amount);
        h.entryLetter = t.entryLetter;
        h.debitHeader = t.debitHeader;
        return h;
    }
    // One line from the party, keyed as stored.
    VoucherLines::Rows voucherLines(long long id, const QString &amount) const
    {
        std::vector<DbValue> row(VoucherLines::ColumnCount, DbValue(QString()));
        row[VoucherLines::Number] = DbValue(QStringLiteral("1"));
        row[VoucherLines::LedgerCode] = DbValue(QStringLiteral("P"));
        row[VoucherLines::Amount] = DbValue(amount);
        row[VoucherLines::Side] = DbValue(QStringLiteral("C"));
        row[VoucherLines::LineKey] = DbValue(lineKey(id));
        return {row};
    }
    // The key of a receipt's first line.
    static QString lineKey(long long id)
    {
        return voucherKey(QStringLiteral("24"), voucherType(QStringLiteral("BR"))->entryLetter, id) + QStringLiteral("001");
    }

    // A master window's record: taken as Edit takes it, written by a save whose
    // units of work each confirm the hold first, then let go as the save lets go.
    static Kind master(const char *name, const char *table, const char *key, const char *column, long id)
    {
        const QString t = QString::fromLatin1(table), k = QString::fromLatin1(key), c = QString::fromLatin1(column);
        const QString row = QStringLiteral(" from %1 where %2 = %3").arg(t, k).arg(id);
        return Kind{
            name,
            [=](Desk &d) { return RowEditLock::take(d.year, t, id, k) == RowEditLock::Outcome::Taken; },
            [=](Desk &d) {
                return pressed([&] {
                    RowEditLock::ConfirmedInEachUnit held(d.year, t, id, k);
                    runDocumentSave(d.year, [&](DocumentSave &) {
                        d.year.execute(QStringLiteral("Update %1 set %2 = '%3', InEdit = 0 where %4 = %5")
                                           .arg(t, c, d.mine() ? QStringLiteral("Mine") : QStringLiteral("Theirs"), k)
                                           .arg(id));
                    });
                    RowEditLock::release(d.year, t, id, k);
                });
            },
            [=](Desk &d) { RowEditLock::release(d.year, t, id, k); },
            Doing::LettingGo,
            QStringLiteral("select ") + c + row,
            QStringLiteral("select InEdit") + row,
            QStringLiteral("Stored"),
            QStringLiteral("Theirs"),
            QStringLiteral("Mine")};
    }

    std::vector<Kind> kinds()
    {
        const TradingKind &sales = SalesKinds::invoiceGst();
        std::vector<Kind> all{master("ledger", "Master", "AutoTrNo", "Ac_Name", Ledger),
                              master("item", "ItemMaster", "Autotrno", "ItemDesc", ItemRecord)};
        all.push_back(Kind{
            "bill series",
            [](Desk &d) {
                return RowEditLock::take(d.year, QStringLiteral("billsrno"), Series, QStringLiteral("id"))
                       == RowEditLock::Outcome::Taken;
            },
            [](Desk &d) {
                return pressed([&] {
                    RowEditLock::ConfirmedInEachUnit held(d.year, QStringLiteral("billsrno"), Series,
                                                          QStringLiteral("id"));
                    BillSeries::Entry e;
                    e.id = Series;
                    e.series = QStringLiteral("Z");
                    e.lastNo = d.mine() ? 111 : 222;
                    e.userId = 1;
                    BillSeries::save(d.year, e);
                    RowEditLock::release(d.year, QStringLiteral("billsrno"), Series, QStringLiteral("id"));
                });
            },
            [](Desk &d) { RowEditLock::release(d.year, QStringLiteral("billsrno"), Series, QStringLiteral("id")); },
            Doing::LettingGo, QStringLiteral("select LastNo from billsrno where id = 41"),
            QStringLiteral("select InEdit from billsrno where id = 41"), QStringLiteral("7"), QStringLiteral("222"),
            QStringLiteral("111")});
        const long id = sale;
        all.push_back(Kind{
            "GST sale",
            [&sales, id](Desk &d) { return TradingStore(sales, d.year).takeForEdit(id) == TradingStore::Take::Taken; },
            [this, &sales, id](Desk &d) {
                // The edit keys its lines afresh: every stored line goes.
                TestInvoice edited =
                    invoice(sales, {keyLine(yearConn(), sales, Item, G18, d.mine() ? "5" : "3", "100")});
                edited.document.id = id;
                for (const auto &row : yearConn().fetch(QStringLiteral("select Autotrno from Inv_Sub")).rows)
                    edited.document.removedLineIds << long(row[0].toLongLong());
                messages->clear();
                if (saveInvoice(d.year, context, edited).saved)
                    return Press::Saved;
                const QStringList told = messages->prompts();
                for (const QString &refused : {RowEditLock::lostMessage(), RowEditLock::freedMessage()}) {
                    if (told.contains(refused)) {
                        lastRefusal = refused;
                        return Press::Refused;
                    }
                }
                EXPECT_TRUE(told.join(u'|').contains(QStringLiteral("connection to the database server was lost")))
                    << told.join(u'|').toStdString();
                lastPressWords = told.join(u'|');
                return Press::Lost;
            },
            [&sales, id](Desk &d) { TradingStore(sales, d.year).releaseEdit(id); }, Doing::LettingGo,
            QStringLiteral("select group_concat(Qty order by Autotrno) from Inv_Sub"),
            QStringLiteral("select InEdit from Inv_Mast"), QStringLiteral("10.000"), QStringLiteral("3.000"),
            QStringLiteral("5.000")});
        const long voucher = singleLine;
        all.push_back(Kind{
            "single-line voucher",
            [voucher](Desk &d) {
                return SingleLineStore::takeEditLock(voucher, d.year) == SingleLineStore::Outcome::Done;
            },
            [this, voucher](Desk &d) {
                return pressed([&] {
                    SingleLineStore::save(*cashPayment(), context,
                                          VoucherRows::singleLineVoucher(cashPayment()->entryType, 11, P,
                                                                         d.mine() ? QStringLiteral("40") : QStringLiteral("70"),
                                                                         QStringLiteral("15/06/2024"), voucher),
                                          d.year);
                });
            },
            [voucher](Desk &d) { SingleLineStore::releaseEditLock(voucher, d.year); }, Doing::LettingGo,
            QStringLiteral("select Amount from TranEntry"), QStringLiteral("select InEdit from TranEntry"),
            QStringLiteral("100.00"), QStringLiteral("70.00"), QStringLiteral("40.00")});
        all.push_back(Kind{
            "multi-line voucher",
            [this](Desk &d) {
                return VoucherStore::takeForEdit(d.year, context, MultiLine).outcome == VoucherStore::EditOutcome::Taken;
            },
            [this](Desk &d) {
                const QString amount = d.mine() ? QStringLiteral("400") : QStringLiteral("700");
                return pressed([&] {
                    VoucherStore::save(d.year, context, voucherHeader(MultiLine, QStringLiteral("HDFC"), amount, false),
                                       voucherLines(MultiLine, amount));
                });
            },
            [this](Desk &d) { VoucherStore::cancelEdit(d.year, context, MultiLine, {}); }, Doing::Cancelling,
            QStringLiteral("select concat(h.amount, '/', l.amount) from mast_tra h join mast_trm l on l.autotrno = h.autotrno "
                           "where h.id = 95"),
            QStringLiteral("select InEdit from mast_tra where id = 95"), QStringLiteral("1000.00/1000.00"),
            QStringLiteral("700.00/700.00"), QStringLiteral("400.00/400.00")});
        for (const auto &[name, kind, owner, amount] :
             {std::tuple{"opening bills", &OpeningRows::bills(), Party, "Bill_Amt"},
              std::tuple{"uncleared items", &OpeningRows::bankItems(), BankItemsOf, "amount"}}) {
            const OpeningRows::Kind *k = kind;
            const long o = owner;
            const QString column = QString::fromLatin1(amount);
            const QString rows = QStringLiteral(" from ") + k->table + QStringLiteral(" where op_flag = 1 and ")
                                 + k->ownerColumn + QStringLiteral(" = ") + QString::number(o);
            all.push_back(Kind{
                name,
                [k, o](Desk &d) {
                    d.party = std::make_unique<OpeningRows::Hold>(d.year, *k);
                    return d.party->take(o) == OpeningRows::Hold::Outcome::Taken;
                },
                [k, o, column](Desk &d) {
                    OpeningRows::Row row;
                    row.set(k == &OpeningRows::bills() ? QStringLiteral("bill_date") : QStringLiteral("tr_date"),
                            DbValue(QStringLiteral("2024-03-31")));
                    row.set(column, DbValue(d.mine() ? QStringLiteral("100.00") : QStringLiteral("200.00")));
                    return pressed([&] { OpeningRows::addRow(d.year, *k, QStringLiteral("24"), o, row, 1); });
                },
                [](Desk &d) { d.party->release(); }, Doing::Leaving,
                QStringLiteral("select group_concat(") + column + QStringLiteral(" order by autotrno)") + rows,
                QStringLiteral("select group_concat(Editing order by autotrno)") + rows,
                QStringLiteral("50.00"), QStringLiteral("50.00,200.00"), QStringLiteral("50.00,100.00")});
        }
        const QString line = lineKey(Receipt);
        all.push_back(Kind{
            "reconciliation",
            [line](Desk &d) {
                d.entry = Enter_Form(d.year, YearContext::current().user, QStringLiteral("Bank Reconciliation"));
                EXPECT_EQ(d.entry.outcome, FormEntry::Outcome::Logged);
                d.list = std::make_unique<BankRecList::Reconciliation>(
                    d.master, d.year, BankRecList::Mode::Uncleared,
                    BankRecList::Workstation{QString::fromLatin1(d.who), entryServerLockName(d.year, d.entry.id)});
                BankRecList::Balances b;
                if (d.list->open(ReconciledBank, {QDate(2024, 4, 1), QDate(2025, 3, 31)}, b)
                    != BankRecList::Opening::Opened)
                    return false;
                // The operator marks the receipt cleared on a day of its own.
                for (const auto &row : d.list->rows().rows)
                    if (row[8].toString() == line)
                        d.list->setBankDate(row[size_t(BankRecList::Reconciliation::RowNumberColumn)].toLongLong(),
                                            d.mine() ? QDate(2024, 4, 20) : QDate(2024, 4, 25));
                return true;
            },
            [](Desk &d) {
                return pressed([&] { BankClearing::saveAndFree(d.master, d.year, d.list->workstation(), ReconciledBank); });
            },
            [](Desk &d) { d.list->releaseBank(ReconciledBank); }, Doing::LettingGo,
            QStringLiteral("select concat(bank_flg, '/', ifnull(bank_date, '-')) from mast_trm where mauto = '") + line
                + u'\'',
            QStringLiteral("select InEdit from Master where AutoTrNo = 43"), QStringLiteral("0/-"),
            QStringLiteral("1/2024-04-25"), QStringLiteral("1/2024-04-20")});
        return all;
    }

    QString read(const QString &sql) { return yearConn().scalar(sql).toString(); }
    // Save pressed as an operator presses it: once more after the lost connection
    // was told.
    static Press saveAsOperator(const Kind &k, Desk &d)
    {
        Press p = k.save(d);
        if (p == Press::Lost)
            p = k.save(d);
        return p;
    }
    // Every workstation let the record go (its flags all 0), and the books agree.
    void noneHeldAndBooksAgree(const Kind &k)
    {
        EXPECT_TRUE(read(k.flag).remove(u',').remove(u'0').isEmpty()) << read(k.flag).toStdString();
        booksAgree();
    }
    // A lets the record go: nothing is held, the books agree, and nothing of A's
    // is left to hold the record from another workstation, which takes it and
    // lets it go.
    void freeForAnother(const Kind &k, Desk &a)
    {
        if (a.party)
            a.party->release();
        noneHeldAndBooksAgree(k);
        OtherDesk b("B");
        EXPECT_TRUE(k.take(b));
        k.cancel(b);
        if (b.party)
            b.party->release();
    }
    // What the stored documents post, worked out afresh, agrees with the ledgers'
    // balances and the items' stock.
    void booksAgree()
    {
        EXPECT_TRUE(ledgerBalanceDifferences(yearConn(), context).isEmpty())
            << ledgerBalanceDifferences(yearConn(), context).join(u'\n').toStdString();
        EXPECT_TRUE(itemStockDifferences(yearConn()).isEmpty()) << itemStockDifferences(yearConn()).join(u'\n').toStdString();
    }

    // A's Cancel left B's edit as it stood: the record as it was, B's flag, a
    // third workstation refused; B then lets go, and the books agree.
    void othersEditStandsAndLetsGo(const Kind &k, Desk &b, const QString &held)
    {
        EXPECT_EQ(read(k.content), k.original);
        EXPECT_EQ(read(k.flag), held);
        {
            OtherDesk c("C");
            EXPECT_FALSE(k.take(c)) << "a third workstation took the record from under B's edit";
        }
        k.cancel(b);
        EXPECT_EQ(read(k.content), k.original);
        noneHeldAndBooksAgree(k);
    }

    long sale = 0;
    long singleLine = 0;
};

// Workstation A has the record in Edit and its session ends (the network cut,
// the server restarted); B takes the record over, and B's session ends too while
// B still has it. A's Save comes first on its new session: the record is B's, so
// A is refused and nothing of it is written. B's Save goes through, once told of
// its lost connection; A's Cancel leaves B's save as it is.
TEST_F(HoldKindsTest, ATakeOverWhileAwayStandsWhenTheTakersSessionEndsToo)
{
    for (const Kind &k : kinds()) {
        SCOPED_TRACE(k.name);
        Desk a(MainConn, Conn, "A");
        ASSERT_TRUE(k.take(a));
        cutSession(MainConn);
        OtherDesk b("B");
        ASSERT_TRUE(k.take(b)) << "B could not take over a record whose holder's session had ended";
        cutSession(b.year);

        const Press mine = saveAsOperator(k, a);
        EXPECT_EQ(mine, Press::Refused) << pressName(mine);
        EXPECT_EQ(read(k.content), k.original);
        const Press theirs = saveAsOperator(k, b);
        EXPECT_EQ(theirs, Press::Saved) << pressName(theirs);
        EXPECT_EQ(read(k.content), k.theirs);
        k.cancel(a);
        if (b.party)
            b.party->release();
        EXPECT_EQ(read(k.content), k.theirs);
        noneHeldAndBooksAgree(k);
    }
}

// The first Save after A's session was cut meets the server unreachable
// (restarting, the network down); B then takes the record over and still has it
// in Edit. A's next Save is refused, and A's Cancel clears nothing of B's edit:
// B's flag stands and no third workstation takes the record until B lets go.
// Nothing of A's is written.
TEST_F(HoldKindsTest, AnEditWhoseFirstSaveMetTheServerAwayLeavesATakeOverAlone)
{
    ServerDoor door;
    for (const Kind &k : kinds()) {
        for (bool saveAgain : {true, false}) {
            SCOPED_TRACE(std::string(k.name) + (saveAgain ? ", Save again, then Cancel" : ", Cancel"));
            Desk a(MainConn, Conn, "A");
            ASSERT_TRUE(k.take(a));
            cutSession(MainConn);
            door.shut();
            const Press away = k.save(a);
            EXPECT_EQ(away, Press::Lost) << pressName(away);
            door.open();

            OtherDesk b("B");
            ASSERT_TRUE(k.take(b));
            const QString held = read(k.flag);
            EXPECT_TRUE(held.contains(u'1')) << held.toStdString();
            if (saveAgain) {
                const Press again = k.save(a);
                EXPECT_EQ(again, Press::Refused) << pressName(again);
            }
            k.cancel(a);
            // B leaves it as it was, for the next round.
            othersEditStandsAndLetsGo(k, b, held);
        }
    }
}

// A's hold went with its session while B took the record over, saved it and let
// go. Another window of A (a second Edit of the record on the same connection) is
// refused while A's first window still has the lost hold: taken there, the hold
// would look whole again, and the first window's Save would write over B's. That
// Save is refused; once its window's Cancel lets go, the record is A's to take
// afresh.
TEST_F(HoldKindsTest, ASecondWindowIsRefusedARecordWhoseHoldTheFirstLost)
{
    for (const Kind &k : kinds()) {
        SCOPED_TRACE(k.name);
        Desk first(MainConn, Conn, "A");
        ASSERT_TRUE(k.take(first));
        cutSession(MainConn);
        {
            OtherDesk b("B");
            ASSERT_TRUE(k.take(b));
            ASSERT_EQ(k.save(b), Press::Saved);
            if (b.party)
                b.party->release();
        }
        // The first window's Save meets the lost connection (or its refusal at once).
        EXPECT_NE(k.save(first), Press::Saved);
        {
            Desk second(MainConn, Conn, "A");
            EXPECT_FALSE(k.take(second)) << "taken by a second window while the first kept its lost hold";
        }
        const Press again = k.save(first);
        EXPECT_EQ(again, Press::Refused) << pressName(again);
        EXPECT_EQ(read(k.content), k.theirs);
        k.cancel(first);
        Desk second(MainConn, Conn, "A");
        ASSERT_TRUE(k.take(second));
        k.cancel(second);
        EXPECT_EQ(read(k.content), k.theirs);
        noneHeldAndBooksAgree(k);
    }
}

// A's session is cut in the middle of an edit, and each session made to take its
// holds back is cut in turn at its first lock request (a network that keeps
// dropping), once to four times; nobody else touches the record. Whether another
// workstation took it is the holds' own check on a session that stays: A's Save
// is never refused as a take, and goes through when pressed again after the lost
// connection was told.
class HoldKindsTakeBackTest : public HoldKindsTest, public testing::WithParamInterface<int> {};

TEST_P(HoldKindsTakeBackTest, ATakeBackCutAgainAndAgainIsNoTakeOver)
{
    for (const Kind &k : kinds()) {
        SCOPED_TRACE(k.name);
        Desk a(MainConn, Conn, "A");
        ASSERT_TRUE(k.take(a));
        {
            TakeBackCuts dropping(MainConn, GetParam());
            cutSession(MainConn);
            const Press p = saveAsOperator(k, a);
            EXPECT_EQ(p, Press::Saved) << pressName(p);
            EXPECT_EQ(dropping.left(), 0) << "the sessions made were not all cut";
        }
        EXPECT_EQ(read(k.content), k.mine);
        if (a.party)
            a.party->release();
        noneHeldAndBooksAgree(k);
    }
}

INSTANTIATE_TEST_SUITE_P(Cuts, HoldKindsTakeBackTest, testing::Values(1, 2, 3, 4));

// A's session is cut in the middle of an edit, B takes the record over and still
// has it, and A presses Cancel, which meets the lost connection. Nothing of A's
// is written, B's edit stands (a third workstation's Edit is refused), and the
// words never call the record free: a Cancel that gives the record up says
// another workstation has taken it.
TEST_F(HoldKindsTest, ACancelCutWhileAnotherWorkstationHoldsTheRecordDoesNotCallItFree)
{
    for (const Kind &k : kinds()) {
        SCOPED_TRACE(k.name);
        Desk a(MainConn, Conn, "A");
        ASSERT_TRUE(k.take(a));
        cutSession(MainConn);
        OtherDesk b("B");
        ASSERT_TRUE(k.take(b));
        const QString held = read(k.flag);
        EXPECT_TRUE(held.contains(u'1')) << held.toStdString();

        QString told;
        try {
            k.cancel(a);
        } catch (const std::exception &e) {
            told = failureWords(e, k.cancelled);
        }
        EXPECT_FALSE(told.isEmpty()) << "the Cancel did not meet the lost connection";
        EXPECT_FALSE(told.contains(QStringLiteral("free"))) << told.toStdString();
        if (k.cancelled == Doing::LettingGo)
            EXPECT_EQ(told, QStringLiteral("The connection to the database server was lost as the edit was cancelled: "
                                           "nothing of it was saved. Another workstation has taken the record for Edit "
                                           "meanwhile."));
        else
            EXPECT_NO_THROW(k.cancel(a)) << "Cancel pressed again";
        othersEditStandsAndLetsGo(k, b, held);
    }
}

// What a real network does to A in the middle of an edit, unseen by the server:
// the link drops (A's old session stays on the server, holding the record, and
// the network is back at once), the link goes silent (A notices it on its own
// and connects again once it is back), a commit's answer is lost (the save went
// in), and a commit's answer is lost as the link goes silent (it is found out
// once the server can be reached). Nobody else touches the record. A's edit is
// never refused as another's take; it is saved once, and the next press is right:
// a save found stored is not stored again.
enum class Network { Drop, Silent, AnswerLost, AnswerLostWhileAway };

class HoldKindsNetworkTest : public HoldKindsTest, public testing::WithParamInterface<Network> {
protected:
    ShortNetworkBounds bounds;
};

TEST_P(HoldKindsNetworkTest, AnEditMeetsTheNetworkAndIsSavedOnce)
{
    RelayedWorkstation through;
    TcpRelay &network = through.network();
    for (const Kind &k : kinds()) {
        SCOPED_TRACE(k.name);
        network.pass();
        Desk a(MainConn, Conn, "A");
        ASSERT_TRUE(k.take(a));
        switch (GetParam()) {
        case Network::Drop: {
            network.drop();
            // The network is back; A's old session still holds the record, so no
            // other workstation takes it from under A.
            OtherDesk b("B");
            EXPECT_FALSE(k.take(b));
            const Press p = saveAsOperator(k, a);
            EXPECT_EQ(p, Press::Saved) << pressName(p);
            break;
        }
        case Network::Silent: {
            network.silence();
            const Press away = k.save(a);
            EXPECT_EQ(away, Press::Lost) << pressName(away);
            EXPECT_FALSE(Connection::lastLoss().reopenFailure.isNull());
            network.pass();
            const Press back = k.save(a);
            EXPECT_EQ(back, Press::Saved) << pressName(back);
            break;
        }
        case Network::AnswerLost: {
            network.armCommit(TcpRelay::CommitFault::AnswerLost);
            const quint64 told = Connection::lossesTold();
            const Press p = k.save(a);
            EXPECT_EQ(p, Press::Saved) << pressName(p);
            EXPECT_TRUE(network.awaitCommitFault(0));
            EXPECT_EQ(Connection::lossesTold(), told);
            break;
        }
        case Network::AnswerLostWhileAway: {
            network.armCommit(TcpRelay::CommitFault::AnswerLost, TcpRelay::After::Silent);
            const Press away = k.save(a);
            EXPECT_EQ(away, Press::Lost) << pressName(away);
            EXPECT_TRUE(lastPressWords.contains(QStringLiteral("whether they were saved is not known yet")))
                << lastPressWords.toStdString();
            EXPECT_EQ(read(k.content), k.mine);
            network.pass();
            // Found stored: the second press stores nothing and says so.
            const Press again = k.save(a);
            EXPECT_EQ(again, Press::Lost) << pressName(again);
            EXPECT_TRUE(lastPressWords.contains(QStringLiteral("have been found saved"))) << lastPressWords.toStdString();
            k.cancel(a);
            break;
        }
        }
        EXPECT_EQ(read(k.content), k.mine);
        freeForAnother(k, a);
        // The workstation's other connections met the fault too (the link reset
        // now where it was silent): each tells it at its next step, as a lost
        // connection, and goes on.
        network.drop();
        network.pass();
        for (Connection *other : {&MainConn, &Conn, &SrvConn}) {
            try {
                other->scalar(QStringLiteral("SELECT 1"));
            } catch (const DbError &e) {
                EXPECT_TRUE(e.isConnectionLost()) << e.description().toStdString();
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Faults, HoldKindsNetworkTest,
                         testing::Values(Network::Drop, Network::Silent, Network::AnswerLost, Network::AnswerLostWhileAway),
                         [](const testing::TestParamInfo<Network> &info) {
                             switch (info.param) {
                             case Network::Drop:
                                 return "Drop";
                             case Network::Silent:
                                 return "Silent";
                             case Network::AnswerLost:
                                 return "AnswerLost";
                             case Network::AnswerLostWhileAway:
                                 return "AnswerLostWhileAway";
                             }
                             return "";
                         });

// A's workstation is alive throughout, with a record of every kind in Edit and
// its connections at rest, while its heartbeat meets a fault of its own: its
// session ended (by the server, or an administrator), the network gone for
// longer than a word's interval with a word inside it (the heartbeat gave up on
// that word, and its session ends once the link is back), or every word's answer
// coming back later than a workstation waits for one (a branch line queueing
// behind a long read), for longer than the whole bound. An administrator's Open
// Lock at another workstation right then ends none of A's sessions: another
// workstation's Edit is still refused each record, and A's Save goes through,
// once.
enum class BeatFault { SessionEnded, DropWithAWord, AnswersLate };

class HoldKindsHeartbeatTest : public HoldKindsTest, public testing::WithParamInterface<BeatFault> {
protected:
    // How long the server's session has rested (-1: it has none of that number).
    int restedFor(long long session)
    {
        const DbValue time = dbs().server().scalar(
            QStringLiteral("SELECT TIME FROM information_schema.PROCESSLIST WHERE COMMAND = 'Sleep' AND ID = ")
            + QString::number(session));
        return time.isNull() ? -1 : time.toInt();
    }

    ShortNetworkBounds bounds;
};

TEST_P(HoldKindsHeartbeatTest, OpenLockAtOnceKeepsTheLiveWorkstationsSessions)
{
    // The heartbeat speaks every 2 s and waits 4 s for an answer (the watch's look
    // at a server 2 s); a session at rest and unvouched for 8 s is a stopped one's.
    constexpr int Interval = 2, Stopped = 8;
    const SettingFor beat(&Heartbeat::setIntervalSeconds, Interval);
    const SettingFor stoppedAfter(&LockReset::setStoppedSessionSeconds, Stopped);
    Heartbeat::setRegisterDatabase(MasterDbName);
    Heartbeat::start();
    const auto heartStops = qScopeGuard([] { Heartbeat::stop(); });

    TcpRelay network;
    Connection year, master;
    year.open(network.connectionString(dbs().yearName()));
    master.open(network.connectionString(dbs().masterName()));
    const std::vector<Kind> all = kinds();
    std::vector<std::unique_ptr<Desk>> desks;
    for (const Kind &k : all) {
        desks.push_back(std::make_unique<Desk>(year, master, "A"));
        ASSERT_TRUE(k.take(*desks.back())) << k.name;
    }
    const long long sessions[] = {year.serverSession(), master.serverSession()};
    const auto rested = [&](int seconds) {
        return std::all_of(std::begin(sessions), std::end(sessions),
                           [&](long long session) { return restedFor(session) >= seconds; });
    };
    QElapsedTimer late;
    if (GetParam() == BeatFault::AnswersLate) {
        // Later than the look at a server, within what the heartbeat waits.
        network.setLatency(3000);
        late.start();
    }
    ASSERT_TRUE(waitFor([&] { return rested(Stopped); }, 60));

    switch (GetParam()) {
    case BeatFault::SessionEnded: {
        // The heartbeat's is A's one session on no database.
        QStringList hosts;
        for (const QString &host : network.serverHosts())
            hosts << SqlText::quote(host);
        const DbValue heart = dbs().server().scalar(
            QStringLiteral("SELECT ID FROM information_schema.PROCESSLIST WHERE DB IS NULL AND HOST IN (")
            + hosts.join(u',') + u')');
        ASSERT_FALSE(heart.isNull()) << "no heartbeat spoke for A";
        killSession(heart.toLongLong());
        break;
    }
    case BeatFault::DropWithAWord:
        network.silence();
        // A word goes out into the silence, and the heartbeat gives up on it.
        ASSERT_TRUE(network.awaitGivenUpWhileSilent(1, 60));
        network.resume();
        break;
    case BeatFault::AnswersLate:
        ASSERT_TRUE(waitFor([&] { return late.elapsed() > (Stopped + Interval) * 1000; }, 60));
        break;
    }

    OtherConnections admin;
    YearContext byAdministrator = context;
    byAdministrator.user.isAdmin = true;
    const LockReset::Outcome outcome =
        LockReset::openLock(admin.ownMaster, admin.workstation.connection(), byAdministrator, MasterDbName,
                            {Conn.serverSession(), MainConn.serverSession(), SrvConn.serverSession()});
    EXPECT_TRUE(outcome.failures.isEmpty()) << outcome.failures.join(u'\n').toStdString();
    EXPECT_TRUE(outcome.lost.isEmpty()) << outcome.lost.toStdString();
    for (long long session : sessions)
        EXPECT_TRUE(serverHasSession(session)) << "Open Lock ended the live workstation's session " << session;
    network.setLatency(0);

    for (size_t i = 0; i < all.size(); ++i) {
        const Kind &k = all[i];
        SCOPED_TRACE(k.name);
        {
            OtherDesk b("B");
            EXPECT_FALSE(k.take(b)) << "another workstation took the live workstation's record";
        }
        const Press p = saveAsOperator(k, *desks[i]);
        EXPECT_EQ(p, Press::Saved) << pressName(p) << ": " << lastRefusal.toStdString();
        EXPECT_EQ(read(k.content), k.mine);
    }
    // Once every edit is saved (the multi-line voucher's is out of its ledgers
    // until then), nothing is held and the books agree.
    for (size_t i = 0; i < all.size(); ++i) {
        SCOPED_TRACE(all[i].name);
        freeForAnother(all[i], *desks[i]);
    }
}

INSTANTIATE_TEST_SUITE_P(Faults, HoldKindsHeartbeatTest,
                         testing::Values(BeatFault::SessionEnded, BeatFault::DropWithAWord, BeatFault::AnswersLate),
                         [](const testing::TestParamInfo<BeatFault> &info) {
                             switch (info.param) {
                             case BeatFault::SessionEnded:
                                 return "SessionEnded";
                             case BeatFault::DropWithAWord:
                                 return "DropWithAWord";
                             case BeatFault::AnswersLate:
                                 return "AnswersLate";
                             }
                             return "";
                         });

// A's session ends in the middle of an edit (the server ends a dead
// workstation's sessions, a KILL), and while A is away an administrator's lock
// reset, or another workstation's data post, frees what stopped workstations
// left marked: A's marks too, its server locks being free. Nobody takes the
// record. A's Save goes on and saves once, the books agree, and nothing is left
// marked; a reconciliation's entry, which the data post takes out of the log, is
// logged again. The multi-line voucher alone is refused, in words that say what
// happened: the reset put it back into the ledgers its edit had taken it out of,
// which a save could only post a second time; nothing of A's is written. Where
// another workstation did take the record after the reset (and let go), A's Save
// is still refused in the words of a take.
enum class Reset { OpenLock, DataPost };

class HoldKindsResetTest : public HoldKindsTest, public testing::WithParamInterface<std::tuple<Reset, bool>> {
protected:
    // The reset, run by another workstation on connections of its own.
    void resetWhileAway()
    {
        OtherConnections admin;
        YearContext byAdministrator = context;
        byAdministrator.user.isAdmin = true;
        if (std::get<0>(GetParam()) == Reset::OpenLock) {
            QStringList failures;
            LockReset::freeStoppedMarks(admin.ownMaster, admin.workstation.connection(), byAdministrator, failures);
            EXPECT_TRUE(failures.isEmpty()) << failures.join(u'\n').toStdString();
            return;
        }
        DataPost::Settings post;
        post.context = byAdministrator;
        post.selection.from = DateCheckingObject::parse(context.yearStartDate);
        post.selection.to = DateCheckingObject::parse(context.yearEndDate);
        post.masterDb = MasterDbName;
        post.companyNo = CompNo;
        post.today = post.selection.to;
        const DataPost::Outcome outcome = DataPost::run(admin.workstation.connection(), post);
        EXPECT_TRUE(outcome.done()) << outcome.message.toStdString();
    }
};

TEST_P(HoldKindsResetTest, AMarkClearedWhileAwayIsNoTake)
{
    const auto [reset, takenMeanwhile] = GetParam();
    for (const Kind &k : kinds()) {
        SCOPED_TRACE(k.name);
        const bool voucher = QLatin1String(k.name) == QLatin1String("multi-line voucher");
        const bool reconciliation = QLatin1String(k.name) == QLatin1String("reconciliation");
        Desk a(MainConn, Conn, "A");
        ASSERT_TRUE(k.take(a));
        cutSession(MainConn);
        resetWhileAway();
        if (reset == Reset::OpenLock) {
            EXPECT_FALSE(read(k.flag).contains(u'1')) << "the lock reset left A's mark: " << read(k.flag).toStdString();
        }
        if (takenMeanwhile) {
            OtherDesk b("B");
            ASSERT_TRUE(k.take(b));
            k.cancel(b);
            if (b.party)
                b.party->release();
        }

        const Press p = saveAsOperator(k, a);
        if (takenMeanwhile || voucher) {
            EXPECT_EQ(p, Press::Refused) << pressName(p);
            const QString words = takenMeanwhile ? (reconciliation ? BankRecList::listLostMessage() : RowEditLock::lostMessage())
                                                 : VoucherStore::putBackWhileAwayMessage();
            if (p == Press::Refused) {
                EXPECT_EQ(lastRefusal, words);
            }
            EXPECT_EQ(read(k.content), k.original);
            k.cancel(a);
        } else {
            EXPECT_EQ(p, Press::Saved) << pressName(p) << ": " << lastRefusal.toStdString();
            EXPECT_EQ(read(k.content), k.mine);
            if (reconciliation) {
                EXPECT_EQ(read(QStringLiteral("select count(*) from ENTRYTABLE where Id = ") + QString::number(a.entry.id)),
                          QStringLiteral("1"))
                    << "A's entry was not logged again";
            }
        }
        freeForAnother(k, a);
    }
}

// A run's process lock (a year end's, held across its steps) is freed the same
// way while the run's workstation is away: the lock reset and a data post clear
// its fd_lock, its server lock being free. The run's next step goes on, the lock
// marked and held again; where another workstation took the lock after the reset
// (and let go), the step is refused in the run's words.
TEST_P(HoldKindsResetTest, ARunsLockClearedWhileAwayIsNoTake)
{
    const bool takenMeanwhile = std::get<1>(GetParam());
    const QString fdLock = QStringLiteral("select fd_lock from locktable where FormName = 'YearEnd'");
    ASSERT_TRUE(takeNamedLock(MainConn, QStringLiteral("YearEnd"), QStringLiteral("A")));
    cutSession(MainConn);
    resetWhileAway();
    EXPECT_EQ(read(fdLock), QStringLiteral("0"));
    if (takenMeanwhile) {
        OtherWorkstation b;
        ASSERT_TRUE(takeNamedLock(b.connection(), QStringLiteral("YearEnd"), QStringLiteral("B")));
        releaseNamedLock(b.connection(), QStringLiteral("YearEnd"), QStringLiteral("B"));
    }
    const auto nextStep = [] {
        return pressed([] { runDocumentSave(MainConn, [](DocumentSave &) { confirmProcessLocks(MainConn); }); });
    };
    Press p = nextStep();
    if (p == Press::Lost)
        p = nextStep();
    if (takenMeanwhile) {
        EXPECT_EQ(p, Press::Refused) << pressName(p);
        EXPECT_TRUE(lastRefusal.contains(QStringLiteral("another workstation has taken its lock"))) << lastRefusal.toStdString();
        EXPECT_EQ(read(fdLock), QStringLiteral("0"));
    } else {
        EXPECT_EQ(p, Press::Saved) << pressName(p) << ": " << lastRefusal.toStdString();
        EXPECT_EQ(read(fdLock), QStringLiteral("1"));
        EXPECT_EQ(MainConn.scalar(QStringLiteral("SELECT ") + serverLockHeldHere(namedLockServerNameSql(
                                                                   QStringLiteral("'YearEnd'"))))
                      .toInt(),
                  1);
    }
    releaseNamedLock(MainConn, QStringLiteral("YearEnd"), QStringLiteral("A"));
    EXPECT_EQ(read(fdLock), QStringLiteral("0"));
}

INSTANTIATE_TEST_SUITE_P(Resets, HoldKindsResetTest,
                         testing::Combine(testing::Values(Reset::OpenLock, Reset::DataPost), testing::Bool()),
                         [](const testing::TestParamInfo<std::tuple<Reset, bool>> &info) {
                             return std::string(std::get<0>(info.param) == Reset::OpenLock ? "OpenLock" : "DataPost")
                                    + (std::get<1>(info.param) ? "ThenATake" : "NobodyTakes");
                         });

// A's record is freed while A is away (the lock reset), nobody takes it, but the
// row changes otherwise meanwhile (written by hand, as an import writes its
// stamps): A's Save is refused in words that say so, not as another
// workstation's take; nothing of A's is written, and the mark written again as
// the session was made is undone with it, so nothing is left marked.
TEST_F(HoldKindsTest, ARecordFreedAndChangedWhileAwayIsRefusedInWordsThatSaySo)
{
    const Kind k = master("ledger", "Master", "AutoTrNo", "Ac_Name", Ledger);
    Desk a(MainConn, Conn, "A");
    ASSERT_TRUE(k.take(a));
    cutSession(MainConn);
    {
        OtherConnections admin;
        QStringList failures;
        LockReset::freeStoppedMarks(admin.ownMaster, admin.workstation.connection(), context, failures);
        EXPECT_TRUE(failures.isEmpty()) << failures.join(u'\n').toStdString();
        admin.workstation.connection().execute(
            QStringLiteral("update Master set EditDateTime = '2024-07-01 10:00:00' where AutoTrNo = 41"));
    }
    const Press p = saveAsOperator(k, a);
    EXPECT_EQ(p, Press::Refused) << pressName(p);
    EXPECT_EQ(lastRefusal, RowEditLock::freedMessage());
    EXPECT_EQ(read(k.content), k.original);
    k.cancel(a);
    noneHeldAndBooksAgree(k);
}

// The grids that write ledgers and items without taking them (Multiple Balance
// Update, Update Master's item grid): with the record's editor live the grid
// leaves the record to it, nothing written; with the editor away and the record
// freed by Open Lock, the grid's change goes in, and the editor's returning Save
// is refused in words that say the record changed while free, the grid's figure
// standing.
TEST_F(HoldKindsTest, AGridsChangeOfARecordFreedWhileAwayIsNotWrittenOver)
{
    struct Grid {
        Kind kind;
        QString figure;  // what the grid writes, read back
        std::function<ComMasSaveInput(CellArray &)> load;
    };
    const Grid grids[] = {
        {master("ledger", "Master", "AutoTrNo", "Ac_Name", Ledger),
         QStringLiteral("select concat(op_bal + 0, '/', cl_bal + 0) from Master where AutoTrNo = 41"),
         [](CellArray &cells) {
             // The balance grid's row of ledger 41, its opening typed as 500.
             ComMasSaveInput in;
             in.comTable = QStringLiteral("master");
             cells.resize(1, ComMasBalance::ArrayColumns);
             for (int c = 0; c < ComMasBalance::ArrayColumns; ++c)
                 cells.setValue(0, c, QString());
             cells.setValue(0, ComMasBalance::Id, QStringLiteral("41"));
             cells.setValue(0, ComMasBalance::Closing, QStringLiteral("0"));
             cells.setValue(0, ComMasBalance::SavedOpening, DbValue(Decimal()));
             cells.setValue(0, ComMasBalance::PreviousOpening, DbValue(Decimal()));
             ComMasBalance::applyOpening(cells, 0, Decimal::fromText(QStringLiteral("500")));
             return in;
         }},
        {master("item", "ItemMaster", "Autotrno", "ItemDesc", ItemRecord),
         QStringLiteral("select ifnull(OpRate + 0, '-') from ItemMaster where Autotrno = 41"),
         [this](CellArray &cells) {
             // An item grid as read (the item and its rate), item 41's rate typed as 500.
             ComMasSaveInput in;
             in.comTable = QStringLiteral("ItemMaster");
             in.fields = yearConn().fetch(QStringLiteral("Select Autotrno, OpRate from ItemMaster where Autotrno = 41")).fields;
             in.captions = QStringList{QStringLiteral("Autotrno"), QStringLiteral("OpRate")};
             in.checkBoxes = {false, false};
             cells.resize(1, 2);
             cells.setValue(0, 0, DbValue(qlonglong(ItemRecord)));
             cells.setValue(0, 1, QStringLiteral("500"));
             return in;
         }},
    };
    for (const Grid &g : grids) {
        SCOPED_TRACE(g.kind.name);
        const QString before = read(g.figure);
        const auto gridSave = [&](Connection &year) {
            CellArray cells;
            ComMasSaveInput in = g.load(cells);
            in.userId = 9;
            in.now = QDateTime(QDate(2024, 7, 1), QTime(10, 0, 0));
            std::vector<long long> deleted;
            messages->clear();
            return saveComMasRows(year, in, cells, deleted).saved;
        };
        Desk a(MainConn, Conn, "A");
        ASSERT_TRUE(g.kind.take(a));
        {
            OtherConnections other;
            EXPECT_FALSE(gridSave(other.workstation.connection()));
            EXPECT_EQ(messages->prompts(), QStringList{RowEditLock::heldMessage()});
            EXPECT_EQ(read(g.figure), before);
        }
        cutSession(MainConn);
        {
            OtherConnections admin;
            QStringList failures;
            LockReset::freeStoppedMarks(admin.ownMaster, admin.workstation.connection(), context, failures);
            EXPECT_TRUE(failures.isEmpty()) << failures.join(u'\n').toStdString();
            EXPECT_TRUE(gridSave(admin.workstation.connection())) << messages->prompts().join(u'|').toStdString();
        }
        const QString changed = read(g.figure);
        EXPECT_NE(changed, before);
        const Press p = saveAsOperator(g.kind, a);
        EXPECT_EQ(p, Press::Refused) << pressName(p);
        EXPECT_EQ(lastRefusal, RowEditLock::freedMessage());
        EXPECT_EQ(read(g.kind.content), g.kind.original);
        EXPECT_EQ(read(g.figure), changed);
        g.kind.cancel(a);
        EXPECT_EQ(read(g.kind.flag), QStringLiteral("0"));
    }
}

// A multi-line voucher freed while its editor is away (the lock reset puts it
// back into its ledgers as a stopped workstation's edit) and then deleted on
// another workstation: the editor's Save is refused as the delete it met, never
// as a voucher put back to be opened again for Edit; nothing of it is written.
TEST_F(HoldKindsTest, AVoucherDeletedWhileAwayIsRefusedAsDeleted)
{
    const std::vector<Kind> all = kinds();
    const auto voucher = std::find_if(all.begin(), all.end(), [](const Kind &k) {
        return QLatin1String(k.name) == QLatin1String("multi-line voucher");
    });
    ASSERT_NE(voucher, all.end());
    const Kind &k = *voucher;
    Desk a(MainConn, Conn, "A");
    ASSERT_TRUE(k.take(a));
    cutSession(MainConn);
    {
        OtherConnections admin;
        YearContext byAdministrator = context;
        byAdministrator.user.isAdmin = true;
        QStringList failures;
        LockReset::freeStoppedMarks(admin.ownMaster, admin.workstation.connection(), byAdministrator, failures);
        EXPECT_TRUE(failures.isEmpty()) << failures.join(u'\n').toStdString();
        EXPECT_EQ(VoucherStore::remove(admin.ownMaster, admin.workstation.connection(), byAdministrator, MultiLine).outcome,
                  VoucherStore::DeleteOutcome::Deleted);
    }
    const Press p = saveAsOperator(k, a);
    EXPECT_EQ(p, Press::Refused) << pressName(p);
    EXPECT_EQ(lastRefusal, RowEditLock::deletedMessage());
    EXPECT_EQ(read(QStringLiteral("select count(*) from mast_tra where id = 95")), QStringLiteral("0"));
    booksAgree();
}

// A year "Update Database" has not brought up to date (no mark table): A's save
// of each kind, its commit's answer lost as the network goes silent, can never
// be found out. With the network back, A's save pressed again (the operator's
// Yes to saving again) saves once: what A's own first save wrote of the held
// record is no change by another workstation, so nothing refuses it as freed and
// changed, nor as taken.
TEST_F(HoldKindsTest, AnEditSavedAgainOverASaveNeverToBeKnownIsSavedOnce)
{
    const ShortNetworkBounds bounds;
    TestDatabases &dbs = TestDatabases::instance();
    const QString year = SqlText::identifier(dbs.yearName());
    dbs.server().execute(QStringLiteral("RENAME TABLE %1.UnitMark TO %1.UnitMarkAside").arg(year));
    const auto putBack = qScopeGuard(
        [&] { dbs.server().execute(QStringLiteral("RENAME TABLE %1.UnitMarkAside TO %1.UnitMark").arg(year)); });
    RelayedWorkstation through;
    TcpRelay &network = through.network();
    for (const Kind &k : kinds()) {
        SCOPED_TRACE(k.name);
        network.pass();
        Desk a(MainConn, Conn, "A");
        ASSERT_TRUE(k.take(a));
        network.armCommit(TcpRelay::CommitFault::AnswerLost, TcpRelay::After::Silent);
        const Press away = k.save(a);
        if (!network.awaitCommitFault(0)) {
            // A kind whose save sent no commit of its own through the relay.
            network.disarm();
            network.pass();
            k.cancel(a);
            freeForAnother(k, a);
            continue;
        }
        EXPECT_EQ(away, Press::Lost) << pressName(away);
        network.pass();
        Press again = k.save(a);
        if (again == Press::Lost)
            again = k.save(a);
        EXPECT_EQ(again, Press::Saved) << pressName(again) << ": " << lastRefusal.toStdString();
        // An opening window's save adds its row: saved again, it is there twice,
        // as the question before the Yes warns. Every other kind writes its
        // figures over its record.
        const bool addsRows = QLatin1String(k.name) == QLatin1String("opening bills")
                              || QLatin1String(k.name) == QLatin1String("uncleared items");
        if (!addsRows)
            EXPECT_EQ(read(k.content), k.mine);
        if (again != Press::Saved)
            k.cancel(a);
        freeForAnother(k, a);
        network.drop();
        network.pass();
        for (Connection *other : {&MainConn, &Conn, &SrvConn}) {
            try {
                other->scalar(QStringLiteral("SELECT 1"));
            } catch (const DbError &) {
            }
        }
    }
}
