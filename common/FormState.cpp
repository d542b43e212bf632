/*
 * Keeps a window's buttons in step with its record and mode, and checks what is keyed. Buttons are
 * found by name on the form, a missing name being passed over. The results depend on program-wide
 * state: the right flags and FormMode must be set before Set_Nav_Buttons, and a function
 * registered through setComMasWindow before the generic master window can be shown.
 */
#include "FormState.h"

#include "common/Globals.h"
#include "common/InputChecks.h"
#include "platform/MessageLayer.h"
#include "platform/controls/ControlRouter.h"
#include "platform/controls/Form.h"
#include "platform/controls/MaskedDateBox.h"
#include "platform/controls/NumericBox.h"
#include "platform/controls/TextBox.h"
#include "platform/db/Recordset.h"

#include <QApplication>

bool BtnAddRight = false;
bool BtnEditRight = false;
bool BtnDeleteRight = false;
bool BtnViewRight = false;
bool BtnListRight = false;
bool BtnExitRight = false;
bool BtnSaveRight = false;
bool BtnCancelRight = false;

QWidget *TheMainWindow = nullptr;

namespace {

void setEnabled(Form *form, const char *name, bool on)
{
    if (ControlBase *c = form->control(QString::fromLatin1(name)))
        c->asWidget()->setEnabled(on);
}

// The window's controls listed once for a run of buttons: each button found as
// Form::control finds it (its name in any case, no array index).
class Buttons {
public:
    explicit Buttons(Form *form) : controls_(form->controls()) {}
    void setEnabled(const char *name, bool on) const
    {
        const QLatin1String wanted(name);
        for (ControlBase *c : controls_)
            if (c->index() == -1 && c->name().compare(wanted, Qt::CaseInsensitive) == 0) {
                c->asWidget()->setEnabled(on);
                return;
            }
    }

private:
    // Pointers taken once at construction: a control added later is not found and one deleted
    // would still be listed, so an object should live only for one run of buttons.
    QList<ControlBase *> controls_;
};

}  // namespace

// Later steps override earlier ones, so their order matters: record count, right flags, position,
// no records, entry mode. With 5 records at position 1, First and Prev end off, Next and Last on.
// With a single record the position is not looked at and all four stay on, unless the mode turns
// them off.
void Set_Nav_Buttons(Recordset &rs, Form *form)
{
    const long n = rs.recordCount();
    for (const char *b : {"BtnFirst", "BtnNext", "BtnPrev", "BtnLast"})
        setEnabled(form, b, n >= 1);
    setEnabled(form, "BtnAdd", BtnAddRight);
    setEnabled(form, "BtnEdit", BtnEditRight);
    setEnabled(form, "BtnDelete", BtnDeleteRight);
    setEnabled(form, "btnView", BtnViewRight);
    setEnabled(form, "BtnList", BtnListRight);
    setEnabled(form, "BtnExit", BtnExitRight);
    setEnabled(form, "BtnSave", BtnSaveRight);
    setEnabled(form, "BtnCancel", BtnCancelRight);
    if (n > 1) {
        const long position = rs.absolutePosition();
        if (position == 1) {
            setEnabled(form, "BtnFirst", false);
            setEnabled(form, "BtnPrev", false);
        }
        if (position == n) {
            setEnabled(form, "BtnLast", false);
            setEnabled(form, "BtnNext", false);
        }
    }
    // Comes after the flags because without a record there is nothing to edit or delete, whatever
    // the rights say.
    if (n < 1) {
        setEnabled(form, "BtnDelete", false);
        setEnabled(form, "BtnEdit", false);
    }
    if (FormMode == QLatin1String("EDIT") || FormMode == QLatin1String("ADD"))
        for (const char *b : {"BtnFirst", "BtnNext", "BtnPrev", "BtnLast", "BtnExit"})
            setEnabled(form, b, false);
}

void Set_Cmd_Buttons(Form *form, bool enable, bool inversion, int position)
{
    if (!form)
        return;
    if (position == 0) {
        const Buttons buttons(form);
        for (const char *b : {"CmdEdit", "CmdDelete", "CmdView", "CmdPrint"})
            buttons.setEnabled(b, enable);
        // Exit and Add follow enable, Cancel and Save oppose it, and inversion swaps the two
        // pairs. So false, true turns on only Exit and Add, and false, false only Cancel and Save.
        buttons.setEnabled("CmdExit", inversion ? !enable : enable);
        buttons.setEnabled("CmdCancel", inversion ? enable : !enable);
        buttons.setEnabled("CmdSave", inversion ? enable : !enable);
        buttons.setEnabled("CmdAdd", inversion ? !enable : enable);
        for (const char *b : {"CmdNext", "CmdPrev", "CmdFirst", "CmdLast"})
            buttons.setEnabled(b, enable);
        return;
    }
    bool next, prev, first, last;
    switch (position) {
    case 1:
        next = true, prev = false, first = false, last = true;
        break;
    case 2:
        next = false, prev = true, first = true, last = false;
        break;
    case 3:
        next = prev = first = last = true;
        break;
    // A position outside 0 to 3 changes no button.
    default:
        return;
    }
    setEnabled(form, "CmdNext", next);
    setEnabled(form, "CmdPrev", prev);
    setEnabled(form, "CmdFirst", first);
    setEnabled(form, "CmdLast", last);
}

void Center_Form(Form *form)
{
    if (form && TheMainWindow)
        form->centreOver(TheMainWindow);
}

namespace {
// A static inside the function is built at first use, so a window can be registered even while
// other files' statics are being set up. It holds one function; a later registration replaces the
// earlier.
std::function<void()> &comMasWindow()
{
    static std::function<void()> show;
    return show;
}
}  // namespace

void setComMasWindow(std::function<void()> showModally)
{
    comMasWindow() = std::move(showModally);
}

void showComMasWindow()
{
    if (comMasWindow())
        comMasWindow()();
}

void Show_Com_Mas()
{
    showComMasWindow();
    // Must follow the call: the registered function is expected to show its window modally, so the
    // value lasts until that window closes. The reset happens also when no window is registered.
    ComCheckCol = 0;
}

void Select_Active_Text()
{
    // A box the focus comes back to as its window is active again (a list picked
    // from closed) keeps its caret: what the list put in is not there to be typed over.
    if (ControlRouter::instance().focusReason() == Qt::ActiveWindowFocusReason)
        return;
    QWidget *w = QApplication::focusWidget();
    // With no focus, or with the focus on a control that is no EditBox, nothing is selected.
    if (auto *box = qobject_cast<EditBox *>(w))
        box->selectAll();
}

int Chk_Key_Input(Form *form, const QString &eventName, int keyAscii)
{
    (void)eventName;
    ControlBase *active = form ? form->activeControl() : nullptr;
    if (!active || !qobject_cast<TextBox *>(active->asWidget()))
        return keyAscii;
    return checkKeyForKind(active->LinkItem(), keyAscii);
}

bool Chk_Date(MaskedDateBox *box, bool notBlank, bool reserved, const YearContext *inYear)
{
    (void)reserved;
    const TypedDate t = checkTypedDate(box->text(), notBlank, inYear);
    if (!t.accepted) {
        msgBox(t.message, Msg::Information, dateMessageTitle());
        return false;
    }
    // The completed date goes back into the box only when it differs, which spares an already
    // complete one a needless change of text.
    if (t.text != box->text())
        box->setText(t.text);
    return true;
}
