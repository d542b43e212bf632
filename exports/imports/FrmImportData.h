#pragma once

#include "exports/imports/SheetImport.h"
#include "platform/controls/Form.h"

class CommandButton;
class Connection;
class FileList;
class FolderList;
class Label;
class ProgressBar;
class TextBox;

// The Excel import window. The mode (ReportPurpose as the entry that opened it
// set it) chooses the import: "SaleRegister" the sale register (as cash sales to
// the ledger picked at the entry, ImportParty), "Master Data" the ledgers,
// "Upload Item" the items, "RestoreSheetData" the membership register.
// The operator picks a workbook in the folder and file lists, or types its path,
// and "&Restore" reads its first sheet into the open year; the window stays open
// for another run until "&Close". While a run reads and writes, the progress bar
// moves and "C&ancel" ends it with nothing of the sheet kept; the other controls
// wait.
class FrmImportData : public Form {
    Q_OBJECT
public:
    explicit FrmImportData(Connection &year, QWidget *parent = nullptr);

    Label *Label10, *Label1, *Label5;
    FolderList *Dir1;
    FileList *File1;
    TextBox *Text1;
    CommandButton *CmdView, *BtnExit, *CmdCancel;
    ProgressBar *ProgressBar1;

    void CmdView_Click();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void runImport(const QString &mode);
    // The progress a run shows, the window answering the operator meanwhile.
    ImportProgress progress();
    void setRunning(bool running);
    Connection &year_;
    bool running_ = false;
    bool cancelled_ = false;
};
