#include "TaxFormWindow.h"

#include "common/DocumentSave.h"
#include "common/FormColors.h"
#include "common/FormState.h"
#include "common/Globals.h"
#include "common/RecordForm.h"
#include "common/RecordLookups.h"
#include "lookup/Hourglass.h"
#include "lookup/LookupHandover.h"
#include "platform/MessageLayer.h"
#include "platform/controls/CommandButton.h"
#include "platform/controls/KeyCodes.h"
#include "platform/controls/Label.h"
#include "platform/controls/LineGrid.h"
#include "platform/controls/TextBox.h"
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"

#include <QApplication>

using namespace TaxFormRules;

namespace {

const QString Table = QStringLiteral("FormMast");
const QString Title = QStringLiteral("Velmor Technology");
const QColor FocusBack(217, 214, 254);

}  // namespace

TaxFormWindow::TaxFormWindow(Kind kind, Connection &year, QWidget *parent)
    : Form(parent), kind_(kind), year_(year)
{
    setKeyPreview(true);
    setEnterMovesNext(true);
    connect(this, &Form::keyDown, this, [this](int &key, int) {
        if (key == KeyCode::Escape) {
            key = 0;
            if (!CmdSave->isEnabled())
                reject();
        } else if (key == KeyCode::PageDown && CmdSave->isEnabled()) {
            key = 0;
            CmdSave->setFocus();
        }
    });
}

TextBox *TaxFormWindow::addText(int index, const QString &tag, const QString &linkItem, int maxLength)
{
    auto *t = add<TextBox>(QStringLiteral("txt"), nullptr, index);
    t->setTag(tag);
    t->setLinkItem(linkItem);
    if (maxLength > 0)
        t->setMaxLength(maxLength);
    txt_.insert(index, t);
    connect(t, &TextBox::gotFocus, this, [t] {
        if (t->isEnabled())
            Select_Active_Text();
        t->setBackColor(FocusBack);
    });
    connect(t, &TextBox::lostFocus, this, [t] {
        t->setBackColor(Qt::white);
        t->setCursorPosition(0);
    });
    connect(t, &TextBox::keyPress, this, [this](int &key) { key = Chk_Key_Input(this, QStringLiteral("KEYDOWN"), key); });
    return t;
}

Label *TaxFormWindow::addAccountLabels(int k, const QString &tag, const QString &nameLink)
{
    auto *id = add<Label>(QStringLiteral("AC_Auto"), nullptr, k);
    id->setTag(tag);
    id->setLinkItem(QStringLiteral("num"));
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
    auto button = [&](const char *name, const char *caption, int left, int row) {
        auto *b = add<CommandButton>(QString::fromLatin1(name));
        b->setText(QString::fromUtf8(caption));
        b->setGeometryTwips(left, top + row * 480, 1000, 400);
        return b;
    };
    CmdAdd = button("CmdAdd", "&Add", 100, 0);
    CmdEdit = button("CmdEdit", "&Edit", 1150, 0);
    CmdSave = button("CmdSave", "&Save", 2200, 0);
    CmdCancel = button("CmdCancel", "&Cancel", 3250, 0);
    CmdDelete = button("CmdDelete", "&Delete", 4300, 0);
    CmdView = button("CmdView", "&View", 5350, 0);
    CmdPrint = button("CmdPrint", "P&rint", 6400, 0);
    CmdExit = button("CmdExit", "E&xit", 7450, 0);
    CmdFirst = button("CmdFirst", "&First", 100, 1);
    CmdPrev = button("CmdPrev", "&Previous", 1150, 1);
    CmdNext = button("CmdNext", "&Next", 2200, 1);
    CmdLast = button("CmdLast", "&Last", 3250, 1);
    LblREcNo = add<Label>(QStringLiteral("LblREcNo"));
    LblREcNo->setGeometryTwips(4400, top + 530, 3000, 330);
    connect(CmdAdd, &QPushButton::clicked, this, [this] { addClick(); });
    connect(CmdEdit, &QPushButton::clicked, this, [this] { editClick(); });
    connect(CmdSave, &QPushButton::clicked, this, [this] { saveClick(); });
    connect(CmdCancel, &QPushButton::clicked, this, [this] { cancelClick(); });
    connect(CmdDelete, &QPushButton::clicked, this, [this] { deleteClick(); });
    connect(CmdView, &QPushButton::clicked, this, [this] { viewClick(); });
    connect(CmdPrint, &QPushButton::clicked, this, [this] { printClick(); });
    connect(CmdExit, &QPushButton::clicked, this, [this] { exitClick(); });
    connect(CmdFirst, &QPushButton::clicked, this, [this] { firstClick(); });
    connect(CmdPrev, &QPushButton::clicked, this, [this] { previousClick(); });
    connect(CmdNext, &QPushButton::clicked, this, [this] { nextClick(); });
    connect(CmdLast, &QPushButton::clicked, this, [this] { lastClick(); });
}

void TaxFormWindow::addList(int left, int top, int width, int height)
{
    TDB1 = add<LineGrid>(QStringLiteral("TDB1"));
    TDB1->setGeometryTwips(left, top, width, height);
    TDB1->setAllowUpdate(false);
    TDB1->setMarqueeStyle(LineGrid::MarqueeStyle::HighlightRow);
    connect(TDB1, &LineGrid::rowColChange, this, [this](int lastRow, int) {
        if (TDB1->currentRow() != lastRow)
            listRowChanged();
    });
}

void TaxFormWindow::formLoad()
{
    for (TextBox *t : std::as_const(txt_))
        connect(t, &TextBox::keyDown, this, [this, t](int &key, int) {
            if (state_ != State::Adding && state_ != State::Editing)
                return;
            for (int k = 0; acAuto_.contains(k); ++k)
                if (txt(accountBox(k)) == t) {
                    if (key == KeyCode::F10) {
                        key = 0;
                        accountLookup(k);
                    } else if (key == KeyCode::Return) {
                        accountEnter(k);
                    }
                }
        });
    connect(txt(0), &TextBox::validate, this, [this](bool &cancel) {
        if ((state_ == State::Adding || state_ == State::Editing) && !codeIsFree())
            cancel = true;
    });
    setListColumns();
    Set_Form_Colors(this, true, false, false, nullptr, false);
    try {
        reloadList();
        const DbValue highest = year_.scalar(highestIdQuery(kind_));
        if (highest.isNull()) {
            enterEmpty(false);
        } else {
            shown_ = long(highest.toLongLong());
            setBoxes(false, false);
            enterBrowse();
            showShown();
            selectListRowFor(shown_);
        }
    } catch (const std::exception &e) {
        reportFailure(e);
        enterEmpty(false);
    }
}

void TaxFormWindow::reportFailure(const std::exception &e)
{
    if (const auto *db = dynamic_cast<const DbError *>(&e))
        msgBox(db->description(), Msg::Critical, Title);
    else
        msgBox(QString::fromUtf8(e.what()), Msg::Critical, Title);
}

void TaxFormWindow::setBoxes(bool enable, bool clear)
{
    Set_Form_Colors(this, false, clear, enable, nullptr, false);
    TDB1->setAllowUpdate(false);  // the list is for showing and picking only
}

void TaxFormWindow::enterBrowse()
{
    state_ = State::Browse;
    Set_Cmd_Buttons(this, true, false, 0);
    TDB1->setEnabled(true);
}

void TaxFormWindow::enterEmpty(bool clearList)
{
    state_ = State::Empty;
    shown_ = 0;
    setBoxes(false, true);
    if (clearList) {
        cells_.resize(0, cells_.columnCount());
        TDB1->reBind();
    }
    Set_Cmd_Buttons(this, false, true, 0);
    TDB1->setEnabled(true);
}

void TaxFormWindow::showShown()
{
    Show_Record(this, Table, shown_, year_);
}

void TaxFormWindow::reloadList()
{
    const ResultData rows = year_.fetch(listQuery(kind_));
    const int columns = TDB1->columnCount();
    cells_.clear();
    cells_.resize(rows.rows.empty() ? 1 : int(rows.rows.size()), columns);
    for (int r = 0; r < int(rows.rows.size()); ++r)
        for (int c = 0; c < columns && c < int(rows.rows[size_t(r)].size()); ++c)
            cells_.setValue(r, c, rows.rows[size_t(r)][size_t(c)]);
    quietList_ = true;
    TDB1->setArray(&cells_);
    quietList_ = false;
}

void TaxFormWindow::selectListRowFor(long id)
{
    for (int r = 0; r < cells_.rowCount(); ++r)
        if (!cells_.value(r, 0).isNull() && cells_.value(r, 0).toLongLong() == id) {
            quietList_ = true;
            TDB1->setCurrentRow(r);
            quietList_ = false;
            showCounter();
            return;
        }
}

void TaxFormWindow::showCounter()
{
    LblREcNo->setText(QStringLiteral(" Records : - ") + QString::number(TDB1->currentRow() + 1) + QStringLiteral(" / ")
                      + QString::number(cells_.rowCount()));
}

void TaxFormWindow::listRowChanged()
{
    if (quietList_ || state_ == State::Adding || state_ == State::Editing)
        return;
    const int row = TDB1->currentRow();
    const DbValue id = cells_.value(row, 0);
    if (id.isNull())
        return;  // the blank row of an empty list
    shown_ = long(id.toLongLong());
    showShown();
    showCounter();
}

void TaxFormWindow::addClick()
{
    if (!mayAdd())
        return;
    previous_ = shown_;
    shown_ = 0;
    Set_Cmd_Buttons(this, false, false, 0);
    setBoxes(true, true);
    isNew_ = true;
    state_ = State::Adding;
    TDB1->setEnabled(false);
    proposeNew();
    txt(0)->setFocus();
}

void TaxFormWindow::editClick()
{
    if (!mayEdit())
        return;
    Hourglass hourglass;
    EditLock lock;
    try {
        lock = takeEditLock(year_, shown_);
    } catch (const std::exception &e) {
        reportFailure(e);
        return;
    }
    if (lock == EditLock::HeldElsewhere) {
        msgBox(RowEditLock::heldMessage(),
               Msg::Information);
        return;
    }
    if (lock == EditLock::Gone) {
        msgBox(QStringLiteral("This record is no longer there: another user deleted it."), Msg::Information, Title);
        return;
    }
    previous_ = shown_;
    // The row as it is now: another workstation may have saved it since it was
    // shown, and the edit must not write the older values back over that.
    showShown();
    setBoxes(true, false);
    Set_Cmd_Buttons(this, false, false, 0);
    isNew_ = false;
    state_ = State::Editing;
    TDB1->setEnabled(false);
    txt(0)->setFocus();
}

bool TaxFormWindow::codeIsFree()
{
    bool duplicate = false;
    try {
        duplicate = Chk_Duplicate_Code(year_, Table, QStringLiteral("code"), txt(0)->text(), QStringLiteral("name"),
                                       state_ == State::Adding ? QStringLiteral("ADD") : QStringLiteral("EDIT"), shown_,
                                       QStringLiteral("autotrno"));
    } catch (const std::exception &e) {
        reportFailure(e);
        return false;
    }
    if (duplicate)
        msgBox(QStringLiteral("Duplicate Code..."), Msg::Information);
    return !duplicate;
}

void TaxFormWindow::saveClick()
{
    if (state_ != State::Adding && state_ != State::Editing)
        return;
    if (!requiredBoxesFilled())
        return;
    const bool editing = state_ == State::Editing;
    const YearContext::User user = YearContext::current().user;
    long saved = 0;
    bool duplicate = false;
    try {
        runDocumentSave(year_, [&](DocumentSave &save) {
            // The code is checked again under the year's tax-code lock: two
            // workstations adding one code at once get one row.
            save.lockNumbering(codeLockName());
            saved = 0;
            duplicate = Chk_Duplicate_Code(save.connection(), Table, QStringLiteral("code"), txt(0)->text(),
                                           QStringLiteral("name"), editing ? QStringLiteral("EDIT") : QStringLiteral("ADD"),
                                           shown_, QStringLiteral("autotrno"));
            if (duplicate)
                return;
            bool isNew = isNew_;
            saved = Save_Record(this, Table, editing ? shown_ : 0, save.connection(), user, isNew);
            if (saved == 0)
                throw DbError(DbError::RowCannotBeLocated, QStringLiteral("The record was not saved."));
        });
    } catch (const DocumentRefused &e) {
        msgBox(e.message(), Msg::Information, Title);
        return;  // the year's turn was not had: the boxes keep what was typed
    } catch (const std::exception &) {
        saved = 0;
    }
    if (duplicate) {
        msgBox(QStringLiteral("Duplicate Code..."), Msg::Information);
        txt(0)->setFocus();
        return;
    }
    if (saved == 0) {
        msgBox(QStringLiteral("Cannot Save Record !!! \r\n Some serious Error occured !!! "), Msg::Critical);
        if (editing) {
            try {
                releaseEditLock(year_, shown_);
            } catch (const std::exception &e) {
                reportFailure(e);
            }
        }
        shown_ = previous_;
    } else {
        shown_ = saved;
    }
    try {
        if (shown_ == 0) {
            enterEmpty(false);
        } else {
            setBoxes(false, false);
            enterBrowse();
            showShown();
        }
        reloadList();
        selectListRowFor(shown_);
    } catch (const std::exception &e) {
        reportFailure(e);
    }
    CmdAdd->setFocus();
}

void TaxFormWindow::cancelClick()
{
    if (state_ == State::Editing) {
        try {
            releaseEditLock(year_, shown_);
        } catch (const std::exception &e) {
            reportFailure(e);
        }
    }
    shown_ = previous_;
    try {
        if (shown_ != 0) {
            setBoxes(false, false);
            enterBrowse();
            showShown();
        } else {
            enterEmpty(false);
        }
        reloadList();
        selectListRowFor(shown_);
    } catch (const std::exception &e) {
        reportFailure(e);
    }
    TDB1->setEnabled(true);
    TDB1->setFocus();
}

void TaxFormWindow::deleteClick()
{
    if (state_ != State::Browse || !mayDelete())
        return;
    const auto inUse = [](const QString &word) {
        msgBox(QStringLiteral("Record exist in ") + word + QStringLiteral(" You Can't Delete Here....."));
    };
    DeleteResult result;
    try {
        const QString word = inUseWord(year_, shown_, kind_);
        if (!word.isEmpty()) {
            inUse(word);
            return;
        }
        if (msgBox(QStringLiteral("Are You sure to Delete this Record.. ? "), Msg::YesNo + Msg::Question) != Msg::Yes)
            return;
        result = deleteUnused(year_, shown_, kind_);
    } catch (const DocumentRefused &e) {
        msgBox(e.message(), Msg::Information, Title);
        return;
    } catch (const std::exception &e) {
        reportFailure(e);
        return;
    }
    if (result.outcome == DeleteOutcome::InUse)
        inUse(result.word);
    if (result.outcome != DeleteOutcome::Deleted)
        return;
    msgBox(QStringLiteral(" Record Deleted "), Msg::Information, Title);
    try {
        const DbValue highest = year_.scalar(highestIdQuery(kind_));
        if (highest.isNull()) {
            enterEmpty(true);
            return;
        }
        shown_ = long(highest.toLongLong());
        showShown();
        reloadList();
        selectListRowFor(shown_);
    } catch (const std::exception &e) {
        reportFailure(e);
    }
}

void TaxFormWindow::viewClick()
{
    LookupRequest request;
    request.keyColumn = QStringLiteral("Autotrno");
    request.title = QStringLiteral("Form Master Help");
    request.connection = QStringLiteral("MainConn");
    request.mode = 1;
    request.query = viewQuery();
    const std::optional<LookupPick> pick = openLookup(request, QApplication::activeWindow());
    const QString picked = pick ? pick->result.trimmed() : QString();
    if (!picked.isEmpty())
        shown_ = picked.toLong();
    showShown();
    TDB1->setEnabled(true);
    TDB1->setFocus();
    selectListRowFor(shown_);
}

void TaxFormWindow::exitClick()
{
    reject();
}

void TaxFormWindow::firstClick()
{
    shown_ = Move_Record(Table, 1, shown_, year_, this, kindFilter(kind_));
    showShown();
    selectListRowFor(shown_);
}

void TaxFormWindow::lastClick()
{
    shown_ = Move_Record(Table, 4, shown_, year_, this, kindFilter(kind_));
    showShown();
    selectListRowFor(shown_);
}

void TaxFormWindow::previousClick()
{
    const long found = Move_Record(Table, 2, shown_, year_, this, kindFilter(kind_));
    if (found != 0)
        shown_ = found;
    showShown();
    selectListRowFor(shown_);
}

void TaxFormWindow::nextClick()
{
    const long found = Move_Record(Table, 3, shown_, year_, this, kindFilter(kind_));
    if (found != 0)
        shown_ = found;
    showShown();
    selectListRowFor(shown_);
}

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
        request.connection = QStringLiteral("MainConn");
    }
    request.mode = 2;
    const std::optional<LookupPick> pick = openLookup(request, QApplication::activeWindow());
    if (!pick || pick->result.trimmed().isEmpty())
        return;
    AC_Auto(k)->setText(pick->result.trimmed());
    if (accountBoxShowsCode()) {
        ACName(k)->setText(pick->thirdValue);
        txt(accountBox(k))->setText(pick->secondValue);
    } else {
        ACName(k)->setText(pick->secondValue);
        txt(accountBox(k))->setText(pick->thirdValue);
    }
}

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
