#pragma once

#include <QDateTime>
#include <QMainWindow>

class FormEffects;
class QMenu;
class StatusBar;

// The main window: every feature opens from its menus, each entry behind its
// gate (MenuEntries), as a dialog over it. Closing it, by its close box or an
// exit entry, offers the backup first and then ends the program.
class MDIForm1 : public QMainWindow {
    Q_OBJECT
public:
    explicit MDIForm1(QWidget *parent = nullptr);
    ~MDIForm1() override;

    // The caption the window has before a year is opened.
    static QString loadCaption(const QString &compName, const QString &yearStart, const QString &yearEnd,
                               const QString &server, const QDateTime &loginTime);

    // The menu or submenu of that object name.
    QMenu *menu(const QString &name) const;

    StatusBar *StatusBar1 = nullptr;
    FormEffects *ctFormfx1 = nullptr;

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void buildMenus();

    bool shown_ = false;
    bool exiting_ = false;
};
