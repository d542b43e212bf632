#pragma once

#include "platform/controls/ControlBase.h"

#include <QTabWidget>

// The tab control: pages with captions, one shown at a time; controls are placed on
// a page as on a frame. Click tells the page that was shown before.
class TabControl : public QTabWidget, public FocusControl<TabControl> {
    Q_OBJECT
public:
    explicit TabControl(QWidget *parent = nullptr);

    // Appends a page and answers it, for controls to be placed on.
    QWidget *addPage(const QString &caption);
    QWidget *page(int index) const { return widget(index); }
    int tab() const { return currentIndex(); }
    void setTab(int index) { setCurrentIndex(index); }

Q_SIGNALS:
    void gotFocus();
    void lostFocus();
    void validate(bool &cancel);
    void keyDown(int &keyCode, int shift);
    void keyPress(int &keyAscii);
    // Another page became current, by the operator or by the program.
    void click(int previousTab);

private:
    int shown_ = -1;
};
