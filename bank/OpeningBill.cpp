/*
 * Supplies the bill side of the shared opening-entry window: its setup, its grid columns and the
 * hooks the base class calls. Taking a party runs findOwner and openingText, then reads the rows;
 * a party with none gets a first row from newRowColumns. A typed cell passes through checkCell,
 * which puts the normalised value back in the grid before the base writes it. Totals are added up
 * from the grid's cells, while the received amount that guards edits and deletes comes from the
 * row as it was read.
 */
#include "OpeningBill.h"

#include "common/Globals.h"
#include "platform/DateCheckingObject.h"
#include "platform/MessageLayer.h"
#include "platform/controls/GridColumn.h"
#include "platform/controls/LineGrid.h"
#include "platform/controls/Label.h"
#include "platform/db/Connection.h"

namespace {

OpeningEntryWindow::Setup billSetup()
{
    OpeningEntryWindow::Setup s;
    s.kind = &OpeningRows::bills();
    s.name = QStringLiteral("OpeningBill");
    s.title = QStringLiteral("Opening Bill Entry");
    s.right = QStringLiteral("1.7");
    // Delete asks for no ".d" right here, so after the operator's Yes only mayDelete stands in its
    // way.
    s.deleteNeedsRight = false;
    s.codeCaption = QStringLiteral("Party Code :");
    s.totalCaption = QStringLiteral("Opening Bill  :");
    s.gridName = QStringLiteral("TDBOpBill");
    // Matched to the grid by position: entry n is the table column behind grid column n, so this
    // list, the Column enum and the setColumns call must keep the same order.
    s.fields = {QStringLiteral("autotrno"), QStringLiteral("bill_date"), QStringLiteral("Bill_No"), QStringLiteral("Bill_Amt"),
                QStringLiteral("PurcFlag"), QStringLiteral("party"), QStringLiteral("rec_amt"), QStringLiteral("Op_Flag"),
                QStringLiteral("cdays"), QStringLiteral("Editing")};
    s.dateColumn = OpeningBill::ColDate;
    s.lookupMode = 2;
    s.orderBy = QStringLiteral("autotrno");
    s.removeBlankOnRelease = true;
    return s;
}

}  // namespace

OpeningBill::OpeningBill(Connection &year, Connection &master, QWidget *parent)
    : OpeningEntryWindow(year, master, billSetup(), parent)
{
    setColumns({{"AutoTrNo", false, 0},          {"Bill Date", true, 1500},  {"Bill No.", true, 2000},
                {"Bill Amount", true, 1800},     {"Purchase (Y)\rSale (N)", true, 1300},
                {"Party Code", false, 0},        {"Rec. Amt", false, 0},     {"Op_Flg", false, 0},
                {"Credit\rDays", true, 1000},    {"Editing", false, 0}});
    grid()->column(ColDate)->setNumberFormat(QStringLiteral("dd/mm/yyyy"));
    grid()->column(ColAmount)->setAlignment(GridColumn::Alignment::Right);
    grid()->column(ColPurchase)->setAlignment(GridColumn::Alignment::Center);
    // The cells hold 1 or 0 and only the display is translated to Y or N, so totalText can compare
    // the number.
    grid()->column(ColPurchase)->valueItems().add(QStringLiteral("1"), QStringLiteral("Y"));
    grid()->column(ColPurchase)->valueItems().add(QStringLiteral("0"), QStringLiteral("N"));
    grid()->column(ColPurchase)->valueItems().setTranslate(true);
    grid()->column(ColCreditDays)->setNumberFormat(QStringLiteral("#0"));
    grid()->column(ColCreditDays)->setAlignment(GridColumn::Alignment::Right);
    // Comes after all the columns are added, as it sizes the cell array by the column count and
    // binds it to the grid.
    finishGrid();
}

std::optional<OpeningRules::Ledger> OpeningBill::findOwner(const QString &code)
{
    return OpeningRules::partyByCode(year_, code);
}

// A code that names no party is passed over without a word.
void OpeningBill::ownerNotFound() {}

QString OpeningBill::ownerLookupQuery() const
{
    return OpeningRules::partyLookupQuery(year_.databaseName(), master_.databaseName());
}

QString OpeningBill::openingText(const OpeningRules::Ledger &owner) const
{
    return OpeningRules::sideText(owner.openingBalance);
}

// Pairs each row's amount with whether it is a purchase, leaving billTotal to set the two sides
// against each other. Undated rows still in the grid are counted too.
QString OpeningBill::totalText() const
{
    std::vector<std::pair<Decimal, bool>> bills;
    const CellArray &c = cells();
    for (int r = 0; r < c.rowCount(); ++r)
        bills.emplace_back(c.value(r, ColAmount).toDecimal(), c.value(r, ColPurchase).toInt() == 1);
    return OpeningRules::balanceText(OpeningRules::billTotal(bills));
}

// Reads owner_, which the base fills before it adds a row. No bill date is set, so the row counts
// as unfinished, and Insert refuses another until it is dated.
OpeningRows::Row OpeningBill::newRowColumns() const
{
    OpeningRows::Row row;
    row.set(QStringLiteral("Bill_Amt"), DbValue(QStringLiteral("0.00")));
    row.set(QStringLiteral("PurcFlag"), DbValue(owner_.flgType == QLatin1String("P") ? 1 : 0));
    row.set(QStringLiteral("rec_amt"), DbValue(QStringLiteral("0.00")));
    row.set(QStringLiteral("cdays"), DbValue(owner_.creditDays));
    return row;
}

Decimal OpeningBill::receivedOfCurrent() const
{
    // A received amount stored as Null counts as nothing received.
    const OpeningRows::Row *row = currentAsRead();
    return row ? row->value(QStringLiteral("rec_amt")).toDecimal() : Decimal();
}

// Runs before the cell is accepted. Setting cancel keeps the operator in the cell; otherwise the
// value left in the grid is what cellAccepted writes.
void OpeningBill::checkCell(int column, bool &cancel)
{
    const QString typed = grid()->currentCellValue(column).toString().trimmed();
    switch (column) {
    case ColDate: {
        const QDate day = DateCheckingObject::parse(typed);
        if (!day.isValid())
            return refuse(QStringLiteral("Invalid Date.....Enter Again...."), cancel);
        grid()->setCurrentCellValue(column, DbValue(DateCheckingObject::text(day)));
        return;
    }
    case ColBillNo: {
        if (typed.isEmpty())
            return refuse(QStringLiteral("Blank not allowed.."), cancel);
        const OpeningRows::Row *row = currentAsRead();
        if (row && OpeningRules::ChkDuplicateBill(year_, owner_.id, row->value(QStringLiteral("autotrno")).toString(), typed))
            return refuse(QStringLiteral("Duplicate Bill No. Not Allowed.....Enter Again"), cancel);
        grid()->setCurrentCellValue(column, DbValue(typed));
        return;
    }
    case ColAmount: {
        const std::optional<Decimal> amount = Decimal::parse(typed);
        // The round trip through two decimals refuses finer amounts: 12.5 becomes 12.50 and is
        // equal, 12.345 comes back different. Zero is allowed.
        if (!amount || amount->isNegative() || Decimal::parse(amount->fixed(2)) != amount)
            return refuse(QStringLiteral("Invalid Amount.....Enter Again...."), cancel);
        if (typed != QLatin1String("0.00") && receivedOfCurrent() > *amount) {
            // Refused, and the bill starts again from nothing.
            msgBox(QStringLiteral("Bill Amount is Less than Received amount.....Enter again...."));
            // cancel stays false, so the zero is accepted and written: with 500 received, typing
            // 300 stores 0.00.
            grid()->setCurrentCellValue(column, DbValue(QStringLiteral("0.00")));
            return;
        }
        grid()->setCurrentCellValue(column, DbValue(amount->fixed(2)));
        return;
    }
    case ColPurchase: {
        const QString flag = typed.toUpper();
        if (flag == QLatin1String("1") || flag == QLatin1String("Y"))
            grid()->setCurrentCellValue(column, DbValue(1));
        else if (flag == QLatin1String("0") || flag == QLatin1String("N"))
            grid()->setCurrentCellValue(column, DbValue(0));
        else
            refuse(QStringLiteral("Enter Y for a purchase bill or N for a sale bill."), cancel);
        return;
    }
    case ColCreditDays: {
        bool ok = false;
        const int days = typed.toInt(&ok);
        // Blank text fails the conversion and is refused as well; 0 days is valid.
        if (!ok || days < 0)
            return refuse(QStringLiteral("Enter the credit days as a number."), cancel);
        grid()->setCurrentCellValue(column, DbValue(days));
        return;
    }
    default:
        cancel = true;  // the hidden columns are the window's
    }
}

bool OpeningBill::mayDelete()
{
    if (receivedOfCurrent().isZero())
        return true;
    msgBox(QStringLiteral("Bill Already Received/Paid So,You can't Delete It........"));
    return false;
}

// The party's bills, once the undated ones are gone, against its opening balance
// as the two labels show them: a difference is told, and the window still closes.
void OpeningBill::afterLeaving()
{
    // The base has just removed the undated rows with the party's lock, but the grid still shows
    // them, so the rows are read again before totalling. owner_ still names the party although it
    // is no longer held.
    loadRows();
    showTotal();
    // The comparison is between the label texts, so openingText and totalText must word equal
    // balances alike. With no rows left, nothing is compared.
    if (gridHasRows() && OpeningRules::openingMismatch(openingLabel()->text(), totalLabel()->text()))
        msgBox(QStringLiteral("Opening Balance and Opening Bill Amount Mismatch............Retry....."));
}
