#pragma once

#include "lookup/Hourglass.h"
#include "platform/controls/StatusBar.h"
#include "platform/db/Connection.h"

#include <QApplication>
#include <QMainWindow>

// A main window with the status bar's free text panel as the program's own has
// it, and what the screen shows while a long run sends a statement: the tests of
// the wait a report or workbook tells.
class LongRunWait {
public:
    explicit LongRunWait(const QString &panelText = QStringLiteral("User : Admin"))
    {
        bar_ = new StatusBar(&main_);
        bar_->addPanel(StatusBar::PanelStyle::Text);
        bar_->setPanelText(1, panelText);
        main_.setStatusBar(bar_);
        main_.show();
    }
    ~LongRunWait()
    {
        if (watched_)
            watched_->setBeforeStatementHook({});
    }

    // The status text and the hourglass at the first statement on `connection`
    // that begins with `start`.
    void watch(Connection &connection, const QString &start)
    {
        watched_ = &connection;
        connection.setBeforeStatementHook([this, start](const QString &sql) {
            if (seen_ || !sql.startsWith(start, Qt::CaseInsensitive))
                return;
            seen_ = true;
            status_ = Hourglass::statusText();
            hourglass_ = QApplication::overrideCursor() != nullptr;
        });
    }
    bool seen() const { return seen_; }
    QString status() const { return status_; }
    bool hourglass() const { return hourglass_; }
    // The panel's text and the pointer now.
    QString panelText() const { return bar_->panelText(1); }
    static bool hourglassNow() { return QApplication::overrideCursor() != nullptr; }

private:
    QMainWindow main_;
    StatusBar *bar_ = nullptr;
    Connection *watched_ = nullptr;
    bool seen_ = false;
    QString status_;
    bool hourglass_ = false;
};
