#include "MDIForm1.h"

#include "common/FormState.h"
#include "common/Globals.h"
#include "startup/CompanySet.h"
#include "startup/MaintenanceCommands.h"
#include "startup/StartupRoutines.h"

#include <QCloseEvent>
#include <QLabel>
#include <QMenuBar>
#include <QStatusBar>
#include <QTimer>

MDIForm1::MDIForm1(QWidget *parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("MDIForm1"));
    setWindowTitle(QStringLiteral("Velmor  [") + SqlServer + u']');
    QMenu *utility = menuBar()->addMenu(QStringLiteral("&Utility"));
    QAction *update = utility->addAction(QStringLiteral("Update Database"));
    update->setObjectName(QStringLiteral("mnuupdate"));
    connect(update, &QAction::triggered, this, [] { Update_Database_Command(); });
    QAction *openLock = utility->addAction(QStringLiteral("&Open Lock"));
    openLock->setObjectName(QStringLiteral("MnuOpenLock"));
    connect(openLock, &QAction::triggered, this, [] { Open_Lock_Command(); });
    utility->addSeparator();
    QAction *exit = utility->addAction(QStringLiteral("E&xit System"));
    exit->setObjectName(QStringLiteral("MnuExit"));
    connect(exit, &QAction::triggered, this, &QWidget::close);
    statusBar()->addPermanentWidget(new QLabel(UserName, this));
    TheMainWindow = this;
}

MDIForm1::~MDIForm1()
{
    if (TheMainWindow == this)
        TheMainWindow = nullptr;
}

void MDIForm1::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    if (companyChosenOnce_)
        return;
    companyChosenOnce_ = true;
    // After the login: the company and year chooser, or the company master when
    // there is no company yet; once the main window is up behind them.
    QTimer::singleShot(0, this, [this] {
        if (isVisible())
            startCompanySelection();
    });
}

void MDIForm1::closeEvent(QCloseEvent *event)
{
    Restore_Date_Format();
    if (TheMainWindow == this)
        TheMainWindow = nullptr;
    event->accept();
}
