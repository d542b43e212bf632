// One workstation of the multi-line voucher concurrency test: opens the voucher
// window offscreen and adds (1 to 20 lines, every type), edits (amounts, ledgers,
// lines added and taken off; saved or cancelled) and deletes vouchers on shared
// ledgers and books, as an operator would, as fast as it can. Some journal lines
// are marked to raise bills of their own.
//
//   tst_multiline_worker <year database> <master database> <operations> <seed>
//   tst_multiline_worker <year database> <master database> abandon <bill key>
//
// The second form adds a bank receipt of book "01" on party "A" and saves its
// line's bills on the bill page against the bill, then prints "ready <voucher
// key>" and waits to be killed: an Add abandoned after its type gave it a key.
//
// Exits 2 when a save it made was not written. A step the server refuses
// outside a save (a deadlock while a voucher is opened or numbered) is told and
// left, as the program's event loop does.

#include "common/FormState.h"
#include "common/Globals.h"
#include "lookup/LookupHandover.h"
#include "platform/controls/CommandButton.h"
#include "platform/MessageLayer.h"
#include "platform/controls/KeyCodes.h"
#include "platform/controls/LineGrid.h"
#include "platform/controls/MaskedDateBox.h"
#include "platform/controls/NumericBox.h"
#include "platform/controls/TextBox.h"
#include "platform/db/DbError.h"
#include "tests/support/TestDb.h"
#include "tests/vouchers/BillPageSteps.h"
#include "vouchers/FrmTransnew.h"

#include <QApplication>
#include <QRandomGenerator>
#include <QThread>

#include <cstdio>

using namespace VoucherLines;

namespace {

QString amount(QRandomGenerator &rng)
{
    return QString::number(1 + rng.bounded(900)) + u'.' + QString::number(rng.bounded(100));
}

void setLine(FrmTransnew &w, int r, const QString &code, const QString &amt, const QString &side)
{
    w.LineArray.setValue(r, LedgerCode, DbValue(code));
    w.LineArray.setValue(r, Amount, DbValue(amt));
    w.LineArray.setValue(r, Side, DbValue(side));
    w.TDB1->setCurrentCell(r, Amount);
    w.gridAfterColUpdate(Amount);
}

void appendLine(FrmTransnew &w)
{
    w.TDB1->setCurrentCell(w.LineArray.rowCount() - 1, Amount);
    int key = KeyCode::Insert;
    w.gridKeyDown(key, 0);
}

QString party(QRandomGenerator &rng)
{
    return QStringLiteral("P%1").arg(10 + rng.bounded(10));
}

// The lines of a voucher of the type: receipts credit, payments debit, a
// journal's debits and credits in pairs.
void keyLines(FrmTransnew &w, const QString &type, QRandomGenerator &rng)
{
    const int count = 1 + int(rng.bounded(20));
    const bool journal = type == QLatin1String("MJ");
    const int lines = journal ? std::max(2, count - count % 2) : count;
    while (w.LineArray.rowCount() < lines)
        appendLine(w);
    while (w.LineArray.rowCount() > lines) {
        w.TDB1->setCurrentCell(w.LineArray.rowCount() - 1, Amount);
        int key = KeyCode::Delete;
        w.gridKeyDown(key, 0);
    }
    for (int r = 0; r < lines; r += journal ? 2 : 1) {
        const QString a = amount(rng);
        if (journal) {
            setLine(w, r, party(rng), a, QStringLiteral("D"));
            setLine(w, r + 1, party(rng), a, QStringLiteral("C"));
            // Some journal lines raise bills of their own; an edit may drop the mark.
            for (int k : {r, r + 1})
                w.LineArray.setValue(k, PayMode, DbValue(rng.bounded(3) == 0 ? QStringLiteral("Y") : QString()));
        } else {
            setLine(w, r, party(rng), a,
                    type == QLatin1String("BR") || type == QLatin1String("CR") ? QStringLiteral("C") : QStringLiteral("D"));
        }
    }
}

bool showSome(FrmTransnew &w, QRandomGenerator &rng)
{
    const ResultData r = MainConn.fetch(QStringLiteral("select id from mast_tra where autotrno is not null and "
                                                       "typetra is not null order by id"));
    if (r.rows.empty())
        return false;
    w.CurrentId = r.rows[size_t(rng.bounded(int(r.rows.size())))].front().toLongLong();
    w.Reload_Current_Voucher();
    if (w.HeaderRs.recordCount() == 0)
        return false;
    w.Fill_Entry();
    return true;
}

// The Add left on its bill page after the line's bills were saved.
int abandonAnAdd(const QString &billKey)
{
    FrmTransnew w(MainConn, Conn);
    if (!keyReceiptOnTheBillPage(w))
        return 3;
    setLookupOpener([billKey](const LookupRequest &, QWidget *) { HelpResult = billKey; });
    w.TDB2->setCurrentCell(0, BillAdjustments::BillNo);
    int key = KeyCode::F10;
    w.billGridKeyDown(key, 0);
    w.BillArray.setValue(0, BillAdjustments::Amount, DbValue(QStringLiteral("1000")));
    w.Command1->click();
    if (w.billLineOpen())
        return 4;
    std::printf("ready %s\n", qPrintable(w.CurrentKey));
    std::fflush(stdout);
    for (;;)
        QThread::sleep(60);
}

}  // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    if (argc < 5) {
        std::fprintf(stderr, "usage: tst_multiline_worker <year database> <master database> <operations> <seed>\n");
        return 1;
    }
    auto messages = std::make_shared<ScriptedMessages>();
    installMessageSink(messages);
    MainConn.open(TestServer::get().connectionString(QString::fromLocal8Bit(argv[1])));
    Conn.open(TestServer::get().connectionString(QString::fromLocal8Bit(argv[2])));
    UserId = 1;
    IsAdmin = true;
    CompCode = 5;
    FinYear = QStringLiteral("2024/25");
    YearShort = QStringLiteral("24");
    YearStartDate = QStringLiteral("01/04/2024");
    YearEndDate = QStringLiteral("31/03/2025");
    LockFlag = false;
    if (QString::fromLocal8Bit(argv[3]) == QLatin1String("abandon"))
        return abandonAnAdd(QString::fromLocal8Bit(argv[4]));
    const int operations = QString::fromLocal8Bit(argv[3]).toInt();
    QRandomGenerator rng(QString::fromLocal8Bit(argv[4]).toUInt());

    static const char *const types[5] = {"BR", "BP", "CR", "CP", "MJ"};
    int failed = 0;
    for (int i = 0; i < operations; ++i) try {
        FrmTransnew w(MainConn, Conn);
        const int what = int(rng.bounded(10));
        if (what < 5) {
            const QString type = QString::fromLatin1(types[rng.bounded(5)]);
            w.addClick();
            w.Text1(0)->setText(type);
            w.typeBoxLeft(w.Text1(1));
            if (type != QLatin1String("MJ")) {
                w.Text1(1)->setText(type.startsWith(u'B') ? QStringLiteral("01") : QStringLiteral("02"));
                w.bookBoxLeft(w.MaskEdBox1(0));
            }
            w.MaskEdBox1(0)->setText(QDate(2024, 4, 1).addDays(rng.bounded(365)).toString(QStringLiteral("dd/MM/yyyy")));
            if (!w.dateBoxValidate(w.MyTrno))
                continue;
            w.dateBoxLeft(w.MyTrno);
            if (FormMode != QLatin1String("ADD"))
                continue;  // the day's voucher of the book is shown instead
            keyLines(w, type, rng);
        } else if (what < 8) {
            if (!showSome(w, rng))
                continue;
            w.editClick();
            if (FormMode != QLatin1String("EDIT"))
                continue;  // held by another workstation
            const QString type = w.Text1(0)->text();
            if (rng.bounded(4) == 0) {
                w.cancelClick();
                continue;
            }
            keyLines(w, type, rng);
        } else {
            if (!showSome(w, rng))
                continue;
            messages->queueAnswer(Msg::Yes);
            w.deleteClick();
            continue;
        }
        messages->clear();
        try {
            w.saveClick();
        } catch (const DbError &e) {
            std::fprintf(stderr, "save of %s %lld failed: %s [%s]\n", qPrintable(FormMode), w.CurrentId,
                         qPrintable(e.description()), qPrintable(e.statement().left(400)));
            ++failed;
            FormMode.clear();
            continue;
        }
        if (!FormMode.isEmpty()) {
            std::fprintf(stderr, "a save was not written: %s\n", qPrintable(messages->prompts().join(u'|')));
            ++failed;
            w.cancelClick();
        }
    } catch (const DbError &e) {
        // What the program's event loop does with a step the server refused (a
        // deadlock with another workstation): the operator is told, nothing is
        // half done, and the window is left. The checks afterwards show that.
        std::fprintf(stderr, "a step was refused: %s [%s]\n", qPrintable(e.description()),
                     qPrintable(e.statement().left(400)));
        FormMode.clear();
    }
    return failed > 0 ? 2 : 0;
}
