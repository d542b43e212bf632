#pragma once

#include "masters/TaxFormWindow.h"

// The GST rate master: the GST slabs of the open year (FormMast rows with
// ExciseFlg 0), each with its CGST, SGST, IGST and cess percents, the ledger of
// group 18 that receives each tax, and their display names. Opened from the menu
// without a right or gate; Print has no action here.
class frmFormMasterNew : public TaxFormWindow {
    Q_OBJECT
public:
    explicit frmFormMasterNew(Connection &year, QWidget *parent = nullptr);

    // Enter in the CGST and SGST boxes: the proposals of the next boxes.
    void cgstEnter();
    void sgstEnter();

protected:
    void setListColumns() override;
    bool entryAccepted() override;
    QString viewQuery() const override;
    QString accountQuery() const override;
    int accountBox(int k) const override;
    bool accountBoxShowsCode() const override { return false; }
    QString accountCaption(int k) const override;
};
