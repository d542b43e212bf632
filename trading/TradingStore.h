#pragma once

#include "common/LineGrids.h"
#include "common/NamedRows.h"
#include "common/Posting.h"
#include "common/RecordValues.h"
#include "common/YearContext.h"
#include "trading/TradingKind.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

class Connection;

// A trading document as its window hands it to the store, as data: the header's
// columns as its boxes hold them, the lines as its grid holds them, and the
// stored lines the operator removed. Nothing in it is a control.
struct TradingDocument {
    long id = 0;     // 0 for a new document
    QString series;  // the bill series chosen at Add (series kinds)
    // The header: the kind's header columns (the number, BillDate, BillType, the
    // party's and account's ids, the totals and other-tax slots ...).
    RecordValues header;
    // The lines: a row a line, a cell a column of lineColumns (the kind's grid
    // columns when empty), cell 0 the line's id (empty for a new line).
    QStringList lineColumns;
    LineGrids::Rows lines;
    QList<long> removedLineIds;
};

// Every write of a trading document: save, the row lock of an edit, delete. Each
// write is one DocumentSave on the year connection: a workstation that stops
// anywhere leaves balances, stock, outstanding bills and series as they were or
// as the whole document makes them, never half. The writes take the year lock (and
// a save the short year of its bill code) from the company-year context their
// caller hands them.
//
// An edit posts nothing when it begins: the stored document stays posted while it
// is on screen. Its save takes the stored posting off and applies the edited one
// in the same transaction; Cancel only frees the row. So the running balances
// agree with the stored documents at every moment.
//
// The steps a save goes through, by their names (common/StoreSteps): "read
// stored" (an edit's document as stored), "take number" (a new one's), "write
// header", "write lines", "retax", "post ledger", "post stock", "outstanding
// bill"; a delete: "read stored", "outstanding bill", "post ledger",
// "post stock", "delete document".
class TradingStore {
public:
    TradingStore(const TradingKind &kind, Connection &year) : kind_(kind), year_(year) {}

    // The number a new document shows from its Add; nothing is reserved, two
    // workstations may be offered the same one (the save confirms it).
    QString proposeNumber(const QString &series) const;

    enum class Take { Taken, Held, Gone };
    // Marks the stored document as edited here, in one conditional update, so two
    // workstations can never both edit it: Held while another edits it, Gone when
    // it no longer exists.
    Take takeForEdit(long id) const;
    // Cancel of an edit: frees the row; nothing to post again.
    void releaseEdit(long id) const;

    struct Saved {
        bool saved = false;
        long id = 0;
        QString billNo;
        // The document as it now stands in the tables (header and lines), for the
        // window to show without reading it back.
        SetPosting::Document stored;
    };
    // Saves a new or edited document: refused with its message before anything
    // is written when the GST type, number, date, party or account is missing, the
    // date is no date or lies outside the context's year, the number is longer than
    // its column, the party's bill date is no date, a line lacks the quantity or
    // rate its kind needs, holds a code typed and never taken or has no item
    // (GridLineRules::lineRefused, in its words: the window's own refusal,
    // whoever hands the document), or the date is locked;
    // otherwise the whole save in one transaction: first the rows the header
    // names (party, account, consignee ledger, GST rate, other-tax slots) and
    // those the lines name (item, unit, GST or tax code) locked in one statement,
    // a header box naming one that is not stored refused in words naming the box
    // ("... the Party Code it names is no longer stored ..."), a line in words
    // naming its line and cell (GridLineRules::rowNotStored), so that a delete of
    // such a row at the same moment either went in before (and the document is
    // refused) or waits for the save (and then finds the row in use);
    // then the header, the lines that are
    // new or changed (a stored line that holds what the grid shows is left as it
    // is) and the removed lines deleted, then the lines whose tax went stale taxed
    // again and the header's totals written from the lines, then the posting. A
    // value that cannot be stored as shown (a figure that is no number, a text too
    // long), the year's turn not had and a lost connection are told in their own
    // words; any other failure shows "Cannot Save Record !!! " once. Whatever fails
    // rolls everything back. Inside a caller's DocumentSave the failure is thrown
    // to the caller instead of told.
    Saved save(const YearContext &context, const TradingDocument &document) const;

    enum class Removal { Deleted, Held, Gone, Refused };
    // Deletes a stored document with its outstanding bill, lines and posting, and
    // steps its series back when it carried the series' last number. Held while
    // another workstation edits it, Gone when it is no longer stored; Refused (after
    // the message) when an amount was received or adjusted against its bill
    // (REC_AMT, or B_Mast rows on its bill code), when its date is locked, or when
    // it failed (told as a save's failure is).
    Removal remove(const YearContext::Lock &lock, long id) const;

    // The rows a document's header names, by the box that names them: the ledgers
    // of its code boxes (the account, the party, a consignee ledger) by their
    // captions, a voucher-taxed kind's GST rate ("GST Rate"), the other-tax slots
    // ("Other Tax 1" to 6). A box naming nothing has id 0.
    static std::vector<NamedRow> headerNamedRows(const TradingKind &kind, const RecordValues &header);

    // The bill series a number belongs to: the longest code among `codes` that
    // begins the number with only digits after it; none for a number of another
    // form. Its number within the series is what follows the code.
    static std::optional<QString> seriesOf(const QString &billNo, const QStringList &codes);

private:
    bool refusedBeforeWriting(const YearContext &context, const TradingDocument &document) const;
    // A document's ledger and stock postings, as its kind posts them, into the changes.
    void addPosting(SetPosting::Changes &changes, const SetPosting::Document &document, int direction) const;
    int reverse() const { return kind_.saveDirection == 0 ? 1 : 0; }
    // Inside the save's unit of work, in one statement: the rows the header names
    // (headerNamedRows) and those the lines name by their code cells (items, units,
    // GST and tax codes) locked to its end; a header box naming a row that is not
    // stored refused in words naming the box (NamedRows::notStoredWords), else the
    // first line naming one in its words (DocumentRefused).
    void lockNamedRows(const TradingDocument &document) const;
    // The save's writes, inside its unit of work; answers the document as stored.
    SetPosting::Document write(const YearContext &context, const TradingDocument &document, QString &number) const;

    const TradingKind &kind_;
    Connection &year_;
};
