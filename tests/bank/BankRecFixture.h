/*
 * Fills the test database with a small, known set of bank data and reads results back as text.
 * SetUp empties the ledger, voucher and carried-in tables through MainConn and bank_rec through
 * Conn, then adds the ledgers the constants refer to. A test writes entries straight into the
 * tables with receipt, payment and carried, builds a list under a key from workstation, and
 * compares what listOf or inEdit returns. An empty flag or date given to these helpers becomes SQL
 * NULL.
 */
#pragma once

#include "bank/BankRecList.h"
#include "common/Globals.h"
#include "platform/db/SqlText.h"
#include "tests/support/Workstation.h"

#include <QString>
#include <QStringList>

// Two bank ledgers and two parties in an otherwise empty year, and the few kinds
// of bank entries a list is made of, written as the voucher entry and the
// carried-in register keep them.
class BankRecFixture : public WorkstationTest {
protected:
    // These numbers are the AutoTrNo values SetUp inserts into Master, so the two must change
    // together.
    static constexpr long Hdfc = 20;
    static constexpr long Sbi = 21;
    static constexpr long Kapoor = 30;
    static constexpr long Mehta = 31;

    void SetUp() override
    {
        WorkstationTest::SetUp();
        for (const char *t : {"Master", "mast_tra", "mast_trm", "R_Mast"})
            MainConn.execute(QStringLiteral("delete from ") + QString::fromLatin1(t));
        Conn.execute(QStringLiteral("delete from bank_rec"));
        // HDFC opens with 10000, the figure the balance tests start from. SBI's InEdit is NULL
        // where the others have 0, so both forms of a bank nobody is editing occur.
        MainConn.execute(QStringLiteral(
            "insert into Master (AutoTrNo, AC_CODE, AC_NAME, FlgType, OP_BAL, CT_CODE, InEdit) values "
            "(20, 'HDFC', 'HDFC BANK', 'B', 10000, 7, 0), (21, 'SBI', 'SBI BANK', 'B', 0, 7, NULL), "
            "(30, 'P30', 'KAPOOR TRADERS', '', 0, 7, 0), (31, 'P31', 'MEHTA STORES', '', 0, 7, 0)"));
    }

    // The flag goes into the SQL unquoted, as a number: "-1" gives -1, while an empty text gives
    // NULL, which is a different case from "0".
    static QString flagText(const QString &flag) { return flag.isEmpty() ? QStringLiteral("NULL") : flag; }
    static QString dateText(const QString &date) { return date.isEmpty() ? QStringLiteral("NULL") : u'\'' + date + u'\''; }

    // A bank receipt into the bank: one line per (party, amount, cheque, flag, bank date).
    struct ReceiptLine {
        long party;
        const char *amount;
        // Goes to the line's tr_no; the voucher's own number goes to mtr_no.
        const char *cheque;
        const char *flag;
        const char *bankDate;
    };
    void receipt(const QString &key, long bank, const QString &number, const QString &date, const QString &narration,
                 std::initializer_list<ReceiptLine> lines)
    {
        // The header carries the narration and an amount of 0. The money is only on the lines, so
        // a figure taken from here would come out as 0.
        MainConn.execute(QStringLiteral("insert into mast_tra (autotrno, db_acc, typetra, tr_no, tr_date, tr_des, amount) values (")
                         + SqlText::quote(key) + u',' + QString::number(bank) + QStringLiteral(",'BR',") + SqlText::quote(number)
                         + u',' + dateText(date) + u',' + SqlText::quote(narration) + QStringLiteral(",0)"));
        int n = 0;
        for (const ReceiptLine &l : lines) {
            // The line key is the voucher key and a three-digit count from 1: R1 gives R1001,
            // R1002 and so on.
            MainConn.execute(
                QStringLiteral("insert into mast_trm (mauto, autotrno, db_acc, code, crdb, amount, tr_no, mtr_no, typetra, "
                               "tr_date, bank_flg, bank_date, bankto_bank) values (")
                + SqlText::quote(key + QString::number(++n).rightJustified(3, u'0')) + u',' + SqlText::quote(key) + u','
                + QString::number(bank) + u',' + QString::number(l.party) + QStringLiteral(",'C',") + QString::fromLatin1(l.amount)
                + u',' + SqlText::quote(QString::fromLatin1(l.cheque)) + u',' + SqlText::quote(number) + QStringLiteral(",'BR',")
                + dateText(date) + u',' + flagText(QString::fromLatin1(l.flag)) + u','
                + dateText(QString::fromLatin1(l.bankDate)) + QStringLiteral(",1)"));
        }
    }
    // A bank payment line from the bank to the party (a bank: a transfer), with both
    // sides' clearing.
    void payment(const QString &key, long bank, long party, const QString &amount, const QString &date, const QString &flag,
                 const QString &bankDate, const QString &toFlag = QStringLiteral("-1"), const QString &toDate = QString())
    {
        // The key must end in a three-digit line number, since the voucher key is what remains
        // without it: P1001 belongs to P1. The numbers are built from the key with different
        // prefixes, so that a test can tell the columns apart: LP1001 in tr_no, VP1 in mtr_no,
        // CHP1001 in cheque.
        MainConn.execute(
            QStringLiteral("insert into mast_trm (mauto, autotrno, cr_acc, code, crdb, amount, tr_no, mtr_no, cheque, typetra, "
                           "tr_date, bank_flg, bank_date, bankto_bank, bankto_flg, bankto_date) values (")
            + SqlText::quote(key) + u',' + SqlText::quote(key.left(key.size() - 3)) + u',' + QString::number(bank) + u','
            + QString::number(party) + QStringLiteral(",'D',") + amount + QStringLiteral(",'L") + key + QStringLiteral("','V")
            + key.left(key.size() - 3) + QStringLiteral("','CH") + key + QStringLiteral("','BP',") + dateText(date) + u','
            + flagText(flag) + u',' + dateText(bankDate) + QStringLiteral(",1,") + flagText(toFlag) + u',' + dateText(toDate)
            + u')');
    }
    // An item carried in: code the bank (the paying bank of a transfer), account
    // the other ledger (the receiving bank).
    void carried(const QString &key, const QString &type, long bank, long account, const QString &amount, const QString &date,
                 const QString &flag, const QString &bankDate, const QString &toFlag = QStringLiteral("0"),
                 const QString &toDate = QString())
    {
        // The key is used whole, without a line number: RR1 gives the number NRR1 and the remark
        // "carried RR1". The receiving side's flag is 0 unless given, where payment writes -1.
        MainConn.execute(QStringLiteral("insert into R_Mast (autotrno, code, ac_code, typetra, tr_no, tr_date, amount, remark, "
                                        "bank_flg, bank_date, bankto_bank, bankto_flg, bankto_date) values (")
                         + SqlText::quote(key) + u',' + QString::number(bank) + u',' + QString::number(account) + u','
                         + SqlText::quote(type) + QStringLiteral(",'N") + key + QStringLiteral("',") + dateText(date) + u','
                         + amount + QStringLiteral(",'carried ") + key + QStringLiteral("',") + flagText(flag) + u','
                         + dateText(bankDate) + QStringLiteral(",1,") + flagText(toFlag) + u',' + dateText(toDate) + u')');
    }

    static BankRecList::Workstation workstation(const char *token) { return {QString::fromLatin1(token), QString()}; }

    // A workstation's list as "tr_date|cheque_no|mtr_no|typetra|debitamt|creditamt|bank_date|tr_no|autotrno|op_flg|
    // bank_bank|Remark|cr_party|party", in its order.
    static QStringList listOf(const BankRecList::Workstation &w)
    {
        // Sorting by row_no makes a comparison check the order of the list as well as its content.
        return rowTexts(Conn, QStringLiteral("select tr_date,cheque_no,mtr_no,typetra,debitamt,creditamt,bank_date,tr_no,"
                                             "autotrno,op_flg,bank_bank,Remark,cr_party,party from bank_rec where workstation = ")
                                  + SqlText::quote(w.key()) + QStringLiteral(" order by row_no"));
    }
    static QString inEdit(long bank)
    {
        const QStringList r = rowTexts(MainConn, QStringLiteral("select InEdit from Master where autotrno = ") + QString::number(bank));
        // value(0) gives an empty text when no ledger has this number, so the comparison fails
        // instead of reading past the end.
        return r.value(0);
    }
};
