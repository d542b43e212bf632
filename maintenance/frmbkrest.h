#pragma once

#include "maintenance/TableBackup.h"
#include "platform/controls/Form.h"
#include "platform/db/Connection.h"

#include <QDate>
#include <functional>

class ComboBox;
class CommandButton;
class FileList;
class FolderList;
class Label;
class ProgressBar;
class TextBox;

// The table-wise backup and restore window (BkMode: true backs up, false
// restores): a database (or all), a table (or all) and a folder (or, to restore
// one table, its file); the run writes or loads the files of TableBackup.
class frmbkrest : public Form {
    Q_OBJECT
public:
    // `year`: the open year, whose "Restore" lock the opener holds; `connecting`:
    // the connection string of a database of the server (empty: the bare server).
    frmbkrest(Connection &year, TableBackup::Connecting connecting, QWidget *parent = nullptr);
    // Shows the window modally, to administrators only.
    static void open(Connection &year, TableBackup::Connecting connecting, QWidget *parent);

    Label *Label53, *lblDatabase, *Label3, *Label7, *Label4, *Label2, *Label19;
    ComboBox *dbcombo, *tabcombo;
    FolderList *Dir1;
    FileList *File1;
    TextBox *Text1;
    ProgressBar *pg1;
    CommandButton *CmdView, *BtnExit;

    std::function<QDate()> today = [] { return QDate::currentDate(); };

    void Connect();
    void updatetablist();
    void CmdView_Click();

private:
    QStringList chosenDatabases() const;
    bool runBackup();
    bool runRestore();
    // The company and year a database holds, as the confirmation names them.
    QString described(const QString &database) const;

    Connection &year_;
    TableBackup::Connecting connecting_;
    Connection MainConn1;
    bool backup_ = true;
    bool RunDone = false;
};
