#include "platform/MessageLayer.h"

#include <QApplication>
#include <QMainWindow>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Velmor"));
    Msg::setApplicationTitle(QStringLiteral("Velmor"));
    QMainWindow window;
    window.setObjectName(QStringLiteral("MDIForm1"));
    window.setWindowTitle(QStringLiteral("Velmor"));
    window.showMaximized();
    return app.exec();
}
