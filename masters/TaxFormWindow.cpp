/*
 * Holds the parts common to the windows that maintain FormMast rows of one kind: it makes bound
 * text boxes, account labels, buttons and a list, then opens on the records through formLoad. A
 * derived constructor makes its controls first and calls formLoad last, because formLoad wires the
 * boxes already collected in txt_ and acAuto_ and calls virtuals that the derived class supplies.
 * Typing is checked early, as focus leaves Code, and again inside the save's unit, where the
 * answer decides. Account k is spread over a visible box, a hidden id label and a name label,
 * which the lookup methods change together.
 */
#include "TaxFormWindow.h"

#include "common/DocumentSave.h"
#include "common/FormState.h"
#include "common/NamedRows.h"
#include "common/RecordLookups.h"
#include "common/StoreSteps.h"
#include "lookup/Hourglass.h"
#include "lookup/LookupHandover.h"
#include "masters/DatabaseWords.h"
#include "platform/MessageLayer.h"
#include "platform/controls/CommandButton.h"
#include "platform/controls/KeyCodes.h"
#include "platform/controls/Label.h"
#include "platform/controls/LineGrid.h"
#include "platform/controls/TextBox.h"
#include "platform/db/Connection.h"

#include <QApplication>

using namespace TaxFormRules;

namespace {

const QString Table = QStringLiteral("FormMast");
const QString Title = QStringLiteral("Velmor Technology");

// Save_Record wrote nothing: the save's unit is rolled back.
struct NotSaved {};

}  // namespace

// Only the kind is stored here. The controls and the pure virtual methods belong to the derived
// class, so loading has to wait for its constructor to call formLoad.
TaxFormWindow::TaxFormWindow(Kind kind, Connection &year, QWidget *parent) : RecordWindow(year, parent), kind_(kind)
{
    setEnterMovesNext(true);
}

TextBox *TaxFormWindow::addText(int index, const QString &tag, const QString &linkItem, int maxLength)
{
    auto *t = add<TextBox>(QStringLiteral("txt"), nullptr, index);
    t->setTag(tag);
    t->setLinkItem(linkItem);
    // A maxLength of 0 sets no limit of its own; the account boxes are made that way.
    if (maxLength > 0)
        t->setMaxLength(maxLength);
    txt_.insert(index, t);
    marksFocus(t);
    // The key arrives by reference, so what Chk_Key_Input returns replaces the key the box goes on
    // to handle.
    connect(t, &TextBox::keyPress, this, [this](int &key) { key = Chk_Key_Input(this, QStringLiteral("KEYDOWN"), key); });
    return t;
}

// Makes the two labels of account k under the same tag, told apart by their link items. Number the
// accounts from 0 without gaps: the loops over acAuto_ stop at the first missing k. Only the name
// label is returned, for the caller to place; the id label stays hidden and needs no position.
Label *TaxFormWindow::addAccountLabels(int k, const QString &tag, const QString &nameLink)
{
    auto *id = add<Label>(QStringLiteral("AC_Auto"), nullptr, k);
    id->setTag(tag);
    id->setLinkItem(QStringLiteral("num"));
    // "0" means no ledger is chosen; accountEnter goes back to the same value.
    id->setText(QStringLiteral("0"));
    id->setVisible(false);
    acAuto_.insert(k, id);
    auto *name = add<Label>(QStringLiteral("ACName"), nullptr, k);
    name->setTag(tag);
    name->setLinkItem(nameLink);
    acName_.insert(k, name);
    return name;
}

void TaxFormWindow::addButtons(int top)
{
    // The second row sits 480 twips under the first: with top 4550 it starts at 5030, and the
    // count label beside it at 5080.
    const int second = top + 480;
    CmdAdd = addButton("CmdAdd", "&Add", nullptr, 100, top, 1000);
    CmdEdit = addButton("CmdEdit", "&Edit", nullptr, 1150, top, 1000);
    CmdSave = addButton("CmdSave", "&Save", nullptr, 2200, top, 1000);
    CmdCancel = addButton("CmdCancel", "&Cancel", nullptr, 3250, top, 1000);
    CmdDelete = addButton("CmdDelete", "&Delete", nullptr, 4300, top, 1000);
    CmdView = addButton("CmdView", "&View", nullptr, 5350, top, 1000);
    CmdPrint = addButton("CmdPrint", "P&rint", nullptr, 6400, top, 1000);
    CmdExit = addButton("CmdExit", "E&xit", nullptr, 7450, top, 1000);
    CmdFirst = addButton("CmdFirst", "&First", nullptr, 100, second, 1000);
    CmdPrev = addButton("CmdPrev", "&Previous", nullptr, 1150, second, 1000);
    CmdNext = addButton("CmdNext", "&Next", nullptr, 2200, second, 1000);
    CmdLast = addButton("CmdLast", "&Last", nullptr, 3250, second, 1000);
    LblREcNo = add<Label>(QStringLiteral("LblREcNo"));
    LblREcNo->setGeometryTwips(4400, top + 530, 3000, 330);
}

void TaxFormWindow::addList(int left, int top, int width, int height)
{
    TDB1 = add<LineGrid>(QStringLiteral("TDB1"));
    TDB1->setGeometryTwips(left, top, width, height);
    // The grid only shows rows; changes go through the bound boxes, and so through the checks at
    // Save.
    TDB1->setAllowUpdate(false);
    TDB1->setMarqueeStyle(LineGrid::MarqueeStyle::HighlightRow);
}

// Takes the setup by value and fills in the table, filter, list and messages over what the caller
// passed, leaving the caller's rights as they are. start comes last, when the key handlers, the
// validation and the grid columns are in place.
void TaxFormWindow::formLoad(Setup setup)
{
    for (TextBox *t : std::as_const(txt_))
        connect(t, &TextBox::keyDown, this, [this, t](int &key, int) {
            if (!entering())
                return;
            // Every text box gets this handler, and the loop finds out at key time whether the box
            // belongs to an account. Other boxes match no k, and their key passes unchanged.
            for (int k = 0; acAuto_.contains(k); ++k)
                if (txt(accountBox(k)) == t) {
                    if (key == KeyCode::F10) {
                        // F10 is used up here by zeroing the key. Enter below keeps its value, so
                        // it can still move the focus on.
                        key = 0;
                        accountLookup(k);
                    } else if (key == KeyCode::Return) {
                        accountEnter(k);
                    }
                }
        });
    connect(txt(0), &TextBox::validate, this, [this](bool &cancel) {
        // A taken code and a failed query both give false from codeIsFree, so either one holds the
        // focus in Code.
        if (entering() && !codeIsFree())
            cancel = true;
    });
    setListColumns();
    setup.table = Table;
    setup.filter = kindFilter(kind_);
    setup.entryBoxes = {txt(0)};
    setup.countLabel = LblREcNo;
    setup.list = TDB1;
    setup.listQuery = listQuery(kind_);
    setup.listEmptiedWithoutRows = true;
    setup.messages.held.title.clear();
    setup.messages.gone.title = Title;
    start(setup);
}

long TaxFormWindow::highestId()
{
    const DbValue highest = records().scalar(highestIdQuery(kind_));
    // A null answer, when no highest id is found, becomes 0.
    return highest.isNull() ? 0 : long(highest.toLongLong());
}

// An early test for the operator's benefit: another workstation can still take the code before
// Save, which is why writeRecord asks again under the lock. The call names the table and no kind,
// and in edit mode it passes shownId as the row being edited.
bool TaxFormWindow::codeIsFree()
{
    bool duplicate = false;
    try {
        duplicate = Chk_Duplicate_Code(records(), Table, QStringLiteral("code"), txt(0)->text(), QStringLiteral("name"),
                                       state() == State::Adding ? QStringLiteral("ADD") : QStringLiteral("EDIT"), shownId(),
                                       QStringLiteral("autotrno"));
    } catch (const std::exception &e) {
        reportFailure(e);
        // A failed query counts as not free, so a code that could not be checked is not accepted.
        return false;
    }
    if (duplicate)
        msgBox(QStringLiteral("Duplicate Code..."), Msg::Information);
    return !duplicate;
}

// Runs the whole save as one unit: lock, code check, ledgers, then the base class's write. The
// outcome is carried out through saved and duplicate, so the duplicate message is shown only after
// runDocumentSave has returned. A refusal leaves the operator something to correct; failed means
// the write gave no row id.
RecordWindow::Written TaxFormWindow::writeRecord(bool adding)
{
    long saved = 0;
    bool duplicate = false;
    try {
        runDocumentSave(records(), [&](DocumentSave &save) {
            // The code is checked again under the year's tax-code lock: two
            // workstations adding one code at once get one row.
            save.lockNumbering(codeLockName());
            // Set again inside the body, so that no id from an earlier run could be left over if
            // the body is run more than once.
            saved = 0;
            duplicate = Chk_Duplicate_Code(save.connection(), Table, QStringLiteral("code"), txt(0)->text(),
                                           QStringLiteral("name"), adding ? QStringLiteral("ADD") : QStringLiteral("EDIT"),
                                           shownId(), QStringLiteral("autotrno"));
            // Returning here ends the body before a ledger is taken or a row is written.
            if (duplicate)
                return;
            // The ledgers its account boxes name, held to the save's end.
            std::vector<NamedRow> ledgers;
            // Each account is listed with its caption, which a refusal uses to name the box. Text
            // that is not a number converts to id 0.
            for (int k = 0; acAuto_.contains(k); ++k)
                ledgers.push_back({QStringLiteral("Master"), AC_Auto(k)->text().trimmed().toLongLong(), accountCaption(k)});
            NamedRows::take(save.connection(), ledgers);
            StoreSteps::reached(save.connection(), StoreStep::WriteHeader);
            saved = RecordWindow::writeRecord(adding).id;
            // An id of 0 means nothing was stored. Throwing, rather than returning, is what makes
            // the unit end as a failure.
            if (saved == 0)
                throw NotSaved();
        });
    } catch (const HoldLost &) {
        throw;  // told by the record cycle
    } catch (const DocumentRefused &e) {
        // The year's turn not had, or a ledger deleted since it was picked (its
        // box takes the focus): the boxes keep what was typed.
        msgBox(e.message(), Msg::Information, Title);
        // The refusal carries only its words, so the box is found by building the same words from
        // each caption. The captions must therefore differ from one another and match those given
        // to NamedRows::take. A disabled box is passed over.
        for (int k = 0; acAuto_.contains(k); ++k)
            if (e.message() == NamedRows::notStoredWords(accountCaption(k)) && txt(accountBox(k))->isEnabled())
                txt(accountBox(k))->setFocus();
        return Written::refused();
    } catch (const NotSaved &) {
        return Written::failed();
    }
    if (duplicate) {
        msgBox(QStringLiteral("Duplicate Code..."), Msg::Information);
        txt(0)->setFocus();
        return Written::refused();
    }
    return Written::saved(saved);
}

// Asks before the delete begins. The answer can be out of date by the time of the delete, so
// removeRecord relies on deleteUnused to ask again within its own unit.
bool TaxFormWindow::mayDelete(long id)
{
    const QString word = inUseWord(records(), id, kind_);
    if (word.isEmpty())
        return true;
    msgBox(QStringLiteral("Record exist in ") + word + QStringLiteral(" You Can't Delete Here....."));
    return false;
}

bool TaxFormWindow::removeRecord(long id)
{
    DeleteResult result;
    try {
        result = deleteUnused(records(), id, kind_);
    } catch (const DocumentRefused &e) {
        msgBox(e.message(), Msg::Information, Title);
        return false;
    }
    // A line saved meanwhile on another workstation keeps the row.
    if (result.outcome == DeleteOutcome::InUse)
        msgBox(QStringLiteral("Record exist in ") + result.word + QStringLiteral(" You Can't Delete Here....."));
    // Refused also gives false, without a message here, because the delete guard has already shown
    // its own.
    return result.outcome == DeleteOutcome::Deleted;
}

std::optional<long> TaxFormWindow::pickToView()
{
    LookupRequest request;
    // The view query of each derived window has to select this column, since the picked id is read
    // from it.
    request.keyColumn = QStringLiteral("Autotrno");
    request.title = QStringLiteral("Form Master Help");
    request.connection = yearDatabaseWord();
    request.mode = 1;
    request.query = viewQuery();
    return pickedId(request, QApplication::activeWindow());
}

// Lets the operator choose the ledger of account k and sets its id, box and name label together,
// so that the three keep describing one ledger.
void TaxFormWindow::accountLookup(int k)
{
    LookupRequest request;
    {
        Hourglass hourglass;
        request.query = accountQuery();
        request.keyColumn = QStringLiteral("autotrno");
        request.title = QStringLiteral("Help Of Ledger Master With Ledger Account Code/Name");
        request.secondColumn = QStringLiteral("AC_CODE");
        request.thirdColumn = QStringLiteral("AC_NAME");
        request.connection = yearDatabaseWord();
    }
    request.mode = 2;
    const std::optional<LookupPick> pick = openLookup(request, QApplication::activeWindow());
    // Closing the lookup without a choice leaves the present ledger untouched.
    if (!pick || pick->result.trimmed().isEmpty())
        return;
    AC_Auto(k)->setText(pick->result.trimmed());
    // The second value is the code and the third the name. With code "S01" and name "Sales Tax", a
    // box that shows codes gets "S01" and its label "Sales Tax"; otherwise the two change places.
    if (accountBoxShowsCode()) {
        ACName(k)->setText(pick->thirdValue);
        txt(accountBox(k))->setText(pick->secondValue);
    } else {
        ACName(k)->setText(pick->secondValue);
        txt(accountBox(k))->setText(pick->thirdValue);
    }
}

// Emptying the box, or typing 0, and pressing Enter is the way to remove a ledger: the hidden id
// goes back to "0" along with the visible texts.
void TaxFormWindow::accountEnter(int k)
{
    TextBox *box = txt(accountBox(k));
    // A code typed by hand is not looked up: the ledger kept is the one chosen last.
    if (box->text().isEmpty() || box->text() == QLatin1String("0")) {
        AC_Auto(k)->setText(QStringLiteral("0"));
        ACName(k)->setText(QString());
        box->setText(QString());
    }
}
