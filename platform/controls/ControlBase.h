#pragma once

#include <QColor>
#include <QObject>
#include <QString>

class Form;
class QWidget;

// What every control of a window carries besides its Qt widget.
//
// - `Tag` and `LinkItem`: the column a control shows and how its value is treated,
//   read by the record routines and the colour scheme; `WhatsThisHelpID` marks code
//   combos. The window sets them; the controls do not read them.
// - `TabIndex` and the tab stop: the order in which Tab and Enter move the focus
//   (see Form). A control's `TabIndex` starts as its creation number, so the order
//   of creation is the tab order until the window sets another.
// - The object name is the control's name ("CmdSave", "Text1"); controls of an
//   array share a name and differ by index().
// - Locked: the operator cannot change the value, the control still takes the focus.
// - Causes validation (on unless the window turns it off): whether the focus coming
//   to this control asks the control it leaves to validate. A Cancel button has it
//   off, so that it can end an entry whatever the box with the focus holds (see
//   ControlRouter for when that box's check runs after all).
//
// The events of the controls are Qt signals with the names of the events they
// stand for: gotFocus, lostFocus, validate(bool &cancel), keyDown(int &keyCode, int
// shift), keyPress(int &keyAscii), change, click, dblClick, and the grids' own.
// Setting a key code or character code to 0 swallows the key; replacing the
// character code types the new character instead. On command buttons, check boxes
// and option buttons Click is Qt's clicked(). ControlRouter raises the focus and
// key events, in the order the windows rely on: the window's own keyDown and
// keyPress first when it previews keys; validate before lostFocus, and a cancelled
// validate keeps the focus where it was without any other event.
class ControlBase {
public:
    virtual ~ControlBase();
    ControlBase(const ControlBase &) = delete;
    ControlBase &operator=(const ControlBase &) = delete;

    QWidget *asWidget() const { return widget_; }
    QString name() const;
    // The index within a control array ("Text1(2)" has index 2); -1 when the
    // control is no member of an array.
    int index() const { return index_; }
    void setIndex(int index) { index_ = index; }
    // The window the control sits on, when that is a Form.
    Form *form() const;

    const QString &Tag() const { return tag_; }
    void setTag(const QString &tag) { tag_ = tag; }
    const QString &LinkItem() const { return linkItem_; }
    void setLinkItem(const QString &linkItem) { linkItem_ = linkItem; }
    int WhatsThisHelpID() const { return whatsThisHelpId_; }
    void setWhatsThisHelpID(int id) { whatsThisHelpId_ = id; }
    int TabIndex() const { return tabIndex_; }
    void setTabIndex(int tabIndex) { tabIndex_ = tabIndex; }
    bool tabStop() const { return tabStop_; }
    void setTabStop(bool on) { tabStop_ = on; }
    bool isLocked() const { return locked_; }
    void setLocked(bool locked);
    bool causesValidation() const { return causesValidation_; }
    void setCausesValidation(bool on) { causesValidation_ = on; }

    // Back and text colours; an invalid colour is the style's own.
    QColor backColor() const { return backColor_; }
    void setBackColor(const QColor &color);
    QColor foreColor() const { return foreColor_; }
    void setForeColor(const QColor &color);

    // Places the control at a position and size given in twips, in its parent.
    void setGeometryTwips(int left, int top, int width, int height);

    // The order in which the window created its controls: the order in which the
    // record and colour routines visit them.
    quint64 creationOrder() const { return creationOrder_; }

    // Whether Enter moves on to the next control when the window asks for it (text
    // and choice boxes do; buttons, grids and rich-text boxes take Enter themselves).
    virtual bool movesOnEnter() const { return false; }

protected:
    explicit ControlBase(QWidget *self);
    virtual void applyLocked(bool locked) { Q_UNUSED(locked); }
    // Shows a colour set by setBackColor or setForeColor (the default colours the
    // widget's palette).
    virtual void applyBackColor(const QColor &color);
    virtual void applyForeColor(const QColor &color);

    // Raised by ControlRouter; controls that take the focus emit their signals.
    friend class ControlRouter;
    virtual void raiseGotFocus() {}
    virtual void raiseLostFocus() {}
    virtual void raiseValidate(bool &cancel) { Q_UNUSED(cancel); }
    virtual void raiseKeyDown(int &keyCode, int shift) { Q_UNUSED(keyCode); Q_UNUSED(shift); }
    virtual void raiseKeyPress(int &keyAscii) { Q_UNUSED(keyAscii); }

private:
    QWidget *widget_;
    quint64 creationOrder_;
    int index_ = -1;
    QString tag_;
    QString linkItem_;
    int whatsThisHelpId_ = 0;
    int tabIndex_;
    bool tabStop_ = true;
    bool locked_ = false;
    bool causesValidation_ = true;
    QColor backColor_;
    QColor foreColor_;
};

// A control that takes the focus: raises the focus and key events as signals of
// the control's class, which declares gotFocus, lostFocus, validate, keyDown and
// keyPress.
template <class Derived>
class FocusControl : public ControlBase {
protected:
    explicit FocusControl(Derived *self) : ControlBase(self) {}

    void raiseGotFocus() override { Q_EMIT self()->gotFocus(); }
    void raiseLostFocus() override { Q_EMIT self()->lostFocus(); }
    void raiseValidate(bool &cancel) override { Q_EMIT self()->validate(cancel); }
    void raiseKeyDown(int &keyCode, int shift) override { Q_EMIT self()->keyDown(keyCode, shift); }
    void raiseKeyPress(int &keyAscii) override { Q_EMIT self()->keyPress(keyAscii); }

private:
    Derived *self() { return static_cast<Derived *>(this); }
};
