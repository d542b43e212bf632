#pragma once

#include "platform/controls/CellArray.h"
#include "platform/controls/Form.h"

#include <QString>

class CommandButton;
class Connection;
class LineGrid;
class QFrame;

// The bill-series pick list that the sales windows and the unregistered-dealer
// purchase window show when they start a new bill: the series of the open year,
// newest code first. The operator picks one with Enter or a double-click, or
// cancels; the chosen code comes back in SelBillSr (empty after a cancel or when
// the year has no series). With one series it is taken without asking. The series
// are read on the year connection the window is given.
class BillSrHelp : public Form {
    Q_OBJECT
public:
    explicit BillSrHelp(Connection &year, QWidget *parent = nullptr);
    ~BillSrHelp() override;

    // Shows the list modally (or answers at once) and returns when it has closed.
    static void showModal(Connection &year, QWidget *parent = nullptr);

    static QString seriesQuery() { return QStringLiteral("select * from Billsrno order by SrNo DESC"); }

    // Reads the series on the year's connection: column 0 the code, column 1
    // the last number used. False when the query failed (the operator has been told).
    bool loadRows();
    // On first showing: one series is the answer, none is told and ends the pick.
    void activate();
    void pick();    // Enter in the list, or a double-click
    void cancel();  // Cancel, or Escape anywhere

    const CellArray &rows() const { return rows_; }

protected:
    void reject() override;

private:
    void finish(const QString &series, int result);

    Connection &year_;
    QFrame *Shape1 = nullptr;
    LineGrid *TDBGrid1 = nullptr;
    CommandButton *Command1 = nullptr;
    CellArray rows_;
    bool loaded_ = false;
    bool closing_ = false;
};
