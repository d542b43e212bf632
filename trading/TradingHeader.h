#pragma once

#include <QColor>
#include <QObject>
#include <QString>

class FrameSaleDtl;
class Label;
class MaskedDateBox;
class TextBox;
class TradingWindow;
struct TradingHeaderKeys;

// The keys and checks of a trading window's header and footer boxes (the `txt`
// array), driven by the window's kind: Enter moves on as Tab does, after the
// number box's test or a code resolved into its ledger; F10 opens the ledger,
// party or other-tax lookup; a box left is checked (codes, numbers, the party
// bill, an other-tax percentage into its amount) and the footer brought up to
// date; an unknown ledger code offers the quick ledger frame FrameSaleDtl.
//
// The window owns one and calls nothing of it: the header connects itself to the
// window's boxes and keys when it is made.
class TradingHeader : public QObject {
    Q_OBJECT
public:
    explicit TradingHeader(TradingWindow &window);

    // The quick ledger frame over the header.
    FrameSaleDtl *frameSaleDtl = nullptr;
    // The party's closing balance beside the party box, where the kind shows it.
    Label *PartyCLBal = nullptr;

    // The handlers of the `txt` array, by box index.
    void txt_KeyDown(int index, int &key, int shift = 0);
    void txt_KeyPress(int index, int &ascii);
    void txt_Change(int index);
    void txt_GotFocus(int index);
    void txt_LostFocus(int index);
    void txt_Validate(int index, bool &cancel);

    // The check of a date box when it is left: the document's date is required and
    // within the year; the party's bill date may be empty or of any year.
    bool checkDate(MaskedDateBox *box);

    // Whether the frame is open over the header.
    bool quickFrameOpen() const;

private:
    const TradingHeaderKeys &keys() const;
    bool isOtherTaxName(int index) const;
    void moveOn();
    // The three ledger code boxes, each with its id and name labels.
    enum class Trio { Account, Party, Consignee };
    void ledgerLookup(bool party) { ledgerLookup(party ? Trio::Party : Trio::Account); }
    void ledgerLookup(Trio trio);
    bool cashSale() const;
    void resolveConsignee();
    void otherTaxLookup(int index);
    // F10 in the GST rate box, or Enter: the rate found by its name (moving on),
    // else the rates' list; a rate found or picked works the voucher's GST out.
    void gstRate(bool enter);
    static QColor focusColour(const TradingHeaderKeys &keys);
    void resolveAccount();
    void resolveParty();
    void askNewLedger(bool forAccount);
    void openQuickFrame(bool forAccount);
    void setPartsEnabled(bool on);
    void quickCreated(bool forAccount, long id, const QString &name);
    void quickCancelled(bool forAccount);
    bool validateCode(int index);
    bool validateNumber(int index);
    Label *label(const char *name) const;

    TradingWindow &w_;
};
