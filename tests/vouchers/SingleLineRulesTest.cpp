#include "common/Globals.h"
#include "platform/db/Connection.h"
#include "tests/support/Workstation.h"
#include "vouchers/SingleLineKinds.h"
#include "vouchers/SingleLineRules.h"

#include <gtest/gtest.h>

using namespace SingleLineRules;

TEST(SingleLineRules, BalanceCaptions)
{
    struct Case {
        std::optional<Decimal> balance;
        const char *caption;
    };
    const Case cases[] = {
        {Decimal::fromText(QStringLiteral("150.00")), "150.00 Dr "},
        {Decimal::fromText(QStringLiteral("-250.50")), "250.50 Cr"},
        {Decimal::fromText(QStringLiteral("0.00")), "0.00 Cr"},
        {Decimal::fromText(QStringLiteral("1000")), "1000.00 Dr "},
        {std::nullopt, "0"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(balanceCaption(c.balance), QString::fromLatin1(c.caption));
}

TEST(SingleLineRules, DayNames)
{
    EXPECT_EQ(dayName(QDate(2024, 4, 1)), QStringLiteral("Monday"));
    EXPECT_EQ(dayName(QDate(2023, 4, 2)), QStringLiteral("Sunday"));
    EXPECT_EQ(dayName(QDate(2024, 4, 6)), QStringLiteral("Saturday"));
    EXPECT_EQ(dayName(QDate()), QString());
}

TEST(SingleLineRules, TheKeysOfANumberBox)
{
    QString kept;
    for (QChar c : QStringLiteral("12a.5-x 'B"))
        if (numberKeyPasses(c.unicode()))
            kept += c;
    EXPECT_EQ(kept, QStringLiteral("12.5-"));
    EXPECT_TRUE(numberKeyPasses(8));
    EXPECT_TRUE(numberKeyPasses(27));
    EXPECT_FALSE(numberKeyPasses(13));
    EXPECT_FALSE(numberKeyPasses(9));
}

TEST(SingleLineRules, ChequeNumberSteps)
{
    const std::pair<const char *, const char *> cases[] = {
        {"45", "46"}, {"104567", "104568"}, {"000123", "000124"}, {"999", "1000"}, {"0999", "1000"}, {"0", "1"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(chequeNumberAfter(QString::fromLatin1(c.first)), QString::fromLatin1(c.second)) << c.first;
}

TEST(SingleLineRules, CaptionIdsAreReadLeniently)
{
    EXPECT_EQ(captionId(QStringLiteral("42")), 42);
    EXPECT_EQ(captionId(QStringLiteral(" 42abc")), 42);
    EXPECT_EQ(captionId(QString()), 0);
    EXPECT_EQ(captionId(QStringLiteral("x")), 0);
}

class SingleLineRulesDb : public WorkstationTest {
protected:
    void cheques(const QString &type, long bank, std::initializer_list<const char *> numbers)
    {
        for (const char *n : numbers)
            MainConn.execute(QStringLiteral("insert into TranEntry (EntryType, LedgerAuto, ChequeNo) values ('%1', %2, %3)")
                                 .arg(type)
                                 .arg(bank)
                                 .arg(n ? QStringLiteral("'%1'").arg(QString::fromLatin1(n)) : QStringLiteral("NULL")));
    }
};

TEST_F(SingleLineRulesDb, TheNextChequeOfABankAndKind)
{
    cheques(QStringLiteral("JP"), 7, {"45", "9", nullptr});
    EXPECT_EQ(nextChequeNumber(QStringLiteral("JP"), 7, MainConn), QStringLiteral("46"));
    // Another bank, another kind: none of their own, so 1.
    EXPECT_EQ(nextChequeNumber(QStringLiteral("JP"), 8, MainConn), QStringLiteral("1"));
    EXPECT_EQ(nextChequeNumber(QStringLiteral("BP"), 7, MainConn), QStringLiteral("1"));
    cheques(QStringLiteral("BP"), 7, {"104567", "99999"});
    EXPECT_EQ(nextChequeNumber(QStringLiteral("BP"), 7, MainConn), QStringLiteral("104568"));
    // Read as numbers, not text: 1000 is above 999; letters do not count.
    cheques(QStringLiteral("BP"), 9, {"999", "1000", "ABC", "12A"});
    EXPECT_EQ(nextChequeNumber(QStringLiteral("BP"), 9, MainConn), QStringLiteral("1001"));
    cheques(QStringLiteral("BP"), 10, {"000123", "000045"});
    EXPECT_EQ(nextChequeNumber(QStringLiteral("BP"), 10, MainConn), QStringLiteral("000124"));
    cheques(QStringLiteral("BP"), 11, {"ABC"});
    EXPECT_EQ(nextChequeNumber(QStringLiteral("BP"), 11, MainConn), QStringLiteral("1"));
}

TEST_F(SingleLineRulesDb, LedgersByNameAndBalances)
{
    MainConn.execute(QStringLiteral("insert into Master (AutoTrNo, AC_NAME, CL_BAL) values (31, 'O''Brien & Sons', 150),"
                                    " (32, 'Cash', -250.50), (33, 'Zero', 0)"));
    EXPECT_EQ(ledgerIdByName(QStringLiteral("o'brien & sons"), MainConn), 31);
    EXPECT_EQ(ledgerIdByName(QStringLiteral("x' or '1'='1"), MainConn), 0);
    EXPECT_EQ(ledgerIdByName(QString(), MainConn), 0);
    EXPECT_EQ(ledgerName(32, MainConn), QStringLiteral("Cash"));
    EXPECT_EQ(ledgerBalanceCaption(31, MainConn), QStringLiteral("150.00 Dr "));
    EXPECT_EQ(ledgerBalanceCaption(32, MainConn), QStringLiteral("250.50 Cr"));
    EXPECT_EQ(ledgerBalanceCaption(33, MainConn), QStringLiteral("0.00 Cr"));
    EXPECT_EQ(ledgerBalanceCaption(0, MainConn), QStringLiteral("0"));
}

TEST(SingleLineKinds, SixKindsEachWithItsOwnFilterAndDirections)
{
    ASSERT_EQ(SingleLineKinds::all().size(), 6u);
    QStringList types;
    for (const SingleLineKind &k : SingleLineKinds::all()) {
        types << k.entryType;
        EXPECT_EQ(k.filter(), QStringLiteral(" Where EntryType='") + k.entryType + u'\'');
        EXPECT_EQ(k.applyDirection(), k.payment ? 0 : 1);
        EXPECT_EQ(k.reverseDirection(), 1 - k.applyDirection());
        EXPECT_EQ(SingleLineKinds::byWindow(k.window), &k);
    }
    EXPECT_EQ(types.join(u','), QStringLiteral("CR,CP,BR,BP,JP,JR"));
    EXPECT_EQ(SingleLineKinds::byWindow(QStringLiteral("FrmTransnew")), nullptr);
}

#include "common/BalanceCheck.h"
#include "common/DocumentSave.h"
#include "common/RowEditLock.h"
#include "common/StoreSteps.h"
#include "platform/db/DbError.h"
#include "tests/support/FailingTable.h"
#include "tests/support/NamedRowDeletes.h"
#include "tests/vouchers/VoucherRows.h"
#include "vouchers/SingleLineStore.h"

using namespace SingleLineStore;

class SingleLineStoreTest : public WorkstationTest {
protected:
    void SetUp() override
    {
        WorkstationTest::SetUp();
        MainConn.execute(QStringLiteral("insert into Master (AutoTrNo, AC_NAME, OP_BAL, CL_BAL) values (1, 'Cash', 0, 0), "
                                        "(2, 'Bank', 0, 0), (3, 'Party A', 0, 0), (4, 'Party B', 0, 0)"));
    }
    // A voucher as the window would hand it over: new (key 0) or the edit of one stored.
    Voucher voucher(long ledger, long party, const char *amount, long key = 0, const QString &number = QStringLiteral("1"))
    {
        return VoucherRows::singleLineVoucher(kind->entryType, ledger, party, QString::fromLatin1(amount), date, key,
                                              number);
    }
    long saved(const Voucher &v) { return save(*kind, context, v, MainConn).key; }
    QString balances()
    {
        return MainConn.scalar(QStringLiteral("select group_concat(concat(AutoTrNo, ':', CAST(CL_BAL AS DOUBLE)) order by AutoTrNo) "
                                              "from Master"))
            .toString();
    }
    const SingleLineKind *kind = SingleLineKinds::byWindow(QStringLiteral("frmCPEntry"));
    // The company year the vouchers are saved in, and a day of it.
    const YearContext context = YearContext::current();
    const QString date = QStringLiteral("15/06/2024");
};

// The posting of each kind, its edit and its delete, as cases.
TEST_F(SingleLineStoreTest, PostingTable)
{
    struct Case {
        const char *window;
        long ledger, party;
        const char *amount;
        const char *afterSave;
    };
    const Case cases[] = {
        {"frmCPEntry", 1, 3, "100", "1:-100,2:0,3:100,4:0"},   {"frmCashRecEnt", 1, 3, "100", "1:100,2:0,3:-100,4:0"},
        {"frmBR", 2, 3, "1000", "1:0,2:1000,3:-1000,4:0"},     {"frmBP", 2, 3, "1000", "1:0,2:-1000,3:1000,4:0"},
        {"frmBPJV", 2, 4, "50.25", "1:0,2:-50.25,3:0,4:50.25"}, {"frmBRJV", 2, 4, "50.25", "1:0,2:50.25,3:0,4:-50.25"},
        {"frmCPEntry", 1, 3, "0", "1:0,2:0,3:0,4:0"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.window);
        kind = SingleLineKinds::byWindow(QString::fromLatin1(c.window));
        const long id = saved(voucher(c.ledger, c.party, c.amount));
        EXPECT_EQ(balances(), QString::fromLatin1(c.afterSave));
        EXPECT_TRUE(ledgerBalanceDifferences(MainConn, YearContext::current()).isEmpty());
        EXPECT_EQ(remove(*kind, id, MainConn), Outcome::Done);
        EXPECT_EQ(balances(), QStringLiteral("1:0,2:0,3:0,4:0"));
        EXPECT_EQ(MainConn.scalar(QStringLiteral("select count(*) from TranEntry")).toInt(), 0);
    }
}

TEST_F(SingleLineStoreTest, EditsPostTheDifference)
{
    kind = SingleLineKinds::byWindow(QStringLiteral("frmBR"));
    const long id = saved(voucher(2, 3, "1000"));
    ASSERT_EQ(takeEditLock(id, MainConn), Outcome::Done);
    // Edit takes nothing out: the balances stay as stored until the save.
    EXPECT_EQ(balances(), QStringLiteral("1:0,2:1000,3:-1000,4:0"));
    EXPECT_EQ(effectOn(2, *storedVoucher(id, MainConn), *kind), Decimal(1000));
    EXPECT_EQ(effectOn(3, *storedVoucher(id, MainConn), *kind), Decimal(-1000));
    EXPECT_EQ(effectOn(4, *storedVoucher(id, MainConn), *kind), Decimal(0));
    EXPECT_EQ(saved(voucher(2, 3, "1200", id)), id);
    EXPECT_EQ(balances(), QStringLiteral("1:0,2:1200,3:-1200,4:0"));
    // The party changed from A to B: out of A, into B.
    EXPECT_EQ(saved(voucher(2, 4, "1200", id)), id);
    EXPECT_EQ(balances(), QStringLiteral("1:0,2:1200,3:0,4:-1200"));
    EXPECT_EQ(MainConn.scalar(QStringLiteral("select InEdit from TranEntry")).toInt(), 0);
}

TEST_F(SingleLineStoreTest, TheRowLockAndTheDeleteOfAVoucherInEdit)
{
    const long id = saved(voucher(1, 3, "100"));
    EXPECT_EQ(takeEditLock(id, MainConn), Outcome::Done);
    EXPECT_EQ(takeEditLock(id, MainConn), Outcome::InUse);
    EXPECT_EQ(remove(*kind, id, MainConn), Outcome::InUse);
    EXPECT_EQ(balances(), QStringLiteral("1:-100,2:0,3:100,4:0"));
    releaseEditLock(id, MainConn);
    MainConn.execute(QStringLiteral("update TranEntry set InEdit = NULL"));
    EXPECT_EQ(takeEditLock(id, MainConn), Outcome::Done);
    releaseEditLock(id, MainConn);
    EXPECT_EQ(remove(*kind, id, MainConn), Outcome::Done);
    EXPECT_EQ(takeEditLock(id, MainConn), Outcome::Gone);
    EXPECT_EQ(remove(*kind, id, MainConn), Outcome::Gone);
    EXPECT_EQ(takeEditLock(0, MainConn), Outcome::Gone);
    EXPECT_EQ(balances(), QStringLiteral("1:0,2:0,3:0,4:0"));
}

// A voucher held by another live workstation is refused to Edit and Delete; once
// that workstation stops, its hold goes with it: Edit takes the voucher at once,
// and a voucher it held can be deleted. A saved edit lets the next one take it.
TEST_F(SingleLineStoreTest, AHoldEndsWithTheWorkstationThatTookIt)
{
    const long first = saved(voucher(1, 3, "100"));
    const long second = saved(voucher(1, 3, "50", 0, QStringLiteral("2")));
    {
        OtherWorkstation other;
        other.hold(QStringLiteral("TranEntry"), first);
        other.hold(QStringLiteral("TranEntry"), second);
        EXPECT_EQ(takeEditLock(first, MainConn), Outcome::InUse);
        EXPECT_EQ(remove(*kind, second, MainConn), Outcome::InUse);
        other.stop();
    }
    EXPECT_EQ(takeEditLock(first, MainConn), Outcome::Done);
    EXPECT_EQ(remove(*kind, second, MainConn), Outcome::Done);
    saved(voucher(1, 3, "70", first, QStringLiteral("1")));
    OtherWorkstation next;
    EXPECT_EQ(takeEditLock(first, next.connection()), Outcome::Done);
    releaseEditLock(first, next.connection());
    EXPECT_EQ(balances(), QStringLiteral("1:-70,2:0,3:70,4:0"));
}

// This workstation's session cut in the middle of its edit: another workstation
// takes the voucher over and saves it. This one's save finds its connection lost
// and, made again, its hold lost: it is refused at once, and again at the next
// press; its Cancel leaves the other's voucher and balances as saved.
TEST_F(SingleLineStoreTest, AnEditWhoseSessionWasCutNeverWritesOverAnotherWorkstations)
{
    const long id = saved(voucher(1, 3, "100"));
    const Voucher mine = voucher(1, 3, "40", id);
    ASSERT_EQ(takeEditLock(id, MainConn), Outcome::Done);
    cutSession(MainConn);
    OtherWorkstation other;
    ASSERT_EQ(takeEditLock(id, other.connection()), Outcome::Done);
    save(*kind, context, voucher(1, 4, "70", id), other.connection());
    for (int press = 1; press <= 2; ++press) {
        SCOPED_TRACE(press);
        try {
            save(*kind, context, mine, MainConn);
            ADD_FAILURE() << "saved over the other workstation's";
        } catch (const HoldLost &e) {
            EXPECT_EQ(e.message(), RowEditLock::lostMessage());
        }
    }
    releaseEditLock(id, MainConn);
    EXPECT_EQ(balances(), QStringLiteral("1:-70,2:0,3:0,4:70"));
    EXPECT_EQ(MainConn.scalar(QStringLiteral("select concat(PartyAuto, '/', InEdit) from TranEntry")).toString(),
              QStringLiteral("4/0"));
}

// The first Save after the cut meets the server unreachable; another workstation
// then takes the voucher over and is editing it. This workstation's next Save is
// refused and its Cancel clears nothing of the other's edit, so a third
// workstation can neither take the voucher nor delete it from under that edit.
TEST_F(SingleLineStoreTest, AnEditWhoseFirstSaveMetTheServerAwayLeavesATakeOverAlone)
{
    ServerDoor door;
    for (bool saveAgain : {true, false}) {
        SCOPED_TRACE(saveAgain ? "Save again, then Cancel" : "Cancel");
        const long id = saved(voucher(1, 3, "100"));
        const Voucher mine = voucher(1, 3, "40", id);
        ASSERT_EQ(takeEditLock(id, MainConn), Outcome::Done);
        cutSession(MainConn);
        door.shut();
        try {
            save(*kind, context, mine, MainConn);
            ADD_FAILURE() << "saved with the server away";
        } catch (const DbError &e) {
            EXPECT_TRUE(e.isConnectionLost()) << e.description().toStdString();
        }
        door.open();
        OtherWorkstation other;
        ASSERT_EQ(takeEditLock(id, other.connection()), Outcome::Done);
        if (saveAgain) {
            EXPECT_THROW(save(*kind, context, mine, MainConn), HoldLost);
        }
        releaseEditLock(id, MainConn);
        OtherWorkstation third;
        EXPECT_EQ(remove(*kind, id, third.connection()), Outcome::InUse);
        EXPECT_EQ(takeEditLock(id, third.connection()), Outcome::InUse);
        save(*kind, context, voucher(1, 4, "70", id), other.connection());
        EXPECT_EQ(MainConn.scalar(QStringLiteral("select concat(PartyAuto, '/', InEdit, '/', Amount) from TranEntry where "
                                                 "autotrno = %1")
                                      .arg(id))
                      .toString(),
                  QStringLiteral("4/0/70.00"));
    }
}

TEST_F(SingleLineStoreTest, NumbersPerKindConfirmedAtTheSave)
{
    for (const char *type : {"CR", "BP"})
        MainConn.execute(QStringLiteral("insert into TranEntry (EntryType, TrNo, LedgerAuto, PartyAuto, Amount) values "
                                        "('%1', 7, 1, 3, 0)")
                             .arg(QString::fromLatin1(type)));
    const long first = saved(voucher(1, 3, "5"));
    EXPECT_EQ(MainConn.scalar(QStringLiteral("select TrNo from TranEntry where autotrno = %1").arg(first)).toInt(), 1);
    // Another workstation took the number proposed meanwhile: the next free one.
    const long second = saved(voucher(1, 3, "5"));
    EXPECT_EQ(MainConn.scalar(QStringLiteral("select TrNo from TranEntry where autotrno = %1").arg(second)).toInt(), 2);
    const long third = saved(voucher(1, 3, "5", 0, QString()));
    EXPECT_EQ(MainConn.scalar(QStringLiteral("select TrNo from TranEntry where autotrno = %1").arg(third)).toInt(), 3);
    EXPECT_EQ(voucherNumber(QStringLiteral(" 12.5-")), QStringLiteral("12"));
    EXPECT_EQ(voucherNumber(QStringLiteral("abc")), QString());
}

// A save or delete that fails at any of its steps leaves the row, its number,
// both balances and the openings as they were, and frees the transaction; the
// failure goes to the caller. The write is one call, so the server fails it from
// inside, at the step's statements, after what the call wrote before them: a
// Null opening is settled first (ledger 2's), an edit or a delete takes the
// stored voucher out of both balances, a save writes the row before posting it.
TEST_F(SingleLineStoreTest, AFailureAtAnyStepChangesNothing)
{
    const long id = saved(voucher(1, 3, "100"));
    MainConn.execute(QStringLiteral("update Master set OP_BAL = NULL where AutoTrNo = 2"));
    const QString before = balances();
    auto state = [] {
        return MainConn.scalar(QStringLiteral("select concat(count(*), ':', group_concat(concat_ws('|', TrNo, Amount, PartyAuto)), "
                                              "':', (select group_concat(concat(AutoTrNo, '=', IFNULL(OP_BAL, 'null')) "
                                              "order by AutoTrNo) from Master)) from TranEntry"))
            .toString();
    };
    const QString stored = state();
    ASSERT_EQ(stored, QStringLiteral("1:1|100.00|3:1=0.00,2=null,3=0.00,4=0.00"));
    // The rows of Master that count are those whose balance a posting moves.
    const FailingTable masters(MainConn, QStringLiteral("Master"), QStringLiteral("NOT (NEW.CL_BAL <=> OLD.CL_BAL)"));
    const FailingTable entries(MainConn, QStringLiteral("TranEntry"));
    struct Case {
        StoreStep step;
        const char *what;  // "new", "edited" or "deleted"
        const FailingTable *failing;
        int passing;  // the table's rows written before the failing one
    };
    const Case cases[] = {
        {StoreStep::WriteHeader, "new", &entries, 0},     {StoreStep::PostLedger, "new", &masters, 0},
        {StoreStep::WriteHeader, "edited", &entries, 0},  {StoreStep::PostLedger, "edited", &masters, 2},
        {StoreStep::PostLedger, "deleted", &masters, 0},  {StoreStep::DeleteDocument, "deleted", &entries, 0},
    };
    auto attempt = [&](const QString &what) {
        if (what == QLatin1String("deleted"))
            EXPECT_THROW(remove(*kind, id, MainConn), DbError);
        else
            EXPECT_THROW(saved(voucher(1, 4, "150", what == QLatin1String("new") ? 0 : id, QStringLiteral("2"))), DbError);
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(storeStepName(c.step).toStdString() + ", " + c.what);
        bool reached = false;
        StoreSteps::setHook(MainConn, [&, c](StoreStep step) {
            if (step == c.step) {
                reached = true;
                c.failing->arm(MainConn, c.passing);
            }
        });
        attempt(QString::fromLatin1(c.what));
        StoreSteps::setHook(MainConn, {});
        EXPECT_TRUE(reached);
        EXPECT_TRUE(c.failing->failed(MainConn));
        FailingTable::disarm(MainConn);
        EXPECT_EQ(balances(), before);
        EXPECT_EQ(state(), stored);
        EXPECT_EQ(MainConn.transactionDepth(), 0);
    }
    // A failure before the first write (the number's read, the read of the stored
    // voucher under its lock) has nothing to undo: it still goes to the caller,
    // and the next save is not kept waiting.
    for (const auto &[step, what] : {std::pair{StoreStep::TakeNumber, "new"}, std::pair{StoreStep::ReadStored, "deleted"}}) {
        SCOPED_TRACE(storeStepName(step).toStdString() + ", " + what);
        bool reached = false;
        StoreSteps::setHook(MainConn, [&, step = step](StoreStep at) {
            if (at == step) {
                reached = true;
                throw DbError(DbError::GeneralFailure, QStringLiteral("the server failed"));
            }
        });
        attempt(QString::fromLatin1(what));
        StoreSteps::setHook(MainConn, {});
        EXPECT_TRUE(reached);
        EXPECT_EQ(state(), stored);
        EXPECT_EQ(MainConn.transactionDepth(), 0);
    }
    OtherWorkstation other;
    DocumentSave::setTurnWaitSeconds(1);
    EXPECT_GT(save(*kind, context, voucher(1, 4, "5", 0, QStringLiteral("2")), other.connection()).key, id);
    DocumentSave::setTurnWaitSeconds(120);
}

// The store refuses, before anything is written, what the window would refuse,
// each in the window's own words; and answers the voucher as stored with both
// balances, without the caller reading it back.
TEST_F(SingleLineStoreTest, RefusalsBeforeWritingAndTheVoucherAsStored)
{
    YearContext locked = context;
    locked.lock = {true, QStringLiteral("30/06/2024")};
    struct Case {
        Voucher v;
        const YearContext *in;
        QString message;
    };
    Voucher tooLong = voucher(1, 3, "10");
    tooLong.columns.set(QStringLiteral("Narration"), FieldValue::Kind::Text, QString(101, u'x'));
    Voucher noDay = voucher(1, 3, "10");
    noDay.date = QStringLiteral("31/02/2024");
    Voucher otherYear = voucher(1, 3, "10");
    otherYear.date = QStringLiteral("01/04/2025");
    const Case cases[] = {
        {voucher(0, 3, "10"), &context, QStringLiteral("Please Select Cash")},
        {voucher(1, 0, "10"), &context, QStringLiteral("Please Select Ledger Name")},
        {voucher(1, 3, " "), &context, QStringLiteral("Please Insert Cash Amount...")},
        {voucher(1, 3, "abc"), &context,
         QStringLiteral("The amount \"abc\" cannot be read: write it without commas, or grouped as 1,000.50 or "
                        "1,00,000.50. Nothing was saved.")},
        {tooLong, &context, QStringLiteral("Narration holds at most 100 characters; the text given has 101. Nothing was saved.")},
        {noDay, &context, QStringLiteral("Date you have enterd is not valid\r\nPlease Insert The Valid Date . . .")},
        {otherYear, &context, QStringLiteral("Please Enter Date In Between\r\n01/04/2024 and 31/03/2025. . .")},
        {voucher(1, 3, "10"), &locked, QStringLiteral("Sorry....Data Has Already Locked !!!!")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.message.toStdString());
        MainConn.setStatementLogging(true);
        MainConn.clearStatementLog();
        try {
            save(*kind, *c.in, c.v, MainConn);
            ADD_FAILURE() << "saved";
        } catch (const DocumentRefused &e) {
            EXPECT_EQ(e.message(), c.message);
        }
        // Refused before the save's turn was even asked for.
        for (const QString &sent : MainConn.statementLog())
            EXPECT_FALSE(sent.contains(QLatin1String("SaveTurn"))) << sent.toStdString();
        MainConn.setStatementLogging(false);
    }
    EXPECT_EQ(MainConn.scalar(QStringLiteral("select count(*) from TranEntry")).toInt(), 0);

    MainConn.execute(QStringLiteral("update Master set CL_BAL = 40 where AutoTrNo = 3"));
    Voucher v = voucher(1, 3, "250.505");
    v.columns.set(QStringLiteral("Narration"), FieldValue::Kind::Text, QStringLiteral("  O'Brien's  "));
    const Saved stored = save(*kind, context, v, MainConn);
    EXPECT_EQ(stored.number, QStringLiteral("1"));
    EXPECT_EQ(stored.ledgerBalance, Decimal::fromText(QStringLiteral("-250.51")));
    EXPECT_EQ(stored.partyBalance, Decimal::fromText(QStringLiteral("290.51")));
    const ResultData read = MainConn.fetch(QStringLiteral("select * from TranEntry where autotrno = %1").arg(stored.key));
    ASSERT_EQ(read.rows.size(), 1u);
    ASSERT_EQ(stored.fields.size(), read.fields.size());
    for (size_t i = 0; i < read.fields.size(); ++i) {
        SCOPED_TRACE(read.fields[i].name.toStdString());
        EXPECT_EQ(stored.fields[i].name, read.fields[i].name);
        EXPECT_EQ(stored.fields[i].type, read.fields[i].type);
        EXPECT_EQ(stored.row[i].toString(), read.rows[0][i].toString());
    }
    // A ledger no longer in Master is no ledger to save the voucher against.
    MainConn.execute(QStringLiteral("delete from Master where AutoTrNo = 3"));
    EXPECT_THROW(save(*kind, context, voucher(1, 3, "5", stored.key), MainConn), DocumentRefused);
    EXPECT_EQ(MainConn.scalar(QStringLiteral("select Amount from TranEntry where autotrno = %1").arg(stored.key)).toString(),
              QStringLiteral("250.51"));
}

// Each ledger a voucher names (its own cash or bank ledger, the party), in each
// of the six kinds, not stored: an id of no row, whoever hands the voucher, and a
// ledger another workstation deleted between the pick and the Save, in each
// order the two meet. The save is refused in words naming the box, with nothing
// written (no voucher, no posting); a delete that begins while the save is open
// waits for it and then finds the ledger in use.
TEST_F(SingleLineStoreTest, ALedgerNotStoredIsRefusedInWordsNamingItsBox)
{
    const auto words = [](const QString &box) {
        return QStringLiteral("This entry cannot be saved: the %1 it names is no longer stored; another workstation "
                              "may have deleted it. Pick it again with F10. Nothing was saved.")
            .arg(box);
    };
    const auto written = [] {
        return MainConn
            .scalar(QStringLiteral("select concat((select count(*) from TranEntry), '|', (select group_concat(AutoTrNo, ':', "
                                   "CL_BAL order by AutoTrNo) from Master where AC_NAME not like 'DL%'))"))
            .toString();
    };
    Connection other, observer;
    other.open(dbs().yearConnectionString());
    observer.open(dbs().yearConnectionString());
    int made = 0;
    for (const SingleLineKind &k : SingleLineKinds::all()) {
        SCOPED_TRACE(k.window.toStdString());
        kind = &k;
        for (const bool own : {true, false}) {
            const QString box = own ? k.ledgerCaption : QStringLiteral("Ledger Name");
            SCOPED_TRACE(box.toStdString());
            const auto naming = [&](long id) { return own ? voucher(id, 3, "757") : voucher(1, id, "757"); };
            const QString before = written();
            try {
                save(k, context, naming(987), MainConn);
                ADD_FAILURE() << "an id of no row saved";
            } catch (const DocumentRefused &e) {
                EXPECT_EQ(e.message(), words(box));
            }
            EXPECT_EQ(written(), before);
            for (const NamedRowDeletes::Order order : NamedRowDeletes::EveryOrder) {
                SCOPED_TRACE(NamedRowDeletes::nameOf(order));
                MainConn.execute(QStringLiteral("insert into Master (AC_CODE, AC_NAME, OP_BAL, CL_BAL) values ('DL%1', "
                                                "'DL%1', 0, 0)")
                                     .arg(++made));
                const long id = long(MainConn.lastInsertId());
                const Voucher v = naming(id);
                const QString was = written();
                std::optional<QString> refused;
                long savedKey = 0;
                const std::optional<bool> deleted =
                    NamedRowDeletes::run(order, MainConn, other, observer, QStringLiteral("Master"), id, [&] {
                        try {
                            savedKey = save(k, context, v, MainConn).key;
                        } catch (const DocumentRefused &e) {
                            refused = e.message();
                        }
                    });
                const bool ledgerStored =
                    MainConn.scalar(QStringLiteral("select count(*) from Master where AutoTrNo = %1").arg(id)).toInt() == 1;
                if (order == NamedRowDeletes::Order::SaveOpenAsDeleteBegins) {
                    EXPECT_GT(savedKey, 0);
                    EXPECT_EQ(deleted, std::optional<bool>(false)) << "the ledger was deleted under the voucher naming it";
                    EXPECT_TRUE(ledgerStored);
                    EXPECT_EQ(remove(k, savedKey, MainConn), Outcome::Done);
                    continue;
                }
                EXPECT_EQ(refused, std::optional<QString>(words(box)));
                EXPECT_FALSE(ledgerStored);
                EXPECT_EQ(written(), was);
            }
        }
    }
}

TEST_F(SingleLineStoreTest, ThePostingsToALedgerMissingFromMasterAreListed)
{
    MainConn.execute(QStringLiteral("insert into TranEntry (EntryType, TrNo, LedgerAuto, PartyAuto, Amount) values "
                                    "('CP', 1, 0, 3, 100)"));
    MainConn.execute(QStringLiteral("update Master set CL_BAL = 100 where AutoTrNo = 3"));
    const QStringList differences = ledgerBalanceDifferences(MainConn, YearContext::current());
    ASSERT_EQ(differences.size(), 1);
    EXPECT_EQ(differences[0], QStringLiteral("missing_ledger=0, posted=-100.00"));
}
