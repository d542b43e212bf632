#pragma once

#include "platform/controls/ControlBase.h"

#include <QDialog>
#include <QList>
#include <functional>

// A window of the system: the dialog every feature window derives from.
//
// Keys: with keyPreview on, the window's keyDown and keyPress see every key before
// the control with the focus does (see ControlRouter). The window's own keys, each
// switched on by the window that has it: Enter moves to the next control in tab
// order (from text, number, date and choice boxes; buttons, grids and rich-text
// boxes keep Enter), Esc leaves the window (setEscapeLeaves), F9 brings up the
// calculator. A key that a handler set to 0 gets none of these. An Enter that no
// control takes clicks the window's default button, as in any dialog; Esc never
// closes a window by itself. A window none of whose controls has the focus sees its
// keys all the same.
//
// Focus: Tab, Shift+Tab and the moves on Enter follow the controls' `TabIndex`,
// over the controls that are shown, enabled and tab stops. sendTab(), sendBackTab()
// and sendRight() queue the keystroke to whatever has the focus when it is
// delivered, after the handler that sent it has returned: a grid moves one column
// on Right, a text box passes on Tab. While no window is active (a list over the
// modal window has just closed) it goes to that window's focused control.
//
// Placing: a window shown over the main window does not cover its menu bar where
// the screen has room for it below the bar.
//
// Closing: a close asked from outside the window (its close box, the window
// manager's close, Ctrl+F4 in a window with a close box, the main window's close)
// is refused in the middle of an entry (setEntryUnderWay), and otherwise leaves
// as the window's own Exit leaves (setExit).
//
// Sizes given in twips convert at 15 twips to the pixel (Twips).
class CommandButton;

class Form : public QDialog {
    Q_OBJECT
public:
    explicit Form(QWidget *parent = nullptr);

    bool keyPreview() const { return keyPreview_; }
    void setKeyPreview(bool on) { keyPreview_ = on; }
    bool enterMovesNext() const { return enterMovesNext_; }
    void setEnterMovesNext(bool on) { enterMovesNext_ = on; }
    // Esc leaves the window, wherever the focus is in it, through this one handler:
    // while `mayLeave` allows it (none: always) `leave` runs (none: the window
    // closes, without its Exit) and the key goes no further; otherwise the key
    // goes on to the control. A window that gives Esc no meaning does not call it.
    void setEscapeLeaves(std::function<bool()> mayLeave = {}, std::function<void()> leave = {});
    // An Add or Edit under way, which only its Save or Cancel ends: while `underWay`
    // says so, a request to close the window from outside it (its close box, the
    // window manager's close, Ctrl+F4, the main window's close) is refused, and the
    // operator is told to Save or Cancel first. The window's Exit and Esc refuse
    // themselves in that state. Ctrl+F4 is the close box of a window that has one.
    void setEntryUnderWay(std::function<bool()> underWay);
    bool entryUnderWay() const { return underWay_ && underWay_(); }
    // What a refused close tells the operator.
    static QString saveOrCancelFirst();
    // The window's own Exit, where leaving does more than close the window: a
    // question (whether to keep what was changed), letting go of what the window
    // holds, keeping what was typed. It leaves by accept(), reject() or done(), or
    // keeps the window open (an answer, a check, a lost connection that says to
    // press Exit again). Outside an entry under way, a close asked from outside the
    // window (its close box, the window manager's close as by Alt+F4, Ctrl+F4, the
    // main window's close and Exit System) runs it in place of closing outright, so
    // that every way out leaves as Exit leaves, and stays where Exit stays. A window
    // whose Exit only closes it names none. Esc keeps its own meaning.
    void setExit(std::function<void()> exit);
    // Runs before a box of the window is checked (its validate) as the focus
    // leaves it for a button: the window's own first step of the press. False
    // where the window went on otherwise meanwhile (a save of it whose outcome a
    // lost connection left not known, found gone in and told): the check does
    // not run, and the press does not happen, as where a check refuses it. A
    // move from box to box checks as ever. None: every check runs.
    void setBeforeBoxCheck(std::function<bool()> check) { beforeBoxCheck_ = std::move(check); }
    bool beforeBoxCheck() const { return !beforeBoxCheck_ || beforeBoxCheck_(); }
    bool calculatorOnF9() const { return calculatorOnF9_; }
    void setCalculatorOnF9(bool on) { calculatorOnF9_ = on; }

    // Makes a control on this window (or on `parent`, a frame or tab page of it)
    // under its name, and as member `index` of a control array when index >= 0.
    template <class T>
    T *add(const QString &name, QWidget *parent = nullptr, int index = -1)
    {
        T *control = new T(parent ? parent : this);
        control->setObjectName(name);
        control->setIndex(index);
        return control;
    }

    // A command button of that caption at a place given in twips.
    CommandButton *addButton(const char *name, const char *caption, int left, int top, int width, int height,
                             QWidget *parent = nullptr);

    // The window's controls in the order it made them, frames and tab pages
    // included; controls of other windows opened over it are not.
    QList<ControlBase *> controls() const;
    QList<ControlBase *> controlsInTabOrder() const;
    // The control of that name (and that index within a control array), or null.
    ControlBase *control(const QString &name, int index = -1) const;
    template <class T>
    T *find(const QString &name, int index = -1) const
    {
        return dynamic_cast<T *>(control(name, index));
    }
    // The control of this window that has the focus, in the program's eyes.
    ControlBase *activeControl() const;

    // Moves the focus to the next (or previous) control in tab order, at once.
    void moveFocus(bool forward);
    static void sendTab();
    static void sendBackTab();
    static void sendRight();
    static void sendKey(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);

    QSize sizeTwips() const;
    void setSizeTwips(int width, int height);
    void moveTwips(int left, int top);
    // Places the window over the main window, in the middle and 25 twips up.
    void centreOver(const QWidget *mainWindow);

    // The window's own keys (F9, Esc); true when the key was used. Run by
    // ControlRouter after the window's keyDown.
    bool handleWindowKey(int keyCode);

Q_SIGNALS:
    void keyDown(int &keyCode, int shift);
    void keyPress(int &keyAscii);
    // The window became the active window of the program: on first showing, and on
    // coming back from another window of the program (not from a message box, not
    // from another program).
    void activated();

protected:
    bool focusNextPrevChild(bool next) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool event(QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    // A window shown over a main window leaves that window's menu bar in sight when
    // the screen has room for it below the bar.
    void keepClearOfMenuBar();
    QList<ControlBase *> tabStops() const;
    bool hasCloseBox() const;

    bool keyPreview_ = false;
    bool enterMovesNext_ = false;
    bool escapeLeaves_ = false;
    std::function<bool()> mayLeave_;
    std::function<void()> leave_;
    std::function<bool()> underWay_;
    std::function<bool()> beforeBoxCheck_;
    std::function<void()> exit_;
    // The window's own close (Esc) under way, or its Exit run for a close from outside.
    bool closingOwn_ = false;
    bool exiting_ = false;
    bool calculatorOnF9_ = false;
};
