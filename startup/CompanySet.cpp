/*
 * Shows the companies and their years in two lists and opens, adds or deletes a year from there.
 * One hierarchical recordset feeds both lists: picking a company takes its chapter of years into
 * years_, which then fills the year list. List rows carry the record's autotrno as item data, and
 * later actions use that number to find the record again or to open the year. On activation the
 * dialog may restore the last selection and open that year by itself, at most once until
 * resetRunState() is called. The functions at the end lead between this chooser and the company
 * master.
 */
#include "CompanySet.h"

#include "common/ColorScheme.h"
#include "common/FormColors.h"
#include "common/FormState.h"
#include "common/Gates.h"
#include "common/Globals.h"
#include "common/Settings.h"
#include "common/SqlLiterals.h"
#include "common/YearDatabase.h"
#include "masters/CompanyMast.h"
#include "platform/MessageLayer.h"
#include "platform/controls/CheckBox.h"
#include "platform/controls/CommandButton.h"
#include "platform/controls/KeyCodes.h"
#include "platform/controls/Label.h"
#include "platform/controls/ListBox.h"
#include "platform/db/DbError.h"
#include "schema/SchemaInstaller.h"
#include "startup/CompanyYearOpening.h"

#include <QApplication>
#include <QDate>
#include <QFont>
#include <QPointer>

namespace {

// Whether the automatic opening has been tried in this run: it may happen once.
bool autoOpenTriedThisRun = false;

const QString Title = QStringLiteral("Velmor Technology");

// Qt stacks override cursors, so each one set must be restored. Doing that in the destructor also
// covers a thrown DbError, and ending the scope before a message box gives the operator the normal
// cursor there.
struct BusyCursor {
    BusyCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~BusyCursor() { QApplication::restoreOverrideCursor(); }
};

// Settings are read under DbSuffix, the same key that the Write_Ini calls below use, so
// installations with different suffixes keep separate selections.
QString setting(const char *key)
{
    return Read_Ini(IniFile, DbSuffix, QString::fromLatin1(key));
}

// A remembered position: its whole number, or nothing when the text is no number.
std::optional<int> position(const QString &text)
{
    bool ok = false;
    const double v = text.trimmed().toDouble(&ok);
    if (!ok)
        return std::nullopt;
    // The fraction is cut off: "2" gives 2 and "1.9" gives 1. Empty text isn't a number and gives
    // nothing, while "-1" is accepted and stands for no selected row.
    return int(v);
}

}  // namespace

CompanySet::CompanySet(Connection &master, Connection &year, Connection &server, QWidget *parent)
    : Form(parent), master_(master), year_(year), server_(server)
{
    setObjectName(QStringLiteral("CompanySet"));
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setSizeTwips(6600, 7680);
    setKeyPreview(true);

    auto *title = add<Label>(QStringLiteral("Label1"));
    title->setText(QStringLiteral("Company & Year Selecation"));
    title->setTag(QStringLiteral("T"));
    title->setAlignment(Qt::AlignCenter);
    QFont titleFont = title->font();
    titleFont.setBold(true);
    titleFont.setPointSizeF(12);
    title->setFont(titleFont);
    title->setGeometryTwips(0, 0, 6600, 500);
    auto *companyCaption = add<Label>(QStringLiteral("Label2"), nullptr, 0);
    companyCaption->setText(QStringLiteral("Company "));
    companyCaption->setGeometryTwips(150, 600, 4400, 285);
    auto *yearCaption = add<Label>(QStringLiteral("Label2"), nullptr, 1);
    yearCaption->setText(QStringLiteral("Year"));
    yearCaption->setGeometryTwips(4700, 600, 1700, 285);

    const QColor listBack(0xC7, 0xC7, 0xC7);
    const QColor listText(0x40, 0x00, 0x40);
    Listcomp_name = add<ListBox>(QStringLiteral("Listcomp_name"));
    Listcomp_name->setGeometryTwips(150, 900, 4400, 5700);
    QFont companyFont(QStringLiteral("Verdana"));
    companyFont.setPointSizeF(9.75);
    companyFont.setBold(true);
    Listcomp_name->setFont(companyFont);
    Listyear = add<ListBox>(QStringLiteral("Listyear"));
    // Sorting means a year's row need not match its place in years_, so the record is found
    // through the row's item data and not by counting rows.
    Listyear->setSortingEnabled(true);
    Listyear->setGeometryTwips(4700, 900, 1700, 5000);
    QFont yearFont(QStringLiteral("MS Sans Serif"));
    yearFont.setPointSizeF(9.75);
    yearFont.setBold(true);
    Listyear->setFont(yearFont);
    commandaddyear = add<CommandButton>(QStringLiteral("commandaddyear"));
    commandaddyear->setText(QStringLiteral("Add"));
    commandaddyear->setToolTip(QStringLiteral("Add New Year"));
    commandaddyear->setGeometryTwips(4700, 6100, 1700, 500);
    Label3 = add<Label>(QStringLiteral("Label3"));
    Label3->setText(QStringLiteral("<DbClick on Year> Select Compary"));
    Label3->setAlignment(Qt::AlignCenter);
    Label3->setGeometryTwips(150, 6900, 6300, 400);
    Check1 = add<CheckBox>(QStringLiteral("Check1"));
    Check1->setText(QStringLiteral("Auto Select At Startup"));
    // Hidden, but still in use: done() stores its value as the autoselect setting.
    Check1->setVisible(false);
    Listcomp_name->setTabIndex(0);
    Listyear->setTabIndex(1);
    commandaddyear->setTabIndex(2);

    // Runs before the signals are connected, so selecting the first company during loading doesn't
    // reach chooseCompany() through the click handler; formLoad() calls it directly. It also runs
    // before the list colours below, which would otherwise be open to change by Set_Form_Colors().
    formLoad();
    for (ListBox *list : {Listcomp_name, Listyear}) {
        list->setBackColor(listBack);
        list->setForeColor(listText);
    }
    QPalette back = palette();
    back.setColor(QPalette::Window, QColor(0x72, 0xAE, 0xF1));
    setPalette(back);
    setAutoFillBackground(true);

    connect(this, &Form::activated, this, [this] { formActivate(); });
    setEscapeLeaves({}, [this] { reject(); });
    connect(Listcomp_name, &ListBox::click, this, [this] { chooseCompany(); });
    // The key arrives by reference, and setting it to 0 marks it as used up. Return then acts as
    // Tab and moves on from the company list.
    connect(Listcomp_name, &ListBox::keyDown, this, [](int &key, int) {
        if (key == KeyCode::Return) {
            key = 0;
            Form::sendTab();
        }
    });
    connect(Listyear, &ListBox::dblClick, this, [this] { Listyear_DblClick(); });
    connect(Listyear, &ListBox::keyDown, this, [this](int &key, int) {
        if (key == KeyCode::Return) {
            key = 0;
            Listyear_DblClick();
        } else if (key == KeyCode::Delete) {
            key = 0;
            deleteSelectedYear();
        }
    });
    connect(commandaddyear, &QPushButton::clicked, this, [this] { commandaddyear_Click(); });
}

CompanySet::~CompanySet() = default;

// Lets the next chooser try the automatic opening again within the same run of the program.
void CompanySet::resetRunState()
{
    autoOpenTriedThisRun = false;
}

// Loads both recordsets and selects the first company with its years. With no company it stops
// before filling the lists, and formActivate() then closes the dialog.
void CompanySet::formLoad()
{
    // Years can be added just when the chooser was opened with CallMode 14, so the caller must set
    // CallMode before constructing the dialog.
    commandaddyear->setVisible(CallMode == 14);
    Set_Form_Colors(this, true, false, false, nullptr, true);
    companies_.open(QStringLiteral("select * from mycomp"), master_);
    // The SHAPE command gives each company row a child recordset named Command2: a company with
    // autotrno 3 gets the myyear rows whose cauto is 3. chooseCompany() reads the years from that
    // chapter without another query of its own.
    RecSet.open(QStringLiteral("SHAPE {select * from mycomp order by autotrno}  APPEND ({select * from myyear}  AS "
                               "Command2 RELATE 'autotrno' TO 'cauto')"),
                master_);
    if (RecSet.recordCount() == 0)
        return;
    fillLists();
    Listcomp_name->setCurrentRow(0);
    chooseCompany();
}

void CompanySet::fillLists()
{
    // Clearing and refilling would otherwise emit selection signals while the lists are half
    // built. Callers select a row and call chooseCompany() afterwards.
    const QSignalBlocker block(Listcomp_name);
    Listcomp_name->clear();
    Listyear->clear();
    if (RecSet.recordCount() == 0)
        return;
    for (RecSet.moveFirst(); !RecSet.eof(); RecSet.moveNext())
        Listcomp_name->addItem(RecSet.value(QStringLiteral("ac_name")).toString(),
                               RecSet.value(QStringLiteral("autotrno")).toInt());
    RecSet.moveFirst();
}

// Returns the company's autotrno, not its row number, or -1 when no row is selected.
int CompanySet::selectedCompany() const
{
    const int row = Listcomp_name->currentRow();
    return row < 0 ? -1 : Listcomp_name->ItemData(row);
}

QString CompanySet::selectedCompanyName() const
{
    return Listcomp_name->list(Listcomp_name->currentRow());
}

void CompanySet::chooseCompany()
{
    // The list and years_ are emptied together before the checks, so an early return can't leave
    // the previous company's years behind for opening or deleting.
    Listyear->clear();
    years_ = Recordset();
    const int company = selectedCompany();
    if (company < 0 || RecSet.recordCount() == 0)
        return;
    // The search goes forward from the current record, so it has to start at the first one. A
    // company not found leaves the recordset at eof.
    RecSet.moveFirst();
    RecSet.find(QStringLiteral("autotrno = ") + QString::number(company));
    if (RecSet.eof())
        return;
    years_ = RecSet.chapter(QStringLiteral("Command2"));
    if (years_.recordCount() > 0)
        for (years_.moveFirst(); !years_.eof(); years_.moveNext())
            Listyear->addItem(years_.value(QStringLiteral("myear")).toString(),
                              years_.value(QStringLiteral("autotrno")).toInt());
    if (Listyear->count() > 0)
        Listyear->setCurrentRow(0);
}

// Runs on activation of the form, which can happen more than once while it is open. It closes a
// chooser without companies, then restores the remembered rows and, if that year's database is on
// the server, opens it.
void CompanySet::formActivate()
{
    if (companies_.recordCount() == 0) {
        reject();
        return;
    }
    Label3->setForeColor(colorFromValue(ClrTitleBack));
    // The automatic selection needs a choice to make: two companies or more.
    if (RecSet.recordCount() < 2)
        return;
    if (Leading_Number(setting("autoselect")).toInt() != 1) {
        // With autoselect off the attempt counts as used, so a later activation in this run can't
        // open a year unasked.
        autoOpenTriedThisRun = true;
        return;
    }
    // Puts a list on its remembered row and tells whether that worked. Rows from -1 to count - 1
    // are accepted: with three entries, -1 to 2. A position beyond that, left from a time when the
    // list was longer, is refused without a message.
    auto remembered = [](const char *key, ListBox *list) {
        const std::optional<int> pos = position(setting(key));
        if (!pos) {
            msgBox(QStringLiteral("Type mismatch"), Msg::OkOnly);
            return false;
        }
        if (*pos < -1 || *pos >= list->count())
            return false;
        list->setCurrentRow(*pos);
        return true;
    };
    auto firstEntries = [this] {
        if (Listcomp_name->count() > 0 && Listcomp_name->currentRow() != 0)
            Listcomp_name->setCurrentRow(0);
        if (Listyear->count() > 0)
            Listyear->setCurrentRow(0);
    };
    // The company comes first because the year's position is a row in the list of that company's
    // years.
    if (!remembered("listcomp_name", Listcomp_name))
        firstEntries();
    // firstEntries() resets both lists, so a year position that doesn't fit also sends the company
    // back to the first row.
    if (!remembered("listyear", Listyear))
        firstEntries();
    // Keeps the automatic selection switched on: done() writes this value back when the dialog
    // closes, and a 0 here would turn it off for the next start.
    Check1->setValue(1);
    const int yearRow = Listyear->currentRow();
    bool listed = false;
    // Looks for the year's database on the server before opening, so a year whose database is gone
    // leaves the chooser open for a choice. An error in the lookup is shown and treated as not
    // found.
    if (yearRow >= 0 && years_.recordCount() > 0) {
        years_.moveFirst();
        years_.find(QStringLiteral("autotrno = ") + QString::number(Listyear->ItemData(yearRow)));
        if (!years_.eof()) {
            const QString name = yearDatabaseName(years_.value(QStringLiteral("cauto")).toInt(),
                                                  years_.value(QStringLiteral("myear")).toInt(), DbSuffix);
            try {
                listed = !name.isEmpty() && SchemaInstaller::databaseExists(server_, name);
            } catch (const DbError &e) {
                msgBox(e.words(), Msg::OkOnly);
            }
        }
    }
    if (listed && !autoOpenTriedThisRun) {
        // Set before the opening starts, because a message box shown during it can make the form
        // active again on closing, and that activation would begin a second opening.
        autoOpenTriedThisRun = true;
        Listyear_DblClick();
        return;
    }
    autoOpenTriedThisRun = true;
}

// Opens the selected year, for a double click, for Return and for the automatic opening. On
// success the dialog is accepted; on failure it stays open so that another year can be chosen.
void CompanySet::Listyear_DblClick()
{
    // The rows are stored before the opening is tried, so a year that fails to open is remembered
    // too. Without a selection the stored value is -1, which formActivate() accepts.
    Write_Ini(IniFile, DbSuffix, QStringLiteral("listcomp_name"), QString::number(Listcomp_name->currentRow()));
    Write_Ini(IniFile, DbSuffix, QStringLiteral("listyear"), QString::number(Listyear->currentRow()));
    const int row = Listyear->currentRow();
    if (row < 0)
        return;
    QString failure;
    bool opened = false;
    {
        BusyCursor busy;
        opened = openCompanyYear(Listyear->ItemData(row), &failure);
    }
    if (!opened) {
        msgBox(QStringLiteral("The year %1 of %2 could not be opened.\n\n%3")
                   .arg(Listyear->list(row), selectedCompanyName().trimmed(), failure),
               Msg::Critical, Title);
        return;
    }
    yearOpened_ = true;
    // Once per opening (the year opened is MainConn's now): a database "Update
    // Database" has not reached keeps the holds of a lost connection less well.
    if (const QString notice = outOfDateNotice(master_, MainConn, IsAdmin); !notice.isEmpty())
        msgBox(notice, Msg::Information, Title);
    accept();
}

// Deletes the database of the selected year after checking, in this order, that the operator is an
// administrator, that the year isn't open here and that the question is answered with Yes.
void CompanySet::deleteSelectedYear()
{
    const int row = Listyear->currentRow();
    if (row < 0 || years_.recordCount() == 0)
        return;
    years_.moveFirst();
    years_.find(QStringLiteral("autotrno = ") + QString::number(Listyear->ItemData(row)));
    if (years_.eof())
        return;
    // Company and year come from the record, not from the text shown in the lists, since together
    // with DbSuffix they determine which database is dropped.
    const int company = years_.value(QStringLiteral("cauto")).toInt();
    const int year = years_.value(QStringLiteral("myear")).toInt();
    // Dropping a year database takes every voucher of the year with it.
    if (!IsAdmin) {
        msgBox(QStringLiteral("Sorry.......You Have No Rights ........."));
        return;
    }
    const QString name = yearDatabaseName(company, year, DbSuffix);
    // Compared without regard to case, so a difference in spelling alone can't let the year in use
    // through.
    if (year_.isOpen() && !name.isEmpty() && YearDb.compare(name, Qt::CaseInsensitive) == 0) {
        msgBox(QStringLiteral("This year is open on this workstation: open another year before deleting it."),
               Msg::Information, Title);
        return;
    }
    if (msgBox(yearDeleteQuestion(selectedCompanyName(), year), Msg::YesNo + Msg::Critical) != Msg::Yes)
        return;
    try {
        BusyCursor busy;
        deleteCompanyYear(master_, server_, company, year, DbSuffix);
    } catch (const DbError &e) {
        msgBox(QStringLiteral("The year could not be deleted.\n\n") + e.description(), Msg::Critical, Title);
        return;
    }
    // The chapters belong to RecSet, so it must be queried again before the lists are refilled, or
    // the deleted year would still be shown. The selection returns to the first company.
    RecSet.requery();
    companies_.requery();
    fillLists();
    if (Listcomp_name->count() > 0) {
        // Blocked so that selecting the row doesn't also load the years; the call below does that
        // once.
        const QSignalBlocker block(Listcomp_name);
        Listcomp_name->setCurrentRow(0);
    }
    chooseCompany();
}

// Adds the year that follows those listed, or asks for one when the company has none yet. The
// company selected in the list receives it.
void CompanySet::commandaddyear_Click()
{
    if (msgBox(QStringLiteral("Do you want create a new year.. ? "), Msg::YesNo + Msg::Question) != Msg::Yes
        || msgBox(QStringLiteral("Are you Sure..... ? "), Msg::YesNo + Msg::Question) != Msg::Yes) {
        Listyear->setFocus();
        return;
    }
    if (!Chk_Rights(master_, YearContext::current().user, QStringLiteral("1.1.1")))
        return;
    const int company = selectedCompany();
    if (company < 0)
        return;
    QStringList years;
    for (int i = 0; i < Listyear->count(); ++i)
        years << Listyear->list(i);
    // The proposed year stands when the list has entries. For an empty list it is replaced by what
    // the operator types, with the current calendar year offered as the default.
    int year = nextYearOf(years);
    if (years.isEmpty())
        year = typedYear(inputBox(QStringLiteral(" Enter Year  [ e.g. : 2009 ] "), QStringLiteral("Enter Year"),
                                  QString::number(QDate::currentDate().year())));
    // A year of 0 ends the action without a message, unlike a year outside the range below.
    if (year == 0)
        return;
    // Accepts 1000 to 9998, so 999 and 9999 are both refused. At the upper limit the following
    // year, 9999, still has four digits.
    if (year < 1000 || year > 9998) {
        msgBox(QStringLiteral("Enter the year with four digits, for example 2009."), Msg::Exclamation, Title);
        return;
    }
    // Remembered as text, because chooseCompany() rebuilds the list and selects row 0, and the new
    // year may shift the rows. The loop below uses the text to select the same year again.
    const QString selectedYear = Listyear->list(Listyear->currentRow());
    try {
        BusyCursor busy;
        Create_Year_Database(master_, server_, company, year, QStringLiteral("DYEAR") + DbSuffix, DbSuffix);
    } catch (const DbError &e) {
        msgBox(QStringLiteral("The year %1 could not be created.\n\n%2").arg(year).arg(e.description()), Msg::Critical,
               Title);
        return;
    }
    // The company rows stay as they are, so the company list isn't refilled and its selection
    // still tells chooseCompany() which years to load.
    RecSet.requery();
    chooseCompany();
    for (int i = 0; i < Listyear->count(); ++i)
        if (Listyear->list(i) == selectedYear)
            Listyear->setCurrentRow(i);
    msgBox(yearCreatedMessage(year), Msg::Information, Title);
}

// Both accept() and reject() end here, so the autoselect setting is written however the dialog is
// left.
void CompanySet::done(int result)
{
    Write_Ini(IniFile, DbSuffix, QStringLiteral("autoselect"), Check1->value() == 1 ? QStringLiteral("1") : QStringLiteral("0"));
    Form::done(result);
}

namespace {

// The company master's Exit shows the chooser again, on the same connections.
void chooserAfterCompanyMaster(Connection &master, Connection &year, Connection &server)
{
    // The callback outlives this call and captures the connections by reference, so they must
    // still exist when the company master invokes it.
    CompanyMast::showChooser = [&master, &year, &server] { showCompanySetModeless(master, year, server); };
}

}  // namespace

// Runs the chooser modally and goes on to the company master when there are no companies. If
// companies exist it returns, whether or not a year was opened.
void startCompanySelection(Connection &master, Connection &year, Connection &server)
{
    chooserAfterCompanyMaster(master, year, server);
    CallMode = 13;
    {
        // The inner block destroys the chooser before the company master opens, so the two are
        // never shown together from here.
        CompanySet chooser(master, year, server, TheMainWindow);
        chooser.exec();
        if (chooser.RecSet.recordCount() != 0)
            return;
    }
    showCompanyMaster(master, year, server);
}

void showCompanyMaster(Connection &master, Connection &year, Connection &server)
{
    chooserAfterCompanyMaster(master, year, server);
    CompanyMast companyMaster(master, year, server, TheMainWindow);
    companyMaster.exec();
}

// Shows the chooser without blocking and returns at once. A chooser still shown from an earlier
// call is closed first, which leaves one at a time.
void showCompanySetModeless(Connection &master, Connection &year, Connection &server)
{
    // The dialog deletes itself on closing, and QPointer then turns null by itself, so the check
    // below can't touch a chooser that no longer exists.
    static QPointer<CompanySet> shown;
    if (shown)
        shown->close();
    chooserAfterCompanyMaster(master, year, server);
    auto *chooser = new CompanySet(master, year, server, TheMainWindow);
    chooser->setAttribute(Qt::WA_DeleteOnClose);
    shown = chooser;
    chooser->show();
    chooser->activateWindow();
    chooser->Listcomp_name->setFocus();
}
