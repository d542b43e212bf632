#pragma once

#include "common/EntryController.h"
#include "lookup/LedgerGroupBox.h"
#include "platform/controls/CellArray.h"
#include "platform/controls/Form.h"
#include "platform/db/Recordset.h"
#include "reports/ReportOpener.h"
#include "vouchers/BillAdjustments.h"
#include "vouchers/LocateChecks.h"
#include "vouchers/VoucherCounters.h"
#include "vouchers/VoucherDisplay.h"

#include <QHash>
#include <functional>
#include <memory>
#include <optional>

class Connection;
class CommandButton;
class Frame;
class Label;
class LineGrid;
class MaskedDateBox;
class NumericBox;
class PictureButton;
class TabControl;
class TextBox;

// The multi transaction entry window: bank and cash receipts and payments and
// journals of the open year, one voucher at a time, header above its lines. It
// opens on the voucher added last and pages, finds, refreshes, picks from the
// list of voucher lines and prints while browsing. Add, Edit, Save, Cancel and
// Delete run the entry cycle every document window shares (EntryController):
// Add reserves a header row, the type writes the voucher key, the date draws the
// number, and Cancel drops the row and gives the number back; Edit takes the
// voucher out of its ledgers (VoucherStore::takeForEdit) and Cancel puts it back.
//
// The report viewer reads the window's boxes while it is shown over it: the
// window answers for Text1(0), Text1(1), MyTrno and Rep_AutoTrnNo.
class FrmTransnew : public Form, public ReportOpener {
    Q_OBJECT
public:
    FrmTransnew(Connection &year, Connection &master, QWidget *parent = nullptr);
    // A window closed while adding drops its reservation.
    ~FrmTransnew() override;

    // What the window opens over it; tests put their own in place.
    static std::function<LocateChecks::Criteria(Connection &year, QWidget *parent)> showLocate;  // FrmTransLocate
    static std::function<void(const ReportOpener &opener, QWidget *parent)> showReport;  // RepForm
    // The quick ledger dialog; answers the code of the ledger it saved, empty when it was left unsaved.
    static std::function<QString(Connection &master, Connection &year, QWidget *parent)> showQuickLedger;  // LedMasOnLine

    // False when the year could not be read at opening (the operator was told);
    // the window then closes as soon as it is shown.
    bool loaded() const { return loaded_; }

    QString controlText(const QString &name) const override;

    // The locate dialog's criteria and the voucher handed to the viewer.
    QString TranType;
    QString DocType;
    QString TranNo;
    QString Rep_AutoTrnNo;

    // The voucher in hand.
    long long CurrentId = 0;
    QString CurrentKey;
    long long ShownId = 0;
    bool FieldChecks = true;
    QString EntryLetter;
    bool IsDebitHeader = true;
    QString HeaderStage;
    long PrevTrno = 0;
    Recordset HeaderRs;
    Recordset DocsRs;
    CellArray LineArray;

    // Controls.
    TextBox *Text1(int index) const { return text_.value(index); }
    MaskedDateBox *MaskEdBox1(int index) const { return index == 0 ? date_ : nullptr; }
    Label *Label20, *Label4, *Label7, *lblLedgerName, *Label9, *Label1, *Label2, *Label19, *DayName;
    NumericBox *MyTrno, *MyNumAmt;
    TabControl *SSTab1;
    LineGrid *TDB1, *TDB2;
    CommandButton *Command1, *Command2;
    CommandButton *BtnFirst, *BtnPrev, *BtnNext, *BtnLast;
    PictureButton *BtnRefresh;
    CommandButton *BtnAdd, *BtnEdit, *BtnSave, *BtnDelete, *BtnCancel, *BtnList, *btnView, *BtnPrint, *BtnExit;
    Frame *FrameNavigation, *Frame4, *Frame3, *Frame2;

    // The browsing operations.
    void firstClick();
    void previousClick();
    void nextClick();
    void lastClick();
    void findClick();
    void refreshClick();
    void viewClick();
    void printClick();
    // Esc while browsing: asks, and closes on Yes.
    void escapePressed();

    // The entry cycle's commands (Add reserves a header row, Cancel drops it or
    // puts an edited voucher back; each write one unit of work).
    void addClick();
    void cancelClick();
    // The header boxes left while adding, the focus going to `to`.
    void typeBoxLeft(QWidget *to);
    void bookBoxLeft(QWidget *to);
    void narrationBoxLeft(QWidget *to);
    // Doc_Type's last step without a book: the ledger box open and a tab stop.
    void openLedgerBoxWithoutBook();
    // Doc_Type's side for the line in hand, while adding.
    void applyLineSide(const VoucherShown &s);
    void ledgerBoxLeft(QWidget *to);
    // The keys of a header box and of the new-party frame's boxes: F10 the box's
    // lookup, Enter its check, Up the box before.
    void headerBoxKeyDown(int index, int &key);
    // Enter in a header box (0 type, 1 book, 2 ledger, 4 narration) or the new-party
    // frame's group box (11): the box's check or lookup, then the next box.
    void headerBoxEnter(int index);
    // The date box: its validate (false keeps the focus), its lost focus, and Enter.
    bool dateBoxValidate(QWidget *to);
    void dateBoxLeft(QWidget *to);
    void dateBoxEnter();
    void amountBoxLeft();
    // F10 in a header box or the new-party frame's group box: the box's lookup,
    // its pick put into the box.
    void Help_Proc(int index);
    // The number drawn for the voucher being added, if any.
    const VoucherCounters::Draw &numberDrawn() const { return draw_; }
    long long PrevCurrentId = 0;

    void saveClick();
    void editClick();
    void deleteClick();
    // The line grid's handlers.
    void gridGotFocus();
    void gridKeyDown(int &key, int shift);
    void gridKeyPress(int &key);
    bool lineAdjustmentsFit(const std::vector<DbValue> &line, int column);
    void gridAfterColUpdate(int column);
    void Calculate_total();
    void partyOkClick();
    void partyCancelClick();
    // The bill page left (its Save or Cancel): the header boxes open again, the
    // type, book and ledger of an edited voucher stay locked.
    void billPageLeft();
    // The grid's rows as the rules take them, and back onto the grid.
    VoucherLines::Rows gridRows() const;
    void setGridRows(const VoucherLines::Rows &rows);
    Frame *frameTransaction;
    Label *LblGrpAuto, *LblGrpDesc;
    CommandButton *Cmd_OK, *Cmd_Cancel;

    // The bill page (FrmTransnewBills.cpp): a line spread over the party's bills.
    CellArray BillArray;
    Label *BillTotal = nullptr;  // Label3, the page's total
    Label *ledgerHint_ = nullptr;  // the F10 hint beside the ledger box
    void openBillPage();
    void Initialize_Grid2();
    void Load_Bill_Grid(const BillAdjustments::Rows &rows);
    bool Chk_Bill_Grid();
    bool Chk_Valid_Bill_No(const QString &billNo, int row) const;
    void billSaveClick();
    void saveBillLine();
    void billCancelClick();
    void billGridKeyDown(int &key, int shift);
    void billGridKeyPress(int &key);
    void billGridAfterColUpdate(int column);
    BillAdjustments::Rows billRows() const;
    void setBillRows(const BillAdjustments::Rows &rows);
    bool billLineOpen() const { return billLineOpen_; }
    // Leaving the window while a line is open cancels the line first.
    void done(int result) override;

    // The window's procedures.
    void Db_Load();
    void Reload_Current_Voucher();
    void Fill_Entry();
    void Clear_Entry();
    void Initialize_Grid1();
    void Entry_NotAllow();
    void Entry_Allow();
    void Entry_Setting(const QString &type);
    void Entry_Buttons(const QString &mode);

protected:
    void showEvent(QShowEvent *event) override;

private:
    Connection &year_;
    Connection &master_;
    class Entry;
    friend class Entry;
    std::unique_ptr<Entry> entryDocument_;
    std::unique_ptr<EntryController> entry_;

    void buildControls();
    void buildEntryControls();
    void connectEntry();
    LedgerGroupBox::Box newPartyGroup() const;
    void ledgerLookup();
    void ledgerEnter();
    // The key press's look-up of a line's typed code: the name shown, an edited
    // line's clearing dropped; false when no ledger has the code.
    bool lineLedgerChecked(int row, const QString &code);
    void insertLine();
    void exciseSerial();
    // The voucher's save refused or failed: told once, the window keeps its mode.
    void tellFailure(const QString &message);
    void formLoad();
    void Layout_Grid1();
    void showOnControls(const VoucherShown &shown);
    VoucherShown shownOnControls() const;
    void applyBankColumns(bool shown);
    void browseFinish();
    void setPaging(bool firstPrevious, bool nextLast);
    void showVoucherFromHeader();
    // Shows the current header row; the count of keyed vouchers under the paging
    // buttons read afresh, or (a browsing step) the one read last.
    // With what a save answered of the voucher it stored, nothing is read.
    void showHeaderRow(bool freshCount, const VoucherLines::StoredShown *stored = nullptr);
    void tabClicked(int previousTab);
    // Runs a browsing step; a failed statement renews the header set on the voucher
    // in hand once and runs the step again, and a second failure is shown once.
    void runStep(const std::function<void()> &step);

    // The voucher of CurrentId read afresh into the boxes and grid (none: emptied).
    void showCurrent();
    // The buttons and boxes of browsing, after the voucher is shown.
    void browsingShown();
    // Ends the Add: the reserved row and its lock go, the number goes back.
    void dropReservation();
    // The reserved row removed, and with it the number it drew given back.
    void removeReservation();
    // The reservation not put back is let go: its lock freed where a session is
    // had, never taken back by a later one, for the next opening to clear away.
    void leaveReservation();
    // Cancel of an Add: what it wrote taken back (putBackAdd), done again on the
    // session made again after a cut where the reservation is still this
    // window's; throws the loss when the reservation is left for the window's
    // next opening to clear away.
    void abandonAdd();
    // After a cut met the put-back: done again where the reservation is still
    // this window's; false when it is not (left for the next opening).
    bool putBackAfterCut();
    // The bill adjustments the Add's bill page saved, the reserved row and the
    // number drawn, taken back in one unit of work; the row's lock with its commit.
    void putBackAdd();
    // The controller's document is the voucher the window shows, whatever moved it.
    void syncShown();
    // Save: the window's checks before the store is asked (false after the
    // operator was told), and the voucher as keyed handed to the store and shown
    // as stored (false: refused or failed, told, the entry kept).
    bool voucherAccepted();
    bool saveVoucher(bool adding);
    // Add: a row reserved and the boxes opened on a new voucher.
    bool proposeNewVoucher();
    // The Add given up for a voucher already stored (the book's voucher of the
    // day): what the Add wrote taken back, that voucher shown.
    void leaveAddFor(long long id);
    // The ledger's name and its balance to be, for the code in the ledger box.
    void showLedgerBalance();

    void buildBillPage(QWidget *billPage);
    BillAdjustments::Line billLine() const;
    long long billParty() const;
    bool billTypedSearch(int row);
    void closeBillPage();
    void leaveOpenBillPage();
    bool billLineOpen_ = false;
    int billLineRow_ = -1;
    // A line's Save whose commit a lost connection left not known: found gone in
    // at the next Save, the page closes as after a Save.
    PendingSave billPending_{&year_};

    VoucherCounters::Draw draw_;
    QString drawType_;
    QString drawBook_;
    QHash<int, TextBox *> text_;
    MaskedDateBox *date_;
    VoucherLines::Rows lines_;
    bool loaded_ = false;
    bool debitHeader_ = true;
    bool balanceShown_ = true;
    // The count reads every header of the year: the paging, Find and View steps
    // show the one read last, and the window's own Save moves it by the voucher
    // it added; opening, a refresh and the window's own cancels and deletes read
    // it again.
    std::optional<long long> keyedCount_;
};
