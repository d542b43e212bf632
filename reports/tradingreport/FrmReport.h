#pragma once

#include "platform/controls/Form.h"
#include "reports/ReportOpener.h"

#include <QDate>
#include <functional>
#include <memory>
#include <optional>

class Connection;
class CommandButton;
class DatePicker;
class Frame;
class Hourglass;
class Label;
class LedgerPostingEngine;
class OptionButton;
class WorkTableLock;
struct ExportSite;

// The trading report dialog: the frame of controls of the report key in
// ReportPurpose (and RepSub), its period preset to the open year; View prepares
// the report and shows it, and the dialog stays open for the next View. View is
// built for the GST reports, the bill registers, the party-wise monthly analysis,
// the party-wise and item-wise purchase and sale reports, the form-wise registers,
// the daily account book, the stock detail and summary, Form 201 C and the
// depreciation report; for the other keys it says so.
class FrmReport : public Form, public ReportOpener {
    Q_OBJECT
public:
    FrmReport(Connection &master, Connection &year, QWidget *parent = nullptr);
    ~FrmReport() override;

    // The menu entries' opener: the dialog for ReportPurpose, modal.
    static void showModal(Connection &master, Connection &year);

    // Loads the viewer, frees the work-table lock (if any) once the report is
    // composed, then shows it (tests replace it).
    static std::function<void(const ReportOpener &opener, QWidget *parent, WorkTableLock *lock)> showReport;

    // View, as its button: false when it stopped (a cancelled lookup, a failure told
    // to the operator).
    bool CmdView_Click();
    // EXCEL, as its button: the key's workbook, its rows marked as View marks them.
    // True when a file was written.
    bool cmdEXCEL_Click();
    // Exit: ReportPurpose emptied, the dialog closed. Esc closes and keeps it.
    void CmdExit_Click();

    QString controlText(const QString &name) const override;
    QDate controlDate(const QString &name) const override;

    // The work tables View rebuilds, for the dialog's choice (the items already
    // marked): the stock detail and summary over DTPicker5 to DTPicker6 at the
    // valuation of Frame2, the depreciation of the open year. False when another
    // workstation kept the table (the operator told); DbError when a statement fails.
    bool jItemDetail();
    bool jItemSummary();
    bool jDeprecition();

    // The day book's period as View hands it to the posting engine.
    QDate DSTLedDt, DEdLEddt;

    Label *lblCaption;
    Frame *FrameGST, *frmPurReg, *FramePurSale, *frameForm, *Frame1, *FrameItemStock, *Frame2, *FrameRojmel, *FrameDepri;
    DatePicker *DTPicker1, *DTPicker2, *DTPicker3, *DTPicker4, *DTPicker5, *DTPicker6, *DTPicker7, *DTPicker8,
        *DTPicker9, *DTPicker10, *DTPicker51, *DTPicker52;
    OptionButton *OptB2B, *OptB2CDetail, *OptGST1, *HSNSale, *HSNPur, *OptGSTR3b3_1, *OptGSTR3b3_2, *OptGSTR2,
        *OptPurchase1, *OptSale1, *Opt4AB, *Opt4C, *Opt4Summ;
    OptionButton *OptPartyAll, *OptPartySel, *OptPurAll, *OptPurSel;
    OptionButton *OptAll, *OptRetail, *OptTaxable, *OptDetail, *OptSummary;
    OptionButton *OptItemGrpAll, *OptItemGrpSel, *OptAverage, *optLastPurchase, *optOpRate;
    Label *LblPartyCaption;
    CommandButton *CmdView, *CmdExit, *cmdEXCEL;

private:
    Connection &master_;
    Connection &year_;

    void build();
    void load();
    bool viewDayBook();
    bool viewRegister();
    bool viewMonthly();
    bool viewFormRegister();
    bool viewStock();
    bool viewDepreciation();
    bool viewPurSale();
    bool viewGst();
    // EXCEL's branches: each marks or asks for its rows, prepares WorkSql (the
    // form-wise registers also WorkSql2 and RepPeriod) and calls its workbook.
    bool exportGst();
    bool exportRegister();
    bool exportFormwiseRegister();
    bool exportForm201C();
    // The GSTR-1, GSTR-2 and HSN sale workbooks of the GST frame's period.
    bool Export_Gstr1_To_Excel();
    bool Export_Gstr2_To_Excel();
    bool Export_Hsn_Sale_To_Excel();
    // Form 201 A or B of the marked tax forms (WorkSql and WorkSql2 prepared), and
    // Form 201 C of the summary just refilled under the lock, which it frees once
    // the rows are read.
    bool Export_Formwise_Register_To_Excel();
    bool Export_Form201C_To_Excel(WorkTableLock &summary);
    // The GSTR-4 workbook and its annual summary, from the queries in WorkSql.
    bool Export_Gstr4_To_Excel();
    bool Export_Gstr4_Summary_To_Excel();
    ExportSite exportSite();
    // Asks for the rows of a multi-select kind: false when the operator cancelled.
    bool chooseRows(const QString &kind, const QString &query = QString());
    // The end of every View: the arrow back, the key to the viewer.
    void showKey(const QString &key, WorkTableLock *lock = nullptr);

    std::unique_ptr<LedgerPostingEngine> engine_;
    std::unique_ptr<Hourglass> busy_;
};
