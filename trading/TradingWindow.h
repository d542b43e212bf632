#pragma once

#include "common/EntryController.h"
#include "common/LineGrids.h"
#include "common/RecordCount.h"
#include "platform/controls/CellArray.h"
#include "platform/controls/Form.h"
#include "trading/TradingKind.h"
#include "trading/TradingLine.h"

#include <QHash>
#include <functional>
#include <memory>
#include <optional>
#include <utility>

class ComboBox;
class Connection;
class CommandButton;
class Frame;
class Label;
class LineGrid;
class MaskedDateBox;
class TextBox;
class TradingGridEvents;
class TradingHeader;
struct TradingDocument;
namespace SetPosting {
struct Document;
}

// The window every trading document is keyed in, built from its kind: the
// header frame Frame4 from the kind's header table, the item grid TDB1 over
// LineArray, the footer femTax with the other-tax slots and the totals, the
// buttons and the navigation frame.
//
// It opens on the newest document of its kind (by Autotrno) with the count of
// them, pages them and lists them (View), and closes on Esc or Exit unless a
// document is being entered. Add, Edit, Save, Cancel and Delete run the entry
// cycle every document window shares (EntryController): Save hands TradingStore
// the document keyed, its header's columns and its lines as data, and shows the
// document as the store answers it stored.
class TradingWindow : public Form {
    Q_OBJECT
public:
    // The documents are those of the year whose connection the window is given; its
    // quick ledger frame finds the groups on the master database's.
    TradingWindow(const TradingKind &kind, Connection &year, Connection &master, QWidget *parent = nullptr);
    ~TradingWindow() override;

    // Shows the window of that name ("frmInvoiceGST") modally over the main window.
    static void showModal(const QString &window, Connection &year, Connection &master);
    // The kind of a window name; nullptr for a name no kind has.
    static const TradingKind *kindOf(const QString &window);
    // Shows the bill-series pick list of Add (BillSrHelp) over the year's series; it
    // leaves SelBillSr.
    static std::function<void(Connection &year, QWidget *)> &seriesPick();

    const TradingKind &kind() const { return kind_; }
    // The connections the window was given, for its header, grid events and prints.
    Connection &yearConnection() const { return year_; }
    Connection &masterConnection() const { return master_; }
    // The header's keys, lookups, checks and quick ledger frame.
    TradingHeader *header() const { return header_; }

    // The window variables.
    long CurAutotrno = 0;
    long PrevAutotrno = 0;
    bool AddMode = false;
    bool EditMode = false;
    CellArray LineArray;
    LineGrids::RemovedLines DeletedLineIds;

    // The controls, by their names.
    TextBox *txt(int index) const { return txt_.value(index); }
    MaskedDateBox *MSK(int index) const { return msk_.value(index); }
    ComboBox *combo(const QString &name) const { return combos_.value(name); }
    Label *label(const QString &name) const { return labels_.value(name); }
    LineGrid *TDB1 = nullptr;
    // The item lines' cell events, keys and arithmetic while a document is entered.
    TradingGridEvents *GridEvents = nullptr;
    Frame *Frame4 = nullptr;
    Frame *femTax = nullptr;
    Label *LblREcNo = nullptr;
    CommandButton *CmdAdd = nullptr, *CmdEdit = nullptr, *CmdDelete = nullptr, *CmdSave = nullptr,
                  *CmdCancel = nullptr, *CmdView = nullptr, *CmdPrint = nullptr, *CmdPrint1 = nullptr,
                  *cmdPrint2 = nullptr, *CmdExit = nullptr;
    CommandButton *CmdFirst = nullptr, *CmdPrev = nullptr, *CmdNext = nullptr, *CmdLast = nullptr;

    // The grid's columns as the kind gives them, and a new empty LineArray.
    void Init_Item_Grid();
    // The footer from the lines on screen, into the total labels.
    void Calc_Gross_Total();
    void Calc_Tax_Totals();
    void Calc_Net_Amount();
    // "Please Select Bill Type" when no GST type is chosen.
    bool Chk_Bill_Type();

    // The buttons' work.
    void addClick();
    void firstClick();
    void previousClick();
    void nextClick();
    void lastClick();
    void viewClick();
    // Add of a prefix-numbered document (no series pick): the kind's defaults;
    // false when they could not be read (told).
    bool addFromDefaults();
    void editClick();
    void saveClick();
    void cancelClick();
    void deleteClick();

    // The document as keyed, as data: what Save hands the store (a code choice
    // whose text names an entry takes that entry first).
    TradingDocument keyedDocument(bool adding);

private:
    class Entry;
    friend class Entry;
    void buildControls();
    void buildHeader();
    void buildFooter();
    void buildVoucherTaxFooter();
    QList<TradingLine> linesShown() const;
    void voucherTaxFooter();
    // The GST rate (FormMast id) of a voucher taxed as a whole; 0 when none is chosen.
    long voucherRate() const;
    void wireEvents();
    void formLoad();
    QString filter() const;
    // Show_Record, the lines and the footer of CurAutotrno; false when the header
    // could not be read (reported, the window as it was).
    bool showInvoice();
    void fillLines();
    void refreshCount();
    // The same, a failed read thrown.
    void readCount();
    // The count shown after this window saved a document, new (added) or edited.
    void countSaved(bool added);
    void setBrowsing();
    void setEmpty();
    void page(int direction);
    long newestInvoice();
    // The document as the store answers it stored, shown without reading it back.
    void showSaved(const SetPosting::Document &stored);
    void setPrints(bool on);
    void footer();

    const TradingKind &kind_;
    Connection &year_;
    Connection &master_;
    QHash<int, TextBox *> txt_;
    QHash<int, MaskedDateBox *> msk_;
    QHash<QString, ComboBox *> combos_;
    QHash<QString, Label *> labels_;
    Frame *Frame2 = nullptr;
    Frame *FrameNavigation = nullptr;
    TradingHeader *header_ = nullptr;
    RecordCount recordCount_;
    // The GST rate last read for a voucher's footer, with its FormMast id.
    std::optional<std::pair<long, TaxRates>> voucherRates_;
    std::unique_ptr<Entry> entryDocument_;
    std::unique_ptr<EntryController> entry_;
};
