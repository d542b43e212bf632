#include "common/DocumentSave.h"
#include "common/Globals.h"
#include "common/ItemRules.h"
#include "common/LedgerRules.h"
#include "platform/db/DbError.h"
#include "tests/support/ServerWaits.h"
#include "tests/support/Workstation.h"
#include "trading/HeaderChecks.h"
#include "trading/QuickItem.h"
#include "trading/VatSalesKinds.h"
#include "trading/PurchaseKinds.h"

#include <exception>
#include <gtest/gtest.h>
#include <optional>
#include <thread>

namespace {

// The ledgers and items the quick frames make, written on the test databases.
class QuickCreationTest : public WorkstationTest {
protected:
    long count(const char *sql) { return MainConn.scalar(QString::fromLatin1(sql)).toLongLong(); }

    // Another workstation makes the code inside its own save while this one's
    // frame saves the same code: this one must wait for the lock and then find
    // the code taken. Answers what this workstation's save threw.
    template <class Mine, class Theirs>
    std::exception_ptr raced(Mine &&mine, Theirs &&theirs)
    {
        Connection other;
        other.open(TestDatabases::instance().yearConnectionString());
        std::optional<DocumentSave> holding;
        holding.emplace(other);
        theirs(*holding, other);
        std::exception_ptr failed;
        std::thread saver([&] {
            try {
                mine();
            } catch (...) {
                failed = std::current_exception();
            }
        });
        // The frame's save stands waiting on the server for the other's lock.
        EXPECT_TRUE(ServerWaits::awaitLockWaiters(other));
        holding->commit();
        holding.reset();
        saver.join();
        return failed;
    }
};

// A party of group 4 from the party box's frame.
HeaderChecks::QuickLedger party(const QString &code, const QString &name)
{
    HeaderChecks::QuickLedger l;
    l.code = code;
    l.name = name;
    l.type = QStringLiteral("R");
    l.groupId = 4;
    return l;
}

QString refusalOf(const std::exception_ptr &failed)
{
    try {
        if (failed)
            std::rethrow_exception(failed);
    } catch (const DocumentRefused &refused) {
        return refused.message();
    } catch (...) {
        return QStringLiteral("another error");
    }
    return QString();
}

}  // namespace

// The VAT windows' ledger: the Tin number into Vat_NO, no address or state;
// quotes and backslashes stored as typed.
TEST_F(QuickCreationTest, TheVatLedgerRow)
{
    HeaderChecks::QuickLedger l = party(QStringLiteral("Q'1\\"), QStringLiteral("D'Souza \"Stores\""));
    l.city = QStringLiteral("Pune");
    l.gstNo = QStringLiteral("TIN'27");
    l.state = QStringLiteral("Maharashtra");
    const long id = HeaderChecks::saveQuickLedger(MainConn, l, VatSalesKinds::invoice().headerKeys.quickFrame);
    ASSERT_GT(id, 0);
    const ResultData row = MainConn.fetch(
        QStringLiteral("select AC_CODE, AC_NAME, FLGTYPE, CT_CODE, Firm_Status, F_CITY, VAT_NO, ifnull(F_ADD1, '-'), "
                       "ifnull(F_STATE, '-'), ifnull(GSTNo, '-') from Master where AutoTrNo = ")
        + QString::number(id));
    ASSERT_EQ(row.rows.size(), 1u);
    const QStringList expected = {QStringLiteral("Q'1\\"), QStringLiteral("D'Souza \"Stores\""), QStringLiteral("R"),
                                  QStringLiteral("4"), QStringLiteral("Company"), QStringLiteral("Pune"),
                                  QStringLiteral("TIN'27"), QStringLiteral("-"), QStringLiteral("-"), QStringLiteral("-")};
    for (int i = 0; i < expected.size(); ++i)
        EXPECT_EQ(row.rows.front()[size_t(i)].toString(), expected[i]) << i;
}

// The item: code and description as typed, the unit and the tax code into the
// kind's column (TAXAUTO for VAT, GSTAuto for GST purchases), STKREQ 1.
TEST_F(QuickCreationTest, TheItemRow)
{
    struct Case {
        const TradingKind *kind;
        const char *code;
        long unit, tax;
        const char *expected;  // TaxAuto, GSTAuto
    } cases[] = {{&VatSalesKinds::invoice(), "N'1", 0, 0, "0/-"},
                 {&VatSalesKinds::invoiceWithTax(), "N2\\", 3, 8, "8/-"},
                 {&PurchaseKinds::purchaseGst(), "N3", 3, 2, "0/2"}};
    // The unit and tax codes they name, stored: the save refuses one that is not.
    MainConn.execute(QStringLiteral("INSERT INTO UnitMast (Autotrno, Code, Name) VALUES (3, 'KG', 'Kilogram')"));
    MainConn.execute(QStringLiteral("INSERT INTO FormMast (Autotrno, Code, Name, ExciseFlg) VALUES (8, 'V8', 'VAT 8', 1), "
                                    "(2, 'G5', 'GST 5', 0)"));
    for (const Case &c : cases) {
        QuickItem::Item item;
        item.code = QString::fromLatin1(c.code);
        item.description = QStringLiteral("It's new");
        item.unitId = c.unit;
        item.taxId = c.tax;
        const long id = QuickItem::save(MainConn, c.kind->quickItem, item);
        const ResultData row = MainConn.fetch(
            QStringLiteral("select ItemCode, ItemDesc, UnitAuto, concat(ifnull(TaxAuto, '-'), '/', ifnull(GSTAuto, '-')), "
                           "STKREQ from ItemMaster where Autotrno = ")
            + QString::number(id));
        ASSERT_EQ(row.rows.size(), 1u) << c.code;
        const auto &r = row.rows.front();
        EXPECT_EQ(r[0].toString(), item.code);
        EXPECT_EQ(r[1].toString(), QStringLiteral("It's new"));
        EXPECT_EQ(r[2].toLongLong(), c.unit);
        EXPECT_EQ(r[3].toString(), QString::fromLatin1(c.expected)) << c.code;
        EXPECT_EQ(r[4].toInt(), 1);
    }
}

// Two workstations making one new ledger code and one new item code at once:
// one row each; the later one waits for the first and is refused with the
// duplicate message.
TEST_F(QuickCreationTest, TwoWorkstationsMakingOneCode)
{
    const HeaderChecks::QuickLedger l = party(QStringLiteral("NEW1"), QStringLiteral("Mine"));
    const QuickLedgerFrame &frame = VatSalesKinds::invoice().headerKeys.quickFrame;
    const std::exception_ptr ledger = raced([&] { HeaderChecks::saveQuickLedger(MainConn, l, frame); },
                                            [&](DocumentSave &save, Connection &other) {
                                                LedgerRules::lockLedgerCodes(save);
                                                other.execute(QStringLiteral(
                                                    "INSERT INTO Master (AC_CODE, AC_NAME) VALUES ('NEW1', 'Theirs')"));
                                            });
    EXPECT_EQ(refusalOf(ledger), LedgerRules::duplicateCodeMessage(QStringLiteral("NEW1"), QStringLiteral("Theirs")));
    EXPECT_EQ(count("select count(*) from Master where AC_CODE = 'NEW1'"), 1);

    QuickItem::Item item;
    item.code = QStringLiteral("ITNEW");
    const std::exception_ptr made = raced([&] { QuickItem::save(MainConn, VatSalesKinds::invoice().quickItem, item); },
                                          [&](DocumentSave &save, Connection &other) {
                                              ItemRules::lockItems(save);
                                              other.execute(QStringLiteral(
                                                  "INSERT INTO ItemMaster (ItemCode, ItemDesc) VALUES ('ITNEW', 'Theirs')"));
                                          });
    EXPECT_EQ(refusalOf(made), ItemRules::DuplicateCodeMessage);
    EXPECT_EQ(count("select count(*) from ItemMaster where ItemCode = 'ITNEW'"), 1);
    EXPECT_EQ(count("select count(*) from ItemMaster where ItemDesc = 'Theirs'"), 1);
}

// A text longer than its column is refused in its own words, whoever fills the
// row, and neither the ledger nor the item is written.
TEST_F(QuickCreationTest, ATextLongerThanItsColumnIsRefused)
{
    QuickItem::Item item;
    item.code = QStringLiteral("L1");
    item.description = QString(400, u'x');
    try {
        QuickItem::save(MainConn, VatSalesKinds::invoice().quickItem, item);
        ADD_FAILURE() << "the long description was written";
    } catch (const DocumentRefused &refused) {
        EXPECT_TRUE(refused.message().startsWith(QStringLiteral("ITEMDESC holds at most"))) << refused.message().toStdString();
    }
    EXPECT_EQ(count("select count(*) from ItemMaster where ItemCode = 'L1'"), 0);

    HeaderChecks::QuickLedger l;
    l.code = QStringLiteral("LONG1");
    l.name = QString(400, u'y');
    l.type = QStringLiteral("O");
    try {
        HeaderChecks::saveQuickLedger(MainConn, l, VatSalesKinds::invoice().headerKeys.quickFrame);
        ADD_FAILURE() << "the long name was written";
    } catch (const DocumentRefused &refused) {
        EXPECT_TRUE(refused.message().startsWith(QStringLiteral("AC_NAME holds at most"))) << refused.message().toStdString();
    }
    EXPECT_EQ(count("select count(*) from Master where Ac_Code = 'LONG1'"), 0);
}

// A statement the server refuses: its error comes back and nothing is kept.
TEST_F(QuickCreationTest, ARefusedItemKeepsNothing)
{
    MainConn.execute(QStringLiteral("ALTER TABLE ItemMaster ADD CONSTRAINT refuse_fail CHECK (ItemDesc <> 'FAIL')"));
    QuickItem::Item item;
    item.code = QStringLiteral("F1");
    item.description = QStringLiteral("FAIL");
    EXPECT_THROW(QuickItem::save(MainConn, VatSalesKinds::invoice().quickItem, item), DbError);
    MainConn.execute(QStringLiteral("ALTER TABLE ItemMaster DROP CONSTRAINT refuse_fail"));
    EXPECT_EQ(count("select count(*) from ItemMaster where ItemCode = 'F1'"), 0);
}
