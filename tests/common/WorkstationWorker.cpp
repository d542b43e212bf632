// One workstation of the concurrency test: saves, edits and deletes purchase
// bills, sales invoices and cash payments on a shared year database, as an
// operator would, as fast as it can. It writes a line for each sale and cash
// payment it was told were saved ("saved sale A0001", "saved payment 12") and
// for each step refused because the connection to the server was lost ("lost:
// the message"), after which it waits a moment, as an operator reading the
// message would.
//
//   tst_workstation_worker <year database> <operations> <seed>
//
// With VELMOR_SETTINGS_FILE it connects as the program does, from that settings
// file (the program's account, over TLS when the file names the server's CA
// file), and first says how it is connected ("connected TLSv1.3 from
// 127.0.0.1"); else as the tests' account on the tests' server.

#include "common/ConnectionStrings.h"
#include "common/DocumentSave.h"
#include "common/Globals.h"
#include "common/Numbering.h"
#include "common/Posting.h"
#include "platform/MessageLayer.h"
#include "platform/NumberFormat.h"
#include "platform/db/DbError.h"
#include "startup/StartupRoutines.h"
#include "tests/support/TestDb.h"

#include <QCoreApplication>
#include <QRandomGenerator>
#include <QThread>

#include <cstdio>

namespace {

// Handed to both Gen_Auto_No and Take_Auto_No, so the proposal and the number finally taken are
// worked out from the same expression.
const QString PurchaseNumbers = QStringLiteral("left(BILLNO,length(BILLNO))");
// The short year of the test's company year: begins the bill codes.
const QString YearOfBills = QStringLiteral("24");

// The server keeps the last insert id per connection, so other workstations cannot disturb it, but
// it must be read before MainConn inserts anything else.
long long insertHeader(const QString &sql)
{
    MainConn.execute(sql);
    return MainConn.lastInsertId();
}

// Adds one to three random lines under the header id and adds their value with tax to *net, which
// the caller starts at zero. Only five items are drawn from, so concurrent workers keep meeting on
// the same stock.
void addLines(const QString &table, long long id, QRandomGenerator &rng, Decimal *net)
{
    const int count = 1 + int(rng.bounded(3));
    for (int i = 0; i < count; ++i) {
        const int item = 1 + int(rng.bounded(5));
        const int qty = 1 + int(rng.bounded(9));
        const Decimal amount = Decimal(qty * (10 + int(rng.bounded(90))));
        // Nine per cent, charged twice below. The amount is a whole number, so two places lose
        // nothing: 3 at 50 is 150, a hundredth is 1.50, the tax 13.50, and the line adds 177.00 to
        // the net.
        const Decimal tax = amount.dividedBy(Decimal(100), 2, RoundingFor::Posting) * Decimal(9);
        const Decimal roundedTax = tax.rounded(2, RoundingFor::Posting);
        // Both TaxAmt1 and TaxAmt2 take %6, the same rounded figure that is added twice to the
        // net, so header and lines agree.
        MainConn.execute(QStringLiteral("INSERT INTO %1 (MainAuto, ItemAuto, Qty, Amount, TaxAuto, TaxAmt1, TaxAmt2, TaxAmt3, "
                                        "TaxAmt4) VALUES (%2, %3, %4, %5, 2, %6, %6, 0, 0)")
                             .arg(table)
                             .arg(id)
                             .arg(item)
                             .arg(qty)
                             .arg(amount.toString(2), roundedTax.toString(2)));
        *net += amount + roundedTax + roundedTax;
    }
}

void purchase(QRandomGenerator &rng)
{
    // Proposed before the save, as a form would show it; another workstation may take the same
    // number meanwhile, so Take_Auto_No settles it inside the save.
    const QString proposed = Gen_Auto_No(QStringLiteral("PUR_MAST"), PurchaseNumbers, QStringLiteral("PUR"), true, QString(), 4, MainConn);
    // One of ten parties, 10 to 19. Drawn outside the save body, so it stays the same if the body
    // is run again.
    const int party = 10 + int(rng.bounded(10));
    runDocumentSave(MainConn, [&](DocumentSave &) {
        const QString number = Take_Auto_No(QStringLiteral("PUR_MAST"), PurchaseNumbers, QStringLiteral("PUR"), QString(), 4,
                                            QStringLiteral("BillNo"), proposed, MainConn);
        const long long id = insertHeader(
            QStringLiteral("INSERT INTO Pur_Mast (BillNo, PartyBillNo, BillDate, PartyAuto, AcAuto, EntryMode) VALUES "
                           "('%1', 'S-%1', '2024-06-01', %2, 8, 1)")
                .arg(number)
                .arg(party));
        // Names ACAutotrno, the column through which deletePurchase later finds the bill's A_Mast
        // row.
        Set_Bill_No_Field(YearOfBills, QStringLiteral("P"), QStringLiteral("Pur_Mast"), QStringLiteral("ACAutotrno"), long(id),
                          MainConn);
        Decimal net;
        addLines(QStringLiteral("Pur_Sub"), id, rng, &net);
        // The total is known only once the lines are in. It is stored before
        // Update_Bill_Outstanding, which is given the NetAmount column's name and not the figure.
        MainConn.execute(QStringLiteral("UPDATE Pur_Mast SET NetAmount = %1 WHERE Autotrno = %2").arg(net.toString(2)).arg(id));
        Update_Bill_Outstanding(QStringLiteral("Pur_Mast"), long(id), 1, QStringLiteral("PartyBillNo"),
                                QStringLiteral("BillDate"), QStringLiteral("PartyAuto"), QStringLiteral("NetAmount"), MainConn);
        // A purchase posts its stock and balance with 1; deletePurchase takes them off with 0. A
        // sale uses the same flags the other way round.
        Update_Item_Stock(QStringLiteral("PUR_SUB"), QStringLiteral("MAINAUTO"), long(id), 1, MainConn);
        Update_Bill_Balance(QStringLiteral("Pur_Mast"), QStringLiteral("Pur_Sub"), MainConn, 1, QStringLiteral("PartyAuto"),
                            QStringLiteral("AcAuto"), QStringLiteral("MainAuto"), QStringLiteral("Autotrno"), long(id));
    });
}

// Answers the number the sale was saved under.
QString sale(QRandomGenerator &rng)
{
    const QString proposed = Get_Next_Bill_No(QStringLiteral("A"), MainConn);
    const int party = 10 + int(rng.bounded(10));
    // Lives outside the save body so that it can be returned, and is set anew on each run of the
    // body. If the save throws, nothing is returned and main prints no "saved" line.
    QString number;
    runDocumentSave(MainConn, [&](DocumentSave &) {
        number = Take_Bill_No(QStringLiteral("A"), QStringLiteral("Inv_Mast"), QStringLiteral("BillNo"), proposed, MainConn);
        const long long id = insertHeader(
            QStringLiteral("INSERT INTO Inv_Mast (BillNo, BillDate, PartyAuto, AcAuto, EntryMode) VALUES "
                           "('%1', '2024-06-02', %2, 3, 1)")
                .arg(number)
                .arg(party));
        Set_Bill_No_Field(YearOfBills, QStringLiteral("S"), QStringLiteral("Inv_Mast"), QStringLiteral("ACAutotrno"), long(id),
                          MainConn);
        Decimal net;
        addLines(QStringLiteral("Inv_Sub"), id, rng, &net);
        MainConn.execute(QStringLiteral("UPDATE Inv_Mast SET NetAmount = %1 WHERE Autotrno = %2").arg(net.toString(2)).arg(id));
        Update_Bill_Balance(QStringLiteral("Inv_Mast"), QStringLiteral("Inv_Sub"), MainConn, 0, QStringLiteral("PartyAuto"),
                            QStringLiteral("AcAuto"), QStringLiteral("MainAuto"), QStringLiteral("Autotrno"), long(id));
        Update_Item_Stock(QStringLiteral("INV_SUB"), QStringLiteral("MAINAUTO"), long(id), 0, MainConn);
        Update_Bill_Outstanding(QStringLiteral("Inv_Mast"), long(id), 0, QStringLiteral("BillNo"), QStringLiteral("BillDate"),
                                QStringLiteral("PartyAuto"), QStringLiteral("NetAmount"), MainConn);
        // Moves the series' counter within the same save as the invoice, so both stand or fall
        // together. The last four characters are the count: A0012 gives 12.
        MainConn.execute(QStringLiteral("Update billsrno set LastNo =%1 where srno = 'A'").arg(number.right(4).toInt()));
    });
    return number;
}

// Answers the number the payment was saved under.
QString cashPayment(QRandomGenerator &rng)
{
    // Starts with a blank because it is appended to SQL text. The same condition goes to the
    // proposal, the taking of the number and the posting, so payments are numbered among the CP
    // entries alone.
    const QString condition = QStringLiteral(" Where EntryType='CP'");
    const QString proposed = Get_Max_No(QStringLiteral("TranEntry"), QStringLiteral("TrNo"), condition, MainConn);
    const int party = 10 + int(rng.bounded(10));
    const int amount = 1 + int(rng.bounded(500));
    QString number;
    runDocumentSave(MainConn, [&](DocumentSave &) {
        number = Take_Max_No(QStringLiteral("TranEntry"), QStringLiteral("TrNo"), condition, proposed, MainConn);
        const long long id = insertHeader(QStringLiteral("INSERT INTO TranEntry (EntryType, TrNo, TrDate, PartyAuto, LedgerAuto, "
                                                         "Amount) VALUES ('CP', %1, '2024-06-03', %2, 7, %3)")
                                              .arg(number)
                                              .arg(party)
                                              .arg(amount));
        // Needs the entry's id, so the row must be inserted first.
        Update_Voucher_Balance(QStringLiteral("TranEntry"), 0, QStringLiteral("PartyAuto"), QStringLiteral("LedgerAuto"),
                               condition, QStringLiteral("AutotrNo"), long(id), MainConn);
    });
    return number;
}

// Edits one sales invoice: takes its posting off, changes a line, posts it again.
void editSale(QRandomGenerator &rng)
{
    // Picked before the save and without a lock, so another worker may change or delete the
    // invoice before it is claimed below. Null means there are no invoices yet.
    const DbValue pick = MainConn.scalar(QStringLiteral("SELECT Autotrno FROM Inv_Mast ORDER BY RAND() LIMIT 1"));
    if (pick.isNull())
        return;
    const long id = long(pick.toLongLong());
    // The claim counts the rows it changed: 0 means the invoice is gone or already in edit, and
    // the body ends with nothing altered. Such a skipped edit is not counted as refused.
    runDocumentSave(MainConn, [&](DocumentSave &) {
        // Row lock of the invoice, as the entry form takes it: one editor at a time.
        if (MainConn.execute(QStringLiteral("UPDATE Inv_Mast SET InEdit = 1 WHERE Autotrno = %1 AND InEdit = 0").arg(id)) == 0)
            return;
        // The flag is 1 where sale() posted with 0, which takes the old posting off. This and the
        // stock call must run while the old lines are still in Inv_Sub, since the next step
        // deletes them.
        Update_Bill_Balance(QStringLiteral("Inv_Mast"), QStringLiteral("Inv_Sub"), MainConn, 1, QStringLiteral("PartyAuto"),
                            QStringLiteral("AcAuto"), QStringLiteral("MainAuto"), QStringLiteral("Autotrno"), id);
        Update_Item_Stock(QStringLiteral("INV_SUB"), QStringLiteral("MAINAUTO"), id, 1, MainConn);
        MainConn.execute(QStringLiteral("DELETE FROM Inv_Sub WHERE MainAuto = %1").arg(id));
        Decimal net;
        addLines(QStringLiteral("Inv_Sub"), id, rng, &net);
        // Stores the new total and gives up the InEdit claim in one statement, ahead of the calls
        // that post the invoice again with the sale's own flag 0.
        MainConn.execute(QStringLiteral("UPDATE Inv_Mast SET NetAmount = %1, InEdit = 0 WHERE Autotrno = %2")
                             .arg(net.toString(2))
                             .arg(id));
        Update_Bill_Balance(QStringLiteral("Inv_Mast"), QStringLiteral("Inv_Sub"), MainConn, 0, QStringLiteral("PartyAuto"),
                            QStringLiteral("AcAuto"), QStringLiteral("MainAuto"), QStringLiteral("Autotrno"), id);
        Update_Item_Stock(QStringLiteral("INV_SUB"), QStringLiteral("MAINAUTO"), id, 0, MainConn);
        Update_Bill_Outstanding(QStringLiteral("Inv_Mast"), id, 0, QStringLiteral("BillNo"), QStringLiteral("BillDate"),
                                QStringLiteral("PartyAuto"), QStringLiteral("NetAmount"), MainConn);
    });
}

// Deletes one purchase bill: takes its posting off and removes it with its bill.
void deletePurchase()
{
    const DbValue pick = MainConn.scalar(QStringLiteral("SELECT Autotrno FROM Pur_Mast ORDER BY RAND() LIMIT 1"));
    if (pick.isNull())
        return;
    const long id = long(pick.toLongLong());
    runDocumentSave(MainConn, [&](DocumentSave &) {
        // The same claim as in editSale, so a bill that is gone or being edited is left alone.
        // InEdit is not reset afterwards because the row itself is deleted.
        if (MainConn.execute(QStringLiteral("UPDATE Pur_Mast SET InEdit = 1 WHERE Autotrno = %1 AND InEdit = 0").arg(id)) == 0)
            return;
        // Balance and stock are reversed with 0, against the 1 of purchase(), before the lines
        // they are worked out from are deleted.
        Update_Bill_Balance(QStringLiteral("Pur_Mast"), QStringLiteral("Pur_Sub"), MainConn, 0, QStringLiteral("PartyAuto"),
                            QStringLiteral("AcAuto"), QStringLiteral("MainAuto"), QStringLiteral("Autotrno"), id);
        Update_Item_Stock(QStringLiteral("PUR_SUB"), QStringLiteral("MAINAUTO"), id, 0, MainConn);
        // The A_Mast row is found through the bill's ACAutotrno, so this must come before the
        // bill's own row is deleted.
        MainConn.execute(QStringLiteral("DELETE FROM A_Mast WHERE autotrno = (SELECT ACAutotrno FROM Pur_Mast WHERE Autotrno = %1)")
                             .arg(id));
        MainConn.execute(QStringLiteral("DELETE FROM Pur_Sub WHERE MainAuto = %1").arg(id));
        MainConn.execute(QStringLiteral("DELETE FROM Pur_Mast WHERE Autotrno = %1").arg(id));
    });
}

}  // namespace

// Connects, then runs the given number of random operations one after another. Exit code 2 means
// missing arguments and 1 a refused connection under the settings file; refused saves still end in
// 0 and are counted in the last line printed.
int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc < 4) {
        std::fprintf(stderr, "usage: tst_workstation_worker <year database> <operations> <seed> [turn wait seconds]\n");
        return 2;
    }
    installMessageSink(std::make_shared<ScriptedMessages>());
    UserName = QStringLiteral("worker");
    const QString yearDb = QString::fromLocal8Bit(argv[1]);
    const QString settings = qEnvironmentVariable("VELMOR_SETTINGS_FILE");
    // Output to a pipe is normally held back in blocks; line buffering lets a reader see each line
    // as it is written, even if the worker is stopped midway. It must be set before the first
    // output.
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    if (settings.isEmpty()) {
        MainConn.open(TestServer::get().connectionString(yearDb));
    } else {
        try {
            // The order matters: the file is chosen, then read, and only then is the connection
            // string built.
            useSettingsFile(settings);
            Read_Settings();
            MainConn.open(Connection_String(yearDb));
        } catch (const DbError &e) {
            std::printf("refused: %s\n", qPrintable(connectionFailureMessage(e, SqlServer, SqlPort, SqlSslCa)));
            return 1;
        }
        // The status row holds name and value, hence column 1. The value is empty when the session
        // is not encrypted.
        const ResultData tls = MainConn.fetch(QStringLiteral("SHOW SESSION STATUS LIKE 'Ssl_version'"));
        // The server reports host and port together, as in "localhost:53122"; the part before the
        // colon is printed.
        const QString host = MainConn.scalar(QStringLiteral("SELECT host FROM information_schema.processlist "
                                                            "WHERE id = CONNECTION_ID()")).toString();
        std::printf("connected %s from %s\n", qPrintable(tls.rows.empty() ? QString() : tls.rows[0][1].toString()),
                    qPrintable(host.section(u':', 0, 0)));
    }
    // Text that is no number gives 0, and then no operation is run.
    const int operations = QString::fromLocal8Bit(argv[2]).toInt();
    if (argc > 4)
        DocumentSave::setTurnWaitSeconds(QString::fromLocal8Bit(argv[4]).toInt());
    // The same seed repeats the same draws, but not the same run: edits and deletions pick their
    // rows with the server's RAND(), and other workers change the tables meanwhile.
    QRandomGenerator rng(QString::fromLocal8Bit(argv[3]).toUInt());
    int failed = 0;
    for (int i = 0; i < operations; ++i) {
        try {
            // Draws 0 to 5: purchases get two chances in six, the other four operations one each,
            // deletion being the default. The extra purchases help keep bills there to delete.
            switch (rng.bounded(6)) {
            case 0:
            case 1:
                purchase(rng);
                break;
            case 2:
                // Printed only after sale() has returned, so a number on this line belongs to a
                // save that was reported as done.
                std::printf("saved sale %s\n", qPrintable(sale(rng)));
                break;
            case 3:
                std::printf("saved payment %s\n", qPrintable(cashPayment(rng)));
                break;
            case 4:
                editSale(rng);
                break;
            default:
                deletePurchase();
                break;
            }
        } catch (const DbError &e) {
            // A save that lost a deadlock three times is rolled back whole; the
            // operator would save again.
            ++failed;
            std::fprintf(stderr, "save refused: %s\n", qPrintable(e.description()));
            // A refusal for another reason, such as a deadlock, goes to stderr alone, and the loop
            // moves on at once to the next operation.
            if (e.isConnectionLost()) {
                std::printf("lost: %s\n", qPrintable(e.description()));
                QThread::msleep(50);
            }
        }
    }
    std::printf("%d operations, %d refused\n", operations, failed);
    return 0;
}
