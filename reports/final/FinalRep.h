#pragma once

#include "platform/Decimal.h"
#include "platform/controls/Form.h"
#include "reports/ReportOpener.h"
#include "reports/final/FinalStatementBuilder.h"

#include <functional>

class Connection;
class CheckBox;
class CommandButton;
class Frame;
class Label;
class OptionButton;

// The final accounts dialog: the opening and closing trial balances ("Trial",
// "ClosingSimple") mark the groups to print and hand the key to the viewer; the
// trading account ("TradSim"), the profit and loss account ("P&LSim") and the
// balance sheet ("BalSim") rebuild the statement work tables through the
// statement builder and show them. The profit and loss account and the balance
// sheet each first work out what they stand on, the trading account's result and
// then the profit and loss result with its closing journals (ProfitLossRun), so
// the order they are viewed in does not matter. The mode is
// ReportPurpose as the menu entry set it. The viewer reads Cr_Amt, Db_Amt and
// Check1 of the balance sheet through controlText while the dialog stays open.
class FinalRep : public Form, public ReportOpener {
    Q_OBJECT
public:
    FinalRep(Connection &master, Connection &year, QWidget *parent = nullptr);

    // What the dialog opens over itself; tests put their own in place.
    // Loads the viewer for ReportName, calls composed() once its report is read
    // (loaded or not), then shows it modally. False when there was nothing to show.
    static std::function<bool(const ReportOpener &opener, QWidget *parent, const std::function<void(bool loaded)> &composed)> showReport;

    QString controlText(const QString &name) const override;

    void Command1_Click();
    void BtnExit_Click();

    Label *lblCaption, *Label1, *Label4;
    Frame *FrameCategory;
    OptionButton *optall, *optselected;
    CheckBox *Check1;
    CommandButton *Command1, *BtnExit;

    Decimal Cr_Amt;
    Decimal Db_Amt;
    bool IsFirm = false;
    // The narration of the profit and loss journal, as the last statement left it.
    QString WorkSql2;
    const QString &purpose() const { return purpose_; }
    const FinalStatementBuilder &builder() const { return builder_; }

private:
    Connection &master_;
    Connection &year_;

    void viewTrialBalance();
    void viewStatement();

    QString purpose_;
    FinalStatementBuilder builder_;
};
