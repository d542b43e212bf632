#pragma once

#include "common/EntryController.h"
#include "common/RecordCount.h"

#include "platform/controls/Form.h"
#include "vouchers/SingleLineKinds.h"
#include "vouchers/SingleLineStore.h"

#include <QDate>
#include <QHash>
#include <functional>
#include <memory>

class Connection;
class CommandButton;
class Frame;
class Label;
struct ResultData;
class MaskedDateBox;
class TextBox;

// The single-line voucher window: one voucher of TranEntry at a time, of one kind
// (cash payment frmCPEntry, cash receipt frmCashRecEnt, bank receipt frmBR, bank
// payment frmBP, journal payment frmBPJV, journal receipt frmBRJV). The kind says
// every difference; the window is the same for all six.
//
// It opens on the newest voucher of its kind (by Autotrno) with the count of its
// vouchers, pages them and lists them (View), and closes on Esc unless a voucher
// is being entered. In entry Enter moves on, F10 or a typed name picks a ledger,
// and both ledgers' closing balances show beside them. Add, Edit, Save, Cancel and
// Delete run the entry cycle every document window shares (EntryController):
// Save hands SingleLineStore the voucher as keyed and shows it as the store
// answers it; while a voucher is edited the balances show the ledgers without it.
class SingleLineVoucher : public Form {
    Q_OBJECT
public:
    // The vouchers are those of the year whose connection the window is given.
    SingleLineVoucher(const SingleLineKind &kind, Connection &year, QWidget *parent = nullptr);
    ~SingleLineVoucher() override;

    // Shows the window of that name ("frmCPEntry") modally over the main window.
    static void showModal(const QString &window, Connection &year);

    const SingleLineKind &kind() const { return kind_; }

    // The form state.
    long CurAutotrno = 0;
    long PrevAutotrno = 0;
    bool AddMode = false;
    bool EditMode = false;

    // The controls, by their names.
    TextBox *txt(int index) const { return txt_.value(index); }
    MaskedDateBox *MSK(int index) const { return msk_.value(index); }
    Label *LblTitle = nullptr;
    Label *LblREcNo = nullptr;
    Label *lblLedgerAuto = nullptr;
    Label *lblAcAuto = nullptr;
    Label *LedgerBalance = nullptr;
    Label *PartyBalance = nullptr;
    Label *Label6 = nullptr;  // the weekday of the voucher date (cash payment), or the caption of txt(6)
    Label *caption(const QString &name) const;
    CommandButton *CmdAdd = nullptr, *CmdEdit = nullptr, *CmdDelete = nullptr, *CmdSave = nullptr,
                  *CmdCancel = nullptr, *CmdView = nullptr, *CmdPrint = nullptr, *CmdExit = nullptr;
    CommandButton *CmdFirst = nullptr, *CmdPrev = nullptr, *CmdNext = nullptr, *CmdLast = nullptr;

    // The public procedures: a ledger's closing balance into its label, the
    // weekday of a date.
    void AddLedgerBalance(long ledgerId);
    void AddPartyBalance(long ledgerId);
    void DayName(const QDate &date);

    // The buttons' work.
    void firstClick();
    void previousClick();
    void nextClick();
    void lastClick();
    void viewClick();
    void addClick();
    void editClick();
    void saveClick();
    void cancelClick();
    void deleteClick();
    // The check before a save: false, after its message and with the focus in the
    // box at fault, when the voucher may not be written.
    bool Validate_Voucher();

    // F10 in a ledger box (1 or 3): the lookup, then the pair and its balance.
    void ledgerLookup(int index);
    // Enter in a ledger box: the typed name resolved, or the lookup; then on.
    void ledgerEnter(int index);

private:
    class Entry;
    void buildControls();
    void wireEvents();
    void formLoad();
    // Show_Record of the current voucher, both balances and the weekday; false
    // when the voucher could not be read (reported, the window as it was).
    bool showVoucher();
    void showBalances();
    void refreshCount();
    // The count shown after this window saved a voucher, new (added) or edited.
    void countSaved(bool added);
    void setBrowsing();
    void setEmpty();
    void page(int direction);
    void proposeCheque();
    Label *idLabel(int index) const;
    void showBalance(Label *label, long ledgerId);
    // Shows the ledger's balance among the balances read (AutotrNo, Cl_Bal).
    void showReadBalance(Label *label, long ledgerId, const ResultData &read);
    long newestVoucher();
    // Add: the new voucher's boxes as its kind proposes them.
    bool proposeNew();
    // The voucher as keyed, for the store.
    SingleLineStore::Voucher keyedVoucher(bool adding);
    // The voucher as the store saved it, with both balances, without reading it back.
    void showSaved(const SingleLineStore::Saved &saved);

    const SingleLineKind &kind_;
    Connection &year_;
    // The voucher in edit as stored, whose postings the balances leave out.
    std::optional<SingleLineStore::Stored> edited_;
    RecordCount recordCount_;
    QHash<int, TextBox *> txt_;
    QHash<int, MaskedDateBox *> msk_;
    QHash<QString, Label *> captions_;
    Frame *Frame1 = nullptr;
    Frame *Frame2 = nullptr;
    Frame *FrameNavigation = nullptr;
    std::unique_ptr<Entry> entryDocument_;
    std::unique_ptr<EntryController> entry_;
};
