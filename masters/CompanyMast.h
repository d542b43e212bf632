#pragma once

#include "masters/CompanyRecord.h"
#include "platform/controls/Form.h"
#include "platform/db/Recordset.h"

#include <QHash>
#include <functional>

class CheckBox;
class ComboBox;
class CommandButton;
class DatePicker;
class Frame;
class Label;
class PictureButton;
class TextBox;

// The company master: one company of mycomp at a time, paged by number, added,
// edited, deleted, picked from a list; its Exit hands over to the company and year
// chooser. With no company at all it starts adding at once.
class CompanyMast : public Form {
    Q_OBJECT
public:
    explicit CompanyMast(QWidget *parent = nullptr);

    // Shows the company and year chooser beside the main window (set by the start-up).
    static std::function<void()> showChooser;
    // Shows the report viewer for the key in ReportName (set by the report layer);
    // until then Print says that the company print has no report.
    static std::function<void()> showReport;

    enum class Mode { Browsing, Adding, Editing };
    Mode mode() const { return mode_; }
    int shownNumber() const { return shown_; }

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

    void Fill_Company();
    // Writes the boxes to mycomp; false, after one message, when the save failed.
    bool Save_Company();
    bool Is_Duplicate_Name();
    // The checks of the name box when it is left (not for Cancel): false, after its
    // message, when the name is blank or another company's.
    bool nameBoxLeft();

    void addClick();
    void editClick();
    void saveClick();
    void cancelClick();
    void deleteClick();
    void viewClick();
    void printClick();
    void exitClick();
    void refreshClick();
    void firstClick();
    void lastClick();
    void nextClick();
    void previousClick();

private:
    void formLoad();
    void Open_Company_Row();
    void Clear_Controls();
    void Lock_Controls();
    void Unlock_Controls();
    void showNumber(int number);
    void setPaging(bool firstPrev, bool nextLast);
    CompanyFields fields() const;

    Frame *Frame1;
    Frame *Frame2;
    Frame *FrameNavigation;
    QHash<int, TextBox *> text_;
    Recordset companies_;
    long yearRows_ = 0;
    int shown_ = 0;
    Mode mode_ = Mode::Browsing;
    bool addStarted_ = false;
};
