#include "tests/trading/TestInvoices.h"

#include "platform/db/Connection.h"
#include "platform/db/SqlText.h"
#include "platform/DateCheckingObject.h"
#include "trading/TradingFooter.h"

#include <QDateTime>

TaxRates ratesOf(Connection &year, long slab, long item)
{
    TaxRates r;
    const ResultData s = year.fetch(QStringLiteral("select TPer1, TPer2, TPer3, TPer4, Tot_Per, ifnull(TFlag1, 0), "
                                                   "ifnull(TFlag2, 0), ifnull(TFlag3, 0), ifnull(Flat_CalcReq, 0) from "
                                                   "FormMast where Autotrno = ")
                                    + QString::number(slab));
    if (!s.rows.empty()) {
        r.tper1 = s.rows[0][0].toDecimal();
        r.tper2 = s.rows[0][1].toDecimal();
        r.tper3 = s.rows[0][2].toDecimal();
        r.tper4 = s.rows[0][3].toDecimal();
        r.totPer = s.rows[0][4].toDecimal();
        r.tflag1 = int(s.rows[0][5].toLongLong());
        r.tflag2 = int(s.rows[0][6].toLongLong());
        r.tflag3 = int(s.rows[0][7].toLongLong());
        r.flatCalcReq = int(s.rows[0][8].toLongLong());
    }
    const ResultData i = year.fetch(QStringLiteral("select TaxRate4, TaxRate5 from ItemMaster where Autotrno = ")
                                    + QString::number(item));
    if (!i.rows.empty()) {
        r.taxRate4 = i.rows[0][0].toDecimal();
        r.taxRate5 = i.rows[0][1].toDecimal();
    }
    return r;
}

TestLine keyLine(Connection &year, const TradingKind &kind, long item, long slab, const char *qty, const char *rate,
                 const char *discPer, const char *mrp, const QString &gstType)
{
    TestLine l;
    l.item = item;
    l.slab = slab;
    TradingLine &f = l.figures;
    f.mrp = Decimal::fromText(QString::fromLatin1(mrp));
    f.qty = Decimal::fromText(QString::fromLatin1(qty));
    workLine(kind, f, LineRole::Qty);
    f.rate = Decimal::fromText(QString::fromLatin1(rate));
    workLine(kind, f, LineRole::KeyedRate);
    f.discPer = Decimal::fromText(QString::fromLatin1(discPer));
    workLine(kind, f, LineRole::DiscPer);
    taxLine(kind, f, ratesOf(year, slab, item), gstType);
    return l;
}

namespace {

QString number(const Decimal &d)
{
    return d.toString(2);
}

QString now()
{
    return SqlText::quote(QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")));
}

}  // namespace

TradingHeaderWriter headerWriterFor(const TestInvoice &invoice, const YearContext::User &user)
{
    QList<TradingLine> figures;
    for (const TestLine &l : invoice.lines)
        figures << l.figures;
    const FooterTotals f = footerTotals(*invoice.kind, figures, invoice.otherTaxes);
    const TradingKind *kind = invoice.kind;
    const TradingDocument d = invoice.document;
    const QString partyBillNo = invoice.partyBillNo;
    const QList<long> slotIds = invoice.otherTaxIds;
    const QList<Decimal> slotAmounts = invoice.otherTaxes;
    const long userId = user.id;
    return [kind, d, f, partyBillNo, slotIds, slotAmounts, userId](Connection &year, long id,
                                                                   const QString &billNo) -> long {
        const QString table = kind->headerTable;
        if (id == 0) {
            year.execute(QStringLiteral("Insert into ") + table + QStringLiteral(" (autotrno) values (null)"));
            id = long(year.lastInsertId());
            year.execute(QStringLiteral("Update ") + table + QStringLiteral(" set AddUser = ") + QString::number(userId)
                         + QStringLiteral(", AddDateTime = ") + now() + QStringLiteral(" where autotrno = ")
                         + QString::number(id));
        }
        // A voucher taxed as a whole keeps its rate and modes; its totals are the save's.
        if (kind->voucherTax()) {
            year.execute(QStringLiteral(" Update ") + table + QStringLiteral(" set BillNo = ") + SqlText::quote(billNo)
                         + QStringLiteral(", BillDate = ") + SqlText::date(DateCheckingObject::parse(d.billDate))
                         + QStringLiteral(", BillType = ") + QString::number(d.billType.value_or(0))
                         + QStringLiteral(", PartyAuto = ") + QString::number(d.partyAuto) + QStringLiteral(", AcAuto = ")
                         + QString::number(d.acAuto) + QStringLiteral(", EntryMode = ")
                         + QString::number(kind->entryMode.value_or(0)) + QStringLiteral(", BillMode = ")
                         + QString::number(kind->billMode.value_or(0)) + QStringLiteral(", TaxAuto = ")
                         + QString::number(d.voucherRate) + QStringLiteral(", EditUser = ") + QString::number(userId)
                         + QStringLiteral(", EditDateTime = ") + now() + QStringLiteral(" where autotrno = ")
                         + QString::number(id));
            return id;
        }
        year.execute(QStringLiteral(" Update ") + table + QStringLiteral(" set BillNo = ") + SqlText::quote(billNo)
                     + QStringLiteral(", BillDate = ") + SqlText::date(DateCheckingObject::parse(d.billDate))
                     + QStringLiteral(", BillType = ") + QString::number(d.billType.value_or(0))
                     + QStringLiteral(", PartyAuto = ") + QString::number(d.partyAuto) + QStringLiteral(", AcAuto = ")
                     + QString::number(d.acAuto) + QStringLiteral(", EntryMode = ")
                     + QString::number(kind->entryMode.value_or(0)) + QStringLiteral(", AMOUNT = ") + number(f.taxable)
                     + QStringLiteral(", TAXAMT = ") + number(f.taxAmt) + QStringLiteral(", TAXAMT1 = ")
                     + number(f.taxAmt1) + QStringLiteral(", TAXAMT2 = ") + number(f.taxAmt2)
                     + QStringLiteral(", TAXAMT3 = ") + number(f.taxAmt3) + QStringLiteral(", TAXAMT4 = ")
                     + number(f.taxAmt4) + QStringLiteral(", TAXAMT5 = ") + number(f.taxAmt5)
                     + QStringLiteral(", GrossAmount = ") + number(f.gross) + QStringLiteral(", OtherAmount = ")
                     + number(f.other) + QStringLiteral(", NetAmount = ") + number(f.net)
                     + QStringLiteral(", EditUser = ") + QString::number(userId) + QStringLiteral(", EditDateTime = ")
                     + now() + QStringLiteral(" where autotrno = ") + QString::number(id));
        if (!partyBillNo.isEmpty())
            year.execute(QStringLiteral("Update ") + table + QStringLiteral(" set PartyBillNo = ")
                         + SqlText::quote(partyBillNo) + QStringLiteral(" where autotrno = ") + QString::number(id));
        // The slots hold the other taxes as the window's slot boxes do; a slot
        // without a tax row posts to no ledger of its own.
        for (int n = 0; n < slotAmounts.size() && n < 6; ++n)
            year.execute(QStringLiteral("Update %1 set T%2Auto = %3, T%2AMT = %4 where autotrno = %5")
                             .arg(table)
                             .arg(n + 1)
                             .arg(n < slotIds.size() ? slotIds[n] : 0)
                             .arg(number(slotAmounts[n]))
                             .arg(id));
        return id;
    };
}

TradingLinesWriter linesWriterFor(const TestInvoice &invoice)
{
    const TradingKind *kind = invoice.kind;
    const QList<TestLine> lines = invoice.lines;
    return [kind, lines](Connection &year, long id) {
        static const LineRole roles[] = {
            LineRole::Qty,     LineRole::Mrp,     LineRole::KeyedRate, LineRole::KeyedAmount, LineRole::DiscPer,
            LineRole::Discount, LineRole::Taxable, LineRole::Net,      LineRole::TaxPer,      LineRole::TaxAmt,
            LineRole::TaxPer1, LineRole::TaxAmt1, LineRole::TaxPer2,   LineRole::TaxAmt2,     LineRole::TaxPer3,
            LineRole::TaxAmt3, LineRole::TaxPer4, LineRole::TaxAmt4,   LineRole::TaxAmt5,     LineRole::WorkedRate,
            LineRole::WorkedAmount, LineRole::Measure,
        };
        for (TestLine line : lines) {
            year.execute(QStringLiteral("Insert into ") + kind->linesTable + QStringLiteral(" (autotrno) values (null)"));
            const long lineId = long(year.lastInsertId());
            QString sql = QStringLiteral(" Update ") + kind->linesTable + QStringLiteral(" set MainAuto = ")
                          + QString::number(id) + QStringLiteral(", ItemAuto = ") + QString::number(line.item);
            if (!kind->voucherTax())
                sql += QStringLiteral(", TaxAuto = ") + QString::number(line.slab);
            for (LineRole role : roles) {
                const int column = kind->column(role);
                if (column < 0)
                    continue;
                sql += QStringLiteral(", ") + kind->columns[column].binding + QStringLiteral(" = ")
                       + line.figures.figure(*kind, role)->toString();
            }
            year.execute(sql + QStringLiteral(" where autotrno = ") + QString::number(lineId));
        }
    };
}

TradingStore::Saved saveInvoice(Connection &year, const YearContext &context, const TestInvoice &invoice)
{
    TradingStore store(*invoice.kind, year);
    return store.save(context, invoice.document, headerWriterFor(invoice, context.user), linesWriterFor(invoice));
}
