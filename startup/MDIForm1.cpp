#include "MDIForm1.h"

#include "common/FormState.h"
#include "common/Globals.h"
#include "startup/StartupRoutines.h"

#include <QCloseEvent>
#include <QLabel>
#include <QMenuBar>
#include <QStatusBar>

MDIForm1::MDIForm1(QWidget *parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("MDIForm1"));
    setWindowTitle(QStringLiteral("Velmor  [") + SqlServer + u']');
    QMenu *utility = menuBar()->addMenu(QStringLiteral("&Utility"));
    QAction *exit = utility->addAction(QStringLiteral("E&xit System"));
    connect(exit, &QAction::triggered, this, &QWidget::close);
    statusBar()->addPermanentWidget(new QLabel(UserName, this));
    TheMainWindow = this;
}

void MDIForm1::closeEvent(QCloseEvent *event)
{
    Restore_Date_Format();
    if (TheMainWindow == this)
        TheMainWindow = nullptr;
    event->accept();
}
