#include "bank/OpeningRows.h"
#include "common/Globals.h"
#include "common/RowEditLock.h"
#include "platform/db/DbError.h"
#include "platform/db/SqlText.h"
#include "common/DocumentSave.h"
#include "tests/support/NamedRowDeletes.h"
#include "tests/support/Workstation.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

QStringList billRows(const QString &where = QStringLiteral("1"))
{
    return rowTexts(MainConn, QStringLiteral("SELECT autotrno, party, bill_date, Editing FROM A_Mast WHERE ") + where
                                  + QStringLiteral(" ORDER BY autotrno"));
}

OpeningRows::Row amountOnly()
{
    OpeningRows::Row row;
    row.set(QStringLiteral("Bill_Amt"), DbValue(QStringLiteral("0.00")));
    return row;
}

}  // namespace

class OpeningRowsTest : public WorkstationTest {
protected:
    // The parties and banks the rows are keyed under: a row names a stored ledger.
    void SetUp() override
    {
        WorkstationTest::SetUp();
        QStringList ledgers;
        for (int id : {4, 12, 13, 99})
            ledgers << QStringLiteral("(%1, 'L%1', 'Ledger %1', 0)").arg(id);
        for (int id = 20; id <= 40; ++id)
            ledgers << QStringLiteral("(%1, 'L%1', 'Ledger %1', 0)").arg(id);
        MainConn.execute(QStringLiteral("INSERT IGNORE INTO Master (AutoTrNo, AC_CODE, AC_NAME, OP_BAL) VALUES ")
                         + ledgers.join(u','));
    }
    // A second workstation on the same year.
    Connection &other()
    {
        static Connection connection;
        if (!connection.isOpen())
            connection.open(dbs().yearConnectionString());
        return connection;
    }
};

// The series continues from its greatest number across every party, whatever
// other keys the table holds: carried document bills, another year's openings,
// and a seventh digit that sorts before six in text order.
TEST_F(OpeningRowsTest, KeysContinueFromTheGreatestNumberOfTheYearsSeries)
{
    struct Case {
        const char *existing;  // keys already in A_Mast, comma-separated
        const char *next;
    };
    const Case cases[] = {
        {"", "24OP000001"},
        {"23S0000042,24S0000001,23OP000077", "24OP000001"},
        {"24OP000001,24OP000007,24OP000003", "24OP000008"},
        {"24OP999999", "24OP1000000"},
        {"24OP999999,24OP1000000", "24OP1000001"},
        {"24OP00004X,24OP000004", "24OP000005"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.existing);
        MainConn.execute(QStringLiteral("DELETE FROM A_Mast"));
        int party = 10;
        for (const QString &key : QString::fromLatin1(c.existing).split(u',', Qt::SkipEmptyParts))
            MainConn.execute(QStringLiteral("INSERT INTO A_Mast (autotrno, party, op_flag) VALUES ('%1', %2, 1)")
                                 .arg(key)
                                 .arg(party++));
        EXPECT_EQ(OpeningRows::addRow(MainConn, OpeningRows::bills(), QStringLiteral("24"), 99, amountOnly(), 1),
                  QString::fromLatin1(c.next));
    }
    OpeningRows::Row amount;
    amount.set(QStringLiteral("amount"), DbValue(QStringLiteral("0.00")));
    EXPECT_EQ(OpeningRows::addRow(MainConn, OpeningRows::bankItems(), QStringLiteral("24"), 4, amount, 1),
              QStringLiteral("24UB000001"));
}

// A new row carries the hold and the audit stamp where the table keeps one.
TEST_F(OpeningRowsTest, ANewRowIsAnOpeningRowOfItsPartyUnderTheHold)
{
    OpeningRows::Row amount;
    amount.set(QStringLiteral("amount"), DbValue(QStringLiteral("0.00")));
    const QString key = OpeningRows::addRow(MainConn, OpeningRows::bankItems(), QStringLiteral("24"), 4, amount, 7);
    EXPECT_EQ(rowTexts(MainConn, QStringLiteral("SELECT code, op_flag, Editing, amount, AddUser, AddDatetime IS NOT NULL, "
                                                "EditUser FROM R_Mast WHERE autotrno = '")
                                     + key + u'\''),
              QStringList{QStringLiteral("4|1|1|0.00|7|1|-")});
    OpeningRows::Row asRead{{QStringLiteral("autotrno"), QStringLiteral("amount")}, {DbValue(key), DbValue("0.00")}};
    OpeningRows::Row changes;
    changes.set(QStringLiteral("amount"), DbValue(QStringLiteral("250.00")));
    ASSERT_EQ(OpeningRows::updateRow(MainConn, OpeningRows::bankItems(), asRead, changes, 9), OpeningRows::Write::Done);
    EXPECT_EQ(rowTexts(MainConn, QStringLiteral("SELECT amount, EditUser, EditDateTime IS NOT NULL FROM R_Mast")),
              QStringList{QStringLiteral("250.00|9|1")});
}

// Two workstations take the same party: one wins, also when the party has no rows
// yet; the other wins it once the first lets go. Rows still marked by a
// workstation that stopped keep it refused until the marks are cleared.
TEST_F(OpeningRowsTest, OnlyOneWorkstationHoldsAParty)
{
    OpeningRows::Hold mine(MainConn, OpeningRows::bills());
    OpeningRows::Hold theirs(other(), OpeningRows::bills());
    ASSERT_EQ(mine.take(12), OpeningRows::Hold::Outcome::Taken);
    EXPECT_EQ(theirs.take(12), OpeningRows::Hold::Outcome::HeldElsewhere);
    EXPECT_FALSE(theirs.held());
    EXPECT_EQ(theirs.take(13), OpeningRows::Hold::Outcome::Taken);  // another party is free
    const QString key = OpeningRows::addRow(MainConn, OpeningRows::bills(), QStringLiteral("24"), 12, amountOnly(), 1);
    EXPECT_EQ(billRows(), QStringList{key + QStringLiteral("|12|-|1")});
    mine.release();
    EXPECT_EQ(billRows(), QStringList{key + QStringLiteral("|12|-|0")});
    EXPECT_EQ(theirs.take(12), OpeningRows::Hold::Outcome::Taken);
    EXPECT_EQ(billRows(), QStringList{key + QStringLiteral("|12|-|1")});
    theirs.release();

    // A workstation that stopped with the party open left its marks, but its server
    // lock went with its connection: the party is taken, what the stopped one left
    // unfinished (here its undated row) goes as its leaving would have removed it.
    MainConn.execute(QStringLiteral("UPDATE A_Mast SET Editing = 1"));
    EXPECT_EQ(mine.take(12), OpeningRows::Hold::Outcome::Taken);
    EXPECT_EQ(billRows(), QStringList());
    EXPECT_EQ(theirs.take(12), OpeningRows::Hold::Outcome::HeldElsewhere);
    mine.release();
}

// The hold's lock name as the server works it out for every party's rows at
// once (the lock reset asks it) is the name the hold takes, in a year database of
// an everyday name and in one whose name makes it longer than the server keeps.
TEST_F(OpeningRowsTest, TheServerNamesAPartysHoldAsTheHoldDoes)
{
    const QString longName = dbs().scratchName(QStringLiteral("_a_year_database_named_at_great_length_x"));
    dbs().server().execute(QStringLiteral("CREATE DATABASE IF NOT EXISTS ") + SqlText::identifier(longName));
    Connection longYear;
    longYear.open(TestServer::get().connectionString(longName));
    for (Connection *year : {&MainConn, &longYear}) {
        for (const OpeningRows::Kind *kind : {&OpeningRows::bills(), &OpeningRows::bankItems()}) {
            SCOPED_TRACE(QString(year->databaseName() + u' ' + kind->table).toStdString());
            EXPECT_EQ(year->scalar(QStringLiteral("SELECT ") + OpeningRows::Hold::lockNameSql(*kind, QStringLiteral("1234")))
                          .toString(),
                      OpeningRows::Hold::lockName(*year, *kind, 1234));
        }
    }
    EXPECT_GT((QStringLiteral("velmor.") + longName + QStringLiteral(".a_mast.1234")).size(), 64);
}

// This workstation's session cut while it holds a party: another workstation
// takes the party over, adds its row and lets go. This workstation's next row
// finds its connection lost and, made again, the party's hold lost: it is refused
// at once, and so is the row after; its leaving touches nothing. The same for
// opening bills and uncleared bank items.
TEST_F(OpeningRowsTest, AHoldLostWithItsSessionAddsNothingBesideTheOtherWorkstations)
{
    struct Kind {
        const OpeningRows::Kind &kind;
        const char *dateColumn;
        const char *amountColumn;
    } kinds[] = {{OpeningRows::bills(), "bill_date", "Bill_Amt"}, {OpeningRows::bankItems(), "tr_date", "amount"}};
    for (const Kind &k : kinds) {
        SCOPED_TRACE(k.kind.table.toStdString());
        OpeningRows::Row dated;
        dated.set(QString::fromLatin1(k.dateColumn), DbValue(QStringLiteral("2024-03-31")));
        dated.set(QString::fromLatin1(k.amountColumn), DbValue(QStringLiteral("100.00")));
        const QString rows = QStringLiteral("SELECT ") + QString::fromLatin1(k.amountColumn) + QStringLiteral(", Editing FROM ")
                             + k.kind.table + QStringLiteral(" WHERE op_flag = 1 ORDER BY autotrno");
        OpeningRows::Hold mine(MainConn, k.kind);
        ASSERT_EQ(mine.take(12), OpeningRows::Hold::Outcome::Taken);
        cutSession(MainConn);
        {
            OtherWorkstation other;
            OpeningRows::Hold theirs(other.connection(), k.kind);
            ASSERT_EQ(theirs.take(12), OpeningRows::Hold::Outcome::Taken);
            OpeningRows::addRow(other.connection(), k.kind, QStringLiteral("24"), 12, dated, 1);
            theirs.release();
        }
        for (int press = 1; press <= 2; ++press) {
            SCOPED_TRACE(press);
            try {
                OpeningRows::addRow(MainConn, k.kind, QStringLiteral("24"), 12, dated, 1);
                ADD_FAILURE() << "added beside the other workstation's";
            } catch (const HoldLost &e) {
                EXPECT_EQ(e.message(), RowEditLock::lostMessage());
            }
        }
        mine.release();
        EXPECT_EQ(rowTexts(MainConn, rows), QStringList{QStringLiteral("100.00|0")});
        // Taken again, the party is this workstation's.
        ASSERT_EQ(mine.take(12), OpeningRows::Hold::Outcome::Taken);
        OpeningRows::addRow(MainConn, k.kind, QStringLiteral("24"), 12, dated, 1);
        mine.release();
        EXPECT_EQ(rowTexts(MainConn, rows).size(), 2);
    }
}

// The first row written after the cut meets the server unreachable; another
// workstation then takes the party over, adds its row and is still at it. This
// workstation's next writes are refused and its leaving (Cancel) touches nothing:
// the other's row stands, still marked as that one's, until it leaves.
TEST_F(OpeningRowsTest, AHoldLostWhileTheServerWasAwayLeavesTheTakersRowsAlone)
{
    ServerDoor door;
    struct Kind {
        const OpeningRows::Kind &kind;
        const char *dateColumn;
        const char *amountColumn;
    } kinds[] = {{OpeningRows::bills(), "bill_date", "Bill_Amt"}, {OpeningRows::bankItems(), "tr_date", "amount"}};
    long owner = 20;
    for (const Kind &k : kinds) {
        for (bool writeAgain : {true, false}) {
            SCOPED_TRACE(k.kind.table.toStdString() + (writeAgain ? ", written again, then left" : ", left"));
            ++owner;
            OpeningRows::Row dated;
            dated.set(QString::fromLatin1(k.dateColumn), DbValue(QStringLiteral("2024-03-31")));
            dated.set(QString::fromLatin1(k.amountColumn), DbValue(QStringLiteral("100.00")));
            const QString rows = QStringLiteral("SELECT ") + QString::fromLatin1(k.amountColumn)
                                 + QStringLiteral(", Editing FROM ") + k.kind.table
                                 + QStringLiteral(" WHERE op_flag = 1 AND ") + k.kind.ownerColumn + QStringLiteral(" = ")
                                 + QString::number(owner) + QStringLiteral(" ORDER BY autotrno");
            OpeningRows::Hold mine(MainConn, k.kind);
            ASSERT_EQ(mine.take(owner), OpeningRows::Hold::Outcome::Taken);
            cutSession(MainConn);
            door.shut();
            try {
                OpeningRows::addRow(MainConn, k.kind, QStringLiteral("24"), owner, dated, 1);
                ADD_FAILURE() << "added with the server away";
            } catch (const DbError &e) {
                EXPECT_TRUE(e.isConnectionLost()) << e.description().toStdString();
            }
            door.open();
            OtherWorkstation other;
            OpeningRows::Hold theirs(other.connection(), k.kind);
            ASSERT_EQ(theirs.take(owner), OpeningRows::Hold::Outcome::Taken);
            OpeningRows::addRow(other.connection(), k.kind, QStringLiteral("24"), owner, dated, 1);
            if (writeAgain) {
                EXPECT_THROW(OpeningRows::addRow(MainConn, k.kind, QStringLiteral("24"), owner, dated, 1), HoldLost);
                const std::vector<OpeningRows::Row> theirRows = OpeningRows::rowsOf(
                    MainConn, k.kind, owner,
                    {QStringLiteral("autotrno"), k.kind.ownerColumn, QString::fromLatin1(k.amountColumn)},
                    QStringLiteral("autotrno"));
                ASSERT_EQ(theirRows.size(), 1u);
                OpeningRows::Row changed;
                changed.set(QString::fromLatin1(k.amountColumn), DbValue(QStringLiteral("1.00")));
                EXPECT_THROW(OpeningRows::updateRow(MainConn, k.kind, theirRows[0], changed, 1), HoldLost);
                EXPECT_THROW(OpeningRows::deleteRow(MainConn, k.kind, theirRows[0]), HoldLost);
            }
            mine.release();
            EXPECT_EQ(rowTexts(MainConn, rows), QStringList{QStringLiteral("100.00|1")});
            theirs.release();
            EXPECT_EQ(rowTexts(MainConn, rows), QStringList{QStringLiteral("100.00|0")});
        }
    }
}

// Leaving a party removes its own undated rows only: another workstation's new
// row of another party stays.
TEST_F(OpeningRowsTest, LeavingRemovesOnlyTheHeldPartysUndatedRows)
{
    OpeningRows::Hold mine(MainConn, OpeningRows::bills());
    OpeningRows::Hold theirs(other(), OpeningRows::bills());
    ASSERT_EQ(mine.take(12), OpeningRows::Hold::Outcome::Taken);
    ASSERT_EQ(theirs.take(13), OpeningRows::Hold::Outcome::Taken);
    const QString blank = OpeningRows::addRow(MainConn, OpeningRows::bills(), QStringLiteral("24"), 12, amountOnly(), 1);
    OpeningRows::Row dated = amountOnly();
    dated.set(QStringLiteral("bill_date"), DbValue(QStringLiteral("2024-03-01")));
    // Keyed no further than its date: it goes with the undated one.
    const QString halfKeyed = OpeningRows::addRow(MainConn, OpeningRows::bills(), QStringLiteral("24"), 12, dated, 1);
    dated.set(QStringLiteral("Bill_No"), DbValue(QStringLiteral("A1")));
    const QString kept = OpeningRows::addRow(MainConn, OpeningRows::bills(), QStringLiteral("24"), 12, dated, 1);
    const QString theirsBlank = OpeningRows::addRow(other(), OpeningRows::bills(), QStringLiteral("24"), 13, amountOnly(), 1);
    mine.release(true);
    EXPECT_EQ(billRows(), (QStringList{kept + QStringLiteral("|12|2024-03-01|0"), theirsBlank + QStringLiteral("|13|-|1")}));
    Q_UNUSED(blank);
    Q_UNUSED(halfKeyed);
    theirs.release(true);
    EXPECT_EQ(billRows(), QStringList{kept + QStringLiteral("|12|2024-03-01|0")});
}

// A row changed or removed at another workstation since it was read is not
// written over: the window is told and reads the rows again.
TEST_F(OpeningRowsTest, ARowChangedElsewhereIsNotWrittenOver)
{
    const QString key = OpeningRows::addRow(MainConn, OpeningRows::bills(), QStringLiteral("24"), 12, amountOnly(), 1);
    const QStringList columns{QStringLiteral("autotrno"), QStringLiteral("Bill_Amt"), QStringLiteral("rec_amt"),
                              QStringLiteral("Editing")};
    const OpeningRows::Row asRead = OpeningRows::rowsOf(MainConn, OpeningRows::bills(), 12, columns, QStringLiteral("autotrno")).at(0);
    OpeningRows::Row changes;
    changes.set(QStringLiteral("Bill_Amt"), DbValue(QStringLiteral("900.00")));

    // Another workstation's "&Open Lock" is no change of the row.
    MainConn.execute(QStringLiteral("UPDATE A_Mast SET Editing = 0"));
    EXPECT_EQ(OpeningRows::updateRow(MainConn, OpeningRows::bills(), asRead, changes, 1), OpeningRows::Write::Done);

    // A receipt adjusted against the bill meanwhile is.
    MainConn.execute(QStringLiteral("UPDATE A_Mast SET rec_amt = 100"));
    EXPECT_EQ(OpeningRows::updateRow(MainConn, OpeningRows::bills(), asRead, changes, 1),
              OpeningRows::Write::ChangedElsewhere);
    EXPECT_EQ(OpeningRows::deleteRow(MainConn, OpeningRows::bills(), asRead), OpeningRows::Write::ChangedElsewhere);
    EXPECT_EQ(rowTexts(MainConn, QStringLiteral("SELECT autotrno, Bill_Amt, rec_amt FROM A_Mast")),
              QStringList{key + QStringLiteral("|900.00|100.00")});
    const OpeningRows::Row again = OpeningRows::rowsOf(MainConn, OpeningRows::bills(), 12, columns, QStringLiteral("autotrno")).at(0);
    EXPECT_EQ(OpeningRows::deleteRow(MainConn, OpeningRows::bills(), again), OpeningRows::Write::Done);
    EXPECT_EQ(MainConn.scalar(QStringLiteral("SELECT COUNT(*) FROM A_Mast")).toInt(), 0);
}

// A new row of a party or bank whose ledger is not stored: a ledger id of no row,
// and a ledger another workstation deleted between the pick and the row's add,
// in each order the two meet. The add is refused in words naming the box, with
// nothing written; a delete that begins while the add is open waits for it and
// then finds the ledger in use.
TEST_F(OpeningRowsTest, ARowOfALedgerNotStoredIsRefusedInWordsNamingItsBox)
{
    const struct {
        const OpeningRows::Kind &kind;
        const char *box;
        const char *column;
    } kinds[] = {{OpeningRows::bills(), "Party Code", "Bill_Amt"}, {OpeningRows::bankItems(), "Bank Code", "amount"}};
    const auto words = [](const char *box) {
        return QStringLiteral("This entry cannot be saved: the %1 it names is no longer stored; another workstation "
                              "may have deleted it. Pick it again with F10. Nothing was saved.")
            .arg(QLatin1String(box));
    };
    Connection &otherOne = other();
    Connection observer;
    observer.open(dbs().yearConnectionString());
    int made = 0;
    for (const auto &k : kinds) {
        SCOPED_TRACE(k.box);
        OpeningRows::Row row;
        row.set(QString::fromLatin1(k.column), DbValue(QStringLiteral("0.00")));
        const QString count = QStringLiteral("SELECT COUNT(*) FROM ") + k.kind.table;
        const auto add = [&](long owner, std::optional<QString> &refused) {
            try {
                OpeningRows::addRow(MainConn, k.kind, QStringLiteral("24"), owner, row, 1);
            } catch (const DocumentRefused &e) {
                refused = e.message();
            }
        };
        {
            SCOPED_TRACE("an id of no row");
            const QString before = MainConn.scalar(count).toString();
            std::optional<QString> refused;
            add(987, refused);
            EXPECT_EQ(refused, std::optional<QString>(words(k.box)));
            EXPECT_EQ(MainConn.scalar(count).toString(), before);
        }
        for (const NamedRowDeletes::Order order : NamedRowDeletes::EveryOrder) {
            SCOPED_TRACE(NamedRowDeletes::nameOf(order));
            MainConn.execute(QStringLiteral("INSERT INTO Master (AC_CODE, AC_NAME, OP_BAL) VALUES ('DL%1', 'DL%1', 0)").arg(++made));
            const long id = long(MainConn.lastInsertId());
            const QString before = MainConn.scalar(count).toString();
            std::optional<QString> refused;
            const std::optional<bool> deleted = NamedRowDeletes::run(order, MainConn, otherOne, observer,
                                                                     QStringLiteral("Master"), id, [&] { add(id, refused); });
            const bool ledgerStored =
                MainConn.scalar(QStringLiteral("SELECT COUNT(*) FROM Master WHERE AutoTrNo = %1").arg(id)).toInt() == 1;
            if (order == NamedRowDeletes::Order::SaveOpenAsDeleteBegins) {
                EXPECT_EQ(refused, std::nullopt);
                EXPECT_EQ(deleted, std::optional<bool>(false)) << "the ledger was deleted under the row naming it";
                EXPECT_TRUE(ledgerStored);
                continue;
            }
            EXPECT_EQ(refused, std::optional<QString>(words(k.box)));
            EXPECT_FALSE(ledgerStored);
            EXPECT_EQ(MainConn.scalar(count).toString(), before);
        }
    }
}
