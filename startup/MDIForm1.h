#pragma once

#include <QDateTime>
#include <QMainWindow>

class Connection;
class FormEffects;
class QMenu;
class StatusBar;

// The main window: every feature opens from its menus, each entry behind its
// gate (MenuEntries), as a dialog over it. Closing it, by its close box or an
// exit entry, closes the windows over it, offers the backup and ends the program;
// a window in the middle of an Add or Edit refuses, and the program goes on.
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
    // The units let go on the year's and the master's databases, found out
    // where the server answers and told once (Connection::tellLetGo).
    void tellLetGo(bool makeSessionAgain);
    // Closes the windows over this one; false, the others left as they are, where
    // one refused (an entry in it not saved or cancelled).
    bool closeOtherWindows();

    Connection &master_;
    Connection &year_;

    bool shown_ = false;
    bool exiting_ = false;
};
