#include "common/Globals.h"
#include "common/RowEditLock.h"
#include "masters/CompanyMast.h"
#include "masters/FrmBillSr.h"
#include "masters/FrmGroupMaster.h"
#include "masters/FrmLedgerMas.h"
#include "masters/frmConsignee.h"
#include "masters/frmFormMaster.h"
#include "masters/frmFormMasterNew.h"
#include "masters/frmItemMaster.h"
#include "platform/controls/CommandButton.h"
#include "platform/controls/TextBox.h"
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "tests/support/WidgetDriver.h"
#include "tests/support/Workstation.h"

#include <QApplication>
#include <QTest>
#include <gtest/gtest.h>
#include <functional>
#include <memory>
#include <vector>

// The record cycle as every master window runs it, pressed through the buttons and
// keys as an operator would: what the windows' own tests do not each repeat.

namespace {

struct Typed {
    const char *box;
    int index;
    const char *text;
};

// A master window over two rows of its table, and the box that shows the
// record's name.
struct Window {
    const char *name;
    std::function<std::unique_ptr<RecordWindow>()> open;
    Connection *db;
    const char *table, *key, *flag;
    const char *box;
    int index;
    const char *column;
    const char *rows;  // the rows, or none when the table comes with its own
    std::vector<Typed> added;  // what an Add needs typed to be saved
    // What another workstation's postings move on the record (%1 its key), and the
    // column they move; none for a master nothing posts to.
    const char *posting = nullptr;
    const char *posted = nullptr;
};

std::vector<Window> windows()
{
    return {
        {"consignee", [] { return std::make_unique<frmConsignee>(Conn); }, &Conn, "Consignee", "Autotrno",
         "InEdit", "Text", 0, "Name", "INSERT INTO Consignee (Autotrno, Name) VALUES (3, 'A'), (8, 'B')",
         {{"Text", 0, "NEW"}}},
        {"item", [] { return std::make_unique<frmItemMaster>(MainConn); }, &MainConn, "ItemMaster", "Autotrno",
         "InEdit", "txt", 1, "ItemDesc",
         "INSERT INTO ItemMaster (Autotrno, ItemCode, ItemDesc, ClQty, ClValue) VALUES (3, 'A', 'A', 50, 5000), "
         "(8, 'B', 'B', 50, 5000)",
         {{"txt", 0, "NEW"}, {"txt", 1, "NEW"}},
         "update ItemMaster set ClQty = ClQty - 5, ClValue = ClValue - 500 where Autotrno = %1", "ClQty"},
        {"group", [] { return std::make_unique<FrmGroupMaster>(Conn); }, &Conn, "Category", "Autotrno", "InEdit",
         "txt", 1, "Ct_Name", "", {{"txt", 0, "NEW"}, {"txt", 1, "NEW"}}},
        {"ledger", [] { return std::make_unique<FrmLedgerMas>(Conn, MainConn); }, &MainConn, "Master",
         "AutoTrNo", "InEdit", "Text1", 1, "AC_NAME",
         "INSERT INTO Master (AutoTrNo, AC_CODE, AC_NAME, CT_CODE, OP_BAL, CL_BAL) VALUES (3, 'A', 'A', 4, 0, 0), "
         "(8, 'B', 'B', 4, 0, 0)",
         {{"Text1", 0, "NEW"}, {"Text1", 1, "NEW"}, {"Text1", 19, "SUNDRY DEBTORS"}},
         "update Master set CL_BAL = ROUND(CL_BAL + 100, 2) where AutoTrNo = %1", "CL_BAL"},
        {"GST rate", [] { return std::make_unique<frmFormMasterNew>(MainConn); }, &MainConn, "FormMast",
         "AutoTrNo", "InEdit", "txt", 1, "Name",
         "INSERT INTO FormMast (AutoTrNo, Code, Name, TPer1, TPer2, TPer3, ExciseFlg, Party_Autotrno, Party_Autotrno1, "
         "Party_Autotrno2) VALUES (3, 'A', 'A', 9, 9, 18, 0, 2, 2, 2), (8, 'B', 'B', 9, 9, 18, 0, 2, 2, 2)",
         {{"txt", 0, "NEW"}, {"txt", 1, "NEW"}, {"txt", 2, "0"}, {"txt", 3, "0"}, {"txt", 4, "0"}}},
        {"VAT form", [] { return std::make_unique<frmFormMaster>(Conn, MainConn); }, &MainConn, "FormMast",
         "AutoTrNo", "InEdit", "txt", 1, "Name",
         "INSERT INTO FormMast (AutoTrNo, Code, Name, ExciseFlg) VALUES (13, 'VA', 'VA', 1), (18, 'VB', 'VB', 1)",
         {{"txt", 0, "NEW"}, {"txt", 1, "NEW"}}},
        {"bill series", [] { return std::make_unique<FrmBillSr>(Conn, MainConn); }, &MainConn, "billsrno", "id",
         "InEdit", "Text1", 0, "Srno", "INSERT INTO billsrno (id, Srno, LastNo, InEdit) VALUES (3, 'A', 7, 0), (8, 'B', 7, 0)", {},
         "update billsrno set LastNo = LastNo + 1 where id = %1", "LastNo"},
        {"company", [] { return std::make_unique<CompanyMast>(Conn, MainConn, SrvConn); }, &Conn, "mycomp",
         "AutoTrNo", "Editing", "Text1", 0, "Ac_Name",
         "INSERT INTO mycomp (AutoTrNo, Ac_Name) VALUES (3, 'A'), (8, 'B')", {}},
    };
}

class RecordWindowTest : public WorkstationTest {
protected:
    void TearDown() override
    {
        for (const Window &w : windows())
            w.db->setBeforeStatementHook({});
        WorkstationTest::TearDown();
    }
    RecordWindow &open(const Window &c)
    {
        // Rows a window of the test opened before are there already.
        // The ledger the GST rates name (below the ledger window's records): a
        // save refuses a ledger no longer stored.
        if (QLatin1String(c.table) == QLatin1String("FormMast"))
            MainConn.execute(QStringLiteral("INSERT IGNORE INTO Master (AutoTrNo, AC_CODE, AC_NAME, CT_CODE) "
                                            "VALUES (2, 'GST', 'GST A/c', 18)"));
        if (*c.rows)
            c.db->execute(QString::fromLatin1(c.rows).replace(QStringLiteral("INSERT INTO"), QStringLiteral("INSERT IGNORE INTO")));
        window = c.open();
        window->show();
        window->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(window.get()));
        return *window;
    }
    void click(const char *command)
    {
        auto *button = window->find<CommandButton>(QStringLiteral("Cmd") + QLatin1String(command));
        if (!button)
            button = window->find<CommandButton>(QStringLiteral("Btn") + QLatin1String(command));
        ASSERT_TRUE(button) << command;
        QTest::mouseClick(button, Qt::LeftButton);
    }
    void press(Qt::Key key)
    {
        QWidget *focus = QApplication::focusWidget();
        QTest::keyClick(focus && window->isAncestorOf(focus) ? focus : window.get(), key);
    }
    // Another workstation on the window's database.
    static QString databaseOf(const Window &c)
    {
        return c.db == &Conn ? TestDatabases::instance().masterConnectionString()
                             : TestDatabases::instance().yearConnectionString();
    }
    // Types at the end of the record's name box, as an operator adds to it; answers the box's text.
    QString typeIntoName(const Window &c)
    {
        box(c.box, c.index)->setFocus();
        QTest::keyClick(box(c.box, c.index), Qt::Key_End);
        WidgetDriver::typeText(box(c.box, c.index), QStringLiteral("X"));
        return box(c.box, c.index)->text();
    }
    TextBox *box(const char *name, int index) const { return window->find<TextBox>(QString::fromLatin1(name), index); }
    QString stored(const Window &c, long id, const char *column, Connection *on = nullptr)
    {
        return (on ? on : c.db)
            ->scalar(QStringLiteral("SELECT %1 FROM %2 WHERE %3 = %4")
                         .arg(QString::fromLatin1(column), QString::fromLatin1(c.table), QString::fromLatin1(c.key))
                         .arg(id))
            .toString();
    }
    long rows(const Window &c)
    {
        return long(c.db->scalar(QStringLiteral("SELECT COUNT(*) FROM ") + QString::fromLatin1(c.table)).toLongLong());
    }
    // The record's write fails on the server, as it would with the server gone.
    void failWrites(const Window &c)
    {
        // The statement that writes the record's columns: an update, or the insert
        // of a new record written whole in one statement.
        const QString table = QString::fromLatin1(c.table);
        const QString update = QStringLiteral(" Update ") + table + QStringLiteral(" set ");
        const QString insert = QStringLiteral("Insert into ") + table + QStringLiteral(" set ");
        c.db->setBeforeStatementHook([update, insert](const QString &sql) {
            if (sql.startsWith(update) || sql.startsWith(insert))
                throw DbError(DbError::GeneralFailure, QStringLiteral("The server went away."));
        });
    }

    // Save pressed after this workstation's session was cut, nobody having taken
    // the record: the window tells the lost connection once, in a save's words,
    // and saves at the next press; or, where a check of the box being left met
    // the cut and made the connection again on the way to Save, saves at once.
    // Never any other words, never two messages for one press.
    void saveThroughTheCut(const Window &c, const QString &typed)
    {
        RecordWindow &w = *window;
        messages->clear();
        click("Save");
        if (w.state() == RecordWindow::State::Editing) {
            EXPECT_EQ(messages->prompts(), QStringList{SaveAgainIsSafe}) << c.name;
            EXPECT_EQ(box(c.box, c.index)->text(), typed);
            messages->clear();
            click("Save");
        }
        EXPECT_TRUE(messages->prompts().isEmpty()) << messages->prompts().join(u'|').toStdString();
        EXPECT_EQ(w.state(), RecordWindow::State::Browse);
    }
    static inline const QString SaveAgainIsSafe =
        QStringLiteral("The connection to the database server was lost, and what was being saved was not saved. The "
                       "connection has been made again, and pressing Save again is safe.");

    std::unique_ptr<RecordWindow> window;
};

}  // namespace

// A save the server fails: the operator is told once, the edit's row lock is given
// back and the record shown before is shown again as stored; nothing is written.
TEST_F(RecordWindowTest, AFailedSaveGoesBackToTheRecordShownBefore)
{
    std::vector<Window> saved = windows();
    saved.resize(6);  // the bill series and the company keep what was typed (their own tests)
    for (const Window &c : saved) {
        SCOPED_TRACE(c.name);
        RecordWindow &w = open(c);
        const long before = w.shownId();
        const QString name = stored(c, before, c.column);
        const long count = rows(c);

        click("Edit");
        ASSERT_EQ(w.state(), RecordWindow::State::Editing);
        typeIntoName(c);
        failWrites(c);
        messages->clear();
        click("Save");
        c.db->setBeforeStatementHook({});
        ASSERT_EQ(messages->prompts().size(), 1) << messages->prompts().join(u'|').toStdString();
        EXPECT_TRUE(messages->prompts()[0].startsWith(QStringLiteral("Cannot Save Record !!! ")))
            << messages->prompts()[0].toStdString();
        EXPECT_EQ(w.state(), RecordWindow::State::Browse);
        EXPECT_EQ(w.shownId(), before);
        EXPECT_EQ(box(c.box, c.index)->text(), name);
        EXPECT_EQ(stored(c, before, c.column), name);
        EXPECT_EQ(stored(c, before, c.flag), QStringLiteral("0"));

        click("Add");
        ASSERT_EQ(w.state(), RecordWindow::State::Adding);
        for (const Typed &t : c.added)
            WidgetDriver::typeText(box(t.box, t.index), QString::fromLatin1(t.text));
        failWrites(c);
        messages->clear();
        click("Save");
        c.db->setBeforeStatementHook({});
        ASSERT_EQ(messages->prompts().size(), 1) << messages->prompts().join(u'|').toStdString();
        EXPECT_EQ(w.state(), RecordWindow::State::Browse);
        EXPECT_EQ(w.shownId(), before);
        EXPECT_EQ(box(c.box, c.index)->text(), name);
        EXPECT_EQ(rows(c), count);
        window.reset();
    }
}

// This workstation's session cut in the middle of an edit: another workstation
// takes the record over, saves it and lets go (or deletes it). Save here finds
// the connection lost and, made again, the hold lost with it: it is refused at
// once in the refusal's own words, with nothing first about saving again (the
// next press could only be refused too), whether the cut met the window's checks
// or the save's unit of work. What was typed is kept until Cancel; the other
// workstation's record stays.
TEST_F(RecordWindowTest, AnEditWhoseSessionWasCutNeverWritesOverAnotherWorkstations)
{
    for (bool deleted : {false, true}) {
        for (const Window &c : windows()) {
            SCOPED_TRACE(std::string(c.name) + (deleted ? ", deleted meanwhile" : ", saved meanwhile"));
            RecordWindow &w = open(c);
            const long id = w.shownId();
            const QString table = QString::fromLatin1(c.table);
            const QString key = QString::fromLatin1(c.key);
            const QString flag = QString::fromLatin1(c.flag);
            click("Edit");
            ASSERT_EQ(w.state(), RecordWindow::State::Editing);
            const QString typed = typeIntoName(c);

            cutSession(*c.db);
            {
                OtherWorkstation other(databaseOf(c));
                other.hold(table, id, key, flag);
                const QString where = QStringLiteral(" WHERE %1 = %2").arg(key).arg(id);
                const QString change = deleted ? QStringLiteral("DELETE FROM ") + table
                                               : QStringLiteral("UPDATE %1 SET %2 = 'ZZ'").arg(table, QString::fromLatin1(c.column));
                other.connection().execute(change + where);
                RowEditLock::release(other.connection(), table, id, key, flag);
            }
            for (int press = 1; press <= 2; ++press) {
                SCOPED_TRACE(press);
                messages->clear();
                click("Save");
                EXPECT_EQ(messages->prompts(),
                          QStringList{deleted ? RowEditLock::deletedMessage() : RowEditLock::lostMessage()});
                EXPECT_EQ(w.state(), RecordWindow::State::Editing);
                EXPECT_EQ(box(c.box, c.index)->text(), typed);
            }
            // Leaving the name box (where a window writes the name at once) writes
            // nothing over the other workstation's record either.
            box(c.box, c.index)->setFocus();
            press(Qt::Key_Return);
            QCoreApplication::processEvents();
            click("Cancel");
            EXPECT_NE(w.state(), RecordWindow::State::Editing);
            EXPECT_EQ(stored(c, id, c.column), deleted ? QString() : QStringLiteral("ZZ"));
            EXPECT_EQ(stored(c, id, c.flag), deleted ? QString() : QStringLiteral("0"));
            window.reset();
        }
    }
}

// Another workstation holds the record: Edit is refused and leaves that lock; once
// that workstation has stopped, Edit takes the record over at once and starts from
// it as stored meanwhile. Esc leaves the window
// only while no record is entered, so an edit's lock is never left behind.
TEST_F(RecordWindowTest, ARecordHeldElsewhereAndEscWhileEditing)
{
    for (const Window &c : windows()) {
        SCOPED_TRACE(c.name);
        RecordWindow &w = open(c);
        const long id = w.shownId();
        OtherWorkstation holder(databaseOf(c));
        holder.hold(QString::fromLatin1(c.table), id, QString::fromLatin1(c.key), QString::fromLatin1(c.flag));
        c.db->execute(QStringLiteral("UPDATE %1 SET %2 = 'ZZ' WHERE %3 = %4")
                          .arg(QString::fromLatin1(c.table), QString::fromLatin1(c.column), QString::fromLatin1(c.key))
                          .arg(id));
        messages->clear();
        click("Edit");
        EXPECT_EQ(w.state(), RecordWindow::State::Browse);
        EXPECT_EQ(messages->prompts().size(), 1);
        EXPECT_EQ(stored(c, id, c.flag), QStringLiteral("1"));

        // The holder stops in the middle of its edit: its flag, still 1, holds nothing.
        holder.stop();
        click("Edit");
        ASSERT_EQ(w.state(), RecordWindow::State::Editing);
        EXPECT_EQ(box(c.box, c.index)->text(), QStringLiteral("ZZ"));
        EXPECT_EQ(stored(c, id, c.flag), QStringLiteral("1"));
        press(Qt::Key_Escape);
        EXPECT_TRUE(w.isVisible());
        EXPECT_EQ(w.state(), RecordWindow::State::Editing);

        click("Cancel");
        EXPECT_EQ(w.state(), RecordWindow::State::Browse);
        EXPECT_EQ(stored(c, id, c.flag), QStringLiteral("0"));
        messages->queueAnswer(Msg::Yes);  // the consignee master asks first
        press(Qt::Key_Escape);
        EXPECT_FALSE(w.isVisible());
        window.reset();
    }
}

// The first Save after this workstation's session was cut meets the server
// unreachable (restarting, the network down) and is told so; meanwhile another
// workstation takes the record over and writes it, and still has it in Edit.
// This workstation's next Save is refused in plain words and its Cancel clears
// nothing of the other's edit: what the other wrote and its flag stand, and a
// third workstation cannot take it.
TEST_F(RecordWindowTest, AnEditWhoseFirstSaveMetTheServerAwayNeverWritesOverATakeOver)
{
    ServerDoor door;
    for (const Window &c : windows()) {
        for (bool saveAgain : {true, false}) {
            SCOPED_TRACE(std::string(c.name) + (saveAgain ? ", Save again, then Cancel" : ", Cancel"));
            RecordWindow &w = open(c);
            const long id = w.shownId();
            const QString table = QString::fromLatin1(c.table);
            const QString key = QString::fromLatin1(c.key);
            const QString flag = QString::fromLatin1(c.flag);
            click("Edit");
            ASSERT_EQ(w.state(), RecordWindow::State::Editing);
            const QString typed = typeIntoName(c);

            cutSession(*c.db);
            door.shut();
            messages->clear();
            click("Save");
            const QStringList away = messages->prompts();
            ASSERT_FALSE(away.isEmpty());
            for (const QString &told : away)
                EXPECT_TRUE(told.startsWith(QStringLiteral("The connection to the database server was lost"))) << told.toStdString();
            EXPECT_TRUE(away.join(u'|').contains(QStringLiteral("cannot be reached yet"))) << away.join(u'|').toStdString();
            EXPECT_EQ(w.state(), RecordWindow::State::Editing);
            EXPECT_EQ(box(c.box, c.index)->text(), typed);
            door.open();

            OtherWorkstation other(databaseOf(c));
            other.hold(table, id, key, flag);
            other.connection().execute(QStringLiteral("UPDATE %1 SET %2 = 'ZZ' WHERE %3 = %4")
                                           .arg(table, QString::fromLatin1(c.column), key)
                                           .arg(id));
            if (saveAgain) {
                messages->clear();
                click("Save");
                EXPECT_EQ(messages->prompts(), QStringList{RowEditLock::lostMessage()});
                EXPECT_EQ(w.state(), RecordWindow::State::Editing);
                EXPECT_EQ(box(c.box, c.index)->text(), typed);
            }
            messages->clear();
            click("Cancel");
            EXPECT_EQ(w.state(), RecordWindow::State::Browse);
            EXPECT_TRUE(messages->prompts().isEmpty()) << messages->prompts().join(u'|').toStdString();
            EXPECT_EQ(stored(c, id, c.column), QStringLiteral("ZZ"));
            EXPECT_EQ(stored(c, id, c.flag), QStringLiteral("1"));
            OtherWorkstation third(databaseOf(c));
            EXPECT_EQ(RowEditLock::take(third.connection(), table, id, key, flag), RowEditLock::Outcome::HeldElsewhere);
            RowEditLock::release(other.connection(), table, id, key, flag);
            EXPECT_EQ(stored(c, id, c.flag), QStringLiteral("0"));
            window.reset();
        }
    }
}

// This workstation's session cut in the middle of an edit that nobody took
// meanwhile: every window tells the lost connection in the same words, those of
// a save, once for one press (not the words of a step, whichever check of the
// window met the cut, and not twice where a box's check and the save both would),
// and saves what was typed.
TEST_F(RecordWindowTest, ASaveThatMetTheCutIsToldInTheWordsOfASave)
{
    for (const Window &c : windows()) {
        SCOPED_TRACE(c.name);
        RecordWindow &w = open(c);
        const long id = w.shownId();
        click("Edit");
        ASSERT_EQ(w.state(), RecordWindow::State::Editing);
        const QString typed = typeIntoName(c);
        cutSession(*c.db);
        saveThroughTheCut(c, typed);
        EXPECT_EQ(stored(c, id, c.column), typed);
        EXPECT_EQ(stored(c, id, c.flag), QStringLiteral("0"));
        window.reset();
    }
}

// Cancel after this workstation's session was cut in the middle of an edit: the
// edit's hold is given up before its flag is written, so the cut leaves the edit
// left all the same and the record free, its flag read as a stopped
// workstation's. Cancel says so (not that the step was not done and is to be
// tried once more), and another workstation's Edit takes the record over.
TEST_F(RecordWindowTest, ACancelThatMetTheCutLeavesTheRecordFree)
{
    for (const Window &c : windows()) {
        SCOPED_TRACE(c.name);
        RecordWindow &w = open(c);
        const long id = w.shownId();
        click("Edit");
        ASSERT_EQ(w.state(), RecordWindow::State::Editing);
        typeIntoName(c);
        cutSession(*c.db);
        messages->clear();
        click("Cancel");
        EXPECT_EQ(messages->prompts(),
                  QStringList{QStringLiteral("The connection to the database server was lost as the edit was cancelled: "
                                             "nothing of it was saved, and the record is free to be opened for Edit again.")});
        EXPECT_EQ(w.state(), RecordWindow::State::Browse);
        OtherWorkstation other(databaseOf(c));
        const QString table = QString::fromLatin1(c.table), key = QString::fromLatin1(c.key), flag = QString::fromLatin1(c.flag);
        EXPECT_EQ(RowEditLock::take(other.connection(), table, id, key, flag), RowEditLock::Outcome::Taken);
        RowEditLock::release(other.connection(), table, id, key, flag);
        EXPECT_EQ(stored(c, id, c.flag), QStringLiteral("0"));
        window.reset();
    }
}

// A delete whose unit of work met the cut deleted nothing, and says so (not that
// a save was not saved): the record stays, and Delete pressed again deletes it.
TEST_F(RecordWindowTest, ADeleteThatMetTheCutIsToldInTheWordsOfADelete)
{
    for (const Window &c : windows()) {
        SCOPED_TRACE(c.name);
        RecordWindow &w = open(c);
        const long id = w.shownId();
        const long long session = sessionOf(*c.db);
        bool cut = false;
        c.db->setBeforeStatementHook([&cut, session](const QString &sql) {
            if (!cut && sql.trimmed().startsWith(QLatin1String("delete"), Qt::CaseInsensitive)) {
                cut = true;
                killSession(session);
            }
        });
        messages->clear();
        messages->queueAnswer(Msg::Yes);
        click("Delete");
        c.db->setBeforeStatementHook({});
        ASSERT_TRUE(cut) << messages->prompts().join(u'|').toStdString();
        ASSERT_FALSE(messages->prompts().isEmpty());
        EXPECT_EQ(messages->prompts().back(),
                  QStringLiteral("The connection to the database server was lost, so nothing was deleted. It can be "
                                 "deleted again."));
        EXPECT_EQ(w.state(), RecordWindow::State::Browse);
        EXPECT_EQ(stored(c, id, c.key), QString::number(id));
        messages->clear();
        messages->queueAnswer(Msg::Yes);
        click("Delete");
        EXPECT_EQ(stored(c, id, c.key), QString()) << messages->prompts().join(u'|').toStdString();
        window.reset();
    }
}

// Postings by other workstations move a held record's running figures (a
// ledger's closing balance, an item's stock, a series' last number), before this
// workstation's session is cut and after: no take. Save tells the lost connection
// once at most and saves what was typed, the postings kept.
TEST_F(RecordWindowTest, APostingMeanwhileNeverRefusesAnEditsSave)
{
    int posted = 0;
    for (const Window &c : windows()) {
        if (!c.posting)
            continue;
        SCOPED_TRACE(c.name);
        ++posted;
        RecordWindow &w = open(c);
        const long id = w.shownId();
        click("Edit");
        ASSERT_EQ(w.state(), RecordWindow::State::Editing);
        const QString typed = typeIntoName(c);

        OtherWorkstation other(databaseOf(c));
        const QString posting = QString::fromLatin1(c.posting).arg(id);
        other.connection().execute(posting);
        cutSession(*c.db);
        other.connection().execute(posting);
        const QString afterPostings = stored(c, id, c.posted, &other.connection());

        saveThroughTheCut(c, typed);
        EXPECT_EQ(stored(c, id, c.column), typed);
        EXPECT_EQ(stored(c, id, c.flag), QStringLiteral("0"));
        EXPECT_EQ(stored(c, id, c.posted), afterPostings);
        window.reset();
    }
    EXPECT_EQ(posted, 3);
}

// Delete is refused while another live workstation has the record in Edit, in
// Edit's own words, and nothing is asked or deleted; once that workstation has
// stopped, the record is deleted.
TEST_F(RecordWindowTest, DeleteOfARecordAnotherWorkstationHoldsIsRefused)
{
    for (const Window &c : windows()) {
        SCOPED_TRACE(c.name);
        RecordWindow &w = open(c);
        const long id = w.shownId();
        const QString table = QString::fromLatin1(c.table);
        const QString key = QString::fromLatin1(c.key);
        OtherWorkstation holder(databaseOf(c));
        holder.hold(table, id, key, QString::fromLatin1(c.flag));
        messages->clear();
        click("Edit");
        ASSERT_EQ(messages->prompts().size(), 1) << messages->prompts().join(u'|').toStdString();
        const QString editRefusal = messages->prompts()[0];
        messages->clear();
        click("Delete");
        EXPECT_EQ(messages->prompts(), QStringList{editRefusal});
        EXPECT_EQ(w.state(), RecordWindow::State::Browse);
        EXPECT_EQ(stored(c, id, c.key), QString::number(id));
        EXPECT_EQ(stored(c, id, c.flag), QStringLiteral("1"));

        holder.stop();
        messages->clear();
        messages->queueAnswer(Msg::Yes);
        click("Delete");
        EXPECT_EQ(stored(c, id, c.key), QString()) << messages->prompts().join(u'|').toStdString();
        window.reset();
    }
}
