// One workstation of the trading concurrency test that works through the sales
// window with tax included, offscreen, as an operator keys: Add, lines, Save;
// Edit, a changed quantity, Save; Edit, Cancel; Delete. Parties, items and the
// bill series are shared with the other workstations. With "vat" it works the
// VAT-period sales windows instead, before tax and with tax included, at the tax
// forms V4 and V12.
//
//   tst_trading_window_worker <year database> <operations> <seed> [vat]

#include "common/Globals.h"
#include "lookup/GridLookup.h"
#include "lookup/LookupHandover.h"
#include "platform/MessageLayer.h"
#include "platform/controls/Label.h"
#include "platform/controls/LineGrid.h"
#include "platform/controls/MaskedDateBox.h"
#include "platform/db/Connection.h"
#include "tests/trading/GridCodeLookup.h"
#include "trading/SalesKinds.h"
#include "trading/TradingWindow.h"
#include "trading/VatSalesKinds.h"

#include "tests/support/TestDb.h"

#include <QApplication>
#include <QRandomGenerator>
#include <QTest>

#include <cstdio>
#include <memory>

namespace {

// Counts operations that went through; a refused or failed one is left out and shows up at most
// among the messages.
struct Tally {
    int saved = 0, edited = 0, cancelled = 0, deleted = 0;
} tally;

// The key that the lookup opener in main() answers View with, so it must be set before
// viewClick().
long pickedInvoice = 0;
bool vat = false;
// Chooses between the two VAT windows. It points to a generator living in main() and is used only
// when vat is set.
QRandomGenerator *kinds = nullptr;

// Asks for the focus widget at each key, so a cell editor that takes the focus during typing gets
// the rest of the text. Some widget must have the focus.
void key(Qt::Key k)
{
    QTest::keyClick(QApplication::focusWidget(), k);
}

// Types into a cell of the grid and leaves it with Enter.
void enter(TradingWindow &w, int row, int column, const QString &text)
{
    w.TDB1->setFocus();
    w.TDB1->setCurrentCell(row, column);
    for (QChar c : text)
        QTest::keyClick(QApplication::focusWidget(), c.toLatin1());
    key(Qt::Key_Return);
    // Lets events posted by the Enter run before the next cell is entered.
    QCoreApplication::processEvents();
}

std::unique_ptr<TradingWindow> openWindow()
{
    const TradingKind &kind = !vat ? SalesKinds::invoiceGstRev()
                              : kinds->bounded(2) == 0 ? VatSalesKinds::invoice()
                                                       : VatSalesKinds::invoiceWithTax();
    auto w = std::make_unique<TradingWindow>(kind, MainConn, Conn);
    w->show();
    w->activateWindow();
    // Without an active window there may be no focus widget for key() to send to.
    if (!QTest::qWaitForWindowActive(w.get()))
        std::fprintf(stderr, "trading window worker: the window did not become active\n");
    return w;
}

// One of the newest invoices, shown through View: workstations often meet on it.
std::unique_ptr<TradingWindow> openOnAnInvoice(QRandomGenerator &rng)
{
    // The VAT windows work on EntryMode 0 and the GST window on 1, so the pick has to match the
    // kind that openWindow() chooses.
    const ResultData rows = MainConn.fetch(QStringLiteral("select Autotrno from Inv_Mast where EntryMode = %1 order by "
                                                          "Autotrno desc limit 3")
                                               .arg(vat ? 0 : 1));
    if (rows.rows.empty())
        return nullptr;
    pickedInvoice = long(rows.rows[rng.bounded(int(rows.rows.size()))][0].toLongLong());
    auto w = openWindow();
    w->viewClick();
    // Null when the window did not land on the picked invoice, for example because another
    // workstation deleted it in between.
    return w->CurAutotrno == pickedInvoice ? std::move(w) : nullptr;
}

// Party and account are set straight into their labels, with no lookup; parties run from 10 to 19.
void add(QRandomGenerator &rng)
{
    auto w = openWindow();
    w->addClick();
    if (!w->AddMode)
        return;
    w->MSK(0)->setText(QStringLiteral("02/06/2024"));
    w->label(QStringLiteral("lblPartyAuto"))->setText(QString::number(10 + rng.bounded(10)));
    w->label(QStringLiteral("lblAcAuto"))->setText(QStringLiteral("3"));
    const int lines = 1 + int(rng.bounded(3));
    for (int row = 0; row < lines; ++row) {
        // A new document already has its first line, so Insert is pressed for the second and third
        // only.
        if (row > 0) {
            w->TDB1->setFocus();
            key(Qt::Key_Insert);
        }
        enter(*w, row, 2, QStringLiteral("IT%1").arg(1 + rng.bounded(5)));
        enter(*w, row, 5, QString::number(1 + rng.bounded(9)));
        enter(*w, row, 7, QString::number(10 + rng.bounded(90)) + QStringLiteral(".25"));
        // The tax form sits in column 10 of the VAT grids and in column 12 of the GST one.
        if (vat)
            enter(*w, row, 10, rng.bounded(2) == 0 ? QStringLiteral("V4") : QStringLiteral("V12"));
        else
            enter(*w, row, 12, QStringLiteral("G18"));
    }
    // saveClick() returns nothing; the window leaving add mode is the sign that the invoice was
    // stored.
    w->saveClick();
    if (!w->AddMode)
        ++tally.saved;
}

void edit(QRandomGenerator &rng, bool keep)
{
    auto w = openOnAnInvoice(rng);
    if (!w)
        return;
    w->editClick();
    // Edit can be refused, for instance when another workstation holds the row; there is then
    // nothing to cancel.
    if (!w->EditMode)
        return;
    if (!keep) {
        w->cancelClick();
        ++tally.cancelled;
        return;
    }
    if (w->LineArray.rowCount() > 0)
        enter(*w, 0, 5, QString::number(1 + rng.bounded(9)));
    w->saveClick();
    // After a save that did not go through the window is still editing, and Cancel gives the row
    // back to the other workstations.
    if (!w->EditMode)
        ++tally.edited;
    else
        w->cancelClick();
}

void remove(QRandomGenerator &rng)
{
    auto w = openOnAnInvoice(rng);
    if (!w)
        return;
    const long long before = MainConn.scalar(QStringLiteral("select count(*) from Inv_Mast")).toLongLong();
    w->deleteClick();
    if (MainConn.scalar(QStringLiteral("select count(*) from Inv_Mast")).toLongLong() < before)
        ++tally.deleted;
}

}  // namespace

int main(int argc, char **argv)
{
    // Must come before QApplication, which picks its platform plugin when constructed. A value set
    // from outside is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (argc < 4) {
        std::fprintf(stderr, "usage: tst_trading_window_worker <year database> <operations> <seed>\n");
        return 2;
    }
    // Collects the messages instead of waiting for an operator; their number is printed at the
    // end.
    auto messages = std::make_shared<ScriptedMessages>();
    installMessageSink(messages);
    YearShort = QStringLiteral("24");
    UserId = 8;
    MainConn.open(TestServer::get().connectionString(QString::fromLocal8Bit(argv[1])));
    TradingWindow::seriesPick() = [](Connection &, QWidget *) { SelBillSr = QStringLiteral("A"); };
    // The line grid's code lookups get an empty answer, as if closed without a pick; any other
    // lookup gets the invoice chosen by openOnAnInvoice().
    setLookupOpener([](const LookupRequest &request, QWidget *) {
        if (isGridCodeLookup(request))
            HelpResult.clear();
        else
            HelpResult = QString::number(pickedInvoice);
    });
    const int operations = QString::fromLocal8Bit(argv[2]).toInt();
    QRandomGenerator rng(QString::fromLocal8Bit(argv[3]).toUInt());
    vat = argc > 4 && QByteArray(argv[4]) == "vat";
    // The window kind has its own generator, so choosing it takes no draws from the sequence that
    // decides the operations.
    QRandomGenerator kindChoice(rng.generate());
    kinds = &kindChoice;
    for (int i = 0; i < operations; ++i) {
        // Out of five draws two add, and one each edits and saves, edits and cancels, or deletes.
        switch (rng.bounded(5)) {
        case 0:
        case 1: add(rng); break;
        case 2: edit(rng, true); break;
        case 3: edit(rng, false); break;
        default: remove(rng); break;
        }
    }
    std::fprintf(stderr, "trading window worker: %d saved, %d edited, %d cancelled, %d deleted, %zu messages\n",
                 tally.saved, tally.edited, tally.cancelled, tally.deleted, messages->shown().size());
    return 0;
}
