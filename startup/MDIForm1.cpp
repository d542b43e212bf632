#include "MDIForm1.h"

#include "common/FormState.h"
#include "common/Globals.h"
#include "common/PressWords.h"
#include "platform/MessageLayer.h"
#include "platform/controls/StatusBar.h"
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "startup/CompanySelectionAtStart.h"
#include "startup/FormEffects.h"
#include "startup/MenuEntries.h"
#include "startup/StartupRoutines.h"
#include "startup/WindowOpeners.h"
#include "platform/ServerWait.h"

#include <QApplication>
#include <QCloseEvent>
#include <QHash>
#include <QMenuBar>
#include <QMessageBox>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>
#include <QWindow>

MDIForm1::MDIForm1(Connection &master, Connection &year, QWidget *parent)
    : QMainWindow(parent), master_(master), year_(year)
{
    setObjectName(QStringLiteral("MDIForm1"));
    // A lost connection a window's handler leaves unhandled is told in the words of
    // the press that met it.
    PressWords::install();
    setWindowTitle(QStringLiteral("Accounting Software"));

    // The whole screen, also where no window manager maximises the window.
    if (QScreen *s = QGuiApplication::primaryScreen())
        setGeometry(s->availableGeometry());

    setWindowTitle(loadCaption(CompName, YearStartDate, YearEndDate, SqlServer, QDateTime::currentDateTime()));

    auto *desk = new QWidget(this);
    desk->setObjectName(QStringLiteral("MDIClient"));
    desk->setAutoFillBackground(true);
    QPalette pal = desk->palette();
    pal.setColor(QPalette::Window, QColor(0xE0, 0xE0, 0xE0));
    desk->setPalette(pal);
    auto *layout = new QVBoxLayout(desk);
    layout->setContentsMargins(0, 0, 0, 0);
    ctFormfx1 = new FormEffects(desk);
    ctFormfx1->setObjectName(QStringLiteral("ctFormfx1"));
    ctFormfx1->setCaption(QStringLiteral("VELMOR TECHNOLOGY"));
    layout->addWidget(ctFormfx1);
    layout->addStretch();
    setCentralWidget(desk);

    StatusBar1 = new StatusBar(this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    StatusBar1->setFont(QFont(QStringLiteral("Verdana")));
    StatusBar1->addPanel(StatusBar::PanelStyle::Text);
    StatusBar1->addPanel(StatusBar::PanelStyle::CapsLock, QStringLiteral("CAPS"));
    StatusBar1->addPanel(StatusBar::PanelStyle::NumLock, QStringLiteral("NUM"));
    StatusBar1->addPanel(StatusBar::PanelStyle::Date);
    StatusBar1->addPanel(StatusBar::PanelStyle::Time);
    StatusBar1->setPanelText(1, QStringLiteral("User : ") + UserName);
    StatusBar1->setPanelWidthTwips(4, 1350);
    setStatusBar(StatusBar1);

    buildMenus();
    TheMainWindow = this;

    // A save let go by a Cancel, or a delete whose window was left, while its
    // outcome was not known is told at the program's next opportunity, whatever
    // the operator does: a window opened or made active (this one too, as the
    // window over it closes), and every few seconds once the server answers.
    auto *letGo = new QTimer(this);
    letGo->setInterval(2000);
    connect(letGo, &QTimer::timeout, this, [this] { tellLetGo(false); });
    letGo->start();
    connect(qApp, &QGuiApplication::focusWindowChanged, this, [this] {
        if (Connection::anyLetGo())
            ServerWait::later(this, [this] { tellLetGo(true); });
    });
}

void MDIForm1::tellLetGo(bool makeSessionAgain)
{
    // Never in the middle of a step, nor under a message the operator reads.
    if (!Connection::anyLetGo() || ServerWait::waiting() || QApplication::activePopupWidget()
        || qobject_cast<QMessageBox *>(QApplication::activeModalWidget()))
        return;
    for (Connection *c : {&year_, &master_})
        c->tellLetGo(makeSessionAgain);
}

MDIForm1::~MDIForm1()
{
    if (TheMainWindow == this)
        TheMainWindow = nullptr;
}

QString MDIForm1::loadCaption(const QString &compName, const QString &yearStart, const QString &yearEnd,
                              const QString &server, const QDateTime &loginTime)
{
    const QString login = QStringLiteral("[  IP - ") + server + QStringLiteral("   ]   Login Time :")
                          + loginTime.toString(QStringLiteral("dd/MM/yyyy hh:mm:ss AP"));
    // Before a company year is open there is no company or year to name.
    if (compName.trimmed().isEmpty() && yearStart.isEmpty() && yearEnd.isEmpty())
        return login;
    return compName.trimmed() + QStringLiteral(" -  ") + yearStart + QStringLiteral(" To ") + yearEnd
           + QStringLiteral("    ") + login;
}

QMenu *MDIForm1::menu(const QString &name) const
{
    return findChild<QMenu *>(name);
}

void MDIForm1::buildMenus()
{
    QHash<QString, QMenu *> menus;
    for (const MenuEntry &entry : MenuEntries::all()) {
        QMenu *parent = entry.parent ? menus.value(QString::fromLatin1(entry.parent)) : nullptr;
        Q_ASSERT(!entry.parent || parent);
        const QString caption = QString::fromUtf8(entry.caption);
        switch (entry.kind) {
        case MenuEntry::Kind::Menu: {
            QMenu *m = parent ? parent->addMenu(caption) : menuBar()->addMenu(caption);
            m->setObjectName(QString::fromLatin1(entry.name));
            menus.insert(m->objectName(), m);
            break;
        }
        case MenuEntry::Kind::Separator:
            parent->addSeparator();
            break;
        case MenuEntry::Kind::Entry: {
            QAction *action = parent ? parent->addAction(caption) : menuBar()->addAction(caption);
            action->setObjectName(QString::fromLatin1(entry.name));
            action->setVisible(!entry.hidden);
            if (entry.shortcut) {
                action->setShortcut(QKeySequence::fromString(QString::fromLatin1(entry.shortcut)));
            }
            const MenuEntry *e = &entry;
            connect(action, &QAction::triggered, this, [this, e] { MenuEntries::run(*e, master_, year_); });
            break;
        }
        }
    }
}

void MDIForm1::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    if (shown_)
        return;
    shown_ = true;
    ServerWait::later(this, [this] { openCompanySelectionAtStart(master_); });
}

bool MDIForm1::closeOtherWindows()
{
    // The windows over the others first: a window in the middle of an Add or Edit
    // refuses, says to Save or Cancel first, and the program goes on.
    for (QWidget *modal = QApplication::activeModalWidget(); modal && modal != this && modal->isVisible();
         modal = QApplication::activeModalWidget())
        if (!modal->close() || modal->isVisible())
            return false;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w != this && w->isVisible() && !w->close())
            return false;
    return true;
}

void MDIForm1::closeEvent(QCloseEvent *event)
{
    // The close box ends the program the way the exit entries do, once every
    // other window has been closed: one still in an Add or Edit keeps it going.
    if (!exiting_ && !closeOtherWindows()) {
        event->ignore();
        return;
    }
    if (!exiting_) {
        exiting_ = true;
        CallMode = 31;
        try {
            if (const WindowOpeners::Opener backup = WindowOpeners::opener(QStringLiteral("frmExit")))
                backup();
        } catch (const DbError &e) {
            msgBox(e.words(), Msg::Critical, QStringLiteral("Velmor Technology"));
        } catch (const std::exception &e) {
            msgBox(QString::fromUtf8(e.what()), Msg::Critical, QStringLiteral("Velmor Technology"));
        }
        Restore_Date_Format();
        // A window the backup's turn opened goes too.
        for (QWidget *w : QApplication::topLevelWidgets())
            if (w != this && w->isVisible())
                w->close();
    }
    if (TheMainWindow == this)
        TheMainWindow = nullptr;
    event->accept();
}
