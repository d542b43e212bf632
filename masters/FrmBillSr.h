#pragma once

#include "platform/controls/Form.h"
#include "reports/ReportOpener.h"

#include <QHash>
#include <functional>

class CommandButton;
class Label;
class TextBox;

// "Bill Series Entry": the bill series of the open year (billsrno), each with its
// account and party ledgers and the number of its last invoice, added (a row
// reserved at once), edited under the row lock, deleted unless an invoice carries
// it, paged by id, looked up and printed. The menu entry holds the window's form
// lock, so one workstation at a time works here; the rules are BillSeries'.
class FrmBillSr : public Form, public ReportOpener {
    Q_OBJECT
public:
    explicit FrmBillSr(QWidget *parent = nullptr);

    // What the window opens over it; tests put their own in place.
    static std::function<void(const ReportOpener &opener, QWidget *parent)> showReport;  // RepForm

    QString controlText(const QString &name) const override;

    long CurrentId = 0;
    TextBox *Text1(int index) const { return text_.value(index); }
    Label *Label4, *lblLastNo;
    CommandButton *BtnAdd, *BtnEdit, *BtnDelete, *BtnSave, *BtnCancel, *BtnView, *BtnList, *BtnExit;
    CommandButton *BtnFirst, *BtnPrev, *BtnNext, *BtnLast;

    void addClick();
    void editClick();
    void saveClick();
    void cancelClick();
    void deleteClick();
    void viewClick();
    void printClick();
    void firstClick();
    void previousClick();
    void nextClick();
    void lastClick();

    // The check of a box (0 series, 1 account, 2 party) on Enter and on leaving
    // towards `to`; false keeps the focus there.
    bool Chk_Field_Condition(int index, QWidget *to);
    // F10 in the account (1) or party (2) box.
    void ledgerLookup(int index);

private:
    void Fill_Entry(long id);
    void Clear_Entry();
    void setBoxes(bool enabled);
    // Browse buttons; `shown` says whether a series is on screen.
    void browseButtons(bool shown);
    void changeButtons();
    void refuse(int index, const QString &message);
    void report(const std::exception &e);

    QHash<int, TextBox *> text_;
    QString shownLastNo_;  // box 3 as Edit found it: LastNo is written only when changed
    bool checks_ = true;
};
