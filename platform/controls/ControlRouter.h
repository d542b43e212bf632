#pragma once

#include <QObject>
#include <QPointer>

#include <functional>

class ControlBase;
class DbError;
class Form;
class QKeyEvent;
class QWidget;

// Turns Qt's focus, key and mouse events into the controls' events, in the order
// the windows rely on. One for the program, installed on the application when the
// first control is made.
//
// Focus: when the focus moves from control A to control B of the same window, A's
// validate runs first; cancelled, the focus goes straight back to A and neither
// lostFocus nor gotFocus is raised, and a mouse press that moved the focus is not
// delivered (a button so clicked is not clicked). Otherwise A's lostFocus, then B's
// gotFocus. Moves within one control (a grid and its cell editor) and focus taken
// by a message box raise nothing: the control keeps the focus in the program's eyes.
// A control that does not cause validation (a Cancel button) takes the focus without
// A's validate; A's check is then put off until the focus goes on from there to a
// control that does cause it, when it runs first (cancelled, the focus goes back to
// A, the control between losing it), unless A was hidden or disabled meanwhile or
// the focus goes back to A itself.
//
// A check runs for one box of a window at a time: a focus move its handler makes
// within the window raises nothing for the control left. A check that lets out a
// lost connection to the database server met before anything of it went in (a
// read, or a unit of work cut before its commit), the session made again with
// its holds and nothing told yet, is run once more on the new session. Otherwise
// a check that meets a lost connection counts as refused, whether its handler
// let the failure out or caught it (the focus goes back to the box, the press
// that moved it does not happen), and is told once, in the words of that press
// (Application::tellLostConnection, unless the handler told it already). Once for
// each press of the operator's: a keystroke the window queued itself (the Tab an
// Enter sends on, arriving after the Save the operator typed ahead of it) that
// brings the same box's check to a lost connection again is refused in silence,
// the press told standing for it.
//
// Keys, for the control with the focus: the window's keyDown when it previews keys,
// the window's own keys (F9, Esc: see Form), the control's keyDown; then for a key
// that types a character the window's and the control's keyPress; then Enter moves
// to the next control when the window asks for it. A key or character set to 0 is
// not delivered; a replaced character is delivered instead of the typed one. With
// no control of the window focused, the window's own events alone are raised.
// Keys with Alt or Ctrl raise keyDown before the window's access keys see them, so
// that a handler can take Alt+S for itself.
class ControlRouter : public QObject {
public:
    static ControlRouter &instance();

    // The control that has the focus in the program's eyes, if any.
    ControlBase *activeControl() const;
    // While a box's check runs: the control the focus was on its way to (a Save
    // button: the check is part of that save), for the words of what the check meets.
    QWidget *checkTarget() const { return checkTarget_; }
    // Delivers a keystroke the window queued itself (Form::sendKey), which counts
    // as none of the operator's presses.
    void deliverOwnKeystroke(const std::function<void()> &deliver);
    // Why the focus last came to a widget (while a gotFocus runs: why it came to
    // that control); ActiveWindowFocusReason when its window became active again.
    Qt::FocusReason focusReason() const { return focusReason_; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    ControlRouter();
    bool focusOut(QWidget *widget);
    bool focusIn(QWidget *widget);
    bool leave(QWidget *from, QWidget *to);
    // Raises a check of the box (its validate or lostFocus) on the way to `to`;
    // false when it met a lost connection to the database server, which has been told.
    bool raiseCheck(QWidget *box, QWidget *to, const std::function<void()> &raise);
    bool uncheckedStillDue(const QWidget *from) const;
    // Tells the operator of the lost connection the check of `box` on the way to
    // `to` met, unless it was told already (by the check's handler, or for this
    // box since the operator's last press).
    void tellLoss(QWidget *box, QWidget *to, const DbError &lost, quint64 toldBefore);
    bool keyPressed(QWidget *receiver, QKeyEvent *event);
    bool shortcutOverride(QWidget *receiver, QKeyEvent *event);
    // Raises the key-down events; false when a handler swallowed the key.
    bool raiseKeyDown(QWidget *receiver, const QKeyEvent &event);
    static bool isFirstReceiver(const QWidget *receiver);
    // Delivers the key event as Qt would, the router passing that event over.
    void handOn(const QKeyEvent *event, const std::function<void()> &deliver);

    QPointer<QWidget> current_;  // the widget of the control that has the focus
    Qt::FocusReason focusReason_ = Qt::OtherFocusReason;
    bool bouncing_ = false;
    // The control whose validate was put off when the focus left it for a control
    // that does not cause validation.
    QPointer<QWidget> unchecked_;
    // The window one of whose boxes is being checked (its validate or lostFocus runs).
    QPointer<QWidget> checking_;
    QPointer<QWidget> checkTarget_;
    // The operator's presses so far (a key typed, an access key, a click that
    // moves the focus), and the box whose check last met a lost connection with
    // the count of presses then.
    quint64 presses_ = 0;
    int ownKeystrokes_ = 0;
    quint64 lossAtPress_ = 0;
    QPointer<QWidget> lossBox_;
    // The key event the router is handing on itself, while it does: Qt offers that
    // very event to the receiver's parents too, and none of them raises anything
    // again. Only that event: a window opened by it (a menu's Return) runs its own
    // event loop inside the hand-on, and its keys are routed as any.
    const QKeyEvent *handingOn_ = nullptr;
    bool eatRelease_ = false;
    // A key whose key-down was raised at its shortcut check, and whether it was swallowed.
    int overriddenKey_ = 0;
    int overriddenModifiers_ = 0;
    bool overriddenSwallowed_ = false;
};
