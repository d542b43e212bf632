#pragma once

#include "platform/controls/ControlBase.h"

#include <QTextEdit>

// The rich-text box: text of several lines (the letter header and footer). Enter
// starts a new line; Tab moves to the next control.
class RichTextBox : public QTextEdit, public FocusControl<RichTextBox> {
    Q_OBJECT
public:
    explicit RichTextBox(QWidget *parent = nullptr);

    QString text() const { return toPlainText(); }
    void setText(const QString &text) { setPlainText(text); }

Q_SIGNALS:
    void gotFocus();
    void lostFocus();
    void validate(bool &cancel);
    void keyDown(int &keyCode, int shift);
    void keyPress(int &keyAscii);
    void change();

protected:
    void applyLocked(bool locked) override { setReadOnly(locked); }
};
