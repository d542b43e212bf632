#pragma once

#include "bank/OpeningEntryWindow.h"

// "Uncleared Bank Receipt / Withdrawal Entry": a bank's items that the books had
// before the year began and the bank's statement had not yet passed, receipts not
// yet credited ("BR") and withdrawals not yet debited ("BP"), as opening rows of
// R_Mast that the bank reconciliation clears. An item the reconciliation cleared
// is no longer changed or deleted here.
class OpUnBnkEntry : public OpeningEntryWindow {
    Q_OBJECT
public:
    OpUnBnkEntry(Connection &year, Connection &master, QWidget *parent = nullptr);

    enum Column {
        ColKey = 0, ColDate = 1, ColTrNo = 2, ColAmount = 3, ColType = 4, ColPartyCode = 5, ColPartyName = 6,
        ColRemark = 7, ColBank = 8, ColBankFlg = 9, ColBanktoBank = 10, ColBanktoFlg = 11, ColOpFlag = 12, ColEditing = 13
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
    void gridKeyDown(int &keyCode, int shift) override;
    void gridKeyPress(int &keyAscii) override;
    void rowsShown() override;

private:
    bool currentRowOpen() const;
    // Takes a party into the current row's party columns: false, after the
    // message, for one that is no ledger of the year other than the bank, or hidden.
    bool acceptParty(const QString &typed, bool &cancel);
    void pickParty();
    void addPartyEntry(const OpeningRules::Ledger &party);
};
