#pragma once

#include "common/FormState.h"
#include "common/Globals.h"
#include "common/YearContext.h"
#include "platform/db/Connection.h"
#include "platform/db/SqlText.h"
#include "startup/CompanySet.h"
#include "startup/ParaRules.h"
#include "tests/reports/ClosingChain.h"
#include "tests/support/Workstation.h"
#include "trading/NoteKinds.h"
#include "trading/PurchaseKinds.h"
#include "trading/SalesKinds.h"

#include <QDate>
#include <QMainWindow>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

// The ledgers and masters a year worked through its chain holds (see makeChainYear).
struct ChainYear {
    static constexpr long Item = 1, G18 = 2;
    int capitals = 0, creditors = 0;
    int bank = 0, machine = 0, stock = 0, rent = 0, commission = 0, customer = 0, supplier = 0, cash = 0;
    int sales = 0, purchase = 0;
};

// Company years made and opened on year databases of the test program's own: the
// databases are named with a suffix word no other program uses, the settings
// file lies in a folder of the test's, and the main window stands for the
// program's. Every year database the test lists in `made` is dropped at the end,
// and MainConn is put back on the fixture's year.
class OwnYearsTest : public WorkstationTest {
protected:
    explicit OwnYearsTest(const char *suffixWord) : suffixWord_(QString::fromLatin1(suffixWord)) {}

    void SetUp() override
    {
        WorkstationTest::SetUp();
        savedSuffix = DbSuffix;
        savedIni = IniFile;
        DbSuffix = dbs().masterName().section(u'_', 0, 1) + suffixWord_;
        IniFile = settings.filePath(QStringLiteral("VELMOR.ini"));
        CompanySet::resetRunState();
        TheMainWindow = &mainWindow;
    }
    void TearDown() override
    {
        TheMainWindow = nullptr;
        if (MainConn.databaseName() != dbs().yearName()) {
            MainConn.close();
            MainConn.open(dbs().yearConnectionString());
        }
        for (const QString &db : made)
            SrvConn.execute(QStringLiteral("Drop Database IF EXISTS ") + SqlText::identifier(db));
        DbSuffix = savedSuffix;
        IniFile = savedIni;
        WorkstationTest::TearDown();
    }

    // A year the program made and opened worked as its operator works it, beside
    // the shipped account groups: the operator's groups, ledgers, GST rate, item,
    // bill series and parameters (a firm's two partners at 60 and 40 in place of
    // the share capital), then purchases of 31 and a debit note of 1 at 1,000, a
    // machine bought on credit, a sale of 50 at 1,160 settled by a bank receipt
    // with kasar 500 and TDS 500, bank and cash payments and a commission
    // received, every document saved through the stores. Its trading account
    // gives a gross profit of 25,000; its profit and loss account 18,500.
    static void makeChainYear(const YearContext &context, bool firm, ChainYear &y)
    {
        auto group = [](const char *code, const char *name, int balFlag) {
            Conn.execute(QStringLiteral("INSERT INTO Category (Ct_Code, Ct_Name, BalFlag, Annex) VALUES ('%1', '%2', %3, 0)")
                             .arg(QLatin1String(code), QLatin1String(name))
                             .arg(balFlag));
            return int(Conn.lastInsertId());
        };
        y.creditors = group("SC", "SUNDRY CREDITORS", 5);
        y.capitals = group("CAP", "CAPITAL ACCOUNT", 5);
        const int incomes = group("II", "INDIRECT INCOMES", 4), fixedAssets = group("FA", "FIXED ASSETS", 6);
        const int debtors = 4, purchases = 15, expenses = 24;
        auto ledger = [](const char *code, int group, const char *opening, const char *kind = "", const char *rate = nullptr) {
            MainConn.execute(QStringLiteral("INSERT INTO Master (AC_CODE, AC_NAME, CT_CODE, OP_BAL, CL_BAL, FLGTYPE, "
                                            "DeprecitionReq, DeprecitionRate) VALUES ('%1', '%1', %2, %3, %3, %4, %5, %6)")
                                 .arg(QLatin1String(code))
                                 .arg(group)
                                 .arg(QLatin1String(opening), *kind ? SqlText::quote(QLatin1String(kind)) : QStringLiteral("NULL"),
                                      rate ? QStringLiteral("1") : QStringLiteral("0"),
                                      rate ? QLatin1String(rate) : QLatin1String("NULL")));
            return int(MainConn.lastInsertId());
        };
        auto special = [](const char *code) {
            return MainConn.scalar(QStringLiteral("SELECT AutoTrNo FROM Master WHERE AC_CODE = '%1'").arg(QLatin1String(code)))
                .toInt();
        };
        y.bank = ledger("BANK", fixedAssets, "15000", "B");
        y.machine = ledger("MACHINE", fixedAssets, "20000", "", "10");
        y.stock = ledger("STOCK", purchases, "10000");
        y.rent = ledger("RENT", expenses, "0");
        y.commission = ledger("COMMISSION", incomes, "0");
        y.customer = ledger("CUSTOMER", debtors, "0", "R");
        y.supplier = ledger("SUPPLIER", y.creditors, "0", "P");
        y.cash = context.cashAuto;
        MainConn.execute(QStringLiteral("UPDATE Master SET OP_BAL = 5000, CL_BAL = 5000 WHERE AutoTrNo = %1").arg(y.cash));
        y.sales = special("LS");
        y.purchase = special("LP");
        MainConn.execute(QStringLiteral("INSERT INTO FormMast (AutoTrNo, Code, TPer1, TPer2, TPer3, TPer4, Party_Autotrno, "
                                        "Party_Autotrno1, Party_Autotrno2, Party_Autotrno3) VALUES (%1, 'G18', 9, 9, 18, 0, %2, %3, 0, 0)")
                             .arg(ChainYear::G18)
                             .arg(special("CGST A/C"))
                             .arg(special("SGST A/C")));
        MainConn.execute(QStringLiteral("INSERT INTO ItemMaster (Autotrno, ItemCode, OpQty, OpValue, ClQty, ClValue, TaxRate4, "
                                        "TaxRate5) VALUES (%1, 'IT1', 50, 5000, 50, 5000, 0, 0)")
                             .arg(ChainYear::Item));
        MainConn.execute(QStringLiteral("INSERT INTO billsrno (id, Srno, LastNo) VALUES (1, 'A', 0)"));

        // The parameters as their window keeps them: the opening stock ledger, the
        // closing stock, and a firm's two partners in place of the capital row.
        Para::Rows para = Para::loadRows(MainConn);
        QList<int> deleted;
        for (Para::Row &p : para) {
            const QString type = p[Para::Type].toString();
            if (type == QLatin1String("A"))
                p[Para::DbAcc] = DbValue(y.stock);
            if (type == QLatin1String("B"))
                p[Para::Amount] = DbValue(QStringLiteral("15000"));
            if (type == QLatin1String("E") && firm) {
                p[Para::Name] = DbValue(QStringLiteral("X"));
                p[Para::DbAcc] = DbValue(ledger("X CAPITAL", y.capitals, "-30000"));
                p[Para::CapPer] = DbValue(QStringLiteral("60"));
            }
        }
        if (firm) {
            Para::Row partner(Para::ColumnCount, DbValue());
            partner[Para::Type] = DbValue(QStringLiteral("E"));
            partner[Para::Name] = DbValue(QStringLiteral("Y"));
            partner[Para::DbAcc] = DbValue(ledger("Y CAPITAL", y.capitals, "-20000"));
            partner[Para::CapPer] = DbValue(QStringLiteral("40"));
            para.push_back(partner);
        } else {
            ledger("SHARE CAPITAL", y.capitals, "-50000");
        }
        Para::saveRows(MainConn, para, deleted);

        // The year's documents.
        using ClosingChain::singleLine;
        using ClosingChain::trade;
        using ClosingChain::voucher;
        ASSERT_TRUE(trade(MainConn, context, PurchaseKinds::purchaseGst(), ChainYear::Item, ChainYear::G18, y.supplier,
                          y.purchase, "31", QDate(2024, 5, 10), QString(), QStringLiteral("S/101"))
                        .saved);
        ASSERT_TRUE(trade(MainConn, context, NoteKinds::debitGst(), ChainYear::Item, ChainYear::G18, y.supplier, y.purchase, "1",
                          QDate(2024, 5, 20))
                        .saved);
        voucher(MainConn, context, "MJ", 0,
                {{y.machine, QStringLiteral("10000"), "D"}, {y.supplier, QStringLiteral("10000"), "C"}}, "15/06/2024");
        const TradingStore::Saved sale = trade(MainConn, context, SalesKinds::invoiceGst(), ChainYear::Item, ChainYear::G18,
                                               y.customer, y.sales, "50", QDate(2024, 8, 20), QStringLiteral("A"));
        ASSERT_TRUE(sale.saved);
        voucher(MainConn, context, "BR", y.bank, {{y.customer, QStringLiteral("58000"), "C"}}, "10/09/2024",
                ClosingChain::settle(MainConn, context, sale.id, "500", "500"));
        voucher(MainConn, context, "BP", y.bank,
                {{y.supplier, QStringLiteral("35400"), "D"}, {y.rent, QStringLiteral("4000"), "D"}}, "30/11/2024");
        singleLine(MainConn, context, "frmBP", y.bank, y.supplier, "10000", "2024-12-05");
        voucher(MainConn, context, "CP", y.cash, {{y.rent, QStringLiteral("500"), "D"}}, "10/12/2024");
        singleLine(MainConn, context, "frmCPEntry", y.cash, y.rent, "500", "2024-12-20");
        voucher(MainConn, context, "CR", y.cash, {{y.commission, QStringLiteral("2000"), "C"}}, "15/01/2025");
    }

    QTemporaryDir settings;
    QMainWindow mainWindow;
    QStringList made;

private:
    QString suffixWord_;
    QString savedSuffix;
    QString savedIni;
};
