/*
 * Builds and runs a small frame for adding an item without leaving the document window. The window
 * calls open with a grid row and the code typed there; the frame ends with created, carrying that
 * row and the new item's id, or with cancelled. Unit and tax codes are picked from a list or
 * typed, and their ids are kept as text in hidden labels, which resolve refreshes from the
 * database. OK goes through pending_, so a save found already stored is handed back the same way
 * as a fresh one.
 */
#include "trading/FrameItem.h"

#include "common/DocumentSave.h"
#include "common/ItemRules.h"
#include "lookup/LookupHandover.h"
#include "platform/MessageLayer.h"
#include "platform/controls/CommandButton.h"
#include "platform/controls/Form.h"
#include "platform/controls/KeyCodes.h"
#include "platform/controls/Label.h"
#include "platform/controls/TextBox.h"
#include "platform/db/DbError.h"
#include "platform/db/SqlText.h"
#include "trading/FrameSaleDtl.h"
#include "trading/QuickItem.h"

namespace {

const QString Title = QStringLiteral("Velmor Technology");

}  // namespace

// Creates the controls once and leaves the frame hidden; each open resets their contents.
FrameItem::FrameItem(Form &form, const QuickItemFrame &data, Connection &year)
    : Frame(&form), form_(form), data_(data), year_(year), pending_(&year)
{
    setObjectName(QStringLiteral("FrameItem"));
    setGeometryTwips(0, 0, 6200, 2300);
    const struct {
        int index;
        const char *caption;
        int limit;
        int width;
    } boxes[] = {{6, "Item Code", 30, 4300}, {7, "Item Desc *", 100, 4300}, {8, "Unit Code (F10)", 0, 1500},
                 {9, "Tax Code (F10)", 0, 1500}};
    int row = 0;
    for (const auto &b : boxes) {
        FrameSaleDtl::BoxLook look;
        look.quotesTyped = data.quotesTyped;
        TextBox *box =
            FrameSaleDtl::frameBox(form, this, b.index, QString::fromLatin1(b.caption), row++, b.limit, b.width, look);
        boxes_.insert(b.index, box);
        // The handler captures its own copy of the index, since b is gone once the loop has moved
        // on.
        const int index = b.index;
        connect(box, &TextBox::keyDown, this, [this, index](int &key, int) { Text1_KeyDown(index, key); });
        // Boxes 6 to 9 get tab positions 606 to 609, directly before OK at 610 and Cancel at 611.
        box->setTabIndex(600 + index);
    }
    Text1(6)->setLocked(true);
    auto idLabel = [&](const char *name) {
        auto *l = form.add<Label>(QString::fromLatin1(name), this);
        l->setVisible(false);
        return l;
    };
    // Places the name beside its box, 400 twips a row: row 2 sits at 980 and row 3 at 1380.
    auto nameLabel = [&](const char *name, int row) {
        auto *l = form.add<Label>(QString::fromLatin1(name), this);
        l->setGeometryTwips(3300, 180 + row * 400, 2800, 330);
        return l;
    };
    lblUnitAuto = idLabel("lblUnitAuto");
    lblUnitName = nameLabel("lblUnitName", 2);
    lblTaxAuto = idLabel("lblTaxAuto");
    lblTaxName = nameLabel("lblTaxName", 3);
    Command1 = form.add<CommandButton>(QStringLiteral("Command1"), this);
    Command1->setText(QStringLiteral("&OK"));
    Command1->setGeometryTwips(1500, 1800, 1200, 400);
    Command1->setTabIndex(610);
    Command2 = form.add<CommandButton>(QStringLiteral("Command2"), this);
    Command2->setText(QStringLiteral("&Cancel"));
    Command2->setGeometryTwips(2900, 1800, 1200, 400);
    Command2->setTabIndex(611);
    connect(Command1, &QPushButton::clicked, this, [this] { okClick(); });
    connect(Command2, &QPushButton::clicked, this, [this] { cancelClick(); });
    setVisible(false);
}

LedgerGroupBox::Box FrameItem::unitBox() const
{
    return {Text1(8), lblUnitAuto, lblUnitName};
}

LedgerGroupBox::Box FrameItem::taxBox() const
{
    return {Text1(9), lblTaxAuto, lblTaxName};
}

// The row is only remembered here and handed back with created. The ids start at 0, matching the
// empty code boxes, and the item code stays locked because it was typed in the grid.
void FrameItem::open(int row, const QString &code)
{
    NewItemRow = row;
    setVisible(true);
    raise();
    for (int index : {7, 8, 9})
        Text1(index)->setText(QString());
    lblUnitAuto->setText(QStringLiteral("0"));
    lblTaxAuto->setText(QStringLiteral("0"));
    lblUnitName->setText(QString());
    lblTaxName->setText(QString());
    Text1(6)->setText(code);
    Text1(6)->setLocked(true);
    Text1(6)->setFocus();
}

// Returns false when nothing was picked, with the focus back on the code box.
bool FrameItem::pick(int index)
{
    LookupRequest request;
    request.query = isUnit(index) ? QuickItem::unitListQuery() : QuickItem::taxListQuery(data_);
    request.keyColumn = QStringLiteral("Code");
    request.secondColumn = QStringLiteral("AUTOTRNO");
    request.thirdColumn = QStringLiteral("Name");
    request.mode = 0;
    request.connection = QStringLiteral("MainConn");
    if (LedgerGroupBox::pickCode(isUnit(index) ? unitBox() : taxBox(), request, &form_, false))
        return true;
    Text1(index)->setFocus();
    return false;
}

// Looks up the code as typed and sets id and name together. An unknown code leaves the id empty,
// not 0; idOf relies on that to tell it from a blank box.
void FrameItem::resolve(int index)
{
    const LedgerGroupBox::Box box = isUnit(index) ? unitBox() : taxBox();
    box.code->setText(box.code->text().trimmed());
    const auto found = ItemRules::findCode(year_, isUnit(index) ? ItemRules::CodeKind::Unit : QuickItem::taxKind(data_),
                                           box.code->text());
    box.id->setText(found ? QString::number(found->id) : QString());
    box.name->setText(found ? found->name.trimmed() : QString());
}

// The key arrives by reference, and setting it to 0 marks it as used up. Return confirms a box and
// moves on, opening the list first when a code box is empty.
void FrameItem::Text1_KeyDown(int index, int &key)
{
    const bool codeBox = index == 8 || index == 9;
    switch (key) {
    case KeyCode::F10:
        if (codeBox) {
            key = 0;
            pick(index);
        }
        return;
    case KeyCode::Escape:
        // This frame's own Cancel, whatever other frame is open over the window.
        key = 0;
        cancelClick();
        return;
    case KeyCode::Return:
        key = 0;
        break;
    default:
        return;
    }
    if (codeBox && Text1(index)->text().isEmpty()) {
        pick(index);
    } else if (codeBox) {
        try {
            resolve(index);
        } catch (const DbError &e) {
            // Returning here skips sendTab, so the focus stays on the code whose lookup failed.
            msgBox(toldFailure(e).value_or(e.description()), Msg::Critical);
            return;
        }
    }
    Form::sendTab();
}

// Has three outcomes: 0 for a blank box, no value for a code that is not found, otherwise the id.
// A typed code with no match therefore stops the save, while a blank one goes on as 0.
std::optional<long> FrameItem::idOf(int index)
{
    const QString code = Text1(index)->text().trimmed();
    if (code.isEmpty())
        return 0L;
    // The box is read as it stands: a code typed over a picked one, and not yet
    // confirmed with Enter, is the one the operator sees.
    resolve(index);
    const LedgerGroupBox::Box box = isUnit(index) ? unitBox() : taxBox();
    if (box.id->text().isEmpty())
        return std::nullopt;
    return box.id->text().toLong();
}

void FrameItem::okClick()
{
    // Found stored at this press, the item saved (by its code) is handed back as
    // OK hands it.
    pending_.press([this] { saveItem(); },
                   [this](long) {
                       // The id passed in is not used; the item is looked up by the code in the
                       // locked box, which cannot have changed since the save.
                       DbValue id;
                       try {
                           id = year_.scalar(QStringLiteral("select autotrno from ItemMaster where ItemCode = ")
                                             + SqlText::quote(Text1(6)->text()));
                       } catch (const DbError &e) {
                           msgBox(toldFailure(e).value_or(e.description()), Msg::Critical);
                           return;
                       }
                       // With no item under this code the frame stays open and nothing is handed
                       // back.
                       if (id.isNull())
                           return;
                       setVisible(false);
                       Q_EMIT created(NewItemRow, long(id.toLongLong()));
                   });
}

void FrameItem::saveItem()
{
    QuickItem::Item item;
    item.code = Text1(6)->text();
    item.description = Text1(7)->text();
    try {
        // Unit is checked before tax, and the first code not found gets the message and the focus,
        // so only one is reported per press.
        for (int index : {8, 9}) {
            const std::optional<long> id = idOf(index);
            if (!id) {
                msgBox(isUnit(index) ? QStringLiteral("Please Select Unit...") : QStringLiteral("Please Select Tax Code..."),
                       Msg::Information, Title);
                Text1(index)->setFocus();
                return;
            }
            (isUnit(index) ? item.unitId : item.taxId) = *id;
        }
    } catch (const DbError &e) {
        msgBox(toldFailure(e).value_or(e.description()), Msg::Critical);
        return;
    }
    long id = 0;
    try {
        // A refusal or database error leaves the frame open with its entries, and the focus goes
        // to the description.
        id = QuickItem::save(year_, data_, item);
    } catch (const DocumentRefused &refused) {
        msgBox(refused.message(), Msg::Critical, Title);
        Text1(7)->setFocus();
        return;
    } catch (const DbError &e) {
        msgBox(toldFailure(e).value_or(e.description()), Msg::Critical);
        Text1(7)->setFocus();
        return;
    }
    // Reached only after a save that did not throw, so created always carries the id that save
    // returned.
    setVisible(false);
    Q_EMIT created(NewItemRow, id);
}

// Writes nothing and leaves the boxes filled; the next open clears them.
void FrameItem::cancelClick()
{
    setVisible(false);
    Q_EMIT cancelled();
}
