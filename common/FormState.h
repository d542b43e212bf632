#pragma once

#include <QString>
#include <functional>

class Form;
class MaskedDateBox;
class QWidget;
class Recordset;
struct YearContext;

// The enabled state of an entry window's buttons, the place of a dialog over the
// main window, and the checks of what the operator types.

// The button-state flags a window with Btn buttons sets before Set_Nav_Buttons.
extern bool BtnAddRight;
extern bool BtnEditRight;
extern bool BtnDeleteRight;
extern bool BtnViewRight;
extern bool BtnListRight;
extern bool BtnExitRight;
extern bool BtnSaveRight;
extern bool BtnCancelRight;

// The main window (MDIForm1), over which dialogs are centred; set by the start-up.
extern QWidget *TheMainWindow;

// The Btn buttons of a window (BtnFirst ... BtnCancel) from the record count and
// position of their recordset, the flags above and FormMode.
void Set_Nav_Buttons(Recordset &rs, Form *form);

// The Cmd buttons of a window (CmdAdd ... CmdLast). Position 0: the full set from
// enable and inversion (true, false: a record shown; false, true: no record;
// false, false: adding or editing). Positions 1, 2, 3: only the paging buttons, at
// the first record, the last, or in between. Buttons the window lacks are passed over.
void Set_Cmd_Buttons(Form *form, bool enable, bool inversion, int position);

// Places the window over the main window, 25 twips above the middle.
void Center_Form(Form *form);

// Shows the generic master window over the contract the menu entry has set, and
// afterwards sets ComCheckCol back to 0. The common masters register the window
// that serves it.
void Show_Com_Mas();
void setComMasWindow(std::function<void()> showModally);
// The registered generic master window alone, for the menu entries that leave
// ComCheckCol as the window hands it back.
void showComMasWindow();

// Selects the whole text of the text, number or date box that has the focus.
void Select_Active_Text();

// The key to let through the active text box of the window (its kind by its
// LinkItem), or 0 to swallow it. Other controls take every key.
int Chk_Key_Input(Form *form, const QString &eventName, int keyAscii);

// Completes and checks the date typed in a masked date box, within the year when
// one is given (checkTypedDate); on a refusal shows the message ("VELMOR
// Message") and answers false, the box keeping its text.
bool Chk_Date(MaskedDateBox *box, bool notBlank, bool reserved, const YearContext *inYear);
