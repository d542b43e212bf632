/*
 * Shows and edits the voucher books of the open year, with the record cycle of RecordWindow
 * calling the overrides below. The constructor builds the controls and hands the cycle a Setup.
 * From then on docList_ is the shared state: paging moves its cursor, showRecord copies the row
 * under it into the boxes, and edit and delete take the book's code from that row. Place 0 means
 * that there is no book. takeLock and editBegun leave carried_ and oldCode_ behind for the code
 * box, its check and the write. Questions about ledgers, duplicates and vouchers go to
 * DocumentTypes.
 */
#include "FrmDoc.h"

#include "common/DocumentTypes.h"
#include "common/FormState.h"
#include "common/Globals.h"
#include "common/LedgerRules.h"
#include "common/ReadAgain.h"
#include "lookup/LookupHandover.h"
#include "masters/DatabaseWords.h"
#include "platform/MessageLayer.h"
#include "platform/controls/CommandButton.h"
#include "platform/controls/Frame.h"
#include "platform/controls/KeyCodes.h"
#include "platform/controls/Label.h"
#include "platform/controls/TextBox.h"
#include "platform/db/SqlText.h"
#include "reports/RepForm.h"

// A replaceable function rather than a direct call, so the viewer can be exchanged or taken away;
// print() tests it for being empty before calling it.
std::function<void(const ReportOpener &, QWidget *)> FrmDoc::showReport =
    [](const ReportOpener &opener, QWidget *parent) { RepForm::showReport(opener, parent); };

namespace {

const QString Title = QStringLiteral("Velmor Technology");

}  // namespace

// The year connection goes to RecordWindow, while the master one is kept for the rights and for
// the report's opener values. start() must stay last, because the Setup it receives holds pointers
// to the boxes made here.
FrmDoc::FrmDoc(Connection &master, Connection &year, QWidget *parent) : RecordWindow(year, parent), master_(master)
{
    setObjectName(QStringLiteral("FrmDoc"));
    setWindowTitle(QStringLiteral("Document Master"));
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setSizeTwips(8200, 4300);

    auto *title = add<Label>(QStringLiteral("Label5"));
    title->setText(QStringLiteral("DOCUMENT MASTER"));
    title->setTag(QStringLiteral("T"));
    title->setAlignment(Qt::AlignCenter);
    QFont f = title->font();
    f.setBold(true);
    f.setPointSizeF(12);
    title->setFont(f);
    title->setGeometryTwips(0, 0, 8200, 450);

    auto *frame = add<Frame>(QStringLiteral("Frame1"));
    frame->setTitle(QStringLiteral("         Document  Code/Name/Account Code                   "));
    frame->setGeometryTwips(100, 500, 8000, 1800);
    // One row for each box: caption, most characters, width in twips. The row's index is the box's
    // number everywhere else: 0 code, 1 name, 2 account code. Rows stand 450 twips apart, so the
    // third begins at 300 + 2 * 450 = 1200 and ends at 1530, inside the frame's 1800.
    const struct {
        const char *caption;
        int maxLength;
        int width;
    } boxes[] = {{"Document Code", 2, 800}, {"Document Name", 30, 4500}, {"Account Code", 20, 2600}};
    for (int i = 0; i < 3; ++i) {
        auto *l = add<Label>(QStringLiteral("Label1"), frame, i);
        l->setText(QString::fromLatin1(boxes[i].caption));
        l->setGeometryTwips(200, 300 + i * 450, 1800, 330);
        auto *t = add<TextBox>(QStringLiteral("Text1"), frame, i);
        t->setMaxLength(boxes[i].maxLength);
        t->setGeometryTwips(2100, 300 + i * 450, boxes[i].width, 330);
        t->setTabIndex(i);
        text_.insert(i, t);
        marksFocus(t);
        // The key is replaced by whatever Chk_Key_Input returns, so that function decides which
        // character the box receives.
        connect(t, &TextBox::keyPress, this, [this](int &key) { key = Chk_Key_Input(this, QStringLiteral("KEYDOWN"), key); });
    }
    // The signal asks whether to cancel the leaving, codeBoxLeft answers whether it may go on,
    // hence the negation.
    connect(Text1(0), &TextBox::validate, this, [this](bool &cancel) { cancel = !codeBoxLeft(); });
    connect(Text1(2), &TextBox::keyDown, this, [this](int &key, int) {
        if (key == KeyCode::F10) {
            key = 0;
            ledgerLookup();
        }
    });

    auto *nav = add<Frame>(QStringLiteral("Frame2"));
    nav->setGeometryTwips(100, 2350, 8000, 1850);
    // The boxes hold tab places 0 to 2, so the buttons go on from 3. Each call of the lambda takes
    // the next number, which makes the order of the calls the tab order: BtnFirst gets 3, BtnExit
    // 14.
    int tab = 3;
    auto button = [&](const char *name, const char *caption, int left, int top) {
        CommandButton *b = addButton(name, caption, nav, left, top, 1250);
        b->setTabIndex(tab++);
        return b;
    };
    BtnFirst = button("BtnFirst", "&First", 150, 150);
    BtnPrev = button("BtnPrev", "&Previous", 1450, 150);
    BtnNext = button("BtnNext", "&Next", 2750, 150);
    BtnLast = button("BtnLast", "&Last", 4050, 150);
    Label4 = add<Label>(QStringLiteral("Label4"), nav);
    Label4->setGeometryTwips(5450, 200, 2400, 330);
    BtnAdd = button("BtnAdd", "&Add", 150, 700);
    BtnEdit = button("BtnEdit", "&Edit", 1450, 700);
    BtnDelete = button("BtnDelete", "&Delete", 2750, 700);
    BtnSave = button("BtnSave", "&Save", 4050, 700);
    BtnCancel = button("BtnCancel", "&Cancel", 5350, 700);
    BtnView = button("BtnView", "&View", 150, 1250);
    BtnList = button("BtnList", "P&rint", 1450, 1250);
    BtnExit = button("BtnExit", "E&xit", 2750, 1250);

    // Enter acts as Tab in the three boxes alone; on a button the key is passed on unchanged.
    connect(this, &Form::keyDown, this, [this](int &key, int) {
        ControlBase *c = activeControl();
        if (key == KeyCode::Return && c && (c == Text1(0) || c == Text1(1) || c == Text1(2))) {
            key = 0;
            Form::sendTab();
        }
    });

    Setup setup;
    setup.table = QStringLiteral("DocuMast");
    setup.emptyCommands = Add | View | Print | Exit;
    setup.entryBoxes = {Text1(0), Text1(1)};
    setup.sharesFormMode = true;
    setup.rowHolds = false;  // the books have no row lock
    setup.rightsDatabase = &master;
    // The letters do not follow the order of the commands: Delete is d, and View and Print share
    // c, so one right covers both.
    setup.rights = {{Add, QStringLiteral("1.5.a")},
                    {Edit, QStringLiteral("1.5.b")},
                    {Delete, QStringLiteral("1.5.d")},
                    {View, QStringLiteral("1.5.c")},
                    {Print, QStringLiteral("1.5.c")}};
    // takeLock answers Gone just when no book is shown, not when a book has vanished, and the text
    // for that outcome is emptied.
    setup.messages.gone = {};
    setup.messages.deleteQuestion = {QStringLiteral("Are you Sure to Delete ?"), Msg::YesNo + Msg::Question, Title};
    setup.messages.deleted = {};
    start(setup);
}

// ---- The list of books ------------------------------------------------------------------------

long FrmDoc::shownPosition() const
{
    // A list that is closed or has no rows gives 0. Real places count from 1, so callers can test
    // for 0 alone.
    return docList_.isOpen() && docList_.recordCount() > 0 ? docList_.absolutePosition() : 0;
}

long FrmDoc::firstShown()
{
    // The books' account codes follow their ledgers' codes as they are now.
    DocumentTypes::updateLedgerCodes(records());
    // The list is opened after the ledger codes are brought up to date; opened before, it would go
    // on showing the old account codes until it was read again.
    docList_.open(QStringLiteral("select * from DocuMast order by code"), records());
    return shownPosition();
}

void FrmDoc::showRecord(long &position)
{
    // With no book to show, the boxes are left as they are; nothing is cleared here.
    if (position <= 0 || shownPosition() == 0)
        return;
    docList_.setAbsolutePosition(position);
    // A place outside the list leaves the cursor on no row, and there would be no values to copy.
    if (docList_.eof() || docList_.bof())
        return;
    Text1(0)->setText(docList_.value(QStringLiteral("code")).toString());
    Text1(1)->setText(docList_.value(QStringLiteral("name")).toString());
    Text1(2)->setText(docList_.value(QStringLiteral("ac_code")).toString());
}

// A step past either end is taken back at once, so the cursor stays on a book. Of three books,
// Previous on the first gives 1 again and Next on the third gives 3 again. An empty list gives 0.
std::optional<long> FrmDoc::moveTo(Move move)
{
    switch (move) {
    case Move::First:
        docList_.moveFirst();
        break;
    case Move::Last:
        docList_.moveLast();
        break;
    case Move::Previous:
        docList_.movePrevious();
        if (docList_.bof())
            docList_.moveFirst();
        break;
    case Move::Next:
        docList_.moveNext();
        if (docList_.eof())
            docList_.moveLast();
        break;
    }
    return shownPosition();
}

void FrmDoc::showPlace(After)
{
    const long position = shownPosition();
    if (position == 0) {
        Label4->setText(QStringLiteral("No Record  "));
        return;
    }
    Label4->setText(QStringLiteral("Record No : ") + QString::number(position));
    const long count = docList_.recordCount();
    // With five books, place 1 passes true and false, place 5 false and true, and place 3 false
    // twice. A single book passes false twice although it is both first and last. During an entry
    // the paging is not touched here.
    if (state() == State::Browse)
        showPaging(count > 1 && position == 1, count > 1 && position == count);
}

// ---- Edit, Save and Cancel --------------------------------------------------------------------

RowEditLock::Outcome FrmDoc::takeLock(long)
{
    // The books have no row lock: Edit needs a book, and notes whether vouchers carry its code.
    if (shownPosition() == 0)
        return RowEditLock::Outcome::Gone;
    // Asked while the box still holds the shown book's code. The answer is kept for editBegun,
    // which disables the code box when vouchers carry the code.
    carried_ = DocumentTypes::hasVouchers(records(), Text1(0)->text());
    return RowEditLock::Outcome::Taken;
}

// The old code is taken from the list's row, not from the box, which the user may change.
// codeBoxLeft needs it to keep the book from counting as its own duplicate, and writeRecord passes
// it on to tell saveBook which book is being changed.
void FrmDoc::editBegun()
{
    oldCode_ = docList_.value(QStringLiteral("code")).toString();
    if (carried_)
        Text1(0)->setEnabled(false);
}

// Called when the focus leaves the box, by entryAccepted at Save and by mayCancel. Outside an
// entry it passes at once, so an empty box does not hold the focus while browsing.
bool FrmDoc::codeBoxLeft()
{
    if (!entering())
        return true;
    const QString code = Text1(0)->text().trimmed();
    if (code.isEmpty()) {
        msgBox(QStringLiteral("Blank Not Allowed"));
        return false;
    }
    std::optional<QString> holder;
    try {
        // While editing, the book being edited keeps its own code.
        holder = DocumentTypes::bookWithCode(records(), code, state() == State::Editing ? oldCode_ : QString());
    } catch (const std::exception &e) {
        // A lost connection is told by what the check was part of: the box being
        // left (the control router), or the Save (the record cycle, in a save's
        // words).
        if (metLostConnection(e))
            throw;
        // A code that could not be checked counts as refused, so a failed query cannot let a
        // duplicate through to the save.
        reportFailure(e);
        return false;
    }
    if (!holder)
        return true;
    msgBox(LedgerRules::duplicateCodeMessage(code, *holder), Msg::Critical, LedgerRules::DuplicateCodeTitle);
    msgBox(QStringLiteral("Code Duplicate Not Allowed"));
    // A new book's duplicate code is wiped, to be typed afresh; during an edit it stays in the box
    // to be corrected.
    if (state() == State::Adding)
        Text1(0)->clear();
    return false;
}

// The boxes are tested from the top, and the first blank one gets the focus and stops the save.
// The code check is repeated at the end, which also catches a code that another user has taken
// since the box was left.
bool FrmDoc::entryAccepted()
{
    const char *missing[] = {"Must Enter Doc. Code....", "Must Enter Doc. Name......", "Must Enter A/c. Code......."};
    for (int i = 0; i < 3; ++i)
        if (Text1(i)->text().trimmed().isEmpty()) {
            Text1(i)->setFocus();
            msgBox(QString::fromLatin1(missing[i]), Msg::Information, Title);
            return false;
        }
    return codeBoxLeft();
}

RecordWindow::Written FrmDoc::writeRecord(bool adding)
{
    // The name is stored exactly as typed; the codes without surrounding blanks.
    const DocumentTypes::Book book{Text1(0)->text().trimmed(), Text1(1)->text(), Text1(2)->text().trimmed()};
    try {
        if (!DocumentTypes::ledgerIdOf(records(), book.ledgerCode)) {
            Text1(2)->setFocus();
            msgBox(DocumentTypes::LedgerNotFound, Msg::Information, Title);
            return Written::refused();
        }
        // Asked for new books alone. bookWithLedger is given no book to leave out, so a book being
        // edited would be found as the holder of its own ledger and refused.
        if (adding) {
            if (const auto other = DocumentTypes::bookWithLedger(records(), book.ledgerCode)) {
                msgBox(LedgerRules::duplicateCodeMessage(book.ledgerCode, *other), Msg::Critical,
                       LedgerRules::DuplicateCodeTitle);
                Text1(2)->setFocus();
                msgBox(QStringLiteral("Duplicate A/c. Not Valid "), Msg::Information, Title);
                return Written::refused();
            }
        }
        // The old code goes along for a changed book and is left empty for a new one. The answer
        // is the text of a refusal, or empty when the book was stored.
        const QString refusal = DocumentTypes::saveBook(records(), book, adding ? QString() : oldCode_, UserId);
        if (!refusal.isEmpty()) {
            // The text also chooses the box to return to: CannotChange concerns the code, any
            // other refusal leads to the account code.
            msgBox(refusal, Msg::Information, Title);
            (refusal == DocumentTypes::CannotChange ? Text1(0) : Text1(2))->setFocus();
            return Written::refused();
        }
        docList_.open(QStringLiteral("SELECT * FROM DOCUMAST"), records());
    } catch (const std::exception &e) {
        // A lost connection is told by the record cycle, which keeps a save it
        // left not known until it is found out.
        if (metLostConnection(e))
            throw;
        reportFailure(e);
        return Written::refused();
    }
    return Written::saved(shownPosition());
}

// Nothing is written here, as the earlier save has already gone in; the list is just read again so
// that it contains the book.
long FrmDoc::foundSavedRecord(bool)
{
    // The books are shown by their place in the list, read again as a save reads it.
    docList_.open(QStringLiteral("SELECT * FROM DOCUMAST"), records());
    return shownPosition();
}

bool FrmDoc::mayCancel()
{
    // While adding, an empty code box that has the focus keeps it. A lost
    // connection keeps nothing: Cancel ends the entry whatever the connection does.
    if (state() != State::Adding || activeControl() != Text1(0))
        return true;
    try {
        // A code held by another book also answers false, after the box has been cleared, so a
        // duplicate holds Cancel back just as a blank does.
        return codeBoxLeft();
    } catch (const std::exception &e) {
        // codeBoxLeft reports other database failures itself and answers false; a lost connection
        // is what it throws on.
        if (!metLostConnection(e))
            throw;
        return true;
    }
}

// ---- Delete and View --------------------------------------------------------------------------

bool FrmDoc::mayDelete(long)
{
    // The position is not needed, since the cursor already stands on the book. removeRecord reads
    // its code from the same row.
    if (!DocumentTypes::hasVouchers(records(), docList_.value(QStringLiteral("code")).toString()))
        return true;
    msgBox(DocumentTypes::CannotDelete, Msg::Information, Title);
    return false;
}

bool FrmDoc::removeRecord(long)
{
    // A voucher saved under the book after the question stops the delete too.
    const QString refusal = DocumentTypes::deleteBook(records(), docList_.value(QStringLiteral("code")).toString());
    if (!refusal.isEmpty()) {
        msgBox(refusal, Msg::Information, Title);
        return false;
    }
    // Read again before shownAfterDelete runs, which counts the remaining rows and must not count
    // the deleted one.
    docList_.requery();
    return true;
}

long FrmDoc::shownAfterDelete(long position)
{
    // The book before the one deleted.
    if (docList_.recordCount() == 0)
        return 0;
    // Deleting the third of five books shows place 2. Deleting the first asks for place 0, which
    // is raised to 1, the new first book. The empty list is dealt with above, as the bounds would
    // then be 1 and 0.
    docList_.setAbsolutePosition(qBound(1L, position - 1, docList_.recordCount()));
    return shownPosition();
}

std::optional<long> FrmDoc::pickToView()
{
    LookupRequest request;
    request.connection = yearDatabaseWord();
    // This is the alias given to the code in the query below, so the two must change together. The
    // query joins each book to its ledger by AUTOTRNO, and a book without a matching ledger is not
    // offered.
    request.keyColumn = QStringLiteral("Doc_Code");
    request.title = QStringLiteral(" D O C U M E N T   M A S T E R");
    request.query = QStringLiteral("Select A.code as Doc_Code, A.name as Name, A.autotrno, b.ac_NAME as \"A/c_Name\" from ")
                + YearDb + QStringLiteral(".documast as A, ") + YearDb
                + QStringLiteral(".master as b WHERE A.AUTOTRNO = b.AUTOTRNO order by A.code");
    const std::optional<LookupPick> pick = openLookup(request, this);
    const QString picked = pick ? pick->result.trimmed() : QString();
    if (picked.isEmpty())
        return std::nullopt;
    // The search begins at the first book, so that one lying before the current place is found
    // too. A code no longer in the list shows the first book instead.
    docList_.moveFirst();
    docList_.find(QStringLiteral("Code=") + SqlText::quote(picked));
    if (docList_.eof())
        docList_.moveFirst();
    return shownPosition();
}

void FrmDoc::print()
{
    // Set before the viewer is opened, which takes the report to show from this global.
    ReportName = QStringLiteral("Document");
    if (showReport)
        showReport(OpenerValues(master_, records()), this);
}

void FrmDoc::ledgerLookup()
{
    LookupRequest request;
    request.mode = 2;
    request.connection = yearDatabaseWord();
    request.keyColumn = QStringLiteral("AC_Code");
    request.title = QStringLiteral(" L E D G E R   M A S T E R");
    // Offers just the ledgers flagged B or C, the bank and cash ledgers a book may belong to.
    request.query = QStringLiteral("select Autotrno,AC_code as AC_Code, AC_name as Name from ") + YearDb
                + QStringLiteral(".master Where FLGTYPE='B' OR FLGTYPE='C' order by AC_code");
    const std::optional<LookupPick> pick = openLookup(request, this);
    // Closing the lookup without a pick empties the box, and entryAccepted then asks for an
    // account code before a save.
    Text1(2)->setText(pick ? pick->result : QString());
}
