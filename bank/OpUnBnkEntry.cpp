/*
 * Runs the entry window for a bank's receipts and withdrawals that were uncleared at the opening.
 * bankSetup gives the shared OpeningEntryWindow its fields, captions and order, and the overrides
 * add what is particular to banks: finding the bank, its balances, the start values of a new row
 * and the checks on a cell. gridKeyPress filters what is typed, and checkCell then refuses the
 * finished cell or puts a tidied value back in the grid. A party, typed or picked, goes through
 * acceptParty, which sets the bank transfer flag with it. A row that its flags show as cleared can
 * be neither changed nor deleted.
 */
#include "OpUnBnkEntry.h"

#include "common/Globals.h"
#include "platform/DateCheckingObject.h"
#include "platform/MessageLayer.h"
#include "platform/controls/GridColumn.h"
#include "platform/controls/KeyCodes.h"
#include "platform/controls/LineGrid.h"
#include "platform/controls/TextBox.h"
#include "platform/db/Connection.h"
#include "platform/db/SqlText.h"

namespace {

OpeningEntryWindow::Setup bankSetup()
{
    OpeningEntryWindow::Setup s;
    s.kind = &OpeningRows::bankItems();
    s.name = QStringLiteral("OpUnBnkEntry");
    s.title = QStringLiteral("Uncleared Bank Receipt / Withdrawal Entry");
    s.right = QStringLiteral("1.8");
    s.deleteNeedsRight = true;
    s.codeCaption = QStringLiteral("Bank Code :");
    s.totalCaption = QStringLiteral("Balance :");
    s.gridName = QStringLiteral("TDBOpUnBnk");
    // The order is that of the 14 columns set in the constructor and of the Col constants, so the
    // three must change together. ac_code stands twice because the party's code and name columns
    // both hold the party's id and differ only in how they show it.
    s.fields = {QStringLiteral("autotrno"), QStringLiteral("tr_date"),     QStringLiteral("tr_no"),
                QStringLiteral("amount"),   QStringLiteral("typetra"),     QStringLiteral("ac_code"),
                QStringLiteral("ac_code"),  QStringLiteral("remark"),      QStringLiteral("code"),
                QStringLiteral("bank_flg"), QStringLiteral("bankto_bank"), QStringLiteral("bankto_flg"),
                QStringLiteral("op_flag"),  QStringLiteral("Editing")};
    s.dateColumn = OpUnBnkEntry::ColDate;
    s.lookupMode = 1;
    s.lookupTitle = QStringLiteral(" L E D G E R   M A S T E R");
    // autotrno settles the order of items with the same date.
    s.orderBy = QStringLiteral("tr_date, autotrno");
    // Undated items belong to no statement: those of every bank that no
    // workstation is keying go at Exit.
    s.removeFreeBlankAtExit = true;
    return s;
}

const QString ClearedEdit = QStringLiteral("Transation Already Paid/Received Can't Edit.........");
const QString ClearedChange = QStringLiteral("Transation Already Cleared Can't Change It.........");
const QString ClearedDelete = QStringLiteral("Transation Already Cleared Can't Delete.........");

}  // namespace

// The columns given as false with width 0 are hidden but needed: currentRowOpen reads the flags in
// them to decide whether a row may change.
OpUnBnkEntry::OpUnBnkEntry(Connection &year, Connection &master, QWidget *parent)
    : OpeningEntryWindow(year, master, bankSetup(), parent)
{
    setColumns({{"AutoTrNo", false, 0},        {"Transact\rDate", true, 1300}, {"Tr No /\rCheque No", true, 1400},
                {"Amount", true, 1400},        {"Tr.Type\r(BR/BP)", true, 900}, {"Party Code", true, 1200},
                {"Party Name", true, 2200},    {"Remark", true, 2000},          {"code", false, 0},
                {"bank_flg", false, 0},        {"bankto_bank", false, 0},       {"bankto", false, 0},
                {"op_flag", false, 0},         {"Editing", false, 0}});
    grid()->column(ColDate)->setNumberFormat(QStringLiteral("dd/mm/yyyy"));
    grid()->column(ColAmount)->setNumberFormat(QStringLiteral("#0.00"));
    grid()->column(ColAmount)->setAlignment(GridColumn::Alignment::Right);
    // The cells hold ledger ids; translation shows the code or the name that addPartyEntry has
    // stored for the id.
    for (int c : {ColPartyCode, ColPartyName})
        grid()->column(c)->valueItems().setTranslate(true);
    // The name shows the party the code holds; it is chosen by its code.
    grid()->column(ColPartyName)->setLocked(true);
    finishGrid();
}

std::optional<OpeningRules::Ledger> OpUnBnkEntry::findOwner(const QString &code)
{
    return OpeningRules::bankByCode(year_, code);
}

void OpUnBnkEntry::ownerNotFound()
{
    msgBox(QStringLiteral("Bank not found in Master....."));
    codeBox()->setText(QString());
    codeBox()->setFocus();
}

QString OpUnBnkEntry::ownerLookupQuery() const
{
    return OpeningRules::bankLookupQuery(year_.databaseName(), master_.databaseName());
}

// Both labels are debit positive, as the ledgers keep their balances.
QString OpUnBnkEntry::openingText(const OpeningRules::Ledger &owner) const
{
    return OpeningRules::balanceText(owner.openingBalance);
}

// Adds up from the cells the window holds, not from the table. The type goes along with its amount
// because receipts and payments move the balance in opposite directions.
QString OpUnBnkEntry::totalText() const
{
    std::vector<std::pair<Decimal, QString>> items;
    const CellArray &c = cells();
    for (int r = 0; r < c.rowCount(); ++r)
        items.emplace_back(c.value(r, ColAmount).toDecimal(), c.value(r, ColType).toString());
    return OpeningRules::balanceText(OpeningRules::bankBalance(owner_.openingBalance, items));
}

// The amount starts in the two-decimal form that checkCell writes, and the three flags that
// currentRowOpen tests start at 0.
OpeningRows::Row OpUnBnkEntry::newRowColumns() const
{
    OpeningRows::Row row;
    row.set(QStringLiteral("amount"), DbValue(QStringLiteral("0.00")));
    for (const char *flag : {"bank_flg", "bankto_bank", "bankto_flg"})
        row.set(QString::fromLatin1(flag), DbValue(0));
    return row;
}

void OpUnBnkEntry::rowsShown()
{
    // The party columns show the code and name of each party the rows hold.
    QStringList ids;
    // A party of 0 means none and is not looked up. The ids pass through toInt, so they can be
    // joined into the query without quotes. A party held by several rows is listed again, which
    // does not matter inside IN.
    for (int r = 0; r < cells().rowCount(); ++r)
        if (cells().value(r, ColPartyCode).toInt() != 0)
            ids << QString::number(cells().value(r, ColPartyCode).toInt());
    // Emptied first, or the entries of the rows shown before would stay and be added a second
    // time.
    for (int c : {ColPartyCode, ColPartyName})
        grid()->column(c)->valueItems().clear();
    // Without any party the IN list would be empty, which standard SQL does not allow.
    if (!ids.isEmpty()) {
        const ResultData data = year_.fetch(QStringLiteral("SELECT AutoTrNo, AC_CODE, AC_NAME FROM Master WHERE AutoTrNo IN (")
                                            + ids.join(u',') + u')');
        for (const auto &r : data.rows)
            addPartyEntry({long(r[0].toLongLong()), r[1].toString(), r[2].toString(), Decimal(), QString(), 0});
    }
    // Lets a row without a party show an empty code instead of 0.
    grid()->column(ColPartyCode)->valueItems().add(QStringLiteral("0"), QString());
    grid()->refresh();
}

// Stores code and name under the id as text, the same form acceptParty puts in the cells. It is
// needed for a party just chosen, which rowsShown has not loaded.
void OpUnBnkEntry::addPartyEntry(const OpeningRules::Ledger &party)
{
    grid()->column(ColPartyCode)->valueItems().add(QString::number(party.id), party.code);
    grid()->column(ColPartyName)->valueItems().add(QString::number(party.id), party.name);
}

// No current row counts as not open, so callers refuse the change and no cell is read at row -1.
bool OpUnBnkEntry::currentRowOpen() const
{
    const int row = currentRow();
    if (row < 0)
        return false;
    const CellArray &c = cells();
    return OpeningRules::rowNotCleared(c.value(row, ColBankFlg).toInt(), c.value(row, ColBanktoBank).toInt(),
                                       c.value(row, ColBanktoFlg).toInt());
}

// Handles a finished cell: a refusal shows its message and cancels, and an accepted value is
// written back in its stored form. The cleared test comes before the columns are told apart, so on
// a cleared row even the remark is refused.
void OpUnBnkEntry::checkCell(int column, bool &cancel)
{
    if (!currentRowOpen())
        return refuse(ClearedEdit, cancel);
    const QString typed = grid()->currentCellValue(column).toString().trimmed();
    const OpeningRows::Row *row = currentAsRead();
    // Both duplicate checks are given the row's own autotrno; it is empty when currentAsRead has
    // no row.
    const QString key = row ? row->value(QStringLiteral("autotrno")).toString() : QString();
    switch (column) {
    case ColDate: {
        if (typed.isEmpty())
            return refuse(QStringLiteral("Blank not allowed.."), cancel);
        const QDate day = DateCheckingObject::parse(typed);
        if (!day.isValid())
            return refuse(QStringLiteral("Invalid Date.....Enter Again...."), cancel);
        grid()->setCurrentCellValue(column, DbValue(DateCheckingObject::text(day)));
        return;
    }
    case ColTrNo: {
        if (typed.isEmpty())
            return refuse(QStringLiteral("Blank not allowed.."), cancel);
        // A number is judged together with the bank and the type, so the type is read from the
        // row's cell. The ColType case repeats the check when the type changes.
        const QString type = cells().value(currentRow(), ColType).toString().trimmed();
        if (OpeningRules::ChkDuplicateTr(year_, owner_.id, key, type, typed))
            return refuse(QStringLiteral("Duplicate Transaction No. Not Allowed.....Enter Again"), cancel);
        grid()->setCurrentCellValue(column, DbValue(typed));
        return;
    }
    case ColAmount: {
        const std::optional<Decimal> amount = Decimal::parse(typed.isEmpty() ? QStringLiteral("0") : typed);
        // An amount that changes when cut to two decimals is refused rather than rounded: 12.5
        // gives 12.50, the same value, and passes, while 12.345 does not. An empty cell counts as
        // 0 and is stored as 0.00.
        if (!amount || amount->isNegative() || Decimal::parse(amount->fixed(2)) != amount)
            return refuse(QStringLiteral("Invalid Amount.....Enter Again...."), cancel);
        grid()->setCurrentCellValue(column, DbValue(amount->fixed(2)));
        return;
    }
    case ColType: {
        const std::optional<QString> type = OpeningRules::transactionType(typed);
        if (!type)
            return refuse(QStringLiteral("Invalid Transact Type....Enter BR or BP......."), cancel);
        // The number must stay single under the new type as well.
        const QString number = cells().value(currentRow(), ColTrNo).toString().trimmed();
        // A row without a number has nothing to compare yet; it is checked when the number is
        // typed.
        if (!number.isEmpty() && OpeningRules::ChkDuplicateTr(year_, owner_.id, key, *type, number))
            return refuse(QStringLiteral("Duplicate Transaction No. Not Allowed.....Enter Again"), cancel);
        grid()->setCurrentCellValue(column, DbValue(*type));
        return;
    }
    case ColPartyCode:
        // acceptParty fills the cells itself, since a party changes more than the cell being
        // edited.
        acceptParty(typed, cancel);
        return;
    case ColRemark:
        return;
    default:
        cancel = true;  // the hidden columns are the window's
    }
}

// Takes a ledger code, a ledger id, or an empty text or 0 for no party. It returns false with
// cancel set when no ledger fits, and in that case leaves the cells and alsoWrite_ as they were.
bool OpUnBnkEntry::acceptParty(const QString &typed, bool &cancel)
{
    const int row = currentRow();
    if (typed.isEmpty() || typed == QLatin1String("0")) {
        grid()->setCurrentCellValue(ColPartyCode, DbValue(0));
        cells().setValue(row, ColPartyName, DbValue(0));
        cells().setValue(row, ColBanktoBank, DbValue(0));
        // The edited cell is the party's, but this flag changes with it, so it is noted in
        // alsoWrite_ as well as set in its hidden cell. Clearing a party must reset it, or the row
        // would still count as a transfer to a bank.
        alsoWrite_.set(QStringLiteral("bankto_bank"), DbValue(0));
        return true;
    }
    // A typed code is the ledger's code; a value from the list is its id.
    std::optional<OpeningRules::Ledger> party;
    const DbValue byCode = year_.scalar(QStringLiteral("SELECT AutoTrNo FROM Master WHERE AC_CODE = ") + SqlText::quote(typed)
                                        + QStringLiteral(" LIMIT 1"));
    bool numeric = false;
    // The code comes before the id. For a typed 25, a ledger whose AC_CODE is 25 is taken if there
    // is one; otherwise 25 is read as an id. Text that is neither, such as XYZ, leaves numeric
    // false and party empty, and is refused below.
    const long id = byCode.isNull() ? typed.toLong(&numeric) : long(byCode.toLongLong());
    if (!byCode.isNull() || numeric)
        party = OpeningRules::itemPartyById(year_, owner_.id, id);
    if (!party) {
        refuse(QStringLiteral("Invalid Party Code....Enter Again...."), cancel);
        return false;
    }
    // Comes before the cells are set, so that the id has a code and a name to be shown by.
    addPartyEntry(*party);
    // A party whose flgType is B is itself a bank, which makes the item a transfer between banks:
    // bankto_bank is 1 for it and 0 for any other party.
    const int transfer = party->flgType == QLatin1String("B") ? 1 : 0;
    grid()->setCurrentCellValue(ColPartyCode, DbValue(QString::number(party->id)));
    cells().setValue(row, ColPartyName, DbValue(QString::number(party->id)));
    cells().setValue(row, ColBanktoBank, DbValue(transfer));
    alsoWrite_.set(QStringLiteral("bankto_bank"), DbValue(transfer));
    return true;
}

// Also answers false, with the same message, when there is no current row.
bool OpUnBnkEntry::mayDelete()
{
    if (currentRowOpen())
        return true;
    msgBox(ClearedDelete);
    return false;
}

void OpUnBnkEntry::pickParty()
{
    LookupRequest request;
    request.query = OpeningRules::itemPartyLookupQuery(master_.databaseName(), owner_.id);
    request.connection = QStringLiteral("MainConn");
    request.keyColumn = QStringLiteral("AutoTrNo");
    request.mode = 1;
    const std::optional<LookupPick> pick = openLookup(request, this);
    // Leaving the list without a pick and picking an empty value end alike: the row stays
    // unchanged and the focus goes to the bank code.
    if (!pick || pick->result.trimmed().isEmpty()) {
        msgBox(QStringLiteral("There is no Records in Master First add in Master"));
        codeBox()->setFocus();
        return;
    }
    // The pick goes through the party column's check and is written as if typed.
    bool cancel = false;
    // Emptied so that nothing noted for an earlier cell is carried along with this party.
    alsoWrite_ = OpeningRows::Row();
    if (acceptParty(pick->result.trimmed(), cancel))
        cellAccepted(ColPartyCode);
    grid()->setCurrentCell(currentRow(), ColRemark);
    grid()->setFocus();
}

void OpUnBnkEntry::gridKeyDown(int &keyCode, int shift)
{
    Q_UNUSED(shift);
    const bool partyColumn = grid()->currentColumn() == ColPartyCode;
    // Enter opens the list only on a party cell that holds no party and is not being edited;
    // otherwise it keeps its usual meaning in the grid. F10 is taken in any column, though
    // pickParty runs just for the party column.
    const bool lookup = keyCode == KeyCode::F10
                        || (keyCode == KeyCode::Return && partyColumn && !grid()->editActive()
                            && cells().value(currentRow(), ColPartyCode).toInt() == 0);
    if (!lookup || !gridHasRows())
        return;
    // Taken from the grid before any message or list opens, so the grid does not act on the same
    // key as well.
    keyCode = 0;
    if (!currentRowOpen()) {
        msgBox(ClearedChange);
        grid()->cancelPendingEdit();
        return;
    }
    if (partyColumn && mayChangeCells())
        pickParty();
}

void OpUnBnkEntry::gridKeyPress(int &keyAscii)
{
    // Enter and Esc end or cancel the cell; they are not typed into it.
    if (keyAscii == KeyCode::Back || keyAscii == KeyCode::Return || keyAscii == KeyCode::Escape)
        return;
    const int column = grid()->currentColumn();
    // Neither a minus sign nor a letter gets into an amount. A second point does pass here, and
    // the finished text is left to checkCell. This test comes before the cleared one, so a letter
    // typed in the amount of a cleared row is dropped without a message.
    if (column == ColAmount && !(QChar(keyAscii).isDigit() || keyAscii == '.')) {
        keyAscii = 0;
        return;
    }
    if (!currentRowOpen()) {
        msgBox(ClearedEdit);
        keyAscii = 0;
        return;
    }
    // Letters of the type and the party code are turned to capitals as they are typed, so br
    // appears as BR.
    if ((column == ColType || column == ColPartyCode) && QChar(keyAscii).isLetter())
        keyAscii = QChar(keyAscii).toUpper().unicode();
}
