/*
 * Runs one modal window for entering, showing, paging, printing and deleting trading documents,
 * with the tables, header boxes, grid columns and footer shape all taken from the TradingKind it
 * is opened with. The constructor builds the controls, makes the entry controller, connects the
 * events and loads the newest document. Add, Edit, Save, Cancel and Delete go to the
 * EntryController, which calls back through the nested Entry class to change the screen and to
 * reach TradingStore. CurAutotrno is the shared key of the document on screen, 0 while there is
 * none or while a new one is unsaved. LineArray holds the grid's cells, and the footer is worked
 * out again from it after a load, before a save and after it.
 */
#include "TradingWindow.h"

#include "trading/InvoicePrinter.h"

#include "common/PressWords.h"
#include "common/DocumentSave.h"
#include "common/FormColors.h"
#include "common/FormState.h"
#include "common/Globals.h"
#include "common/GridRoutines.h"
#include "common/RecordForm.h"
#include "common/ColorScheme.h"
#include "common/RowEditLock.h"
#include "common/YearContext.h"
#include "platform/DateCheckingObject.h"
#include "lookup/BillSrHelp.h"
#include "lookup/LookupHandover.h"
#include "platform/MessageLayer.h"
#include "platform/NumberFormat.h"
#include "platform/controls/ComboBox.h"
#include "platform/controls/CommandButton.h"
#include "platform/controls/Frame.h"
#include "platform/controls/KeyCodes.h"
#include "platform/controls/Label.h"
#include "platform/controls/LineGrid.h"
#include "platform/controls/MaskedDateBox.h"
#include "platform/controls/TextBox.h"
#include "platform/db/DbError.h"
#include "trading/AddDefaults.h"
#include "trading/GridLineRules.h"
#include "trading/PurchaseKinds.h"
#include "trading/SalesKinds.h"
#include "trading/UrdKinds.h"
#include "trading/VatPurchaseKinds.h"
#include "trading/VatSalesKinds.h"
#include "trading/TradingFooter.h"
#include "trading/TradingGridEvents.h"
#include "trading/TradingHeader.h"
#include "trading/NewDocument.h"
#include "trading/NoteKinds.h"
#include "trading/TradingStore.h"
#include "platform/ServerWait.h"

#include <QTimer>

namespace {

// Collects the texts the entry controller shows during this window's cycle. The held text comes
// from RowEditLock, so its wording is kept in one place. A Setup field not assigned here keeps
// what its own declaration gives it.
EntryController::Setup tradingEntrySetup()
{
    using Message = EntryController::Message;
    EntryController::Setup s;
    s.held = Message{RowEditLock::heldMessage(), Msg::Information, QStringLiteral("VELMOR  Message")};
    s.gone = Message{QStringLiteral("Cannot Display Record !!! ") + u'\n' + QStringLiteral(" Some serious problem occured !!! "),
                     Msg::Critical, QString()};
    // The button set and the icon are added into one style value, as the message box takes both in
    // a single number.
    s.deleteQuestion = Message{QStringLiteral("Are You sure to Delete this Record.. ? "), Msg::YesNo + Msg::Question, QString()};
    s.deleted = Message{QStringLiteral(" Record Deleted "), Msg::Information, QString()};
    s.seriousSave = QStringLiteral("Cannot Save Record !!! ") + u'\n' + QStringLiteral(" Some serious Error occured !!! ");
    s.seriousDelete =
        QStringLiteral("Cannot Delete Record !!! ") + u'\n' + QStringLiteral(" Some serious Error occured !!! ");
    return s;
}

// The background of a date box while it has the focus; wireEvents puts White back when the focus
// leaves.
const QColor DateFocusBack(217, 214, 254);
const QColor White(255, 255, 255);

// The totals' labels of the footer, their captions and the header columns they show.
struct TotalLabel {
    // The object name under which buildFooter registers the label. Calc_Gross_Total looks the
    // label up by the same spelling, upper and lower case included, and passes over a name it does
    // not find, so a change must be made in both places.
    const char *name;
    const char *caption;
    const char *tag;
};
// The order here is the order on screen, from top to bottom: row 0 stands at 150 twips and each
// later row 420 lower, which puts the net amount at 1830.
const TotalLabel Totals[] = {
    {"lbltaxableAmt", "Taxable Amt :", "AMOUNT"},    {"lblnontaxableAmt", "Tax Amt :", "TAXAMT"},
    {"LblGrossTotal", "Gross Total :", "GrossAmount"}, {"LblOtherTax", "Other Tax :", "OtherAmount"},
    {"LblNetAmount", "Net Amount :", "netamount"},
};

// The link item shared by the footer's rate, amount and total controls. The half sign stands
// between the word and the pattern, so both parts have to stay in this one string.
const QString Dec2 = QStringLiteral("DEC\u00BD0.00");

// Reads a figure as it stands on screen: blank counts as 0, and thousands commas are taken out
// first, so "1,250.50" becomes 1250.50.
Decimal decimalOf(const QString &text)
{
    return Decimal::fromText(text.trimmed().isEmpty() ? QStringLiteral("0") : text.trimmed().remove(u','));
}

}  // namespace

// Finds the kind by an exact, case-sensitive match of its window name. The pointer leads to the
// kind's own object, not to a copy. A new kind has to be added to this list, or showModal returns
// without opening anything for it.
const TradingKind *TradingWindow::kindOf(const QString &window)
{
    for (const TradingKind *k : {&SalesKinds::invoiceGst(), &SalesKinds::invoiceGstRev(), &SalesKinds::invoiceGstRevCess(),
                                 &PurchaseKinds::purchaseGst(), &PurchaseKinds::purchaseGstCess(),
                                 &NoteKinds::debitGst(), &NoteKinds::creditGst(), &VatSalesKinds::invoice(),
                                 &VatSalesKinds::invoiceWithTax(), &VatPurchaseKinds::purchase(),
                                 &VatPurchaseKinds::credit(), &VatPurchaseKinds::debit(), &UrdKinds::purchase()})
        if (k->windowName == window)
            return k;
    return nullptr;
}

// Returns a reference to the one stored function, so a caller can put another pick in its place,
// and that one then serves until it is replaced again. The default, set up at the first call,
// opens BillSrHelp.
std::function<void(Connection &, QWidget *)> &TradingWindow::seriesPick()
{
    static std::function<void(Connection &, QWidget *)> pick = [](Connection &year, QWidget *parent) {
        BillSrHelp::showModal(year, parent);
    };
    return pick;
}

// Opens the window and returns when it is closed. The window lives on the stack and keeps
// references to both connections, so they must stay open throughout the call. An unknown window
// name gives null from kindOf and nothing is shown.
void TradingWindow::showModal(const QString &window, Connection &year, Connection &master)
{
    const TradingKind *kind = kindOf(window);
    if (!kind)
        return;
    TradingWindow w(*kind, year, master, TheMainWindow);
    w.exec();
}

// The order of these steps matters. The controls must exist before wireEvents connects them, and
// the controller must exist before formLoad, which reports the loaded document to it. The
// controller in turn works on the Entry object, so that one is made first.
TradingWindow::TradingWindow(const TradingKind &kind, Connection &year, Connection &master, QWidget *parent)
    : Form(parent), kind_(kind), year_(year), master_(master)
{
    setObjectName(kind.windowName);
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setSizeTwips(15300, 9900);
    setKeyPreview(true);
    buildControls();
    header_ = new TradingHeader(*this);
    entryDocument_ = std::make_unique<Entry>(*this);
    entry_ = std::make_unique<EntryController>(*entryDocument_, tradingEntrySetup(), &year_);
    wireEvents();
    formLoad();
}

// Builds the condition that keeps this kind's documents apart from others in the same table. It
// brings its own leading space and Where, so it can follow a table name directly: entry mode 2
// with bill mode 1 gives " Where EntryMode=2 And BillMode=1". A kind without an entry mode gets an
// empty string, which means the whole table, and its bill mode is then not looked at.
QString TradingWindow::filter() const
{
    if (!kind_.entryMode)
        return QString();
    QString where = QStringLiteral(" Where EntryMode=") + QString::number(*kind_.entryMode);
    if (kind_.billMode)
        where += QStringLiteral(" And BillMode=") + QString::number(*kind_.billMode);
    return where;
}

// Creates the controls in code, with positions in twips. Object names are more than labels here:
// the print buttons hand theirs to the printer to choose a layout, and the label lookups go by
// name.
void TradingWindow::buildControls()
{
    auto *heading = add<Label>(QStringLiteral("Label53"));
    heading->setTag(QStringLiteral("T"));
    heading->setText(kind_.heading);
    heading->setAlignment(Qt::AlignCenter);
    QFont headingFont = heading->font();
    headingFont.setBold(true);
    headingFont.setPointSizeF(13);
    heading->setFont(headingFont);
    heading->setGeometryTwips(0, 0, 15300, 480);
    labels_.insert(heading->objectName(), heading);

    Frame2 = add<Frame>(QStringLiteral("Frame2"), nullptr, 1);
    Frame2->setGeometryTwips(60, 560, 1500, 8300);
    // The ampersand in a text marks the Alt key of the button, so two buttons with the same marked
    // letter would compete for it.
    auto button = [&](const char *name, const char *text, QWidget *frame, int left, int top, int width) {
        auto *b = add<CommandButton>(QString::fromLatin1(name), frame);
        b->setText(QString::fromUtf8(text));
        b->setGeometryTwips(left, top, width, 420);
        return b;
    };
    CmdAdd = button("CmdAdd", "&Add", Frame2, 120, 200, 1260);
    CmdEdit = button("CmdEdit", "&Edit", Frame2, 120, 700, 1260);
    CmdDelete = button("CmdDelete", "&Delete", Frame2, 120, 1200, 1260);
    CmdSave = button("CmdSave", "&Save", Frame2, 120, 1700, 1260);
    CmdCancel = button("CmdCancel", "&Cancel", Frame2, 120, 2200, 1260);
    CmdView = button("CmdView", "&View", Frame2, 120, 2700, 1260);
    // Made without a text because the caption is a QString from the kind, while this helper takes
    // a plain character string.
    CmdPrint = button("CmdPrint", "", Frame2, 120, 3200, 1260);
    CmdPrint->setText(kind_.printButtonCaption);
    CmdPrint1 = button("CmdPrint1", "Hal&f Print ", Frame2, 120, 3700, 1260);
    cmdPrint2 = button("cmdPrint2", "Print 1", Frame2, 120, 4200, 1260);
    CmdExit = button("CmdExit", "E&xit", Frame2, 120, 4700, 1260);

    buildHeader();

    TDB1 = add<LineGrid>(QStringLiteral("TDB1"));
    TDB1->setTag(kind_.lineGridTag());
    TDB1->setGeometryTwips(1650, 3000, 13500, 3300);
    // Tab numbers are handed out in ranges: Add has 0, the header starts at 1, the grid has 100,
    // the footer starts at 200 and the other buttons at 300. The header therefore has room for 99
    // controls before it would run into the grid.
    int tab = 100;
    TDB1->setTabIndex(tab++);

    buildFooter();

    FrameNavigation = add<Frame>(QStringLiteral("FrameNavigation"));
    FrameNavigation->setGeometryTwips(1650, 9000, 13500, 700);
    CmdFirst = button("CmdFirst", "&First", FrameNavigation, 150, 140, 1300);
    CmdPrev = button("CmdPrev", "&Previous", FrameNavigation, 1550, 140, 1300);
    LblREcNo = add<Label>(QStringLiteral("LblREcNo"), FrameNavigation);
    LblREcNo->setAlignment(Qt::AlignCenter);
    LblREcNo->setGeometryTwips(3000, 180, 3600, 360);
    CmdNext = button("CmdNext", "&Next", FrameNavigation, 6750, 140, 1300);
    CmdLast = button("CmdLast", "&Last", FrameNavigation, 8150, 140, 1300);
    // Add stands before the header; the other buttons follow the footer.
    CmdAdd->setTabIndex(0);
    tab = 300;
    for (CommandButton *b : {CmdEdit, CmdDelete, CmdSave, CmdCancel, CmdView, CmdPrint, CmdPrint1, cmdPrint2, CmdExit,
                             CmdFirst, CmdPrev, CmdNext, CmdLast})
        b->setTabIndex(tab++);
    // The half-page and second prints exist where the kind has a layout for them.
    for (CommandButton *b : {CmdPrint1, cmdPrint2})
        b->setVisible(!kind_.printLayoutFor(b->objectName(), QString()).isEmpty());
}

// Turns the kind's list of header controls into boxes and registers them for later lookup: labels
// and combo boxes by name, dates and text boxes by index. A text box and a date may therefore
// share an index, but two text boxes may not, as the later would replace the earlier in the map.
void TradingWindow::buildHeader()
{
    Frame4 = add<Frame>(QStringLiteral("Frame4"));
    Frame4->setGeometryTwips(1650, 560, 13500, 2380);
    QFont boxFont(QStringLiteral("Verdana"));
    int tab = 1;
    int slot = 0;  // controls placed in three columns, row by row
    for (const HeaderControl &c : kind_.header) {
        ControlBase *control = nullptr;
        // An id label holds a key behind the visible boxes. It starts at "0", stays hidden, and
        // takes neither a place in the three columns nor a tab number.
        if (c.kind == HeaderControl::Kind::IdLabel) {
            auto *id = add<Label>(c.name, Frame4);
            id->setText(QStringLiteral("0"));
            id->setVisible(false);
            labels_.insert(c.name, id);
            control = id;
        } else {
            // The slot number gives column and row: slot 4 is column 1 of row 1, so left is 100 +
            // 4450 = 4550 and top is 150 + 420 = 570.
            const int left = 100 + (slot % 3) * 4450;
            const int top = 150 + (slot / 3) * 420;
            ++slot;
            if (!c.caption.isEmpty()) {
                auto *caption = add<Label>(QStringLiteral("lbl") + c.tag, Frame4);
                // Plain text keeps a caption with a character such as < from being read as rich
                // text.
                caption->setTextFormat(Qt::PlainText);
                caption->setText(c.caption);
                caption->setGeometryTwips(left, top + 30, 1550, 330);
            }
            const int boxLeft = left + 1600;
            if (c.kind == HeaderControl::Kind::Date) {
                auto *date = add<MaskedDateBox>(c.name, Frame4, c.index);
                date->setGeometryTwips(boxLeft, top, 1500, 360);
                msk_.insert(c.index, date);
                control = date;
            } else if (c.kind == HeaderControl::Kind::Choice) {
                auto *box = add<ComboBox>(c.name, Frame4);
                for (const auto &[text, data] : c.entries)
                    box->addItem(text, data);
                // Qt selects the first entry added to an empty combo box, so the choice is taken
                // back here and the box starts blank.
                box->setCurrentIndex(-1);
                if (!c.boundByText)
                    box->setWhatsThisHelpID(1);
                if (c.deleteClears)
                    connect(box, &ComboBox::keyDown, this, [box](int &key, int) {
                        // Delete empties the choice. Setting the key to 0 swallows the keystroke,
                        // so the box does not act on it as well.
                        if (key == KeyCode::Delete) {
                            key = 0;
                            box->setCurrentIndex(-1);
                        }
                    });
                box->setGeometryTwips(boxLeft, top, 1500, 360);
                combos_.insert(c.name, box);
                control = box;
            } else {
                auto *text = add<TextBox>(c.name, Frame4, c.index);
                text->setFont(boxFont);
                // A length of 0 in the kind means that no limit is set here.
                if (c.maxLength > 0)
                    text->setMaxLength(c.maxLength);
                // A box with a name label beside it is narrower: 1200 wide, with the name starting
                // 1230 after the box's left edge. Without one it takes 2750.
                text->setGeometryTwips(boxLeft, top, c.nameLabel.isEmpty() ? 2750 : 1200, 360);
                txt_.insert(c.index, text);
                control = text;
                if (!c.nameLabel.isEmpty()) {
                    auto *name = add<Label>(c.nameLabel, Frame4);
                    name->setTag(c.tag);
                    name->setLinkItem(c.nameLink);
                    // In the last column the name takes the room up to the frame's edge:
                    // the longest names of a new year's own ledgers ("LOCAL PURCHASE")
                    // show whole there.
                    const int nameLeft = boxLeft + 1230;
                    // The slot was already counted up above, so slot - 1 is this control's own.
                    // The third control has slot - 1 = 2 and lies in the last column: its name
                    // starts at 9000 + 1600 + 1230 = 11830 and gets 13500 - 40 - 11830 = 1630
                    // instead of 1550.
                    const bool lastColumn = (slot - 1) % 3 == 2;
                    name->setGeometryTwips(nameLeft, top + 30, lastColumn ? 13500 - 40 - nameLeft : 1550, 330);
                    labels_.insert(c.nameLabel, name);
                }
            }
            control->setTabIndex(tab++);
        }
        control->setTag(c.tag);
        if (!c.linkItem.isEmpty())
            control->setLinkItem(c.linkItem);
    }
}

// Builds one of two footers. A voucher taxed as a whole returns early and has none of the
// other-tax boxes, so code that reads those boxes must first ask voucherTax(), as Calc_Gross_Total
// does.
void TradingWindow::buildFooter()
{
    femTax = add<Frame>(QStringLiteral("femTax"));
    femTax->setGeometryTwips(1650, 6400, 13500, 2500);
    if (kind_.voucherTax()) {
        buildVoucherTaxFooter();
        return;
    }
    int tab = 200;
    // Six other-tax slots, three a column: code, rate and amount boxes.
    for (int n = 1; n <= 6; ++n) {
        const int left = n <= 3 ? 100 : 4300;
        // Slots 1 to 3 fill the left column and 4 to 6 the right: slot 5 stands at left 4300 and
        // top 350 + 420 = 770.
        const int top = 350 + ((n - 1) % 3) * 420;
        const QString slot = QStringLiteral("T%1").arg(n);
        auto *id = add<Label>(slot + QStringLiteral("Auto"), femTax);
        id->setTag(slot + QStringLiteral("Auto"));
        id->setLinkItem(QStringLiteral("num"));
        id->setText(QStringLiteral("0"));
        id->setVisible(false);
        labels_.insert(id->objectName(), id);
        // Three text box indexes belong to a slot: 12, 13 and 14 for slot 1, up to 27, 28 and 29
        // for slot 6. The amount is the third of them, and Calc_Gross_Total counts on that when it
        // reads 14, 17, 20 and so on.
        const int first = 12 + (n - 1) * 3;
        // The code box carries the same tag as the hidden id label of its slot; the two differ in
        // their link items.
        const QString tags[] = {slot + QStringLiteral("Auto"), slot + QStringLiteral("PER"), slot + QStringLiteral("AMT")};
        const int widths[] = {1800, 800, 1200};
        int x = left;
        for (int i = 0; i < 3; ++i) {
            auto *box = add<TextBox>(QStringLiteral("txt"), femTax, first + i);
            box->setTag(tags[i]);
            box->setLinkItem(i == 0 ? QStringLiteral("INVTAX\u00BBTaxName") : Dec2);
            if (i > 0)
                box->setAlignment(Qt::AlignRight);
            box->setGeometryTwips(x, top, widths[i], 360);
            box->setTabIndex(tab++);
            txt_.insert(first + i, box);
            x += widths[i] + 60;
        }
    }
    int row = 0;
    for (const TotalLabel &t : Totals) {
        auto *caption = add<Label>(QStringLiteral("cap") + QString::fromLatin1(t.name), femTax);
        caption->setText(QString::fromLatin1(t.caption));
        caption->setGeometryTwips(8800, 150 + row * 420, 1800, 330);
        auto *total = add<Label>(QString::fromLatin1(t.name), femTax);
        total->setTag(QString::fromLatin1(t.tag));
        total->setLinkItem(Dec2);
        total->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        total->setGeometryTwips(10700, 150 + row * 420, 2500, 330);
        labels_.insert(total->objectName(), total);
        ++row;
    }
    for (int n = 1; n <= 5; ++n) {
        // At least three component labels are made even when the kind has fewer, so TAXAMT1 to
        // TAXAMT3 exist in every footer of this shape. TAXAMT4 and TAXAMT5 depend on the kind.
        if (n > std::max(kind_.footerComponents, 3))
            break;
        const QString name = QStringLiteral("TAXAMT%1").arg(n);
        auto *total = add<Label>(name, femTax);
        total->setTag(name);
        total->setLinkItem(Dec2);
        total->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        // The offset is counted from the fourth label: TAXAMT4 stands at 8800 and TAXAMT5 at
        // 11100. The first three fall further left, where they are never seen because they stay
        // hidden.
        total->setGeometryTwips(8800 + (n - 4) * 2300, 2150, 2200, 300);
        // The cess window shows its two cess totals; the GST components stay hidden.
        total->setVisible(kind_.footerComponents >= 5 && n >= 4);
        labels_.insert(name, total);
    }
}

// The footer of a voucher taxed as a whole: its amount, the GST rate chosen (its
// name in txt(5), its id hidden beside it), the total percent, the tax, the
// three components hidden, and the net amount.
void TradingWindow::buildVoucherTaxFooter()
{
    auto caption = [this](const char *text, int left, int top, int width) {
        // The object name comes from the text without spaces and colons, so "Net Amount :" gives
        // capNetAmount.
        auto *l = add<Label>(QStringLiteral("cap") + QString::fromLatin1(text).remove(u' ').remove(u':'), femTax);
        l->setText(QString::fromLatin1(text));
        l->setGeometryTwips(left, top, width, 330);
    };
    // Makes a figure label and registers it in labels_, hidden or not, because voucherTaxFooter
    // writes to the hidden components just as it does to the visible totals.
    auto total = [this](const char *name, const char *tag, int left, int top, bool shown) {
        auto *l = add<Label>(QString::fromLatin1(name), femTax);
        l->setTag(QString::fromLatin1(tag));
        l->setLinkItem(Dec2);
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        l->setGeometryTwips(left, top, 2000, 330);
        l->setVisible(shown);
        labels_.insert(l->objectName(), l);
        return l;
    };
    auto box = [this](int index, const char *tag, const QString &link, int left, int width, int tab) {
        auto *b = add<TextBox>(QStringLiteral("txt"), femTax, index);
        b->setTag(QString::fromLatin1(tag));
        b->setLinkItem(link);
        b->setGeometryTwips(left, 350, width, 360);
        b->setTabIndex(tab);
        txt_.insert(index, b);
        return b;
    };
    caption("GST Rate", 100, 380, 1100);
    box(5, "TaxAuto", QStringLiteral("FormMast\u00BBName"), 1250, 2400, 200);
    auto *rate = add<Label>(QStringLiteral("lblTaxAuto"), femTax);
    rate->setTag(QStringLiteral("TaxAuto"));
    rate->setLinkItem(QStringLiteral("num"));
    rate->setText(QStringLiteral("0"));
    rate->setVisible(false);
    labels_.insert(rate->objectName(), rate);
    // The percent and the tax follow the rate, the type and the lines.
    for (TextBox *worked : {box(6, "TaxPer", Dec2, 3700, 900, 201), box(7, "TaxAmt", Dec2, 4650, 1300, 202)}) {
        worked->setAlignment(Qt::AlignRight);
        // Locked against typing, since voucherTaxFooter overwrites both boxes whenever it works
        // out the tax.
        worked->setLocked(true);
    }
    for (int n = 1; n <= 3; ++n) {
        // These byte arrays are kept in variables because total() receives a bare pointer into
        // them; the text has to live until the call has copied it.
        const QByteArray per = QStringLiteral("lblTaxPer%1").arg(n).toLatin1();
        const QByteArray perTag = QStringLiteral("TaxPer%1").arg(n).toLatin1();
        const QByteArray amount = QStringLiteral("lblTAXAMT%1").arg(n).toLatin1();
        const QByteArray amountTag = QStringLiteral("TaxAmt%1").arg(n).toLatin1();
        total(per.constData(), perTag.constData(), 100, 1200, false);
        total(amount.constData(), amountTag.constData(), 100, 1200, false);
    }
    caption("Amount", 8800, 150, 1800);
    total("lblAmount", "AMOUNT", 10700, 150, true);
    caption("Tax Amount", 8800, 570, 1800);
    total("lblTaxAmt", "TaxAmt", 10700, 570, true);
    caption("Net Amount :", 8800, 990, 1800);
    total("lblNetAmount", "NetAmount", 10700, 990, true);
}

// Sets up the grid from the kind's columns. Their order becomes the column order of LineArray, and
// the indexes from kind_.column() are used on that array, so the two must not drift apart.
void TradingWindow::Init_Item_Grid()
{
    TDB1->setColumnCount(0);
    for (const ItemColumn &d : kind_.columns) {
        GridColumn *col = TDB1->addColumn(d.caption);
        col->setFieldDefinition(d.binding);
        // A width of 0 leaves the column at the width the grid gave it.
        if (d.width > 0)
            col->setWidth(d.width);
        if (!d.format.isEmpty())
            col->setNumberFormat(d.format);
        col->setAlignment(d.rightAligned ? GridColumn::Alignment::Right : GridColumn::Alignment::General);
        col->setVisible(!d.hidden);
        col->setLocked(d.locked);
        col->setButton(d.pick);
    }
    TDB1->setOddRowBackColor(colorFromValue(ClrGridOddRow));
    // The grid offers no new row of its own; in this class rows come about by filling or resizing
    // LineArray.
    TDB1->setAllowAddNew(false);
    TDB1->setWrapCellPointer(false);
    LineArray.clear();
    LineArray.resize(0, int(kind_.columns.size()));
    // The grid is given the address of LineArray, so the array must live as long as the grid uses
    // it.
    TDB1->setArray(&LineArray);
    DeletedLineIds.clear();
}

// Connects the controls once, after buildControls has filled the maps that the loops below go
// through. A control added to a map later would get none of these handlers.
void TradingWindow::wireEvents()
{
    // Esc leaves only while no document is being entered (the quick ledger frame
    // takes it first while it is open).
    setEscapeLeaves([this] { return !CmdSave->isEnabled(); });
    // Nor is the window closed: Save or Cancel ends the document first.
    setEntryUnderWay([this] { return entry_->entering(); });
    // A save of the entry found gone in is found out before any box is checked.
    setBeforeBoxCheck([this] { return !(PressWords::focusGoesToSave() && entry_->foundBeforeCheck()); });
    for (ComboBox *box : std::as_const(combos_)) {
        connect(box, &ComboBox::gotFocus, this, [box] {
            // The list opens a little later, not inside the focus event itself. By then the focus
            // may have moved on, so it is checked again; otherwise a list could open on a box
            // already left.
            ServerWait::later(box, [box] {
                if (box->hasFocus())
                    box->showPopup();
            });
        });
        connect(box, &ComboBox::lostFocus, box, [box] { box->hidePopup(); });
        connect(box, &ComboBox::keyDown, this, [](int &key, int) {
            if (key == KeyCode::Return) {
                // Return acts as Tab: the key is swallowed and a Tab is sent in its place, which
                // moves to the next control in tab order.
                key = 0;
                Form::sendTab();
            }
        });
    }
    for (MaskedDateBox *box : std::as_const(msk_)) {
        connect(box, &MaskedDateBox::gotFocus, this, [box] {
            box->setBackColor(DateFocusBack);
            // Selecting is put off in the same way as the combo list. Select_Active_Text takes no
            // box as argument, so the check for focus also keeps it from selecting text in another
            // control.
            ServerWait::later(box, [box] {
                if (box->hasFocus())
                    Select_Active_Text();
            });
        });
        connect(box, &MaskedDateBox::keyDown, this, [](int &key, int) {
            if (key == KeyCode::Return) {
                key = 0;
                Form::sendTab();
            }
        });
        connect(box, &MaskedDateBox::lostFocus, this, [box] {
            box->setBackColor(White);
            box->setCursorPosition(0);
        });
        // A date that the header's check refuses cancels the validation, so the focus stays in the
        // box until the date is put right or Cancel is pressed.
        connect(box, &MaskedDateBox::validate, this, [this, box](bool &cancel) {
            if (!header_->checkDate(box))
                cancel = true;
        });
    }
    // The one set of grid events of every kind; the kind's data makes the difference.
    GridEvents = new TradingGridEvents(*this);
    connect(CmdFirst, &QPushButton::clicked, this, [this] { firstClick(); });
    connect(CmdPrev, &QPushButton::clicked, this, [this] { previousClick(); });
    connect(CmdNext, &QPushButton::clicked, this, [this] { nextClick(); });
    connect(CmdLast, &QPushButton::clicked, this, [this] { lastClick(); });
    connect(CmdView, &QPushButton::clicked, this, [this] { viewClick(); });
    connect(CmdAdd, &QPushButton::clicked, this, [this] { addClick(); });
    connect(CmdEdit, &QPushButton::clicked, this, [this] { editClick(); });
    connect(CmdSave, &QPushButton::clicked, this, [this] { saveClick(); });
    connect(CmdCancel, &QPushButton::clicked, this, [this] { cancelClick(); });
    // Cancel leaves the entry whatever the box with the focus holds (a proposed date
    // outside the year among them); Save still checks every box.
    CmdCancel->setCausesValidation(false);
    // The same handler serves the three print buttons; the object name passed on tells the printer
    // which one was pressed.
    for (CommandButton *print : {CmdPrint, CmdPrint1, cmdPrint2})
        connect(print, &QPushButton::clicked, this, [this, print] { InvoicePrinter::print(*this, print->objectName()); });
    connect(CmdDelete, &QPushButton::clicked, this, [this] { deleteClick(); });
    connect(CmdExit, &QPushButton::clicked, this, [this] { reject(); });
}

// Sets the two extra print buttons, but can only switch CmdPrint off, never on. It is therefore
// called after Set_Cmd_Buttons, so that its result for the print buttons is the last word.
void TradingWindow::setPrints(bool on)
{
    // Visibility is asked relative to this window. During formLoad the window itself is not yet on
    // screen, and a plain isVisible() would then be false for buttons that the kind does have.
    for (CommandButton *b : {CmdPrint1, cmdPrint2})
        b->setEnabled(on && b->isVisibleTo(this));
    // A kind that prints nothing keeps its Print button, never enabled.
    if (kind_.printLayouts.isEmpty())
        CmdPrint->setEnabled(false);
}

// Puts the buttons, colours and grid into their resting state after an entry. Unlike setEmpty it
// leaves CurAutotrno as it is.
void TradingWindow::setBrowsing()
{
    Set_Form_Colors(this, false, false, false, nullptr, true);
    Set_Cmd_Buttons(this, true, false, 0);
    setPrints(true);
    TDB1->setAllowUpdate(false);
}

// Sets the screen for a kind with no documents. With CurAutotrno at 0, both callers go on to
// fillLines and footer, so the grid and the totals are brought into line with the empty state.
void TradingWindow::setEmpty()
{
    Set_Form_Colors(this, false, true, false, &LineArray, true);
    Set_Cmd_Buttons(this, false, true, 0);
    setPrints(false);
    CurAutotrno = 0;
    TDB1->setAllowUpdate(false);
}

// Opens on the document with the highest Autotrno within the kind's filter. If that read fails,
// the message is shown and newest stays null, so the window still opens, in its empty state.
void TradingWindow::formLoad()
{
    Set_Form_Colors(this, true, false, false, nullptr, true);
    // Has to come before fillLines: the columns and the array they are bound to are made here.
    Init_Item_Grid();
    DbValue newest;
    try {
        newest = year_.scalar(QStringLiteral("select max(Autotrno) from ") + kind_.headerTable + filter());
    } catch (const DbError &e) {
        msgBox(e.words(), Msg::Critical);
    }
    if (newest.isNull()) {
        setEmpty();
    } else {
        CurAutotrno = long(newest.toLongLong());
        Set_Form_Colors(this, false, true, false, nullptr, true);
        Set_Cmd_Buttons(this, true, false, 0);
        Show_Record(this, kind_.headerTable, CurAutotrno, year_);
        setPrints(true);
    }
    fillLines();
    footer();
    refreshCount();
    AddMode = false;
    EditMode = false;
    // Tells the controller which document is on screen, 0 when there is none, so that its next
    // action starts from the right one.
    entry_->shownMoved(CurAutotrno);
    CmdAdd->setFocus();
}

// Loads the lines of the document in CurAutotrno, so that key must be set before the call.
void TradingWindow::fillLines()
{
    // Lines removed from the bill on screen belong to it alone: a load starts afresh.
    DeletedLineIds.clear();
    // The id is put straight after the kind's query, which must therefore end where the number
    // belongs: for document 42 the text goes on with "42 Order By Autotrno". The order keeps the
    // lines in sequence of their own keys.
    Fill_Grid_Array(TDB1, LineArray,
                    kind_.lineQuery + QString::number(CurAutotrno) + QStringLiteral(" Order By Autotrno"), year_);
    // A document without lines shows one blank line.
    if (LineArray.rowCount() == 0) {
        // The larger of the two counts is used so that the blank line has a cell for each of the
        // kind's columns even if the load left the array with fewer. The grid is bound again
        // because this row was added after the fill.
        LineArray.resize(1, std::max(LineArray.columnCount(), int(kind_.columns.size())));
        TDB1->reBind();
    }
}

void TradingWindow::footer()
{
    Calc_Gross_Total();
    Calc_Tax_Totals();
    Calc_Net_Amount();
}

// The three steps share one working-out of the footer from the lines: each
// writes its own labels from it.
QList<TradingLine> TradingWindow::linesShown() const
{
    // Copies the figures out of the grid's array into plain lines for the calculation, without
    // touching the array.
    QList<TradingLine> lines;
    for (int r = 0; r < LineArray.rowCount(); ++r) {
        TradingLine line;
        for (int role = 0; role < int(LineRole::Count); ++role) {
            const int column = kind_.column(LineRole(role));
            // A role with no figure in a line gives null, and a role the kind has no column for
            // gives a negative index. Both are skipped, and the line keeps its starting value
            // there.
            Decimal *figure = line.figure(kind_, LineRole(role));
            if (!figure || column < 0 || column >= LineArray.columnCount())
                continue;
            *figure = decimalOf(LineArray.value(r, column).toString());
        }
        lines << line;
    }
    return lines;
}

// A voucher taxed as a whole: its amount from the lines; while it is entered and
// has a rate, its GST from the rate, the type and that amount, so a new type or
// line shows its tax at once. A voucher only shown keeps its tax as stored.
void TradingWindow::voucherTaxFooter()
{
    // The amount needs no other-tax slots, so an empty list is passed, and just the taxable total
    // of the result is used.
    const Decimal amount = footerTotals(kind_, linesShown(), {}).taxable;
    label(QStringLiteral("lblAmount"))->setText(amount.toString(2));
    const long rate = voucherRate();
    // Without a rate or outside an entry the work ends here, after the amount has been refreshed;
    // the percent, tax and net labels keep what they show.
    if (!(AddMode || EditMode) || rate <= 0)
        return;
    // The footer is worked out at every key of the header: the rate is read when
    // it changes, not each time (the save reads it afresh).
    if (!voucherRates_ || voucherRates_->first != rate) {
        try {
            // The rates are fetched before emplace replaces the stored pair. If the fetch throws,
            // the old pair remains with its old rate id, so the next call sees the difference and
            // tries again.
            voucherRates_.emplace(rate, GridLineRules::ratesOf(kind_, year_, rate, 0));
        } catch (const DbError &e) {
            msgBox(e.words(), Msg::Critical);
            return;
        }
    }
    const TaxRates &rates = voucherRates_->second;
    ComboBox *type = combo(QStringLiteral("cbobilltype"));
    const TradingLine v = voucherTax(kind_, amount, rates, type ? type->currentText() : QString());
    txt(6)->setText(v.taxPer.toString(2));
    txt(7)->setText(v.taxAmt.toString(2));
    // The pairs point into v, which must stay alive until the loop below has written the labels.
    const std::pair<const char *, const Decimal *> shown[] = {
        {"lblTaxAmt", &v.taxAmt},     {"lblTaxPer1", &v.taxPer1}, {"lblTAXAMT1", &v.taxAmt1},
        {"lblTaxPer2", &v.taxPer2},   {"lblTAXAMT2", &v.taxAmt2}, {"lblTaxPer3", &v.taxPer3},
        {"lblTAXAMT3", &v.taxAmt3},   {"lblNetAmount", &v.net},
    };
    for (const auto &[name, value] : shown)
        label(QString::fromLatin1(name))->setText(value->toString(2));
}

// Does the whole footer, net amount included, in one pass. The lines and the six other-tax amounts
// go into footerTotals, and the result is spread over the labels.
void TradingWindow::Calc_Gross_Total()
{
    if (kind_.voucherTax()) {
        voucherTaxFooter();
        return;
    }
    const QList<TradingLine> lines = linesShown();
    QList<Decimal> slots;
    // Reads the amount box of each slot, indexes 14, 17, 20, 23, 26 and 29. A blank box counts as
    // 0.
    for (int n = 0; n < 6; ++n)
        slots << decimalOf(txt(14 + n * 3)->text());
    const FooterTotals t = footerTotals(kind_, lines, slots);
    auto show = [this](const char *name, const Decimal &value) {
        // A label the kind does not have is passed over: TAXAMT4 and TAXAMT5, for instance, are
        // missing where the kind has three components.
        if (Label *l = label(QString::fromLatin1(name)))
            l->setText(value.toString(2));
    };
    show("lbltaxableAmt", t.taxable);
    show("lblnontaxableAmt", t.taxAmt);
    show("TAXAMT1", t.taxAmt1);
    show("TAXAMT2", t.taxAmt2);
    show("TAXAMT3", t.taxAmt3);
    show("TAXAMT4", t.taxAmt4);
    show("TAXAMT5", t.taxAmt5);
    show("LblGrossTotal", t.gross);
    // Such a kind shows the other tax without asking for two decimals, unlike the other totals.
    if (kind_.otherTaxPlain) {
        if (Label *l = label(QStringLiteral("LblOtherTax")))
            l->setText(t.other.toString());
    } else {
        show("LblOtherTax", t.other);
    }
    show("LblNetAmount", t.net);
}

void TradingWindow::Calc_Tax_Totals()
{
    // Worked out with the gross total: the footer is one computation.
}

void TradingWindow::Calc_Net_Amount()
{
    // Worked out with the gross total: the footer is one computation.
}

// Checks the choices without which a save cannot go on, and puts the focus on the one missing. A
// kind without a bill type box passes the first check.
bool TradingWindow::Chk_Bill_Type()
{
    ComboBox *box = combo(QStringLiteral("cbobilltype"));
    if (box && box->currentText().trimmed().isEmpty()) {
        msgBox(QStringLiteral("Please Select Bill Type"));
        box->setFocus();
        return false;
    }
    // A voucher taxed as a whole needs its rate.
    if (kind_.voucherTax() && voucherRate() <= 0) {
        msgBox(QStringLiteral("Please Select GST Code..."), Msg::Information);
        txt(5)->setFocus();
        return false;
    }
    return true;
}

// The id of the chosen GST rate, read from the hidden label. A missing label or a blank text gives
// 0, which callers take as no rate chosen.
long TradingWindow::voucherRate() const
{
    const Label *rate = label(QStringLiteral("lblTaxAuto"));
    return rate ? long(decimalOf(rate->text()).toLongLong(RoundingFor::Truncation)) : 0;
}

// Reads the count and reports a failure itself. readCount lets the error out, for a caller whose
// own caller reports it, as after Cancel.
void TradingWindow::refreshCount()
{
    try {
        readCount();
    } catch (const DbError &e) {
        msgBox(e.words(), Msg::Critical);
    }
}

void TradingWindow::readCount()
{
    recordCount_.read([this] {
        return year_.scalar(QStringLiteral("select count(*)  from ") + kind_.headerTable + filter()).toLongLong();
    });
    LblREcNo->setText(QStringLiteral("Total Records: ") + recordCount_.text());
}

// Uses the count already kept if it can be carried forward by this save; otherwise the table is
// counted again.
void TradingWindow::countSaved(bool added)
{
    if (recordCount_.saved(added))
        LblREcNo->setText(QStringLiteral("Total Records: ") + recordCount_.text());
    else
        refreshCount();
}

// Reads the document in CurAutotrno onto the screen. The footer comes last because it needs both
// the lines and the other-tax boxes. On false the lines and the footer are untouched, and page and
// viewClick then put the former key back.
bool TradingWindow::showInvoice()
{
    if (!Show_Record(this, kind_.headerTable, CurAutotrno, year_))
        return false;
    fillLines();
    footer();
    return true;
}

// Direction 1 is first, 2 previous, 3 next and 4 last. A step past the end gives 0: with document
// 12 as the last one, Next gets 0, CurAutotrno goes back to 12 and that document is read again.
// First and last do not fall back this way.
void TradingWindow::page(int direction)
{
    const bool step = direction == 2 || direction == 3;
    const long shown = CurAutotrno;
    if (step)
        PrevAutotrno = CurAutotrno;
    CurAutotrno = Move_Record(kind_.headerTable, direction, CurAutotrno, year_, this, filter());
    // Past either end the same invoice stays, read again.
    if (step && CurAutotrno == 0)
        CurAutotrno = PrevAutotrno;
    // When the document cannot be shown, the key returns to the one shown before, so that Edit or
    // Delete does not act on a document the user never saw.
    if (!showInvoice())
        CurAutotrno = shown;
    entry_->shownMoved(CurAutotrno);
}

void TradingWindow::addClick()
{
    entry_->add();
}

void TradingWindow::firstClick()
{
    page(1);
}

void TradingWindow::previousClick()
{
    page(2);
}

void TradingWindow::nextClick()
{
    page(3);
}

void TradingWindow::lastClick()
{
    page(4);
}

// Asks the table for a count first, so an empty list is never opened. The kept record count is not
// used, as it may be behind the table.
void TradingWindow::viewClick()
{
    try {
        if (year_.scalar(QStringLiteral("select count(*) from ") + kind_.headerTable + filter()).toLongLong() == 0) {
            msgBox(QStringLiteral("There are no Records"), Msg::Information);
            return;
        }
    } catch (const DbError &e) {
        msgBox(e.words(), Msg::Critical);
        return;
    }
    LookupRequest request;
    request.query = kind_.viewQuery;
    request.connection = QStringLiteral("MainConn");
    request.keyColumn = QStringLiteral("Autotrno");
    request.title = kind_.viewHeading;
    request.mode = 1;
    // A closed list gives no pick and a pick may be blank; both end up as an empty string and are
    // treated as Cancel.
    const std::optional<LookupPick> pick = openLookup(request, this);
    const QString picked = pick ? pick->result.trimmed() : QString();
    // Cancel changes nothing.
    if (picked.isEmpty())
        return;
    const long shown = CurAutotrno;
    CurAutotrno = long(picked.toLongLong());
    if (!showInvoice())
        CurAutotrno = shown;
    entry_->shownMoved(CurAutotrno);
}

// A database error is let through here, so a caller must be ready for it, as deleteDeclined is.
long TradingWindow::newestInvoice()
{
    return long(
        year_.scalar(QStringLiteral("select max(Autotrno) from ") + kind_.headerTable + filter()).toLongLong());
}

void TradingWindow::editClick()
{
    entry_->edit();
}

// Starts a new document with the kind's proposed values. The defaults are read before anything on
// screen changes, so a failed read returns false and leaves the window as it was.
bool TradingWindow::addFromDefaults()
{
    ComboBox *type = combo(QStringLiteral("cbobilltype"));
    AddDefaults d;
    try {
        // Today, or the open year's nearer end when today lies outside it (a
        // closed year worked later, the next year opened early): the date's
        // check would refuse a day outside the year.
        d = addDefaults(kind_, year_, MSK(0)->text(), type ? type->currentIndex() : -1,
                        YearContext::current().entryDay(QDate::currentDate()));
    } catch (const DbError &e) {
        msgBox(e.words(), Msg::Critical);
        return false;
    }
    // The document on screen is remembered before the key becomes 0, the mark of a document not
    // yet stored.
    PrevAutotrno = CurAutotrno;
    CurAutotrno = 0;
    Set_Cmd_Buttons(this, false, false, 0);
    setPrints(false);
    // Has to be set before footer() at the end: voucherTaxFooter works out the tax only while a
    // document is being entered.
    AddMode = true;
    EditMode = false;
    Set_Form_Colors(this, false, true, true, &LineArray, true);
    // One line, its quantity 1 where the kind proposes one.
    LineArray.clear();
    LineArray.resize(1, int(kind_.columns.size()));
    if (kind_.newLineQtyOne)
        LineArray.setValue(0, kind_.column(LineRole::Qty), DbValue(1));
    // Given to the grid again because the array was cleared and resized just above.
    TDB1->setArray(&LineArray);
    TDB1->setAllowUpdate(true);
    DeletedLineIds.clear();
    if (type)
        type->setCurrentIndex(d.gstTypeIndex);
    if (ComboBox *mode = combo(QStringLiteral("Combo1")))
        mode->setCurrentIndex(0);
    // A negative addEntry proposes nothing. This loop runs after the bill type and Combo1 were
    // set, so a kind's own entry for either box wins over the values given there.
    for (const HeaderControl &c : kind_.header)
        if (c.addEntry >= 0)
            if (ComboBox *box = combo(c.name))
                box->setCurrentIndex(c.addEntry);
    FormMode = QStringLiteral("ADD");
    MSK(0)->setText(d.billDate);
    txt(0)->setText(d.billNo);
    // The number may be typed for a new document; editBegun disables the same box for a stored
    // one.
    txt(0)->setEnabled(true);
    label(QStringLiteral("lblAcAuto"))->setText(QString::number(d.acAuto));
    txt(1)->setText(d.acCode);
    label(QStringLiteral("lblAcName"))->setText(d.acName);
    label(QStringLiteral("lblPartyAuto"))->setText(QString::number(d.partyAuto));
    txt(2)->setText(d.partyCode);
    label(QStringLiteral("lblPartyName"))->setText(d.partyName);
    if (kind_.entryMode)
        label(QStringLiteral("EntryMode"))->setText(QString::number(*kind_.entryMode));
    footer();
    MSK(0)->setFocus();
    return true;
}

void TradingWindow::cancelClick()
{
    entry_->cancel();
}

void TradingWindow::saveClick()
{
    entry_->save();
}

void TradingWindow::deleteClick()
{
    entry_->remove();
}

// Gathers what is on screen for the store: header values, grid cells in column order and the ids
// of removed lines. The id is 0 for a new document, and the series is passed just for that case. A
// cell still being typed is not in LineArray, so entryAccepted commits it beforehand.
TradingDocument TradingWindow::keyedDocument(bool adding)
{
    TradingDocument d;
    d.id = adding ? 0 : CurAutotrno;
    if (adding)
        d.series = SelBillSr;
    d.header = recordValuesOf(this);
    for (int r = 0; r < LineArray.rowCount(); ++r) {
        std::vector<DbValue> row;
        row.reserve(size_t(LineArray.columnCount()));
        for (int c = 0; c < LineArray.columnCount(); ++c)
            row.push_back(LineArray.value(r, c));
        d.lines.push_back(std::move(row));
    }
    for (int id : std::as_const(DeletedLineIds))
        d.removedLineIds << id;
    return d;
}

// Shows the document from the rows that the save handed back, without loading it again. The
// removed ids are dropped because that save has dealt with them; kept, they would go along with
// the next one.
void TradingWindow::showSaved(const SetPosting::Document &stored)
{
    Show_Record_Row(this, stored.headerFields, stored.header, year_);
    DeletedLineIds.clear();
    Show_Grid_Rows(TDB1, LineArray, stored.lines);
    // A document without lines shows one blank line.
    if (LineArray.rowCount() == 0) {
        LineArray.resize(1, std::max(LineArray.columnCount(), int(kind_.columns.size())));
        TDB1->reBind();
    }
    footer();
}

// ---- The entry cycle ---------------------------------------------------------------------------

// The trading window as the entry cycle sees it: its screen, and TradingStore.
class TradingWindow::Entry : public EntryController::Document {
public:
    // Holds a reference to the window. The window owns this object, so the reference stays good
    // for its lifetime.
    explicit Entry(TradingWindow &w) : w_(w) {}

    // Follows the controller's state. The two entry states change just the flags here, because
    // proposeNew and editBegun prepare the screen for them.
    void stateShown(EntryController::State state) override
    {
        using State = EntryController::State;
        // Both flags come from the one state, so they can never be true together.
        w_.AddMode = state == State::Adding;
        w_.EditMode = state == State::Editing;
        switch (state) {
        case State::Browse:
            w_.DeletedLineIds.clear();
            w_.setBrowsing();
            break;
        case State::Empty:
            w_.DeletedLineIds.clear();
            // setEmpty goes first since it sets CurAutotrno to 0, the key fillLines then loads
            // for.
            w_.setEmpty();
            w_.fillLines();
            w_.footer();
            break;
        case State::Adding:
        case State::Editing:
            break;
        }
    }
    // Shows the document with this id. An id of 0 means there is nothing to show and counts as
    // success without a read.
    bool showStored(long &id) override
    {
        w_.CurAutotrno = id;
        if (id == 0)
            return true;
        if (!w_.showInvoice())
            return false;
        id = w_.CurAutotrno;
        return true;
    }
    QDate dateShown() const override { return DateCheckingObject::parse(w_.MSK(0)->text()); }
    long newest() override { return w_.newestInvoice(); }
    // Asks whether the row still exists without loading it. The Autotrno alone decides; the kind's
    // filter is not applied.
    bool stored(long id) override
    {
        return !w_.year_
                    .fetch(QStringLiteral("select 1 from ") + w_.kind_.headerTable + QStringLiteral(" where Autotrno = ")
                           + QString::number(id))
                    .rows.empty();
    }
    bool proposeNew() override
    {
        // A series-numbered document starts from the operator's series pick; a
        // prefix-numbered one from the kind's defaults.
        if (w_.kind_.numbering.kind == TradingNumbering::Kind::Series)
            return startNewDocument(w_);
        return w_.addFromDefaults();
    }
    // Unlike a new document, an edited one keeps the values on screen, so null is passed in place
    // of the line array. The current key is remembered as the one to return to.
    void editBegun() override
    {
        w_.PrevAutotrno = w_.CurAutotrno;
        w_.DeletedLineIds.clear();
        Set_Form_Colors(&w_, false, false, true, nullptr, true);
        Set_Cmd_Buttons(&w_, false, false, 0);
        w_.setPrints(false);
        w_.TDB1->setAllowUpdate(true);
        w_.txt(0)->setEnabled(false);
        w_.MSK(0)->setFocus();
    }
    // The last check before a save, on the header choices first and then on the lines. On false
    // the focus has been put where something is missing.
    bool entryAccepted() override
    {
        if (!w_.Chk_Bill_Type())
            return false;
        // Moves a cell still being typed into LineArray; without this the check and the save would
        // work on its former value.
        w_.TDB1->commitPendingEdit();
        // Gives an empty value for a column outside the array, so the rules can ask for a column
        // this kind lacks, whose index is negative.
        const auto cellAt = [this](int row, int column) {
            return column >= 0 && column < w_.LineArray.columnCount() ? w_.LineArray.value(row, column) : DbValue();
        };
        if (const auto gap = GridLineRules::lineRefused(w_.kind_, w_.LineArray.rowCount(), cellAt)) {
            msgBox(gap->message, Msg::Information, QStringLiteral("Velmor Technology"));
            w_.TDB1->setCurrentCell(gap->row, gap->column);
            w_.TDB1->setFocus();
            return false;
        }
        return true;
    }
    // The base class settles which document is shown again, and the count is read after that.
    long shownAfterCancel(long previous, bool edited) override
    {
        const long back = EntryController::Document::shownAfterCancel(previous, edited);
        // A failed count is told by the entry cycle, as the read before it.
        w_.readCount();
        return back;
    }

    // Translates the store's answer into the controller's. Gone leaves the switch and reaches the
    // return below, which would also catch any value not listed.
    EntryController::Take takeForEdit(long id) override
    {
        switch (TradingStore(w_.kind_, w_.year_).takeForEdit(id)) {
        case TradingStore::Take::Taken:
            return EntryController::Take::Taken;
        case TradingStore::Take::Held:
            return EntryController::Take::Held;
        case TradingStore::Take::Gone:
            break;
        }
        return EntryController::Take::Gone;
    }
    // The counterpart of takeForEdit: it releases the document when the edit is given up.
    void putBack(long id) override { TradingStore(w_.kind_, w_.year_).releaseEdit(id); }
    // Returns the id of the stored document, or 0 if it was not stored. For a new document
    // CurAutotrno is 0 up to this point and then takes the id the store gave, so a later edit
    // finds the right row.
    long save(long, bool adding) override
    {
        // The stored totals are the lines' own, whatever the labels showed.
        w_.footer();
        const TradingStore::Saved saved =
            TradingStore(w_.kind_, w_.year_).save(YearContext::current(), w_.keyedDocument(adding));
        // Refused or failed (told): the window stays in entry with all that was typed.
        if (!saved.saved)
            return 0;
        w_.CurAutotrno = saved.id;
        w_.showSaved(saved.stored);
        return saved.id;
    }
    long foundSaved(long id, bool adding) override
    {
        // The count shown is the stored one once the window goes on from it.
        w_.recordCount_.forget();
        return EntryController::Document::foundSaved(id, adding);
    }
    // After a save the focus goes to Add, so the next document can be started from the keyboard.
    void saved(long, bool added) override
    {
        w_.countSaved(added);
        w_.CmdAdd->setFocus();
    }
    // Deletes under the lock of the current year context and passes the outcome on. Refused takes
    // the way out through the last return.
    EntryController::Removal remove(long id) override
    {
        switch (TradingStore(w_.kind_, w_.year_).remove(YearContext::current().lock, id)) {
        case TradingStore::Removal::Deleted:
            return EntryController::Removal::Deleted;
        case TradingStore::Removal::Held:
            return EntryController::Removal::Held;
        case TradingStore::Removal::Gone:
            return EntryController::Removal::Gone;
        case TradingStore::Removal::Refused:
            break;
        }
        return EntryController::Removal::Refused;
    }
    void deleteDeclined() override
    {
        // The newest document is shown, as after a delete.
        try {
            entry().showAt(w_.newestInvoice());
            w_.refreshCount();
        } catch (const DbError &e) {
            // Reached for an error from newestInvoice or showAt; refreshCount reports its own.
            msgBox(e.words(), Msg::Critical);
        }
    }
    void removed() override { w_.refreshCount(); }

private:
    // Goes through the window because this object is made before the controller. It must not be
    // used until the window's constructor has set entry_.
    EntryController &entry() { return *w_.entry_; }
    TradingWindow &w_;
};

// Defined below Entry so that the full class is known where the window's pointer to it is
// destroyed.
TradingWindow::~TradingWindow() = default;
