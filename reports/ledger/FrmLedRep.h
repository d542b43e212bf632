#pragma once

#include "reports/ledger/LedRepRules.h"
#include "platform/controls/Form.h"
#include "reports/ReportOpener.h"

#include <QDate>
#include <functional>
#include <memory>

class Connection;
class CheckBox;
class CommandButton;
class DatePicker;
class Frame;
class Label;
class LedgerPostingEngine;
class OptionButton;
class TextBox;
class WorkTableLock;

// The ledger report dialog: the period, the groups and ledgers and the print
// options of the general, summary and month-wise ledgers, the interest report, the
// bank and cash books, the daily books and the journal. View marks the choice with
// the workstation's mark, has the posting engine refill the work tables and shows
// the report; the dialog stays open for the next View.
class FrmLedRep : public Form, public ReportOpener {
    Q_OBJECT
public:
    FrmLedRep(Connection &master, Connection &year, QWidget *parent = nullptr);
    ~FrmLedRep() override;

    // The menu entries' opener: the dialog for ReportPurpose, modal.
    static void showModal(Connection &master, Connection &year);

    // Loads the viewer, frees the work-table lock once the report is composed, then
    // shows it (tests replace it).
    static std::function<void(const ReportOpener &opener, QWidget *parent, WorkTableLock *lock)> showReport;
    // What showReport does unless replaced: the viewer loaded, the lock freed, the viewer shown.
    static void showReportInViewer(const ReportOpener &opener, QWidget *parent, WorkTableLock *lock);

    // View, as its button: false when it stopped (a check, a cancelled lookup, a failure).
    bool CmdView_Click();
    void LedAll_Click();
    void LedSel_Click();

    QString controlText(const QString &name) const override;
    QDate controlDate(const QString &name) const override;

    // The public dates View sets for the posting engine.
    QString MStLedDt, MEdLedDt;
    QDate DSTLedDt, DEdLEddt;

    const LedRepRules::Mode &mode() const { return mode_; }

    Label *lblCaption;
    Frame *Frame1, *Frame4, *Frame5, *Frame6, *frameIntCalc;
    Label *Label5, *Label6;
    DatePicker *DTPicker1, *DTPicker2, *DTPicker3, *DTPicker4;
    OptionButton *LedAll, *LedSel, *CatAll, *CatSel;
    CheckBox *PrnClosing, *PrnOpening, *PrnMonth, *chkNextPage, *PrintJV;
    TextBox *txt(int i) const { return txt_[i]; }
    CommandButton *CmdView, *BtnExit;

private:
    Connection &master_;
    Connection &year_;

    bool viewLedgers();
    bool viewJournal();
    bool runLookup(const QString &kind);
    TextBox *txt_[3];
    LedRepRules::Mode mode_;
    std::unique_ptr<LedgerPostingEngine> engine_;
};
