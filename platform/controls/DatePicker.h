#pragma once

#include "platform/controls/ControlBase.h"

#include <QDateEdit>

// The date picker: a date shown dd/MM/yyyy, typed or picked from a calendar. Tab
// leaves it (it does not step through day, month and year).
class DatePicker : public QDateEdit, public FocusControl<DatePicker> {
    Q_OBJECT
public:
    explicit DatePicker(QWidget *parent = nullptr);
    bool movesOnEnter() const override { return true; }

    QDate value() const { return date(); }
    void setValue(const QDate &value) { setDate(value); }

Q_SIGNALS:
    void gotFocus();
    void lostFocus();
    void validate(bool &cancel);
    void keyDown(int &keyCode, int shift);
    void keyPress(int &keyAscii);
    void change();

protected:
    bool focusNextPrevChild(bool next) override;
};
