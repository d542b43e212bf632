#pragma once

#include "masters/CompanyRecord.h"
#include "masters/RecordWindow.h"
#include "platform/db/Recordset.h"

#include <QHash>
#include <functional>

class CheckBox;
class ComboBox;
class Connection;
class CommandButton;
class DatePicker;
class Frame;
class Label;
class PictureButton;
class TextBox;

// The company master: one company of mycomp at a time, paged by number, added,
// edited (its Editing flag the row lock), deleted, picked from a list; its Exit
// hands over to the company and year chooser. With no company at all it starts
// adding at once.
class CompanyMast : public RecordWindow {
    Q_OBJECT
public:
    // `year` is the open company year (a company with books there stays), `server`
    // the server, whose databases a new company's number must not meet.
    CompanyMast(Connection &master, Connection &year, Connection &server, QWidget *parent = nullptr);

    // Shows the company and year chooser beside the main window (set by the start-up).
    static std::function<void()> showChooser;
    // Shows the report viewer for the key in ReportName (set by the report layer);
    // until then Print says that the company print has no report.
    static std::function<void()> showReport;

    TextBox *Text1(int index) const { return text_.value(index); }
    DatePicker *DTPicker1;
    ComboBox *List1;
    ComboBox *Combo2;
    ComboBox *Combo3;
    CheckBox *Check1;
    CommandButton *CmdAdd, *CmdEdit, *CmdDelete, *CmdSave, *CmdCancel, *CmdView, *CmdPrint, *CmdExit;
    CommandButton *CmdFirst, *CmdPrev, *CmdNext, *CmdLast;
    PictureButton *BtnRefresh;
    Label *RecNo;

    // The checks of the name box when it is left (not for Cancel): false, after its
    // message, when the name is blank or another company's.
    bool nameBoxLeft();

    void exitClick() override;
    void refreshClick();

protected:
    long firstShown() override;
    void showRecord(long &id) override;
    void setBoxes(bool enable, bool clear) override;
    std::optional<long> moveTo(Move move) override;
    RowEditLock::Outcome takeLock(long id) override;
    void releaseLock(long id) override;
    void proposeNew() override;
    void editBegun() override;
    bool entryAccepted() override;
    Written writeRecord(bool adding) override;
    bool removeRecord(long id) override;
    long shownAfterDelete(long deleted) override;
    void noneLeftAfterDelete() override;
    std::optional<long> pickToView() override;
    void showPlace(After after) override;
    void print() override;

private:
    void Fill_Company();
    void Open_Company_Row(long number);
    void Clear_Controls();
    bool Is_Duplicate_Name();
    CompanyFields fields() const;

    Connection &year_;
    Connection &server_;
    Frame *Frame1;
    Frame *Frame2;
    Frame *FrameNavigation;
    QHash<int, TextBox *> text_;
    Recordset companies_;
    long yearRows_ = 0;
    bool addStarted_ = false;
};
