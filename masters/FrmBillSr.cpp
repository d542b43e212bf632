#include "FrmBillSr.h"

#include "common/BillSeries.h"
#include "common/DocumentSave.h"
#include "common/FormColors.h"
#include "common/FormState.h"
#include "common/Gates.h"
#include "common/Globals.h"
#include "common/RecordLookups.h"
#include "lookup/LookupHandover.h"
#include "platform/MessageLayer.h"
#include "platform/controls/CommandButton.h"
#include "platform/controls/KeyCodes.h"
#include "platform/controls/Label.h"
#include "platform/controls/TextBox.h"
#include "platform/db/DbError.h"
#include "platform/db/SqlText.h"
#include "reports/RepForm.h"

#include <QApplication>

std::function<void(const ReportOpener &, QWidget *)> FrmBillSr::showReport =
    [](const ReportOpener &opener, QWidget *parent) { RepForm::showReport(opener, parent); };

namespace {

const QString Title = QStringLiteral("Velmor Technology");
const QColor FocusBack(0xD9, 0xD6, 0xFE);  // &HFED6D9
const QString NoRecordFound = QStringLiteral(" No Record Found !!!!");
const QString NoRecord = QStringLiteral("No Record  ");

}  // namespace

FrmBillSr::FrmBillSr(QWidget *parent) : Form(parent)
{
    setObjectName(QStringLiteral("FrmBillSr"));
    setWindowTitle(QStringLiteral("Bill Series Entry"));
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setSizeTwips(7200, 4300);
    setKeyPreview(true);

    auto *band = add<Label>(QStringLiteral("lblTitle"));
    band->setTag(QStringLiteral("T"));
    band->setText(QStringLiteral("BILL SERIES MASTER"));
    band->setAlignment(Qt::AlignCenter);
    band->setGeometryTwips(0, 0, 7200, 450);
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
    auto button = [&](const char *name, const char *caption, int left, int row) {
        auto *b = add<CommandButton>(QString::fromLatin1(name));
        b->setText(QString::fromLatin1(caption));
        b->setGeometryTwips(left, 2600 + row * 480, 850, 400);
        return b;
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

    connect(BtnAdd, &QPushButton::clicked, this, [this] { addClick(); });
    connect(BtnEdit, &QPushButton::clicked, this, [this] { editClick(); });
    connect(BtnDelete, &QPushButton::clicked, this, [this] { deleteClick(); });
    connect(BtnSave, &QPushButton::clicked, this, [this] { saveClick(); });
    connect(BtnCancel, &QPushButton::clicked, this, [this] { cancelClick(); });
    connect(BtnView, &QPushButton::clicked, this, [this] { viewClick(); });
    connect(BtnList, &QPushButton::clicked, this, [this] { printClick(); });
    connect(BtnExit, &QPushButton::clicked, this, [this] { accept(); });
    connect(BtnFirst, &QPushButton::clicked, this, [this] { firstClick(); });
    connect(BtnPrev, &QPushButton::clicked, this, [this] { previousClick(); });
    connect(BtnNext, &QPushButton::clicked, this, [this] { nextClick(); });
    connect(BtnLast, &QPushButton::clicked, this, [this] { lastClick(); });

    for (int i = 0; i < 4; ++i) {
        TextBox *t = Text1(i);
        connect(t, &TextBox::gotFocus, this, [t] {
            Select_Active_Text();
            t->setBackColor(FocusBack);
        });
        connect(t, &TextBox::lostFocus, this, [t] { t->setBackColor(Qt::white); });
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
        connect(t, &TextBox::keyDown, this, [this, i](int &key, int) {
            if (key == KeyCode::Return) {
                key = 0;
                if (i == 3 || Chk_Field_Condition(i, nullptr))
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
                if (checks_)
                    cancel = !Chk_Field_Condition(i, QApplication::focusWidget());
            });
    }
    connect(this, &Form::keyDown, this, [this](int &key, int) {
        if (key == KeyCode::Escape) {
            key = 0;
            if (!BtnSave->isEnabled())
                accept();
        }
    });

    // Opening.
    Set_Form_Colors(this, true, false, false, nullptr, false);
    Center_Form(this);
    FormMode.clear();
    try {
        // An Add stopped with its workstation left its reserved row behind; the
        // form lock makes this window the only adder, so such rows are abandoned.
        BillSeries::removeAbandonedReservations(MainConn);
        const DbValue highest = MainConn.scalar(QStringLiteral("select max(id) from BillSrno"));
        CurrentId = highest.isNull() ? 0 : long(highest.toLongLong());
    } catch (const std::exception &e) {
        report(e);
        CurrentId = 0;
    }
    if (CurrentId != 0) {
        Fill_Entry(CurrentId);
        Label4->setText(QStringLiteral("Record No : ") + QString::number(CurrentId));
    } else {
        Clear_Entry();
        Label4->setText(NoRecord);
    }
    setBoxes(false);
    browseButtons(CurrentId != 0);
}

QString FrmBillSr::controlText(const QString &name) const
{
    for (auto it = text_.constBegin(); it != text_.constEnd(); ++it)
        if (name == QStringLiteral("Text1(%1)").arg(it.key()))
            return it.value()->text();
    return QString();
}

void FrmBillSr::report(const std::exception &e)
{
    if (const auto *db = dynamic_cast<const DbError *>(&e))
        msgBox(db->description(), Msg::Information, Title);
    else
        msgBox(QString::fromUtf8(e.what()), Msg::Information, Title);
}

// ---- Showing ----------------------------------------------------------------------------

void FrmBillSr::Fill_Entry(long id)
{
    const ResultData r = MainConn.fetch(QStringLiteral("select Srno, LastNo, ac_code, p_code from billsrno where id = ")
                                        + QString::number(id));
    if (r.rows.empty()) {
        Clear_Entry();
        return;
    }
    const auto &row = r.rows.front();
    const QString series = row[0].isNull() ? QString() : row[0].toString();
    Text1(0)->setMaxLength(series == BillSeries::FixedSeries ? 6 : 4);
    Text1(0)->setText(series);
    Text1(1)->setText(BillSeries::ledgerCode(MainConn, row[2].isNull() ? 0 : long(row[2].toLongLong())));
    Text1(2)->setText(BillSeries::ledgerCode(MainConn, row[3].isNull() ? 0 : long(row[3].toLongLong())));
    Text1(3)->setText(row[1].isNull() ? QString() : row[1].toString());
}

void FrmBillSr::Clear_Entry()
{
    for (TextBox *t : std::as_const(text_))
        t->clear();
}

void FrmBillSr::setBoxes(bool enabled)
{
    for (TextBox *t : std::as_const(text_)) {
        t->setEnabled(enabled);
        t->setBackColor(Qt::white);
    }
}

void FrmBillSr::browseButtons(bool shown)
{
    for (QWidget *b : std::initializer_list<QWidget *>{BtnAdd, BtnView, BtnList, BtnExit})
        b->setEnabled(true);
    for (QWidget *b : std::initializer_list<QWidget *>{BtnEdit, BtnDelete, BtnFirst, BtnPrev, BtnNext, BtnLast})
        b->setEnabled(shown);
    BtnSave->setEnabled(false);
    BtnCancel->setEnabled(false);
}

void FrmBillSr::changeButtons()
{
    for (QWidget *b : std::initializer_list<QWidget *>{BtnAdd, BtnEdit, BtnDelete, BtnView, BtnList, BtnExit, BtnFirst,
                                                      BtnPrev, BtnNext, BtnLast})
        b->setEnabled(false);
    BtnSave->setEnabled(true);
    BtnCancel->setEnabled(true);
}

// ---- The boxes ----------------------------------------------------------------------------

void FrmBillSr::refuse(int index, const QString &message)
{
    msgBox(message, Msg::Information, Title);
    if (Text1(index)->isEnabled())
        Text1(index)->setFocus();
}

bool FrmBillSr::Chk_Field_Condition(int index, QWidget *to)
{
    if (to == BtnCancel || FormMode.isEmpty())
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
            if (Chk_Duplicate_Code(MainConn, QStringLiteral("billsrno"), QStringLiteral("SRNO"), text,
                                   QStringLiteral("ID"), FormMode, CurrentId, QStringLiteral("ID"))) {
                refuse(0, BillSeries::DuplicateMessage);
                return false;
            }
            return true;
        case 1:
        case 2:
            if (!text.isEmpty() && BillSeries::ledgerId(MainConn, text) == 0) {
                refuse(index, index == 1 ? QStringLiteral("A/c. Code Not Found in Master ")
                                         : QStringLiteral("Party Not Found in Master "));
                return false;
            }
            return true;
        default:
            return true;
        }
    } catch (const std::exception &e) {
        report(e);
        return false;
    }
}

void FrmBillSr::ledgerLookup(int index)
{
    LookupRequest request;
    request.query = QStringLiteral("select AC_code as AC_Code,AC_name as AC_Name from ") + YearDb
                + QStringLiteral(".master Where hide_change = 0");
    request.keyColumn = QStringLiteral("AC_Code");
    request.connection = QStringLiteral("MainConn");
    request.title = QStringLiteral(" L E D G E R   M A S T E R");
    request.mode = 1;
    checks_ = false;
    const std::optional<LookupPick> pick = openLookup(request, this);
    checks_ = true;
    // A cancelled lookup empties the box.
    Text1(index)->setText(pick ? pick->result.trimmed() : QString());
}

// ---- Commands ----------------------------------------------------------------------------

void FrmBillSr::addClick()
{
    if (!Chk_Rights(Conn, YearContext::current().user, QStringLiteral("4.1.8.1")))
        return;
    long id = 0;
    try {
        id = BillSeries::reserve(MainConn, StartIni, UserId);
    } catch (const std::exception &e) {
        report(e);
        return;
    }
    FormMode = QStringLiteral("ADD");
    Clear_Entry();
    changeButtons();
    CurrentId = id;
    setBoxes(true);
    Text1(0)->setMaxLength(4);
    Text1(0)->setFocus();
}

void FrmBillSr::editClick()
{
    BillSeries::EditLock lock;
    try {
        lock = BillSeries::takeEdit(MainConn, CurrentId);
    } catch (const std::exception &e) {
        report(e);  // a failing step stops Edit
        return;
    }
    if (lock == BillSeries::EditLock::Gone)
        return;
    if (lock == BillSeries::EditLock::HeldElsewhere) {
        msgBox(QStringLiteral("Sorry !!, Another User Exists on the Same Entry"), Msg::Information, Title);
        return;
    }
    FormMode = QStringLiteral("EDIT");
    // The series as stored now: a sale may have moved its last number.
    Fill_Entry(CurrentId);
    shownLastNo_ = Text1(3)->text();
    changeButtons();
    setBoxes(true);
    lblLastNo->show();
    Text1(3)->show();
    bool used = true;
    try {
        used = BillSeries::inUse(MainConn, Text1(0)->text());
    } catch (const std::exception &e) {
        report(e);
    }
    if (used) {
        Text1(0)->setEnabled(false);
        Text1(1)->setFocus();
    } else {
        Text1(0)->setFocus();
    }
}

void FrmBillSr::saveClick()
{
    if (FormMode.isEmpty())
        return;
    for (TextBox *t : std::as_const(text_))
        t->setBackColor(Qt::white);
    const QString series = Text1(0)->text().trimmed();
    if (series.isEmpty()) {
        refuse(0, QStringLiteral("Must Enter Bill Series"));
        return;
    }
    // The codes typed must still be ledgers (a box left by a click on Save is checked here).
    for (int i : {1, 2})
        if (!Chk_Field_Condition(i, nullptr))
            return;
    BillSeries::Entry e;
    e.id = CurrentId;
    e.series = series;
    e.accountCode = Text1(1)->text();
    e.partyCode = Text1(2)->text();
    e.adding = FormMode == QLatin1String("ADD");
    e.userId = UserId;
    if (!e.adding && Text1(3)->text() != shownLastNo_)
        e.lastNo = Text1(3)->text().trimmed().toLong();
    try {
        BillSeries::save(MainConn, e);
    } catch (const DocumentRefused &r) {
        // Another workstation's series, or one saved since the box was left.
        refuse(0, r.message());
        return;
    } catch (const std::exception &ex) {
        report(ex);
        return;
    }
    setBoxes(false);
    FormMode.clear();
    browseButtons(true);
    Label4->setText(QStringLiteral("Record No : 1"));
}

void FrmBillSr::cancelClick()
{
    try {
        if (FormMode == QLatin1String("ADD")) {
            MainConn.execute(QStringLiteral("delete from BillSrno where id = ") + QString::number(CurrentId));
            Clear_Entry();
        } else if (FormMode == QLatin1String("EDIT")) {
            MainConn.execute(QStringLiteral("UPDATE billsrno set InEdit=0 where id=") + QString::number(CurrentId));
            Fill_Entry(CurrentId);
        }
    } catch (const std::exception &e) {
        report(e);
    }
    FormMode.clear();
    setBoxes(false);
    browseButtons(!Text1(0)->text().isEmpty());
}

void FrmBillSr::deleteClick()
{
    if (!Chk_Rights(Conn, YearContext::current().user, QStringLiteral("4.1.8.3")))
        return;
    if (Text1(0)->text() == BillSeries::FixedSeries) {
        msgBox(BillSeries::NotDeletableMessage, Msg::Information, Title);
        return;
    }
    if (msgBox(QStringLiteral("Are you Sure to Delete ?"), Msg::YesNo + Msg::Question, Title) != Msg::Yes)
        return;
    const long deleted = CurrentId;
    try {
        // A series an invoice carries stays: its invoices name it.
        if (!BillSeries::remove(MainConn, deleted)) {
            msgBox(BillSeries::NotDeletableMessage, Msg::Information, Title);
            return;
        }
        FormMode.clear();
        const DbValue lower = MainConn.scalar(QStringLiteral("select max(id) from billsrno where id < ")
                                              + QString::number(deleted));
        if (lower.isNull()) {
            Clear_Entry();
            browseButtons(false);
            const bool any = !MainConn.scalar(QStringLiteral("select max(id) from billsrno")).isNull();
            Label4->setText(any ? QStringLiteral("Record No : ") + QString::number(CurrentId) : NoRecord);
            return;
        }
        CurrentId = long(lower.toLongLong());
        Fill_Entry(CurrentId);
        browseButtons(true);
        Label4->setText(QStringLiteral("Record No : ") + QString::number(CurrentId));
    } catch (const std::exception &e) {
        report(e);
    }
}

void FrmBillSr::viewClick()
{
    if (!Chk_Rights(Conn, YearContext::current().user, QStringLiteral("4.1.8.4")))
        return;
    LookupRequest request;
    request.connection = QStringLiteral("MainConn");
    request.keyColumn = QStringLiteral("Bill_Sr");
    request.query = QStringLiteral("select billsrno.Srno as Bill_Sr, a.Ac_Name as AcName, p.Ac_Code as PartyName "
                               "from billsrno left join master a on billsrno.ac_code = a.AutoTrNo "
                               "left join master p on billsrno.p_code = p.AutoTrNo order by billsrno.Srno");
    request.title = QStringLiteral(" B I L L  S E R I E S   M A S T E R");
    const std::optional<LookupPick> pick = openLookup(request, this);
    const QString chosen = pick ? pick->result.trimmed() : QString();
    if (chosen.isEmpty())
        return;
    try {
        const DbValue id = MainConn.scalar(QStringLiteral("select id from billsrno where srno = ") + SqlText::quote(chosen));
        if (id.isNull()) {
            Label4->setText(NoRecord);
            return;
        }
        CurrentId = long(id.toLongLong());
        Fill_Entry(CurrentId);
        browseButtons(true);
        Label4->setText(QStringLiteral("Record No : 1"));
    } catch (const std::exception &e) {
        report(e);
    }
}

void FrmBillSr::printClick()
{
    if (!Chk_Rights(Conn, YearContext::current().user, QStringLiteral("4.1.8.5")))
        return;
    if (Text1(0)->text().isEmpty()) {
        msgBox(QStringLiteral("No Record for Print"));
        return;
    }
    ReportName = QStringLiteral("BillSeries");
    if (showReport)
        showReport(*this, this);
}

// ---- Navigation by id -----------------------------------------------------------------------

void FrmBillSr::firstClick()
{
    const DbValue lowest = MainConn.scalar(QStringLiteral("select min(id) as a1 from billsrno "));
    FormMode.clear();
    if (lowest.isNull()) {
        msgBox(NoRecordFound);
        Label4->setText(NoRecord);
        return;
    }
    CurrentId = long(lowest.toLongLong());
    Fill_Entry(CurrentId);
    browseButtons(true);
    BtnFirst->setEnabled(false);
    BtnPrev->setEnabled(false);
    Label4->setText(QStringLiteral("Record : ") + QString::number(CurrentId));
}

void FrmBillSr::lastClick()
{
    const DbValue highest = MainConn.scalar(QStringLiteral("select max(id) from billsrno"));
    FormMode.clear();
    if (highest.isNull()) {
        msgBox(NoRecordFound);
        Label4->setText(NoRecord);
        return;
    }
    CurrentId = long(highest.toLongLong());
    Fill_Entry(CurrentId);
    browseButtons(true);
    BtnNext->setEnabled(false);
    BtnLast->setEnabled(false);
    Label4->setText(QStringLiteral("Record : ") + QString::number(CurrentId));
}

void FrmBillSr::nextClick()
{
    const DbValue highest = MainConn.scalar(QStringLiteral("select max(id) from billsrno"));
    if (highest.isNull())
        return;
    const DbValue next = MainConn.scalar(QStringLiteral("select min(id) from billsrno where id > ") + QString::number(CurrentId));
    CurrentId = next.isNull() ? long(highest.toLongLong()) : long(next.toLongLong());
    Fill_Entry(CurrentId);
    browseButtons(true);
    const bool atEnd = CurrentId == long(highest.toLongLong());
    BtnNext->setEnabled(!atEnd);
    BtnLast->setEnabled(!atEnd);
    Label4->setText(QStringLiteral("Record : ") + QString::number(CurrentId));
}

void FrmBillSr::previousClick()
{
    const DbValue lowest = MainConn.scalar(QStringLiteral("select min(id) from billsrno"));
    if (lowest.isNull()) {
        msgBox(NoRecordFound, Msg::Information, Title);
        Label4->setText(NoRecord);
        return;
    }
    const DbValue previous =
        MainConn.scalar(QStringLiteral("select max(id) from billsrno where id < ") + QString::number(CurrentId));
    CurrentId = previous.isNull() ? long(lowest.toLongLong()) : long(previous.toLongLong());
    Fill_Entry(CurrentId);
    browseButtons(true);
    const bool atStart = CurrentId == long(lowest.toLongLong());
    BtnFirst->setEnabled(!atStart);
    BtnPrev->setEnabled(!atStart);
    Label4->setText(QStringLiteral("Record : ") + QString::number(CurrentId));
}
