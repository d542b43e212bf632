#include "common/Globals.h"
#include "platform/Application.h"
#include "platform/MessageLayer.h"
#include "platform/db/Connection.h"
#include "startup/StartupSequence.h"

#include <QTimer>

int main(int argc, char **argv)
{
    Application app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Velmor"));
    Msg::setApplicationTitle(QStringLiteral("Velmor"));
    if (!Main())
        return 0;
    // A workstation at rest says a word to the server now and then, so that its
    // sessions are never taken for a stopped workstation's (Utility -> Open Lock
    // ends those).
    QTimer keepAlive;
    QObject::connect(&keepAlive, &QTimer::timeout, [] { keepWorkstationAlive(); });
    keepAlive.start(Connection::KeepAliveSeconds * 1000);
    return app.exec();
}
