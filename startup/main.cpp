#include "platform/MessageLayer.h"
#include "startup/StartupSequence.h"

#include <QApplication>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Velmor"));
    Msg::setApplicationTitle(QStringLiteral("Velmor"));
    if (!Main())
        return 0;
    return app.exec();
}
