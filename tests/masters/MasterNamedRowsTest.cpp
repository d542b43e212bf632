// Every master store and every row it writes as an id of another row (a ledger's
// group, an item's unit and tax codes, the ledgers of bill series, document
// types, tax forms, entry types, other taxes and parameters): a row deleted on
// another workstation between its pick and the Save, and an id of no row, are
// refused in words naming the box, nothing stored; a delete that begins while
// the save holds the row waits for it and then finds the row in use.

#include "common/AccountGroups.h"
#include "common/BillSeries.h"
#include "common/DocumentSave.h"
#include "common/DocumentTypes.h"
#include "common/LedgerRules.h"
#include "common/NamedRows.h"
#include "common/QuickLedger.h"
#include "common/StoreSteps.h"
#include "masters/ComMasSave.h"
#include "masters/FrmLedgerMas.h"
#include "masters/TaxFormRules.h"
#include "masters/frmFormMaster.h"
#include "masters/frmFormMasterNew.h"
#include "masters/frmItemMaster.h"
#include "platform/controls/CellArray.h"
#include "platform/controls/Label.h"
#include "platform/controls/TextBox.h"
#include "startup/ParaRules.h"
#include "tests/masters/MasterWindowTest.h"
#include "tests/support/ServerWaits.h"
#include "trading/HeaderChecks.h"
#include "trading/QuickItem.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <thread>

namespace {

// A row a master record names: a ledger's group (the master database), a
// ledger, a unit, a tax form of the VAT period, a GST slab.
enum class Row { Group, Ledger, Unit, TaxForm, GstSlab };

// The row as picked: its id and its code (the stores that take a code).
struct Named {
    // An id of 0 is a row not yet made. Stores differ in whether they take the id or the code, so
    // both travel together.
    long long id = 0;
    QString code;
};

// The four ways a save can meet a missing or vanishing row. The first two run one after the other.
// The last two overlap: in one the delete holds the row and the save has to wait, in the other the
// save holds it and the delete has to wait.
enum class Order { NoRow, DeletedBefore, DeleteOpenAsSaveBegins, SaveOpenAsDeleteBegins };

// Sets up the actors of the race. Saves run on the test's own connections, deletes on those of
// another workstation, and a third party only watches for waiting locks. They have to be separate
// connections, because a connection does not wait for its own locks and could not show the
// conflict.
class MasterNamedRowsTest : public MasterWindowTest {
protected:
    void SetUp() override
    {
        // The base comes first, as the connections below are opened from what dbs() gives.
        MasterWindowTest::SetUp();
        otherMaster.open(dbs().masterConnectionString());
        observer.open(dbs().yearConnectionString());
    }
    void TearDown() override
    {
        // The hook set by the test refers to local variables of the test body, so it is taken off
        // here too, before anything else is closed, in case the body was left early.
        StoreSteps::setHook(MainConn, {});
        otherMaster.close();
        observer.close();
        MasterWindowTest::TearDown();
    }

    // Inserts a fresh row of the asked kind and returns its id and code. The counter makes a new
    // code on each call, such as N1 and then N2, so repeated orders do not collide.
    Named make(Row row)
    {
        const QString code = QStringLiteral("N%1").arg(++made);
        switch (row) {
        case Row::Group:
            Conn.execute(QStringLiteral("INSERT INTO Category (Ct_Code, Ct_Name, BalFlag, Annex) VALUES ('%1', 'Group %1', 1, 0)")
                             .arg(code));
            // The id is read from the connection that did the insert, as the last insert id
            // belongs to one connection. Groups go through Conn, the other kinds through MainConn.
            return {Conn.lastInsertId(), code};
        case Row::Ledger:
            MainConn.execute(QStringLiteral("INSERT INTO Master (AC_CODE, AC_NAME, CT_CODE) VALUES ('%1', 'Ledger %1', 18)")
                                 .arg(code));
            break;
        case Row::Unit:
            MainConn.execute(QStringLiteral("INSERT INTO UnitMast (Code, Name) VALUES ('%1', 'Unit %1')").arg(code));
            break;
        case Row::TaxForm:
        case Row::GstSlab:
            // Tax forms and GST slabs share one table and differ here by ExciseFlg, 1 for the form
            // and 0 for the slab.
            MainConn.execute(QStringLiteral("INSERT INTO FormMast (Code, Name, ExciseFlg) VALUES ('%1', 'Form %1', %2)")
                                 .arg(code)
                                 .arg(row == Row::TaxForm ? 1 : 0));
            break;
        }
        // Reached by the kinds inserted through MainConn. The group has returned its own id above.
        return {MainConn.lastInsertId(), code};
    }

    // Another workstation's delete of the row, as its master window deletes it:
    // true when it was deleted.
    bool remove(Row row, long long id)
    {
        // Calls the same delete rules as the program rather than a bare SQL delete, since those
        // rules decide whether the row is in use and take the locks the test is about.
        switch (row) {
        case Row::Group:
            return AccountGroups::deleteGroup(otherMaster, {dbs().yearName()}, long(id));
        case Row::Ledger:
            return LedgerRules::deleteLedger(other(), dbs().masterName(), CompNo, long(id));
        // The unit has no delete function of its own here: the grid save gets no cells and one id
        // in its list of deleted rows, so all it does is delete.
        case Row::Unit: {
            ComMasSaveInput in;
            in.comTable = QStringLiteral("unitmast");
            CellArray none;
            std::vector<long long> deleted{id};
            return saveComMasRows(other(), in, none, deleted).saved;
        }
        case Row::TaxForm:
        case Row::GstSlab:
            return TaxFormRules::deleteUnused(other(), long(id),
                                              row == Row::TaxForm ? TaxFormRules::Kind::VatForm : TaxFormRules::Kind::GstSlab)
                       .outcome
                   == TaxFormRules::DeleteOutcome::Deleted;
        }
        return false;
    }
    // Must name the connection that remove() uses for the same kind. A transaction opened on
    // another one would not contain the delete, and the delete would be committed at once.
    Connection &connectionOf(Row row) { return row == Row::Group ? otherMaster : other(); }
    // Asks through the test's own connections and not the deleting one, so it sees what is really
    // committed.
    bool stored(Row row, long long id)
    {
        const QString table = row == Row::Group    ? QStringLiteral("Category")
                              : row == Row::Ledger ? QStringLiteral("Master")
                              : row == Row::Unit   ? QStringLiteral("UnitMast")
                                                   : QStringLiteral("FormMast");
        return (row == Row::Group ? Conn : MainConn)
                   .scalar(QStringLiteral("select count(*) from %1 where Autotrno = %2").arg(table).arg(id))
                   .toInt()
               == 1;
    }
    // What a store's table holds (a table's name: its checksum; else the
    // query's answer), to see that a refused save stored nothing.
    static QString contents(const QString &written)
    {
        // A checksum also notices a changed row, which a count would miss. The test for a query is
        // case sensitive, so a query passed here has to begin with a small "select".
        const QString sql = written.startsWith(QLatin1String("select")) ? written : QStringLiteral("checksum table ") + written;
        // CHECKSUM TABLE answers the table's name and then the checksum, and a count has one
        // column, so the last column is right for both.
        return MainConn.fetch(sql).rows.front().back().toString();
    }

    // The grid master's input over a table's query, its cells with one new row.
    ComMasSaveInput grid(const QString &table, const QString &sql, const QStringList &captions, CellArray &cells)
    {
        // The condition is never true, so the answer brings the field descriptions of the query
        // and no rows.
        const ResultData data = MainConn.fetch(sql + QStringLiteral(" where 1 = 0"));
        ComMasSaveInput in;
        in.comTable = table;
        in.comCheckCol = 1;
        in.userId = 1;
        in.now = QDateTime::currentDateTime();
        in.fields = data.fields;
        in.captions = captions;
        in.masterDb = dbs().masterName();
        in.company = CompNo;
        // One entry for each field, none of them a check box. This list and the columns of the
        // cells have to keep the same length as the fields.
        in.checkBoxes.assign(data.fields.size(), false);
        // The first column, the row's id, is left blank by the callers, which makes it a new row.
        // They fill only the columns their case needs.
        cells.resize(1, int(data.fields.size()));
        for (int c = 0; c < cells.columnCount(); ++c)
            cells.setValue(0, c, QString());
        return in;
    }
    // Brings the grid save to the common form of the cases: an empty text when saved, else the
    // words shown. Earlier messages are cleared first so that they cannot be taken for this
    // refusal.
    QString gridSave(const ComMasSaveInput &in, CellArray &cells)
    {
        std::vector<long long> deleted;
        messages->clear();
        return saveComMasRows(MainConn, in, cells, deleted).saved ? QString() : prompts().join(u'|');
    }
    // The windows used here have no common return value, so success is read from the state: a
    // saved window goes back to Browse, a refused one stays in its entry.
    template <typename Window>
    QString windowSave(Window &w)
    {
        messages->clear();
        w.saveClick();
        return w.state() == RecordWindow::State::Browse ? QString() : prompts().join(u'|');
    }
    // The refusal of a store that throws it, or none.
    static QString refusalOf(const std::function<void()> &save)
    {
        // Only a refusal is turned into words. Another exception is passed on, so a failure of a
        // different kind is not mistaken for the expected refusal.
        try {
            save();
        } catch (const DocumentRefused &r) {
            return r.message();
        }
        return QString();
    }

    // The first deletes groups in the master database. The second only looks for waiting locks,
    // and must be idle itself while the others block.
    Connection otherMaster, observer;
    // Counts rows and records alike, so the codes built from it stay distinct over the whole test.
    int made = 0;
};

// One store, the row it names and the box that names it.
struct Case {
    // The save function hides how a store reports a refusal, whether by exception, message box or
    // returned text, so that one loop can judge them all.
    const char *name;
    Row row;
    QString box;                                    // its caption on the window
    QString written;                                // where the store writes: a table, or a query
    std::function<QString(const Named &)> save;     // the refusal's words; empty: saved
    bool windowless = true;                         // saved on any thread
    QString prefix = QString();                     // before the words: the grid's row
};

}  // namespace

// Runs each store of the table through the orders that it can take. Three orders must end in a
// refusal that names the box and leaves the table as it was. The fourth must save, and the other
// workstation's delete must fail.
TEST_F(MasterNamedRowsTest, ARowDeletedOrNeverStoredIsRefusedByItsBox)
{
    MainConn.execute(QStringLiteral("INSERT INTO Master (AutoTrNo, AC_CODE, AC_NAME) VALUES (1, 'SALES', 'Sales A/c')"));
    // An id and a code that no row made here has, for the stores that take the one or the other.
    const Named noRow{987654, QStringLiteral("NOSUCHROW")};
    // For the stores that name a row by its code instead of its id.
    const auto codes = [](const Named &n) { return n.id == 987654 ? QStringLiteral("NOSUCHROW") : n.code; };

    // Sets the group's id label directly, as if the pick had been made earlier, and does not call
    // groupEnter. That would look the name up again, and the save itself would no longer be what
    // finds the row missing.
    const auto ledgerWindow = [this](const Named &group) {
        FrmLedgerMas w(Conn, MainConn);
        w.addClick();
        w.Text1(0)->setText(QStringLiteral("LW%1").arg(++made));
        w.Text1(1)->setText(QStringLiteral("Ledger %1").arg(made));
        w.Text1(19)->setText(QStringLiteral("The group"));
        w.lblGroupAuto->setText(QString::number(group.id));
        return windowSave(w);
    };
    // The box number picks the label that gets the id: 2 for the unit, 5 for the tax code,
    // anything else for the GST code, which the cases pass as 7.
    const auto itemWindow = [this](int box, const Named &row) {
        frmItemMaster w(MainConn);
        w.addClick();
        w.txt(0)->setText(QStringLiteral("IW%1").arg(++made));
        w.txt(1)->setText(QStringLiteral("Item %1").arg(made));
        (box == 2 ? w.lblUnitAuto : box == 5 ? w.lblTaxAuto : w.GSTAuto)->setText(QString::number(row.id));
        return windowSave(w);
    };
    // Only one of the two ids is set, the other stays 0, so a refusal can come only from the row
    // under test.
    const auto quickItem = [this](bool unit, const Named &row) {
        QuickItem::Item item{QStringLiteral("QI%1").arg(++made), QStringLiteral("Quick %1").arg(made), 0, 0};
        (unit ? item.unitId : item.taxId) = long(row.id);
        return refusalOf([&] { QuickItem::save(MainConn, QuickItemFrame{}, item); });
    };
    // Names the ledger by its code, as account or as party, and leaves the other one empty.
    const auto billSeries = [this, codes](bool account, const Named &ledger) {
        BillSeries::Entry e;
        // The reservation comes before the save and is not undone by a refusal. For that reason
        // the bill series cases count only rows with a Srno instead of taking the table's
        // checksum.
        e.id = BillSeries::reserve(MainConn, 101, 1);
        e.series = QStringLiteral("S%1").arg(++made);
        (account ? e.accountCode : e.partyCode) = codes(ledger);
        e.adding = true;
        return refusalOf([&] { BillSeries::save(MainConn, e); });
    };
    // Column 3 is the party and column 4 the account, matching the order of the fields in the
    // query and of the captions below. The star in a caption is not part of the words expected in
    // the refusal.
    const auto entryType = [this](int column, const Named &ledger) {
        CellArray cells;
        const ComMasSaveInput in =
            grid(QStringLiteral("EntryType"), QStringLiteral("Select Autotrno,Srno,Name,PartyAuto,AcAuto From EntryType"),
                 {QString(), QStringLiteral("Sr No"), QStringLiteral("Name"), QStringLiteral("Party Code *"),
                  QStringLiteral("Ac Code *")},
                 cells);
        // Keeps the serial number at two digits, from 10 to 99: a counter of 5 gives 15, one of 89
        // gives 99 and one of 90 starts again at 10.
        cells.setValue(0, 1, QString::number(++made % 90 + 10));
        cells.setValue(0, 2, QStringLiteral("Entry %1").arg(made));
        cells.setValue(0, column, QString::number(ledger.id));
        return gridSave(in, cells);
    };

    // Each entry gives the store, the kind of row, the box expected in the refusal, the table to
    // compare and the save. The false after a save marks the stores that need a window.
    const std::vector<Case> cases = {
        {"Ledger Master", Row::Group, QStringLiteral("Group"), QStringLiteral("Master"), ledgerWindow, false},
        {"the quick ledger", Row::Group, QStringLiteral("Group"), QStringLiteral("Master"),
         [this, codes](const Named &group) {
             // This store finds the group by its code, unlike the ledger window above, which
             // passes an id.
             QuickLedger::Entry e;
             e.code = QStringLiteral("QL%1").arg(++made);
             e.name = QStringLiteral("Quick %1").arg(made);
             e.group = codes(group);
             return refusalOf([&] { QuickLedger::save(MainConn, Conn, e, 0); });
         }},
        {"the trading windows' quick ledger", Row::Group, QStringLiteral("Group"), QStringLiteral("Master"),
         [this](const Named &group) {
             HeaderChecks::QuickLedger l;
             l.code = QStringLiteral("TL%1").arg(++made);
             l.name = QStringLiteral("Party %1").arg(made);
             // Here the group goes in by id, so the store needs the master database's name beside
             // it.
             l.groupId = long(group.id);
             l.masterDb = dbs().masterName();
             return refusalOf([&] { HeaderChecks::saveQuickLedger(MainConn, l, QuickLedgerFrame{}); });
         }},
        {"the Ledger Master grid", Row::Group, QStringLiteral("Group Name"), QStringLiteral("Master"),
         [this](const Named &group) {
             CellArray cells;
             const ComMasSaveInput in = grid(
                 QStringLiteral("Master"),
                 QStringLiteral("Select Autotrno,Ac_Code,Ac_Name,F_City,Ct_Code,Vat_No,CstNo,Op_Bal from Master"),
                 {QString(), QStringLiteral("Ac Code"), QStringLiteral("Ac Name"), QStringLiteral("City "),
                  QStringLiteral("Group Name"), QStringLiteral("Vat No "), QStringLiteral("CstNo"), QStringLiteral("Op Bal")},
                 cells);
             cells.setValue(0, 1, QStringLiteral("GL%1").arg(++made));
             // Column 4 is Ct_Code, the group's id. The code in column 1 is the only other cell
             // filled.
             cells.setValue(0, 4, QString::number(group.id));
             return gridSave(in, cells);
         }},
        {"Item Master's unit", Row::Unit, QStringLiteral("Unit Code"), QStringLiteral("ItemMaster"),
         [itemWindow](const Named &n) { return itemWindow(2, n); }, false},
        {"Item Master's tax code", Row::TaxForm, QStringLiteral("Tax Code"), QStringLiteral("ItemMaster"),
         [itemWindow](const Named &n) { return itemWindow(5, n); }, false},
        {"Item Master's GST code", Row::GstSlab, QStringLiteral("GST Code"), QStringLiteral("ItemMaster"),
         [itemWindow](const Named &n) { return itemWindow(7, n); }, false},
        {"the quick item's unit", Row::Unit, QStringLiteral("Unit Code"), QStringLiteral("ItemMaster"),
         [quickItem](const Named &n) { return quickItem(true, n); }},
        {"the quick item's tax code", Row::TaxForm, QStringLiteral("Tax Code"), QStringLiteral("ItemMaster"),
         [quickItem](const Named &n) { return quickItem(false, n); }},
        {"a bill series' account", Row::Ledger, QStringLiteral("A/c. Code"), QStringLiteral("select count(*) from billsrno where Srno <> ''"),
         [billSeries](const Named &n) { return billSeries(true, n); }},
        {"a bill series' party", Row::Ledger, QStringLiteral("Party Code"), QStringLiteral("select count(*) from billsrno where Srno <> ''"),
         [billSeries](const Named &n) { return billSeries(false, n); }},
        {"a document type's account", Row::Ledger, QStringLiteral("Account Code"), QStringLiteral("DocuMast"),
         [this, codes](const Named &ledger) {
             // The store returns the words itself, empty when saved, so neither a catch nor the
             // message list is needed.
             return DocumentTypes::saveBook(
                 MainConn, {QString(QChar(u'A' + ++made % 26)) + QChar(u'A' + made / 26 % 26), QStringLiteral("Book"),
                            codes(ledger)},
                 QString(), 1);
         }},
        {"GST Rate Master", Row::Ledger, QStringLiteral("CGST Ledger Name"), QStringLiteral("FormMast"),
         [this](const Named &ledger) {
             frmFormMasterNew w(MainConn);
             w.addClick();
             w.txt(0)->setText(QStringLiteral("G%1").arg(++made));
             w.txt(1)->setText(QStringLiteral("GST %1").arg(made));
             for (int box : {2, 3, 4})
                 w.txt(box)->setText(QStringLiteral("9"));
             // All three tax ledgers name the same row, yet the expected words name the first box
             // alone: the save has to stop at the first missing row and not gather a list.
             for (int k : {0, 1, 2})
                 w.AC_Auto(k)->setText(QString::number(ledger.id));
             return windowSave(w);
         },
         false},
        {"the Form Master", Row::Ledger, QStringLiteral("Stax A/C"), QStringLiteral("FormMast"),
         [this](const Named &ledger) {
             frmFormMaster w(Conn, MainConn);
             w.addClick();
             w.txt(0)->setText(QStringLiteral("F%1").arg(++made));
             w.txt(1)->setText(QStringLiteral("Form %1").arg(made));
             w.AC_Auto(0)->setText(QString::number(ledger.id));
             return windowSave(w);
         },
         false},
        {"an entry type's party", Row::Ledger, QStringLiteral("Party Code"), QStringLiteral("EntryType"),
         [entryType](const Named &n) { return entryType(3, n); }},
        {"an entry type's account", Row::Ledger, QStringLiteral("Ac Code"), QStringLiteral("EntryType"),
         [entryType](const Named &n) { return entryType(4, n); }},
        {"an other tax's ledger", Row::Ledger, QStringLiteral("Tax A/C"), QStringLiteral("INVTAX"),
         [this](const Named &ledger) {
             CellArray cells;
             const ComMasSaveInput in =
                 grid(QStringLiteral("INVTAX"), QStringLiteral("SELECT Autotrno,TAXNAME ,party_autotrno FROM INVTAX"),
                      {QString(), QStringLiteral("Tax Name"), QStringLiteral("Tax A/C  *")}, cells);
             cells.setValue(0, 1, QStringLiteral("Tax %1").arg(++made));
             // Column 2 is party_autotrno, the ledger's id.
             cells.setValue(0, 2, QString::number(ledger.id));
             return gridSave(in, cells);
         }},
        {"Para Entry", Row::Ledger, QStringLiteral("A/C Code"), QStringLiteral("PARA"),
         [](const Named &ledger) {
             // The ledger's id is the fifth value of the row. This store puts the row's number
             // before its words, hence the prefix given with this case.
             Para::Rows rows{{DbValue(QStringLiteral("A")), DbValue(QStringLiteral("Opening Stock")), DbValue(),
                              DbValue(QStringLiteral("100")), DbValue(ledger.id), DbValue()}};
             QList<int> deleted;
             return Para::saveRows(MainConn, rows, deleted).message;
         },
         true, QStringLiteral("Row 1: ")},
    };

    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Built from the same function the stores use for their words, so the test fixes which box
        // is named and not the wording.
        const QString refused = c.prefix + NamedRows::notStoredWords(c.box);
        for (Order order : {Order::NoRow, Order::DeletedBefore, Order::DeleteOpenAsSaveBegins, Order::SaveOpenAsDeleteBegins}) {
            // In this order the save runs on a second thread, and Qt widgets may be used only on
            // the main one. The other three orders save on the test's own thread, so the windows
            // take part in them.
            if (order == Order::DeleteOpenAsSaveBegins && !c.windowless)
                continue;
            SCOPED_TRACE(int(order));
            // A fresh row for each order, since the earlier orders may have deleted theirs.
            const Named named = order == Order::NoRow ? noRow : make(c.row);
            // Read anew each time, because several cases write the same table and each of them
            // ends with a save that succeeds.
            const QString before = contents(c.written);
            QString words;
            // Stays empty when no delete was run, which keeps "not tried" apart from "tried and
            // refused".
            std::optional<bool> deleted;
            const auto save = [&] { words = c.save(named); };
            switch (order) {
            case Order::NoRow:
                save();
                break;
            case Order::DeletedBefore:
                deleted = remove(c.row, named.id);
                save();
                break;
            case Order::DeleteOpenAsSaveBegins: {
                // The delete done and not yet committed as the save begins: the
                // save waits for its row and then finds it gone.
                std::optional<DocumentSave> deleting(std::in_place, connectionOf(c.row));
                // Runs inside the transaction opened just above on the same connection, so the row
                // is gone for this connection but still locked for the others.
                deleted = remove(c.row, named.id);
                std::thread saver(save);
                // The commit may come only once the save is really waiting. Without this the
                // delete could be finished before the save starts, which would merely repeat the
                // order before.
                EXPECT_TRUE(ServerWaits::awaitLockWaiters(observer));
                // Ends the wait of the save, which now reads the committed state and finds no row.
                deleting->commit();
                deleting.reset();
                // The words are written by the other thread, and MainConn is in its hands until
                // here. Neither may be touched before the join.
                saver.join();
                break;
            }
            case Order::SaveOpenAsDeleteBegins: {
                // The save holds its rows and is about to write as the other
                // workstation's delete begins, and goes on once that waits.
                std::thread deleter;
                // Called by the store on the saving thread at each of its steps. Only the first
                // WriteHeader counts: the check for a running deleter keeps a store that reports
                // this step again from starting a second delete.
                StoreSteps::setHook(MainConn, [&](StoreStep step) {
                    if (step != StoreStep::WriteHeader || deleter.joinable())
                        return;
                    // Has to be a thread of its own, because the delete blocks on the row held by
                    // the save, and the save goes on only after this hook returns.
                    deleter = std::thread([&] { deleted = remove(c.row, named.id); });
                    EXPECT_TRUE(ServerWaits::awaitLockWaiters(observer));
                });
                save();
                // Taken off before the deleter goes out of scope, since the hook refers to it.
                StoreSteps::setHook(MainConn, {});
                EXPECT_TRUE(deleter.joinable()) << "the save never reached its write";
                // A store that reported no WriteHeader has started no thread, and joining one that
                // was not started would throw.
                if (deleter.joinable())
                    deleter.join();
                break;
            }
            }
            // The save was first, so it must succeed with no words. The delete, let go after the
            // commit, must find the row in use and answer false, leaving both the row and the new
            // record stored.
            if (order == Order::SaveOpenAsDeleteBegins) {
                EXPECT_EQ(words, QString());
                EXPECT_EQ(deleted, std::optional<bool>(false)) << "deleted under the record that names it";
                EXPECT_TRUE(stored(c.row, named.id));
                EXPECT_NE(contents(c.written), before);
                continue;
            }
            // With no row there was nothing to delete. In the other refused orders the delete must
            // have succeeded, or the refusal would prove nothing.
            if (order != Order::NoRow) {
                EXPECT_EQ(deleted, std::optional<bool>(true));
            }
            // The words must match exactly, so a second message or the name of another box fails
            // the case as well.
            EXPECT_EQ(words, refused);
            // A store that wrote its record before checking the row, and did not take it back,
            // would show here even with the right words.
            EXPECT_EQ(contents(c.written), before);
        }
    }
}
