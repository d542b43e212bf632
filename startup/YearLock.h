#pragma once

#include "common/YearContext.h"
#include "platform/controls/CellArray.h"
#include "platform/controls/Form.h"

#include <QDate>
#include <QStringList>
#include <vector>

class ComboBox;
class CommandButton;
class Connection;
class Label;
class LineGrid;
class StatusBar;
class TextBox;

// The lock of one company year (yearlock): entries dated on or before the lock
// date are refused while it is locked.
struct YearLockRow {
    int compCode = 0;
    QString compName;
    int year = 0;
    QDate upToDate;
    bool locked = false;
};

// The financial years that companies have, each once, oldest first.
QStringList lockYears(Connection &master);
// The lock rows of every company for the year (companies without a row for it are
// not there).
std::vector<YearLockRow> yearLockRows(Connection &master, int year);
// The lock date of a financial year must fall within it: 1 April to 31 March.
QDate lockRangeFrom(int year);
QDate lockRangeTo(int year);
bool lockDateInRange(const QDate &date, int year);
// "Date Must be In Range : 01/04/2023  To : 31/03/2024"
QString lockRangeText(int year);
// Writes a company year's lock for an administrator (`by`: the supervisor who gave
// his password); false when its row is gone, or, after the rights message, when
// `by` is no administrator.
bool saveYearLock(Connection &master, const YearContext::User &by, int compCode, int year, const QDate &upToDate,
                  bool locked);

// The year lock window ("Locking Data System Form"): the first administrator gives
// his password, then the lock date and flag of every company for the chosen year
// are edited in the grid, each change written when it is made. A lock date outside
// the chosen financial year is refused. Close refreshes this workstation's lock of
// the open company year. Three wrong passwords close the window.
class YearLock : public Form {
    Q_OBJECT
public:
    explicit YearLock(Connection &master, QWidget *parent = nullptr);

    void Db_Load();

    TextBox *nameBox() const { return Text1[0]; }
    TextBox *passwordBox() const { return Text1[1]; }
    ComboBox *yearList() const { return Combo1; }
    LineGrid *lockGrid() const { return TDBGrid1; }
    CellArray &lockCells() { return cells_; }
    Label *rangeLabel() const { return Label4; }
    CommandButton *okButton() const { return CmdOk; }
    CommandButton *cancelButton() const { return CmdCancel; }
    CommandButton *closeButton() const { return BtnExit; }

    enum Column { ColCompany = 0, ColYear = 1, ColUpTo = 2, ColLocked = 3, ColCompCode = 4 };

private:
    Connection &master_;

    void okClick();
    void closeClick();
    void loadGrid();
    void checkDate(int column, bool &cancel);
    void storeRow(int column);

    TextBox *Text1[2] = {};
    Label *labels_[3] = {};
    ComboBox *Combo1 = nullptr;
    LineGrid *TDBGrid1 = nullptr;
    Label *Label4 = nullptr;
    CommandButton *CmdOk = nullptr;
    CommandButton *CmdCancel = nullptr;
    CommandButton *BtnExit = nullptr;
    StatusBar *StatusBar1 = nullptr;
    CellArray cells_;

    bool hasSupervisor_ = false;
    YearContext::User supervisor_;  // the first administrator, for whom the locks are written
    QString SupervisorPassword;  // the first administrator's stored password (a hash)
    int chosenYear_ = 0;
    int wrongPasswords_ = 0;
};

// Opens the year lock window modally and returns when it closes.
void showYearLock(Connection &master, QWidget *parent = nullptr);
