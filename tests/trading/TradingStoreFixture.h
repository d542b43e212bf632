/*
 * Gives the trading store tests a small year of books whose ids and opening figures are fixed, so
 * expected results can be worked out by hand. Before a test runs, its rows are inserted through
 * the main connection. A test then builds an invoice in memory from the helpers, saves it through
 * the store, and reads balances, stock and counts back with plain SQL. Tests that expect nothing
 * to change compare a text snapshot taken before and after.
 */
#pragma once

#include "common/Globals.h"
#include "trading/SalesKinds.h"
#include "trading/TradingStore.h"

#include "tests/support/Workstation.h"
#include "tests/trading/TestInvoices.h"
#include "tests/trading/TradingTestSupport.h"

#include <gtest/gtest.h>

// Ledgers: party P 10, CGST C 5, SGST G 6, sales S 3, cess 9.
inline constexpr long P = 10, C = 5, G = 6, S = 3, Cess = 9;
// Slabs: 2 G18 with C and G; 3 the same with the cess ledger; 4 G18 without an
// SGST ledger; 5 G12 with C and G.
inline constexpr long G18 = 2, G18Cess = 3, G18NoSgst = 4, G12 = 5;
inline constexpr long Item = 1, CessItem = 2;

class TradingStoreTest : public WorkstationTest {
protected:
    // The test workstation's year 2024-25 and its operator.
    YearContext context;

    // Also called directly by a test that loops over cases. The rows have fixed ids, so that test
    // resets the databases before each further call.
    void SetUp() override
    {
        WorkstationTest::SetUp();
        context = YearContext::current();
        seed(MainConn);
    }

    // The ledgers, slabs, items and series the tests key invoices on.
    static void seed(Connection &year)
    {
        year.execute(QStringLiteral(
            "INSERT INTO Master (AutoTrNo, AC_CODE, AC_NAME, OP_BAL, CL_BAL) VALUES (3, 'S', 'Sales', 0, 0), "
            "(5, 'C', 'CGST', 0, 0), (6, 'G', 'SGST', 0, 0), (9, 'CS', 'Cess', 0, 0), (10, 'P', 'Party', 0, 0), "
            "(11, 'Q', 'Party Two', 0, 0)"));
        // The four party columns hold the ledgers by slot: CGST, SGST, an unused one, then cess. A
        // zero slot leaves that tax in sales: on slab 4 a 1062 bill credits CGST 81 and sales 981.
        year.execute(QStringLiteral(
            "INSERT INTO FormMast (AutoTrNo, Code, TPer1, TPer2, TPer3, TPer4, Party_Autotrno, Party_Autotrno1, "
            "Party_Autotrno2, Party_Autotrno3) VALUES (2, 'G18', 9, 9, 18, 0, 5, 6, 0, 0), "
            "(3, 'G18C', 9, 9, 18, 0, 5, 6, 0, 9), (4, 'G18N', 9, 9, 18, 0, 5, 0, 0, 0), "
            "(5, 'G12', 6, 6, 12, 0, 5, 6, 0, 0)"));
        // Stock opens at 50 pieces worth 5000, so selling 10 leaves 40 worth 4000.
        year.execute(QStringLiteral(
            "INSERT INTO ItemMaster (Autotrno, ItemCode, OpQty, OpValue, ClQty, ClValue, TaxRate4, TaxRate5) VALUES "
            "(1, 'IT1', 50, 5000, 50, 5000, 0, 0), (2, 'IT2', 50, 5000, 50, 5000, 1, 0.50)"));
        year.execute(QStringLiteral("INSERT INTO billsrno (id, Srno, LastNo) VALUES (1, 'A', 44)"));
    }

    TestInvoice invoice(const TradingKind &kind, QList<TestLine> lines, const QString &billNo = QStringLiteral("A0045"))
    {
        TestInvoice inv;
        // Only the address is kept, so the kind must outlive the invoice.
        inv.kind = &kind;
        inv.document.billNo = billNo;
        inv.document.billDate = QStringLiteral("01/06/2024");
        inv.document.billType = 1;
        inv.document.partyAuto = P;
        inv.document.acAuto = S;
        inv.document.series = QStringLiteral("A");
        inv.lines = std::move(lines);
        return inv;
    }

    // 10 pieces at 100 less 10% give 900 taxable, plus 81 CGST and 81 SGST: 1062.
    TestInvoice firstExample(const QString &billNo = QStringLiteral("A0045"))
    {
        return invoice(SalesKinds::invoiceGst(),
                       {keyLine(MainConn, SalesKinds::invoiceGst(), Item, G18, "10", "100", "10")}, billNo);
    }

    // Debits are positive and credits negative.
    Decimal balance(long ledger)
    {
        return MainConn.scalar(QStringLiteral("select cl_bal from Master where AutoTrNo = ") + QString::number(ledger))
            .toDecimal();
    }
    Decimal value(const QString &sql) { return MainConn.scalar(sql).toDecimal(); }
    long long count(const QString &table)
    {
        return MainConn.scalar(QStringLiteral("select count(*) from ") + table).toLongLong();
    }
    // Every figure the store may move, as one text to compare before and after.
    QString figures(Connection &year = MainConn)
    {
        // Rows are joined in key order so equal data gives equal text. An empty counter is spelled
        // out because group_concat skips nulls.
        QStringList all;
        for (const char *sql : {"select group_concat(AutoTrNo, ':', cl_bal order by AutoTrNo) from Master",
                                "select group_concat(Autotrno, ':', ClQty, '/', ClValue order by Autotrno) from ItemMaster",
                                "select group_concat(autotrno, ':', bill_amt, '/', rec_amt order by autotrno) from A_Mast",
                                "select group_concat(Srno, ':', ifnull(LastNo, 'null') order by Srno) from billsrno",
                                "select count(*) from Inv_Mast", "select count(*) from Inv_Sub",
                                "select ifnull(sum(InEdit), 0) from Inv_Mast"})
            all << year.scalar(QString::fromLatin1(sql)).toString();
        return all.join(u'|');
    }
};

