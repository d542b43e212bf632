#include "SaleRegisterImport.h"

#include "common/DocumentSave.h"
#include "common/Gates.h"
#include "common/RowEditLock.h"
#include "platform/DateCheckingObject.h"
#include "platform/NumberFormat.h"
#include "platform/db/Connection.h"
#include "platform/db/SqlText.h"
#include "trading/TradingLine.h"
#include "trading/TradingStore.h"
#include "trading/VatSalesKinds.h"

namespace {

// The sheet's columns: bill number, bill date, item code, amount with tax.
constexpr int BillNoColumn = 0, DateColumn = 1, ItemCodeColumn = 2, AmountColumn = 3;
// The bill type every imported bill carries: the VAT period's "Taxable".
constexpr int ImportedBillType = 2;

Decimal r2(const Decimal &x)
{
    return x.rounded(2, RoundingFor::Working);
}

QString figure(const Decimal &x)
{
    return x.toString();
}

// The bill number as the server compares it: letter case and trailing blanks do
// not count.
QString billKey(const QString &billNo)
{
    QString key = billNo.toUpper();
    while (key.endsWith(u' '))
        key.chop(1);
    return key;
}

long long whole(const DbValue &v)
{
    return v.isNull() ? 0 : v.toLongLong();
}

// An imported line is taxed by the import's own split: the form's total rate out
// of the amount with tax, the first part at the form's first rate, the second
// what remains. So a bill the import made is never taxed again by the form's
// chained components when it is saved.
void taxImportedLine(const TradingKind &, TradingLine &line, const TaxRates &rates, const QString &)
{
    const SaleRegisterImport::Split s = SaleRegisterImport::split(line.net, rates.totPer, rates.tper1);
    line.taxPer = rates.totPer;
    line.taxPer1 = rates.tper1;
    line.taxPer2 = rates.tper2;
    line.taxPer3 = Decimal();
    line.taxAmt = s.taxAmt;
    line.taxAmt1 = s.taxAmt1;
    line.taxAmt2 = s.taxAmt2;
    line.taxAmt3 = Decimal();
    line.taxable = s.amount;
}

TradingKind makeKind()
{
    TradingKind k = VatSalesKinds::invoiceWithTax();
    k.taxHook = taxImportedLine;
    k.carriedRates = [](const TradingLine &line) {
        TaxRates own;
        own.totPer = line.taxPer;
        own.tper1 = line.taxPer1;
        own.tper2 = line.taxPer2;
        return QList<TaxRates>{own};
    };
    return k;
}

}  // namespace

const TradingKind &SaleRegisterImport::kind()
{
    static const TradingKind k = makeKind();
    return k;
}

SaleRegisterImport::Split SaleRegisterImport::split(const Decimal &withTax, const Decimal &totPer, const Decimal &tper1)
{
    Split s;
    const Decimal divisor = totPer + Decimal(100);
    s.taxAmt = divisor.isZero() ? Decimal() : (totPer * withTax).dividedBy(divisor, 2, RoundingFor::Working);
    s.amount = withTax - s.taxAmt;
    s.rate = r2(withTax);
    s.taxAmt1 = (tper1 * s.amount).dividedBy(Decimal(100), 2, RoundingFor::Working);
    s.taxAmt2 = r2(s.taxAmt - s.taxAmt1);
    return s;
}

QString SaleRegisterImport::refusalBeforeOpening(Connection &year) const
{
    if (year.scalar(QStringLiteral("Select count(*) from FormMast")).toLongLong() == 0)
        return QStringLiteral("There is No Tax Code in Form Master, Please Fill Form Master");
    const auto ledgerThere = [&year](long id) {
        return id > 0
               && !year.fetch(QStringLiteral("Select 1 from Master where AutoTrNo = ") + QString::number(id)).rows.empty();
    };
    if (!ledgerThere(context_.cashAuto))
        return QStringLiteral("The year has no cash ledger: the sale register's bills are cash sales and cannot be "
                              "made without one.");
    if (!ledgerThere(importParty_))
        return QStringLiteral("The ledger picked for the sale register's bills is not in the year's ledgers.");
    return QString();
}

QString SaleRegisterImport::sheetRefusal(const SheetShape &sheet) const
{
    if (sheet.columns < AmountColumn + 1)
        return QStringLiteral("The sale register needs four columns: bill number, bill date, item code and amount "
                              "with tax.");
    return QString();
}

bool SaleRegisterImport::importedCashBill(const DbValue &entryMode, const DbValue &billType, const DbValue &party,
                                      long long lines) const
{
    // The import's bills keep entry mode 0 (the VAT period's), where bill type 2
    // is "Taxable"; a GST bill of type 2 is an IGST sale of a window's.
    return whole(entryMode) == 0 && whole(billType) == ImportedBillType && whole(party) == context_.cashAuto
           && lines <= 1;
}

std::optional<SaleRegisterImport::StoredBill> SaleRegisterImport::storedBill(Connection &year, const QString &billNo,
                                                                             bool forUpdate) const
{
    const ResultData found = year.fetch(
        QStringLiteral("Select h.Autotrno, h.BillType, h.AcAuto, h.PartyAuto, ")
        + RowEditLock::heldCondition(QStringLiteral("Inv_Mast"), QStringLiteral("h.Autotrno"), QStringLiteral("h.InEdit"))
        + QStringLiteral(", h.BillDate, "
                       "(Select count(*) from Inv_Sub s where s.MainAuto = h.Autotrno), "
                       "(Select min(s.Autotrno) from Inv_Sub s where s.MainAuto = h.Autotrno), h.EntryMode "
                       "from Inv_Mast h where h.BillNo = ")
        + SqlText::quote(billNo) + QStringLiteral(" order by h.Autotrno")
        + (forUpdate ? QStringLiteral(" for update") : QString()));
    if (found.rows.empty())
        return std::nullopt;
    const auto &r = found.rows.front();
    StoredBill bill;
    bill.id = whole(r[0]);
    bill.inEdit = whole(r[4]) != 0;
    bill.date = r[5].toDate();
    bill.lineId = whole(r[7]);
    // Two bills of one number are no bill the import made: it never makes a second.
    const bool cashBillOfTheImport = found.rows.size() == 1 && importedCashBill(r[8], r[1], r[3], whole(r[6]));
    bill.madeByImport = cashBillOfTheImport && whole(r[2]) == importParty_;
    bill.toAnotherLedger = cashBillOfTheImport && !bill.madeByImport;
    return bill;
}

void SaleRegisterImport::check(RowCheck &check, int index)
{
    using Trim = RowCheck::Trim;
    Row row;
    row.billNo = check.text(BillNoColumn, QStringLiteral("Inv_Mast"), QStringLiteral("BillNo"),
                            QStringLiteral("Bill No"), Trim::Yes);
    if (row.billNo.isEmpty())
        check.refuse(QStringLiteral("the bill number is only blanks"));

    // One row a bill: a second row of a number would overwrite the first's line.
    const QString key = billKey(row.billNo);
    if (!row.billNo.isEmpty()) {
        const auto first = firstRowOfBill_.constFind(key);
        if (first != firstRowOfBill_.constEnd())
            check.refuse(QStringLiteral("bill number %1 is on row %2 already").arg(row.billNo).arg(*first));
        else
            firstRowOfBill_.insert(key, check.row().sheetRow());
    }

    if (const std::optional<QDate> date = check.date(DateColumn, QStringLiteral("Bill Date"))) {
        row.billDate = *date;
        const QDate start = DateCheckingObject::parse(context_.yearStartDate);
        const QDate end = DateCheckingObject::parse(context_.yearEndDate);
        const QString shown = date->toString(QStringLiteral("dd/MM/yyyy"));
        if (start.isValid() && end.isValid() && (*date < start || *date > end))
            check.refuse(QStringLiteral("the bill date %1 is outside the year %2 to %3")
                             .arg(shown, context_.yearStartDate, context_.yearEndDate));
        else if (isDataLocked(context_.lock, *date))
            check.refuse(QStringLiteral("the bill date %1 lies within the year lock (up to %2)")
                             .arg(shown, context_.lock.upTo));
    } else if (check.row().cell(DateColumn).isNull()) {
        check.refuse(QStringLiteral("the bill date is empty"));
    }

    // An amount of more places than the bill's columns keep is taken at two, as
    // the column holds a typed figure (5.005 is 5.01), before the tax is split out
    // of it: the split then adds up to the amount stored.
    const QString amount = check.number(AmountColumn, QStringLiteral("Amount"));
    row.withTax = amount.isEmpty() ? Decimal() : Decimal::fromText(amount).rounded(2, RoundingFor::Stored);

    row.itemCode = check.row().cell(ItemCodeColumn).toText().trimmed();
    if (!row.itemCode.isEmpty()) {
        auto known = items_.constFind(row.itemCode);
        if (known == items_.constEnd()) {
            const ResultData found = check.year().fetch(
                QStringLiteral("Select i.Autotrno, i.UnitAuto, i.TaxAuto, f.Autotrno, f.Tot_Per, f.TPer1, f.TPer2, "
                               "u.Autotrno from ItemMaster i left join FormMast f on f.Autotrno = i.TaxAuto left join "
                               "UnitMast u on u.Autotrno = i.UnitAuto where i.ItemCode = ")
                + SqlText::quote(row.itemCode) + QStringLiteral(" order by i.Autotrno limit 1"));
            std::optional<ItemFound> item;
            if (!found.rows.empty() && whole(found.rows[0][0]) > 0) {
                const auto &r = found.rows[0];
                item = ItemFound{whole(r[0]), whole(r[1]), whole(r[2]), std::nullopt, !r[7].isNull()};
                if (!r[3].isNull())
                    item->form = Form{whole(r[3]), r[4].toDecimal(), r[5].toDecimal(), r[6].toDecimal()};
            }
            known = items_.insert(row.itemCode, item);
        }
        if (!*known) {
            check.refuse(QStringLiteral("no item has the code %1").arg(row.itemCode));
        } else if ((*known)->taxAuto <= 0) {
            check.refuse(QStringLiteral("item %1 has no tax form").arg(row.itemCode));
        } else if (!(*known)->form) {
            check.refuse(QStringLiteral("the tax form of item %1 is not in the tax forms").arg(row.itemCode));
        } else if ((*known)->unitAuto > 0 && !(*known)->unitStored) {
            // The bill's line takes the item's unit, and the store keeps no line
            // naming a unit that is not stored.
            check.refuse(QStringLiteral("the unit of item %1 is not in the units").arg(row.itemCode));
        } else {
            row.itemAuto = (*known)->id;
            row.unitAuto = (*known)->unitAuto;
            row.form = *(*known)->form;
        }
    }

    if (!row.billNo.isEmpty()) {
        if (const std::optional<StoredBill> stored = storedBill(check.year(), row.billNo, false)) {
            if (stored->toAnotherLedger)
                check.refuse(QStringLiteral("bill number %1 was imported to another ledger than the one picked")
                                 .arg(row.billNo));
            else if (!stored->madeByImport)
                check.refuse(QStringLiteral("bill number %1 is already a bill of the year that the import did not "
                                            "make")
                                 .arg(row.billNo));
            else if (stored->inEdit)
                check.refuse(QStringLiteral("bill %1 is being edited on another workstation").arg(row.billNo));
            else if (stored->date.isValid() && isDataLocked(context_.lock, stored->date))
                check.refuse(QStringLiteral("bill %1 is dated within the year lock (up to %2)")
                                 .arg(row.billNo, context_.lock.upTo));
        }
    }

    if (size_t(index) >= rows_.size())
        rows_.resize(size_t(index) + 1);
    rows_[size_t(index)] = row;
}

void SaleRegisterImport::write(Connection &year, int index)
{
    const Row &row = rows_.at(size_t(index));
    // Read again under a row lock: another workstation may have saved a bill of
    // this number, or opened the imported one, since the sheet was checked.
    const std::optional<StoredBill> stored = storedBill(year, row.billNo, true);
    if (stored && !stored->madeByImport)
        throw DocumentRefused(
            QStringLiteral("Bill number %1 was saved on another workstation while the sheet was read.").arg(row.billNo));
    // Held by a live workstation's edit; a flag left by one that stopped holds
    // nothing, and the save below writes it free.
    if (stored && stored->inEdit)
        throw DocumentRefused(QStringLiteral("Bill %1 is being edited on another workstation.").arg(row.billNo));

    const bool hasLine = row.itemAuto > 0;
    const Split s = hasLine ? split(row.withTax, row.form.totPer, row.form.tper1) : Split();
    const Decimal gross = hasLine ? row.withTax : Decimal();

    TradingDocument d;
    d.id = stored ? long(stored->id) : 0;
    using Kind = FieldValue::Kind;
    RecordValues &h = d.header;
    h.set(QStringLiteral("BillNo"), Kind::Text, row.billNo);
    h.set(QStringLiteral("BillDate"), Kind::Date, row.billDate.toString(QStringLiteral("dd/MM/yyyy")));
    h.set(QStringLiteral("BillType"), Kind::Whole, QString::number(ImportedBillType));
    h.set(QStringLiteral("AcAuto"), Kind::Figure, QString::number(importParty_));
    h.set(QStringLiteral("PartyAuto"), Kind::Figure, QString::number(context_.cashAuto));
    const std::pair<const char *, Decimal> figures[] = {
        {"Amount", s.amount},   {"TaxAmt", s.taxAmt},   {"TaxAmt1", s.taxAmt1},
        {"TaxAmt2", s.taxAmt2}, {"GrossAmount", gross}, {"NetAmount", gross},
    };
    for (const auto &[column, value] : figures)
        h.set(QString::fromLatin1(column), Kind::Figure, figure(value));
    // A row without an item leaves the bill without its line.
    if (stored && stored->lineId > 0 && !hasLine)
        d.removedLineIds << long(stored->lineId);
    if (hasLine) {
        // Quantity 1 at the amount with tax: quantity times rate is the amount.
        d.lineColumns = QStringList{QStringLiteral("Autotrno"), QStringLiteral("MainAuto"), QStringLiteral("ItemAuto"),
                                    QStringLiteral("UnitAuto"),  QStringLiteral("Qty"),      QStringLiteral("RatePer"),
                                    QStringLiteral("Rate"),      QStringLiteral("Amount"),   QStringLiteral("TaxAuto"),
                                    QStringLiteral("TaxPer"),    QStringLiteral("TaxPer1"),  QStringLiteral("TaxPer2"),
                                    QStringLiteral("TaxAmt"),    QStringLiteral("TaxAmt1"),  QStringLiteral("TaxAmt2"),
                                    QStringLiteral("NetAmount")};
        const long long line = stored ? stored->lineId : 0;
        d.lines.push_back({line > 0 ? DbValue(line) : DbValue(), DbValue(), DbValue(row.itemAuto), DbValue(row.unitAuto),
                           DbValue(1), DbValue(1), DbValue(figure(s.rate)), DbValue(figure(s.amount)),
                           DbValue(row.form.id), DbValue(figure(row.form.totPer)), DbValue(figure(row.form.tper1)),
                           DbValue(figure(row.form.tper2)), DbValue(figure(s.taxAmt)), DbValue(figure(s.taxAmt1)),
                           DbValue(figure(s.taxAmt2)), DbValue(figure(row.withTax))});
    }

    const TradingStore store(kind(), year);
    const TradingStore::Saved saved = store.save(context_, d);
    if (!saved.saved)
        throw DocumentRefused(QStringLiteral("Bill %1 could not be saved.").arg(row.billNo));
}
