#pragma once

#include "platform/controls/Form.h"
#include "reports/ReportOpener.h"

#include <QDate>
#include <functional>
#include <memory>

class Connection;
class CommandButton;
class DatePicker;
class Frame;
class Label;
class LedgerPostingEngine;
class WorkTableLock;

// The trading report dialog: the frame of controls of the report key in
// ReportPurpose, its period preset to the open year; View prepares the report and
// shows it, and the dialog stays open for the next View. This version builds the
// daily account book ("Rojmel"): View marks every ledger, has the posting engine
// rebuild the day book's work tables for the period and shows the book.
class FrmReport : public Form, public ReportOpener {
    Q_OBJECT
public:
    FrmReport(Connection &master, Connection &year, QWidget *parent = nullptr);
    ~FrmReport() override;

    // The menu entries' opener: the dialog for ReportPurpose, modal.
    static void showModal(Connection &master, Connection &year);
    // True for the keys whose report is in this version.
    static bool keyBuilt(const QString &reportPurpose);

    // Loads the viewer, frees the work-table lock once the report is composed, then
    // shows it (tests replace it).
    static std::function<void(const ReportOpener &opener, QWidget *parent, WorkTableLock *lock)> showReport;

    // View, as its button: false when it stopped (a failure, told to the operator).
    bool CmdView_Click();
    // Exit: ReportPurpose emptied, the dialog closed. Esc closes and keeps it.
    void CmdExit_Click();

    QString controlText(const QString &name) const override;
    QDate controlDate(const QString &name) const override;

    // The day book's period as View hands it to the posting engine.
    QDate DSTLedDt, DEdLEddt;

    Label *lblCaption;
    Frame *FrameRojmel;
    DatePicker *DTPicker7, *DTPicker8;
    CommandButton *CmdView, *CmdExit, *cmdEXCEL;

private:
    Connection &master_;
    Connection &year_;

    bool viewDayBook();
    std::unique_ptr<LedgerPostingEngine> engine_;
};
