// One workstation of the single-line voucher concurrency test: opens the voucher
// windows of the six kinds offscreen and adds, edits (saving or cancelling) and
// deletes vouchers on shared ledgers, as an operator would, as fast as it can.
//
//   tst_singleline_worker <year database> <operations> <seed>
//
// Exits 2 when a save it made could not be written: an edit whose voucher was
// deleted by another workstation meanwhile would end so.

#include "common/Globals.h"
#include "platform/MessageLayer.h"
#include "platform/controls/Label.h"
#include "platform/controls/MaskedDateBox.h"
#include "platform/controls/TextBox.h"
#include "tests/support/TestDb.h"
#include "vouchers/SingleLineVoucher.h"

#include <QApplication>
#include <QRandomGenerator>

#include <cstdio>

namespace {

const QString CannotSave = QStringLiteral("Cannot Save Record !!! \r\n Some serious Error occured !!! ");

void choose(SingleLineVoucher &w, QRandomGenerator &rng)
{
    const long ledger = w.kind().cash ? 7 : 8 + long(rng.bounded(2));
    const long party = 10 + long(rng.bounded(10));
    w.MSK(0)->setText(QStringLiteral("15/06/2024"));
    w.lblLedgerAuto->setText(QString::number(ledger));
    w.txt(1)->setText(QStringLiteral("Ledger %1").arg(ledger));
    w.lblAcAuto->setText(QString::number(party));
    w.txt(3)->setText(QStringLiteral("Party %1").arg(party));
    w.txt(4)->setText(QString::number(1 + rng.bounded(500)) + QStringLiteral(".") + QString::number(rng.bounded(10)));
}

}  // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    if (argc < 4) {
        std::fprintf(stderr, "usage: tst_singleline_worker <year database> <operations> <seed>\n");
        return 1;
    }
    auto messages = std::make_shared<ScriptedMessages>();
    installMessageSink(messages);
    MainConn.open(TestServer::get().connectionString(QString::fromLocal8Bit(argv[1])));
    const int operations = QString::fromLocal8Bit(argv[2]).toInt();
    QRandomGenerator rng(QString::fromLocal8Bit(argv[3]).toUInt());
    UserId = 1;
    YearStartDate = QStringLiteral("01/04/2024");
    YearEndDate = QStringLiteral("31/03/2025");
    CashAuto = 7;
    LockFlag = false;

    const auto &kinds = SingleLineKinds::all();
    for (int i = 0; i < operations; ++i) {
        SingleLineVoucher w(kinds[rng.bounded(int(kinds.size()))], MainConn);
        // Somewhere among the kind's vouchers.
        for (int steps = int(rng.bounded(3)); steps > 0 && w.CurAutotrno != 0; --steps)
            w.previousClick();
        const int what = int(rng.bounded(10));
        if (what < 5 || w.CurAutotrno == 0) {
            w.addClick();
            choose(w, rng);
            w.saveClick();
        } else if (what < 8) {
            w.editClick();
            if (w.EditMode) {
                choose(w, rng);
                if (rng.bounded(4) == 0)
                    w.cancelClick();
                else
                    w.saveClick();
            }
        } else {
            messages->queueAnswer(Msg::Yes);
            w.deleteClick();
        }
    }
    for (const ShownMessage &m : messages->shown())
        if (m.prompt == CannotSave) {
            std::fprintf(stderr, "a save failed\n");
            return 2;
        }
    return 0;
}
