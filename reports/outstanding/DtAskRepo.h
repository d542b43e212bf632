#pragma once

#include "platform/controls/Form.h"
#include "reports/ReportOpener.h"
#include "reports/outstanding/DtAskRepoRules.h"

#include <QDate>
#include <functional>

class Connection;
class CheckBox;
class CommandButton;
class DatePicker;
class Frame;
class Label;
class OptionButton;
class TextBox;
class WorkTableLock;

// The outstanding and ageing report dialog: the parties (all of the report's side
// or those picked), the as-on date, the register's layout (detail, only pending,
// summary, monthly summary, the pending letter) and for the ageing report the four
// day slabs. View marks the parties with the workstation's mark, builds the
// register in the work table Ledger under its lock and shows the report; the
// dialog stays open for the next View, and the viewer reads its title, slabs and
// as-on date while it shows.
class DtAskRepo : public Form, public ReportOpener {
    Q_OBJECT
public:
    DtAskRepo(Connection &master, Connection &year, QWidget *parent = nullptr);
    ~DtAskRepo() override;

    // The menu entries' opener: the dialog for ReportPurpose, modal.
    static void showModal(Connection &master, Connection &year);

    // Loads the viewer, frees the work-table lock once the report is composed, then
    // shows it (RepForm::showReportFreeing; tests replace it).
    static std::function<void(const ReportOpener &opener, QWidget *parent, WorkTableLock *lock)> showReport;

    // View, as its button: false when it stopped (a cancelled lookup, a failure).
    bool CmdView_Click();
    void CmdExit_Click();
    void Command1_Click();

    QString controlText(const QString &name) const override;
    QDate controlDate(const QString &name) const override;

    // What the dialog leaves for the viewer and the other report dialog; they keep
    // their values from one opening of the dialog to the next.
    static QString Str1, reptype, TDate;
    static DtAskRepoRules::SlabBoxes slabMembers;  // Fs1, Ts1, Fs2, Ts2 ... Ts4
    static int Above;
    static int flgExit;

    QString PartyKind;
    const DtAskRepoRules::Mode &mode() const { return mode_; }

    Label *lblCaption, *Label4, *Label30;
    Frame *Frame2, *Frame13, *Frame23, *Frame24;
    OptionButton *Option6, *Option7, *Option3, *Option4;
    OptionButton *optlocal, *optExport, *OptBoth, *OptOld, *optJobType;
    OptionButton *Option17, *Option16, *Option24, *Option18;
    DatePicker *DTPicker3;
    CheckBox *Check1, *Check2, *Sum, *Check3;
    CommandButton *Command1, *CmdView, *CmdExit;
    TextBox *Text1(int i) const { return text1_[size_t(i)]; }

private:
    void Text1_Validate(int index, bool &cancel);
    bool view();
    void setAgeingLayout(bool detail);

    Connection &master_;
    Connection &year_;
    DtAskRepoRules::Mode mode_;
    std::array<TextBox *, 8> text1_{};
};
