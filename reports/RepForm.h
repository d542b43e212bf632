#pragma once

#include <functional>

#include <QDialog>

class QFrame;
class QPushButton;
class ReportOpener;
class ReportRegistry;
class ReportViewer;
class WorkTableLock;

// The report viewer window: every report, register, return and document print
// is shown here. The opener fills the report contract (ReportName and the rest),
// may set things on the designer, and calls showReport; the window binds the key
// while it loads, and the opener goes on when it closes. The window takes its key
// from ReportName when it is made and works on that alone, so a window opened
// from it that sets the contract again leaves this one's report as it was.
class RepForm : public QDialog {
    Q_OBJECT
public:
    // The opener is read while the window loads: it must outlive the window.
    RepForm(const ReportOpener &opener, ReportRegistry &registry, QWidget *parent = nullptr);
    RepForm(const ReportOpener &&, ReportRegistry &, QWidget * = nullptr) = delete;
    ~RepForm() override;

    // Loads the window for the key ReportName held when it was made: hourglass and zoom 1 while the
    // key is bound and the report read, then the default pointer and zoom 120.
    // False when there is nothing to show: no binding knows the key, or binding
    // failed; the operator has then been told why.
    bool load();

    // What an opener's View or Print button calls: loads the window and shows it
    // maximised and modal, unless there is nothing to show.
    static void showReport(const ReportOpener &opener, QWidget *parent = nullptr);
    // The same for a report read from shared work tables: composed runs once the
    // window has read them (loaded or not), before the viewer waits for the
    // operator, so the caller frees its work-table lock there. True when shown.
    static bool showReport(const ReportOpener &opener, QWidget *parent,
                           const std::function<void(bool loaded)> &composed);
    // The same, freeing the caller's work-table lock (none: nothing) once the
    // report has read the tables.
    static bool showReportFreeing(const ReportOpener &opener, QWidget *parent, WorkTableLock *lock);

    ReportViewer *viewer() const { return CRViewer91; }

protected:
    void resizeEvent(QResizeEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void Command1_Click();
    void cmdOriginal_Click();

    const ReportOpener &opener_;
    ReportRegistry &registry_;
    const QString reportName_;
    ReportViewer *CRViewer91;
    QFrame *Frame1;
    QPushButton *CmdFirst;
    QPushButton *CmdPrev;
    QPushButton *CmdExit;
    QPushButton *CmdNext;
    QPushButton *CmdLast;
    QFrame *FrameInvoice;
    QPushButton *cmdOriginal;
    QPushButton *Command1;
};
