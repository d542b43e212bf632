#pragma once

#include "platform/Decimal.h"
#include "platform/db/DbValue.h"

#include <QHash>
#include <QString>
#include <array>
#include <optional>
#include <vector>

class Connection;
class LedgerRowWriter;
class SelectedAccounts;
struct PostingInputs;

// The trading documents in the ledger work table: purchase and sales bills, debit
// and credit notes. Each document posts its net amount on its party and, less the
// taxes that go to tax ledgers of their own, on its own account; its line taxes on
// their tax ledgers and its other taxes (the six slots of the header) on theirs.
// The day book puts all of it on the cash ledger, named after the other account.
//
// Signs: the side word names the side of the document's own account; a negative
// amount posts its absolute value in the other column and moves the prior total
// by its signed value, so a negative document's ledger agrees with its balance.
class BillPosting {
public:
    // One document table as the run posts it.
    struct Table {
        QString mainTable;  // "PUR_MAST"
        QString subTable;   // "PUR_SUB"
        QString drCrAmtFld; // the side word of the document's own account
        QString typeTra;    // "PB"
    };
    // The run's four tables in order, with the ledger report's side words or the day book's.
    static std::vector<Table> tables(bool dayBook);

    BillPosting(Connection &year, const PostingInputs &inputs, SelectedAccounts &accounts, LedgerRowWriter &rows);

    // The documents of one table up to the to-date, then their line taxes and other taxes.
    void Ledger_Add(const Table &table);
    // The line taxes of the table's documents on their tax ledgers.
    void Post_Tax_Ledgers(const Table &table);
    // The other taxes of the table's documents.
    void postOtherTaxes(const Table &table);
    // The six slots of one document header (columns: Autotrno, BillNo, BillDate,
    // PartyAuto, T1Auto..T6Auto, T1AMT..T6AMT).
    void Post_Other_Tax_Ledgers(const Table &table, const std::vector<DbValue> &header);

    // The audit registers: the purchase bills for "PurAuditReg" and
    // "PurAuditRegSumm", the sale bills for "SaleAuditReg" and "SaleAuditRegSumm";
    // nothing for any other report.
    static std::optional<Table> auditTable(const QString &reportPurpose);
    // The audit register of one table: every bill dated in the period, whatever the
    // marks, filed under its own account. Per bill its net amount against the party
    // and its account amount on the other side; per bill and tax ledger its line
    // taxes of each of the four components (LetterRec 3); per slot with a ledger its
    // other tax. Every row of a bill balances, the cess included.
    void Purchase_Add(const Table &table);

    // The document's amount less the line taxes and other taxes that go to
    // ledgers of their own: what its own account carries. 0 for a key of 0 or
    // less and for a document that is not there.
    Decimal Get_Amount_Less_Taxes(const QString &mainTable, const QString &subTable, const QString &linkFld,
                                  const QString &keyFld, long key, const QString &amount);
    // "[CODE]  NAME" in the ledger report, the name alone in the day book; empty
    // for an empty id and one that no ledger has.
    QString Get_Party_Name(const QString &autotrno);

private:
    void Post_Audit_Tax_Ledgers(const Table &table);
    void Post_Audit_Other_Tax_Ledgers(const Table &table, const std::vector<DbValue> &header);
    QString periodCondition(const QString &dateColumn) const;
    // The ledger of a header's other-tax slot; 0 for an empty slot and a tax without one.
    long ledgerOfOtherTax(const DbValue &tax);

    struct Slots {
        std::array<DbValue, 6> tax;
        std::array<DbValue, 6> amount;
    };
    struct TableTaxes {
        QHash<long, Slots> headers;
        QHash<long, Decimal> ownLineTaxes;  // per document, the line taxes with a ledger of their own
    };
    void loadTaxMasters();
    TableTaxes &taxesOf(const QString &mainTable, const QString &subTable, const QString &linkFld, const QString &keyFld);
    void loadMasterNames();
    bool dayBook() const;
    bool ledgerReport() const;
    bool inPeriod(const DbValue &date) const;

    Connection *year_;
    const PostingInputs *in_;
    SelectedAccounts *accounts_;
    LedgerRowWriter *rows_;
    bool taxMastersRead_ = false;
    QHash<long, std::array<long, 4>> formAccounts_;  // FormMast: the four components' ledgers
    QHash<long, long> otherTaxAccounts_;             // INVTAX: the ledger of each other tax
    QHash<QString, TableTaxes> tableTaxes_;
    bool masterNamesRead_ = false;
    QHash<long, std::pair<QString, QString>> masterNames_;  // MasterNames: code and name by id
};
