#include "masters/ComMasOpeners.h"
#include "platform/Application.h"
#include "platform/MessageLayer.h"
#include "startup/StartupSequence.h"

int main(int argc, char **argv)
{
    Application app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Velmor"));
    Msg::setApplicationTitle(QStringLiteral("Velmor"));
    registerComMasWindow();
    if (!Main())
        return 0;
    return app.exec();
}
