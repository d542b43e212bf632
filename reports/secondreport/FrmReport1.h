#pragma once

#include "platform/controls/Form.h"
#include "reports/ReportOpener.h"

#include <QDate>
#include <array>
#include <functional>
#include <memory>

class CheckBox;
class CommandButton;
class Connection;
class DatePicker;
class Frame;
class Hourglass;
class Label;
class LedgerPostingEngine;
class OptionButton;
class TextBox;
class WorkTableLock;

// The second report dialog: the group of controls of the mode word in
// ReportPurpose under its title band; View prepares the mode's report and shows
// it (the groupwise balance sheet, the party-wise ledger statement, the four
// statutory form registers, the purchase and sale check lists) or merges one
// ledger or item into another. The dialog stays open for the next View; the
// datewise trial balance, the negative cash and bank register and the four audit
// registers run the ledger posting engine in its second report mode. EXCEL writes
// the check list's workbook.
class FrmReport1 : public Form, public ReportOpener {
    Q_OBJECT
public:
    // `entryId`: the menu entry's own row in the entry log, which a merge does not
    // count as another workstation's open entry.
    FrmReport1(Connection &master, Connection &year, long entryId = 0, QWidget *parent = nullptr);
    ~FrmReport1() override;

    // The menu entries' opener: the dialog for ReportPurpose, modal.
    static void showModal(Connection &master, Connection &year, long entryId);

    // Loads the viewer, frees the work-table lock (if any) once the report is
    // composed, then shows it (tests replace it).
    static std::function<void(const ReportOpener &opener, QWidget *parent, WorkTableLock *lock)> showReport;

    // View, as its button: by the mode word, one of the functions below. False when
    // it stopped (a refusal or failure told to the operator, a cancelled lookup) and
    // for a mode word the dialog has no report for.
    bool CmdView_Click();
    bool viewGroupwiseBal();
    bool viewPartywiseLedger();
    bool viewFormRegister();
    // The datewise trial balance and the negative cash and bank register: the
    // ledgers marked, the posting engine run over the period, the report shown.
    bool viewLedgerRun();
    bool viewMerge();
    // The purchase or sale audit register, detail or summary, over its period.
    bool viewAuditRegister();
    // The purchase or sale check list: the accounts marked ("All" or picked), the
    // amount and period handed to the report as its selection.
    bool viewCheckList();
    // EXCEL: the check list's workbook of the same bills, saved where the operator
    // says. True when the file was written.
    bool cmdEXCEL_Click();
    // Exit: ReportPurpose emptied, the dialog closed. Esc closes and keeps it.
    void BtnExit_Click();

    QString controlText(const QString &name) const override;
    QDate controlDate(const QString &name) const override;

    Label *lblCaption, *Label2;
    Frame *Frame12, *FrameCategory, *FrameNegLed, *GroupwiseBalFrame, *FramePurAudit, *FramePurSaleChklist, *FrameIssRec,
        *Frame2, *Frame3;
    DatePicker *DTPicker3, *DTPicker4, *DTPicker5, *DTPicker6, *DTPicker7, *DTPicker8, *DTPicker9, *DTPicker10;
    OptionButton *OptCatAll, *OptCatSel, *OptBank, *OptCash, *OptAllEntry, *OptOnlyNeg, *OptAll, *OptSel, *OptPartyAll,
        *OptPartySel;
    CheckBox *Check1, *chkDelete, *Check2;
    Label *lblTaxName, *lblTaxAuto, *lblOldLedgerName, *lblNewLedgerName, *oldAuto, *newAuto, *OldItemName, *NewItemName,
        *OldItemAuto, *NewItemAuto;
    CommandButton *cmdEXCEL, *CmdView, *BtnExit;
    TextBox *txt(int index) const { return txt_[size_t(index)]; }

private:
    void build();
    void load();
    void txtKeyDown(int index, int &keyCode);
    // F10 on a code box: the look-up of its rows; a pick fills the box and its labels.
    void openCodeLookup(int index);
    Label *label(const char *name) const;
    // The end of a View that shows a report: the arrow back, the key to the viewer.
    void showKey(const QString &key, WorkTableLock *lock);
    bool refuse(const QString &message, TextBox *focus, int style);
    // The posting engine's run over the period (the audit register's, or the
    // ledgers' of the marks) under the lock the caller took; false, the operator
    // told, when the lock was not had or the run failed.
    bool postPeriod(WorkTableLock &lock, const QDate &from, const QDate &to, bool auditRegister);
    // The check list's accounts marked: every ledger with "All", the picked ones
    // otherwise. False when the pick was cancelled.
    bool markCheckListAccounts();

    Connection &master_;
    Connection &year_;
    long entryId_;
    std::array<TextBox *, 10> txt_{};
    std::unique_ptr<Hourglass> busy_;
    std::unique_ptr<LedgerPostingEngine> engine_;
};
