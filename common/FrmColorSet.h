#pragma once

#include "common/ColorSchemes.h"
#include "common/PendingSave.h"
#include "platform/controls/CellArray.h"
#include "platform/controls/Form.h"

class ComboBox;
class CommandButton;
class LineGrid;

// The colour scheme editor. The window is its own preview: it shows itself in the
// colours being edited. Pick a stored scheme to load its colours, change one with
// its button (the colour dialog opens on the colour it has; Cancel keeps it), store
// the colours under a name with Save (a name stored already, letter case aside, is
// overwritten after asking), and make the picked scheme the one every workstation
// starts with by Apply. Applying changes the colours of windows opened afterwards.
class Connection;

class FrmColorSet : public Form {
    Q_OBJECT
public:
    // The schemes are kept in the master database.
    explicit FrmColorSet(Connection &master, QWidget *parent = nullptr);

    const SchemeColors &workingColors() const { return working_; }
    ComboBox *schemeList() const { return Combo1; }
    CommandButton *colorButton(SchemeColors::Slot slot) const { return buttons_[slot]; }
    CommandButton *frameButton() const { return CmdFrem; }
    CommandButton *saveButton() const { return CmdSave; }
    CommandButton *applyButton() const { return CmdApplay; }
    CommandButton *quitButton() const { return CmdQuit; }
    LineGrid *sampleGrid() const { return sampleGrid_; }

    void FillCombo();
    void Paint_Preview();

private:
    Connection &master_;
    // A scheme's save left not known: found gone in at the next Save, the list
    // shows it as after a save.
    PendingSave pending_{&master_};

    void buildSample();
    void gRIDsETTING();
    void schemePicked();
    void pickColor(int slot);
    void saveClick();
    void saveScheme();
    void applyClick();

    SchemeColors working_;
    ComboBox *Combo1 = nullptr;
    CommandButton *buttons_[SchemeColors::SlotCount] = {};
    CommandButton *CmdFrem = nullptr;
    CommandButton *CmdSave = nullptr;
    CommandButton *CmdApplay = nullptr;
    CommandButton *CmdQuit = nullptr;
    LineGrid *sampleGrid_ = nullptr;
    CellArray sampleCells_;
};

// Opens the colour scheme editor modally and returns when it closes.
void showColorSet(Connection &master, QWidget *parent = nullptr);
