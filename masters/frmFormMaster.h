#pragma once

#include "masters/TaxFormWindow.h"
#include "reports/ReportOpener.h"

#include <QHash>

class ComboBox;

// The VAT tax form master: the tax forms of the VAT period (FormMast rows with
// ExciseFlg 1), each with up to three switched components (STax, Surcharge,
// Higher ES), their percents, display names and ledgers, and the total percent
// worked out as the percents are typed. Add, Edit, Delete and Print are behind
// the rights 1.2.9.1 to 1.2.9.4.
class frmFormMaster : public TaxFormWindow {
    Q_OBJECT
public:
    frmFormMaster(Connection &master, Connection &year, QWidget *parent = nullptr);

    // Shows the report viewer for the key in ReportName; a test puts its own in.
    static std::function<void(const ReportOpener &opener, QWidget *parent)> showReport;  // RepForm

    ComboBox *cbo(int index) const { return cbo_.value(index); }
    Label *Tot_Per = nullptr;

    // Works Total % out from the three percent boxes by the rule "Excise Y/N"
    // picks; with no entry chosen there nothing is worked out.
    void workOutTotal();
    // The Y/N switches, as applied when their box is left.
    void staxLeft();
    void surchargeLeft();
    void higherEsLeft();

protected:
    void setListColumns() override;
    bool entryAccepted() override;
    QString viewQuery() const override;
    QString accountQuery() const override;
    int accountBox(int k) const override { return 8 + k; }
    bool accountBoxShowsCode() const override { return true; }
    QString accountCaption(int k) const override;
    void proposeNew() override;
    void print() override;

private:
    ComboBox *addSwitch(int index, const QString &column);
    void choose(int box, bool yes);
    bool isNo(int box) const;
    void emptyAndDisable(int box);

    Connection &master_;  // the forms list is printed with both databases at hand
    QHash<int, ComboBox *> cbo_;
};
