/*
 * Runs the item window, from building its boxes to saving, deleting and printing an item. The
 * Fields table drives the layout, the tab order, the number format and the way back from a refused
 * code to its box. The constructor creates the controls, connects their keys and hands a Setup to
 * RecordWindow, whose record cycle then works through the overrides here. Each code box has a
 * hidden label with the id of its row and a visible one with the name; resolve() and codeLookup()
 * keep the three in step. Duplicates are tested when a box is left and again inside the save,
 * under the item lock.
 */
#include "frmItemMaster.h"

#include "common/DocumentSave.h"
#include "common/FormState.h"
#include "common/Globals.h"
#include "common/RecordForm.h"
#include "common/RecordLookups.h"
#include "common/StoreSteps.h"
#include "lookup/LookupHandover.h"
#include "masters/DatabaseWords.h"
#include "platform/Decimal.h"
#include "platform/MessageLayer.h"
#include "platform/controls/ComboBox.h"
#include "platform/controls/CommandButton.h"
#include "platform/controls/KeyCodes.h"
#include "platform/controls/Label.h"
#include "platform/controls/TextBox.h"
#include "platform/db/DbError.h"
#include "reports/RepForm.h"

// Shared by all windows of this class. print() tests it first, so an empty function opens nothing.
std::function<void(const ReportOpener &, QWidget *)> frmItemMaster::showReport =
    [](const ReportOpener &opener, QWidget *parent) { RepForm::showReport(opener, parent); };

using ItemRules::CodeKind;

namespace {

const QString Table = QStringLiteral("ItemMaster");
const QString CompanyTitle = QStringLiteral("Velmor Technology");
// Also serves as a marker: writeRecord() throws it as a refusal and recognises it by comparing the
// text, so both uses must keep this one constant.
const QString SaveFailed = QStringLiteral("Cannot Save Record !!! \r\n Some serious Error occured !!! ");

// The fields in the order of Enter: index of txt, caption, Tag, LinkItem, most
// characters (0: the box's default).
struct Field {
    // Other code refers to boxes by this number (0 code, 1 name, 2, 5 and 7 the code boxes), so it
    // stays with its field even when the rows are reordered.
    int index;
    // More than a label: namedRows() passes it on as the box's name, and writeRecord() finds the
    // box again by comparing it. Captions of code boxes must therefore stay distinct.
    const char *caption;
    const char *tag;
    // Empty for plain text, NUM for a number, or table and column for a code. The separator is not
    // ASCII, which is why this member is read with fromUtf8 and the others with fromLatin1.
    const char *link;
    int maxLength;
};
// The row order sets both the position on the window and the tab order; the index plays no part in
// either.
const Field Fields[] = {
    {0, "Item Code", "ItemCode", "", 30},
    {1, "Item Name", "ItemDesc", "", 100},
    {2, "Unit Code", "UnitAuto", "UnitMast\u00BBCode", 0},
    {5, "Tax Code", "TaxAuto", "FormMast\u00BBCode", 0},
    {8, "HSN No", "HSNNo", "", 100},
    {7, "GST Code", "GSTAuto", "FormMast\u00BBCode", 0},
    {10, "Cess %", "TaxRate4", "NUM", 0},
    {9, "Cess Value ", "TaxRate5", "NUM", 0},
    {3, "Op Qty", "OpQty", "NUM", 0},
    {11, "MRP", "itemmrp", "NUM", 0},
    {6, "Sale Rate", "OpRate", "NUM", 0},
    {4, "Op Value", "OpValue", "NUM", 0},
};

// The boxes of amounts, shown at two places at least: cess value, MRP, sale rate
// and opening value.
bool isAmount(const Field &f)
{
    // Cess % and Op Qty are NUM boxes as well but are not listed, so showRecord() leaves their
    // decimals as loaded.
    for (const char *tag : {"TaxRate5", "itemmrp", "OpRate", "OpValue"})
        if (QLatin1String(f.tag) == QLatin1String(tag))
            return true;
    return false;
}

bool isCodeBox(int index)
{
    // The same three numbers appear in codeBox() and namedRows(); another code box has to be added
    // in all three places.
    return index == 2 || index == 5 || index == 7;
}

}  // namespace

frmItemMaster::frmItemMaster(Connection &year, QWidget *parent) : RecordWindow(year, parent), ReportOpener(year)
{
    setObjectName(QStringLiteral("frmItemMaster"));
    setWindowTitle(QStringLiteral("ITEM MASTER"));
    // A frameless window has no title bar, so the band label below shows the title inside the
    // window.
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setSizeTwips(9000, 7600);

    auto *band = add<Label>(QStringLiteral("lblTitle"));
    band->setTag(QStringLiteral("T"));
    band->setText(QStringLiteral("ITEM MASTER"));
    band->setAlignment(Qt::AlignCenter);
    band->setGeometryTwips(0, 0, 9000, 450);

    // Both counters run on through the fields, the stock box and the buttons, so a field added to
    // the table pushes everything after it down by one row and one tab stop.
    int tab = 0;
    int top = 600;
    for (const Field &f : Fields) {
        auto *l = add<Label>(QStringLiteral("Label1"), nullptr, f.index);
        l->setText(QString::fromLatin1(f.caption));
        l->setGeometryTwips(200, top, 1700, 330);
        auto *t = add<TextBox>(QStringLiteral("txt"), nullptr, f.index);
        t->setTag(QString::fromLatin1(f.tag));
        t->setLinkItem(QString::fromUtf8(f.link));
        if (f.maxLength > 0)
            t->setMaxLength(f.maxLength);
        const bool number = QString::fromLatin1(f.link) == QLatin1String("NUM");
        if (number)
            t->setAlignment(Qt::AlignRight);
        // A code box ends at 3500, which leaves room for the F10 marker at 3600 and the name label
        // at 4100 on the same row.
        t->setGeometryTwips(2000, top, number ? 1800 : (f.index == 1 || f.index == 8 ? 6600 : 1500), 330);
        t->setTabIndex(tab++);
        text_.insert(f.index, t);
        if (isCodeBox(f.index)) {
            auto *marker = add<Label>(QStringLiteral("lblF10"), nullptr, f.index);
            marker->setText(QStringLiteral("F10"));
            marker->setGeometryTwips(3600, top, 400, 330);
        }
        top += 390;
    }
    // Holds the id of the row a code box stands for; 0 means no row.
    auto hidden = [&](const char *name, const char *tag) {
        auto *l = add<Label>(QString::fromLatin1(name));
        l->setTag(QString::fromLatin1(tag));
        l->setLinkItem(QStringLiteral("num"));
        l->setText(QStringLiteral("0"));
        l->hide();
        return l;
    };
    auto nameLabel = [&](const char *name, const char *tag, const char *link, int index) {
        auto *l = add<Label>(QString::fromLatin1(name));
        l->setTag(QString::fromLatin1(tag));
        l->setLinkItem(QString::fromUtf8(link));
        // y() is in pixels and the geometry in twips, at 15 twips to the pixel. The unit box,
        // third from the top, is at 600 + 2 * 390 = 1380 twips, or pixel 92, and 92 * 15 gives
        // 1380 again. The boxes must be placed before these labels.
        l->setGeometryTwips(4100, txt(index)->y() * 15, 4700, 330);
        return l;
    };
    lblUnitAuto = hidden("lblUnitAuto", "UnitAuto");
    lblUnitName = nameLabel("lblUnitName", "UnitAuto", "UnitMast\u00BBName", 2);
    lblTaxAuto = hidden("lblTaxAuto", "TaxAuto");
    lblTaxName = nameLabel("lblTaxName", "TaxAuto", "FormMast\u00BBName", 5);
    GSTAuto = hidden("GSTAuto", "GSTAuto");
    GSTName = nameLabel("GSTName", "GSTAuto", "FormMast\u00BBName", 7);

    auto *stockCaption = add<Label>(QStringLiteral("Label1"), nullptr, 12);
    stockCaption->setText(QStringLiteral("Stock Req. ?"));
    stockCaption->setGeometryTwips(200, top, 1700, 330);
    cboStkReq = add<ComboBox>(QStringLiteral("cboStkReq"));
    cboStkReq->setTag(QStringLiteral("StkReq"));
    cboStkReq->setWhatsThisHelpID(1);
    // Must stay the first entry, because proposeNew() picks index 0 for a new item.
    cboStkReq->addItem(QStringLiteral("YES"), 1);
    cboStkReq->addItem(QStringLiteral("NO"), 2);
    cboStkReq->setGeometryTwips(2000, top, 1200, 330);
    cboStkReq->setTabIndex(tab++);
    top += 450;

    // Places a button in row 0 or 1, 480 twips apart, below the last field, and gives it the next
    // tab stop.
    auto button = [&](const char *name, const char *caption, int left, int row) {
        CommandButton *b = addButton(name, caption, nullptr, left, top + row * 480, 1050);
        b->setTabIndex(tab++);
        return b;
    };
    CmdAdd = button("CmdAdd", "&Add", 100, 0);
    CmdEdit = button("CmdEdit", "&Edit", 1200, 0);
    CmdSave = button("CmdSave", "&Save", 2300, 0);
    CmdCancel = button("CmdCancel", "&Cancel", 3400, 0);
    CmdDelete = button("CmdDelete", "&Delete", 4500, 0);
    CmdView = button("CmdView", "&View", 5600, 0);
    CmdPrint = button("CmdPrint", "P&rint", 6700, 0);
    CmdExit = button("CmdExit", "E&xit", 7800, 0);
    CmdFirst = button("CmdFirst", "&First", 100, 1);
    CmdPrev = button("CmdPrev", "P&revious", 1200, 1);
    CmdNext = button("CmdNext", "&Next", 2300, 1);
    CmdLast = button("CmdLast", "&Last", 3400, 1);
    LblREcNo = add<Label>(QStringLiteral("LblREcNo"));
    LblREcNo->setGeometryTwips(4600, top + 520, 2800, 330);
    auto *help = add<Label>(QStringLiteral("lblHelp"));
    help->setText(QStringLiteral("F10-Help"));
    help->setGeometryTwips(7800, top + 520, 1000, 330);

    // The hash yields the boxes in no fixed order; that does no harm here, since each handler
    // carries its own index and the tab order is already set.
    for (auto it = text_.constBegin(); it != text_.constEnd(); ++it) {
        const int index = it.key();
        TextBox *t = it.value();
        marksFocus(t);
        connect(t, &TextBox::keyPress, this, [this](int &key) { key = Chk_Key_Input(this, QStringLiteral("KEYDOWN"), key); });
        connect(t, &TextBox::keyDown, this, [this, index](int &key, int) {
            if (key == KeyCode::Return) {
                // Return is used up here, so boxEnter() alone decides whether the focus moves on.
                key = 0;
                boxEnter(index);
            } else if (key == KeyCode::F10) {
                // F10 is used up in the plain boxes as well, where it does nothing.
                key = 0;
                if (isCodeBox(index))
                    codeLookup(index);
            }
        });
    }
    // The two meanings are opposite: duplicateBoxLeft() returns true when the focus may go, while
    // cancel set to true holds it.
    for (int index : {0, 1})
        connect(txt(index), &TextBox::validate, this, [this, index](bool &cancel) { cancel = !duplicateBoxLeft(index); });
    // Opens the list as soon as the box is reached, but not while the box is disabled.
    connect(cboStkReq, &ComboBox::gotFocus, this, [this] {
        if (cboStkReq->isEnabled())
            cboStkReq->showPopup();
    });
    connect(cboStkReq, &ComboBox::lostFocus, this, [this] { cboStkReq->hidePopup(); });
    connect(cboStkReq, &ComboBox::keyDown, this, [](int &key, int) {
        if (key == KeyCode::Return) {
            key = 0;
            Form::sendTab();
        }
    });

    Setup setup;
    setup.table = Table;
    setup.entryBoxes = {txt(0), txt(1)};
    setup.countLabel = LblREcNo;
    // An add begun on an empty table and cancelled: the typed text stays, disabled.
    setup.cancelToEmptyClears = false;
    setup.messages.failure = {QString(), Msg::Information, CompanyTitle};
    setup.messages.gone = {QStringLiteral("This item has been deleted on another workstation."), Msg::Information,
                           QStringLiteral("VELMOR Message")};
    setup.messages.saveFailed = {SaveFailed, Msg::Critical, QString()};
    // Comes last because the Setup points to boxes and a label created above, and because the
    // overrides of this class can be reached from here.
    start(setup);
}

QString frmItemMaster::controlText(const QString &name) const
{
    Q_UNUSED(name);
    // The name is ignored: whoever asks gets an empty text, so no box of this window can be read
    // this way.
    return QString();
}

void frmItemMaster::showRecord(long &id)
{
    // The base fills the boxes first; the loop then only reworks the text they were given.
    RecordWindow::showRecord(id);
    // A stored 0 shows as an empty box; an amount at two places at least.
    for (const Field &f : Fields) {
        TextBox *t = txt(f.index);
        // Of the number boxes, those in isAmount() are padded: 12.5 reads 12.50 under MRP but
        // stays 12.5 under Op Qty, and 0 leaves either one empty.
        if (t->LinkItem() != QLatin1String("NUM"))
            continue;
        const Decimal value = Decimal::fromText(t->text());
        if (value.isZero())
            t->clear();
        else if (isAmount(f))
            t->setText(value.toString(2));
    }
}

// ---- The code boxes ------------------------------------------------------------------------

frmItemMaster::CodeBox frmItemMaster::codeBox(int index) const
{
    // Indexes other than 2 and 5 fall through to the GST slab, so callers test isCodeBox() first,
    // as boxEnter() and the F10 handler do.
    switch (index) {
    case 2:
        return {CodeKind::Unit, lblUnitAuto, lblUnitName};
    case 5:
        return {CodeKind::TaxForm, lblTaxAuto, lblTaxName};
    default:
        return {CodeKind::GstSlab, GSTAuto, GSTName};
    }
}

// Looks up the typed code and brings the id and name labels in line with it. A database error is
// reported and leaves both labels as they were; a code not found resets them but keeps the typed
// text.
bool frmItemMaster::resolve(int index)
{
    const CodeBox box = codeBox(index);
    std::optional<ItemRules::CodeRow> row;
    try {
        row = ItemRules::findCode(records(), box.kind, txt(index)->text());
    } catch (const std::exception &e) {
        reportFailure(e);
        return false;
    }
    if (!row) {
        // What is saved is what is shown: no row, no id and no name.
        box.id->setText(QStringLiteral("0"));
        box.name->clear();
        return false;
    }
    box.id->setText(QString::number(row->id));
    // The box takes the code as stored, which may differ from what was typed.
    txt(index)->setText(row->code);
    box.name->setText(row->name);
    return true;
}

// Lets the operator choose a row from the list. Cancelling it, or a pick without a key, changes
// none of the three controls.
bool frmItemMaster::codeLookup(int index)
{
    const CodeBox box = codeBox(index);
    LookupRequest request;
    request.query = ItemRules::lookupQuery(box.kind);
    request.title = ItemRules::lookupTitle(box.kind);
    request.connection = yearDatabaseWord();
    request.keyColumn = QStringLiteral("Autotrno");
    request.secondColumn = QStringLiteral("Code");
    request.thirdColumn = QStringLiteral("Name");
    request.mode = 1;
    const std::optional<LookupPick> pick = openLookup(request, this);
    if (!pick || pick->result.trimmed().isEmpty())
        return false;
    // The three values match the columns asked for above: the key is the id, the second the code
    // and the third the name. Changing that order would put them in the wrong controls.
    box.id->setText(pick->result.trimmed());
    txt(index)->setText(pick->secondValue);
    box.name->setText(pick->thirdValue);
    return true;
}

void frmItemMaster::boxEnter(int index)
{
    TextBox *t = txt(index);
    if (index == 0 || index == 1) {
        if (t->text().trimmed().isEmpty()) {
            msgBox(index == 0 ? QStringLiteral("Please Fill Item Code") : QStringLiteral("Please Fill Item Desc"));
            // Returning without the Tab keeps the focus in the empty box.
            return;
        }
    } else if (isCodeBox(index)) {
        // The unit, tax and GST codes are optional: an empty box passes without a
        // word; a code that names nothing opens the list, and unless a row is picked
        // there the focus stays in the box with the code as typed.
        const bool empty = t->text().trimmed().isEmpty();
        // The order of the tests matters. resolve() runs even for an empty box, so that finding no
        // row sets the id back to 0 and the old unit or tax is not kept; the list opens only when
        // something was typed and not found.
        if (!resolve(index) && !empty && !codeLookup(index)) {
            t->setFocus();
            t->selectAll();
            return;
        }
    }
    Form::sendTab();
}

bool frmItemMaster::duplicateBoxLeft(int index)
{
    // While a record is only displayed nothing is tested, so the boxes can be left freely.
    if (!entering())
        return true;
    TextBox *t = txt(index);
    // An empty box may be left here; boxEnter() and entryAccepted() are the ones that ask for a
    // code and a name.
    if (t->text().trimmed().isEmpty())
        return true;
    bool duplicate = false;
    try {
        // The mode and the shown id go along so that, during an edit, the item's own row can be
        // told from another one with the same text.
        duplicate = Chk_Duplicate_Code(records(), Table, index == 0 ? QStringLiteral("ItemCode") : QStringLiteral("ItemDesc"),
                                       t->text().trimmed(), QStringLiteral("autotrno"),
                                       state() == State::Adding ? QStringLiteral("ADD") : QStringLiteral("EDIT"), shownId(),
                                       QStringLiteral("autotrno"));
    } catch (const std::exception &e) {
        // A lost connection lets the focus go: the save checks the code and the
        // name again under its lock, and tells the lost connection in a save's
        // words (told here too, a Save press would hear of it twice).
        if (const auto *db = dynamic_cast<const DbError *>(&e); db && db->isConnectionLost())
            return true;
        // For other failures the test has no answer, so the focus stays in the box.
        reportFailure(e);
        return false;
    }
    if (!duplicate)
        return true;
    msgBox(index == 0 ? QStringLiteral("Duplicate Item Code Not Allowed..Enter Again.......")
                      : ItemRules::DuplicateNameMessage);
    // The rejected text is removed, and false makes the validate handler hold the focus for a new
    // entry.
    t->clear();
    return false;
}

// ---- The record --------------------------------------------------------------------------------

void frmItemMaster::proposeNew()
{
    cboStkReq->setCurrentIndex(0);
}

void frmItemMaster::editBegun()
{
    // The item code is fixed once stored. This is also why writeRecord() asks whether a box is
    // enabled before it clears or focuses it.
    txt(0)->setEnabled(false);
}

bool frmItemMaster::entryAccepted()
{
    // Repeats the test of boxEnter(), since Save can be pressed after leaving a box empty by Tab
    // or a click.
    if (txt(0)->text().trimmed().isEmpty()) {
        msgBox(QStringLiteral("Please Fill Item Code"));
        txt(0)->setFocus();
        return false;
    }
    if (txt(1)->text().trimmed().isEmpty()) {
        msgBox(QStringLiteral("Please Fill Item Desc"));
        txt(1)->setFocus();
        return false;
    }
    return true;
}

// Writes the item and its opening stock as one save. Refusals are thrown, so they leave the save
// instead of completing it, and are turned into a result afterwards: failed for SaveFailed,
// refused for those the operator can correct.
RecordWindow::Written frmItemMaster::writeRecord(bool adding)
{
    long saved = 0;
    try {
        runDocumentSave(records(), [&](DocumentSave &save) {
            // Another workstation may have saved the code or the name since the
            // boxes were left: checked again under the item lock.
            ItemRules::lockItems(save);
            // An edit passes its own id so that its unchanged code and name do not clash with
            // themselves; a new item has no row yet and passes 0.
            const auto clash = ItemRules::clash(records(), txt(0)->text(), txt(1)->text(), adding ? 0 : shownId());
            if (clash == ItemRules::Clash::Code)
                throw DocumentRefused(ItemRules::DuplicateCodeMessage);
            if (clash == ItemRules::Clash::Name)
                throw DocumentRefused(ItemRules::DuplicateNameMessage);
            // The unit, tax code and GST code it names, held to the save's end.
            NamedRows::take(records(), namedRows());
            StoreSteps::reached(records(), StoreStep::WriteHeader);
            // Has to be read before the record is written, because followOpeningStock() needs the
            // former figures beside the new ones. A new item starts from an empty OpeningStock.
            const ItemRules::OpeningStock before =
                adding ? ItemRules::OpeningStock{} : ItemRules::lockOpeningStock(records(), shownId());
            saved = RecordWindow::writeRecord(adding).id;
            // Id 0 means the base wrote no record; throwing here keeps the opening stock from
            // being touched.
            if (saved == 0)
                throw DocumentRefused(SaveFailed);
            ItemRules::followOpeningStock(records(), saved, before);
        });
    } catch (const HoldLost &) {
        throw;  // told by the record cycle, the boxes as typed
    } catch (const DocumentRefused &r) {
        // No message is shown here; the Setup already carries the same words for a failed save.
        if (r.message() == SaveFailed)
            return Written::failed();
        msgBox(r.message());
        // A unit or tax code no longer stored: picked again in its box.
        for (const NamedRow &named : namedRows())
            if (r.message() == NamedRows::notStoredWords(named.box)) {
                // The refusal names the box by its caption, which leads back to the index. The
                // text is left in place, unlike a duplicate code or name, which is cleared.
                for (const Field &f : Fields)
                    if (QLatin1String(f.caption) == named.box && txt(f.index)->isEnabled())
                        txt(f.index)->setFocus();
                return Written::refused();
            }
        // The entry stays open: the operator gives another code or name.
        const int box = r.message().contains(QStringLiteral("Code")) ? 0 : 1;
        // The box was picked by wording: a refusal containing "Code" means the item code, anything
        // else the name. New wording in ItemRules can change which box is cleared.
        if (txt(box)->isEnabled()) {
            txt(box)->clear();
            txt(box)->setFocus();
        }
        return Written::refused();
    }
    return Written::saved(saved);
}

// Lists the rows this item points to, each with its table, id and box caption; the save holds them
// until it ends.
std::vector<NamedRow> frmItemMaster::namedRows()
{
    // The ids come from the values bound to the controls, not from the typed codes. Text that is
    // no number gives id 0.
    const RecordValues values = recordValuesOf(this);
    std::vector<NamedRow> rows;
    for (int index : {2, 5, 7})
        for (const Field &f : Fields)
            if (f.index == index)
                rows.push_back(NamedRow{index == 2 ? QStringLiteral("UnitMast") : QStringLiteral("FormMast"),
                                        values.text(QString::fromLatin1(f.tag)).trimmed().toLongLong(),
                                        QString::fromLatin1(f.caption)});
    return rows;
}

bool frmItemMaster::removeRecord(long id)
{
    // A returned word says where the item is still used, and then nothing is deleted; no word
    // means the item is gone.
    if (const auto word = ItemRules::deleteItem(records(), id)) {
        msgBox(ItemRules::inUseMessage(*word), Msg::Information, CompanyTitle);
        return false;
    }
    return true;
}

std::optional<long> frmItemMaster::pickToView()
{
    LookupRequest request;
    // The aliases are the column names the lookup sees, so "Item Code" here and in secondColumn
    // must be changed together.
    request.query = QStringLiteral("select ItemMaster.autotrno,ItemCode as `Item Code`,itemdesc as `Item Desc` from ItemMaster ");
    request.connection = yearDatabaseWord();
    request.keyColumn = QStringLiteral("Autotrno");
    request.title = QStringLiteral("Item Master Help");
    request.secondColumn = QStringLiteral("Item Code");
    request.mode = 1;
    return pickedId(request, this);
}

void frmItemMaster::print()
{
    // Set before the viewer opens, because the viewer takes the report's key from this object.
    ReportName = QStringLiteral("ItemMaster");
    if (showReport)
        showReport(*this, this);
}
