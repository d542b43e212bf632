#include "trading/NewDocument.h"

#include "common/FormColors.h"
#include "common/FormState.h"
#include "common/Globals.h"
#include "common/RecordLookups.h"
#include "common/YearContext.h"
#include "lookup/BillSrHelp.h"
#include "platform/DateCheckingObject.h"
#include "platform/MessageLayer.h"
#include "platform/controls/ComboBox.h"
#include "platform/controls/CommandButton.h"
#include "platform/controls/Label.h"
#include "platform/controls/LineGrid.h"
#include "platform/controls/MaskedDateBox.h"
#include "platform/controls/TextBox.h"
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/SqlText.h"
#include "trading/TradingStore.h"
#include "trading/TradingWindow.h"
#include "platform/ServerWait.h"

#include <QDate>
#include <QTimer>

namespace {

void selectFirst(TradingWindow &w, const char *box)
{
    if (ComboBox *c = w.combo(QString::fromLatin1(box)))
        c->setCurrentIndex(0);
}

// The ledger of an id label into its code box and name label.
void showLedger(TradingWindow &w, const QString &idLabel, TextBox *code, const QString &nameLabel, const DbValue &id)
{
    Label *label = w.label(idLabel);
    if (!label)
        return;
    label->setText(id.isNull() || id.toString().trimmed().isEmpty() ? QStringLiteral("0") : id.toString().trimmed());
    const QString key = label->text();
    if (code)
        code->setText(Get_Field_Value(QStringLiteral("Master"), w.yearConnection(), QStringLiteral("Autotrno"), key,
                                      QStringLiteral("Ac_Code")));
    if (Label *name = w.label(nameLabel))
        name->setText(Get_Field_Value(QStringLiteral("Master"), w.yearConnection(), QStringLiteral("Autotrno"), key,
                                      QStringLiteral("Ac_Name")));
}

}  // namespace

bool startNewDocument(TradingWindow &w)
{
    const TradingKind &k = w.kind();
    // Read before the controls are cleared: some kinds propose the date shown.
    const QString shownDate = w.MSK(0) && !w.MSK(0)->isBlank() ? w.MSK(0)->text() : QString();
    w.PrevAutotrno = w.CurAutotrno;
    w.CurAutotrno = 0;
    Set_Cmd_Buttons(&w, false, false, 0);
    w.AddMode = true;
    w.EditMode = false;
    Set_Form_Colors(&w, false, true, true, &w.LineArray, true);
    // The kind's modes at once, before anything is read: an Add the server
    // interrupts below stays open, and its save must still file the document
    // under its own kind.
    if (Label *mode = w.label(QStringLiteral("EntryMode")); mode && k.entryMode)
        mode->setText(QString::number(*k.entryMode));
    if (Label *mode = w.label(QStringLiteral("BillMode")); mode && k.billMode)
        mode->setText(QString::number(*k.billMode));
    w.DeletedLineIds.clear();
    w.LineArray.resize(1, int(k.columns.size()));
    w.TDB1->setAllowUpdate(true);
    w.TDB1->reBind();
    w.Calc_Gross_Total();
    w.Calc_Tax_Totals();
    w.Calc_Net_Amount();
    if (ComboBox *type = w.combo(QStringLiteral("cbobilltype")); type && k.addGstType >= 0)
        type->setCurrentIndex(k.addGstType);
    selectFirst(w, "cboTranType");
    if (k.businessModeBeforePick)
        selectFirst(w, "Combo1");
    FormMode = QStringLiteral("ADD");

    // Nothing to print while a document is entered, also after an abandoned pick.
    w.CmdPrint1->setEnabled(false);
    w.cmdPrint2->setEnabled(false);

    SelBillSr.clear();
    TradingWindow::seriesPick()(w.yearConnection(), &w);
    if (SelBillSr.trimmed().isEmpty()) {
        // No document can be numbered: the window goes back to what it showed
        // before Add, as Cancel takes it there (the entry cycle cancels the Add).
        w.CmdAdd->setFocus();
        // Once the list's window has given the focus back.
        ServerWait::later(w.CmdAdd, [add = w.CmdAdd] {
            if (add->isEnabled())
                add->setFocus();
        });
        return false;
    }
    try {
        w.txt(0)->setText(TradingStore(k, w.yearConnection()).proposeNumber(SelBillSr));
        const bool keepShown = k.addDateFromShown && !shownDate.isEmpty();
        // Today, or the open year's nearer end when today lies outside it.
        w.MSK(0)->setText(keepShown ? shownDate
                                    : DateCheckingObject::text(YearContext::current().entryDay(QDate::currentDate())));
        if (k.newLineQtyOne)
            w.LineArray.setValue(w.LineArray.rowCount() - 1, k.column(LineRole::Qty), DbValue(1));
        w.TDB1->refresh();
        w.MSK(0)->setFocus();
        if (!k.entryTypeSrNo.isEmpty()) {
            const ResultData type = w.yearConnection().fetch(QStringLiteral("Select * From EntryType where SrNo=")
                                                   + SqlText::quote(k.entryTypeSrNo));
            if (!type.rows.empty()) {
                const auto column = [&](const QString &name) {
                    for (size_t i = 0; i < type.fields.size(); ++i)
                        if (type.fields[i].name.compare(name, Qt::CaseInsensitive) == 0)
                            return type.rows[0][i];
                    return DbValue();
                };
                showLedger(w, QStringLiteral("lblAcAuto"), w.txt(1), QStringLiteral("lblAcName"),
                           column(k.accountColumn));
                showLedger(w, QStringLiteral("lblPartyAuto"), w.txt(2), QStringLiteral("lblPartyName"),
                           column(k.partyColumn));
            }
        }
        if (!k.businessModeBeforePick)
            selectFirst(w, "Combo1");
        if (k.placeOfSupplyFromCompany)
            w.txt(5)->setText(CompState);
    } catch (const DbError &e) {
        // Nothing is written at Add: the operator may go on or cancel.
        msgBox(e.words(), Msg::Critical);
    }
    return true;
}
