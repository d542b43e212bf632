#pragma once

#include "common/Posting.h"
#include "trading/TradingKind.h"
#include "trading/TradingLine.h"

#include <QHash>
#include <QString>
#include <QStringList>

class Connection;
struct ResultData;

// The last working-out of a trading document before it is posted, inside its
// save: a line whose tax no longer follows from its taxable value, its GST code or
// the bill's GST type (a quantity changed after the tax was worked out, a code
// changed, IGST chosen after the line was taxed as CGST and SGST) is taxed again
// at its code's rates, and the header's totals are written from the stored lines
// and other-tax slots. A line whose figures still follow from the rates it carries
// is left as it is: a rate changed in the GST master since re-taxes nothing.
//
// Every kind of trading document goes through it; the tables, columns and GST
// types come from the kind.
namespace SaveRetax {

// True when the line's tax amounts are not what its own recorded percentages give
// on its figures under the GST type (its CGST/SGST or IGST split does not match
// the type, or an amount differs).
bool taxIsStale(const TradingKind &kind, const TradingLine &line, const QString &gstTypeText);

// The lines table column a grid column stands for: its binding up to the first
// lookup mark; empty for a column without one.
QString tableColumn(const TradingKind &kind, int gridColumn);

// The GST type's text for its stored code (the kind's "cbobilltype" entries);
// empty for none.
QString gstTypeText(const TradingKind &kind, int billType);

// The GST codes the stored lines of a document carry, by line id; taken before an
// edited document's lines are written over.
using StoredCodes = QHash<long, long long>;
StoredCodes storedCodes(const TradingKind &kind, long documentId, Connection &year);
// The same from the document's lines as read ("select * from" its lines table).
StoredCodes storedCodes(const TradingKind &kind, const ResultData &lines);

// Re-taxes the written lines of the document that need it and writes the header's
// totals from the lines and slots. `before` holds the codes the lines had when
// the document was last saved (empty for a new one). Answers how many lines were
// taxed again. Throws DbError on a failing statement (the save rolls back).
int apply(const TradingKind &kind, long documentId, const StoredCodes &before, Connection &year);

// The same working-out on a document as read for its posting (its header and
// lines as written, SetPosting::readDocument), writing nothing: the statements
// that re-tax its stale lines and write the header's totals, in order, and the
// document brought to the figures those statements leave in the tables (each
// at its column's places), so it is posted without being read again. When a
// column the statements write cannot be brought along (a column that is no
// decimal), `current` is false: read the document again after the writes.
struct Rework {
    QStringList writes;
    int retaxed = 0;
    bool current = true;
};
Rework rework(const TradingKind &kind, SetPosting::Document &document, const StoredCodes &before, Connection &year);

}  // namespace SaveRetax
