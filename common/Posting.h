#pragma once

#include "platform/Decimal.h"
#include "platform/db/Connection.h"

#include <QDate>
#include <QHash>
#include <QMap>
#include <QString>
#include <array>
#include <map>
#include <vector>


// The routines that keep ledger balances (Master.cl_bal), item stock
// (ItemMaster.ClQty, ClValue) and bill outstanding (A_Mast) current at every save.
//
// Every change is one relative update run by the server ("cl_bal = ROUND(cl_bal +
// x, 2)"), never a balance read and written back, so that the postings of several
// workstations all take effect. Each routine runs inside a transaction: its own,
// or the document save's it joins, so a document is posted whole or not at all.
// A document that cannot be posted (no party, no amount) is refused with
// DocumentRefused before any statement is sent.
//
// Directions: 0 debits the party and credits the tax ledgers and the account
// (a sale, a purchase return, a payment); 1 the other way round. For stock, 0
// takes out and 1 puts in. A form applies a document with the direction of its
// kind and takes it off with the other.

// The period of the data post: document id 0 (any id below 1) posts every
// document whose date lies in it.
struct PostingPeriod {
    QDate from;
    QDate to;
};

void Update_Bill_Balance(const QString &headerTable, const QString &linesTable, Connection &connection, int direction,
                         const QString &partyColumn, const QString &accountColumn, const QString &linkColumn,
                         const QString &keyColumn, long documentId, const PostingPeriod &period = {});

void Update_Urd_Balance(const QString &headerTable, int direction, const QString &partyColumn,
                        const QString &accountColumn, const QString &keyColumn, long documentId, Connection &connection,
                        const PostingPeriod &period = {});

void Update_Voucher_Balance(const QString &table, int direction, const QString &firstLedgerColumn,
                            const QString &secondLedgerColumn, const QString &condition, const QString &keyColumn,
                            long documentId, Connection &connection, const PostingPeriod &period = {});

void Update_Item_Stock(const QString &linesTable, const QString &linkColumn, long documentId, int direction,
                       Connection &connection);

// Creates or refreshes the outstanding bill (A_Mast) of trading documents, keyed
// by their bill code; the received amount of an existing bill is left as it is.
// Document id 0 writes the bills of every header of the table.
void Update_Bill_Outstanding(const QString &headerTable, long documentId, int purchaseFlag,
                             const QString &billNoColumn, const QString &billDateColumn, const QString &partyColumn,
                             const QString &amountColumn, Connection &connection);

// An amount inside a relative statement: plain decimal notation, a negative one
// in brackets so that the sign before it reads as an operator ("cl_bal + (-5)").
QString relativeAmountText(const Decimal &amount);

// The statements that move ledger balances, every posting to Master.cl_bal
// built by them: a relative update the server makes, ROUND(balance + change, 2).
//
// What a posting does to a ledger whose balance is Null is the caller's rule,
// and the rule is written here alone. The document postings above send the
// statements of their worked examples, under which a Null balance stays Null;
// the voucher window counts a Null as 0 (it makes every Null balance 0 when it
// opens), and so do the voucher store and the kasar and TDS postings it runs.
enum class NullBalance { StaysNull, CountsAsZero };

// One ledger moved by an amount with its sign ('+' or '-'): "update master set
// cl_bal=ROUND(cl_bal + 118,2) where autotrno =25". `table` is Master as the
// caller's statements spell it ("master" for bills, "Master" for vouchers).
QString ledgerBalanceStatement(const QString &table, QChar sign, const Decimal &amount, long long ledger,
                               NullBalance nulls);

// One statement moving several ledgers' balances, each by its change, the
// ledgers in the order of their ids: "update Master set cl_bal=ROUND(cl_bal +
// CASE autotrno WHEN 3 THEN 1000 WHEN 10 THEN (-1239) END,2) where autotrno in
// (3,10)". Empty when no ledger is given.
QString ledgerBalancesStatement(const std::map<long long, Decimal> &changes, NullBalance nulls);

// One statement moving the ledgers a query names by the sum of their amounts:
// `amounts` selects a ledger id as `code` and an amount as `moved`, any number
// of rows a ledger; sign -1 takes the sums off, +1 puts them on.
QString ledgerSumsStatement(const QString &amounts, int sign, NullBalance nulls);

// The posting of trading documents worked out in memory from their stored rows
// and sent set-based: one statement for every ledger a save touches, one for every
// item, one for the outstanding bill. An edited document's save adds the stored
// document taken off and the edited one applied, so each ledger and item moves
// once, by the net of the two.
//
// The rows come out as the one-posting-a-statement routines above leave them:
// every amount is added relatively by the server, a ledger's balance as
// ROUND(cl_bal + net, 2). The sum of amounts of two places rounds as the
// postings one after another would; a ledger or item with an amount of more
// places (no trading table keeps one) gets its postings one statement each, in
// order, as those routines send them.
namespace SetPosting {

// The ledgers of the GST rates (FormMast) and the other taxes (INVTAX).
struct TaxLedgers {
    QHash<long long, std::array<long long, 4>> rates;
    QHash<long long, long long> otherTaxes;
};

// One document as stored: its header row and its lines, each read with the
// ledgers of its tax codes (headerQuery, linesQuery).
struct Document {
    std::vector<FieldInfo> headerFields;
    std::vector<DbValue> header;
    ResultData lines;
    bool exists() const { return !header.empty(); }
    DbValue value(const QString &column) const;  // Null for a column the header lacks
    // The ledgers of the rates and slots the document uses, as read with it.
    TaxLedgers taxLedgers() const;
};
// "select h.*, t1.Party_Autotrno as SlotLedger1, ... from Pur_Mast h left join
// INVTAX t1 on t1.autotrno = h.T1Auto ... where h.Autotrno = 12"
QString headerQuery(const QString &headerTable, long id);
// "select l.*, f.Party_Autotrno as RateLedger1, ... from Pur_Sub l left join
// FormMast f on f.Autotrno = l.TaxAuto where l.MainAuto = 12 order by l.Autotrno"
QString linesQuery(const QString &linesTable, long id);
// Reads a document as the two queries give it, in one query joining them.
Document readDocument(Connection &connection, const QString &headerTable, const QString &linesTable, long id);
// The same for the document whose key the server knows by an expression (a
// variable set in the call that inserted it).
Document readDocument(Connection &connection, const QString &headerTable, const QString &linesTable, const QString &key);

// The changes of one save: per ledger its balance's change, per item its
// quantity's and value's.
class Changes {
public:
    // A trading document's ledger posting (Update_Bill_Balance) with the
    // direction given, its tax ledgers as read with it. Throws DocumentRefused, before anything is sent, for a
    // document without party, account or net amount.
    void addBill(const Document &document, int direction, const QString &partyColumn, const QString &accountColumn);
    // An unregistered dealer's voucher's ledger posting (Update_Urd_Balance): the
    // dealer and the account by its amount before tax. Throws DocumentRefused for
    // a voucher without dealer, account or amount.
    void addAmountBeforeTax(const Document &document, int direction, const QString &partyColumn,
                            const QString &accountColumn);
    // Its stock (Update_Item_Stock): 1 puts its lines' Qty and Amount in, 0 takes them out.
    void addStock(const Document &document, int direction);
    // The statements, ";"-separated, that apply every change: empty when nothing
    // changes. Sent inside the save's transaction.
    QString statements() const;
    // The same in two parts: the ledgers' balances, the items' stock.
    QString ledgerStatements() const;
    QString stockStatements() const;

private:
    struct LedgerPosting {
        long long ledger;
        Decimal amount;
    };
    struct StockPosting {
        long long item;
        Decimal qty, value;
    };
    // In the order the routines one by one would send them.
    std::vector<LedgerPosting> ledgers_;
    std::vector<StockPosting> items_;
    bool ledgersTouched_ = false;
};

// The one statement that writes a document's outstanding bill (A_Mast) as
// Update_Bill_Outstanding does: inserted with REC_AMT 0 when new, otherwise its
// bill number, date, party, amount and flag rewritten and REC_AMT kept. Throws
// DocumentRefused for a header without bill code, party or amount.
QString outstandingBillStatement(const Document &document, int purchaseFlag, const QString &billNoColumn,
                                 const QString &billDateColumn, const QString &partyColumn,
                                 const QString &amountColumn);

}  // namespace SetPosting
