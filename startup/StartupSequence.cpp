/*
 * Takes the program from its settings to the shown main window, and holds the call that starts the
 * heartbeat. Main works strictly in order: the settings are read first, the two global connections
 * opened next, and the login runs on Conn. The main window is made only after all of that has
 * succeeded.
 */
#include "StartupSequence.h"

#include "common/ColorScheme.h"
#include "common/ConnectionStrings.h"
#include "common/Globals.h"
#include "platform/MessageLayer.h"
#include "platform/db/DbError.h"
#include "platform/db/Heartbeat.h"
#include "platform/db/LetGoRegister.h"
#include "startup/MDIForm1.h"
#include "startup/StartupRoutines.h"
#include "startup/frmLogin.h"

#include <QFileInfo>

#include <stdexcept>

void startKeepAlive()
{
    // Its register is in the master database, on the server of every connection.
    Heartbeat::setRegisterDatabase(MasterDbName);
    Heartbeat::start();
}

QMainWindow *Main()
{
    try {
        Read_Settings();
        // The units let go while their outcome was not known, kept beside the
        // settings for the next start where the program ends first.
        LetGoRegister::keepIn(QFileInfo(settingsFilePath()).absolutePath() + QStringLiteral("/VELMOR.letgo"));
        DateChecker = DateCheckingObject();
        MasterDbName = QStringLiteral("Ac_Comp_Mast_TAVRELON");
        Heartbeat::setRegisterDatabase(MasterDbName);
        // A failed open gets its own handler, whose message is made with the server and port in
        // use; the outer handlers show the error's own words.
        try {
            Conn.open(Connection_String(MasterDbName));
            SrvConn.open(Connection_String(QString()));
        } catch (const DbError &e) {
            msgBox(connectionFailureMessage(e, SqlServer, SqlPort, SqlSslCa), Msg::Critical, QStringLiteral("Velmor Technology"));
            return nullptr;
        }
        Set_Date_Format();
        Make_Dsn(MasterDbName, QStringLiteral("AC_Comp_Mast"));
        Make_Dsn(MasterDbName, QStringLiteral("VelmorCommon"));
        Load_Color_Scheme(Conn);
        frmLogin login(Conn);
        if (login.exec() != QDialog::Accepted)
            return nullptr;
    } catch (const DbError &e) {
        msgBox(e.words(), Msg::Critical, QStringLiteral("Velmor Technology"));
        return nullptr;
    } catch (const std::exception &e) {
        msgBox(QString::fromStdString(e.what()), Msg::Critical, QStringLiteral("Velmor Technology"));
        return nullptr;
    }
    // The window must outlive this call, so it is made with new. WA_DeleteOnClose deletes it when
    // it closes, so the caller must not.
    auto *main = new MDIForm1(Conn, MainConn);
    main->setAttribute(Qt::WA_DeleteOnClose);
    main->showMaximized();
    return main;
}
