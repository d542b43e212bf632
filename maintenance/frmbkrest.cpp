/*
 * Lets an administrator back up or restore database tables through one form whose captions, file
 * list and action depend on backup_. Connect opens MainConn1 and fills the database list, and
 * picking a database fills the table list through updatetablist. Entry 0 of both lists means all,
 * and the run methods test the index rather than the text. CmdView_Click hands over to runBackup
 * or runRestore, which report their own errors and return whether the run completed. MainConn1
 * must be open before tables are listed or a restore is prepared.
 */
#include "frmbkrest.h"

#include "common/FormColors.h"
#include "common/Gates.h"
#include "common/YearContext.h"
#include "common/FormState.h"
#include "common/Globals.h"
#include "lookup/Hourglass.h"
#include "platform/MessageLayer.h"
#include "platform/controls/ComboBox.h"
#include "platform/controls/CommandButton.h"
#include "platform/controls/FileList.h"
#include "platform/controls/FolderList.h"
#include "platform/controls/Label.h"
#include "platform/controls/ProgressBar.h"
#include "platform/controls/TextBox.h"
#include "platform/db/DbError.h"
#include "schema/SchemaInstaller.h"

#include <QCoreApplication>
#include <QRegularExpression>

namespace {

const QString Title = QStringLiteral("Velmor Technology");

Label *placed(Label *label, const QString &caption, int left, int top, int width, int height)
{
    label->setText(caption);
    label->setGeometryTwips(left, top, width, height);
    return label;
}

}  // namespace

// BkMode is copied once, so a later change of that global cannot turn an open backup window into a
// restore window.
frmbkrest::frmbkrest(Connection &year, TableBackup::Connecting connecting, QWidget *parent)
    : Form(parent), year_(year), connecting_(std::move(connecting)), backup_(BkMode)
{
    setObjectName(QStringLiteral("frmbkrest"));
    setWindowTitle(backup_ ? QStringLiteral("Backup Facility...") : QStringLiteral("Restore Facility..."));
    setSizeTwips(7800, 6600);
    setEscapeLeaves();

    Label53 = placed(add<Label>(QStringLiteral("Label53")),
                     backup_ ? QStringLiteral("Data Backup") : QStringLiteral("Data Restore"), 0, 0, 7800, 450);
    Label53->setTag(QStringLiteral("T"));
    Label53->setAlignment(Qt::AlignCenter);
    Label53->setFont(QFont(QStringLiteral("Verdana"), 14, QFont::Bold));
    lblDatabase = placed(add<Label>(QStringLiteral("lblDatabase")), QStringLiteral("Database"), 120, 600, 1200, 300);
    dbcombo = add<ComboBox>(QStringLiteral("dbcombo"));
    dbcombo->setGeometryTwips(1400, 570, 3600, 330);
    Label3 = placed(add<Label>(QStringLiteral("Label3")), QStringLiteral("&Tables"), 120, 1020, 1200, 300);
    tabcombo = add<ComboBox>(QStringLiteral("tabcombo"));
    tabcombo->setGeometryTwips(1400, 990, 3600, 330);
    Label7 = placed(add<Label>(QStringLiteral("Label7")),
                    backup_ ? QStringLiteral(" Backup Folder") : QStringLiteral(" Restore Folder"), 120, 1440, 3600, 300);
    Dir1 = add<FolderList>(QStringLiteral("Dir1"));
    Dir1->setGeometryTwips(120, 1770, 3600, 2700);
    File1 = add<FileList>(QStringLiteral("File1"));
    File1->setGeometryTwips(3840, 1770, 3840, 2700);
    Label4 = placed(add<Label>(QStringLiteral("Label4")),
                    backup_ ? QStringLiteral(" Backup To Directory") : QStringLiteral(" Restore From Directory"), 120,
                    4560, 3600, 300);
    Text1 = add<TextBox>(QStringLiteral("Text1"));
    Text1->setGeometryTwips(120, 4890, 7560, 330);
    Label2 = placed(add<Label>(QStringLiteral("Label2")), QString(), 120, 5310, 7560, 300);
    pg1 = add<ProgressBar>(QStringLiteral("pg1"));
    pg1->setRange(0, 100);
    pg1->setValue(0);
    pg1->setGeometryTwips(120, 5310, 7560, 300);
    pg1->hide();
    CmdView = addButton("CmdView", backup_ ? "&Backup" : "&Restore", 2400, 5790, 1300, 420);
    BtnExit = addButton("BtnExit", " &Exit", 4000, 5790, 1300, 420);
    Label19 = placed(add<Label>(QStringLiteral("Label19")), QStringLiteral("  <Esc>. Exit"), 120, 6300, 3000, 270);

    if (backup_) {
        File1->hide();
    } else {
        File1->setPattern(QStringLiteral("*.TXT"));
    }
    // The three paths are set by hand because the handlers that keep Text1 and File1 in step with
    // Dir1 are connected further down.
    Dir1->setPath(QCoreApplication::applicationDirPath());
    File1->setPath(Dir1->path());
    Text1->setText(Dir1->path());

    // Until a run has completed there is no result text to remove, so RunDone guards the label.
    // The lambda is copied into the handlers below, and as it holds just the window pointer it
    // reads the current RunDone, not its value at connection time.
    auto clearStatus = [this] {
        if (RunDone)
            Label2->setText(QString());
    };
    connect(dbcombo, &ComboBox::click, this, [this, clearStatus] {
        if (!backup_)
            File1->setVisible(!dbcombo->currentText().contains(TableBackup::AllDatabases));
        CmdView->setEnabled(true);
        updatetablist();
        clearStatus();
    });
    connect(tabcombo, &ComboBox::click, this, [this, clearStatus] {
        // A file can be picked only for a restore of one table in one database; for any wider
        // choice Text1 has to name a folder.
        if (!backup_)
            File1->setVisible(!dbcombo->currentText().contains(TableBackup::AllDatabases)
                              && !tabcombo->currentText().contains(TableBackup::AllTables));
        clearStatus();
    });
    connect(Dir1, &FolderList::change, this, [this] {
        // A backup gets a folder proposed from the chosen path and today's date, while a restore
        // reads from the chosen folder itself.
        Text1->setText(backup_ ? TableBackup::proposedFolder(Dir1->path(), today()) : Dir1->path());
        File1->setPath(Dir1->path());
    });
    connect(Dir1, &FolderList::click, this, [this, clearStatus] {
        CmdView->setEnabled(true);
        clearStatus();
    });
    connect(File1, &FileList::click, this, [this] {
        // Picking a file replaces the folder in Text1 with the full file path, which is what
        // runRestore passes on for a single table.
        if (!File1->fileName().isEmpty())
            Text1->setText(joinedPath(Dir1->path(), File1->fileName()));
    });
    // Qt emits textEdited for typing but not for setText, so the paths filled in by the handlers
    // above do not enable the button through this line.
    connect(Text1, &QLineEdit::textEdited, this, [this] { CmdView->setEnabled(true); });
    connect(CmdView, &CommandButton::clicked, this, [this] { CmdView_Click(); });
    connect(BtnExit, &CommandButton::clicked, this, [this] { close(); });

    Center_Form(this);
    Set_Form_Colors(this, true, false, false, nullptr, true);
    // Comes last, so that the handlers are already wired when the database list is filled and its
    // first entry selected.
    Connect();
}

void frmbkrest::open(Connection &year, TableBackup::Connecting connecting, QWidget *parent)
{
    if (!administratorOnly(YearContext::current().user))
        return;
    frmbkrest window(year, std::move(connecting), parent);
    window.exec();
}

void frmbkrest::Connect()
{
    dbcombo->clear();
    try {
        // The empty name asks for a connection to the server without a database. It stays open as
        // a member, since updatetablist and runRestore use it later.
        MainConn1.open(connecting_(QString()));
        // Must be added first: chosenDatabases starts at entry 1, and the index tests elsewhere
        // take 0 for all databases.
        dbcombo->addItem(TableBackup::AllDatabases);
        for (const QString &database : TableBackup::databaseList(MainConn1, MasterDbName, DbSuffix))
            dbcombo->addItem(database);
    } catch (const DbError &e) {
        msgBox(e.words(), Msg::Critical, Title);
        return;
    }
    dbcombo->setCurrentIndex(0);
}

void frmbkrest::updatetablist()
{
    tabcombo->clear();
    // Index 0 is all databases and -1 is no selection. The table list then stays empty, and its
    // own index of -1 counts as all tables in the run methods.
    if (dbcombo->currentIndex() <= 0)
        return;
    tabcombo->addItem(TableBackup::AllTables);
    try {
        for (const QString &table : SchemaInstaller::tablesOf(MainConn1, dbcombo->currentText().trimmed()))
            tabcombo->addItem(table);
    } catch (const DbError &e) {
        msgBox(e.words(), Msg::Critical, Title);
    }
    tabcombo->setCurrentIndex(0);
}

QString frmbkrest::described(const QString &database) const
{
    // Matches d, three digits for the company and four for the year. A name starting d0072024 and
    // ending in DbSuffix is shown as company 7, year 2024, with the full name in brackets; toInt
    // drops the leading zeros. Other names are shown unchanged.
    static const QRegularExpression year(QStringLiteral("^d(\\d{3})(\\d{4})"), QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = year.match(database);
    if (m.hasMatch() && database.endsWith(DbSuffix, Qt::CaseInsensitive))
        return QStringLiteral("company %1, year %2 (%3)").arg(m.captured(1).toInt()).arg(m.captured(2), database);
    return database;
}

QStringList frmbkrest::chosenDatabases() const
{
    // "ALL DATABASES": every entry after it.
    QStringList databases;
    // An index of -1 is treated like entry 0, so a list without a selection also yields every
    // database after the first entry, or nothing when the list is empty.
    if (dbcombo->currentIndex() <= 0)
        for (int i = 1; i < dbcombo->count(); ++i)
            databases << dbcombo->itemText(i).trimmed();
    else
        databases << dbcombo->currentText().trimmed();
    return databases;
}

bool frmbkrest::runBackup()
{
    const QStringList databases = chosenDatabases();
    QStringList tables;
    // The list stays empty unless one database and one table are both picked, so a table name is
    // never applied to several databases.
    if (dbcombo->currentIndex() > 0 && tabcombo->currentIndex() > 0)
        tables << tabcombo->currentText().trimmed();
    TableBackup::Outcome outcome;
    {
        Hourglass busy;
        outcome = TableBackup::backup(connecting_, databases, tables, Text1->text());
    }
    if (!outcome.ok()) {
        msgBox(QStringLiteral("The backup failed:\n") + outcome.failures.join(u'\n'), Msg::Critical, Title);
        return false;
    }
    return true;
}

bool frmbkrest::runRestore()
{
    std::vector<TableBackup::Load> loads;
    // Either list standing on its first entry makes this a folder restore; only a definite
    // database and table lead to the single-file load.
    const bool all = dbcombo->currentIndex() <= 0 || tabcombo->currentIndex() <= 0;
    try {
        if (all) {
            loads = TableBackup::loadsFromFolder(MainConn1, chosenDatabases(), QString(), Text1->text());
        } else {
            // One database, one table and one file. Text1 is taken as the path of that file here,
            // whereas the branch above takes it as a folder.
            loads.push_back({dbcombo->currentText().trimmed(), {tabcombo->currentText().trimmed()}, {Text1->text()}});
        }
    } catch (const DbError &e) {
        msgBox(e.words(), Msg::Critical, Title);
        return false;
    }
    // Checked before the question, so the operator is never asked to confirm an empty list.
    if (loads.empty()) {
        msgBox(QStringLiteral("No backup file of the chosen tables is in ") + Text1->text(), Msg::Information, Title);
        return false;
    }
    QStringList lines;
    for (const TableBackup::Load &load : loads)
        lines << described(load.database) + QStringLiteral(": ") + load.tables.join(QStringLiteral(", "));
    // The second button is the default, so pressing Enter without reading does not replace rows.
    // Nothing has been written up to this point, and any answer but Yes leaves the method.
    if (msgBox(QStringLiteral("The rows of these tables will be replaced by the backup's:\n") + lines.join(u'\n')
                   + QStringLiteral("\n\nRestore them?"),
               Msg::YesNo | Msg::Question | Msg::DefaultButton2, Title)
        != Msg::Yes)
        return false;
    TableBackup::Outcome outcome;
    {
        Hourglass busy;
        // The open year's name is passed only while its connection is open; otherwise the last
        // field is an empty string.
        outcome = TableBackup::restore(connecting_, MainConn1, loads,
                                       {UserName, MasterDbName, DbSuffix, year_.isOpen() ? year_.databaseName() : QString()});
    }
    if (!outcome.ok()) {
        QString text = QStringLiteral("The restore failed; these databases keep their rows:\n") + outcome.failures.join(u'\n');
        // A restore can succeed for some databases and fail for others, so both groups are listed,
        // and the run still counts as not completed.
        if (!outcome.done.isEmpty())
            text += QStringLiteral("\n\nRestored:\n") + outcome.done.join(u'\n');
        msgBox(text, Msg::Critical, Title);
        return false;
    }
    return true;
}

void frmbkrest::CmdView_Click()
{
    Label2->setText(backup_ ? QStringLiteral("Backup Of Data to File In Progress ....")
                            : QStringLiteral("Restore Of Data From File To Database In Progress ...."));
    // Disabled before the run so that it cannot be started twice.
    CmdView->setEnabled(false);
    pg1->setValue(0);
    const bool done = backup_ ? runBackup() : runRestore();
    // False also covers a declined question and a folder without matching files. The button is
    // enabled again so the operator can correct the choice and retry.
    if (!done) {
        Label2->setText(QString());
        CmdView->setEnabled(true);
        return;
    }
    pg1->setValue(100);
    Label2->setText(backup_ ? QStringLiteral("Backup Of Data File from database(s) Completed.......")
                            : QStringLiteral("Restore of Data file Completed..."));
    dbcombo->setCurrentIndex(0);
    // Set after the list is put back to its first entry, so if that change raises a click during
    // the first completed run, clearStatus still leaves the completion text in place.
    RunDone = true;
}
