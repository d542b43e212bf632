#pragma once

#include "platform/controls/Form.h"
#include "platform/db/Recordset.h"

#include <QHash>
#include <functional>

class CommandButton;
class Label;
class TextBox;

// The document types (voucher books) of the open year: one book of DocuMast at a
// time, its code, name and bank or cash ledger; added, edited, deleted, paged,
// picked from a list and printed. The rules of a book are DocumentTypes'.
class FrmDoc : public Form {
    Q_OBJECT
public:
    explicit FrmDoc(QWidget *parent = nullptr);

    // Shows the report viewer for ReportName (the report layer sets it).
    static std::function<void(QWidget *)> showReport;

    TextBox *Text1(int index) const { return text_.value(index); }
    Label *Label4;
    CommandButton *BtnFirst, *BtnPrev, *BtnNext, *BtnLast;
    CommandButton *BtnAdd, *BtnEdit, *BtnDelete, *BtnSave, *BtnCancel, *BtnView, *BtnList, *BtnExit;
    Recordset DocList;
    QString OldCode;

    void addClick();
    void editClick();
    void deleteClick();
    void saveClick();
    void cancelClick();
    void viewClick();
    void printClick();
    void exitClick();
    void firstClick();
    void previousClick();
    void nextClick();
    void lastClick();
    // F10 in the account box.
    void ledgerLookup();
    // The test of the code box when the focus leaves it; false keeps it there.
    bool codeBoxLeft();

    void Fill_Entry();
    void Clear_Entry();
    void Entry_Allow();
    void Entry_NotAllow();

private:
    void formLoad();
    void browse();
    void showRecordLabel();
    void reopen(const QString &sql);
    bool allowed(const QString &right, CommandButton *button);
    void reportFailure(const std::exception &e);

    QHash<int, TextBox *> text_;
};
