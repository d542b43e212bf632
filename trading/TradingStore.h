#pragma once

#include "common/Posting.h"
#include "common/YearContext.h"
#include "trading/TradingKind.h"

#include <QDate>
#include <QList>
#include <QString>
#include <functional>
#include <optional>

class Connection;

// A trading document as its window hands it to the store: what the store checks
// before anything is written, and the stored lines the operator removed.
struct TradingDocument {
    long id = 0;  // 0 for a new document
    QString billNo;
    QString billDate;  // as the date box holds it, "dd/mm/yyyy"
    std::optional<int> billType;  // the GST type's code; none while no type is chosen
    long partyAuto = 0;
    long acAuto = 0;
    QString series;  // the bill series chosen at Add (series kinds)
    // The party's bill date as typed (kinds with one): blank or a real date.
    QString partyBillDate;
    QList<long> removedLineIds;
    // The GST rate (FormMast id) of a voucher taxed as a whole.
    long voucherRate = 0;
};

// The window's writers: the header (Save_Record over its controls, writing the
// number it is given; answers the row's key, 0 when none could be had) and the
// lines (Save_Sub_Rows over its grid for that key).
using TradingHeaderWriter = std::function<long(Connection &, long id, const QString &billNo)>;
using TradingLinesWriter = std::function<void(Connection &, long id)>;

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
class TradingStore {
public:
    TradingStore(const TradingKind &kind, Connection &year) : kind_(kind), year_(year) {}

    // The number a new document shows from its Add; nothing is reserved, two
    // workstations may be offered the same one (the save confirms it).
    QString proposeNumber(const QString &series) const;

    enum class Take { Taken, Held, Gone, Locked };
    // Marks the stored document as edited here, in one conditional update, so two
    // workstations can never both edit it. Held (after the message) while another
    // edits it; Gone when it no longer exists; Locked (after the message) when its
    // date lies within the year lock.
    Take takeForEdit(const YearContext::Lock &lock, long id) const;
    // Cancel of an edit: frees the row; nothing to post again.
    void releaseEdit(long id) const;

    struct Saved {
        bool saved = false;
        long id = 0;
        QString billNo;
    };
    // Saves a new or edited document: refused with its message before anything
    // is written when the GST type, number, date, party or account is missing, the
    // date is no date or lies outside the context's year, the number is longer than
    // its column, the party's bill date is no date, or the date is locked;
    // otherwise the whole save in one transaction, where lines whose tax went stale
    // are taxed again and the header's totals are written from the lines before
    // anything is posted. A writer's refusal (a figure that is no number, a text
    // too long), the year's turn not had and a lost connection are told in their
    // own words; any other failure shows "Cannot Save Record !!! " once. Whatever
    // fails rolls everything back. Inside a caller's DocumentSave the failure is
    // thrown to the caller instead of told.
    Saved save(const YearContext &context, const TradingDocument &document, const TradingHeaderWriter &writeHeader,
               const TradingLinesWriter &writeLines) const;

    // Deletes a stored document with its outstanding bill, lines and posting, and
    // steps its series back when it carried the series' last number. Refused while
    // another workstation edits it, when an amount was received or adjusted against
    // its bill (REC_AMT, or B_Mast rows on its bill code), or when its date is
    // locked. False when nothing was deleted; a failure is told as a save's is.
    bool remove(const YearContext::Lock &lock, long id) const;

    // The bill series a number belongs to: the longest code among `codes` that
    // begins the number with only digits after it; none for a number of another
    // form. Its number within the series is what follows the code.
    static std::optional<QString> seriesOf(const QString &billNo, const QStringList &codes);

private:
    bool refusedBeforeWriting(const YearContext &context, const TradingDocument &document) const;
    // The kind's own posting (postingHook), for kinds that have one.
    void post(long id, int direction) const;
    int reverse() const { return kind_.saveDirection == 0 ? 1 : 0; }
    // A document's ledger and stock postings, as its kind posts them, into the changes.
    void addPosting(SetPosting::Changes &changes, const SetPosting::Document &document, int direction) const;

    const TradingKind &kind_;
    Connection &year_;
};
