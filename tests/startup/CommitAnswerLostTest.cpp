// Every window that saves, opened through the menu bar by keys, its save's commit
// reaching the server while the answer is lost and the network goes silent at
// once (a link that drops as the commit goes out): the first press says that
// whether it was saved is not known yet; once the network is back, the second
// press says it was found saved and the window goes on as after that save (an
// Add ends on the record added, an Edit on the record as saved, a grid's rows
// read again with their keys); the third press, or any after it, stores nothing
// twice. Only the save's own connection goes through the failing network. Once the
// window is left, nothing of it is held or marked in Edit.
//
// Beside the table: an Add found saved while another workstation added a later
// record meanwhile ends on its own record (also by their own tables, the sale's
// and the ledger's), the window's record count the one the year stores; an Add
// whose Save runs a code box's check first is found out before that check; a
// year "Update Database" has not
// brought up to date, whose commit can never be found out, is told so and asks
// before a second Save; a save of one entry refused for another entry's save
// found saved says that its own was not saved; and an opening window's row
// deleted by its key, found gone in at once, is told as a delete.

#include "common/DocumentSave.h"
#include "common/PendingSave.h"
#include "common/Globals.h"
#include "common/YearContext.h"
#include "platform/controls/LineGrid.h"
#include "platform/db/Connection.h"
#include "platform/db/SqlText.h"
#include "startup/FrmPara.h"
#include "startup/ParaRules.h"
#include "tests/reports/ClosingChain.h"
#include "tests/startup/ByCaption.h"
#include "tests/startup/ByKeys.h"
#include "tests/startup/MenuBarTest.h"
#include "tests/startup/MenuSweep.h"
#include "tests/startup/StoredState.h"
#include "tests/support/TcpRelay.h"
#include "tests/support/Workstation.h"
#include "trading/PurchaseKinds.h"
#include "trading/SalesKinds.h"
#include "vouchers/SingleLineKinds.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QScopeGuard>
#include <QTableView>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

namespace {

using namespace StoredState;
using ByKeys::focusName;
using ByKeys::press;
using ByKeys::toColumn;
using ByKeys::typeKeys;
using WidgetDriver::waitUntil;

// "Do You want to exit ?" and a delete's question answered Yes; every other box
// with its default button. The questions a press asks (a delete's, a clearing's)
// are kept apart from what it tells.
class OperatorAnswers : public ScriptedMessages {
public:
    int messageBox(const QString &prompt, int style, const QString &title) override
    {
        const QString p = prompt.trimmed();
        const bool asked = p.startsWith(QLatin1String("Do You want to exit"))
                           || p.startsWith(QLatin1String("Are you Sure"), Qt::CaseInsensitive)
                           || (p.contains(QLatin1String("Delete"), Qt::CaseInsensitive) && p.endsWith(u'?'));
        if (asked)
            queueAnswer(Msg::Yes);
        if (asked || p.startsWith(QLatin1String("Want to Clear Checked")))
            questions << prompt;
        return ScriptedMessages::messageBox(prompt, style, title);
    }
    void clear()
    {
        ScriptedMessages::clear();
        questions.clear();
    }
    // What the presses since the last clear told, their questions aside.
    QStringList told() const
    {
        QStringList said = prompts();
        for (const QString &q : questions)
            said.removeOne(q);
        return said;
    }
    QStringList questions;
};

// Whether the window's button of that caption ("Save") is shown and can be pressed.
bool canPress(QWidget &window, const char *caption)
{
    QAbstractButton *b = ByCaption::buttonOf(&window, QString::fromLatin1(caption));
    return b && b->isEnabled();
}

// The text of the window's box beside the caption.
QString boxText(QWidget &window, const char *caption)
{
    auto *box = qobject_cast<QLineEdit *>(ByCaption::boxOf(&window, QString::fromLatin1(caption)));
    return box ? box->text().trimmed() : QStringLiteral("<no box %1>").arg(QLatin1String(caption));
}

// After a found save, a window browses again (Save off, Add on) on the record
// saved, whose box (named by `where`) shows the text.
QString browsesShowing(QWidget &window, const char *where, const QString &text, const QString &shown)
{
    if (canPress(window, "Save") || !canPress(window, "Add"))
        return QStringLiteral("still in its entry");
    if (text != shown)
        return QStringLiteral("%1 shows \"%2\", not the record saved \"%3\"").arg(QLatin1String(where), text, shown);
    return QString();
}

// ... the box found by the caption beside it.
QString browsesOn(QWidget &window, const char *caption, const QString &shown)
{
    return browsesShowing(window, caption, boxText(window, caption), shown);
}

// Enter from box to box until the focus reaches the control of that name.
void enterTo(const char *name)
{
    for (int turn = 0; turn < 12 && focusName() != QLatin1String(name); ++turn)
        press(Qt::Key_Return);
    ASSERT_EQ(focusName(), QLatin1String(name));
}

// Each text typed where the focus is, and Enter after it.
void enterEach(std::initializer_list<const char *> texts)
{
    for (const char *text : texts) {
        typeKeys(QString::fromLatin1(text));
        press(Qt::Key_Return);
    }
}

// The text of the window's box of that control name ("txt(4)").
QString namedText(QWidget &window, const char *name)
{
    for (auto *box : window.findChildren<QLineEdit *>())
        if (MenuSweep::nameOf(box) == QLatin1String(name))
            return box->text().trimmed();
    return QStringLiteral("<no box %1>").arg(QLatin1String(name));
}

// ... the box found by its control name (a document window's "txt(4)").
QString documentShown(QWidget &window, const char *name, const QString &shown)
{
    return browsesShowing(window, name, namedText(window, name), shown);
}

// The record count a browsing window shows beside the caption ("Total Records: "),
// against the count the year stores.
QString countShown(QWidget &window, const QString &caption, const QString &countSql)
{
    auto *label = window.findChild<QLabel *>(QStringLiteral("LblREcNo"));
    const QString stored = caption + MainConn.scalar(countSql).toString();
    if (!label || label->text() != stored)
        return QStringLiteral("the count shows \"%1\" where the year holds \"%2\"")
            .arg(label ? label->text() : QStringLiteral("<no count>"), stored);
    return QString();
}

// An opening window's grid after a found Insert: the row keyed and the row the
// Insert added, read again.
QString gridRows(QWidget &window, int rows)
{
    auto *grid = window.findChild<LineGrid *>();
    if (!grid || grid->model()->rowCount() != rows)
        return QStringLiteral("%1 rows shown, not %2").arg(grid ? grid->model()->rowCount() : -1).arg(rows);
    return QString();
}

// Para Entry after a found save: its rows read again, each with its key.
QString paraKeys(QWidget &window)
{
    auto *para = qobject_cast<FrmPara *>(&window);
    if (!para)
        return QStringLiteral("no Para Entry");
    for (int row = 0; row < para->cells().rowCount(); ++row)
        if (para->cells().value(row, Para::AutoNo).toString().trimmed().isEmpty())
            return QStringLiteral("row %1 shown without its key").arg(row + 1);
    return QString();
}

// One window's save: the steps up to it, the press that saves, and what the
// window shows once that save was found saved (a fault, or nothing).
struct Round {
    const char *entry;
    const char *what;
    Connection *through;  // the connection the save runs on
    std::function<void(QWidget &)> begin;
    std::function<QString(QWidget &)> after;
    std::function<void(QWidget &)> save = [](QWidget &w) {
        ByCaption::toFront(w);
        press(Qt::Key_S, Qt::AltModifier);
    };
    // The window's way out: Esc, or its Exit by Alt and the letter.
    Qt::Key exit = Qt::Key_Escape;
    // A third press of a delete deletes the next record: not pressed.
    bool pressedAgain = true;
    // The press once the network is back, where it is not the save again (a
    // Cancel, which finds the save out as well): empty, the save.
    std::function<void(QWidget &)> next = nullptr;
    // What another workstation does while the network is away (adds a record of
    // its own), or nothing.
    std::function<void()> meanwhile = nullptr;
};

class CommitAnswerLostTest : public MenuBarTest {
protected:
    void SetUp() override
    {
        MenuBarTest::SetUp();
        answers = std::make_shared<OperatorAnswers>();
        messages = answers;
        installMessageSink(answers);
        tradingMasters();
        if (ledgerId("JV A/C") == 0)
            ledger("JV A/C", "JV ACCOUNT", 18, "O");
        bank = ledger("SBI", "State Bank", 22, "B");
        customer = ledger("C001", "Mehta Stores", 4, "R");
        const int supplier = ledger("S001", "Patel Suppliers", 4, "P");
        // The supplier's opening balance that an opening bill makes up.
        MainConn.execute(
            QStringLiteral("UPDATE Master SET OP_BAL = -2500, CL_BAL = -2500 WHERE AutoTrNo = %1").arg(supplier));
        // The parameters of a firm of one partner.
        MainConn.execute(QStringLiteral("INSERT INTO PARA (FD_TYPE, NAME, DB_ACC, CAP_PER) VALUES ('A', 'OPENING STOCK', 0, "
                                        "NULL), ('B', 'CLOSING STOCK', 0, NULL), ('C', 'Trading Profit', 0, NULL), "
                                        "('D', 'P & L', 0, NULL), ('E', 'Partner One', 0, 100)"));
        savedType = CompType;
        CompType = QStringLiteral("Partnership Firm");
        const YearContext context = YearContext::current();
        ClosingChain::trade(MainConn, context, SalesKinds::invoiceGst(), 1, 2, customer, ledgerId("LS"), "2",
                            QDate(2024, 8, 20), QStringLiteral("A"));
        ClosingChain::singleLine(MainConn, context, "frmBR", bank, customer, "500", "2024-09-10");
        ClosingChain::voucher(MainConn, context, "BR", bank, {{customer, QStringLiteral("400"), "C"}}, "10/06/2024");
        showMainWindow();
    }
    void TearDown() override
    {
        CompType = savedType;
        MenuBarTest::TearDown();
    }

    void run(const Round &r)
    {
        SCOPED_TRACE(std::string(r.entry) + ": " + r.what);
        const ShortNetworkBounds bounds;
        RelayedWorkstation through(*r.through);
        TcpRelay &network = through.network();
        const auto marked = editMarks();
        answers->clear();
        const bool opened = openByKeys(r.entry, [&](QWidget &w) {
            const auto left = qScopeGuard([&] { leave(w, r.exit); });
            r.begin(w);
            if (testing::Test::HasFatalFailure())
                return;
            EXPECT_EQ(answers->told(), QStringList()) << "before the save";
            answers->clear();
            const auto before = tableSums();

            network.armCommit(TcpRelay::CommitFault::AnswerLost, TcpRelay::After::Silent);
            r.save(w);
            EXPECT_TRUE(network.awaitCommitFault(0)) << "the save sent no commit";
            EXPECT_EQ(answers->told().size(), 1) << answers->told().join(u'|').toStdString();
            EXPECT_TRUE(answers->told().value(0).contains(QLatin1String("is not known yet")))
                << answers->told().join(u'|').toStdString();
            EXPECT_FALSE(changed(before, tableSums()).isEmpty()) << "the save's commit went in, yet nothing changed";
            if (r.meanwhile)
                r.meanwhile();
            const auto stored = tableSums();

            network.pass();
            answers->clear();
            (r.next ? r.next : r.save)(w);
            EXPECT_EQ(answers->told().size(), 1) << answers->told().join(u'|').toStdString();
            EXPECT_TRUE(answers->told().value(0).contains(QLatin1String("have been found saved")))
                << answers->told().join(u'|').toStdString();
            EXPECT_EQ(r.after(w), QString());
            EXPECT_EQ(changed(stored, tableSums()), QStringList()) << "the second press stored it again";

            if (r.pressedAgain && w.isVisible()) {
                answers->clear();
                r.save(w);
                EXPECT_EQ(changed(stored, tableSums()), QStringList()) << "the third press stored it again";
                for (const QString &said : answers->told())
                    EXPECT_FALSE(said.contains(QLatin1String("connection"))) << said.toStdString();
            }
        }, LeftOpen::Fails);
        EXPECT_TRUE(opened);
        nothingLeftHeld(marked);
    }

    // The window left by its way out: Esc, or its Exit by Alt and the letter.
    static void leave(QWidget &w, Qt::Key exit = Qt::Key_Escape)
    {
        ByCaption::toFront(w);
        press(exit, exit == Qt::Key_Escape ? Qt::NoModifier : Qt::AltModifier);
        waitUntil([&w] { return !w.isVisible(); }, 2000);
    }
    // Once the window was left: nothing of it marked in Edit or held.
    static void nothingLeftHeld(const std::map<QString, long long> &marked)
    {
        EXPECT_EQ(risen(marked, editMarks()), QStringList()) << "marked in Edit once the window was left";
        EXPECT_EQ(rowsHeldBy({sessionOf(MainConn), sessionOf(Conn)}), QStringList()) << "held once the window was left";
    }

    std::shared_ptr<OperatorAnswers> answers;
    int bank = 0, customer = 0;
    QString savedType;
};

// Types into the cell of the grid's first row under the heading (a click on it,
// the keys), leaving it in its edit.
void typeCell(QWidget &window, const char *gridName, const char *heading, const char *text)
{
    auto *grid = window.findChild<QTableView *>(QLatin1String(gridName));
    ASSERT_NE(grid, nullptr) << gridName;
    QModelIndex cell;
    for (int c = 0; c < grid->model()->columnCount() && !cell.isValid(); ++c)
        if (!grid->isColumnHidden(c)
            && grid->model()->headerData(c, Qt::Horizontal).toString().trimmed() == QLatin1String(heading))
            cell = grid->model()->index(0, c);
    ASSERT_TRUE(cell.isValid()) << heading;
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(cell).center());
    for (const char c : QByteArray(text))
        QTest::keyClick(QApplication::focusWidget(), c);
}

// Types each cell of the grid's first row, found by its column's heading: a click
// on it, the keys, Enter.
void typeCells(QWidget &window, const char *gridName, std::initializer_list<std::pair<const char *, const char *>> cells)
{
    for (const auto &[heading, text] : cells) {
        typeCell(window, gridName, heading, text);
        if (testing::Test::HasFatalFailure())
            return;
        press(Qt::Key_Return);
    }
}

// A new GST sale keyed as an operator keys it: Add, the account and party, one
// line of T01; answers the bill number Add proposed.
QString keySale(QWidget &w)
{
    using namespace ByCaption;
    click(w, QStringLiteral("Add"));
    const QString billNo = boxText(w, "Bill No");
    type(w, QStringLiteral("Ac Code"), QStringLiteral("LS"));
    type(w, QStringLiteral("Party Code"), QStringLiteral("C001"));
    typeCells(w, "TDB1", {{"Item Code *", "T01"}, {"Qty", "3"}, {"Rate", "500"}});
    return billNo;
}

// A new bank receipt from Mehta Stores of the amount, keyed by keys.
void keyBankReceipt(QWidget &w, const char *amount)
{
    ByCaption::toFront(w);
    press(Qt::Key_A, Qt::AltModifier);
    // The year's one bank comes proposed.
    EXPECT_EQ(namedText(w, "txt(1)"), QStringLiteral("State Bank"));
    enterTo("txt(3)");
    ByCaption::pickWith(QApplication::focusWidget(), Qt::Key_Return, QStringLiteral("Mehta Stores"));
    enterTo("txt(4)");
    typeKeys(QString::fromLatin1(amount));
}


// A new Multi Transaction Entry journal by keys: rent due, 500 from C001 to S001.
void keyRentJournal(QWidget &w)
{
    auto *lines = w.findChild<LineGrid *>(QStringLiteral("TDB1"));
    ASSERT_NE(lines, nullptr);
    ByCaption::toFront(w);
    press(Qt::Key_A, Qt::AltModifier);
    enterTo("Text1(0)");
    enterEach({"MJ", "15052024"});
    enterTo("Text1(4)");
    enterEach({"Rent due"});
    ASSERT_EQ(focusName(), QStringLiteral("TDB1"));
    enterEach({"C001"});
    toColumn(lines, 3);
    enterEach({"500", "D"});
    press(Qt::Key_Insert);
    toColumn(lines, 1);
    enterEach({"S001"});
    toColumn(lines, 3);
    enterEach({"500"});
}

// The year as a copy made before "Update Database" brought it up to date: its
// mark table put aside until the guard ends. The tables looked at are read
// first, while the year still has it.
auto yearWithoutMarks()
{
    MainConn.execute(QStringLiteral("RENAME TABLE UnitMark TO UnitMarkAside"));
    return qScopeGuard([] {
        TestDatabases &dbs = TestDatabases::instance();
        dbs.server().execute(QStringLiteral("RENAME TABLE %1.UnitMarkAside TO %1.UnitMark")
                                 .arg(SqlText::identifier(dbs.yearName())));
    });
}

// A record window's Edit: the box of the caption typed over; found saved, the
// window browses on the record as saved.
Round editRound(const char *entry, const char *what, Connection *through, const char *caption, const char *text)
{
    return {entry, what, through,
            [caption, text](QWidget &w) {
                ByCaption::click(w, QStringLiteral("Edit"));
                ByCaption::type(w, QString::fromLatin1(caption), QString::fromLatin1(text));
            },
            [caption, text](QWidget &w) { return browsesOn(w, caption, QString::fromLatin1(text)); }};
}

// An opening window's round: the owner's code and its first row's cells keyed
// (each written as it is accepted), then a row added by Insert; the grid shows
// both once the Insert was found saved, and Exit is E&xit.
Round openingRound(const char *entry, const char *what, const char *owner, std::vector<const char *> cells)
{
    return {entry, what, &MainConn,
            [owner, cells](QWidget &w) {
                enterTo("TAC_Code");
                enterEach({owner});
                auto *grid = w.findChild<LineGrid *>();
                ASSERT_TRUE(grid && focusName() == grid->objectName()) << focusName().toStdString();
                for (const char *cell : cells)
                    enterEach({cell});
            },
            [](QWidget &w) { return gridRows(w, 2); },
            [](QWidget &w) {
                ByCaption::toFront(w);
                press(Qt::Key_Insert);
            },
            Qt::Key_X};
}

}  // namespace

TEST_F(CommitAnswerLostTest, EveryWindowThatSavesStoresOnceAndGoesOnAsAfterTheSave)
{
    using namespace ByCaption;
    // The bill number Add proposed to the sale.
    const auto billNo = std::make_shared<QString>();
    // Read before any network goes away: another workstation's sale names it.
    const int sales = ledgerId("LS");
    const auto defaultSave = Round().save;
    // The reconciliation: the bank taken up and its first receipt cleared; once
    // saved, the list of banks again.
    const auto clearAReceipt = [](QWidget &) {
        enterTo("MaskEdBox1");
        enterEach({"30062024", "2"});
        ASSERT_EQ(focusName(), QStringLiteral("DataGrid1"));
        press(Qt::Key_F5);
        ASSERT_EQ(focusName(), QStringLiteral("TDBGrid1"));
        press(Qt::Key_Return);
    };
    const auto backAtTheBanks = [](QWidget &) {
        return focusName() == QLatin1String("DataGrid1") ? QString()
                                                          : QStringLiteral("the bank still open, at ") + focusName();
    };
    const Round rounds[] = {
        {"groupmast", "a new group", &Conn,
         [](QWidget &w) {
             click(w, QStringLiteral("Add"));
             type(w, QStringLiteral("Group Code"), QStringLiteral("BANK"));
             type(w, QStringLiteral("Group Name"), QStringLiteral("BANK ACCOUNTS"));
             choose(w, QStringLiteral("Group Related To ?"), QStringLiteral("06 - Balance Sheet Assets"));
         },
         [](QWidget &w) { return browsesOn(w, "Group Code", QStringLiteral("BANK")); }},
        {"ledgermast", "a new ledger", &MainConn,
         [](QWidget &w) {
             click(w, QStringLiteral("Add"));
             type(w, QStringLiteral("Party Code"), QStringLiteral("C002"));
             type(w, QStringLiteral("Party Name"), QStringLiteral("Gupta Traders"));
             pickWithF10(boxOf(&w, QStringLiteral("Group (F10)")), QStringLiteral("SUNDRY DEBTORS"));
             type(w, QStringLiteral("(B)ank/(C)ash/(R)eceivable/(P)ayabal/C(O)mmon"), QStringLiteral("R"));
         },
         [](QWidget &w) { return browsesOn(w, "Party Code", QStringLiteral("C002")); }},
        editRound("ledgermast", "a ledger edited", &MainConn, "Party Name", "Gupta Traders Pvt"),
        // Before the second bill series, so that Add asks for none.
        {"mnuGSTSalesEntry", "a new GST sale", &MainConn,
         [billNo](QWidget &w) { *billNo = keySale(w); },
         [billNo](QWidget &w) { return browsesOn(w, "Bill No", *billNo); }},
        // Another workstation adds a sale while the network is away: found saved,
        // the window ends on its own and counts what the year stores.
        {"mnuGSTSalesEntry", "a new GST sale while another workstation adds one", &MainConn,
         [billNo](QWidget &w) { *billNo = keySale(w); },
         [billNo](QWidget &w) {
             const QString on = browsesOn(w, "Bill No", *billNo);
             return on.isEmpty() ? countShown(w, QStringLiteral("Total Records: "),
                                              QStringLiteral("SELECT COUNT(*) FROM Inv_Mast WHERE EntryMode = 1"))
                                 : on;
         },
         defaultSave, Qt::Key_Escape, true, nullptr,
         [this, sales] {
             OtherWorkstation other;
             other.connection().execute(QStringLiteral("INSERT INTO Inv_Mast (BillNo, BillDate, EntryMode, BillType, "
                                                       "PartyAuto, AcAuto, InEdit) VALUES ('OTH1', '2024-08-22', 1, 1, "
                                                       "%1, %2, 0)")
                                            .arg(customer)
                                            .arg(sales));
         }},
        editRound("mnuItemMasetr", "an item edited", &MainConn, "Item Name", "Steel Tumbler Large"),
        {"mnubillSr", "a new bill series", &MainConn,
         [](QWidget &w) {
             click(w, QStringLiteral("Add"));
             type(w, QStringLiteral("Bill Series Entry"), QStringLiteral("B"));
         },
         [](QWidget &w) { return browsesOn(w, "Bill Series Entry", QStringLiteral("B")); }},
        {"mnuBKRecEntry", "a new bank receipt", &MainConn,
         [](QWidget &w) { keyBankReceipt(w, "750"); },
         [](QWidget &w) { return documentShown(w, "txt(4)", QStringLiteral("750.00")); }},
        {"tranmnu", "a new journal", &MainConn,
         keyRentJournal,
         [](QWidget &w) { return documentShown(w, "Text1(4)", QStringLiteral("Rent due")); }},
        openingRound("mnuopeningbill1", "a new opening bill row", "S001", {"01032024", "OB1", "2500", "Y", "30"}),
        openingRound("mnuunclearedbank1", "a new uncleared bank row", "SBI", {"05032024", "100201", "3000", "BR", "C001"}),
        {"mnubnkreconsunclr", "a bank receipt cleared", &MainConn,
         clearAReceipt, backAtTheBanks},
        {"mnubnkreconsunclr", "a bank receipt cleared, then Cancel", &MainConn,
         clearAReceipt, backAtTheBanks,
         defaultSave, Qt::Key_Escape, false,
         [](QWidget &w) {
             ByCaption::toFront(w);
             press(Qt::Key_C, Qt::AltModifier);
         }},
        {"paraentmnu", "a partner added", &MainConn,
         [](QWidget &w) {
             auto *grid = w.findChild<LineGrid *>(QStringLiteral("TDBGrid1"));
             ASSERT_NE(grid, nullptr);
             ASSERT_EQ(focusName(), QStringLiteral("TDBGrid1"));
             while (grid->currentRow() < 4)
                 press(Qt::Key_Down);
             toColumn(grid, 2);
             enterEach({"60"});
             press(Qt::Key_Insert);
             ASSERT_EQ(grid->currentRow(), 5);
             toColumn(grid, 0);
             enterEach({"E", "Partner Two", "40"});
         },
         [](QWidget &w) { return paraKeys(w); }, defaultSave, Qt::Key_X},
        editRound("mnucompanymasters", "the company edited", &Conn, "Company Name", "Shree Ganesh Traders Pvt"),
        {"groupmast", "a group deleted", &Conn,
         [](QWidget &w) { ASSERT_EQ(boxText(w, "Group Code"), QStringLiteral("BANK")); },
         [](QWidget &w) {
             const QString shown = boxText(w, "Group Code");
             return shown == QLatin1String("BANK") ? QStringLiteral("the group deleted still shown") : QString();
         },
         [](QWidget &w) {
             ByCaption::toFront(w);
             press(Qt::Key_D, Qt::AltModifier);
         },
         Qt::Key_Escape, false},
        // Another workstation adds a record of the same kind while the network
        // is away, its key after the one the window's Add took: found saved, the
        // window ends on its own record, never on the newest.
        {"groupmast", "a new group while another workstation adds one", &Conn,
         [](QWidget &w) {
             click(w, QStringLiteral("Add"));
             type(w, QStringLiteral("Group Code"), QStringLiteral("BANK"));
             type(w, QStringLiteral("Group Name"), QStringLiteral("BANK ACCOUNTS"));
             choose(w, QStringLiteral("Group Related To ?"), QStringLiteral("06 - Balance Sheet Assets"));
         },
         [](QWidget &w) { return browsesOn(w, "Group Code", QStringLiteral("BANK")); }, defaultSave, Qt::Key_Escape,
         true, nullptr,
         [] {
             OtherWorkstation other(TestDatabases::instance().masterConnectionString());
             other.connection().execute(QStringLiteral("INSERT INTO Category (Ct_Code, Ct_Name, BalFlag, InEdit) VALUES "
                                                       "('OTHR', 'OTHER ACCOUNTS', 6, 0)"));
         }},
        {"mnuBKRecEntry", "a new bank receipt while another workstation adds one", &MainConn,
         [](QWidget &w) { keyBankReceipt(w, "640"); },
         [](QWidget &w) {
             const QString on = documentShown(w, "txt(4)", QStringLiteral("640.00"));
             return on.isEmpty() ? countShown(w, QStringLiteral("Total Record: "),
                                              SingleLineKinds::byWindow(QStringLiteral("frmBR"))->countQuery())
                                 : on;
         },
         defaultSave, Qt::Key_Escape,
         true, nullptr,
         [this] {
             OtherWorkstation other;
             ClosingChain::singleLine(other.connection(), YearContext::current(), "frmBR", bank, customer, "300",
                                      "2024-09-12");
         }},
    };
    for (const Round &r : rounds)
        run(r);
}

// The Adds whose stores leave the record they added as their mark's note, another
// workstation adding a record of the same kind while the network is away: found
// saved, each window ends on its own record, never on the newest.
TEST_F(CommitAnswerLostTest, AnAddFoundSavedEndsOnItsOwnRecordWhateverAnotherAdded)
{
    using namespace ByCaption;
    const auto billNo = std::make_shared<QString>();
    const auto defaultSave = Round().save;
    // Read before the network goes: the other workstation's sale posts to it.
    const int localSale = ledgerId("LS");
    const Round rounds[] = {
        // The trading store leaves the document it added as its mark's note (a
        // purchase's save is the sale's), whatever another workstation adds.
        {"mnuGSTSalesEntry", "a new GST sale while another workstation adds one", &MainConn,
         [billNo](QWidget &w) { *billNo = keySale(w); },
         [billNo](QWidget &w) { return browsesOn(w, "Bill No", *billNo); }, defaultSave, Qt::Key_Escape, true, nullptr,
         [this, localSale] {
             OtherWorkstation other;
             ClosingChain::trade(other.connection(), YearContext::current(), SalesKinds::invoiceGst(), 1, 2, customer,
                                 localSale, "1", QDate(2024, 8, 23), QStringLiteral("A"));
         }},
        // The ledger leaves the record it added as its mark's note, whatever
        // another workstation adds meanwhile.
        {"ledgermast", "a new ledger while another workstation adds one", &MainConn,
         [](QWidget &w) {
             click(w, QStringLiteral("Add"));
             type(w, QStringLiteral("Party Code"), QStringLiteral("C011"));
             type(w, QStringLiteral("Party Name"), QStringLiteral("Verma Brothers"));
             pickWithF10(boxOf(&w, QStringLiteral("Group (F10)")), QStringLiteral("SUNDRY DEBTORS"));
             type(w, QStringLiteral("(B)ank/(C)ash/(R)eceivable/(P)ayabal/C(O)mmon"), QStringLiteral("R"));
         },
         [](QWidget &w) { return browsesOn(w, "Party Code", QStringLiteral("C011")); }, defaultSave, Qt::Key_Escape, true,
         nullptr,
         [] {
             OtherWorkstation other;
             other.connection().execute(QStringLiteral("INSERT INTO Master (AC_CODE, AC_NAME, CT_CODE, OP_BAL, CL_BAL, "
                                                       "FLGTYPE) VALUES ('C012', 'OTHER PARTY', 4, 0, 0, 'R')"));
         }},
    };
    for (const Round &r : rounds)
        run(r);
}

// An Add whose Save runs a code box's check on the way (the focus left in the
// box, Save clicked): found saved, the press finds its save out before the check,
// which would find the record the save stored and refuse its code as another's.
// One message, the found words, and the window on the record added.
TEST_F(CommitAnswerLostTest, AnAddFoundSavedIsFoundOutBeforeItsCodeBoxIsChecked)
{
    using namespace ByCaption;
    // Save clicked with the focus first put in a code box, so that the box's check
    // runs on the way to Save (the item code "given to another record" found
    // among the stored): found saved, the press finds its save out before any
    // check, one message. A window that went on from the found save at the
    // box's check has no Save to press.
    const auto fromBox = [](const char *caption) {
        return [caption](QWidget &w) {
            ByCaption::toFront(w);
            QWidget *box = boxOf(&w, QString::fromLatin1(caption));
            ASSERT_NE(box, nullptr) << caption;
            if (box->isEnabled())
                QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(5, box->height() / 2));
            if (canPress(w, "Save"))
                click(w, QStringLiteral("Save"));
        };
    };
    const Round rounds[] = {
        {"mnuItemMasetr", "a new item, Save clicked from its code box", &MainConn,
         [](QWidget &w) {
             click(w, QStringLiteral("Add"));
             type(w, QStringLiteral("Item Code"), QStringLiteral("T09"));
             type(w, QStringLiteral("Item Name"), QStringLiteral("Steel Plate"));
         },
         [](QWidget &w) { return browsesOn(w, "Item Code", QStringLiteral("T09")); }, fromBox("Item Code")},
        {"ledgermast", "a new ledger, Save clicked from its code box", &MainConn,
         [](QWidget &w) {
             click(w, QStringLiteral("Add"));
             type(w, QStringLiteral("Party Code"), QStringLiteral("C009"));
             type(w, QStringLiteral("Party Name"), QStringLiteral("Sharma Agencies"));
             pickWithF10(boxOf(&w, QStringLiteral("Group (F10)")), QStringLiteral("SUNDRY DEBTORS"));
             type(w, QStringLiteral("(B)ank/(C)ash/(R)eceivable/(P)ayabal/C(O)mmon"), QStringLiteral("R"));
         },
         [](QWidget &w) { return browsesOn(w, "Party Code", QStringLiteral("C009")); }, fromBox("Party Code")},
    };
    for (const Round &r : rounds)
        run(r);
}

// A year "Update Database" has not brought up to date has no mark table, so a
// commit whose answer is lost can never be found out: the save says that it may
// or may not have gone in and to look, never that nothing is saved twice. The
// next Save asks before it may store the entry a second time, No unless the
// operator says Yes, and the entry stays as typed; Cancel leaves it without a
// question.
TEST_F(CommitAnswerLostTest, AYearWithoutMarksSaysItMayHaveGoneInAndAsksBeforeSavingAgain)
{
    // The tables looked at are read while the year has its mark table.
    tableSums();
    const auto putBack = yearWithoutMarks();
    const ShortNetworkBounds bounds;
    RelayedWorkstation through(MainConn);
    TcpRelay &network = through.network();
    const auto marked = editMarks();
    answers->clear();
    const bool opened = openByKeys("mnuBKRecEntry", [&](QWidget &w) {
        keyBankReceipt(w, "750");
        EXPECT_EQ(answers->told(), QStringList()) << "before the save";
        answers->clear();
        const auto before = tableSums();

        network.armCommit(TcpRelay::CommitFault::AnswerLost, TcpRelay::After::Silent);
        ByCaption::toFront(w);
        press(Qt::Key_S, Qt::AltModifier);
        EXPECT_TRUE(network.awaitCommitFault(0)) << "the save sent no commit";
        ASSERT_EQ(answers->told().size(), 1) << answers->told().join(u'|').toStdString();
        const QString told = answers->told().value(0);
        EXPECT_TRUE(told.contains(QLatin1String("may or may not have gone in"))) << told.toStdString();
        EXPECT_TRUE(told.contains(QLatin1String("Look at what is stored"))) << told.toStdString();
        EXPECT_FALSE(told.contains(QLatin1String("nothing is saved twice"))) << told.toStdString();
        const auto stored = tableSums();
        EXPECT_FALSE(changed(before, stored).isEmpty()) << "the save's commit went in, yet nothing changed";

        // Back: Save asks, and its default stores nothing; the receipt stays as typed.
        network.pass();
        answers->clear();
        ByCaption::toFront(w);
        press(Qt::Key_S, Qt::AltModifier);
        EXPECT_EQ(changed(stored, tableSums()), QStringList()) << "the second press stored it again unasked";
        ASSERT_EQ(answers->shown().size(), 1u) << answers->prompts().join(u'|').toStdString();
        const ShownMessage asked = answers->shown().front();
        EXPECT_TRUE(asked.prompt.contains(QLatin1String("may or may not have gone in"))) << asked.prompt.toStdString();
        EXPECT_EQ(asked.buttons(), int(Msg::YesNo));
        EXPECT_EQ(asked.answer, int(Msg::No));
        EXPECT_TRUE(canPress(w, "Save")) << "the entry was left";
        EXPECT_EQ(namedText(w, "txt(4)"), QStringLiteral("750")) << "what was typed was lost";

        // Cancel ends the entry without the question.
        answers->clear();
        ByCaption::click(w, QStringLiteral("Cancel"));
        for (const QString &said : answers->prompts())
            EXPECT_FALSE(said.contains(QLatin1String("may or may not"))) << said.toStdString();
        EXPECT_FALSE(canPress(w, "Save")) << "Cancel left the entry open";
        EXPECT_EQ(changed(stored, tableSums()), QStringList()) << "Cancel stored something";
        leave(w);
    }, LeftOpen::Fails);
    EXPECT_TRUE(opened);
    nothingLeftHeld(marked);
}

// The same year, a new Multi Transaction Entry journal, whose Add reserved its
// voucher number: its save's commit answer lost, the Yes to saving it again meets
// that number stored already, the save before having gone in, and says so, in
// words of its own, never the server's; nothing is stored twice.
TEST_F(CommitAnswerLostTest, AYearWithoutMarksTellsAJournalsYesThatItIsStoredAlready)
{
    tableSums();
    const auto putBack = yearWithoutMarks();
    const ShortNetworkBounds bounds;
    RelayedWorkstation through(MainConn);
    TcpRelay &network = through.network();
    const auto marked = editMarks();
    answers->clear();
    const bool opened = openByKeys("tranmnu", [&](QWidget &w) {
        keyRentJournal(w);
        if (testing::Test::HasFatalFailure())
            return;
        EXPECT_EQ(answers->told(), QStringList()) << "before the save";
        answers->clear();

        network.armCommit(TcpRelay::CommitFault::AnswerLost, TcpRelay::After::Silent);
        ByCaption::toFront(w);
        press(Qt::Key_S, Qt::AltModifier);
        EXPECT_TRUE(network.awaitCommitFault(0)) << "the save sent no commit";
        ASSERT_EQ(answers->told().size(), 1) << answers->told().join(u'|').toStdString();
        const auto stored = tableSums();

        network.pass();
        answers->clear();
        answers->queueAnswer(Msg::Yes);
        ByCaption::toFront(w);
        press(Qt::Key_S, Qt::AltModifier);
        ASSERT_GE(answers->prompts().size(), 1);
        EXPECT_TRUE(answers->prompts().front().contains(QLatin1String("Save them again now?")))
            << answers->prompts().join(u'|').toStdString();
        EXPECT_EQ(answers->prompts().mid(1), QStringList{storedAlreadyWords()});
        EXPECT_EQ(changed(stored, tableSums()), QStringList()) << "the Yes stored it again";
        ByCaption::click(w, QStringLiteral("Cancel"));
        leave(w);
    }, LeftOpen::Fails);
    EXPECT_TRUE(opened);
    nothingLeftHeld(marked);
}

// The same year, an Add in each window that adds on it (its store leaves the
// record it adds as its unit's note): its save's commit answer lost, the save
// is told as never to be found out; the Yes to saving it again finds the record
// that save added stored, says that it is stored already, one message beside
// the question, and the window goes on as after the save, on that record,
// storing nothing twice. Where Save runs a code box's check on the way (the
// item's code), the question comes before the check, which would refuse the
// code as another record's.
TEST_F(CommitAnswerLostTest, AYearWithoutMarksTellsAnAddsYesThatItIsStoredAlready)
{
    using namespace ByCaption;
    const auto billNo = std::make_shared<QString>();
    const auto fromCodeBox = [](QWidget &w) {
        ByCaption::toFront(w);
        QWidget *box = boxOf(&w, QStringLiteral("Item Code"));
        ASSERT_NE(box, nullptr);
        if (box->isEnabled())
            QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(5, box->height() / 2));
        if (canPress(w, "Save"))
            click(w, QStringLiteral("Save"));
    };
    const Round rounds[] = {
        {"ledgermast", "a new ledger", &MainConn,
         [](QWidget &w) {
             click(w, QStringLiteral("Add"));
             type(w, QStringLiteral("Party Code"), QStringLiteral("C021"));
             type(w, QStringLiteral("Party Name"), QStringLiteral("Joshi Traders"));
             pickWithF10(boxOf(&w, QStringLiteral("Group (F10)")), QStringLiteral("SUNDRY DEBTORS"));
             type(w, QStringLiteral("(B)ank/(C)ash/(R)eceivable/(P)ayabal/C(O)mmon"), QStringLiteral("R"));
         },
         [](QWidget &w) { return browsesOn(w, "Party Code", QStringLiteral("C021")); }},
        {"mnuItemMasetr", "a new item, Save clicked from its code box", &MainConn,
         [](QWidget &w) {
             click(w, QStringLiteral("Add"));
             type(w, QStringLiteral("Item Code"), QStringLiteral("T21"));
             type(w, QStringLiteral("Item Name"), QStringLiteral("Steel Bowl"));
         },
         [](QWidget &w) { return browsesOn(w, "Item Code", QStringLiteral("T21")); }, fromCodeBox},
        {"mnuGSTSalesEntry", "a new GST sale", &MainConn, [billNo](QWidget &w) { *billNo = keySale(w); },
         [billNo](QWidget &w) { return browsesOn(w, "Bill No", *billNo); }},
        {"mnuBKRecEntry", "a new bank receipt", &MainConn, [](QWidget &w) { keyBankReceipt(w, "650"); },
         [](QWidget &w) { return documentShown(w, "txt(4)", QStringLiteral("650.00")); }},
    };
    tableSums();
    const auto putBack = yearWithoutMarks();
    for (const Round &r : rounds) {
        SCOPED_TRACE(std::string(r.entry) + ": " + r.what);
        const ShortNetworkBounds bounds;
        RelayedWorkstation through(*r.through);
        TcpRelay &network = through.network();
        const auto marked = editMarks();
        answers->clear();
        const bool opened = openByKeys(r.entry, [&](QWidget &w) {
            const auto left = qScopeGuard([&] { leave(w, r.exit); });
            r.begin(w);
            if (testing::Test::HasFatalFailure())
                return;
            answers->clear();
            network.armCommit(TcpRelay::CommitFault::AnswerLost, TcpRelay::After::Silent);
            r.save(w);
            EXPECT_TRUE(network.awaitCommitFault(0)) << "the save sent no commit";
            ASSERT_EQ(answers->told().size(), 1) << answers->told().join(u'|').toStdString();
            EXPECT_TRUE(answers->told().value(0).contains(QLatin1String("cannot be found out")))
                << answers->told().value(0).toStdString();
            const auto stored = tableSums();

            network.pass();
            answers->clear();
            answers->queueAnswer(Msg::Yes);
            r.save(w);
            EXPECT_EQ(answers->prompts(), (QStringList{PendingSave::saveAgainQuestion(), PendingSave::foundStoredWords()}));
            EXPECT_EQ(r.after(w), QString());
            EXPECT_EQ(changed(stored, tableSums()), QStringList()) << "the Yes stored it again";
        }, LeftOpen::Fails);
        EXPECT_TRUE(opened);
        nothingLeftHeld(marked);
    }
}

// Two entries of one workstation on one connection: a purchase's edit whose
// commit's answer was lost, and then, the network back, a new item made from its
// grid (the item frame's OK, a save of its own). The item's save is refused for
// the purchase found saved, and says that the item was not saved; OK again saves
// it once. The purchase's next Save goes on as after its save, on the purchase
// as saved, without telling again that it was found saved, and stores nothing.
TEST_F(CommitAnswerLostTest, AnotherEntrysSaveFoundSavedTellsThisOneNotSaved)
{
    const TradingStore::Saved bought =
        ClosingChain::trade(MainConn, YearContext::current(), PurchaseKinds::purchaseGst(), 1, 2, ledgerId("S001"),
                            ledgerId("LP"), "2", QDate(2024, 8, 21), {}, QStringLiteral("S/1"));
    ASSERT_TRUE(bought.saved) << messages->prompts().join(u'|').toStdString();
    const ShortNetworkBounds bounds;
    RelayedWorkstation through(MainConn);
    TcpRelay &network = through.network();
    const auto marked = editMarks();
    answers->clear();
    const auto items = [](const char *code) {
        return TestDatabases::instance()
            .server()
            .scalar(QStringLiteral("SELECT COUNT(*) FROM %1.ItemMaster WHERE ItemCode = '%2'")
                        .arg(SqlText::identifier(TestDatabases::instance().yearName()), QLatin1String(code)))
            .toInt();
    };
    const bool opened = openByKeys("mnuGSTPuyrchaseEnt", [&](QWidget &w) {
        // The voucher number of the purchase shown.
        const QString billNo = namedText(w, "txt(0)");
        ASSERT_FALSE(billNo.isEmpty());
        ByCaption::toFront(w);
        press(Qt::Key_E, Qt::AltModifier);
        ASSERT_TRUE(canPress(w, "Save")) << "Edit did not open the purchase " << billNo.toStdString() << ": "
                                         << answers->prompts().join(u'|').toStdString();
        typeCells(w, "TDB1", {{"Qty", "3"}});
        if (testing::Test::HasFatalFailure())
            return;
        answers->clear();
        network.armCommit(TcpRelay::CommitFault::AnswerLost, TcpRelay::After::Silent);
        ByCaption::toFront(w);
        press(Qt::Key_S, Qt::AltModifier);
        EXPECT_TRUE(network.awaitCommitFault(0)) << "the purchase sent no commit";
        ASSERT_EQ(answers->told().size(), 1) << answers->told().join(u'|').toStdString();
        EXPECT_TRUE(answers->told().value(0).contains(QLatin1String("is not known yet")));
        network.pass();

        // The line's item code typed over with one no item has, the item list
        // (F10) left by Esc, and a new item asked for: the item frame.
        answers->clear();
        answers->queueAnswer(Msg::Yes);
        typeCell(w, "TDB1", "Item Code *", "T02");
        if (testing::Test::HasFatalFailure())
            return;
        auto listed = std::make_shared<bool>(false);
        WidgetDriver::inNextModal([listed](QWidget *list) {
            *listed = true;
            waitUntil([list] { return list->isActiveWindow(); });
            for (int turn = 0; turn < 2 && list->isVisible(); ++turn) {
                QWidget *focus = QApplication::focusWidget();
                QTest::keyClick(focus && focus->window() == list ? focus : list, Qt::Key_Escape);
                waitUntil([list] { return !list->isVisible(); }, 1000);
            }
            if (list->isVisible()) {
                ADD_FAILURE() << "Esc left the item list open";
                if (auto *dialog = qobject_cast<QDialog *>(list))
                    dialog->reject();
            }
        });
        press(Qt::Key_F10);
        EXPECT_TRUE(waitUntil([listed] { return *listed; })) << "F10 listed no items";
        ASSERT_TRUE(waitUntil([] { return focusName() == QLatin1String("Text1(6)"); }))
            << "no item frame: " << answers->prompts().join(u'|').toStdString() << " at " << focusName().toStdString();
        press(Qt::Key_Return);
        enterTo("Text1(7)");
        enterEach({"Steel Glass", "NOS"});
        const auto okPressed = [&w] {
            auto *ok = w.findChild<QAbstractButton *>(QStringLiteral("Command1"));
            ASSERT_TRUE(ok && ok->isVisible());
            QTest::mouseClick(ok, Qt::LeftButton);
        };
        answers->clear();
        okPressed();
        if (testing::Test::HasFatalFailure())
            return;
        ASSERT_EQ(answers->told().size(), 1) << answers->told().join(u'|').toStdString();
        const QString refused = answers->told().value(0);
        EXPECT_TRUE(refused.contains(QLatin1String("What you were saving here was not saved: please save it again")))
            << refused.toStdString();
        EXPECT_EQ(items("T02"), 0);
        answers->clear();
        okPressed();
        if (testing::Test::HasFatalFailure())
            return;
        EXPECT_EQ(answers->told(), QStringList());
        EXPECT_EQ(items("T02"), 1);
        const auto stored = tableSums();

        // The purchase's next Save: on the purchase as saved, said once already.
        answers->clear();
        ByCaption::toFront(w);
        press(Qt::Key_S, Qt::AltModifier);
        EXPECT_EQ(answers->told(), QStringList()) << "told again";
        EXPECT_EQ(documentShown(w, "txt(0)", billNo), QString());
        EXPECT_EQ(changed(stored, tableSums()), QStringList()) << "the purchase's next Save stored it again";
        EXPECT_EQ(items("T02"), 1);
        leave(w);
    }, LeftOpen::Fails);
    EXPECT_TRUE(opened);
    nothingLeftHeld(marked);
}

// An opening window's row deleted by its key, the delete's commit answered with
// nothing while the network flows: found gone in at once, it is told once in a
// delete's words and the grid shows the row gone.
TEST_F(CommitAnswerLostTest, AnOpeningRowsDeleteFoundAtOnceIsToldAsADelete)
{
    struct Case {
        const char *entry;
        const char *owner;
        std::vector<const char *> cells;
    } cases[] = {
        {"mnuopeningbill1", "S001", {"01032024", "OB1", "2500", "Y", "30"}},
        {"mnuunclearedbank1", "SBI", {"05032024", "100201", "3000", "BR", "C001"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.entry);
        const ShortNetworkBounds bounds;
        RelayedWorkstation through(MainConn);
        TcpRelay &network = through.network();
        const auto marked = editMarks();
        const auto before = tableSums();
        answers->clear();
        const bool opened = openByKeys(c.entry, [&](QWidget &w) {
            const auto left = qScopeGuard([&] { leave(w, Qt::Key_X); });
            enterTo("TAC_Code");
            enterEach({c.owner});
            auto *grid = w.findChild<LineGrid *>();
            ASSERT_TRUE(grid && focusName() == grid->objectName()) << focusName().toStdString();
            for (const char *cell : c.cells)
                enterEach({cell});
            ASSERT_EQ(gridRows(w, 1), QString());
            const auto keyed = tableSums();
            ASSERT_FALSE(changed(before, keyed).isEmpty()) << "the row keyed was not written";
            EXPECT_EQ(answers->told(), QStringList()) << "before the delete";
            answers->clear();

            network.armCommit(TcpRelay::CommitFault::AnswerLost);
            grid->setFocus();
            press(Qt::Key_Delete);
            EXPECT_TRUE(network.awaitCommitFault(0)) << "the delete sent no commit";
            EXPECT_EQ(answers->questions.size(), 1) << "the delete was not asked";
            EXPECT_EQ(answers->told(), QStringList{FoundAtOnce::deletedWords()});
            EXPECT_EQ(gridRows(w, 0), QString());
        }, LeftOpen::Fails);
        EXPECT_TRUE(opened);
        EXPECT_EQ(changed(before, tableSums()), QStringList()) << "the row deleted is still stored";
        nothingLeftHeld(marked);
    }
}
