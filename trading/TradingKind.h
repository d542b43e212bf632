#pragma once

#include "platform/Decimal.h"
#include "trading/RoleMap.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

class Connection;
struct TradingLine;
struct TaxRates;

// One column of a trading window's item grid: its caption (empty for a hidden
// column), its binding text (a line column, or a lookup definition joined by "»"),
// width in twips (0 for the grid's default), number format, and flags.
struct ItemColumn {
    QString caption;
    QString binding;
    int width = 0;
    QString format;
    bool rightAligned = false;  // the numeric columns, which take only digits, "-" and "."
    bool hidden = false;
    bool locked = false;
    bool pick = false;  // F10 and Enter open the column's lookup
};

// Where a line's price stands: before tax (the tax goes on top of the taxable
// value) or including it (the tax is split out of the net amount).
enum class PriceBasis { Exclusive, Inclusive };

// Where the cess of a line comes from: the GST slab's TPer4 percent of the taxable
// value, or the item: TaxRate4 percent of MRP x Qty and TaxRate5 a unit.
enum class CessSource { Slab, Item };

// Whether the cess is part of the line's TaxAmt ("GST Value") or is added to the
// net amount beside it.
enum class CessPlacement { InsideTaxAmt, AddedToNet };

// When a line's tax follows its figures: after every change (the sales lines:
// any cell, a lookup, an item, and a new GST type, which taxes every line again),
// or only when a cell of its tax part, the GST code or a column right of it, is
// changed or left; a quantity changed meanwhile moves the amount and the taxable
// value and leaves the tax as it was, and a new GST type changes no line until it
// is worked out again.
enum class LineTaxing { EveryChange, FromTaxColumns };

// The keyed rate worked back from the amount, and the worked rate, at a quantity
// of 0: left as they were, or 0.
enum class ZeroQtyRates { Kept, Zero };

// What choosing an item puts into the keyed rate: the item's OpRate always, only
// while the line has no amount yet, or never.
enum class ItemRateFill { Always, OnlyWithoutAmount, Never };

// What an item without a unit (or a GST code) does to the line's Unit (GST Code):
// leaves the one the line had, or empties it.
enum class ItemWithoutCode { KeepsLines, EmptiesLines };

// Where a document's GST stands: on each line, at the line's rate (the other-tax
// slots below the lines), or once on the voucher: one rate chosen in the footer
// applied to the sum of the lines, which carry no tax (an unregistered dealer's
// voucher under reverse charge).
enum class TaxPlace { Lines, Voucher };

// What a document posts to the ledgers: the party by the net amount, the tax
// ledgers by the lines' tax and the account by the rest; or the party and the
// account by the amount before tax alone (the tax the buyer owes under reverse
// charge is no part of the dealer's bill posting).
enum class LedgerPosting { NetWithTaxes, AmountBeforeTax };

// How a document is numbered: from a bill series (the series code and lastno + 1,
// four digits at least), or from a fixed prefix and width over the stored numbers.
struct TradingNumbering {
    enum class Kind { Series, Prefix };
    Kind kind = Kind::Series;
    QString numberColumn = QStringLiteral("BillNo");
    QString prefix;
    int width = 0;
};

// The outstanding bill (A_Mast row) a document keeps, keyed by its bill code
// (the short year, the letter, the id in seven digits) in codeColumn.
struct TradingOutstanding {
    bool kept = false;
    QString letter;
    int purchaseFlag = 0;
    QString numberColumn = QStringLiteral("BillNo");
    QString codeColumn = QStringLiteral("ACAutotrno");
};

// The layout a print button takes for a GST type: gstType "NIL GST", "IGST", or
// empty for any other text.
struct PrintLayout {
    QString button;
    QString gstType;
    QString reportKey;
};

// One control of a trading window's header frame: a text box txt(index), the date
// box MSK(index), a choice box or a hidden id label, its caption, the header
// column it is bound to (Tag), how it is bound (LinkItem), and for a text box the
// column's length, so nothing typed is longer than the column takes. A looked-up
// code box names its id label and name label, which share its Tag.
struct HeaderControl {
    enum class Kind { Text, Date, Choice, IdLabel };
    Kind kind = Kind::Text;
    QString name;     // the object name: "txt", "MSK", "cbobilltype", "lblAcAuto"
    int index = -1;   // of txt and MSK; -1 for a single control
    QString caption;  // empty: no caption of its own
    QString tag;
    QString linkItem;
    int maxLength = 0;
    QString nameLabel;  // the label showing the looked-up name ("lblAcName")
    QString nameLink;   // its LinkItem ("Master»Ac_Name")
    QList<QPair<QString, int>> entries;  // a choice box's entries and item data
    // A choice box stored by its entry's text rather than its item data; Delete
    // in it clears the choice; the entry Add selects (-1: Add leaves it).
    bool boundByText = false;
    bool deleteClears = false;
    int addEntry = -1;
};

// A number box checked when it is left: an empty number (blanks only) refused
// with emptyMessage, one longer than `limit` characters after trimming with
// longMessage (0: no length test), and one another document of the table holds
// with duplicateMessage (empty: no such test). The duplicate test runs even after
// the length was refused, so the operator hears of both.
struct NumberLeaveCheck {
    int box = -1;
    QString emptyMessage;
    int emptyStyle = 0;
    int limit = 0;
    QString longMessage;
    int longStyle = 0;
    QString table;
    QString column;
    QString duplicateMessage;
};

// The party bill test on leaving the party box with a known party: another
// document of this party holding the number of box `numberBox` in `column`.
struct PartyBillCheck {
    QString table;
    QString column;
    int numberBox = 0;
    bool emptiesNumber = true;  // the number box emptied (sales) or left as typed
    int focusBox = 0;           // where the focus goes after the message
};

// The quick ledger frame FrameSaleDtl as a kind shows it: the one frame of every
// trading window, differing only in captions, limits, the ledger columns its
// boxes feed and whether it keys a mobile number (and where that box stands in
// the Enter order).
struct QuickLedgerFrame {
    QString typeCaption = QStringLiteral("(R)eceivable");
    QString gstCaption = QStringLiteral("GST No");
    int codeLimit = 10;
    int nameLimit = 100;
    int cityLimit = 0;
    int numberLimit = 15;
    bool mobile = true;
    bool mobileAfterButtons = false;
    // The ledger's column the tax number box feeds ("GSTNo"; the VAT period's "Vat_NO").
    QString numberColumn = QStringLiteral("GSTNo");
    // Whether the city is also the ledger's first address line (F_Add1), and the
    // company's state its state (F_State): the GST windows need a state for the
    // place of supply, the VAT windows write neither.
    bool cityIsAddress = true;
    bool companyState = true;
    // The focus on opening: the name box, or the locked code box, from which Enter
    // moves on to the name.
    bool focusOnCode = false;
    // The code box open for typing (the notes let the operator change the code
    // asked for), or locked with the code as the header box had it.
    bool codeEditable = false;
    // Quotes typed into the boxes kept (the VAT purchase and note windows), or
    // dropped as the header's boxes drop them.
    bool quotesTyped = false;
    // A group picked from the group list empties the city and the tax number (the
    // notes: a group of another kind of ledger rarely shares them).
    bool groupPickEmptiesCityAndNumber = false;
};

// The background a box of the header or of its frames takes while it has the focus.
struct FocusColour {
    int red = 217;
    int green = 214;
    int blue = 254;
};

// The quick item frame FrameItem as a kind offers it from its item code column:
// an item made on the spot with its code, description, unit and tax code. The
// VAT windows' tax code is a tax form of FormMast into TaxAuto; the GST windows'
// a GST slab into GSTAuto.
struct QuickItemFrame {
    bool offered = false;
    bool gstSlabs = false;
    bool quotesTyped = false;  // quotes typed into its boxes kept, as the kind's ledger frame keeps them
};

// How the header's boxes answer their keys and are checked when left: which boxes
// are the account, party and other-tax boxes, the lookups' queries and titles, the
// number tests and their messages.
struct TradingHeaderKeys {
    int accountBox = 1;
    int partyBox = 2;
    int consigneeBox = 8;         // -1: none; a party made by the quick frame then moves on to Combo1
    int placeOfSupplyBox = 5;     // filled with the party's state by Enter; -1: none
    QString partyBalanceLabel;    // "PartyCLBal": the party's balance shown by Enter
    // The consignee box is a ledger code (its id and name labels beside it): Enter
    // resolves it, F10 lists the parties, both only for a cash sale's consignee.
    bool consigneeLedger = false;
    bool partyEmptyEnterClearsId = false;  // Enter on an empty party box sets its id to "0"
    bool accountOffersQuick = true;        // false: an unknown account code opens the lookup at once

    // The lookups: ledger queries end with MasterDbName + ledgerQueryTail.
    QString accountQuery = QStringLiteral(
        "SELECT master.Autotrno,master.Ac_Code as 'Ac Code',master.Ac_Name 'Ac Name',F_City,c.CT_NAME as "
        "`Account Type` From master inner join ");
    QString partyQuery = QStringLiteral(
        "SELECT master.Autotrno,master.Ac_Code as 'Ac Code',master.Ac_Name 'Ac Name',F_City,c.CT_NAME as "
        "`Account Type`,Cl_Bal as `Closing Balance` From master inner join ");
    QString ledgerQueryTail = QStringLiteral(".category  c on master.CT_CODE = c.AutoTrNo");
    QString accountTitle = QStringLiteral("    L E D G E R   M A S T E R   H E L P     ");
    QString partyTitle = QStringLiteral("<------ Party Help ------->");
    QString otherTaxQuery = QStringLiteral("SELECT Autotrno, TaxName as 'Tax Name' From INVTAX");
    QString otherTaxTitle = QStringLiteral("    Tax Master Help     ");

    // Enter or Alt in the number box: an empty number, one longer than the limit.
    int enterNumberBox = 0;
    QString enterEmptyMessage = QStringLiteral("Please fill Invoice No");
    int enterLimit = 10;

    QList<NumberLeaveCheck> leaveChecks;
    PartyBillCheck partyBill;
    // The party's bill date MSK(n): any date or none, taking the document's date
    // when that is left while it is empty; -1: none.
    int partyBillDateBox = -1;
    QuickLedgerFrame quickFrame;
    // Where the focus goes once the quick frame made the ledger: from the account
    // box (-1: the party box), from the party box (-1: the consignee box, else the
    // business mode).
    int quickAccountFocusBox = -1;
    int quickPartyFocusBox = -1;
    FocusColour focusColour;

    // The GST rate box of a voucher taxed as a whole (-1: none): F10 lists the GST
    // rates, Enter finds the rate by its name; either works the voucher's GST out.
    int gstRateBox = -1;
    QString gstRateQuery = QStringLiteral(
        "Select Autotrno,Code,Name,TPEr3 as `Total GST` From FormMast Where ExciseFlg=0");
    QString gstRateTitle = QStringLiteral("    F O R M   M A S T E R   H E L P     ");
};

// One trading window's configuration: everything that makes its document differ
// from another trading document's. A window is one of these plus what only it
// does; no window copies another's routines.
struct TradingKind {
    QString windowName;
    QString caption;

    // Tables and the rows the window sees.
    QString headerTable;
    QString linesTable;
    QString gridTag;  // the line grid's Tag as the window writes it; the lines table when empty
    std::optional<int> entryMode;  // written at Add; filters open, count, paging, view
    std::optional<int> billMode;   // likewise, where the table tells its documents by BillMode too

    // The header frame Frame4, in tab order.
    QList<HeaderControl> header;
    QString heading;  // the label across the window's top

    // The item grid: the line query (followed by the document's id and
    // " Order By Autotrno"), its columns, and which column plays which role.
    QString lineQuery;
    QList<ItemColumn> columns;
    RoleMap roles;
    QString pickColumns = QStringLiteral("2,3,6,12");

    // Line arithmetic.
    PriceBasis priceBasis = PriceBasis::Exclusive;
    CessSource cessSource = CessSource::Slab;
    CessPlacement cessPlacement = CessPlacement::InsideTaxAmt;
    int workedRateScale = 3;
    // The places a keyed rate worked back from the amount is written into its cell with.
    int keyedRateShown = 3;
    LineTaxing lineTaxing = LineTaxing::EveryChange;
    // The places the lines table keeps a rate (Rate, Rate1) at: a typed rate is
    // held at them, so a line is worked out from the rate it stores.
    int rateScale = 3;
    ZeroQtyRates zeroQtyRates = ZeroQtyRates::Kept;
    int footerComponents = 4;  // the TAXAMT1..n header totals the footer keeps
    bool amountLocked = true;

    // What choosing an item fills in.
    ItemRateFill itemRateFill = ItemRateFill::Always;
    ItemWithoutCode itemWithoutCode = ItemWithoutCode::KeepsLines;
    bool itemFillsMrpAndCess = false;
    QString itemMrpField = QStringLiteral("ItemMRP");
    QString itemTaxCodeField = QStringLiteral("GSTAuto");  // the item's column its line's tax code comes from

    // Saving and posting.
    int saveDirection = 0;  // 0 sale side, 1 purchase side; a document is taken off by the other
    TaxPlace taxPlace = TaxPlace::Lines;
    LedgerPosting ledgerPosting = LedgerPosting::NetWithTaxes;
    bool movesStock = true;
    QString partyColumn = QStringLiteral("PartyAuto");
    QString accountColumn = QStringLiteral("AcAuto");
    TradingOutstanding outstanding;
    TradingNumbering numbering;
    QString entryTypeSrNo;  // the EntryType row that gives Add its account and party
    int addGstType = 0;          // the GST type position Add chooses; -1: the one shown is kept
    int addGstTypeWhenNone = 1;  // kept type, when none is shown ("IGST")
    bool placeOfSupplyFromCompany = false;
    // Add selects the business mode's first entry before the series pick (so it
    // shows after an abandoned pick too), or after the entry type's defaults.
    bool businessModeBeforePick = false;
    // Add proposes the date the window showed before it (when none, the year's
    // day for a new entry), not today.
    bool addDateFromShown = false;
    // A new line (Add's first, Insert's) proposes the quantity 1, or leaves it empty.
    bool newLineQtyOne = true;

    // Quick ledger creation from the header's code boxes: the type letter proposed.
    QString quickPartyLetter = QStringLiteral("R");
    QString quickAccountLetter = QStringLiteral("O");
    TradingHeaderKeys headerKeys;
    QuickItemFrame quickItem;

    QList<PrintLayout> printLayouts;
    QString printButtonCaption = QStringLiteral("F&ull Print ");  // CmdPrint's; a button without a layout is not shown
    QString viewQuery;
    QString viewHeading;
    // The stored amount a print puts into words (field 7).
    QString wordsColumn = QStringLiteral("NetAmount");
    // Save refuses a line without a quantity or a rate (0 passes), pointing at its cell.
    bool linesNeedQtyAndRate = false;
    // The other-tax total shown as the plain number ("0", "12.5"), not with two decimals.
    bool otherTaxPlain = false;

    // Kinds whose arithmetic or posting differs from the GST rules replace them
    // here (rates of a VAT document, whole rupees, a voucher's GST, no stock).
    std::function<void(const TradingKind &, TradingLine &, LineRole)> workHook;
    std::function<void(const TradingKind &, TradingLine &, const TaxRates &, const QString &)> taxHook;
    // With a taxHook: the rates a line's recorded percentages may stand for, so a
    // save can tell whether its stored tax still follows from them (taxed again at
    // each, stale when none gives the figures it carries).
    std::function<QList<TaxRates>(const TradingLine &)> carriedRates;

    int column(LineRole role) const { return roles.column(role); }
    bool inclusive() const { return priceBasis == PriceBasis::Inclusive; }
    bool voucherTax() const { return taxPlace == TaxPlace::Voucher; }
    QString lineGridTag() const { return gridTag.isEmpty() ? linesTable : gridTag; }
    // The line columns the grid's columns write (their bindings), in grid order.
    QStringList lineBindings() const;
    // The header column a header control of that name is bound to ("lblPartyAuto"
    // gives "PartyAuto"); for a text or date box, the one of that index. Empty for none.
    QString headerColumn(const QString &controlName, int index = -1) const;
    // The report key of a print button for the GST type as shown (any case).
    QString printLayoutFor(const QString &button, const QString &gstTypeText) const;
};
