#include "trading/TradingStore.h"

#include "common/BillSeries.h"
#include "common/RowEditLock.h"
#include "common/DocumentSave.h"
#include "common/Gates.h"
#include "common/InputChecks.h"
#include "common/Numbering.h"
#include "common/Posting.h"
#include "common/SqlLiterals.h"
#include "common/TextLimits.h"
#include "platform/DateCheckingObject.h"
#include "platform/MessageLayer.h"
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/SqlText.h"
#include "trading/SaveRetax.h"

#include <exception>

namespace {

const QString EditTitle = QStringLiteral("VELMOR  Message");

void anotherUserEdits()
{
    msgBox(RowEditLock::heldMessage(), Msg::Information, EditTitle);
}

// What a write that failed for no reason told otherwise shows.
const QString SeriousError =
    QStringLiteral("Cannot Save Record !!! ") + u'\n' + QStringLiteral(" Some serious Error occured !!! ");

bool allDigits(const QString &text)
{
    if (text.isEmpty())
        return false;
    for (QChar c : text) {
        if (!c.isDigit() || c.unicode() > 127)
            return false;
    }
    return true;
}

// Puts a value into the header of a document read; false when it has no such column.
bool setHeaderValue(SetPosting::Document &document, const QString &column, const DbValue &value)
{
    const int i = fieldIndex(document.headerFields, column);
    if (i < 0 || size_t(i) >= document.header.size())
        return false;
    document.header[size_t(i)] = value;
    return true;
}

// Thrown inside a save to end it with everything rolled back after a message of
// its own has been shown.
struct Refusal {};

}  // namespace

QString TradingStore::proposeNumber(const QString &series) const
{
    const TradingNumbering &n = kind_.numbering;
    if (n.kind == TradingNumbering::Kind::Series)
        return Get_Next_Bill_No(series, year_);
    return Gen_Auto_No(kind_.headerTable, n.numberColumn, n.prefix, true, QString(), n.width, year_);
}

TradingStore::Take TradingStore::takeForEdit(const YearContext::Lock &lock, long id) const
{
    const DbValue date = year_.scalar(QStringLiteral("Select BillDate from ") + kind_.headerTable
                                      + QStringLiteral(" where Autotrno = ") + QString::number(id));
    if (date.isNull() && year_.fetch(QStringLiteral("Select 1 from ") + kind_.headerTable
                                     + QStringLiteral(" where Autotrno = ") + QString::number(id))
                             .rows.empty())
        return Take::Gone;
    if (!date.isNull() && !Chk_Data_Lock(lock, date.toDate()))
        return Take::Locked;
    const long long taken = year_.execute(QStringLiteral("Update ") + kind_.headerTable
                                          + QStringLiteral(" set InEdit = 1 where Autotrno = ") + QString::number(id)
                                          + QStringLiteral(" and (InEdit = 0 or InEdit is null)"));
    if (taken > 0)
        return Take::Taken;
    if (year_.fetch(QStringLiteral("Select 1 from ") + kind_.headerTable + QStringLiteral(" where Autotrno = ")
                    + QString::number(id))
            .rows.empty())
        return Take::Gone;
    anotherUserEdits();
    return Take::Held;
}

void TradingStore::releaseEdit(long id) const
{
    year_.execute(QStringLiteral("Update ") + kind_.headerTable + QStringLiteral(" set InEdit = 0 where Autotrno = ")
                  + QString::number(id));
}

std::optional<QString> TradingStore::seriesOf(const QString &billNo, const QStringList &codes)
{
    std::optional<QString> best;
    for (const QString &code : codes) {
        if (code.isEmpty() || !billNo.startsWith(code, Qt::CaseInsensitive))
            continue;
        if (!allDigits(billNo.mid(code.size())))
            continue;
        if (!best || code.size() > best->size())
            best = code;
    }
    return best;
}

bool TradingStore::refusedBeforeWriting(const YearContext &context, const TradingDocument &d) const
{
    const YearContext::Lock &lock = context.lock;
    if (!d.billType) {
        msgBox(QStringLiteral("Please Select Bill Type"));
        return true;
    }
    if (d.billNo.trimmed().isEmpty()) {
        msgBox(QStringLiteral("Please fill Invoice No"), Msg::Information);
        return true;
    }
    if (isBlankDate(d.billDate)) {
        msgBox(QStringLiteral("Insert The Date !!! ") + u'\n' + QStringLiteral(" Blank Date Not Allow ! ! !"),
               Msg::Information, QStringLiteral("VELMOR Message"));
        return true;
    }
    // The date box's own refusals: a day that does not exist, a date of another year.
    if (const std::optional<QString> refused = storedDateRefusal(d.billDate, &context)) {
        msgBox(*refused, Msg::Information, dateMessageTitle());
        return true;
    }
    const QDate billDate = DateCheckingObject::parse(d.billDate);
    if (d.partyAuto <= 0) {
        msgBox(QStringLiteral("Please Select Party"), Msg::Information);
        return true;
    }
    if (d.acAuto <= 0) {
        msgBox(QStringLiteral("Please Select Account"), Msg::Information);
        return true;
    }
    if (kind_.voucherTax() && d.voucherRate <= 0) {
        msgBox(QStringLiteral("Please Select GST Code..."), Msg::Information);
        return true;
    }
    if (const std::optional<QString> refused = TextLimits::refusal(year_, kind_.headerTable, kind_.numbering.numberColumn,
                                                                   d.billNo.trimmed(), QStringLiteral("The bill number"))) {
        msgBox(*refused, Msg::Information);
        return true;
    }
    // The party's bill date may stay blank; any date of any year passes, but no
    // day that does not exist (the server would refuse it half way).
    if (kind_.headerKeys.partyBillDateBox >= 0 && !d.partyBillDate.trimmed().isEmpty()) {
        const TypedDate t = checkTypedDate(d.partyBillDate, false, nullptr);
        if (!t.accepted) {
            msgBox(t.message, Msg::Information, dateMessageTitle());
            return true;
        }
    }
    if (!Chk_Data_Lock(lock, billDate))
        return true;
    if (d.id > 0 && lock.locked) {
        // An edit may not move a document out of the locked days either (asked
        // only while a lock date is set: without one no date is locked).
        const DbValue stored = year_.scalar(QStringLiteral("Select BillDate from ") + kind_.headerTable
                                            + QStringLiteral(" where Autotrno = ") + QString::number(d.id));
        if (!stored.isNull() && !Chk_Data_Lock(lock, stored.toDate()))
            return true;
    }
    return false;
}

void TradingStore::addPosting(SetPosting::Changes &changes, const SetPosting::Document &document, int direction) const
{
    if (kind_.ledgerPosting == LedgerPosting::AmountBeforeTax)
        changes.addAmountBeforeTax(document, direction, kind_.partyColumn, kind_.accountColumn);
    else
        changes.addBill(document, direction, kind_.partyColumn, kind_.accountColumn);
    if (kind_.movesStock)
        changes.addStock(document, direction);
}

void TradingStore::post(long id, int direction) const
{
    // Only a kind with a posting of its own posts through here; every other
    // kind's posting is worked out set-based in save and remove.
    kind_.postingHook(kind_, id, direction, year_);
}

TradingStore::Saved TradingStore::save(const YearContext &context, const TradingDocument &d,
                                       const TradingHeaderWriter &writeHeader, const TradingLinesWriter &writeLines) const
{
    Saved result;
    // Saved inside a caller's unit of work (an import saving a sheet of bills), a
    // failure goes to the caller, which undoes its whole unit and tells it once.
    const bool insideAnother = DocumentSave::current(year_) != nullptr;
    try {
        // The checks read the year too: a connection lost there is told as such.
        if (refusedBeforeWriting(context, d))
            return result;
    } catch (const std::exception &e) {
        if (insideAnother)
            throw;
        tellFailure(e, SeriousError);
        return result;
    }
    const bool isNew = d.id <= 0;
    const bool series = kind_.numbering.kind == TradingNumbering::Kind::Series;
    // Kinds with a posting of their own post one statement at a time.
    const bool setBased = !kind_.postingHook;
    QString number = d.billNo.trimmed();
    try {
        runDocumentSave(year_, [&](DocumentSave &) {
            number = d.billNo.trimmed();
            // The stored document as it stands before anything is written: its
            // posting comes off with the edited one's in one set.
            SetPosting::Document stored;
            if (!isNew && setBased) {
                stored = SetPosting::readDocument(year_, kind_.headerTable, kind_.linesTable, d.id);
            } else if (!isNew) {
                // The stored document comes off first, in this transaction.
                post(d.id, reverse());
            } else if (series) {
                number = Take_Bill_No(d.series, kind_.headerTable, kind_.numbering.numberColumn, number, year_);
            } else {
                number = Take_Auto_No(kind_.headerTable, kind_.numbering.numberColumn, kind_.numbering.prefix,
                                      QString(), kind_.numbering.width, kind_.numbering.numberColumn, number, year_);
            }
            if (number.isEmpty())
                throw DbError(DbError::GeneralFailure, QStringLiteral("no number could be taken"));
            // The series counts this bill: a number it cannot hold is told by name
            // before anything is written.
            if (isNew && series && !d.series.isEmpty())
                if (const auto code = seriesOf(number, {d.series}))
                    if (const std::optional<QString> refused = BillSeries::numberRefusal(*code, number))
                        throw DocumentRefused(*refused);

            // The codes the stored lines were taxed at, before the lines are written over.
            const SaveRetax::StoredCodes taxedAt =
                isNew ? SaveRetax::StoredCodes()
                      : (setBased ? SaveRetax::storedCodes(kind_, stored.lines) : SaveRetax::storedCodes(kind_, d.id, year_));
            const long id = writeHeader(year_, isNew ? 0 : d.id, number);
            if (id <= 0)
                throw DbError(DbError::GeneralFailure, QStringLiteral("the header could not be written"));
            const QString key = QString::number(id);
            const QString freeRow =
                QStringLiteral("Update ") + kind_.headerTable + QStringLiteral(" set InEdit = 0 where Autotrno = ") + key;
            QString billCode;
            if (kind_.outstanding.kept)
                billCode = billNoFieldStatement(context.yearShort, kind_.outstanding.letter, kind_.headerTable,
                                                kind_.outstanding.codeColumn, id);
            if (!setBased)
                year_.execute(freeRow);
            writeLines(year_, id);
            // The bill code, and the removed lines (only this document's own: a key
            // from another document's grid never deletes its line), in one call.
            QStringList written;
            if (!billCode.isEmpty())
                written << billCode;
            QStringList removed;
            for (long line : d.removedLineIds)
                removed << QString::number(line);
            if (!removed.isEmpty())
                written << QStringLiteral("Delete From ") + kind_.linesTable + QStringLiteral(" Where Autotrno in (")
                               + removed.join(u',') + QStringLiteral(") and MainAuto = ") + key;
            QStringList last;
            if (setBased) {
                // The removed lines go before the lines are read; the bill code
                // goes with the last writes and is put into the document read.
                if (!removed.isEmpty())
                    year_.execute(written.takeLast());
                last << written;
                // The document as written, taxed again where a line's tax went
                // stale, its totals from its lines: read once and brought along
                // to what the writes leave.
                SetPosting::Document saved =
                    SetPosting::readDocument(year_, kind_.headerTable, kind_.linesTable, id);
                const bool codeAlong =
                    billCode.isEmpty()
                    || setHeaderValue(saved, kind_.outstanding.codeColumn,
                                      DbValue(billCodeOf(context.yearShort, kind_.outstanding.letter, id)));
                const SaveRetax::Rework retax = SaveRetax::rework(kind_, saved, taxedAt, year_);
                last << retax.writes;
                if (!retax.current || !codeAlong) {
                    year_.execute(last.join(QStringLiteral(";\n")));
                    last.clear();
                    saved = SetPosting::readDocument(year_, kind_.headerTable, kind_.linesTable, id);
                }
                SetPosting::Changes changes;
                if (stored.exists())
                    addPosting(changes, stored, reverse());
                addPosting(changes, saved, kind_.saveDirection);
                if (const QString sql = changes.statements(); !sql.isEmpty())
                    last << sql;
                if (kind_.outstanding.kept)
                    last << SetPosting::outstandingBillStatement(saved, kind_.outstanding.purchaseFlag,
                                                                 kind_.outstanding.numberColumn,
                                                                 QStringLiteral("BillDate"), kind_.partyColumn,
                                                                 QStringLiteral("NetAmount"));
                last << freeRow;
            } else {
                if (!written.isEmpty())
                    year_.execute(written.join(QStringLiteral(";\n")));
                SaveRetax::apply(kind_, id, taxedAt, year_);
                post(id, kind_.saveDirection);
                if (kind_.outstanding.kept)
                    Update_Bill_Outstanding(kind_.headerTable, id, kind_.outstanding.purchaseFlag,
                                            kind_.outstanding.numberColumn, QStringLiteral("BillDate"),
                                            kind_.partyColumn, QStringLiteral("NetAmount"), year_);
            }
            // A new document of a series sets the series' last number to its own,
            // still under the series' lock; a number of another form leaves it.
            if (isNew && series && !d.series.isEmpty()) {
                if (const auto code = seriesOf(number, {d.series}))
                    last << QStringLiteral("Update billsrno set LastNo =")
                                + QString::number(number.mid(code->size()).toLongLong())
                                + QStringLiteral(" where srno = ") + SqlText::quote(d.series);
            }
            if (!last.isEmpty())
                year_.execute(last.join(QStringLiteral(";\n")));
            result.id = id;
        });
    } catch (const std::exception &e) {
        if (insideAnother)
            throw;
        tellFailure(e, SeriousError);
        return Saved{};
    }
    result.saved = true;
    result.billNo = number;
    if (isNew && number != d.billNo.trimmed())
        msgBox(QStringLiteral("Bill No ") + d.billNo.trimmed() + QStringLiteral(" Already Exists... Saved As ") + number,
               Msg::Information);
    return result;
}

bool TradingStore::remove(const YearContext::Lock &lock, long id) const
{
    const QString key = QString::number(id);
    // A kind without an outstanding bill has no bill code column.
    ResultData stored;
    try {
        stored = year_.fetch(QStringLiteral("Select BillDate, ") + kind_.numbering.numberColumn + QStringLiteral(" from ")
                             + kind_.headerTable + QStringLiteral(" where Autotrno = ") + key);
    } catch (const std::exception &e) {
        tellFailure(e, SeriousError);
        return false;
    }
    if (stored.rows.empty())
        return false;
    const DbValue date = stored.rows[0][0];
    if (!date.isNull() && !Chk_Data_Lock(lock, date.toDate()))
        return false;
    const QString billNo = stored.rows[0][1].toString();

    bool deleted = false;
    try {
        runDocumentSave(year_, [&](DocumentSave &save) {
            deleted = false;
            // The series first: its lock is taken before any row, as a save takes it.
            std::optional<QString> series;
            if (kind_.numbering.kind == TradingNumbering::Kind::Series) {
                QStringList codes;
                for (const auto &row : year_.fetch(QStringLiteral("Select Srno from billsrno")).rows)
                    codes << row[0].toString();
                series = seriesOf(billNo, codes);
                if (series)
                    save.lockNumbering(QStringLiteral("billsrno.") + *series);
            }
            // Taken as an edit takes it: never while another workstation edits it.
            if (year_.execute(QStringLiteral("Update ") + kind_.headerTable
                              + QStringLiteral(" set InEdit = 1 where Autotrno = ") + key
                              + QStringLiteral(" and (InEdit = 0 or InEdit is null)"))
                == 0) {
                if (!year_.fetch(QStringLiteral("Select 1 from ") + kind_.headerTable
                                 + QStringLiteral(" where Autotrno = ") + key)
                         .rows.empty())
                    anotherUserEdits();
                throw Refusal{};
            }
            if (kind_.outstanding.kept) {
                const DbValue code = year_.scalar(QStringLiteral("Select ") + kind_.outstanding.codeColumn
                                                  + QStringLiteral(" from ") + kind_.headerTable
                                                  + QStringLiteral(" where Autotrno = ") + key);
                const QString bill = SqlText::quote(code.toString());
                const DbValue received =
                    year_.scalar(QStringLiteral("Select REC_AMT from A_Mast where AUTOTRNO = ") + bill
                                 + QStringLiteral(" for update"));
                // Adjusted against it by a voucher's bill page, even to a net of nothing.
                const bool adjusted = !year_.fetch(QStringLiteral("Select 1 from B_Mast where bautotrno = ") + bill
                                                   + QStringLiteral(" limit 1"))
                                           .rows.empty();
                if (adjusted || (!received.isNull() && !received.toDecimal().isZero())) {
                    msgBox(QStringLiteral("You Can Not Delete This Record . This Record Have Further Entry "),
                           Msg::Critical, QStringLiteral("No Delete "));
                    throw Refusal{};
                }
                year_.execute(QStringLiteral("DELETE FROM A_MAST WHERE AUTOTRNO=") + bill);
            }
            QStringList last;
            if (kind_.postingHook) {
                post(id, reverse());
            } else {
                // The stored posting taken off set-based: each ledger and item once.
                const SetPosting::Document stored =
                    SetPosting::readDocument(year_, kind_.headerTable, kind_.linesTable, id);
                SetPosting::Changes changes;
                addPosting(changes, stored, reverse());
                if (const QString sql = changes.statements(); !sql.isEmpty())
                    last << sql;
            }
            last << QStringLiteral("Delete from ") + kind_.headerTable + QStringLiteral(" where Autotrno = ") + key;
            last << QStringLiteral("Delete from ") + kind_.linesTable + QStringLiteral(" where MainAuto = ") + key;
            if (series) {
                const long long number = billNo.mid(series->size()).toLongLong();
                last << QStringLiteral("update billsrno set lastno=lastno-1 where srno=") + SqlText::quote(*series)
                            + QStringLiteral(" and lastno = ") + QString::number(number);
            }
            year_.execute(last.join(QStringLiteral(";\n")));
            deleted = true;
        });
    } catch (const Refusal &) {
        return false;
    } catch (const std::exception &e) {
        tellFailure(e, SeriousError);
        return false;
    }
    return deleted;
}
