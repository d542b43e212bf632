#pragma once

#include <QDateTime>
#include <QMainWindow>

class Connection;
class FormEffects;
class QMenu;
class StatusBar;

// The main window: every feature opens from its menus, each entry behind its
// gate (MenuEntries), as a dialog over it. Closing it, by its close box or an
// exit entry, offers the backup first and then ends the program.
class MDIForm1 : public QMainWindow {
    Q_OBJECT
public:
    // The menus' gates and commands work on the master database's and the open
    // year's connections it is given.
    MDIForm1(Connection &master, Connection &year, QWidget *parent = nullptr);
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

    Connection &master_;
    Connection &year_;

    bool shown_ = false;
    bool exiting_ = false;
};
