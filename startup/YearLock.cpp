/*
 * Lets an administrator set, per company and financial year, the date up to which the data is
 * locked and whether the lock is on. The window has two stages in the same space: first the
 * supervisor's password and a year, then a grid of that year's companies. Each accepted edit in
 * the grid is written to the yearlock table at once. Closing then only brings the program's own
 * LockFlag and LockDate up to date, when the open year was the one edited.
 */
#include "YearLock.h"

#include "common/ColorScheme.h"
#include "common/FormColors.h"
#include "common/Gates.h"
#include "common/Globals.h"
#include "common/Passwords.h"
#include "platform/DateCheckingObject.h"
#include "platform/MessageLayer.h"
#include "platform/controls/ComboBox.h"
#include "platform/controls/CommandButton.h"
#include "platform/controls/KeyCodes.h"
#include "platform/controls/Label.h"
#include "platform/controls/LineGrid.h"
#include "platform/controls/StatusBar.h"
#include "platform/controls/TextBox.h"
#include "platform/db/Connection.h"
#include "platform/db/SqlText.h"
#include "startup/UserAccounts.h"

#include <QGuiApplication>
#include <QScreen>

namespace {

// The hex form has blue first and red last: FE is 254, D6 is 214 and D9 is 217.
const QColor FocusBack(217, 214, 254);  // &HFED6D9
const QString Title = QStringLiteral("Velmor Technology");

}  // namespace

QStringList lockYears(Connection &master)
{
    QStringList years;
    for (const auto &row : master.fetch(QStringLiteral("SELECT distinct(myear) FROM myyear where myear is not null order by myear")).rows)
        years << row.front().toString();
    return years;
}

std::vector<YearLockRow> yearLockRows(Connection &master, int year)
{
    // The left join keeps a lock row whose company is not in mycomp. A null fd_lock counts as not
    // locked, like a zero.
    const ResultData data = master.fetch(
        QStringLiteral("SELECT y.comp_code, c.ac_name, y.myear, y.UpToDate, y.fd_lock FROM yearlock y "
                       "left join mycomp c on c.autotrno = y.comp_code where y.mYEAR = ")
        + QString::number(year) + QStringLiteral(" order by y.comp_code"));
    std::vector<YearLockRow> rows;
    for (const auto &r : data.rows)
        rows.push_back({r[0].toInt(), r[1].toString(), r[2].toInt(), r[3].toDate(),
                        !r[4].isNull() && !r[4].toDecimal().isZero()});
    return rows;
}

// A financial year is named by the year it begins in: 2023 runs from 1 April 2023 to 31 March
// 2024.
QDate lockRangeFrom(int year) { return QDate(year, 4, 1); }
QDate lockRangeTo(int year) { return QDate(year + 1, 3, 31); }

// Both ends belong to the year: for 2023, 31 March 2024 passes and 1 April 2024 does not. An
// invalid date fails before it is compared.
bool lockDateInRange(const QDate &date, int year)
{
    return date.isValid() && date >= lockRangeFrom(year) && date <= lockRangeTo(year);
}

QString lockRangeText(int year)
{
    return QStringLiteral("Date Must be In Range : ") + DateCheckingObject::text(lockRangeFrom(year))
           + QStringLiteral("  To : ") + DateCheckingObject::text(lockRangeTo(year));
}

// Date and flag are written together, so a caller changing one must pass the present value of the
// other. Company and year together pick the row; the company alone would reach its other years
// too.
bool saveYearLock(Connection &master, const YearContext::User &by, int compCode, int year, const QDate &upToDate,
                  bool locked)
{
    if (!administratorOnly(by))
        return false;
    return master.execute(QStringLiteral("Update yearlock set UptoDate = ") + SqlText::date(upToDate)
                          + QStringLiteral(", fd_Lock = ") + QString::number(locked ? 1 : 0)
                          + QStringLiteral(" where comp_code = ") + QString::number(compCode)
                          + QStringLiteral(" and mYEAR = ") + QString::number(year))
           > 0;
}

YearLock::YearLock(Connection &master, QWidget *parent)
    : Form(parent), master_(master)
{
    setObjectName(QStringLiteral("YearLock"));
    setWindowTitle(QStringLiteral("Locking Data System Form"));
    // With CustomizeWindowHint and no close button hint, the title bar has no close box, so the
    // window is left by its own buttons or by a close from outside.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setSizeTwips(7800, 5200);
    setEnterMovesNext(true);

    const char *captions[] = {"Supervisor Name", "Supervisor Password", "For the Year"};
    for (int i = 0; i < 3; ++i) {
        labels_[i] = add<Label>(QStringLiteral("Label1"), nullptr, i);
        labels_[i]->setText(QString::fromLatin1(captions[i]));
        labels_[i]->setGeometryTwips(1000, 900 + i * 550, 2200, 285);
    }
    for (int i = 0; i < 2; ++i) {
        Text1[i] = add<TextBox>(QStringLiteral("Text1"), nullptr, i);
        Text1[i]->setGeometryTwips(3300, 870 + i * 550, 2800, 330);
        Text1[i]->setTabIndex(i);
        // The handlers keep a copy of this pointer, because i has moved on by the time they run.
        TextBox *box = Text1[i];
        connect(box, &TextBox::gotFocus, this, [box] { box->setBackColor(FocusBack); });
        connect(box, &TextBox::lostFocus, this, [box] { box->setBackColor(Qt::white); });
    }
    Text1[1]->setPasswordChar(u'*');
    // The name only shows the supervisor: every key but Enter is dropped.
    connect(Text1[0], &TextBox::keyPress, this, [](int &key) {
        if (key != KeyCode::Return)
            key = 0;
    });
    Text1[0]->setReadOnly(true);
    Combo1 = add<ComboBox>(QStringLiteral("Combo1"));
    Combo1->setGeometryTwips(3300, 1970, 1500, 330);
    Combo1->setTabIndex(2);

    TDBGrid1 = add<LineGrid>(QStringLiteral("TDBGrid1"));
    TDBGrid1->setGeometryTwips(200, 200, 7400, 3600);
    // Five wide: the four columns shown and the hidden comp_code. The columns below must be added
    // in the order of the Col constants, which index both the grid and cells_.
    cells_.resize(0, 5);
    GridColumn *company = TDBGrid1->addColumn(QStringLiteral("Company Name "));
    company->setWidth(3600);
    company->setLocked(true);
    GridColumn *year = TDBGrid1->addColumn(QStringLiteral("  Year"));
    year->setWidth(900);
    year->setLocked(true);
    year->setAlignment(GridColumn::Alignment::Center);
    GridColumn *upTo = TDBGrid1->addColumn(QStringLiteral("UpTo Date"));
    upTo->setWidth(1500);
    upTo->setAlignment(GridColumn::Alignment::Center);
    GridColumn *locked = TDBGrid1->addColumn(QStringLiteral("Locked"));
    locked->setWidth(900);
    locked->setAlignment(GridColumn::Alignment::Center);
    locked->valueItems().setPresentation(ValueItems::Presentation::CheckBox);
    // Not shown, but storeRow and closeClick need it to know which company a row stands for.
    TDBGrid1->addColumn(QStringLiteral("comp_code"))->setVisible(false);
    TDBGrid1->setArray(&cells_);
    TDBGrid1->hide();
    // The two signals divide the work: checkDate can refuse a date before it is taken, and
    // storeRow saves after the edit has been taken.
    connect(TDBGrid1, &LineGrid::beforeColUpdate, this,
            [this](int column, const DbValue &, bool &cancel) { checkDate(column, cancel); });
    connect(TDBGrid1, &LineGrid::afterColUpdate, this, [this](int column) { storeRow(column); });

    Label4 = add<Label>(QStringLiteral("Label4"));
    Label4->setGeometryTwips(200, 3900, 7400, 285);
    Label4->hide();

    CmdOk = add<CommandButton>(QStringLiteral("CmdOk"));
    CmdOk->setText(QStringLiteral("O.K"));
    CmdOk->setGeometryTwips(2200, 3000, 1300, 420);
    CmdOk->setTabIndex(3);
    CmdCancel = add<CommandButton>(QStringLiteral("CmdCancel"));
    CmdCancel->setText(QStringLiteral("Cancel"));
    CmdCancel->setGeometryTwips(3900, 3000, 1300, 420);
    CmdCancel->setTabIndex(4);
    BtnExit = add<CommandButton>(QStringLiteral("BtnExit"));
    BtnExit->setText(QStringLiteral("&Close"));
    BtnExit->setGeometryTwips(3250, 4300, 1300, 420);
    BtnExit->hide();
    StatusBar1 = add<StatusBar>(QStringLiteral("StatusBar1"));
    StatusBar1->setGeometryTwips(0, 4900, 7800, 300);

    connect(CmdOk, &CommandButton::clicked, this, [this] { okClick(); });
    connect(CmdCancel, &CommandButton::clicked, this, [this] { reject(); });
    connect(BtnExit, &CommandButton::clicked, this, [this] { closeClick(); });
    // A close from outside (the window manager's, the main window's) leaves as the
    // button shown does: Cancel before the password, Close after it, which takes
    // the date being typed and the open year's lock with it.
    setExit([this] {
        // The button's hidden state tells the stage, since okClick shows it. isHidden() asks about
        // the button itself, whereas isVisible() would also be false while the whole window is not
        // shown.
        if (BtnExit->isHidden())
            reject();
        else
            closeClick();
    });

    Set_Form_Colors(this, true, false, false, nullptr, true);
    Paint_Gradient(this, 209, 200, 150, false);
    // Centred on the primary screen and then lowered by 350 twips, at 15 to the pixel: the
    // whole-number division gives 23 pixels.
    if (const QScreen *screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->geometry();
        move(area.center().x() - width() / 2, area.center().y() - height() / 2 + 350 / 15);
    }
    // Comes last because it fills the name box and the year list made above.
    Db_Load();
}

// Prepares the first stage. The supervisor is the administrator with the lowest id, whoever is
// logged in, and his stored password is kept for okClick to check against.
void YearLock::Db_Load()
{
    const auto admin = UserAccounts::firstAdministrator(master_);
    // Kept apart from the password, because an empty stored password can also belong to an
    // administrator who has none.
    hasSupervisor_ = admin.has_value();
    supervisor_ = admin ? admin->asOperator() : YearContext::User();
    SupervisorPassword = admin ? admin->storedPassword : QString();
    Text1[0]->setText(admin ? admin->name : QString());
    Combo1->clear();
    for (const QString &year : lockYears(master_))
        Combo1->addItem(year, year.toInt());
    const int openYear = DateCheckingObject::parse(YearStartDate).year();
    const int at = Combo1->findItemData(openYear);
    // The open year is offered first; if it has no entry, the first year in the list; with an
    // empty list, nothing is chosen.
    Combo1->setCurrentIndex(at >= 0 ? at : (Combo1->count() > 0 ? 0 : -1));
}

// Checks the password and turns the window from its first stage to the grid. Nothing is hidden or
// loaded until a supervisor exists, the password is right and a year is chosen.
void YearLock::okClick()
{
    if (!hasSupervisor_) {
        msgBox(QStringLiteral("No user is an administrator: the year lock cannot be opened."), Msg::Information, Title);
        return;
    }
    if (!Passwords::verify(SupervisorPassword, Text1[1]->text())) {
        msgBox(QStringLiteral("Sorry! ...., Wronge Password Not Allowed"), Msg::Information, Title);
        Text1[1]->clear();
        // As at the login: the third wrong password closes the window.
        if (++wrongPasswords_ >= 3) {
            reject();
            return;
        }
        Text1[1]->setFocus();
        return;
    }
    if (Combo1->currentIndex() < 0)
        return;
    // Must be set before loadGrid and lockRangeText below, and it stays the year for every later
    // check and save.
    chosenYear_ = Combo1->ItemData(Combo1->currentIndex());
    // The box is only hidden, not deleted, so the typed password is taken out of it.
    Text1[1]->clear();
    for (TextBox *box : Text1)
        box->hide();
    Combo1->hide();
    for (Label *label : labels_)
        label->hide();
    loadGrid();
    TDBGrid1->show();
    CmdOk->hide();
    CmdCancel->hide();
    BtnExit->show();
    Label4->setText(lockRangeText(chosenYear_));
    Label4->show();
    // loadGrid has already made the first row's date the current cell, so the keyboard starts
    // there.
    TDBGrid1->setFocus();
}

void YearLock::loadGrid()
{
    const auto rows = yearLockRows(master_, chosenYear_);
    cells_.resize(0, 5);
    cells_.resize(int(rows.size()), 5);
    for (int r = 0; r < int(rows.size()); ++r) {
        const YearLockRow &row = rows[size_t(r)];
        cells_.setValue(r, ColCompany, row.compName);
        cells_.setValue(r, ColYear, DbValue(row.year));
        // A missing date becomes a null cell, which storeRow takes as a row not yet ready to be
        // saved.
        cells_.setValue(r, ColUpTo, row.upToDate.isValid() ? DbValue(DateCheckingObject::text(row.upToDate)) : DbValue());
        cells_.setValue(r, ColLocked, DbValue(row.locked ? 1 : 0));
        cells_.setValue(r, ColCompCode, DbValue(row.compCode));
    }
    // Called once the cells are filled, so that the grid shows the new rows; the current cell can
    // be set only when there is one.
    TDBGrid1->reBind();
    if (!rows.empty())
        TDBGrid1->setCurrentCell(0, ColUpTo);
}

// A lock date must be a date of the chosen financial year; an empty one is no date.
void YearLock::checkDate(int column, bool &cancel)
{
    // The tick in the Locked column needs no check and passes straight through.
    if (column != ColUpTo)
        return;
    const QDate date = DateCheckingObject::parse(TDBGrid1->currentCellValue(ColUpTo).toString().trimmed());
    if (!lockDateInRange(date, chosenYear_)) {
        msgBox(lockRangeText(chosenYear_));
        cancel = true;
        return;
    }
    // Puts the date back in the program's own form, so the cell reads alike however it was typed,
    // and storeRow can parse it again.
    TDBGrid1->setCurrentCellValue(ColUpTo, DbValue(DateCheckingObject::text(date)));
}

// Saves the current row after an edit to its date or its tick. Both values are read from cells_,
// whichever of them changed.
void YearLock::storeRow(int column)
{
    const int row = TDBGrid1->currentRow();
    if ((column != ColUpTo && column != ColLocked) || row < 0 || row >= cells_.rowCount())
        return;
    const QDate date = DateCheckingObject::parse(cells_.value(row, ColUpTo).toString());
    // A tick on a row without a date is not written yet; it goes in together with the date once
    // that is entered.
    if (!date.isValid())
        return;
    // The change is made in the name of the supervisor whose password was given, not of the user
    // logged in.
    saveYearLock(master_, supervisor_, cells_.value(row, ColCompCode).toInt(), chosenYear_, date,
                 !cells_.value(row, ColLocked).toDecimal().isZero());
}

void YearLock::closeClick()
{
    // An edit still open is taken first; a date out of range keeps the window open.
    if (!TDBGrid1->commitPendingEdit())
        return;
    // LockFlag and LockDate describe the open year. With 2023 open, an edit to 2024 is already in
    // the table and leaves them as they are.
    if (chosenYear_ == DateCheckingObject::parse(YearStartDate).year()) {
        for (int r = 0; r < cells_.rowCount(); ++r) {
            // The grid lists every company with a lock row for the year; only the open company's
            // row, CompNo, sets the two values.
            if (cells_.value(r, ColCompCode).toInt() != CompNo)
                continue;
            LockFlag = !cells_.value(r, ColLocked).toDecimal().isZero();
            LockDate = DateCheckingObject::text(DateCheckingObject::parse(cells_.value(r, ColUpTo).toString()));
            break;
        }
    }
    accept();
}

void showYearLock(Connection &master, QWidget *parent)
{
    // The result of exec is not needed, as the edits were saved while the window was open.
    YearLock window(master, parent);
    window.exec();
}
