/*
 * Rebuilds a year's derived figures from its documents, vouchers and adjustments: ledger closing
 * balances, bills and what is received on them, item stock, and the automatic kasar and TDS
 * journals. It works row by row with plain statements, and the tables carry the state from step to
 * step. Most steps add to what is stored, so run first resets the figures, then posts vouchers and
 * documents, remakes the bills, applies the adjustments to them and raises the automatic journals
 * last. Changing that order would count amounts twice or settle bills not yet there.
 */
#include "DataPostOracle.h"

#include "common/JournalNumbering.h"
#include "common/Posting.h"
#include "platform/Decimal.h"
#include "platform/db/Connection.h"
#include "platform/db/SqlText.h"
#include "vouchers/AutoVouchers.h"

#include <QSet>

namespace DataPostOracle {

namespace {

// For text columns such as voucher keys; ids and ledger numbers go into the statements bare.
QString quoted(const DbValue &v)
{
    return SqlText::quote(v.toString());
}

// Only builds the statement; the caller runs it. The sum is rounded to two places at each posting.
// cl_bal must not be NULL by then, as NULL plus an amount stays NULL; run sees to that by copying
// the opening balances first.
QString balance(QChar sign, const Decimal &amount, long long ledger)
{
    return QStringLiteral("update master set cl_bal=ROUND(cl_bal %1 %2,2) where autotrno =%3")
        .arg(sign)
        .arg(relativeAmountText(amount))
        .arg(ledger);
}

// The column must be among those the query selected, because the index found is used as it comes.
DbValue cell(const ResultData &r, size_t row, const char *column)
{
    const int i = fieldIndex(r.fields, QLatin1String(column));
    return r.rows[row][size_t(i)];
}

// Kapat_Entry_Save and TDS_Entry_Save for every adjustment in the table's order,
// each row's kasar before its TDS, one statement a header or line: the journal
// of the row's key found or made (numbered then), raised by the row's amount,
// and so are the party's line (a line of its own for another party of the same
// key) and line 002. Every K and T journal deleted first, ticked or not.
void raiseAutomaticJournals(Connection &y, const AutoVoucherSettings &settings)
{
    // The journals are built up with amount = amount + x, so those of an earlier run must be gone,
    // headers and lines alike, or their amounts would be counted again.
    y.execute(QStringLiteral("Delete from mast_tra where mid(autotrno,1,1) = 'K'"));
    y.execute(QStringLiteral("Delete from mast_trm where mid(autotrno,1,1) = 'K'"));
    y.execute(QStringLiteral("Delete from mast_tra where mid(autotrno,1,1) = 'T'"));
    y.execute(QStringLiteral("Delete from mast_trm where mid(autotrno,1,1) = 'T'"));
    const DbValue jvId = y.scalar(QStringLiteral("select AutoTrNo from Master where AC_CODE = 'JV A/C' order by AutoTrNo limit 1"));
    // Without a JV A/C ledger the bare word NULL goes into the inserts as the account.
    const QString jv = jvId.isNull() ? QStringLiteral("NULL") : jvId.toString();
    const ResultData adjustments = y.fetch(QStringLiteral("select * from B_Mast"));
    // Handed to Kapat_AutoNo and TDS_AutoNo, and read after them as the journal's date in
    // dd/MM/yyyy.
    QString autoVoucherDate;
    for (size_t a = 0; a < adjustments.rows.size(); ++a) {
        // A small c or d counts like the capital; a row of another kind raises no journal.
        const QString kind = cell(adjustments, a, "EntryType").toString().toUpper();
        if (kind != QLatin1String("C") && kind != QLatin1String("D"))
            continue;
        const QString billNo = cell(adjustments, a, "bill_no").toString();
        const QString date = cell(adjustments, a, "tr_date").toDate().toString(QStringLiteral("dd/MM/yyyy"));
        const long party = long(cell(adjustments, a, "party").toLongLong());
        const struct {
            const char *column, *letter, *description;
            bool kasar;
            int ledger;
        } journals[] = {{"kapatamt", "K", "Kapat Auto Entry", true, settings.kapatAuto},
                        {"tdsamt", "T", "TDS Auto Entry", false, settings.tdsAuto}};
        for (const auto &j : journals) {
            const Decimal amount = cell(adjustments, a, j.column).toDecimal();
            // Zero and negative amounts raise nothing.
            if (!(amount > Decimal()))
                continue;
            const QString key = j.kasar ? Kapat_AutoNo(billNo, date, party, settings, autoVoucherDate)
                                        : TDS_AutoNo(billNo, date, party, settings, autoVoucherDate);
            if (key.isEmpty())
                continue;
            const QString day = SqlText::date(QDate::fromString(autoVoucherDate, QStringLiteral("dd/MM/yyyy")));
            // Several adjustments can share a key. The first makes the header and takes a number;
            // the later ones raise it. Kasar of 10 and then 5 under one key gives one header of
            // 15.
            const ResultData header = y.fetch(QStringLiteral("select tr_no from mast_tra where autotrno = ") + SqlText::quote(key));
            QString number;
            if (header.rows.empty()) {
                // Asked for only when a header is new, so raising an existing journal uses up no
                // number.
                number = QString::number(Get_Trno(y));
                y.execute(QStringLiteral("insert into mast_tra (autotrno, db_acc, cr_acc, typetra, entry_code, tr_no, tr_des, "
                                         "tr_date, amount) values (%1, %2, NULL, 'MJ', '%3', '%4', '%5', %6, %7)")
                              .arg(SqlText::quote(key), jv, QLatin1String(j.letter), number, QLatin1String(j.description), day,
                                   amount.toString(2)));
            } else {
                number = header.rows[0][0].toString();
                // The amount adds up, but the date is overwritten: the journal ends with the date
                // worked out for its last adjustment.
                y.execute(QStringLiteral("update mast_tra set tr_date = %1, amount = amount + %2 where autotrno = %3")
                              .arg(day, amount.toString(2), SqlText::quote(key)));
            }
            const bool ledgerLine = j.kasar || j.ledger != 0;
            // The places are filled in three goes, lowest number first: key and line key, then the
            // ledger, then %4 to %10. The arguments must keep this order. The journal's number
            // fills both mtr_no and tr_no.
            auto insertLine = [&](const QString &lineNo, long code, const QString &side) {
                y.execute(QStringLiteral("insert into mast_trm (mauto, autotrno, code, amount, crdb, cr_acc, db_acc, typetra, "
                                         "entry_code, tr_date, mtr_no, tr_no, tr_des) values "
                                         "(%1, %2, %3, %4, '%5', NULL, %6, 'MJ', '%7', %8, '%9', '%9', '%10')")
                              .arg(SqlText::quote(key + lineNo), SqlText::quote(key))
                              .arg(code)
                              .arg(amount.toString(2), side, jv, QLatin1String(j.letter), day, number, QLatin1String(j.description)));
            };
            // The party's line takes the adjustment's own side and the kasar or TDS ledger the
            // opposite one, so a C row credits the party and debits the ledger.
            const QString other = kind == QLatin1String("C") ? QStringLiteral("D") : QStringLiteral("C");
            const ResultData lines = y.fetch(QStringLiteral("select mauto, code from mast_trm where autotrno = ") + SqlText::quote(key)
                                             + QStringLiteral(" order by mauto"));
            if (lines.rows.empty()) {
                insertLine(QStringLiteral("001"), party, kind);
                if (ledgerLine)
                    insertLine(QStringLiteral("002"), j.ledger, other);
                continue;
            }
            QString partyLine;
            // Starts at 2 so that 002 stays kept for the ledger even where it was not written:
            // after 001 alone, the next party's line is 003.
            int last = 2;
            for (const auto &l : lines.rows) {
                const QString mauto = l[0].toString();
                // The line number is what follows the key: K1017002 under K1017 gives 2.
                last = std::max(last, mauto.mid(key.size()).toInt());
                if (partyLine.isEmpty() && mauto != key + QStringLiteral("002") && l[1].toLongLong() == party)
                    partyLine = mauto;
            }
            if (partyLine.isEmpty())
                insertLine(QString::number(last + 1).rightJustified(3, u'0'), party, kind);
            else
                y.execute(QStringLiteral("update mast_trm set amount = amount + %1 where mauto = %2")
                              .arg(amount.toString(2), SqlText::quote(partyLine)));
            if (ledgerLine)
                y.execute(QStringLiteral("update mast_trm set amount = amount + %1 where mauto = %2")
                              .arg(amount.toString(2), SqlText::quote(key + QStringLiteral("002"))));
        }
    }
}

}  // namespace

// The period limits the vouchers and trading documents that are posted to ledgers. The bills of
// coded documents, the stock and the adjustments are taken whole, whatever their dates. The tables
// are changed in place.
void run(Connection &y, const DataPost::Settings &settings)
{
    const DataPost::Selection &s = settings.selection;
    const PostingPeriod period{s.from, s.to};
    y.execute(QStringLiteral("UPDATE MASTER SET OP_BAL=0,CL_BAL=0 WHERE OP_BAL IS NULL"));
    for (const char *sql : {"Update A_Mast set Editing=0", "Update Master set INEdit=0", "Update R_Mast set Editing=0",
                            "Update MAST_TRA set InEdit=0", "Update BILLSRNO set InEdit=0"})
        y.execute(QString::fromLatin1(sql));
    // Afile_Deletion
    y.execute(QStringLiteral("Update a_mast set op_flag = 1 where op_flag = -1"));
    // Openings marked -1 have just been turned to 1 and so are spared. NULL needs its own test
    // because a comparison with it is never true. The bills deleted here are made again below from
    // vouchers and documents.
    y.execute(QStringLiteral("Delete from a_mast where (op_flag <> 1 and op_flag <> -1) OR OP_FLAG IS NULL "));
    // Receipts on the bills, and advamt on the voucher lines, start from zero because the
    // adjustments are added again in full further down.
    y.execute(QStringLiteral("UPDATE A_MAST SET REc_AMT=0"));
    y.execute(QStringLiteral("update mast_trm set advamt=0"));
    // Master_Clupdate
    y.execute(QStringLiteral("update master set Inedit = 0"));
    y.execute(QStringLiteral("Update master set op_bal=0 where op_bal is null"));
    // Closing starts at opening, after NULL openings became 0, and the postings below move it from
    // there.
    y.execute(QStringLiteral("update master set cl_bal=op_bal"));
    y.execute(QStringLiteral("update master set FlgType='' where FlgType is null"));
    QSet<long long> ledgers;
    for (const auto &row : y.fetch(QStringLiteral("select autotrno from master")).rows)
        ledgers.insert(row.front().toLongLong());
    // False for a NULL account and for one with no ledger in Master; such an amount is not posted.
    auto found = [&](const DbValue &v) { return !v.isNull() && ledgers.contains(v.toLongLong()); };

    // Transaction_Main_Update
    if (s.transaction) {
        // A header with neither account goes together with its lines, whatever its date. K and T
        // journals are passed over here, as they are deleted and raised anew at the end.
        for (const auto &row : y.fetch(QStringLiteral("select id, autotrno from mast_tra where isnull(db_acc) and isnull(cr_acc)")).rows) {
            const QString key = row[1].toString();
            if (key.startsWith(u'K', Qt::CaseInsensitive) || key.startsWith(u'T', Qt::CaseInsensitive))
                continue;
            y.execute(QStringLiteral("delete from mast_trm where autotrno = ") + quoted(row[1]));
            y.execute(QStringLiteral("delete from mast_tra where id = ") + row[0].toString());
        }
        y.execute(QStringLiteral("Update Mast_tra set InEdit = 0"));
        // The mark stands in characters 3 to 5 of the key, as in 24P&L0001. These journals must go
        // before the headers are read, or they would be posted.
        for (const char *mark : {"P&L", "DEP"}) {
            y.execute(QStringLiteral("Delete from mast_tra where mid(autotrno,3,3) = '%1'").arg(QLatin1String(mark)));
            y.execute(QStringLiteral("Delete from mast_trm where mid(autotrno,3,3) = '%1'").arg(QLatin1String(mark)));
        }
        const ResultData headers = y.fetch(QStringLiteral("SELECT * FROM MAST_TRA where tr_date >= ") + SqlText::date(s.from)
                                           + QStringLiteral(" and tr_date <= ") + SqlText::date(s.to)
                                           + QStringLiteral(" ORDER BY AUTOTRNO"));
        for (size_t h = 0; h < headers.rows.size(); ++h) {
            const QString key = cell(headers, h, "autotrno").toString();
            // The kasar and TDS of these journals reach the balances through the adjustments
            // below; posting them here as well would count them twice.
            if (key.startsWith(u'K', Qt::CaseInsensitive) || key.startsWith(u'T', Qt::CaseInsensitive))
                continue;
            const QString type = cell(headers, h, "typetra").toString();
            // BP and CP headers carry their account in cr_acc, the other types in db_acc.
            const DbValue account = cell(headers, h, type == QLatin1String("BP") || type == QLatin1String("CP") ? "cr_acc" : "db_acc");
            // An MJ header posts nothing itself; its lines hold both sides.
            if (type != QLatin1String("MJ") && found(account)) {
                // These types raise the account and the rest lower it. The stored sign is dropped,
                // so a CP header of -500 lowers cash by 500, and a BR header of 1000 raises the
                // bank by 1000.
                const bool add = QStringList{"CR", "BR", "DN", "SB"}.contains(type);
                y.execute(balance(add ? u'+' : u'-', cell(headers, h, "amount").toDecimal().abs(), account.toLongLong()));
            }
            const ResultData lines =
                y.fetch(QStringLiteral("select * from mast_trm where autotrno = ") + SqlText::quote(key) + QStringLiteral(" ORDER BY MAUTO"));
            for (size_t l = 0; l < lines.rows.size(); ++l) {
                const DbValue code = cell(lines, l, "code");
                // Only a capital C is a credit here. A line marked c with -500 therefore adds 500
                // to its party.
                const bool credit = cell(lines, l, "crdb").toString() == QLatin1String("C");
                if (found(code))
                    y.execute(balance(credit ? u'-' : u'+', cell(lines, l, "amount").toDecimal().abs(), code.toLongLong()));
                const QString lineType = cell(lines, l, "typetra").toString();
                // A line marked Y or y becomes a bill of its own under the line's key, such as
                // 24J0000003001, which is what an adjustment's bautotrno must match. An empty mark
                // raises none.
                if (QStringList{"MJ", "PB", "SB"}.contains(lineType) && cell(lines, l, "modepay").toString().toUpper() == QLatin1String("Y"))
                    y.execute(QStringLiteral("insert into A_Mast (AUTOTRNO, BILL_NO, BILL_DATE, PARTY, BILL_AMT, op_flag, REC_AMT, "
                                             "PURCFLAG) values (%1, %2, %3, %4, %5, 0, 0, %6)")
                                  .arg(quoted(cell(lines, l, "mauto")), quoted(cell(lines, l, "tr_no")),
                                       SqlText::date(cell(lines, l, "tr_date").toDate()), code.toString(),
                                       cell(lines, l, "amount").toString())
                                  .arg(credit ? 1 : 0));
            }
        }
    }
    // The trading documents and single-line vouchers of the period.
    const QString party = QStringLiteral("PartyAuto"), account = QStringLiteral("AcAuto"), link = QStringLiteral("mainauto"),
                  key = QStringLiteral("Autotrno");
    if (s.purchase)
        Update_Bill_Balance(QStringLiteral("Pur_Mast"), QStringLiteral("Pur_sub"), y, 1, party, account, link, key, 0, period);
    // No tick governs these bills; they are posted whichever boxes are set.
    Update_Urd_Balance(QStringLiteral("PurMast"), 1, party, account, key, 0, y, period);
    if (s.sale)
        Update_Bill_Balance(QStringLiteral("inv_mast"), QStringLiteral("inv_sub"), y, 0, party, account, link, key, 0, period);
    if (s.credit)
        Update_Bill_Balance(QStringLiteral("cr_Mast"), QStringLiteral("cr_sub"), y, 1, party, account, link, key, 0, period);
    if (s.debit)
        Update_Bill_Balance(QStringLiteral("db_mast"), QStringLiteral("db_sub"), y, 0, party, account, link, key, 0, period);
    const struct {
        bool ticked;
        const char *kind;
        int direction;
    } kinds[] = {{s.cr, "CR", 1}, {s.cp, "CP", 0}, {s.br, "BR", 1}, {s.bp, "BP", 0}, {s.jr, "JR", 1}, {s.jp, "JP", 0}};
    // All six kinds lie in the one table TranEntry, so each ticked kind is a pass with its own
    // condition on EntryType.
    for (const auto &k : kinds)
        if (k.ticked)
            Update_Voucher_Balance(QStringLiteral("TranEntry"), k.direction, party, QStringLiteral("LedgerAuto"),
                                   QStringLiteral(" Where EntryType='%1'").arg(QLatin1String(k.kind)),
                                   QStringLiteral("AutotrNo"), 0, y, period);
    // The bills of every sale, purchase and unregistered-dealer bill with a code.
    const struct {
        // A purchase bill goes by the supplier's number in PartyBillNo, the other two by their own
        // BillNo.
        const char *header, *number;
        int flag;
    } keepers[] = {{"Inv_Mast", "BillNo", 0}, {"Pur_Mast", "PartyBillNo", 1}, {"PurMast", "BillNo", 1}};
    // Neither the ticks nor the period count here. A document with an empty ACAutotrno gets no
    // bill, nor does one with NULL, since NULL <> '' is not true.
    for (const auto &k : keepers)
        for (const auto &row : y.fetch(QStringLiteral("select Autotrno from %1 where ACAutotrno <> '' order by Autotrno")
                                           .arg(QLatin1String(k.header)))
                                   .rows)
            Update_Bill_Outstanding(QLatin1String(k.header), long(row.front().toLongLong()), k.flag, QLatin1String(k.number),
                                    QStringLiteral("BillDate"), party, QStringLiteral("NetAmount"), y);
    // ItemMaster_Updation: the four lists summed per item, then one update an item.
    const struct {
        const char *table;
        int sign;
    } stock[] = {{"Pur_Sub", 1}, {"Inv_Sub", -1}, {"Cr_Sub", 1}, {"DB_Sub", -1}};
    std::vector<ResultData> lists;
    // Lines with MainAuto 0 belong to no document and are left out. A line whose document is gone
    // still counts, as only the number is tested.
    for (const auto &t : stock)
        lists.push_back(y.fetch(QStringLiteral("Select Sum(Qty) as Qty,Sum(Amount) as Amount,ItemAuto From %1 Where MainAuto <> 0 "
                                               "Group By ItemAuto")
                                    .arg(QLatin1String(t.table))));
    const ResultData items = y.fetch(QStringLiteral("Select * From ItemMaster"));
    for (size_t i = 0; i < items.rows.size(); ++i) {
        const long long item = cell(items, i, "Autotrno").toLongLong();
        // Starts from the opening and takes each list by its sign. An item opening at 0, with 5
        // sold and 1 returned by a credit note, closes at -4.
        Decimal q = cell(items, i, "OpQty").toDecimal(), v = cell(items, i, "OpValue").toDecimal();
        for (size_t t = 0; t < lists.size(); ++t)
            for (size_t r = 0; r < lists[t].rows.size(); ++r)
                if (cell(lists[t], r, "ItemAuto").toLongLong() == item) {
                    const Decimal dq = cell(lists[t], r, "Qty").toDecimal(), dv = cell(lists[t], r, "Amount").toDecimal();
                    q = stock[t].sign > 0 ? q + dq : q - dq;
                    v = stock[t].sign > 0 ? v + dv : v - dv;
                }
        // An item without movements is updated too, so an old closing figure gives way to the
        // opening one.
        y.execute(QStringLiteral("Update ItemMaster Set ClQty=%1,ClValue = %2 Where Autotrno=%3")
                      .arg(relativeAmountText(q), relativeAmountText(v))
                      .arg(item));
    }
    // Bfile_Updation: each adjustment on its bill and its line, then its kasar and TDS.
    const ResultData adjustments = y.fetch(QStringLiteral("select * from B_Mast"));
    for (size_t a = 0; a < adjustments.rows.size(); ++a) {
        // A bill is settled by the money and the deductions together: 1000 received, 10 kasar and
        // 20 TDS make 1030.
        const Decimal sum = cell(adjustments, a, "rec_amt").toDecimal() + cell(adjustments, a, "kapatamt").toDecimal()
                            + cell(adjustments, a, "tdsamt").toDecimal();
        // Only P adds, anything else takes away: 1000 marked P and 200 marked L leave 800 received
        // on the bill.
        const QChar sign = cell(adjustments, a, "plflag").toString() == QLatin1String("P") ? u'+' : u'-';
        y.execute(QStringLiteral("Update a_Mast Set Rec_Amt = Rec_Amt %1 %2 Where Autotrno = %3")
                      .arg(sign)
                      .arg(relativeAmountText(sum), quoted(cell(adjustments, a, "bautotrno"))));
        y.execute(QStringLiteral("update mast_trm set advamt = advamt %1 %2 where mauto=%3")
                      .arg(sign)
                      .arg(relativeAmountText(sum), quoted(cell(adjustments, a, "trsubtrno"))));
        // Characters 3 and 4 of the key, as in 24AD000001. An advance settles its bill and its
        // line but moves no ledger here.
        if (cell(adjustments, a, "Autotrno").toString().mid(2, 2) == QLatin1String("AD"))
            continue;
        // The kind of entry read as the balance check and the kasar postings read it.
        const QString kind = cell(adjustments, a, "EntryType").toString().toUpper();
        const DbValue who = cell(adjustments, a, "party");
        const struct {
            const char *column;
            int ledger;
        } parts[] = {{"kapatamt", settings.context.autoVouchers.kapatAuto}, {"tdsamt", settings.context.autoVouchers.tdsAuto}};
        // Each part moves two ledgers in opposite ways. For a C row with kasar 10 and TDS 20, the
        // kasar ledger rises by 10, the TDS ledger by 20, and the party falls by 30.
        for (const auto &p : parts) {
            const Decimal amount = cell(adjustments, a, p.column).toDecimal();
            if (amount.isZero())
                continue;
            // The ledger and the party are looked up separately, so one missing from Master does
            // not hold back the other.
            if (ledgers.contains(p.ledger)) {
                if (kind == QLatin1String("C"))
                    y.execute(balance(u'+', amount, p.ledger));
                else if (kind == QLatin1String("D"))
                    y.execute(balance(u'-', amount, p.ledger));
            }
            if (found(who)) {
                if (kind == QLatin1String("C"))
                    y.execute(balance(u'-', amount, who.toLongLong()));
                else if (kind == QLatin1String("D"))
                    y.execute(balance(u'+', amount, who.toLongLong()));
            }
        }
    }
    // Comes after the balances, which already hold these amounts; the journals are written as
    // vouchers and not posted.
    raiseAutomaticJournals(y, settings.context.autoVouchers);
    // Releases the locks of other forms and leaves the row of DataPost as it is.
    y.execute(QStringLiteral("update locktable set fd_lock = 0 where formname <> 'DataPost'"));
}

}  // namespace DataPostOracle
