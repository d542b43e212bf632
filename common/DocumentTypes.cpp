/*
 * Reads and writes the voucher books in DocuMast through SQL sent on the caller's year connection.
 * The lookups are single queries that answer an empty optional or false when no row matches.
 * Saving and deleting each run their checks and their write inside one runDocumentSave body, so a
 * check and the write it permits belong to the same unit of work. A rule that stops them comes
 * back as text, while a database failure is not caught here.
 */
#include "DocumentTypes.h"

#include "common/DocumentSave.h"
#include "common/NamedRows.h"
#include "common/StoreSteps.h"
#include "platform/db/Connection.h"
#include "platform/db/SqlText.h"

#include <QDateTime>

namespace DocumentTypes {

void updateLedgerCodes(Connection &year)
{
    // The inner join leaves a book alone when its AutoTrNo matches no ledger: it keeps the Ac_Code
    // it had.
    year.execute(QStringLiteral("update DocuMast d join Master m on m.AutoTrNo = d.AutoTrNo set d.Ac_Code = m.AC_CODE"));
}

std::optional<long> ledgerIdOf(Connection &year, const QString &ledgerCode)
{
    // Should several ledgers share the code, the lowest id wins, so repeated calls pick the same
    // one.
    const ResultData r = year.fetch(QStringLiteral("Select AUTOTRNO from MASTER WHERE AC_CODE = ") + SqlText::quote(ledgerCode)
                                    + QStringLiteral(" order by AUTOTRNO limit 1"));
    if (r.rows.empty() || r.rows.front()[0].isNull())
        return std::nullopt;
    return long(r.rows.front()[0].toLongLong());
}

std::optional<QString> bookWithCode(Connection &year, const QString &code, const QString &exceptCode)
{
    QString sql = QStringLiteral("select autotrno from DOCUMAST Where CODE = ") + SqlText::quote(code);
    // A book being edited must not clash with itself: looking for CB with exceptCode CB finds
    // nothing, while another book's CB is still found.
    if (!exceptCode.isEmpty())
        sql += QStringLiteral(" And CODE <> ") + SqlText::quote(exceptCode);
    const ResultData r = year.fetch(sql + QStringLiteral(" limit 1"));
    if (r.rows.empty())
        return std::nullopt;
    return r.rows.front()[0].toString();
}

std::optional<QString> bookWithLedger(Connection &year, const QString &ledgerCode)
{
    const ResultData r = year.fetch(QStringLiteral("select autotrno from DOCUMAST Where AC_CODE = ") + SqlText::quote(ledgerCode)
                                    + QStringLiteral(" limit 1"));
    if (r.rows.empty())
        return std::nullopt;
    return r.rows.front()[0].toString();
}

bool hasVouchers(Connection &year, const QString &code)
{
    return !year.fetch(QStringLiteral("select 1 from mast_tra where fd_type = ") + SqlText::quote(code)
                       + QStringLiteral(" limit 1"))
                .rows.empty();
}

QString saveBook(Connection &year, const Book &book, const QString &oldCode, long userId)
{
    QString refusal;
    runDocumentSave(year, [&](DocumentSave &) {
        // The body may run again after a deadlock; a refusal left from the first run would
        // otherwise be returned for a book that the second run stored.
        refusal.clear();
        // The ledger as the year holds it now: one made on another workstation since
        // the window opened is found with its id.
        // Held to the save's end: a ledger deleted on another workstation since
        // its code was typed is refused, and a delete begun meanwhile waits for
        // this save and finds the book naming it.
        const std::optional<long> ledger = ledgerIdOf(year, book.ledgerCode);
        const NamedRow named{QStringLiteral("Master"), ledger.value_or(0), QStringLiteral("Account Code")};
        // The order matters: without a ledger the test stops here, so the placeholder id 0 never
        // reaches takeAll.
        if (!ledger || NamedRows::takeAll(year, {named})) {
            refusal = NamedRows::notStoredWords(named.box);
            return;
        }
        StoreSteps::reached(year, StoreStep::WriteHeader);
        // Vouchers and counters stay under the book's code: a book a voucher carries
        // keeps it, also when the voucher was saved after Edit was pressed.
        const bool renamed = !oldCode.isEmpty() && book.code.compare(oldCode, Qt::CaseInsensitive) != 0;
        // Case is ignored: cb to CB is no rename and skips the voucher check, yet the update below
        // still writes the new spelling.
        if (renamed && hasVouchers(year, oldCode)) {
            refusal = CannotChange;
            return;
        }
        const QString now = QDateTime::currentDateTime().toString(QStringLiteral("yyyy/MM/dd HH:mm:ss"));
        if (oldCode.isEmpty()) {
            // Autotrno receives the ledger's id, which is present here because a missing ledger
            // returned above.
            year.execute(QStringLiteral("Insert into documast (CODE, Name, Ac_Code, Autotrno, AddUser, AddDateTime) values (")
                         + SqlText::quote(book.code) + u',' + SqlText::quote(book.name) + u','
                         + SqlText::quote(book.ledgerCode) + u',' + SqlText::quote(QString::number(*ledger)) + u','
                         + QString::number(userId) + u',' + SqlText::quote(now) + u')');
        } else {
            // The row is found by oldCode, since it carries that code until this statement changes
            // it. AddUser and AddDateTime stay as first written.
            year.execute(QStringLiteral("update documast set code = ") + SqlText::quote(book.code)
                         + QStringLiteral(", name = ") + SqlText::quote(book.name) + QStringLiteral(",ac_code = ")
                         + SqlText::quote(book.ledgerCode) + QStringLiteral(", AutoTrNo = ")
                         + SqlText::quote(QString::number(*ledger)) + QStringLiteral(",EditUser = ")
                         + QString::number(userId) + QStringLiteral(",EditDateTime = ") + SqlText::quote(now)
                         + QStringLiteral(" where Code = ") + SqlText::quote(oldCode));
        }
    });
    return refusal;
}

QString deleteBook(Connection &year, const QString &code)
{
    QString refusal;
    runDocumentSave(year, [&](DocumentSave &) {
        refusal.clear();
        if (hasVouchers(year, code)) {
            refusal = CannotDelete;
            return;
        }
        // The number of rows deleted is not looked at, so a code that no book has also answers an
        // empty text.
        year.execute(QStringLiteral("delete from DocuMast where CODE = ") + SqlText::quote(code));
    });
    return refusal;
}

}  // namespace DocumentTypes
