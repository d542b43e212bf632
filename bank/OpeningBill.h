#pragma once

#include "bank/OpeningEntryWindow.h"

// "Opening Bill Entry": a party's outstanding bills brought forward into the year,
// opening rows of A_Mast that the bill-wise adjustment and the outstanding
// registers take up like any other bill. Exit compares the bills' total with the
// party's opening balance and warns of a difference.
class OpeningBill : public OpeningEntryWindow {
    Q_OBJECT
public:
    OpeningBill(Connection &year, Connection &master, QWidget *parent = nullptr);

    enum Column {
        ColKey = 0, ColDate = 1, ColBillNo = 2, ColAmount = 3, ColPurchase = 4, ColParty = 5, ColReceived = 6,
        ColOpFlag = 7, ColCreditDays = 8, ColEditing = 9
    };

protected:
    std::optional<OpeningRules::Ledger> findOwner(const QString &code) override;
    void ownerNotFound() override;
    QString ownerLookupQuery() const override;
    QString openingText(const OpeningRules::Ledger &owner) const override;
    QString totalText() const override;
    OpeningRows::Row newRowColumns() const override;
    void checkCell(int column, bool &cancel) override;
    bool mayDelete() override;
    void afterLeaving() override;

private:
    Decimal receivedOfCurrent() const;
};
