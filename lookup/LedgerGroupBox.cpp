/*
 * Fills a code box and its id and name labels from a modal lookup or a typed code. An empty box
 * goes from enter through pick to pickCode, while a typed code is looked up on the master
 * connection without a dialog.
 */
#include "lookup/LedgerGroupBox.h"

#include "common/AccountGroups.h"
#include "lookup/LookupHandover.h"
#include "platform/MessageLayer.h"
#include "platform/controls/Label.h"
#include "platform/controls/TextBox.h"

namespace LedgerGroupBox {

bool pickCode(const Box &box, const LookupRequest &request, QWidget *parent, bool focusBack)
{
    const std::optional<LookupPick> picked = openLookup(request, parent);
    // A picked row whose key is blank counts as no pick.
    const QString code = picked ? picked->result.trimmed() : QString();
    if (code.isEmpty()) {
        msgBox(NoGroupPicked);
        return false;
    }
    box.code->setText(code);
    box.id->setText(picked->secondValue);
    box.name->setText(picked->thirdValue.trimmed());
    if (focusBack)
        box.code->setFocus();
    return true;
}

bool pick(const Box &box, QWidget *parent)
{
    LookupRequest request;
    request.query = QStringLiteral("select ct_code as Code,ct_name as Name,AUTOTRNO from category order by ct_code");
    request.keyColumn = QStringLiteral("Code");
    // pickCode puts the second column in the id label and the third in the name label.
    request.secondColumn = QStringLiteral("AUTOTRNO");
    request.thirdColumn = QStringLiteral("Name");
    request.mode = 1;
    request.connection = QStringLiteral("Conn");
    return pickCode(box, request, parent, true);
}

bool enter(Connection &master, const Box &box, QWidget *parent)
{
    if (box.code->text().isEmpty()) {
        // Set before the lookup, since a cancel leaves the labels alone: the id then reads 0, not
        // an earlier group's.
        box.id->setText(QStringLiteral("0"));
        return pick(box, parent);
    }
    // Blanks alone pass the empty test above, so they reach the code search, not the list.
    box.code->setText(box.code->text().trimmed());
    const std::optional<AccountGroups::Group> found = AccountGroups::groupOfCode(master, box.code->text());
    box.id->setText(found ? QString::number(found->id) : QString());
    box.name->setText(found ? found->name : QString());
    return true;
}

}  // namespace LedgerGroupBox
