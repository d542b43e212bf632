#pragma once

#include "masters/RecordWindow.h"
#include "platform/db/Recordset.h"
#include "reports/ReportOpener.h"

#include <QHash>
#include <functional>

class CommandButton;
class Connection;
class Label;
class TextBox;

// The document types (voucher books) of the open year: one book of DocuMast at a
// time, its code, name and bank or cash ledger; added, edited, deleted, paged,
// picked from a list and printed. The books are read once into a list ordered by
// code and paged there; a record is its place in that list. The rules of a book
// are DocumentTypes'.
class FrmDoc : public RecordWindow {
    Q_OBJECT
public:
    FrmDoc(Connection &master, Connection &year, QWidget *parent = nullptr);

    // Shows the report viewer for ReportName (the report layer sets it).
    static std::function<void(const ReportOpener &opener, QWidget *parent)> showReport;  // RepForm

    TextBox *Text1(int index) const { return text_.value(index); }
    Label *Label4;
    CommandButton *BtnFirst, *BtnPrev, *BtnNext, *BtnLast;
    CommandButton *BtnAdd, *BtnEdit, *BtnDelete, *BtnSave, *BtnCancel, *BtnView, *BtnList, *BtnExit;

    // F10 in the account box.
    void ledgerLookup();
    // The test of the code box when the focus leaves it; false keeps it there.
    bool codeBoxLeft();

protected:
    long firstShown() override;
    void showRecord(long &position) override;
    std::optional<long> moveTo(Move move) override;
    RowEditLock::Outcome takeLock(long position) override;
    void releaseLock(long) override {}
    void editBegun() override;
    bool entryAccepted() override;
    Written writeRecord(bool adding) override;
    long foundSavedRecord(bool adding) override;
    bool mayCancel() override;
    bool mayDelete(long position) override;
    bool removeRecord(long position) override;
    long shownAfterDelete(long position) override;
    std::optional<long> pickToView() override;
    void showPlace(After after) override;
    void print() override;

private:
    long shownPosition() const;

    Connection &master_;  // the document list is printed with both databases at hand
    Recordset docList_;
    QString oldCode_;      // the code of the book being edited
    bool carried_ = false;  // a voucher carries the code of the book being edited
    QHash<int, TextBox *> text_;
};
