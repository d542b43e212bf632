/*
 * Runs the header boxes of a trading window: a code typed or picked with F10 becomes a ledger, an
 * other tax or a GST rate, whose id is kept in a label apart from the text shown. Enter resolves
 * the code and moves on as Tab does; leaving a box runs txt_Validate, which looks a ledger code up
 * again and can hold the focus. A code naming no ledger can lead to the quick ledger frame, and
 * the window's main parts stay disabled until that frame reports a ledger created or the entry
 * cancelled. Which box plays which part comes from the kind's headerKeys.
 */
#include "trading/TradingHeader.h"

#include "common/FormState.h"
#include "common/Globals.h"
#include "common/RecordLookups.h"
#include "lookup/LookupHandover.h"
#include "common/SqlLiterals.h"
#include "common/YearContext.h"
#include "platform/MessageLayer.h"
#include "platform/controls/ComboBox.h"
#include "platform/controls/Frame.h"
#include "platform/controls/KeyCodes.h"
#include "platform/controls/Label.h"
#include "platform/controls/LineGrid.h"
#include "platform/controls/MaskedDateBox.h"
#include "platform/controls/TextBox.h"
#include "platform/controls/Twips.h"
#include "platform/db/DbError.h"
#include "trading/FrameItem.h"
#include "trading/FrameSaleDtl.h"
#include "trading/HeaderChecks.h"
#include "trading/TradingGridEvents.h"
#include "trading/TradingWindow.h"
#include "platform/ServerWait.h"

#include <QApplication>
#include <QTimer>

namespace {

const QColor White(255, 255, 255);

// An id of 0 means no ledger and becomes an empty text. Some branches below write "0" for none
// instead, so code reading an id label has to take both as no ledger.
QString idText(long id)
{
    return id != 0 ? QString::number(id) : QString();
}

// A database error met while a box is worked: told, the window stays usable.
template <class F>
void reporting(F &&work)
{
    // Qt does not support exceptions leaving a slot, so database work started from a key goes
    // through here. What the work had already written into boxes and labels before the error stays
    // written.
    try {
        work();
    } catch (const DbError &e) {
        msgBox(e.words(), Msg::Critical);
    }
}

}  // namespace

TradingHeader::TradingHeader(TradingWindow &window) : QObject(&window), w_(window)
{
    const TradingHeaderKeys &k = keys();
    if (!k.partyBalanceLabel.isEmpty()) {
        if (Label *name = label("lblPartyName")) {
            PartyCLBal = window.add<Label>(k.partyBalanceLabel, window.Frame4);
            const QRect g = name->geometry();
            // The balance sits 2 pixels under the name at the same size: a name at y 40 with a
            // height of 20 puts it at y 62.
            PartyCLBal->setGeometry(g.x(), g.y() + g.height() + 2, g.width(), g.height());
            // Bound as the party's name is: a shown invoice fills it with its party's
            // running balance, and a new one starts with it empty.
            PartyCLBal->setTag(name->Tag());
            PartyCLBal->setLinkItem(QStringLiteral("Master\u00BBCl_Bal"));
        }
    }
    // The frame has to exist before a key reaches the Esc handler below, because quickFrameOpen
    // uses it without a null test. Its two signals lead to the slots that enable the window's
    // parts again after openQuickFrame disabled them, so both must stay connected.
    frameSaleDtl = new FrameSaleDtl(window, k.quickFrame, window.yearConnection(), window.masterConnection(),
                                    focusColour(k));
    connect(frameSaleDtl, &FrameSaleDtl::created, this, &TradingHeader::quickCreated);
    connect(frameSaleDtl, &FrameSaleDtl::cancelled, this, &TradingHeader::quickCancelled);

    // A kind need not have a box for every index; a missing one is skipped. Each connection
    // captures its own index by value, so one set of handlers serves all the boxes.
    for (int index = 0; index <= 35; ++index) {
        TextBox *box = window.txt(index);
        if (!box)
            continue;
        // The name is locked because otherTaxLookup writes it together with the tax's id; a name
        // typed over it would leave the former id behind.
        if (isOtherTaxName(index))
            box->setLocked(true);
        connect(box, &TextBox::keyDown, this, [this, index](int &key, int shift) { txt_KeyDown(index, key, shift); });
        connect(box, &TextBox::keyPress, this, [this, index](int &ascii) { txt_KeyPress(index, ascii); });
        connect(box, &TextBox::change, this, [this, index] { txt_Change(index); });
        connect(box, &TextBox::gotFocus, this, [this, index] { txt_GotFocus(index); });
        connect(box, &TextBox::lostFocus, this, [this, index] { txt_LostFocus(index); });
        connect(box, &TextBox::validate, this, [this, index](bool &cancel) { txt_Validate(index, cancel); });
    }
    // The party's bill date takes the document's date when that is left while it is empty.
    if (k.partyBillDateBox >= 0) {
        MaskedDateBox *date = window.MSK(0);
        MaskedDateBox *partyDate = window.MSK(k.partyBillDateBox);
        if (date && partyDate)
            connect(date, &MaskedDateBox::lostFocus, this, [date, partyDate] {
                // Only a party date still showing its empty mask is filled, so a date already
                // entered there survives a later change of the document's date.
                if (partyDate->text() == partyDate->emptyText())
                    partyDate->setText(date->text());
            });
    }
    // Esc while the frame is open is the frame's Cancel, never the window's close;
    // in the boxes of the grid's item frame it is that frame's own Cancel.
    connect(&window, &Form::keyDown, this, [this](int &key, int) {
        // TradingGridEvents listens to the same window signal and cancels the item frame itself.
        // Without this early return the same Esc could cancel an open ledger frame too.
        const FrameItem *items = w_.GridEvents ? w_.GridEvents->frameItem : nullptr;
        if (items && items->isAncestorOf(QApplication::focusWidget()))
            return;
        if (key == KeyCode::Escape && quickFrameOpen()) {
            key = 0;
            frameSaleDtl->cancelClick();
        }
    });
}

bool TradingHeader::checkDate(MaskedDateBox *box)
{
    // The party's bill date is checked with no year context, any other date box with the current
    // one. The year is a local object, so the pointer handed over is good for this call only.
    const bool partyBillDate = box->index() == keys().partyBillDateBox;
    const YearContext year = YearContext::current();
    return Chk_Date(box, !partyBillDate, false, partyBillDate ? nullptr : &year);
}

const TradingHeaderKeys &TradingHeader::keys() const
{
    return w_.kind().headerKeys;
}

Label *TradingHeader::label(const char *name) const
{
    return w_.label(QString::fromLatin1(name));
}

bool TradingHeader::quickFrameOpen() const
{
    return !frameSaleDtl->isHidden();
}

bool TradingHeader::isOtherTaxName(int index) const
{
    // From box 12 on, each other-tax slot takes three boxes: name, percent, amount. The names are
    // 12, 15, 18, 21, 24 and 27; the percents follow at 13 to 28 in the same step, and the amount
    // is the box after its percent.
    return index >= 12 && index <= 27 && (index - 12) % 3 == 0;
}

void TradingHeader::moveOn()
{
    // The focus leaves as it does for a typed Tab, so the box's own validation still runs after
    // Enter has resolved it.
    Form::sendTab();
}

void TradingHeader::txt_KeyDown(int index, int &key, int)
{
    const TradingHeaderKeys &k = keys();
    TextBox *box = w_.txt(index);
    if (!box)
        return;
    // An empty refusal means the number is accepted. A refused one keeps the focus with its text
    // selected, so the next typing replaces it.
    if (index == k.enterNumberBox && (key == KeyCode::Return || key == KeyCode::Alt)) {
        key = 0;
        const QString refusal = HeaderChecks::enterNumberRefusal(k, box->text());
        if (refusal.isEmpty()) {
            moveOn();
            return;
        }
        msgBox(refusal, Msg::Information);
        box->setFocus();
        box->selectAll();
        return;
    }
    // This has to come before the general Enter branch below, which would move on from the rate
    // box without resolving the name typed.
    if (index == k.gstRateBox && (key == KeyCode::F10 || key == KeyCode::Return)) {
        const bool enter = key == KeyCode::Return;
        key = 0;
        reporting([&] { gstRate(enter); });
        return;
    }
    // F10 opens a list and does not move on. In a box that has none the key is passed on
    // unchanged.
    if (key == KeyCode::F10) {
        if (index == k.accountBox || index == k.partyBox) {
            key = 0;
            reporting([&] { ledgerLookup(index == k.partyBox); });
        } else if (k.consigneeLedger && index == k.consigneeBox) {
            // Only a cash sale names its consignee from the parties.
            key = 0;
            if (cashSale())
                reporting([&] { ledgerLookup(Trio::Consignee); });
        } else if (isOtherTaxName(index)) {
            key = 0;
            reporting([&] { otherTaxLookup(index); });
        }
        return;
    }
    if (key != KeyCode::Return)
        return;
    key = 0;
    // Each resolver decides for itself whether to move on, since a code that names nothing may
    // need a list or a question first. Boxes without a resolver move on at once.
    if (index == k.accountBox)
        reporting([&] { resolveAccount(); });
    else if (index == k.partyBox)
        reporting([&] { resolveParty(); });
    else if (k.consigneeLedger && index == k.consigneeBox)
        reporting([&] { resolveConsignee(); });
    else
        moveOn();
}

void TradingHeader::txt_KeyPress(int, int &ascii)
{
    ascii = Chk_Key_Input(&w_, QStringLiteral("KEYDOWN"), ascii);
}

void TradingHeader::txt_Change(int)
{
    // Loading a stored document into the boxes recomputes nothing.
    if (!w_.AddMode && !w_.EditMode)
        return;
    w_.Calc_Gross_Total();
    w_.Calc_Tax_Totals();
    w_.Calc_Net_Amount();
}

void TradingHeader::txt_GotFocus(int index)
{
    TextBox *box = w_.txt(index);
    box->setBackColor(focusColour(keys()));
    // The selection waits until the focus change is over, because a mouse click sets the cursor
    // after the focus arrives and would undo it. By then the focus may have moved on, hence the
    // test.
    ServerWait::later(box, [box] {
        if (box->hasFocus())
            box->selectAll();
    });
}

void TradingHeader::txt_LostFocus(int index)
{
    TextBox *box = w_.txt(index);
    box->setBackColor(White);
    // With the cursor back at the start, a text longer than its box shows its beginning.
    box->setCursorPosition(0);
}

void TradingHeader::ledgerLookup(Trio trio)
{
    const TradingHeaderKeys &k = keys();
    // A consignee is picked from the same list, under the same title, as a party; only the box and
    // the labels that are filled differ.
    const bool party = trio != Trio::Account;
    LookupRequest request;
    request.connection = QStringLiteral("MainConn");
    request.query = HeaderChecks::ledgerLookupQuery(k, party, MasterDbName);
    request.keyColumn = QStringLiteral("Autotrno");
    request.title = party ? k.partyTitle : k.accountTitle;
    request.secondColumn = QStringLiteral("Ac Code");
    request.thirdColumn = QStringLiteral("Ac Name");
    request.mode = 2;
    const std::optional<LookupPick> pick = openLookup(request, &w_);
    const QString picked = pick ? pick->result.trimmed() : QString();
    static const char *const idLabels[] = {"lblAcAuto", "lblPartyAuto", "lblConsigneeAuto"};
    static const char *const nameLabels[] = {"lblAcName", "lblPartyName", "lblConsigneeName"};
    const int boxes[] = {k.accountBox, k.partyBox, k.consigneeBox};
    // The enum's value indexes all three arrays, so their order has to stay account, party,
    // consignee as in Trio.
    const int at = int(trio);
    TextBox *box = w_.txt(boxes[at]);
    // Closing the list without a pick, or a pick with an empty result, leaves id, code and name as
    // they were. The three are otherwise replaced together, so they keep naming the same ledger.
    if (!picked.isEmpty()) {
        label(idLabels[at])->setText(Leading_Number(picked));
        box->setText(pick->secondValue);
        label(nameLabels[at])->setText(pick->thirdValue);
    }
    box->setFocus();
}

bool TradingHeader::cashSale() const
{
    const Label *party = label("lblPartyAuto");
    // Without the test of CashAuto against 0, a document with no party yet (an id read as 0) would
    // count as a cash sale whenever no cash ledger is set.
    return party && CashAuto != 0 && Leading_Number(party->text()).toLong() == long(CashAuto);
}

void TradingHeader::resolveConsignee()
{
    TextBox *box = w_.txt(keys().consigneeBox);
    Label *id = label("lblConsigneeAuto");
    Label *name = label("lblConsigneeName");
    // A cash sale's consignee is a party of the ledgers or none: a code naming
    // none is wiped. Any other sale keeps what was typed, with no ledger behind it.
    if (HeaderChecks::ledgerIdOf(w_.yearConnection(), box->text()) == 0 && cashSale()) {
        id->setText(QStringLiteral("0"));
        name->setText(QString());
        box->setText(QString());
    } else {
        // Reached by a code that names a ledger, whatever the sale, and by an unknown code in a
        // sale that is not cash. In the second case idText empties the id label while the typed
        // text stays.
        box->setText(box->text().trimmed());
        const long found = HeaderChecks::ledgerIdOf(w_.yearConnection(), box->text());
        id->setText(idText(found));
        name->setText(HeaderChecks::ledgerField(w_.yearConnection(), found, QStringLiteral("Ac_Name")));
    }
    moveOn();
}

void TradingHeader::otherTaxLookup(int index)
{
    const TradingHeaderKeys &k = keys();
    LookupRequest request;
    request.connection = QStringLiteral("MainConn");
    request.query = k.otherTaxQuery;
    request.keyColumn = QStringLiteral("Autotrno");
    request.title = k.otherTaxTitle;
    request.thirdColumn = QStringLiteral("Tax Name");
    request.mode = 1;
    const std::optional<LookupPick> pick = openLookup(request, &w_);
    const QString picked = pick ? pick->result.trimmed() : QString();
    TextBox *box = w_.txt(index);
    if (!picked.isEmpty()) {
        // The slot's number follows from its name box: 12 gives (12 - 9) / 3 = 1 and so T1Auto, 27
        // gives 6 and T6Auto.
        w_.label(QStringLiteral("T%1Auto").arg((index - 9) / 3))->setText(Leading_Number(picked));
        box->setText(pick->thirdValue);
    }
    box->setFocus();
}

QColor TradingHeader::focusColour(const TradingHeaderKeys &keys)
{
    return QColor(keys.focusColour.red, keys.focusColour.green, keys.focusColour.blue);
}

void TradingHeader::gstRate(bool enter)
{
    const TradingHeaderKeys &k = keys();
    TextBox *box = w_.txt(k.gstRateBox);
    Label *id = label("lblTaxAuto");
    TextBox *percent = w_.txt(k.gstRateBox + 1);
    // Enter on a typed name tries that name first and moves on if a rate has it. An unknown name
    // loses its id and falls through to the list, as F10 and Enter in an empty box do directly.
    // The percent box is filled before the gross total is worked again, so the new rate is in
    // place by then.
    if (enter && !box->text().isEmpty()) {
        box->setText(box->text().trimmed());
        const std::optional<HeaderChecks::GstRate> rate = HeaderChecks::gstRateOfName(w_.yearConnection(), box->text());
        id->setText(rate ? QString::number(rate->id) : QString());
        if (rate) {
            if (percent)
                percent->setText(rate->totalPercent);
            w_.Calc_Gross_Total();
            moveOn();
            return;
        }
    }
    LookupRequest request;
    request.connection = QStringLiteral("MainConn");
    request.query = k.gstRateQuery;
    request.keyColumn = QStringLiteral("Autotrno");
    request.title = k.gstRateTitle;
    request.secondColumn = QStringLiteral("Name");
    request.thirdColumn = QStringLiteral("Total GST");
    request.mode = 1;
    const std::optional<LookupPick> pick = openLookup(request, &w_);
    const QString picked = pick ? pick->result.trimmed() : QString();
    if (!picked.isEmpty()) {
        id->setText(Leading_Number(picked));
        box->setText(pick->secondValue);
        if (percent)
            percent->setText(pick->thirdValue);
        // The rate's percent, split by the GST type, on the voucher's amount.
        w_.Calc_Gross_Total();
    }
    box->setFocus();
}

void TradingHeader::resolveAccount()
{
    TextBox *box = w_.txt(keys().accountBox);
    if (box->text().isEmpty()) {
        // An empty box goes straight to the list, with no question about a new ledger. The
        // argument false asks for the account, true for the party.
        ledgerLookup(false);
        return;
    }
    box->setText(box->text().trimmed());
    const long id = HeaderChecks::ledgerIdOf(w_.yearConnection(), box->text());
    // The id is written even when it is 0, so an unknown code cannot keep the id of the ledger
    // named before it.
    label("lblAcAuto")->setText(idText(id));
    if (id != 0) {
        label("lblAcName")->setText(HeaderChecks::ledgerField(w_.yearConnection(), id, QStringLiteral("Ac_Name")));
        moveOn();
        return;
    }
    if (!keys().accountOffersQuick) {
        ledgerLookup(false);
        return;
    }
    askNewLedger(true);
}

void TradingHeader::resolveParty()
{
    const TradingHeaderKeys &k = keys();
    TextBox *box = w_.txt(k.partyBox);
    // Where partyEmptyEnterClearsId is set, the id goes before the list opens, so closing the list
    // without a pick leaves the document with no party.
    if (box->text().isEmpty()) {
        if (k.partyEmptyEnterClearsId)
            label("lblPartyAuto")->setText(QStringLiteral("0"));
        ledgerLookup(true);
        return;
    }
    box->setText(box->text().trimmed());
    const long id = HeaderChecks::ledgerIdOf(w_.yearConnection(), box->text());
    label("lblPartyAuto")->setText(idText(id));
    if (PartyCLBal) {
        // Where the balance is shown, one call gives name, balance and state together. The
        // document's own id goes along only in Edit; a new document passes 0.
        const HeaderChecks::PartyShown shown =
            HeaderChecks::partyShown(w_.yearConnection(), w_.kind(), id, w_.EditMode ? w_.CurAutotrno : 0);
        label("lblPartyName")->setText(shown.name);
        PartyCLBal->setText(shown.balance);
        if (TextBox *place = w_.txt(k.placeOfSupplyBox))
            place->setText(shown.state);
    } else {
        label("lblPartyName")->setText(HeaderChecks::ledgerField(w_.yearConnection(), id, QStringLiteral("Ac_Name")));
        // The place of supply is the party's state, whatever was typed there; a
        // code naming no ledger leaves it empty.
        if (TextBox *place = w_.txt(k.placeOfSupplyBox))
            place->setText(HeaderChecks::ledgerField(w_.yearConnection(), id, QStringLiteral("F_State")));
    }
    // Name and place of supply have been rewritten by now for an unknown code too, so nothing of
    // the former party is left on show while the question is asked.
    if (id != 0) {
        moveOn();
        return;
    }
    askNewLedger(false);
}

void TradingHeader::askNewLedger(bool forAccount)
{
    // The two flags run opposite ways: forAccount is true for the account, while ledgerLookup
    // takes true for the party. quickCancelled turns the flag round in the same way.
    if (msgBox(QStringLiteral("Do You Want to Create New Ledger..."), Msg::YesNo + Msg::Information) == Msg::Yes)
        openQuickFrame(forAccount);
    else
        ledgerLookup(!forAccount);
}

void TradingHeader::setPartsEnabled(bool on)
{
    // Each call with false needs a later one with true, or header, lines, taxes and buttons stay
    // dead. The button frame is the one part a kind may lack.
    w_.Frame4->setEnabled(on);
    w_.TDB1->setEnabled(on);
    w_.femTax->setEnabled(on);
    if (Frame *buttons = w_.find<Frame>(QStringLiteral("Frame2"), 1))
        buttons->setEnabled(on);
}

void TradingHeader::openQuickFrame(bool forAccount)
{
    const TradingHeaderKeys &k = keys();
    TextBox *box = w_.txt(forAccount ? k.accountBox : k.partyBox);
    // Just below the box that asked, in the window's own coordinates.
    frameSaleDtl->move(box->x() + Twips::toPixels(100), box->y() + Twips::toPixels(700));
    box->setBackColor(White);
    // The frame takes the focus before the header is disabled, so that the focus
    // never wanders through the window on its way.
    frameSaleDtl->open(forAccount, box->text().trimmed(),
                       forAccount ? w_.kind().quickAccountLetter : w_.kind().quickPartyLetter);
    setPartsEnabled(false);
}

void TradingHeader::quickCreated(bool forAccount, long id, const QString &name)
{
    const TradingHeaderKeys &k = keys();
    // The parts are enabled first because a disabled widget does not take the focus set further
    // down.
    setPartsEnabled(true);
    label(forAccount ? "lblAcAuto" : "lblPartyAuto")->setText(QString::number(id));
    label(forAccount ? "lblAcName" : "lblPartyName")->setText(name);
    // The kind's own choice of the next box comes first. Without such a box, an account leads to
    // the party, and a party to the consignee or, failing that, to Combo1.
    const int focusBox = forAccount ? k.quickAccountFocusBox : k.quickPartyFocusBox;
    if (TextBox *box = w_.txt(focusBox))
        box->setFocus();
    else if (forAccount)
        w_.txt(k.partyBox)->setFocus();
    else if (TextBox *consignee = w_.txt(k.consigneeBox))
        consignee->setFocus();
    else if (ComboBox *mode = w_.combo(QStringLiteral("Combo1")))
        mode->setFocus();
}

void TradingHeader::quickCancelled(bool forAccount)
{
    setPartsEnabled(true);
    // Cancelling the frame still leaves the code unresolved, so the list is offered next. The
    // focus is set again afterwards because a database error would leave ledgerLookup before it
    // does so itself.
    reporting([&] { ledgerLookup(!forAccount); });
    w_.txt(forAccount ? keys().accountBox : keys().partyBox)->setFocus();
}

void TradingHeader::txt_Validate(int index, bool &cancel)
{
    // The totals come first because an other-tax amount is taken on the gross as LblGrossTotal
    // shows it; an outdated label would give an outdated amount.
    w_.Calc_Gross_Total();
    w_.Calc_Tax_Totals();
    w_.Calc_Net_Amount();
    const TradingHeaderKeys &k = keys();
    // When a query fails here, the assignment to cancel is not reached and it keeps the value it
    // came with.
    try {
        if (index == k.accountBox || index == k.partyBox) {
            cancel = !validateCode(index);
            return;
        }
        if (index >= 13 && index <= 28 && (index - 13) % 3 == 0) {
            // The amount goes into the box after the percent: 13 fills 14, 28 fills 29. When no
            // amount is answered, that box keeps what it holds.
            if (const auto amount = HeaderChecks::otherTaxAmount(label("LblGrossTotal")->text(), w_.txt(index)->text()))
                w_.txt(index + 1)->setText(*amount);
            return;
        }
        cancel = !validateNumber(index);
    } catch (const DbError &e) {
        msgBox(e.words(), Msg::Critical);
    }
}

bool TradingHeader::validateCode(int index)
{
    const TradingHeaderKeys &k = keys();
    const bool party = index == k.partyBox;
    TextBox *box = w_.txt(index);
    int key = KeyCode::F10;
    // An empty code box acts as if F10 had been pressed and refuses the leave even after a pick.
    // The next attempt finds the picked code and checks it like a typed one.
    if (box->text().isEmpty()) {
        txt_KeyDown(index, key);
        return false;
    }
    // The focus is on its way into the frame this box just opened.
    if (quickFrameOpen())
        return true;
    box->setText(box->text().trimmed());
    const long id = HeaderChecks::ledgerIdOf(w_.yearConnection(), box->text());
    label(party ? "lblPartyAuto" : "lblAcAuto")->setText(idText(id));
    label(party ? "lblPartyName" : "lblAcName")->setText(HeaderChecks::ledgerField(w_.yearConnection(), id, QStringLiteral("Ac_Name")));
    // An unknown code takes the same path as Enter, on to the question or the list. The leave is
    // refused whatever is chosen there, because the code has to pass this check afresh.
    if (id == 0) {
        key = KeyCode::Return;
        txt_KeyDown(index, key);
        return false;
    }
    if (!party)
        return true;
    const PartyBillCheck &check = k.partyBill;
    TextBox *number = w_.txt(check.numberBox);
    if (check.table.isEmpty() || !number)
        return true;
    // A bill number already held is reported but does not hold the party box: the answer stays
    // true and the focus is sent to the kind's focusBox. That box is used untested, so a kind that
    // names a table here must also have it.
    if (const auto holder = HeaderChecks::partyBillHolder(w_.yearConnection(), check, number->text(), id, w_.CurAutotrno)) {
        msgBox(QStringLiteral("Bill No ") + *holder + QStringLiteral(" Already Exists..."), Msg::Critical);
        if (check.emptiesNumber)
            number->setText(QString());
        // After the move this box was left for has ended.
        TextBox *target = w_.txt(check.focusBox);
        ServerWait::later(target, [target] { target->setFocus(); });
    }
    return true;
}

bool TradingHeader::validateNumber(int index)
{
    // The first entry for the box decides and later ones for the same box are not looked at. A box
    // without an entry can be left freely.
    for (const NumberLeaveCheck &check : keys().leaveChecks) {
        if (check.box != index)
            continue;
        TextBox *box = w_.txt(index);
        bool accepted = true;
        if (const auto refusal = HeaderChecks::leaveNumberRefusal(check, box->text())) {
            msgBox(refusal->message, refusal->style);
            box->setFocus();
            // A refusal that stops the tests skips the duplicate query. After any other refusal
            // the query still runs, so one leave can bring two messages.
            if (refusal->stopsTests)
                return false;
            accepted = false;
        }
        // An empty duplicateMessage means the kind makes no duplicate test for this box, and no
        // query is run.
        if (!check.duplicateMessage.isEmpty()
            && Chk_Duplicate_Code(w_.yearConnection(), check.table, check.column, box->text(), QStringLiteral("autotrno"), QString(),
                                  w_.CurAutotrno, QStringLiteral("autotrno"))) {
            msgBox(check.duplicateMessage);
            box->setFocus();
            accepted = false;
        }
        return accepted;
    }
    return true;
}
