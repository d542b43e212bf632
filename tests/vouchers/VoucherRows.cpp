/*
 * Writes test rows with plain INSERT statements, past the voucher store, so no balance, counter or
 * lock moves along with them. Two small helpers turn an empty text or a zero ledger id into Null,
 * and the row writers paste the results into their statements. The last function touches no
 * database and fills a voucher in memory.
 */
#include "VoucherRows.h"

#include "common/SqlLiterals.h"
#include "platform/db/Connection.h"

namespace VoucherRows {

namespace {

// Two blanks are not empty, so they are stored as blanks; the renumbering test relies on telling
// them from Null.
QString text(const QString &v)
{
    return v.isEmpty() ? QStringLiteral("NULL") : Sql_Value(DbValue(v), 200);
}

// A header with dbAcc 1 and crAcc 0 thus gets 1 on the debit side and Null on the credit side.
QString id(int v)
{
    return v == 0 ? QStringLiteral("NULL") : QString::number(v);
}

}  // namespace

void ledger(Connection &year, int ledgerId, const QString &code, const QString &name, const QString &closingBalance,
            const QString &kind)
{
    // The balance goes in unquoted, so it must be a plain number. op_bal is not set here: a test
    // that runs the balance check has to copy cl_bal into it first.
    year.execute(QStringLiteral("INSERT INTO Master (AutoTrNo, AC_CODE, AC_NAME, CL_BAL, FLGTYPE) VALUES (")
                 + QString::number(ledgerId) + u',' + text(code) + u',' + text(name) + u','
                 + (closingBalance.isEmpty() ? QStringLiteral("NULL") : closingBalance) + u',' + text(kind) + u')');
}

void book(Connection &year, const QString &code, const QString &ledgerCode, int ledgerId)
{
    // The code is pasted into the name without escaping, so it must hold no quote mark.
    year.execute(QStringLiteral("INSERT INTO DocuMast (CODE, Name, Ac_Code, AutoTrNo) VALUES (") + text(code)
                 + QStringLiteral(", 'Book ") + code + QStringLiteral("', ") + text(ledgerCode) + u',' + id(ledgerId)
                 + u')');
}

void header(Connection &year, int headerId, const QString &key, const QString &type, const QString &bookCode,
            int dbAcc, int crAcc, const QString &date, const QString &amount, const QString &number,
            const QString &narration)
{
    // InEdit is written as 0, so the voucher starts out held by nobody.
    year.execute(QStringLiteral("INSERT INTO mast_tra (id, autotrno, typetra, fd_type, db_acc, cr_acc, tr_date, amount, "
                                "tr_no, tr_des, InEdit) VALUES (")
                 + QString::number(headerId) + u',' + text(key) + u',' + text(type) + u',' + text(bookCode) + u','
                 + id(dbAcc) + u',' + id(crAcc) + u',' + text(date) + u','
                 + (amount.isEmpty() ? QStringLiteral("NULL") : amount) + u',' + text(number) + u',' + text(narration)
                 + QStringLiteral(", 0)"));
}

void line(Connection &year, const QString &key, const QString &lineKey, int ledgerId, const QString &side,
          const QString &amount, const QString &number)
{
    // One number fills both tr_no and mtr_no. Type and date are fixed at BR and 5 April 2024
    // whatever the header says, so tests of other types update the row afterwards. The amount is
    // pasted as it stands and must not be empty.
    year.execute(QStringLiteral("INSERT INTO mast_trm (autotrno, mauto, code, crdb, amount, tr_no, mtr_no, typetra, "
                                "tr_date) VALUES (")
                 + text(key) + u',' + text(lineKey) + u',' + QString::number(ledgerId) + u',' + text(side) + u','
                 + amount + u',' + text(number) + u',' + text(number) + QStringLiteral(", 'BR', '2024-04-05')"));
}

SingleLineStore::Voucher singleLineVoucher(const QString &entryType, long ledger, long party, const QString &amount,
                                           const QString &date, long key, const QString &number)
{
    // Ledger, party and amount are set as figures and the entry kind as text, although each is
    // handed over as a string.
    SingleLineStore::Voucher v;
    v.key = key;
    v.proposedNumber = number;
    v.date = date;
    v.columns.set(QStringLiteral("EntryType"), FieldValue::Kind::Text, entryType);
    v.columns.set(QStringLiteral("LedgerAuto"), FieldValue::Kind::Figure, QString::number(ledger));
    v.columns.set(QStringLiteral("PartyAuto"), FieldValue::Kind::Figure, QString::number(party));
    v.columns.set(QStringLiteral("Amount"), FieldValue::Kind::Figure, amount);
    return v;
}

}  // namespace VoucherRows
