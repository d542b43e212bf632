#pragma once

#include "bank/BankRecList.h"
#include "bank/ColumnSearch.h"
#include "common/PendingSave.h"
#include "common/YearContext.h"
#include "platform/controls/CellArray.h"
#include "platform/controls/Form.h"
#include "reports/ReportOpener.h"

#include <functional>
#include <memory>

class CommandButton;
class Connection;
class Frame;
class Label;
class LineGrid;
class MaskedDateBox;
class NumericBox;
class TabControl;
class TextBox;

// The bank reconciliation windows: FrmBankUnclear lists one bank's entries the bank
// has not cleared up to a date, FrmBankClear those it cleared within a period. One
// class in two modes; the object name is the window's.
//
// The operator highlights a bank on "&Bank Code" and selects "&Entries" (or F5):
// the bank is locked by its ledger's InEdit, this workstation's list is built and
// shown with its balances, and Print hands it to the statement. Cancel frees the
// bank and brings the bank list back; Close and Esc leave only from the bank list,
// so the window never closes with a bank locked.
//
// On the entries Enter marks a row with a bank date (the transaction date and the
// clear days), takes a typed date, or takes a date back; F3 empties one in the
// Cleared window. Each mark is written to this workstation's row at once and the
// balance beside the list follows it. Save writes the list back to the vouchers
// and the carried-in register and frees the bank (bank/BankClearing); one whose
// commit a lost connection left not known, found gone in at the next Save, goes
// back to the bank list as a Save does. A click on
// a column's head, or Alt+S on the bank list, searches either list by that column
// (FrmBankRecSearch.cpp).
class FrmBankRec : public Form, public ReportOpener {
    Q_OBJECT
public:
    using Mode = BankRecList::Mode;

    FrmBankRec(Mode mode, Connection &master, Connection &year, BankRecList::Workstation workstation,
               QWidget *parent = nullptr);
    ~FrmBankRec() override;

    // The menu entries' opener: the window of that mode, modal.
    static void showModal(Mode mode, Connection &master, Connection &year, const QString &entryLock);
    // Shows the statement for the window's bank (tests replace it).
    static std::function<void(const ReportOpener &opener, QWidget *parent)> showReport;

    Mode mode() const { return mode_; }
    bool bankOpen() const { return bankOpen_; }
    long BankAuto() const { return bankAuto_; }
    BankRecList::Reconciliation &reconciliation() { return list_; }

    // The opening of the highlighted bank, as selecting "&Entries" runs it.
    void openHighlightedBank();
    void BtnCancel_Click();
    void BtnSave_Click();
    void CmdPrn_Click();

    // The year lock marking is checked against (the workstation's at opening;
    // tests set their own).
    void setYearLock(const YearContext::Lock &lock) { yearLock_ = lock; }

    // The column search on the list SearchGrid names (1 the banks, 2 the entries).
    int SearchGrid() const { return searchGrid_; }
    void Search_String(LookupList::Direction direction);
    void Search_Number(LookupList::Direction direction);
    void Search_Date(LookupList::Direction direction);

    // "Op_Bal", "Bank_Bal" (the Cleared window answers its Closing_Bal) and
    // "Workstation" for the statement's binding.
    QString controlText(const QString &name) const override;

    // The balances as worked out at the opening (Uncleared: Our_Bal, Bank_Bal,
    // Op_Bal; Cleared: Opening_Bal, Closing_Bal).
    const BankRecList::Balances &balances() const { return balances_; }

    Label *Label11, *Label10, *Label8, *Label4, *Label5, *Label6, *Label7, *Label13, *LabelHint;
    Frame *Frame4, *Frame3;
    MaskedDateBox *MaskEdBox1, *MaskEdBox2;
    NumericBox *MyNum2;
    TabControl *SSTab1;
    LineGrid *DataGrid1, *TDBGrid1;
    CommandButton *BtnCancel, *BtnSave, *CmdPrn, *BtnExit;
    // The search bar.
    Label *Label1;
    TextBox *Text1;
    NumericBox *MyNum1;
    MaskedDateBox *MyDate;
    CommandButton *CmdSearch, *CmdNext, *CmdPrev;

private:
    void buildControls();
    void loadBanks();
    void Grid_Setting1();
    void Grid_Setting2();
    void showList();
    // The clearing kept not known was found gone in: the bank goes as its save
    // would have let it go, and the list of banks is shown.
    void clearingFoundSaved();
    void backToBankList();
    bool periodOf(BankRecList::Period &period);
    bool checkDate(MaskedDateBox *box);
    void showRemark();
    void showBalance();
    Decimal &balance();
    // The entries grid's keys and its refusal of a text that is no date.
    void entriesKeyDown(int &key);
    // Keeps the row's bank date as the grid shows it in the list; false, told,
    // when it could not.
    bool writeMark(int row);
    // The same for a date about to be shown.
    bool storeMark(int row, const QDate &date);
    // The search bar.
    void buildSearchBar();
    void wireSearchBar();
    void resetSearchBar();
    void hideSearchInputs();
    LineGrid *searchedGrid() const;
    CellArray &searchedList();
    ColumnSearch::Kind kindOfColumn(int grid, int column) const;
    void openInputFor(ColumnSearch::Kind kind, bool emptyIt);
    void setUpSearch(int grid, int column);
    void altSSetUp();
    void CmdSearch_Click();
    void repeatSearch(LookupList::Direction direction);
    void find(LookupList::Direction direction, const ColumnSearch::Query &query);
    void Show_Search_Result(const std::optional<int> &found, int startRow);

    Mode mode_;
    Connection &master_;
    Connection &year_;
    BankRecList::Reconciliation list_;
    CellArray banks_;
    CellArray entries_;
    BankRecList::Balances balances_;
    long bankAuto_ = 0;
    bool bankOpen_ = false;
    bool opening_ = false;
    PendingSave pending_;
    YearContext::Lock yearLock_;
    int searchGrid_ = 1;
    ColumnSearch::Kind searchKind_ = ColumnSearch::Kind::None;
    int searchColumn_ = 0;
};
