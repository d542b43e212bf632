#include "common/Globals.h"
#include "lookup/LookupHandover.h"
#include "platform/controls/CommandButton.h"
#include "platform/controls/LineGrid.h"
#include "platform/db/DbError.h"
#include "startup/FrmPara.h"
#include "startup/ParaRules.h"
#include "tests/support/TcpRelay.h"
#include "tests/support/Workstation.h"

#include <QApplication>
#include <QTest>

#include <gtest/gtest.h>

namespace {

Para::Rows eRows(std::initializer_list<const char *> shares)
{
    Para::Rows rows;
    for (const char *s : shares)
        rows.push_back({DbValue("E"), DbValue("CAPITAL A/C"), DbValue(s), DbValue(), DbValue(), DbValue()});
    return rows;
}

}  // namespace

TEST(ParaRules, EachTypeOpensItsOwnCells)
{
    using namespace Para;
    EXPECT_EQ(editableColumns(QStringLiteral("A"), false), (QList<int>{Name, Amount, DbAcc}));
    EXPECT_EQ(editableColumns(QStringLiteral("B"), true), (QList<int>{Name, Amount, DbAcc}));
    EXPECT_EQ(editableColumns(QStringLiteral("C"), false), (QList<int>{Name, Amount}));
    EXPECT_EQ(editableColumns(QStringLiteral("D"), false), (QList<int>{Name, DbAcc}));
    EXPECT_EQ(editableColumns(QStringLiteral("D"), true), (QList<int>{Name}));
    EXPECT_EQ(editableColumns(QStringLiteral("E"), true), (QList<int>{Name, CapPer, DbAcc}));
    EXPECT_EQ(editableColumns(QString(), true), (QList<int>{Type, Name}));
    EXPECT_EQ(typeKey('e'), int('E'));
    EXPECT_EQ(typeKey('\''), 0);
    EXPECT_EQ(typeKey('"'), 0);
    EXPECT_TRUE(isFirm(QStringLiteral("Partnership Firm")));
    EXPECT_FALSE(isFirm(QStringLiteral("Private Limited")));
}

// The partners' shares are added exactly: 33.33 + 33.33 + 33.34 makes 100.
TEST(ParaRules, TheCapitalCheck)
{
    struct Case {
        Para::Rows rows;
        bool passes;
    };
    const Case cases[] = {
        {eRows({"33.33", "33.33", "33.34"}), true},
        {eRows({"33.33", "33.33", "33.33"}), false},
        {eRows({"50", "50"}), true},
        {eRows({"", "100"}), true},  // an empty share counts 0
        {eRows({"", "99.99"}), false},
        {{}, true},                  // no partners
    };
    for (const Case &c : cases)
        EXPECT_EQ(Para::capitalCheckPasses(c.rows), c.passes) << Para::capitalTotal(c.rows).toString().toStdString();
    EXPECT_EQ(Para::capitalMessage(), QStringLiteral("Capital A/c.,Must be 100% ...Can not Close"));
}

// The first cell the table cannot take, where it stands and named by its row.
TEST(ParaRules, ANumberCellHoldingTextIsNamedByItsRow)
{
    const auto problem = [](const Para::Rows &rows) {
        const Para::CellProblem p = Para::cellProblem(rows);
        return QStringLiteral("%1,%2 %3").arg(p.row).arg(p.column).arg(p.message);
    };
    Para::Rows rows = eRows({"50", "50"});
    EXPECT_EQ(problem(rows), QStringLiteral("-1,-1 "));
    rows[1][Para::Amount] = DbValue("12abc");
    EXPECT_EQ(problem(rows), QStringLiteral("1,3 Row 2: Amount must be a number."));
    rows[1][Para::Amount] = DbValue("12.50");
    rows[1][Para::DbAcc] = DbValue("NO SUCH");
    rows[0][Para::CapPer] = DbValue("fifty");
    EXPECT_EQ(problem(rows), QStringLiteral("0,2 Row 1: Capital (%) must be a number."));
    rows[0][Para::CapPer] = DbValue("50");
    EXPECT_EQ(problem(rows), QStringLiteral("1,4 Row 2: A/C Code \"NO SUCH\" is no ledger's code: pick the ledger with F10."));
}

// The five rows of an opened year: D's ledger is the profit and loss ledger 40.
class FrmParaTest : public WorkstationTest {
protected:
    void SetUp() override
    {
        WorkstationTest::SetUp();
        MainConn.execute(QStringLiteral("INSERT INTO Master (AutoTrNo, AC_CODE, AC_NAME) VALUES (40, 'PL', 'Profit & Loss'), "
                                        "(41, 'CAP1', 'Capital One'), (42, 'CAP2', 'Capital Two')"));
        MainConn.execute(QStringLiteral("INSERT INTO PARA (FD_TYPE,NAME,DB_ACC) VALUES ('A','OPENING STOCK',0), "
                                        "('B','CLOSING STOCK',0), ('C','Trading Profit',0), ('D','P & L',40)"));
        MainConn.execute(QStringLiteral("INSERT INTO PARA (FD_TYPE,NAME,DB_ACC,CAP_PER) VALUES ('E','CAPITAL A/C',0,100)"));
        CompType = QStringLiteral("Partnership Firm");
        setLookupOpener([this](const LookupRequest &, QWidget *) {
            ++lookups;
            lookupQuery = HelpQuery;
            HelpResult = QStringLiteral("41");
            HelpSecondValue = QStringLiteral("CAP1");
        });
    }
    void TearDown() override
    {
        setLookupOpener([](const LookupRequest &, QWidget *) {});
        WorkstationTest::TearDown();
    }

    std::unique_ptr<FrmPara> open()
    {
        auto w = std::make_unique<FrmPara>(MainConn);
        w->show();
        w->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(w.get()));
        w->grid()->setFocus();
        return w;
    }
    static void key(Qt::Key k) { QTest::keyClick(QApplication::focusWidget(), k); }
    // A second partner inserted after the first, the shares 60 and 40.
    static CellArray &addSecondPartner(FrmPara &w)
    {
        w.grid()->setCurrentCell(4, 1);
        key(Qt::Key_Insert);
        CellArray &c = w.cells();
        c.setValue(4, Para::CapPer, DbValue("60"));
        c.setValue(5, Para::Type, DbValue("E"));
        c.setValue(5, Para::Name, DbValue("Partner Two"));
        c.setValue(5, Para::CapPer, DbValue("40"));
        return c;
    }
    static QString table()
    {
        QStringList out;
        for (const auto &r : MainConn.fetch(QStringLiteral("select fd_type, name, cap_per, amount, db_acc from para order "
                                                           "by autono"))
                                 .rows) {
            QStringList cells;
            for (const DbValue &v : r)
                cells << (v.isNull() ? QStringLiteral("-") : v.toString());
            out << cells.join(u'|');
        }
        return out.join(u'\n');
    }

    int lookups = 0;
    QString lookupQuery;
};

TEST_F(FrmParaTest, OpensOnTheRowsWithTheirLedgerCodes)
{
    auto w = open();
    LineGrid *g = w->grid();
    ASSERT_EQ(w->cells().rowCount(), 5);
    const char *captions[] = {"Type", "Name", "Capital (%)", "Amount", "A/C Code", "AUTOTRNO"};
    for (int c = 0; c < 6; ++c)
        EXPECT_EQ(g->column(c)->caption(), QString::fromLatin1(captions[c]));
    EXPECT_EQ(g->column(0)->width(), 900);
    EXPECT_EQ(g->column(1)->width(), 2000);
    EXPECT_EQ(g->column(2)->width(), 1200);  // wide enough for its heading
    EXPECT_FALSE(g->column(5)->isVisible());
    EXPECT_EQ(g->cellText(3, 4), QStringLiteral("PL"));
    EXPECT_EQ(g->cellText(4, 0), QStringLiteral("E"));
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Parameter Entry"));

    MainConn.execute(QStringLiteral("DELETE FROM PARA"));
    auto empty = open();
    ASSERT_EQ(empty->cells().rowCount(), 1);
    EXPECT_EQ(empty->cells().value(0, 0).toString(), QString());
}

TEST_F(FrmParaTest, TheCurrentRowsTypeOpensItsCells)
{
    auto w = open();
    LineGrid *g = w->grid();
    g->setCurrentCell(4, 1);  // E
    EXPECT_FALSE(g->column(Para::CapPer)->isLocked());
    EXPECT_TRUE(g->column(Para::Amount)->isLocked());
    EXPECT_TRUE(g->column(Para::Type)->isLocked());
    g->setCurrentCell(3, 1);  // D of a firm: its ledger is fixed
    EXPECT_TRUE(g->column(Para::DbAcc)->isLocked());
    g->setCurrentCell(2, 1);  // C
    EXPECT_FALSE(g->column(Para::Amount)->isLocked());
    EXPECT_TRUE(g->column(Para::DbAcc)->isLocked());
}

// A firm adds a partner with Insert, whose Type takes "e" as "E"; a company cannot.
TEST_F(FrmParaTest, InsertAddsAPartnerOnlyForAFirm)
{
    auto w = open();
    w->grid()->setCurrentCell(4, 1);
    key(Qt::Key_Insert);
    ASSERT_EQ(w->cells().rowCount(), 6);
    EXPECT_EQ(w->grid()->currentRow(), 5);
    w->grid()->setCurrentCell(5, 0);
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("e"));
    key(Qt::Key_Return);
    EXPECT_EQ(w->cells().value(5, 0).toString(), QStringLiteral("E"));
    w.reset();

    CompType = QStringLiteral("Private Limited");
    auto company = open();
    company->grid()->setCurrentCell(4, 1);
    key(Qt::Key_Insert);
    EXPECT_EQ(company->cells().rowCount(), 5);
}

// Save, then Save again: the row the first save inserted is updated, not added twice.
TEST_F(FrmParaTest, ASecondSaveUpdatesTheRowsTheFirstInserted)
{
    auto w = open();
    CellArray &c = addSecondPartner(*w);
    w->save();
    const QString first = table();
    EXPECT_TRUE(first.endsWith(QStringLiteral("E|Partner Two|40.000|-|-"))) << first.toStdString();
    EXPECT_FALSE(c.value(5, Para::AutoNo).toString().isEmpty());
    w->save();
    EXPECT_EQ(table(), first);
    EXPECT_TRUE(messages->shown().empty());
}

// A failure in the middle of the save leaves the table as it was.
TEST_F(FrmParaTest, AFailedSaveChangesNothing)
{
    auto w = open();
    const QString before = table();
    w->cells().setValue(2, Para::Amount, DbValue("5000"));
    w->cells().setValue(4, Para::Name, DbValue("Changed"));
    w->grid()->setCurrentCell(0, 1);
    messages->queueAnswer(Msg::Yes);
    key(Qt::Key_Delete);
    ASSERT_EQ(w->deletedRows().size(), 1);
    int updates = 0;
    MainConn.setBeforeStatementHook([&](const QString &sql) {
        if (sql.startsWith(QLatin1String("UPDATE PARA")) && ++updates == 3)
            throw DbError(DbError::GeneralFailure, QStringLiteral("connection lost"));
    });
    w->save();
    MainConn.setBeforeStatementHook({});
    EXPECT_EQ(table(), before);
    EXPECT_EQ(w->deletedRows().size(), 1);  // still to be deleted at the next save
    ASSERT_FALSE(messages->shown().empty());
    EXPECT_TRUE(messages->shown().back().prompt.contains(QStringLiteral("connection lost")));

    // A text in a number cell is refused before anything is written.
    messages->clear();
    w->cells().setValue(1, Para::Amount, DbValue("12abc"));
    w->save();
    EXPECT_EQ(table(), before);
    ASSERT_EQ(messages->shown().size(), 1u);
    EXPECT_EQ(messages->shown().front().prompt, QStringLiteral("Row 2: Amount must be a number."));
}

// F10 on the A/C Code of an E row picks a ledger; on a C row it does nothing.
TEST_F(FrmParaTest, F10PicksALedgerWhereTheTypeAllows)
{
    MasterDbName = QStringLiteral("vmaster");
    auto w = open();
    w->grid()->setCurrentCell(2, 4);
    key(Qt::Key_F10);
    EXPECT_EQ(lookups, 0);
    w->grid()->setCurrentCell(4, 4);
    key(Qt::Key_F10);
    ASSERT_EQ(lookups, 1);
    EXPECT_EQ(lookupQuery, QStringLiteral("select A.AC_code as AC_Code, A.AC_name as Name , A.autotrno, ct_name as "
                                          "Category from Master as A,vmaster.category as c  where c.autotrno = "
                                          "A.ct_code order by AC_code"));
    EXPECT_EQ(w->cells().value(4, 4).toString(), QStringLiteral("41"));
    EXPECT_EQ(w->grid()->cellText(4, 4), QStringLiteral("CAP1"));
}

// Shares that do not make 100: Save warns and saves, Exit keeps the window open.
TEST_F(FrmParaTest, ExitWaitsForSharesThatMake100)
{
    auto w = open();
    w->cells().setValue(4, Para::CapPer, DbValue("33.33"));
    w->save();
    ASSERT_EQ(messages->shown().size(), 1u);
    EXPECT_EQ(messages->shown().front().prompt, Para::capitalMessage());
    EXPECT_TRUE(table().endsWith(QStringLiteral("E|CAPITAL A/C|33.330|-|0")));
    w->exitClick();
    EXPECT_TRUE(w->isVisible());
    w->cells().setValue(4, Para::CapPer, DbValue("100"));
    w->exitClick();
    EXPECT_FALSE(w->isVisible());
}

// An A/C Code typed as the column shows codes ("PL", "cap2" in another case) is
// stored as its ledger's id and shown by its code; a text that is no ledger's
// code is refused before anything is written, saying to pick the ledger with F10.
TEST_F(FrmParaTest, ATypedLedgerCodeIsTakenAndAnUnknownOneNamesF10)
{
    auto w = open();
    struct Case {
        const char *typed;
        const char *stored;  // the E row's Db_Acc after the save; null: refused
    };
    for (const Case &c : {Case{"PL", "40"}, Case{" cap2 ", "42"}, Case{"NO SUCH", nullptr}}) {
        SCOPED_TRACE(c.typed);
        messages->clear();
        const QString before = table();
        w->cells().setValue(4, Para::DbAcc, DbValue(QString::fromLatin1(c.typed)));
        w->save();
        if (!c.stored) {
            EXPECT_EQ(table(), before);
            ASSERT_EQ(messages->shown().size(), 1u);
            EXPECT_EQ(messages->shown().front().prompt,
                      QStringLiteral("Row 5: A/C Code \"NO SUCH\" is no ledger's code: pick the ledger with F10."));
            continue;
        }
        EXPECT_TRUE(messages->shown().empty()) << messages->shown().front().prompt.toStdString();
        EXPECT_EQ(MainConn.scalar(QStringLiteral("select db_acc from para where fd_type = 'E'")).toString(),
                  QString::fromLatin1(c.stored));
        EXPECT_EQ(w->grid()->column(Para::DbAcc)->valueItems().displayFor(QString::fromLatin1(c.stored)).value_or(QString()),
                  QString::fromLatin1(c.stored) == QLatin1String("40") ? QStringLiteral("PL") : QStringLiteral("CAP2"));
    }
}

// A save whose commit's answer is lost on its way back, as a network drops: the
// rows went in, and the session made again finds that out, so the window goes on
// as after a save and the next Save inserts nothing again. The same with the
// network gone silent at once: it is not known yet, the next Save finds the rows
// stored and says so, and the one after stores nothing twice.
TEST_F(FrmParaTest, ASaveWhoseAnswerIsLostStoresItsRowsOnce)
{
    const ShortNetworkBounds bounds;
    for (const bool away : {false, true}) {
        SCOPED_TRACE(away ? "the network silent after the answer was lost" : "the answer lost");
        MainConn.execute(QStringLiteral("DELETE FROM PARA WHERE NAME = 'Partner Two'"));
        MainConn.execute(QStringLiteral("UPDATE PARA SET CAP_PER = 100 WHERE FD_TYPE = 'E'"));
        RelayedWorkstation through;
        auto w = open();
        addSecondPartner(*w);
        messages->clear();
        through.network().armCommit(TcpRelay::CommitFault::AnswerLost,
                                    away ? TcpRelay::After::Silent : TcpRelay::After::Flowing);
        w->save();
        ASSERT_TRUE(through.network().awaitCommitFault(0));
        if (away) {
            ASSERT_EQ(messages->shown().size(), 1u);
            EXPECT_TRUE(messages->shown().front().prompt.contains(QStringLiteral("is not known yet")))
                << messages->shown().front().prompt.toStdString();
            through.network().pass();
            messages->clear();
            w->save();
            ASSERT_EQ(messages->shown().size(), 1u);
            EXPECT_TRUE(messages->shown().front().prompt.contains(QStringLiteral("have been found saved")))
                << messages->shown().front().prompt.toStdString();
        } else {
            EXPECT_EQ(messages->prompts(),
                      QStringList{QStringLiteral("The connection to the database server was lost as the changes were "
                                                 "being saved. It has been made again, and they were saved.")});
        }
        const QString stored = table();
        EXPECT_EQ(stored.count(QStringLiteral("Partner Two")), 1) << stored.toStdString();
        messages->clear();
        w->save();
        EXPECT_EQ(table().count(QStringLiteral("Partner Two")), 1) << table().toStdString();
        EXPECT_TRUE(messages->shown().empty()) << messages->prompts().join(u'|').toStdString();
    }
}
