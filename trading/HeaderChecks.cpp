/*
 * Answers what a trading header asks while a number, a party or a tax percentage is keyed, and
 * stores the ledger its quick frame makes. The number tests work on text alone and give back a
 * message or none; the lookups read Master, FormMast or the kind's own tables over the connection
 * handed in. Nothing is remembered between calls, so each answer is as fresh as its query.
 * saveQuickLedger alone writes: its tests, lock and insert run inside one runDocumentSave, and a
 * refusal is thrown out of it.
 */
#include "trading/HeaderChecks.h"

#include "common/DocumentSave.h"
#include "common/LedgerRules.h"
#include "common/NamedRows.h"
#include "common/RecordLookups.h"
#include "common/SqlLiterals.h"
#include "common/StoreSteps.h"
#include "common/TextLimits.h"
#include "platform/Decimal.h"
#include "platform/NumberFormat.h"
#include "platform/db/Connection.h"
#include "platform/db/SqlText.h"
#include "trading/TradingFooter.h"

namespace HeaderChecks {

namespace {

Decimal leadingNumber(const QString &text)
{
    return Decimal::fromText(Leading_Number(text));
}

}  // namespace

QString invalidBillNoMessage(int limit)
{
    return QStringLiteral("Invalid Bill No (Length must be less than %1)").arg(limit);
}

QString enterNumberRefusal(const TradingHeaderKeys &keys, const QString &text)
{
    const QString number = text.trimmed();
    if (number.isEmpty())
        return keys.enterEmptyMessage;
    // A limit of 0 turns the length test off. With a limit of 10, ten characters pass and eleven
    // are refused, counted after the trim.
    if (keys.enterLimit > 0 && number.size() > keys.enterLimit)
        return invalidBillNoMessage(keys.enterLimit);
    return QString();
}

std::optional<Refusal> leaveNumberRefusal(const NumberLeaveCheck &check, const QString &text)
{
    const QString number = text.trimmed();
    // A check without an emptyMessage lets an empty number through: it has no length to refuse
    // either, so the answer is none.
    if (!check.emptyMessage.isEmpty() && number.isEmpty())
        return Refusal{check.emptyMessage, check.emptyStyle, true};
    if (check.limit > 0 && number.size() > check.limit)
        return Refusal{check.longMessage.isEmpty() ? invalidBillNoMessage(check.limit) : check.longMessage,
                       check.longStyle, false};
    return std::nullopt;
}

QString ledgerLookupQuery(const TradingHeaderKeys &keys, bool party, const QString &masterDb)
{
    // The pieces are joined with nothing between them, so partyQuery and accountQuery must end
    // where the database name belongs and the tail must start with whatever follows it.
    return (party ? keys.partyQuery : keys.accountQuery) + masterDb + keys.ledgerQueryTail;
}

long ledgerIdOf(Connection &year, const QString &code)
{
    // toLong answers 0 for text that is no whole number, and ledgerField and partyShown take 0 as
    // no ledger.
    return Leading_Number(Get_Field_Value(QStringLiteral("Master"), year, QStringLiteral("Ac_Code"), code,
                                          QStringLiteral("Autotrno")))
        .toLong();
}

QString ledgerField(Connection &year, long ledgerId, const QString &column)
{
    if (ledgerId == 0)
        return QString();
    return Get_Field_Value(QStringLiteral("Master"), year, QStringLiteral("Autotrno"), QString::number(ledgerId), column);
}

PartyShown partyShown(Connection &year, const TradingKind &kind, long partyId, long editedDocument)
{
    PartyShown shown;
    if (partyId == 0)
        return shown;
    shown.name = ledgerField(year, partyId, QStringLiteral("Ac_Name"));
    shown.balance = ledgerField(year, partyId, QStringLiteral("Cl_Bal"));
    shown.state = ledgerField(year, partyId, QStringLiteral("F_State"));
    // Only a stored document (an id above 0) can already be in the balance; an empty balance has
    // no figure to correct.
    if (editedDocument > 0 && !shown.balance.isEmpty()) {
        const ResultData own = year.fetch(QStringLiteral("select ") + kind.partyColumn + QStringLiteral(", NetAmount from ")
                                          + kind.headerTable + QStringLiteral(" where Autotrno = ")
                                          + QString::number(editedDocument));
        // The stored party is compared with the one shown: when the edit has moved to another
        // party, this document's amount is not in that party's balance, which then stays as read.
        if (!own.rows.empty() && own.rows.front()[0].toLongLong() == partyId) {
            const Decimal stored = Decimal::fromText(shown.balance);
            const Decimal net = leadingNumber(own.rows.front()[1].toString()).rounded(2, RoundingFor::Posting);
            // The posting put the net amount on the party: debit for a sale, credit for a purchase.
            const Decimal without = kind.saveDirection == 0 ? stored - net : stored + net;
            // A sale (saveDirection 0) of 1062.00 within a balance of 1500.00 shows 438.00; for a
            // purchase the net is added back instead. The result keeps the stored balance's number
            // of decimals.
            shown.balance = without.toString(stored.scale());
        }
    }
    return shown;
}

std::optional<QString> partyBillHolder(Connection &year, const PartyBillCheck &check, const QString &number,
                                       long partyId, long documentId)
{
    // The test on Autotrno keeps a document being edited from finding its own number. The number
    // is quoted as a literal, while the column and table come from the check and go in as they
    // are.
    const ResultData found = year.fetch(QStringLiteral("select ") + check.column + QStringLiteral(" from ") + check.table
                                        + QStringLiteral(" where ") + check.column + QStringLiteral("=")
                                        + SqlText::quote(number) + QStringLiteral(" and PartyAuto=")
                                        + QString::number(partyId) + QStringLiteral(" AND Autotrno <> ")
                                        + QString::number(documentId) + QStringLiteral(" limit 1"));
    if (found.rows.empty())
        return std::nullopt;
    return found.rows.front()[0].toString();
}

std::optional<GstRate> gstRateOfName(Connection &year, const QString &name)
{
    // Ordering by Autotrno makes the lowest id win when several rates share the name, so a name
    // resolves to the same rate each time.
    const ResultData found = year.fetch(QStringLiteral("select Autotrno, TPer3 from FormMast where Name=")
                                        + SqlText::quote(name)
                                        + QStringLiteral(" and ExciseFlg=0 order by Autotrno limit 1"));
    if (found.rows.empty())
        return std::nullopt;
    return GstRate{long(found.rows.front()[0].toLongLong()), found.rows.front()[1].toString()};
}

// Both texts are reduced to their leading numbers first. The leading :: reaches the footer's
// function of the same name, which works on decimals; its empty answer is passed on so the caller
// can tell "no amount" from an amount of 0.00.
std::optional<QString> otherTaxAmount(const QString &grossText, const QString &percentText)
{
    // The footer's own rule, so the slot shows what the save's re-tax writes.
    const auto amount = ::otherTaxAmount(leadingNumber(grossText), leadingNumber(percentText));
    if (!amount)
        return std::nullopt;
    return amount->fixed(2);
}

QString quickLedgerInsert(const QuickLedger &l, const QuickLedgerFrame &frame)
{
    // The columns and the values are built side by side: each optional part must add to both, in
    // the same order, or every later value lands under the wrong column.
    QString columns = QStringLiteral("AC_CODE,AC_NAME,FLGTYPE,CT_CODE,Firm_Status,f_City");
    QStringList values = {SqlText::quote(l.code), SqlText::quote(l.name), SqlText::quote(l.type),
                          QString::number(l.groupId), SqlText::quote(QStringLiteral("Company")), SqlText::quote(l.city)};
    // The city is written twice here, once as f_City and once as the first address line.
    if (frame.cityIsAddress) {
        columns += QStringLiteral(",F_Add1");
        values << SqlText::quote(l.city);
    }
    columns += u',' + frame.numberColumn;
    values << SqlText::quote(l.gstNo);
    if (frame.companyState) {
        columns += QStringLiteral(",F_State");
        values << SqlText::quote(l.state);
    }
    // A mobile number that is present but empty is still written, as an empty text; with none, the
    // column is left out and the table's default applies.
    if (l.mobile) {
        columns += QStringLiteral(",Mobile");
        values << SqlText::quote(*l.mobile);
    }
    return QStringLiteral("INSERT INTO MASTER (") + columns + QStringLiteral(") VALUES(") + values.join(u',') + u')';
}

long saveQuickLedger(Connection &year, const QuickLedger &ledger, const QuickLedgerFrame &frame)
{
    long id = 0;
    runDocumentSave(year, [&](DocumentSave &save) {
        // Reset at the start of the body, so that if it is run again no id from an earlier run is
        // left over.
        id = 0;
        // Each text within its column, as the frame's boxes keep it.
        QList<std::pair<QString, QString>> texts = {{QStringLiteral("AC_CODE"), ledger.code},
                                                    {QStringLiteral("AC_NAME"), ledger.name},
                                                    {QStringLiteral("f_City"), ledger.city},
                                                    {frame.numberColumn, ledger.gstNo}};
        if (ledger.mobile)
            texts.append({QStringLiteral("Mobile"), *ledger.mobile});
        // The first text its column cannot take ends the save here, before the lock is asked for.
        for (const auto &[column, text] : texts)
            if (const auto why = TextLimits::refusal(year, QStringLiteral("Master"), column, text))
                throw DocumentRefused(*why);
        // The lock comes before the look at the code. The other way round, another workstation
        // could store the same code between the look and the insert.
        LedgerRules::lockLedgerCodes(save);
        if (const auto holder = LedgerRules::codeHolder(year, ledger.code, 0))
            throw DocumentRefused(LedgerRules::duplicateCodeMessage(ledger.code, *holder));
        // The group, in the master database, held to the save's end.
        NamedRows::take(year, {NamedRows::inDatabase(ledger.masterDb, QStringLiteral("Category"),
                                                                 ledger.groupId, QStringLiteral("Group"))});
        StoreSteps::reached(year, StoreStep::WriteHeader);
        year.execute(quickLedgerInsert(ledger, frame));
        // Read straight after the insert on the same connection, before another insert can replace
        // it.
        id = long(year.lastInsertId());
    });
    return id;
}

}  // namespace HeaderChecks
