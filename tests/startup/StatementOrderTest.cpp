// The profit and loss account and the balance sheet stand on the year's current
// figures whatever was viewed before them. Over a year the program made and
// opened, its documents saved through the stores: the next year's statements
// viewed first right after each set of the year end's options, a document saved
// after the last trading account, and "PLA/C" given a group; every order of
// viewing gives the same statements and leaves the same results, journals and
// balances. Last, the balance sheet opened first through the menu bar by keys.

#include "common/BalanceCheck.h"
#include "common/Globals.h"
#include "common/LedgerRules.h"
#include "common/RecordValues.h"
#include "common/YearContext.h"
#include "common/YearDatabase.h"
#include "maintenance/YearEndRun.h"
#include "platform/controls/CommandButton.h"
#include "platform/db/SqlText.h"
#include "reports/ReportOpener.h"
#include "reports/final/FinalRep.h"
#include "reports/final/FinalRepRules.h"
#include "reports/final/FinalStatementBuilder.h"
#include "reports/final/ProfitLossRun.h"
#include "startup/CompanySet.h"
#include "startup/CompanyYearOpening.h"
#include "startup/ParaRules.h"
#include "tests/reports/ClosingChain.h"
#include "tests/startup/MenuBarTest.h"
#include "tests/startup/OwnYearsTest.h"
#include "tests/support/Printers.h"
#include "tests/support/Workstation.h"
#include "trading/NoteKinds.h"
#include "trading/PurchaseKinds.h"
#include "trading/SalesKinds.h"

#include <QMainWindow>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <array>
#include <map>
#include <tuple>

namespace {

// The statement the work tables hold, as the viewer reads it: each column's lines,
// "D|rec|code|name|amount" and "C|...".
QStringList shownLines()
{
    return rowTexts(Conn, QStringLiteral("SELECT 'D', rec_no, ac_code, ac_name, Debit FROM TempDebit UNION ALL "
                                         "SELECT 'C', rec_no, ac_code, ac_name, credit FROM TempCredit ORDER BY 1 DESC, 2, 3, 4"));
}

Decimal columnTotal(const char *table, const char *column)
{
    return Conn.scalar(QStringLiteral("SELECT IFNULL(SUM(%1), 0) FROM %2").arg(QLatin1String(column), QLatin1String(table)))
        .toDecimal();
}

// What the runs leave in the open year: the parameters, the closing journals but
// for their voucher numbers, and every ledger's balance.
QStringList books()
{
    QStringList b = rowTexts(MainConn, QStringLiteral("SELECT fd_Type, Name, Amount, Db_Acc FROM PARA ORDER BY fd_Type, AUTONO"));
    b << rowTexts(MainConn, QStringLiteral("SELECT autotrno, db_acc, amount, tr_des FROM mast_tra WHERE MID(autotrno, 3, 3) "
                                           "IN ('P&L', 'DEP') ORDER BY autotrno"));
    b << rowTexts(MainConn, QStringLiteral("SELECT mauto, code, crdb, amount FROM mast_trm WHERE MID(autotrno, 3, 3) "
                                           "IN ('P&L', 'DEP') ORDER BY mauto"));
    b << rowTexts(MainConn, QStringLiteral("SELECT AC_CODE, OP_BAL, CL_BAL FROM Master ORDER BY AC_CODE"));
    return b;
}

// Opening company years on year databases of this test program's own.
class StatementOrderTest : public OwnYearsTest {
protected:
    StatementOrderTest() : OwnYearsTest("_so") {}
    void SetUp() override
    {
        OwnYearsTest::SetUp();
        Conn.execute(QStringLiteral("Truncate TempDebit; Truncate TempCredit; Truncate TempRec"));
    }

    // The closing year 2024 of a company or a partnership firm, made and opened as
    // the chooser makes and opens a year, with the shipped account groups: the
    // operator's masters and parameters, then a year's purchases, a debit note,
    // a sale settled with kasar and TDS, bank and cash vouchers, all saved
    // through the stores; closed as its operator closes it, by the trading
    // account, the profit and loss account and the balance sheet in that order.
    void makeClosingYear(bool isFirm)
    {
        company = isFirm ? 12 : 11;
        Conn.execute(QStringLiteral("insert into mycomp (AutoTrNo, Ac_Name, Ac_Type, KapatStyle, TdsStyle) values (%1, "
                                    "'ORDER TRADERS', '%2', 'B', 'B')")
                         .arg(company)
                         .arg(isFirm ? QStringLiteral("Partnership Firm") : QStringLiteral("Private Limited")));
        made << yearDatabaseName(company, 2024, DbSuffix) << yearDatabaseName(company, 2025, DbSuffix);
        closingRow = Create_Year_Database(Conn, SrvConn, company, 2024, dbs().yearName(), DbSuffix);
        QString failure;
        ASSERT_TRUE(openCompanyYear(closingRow, &failure)) << failure.toStdString();
        closingContext = YearContext::current();
        const YearContext &context = closingContext;

        ChainYear y;
        ASSERT_NO_FATAL_FAILURE(makeChainYear(context, isFirm, y));
        capitals = y.capitals;
        supplier = y.supplier;
        buyer = y.customer;
        sales = y.sales;
        purchase = y.purchase;
        ASSERT_EQ(MainConn.scalar(QStringLiteral("SELECT SUM(CL_BAL) FROM Master")).toDecimal().toString(2), QStringLiteral("0.00"));

        for (const char *purpose : {"TradSim", "P&LSim", "BalSim"})
            ASSERT_FALSE(view(purpose).isEmpty());
        // Gross profit 25,000; less rent 5,000, kasar 500 and depreciation 3,000,
        // with commission 2,000: 18,500.
        closingGross = paraAmount("C");
        ASSERT_EQ(closingGross.toString(2), QStringLiteral("25000.00"));
        ASSERT_EQ(paraAmount("D").toString(2), QStringLiteral("18500.00"));
    }

    bool trade(const TradingKind &kind, int party, int account, const char *qty, QDate date,
               const QString &series = QString(), const QString &partyBillNo = QString())
    {
        return ClosingChain::trade(MainConn, closingContext, kind, Item, G18, party, account, qty, date, series, partyBillNo)
            .saved;
    }

    // The statement of the purpose as the final accounts dialog's View builds it on
    // the open year; its lines as the viewer reads them.
    QStringList view(const char *purpose)
    {
        FinalStatementBuilder builder(Conn, MainConn);
        FinalStatementBuilder::Setup setup;
        setup.masterDbName = MasterDbName;
        setup.reportPurpose = QString::fromLatin1(purpose);
        setup.isFirm = FinalRepRules::isFirm(CompType);
        const bool built = ProfitLossRun::build(builder, MainConn, setup, YearContext::current());
        EXPECT_TRUE(built) << purpose << ": " << messages->prompts().join(u'\n').toStdString();
        return built ? shownLines() : QStringList();
    }
    Decimal paraAmount(const char *type)
    {
        return MainConn.scalar(QStringLiteral("SELECT Amount FROM PARA WHERE fd_Type = '%1' ORDER BY AUTONO LIMIT 1")
                                   .arg(QLatin1String(type)))
            .toDecimal();
    }

    // What an order of viewing shows, each statement as it was last shown and
    // every showing in turn, and what it leaves.
    struct Viewed {
        std::map<QString, QStringList> lines;
        std::vector<std::pair<QString, QStringList>> showings;
        bool balanced = true;  // the balance sheet's columns agree at every showing
        QStringList books;
    };
    Viewed viewInOrder(const std::vector<const char *> &order)
    {
        Viewed v;
        for (const char *purpose : order) {
            const QString p = QString::fromLatin1(purpose);
            v.lines[p] = view(purpose);
            v.showings.emplace_back(p, v.lines[p]);
            if (p == QLatin1String("BalSim"))
                v.balanced = v.balanced && columnTotal("TempDebit", "Debit") == columnTotal("TempCredit", "credit");
        }
        v.books = books();
        return v;
    }

    // The next year made again from nothing by the year end with the options, then
    // opened as the chooser opens it.
    void makeNextYear(const YearEndRun::Options &options)
    {
        QString failure;
        if (MainConn.databaseName() != closingContext.yearDb) {
            ASSERT_TRUE(openCompanyYear(closingRow, &failure)) << failure.toStdString();
        }
        SrvConn.execute(QStringLiteral("Drop Database IF EXISTS ") + SqlText::identifier(yearDatabaseName(company, 2025, DbSuffix)));
        YearEndRun::Settings end;
        end.options = options;
        end.context = closingContext;
        end.masterDb = MasterDbName;
        end.companyNo = company;
        end.templateDb = dbs().yearName();
        end.suffix = DbSuffix;
        {
            Connection closing, next;
            closing.open(TestServer::get().connectionString(closingContext.yearDb));
            const YearEndRun::Outcome outcome = YearEndRun::run(Conn, SrvConn, closing, next, end);
            ASSERT_TRUE(outcome.done()) << outcome.message.toStdString();
        }
        const int nextRow =
            Conn.scalar(QStringLiteral("SELECT autotrno FROM myyear WHERE cauto = %1 AND myear = 2025").arg(company)).toInt();
        ASSERT_TRUE(openCompanyYear(nextRow, &failure)) << failure.toStdString();
    }

    // "PLA/C" given a group (and an account type) through the ledger's store, as
    // the ledger window saves it.
    void givePlacGroup(int group, const char *kind)
    {
        const ResultData pl = MainConn.fetch(
            QStringLiteral("SELECT AutoTrNo, AC_NAME, OP_BAL FROM Master WHERE AutoTrNo = %1").arg(YearContext::current().plAuto));
        ASSERT_EQ(pl.rows.size(), 1u);
        LedgerRules::LedgerRecord r;
        r.id = pl.rows[0][0].toLongLong();
        r.columns.set(QStringLiteral("AC_CODE"), FieldValue::Kind::Text, QStringLiteral("PLA/C"));
        r.columns.set(QStringLiteral("AC_NAME"), FieldValue::Kind::Text, pl.rows[0][1].toString());
        r.columns.set(QStringLiteral("CT_CODE"), FieldValue::Kind::Whole, QString::number(group));
        r.columns.set(QStringLiteral("FLGTYPE"), FieldValue::Kind::Text, QString::fromLatin1(kind));
        r.signedOpening = pl.rows[0][2].toDecimal();
        r.editor = YearContext::current().user;
        ASSERT_EQ(LedgerRules::saveLedger(MainConn, r), r.id);
        ASSERT_EQ(MainConn.scalar(QStringLiteral("SELECT CT_CODE FROM Master WHERE AutoTrNo = %1").arg(r.id)).toInt(), group);
    }

    static constexpr long G18 = ChainYear::G18, Item = ChainYear::Item;
    int company = 0, closingRow = 0, capitals = 0, supplier = 0, buyer = 0, sales = 0, purchase = 0;
    YearContext closingContext;
    Decimal closingGross;
};

// Orders an operator may view the statements in: each in turn from the trading
// account, the profit and loss account first, and the balance sheet first, then
// once more after the profit and loss account.
const std::vector<std::vector<const char *>> Orders = {
    {"TradSim", "P&LSim", "BalSim"},
    {"P&LSim", "BalSim"},
    {"BalSim", "P&LSim", "BalSim"},
};

YearEndRun::Options options(bool balances, bool parameters, bool others)
{
    YearEndRun::Options o;
    o.closingBalance = balances;
    o.parameters = parameters;
    o.pendingBill = o.unclearedBank = o.masters = o.items = others;
    return o;
}

}  // namespace

// Right after each set of the year end's options, the next year's profit and loss
// account and balance sheet viewed first show that year's own figures, the same
// as after its trading account, and never the closing year's result that "Para
// Entry" carries: in every order the statements, the results in PARA, the closing
// journals and the balances come out the same, and the balance sheet balances.
// A firm's partners come with "Para Entry", so its sets are those with it.
TEST_F(StatementOrderTest, TheNextYearsStatementsAreTheSameInAnyOrderAfterEachSetOfOptions)
{
    struct Set {
        const char *name;
        YearEndRun::Options options;
        bool firm;
    };
    const Set sets[] = {
        {"company, every option", options(true, true, true), false},
        {"company, all but Para Entry", options(true, false, true), false},
        {"company, Closing Balance and Para Entry", options(true, true, false), false},
        {"company, Closing Balance alone", options(true, false, false), false},
        {"company, Para Entry alone", options(false, true, false), false},
        {"company, neither Closing Balance nor Para Entry", options(false, false, true), false},
        {"firm, every option", options(true, true, true), true},
        {"firm, Closing Balance and Para Entry", options(true, true, false), true},
    };
    bool madeFor[2] = {false, false};
    for (const Set &s : sets) {
        SCOPED_TRACE(s.name);
        if (!madeFor[s.firm]) {
            ASSERT_NO_FATAL_FAILURE(makeClosingYear(s.firm));
            madeFor[s.firm] = true;
        }
        std::vector<Viewed> viewed;
        for (const auto &order : Orders) {
            SCOPED_TRACE(QStringList(QList<QString>(order.begin(), order.end())).join(QStringLiteral(", ")).toStdString());
            ASSERT_NO_FATAL_FAILURE(makeNextYear(s.options));
            viewed.push_back(viewInOrder(order));
            const Viewed &v = viewed.back();
            EXPECT_TRUE(v.balanced) << v.lines.at(QStringLiteral("BalSim")).join(u'\n').toStdString();
            EXPECT_EQ(v.books, viewed.front().books);
            // Every showing of a statement, the first of the order included, is
            // the one viewed in turn from the trading account.
            for (const auto &[purpose, lines] : v.showings) {
                SCOPED_TRACE(purpose.toStdString());
                EXPECT_EQ(lines, viewed.front().lines.at(purpose));
            }
            // The closing year's gross result is brought forward nowhere.
            for (const QString &line : v.lines.at(QStringLiteral("P&LSim")))
                EXPECT_FALSE(line.contains(QLatin1String("|Trad")) && line.endsWith(QLatin1String("|25000.00")))
                    << line.toStdString();
            // One profit and loss journal at most, never one of the closing year's result.
            EXPECT_LE(MainConn.scalar(QStringLiteral("SELECT COUNT(*) FROM mast_tra WHERE autotrno LIKE '25P&L%'")).toInt(), 1);
            EXPECT_EQ(MainConn.scalar(QStringLiteral("SELECT COUNT(*) FROM mast_tra WHERE amount = 18500")).toInt(), 0);
        }
    }
}

// Within a year, documents saved after the last trading account: the balance
// sheet viewed first, and the profit and loss account viewed first, show the
// year with them, as the trading account, the profit and loss account and the
// balance sheet viewed in turn then show it.
TEST_F(StatementOrderTest, ADocumentSavedAfterTheLastTradingAccountCountsInWhicheverStatementIsViewedFirst)
{
    for (const bool isFirm : {false, true}) {
        SCOPED_TRACE(isFirm ? "firm" : "company");
        ASSERT_NO_FATAL_FAILURE(makeClosingYear(isFirm));
        const Decimal closedNet = paraAmount("D");

        // A sale of 10 more after the year's statements: 10,000 more gross profit.
        ASSERT_TRUE(trade(SalesKinds::invoiceGst(), buyer, sales, "10", QDate(2025, 3, 20), QStringLiteral("A")));
        const Viewed sheetFirst = viewInOrder({"BalSim"});
        EXPECT_EQ(paraAmount("C").toString(2), (closingGross + Decimal(10000)).toString(2));
        EXPECT_EQ(paraAmount("D").toString(2), (closedNet + Decimal(10000)).toString(2));
        const Viewed inTurn = viewInOrder(Orders.front());
        EXPECT_TRUE(sheetFirst.balanced) << sheetFirst.lines.at(QStringLiteral("BalSim")).join(u'\n').toStdString();
        EXPECT_EQ(sheetFirst.lines.at(QStringLiteral("BalSim")), inTurn.lines.at(QStringLiteral("BalSim")));
        EXPECT_EQ(sheetFirst.books, inTurn.books);

        // A purchase of 5 more: 5,000 less.
        ASSERT_TRUE(trade(PurchaseKinds::purchaseGst(), supplier, purchase, "5", QDate(2025, 3, 25), QString(),
                          QStringLiteral("S/102")));
        const Viewed accountFirst = viewInOrder({"P&LSim", "BalSim"});
        EXPECT_EQ(paraAmount("D").toString(2), (closedNet + Decimal(5000)).toString(2));
        const Viewed again = viewInOrder(Orders.front());
        EXPECT_EQ(accountFirst.lines.at(QStringLiteral("P&LSim")), again.lines.at(QStringLiteral("P&LSim")));
        EXPECT_EQ(accountFirst.lines.at(QStringLiteral("BalSim")), again.lines.at(QStringLiteral("BalSim")));
        EXPECT_TRUE(accountFirst.balanced);
        EXPECT_EQ(accountFirst.books, again.books);
        EXPECT_TRUE(ledgerBalanceDifferences(MainConn, closingContext).isEmpty())
            << ledgerBalanceDifferences(MainConn, closingContext).join(u'\n').toStdString();
        EXPECT_EQ(MainConn.scalar(QStringLiteral("SELECT SUM(CL_BAL) FROM Master")).toDecimal().toString(2), QStringLiteral("0.00"));
    }
}

// "PLA/C" given a group in the ledger window counts as a balance-sheet ledger
// whatever the group: a company's next year with it in INDIRECT EXPENSES, where
// it holds the closing year's result, and a firm's closing year with it in its
// capital group as a common account, where it balances the closing journal. The
// statements are those of "PLA/C" without a group, and the balance sheet balances.
TEST_F(StatementOrderTest, PlacInAnyGroupStandsInTheBalanceSheetAndNeverInTheProfitAndLoss)
{
    struct Case {
        const char *name;
        bool firm;
        bool nextYear;
        int group;  // 0: the capital group the closing year made
        const char *kind;
    };
    for (const Case &c : {Case{"company's next year, INDIRECT EXPENSES", false, true, 24, ""},
                          Case{"firm's closing year, capital group, common account", true, false, 0, "O"}}) {
        SCOPED_TRACE(c.name);
        ASSERT_NO_FATAL_FAILURE(makeClosingYear(c.firm));
        if (c.nextYear) {
            ASSERT_NO_FATAL_FAILURE(makeNextYear(options(true, true, true)));
        }
        const Decimal plac =
            MainConn.scalar(QStringLiteral("SELECT CL_BAL FROM Master WHERE AutoTrNo = %1").arg(YearContext::current().plAuto))
                .toDecimal();
        ASSERT_FALSE(plac.isZero()) << "PLA/C holds nothing to be counted";
        const Viewed withoutGroup = viewInOrder(Orders.front());
        ASSERT_TRUE(withoutGroup.balanced);

        ASSERT_NO_FATAL_FAILURE(givePlacGroup(c.group ? c.group : capitals, c.kind));
        for (const auto &order : {Orders[1], Orders[2]}) {
            const Viewed v = viewInOrder(order);
            EXPECT_TRUE(v.balanced) << v.lines.at(QStringLiteral("BalSim")).join(u'\n').toStdString();
            EXPECT_EQ(v.lines.at(QStringLiteral("BalSim")), withoutGroup.lines.at(QStringLiteral("BalSim")));
            EXPECT_EQ(v.lines.at(QStringLiteral("P&LSim")), withoutGroup.lines.at(QStringLiteral("P&LSim")));
        }
    }
}

namespace {

// The test year worked from the main window's menu bar by keys, the final
// accounts' viewer replaced by one that reads what it would show.
class StatementKeysTest : public MenuBarTest {
protected:
    void SetUp() override
    {
        MenuBarTest::SetUp();
        saved = {JvAuto, PlAuto, DepriAuto};
        savedType = CompType;
        savedReport = FinalRep::showReport;
        Conn.execute(QStringLiteral("Truncate TempDebit; Truncate TempCredit; Truncate TempRec"));
        FinalRep::showReport = [this](const ReportOpener &, QWidget *, const std::function<void(bool)> &composed) {
            Shown s;
            s.key = ReportName;
            s.lines = shownLines();
            s.debit = columnTotal("TempDebit", "Debit");
            s.credit = columnTotal("TempCredit", "credit");
            shown.push_back(s);
            composed(true);
            return true;
        };
    }
    void TearDown() override
    {
        FinalRep::showReport = savedReport;
        JvAuto = saved[0];
        PlAuto = saved[1];
        DepriAuto = saved[2];
        CompType = savedType;
        MenuBarTest::TearDown();
    }

    // The View of the statement's menu entry, pressed by its access key.
    void viewByKeys(const char *entry)
    {
        const size_t before = shown.size();
        ASSERT_TRUE(openByKeys(
            entry, [](QWidget &) { QTest::keyClick(QApplication::focusWidget(), Qt::Key_V, Qt::AltModifier); },
            LeftOpen::EscapeCloses));
        ASSERT_EQ(shown.size(), before + 1) << entry << ": " << messages->prompts().join(u'\n').toStdString();
    }

    struct Shown {
        QString key;
        QStringList lines;
        Decimal debit, credit;
    };
    std::vector<Shown> shown;
    std::array<int, 3> saved{};
    QString savedType;
    decltype(FinalRep::showReport) savedReport;
};

}  // namespace

// A company's year: a purchase and a sale saved, the trading account viewed, then
// one more sale saved. The balance sheet, opened next through the menu bar by keys
// and viewed by Alt+V, stands on the year with that sale: its result is the
// year's net profit with it, and its columns agree.
TEST_F(StatementKeysTest, TheBalanceSheetOpenedFirstByKeysCountsTheSaleSavedAfterTheTradingAccount)
{
    tradingMasters();
    CompType = QStringLiteral("Private Limited");
    JvAuto = ledgerId("JV A/C") ? ledgerId("JV A/C") : ledger("JV A/C", "JV ACCOUNT", 0, "");
    PlAuto = ledger("PLA/C", "P&L ACCOUNT", 0, "");
    DepriAuto = ledger("DEPRECIATION A/C", "DEPRECIATION ACCOUNT", 17, "O");
    Conn.execute(QStringLiteral("INSERT INTO Category (Ct_Code, Ct_Name, BalFlag, Annex) VALUES ('CAP', 'CAPITAL ACCOUNT', 5, 0), "
                                "('SC', 'SUNDRY CREDITORS', 5, 1)"));
    // The first row's key, the second's the next.
    const int capitals = int(Conn.lastInsertId()), creditors = capitals + 1;
    const int capital = ledger("CAPITAL", "Share Capital", capitals, "");
    MainConn.execute(QStringLiteral("UPDATE Master SET OP_BAL = -25000, CL_BAL = -25000 WHERE AutoTrNo = %1").arg(capital));
    const int customer = ledger("C001", "Mehta Stores", 4, "R");
    const int supplier = ledger("S001", "Patel Suppliers", creditors, "P");
    // The opening stock as its amount, the closing stock typed: 25,000 and 22,000.
    Para::Rows para;
    for (const auto &[type, name, amount] : {std::tuple{"A", "OPENING STOCK", "25000"}, std::tuple{"B", "CLOSING STOCK", "22000"},
                                             std::tuple{"C", "Trading Profit", "0"}, std::tuple{"D", "P & L", "0"},
                                             std::tuple{"E", "CAPITAL A/C", "0"}}) {
        Para::Row r(Para::ColumnCount, DbValue());
        r[Para::Type] = DbValue(QString::fromLatin1(type));
        r[Para::Name] = DbValue(QString::fromLatin1(name));
        r[Para::Amount] = DbValue(QString::fromLatin1(amount));
        r[Para::DbAcc] = DbValue(0);
        if (QLatin1String(type) == QLatin1String("E"))
            r[Para::CapPer] = DbValue(QStringLiteral("100"));
        para.push_back(r);
    }
    QList<int> deleted;
    Para::saveRows(MainConn, para, deleted);

    const YearContext context = YearContext::current();
    const int sales = ledgerId("LS"), purchases = ledgerId("LP");
    ASSERT_TRUE(ClosingChain::trade(MainConn, context, PurchaseKinds::purchaseGst(), 1, 2, supplier, purchases, "10",
                                    QDate(2024, 6, 1), QString(), QStringLiteral("P/7"))
                    .saved);
    ASSERT_TRUE(
        ClosingChain::trade(MainConn, context, SalesKinds::invoiceGst(), 1, 2, customer, sales, "20", QDate(2024, 7, 1), QStringLiteral("A"))
            .saved);
    ASSERT_NO_FATAL_FAILURE(showMainWindow());
    ASSERT_NO_FATAL_FAILURE(viewByKeys("mnutrdSimple"));
    // Opening 25,000 and purchases 10,000 against sales 20,000 and closing 22,000.
    EXPECT_EQ(MainConn.scalar(QStringLiteral("SELECT Amount FROM PARA WHERE fd_Type = 'C'")).toString(), QStringLiteral("7000.00"));

    // Five more sold after it: 5,000 more gross profit, the closing stock as typed.
    ASSERT_TRUE(
        ClosingChain::trade(MainConn, context, SalesKinds::invoiceGst(), 1, 2, customer, sales, "5", QDate(2024, 8, 1), QStringLiteral("A"))
            .saved);
    ASSERT_NO_FATAL_FAILURE(viewByKeys("mnublsimple"));
    const Shown &sheet = shown.back();
    EXPECT_EQ(sheet.key, QStringLiteral("BalSim"));
    EXPECT_TRUE(sheet.lines.contains(QStringLiteral("C|2|Closing|As Per P&L|12000.00")))
        << sheet.lines.join(u'\n').toStdString();
    // Closing stock and the debtor's 29,500 against the capital, the result and
    // the creditors' side (the supplier's 11,800, the GST's 1,350 and 1,350).
    EXPECT_EQ(sheet.debit.toString(2), QStringLiteral("51500.00"));
    EXPECT_EQ(sheet.credit.toString(2), sheet.debit.toString(2));
    EXPECT_EQ(MainConn.scalar(QStringLiteral("SELECT Amount FROM PARA WHERE fd_Type = 'C'")).toString(), QStringLiteral("12000.00"));
}
