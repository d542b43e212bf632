/*
 * Lets the user page through, add, edit, delete, pick and print bill series, each a row of
 * billsrno in the year database with an account, a party and a last number. The window builds its
 * boxes and buttons and hands a setup to RecordWindow, whose record cycle works through the
 * methods overridden here, while BillSeries does the reserving, saving and removing. Stored ledger
 * ids are shown as codes, and codes are checked as a box is left and again before a save. An add
 * works on a row reserved beforehand, which a cancel takes back. The last number as it stood when
 * editing began is remembered, so that only a changed one is written.
 */
#include "FrmBillSr.h"

#include "common/BillSeries.h"
#include "common/DocumentSave.h"
#include "common/NamedRows.h"
#include "common/FormState.h"
#include "common/Globals.h"
#include "common/ReadAgain.h"
#include "common/RecordLookups.h"
#include "lookup/LookupHandover.h"
#include "masters/DatabaseWords.h"
#include "platform/MessageLayer.h"
#include "platform/controls/CommandButton.h"
#include "platform/controls/KeyCodes.h"
#include "platform/controls/Label.h"
#include "platform/controls/TextBox.h"
#include "platform/db/DbError.h"
#include "platform/db/SqlText.h"
#include "reports/RepForm.h"

#include <QApplication>

// Kept in a replaceable function, so the viewer can be swapped without touching print(), which
// does nothing further when it is empty.
std::function<void(const ReportOpener &, QWidget *)> FrmBillSr::showReport =
    [](const ReportOpener &opener, QWidget *parent) { RepForm::showReport(opener, parent); };

namespace {

const QString Title = QStringLiteral("Velmor Technology");
const QString NoRecordFound = QStringLiteral(" No Record Found !!!!");
const QString NoRecord = QStringLiteral("No Record  ");

}  // namespace

FrmBillSr::FrmBillSr(Connection &master, Connection &year, QWidget *parent)
    : RecordWindow(year, parent), ReportOpener(master, year)
{
    setObjectName(QStringLiteral("FrmBillSr"));
    setWindowTitle(QStringLiteral("Bill Series Entry"));
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setSizeTwips(7200, 4300);

    auto *band = add<Label>(QStringLiteral("lblTitle"));
    band->setTag(QStringLiteral("T"));
    band->setText(QStringLiteral("BILL SERIES MASTER"));
    band->setAlignment(Qt::AlignCenter);
    band->setGeometryTwips(0, 0, 7200, 450);
    // The index ties everything together: 0 series, 1 account, 2 party, 3 last number. The key
    // handlers, the checks and refuse() all go by it.
    const char *captions[4] = {"Bill Series Entry", "A/c. Code", "Party Code", "Last Sr No"};
    const int lengths[4] = {4, 10, 10, 10};
    for (int i = 0; i < 4; ++i) {
        auto *l = add<Label>(QStringLiteral("Label1"), nullptr, i);
        l->setText(QString::fromLatin1(captions[i]));
        l->setGeometryTwips(300, 650 + i * 450, 2000, 330);
        auto *t = add<TextBox>(QStringLiteral("Text1"), nullptr, i);
        t->setMaxLength(lengths[i]);
        t->setGeometryTwips(2400, 650 + i * 450, 1800, 330);
        text_.insert(i, t);
        if (i == 3) {
            lblLastNo = l;
            t->setAlignment(Qt::AlignRight);
            // Hidden until the first Edit.
            l->hide();
            t->hide();
        }
    }
    // Row 0 stands at 2600 twips and row 1 at 3080, below the last box, which ends at 2330.
    auto button = [&](const char *name, const char *caption, int left, int row) {
        return addButton(name, caption, nullptr, left, 2600 + row * 480, 850);
    };
    BtnAdd = button("BtnAdd", "&Add", 100, 0);
    BtnEdit = button("BtnEdit", "&Edit", 980, 0);
    BtnDelete = button("BtnDelete", "&Delete", 1860, 0);
    BtnSave = button("BtnSave", "&Save", 2740, 0);
    BtnCancel = button("BtnCancel", "&Cancel", 3620, 0);
    BtnView = button("BtnView", "&View", 4500, 0);
    BtnList = button("BtnList", "P&rint", 5380, 0);
    BtnExit = button("BtnExit", "E&xit", 6260, 0);
    BtnFirst = button("BtnFirst", "&First", 100, 1);
    BtnPrev = button("BtnPrev", "&Previous", 980, 1);
    BtnNext = button("BtnNext", "&Next", 1860, 1);
    BtnLast = button("BtnLast", "&Last", 2740, 1);
    Label4 = add<Label>(QStringLiteral("Label4"));
    Label4->setGeometryTwips(3700, 3130, 3300, 330);

    for (int i = 0; i < 4; ++i) {
        TextBox *t = Text1(i);
        marksFocus(t);
        // Setting key to 0 swallows the character; Return and Backspace pass untouched for every
        // box. In the first three boxes quote marks are dropped and small letters raised, so 'b'
        // (98) becomes 98 - 97 + 65 = 66, 'B'.
        connect(t, &TextBox::keyPress, this, [i](int &key) {
            if (key == KeyCode::Return || key == KeyCode::Back)
                return;
            if (i == 3) {
                // The last number is a number: digits only.
                if (key < '0' || key > '9')
                    key = 0;
                return;
            }
            if (key == '\'' || key == '"')
                key = 0;
            else if (key >= 'a' && key <= 'z')
                key = key - 'a' + 'A';
        });
        // Return acts as Tab once the box passes its check, and otherwise selects the text for
        // retyping. Box 3 has no check on leaving, so it moves on at once. F10 opens the ledger
        // list for the two code boxes only.
        connect(t, &TextBox::keyDown, this, [this, i](int &key, int) {
            if (key == KeyCode::Return) {
                key = 0;
                if (i == 3 || boxLeft(i, nullptr))
                    Form::sendTab();
                else
                    Text1(i)->selectAll();
            } else if (key == KeyCode::F10 && (i == 1 || i == 2)) {
                key = 0;
                ledgerLookup(i);
            }
        });
        if (i < 3)
            connect(t, &TextBox::validate, this, [this, i](bool &cancel) {
                // The widget now holding the focus is passed on so that a click on Cancel is not
                // stopped by a bad entry. checks_ is off while a lookup is open.
                if (checks_)
                    cancel = !boxLeft(i, QApplication::focusWidget());
            });
    }

    Center_Form(this);
    // The setup is handed over last, when the boxes it names and the overridden methods rely on
    // have been built.
    Setup setup;
    setup.table = QStringLiteral("billsrno");
    setup.keyColumn = QStringLiteral("id");
    setup.emptyCommands = Add | View | Print | Exit;
    setup.entryBoxes = {Text1(0), Text1(1)};
    setup.cancelledAddShowsNothing = true;
    setup.sharesFormMode = true;
    // The rights are looked up in the master database, although the records themselves live in the
    // year database.
    setup.rightsDatabase = &master;
    setup.rights = {{Add, QStringLiteral("4.1.8.1")},
                    {Delete, QStringLiteral("4.1.8.3")},
                    {View, QStringLiteral("4.1.8.4")},
                    {Print, QStringLiteral("4.1.8.5")}};
    setup.messages.failure = {QString(), Msg::Information, Title};
    setup.messages.held = {QStringLiteral("Sorry !!, Another User Exists on the Same Entry"), Msg::Information, Title};
    setup.messages.gone = {};
    setup.messages.deleteQuestion = {QStringLiteral("Are you Sure to Delete ?"), Msg::YesNo + Msg::Question, Title};
    setup.messages.deleted = {};
    start(setup);
}

// Finds a box by its indexed name: "Text1(2)" gives the party code as typed. An unknown name gives
// a null string rather than an error.
QString FrmBillSr::controlText(const QString &name) const
{
    for (auto it = text_.constBegin(); it != text_.constEnd(); ++it)
        if (name == QStringLiteral("Text1(%1)").arg(it.key()))
            return it.value()->text();
    return QString();
}

// ---- Showing ----------------------------------------------------------------------------

long FrmBillSr::firstShown()
{
    // An Add stopped with its workstation left its reserved row behind; the
    // form lock makes this window the only adder, so such rows are abandoned.
    BillSeries::removeAbandonedReservations(records());
    // The highest id is asked for only after the clearing; before it, an abandoned reservation
    // could itself be the highest and be shown as a series.
    return highestId();
}

void FrmBillSr::showRecord(long &id)
{
    Fill_Entry(id);
}

void FrmBillSr::showPlace(After after)
{
    // A shown id of 0 means that no series is shown. After a cancel the label keeps its text.
    switch (after) {
    case After::Load:
    case After::Delete:
        Label4->setText(shownId() == 0 ? QStringLiteral("No Record  ")
                                       : QStringLiteral("Record No : ") + QString::number(shownId()));
        break;
    case After::Save:
    case After::View:
        Label4->setText(QStringLiteral("Record No : 1"));
        break;
    case After::Move:
        Label4->setText(QStringLiteral("Record : ") + QString::number(shownId()));
        break;
    case After::Cancel:
        break;
    }
}

void FrmBillSr::Fill_Entry(long id)
{
    const ResultData r = records().fetch(QStringLiteral("select Srno, LastNo, ac_code, p_code from billsrno where id = ")
                                        + QString::number(id));
    // A row that is no longer there empties the boxes instead of leaving the previous series'
    // values on show.
    if (r.rows.empty()) {
        Clear_Entry();
        return;
    }
    const auto &row = r.rows.front();
    const QString series = row[0].isNull() ? QString() : row[0].toString();
    // The limit is set before the text, so that the fixed series finds room for its longer name.
    // Other series go back to four characters.
    Text1(0)->setMaxLength(series == BillSeries::FixedSeries ? 6 : 4);
    Text1(0)->setText(series);
    // The row stores ledger ids, the box shows codes. A Null id is passed on as 0, the same value
    // ledgerId gives for a code it does not find.
    Text1(1)->setText(BillSeries::ledgerCode(records(), row[2].isNull() ? 0 : long(row[2].toLongLong())));
    Text1(2)->setText(BillSeries::ledgerCode(records(), row[3].isNull() ? 0 : long(row[3].toLongLong())));
    Text1(3)->setText(row[1].isNull() ? QString() : row[1].toString());
}

void FrmBillSr::Clear_Entry()
{
    for (TextBox *t : std::as_const(text_))
        t->clear();
}

// ---- The boxes ----------------------------------------------------------------------------

void FrmBillSr::refuse(int index, const QString &message)
{
    msgBox(message, Msg::Information, Title);
    // The series box may be disabled during an edit, and then the message is all the user gets.
    if (Text1(index)->isEnabled())
        Text1(index)->setFocus();
}

bool FrmBillSr::boxLeft(int index, QWidget *to)
{
    try {
        return Chk_Field_Condition(index, to);
    } catch (const DbError &) {
        // The connection was lost (and made again where it could be): the box
        // lets the focus go. Save checks again (the codes in entryAccepted, the
        // series in its unit of work) and tells a lost connection in a save's
        // words; told here too, a Save press would hear of it twice.
        return true;
    }
}

// True means the focus may leave. Callers that pass a null target, such as Return and
// entryAccepted, can never match Cancel and so get the full check. Outside an add or edit nothing
// is checked.
bool FrmBillSr::Chk_Field_Condition(int index, QWidget *to)
{
    if (to == BtnCancel || !entering())
        return true;
    const QString text = Text1(index)->text().trimmed();
    try {
        switch (index) {
        case 0:
            if (text.isEmpty()) {
                refuse(0, QStringLiteral("Must Enter Bill Series..."));
                return false;
            }
            // Another row's series is refused in Edit too: two series of one
            // text would share their invoice numbers.
            if (Chk_Duplicate_Code(records(), QStringLiteral("billsrno"), QStringLiteral("SRNO"), text,
                                   QStringLiteral("ID"), FormMode, shownId(), QStringLiteral("ID"))) {
                refuse(0, BillSeries::DuplicateMessage);
                return false;
            }
            return true;
        case 1:
        case 2:
            // Account and party are optional: an empty code passes, and only a typed code that
            // finds no ledger is refused.
            if (!text.isEmpty() && BillSeries::ledgerId(records(), text) == 0) {
                refuse(index, index == 1 ? QStringLiteral("A/c. Code Not Found in Master ")
                                         : QStringLiteral("Party Not Found in Master "));
                return false;
            }
            return true;
        default:
            return true;
        }
    } catch (const std::exception &e) {
        // A lost connection goes to the caller: a box being left lets the focus
        // go, and Save tells it in a save's words.
        if (const auto *db = dynamic_cast<const DbError *>(&e); db && db->isConnectionLost())
            throw;
        // Any other failure is told here and counts as a failed check, so the focus stays in the
        // box.
        reportFailure(e);
        return false;
    }
}

// Picks a ledger for the account or party box. The query names the year database explicitly and
// leaves out ledgers with hide_change set.
void FrmBillSr::ledgerLookup(int index)
{
    LookupRequest request;
    request.query = QStringLiteral("select AC_code as AC_Code,AC_name as AC_Name from ") + YearDb
                + QStringLiteral(".master Where hide_change = 0");
    request.keyColumn = QStringLiteral("AC_Code");
    request.connection = yearDatabaseWord();
    request.title = QStringLiteral(" L E D G E R   M A S T E R");
    request.mode = 1;
    // The dialog takes the focus from the box. With the checks on, a half-typed code would be
    // refused just as the user is about to pick the right one.
    checks_ = false;
    const std::optional<LookupPick> pick = openLookup(request, this);
    checks_ = true;
    // A cancelled lookup empties the box.
    Text1(index)->setText(pick ? pick->result.trimmed() : QString());
}

// ---- The record ------------------------------------------------------------------------------

long FrmBillSr::newRecordId()
{
    // The row exists from the start of the add, so its id is known before the save; writeRecord
    // fills in this same row. addCancelled must remove it if the add is given up.
    return BillSeries::reserve(records(), StartIni, UserId);
}

void FrmBillSr::addCancelled(long id)
{
    BillSeries::cancelAdd(records(), id);
}

void FrmBillSr::proposeNew()
{
    // The fixed series may have been shown last and have left the limit at six; a new series gets
    // four.
    Text1(0)->setMaxLength(4);
}

void FrmBillSr::editBegun()
{
    // Both entryAccepted and writeRecord compare with this text to tell whether the user changed
    // the last number, so it must be taken before the box can be typed in.
    shownLastNo_ = Text1(3)->text();
    lblLastNo->show();
    Text1(3)->show();
    // Starts as true so that a failed look-up leaves the series locked: not knowing whether
    // invoices use it is treated as if they did.
    bool used = true;
    try {
        used = BillSeries::inUse(records(), Text1(0)->text());
    } catch (const std::exception &e) {
        reportFailure(e);
    }
    // A series an invoice begins with keeps its text.
    if (used)
        Text1(0)->setEnabled(false);
}

bool FrmBillSr::entryAccepted()
{
    // Only emptiness is tested for the series here. Its duplicate check is left to the save, where
    // another workstation's row is caught as well.
    if (Text1(0)->text().trimmed().isEmpty()) {
        refuse(0, QStringLiteral("Must Enter Bill Series"));
        return false;
    }
    // The codes typed must still be ledgers (a box left by a click on Save is checked here).
    for (int i : {1, 2})
        if (!Chk_Field_Condition(i, nullptr))
            return false;
    // A last number the series cannot hold is told at its box (the save checks it too).
    if (state() == State::Editing && Text1(3)->text() != shownLastNo_)
        if (const std::optional<QString> refused = BillSeries::lastNoRefusal(Text1(3)->text().trimmed().toLongLong())) {
            // Only a changed number gets this far, so an old value the user left alone does not
            // block the save. An emptied box converts to 0 and is judged as 0.
            refuse(3, *refused);
            return false;
        }
    return true;
}

RecordWindow::Written FrmBillSr::writeRecord(bool adding)
{
    // The series is trimmed as it was for the duplicate check, so both look at the same text.
    BillSeries::Entry e;
    e.id = shownId();
    e.series = Text1(0)->text().trimmed();
    e.accountCode = Text1(1)->text();
    e.partyCode = Text1(2)->text();
    e.adding = adding;
    e.userId = UserId;
    // When adding, or when the text is as it was, e.lastNo is not assigned. If editing began at
    // 120 and the box now says 150, 150 is passed on. The box takes ten digits, more than 32 bits
    // can hold, hence the long long.
    if (!adding && Text1(3)->text() != shownLastNo_)
        e.lastNo = Text1(3)->text().trimmed().toLongLong();
    try {
        BillSeries::save(records(), e);
    } catch (const HoldLost &) {
        // Caught ahead of the general handler below, which would otherwise report it here and turn
        // it into a refused save.
        throw;  // told by the record cycle
    } catch (const DocumentRefused &r) {
        // A ledger deleted since its box was left: picked again there. Else
        // another workstation's series, or one saved since the box was left.
        const bool account = r.message() == NamedRows::notStoredWords(QStringLiteral("A/c. Code"));
        const bool party = r.message() == NamedRows::notStoredWords(QStringLiteral("Party Code"));
        // The refusal carries only its message, so the box is found by comparing words: account
        // gives box 1, party box 2, and anything else is about the series, box 0. A change to the
        // label texts passed to notStoredWords must match what the save uses.
        refuse(account ? 1 : party ? 2 : 0, r.message());
        return Written::refused();
    } catch (const std::exception &ex) {
        // A lost connection is told by the record cycle, which keeps a save it
        // left not known until it is found out.
        if (metLostConnection(ex))
            throw;
        reportFailure(ex);
        return Written::refused();
    }
    // For an add this is the id reserved at its start, not a new one.
    return Written::saved(e.id);
}

bool FrmBillSr::mayDelete(long)
{
    // The fixed series is recognised by the text in the box, not by the id, so the box must still
    // show the record to be deleted.
    if (Text1(0)->text() != BillSeries::FixedSeries)
        return true;
    msgBox(BillSeries::NotDeletableMessage, Msg::Information, Title);
    return false;
}

bool FrmBillSr::removeRecord(long id)
{
    // A series an invoice carries stays: its invoices name it.
    if (BillSeries::remove(records(), id))
        return true;
    // False from remove means the row was kept, and the user is told in the same words as for the
    // fixed series.
    msgBox(BillSeries::NotDeletableMessage, Msg::Information, Title);
    return false;
}

long FrmBillSr::shownAfterDelete(long deleted)
{
    // The series below the one deleted; none below: none shown.
    const DbValue lower =
        records().scalar(QStringLiteral("select max(id) from billsrno where id < ") + QString::number(deleted));
    // With series 3, 5 and 9, deleting 5 shows 3. Deleting 3 finds nothing lower, max() gives Null
    // and the result is 0, although 5 and 9 remain.
    return lower.isNull() ? 0 : long(lower.toLongLong());
}

// The list returns the series text, so a second query turns it into an id. No value means there is
// nothing new to show: the list was cancelled, the series was not found or the query failed.
std::optional<long> FrmBillSr::pickToView()
{
    LookupRequest request;
    request.connection = yearDatabaseWord();
    request.keyColumn = QStringLiteral("Bill_Sr");
    // Left joins keep a series in the list even when it has no account or party.
    request.query = QStringLiteral("select billsrno.Srno as Bill_Sr, a.Ac_Name as AcName, p.Ac_Code as PartyName "
                               "from billsrno left join master a on billsrno.ac_code = a.AutoTrNo "
                               "left join master p on billsrno.p_code = p.AutoTrNo order by billsrno.Srno");
    request.title = QStringLiteral(" B I L L  S E R I E S   M A S T E R");
    const std::optional<LookupPick> pick = openLookup(request, this);
    const QString chosen = pick ? pick->result.trimmed() : QString();
    if (chosen.isEmpty())
        return std::nullopt;
    try {
        const DbValue id = records().scalar(QStringLiteral("select id from billsrno where srno = ") + SqlText::quote(chosen));
        if (!id.isNull())
            return long(id.toLongLong());
        // Reached when the chosen series was removed or renamed between the listing and this
        // query.
        Label4->setText(NoRecord);
    } catch (const std::exception &e) {
        reportFailure(e);
    }
    return std::nullopt;
}

void FrmBillSr::print()
{
    // An empty series box stands for no record shown, since a series cannot be saved without its
    // text.
    if (Text1(0)->text().isEmpty()) {
        msgBox(QStringLiteral("No Record for Print"));
        return;
    }
    // Set before the viewer is opened, so that the right report name is in place when this window
    // is handed over as the opener.
    ReportName = QStringLiteral("BillSeries");
    if (showReport)
        showReport(*this, this);
}

// ---- Paging by id ---------------------------------------------------------------------------

std::optional<long> FrmBillSr::moveTo(Move move)
{
    // The ends are read anew on every move, so series added or deleted elsewhere are taken into
    // account. On an empty table both are Null, and testing one is enough.
    const DbValue lowest = records().scalar(QStringLiteral("select min(id) as a1 from billsrno "));
    const DbValue highest = records().scalar(QStringLiteral("select max(id) from billsrno"));
    if (lowest.isNull()) {
        // Next on no series passes quietly; the others say so.
        if (move == Move::Next)
            return std::nullopt;
        if (move == Move::Previous)
            msgBox(NoRecordFound, Msg::Information, Title);
        else
            msgBox(NoRecordFound);
        Label4->setText(NoRecord);
        return std::nullopt;
    }
    long id = 0;
    switch (move) {
    case Move::First:
        id = long(lowest.toLongLong());
        break;
    case Move::Last:
        id = long(highest.toLongLong());
        break;
    case Move::Next: {
        const DbValue next =
            records().scalar(QStringLiteral("select min(id) from billsrno where id > ") + QString::number(shownId()));
        // Ids can have gaps, so the nearest higher one is asked for instead of adding 1: from 5 in
        // 3, 5, 9 it is 9. From 9 there is none, and the move stays on the highest.
        id = next.isNull() ? long(highest.toLongLong()) : long(next.toLongLong());
        break;
    }
    case Move::Previous: {
        const DbValue previous =
            records().scalar(QStringLiteral("select max(id) from billsrno where id < ") + QString::number(shownId()));
        // The mirror case: from 3 there is nothing lower, and the move stays on 3. With no series
        // shown (id 0) this also lands on the lowest.
        id = previous.isNull() ? long(lowest.toLongLong()) : long(previous.toLongLong());
        break;
    }
    }
    // The first flag is true when First or Previous arrived at the lowest id, the second when Last
    // or Next arrived at the highest. With a single series, First sets only the first flag and
    // Last only the second, although that id is both ends.
    showPaging(id == long(lowest.toLongLong()) && move != Move::Last && move != Move::Next,
               id == long(highest.toLongLong()) && move != Move::First && move != Move::Previous);
    return id;
}
