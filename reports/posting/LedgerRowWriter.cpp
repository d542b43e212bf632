/*
 * Queues ledger rows in memory and writes them to the Ledger table as INSERT statements of many
 * rows. add drops the left-out rows, queues the others and calls flush once a batch is full. The
 * caller has to call flush after the last row, since nothing here writes a part-filled batch on
 * its own.
 */
#include "LedgerRowWriter.h"

#include "platform/db/Connection.h"
#include "platform/db/SqlText.h"

QString LedgerRowWriter::text(const DbValue &v)
{
    return v.isNull() ? QStringLiteral("NULL") : SqlText::quote(v.toString());
}

QString LedgerRowWriter::number(const DbValue &v)
{
    return v.isNull() ? QStringLiteral("NULL") : v.toDecimal().toString();
}

void LedgerRowWriter::add(LedgerRow row)
{
    // With leftOut_ at 0 the filter is off, so rows that name no account pass as well.
    if (leftOut_ != 0 && row.namedAfter == leftOut_)
        return;
    pending_.push_back(std::move(row));
    if (int(pending_.size()) >= batchRows_)
        flush();
}

void LedgerRowWriter::flush()
{
    // Without rows the statement would end after VALUES, which is not valid SQL.
    if (pending_.empty())
        return;
    QString sql = QStringLiteral(
        "INSERT INTO Ledger (comp_auto, party, autotrno, fd_date, trno, typetra, fd_desc, debit, credit, amount, cauto, "
        "agns_ac, agns_code, agns_name, chequeno, comp_party, LetterRec) VALUES ");
    sql.reserve(int(pending_.size()) * 200 + sql.size());
    bool first = true;
    for (const LedgerRow &r : pending_) {
        if (!first)
            sql += u',';
        first = false;
        // The values follow the order of the column list above; change both together.
        sql += u'(' + number(r.compAuto) + u',' + number(r.party) + u',' + text(r.autotrno) + u',' + text(r.fdDate) + u','
               + text(r.trno) + u',' + text(r.typetra) + u',' + text(r.fdDesc) + u',' + number(r.debit) + u','
               + number(r.credit) + u',' + number(r.amount) + u',' + text(r.cauto) + u',' + number(r.agnsAc) + u','
               + text(r.agnsCode) + u',' + text(r.agnsName) + u',' + text(r.chequeno) + u',' + text(r.compParty) + u',' + number(r.letterRec) + u')';
    }
    master_->execute(sql);
    written_ += long(pending_.size());
    pending_.clear();
}
