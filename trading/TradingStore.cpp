#include "trading/TradingStore.h"

#include "common/BillSeries.h"
#include "common/DocumentSave.h"
#include "common/Gates.h"
#include "common/InputChecks.h"
#include "common/NamedRows.h"
#include "common/Numbering.h"
#include "common/Posting.h"
#include "common/RowEditLock.h"
#include "common/SqlLiterals.h"
#include "common/StoreSteps.h"
#include "common/TextLimits.h"
#include "platform/DateCheckingObject.h"
#include "platform/MessageLayer.h"
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/SqlText.h"
#include "trading/GridLineRules.h"
#include "trading/SaveRetax.h"

#include <QHash>
#include <QMap>
#include <QSet>

#include <exception>
#include <functional>
#include <set>

namespace {

// What a write that failed for no reason told otherwise shows.
const QString SeriousError =
    QStringLiteral("Cannot Save Record !!! ") + u'\n' + QStringLiteral(" Some serious Error occured !!! ");

// The server's name for a new document's key between its header's insert and the
// statements that follow it in the same call (its lines, its bill code, its read).
const QString NewKey = QStringLiteral("@velmor_new_document");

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

// An id as a label or a figure box holds it ("12", "12.00", ""): 0 for none.
long wholeOf(const QString &text)
{
    const auto d = Decimal::parse(Leading_Number(text));
    return d ? long(d->toLongLong(Decimal::Rounding::TowardZero)) : 0;
}

// A line's cell in the kind's grid column, from a document's lines: the same cell
// when the document gives the kind's columns, else its cell of the same field
// (Null where it has none).
std::function<DbValue(int row, int column)> lineCells(const TradingKind &kind, const TradingDocument &d)
{
    QList<int> cells;
    for (int column = 0; column < int(kind.columns.size()); ++column) {
        if (d.lineColumns.isEmpty()) {
            cells << column;
            continue;
        }
        const QString field = LineGrids::fieldOf(kind.columns[column].binding);
        int found = -1;
        for (int c = 0; c < d.lineColumns.size() && found < 0; ++c)
            if (LineGrids::fieldOf(d.lineColumns[c]).compare(field, Qt::CaseInsensitive) == 0)
                found = c;
        cells << found;
    }
    return [&d, cells](int row, int column) {
        const int cell = column >= 0 && column < cells.size() ? cells[column] : -1;
        const std::vector<DbValue> &line = d.lines[size_t(row)];
        return cell >= 0 && size_t(cell) < line.size() ? line[size_t(cell)] : DbValue();
    };
}

// Thrown inside a delete to end it with everything rolled back after a message of
// its own has been shown (or with the outcome the caller reports).
struct Refusal {
    TradingStore::Removal outcome;
};

// The posting's statements in the order a save sends them, each step reached
// as its statement is added.
QStringList postingStatements(Connection &year, const SetPosting::Changes &changes)
{
    QStringList sql;
    if (QString ledger = changes.ledgerStatements(); !ledger.isEmpty()) {
        StoreSteps::reached(year, StoreStep::PostLedger);
        sql << ledger;
    }
    if (QString stock = changes.stockStatements(); !stock.isEmpty()) {
        StoreSteps::reached(year, StoreStep::PostStock);
        sql << stock;
    }
    return sql;
}

}  // namespace

QString TradingStore::proposeNumber(const QString &series) const
{
    const TradingNumbering &n = kind_.numbering;
    if (n.kind == TradingNumbering::Kind::Series)
        return Get_Next_Bill_No(series, year_);
    return Gen_Auto_No(kind_.headerTable, n.numberColumn, n.prefix, true, QString(), n.width, year_);
}

TradingStore::Take TradingStore::takeForEdit(long id) const
{
    switch (RowEditLock::take(year_, kind_.headerTable, id, QStringLiteral("Autotrno"))) {
    case RowEditLock::Outcome::Taken:
        return Take::Taken;
    case RowEditLock::Outcome::HeldElsewhere:
        return Take::Held;
    case RowEditLock::Outcome::Gone:
        break;
    }
    return Take::Gone;
}

void TradingStore::releaseEdit(long id) const
{
    RowEditLock::release(year_, kind_.headerTable, id, QStringLiteral("Autotrno"));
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
    const RecordValues &h = d.header;
    if (!h.find(QStringLiteral("BillType"))) {
        msgBox(QStringLiteral("Please Select Bill Type"));
        return true;
    }
    const QString billNo = h.text(kind_.numbering.numberColumn).trimmed();
    if (billNo.isEmpty()) {
        msgBox(QStringLiteral("Please fill Invoice No"), Msg::Information);
        return true;
    }
    const QString billDate = h.text(QStringLiteral("BillDate"));
    if (isBlankDate(billDate)) {
        msgBox(QStringLiteral("Insert The Date !!! ") + u'\n' + QStringLiteral(" Blank Date Not Allow ! ! !"),
               Msg::Information, QStringLiteral("VELMOR Message"));
        return true;
    }
    // The date box's own refusals: a day that does not exist, a date of another year.
    if (const std::optional<QString> refused = storedDateRefusal(billDate, &context)) {
        msgBox(*refused, Msg::Information, dateMessageTitle());
        return true;
    }
    const QDate date = DateCheckingObject::parse(billDate);
    if (wholeOf(h.text(kind_.partyColumn)) <= 0) {
        msgBox(QStringLiteral("Please Select Party"), Msg::Information);
        return true;
    }
    if (wholeOf(h.text(kind_.accountColumn)) <= 0) {
        msgBox(QStringLiteral("Please Select Account"), Msg::Information);
        return true;
    }
    if (kind_.voucherTax() && wholeOf(h.text(QStringLiteral("TaxAuto"))) <= 0) {
        msgBox(QStringLiteral("Please Select GST Code..."), Msg::Information);
        return true;
    }
    if (const std::optional<QString> refused = TextLimits::refusal(year_, kind_.headerTable, kind_.numbering.numberColumn,
                                                                   billNo, QStringLiteral("The bill number"))) {
        msgBox(*refused, Msg::Information);
        return true;
    }
    // The party's bill date may stay blank; any date of any year passes, but no
    // day that does not exist (the server would refuse it half way).
    if (kind_.headerKeys.partyBillDateBox >= 0) {
        const QString typed =
            h.text(kind_.headerColumn(QStringLiteral("MSK"), kind_.headerKeys.partyBillDateBox)).trimmed();
        if (!typed.isEmpty()) {
            const TypedDate t = checkTypedDate(typed, false, nullptr);
            if (!t.accepted) {
                msgBox(t.message, Msg::Information, dateMessageTitle());
                return true;
            }
        }
    }
    // A line as its window refuses it: a quantity or rate left empty where the kind
    // needs both, a code typed and never taken (digits as any text), a line without
    // its item.
    if (const auto gap = GridLineRules::lineRefused(kind_, int(d.lines.size()), lineCells(kind_, d))) {
        msgBox(gap->message, Msg::Information);
        return true;
    }
    if (!Chk_Data_Lock(lock, date))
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

std::vector<NamedRow> TradingStore::headerNamedRows(const TradingKind &kind, const RecordValues &header)
{
    std::vector<NamedRow> rows;
    const auto named = [&](const QString &table, const QString &column, const QString &box) {
        if (header.find(column))
            rows.push_back({table, wholeOf(header.text(column)), box});
    };
    // The ledgers of the header's code boxes (the account, the party, a consignee
    // kept as a ledger), by their captions.
    for (const HeaderControl &c : kind.header)
        if (!c.nameLabel.isEmpty() && !c.tag.isEmpty())
            named(QStringLiteral("Master"), c.tag, c.caption.trimmed());
    if (kind.voucherTax()) {
        named(QStringLiteral("FormMast"), QStringLiteral("TaxAuto"), QStringLiteral("GST Rate"));
    } else {
        for (int slot = 1; slot <= 6; ++slot)
            named(QStringLiteral("INVTAX"), QStringLiteral("T%1Auto").arg(slot), QStringLiteral("Other Tax %1").arg(slot));
    }
    return rows;
}

void TradingStore::lockNamedRows(const TradingDocument &d) const
{
    // The header's rows first, in words naming their boxes.
    std::vector<NamedRow> rows = headerNamedRows(kind_, d.header);
    const size_t headerRows = rows.size();
    // The table each code column names; a lines-table column two cells share
    // (the item's code and description) is looked at in the first.
    QHash<int, QString> tableOf;
    QSet<QString> fields;
    for (int column = 0; column < int(kind_.columns.size()); ++column) {
        const QStringList elements = LineGrids::elementsOf(kind_.columns[column].binding);
        if (elements.size() < 3 || !GridLineRules::holdsCode(kind_, column) || !SqlText::isPlainName(elements.at(1)))
            continue;
        if (const QString field = elements.at(0).toLower(); !fields.contains(field)) {
            fields.insert(field);
            tableOf.insert(column, elements.at(1));
        }
    }
    // A code cell holds a row's id by now (a code typed was refused before the
    // unit of work began): digits, or nothing.
    const auto cell = lineCells(kind_, d);
    const auto idAt = [&](int row, int column) {
        const DbValue v = cell(row, column);
        return v.isNull() ? 0LL : v.toString().trimmed().toLongLong();
    };
    // Then every line's, in the order of lines and columns, each remembering its cell.
    std::vector<std::pair<int, int>> cellOf;
    for (int row = 0; row < int(d.lines.size()); ++row)
        for (int column = 0; column < int(kind_.columns.size()); ++column)
            if (tableOf.contains(column))
                if (const long long id = idAt(row, column); id > 0) {
                    rows.push_back({tableOf.value(column), id, QString()});
                    cellOf.emplace_back(row, column);
                }
    // Taken in one statement and held to the save's end: a delete of one of them
    // waits for the commit and then finds the document that names it; one that
    // went in first leaves the row missing here.
    const std::optional<NamedRow> missing = NamedRows::takeAll(year_, rows);
    if (!missing)
        return;
    // The first row of that table and id is the one named first.
    for (size_t i = 0; i < rows.size(); ++i) {
        if (rows[i].id != missing->id || rows[i].table != missing->table)
            continue;
        if (i < headerRows)
            throw DocumentRefused(NamedRows::notStoredWords(rows[i].box));
        const auto [row, column] = cellOf[i - headerRows];
        throw DocumentRefused(GridLineRules::rowNotStored(kind_, row, column));
    }
}

SetPosting::Document TradingStore::write(const YearContext &context, const TradingDocument &d, QString &number) const
{
    // Before anything is written: a header or line naming a row no longer stored
    // ends the save with nothing of it on the server.
    lockNamedRows(d);
    const bool isNew = d.id <= 0;
    const bool series = kind_.numbering.kind == TradingNumbering::Kind::Series;
    const QString proposed = d.header.text(kind_.numbering.numberColumn).trimmed();
    number = proposed;

    // The stored document as it stands before anything is written: its posting
    // comes off with the edited one's in one set, and its lines tell which of the
    // grid's lines changed.
    SetPosting::Document stored;
    if (!isNew) {
        StoreSteps::reached(year_, StoreStep::ReadStored);
        stored = SetPosting::readDocument(year_, kind_.headerTable, kind_.linesTable, d.id);
        if (!stored.exists())
            throw DbError(DbError::RowCannotBeLocated, QStringLiteral("The document was deleted meanwhile."));
    } else {
        StoreSteps::reached(year_, StoreStep::TakeNumber);
        number = series ? Take_Bill_No(d.series, kind_.headerTable, kind_.numbering.numberColumn, proposed, year_)
                        : Take_Auto_No(kind_.headerTable, kind_.numbering.numberColumn, kind_.numbering.prefix,
                                       QString(), kind_.numbering.width, kind_.numbering.numberColumn, proposed, year_);
    }
    if (number.isEmpty())
        throw DbError(DbError::GeneralFailure, QStringLiteral("no number could be taken"));
    // The series that counts this bill (none for a number of another form): a
    // number it cannot hold is told by name before anything is written.
    const std::optional<QString> seriesCode =
        isNew && series && !d.series.isEmpty() ? seriesOf(number, {d.series}) : std::nullopt;
    if (seriesCode)
        if (const std::optional<QString> refused = BillSeries::numberRefusal(*seriesCode, number))
            throw DocumentRefused(*refused);

    // The header, its number the one taken, and the lines, as statements.
    RecordValues header = d.header;
    header.set(kind_.numbering.numberColumn, FieldValue::Kind::Text, number);
    if (const std::optional<QString> problem = RecordWrite::problem(header, kind_.headerTable, year_))
        throw DocumentRefused(*problem);
    const QString key = isNew ? NewKey : QString::number(d.id);
    LineGrids::LinesToSave lines;
    lines.table = kind_.lineGridTag();
    lines.definitions = d.lineColumns.isEmpty() ? kind_.lineBindings() : d.lineColumns;
    lines.rows = d.lines;
    LineGrids::RemovedLines removed;
    for (long line : d.removedLineIds)
        removed << int(line);
    // The grid's columns are those of the kind's line query; columns of the
    // caller's own, any of the lines table's.
    const QString typesQuery = d.lineColumns.isEmpty()
                                   ? QString(kind_.lineQuery + QStringLiteral("0 Order By Autotrno"))
                                   : QStringLiteral("select * from ") + lines.table + QStringLiteral(" where MainAuto = 0");
    const LineGrids::LineWrites lineWrites =
        LineGrids::lineWrites(year_, lines, typesQuery, removed, key, isNew ? nullptr : &stored.lines);

    // The codes the stored lines were taxed at, before the lines are written over.
    const SaveRetax::StoredCodes taxedAt =
        isNew ? SaveRetax::StoredCodes() : SaveRetax::storedCodes(kind_, stored.lines);

    // Header, bill code and lines in one call; a new header's key is the server's,
    // named for the statements after it.
    QStringList writes;
    StoreSteps::reached(year_, StoreStep::WriteHeader);
    writes << RecordWrite::statement(header, kind_.headerTable, isNew ? 0 : d.id, context.user);
    if (isNew)
        writes << QStringLiteral("SET ") + NewKey + QStringLiteral(" = LAST_INSERT_ID()");
    // The bill code (billCodeOf): the short year, the letter, the key in seven
    // digits at least.
    if (kind_.outstanding.kept)
        writes << QStringLiteral("Update ") + kind_.headerTable + QStringLiteral(" set ") + kind_.outstanding.codeColumn
                      + QStringLiteral(" = CONCAT(") + SqlText::quote(context.yearShort + kind_.outstanding.letter)
                      + QStringLiteral(", LPAD(Autotrno, GREATEST(7, LENGTH(Autotrno)), '0')) Where Autotrno = ") + key;
    const size_t firstLine = size_t(writes.size());
    StoreSteps::reached(year_, StoreStep::WriteLines);
    writes << lineWrites.statements;
    const std::vector<long long> counts = year_.executeEach(writes.join(QStringLiteral(";\n")));
    // An edited header another workstation deleted meanwhile is no save.
    if (!isNew && (counts.empty() || counts.front() == 0))
        throw DbError(DbError::RowCannotBeLocated, QStringLiteral("The document was deleted meanwhile."));
    LineGrids::requireRewritten(counts, firstLine, lineWrites.rewritten);

    // The document as written, taxed again where a line's tax went stale, its
    // totals from its lines: read once and brought along to what the writes leave.
    SetPosting::Document saved = SetPosting::readDocument(year_, kind_.headerTable, kind_.linesTable, key);
    if (!saved.exists())
        throw DbError(DbError::GeneralFailure, QStringLiteral("the header could not be written"));
    const long id = long(saved.value(QStringLiteral("Autotrno")).toLongLong());
    StoreSteps::reached(year_, StoreStep::Retax);
    const SaveRetax::Rework retax = SaveRetax::rework(kind_, saved, taxedAt, year_);
    QStringList last = retax.writes;
    if (!retax.current) {
        year_.execute(last.join(QStringLiteral(";\n")));
        last.clear();
        saved = SetPosting::readDocument(year_, kind_.headerTable, kind_.linesTable, id);
    }
    SetPosting::Changes changes;
    if (stored.exists())
        addPosting(changes, stored, reverse());
    addPosting(changes, saved, kind_.saveDirection);
    last << postingStatements(year_, changes);
    if (kind_.outstanding.kept) {
        StoreSteps::reached(year_, StoreStep::OutstandingBill);
        last << SetPosting::outstandingBillStatement(saved, kind_.outstanding.purchaseFlag,
                                                     kind_.outstanding.numberColumn, QStringLiteral("BillDate"),
                                                     kind_.partyColumn, QStringLiteral("NetAmount"));
    }
    // A new document of a series sets the series' last number to its own, still
    // under the series' lock; a number of another form leaves it.
    if (seriesCode)
        last << QStringLiteral("Update billsrno set LastNo =") + QString::number(number.mid(seriesCode->size()).toLongLong())
                    + QStringLiteral(" where srno = ") + SqlText::quote(d.series);
    if (!last.isEmpty())
        year_.execute(last.join(QStringLiteral(";\n")));
    return saved;
}

TradingStore::Saved TradingStore::save(const YearContext &context, const TradingDocument &d) const
{
    Saved result;
    // Saved inside a caller's unit of work (an import saving a sheet of bills), a
    // failure goes to the caller, which undoes its whole unit and tells it once.
    const bool insideAnother = DocumentSave::current(year_) != nullptr;
    const QString proposed = d.header.text(kind_.numbering.numberColumn).trimmed();
    QString number = proposed;
    // The checks (they read the year too: a connection lost there is told as
    // such), then the unit of work; false when a check refused.
    const auto checkAndWrite = [&] {
        if (refusedBeforeWriting(context, d))
            return false;
        runDocumentSave(year_, [&](DocumentSave &) {
            if (d.id > 0)
                RowEditLock::confirm(year_, kind_.headerTable, d.id, QStringLiteral("Autotrno"));
            result.stored = write(context, d, number);
            // Found saved after a lost connection, the window goes on from this document.
            if (d.id <= 0)
                year_.noteUnit(result.stored.value(QStringLiteral("Autotrno")).toString());
            // The header was written with its flag free: an edit's hold goes once
            // the save has committed.
            if (d.id > 0)
                RowEditLock::letGo(year_, kind_.headerTable, d.id);
        });
        return true;
    };
    bool written = false;
    try {
        // An edit that lost its hold with the connection is told the refusal at
        // once, since saving again could only meet it.
        if (d.id > 0)
            RowEditLock::writeHeld(year_, kind_.headerTable, d.id, QStringLiteral("Autotrno"),
                                   [&] { written = checkAndWrite(); });
        else
            written = checkAndWrite();
    } catch (const std::exception &e) {
        if (insideAnother)
            throw;
        tellFailure(e, SeriousError, Doing::Saving);
        return Saved{};
    }
    if (!written)
        return result;
    result.saved = true;
    result.id = long(result.stored.value(QStringLiteral("Autotrno")).toLongLong());
    result.billNo = number;
    if (d.id <= 0 && number != proposed)
        msgBox(QStringLiteral("Bill No ") + proposed + QStringLiteral(" Already Exists... Saved As ") + number,
               Msg::Information);
    return result;
}

TradingStore::Removal TradingStore::remove(const YearContext::Lock &lock, long id) const
{
    const QString key = QString::number(id);
    // A kind without an outstanding bill has no bill code column.
    ResultData stored;
    try {
        StoreSteps::reached(year_, StoreStep::ReadStored);
        stored = year_.fetch(QStringLiteral("Select BillDate, ") + kind_.numbering.numberColumn + QStringLiteral(" from ")
                             + kind_.headerTable + QStringLiteral(" where Autotrno = ") + key);
    } catch (const std::exception &e) {
        // Every step of a delete is told in a delete's words: nothing was deleted.
        tellFailure(e, SeriousError, Doing::Deleting);
        return Removal::Refused;
    }
    if (stored.rows.empty())
        return Removal::Gone;
    const DbValue date = stored.rows[0][0];
    if (!date.isNull() && !Chk_Data_Lock(lock, date.toDate()))
        return Removal::Refused;
    const QString billNo = stored.rows[0][1].toString();

    // Held as an edit holds it: never while a live workstation edits it, and taken
    // over from one that stopped.
    try {
        switch (RowEditLock::take(year_, kind_.headerTable, id, QStringLiteral("Autotrno"))) {
        case RowEditLock::Outcome::Taken:
            break;
        case RowEditLock::Outcome::HeldElsewhere:
            return Removal::Held;
        case RowEditLock::Outcome::Gone:
            return Removal::Gone;
        }
    } catch (const std::exception &e) {
        tellFailure(e, SeriousError, Doing::Deleting);
        return Removal::Refused;
    }
    // Not deleted: the hold goes back as an edit's Cancel gives it.
    const auto giveBack = [&] {
        try {
            releaseEdit(id);
        } catch (const std::exception &) {
            // The server frees its lock with the session; the flag is then a stale mark.
        }
    };
    try {
        runDocumentSave(year_, [&](DocumentSave &save) {
            RowEditLock::confirm(year_, kind_.headerTable, id, QStringLiteral("Autotrno"));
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
            if (kind_.outstanding.kept) {
                StoreSteps::reached(year_, StoreStep::OutstandingBill);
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
                    throw Refusal{Removal::Refused};
                }
                year_.execute(QStringLiteral("DELETE FROM A_MAST WHERE AUTOTRNO=") + bill);
            }
            // The stored posting taken off set-based: each ledger and item once.
            const SetPosting::Document document = SetPosting::readDocument(year_, kind_.headerTable, kind_.linesTable, id);
            SetPosting::Changes changes;
            addPosting(changes, document, reverse());
            QStringList last = postingStatements(year_, changes);
            StoreSteps::reached(year_, StoreStep::DeleteDocument);
            last << QStringLiteral("Delete from ") + kind_.headerTable + QStringLiteral(" where Autotrno = ") + key;
            last << QStringLiteral("Delete from ") + kind_.linesTable + QStringLiteral(" where MainAuto = ") + key;
            if (series) {
                const long long number = billNo.mid(series->size()).toLongLong();
                last << QStringLiteral("update billsrno set lastno=lastno-1 where srno=") + SqlText::quote(*series)
                            + QStringLiteral(" and lastno = ") + QString::number(number);
            }
            year_.execute(last.join(QStringLiteral(";\n")));
        });
    } catch (const Refusal &r) {
        giveBack();
        return r.outcome;
    } catch (const std::exception &e) {
        giveBack();
        // Told in a delete's words: a unit of work cut before its commit deleted nothing.
        tellFailure(e, SeriousError, Doing::Deleting);
        return Removal::Refused;
    }
    RowEditLock::letGo(year_, kind_.headerTable, id);
    return Removal::Deleted;
}
