#pragma once

#include "masters/RecordWindow.h"
#include "reports/ReportOpener.h"

#include <QHash>
#include <functional>

class CommandButton;
class Connection;
class Label;
class TextBox;

// "Bill Series Entry": the bill series of the open year (billsrno), each with its
// account and party ledgers and the number of its last invoice, added (a row
// reserved at once), edited under the row lock, deleted unless an invoice carries
// it, paged by id, looked up and printed. The menu entry holds the window's form
// lock, so one workstation at a time works here; the rules are BillSeries'.
class FrmBillSr : public RecordWindow, public ReportOpener {
    Q_OBJECT
public:
    FrmBillSr(Connection &master, Connection &year, QWidget *parent = nullptr);

    // What the window opens over it; tests put their own in place.
    static std::function<void(const ReportOpener &opener, QWidget *parent)> showReport;  // RepForm

    QString controlText(const QString &name) const override;

    TextBox *Text1(int index) const { return text_.value(index); }
    Label *Label4, *lblLastNo;
    CommandButton *BtnAdd, *BtnEdit, *BtnDelete, *BtnSave, *BtnCancel, *BtnView, *BtnList, *BtnExit;
    CommandButton *BtnFirst, *BtnPrev, *BtnNext, *BtnLast;

    // A box's check (Chk_Field_Condition, which throws a lost connection) as the
    // box is left by Enter or by the focus moving on.
    bool boxLeft(int index, QWidget *to);
    // The check of a box (0 series, 1 account, 2 party) on Enter and on leaving
    // towards `to`; false keeps the focus there.
    bool Chk_Field_Condition(int index, QWidget *to);
    // F10 in the account (1) or party (2) box.
    void ledgerLookup(int index);

protected:
    long firstShown() override;
    void showRecord(long &id) override;
    std::optional<long> moveTo(Move move) override;
    long newRecordId() override;
    void addCancelled(long id) override;
    void proposeNew() override;
    void editBegun() override;
    bool entryAccepted() override;
    Written writeRecord(bool adding) override;
    bool mayDelete(long id) override;
    bool removeRecord(long id) override;
    long shownAfterDelete(long deleted) override;
    std::optional<long> pickToView() override;
    void showPlace(After after) override;
    void print() override;

private:
    void Fill_Entry(long id);
    void Clear_Entry();
    void refuse(int index, const QString &message);

    QHash<int, TextBox *> text_;
    QString shownLastNo_;  // box 3 as Edit found it: LastNo is written only when changed
    bool checks_ = true;
};
