#pragma once

#include <QMainWindow>

// The main window: every feature opens from its menus as a dialog over it.
class MDIForm1 : public QMainWindow {
    Q_OBJECT
public:
    explicit MDIForm1(QWidget *parent = nullptr);
    ~MDIForm1() override;

protected:
    void closeEvent(QCloseEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    bool companyChosenOnce_ = false;
};
