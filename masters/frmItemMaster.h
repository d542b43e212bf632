#pragma once

#include "common/ItemRules.h"
#include "common/NamedRows.h"
#include "masters/RecordWindow.h"
#include "reports/ReportOpener.h"

#include <QHash>
#include <functional>

class ComboBox;
class Connection;
class CommandButton;
class Label;
class TextBox;

// The item master: one item of the open year's ItemMaster at a time, bound to the
// table through the boxes' Tags, with its unit, tax form and GST slab picked by
// code, added, edited under the row lock, deleted unless a document line uses it,
// paged, looked up and printed. The rules without a screen are ItemRules'.
class frmItemMaster : public RecordWindow, public ReportOpener {
    Q_OBJECT
public:
    explicit frmItemMaster(Connection &year, QWidget *parent = nullptr);

    // What the window opens over it; tests put their own in place.
    static std::function<void(const ReportOpener &opener, QWidget *parent)> showReport;  // RepForm

    QString controlText(const QString &name) const override;

    TextBox *txt(int index) const { return text_.value(index); }
    Label *lblUnitAuto, *lblUnitName, *lblTaxAuto, *lblTaxName, *GSTAuto, *GSTName, *LblREcNo;
    ComboBox *cboStkReq;
    CommandButton *CmdAdd, *CmdEdit, *CmdSave, *CmdCancel, *CmdDelete, *CmdView, *CmdPrint, *CmdExit;
    CommandButton *CmdFirst, *CmdPrev, *CmdNext, *CmdLast;

    // Enter in a box (txt index); F10 in a code box (2 unit, 5 tax form, 7 GST slab):
    // true when a row was picked. Only these two change the row a code box holds:
    // a code typed and left by Tab, a click or Save is not looked up, the save
    // stores the row held before and the next display shows its code again.
    void boxEnter(int index);
    bool codeLookup(int index);
    // The duplicate test of the code (0) and name (1) boxes on leaving; false
    // keeps the focus there.
    bool duplicateBoxLeft(int index);

protected:
    bool entryAccepted() override;
    Written writeRecord(bool adding) override;
    void showRecord(long &id) override;
    void proposeNew() override;
    void editBegun() override;
    bool removeRecord(long id) override;
    std::optional<long> pickToView() override;
    void print() override;

private:
    struct CodeBox {
        ItemRules::CodeKind kind;
        Label *id;
        Label *name;
    };
    CodeBox codeBox(int index) const;
    // Resolves the code box's text: true when a row was found.
    bool resolve(int index);
    // The unit, tax code and GST code the record names, each by its box's caption.
    std::vector<NamedRow> namedRows();

    QHash<int, TextBox *> text_;
};
