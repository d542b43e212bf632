#pragma once

#include "platform/Decimal.h"
#include "masters/RecordWindow.h"

#include <QHash>
#include <functional>

class ComboBox;
class Connection;
class CommandButton;
class Label;
class MaskedDateBox;
class TextBox;

// The full ledger window: one ledger of the open year's Master at a time, with its
// signed opening balance (amount and Dr/Cr), its running closing balance, its group
// picked by name, added, edited, deleted, paged and looked up. The ledger rules it
// keeps (one code, the balances, the row lock, the delete guard) are LedgerRules'.
class FrmLedgerMas : public RecordWindow {
    Q_OBJECT
public:
    FrmLedgerMas(Connection &master, Connection &year, QWidget *parent = nullptr);

    Decimal BalanceMovement;
    Decimal ShownClBal;

    TextBox *Text1(int index) const { return text_.value(index); }
    MaskedDateBox *MSK0;
    ComboBox *Combo1;
    ComboBox *cboRegistration;
    ComboBox *cbodepriReq;
    ComboBox *list1;
    Label *lblGroupAuto;
    Label *ClBal;
    Label *DJClBal;
    Label *LblREcNo;
    Label *LblDepriRate;
    CommandButton *CmdAdd, *CmdEdit, *CmdSave, *CmdDelete, *CmdView, *CmdPrint, *CmdCancel, *CmdExit;
    CommandButton *CmdFirst, *CmdPrev, *CmdNext, *CmdLast;

    // The checks run when the operator leaves a box; false keeps the focus there.
    bool codeBoxLeft();
    bool nameBoxLeft();
    bool dateBoxLeft();
    // Enter and F10 in the group box, F10 in the city box.
    void groupEnter();
    void groupLookup();
    void cityLookup();
    // The closing balance from the opening balance on screen and the year's postings.
    void Calc_Ledger_ClBal();
    void Show_Ledger_Bal();

    // The keys the account-type box takes: B, C, R, P, O in capitals, and Enter.
    static int accountTypeKey(int keyAscii);

protected:
    bool entryAccepted() override;
    Written writeRecord(bool adding) override;
    void showRecord(long &id) override;
    void proposeNew() override;
    void editBegun() override;
    void showEmpty() override;
    bool removeRecord(long id) override;
    std::optional<long> pickToView() override;

private:
    void showDepreciationRate(bool on);

    Connection &master_;
    QHash<int, TextBox *> text_;
};

// The ledger master as its menu entry opens it, and as the voucher windows open it
// from their ledger lookups: the user's right "1.3.1", the entry log "LedMain"
// (refused while a year end, data post, restore or backup runs, with its message),
// the window, and the log row removed when it closes. False when it was not shown.
bool showLedgerMasterEntry(Connection &master, Connection &year, QWidget *parent = nullptr);
