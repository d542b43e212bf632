/*
 * Sets up the application, runs Main() and enters the event loop only if that returns true.
 */
#include "common/Globals.h"
#include "platform/Application.h"
#include "platform/MessageLayer.h"
#include "platform/db/Heartbeat.h"
#include "startup/StartupSequence.h"

int main(int argc, char **argv)
{
    Application app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Velmor"));
    Msg::setApplicationTitle(QStringLiteral("Velmor"));
    startKeepAlive();
    // Declared after app, so on either return the heartbeat stops before app is destroyed.
    struct Stop {
        ~Stop() { Heartbeat::stop(); }
    } stop;
    if (!Main())
        return 0;
    return app.exec();
}
